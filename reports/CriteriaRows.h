// What the daily and the hourly event locators share: the criteria grid's rows as typed, their
// checks, and their storage in cvrDailyEvents / cvrHourlyEvents (one row per criterion, the
// period length in the first row's RowOp, the defaults under "######").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDatabase;

namespace reports
{

// One grid row as typed.
struct CriteriaRowText
{
    std::string op;        // "AND", "OR" (first row: not read)
    std::string variable;  // variable name
    std::string category;  // "Sum", "Avg", "Min", "Max", and "Daily" or "Hourly"
    std::string valueOp;   // "=", "<=", ">=", "<", ">"
    std::string value;     // a number, or empty for 0; any other text is refused
    std::string valueType; // "Value", "Percentile"
    // The value as stored and the text it was shown as: a value left as shown keeps the stored
    // number, also one with more decimals than the cell shows.
    std::string shownValue = {};
    std::optional<double> storedValue = {};
};

// The number of a row's Value cell: the stored value when the cell is left as shown, else the
// typed number; false when the text is no number, a blank cell included (never 0).
bool ReadCriteriaValue(const CriteriaRowText& row, double& value);

// What sets one locator apart.
struct CriteriaKind
{
    const char* table;             // cvrDailyEvents or cvrHourlyEvents
    const char* const* categories; // the five category names by code (Avg, Sum, Max, Min, one)
    const char* periodUnit;        // "day" or "hour", for the messages
    bool valueWithTwoDecimals;     // stored values shown as "%.2f" (else "%g")
};

// A row as checked or as stored: the codes of cvr*Events.
struct CriteriaRowCodes
{
    int rowOp = 0; // 0 AND, 1 OR; the period length on the first stored row
    int category = 0;
    int valueOp = 0;
    int valueType = 0; // 0 Value, 1 Percentile
    double value = 0.0;
    bool hasVarId = true;
    int varId = 0;
    std::string name;
};

// Finds a typed variable name: false when unknown, else its id and the name the row keeps.
using CriteriaVariableLookup =
    std::function<bool(const std::string& typed, int& id, std::string& name)>;

// Checks the rows in order (within a row, column by column). The first problem's message, with
// its 1-based row number, leaving `checked` empty; an empty text when every row passes.
std::string CheckCriteriaRows(const std::vector<CriteriaRowText>& rows, int periods,
                              const CriteriaKind& kind, const CriteriaVariableLookup& lookup,
                              std::vector<CriteriaRowCodes>& checked);

// Checks only the rows' Value cells, as CheckCriteriaRows does: the message of the first one
// that holds no number, or a percentile beyond 0 to 100 (Value Type "Percentile"), or an empty
// text.
std::string CheckCriteriaValues(const std::vector<CriteriaRowText>& rows);

// The stored rows of a key in row order; `firstRowOp` takes the first row's RowOp and stays as
// it is when there are no rows.
std::vector<CriteriaRowText> LoadCriteriaRows(CDatabase& db, const CriteriaKind& kind,
                                              const std::string& key, int& firstRowOp);

// Replaces the stored rows of a key (in one transaction when none is open).
void ReplaceCriteriaRows(CDatabase& db, const CriteriaKind& kind, const std::string& key,
                         const std::vector<CriteriaRowCodes>& rows);

// The rows as typed, unchecked but for their values (CheckCriteriaValues first), as the defaults
// store them: an unknown category counts as the one-period one, an unknown operator as "=", an
// unknown variable stores no id.
std::vector<CriteriaRowCodes> UncheckedCriteriaRows(const std::vector<CriteriaRowText>& rows,
                                                    int periods, const CriteriaKind& kind,
                                                    const CriteriaVariableLookup& lookup);

} // namespace reports
