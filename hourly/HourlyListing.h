// The hourly listing: one line per weather record of a station (hourly readings and daily
// observations alike) in the annual window of the working set's years, with the chosen
// variables computed by the hourly pass, written as a text report and, on request, copied into
// the work table HL_Output (rebuilt by every exporting listing).
#pragma once

#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"

#include <filesystem>
#include <string>
#include <vector>

class CDatabase;
class CCorvathSet;
class Vornex;

namespace hourly
{

struct HourlyListingOptions
{
    bool reportHeader = true;
    bool columnHeader = true;
    bool dateStamp = true;
    int dateFormat = 0; // 0 "MM/DD/YYYY", 1 "MMDDYYYY", 2 "YYYYMMDD", 3 "MM/DD", 4 "MMDD"
    int timeFormat = 0; // 0 "HH:MM", 1 "HHMM", 2 none
    // Fire columns of the export (added, never filled: an hourly listing has no fire counts).
    bool numberOfFires = false;
    bool numberOfLargeFires = false;
    bool numberPerSizeClass = false;
    bool totalAcres = false;
};

enum HourlyListingResult
{
    kListingDone = 0,
    kListingCancelled = -1,
    kListingSIG = 1,
    kListingNoRecords = 2,
    kListingUserVariable = 3, // an id above 44 was asked for
    kListingFileError = 4,
    kListingDatabaseError = 5,
};

// The report-options header of a report of the working set's row that goes through the records
// day by day or hour by hour: its period line names those, whatever period length the working
// set holds ("\n" without a row or options).
std::string ReportOptionsHeader(CDatabase& db, CCorvathSet* row, RunPeriods periods);

// The delimiter text of a report-options delimiter code: 1 tab, 2 ",", 3 and 4 "|", else " ".
std::string ListingDelimiter(long code);
// The date and time texts of a record, and the headings of the date and time columns.
std::string ListingDate(int format, int year, int month, int day);
std::string ListingTime(int format, int hour, int minute); // empty for "None"
std::string ListingDateHeading(int format, const std::string& delimiter);
std::string ListingTimeHeading(int format, const std::string& delimiter);

struct HourlyListingRequest
{
    ClimWorkingSet workingSet;
    CCorvathSet* workingSetRow = nullptr; // for the report-options header (may be null)
    std::vector<int> ids;
    HourlyListingOptions options;
    bool exportToTable = false;
    std::filesystem::path folder; // where the temporary report file goes
    bool openWindow = true;       // open the report in a window when done
};

struct HourlyListingOutcome
{
    std::filesystem::path file; // the report file (empty unless done)
    std::string title;
    long lines = 0;
    bool exported = false; // every line reached HL_Output
};

// Writes the listing. Results as HourlyListingResult; every refusal and failure has been shown.
int WriteHourlyListing(CDatabase& db, Vornex& library, const HourlyListingRequest& request,
                       HourlyListingOutcome* outcome = nullptr);

} // namespace hourly
