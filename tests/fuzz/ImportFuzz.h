// What an import fuzz target needs around its reader: headless services with a fixed clock, a
// fresh copy of the template database for every input (restored in memory from one copy of the
// file, so an input costs no disk copy), the input written as a file, and a log to read back.
//
//     extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
//     {
//         static fuzz::ImportFixture fixture("nasf");
//         CDatabase& db = fixture.Fresh();
//         const auto file = fixture.Input(data, size, "in.csv");
//         std::FILE* log = fixture.OpenLog();
//         ReadTheFile(db, file, log);
//         const std::string text = fixture.CloseLog();
//         ... FuzzFail(...) when something stored or logged breaks the reader's promises ...
//         return 0;
//     }
#pragma once

#include "FuzzDriver.h"

#include "db/Database.h"
#include "platform/Headless.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fuzz
{

// The first line of an input when it begins "#!" (the targets of user-defined layouts read their
// layout from it), otherwise "".
inline std::string Directive(const std::uint8_t* data, std::size_t size)
{
    const std::string head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 256));
    if (head.rfind("#!", 0) != 0)
        return {};
    return head.substr(0, head.find('\n'));
}

// The number after "key" in a directive when it lies from 0 to high, otherwise fallback.
inline int DirectiveNumber(const std::string& directive, const char* key, int fallback, int high)
{
    const std::size_t at = directive.find(key);
    if (at == std::string::npos)
        return fallback;
    const long v = std::strtol(directive.c_str() + at + std::strlen(key), nullptr, 10);
    return v >= 0 && v <= high ? static_cast<int>(v) : fallback;
}

class ImportFixture
{
public:
    explicit ImportFixture(const std::string& name)
        : m_folder(std::filesystem::temp_directory_path() /
                   ("corvath_fuzz_" + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        const auto copy = m_folder / "template.cvr";
        std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr",
                                   copy);
        m_template.Open(copy, true, true, true);
        // Noon of 1 January 2024: dates after it are in the future.
        std::tm tm{};
        tm.tm_year = 124;
        tm.tm_mday = 1;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        m_headless.services.SetNow(std::mktime(&tm));
    }
    ~ImportFixture()
    {
        m_db.Close();
        m_template.Close();
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    ImportFixture(const ImportFixture&) = delete;
    ImportFixture& operator=(const ImportFixture&) = delete;

    // The template database as it was built, in memory.
    CDatabase& Fresh()
    {
        m_headless.services.ClearMessages();
        if (!m_db.IsOpen())
            m_db.Open(":memory:");
        sqlite3_backup* b = sqlite3_backup_init(m_db.Handle(), "main", m_template.Handle(), "main");
        if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE)
            FuzzFail(std::string("cannot restore the template: ") + sqlite3_errmsg(m_db.Handle()));
        sqlite3_backup_finish(b);
        return m_db;
    }

    // The input as a file of the given name in the fixture's folder.
    std::filesystem::path Input(const std::uint8_t* data, std::size_t size, const char* name)
    {
        const auto file = m_folder / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return file;
    }

    std::FILE* OpenLog()
    {
        m_log = std::fopen((m_folder / "log.txt").string().c_str(), "w");
        if (!m_log)
            FuzzFail("cannot create the log");
        return m_log;
    }
    // Closes the log and gives its text.
    std::string CloseLog()
    {
        std::fclose(m_log);
        m_log = nullptr;
        std::ifstream in(m_folder / "log.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    platform::HeadlessServices& Services() { return m_headless.services; }
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    platform::ScopedHeadless m_headless;
    CDatabase m_template;
    CDatabase m_db;
    std::FILE* m_log = nullptr;
};

} // namespace fuzz
