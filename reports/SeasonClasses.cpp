/*
 * Sorts values into six half-open classes and moves the class bounds between plain SeasonClasses
 * values and their row in cvrSeasonBins. Two routes lead to that row: LoadSeasonClasses and
 * StoreSeasonClasses run their own SQL, while CSeasonBinSet binds the columns to its members
 * through the record-set layer. Both routes meet in SeasonClasses, whose BinOf also serves the
 * record set. Neither loading nor storing checks the bounds; a caller that needs valid classes has
 * to call CheckClasses.
 */
#include "reports/SeasonClasses.h"

#include "db/Database.h"
#include "platform/FieldText.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace reports
{

std::string ClassBoundText(double bound, const char* twoDecimals)
{
    char shown[400];
    std::snprintf(shown, sizeof shown, twoDecimals, bound);
    double read = 0.0;
    // Keeps the two-decimal text only if it reads back as the same double: 50.25 passes, 50.125
    // does not and goes on to to_chars. Infinities and NaN leave here as printf writes them.
    if (!std::isfinite(bound) ||
        (fieldtext::Decimal(shown, read) == fieldtext::Read::Number && read == bound))
        return shown;
    // Gives the shortest digits that read back as the same double. to_chars writes no terminator,
    // so the string is built up to the returned end pointer.
    const auto end = std::to_chars(shown, shown + sizeof shown, bound, std::chars_format::fixed).ptr;
    return std::string(shown, end);
}

int SeasonClasses::BinOf(double value) const
{
    if (!defined)
        return -1;
    // The first match wins, which gives a value in an overlap to the lower class. With bounds 0,
    // 10, 20 the value 10 goes to index 1, as a maximum is exclusive.
    for (int k = 0; k < kSeasonClasses; ++k)
        if (min[k] <= value && value < max[k])
            return k;
    return -1;
}

ClassRule CheckClasses(const SeasonClasses& c)
{
    for (int k = 0; k < kSeasonClasses; ++k)
    {
        // Written as a negation so that a NaN bound breaks the rule too.
        if (!(c.min[k] < c.max[k]))
            return ClassRule::MaxNotAboveMin;
        // Compared exactly: a maximum of 10 followed by a minimum of 10.5 is a gap.
        if (k + 1 < kSeasonClasses && c.min[k + 1] != c.max[k])
            return ClassRule::GapOrOverlap;
    }
    return ClassRule::Valid;
}

namespace
{
const char* const kColumns =
    "[Bin1Min],[Bin1Max],[Bin2Min],[Bin2Max],[Bin3Min],[Bin3Max],[Bin4Min],[Bin4Max],"
    "[Bin5Min],[Bin5Max],[Bin6Min],[Bin6Max]";
} // namespace

SeasonClasses LoadSeasonClasses(CDatabase& db, int varID)
{
    SeasonClasses c;
    CStatement s = db.Prepare(std::string("SELECT ") + kColumns +
                              " FROM [cvrSeasonBins] WHERE [VarID] = ?1 LIMIT 1");
    s.Bind(1, static_cast<std::int64_t>(varID));
    if (!s.Step())
        return c;
    bool anyBound = false;
    for (int k = 0; k < kSeasonClasses; ++k)
    {
        for (int side = 0; side < 2; ++side)
        {
            // Follows the order of kColumns: k = 2 with side = 1 gives column 5, Bin3Max.
            const int column = 2 * k + side;
            // A NULL reads as 0.0 below, so only the column type tells an empty row from one that
            // holds zeros.
            if (sqlite3_column_type(s.get(), column) != SQLITE_NULL)
                anyBound = true;
            (side == 0 ? c.min : c.max)[k] = sqlite3_column_double(s.get(), column);
        }
    }
    c.defined = anyBound;
    return c;
}

void StoreSeasonClasses(CDatabase& db, int varID, const SeasonClasses& classes)
{
    {
        CStatement exists = db.Prepare("SELECT 1 FROM [cvrSeasonBins] WHERE [VarID] = ?1");
        exists.Bind(1, static_cast<std::int64_t>(varID));
        // The new row holds only its VarID; the UPDATE below fills the bounds for new and existing
        // rows alike.
        if (!exists.Step())
        {
            CStatement add = db.Prepare("INSERT INTO [cvrSeasonBins] ([VarID]) VALUES (?1)");
            add.Bind(1, static_cast<std::int64_t>(varID));
            add.Step();
        }
    }
    CStatement s =
        db.Prepare("UPDATE [cvrSeasonBins] SET [Bin1Min]=?1,[Bin1Max]=?2,[Bin2Min]=?3,[Bin2Max]=?4,"
                   "[Bin3Min]=?5,[Bin3Max]=?6,[Bin4Min]=?7,[Bin4Max]=?8,[Bin5Min]=?9,[Bin5Max]=?10,"
                   "[Bin6Min]=?11,[Bin6Max]=?12 WHERE [VarID] = ?13");
    for (int k = 0; k < kSeasonClasses; ++k)
    {
        s.Bind(2 * k + 1, classes.min[k]);
        s.Bind(2 * k + 2, classes.max[k]);
    }
    s.Bind(13, static_cast<std::int64_t>(varID));
    s.Step();
}

} // namespace reports

CSeasonBinSet::CSeasonBinSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Has to match the RFX calls in DoFieldExchange: one byte and twelve doubles.
    m_nFields = 13;
    m_nDefaultType = dynaset;
}

void CSeasonBinSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Byte(pFX, "[VarID]", m_VarID);
    RFX_Double(pFX, "[Bin1Max]", m_Bin1Max);
    RFX_Double(pFX, "[Bin2Max]", m_Bin2Max);
    RFX_Double(pFX, "[Bin3Max]", m_Bin3Max);
    RFX_Double(pFX, "[Bin4Max]", m_Bin4Max);
    RFX_Double(pFX, "[Bin5Max]", m_Bin5Max);
    RFX_Double(pFX, "[Bin6Max]", m_Bin6Max);
    RFX_Double(pFX, "[Bin1Min]", m_Bin1Min);
    RFX_Double(pFX, "[Bin2Min]", m_Bin2Min);
    RFX_Double(pFX, "[Bin3Min]", m_Bin3Min);
    RFX_Double(pFX, "[Bin4Min]", m_Bin4Min);
    RFX_Double(pFX, "[Bin5Min]", m_Bin5Min);
    RFX_Double(pFX, "[Bin6Min]", m_Bin6Min);
}

reports::SeasonClasses CSeasonBinSet::Classes() const
{
    reports::SeasonClasses c;
    if (!IsOpen() || IsEOF() || IsBOF())
        return c;
    c.min = {m_Bin1Min, m_Bin2Min, m_Bin3Min, m_Bin4Min, m_Bin5Min, m_Bin6Min};
    c.max = {m_Bin1Max, m_Bin2Max, m_Bin3Max, m_Bin4Max, m_Bin5Max, m_Bin6Max};
    // One bound that is not null is enough to make the table defined, the same test as in
    // LoadSeasonClasses.
    const double* fields[] = {&m_Bin1Min, &m_Bin2Min, &m_Bin3Min, &m_Bin4Min,
                              &m_Bin5Min, &m_Bin6Min, &m_Bin1Max, &m_Bin2Max,
                              &m_Bin3Max, &m_Bin4Max, &m_Bin5Max, &m_Bin6Max};
    for (const double* f : fields)
        if (!IsFieldNull(f))
            c.defined = true;
    return c;
}

int CSeasonBinSet::BinOf(double value) const
{
    return Classes().BinOf(value);
}

void CSeasonBinSet::SetClasses(const reports::SeasonClasses& c)
{
    double* mins[] = {&m_Bin1Min, &m_Bin2Min, &m_Bin3Min, &m_Bin4Min, &m_Bin5Min, &m_Bin6Min};
    double* maxs[] = {&m_Bin1Max, &m_Bin2Max, &m_Bin3Max, &m_Bin4Max, &m_Bin5Max, &m_Bin6Max};
    for (int k = 0; k < reports::kSeasonClasses; ++k)
    {
        *mins[k] = c.min[k];
        *maxs[k] = c.max[k];
    }
}
