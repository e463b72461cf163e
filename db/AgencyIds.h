// New ids of the agency hierarchy (agencies, regions, units, subunits). An id is never given
// twice: the next id is one more than the largest id the level holds or ever held, so that a
// new row cannot take the id of a deleted one (and with it rows that still refer to that id,
// such as saved runs). The largest id given or deleted per level is kept in the small table
// cvrAgencyLastIds, made when first needed.
#pragma once

class CDatabase;

enum class AgencyLevel
{
    Agency,
    Region,
    Unit,
    Subunit,
};

// One more than the largest id of the level's table and of the ids noted before; 1 for an empty
// level.
long NextAgencyLevelId(CDatabase& db, AgencyLevel level);

// Notes that the id was given or deleted: later NextAgencyLevelId calls return larger ids.
void NoteAgencyLevelId(CDatabase& db, AgencyLevel level, long id);

// The table and id column of a level ("FireRegions", "RegionID").
const char* AgencyLevelTable(AgencyLevel level);
const char* AgencyLevelIdColumn(AgencyLevel level);
