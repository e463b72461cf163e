// The calculator's settings record and its settings file "Mireth.cfg" in the folder that is
// current when mireth2 starts: one value per line, in the order of the record, then one line per
// row of the fuel-model parameter table ("G 1": the letter and the 1988-model flag).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace calculator
{

struct CalculatorSettings
{
    char fuelModel = 'G';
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
};

// Reads the file into the record, field by field; a missing or unreadable line leaves its field
// as it was, a table count that is negative or larger than the rows present reads only the rows
// that are there.
LoadResult LoadSettings(const std::filesystem::path& file, CalculatorSettings& settings);

// The warning shown at start when the file could be opened but not read in full; empty when
// there is nothing to say (no file at all is not worth a message: the defaults apply).
std::string DescribeLoadProblems(const std::filesystem::path& file, const LoadResult& result);

// Writes the record (the file is replaced), whole or not at all. False when it cannot be
// written; the file then keeps what it held.
bool SaveSettings(const std::filesystem::path& file, const CalculatorSettings& settings);

} // namespace calculator
