// The reader of WRCC RAWS hourly listings: header lines beginning with ":" name the columns (by
// their units, their titles and a format line), each following line is one hourly observation
// of the station the user chose. The precipitation column is a running total; the hourly amount
// is its increase. Observations are staged, then merged into WXObs as "R" rows that only fill
// stored blanks; the 24-hour extremes of the dates received are recomputed after the move.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class CDatabase;

// Reads one file for the station `stationId`. Returns the number of records rejected for bad
// data, or -1 when the user cancelled.
long ImportWrccFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                    const std::string& stationId, bool enableFuture);
