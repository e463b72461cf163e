// The master database (the template database corvath4.cvr of the program folder) and the rows
// that the open of a user database takes from it: the DOI unit and cause codes with the agency
// hierarchy, the newer agencies; and the agency and cause repairs of the open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CDatabase;

namespace platform
{
class Working;
}

// The template database of the program folder.
std::filesystem::path MasterDatabasePath();

// Id ranges of the master's own hierarchy entries (inclusive); larger ids are the user's.
constexpr long kMasterLastRegionID = 49;
constexpr long kMasterLastUnitID = 1230;
constexpr long kMasterLastSubunitID = 660;

// Creates refDOIUnits and fills it from the master; then gives the user's own regions, units and
// subunits new ids above every id of the master and of the user's tables (their subunits, units,
// fires, fire associations, saved runs' fire associations and fire import settings follow), and
// adds or updates the master's regions, units and subunits by id, with the master's agencies of
// those regions that the user's database lacks.
// A user's row is never deleted: a row that is the master's entry as the master holds it (same
// id, parent and name, within the master's id ranges or above them, as a database made from the
// template carries) is the master's and keeps its id; every other row is the user's and is
// renumbered, also one numbered within the master's ranges, so that every master entry is in the
// database once and every entry of the user's is kept with what names it.
// The copy and the renumbering are one transaction: on a database error nothing of them stays,
// the new table is dropped again (so that the next open tries again), the driver's message is
// shown and the result is false. A missing master shows "Error: Master Database does not
// exist:\n<path>" and leaves the new table empty. An existing table fails at once.
bool CopyDOIUnitsFromMaster(CDatabase& db);
bool CopyDOIUnitsFromMaster(CDatabase& db, const std::filesystem::path& master);

// One renumbering of an entry of the user's own: level 0 subunits, 1 units, 2 regions.
struct HierarchyMove
{
    int level = 0;
    std::int64_t rowid = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::string name;
};
// What the copy above renumbers, in the order it does it (read only).
std::vector<HierarchyMove> PlanOwnHierarchyMoves(CDatabase& db, CDatabase& master);

// Creates refDOICause and copies the master's rows into it, in one transaction, with the same
// failures as above.
bool CopyDOICauseFromMaster(CDatabase& db);
bool CopyDOICauseFromMaster(CDatabase& db, const std::filesystem::path& master);

// The offsets by which the user's own entries are shifted.
struct HierarchyOffsets
{
    long subunit = 100;
    long unit = 1000;
    long region = 100;
};
HierarchyOffsets ComputeHierarchyOffsets(CDatabase& user, CDatabase& master);

// Moves an agency numbered 6 that is not named exactly "NASF" to 206, with its regions (+500),
// their units (+10000) and the units' subunits (UnitID +10000); the fires, fire associations,
// saved runs' fire associations and fire import settings that name the moved agency, regions and
// units follow. A number that something else of the database already names (an agency 206 of the
// user's, a region 512 of another agency, a fire of such a unit) is never shared: that level then
// moves above every number the database names.
// One transaction. Returns false after showing the driver's message when a database error
// stopped it (nothing is moved then).
bool MoveAgencySix(CDatabase& db);
// Where MoveAgencySix takes an agency 6 of the database's own (read only): its name, its new
// number and the shifts of its regions' and units' numbers; nothing for the NASF agency or none.
struct AgencySixMove
{
    std::string name;
    std::int64_t agency = 206;
    std::int64_t regionShift = 500;
    std::int64_t unitShift = 10000;
};
std::optional<AgencySixMove> PlanAgencySixMove(CDatabase& db);
// Moves agency 6 as `plan` says (a plan PlanAgencySixMove made of this database as it stands);
// the same transaction and failures as above. Nothing is moved when agency 6 is not the
// database's own.
bool MoveAgencySix(CDatabase& db, const AgencySixMove& plan);

// The renumbering of the agency hierarchy that one open makes, planned once, before the upgrade's
// question: the question names its numbers and the upgrade stores them as planned, so that the
// two never differ. An agency 6 of the database's own moves first; when the unit codes come in at
// the same open, the database's own entries then make room for the template's hierarchy, planned
// on the rows as the agency's move leaves them (that is where the copy finds them).
struct HierarchyRenumbering
{
    std::optional<AgencySixMove> agencySix;
    // The unit codes come in at this open.
    bool unitCodes = false;
    // The moves of the copy of the unit codes; nothing when the template could not be read.
    std::optional<std::vector<HierarchyMove>> own;
    // Every entry whose number changes, with its number before and after the whole renumbering:
    // level 0 subunits, 1 units, 2 regions; `ofAgencySix` for the regions and units of the agency
    // that moves.
    struct Entry
    {
        int level = 0;
        std::int64_t from = 0;
        std::int64_t to = 0;
        std::string name;
        bool ofAgencySix = false;
    };
    std::vector<Entry> entries;
};
// Plans what MoveAgencySix and, when `unitCodes`, CopyDOIUnitsFromMaster store at this open (read
// only: the agency's move is tried in a savepoint that is taken back).
HierarchyRenumbering PlanHierarchyRenumbering(CDatabase& db, const std::filesystem::path& master,
                                              bool unitCodes);
// The plan as sentences of the upgrade's question, naming each entry with its number before and
// after the open (twelve of a level, the rest counted).
std::vector<std::string> DescribeHierarchyRenumbering(const HierarchyRenumbering& plan);
// CopyDOIUnitsFromMaster with the moves of the plan (`planned`), which the copy applies as
// planned; nothing (the template could not be read when the plan was made) stops the copy with
// a message, as the question could not name the moves.
bool CopyDOIUnitsFromMaster(CDatabase& db, const std::filesystem::path& master,
                            const std::optional<std::vector<HierarchyMove>>& planned);

// When the user database has no unit in a region numbered 53 or above, or no agency 6 (an agency
// 6 of its own was moved to 206), appends the master's
// agencies from number 6 on, their regions and the units of regions 53 and above, each only when
// the user database has no row of that id yet (and a unit only when the region of its id is the
// master's region, not one of the user's own). One transaction. Returns false when the master
// is missing ("Error: Master Database does not exist:\n<path>"), cannot be connected, or a
// database error stopped the append (the driver's message is shown); the open then ends.
bool AppendMasterAgencies(CDatabase& db);
bool AppendMasterAgencies(CDatabase& db, const std::filesystem::path& master);

// Gives every fire without a statistical cause (NULL, or not above 0) whose general cause is
// above 0 that general cause as its statistical cause. Every other pair of codes stays as it is:
// a general cause and a statistical cause that differ, or a fire without a general cause, are
// what the fire readers store. With a working window, its message line reads "Updating
// Fires..." and its count and bar show the fires changed. Returns false after showing the
// driver's message when a database error stopped it (nothing is changed then).
bool SyncFireCauses(CDatabase& db, platform::Working* working = nullptr);
// How many fires SyncFireCauses would change (read only).
long FiresWithoutStatisticalCause(CDatabase& db);
