// The rain of each hour of a station from the readings of a file: the running totals of its rain
// gauge, or the amounts a reading gives of its own. One routine for every weather reader that
// gives hourly rain (FW9/FW13 hourly records, WRCC RAWS listings, the gauge and hourly columns of
// a user-defined layout), so that they all count the same way:
//
// - The readings are fed in time order, duplicates and refused lines already set aside. The
//   first reading of each whole hour makes that hour's row; a later reading within the same hour
//   (10:30 after 10:00) is a reading between whole hours.
// - A row's rain is the rise of the running total since the last good total. A reading whose
//   total is blank or missing gives its hour no rain at all (missing, never 0), and the next
//   hour with a total counts from the last good one, so that the rain of the missing hour is not
//   lost and never counted twice; it is noted (AfterMissing).
// - The last good total counts for 24 hours: midnight is no boundary (a running total carries
//   over the day), but a row more than 24 hours after the last good total has no rain that can
//   be known (TooOld), nor has the first total of a station (NoEarlierTotal).
// - A total below the one of the reading before it is a gauge reset: that step gives no rain,
//   and the totals count on from the lower one (Reset); the rain of the steps before it within
//   the hour is kept. A reading between whole hours may be that reading, and so may a refused
//   rise (Jump): each step is judged on its own.
// - A total at most the gauge's resolution (kResolution) below the one before it is no reset
//   but a dip of the sensor: that step gives no rain, and the totals count on from the higher
//   one, so that the rain of the dip is not made up when the total comes back.
// - A rise above the caller's limit is refused per hour of elapsed time: over k hours since the
//   last good total the limit is k times the limit of a step. The row of a refused rise (or the
//   row after a refused reading between whole hours) has no rain that can be known: missing,
//   never dry.
// - Hours absent from the file (no reading at all) within the 24 hours: the next row's rise
//   covers them, and the row says so (OverAbsent), so that the log names it.
// - Rain between whole hours goes to the hour that ends after it, as the whole-hour rows are
//   hour-ending: with totals it is inside the next row's rise; an amount of its own is added to
//   the next row whose rain is known. Each such reading is handed to that row (parts), for the
//   log.
// - A reading with an amount of its own and no total takes that amount, and the totals after it
//   count from the last good total plus that amount (the gauge's value is not counted again).
// - A daily observation among hourly rows (an FW13 "O" record at the observation hour of an
//   automatic station) holds the rain of the 24 hours that end with it, no running total: its
//   own hour had the rest of those 24 hours' rain once every other hour of them is known, and
//   the totals after it count on past it. Without hourly rows around it (a daily station), its
//   rain is no hour's rain and is left missing.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hourlyrain
{

// The most rain that a file's first total may show over a stored total of another import, in
// inches, however many hours lie between: a larger rise is taken for another gauge's or scale's
// total (a file whose totals start on another base), not for rain. Nothing tells the two apart
// but the size of the rise, so the limit is a heavy shower's: more rain at the seam of two files
// is left missing.
inline constexpr double kStoredRiseLimit = 0.5;

// How long the last good total counts, in days.
inline constexpr double kLookBack = 1.0;
// The resolution of a gauge, in inches: a total that falls by no more than this is a dip of the
// sensor, no reset.
inline constexpr double kResolution = 0.01;

// The resolution of an hour's rain, in inches: every row's rain is a whole number of it,
// whichever reader made it.
inline constexpr double kRainStep = 0.001;

// What a reading gives of the rain. A negative total is no total.
struct Reading
{
    double time = 0.0;            // days (COleDateTime), with its minutes
    std::optional<double> total;  // the running total of the gauge
    std::optional<double> amount; // the reading's own amount, when it gives no total
    long id = 0;                  // the caller's name for it (a record or line number)
};

enum class Note
{
    None,
    AfterMissing,   // counted from the last good total, over a missing one
    NoEarlierTotal, // missing: no total before it to count from
    TooOld,         // missing: the last good total is more than kLookBack before it
    Reset,          // the total fell: taken as a gauge reset
    Jump,           // the rise is above the caller's limit: refused, the row's rain missing
    JumpBefore,     // missing: a reading between whole hours before it rose beyond the limit
    HeldLater,      // left as stored: a stored hour after it may hold its rain (ImportRain)
    Missing,        // missing: the reading gives neither a total nor an amount
    DayUnknown,     // missing: a daily observation whose 24 hours' other hours are not all known
    StoredTotal,    // counted from the gauge's total another import stored (fromTime,
                    // fromTotal) up to its own (total); missing where that rise is beyond
                    // kStoredRiseLimit an hour
    OverAbsent,     // the hours since the row before it (fromTime) are absent: its rain covers
                    // them (a total's rise), or is its own hour's and theirs is not known
};

// A reading between whole hours whose rain a row holds (or that no row takes). A reading whose
// total fell (Reset: from `fromTotal` to `total`) or rose beyond the limit (Jump: `rise`) gives
// no rain and is noted.
struct Part
{
    long id = 0;
    double rain = 0.0;
    bool own = false; // an amount of its own (no total): the hour after it adds it; a rise of the
                      // totals is counted by the next row with a total
    Note note = Note::None;
    double fromTotal = 0.0;
    double total = 0.0;
    double rise = 0.0;
};

struct RowRain
{
    std::optional<double> rain; // empty: missing
    Note note = Note::None;
    double fromTime = 0.0;  // AfterMissing: the time of the last total read; TooOld: of the
                            // last good total; OverAbsent: of the row before it
    double fromTotal = 0.0; // AfterMissing: the last total read; Reset: the total it fell from
    double since = 0.0;     // AfterMissing: the rain counted after that total, before the row
    bool own = false;       // OverAbsent: the rain is the row's own amount, no rise of totals
    double total = 0.0;     // the row's own total, when it gives one
    double rise = 0.0;      // Jump: the rise refused (the rain of the row is what came before);
                            // HeldLater: the rain counted and not stored
    // The rain the stored row of the hour keeps, where the count is not written into it
    // (ImportRain): a note of a rain left missing says so instead.
    std::optional<double> kept;
    // fromTime holds, for HeldLater, the time of the stored hour after it.
    // The readings between whole hours before it whose rain it holds, when its rain is known;
    // when it is not, those that nothing takes any more (its total starts the count anew). A
    // row with an amount of its own and no total holds those with an amount of their own only.
    std::vector<Part> parts;
};

class RainFromTotals
{
public:
    // `jumpLimit` above 0: a rise above it per hour of elapsed time since the last total is
    // refused (the row's rain is missing, noted Jump), and the totals count on from the
    // reading.
    explicit RainFromTotals(double jumpLimit = 0.0) : m_jumpLimit(jumpLimit) {}

    // The first reading of a whole hour, the hour's row.
    RowRain Row(const Reading& reading);
    // A later reading within the hour of the last row; returns the rain it gives (the rise of
    // the total since the reading before, or its own amount; 0 when that is not known, or when
    // its total fell or rose beyond the limit, which its part notes).
    double Between(const Reading& reading);
    // A daily observation at `time` whose amount is the rain of the 24 hours up to it.
    RowRain Daily(double time, std::optional<double> dayAmount);

    // The readings between whole hours that no row has taken yet: at the end of a station, the
    // rain that falls after its last hour.
    const std::vector<Part>& Pending() const { return m_pending; }

private:
    double m_jumpLimit = 0.0;
    bool m_haveRef = false;
    // The last good total of a row, raised by the amounts counted since and moved by the steps
    // between whole hours that gave no rain (m_shift), so that a row's rain is its total less
    // it: the rises of the readings since, each counted once.
    double m_refTotal = 0.0;
    double m_refTime = 0.0;
    double m_shift = 0.0;
    bool m_missingSince = false; // a row since the last good total had neither total nor amount
    bool m_haveLast = false;
    double m_lastTotal = 0.0; // the last good total of any reading, for the rain of a part
    double m_lastTime = 0.0;  // the time of the last reading with a total
    // The last total a row read (not raised by amounts), its time, and the rain of the rows
    // counted since it: what a row counted over a missing one names.
    double m_readTotal = 0.0, m_readTime = 0.0, m_countedSince = 0.0;
    bool m_jumpSince = false; // a reading between whole hours rose beyond the limit
    bool m_haveRow = false;
    double m_lastRowTime = 0.0; // the time of the row before, for the hours absent
    // The step of a total from the last one, as the gauge's resolution and the limit judge it.
    struct Step
    {
        double rain = 0.0;
        Note note = Note::None;
        double accepted = 0.0; // the total the count goes on from
    };
    Step Judge(double total, double time) const;
    double m_carried = 0.0;   // the own amounts of the pending readings
    std::vector<Part> m_pending;
    double m_prevTime = 0.0; // the time of the reading before
    bool m_havePrev = false;

    // The rows of the last day and a bit whose rain is known, with the time from which each
    // counts it (NaN when not known): what a daily observation's hour can be told from.
    struct Counted
    {
        double time = 0.0;
        double from = 0.0;
        std::optional<double> rain;
    };
    std::deque<Counted> m_counted;
    void Remember(double time, double from, std::optional<double> rain);
};

// The log's text of a reading's note between whole hours: "the precipitation total fell from
// 5.000 to 0.000 in: taken as a gauge reset"; empty for None and Jump.
std::string NoteText(const Part& part);

// The rain of the rows one import gave, counted among the other rows of their station.
//
// The database does not record which reader stored a row, and only the hourly records of an
// FW9/FW13 file keep a running total as their amount (a WRCC listing's rows hold a 24-hour sum
// there, a user-defined layout's rows the line's own amount): a stored amount is never taken as a
// total. An import counts the hours from the totals its own file gives:
// - a row the file gave (an hourly total, the 24 hours' amount of a daily observation) is
//   counted from the file's last good total before it; its rain is stored when the row holds
//   what the file gave (the import added it, or the stored row's amount and type are the file's);
// - a row of the station that the file did not give keeps its rain; between the file's readings
//   its stored rain counts as its hour's own amount (the next total counts on past it), a
//   missing one as a missing hour; so does a row the file gives no total for;
// - a row that had no rain (a new row, or a stored one whose rain was missing) keeps it missing
//   when a stored hour after it may hold its rain already, so that no rain is counted twice: an
//   hour within 24 hours after it whose stored rain stays (the file gave it no total that counts),
//   with a row stored before the import within the 24 hours before that hour and before this
//   one, from whose total the later hour may have been counted over this one. (A row that had a
//   rain before was there to count from: no stored hour's rain holds its hour.)
// The rows the file did not give are never written; an import without stored rows near its
// own counts exactly as RainFromTotals over its file. The rows are taken one at a time, and only
// those of the last 24 hours are held. A reader that counts as it writes (WRCC listings, the
// user-defined layouts) adds the file's readings between whole hours too, and the stored rows
// around each reading as it comes to it.
class ImportRain
{
public:
    // `jumpLimit`: as RainFromTotals's.
    explicit ImportRain(double jumpLimit = 0.0) : m_rain(jumpLimit) {}

    enum class Source
    {
        Stored,      // a row the file did not give
        Total,       // an hourly record of the file: its running total
        Daily,       // a daily observation of the file: the amount of its 24 hours
        StoredTotal, // a row the file did not give whose gauge total is stored (value): the
                     // totals after it count from it; its stored rain stays as it is
    };
    struct Row
    {
        std::int64_t id = 0; // the caller's name for it
        double time = 0.0;
        Source source = Source::Stored;
        std::optional<double> value;  // what the file gave (Total, Daily), the stored total
                                      // (StoredTotal); empty: missing
        std::optional<double> amount; // Total without a value: the file's own amount of the hour
        bool holds = false;           // the stored row holds the value and type the file gave
        bool added = false;           // the import added the row
        std::optional<double> stored; // the row's hourly rain as stored
        // The stored row holds a gauge's reading (PrecipTotal), or it is not known: its rain may
        // have been counted over hours before it. A row without one holds its own hour's rain.
        bool gauge = true;
    };
    struct Result
    {
        std::int64_t id = 0;
        double time = 0.0;
        RowRain counted;    // as the file gives it; HeldLater when it is held back
        bool write = false; // counted.rain is the row's rain, other than the stored one
    };

    // Adds the next row of the station, in time order; the rows the file gave that are settled
    // (a day before it) are appended to `ready`, in time order. Returns the row as counted so
    // far: of a row of the file, its result as it stands (HeldLater may still come; no rain
    // where the file gives none); of another, its stored rain and the readings between whole
    // hours it took (`parts`).
    RowRain Add(const Row& row, std::vector<Result>& ready);
    // A reading of the file within the hour of the last row (RainFromTotals::Between).
    double Between(const Reading& reading) { return m_rain.Between(reading); }
    // The readings between whole hours that no row has taken yet.
    const std::vector<Part>& Pending() const { return m_rain.Pending(); }
    // The rain counted for the last row the file gave is not stored (the caller refuses it):
    // the row keeps what it holds.
    void Refuse();
    // Appends the rows the file gave that are still held.
    void Finish(std::vector<Result>& ready);

private:
    struct Held
    {
        Result result;
        bool hadRain = false;               // the row held a rain before the import
        std::optional<double> storedBefore; // the last row stored before the import, before it
    };
    // A stored rain stays at `time`: the rows the file gave before it that may be counted in it
    // keep what the database holds.
    void HoldBefore(double time);
    RainFromTotals m_rain;
    std::deque<Held> m_pending;
    std::optional<double> m_lastStored;
    // The count stands on a stored gauge total (StoredTotal) and no total of the file since: its
    // time and value. A rise from it beyond kStoredRiseLimit an hour is no rain of this gauge
    // (another reader's scale): that hour is not known.
    std::optional<std::pair<double, double>> m_storedRef;
};

// The log's text of a row's note, e.g. "the precipitation total before it is missing: its rain
// (0.010 in) is counted from the last good total (1.510 in at 07/01/2023 02:00)"; empty for
// None and Jump (the caller words a refused rise).
std::string NoteText(const RowRain& row);

} // namespace hourlyrain
