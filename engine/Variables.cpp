#include "engine/Variables.h"

namespace
{
template <typename F> std::array<const char*, kVariableSlots> Fill(F first)
{
    std::array<const char*, kVariableSlots> table{};
    for (auto& slot : table)
        slot = "";
    first(table);
    return table;
}
} // namespace

const std::array<const char*, kVariableSlots> g_VariableLabels = Fill(
    [](auto& t)
    {
        const char* labels[kComputedVariables] = {
            " Temp", " AvgT", " MinT", " MaxT", "   RH", " AvRH", " MnRH", " MxRH", " Rain",
            " RnDr", " Wind", "   SC", "  ERC", "   BI", " KBDI", "   IC", "  FM1", " FM10",
            " F100", " 1000", "  FMH", "  FMW", "X1000", " WDIR", "  SOW", " FFMC", "  DMC",
            "   DC", "  ISI", "  BUI", "  FWI", "  DSR", " GDir", " GSpd", " SolR", "WFlag",
            "DPT",   "VPDM",  "VPDA",  "LFI",   "WAZI",  "HrRa",  "LHerb", "LWood", " FFWI"};
        for (int i = 0; i < kComputedVariables; ++i)
            t[i] = labels[i];
    });

const std::array<const char*, kVariableSlots> g_VariableFormats = Fill(
    [](auto& t)
    {
        for (int i = 0; i < kComputedVariables; ++i)
            t[i] = "5.0f";
        t[8] = "5.2f";  // precipitation amount
        t[41] = "5.2f"; // hourly precipitation
    });

const char* GetVariableLabel(int id)
{
    return id >= 0 && id < kVariableSlots ? g_VariableLabels[id] : "";
}

const char* GetVariableFormat(int id)
{
    return id >= 0 && id < kVariableSlots ? g_VariableFormats[id] : "";
}

int GetVariableModelGroup(int id)
{
    if (IsLibraryVariable(id))
        return 1;
    if (id == 23 || id == 24)
        return 2;
    if (IsCanadianVariable(id))
        return 3;
    return 0;
}

ModelFlags ModelFlagsFor(const std::vector<int>& ids)
{
    ModelFlags flags;
    for (int id : ids)
    {
        flags.library = flags.library || IsLibraryVariable(id);
        flags.canadian = flags.canadian || IsCanadianVariable(id);
        flags.liveFuel = flags.liveFuel || IsLiveFuelVariable(id);
    }
    return flags;
}
