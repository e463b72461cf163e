/*
 * Keeps the user-defined variables of a database and lets a grid browse and edit the values stored
 * for them. A variable carries two numbers: UserVarID names its value column in cvrUserVals, while
 * VarID ties it to its rows in cvrClimateOptions and cvrSeasonBins. An edit works on a list in
 * memory: LoadUserVars fills it, NewUserVar appends to it, CheckUserVars judges the typed texts,
 * and SaveUserVars then writes it to the tables. CUserVarsDataSource must be attached first; it
 * holds the rowids of the value rows in sort order and reads a whole row when one of its cells is
 * asked for.
 */
#include "refdata/UserVars.h"

#include "platform/FieldText.h"

#include "db/ValueRules.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "db/Schema.h"
#include "platform/TextCoding.h"
#include "refdata/ObsDataSource.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

// m_nFields must equal the number of RFX calls in DoFieldExchange, five here; adding or removing a
// column means changing both.
CUserVarSet::CUserVarSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

CUserVarSet::~CUserVarSet() = default;

void CUserVarSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Byte(pFX, "[VarID]", m_VarID);
    RFX_Byte(pFX, "[UserVarID]", m_UserVarID);
    RFX_Text(pFX, "[Variable Name]", m_VariableName);
    RFX_Text(pFX, "[Abbrev]", m_Abbrev);
    RFX_Long(pFX, "[Decimals]", m_Decimals);
}

namespace refdata
{

namespace
{

std::string TrimRightText(std::string text)
{
    // The cast to unsigned char is needed because std::isspace is undefined for negative values,
    // which bytes above 127 give where char is signed.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

std::string Trimmed(const std::string& text)
{
    // For a text of blanks alone, b stops at text.size(), and substr at exactly that position
    // gives an empty string instead of throwing.
    std::size_t b = 0;
    while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    return TrimRightText(text.substr(b));
}

std::string ColumnText(sqlite3_stmt* s, int i)
{
    // SQLite returns a null pointer for a NULL column, which becomes an empty text here. The bytes
    // belong to the statement and last only until its next step, so they are copied into a string.
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

// Table and column names cannot be bound as parameters, so they are pasted into the SQL; pass
// fixed names only. A table that does not exist counts as holding no ids, which lets NewUserVar
// ask about tables a database may lack.
std::set<long> IdsOf(CDatabase& db, const std::string& table, const std::string& column)
{
    std::set<long> ids;
    if (!db.TableExists(table))
        return ids;
    // NULLs are left out because sqlite3_column_int64 would read them as the id 0.
    CStatement s = db.Prepare("SELECT DISTINCT [" + column + "] FROM [" + table + "] WHERE [" +
                              column + "] IS NOT NULL");
    while (s.Step())
        ids.insert(static_cast<long>(sqlite3_column_int64(s.get(), 0)));
    return ids;
}

bool ValueColumnExists(CDatabase& db, long userVarId)
{
    // Each row of table_info describes one column, with its name at index 1. The name is compared
    // as a number, so the column "7" matches the id 7, while StationID and ObsDate drop out at the
    // digits test.
    CStatement s = db.Prepare("PRAGMA table_info([cvrUserVals])");
    while (s.Step())
    {
        const std::string name = ColumnText(s.get(), 1);
        long n = 0;
        if (fieldtext::Digits(name) && fieldtext::Whole(name, n) == fieldtext::Read::Number &&
            n == userVarId)
            return true;
    }
    return false;
}

bool LettersAndDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The format must take the record number first, as %ld, and may then take one %s. A format without
// the %s ignores the extra argument. A message longer than the buffer is cut off, not overrun.
std::string Message(const char* format, long record, const std::string& text = {})
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, record, text.c_str());
    return buffer;
}

} // namespace

bool UserVarTablesExist(CDatabase& db)
{
    return db.TableExists("cvrUserVars") && db.TableExists("cvrUserVals");
}

std::string CreateUserVarTables(CDatabase& db)
{
    // The two tables are tested separately, so a database that has one of them gets just the
    // other, and existing data is not touched.
    if (!db.TableExists("cvrUserVars") && !CreateUserVarsTable(db))
        return "Error: Could not create User Variable table.";
    if (!db.TableExists("cvrUserVals") && !CreateUserValsTable(db))
        return "Error: Could not create User Values table.";
    return {};
}

std::vector<UserVarRow> LoadUserVars(CDatabase& db)
{
    std::vector<UserVarRow> rows;
    if (!db.TableExists("cvrUserVars"))
        return rows;
    // The bin size is not a column of cvrUserVars; it comes from the options row with the same
    // VarID. LIMIT 1 picks a single row should there be several, and the subquery gives NULL when
    // there is none.
    CStatement s = db.Prepare(
        "SELECT u.[Variable Name], u.[Abbrev], u.[Decimals], u.[VarID], u.[UserVarID], "
        "(SELECT c.[BinSize] FROM [cvrClimateOptions] c WHERE c.[VarID] = u.[VarID] LIMIT 1) "
        "FROM [cvrUserVars] u ORDER BY u.rowid");
    while (s.Step())
    {
        UserVarRow row;
        row.name = TrimRightText(ColumnText(s.get(), 0));
        row.abbrev = TrimRightText(ColumnText(s.get(), 1));
        row.decimals = std::to_string(sqlite3_column_int64(s.get(), 2));
        row.varId = static_cast<long>(sqlite3_column_int64(s.get(), 3));
        row.userVarId = static_cast<long>(sqlite3_column_int64(s.get(), 4));
        // The type is tested first because sqlite3_column_double turns NULL into 0, which would
        // show a missing bin size as "0.00" instead of blank.
        if (sqlite3_column_type(s.get(), 5) != SQLITE_NULL)
            row.binSize = BinSizeText(static_cast<float>(sqlite3_column_double(s.get(), 5)));
        else
            row.binSize.clear();
        rows.push_back(row);
    }
    return rows;
}

std::string NewUserVar(CDatabase& db, std::vector<UserVarRow>& rows)
{
    // The count is tested with the new row included, so a list already holding kMaxUserVars rows
    // is refused and left as it was.
    if (static_cast<int>(rows.size()) + 1 > kMaxUserVars)
        return "You have exceeded the maximum number of user defined variables\nfor a Corvath "
               "database. The database has succumbed to\nthe torture and the numbers will tell "
               "you anything you want them to say.";
    std::set<long> numbers;
    std::set<long> live; // VarIDs of the variables in the grid and in the table
    for (const UserVarRow& r : rows)
    {
        numbers.insert(r.userVarId);
        live.insert(r.varId);
    }
    // Takes the lowest number from 1 up that no row of the list uses, so gaps are filled: with 1,
    // 2 and 4 in use the new variable gets 3.
    long number = 1;
    while (numbers.count(number))
        ++number;
    // A variable may still be in the table though its row is gone from the list; its VarID must
    // count as held too.
    for (long id : IdsOf(db, "cvrUserVars", "VarID"))
        live.insert(id);
    // A VarID is free when no variable holds it and no options row or saved run refers to it
    // (a saved run keeps its variables by VarID); failing that, when no variable holds it.
    std::set<long> taken = live;
    for (const auto& [table, column] :
         {std::pair<const char*, const char*>{"cvrClimateOptions", "VarID"},
          {"cvrSeasonBins", "VarID"},
          {"cvrRunClimateOptions", "VarID"},
          {"cvrRunPocketCard", "varID"}})
        for (long id : IdsOf(db, table, column))
            taken.insert(id);
    long varId = 0;
    // The first pass avoids every id in taken, the second only those in live. As taken contains
    // live, the second pass can offer ids that the first had to skip. A varId of 0 means "not
    // found yet" and is what ends both loops once an id is set.
    for (const std::set<long>* held : {&taken, &live})
    {
        for (long id = kFirstUserVarId; id < kFirstUserVarId + kMaxUserVars && !varId; ++id)
            if (!held->count(id))
                varId = id;
        if (varId)
            break;
    }
    // The row exists in the list alone until SaveUserVars writes it. Its starting texts already
    // satisfy CheckUserVars.
    UserVarRow row;
    row.name = "Name";
    row.abbrev = "Var";
    row.decimals = "0";
    row.binSize = "1.0";
    row.varId = varId;
    row.userVarId = number;
    rows.push_back(row);
    return {};
}

namespace
{

// Two decimals, as the grids show a bin size or a value, unless they would not read back as the
// stored number (12.345) or would run beyond 15 digits (1e308): then the shortest text that
// reads back as it.
template <class Number> std::string TwoDecimalsText(Number value)
{
    // The limit also keeps the "%.2f" text well inside the 64-byte buffer.
    if (std::isfinite(value) && std::fabs(value) < 1e15)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
        double read = 0;
        bool empty = false;
        // The comparison is made in the type of the value, which matters for a float: 0.1f prints
        // as "0.10", which reads back as the double 0.1 and equals 0.1f only after the cast.
        // Compared as doubles, they would differ and the long text would be used.
        if (ParseCellNumber(text, read, empty) && static_cast<Number>(read) == value)
            return text;
    }
    return rules::RoundTripText(value);
}

} // namespace

std::string BinSizeText(float binSize)
{
    return TwoDecimalsText(binSize);
}

std::string StoredValueText(double value)
{
    return TwoDecimalsText(value);
}

// Returns an empty message both for a good number and for a blank field, so the caller must look
// at `empty` to tell them apart. `value` is assigned only when a number is accepted; in the other
// cases it keeps what the caller put there.
std::string ReadUserValue(const std::string& heading, const std::string& text, double& value,
                          bool& empty)
{
    double read = 0;
    const rules::Typed typed = rules::ReadNumber(text, read);
    empty = typed == rules::Typed::Empty;
    if (empty)
        return {};
    const std::string shown = Trimmed(text);
    if (typed != rules::Typed::Number)
        return "Error: \"" + shown + "\" is not a number for " + heading + ".";
    // An infinity (a number too large for a double) is beyond the limit too.
    if (!(std::fabs(read) < kUserValueLimit))
        return "Error: " + heading + " " + shown +
               " has more than 9 digits before the point.\nEnter a value from -999999999.99 to "
               "999999999.99.";
    value = read;
    return {};
}

// Stops at the first fault, going row by row and within a row through name, abbreviation, decimals
// and bin size. Records are counted from 1 in the messages. The texts are judged with trailing
// blanks removed, as SaveUserVars stores them; a blank at the start or in the middle fails the
// letters-and-digits test.
std::string CheckUserVars(const std::vector<UserVarRow>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const long record = static_cast<long>(i + 1);
        const UserVarRow& r = rows[i];
        const std::string name = TrimRightText(r.name);
        if (name.empty())
            return Message("Error: Record %ld Encountered a blank Full Name.", record);
        if (!LettersAndDigits(name))
            return Message("Error: Record %ld Variable Full Name '%s' contains an invalid "
                           "character.\nOnly letters and numbers allowed",
                           record, name);
        if (textcoding::Characters(name) > 30)
            return Message("Error: Record %ld Variable Full Name '%s' is longer than 30 "
                           "characters.",
                           record, name);
        const std::string abbrev = TrimRightText(r.abbrev);
        if (abbrev.empty())
            return Message("Error: Record %ld Encountered a blank Abbreviation.", record);
        if (!LettersAndDigits(abbrev))
            return Message("Error: Record %ld Variable Abbreviation '%s' contains an invalid "
                           "character.\nOnly letters and numbers allowed",
                           record, abbrev);
        if (textcoding::Characters(abbrev) > 5)
            return Message("Error: Record %ld Variable Abbreviation '%s' is longer than 5 "
                           "characters.",
                           record, abbrev);
        double decimals = 0;
        bool empty = false;
        // A text that is no number is named as one ("two", "2,5", "1,000"); a fraction is asked
        // for as a whole number that the Decimals column (32 bits) holds.
        if (!ParseCellNumber(r.decimals, decimals, empty))
            return Message("Error. Record %ld Decimals field: \"%s\" is not a number; it must be a "
                           "whole number from 0 to 2147483647.",
                           record, fieldtext::Shown(rules::TrimBlanks(r.decimals)));
        // A negative whole number gets its own message: "-1" is answered here, while "-1.5" passes
        // on to the next test and is told that a whole number is needed.
        if (!empty && decimals < 0 && decimals == std::floor(decimals))
            return Message("Error. Record %ld Decimals field must be greater than or equal to "
                           "zero.",
                           record);
        // The upper bound keeps the cast to an integer in SaveUserVars within 32 bits. A value
        // such as "2.0" is accepted, since it equals its own floor.
        if (empty || !std::isfinite(decimals) || decimals != std::floor(decimals) ||
            decimals > 2147483647.0)
            return Message("Error. Record %ld Decimals field must be a whole number from 0 to "
                           "2147483647.",
                           record);
        double bin = 0;
        // A number greater than zero, and a single (the BinSize column) holds it.
        if (!ParseCellNumber(r.binSize, bin, empty))
            return Message("Error. Record %ld Analysis Bin Size field: \"%s\" is not a number; it "
                           "must be greater than zero.",
                           record, fieldtext::Shown(rules::TrimBlanks(r.binSize)));
        // The value is tested again as a float because that is how it is stored: 1e-50 is above
        // zero as a double but becomes 0 as a float, and 1e39 becomes infinite.
        if (empty || !(bin > 0) || !std::isfinite(static_cast<float>(bin)) ||
            static_cast<float>(bin) == 0.0f)
            return Message("Error. Record %ld Analysis Bin Size field must be greater than zero.",
                           record);
    }
    return {};
}

// Expects rows that CheckUserVars has accepted, because the number texts are parsed again here
// without looking at the outcome. Commit is the last step, so an exception on the way leaves the
// whole save uncommitted.
void SaveUserVars(CDatabase& db, const std::vector<UserVarRow>& rows)
{
    CTransactionScope transaction(db);
    {
        // The variable table is emptied and rebuilt from the list, so a row missing from the list
        // vanishes from it. The options row, season bins and value column of such a variable are
        // not touched here; DeleteUserVar removes those.
        db.ExecuteSQL("DELETE FROM [cvrUserVars]");
        CStatement add = db.Prepare("INSERT INTO [cvrUserVars] ([VarID],[UserVarID],[Variable "
                                    "Name],[Abbrev],[Decimals]) VALUES (?1,?2,?3,?4,?5)");
        for (const UserVarRow& r : rows)
        {
            double decimals = 0, bin = 0;
            bool empty = false;
            ParseCellNumber(r.decimals, decimals, empty);
            ParseCellNumber(r.binSize, bin, empty);
            // The one prepared INSERT serves all rows, and SQLite refuses new bindings on a
            // statement that has been stepped until it is reset.
            add.Reset();
            add.Bind(1, static_cast<std::int64_t>(r.varId));
            add.Bind(2, static_cast<std::int64_t>(r.userVarId));
            add.Bind(3, TrimRightText(r.name));
            add.Bind(4, TrimRightText(r.abbrev));
            add.Bind(5, static_cast<std::int64_t>(decimals));
            add.Step();

            // An existing options row is updated in place, not deleted and inserted, so its
            // columns that are not named in the UPDATE keep their settings.
            CStatement has = db.Prepare("SELECT COUNT(*) FROM [cvrClimateOptions] WHERE [VarID] "
                                        "= ?1");
            has.Bind(1, static_cast<std::int64_t>(r.varId));
            has.Step();
            const bool exists = sqlite3_column_int64(has.get(), 0) > 0;
            // Both statements number their parameters alike, ?1 for the VarID up to ?4 for the bin
            // size, so one set of Bind calls fits either.
            CStatement options = db.Prepare(
                exists ? "UPDATE [cvrClimateOptions] SET [Variable Name] = ?2, [ShortName] = ?3, "
                         "[BinSize] = ?4, [OptionType] = 4 WHERE [VarID] = ?1"
                       : "INSERT INTO [cvrClimateOptions] ([VarID],[Variable Name],[ShortName],"
                         "[BinSize],[OptionType]) VALUES (?1,?2,?3,?4,4)");
            options.Bind(1, static_cast<std::int64_t>(r.varId));
            options.Bind(2, TrimRightText(r.name));
            options.Bind(3, TrimRightText(r.abbrev));
            // Rounding to a float first stores the same number that LoadUserVars gets when it
            // casts the column back, so a bin size survives repeated saves unchanged.
            options.Bind(4, static_cast<double>(static_cast<float>(bin)));
            options.Step();

            // Adding a column that already exists is an error in SQLite, hence the test. The name
            // is built from a number, so it consists of digits and must stay in brackets to be
            // read as a name.
            if (!ValueColumnExists(db, r.userVarId))
                db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [" + std::to_string(r.userVarId) +
                              "] REAL");

            // Bins are added only for a variable that has none, so saving again does not reset or
            // double them. The new row sets the VarID and leaves the other columns at their
            // defaults.
            CStatement bins = db.Prepare("SELECT COUNT(*) FROM [cvrSeasonBins] WHERE [VarID] = ?1");
            bins.Bind(1, static_cast<std::int64_t>(r.varId));
            bins.Step();
            if (sqlite3_column_int64(bins.get(), 0) == 0)
            {
                CStatement addBins =
                    db.Prepare("INSERT INTO [cvrSeasonBins] ([VarID]) VALUES (?1)");
                addBins.Bind(1, static_cast<std::int64_t>(r.varId));
                addBins.Step();
            }
        }
    }
    // The inner block has ended by now, and with it the lifetime of the prepared statements,
    // before the transaction is committed.
    transaction.Commit();
}

// Takes both numbers of the variable: varId finds the options row and the bins, userVarId the
// value column and the variable's own row. The result is empty unless dropping the column failed.
std::string DeleteUserVar(CDatabase& db, long varId, long userVarId)
{
    std::string message;
    auto run = [&](const std::string& sql, long id)
    {
        CStatement s = db.Prepare(sql);
        s.Bind(1, static_cast<std::int64_t>(id));
        s.Step();
    };
    // The inner SELECT with LIMIT 1 restricts the deletion to one row even if several share the
    // VarID; the season bins below are deleted for every match.
    if (db.TableExists("cvrClimateOptions"))
        run("DELETE FROM [cvrClimateOptions] WHERE rowid = (SELECT rowid FROM [cvrClimateOptions] "
            "WHERE [VarID] = ?1 LIMIT 1)",
            varId);
    if (db.TableExists("cvrUserVals") && ValueColumnExists(db, userVarId))
    {
        // SQLite can refuse to drop a column, for example when an index uses it. The error text is
        // kept for the caller and the remaining deletions still run, so a returned message does
        // not mean that the variable is still there.
        try
        {
            db.ExecuteSQL("ALTER TABLE [cvrUserVals] DROP COLUMN [" + std::to_string(userVarId) +
                          "]");
        }
        catch (const CDBException& e)
        {
            message = e.GetErrorMessage();
        }
    }
    if (db.TableExists("cvrSeasonBins"))
        run("DELETE FROM [cvrSeasonBins] WHERE [VarID] = ?1", varId);
    run("DELETE FROM [cvrUserVars] WHERE rowid = (SELECT rowid FROM [cvrUserVars] WHERE "
        "[UserVarID] = ?1 LIMIT 1)",
        userVarId);
    return message;
}

// ---- browser ----

void CUserVarsDataSource::Attach(CDatabase* db, const std::string& condition)
{
    // The pointer is kept for later reads and writes, so the database must outlive its use here.
    // The condition is SQL text that ReadKeys places after WHERE.
    m_db = db;
    m_condition = condition;
    m_columns.clear();
    m_headings.clear();
    CStatement info = db->Prepare("PRAGMA table_info([cvrUserVals])");
    while (info.Step())
        m_columns.push_back(ColumnText(info.get(), 1));
    // Exactly one heading is pushed per column, which keeps m_headings and m_columns usable with
    // the same index.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
    {
        if (m_columns[i] == "StationID")
        {
            m_headings.push_back("StationID");
            continue;
        }
        if (m_columns[i] == "ObsDate")
        {
            m_headings.push_back("Date");
            continue;
        }
        // The column name stands as the heading unless a variable is found: column "3" shows the
        // name of the variable with UserVarID 3, or "3" if there is no such variable.
        std::string heading = m_columns[i];
        // A value column is named by the id of its variable, all of its name digits.
        long varId = 0;
        if (db->TableExists("cvrUserVars") && fieldtext::Digits(m_columns[i]) &&
            fieldtext::Whole(m_columns[i], varId) == fieldtext::Read::Number)
        {
            CStatement name = db->Prepare("SELECT [Variable Name] FROM [cvrUserVars] "
                                          "WHERE [UserVarID] = ?1");
            name.Bind(1, static_cast<std::int64_t>(varId));
            if (name.Step())
                heading = Trimmed(ColumnText(name.get(), 0));
        }
        m_headings.push_back(heading);
    }
    ReadKeys();
}

// Must run whenever the order or the set of rows changes. The cache is keyed by position in
// m_keys, so keeping it would show the cells of one row at the place of another.
void CUserVarsDataSource::ReadKeys()
{
    m_keys.clear();
    m_cache.clear();
    m_fetches = 0;
    if (!m_db)
        return;
    std::string sql = "SELECT rowid FROM [cvrUserVals]";
    if (!m_condition.empty())
        sql += " WHERE " + m_condition;
    sql += " ORDER BY " + m_sort;
    CStatement keys = m_db->Prepare(sql);
    while (keys.Step())
        m_keys.push_back(sqlite3_column_int64(keys.get(), 0));
}

const std::string& CUserVarsDataSource::Heading(int col) const
{
    // A reference is returned, so a bad index needs a string that outlives the call.
    static const std::string none;
    return col >= 0 && col < Columns() ? m_headings[static_cast<std::size_t>(col)] : none;
}

const std::string& CUserVarsDataSource::ColumnName(int col) const
{
    static const std::string none;
    return col >= 0 && col < Columns() ? m_columns[static_cast<std::size_t>(col)] : none;
}

std::string CUserVarsDataSource::GetCell(long row, int col)
{
    if (!m_db || row < 0 || row >= Rows() || col < 0 || col >= Columns())
        return {};
    auto found = m_cache.find(row);
    // A miss reads the whole row, so the other cells of that row need no further query. A row that
    // no longer exists is cached as blank cells.
    if (found == m_cache.end())
    {
        // Bounds the memory used when scrolling through a large table: at 2048 rows the cache is
        // emptied and starts again.
        if (m_cache.size() >= 2048)
            m_cache.clear();
        std::vector<std::string> values(m_columns.size());
        // SELECT * returns the columns in the order table_info listed them, which is why c can
        // index both m_columns and the result. After the table's columns change, Attach has to run
        // again.
        CStatement read = m_db->Prepare("SELECT * FROM [cvrUserVals] WHERE rowid = ?1");
        read.Bind(1, m_keys[static_cast<std::size_t>(row)]);
        ++m_fetches;
        if (read.Step())
            for (std::size_t c = 0; c < values.size(); ++c)
            {
                sqlite3_stmt* s = read.get();
                // The type is read before the value, because SQLite leaves it undefined once a
                // column has been converted.
                const int type = sqlite3_column_type(s, static_cast<int>(c));
                if (type == SQLITE_NULL)
                    continue;
                if (m_columns[c] == "StationID")
                    values[c] = ColumnText(s, static_cast<int>(c));
                else if (m_columns[c] == "ObsDate")
                    values[c] = COleDateTime::FromIsoText(ColumnText(s, static_cast<int>(c)))
                                    .Format("%m/%d/%y %H:%M:%S");
                else if (type == SQLITE_TEXT)
                    values[c] = ColumnText(s, static_cast<int>(c));
                else
                    values[c] = StoredValueText(sqlite3_column_double(s, static_cast<int>(c)));
            }
        found = m_cache.emplace(row, std::move(values)).first;
    }
    return found->second[static_cast<std::size_t>(col)];
}

// Returns an empty text on success, else the message to show. A blank text stores NULL, not 0. The
// row keeps its place even if the column is the one sorted by, until the keys are read again.
std::string CUserVarsDataSource::SetCell(long row, int col, const std::string& text)
{
    if (!m_db || row < 0 || row >= Rows() || col < 0 || col >= Columns())
        return "Error: no such cell.";
    const std::string& column = m_columns[static_cast<std::size_t>(col)];
    if (column == "StationID" || column == "ObsDate")
        return "Error: this column cannot be edited.";
    double value = 0;
    bool empty = false;
    if (std::string refused = ReadUserValue(Heading(col), text, value, empty); !refused.empty())
        return refused + "\nThe value was not changed.";
    try
    {
        // The column name cannot be bound; it comes from the table's own column list, while the
        // typed value goes in as a parameter.
        CStatement write =
            m_db->Prepare("UPDATE [cvrUserVals] SET [" + column + "] = ?1 WHERE rowid = ?2");
        if (empty)
            write.BindNull(1);
        else
            write.Bind(1, value);
        write.Bind(2, m_keys[static_cast<std::size_t>(row)]);
        write.Step();
    }
    catch (const CDBException& e)
    {
        m_cache.erase(row);
        return e.GetErrorMessage();
    }
    // Dropping the cached row makes the next GetCell read it back, so the grid shows what was
    // stored and not what was typed.
    m_cache.erase(row);
    return {};
}

// Applies the same number rules as SetCell without writing. It does not look at whether the column
// may be edited; SetCell refuses the station and date columns itself.
std::string CUserVarsDataSource::CheckCell(int col, const std::string& text) const
{
    double value = 0;
    bool empty = false;
    return ReadUserValue(Heading(col), text, value, empty);
}

// Relies on StationID and ObsDate being columns 0 and 1. The direction applies to the chosen
// column alone and ties run upwards: column "3" descending gives "[3] DESC,[ObsDate],[StationID]".
// Without the brackets, SQLite would take 3 as the position of a result column.
std::string CUserVarsDataSource::SortOf(const std::string& column, int col, bool descending)
{
    const std::string desc = descending ? " DESC" : "";
    if (col == 0)
        return "[StationID]" + desc + ",[ObsDate]";
    if (col == 1)
        return "[ObsDate]" + desc + ",[StationID]";
    return "[" + column + "]" + desc + ",[ObsDate],[StationID]";
}

void CUserVarsDataSource::Sort(int col, bool descending)
{
    if (col < 0 || col >= Columns())
        return;
    m_sort = SortOf(ColumnName(col), col, descending);
    ReadKeys();
}

// Rows are counted from 1 here, but from 0 in m_keys and GetCell: deleting 3 to 5 removes the keys
// at 2 to 4 and returns 3. A `last` beyond the end is cut back to the last row, while a `first`
// out of range deletes nothing.
long CUserVarsDataSource::DeleteRange(long first, long last)
{
    if (!m_db || last < first || first < 1 || first > Rows())
        return 0;
    last = std::min(last, Rows());
    CTransactionScope transaction(*m_db);
    {
        CStatement erase = m_db->Prepare("DELETE FROM [cvrUserVals] WHERE rowid = ?1");
        for (long r = first; r <= last; ++r)
        {
            erase.Reset();
            erase.Bind(1, m_keys[static_cast<std::size_t>(r - 1)]);
            erase.Step();
        }
    }
    transaction.Commit();
    // The rows after the deleted ones move up, so keys and cache are rebuilt once the deletion is
    // committed.
    ReadKeys();
    return last - first + 1;
}

} // namespace refdata
