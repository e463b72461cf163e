// A copy of the template database per test, headless services with a fixed clock, and helpers to
// write import files and read rows back as text.
#pragma once

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "db/Database.h"
#include "platform/Headless.h"

namespace exchange_test
{

inline std::filesystem::path NewFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("corvath_exchange_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A fresh copy of the template database.
inline std::unique_ptr<CDatabase> NewDatabase(const std::filesystem::path& folder,
                                              const std::string& name = "Test.cvr")
{
    const auto file = folder / name;
    std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file,
                               std::filesystem::copy_options::overwrite_existing);
    auto db = std::make_unique<CDatabase>();
    db->Open(file);
    return db;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
}

inline std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bad files every reader is tried with: a file of UTF-16 text (little-endian, with its
// byte-order mark) and 2 KB of binary bytes.
inline std::string Utf16(const std::string& text)
{
    std::string out = "\xFF\xFE";
    for (char c : text)
    {
        out += c;
        out += '\0';
    }
    return out;
}

inline std::string Binary()
{
    std::string out;
    for (int i = 0; i < 2048; ++i)
        out += static_cast<char>((i * 37 + 11) % 256);
    return out;
}

// The text with every line end (LF) turned into a carriage return alone.
inline std::string CrOnly(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = '\r';
    return text;
}

// The rows of a query, each column as text ("-" for null), columns joined by "|", rows by "\n".
inline std::string Rows(CDatabase& db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return "prepare failed: " + std::string(sqlite3_errmsg(db.Handle()));
    std::string out;
    while (sqlite3_step(st) == SQLITE_ROW)
    {
        if (!out.empty())
            out += "\n";
        for (int i = 0; i < sqlite3_column_count(st); ++i)
        {
            if (i)
                out += "|";
            const unsigned char* t = sqlite3_column_text(st, i);
            out += t ? reinterpret_cast<const char*>(t) : "-";
        }
    }
    sqlite3_finalize(st);
    return out;
}

// Local time of a calendar date (noon).
inline std::time_t LocalNoon(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Each test on its own folder and copy of the template database, with headless services whose
// clock reads noon of 1 January 2024.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = NewFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        db = NewDatabase(folder);
        headless.services.SetNow(LocalNoon(2024, 1, 1));
    }
    void TearDown() override
    {
        db.reset();
        std::filesystem::remove_all(folder);
    }

    // The largest unit id the database holds (the template's NASF counties lie high) and the id
    // the next unit a reader adds gets.
    std::string LargestUnitId() { return Rows(*db, "SELECT MAX(UnitID) FROM FireUnits"); }
    std::string NextUnitId() { return std::to_string(std::stol(LargestUnitId()) + 1); }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    std::unique_ptr<CDatabase> db;
};

} // namespace exchange_test
