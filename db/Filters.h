// Texts of the SQL conditions that the analyses append to their queries: the working set's years
// and annual window on a date column, the fire filter of a station's or SIG's associations and
// the cause clause of the fire analyses, and the key values of stations and SIGs.
//
// Every value that comes from a user or a file is cut to its key width here and then quoted
// with the one quoting helper of the database layer; nothing is pasted into SQL raw.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Month number of a month name: "January" to "November" (any case) give 1 to 11; any other
// text, the empty text included, gives 12.
int MonthFromName(const std::string& name);

namespace filters
{

// The year condition and, unless yearsOnly, the annual window from startMonth/startDay to
// endMonth/endDay (months 1..12) on the date column `column` (a name without brackets).
// outsideYears selects the years before y1 and after y2 instead of y1..y2.
std::string DateCondition(const std::string& column, long y1, long y2, int startMonth,
                          long startDay, int endMonth, long endDay, bool yearsOnly,
                          bool outsideYears);

// A station id as its key: the first six characters ("%6.6s" without the left padding),
// trailing blanks removed.
std::string StationKey(const std::string& id);
// A SIG name as its key: cut to twenty characters ("%-20.20s"), trailing blanks removed.
std::string SigKey(const std::string& name);

// True when a working-set entry ("SIG - <name>" or a station id) names a SIG: it is longer than
// six characters (a letter beyond ASCII is one character however many bytes it takes).
bool IsSigEntry(std::string_view sigStation);

// The key under which a working-set entry keeps its fire associations: for "SIG - <name>" (an
// entry longer than six characters) the SIG name after the first six characters, cut to the
// SIG width; otherwise the station id.
std::string AssociationKey(const std::string& sigStation);

// "[column] = 'value'" with the value quoted.
std::string EqualsText(const std::string& column, const std::string& value);

// The observations of one station from one date-time to another, both included, as the
// derived-field passes take them after an import of that range:
// "[StationID] = 'id' and [ObsDate] >= 'from' and [ObsDate] <= 'to'" (dates as stored).
std::string StationDateRange(const std::string& stationId, const std::string& fromIso,
                             const std::string& toIso);

// One fire association row: which of its ids are set.
struct Association
{
    std::optional<long> regionId, unitId, subunitId;
};

// "[SubunitID] = %ld", else "[UnitID] = %ld", else "[RegionID] = %ld" per row, joined by " or ".
// A row without any id names no agency unit and adds no term.
std::string AssociationClause(const std::vector<Association>& rows);

// The cause clause of the fire filter: cause type 1 lightning, 2 human (by mask), else nothing.
// It is the one rule of which fires a cause choice counts: the fire analysis (its fire days, the
// large-fire distribution and the discarded fires, in both of its modes), the interactive
// batch's fire tabs and the daily listing take exactly the fires it selects.
//   1: [StatisticalCause] = 1.
//   2 with a mask of 1 or less: [StatisticalCause] > 1, every human cause of every fire.
//   2 with a mask above 1: the chosen causes (bit b is the ORVA code b + 1) by the code the
//      fire's agency records them under, and code 99 for every agency; a fire without an
//      agency (none, or a number below 1) is not selected.
std::string CauseClause(long causeType, long causeMask);

// The statistical cause as the cause choices read it: 1 lightning; above 1 a human cause (what
// the Human choice of every cause takes); anything else (none recorded, or a code below 1) a
// cause only the choice of all fires takes.
enum class FireCauseKind
{
    Lightning,
    Human,
    Unknown,
};
inline FireCauseKind CauseKindOf(long statisticalCause)
{
    return statisticalCause == 1  ? FireCauseKind::Lightning
           : statisticalCause > 1 ? FireCauseKind::Human
                                  : FireCauseKind::Unknown;
}

} // namespace filters
