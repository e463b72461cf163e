// The schema code's database calls, on the connection class of the database layer.
#include "db/SchemaSql.h"
#include "platform/FieldText.h"

#include "db/Database.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>

namespace schema_sql
{

namespace
{

void BindAll(CStatement& stmt, const std::vector<Value>& params)
{
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        const int index = static_cast<int>(i) + 1;
        const Value& v = params[i];
        if (std::holds_alternative<std::int64_t>(v))
            stmt.Bind(index, std::get<std::int64_t>(v));
        else if (std::holds_alternative<double>(v))
            stmt.Bind(index, std::get<double>(v));
        else if (std::holds_alternative<std::string>(v))
            stmt.Bind(index, std::get<std::string>(v));
        else
            stmt.BindNull(index);
    }
}

Value ColumnValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col))
    {
    case SQLITE_INTEGER:
        return Value{static_cast<std::int64_t>(sqlite3_column_int64(stmt, col))};
    case SQLITE_FLOAT:
        return Value{sqlite3_column_double(stmt, col)};
    case SQLITE_NULL:
        return Value{};
    default:
    {
        const unsigned char* text = sqlite3_column_text(stmt, col);
        const int bytes = sqlite3_column_bytes(stmt, col);
        return Value{
            std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))};
    }
    }
}

} // namespace

std::int64_t AsInt(const Value& v, std::int64_t fallback)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const auto* d = std::get_if<double>(&v))
        return static_cast<std::int64_t>(*d);
    if (const auto* s = std::get_if<std::string>(&v))
    {
        // All of the text, never the digits at its front.
        char* end = nullptr;
        const long long parsed = std::strtoll(s->c_str(), &end, 10);
        return end != s->c_str() && *end == '\0' ? parsed : fallback;
    }
    return fallback;
}

double AsDouble(const Value& v, double fallback)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* s = std::get_if<std::string>(&v))
    {
        return fieldtext::DecimalOr(*s, fallback, true);
    }
    return fallback;
}

std::string AsText(const Value& v)
{
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v))
        return std::to_string(*d);
    return std::string();
}

void Execute(CDatabase& db, const std::string& sql)
{
    try
    {
        db.ExecuteSQL(sql);
    }
    catch (const CDBException& e)
    {
        throw Error(e.m_strError);
    }
}

void ExecuteBound(CDatabase& db, const std::string& sql, const std::vector<Value>& params)
{
    try
    {
        CStatement stmt = db.Prepare(sql);
        BindAll(stmt, params);
        while (stmt.Step())
        {
        }
    }
    catch (const CDBException& e)
    {
        throw Error(e.m_strError);
    }
}

std::vector<Row> Query(CDatabase& db, const std::string& sql, const std::vector<Value>& params)
{
    try
    {
        CStatement stmt = db.Prepare(sql);
        BindAll(stmt, params);
        std::vector<Row> rows;
        while (stmt.Step())
        {
            const int n = sqlite3_column_count(stmt.get());
            Row row;
            row.reserve(static_cast<std::size_t>(n));
            for (int c = 0; c < n; ++c)
                row.push_back(ColumnValue(stmt.get(), c));
            rows.push_back(std::move(row));
        }
        return rows;
    }
    catch (const CDBException& e)
    {
        throw Error(e.m_strError);
    }
}

std::optional<Value> QueryValue(CDatabase& db, const std::string& sql,
                                const std::vector<Value>& params)
{
    std::vector<Row> rows = Query(db, sql, params);
    if (rows.empty() || rows.front().empty())
        return std::nullopt;
    return rows.front().front();
}

bool TableExists(CDatabase& db, const std::string& table)
{
    try
    {
        CStatement stmt = db.PrepareAccess("SELECT * FROM " + table);
        return static_cast<bool>(stmt);
    }
    catch (const CDBException&)
    {
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::vector<Column> Columns(CDatabase& db, const std::string& table)
{
    std::vector<Column> columns;
    for (const Row& row : Query(db, "PRAGMA table_info(" + SqlBracket(table) + ")"))
    {
        Column c;
        c.name = AsText(row[1]);
        c.type = AsText(row[2]);
        for (char& ch : c.type)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        c.notNull = AsInt(row[3]) != 0;
        columns.push_back(std::move(c));
    }
    return columns;
}

std::unique_ptr<CDatabase> Open(const std::filesystem::path& path, bool create)
{
    auto db = std::make_unique<CDatabase>();
    try
    {
        db->Open(path, false, !create);
    }
    catch (const CDBException& e)
    {
        throw Error(e.m_strError);
    }
    return db;
}

std::unique_ptr<CDatabase> OpenReadOnly(const std::filesystem::path& path)
{
    auto db = std::make_unique<CDatabase>();
    try
    {
        db->Open(path, true, true);
    }
    catch (const CDBException& e)
    {
        throw Error(e.m_strError);
    }
    return db;
}

Transaction::Transaction(CDatabase& db)
{
    try
    {
        m_scope = std::make_unique<CTransactionScope>(db);
    }
    catch (const CDBException& e)
    {
        throw Error(e.m_strError);
    }
}

Transaction::~Transaction() = default;

void Transaction::Commit()
{
    try
    {
        m_scope->Commit();
    }
    catch (const CDBException& e)
    {
        throw Error(e.m_strError);
    }
}

void ReportError(const Error& error)
{
    platform::Get().Message(error.what(), "Corvath", platform::Buttons::Ok,
                            platform::Icon::Warning);
}

} // namespace schema_sql
