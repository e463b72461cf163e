// A scratch user database for pocket-card tests: the schema, one working set (station 045421,
// 2000-2002, June 1-30, one-day periods), the station with fuel model B, a few climate options,
// and helpers that build a run of one variable without the daily pass.
#pragma once

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace card_test
{

class CardFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string One(const std::string& sql);
    long long Count(const std::string& table, const std::string& where = "1");
    void Exec(const std::string& sql) { db->ExecuteSQL(sql); }

    // A run of variable `id` over the working set's years whose period p of year y holds
    // value(p, y) (no value when it returns a negative number below -1000).
    template <typename F> std::unique_ptr<CClimAnalysis> MakeRun(int id, F value)
    {
        auto run = std::make_unique<CClimAnalysis>(db.get());
        ClimWorkingSet w = ClimWorkingSet::FromRow(*ws);
        run->PrepareResults({id}, w);
        for (int p = 0; p < run->GetPeriodCount(); ++p)
            for (int y = w.startYear; y <= w.endYear; ++y)
            {
                const double v = value(p, y);
                if (v > -1000.0)
                    run->AddResultValue(id, p, y, v);
            }
        run->CloseResults();
        return run;
    }

    platform::ScopedHeadless headless;
    std::filesystem::path dir;
    std::unique_ptr<CDatabase> db;
    std::unique_ptr<CCorvathSet> ws;
};

} // namespace card_test
