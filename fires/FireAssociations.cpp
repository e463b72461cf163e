/*
 * Reads and writes the stored links between a key and the agency regions, units and subunits that
 * supply its fires, and turns them into text and into a fire filter. An AssociationPage must be
 * loaded before it can save: Load replays the stored rows through the same select calls that a
 * user's clicks would use, so the unit and subunit lists hold only children of selected parents.
 * Save walks those lists back into rows and writes only when they differ from the table. The two
 * free functions at the end skip the page and read the table directly, across all agencies of the
 * key.
 */
#include "fires/FireAssociations.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/WorkingSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <set>
#include <tuple>

namespace fires
{

namespace
{

// A NULL column gives an empty string, because building a std::string from the null pointer SQLite
// returns for it would be undefined.
std::string ColumnText(sqlite3_stmt* st, int col)
{
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

// NULL stays distinct from 0, so a row that names only a region can be told from one that names a
// unit. Callers that need a plain id fall back to 0 themselves.
std::optional<long> ColumnLong(sqlite3_stmt* st, int col)
{
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(st, col));
}

// Table and column names cannot be bound as SQL parameters, so they are joined into the text and
// must be literals of the calling code; only the id is bound. An id with no row gives an empty
// name.
std::string NameOf(CDatabase& db, const char* table, const char* idColumn, long id)
{
    CStatement st =
        db.Prepare(std::string("SELECT [Name] FROM [") + table + "] WHERE [" + idColumn + "] = ?1");
    st.Bind(1, static_cast<std::int64_t>(id));
    return st.Step() ? ColumnText(st.get(), 0) : std::string();
}

// Compares byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](unsigned char x, unsigned char y)
                                        { return std::tolower(x) < std::tolower(y); });
}

// One stored association, where an empty optional means the row stops at the level above: region 3
// with unit 7 and no subunit stands for the unit as a whole.
struct StoredRow
{
    long agency = 0;
    std::optional<long> region, unit, subunit;
};

// With allAgencies set, the agency argument is ignored and ?2 is left out of the SQL, so it must
// not be bound either. Sorting by region keeps the rows of a region together, with rowid holding
// the stored order inside it.
std::vector<StoredRow> StoredRows(CDatabase& db, const std::string& key, long agency,
                                  bool allAgencies)
{
    std::vector<StoredRow> rows;
    CStatement st =
        db.Prepare(std::string("SELECT [AgencyID],[RegionID],[UnitID],[SubunitID] FROM "
                               "[cvrFireAssociations] WHERE [SIG/Station] = ?1") +
                   (allAgencies ? "" : " AND [AgencyID] = ?2") + " ORDER BY [RegionID], rowid");
    st.Bind(1, key);
    if (!allAgencies)
        st.Bind(2, static_cast<std::int64_t>(agency));
    while (st.Step())
    {
        StoredRow r;
        r.agency = ColumnLong(st.get(), 0).value_or(0);
        r.region = ColumnLong(st.get(), 1);
        r.unit = ColumnLong(st.get(), 2);
        r.subunit = ColumnLong(st.get(), 3);
        rows.push_back(r);
    }
    return rows;
}

// The pointer goes stale as soon as something is inserted into or erased from the same list, so
// callers use it only while other lists change.
ListEntry* Find(std::vector<ListEntry>& list, long id)
{
    for (ListEntry& e : list)
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace

std::string AssociationKeyOf(const std::string& sigStation)
{
    return filters::AssociationKey(sigStation);
}

std::vector<AgencyEntry> ReadAgencies(CDatabase& db)
{
    std::vector<AgencyEntry> out;
    CStatement st = db.Prepare("SELECT [AgencyID],[Name] FROM [FireAgency] ORDER BY rowid");
    while (st.Step())
        out.push_back({ColumnLong(st.get(), 0).value_or(0), ColumnText(st.get(), 1)});
    return out;
}

AssociationPage::AssociationPage(CDatabase& db, std::string key, long agencyId,
                                 std::string agencyName)
    : m_db(db), m_key(std::move(key)), m_agencyId(agencyId), m_agencyName(std::move(agencyName))
{
}

// Needs a list already sorted by LessNoCase and keeps it so. upper_bound places an entry after
// those with equal text, so entries of the same name stay in the order they were read.
void AssociationPage::Insert(std::vector<ListEntry>& list, ListEntry entry)
{
    auto at = std::upper_bound(list.begin(), list.end(), entry,
                               [](const ListEntry& a, const ListEntry& b)
                               { return LessNoCase(a.text, b.text); });
    list.insert(at, std::move(entry));
}

// Works from the top down for each row, since a unit can be found only after its region was
// selected and a subunit only after its unit. A row that breaks off at a missing unit still leaves
// its region selected.
void AssociationPage::Load()
{
    m_regions.clear();
    m_units.clear();
    m_subunits.clear();
    {
        CStatement st =
            m_db.Prepare("SELECT [RegionID],[Name] FROM [FireRegions] WHERE [AgencyID] = ?1");
        st.Bind(1, static_cast<std::int64_t>(m_agencyId));
        while (st.Step())
            Insert(m_regions, {ColumnLong(st.get(), 0).value_or(0), 0, ColumnText(st.get(), 1)});
    }
    // Several rows can share a region or unit, so each is selected only on its first appearance.
    // The region pointer stays valid through SetRegionSelected, which changes the unit and subunit
    // lists but not the region list.
    for (const StoredRow& row : StoredRows(m_db, m_key, m_agencyId, false))
    {
        if (!row.region)
            continue;
        ListEntry* region = Find(m_regions, *row.region);
        if (!region)
            continue;
        if (!region->selected)
            SetRegionSelected(region->id, true);
        if (!row.unit)
            continue;
        ListEntry* unit = Find(m_units, *row.unit);
        // The parent is compared too, because Find searches the units of every selected region and
        // a row may pair a unit with a region it does not belong to.
        if (!unit || unit->parent != *row.region)
            continue;
        if (!unit->selected)
            SetUnitSelected(unit->id, true);
        if (!row.subunit)
            continue;
        if (ListEntry* subunit = Find(m_subunits, *row.subunit);
            subunit && subunit->parent == *row.unit)
            subunit->selected = true;
    }
    // Set last, so that a first load broken off by an exception leaves the page unable to save a
    // half-filled selection over the stored rows.
    m_loaded = true;
}

// The subquery takes the first code by rowid, so a unit with several rows in refDOIUnits is still
// listed once. The code is put in brackets after the name, and a unit without one shows its name
// alone.
void AssociationPage::AddUnits(long regionId)
{
    CStatement st = m_db.Prepare(
        "SELECT u.[UnitID], u.[Name], (SELECT d.[WFMIcode] FROM [refDOIUnits] d WHERE d.[UnitID] "
        "= u.[UnitID] ORDER BY d.rowid LIMIT 1) FROM [FireUnits] u WHERE u.[RegionID] = ?1");
    st.Bind(1, static_cast<std::int64_t>(regionId));
    while (st.Step())
    {
        const long id = ColumnLong(st.get(), 0).value_or(0);
        if (Find(m_units, id))
            continue;
        std::string text = ColumnText(st.get(), 1);
        if (sqlite3_column_type(st.get(), 2) != SQLITE_NULL)
            text += " (" + ColumnText(st.get(), 2) + ")";
        Insert(m_units, {id, regionId, text});
    }
}

// The code in brackets is that of the parent unit, so all coded subunits of one unit end in the
// same text. An id already listed is skipped.
void AssociationPage::AddSubunits(long unitId)
{
    CStatement st = m_db.Prepare(
        "SELECT s.[SubunitID], s.[Name], (SELECT d.[WFMIcode] FROM [refDOIUnits] d WHERE "
        "d.[UnitID] = s.[UnitID] ORDER BY d.rowid LIMIT 1) FROM [FireSubunits] s WHERE "
        "s.[UnitID] = ?1");
    st.Bind(1, static_cast<std::int64_t>(unitId));
    while (st.Step())
    {
        const long id = ColumnLong(st.get(), 0).value_or(0);
        if (Find(m_subunits, id))
            continue;
        std::string text = ColumnText(st.get(), 1);
        if (sqlite3_column_type(st.get(), 2) != SQLITE_NULL)
            text += " (" + ColumnText(st.get(), 2) + ")";
        Insert(m_subunits, {id, unitId, text});
    }
}

void AssociationPage::RemoveSubunits(long unitId)
{
    std::erase_if(m_subunits, [unitId](const ListEntry& e) { return e.parent == unitId; });
}

// Subunits know only their unit, not their region, so they must go while the units that lead to
// them are still listed. Erasing the units first would leave subunits that no later call for this
// region could find.
void AssociationPage::RemoveUnits(long regionId)
{
    std::vector<long> units;
    for (const ListEntry& e : m_units)
        if (e.parent == regionId)
            units.push_back(e.id);
    for (long unit : units)
        RemoveSubunits(unit);
    std::erase_if(m_units, [regionId](const ListEntry& e) { return e.parent == regionId; });
}

// An unknown id or an unchanged state does nothing. Deselecting discards the choices below the
// region: selecting it again lists its units afresh, with none selected.
void AssociationPage::SetRegionSelected(long regionId, bool selected)
{
    ListEntry* region = Find(m_regions, regionId);
    if (!region || region->selected == selected)
        return;
    region->selected = selected;
    if (selected)
        AddUnits(regionId);
    else
        RemoveUnits(regionId);
}

void AssociationPage::SetUnitSelected(long unitId, bool selected)
{
    ListEntry* unit = Find(m_units, unitId);
    if (!unit || unit->selected == selected)
        return;
    unit->selected = selected;
    if (selected)
        AddSubunits(unitId);
    else
        RemoveSubunits(unitId);
}

void AssociationPage::SetSubunitSelected(long subunitId, bool selected)
{
    if (ListEntry* subunit = Find(m_subunits, subunitId))
        subunit->selected = selected;
}

// Example: region 3 has unit 7 selected with subunits 21 and 22, and unit 8 selected with none.
// The rows are (3,7,21), (3,7,22) and (3,8,null); region 3 gets no row of its own because anyUnit
// is set.
void AssociationPage::Save()
{
    if (!m_loaded)
        return;
    // The rows of the selection: a row per selected subunit, else per selected unit, else per
    // selected region.
    using Row = std::tuple<long, std::optional<long>, std::optional<long>>;
    std::vector<Row> rows;
    for (const ListEntry& region : m_regions)
    {
        if (!region.selected)
            continue;
        bool anyUnit = false;
        for (const ListEntry& unit : m_units)
        {
            if (unit.parent != region.id || !unit.selected)
                continue;
            anyUnit = true;
            bool anySubunit = false;
            for (const ListEntry& subunit : m_subunits)
                if (subunit.parent == unit.id && subunit.selected)
                {
                    anySubunit = true;
                    rows.emplace_back(region.id, unit.id, subunit.id);
                }
            if (!anySubunit)
                rows.emplace_back(region.id, unit.id, std::nullopt);
        }
        if (!anyUnit)
            rows.emplace_back(region.id, std::nullopt, std::nullopt);
    }
    // The stored rows that say the same stay as they are (and where they are).
    std::vector<Row> stored;
    for (const StoredRow& r : StoredRows(m_db, m_key, m_agencyId, false))
        stored.emplace_back(r.region.value_or(0), r.unit, r.subunit);
    // Sorted copies are compared, so row order does not count as a change while a duplicate does.
    // Stored rows whose region, unit or subunit was not found on loading are missing from the
    // selection, so they make the two differ and are dropped by the rewrite.
    std::vector<Row> wanted = rows;
    std::sort(stored.begin(), stored.end());
    std::sort(wanted.begin(), wanted.end());
    if (stored == wanted)
        return;

    // The delete and the inserts share one transaction, so a failure between them cannot leave the
    // key without its old rows. The inner block ends both statements before the commit.
    CTransactionScope transaction(m_db);
    {
        CStatement del = m_db.Prepare(
            "DELETE FROM [cvrFireAssociations] WHERE [SIG/Station] = ?1 AND [AgencyID] = ?2");
        del.Bind(1, m_key);
        del.Bind(2, static_cast<std::int64_t>(m_agencyId));
        del.Step();
        CStatement add = m_db.Prepare("INSERT INTO [cvrFireAssociations] ([SIG/Station],"
                                      "[AgencyID],[RegionID],[UnitID],[SubunitID]) VALUES "
                                      "(?1,?2,?3,?4,?5)");
        for (const auto& [region, unit, subunit] : rows)
        {
            // The one insert statement is reused, and each of its five parameters is bound anew
            // for each row; the explicit BindNull keeps a unit or subunit of the previous row from
            // carrying over.
            add.Reset();
            add.Bind(1, m_key);
            add.Bind(2, static_cast<std::int64_t>(m_agencyId));
            add.Bind(3, static_cast<std::int64_t>(region));
            if (unit)
                add.Bind(4, static_cast<std::int64_t>(*unit));
            else
                add.BindNull(4);
            if (subunit)
                add.Bind(5, static_cast<std::int64_t>(*subunit));
            else
                add.BindNull(5);
            add.Step();
        }
    }
    transaction.Commit();
}

std::string AssociationSelectionsText(CDatabase& db, const std::string& key)
{
    const std::vector<StoredRow> rows = StoredRows(db, key, 0, true);
    if (rows.empty())
        return {};
    // The word "station" is left out for SIG entries and for the general summary key.
    const bool station = !filters::IsSigEntry(key) && key != "######";
    std::string out =
        "Fire Associations for " + std::string(station ? "station " : "") + key + ":\n\n";
    for (const StoredRow& row : rows)
    {
        out += "\t" + NameOf(db, "FireAgency", "AgencyID", row.agency) + ", " +
               (row.region ? NameOf(db, "FireRegions", "RegionID", *row.region) : std::string());
        if (row.unit)
        {
            out += ", " + NameOf(db, "FireUnits", "UnitID", *row.unit);
            if (row.subunit)
                out += ", " + NameOf(db, "FireSubunits", "SubunitID", *row.subunit);
        }
        out += "\n";
    }
    return out;
}

// The association clauses are bracketed as a group before the dates are added, so that the date
// limit applies to the whole group. If the clauses join to nothing, the dates alone are returned;
// a key without rows returns before any date filter is built.
std::string AssociatedFiresFilter(CDatabase& db, const std::string& key, CCorvathSet* workingSet,
                                  int firstYear, int lastYear)
{
    std::vector<filters::Association> clauses;
    {
        CStatement st = db.Prepare("SELECT [RegionID],[UnitID],[SubunitID] FROM "
                                   "[cvrFireAssociations] WHERE [SIG/Station] = ?1 ORDER BY rowid");
        st.Bind(1, key);
        while (st.Step())
        {
            filters::Association a;
            a.regionId = ColumnLong(st.get(), 0);
            a.unitId = ColumnLong(st.get(), 1);
            a.subunitId = ColumnLong(st.get(), 2);
            clauses.push_back(a);
        }
    }
    if (clauses.empty())
        return {};
    std::string dates;
    if (workingSet)
        workingSet->BuildDateFilter(dates, "Discovery", false, false);
    else
    {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer,
                      "(Year([Discovery]) >= %d and Year([Discovery]) <= %d)", firstYear, lastYear);
        dates = buffer;
    }
    const std::string joined = filters::AssociationClause(clauses);
    return joined.empty() ? dates : "(" + joined + ") and (" + dates + ")";
}

} // namespace fires
