// What the pocket-card dialogs do besides showing controls: the variables they offer, the checks
// of OK, the saving of the settings row and of the saved run's copy, the band percentages, and
// the fire list of the fire picker.
#pragma once

#include "db/OleDateTime.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

class CDatabase;
class CCorvathSet;
class CPocketCardSet;
class CFireEditSet;

// One climate-options variable: its VarID (variable id + 1) and its name.
struct CardVariable
{
    int varId = 0;
    std::string name;
};

// The climate-options variables in the program-wide variable order (1 by name, 2 by group, else
// by id). A database error ends the list where it happened.
std::vector<CardVariable> LoadCardVariables(CDatabase& db, int sortOrder);

// The index of the variable whose name equals `index` exactly, or -1.
int FindIndexVariable(const std::vector<CardVariable>& variables, const std::string& index);
// The index of the last variable whose name begins the stored extra-variable text (which the
// table pads with blanks), or -1.
int FindExtraVariable(const std::vector<CardVariable>& variables, const std::string& stored);

// Whether the "Year to Date:" box may be used: the working set ends before the current year and
// the data reach the current year.
bool YearToDateAllowed(int endYear, int currentYear, int lastDataYear);

// One fire of the card: name and discovery date.
struct CardFire
{
    std::string name;
    COleDateTime date = COleDateTime::Null(); // null when the date text was not a date
};

// The values of the pocket-card dialog.
struct PocketCardForm
{
    std::string area;
    std::string bitmap;
    int variableId = -1; // 0-based; -1 when no index is chosen
    int criticalPercentile = 90;
    int year1 = 0;
    int year2 = 0;
    std::array<CardFire, 3> fires;
    std::array<std::string, 3> lines;
    int windSpeed = 0;
    int rh = 0;
    int temp = 0;
    std::string extraVar;
    int extraThreshold = 0;
    std::string pastExperience;
    bool nwcg = false;
    std::string respAgency;
};

// The form of a settings row as the dialog opens it.
PocketCardForm FormFromSettings(const CPocketCardSet& settings);

// The first failed check of OK (index, area name, responsible agency), or empty.
std::string ValidatePocketCardForm(const PocketCardForm& form);
// The question asked when the bitmap path names no file, or empty when the path is empty or
// names a file.
std::string MissingBitmapQuestion(const std::string& path);

// Stores the form: records the saved run "Pocket Card" when `recordRun` (its climate and fire
// options and report option 7), writes the saved run's copy of the settings (only for a run
// recorded here, so that no other run's copy is overwritten), and updates the settings row the
// set stands on. `now` is the date of a fire row whose date is not a date. With `shown`, the form
// as the dialog opened, a field left as it was keeps the settings row's stored column (null
// included) in both rows. Returns the id of the run whose copy was written, 0 when none.
// Database errors pass on as CDBException.
int SavePocketCardForm(CCorvathSet& workingSet, CPocketCardSet& settings,
                       const PocketCardForm& form, bool recordRun, const COleDateTime& now,
                       const PocketCardForm* shown = nullptr);

// The check of the band dialog's OK: the message, or empty when the three percentages are each
// within 0..100 and add up to 100.
std::string ValidateBands(int red, int yellow, int green);
// Stores the band percentages in the settings row at once.
void SaveBands(CPocketCardSet& settings, int red, int yellow, int green);

// The filter of the fires the picker lists: the working set's fire associations (subunit, else
// unit, else region per row; rows naming none are left out) and its years and annual window on
// [Discovery]. False with the message to show when the key has no associations.
bool FirePickerFilter(CDatabase& db, const CCorvathSet& workingSet, std::string& filter,
                      std::string& message);

// The fires of the picker, opened on `fires` sorted by discovery date. False with the message to
// show when there is none (or no association).
bool OpenPickerFires(CDatabase& db, const CCorvathSet& workingSet, CFireEditSet& fires,
                     std::string& message);

// The sort of the picker's three orders: 0 discovery date, 1 name, 2 acres (largest first).
const char* PickerSort(int order);

// One row of the picker's list: number, "%m/%d/%y" discovery, acres, name.
std::array<std::string, 4> PickerRow(int row, const CFireEditSet& fire);
