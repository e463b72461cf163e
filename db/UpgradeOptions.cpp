// Upgrade of the option tables (graph defaults, program options, batch options, fire options) and
// the check of the batch auto-save folder.
#include "db/Upgrade.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "db/Database.h"
#include "db/SchemaSql.h"
#include "platform/Platform.h"

namespace upgrade
{

namespace
{

struct ColumnDef
{
    const char* name;
    const char* type;
};

std::vector<std::string> Names(const std::vector<ColumnDef>& defs)
{
    std::vector<std::string> out;
    for (const ColumnDef& d : defs)
        out.emplace_back(d.name);
    return out;
}

std::string AddColumnSql(const char* table, const ColumnDef& def)
{
    return std::string("ALTER TABLE [") + table + "] ADD [" + def.name + "] " + def.type;
}

// The rowid of the first row of a table in stored order, if it has one.
std::optional<std::int64_t> FirstRow(CDatabase& db, const std::string& table)
{
    auto v = schema_sql::QueryValue(db, "SELECT rowid FROM [" + table + "] ORDER BY rowid LIMIT 1");
    if (!v || schema_sql::IsNull(*v))
        return std::nullopt;
    return schema_sql::AsInt(*v);
}

// The rowid of the first row of a table in stored order; throws when the table has no row.
std::int64_t FirstRowId(CDatabase& db, const std::string& table)
{
    if (auto row = FirstRow(db, table))
        return *row;
    throw CDBException("No current record.");
}

// Adds the template database's first row of the graph defaults (the columns both tables have);
// false when the template cannot be read or holds no row.
bool CopyDefaultGraphRow(CDatabase& db, const std::filesystem::path& master)
{
    std::error_code ec;
    if (master.empty() || !std::filesystem::is_regular_file(master, ec))
        return false;
    try
    {
        auto source = schema_sql::OpenReadOnly(master);
        std::vector<std::string> own;
        for (const schema_sql::Column& c : schema_sql::Columns(db, "cvrGraphOptions"))
            own.push_back(c.name);
        std::string names;
        std::string marks;
        std::vector<std::string> shared;
        for (const schema_sql::Column& c : schema_sql::Columns(*source, "cvrGraphOptions"))
            if (std::any_of(own.begin(), own.end(),
                            [&](const std::string& o) { return SameName(o, c.name); }))
            {
                names += (shared.empty() ? "[" : ", [") + c.name + "]";
                marks += shared.empty() ? "?" : ", ?";
                shared.push_back(c.name);
            }
        if (shared.empty())
            return false;
        const auto rows = schema_sql::Query(
            *source, "SELECT " + names + " FROM [cvrGraphOptions] ORDER BY rowid LIMIT 1");
        if (rows.empty())
            return false;
        schema_sql::ExecuteBound(
            db, "INSERT INTO [cvrGraphOptions] (" + names + ") VALUES (" + marks + ")",
            rows.front());
        return true;
    }
    catch (const schema_sql::Error&)
    {
        return false; // the template is only where the defaults come from
    }
}

std::string Trim(const std::string& s)
{
    const char* ws = " \t\r\n\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return std::string();
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

} // namespace

void UpgradeGraphOptionsTable(CDatabase& db, UpgradeFlags& flags,
                              const std::filesystem::path& master)
{
    static const std::vector<ColumnDef> defs = {
        {"AutoSave", "YESNO NOT NULL"},    {"AutoSaveWidth", "INTEGER"},
        {"AutoSaveHeight", "INTEGER"},     {"AutoSaveFileType", "INTEGER"},
        {"AutoSaveLocation", "CHAR(255)"},
    };
    const auto present = DetectColumns(db, "cvrGraphOptions", Names(defs));
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (!present[i])
        {
            TryExecute(db, AddColumnSql("cvrGraphOptions", defs[i]));
            flags.needsUpgrade = true;
        }
    if (!present[0])
    {
        // The auto-save defaults go into the table's row; a table without one gets its default
        // row first. Any other database error raises to the open.
        if (!FirstRow(db, "cvrGraphOptions") && !CopyDefaultGraphRow(db, master))
            schema_sql::Execute(db, "INSERT INTO [cvrGraphOptions] ([AutoSave]) VALUES (0)");
        // The columns added now get the defaults; a column that was there keeps its value.
        static const char* const values[] = {"0", "640", "480", "0", "'.'"};
        std::string set;
        for (std::size_t i = 0; i < defs.size(); ++i)
            if (!present[i])
                set += std::string(set.empty() ? "[" : ", [") + defs[i].name + "]=" + values[i];
        const std::int64_t row = FirstRowId(db, "cvrGraphOptions");
        schema_sql::ExecuteBound(db, "UPDATE [cvrGraphOptions] SET " + set + " WHERE rowid=?",
                                 {row});
        flags.needsUpgrade = true;
    }
}

void UpgradeOptsTable(CDatabase& db)
{
    static const std::vector<std::string> names = {
        "OverlayYear1",  "OverlayYear2",  "OverlayYear3",  "OverlayColor1", "OverlayColor2",
        "OverlayColor3", "OverlayWidth1", "OverlayWidth2", "OverlayWidth3", "OverlayStyle1",
        "OverlayStyle2", "OverlayStyle3", "MergeColor1",   "MergeColor2",   "MergeColor3",
        "MergeColor4",   "MergeStyle1",   "MergeStyle2",   "MergeStyle3",   "MergeStyle4",
        "MergeWidth1",   "MergeWidth2",   "MergeWidth3",   "MergeWidth4",   "EnableFuture",
        "VarSortOrder",  "DL_Export"};
    const auto present = DetectColumns(db, "cvrOpts", names);
    bool exportAdded = false;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!present[i])
            exportAdded = TryExecute(db, "ALTER TABLE [cvrOpts] ADD [" + names[i] + "] INTEGER") &&
                          i + 1 == names.size();
    // The added column's first value; an error here ends the open (the step is not left half
    // done).
    if (exportAdded)
        db.ExecuteSQL("UPDATE [cvrOpts] SET [DL_Export]=0 WHERE [VarSortOrder] >= 0");
}

void UpgradeBatchOptionsTable(CDatabase& db, UpgradeFlags& flags)
{
    if (DetectColumns(db, "cvrBatchOptions", {"PromptDesc"})[0])
        return;
    flags.needsUpgrade = true;
    if (!TryExecute(db, "ALTER TABLE [cvrBatchOptions] ADD [PromptDesc] INTEGER"))
        return; // tried again at the next open
    // The first row's value; a table without rows gets the column alone. Any other error ends the
    // open (the step is not left half done).
    if (const auto row = FirstRow(db, "cvrBatchOptions"))
        schema_sql::ExecuteBound(db, "UPDATE [cvrBatchOptions] SET [PromptDesc]=0 WHERE rowid=?",
                                 {*row});
}

void UpgradeFireOptionsTable(CDatabase& db, UpgradeFlags& flags)
{
    const auto present = DetectColumns(db, "cvrFireOptions", {"Conditional", "CauseFlag"});
    if (!present[0])
    {
        TryExecute(db, "ALTER TABLE [cvrFireOptions] ADD [Conditional] YESNO NOT NULL");
        flags.needsUpgrade = true;
    }
    if (!present[1])
    {
        // The added column's first value is every human cause. The saved runs' masks (their
        // table may have had the column already) follow the rule of every upgrade, below.
        if (TryExecute(db, "ALTER TABLE [cvrFireOptions] ADD [CauseFlag] INTEGER"))
            db.ExecuteSQL("UPDATE [cvrFireOptions] SET [CauseFlag] = 1022");
        TryExecute(db, "ALTER TABLE [cvrRunFireOptions] ADD [CauseFlag] INTEGER");
        flags.fireOptionsUpgraded = true;
    }
}

namespace
{

// A saved run's mask that the fire analysis cannot hold: none (NULL), an empty one (0, no cause
// chosen), or a value other than a whole number of bits 1 to 9 (one per human cause code, 2 to
// 10).
const char* const kNoValidMask =
    "NOT (typeof([CauseFlag]) = 'integer' AND [CauseFlag] > 0 AND ([CauseFlag] & 1022) = "
    "[CauseFlag])";
// The empty masks among them: none stored, or 0.
const char* const kEmptyMask =
    "([CauseFlag] IS NULL OR (typeof([CauseFlag]) = 'integer' AND [CauseFlag] = 0))";

bool SavedMasksReadable(CDatabase& db)
{
    return schema_sql::TableExists(db, "cvrRunFireOptions") &&
           DetectColumns(db, "cvrRunFireOptions", {"CauseFlag"})[0];
}

} // namespace

void NoteSavedCauseMasks(CDatabase& db, ValueChanges& changes)
{
    if (!SavedMasksReadable(db))
        return; // a column added now gets every human cause as its first value
    const auto empty = schema_sql::Query(
        db, "SELECT COUNT(*) - COUNT([CauseFlag]), COUNT([CauseFlag]) FROM [cvrRunFireOptions] "
            "WHERE " + std::string(kEmptyMask));
    const auto invalid = schema_sql::Query(
        db, std::string("SELECT [CauseFlag], COUNT(*) FROM [cvrRunFireOptions] WHERE NOT ") +
                kEmptyMask + " AND " + kNoValidMask +
                " GROUP BY [CauseFlag] ORDER BY MIN(rowid)");
    const std::int64_t nulls = empty.empty() ? 0 : schema_sql::AsInt(empty[0][0]);
    const std::int64_t zeros = empty.empty() ? 0 : schema_sql::AsInt(empty[0][1]);
    const std::int64_t none = nulls + zeros;
    std::int64_t wrong = 0;
    std::string values;
    for (const auto& row : invalid)
    {
        wrong += schema_sql::AsInt(row[1]);
        values += (values.empty() ? "" : ", ") + schema_sql::AsText(row[0]);
    }
    if (none == 0 && wrong == 0)
        return;
    std::string which;
    if (wrong > 0)
        which = "is no valid cause mask (" + std::to_string(wrong) + ": " + values + ")";
    if (none > 0)
    {
        std::string counts;
        if (nulls > 0)
            counts = std::to_string(nulls) + " without a value";
        if (zeros > 0)
            counts += (counts.empty() ? "" : ", ") + std::to_string(zeros) + " of 0";
        which += std::string(which.empty() ? "" : " or ") + "is empty (" + counts + ")";
    }
    changes.push_back("Saved runs whose human fire cause choice (CauseFlag) " + which +
                      " get every human cause (1022).");
}

void RepairSavedCauseMasks(CDatabase& db)
{
    if (SavedMasksReadable(db))
        db.ExecuteDirect(std::string("UPDATE [cvrRunFireOptions] SET [CauseFlag] = 1022 WHERE ") +
                         kNoValidMask);
}

void CheckAutoSaveFolder(CDatabase& db, const std::filesystem::path& databaseFolder)
{
    std::string folder = databaseFolder.string();
    auto row = schema_sql::Query(
        db, "SELECT rowid, [AutoSaveLocation] FROM [cvrGraphOptions] ORDER BY rowid LIMIT 1");
    if (!row.empty())
        folder = schema_sql::AsText(row[0][1]);
    folder = Trim(folder);

    // The folder as it would be reached from the database folder (the current directory of an
    // open database); an empty name names no folder.
    bool valid = false;
    if (!folder.empty())
    {
        std::filesystem::path p(folder);
        if (p.is_relative())
            p = databaseFolder / p;
        std::error_code ec;
        valid = std::filesystem::is_directory(p, ec);
    }
    if (valid)
        return;

    const std::string dbFolder = databaseFolder.string();
    platform::Get().Message(
        "ERROR: The Batch AutoSave directory '" + folder +
            "' was invalid.\n\nBatch files will now be autosaved to '" + dbFolder +
            "'.\n\nThis location may be changed in the Batch AutoSave options menu.\n\n",
        "Corvath", platform::Buttons::Ok, platform::Icon::None);
    if (!row.empty())
        schema_sql::ExecuteBound(db,
                                 "UPDATE [cvrGraphOptions] SET [AutoSaveLocation]=? WHERE rowid=?",
                                 {Trim(dbFolder), schema_sql::AsInt(row[0][0])});
}

} // namespace upgrade
