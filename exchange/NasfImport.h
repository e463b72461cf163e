// The reader of NASF fire-report files: comma-separated text whose first line names the columns
// (the columns are found by name, in any order), fires stored under the NASF agency (6). Region
// and unit are found by name (db/NasfHierarchy.h): the region whose name holds the state (its
// name after a blank, or its two-letter code and a blank at the start), and in that region the
// unit whose name begins with the county FIPS code and a blank (and the county name).
//
// Every record is checked and staged in cvrTempFire; the staged rows then go into Fire, a fire
// already stored under the same agency, region, unit, year and fire number being updated. The
// whole file is one transaction, which Cancel rolls back. Lines may end in LF, CR LF or CR; a
// first line that names none of the NASF columns makes the file "not a NASF fire file". A quoted
// field may hold a line break (its record runs over the lines it takes), and the last line of a
// file cut short within it is refused by its line.
#pragma once

#include "exchange/FireFileImport.h"

#include <cstdio>
#include <filesystem>

class CDatabase;

// Reads one file, writing its lines and totals into the log (which may be null) and adding the
// fires it stored to counts (when given). Returns the number of errors: the records rejected for
// bad data (the totals' "Rejected"), and one for a failed read or a database error, which the log
// names and which no record is counted for; -1 when the user cancelled. A file that cannot be
// opened or is not a NASF file is logged and counted as one error.
long ReadNasfFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                  FireRunCounts* counts = nullptr);
