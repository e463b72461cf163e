// The daily listing: golden listings for each delimiter with the DL_Output rows they give, the
// fire columns, a window across the year end, and the export's refusals and failures.
#include "support_reports.h"

#include "reports/DailyListing.h"
#include "reports/SeasonAnalyses.h"

#include <sqlite3.h>

using reportfixture::ReadAll;
using reportfixture::ReportDatabase;
using reports::ListingOptions;

namespace
{

class DailyListing : public ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        // 29 June to 3 July of 2001 and 2002; 1 to 3 July 2002 have no observations.
        db.ExecuteSQL("UPDATE [cvrDescription] SET [StartYear] = 2001, [EndYear] = 2002, "
                      "[StartMonth] = 'June', [StartDay] = 29, [EndMonth] = 'July', "
                      "[EndDay] = 3, [PeriodLength] = '1'");
        // Listed: Temperature first, precipitation second.
        db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 1");
        db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Daily List] = 2 WHERE [VarID] = 9");
        // No precipitation reading on 30 June 2001: a blank in its column.
        db.ExecuteSQL("UPDATE [WXObs] SET [PPTAMT] = NULL WHERE [StationID] = 'TEST01' AND "
                      "[ObsDate] LIKE '2001-06-30%'");
        // Fires of the station's region: a lightning fire of 0.25 acres and a human one of 10
        // on 29 June 2001, a human one of 5000 on 1 July 2001, a lightning one of 7 on
        // 30 June 2002.
        climfixture::AddAssociation(db, "TEST01", 5);
        climfixture::AddFire(db, 5, 1, 1, 0.25, climfixture::Iso(2001, 6, 29, 14));
        climfixture::AddFire(db, 5, 1, 4, 10.0, climfixture::Iso(2001, 6, 29, 16));
        climfixture::AddFire(db, 5, 1, 7, 5000.0, climfixture::Iso(2001, 7, 1, 11));
        climfixture::AddFire(db, 5, 1, 1, 7.0, climfixture::Iso(2002, 6, 30, 15));
    }

    std::string List(const ListingOptions& o, bool exportTable)
    {
        RunIds(reports::ListedIds(db));
        return reports::WriteDailyListingReport(*analysis, o, true, exportTable);
    }

    // The rows of DL_Output, one line each, columns joined by '|', the memo as its first line.
    std::string Rows()
    {
        std::string out;
        CStatement s = db.Prepare("SELECT * FROM [DL_Output] ORDER BY [ID]");
        while (s.Step())
        {
            for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
            {
                const unsigned char* t = sqlite3_column_text(s.get(), c);
                std::string text = t ? reinterpret_cast<const char*>(t) : "NULL";
                if (const auto nl = text.find('\n'); nl != std::string::npos)
                    text = text.substr(0, nl) + "...";
                out += (c ? "|" : "") + text;
            }
            out += "\n";
        }
        return out;
    }
    std::string Columns()
    {
        std::string out;
        CStatement s = db.Prepare("SELECT * FROM [DL_Output] LIMIT 0");
        for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
            out += std::string(c ? "," : "") + sqlite3_column_name(s.get(), c);
        return out;
    }
    void ExpectRowsGolden(const std::string& name)
    {
        const std::filesystem::path file = folder / (name + ".rows");
        std::ofstream(file, std::ios::binary) << Columns() << "\n" << Rows();
        ExpectGolden(file.string(), name);
    }
};

TEST_F(DailyListing, SpacesWithStationTimeAndEveryFireColumn)
{
    ListingOptions o;
    o.stationIdEachRecord = true;
    o.timeFormat = 0;
    o.numberOfFires = o.numberOfLargeFires = o.numberPerSizeClass = o.totalAcres = true;
    o.largeFireAcres = 10;
    ExpectGolden(List(o, true), "listing_spaces.txt");
    ExpectRowsGolden("listing_spaces_dl_output.txt");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - Daily Listing - Output exported to table 'DL_Output'");
}

TEST_F(DailyListing, TabsWithYearFirstDatesAndNoTime)
{
    UseDelimiter(1);
    ListingOptions o;
    o.dateFormat = 2;
    ExpectGolden(List(o, true), "listing_tabs.txt");
    ExpectRowsGolden("listing_tabs_dl_output.txt");
}

TEST_F(DailyListing, CommasWithoutReportHeaderAndHumanFiresOnly)
{
    UseDelimiter(2);
    ListingOptions o;
    o.reportHeader = false;
    o.dateFormat = 4;
    o.numberOfFires = true;
    o.numberPerSizeClass = true;
    o.fireCause = 2; // the lightning fires are left out of every column
    ExpectGolden(List(o, true), "listing_commas.txt");
    ExpectRowsGolden("listing_commas_dl_output.txt");
}

TEST_F(DailyListing, PipesWithCompactDatesAndLargeFires)
{
    UseDelimiter(3);
    ListingOptions o;
    o.dateFormat = 1;
    o.timeFormat = 1;
    o.dateTimeStamp = false;
    o.numberOfLargeFires = true;
    o.largeFireAcres = 7;
    o.fireCause = 1;
    ExpectGolden(List(o, false), "listing_pipes.txt");
    EXPECT_FALSE(db.TableExists("DL_Output"));
    EXPECT_EQ(opened[0].title, "TEST01 - Daily Listing");
}

TEST_F(DailyListing, FireSizeClassesFollowTheirBounds)
{
    const std::pair<double, char> cases[] = {{0.0, 'A'},  {0.25, 'A'},   {0.26, 'B'},
                                             {9.99, 'B'}, {10.0, 'C'},   {299.9, 'D'},
                                             {300, 'E'},  {4999.9, 'F'}, {5000.0, 'G'}};
    for (const auto& [acres, letter] : cases)
        EXPECT_EQ('A' + reports::FireSizeClass(acres), letter) << acres;
}

TEST_F(DailyListing, ExportingAgainReplacesTheTable)
{
    ListingOptions o;
    o.numberOfFires = true;
    List(o, true);
    o.numberOfFires = false;
    o.timeFormat = 0;
    List(o, true);
    EXPECT_EQ(Columns(), "ID,ObsDate,StationID,Temp,Rain,memo");
    std::string rows, memos, first;
    db.QueryScalar("SELECT count(*) FROM DL_Output", rows);
    db.QueryScalar("SELECT count(memo) FROM DL_Output", memos);
    db.QueryScalar("SELECT ObsDate FROM DL_Output WHERE ID = 0", first);
    EXPECT_EQ(rows, "7");
    EXPECT_EQ(memos, "1");
    EXPECT_EQ(first, "06/29/2001 13:00");
}

// A user abbreviation that names another column (any letter case) or no column at all cannot
// be exported; the listing is still written and the earlier table stays as it was.
TEST_F(DailyListing, AnAbbreviationThatClashesIsRefusedAndTheOldTableKept)
{
    ListingOptions o;
    List(o, true);
    const std::string before = Rows();

    std::vector<reports::ListedVariable> vars = {{0, " Temp", "%5.0f "}, {45, "MEMO", "%5.1f "}};
    EXPECT_NE(reports::ExportColumnProblem(vars, o).find("\"MEMO\""), std::string::npos);
    vars[1].label = "id";
    EXPECT_FALSE(reports::ExportColumnProblem(vars, o).empty());
    vars[1].label = "temp";
    EXPECT_FALSE(reports::ExportColumnProblem(vars, o).empty());
    vars[1].label = "numA";
    EXPECT_TRUE(reports::ExportColumnProblem(vars, o).empty()); // no size columns listed
    o.numberPerSizeClass = true;
    EXPECT_FALSE(reports::ExportColumnProblem(vars, o).empty());
    vars[1].label = "     ";
    EXPECT_FALSE(reports::ExportColumnProblem(vars, o).empty());
    o.numberPerSizeClass = false;

    // A user variable abbreviated "memo", listed third.
    db.ExecuteSQL("INSERT INTO [cvrUserVars] ([VarID],[UserVarID],[Variable Name],[Abbrev],"
                  "[Decimals]) VALUES (46, 1, 'Notes index', 'memo', 1)");
    reportfixture::AddOption(db, "Notes index", "Notes", 46, 0, 0);
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Daily List] = 3 WHERE [VarID] = 46");
    opened.clear();
    const std::string text = ReadAll(List(o, true));
    EXPECT_NE(text.find(" Rain  memo \n"), std::string::npos) << text;
    EXPECT_EQ(Rows(), before);
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_NE(headless.services.Messages().back().text.find("could not be exported"),
              std::string::npos);
    EXPECT_EQ(opened.back().title, "TEST01 - Daily Listing"); // no claim of an export
}

TEST_F(DailyListing, AFailingWriteLeavesTheEarlierTableAndSaysSo)
{
    ListingOptions o;
    List(o, true);
    const std::string before = Rows();
    RunIds(reports::ListedIds(db));
    opened.clear();
    db.ExecuteDirect("PRAGMA query_only = 1");
    reports::WriteDailyListingReport(*analysis, o, true, true);
    db.ExecuteDirect("PRAGMA query_only = 0");
    EXPECT_EQ(Rows(), before);
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_NE(headless.services.Messages().back().text.find("could not be exported"),
              std::string::npos);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - Daily Listing");
}

// 30 December to 2 January: the listing runs in date order, each day under its own year.
TEST_F(DailyListing, AWindowAcrossTheYearEndIsListedInDateOrder)
{
    ClimWorkingSet ws;
    ws.key = "TEST01";
    ws.startYear = 2001;
    ws.endYear = 2002;
    ws.startMonth = "December";
    ws.startDay = 30;
    ws.endMonth = "January";
    ws.endDay = 2;
    analysis = std::make_unique<CClimAnalysis>(&db);
    analysis->PrepareResults({0, 8}, ws);
    const int dates[][3] = {{2001, 1, 2}, {2001, 12, 31}, {2002, 1, 1}, {2002, 12, 30}};
    for (const auto& d : dates)
        analysis->AddResultValue(0, analysis->GetPeriodIndex(d[1], d[2]), d[0], d[2]);
    analysis->CloseResults();
    ListingOptions o;
    o.reportHeader = o.columnHeader = false;
    const std::string text = ReadAll(reports::WriteDailyListingReport(*analysis, o, false, false));
    EXPECT_EQ(text, "01/02/2001     2       \n"
                    "12/31/2001    31       \n"
                    "01/01/2002     1       \n"
                    "12/30/2002    30       \n");
}

TEST_F(DailyListing, NoFiresForTheWorkingSetWarnsAndCountsZero)
{
    db.ExecuteSQL("DELETE FROM [Fire]");
    ListingOptions o;
    o.reportHeader = false;
    o.numberOfFires = true;
    const std::string text = ReadAll(List(o, false));
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_EQ(headless.services.Messages().back().text,
              "Warning: No fires matching working set for Daily List report");
    EXPECT_NE(text.find("06/29/2001"), std::string::npos);
    EXPECT_NE(text.find("     0 \n"), std::string::npos) << text;
}

} // namespace
