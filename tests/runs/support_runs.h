// A scratch user database with every table of the schema, run saving on, one working set, two
// stations, a SIG of both, fire associations and options, climatology options and overlays.
#pragma once

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace runs_test
{

class RunsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Values of a query, each row's columns joined by '|', rows in query order.
    std::vector<std::string> Rows(const std::string& sql);
    std::string One(const std::string& sql);
    long long Count(const std::string& table, const std::string& where = "1");
    void Exec(const std::string& sql) { db->ExecuteSQL(sql); }
    void SetRunSaving(bool on);

    platform::ScopedHeadless headless;
    std::filesystem::path dir;
    std::unique_ptr<CDatabase> db;
    std::unique_ptr<CCorvathSet> ws;
};

} // namespace runs_test
