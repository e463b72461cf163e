// A small weather database for the season-report tests: the full schema, two stations with a
// summer of observations in 2001..2003 (2004 in the working set has none), a SIG of both, the
// climate-options rows of the reported variables, a fixed clock and a recorded window opener.
#pragma once

#include "db/Database.h"
#include "db/Schema.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "platform/Headless.h"
#include "reports/SeasonReport.h"
#include "tests/engine/clim_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reportfixture
{

// 15 July 2024 14:05:09 UTC.
inline constexpr std::time_t kFixedNow = 1721052309;

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void AddOption(CDatabase& db, const char* name, const char* shortName, int varID, int cp1,
                      int cp2)
{
    CStatement s = db.Prepare(
        "INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],[BinSize],"
        "[OptionType],[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],[Period Maxs],"
        "[Data Count],[CriticalPercentile],[CriticalPercentile2],[Daily List]) "
        "VALUES (?1,?2,?3,1.0,0,0,0,0,0,0,0,?4,?5,0)");
    s.Bind(1, std::string(name));
    s.Bind(2, std::string(shortName));
    s.Bind(3, static_cast<std::int64_t>(varID));
    s.Bind(4, static_cast<std::int64_t>(cp1));
    s.Bind(5, static_cast<std::int64_t>(cp2));
    s.Step();
}

// Observations of one station: temperature, humidity and precipitation from a fixed pattern.
// In 2002 the first ten days of July are missing, so that year has too few days in that period
// for a precipitation total.
inline void AddSummer(CDatabase& db, const std::string& id, int offset)
{
    for (int year = 2001; year <= 2003; ++year)
        for (int month = 6; month <= 7; ++month)
        {
            const int days = month == 6 ? 30 : 31;
            for (int day = 1; day <= days; ++day)
            {
                if (year == 2002 && month == 7 && day <= 10)
                    continue;
                climfixture::Obs o;
                const int k = day * 7 + year * 3 + month * 11 + offset;
                o.temp = 58 + k % 31;
                o.rh = 12 + (k * 5) % 70;
                o.tmax = *o.temp + 9;
                o.tmin = *o.temp - 21;
                o.rhmax = std::min(100, *o.rh + 30);
                o.rhmin = std::max(1, *o.rh - 8);
                o.ws = 3 + k % 9;
                const int r = (day * 13 + year + offset) % 17;
                o.pptamt = r < 8 ? 0.0 : r == 8 ? 0.005 : r == 16 ? 4.25 : (r - 8) * 0.11;
                o.pptdur = *o.pptamt > 0.0 ? 2 : 0;
                climfixture::AddObs(db, id, year, month, day, o);
            }
        }
}

class ReportDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        headless.services.SetNow(kFixedNow);
        folder = std::filesystem::temp_directory_path() /
                 ("corvath_reports_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        db.Open(folder / "Golden.cvr");
        ASSERT_TRUE(CreateAllTables(db));
        // The live-fuel table gets its station key column from the upgrade of an opened
        // database, which this fixture does not run; the run then takes the live-fuel defaults.
        db.ExecuteSQL("DROP TABLE [cvrLFI]");
        climfixture::AddStation(db, "TEST01", "Golden Ridge", 'G', 44.5);
        climfixture::AddStation(db, "TEST02", "Low Meadow", 'C', 44.9);
        AddSummer(db, "TEST01", 0);
        AddSummer(db, "TEST02", 5);
        db.ExecuteSQL("INSERT INTO [cvrSIGS] ([SIG],[DESCRIPTION],[WEIGHTED]) "
                      "VALUES ('Golden','Two stations',1)");
        climfixture::AddMember(db, "Golden", "TEST01", 1.0);
        climfixture::AddMember(db, "Golden", "TEST02", 2.0);
        AddOption(db, "Temperature", "Temp", 1, 75, 90);
        AddOption(db, "Precipitation Amount", "Rain", 9, 75, 90);
        AddOption(db, "Vapor Pressure Deficit (Max)", "VPDM", 38, 80, 95);
        db.ExecuteSQL("DELETE FROM [cvrDescription]");
        db.ExecuteSQL("INSERT INTO [cvrDescription] ([Description],[SIG/Station],[StartYear],"
                      "[EndYear],[StartMonth],[EndMonth],[StartDay],[EndDay],[PeriodLength],"
                      "[Use78],[Use88],[UseCanadian]) VALUES ('Golden summer','TEST01',2001,"
                      "2004,'June','July',1,31,'15',0,0,0)");
        opened.clear();
        previousOpener = reports::SetReportWindowOpener(
            [this](const std::filesystem::path& file, const std::string& title)
            {
                opened.push_back({file.string(), title});
                return true;
            });
    }

    void TearDown() override
    {
        reports::SetReportWindowOpener(previousOpener);
        db.Close();
        std::filesystem::remove_all(folder);
    }

    // Sets the key of the working-set row and the report delimiter.
    void UseKey(const std::string& key)
    {
        CStatement s = db.Prepare("UPDATE [cvrDescription] SET [SIG/Station] = ?1");
        s.Bind(1, key);
        s.Step();
    }
    void UseDelimiter(long d)
    {
        db.ExecuteSQL("UPDATE [cvrReportOptions] SET [Delimiter] = " + std::to_string(d));
    }

    // Runs the ids on the working set and keeps the analysis, the set and the options row of
    // the first id.
    void RunIds(const std::vector<int>& ids)
    {
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        analysis = std::make_unique<CClimAnalysis>(&db);
        ASSERT_EQ(analysis->Run(ids, *workingSet), kClimDone)
            << (headless.services.Messages().empty() ? std::string()
                                                     : headless.services.Messages().back().text);
        options = std::make_unique<CClimateSet>(&db);
    }
    // Points the analysis at the options row of a VarID.
    void UseOptionRow(int varID)
    {
        options->m_strFilter = "[VarID] = " + std::to_string(varID);
        if (options->IsOpen())
            options->Requery();
        else
            options->Open();
        ASSERT_FALSE(options->IsEOF());
        analysis->m_pClimateSet = options.get();
    }

    // Compares a report with its golden file (CORVATH_UPDATE_GOLDEN=1 rewrites the file).
    void ExpectGolden(const std::string& path, const std::string& goldenName)
    {
        ASSERT_FALSE(path.empty());
        const std::string text = ReadAll(path);
        const std::filesystem::path golden =
            std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/reports/golden" / goldenName;
        if (const char* update = std::getenv("CORVATH_UPDATE_GOLDEN"); update && *update == '1')
        {
            std::ofstream(golden, std::ios::binary) << text;
            return;
        }
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        EXPECT_EQ(text, ReadAll(golden)) << "report " << path << " differs from " << golden;
    }

    struct Opened
    {
        std::string file, title;
    };

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    std::unique_ptr<CClimAnalysis> analysis;
    std::unique_ptr<CClimateSet> options;
    std::vector<Opened> opened;
    reports::ReportWindowOpener previousOpener;
};

} // namespace reportfixture
