// One connection to a user database (an SQLite file), the database error, and the one quoting
// helper for text put into SQL.
//
// Statements given to ExecuteSQL and the statements that record sets build are written in the
// program's Access dialect (bracketed names, YESNO/MEMO/COUNTER types, #date# literals, TOP n,
// SELECT ... INTO, ALTER COLUMN); the connection adapts them in one place (AccessSql.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A failed database operation. m_strError holds the driver's message.
class CDBException : public std::runtime_error
{
public:
    explicit CDBException(const std::string& message, int retCode = 0,
                          const std::string& statement = std::string());

    const std::string& GetErrorMessage() const { return m_strError; }
    // Kept for callers written in the older style; the exception is a value, nothing to free.
    void Delete() {}

    std::string m_strError;
    std::string m_strStateNativeOrigin; // the statement that failed, when known
    int m_nRetCode = 0;
};

// Doubles every single quote (O'Hara -> O''Hara), for text placed between single quotes.
std::string SqlEscape(const std::string& text);
// The text between single quotes with its quotes doubled: O'Hara -> 'O''Hara'.
std::string SqlQuote(const std::string& text);
// A name in square brackets (a closing bracket in the name is doubled).
std::string SqlBracket(const std::string& name);

// A prepared statement owned by the caller; finalised on destruction.
class CStatement
{
public:
    CStatement() = default;
    CStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    ~CStatement();
    CStatement(CStatement&& other) noexcept;
    CStatement& operator=(CStatement&& other) noexcept;
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }
    void reset();

    // Binding (1-based index) and stepping; Step returns true while a row is available and
    // throws CDBException on failure.
    void Bind(int index, std::int64_t value);
    void Bind(int index, double value);
    void Bind(int index, const std::string& value);
    void BindNull(int index);
    bool Step();
    void Reset();

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class CDatabase
{
public:
    enum
    {
        openReadOnly = 0x0004,
        noOdbcDialog = 0x0008,
        openExclusive = 0x0001,
    };

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Opens (or creates, unless read-only or mustExist) the database file. Throws CDBException
    // when the file cannot be opened as a database. Returns true. A writable connection switches
    // the file to the write-ahead log unless keepJournal is set (the open of a user database
    // switches only once it has accepted the file, EnableWriteAheadLog).
    bool Open(const std::filesystem::path& file, bool readOnly = false, bool mustExist = false,
              bool keepJournal = false);
    // Switches the file to the write-ahead log; false when it stays in its own journal mode.
    bool EnableWriteAheadLog();
    // Same, with options openReadOnly.
    bool OpenEx(const std::filesystem::path& file, unsigned long options = 0);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // The file name without folder and extension ("Sample" for "/home/u/data/Sample.cvr"),
    // as the report headings print it.
    std::string GetDatabaseName() const;
    std::string GetDatabaseTitle() const { return GetDatabaseName(); }
    // The database name as the Access driver reported it: the file's full path without its
    // extension ("/home/u/data/Sample"); the upgrade backup and messages are built from it.
    std::string GetDatabasePathName() const;
    // The full path of the file.
    const std::filesystem::path& GetPath() const { return m_path; }
    std::string GetConnect() const { return m_path.string(); }

    // Runs one statement (or several separated by ';') in the Access dialect. Throws
    // CDBException with the driver's message.
    void ExecuteSQL(const std::string& sql);
    // Runs SQL as SQLite reads it (no adaptation).
    void ExecuteDirect(const std::string& sql);

    // Transactions. BeginTrans returns false when one is already open; CommitTrans and
    // Rollback throw on failure.
    bool CanTransact() const { return true; }
    bool BeginTrans();
    bool CommitTrans();
    bool Rollback();
    bool InTransaction() const;

    // A statement prepared from SQLite's own SQL (for code that binds parameters).
    CStatement Prepare(const std::string& sql);
    // A statement of the Access dialect adapted and prepared.
    CStatement PrepareAccess(const std::string& sql);

    // The first column of the first row of a query in the Access dialect; false when there is
    // no row or the value is NULL.
    bool QueryScalar(const std::string& sql, std::string& out);
    // Rows changed by the last statement, id of the last inserted row.
    int GetChanges() const;
    std::int64_t GetLastInsertRowId() const;

    sqlite3* Handle() const { return m_db; }

    // Throws CDBException with the connection's last message.
    [[noreturn]] void ThrowError(int rc, const std::string& statement = std::string()) const;

    // Names of the tables of the file (no SQLite internal tables).
    std::vector<std::string> GetTableNames();
    bool TableExists(const std::string& table);

    // The tables that the full damage check (db/DamageCheck.h) found sound on this connection,
    // in lower case ("*": the whole file); forgotten when the connection closes.
    std::set<std::string> m_tablesFoundSound;

protected:
    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    bool m_inTrans = false;
};

// A transaction of a piece of work: begun at construction when the connection is not already in
// one, rolled back at destruction (an error or any other exception on the way) unless Commit()
// was called. Inside a caller's transaction the changes join it and the caller commits or rolls
// back. Throws CDBException like the connection's own calls.
class CTransactionScope
{
public:
    explicit CTransactionScope(CDatabase& db) : m_db(db), m_own(db.BeginTrans()) {}
    ~CTransactionScope();
    void Commit();
    // Takes the changes back now (the destructor does it quietly); throws when that fails.
    void Rollback();
    CTransactionScope(const CTransactionScope&) = delete;
    CTransactionScope& operator=(const CTransactionScope&) = delete;

private:
    CDatabase& m_db;
    bool m_own;
};

// Runs one write statement so that it is committed at once even while read statements of open
// record sets are pending on the connection (internal to the layer).
// When firstValue is given, it receives the first column of the first row the statement
// returns (a RETURNING clause), and stays unchanged when there is none.
void ExecuteWrite(CDatabase& db, sqlite3_stmt* stmt, const std::string& sqlForMessage,
                  std::int64_t* firstValue = nullptr);
