// The climatology options table cvrClimateOptions: one row per variable with its names, the
// outputs chosen in the climatology options view, its critical percentiles and its place in the
// daily listing.
#pragma once

#include "db/Recordset.h"

#include <string>
#include <vector>

class CClimateSet : public CRecordset
{
public:
    explicit CClimateSet(CDatabase* pDatabase);

    std::string m_VariableName; // [Variable Name]
    std::string m_ShortName;    // [ShortName]
    unsigned char m_VarID = 0;  // variable id + 1
    float m_BinSize = 0.0f;
    long m_OptionType = 0;
    bool m_StatsTable = false;
    bool m_StatsGraph = false;
    bool m_DailyFreqs = false;
    bool m_PeriodMins = false;
    bool m_PeriodMaxs = false;
    bool m_DataCount = false;
    long m_CriticalPercentile = 0;
    long m_CriticalPercentile2 = 0;
    long m_DailyList = 0;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrClimateOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The kinds of variable a climatology lists and runs (computed daily variables, the
    // fire-danger library's, the Canadian and user variables): the filter of the climatology
    // options window and of every replay of a climatology, so that a row the window does not
    // show is never run. Wind direction and state of weather (kind 2) are no climatology
    // variables.
    static constexpr const char* kListedKinds =
        "[OptionType] = 0 Or [OptionType] = 1 Or [OptionType] = 3 Or [OptionType] = 4";

    // 1 "[Variable Name]", 2 "[OptionType],[VarID]", any other value "[VarID]".
    void SetSortOrder(int sortOrder);
    // Whether the current row has any output chosen.
    bool AnyOutput() const;
    // The variable ids (VarID - 1) of every row with an output chosen, in row order, walking the
    // set from its first row (opened with its current filter and sort when closed).
    std::vector<int> SelectedOutputIds();
};
