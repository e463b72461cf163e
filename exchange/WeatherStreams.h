// Weather streams for fire-growth and fire-behaviour tools, written from WXObs:
// - the working set's station as a daily weather file (.wtr), an hourly wind file (.wnd) and a
//   weather stream (.wxs), chosen together in one export (ExportStreams);
// - the rows of a weather view as a weather stream (WriteWxsFile).
// Cloud cover, which the records lack, is derived from measured against clear-sky radiation.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class CDatabase;
class CCorvathSet;
class CWxSet;

namespace streams
{

// Where a station stands, read from WxStation; 0 for a missing row or a null column.
struct StationPlace
{
    double latitude = 0.0;
    double longitudeWest = 0.0; // degrees west of Greenwich (the table holds east positive)
    long elevation = 0;         // feet
};
StationPlace ReadStationPlace(CDatabase& db, const std::string& stationId);

// Cloud cover in percent: 100 while it rains; 0 without a solar reading or at night (potential
// 100 W/m2 or less); otherwise 100 - 100 x measured / potential, truncated and kept in 0..100.
int CloudCover(std::optional<long> solarRadiation, std::optional<double> hourlyPrecip,
               double potential);

// The three files of one export and the wind of the stream (0 ten-minute average, 1 gusts).
struct StreamOptions
{
    bool weather = false, wind = false, stream = false;
    std::string weatherPath, windPath, streamPath;
    int windChoice = 0;
};

// The message that refuses the options, or the empty text: no file chosen, a chosen file
// without a name, two chosen files on one path, or a chosen file the program is using (an open
// database, its journal, the template).
std::string ValidateStreamOptions(const StreamOptions& options);

struct StreamResult
{
    enum Status
    {
        Written,      // every chosen file written
        CannotCreate, // a file could not be created: nothing was written
        CannotWrite,  // a file could not be written whole: it and those after it were not made
        NoRows,       // the working set matched no observations: the files are empty
        NotAStation,  // the working set names a SIG: nothing was created
    } status = Written;
    std::string message; // the message to show for any status but Written
    long days = 0, windLines = 0, streamLines = 0;
};

// Writes the chosen files for the working set's station, its data years and annual window.
StreamResult ExportStreams(CDatabase& db, const CCorvathSet& workingSet,
                           const StreamOptions& options);

// Writes every row of the set, from its first to its end, to a weather stream; the set is put
// back on the row that was current. Rows without a date, temperature, humidity, hourly
// precipitation, wind speed or wind azimuth are left out. Returns the lines written, -1 when the
// file cannot be created or written whole (nothing of it is left; *error says why).
long WriteWxsFile(CWxSet& set, const std::filesystem::path& path, bool gusts, int* error = nullptr);

} // namespace streams
