#include "exchange/StationCatalog.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "db/StoreGate.h"
#include "db/ValueRules.h"
#include "engine/SowSets.h"
#include "exchange/DayChecks.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineInput.h"
#include "exchange/StagedValues.h"
#include "exchange/WxRow.h"
#include "exchange/WxStaging.h"
#include "platform/FieldText.h"
#include "platform/TextCoding.h"
#include "refdata/StationEditor.h"

#include <sqlite3.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

using wxstage::Log;

namespace
{
// The longest line read: a longer line is logged and not read.
constexpr std::size_t kMaxLine = 264;

constexpr const char* kRuler = "   - -- - --------- --------- - - - -  -- -- --- --- --- ---";

bool StartsWith(const std::string& line, const char* label)
{
    return line.rfind(label, 0) == 0;
}

// The text from `label` on in the line, when the label is there and the rest is longer than
// `longer` characters.
bool After(const std::string& line, const char* label, std::size_t longer, std::size_t& at)
{
    at = line.find(label);
    return at != std::string::npos && line.size() - at > longer;
}

// The number field of a line from `at` on: blanks skipped, then the text up to the next blank or
// one of `ends` (the state code of "06-CA" ends at the "-"). Digits after a single blank go on
// with it: "26 00" is one field, and no number, never read as 26 (while the "7B" of "1 7B" is a
// field of its own).
std::string_view FieldAt(const std::string& line, std::size_t at, const char* ends = "")
{
    if (at >= line.size())
        return {};
    const std::string_view rest = std::string_view(line).substr(at);
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    const std::string stops = std::string(" ") + ends;
    std::size_t stop = rest.find_first_of(stops, start);
    while (stop != std::string_view::npos && rest[stop] == ' ')
    {
        const std::size_t next = rest.find_first_of(stops, stop + 1);
        const std::string_view word =
            rest.substr(stop + 1, (next == std::string_view::npos ? rest.size() : next) - stop - 1);
        if (word.empty() || word.find_first_not_of("0123456789.") != std::string_view::npos)
            break;
        stop = next;
    }
    return rest.substr(start, stop == std::string_view::npos ? rest.size() - start : stop - start);
}

// The whole number of a field; false when its text is not one (or is empty).
bool IntAt(const std::string& line, std::size_t at, long& value, const char* ends = "")
{
    value = 0;
    return fieldtext::Whole(FieldAt(line, at, ends), value) == fieldtext::Read::Number;
}

// The same where a field that is not a number is out of every range the caller checks.
long IntAt(const std::string& line, std::size_t at, const char* ends = "")
{
    long value = 0;
    return IntAt(line, at, value, ends) ? value : -1;
}

std::string Header(std::string line)
{
    if (line.size() > 8)
        line[8] = '-';
    return line;
}

std::string TrimRight(std::string s)
{
    TrimTrailingBlanks(s);
    return s;
}

// Reads a number of a degrees-minutes-seconds group (the text up to a blank or a comma); false
// when that text is not a number.
bool NextNumber(const std::string& text, std::size_t& pos, double& value)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != ',')
        ++pos;
    return fieldtext::Decimal(std::string_view(text).substr(start, pos - start), value) ==
           fieldtext::Read::Number;
}

double FromDms(double d, double m, double s)
{
    const double v = std::fabs(d) + std::fabs(m) / 60.0 + std::fabs(s) / 3600.0;
    return d < 0 || m < 0 || s < 0 ? -v : v;
}

struct Fields
{
    std::vector<std::pair<std::string, WxValue>> values;
    void Int(const char* column, long v)
    {
        WxValue x;
        x.SetInt(v);
        values.emplace_back(column, x);
    }
    void Real(const char* column, double v)
    {
        WxValue x;
        x.SetReal(v);
        values.emplace_back(column, x);
    }
    void Text(const char* column, const std::string& v)
    {
        WxValue x;
        x.kind = WxValue::Text;
        x.s = v;
        values.emplace_back(column, x);
    }
};

using staged::BindValue;

// One station block: the lines after its header up to the next header that starts a station.
// stored tells whether the block's station was written. `lineErrors` are the errors the block's
// lines gave before it was read (each logged): the block's total counts them with its own.
// A value as the log shows it.
std::string ValueText(const WxValue& v)
{
    char text[64];
    switch (v.kind)
    {
    case WxValue::Integer:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v.i));
        return text;
    case WxValue::Real:
        std::snprintf(text, sizeof text, "%g", v.d);
        return text;
    case WxValue::Text:
        return "'" + daycheck::Printable(v.s) + "'";
    default:
        return "empty";
    }
}

// The values of the block that the stored row of a station holds otherwise, each with the value
// it replaces: "Elevation 4752 to 5000".
std::string ReplacedValues(CDatabase& db, std::int64_t rowid,
                           const std::vector<std::pair<std::string, WxValue>>& values)
{
    std::string out;
    for (const auto& [column, value] : values)
    {
        CStatement read = db.Prepare("SELECT [" + column + "] IS ?2, [" + column +
                                     "] FROM [WxStation] WHERE rowid=?1");
        read.Bind(1, rowid);
        BindValue(read, 2, value);
        if (!read.Step() || sqlite3_column_int(read.get(), 0) != 0)
            continue;
        WxValue was;
        switch (sqlite3_column_type(read.get(), 1))
        {
        case SQLITE_INTEGER:
            was.SetInt(sqlite3_column_int64(read.get(), 1));
            break;
        case SQLITE_FLOAT:
            was.SetReal(sqlite3_column_double(read.get(), 1));
            break;
        case SQLITE_NULL:
            break;
        default:
            was.kind = WxValue::Text;
            was.s = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 1));
            break;
        }
        if (!out.empty())
            out += ", ";
        out += column + " " + ValueText(was) + " to " + ValueText(value);
    }
    return out;
}

long ReadCatalogStation(CDatabase& db, const std::vector<std::string>& block, std::FILE* log,
                        const std::filesystem::path& path, std::int64_t& stored, long lineErrors,
                        std::map<std::string, std::size_t>& given, std::size_t firstLine)
{
    stored = 0;
    long errors = lineErrors;
    auto error = [&](const char* format, const std::string& text = std::string())
    {
        Log(log, format, daycheck::Printable(text).c_str());
        ++errors;
    };
    // A key or name holding a control byte or an invisible character is not stored: an error of
    // its own, after the one its line gave (a C1 character or a zero-width space gives only this).
    auto clean = [&](const char* what, const std::string& text)
    {
        const std::size_t at = KeyControlByte(text);
        if (at == std::string::npos)
            return true;
        Log(log, "\tError: The %s '%s' holds a control byte (%s): not stored\n", what,
            daycheck::Printable(text).c_str(), KeyControlName(text, at).c_str());
        ++errors;
        return false;
    };
    auto find = [&](const char* label) -> const std::string*
    {
        for (const std::string& line : block)
            if (StartsWith(line, label))
                return &line;
        return nullptr;
    };

    const std::string* stationLine = find("Station:");
    if (!stationLine)
    {
        Log(log,
            "\tError: Could not find StationID line\n\t%s\n\tFile does not appear to be a station "
            "catalog.\n",
            path.string().c_str());
        return errors + 1;
    }
    // The block's lines are one byte a column (ImportStationCatalog): the id is the six columns
    // from column 9, a letter beyond ASCII ("CA\xD1ON1") one of them, stored as UTF-8.
    std::string id = stationLine->size() > 9 ? stationLine->substr(9, 6) : std::string();
    const bool valid = id.size() == 6 && StationIdRefusal(id).empty();
    id = textcoding::Utf8Text(id);
    if (!valid)
    {
        Log(log, "\tError: \tStationID '%s' is invalid.\n", daycheck::Printable(id).c_str());
        return errors + 1;
    }

    // A station the file gave in an earlier block: this block's values replace that one's.
    const auto [earlier, firstTime] = given.try_emplace(id, firstLine);
    const std::size_t givenAt = firstTime ? 0 : earlier->second;

    Fields f;
    // Texts are taken as UTF-8, those written in the Western code page read as such.
    const std::string name = TrimRight(textcoding::TextColumns(*stationLine, 24, 20));
    if (clean("station name", name))
        f.Text("Name", name);
    if (stationLine->size() >= 57)
    {
        const std::size_t at = stationLine->find("NESDIS: ");
        if (at == std::string::npos)
            error("\tError: Could not find NESDIS ID in line:\n\t%s\n", *stationLine);
        else
        {
            std::string nesdis = textcoding::TextColumns(*stationLine, at + 8, 8);
            if (nesdis.size() < 8)
                nesdis.resize(8, ' ');
            if (nesdis == "________" || nesdis == "        ")
                error("\tError: Blank NESDIS ID in line:\n\t%s\n", *stationLine);
            else if (clean("NESDIS id", nesdis))
                f.Text("NESDIS_ID", nesdis);
        }
    }

    if (const std::string* line = find("Type:"))
    {
        const long type = IntAt(*line, 6);
        if (type < 1 || type > 8)
            error("\tError: Invalid Station Type in line:\n\t%s\n", *line);
        else
            f.Int("StnType", type);
        const std::size_t at = line->find("Obs Time/Z: ");
        if (at == std::string::npos)
            error("\tError: Could not find Obs Time in line:\n\t%s\n", *line);
        else
        {
            const long hour = IntAt(*line, at + 12, "/");
            if (hour < 12 || hour > 14)
                error("\tError: Invalid Obs Time in line:\n\t%s\n", *line);
            else
                f.Int("RegSchedObs", hour);
        }
    }
    else
        error("\tError: Could not find station type line.\n");

    if (const std::string* line = find("State:"))
    {
        long stateCode = 0;
        const bool stateRead = IntAt(*line, 7, stateCode, "-");
        CStatement state = db.Prepare("SELECT [State] FROM [refState] WHERE [StateCode] = ?1");
        state.Bind(1, static_cast<std::int64_t>(stateCode));
        if (!stateRead || !state.Step())
        {
            if (stateRead)
                Log(log, "\tError: Invalid State code: %ld\n", stateCode);
            else
                Log(log, "\tError: Invalid State code: '%s'\n",
                    daycheck::Printable(FieldAt(*line, 7, "-")).c_str());
            ++errors;
        }
        else
        {
            const unsigned char* t = sqlite3_column_text(state.get(), 0);
            f.Text("State", t ? reinterpret_cast<const char*>(t) : "");
            std::size_t at = 0;
            if (!After(*line, "County:", 7, at))
                error("\tError: Missing County code in line:\n\t%s\n", *line);
            else
            {
                long county = 0;
                const bool countyRead = IntAt(*line, at + 7, county, "-");
                CStatement c = db.Prepare(
                    "SELECT 1 FROM [refCounty] WHERE [StateCode] = ?1 and [CountyID] = ?2");
                c.Bind(1, static_cast<std::int64_t>(stateCode));
                c.Bind(2, static_cast<std::int64_t>(county));
                if (countyRead && c.Step())
                    f.Int("County", county);
                else
                {
                    if (countyRead)
                        Log(log, "\tError: Invalid County code: %ld\n", county);
                    else
                        Log(log, "\tError: Invalid County code: '%s'\n",
                            daycheck::Printable(FieldAt(*line, at + 7, "-")).c_str());
                    ++errors;
                }
            }
        }
        std::size_t at = 0;
        if (!After(*line, "Lat/Lon:", 25, at))
            error("\tError: Missing Lat/Lon fields in line:\n\t%s\n", *line);
        else
        {
            std::size_t pos = at + 8;
            double n[6] = {};
            bool read = NextNumber(*line, pos, n[0]) && NextNumber(*line, pos, n[1]) &&
                        NextNumber(*line, pos, n[2]);
            while (read && pos < line->size() && line->at(pos) == ' ')
                ++pos;
            read = read && pos < line->size() && line->at(pos++) == ',';
            read = read && NextNumber(*line, pos, n[3]) && NextNumber(*line, pos, n[4]) &&
                   NextNumber(*line, pos, n[5]);
            // Minutes and seconds run below 60: "34 12 95" is no position (never 34 13 35).
            std::string part;
            if (read)
            {
                static const char* const kParts[6] = {"", "latitude minutes",  "latitude seconds",
                                                      "", "longitude minutes", "longitude seconds"};
                for (int i : {1, 2, 4, 5})
                    if (part.empty() && std::fabs(n[i]) >= 60.0)
                    {
                        char text[96];
                        std::snprintf(text, sizeof text, "%s %g", kParts[i], n[i]);
                        part = text;
                    }
            }
            if (!read)
                error("\tError: Unreadable Lat/Lon fields in line:\n\t%s\n", *line);
            else if (!part.empty())
            {
                Log(log, "\tError: Invalid Lat/Lon (%s is 60 or more) in line:\n\t%s\n",
                    part.c_str(), daycheck::Printable(*line).c_str());
                ++errors;
            }
            else
            {
                const double lat = FromDms(n[0], n[1], n[2]);
                if (rules::kLatitude.Contains(lat))
                    f.Real("LatDegrees", lat);
                else
                {
                    Log(log, "\tError: Invalid Latitude degrees: %f\n", lat);
                    ++errors;
                }
                double lon = FromDms(n[3], n[4], n[5]);
                if (lon > 0.0)
                    lon = -lon; // stored west-negative
                if (rules::kLongitude.Contains(lon))
                    f.Real("LonDegrees", lon);
                else
                {
                    Log(log, "\tError: Invalid Longitude degrees: %f\n", lon);
                    ++errors;
                }
            }
        }
    }
    else
        error("\tError: Could not find State, County, Lat/Lon line.\n");

    if (const std::string* line = find("Obs Agy:"))
    {
        const long agency = IntAt(*line, 9);
        if (agency < 1 || agency > 9)
            error("\tError: Invalid Agency ID in line:\n\t%s\n", *line);
        else
            f.Int("ObsAgy", agency);
        std::size_t at = 0;
        if (!After(*line, "Unit:", 6, at))
            error("\tError: Missing Unit field in line:\n\t%s\n", *line);
        else if (const std::string unit = TrimRight(textcoding::TextColumns(*line, at + 6, 12));
                 clean("unit", unit))
            f.Text("ObsUnit", unit);
        // Inventories label the region "QV Reg:" or, as the fire-weather archive's do, "FS Reg:",
        // at the same place and with the same meaning.
        if (!After(*line, "QV Reg:", 8, at) && !After(*line, "FS Reg:", 8, at))
            error("\tError: QV Region field in line:\n\t%s\n", *line);
        else
        {
            const long region = IntAt(*line, at + 8);
            if (region < 1 || region > 9)
                error("\tError: Invalid QV Region in line:\n\t%s\n", *line);
            else
                f.Int("QVRegion", region);
        }
    }
    else
        error("\tError: Could not find Observation Agency, Unit and Region line.\n");

    if (const std::string* line = find("Site:"))
    {
        const char site = line->size() > 6 ? (*line)[6] : ' ';
        if (site < '1' || site > '3')
            error("\tError: Invalid Site value: %s\n", std::string(1, site));
        else
            f.Text("PsnOnSlope", site == '1' ? "L" : site == '2' ? "M" : "U");
        std::size_t at = 0;
        long number = 0;
        if (!After(*line, "Elev:", 5, at))
            error("\tError: Missing Elevation field in line:\n\t%s\n", *line);
        else if (!IntAt(*line, at + 5, number))
            error("\tError: Invalid Elevation in line:\n\t%s\n", *line);
        else
            f.Int("Elevation", number);
        if (!After(*line, "Asp:", 4, at))
            error("\tError: Missing Aspect field in line:\n\t%s\n", *line);
        else
        {
            const char aspect = at + 5 < line->size() ? (*line)[at + 5] : ' ';
            if (!std::isdigit(static_cast<unsigned char>(aspect)))
                error("\tError: Invalid Aspect code: %s\n", std::string(1, aspect));
            else
                f.Text("Aspect", std::string(1, aspect));
        }
        if (!After(*line, "Ann Prec:", 9, at))
            error("\tError: Missing Annual Precip field in line:\n\t%s\n", *line);
        else
        {
            double precip = 0.0;
            if (fieldtext::Decimal(FieldAt(*line, at + 9), precip, false, FLT_MAX) !=
                fieldtext::Read::Number)
                error("\tError: Invalid Annual Precip in line:\n\t%s\n", *line);
            else
                f.Real("AvgPrecip", precip);
        }
    }
    else
        error("\tError: Could not find Site, Elevation, Aspect, and Annual Precip line.\n");

    if (const std::string* line = find("   Wind Spd code:"))
    {
        std::size_t at = 0;
        long kbdi = 0;
        if (!After(*line, "KBDI:", 5, at))
            error("\tError: Missing Start KBDI field in line:\n\t%s\n", *line);
        else if (!IntAt(*line, at + 5, kbdi))
            error("\tError: Invalid Start KBDI in line:\n\t%s\n", *line);
        else
            f.Int("StartKBDI", kbdi);
        if (!After(*line, "One/Ten Fl:", 12, at))
            error("\tError: Missing FM1 equals FM10 field in line:\n\t%s\n", *line);
        else
            f.Int("FM1Eq10", (*line)[at + 12] == 'Y' ? 1 : 0);
    }
    else
        error("\tError: Could not find Start KBDI and One/Ten line.\n");

    std::size_t ruler = block.size();
    for (std::size_t i = 0; i < block.size(); ++i)
        if (StartsWith(block[i], kRuler))
        {
            ruler = i;
            break;
        }
    if (ruler == block.size())
        error("\tError: Could not find fuel model section.\n");
    else
    {
        // The first fuel model line is the first line under the ruler that holds anything: a
        // blank line a page break or an editor left between them is passed over.
        std::size_t first = ruler + 1;
        while (first < block.size() && block[first].find_first_not_of(" \t") == std::string::npos)
            ++first;
        std::string fm = first < block.size() ? block[first] : std::string();
        if (IntAt(fm, 0) != 1)
            error("\tError: Fuel model line 1 appears invalid.\n");
        else
        {
            TrimCrLf(fm);
            TrimTrailingBlanks(fm);
            f.Int("Use88", fm.size() > 5 && fm[5] == '8' ? 1 : 0);
            f.Text("NFDRSFM", fm.size() > 6 ? textcoding::TextColumns(fm, 6, 1) : std::string(" "));
            std::vector<std::string> tokens;
            {
                std::istringstream in(fm.size() > 10 ? fm.substr(10) : std::string());
                std::string t;
                while (in >> t)
                    tokens.push_back(t);
            }
            std::size_t k = 0;
            auto next = [&]() { return k < tokens.size() ? tokens[k++] : std::string(); };
            std::string current = next();
            std::string date;
            if (current.size() < 6)
                error("\tError: No greenup date given.\n");
            else
            {
                date = current;
                current = next();
            }
            if (current.size() >= 6)
            {
                date = current;
                current = next();
            }
            if (!date.empty())
            {
                const std::string nine = date.substr(0, 9);
                const long day = IntAt(nine, 0, "-");
                const int month = nine.size() >= 6 ? MonthFromAbbrev(nine.substr(3, 3)) : 0;
                const COleDateTime green(2000, month, static_cast<int>(day), 13, 0, 0);
                if (month == 0 || !green.IsValid())
                    error("\tError: Invalid greenup date: %s\n", nine);
                else
                    f.Text("GreenJulian", green.ToIsoText());
            }
            f.Int("Deciduous", !current.empty() && current[0] == 'D' ? 1 : 0);
            const std::string slopeText = next();
            long slope = 0;
            if (fieldtext::Whole(slopeText, slope) == fieldtext::Read::Number && slope >= 1 &&
                slope <= 5)
                f.Int("SlopeCls", slope);
            else
                error("\tError: Invalid Slope Class: %s\n", slopeText);
            const std::string herb = next();
            f.Int("HerbAnnual", !herb.empty() && herb[0] == 'P' ? 0 : 1);
            const std::string climateText = next();
            long climate = 0;
            if (fieldtext::Whole(climateText, climate) == fieldtext::Read::Number && climate >= 1 &&
                climate <= 4)
            {
                f.Int("ClimateCls", climate);
                f.Real("Start1000", 5.0 * static_cast<double>(climate) + 10.0);
            }
            else
                error("\tError: Invalid Climate Class: %s\n", climateText);
        }
    }

    // The gate of the stored values: a value outside the bounds of its column is not stored.
    for (auto it = f.values.begin(); it != f.values.end();)
    {
        const rules::Range* range = rules::StationRange(it->first);
        const std::string outside =
            range ? rules::Outside(it->first, it->second.AsDouble(), *range) : std::string();
        if (outside.empty())
        {
            ++it;
            continue;
        }
        Log(log, "\tError: %s: not stored\n", outside.c_str());
        ++errors;
        it = f.values.erase(it);
    }

    CStatement exists =
        db.Prepare("SELECT rowid,[RegSchedObs] FROM [WxStation] WHERE [StationID] = ?1");
    exists.Bind(1, id);
    const bool update = exists.Step();
    const std::int64_t rowid = update ? sqlite3_column_int64(exists.get(), 0) : 0;
    // The regular observation hour stored before: that of the daily marks of the observations
    // (13 for a station without a row or without an hour).
    const long storedHour = update && sqlite3_column_type(exists.get(), 1) != SQLITE_NULL
                                ? static_cast<long>(sqlite3_column_int64(exists.get(), 1))
                                : 13;
    exists.Reset();
    if (!update)
        f.Text("FreezeJulian", COleDateTime(1999, 10, 15, 14, 0, 0).ToIsoText());
    else
    {
        // A stored station that holds every value of the block already is not written again
        // (a catalog imported again).
        std::string same = "SELECT 1 FROM [WxStation] WHERE rowid=?1";
        for (std::size_t i = 0; i < f.values.size(); ++i)
            same += " AND [" + f.values[i].first + "] IS ?" + std::to_string(i + 2);
        CStatement holds = db.Prepare(same);
        holds.Bind(1, rowid);
        for (std::size_t i = 0; i < f.values.size(); ++i)
            BindValue(holds, static_cast<int>(i + 2), f.values[i].second);
        const bool unchanged = holds.Step();
        holds.Reset();
        if (givenAt != 0)
        {
            const std::string replaced = unchanged ? std::string() : ReplacedValues(db, rowid, f.values);
            Log(log,
                "	Station %s is given twice in the file (its block of line %zu first): %s\n",
                id.c_str(), givenAt,
                unchanged ? "this block gives the same values"
                          : ("this block's values replace the earlier ones: " + replaced).c_str());
        }
        if (unchanged)
        {
            Log(log, "\tStation %s unchanged: it holds every value of its block\n"
                     "\t%d errors encountered.\n",
                id.c_str(), static_cast<int>(errors));
            return errors;
        }
    }
    Log(log, "\t%s station %s\n\t%d errors encountered.\n", update ? "Updated" : "Appended",
        id.c_str(), static_cast<int>(errors));

    std::string sql;
    if (update)
    {
        sql = "UPDATE [WxStation] SET [StationID]=?1";
        for (std::size_t i = 0; i < f.values.size(); ++i)
            sql += ",[" + f.values[i].first + "]=?" + std::to_string(i + 2);
        sql += " WHERE rowid=?" + std::to_string(f.values.size() + 2);
    }
    else
    {
        sql = "INSERT INTO [WxStation] ([StationID]";
        for (const auto& [column, value] : f.values)
            sql += ",[" + column + "]";
        sql += ") VALUES (?1";
        for (std::size_t i = 0; i < f.values.size(); ++i)
            sql += ",?" + std::to_string(i + 2);
        sql += ")";
    }
    // The station and the daily marks of its observations are written together.
    CTransactionScope transaction(db);
    // The latitude and climate class that the calculated state of weather was derived for.
    const StationSowBasis sowBasis = ReadStationSowBasis(db, id);
    CStatement write = db.Prepare(sql);
    write.Bind(1, id);
    for (std::size_t i = 0; i < f.values.size(); ++i)
        BindValue(write, static_cast<int>(i + 2), f.values[i].second);
    if (update)
        write.Bind(static_cast<int>(f.values.size() + 2), rowid);
    write.Step();
    stored = update ? rowid : db.GetLastInsertRowId();
    // A regular observation hour that changes marks the station's daily observations anew, as
    // the station editor does.
    for (const auto& [column, value] : f.values)
        if (column == "RegSchedObs" && value.AsLong() != storedHour)
        {
            if (const long changed = refdata::RederiveDailyObs(db, id, value.AsLong()); changed > 0)
                Log(log,
                    "\tDaily observations of station %s marked for the observation hour %ld: "
                    "%ld observations changed.\n",
                    id.c_str(), value.AsLong(), changed);
        }
    // So does a new latitude or climate class their calculated state of weather.
    if (const long changed = RederiveStationSow(db, id, sowBasis); changed > 0)
        Log(log, "\tSR_SOW/SR_WetFlag of station %s calculated again: %ld observations.\n",
            id.c_str(), changed);
    transaction.Commit();
    return errors;
}
} // namespace

long ImportStationCatalog(CDatabase& db, const std::filesystem::path& path, std::FILE* log)
{
    Log(log, "\n***************************************************\nImporting %s\n",
        path.string().c_str());
    std::vector<std::string> lines;
    long errors = 0;
    {
        std::FILE* in = platform::OpenPlainForReading(path);
        if (!in)
        {
            Log(log, "\tError: Unable to open the file: %s\n",
                platform::ReadErrorText(path, errno).c_str());
            ++errors;
        }
        else
        {
            CLineInput input(in, kMaxLine);
            std::string line;
            while (input.NextLine(line))
            {
                if (input.Overlong())
                {
                    // Kept empty, so that no block takes a line cut short for a whole one.
                    Log(log,
                        "\tError: Line Number %ld is longer than %zu characters (%zu): not read\n",
                        input.LineNumber(), kMaxLine, input.LineLength());
                    ++errors;
                    line.clear();
                }
                lines.push_back(line);
            }
            if (wxstage::LogReadError(input, input.LineNumber(), log))
                ++errors;
            std::fclose(in);
        }
    }
    // Blocks: each header that differs from the previous one starts a station; a repeated
    // header (a new page of the same report) does not. A block ends where the next starts, so
    // a block that lacks a line never takes it from the next station.
    // A block holds one station: a second "Station:" line under one header (a station given
    // again right after itself, whose header repeats the one before) begins a block of its own,
    // read after the first, so that no block of a file is left unread without a word.
    std::vector<std::size_t> starts;   // the first line of each block (its header, if any)
    std::vector<std::size_t> contents; // the first line of each block after its header
    std::string previous;
    bool anyHeader = false;
    bool stationLine = false; // the current block has its "Station:" line
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].rfind(importtext::kStationCatalogTag, 0) != 0)
        {
            if (lines[i].rfind("Station:", 0) != 0)
                continue;
            if (!anyHeader)
            {
                Log(log,
                    "\tError: Line Number %zu is a station line before the first catalog "
                    "header (%s): its station is not read\n",
                    i + 1, importtext::kStationCatalogTag);
                ++errors;
            }
            else if (stationLine)
            {
                starts.push_back(i);
                contents.push_back(i);
                Log(log,
                    "\tLine Number %zu begins another station block under the same header: "
                    "read as a block of its own\n",
                    i + 1);
            }
            stationLine = anyHeader;
            continue;
        }
        anyHeader = true;
        const std::string header = Header(lines[i]);
        if (header != previous)
        {
            starts.push_back(i);
            contents.push_back(i + 1);
            stationLine = false;
        }
        previous = header;
    }
    // The stations counted are those written: a block refused for its station id (or without a
    // "Station:" line) stores nothing, and a station whose blocks are written twice is one.
    std::set<std::int64_t> stored;
    std::map<std::string, std::size_t> given; // the first line of each station's first block
    for (std::size_t b = 0; b < starts.size(); ++b)
    {
        const std::size_t end = b + 1 < starts.size() ? starts[b + 1] : lines.size();
        // A catalog is printable text in fixed columns: a control byte (a tab among them) has
        // damaged its line, and a label or value it hides reads as missing. Each such line is
        // named with its number and column (one error of the block), before what the block then
        // lacks.
        long lineErrors = 0;
        for (std::size_t i = starts[b]; i < end; ++i)
            if (const std::size_t at = KeyControlByte(lines[i]); at != std::string::npos)
            {
                Log(log, "\tError: Line Number %zu holds a control byte (%s) in column %zu\n",
                    i + 1, KeyControlName(lines[i], at).c_str(), at + 1);
                ++lineErrors;
            }
        // Its columns are read one character a column: a line written in UTF-8 is laid out one
        // byte a column in the Western code page, as a line written in that page is. A line
        // holding a character the page lacks (a Cyrillic letter, say) has no such layout: its
        // fields cannot be found in their columns. It is named, and reads as missing; a
        // station line so named refuses its station.
        std::vector<std::string> block;
        bool stationUnreadable = false;
        for (std::size_t i = contents[b]; i < end; ++i)
        {
            if (lines[i].rfind(importtext::kStationCatalogTag, 0) == 0)
                continue;
            const bool stationLine = lines[i].rfind("Station:", 0) == 0;
            if (const std::string foreign = ForeignCharacterText(
                    lines[i], "a station catalog line", 9, stationLine ? 6 : 0);
                !foreign.empty())
            {
                Log(log, "\tError: Line Number %zu, %s%s\n", i + 1, foreign.c_str(),
                    stationLine ? ": the station is not read" : ": the line is not read");
                ++lineErrors;
                stationUnreadable = stationUnreadable || stationLine;
                block.emplace_back();
                continue;
            }
            block.push_back(textcoding::OneByteColumns(lines[i]));
        }
        if (stationUnreadable)
        {
            errors += lineErrors;
            continue;
        }
        std::int64_t written = 0;
        errors +=
            ReadCatalogStation(db, block, log, path, written, lineErrors, given, starts[b] + 1);
        if (written != 0)
            stored.insert(written);
    }
    Log(log,
        "\n***************************************************\nImported %d stations from %s\n",
        static_cast<int>(stored.size()), path.string().c_str());
    if (!anyHeader)
    {
        Log(log,
            "\tError: Could not find catalog header in file:\n\t%s\n\tFile does not appear to be "
            "a station catalog.\n",
            path.string().c_str());
        return errors + 1;
    }
    return errors;
}
