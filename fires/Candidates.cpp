/*
 * Keeps the results of fire analyses as database records and shows them as a table. CCandidateSet
 * maps a record to its fields, and AddCandidateRow appends one from the working set and the fire
 * statistics. CCandidatesDataSource reads cells by moving the set's cursor to the wanted row, and
 * also sorts, edits comments, deletes rows and writes CSV. SetRecordset must come first, since the
 * other methods rely on its set and row count; Sort and DeleteRange run it again, after which
 * earlier row numbers may mean other records.
 */
#include "fires/Candidates.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/WorkingSet.h"
#include "fires/FireStats.h"
#include "fires/GridRows.h"

#include <cstdio>

namespace
{

// The three models' columns, each led by its kind (fire day), its acres (large fire day) or its
// fires (multiple fire day), then its fit in the order of ModelFields::fit.
constexpr int kModels = 3;
// The table column where the models begin: three models of five columns fill 7 to 21, and the
// comment follows at 22.
constexpr int kFirstModelColumn = 7;
// Seven values are stored for each model, but GetCell shows the first five; intercept and slope
// stay in the record.
constexpr int kFitValues = 7;
const char* const kModelColumns[kModels][kFitValues + 1] = {
    {"[FD_Type]", "[FD_R2]", "[FD_Chi2]", "[FD_PVal]", "[FD_PMin]", "[FD_PMax]", "[FD_Beta0]",
     "[FD_Beta1]"},
    {"[LFD_Acres]", "[LFD_R2]", "[LFD_Chi2]", "[LFD_PVal]", "[LFD_PMin]", "[LFD_PMax]",
     "[LFD_Beta0]", "[LFD_Beta1]"},
    {"[MFD_NumFires]", "[MFD_R2]", "[MFD_Chi2]", "[MFD_PVal]", "[MFD_PMin]", "[MFD_PMax]",
     "[MFD_Beta0]", "[MFD_Beta1]"},
};

// Points into the members of one CCandidateSet, so it is valid only as long as that set. The
// addresses matter too: the null checks in GetCell find a field by its address.
struct ModelFields
{
    std::string* lead;
    // R², chi², p-value, lowest and highest probability, intercept and slope.
    double* fit[kFitValues];
};

// Model 0 is the fire day, 1 the large fire day; any other number gives the multiple fire day. The
// order must match kModelColumns and the fits table in AddCandidateRow.
ModelFields ModelOf(CCandidateSet& s, int model)
{
    switch (model)
    {
    case 0:
        return {&s.m_FD_Type,
                {&s.m_FD_R2, &s.m_FD_Chi2, &s.m_FD_PVal, &s.m_FD_PMin, &s.m_FD_PMax, &s.m_FD_Beta0,
                 &s.m_FD_Beta1}};
    case 1:
        return {&s.m_LFD_Acres,
                {&s.m_LFD_R2, &s.m_LFD_Chi2, &s.m_LFD_PVal, &s.m_LFD_PMin, &s.m_LFD_PMax,
                 &s.m_LFD_Beta0, &s.m_LFD_Beta1}};
    default:
        return {&s.m_MFD_NumFires,
                {&s.m_MFD_R2, &s.m_MFD_Chi2, &s.m_MFD_PVal, &s.m_MFD_PMin, &s.m_MFD_PMax,
                 &s.m_MFD_Beta0, &s.m_MFD_Beta1}};
    }
}

} // namespace

CCandidateSet::CCandidateSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of RFX calls in DoFieldExchange: 11 before the loop, 3 models of 8
    // columns, and the comment make 36. A new column needs both changed.
    m_nFields = 36;
    m_nDefaultType = dynaset;
}

CCandidateSet::~CCandidateSet() = default;

void CCandidateSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station);
    RFX_Text(pFX, "[MODEL]", m_MODEL);
    RFX_Text(pFX, "[VarName]", m_VarName);
    RFX_Long(pFX, "[StartYear]", m_StartYear);
    RFX_Long(pFX, "[EndYear]", m_EndYear);
    RFX_Text(pFX, "[StartMonth]", m_StartMonth);
    RFX_Text(pFX, "[EndMonth]", m_EndMonth);
    RFX_Long(pFX, "[StartDay]", m_StartDay);
    RFX_Long(pFX, "[EndDay]", m_EndDay);
    RFX_Date(pFX, "[GreenJulian]", m_GreenJulian);
    RFX_Date(pFX, "[FreezeJulian]", m_FreezeJulian);
    for (int model = 0; model < kModels; ++model)
    {
        const ModelFields fields = ModelOf(*this, model);
        RFX_Text(pFX, kModelColumns[model][0], *fields.lead);
        // Name 0 is the lead, so fit value i belongs to name i + 1.
        for (int i = 0; i < kFitValues; ++i)
            RFX_Double(pFX, kModelColumns[model][i + 1], *fields.fit[i]);
    }
    RFX_Text(pFX, "[Comment]", m_Comment);
}

namespace fires
{

namespace
{

// Strips blanks and tabs from both ends, no other white space; a text of nothing else becomes
// empty.
std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The calendar number of a month-name column, for sorting (an unknown name counts as December,
// as everywhere else in the program).
std::string MonthNumber(const char* column)
{
    // December is left out because the ELSE branch gives 12.
    static const char* const kNames[] = {"JANUARY",   "FEBRUARY", "MARCH",   "APRIL",
                                         "MAY",       "JUNE",     "JULY",    "AUGUST",
                                         "SEPTEMBER", "OCTOBER",  "NOVEMBER"};
    // The outer CASE keeps a null month null; without it, null would match no name and fall to 12.
    // UPPER and TRIM let " March" count as 3.
    std::string sql = std::string("(CASE WHEN ") + column +
                      " IS NULL THEN NULL ELSE CASE UPPER(TRIM(" + column + "))";
    for (int m = 0; m < 11; ++m)
        sql += std::string(" WHEN '") + kNames[m] + "' THEN " + std::to_string(m + 1);
    return sql + " ELSE 12 END END)";
}

std::string Format(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

std::string Range(double low, double high)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f - %.2f", low, high);
    return text;
}

// The month number of a month name (0 for an empty one).
int MonthOf(const std::string& name);

} // namespace

// Without a working set or its database nothing is added and nothing is reported. The statistics
// may be null: the record then gets the period, names and dates, while its model fields stay as
// AddNew left them.
void AddCandidateRow(CCorvathSet* ws, const CFireStats* stats, const std::string& model,
                     const std::string& varName)
{
    if (!ws || !ws->m_pDatabase)
        return;
    CDatabase* db = ws->m_pDatabase;
    CCandidateSet set(db);
    set.Open();
    set.AddNew();
    set.m_SIG_Station = ws->m_SIGStation;
    set.m_StartYear = ws->m_StartYear;
    set.m_EndYear = ws->m_EndYear;
    set.m_StartMonth = ws->m_StartMonth;
    set.m_EndMonth = ws->m_EndMonth;
    set.m_StartDay = ws->m_StartDay;
    set.m_EndDay = ws->m_EndDay;
    set.m_Comment.clear();
    // Marks the comment as not null, so that the new record holds an empty text.
    set.SetFieldNull(&set.m_Comment, false);
    // The statistics win over the arguments: their variable name is taken whenever they are given,
    // their model text only when it is not empty.
    set.m_VarName = stats ? stats->varName : varName;
    set.m_MODEL = stats && !stats->modelText.empty() ? stats->modelText : model;

    // Green-up and freeze of the station, or of the SIG's first member, as the analysis took
    // them.
    const std::vector<RunStation> stations = RunStationsOf(*ws);
    // With no station, or a first one that was not found, both dates stay as AddNew left them; a
    // single null date is likewise passed over.
    if (!stations.empty() && stations.front().found)
    {
        if (!stations.front().greenUp.IsNull())
            set.m_GreenJulian = stations.front().greenUp;
        if (!stations.front().freeze.IsNull())
            set.m_FreezeJulian = stations.front().freeze;
    }

    if (stats)
    {
        set.m_FD_Type = stats->CandidateCauseText();
        // Conditional statistics are marked by " (C)" after both the acres and the number of
        // fires, so the two fields hold text, not numbers.
        const char* conditional = stats->conditional ? " (C)" : "";
        set.m_LFD_Acres = std::to_string(stats->lfdAcres) + conditional;
        set.m_MFD_NumFires = std::to_string(stats->mfdFires) + conditional;
        // Rows follow ModelOf's model numbers and values the order of ModelFields::fit. Two
        // swapped values would still compile and land in the wrong columns.
        const double fits[kModels][kFitValues] = {
            {stats->fdRSquare, stats->fdChiSquare, stats->fdPValue, stats->fdLowP, stats->fdHighP,
             stats->fdIntercept, stats->fdSlope},
            {stats->lfdRSquare, stats->lfdChiSquare, stats->lfdPValue, stats->lfdLowP,
             stats->lfdHighP, stats->lfdIntercept, stats->lfdSlope},
            {stats->mfdRSquare, stats->mfdChiSquare, stats->mfdPValue, stats->mfdLowP,
             stats->mfdHighP, stats->mfdIntercept, stats->mfdSlope}};
        for (int model = 0; model < kModels; ++model)
        {
            const ModelFields fields = ModelOf(set, model);
            for (int i = 0; i < kFitValues; ++i)
                *fields.fit[i] = fits[model][i];
        }
    }
    set.Update();
    set.Close();
}

// ---- The data source -------------------------------------------------------------------------

namespace
{
// One table column: its heading, width, the group WriteCsv can leave out, and the sort terms for
// both directions.
struct ColumnSpec
{
    const char* heading;
    int width;
    CCandidatesDataSource::Group group;
    const char* ascending; // null: the months sort of the annual filter
    const char* descending;
};

using G = CCandidatesDataSource::Group;
// The position in this table is the column number that SortOf, GetCell and WriteCsv use, so moving
// a row means changing them as well. DESC applies only to the term before it: "Years" descending
// still sorts the end years upwards within a start year. The P-Range columns sort by the low end
// first when ascending and by the high end first when descending.
const ColumnSpec kSpecs[CCandidatesDataSource::kColumns] = {
    {"SIG/Station", 88, G::kNone, "[SIG_Station],[StartYear],[EndYear]",
     "[SIG_Station] DESC,[StartYear] DESC,[EndYear]"},
    {"Years", 66, G::kNone, "[StartYear],[EndYear],[SIG_Station]",
     "[StartYear] DESC,[EndYear],[SIG_Station]"},
    {"Annual Filter", 88, G::kNone, nullptr, nullptr},
    {"Variable", 66, G::kNone, "[VarName],[SIG_Station]", "[VarName] DESC,[SIG_Station]"},
    {"Model", 66, G::kNone, "[MODEL],[SIG_Station]", "[MODEL] DESC,[SIG_Station]"},
    {"Greenup", 66, G::kNone, "[GreenJulian],[SIG_Station]", "[GreenJulian] DESC,[SIG_Station]"},
    {"Freeze", 66, G::kNone, "[FreezeJulian],[SIG_Station]", "[FreezeJulian] DESC,[SIG_Station]"},
    {"FD Type", 66, G::kNone, "[FD_Type],[SIG_Station]", "[FD_Type] DESC,[SIG_Station]"},
    {"FD R^2", 66, G::kFireDay, "[FD_R2],[SIG_Station]", "[FD_R2] DESC,[SIG_Station]"},
    {"FD Chi^2", 66, G::kFireDay, "[FD_Chi2],[SIG_Station]", "[FD_Chi2] DESC,[SIG_Station]"},
    {"FD P-Val", 66, G::kFireDay, "[FD_PVal],[SIG_Station]", "[FD_PVal] DESC,[SIG_Station]"},
    {"FD P-Range", 88, G::kFireDay, "[FD_PMin],[FD_PMax],[SIG_Station]",
     "[FD_PMax] DESC,[FD_PMin] DESC,[SIG_Station]"},
    {"LFD Acres", 66, G::kLargeFireDay, "[LFD_Acres],[SIG_Station]",
     "[LFD_Acres] DESC,[SIG_Station]"},
    {"LFD R^2", 66, G::kLargeFireDay, "[LFD_R2],[SIG_Station]", "[LFD_R2] DESC,[SIG_Station]"},
    {"LFD Chi^2", 66, G::kLargeFireDay, "[LFD_Chi2],[SIG_Station]",
     "[LFD_Chi2] DESC,[SIG_Station]"},
    {"LFD P-Val", 66, G::kLargeFireDay, "[LFD_PVal],[SIG_Station]",
     "[LFD_PVal] DESC,[SIG_Station]"},
    {"LFD P-Range", 88, G::kLargeFireDay, "[LFD_PMin],[LFD_PMax],[SIG_Station]",
     "[LFD_PMax] DESC,[LFD_PMin] DESC,[SIG_Station]"},
    {"MFD Fires", 66, G::kMultiFireDay, "[MFD_NumFires],[SIG_Station]",
     "[MFD_NumFires] DESC,[SIG_Station]"},
    {"MFD R^2", 66, G::kMultiFireDay, "[MFD_R2],[SIG_Station]", "[MFD_R2] DESC,[SIG_Station]"},
    {"MFD Chi^2", 66, G::kMultiFireDay, "[MFD_Chi2],[SIG_Station]",
     "[MFD_Chi2] DESC,[SIG_Station]"},
    {"MFD P-Val", 66, G::kMultiFireDay, "[MFD_PVal],[SIG_Station]",
     "[MFD_PVal] DESC,[SIG_Station]"},
    {"MFD P-Range", 88, G::kMultiFireDay, "[MFD_PMin],[MFD_PMax],[SIG_Station]",
     "[MFD_PMax] DESC,[MFD_PMin] DESC,[SIG_Station]"},
    {"Comment", 220, G::kNone, "[Comment],[SIG_Station]", "[Comment] DESC,[SIG_Station]"},
};

// A name of blanks alone counts as empty and gives 0 without asking MonthFromName.
int MonthOf(const std::string& name)
{
    const std::string t = Trim(name);
    if (t.empty())
        return 0;
    return MonthFromName(t);
}
} // namespace

// A column outside the table gives an empty heading; ColumnWidth and GroupOf answer 0 and kNone in
// the same way.
const char* CCandidatesDataSource::Heading(int col)
{
    return col >= 0 && col < kColumns ? kSpecs[col].heading : "";
}

int CCandidatesDataSource::ColumnWidth(int col)
{
    return col >= 0 && col < kColumns ? kSpecs[col].width : 0;
}

CCandidatesDataSource::Group CCandidatesDataSource::GroupOf(int col)
{
    return col >= 0 && col < kColumns ? kSpecs[col].group : kNone;
}

// Returns the sort terms without the words ORDER BY. An unknown column gives an empty text, which
// Sort takes as nothing to do.
std::string CCandidatesDataSource::SortOf(int col, bool descending)
{
    if (col < 0 || col >= kColumns)
        return {};
    // Handled before the table lookup, because this column's sort texts are null there and a
    // std::string must not be built from null. Sorting the month names as they stand would put
    // April before January, hence the month numbers.
    if (col == 2)
    {
        const std::string d = descending ? " DESC" : "";
        return MonthNumber("[StartMonth]") + d + ",[StartDay]" + d + "," +
               MonthNumber("[EndMonth]") + d + ",[EndDay]" + d + ",[SIG_Station]";
    }
    return descending ? kSpecs[col].descending : kSpecs[col].ascending;
}

// Keeps the pointer, so the set must stay alive while it is in use here. Null detaches the source
// and leaves 0 rows. The row count is taken at this moment; records added later are not seen until
// the next call.
void CCandidatesDataSource::SetRecordset(CCandidateSet* set)
{
    m_set = set;
    m_rows = 0;
    m_current = 0;
    if (!set)
        return;
    // An open set has to run its query again to pick up a new sort or dropped records.
    if (set->IsOpen())
        set->Requery();
    else
        set->Open();
    m_rows = CountToEndAndRewind(*set);
}

// Puts the set's cursor on a row counted from 0. Rows outside the counted range are refused
// without moving.
bool CCandidatesDataSource::MoveTo(int row)
{
    if (!m_set || row < 0 || row >= m_rows)
        return false;
    // Absolute positions count from 1, so row 4 is position 5.
    if (row == 0)
        m_set->MoveFirst();
    else if (row == m_rows - 1)
        m_set->MoveLast();
    else
        m_set->SetAbsolutePosition(row + 1);
    m_current = row;
    // The count may be out of date, so the cursor is checked for having really landed on a record.
    return !m_set->IsEOF() && !m_set->IsBOF();
}

// Row -1 asks for the column heading and column -1 for the row's number, counted from 1. Any other
// call moves the set's cursor to the row and leaves it there. A row that cannot be reached and a
// null field both give an empty text.
std::string CCandidatesDataSource::GetCell(int row, int col)
{
    if (row == -1)
        return Heading(col);
    if (col == -1)
        return std::to_string(row + 1);
    if (!MoveTo(row))
        return {};
    CCandidateSet& s = *m_set;
    // IsFieldNull knows a field by its address, so the helpers below take references; a copy would
    // have an address the set does not know.
    auto null = [&](const void* field) { return s.IsFieldNull(field); };
    auto number = [&](const double& v, const char* format)
    { return null(&v) ? std::string() : Format(format, v); };
    // One missing end empties the whole range.
    auto range = [&](const double& low, const double& high)
    { return null(&low) || null(&high) ? std::string() : Range(low, high); };
    auto text = [&](const std::string& v) { return null(&v) ? std::string() : Trim(v); };
    auto monthDay = [&](const COleDateTime& d)
    {
        if (null(&d) || !d.IsValid())
            return std::string();
        return std::to_string(d.GetMonth()) + "/" + std::to_string(d.GetDay());
    };
    // From column 7 on, each model's five columns: its lead, R², chi², p-value and p-range.
    if (col >= kFirstModelColumn && col < kCommentColumn)
    {
        // Column 14 gives (14 - 7) / 5 = 1, the large fire day, and remainder 2, its chi².
        const ModelFields m = ModelOf(s, (col - kFirstModelColumn) / 5);
        switch ((col - kFirstModelColumn) % 5)
        {
        case 0:
            return text(*m.lead);
        case 1:
            return number(*m.fit[0], "%.2f");
        case 2:
            return number(*m.fit[1], "%.2f");
        case 3:
            return number(*m.fit[2], "%.4f");
        default:
            return range(*m.fit[3], *m.fit[4]);
        }
    }
    switch (col)
    {
    case 0:
        return null(&s.m_SIG_Station) ? std::string() : s.m_SIG_Station;
    case 1:
        if (null(&s.m_StartYear) || null(&s.m_EndYear))
            return {};
        return std::to_string(s.m_StartYear) + " - " + std::to_string(s.m_EndYear);
    case 2:
    {
        // All four parts must be present, or the cell stays empty.
        if (null(&s.m_StartMonth) || null(&s.m_StartDay) || null(&s.m_EndMonth) ||
            null(&s.m_EndDay))
            return {};
        char t[64];
        // March 1 to October 31 shows as "3/1 - 10/31".
        std::snprintf(t, sizeof t, "%d/%ld - %d/%ld", MonthOf(s.m_StartMonth), s.m_StartDay,
                      MonthOf(s.m_EndMonth), s.m_EndDay);
        return t;
    }
    case 3:
        return text(s.m_VarName);
    case 4:
        return text(s.m_MODEL);
    case 5:
        return monthDay(s.m_GreenJulian);
    case 6:
        return monthDay(s.m_FreezeJulian);
    case 22:
        return null(&s.m_Comment) ? std::string() : s.m_Comment;
    default:
        return {};
    }
}

// A comment that is too long is refused, not cut, and the record stays unchanged. The limit counts
// bytes, not letters.
bool CCandidatesDataSource::SetComment(int row, const std::string& text)
{
    if (text.size() > kMaxCandidateComment || !MoveTo(row))
        return false;
    m_set->Edit();
    // An empty text is stored as null, which GetCell shows as an empty cell.
    if (text.empty())
        m_set->SetFieldNull(&m_set->m_Comment);
    else
        m_set->m_Comment = text;
    m_set->Update();
    return true;
}

void CCandidatesDataSource::Sort(int col, bool descending)
{
    if (!m_set)
        return;
    const std::string sort = SortOf(col, descending);
    if (sort.empty())
        return;
    // The new order takes effect through the query that SetRecordset runs again, which also resets
    // the current row to 0.
    m_set->m_strSort = sort;
    SetRecordset(m_set);
}

// Deletes records first to last, counted from 1 and both included, unlike the rows of MoveTo. An
// end past the table is cut back: 3 to 99 of 5 records deletes 3, 4 and 5. A start past the table
// is refused.
bool CCandidatesDataSource::DeleteRange(long first, long last)
{
    if (!m_set || m_rows == 0 || last < first || first < 1 || first > m_rows)
        return false;
    last = std::min<long>(last, m_rows);
    m_set->SetAbsolutePosition(first);
    for (long i = first; i <= last && !m_set->IsEOF(); ++i)
    {
        m_set->Delete();
        // After Delete the cursor still stands on the deleted record, so it must move on before
        // the next Delete; after the last one no move is needed.
        if (i < last)
            m_set->MoveNext();
    }
    // Counts again, since m_rows still includes the deleted records.
    SetRecordset(m_set);
    return true;
}

// Puts the text in quotes and doubles each quote inside it, so that commas and line breaks stay
// within one field: 5" becomes "5""".
std::string CsvQuote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

void CCandidatesDataSource::WriteCsv(std::ostream& out, bool fireDay, bool largeFireDay,
                                     bool multiFireDay)
{
    // These names must keep step with the columns that the test below lets through. FD_Type stands
    // in the fixed part because its column belongs to no group, while LFD_Acres and MFD_Fires go
    // with theirs.
    out << "SIG/Station,Years,Annual_Filter,Variable,Model,Greenup,Freeze,FD_Type";
    if (fireDay)
        out << ",FD_R^2,FD_Chi^2,FD_P-Val,FD_P-Range";
    if (largeFireDay)
        out << ",LFD_Acres,LFD_R^2,LFD_Chi^2,LFD_P-Val,LFD_P-Range";
    if (multiFireDay)
        out << ",MFD_Fires,MFD_R^2,MFD_Chi^2,MFD_P-Val,MFD_P-Range";
    out << ",Comment\n";
    auto shown = [&](int col)
    {
        switch (GroupOf(col))
        {
        case kFireDay:
            return fireDay;
        case kLargeFireDay:
            return largeFireDay;
        case kMultiFireDay:
            return multiFireDay;
        default:
            return true;
        }
    };
    for (int row = 0; row < m_rows; ++row)
    {
        for (int col = 0; col < kColumns; ++col)
        {
            if (!shown(col))
                continue;
            // Column 0 belongs to no group and is written in every row, so a comma before each
            // later cell cannot start a line.
            if (col > 0)
                out << ',';
            const std::string cell = GetCell(row, col);
            // Trims the model cells from column 8 to 21; the others go out as GetCell returns
            // them.
            out << CsvQuote(col >= 8 && col < kCommentColumn ? Trim(cell) : cell);
        }
        out << '\n';
    }
}

} // namespace fires
