// The six display classes of a variable that the probability and persistence reports sort values
// into, kept one row per variable in cvrSeasonBins.
//
// Class k (1..6) is the half-open interval [Min k, Max k). A table is valid when every class has
// Min < Max and each class starts exactly where the one before it ends, so that six valid
// classes cover one range without gaps or overlaps. Rows written elsewhere may overlap; a value
// in an overlap belongs to the lower class.
#pragma once

#include "db/Recordset.h"

#include <array>
#include <string>

class CDatabase;

namespace reports
{

inline constexpr int kSeasonClasses = 6;

// One variable's six classes as plain values.
struct SeasonClasses
{
    std::array<double, kSeasonClasses> min{};
    std::array<double, kSeasonClasses> max{};
    // False when the variable has no stored classes (no row, or a row without bounds): such a
    // table places no value in any class.
    bool defined = false;

    // The class index 0..5 of a value, or -1 when it lies in no class (NaN included).
    int BinOf(double value) const;
};

// Which class rule a table breaks.
enum class ClassRule
{
    Valid,
    MaxNotAboveMin, // "Max must be greater than Min."
    GapOrOverlap,   // "Max must be equal to next row's Min."
};
// The first rule the six classes break, class by class from class 1.
ClassRule CheckClasses(const SeasonClasses& classes);

// The stored classes of a VarID (variable id + 1); `defined` is false when the row is missing
// or holds no bounds. Database errors pass on as CDBException.
SeasonClasses LoadSeasonClasses(CDatabase& db, int varID);
// Stores the classes in the VarID's row, adding the row when the variable has none yet.
void StoreSeasonClasses(CDatabase& db, int varID, const SeasonClasses& classes);

// A class bound as the class grids show it ("%.2f") and a saved run keeps it ("%6.2f"): two
// decimals, or all of its decimals (never an exponent) where two would change it, so that a
// grid left as shown and a batch replaying a run take the stored bound (50.125, not 50.13).
std::string ClassBoundText(double bound, const char* twoDecimals = "%.2f");

} // namespace reports

// cvrSeasonBins through the record-set layer: one row per variable, the six maxima bound before
// the six minima. A caller selects a variable with the filter "[VarID] = %d" and a requery.
class CSeasonBinSet : public CRecordset
{
public:
    explicit CSeasonBinSet(CDatabase* pDatabase);

    unsigned char m_VarID = 0;
    double m_Bin1Max = 0.0, m_Bin2Max = 0.0, m_Bin3Max = 0.0, m_Bin4Max = 0.0, m_Bin5Max = 0.0,
           m_Bin6Max = 0.0;
    double m_Bin1Min = 0.0, m_Bin2Min = 0.0, m_Bin3Min = 0.0, m_Bin4Min = 0.0, m_Bin5Min = 0.0,
           m_Bin6Min = 0.0;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrSeasonBins]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The class index 0..5 of a value in the current row, -1 when in none (also without a row).
    int BinOf(double value) const;
    // The current row's classes (not defined without a current row or with empty bounds).
    reports::SeasonClasses Classes() const;
    // Writes the classes into the bound members (the caller edits and updates the row).
    void SetClasses(const reports::SeasonClasses& classes);
};
