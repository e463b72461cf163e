/*
 * Serves the rows of a fire recordset to a grid, cell by cell, and takes edits, sorting and
 * deletions back to it. Grid rows count from 0 and are reached by moving the recordset's single
 * cursor, whose place is remembered in m_nCurrentRow, so code that moves the cursor elsewhere must
 * end in SetFireSet. An edit is checked in full before the record is opened for change. Sorting
 * and deleting run the query again, which resets the row count, the cursor and the cached names.
 */
#include "fires/FireBrowser.h"

#include "db/Database.h"
#include "db/FireSets.h"
#include "db/StoreGate.h"
#include "db/ValueRules.h"
#include "fires/CauseCodes.h"
#include "fires/FireSummary.h"
#include "fires/GridRows.h"
#include "platform/TextCoding.h"
#include "fires/TypedCells.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fires
{

namespace
{
// Strips spaces only; tabs and line ends stay. A text of nothing but spaces becomes empty.
std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// A stored number as the cell shows it: all its digits, so that the editor starts with the
// stored value itself.
std::string Number(double v)
{
    return rules::RoundTripText(v);
}
} // namespace

const char* CFireDataSource::Heading(int col)
{
    static const char* const kHeadings[kColumns] = {
        "Discovery",  "Acres", "Cause", "Fire Name", "Fire Num", "Lat. (Deg)", "(min)",  "(sec)",
        "Lon. (Deg)", "(min)", "(sec)", "Agency",    "Region",   "Unit",       "SubUnit"};
    return col >= 0 && col < kColumns ? kHeadings[col] : "";
}

int CFireDataSource::ColumnWidth(int col)
{
    static const int kWidths[kColumns] = {100, 60, 60, 140, 80,  80,  40, 40,
                                          80,  40, 40, 60,  100, 100, 100};
    return col >= 0 && col < kColumns ? kWidths[col] : 0;
}

// The three parts of a latitude or longitude sort as one position, whichever of them was clicked.
// The association columns sort by their ids, so the order can differ from that of the names shown.
// Where [Discovery] breaks ties, it stays ascending even when the column itself is descending.
std::string CFireDataSource::SortOf(int col, bool d)
{
    const std::string desc = d ? " DESC" : "";
    switch (col)
    {
    case 0:
        return "[Discovery]" + desc;
    case 1:
        return "[TotalAcres]" + desc + ",[Discovery]";
    case 2:
        return "[StatisticalCause]" + desc + ",[Discovery]";
    case 3:
        return "[FireName]" + desc + ",[Discovery]";
    case 4:
        return "[FireNumber]" + desc + ",[Discovery]";
    case 5:
    case 6:
    case 7:
        return "[LatDD]" + desc + ",[LatMM]" + desc + ",[LatSS]" + desc;
    case 8:
    case 9:
    case 10:
        return "[LonDD]" + desc + ",[LonMM]" + desc + ",[LonSS]" + desc;
    case 11:
    case 12:
    case 13:
    case 14:
        return "[AgencyID]" + desc + ",[RegionID]" + desc + ",[UnitID]" + desc + ",[SubunitID]" +
               desc;
    default:
        return {};
    }
}

// Also called with the set already held, to refresh it after a change. Clearing the names makes
// later cells look them up again, and a null set leaves an empty grid.
void CFireDataSource::SetFireSet(CFireEditSet* set)
{
    m_pFireSet = set;
    m_nRows = 0;
    m_nCurrentRow = 0;
    m_names.clear();
    if (!set)
        return;
    set->Requery();
    // The count must leave the set on its first record, because m_nCurrentRow was set to 0 and
    // MoveTo measures its steps from there.
    m_nRows = CountToEndAndRewind(*set);
}

// Moves relative to the remembered row: from row 4 to row 10 is Move(6), and staying on the same
// row costs nothing. The first and last rows are reached directly, without depending on the
// remembered position.
bool CFireDataSource::MoveTo(int row)
{
    if (!m_pFireSet || row < 0 || row >= m_nRows)
        return false;
    if (row == 0)
        m_pFireSet->MoveFirst();
    else if (row == m_nRows - 1)
        m_pFireSet->MoveLast();
    else if (row != m_nCurrentRow)
        m_pFireSet->Move(row - m_nCurrentRow);
    m_nCurrentRow = row;
    return !m_pFireSet->IsEOF() && !m_pFireSet->IsBOF();
}

// Caches by SQL text and both ids, since the same pair of ids can mean different things in
// different tables. A failed lookup is cached as an empty name too, so it is not queried again for
// each repaint.
std::string CFireDataSource::LookupName(const char* sql, long a, long b)
{
    const auto key = std::make_pair(std::string(sql), std::make_pair(a, b));
    if (auto it = m_names.find(key); it != m_names.end())
        return it->second;
    CStatement st = m_pFireSet->m_pDatabase->Prepare(sql);
    st.Bind(1, static_cast<std::int64_t>(a));
    st.Bind(2, static_cast<std::int64_t>(b));
    std::string name;
    if (st.Step())
        if (const unsigned char* t = sqlite3_column_text(st.get(), 0))
            name = reinterpret_cast<const char*>(t);
    m_names[key] = name;
    return name;
}

// Row -1 asks for the headings and column -1 for the row number, shown from 1. Both are answered
// before MoveTo, so they need no record.
std::string CFireDataSource::GetCell(int row, int col)
{
    if (row == -1)
        return Heading(col);
    if (col == -1)
        return std::to_string(row + 1);
    if (!MoveTo(row))
        return {};
    CFireEditSet& f = *m_pFireSet;
    auto isNull = [&](const void* field) { return f.IsFieldNull(field); };
    // The parameter must be a reference: IsFieldNull recognises a field by its address, and a copy
    // would have another one.
    auto number = [&](const long& v) { return isNull(&v) ? std::string() : std::to_string(v); };
    switch (col)
    {
    case 0:
        return isNull(&f.m_Discovery) || !f.m_Discovery.IsValid()
                   ? std::string()
                   : f.m_Discovery.Format("%m/%d/%y");
    case 1:
        return isNull(&f.m_TotalAcres) ? std::string() : Number(f.m_TotalAcres);
    case 2:
    {
        if (isNull(&f.m_StatisticalCause))
            return {};
        // Classes count from 1, hence the cls - 1 into the names. A code that gives class 0 shows
        // an empty cell, although the field holds a number.
        const int cls =
            CauseClassOf(isNull(&f.m_AgencyID) ? 0 : f.m_AgencyID, f.m_StatisticalCause);
        if (cls == 0)
            return {};
        return std::to_string(f.m_StatisticalCause) + " " + kCauseClassNames[cls - 1];
    }
    case 3:
        return isNull(&f.m_FireName) ? std::string() : Trim(f.m_FireName);
    case 4:
        return isNull(&f.m_FireNumber) ? std::string() : f.m_FireNumber;
    case 5:
        return number(f.m_LatDD);
    case 6:
        return number(f.m_LatMM);
    case 7:
        return number(f.m_LatSS);
    case 8:
        return number(f.m_LonDD);
    case 9:
        return number(f.m_LonMM);
    case 10:
        return number(f.m_LonSS);
    case 11:
        // The agency needs only one id, but LookupName always binds two; ?2 = ?2 gives the second
        // a place in the statement without affecting the result.
        return LookupName("SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?1 AND ?2 = ?2",
                          f.m_AgencyID, 0);
    case 12:
        return LookupName(
            "SELECT [Name] FROM [FireRegions] WHERE [RegionID] = ?1 AND [AgencyID] = ?2",
            f.m_RegionID, f.m_AgencyID);
    case 13:
        return LookupName("SELECT [Name] FROM [FireUnits] WHERE [UnitID] = ?1 AND [RegionID] = ?2",
                          f.m_UnitID, f.m_RegionID);
    case 14:
        return LookupName(
            "SELECT [Name] FROM [FireSubunits] WHERE [SubunitID] = ?1 AND [UnitID] = ?2",
            f.m_SubunitID, f.m_UnitID);
    default:
        return {};
    }
}

namespace
{
// The editable columns: the name that messages give each, its bounds and its field.
struct EditedColumn
{
    const char* name;
    const rules::Range* range; // null: a text column
    std::size_t maxLength;     // of a text column; 0: any length
};

// The table starts at column 1, so column 5 (latitude degrees) is entry 4. Discovery and the four
// association columns give null, which callers treat as not editable.
const EditedColumn* EditedColumnOf(int col)
{
    // The number columns have the bounds every fire row is stored within (db/StoreGate.h).
    static const rules::Range kCauseCodes{-2147483648.0, 2147483647.0, "a statistical cause code"};
    static const EditedColumn kColumns[] = {
        {"Acres", rules::FireRange("TotalAcres"), 0},
        {"Cause", &kCauseCodes, 0},
        {"Fire Name", nullptr, 25},
        // A fire number is kept whole, as the readers store it.
        {"Fire Num", nullptr, 0},
        {"Lat. (Deg)", rules::FireRange("LatDD"), 0},
        {"Lat. (min)", rules::FireRange("LatMM"), 0},
        {"Lat. (sec)", rules::FireRange("LatSS"), 0},
        {"Lon. (Deg)", rules::FireRange("LonDD"), 0},
        {"Lon. (min)", rules::FireRange("LonMM"), 0},
        {"Lon. (sec)", rules::FireRange("LonSS"), 0},
    };
    return col >= 1 && col <= 10 ? &kColumns[col - 1] : nullptr;
}
} // namespace

std::string CFireDataSource::CheckCell(int col, const std::string& text)
{
    double value = 0.0;
    return ReadCell(col, text, value);
}

// Returns an empty string when the text is accepted and the message otherwise, without touching
// the record. For text columns value is left as it was.
std::string CFireDataSource::ReadCell(int col, const std::string& text, double& value)
{
    const EditedColumn* column = EditedColumnOf(col);
    if (!column)
        return "Error: this column cannot be edited.";
    if (!column->range)
        return CheckTypedText(text, column->name, column->maxLength);
    bool empty = false;
    // Acres keep their decimals; every other number column holds whole numbers.
    std::string refused =
        ReadTypedNumber(text, column->name, *column->range, col != 1, value, empty);
    if (col != 2 || empty)
        return refused;
    // A cause is a code of the statistical cause table, whatever number was typed.
    double typed = 0.0;
    // Decides which message a refused cause gets. "12.5" is a finite number with a fraction, so
    // the reader's own refusal is returned, as it is for text that is no number. A whole number
    // outside the bounds, such as 99999999999, goes on and is reported as an undefined code.
    if (!refused.empty() && (rules::ReadNumber(text, typed) != rules::Typed::Number ||
                             (std::isfinite(typed) && typed != std::trunc(typed))))
        return refused;
    bool defined = false;
    // Without a fire set there is no database to ask, so a cause that is not empty is refused.
    if (refused.empty() && m_pFireSet)
    {
        CStatCauseLookup causes(m_pFireSet->m_pDatabase);
        defined = causes.IsDefined(static_cast<int>(value));
    }
    if (!defined)
        return "Error: Cause " + rules::TrimBlanks(text) +
               " is not a statistical cause code (Options > Statistical Cause Codes lists "
               "them).\nThe value was not changed.";
    return {};
}

// The order matters: column, row and value are checked before the cursor moves and Edit opens the
// record, so a refusal leaves the stored fire as it was. The set is not queried again afterwards,
// so an edited fire keeps its row even if its sort value changed.
std::string CFireDataSource::SetCell(int row, int col, const std::string& text)
{
    if (!EditedColumnOf(col))
        return "Error: this column cannot be edited.";
    if (!m_pFireSet || row < 0 || row >= m_nRows)
        return "Error: no such cell.";
    double number = 0.0;
    if (std::string refused = ReadCell(col, text, number); !refused.empty())
        return refused;
    if (!MoveTo(row))
        return "Error: no such cell.";
    CFireEditSet& f = *m_pFireSet;
    const bool empty = rules::TrimBlanks(text).empty();
    // Indexed by col - 5 in the default case, so the order must match columns 5 to 10: column 8
    // takes entry 3, the longitude degrees.
    long* positions[] = {&f.m_LatDD, &f.m_LatMM, &f.m_LatSS, &f.m_LonDD, &f.m_LonMM, &f.m_LonSS};
    f.Edit();
    switch (col)
    {
    case 1:
        if (empty)
            f.SetFieldNull(&f.m_TotalAcres);
        else
            f.m_TotalAcres = number;
        break;
    case 2:
        if (empty)
            f.SetFieldNull(&f.m_StatisticalCause);
        else
            f.m_StatisticalCause = static_cast<long>(number);
        break;
    case 3:
        // Text columns become null only when the text has no characters at all, while number
        // columns also do so for blanks.
        if (text.empty())
            f.SetFieldNull(&f.m_FireName);
        else
            f.m_FireName = textcoding::Composed(text);
        break;
    case 4:
        if (text.empty())
            f.SetFieldNull(&f.m_FireNumber);
        else
            f.m_FireNumber = textcoding::Composed(text);
        break;
    default:
        if (empty)
            f.SetFieldNull(positions[col - 5]);
        else
            *positions[col - 5] = static_cast<long>(number);
        break;
    }
    f.Update();
    return {};
}

// A column without a sort order keeps the previous one, but the set is still queried again.
void CFireDataSource::Sort(int col, bool descending)
{
    if (!m_pFireSet)
        return;
    const std::string sort = SortOf(col, descending);
    if (!sort.empty())
        m_pFireSet->m_strSort = sort;
    SetFireSet(m_pFireSet);
}

// Rows count from 1 here and both ends are included, unlike the 0-based rows of the cells. A last
// beyond the end is cut to the row count, while a first beyond it is refused.
bool CFireDataSource::DeleteRange(long first, long last)
{
    if (!m_pFireSet || last < first || first < 1 || first > m_nRows)
        return false;
    last = std::min<long>(last, m_nRows);
    m_pFireSet->SetAbsolutePosition(first);
    if (m_pFireSet->IsEOF())
        return false;
    m_pFireSet->Delete();
    // The first row is already deleted, so the loop runs last - first times: for 3 to 5 it runs
    // twice and removes rows 4 and 5. A deleted record stays current until the cursor moves, which
    // is why MoveNext comes before each Delete.
    for (long i = 0; i < last - first; ++i)
    {
        m_pFireSet->MoveNext();
        if (m_pFireSet->IsEOF())
            break;
        m_pFireSet->Delete();
    }
    // The deletions moved the cursor without updating m_nCurrentRow and left the row count too
    // high; this sets both right before the next cell is read.
    SetFireSet(m_pFireSet);
    return true;
}

} // namespace fires
