// The daily listing: for every day of the working set's years inside its annual window, the
// values of the variables the analyst listed (in their [Daily List] order), optionally the day's
// fire counts, as a text report in the analyst's layout and optionally as rows of the work table
// DL_Output. It is written from a finished climatology run with one-day periods.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class CClimAnalysis;
class CDatabase;

namespace reports
{

// The layout and fire columns of a listing (the listing dialog's choices).
struct ListingOptions
{
    int fireCause = 0; // 0 all fires, 1 lightning, 2 human
    long largeFireAcres = 5;
    bool numberOfLargeFires = false;
    bool numberOfFires = false;
    bool totalAcres = false;
    bool numberPerSizeClass = false;
    bool reportHeader = true;
    bool columnHeader = true;
    bool dateTimeStamp = true;
    int dateFormat = 0; // 0 MM/DD/YYYY, 1 MMDDYYYY, 2 YYYYMMDD, 3 MM/DD, 4 MMDD
    int timeFormat = 2; // 0 HH:MM, 1 HHMM, 2 none
    bool stationIdEachRecord = false;

    bool AnyFireOutput() const
    {
        return numberOfLargeFires || numberOfFires || totalAcres || numberPerSizeClass;
    }
};

// One listed variable: its id, the label of its column (at most five characters; the
// abbreviation of a user variable) and the printf conversion of its values ("%5.0f ").
struct ListedVariable
{
    int id = 0;
    std::string label;
    std::string format;
};

// The variables whose [Daily List] is above 0, in [Daily List] order, with their labels (user
// variables from cvrUserVars). Database errors pass on as CDBException.
std::vector<ListedVariable> ReadListedVariables(CDatabase& db);
// The ids of ReadListedVariables, in order.
std::vector<int> ListedIds(CDatabase& db);

// Why the listed variables cannot be columns of DL_Output (an empty text when they can): a
// label that is empty, or equal (letter case aside) to another column's name.
std::string ExportColumnProblem(const std::vector<ListedVariable>& variables,
                                const ListingOptions& options);

// The size class letter index 0..6 (A..G) of a fire of the given acres.
int FireSizeClass(double acres);

// The DL_Output of one listing, gathered while the listing is written: the statements that make
// the table (each flagged when written in the program's Access dialect) and its rows.
struct ListingTable
{
    using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
    std::vector<std::pair<std::string, bool>> definition;
    std::string insert; // INSERT with ?1..?n, one mark per value of a row
    std::vector<std::vector<Value>> rows;
};
// Replaces DL_Output by the gathered table inside one savepoint (the earlier table is dropped
// inside it too): false, with the driver's message in *error, when a step fails, and the earlier
// table is then as it was.
bool ReplaceListingTable(CDatabase& db, const ListingTable& table, std::string* error);

// Writes the listing of the listed variables from a finished run with one-day periods. The
// interactive flag allows the message boxes and the report window; with exportTable the rows
// also replace DL_Output (all rows or, when any fails, none: the earlier table then stays and
// the user is told), or, with deferredExport, are gathered there for the caller to put in place
// (ReplaceListingTable) once it may write. Returns the path of the delivered file.
std::string WriteDailyListingReport(const CClimAnalysis& analysis, const ListingOptions& options,
                                    bool interactive, bool exportTable,
                                    ListingTable* deferredExport = nullptr);
// The same with the listed variables given instead of read from the database.
std::string WriteDailyListingReport(const CClimAnalysis& analysis, const ListingOptions& options,
                                    const std::vector<ListedVariable>& variables, bool interactive,
                                    bool exportTable, ListingTable* deferredExport = nullptr);

} // namespace reports
