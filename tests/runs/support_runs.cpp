#include "support_runs.h"

#include "db/Schema.h"
#include "runs/RunSave.h"

#include <sqlite3.h>
#include <unistd.h>

namespace runs_test
{

namespace fs = std::filesystem;

void RunsFixture::SetUp()
{
    // 2026-03-01 12:00:00 UTC.
    headless.services.SetNow(1772366400);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / (std::string("corvath_runs_") + info->test_suite_name() +
                                       "_" + info->name() + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    db = std::make_unique<CDatabase>();
    db->Open(dir / "runs.cvr");
    ASSERT_TRUE(CreateAllTables(*db));

    SetRunSaving(true);
    CRunSave::s_nCurrentRunID = 0;
    CRunSave::SetDescriptionPrompt({});

    Exec("DELETE FROM [cvrDescription]");
    Exec("INSERT INTO [cvrDescription] ([Description],[SIG/Station],[StartYear],[EndYear],"
         "[StartMonth],[EndMonth],[StartDay],[EndDay],[PeriodLength],[Use78],[Use88],"
         "[UseCanadian]) VALUES ('Ridge fire season','SIG - O''Neil Ridge',1995,2020,'June',"
         "'September',1,30,'1 Day',0,1,0)");
    Exec("INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
         "[LonDegrees],[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[GreenJulian],"
         "[FreezeJulian],[StartGreenHerb],[StartKBDI],[Deciduous],[AvgPrecip],[Start1000],"
         "[FM1Eq10],[Aspect],[PsnOnSlope],[StnType],[Site],[State],[County],[ObsAgy],[ObsUnit],"
         "[QVRegion],[WRCC_ID],[UseStick]) VALUES ('452701','Saddle Mountain','G',1,46.68,"
         "-119.99,3200,2,3,0,#2004-04-15#,#2004-10-01#,5,100,1,14.75,25,0,'N','M',1,2,'WA',"
         "77,3,'SPD',4,'SADD',1)");
    Exec("INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
         "[LonDegrees],[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[StartKBDI],"
         "[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[State],"
         "[WRCC_ID],[UseStick]) VALUES ('452918','Wellpinit','H',0,47.88,-117.99,2550,3,1,1,"
         "5,0,17.5,18.4,1,'S','U','WA','WELL',0)");
    Exec("INSERT INTO [cvrSIGCatalog] ([SIG],[StationID],[NFDRSFMPriority],[WeightFactor]) "
         "VALUES ('O''Neil Ridge','452701',1,0.5)");
    Exec("INSERT INTO [cvrSIGCatalog] ([SIG],[StationID],[NFDRSFMPriority],[WeightFactor]) "
         "VALUES ('O''Neil Ridge','452918',2,0.5)");
    Exec("INSERT INTO [cvrSIGCatalog] ([SIG],[StationID],[NFDRSFMPriority],[WeightFactor]) "
         "VALUES ('Other','452918',1,1)");
    Exec("INSERT INTO [cvrFireAssociations] VALUES ('SIG - O''Neil Ridge',1,4,12,0)");
    Exec("INSERT INTO [cvrFireAssociations] VALUES ('452918',2,5,0,0)");
    Exec("INSERT INTO [cvrFireOptions] ([SIG/Station],[Lightning],[Human],[All],[Cumulative],"
         "[Probability],[Both],[LFAcres],[MFDFires],[VarID],[Conditional],[CauseFlag]) VALUES "
         "('SIG - O''Neil Ridge',1,0,1,0,1,0,100,3,12,1,1022)");
    Exec("DELETE FROM [cvrClimateOptions]");
    Exec("INSERT INTO [cvrClimateOptions] VALUES ('Energy Release Component','ERC',13,7.6,0,1,"
         "1,0,0,0,1,90,97,1)");
    Exec("INSERT INTO [cvrClimateOptions] VALUES ('Burning Index','BI',12,2.9,0,0,0,1,0,0,0,"
         "80,90,0)");
    Exec("INSERT INTO [cvrClimateOptions] VALUES ('Precipitation Amount','Precp',9,0.25,1,0,0,"
         "0,1,1,0,50,75,0)");
    Exec("DELETE FROM [cvrOverlays]");
    Exec("INSERT INTO [cvrOverlays] VALUES (0,2015,255,2,1)");
    Exec("INSERT INTO [cvrOverlays] VALUES (0,2018,65280,1,0)");

    ws = std::make_unique<CCorvathSet>(db.get());
    ws->Open();
    ASSERT_FALSE(ws->IsEOF());
}

void RunsFixture::TearDown()
{
    CRunSave::SetDescriptionPrompt({});
    CRunSave::s_nCurrentRunID = 0;
    if (ws && ws->IsOpen())
        ws->Close();
    ws.reset();
    db.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::vector<std::string> RunsFixture::Rows(const std::string& sql)
{
    std::vector<std::string> rows;
    CStatement st = db->PrepareAccess(sql);
    while (st.Step())
    {
        std::string row;
        const int n = sqlite3_column_count(st.get());
        for (int c = 0; c < n; ++c)
        {
            if (c)
                row += '|';
            const unsigned char* t = sqlite3_column_text(st.get(), c);
            row += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        rows.push_back(row);
    }
    return rows;
}

std::string RunsFixture::One(const std::string& sql)
{
    const std::vector<std::string> rows = Rows(sql);
    return rows.empty() ? "<none>" : rows.front();
}

long long RunsFixture::Count(const std::string& table, const std::string& where)
{
    return std::stoll(One("SELECT COUNT(*) FROM [" + table + "] WHERE " + where));
}

void RunsFixture::SetRunSaving(bool on)
{
    Exec(std::string("UPDATE [cvrOpts] SET [RunSaveOn] = ") + (on ? "1" : "0"));
}

} // namespace runs_test
