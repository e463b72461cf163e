// The weather-station table (WxStation) as the "Weather Stations" list and the "Station
// Information" editor keep it: the list's rows, the editor's fixed and reference lists, the
// values of one station, their checks, the save (with the re-derivation of the daily-record
// mark when the regular observation hour changes) and the delete of a station's records.
//
// Every station id and name reaches SQL as a bound parameter; every write is one transaction.
#pragma once

#include "db/OleDateTime.h"

#include <optional>
#include <string>
#include <vector>

class CDatabase;

namespace refdata
{

// ---- fixed lists of the editor, in the order the editor shows them ----

const std::vector<std::string>& FuelModelEntries();     // "A - Western Annual Grasses" ...
const std::vector<std::string>& AspectEntries();        // "0 - Flat/None" ... "8 - N"
const std::vector<std::string>& SlopePositionEntries(); // "L - Lower", "M - Mid", "U - Upper"
const std::vector<std::string>& SlopeClassEntries();    // "1 : 0 - 25%" ... "5 : > 75%"
const std::vector<std::string>& ClimateClassEntries();  // "1 - Arid - Semiarid" ... "4 - Wet"
const std::vector<std::string>& OrvaRegionEntries();    // "1" ... "10" (there is no 7)
const std::vector<std::string>& ObsHourEntries();       // "12", "13", "14"

// ---- reference lists ----

// "%ld - %s" per refWxObsAgy row by [WxAgy]; per refWxStnType row by [StnType].
std::vector<std::string> ObservingAgencyEntries(CDatabase& db);
std::vector<std::string> StationTypeEntries(CDatabase& db);
// The state codes of refState, sorted.
std::vector<std::string> StateEntries(CDatabase& db);
// "%03ld %s" (county id, name) of the state's counties by id; none for an empty state.
std::vector<std::string> CountyEntries(CDatabase& db, const std::string& state);

// The first entry that begins with `prefix`, compared without regard to case; -1 when none
// does (or the prefix is empty).
int FindPrefix(const std::vector<std::string>& entries, const std::string& prefix);
// The whole number at the start of an entry ("101 - Remote" gives 101, "12" gives 12); 0 when
// the entry does not start with digits.
long LeadingCode(const std::string& entry);
// The index of the entry whose leading code is `code` exactly; -1 when none.
int FindCode(const std::vector<std::string>& entries, long code);

// ---- one station ----

struct StationValues
{
    std::string stationId;
    std::string name;
    long stnType = 0;
    std::string fuelModel; // one letter, empty when none is chosen
    bool use88 = false;
    long obsAgy = 0;
    std::string obsUnit;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<long> elevation;
    double avgPrecip = 0.0;
    std::string slopePosition; // "L", "M", "U" or empty
    long slopeClass = 0;
    std::string state;
    std::optional<long> county; // none: nothing chosen (a stored county is then kept)
    std::string aspect;         // "0" .. "8" or empty
    long climateClass = 0;
    long orvaRegion = 0;
    COleDateTime greenUp;
    COleDateTime freeze;
    bool herbAnnual = false;
    bool fm1EqualsFm10 = false;
    bool deciduous = false;
    double start1000 = 0.0;
    std::optional<long> startKbdi;
    bool useDormant = false;
    COleDateTime dormant;
    bool useStick = true;
    std::optional<long> regularHour; // 12, 13 or 14; none when nothing is chosen
    std::string wrccId;
    std::string nesdisId;
};

// The values a new station starts with: green-up and freeze today, the dormant date
// 16 September 2007 09:00, weighed sticks on, nothing else chosen.
StationValues NewStationValues();

// Reads the station's row (ids compared on their six-character key); false when there is none.
// A null DormantJulian reads as 16 September 2007 09:00, a null UseStick as on, a null UseDormant
// as off.
bool LoadStation(CDatabase& db, const std::string& stationId, StationValues& out);

// A date as the editor's date fields show it, month and day without leading zeros ("9/16");
// empty for an invalid date.
std::string MonthDayText(const COleDateTime& date);
// A month and day typed as "M/D" (always month first) in the year and time of `base` (today's
// year at midnight when base is not a valid date); false when the text is no such day.
bool ParseMonthDayText(const std::string& text, const COleDateTime& base, COleDateTime& out);

// The start value of the 1000-hour moisture that a climate class implies (5 x class + 5).
double Start1000ForClimateClass(long climateClass);

// The texts of the editor's number fields as they were typed.
struct StationNumberTexts
{
    std::string latitude;
    std::string longitude;
    std::string elevation;
    std::string avgPrecip;
    std::string start1000;
    std::string startKbdi;
};

// Reads the typed number fields into the values, in the editor's order. A field is a number only
// when all its text is one (blanks around it aside; no "0x10", "nan", "inf" or "12abc"); the
// elevation and the KBDI take whole numbers; every value must lie within the bounds of its
// stored values. An empty latitude or longitude is none, another empty field 0. Returns the
// message of the first field refused, naming it and its bounds (nothing is read then); empty
// when every field was read. With `shown`, the texts the fields were opened with, a field whose
// text is unchanged keeps the value it holds in `values` (a stored value with more decimals than
// the field shows, or one it cannot show), unread.
std::string ReadStationNumbers(const StationNumberTexts& typed, StationValues& values,
                               const StationNumberTexts* shown = nullptr);

// The checks of the editor's OK, first failing one only; empty when the station may be saved.
// Text lengths, control bytes in any text (the station id included) and the bounds of every
// number (a NaN is outside them) are checked first, as the controls limit them; then adding
// checks the id (six digits, not in the table yet) before the name; editing checks only the
// name.
std::string CheckStation(CDatabase& db, const StationValues& values, bool adding);

// Writes the station: a new row when adding, else the row of values.stationId. When the regular
// observation hour differs from the stored one (or a new station already has observations),
// re-derives DailyObs of all the station's observations in the same transaction. A county that
// is not chosen leaves the stored county as it is. With `stored`, the values the editor was
// opened on, an edit writes only the columns whose value differs from them, so that a column the
// user did not change keeps what it holds (a NULL too). Throws CDBException; nothing is written
// then.
void SaveStation(CDatabase& db, const StationValues& values, bool adding,
                 const StationValues* stored = nullptr);

// Sets DailyObs of every observation of the station by the daily-record rule with the given
// regular hour, in one statement (rows whose mark does not change are not written). Returns the
// number of rows whose mark changed.
long RederiveDailyObs(CDatabase& db, const std::string& stationId, long regularHour);

// ---- the list ----

struct StationRow
{
    std::string id;
    std::string name;
};

// The rows of the "Weather Stations" list: without showAll the stations that have observations
// and a station row, by id; with showAll, or when no station has observations, every station
// row by id. The observations are not scanned: the station index is stepped once per id.
std::vector<StationRow> StationListRows(CDatabase& db, bool showAll);
// Stations with observations, each id once, in order (one index step per id).
std::vector<std::string> ObservedStationIds(CDatabase& db);

// What deleting a station's records removed.
struct StationDeleteCounts
{
    long observations = 0; // WXObs rows
    long userValues = 0;   // cvrUserVals rows
    long memberships = 0;  // cvrSIGCatalog rows
    long optionRows = 0;   // rows of the station's options (state of weather, custom
                           // initialisations, LFI, fire options and associations)
};

// "Delete Station: %s - %s?..." with the id, the name and the id.
std::string DeleteStationQuestion(const std::string& id, const std::string& name);

// Deletes the station's observations, user-variable values, SIG memberships and option rows in
// one transaction; the station's own row stays. On failure nothing is deleted and CDBException
// is thrown.
StationDeleteCounts DeleteStationRecords(CDatabase& db, const std::string& stationId);

} // namespace refdata
