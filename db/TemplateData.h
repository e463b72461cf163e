// The template database corvath4.cvr: every table made by the project's own creators, then the
// reference rows kept as CSV files (data/template/<table>.csv) loaded into their tables.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

class CDatabase;

// A malformed CSV file: the message names the file and the line.
class TemplateDataError : public std::runtime_error
{
public:
    explicit TemplateDataError(const std::string& message) : std::runtime_error(message) {}
};

// One parsed CSV file: the header names the table's columns; an empty field is NULL.
struct CsvTable
{
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows; // fields as written
    std::vector<std::vector<bool>> present;     // false where the field was empty (NULL)
};

// Parses CSV text (RFC 4180: commas, double-quoted fields with doubled quotes, "\n" or "\r\n"
// line ends). A quoted empty field ("") is an empty text, an unquoted empty field is NULL.
// Throws TemplateDataError naming `source` and the line of a malformed record.
CsvTable ParseCsv(const std::string& text, const std::string& source);

// Loads one CSV file into the table of the same name (file name without ".csv"); every column of
// the header must exist in the table. Values are bound, never pasted into SQL. Returns the
// number of rows stored. Throws TemplateDataError for a bad file and schema_sql::Error for a
// database error.
std::size_t LoadTemplateCsv(CDatabase& db, const std::filesystem::path& csvFile);

// Builds the template database at `output` (replacing it) from the creators and every
// "*.csv" of `csvFolder`, in one transaction. The file is written under a temporary name and
// renamed when complete. Throws TemplateDataError or schema_sql::Error; on failure no file is
// left at `output`.
void BuildTemplateDatabase(const std::filesystem::path& output,
                           const std::filesystem::path& csvFolder);
