// The cases every fire reader meets alike, each run through every reader it applies to:
// - a longitude of -99 (the meridian 99 degrees west runs through Kansas, Oklahoma and Texas) is
//   a longitude, never a missing-value marker (in a RAW record, whose degrees are written west
//   without a sign, "-99" is no longitude and stays missing);
// - a missing acreage ("-99", blank, or a line that ends before it) refuses its record by name in
//   every reader, never 0 acres;
// - the last line of a file that ends within it, holding fewer fields than its layout, is refused
//   and named by its line: its last number may be cut ("-11" of -119.268);
// - a quoted field holding a line break keeps its record together (and names it: no fire's text
//   holds a line break), and the records after it are read as they are;
// - a stray line between RAW records costs no later record and is named;
// - a fire a file gives twice is named by its record and line, and a file imported again says
//   what it changed: nothing.
#include "ExchangeFixture.h"

#include "exchange/FireFileImport.h"
#include "exchange/FwsShortImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "exchange/NasfImport.h"
#include "exchange/RawFireImport.h"
#include "exchange/WfmiFireImport.h"

#include <functional>
#include <optional>
#include <vector>

using namespace exchange_test;

namespace
{

// A fire as a test writes it into each reader's file.
struct Fire
{
    std::string number = "001";
    std::string longitude = "-120.25";
    std::optional<std::string> acres = "12.5"; // nullopt: the line ends before the acreage
    std::string name = "Oak";
};

std::string Joined(const std::vector<std::string>& fields, char delimiter)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? std::string(1, delimiter) : std::string()) + fields[i];
    return line;
}

// A RAW record of region 01, unit 05, as three lines (columns 1-100, 101-200, 201-262).
std::string RawRecord(const Fire& f)
{
    std::string r(262, ' ');
    auto put = [&r](std::size_t column, const std::string& text)
    { r.replace(column - 1, text.size(), text); };
    put(1, "0105");
    put(5, f.number);
    put(10, "1");
    put(71, "454530");
    // Degrees west without a sign: 120 15' 00".
    put(77, f.longitude == "-120.25" ? "1201500" : f.longitude);
    put(144, "201907041330");
    put(228, f.name);
    if (f.acres)
    {
        std::string acres = *f.acres;
        acres.insert(0, 9 - acres.size(), ' ');
        put(16, acres);
    }
    std::string first = r.substr(0, 100);
    // Absent: the first line ends before the acreage (the rest of its columns blank).
    if (!f.acres)
        first = first.substr(0, 15);
    return first + "\n" + r.substr(100, 100) + "\n" + r.substr(200) + "\n";
}

struct Reader
{
    const char* name;
    // The file of the fires; the last line ends with its line end unless `cut`, which cuts it
    // within its longitude.
    std::function<std::string(const std::vector<Fire>&, bool cut)> file;
    std::function<long(CDatabase&, const std::filesystem::path&, std::FILE*, FireRunCounts&)> read;
    long headerLines; // the lines before the first record
    long linesPerRecord;
    bool quotes;  // a field may be quoted
    bool updates; // a stored fire is updated by a record that repeats it (else left out)
    double longitudeOfMinus99; // what "-99" in the longitude field stores (0: missing)
};

// The lines of a delimited file, the last cut within its longitude field (`at` the index of the
// longitude among the fields) when asked.
std::string Lines(const std::vector<std::vector<std::string>>& records, char delimiter,
                  std::size_t longitude, bool cut)
{
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        std::vector<std::string> fields = records[i];
        if (cut && i + 1 == records.size())
        {
            fields.resize(longitude + 1);
            fields[longitude] = fields[longitude].substr(0, 3);
            return text + Joined(fields, delimiter);
        }
        text += Joined(fields, delimiter) + "\n";
    }
    return text;
}

std::vector<Reader> Readers()
{
    std::vector<Reader> readers;
    readers.push_back(
        {"NASF",
         [](const std::vector<Fire>& fires, bool cut)
         {
             std::vector<std::vector<std::string>> records;
             for (const Fire& f : fires)
             {
                 records.push_back({f.number, "07/04/2019", "1", "OR", "003", "Benton", f.name,
                                    f.longitude, "45.5"});
                 if (f.acres)
                     records.back().push_back(*f.acres);
             }
             return "Local Incident ID,Fire Discovery Date,Statistical Cause Code,State,County "
                    "FIPS,County,Incident Name,Longitude,Latitude,Total Acres Burned\n" +
                    Lines(records, ',', 7, cut);
         },
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log, FireRunCounts& c)
         { return ReadNasfFile(db, file, log, &c); },
         1, 1, true, true, -99});
    readers.push_back(
        {"generic",
         [](const std::vector<Fire>& fires, bool cut)
         {
             std::vector<std::vector<std::string>> records;
             for (const Fire& f : fires)
             {
                 records.push_back({f.number, "07/04/2019", "1", f.name, f.longitude, "45.5"});
                 if (f.acres)
                     records.back().push_back(*f.acres);
             }
             return Lines(records, ',', 4, cut);
         },
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log, FireRunCounts& c)
         {
             GenericFireLayout layout;
             layout.agency = 7;
             layout.fields = {kGfFireNumber, kGfDiscoveryDate, kGfStatisticalCause, kGfFireName,
                              kGfLongitude,  kGfLatitude,      kGfTotalAcres};
             GenericFireImport import(db, layout);
             import.m_defaultRegion = 100;
             const GenericFireResult r = import.ImportFile(file, log);
             c.added += r.appended;
             c.updated += r.updated;
             return r.Result();
         },
         0, 1, true, true, -99});
    readers.push_back(
        {"FWS short",
         [](const std::vector<Fire>& fires, bool cut)
         {
             std::vector<std::vector<std::string>> records;
             for (const Fire& f : fires)
             {
                 records.push_back({"21234", "NM-BDR", f.name, f.number, "11", "1",
                                    "07/04/2019 14:30", "34.5", f.longitude});
                 if (f.acres)
                     records.back().push_back(*f.acres);
             }
             return std::string(kFwsShortHeader) + "\n" + Lines(records, '~', 8, cut);
         },
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log, FireRunCounts& c)
         {
             return ReadFwsShortFile(
                 db, file, log,
                 [](FireTypeFilter& f)
                 {
                     f = FireTypeFilter::All();
                     return true;
                 },
                 c);
         },
         1, 1, false, false, -99});
    readers.push_back(
        {"WFMI",
         [](const std::vector<Fire>& fires, bool cut)
         {
             std::vector<std::vector<std::string>> records;
             int id = 0;
             for (const Fire& f : fires)
             {
                 std::vector<std::string> r = {
                     std::to_string(++id), "BLM", "x", "USCAPSD", f.name, f.number, "", "1", "1",
                     "07/04/2019 14:30",   "",    ""};
                 if (f.acres)
                 {
                     const std::vector<std::string> rest = {*f.acres, "1", "",  "45.5", f.longitude,
                                                            "3",      "2", "N", "C",    "rest"};
                     r.insert(r.end(), rest.begin(), rest.end());
                 }
                 records.push_back(r);
             }
             return "Export Name|PCHA Fire Reports|x|Unit|Name|Number|y|Type|Protection\n" +
                    Lines(records, '|', 16, cut);
         },
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log, FireRunCounts& c)
         { return ReadWfmiFile(db, file, log, FireTypeFilter::All(), &c); },
         1, 1, false, false, -99});
    readers.push_back({"RAW",
                       [](const std::vector<Fire>& fires, bool cut)
                       {
                           std::string text;
                           for (const Fire& f : fires)
                               text += RawRecord(f);
                           // Cut within the last record's first line, at its longitude (column 77).
                           if (cut)
                               text.resize(text.size() - RawRecord(fires.back()).size() + 78);
                           return text;
                       },
                       [](CDatabase& db, const std::filesystem::path& file, std::FILE* log,
                          FireRunCounts& c) { return ReadRawFile(db, file, log, 1, c); },
                       0, 3, false, false, 0});
    return readers;
}

class FireReaderCases : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Agency 7's region for the user's layout, FWS region 20000 with unit 21234, the WFMI
        // unit code CAPSD, and RAW unit 05 of region 01.
        db->ExecuteDirect(
            "INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'County', 0);"
            "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, 'N1 North'), "
            "(61, 5, '20000 Southwest');"
            "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (5001, 61, '21234 Bosque'), "
            "(3001, 24, 'CA Palm Springs'), (5000, 1, '05 Lolo');"
            "INSERT INTO refDOIUnits (WFMIcode, AgencyID, RegionID, UnitID, SubunitID) VALUES "
            "('CAPSD', 3, 24, 3001, 0)");
    }

    // Imports the fires through the reader into an empty Fire table; the stored fires as
    // "number|acres|longitude degrees|minutes" in number order.
    std::string Import(const Reader& reader, const std::vector<Fire>& fires, bool cut = false,
                       bool empty = true)
    {
        if (empty)
            db->ExecuteDirect("DELETE FROM Fire");
        const auto file = folder / "fires.txt";
        WriteText(file, reader.file(fires, cut));
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        counts = FireRunCounts();
        errors = reader.read(*db, file, log, counts);
        std::fclose(log);
        logText = ReadText(folder / "log.txt");
        return Rows(*db, "SELECT FireNumber, TotalAcres, LonDD, LonMM FROM Fire ORDER BY "
                         "FireNumber");
    }

    bool Logs(const std::string& text) const { return logText.find(text) != std::string::npos; }

    // How the log names record `n` (from 1) by its first line.
    static std::string RecordAt(const Reader& r, long n)
    {
        return "Record Number " + std::to_string(n) + " (line " +
               std::to_string(r.headerLines + (n - 1) * r.linesPerRecord + 1) + ")";
    }

    FireRunCounts counts;
    long errors = 0;
    std::string logText;
};

TEST_F(FireReaderCases, ALongitudeOfMinus99IsALongitude)
{
    for (const Reader& r : Readers())
    {
        SCOPED_TRACE(r.name);
        Fire west;
        west.longitude = "-99";
        const std::string stored = Import(r, {west});
        EXPECT_EQ(0, errors) << logText;
        EXPECT_EQ(r.longitudeOfMinus99 != 0 ? "001|12.5|-99|0" : "001|12.5|-|-", stored) << logText;
    }
}

TEST_F(FireReaderCases, AMissingAcreageRefusesItsRecordInEveryReader)
{
    for (const Reader& r : Readers())
        for (const std::optional<std::string>& acres :
             {std::optional<std::string>("-99"), std::optional<std::string>(""),
              std::optional<std::string>("-9999"), std::optional<std::string>()})
        {
            SCOPED_TRACE(std::string(r.name) + ", acres " +
                         (acres ? "'" + *acres + "'" : "absent"));
            Fire missing;
            missing.acres = acres;
            Fire good;
            good.number = "002";
            // Never 0 acres: the fire is refused by name, the next one stored.
            EXPECT_EQ("002|12.5|-120|15", Import(r, {missing, good})) << logText;
            EXPECT_TRUE(Logs("\tRecord Number 1, Missing required field: Total Acres.\n"))
                << logText;
            EXPECT_EQ(1, errors) << logText;
        }
}

TEST_F(FireReaderCases, ALastLineCutShortIsRefusedByItsLine)
{
    for (const Reader& r : Readers())
    {
        SCOPED_TRACE(r.name);
        Fire last;
        last.number = "002";
        last.longitude = "-119.268";
        // The file ends within the last line: "-11" of -119.268 is no longitude of the fire.
        EXPECT_EQ("001|12.5|-120|15", Import(r, {Fire(), last}, true)) << logText;
        EXPECT_EQ(1, errors) << logText;
        if (r.linesPerRecord == 1)
            EXPECT_TRUE(Logs("\t" + RecordAt(r, 2) +
                             ", the file ends within this line, which "
                             "holds "))
                << logText;
        else
            EXPECT_TRUE(Logs("\tRecord Number 2 (line 4), the file ends before the record is "
                             "complete: not read\n"))
                << logText;
    }
}

TEST_F(FireReaderCases, AQuotedLineBreakKeepsItsRecordTogether)
{
    for (const Reader& r : Readers())
    {
        if (!r.quotes)
            continue;
        SCOPED_TRACE(r.name);
        Fire broken;
        broken.name = "\"SCHOOL\nSCHOOL\"";
        Fire next;
        next.number = "002";
        Fire quoted;
        quoted.number = "003";
        quoted.name = "\"Oak, Hill\"";
        EXPECT_EQ("002|12.5|-120|15\n003|12.5|-120|15", Import(r, {broken, next, quoted}))
            << logText;
        // Three records over four lines, the first named with both of its lines.
        const long first = r.headerLines + 1;
        EXPECT_TRUE(Logs("\tRecord Number 1 (lines " + std::to_string(first) + " to " +
                         std::to_string(first + 1) + "), "))
            << logText;
        EXPECT_TRUE(Logs(" holds a line break within its quotes: a fire's texts hold none, the "
                         "record is not read.\n"))
            << logText;
        EXPECT_TRUE(Logs("Processed 3 fire records")) << logText;
        EXPECT_EQ(1, errors);

        // A quote that no line closes costs its own line only.
        broken.name = "\"SCHOOL";
        EXPECT_EQ("002|12.5|-120|15\n003|12.5|-120|15", Import(r, {broken, next, quoted}))
            << logText;
        EXPECT_TRUE(Logs("\t" + RecordAt(r, 1) +
                         ", a double quote opened in this line is "
                         "closed by no line after it: not read\n"))
            << logText;
    }
}

TEST_F(FireReaderCases, AStrayLineBetweenRawRecordsCostsNoLaterRecord)
{
    const Reader raw = Readers().back();
    ASSERT_STREQ("RAW", raw.name);
    Fire second, third;
    second.number = "002";
    third.number = "003";
    const std::string records =
        RawRecord(Fire()) + "PAGE 2\n" + RawRecord(second) + "\f\n" + RawRecord(third);
    WriteText(folder / "fires.txt", records);
    for (const std::string& form : {std::string("three-line"), std::string("80-column")})
    {
        SCOPED_TRACE(form);
        std::string text = records;
        if (form == "80-column")
        {
            // The same records in four lines of 80 columns each, a page line between them.
            text.clear();
            for (const Fire& f : {Fire(), second, third})
            {
                std::string r = RawRecord(f);
                std::string flat;
                for (const char c : r)
                    if (c != '\n')
                        flat += c;
                flat.resize(320, ' ');
                for (std::size_t i = 0; i < 320; i += 80)
                    text += flat.substr(i, 80) + "\n";
                if (f.number == "001")
                    text += "PAGE 2\n";
            }
        }
        db->ExecuteDirect("DELETE FROM Fire");
        WriteText(folder / "fires.txt", text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        counts = FireRunCounts();
        EXPECT_EQ(0, ReadRawFile(*db, folder / "fires.txt", log, 1, counts));
        std::fclose(log);
        logText = ReadText(folder / "log.txt");
        EXPECT_EQ("001\n002\n003", Rows(*db, "SELECT FireNumber FROM Fire ORDER BY FireNumber"))
            << logText;
        const std::string page = form == "80-column" ? "5" : "4";
        EXPECT_TRUE(Logs("\tLine Number " + page + " is no line of a fire record")) << logText;
        EXPECT_TRUE(Logs("\tAppended 3 fire records.\n")) << logText;
        EXPECT_TRUE(Logs("\tPassed over " + std::string(form == "80-column" ? "1" : "2") +
                         " lines that are no fire records.\n"))
            << logText;
    }
}

TEST_F(FireReaderCases, ARepeatIsNamedByItsLineAndAFileImportedAgainChangesNothing)
{
    for (const Reader& r : Readers())
    {
        SCOPED_TRACE(r.name);
        Fire second, again;
        second.number = "002";
        again.acres = "13.5"; // the first fire again, with another acreage
        const std::vector<Fire> fires = {Fire(), second, again};
        const std::string stored = Import(r, fires);
        EXPECT_EQ(2, counts.added) << logText;
        // The readers that update a stored fire take the later record's values; the others
        // keep the first.
        EXPECT_EQ(r.updates ? "001|13.5|-120|15\n002|12.5|-120|15"
                            : "001|12.5|-120|15\n002|12.5|-120|15",
                  stored);
        EXPECT_TRUE(Logs("\t" + RecordAt(r, 3) + ", ")) << logText;
        EXPECT_TRUE(Logs("(a repeat of " + RecordAt(r, 1) + ")")) << logText;

        // Again: nothing is added or updated, and the totals say so.
        EXPECT_EQ(stored, Import(r, fires, false, false)) << logText;
        EXPECT_EQ(0, counts.added) << logText;
        EXPECT_EQ(0, counts.updated) << logText;
        if (r.updates)
        {
            EXPECT_TRUE(Logs("\tAppended 0 records.\n\tUpdated 0 existing records.\n")) << logText;
            EXPECT_TRUE(Logs("\tRejected 3 duplicate records: the stored fires hold every value "
                             "they give.\n"))
                << logText;
            EXPECT_FALSE(Logs("\tMerged")) << logText;
        }
        else
            EXPECT_TRUE(Logs("\tAppended 0 fire records.\n")) << logText;
    }
}

// The user's own weather layout: a file cut within its last line, in the humidity of 40, stores
// no humidity of 4 (nor the missing temperature and wind after it).
TEST_F(FireReaderCases, AWeatherLayoutsLastLineCutShortIsRefusedByItsLine)
{
    genericwx::Layout layout;
    layout.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                     genericwx::fRh,        genericwx::fTemp,    genericwx::fWindSpeed};
    WriteText(folder / "wx.csv", "452701,07/04/2019,12:00,30,80,5\n452701,07/04/2019,13:00,4");
    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    EXPECT_EQ(1, genericwx::ImportFile(*db, folder / "wx.csv", log, layout, {}, false));
    std::fclose(log);
    logText = ReadText(folder / "log.txt");
    EXPECT_TRUE(Logs("\tRecord Number 2 (line 2), the file ends within this line, which holds 4 "
                     "of the 6 fields of its layout: a line cut short, not read\n"))
        << logText;
    EXPECT_EQ("12|30", Rows(*db, "SELECT Hour, RH FROM WXObs ORDER BY Hour")) << logText;

    // The same line with its line end is a whole line, whose fields after the humidity the
    // file leaves blank.
    WriteText(folder / "wx.csv", "452701,07/04/2019,13:00,40\n");
    log = std::fopen((folder / "log.txt").string().c_str(), "w");
    EXPECT_EQ(0, genericwx::ImportFile(*db, folder / "wx.csv", log, layout, {}, false));
    std::fclose(log);
    EXPECT_EQ("12|30\n13|40", Rows(*db, "SELECT Hour, RH FROM WXObs ORDER BY Hour"));
}

} // namespace
