// Real fire records (tests/exchange/data/fires, see SOURCES.md there) imported through a
// user-defined layout each; the fires stored per year and statistical cause must agree with
// counts made here straight from the original files.
#include "ExchangeFixture.h"

#include "exchange/GenericFireImport.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

using namespace exchange_test;

namespace
{

using Row = std::vector<std::string>;
using Counts = std::map<std::pair<std::string, int>, long>; // (year, cause) -> fires

// A comma-separated line with double-quoted fields (a doubled quote inside stands for one).
Row SplitCsv(const std::string& line)
{
    Row out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (quoted)
        {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                out.back() += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                out.back() += c;
        }
        else if (c == '"')
            quoted = true;
        else if (c == ',')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// The rows of a CSV file as maps from column name to text.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& name)
{
    std::ifstream in(std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/exchange/data/fires" /
                     name);
    std::string line;
    std::getline(in, line);
    const Row header = SplitCsv(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line))
    {
        const Row cells = SplitCsv(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
            row[header[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

class RealFireDataTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db->ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, "
                          "'Fire records', 0)");
        db->ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES "
                          "(100, 7, 'ALL Whole area')");
    }

    // Writes the lines (tab-delimited) and imports them under agency 7, region 100.
    GenericFireResult Import(const std::vector<Row>& lines, GenericFireLayout layout)
    {
        std::string text;
        for (const Row& r : lines)
        {
            for (std::size_t i = 0; i < r.size(); ++i)
                text += (i ? "\t" : "") + r[i];
            text += "\n";
        }
        const auto file = folder / "fires.txt";
        WriteText(file, text);
        layout.agency = 7;
        layout.delimiter = 0;
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        GenericFireImport import(*db, layout);
        import.m_defaultRegion = 100;
        const GenericFireResult result = import.ImportFile(file, log);
        std::fclose(log);
        logText = ReadText(folder / "log.txt");
        return result;
    }

    Counts Stored()
    {
        Counts counts;
        std::istringstream rows(
            Rows(*db, "SELECT Year, StatisticalCause, COUNT(*) FROM Fire GROUP BY 1, 2"));
        std::string line;
        while (std::getline(rows, line))
        {
            const auto a = line.find('|'), b = line.rfind('|');
            counts[{line.substr(0, a), std::stoi(line.substr(a + 1, b - a - 1))}] =
                std::stol(line.substr(b + 1));
        }
        return counts;
    }

    std::string logText;
};

TEST_F(RealFireDataTest, WfigsOregonFiresByYearAndCause)
{
    const auto rows = ReadCsv("wfigs_oregon_region_2014_2022.csv");
    ASSERT_EQ(884u, rows.size());
    auto cause = [](const std::string& c) { return c == "Natural" ? 1 : 9; };

    // Fires are keyed by year and fire number; the file holds one fire twice (two reports of
    // the same identifier), whose later report wins under "Overwrite Duplicates".
    std::map<std::pair<std::string, std::string>, int> fires;
    std::vector<Row> lines;
    for (const auto& r : rows)
    {
        const std::string when = r.at("FireDiscoveryDateTime");
        const std::string id = r.at("UniqueFireIdentifier");
        const std::string number = id.substr(id.size() - 12);
        fires[{when.substr(0, 4), number}] = cause(r.at("FireCause"));
        const std::string acres =
            r.at("DailyAcres").empty() ? r.at("CalculatedAcres") : r.at("DailyAcres");
        lines.push_back({number, when.substr(0, 10), when.substr(11, 5), acres,
                         std::to_string(cause(r.at("FireCause"))), r.at("IncidentName"),
                         r.at("latitude"), r.at("longitude"), r.at("POOState").substr(3)});
    }
    Counts expected;
    for (const auto& [key, c] : fires)
        ++expected[{key.first, c}];

    GenericFireLayout layout;
    layout.fields = {kGfFireNumber, kGfDiscoveryDate,    kGfDiscoveryTime,
                     kGfTotalAcres, kGfStatisticalCause, kGfFireName,
                     kGfLatitude,   kGfLongitude,        kGfState};
    const GenericFireResult r = Import(lines, layout);
    EXPECT_EQ(884, r.records);
    EXPECT_EQ(0, r.rejected) << logText;
    EXPECT_EQ(0, r.updated);
    EXPECT_EQ(1, r.merged); // the fire the file gives twice
    EXPECT_EQ(static_cast<long>(fires.size()), r.appended);
    EXPECT_EQ(expected, Stored());
    EXPECT_EQ("Cougar Creek|2015-08-11 04:28:00|9",
              Rows(*db, "SELECT FireName, Discovery, StatisticalCause FROM Fire WHERE "
                        "FireNumber = 'WAYAA-000157'"));
}

// The whole identifiers of the same file as fire numbers (17 characters, such as
// 2019-ORBLM-000123): every distinct fire stays a fire of its own. Cut to their first 12
// characters they merged into 301 fires, with no record rejected.
TEST_F(RealFireDataTest, WfigsOregonFiresKeepTheirWholeIdentifiers)
{
    const auto rows = ReadCsv("wfigs_oregon_region_2014_2022.csv");
    std::set<std::string> ids;
    std::vector<Row> lines;
    for (const auto& r : rows)
    {
        const std::string when = r.at("FireDiscoveryDateTime");
        const std::string id = r.at("UniqueFireIdentifier");
        ids.insert(id);
        lines.push_back({id, when.substr(0, 10), when.substr(11, 5),
                         r.at("DailyAcres").empty() ? r.at("CalculatedAcres") : r.at("DailyAcres"),
                         r.at("FireCause") == "Natural" ? "1" : "9"});
    }
    ASSERT_EQ(883u, ids.size());

    GenericFireLayout layout;
    layout.fields = {kGfFireNumber, kGfDiscoveryDate, kGfDiscoveryTime, kGfTotalAcres,
                     kGfStatisticalCause};
    const GenericFireResult r = Import(lines, layout);
    EXPECT_EQ(884, r.records);
    EXPECT_EQ(0, r.rejected) << logText;
    EXPECT_EQ(883, r.appended);
    EXPECT_EQ(0, r.updated);
    EXPECT_EQ(1, r.merged); // the identifier the file gives twice
    std::string stored;
    for (const std::string& id : ids)
        stored += (stored.empty() ? "" : "\n") + id;
    EXPECT_EQ(stored, Rows(*db, "SELECT FireNumber FROM Fire ORDER BY FireNumber COLLATE BINARY"));
}

TEST_F(RealFireDataTest, NewBrunswickFiresByYearAndCause)
{
    const std::map<std::string, int> causes = {{"ltning", 1}, {"for.ind", 2}, {"oth.ind", 2},
                                               {"rec", 4},    {"resid", 5},   {"rrds", 6},
                                               {"incend", 7}, {"misc", 9},    {"unknown", 9}};
    const auto rows = ReadCsv("nbfires_new_brunswick_1999_2003.csv");
    Counts expected;
    long noDate = 0;
    std::vector<Row> lines;
    long n = 0;
    for (const auto& r : rows)
    {
        const std::string when = r.at("discovery_local");
        const int c = causes.at(r.at("cause"));
        ++n;
        if (when.empty())
            ++noDate;
        else
            ++expected[{when.substr(0, 4), c}];
        lines.push_back({"NB-" + std::to_string(n),
                         when.substr(0, std::min<std::size_t>(10, when.size())),
                         when.size() > 11 ? when.substr(11, 5) : "",
                         std::to_string(std::stod(r.at("final_size_ha")) * 2.4710538),
                         std::to_string(c), r.at("fire_type")});
    }
    ASSERT_GT(noDate, 0);

    GenericFireLayout layout;
    layout.fields = {kGfFireNumber, kGfDiscoveryDate,    kGfDiscoveryTime,
                     kGfTotalAcres, kGfStatisticalCause, kGfFireName};
    const GenericFireResult r = Import(lines, layout);
    EXPECT_EQ(static_cast<long>(rows.size()), r.records);
    EXPECT_EQ(noDate, r.rejected);
    EXPECT_EQ(static_cast<long>(rows.size()) - noDate, r.appended);
    EXPECT_EQ(expected, Stored());
    EXPECT_NE(std::string::npos, logText.find(", no Discovery date\n"));
}

TEST_F(RealFireDataTest, CastillaLaManchaFiresByYearAndCause)
{
    const std::map<std::string, int> causes = {
        {"lightning", 1}, {"accident", 2}, {"intentional", 7}, {"other", 9}};
    const auto rows = ReadCsv("clmfires_castilla_la_mancha_2006_2007.csv");
    Counts expected;
    std::vector<Row> lines;
    long n = 0;
    for (const auto& r : rows)
    {
        const std::string date = r.at("date"); // YYYY-MM-DD
        const int c = causes.at(r.at("cause"));
        ++expected[{date.substr(0, 4), c}];
        // Written as YYYYMMDD, with the area in acres.
        lines.push_back({"CLM-" + std::to_string(++n),
                         date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2),
                         std::to_string(std::stod(r.at("burnt_area_ha")) * 2.4710538),
                         std::to_string(c)});
    }

    GenericFireLayout layout;
    layout.dateFormat = 2;
    layout.fields = {kGfFireNumber, kGfDiscoveryDate, kGfTotalAcres, kGfStatisticalCause};
    const GenericFireResult r = Import(lines, layout);
    EXPECT_EQ(1381, r.records);
    EXPECT_EQ(0, r.rejected) << logText;
    EXPECT_EQ(expected, Stored());
    // A time-less record is stored at 13:00.
    EXPECT_EQ("1381|1381", Rows(*db, "SELECT COUNT(*), SUM(substr(Discovery, 12) = '13:00:00') "
                                     "FROM Fire"));
}

} // namespace

namespace
{

// The records of a CSV file whose quoted fields may hold line breaks: each record's fields, and
// the records' text as the file gives it.
std::vector<Row> ReadCsvRecords(const std::string& name, std::vector<std::string>* texts)
{
    const std::string text =
        ReadText(std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/exchange/data/fires" / name);
    std::vector<Row> rows;
    std::string record;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        record += (record.empty() ? "" : "\n") + line;
        if (std::count(record.begin(), record.end(), '"') % 2 != 0)
            continue;
        if (!record.empty() && record.back() == '\r')
            record.pop_back();
        rows.push_back(SplitCsv(record));
        if (texts)
            texts->push_back(record);
        record.clear();
    }
    return rows;
}

} // namespace

// The FRAP fire history of 2017 (one fire's name holds a line break within its quotes) through a
// comma-delimited layout whose fire names are written as the file writes them, quoted where they
// hold a comma or a line break: each record is read whole, the one with the line break named by
// its two lines and refused (no fire name holds a line break), every other fire stored.
TEST_F(RealFireDataTest, FrapFiresWithALineBreakInAQuotedName)
{
    std::vector<std::string> texts;
    const std::vector<Row> rows = ReadCsvRecords("fires_frap_california_2017.csv", &texts);
    ASSERT_EQ(608u, rows.size()); // the header and 607 fires
    const Row& header = rows[0];
    auto column = [&header](const char* name)
    {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                        header.begin());
    };
    const std::size_t id = column("frap_objectid"), alarm = column("alarm_date"),
                      acres = column("gis_acres"), cause = column("cause_code"),
                      name = column("fire_name");
    ASSERT_LT(name, header.size());

    std::string file;
    Counts expected;
    long broken = 0, firstLine = 0, lines = 0;
    for (std::size_t i = 1; i < rows.size(); ++i)
    {
        const Row& r = rows[i];
        std::string quoted = r[name];
        if (quoted.find_first_of(",\"\n") != std::string::npos)
            quoted = "\"" + quoted + "\"";
        const long c = std::stol(r[cause]);
        file += r[id] + "," + r[alarm] + "," + r[acres] + "," + std::to_string(c <= 9 ? c : 9) +
                "," + quoted + "\n";
        ++lines;
        if (r[name].find('\n') != std::string::npos)
        {
            ++broken;
            firstLine = lines;
            ++lines;
        }
        else if (!r[alarm].empty() && !r[acres].empty() && r[name].size() <= 25)
            ++expected[{r[alarm].substr(0, 4), static_cast<int>(c <= 9 ? c : 9)}];
    }
    ASSERT_EQ(1, broken);

    GenericFireLayout layout;
    layout.delimiter = 1;
    layout.fields = {kGfFireNumber, kGfDiscoveryDate, kGfTotalAcres, kGfStatisticalCause,
                     kGfFireName};
    WriteText(folder / "frap.csv", file);
    layout.agency = 7;
    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    GenericFireImport import(*db, layout);
    import.m_defaultRegion = 100;
    const GenericFireResult r = import.ImportFile(folder / "frap.csv", log);
    std::fclose(log);
    logText = ReadText(folder / "log.txt");

    EXPECT_EQ(607, r.records) << logText; // records, not lines
    EXPECT_EQ(expected, Stored()) << logText;
    EXPECT_NE(std::string::npos, logText.find("(lines " + std::to_string(firstLine) + " to " +
                                              std::to_string(firstLine + 1) +
                                              "), Fire Name holds a line break within its quotes"))
        << logText;
    // The fire after it is read as the record it is.
    EXPECT_EQ("1", Rows(*db, "SELECT COUNT(*) FROM Fire WHERE FireNumber = '" +
                                 rows[static_cast<std::size_t>(firstLine) + 1][id] + "'"));
}
