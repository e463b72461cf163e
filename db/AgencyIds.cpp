#include "db/AgencyIds.h"

#include "db/Database.h"

#include <sqlite3.h>

#include <algorithm>

namespace
{
const char* LevelName(AgencyLevel level)
{
    switch (level)
    {
    case AgencyLevel::Agency:
        return "Agency";
    case AgencyLevel::Region:
        return "Region";
    case AgencyLevel::Unit:
        return "Unit";
    case AgencyLevel::Subunit:
        return "Subunit";
    }
    return "";
}

void EnsureTable(CDatabase& db)
{
    db.ExecuteDirect("CREATE TABLE IF NOT EXISTS [cvrAgencyLastIds] ([Level] CHAR(10) COLLATE "
                     "NOCASE, [LastID] INTEGER)");
}

long NotedId(CDatabase& db, AgencyLevel level)
{
    if (!db.TableExists("cvrAgencyLastIds"))
        return 0;
    CStatement s = db.Prepare("SELECT MAX([LastID]) FROM [cvrAgencyLastIds] WHERE [Level] = ?1");
    s.Bind(1, std::string(LevelName(level)));
    if (!s.Step() || sqlite3_column_type(s.get(), 0) == SQLITE_NULL)
        return 0;
    return static_cast<long>(sqlite3_column_int64(s.get(), 0));
}
} // namespace

const char* AgencyLevelTable(AgencyLevel level)
{
    switch (level)
    {
    case AgencyLevel::Agency:
        return "FireAgency";
    case AgencyLevel::Region:
        return "FireRegions";
    case AgencyLevel::Unit:
        return "FireUnits";
    case AgencyLevel::Subunit:
        return "FireSubunits";
    }
    return "";
}

const char* AgencyLevelIdColumn(AgencyLevel level)
{
    switch (level)
    {
    case AgencyLevel::Agency:
        return "AgencyID";
    case AgencyLevel::Region:
        return "RegionID";
    case AgencyLevel::Unit:
        return "UnitID";
    case AgencyLevel::Subunit:
        return "SubunitID";
    }
    return "";
}

long NextAgencyLevelId(CDatabase& db, AgencyLevel level)
{
    long largest = NotedId(db, level);
    const std::string table = AgencyLevelTable(level);
    if (db.TableExists(table))
    {
        CStatement s = db.Prepare("SELECT MAX([" + std::string(AgencyLevelIdColumn(level)) +
                                  "]) FROM [" + table + "]");
        if (s.Step() && sqlite3_column_type(s.get(), 0) != SQLITE_NULL)
            largest = std::max(largest, static_cast<long>(sqlite3_column_int64(s.get(), 0)));
    }
    return largest + 1;
}

void NoteAgencyLevelId(CDatabase& db, AgencyLevel level, long id)
{
    if (id <= NotedId(db, level))
        return;
    EnsureTable(db);
    CStatement s = db.Prepare("DELETE FROM [cvrAgencyLastIds] WHERE [Level] = ?1");
    s.Bind(1, std::string(LevelName(level)));
    s.Step();
    CStatement add =
        db.Prepare("INSERT INTO [cvrAgencyLastIds] ([Level], [LastID]) VALUES (?1, ?2)");
    add.Bind(1, std::string(LevelName(level)));
    add.Bind(2, static_cast<std::int64_t>(id));
    add.Step();
}
