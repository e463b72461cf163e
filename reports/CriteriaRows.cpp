/*
 * Moves criteria rows between typed text, numeric codes and database rows. CheckCriteriaRows turns
 * text into codes or reports the first problem, UncheckedCriteriaRows does so without refusing
 * anything, ReplaceCriteriaRows stores codes and LoadCriteriaRows turns them back into text.
 * CriteriaKind supplies the table and category names, so the same code serves both locators.
 * Category and operator codes are positions in the name arrays, so reading and writing depend on
 * the same array order. In storage the first row's RowOp holds the period length, while later rows
 * hold AND or OR there.
 */
#include "reports/CriteriaRows.h"

#include "db/ValueRules.h"

#include "db/Database.h"
#include "reports/SeasonReport.h"
#include "reports/SqlText.h"

#include <cmath>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

namespace reports
{

// An unchanged cell returns the stored number without parsing its text, so loading and saving a
// row does not round it. On failure the output value is left untouched.
bool ReadCriteriaValue(const CriteriaRowText& row, double& value)
{
    if (row.storedValue && row.value == row.shownValue)
    {
        value = *row.storedValue;
        return true;
    }
    double read = 0;
    // The finite test also refuses text that reads as infinity or NaN.
    if (rules::ReadNumber(row.value, read) != rules::Typed::Number || !std::isfinite(read))
        return false;
    value = read;
    return true;
}

namespace
{
// The position is the code kept in ValOp, so ">=" is 2. Reordering the names would change the
// meaning of rows already stored.
const char* const kOperatorNames[] = {"=", "<=", ">=", "<", ">"};
// The category array of each CriteriaKind must hold at least this many names, because the loops
// index it without another bound.
constexpr int kCategories = 5;
constexpr int kOperators = 5;

// The match is exact, including case: "sum" does not find "Sum" and gives -1.
int IndexOf(const std::string& text, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (text == names[i])
            return i;
    return -1;
}

// The message for a row whose Value cell holds no number, or a percentile beyond 0 to 100; or ""
// with its number.
std::string ValueProblem(const CriteriaRowText& row, int line, double& value)
{
    if (!ReadCriteriaValue(row, value))
        return rules::TrimBlanks(row.value).empty()
                   ? Format("Error: Line %d, Value is empty. Enter a number.", line)
                   : Format("Error: Line %d, Value \"%s\" is not a number.", line,
                            row.value.c_str());
    // Written as "not within range" so that a NaN would be refused too; 0 and 100 themselves pass.
    if (row.valueType == "Percentile" && !(value >= 0.0 && value <= 100.0))
        return Format("Error: Line %d, Value %s is outside 0 to 100. A percentile is a number "
                      "from 0 to 100.",
                      line, rules::TrimBlanks(row.value).c_str());
    return {};
}
} // namespace

// The number read is thrown away; only the message matters. An empty list passes here, whereas
// CheckCriteriaRows refuses it.
std::string CheckCriteriaValues(const std::vector<CriteriaRowText>& rows)
{
    double value = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (std::string problem = ValueProblem(rows[i], static_cast<int>(i) + 1, value);
            !problem.empty())
            return problem;
    return {};
}

std::string CheckCriteriaRows(const std::vector<CriteriaRowText>& rows, int periods,
                              const CriteriaKind& kind, const CriteriaVariableLookup& lookup,
                              std::vector<CriteriaRowCodes>& checked)
{
    checked.clear();
    if (rows.empty())
        return "Error: No filter specified.";
    // Rows are collected locally and moved to the output only after the last one passes, so a
    // failure part way leaves the output empty.
    std::vector<CriteriaRowCodes> built;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const CriteriaRowText& r = rows[i];
        const int line = static_cast<int>(i) + 1;
        CriteriaRowCodes c;
        // The first row has nothing before it to join, so its operator is ignored and its code
        // stays 0.
        if (i > 0)
        {
            if (r.op == "AND")
                c.rowOp = 0;
            else if (r.op == "OR")
                c.rowOp = 1;
            else
                return Format("ERROR: Row %d requires an AND or OR operator.", line);
        }
        if (r.variable.empty())
            return Format("Error: Line %d, no variable selected.", line);
        if (!lookup(r.variable, c.varId, c.name))
            return Format("Error: Line %d, unrecognized variable name.", line);
        if (r.category.empty())
        {
            // A category matters only when several periods are combined. With one period an empty
            // cell is accepted and takes code 0.
            if (periods > 1)
                return Format("Error: Line %d, no category selected.\n(Only necessary for "
                              "multiple %s periods.)",
                              line, kind.periodUnit);
            c.category = 0; // Avg
        }
        else
        {
            c.category = IndexOf(r.category, kind.categories, kCategories);
            if (c.category < 0)
                return Format("Error: Line %d, unrecognized category.", line);
        }
        if (r.valueOp.empty())
            return Format("Error: Line %d, no variable operator selected.", line);
        c.valueOp = IndexOf(r.valueOp, kOperatorNames, kOperators);
        if (c.valueOp < 0)
            return Format("Error: Line %d, unrecognized variable operator.", line);
        // The value is checked before its type. An empty or unknown type skips the percentile
        // range and is then refused by the tests that follow.
        if (std::string problem = ValueProblem(r, line, c.value); !problem.empty())
            return problem;
        if (r.valueType.empty())
            return Format("Error: Line %d, no value type selected.", line);
        if (r.valueType == "Value")
            c.valueType = 0;
        else if (r.valueType == "Percentile")
            c.valueType = 1;
        else
            return Format("Error: Line %d, unrecognized value type.", line);
        built.push_back(c);
    }
    checked = std::move(built);
    return std::string();
}

std::vector<CriteriaRowText> LoadCriteriaRows(CDatabase& db, const CriteriaKind& kind,
                                              const std::string& key, int& firstRowOp)
{
    std::vector<CriteriaRowText> rows;
    // A missing table counts as no stored rows instead of raising an error from Prepare.
    if (!db.TableExists(kind.table))
        return rows;
    CStatement s = db.Prepare(
        std::string("SELECT [RowOp],[VarString],[Category],[ValOp],[Value],[ValType] FROM [") +
        kind.table + "] WHERE RTRIM([SIG_Station]) = ?1 ORDER BY [Row], rowid");
    // Both the column and the key lose trailing blanks, so a key stored with padding still
    // matches.
    s.Bind(1, TrimRight(key));
    while (s.Step())
    {
        sqlite3_stmt* r = s.get();
        CriteriaRowText row;
        const int rowOp = sqlite3_column_int(r, 0);
        // The first row's RowOp goes to the caller as a number, and that row's operator text stays
        // empty.
        if (rows.empty())
            firstRowOp = rowOp;
        else
            row.op = rowOp != 0 ? "OR" : "AND";
        row.variable = TrimRight(ColumnText(r, 1));
        const int category = sqlite3_column_int(r, 2);
        // A code outside the array gives an empty cell instead of reading past its end; the
        // operator below is handled the same way.
        row.category = category >= 0 && category < kCategories ? kind.categories[category] : "";
        const int op = sqlite3_column_int(r, 3);
        row.valueOp = op >= 0 && op < kOperators ? kOperatorNames[op] : "";
        const double value = sqlite3_column_double(r, 4);
        // Shown as stored: two decimals (or none of its own) where they show the number itself.
        row.value = rules::ShownNumber(value, kind.valueWithTwoDecimals ? 2 : -1);
        // The shown text and the stored number must be set together, since ReadCriteriaValue
        // compares the cell with the one to decide whether to use the other.
        row.shownValue = row.value;
        row.storedValue = value;
        row.valueType = sqlite3_column_int(r, 5) != 0 ? "Percentile" : "Value";
        rows.push_back(row);
    }
    return rows;
}

// The old rows are deleted first, so an empty list simply removes the key's rows. Commit comes
// after the last insert, so a partly written set is not committed here.
void ReplaceCriteriaRows(CDatabase& db, const CriteriaKind& kind, const std::string& key,
                         const std::vector<CriteriaRowCodes>& rows)
{
    CTransactionScope transaction(db);
    CStatement del =
        db.Prepare(std::string("DELETE FROM [") + kind.table + "] WHERE RTRIM([SIG_Station]) = ?1");
    del.Bind(1, TrimRight(key));
    del.Step();
    CStatement add =
        db.Prepare(std::string("INSERT INTO [") + kind.table +
                   "] ([SIG_Station],[Row],[RowOp],[Category],[ValOp],[ValType],[Value],[VarID],"
                   "[VarString]) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9)");
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const CriteriaRowCodes& r = rows[i];
        // The prepared insert is reused for every row, and SQLite needs a reset before a statement
        // that has run can be bound again.
        add.Reset();
        add.Bind(1, TrimRight(key));
        // The row number counts from 0 and is what LoadCriteriaRows sorts by.
        add.Bind(2, static_cast<std::int64_t>(i));
        add.Bind(3, static_cast<std::int64_t>(r.rowOp));
        add.Bind(4, static_cast<std::int64_t>(r.category));
        add.Bind(5, static_cast<std::int64_t>(r.valueOp));
        add.Bind(6, static_cast<std::int64_t>(r.valueType));
        add.Bind(7, r.value);
        // The null must be bound explicitly, because SQLite keeps bindings across a reset and the
        // previous row's id would otherwise be stored again.
        if (r.hasVarId)
            add.Bind(8, static_cast<std::int64_t>(r.varId));
        else
            add.BindNull(8);
        add.Bind(9, r.name);
        add.Step();
    }
    transaction.Commit();
}

std::vector<CriteriaRowCodes> UncheckedCriteriaRows(const std::vector<CriteriaRowText>& rows,
                                                    int periods, const CriteriaKind& kind,
                                                    const CriteriaVariableLookup& lookup)
{
    std::vector<CriteriaRowCodes> stored;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const CriteriaRowText& r = rows[i];
        CriteriaRowCodes s;
        // The first row carries the period length; in later rows any text other than "AND" becomes
        // OR.
        s.rowOp = i == 0 ? periods : (r.op == "AND" ? 0 : 1);
        // The one-period category, an empty cell and any other text are kept as the last code.
        const int category = IndexOf(r.category, kind.categories, kCategories - 1);
        s.category = category < 0 ? kCategories - 1 : category;
        // A missing operator gives -1, which max raises to 0, the code of "=".
        s.valueOp = std::max(IndexOf(r.valueOp, kOperatorNames, kOperators), 0);
        s.valueType = r.valueType == "Percentile" ? 1 : 0;
        if (!ReadCriteriaValue(r, s.value))
            s.value = 0.0;
        // The name found by the lookup is dropped; the row keeps the typed name, so an unknown
        // variable survives as entered.
        std::string known;
        s.hasVarId = lookup(r.variable, s.varId, known);
        // Resets the id in case a failed lookup wrote something to it.
        if (!s.hasVarId)
            s.varId = 0;
        s.name = r.variable;
        stored.push_back(s);
    }
    return stored;
}

} // namespace reports
