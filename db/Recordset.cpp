#include "db/Recordset.h"

#include "db/AccessSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// ---- exchange ----

void CFieldExchange::Bind(const char* name, FieldKind kind, void* value, int width, int maxLength)
{
    if (m_nFieldType != outputColumn || !m_prs)
        return;
    m_prs->m_fields.push_back(CRecordset::Field{name ? name : "", kind, value, width, maxLength});
}

void RFX_Text(CFieldExchange* pFX, const char* szName, std::string& value, int nMaxLength, int,
              short)
{
    pFX->Bind(szName, FieldKind::Text, &value, 0, nMaxLength);
}

void RFX_Long(CFieldExchange* pFX, const char* szName, long& value)
{
    pFX->Bind(szName, FieldKind::Long, &value, sizeof(long), 0);
}

void RFX_Long(CFieldExchange* pFX, const char* szName, int& value)
{
    pFX->Bind(szName, FieldKind::Long, &value, sizeof(int), 0);
}

void RFX_Bool(CFieldExchange* pFX, const char* szName, bool& value)
{
    pFX->Bind(szName, FieldKind::Bool, &value, sizeof(bool), 0);
}

void RFX_Bool(CFieldExchange* pFX, const char* szName, int& value)
{
    pFX->Bind(szName, FieldKind::Bool, &value, sizeof(int), 0);
}

void RFX_Byte(CFieldExchange* pFX, const char* szName, unsigned char& value)
{
    pFX->Bind(szName, FieldKind::Byte, &value, 1, 0);
}

void RFX_Single(CFieldExchange* pFX, const char* szName, float& value)
{
    pFX->Bind(szName, FieldKind::Single, &value, 4, 0);
}

void RFX_Double(CFieldExchange* pFX, const char* szName, double& value)
{
    pFX->Bind(szName, FieldKind::Double, &value, 8, 0);
}

void RFX_Date(CFieldExchange* pFX, const char* szName, COleDateTime& value)
{
    pFX->Bind(szName, FieldKind::Date, &value, 0, 0);
}

// ---- record set ----

namespace
{

// A single-precision member is stored as the shortest decimal that reads back as the same single
// (0.05f as 0.05, not 0.0500000007): what was typed or read is what the column holds, as a reader
// that stores the double of the same decimal stores it, and a reader of the column as a double
// meets no residue of the single's binary form.
double StoredSingle(float value)
{
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text - 1, value);
    if (error != std::errc())
        return static_cast<double>(value);
    double stored = 0.0;
    if (std::from_chars(text, end, stored).ec != std::errc())
        return static_cast<double>(value);
    return stored;
}

inline std::string& TextOf(const CRecordset::Field& f)
{
    return *static_cast<std::string*>(f.value);
}

inline std::int64_t IntOf(const CRecordset::Field& f)
{
    switch (f.kind)
    {
    case FieldKind::Long:
        return f.width == sizeof(long) ? *static_cast<long*>(f.value) : *static_cast<int*>(f.value);
    case FieldKind::Bool:
        return f.width == sizeof(bool) ? (*static_cast<bool*>(f.value) ? 1 : 0)
                                       : *static_cast<int*>(f.value);
    case FieldKind::Byte:
        return *static_cast<unsigned char*>(f.value);
    default:
        return 0;
    }
}

inline void SetInt(const CRecordset::Field& f, std::int64_t v)
{
    switch (f.kind)
    {
    case FieldKind::Long:
        if (f.width == sizeof(long))
            *static_cast<long*>(f.value) = static_cast<long>(static_cast<std::int32_t>(v));
        else
            *static_cast<int*>(f.value) = static_cast<int>(v);
        break;
    case FieldKind::Bool:
        if (f.width == sizeof(bool))
            *static_cast<bool*>(f.value) = v != 0;
        else
            *static_cast<int*>(f.value) = v != 0 ? 1 : 0;
        break;
    case FieldKind::Byte:
        *static_cast<unsigned char*>(f.value) = static_cast<unsigned char>(v);
        break;
    default:
        break;
    }
}

std::string ColumnList(const std::vector<CRecordset::Field>& fields)
{
    std::string out;
    for (const auto& f : fields)
    {
        if (!out.empty())
            out += ", ";
        if (!f.name.empty() && (f.name[0] == '[' || f.name[0] == '"' || f.name[0] == '`'))
            out += f.name;
        else
            out += "[" + f.name + "]";
    }
    return out;
}

std::string BareName(const std::string& name)
{
    if (name.size() >= 2 && ((name.front() == '[' && name.back() == ']') ||
                             (name.front() == '"' && name.back() == '"') ||
                             (name.front() == '`' && name.back() == '`')))
        return name.substr(1, name.size() - 2);
    return name;
}

} // namespace

CRecordset::CRecordset(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CRecordset::~CRecordset()
{
    Close();
}

void CRecordset::DoFieldExchange(CFieldExchange*) {}

void CRecordset::BindFields()
{
    m_fields.clear();
    CFieldExchange fx(this);
    DoFieldExchange(&fx);
    m_null.assign(m_fields.size(), 0);
    m_setNull.assign(m_fields.size(), 0);
    m_setDirty.assign(m_fields.size(), 0);
    PrepareReadOps();
}

bool CRecordset::Open(unsigned nOpenType, const std::string& lpszSQL, unsigned long dwOptions)
{
    if (m_bOpen)
        Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        throw CDBException("The record set has no open database connection.");
    m_nOpenType = nOpenType == AFX_DB_USE_DEFAULT_TYPE ? m_nDefaultType : nOpenType;
    m_dwOptions = dwOptions;
    m_bReadOnly = (dwOptions & readOnly) != 0 || m_nOpenType == forwardOnly;
    m_strOpenSQL = lpszSQL.empty() ? GetDefaultSQL() : lpszSQL;
    BindFields();
    BuildSQL();
    ExecuteStream();
    OnStatementPrepared();
    m_bOpen = true;
    MoveNext();
    m_bBOF = m_bEOF;
    return true;
}

void CRecordset::BuildSQL()
{
    const bool wantRowId = !m_bReadOnly;
    const accesssql::RecordsetQuery q = accesssql::ComposeRecordsetQuery(
        m_strOpenSQL, ColumnList(m_fields), m_strFilter, m_strSort, wantRowId);
    m_strSQL = q.sql;
    m_strTableName = q.table;
    m_bHasRowId = q.hasRowId;
    m_strLookupSQL = q.lookupSql;
    m_columnOffset = m_bHasRowId ? 1 : 0;
}

void CRecordset::ExecuteStream()
{
    m_lookup.reset();
    m_stream = m_pDatabase->Prepare(m_strSQL);
    m_streamChanges = sqlite3_total_changes64(m_pDatabase->Handle());
    m_streamDone = false;
    m_peeked = false;
    m_peekError = 0;
    m_streamCount = 0;
    m_history.clear();
    m_added.clear();
    m_addedVisible = 0;
    m_written.clear();
    m_deleted.clear();
    m_pos = -1;
    m_currentRowId = 0;
    m_bEOF = false;
    m_bBOF = true;
    m_bDeleted = false;
    m_nEditMode = noMode;
}

void CRecordset::Close()
{
    m_stream.reset();
    m_lookup.reset();
    m_updateStmt.reset();
    m_insertStmt.reset();
    m_deleteStmt.reset();
    m_updateMask.clear();
    m_insertMask.clear();
    m_history.clear();
    m_history.shrink_to_fit();
    m_added.clear();
    m_written.clear();
    m_deleted.clear();
    m_bOpen = false;
    m_bEOF = m_bBOF = true;
    m_nEditMode = noMode;
    m_pos = -1;
    m_currentRowId = 0;
}

bool CRecordset::Requery()
{
    if (!m_bOpen)
        return Open(m_nOpenType, m_strOpenSQL, m_dwOptions);
    m_nEditMode = noMode;
    BuildSQL();
    ExecuteStream();
    OnStatementPrepared();
    MoveNext();
    m_bBOF = m_bEOF;
    return true;
}

namespace
{

// The store of one field, from its kind and the width of its member.
enum ReadOp : unsigned char
{
    ReadText,
    ReadLong,    // long member, values cut to 32 bits as the column type is
    ReadInt,     // int member
    ReadBool,    // bool member
    ReadBoolInt, // int member holding 0 or 1
    ReadByte,
    ReadSingle,
    ReadDouble,
    ReadDate,
};

ReadOp ReadOpOf(const CRecordset::Field& f)
{
    switch (f.kind)
    {
    case FieldKind::Text:
        return ReadText;
    case FieldKind::Long:
        return f.width == sizeof(long) ? ReadLong : ReadInt;
    case FieldKind::Bool:
        return f.width == sizeof(bool) ? ReadBool : ReadBoolInt;
    case FieldKind::Byte:
        return ReadByte;
    case FieldKind::Single:
        return ReadSingle;
    case FieldKind::Double:
        return ReadDouble;
    case FieldKind::Date:
        return ReadDate;
    }
    return ReadText;
}

// An integer field's value: a real (or text) column is truncated toward zero.
inline std::int64_t IntegerOf(sqlite3_value* v, int type)
{
    return type == SQLITE_INTEGER ? sqlite3_value_int64(v)
                                  : static_cast<std::int64_t>(sqlite3_value_double(v));
}

} // namespace

void CRecordset::PrepareReadOps()
{
    m_readOps.resize(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_readOps[i] = ReadOpOf(m_fields[i]);
}

// The hot path of every walk: one column fetch per bound field, the value stored straight into
// the member (text assigned in place, so a member keeps its buffer from row to row).
void CRecordset::ReadRow(sqlite3_stmt* stmt, int first)
{
    const std::size_t n = m_fields.size();
    if (m_readOps.size() != n || m_null.size() != n)
    {
        PrepareReadOps();
        m_null.resize(n, 0);
    }
    const int columns = sqlite3_data_count(stmt);
    const std::size_t available =
        columns > first ? std::min(n, static_cast<std::size_t>(columns - first)) : 0;
    const Field* fields = m_fields.data();
    const unsigned char* ops = m_readOps.data();
    unsigned char* nulls = m_null.data();
    for (std::size_t i = 0; i < available; ++i)
    {
        void* const member = fields[i].value;
        // One call for the column; the value is read through it while the row stands.
        sqlite3_value* v = sqlite3_column_value(stmt, first + static_cast<int>(i));
        const int type = sqlite3_value_type(v);
        const bool isNull = type == SQLITE_NULL;
        nulls[i] = isNull ? 1 : 0;
        switch (ops[i])
        {
        case ReadText:
        {
            std::string& text = *static_cast<std::string*>(member);
            if (isNull)
                text.clear();
            else
            {
                const unsigned char* t = sqlite3_value_text(v);
                text.assign(reinterpret_cast<const char*>(t),
                            static_cast<std::size_t>(sqlite3_value_bytes(v)));
            }
            break;
        }
        case ReadLong:
            *static_cast<long*>(member) =
                isNull ? 0L : static_cast<long>(static_cast<std::int32_t>(IntegerOf(v, type)));
            break;
        case ReadInt:
            *static_cast<int*>(member) = isNull ? 0 : static_cast<int>(IntegerOf(v, type));
            break;
        case ReadBool:
            *static_cast<bool*>(member) = !isNull && IntegerOf(v, type) != 0;
            break;
        case ReadBoolInt:
            *static_cast<int*>(member) = !isNull && IntegerOf(v, type) != 0 ? 1 : 0;
            break;
        case ReadByte:
            *static_cast<unsigned char*>(member) =
                isNull ? 0 : static_cast<unsigned char>(IntegerOf(v, type));
            break;
        case ReadSingle:
            *static_cast<float*>(member) =
                isNull ? 0.0f : static_cast<float>(sqlite3_value_double(v));
            break;
        case ReadDouble:
            *static_cast<double*>(member) = isNull ? 0.0 : sqlite3_value_double(v);
            break;
        case ReadDate:
        {
            COleDateTime& d = *static_cast<COleDateTime*>(member);
            if (isNull)
            {
                d.m_dt = 0.0;
                d.m_status = COleDateTime::null;
            }
            else if (type == SQLITE_TEXT)
            {
                const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const std::size_t len = static_cast<std::size_t>(sqlite3_value_bytes(v));
                d = COleDateTime::FromIsoText(t, len);
                if (!d.IsValid())
                    d.ParseDateTime(std::string(t, len)); // text in another form
            }
            else
            {
                d.m_dt = sqlite3_value_double(v);
                d.m_status = COleDateTime::valid;
            }
            break;
        }
        }
    }
    // Fields beyond the result's columns read as null.
    for (std::size_t i = available; i < n; ++i)
    {
        const Field& f = fields[i];
        nulls[i] = 1;
        switch (f.kind)
        {
        case FieldKind::Text:
            TextOf(f).clear();
            break;
        case FieldKind::Long:
        case FieldKind::Bool:
        case FieldKind::Byte:
            SetInt(f, 0);
            break;
        case FieldKind::Single:
            *static_cast<float*>(f.value) = 0.0f;
            break;
        case FieldKind::Double:
            *static_cast<double*>(f.value) = 0.0;
            break;
        case FieldKind::Date:
        {
            COleDateTime& d = *static_cast<COleDateTime*>(f.value);
            d.m_dt = 0.0;
            d.m_status = COleDateTime::null;
            break;
        }
        }
    }
}

// Reads the next row of the stream into the members. The stream is kept one row ahead: once a
// row is read, the next one is stepped to, so that a set standing on its last row holds no
// pending read (a pending read keeps the connection's WAL from being recycled). When the
// connection wrote rows since that step, the row is read again by its id.
bool CRecordset::StepStream()
{
    sqlite3_stmt* st = m_stream.get();
    sqlite3* h = m_pDatabase->Handle();
    for (;;)
    {
        if (m_streamDone)
            return false;
        // No write happens on the connection between here and the step ahead below.
        const std::int64_t changesNow = sqlite3_total_changes64(h);
        bool changed = false;
        if (m_peeked)
        {
            m_peeked = false;
            changed = changesNow != m_peekChanges;
        }
        else
        {
            if (m_peekError != 0)
            {
                const int rc = m_peekError;
                m_peekError = 0;
                m_streamDone = true;
                throw CDBException(m_peekMessage, rc, m_strSQL);
            }
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
            {
                m_streamDone = true;
                sqlite3_reset(st); // ends the read so that writes commit at once
                return false;
            }
            if (rc != SQLITE_ROW)
            {
                std::string msg = sqlite3_errmsg(h);
                sqlite3_reset(st);
                m_streamDone = true;
                throw CDBException(msg, rc, m_strSQL);
            }
        }
        // Once the connection has written rows since the statement started, a row of the
        // stream may be outdated or gone (a sorted result was gathered at the start): rows are
        // then read by their id.
        const bool rowsChanged = changesNow != m_streamChanges;
        if (changed && !m_bHasRowId)
        {
            // Read again from the start up to this row.
            sqlite3_reset(st);
            for (long k = 0; k <= m_streamCount; ++k)
            {
                const int rc = sqlite3_step(st);
                if (rc != SQLITE_ROW)
                {
                    sqlite3_reset(st);
                    m_streamDone = true;
                    if (rc == SQLITE_DONE)
                        return false;
                    m_pDatabase->ThrowError(rc, m_strSQL);
                }
            }
            changed = false;
        }
        if (m_bHasRowId)
        {
            const std::int64_t id = sqlite3_column_int64(st, 0);
            if (!m_written.empty() && m_written.count(id))
                continue; // written through this set during the walk: seen already
            if (changed || rowsChanged)
            {
                if (!FetchByRowId(id))
                    continue; // deleted meanwhile
            }
            else
            {
                ReadRow(st, m_columnOffset);
                AfterFieldsChanged();
            }
            m_history.push_back(id);
            m_currentRowId = id;
        }
        else
        {
            ReadRow(st, m_columnOffset);
            AfterFieldsChanged();
        }
        ++m_streamCount;
        // One row ahead.
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
        {
            m_peeked = true;
            m_peekChanges = changesNow;
        }
        else
        {
            if (rc != SQLITE_DONE)
            {
                m_peekError = rc;
                m_peekMessage = sqlite3_errmsg(h);
            }
            else
                m_streamDone = true;
            sqlite3_reset(st);
        }
        return true;
    }
}

bool CRecordset::FetchByRowId(std::int64_t rowid)
{
    if (m_deleted.count(rowid))
        return false;
    if (!m_lookup)
        m_lookup = m_pDatabase->Prepare(m_strLookupSQL);
    sqlite3_stmt* st = m_lookup.get();
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
    {
        ReadRow(st, 1);
        AfterFieldsChanged();
        m_currentRowId = rowid;
        sqlite3_reset(st);
        return true;
    }
    std::string msg = sqlite3_errmsg(m_pDatabase->Handle());
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throw CDBException(msg, rc, m_strLookupSQL);
    return false;
}

// Positions on row index pos (0-based in walk order), reading it. forward tells which way to
// look for the next existing row when that row was deleted.
void CRecordset::FetchPosition(long pos, bool forward)
{
    m_bDeleted = false;
    for (;;)
    {
        if (pos < 0)
        {
            m_pos = -1;
            m_bBOF = true;
            m_bEOF = m_streamDone && m_history.empty() && m_added.empty() && m_streamCount == 0;
            return;
        }
        const long known = m_bHasRowId ? static_cast<long>(m_history.size()) : m_streamCount;
        if (pos < known)
        {
            if (m_bHasRowId)
            {
                if (FetchByRowId(m_history[static_cast<std::size_t>(pos)]))
                {
                    m_pos = pos;
                    m_bEOF = m_bBOF = false;
                    return;
                }
                pos += forward ? 1 : -1;
                continue;
            }
            // No row id: read the statement again up to the row.
            m_stream.Reset();
            m_streamChanges = sqlite3_total_changes64(m_pDatabase->Handle());
            m_streamDone = false;
            m_peeked = false;
            m_peekError = 0;
            m_streamCount = 0;
            for (long k = 0; k <= pos; ++k)
            {
                if (!StepStream())
                {
                    m_pos = m_streamCount;
                    m_bEOF = true;
                    m_bBOF = m_streamCount == 0;
                    return;
                }
            }
            m_pos = pos;
            m_bEOF = m_bBOF = false;
            return;
        }
        if (!m_streamDone)
        {
            // The next row of the stream; it must be read in order.
            if (m_pos != known - 1 && known > 0 && m_bHasRowId)
            {
                // The current row was reached by id; the stream still stands after the last
                // row read, so stepping it goes on from there.
            }
            if (StepStream())
            {
                const long newPos =
                    (m_bHasRowId ? static_cast<long>(m_history.size()) : m_streamCount) - 1;
                if (newPos == pos)
                {
                    m_pos = pos;
                    m_bEOF = m_bBOF = false;
                    return;
                }
                continue; // further to go
            }
            continue; // stream ended: look in the added rows
        }
        const long addedIndex = pos - known;
        if (addedIndex < static_cast<long>(m_addedVisible))
        {
            if (FetchByRowId(m_added[static_cast<std::size_t>(addedIndex)]))
            {
                m_pos = pos;
                m_bEOF = m_bBOF = false;
                return;
            }
            pos += forward ? 1 : -1;
            continue;
        }
        // Beyond the last row.
        m_pos = known + static_cast<long>(m_addedVisible);
        m_bEOF = true;
        if (known + static_cast<long>(m_addedVisible) == 0)
            m_bBOF = true;
        m_currentRowId = 0;
        return;
    }
}

void CRecordset::MoveNext()
{
    if (!m_bOpen)
        throw CDBException("The record set is not open.");
    if (m_nEditMode != noMode)
        CancelUpdate();
    if (m_bEOF && m_pos >= 0)
        throw CDBException("Attempt to move past the end of the record set.");
    const long known = m_bHasRowId ? static_cast<long>(m_history.size()) : m_streamCount;
    // Fast path: the walk goes on from the last row read from the stream.
    if (!m_streamDone && m_pos == known - 1)
    {
        m_bDeleted = false;
        if (StepStream())
        {
            ++m_pos;
            m_bEOF = m_bBOF = false;
            return;
        }
    }
    FetchPosition(m_pos + 1, true);
}

void CRecordset::MovePrev()
{
    if (!m_bOpen)
        throw CDBException("The record set is not open.");
    if (m_nEditMode != noMode)
        CancelUpdate();
    if (m_bBOF)
        throw CDBException("Attempt to move before the start of the record set.");
    FetchPosition(m_pos - 1, false);
    if (m_pos < 0)
    {
        m_bBOF = true;
        m_bEOF = false;
        if (GetRecordCount() == 0)
            m_bEOF = true;
    }
}

void CRecordset::MoveFirst()
{
    if (!m_bOpen)
        throw CDBException("The record set is not open.");
    if (m_nEditMode != noMode)
        CancelUpdate();
    m_addedVisible = m_added.size();
    const long known = m_bHasRowId ? static_cast<long>(m_history.size()) : m_streamCount;
    if (known == 0 && m_added.empty())
    {
        if (m_streamDone)
        {
            // Nothing was there at the start: read the table again (rows may have come).
            if (!m_bHasRowId)
            {
                ExecuteStream();
                MoveNext();
                m_bBOF = m_bEOF;
                return;
            }
        }
        m_pos = -1;
        MoveNext();
        m_bBOF = m_bEOF;
        return;
    }
    FetchPosition(0, true);
    if (m_bEOF)
        m_bBOF = true;
}

void CRecordset::MoveLast()
{
    if (!m_bOpen)
        throw CDBException("The record set is not open.");
    if (m_nEditMode != noMode)
        CancelUpdate();
    // Read the rest of the stream, keeping the last row.
    if (!m_bHasRowId)
    {
        long last = m_streamCount - 1;
        while (!m_streamDone && StepStream())
            last = m_streamCount - 1;
        if (last < 0)
        {
            m_bEOF = m_bBOF = true;
            return;
        }
        FetchPosition(last, false);
        return;
    }
    while (!m_streamDone && StepStream())
    {
    }
    m_addedVisible = m_added.size();
    const long total = static_cast<long>(m_history.size() + m_added.size());
    if (total == 0)
    {
        m_bEOF = m_bBOF = true;
        m_pos = -1;
        return;
    }
    FetchPosition(total - 1, false);
    if (m_pos < 0)
        m_bEOF = m_bBOF = true;
}

void CRecordset::Move(long nRows)
{
    if (nRows == 0)
    {
        if (m_pos >= 0 && !m_bEOF)
            FetchPosition(m_pos, true);
        return;
    }
    if (nRows == 1)
    {
        MoveNext();
        return;
    }
    if (nRows == -1)
    {
        MovePrev();
        return;
    }
    if (m_nEditMode != noMode)
        CancelUpdate();
    long target = m_pos + nRows;
    if (target < 0)
    {
        FetchPosition(-1, false);
        m_bBOF = true;
        return;
    }
    FetchPosition(target, nRows > 0);
}

void CRecordset::SetAbsolutePosition(long nRows)
{
    if (nRows <= 0)
    {
        MoveFirst();
        return;
    }
    if (m_nEditMode != noMode)
        CancelUpdate();
    m_addedVisible = m_added.size();
    FetchPosition(nRows - 1, true);
}

long CRecordset::GetRecordCount() const
{
    const long known = m_bHasRowId ? static_cast<long>(m_history.size()) : m_streamCount;
    return known + static_cast<long>(m_addedVisible);
}

bool CRecordset::CanUpdate() const
{
    return m_bOpen && m_bHasRowId && !m_bReadOnly && !m_strTableName.empty();
}

short CRecordset::GetODBCFieldCount() const
{
    if (!m_stream)
        return 0;
    return static_cast<short>(sqlite3_column_count(m_stream.get()) - m_columnOffset);
}

std::string CRecordset::GetColumnName(short index) const
{
    if (!m_stream || index < 0 || index >= GetODBCFieldCount())
        return std::string();
    const char* n = sqlite3_column_name(m_stream.get(), index + m_columnOffset);
    return n ? n : "";
}

// ---- field state ----

int CRecordset::FieldIndex(const void* pv) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].value == pv)
            return static_cast<int>(i);
    return -1;
}

bool CRecordset::IsFieldNull(const void* pv) const
{
    if (pv == nullptr)
    {
        for (unsigned char n : m_null)
            if (!n)
                return false;
        return true;
    }
    const int i = FieldIndex(pv);
    if (i < 0)
        return false;
    if (m_fields[static_cast<std::size_t>(i)].kind == FieldKind::Date)
        return static_cast<const COleDateTime*>(pv)->GetStatus() == COleDateTime::null ||
               m_null[static_cast<std::size_t>(i)];
    return m_null[static_cast<std::size_t>(i)] != 0;
}

void CRecordset::SetFieldNull(void* pv, bool bNull)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
    {
        if (pv != nullptr && m_fields[i].value != pv)
            continue;
        m_null[i] = bNull ? 1 : 0;
        if (bNull)
        {
            m_setNull[i] = 1;
            m_setDirty[i] = 0;
            if (m_fields[i].kind == FieldKind::Date)
                static_cast<COleDateTime*>(m_fields[i].value)->SetStatus(COleDateTime::null);
        }
        else
        {
            m_setNull[i] = 0;
            m_setDirty[i] = 1;
            if (m_fields[i].kind == FieldKind::Date)
            {
                auto* d = static_cast<COleDateTime*>(m_fields[i].value);
                if (d->GetStatus() == COleDateTime::null)
                    d->SetStatus(COleDateTime::valid);
            }
        }
    }
}

bool CRecordset::IsFieldDirty(const void* pv) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
    {
        if (pv != nullptr && m_fields[i].value != pv)
            continue;
        if (m_nEditMode == noMode)
            continue;
        if (m_setNull[i] || m_setDirty[i] ||
            (m_nEditMode == addnew ? DiffersFromPseudoNull(i)
                                   : i < m_snapshot.size() && Differs(i, m_snapshot[i])))
            return true;
    }
    return false;
}

void CRecordset::SetFieldDirty(void* pv, bool bDirty)
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (pv == nullptr || m_fields[i].value == pv)
            m_setDirty[i] = bDirty ? 1 : 0;
}

void CRecordset::Snapshot(std::vector<Value>& out) const
{
    out.resize(m_fields.size());
    for (std::size_t i = 0; i < m_fields.size(); ++i)
    {
        const Field& f = m_fields[i];
        Value& v = out[i];
        switch (f.kind)
        {
        case FieldKind::Text:
            v.s = TextOf(f);
            break;
        case FieldKind::Long:
        case FieldKind::Bool:
        case FieldKind::Byte:
            v.i = IntOf(f);
            break;
        case FieldKind::Single:
            v.d = *static_cast<float*>(f.value);
            break;
        case FieldKind::Double:
            v.d = *static_cast<double*>(f.value);
            break;
        case FieldKind::Date:
        {
            const COleDateTime& d = *static_cast<COleDateTime*>(f.value);
            v.d = d.m_dt;
            v.status = d.m_status;
            break;
        }
        }
    }
}

void CRecordset::Restore(const std::vector<Value>& in)
{
    for (std::size_t i = 0; i < m_fields.size() && i < in.size(); ++i)
    {
        const Field& f = m_fields[i];
        const Value& v = in[i];
        switch (f.kind)
        {
        case FieldKind::Text:
            TextOf(f) = v.s;
            break;
        case FieldKind::Long:
        case FieldKind::Bool:
        case FieldKind::Byte:
            SetInt(f, v.i);
            break;
        case FieldKind::Single:
            *static_cast<float*>(f.value) = static_cast<float>(v.d);
            break;
        case FieldKind::Double:
            *static_cast<double*>(f.value) = v.d;
            break;
        case FieldKind::Date:
        {
            COleDateTime& d = *static_cast<COleDateTime*>(f.value);
            d.m_dt = v.d;
            d.m_status = static_cast<COleDateTime::DateTimeStatus>(v.status);
            break;
        }
        }
    }
}

bool CRecordset::DiffersFromPseudoNull(std::size_t i) const
{
    const Field& f = m_fields[i];
    switch (f.kind)
    {
    case FieldKind::Text:
        return !TextOf(f).empty();
    case FieldKind::Long:
        return IntOf(f) != AFX_RFX_LONG_PSEUDO_NULL;
    case FieldKind::Byte:
        return IntOf(f) != AFX_RFX_BYTE_PSEUDO_NULL;
    case FieldKind::Bool:
        return f.width == sizeof(bool) ? true : IntOf(f) != AFX_RFX_BOOL_PSEUDO_NULL;
    case FieldKind::Single:
    {
        const float now = *static_cast<float*>(f.value);
        const float was = AFX_RFX_SINGLE_PSEUDO_NULL;
        return std::memcmp(&now, &was, sizeof now) != 0;
    }
    case FieldKind::Double:
    {
        const double now = *static_cast<double*>(f.value);
        const double was = AFX_RFX_DOUBLE_PSEUDO_NULL;
        return std::memcmp(&now, &was, sizeof now) != 0;
    }
    case FieldKind::Date:
    {
        const COleDateTime& d = *static_cast<COleDateTime*>(f.value);
        return d.m_status != COleDateTime::null || d.m_dt != 0.0;
    }
    }
    return false;
}

bool CRecordset::Differs(std::size_t i, const Value& v) const
{
    const Field& f = m_fields[i];
    switch (f.kind)
    {
    case FieldKind::Text:
        return TextOf(f) != v.s;
    case FieldKind::Long:
    case FieldKind::Byte:
        return IntOf(f) != v.i;
    case FieldKind::Bool:
        // A bool member cannot keep the pseudo-null value: always written.
        return m_nEditMode == addnew && f.width == sizeof(bool) ? true : IntOf(f) != v.i;
    case FieldKind::Single:
    {
        const float now = *static_cast<float*>(f.value);
        const float was = static_cast<float>(v.d);
        return std::memcmp(&now, &was, sizeof now) != 0;
    }
    case FieldKind::Double:
    {
        const double now = *static_cast<double*>(f.value);
        return std::memcmp(&now, &v.d, sizeof now) != 0;
    }
    case FieldKind::Date:
    {
        const COleDateTime& d = *static_cast<COleDateTime*>(f.value);
        return d.m_status != v.status || std::memcmp(&d.m_dt, &v.d, sizeof v.d) != 0;
    }
    }
    return false;
}

void CRecordset::SetPseudoNull()
{
    for (std::size_t i = 0; i < m_fields.size(); ++i)
    {
        const Field& f = m_fields[i];
        switch (f.kind)
        {
        case FieldKind::Text:
            TextOf(f).clear();
            break;
        case FieldKind::Long:
            SetInt(f, AFX_RFX_LONG_PSEUDO_NULL);
            break;
        case FieldKind::Bool:
            if (f.width == sizeof(bool))
                *static_cast<bool*>(f.value) = false;
            else
                *static_cast<int*>(f.value) = AFX_RFX_BOOL_PSEUDO_NULL;
            break;
        case FieldKind::Byte:
            SetInt(f, AFX_RFX_BYTE_PSEUDO_NULL);
            break;
        case FieldKind::Single:
            *static_cast<float*>(f.value) = AFX_RFX_SINGLE_PSEUDO_NULL;
            break;
        case FieldKind::Double:
            *static_cast<double*>(f.value) = AFX_RFX_DOUBLE_PSEUDO_NULL;
            break;
        case FieldKind::Date:
        {
            COleDateTime& d = *static_cast<COleDateTime*>(f.value);
            d.m_dt = 0.0;
            d.m_status = COleDateTime::null;
            break;
        }
        }
        m_null[i] = 1;
    }
}

void CRecordset::ClearFields()
{
    std::fill(m_setNull.begin(), m_setNull.end(), 0);
    std::fill(m_setDirty.begin(), m_setDirty.end(), 0);
}

// ---- writes ----

void CRecordset::AddNew()
{
    if (!CanUpdate())
        throw CDBException("The record set is read-only.", 0, m_strSQL);
    if (m_nEditMode != noMode)
        CancelUpdate();
    // The current row is kept to be shown again after Update (there is none at the ends).
    m_savedCurrent = !m_bEOF && !m_bBOF;
    if (m_savedCurrent)
    {
        Snapshot(m_savedRow);
        m_savedNull = m_null;
    }
    m_savedEOF = m_bEOF;
    m_savedBOF = m_bBOF;
    m_nEditMode = addnew;
    SetPseudoNull();
    ClearFields();
    AfterFieldsChanged();
}

void CRecordset::Edit()
{
    if (!CanUpdate())
        throw CDBException("The record set is read-only.", 0, m_strSQL);
    if (m_bEOF || m_bBOF || m_pos < 0 || m_bDeleted)
        throw CDBException("No current record.", 0, m_strSQL);
    if (m_nEditMode != noMode)
        CancelUpdate();
    m_nEditMode = edit;
    ClearFields();
    Snapshot(m_snapshot);
    m_savedNull = m_null;
}

void CRecordset::CancelUpdate()
{
    if (m_nEditMode == addnew)
    {
        if (m_savedCurrent)
        {
            Restore(m_savedRow);
            m_null = m_savedNull;
        }
        m_bEOF = m_savedEOF;
        m_bBOF = m_savedBOF;
    }
    else if (m_nEditMode == edit)
    {
        Restore(m_snapshot);
        m_null = m_savedNull;
    }
    m_nEditMode = noMode;
    ClearFields();
    AfterFieldsChanged();
}

void CRecordset::BindValue(sqlite3_stmt* st, int index, std::size_t i) const
{
    const Field& f = m_fields[i];
    if (m_setNull[i])
    {
        sqlite3_bind_null(st, index);
        return;
    }
    switch (f.kind)
    {
    case FieldKind::Text:
    {
        const std::string& s = TextOf(f);
        sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        break;
    }
    case FieldKind::Long:
    case FieldKind::Byte:
        sqlite3_bind_int64(st, index, IntOf(f));
        break;
    case FieldKind::Bool:
        sqlite3_bind_int(st, index, IntOf(f) != 0 ? 1 : 0);
        break;
    case FieldKind::Single:
        sqlite3_bind_double(st, index, StoredSingle(*static_cast<float*>(f.value)));
        break;
    case FieldKind::Double:
        sqlite3_bind_double(st, index, *static_cast<double*>(f.value));
        break;
    case FieldKind::Date:
    {
        const COleDateTime& d = *static_cast<COleDateTime*>(f.value);
        if (d.GetStatus() != COleDateTime::valid)
            sqlite3_bind_null(st, index);
        else
        {
            const std::string iso = d.ToIsoText();
            if (iso.empty())
                sqlite3_bind_null(st, index);
            else
                sqlite3_bind_text(st, index, iso.data(), static_cast<int>(iso.size()),
                                  SQLITE_TRANSIENT);
        }
        break;
    }
    }
}

bool CRecordset::Update()
{
    if (m_nEditMode == noMode)
        throw CDBException("Update without AddNew or Edit.", 0, m_strSQL);
    const std::size_t n = m_fields.size();
    std::vector<unsigned char> mask(n, 0);
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        if (m_setNull[i] || m_setDirty[i] ||
            (m_nEditMode == addnew ? DiffersFromPseudoNull(i) : Differs(i, m_snapshot[i])))
        {
            mask[i] = 1;
            ++count;
        }
    }
    if (m_nEditMode == edit)
    {
        if (count == 0)
        {
            m_nEditMode = noMode;
            return false;
        }
        if (!m_updateStmt || mask != m_updateMask)
        {
            std::string sql = "UPDATE " + m_strTableName + " SET ";
            bool first = true;
            for (std::size_t i = 0; i < n; ++i)
            {
                if (!mask[i])
                    continue;
                if (!first)
                    sql += ", ";
                first = false;
                sql += "[" + BareName(m_fields[i].name) + "] = ?";
            }
            // The row id changes with a column that is the table's integer primary key.
            sql += " WHERE rowid = ? RETURNING rowid";
            m_updateStmt = m_pDatabase->Prepare(sql);
            m_updateMask = mask;
        }
        sqlite3_stmt* st = m_updateStmt.get();
        int index = 1;
        for (std::size_t i = 0; i < n; ++i)
            if (mask[i])
                BindValue(st, index++, i);
        sqlite3_bind_int64(st, index, m_currentRowId);
        std::int64_t newRowId = m_currentRowId;
        ExecuteWrite(*m_pDatabase, st, sqlite3_sql(st), &newRowId);
        sqlite3_clear_bindings(st);
        if (sqlite3_changes(m_pDatabase->Handle()) == 0)
        {
            CancelUpdate();
            throw CDBException("The record to update no longer exists.", 0, m_strSQL);
        }
        m_written.insert(m_currentRowId);
        if (newRowId != m_currentRowId)
        {
            m_written.insert(newRowId);
            if (m_pos >= 0 && static_cast<std::size_t>(m_pos) < m_history.size() &&
                m_history[static_cast<std::size_t>(m_pos)] == m_currentRowId)
                m_history[static_cast<std::size_t>(m_pos)] = newRowId;
            else
                for (std::int64_t& id : m_added)
                    if (id == m_currentRowId)
                        id = newRowId;
            m_currentRowId = newRowId;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            if (!mask[i])
                continue;
            bool isNull = m_setNull[i] != 0;
            if (m_fields[i].kind == FieldKind::Date &&
                static_cast<COleDateTime*>(m_fields[i].value)->GetStatus() != COleDateTime::valid)
                isNull = true;
            m_null[i] = isNull ? 1 : 0;
        }
        m_nEditMode = noMode;
        ClearFields();
        AfterFieldsChanged();
        return true;
    }

    // AddNew
    if (!m_insertStmt || mask != m_insertMask)
    {
        std::string sql = "INSERT INTO " + m_strTableName;
        if (count == 0)
            sql += " DEFAULT VALUES";
        else
        {
            std::string cols, vals;
            for (std::size_t i = 0; i < n; ++i)
            {
                if (!mask[i])
                    continue;
                if (!cols.empty())
                {
                    cols += ", ";
                    vals += ", ";
                }
                cols += "[" + BareName(m_fields[i].name) + "]";
                vals += "?";
            }
            sql += " (" + cols + ") VALUES (" + vals + ")";
        }
        m_insertStmt = m_pDatabase->Prepare(sql);
        m_insertMask = mask;
    }
    sqlite3_stmt* st = m_insertStmt.get();
    int index = 1;
    for (std::size_t i = 0; i < n; ++i)
        if (mask[i])
            BindValue(st, index++, i);
    ExecuteWrite(*m_pDatabase, st, sqlite3_sql(st));
    sqlite3_clear_bindings(st);
    const std::int64_t id = m_pDatabase->GetLastInsertRowId();
    m_written.insert(id);
    m_added.push_back(id);
    // The row that was current before AddNew is current again (at the ends of the set the
    // members keep the values just written).
    m_nEditMode = noMode;
    if (m_savedCurrent)
    {
        Restore(m_savedRow);
        m_null = m_savedNull;
    }
    else
        for (std::size_t i = 0; i < n; ++i)
            m_null[i] = mask[i] && !m_setNull[i] ? 0 : 1;
    m_bEOF = m_savedEOF;
    m_bBOF = m_savedBOF;
    ClearFields();
    AfterFieldsChanged();
    return true;
}

void CRecordset::Delete()
{
    if (!CanUpdate())
        throw CDBException("The record set is read-only.", 0, m_strSQL);
    if (m_bEOF || m_bBOF || m_pos < 0 || m_bDeleted)
        throw CDBException("No current record.", 0, m_strSQL);
    if (m_nEditMode != noMode)
        CancelUpdate();
    if (!m_deleteStmt)
        m_deleteStmt = m_pDatabase->Prepare("DELETE FROM " + m_strTableName + " WHERE rowid = ?");
    sqlite3_stmt* st = m_deleteStmt.get();
    sqlite3_bind_int64(st, 1, m_currentRowId);
    ExecuteWrite(*m_pDatabase, st, sqlite3_sql(st));
    if (sqlite3_changes(m_pDatabase->Handle()) == 0)
        throw CDBException("The record to delete no longer exists.", 0, m_strSQL);
    m_deleted.insert(m_currentRowId);
    m_written.insert(m_currentRowId);
    m_bDeleted = true;
}
