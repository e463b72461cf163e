// The reader of FWS short fire files: '~'-separated fire reports of the DOI agencies (agency 5),
// one fire per line under the fixed header line kFwsShortHeader. The organisation code names
// the unit (its first character the region: code 21234 is unit 21234 of region 20000, which is
// the region named "20000 ..." or, as the template names it, "Region 2 ..."); a unit the database
// lacks is added. Only the fire types chosen for the file are read.
//
// Accepted records are staged in cvrTempFire and written into Fire by WriteStagedFires, which
// leaves out repeats of stored fires and of earlier records of the file. Lines may end in LF,
// CR LF or CR; a line longer than 157 characters is logged and refused, and so is a record with
// a control byte in a field it reads, acres that are missing, negative or impossible, and the
// last line of a file cut short within it (fewer than its ten fields, no line end). A longitude
// of -99 is 99 degrees west, not a missing-value marker.
#pragma once

#include "exchange/FireFileImport.h"
#include "exchange/ImportRun.h"

#include <cstdio>
#include <filesystem>
#include <functional>

class CDatabase;

inline constexpr const char* kFwsShortHeader =
    "ORGCODE~UNITIDENTIFIER~FIRENAME~FIRENUM~FIRESUBTYPE~IGNITIONCAUSE~DISCOVERYDATETIME~LATITUDE~"
    "LONGITUDE~TOTALACRES";

// Asks which fire types to read; false when the user declined.
using FireTypeChooser = std::function<bool(FireTypeFilter&)>;

// Reads one file: asks the fire types first (a refusal returns kImportDeclined, exchange/
// ImportRun.h, and logs nothing: the run names the file and ends there). Returns the
// number of rejected records (bad dates included), 1 when the header is wrong (an empty file has
// none) or the file cannot be opened, or -1 when the user cancelled. Fires and units added are
// counted in counts.
long ReadFwsShortFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                      const FireTypeChooser& chooseTypes, FireRunCounts& counts);

// Field k (from 0) of a line: the text between the k-th and the (k+1)-th "~", empty when the
// line has fewer separators.
std::string GetTildeField(const std::string& line, int field);
