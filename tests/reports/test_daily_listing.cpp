// The daily listing: golden listings for each delimiter with the DL_Output rows they give, the
// fire columns, a window across the year end, and the export's refusals and failures.
#include "support_reports.h"

#include "engine/RawClim.h"
#include "reports/DailyListing.h"
#include "reports/SeasonAnalyses.h"
#include "platform/OutputFile.h"
#include "tests/support/ended_process.h"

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

// The listing's report file carries its owner's mark from the moment it is written: a session
// killed before its window took the file over leaves a file that the next open proves to be the
// program's and removes (here the mark is handed to a process that has ended, as a kill leaves it).
TEST_F(DailyListing, AListingFileIsMarkedAsOwnedFromTheMomentItIsWritten)
{
    const std::filesystem::path file = List(ListingOptions(), false);
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    const std::string marked = "." + file.filename().string() + ".corvath-owner-";
    const std::filesystem::path mark = folder / (marked + std::to_string(::getpid()));
    ASSERT_TRUE(std::filesystem::exists(mark));
    std::filesystem::rename(mark,
                            folder / (marked + std::to_string(testsupport::EndedProcess())));
    EXPECT_EQ(platform::RemoveFilesOfEndedOwners(folder), 1);
    EXPECT_FALSE(std::filesystem::exists(file));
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

// 27 February to 1 March of 2011 and 2012: in the leap year 29 February is a day of its own
// between 28 February and 1 March, in the listing, its DL_Output rows and the severity list,
// while the period of 28 February still holds both days for the statistics.
TEST_F(DailyListing, ALeapDayIsListedUnderItsOwnDateInDateOrder)
{
    db.ExecuteSQL("DELETE FROM [WXObs]");
    db.ExecuteSQL("DELETE FROM [Fire]");
    db.ExecuteSQL("UPDATE [cvrDescription] SET [StartYear] = 2011, [EndYear] = 2012, "
                  "[StartMonth] = 'February', [StartDay] = 27, [EndMonth] = 'March', "
                  "[EndDay] = 1, [PeriodLength] = '1'");
    struct Day
    {
        int y, m, d, temp;
        double rain;
    };
    // 29 February 2012 is wetter and cooler than 28 February.
    const Day days[] = {{2011, 2, 27, 40, 0.00}, {2011, 2, 28, 41, 0.20}, {2011, 3, 1, 42, 0.30},
                        {2012, 2, 27, 50, 0.05}, {2012, 2, 28, 61, 0.01}, {2012, 2, 29, 52, 1.83},
                        {2012, 3, 1, 53, 0.40}};
    for (const Day& day : days)
    {
        climfixture::Obs obs;
        obs.temp = day.temp;
        obs.rh = 40; // the batch's data set takes a day with a temperature and humidity
        obs.pptamt = day.rain;
        obs.pptdur = day.rain > 0 ? 2 : 0;
        climfixture::AddObs(db, "TEST01", day.y, day.m, day.d, obs);
    }
    climfixture::AddFire(db, 5, 1, 1, 3.0, climfixture::Iso(2012, 2, 29, 14));
    climfixture::AddFire(db, 5, 1, 4, 1.0, climfixture::Iso(2012, 2, 28, 11));
    climfixture::AddFire(db, 5, 1, 4, 2.0, climfixture::Iso(2012, 2, 29, 12));

    ListingOptions o;
    o.reportHeader = false;
    o.timeFormat = 0;
    o.numberOfFires = true;
    const std::string text = ReadAll(List(o, true));
    EXPECT_NE(text.find("02/27/2011 13:00    40  0.00      0 \n"
                        "02/28/2011 13:00    41  0.20      0 \n"
                        "03/01/2011 13:00    42  0.30      0 \n"
                        "02/27/2012 13:00    50  0.05      0 \n"
                        "02/28/2012 13:00    61  0.01      1 \n"
                        "02/29/2012 13:00    52  1.83      2 \n"
                        "03/01/2012 13:00    53  0.40      0 \n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Rows().substr(Rows().find('\n') + 1),
              "1|02/28/2011 13:00|TEST01|41.0|0.2|0|NULL\n"
              "2|03/01/2011 13:00|TEST01|42.0|0.3|0|NULL\n"
              "3|02/27/2012 13:00|TEST01|50.0|0.05|0|NULL\n"
              "4|02/28/2012 13:00|TEST01|61.0|0.01|1|NULL\n"
              "5|02/29/2012 13:00|TEST01|52.0|1.83|2|NULL\n"
              "6|03/01/2012 13:00|TEST01|53.0|0.4|0|NULL\n");

    // The statistics keep their rule: the period of 28 February holds both days of 2012.
    const int feb28 = analysis->GetPeriodIndex(2, 28);
    ASSERT_GE(feb28, 0);
    EXPECT_EQ(analysis->GetBin(8, feb28)->YearCount(1), 2);
    EXPECT_EQ(analysis->GetBin(8, feb28)->GetCount(), 3);

    // The severity list of the temperatures above the lowest: date order, each day its own date.
    opened.clear();
    const std::string severity =
        ReadAll(reports::WriteSeverityListReport(*analysis, 0, 1.0, false, false));
    EXPECT_NE(severity.find(" 02/28/2011       41.00             1.00           1\n"
                            " 03/01/2011       42.00             3.00           2\n"),
              std::string::npos)
        << severity;
    EXPECT_NE(severity.find(" 02/27/2012       50.00            10.00           1\n"
                            " 02/28/2012       61.00            31.00           2\n"
                            " 02/29/2012       52.00            43.00           3\n"
                            " 03/01/2012       53.00            56.00           4\n"),
              std::string::npos)
        << severity;
    EXPECT_NE(severity.find("7 weather observations used."), std::string::npos) << severity;

    // The interactive batch's twin lists the same days from its compiled data set.
    CRawClim data(&db, "TEST01");
    ASSERT_EQ(data.Compile(), CRawClim::Status::Done);
    CClimAnalysis oneDay(&db);
    ASSERT_EQ(oneDay.RunFromRawClim(data, false, "1"), kClimDone);
    const std::vector<reports::ListedVariable> listed = reports::ReadListedVariables(db);
    const std::string twin =
        ReadAll(reports::WriteDailyListingReport(oneDay, o, listed, false, false));
    EXPECT_EQ(twin.substr(twin.find("02/27/2011")), text.substr(text.find("02/27/2011")));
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
