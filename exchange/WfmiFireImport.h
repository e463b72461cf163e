// The reader of WFMI fire files: '|'-separated fire reports of the federal land agencies under a
// header line whose first field holds "Export Name" and whose second begins with "PCHA". A fire
// names its unit by a WFMI unit code, translated into agency, region, unit and subunit through
// refDOIUnits; a code the table lacks is added on the spot (with a new FireUnits row of the
// agency that the record names) and listed to the user when the import ends; a code the table
// gives to more than one unit refuses its fire by its record (no unit is picked). Only the fire
// types chosen by the user are read.
//
// Accepted records are staged in cvrTempFire and written into Fire by WriteStagedFires. A record
// that repeats a stored fire or an earlier record of the file (same year, fire number, agency,
// region and unit; within the file the fire numbers may differ in the case of their letters) is
// rejected before staging (named with the record and line it repeats), and so is a record with a
// control byte in a field, missing, negative or impossible acres, or a latitude or longitude out
// of range (-99 is a longitude). Lines may end in LF, CR LF or CR; a line longer than 4095
// characters is logged and refused, and so is the last line of a file cut short within it.
#pragma once

#include "exchange/FireFileImport.h"

#include <cstdio>
#include <filesystem>
#include <string>

class CDatabase;

// The mark of a refDOIUnits row added by the WFMI reader and not yet shown to the user.
inline constexpr long kNewWfmiUnitMark = -999;

// Reads one file, adding the fires it stored to counts (when given). Returns the number of
// rejected records, 1 when the file has no header (or cannot be opened), or -1 when the user
// cancelled. When the import ends without cancel, the units added by this and any earlier
// cancelled import are shown in a message box.
long ReadWfmiFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                  const FireTypeFilter& filter, FireRunCounts* counts = nullptr);

// The message that lists the marked refDOIUnits rows ("" when there are none); the marks are
// cleared (SubunitID 0) once the text is built.
std::string TakeNewWfmiUnits(CDatabase& db);
