// The Access dialect of the program's statements, carried onto SQLite in this one place.
//
// - Bracketed names stay as they are (SQLite reads [name]).
// - Column types: YESNO, BIT, SHORT, LONG, INTEGER, BYTE, COUNTER, SINGLE, DOUBLE, NUMBER,
//   CURRENCY, DATETIME, TEXT(n), CHAR(n), VARCHAR(n), MEMO ... are mapped to declared types with
//   the right SQLite affinity; text columns get COLLATE NOCASE.
// - "ALTER TABLE t ADD c type NOT NULL" gets a default of the type's zero.
// - #date# literals become ISO text.
// - "SELECT TOP n ..." becomes "... LIMIT n"; "SELECT ... INTO t FROM ..." becomes
//   "CREATE TABLE t AS SELECT ...".
// - "ALTER TABLE t ALTER COLUMN c type" and "ALTER TABLE t DROP CONSTRAINT k" rebuild the table.
// - "DROP INDEX x ON t" drops the index x.
// - The Access functions the statements use (Year, Month, Day, Hour, Minute, Second, Weekday,
//   DateSerial, IIf, Nz, Val, Mid, Left$, Len, Trim, UCase, LCase, Int, Fix, CInt, CLng, CDbl,
//   CStr, Format ...) are registered on every connection; dates are read from ISO text.
#pragma once

#include <string>
#include <vector>

struct sqlite3;
class CDatabase;

namespace accesssql
{

// Registers the Access functions and the NOCASE-trimmed comparisons on a connection.
void RegisterFunctions(sqlite3* db);

// The SQLite statements that carry one Access statement (several for a table rebuild). The
// connection is read for the current shape of a table that must be rebuilt.
std::vector<std::string> Adapt(CDatabase& db, const std::string& sql);

// Adapts a statement that must stay one statement (a SELECT of a record set).
std::string AdaptQuery(const std::string& sql);

// The declared type that carries an Access column type ("TEXT(50)" -> "TEXT(50) COLLATE
// NOCASE", "MEMO" -> "LONGTEXT COLLATE NOCASE", "YESNO" -> "YESNO" ...).
std::string MapColumnType(const std::string& accessType);

// The statement of a record set: the SELECT that Open runs, the table that writes go to, and
// whether the first column is the row id (then lookupSql reads one row by "rowid = ?").
struct RecordsetQuery
{
    std::string sql;
    std::string table;
    bool hasRowId = false;
    std::string lookupSql;
};

// openSql: a table name or a full SELECT (Access dialect); columns: the bound select list
// ("[A], [B]"), empty for "*"; filter and sort as the record set holds them.
// wantRowId false: the set is read-only and needs no row id.
RecordsetQuery ComposeRecordsetQuery(const std::string& openSql, const std::string& columns,
                                     const std::string& filter, const std::string& sort,
                                     bool wantRowId = true);

// The ODBC description of a declared column type, as the Access driver reports it
// (SQL type code, type name, precision, length in bytes, scale, radix; -1 for none).
struct OdbcType
{
    int dataType;
    std::string typeName;
    long precision;
    long length;
    int scale;
    int radix;
};
OdbcType DescribeDeclaredType(const std::string& declared);

// Splits a script into statements at semicolons outside quotes and brackets.
std::vector<std::string> SplitStatements(const std::string& sql);

} // namespace accesssql
