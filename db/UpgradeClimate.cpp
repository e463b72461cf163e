// Upgrade of the climatology-variable rows and season bins: orphan bins removed, user variables
// moved out of the ids of the newer computed variables (with their values and every stored
// setting that names them), definitions of variables 33 to 45.
#include "db/Upgrade.h"

#include <cstdio>
#include <initializer_list>
#include <set>

#include "db/Database.h"
#include "db/SchemaSql.h"
#include "platform/FieldText.h"

namespace upgrade
{

namespace
{

struct VariableDef
{
    int varId;
    const char* name;
    const char* shortName;
    double binSize;
    int optionType;
    int cp1;
    int cp2;
};

constexpr VariableDef kDefs[] = {
    {33, "Gust Direction", "GustDir", 1.0, 0, 75, 90},
    {34, "Gust Speed", "GustSpd", 5.0, 0, 75, 90},
    {35, "Solar Radiation", "SolRad", 20.0, 0, 75, 90},
    {36, "Wet Flag", "WetFlag", 1.0, 0, 50, 50},
    {37, "Dew Point Temperature", "DPT", 1.0, 0, 90, 95},
    {38, "Vapor Pressure Deficit Max", "VPDmax", 100.0, 0, 90, 95},
    {39, "Vapor Pressure Deficit Avg", "VPDavg", 100.0, 0, 90, 95},
    {40, "Live Fuel Index", "LFI", 1.0, 0, 90, 95},
    {41, "Wind Azimuth", "WindAzi", 1.0, 0, 75, 90},
    {42, "Hourly Precip", "HourPcp", 1.0, 0, 75, 90},
    {43, "LFI HerbFM", "LFIH", 1.0, 1, 90, 95},
    {44, "LFI WoodyFM", "LFIW", 1.0, 1, 90, 95},
    {45, "Fosberg FWI", "FFWI", 1.0, 0, 90, 95},
};

std::vector<schema_sql::Value> DefValues(const VariableDef& d)
{
    return {std::string(d.name),        std::string(d.shortName), std::int64_t{d.varId}, d.binSize,
            std::int64_t{d.optionType}, std::int64_t{d.cp1},      std::int64_t{d.cp2}};
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string TrimmedText(const schema_sql::Value& v)
{
    std::string text = schema_sql::AsText(v);
    const auto end = text.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool HasColumn(CDatabase& db, const std::string& table, const std::string& column)
{
    return DetectColumns(db, table, {column})[0];
}

// The value columns of cvrUserVals: the numbers that name them (a column's name is the decimal
// text of a number, as the program writes it).
std::set<std::int64_t> ValueColumns(CDatabase& db)
{
    std::set<std::int64_t> numbers;
    for (const schema_sql::Column& c : schema_sql::Columns(db, "cvrUserVals"))
    {
        long n = 0;
        if (fieldtext::Digits(c.name) && fieldtext::Whole(c.name, n) == fieldtext::Read::Number &&
            std::to_string(n) == c.name)
            numbers.insert(n);
    }
    return numbers;
}

// A user variable's values lie in the column of cvrUserVals that its UserVarID names. A layout
// that kept no UserVarID named that column by the variable's id (VarID): such a variable gets the
// column's number as its UserVarID (when no other variable's UserVarID names that column), so
// its values are read under whatever id the variable holds from now on. Nothing else is written.
void LinkValueColumns(CDatabase& db)
{
    if (!schema_sql::TableExists(db, "cvrUserVars") || !schema_sql::TableExists(db, "cvrUserVals"))
        return;
    if (!HasColumn(db, "cvrUserVars", "UserVarID"))
        TryExecute(db, "ALTER TABLE [cvrUserVars] ADD [UserVarID] INTEGER");
    if (!HasColumn(db, "cvrUserVars", "UserVarID"))
        return;
    const std::set<std::int64_t> columns = ValueColumns(db);
    const auto vars = schema_sql::Query(
        db, "SELECT rowid, [VarID], [UserVarID] FROM [cvrUserVars] ORDER BY rowid");
    std::set<std::int64_t> taken; // the columns that a variable's UserVarID names
    for (const auto& v : vars)
        if (!schema_sql::IsNull(v[2]) && columns.count(schema_sql::AsInt(v[2])))
            taken.insert(schema_sql::AsInt(v[2]));
    for (const auto& v : vars)
    {
        const bool unlinked = schema_sql::IsNull(v[2]) || schema_sql::AsInt(v[2]) <= 0;
        if (!unlinked || schema_sql::IsNull(v[1]))
            continue;
        const std::int64_t id = schema_sql::AsInt(v[1]);
        if (!columns.count(id) || taken.count(id))
            continue;
        schema_sql::ExecuteBound(db, "UPDATE [cvrUserVars] SET [UserVarID]=? WHERE rowid=?",
                                 {id, schema_sql::AsInt(v[0])});
        taken.insert(id);
    }
}

// Saved report options that name a variable, as text: by its id (VarID) or by the engine's
// number of it (the id less one).
struct ReportOptionKey
{
    int reportID;
    const char* key;
    int offset; // subtracted from a VarID to give the stored number
};
constexpr ReportOptionKey kReportOptionKeys[] = {
    {8, "varID", 0},                     // persistence probability
    {9, "varID", 0},                     // severity list
    {10, "varID", 0},                    // severity summary
    {11, "varID1", 0},                   // probability analysis
    {11, "varID2", 0}, {12, "varID", 1}, // daily listing: the listed variables
    {16, "varID", 0},                    // fire analysis
};

// Every stored setting that names the variable of id `from` names it by `to` afterwards: the
// saved runs' copies of the climatology options (the first row of the id in each run, as the live
// table moves its first row), the fire options and their saved copies, the saved pocket cards,
// the event criteria and the saved report options. The percentile weather analysis, the
// projections and the hourly criteria take computed variables only, and the live pocket cards
// and the fire-business candidates keep a variable by its name.
void MoveVariableReferences(CDatabase& db, std::int64_t from, std::int64_t to)
{
    auto has = [&](const char* table, std::initializer_list<const char*> columns)
    {
        if (!schema_sql::TableExists(db, table))
            return false;
        for (const char* c : columns)
            if (!HasColumn(db, table, c))
                return false;
        return true;
    };
    if (has("cvrRunClimateOptions", {"VarID", "runID"}))
        schema_sql::ExecuteBound(db,
                                 "UPDATE [cvrRunClimateOptions] SET [VarID]=? WHERE rowid IN "
                                 "(SELECT MIN(rowid) FROM [cvrRunClimateOptions] WHERE [VarID]=? "
                                 "GROUP BY [runID])",
                                 {to, from});
    for (const char* table : {"cvrFireOptions", "cvrRunFireOptions"})
        if (has(table, {"VarID"}))
            schema_sql::ExecuteBound(
                db, std::string("UPDATE [") + table + "] SET [VarID]=? WHERE [VarID]=?",
                {to, from});
    // These two keep the engine's number of the variable.
    if (has("cvrRunPocketCard", {"varID"}))
        schema_sql::ExecuteBound(db, "UPDATE [cvrRunPocketCard] SET [varID]=? WHERE [varID]=?",
                                 {to - 1, from - 1});
    if (has("cvrDailyEvents", {"VarID"}))
        schema_sql::ExecuteBound(db, "UPDATE [cvrDailyEvents] SET [VarID]=? WHERE [VarID]=?",
                                 {to - 1, from - 1});
    if (has("cvrRunOptions", {"reportID", "Variable", "Value"}))
        for (const ReportOptionKey& k : kReportOptionKeys)
        {
            char text[24];
            std::snprintf(text, sizeof text, "%2lld", static_cast<long long>(to - k.offset));
            schema_sql::ExecuteBound(db,
                                     "UPDATE [cvrRunOptions] SET [Value]=? WHERE [reportID]=? AND "
                                     "[Variable]=? AND trim([Value])=?",
                                     {std::string(text), std::int64_t{k.reportID},
                                      std::string(k.key), std::to_string(from - k.offset)});
        }
}

} // namespace

void PurgeSeasonBins(CDatabase& db, ValueChanges* changes)
{
    // A bins row whose VarID has no options row goes (a NULL VarID matches none).
    const std::string orphans = " FROM [cvrSeasonBins] WHERE NOT EXISTS (SELECT 1 FROM "
                                "[cvrClimateOptions] c WHERE c.[VarID] = [cvrSeasonBins].[VarID])";
    if (changes)
        if (const auto n = schema_sql::QueryValue(db, "SELECT COUNT(*)" + orphans);
            n && schema_sql::AsInt(*n) > 0)
            changes->push_back("Season class rows (cvrSeasonBins) that belong to no variable of "
                               "the climatology options (" +
                               std::to_string(schema_sql::AsInt(*n)) + ") are deleted.");
    db.ExecuteSQL("DELETE" + orphans);
}

void UpgradeClimateOptionsTable(CDatabase& db, ValueChanges* changes)
{
    using schema_sql::AsInt;
    schema_sql::Transaction tx(db);

    // The values of the user variables are reached through their UserVarID before any id moves.
    LinkValueColumns(db);

    // Part one: user variables stored at 34..45 move to free ids from 46 up, and every stored
    // setting that names them follows.
    std::int64_t next = 46;
    if (auto top = schema_sql::QueryValue(db, "SELECT MAX([VarID]) FROM [cvrUserVars]");
        top && !schema_sql::IsNull(*top) && AsInt(*top) > 45)
        next = AsInt(*top) + 1;
    const auto users = schema_sql::Query(
        db, "SELECT rowid, [VarID], [Variable Name] FROM [cvrUserVars] WHERE [VarID] > 33 AND "
            "[VarID] <= 45 ORDER BY [VarID], rowid");
    std::set<std::int64_t> movedFrom;
    for (const auto& u : users)
    {
        const std::int64_t d = AsInt(u[1]);
        schema_sql::ExecuteBound(db,
                                 "UPDATE [cvrSeasonBins] SET [VarID]=? WHERE rowid=(SELECT rowid "
                                 "FROM [cvrSeasonBins] WHERE [VarID]=? ORDER BY rowid LIMIT 1)",
                                 {next, d});
        schema_sql::ExecuteBound(db,
                                 "UPDATE [cvrClimateOptions] SET [VarID]=? WHERE rowid=(SELECT "
                                 "rowid FROM [cvrClimateOptions] WHERE [VarID]=? ORDER BY rowid "
                                 "LIMIT 1)",
                                 {next, d});
        schema_sql::ExecuteBound(db, "UPDATE [cvrUserVars] SET [VarID]=? WHERE rowid=?",
                                 {next, AsInt(u[0])});
        MoveVariableReferences(db, d, next);
        movedFrom.insert(d);
        if (changes)
            changes->push_back("User variable " + Quoted(TrimmedText(u[2])) +
                               " changes from VarID " + std::to_string(d) + " to VarID " +
                               std::to_string(next) + " (VarID " + std::to_string(d) +
                               " is a variable of the program now); its values and settings go "
                               "with it.");
        ++next;
    }
    // The ids that the move left without options: their computed variables get rows below,
    // whatever the rest of the table holds.
    std::set<std::int64_t> freed;
    for (std::int64_t d : movedFrom)
        if (!schema_sql::QueryValue(db, "SELECT 1 FROM [cvrClimateOptions] WHERE [VarID]=? LIMIT 1",
                                    {d}))
            freed.insert(d);

    // Part two: the definitions of the computed variables 33..45 and their bins rows. A row whose
    // name is the definition's, in whatever letter case, is that variable and keeps the user's
    // settings.
    bool row37 = false;
    bool row41 = false;
    for (const VariableDef& def : kDefs)
    {
        const int k = def.varId;
        const auto rows = schema_sql::Query(
            db,
            "SELECT rowid, [Variable Name] FROM [cvrClimateOptions] WHERE [VarID]=? "
            "ORDER BY rowid LIMIT 1",
            {std::int64_t{k}});
        const bool skip = ((k == 40 && row37) || (k == 42 && row41)) && !freed.count(k);
        // A database whose row 37 (41) already holds its variable keeps its row 40 (42) as it
        // is, or without one gets none: the question says so with the rest.
        if (skip && changes && (rows.empty() || !SameName(TrimmedText(rows[0][1]), def.name)))
        {
            const std::string reason = k == 40 ? "row 37 already holds \"Dew Point Temperature\""
                                               : "row 41 already holds \"Wind Azimuth\"";
            changes->push_back(rows.empty()
                                   ? "VarID " + std::to_string(k) +
                                         " gets no climatology options of the program's " +
                                         Quoted(def.name) + ": " + reason + "."
                                   : "The climatology options of VarID " + std::to_string(k) +
                                         " (" + Quoted(TrimmedText(rows[0][1])) +
                                         ") stay as they are, not those of the program's " +
                                         Quoted(def.name) + ": " + reason + ".");
        }
        if (rows.empty())
        {
            if (!skip)
                schema_sql::ExecuteBound(
                    db,
                    "INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],"
                    "[BinSize],[OptionType],[CriticalPercentile],[CriticalPercentile2],"
                    "[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],[Period Maxs],"
                    "[Data Count],[Daily List]) VALUES (?,?,?,?,?,?,?,0,0,0,0,0,0,0)",
                    DefValues(def));
        }
        else if (SameName(TrimmedText(rows[0][1]), def.name))
        {
            if (k == 37)
                row37 = true;
            if (k == 41)
                row41 = true;
        }
        else if (!skip)
        {
            if (changes)
                changes->push_back("The climatology options of VarID " + std::to_string(k) + " (" +
                                   Quoted(TrimmedText(rows[0][1])) +
                                   ") become those of the program's " + Quoted(def.name) +
                                   ", with its bin size, percentiles and report choices.");
            auto values = DefValues(def);
            values.emplace_back(AsInt(rows[0][0]));
            schema_sql::ExecuteBound(
                db,
                "UPDATE [cvrClimateOptions] SET [Variable Name]=?,[ShortName]=?,[VarID]=?,"
                "[BinSize]=?,[OptionType]=?,[CriticalPercentile]=?,[CriticalPercentile2]=?,"
                "[Stats Table]=0,[Stats Graph]=0,[Daily Freqs]=0,[Period Mins]=0,"
                "[Period Maxs]=0,[Data Count]=0,[Daily List]=0 WHERE rowid=?",
                values);
        }
        if (!schema_sql::QueryValue(db, "SELECT 1 FROM [cvrSeasonBins] WHERE [VarID]=? LIMIT 1",
                                    {std::int64_t{k}}))
            schema_sql::ExecuteBound(db, "INSERT INTO [cvrSeasonBins] ([VarID]) VALUES (?)",
                                     {std::int64_t{k}});
    }
    tx.Commit();
}

} // namespace upgrade
