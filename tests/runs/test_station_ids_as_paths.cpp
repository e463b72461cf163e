// Station ids that look like paths ("../zzz", "/q1"), as a database an earlier release's FW13
// import filled holds them (no reader takes such an id any more; the file here is imported under
// two ids of letters and digits, renamed after): a climatology
// run of each station and of a SIG of both, their projections, an hourly listing and a batch of a
// saved run write and remove nothing outside the database's folder, also at the program's exit.
// A file of the user's where "../zzz" would lead ("zzz.nfd" beside the database's folder) stays.
#include "tests/reports/support_reports.h"
#include "tests/support/path_snapshot.h"

#include "db/CorvathDoc.h"
#include "exchange/WxImport.h"
#include "hourly/HourlyListing.h"
#include "projections/Projection.h"
#include "reports/ClimatologyOptions.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"
#include "runs/SavedRunAdmin.h"
#include "runs/batch/BatchJob.h"
#include "vornex/Vornex.h"

#include <sqlite3.h>

#include <cstdio>
#include <thread>

namespace fs = std::filesystem;
using pathsnapshot::Snapshot;

namespace
{

// An FW13 daily record of `station` (columns 4-9 as given) at 13:00 of the day.
std::string Fw13(const std::string& station, int year, int month, int day)
{
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
    std::string line =
        "W13123456202307151300O0 85 40225 10 8 90 55 80 20 2  120N    213 800230 20N";
    line.replace(3, 6, station);
    line.replace(9, 8, date);
    return line + "\n";
}

class QuietProgress : public batch::BatchWorkerProgress
{
public:
    void SetText(const std::string&) override {}
    void SetPercent(int) override {}
    bool Terminating() const override { return false; }
    void Report(const std::string& message) override { reports.push_back(message); }
    std::vector<std::string> reports;
};

// The report fixture's database, moved one folder down: the folder around it holds what the user
// keeps beside their project, which no run may touch.
class StationIdsAsPaths : public reportfixture::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        db.Close();
        home = folder;
        folder = home / "project";
        fs::create_directories(folder);
        fs::rename(home / "Golden.cvr", folder / "Golden.cvr");
        db.Open(folder / "Golden.cvr");
    }
    void TearDown() override
    {
        ReportDatabase::TearDown(); // removes `folder`
        fs::remove_all(home);
    }

    fs::path home;
};

} // namespace

TEST_F(StationIdsAsPaths, NoRunWritesOrRemovesAFileOutsideTheDatabaseFolder)
{
    DeleteStateFilesWrittenByThisProgram(); // what earlier tests of this program left
    // What the user keeps beside the project, among it a file where "../zzz.nfd" would lead.
    std::ofstream(home / "zzz.nfd") << "the user's zzz notes\n";
    std::string text;
    for (int day = 1; day <= 30; ++day)
        text += Fw13("oddzzz", 2001, 6, day) + Fw13("oddq1x", 2001, 6, day);
    std::ofstream(home / "odd ids.fw13") << text;
    {
        std::FILE* log = std::fopen((home / "import.log").c_str(), "w");
        ASSERT_NE(log, nullptr);
        CWxImport import(db);
        EXPECT_EQ(import.ImportFw9Fw13File(home / "odd ids.fw13", log), 0);
        std::fclose(log);
    }
    for (const char* table : {"WXObs", "WxStation"})
        db.ExecuteSQL(std::string("UPDATE [") + table +
                      "] SET [StationID] = CASE [StationID] WHEN 'oddzzz' THEN '../zzz' ELSE "
                      "'/q1' END WHERE [StationID] IN ('oddzzz', 'oddq1x')");
    for (const char* station : {"../zzz", "/q1"})
    {
        CStatement count = db.Prepare("SELECT count(*) FROM [WXObs] WHERE [StationID] = ?1");
        count.Bind(1, std::string(station));
        ASSERT_TRUE(count.Step());
        ASSERT_EQ(sqlite3_column_int(count.get(), 0), 30) << station;
    }
    db.ExecuteSQL("UPDATE [WxStation] SET [NFDRSFM] = 'G', [Use88] = 0, [LatDegrees] = 44, "
                  "[ClimateCls] = 2, [SlopeCls] = 1, [StartKBDI] = 100, [AvgPrecip] = 20, "
                  "[Start1000] = 20 WHERE [StationID] IN ('../zzz', '/q1')");
    db.ExecuteSQL("INSERT INTO [cvrSIGS] ([SIG],[DESCRIPTION],[WEIGHTED]) VALUES ('Odd','',1)");
    climfixture::AddMember(db, "Odd", "../zzz", 1.0);
    climfixture::AddMember(db, "Odd", "/q1", 1.0);
    const std::string outside = Snapshot(home, folder);
    const std::string atRoot = Snapshot("/q1.nfd");

    // Climatologies and their projections.
    ClimWorkingSet ws;
    ws.startYear = ws.endYear = 2001;
    ws.startMonth = "June";
    ws.endMonth = "June";
    ws.endDay = 30;
    for (const char* key : {"../zzz", "/q1", "SIG - Odd"})
    {
        SCOPED_TRACE(key);
        ws.key = key;
        auto run = std::make_shared<CClimAnalysis>(&db);
        run->m_bReadFires = false;
        ASSERT_EQ(run->Run(projection::RunVariableIds(), ws), kClimDone);
        for (const char* station : {"../zzz", "/q1"})
            if (std::string(key).find(station) != std::string::npos ||
                std::string(key) == "SIG - Odd")
            {
                EXPECT_EQ(run->StateFileOf(station).parent_path(), folder);
                Vornex state;
                EXPECT_EQ(state.LoadState(run->StateFileOf(station).string()), Vornex::kOk);
            }
        projection::CProjection projected(run);
        using namespace projection;
        InputDay day;
        day.date = COleDateTime(2001, 7, 1, 0, 0, 0);
        for (auto [column, value] : {std::pair{kInTemp, 85.0}, {kInMaxTemp, 90.0},
                                     {kInMinTemp, 55.0}, {kInRH, 40.0}, {kInMaxRH, 80.0},
                                     {kInMinRH, 20.0}, {kInWind, 10.0}, {kInPcpAmt, 0.0},
                                     {kInPcpDur, 0.0}, {kInSOW, 0.0}, {kInHerb, 0.0},
                                     {kInWoody, 0.0}, {kInSeason, 3.0}})
            day.Set(column, value);
        const CalculateResult result = projected.Calculate({day});
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_GT(projected.DeleteStateFiles(), 0);
    }

    // An hourly listing of each station.
    for (const char* station : {"../zzz", "/q1"})
    {
        hourly::HourlyListingRequest request;
        request.workingSet = ws;
        request.workingSet.key = station;
        request.ids = {0, 4, 12};
        request.folder = folder;
        request.openWindow = false;
        Vornex library;
        hourly::HourlyListingOutcome outcome;
        EXPECT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome),
                  hourly::kListingDone);
        EXPECT_EQ(outcome.file.parent_path(), folder);
    }

    // A batch of a saved climatology run of "../zzz" with the energy release component.
    db.ExecuteSQL("DELETE FROM [cvrOpts]");
    db.ExecuteSQL("INSERT INTO [cvrOpts] ([RunSaveOn],[DL_Export]) VALUES (1, 0)");
    CRunSave::s_nCurrentRunID = 0;
    const auto previousRunId =
        reports::SetCurrentRunIdSource([] { return CRunSave::s_nCurrentRunID; });
    reportfixture::AddOption(db, "Energy Release Component", "ERC", 13, 75, 90);
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = ([VarID] = 13)");
    UseKey("../zzz");
    db.ExecuteSQL("UPDATE [cvrDescription] SET [StartYear] = 2001, [EndYear] = 2001");
    {
        CCorvathSet workingSet(&db);
        workingSet.Open();
        CClimateSet options(&db);
        options.Open();
        ASSERT_EQ(climopts::RunFromOptions(db, options, workingSet, {},
                                           [&](const std::string& d)
                                           { RecordClimatologyRun(d, &workingSet); }),
                  kClimDone);
        options.Close();
        workingSet.Close();
    }
    savedruns::SetAllRunsIncluded(db, true);
    std::string error;
    ASSERT_EQ(savedruns::CreateBatch(db, "Odd ids", "2024/07/15-14:05:09", &error), 1) << error;
    QuietProgress progress;
    const batch::BatchSummary summary =
        batch::RunBatch(db, 1, batch::BatchMode::Files, folder / "out",
                        [&](batch::CBatchJob& job)
                        {
                            std::thread worker([&] { job.RunAll(progress); });
                            worker.join();
                        });
    EXPECT_TRUE(summary.problems.empty()) << summary.problems.front();
    EXPECT_GT(summary.outputs, 0);
    reports::SetCurrentRunIdSource(previousRunId);

    // Before the program's exit (the batch run's state file is still there) and after it.
    EXPECT_EQ(Snapshot(home, folder), outside);
    EXPECT_EQ(Snapshot("/q1.nfd"), atRoot);
    DeleteStateFilesWrittenByThisProgram();
    EXPECT_EQ(Snapshot(home, folder), outside);
    EXPECT_EQ(Snapshot("/q1.nfd"), atRoot);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".nfd") << entry.path();
}
