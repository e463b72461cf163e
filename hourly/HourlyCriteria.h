// What the hourly dialogs keep apart from their windows: the variable list of cvrClimateOptions
// in the program's variable order, the checks of the event locator's criteria grid and the
// stored criteria of a station (cvrHourlyEvents, with the defaults under "######").
#pragma once

#include "hourly/HourlyEvents.h"
#include "reports/CriteriaRows.h"

#include <string>
#include <vector>

class CDatabase;

namespace hourly
{

struct VariableChoice
{
    int id = 0; // [VarID] - 1
    std::string name;
};

// The rows of cvrClimateOptions in the variable order (0 by id, 1 alphabetical, 2 by group);
// with dailyListOnly only the rows whose [Daily List] is below 1. Ids above 44 are left out
// when computedOnly.
std::vector<VariableChoice> LoadVariables(CDatabase& db, int sortOrder, bool dailyListOnly = false,
                                          bool computedOnly = false);
// Stores the variable order in the cvrOpts row (when it exists).
void StoreSortOrder(CDatabase& db, int sortOrder);

// One row of the criteria grid as typed (the category "Hourly" for one-hour periods).
using CriteriaRowText = reports::CriteriaRowText;

// Checks the rows in order and builds the criteria; on the first problem returns its message
// (with the 1-based row number) and leaves criteria empty. An empty text when all rows pass.
std::string ValidateCriteria(const std::vector<CriteriaRowText>& rows, int hours,
                             const std::vector<VariableChoice>& variables,
                             std::vector<EventCriterion>& criteria);

// The stored criteria of a key (a station id or "######") in row order, as grid rows, and the
// period length held in the first row's RowOp (hours stays unchanged when there is no row).
std::vector<CriteriaRowText> LoadCriteriaRows(CDatabase& db, const std::string& key, int& hours);
// Replaces the stored criteria of a key with validated criteria.
void SaveCriteria(CDatabase& db, const std::string& key, const std::vector<EventCriterion>& rows,
                  int hours);
// Replaces the default criteria ("######") with the grid rows as typed, unchecked but for their
// values (reports::CheckCriteriaValues first).
void SaveDefaultCriteria(CDatabase& db, const std::vector<CriteriaRowText>& rows, int hours,
                         const std::vector<VariableChoice>& variables);

} // namespace hourly
