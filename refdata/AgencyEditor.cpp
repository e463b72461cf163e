/*
 * Lists, checks, saves and deletes the entries of a four-level tree (agency, region, unit,
 * subunit) by running SQL on the database handed in; no state is kept between calls. The checks
 * return an error text, empty when the input passes, and the save functions do not run them, so a
 * caller has to check first. Counting and deleting both start from SubtreeOf, which gathers the
 * ids below an entry, and turn those ids into one WHERE condition. The numbers in the delete
 * question therefore follow the same rule as the delete itself.
 */
#include "refdata/AgencyEditor.h"

#include "db/Database.h"
#include "db/TypedNames.h"
#include "platform/TextCoding.h"
#include "refdata/RefSql.h"

#include <algorithm>

namespace refdata
{

namespace
{

// Joins ids for an IN list: {3, 7} gives "3,7". An empty vector gives an empty text, so callers
// test for that before they build a condition. The ids are integers, which is why they can stand
// in the SQL text unbound.
std::string IdList(const std::vector<long>& ids)
{
    std::string list;
    for (long id : ids)
        list += (list.empty() ? "" : ",") + std::to_string(id);
    return list;
}

// Collects the first column of the query in result order, leaving out rows where LongAt yields no
// number.
std::vector<long> Ids(CDatabase& db, const std::string& sql)
{
    std::vector<long> ids;
    CStatement s = db.Prepare(sql);
    while (s.Step())
        if (auto id = LongAt(s, 0))
            ids.push_back(*id);
    return ids;
}

// Falls back to 0 both when the query gives no row and when its first column yields no number.
long Count(CDatabase& db, const std::string& sql)
{
    CStatement s = db.Prepare(sql);
    return s.Step() ? LongAt(s, 0).value_or(0) : 0;
}

// The column that links a level's row to the level above. An agency has no parent and gets an
// empty text, which would make a broken column name in SQL, so callers must not use it for that
// level.
const char* ParentColumn(AgencyLevel level)
{
    switch (level)
    {
    case AgencyLevel::Region:
        return "AgencyID";
    case AgencyLevel::Unit:
        return "RegionID";
    case AgencyLevel::Subunit:
        return "UnitID";
    case AgencyLevel::Agency:
        break;
    }
    return "";
}

// The ids an entry's delete removes, level by level.
struct Subtree
{
    long agency = 0; // the agency itself when an agency goes
    // Filled from the entry's own level downward; levels above it stay empty.
    std::vector<long> regions, units, subunits;
};

// Seeds the entry's own level, then widens it downward one level per query. Region 4 starts as
// regions {4}; the units come from RegionID IN (4) and the subunits from those units. A unit
// leaves regions empty, so the first of the two queries is skipped and its own id is kept.
Subtree SubtreeOf(CDatabase& db, AgencyLevel level, long id)
{
    Subtree t;
    switch (level)
    {
    case AgencyLevel::Agency:
        t.agency = id;
        if (db.TableExists("FireRegions"))
            t.regions = Ids(db, "SELECT [RegionID] FROM [FireRegions] WHERE [AgencyID] = " +
                                    std::to_string(id));
        break;
    case AgencyLevel::Region:
        t.regions = {id};
        break;
    case AgencyLevel::Unit:
        t.units = {id};
        break;
    case AgencyLevel::Subunit:
        t.subunits = {id};
        break;
    }
    // Must run before the subunit query, which takes its list from the units found here.
    if (!t.regions.empty() && db.TableExists("FireUnits"))
        t.units = Ids(db, "SELECT [UnitID] FROM [FireUnits] WHERE [RegionID] IN (" +
                              IdList(t.regions) + ")");
    if (!t.units.empty() && db.TableExists("FireSubunits"))
        t.subunits = Ids(db, "SELECT [SubunitID] FROM [FireSubunits] WHERE [UnitID] IN (" +
                                 IdList(t.units) + ")");
    return t;
}

// "[AgencyID] = a OR [RegionID] IN (...) OR ..." over what the subtree holds; empty when nothing.
std::string ReferenceCondition(const Subtree& t, const char* agency, const char* region,
                               const char* unit, const char* subunit)
{
    // Each level that holds ids adds one term. Region 4 with units 7 and 8 gives "[RegionID] IN
    // (4) OR [UnitID] IN (7,8)". Joined by OR in a single condition, a row that matches on both
    // columns is still counted or deleted once.
    std::vector<std::string> terms;
    if (t.agency != 0)
        terms.push_back(std::string("[") + agency + "] = " + std::to_string(t.agency));
    if (!t.regions.empty())
        terms.push_back(std::string("[") + region + "] IN (" + IdList(t.regions) + ")");
    if (!t.units.empty())
        terms.push_back(std::string("[") + unit + "] IN (" + IdList(t.units) + ")");
    if (!t.subunits.empty())
        terms.push_back(std::string("[") + subunit + "] IN (" + IdList(t.subunits) + ")");
    std::string condition;
    for (const std::string& term : terms)
        condition += (condition.empty() ? "" : " OR ") + term;
    return condition;
}

// Fire and cvrFireAssociations name these four columns alike, so one condition serves both tables.
std::string FireCondition(const Subtree& t)
{
    return ReferenceCondition(t, "AgencyID", "RegionID", "UnitID", "SubunitID");
}

} // namespace

// For agencies parentId is ignored and only rows with Permanent = 0 are listed. A table that does
// not exist gives an empty list instead of an SQL error.
std::vector<AgencyEntry> AgencyLevelEntries(CDatabase& db, AgencyLevel level, long parentId)
{
    std::vector<AgencyEntry> entries;
    const std::string table = AgencyLevelTable(level);
    if (!db.TableExists(table))
        return entries;
    const std::string idColumn = AgencyLevelIdColumn(level);
    std::string sql = "SELECT [" + idColumn + "], [Name] FROM [" + table + "] WHERE ";
    if (level == AgencyLevel::Agency)
        sql += "[Permanent] = 0";
    else
        sql += std::string("[") + ParentColumn(level) + "] = " + std::to_string(parentId);
    CStatement s = db.Prepare(sql + " ORDER BY [" + idColumn + "]");
    while (s.Step())
        entries.push_back({LongAt(s, 0).value_or(0), TrimRight(TextAt(s, 1))});
    return entries;
}

// Tests the trimmed name, first for control characters, then for blank, then for a duplicate. When
// adding, any row with the name refuses it and id plays no part. When editing, the row with this
// id is passed over, so an agency can be saved under the name it already has.
std::string CheckAgencyName(CDatabase& db, const std::string& name, bool adding, long id)
{
    const std::string trimmed = Trim(name);
    if (const std::string control = rules::KeyControlMessage("Agency Name", trimmed);
        !control.empty())
        return "ERROR: " + control + "\n";
    if (trimmed.empty())
        return "ERROR: Agency Name can not be blank!\n";
    CStatement s = db.Prepare("SELECT [AgencyID] FROM [FireAgency] WHERE [Name] = ?1");
    s.Bind(1, trimmed);
    while (s.Step())
        if (adding || LongAt(s, 0).value_or(0) != id)
            return "ERROR: Agency Name '" + trimmed + "' already exists!\n";
    return {};
}

void SaveAgency(CDatabase& db, bool adding, long id, const std::string& name)
{
    CTransactionScope transaction(db);
    // Both statements number their parameters alike, ?1 for the id and ?2 for the name, so the two
    // binds below fit either one.
    CStatement s =
        adding ? db.Prepare("INSERT INTO [FireAgency] ([AgencyID], [Name], [Permanent]) VALUES "
                            "(?1, ?2, 0)")
               : db.Prepare("UPDATE [FireAgency] SET [Name] = ?2 WHERE [AgencyID] = ?1");
    s.Bind(1, static_cast<std::int64_t>(id));
    s.Bind(2, textcoding::Composed(Trim(name)));
    s.Step();
    // Noted before the commit, so that the new row and the record of its id are stored together.
    if (adding)
        NoteAgencyLevelId(db, AgencyLevel::Agency, id);
    transaction.Commit();
}

// Only the first blank separates: "12 North Fork" gives code "12" and name "North Fork".
void SplitCodeName(const std::string& stored, std::string& code, std::string& name)
{
    const auto blank = stored.find(' ');
    // Without a blank the whole text is the code, and the name is cleared so that no earlier value
    // stays in the caller's variable.
    if (blank == std::string::npos)
    {
        code = stored;
        name.clear();
        return;
    }
    code = stored.substr(0, blank);
    name = TrimRight(stored.substr(blank + 1));
}

// Both fields are tested for control characters before either is tested for blank, so that message
// comes first. Only the first problem found is reported.
std::string CheckCodeName(const std::string& code, const std::string& name)
{
    // No control byte is stored in a code or a name, the tab included, as no import stores one.
    for (const auto& [label, text] : {std::pair{"Code", &code}, std::pair{"Name", &name}})
        if (const std::string control = rules::KeyControlMessage(label, Trim(*text));
            !control.empty())
            return "ERROR: " + control;
    if (Trim(code).empty())
        return "ERROR: The code field can not be blank!";
    if (Trim(name).empty())
        return "ERROR: The name field can not be blank!";
    return {};
}

// For the levels below agency only, since ParentColumn has no column for an agency. parentId is
// used only when adding; an edit changes the name and leaves the entry under its parent.
void SaveLevelEntry(CDatabase& db, AgencyLevel level, bool adding, long id, long parentId,
                    const std::string& code, const std::string& name)
{
    const std::string table = AgencyLevelTable(level);
    const std::string idColumn = AgencyLevelIdColumn(level);
    // The one blank put between the parts is what SplitCodeName later splits at.
    const std::string stored = textcoding::Composed(Trim(code) + " " + Trim(name));
    CTransactionScope transaction(db);
    if (adding)
    {
        CStatement s = db.Prepare("INSERT INTO [" + table + "] ([" + idColumn + "], [" +
                                  ParentColumn(level) + "], [Name]) VALUES (?1, ?2, ?3)");
        s.Bind(1, static_cast<std::int64_t>(id));
        s.Bind(2, static_cast<std::int64_t>(parentId));
        s.Bind(3, stored);
        s.Step();
    }
    else
    {
        CStatement s =
            db.Prepare("UPDATE [" + table + "] SET [Name] = ?2 WHERE [" + idColumn + "] = ?1");
        s.Bind(1, static_cast<std::int64_t>(id));
        s.Bind(2, stored);
        s.Step();
    }
    if (adding)
        NoteAgencyLevelId(db, level, id);
    transaction.Commit();
}

// Counts what hangs below the entry and never the entry itself. SubtreeOf puts the entry's own id
// into the list of its level, so that level has to be reported as 0: for a region, units and
// subunits are counted but regions is not.
AgencyDependents DependentsOf(CDatabase& db, AgencyLevel level, long id)
{
    const Subtree t = SubtreeOf(db, level, id);
    AgencyDependents d;
    d.regions = level == AgencyLevel::Agency ? static_cast<long>(t.regions.size()) : 0;
    // These comparisons need the AgencyLevel values to run from Agency down to Subunit in that
    // order.
    d.units = level <= AgencyLevel::Region ? static_cast<long>(t.units.size()) : 0;
    d.subunits = level <= AgencyLevel::Unit ? static_cast<long>(t.subunits.size()) : 0;
    const std::string fires = FireCondition(t);
    if (db.TableExists("Fire"))
        d.fires = Count(db, "SELECT COUNT(*) FROM [Fire] WHERE " + fires);
    if (db.TableExists("cvrFireAssociations"))
        d.associations = Count(db, "SELECT COUNT(*) FROM [cvrFireAssociations] WHERE " + fires);
    // Layout rows are tied to an agency, so they are counted only when the agency itself goes; the
    // three tables add up to one number.
    if (level == AgencyLevel::Agency)
        for (const char* layout :
             {"cvrGenericFireImports", "cvrGenericFireFields", "cvrCustomFire"})
            if (db.TableExists(layout))
                d.layouts += Count(db, std::string("SELECT COUNT(*) FROM [") + layout +
                                           "] WHERE [AgencyID] = " + std::to_string(id));
    return d;
}

std::string DeleteLevelQuestion(AgencyLevel level, const std::string& listText,
                                const AgencyDependents& d)
{
    std::string question;
    switch (level)
    {
    case AgencyLevel::Agency:
        question = "Delete agency '" + listText + "' and all of its regions,\nunits, and subunits?";
        break;
    case AgencyLevel::Region:
        question = "Delete region '" + listText + "' and all of its\nunits and subunits?";
        break;
    case AgencyLevel::Unit:
        question = "Delete unit '" + listText + "' and all of its\nsubunits?";
        break;
    case AgencyLevel::Subunit:
        question = "Delete subunit '" + listText + "'?";
        break;
    }
    std::vector<std::string> also;
    if (d.fires > 0)
        also.push_back(std::to_string(d.fires) + (d.fires == 1 ? " fire record" : " fire records"));
    if (d.associations > 0)
        also.push_back(std::to_string(d.associations) +
                       (d.associations == 1 ? " fire association" : " fire associations"));
    if (d.layouts > 0)
        also.push_back(std::to_string(d.layouts) +
                       (d.layouts == 1 ? " stored import setting" : " stored import settings"));
    // Joins the parts with commas and a last "and": "3 fire records, 1 fire association and 2
    // stored import settings". When nothing refers to the entry, the level's question stands
    // alone.
    if (!also.empty())
    {
        question += "\n\nThis also deletes ";
        for (std::size_t i = 0; i < also.size(); ++i)
            question += (i == 0 ? "" : (i + 1 == also.size() ? " and " : ", ")) + also[i];
        question += " filed under it.";
    }
    return question;
}

AgencyDependents DeleteAgencyLevel(CDatabase& db, AgencyLevel level, long id)
{
    // Counts and ids are taken before the first delete, because the child ids are found through
    // rows that are removed further down. The caller gets these earlier counts back.
    const AgencyDependents d = DependentsOf(db, level, id);
    const Subtree t = SubtreeOf(db, level, id);
    const std::string fires = FireCondition(t);
    CTransactionScope transaction(db);

    if (db.TableExists("Fire"))
        db.ExecuteDirect("DELETE FROM [Fire] WHERE " + fires);
    if (db.TableExists("cvrFireAssociations"))
        db.ExecuteDirect("DELETE FROM [cvrFireAssociations] WHERE " + fires);
    // An agency's layout rows are deleted whole, so there are no defaults left to clear; the lower
    // levels take the other branch.
    if (level == AgencyLevel::Agency)
    {
        for (const char* layout :
             {"cvrGenericFireImports", "cvrGenericFireFields", "cvrCustomFire"})
            if (db.TableExists(layout))
                db.ExecuteDirect(std::string("DELETE FROM [") + layout +
                                 "] WHERE [AgencyID] = " + std::to_string(id));
    }
    else if (db.TableExists("cvrGenericFireImports"))
    {
        // Layouts of the agency keep their other settings; a default that is gone is cleared.
        auto clear = [&](const char* column, const std::vector<long>& ids)
        {
            if (!ids.empty())
                db.ExecuteDirect(std::string("UPDATE [cvrGenericFireImports] SET [") + column +
                                 "] = NULL WHERE [" + column + "] IN (" + IdList(ids) + ")");
        };
        // All three columns are handled whatever the level: deleting a region also clears defaults
        // that name one of its units or subunits.
        clear("DefaultRegionID", t.regions);
        clear("DefaultUnitID", t.units);
        clear("DefaultSubunitID", t.subunits);
    }

    // The hierarchy itself, lowest level first.
    auto remove = [&](AgencyLevel of, const std::vector<long>& ids)
    {
        // The test for empty also protects max_element below, whose result must not be
        // dereferenced for an empty list.
        if (ids.empty() || !db.TableExists(AgencyLevelTable(of)))
            return;
        db.ExecuteDirect(std::string("DELETE FROM [") + AgencyLevelTable(of) + "] WHERE [" +
                         AgencyLevelIdColumn(of) + "] IN (" + IdList(ids) + ")");
        // Notes the largest id removed, 9 for {3, 9, 5}, within the same transaction, as a deleted
        // id must not be given again.
        NoteAgencyLevelId(db, of, *std::max_element(ids.begin(), ids.end()));
    };
    remove(AgencyLevel::Subunit, t.subunits);
    remove(AgencyLevel::Unit, t.units);
    remove(AgencyLevel::Region, t.regions);
    if (level == AgencyLevel::Agency)
        remove(AgencyLevel::Agency, {id});
    transaction.Commit();
    return d;
}

const char* NoSelectionMessage(AgencyLevel level)
{
    switch (level)
    {
    case AgencyLevel::Agency:
        return "No agency selected";
    case AgencyLevel::Region:
        return "No region selected";
    case AgencyLevel::Unit:
        return "No unit selected";
    case AgencyLevel::Subunit:
        return "No subunit selected";
    }
    // Reached only by a value outside the four levels.
    return "";
}

} // namespace refdata
