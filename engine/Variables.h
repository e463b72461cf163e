// The variable list of the climatology engine. Every daily quantity the engine analyses has an id
// 0..99: ids 0..44 are computed by the engine, ids 45..99 are user variables read from
// cvrUserVals. Tables that store a variable store VarID = id + 1.
#pragma once

#include <array>
#include <vector>

inline constexpr int kVariableSlots = 100;    // ids 0..99
inline constexpr int kComputedVariables = 45; // ids 0..44
inline constexpr int kFirstUserVariable = 45; // ids 45..99 are user variables

// Report column headings indexed by id; empty texts for the user variables.
extern const std::array<const char*, kVariableSlots> g_VariableLabels;
// Width and precision of the printf conversion of each id ("5.0f"), without the "%".
extern const std::array<const char*, kVariableSlots> g_VariableFormats;

// "" for an id outside 0..99.
const char* GetVariableLabel(int id);
const char* GetVariableFormat(int id);

// 1 for the outputs of the fire-danger library (11..22), 2 for wind direction and state of
// weather (23, 24), 3 for the Canadian system (25..31), 0 for everything else.
int GetVariableModelGroup(int id);

inline bool IsLibraryVariable(int id)
{
    return id >= 11 && id <= 22;
}
inline bool IsCanadianVariable(int id)
{
    return id >= 25 && id <= 31;
}
inline bool IsLiveFuelVariable(int id)
{
    return id == 39 || id == 42 || id == 43;
}
inline bool IsUserVariable(int id)
{
    return id >= kFirstUserVariable && id < kVariableSlots;
}

// The models a run must step for its selected ids.
struct ModelFlags
{
    bool library = false;  // any id 11..22
    bool canadian = false; // any id 25..31
    bool liveFuel = false; // any of 39, 42, 43
};
ModelFlags ModelFlagsFor(const std::vector<int>& ids);
