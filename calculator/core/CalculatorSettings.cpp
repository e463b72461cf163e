#include "calculator/core/CalculatorSettings.h"

#include "platform/FieldText.h"
#include "platform/LineInput.h"
#include "platform/OutputFile.h"
#include "platform/PlainFile.h"
#include "vornex/FuelModelNames.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>

namespace calculator
{

namespace
{

constexpr int kFieldLines = 23;

// A line holding a whole number and nothing else (blanks around it aside); none for any other
// line ("12abc" is not 12) or a number beyond a 32-bit integer.
std::optional<int> WholeLine(std::string_view text)
{
    long value = 0;
    if (fieldtext::Whole(text, value) != fieldtext::Read::Number)
        return std::nullopt;
    return static_cast<int>(value);
}

// A line holding a number and nothing else; none for any other line.
std::optional<double> NumberLine(std::string_view text)
{
    double value = 0;
    if (fieldtext::Decimal(text, value, true, FLT_MAX) != fieldtext::Read::Number)
        return std::nullopt;
    return value;
}

// Whether a letter is one of the calculator's fuel models (the first letter of a list entry).
bool KnownFuelModel(char letter)
{
    for (const char* entry : vornex::FuelModelEntries())
        if (entry[0] == letter)
            return true;
    return false;
}

std::string FixedTwo(double value)
{
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (ec != std::errc())
        return "0.00";
    return std::string(buffer, end);
}

} // namespace

void CalculatorSettings::SetTable(std::vector<char> models, std::vector<int> use88Flags)
{
    use88Flags.resize(models.size(), 0);
    tableModels = std::move(models);
    tableUse88 = std::move(use88Flags);
    tableCount = static_cast<int>(tableModels.size());
}

std::filesystem::path SettingsPath(const std::filesystem::path& folder)
{
    return folder / "Mireth.cfg";
}

namespace
{

LoadResult LoadFrom(std::FILE* in, CalculatorSettings& settings);

} // namespace

LoadResult LoadSettings(const std::filesystem::path& file, CalculatorSettings& settings)
{
    // Read by the line reader of every text file: a line ends at LF, CR LF or CR alone, and a
    // byte-order mark an editor put before the first line is no fuel model.
    // Only a plain file is read, and never waited for (a named pipe's open would wait).
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform::OpenPlainForReading(file),
                                                             &std::fclose);
    if (!in)
        return {};
    return LoadFrom(in.get(), settings);
}

LoadResult LoadSettingsText(std::string_view text, CalculatorSettings& settings)
{
    std::string copy(text);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
        copy.empty() ? std::tmpfile() : ::fmemopen(copy.data(), copy.size(), "rb"), &std::fclose);
    if (!in)
        return {};
    return LoadFrom(in.get(), settings);
}

bool ReadsAsSettings(std::string_view text)
{
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') ||
            c == 0x7f)
            return false;
    // Nothing but blanks holds nothing of anyone's.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return true;
    CalculatorSettings scratch;
    return LoadSettingsText(text, scratch).laidOutAsSettings;
}

namespace
{

LoadResult LoadFrom(std::FILE* in, CalculatorSettings& settings)
{
    LoadResult result;
    result.opened = true;
    CLineInput input(in);

    auto problem = [&](int lineNumber, const std::string& what)
    { result.problems.push_back("line " + std::to_string(lineNumber) + " (" + what + ")"); };

    int* const intFields[] = {&settings.slopeClass, &settings.use88,          &settings.temperature,
                              &settings.windSpeed,  &settings.stateOfWeather, &settings.fm1,
                              &settings.fm10,       &settings.fm100,          &settings.fm1000,
                              &settings.fmHerb,     &settings.fmWoody,        &settings.season,
                              &settings.greenness,  &settings.kbdi,           &settings.rainEvent,
                              &settings.deciduous,  &settings.prevKbdi};
    const char* const intNames[] = {"slope class",        "model version",
                                    "temperature",        "wind speed",
                                    "state of weather",   "1-hour moisture",
                                    "10-hour moisture",   "100-hour moisture",
                                    "1000-hour moisture", "herbaceous moisture",
                                    "woody moisture",     "season",
                                    "greenness",          "KBDI",
                                    "rain event",         "deciduous shrubs",
                                    "previous KBDI"};

    int rowCount = -1; // line 23, when it holds a count
    std::string line;
    int lineNumber = 0;
    // Lines of the 23 that could not be read as their field.
    int fieldsUnread = 0;
    while (lineNumber < kFieldLines && input.NextLine(line))
    {
        ++lineNumber;
        const std::size_t problemsBefore = result.problems.size();
        if (lineNumber == 1)
        {
            // The fuel model is the line's first character, whatever follows (which is kept and
            // written back as it stood). A letter that is none of the calculator's fuel models is
            // kept (and written back as it is), but named: the dialog shows no fuel model for it.
            if (line.empty() || line.front() == ' ' || line.front() == '\t')
            {
                problem(lineNumber, "fuel model");
                ++fieldsUnread;
            }
            else
            {
                settings.fuelModel = line.front();
                settings.firstLine = line.size() > 1 ? line : std::string();
                if (!KnownFuelModel(line.front()))
                    result.problems.push_back(
                        "line 1 (fuel model " + fieldtext::Shown(line.substr(0, 1)) +
                        "): no fuel model of the calculator; choose one in the main window");
            }
        }
        else if (lineNumber <= 18)
        {
            if (auto value = WholeLine(line))
                *intFields[lineNumber - 2] = *value;
            else
                problem(lineNumber, intNames[lineNumber - 2]);
        }
        else if (lineNumber == 20)
        {
            if (auto value = WholeLine(line))
                settings.maxTemp = *value;
            else
                problem(lineNumber, "maximum temperature");
        }
        else if (lineNumber == 23)
        {
            if (const auto count = WholeLine(line); count && *count >= 0)
                rowCount = *count;
            else
                problem(lineNumber, "table rows");
        }
        else
        {
            float* field = lineNumber == 19   ? &settings.rainfall
                           : lineNumber == 21 ? &settings.cumPrecip
                                              : &settings.annualPrecip;
            const char* name = lineNumber == 19   ? "rainfall"
                               : lineNumber == 21 ? "cumulative precipitation"
                                                  : "annual precipitation";
            if (auto value = NumberLine(line))
                *field = static_cast<float>(*value);
            else
                problem(lineNumber, name);
        }
        if (lineNumber > 1 && result.problems.size() != problemsBefore)
            ++fieldsUnread;
    }
    if (lineNumber < kFieldLines)
    {
        result.problems.push_back("the file ends after line " + std::to_string(lineNumber));
        return result;
    }
    if (rowCount < 0)
        return result;
    // Whatever follows the rows: blank lines alone leave the file laid out as settings.
    auto onlyBlanksFollow = [&]
    {
        std::string rest;
        while (input.NextLine(rest))
            if (rest.find_first_not_of(" \t") != std::string::npos)
                return false;
        return true;
    };

    // The table rows: "%c %d", a letter, blanks and the flag. Only the rows that are present and
    // readable are kept, so a count larger than the file cannot invent rows.
    // A row that names no fuel model of the calculator ("Z 7") or no model flag (0 or 1) is no
    // row of the table: it is named and kept aside as it stands.
    std::vector<char> models;
    std::vector<int> flags;
    std::vector<std::string> kept;
    int rowsSeen = 0;
    for (; rowsSeen < rowCount && input.NextLine(line); ++rowsSeen)
    {
        ++lineNumber;
        std::optional<int> flag;
        if (!line.empty())
            flag = WholeLine(std::string_view(line).substr(1));
        std::string wrong;
        if (!flag)
            wrong = "no fuel model and model flag";
        else if (!KnownFuelModel(line.front()))
            wrong = "no fuel model " + fieldtext::Shown(line.substr(0, 1));
        else if (*flag != 0 && *flag != 1)
            wrong = "model flag " + std::to_string(*flag) + " is neither 0 nor 1";
        if (!wrong.empty())
        {
            result.problems.push_back("line " + std::to_string(lineNumber) + " (table row \"" +
                                      fieldtext::Shown(line) + "\"): " + wrong +
                                      "; the row is left out of the table and kept in the file "
                                      "as it stands");
            kept.push_back(line);
            continue;
        }
        models.push_back(line.front());
        flags.push_back(*flag);
    }
    if (rowsSeen < rowCount)
        result.problems.push_back("the file holds fewer table rows than line 23 says");
    settings.SetTable(std::move(models), std::move(flags));
    settings.keptRows = std::move(kept);
    result.laidOutAsSettings = fieldsUnread == 0 && onlyBlanksFollow();
    return result;
}

} // namespace

std::string DescribeLoadProblems(const std::filesystem::path& file, const LoadResult& result)
{
    if (!result.opened || result.problems.empty())
        return {};
    std::string text = "The settings file " + file.string() +
                       " could not be read completely; what a line below names keeps its "
                       "default unless the line says otherwise:";
    for (const auto& problem : result.problems)
        text += "\n" + problem;
    return text;
}

std::string SettingsText(const CalculatorSettings& settings)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (!settings.firstLine.empty() && settings.firstLine.front() == settings.fuelModel)
        out << settings.firstLine << '\n';
    else
        out << settings.fuelModel << '\n';
    for (int value :
         {settings.slopeClass, settings.use88, settings.temperature, settings.windSpeed,
          settings.stateOfWeather, settings.fm1, settings.fm10, settings.fm100, settings.fm1000,
          settings.fmHerb, settings.fmWoody, settings.season, settings.greenness, settings.kbdi,
          settings.rainEvent, settings.deciduous, settings.prevKbdi})
        out << value << '\n';
    out << FixedTwo(settings.rainfall) << '\n';
    out << settings.maxTemp << '\n';
    out << FixedTwo(settings.cumPrecip) << '\n';
    out << FixedTwo(settings.annualPrecip) << '\n';
    const size_t rows = std::min(settings.tableModels.size(), settings.tableUse88.size());
    out << rows + settings.keptRows.size() << '\n';
    for (size_t i = 0; i < rows; ++i)
        out << settings.tableModels[i] << ' ' << settings.tableUse88[i] << '\n';
    for (const std::string& row : settings.keptRows)
        out << row << '\n';
    return out.str();
}

bool SaveSettings(const std::filesystem::path& file, const CalculatorSettings& settings,
                  int* error)
{
    // Written whole or not at all: on a full disk the settings of the last run stay as they were.
    const int failed = platform::WriteKeptFile(file, SettingsText(settings), &ReadsAsSettings);
    if (error)
        *error = failed;
    return failed == 0;
}

std::string DescribeSaveProblem(const std::filesystem::path& file, int error)
{
    if (error != platform::kInUse)
        return {};
    return "The settings were not saved.\n" +
           platform::FileErrorMessage(error, true, file.string());
}

SettingsSession::SettingsSession(const std::filesystem::path& folder)
    : m_kept(SettingsPath(folder), &ReadsAsSettings)
{
}

std::vector<std::string> SettingsSession::Load(CalculatorSettings& settings)
{
    std::vector<std::string> said;
    const std::optional<std::string> text = m_kept.Read();
    if (std::string notice = m_kept.TakeNotice(); !notice.empty())
        said.push_back(std::move(notice));
    if (text)
        if (std::string problems = DescribeLoadProblems(m_kept.Where(),
                                                        LoadSettingsText(*text, settings));
            !problems.empty())
            said.push_back(std::move(problems));
    return said;
}

std::vector<std::string> SettingsSession::Save(const CalculatorSettings& settings)
{
    std::vector<std::string> said;
    const std::filesystem::path where = m_kept.Where();
    const int error = m_kept.Write(SettingsText(settings));
    if (std::string notice = m_kept.TakeNotice(); !notice.empty())
        said.push_back(std::move(notice));
    if (std::string why = DescribeSaveProblem(m_kept.Where().empty() ? where : m_kept.Where(),
                                              error);
        !why.empty())
        said.push_back(std::move(why));
    return said;
}

} // namespace calculator
