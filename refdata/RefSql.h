// Small helpers of the reference-data editors over prepared statements: every value that comes
// from the user reaches SQL as a bound parameter, and every change runs in one transaction
// (CTransactionScope of the database layer).
#pragma once

#include "db/Database.h"
#include "db/OleDateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace refdata
{

// Column readers of the current row of a statement.
std::string TextAt(const CStatement& s, int column);
bool IsNullAt(const CStatement& s, int column);
std::optional<long> LongAt(const CStatement& s, int column);
std::optional<double> DoubleAt(const CStatement& s, int column);
// A stored date (ISO text, or a number of days); empty for NULL or an unreadable value.
std::optional<COleDateTime> DateAt(const CStatement& s, int column);

// Binds a date as the ISO text the database stores, or NULL for an invalid date.
void BindDate(CStatement& s, int index, const COleDateTime& date);

// Runs a statement with one bound text and returns the changed row count.
int RunWithText(CDatabase& db, const std::string& sql, const std::string& value);
// The first column of the first row of a query with one bound text (0 when there is no row).
std::int64_t CountWithText(CDatabase& db, const std::string& sql, const std::string& value);

// Text without blanks at either end / at the right.
std::string Trim(const std::string& text);
std::string TrimRight(const std::string& text);

} // namespace refdata
