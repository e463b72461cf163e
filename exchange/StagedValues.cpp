/*
 * Moves typed values between SQLite result columns and WxValue and builds text pieces for staging
 * SQL, keeping no state between calls.
 */
#include "exchange/StagedValues.h"

#include "db/Database.h"
#include "db/OleDateTime.h"

#include <sqlite3.h>

namespace staged
{

std::string ColumnText(sqlite3_stmt* st, int column)
{
    const unsigned char* t = sqlite3_column_text(st, column);
    // Copying stops at the first zero byte, unlike in ReadValue, which takes the stored length.
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

void ReadValue(sqlite3_stmt* st, int column, WxValue& value)
{
    // The type is asked before any text is fetched, because a conversion by SQLite leaves it
    // undefined.
    switch (sqlite3_column_type(st, column))
    {
    case SQLITE_NULL:
        value.Clear();
        break;
    case SQLITE_INTEGER:
        value.SetInt(sqlite3_column_int64(st, column));
        break;
    case SQLITE_FLOAT:
        value.SetReal(sqlite3_column_double(st, column));
        break;
    // Blobs land here too and become Text.
    default:
    {
        const unsigned char* t = sqlite3_column_text(st, column);
        value.kind = WxValue::Text;
        // The byte count is taken after the text call, so it measures the UTF-8 form.
        value.s.assign(t ? reinterpret_cast<const char*>(t) : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
        break;
    }
    }
}

void BindValue(CStatement& st, int index, const WxValue& value)
{
    switch (value.kind)
    {
    case WxValue::Null:
        st.BindNull(index);
        break;
    case WxValue::Integer:
        st.Bind(index, value.i);
        break;
    case WxValue::Real:
        st.Bind(index, value.d);
        break;
    case WxValue::Text:
        st.Bind(index, value.s);
        break;
    }
}

std::string Placeholders(int n)
{
    std::string p;
    // n = 3 gives "?,?,?"; zero or less gives an empty string.
    for (int i = 0; i < n; ++i)
        p += i ? ",?" : "?";
    return p;
}

std::string MergeColumnList()
{
    std::string list;
    for (const char* name : kMergeColumnNames)
    {
        list += ",[";
        list += name;
        list += "]";
    }
    return list;
}

std::string IsoOf(double days)
{
    return COleDateTime(days).ToIsoText();
}

} // namespace staged
