// The settings of the fire-danger projections: how Add Day fills a new projected day, the
// historic percentiles it uses, which calculated outputs are shown and reported, and how the
// projected line is drawn in graphs. Stored in the single row of cvrFxOpts and one cvrFxVars row
// per shown output.
#pragma once

#include <cstdint>
#include <vector>

class CDatabase;

class CProjectionOptions
{
public:
    // New-day rules of Add Day.
    enum AddRule
    {
        kSameAsPrevious = 0,
        kBlank = 1,
        kHistoricPercentiles = 2,
    };

    // Copies the settings and replaces the variable list with the other record's.
    void Copy(const CProjectionOptions& other);
    // Reads the first cvrFxOpts row (when there is one) and appends the cvrFxVars rows to the
    // variable list in table order. A percentile stored as a whole percent (above 1, as older
    // databases hold them) is read as that percent. Returns 0; database errors reach the caller.
    int Load(CDatabase& db);
    // Replaces the cvrFxOpts row and the cvrFxVars rows with this record, in one transaction.
    void Save(CDatabase& db) const;
    // Stores only what differs from `read` (the record as the window read it), onto the options
    // as stored now, in one transaction: each changed column of the cvrFxOpts row (a row is added
    // when there is none), and the cvrFxVars rows when the variable list changed. Another
    // window's change of another setting stays. False when nothing differs (nothing is written).
    bool SaveChanges(CDatabase& db, const CProjectionOptions& read) const;

    // A stored percentile as a fraction: values above 1 are whole percents.
    static double FractionOfStored(double stored);

    std::int32_t AddType = kSameAsPrevious;
    std::vector<std::int32_t> m_varIDs; // VarIDs (variable id + 1) of the shown outputs
    double RHPct = 0.5;                 // fractions 0..1
    double TempPct = 0.5;
    double WindPct = 0.5;
    std::uint32_t LineColor = 0; // 0x00BBGGRR
    std::int32_t LineWidth = 3;
    std::int32_t LineStyle = 0; // 0 Solid, 1 Dash, 2 Dot, 3 DashDot, 4 DashDotDot
};
