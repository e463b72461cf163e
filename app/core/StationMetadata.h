// The station/SIG choice of a database window without its window: the entries of the station
// list, the data years and hourly flag of a choice, the station metadata rows of the grid and
// their save, and the queries of the observation browsers.
#pragma once

#include "app/core/WorkingSetForm.h"

#include <array>
#include <string>
#include <vector>

class CDatabase;
class CCorvathSet;
class CSIGStationSet;
class COleDateTime;

namespace rules
{
struct Range;
}

namespace corvath
{

// ---- station metadata grid ----

enum StationGridColumn
{
    kColStationID,
    kColName,
    kColFuelModel,
    kColUse88,
    kColSlopeClass,
    kColClimateClass,
    kColGreenup,
    kColFreeze,
    kColStartKBDI,
    kColStart1000,
    kColAvgPrecip,
    kColFM1Eq10,
    kColHerbAnnual,
    kColDeciduous,
    kColAspect,
    kColSlopePosition,
    kColElevation,
    kColLatitude,
    kColDormant,
    kColUseDormant,
    kColUseStick,
    kStationGridColumns
};

// The cell texts of one grid row. Check boxes hold "1" or "0", dates "MM/DD", numbers their
// full value (the grid shows them with the column's decimals).
using StationGridRow = std::array<std::string, kStationGridColumns>;

// The fuel models offered, "A - Western Annual Grasses" .. "U - Western Pines" (no M).
const std::vector<std::string>& FuelModelChoices();
// What the fuel-model cell shows for a stored model: " " when none is stored, the model's line
// when one begins with its letter, otherwise the stored letter itself (which the checks then
// refuse).
std::string FuelModelCellText(const std::string& stored);

// Month and day "MM/DD" of a date ("" when it is not a valid date).
std::string MonthDayText(const COleDateTime& date);
// A date typed as month and day ("M/D" or "MM/DD", always month first, whatever the locale),
// in the given year at midnight; false when the text is no such date.
bool ParseMonthDay(const std::string& text, int year, COleDateTime& out);

// Whether a numeric cell's value (read by the number rule) keeps within the digits of its
// editor: at most intDigits digits before the decimal point and at most fracDigits after it, as
// the value is, not as it was typed ("5." and "1e3" are the whole numbers 5 and 1000).
bool NumericValueFits(double value, int intDigits, int fracDigits);
// The value of a numeric cell: "." as the decimal point, the text read whole; an empty text or
// one that is no number ("1,000" too) is 0 (the grid refuses those before it stores).
double NumericCellValue(const std::string& text);

// The integer and fraction digits of the numeric editor of a column (false when the column has
// no numeric editor), and the decimals the column shows.
bool NumericColumnDigits(int column, int& intDigits, int& fracDigits, int& decimals);

// The bounds of a numeric column's stored values (those of the station editor); null for a column
// that is not numeric.
const rules::Range* NumericColumnRange(int column);
// The check of a value typed into a numeric cell whose column `heading` names: a number by the
// value rule (grouping commas aside) within the column's bounds as typed, and within its editor's
// digits. The message naming the column and its bounds, or empty when the value may be stored.
std::string CheckNumericCell(int column, const std::string& heading, const std::string& text);

// Fills the station's missing Greenup, Freeze and Brush-dormant dates with 1 January,
// 31 December and 15 September 2008 13:00 (each stored by its own update) and returns the row
// of the grid for the station record the set stands on.
StationGridRow LoadStationGridRow(CSIGStationSet& station);
// The row of the grid for the station record the set stands on, as stored (a missing date shows
// as an empty cell); writes nothing.
StationGridRow ReadStationGridRow(const CSIGStationSet& station);

// The outcome of writing grid rows back to the station table.
struct StationSaveResult
{
    bool changed = false;             // a value other than a name differed from the stored one
    std::vector<std::string> written; // stations whose row was written
    std::vector<std::string> failed;  // stations whose row could not be written
    std::vector<std::string> missing; // stations changed in the grid but no longer stored
    std::string error;                // the driver's text of the first failure
    // Stations whose SR_SOW and SR_WetFlag were derived again for a new latitude or climate
    // class (their observations changed).
    std::vector<std::string> derived;
};

// Writes the rows to the station table. A station whose latitude or climate class changes has
// its calculated state of weather derived again (engine/SowSets.h, RederiveStationSow). With
// `loaded`, the rows as they were read (matched by station id), only the cells that differ from
// them are written, each onto the station's row as stored now, and a changed row whose station is
// no longer in the table is named in `missing`; without it every cell is written and such a row is
// skipped. Dates are read in `year`. A row that cannot be written is named in the result and the
// next row is still written.
StationSaveResult SaveStationGridRows(CDatabase& db, const std::vector<StationGridRow>& rows,
                                      int year,
                                      const std::vector<StationGridRow>* loaded = nullptr);
// The message that names the stations whose metadata was not saved (could not be written, or
// no longer stored).
std::string StationSaveFailureMessage(const StationSaveResult& result);

// The rows as the working-set checks read them.
std::vector<StationCheckRow> CheckRows(const std::vector<StationGridRow>& rows);

// ---- station/SIG list and data years ----

struct StationListItem
{
    std::string text;
    bool isSig = false;
};

// The identifiers that have weather observations, in order, one each (the index of WXObs by
// station is stepped from one identifier to the next, not walked row by row).
std::vector<std::string> ObservedStations(CDatabase& db);
// Whether both user-variable tables exist.
bool UserVarTablesExist(CDatabase& db);
// Every station with observations or user values, then every SIG, sorted as the list shows them.
std::vector<StationListItem> StationListItems(CDatabase& db);

struct DataYears
{
    int first = 2030;
    int last = 0;
    void Add(int firstYear, int lastYear);
    bool Empty() const { return first > last; }
};

// The first and last years of a station's weather observations (and user values, when those
// tables exist), from the smallest and largest observation date of the station.
DataYears StationDataYears(CDatabase& db, const std::string& stationId);
// Whether the station has an hourly observation ([DailyObs] = 0).
bool StationHasHourly(CDatabase& db, const std::string& stationId);
// The member stations of a SIG, in table order.
std::vector<std::string> SigMembers(CDatabase& db, const std::string& sigName);

// ---- observation browsers ----

// The station clause of a working-set key: " and [StationID] = '<id>'" for a station, " and
// ([StationID] = '<a>' or [StationID] = '<b>' ...)" over the members of a SIG. False (and no
// clause) for a SIG without members.
bool ObservationStationClause(CDatabase& db, const std::string& key, std::string& clause);
// The filter of the weather-observation browser: mode 0 every observation, mode 1 the daily
// ones (daily rows, and hourly rows at the regular observation hour). False for a SIG without
// members.
bool ObservationFilter(CDatabase& db, const CCorvathSet& workingSet, int mode, std::string& filter);
// The statement of the user-variable browser; false for a SIG without members.
bool UserValuesStatement(CDatabase& db, const CCorvathSet& workingSet, std::string& statement);

} // namespace corvath
