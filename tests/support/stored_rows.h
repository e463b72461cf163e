// Every row a database file holds, read through a connection of its own, so that a test can show
// that an editor opened on stored data and closed (or committed) without a change left every
// stored row as it was, or that a refused value changed nothing.
//
//   const auto before = wxtest::StoredRows(file);
//   ... open the editor through its command, commit it unchanged, close it ...
//   EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
//
// Rows are compared as the text of all their columns (NULL written as "NULL", reals with 17
// significant digits, so 12.3 and 12.3000001907349 differ). A table the step may change by design
// (a saved run's record, say) is left out by naming it in `skip`.
#pragma once

#include "db/SchemaSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace wxtest
{

// Table name -> its rows in rowid order, each as "value|value|...".
using TableRows = std::map<std::string, std::vector<std::string>>;

inline TableRows StoredRows(const std::filesystem::path& file,
                            const std::set<std::string>& skip = {})
{
    // Straight through SQLite's own interface: window tests take a picture of the whole demo
    // database before and after each step, so that this runs thousands of times a suite.
    TableRows out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw schema_sql::Error("StoredRows: " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db, 5000); // a window's write in progress ends first
    auto rowsOf = [db](const std::string& sql, auto&& each)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw schema_sql::Error("StoredRows: " + sql + ": " + sqlite3_errmsg(db));
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            each(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw schema_sql::Error("StoredRows: " + sql + ": " + sqlite3_errmsg(db));
    };
    std::vector<std::string> tables;
    rowsOf("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
           "ORDER BY name",
           [&tables](sqlite3_stmt* stmt)
           { tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))); });
    try
    {
        for (const std::string& table : tables)
        {
            if (skip.count(table))
                continue;
            auto& rows = out[table];
            std::string line;
            rowsOf("SELECT * FROM [" + table + "] ORDER BY rowid",
                   [&rows, &line](sqlite3_stmt* stmt)
                   {
                       line.clear();
                       const int n = sqlite3_column_count(stmt);
                       for (int i = 0; i < n; ++i)
                       {
                           char number[40];
                           switch (sqlite3_column_type(stmt, i))
                           {
                           case SQLITE_NULL:
                               line += "NULL";
                               break;
                           case SQLITE_FLOAT:
                               std::snprintf(number, sizeof number, "%.17g",
                                             sqlite3_column_double(stmt, i));
                               line += number;
                               break;
                           case SQLITE_INTEGER:
                               std::snprintf(number, sizeof number, "%lld",
                                             static_cast<long long>(sqlite3_column_int64(stmt, i)));
                               line += number;
                               break;
                           default:
                               line.append(
                                   reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
                           }
                           line += '|';
                       }
                       rows.push_back(line);
                   });
        }
    }
    catch (...)
    {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return out;
}

// What changed between two pictures of a database, a line per table that changed with its first
// differing row before and after; "" when nothing did.
inline std::string RowChanges(const TableRows& before, const TableRows& after)
{
    std::string out;
    std::set<std::string> tables;
    for (const auto& [name, rows] : before)
        tables.insert(name);
    for (const auto& [name, rows] : after)
        tables.insert(name);
    static const std::vector<std::string> none;
    for (const auto& table : tables)
    {
        const auto b = before.find(table);
        const auto a = after.find(table);
        const auto& rb = b == before.end() ? none : b->second;
        const auto& ra = a == after.end() ? none : a->second;
        if (rb == ra)
            continue;
        out += table + ": " + std::to_string(rb.size()) + " rows before, " +
               std::to_string(ra.size()) + " after";
        const auto n = std::min(rb.size(), ra.size());
        for (std::size_t i = 0; i < n; ++i)
            if (rb[i] != ra[i])
            {
                out += "; row " + std::to_string(i + 1) + " was " + rb[i] + " now " + ra[i];
                break;
            }
        out += "\n";
    }
    return out;
}

} // namespace wxtest
