// A fresh copy of the template database per test, in a folder of the test process's own, and
// small helpers that put rows into it with plain SQL.
#pragma once

#include "db/Database.h"
#include "db/WxSet.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace reffixture
{

// The process id in the path keeps test processes that run at the same time apart. Within one
// process the same name gives the same path, so a second call empties what the first one made.
inline std::filesystem::path FreshFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("corvath_" + name + "_" + std::to_string(::getpid()));
    // A killed run can leave a folder behind and its process id can come up again, so old content
    // goes first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// SetUp copies the template and opens the copy, the helpers all work through db, and TearDown
// closes it before the folder goes. A derived fixture that overrides SetUp has to call this one
// before it uses a helper.
class TemplateDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = FreshFolder(std::string("refdata_") + info->name());
        m_file = m_folder / "test.cvr";
        // Without an overwrite option copy_file throws when the target exists, so it relies on the
        // emptied folder.
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   m_file);
        db.Open(m_file);
        EnsureIndexes(db);
    }
    void TearDown() override
    {
        db.Close();
        std::error_code ec;
        // The error_code overload does not throw, so a folder that can't be removed does not fail
        // the test.
        std::filesystem::remove_all(m_folder, ec);
    }

    void Exec(const std::string& sql) { db.ExecuteDirect(sql); }

    // No row gives -1, which no COUNT(*) can return; a NULL value reads as 0.
    long Count(const std::string& sql)
    {
        CStatement s = db.Prepare(sql);
        return s.Step() ? static_cast<long>(sqlite3_column_int64(s.get(), 0)) : -1;
    }

    // Both a missing row and a NULL give "<null>", while a stored empty string comes back empty.
    std::string Text(const std::string& sql)
    {
        CStatement s = db.Prepare(sql);
        if (!s.Step() || sqlite3_column_type(s.get(), 0) == SQLITE_NULL)
            return "<null>";
        return reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    }

    void Station(const std::string& id, const std::string& name, int hour = 13)
    {
        CStatement s = db.Prepare("INSERT INTO WxStation (StationID, Name, RegSchedObs, UseStick) "
                                  "VALUES (?1, ?2, ?3, 1)");
        s.Bind(1, id);
        s.Bind(2, name);
        s.Bind(3, static_cast<std::int64_t>(hour));
        s.Step();
    }

    // One observation: type "O" or "R", the hour, the state of weather (-1: none), the mark.
    void Obs(const std::string& id, const std::string& date, const std::string& type, int hour,
             int sow, int dailyObs)
    {
        CStatement s = db.Prepare("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, SOW, "
                                  "DailyObs) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        s.Bind(1, id);
        s.Bind(2, date);
        s.Bind(3, type);
        s.Bind(4, static_cast<std::int64_t>(hour));
        // 0 is a real state of weather, so only negative values become NULL.
        if (sow >= 0)
            s.Bind(5, static_cast<std::int64_t>(sow));
        else
            s.BindNull(5);
        s.Bind(6, static_cast<std::int64_t>(dailyObs));
        s.Step();
    }

    CDatabase db;
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};

} // namespace reffixture
