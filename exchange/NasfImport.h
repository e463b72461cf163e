// The reader of NASF fire-report files: comma-separated text whose first line names the columns
// (the columns are found by name, in any order), fires stored under the NASF agency (6). Region
// and unit are found by name: the region whose name holds the state (its two-letter code at the
// start, or its name after a blank), the unit whose name begins with the county FIPS code and a
// blank and ends with the county name.
//
// Every record is checked and staged in cvrTempFire; the staged rows then go into Fire, a fire
// already stored under the same agency, region, unit, year and fire number being updated. The
// whole file is one transaction, which Cancel rolls back. Lines may end in LF, CR LF or CR; a
// first line that names none of the NASF columns makes the file "not a NASF fire file".
#pragma once

#include "exchange/FireFileImport.h"

#include <cstdio>
#include <filesystem>

class CDatabase;

// Reads one file, writing its lines and totals into the log (which may be null) and adding the
// fires it stored to counts (when given). Returns the number of rejected records, or -1 when the
// user cancelled. A file that cannot be opened or is not a NASF file is logged and counted as
// one error.
long ReadNasfFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                  FireRunCounts* counts = nullptr);
