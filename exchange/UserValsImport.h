// The import of user-variable values from a delimited text file: one line per station and date,
// the fields in the order the user lists them (station id unless one station is given, the date,
// then the chosen variables). Each line's values are merged into cvrUserVals: a station and date
// already stored has the imported columns updated in place, other columns and rows untouched; a
// new station and date is added. Stations the station table lacks are created. A station id is
// stored as the lookups compare it: blanks around it trimmed, its first six characters. Fields
// past the listed columns are not read (one warning tells how many lines held more). Lines may
// end in LF, CR LF or CR; text not written in UTF-8 is read in the Western code page; a line
// holding a control byte in a field it reads is refused, and every log message is a line of its
// own. The stations and values go in as one transaction, and the time an import takes grows with
// its lines and the rows stored, not with their product.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

class CDatabase;

namespace platform
{
class Working;
}

namespace uservals
{

// The date layouts of the import dialog's choice: 0 "MM/DD/YYYY", 1 "MMDDYYYY", 2 "YYYYMMDD".
enum DateFormat
{
    kSlashedMonthFirst = 0,
    kMonthFirst = 1,
    kYearFirst = 2,
};

struct ImportOptions
{
    std::filesystem::path file;
    // Any of these characters separates fields; a run of them counts as one.
    std::string delimiters;
    int dateFormat = kSlashedMonthFirst;
    // Empty: the station is read from each line (a "StationID" column must be listed).
    std::string singleStation;
    // The file's columns in order: "StationID", "ObsDate", or a variable's number ("%ld").
    std::vector<std::string> columns;
};

struct ImportResult
{
    long lines = 0;
    long blankLines = 0; // empty lines (or lines of blanks only), passed over
    long errors = 0;
    long rejected = 0;
    long updated = 0;
    long appended = 0;
    long unchanged = 0; // lines whose stored row held their values (nothing written)
    long merged = 0;    // lines that changed a row an earlier line appended or updated
    int stations = 0;
    int newStations = 0;
    bool cancelled = false;
    long Stored() const { return updated + appended; } // rows, each counted once
    // The lines that are records: every line but the empty ones.
    long Records() const { return lines - blankLines; }
};

// Reads a date in one of the layouts (date part only); false when the text is no such date.
bool ParseImportDate(const std::string& text, int format, std::string& isoDate);
// Splits a line at any run of delimiter characters; no field is empty.
std::vector<std::string> SplitFields(const std::string& line, const std::string& delimiters);

// Imports the file, writing the log lines into log. Throws CDBException on a database failure
// (nothing of the import is then stored); a file that cannot be opened gives a result with
// errors = -1.
ImportResult ImportUserValues(CDatabase& db, const ImportOptions& options, std::ostream& log,
                              platform::Working* working = nullptr);

// "Import Complete.\n%ld records imported.\n%ld errors were encountered.\n", or "Import
// cancelled.".
std::string ImportSummary(const ImportResult& result);

} // namespace uservals
