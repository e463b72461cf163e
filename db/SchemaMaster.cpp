// Reference rows from the master database and the agency and cause repairs of the open.
#include "db/SchemaMaster.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "db/SchemaSql.h"
#include "platform/Platform.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

using schema_sql::AsInt;
using schema_sql::Error;
using schema_sql::IsNull;
using schema_sql::Row;
using schema_sql::Value;

namespace
{

constexpr const char* kMasterFileName = "corvath4.cvr";

void ShowMasterMissing(const std::filesystem::path& master)
{
    platform::Get().Message("Error: Master Database does not exist:\n" + master.string(), "Corvath",
                            platform::Buttons::Ok, platform::Icon::Warning);
}

bool MasterExists(const std::filesystem::path& master)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(master, ec);
}

// Opens the master for reading; a database error is shown and gives null.
std::unique_ptr<CDatabase> OpenMaster(const std::filesystem::path& master)
{
    try
    {
        return schema_sql::OpenReadOnly(master);
    }
    catch (const Error& e)
    {
        schema_sql::ReportError(e);
        return nullptr;
    }
}

void DropQuietly(CDatabase& db, const char* table)
{
    try
    {
        schema_sql::Execute(db, std::string("DROP TABLE [") + table + "]");
    }
    catch (const Error&)
    {
    }
}

Value Int(std::int64_t v)
{
    return Value{v};
}

// The largest id of a hierarchy level, or nothing when the table has no row with an id.
std::optional<std::int64_t> LargestId(CDatabase& db, const char* table, const char* idColumn)
{
    auto v = schema_sql::QueryValue(db, std::string("SELECT MAX([") + idColumn + "]) FROM [" +
                                            table + "]");
    if (!v || IsNull(*v))
        return std::nullopt;
    return AsInt(*v);
}

// The rows beside the hierarchy that name an entry of a level by its number (the column of the
// level's id, "AgencyID", "RegionID", "UnitID" or "SubunitID"): the fires, the fire associations,
// the saved runs' fire associations (a restored run or a batch reads them again), and the fire
// import layouts (the agency they are filed under, their default region, unit and subunit).
// The fires and the associations are in every database; the others where their table is.
struct Namer
{
    std::string table;
    std::string column;
};

std::vector<Namer> NamersOf(CDatabase& db, const std::string& column)
{
    std::vector<Namer> namers = {{"Fire", column}, {"cvrFireAssociations", column}};
    std::vector<Namer> optional = {{"cvrRunFireAssociations", column}};
    if (column == "AgencyID")
        for (const char* layout :
             {"cvrGenericFireImports", "cvrGenericFireFields", "cvrCustomFire"})
            optional.push_back({layout, column});
    else
        optional.push_back({"cvrGenericFireImports", "Default" + column});
    for (Namer& namer : optional)
        if (schema_sql::TableExists(db, namer.table))
            namers.push_back(std::move(namer));
    return namers;
}

// The ids of a level that a database names anywhere: in the level's table, as the parent of the
// level below, and in every row that names an entry of it (NamersOf).
std::string NamedIdsSql(CDatabase& db, const char* column, const char* table,
                        const char* childTable)
{
    std::string sql = std::string("SELECT [") + column + "] AS id FROM [" + table + "]";
    if (childTable)
        sql += std::string(" UNION SELECT [") + column + "] FROM [" + childTable + "]";
    for (const Namer& namer : NamersOf(db, column))
        sql += " UNION SELECT [" + namer.column + "] FROM [" + namer.table + "]";
    return sql;
}

// The offset of a level: the master's largest id (or the start value), raised above the largest
// id the user's database names (in the level's table, or in a row that names an entry of it).
long LevelOffset(CDatabase& user, CDatabase& master, const char* table, const char* idColumn,
                 const char* childTable, long start)
{
    long offset = start;
    if (auto m = LargestId(master, table, idColumn))
        offset = static_cast<long>(*m);
    const auto u = schema_sql::QueryValue(
        user, "SELECT MAX(id) FROM (" + NamedIdsSql(user, idColumn, table, childTable) + ")");
    if (u && !IsNull(*u) && AsInt(*u) > offset)
        offset = static_cast<long>(AsInt(*u)) + 1;
    return offset;
}

// Sets column = newId in every row of table where column = oldId.
void Follow(CDatabase& db, const char* table, const char* column, std::int64_t oldId,
            std::int64_t newId)
{
    schema_sql::ExecuteBound(db,
                             std::string("UPDATE [") + table + "] SET [" + column +
                                 "] = ? WHERE [" + column + "] = ?",
                             {Int(newId), Int(oldId)});
}

// Every row that names the entry `oldId` of a level (NamersOf) names `newId` instead.
void FollowNamers(CDatabase& db, const char* column, std::int64_t oldId, std::int64_t newId)
{
    for (const Namer& namer : NamersOf(db, column))
        Follow(db, namer.table.c_str(), namer.column.c_str(), oldId, newId);
}

struct Level
{
    const char* table;  // FireSubunits, FireUnits, FireRegions
    const char* id;     // SubunitID, UnitID, RegionID
    const char* parent; // UnitID, RegionID, AgencyID
    long lastMasterId;  // 660, 1230, 49
    const char* child;  // the table whose rows name this level's entries (or null)
};

std::string TrimRight(const std::string& s)
{
    const std::size_t end = s.find_last_not_of(" \t");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// A text of a row for comparison: NULL apart from every text, trailing blanks ignored.
std::string Comparable(const Value& v)
{
    return IsNull(v) ? std::string("\x01null") : TrimRight(schema_sql::AsText(v));
}

// The entries of a master level, by id: each id with the parent and name of each of its rows.
std::multimap<std::int64_t, std::pair<std::string, std::string>> MasterEntries(CDatabase& master,
                                                                               const Level& level)
{
    std::multimap<std::int64_t, std::pair<std::string, std::string>> entries;
    for (const Row& row :
         schema_sql::Query(master, std::string("SELECT [") + level.id + "], [" + level.parent +
                                       "], [Name] FROM [" + level.table + "] WHERE [" + level.id +
                                       "] IS NOT NULL"))
        entries.emplace(AsInt(row[0]), std::make_pair(Comparable(row[1]), Comparable(row[2])));
    return entries;
}

// The user's rows of a level that have an id: rowid, id, parent, name; in ascending id order.
std::vector<Row> UserEntries(CDatabase& db, const Level& level)
{
    return schema_sql::Query(db, std::string("SELECT rowid, [") + level.id + "], [" + level.parent +
                                     "], [Name] FROM [" + level.table + "] WHERE [" + level.id +
                                     "] IS NOT NULL ORDER BY [" + level.id + "]");
}

// Whether a user's row (as UserEntries reads it) is the master's entry as the master holds it.
bool IsMasterEntry(const std::multimap<std::int64_t, std::pair<std::string, std::string>>& entries,
                   const Row& row)
{
    const auto same = std::make_pair(Comparable(row[2]), Comparable(row[3]));
    const auto [first, last] = entries.equal_range(AsInt(row[1]));
    return std::any_of(first, last, [&](const auto& entry) { return entry.second == same; });
}

// The three levels, children before parents.
const Level kLevels[] = {
    {"FireSubunits", "SubunitID", "UnitID", kMasterLastSubunitID, nullptr},
    {"FireUnits", "UnitID", "RegionID", kMasterLastUnitID, "FireSubunits"},
    {"FireRegions", "RegionID", "AgencyID", kMasterLastRegionID, "FireUnits"},
};

// The moves of one level, read from the stored rows: every row of the user's own (any row that is
// not the master's entry as the master holds it, within the master's id range or above it) gets
// its id plus the level's offset, which lies above every id of the master and of the user's
// table. An id below 1 names no entry (a fire without a subunit holds 0) and stays.
void PlanLevel(CDatabase& db, CDatabase& master, const Level& level, long offset, int levelIndex,
               std::vector<HierarchyMove>& moves)
{
    const auto masterEntries = MasterEntries(master, level);
    for (const Row& row : UserEntries(db, level))
    {
        const std::int64_t oldId = AsInt(row[1]);
        if (oldId < 1 || IsMasterEntry(masterEntries, row))
            continue;
        moves.push_back({levelIndex, AsInt(row[0]), oldId, oldId + offset,
                         IsNull(row[3]) ? std::string() : TrimRight(schema_sql::AsText(row[3]))});
    }
}

// Gives each planned row its new id; the child level's rows, the fires and the fire associations
// that named the old id follow it.
void ApplyMoves(CDatabase& db, const std::vector<HierarchyMove>& moves)
{
    for (const HierarchyMove& move : moves)
    {
        const Level& level = kLevels[move.level];
        schema_sql::ExecuteBound(db,
                                 std::string("UPDATE [") + level.table + "] SET [" + level.id +
                                     "] = ? WHERE rowid = ?",
                                 {Int(move.to), Int(move.rowid)});
        if (level.child)
            Follow(db, level.child, level.id, move.from, move.to);
        FollowNamers(db, level.id, move.from, move.to);
    }
}

// Adds the master's rows of a level to the user's table, or updates the user's first row of the
// same id.
void MergeMasterLevel(CDatabase& user, CDatabase& master, const char* table, const char* id,
                      const char* parent)
{
    const std::vector<Row> rows =
        schema_sql::Query(master, std::string("SELECT [") + id + "], [" + parent +
                                      "], [Name] FROM [" + table + "] ORDER BY [" + id + "]");
    for (const Row& row : rows)
    {
        auto existing = schema_sql::QueryValue(
            user, std::string("SELECT MIN(rowid) FROM [") + table + "] WHERE [" + id + "] = ?",
            {row[0]});
        if (existing && !IsNull(*existing))
            schema_sql::ExecuteBound(user,
                                     std::string("UPDATE [") + table + "] SET [" + id + "] = ?, [" +
                                         parent + "] = ?, [Name] = ? WHERE rowid = ?",
                                     {row[0], row[1], row[2], *existing});
        else
            schema_sql::ExecuteBound(user,
                                     std::string("INSERT INTO [") + table + "] ([" + id + "], [" +
                                         parent + "], [Name]) VALUES (?, ?, ?)",
                                     {row[0], row[1], row[2]});
    }
}

// Adds the master's rows of a table that the condition selects and whose id (the first of the
// columns) the user's table lacks; adapt, when given, prepares each row before it is added.
void AddAbsentRows(CDatabase& user, CDatabase& master, const std::string& table,
                   const std::string& columns, const std::string& condition,
                   void (*adapt)(Row&) = nullptr)
{
    const std::string id = columns.substr(0, columns.find(','));
    for (Row& row : schema_sql::Query(master, "SELECT " + columns + " FROM [" + table + "] WHERE " +
                                                  condition + " ORDER BY " + id))
    {
        auto present = schema_sql::QueryValue(
            user, "SELECT COUNT(*) FROM [" + table + "] WHERE " + id + " = ?", {row[0]});
        if (present && AsInt(*present) > 0)
            continue;
        if (adapt)
            adapt(row);
        std::string marks;
        for (std::size_t i = 0; i < row.size(); ++i)
            marks += i ? ", ?" : "?";
        schema_sql::ExecuteBound(
            user, "INSERT INTO [" + table + "] (" + columns + ") VALUES (" + marks + ")", row);
    }
}

// Adds the master's units of regions 53 and above whose id the user's database lacks, each only
// under a region that is the master's in the user's database too: a region of that id that the
// user made for another agency does not take the master's units.
void AddAbsentNewerUnits(CDatabase& user, CDatabase& master)
{
    for (const Row& row : schema_sql::Query(
             master, "SELECT u.[UnitID], u.[RegionID], u.[Name], r.[AgencyID], r.[Name] FROM "
                     "[FireUnits] u LEFT JOIN [FireRegions] r ON r.[RegionID] = u.[RegionID] "
                     "WHERE u.[RegionID] >= 53 ORDER BY u.[UnitID]"))
    {
        auto present = schema_sql::QueryValue(
            user, "SELECT COUNT(*) FROM [FireUnits] WHERE [UnitID] = ?", {row[0]});
        if (present && AsInt(*present) > 0)
            continue;
        auto sameRegion = schema_sql::QueryValue(
            user,
            "SELECT COUNT(*) FROM [FireRegions] WHERE [RegionID] = ? AND [AgencyID] IS ? AND "
            "[Name] IS ?",
            {row[1], row[3], row[4]});
        if (!sameRegion || AsInt(*sameRegion) == 0)
            continue;
        schema_sql::ExecuteBound(
            user, "INSERT INTO [FireUnits] ([UnitID], [RegionID], [Name]) VALUES (?, ?, ?)",
            {row[0], row[1], row[2]});
    }
}

// Adds the master's agencies that the condition selects and that the user's database lacks.
void AddAbsentAgencies(CDatabase& user, CDatabase& master, const std::string& condition)
{
    AddAbsentRows(user, master, "FireAgency", "[AgencyID], [Name], [Permanent]", condition,
                  [](Row& agency) { agency[2] = Int(AsInt(agency[2], 0) ? 1 : 0); });
}

// Copies every row of a table's listed columns from the master into the user's table.
void CopyRows(CDatabase& user, CDatabase& master, const char* table, const std::string& columns,
              std::size_t count)
{
    std::string marks;
    for (std::size_t i = 0; i < count; ++i)
        marks += i ? ", ?" : "?";
    const std::vector<Row> rows =
        schema_sql::Query(master, "SELECT " + columns + " FROM [" + table + "]");
    const std::string insert =
        std::string("INSERT INTO [") + table + "] (" + columns + ") VALUES (" + marks + ")";
    for (const Row& row : rows)
        schema_sql::ExecuteBound(user, insert, row);
}

// Steps shared by both copies: create the table, find and open the master. Null when the
// operation ends there (the message has been shown).
std::unique_ptr<CDatabase> BeginCopy(CDatabase& db, bool (*creator)(CDatabase&),
                                     const std::filesystem::path& master)
{
    if (!creator(db)) // the table exists, or another database error (shown)
        return nullptr;
    if (!MasterExists(master))
    {
        ShowMasterMissing(master);
        return nullptr;
    }
    return OpenMaster(master);
}

} // namespace

std::filesystem::path MasterDatabasePath()
{
    return platform::Get().ProgramFolder() / kMasterFileName;
}

HierarchyOffsets ComputeHierarchyOffsets(CDatabase& user, CDatabase& master)
{
    HierarchyOffsets o;
    o.subunit = LevelOffset(user, master, "FireSubunits", "SubunitID", nullptr, 100);
    o.unit = LevelOffset(user, master, "FireUnits", "UnitID", "FireSubunits", 1000);
    o.region = LevelOffset(user, master, "FireRegions", "RegionID", "FireUnits", 100);
    return o;
}

bool CopyDOIUnitsFromMaster(CDatabase& db)
{
    return CopyDOIUnitsFromMaster(db, MasterDatabasePath());
}

namespace
{

// The copy of the unit codes, with the moves planned before (`planned`), or planned here (null).
bool CopyDOIUnits(CDatabase& db, const std::filesystem::path& master,
                  const std::optional<std::vector<HierarchyMove>>* planned)
{
    platform::BusyCursor busy;
    std::unique_ptr<CDatabase> mdb = BeginCopy(db, &CreateDOIUnitsTable, master);
    if (!mdb)
        return false;
    if (planned && !*planned)
    {
        // The template could not be read when the question was asked. When it still cannot, the
        // copy stops as it would have; when it can now, the question did not name what the copy
        // renumbers, and nothing is renumbered unasked.
        try
        {
            PlanOwnHierarchyMoves(db, *mdb);
        }
        catch (const Error& e)
        {
            DropQuietly(db, "refDOIUnits");
            schema_sql::ReportError(e);
            return false;
        }
        DropQuietly(db, "refDOIUnits");
        platform::Get().Message("Error: The template database could not be read when the upgrade "
                                "was asked for:\n" +
                                    master.string() +
                                    "\n\nOpen the database again to see what the upgrade "
                                    "changes.",
                                "Corvath", platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    try
    {
        schema_sql::Transaction trans(db);
        CopyRows(db, *mdb, "refDOIUnits",
                 "[UnitID], [RegionID], [AgencyID], [SubunitID], [WFMIcode]", 5);
        ApplyMoves(db, planned ? **planned : PlanOwnHierarchyMoves(db, *mdb));
        MergeMasterLevel(db, *mdb, "FireRegions", "RegionID", "AgencyID");
        MergeMasterLevel(db, *mdb, "FireUnits", "UnitID", "RegionID");
        MergeMasterLevel(db, *mdb, "FireSubunits", "SubunitID", "UnitID");
        // The agencies of the regions just added, where the database has none of that number
        // (an agency 6 that was moved away, or a database from before the agency).
        AddAbsentAgencies(db, *mdb, "[AgencyID] IN (SELECT [AgencyID] FROM [FireRegions])");
        trans.Commit();
        return true;
    }
    catch (const Error& e)
    {
        DropQuietly(db, "refDOIUnits");
        schema_sql::ReportError(e);
        return false;
    }
}

} // namespace

bool CopyDOIUnitsFromMaster(CDatabase& db, const std::filesystem::path& master)
{
    return CopyDOIUnits(db, master, nullptr);
}

bool CopyDOIUnitsFromMaster(CDatabase& db, const std::filesystem::path& master,
                            const std::optional<std::vector<HierarchyMove>>& planned)
{
    return CopyDOIUnits(db, master, &planned);
}

std::vector<HierarchyMove> PlanOwnHierarchyMoves(CDatabase& db, CDatabase& master)
{
    const HierarchyOffsets offsets = ComputeHierarchyOffsets(db, master);
    const long offset[] = {offsets.subunit, offsets.unit, offsets.region};
    // Every level is planned on the rows as stored: the moves of a level change only the parent
    // ids of the level below, which has been planned already.
    std::vector<HierarchyMove> moves;
    for (int i = 0; i < 3; ++i)
        PlanLevel(db, master, kLevels[i], offset[i], i, moves);
    return moves;
}

bool CopyDOICauseFromMaster(CDatabase& db)
{
    return CopyDOICauseFromMaster(db, MasterDatabasePath());
}

bool CopyDOICauseFromMaster(CDatabase& db, const std::filesystem::path& master)
{
    platform::BusyCursor busy;
    std::unique_ptr<CDatabase> mdb = BeginCopy(db, &CreateDOICauseTable, master);
    if (!mdb)
        return false;
    try
    {
        schema_sql::Transaction trans(db);
        CopyRows(db, *mdb, "refDOICause",
                 "[GeneralCause], [SpecificCause], [Abbr], [GeneralDescription], "
                 "[SpecificDescription]",
                 5);
        trans.Commit();
        return true;
    }
    catch (const Error& e)
    {
        DropQuietly(db, "refDOICause");
        schema_sql::ReportError(e);
        return false;
    }
}

namespace
{

std::vector<Row> AgencySix(CDatabase& db)
{
    return schema_sql::Query(db, "SELECT rowid, [Name] FROM [FireAgency] WHERE ([AgencyID] = 6)");
}

// Whether agency 6 (the first row of that number) is one of the database's own: not named
// exactly "NASF".
bool IsOwnAgencySix(const std::vector<Row>& agencies)
{
    return !agencies.empty() &&
           (IsNull(agencies[0][1]) || schema_sql::AsText(agencies[0][1]) != "NASF");
}

} // namespace

namespace
{

// The shift that takes every id of `moved` to a number that nothing else names: `usual` when it
// does, else one above every id named.
std::int64_t FreeShift(CDatabase& db, const std::string& namedSql,
                       const std::vector<std::int64_t>& moved, std::int64_t usual)
{
    if (moved.empty())
        return usual;
    std::set<std::int64_t> others;
    std::int64_t top = 0;
    for (const Row& row : schema_sql::Query(db, "SELECT id FROM (" + namedSql +
                                                    ") WHERE id IS NOT NULL"))
    {
        top = std::max(top, AsInt(row[0]));
        others.insert(AsInt(row[0]));
    }
    for (std::int64_t id : moved)
        others.erase(id);
    const bool free = std::none_of(moved.begin(), moved.end(), [&](std::int64_t id)
                                   { return others.count(id + usual) > 0; });
    if (free)
        return usual;
    return top - *std::min_element(moved.begin(), moved.end()) + 1;
}

} // namespace

std::optional<AgencySixMove> PlanAgencySixMove(CDatabase& db)
{
    const std::vector<Row> agencies = AgencySix(db);
    if (!IsOwnAgencySix(agencies))
        return std::nullopt;
    AgencySixMove plan;
    plan.name = IsNull(agencies[0][1]) ? std::string() : schema_sql::AsText(agencies[0][1]);
    std::vector<std::int64_t> regions;
    for (const Row& row : schema_sql::Query(db, "SELECT DISTINCT [RegionID] FROM [FireRegions] "
                                                "WHERE [AgencyID] = 6 AND [RegionID] IS NOT NULL"))
        regions.push_back(AsInt(row[0]));
    std::vector<std::int64_t> units;
    for (const Row& row : schema_sql::Query(
             db, "SELECT DISTINCT [UnitID] FROM [FireUnits] WHERE [UnitID] IS NOT NULL AND "
                 "[RegionID] IN (SELECT [RegionID] FROM [FireRegions] WHERE [AgencyID] = 6)"))
        units.push_back(AsInt(row[0]));
    plan.agency =
        6 + FreeShift(db,
                      NamedIdsSql(db, "AgencyID", "FireAgency", "FireRegions") + " UNION SELECT 6",
                      {6}, 200);
    plan.regionShift =
        FreeShift(db, NamedIdsSql(db, "RegionID", "FireRegions", "FireUnits"), regions, 500);
    plan.unitShift =
        FreeShift(db, NamedIdsSql(db, "UnitID", "FireUnits", "FireSubunits"), units, 10000);
    return plan;
}

namespace
{

// Moves an agency 6 of the database's own as the plan says; database errors reach the caller.
void ApplyAgencySixMove(CDatabase& db, const AgencySixMove& plan)
{
    constexpr std::int64_t kOld = 6;
    const std::vector<Row> agencies = AgencySix(db);
    if (!IsOwnAgencySix(agencies))
        return;
    const std::int64_t kNew = plan.agency;
    const std::int64_t kRegionShift = plan.regionShift;
    const std::int64_t kUnitShift = plan.unitShift;

    const std::vector<Row> regions = schema_sql::Query(
        db, "SELECT rowid, [RegionID] FROM [FireRegions] WHERE ([AgencyID] = 6)");
    for (const Row& region : regions)
    {
        const bool regionHasId = !IsNull(region[1]);
        const std::int64_t regionId = AsInt(region[1]);
        if (regionHasId)
        {
            const std::vector<Row> units = schema_sql::Query(
                db, "SELECT rowid, [UnitID] FROM [FireUnits] WHERE ([RegionID] = ?)", {region[1]});
            for (const Row& unit : units)
            {
                if (!IsNull(unit[1]))
                {
                    const std::int64_t unitId = AsInt(unit[1]);
                    Follow(db, "FireSubunits", "UnitID", unitId, unitId + kUnitShift);
                    FollowNamers(db, "UnitID", unitId, unitId + kUnitShift);
                }
                schema_sql::ExecuteBound(db,
                                         "UPDATE [FireUnits] SET [UnitID] = [UnitID] + ?, "
                                         "[RegionID] = [RegionID] + ? WHERE rowid = ?",
                                         {Int(kUnitShift), Int(kRegionShift), unit[0]});
            }
            FollowNamers(db, "RegionID", regionId, regionId + kRegionShift);
        }
        schema_sql::ExecuteBound(db,
                                 "UPDATE [FireRegions] SET [RegionID] = [RegionID] + ?, "
                                 "[AgencyID] = ? WHERE rowid = ?",
                                 {Int(kRegionShift), Int(kNew), region[0]});
    }
    schema_sql::ExecuteBound(db, "UPDATE [FireAgency] SET [AgencyID] = ? WHERE rowid = ?",
                             {Int(kNew), agencies[0][0]});
    FollowNamers(db, "AgencyID", kOld, kNew);
}

} // namespace

bool MoveAgencySix(CDatabase& db)
{
    try
    {
        schema_sql::Transaction trans(db);
        if (const std::optional<AgencySixMove> plan = PlanAgencySixMove(db))
            ApplyAgencySixMove(db, *plan);
        trans.Commit();
        return true;
    }
    catch (const Error& e)
    {
        schema_sql::ReportError(e);
        return false;
    }
}

bool MoveAgencySix(CDatabase& db, const AgencySixMove& plan)
{
    try
    {
        schema_sql::Transaction trans(db);
        ApplyAgencySixMove(db, plan);
        trans.Commit();
        return true;
    }
    catch (const Error& e)
    {
        schema_sql::ReportError(e);
        return false;
    }
}

namespace
{

// Every entry of the three levels by rowid: its number (rows without one are left out).
std::map<std::pair<int, std::int64_t>, std::int64_t> HierarchyNumbers(CDatabase& db)
{
    std::map<std::pair<int, std::int64_t>, std::int64_t> numbers;
    for (int level = 0; level < 3; ++level)
        for (const Row& row : UserEntries(db, kLevels[level]))
            numbers[{level, AsInt(row[0])}] = AsInt(row[1]);
    return numbers;
}

// Takes back what a planning step tried, whatever the planning threw: a transaction of its own
// rolled back whole (nothing of it reaches the file), or a savepoint of the transaction under way.
class TriedSteps
{
public:
    explicit TriedSteps(CDatabase& db) : m_db(db), m_nested(db.InTransaction())
    {
        if (m_nested)
            m_db.ExecuteDirect("SAVEPOINT corvath_plan");
        else
            m_own.emplace(m_db);
    }
    ~TriedSteps()
    {
        try
        {
            if (m_nested)
            {
                m_db.ExecuteDirect("ROLLBACK TO corvath_plan");
                m_db.ExecuteDirect("RELEASE corvath_plan");
            }
            else
                m_own->Rollback();
        }
        catch (...)
        {
        }
    }
    TriedSteps(const TriedSteps&) = delete;
    TriedSteps& operator=(const TriedSteps&) = delete;

private:
    CDatabase& m_db;
    const bool m_nested;
    std::optional<CTransactionScope> m_own;
};

} // namespace

HierarchyRenumbering PlanHierarchyRenumbering(CDatabase& db, const std::filesystem::path& master,
                                              bool unitCodes)
{
    HierarchyRenumbering plan;
    plan.unitCodes = unitCodes;
    plan.agencySix = PlanAgencySixMove(db);
    std::unique_ptr<CDatabase> mdb;
    if (unitCodes && MasterExists(master))
    {
        try
        {
            mdb = schema_sql::OpenReadOnly(master);
        }
        catch (const Error&)
        {
            mdb.reset(); // the copy itself reports what keeps it from the master
        }
    }
    if (!plan.agencySix && !mdb)
        return plan;

    std::map<std::pair<int, std::int64_t>, std::string> names;
    for (int level = 0; level < 3; ++level)
        for (const Row& row : UserEntries(db, kLevels[level]))
            names[{level, AsInt(row[0])}] =
                IsNull(row[3]) ? std::string() : TrimRight(schema_sql::AsText(row[3]));
    const auto before = HierarchyNumbers(db);
    auto after = before;
    {
        // The agency's move is made (and taken back) to plan the copy on the rows it leaves, as
        // the copy finds them.
        TriedSteps tried(db);
        auto moved = before;
        if (plan.agencySix)
        {
            ApplyAgencySixMove(db, *plan.agencySix);
            moved = HierarchyNumbers(db);
        }
        after = moved;
        if (mdb)
        {
            try
            {
                plan.own = PlanOwnHierarchyMoves(db, *mdb);
                for (const HierarchyMove& m : *plan.own)
                    after[{m.level, m.rowid}] = m.to;
            }
            catch (const Error&)
            {
                plan.own.reset(); // the copy itself reports what keeps it from the template
            }
        }
        for (const auto& [key, from] : before)
        {
            const auto to = after.find(key);
            if (to == after.end() || to->second == from)
                continue;
            const auto agencyStep = moved.find(key);
            plan.entries.push_back({key.first, from, to->second, names[key],
                                    agencyStep != moved.end() && agencyStep->second != from &&
                                        key.first > 0});
        }
    }
    std::stable_sort(plan.entries.begin(), plan.entries.end(),
                     [](const HierarchyRenumbering::Entry& a, const HierarchyRenumbering::Entry& b)
                     { return a.from < b.from; });
    return plan;
}

std::vector<std::string> DescribeHierarchyRenumbering(const HierarchyRenumbering& plan)
{
    constexpr std::size_t kNamed = 12; // entries named one by one; the rest are counted
    auto list = [&](int level, bool ofAgencySix, std::size_t& count)
    {
        std::string text;
        count = 0;
        for (const HierarchyRenumbering::Entry& e : plan.entries)
        {
            if (e.level != level || e.ofAgencySix != ofAgencySix)
                continue;
            if (count < kNamed)
                text += (count ? ", " : "") + std::to_string(e.from) +
                        (e.name.empty() ? std::string() : " \"" + e.name + "\"") + " to " +
                        std::to_string(e.to);
            ++count;
        }
        if (count > kNamed)
            text += " and " + std::to_string(count - kNamed) + " more";
        return text;
    };
    std::vector<std::string> sentences;
    if (plan.agencySix)
    {
        std::string sentence = "Agency 6 (\"" + plan.agencySix->name + "\") becomes agency " +
                               std::to_string(plan.agencySix->agency) +
                               ", and its fires, fire associations (the saved runs' too) and "
                               "fire import settings follow, so that the NASF agency can take "
                               "number 6";
        std::size_t regions = 0, units = 0;
        const std::string regionList = list(2, true, regions);
        const std::string unitList = list(1, true, units);
        if (regions + units > 0)
        {
            sentence += "; its regions and units take these numbers";
            if (plan.own && !plan.own->empty())
                sentence += " (moved with the agency and then above the template's hierarchy)";
            sentence += ": ";
            if (regions > 0)
                sentence += "regions " + regionList;
            if (units > 0)
                sentence += std::string(regions > 0 ? "; " : "") + "units " + unitList;
        }
        sentences.push_back(sentence + ".");
    }
    static const char* const kNames[] = {"Subunits", "Units", "Regions"};
    static const char* const kFollowers[] = {
        "their fires, fire associations (the saved runs' too) and fire import settings follow them",
        "their subunits, fires, fire associations (the saved runs' too) and fire import settings "
        "follow them",
        "their units, fires, fire associations (the saved runs' too) and fire import settings "
        "follow them"};
    for (int level = 2; level >= 0; --level)
    {
        std::size_t count = 0;
        const std::string entries = list(level, false, count);
        if (count == 0)
            continue;
        sentences.push_back(std::string(kNames[level]) + " of this database's own (" +
                            std::to_string(count) +
                            ") are renumbered to make room for the template's agency hierarchy, "
                            "and " +
                            kFollowers[level] + ": " + entries + ".");
    }
    return sentences;
}

bool AppendMasterAgencies(CDatabase& db)
{
    return AppendMasterAgencies(db, MasterDatabasePath());
}

bool AppendMasterAgencies(CDatabase& db, const std::filesystem::path& master)
{
    try
    {
        // Units of regions 53 and above stand for the template's newer rows, unless agency 6 is
        // missing: an agency 6 of the user's own that was moved to 206 took its units into regions
        // of 500 and above, and the NASF agency that the NASF fire files are read by is not there.
        auto newer = schema_sql::QueryValue(
            db, "SELECT COUNT(*) FROM [FireUnits] WHERE [RegionID] >= 53 AND EXISTS (SELECT 1 "
                "FROM [FireAgency] WHERE [AgencyID] = 6)");
        if (newer && AsInt(*newer) > 0)
            return true;
    }
    catch (const Error& e)
    {
        schema_sql::ReportError(e);
        return false;
    }
    if (!MasterExists(master))
    {
        ShowMasterMissing(master);
        return false;
    }
    std::unique_ptr<CDatabase> mdb = OpenMaster(master);
    if (!mdb)
        return false;
    try
    {
        schema_sql::Transaction trans(db);
        AddAbsentAgencies(db, *mdb, "[AgencyID] >= 6");
        AddAbsentRows(db, *mdb, "FireRegions", "[RegionID], [AgencyID], [Name]", "[AgencyID] >= 6");
        AddAbsentNewerUnits(db, *mdb);
        trans.Commit();
        return true;
    }
    catch (const Error& e)
    {
        schema_sql::ReportError(e);
        return false;
    }
}

namespace
{

// A fire whose statistical cause is empty (none, or not above 0) while its general cause is
// given. Every other pair of causes is the user's and stays: the fire readers store the two
// codes apart, and a fire may have a statistical cause without a general one.
const char* const kTakesGeneralCause =
    " WHERE ([StatisticalCause] IS NULL OR [StatisticalCause] <= 0) AND [GeneralCause] > 0";

} // namespace

long FiresWithoutStatisticalCause(CDatabase& db)
{
    try
    {
        auto n = schema_sql::QueryValue(db, std::string("SELECT COUNT(*) FROM [Fire]") +
                                                kTakesGeneralCause);
        return n ? static_cast<long>(AsInt(*n)) : 0;
    }
    catch (const Error&)
    {
        return 0; // the completion itself reports what keeps it from the table
    }
}

bool SyncFireCauses(CDatabase& db, platform::Working* working)
{
    if (working)
    {
        working->Reset();
        working->SetMessage("Updating Fires...");
    }
    platform::BusyCursor busy;
    try
    {
        schema_sql::Transaction trans(db);
        const std::int64_t k = FiresWithoutStatisticalCause(db);
        schema_sql::Execute(db, std::string("UPDATE [Fire] SET [StatisticalCause] = "
                                            "[GeneralCause]") +
                                    kTakesGeneralCause);
        trans.Commit();
        if (working)
        {
            working->SetCount(static_cast<long>(k - k % 10));
            working->SetProgress(100);
        }
        return true;
    }
    catch (const Error& e)
    {
        schema_sql::ReportError(e);
        return false;
    }
}
