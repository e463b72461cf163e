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
// - A total below the last good one is a gauge reset: the hour gets no rise, and the totals
//   count on from the lower one (Reset).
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

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace hourlyrain
{

// How long the last good total counts, in days.
inline constexpr double kLookBack = 1.0;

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
    Jump,           // the rise is above the caller's limit: refused, counted as 0
};

// A reading between whole hours whose rain a row holds (or that no row takes).
struct Part
{
    long id = 0;
    double rain = 0.0;
};

struct RowRain
{
    std::optional<double> rain; // empty: missing
    Note note = Note::None;
    double fromTime = 0.0;  // AfterMissing, TooOld: the time of the last good total
    double fromTotal = 0.0; // AfterMissing: that total; Reset: the total it fell from
    double total = 0.0;     // the row's own total, when it gives one
    double rise = 0.0;      // Jump: the rise refused
    // The readings between whole hours before it whose rain it holds, when its rain is known;
    // when it is not, those that nothing takes any more (its total starts the count anew).
    std::vector<Part> parts;
};

class RainFromTotals
{
public:
    // `jumpLimit` above 0: a rise above it is refused (a row's rain 0, noted Jump), and the totals
    // count on from the reading.
    explicit RainFromTotals(double jumpLimit = 0.0) : m_jumpLimit(jumpLimit) {}

    // The first reading of a whole hour, the hour's row.
    RowRain Row(const Reading& reading);
    // A later reading within the hour of the last row; returns the rain it gives (the rise of
    // the total since the reading before, or its own amount; 0 when that is not known).
    double Between(const Reading& reading);
    // A daily observation at `time` whose amount is the rain of the 24 hours up to it.
    RowRain Daily(double time, std::optional<double> dayAmount);

    // The readings between whole hours that no row has taken yet: at the end of a station, the
    // rain that falls after its last hour.
    const std::vector<Part>& Pending() const { return m_pending; }

private:
    double m_jumpLimit = 0.0;
    bool m_haveRef = false;
    double m_refTotal = 0.0; // the last good total, raised by the amounts counted since
    double m_refTime = 0.0;
    bool m_missingSince = false; // a row since the last good total had neither total nor amount
    bool m_haveLast = false;
    double m_lastTotal = 0.0; // the last good total of any reading, for the rain of a part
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

// The log's text of a row's note, e.g. "the precipitation total before it is missing: its rain
// (0.010 in) is counted from the last good total (1.510 in at 07/01/2023 02:00)"; empty for
// None and Jump (the caller words a refused rise).
std::string NoteText(const RowRain& row);

} // namespace hourlyrain
