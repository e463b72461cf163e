// The steps that bring a database written by an older release up to the current layout. Each
// step reads the column catalog of its table and changes only what is missing, so a current
// database passes through every step without a statement. The steps report what they changed in
// an UpgradeFlags; the open of the database acts on those flags afterwards.
//
// A step's column statements run in guards of their own: a failed one, which changed nothing, is
// passed over silently and tried again at the next open. Everything else a step writes (the
// values of the columns it added, its rows) raises CDBException (or schema_sql::Error) to the
// caller, which ends the open and takes it back whole: no step is left done in part.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CDatabase;

namespace platform
{
class Working;
}

namespace upgrade
{

// What the steps of one open found and changed.
struct UpgradeFlags
{
    bool needsUpgrade = false;        // the schema was upgraded: causes, indexes, closing message
    bool fireOptionsUpgraded = false; // the fire options got CauseFlag
    bool weatherRecalc = false;       // Hour and DailyObs of every observation are recomputed
    bool lfiTableFound = false;       // cvrLFI existed when the database was probed
    // WXObs got HourlyPrecip, or SR_SOW and SR_WetFlag, at this open: the open derives them for
    // every station.
    bool hourlyPrecipAdded = false;
    bool stateOfWeatherAdded = false;
    // WXObs got PrecipTotal at this open: the rain of 24 hours of every row of an hourly series
    // is counted anew from the hourly rain (dayrain::ApplyAll).
    bool dayRainRecounted = false;
    // Stations that the upgrade added from the template while observations of theirs were
    // stored: their calculated state of weather, derived without their latitude and climate
    // class, is derived again.
    std::vector<std::string> stationsPlaced;
};

// The stored values that an upgrade changes, one plain sentence each: the upgrade's question
// names them. An upgrade keeps every stored value that is still valid in the current layout;
// the steps that must change one add their sentence to the list they are given (none: nothing
// is noted).
using ValueChanges = std::vector<std::string>;

// One column of the catalog.
struct CatalogColumn
{
    std::string name;
    long dataType = 0;
    long precision = 0;
    long length = 0;
};

// Whether two column names are the same, compared without regard to case.
bool SameName(const std::string& a, const std::string& b);
// The column catalog of a table; a database error ends the walk silently (what was read stands).
std::vector<CatalogColumn> ReadCatalog(CDatabase& db, const std::string& table);
// For each wanted name, whether the catalog lists it (names compared without regard to case).
std::vector<bool> DetectColumns(CDatabase& db, const std::string& table,
                                const std::vector<std::string>& wanted);
// Every step of an upgrade runs whole or not at all: the working window's Cancel never stops one.
// Pressed, it is answered with this message.
inline constexpr const char* kIntegrityMessage =
    "To ensure the integrity of this database, the CVR4 upgrade routine needs to run completely.";
// Lets the working window (when there is one) breathe; a Cancel pressed in it is answered with
// the integrity message and cleared, and the step goes on.
void PumpRefusingCancel(platform::Working* working);
// Runs one statement; a database error is discarded. Returns whether it succeeded.
bool TryExecute(CDatabase& db, const std::string& sql);

// ---- option tables ----
// A table without its row (the auto-save defaults are written into it) gets the default row of
// the template database `master` first, or a row of the auto-save defaults alone when the
// template cannot be read.
void UpgradeGraphOptionsTable(CDatabase& db, UpgradeFlags& flags,
                              const std::filesystem::path& master = std::filesystem::path());
void UpgradeOptsTable(CDatabase& db);
void UpgradeBatchOptionsTable(CDatabase& db, UpgradeFlags& flags);
// Adds the fire options' Conditional and CauseFlag (and the saved runs' CauseFlag) where they are
// missing; an added CauseFlag of the fire options starts as every human cause (1022).
void UpgradeFireOptionsTable(CDatabase& db, UpgradeFlags& flags);
// The rule of every upgrade for a saved run's human fire cause mask, whether the saved runs' table
// had its CauseFlag column or got it at this upgrade: a mask the fire analysis can hold (bits 1
// to 9, one per human cause code) stays; an empty one or any other value becomes every human
// cause (1022). RepairSavedCauseMasks applies it (unguarded); NoteSavedCauseMasks names for the
// question what it changes of the stored masks, the empty ones included (read only).
void NoteSavedCauseMasks(CDatabase& db, ValueChanges& changes);
void RepairSavedCauseMasks(CDatabase& db);
// Makes sure the batch auto-save folder of cvrGraphOptions names a folder; a relative folder is
// taken from the database folder. When it does not, tells the user and stores the database
// folder in its place.
void CheckAutoSaveFolder(CDatabase& db, const std::filesystem::path& databaseFolder);

// ---- climatology variables and season bins ----
void PurgeSeasonBins(CDatabase& db, ValueChanges* changes = nullptr);
// User variables stored at ids 34 to 45 move to free ids from 46 up, with their options and
// season classes, their values (read through their UserVarID, which a variable of a layout
// without one gets from the column its values lie in) and every stored setting that names them;
// then the computed variables 33 to 45 get their options rows. A row whose name is the
// variable's in another letter case keeps its settings; the rows that the move freed get their
// variables' rows.
void UpgradeClimateOptionsTable(CDatabase& db, ValueChanges* changes = nullptr);

// ---- live fuel index ----
void UpgradeLFITable(CDatabase& db, const UpgradeFlags& flags);

// ---- fire table ----
// A fire number of fewer than twelve characters' width gets a column of twelve; numbers keep
// their text whole, apart from white space at their ends, which no fire number holds.
void UpgradeFireTable(CDatabase& db, UpgradeFlags& flags);
// What UpgradeFireTable changes of the stored numbers (read only).
void NoteFireNumbers(CDatabase& db, ValueChanges& changes);

// ---- weather observations and stations ----
void UpgradeWxObsTable(CDatabase& db, UpgradeFlags& flags);
// When it adds the columns that the template's stations fill, the template must be there: a
// missing or unreadable one throws schema_sql::Error.
void UpgradeWxStationTable(CDatabase& db, UpgradeFlags& flags, platform::Working* working,
                           const std::filesystem::path& master);
// Hour of every observation from its ObsDate (-1 when it holds no valid date), and DailyObs of
// every observation of every station of WxStation by the daily-record rule with the station's
// regular observation hour (RegSchedObs). Set-based: one statement per station writes each row
// once, only where a value changes, all in one transaction. The pass runs whole: Cancel in the
// working window is answered with the integrity message and the pass goes on. Returns the rows
// of WXObs (0: an empty table, nothing done).
long FillHoursAndDailyObs(CDatabase& db, platform::Working* working);
// DailyObs alone, from the stored Hour, in the same way.
void RecalcDailyObs(CDatabase& db, platform::Working* working);
// Runs a derivation over the observations of every station of WxStation, in StationID order,
// with the working window's message line showing `message` and its bar the stations done. Cancel
// is answered with the integrity message and the pass goes on. Unguarded.
void ForEveryStation(CDatabase& db, platform::Working* working, const std::string& message,
                     const std::function<void(const std::string& stationId)>& derive);
// HourlyPrecip of every station from its cumulative gauge readings in time order
// (CWxSet::ComputeHourlyPrecip), for a table that has just got the column: a database without
// the column holds no hourly rain of a reader's own (the WRCC and user-defined readers keep it in
// that column), and its hourly records' amounts are read as the gauge totals that FW9/FW13 hourly
// records store. Only empty values are written. Unguarded.
// totalsInAmounts: the table got PrecipTotal at this open too, and its hourly readings hold the
// gauge's running totals as their amounts: those are kept as totals first.
void FillHourlyPrecip(CDatabase& db, platform::Working* working, bool totalsInAmounts);

// The rain and wet hours of 24 hours of every row of an hourly series, counted from the hourly
// rain (dayrain::ApplyAll), in one transaction; Cancel is refused.
void RecountDayRain(CDatabase& db, platform::Working* working);
// The question's sentence for RecountDayRain, when WXObs lacks PrecipTotal and holds hourly rain.
void NoteDayRain(CDatabase& db, ValueChanges& changes);

// ---- saved runs and pocket cards ----
void UpgradeRunsTable(CDatabase& db);
void UpgradePocketCardTable(CDatabase& db);
void UpgradeRunWxStationTable(CDatabase& db, platform::Working* working);

// ---- what an open would change ----
// True when the column steps would change the schema in a way that counts as an upgrade (the
// steps that set needsUpgrade or fireOptionsUpgraded), or would add observation columns whose
// values the open derives for every observation (the hour, the daily mark, the hourly
// precipitation, the calculated state of weather and wet flag) or the snow flag. Reads the
// catalog only.
bool ColumnUpgradePending(CDatabase& db);

} // namespace upgrade
