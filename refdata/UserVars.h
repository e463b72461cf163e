// User-defined variables: their definitions (cvrUserVars) with the companion rows of the option
// tables, the value columns of cvrUserVals (one REAL column per variable, named by its number),
// the rows of the "Manage User Variables" grid with their checks and their save, and the data of
// the user-variable browser (cells of cvrUserVals read through a cache of row keys).
#pragma once

#include "db/Recordset.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CDatabase;

class CUserVarSet : public CRecordset
{
public:
    explicit CUserVarSet(CDatabase* pDatabase);
    ~CUserVarSet() override;

    unsigned char m_VarID = 0;
    unsigned char m_UserVarID = 0;
    std::string m_VariableName;
    std::string m_Abbrev;
    long m_Decimals = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrUserVars]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

namespace refdata
{

inline constexpr int kMaxUserVars = 55;
inline constexpr long kFirstUserVarId = 46; // VarID of the first user variable (engine id + 1)

// Whether both user-variable tables exist.
bool UserVarTablesExist(CDatabase& db);
// Creates the missing tables; the message of a failure, empty on success.
std::string CreateUserVarTables(CDatabase& db);

// One row of the "Manage User Variables" grid, as texts the user edits.
struct UserVarRow
{
    std::string name;
    std::string abbrev;
    std::string decimals = "0";
    std::string binSize = "1.0";
    long varId = 0;
    long userVarId = 0;
};

// The stored variables in table order, with the bin size of their options row ("%.2f"; empty
// when the variable has none).
std::vector<UserVarRow> LoadUserVars(CDatabase& db);
// Appends a new variable ("Name", "Var", 0 decimals, bin size 1.0) with the smallest free
// variable number and a VarID that no variable, options row or saved run holds. Returns the
// limit message when 55 variables are defined (nothing is added).
std::string NewUserVar(CDatabase& db, std::vector<UserVarRow>& rows);
// The first failing check of the rows (records counted from 1); empty when all pass.
std::string CheckUserVars(const std::vector<UserVarRow>& rows);
// What the grid shows of a stored bin size: two decimals, or more when two would change it.
std::string BinSizeText(float binSize);
// What the value browser shows of a stored value: two decimals, or the shortest text that reads
// back as the value when two would change it or run beyond 15 digits.
std::string StoredValueText(double value);
// The widest value the browser stores: nine digits before the point (and two after it, as
// the browser shows a value).
inline constexpr double kUserValueLimit = 1e9; // a stored value is below it in size
inline constexpr const char* kWidestUserValue = "-999999999.99";
// Reads a value typed for the user variable `heading` by the number rule (ReadNumber): "" with
// `empty` for a blank (the value goes missing), "" with the value for a number of at most nine
// digits before the point; otherwise the message that names the variable, for a text that is
// no number and for a number beyond nine digits (1e308, 99999999999, 1234567890.5).
std::string ReadUserValue(const std::string& heading, const std::string& text, double& value,
                          bool& empty);
// Writes the rows as the whole definitions table, with their options and season-bins rows and
// their value columns, in one transaction. Ids are kept as they are.
void SaveUserVars(CDatabase& db, const std::vector<UserVarRow>& rows);
// Deletes a variable at once: its options row, its value column, its season-bins row and its
// definition. Returns the message of a failed column drop (the rest is still deleted).
std::string DeleteUserVar(CDatabase& db, long varId, long userVarId);

// The data of the user-variable browser.
class CUserVarsDataSource
{
public:
    // Reads the rows of cvrUserVals that the condition selects (a WHERE clause's text), sorted
    // by date; the columns are those of the table.
    void Attach(CDatabase* db, const std::string& condition);
    long Rows() const { return static_cast<long>(m_keys.size()); }
    int Columns() const { return static_cast<int>(m_columns.size()); }
    const std::string& Heading(int col) const;
    // The message of a text that a value column does not take (ReadUserValue, naming the
    // column's variable); empty when it takes it.
    std::string CheckCell(int col, const std::string& text) const;
    const std::string& ColumnName(int col) const;

    // Station, date "%m/%d/%y %H:%M:%S", values as StoredValueText; empty for NULL.
    std::string GetCell(long row, int col);
    // Value columns only: empty stores NULL, a number of at most nine digits before the point
    // is stored, other text is refused (CheckCell). The message of a refusal or failure; empty
    // when stored.
    std::string SetCell(long row, int col, const std::string& text);
    static std::string SortOf(const std::string& column, int col, bool descending);
    void Sort(int col, bool descending);
    // Deletes rows first..last (1-based, in the grid's order) in one transaction; the number
    // deleted.
    long DeleteRange(long first, long last);
    long RowFetches() const { return m_fetches; }

private:
    void ReadKeys();
    CDatabase* m_db = nullptr;
    std::string m_condition;
    std::string m_sort = "[ObsDate]";
    std::vector<std::string> m_columns;
    std::vector<std::string> m_headings;
    std::vector<std::int64_t> m_keys;
    std::unordered_map<long, std::vector<std::string>> m_cache;
    long m_fetches = 0;
};

} // namespace refdata
