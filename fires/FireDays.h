// Fire days of a finished one-day climatology run: which days enter the fire analysis, which of
// them are fire days, large-fire days and multiple-fire days, the values of short gaps filled
// in, and the fires that fell on days without weather ("discards.dat").
//
// A day is one period of one year of the run (its periods are one day long). A day has a value
// when its year's accumulator holds one; a day without a value is filled when it lies in a gap
// of at most `maxMissing` days between two days with values of the same year. Days with a value
// and filled days are examined: only they enter the analysis. Fires on days that are not
// examined are discarded and listed.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class CClimAnalysis;
class CFireOptionsSet;
struct FireRecord;

// The fire options that counting reads.
struct FireDayOptions
{
    bool lightning = false; // exactly one of the three cause choices is set
    bool human = false;
    bool all = true;
    int lfAcres = 10; // a large fire has at least this many acres
    int mfdFires = 5; // a multiple-fire day has at least this many fires
    int varId = 1;    // 1-based variable id (heading of the discards file)
    bool conditional = true;

    // The cause choice the days are counted by: 0 all, 1 lightning, 2 human; -1 with none set
    // (no day is a fire day).
    int CauseChoice() const { return all ? 0 : human ? 2 : lightning ? 1 : -1; }

    static FireDayOptions FromRow(const CFireOptionsSet& row);
};

struct FireDayCounts
{
    int nDays = 0;
    int nFireDays = 0;
    int nLargeFireDays = 0;
    int nMultiFireDays = 0;
    int nDiscarded = 0; // fires on days that are not examined
    int nFilled = 0;
    // The large-fire days counted, as (year, day on the 366-day calendar) of their dates.
    std::vector<std::pair<int, int>> largeFireDays;
    // Why the discards list was not written (empty when it was): the writer's reason, which
    // names the file (a name taken by a link or a file the program did not write, a file the
    // program is using, a full disk).
    std::string discardsProblem;
};

// The six per-day arrays of the analysis. The fire-day arrays hold one entry per examined day;
// the large-fire and multiple-fire arrays one per examined day, or with `conditional` one per
// fire day (all zeros of nDays entries when there is no fire day).
struct FireDayArrays
{
    std::vector<double> fireFlags;
    std::vector<double> values;
    std::vector<double> lfdFlags;
    std::vector<double> lfdValues;
    std::vector<double> mfdFlags;
    std::vector<double> mfdValues;

    int Days() const { return static_cast<int>(values.size()); }
    int Observations() const { return static_cast<int>(lfdValues.size()); }
};

// Counts the days of variable `index` of the run's variable list and lists the discarded fires
// in `discardsFile` (heading with `shortName`, the variable's short name). Every fire on a day
// that is not examined is discarded, those after a year's last examined day and those of a
// year without weather included. The list replaces only a list the program wrote there (never a
// link or a file of someone else's of that name, platform::Replace::OwnFileOnly). When the file
// cannot be written the counts are still made, `listed` (when given) is false and the counts'
// discardsProblem says why.
FireDayCounts CountFireDays(const CClimAnalysis& run, const FireDayOptions& options, int index,
                            int maxMissing, const std::filesystem::path& discardsFile,
                            const std::string& shortName, bool* listed = nullptr);

// Fills the six arrays under the same day kinds. Values are rounded half up except those of
// precipitation amount (id 8); a filled day gets 0 for precipitation amount and duration, the
// last value for wind speed, wind direction and state of weather, and the interpolation between
// its neighbours (rounded half up) for every other variable.
FireDayArrays FillFireDayArrays(const CClimAnalysis& run, const FireDayOptions& options, int index,
                                int maxMissing, const FireDayCounts& counts);

// Day values made outside the climatology run (the fire analysis on stick-model moistures): one
// row per season of the years, one position per day of the annual window on the 366-day calendar,
// a value or none (negative). A window across the new year keeps a season in one row: its days
// after 31 December belong to the row of the year in which it began. 29 February is a position
// of its own that is no day in a common year.
class FireDayRows
{
public:
    FireDayRows(const std::string& key, int firstYear, int lastYear, int startMonth, int startDay,
                int endMonth, int endDay);

    int Years() const { return m_lastYear - m_firstYear + 1; }
    int Days() const { return m_days; }
    int FirstYear() const { return m_firstYear; }
    int LastYear() const { return m_lastYear; }
    const std::string& Key() const { return m_key; }
    void Window(int& startMonth, int& startDay, int& endMonth, int& endDay) const
    {
        startMonth = m_startMonth;
        startDay = m_startDay;
        endMonth = m_endMonth;
        endDay = m_endDay;
    }
    // Row and position of a calendar date; false when it lies outside the window or the years.
    bool Position(int year, int month, int day, int& row, int& position) const;
    // Whether a position is a day of its row's season (29 February of a common year is not).
    bool IsDay(int row, int position) const;
    // The day number of a position on the 366-day calendar, counting upward across the new year.
    int DayNumber(int position) const { return m_start366 + position; }
    void Set(int row, int position, float value);
    float Value(int row, int position) const; // -1 when the day has no value

private:
    std::string m_key;
    int m_firstYear, m_lastYear;
    int m_startMonth, m_startDay, m_endMonth, m_endDay;
    int m_start366 = 1;
    int m_days = 0;
    std::vector<float> m_values;
};

// The counting and the arrays over rows and the fires the fire query selected for the cause
// choice (CFireDay::Add splits them by cause). Values are used as stored and a filled day gets
// the straight-line value between its neighbours, for every variable.
FireDayCounts CountFireDays(const FireDayRows& rows, const std::vector<FireRecord>& fires,
                            const FireDayOptions& options, int maxMissing,
                            const std::filesystem::path& discardsFile, const std::string& shortName,
                            bool* listed = nullptr);
FireDayArrays FillFireDayArrays(const FireDayRows& rows, const std::vector<FireRecord>& fires,
                                const FireDayOptions& options, int maxMissing,
                                const FireDayCounts& counts);
