// Record sets: a typed view of one table (or of a query), opened on a CDatabase.
//
// A record-set class derives from CRecordset, binds its members in DoFieldExchange with the
// RFX_* routines and names its table in GetDefaultSQL ("[Table]"):
//
//     class CWxStationSet : public CRecordset {
//     public:
//         explicit CWxStationSet(CDatabase* pDatabase) : CRecordset(pDatabase)
//         { m_nFields = 2; m_nDefaultType = dynaset; }
//         std::string m_StationID; long m_Elevation = 0;
//         std::string GetDefaultSQL() override { return "[WxStation]"; }
//         void DoFieldExchange(CFieldExchange* pFX) override {
//             pFX->SetFieldType(CFieldExchange::outputColumn);
//             RFX_Text(pFX, "[StationID]", m_StationID);
//             RFX_Long(pFX, "[Elevation]", m_Elevation);
//         }
//     };
//
// Behaviour (a dynaset):
// - Open runs "SELECT <bound columns> FROM <table> [WHERE (m_strFilter)] [ORDER BY m_strSort]",
//   or the caller's own SELECT with the filter and sort added. Columns of the result are bound
//   to the members by position ("SELECT * FROM ..." binds the table's columns in order).
// - Rows are read as the walk goes (nothing but each visited row's id is kept), so a set over
//   millions of rows stays small. Moving back re-reads a visited row by its id and shows its
//   current values.
// - Edit/Update writes only the columns whose member changed (or whose null status was set);
//   AddNew/Update writes only the columns assigned after AddNew, every other column of the new
//   row is left NULL (or the table's default). After AddNew/Update the row that was current
//   before AddNew is current again (at the ends of the set the members keep the values just
//   written). Added rows are visited at the end of the set once it is walked again from its
//   start (MoveFirst, MoveLast, SetAbsolutePosition) or requeried.
// - Rows edited or added through the set while walking it are not visited a second time, so
//   editing the sort key during a walk is safe. A deleted row is skipped by later moves.
// - Text filters must quote values with SqlQuote/SqlEscape (Database.h).
// - Failures throw CDBException with SQLite's message.
#pragma once

#include "db/Database.h"
#include "db/OleDateTime.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class CRecordset;

// The open type given to Open when the record set's own default is meant.
constexpr unsigned AFX_DB_USE_DEFAULT_TYPE = 0xFFFFFFFFu;

// ODBC column type codes used by the exchange routines and the column catalog.
constexpr int SQL_CHAR = 1;
constexpr int SQL_NUMERIC = 2;
constexpr int SQL_DECIMAL = 3;
constexpr int SQL_INTEGER = 4;
constexpr int SQL_SMALLINT = 5;
constexpr int SQL_FLOAT = 6;
constexpr int SQL_REAL = 7;
constexpr int SQL_DOUBLE = 8;
constexpr int SQL_DATETIME = 9;
constexpr int SQL_VARCHAR = 12;
constexpr int SQL_TYPE_DATE = 91;
constexpr int SQL_TYPE_TIME = 92;
constexpr int SQL_TYPE_TIMESTAMP = 93;
constexpr int SQL_LONGVARCHAR = -1;
constexpr int SQL_BINARY = -2;
constexpr int SQL_VARBINARY = -3;
constexpr int SQL_LONGVARBINARY = -4;
constexpr int SQL_BIGINT = -5;
constexpr int SQL_TINYINT = -6;
constexpr int SQL_BIT = -7;
constexpr int SQL_WCHAR = -8;
constexpr int SQL_WVARCHAR = -9;
constexpr int SQL_WLONGVARCHAR = -10;
constexpr int SQL_GUID = -11;

// The seven exchange kinds.
enum class FieldKind
{
    Text,
    Long,
    Bool,
    Byte,
    Single,
    Double,
    Date,
};

class CFieldExchange
{
public:
    enum FieldType
    {
        noFieldType = -1,
        outputColumn = 0,
        param = 1,
        inputParam = param,
        outputParam = 4,
        inoutParam = 2,
    };

    explicit CFieldExchange(CRecordset* prs) : m_prs(prs) {}

    void SetFieldType(unsigned nFieldType) { m_nFieldType = nFieldType; }
    unsigned GetFieldType() const { return m_nFieldType; }

    // Called by the RFX_* routines: records one bound column.
    void Bind(const char* name, FieldKind kind, void* value, int width, int maxLength);

    CRecordset* m_prs;
    unsigned m_nFieldType = outputColumn;
};

void RFX_Text(CFieldExchange* pFX, const char* szName, std::string& value, int nMaxLength = 255,
              int nColumnType = SQL_VARCHAR, short nScale = 0);
void RFX_Long(CFieldExchange* pFX, const char* szName, long& value);
void RFX_Long(CFieldExchange* pFX, const char* szName, int& value);
void RFX_Bool(CFieldExchange* pFX, const char* szName, bool& value);
void RFX_Bool(CFieldExchange* pFX, const char* szName, int& value);
void RFX_Byte(CFieldExchange* pFX, const char* szName, unsigned char& value);
void RFX_Single(CFieldExchange* pFX, const char* szName, float& value);
void RFX_Double(CFieldExchange* pFX, const char* szName, double& value);
void RFX_Date(CFieldExchange* pFX, const char* szName, COleDateTime& value);

// Member values that AddNew puts into the fields; a field still holding its value at Update is
// not written. (A bool member cannot hold a third value: bool fields are always written.)
constexpr long AFX_RFX_LONG_PSEUDO_NULL = 0x7EE4;
constexpr int AFX_RFX_INT_PSEUDO_NULL = 0x7EE4;
constexpr unsigned char AFX_RFX_BYTE_PSEUDO_NULL = 255;
constexpr int AFX_RFX_BOOL_PSEUDO_NULL = 2;
constexpr float AFX_RFX_SINGLE_PSEUDO_NULL = -9.123e19f;
constexpr double AFX_RFX_DOUBLE_PSEUDO_NULL = -9.123e19;

class CRecordset
{
public:
    enum OpenType
    {
        dynaset = 0,
        snapshot = 1,
        dynamic = 2,
        forwardOnly = 3,
    };

    enum OpenOptions
    {
        none = 0x0,
        readOnly = 0x0004,
        appendOnly = 0x0008,
        skipDeletedRecords = 0x0010,
        noDirtyFieldCheck = 0x0020,
        useBookmarks = 0x0100,
        executeDirect = 0x2000,
    };

    enum EditMode
    {
        noMode = 0,
        edit = 1,
        addnew = 2,
    };

    explicit CRecordset(CDatabase* pDatabase = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // The statement may be empty (the default SQL), a table name ("[Fire]", "cvrTempFire") or
    // a full SELECT. Throws CDBException; returns true.
    virtual bool Open(unsigned nOpenType = AFX_DB_USE_DEFAULT_TYPE,
                      const std::string& lpszSQL = std::string(), unsigned long dwOptions = none);
    virtual void Close();
    bool IsOpen() const { return m_bOpen; }

    virtual std::string GetDefaultConnect() { return std::string(); }
    virtual std::string GetDefaultSQL() { return std::string(); }
    virtual void DoFieldExchange(CFieldExchange* pFX);

    // Runs the statement again with the current filter and sort; positions on the first row.
    virtual bool Requery();

    bool IsEOF() const { return m_bEOF; }
    bool IsBOF() const { return m_bBOF; }
    bool IsDeleted() const { return m_bDeleted; }

    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    // A relative move of n rows (0 re-reads the current row).
    void Move(long nRows);
    // 1-based position among the rows; beyond the end leaves the set at EOF.
    void SetAbsolutePosition(long nRows);
    // The rows visited so far (the whole count once the set has been walked to its end).
    long GetRecordCount() const;

    bool CanUpdate() const;
    bool CanAppend() const { return CanUpdate(); }
    bool CanScroll() const { return true; }
    bool CanTransact() const { return true; }
    bool CanRestart() const { return true; }

    virtual void AddNew();
    virtual void Edit();
    // Writes the row begun by AddNew or Edit; false when nothing was changed. Throws on failure.
    virtual bool Update();
    // Abandons AddNew or Edit and puts back the current row's values.
    virtual void CancelUpdate();
    // Deletes the current row; move away from it afterwards.
    void Delete();
    int GetEditMode() const { return m_nEditMode; }

    // Null status by member address; nullptr means every field.
    bool IsFieldNull(const void* pv) const;
    void SetFieldNull(void* pv, bool bNull = true);
    bool IsFieldNullable(const void*) const { return true; }
    bool IsFieldDirty(const void* pv) const;
    void SetFieldDirty(void* pv, bool bDirty = true);

    // The statement last run, and the table that writes go to.
    const std::string& GetSQL() const { return m_strSQL; }
    const std::string& GetTableName() const { return m_strTableName; }
    // Columns of the result (after Open).
    short GetODBCFieldCount() const;
    std::string GetColumnName(short index) const;
    // The id (SQLite rowid) of the current row; 0 when there is none.
    std::int64_t GetCurrentRowId() const { return m_currentRowId; }

    std::string m_strFilter;
    std::string m_strSort;
    unsigned m_nFields = 0;
    unsigned m_nParams = 0;
    unsigned m_nDefaultType = snapshot;
    CDatabase* m_pDatabase = nullptr;

    // One bound column.
    struct Field
    {
        std::string name; // as given, e.g. "[StationID]"
        FieldKind kind;
        void* value;
        int width; // 4 or 8 for Long/Bool (int or long / int or bool)
        int maxLength;
    };
    const std::vector<Field>& Fields() const { return m_fields; }

protected:
    friend class CFieldExchange;

    // Reads the current statement row into the members (columns from `first`).
    virtual void ReadRow(sqlite3_stmt* stmt, int first);
    // Collects the bound fields by running DoFieldExchange.
    virtual void BindFields();
    // Called once the statement is prepared (before the first row is read).
    virtual void OnStatementPrepared() {}
    // Called whenever the members' values or null status changed (a row read, AddNew,
    // CancelUpdate, the end of Update).
    virtual void AfterFieldsChanged() {}
    // The field null status (after a row is read).
    bool FieldIsNull(std::size_t i) const { return i < m_null.size() && m_null[i]; }
    // Builds the statement from the open SQL, filter and sort.
    void BuildSQL();
    void ExecuteStream();
    bool StepStream();
    bool FetchByRowId(std::int64_t rowid);
    void FetchPosition(long pos, bool forward);
    void ClearFields();
    void SetPseudoNull();

    struct Value
    {
        std::int64_t i = 0;
        double d = 0;
        std::string s;
        int status = 0;
    };
    void Snapshot(std::vector<Value>& out) const;
    void Restore(const std::vector<Value>& in);
    bool Differs(std::size_t i, const Value& v) const;
    bool DiffersFromPseudoNull(std::size_t i) const;
    void BindValue(sqlite3_stmt* stmt, int index, std::size_t field) const;
    int FieldIndex(const void* pv) const;

    std::vector<Field> m_fields;
    // How ReadRow stores each field (its kind and member width), worked out once per binding.
    std::vector<unsigned char> m_readOps;
    void PrepareReadOps();
    std::vector<unsigned char> m_null;     // per field: current value is NULL
    std::vector<unsigned char> m_setNull;  // per field: SetFieldNull called in this edit
    std::vector<unsigned char> m_setDirty; // per field: SetFieldDirty / SetFieldNull(false)
    std::vector<Value> m_snapshot;         // values at AddNew/Edit
    std::vector<Value> m_savedRow;         // the current row kept over AddNew
    std::vector<unsigned char> m_savedNull;
    bool m_savedEOF = false, m_savedBOF = false;
    bool m_savedCurrent = false;

    std::string m_strOpenSQL; // what Open was given (or the default SQL)
    std::string m_strSQL;     // the statement run
    std::string m_strTableName;
    std::string m_strLookupSQL;
    bool m_bOpen = false;
    bool m_bEOF = true;
    bool m_bBOF = true;
    bool m_bDeleted = false;
    bool m_bReadOnly = false;
    bool m_bHasRowId = false;
    unsigned m_nOpenType = dynaset;
    unsigned long m_dwOptions = 0;
    int m_nEditMode = noMode;

    CStatement m_stream;
    CStatement m_lookup;
    bool m_streamDone = false;
    std::int64_t m_streamChanges = 0; // the connection's change count when the stream started
    bool m_peeked = false;            // the stream stands on a row not read yet
    std::int64_t m_peekChanges = 0;   // the connection's change count when it was stepped to
    int m_peekError = 0;              // a failure met when stepping ahead, raised at the next move
    std::string m_peekMessage;
    long m_streamCount = 0;                     // rows read from the stream
    std::vector<std::int64_t> m_history;        // row ids in walk order (with a row id)
    std::vector<std::int64_t> m_added;          // rows added through the set, visited at the end
    std::size_t m_addedVisible = 0;             // added rows that a walk reaches (those added
                                                // before the latest MoveFirst/MoveLast/...)
    std::unordered_set<std::int64_t> m_written; // rows written through the set in this walk
    std::unordered_set<std::int64_t> m_deleted;
    long m_pos = -1; // index of the current row
    std::int64_t m_currentRowId = 0;
    int m_columnOffset = 0; // 1 when the row id is the first column

    // Prepared writes, kept across rows.
    CStatement m_updateStmt;
    std::vector<unsigned char> m_updateMask;
    CStatement m_insertStmt;
    std::vector<unsigned char> m_insertMask;
    CStatement m_deleteStmt;
};
