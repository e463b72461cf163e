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

inline std::string StoredValueText(const schema_sql::Value& v)
{
    if (schema_sql::IsNull(v))
        return "NULL";
    if (const double* d = std::get_if<double>(&v))
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", *d);
        return text;
    }
    return schema_sql::AsText(v);
}

inline TableRows StoredRows(const std::filesystem::path& file,
                            const std::set<std::string>& skip = {})
{
    TableRows out;
    auto db = schema_sql::OpenReadOnly(file);
    for (const auto& t : schema_sql::Query(
             *db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                  "'sqlite_%' ORDER BY name"))
    {
        const std::string table = schema_sql::AsText(t[0]);
        if (skip.count(table))
            continue;
        auto& rows = out[table];
        for (const auto& row :
             schema_sql::Query(*db, "SELECT * FROM [" + table + "] ORDER BY rowid"))
        {
            std::string line;
            for (const auto& v : row)
                line += StoredValueText(v) + "|";
            rows.push_back(line);
        }
    }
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
