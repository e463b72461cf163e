// Column readers of a stepped SQLite statement, with null as nullopt, shared by the engine's
// passes.
#pragma once

#include "db/OleDateTime.h"

#include <sqlite3.h>

#include <optional>
#include <string>

namespace sqlcol
{
inline bool IsNull(sqlite3_stmt* s, int column)
{
    return sqlite3_column_type(s, column) == SQLITE_NULL;
}

inline std::optional<long> OptLong(sqlite3_stmt* s, int column)
{
    if (IsNull(s, column))
        return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(s, column));
}

inline std::optional<double> OptDouble(sqlite3_stmt* s, int column)
{
    if (IsNull(s, column))
        return std::nullopt;
    return sqlite3_column_double(s, column);
}

inline std::string Text(sqlite3_stmt* s, int column)
{
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// A stored date: ISO text, or a day count for values written as numbers.
inline std::optional<COleDateTime> DateOfValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v))
    {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return COleDateTime(sqlite3_value_double(v));
    default:
    {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const int length = sqlite3_value_bytes(v);
        COleDateTime date = COleDateTime::FromIsoText(text ? text : "", length);
        if (!date.IsValid())
            return std::nullopt;
        return date;
    }
    }
}

inline std::optional<COleDateTime> OptDate(sqlite3_stmt* s, int column)
{
    return DateOfValue(sqlite3_column_value(s, column));
}

// The first text of the year ("YYYY-01-01 00:00:00"), the lower bound of its dates.
std::string YearStartText(int year);
// A text above every stored date of the year and below those of the next: the start of the next
// year, and for 9999, the last year a date can hold, a text past its last second (the start of
// "year 10000" would sort below every other date).
std::string YearEndText(int year);
} // namespace sqlcol
