// The reader of WRCC RAWS hourly listings: header lines beginning with ":" name the columns (by
// their units, their titles and a format line), each following line is one hourly observation
// of the station the user chose. The precipitation column is a running total, from which each
// hour's rain is counted (hourlyrain::ImportRain) with the readings in time order among the
// station's stored rows: a reading at a time the listing gave already adds nothing, one within
// an hour gives its rain to the hour after it, a stored hour between the readings counts with
// its own rain, and an hour a stored hour after it may count already keeps what is stored. The
// readings are merged into WXObs as "R" rows that only fill stored blanks (a listing in time
// order into a station without observations is written as it is read, any other staged first);
// the 24-hour extremes and totals of the rows it stored are recomputed after the move.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

class CDatabase;

// Reads one file for the station `stationId`. Tokens past the columns the header names are not
// read (one warning tells how many lines held more). A line within the data that is no data
// line ends the data, as the listings' layout has it; the lines from it up to the next header
// are not read, and one log line says where the data ended and how many lines were not read.
// Returns the errors of the file, its records rejected for bad data and its errors that are no
// record (a file that cannot be read, data lines left unread, a database error), or -1 when the
// user cancelled. The totals of the log count records only.
long ImportWrccFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                    const std::string& stationId, bool enableFuture);
