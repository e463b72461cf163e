// Export of fire records: a point shapefile (.shp, .shx, a dBase table .dbf and a .prj file,
// geographic NAD83 coordinates) written through shapelib, or a delimited text file headed by the
// fire associations of the working set. The user picks the attributes and their order from 23
// fields, and the date and time formats.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;

namespace exchange
{

struct FireExportField
{
    const char* listEntry;
    const char* dbfName; // null: no attribute of its own
    char type;           // 'C' text, 'N' integer, 'F' double
    int width;
    int decimals;
    const char* heading;
};
inline constexpr int kFireExportFieldCount = 23;
inline constexpr int kFireNumberField = 2; // "Fire Number"
extern const std::array<FireExportField, kFireExportFieldCount> kFireExportFields;

// The projection file's text.
extern const char* const kFireExportProjection;

struct FireExportOptions
{
    std::vector<int> fields; // field ids in column order
    int dateFormat = 0;      // 0 MM/DD/YYYY, 1 MMDDYYYY, 2 YYYYMMDD, 3 MM/DD, 4 MMDD
    int timeFormat = 0;      // 0 HH:MM, 1 HHMM
    std::string delimiter = ",";
};

// The fires to export: those of Fire under the browser's filter and sort.
struct FireSelection
{
    std::string filter;
    std::string sort = "[Discovery]";
};

struct FireExportResult
{
    bool ok = false;
    long written = 0;
    long skipped = 0;
    std::string shpPath, dbfPath, prjPath;
    std::string message; // what the user is shown
};

// Puts back whole, in `folder`, every shapefile set whose placing a killed export left half done
// (its journal ".<name>.shp.corvath-set-<process>" of a process that has ended, a file of this
// user's holding what the program writes there): each part takes back its earlier file (or has no
// file, where there was none), each name changed only while it holds the very file the journal
// names. Returns what it did, for the user (empty when there was nothing). ExportFireShapefile
// does it first in the folder it writes to.
std::string RecoverShapefileSets(const std::filesystem::path& folder);

// The files of a chosen shapefile name, as typed: the name cut before its last ".shp" (any
// case), or the whole name when it has none, followed by ".shp", ".dbf" and ".prj".
void ShapefilePaths(const std::string& chosen, std::string& shp, std::string& dbf,
                    std::string& prj);

// ORVA and DOI cause codes of a stored statistical cause (stored in the DOI scheme for agencies
// 2 to 5, the ORVA scheme otherwise).
long OrvaCause(long agencyId, long cause);
long DoiCause(long agencyId, long cause);

// A date or time in an export format; `year`..`minute` of the stored value.
std::string FormatExportDate(int format, int year, int month, int day);
std::string FormatExportTime(int format, int hour, int minute);

// A delimited value: wrapped in double quotes (inner quotes doubled) when it holds a double
// quote or, apart from its leading and trailing blanks, the delimiter.
std::string QuoteDelimited(const std::string& value, const std::string& delimiter);

FireExportResult ExportFireShapefile(CDatabase& db, const FireSelection& fires,
                                     const FireExportOptions& options, const std::string& chosen);

// `printedOn` is the time text of the heading, `runId` the current saved run; without a working
// set the general associations ("######") are named.
FireExportResult ExportFireText(CDatabase& db, const FireSelection& fires,
                                const FireExportOptions& options, const std::string& path,
                                CCorvathSet* workingSet, const std::string& printedOn, int runId);

} // namespace exchange
