/*
 * Copies a SQLite column's text into a string of its own, so it outlives the next step, and strips
 * trailing blanks and tabs.
 */
#include "reports/SqlText.h"

#include <sqlite3.h>

namespace reports
{

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

} // namespace reports
