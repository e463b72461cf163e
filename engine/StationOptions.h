// The record-set side of the per-station option dialogs: the custom yearly initialisations of a
// station (cvrInit), the live-fuel-index row of a station, SIG or the defaults (cvrLFI), the
// state-of-weather thresholds and usage rows, and the recalculation command of the calculated
// state of weather. The dialogs in engine/ui/ call these; tests call them without a window.
// Database errors propagate as CDBException unless a function says otherwise.
#pragma once

#include "db/CustomInitSet.h"
#include "db/OleDateTime.h"
#include "engine/LFISet.h"
#include "engine/SowSets.h"
#include "engine/StationOptionsValidation.h"

#include <array>
#include <string>

class CDatabase;

// ---- custom yearly initialisations ----

// The filters the dialogs put on a CCustomInitSet (the key quoted).
std::string CustomInitStationFilter(const std::string& station);
std::string CustomInitYearFilter(const std::string& station, long year);

// The values of a row as the create and edit dialogs show them.
struct CustomInitValues
{
    COleDateTime greenUp;    // only month and day count
    COleDateTime startUpDay; // Canadian start day, month and day
    long startKBDI = 100;
    double start1000 = 15.0;
    double ffmc = 85.0, dmc = 6.0, dc = 15.0;
};

// The create dialog's start values: green-up date, 1000-hour moisture and drought index of the
// station's WxStation row; today, 15 and 100 without one. Both dates show the green-up date.
CustomInitValues CustomInitDefaults(CDatabase& database, const std::string& station,
                                    const COleDateTime& today);
// The create dialog's start year: the latest year from the current one down to 1960 for which
// cvrInit holds no row of any station (1960 when every year has one).
int DefaultCustomInitYear(CDatabase& database, int currentYear);

// The create dialog's OK: checks the years, refuses the range when a year of it already has a
// row of the station, else adds one row per year (Enabled as given) in one transaction. Returns
// an empty text when the rows were added, else the message to show (nothing is added then).
std::string CreateCustomInits(CDatabase& database, const std::string& station, int startYear,
                              int endYear, int currentYear, const CustomInitValues& values,
                              bool enabled);

// The values of the set's current row (null numbers as 0, null dates invalid).
CustomInitValues ReadCustomInit(const CCustomInitSet& set);
// The edit dialog's OK: writes the station, both dates and the five numbers into the set's current
// row; the year is not changed.
void SaveCustomInit(CCustomInitSet& set, const std::string& station,
                    const CustomInitValues& values);

// The delete dialog: deletes the station's row of the year through the set (requeried on it);
// false when there is no such row.
bool DeleteCustomInit(CCustomInitSet& set, const std::string& station, long year);

// The list dialog's switch: requeries the set on the station's rows, sets every row's Enabled
// to the switch's state and returns the set to its first row.
void SetCustomInitsEnabled(CCustomInitSet& set, const std::string& station, bool enabled);

// The grid's cells: the text a column shows for the set's current row, and a typed or picked
// value written into the current row (edit, store, update). Writes to the year and separator
// columns, and text that is not a number or a month/day, are refused (false).
std::string CustomInitCellText(const CCustomInitSet& set, int column);
bool WriteCustomInitCell(CCustomInitSet& set, int column, const std::string& text);

// ---- live fuel index ----

// Opens the set on the key's row, adding it first when missing with the other columns copied
// from the defaults row "######" (or the built-in defaults when there is none) and leaves the set
// on that row.
void OpenLFISheetRow(CLFISet& set, const std::string& key);

// A page's values from the set's current row: the general page takes its columns as stored (a
// null column shows the built-in default), the herbaceous and woody pages only the non-null ones.
LFIPageValues ReadLFIPage(const CLFISet& set, int kind);
// Which of a page's columns to write, in the order TMinMin, TMinMax, VPDMin, VPDMax, DaylenMin,
// DaylenMax, DaysAvg, UseVPDAvg, MaxGSI, Greenup, MaxFM, MinFM.
using LFIPageMask = std::array<bool, 12>;
inline constexpr LFIPageMask kAllLFIColumns = {true, true, true, true, true, true,
                                               true, true, true, true, true, true};
// Writes a page's columns (those of the mask) into the set's row (between Edit or AddNew and
// Update).
void WriteLFIPage(CLFISet& set, int kind, const LFIPageValues& values,
                  const LFIPageMask& write = kAllLFIColumns);

// Apply of a page: edits the set's current row and stores the page's columns of the mask (the
// others stay as stored, none included). Returns the check's message (nothing stored) or an
// empty text.
std::string ApplyLFIPage(CLFISet& set, int kind, const LFIPageValues& values,
                         const LFIPageMask& write = kAllLFIColumns);
// "Load Saved Defaults": the page's columns from the "######" row; false when there is none.
bool LoadLFISavedDefaults(CDatabase& database, int kind, LFIPageValues& values);
// "Save As Defaults": writes the page's columns into the "######" row, adding it when missing
// (the other pages' columns of a new row stay empty). Returns the check's message or empty.
std::string SaveLFIPageAsDefaults(CDatabase& database, int kind, const LFIPageValues& values);

// ---- state of weather ----

// Opens the set on the key's row; when there is none adds the row with the defaults of the
// station's climate class (thresholds) or both usages 0 (options).
void OpenSowThresholdsRow(CSowThresholdsSet& set, const std::string& key);
void OpenSowOptionsRow(CSowOptionsSet& set, const std::string& key);

// The thresholds dialog's OK after its checks: the ten values into the set's current row
// (the station id is not changed), update and requery.
void StoreSowThresholds(CSowThresholdsSet& set, const SowThresholdEntry& entry);
// The usage dialog's OK: both codes into the set's current row.
void StoreSowUsage(CSowOptionsSet& set, long sowUsage, long wetFlagUsage);

// The recalculation command: refuses a key without hourly records with its message, else
// recomputes SR_SOW and SR_WetFlag of the station's records under the "Working" dialog and
// reports how many were updated. Database errors are shown, and nothing of the pass is kept.
// Returns the number of records updated (-1 when refused or failed).
long RecalculateSowWetFlagCommand(CDatabase& database, const std::string& key);
