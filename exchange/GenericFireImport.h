// The user-defined fire import: one delimited text file of fire records whose columns are chosen
// from 34 fire fields, imported under one agency with the layout the user built (field order,
// delimiter, date and time formats, optional default region, unit and subunit, and what to do
// with a fire that is already stored). The layout is kept per agency in cvrGenericFireImports
// and cvrGenericFireFields.
//
// The import reads every line into the staging table cvrTempFire (checking and converting each
// record, resolving region, unit and subunit codes, adding units and subunits for unknown codes)
// and then moves the rows into Fire; the whole file is one transaction, which Cancel rolls back.
// Lines may end in LF, CR LF or CR; a line longer than 4095 characters is logged and refused, as
// is a record with a control byte in a field, a latitude outside -90..90, a longitude outside
// -180..180 or an acreage that is missing, negative, not finite or larger than any fire. A quoted
// field may hold a line break: the record runs over the lines it takes (and is refused by name,
// since no fire's text holds one); the last line of a file cut short within it is refused.
#pragma once

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

class CDatabase;
namespace platform
{
class Working;
}

// The 34 fire fields, by field number (the list texts; an asterisk marks a required field).
enum GenericFireField
{
    kGfRegion,
    kGfUnit,
    kGfSubunit,
    kGfDiscoveryDate,
    kGfFireNumber,
    kGfTotalAcres,
    kGfStatisticalCause,
    kGfFireName,
    kGfLatitude,
    kGfLongitude,
    kGfState,
    kGfCounty,
    kGfTownship,
    kGfRange,
    kGfSection,
    kGfSubsection,
    kGfFireType,
    kGfSlope,
    kGfElevation,
    kGfAspect,
    kGfFuelModel,
    kGfDiscoveryTime,
    kGfFirstAttackDate,
    kGfFirstAttackTime,
    kGfGeneralCause,
    kGfSpecificCause,
    kGfClassPeople,
    kGfCauseNarrative,
    kGfContainDate,
    kGfContainTime,
    kGfStrategyMetDate,
    kGfStrategyMetTime,
    kGfFireOutDate,
    kGfFireOutTime,
    kGenericFireFieldCount
};

extern const std::array<const char*, kGenericFireFieldCount> kGenericFireFieldTexts;

struct GenericFireLayout
{
    long agency = 0;
    int delimiter = 1;   // 0 tab, 1 comma, 2 semicolon
    int dateFormat = 0;  // 0 "MM/DD/YYYY", 1 "MMDDYYYY", 2 "YYYYMMDD"
    int timeFormat = 0;  // 0 "HH:MM", 1 "HHMM"
    int dupHandling = 0; // 0 overwrite duplicates, 1 reject duplicates
    bool useRegion = false;
    long defaultRegionId = -1; // -1: none
    bool useUnit = false;
    long defaultUnitId = -1; // -1: box not checked; 0: checked with no unit chosen
    bool useSubunit = false;
    long defaultSubunitId = -1;
    std::vector<int> fields; // field numbers in the file's column order
};

// Reads the agency's stored layout; false (layout untouched but for its agency) when there is
// none. Field numbers outside 0 to 33 are passed over.
bool LoadGenericFireLayout(CDatabase& db, long agency, GenericFireLayout& layout);
// Stores the layout under its agency, replacing the stored one.
void SaveGenericFireLayout(CDatabase& db, const GenericFireLayout& layout);

struct GenericFireResult
{
    long records = 0;  // records read (skipped lines not counted)
    long rejected = 0; // bad records and rejected duplicates
    long appended = 0;
    long updated = 0;
    long duplicates = 0;
    long unchanged = 0; // records whose stored fire holds their values (nothing written)
    long merged = 0;    // records that changed a fire an earlier record added or changed
    long newUnits = 0;
    long newSubunits = 0;
    // Errors of the file itself: it cannot be opened or read, holds no record, or the database
    // failed.
    long fileErrors = 0;
    bool cancelled = false;
    // The number the dialog hands back: the errors (rejected records and errors of the file), or
    // -1 after a cancel.
    long Result() const { return cancelled ? -1 : rejected + fileErrors; }
};

class GenericFireImport
{
public:
    GenericFireImport(CDatabase& db, const GenericFireLayout& layout);

    // The default region in force (-1 none), and the unit and subunit chosen as defaults
    // (0 or less: none); at first those the layout keeps.
    long m_defaultRegion = -1;
    long m_chosenUnit = 0;
    long m_chosenSubunit = 0;

    // Imports one file, writing its lines and totals into the log (which may be null).
    GenericFireResult ImportFile(const std::filesystem::path& path, std::FILE* log);

private:
    struct Record;
    bool CheckRecord(Record& rec, std::FILE* log);
    bool CheckDate(int kind, const std::string& date, const std::string& time, long recordNo,
                   std::FILE* log, std::string& iso, int* yearOut);

    CDatabase& m_db;
    GenericFireLayout m_layout;
    std::int64_t m_nowStamp = 0;
    std::int64_t m_todayStamp = 0;
    long m_nextFireId = 0;
    platform::Working* m_working = nullptr;
    GenericFireResult m_result;
    class FireCodeCache* m_codes = nullptr;
};
