// What the weather readers other than FW9/FW13 share: the staging table cvrTempWx of one file,
// the look-ups and writes of WXObs by station and time, station matching and creation, the
// derived fields of the dates a station received, and small token helpers.
//
// Every reader stages the accepted rows of a file in one transaction, then moves them station by
// station (one transaction a station) under its own duplicate rule.
#pragma once

#include "db/DayRain.h"
#include "db/WxSet.h"
#include "exchange/WxRow.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CDatabase;
class CLineInput;
namespace platform
{
class Working;
}

namespace wxstage
{

// Half a second in days.
inline constexpr double kHalfSecond = 0.5 / 86400.0;

// A missing value of a delimited weather file (importtext::MissingMarker).
bool IsMissingToken(std::string_view token);

// A station id read from the six columns of a fire-weather record, as it is stored: text written
// in the Western code page is read as such. False (the record is refused) when, so read, the id
// takes more than the six bytes that every lookup compares ("%6.6s").
bool StationIdAsText(std::string& id);

// The values of a record that the stored observation of its time holds otherwise (each a value
// of both, not the same), as a log line names them: "temperature 85, not 99" (the stored value
// first); empty when there are none. A reader that keeps the stored values names the record by
// them.
std::string DifferingValues(const std::array<WxValue, kMergeColumns>& record,
                            const std::array<WxValue, kMergeColumns>& stored);

// The same for the hourly precipitation a reader counted for a record and the one stored for its
// hour ("hourly precipitation 0.1, not 0.15"): amounts that differ by half a thousandth of an inch
// or more, the listings' precision; empty otherwise.
std::string DifferingRain(const WxValue& record, const WxValue& stored);

// Whether two station ids are one station, as the station table compares them: letters of
// ASCII without regard to case.
bool SameStationId(const std::string& a, const std::string& b);

// The stations an import stored rows under, each counted once: ids are compared as the station
// table compares them (letters of ASCII without regard to case), so that a station reached under
// two ids (a WRCC id imported into its station, an id written in other letters) is one station.
class StationTally
{
public:
    // True when the station was not counted yet.
    bool Add(const std::string& id);
    long Count() const { return static_cast<long>(m_keys.size()); }
    void Clear() { m_keys.clear(); }

private:
    std::set<std::string> m_keys;
};

// The 8-point code of a direction in degrees, 0 to 360 (8 for north).
int DirectionCode(long degrees);

// Opens an import file for reading as bytes. A folder or a file that cannot be opened is logged
// ("\tError: Unable to open the file: ...") and gives null.
std::FILE* OpenInput(const std::filesystem::path& path, std::FILE* log);
// Logs a read error that ended the input after line `lineNo` (the rest of the file is not
// imported); false when the input had none.
bool LogReadError(const CLineInput& input, long lineNo, std::FILE* log);

// Logs that line `lineNo` of `input` is longer than `limit` characters and is not read;
// `error` marks the message as one of the file's errors ("Error: " after the tab).
void LogOverlongLine(const CLineInput& input, long lineNo, std::size_t limit, bool error,
                     std::FILE* log);

// A date and time as the import logs write it: "%m/%d/%Y %H:%M".
std::string LogTime(double days);

// The whole hour of a time (days): without the minutes and seconds.
double HourOf(double days);
// The whole hour a reading belongs to: the hour ending at or after it (10:45 and 11:00 belong to
// 11:00), as the whole-hour rows are hour-ending.
double HourEnding(double days);

// The log's printf, skipping a null log.
void Log(std::FILE* log, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// The staged row of a file, with the one column the merge does not carry.
struct StagedRow
{
    WxRow row;
    WxValue hourlyPrecip;
    WxValue srSow, srWetFlag; // the calculated state of weather and wet flag a file gives
    WxValue gauge;            // the running total of the rain gauge the reading gives
    std::string iso;          // the time as stored ("YYYY-MM-DD HH:MM:SS"), filled when read back
    long recordNo = 0;        // the record (or line) of the file it comes from, for the log
    // The warnings of its record (values left out, each a log line) and their counts: told, and
    // counted in the totals, only where the record is stored.
    std::string notes;
    long leftOut = 0, inconsistent = 0;
};

// A stored row of WXObs.
struct StoredRow
{
    std::int64_t rowid = 0;
    std::string obsType;
    bool typeNull = true;
    std::array<WxValue, kMergeColumns> v;
    WxValue hourlyPrecip;
    WxValue srSow, srWetFlag;
};

// The row holds what the other holds: its type, every merged value and the hourly amount.
bool SameStoredRow(const StoredRow& a, const StoredRow& b);

// The day's rain of the rows an import writes into a station without rows near them, counted as
// each row is written from the rows written before it (dayrain::Window), in time order.
class DayRainAsWritten
{
public:
    // Sets the row's PPTAMT and PPTDUR in `v` where the rows before it make it a row of an hourly
    // series. `daily`: an "O" record; `hourly`: its hourly rain as stored; `gauge`: it holds the
    // gauge's reading.
    void Count(double time, bool daily, std::optional<double> hourly, bool gauge,
               std::array<WxValue, kMergeColumns>& v);
    // The rows that began a series (one only because of the row after them): the caller counts
    // them once every row is written (dayrain::Apply).
    const std::vector<double>& Undecided() const { return m_undecided; }

private:
    dayrain::Window m_window;
    std::vector<double> m_undecided;
    double m_last = -1e300;
    bool m_lastUndecided = false;
};

// The gate of the observations (db/StoreGate.h): the first value of a row outside the bounds of
// its column, as a text for the log ("wind speed -5 is outside 0 to 999 mph"); empty when every
// value lies within. CWxStaging::Stage refuses such a row, and the readers that write rows
// themselves ask the gate first, so that no reader stores what an editor would refuse.
std::string OutOfBounds(const WxRow& row);
std::string OutOfBounds(const StagedRow& staged);
// The gate applied to a value of a merged column (WxMergeColumn) as the file gives it, before a
// column that keeps whole numbers drops its decimals: "relative humidity 100.9 is outside 0 to
// 100 %", where the whole part 100 would pass. Empty when the value lies within its bounds or
// the column has none.
std::string ValueAsReadOutside(int column, double asRead);
// The fixed-column fire-weather records keep a record without its values that lie outside their
// bounds: each such value is cleared, and one text per value tells it ("... : not stored").
std::vector<std::string> LeaveOutOfBounds(StagedRow& staged);

// The staging table of one file and the statements of the move. Made at the start of a file
// (dropping a table left over), the table is dropped again when the object goes.
class CWxStaging
{
public:
    explicit CWxStaging(CDatabase& db);
    ~CWxStaging();
    CWxStaging(const CWxStaging&) = delete;
    CWxStaging& operator=(const CWxStaging&) = delete;

    // Appends a row, whatever its time: a row at a time its station was given already is left
    // to the move, which names it in the log by its record number. Its station joins the
    // station list when new (SameStationId: the first spelling stands for the station). A row with
    // a value outside its bounds (OutOfBounds) is not staged: the text naming it is returned, empty
    // when the row was staged.
    [[nodiscard]] std::string Stage(const StagedRow& staged);
    const std::vector<std::string>& Stations() const { return m_stations; }

    // The staged rows of a station in time order (file order within one time), its id in any
    // letters. With `prefix4` the rows whose id begins with the first four characters of `id`.
    void ForEachStaged(const std::string& id, bool prefix4,
                       const std::function<bool(StagedRow&)>& visit);
    // The first and last staged time of a station; false when it has none.
    bool StagedRange(const std::string& id, bool prefix4, double& first, double& last);

    // WXObs of a station at a time (whole seconds) / on the calendar day of a time.
    bool FindAt(const std::string& station, double t, StoredRow& row);
    bool AnyOnDay(const std::string& station, double t);
    // Writes a row: a new one when row.rowid is 0. Returns the row's id.
    std::int64_t Write(const std::string& station, double t, int hour, const StoredRow& row,
                       int dailyObs, bool withHourly, const std::string& iso = std::string());
    // Empties the hourly precipitation of a row the import wrote.
    void ClearHourlyPrecip(std::int64_t rowid);
    // The gauge's reading an import gave a stored row whose rain it then held back: the row keeps
    // neither, so that no day's rain counts the reading's rise over an hour of unknown rain.
    void ClearPrecipTotal(std::int64_t rowid);

    // RegSchedObs of a station, 13 when it has no row or no value; false when it has no row.
    bool RegularHour(const std::string& station, long& hour);

private:
    struct Statements;
    CDatabase& m_db;
    std::unique_ptr<Statements> m_s;
    std::vector<std::string> m_stations;
    double m_lastStaged = -1e300;
    bool m_inOrder = true; // every row was staged at or after the time of the one before
};

// Adds station `id` with the defaults a station the readers do not know is given (blank texts,
// zero numbers, green-up and freeze dates, 13 as its regular hour).
void AddStationWithDefaults(CDatabase& db, const std::string& id);

// Station matching and creation of the fire-weather readers: a short (WRCC) id whose WRCC_ID
// matches a station asks `choice` where its rows go (-1 skip, 0 the station's own id, 1 the WRCC
// id); a station that does not exist is added with defaults, or with the metadata of a station
// whose WRCC_ID matches. Ids are kept whole (an id of five characters stays its own station).
// Writes its log lines; returns false when the station is skipped.
using WrccChoice = std::function<int(const std::string& message, const std::string& vexaChoice,
                                     const std::string& wrccChoice)>;
struct MatchResult
{
    std::string target; // the id the rows are stored under
    bool added = false; // a station was added
    long regularHour = 13;
    // The log lines of a station added, written by the caller once the station's rows are
    // committed: an import stopped before names no station it did not store.
    std::string addedLog;
};
bool MatchStation(CDatabase& db, const std::string& id, std::FILE* log, const WrccChoice& choice,
                  MatchResult& result);
// The id the rows of file id `id` go to, as MatchStation chooses it (asking `choice` as it asks),
// without adding a station or writing to the log; `logLine` receives the line MatchStation
// writes. False when the station is skipped.
bool ChooseTarget(CDatabase& db, const std::string& id, const WrccChoice& choice,
                  std::string& target, std::string& logLine);

// The default question: a Yes/No/Cancel message box (the import dialog installs dialog 398).
WrccChoice MessageBoxChoice();

// The filter of a weather set over one station's rows from one time to another (both included)
// whose values reach SQL only bound: they are written into a key table of the connection
// (temp.cvrImportKey, dropped with the staging table) that the filter reads. One such filter is
// in use at a time.
std::string BoundRangeFilter(CDatabase& db, const std::string& station, double from, double to);

// What DeriveRange recomputes.
enum Derived
{
    kDeriveSowWetFlag = 2, // the calculated state of weather and wet flag of the daily rows
    kDeriveSummaries = 4,  // the 24-hour extremes and totals (no hourly rain: the rows the
                           // readers that call it write hold their own)
};
// Recomputes the derived fields `what` (Derived flags) of the station's rows within
// [first - 1 day, last + 1 day]. `written` (in time order), when given, are the rows the import
// stored: the 24-hour summaries are written into these only (CWxSet::Compute24HourSummaries).
void DeriveRange(CDatabase& db, const std::string& station, double first, double last, int what,
                 const std::vector<CWxSet::WrittenRow>* written = nullptr);
// The hourly precipitation of the rows an import gave (`given`, in time order, within
// [first, last]) among the station's rows within a day of them (CWxSet::CountImportRain), with
// the station's note in the log.
void DeriveImportRain(CDatabase& db, const std::string& station, double first, double last,
                      const std::vector<CWxSet::ImportReading>& given, std::FILE* log);

// The stored rows of a station around the readings of a reader that counts its hourly rain as it
// writes its rows (hourlyrain::ImportRain): each reading, in time order, first adds the stored
// rows since the one before (the first, those of the day before it), which the file does not
// give; the end adds those of the day after the last. The rows read are those whose rain counts
// ("R" and "O"), with the hourly rain they hold. A station without stored rows (`none`) reads
// nothing.
class StoredRain
{
public:
    // Sees a stored row that took readings between whole hours (`parts`), at its time.
    using Took = std::function<void(double time, const hourlyrain::RowRain& counted)>;

    StoredRain(CDatabase& db, const std::string& station, bool none = false);
    // Adds the stored rows before `time` (not yet added) to `rain`.
    void Before(double time, hourlyrain::ImportRain& rain,
                std::vector<hourlyrain::ImportRain::Result>& ready, const Took& took = {});
    // The reading of `time` is added: the stored rows up to it are not read again (the row of its
    // time is the reading's own).
    void Reached(double time);
    // Adds the stored rows of the day after the last reading, then finishes `rain`.
    void Finish(hourlyrain::ImportRain& rain, std::vector<hourlyrain::ImportRain::Result>& ready,
                const Took& took = {});

private:
    void Add(const std::string& after, const std::string& before, hourlyrain::ImportRain& rain,
             std::vector<hourlyrain::ImportRain::Result>& ready, const Took& took);
    bool m_none = false;
    std::string m_station;
    CStatement m_rows;
    bool m_reached = false;
    double m_lastTime = 0.0;
    std::string m_last; // the time of the last reading, as stored
};

// Pumps the Working dialog; false once the user has cancelled.
bool Pump(platform::Working* working);

} // namespace wxstage
