// The few database calls that the schema code makes, in one place: run a statement, run a
// query with bound values and read its rows, read a table's column list, and group changes in a
// transaction. Everything goes through the connection class of the database layer; a database
// error arrives here as schema_sql::Error carrying the driver's message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "db/Database.h"

namespace schema_sql
{

// A database error with the driver's message.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// One column value: NULL, an integer, a real or a text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
using Row = std::vector<Value>;

inline bool IsNull(const Value& v)
{
    return std::holds_alternative<std::monostate>(v);
}
// The value as an integer (reals truncated, texts parsed, NULL as the fallback).
std::int64_t AsInt(const Value& v, std::int64_t fallback = 0);
double AsDouble(const Value& v, double fallback = 0.0);
std::string AsText(const Value& v);

// Runs one statement (no rows returned). The statement goes through the database layer, so the
// Access dialect of the table creators is understood. Throws Error.
void Execute(CDatabase& db, const std::string& sql);

// Runs one statement with values bound to its "?" parameters (plain SQLite syntax). Throws Error.
void ExecuteBound(CDatabase& db, const std::string& sql, const std::vector<Value>& params);

// Runs a query with values bound to its "?" parameters and returns every row. Throws Error.
std::vector<Row> Query(CDatabase& db, const std::string& sql,
                       const std::vector<Value>& params = {});

// The first column of the first row, or an empty optional. Throws Error.
std::optional<Value> QueryValue(CDatabase& db, const std::string& sql,
                                const std::vector<Value>& params = {});

// True when "SELECT * FROM " + table opens on the connection; any error counts as absent.
bool TableExists(CDatabase& db, const std::string& table);

// One column of a table as the database reports it.
struct Column
{
    std::string name;
    std::string type; // the declared type, upper case
    bool notNull = false;
};
// The columns of a table in table order (empty for a missing table). Throws Error.
std::vector<Column> Columns(CDatabase& db, const std::string& table);

// Opens a connection on a database file; creates the file when create is set. Throws Error.
std::unique_ptr<CDatabase> Open(const std::filesystem::path& path, bool create = false);
// Opens a database file for reading only (the master database, which may lie in a folder the
// user cannot write). Throws Error.
std::unique_ptr<CDatabase> OpenReadOnly(const std::filesystem::path& path);

// The connection's transaction scope (CTransactionScope) with the schema code's errors: begun at
// construction, rolled back at destruction unless Commit() was called. When the connection is
// already inside a transaction, the changes join it and Commit() and the destructor leave it to
// its owner. Throws Error.
class Transaction
{
public:
    explicit Transaction(CDatabase& db);
    ~Transaction();
    void Commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    std::unique_ptr<CTransactionScope> m_scope;
};

// Shows a database error's driver message in a warning box (the program's database-exception
// report).
void ReportError(const Error& error);

} // namespace schema_sql
