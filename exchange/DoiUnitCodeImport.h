// The reader of DOI unit-code files, which rebuilds refDOIUnits, the table through which the
// WFMI fire reader turns a WFMI unit code into the agency, region, unit and subunit of the
// database. Each '|'-separated line gives a code, an agency code ("QV", "BLM", "BIA", "FWS" or
// "NPS"; other lines are passed over) and a unit name; the name is matched against the names of
// the database's subunits and then its units ("Big Bear Ranger District" is sought as "Big Bear
// RD", "Angeles National Forest" as "Angeles NF" or "Angeles N.F.", a wildlife refuge as "NWR"),
// and the first match in name order gives the row.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class CDatabase;

// One import run over one or more files: the table is emptied before the first file that can be
// opened, so that every file of the run adds its codes.
struct DoiUnitCodeRun
{
    bool tableEmptied = false;
};

// Reads one file. Returns the number of lines whose name matched nothing, or -1 when the user
// cancelled (the rows added so far stay).
long ReadDoiUnitCodeFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                         DoiUnitCodeRun& run);

// The names under which a unit name is sought (see above).
struct DoiUnitNames
{
    std::string search;      // the name after the rules, cut to 15 characters
    std::string alternative; // empty when no rule gave one
    bool hasAlternative = false;
};
DoiUnitNames DoiSearchNames(const std::string& unitName);
