// A file imported a second time stores nothing and says so, in every reader that updates stored
// rows (user-defined weather and fire layouts, NASF fires, user-variable values, station
// catalogs): a record whose stored row holds every value it gives is a duplicate, never an
// "updated" record; a record that changes a stored value still is.
#include "ExchangeFixture.h"

#include "db/Schema.h"
#include "exchange/FireFileImport.h"
#include "exchange/FwxImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "exchange/ImportRun.h"
#include "exchange/NasfImport.h"
#include "exchange/StationCatalog.h"
#include "exchange/UserValsImport.h"

#include <functional>
#include <sstream>

using namespace exchange_test;

namespace
{

class ImportAgain : public DatabaseTest
{
protected:
    // Runs the reader with a fresh log and keeps the log's text.
    template <class Reader> long Logged(Reader reader)
    {
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long result = reader(log);
        std::fclose(log);
        logText = ReadText(folder / "log.txt");
        return result;
    }
    bool Logs(const std::string& text) const { return logText.find(text) != std::string::npos; }

    std::string logText;
};

TEST_F(ImportAgain, UserDefinedWeatherLayout)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fRh, fWindDir, fWindSpeed};
    const std::string lines = "452701,07/04/2019,12:00,80,30,270,5\n"
                              "452701,07/04/2019,13:00,85,20,250,7\n"
                              "452701,07/04/2019,14:00,86,19,240,9\n";
    WriteText(folder / "wx.csv", lines);
    auto import = [&] {
        return Logged([&](std::FILE* log)
                      { return ImportFile(*db, folder / "wx.csv", log, layout, {}, false); });
    };
    EXPECT_EQ(0, import());
    EXPECT_TRUE(Logs("\tAppended 3 records.\n\tUpdated 0 existing records.\n")) << logText;

    EXPECT_EQ(0, import());
    EXPECT_TRUE(Logs("\tAppended 0 records.\n\tUpdated 0 existing records.\n")) << logText;
    EXPECT_TRUE(Logs("\tRejected 3 duplicate records: the stored observations of their times "
                     "hold every value they give.\n"))
        << logText;
    // Nothing was stored, so no wind direction was either.
    EXPECT_FALSE(Logs("Wind direction values")) << logText;

    // One value changed: that record updates its row, the others are duplicates.
    WriteText(folder / "wx.csv", lines.substr(0, lines.find("85,20")) + "85,21" +
                                     lines.substr(lines.find("85,20") + 5));
    EXPECT_EQ(0, import());
    EXPECT_TRUE(Logs("\tAppended 0 records.\n\tUpdated 1 existing records.\n")) << logText;
    EXPECT_TRUE(Logs("\tRejected 2 duplicate records")) << logText;
    EXPECT_EQ("21", Rows(*db, "SELECT [RH] FROM [WXObs] WHERE [Hour] = 13"));
}

// The warnings of a record (a daily extreme left out for contradicting its observation) are
// told, and counted in the totals, with the record where it is stored: a record of a day or an
// hour the file or the station gave already stores nothing and tells nothing, and neither does a
// line within an hour, whose other values are not stored.
TEST_F(ImportAgain, WarningsOfRecordsNotStoredAreNotTold)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fTempMax};
    // Lines 2 and 3 give a maximum below their temperature; line 2 lies within the hour of line 1.
    WriteText(folder / "wx.csv", "452701,07/04/2019,12:00,80,90\n"
                                 "452701,07/04/2019,12:30,80,70\n"
                                 "452701,07/04/2019,13:00,85,80\n");
    // Both FWX lines give a maximum below their temperature; line 2 repeats the day of line 1.
    auto fwxLine = [](const char* tmax)
    {
        std::string line(64, ' ');
        line.replace(0, 16, "abc1231907011 85");
        line.replace(38, 3, tmax);
        return line + "\n";
    };
    WriteText(folder / "in.fwx", fwxLine(" 80") + fwxLine(" 70"));
    auto generic = [&]
    {
        return Logged([&](std::FILE* log)
                      { return ImportFile(*db, folder / "wx.csv", log, layout, {}, false); });
    };
    auto fwx = [&]
    {
        return Logged([&](std::FILE* log)
                      { return ImportFwxFile(*db, folder / "in.fwx", log, false, nullptr); });
    };
    for (const auto& import : {std::function<long()>(generic), std::function<long()>(fwx)})
    {
        import();
        EXPECT_TRUE(Logs("\tLeft out 1 daily extremes that contradict their observation.\n"))
            << logText;
        EXPECT_TRUE(Logs("Number 3, maximum temperature 80") ||
                    Logs("Line Number 1, maximum temperature 80"))
            << logText;
        EXPECT_FALSE(Logs("Number 2, maximum")) << logText;
        import();
        EXPECT_FALSE(Logs("\tWarning")) << logText;
        EXPECT_FALSE(Logs("Left out")) << logText;
    }
}

// The fire readers that update a stored fire: the closing message counts what was written.
TEST_F(ImportAgain, UserDefinedFireLayoutAndNasfFiles)
{
    db->ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'County', 0);"
                      "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, "
                      "'N1 North')");
    GenericFireLayout layout;
    layout.agency = 7;
    layout.fields = {kGfFireNumber, kGfDiscoveryDate, kGfDiscoveryTime, kGfTotalAcres,
                     kGfStatisticalCause, kGfFireName};
    const std::string generic = "F-1,07/04/2019,14:30,12.5,1,Oak Hill\n"
                                "F-2,07/05/2019,09:00,3,9,Second\n";
    const std::string nasf =
        "Local Incident ID,Fire Discovery Date,Fire Discovery Time,Incident Name,State,County "
        "FIPS,County,General Cause Code,Statistical Cause Code,Total Acres Burned,Latitude,"
        "Longitude\n"
        "OR-1,07/04/2019,14:30,Oak,OR,003,Benton,4,1,12.5,45.5,-120.25\n"
        "OR-2,07/06/2019,13:00,Second,OR,029,Jackson,,9,4,42.3,-122.9\n";

    struct Case
    {
        const char* name;
        std::string text;
        std::function<long(const std::filesystem::path&, std::FILE*, FireRunCounts&)> read;
    };
    const Case cases[] = {
        {"generic", generic,
         [&](const std::filesystem::path& file, std::FILE* log, FireRunCounts& counts)
         {
             GenericFireImport import(*db, layout);
             import.m_defaultRegion = 100;
             const GenericFireResult r = import.ImportFile(file, log);
             counts.added += r.appended;
             counts.updated += r.updated;
             return r.Result();
         }},
        {"NASF", nasf,
         [&](const std::filesystem::path& file, std::FILE* log, FireRunCounts& counts)
         { return ReadNasfFile(*db, file, log, &counts); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = folder / (std::string(c.name) + ".csv");
        WriteText(file, c.text);
        auto import = [&]
        {
            FireRunCounts counts;
            const long errors = Logged([&](std::FILE* log) { return c.read(file, log, counts); });
            EXPECT_EQ(0, errors) << logText;
            ImportRunResult run;
            run.errors = errors;
            return FireRunSummary(ImportSummary(run), counts);
        };
        EXPECT_EQ("Import Complete.\n0 errors were encountered.\n2 fires were added.", import());

        EXPECT_EQ("Import Complete.\n0 errors were encountered.\n0 fires were added.", import());
        EXPECT_TRUE(Logs("\tAppended 0 records.\n\tUpdated 0 existing records.\n")) << logText;
        // Each named by its record and line.
        for (const char* record : {"Record Number 1 (line ", "Record Number 2 (line "})
        {
            const std::size_t at = logText.find(record);
            ASSERT_NE(std::string::npos, at) << logText;
            EXPECT_EQ(logText.find("), Duplicate record: the stored fire holds its values", at),
                      logText.find(')', at))
                << logText;
        }
        EXPECT_TRUE(Logs("\tRejected 2 duplicate records: the stored fires hold every value they "
                         "give.\n"))
            << logText;

        // A changed acreage is an update.
        std::string changed = c.text;
        changed.replace(changed.find("12.5"), 4, "13.5");
        WriteText(file, changed);
        EXPECT_EQ("Import Complete.\n0 errors were encountered.\n0 fires were added.\n1 fires "
                  "were updated.",
                  import());
    }
    EXPECT_EQ("2", Rows(*db, "SELECT count(*) FROM Fire WHERE TotalAcres = 13.5"));
}

TEST_F(ImportAgain, UserVariableValues)
{
    if (!db->TableExists("cvrUserVals"))
        CreateUserValsTable(*db);
    db->ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [1] REAL");
    uservals::ImportOptions options;
    options.file = folder / "values.txt";
    options.delimiters = ",";
    options.columns = {"StationID", "ObsDate", "1"};
    auto import = [&]
    {
        std::ostringstream log;
        const uservals::ImportResult r = uservals::ImportUserValues(*db, options, log);
        logText = log.str();
        return uservals::ImportSummary(r);
    };
    WriteText(options.file, "100001,07/03/1999,33\n100001,07/04/1999,44\n");
    EXPECT_EQ("Import Complete.\n2 records imported.\n0 errors were encountered.\n", import());
    EXPECT_EQ("Import Complete.\n0 records imported.\n0 errors were encountered.\n", import());
    EXPECT_TRUE(Logs("\tUpdated 0 records.\n\tAppended 0 records.\n")) << logText;
    EXPECT_TRUE(Logs("\tRejected 2 duplicate records: the stored rows hold every value they "
                     "give.\n"))
        << logText;
    WriteText(options.file, "100001,07/03/1999,33\n100001,07/04/1999,45\n");
    EXPECT_EQ("Import Complete.\n1 records imported.\n0 errors were encountered.\n", import());
    EXPECT_EQ("33.0\n45.0", Rows(*db, "SELECT [1] FROM [cvrUserVals] ORDER BY [ObsDate]"));
}

// A real inventory block imported again writes nothing; once the user changed a value it
// gives, the block writes it back.
TEST_F(ImportAgain, StationCatalog)
{
    const auto file =
        std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/exchange/data/catalog/wlstinv1_045421.txt";
    auto import = [&] {
        return Logged([&](std::FILE* log) { return ImportStationCatalog(*db, file, log); });
    };
    EXPECT_EQ(0, import());
    EXPECT_TRUE(Logs("\tAppended station 045421\n")) << logText;
    EXPECT_TRUE(Logs("Imported 1 stations from ")) << logText;

    EXPECT_EQ(0, import());
    EXPECT_TRUE(Logs("\tStation 045421 unchanged: it holds every value of its block\n")) << logText;
    EXPECT_TRUE(Logs("Imported 0 stations from ")) << logText;

    db->ExecuteDirect("UPDATE [WxStation] SET [Elevation] = 2700");
    EXPECT_EQ(0, import());
    EXPECT_TRUE(Logs("\tUpdated station 045421\n")) << logText;
    EXPECT_TRUE(Logs("Imported 1 stations from ")) << logText;
    EXPECT_EQ("2600", Rows(*db, "SELECT [Elevation] FROM [WxStation]"));
}

} // namespace
