// A test on an open copy of the demo database, and reading what a database holds through its
// own connection.
#pragma once

#include "tests/support/demo_copy.h"

#include "db/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace wxtest
{

// A fixture whose `db` is open on a copy of the demo database in `folder` (see CopyDemoDatabase),
// closed and removed after the test. A fixture derived from it names its folder's prefix:
//   class DemoThings : public wxtest::DemoDatabaseTest
//   {
//   protected:
//       DemoThings() : DemoDatabaseTest("corvath_demo_things_") {}
//   };
class DemoDatabaseTest : public ::testing::Test
{
protected:
    explicit DemoDatabaseTest(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override
    {
        folder = CopyDemoDatabase(m_prefix);
        ASSERT_FALSE(folder.empty());
        db.Open(folder / "Demo.cvr");
    }
    void TearDown() override
    {
        db.Close();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    CDatabase db;

private:
    std::string m_prefix;
};

// The first column of the first row of `sql` as text; "NULL" when there is no row or it is NULL.
inline std::string Scalar(CDatabase& db, const std::string& sql)
{
    CStatement s = db.Prepare(sql);
    if (!s.Step() || sqlite3_column_type(s.get(), 0) == SQLITE_NULL)
        return "NULL";
    return reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
}

// SR_SOW and SR_WetFlag of every weather record, by row id ("-" for a NULL).
inline std::map<long long, std::string> StoredSow(CDatabase& db)
{
    std::map<long long, std::string> values;
    CStatement s = db.Prepare("SELECT rowid, IFNULL([SR_SOW],'-') || ',' || "
                              "IFNULL([SR_WetFlag],'-') FROM [WXObs]");
    while (s.Step())
        values[sqlite3_column_int64(s.get(), 0)] =
            reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
    return values;
}

} // namespace wxtest
