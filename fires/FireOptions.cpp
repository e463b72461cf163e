#include "fires/FireOptions.h"

#include "db/Database.h"
#include "db/FireSets.h"
#include "engine/ClimateSet.h"
#include "engine/FireDay.h"
#include "fires/TypedCells.h"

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
    set.Requery();
}

std::array<bool, 9> CauseBoxes(long mask)
{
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

long CountedHumanCauses(bool human, long mask)
{
    return human ? mask : kEveryHumanCause;
}

std::string ReadThresholdField(const std::string& text, const char* field, int& value)
{
    static const rules::Range kThresholds{1, 30000, "1 to 30000"};
    double read = 0.0;
    bool empty = false;
    std::string refused = fires::ReadTypedNumber(text, field, kThresholds, true, read, empty);
    if (refused.empty() && empty)
        refused = std::string("Error: ") + field + " needs a number (" + kThresholds.text + ").";
    if (refused.empty())
        value = static_cast<int>(read);
    return refused;
}

std::vector<VariableChoice> VariableChoices(CDatabase& db, int sortOrder, bool nelson)
{
    std::vector<VariableChoice> choices;
    CClimateSet set(&db);
    set.SetSortOrder(sortOrder);
    set.Open();
    for (; !set.IsEOF(); set.MoveNext())
    {
        if (nelson && !(set.m_OptionType == 1 && set.m_VarID <= 20 && set.m_VarID != 15))
            continue;
        choices.push_back({set.m_VariableName, set.m_VarID});
    }
    set.Close();
    return choices;
}

} // namespace fireopts
