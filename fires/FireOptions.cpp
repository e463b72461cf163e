/*
 * Keeps the options row of one station or SIG, turns its cause mask into check boxes and back, and
 * lists the variables to choose from. CauseBoxes and CauseMask share one bit shift, so a mask made
 * only of bits 1 to 9 comes back unchanged.
 */
#include "fires/FireOptions.h"

#include "db/Database.h"
#include "db/FireSets.h"
#include "engine/ClimateSet.h"

namespace fireopts
{

void OpenOrAdd(CFireOptionsSet& set, const std::string& sigStation)
{
    set.m_strFilter = "[SIG/Station] = " + SqlQuote(sigStation);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    if (!set.IsEOF())
        return;
    set.AddNew();
    set.m_SIGStation = sigStation;
    set.m_Lightning = false;
    set.m_Human = false;
    set.m_All = true;
    set.m_Cumulative = false;
    set.m_Probability = false;
    set.m_Both = true;
    set.m_LFAcres = 10;
    set.m_MFDFires = 5;
    set.m_CauseFlag = 1022;
    set.m_VarID = 1;
    set.m_Conditional = true;
    set.Update();
    // The filter is still set, so the requery brings the set onto the row just added.
    set.Requery();
}

std::array<bool, 9> CauseBoxes(long mask)
{
    // 1024 is bit 10, which the loop below does not test, so no box is checked; -1 itself would
    // have every bit set.
    if (mask < 0)
        mask = 1024;
    std::array<bool, 9> boxes{};
    for (int i = 0; i < 9; ++i)
        boxes[i] = (mask & (1L << (i + 1))) != 0;
    return boxes;
}

long CauseMask(const std::array<bool, 9>& boxes)
{
    long mask = 0;
    for (int i = 0; i < 9; ++i)
        if (boxes[i])
            mask += 1L << (i + 1);
    return mask;
}

std::vector<VariableChoice> VariableChoices(CDatabase& db, int sortOrder, bool nelson)
{
    std::vector<VariableChoice> choices;
    CClimateSet set(&db);
    set.SetSortOrder(sortOrder);
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
    {
        if (nelson && !(set.m_VarID >= kFirstNelsonVarId && set.m_VarID <= kLastNelsonVarId))
            continue;
        choices.push_back({set.m_VariableName, set.m_VarID});
    }
    set.Close();
    return choices;
}

} // namespace fireopts
