// The reader of DOI unit-code files, which rebuilds refDOIUnits, the table through which the
// WFMI fire reader turns a WFMI unit code into the agency, region, unit and subunit of the
// database. Each '|'-separated line gives a code, an agency code ("QV", "BLM", "BIA", "FWS" or
// "NPS"; other lines are passed over) and a unit name; the name is matched against the names of
// the database's subunits and then its units ("Big Bear Ranger District" is sought as "Big Bear
// RD", "Angeles National Forest" as "Angeles NF" or "Angeles N.F.", a wildlife refuge as "NWR"),
// and the first match in name order gives the row. A code stands for one unit: given again in the
// run for the same unit it is stored once, for another unit it is refused by its line. Every run
// also tidies the region names, each pair of blanks becoming one.
//
// A file is read in one transaction: when it gives no unit code of the database (an empty,
// binary or foreign file), cannot be read to its end or is cancelled, refDOIUnits keeps the codes
// it had, and the log says so.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class CDatabase;

// One import run over one or more files: the first file that gives codes replaces the table's
// codes, the later files of the run add theirs.
struct DoiUnitCodeRun
{
    bool tableEmptied = false;
};

// Reads one file. Returns the number of lines whose name matched nothing or that were refused
// (plus one when the file gave no code or could not be read), or -1 when the user cancelled
// (nothing of the file is kept).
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
