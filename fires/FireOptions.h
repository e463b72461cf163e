// The fire analysis options of a station or SIG (one cvrFireOptions row), the human-cause mask
// of the cause codes dialog, and the variables the options dialog offers.
#pragma once

#include <array>
#include <string>
#include <vector>

class CDatabase;
class CFireOptionsSet;

namespace fireopts
{

// The row of a station or SIG, added with the defaults (all causes, both outputs, 10 acres,
// 5 fires, all nine human causes, variable 1, conditional) when there is none. The set is left
// open on the row. Throws CDBException on a database error.
void OpenOrAdd(CFireOptionsSet& set, const std::string& sigStation);

// The nine human-cause boxes (causes 2 to 10) of a mask: box i shows bit i + 1. A negative mask
// shows all nine cleared.
std::array<bool, 9> CauseBoxes(long mask);
// The mask of the nine boxes: the sum of 2^(i + 1) over the checked boxes.
long CauseMask(const std::array<bool, 9>& boxes);

// One entry of the variable list.
struct VariableChoice
{
    std::string name;
    int varId = 0; // 1-based
};
// The variables the stick model gives a daily value (VarID, 1-based): SC, ERC, BI, KBDI, IC and
// the 1-, 10-, 100- and 1000-hour moistures.
inline constexpr int kFirstNelsonVarId = 12;
inline constexpr int kLastNelsonVarId = 20;
// The variables of cvrClimateOptions in a sort order; in Nelson mode only the nine the stick
// model gives.
std::vector<VariableChoice> VariableChoices(CDatabase& db, int sortOrder, bool nelson);

} // namespace fireopts
