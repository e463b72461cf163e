/*
 * Reads the columns of a statement's current row into C++ values through the SQLite interface, and
 * runs short statements with one bound text. The column readers need a Step that has returned a
 * row. Their columns count from 0, while bound parameters count from 1.
 */
#include "refdata/RefSql.h"

#include <sqlite3.h>

namespace refdata
{

// NULL and an empty text both give an empty string; IsNullAt tells them apart. The text ends at
// its first zero byte.
std::string TextAt(const CStatement& s, int column)
{
    const unsigned char* text = sqlite3_column_text(s.get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

bool IsNullAt(const CStatement& s, int column)
{
    return sqlite3_column_type(s.get(), column) == SQLITE_NULL;
}

std::optional<long> LongAt(const CStatement& s, int column)
{
    switch (sqlite3_column_type(s.get(), column))
    {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return static_cast<long>(sqlite3_column_int64(s.get(), column));
    // A real or a text is read as a double and cut toward zero: 12.7 gives 12, and a text that
    // does not start with a number gives 0.
    default:
        return static_cast<long>(sqlite3_column_double(s.get(), column));
    }
}

std::optional<double> DoubleAt(const CStatement& s, int column)
{
    if (IsNullAt(s, column))
        return std::nullopt;
    return sqlite3_column_double(s.get(), column);
}

std::optional<COleDateTime> DateAt(const CStatement& s, int column)
{
    switch (sqlite3_column_type(s.get(), column))
    {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // A stored number is taken as a count of days, with no ISO parsing.
        return COleDateTime(sqlite3_column_double(s.get(), column));
    default:
    {
        const COleDateTime date = COleDateTime::FromIsoText(TextAt(s, column));
        if (!date.IsValid())
            return std::nullopt;
        return date;
    }
    }
}

void BindDate(CStatement& s, int index, const COleDateTime& date)
{
    if (date.IsValid())
        s.Bind(index, date.ToIsoText());
    else
        s.BindNull(index);
}

int RunWithText(CDatabase& db, const std::string& sql, const std::string& value)
{
    CStatement s = db.Prepare(sql);
    s.Bind(1, value);
    s.Step();
    // Changes are counted per connection, so the number is read before another statement runs.
    return db.GetChanges();
}

std::int64_t CountWithText(CDatabase& db, const std::string& sql, const std::string& value)
{
    CStatement s = db.Prepare(sql);
    s.Bind(1, value);
    if (!s.Step())
        return 0;
    return sqlite3_column_int64(s.get(), 0);
}

std::string Trim(const std::string& text)
{
    // Only spaces are removed; tabs and line ends stay.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

} // namespace refdata
