// Fire numbers are kept whole. Three fires whose numbers share their first twelve characters
// (2019-ORBLM-000123, -000456, -000789) used to be cut to "2019-ORBLM-0" and merged into one fire
// ("1 fires were added. 2 fires were updated."). Here every reader that keys fires on their
// number reads a file of those three fires: three fires are stored, each with its whole number,
// and the same file read again finds each of them as stored. The exports of the three fires: the
// text file writes the whole numbers (and reads back as three fires), the shapefile's 12-character
// FIRENUMBER attribute says what it cut.
//
// The table of readers is meant to grow: a reader added later that keys fires on their number
// gets a row here.
#include "ExchangeFixture.h"

#include "exchange/FireExport.h"
#include "exchange/FireFileImport.h"
#include "exchange/FwsShortImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/NasfImport.h"
#include "exchange/WfmiFireImport.h"

#include <shapefil.h>

#include <functional>
#include <vector>

using namespace exchange_test;

namespace
{

const std::vector<std::string> kNumbers = {"2019-ORBLM-000123", "2019-ORBLM-000456",
                                           "2019-ORBLM-000789"};

// Agency 7 with region 100, the home of the user-defined layout's fires.
void AddAgencySeven(CDatabase& db)
{
    db.ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'State "
                     "Forestry', 0)");
    db.ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, "
                     "'N1 North')");
}

// The user-defined layout of these tests: number, discovery date and time, acres, cause,
// latitude and longitude, comma-delimited, under agency 7 and the default region 100.
GenericFireLayout Layout()
{
    GenericFireLayout layout;
    layout.agency = 7;
    layout.fields = {kGfFireNumber,       kGfDiscoveryDate, kGfDiscoveryTime, kGfTotalAcres,
                     kGfStatisticalCause, kGfLatitude,      kGfLongitude};
    return layout;
}

long ImportGeneric(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    GenericFireImport import(db, Layout());
    import.m_defaultRegion = 100;
    const GenericFireResult r = import.ImportFile(file, log);
    return r.rejected;
}

struct Reader
{
    const char* name;
    std::function<void(CDatabase&)> setUp;
    // The file of the three fires, the n-th with the n-th number.
    std::function<std::string(const std::vector<std::string>&)> file;
    // Reads the file; the reader's result.
    std::function<long(CDatabase&, const std::filesystem::path&, std::FILE*)> read;
};

const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"NASF", [](CDatabase&) {},
         [](const std::vector<std::string>& numbers)
         {
             std::string text = "Local Incident ID,Fire Discovery Date,Fire Discovery Time,State,"
                                "County FIPS,County,Statistical Cause Code,Total Acres Burned\n";
             for (const std::string& n : numbers)
                 text += n + ",07/04/2019,1430,OR,003,Benton,1,12.5\n";
             return text;
         },
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         { return ReadNasfFile(db, file, log); }},
        {"user-defined layout", AddAgencySeven,
         [](const std::vector<std::string>& numbers)
         {
             std::string text;
             for (const std::string& n : numbers)
                 text += n + ",07/04/2019,14:30,12.5,1,45.5,-120.25\n";
             return text;
         },
         ImportGeneric},
        {"WFMI",
         [](CDatabase& db)
         {
             db.ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (3001, 24, "
                              "'CA Palm Springs')");
             db.ExecuteDirect("INSERT INTO refDOIUnits (WFMIcode, AgencyID, RegionID, UnitID, "
                              "SubunitID) VALUES ('CAPSD', 3, 24, 3001, 0)");
         },
         [](const std::vector<std::string>& numbers)
         {
             std::string text = "Export Name|PCHA Fire Reports|x|Unit|Name|Number|y|Type|"
                                "Protection\n";
             int id = 100;
             for (const std::string& n : numbers)
                 text += std::to_string(++id) + "|BLM|x|USCAPSD|Dry Creek|" + n +
                         "||1|1|07/04/2019 14:30|||12.5|1||45.5|-120.25|||||\r\n";
             return text;
         },
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         { return ReadWfmiFile(db, file, log, FireTypeFilter::All()); }},
        {"FWS short",
         [](CDatabase& db)
         {
             db.ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (61, 5, "
                              "'20000 Southwest')");
             db.ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (5001, 61, "
                              "'21234 Bosque del Apache')");
         },
         [](const std::vector<std::string>& numbers)
         {
             std::string text = std::string(kFwsShortHeader) + "\r\n";
             for (const std::string& n : numbers)
                 text += "21234~NM-BDR~Bosque Fire~" + n +
                         "~11~1~07/04/2019 14:30~34.5~-106.75~12.5\r\n";
             return text;
         },
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         {
             FireRunCounts counts;
             return ReadFwsShortFile(
                 db, file, log,
                 [](FireTypeFilter& filter)
                 {
                     filter = FireTypeFilter::All();
                     return true;
                 },
                 counts);
         }},
    };
    return readers;
}

class FireNumbersTest : public DatabaseTest
{
protected:
    // Reads the file with the reader; the reader's result, the log in logText.
    long Read(const Reader& reader, const std::string& text)
    {
        const auto file = folder / "fires.txt";
        WriteText(file, text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long result = reader.read(*db, file, log);
        std::fclose(log);
        logText = ReadText(folder / "log.txt");
        return result;
    }

    std::string StoredNumbers()
    {
        return Rows(*db, "SELECT FireNumber FROM Fire WHERE FireNumber LIKE '2019-ORBLM-%' "
                         "ORDER BY FireNumber");
    }

    std::string logText;
};

} // namespace

TEST_F(FireNumbersTest, EveryReaderKeepsThreeFiresWhoseNumbersShareTwelveCharacters)
{
    const std::string three = kNumbers[0] + "\n" + kNumbers[1] + "\n" + kNumbers[2];
    for (const Reader& reader : Readers())
    {
        SCOPED_TRACE(reader.name);
        db->ExecuteDirect("DELETE FROM Fire");
        reader.setUp(*db);
        EXPECT_EQ(0, Read(reader, reader.file(kNumbers))) << logText;
        EXPECT_EQ(three, StoredNumbers()) << logText;

        // Read again, each fire is found as stored, by its whole number: no fire is added.
        Read(reader, reader.file(kNumbers));
        EXPECT_EQ(three, StoredNumbers()) << logText;
        EXPECT_EQ("3", Rows(*db, "SELECT COUNT(*) FROM Fire")) << logText;
    }
}

// The three fires exported: the text file holds the whole numbers and the fire import reads it
// back as three fires; the shapefile holds what its 12-character attribute can and says so.
TEST_F(FireNumbersTest, ExportsWriteTheWholeNumberOrSayWhatTheyCut)
{
    const Reader& generic = Readers()[1];
    generic.setUp(*db);
    ASSERT_EQ(0, Read(generic, generic.file(kNumbers))) << logText;
    // A number that fits the attribute is not counted.
    ASSERT_EQ(0, Read(generic, generic.file({"ORBLM-000999"}))) << logText;
    exchange::FireSelection fires;
    fires.filter = "[AgencyID] = 7";
    fires.sort = "[FireID]";

    exchange::FireExportOptions options;
    options.fields = {exchange::kFireNumberField, 14};
    const auto shape =
        exchange::ExportFireShapefile(*db, fires, options, (folder / "fires.shp").string());
    ASSERT_TRUE(shape.ok) << shape.message;
    EXPECT_EQ(4, shape.written);
    EXPECT_NE(std::string::npos,
              shape.message.find("\nWARNING: 3 fire numbers are longer than the 12 characters "
                                 "of FIRENUMBER and were cut to their first 12"))
        << shape.message;
    DBFHandle dbf = DBFOpen((folder / "fires.dbf").string().c_str(), "rb");
    ASSERT_NE(nullptr, dbf);
    const int number = DBFGetFieldIndex(dbf, "FIRENUMBER");
    EXPECT_STREQ("2019-ORBLM-0", DBFReadStringAttribute(dbf, 0, number));
    EXPECT_STREQ("ORBLM-000999", DBFReadStringAttribute(dbf, 3, number));
    // The fires stay apart by FIREID.
    EXPECT_NE(DBFReadIntegerAttribute(dbf, 0, DBFGetFieldIndex(dbf, "FIREID")),
              DBFReadIntegerAttribute(dbf, 1, DBFGetFieldIndex(dbf, "FIREID")));
    DBFClose(dbf);

    // Without the attribute there is nothing to say.
    options.fields = {14};
    const auto nameOnly =
        exchange::ExportFireShapefile(*db, fires, options, (folder / "names.shp").string());
    ASSERT_TRUE(nameOnly.ok);
    EXPECT_EQ(std::string::npos, nameOnly.message.find("FIRENUMBER")) << nameOnly.message;

    // The text file, then read back into a fresh database.
    db->ExecuteDirect("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID, RegionID) "
                      "VALUES ('######', 7, 100)");
    options.fields = {exchange::kFireNumberField, 12, 17, 5, 3, 6, 7};
    const auto path = folder / "fires_export.txt";
    ASSERT_TRUE(exchange::ExportFireText(*db, fires, options, path.string(), nullptr, "now", 0).ok);
    const std::string text = ReadText(path);
    for (const std::string& n : kNumbers)
        EXPECT_NE(std::string::npos, text.find("\n" + n + ",07/04/2019,14:30,")) << text;

    const std::string lines = text.substr(text.find("Fire#,"));
    const auto again = NewFolder("fire_numbers_again");
    {
        auto fresh = NewDatabase(again);
        AddAgencySeven(*fresh);
        WriteText(again / "fires.txt", lines.substr(lines.find('\n') + 1));
        std::FILE* log = std::fopen((again / "log.txt").string().c_str(), "w");
        GenericFireImport import(*fresh, Layout());
        import.m_defaultRegion = 100;
        const GenericFireResult r = import.ImportFile(again / "fires.txt", log);
        std::fclose(log);
        EXPECT_EQ(4, r.appended) << ReadText(again / "log.txt");
        EXPECT_EQ("2019-ORBLM-000123\n2019-ORBLM-000456\n2019-ORBLM-000789\nORBLM-000999",
                  Rows(*fresh, "SELECT FireNumber FROM Fire ORDER BY FireNumber"));
    }
    std::filesystem::remove_all(again);
}
