// The reader of RAW fire-record files, the fixed-column fire reports of agency 1. Each fire is a
// record of 262 characters, written either as consecutive lines of 80 columns (the first 262
// printable characters count) or as three lines (columns 1-100, 101-200 and 201-262). The form
// is chosen once per file from the lengths of its first three record lines. Lines may end in LF,
// CR LF or CR; a line longer than its form allows (260 characters, or 108 in the three-line
// form) is logged and the record it belongs to refused. A line between records that is no line
// of a record (a page heading: the record beginning at it holds no discovery date where the one
// beginning at the next line holds one) is passed over and named, so that it shifts no later
// record. A record without its acreage is refused.
//
// Accepted records are staged in cvrTempFire and written into Fire by WriteStagedFires, which
// leaves out repeats of stored fires and of earlier records of the file. Units and subunits that
// a record names but the database lacks are added at once and stay even when the record is
// rejected or the import cancelled.
#pragma once

#include "exchange/FireFileImport.h"

#include <cstdio>
#include <filesystem>
#include <string>

class CDatabase;

// Reads one file of the given agency (only agency 1 has RAW records: with any other nothing is
// read). Writes its lines and totals into the log (which may be null) and adds the fires, units
// and subunits it creates to counts. Returns the number of records rejected for bad data (a file
// that cannot be opened or holds no record counts one), or -1 when the user cancelled.
long ReadRawFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log, long agency,
                 FireRunCounts& counts);
