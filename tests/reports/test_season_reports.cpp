// Season reports of a finished climatology run against golden files, for a station and a SIG,
// and the frame's delivery rules.
#include "support_reports.h"

#include "reports/SeasonReports.h"
#include "tests/support/folder_swapper.h"
#include "tests/support/full_disk.h"

#include <unistd.h>

#include <cmath>

using reportfixture::ReadAll;
using reportfixture::ReportDatabase;

namespace
{

class SeasonReports : public ReportDatabase
{
};

TEST_F(SeasonReports, StationReportsMatchTheirGoldenFiles)
{
    RunIds({0, 8, 37});
    UseOptionRow(1);
    ExpectGolden(reports::WriteStatsSummaryReport(*analysis, 0, true, 0.75),
                 "station_stats_means.txt");
    ExpectGolden(reports::WriteDataCountReport(*analysis, 0, true), "station_datacount.txt");
    ExpectGolden(reports::WriteFrequencyReport(*analysis, 0, true), "station_frequency.txt");
    UseOptionRow(9);
    ExpectGolden(reports::WritePrecipSummaryReport(*analysis, 8, true, 0.75),
                 "station_stats_precip.txt");
    ExpectGolden(reports::WritePrecipFrequencyReport(*analysis, 8, true),
                 "station_frequency_precip.txt");
    UseOptionRow(38);
    ExpectGolden(reports::WriteStatsSummaryReport(*analysis, 37, true, 0.80),
                 "station_stats_vpd.txt");

    analysis->m_strShortNames[0] = "Temp";
    analysis->m_strShortNames[8] = "Rain";
    reports::GraphListingHeader graph;
    graph.overlayYears = {2002, 0, 1999};
    ExpectGolden(reports::WriteFireDayStatsListing(*analysis, 0, true, graph),
                 "station_firedays.txt");
    ExpectGolden(reports::WriteFireDayStatsListing(*analysis, 8, true),
                 "station_firedays_precip.txt");

    ASSERT_EQ(opened.size(), 8u);
    EXPECT_EQ(opened[0].title, "TEST01 - Temperature - Statistics Table");
    EXPECT_EQ(opened[1].title, "TEST01 - Temperature - Data Count");
    EXPECT_EQ(opened[2].title, "TEST01 - Temperature Frequency Distribution");
    EXPECT_EQ(opened[3].title, "TEST01 - Precipitation Amount - Statistics Table");
    EXPECT_EQ(opened[4].title, "TEST01 - Precipitation Amount Frequency Distribution");
    EXPECT_EQ(opened[6].title, "TEST01 - Temp Stats Listing");
    EXPECT_EQ(headless.services.Messages().size(), 0u);
}

TEST_F(SeasonReports, SigReportsMatchTheirGoldenFiles)
{
    UseKey("SIG - Golden");
    RunIds({0, 8});
    UseOptionRow(1);
    ExpectGolden(reports::WriteStatsSummaryReport(*analysis, 0, true, 0.75), "sig_stats_means.txt");
    ExpectGolden(reports::WriteDataCountReport(*analysis, 0, true), "sig_datacount.txt");
    ExpectGolden(reports::WriteFrequencyReport(*analysis, 0, true), "sig_frequency.txt");
    UseOptionRow(9);
    ExpectGolden(reports::WritePrecipSummaryReport(*analysis, 8, true, 0.75),
                 "sig_stats_precip.txt");
    ExpectGolden(reports::WritePrecipFrequencyReport(*analysis, 8, true),
                 "sig_frequency_precip.txt");
    analysis->m_strShortNames[0] = "Temp";
    ExpectGolden(reports::WriteFireDayStatsListing(*analysis, 0, true), "sig_firedays.txt");
    ASSERT_EQ(opened.size(), 6u);
    EXPECT_EQ(opened[1].title, "SIG - Golden - Temperature - Data Count");
}

TEST_F(SeasonReports, DelimitedLayoutsMatchTheirGoldenFiles)
{
    RunIds({0});
    UseOptionRow(1);
    analysis->m_strShortNames[0] = "Temp";
    reports::GraphListingHeader graph;
    graph.overlayYears = {2001, 0, 2003};
    UseDelimiter(1);
    ExpectGolden(reports::WriteDataCountReport(*analysis, 0, false), "station_datacount_tabs.txt");
    ExpectGolden(reports::WriteFireDayStatsListing(*analysis, 0, false, graph),
                 "station_firedays_tabs.txt");
    UseDelimiter(3);
    ExpectGolden(reports::WriteFrequencyReport(*analysis, 0, false), "station_frequency_pipes.txt");
    UseDelimiter(2);
    ExpectGolden(reports::WriteFireDayStatsListing(*analysis, 0, false, graph),
                 "station_firedays_commas.txt");
    // The comma choice lays the data count out in fixed columns.
    const std::string commas = ReadAll(reports::WriteDataCountReport(*analysis, 0, false));
    UseDelimiter(0);
    EXPECT_EQ(commas, ReadAll(reports::WriteDataCountReport(*analysis, 0, false)));
    EXPECT_TRUE(opened.empty());
}

// The member block of a report gives the members' fuel models when the reported variable is one
// the fire-danger library computes, whatever else the run held: the temperature table of a run
// with the energy release component reads as the temperature table run alone (and as a batch,
// which computes every variable, replays it), the energy release component's always gives them.
TEST_F(SeasonReports, SigMemberBlockShowsModelsForLibraryVariables)
{
    const std::string plain = "\nStations in SIG - Golden\n"
                              "    TEST01 - Golden Ridge         Weight: 1.00\n"
                              "    TEST02 - Low Meadow           Weight: 2.00\n";
    const std::string models = "\nStations in SIG - Golden\n"
                               "    TEST01 - Golden Ridge         Model: 7G      Weight: 1.00\n"
                               "    TEST02 - Low Meadow           Model: 7C      Weight: 2.00\n";
    UseKey("SIG - Golden");
    const auto tail = [](const std::string& path)
    {
        const std::string text = ReadAll(path);
        const auto at = text.find("\nStations in ");
        return at == std::string::npos ? std::string() : text.substr(at);
    };
    const struct
    {
        std::vector<int> run;
        int reported;
        bool withModels;
    } kCases[] = {{{0}, 0, false}, {{0, 12}, 0, false}, {{12}, 12, true}, {{0, 12}, 12, true}};
    for (const auto& c : kCases)
    {
        RunIds(c.run);
        UseOptionRow(1); // the block reads no row of the options
        const std::string block =
            tail(reports::WriteStatsSummaryReport(*analysis, c.reported, false, 0.75));
        EXPECT_EQ(block.rfind(c.withModels ? models : plain, 0), 0u)
            << "run of " << c.run.size() << " variables, reported " << c.reported << "\n"
            << block;
    }
    EXPECT_TRUE(reports::SigBlockShowsModels({0, 12}));
    EXPECT_FALSE(reports::SigBlockShowsModels({0, 8}));
}

// The block names the members, their stations and the weights the run took: a report written
// later (a projection's, a batch tab's) after the SIG's weights, its members and a member's fuel
// model were changed still gives them as they were when the run was made.
TEST_F(SeasonReports, SigMemberBlockDescribesTheRunAsItWasMade)
{
    UseKey("SIG - Golden");
    RunIds({12});
    std::string asRun;
    reports::WriteSigStationsBlock(*analysis, asRun, true);
    db.ExecuteSQL("UPDATE [cvrSIGCatalog] SET [WeightFactor] = 5 WHERE [StationID] = 'TEST01'");
    db.ExecuteSQL("DELETE FROM [cvrSIGCatalog] WHERE [StationID] = 'TEST02'");
    db.ExecuteSQL("UPDATE [WxStation] SET [NFDRSFM] = 'A', [Name] = 'Renamed'");
    std::string later;
    reports::WriteSigStationsBlock(*analysis, later, true);
    EXPECT_EQ(later, asRun);
    EXPECT_EQ(later, "\nStations in SIG - Golden\n"
                     "    TEST01 - Golden Ridge         Model: 7G      Weight: 1.00\n"
                     "    TEST02 - Low Meadow           Model: 7C      Weight: 2.00\n");
}

// Ids and names beyond ASCII are cut and padded by characters: "AAAAA\xC3\x91" fills the six
// columns whole, a long name keeps its first twenty letters whole, and the weights of every
// member stand in the same column.
TEST_F(SeasonReports, SigMemberBlockLinesUpIdsAndNamesBeyondAscii)
{
    climfixture::AddStation(db, "AAAAA\xC3\x91", "Ca\xC3\xB1on del R\xC3\xADo Grande Alto", 'G',
                            44.5);
    climfixture::AddStation(db, "\xC3\x91U", "\xC3\x91ire", 'G', 44.5);
    climfixture::AddMember(db, "Golden", "AAAAA\xC3\x91", 3.0);
    climfixture::AddMember(db, "Golden", "\xC3\x91U", 4.0);
    UseKey("SIG - Golden");
    RunIds({0});
    std::string block;
    reports::WriteSigStationsBlock(*analysis, block, false);
    EXPECT_EQ(block, "\nStations in SIG - Golden\n"
                     "    TEST01 - Golden Ridge         Weight: 1.00\n"
                     "    TEST02 - Low Meadow           Weight: 2.00\n"
                     "    AAAAA\xC3\x91 - Ca\xC3\xB1on del R\xC3\xADo Grande Weight: 3.00\n"
                     "        \xC3\x91U - \xC3\x91ire                 Weight: 4.00\n");
}

// Equal precipitation totals name the earliest year, highest and lowest alike, however the
// float sums of the amounts round: 0.1 + 0.2 against 0.3, as doubles and as the amounts stored in
// single precision; a total a thousandth higher still wins.
TEST(PrecipSummaryRow, EqualTotalsNameTheEarliestYear)
{
    const struct
    {
        std::vector<double> first;  // 2001's amounts
        std::vector<double> second; // 2002's
        const char* totals;         // highest total and year, lowest total and year
    } kCases[] = {
        {{0.1, 0.2}, {0.3}, " 0.30  2001   0.30  2001"},
        {{0.3}, {0.1, 0.2}, " 0.30  2001   0.30  2001"},
        {{static_cast<float>(0.1), static_cast<float>(0.2)}, {static_cast<float>(0.3)},
         " 0.30  2001   0.30  2001"},
        {{static_cast<float>(0.3)}, {static_cast<float>(0.1), static_cast<float>(0.2)},
         " 0.30  2001   0.30  2001"},
        {{0.1, 0.2}, {0.301}, " 0.30  2002   0.30  2001"},
    };
    for (const auto& c : kCases)
    {
        CPeriodBin bin(BinDate{2001, 1, 1}, BinDate{2002, 1, 1});
        for (double v : c.first)
            bin.Add(v, 2001);
        for (double v : c.second)
            bin.Add(v, 2002);
        bin.Finalize();
        std::string row;
        reports::PrintPrecipRow(bin, 0.5, row);
        EXPECT_NE(row.find(c.totals), std::string::npos) << row;
    }
}

TEST_F(SeasonReports, StationKeysOfSixCharactersGetNoMemberBlock)
{
    RunIds({0});
    std::string block;
    reports::WriteSigStationsBlock(*analysis, block, false);
    EXPECT_EQ(block, "");
}

TEST_F(SeasonReports, VersionStampUsesTheLocalClock)
{
    EXPECT_EQ(reports::FormatVersionStamp(), "CV+4.2 build 24.19 07/15/2024-14:05");
}

TEST_F(SeasonReports, BatchReplacesAnExistingFileInTheBatchFolder)
{
    RunIds({0});
    UseOptionRow(1);
    const std::filesystem::path out = folder / "batch";
    std::filesystem::create_directories(out);
    std::ofstream(out / "TempDataCount.txt") << "old";
    analysis->m_bBatch = true;
    analysis->m_strBatchFolder = out.string() + "/";
    const std::string path = reports::WriteDataCountReport(*analysis, 0, true);
    EXPECT_EQ(path, (out / "TempDataCount.txt").string());
    EXPECT_NE(ReadAll(path).find("Corvath Data Count Report\n"), std::string::npos);
    EXPECT_TRUE(opened.empty()); // a batch never opens a window
    // No temporary report is left behind in the database folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind("CVR", 0), 0u) << entry.path();
}

TEST_F(SeasonReports, BatchMoveFailureIsReportedAndTheReportKept)
{
    RunIds({0});
    UseOptionRow(1);
    const std::filesystem::path out = folder / "batch";
    // A folder in the way of the target cannot be replaced by the report.
    std::filesystem::create_directories(out / "TempStatsTable.txt" / "inside");
    analysis->m_bBatch = true;
    analysis->m_strBatchFolder = out.string() + "/";
    const std::string path = reports::WriteStatsSummaryReport(*analysis, 0, false, 0.75);
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path, (out / "TempStatsTable.txt").string());
    EXPECT_NE(ReadAll(path).find("Corvath Statistical Summary Report\n"), std::string::npos);
    EXPECT_TRUE(headless.services.HasMessageContaining("could not replace the report file"));
}

// A new report on a full disk: the message says so, and no empty report file is left behind
// (its name was taken when the report began, so an empty "CVR00000.txt" stayed).
TEST_F(SeasonReports, ReportOnAFullDiskIsToldAndLeavesNoFile)
{
    RunIds({0});
    UseOptionRow(1);
    std::string path;
    {
        testsupport::ScopedFullDisk full;
        ASSERT_TRUE(full.Active());
        path = reports::WriteDataCountReport(*analysis, 0, true);
    }
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "Error: could not write the report file " +
                                                        (folder / "CVR00000.txt").string() +
                                                        ".\nDestination disk drive is full.");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind("CVR", 0), 0u) << entry.path();
    // With room again the next report takes the first number.
    path = reports::WriteDataCountReport(*analysis, 0, true);
    EXPECT_EQ(std::filesystem::path(path).filename(), "CVR00000.txt");
    EXPECT_NE(ReadAll(path).find("Corvath Data Count Report\n"), std::string::npos);
}

TEST_F(SeasonReports, WithoutAWindowTheFileStaysForTheCaller)
{
    RunIds({0});
    UseOptionRow(1);
    reports::SetReportWindowOpener({});
    const std::string path = reports::WriteFrequencyReport(*analysis, 0, true);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::path(path).filename().string().rfind("CVR", 0), 0u);
}

// The database folder swapped back and forth, while reports reserve their files, are written and
// shown in windows that close at once (or are dropped unwritten), with a folder that holds the
// user's files under report names: a report writes, marks and removes only the file it made, so
// none of the user's is written over or removed, however the swaps fall.
TEST(SeasonReportFiles, AFolderSwappedMeanwhileNeverCostsTheUserAFileOfTheSameName)
{
    platform::ScopedHeadless headless;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("corvath_season_swap_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path own = dir / "own", users = dir / "users", place = dir / "place";
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(users);
    const auto usersFiles = [&]
    {
        std::string all;
        for (int i = 0; i < 4; ++i)
            all += ReadAll((users / ("CVR0000" + std::to_string(i) + ".txt")).string()) + "|";
        return all;
    };
    for (int i = 0; i < 4; ++i)
        std::ofstream(users / ("CVR0000" + std::to_string(i) + ".txt")) << "the user's " << i;
    const std::string before = usersFiles();
    std::filesystem::create_directory_symlink(own, place);
    CDatabase db;
    db.Open(place / "reports.cvr");
    CClimAnalysis analysis(&db);
    // A window that takes the file over and is closed at once.
    const auto previous = reports::SetReportWindowOpener(
        [](const std::filesystem::path& file, const std::string&)
        { return platform::ReleaseOwned(file, platform::MarkOwned(file)); });
    {
        testsupport::FolderSwapper swapper(place, own, users);
        for (int i = 0; i < 1000 && usersFiles() == before; ++i)
        {
            reports::SeasonReport report(analysis);
            if (!report.Begin())
                continue;
            report.Append("a report\n");
            if (i % 2 == 0)
                report.Deliver(true, std::string(), "Report");
        }
    }
    reports::SetReportWindowOpener(previous);
    db.Close();
    EXPECT_EQ(usersFiles(), before);
    std::filesystem::remove_all(dir);
}

TEST_F(SeasonReports, RunIdComesFromTheInstalledSource)
{
    RunIds({0});
    UseOptionRow(1);
    auto previous = reports::SetCurrentRunIdSource([] { return 42; });
    const std::string text = ReadAll(reports::WriteDataCountReport(*analysis, 0, false));
    reports::SetCurrentRunIdSource(previous);
    EXPECT_NE(text.find("   printed on: 07/15/2024   at  02:05:09 PM  (from run # 42)\n"),
              std::string::npos);
    EXPECT_NE(text.find("   using database: Golden\n"), std::string::npos);
}

TEST_F(SeasonReports, ClimatologyDispatchWritesTheChosenReports)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 1 WHERE [VarID] = 9");
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Data Count] = 1, [Daily Freqs] = 1, "
                  "[Period Mins] = 1 WHERE [VarID] = 1");
    workingSet = std::make_unique<CCorvathSet>(&db);
    workingSet->Open();
    options = std::make_unique<CClimateSet>(&db);
    analysis = std::make_unique<CClimAnalysis>(&db);
    ASSERT_EQ(analysis->RunClimatology(*options, *workingSet), kClimDone);
    const std::shared_ptr<CClimAnalysis> shared(std::move(analysis));
    EXPECT_EQ(reports::WriteClimatologyReports(shared, *options), 0);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].title, "TEST01 - Temperature - Data Count");
    EXPECT_EQ(opened[1].title, "TEST01 - Temperature Frequency Distribution");
    EXPECT_EQ(opened[2].title, "TEST01 - Precipitation Amount - Statistics Table");
    EXPECT_NE(ReadAll(opened[2].file).find("Season\nTotals  "), std::string::npos);
}

} // namespace

namespace
{

// A station with a full first half of June 2001 and only five days of early July: the later
// periods have no value, and early July has values but no year with enough days for a total.
class SparseStation : public ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        climfixture::AddStation(db, "SPARSE", "Few Days", 'G', 45.0);
        for (int day = 1; day <= 15; ++day)
            AddDay(6, day, 0.2);
        for (int day = 1; day <= 5; ++day)
            AddDay(7, day, 0.5);
        UseKey("SPARSE");
        db.ExecuteSQL("UPDATE [cvrDescription] SET [EndYear] = 2001");
        RunIds({0, 8});
    }
    void AddDay(int month, int day, double rain)
    {
        climfixture::Obs o;
        o.temp = 70 + day;
        o.rh = 30;
        o.pptamt = rain;
        climfixture::AddObs(db, "SPARSE", 2001, month, day, o);
    }
};

TEST_F(SparseStation, PeriodsWithoutValuesShowNA)
{
    UseOptionRow(1);
    const std::string means = ReadAll(reports::WriteStatsSummaryReport(*analysis, 0, false, 0.75));
    const std::string naRow = " 07/16     0      NA" + std::string(117 - 7, ' ') + "   07/16\n";
    EXPECT_NE(means.find(naRow), std::string::npos) << means;
    UseOptionRow(9);
    const std::string precip =
        ReadAll(reports::WritePrecipSummaryReport(*analysis, 8, false, 0.75));
    const std::string precipNA = " 07/16     0      NA" + std::string(89 - 7, ' ') + "   07/16\n";
    EXPECT_NE(precip.find(precipNA), std::string::npos) << precip;
    // Early July has values but no total: the totals columns are zero, the highs are kept.
    EXPECT_NE(precip.find(" 07/01     0   0.000   0.000   0.000   0.00     0   0.00     0     "
                          " 0.50  2001   0.500   0.000   0.500   07/01\n"),
              std::string::npos)
        << precip;
}

TEST_F(SparseStation, PrecipitationListingNeverShowsMinusOne)
{
    analysis->m_strShortNames[8] = "Rain";
    const std::string listing = ReadAll(reports::WriteFireDayStatsListing(*analysis, 8, false));
    EXPECT_NE(listing.find("6/1\t       3.00       3.00        3.00       0.00\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("7/1\t       0.00       0.00        0.00       0.00\n"),
              std::string::npos)
        << listing;
    EXPECT_EQ(listing.find("-1.00"), std::string::npos);
    EXPECT_EQ(listing.find("7/16"), std::string::npos); // a period without values is left out
}

TEST_F(SparseStation, EmptyVariableGivesOneClass)
{
    // The station reports no precipitation duration: that variable has no value at all.
    RunIds({0, 9});
    const std::string text = ReadAll(reports::WriteFrequencyReport(*analysis, 9, false));
    EXPECT_NE(text.find("\n0% = 0.00\n0% = 0.00\n0 Days\n"), std::string::npos) << text;
    EXPECT_NE(text.find("-------\n   0.0 -   0.9           0       0.00        0.00\n\n"),
              std::string::npos)
        << text;
}

} // namespace

namespace
{

TEST(FrequencyClasses, WidthAndCountFollowTheRangeOfTheValues)
{
    struct Case
    {
        double smallest, largest;
        long count, width;
    } cases[] = {
        {2.3, 35.8, 34, 1},   // classes 2.0 - 2.9 .. 35.0 - 35.9
        {0.0, 20.0, 21, 1},   // a whole largest value gets a class of its own
        {0.0, 100.0, 101, 1}, // a span of exactly 100 keeps width 1
        {0.0, 101.0, 51, 2},  // a span of 101: width 2, 50 classes and the top class
        {0.0, 130.0, 66, 2},  // the last class from 130.0 to 131.9
        {0.0, 0.0, 1, 1},     // no values: one class from 0.0 to 0.9
    };
    for (const Case& c : cases)
    {
        const auto classes =
            reports::MakeFrequencyClasses(std::floor(c.smallest), std::ceil(c.largest), c.largest);
        EXPECT_EQ(classes.count, c.count) << c.smallest << ".." << c.largest;
        EXPECT_EQ(classes.width, c.width) << c.smallest << ".." << c.largest;
    }
}

} // namespace
