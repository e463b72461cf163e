// The agency hierarchy (agencies, regions, units, subunits) as its four list dialogs and their
// editors keep it: the entries of a level, the checks of the editors, the writes and the delete
// of a level with everything below it and every row that refers to what it removes. Ids come
// from NextAgencyLevelId and are never given twice. Names reach SQL as bound parameters; every
// change is one transaction.
#pragma once

#include "db/AgencyIds.h"

#include <string>
#include <vector>

class CDatabase;

namespace refdata
{

struct AgencyEntry
{
    long id = 0;
    std::string name; // as stored: an agency's name, or "<code> <name>" below it
};

// The entries of a level in id order: the agencies that are not permanent, or the regions of an
// agency, the units of a region, the subunits of a unit (parentId).
std::vector<AgencyEntry> AgencyLevelEntries(CDatabase& db, AgencyLevel level, long parentId);

// The agency editor's check: blank, or the name of another agency (permanent ones included).
std::string CheckAgencyName(CDatabase& db, const std::string& name, bool adding, long id);
// Writes the agency (a new row with Permanent off when adding); the name trimmed.
void SaveAgency(CDatabase& db, bool adding, long id, const std::string& name);

// The code (before the first blank) and the display name (after it) of a stored name.
void SplitCodeName(const std::string& stored, std::string& code, std::string& name);
// The check of the region, unit and subunit editors (code first, then name).
std::string CheckCodeName(const std::string& code, const std::string& name);
// Writes a region, unit or subunit: Name = code + " " + name (both trimmed).
void SaveLevelEntry(CDatabase& db, AgencyLevel level, bool adding, long id, long parentId,
                    const std::string& code, const std::string& name);

// What deleting an entry removes besides the entry itself.
struct AgencyDependents
{
    long regions = 0;
    long units = 0;
    long subunits = 0;
    long fires = 0;        // Fire rows filed under the entry or anything below it
    long associations = 0; // cvrFireAssociations rows that name them
    long layouts = 0;      // the agency's stored fire-import layout rows and custom fire filters
};

AgencyDependents DependentsOf(CDatabase& db, AgencyLevel level, long id);

// The question asked before a delete: the level's own question and, when fire records,
// associations or import layouts refer to what goes, what goes with them.
std::string DeleteLevelQuestion(AgencyLevel level, const std::string& listText,
                                const AgencyDependents& dependents);

// Deletes the entry, everything below it (lowest level first) and the rows that refer to them:
// their fires and fire associations, for an agency also its import layouts and custom fire
// filters; import layouts of the agency that name a deleted region, unit or subunit as their
// default lose that default. The deleted ids are never given again. One transaction; on
// failure nothing is deleted and CDBException is thrown.
AgencyDependents DeleteAgencyLevel(CDatabase& db, AgencyLevel level, long id);

// The messages and texts of a level's list dialog.
const char* NoSelectionMessage(AgencyLevel level);

} // namespace refdata
