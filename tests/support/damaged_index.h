// Damage of a database file, as a failing disk or a stray write leaves it. One index key changed:
// an entry of the index names another value than its row holds, so that a look-up through the
// index misses the row; the pages stay well formed and in order (the page check passes), and only
// the full check, which reads every index entry against its row, finds it. A page of a table
// overwritten: damage that rebuilding the indexes cannot repair.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport
{

// The pages of a table or index of the file (leaf pages only when `leaves`), and the page size.
inline std::vector<long> PagesOf(const std::filesystem::path& file, const std::string& name,
                                 long& pageSize, bool leaves = false)
{
    std::vector<long> pages;
    pageSize = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(db);
        return pages;
    }
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT pageno FROM dbstat WHERE name = ?1") +
                            (leaves ? " AND pagetype = 'leaf'" : "");
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            pages.push_back(sqlite3_column_int(st, 0));
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        pageSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return pages;
}

// Replaces the first occurrence of `key` (the bytes of the index entry's values, one after the
// other: "0454211985-06-20 13:00:00" for a station and a date) in the pages of `index` with
// `changed`, of the same length. False when the file, the index or the key is not found. The file
// must not be open.
inline bool DamageIndexKey(const std::filesystem::path& file, const std::string& index,
                           const std::string& key, const std::string& changed)
{
    if (key.size() != changed.size())
        return false;
    long pageSize = 0;
    const std::vector<long> pages = PagesOf(file, index, pageSize);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (long page : pages)
    {
        const std::size_t start = static_cast<std::size_t>(page - 1) * pageSize;
        if (start + pageSize > bytes.size())
            continue;
        const std::size_t at = bytes.substr(start, pageSize).find(key);
        if (at == std::string::npos)
            continue;
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(start + at));
        out.write(changed.data(), static_cast<std::streamsize>(changed.size()));
        return static_cast<bool>(out);
    }
    return false;
}

// Overwrites the cells of the first leaf page of a table (all but its 8-byte header) with a
// repeated byte: damage of the table itself, which rebuilding its indexes cannot repair. False
// when the file or the table is not found. The file must not be open.
inline bool DamageTablePage(const std::filesystem::path& file, const std::string& table)
{
    long pageSize = 0;
    const std::vector<long> pages = PagesOf(file, table, pageSize, true);
    if (pages.empty() || pageSize <= 8)
        return false;
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>((pages.front() - 1) * pageSize + 8));
    const std::string junk(static_cast<std::size_t>(pageSize - 8), '\x5A');
    out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    return static_cast<bool>(out);
}

} // namespace testsupport
