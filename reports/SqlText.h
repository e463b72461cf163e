// Small text helpers of the code that reads the criteria and variable tables.
#pragma once

#include <string>

struct sqlite3_stmt;

namespace reports
{

// The text of a column of the current row; empty for null.
std::string ColumnText(sqlite3_stmt* statement, int column);

// The text without its trailing blanks and tabs.
std::string TrimRight(const std::string& text);

} // namespace reports
