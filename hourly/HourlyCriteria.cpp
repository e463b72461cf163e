/*
 * Supplies the variable list of the hourly dialogs and carries event criteria between grid text,
 * checked EventCriterion values and stored rows. The choices from LoadVariables serve as the name
 * lookup when rows are validated or saved as defaults. Checking, reading and replacing rows is
 * left to the shared reports functions, which are told by kHourlyKind which table and category
 * names to use.
 */
#include "hourly/HourlyCriteria.h"

#include "db/Database.h"
#include "reports/SqlText.h"

#include <sqlite3.h>

#include <cstdlib>

namespace hourly
{
namespace
{
using reports::ColumnText;
using reports::TrimRight;

// The position is the category code, so the order must match the EventCriterion categories and the
// format table of the event report.
const char* const kCategories[] = {"Avg", "Sum", "Max", "Min", "Hourly"};
const reports::CriteriaKind kHourlyKind{"cvrHourlyEvents", kCategories, "hour", false};

// The returned function holds a reference to the list, which must outlive it. Trailing blanks are
// ignored, case counts, and the first of equal names wins.
reports::CriteriaVariableLookup LookupIn(const std::vector<VariableChoice>& variables)
{
    return [&variables](const std::string& typed, int& id, std::string& name)
    {
        for (const VariableChoice& v : variables)
            if (TrimRight(v.name) == TrimRight(typed))
            {
                id = v.id;
                name = typed;
                return true;
            }
        return false;
    };
}
} // namespace

std::vector<VariableChoice> LoadVariables(CDatabase& db, int sortOrder, bool dailyListOnly,
                                          bool computedOnly)
{
    std::vector<VariableChoice> out;
    if (!db.TableExists("cvrClimateOptions"))
        return out;
    const char* order = sortOrder == 1   ? "[Variable Name]"
                        : sortOrder == 2 ? "[OptionType],[VarID]"
                                         : "[VarID]";
    std::string sql = "SELECT [VarID],[Variable Name] FROM [cvrClimateOptions]";
    if (dailyListOnly)
        sql += " WHERE [Daily List] < 1";
    sql += std::string(" ORDER BY ") + order;
    CStatement s = db.Prepare(sql);
    while (s.Step())
    {
        // Stored ids start at 1 and variable ids at 0: [VarID] 24 becomes 23, the wind direction.
        // A null [VarID] reads as 0, becomes -1 and is skipped.
        const int id = sqlite3_column_int(s.get(), 0) - 1;
        if (id < 0 || id >= kVariableSlots || (computedOnly && id >= kComputedVariables))
            continue;
        out.push_back({id, TrimRight(ColumnText(s.get(), 1))});
    }
    return out;
}

void StoreSortOrder(CDatabase& db, int sortOrder)
{
    if (!db.TableExists("cvrOpts"))
        return;
    // Without a WHERE clause this sets each existing row; an empty table stays empty.
    CStatement s = db.Prepare("UPDATE [cvrOpts] SET [VarSortOrder] = ?1");
    s.Bind(1, static_cast<std::int64_t>(sortOrder));
    s.Step();
}

std::string ValidateCriteria(const std::vector<CriteriaRowText>& rows, int hours,
                             const std::vector<VariableChoice>& variables,
                             std::vector<EventCriterion>& criteria)
{
    criteria.clear();
    std::vector<reports::CriteriaRowCodes> checked;
    const std::string problem =
        reports::CheckCriteriaRows(rows, hours, kHourlyKind, LookupIn(variables), checked);
    for (const reports::CriteriaRowCodes& c : checked)
        criteria.push_back({c.name, c.rowOp, c.varId, c.category, c.valueOp, c.value, c.valueType});
    return problem;
}

std::vector<CriteriaRowText> LoadCriteriaRows(CDatabase& db, const std::string& key, int& hours)
{
    return reports::LoadCriteriaRows(db, kHourlyKind, key, hours);
}

void SaveCriteria(CDatabase& db, const std::string& key, const std::vector<EventCriterion>& rows,
                  int hours)
{
    std::vector<reports::CriteriaRowCodes> stored;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const EventCriterion& c = rows[i];
        // The first row joins to nothing before it, so its RowOp slot carries the period length:
        // two rows joined by OR over 6 hours store 6 and 1.
        stored.push_back({i == 0 ? hours : c.rowOp, c.category, c.valueOp, c.valueType, c.value,
                          true, c.varIndex, c.name});
    }
    reports::ReplaceCriteriaRows(db, kHourlyKind, key, stored);
}

void SaveDefaultCriteria(CDatabase& db, const std::vector<CriteriaRowText>& rows, int hours,
                         const std::vector<VariableChoice>& variables)
{
    reports::ReplaceCriteriaRows(
        db, kHourlyKind, "######",
        reports::UncheckedCriteriaRows(rows, hours, kHourlyKind, LookupIn(variables)));
}

} // namespace hourly
