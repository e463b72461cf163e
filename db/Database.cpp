#include "db/Database.h"

#include "db/AccessSql.h"
#include "db/FileLocks.h"
#include "platform/FilesInUse.h"
#include "platform/PlainFile.h"

#include <sqlite3.h>

// ---- CDBException and quoting ----

CDBException::CDBException(const std::string& message, int retCode, const std::string& statement)
    : std::runtime_error(message), m_strError(message), m_strStateNativeOrigin(statement),
      m_nRetCode(retCode)
{
}

std::string SqlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text)
    {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

std::string SqlQuote(const std::string& text)
{
    return "'" + SqlEscape(text) + "'";
}

std::string SqlBracket(const std::string& name)
{
    std::string out = "[";
    for (char c : name)
    {
        // SQLite has no escape inside brackets; a closing bracket is refused rather than let it
        // end the name early.
        if (c == ']')
            throw CDBException("Invalid character ']' in the name \"" + name + "\"");
        out += c;
    }
    out += ']';
    return out;
}

// ---- CStatement ----

CStatement::~CStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

CStatement::CStatement(CStatement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

CStatement& CStatement::operator=(CStatement&& other) noexcept
{
    if (this != &other)
    {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

void CStatement::reset()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

void CStatement::Bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void CStatement::Bind(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
}

void CStatement::Bind(int index, const std::string& value)
{
    sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
}

void CStatement::BindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

bool CStatement::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const std::string sql = sqlite3_sql(m_stmt) ? sqlite3_sql(m_stmt) : "";
    std::string msg = sqlite3_errmsg(m_db);
    sqlite3_reset(m_stmt);
    throw CDBException(msg, rc, sql);
}

void CStatement::Reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

// ---- CDatabase ----

CDatabase::CDatabase() = default;

CDatabase::~CDatabase()
{
    Close();
}

bool CDatabase::Open(const std::filesystem::path& file, bool readOnly, bool mustExist,
                     bool keepJournal)
{
    Close();
    if ((readOnly || mustExist) && !std::filesystem::exists(file))
        throw CDBException("Could not find file '" + file.string() + "'.");
    // A database is a plain file: anything else (a named pipe, whose open would wait for its
    // other end; a device; a folder) is refused by what it is, before the engine opens it.
    if (mode_t mode = 0; platform::PlainFileStatus(file, &mode) == platform::kNotPlainFile)
        throw CDBException(platform::NotPlainFileText(file, mode, false));
    // The connection's locks must survive whatever else in the program opens and closes the file.
    InstallDescriptorLocks();
    // A file that must exist is never made, also when it goes between the look and the open.
    int flags = readOnly    ? SQLITE_OPEN_READONLY
                : mustExist ? SQLITE_OPEN_READWRITE
                            : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    flags |= SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.string().c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
    {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw CDBException("Could not open '" + file.string() + "': " + msg, rc);
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, 5000);
    m_db = db;
    m_path = file;
    platform::NoteOpenDatabase(this, file);
    try
    {
        // Reading the header tells a database from any other file.
        ExecuteDirect("SELECT count(*) FROM sqlite_master");
        if (!readOnly && !keepJournal)
            ExecuteDirect("PRAGMA journal_mode=WAL");
        ExecuteDirect("PRAGMA synchronous=NORMAL");
        ExecuteDirect("PRAGMA foreign_keys=OFF");
        accesssql::RegisterFunctions(m_db);
    }
    catch (const CDBException& e)
    {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_path.clear();
        platform::ForgetOpenDatabase(this);
        throw CDBException("Could not open '" + file.string() + "': " + e.m_strError, e.m_nRetCode);
    }
    return true;
}

bool CDatabase::EnableWriteAheadLog()
{
    if (!m_db)
        return false;
    try
    {
        CStatement st = Prepare("PRAGMA journal_mode=WAL");
        if (!st.Step())
            return false;
        const unsigned char* mode = sqlite3_column_text(st.get(), 0);
        return mode && std::string(reinterpret_cast<const char*>(mode)) == "wal";
    }
    catch (const CDBException&)
    {
        return false;
    }
}

bool CDatabase::OpenEx(const std::filesystem::path& file, unsigned long options)
{
    return Open(file, (options & openReadOnly) != 0, true);
}

void CDatabase::Close()
{
    if (!m_db)
        return;
    if (m_inTrans)
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTrans = false;
    }
    // Statements of record sets still open are finalised by their owners; close_v2 waits.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_tablesFoundSound.clear();
    platform::ForgetOpenDatabase(this);
}

std::string CDatabase::GetDatabaseName() const
{
    return m_path.stem().string();
}

std::string CDatabase::GetDatabasePathName() const
{
    std::filesystem::path p = m_path;
    p.replace_extension();
    return p.string();
}

void CDatabase::ThrowError(int rc, const std::string& statement) const
{
    std::string msg = m_db ? sqlite3_errmsg(m_db) : "The database is not open.";
    throw CDBException(msg, rc, statement);
}

CStatement CDatabase::Prepare(const std::string& sql)
{
    if (!m_db)
        throw CDBException("The database is not open.", SQLITE_MISUSE, sql);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
    {
        sqlite3_finalize(stmt);
        ThrowError(rc, sql);
    }
    return CStatement(m_db, stmt);
}

CStatement CDatabase::PrepareAccess(const std::string& sql)
{
    return Prepare(accesssql::AdaptQuery(sql));
}

void ExecuteWrite(CDatabase& db, sqlite3_stmt* stmt, const std::string& sqlForMessage,
                  std::int64_t* firstValue)
{
    sqlite3* h = db.Handle();
    // In autocommit mode a write is only committed once every pending read on the connection
    // has ended; an open record set positioned on a row keeps its read pending. An explicit
    // transaction around the write commits it at once.
    bool wrap = false;
    if (sqlite3_get_autocommit(h) && !sqlite3_stmt_readonly(stmt))
    {
        for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        {
            if (s != stmt && sqlite3_stmt_busy(s))
            {
                wrap = true;
                break;
            }
        }
    }
    if (wrap && sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        db.ThrowError(sqlite3_errcode(h), sqlForMessage);
    // A statement that only reads (a probe such as "SELECT * FROM t") runs to its first row.
    const bool readOnly = sqlite3_stmt_readonly(stmt) != 0;
    int rc;
    bool first = true;
    do
    {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && first && firstValue)
            *firstValue = sqlite3_column_int64(stmt, 0);
        first = false;
    } while (rc == SQLITE_ROW && !readOnly);
    if (rc == SQLITE_ROW)
        rc = SQLITE_DONE;
    if (rc != SQLITE_DONE)
    {
        std::string msg = sqlite3_errmsg(h);
        sqlite3_reset(stmt);
        if (wrap)
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw CDBException(msg, rc, sqlForMessage);
    }
    sqlite3_reset(stmt);
    if (wrap && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        std::string msg = sqlite3_errmsg(h);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw CDBException(msg, sqlite3_errcode(h), sqlForMessage);
    }
}

void CDatabase::ExecuteDirect(const std::string& sql)
{
    if (!m_db)
        throw CDBException("The database is not open.", SQLITE_MISUSE, sql);
    const char* tail = sql.c_str();
    const char* end = tail + sql.size();
    while (tail && tail < end)
    {
        sqlite3_stmt* stmt = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(m_db, tail, static_cast<int>(end - tail), &stmt, &next);
        if (rc != SQLITE_OK)
        {
            sqlite3_finalize(stmt);
            ThrowError(rc, sql);
        }
        if (stmt)
        {
            try
            {
                ExecuteWrite(*this, stmt, sql);
            }
            catch (...)
            {
                sqlite3_finalize(stmt);
                throw;
            }
            sqlite3_finalize(stmt);
        }
        tail = next;
    }
}

void CDatabase::ExecuteSQL(const std::string& sql)
{
    if (!m_db)
        throw CDBException("The database is not open.", SQLITE_MISUSE, sql);
    const std::vector<std::string> statements = accesssql::Adapt(*this, sql);
    if (statements.size() <= 1)
    {
        for (const std::string& s : statements)
            ExecuteDirect(s);
        return;
    }
    // A statement carried by several (a table rebuild) runs whole or not at all, also inside
    // a transaction of the caller.
    ExecuteDirect("SAVEPOINT corvath_adapt");
    try
    {
        for (const std::string& s : statements)
            ExecuteDirect(s);
    }
    catch (...)
    {
        sqlite3_exec(m_db, "ROLLBACK TO corvath_adapt", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE corvath_adapt", nullptr, nullptr, nullptr);
        throw;
    }
    ExecuteDirect("RELEASE corvath_adapt");
}

bool CDatabase::InTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool CDatabase::BeginTrans()
{
    if (!m_db || InTransaction())
        return false;
    ExecuteDirect("BEGIN");
    m_inTrans = true;
    return true;
}

bool CDatabase::CommitTrans()
{
    if (!m_db)
        return false;
    m_inTrans = false;
    if (!InTransaction())
        return false;
    int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
    {
        std::string msg = sqlite3_errmsg(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw CDBException(msg, rc, "COMMIT");
    }
    return true;
}

bool CDatabase::Rollback()
{
    if (!m_db)
        return false;
    m_inTrans = false;
    if (!InTransaction())
        return false;
    int rc = sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowError(rc, "ROLLBACK");
    return true;
}

bool CDatabase::QueryScalar(const std::string& sql, std::string& out)
{
    CStatement st = PrepareAccess(sql);
    if (!st.Step())
        return false;
    if (sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
        return false;
    const unsigned char* t = sqlite3_column_text(st.get(), 0);
    out.assign(reinterpret_cast<const char*>(t),
               static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
    return true;
}

int CDatabase::GetChanges() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

std::int64_t CDatabase::GetLastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

std::vector<std::string> CDatabase::GetTableNames()
{
    std::vector<std::string> names;
    CStatement st =
        Prepare("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                "ORDER BY name");
    while (st.Step())
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return names;
}

bool CDatabase::TableExists(const std::string& table)
{
    CStatement st =
        Prepare("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? "
                "COLLATE NOCASE");
    st.Bind(1, table);
    return st.Step();
}

CTransactionScope::~CTransactionScope()
{
    if (!m_own)
        return;
    try
    {
        m_db.Rollback();
    }
    catch (...)
    {
    }
}

void CTransactionScope::Commit()
{
    if (!m_own)
        return;
    m_db.CommitTrans();
    m_own = false;
}

void CTransactionScope::Rollback()
{
    if (!m_own)
        return;
    m_own = false;
    m_db.Rollback();
}
