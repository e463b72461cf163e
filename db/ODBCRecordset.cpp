/*
 * Gives each column of a result, unknown until the query runs, its own typed value holder, and
 * keeps those holders in step with the base record set. Open asks for a rebuild; once the
 * statement is prepared, the field table is built from the declared column types and then bound,
 * so position i means the same column in m_pFields and in the base's m_fields. After a row is
 * loaded the base's null marks are copied into the fields, and Update copies the fields' marks
 * back before the base writes. Getters and setters convert by the stored kind, which a write does
 * not change.
 */
#include "db/ODBCRecordset.h"

#include "db/AccessSql.h"
#include "platform/FieldText.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// ---- CDBField ----

namespace
{

// Used with "%f", whose longest output for a double is about 317 characters (309 digits, sign,
// point, six decimals), so the buffer holds the whole number.
std::string Printf(const char* fmt, double v)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Drops the decimals toward zero and keeps the low 32 bits: 12.7 gives 12, -12.7 gives -12 and
// 4294967301.0 gives 5.
long TruncLong(double v)
{
    // NaN is the one value unequal to itself; converting it to an integer would be undefined, so
    // it counts as 0.
    if (!(v == v))
        return 0;
    return static_cast<long>(static_cast<std::int32_t>(static_cast<long long>(std::trunc(v))));
}

// A stored text read as a whole number: all of it a number (decimals dropped, as a stored
// double's are), else 0, never the digits at its front.
long StoredWhole(const std::string& text)
{
    long value = 0;
    return fieldtext::WholePart(text, value, true) == fieldtext::Read::Number ? value : 0;
}

// A count of seconds since 1970-01-01 00:00:00 UTC as local time.
COleDateTime FromSeconds(double seconds)
{
    const std::time_t t = static_cast<std::time_t>(std::trunc(seconds));
    std::tm tmv{};
    COleDateTime r;
    // Either step can fail, the conversion to local time or the date's own range check (years 100
    // to 9999, seconds up to 59); the caller then gets an invalid date with a zero day count.
    if (localtime_r(&t, &tmv) == nullptr ||
        r.SetDateTime(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min,
                      tmv.tm_sec) != 0)
    {
        r.m_dt = 0;
        r.SetStatus(COleDateTime::invalid);
    }
    return r;
}

COleDateTime Invalid()
{
    COleDateTime r;
    r.SetStatus(COleDateTime::invalid);
    return r;
}

// Looks at the first character alone and minds its case: "True" and "10" are true, "t", "yes" and
// an empty text are false.
bool TextIsTrue(const std::string& s)
{
    return !s.empty() && (s[0] == 'T' || s[0] == '1');
}

} // namespace

// Leaves m_bNull and the two names alone; BuildFieldTable sets those itself right after.
void CDBField::Clear()
{
    m_dwType = DBVT_NULL;
    m_boolVal = 0;
    m_chVal = 0;
    m_iVal = 0;
    m_lVal = 0;
    m_fltVal = 0.0f;
    m_dblVal = 0.0;
    m_date = COleDateTime();
    m_str.clear();
}

bool CDBField::GetBool() const
{
    if (m_bNull)
        return false;
    switch (m_dwType)
    {
    case DBVT_BOOL:
        return m_boolVal == 1;
    // A byte is judged as a character, the way SetBool stores it ('T' or 'F'), not as a number.
    case DBVT_UCHAR:
        return m_chVal == 'T' || m_chVal == '1';
    case DBVT_SHORT:
        return m_iVal != 0;
    case DBVT_LONG:
        return m_lVal != 0;
    case DBVT_SINGLE:
        return m_fltVal != 0.0f;
    case DBVT_DOUBLE:
        return m_dblVal != 0.0;
    case DBVT_STRING:
        return TextIsTrue(m_str);
    default:
        return false;
    }
}

// NULL, an empty text and the kinds without a case read as a blank. A number becomes the character
// with that code, not its digit: a stored 65 gives 'A'.
char CDBField::GetChar() const
{
    if (m_bNull)
        return ' ';
    switch (m_dwType)
    {
    case DBVT_BOOL:
        return m_boolVal != 0 ? 'T' : 'F';
    case DBVT_UCHAR:
        return static_cast<char>(m_chVal);
    case DBVT_SHORT:
        return static_cast<char>(m_iVal);
    case DBVT_LONG:
        return static_cast<char>(m_lVal);
    case DBVT_SINGLE:
        return static_cast<char>(TruncLong(m_fltVal));
    case DBVT_DOUBLE:
        return static_cast<char>(TruncLong(m_dblVal));
    case DBVT_STRING:
        return m_str.empty() ? ' ' : m_str[0];
    default:
        return ' ';
    }
}

// Wider numbers keep their low 16 bits, with no error: a stored 70000 reads as 4464. Use GetLong
// where a column can exceed 32767.
short CDBField::GetShort() const
{
    if (m_bNull)
        return 0;
    switch (m_dwType)
    {
    case DBVT_BOOL:
        return m_boolVal != 0 ? 1 : 0;
    case DBVT_UCHAR:
        return m_chVal;
    case DBVT_SHORT:
        return m_iVal;
    case DBVT_LONG:
        return static_cast<short>(m_lVal);
    case DBVT_SINGLE:
        return static_cast<short>(TruncLong(m_fltVal));
    case DBVT_DOUBLE:
        return static_cast<short>(TruncLong(m_dblVal));
    case DBVT_STRING:
        return static_cast<short>(StoredWhole(m_str));
    default:
        return 0;
    }
}

// NULL gives 0, and so does a date field, which has no case here; IsNull tells a NULL from a
// stored zero.
long CDBField::GetLong() const
{
    if (m_bNull)
        return 0;
    switch (m_dwType)
    {
    case DBVT_BOOL:
        return m_boolVal != 0 ? 1 : 0;
    case DBVT_UCHAR:
        return m_chVal;
    case DBVT_SHORT:
        return m_iVal;
    case DBVT_LONG:
        return m_lVal;
    case DBVT_SINGLE:
        return TruncLong(m_fltVal);
    case DBVT_DOUBLE:
        return TruncLong(m_dblVal);
    case DBVT_STRING:
        return StoredWhole(m_str);
    default:
        return 0;
    }
}

double CDBField::GetDouble() const
{
    if (m_bNull)
        return 0.0;
    switch (m_dwType)
    {
    case DBVT_BOOL:
        return m_boolVal != 0 ? 1.0 : 0.0;
    case DBVT_UCHAR:
        return m_chVal;
    case DBVT_SHORT:
        return m_iVal;
    case DBVT_LONG:
        return m_lVal;
    case DBVT_SINGLE:
        return m_fltVal;
    case DBVT_DOUBLE:
        return m_dblVal;
    case DBVT_STRING:
        return fieldtext::DecimalOr(m_str, 0.0, true);
    default:
        return 0.0;
    }
}

float CDBField::GetFloat() const
{
    return static_cast<float>(GetDouble());
}

// NULL comes back as a null date, a value that cannot be a date as an invalid one, so the status
// tells them apart. Numbers are taken as seconds since 1970 and turned into local time.
COleDateTime CDBField::GetDate() const
{
    if (m_bNull || m_dwType == DBVT_NULL)
        return COleDateTime::Null();
    switch (m_dwType)
    {
    case DBVT_SHORT:
        return FromSeconds(m_iVal);
    case DBVT_LONG:
        return FromSeconds(m_lVal);
    case DBVT_SINGLE:
        return FromSeconds(m_fltVal);
    case DBVT_DOUBLE:
        return FromSeconds(m_dblVal);
    case DBVT_DATE:
        return m_date;
    case DBVT_STRING:
    {
        COleDateTime d;
        // A blank text fails to parse too, so it gives an invalid date here although ParseDateTime
        // itself marks it null.
        if (!d.ParseDateTime(m_str))
            return Invalid();
        return d;
    }
    default:
        return Invalid();
    }
}

std::string CDBField::GetString() const
{
    switch (m_dwType)
    {
    case DBVT_BOOL:
        return m_boolVal != 0 ? "T" : "F";
    case DBVT_UCHAR:
        return std::string(1, static_cast<char>(m_chVal));
    case DBVT_SHORT:
        return std::to_string(m_iVal);
    case DBVT_LONG:
        return std::to_string(m_lVal);
    case DBVT_SINGLE:
        return Printf("%f", static_cast<double>(m_fltVal));
    case DBVT_DOUBLE:
        return Printf("%f", m_dblVal);
    case DBVT_DATE:
        return m_bNull ? std::string() : m_date.Format();
    case DBVT_STRING:
    case DBVT_BINARY:
        return m_str;
    default:
        return std::string();
    }
}

// The pointer leads into this field's own m_str, so it is good only until that string changes or
// the field is freed.
const std::string* CDBField::GetBinary() const
{
    return m_dwType == DBVT_BINARY ? &m_str : nullptr;
}

// Kinds without a case (date, long binary, none) return early, so neither the value nor the null
// flag changes. The character and number setters below follow the same rule.
CDBField& CDBField::SetBool(bool b)
{
    switch (m_dwType)
    {
    case DBVT_BOOL:
        m_boolVal = b ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = b ? 'T' : 'F';
        break;
    case DBVT_SHORT:
        m_iVal = b ? 1 : 0;
        break;
    case DBVT_LONG:
        m_lVal = b ? 1 : 0;
        break;
    case DBVT_SINGLE:
        m_fltVal = b ? 1.0f : 0.0f;
        break;
    case DBVT_DOUBLE:
        m_dblVal = b ? 1.0 : 0.0;
        break;
    case DBVT_STRING:
        m_str = b ? "T" : "F";
        break;
    default:
        return *this;
    }
    m_bNull = false;
    return *this;
}

CDBField& CDBField::SetChar(char c)
{
    // Made unsigned first so that a character above 127 is not stored as a negative number. Number
    // kinds take the character's code: '1' stores 49, which GetChar turns back into '1'.
    const unsigned char u = static_cast<unsigned char>(c);
    switch (m_dwType)
    {
    case DBVT_BOOL:
        m_boolVal = (c == 'T' || c == '1') ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = u;
        break;
    case DBVT_SHORT:
        m_iVal = u;
        break;
    case DBVT_LONG:
        m_lVal = u;
        break;
    case DBVT_SINGLE:
        m_fltVal = u;
        break;
    case DBVT_DOUBLE:
        m_dblVal = u;
        break;
    case DBVT_STRING:
        m_str = std::string(1, c);
        break;
    default:
        return *this;
    }
    m_bNull = false;
    return *this;
}

CDBField& CDBField::SetShort(short s)
{
    switch (m_dwType)
    {
    case DBVT_BOOL:
        m_boolVal = s != 0 ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = static_cast<unsigned char>(s);
        break;
    case DBVT_SHORT:
        m_iVal = s;
        break;
    case DBVT_LONG:
        m_lVal = s;
        break;
    case DBVT_SINGLE:
        m_fltVal = s;
        break;
    case DBVT_DOUBLE:
        m_dblVal = s;
        break;
    case DBVT_STRING:
        m_str = std::to_string(s);
        break;
    default:
        return *this;
    }
    m_bNull = false;
    return *this;
}

CDBField& CDBField::SetLong(long l)
{
    // A long may have 64 bits, the slot has 32; narrowing once up front makes the kinds agree.
    // 4294967297 is stored as 1, in a text field too.
    const std::int32_t v = static_cast<std::int32_t>(l);
    switch (m_dwType)
    {
    case DBVT_BOOL:
        m_boolVal = v != 0 ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = static_cast<unsigned char>(v);
        break;
    case DBVT_SHORT:
        m_iVal = static_cast<short>(v);
        break;
    case DBVT_LONG:
        m_lVal = v;
        break;
    case DBVT_SINGLE:
        m_fltVal = static_cast<float>(v);
        break;
    case DBVT_DOUBLE:
        m_dblVal = v;
        break;
    case DBVT_STRING:
        m_str = std::to_string(v);
        break;
    default:
        return *this;
    }
    m_bNull = false;
    return *this;
}

// Whole-number kinds drop the decimals through TruncLong (12.7 stores 12), and a text field gets
// six decimals, so 0.1234567 becomes "0.123457".
CDBField& CDBField::SetDouble(double d)
{
    switch (m_dwType)
    {
    case DBVT_BOOL:
        m_boolVal = d != 0.0 ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = static_cast<unsigned char>(TruncLong(d));
        break;
    case DBVT_SHORT:
        m_iVal = static_cast<short>(TruncLong(d));
        break;
    case DBVT_LONG:
        m_lVal = static_cast<int>(TruncLong(d));
        break;
    case DBVT_SINGLE:
        m_fltVal = static_cast<float>(d);
        break;
    case DBVT_DOUBLE:
        m_dblVal = d;
        break;
    case DBVT_STRING:
        m_str = Printf("%f", d);
        break;
    default:
        return *this;
    }
    m_bNull = false;
    return *this;
}

CDBField& CDBField::SetFloat(float f)
{
    // Stored directly, without the detour through double that the other kinds take to share
    // SetDouble's rules.
    if (m_dwType == DBVT_SINGLE)
    {
        m_fltVal = f;
        m_bNull = false;
        return *this;
    }
    return SetDouble(static_cast<double>(f));
}

// Only date and text fields take a date; other kinds stay as they were. A text field given a date
// that is not valid gets an empty text and counts as not null.
CDBField& CDBField::SetDate(const COleDateTime& t)
{
    if (m_dwType == DBVT_DATE)
    {
        m_date = t;
        // A date that is not valid is stored as NULL.
        m_bNull = t.GetStatus() != COleDateTime::valid;
        // An invalid status becomes null, so m_date agrees with the flag even when it is read
        // directly.
        if (m_bNull)
            m_date.SetStatus(COleDateTime::null);
    }
    else if (m_dwType == DBVT_STRING)
    {
        m_str = t.GetStatus() == COleDateTime::valid ? t.Format() : std::string();
        m_bNull = false;
    }
    return *this;
}

namespace
{
// The number a text written into a number field stands for, read whole: "12.7" is 12.7 (a whole
// number field keeps 12, as from SetDouble), "12abc", "1,000" and "abc" are none, and a number too
// large for a double neither. Throws CDBException naming the text and the column.
double TextNumber(const CDBField& field, const std::string& text)
{
    double value = 0;
    if (fieldtext::Decimal(text, value, true) == fieldtext::Read::Number && std::isfinite(value))
        return value;
    // Surrounding blanks are cut for the message only; the number was read from the text as given.
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    const std::string typed =
        first == std::string::npos ? text : text.substr(first, last - first + 1);
    throw CDBException(
        "Error: \"" + fieldtext::Shown(typed) + "\" is not a number for column " + field.GetName() +
        (field.m_strTable.empty() ? std::string() : " of table " + field.m_strTable) +
        ". Nothing was stored.");
}
} // namespace

CDBField& CDBField::SetText(const std::string& x)
{
    // A number field takes a text only when all of it is one number; a blank text stores NULL.
    switch (m_dwType)
    {
    case DBVT_SHORT:
    case DBVT_LONG:
    case DBVT_SINGLE:
    case DBVT_DOUBLE:
        // Settled before the conversion below, so TextNumber gets no blank text from here. A text
        // field, in contrast, stores blanks as they are.
        if (x.find_first_not_of(" \t") == std::string::npos)
            return SetNull();
        break;
    default:
        break;
    }
    switch (m_dwType)
    {
    case DBVT_BOOL:
        m_boolVal = TextIsTrue(x) ? 1 : 0;
        break;
    case DBVT_UCHAR:
        m_chVal = x.empty() ? 0 : static_cast<unsigned char>(x[0]);
        break;
    case DBVT_SHORT:
    case DBVT_LONG:
    {
        // Decimals dropped, as SetDouble drops them; beyond 32 bits the text is refused.
        const double value = std::trunc(TextNumber(*this, x));
        // The decimals are gone by now, so 2147483647.9 passes as 2147483647 while 2147483648
        // throws. Throwing before a slot is assigned leaves the field as it was.
        if (!(value >= -2147483648.0 && value <= 2147483647.0))
            throw CDBException("Error: " + x + " is too large for column " + m_strName +
                               (m_strTable.empty() ? std::string() : " of table " + m_strTable) +
                               ". Nothing was stored.");
        if (m_dwType == DBVT_SHORT)
            m_iVal = static_cast<short>(static_cast<std::int32_t>(value));
        else
            m_lVal = static_cast<std::int32_t>(value);
        break;
    }
    case DBVT_SINGLE:
        m_fltVal = static_cast<float>(TextNumber(*this, x));
        break;
    case DBVT_DOUBLE:
        m_dblVal = TextNumber(*this, x);
        break;
    case DBVT_DATE:
    {
        COleDateTime d;
        // The result can be ignored: after a failure d is null or invalid, and SetDate stores both
        // as NULL. A text that is no date thus clears the column without an exception, unlike a
        // bad number.
        d.ParseDateTime(x);
        return SetDate(d);
    }
    case DBVT_STRING:
        m_str = x;
        break;
    default:
        return *this;
    }
    m_bNull = false;
    return *this;
}

// The value slot keeps its old content; the flag alone tells Update that the column is null.
CDBField& CDBField::SetNull()
{
    if (m_dwType != DBVT_NULL)
        m_bNull = true;
    return *this;
}

// ---- CODBCRecordset ----

CODBCRecordset::CODBCRecordset(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nDefaultType = dynaset;
}

CODBCRecordset::~CODBCRecordset()
{
    // Closed first, while the field array still exists, because the base's bindings point at value
    // slots inside it.
    Close();
    FreeFields();
}

// With m_nAllocated at 0 the exchange, null-mark and update loops run zero times and Field(int)
// throws, even if m_nFields still holds the old count.
void CODBCRecordset::FreeFields()
{
    m_pFields.reset();
    m_nAllocated = 0;
}

bool CODBCRecordset::Open(const std::string& lpszSQL, unsigned nOpenType, unsigned long dwOptions)
{
    return Open(nOpenType, lpszSQL, dwOptions);
}

bool CODBCRecordset::Open(unsigned nOpenType, const std::string& lpszSQL, unsigned long dwOptions)
{
    // Set before the base call, so that OnStatementPrepared finds it when the new statement is
    // ready.
    m_bReload = true;
    m_nFields = 0; // nothing is bound until the result's columns are known
    return CRecordset::Open(nOpenType, lpszSQL, dwOptions);
}

// Takes the standard ODBC codes. Numeric, decimal and 64-bit integer columns (2, 3, -5) are held
// as text, since their digits may not fit an int or a double. Codes -1 to -4, long text and the
// binary types, become DBVT_BINARY, which GetString and GetBinary read and the value setters
// ignore. An unlisted code gives DBVT_NULL, which Update skips.
int CODBCRecordset::KindOfSqlType(int sqlType)
{
    switch (sqlType)
    {
    case -7:
        return CDBField::DBVT_BOOL;
    case -6:
        return CDBField::DBVT_UCHAR;
    case 5:
        return CDBField::DBVT_SHORT;
    case 4:
        return CDBField::DBVT_LONG;
    case 7:
        return CDBField::DBVT_SINGLE;
    case 6:
    case 8:
        return CDBField::DBVT_DOUBLE;
    case 9:
    case 10:
    case 11:
    case 91:
    case 92:
    case 93:
        return CDBField::DBVT_DATE;
    case 1:
    case 2:
    case 3:
    case 12:
    case -5:
        return CDBField::DBVT_STRING;
    case -1:
    case -2:
    case -3:
    case -4:
        return CDBField::DBVT_BINARY;
    default:
        return CDBField::DBVT_NULL;
    }
}

void CODBCRecordset::OnStatementPrepared()
{
    // A statement prepared again without a new Open keeps its field table, so names, kinds and
    // references held by callers stay good.
    if (!m_bReload)
        return;
    m_bReload = false;
    // The order matters: binding needs the count, kinds and names that BuildFieldTable works out.
    BuildFieldTable();
    BindFields();
}

void CODBCRecordset::BuildFieldTable()
{
    m_nameMap.clear();
    sqlite3_stmt* st = m_stream.get();
    // The first m_columnOffset columns of the statement get no field; field i is statement column
    // i + offset.
    const int offset = m_columnOffset;
    const int n = st ? sqlite3_column_count(st) - offset : 0;
    m_nFields = static_cast<unsigned>(std::max(0, n));
    // A result with fewer columns reuses the array, so it can be longer than m_nFields. Growing
    // replaces it and ends the references Field() gave out.
    if (m_nAllocated < n)
    {
        FreeFields();
        m_pFields = std::make_unique<CDBField[]>(static_cast<std::size_t>(n));
        m_nAllocated = n;
    }
    for (int i = 0; i < n; ++i)
    {
        CDBField& f = m_pFields[static_cast<std::size_t>(i)];
        f.Clear();
        f.m_bNull = true;
        // SQLite gives no declared type for an expression such as COUNT(*), hence the null check
        // below.
        const char* decl = sqlite3_column_decltype(st, i + offset);
        const accesssql::OdbcType type = accesssql::DescribeDeclaredType(decl ? decl : "");
        f.m_dwType = KindOfSqlType(type.dataType);
        const char* cname = sqlite3_column_name(st, i + offset);
        std::string upper = cname ? cname : "";
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Repeated names get a number from 2 up until one is free. The columns Name, NAME and
        // Name2 become NAME, NAME2 and NAME22, since the third finds NAME2 taken by the second.
        std::string candidate = upper;
        int k = 1;
        while (GetFieldIndex(candidate) != -1)
        {
            ++k;
            candidate = upper + std::to_string(k);
        }
        f.m_strName = candidate;
        f.m_strTable = m_strTableName;
        m_nameMap[candidate] = i;
    }
}

// Binds the slot that fits each field's kind, one call per column in result order; a skipped call
// would shift the positions that AfterFieldsChanged and Update rely on.
void CODBCRecordset::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    for (int i = 0; i < static_cast<int>(m_nFields) && i < m_nAllocated; ++i)
    {
        CDBField& f = m_pFields[static_cast<std::size_t>(i)];
        const std::string name = "[" + f.m_strName + "]";
        switch (f.m_dwType)
        {
        case CDBField::DBVT_BOOL:
            RFX_Bool(pFX, name.c_str(), f.m_boolVal);
            break;
        case CDBField::DBVT_UCHAR:
            RFX_Byte(pFX, name.c_str(), f.m_chVal);
            break;
        case CDBField::DBVT_SHORT:
            // SMALLINT columns are seen as 32-bit integers.
            f.m_dwType = CDBField::DBVT_LONG;
            // The kind has just changed, so the getters read m_lVal from now on; the copy carries
            // over a value already held in m_iVal.
            f.m_lVal = f.m_iVal;
            RFX_Long(pFX, name.c_str(), f.m_lVal);
            break;
        case CDBField::DBVT_LONG:
            RFX_Long(pFX, name.c_str(), f.m_lVal);
            break;
        case CDBField::DBVT_SINGLE:
            RFX_Single(pFX, name.c_str(), f.m_fltVal);
            break;
        case CDBField::DBVT_DOUBLE:
            RFX_Double(pFX, name.c_str(), f.m_dblVal);
            break;
        case CDBField::DBVT_DATE:
            RFX_Date(pFX, name.c_str(), f.m_date);
            break;
        case CDBField::DBVT_STRING:
        case CDBField::DBVT_BINARY:
        case CDBField::DBVT_NULL:
        default:
            // A column of no kind is bound to keep the positions, and never written.
            RFX_Text(pFX, name.c_str(), f.m_str);
            break;
        }
    }
}

// Takes over the base's null marks so that the getters see the state of the loaded row. A column
// of no kind stays null whatever the row holds.
void CODBCRecordset::AfterFieldsChanged()
{
    const int n = std::min(static_cast<int>(m_nFields), m_nAllocated);
    for (int i = 0; i < n; ++i)
    {
        CDBField& f = m_pFields[static_cast<std::size_t>(i)];
        f.m_bNull = f.m_dwType == CDBField::DBVT_NULL || FieldIsNull(static_cast<std::size_t>(i));
    }
}

// Brings the base's null marks into line with the fields before the base writes. Values need no
// copying, since the bindings point at the slots themselves.
bool CODBCRecordset::Update()
{
    const int n = std::min(static_cast<int>(m_nFields), m_nAllocated);
    for (int i = 0; i < n; ++i)
    {
        CDBField& f = m_pFields[static_cast<std::size_t>(i)];
        if (f.m_dwType == CDBField::DBVT_NULL)
            continue;
        const std::size_t fi = static_cast<std::size_t>(i);
        if (fi >= m_fields.size())
            break;
        void* slot = m_fields[fi].value;
        // Null here but not in the base sets the mark, by the address of the bound slot. Null on
        // both sides needs no call.
        if (f.m_bNull && !FieldIsNull(fi))
            SetFieldNull(slot, true);
        else if (f.m_bNull && GetEditMode() == edit && FieldIsNull(fi))
            continue;
        else if (!f.m_bNull && FieldIsNull(fi))
            SetFieldNull(slot, false); // a value written into a null column
    }
    return CRecordset::Update();
}

// The map's keys are upper-cased by the same loop in BuildFieldTable; the two must fold alike or
// lookups miss. The cast to unsigned char is needed because toupper is undefined for negative
// characters.
int CODBCRecordset::GetFieldIndex(const std::string& name) const
{
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = m_nameMap.find(upper);
    return it == m_nameMap.end() ? -1 : it->second;
}

std::string CODBCRecordset::GetFieldName(int index) const
{
    for (const auto& [name, i] : m_nameMap)
        if (i == index)
            return name;
    return std::string();
}

// The reference points into m_pFields and ends when the array is freed or replaced by a larger
// one.
CDBField& CODBCRecordset::Field(const std::string& name)
{
    const int i = GetFieldIndex(name);
    if (i < 0)
        throw CDBException("The query has no column named '" + name + "'.");
    return m_pFields[static_cast<std::size_t>(i)];
}

// Both limits are checked because a reused array can be longer than the result, and after
// FreeFields m_nFields can exceed the array.
CDBField& CODBCRecordset::Field(int index)
{
    if (index < 0 || index >= static_cast<int>(m_nFields) || index >= m_nAllocated)
        throw CDBException("The query has no column " + std::to_string(index) + ".");
    return m_pFields[static_cast<std::size_t>(index)];
}
