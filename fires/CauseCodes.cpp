/*
 * Presents two cause-code tables through one grid of texts, writes edited cells back, and
 * separately tells whether a statistical cause exists. The grid code picks the table by its kind,
 * moves the one record set to a row by number, and reads or writes the fields bound to the current
 * record, so reading a cell also moves the cursor. An edit passes the row test, the value check
 * and the move before the record is touched. Adding and deleting both end with a new count,
 * because rows are accepted only below the stored count.
 */
#include "fires/CauseCodes.h"
#include "platform/FieldText.h"

#include "db/RefSets.h"
#include "fires/GridRows.h"
#include "platform/TextCoding.h"
#include "fires/TypedCells.h"

#include <sqlite3.h>

#include <cstdlib>

namespace fires
{

CStatCauseSet::CStatCauseSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of RFX calls in DoFieldExchange; a column added there needs this count
    // raised too.
    m_nFields = 4;
    m_nDefaultType = dynaset;
}

CStatCauseSet::~CStatCauseSet() = default;

void CStatCauseSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[StatisticalCause]", m_StatisticalCause);
    RFX_Text(pFX, "[Abbr]", m_Abbr);
    RFX_Text(pFX, "[Descr]", m_Descr);
    RFX_Text(pFX, "[Description]", m_Description);
}

CStatCauseLookup::CStatCauseLookup(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CStatCauseLookup::~CStatCauseLookup()
{
    // IsDefined closes the set itself, so this matters only when a question was cut short, for
    // instance by an exception.
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
}

bool CStatCauseLookup::IsDefined(int code)
{
    if (!m_pSet)
        m_pSet = std::make_unique<CStatCauseSet>(m_pDatabase);
    if (!m_pSet->IsOpen())
        m_pSet->Open();
    bool found = false;
    // The scan runs on to the end even after a match. Null codes are skipped so that a leftover
    // member value cannot count as a match.
    for (; !m_pSet->IsEOF(); m_pSet->MoveNext())
        if (!m_pSet->IsFieldNull(&m_pSet->m_StatisticalCause) && m_pSet->m_StatisticalCause == code)
            found = true;
    // Closing here makes the next question open the table again and see codes added or deleted
    // meanwhile.
    m_pSet->Close();
    return found;
}

namespace
{
// The lowest positive code not taken among codes read in ascending order.
long NextFree(CDatabase* db, const std::string& sql)
{
    CStatement st = db->PrepareAccess(sql);
    // The counter is the candidate answer and moves up only when its own value is met. Codes 1, 2,
    // 2, 4 give 3: the second 2 is below the counter and passes by, and 4 ends the search. Zero
    // and negative codes pass by in the same way, and an empty table gives 1.
    long counter = 1;
    while (st.Step())
    {
        if (sqlite3_column_type(st.get(), 0) == SQLITE_NULL)
            continue;
        const long code = static_cast<long>(sqlite3_column_int64(st.get(), 0));
        if (code > counter)
            break;
        if (code == counter)
            ++counter;
    }
    return counter;
}

// A code as a cell shows it or as it was typed and checked, read back by the rule that checked
// it ("1e3" is 1000; 0 for no number).
long Number(const std::string& text)
{
    return rules::TypedWholeOr(text, 0);
}
} // namespace

long NextFreeStatisticalCause(CDatabase* pDatabase)
{
    return NextFree(pDatabase, "SELECT [StatisticalCause] FROM [refFStatisticalCause] ORDER BY "
                               "[StatisticalCause]");
}

long NextFreeDOISpecificCause(CDatabase* pDatabase)
{
    return NextFree(pDatabase, "SELECT [SpecificCause] FROM [refDOICause] WHERE ([GeneralCause] = "
                               "10) ORDER BY [SpecificCause]");
}

CauseCodeTable::CauseCodeTable(Kind kind, CRecordset* set) : m_kind(kind), m_pSet(set)
{
    Recount();
}

const char* CauseCodeTable::Heading(Kind kind, int col)
{
    static const char* const kOrva[] = {"Cause", "Abbr", "Descr", "Description"};
    static const char* const kDoi[] = {"General", "Specific", "General Description",
                                       "Specific Description", "Abbr"};
    if (kind == Kind::Orva)
        return col >= 0 && col < 4 ? kOrva[col] : "";
    return col >= 0 && col < 5 ? kDoi[col] : "";
}

double CauseCodeTable::WidthFactor(Kind kind, int col)
{
    // Both rows of factors add up to 10, so the columns together fill the grid's width.
    static const double kOrva[] = {1, 2, 3, 4};
    static const double kDoi[] = {1, 1, 3.25, 3.25, 1.5};
    if (kind == Kind::Orva)
        return col >= 0 && col < 4 ? kOrva[col] : 0;
    return col >= 0 && col < 5 ? kDoi[col] : 0;
}

int CauseCodeTable::MaxLength(int col) const
{
    static const int kOrva[] = {0, 4, 15, 35};
    static const int kDoi[] = {0, 35, 15, 35, 4};
    if (m_kind == Kind::Orva)
        return col >= 0 && col < 4 ? kOrva[col] : 0;
    return col >= 0 && col < 5 ? kDoi[col] : 0;
}

bool CauseCodeTable::IsNumberColumn(int col) const
{
    return col == 0 || (m_kind == Kind::Doi && col == 1);
}

CStatCauseSet* CauseCodeTable::Orva() const
{
    return static_cast<CStatCauseSet*>(m_pSet);
}

CDOICauseSet* CauseCodeTable::Doi() const
{
    return static_cast<CDOICauseSet*>(m_pSet);
}

void CauseCodeTable::Recount()
{
    m_nRows = 0;
    // A set at both ends holds no records. It is queried once more before the table is taken as
    // empty, since MoveFirst needs a record to go to.
    if (m_pSet->IsBOF() && m_pSet->IsEOF())
    {
        m_pSet->Requery();
        if (m_pSet->IsEOF())
            return;
    }
    m_pSet->MoveFirst();
    m_nRows = CountToEndAndRewind(*m_pSet);
}

bool CauseCodeTable::MoveTo(int row)
{
    if (row < 0 || row >= m_nRows)
        return false;
    // Grid rows count from 0 and record positions from 1.
    m_pSet->SetAbsolutePosition(row + 1);
    return !m_pSet->IsEOF() && !m_pSet->IsBOF();
}

std::string CauseCodeTable::GetCell(int row, int col)
{
    if (row == -1)
        return Heading(m_kind, col);
    if (!MoveTo(row))
        return {};
    // Both helpers take the member by reference because IsFieldNull recognises a field by its
    // address; a copy would not be found.
    auto number = [&](const long& value)
    { return m_pSet->IsFieldNull(&value) ? std::string() : std::to_string(value); };
    auto text = [&](const std::string& value)
    { return m_pSet->IsFieldNull(&value) ? std::string() : value; };
    if (m_kind == Kind::Orva)
    {
        CStatCauseSet* s = Orva();
        switch (col)
        {
        case 0:
            return number(s->m_StatisticalCause);
        case 1:
            return text(s->m_Abbr);
        case 2:
            return text(s->m_Descr);
        case 3:
            return text(s->m_Description);
        default:
            return {};
        }
    }
    CDOICauseSet* s = Doi();
    switch (col)
    {
    case 0:
        return number(s->m_GeneralCause);
    case 1:
        return number(s->m_SpecificCause);
    case 2:
        return text(s->m_GeneralDescription);
    case 3:
        return text(s->m_SpecificDescription);
    case 4:
        return text(s->m_Abbr);
    default:
        return {};
    }
}

bool CauseCodeTable::IsUserRow(int row)
{
    if (row < 0 || row >= m_nRows)
        return false;
    // This kind is judged by position, so the answer holds only while the set stays in table
    // order. The other kind is judged by its code, and a null general cause reads as 0 and is
    // therefore fixed.
    if (m_kind == Kind::Orva)
        return row >= 9;
    return Number(GetCell(row, 0)) >= 10;
}

std::string CauseCodeTable::CheckCell(int col, const std::string& text) const
{
    if (col <= 0 || col >= Columns())
        return "Error: this column cannot be edited.";
    if (!IsNumberColumn(col))
        return CheckTypedText(text, ColumnName(col), static_cast<std::size_t>(MaxLength(col)));
    // The upper bound is the largest 32-bit signed number, so an accepted code fits a long on
    // platforms where that is 32 bits wide.
    static const rules::Range kCodes{1, 2147483647, "1 to 2147483647"};
    double value = 0.0;
    bool empty = false;
    // The number read here is dropped; SetCell converts the same text again through Number.
    return ReadTypedNumber(text, ColumnName(col), kCodes, true, value, empty);
}

std::string CauseCodeTable::SetCell(int row, int col, const std::string& value)
{
    if (col <= 0 || col >= Columns() || !IsUserRow(row))
        return "Error: this cell cannot be edited.";
    if (std::string refused = CheckCell(col, value); !refused.empty())
        return refused;
    if (!MoveTo(row))
        return "Error: no such cell.";
    void* field = nullptr;
    if (m_kind == Kind::Orva)
    {
        CStatCauseSet* s = Orva();
        // The order must follow the column numbers of GetCell, and the types must agree with
        // IsNumberColumn, because the pointers are cast back without a check. The null entry
        // stands for column 0, which was refused above.
        void* fields[] = {nullptr, &s->m_Abbr, &s->m_Descr, &s->m_Description};
        field = fields[col];
    }
    else
    {
        CDOICauseSet* s = Doi();
        void* fields[] = {nullptr, &s->m_SpecificCause, &s->m_GeneralDescription,
                          &s->m_SpecificDescription, &s->m_Abbr};
        field = fields[col];
    }
    const bool number = IsNumberColumn(col);
    m_pSet->Edit();
    // Blanks alone empty a number column, but in a text column they are a value and are stored.
    if (number ? rules::TrimBlanks(value).empty() : value.empty())
        m_pSet->SetFieldNull(field);
    else if (number)
        *static_cast<long*>(field) = Number(value);
    else
        *static_cast<std::string*>(field) = textcoding::Composed(value);
    m_pSet->Update();
    return {};
}

int CauseCodeTable::AddNew()
{
    CDatabase* db = m_pSet->m_pDatabase;
    if (m_kind == Kind::Orva)
    {
        // The code is looked up before AddNew starts the new record, so the search sees stored
        // rows only.
        const long code = NextFreeStatisticalCause(db);
        CStatCauseSet* s = Orva();
        s->AddNew();
        s->m_Abbr.clear();
        s->m_Descr.clear();
        s->m_Description.clear();
        s->m_StatisticalCause = code;
        s->Update();
    }
    else
    {
        const long code = NextFreeDOISpecificCause(db);
        CDOICauseSet* s = Doi();
        s->AddNew();
        s->m_GeneralDescription.clear();
        s->m_SpecificDescription.clear();
        s->m_GeneralCause = 10;
        s->m_SpecificCause = code;
        s->m_Abbr = "USER";
        s->Update();
    }
    Recount();
    return m_nRows - 1;
}

std::string CauseCodeTable::DeleteQuestion(int row)
{
    char buffer[128];
    if (m_kind == Kind::Orva)
        std::snprintf(buffer, sizeof buffer, "Delete Statistical Cause Code %ld (\"%s\")?",
                      Number(GetCell(row, 0)), GetCell(row, 1).c_str());
    else
        std::snprintf(buffer, sizeof buffer, "Delete DOI Cause Code \"%s\"?",
                      GetCell(row, 4).c_str());
    return buffer;
}

bool CauseCodeTable::DeleteRow(int row)
{
    // The move is needed even after a passed row test, because for statistical causes that test
    // never touches the cursor.
    if (!IsUserRow(row) || !MoveTo(row))
        return false;
    m_pSet->Delete();
    // The deleted record must leave the result before the rows are counted, or row numbers would
    // no longer match records.
    m_pSet->Requery();
    Recount();
    return true;
}

} // namespace fires
