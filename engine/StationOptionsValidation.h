// The checks and conversions of the per-station option dialogs, kept apart from their windows:
// the custom yearly initialisation grid and create dialog, the state-of-weather thresholds and
// usage dialogs, and the live-fuel-index pages. Nothing here touches the database or a window.
#pragma once

#include <optional>
#include <string>

// ---- custom yearly initialisations ----

// Custom initialisations belong to single stations: a working-set key longer than six characters
// is a SIG and is refused. Any station id is accepted, whatever its characters ("000000",
// "A12345"), since the rows are keyed by the id as text.
bool CustomInitsAllowedFor(const std::string& key);
// The message shown when they are refused.
extern const char* const kCustomInitSigMessage;

// The columns of the custom initialisation grid.
enum CustomInitColumn
{
    kInitColYear = 0,
    kInitColGreenup = 1,
    kInitColStartKBDI = 2,
    kInitColStart1000 = 3,
    kInitColSeparator = 4,
    kInitColStartUpDay = 5,
    kInitColFFMC = 6,
    kInitColDMC = 7,
    kInitColDC = 8,
    kInitColumns = 9,
};

struct CustomInitColumnInfo
{
    const char* heading;
    int widthTenths; // 0 for the separator, which is two pixels wide
    bool numeric;    // edited with the numeric edit and checked against the range
    bool date;       // a day typed as month/day, shown "%d/%d"
    int digits;      // whole digits of the numeric edit
    int decimals;    // decimals of the numeric edit
    double minimum, maximum;
    const char* resetText; // put into the edit when a value is refused
    const char* rangeMessage;
};
const CustomInitColumnInfo& CustomInitColumnInfoOf(int column);

// The check of a value typed into a numeric cell when its edit ends: the text must be all one
// number (blanks around it aside; an empty cell reads as 0) lying in the column's range as typed
// (the start KBDI and 1000-hour moisture take the bounds of the station's own; the start KBDI is
// a whole number). Returns an empty text when it does, else the error message; resetText then
// holds the column's default text.
std::string CheckCustomInitCell(int column, const std::string& text, std::string& resetText);

// Tab and Shift+Tab in the grid: the separator column is passed over; past the last column the
// first column of the next row, before the first the last column of the previous row. At the
// grid's first or last cell the position does not change.
struct GridCellPos
{
    long row = 0;
    int column = 0;
    bool operator==(const GridCellPos&) const = default;
};
GridCellPos NextCustomInitCell(GridCellPos cell, long rowCount);
GridCellPos PreviousCustomInitCell(GridCellPos cell, long rowCount);

// Month and day as the grid shows them ("%d/%d"). (What is typed or picked back is read by
// fieldtext::MonthDay, platform/FieldText.h.)
std::string FormatMonthDay(int month, int day);

// The year range of the create dialog (Y the current year).
constexpr int kFirstCustomInitYear = 1960;
std::string ValidateCustomInitYears(int startYear, int endYear, int currentYear);

// ---- state of weather ----

// The ten values of the thresholds dialog as read from its controls. A whole number that its
// up-down cannot read (not a whole number, or outside the arrows' range) is empty; when its text
// is no whole number at all (empty, a fraction, not a number), `notANumber` holds the message
// that names the field and its bounds, which the check of that field gives instead of its own.
// An amount whose text is no number (empty included) reads as NaN, and `notANumber` holds the
// message that says so ("1HR_Rain: \"abc\" is not a number. ..."), never its "> 0.0" check.
struct SowThresholdEntry
{
    std::optional<long> PCNT_Clear, PCNT_Scattered, PCNT_Broken;
    double HR1_Drizzle = 0.0, HR1_Rain = 0.0, HR1_Showers = 0.0;
    std::optional<long> HR3_DUR_WetFlag;
    double HR3_AMT_WetFlag = 0.0;
    std::optional<long> HR24_DUR_WetFlag;
    double HR24_AMT_WetFlag = 0.0;
    // By the edits' order (see ReadSowThresholdTexts).
    std::string notANumber[10];
};

// The position an up-down reads from its edit: the whole text a whole number (the number rule,
// platform/FieldText.h) within lo..hi, else empty.
std::optional<long> ReadUpDownText(const std::string& text, long lo, long hi);
// The value a numeric spin reads from its edit: the whole text as a number, not a number (NaN)
// when it is none.
double ReadAmountText(const std::string& text);

// The texts of the ten edits in the dialog's order (PCNT_Clear, PCNT_Scattered, PCNT_Broken,
// 1HR_Drizzle, 1HR_Rain, 1HR_Showers, 3HR_DUR_WetFlag, 3HR_AMT_WetFlag, 24HR_DUR_WetFlag,
// 24HR_AMT_WetFlag) read as the controls read them.
SowThresholdEntry ReadSowThresholdTexts(const std::string (&texts)[10]);

// The checks of the thresholds dialog in order; the first failure's message, or empty.
std::string ValidateSowThresholds(const SowThresholdEntry& entry);

// The radio button (0, 1, 2 within its group) of a stored usage code: any code other than 1 or 2
// selects the first button; and the code stored for a selected button.
int SowUsageButton(long code);
long SowUsageCode(int button);

// ---- live fuel index ----

// The values one page of the options sheet shows: kind 0 general, 1 herbaceous, 2 woody. The
// last four are used by the herbaceous and woody pages only.
struct LFIPageValues
{
    double TMinMin = -2.0, TMinMax = 5.0;
    double VPDMin = 900.0, VPDMax = 4100.0;
    double DaylenMin = 36000.0, DaylenMax = 39600.0;
    int DaysAvg = 21;
    bool UseVPDAvg = true;
    double MaxGSI = 1.0, Greenup = 0.5, MaxFM = 250.0, MinFM = 30.0;
    bool operator==(const LFIPageValues&) const = default;
};

// The built-in defaults of a page ("Load Standard Defaults").
LFIPageValues LFIPageDefaults(int kind);

// The check of a page's values before they are stored: every number is a number (a typed text
// that is not one arrives as not a number), each index minimum lies below its maximum, the
// herbaceous and woody maximum GSI is above 0 (the engine divides by it) and their minimum
// moisture is not above their maximum. The message names the field; empty when the values can
// be stored.
std::string ValidateLFIPage(int kind, const LFIPageValues& values);
