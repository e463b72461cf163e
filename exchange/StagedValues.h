// What the staging of imported rows shares between the weather and the fire imports: moving a
// typed value between a WxValue and a statement, column text, and the column and placeholder
// lists of the staging statements.
#pragma once

#include "exchange/WxRow.h"

#include <string>

class CStatement;
struct sqlite3_stmt;

namespace staged
{

// The text of a column; empty for null.
std::string ColumnText(sqlite3_stmt* st, int column);

// The value of a column with its storage class (null, integer, real, or text, the whole stored
// text).
void ReadValue(sqlite3_stmt* st, int column, WxValue& value);

// Binds the value to parameter `index` with its own kind (null binds null).
void BindValue(CStatement& st, int index, const WxValue& value);

// "?,?,...,?": n anonymous parameters.
std::string Placeholders(int n);

// ",[SOW],[Temp],...": the merged weather columns, each led by a comma.
std::string MergeColumnList();

// The stored text of a time in days ("YYYY-MM-DD HH:MM:SS").
std::string IsoOf(double days);

} // namespace staged
