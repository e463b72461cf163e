#include "exchange/UserValsImport.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "db/ValueRules.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineFields.h"
#include "exchange/LineInput.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"
#include "refdata/UserVars.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

namespace uservals
{

namespace
{

using fieldtext::Digits;

// The number of a text of digits (checked by Digits).
int DigitsValue(const std::string& digits)
{
    long value = 0;
    fieldtext::Whole(digits, value);
    return static_cast<int>(value);
}

std::string Format(const char* format, long a, const std::string& b = {})
{
    char text[512];
    std::snprintf(text, sizeof text, format, a, b.c_str());
    return text;
}

// The longest line read; a longer one is logged and refused.
constexpr std::size_t kMaxLine = 65536;

// Closes the file when the import ends, however it ends.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A value bound to its parameter; a missing one as null.
void BindValue(CStatement& statement, int index, const std::optional<double>& value)
{
    if (value)
        statement.Bind(index, *value);
    else
        statement.BindNull(index);
}

struct Line
{
    std::string station;
    std::string date; // "YYYY-MM-DD 00:00:00"
    std::vector<std::optional<double>> values; // empty: a missing value
};

// The characters of a station id.
constexpr std::size_t kStationIdWidth = 6;

// A station id as the lookups compare it: blanks around it are no part of it.
std::string StationOf(const std::string& field)
{
    return rules::TrimBlanks(field);
}

// The station chosen for every line: its first six characters (a character is never cut in
// two), blanks at the end of those trimmed.
std::string SingleStationOf(const std::string& text)
{
    return rules::TrimBlanks(
        textcoding::FirstCharacters(rules::TrimBlanks(text), kStationIdWidth));
}

// The key of a station and date as the table's lookups compare them: the station without
// regard to the case of its letters (its column compares so), the date as stored.
std::string RowKey(std::string_view station, std::string_view date)
{
    std::string key;
    key.reserve(station.size() + 1 + date.size());
    for (const char c : station)
        key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    key += '\x1f';
    key += date;
    return key;
}

} // namespace

bool ParseImportDate(const std::string& text, int format, std::string& isoDate)
{
    int year = 0, month = 0, day = 0;
    if (format == kSlashedMonthFirst)
    {
        const auto a = text.find('/');
        const auto b = a == std::string::npos ? a : text.find('/', a + 1);
        if (b == std::string::npos)
            return false;
        const std::string m = text.substr(0, a), d = text.substr(a + 1, b - a - 1),
                          y = text.substr(b + 1);
        if (!Digits(m) || !Digits(d) || !Digits(y) || m.size() > 2 || d.size() > 2 || y.size() != 4)
            return false;
        month = DigitsValue(m);
        day = DigitsValue(d);
        year = DigitsValue(y);
    }
    else
    {
        if (text.size() != 8 || !Digits(text))
            return false;
        const bool yearFirst = format == kYearFirst;
        year = DigitsValue(text.substr(yearFirst ? 0 : 4, 4));
        month = DigitsValue(text.substr(yearFirst ? 4 : 0, 2));
        day = DigitsValue(text.substr(yearFirst ? 6 : 2, 2));
    }
    COleDateTime date;
    if (year < 100 || date.SetDate(year, month, day) != 0)
        return false;
    isoDate = date.ToIsoText();
    return !isoDate.empty();
}

std::vector<std::string> SplitFields(const std::string& line, const std::string& delimiters)
{
    std::vector<std::string> fields;
    std::size_t pos = line.find_first_not_of(delimiters);
    while (pos != std::string::npos)
    {
        const std::size_t end = line.find_first_of(delimiters, pos);
        fields.push_back(
            line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? end : line.find_first_not_of(delimiters, end);
    }
    return fields;
}

ImportResult ImportUserValues(CDatabase& db, const ImportOptions& options, std::ostream& log,
                              platform::Working* working)
{
    ImportResult result;
    const std::unique_ptr<std::FILE, FileCloser> in(platform::OpenPlainForReading(options.file));
    if (!in)
    {
        result.errors = -1;
        return result;
    }
    const bool single = !options.singleStation.empty();
    const std::string singleStation =
        SingleStationOf(textcoding::Utf8Text(options.singleStation));
    long variables = 0;
    for (const std::string& c : options.columns)
        if (c != "StationID" && c != "ObsDate")
            ++variables;
    const std::string delimiters = options.delimiters;

    // Read every line whole (ending in LF, CR LF or CR) and keep the valid ones. Each log
    // message is a line of its own.
    std::vector<Line> lines;
    std::vector<std::string> stations; // in the order first met
    std::unordered_set<std::string> stationSet;
    linefields::ExtraFields extra;
    std::string text;
    if (working)
        working->SetMessage("Reading: " + options.file.string());
    CLineInput input(in.get(), kMaxLine, CLineInput::Ends::DropBlanks);
    while (input.NextLine(text))
    {
        if (working && !working->Pump())
        {
            result.cancelled = true;
            break;
        }
        ++result.lines;
        if (input.Overlong())
        {
            log << Format("Error line %ld: longer than %s characters, not read.\n", result.lines,
                          std::to_string(kMaxLine));
            ++result.errors;
            ++result.rejected;
            continue;
        }
        // An empty line (an editor's last line end, a gap between two pastes) is no record.
        if (text.empty())
        {
            ++result.blankLines;
            continue;
        }
        // Text written in the Western code page is read as such.
        textcoding::ToUtf8(text);
        const std::vector<std::string> fields = SplitFields(text, delimiters);
        // Fields beyond the listed ones are not read.
        if (fields.size() > options.columns.size())
            extra.Note(0, result.lines);
        // No control byte reaches a stored station id or value.
        std::string control;
        for (std::size_t i = 0; i < options.columns.size() && i < fields.size() && control.empty();
             ++i)
        {
            // In a station id the tab is refused as well (a tab that delimits is no part of a
            // field).
            const std::size_t at = options.columns[i] == "StationID" ? KeyControlByte(fields[i])
                                                                     : ControlByte(fields[i]);
            if (at != std::string::npos)
                control = KeyControlName(fields[i], at);
        }
        if (!control.empty())
        {
            log << Format("Error line %ld: a field holds the control byte %s.\n", result.lines,
                          control);
            ++result.errors;
            ++result.rejected;
            continue;
        }
        Line line;
        line.station = singleStation;
        bool dateRead = false, dateValid = false;
        std::string badValue;
        std::string wideValue;
        for (std::size_t i = 0; i < options.columns.size() && i < fields.size(); ++i)
        {
            const std::string& column = options.columns[i];
            if (column == "StationID")
                line.station = StationOf(fields[i]);
            else if (column == "ObsDate")
            {
                dateRead = true;
                dateValid = ParseImportDate(fields[i], options.dateFormat, line.date);
            }
            // A missing-value marker is a value the file does not give: nothing of it is
            // stored, and a value stored before stays.
            else if (MissingMarker(fields[i]))
                line.values.emplace_back();
            else
            {
                double v = 0.0;
                if (fieldtext::Decimal(fields[i], v, true) != fieldtext::Read::Number)
                    badValue = badValue.empty() ? fields[i] : badValue;
                // The values the browser takes, no wider: nine digits before the point.
                else if (!(std::fabs(v) < refdata::kUserValueLimit))
                    wideValue = wideValue.empty() ? fields[i] : wideValue;
                line.values.emplace_back(v);
            }
        }
        if (static_cast<long>(line.values.size()) < variables)
        {
            log << Format("Error line %ld: Too few number of variables.\n", result.lines);
            ++result.errors;
            ++result.rejected;
            continue;
        }
        if (!dateRead || !dateValid)
        {
            log << Format("Error: Invalid Date line %ld\n", result.lines);
            ++result.errors;
            ++result.rejected;
            continue;
        }
        if (!badValue.empty())
        {
            log << Format("Error line %ld: '%s' is not a number.\n", result.lines, badValue);
            ++result.errors;
            ++result.rejected;
            continue;
        }
        if (!wideValue.empty())
        {
            log << Format("Error line %ld: '%s' has more than 9 digits before the point.\n",
                          result.lines, wideValue);
            ++result.errors;
            ++result.rejected;
            continue;
        }
        if (line.station.find_first_not_of(' ') == std::string::npos)
        {
            log << Format("Error line %ld: no station id.\n", result.lines);
            ++result.errors;
            ++result.rejected;
            continue;
        }
        // A longer id is refused, never cut: two ids that share their first six characters
        // would become one station and the later line's values would replace the earlier's.
        if (textcoding::Characters(line.station) > kStationIdWidth)
        {
            log << Format("Error line %ld: the station id '%s' is longer than 6 characters.\n",
                          result.lines, line.station);
            ++result.errors;
            ++result.rejected;
            continue;
        }
        // Ids are one station whatever the case of their letters, as the tables compare them.
        if (stationSet.insert(RowKey(line.station, {})).second)
            stations.push_back(line.station);
        lines.push_back(std::move(line));
    }
    if (!result.cancelled && extra.Count() > 0)
        log << "Warning: " << extra.Warning(options.columns.size()) << "\n";
    if (single && stations.empty())
        stations.push_back(singleStation);
    result.stations = static_cast<int>(stations.size());
    if (!result.cancelled && input.Failed())
    {
        log << Format("Error: the file could not be read after line %ld (%s): nothing of it was "
                      "imported.\n",
                      result.lines, std::strerror(input.Error()));
        ++result.errors;
        return result;
    }
    // A file without a single record (an empty file, or empty lines only) is an error of the
    // file: the closing message never says an import of nothing went well.
    if (!result.cancelled && result.Records() == 0)
    {
        log << "Error: " << options.file.string()
            << " holds no line of values: nothing was imported.\n";
        ++result.errors;
        return result;
    }
    if (result.cancelled)
    {
        log << "\nImport cancelled.\n";
        return result;
    }

    // The SQL names the variables' columns by number only (checked digits), values are bound.
    std::string columnList, placeholders, assignments, differs;
    int parameter = 3;
    for (const std::string& c : options.columns)
    {
        if (c == "StationID" || c == "ObsDate")
            continue;
        if (!Digits(c))
            throw CDBException("Unknown user variable column: " + c);
        columnList += ",[" + c + "]";
        placeholders += ",?" + std::to_string(parameter);
        const std::string value = "coalesce(?" + std::to_string(parameter) + ",[" + c + "])";
        assignments += std::string(assignments.empty() ? "" : ",") + "[" + c + "] = " + value;
        differs += std::string(differs.empty() ? "" : " OR ") + "[" + c + "] IS NOT " + value;
        ++parameter;
    }

    if (working)
    {
        working->Reset();
        working->SetMessage("Updating Database");
    }
    {
        CTransactionScope transaction(db);
        CStatement findStation = db.Prepare("SELECT 1 FROM [WxStation] WHERE [StationID] = ?1");
        CStatement addStation = db.Prepare(
            "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],"
            "[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],"
            "[StartKBDI],[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],"
            "[PsnOnSlope]) VALUES (?1,'                    ',' ',0,0.0,0,0,0,0,"
            "'1999-04-15 14:00:00','1999-10-15 14:00:00',0,0,0,0,0,' ',' ')");
        // Told once they are committed: a cancelled import stores none of them.
        std::string addedLines;
        for (const std::string& station : stations)
        {
            findStation.Reset();
            findStation.Bind(1, station);
            if (findStation.Step())
                continue;
            addStation.Reset();
            addStation.Bind(1, station);
            addStation.Step();
            addedLines += "Added Station: " + station + "\n";
            ++result.newStations;
        }

        // The rows stored for the file's stations, read once: each line then finds its row by
        // its key, however many rows the table and the file hold (the table has no index on
        // station and date). A row the import adds is found by the lines after it.
        std::unordered_set<std::string> stationKeys;
        for (const std::string& station : stations)
            stationKeys.insert(RowKey(station, {}));
        std::unordered_map<std::string, std::int64_t> stored;
        {
            CStatement all = db.Prepare("SELECT rowid,[StationID],[ObsDate] FROM [cvrUserVals] "
                                        "ORDER BY rowid");
            while (all.Step())
            {
                const unsigned char* id = sqlite3_column_text(all.get(), 1);
                const unsigned char* date = sqlite3_column_text(all.get(), 2);
                if (!id || !date)
                    continue;
                const std::string_view station(reinterpret_cast<const char*>(id));
                if (!stationKeys.count(RowKey(station, {})))
                    continue;
                // The first stored row of a station and date is the one a lookup finds.
                stored.emplace(RowKey(station, reinterpret_cast<const char*>(date)),
                               sqlite3_column_int64(all.get(), 0));
            }
        }
        // A stored row that holds the line's values already is not written (a duplicate).
        CStatement update = db.Prepare("UPDATE [cvrUserVals] SET " + assignments +
                                       " WHERE rowid = ?1 AND (" + differs + ")");
        CStatement append = db.Prepare("INSERT INTO [cvrUserVals] ([StationID],[ObsDate]" +
                                       columnList + ") VALUES (?1,?2" + placeholders + ")");
        // The rows the import added or changed: a row is counted once, as appended or as
        // updated; a later line that changes it again is merged into it.
        std::unordered_set<std::int64_t> touched;
        long done = 0;
        for (const Line& line : lines)
        {
            if (working && (++done % 100) == 0)
            {
                working->SetCount(done);
                if (!working->Pump())
                {
                    result.cancelled = true;
                    break;
                }
            }
            const std::string key = RowKey(line.station, line.date);
            if (const auto found = stored.find(key); found != stored.end())
            {
                const std::int64_t rowid = found->second;
                update.Reset();
                update.Bind(1, rowid);
                for (std::size_t v = 0; v < line.values.size(); ++v)
                    if (static_cast<long>(v) < variables)
                        BindValue(update, static_cast<int>(v + 3), line.values[v]);
                update.Step();
                if (db.GetChanges() == 0)
                    ++result.unchanged;
                else if (touched.insert(rowid).second)
                    ++result.updated;
                else
                    ++result.merged;
            }
            else
            {
                append.Reset();
                append.Bind(1, line.station);
                append.Bind(2, line.date);
                for (std::size_t v = 0; v < line.values.size(); ++v)
                    if (static_cast<long>(v) < variables)
                        BindValue(append, static_cast<int>(v + 3), line.values[v]);
                append.Step();
                stored.emplace(key, db.GetLastInsertRowId());
                touched.insert(db.GetLastInsertRowId());
                ++result.appended;
            }
        }
        if (result.cancelled)
        {
            // The transaction rolls back: nothing of the file stays.
            result.updated = result.appended = result.unchanged = result.merged =
                result.newStations = 0;
            log << "\nImport cancelled.\n"
                << Format("Processed %ld user records; nothing of the file was stored.\n",
                          result.Records());
            return result;
        }
        transaction.Commit();
        log << addedLines;
    }
    log << Format("\nProcessed %ld user records for ", result.Records()) << result.stations
        << " stations:\n"
        << Format("\tUpdated %ld records.\n", result.updated)
        << Format("\tAppended %ld records.\n", result.appended)
        << Format("\tRejected %ld records.\n", result.rejected);
    if (result.unchanged > 0)
        log << Format("\tRejected %ld duplicate records: the stored rows hold every value they "
                      "give.\n",
                      result.unchanged);
    if (result.merged > 0)
        log << Format("\tMerged %ld records into rows an earlier record of the file appended or "
                      "updated.\n",
                      result.merged);
    log << "\tAdded " << result.newStations
        << " new stations.\n\nBe sure to fill in metadata for any new stations\n";
    return result;
}

std::string ImportSummary(const ImportResult& result)
{
    if (result.cancelled)
        return "Import cancelled.";
    char text[256];
    std::snprintf(text, sizeof text,
                  "Import Complete.\n%ld records imported.\n%ld errors were encountered.\n",
                  result.Stored(), result.errors);
    return text;
}

} // namespace uservals
