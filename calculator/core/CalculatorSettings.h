// The calculator's settings record and its settings file "Mireth.cfg" in the folder that is
// current when mireth2 starts: one value per line, in the order of the record, then one line per
// row of the fuel-model parameter table ("G 1": the letter and the 1988-model flag).
#pragma once

#include "platform/KeptFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace calculator
{

struct CalculatorSettings
{
    char fuelModel = 'G';
    // Line 1 as the file held it when more than the letter stands on it ("Gabc" reads as fuel
    // model G): written back as it stood while the fuel model is still its first letter.
    std::string firstLine;
    int slopeClass = 1;
    int use88 = 0;
    int temperature = 80;
    int windSpeed = 5;
    int stateOfWeather = 1;
    int fm1 = 4;
    int fm10 = 5;
    int fm100 = 10;
    int fm1000 = 12;
    int fmHerb = 30;
    int fmWoody = 60;
    int season = 1;
    int greenness = 5;
    int kbdi = 100;
    int rainEvent = 0;
    int deciduous = 0;
    // The drought calculator's inputs.
    int prevKbdi = 100;
    float rainfall = 0.0f;
    int maxTemp = 87;
    float cumPrecip = 9.0f;
    float annualPrecip = 18.0f;
    // The rows of the fuel-model parameter table: letter and model flag (1 = 1988 model).
    int tableCount = 0;
    std::vector<char> tableModels;
    std::vector<int> tableUse88;
    // Row lines of the file that are no row of the table (a letter that is no fuel model, as in
    // "Z 7", a flag other than 0 or 1, a line that cannot be read): named when the file is read,
    // left out of the table, and written back after its rows as they stood, never turned into a
    // row of some other model or flag.
    std::vector<std::string> keptRows;

    void SetDefaults() { *this = CalculatorSettings{}; }
    // Replaces the table rows (count and both arrays kept in step).
    void SetTable(std::vector<char> models, std::vector<int> use88Flags);

    bool operator==(const CalculatorSettings&) const = default;
};

// The settings file of a start folder.
std::filesystem::path SettingsPath(const std::filesystem::path& folder);

// What reading a settings file found.
struct LoadResult
{
    // False when the file could not be opened: the record was not touched.
    bool opened = false;
    // Lines that could not be read as their field; each such field kept its earlier value.
    std::vector<std::string> problems;
    // Whether the text is laid out as a settings file: 23 field lines each read as its field
    // (line 1 begins with a character that is no blank), then the rows line 23 counts (any text:
    // a row the table cannot take is kept aside) and nothing after them but blank lines.
    bool laidOutAsSettings = false;
};

// Reads the file into the record, field by field; a missing or unreadable line leaves its field
// as it was, a table count that is negative or larger than the rows present reads only the rows
// that are there. A fuel model on line 1 that is none of the calculator's is kept as read (the
// main dialog then shows no fuel model) and named; a table row that names no fuel model or no
// model flag is named and kept aside (keptRows).
LoadResult LoadSettings(const std::filesystem::path& file, CalculatorSettings& settings);
// The same from the text of a settings file.
LoadResult LoadSettingsText(std::string_view text, CalculatorSettings& settings);

// Whether a text is the calculator's settings file, which the calculator may replace: text of
// lines without a control character but tab, CR and LF (a database, a picture or any other binary
// file is none), laid out as a settings file (LoadResult::laidOutAsSettings), or holding nothing
// but blanks. Any other text ("hello world", a file with a word where a number belongs, a short
// file) is a file of the user's that stays as it is.
bool ReadsAsSettings(std::string_view text);
// The text of the settings file of the record.
std::string SettingsText(const CalculatorSettings& settings);

// The warning shown at start when the file could be opened but not read in full; empty when
// there is nothing to say (no file at all is not worth a message: the defaults apply).
std::string DescribeLoadProblems(const std::filesystem::path& file, const LoadResult& result);

// Writes the record (the file is replaced only when it reads as settings, ReadsAsSettings), whole
// or not at all: the table's rows, then the kept
// row lines as they stood, all counted on line 23. False when it cannot be written; the file then
// keeps what it held, and `error` (when given) receives the cause's error number.
bool SaveSettings(const std::filesystem::path& file, const CalculatorSettings& settings,
                  int* error = nullptr);

// The warning shown at exit when the writer refused the settings file as a file that a program is
// using (a name that leads to a database a workbench has open, to its journal, to the template):
// the refusal, which names the file. Empty for any other cause: a settings file that cannot be
// made is passed over without a word.
std::string DescribeSaveProblem(const std::filesystem::path& file, int error);

// The settings of one run of the calculator: the settings file of the start folder, which the
// program keeps for itself (platform/KeptFile.h). A file of that name that is no settings file
// (ReadsAsSettings: a database, open or closed, by a link or another name; any other binary file;
// a text that is not laid out as the settings) is left as it is: the settings are kept in
// "Mireth.cfg.settings" beside it instead, and the user is told once.
class SettingsSession
{
public:
    explicit SettingsSession(const std::filesystem::path& folder);
    // Reads the settings into the record: the warnings to show at start (none when all went well).
    std::vector<std::string> Load(CalculatorSettings& settings);
    // Writes the record back: the warnings to show at exit.
    std::vector<std::string> Save(const CalculatorSettings& settings);
    // The file the settings are kept in (empty: nowhere).
    const std::filesystem::path& KeptIn() const { return m_kept.Where(); }

private:
    platform::KeptFile m_kept;
};

} // namespace calculator
