#include "hourly/HourlyCriteria.h"

#include "db/Database.h"
#include "reports/SeasonReport.h"

#include <sqlite3.h>

#include <array>
#include <cstdlib>

namespace hourly
{
namespace
{
std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string ColumnText(sqlite3_stmt* s, int column)
{
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

const char* const kCategories[] = {"Avg", "Sum", "Max", "Min", "Hourly"};
const char* const kOperators[] = {"=", "<=", ">=", "<", ">"};

int IndexOf(const std::string& text, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (text == names[i])
            return i;
    return -1;
}

const VariableChoice* FindVariable(const std::vector<VariableChoice>& variables,
                                   const std::string& name)
{
    for (const VariableChoice& v : variables)
        if (TrimRight(v.name) == TrimRight(name))
            return &v;
    return nullptr;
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
    CStatement s = db.Prepare("UPDATE [cvrOpts] SET [VarSortOrder] = ?1");
    s.Bind(1, static_cast<std::int64_t>(sortOrder));
    s.Step();
}

std::string ValidateCriteria(const std::vector<CriteriaRowText>& rows, int hours,
                             const std::vector<VariableChoice>& variables,
                             std::vector<EventCriterion>& criteria)
{
    criteria.clear();
    if (rows.empty())
        return "Error: No filter specified.";
    std::vector<EventCriterion> built;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const CriteriaRowText& r = rows[i];
        const int line = static_cast<int>(i) + 1;
        EventCriterion c;
        if (i > 0)
        {
            if (r.op == "AND")
                c.rowOp = 0;
            else if (r.op == "OR")
                c.rowOp = 1;
            else
                return reports::Format("ERROR: Row %d requires an AND or OR operator.", line);
        }
        if (r.variable.empty())
            return reports::Format("Error: Line %d, no variable selected.", line);
        const VariableChoice* v = FindVariable(variables, r.variable);
        if (!v)
            return reports::Format("Error: Line %d, unrecognized variable name.", line);
        c.name = r.variable;
        c.varIndex = v->id;
        if (r.category.empty())
        {
            if (hours > 1)
                return reports::Format("Error: Line %d, no category selected.\n(Only necessary "
                                       "for multiple hour periods.)",
                                       line);
            c.category = EventCriterion::Avg;
        }
        else
        {
            const int category = IndexOf(r.category, kCategories, 5);
            if (category < 0)
                return reports::Format("Error: Line %d, unrecognized category.", line);
            c.category = category;
        }
        if (r.valueOp.empty())
            return reports::Format("Error: Line %d, no variable operator selected.", line);
        c.valueOp = IndexOf(r.valueOp, kOperators, 5);
        if (c.valueOp < 0)
            return reports::Format("Error: Line %d, unrecognized variable operator.", line);
        c.value = std::atof(r.value.c_str());
        if (r.valueType.empty())
            return reports::Format("Error: Line %d, no value type selected.", line);
        if (r.valueType == "Value")
            c.valueType = 0;
        else if (r.valueType == "Percentile")
            c.valueType = 1;
        else
            return reports::Format("Error: Line %d, unrecognized value type.", line);
        built.push_back(c);
    }
    criteria = std::move(built);
    return std::string();
}

std::vector<CriteriaRowText> LoadCriteriaRows(CDatabase& db, const std::string& key, int& hours)
{
    std::vector<CriteriaRowText> rows;
    if (!db.TableExists("cvrHourlyEvents"))
        return rows;
    CStatement s = db.Prepare("SELECT [RowOp],[VarString],[Category],[ValOp],[Value],[ValType] "
                              "FROM [cvrHourlyEvents] WHERE RTRIM([SIG_Station]) = ?1 ORDER BY "
                              "[Row], rowid");
    s.Bind(1, TrimRight(key));
    while (s.Step())
    {
        sqlite3_stmt* r = s.get();
        CriteriaRowText row;
        const int rowOp = sqlite3_column_int(r, 0);
        if (rows.empty())
            hours = rowOp;
        else
            row.op = rowOp != 0 ? "OR" : "AND";
        row.variable = TrimRight(ColumnText(r, 1));
        const int category = sqlite3_column_int(r, 2);
        row.category = category >= 0 && category <= 4 ? kCategories[category] : "";
        const int op = sqlite3_column_int(r, 3);
        row.valueOp = op >= 0 && op <= 4 ? kOperators[op] : "";
        row.value = reports::Format("%g", sqlite3_column_double(r, 4));
        row.valueType = sqlite3_column_int(r, 5) != 0 ? "Percentile" : "Value";
        rows.push_back(row);
    }
    return rows;
}

namespace
{
void ReplaceRows(CDatabase& db, const std::string& key,
                 const std::vector<std::array<double, 6>>& numbers,
                 const std::vector<std::string>& names, const std::vector<bool>& hasVarId)
{
    const bool own = db.BeginTrans();
    try
    {
        CStatement del =
            db.Prepare("DELETE FROM [cvrHourlyEvents] WHERE RTRIM([SIG_Station]) = ?1");
        del.Bind(1, TrimRight(key));
        del.Step();
        CStatement add = db.Prepare(
            "INSERT INTO [cvrHourlyEvents] ([SIG_Station],[Row],[RowOp],[Category],[ValOp],"
            "[ValType],[Value],[VarID],[VarString]) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)");
        for (std::size_t i = 0; i < numbers.size(); ++i)
        {
            add.Reset();
            add.Bind(1, key);
            add.Bind(2, static_cast<std::int64_t>(i));
            for (int k = 0; k < 4; ++k)
                add.Bind(3 + k, static_cast<std::int64_t>(numbers[i][static_cast<std::size_t>(k)]));
            add.Bind(7, numbers[i][4]);
            if (hasVarId[i])
                add.Bind(8, static_cast<std::int64_t>(numbers[i][5]));
            else
                add.BindNull(8);
            add.Bind(9, names[i]);
            add.Step();
        }
        if (own)
            db.CommitTrans();
    }
    catch (const CDBException&)
    {
        if (own)
            db.Rollback();
        throw;
    }
}
} // namespace

void SaveCriteria(CDatabase& db, const std::string& key, const std::vector<EventCriterion>& rows,
                  int hours)
{
    std::vector<std::array<double, 6>> numbers;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const EventCriterion& c = rows[i];
        numbers.push_back({static_cast<double>(i == 0 ? hours : c.rowOp),
                           static_cast<double>(c.category), static_cast<double>(c.valueOp),
                           static_cast<double>(c.valueType), c.value,
                           static_cast<double>(c.varIndex)});
        names.push_back(c.name);
    }
    ReplaceRows(db, TrimRight(key), numbers, names, std::vector<bool>(rows.size(), true));
}

void SaveDefaultCriteria(CDatabase& db, const std::vector<CriteriaRowText>& rows, int hours,
                         const std::vector<VariableChoice>& variables)
{
    std::vector<std::array<double, 6>> numbers;
    std::vector<std::string> names;
    std::vector<bool> hasVarId;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const CriteriaRowText& r = rows[i];
        const int rowOp = i == 0 ? hours : (r.op == "AND" ? 0 : 1);
        int category = 4;
        if (r.category == "Sum")
            category = 1;
        else if (r.category == "Avg")
            category = 0;
        else if (r.category == "Min")
            category = 3;
        else if (r.category == "Max")
            category = 2;
        int op = IndexOf(r.valueOp, kOperators, 5);
        if (op < 0)
            op = 0;
        const VariableChoice* v = FindVariable(variables, r.variable);
        numbers.push_back({static_cast<double>(rowOp), static_cast<double>(category),
                           static_cast<double>(op), r.valueType == "Percentile" ? 1.0 : 0.0,
                           std::atof(r.value.c_str()), v ? static_cast<double>(v->id) : 0.0});
        names.push_back(r.variable);
        hasVarId.push_back(v != nullptr);
    }
    ReplaceRows(db, "######", numbers, names, hasVarId);
}

} // namespace hourly
