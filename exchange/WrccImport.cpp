#include "exchange/WrccImport.h"

#include "db/Database.h"
#include "db/DayRain.h"
#include "db/HourlyRain.h"
#include "db/OleDateTime.h"
#include "exchange/DayChecks.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineFields.h"
#include "exchange/LineInput.h"
#include "exchange/WxStaging.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace wxstage;

namespace
{
constexpr int kMaxColumns = 30;
constexpr std::size_t kMaxToken = 249;
// The longest line read: a longer line is logged and not read.
constexpr std::size_t kMaxLine = 4095;

enum ColumnType
{
    kNone = -1,
    kDateTime = 0,
    kPrecip = 1,
    kWindSpeed = 2,
    kWindDir = 3,
    kAirTemp = 4,
    kFuelTemp = 5,
    kRelHum = 6,
    kVolts = 7,
    kGustSpeed = 8,
    kFuelMoisture = 9,
    kGustDirection = 10,
    kSolar = 11,
    kTypes = 12
};

bool Contains(std::string_view token, const char* text)
{
    return token.find(text) != std::string_view::npos;
}

// Every blank directly after `word` and before a non-blank becomes "-".
void JoinAfter(std::string& line, const char* word)
{
    const std::size_t n = std::strlen(word);
    for (std::size_t p = line.find(word); p != std::string::npos; p = line.find(word, p + 1))
    {
        const std::size_t b = p + n;
        if (b + 1 < line.size() && line[b] == ' ' && line[b + 1] != ' ' && line[b + 1] != '\n' &&
            line[b + 1] != '\r')
            line[b] = '-';
    }
}

// Cuts a line into at most `limit` tokens: at the separator, or at white space when it is a
// blank.
void Tokenise(std::string_view line, char separator, std::vector<std::string_view>& tokens,
              std::size_t limit = kMaxColumns)
{
    tokens.clear();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (separator == ' ')
    {
        std::size_t i = 0;
        while (tokens.size() < limit)
        {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            if (i >= line.size())
                break;
            const std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            tokens.push_back(line.substr(start, std::min(i - start, kMaxToken)));
        }
        return;
    }
    std::size_t start = 0;
    while (tokens.size() < limit)
    {
        const std::size_t end = line.find(separator, start);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        tokens.push_back(line.substr(start, std::min(stop - start, kMaxToken)));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

// Whether a line begins (after blanks and a sign) with no digit, or with zeros only. Such a line,
// not beginning with "0", ends a block of data lines.
bool StartsWithNoDigitOrZeros(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        ++i;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if (line[i] != '0')
            return false;
    return true;
}

struct HeaderState
{
    std::array<int, kMaxColumns> type{};
    std::array<std::string, kMaxColumns> unit; // the first header line's token of each column
    bool langleys = false;
    char separator = 0; // 0 until the first header line of the file decides it
    int columns = 0;    // the columns the widest line of the header block names
};

void ReadHeaderLine(std::string line, int which, HeaderState& h,
                    std::vector<std::string_view>& tokens)
{
    if (which == 1)
    {
        h.type.fill(kNone);
        for (std::string& u : h.unit)
            u.clear();
        h.columns = 0;
        if (h.separator == 0)
        {
            h.separator = ' ';
            for (char c : line)
                if (c == ',' || c == '\t' || c == ';')
                {
                    h.separator = c;
                    break;
                }
        }
        JoinAfter(line, "Deg");
    }
    else if (which == 2)
    {
        JoinAfter(line, "Av");
        JoinAfter(line, "Mx");
    }
    Tokenise(line, h.separator, tokens);
    int column = 0;
    for (const std::string_view t : tokens)
    {
        if (column >= kMaxColumns)
            break;
        if (t == ":")
            continue;
        if (t.empty())
            break;
        int type = kNone;
        int target = column;
        if (which == 1)
        {
            h.unit[static_cast<std::size_t>(column)] = std::string(t);
            if (Contains(t, "LST"))
                type = kDateTime;
            else if ((Contains(t, "in") && !Contains(t, "in.Hg")) || t == "mm")
                type = kPrecip;
            else if (Contains(t, "volts"))
                type = kVolts;
            else if (Contains(t, "ly"))
            {
                type = kSolar;
                h.langleys = true;
            }
            else if (Contains(t, "w/m2") || Contains(t, "W/m2"))
            {
                type = kSolar;
                h.langleys = false;
            }
        }
        else if (which == 2)
        {
            static const std::pair<const char*, int> kWords[] = {
                {"Date/Time", kDateTime}, {"Precip", kPrecip},  {"Barom", kVolts},
                {"Battery", kVolts},      {"Wind", kWindSpeed}, {"Av-Air", kAirTemp},
                {"Fuel", kFuelTemp},      {"Rel", kRelHum},     {"Dir", kGustDirection},
                {"Mx-Gust", kGustSpeed}};
            for (const auto& [word, ty] : kWords)
                if (Contains(t, word))
                {
                    type = ty;
                    break;
                }
        }
        else
        {
            const bool shift = h.separator == ' ';
            if (Contains(t, "YYMMDDhhmm"))
                type = kDateTime;
            else if (Contains(t, "HumidtyVoltage"))
            {
                // One token over two columns: the next token belongs to the column after next.
                column += 2;
                continue;
            }
            else if (Contains(t, "Direc"))
            {
                type = kWindDir;
                target = column + (shift ? 1 : 0);
            }
            else if (Contains(t, "Moistur"))
            {
                type = kFuelMoisture;
                target = column + (shift ? 1 : 0);
            }
            else if (Contains(t, "MxGust"))
            {
                type = kGustDirection;
                target = column + (shift ? 1 : 0);
            }
        }
        if (type != kNone && target < kMaxColumns)
            h.type[static_cast<std::size_t>(target)] = type;
        ++column;
        h.columns = std::max(h.columns, std::min(std::max(column, target + 1), kMaxColumns));
    }
    h.columns = std::max(h.columns, std::min(column, kMaxColumns));
}

// The inches of one unit of the precipitation column the header names: "in" 1, "mm" 1/25.4;
// 0 when the header names no unit it knows (`unit` is then the unit named, or empty).
double PrecipScale(const HeaderState& h, std::string& unit)
{
    unit.clear();
    for (int c = 0; c < kMaxColumns; ++c)
        if (h.type[static_cast<std::size_t>(c)] == kPrecip)
        {
            unit = h.unit[static_cast<std::size_t>(c)];
            if (Contains(unit, "in") && !Contains(unit, "in.Hg"))
                return 1.0;
            if (unit == "mm")
                return 1.0 / 25.4;
            return 0.0;
        }
    return 1.0; // no precipitation column
}

// The date-time of a reading as the listing writes it: "YYMMDDhhmm".
std::string WrccTime(double t)
{
    const COleDateTime c(t);
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d", c.GetYear() % 100, c.GetMonth(),
                  c.GetDay(), c.GetHour(), c.GetMinute());
    return text;
}

} // namespace

long ImportWrccFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                    const std::string& stationId, bool enableFuture)
{
    platform::BusyCursor busy;
    Log(log, "**************************************************\nImport File Name: %s\n",
        path.string().c_str());
    std::unique_ptr<platform::Working> working =
        platform::Get().StartWorking("Importing WRCC RAWS Data");
    if (working)
    {
        working->Reset();
        working->SetMessage("Reading: " + path.string());
        working->SetCaption("Importing WRCC RAWS Data");
    }

    long records = 0, errors = 0, warnings = 0, appended = 0, updated = 0, lineNo = 0;
    // Readings within an hour merged into its record; records at a time the file gave already,
    // and records whose values the stored row of their time held already (nothing of either is
    // stored; the first are errors of the file).
    long mergedReadings = 0, timeDuplicates = 0, duplicates = 0;
    // Errors of the file that are no record (a file that cannot be read, one without data lines,
    // data lines left unread, a database error): they count among the errors the import
    // reports, not among its rejected records.
    long fileErrors = 0;
    linefields::ExtraFields extra;
    int extraLayout = 0; // the columns of the header of the first line with more fields
    const std::string target = stationId;
    // Every reader's station ids by one rule: a listing is stored under no id another reader
    // refuses.
    if (const std::string refused = StationIdRefusal(target); !refused.empty())
    {
        Log(log, "\tError: the station id '%s' %s: the listing is not read\n",
            fieldtext::Shown(target).c_str(), refused.c_str());
        return 1;
    }
    // A station without observations receives only new rows.
    bool fresh = false;
    try
    {
        CStatement held = db.Prepare("SELECT 1 FROM [WXObs] WHERE [StationID] = ?1 LIMIT 1");
        held.Bind(1, target);
        fresh = !held.Step();
    }
    catch (const CDBException&)
    {
    }

    enum class Pass
    {
        Done,
        Cancelled,
        Disordered
    };
    // Reads the listing into the database, writing its log lines to `log`. The readings are
    // taken in time order. `direct` (a station without observations): they are taken as they are
    // read, in the file's one transaction, while the listing keeps time order; a reading earlier
    // than the one before it ends the pass (Disordered), which then leaves nothing. Otherwise
    // every reading is staged first, and the staged readings are taken in time order.
    auto readListing = [&](bool direct, std::FILE* log) -> Pass
    {
        records = errors = warnings = appended = updated = lineNo = 0;
        mergedReadings = timeDuplicates = duplicates = fileErrors = 0;
        extra = linefields::ExtraFields();
        extraLayout = 0;
        bool cancelled = false, disordered = false;
        // The latest time read, and the first record earlier than it.
        double lastRead = -1e300;
        long backInTime = 0;
        try
        {
            CWxStaging staging(db);
            long regularHour = 13;
            staging.RegularHour(target, regularHour);
            // The station's readings in time order: a reading at a time read already is set aside,
            // the first of each hour makes the hour's row, and a later one within the hour is a
            // reading between whole hours, whose rain goes to the hour after it. The stored rows
            // around them count with the rain they hold, and an hour of the listing that a stored
            // hour after it may count already keeps what the database holds
            // (hourlyrain::ImportRain).
            hourlyrain::ImportRain rain(2.0);
            // A listing with a precipitation column read: only its hours without a total are
            // named as such.
            bool precipRead = false;
            StoredRain around(db, target, fresh);
            std::vector<hourlyrain::ImportRain::Result> ready;
            struct Between
            {
                long hourRecord = 0;
                bool hourStored = false;
                double time = 0.0;
            };
            std::unordered_map<long, Between> between;
            // The hours of the listing whose rain is not settled yet: whether the import stored
            // the row, and its id.
            struct Hour
            {
                long record = 0;
                bool stored = false;
                bool rainOnly = false; // a stored row that took nothing but the hourly rain
                bool gaugeAdded = false; // a stored row that took the listing's gauge reading
                std::int64_t rowid = 0;
                // Of a rainOnly row: the values the stored row holds otherwise, told once its
                // rain is settled (merged, or a duplicate when that rain is held back).
                std::string differing;
                std::string when;
            };
            std::deque<Hour> hours; // in the order of their results
            // The rows the import stored, for the 24-hour summaries.
            std::vector<CWxSet::WrittenRow> written;
            // A station without observations: the day's rain of each row is counted as the row
            // is written, from the rows written before it (a row that begins a series, and so
            // is one only because of the row after it, is counted once the import is through).
            // A stored hour's rain taken back afterwards leaves it to the pass over the dates.
            DayRainAsWritten dayRain;
            bool dayInline = fresh;
            double previous = -1e300, hour = -1e300, first = 1e300, last = -1e300;
            long hourRecord = 0, moved = 0;
            bool hourStored = false;
            StoredRow row;
            // A reading between whole hours is told, and counted as merged, where the import stored
            // its hour's row or the row that took its rain; otherwise it repeats what is stored.
            auto settle = [&](const hourlyrain::Part& part, bool taken, const std::string& where)
            {
                const auto it = between.find(part.id);
                if (it == between.end())
                    return;
                const Between b = it->second;
                between.erase(it);
                if (!b.hourStored && !taken)
                {
                    ++duplicates;
                    return;
                }
                // A fall of the total is said with the reading; a rise beyond the limit is
                // warned of as on an hour's record.
                std::string fell = hourlyrain::NoteText(part);
                if (!fell.empty())
                    fell = "; " + fell;
                if (taken)
                    Log(log,
                        "\tRecord Number %ld, %s - a reading within the hour of record %ld: its "
                        "other "
                        "values are not stored; its rain (%.3f in) is counted in the hour of "
                        "%s%s\n",
                        part.id, WrccTime(b.time).c_str(), b.hourRecord, part.rain, where.c_str(),
                        fell.c_str());
                else
                    Log(log,
                        "\tRecord Number %ld, %s - a reading within the hour of record %ld: its "
                        "other "
                        "values are not stored, nor is its rain (%.3f in): %s%s\n",
                        part.id, WrccTime(b.time).c_str(), b.hourRecord, part.rain, where.c_str(),
                        fell.c_str());
                if (part.note == hourlyrain::Note::Jump)
                {
                    Log(log,
                        "\tWARNING: Record Number %ld, %s - Current Precip (%8.4f) is invalid. "
                        "Recip counter reset.\n",
                        part.id, WrccTime(b.time).c_str(), part.rise);
                    ++warnings;
                }
                ++mergedReadings;
            };
            // A record whose hour is stored with other values: merged into it when it filled a
            // blank, else a duplicate.
            const auto tellDiffering =
                [&](long record, const std::string& when, const std::string& differing, bool merged)
            {
                Log(log,
                    merged ? "\tRecord Number %ld, %s - merged into the stored observation of "
                             "this hour, which keeps its other values: %s\n"
                           : "\tRecord Number %ld, %s - duplicate record rejected (the station "
                             "holds this hour with other values: %s)\n",
                    record, when.c_str(), differing.c_str());
            };
            // The hours of the listing once their rain is settled: its note in the log, and the
            // readings within the hour before it told where their rain went. An hour that a stored
            // hour after it may count already is left without the rain it was written with.
            auto settleHours = [&]
            {
                for (const hourlyrain::ImportRain::Result& result : ready)
                {
                    if (hours.empty() || hours.front().record != result.id)
                        continue;
                    Hour h = hours.front();
                    hours.pop_front();
                    const hourlyrain::RowRain& counted = result.counted;
                    const long record = static_cast<long>(result.id);
                    if (h.stored && counted.note == hourlyrain::Note::HeldLater)
                    {
                        staging.ClearHourlyPrecip(h.rowid);
                        if (h.gaugeAdded)
                            staging.ClearPrecipTotal(h.rowid);
                        dayInline = false;
                        // A stored row that took nothing else is as it was: the record stored
                        // nothing (a listing imported again tells nothing of it).
                        if (h.rainOnly)
                        {
                            h.stored = false;
                            --updated;
                            ++duplicates;
                            // Nor do the 24-hour summaries write into it.
                            const double at = HourOf(result.time);
                            written.erase(
                                std::remove_if(written.begin(), written.end(),
                                               [at](const CWxSet::WrittenRow& w)
                                               { return std::fabs(w.time - at) <= kHalfSecond; }),
                                written.end());
                        }
                    }
                    if (!h.differing.empty())
                        tellDiffering(record, h.when, h.differing, h.stored);
                    if (h.stored)
                    {
                        if (counted.note == hourlyrain::Note::Jump)
                        {
                            Log(log,
                                "\tWARNING: Record Number %ld, %s - Current Precip (%8.4f) is "
                                "invalid. Recip counter reset.\n",
                                record, WrccTime(result.time).c_str(), counted.rise);
                            ++warnings;
                        }
                        else if (const std::string note = hourlyrain::NoteText(counted);
                                 !note.empty() &&
                                 (precipRead || counted.note != hourlyrain::Note::Missing))
                            Log(log, "\tRecord Number %ld, %s - %s\n", record,
                                WrccTime(result.time).c_str(), note.c_str());
                    }
                    if (!counted.parts.empty())
                    {
                        const std::string when = LogTime(HourOf(result.time));
                        const std::string where =
                            counted.rain ? when
                            : counted.note == hourlyrain::Note::HeldLater
                                ? "the hour of " + when + " keeps what the database holds"
                                : "the hour of " + when + " has no rain that can be counted";
                        for (const hourlyrain::Part& part : counted.parts)
                            settle(part, h.stored && counted.rain.has_value(), where);
                    }
                }
                ready.clear();
            };

            // The readings of one hour ending (10:01 to 11:00 make the hour of 11:00): the last
            // makes the hour's row, those before it are readings between whole hours, whose
            // rain the row counts. A reading waits for the next one to tell which it is.
            StagedRow held;
            bool holding = false;
            std::vector<long> openBetween; // the readings before the row of their hour
            auto process = [&](StagedRow& s, bool asRow)
            {
                const double t = s.row.obsDate;
                // The date-time as the listing writes it, for the log lines that name it.
                const auto text = [&t] { return WrccTime(t); };
                hourlyrain::Reading reading;
                reading.time = t;
                reading.id = s.recordNo;
                if (!s.gauge.IsNull())
                    reading.total = s.gauge.AsDouble();
                const double h = HourEnding(t);
                // The stored rows before the reading count first (the row of its hour is its own).
                around.Before(asRow ? h : t, rain, ready);
                settleHours();
                if (!asRow)
                {
                    rain.Between(reading);
                    around.Reached(t);
                    between[s.recordNo] = {0, false, t};
                    openBetween.push_back(s.recordNo);
                    return;
                }
                hour = h;
                hourRecord = s.recordNo;
                s.row.hour = COleDateTime(h).GetHour();
                const bool meets = !fresh && staging.FindAt(target, h, row);
                // The listing's hourly rain fills the stored row of its hour only where it has
                // none.
                hourlyrain::ImportRain::Row given;
                given.id = s.recordNo;
                given.time = h;
                given.source = hourlyrain::ImportRain::Source::Total;
                given.value = reading.total;
                given.added = !meets;
                given.holds = !meets || row.hourlyPrecip.IsNull();
                if (meets && !row.hourlyPrecip.IsNull())
                    given.stored =
                        static_cast<double>(static_cast<float>(row.hourlyPrecip.AsDouble()));
                given.gauge = !meets || !row.v[kPrecipTotal].IsNull();
                const hourlyrain::RowRain counted = rain.Add(given, ready);
                around.Reached(h);
                s.hourlyPrecip.Clear();
                if (counted.rain)
                    s.hourlyPrecip.SetReal(*counted.rain);

                if (!meets)
                {
                    row.rowid = 0;
                    row.typeNull = true;
                    row.obsType.clear();
                    for (WxValue& v : row.v)
                        v.Clear();
                    row.hourlyPrecip.Clear();
                    row.srSow.Clear();
                    row.srWetFlag.Clear();
                }
                // Staged values fill only what the stored row lacks; a stored row that holds
                // every value the record gives is left as it is (a duplicate).
                bool filled = false, filledOther = false;
                const bool gaugeBefore = !row.v[kPrecipTotal].IsNull();
                if (row.typeNull)
                {
                    row.obsType = s.row.obsType;
                    row.typeNull = false;
                    filled = true;
                }
                for (int i = 0; i < kMergeColumns; ++i)
                {
                    WxValue& to = row.v[static_cast<std::size_t>(i)];
                    const WxValue& from = s.row.v[static_cast<std::size_t>(i)];
                    // A stored row that keeps a rain of its own takes no gauge reading: the
                    // day's rain would take that rain for the gauge's rise over the hours
                    // before it.
                    if (i == kPrecipTotal && !row.hourlyPrecip.IsNull())
                        continue;
                    if (to.IsNull() && !from.IsNull())
                    {
                        to = from;
                        filled = true;
                        filledOther = filledOther || i != kPrecipTotal;
                    }
                }
                // A stored row that takes nothing but the hourly rain (and the gauge's reading
                // that goes with it) is left as it was when that rain is held back.
                const bool valuesFilled = filledOther;
                if (row.hourlyPrecip.IsNull() && !s.hourlyPrecip.IsNull())
                {
                    row.hourlyPrecip = s.hourlyPrecip;
                    filled = true;
                }
                // Values the stored row of the hour holds otherwise stay as stored: the record
                // is named with them.
                std::string differing = meets ? DifferingValues(s.row.v, row.v) : std::string();
                if (const std::string rainDiffers =
                        meets ? DifferingRain(s.hourlyPrecip, row.hourlyPrecip) : std::string();
                    !rainDiffers.empty())
                    differing += (differing.empty() ? "" : ", ") + rainDiffers;
                hourStored = !meets || filled;
                for (const long id : openBetween)
                    if (const auto it = between.find(id); it != between.end())
                    {
                        it->second.hourRecord = s.recordNo;
                        it->second.hourStored = hourStored;
                    }
                openBetween.clear();
                Hour& stored = hours.emplace_back();
                stored.record = s.recordNo;
                stored.stored = hourStored;
                stored.rainOnly = meets && hourStored && !valuesFilled;
                stored.gaugeAdded = meets && !gaugeBefore && !row.v[kPrecipTotal].IsNull();
                if (stored.rainOnly)
                {
                    stored.differing = differing;
                    stored.when = LogTime(t);
                }
                else if (!differing.empty())
                    tellDiffering(s.recordNo, LogTime(t), differing, filled);
                if (!hourStored)
                    ++duplicates;
                else
                {
                    ++(meets ? updated : appended);
                    const char type = row.obsType.empty()
                                          ? '\0'
                                          : static_cast<char>(std::toupper(
                                                static_cast<unsigned char>(row.obsType[0])));
                    const int daily =
                        type == 'O' || (type == 'R' && s.row.hour == regularHour) ? 1 : 0;
                    if (dayInline)
                        dayRain.Count(h, type == 'O',
                                      row.hourlyPrecip.IsNull()
                                          ? std::nullopt
                                          : std::optional<double>(
                                                static_cast<float>(row.hourlyPrecip.AsDouble())),
                                      !row.v[kPrecipTotal].IsNull(), row.v);
                    stored.rowid = staging.Write(target, h, s.row.hour, row, daily, true);
                    // A station without observations holds the listing's rows only.
                    if (!fresh)
                        written.push_back({h, !meets});
                    first = std::min(first, h);
                    last = std::max(last, h);
                    const WxValue& solar = s.row.v[kSolarRadiation];
                    if (!solar.IsNull() && solar.AsLong() > 1500)
                    {
                        Log(log,
                            "\tWARNING: Record Number %ld, %s - SolarRadiation (%ld) appears to "
                            "be invalid\n",
                            s.recordNo, text().c_str(), solar.AsLong());
                        ++warnings;
                    }
                    const WxValue& gust = s.row.v[kGustSpd];
                    if (!gust.IsNull() && gust.AsLong() > 100)
                    {
                        Log(log,
                            "\tWARNING: Record Number %ld, %s - Gust Speed (%ld) appears to be "
                            "invalid\n",
                            s.recordNo, text().c_str(), gust.AsLong());
                        ++warnings;
                    }
                }
            };
            auto take = [&](StagedRow& s) -> bool
            {
                if (!Pump(working.get()))
                {
                    cancelled = true;
                    return false;
                }
                if (working && ++moved % 100 == 0)
                    working->SetCount(moved);
                const double t = s.row.obsDate;
                if (std::fabs(t - previous) <= kHalfSecond)
                {
                    // A time the file gave already, on an earlier line: it adds nothing.
                    Log(log,
                        "\tRecord Number %ld, %s - duplicate record rejected (time "
                        "duplicate)\n",
                        s.recordNo, WrccTime(t).c_str());
                    ++timeDuplicates;
                    return true;
                }
                previous = t;
                if (holding)
                    process(held,
                            std::fabs(HourEnding(held.row.obsDate) - HourEnding(t)) > kHalfSecond);
                held = s;
                holding = true;
                return true;
            };

            const double now = COleDateTime(platform::Get().Now()).m_dt;

            std::FILE* in = OpenInput(path, log);
            CTransactionScope fileScope(db);
            if (!in)
                ++fileErrors;
            else
            {
                CLineInput input(in, kMaxLine);
                HeaderState header;
                int state = 0;
                std::vector<std::string_view> tokens;
                tokens.reserve(kMaxColumns);
                std::array<std::string_view, kTypes> field;
                std::string text;
                // Every reading accepted is staged at its own time, minutes and all: the move takes
                // them in time order, sets repeated times aside and counts the rain from the
                // totals.
                StagedRow staged;
                staged.row.stationId = stationId;
                staged.row.obsType = "R";
                // A line within the data that is no data line ends the data: the data lines after
                // it up to the next header or the end are not read, and the log says so (a title
                // line before the next header is no loss).
                long dataEndLine = 0, unread = 0;
                std::string dataEndText;
                // A header line holding a control byte cannot tell its columns (a unit such as
                // "in.Hg" so spoiled would read as a precipitation): its data lines are not read,
                // and the log names the line and, at the next header or the end, how many were
                // passed over.
                long damagedHeaderLine = 0, damagedUnread = 0;
                // The inches of the header's precipitation unit (-1 until the first data line
                // under the header; 0: a unit not known, whose totals are not read).
                double precipScale = -1.0;
                long headerLine = 0;
                auto tellDamagedHeader = [&]
                {
                    if (damagedHeaderLine > 0 && damagedUnread > 0)
                    {
                        Log(log,
                            "\tError: the %ld data %s under the header of line %ld %s not read.\n",
                            damagedUnread, damagedUnread == 1 ? "line" : "lines", damagedHeaderLine,
                            damagedUnread == 1 ? "was" : "were");
                        ++fileErrors;
                    }
                    damagedHeaderLine = 0;
                    damagedUnread = 0;
                };
                auto tellDataEnd = [&](const char* upTo)
                {
                    if (dataEndLine > 0 && unread > 0)
                    {
                        Log(log,
                            "\tError: the data ended at line %ld (\"%s\"), which is no data line: "
                            "the %ld data %s after it up to %s %s not read.\n",
                            dataEndLine, dataEndText.c_str(), unread,
                            unread == 1 ? "line" : "lines", upTo, unread == 1 ? "was" : "were");
                        ++fileErrors;
                    }
                    dataEndLine = 0;
                    unread = 0;
                };
                for (;;)
                {
                    if (!Pump(working.get()))
                    {
                        cancelled = true;
                        break;
                    }
                    if (!input.NextLine(text))
                        break;
                    lineNo = input.LineNumber();
                    if (input.Overlong())
                    {
                        LogOverlongLine(input, lineNo, kMaxLine, false, log);
                        ++fileErrors;
                        continue;
                    }
                    const std::string_view line(text);
                    const char first = text.empty() ? '\0' : text[0];
                    switch (state)
                    {
                    case 0:
                        state = first == ':' ? 1 : 0;
                        break;
                    case 1:
                        state = first == ' ' ? 1 : first == ':' ? 2 : 4;
                        break;
                    case 2:
                        state = first == ':' ? 3 : 4;
                        break;
                    case 3:
                        state = 4;
                        break;
                    default:
                        // Lengths count the line with its line end.
                        if (first == ':')
                            state = 1;
                        else if (text.size() + 1 < 2 || first == ' ')
                            state = 0;
                        else if (StartsWithNoDigitOrZeros(text) && first != '0')
                            state = 0;
                        if (state == 0)
                        {
                            dataEndLine = lineNo;
                            std::string shown = daycheck::Printable(text.substr(0, 40));
                            dataEndText = text.size() > 40 ? shown + "..." : shown;
                            continue;
                        }
                        break;
                    }
                    // A line after the end of the data that a data block would have taken.
                    if (state == 0 && dataEndLine > 0 && !text.empty() && first != ' ' &&
                        first != ':' && !(StartsWithNoDigitOrZeros(text) && first != '0'))
                        ++unread;
                    if (state == 1 && first == ':')
                    {
                        tellDataEnd(
                            ("line " + std::to_string(lineNo) + ", the next header,").c_str());
                        tellDamagedHeader();
                    }
                    if ((state == 1 && first == ':') || state == 2 || state == 3)
                    {
                        // The separator may be a tab; any other control byte spoils the header.
                        if (const std::size_t at = fieldtext::ControlByte(text);
                            at != std::string::npos && damagedHeaderLine == 0)
                        {
                            Log(log,
                                "\tError: Line Number %ld, the header line holds a control byte "
                                "(%s) "
                                "in column %zu: the data under it are not read\n",
                                lineNo, fieldtext::KeyControlName(text, at).c_str(), at + 1);
                            ++fileErrors;
                            damagedHeaderLine = lineNo;
                        }
                        ReadHeaderLine(text, state, header, tokens);
                        precipScale = -1.0;
                        headerLine = state == 1 ? lineNo : headerLine;
                        continue;
                    }
                    if (state != 4)
                        continue;
                    if (damagedHeaderLine > 0)
                    {
                        ++records;
                        ++damagedUnread;
                        continue;
                    }

                    // A data line, cut one token further than its header may name, so that a line
                    // with more fields than its header shows.
                    Tokenise(line, header.separator ? header.separator : ' ', tokens,
                             kMaxColumns + 1);
                    ++records;
                    if (working && records % 100 == 0)
                        working->SetCount(records);
                    // The last line of a file cut short within it: its last value may be cut too
                    // (an RH of 4 for 40).
                    if (header.columns > 0 && !input.Ended() &&
                        tokens.size() < static_cast<std::size_t>(header.columns))
                    {
                        Log(log, "\tRecord Number %ld (line %ld), %s\n", records, lineNo,
                            linefields::CutLineText(tokens.size(),
                                                    static_cast<std::size_t>(header.columns))
                                .c_str());
                        ++errors;
                        continue;
                    }
                    // The tokens of columns the header gives no type are not read, nor those past
                    // the columns it names.
                    if (const std::size_t held = linefields::FieldsHeld(tokens);
                        header.columns > 0 && held > static_cast<std::size_t>(header.columns))
                    {
                        if (extra.Count() == 0)
                            extraLayout = header.columns;
                        extra.Note(records, lineNo);
                    }
                    field.fill(std::string_view());
                    for (std::size_t i = 0; i < tokens.size() && i < kMaxColumns; ++i)
                    {
                        const int type = header.type[i];
                        if (type != kNone)
                            field[static_cast<std::size_t>(type)] = tokens[i];
                    }
                    auto missing = [&](int type)
                    {
                        const std::string_view t = field[static_cast<std::size_t>(type)];
                        return t.empty() || IsMissingToken(t);
                    };
                    // The number of a field as the file gives it; a field that is not a number, or
                    // one beyond the bounds of the column it goes to (`column`, a merged column, or
                    // -1), is logged and rejects the line. The caller stores its whole part: a
                    // value is checked before its decimals are dropped, so that 360.7 is no 360.
                    auto asRead = [&](int type, const char* name, int column, double& v)
                    {
                        const std::string_view t = field[static_cast<std::size_t>(type)];
                        if (fieldtext::Decimal(t, v, false, 2147483647.0) !=
                            fieldtext::Read::Number)
                        {
                            Log(log, "\tERROR: Record Number %ld, %s - %s (%s) is invalid\n",
                                records, daycheck::Printable(field[kDateTime]).c_str(), name,
                                daycheck::Printable(t).c_str());
                            ++errors;
                            return false;
                        }
                        if (const std::string outside = ValueAsReadOutside(column, v);
                            !outside.empty())
                        {
                            Log(log, "\tERROR: Record Number %ld, %s - %s\n", records,
                                daycheck::Printable(field[kDateTime]).c_str(), outside.c_str());
                            ++errors;
                            return false;
                        }
                        return true;
                    };
                    // The date-time field, blanks around it aside.
                    std::string_view dt = field[kDateTime];
                    while (!dt.empty() && (dt.front() == ' ' || dt.front() == '\t'))
                        dt.remove_prefix(1);
                    while (!dt.empty() && (dt.back() == ' ' || dt.back() == '\t'))
                        dt.remove_suffix(1);
                    const std::string dtText = daycheck::Printable(dt);
                    if (stationId.empty())
                    {
                        Log(log, "\tRecord Number %ld, no StationID\n", records);
                        ++errors;
                        continue;
                    }
                    if (dt.empty())
                    {
                        Log(log, "\tRecord Number %ld, no ObsDate\n", records);
                        ++errors;
                        continue;
                    }
                    if (dt.size() < 10)
                    {
                        Log(log, "\tRecord Number %ld, ObsDate is not valid.\n", records);
                        ++errors;
                        continue;
                    }
                    // The date and hour are written digit by digit: anything else is no date.
                    if (!fieldtext::Digits(dt.substr(0, 6)))
                    {
                        Log(log, "\tRecord Number %ld, %s - ObsDate is not valid (not a number).\n",
                            records, dtText.c_str());
                        ++errors;
                        continue;
                    }
                    if (!fieldtext::Digits(dt.substr(6, 2)))
                    {
                        Log(log, "\tRecord Number %ld, %s - ObsTime is not valid (not a number).\n",
                            records, dtText.c_str());
                        ++errors;
                        continue;
                    }
                    // The field is YYMMDDhhmm whole or no date-time.
                    if (dt.size() > 10 || !fieldtext::Digits(dt.substr(8, 2)))
                    {
                        Log(log,
                            "\tRecord Number %ld, %s - ObsDate is not valid (not YYMMDDhhmm).\n",
                            records, dtText.c_str());
                        ++errors;
                        continue;
                    }
                    auto two = [&dt](std::size_t at)
                    { return (dt[at] - '0') * 10L + (dt[at + 1] - '0'); };
                    const long yy = two(0);
                    const long month = two(2);
                    const long day = two(4);
                    const long hour = two(6);
                    const long minute = two(8);
                    const int year = static_cast<int>(yy <= 50 ? 2000 + yy : 1900 + yy);
                    if (month < 1 || month > 12)
                    {
                        Log(log, "\tRecord Number %ld, %s - ObsDate is not valid (bad month).\n",
                            records, dtText.c_str());
                        ++errors;
                        continue;
                    }
                    if (day < 1 || day > 31)
                    {
                        Log(log, "\tRecord Number %ld, %s - ObsDate is not valid (bad day).\n",
                            records, dtText.c_str());
                        ++errors;
                        continue;
                    }
                    if (hour < 0 || hour > 23)
                    {
                        Log(log, "\tRecord Number %ld, %s - ObsTime is not valid (bad hour).\n",
                            records, dtText.c_str());
                        ++errors;
                        continue;
                    }
                    // The minutes place a reading within its hour: the row is the hour's, its rain
                    // counts by the reading's own time.
                    if (minute > 59)
                    {
                        Log(log, "\tRecord Number %ld, %s - ObsTime is not valid (bad minute).\n",
                            records, dtText.c_str());
                        ++errors;
                        continue;
                    }
                    const COleDateTime when(year, static_cast<int>(month), static_cast<int>(day),
                                            static_cast<int>(hour), 0, 0);
                    if (!when.IsValid())
                    {
                        Log(log, "\tRecord Number %ld, %s - Date/Time is not valid: %d/%d/%04d\n",
                            records, dtText.c_str(), static_cast<int>(month), static_cast<int>(day),
                            year);
                        ++errors;
                        continue;
                    }
                    if (!enableFuture && when.m_dt > now)
                    {
                        Log(log,
                            "\tRecord Number %ld, %s - Date is not valid (future): %d/%d/%04d\n",
                            records, dtText.c_str(), static_cast<int>(month), static_cast<int>(day),
                            year);
                        ++errors;
                        continue;
                    }
                    // The range of the listing's own checks, on the value as read (a temperature
                    // of 120.5 is above 120, not 120).
                    auto outside = [&](int type, double lo, double hi, const char* format)
                    {
                        if (missing(type))
                            return false;
                        double v = 0;
                        const bool number =
                            fieldtext::Decimal(field[static_cast<std::size_t>(type)], v) ==
                            fieldtext::Read::Number;
                        if (number && v >= lo && v <= hi)
                            return false;
                        Log(log, format, records, dtText.c_str(),
                            daycheck::Printable(field[static_cast<std::size_t>(type)]).c_str());
                        ++errors;
                        return true;
                    };
                    if (outside(kAirTemp, -40, 120,
                                "\tERROR: Record Number %ld, %s - Temp (%s) is invalid\n") ||
                        outside(kRelHum, 0, 100,
                                "\tERROR: Record Number %ld, %s - RH (%s) is invalid\n") ||
                        outside(kWindSpeed, 0, 100,
                                "\tERROR: Record Number %ld, %s -  WindSpeed (%s) is invalid\n"))
                        continue;
                    // The running total of the gauge; a missing or negative one is no total (the
                    // move counts the next hour from the last good one). Millimetres are
                    // converted; a unit the reader does not know is not read.
                    if (precipScale < 0.0)
                    {
                        std::string unit;
                        precipScale = PrecipScale(header, unit);
                        if (!unit.empty() && precipScale > 0.0)
                            precipRead = true;
                        if (precipScale == 0.0)
                        {
                            Log(log,
                                "\tError: the header of line %ld names the precipitation unit "
                                "\"%s\", which is not known (\"in\" or \"mm\"): the "
                                "precipitation under it is not read\n",
                                headerLine, daycheck::Printable(unit).c_str());
                            ++fileErrors;
                        }
                    }
                    staged.gauge.Clear();
                    if (!missing(kPrecip) && precipScale > 0.0)
                    {
                        double total = 0.0;
                        if (fieldtext::Decimal(field[kPrecip], total) != fieldtext::Read::Number)
                        {
                            Log(log, "\tERROR: Record Number %ld, %s - Precip (%s) is invalid\n",
                                records, dtText.c_str(),
                                daycheck::Printable(field[kPrecip]).c_str());
                            ++errors;
                            continue;
                        }
                        if (total >= 0.0)
                            staged.gauge.SetReal(precipScale == 1.0 ? total : total * precipScale);
                        // The gauge's total is kept with its hour (a later listing counts on).
                    }
                    if (outside(
                            kFuelMoisture, 0, 100,
                            "\tERROR: Record Number %ld, %s -  Fuel Moisture (%s) is invalid\n"))
                        continue;

                    WxRow& r = staged.row;
                    for (WxValue& v : r.v)
                        v.Clear();
                    if (!staged.gauge.IsNull())
                        r.v[kPrecipTotal] = staged.gauge;
                    r.obsDate = COleDateTime(year, static_cast<int>(month), static_cast<int>(day),
                                             static_cast<int>(hour), static_cast<int>(minute), 0)
                                    .m_dt;
                    r.hour = static_cast<int>(hour);
                    double value = 0;
                    // Read whole and within their ranges by the checks above.
                    if (!missing(kAirTemp) && asRead(kAirTemp, "Temp", kTemp, value))
                        r.v[kTemp].SetInt(static_cast<long>(value));
                    if (!missing(kRelHum) && asRead(kRelHum, "RH", kRH, value))
                        r.v[kRH].SetInt(static_cast<long>(value));
                    if (!missing(kWindSpeed) && asRead(kWindSpeed, "WindSpeed", kWS, value))
                        r.v[kWS].SetInt(static_cast<long>(value));
                    staged.hourlyPrecip.Clear();
                    if (!missing(kWindDir))
                    {
                        // A direction outside 0 to 360 as read stays empty; one that is not a
                        // number rejects the line.
                        double d = 0;
                        if (!asRead(kWindDir, "WindDir", -1, d))
                            continue;
                        if (d >= 0 && d <= 360)
                        {
                            r.v[kCORCT2].SetInt(static_cast<long>(d));
                            r.v[kWDir].SetInt(DirectionCode(static_cast<long>(d)));
                        }
                    }
                    if (!missing(kSolar))
                    {
                        // In W/m2, checked as read, or in langleys, converted and checked before
                        // its fraction is dropped.
                        double sr = 0;
                        if (!asRead(kSolar, "SolarRadiation",
                                    header.langleys ? -1 : kSolarRadiation, sr))
                            continue;
                        if (header.langleys)
                        {
                            sr *= 11.6;
                            if (const std::string outside = ValueAsReadOutside(kSolarRadiation, sr);
                                !outside.empty())
                            {
                                Log(log, "\tERROR: Record Number %ld, %s - %s\n", records,
                                    dtText.c_str(), outside.c_str());
                                ++errors;
                                continue;
                            }
                        }
                        r.v[kSolarRadiation].SetInt(static_cast<long>(sr));
                    }
                    if (!missing(kGustDirection))
                    {
                        if (!asRead(kGustDirection, "Gust Direction", ::kGustDir, value))
                            continue;
                        r.v[::kGustDir].SetInt(static_cast<long>(value));
                    }
                    if (!missing(kGustSpeed))
                    {
                        if (!asRead(kGustSpeed, "Gust Speed", kGustSpd, value))
                            continue;
                        r.v[kGustSpd].SetInt(static_cast<long>(value));
                    }
                    // The measured 10-hour fuel stick, in percent.
                    if (!missing(kFuelMoisture))
                    {
                        // Read whole by the range check above.
                        double stick = 0.0;
                        fieldtext::Decimal(field[kFuelMoisture], stick);
                        // A stick of 0 % was not weighed.
                        if (daycheck::TenHourMoistureMeasured(stick))
                            r.v[kOMC10].SetReal(stick);
                    }
                    // A value outside its bounds refuses the line; within them, a solar radiation
                    // above 1500 W/m2 or a gust above 100 mph is stored with a warning.
                    staged.recordNo = records;
                    const std::string refused =
                        direct ? OutOfBounds(staged) : staging.Stage(staged);
                    if (!refused.empty())
                    {
                        Log(log, "\tERROR: Record Number %ld, %s - %s\n", records, dtText.c_str(),
                            refused.c_str());
                        ++errors;
                        continue;
                    }
                    // The first reading that goes back in time is named: the readings are
                    // taken in time order, not in the listing's.
                    if (staged.row.obsDate < lastRead - kHalfSecond && backInTime == 0)
                        backInTime = records;
                    lastRead = std::max(lastRead, staged.row.obsDate);
                    if (direct)
                    {
                        // Taken as it comes while the listing keeps time order.
                        if (backInTime != 0)
                        {
                            disordered = true;
                            break;
                        }
                        if (!take(staged))
                            break;
                    }
                }
                if (!cancelled && LogReadError(input, lineNo, log))
                    ++fileErrors;
                else if (!cancelled && records == 0)
                {
                    Log(log,
                        "\tError: %s is not a WRCC RAWS file: none of its %ld lines is a data line "
                        "after header lines beginning with \":\".\n",
                        path.string().c_str(), lineNo);
                    ++fileErrors;
                }
                else if (!cancelled)
                {
                    tellDataEnd("the end of the file");
                    tellDamagedHeader();
                }
                if (!cancelled && extra.Count() > 0)
                    Log(log, "\tWarning: %s\n",
                        extra.Warning(static_cast<std::size_t>(extraLayout)).c_str());
                if (!cancelled && backInTime != 0)
                    Log(log,
                        "\tNote: Record Number %ld goes back in time: the readings are taken in "
                        "time order, not in the order of the listing.\n",
                        backInTime);
                std::fclose(in);
            }

            if (cancelled || disordered)
                return cancelled ? Pass::Cancelled : Pass::Disordered; // the scope rolls back
            // After the last reading: the rain no hour took, and the 24-hour extremes and totals,
            // stored with the rows they come from.
            auto finish = [&]
            {
                if (holding)
                    process(held, true);
                holding = false;
                around.Finish(rain, ready);
                settleHours();
                for (const hourlyrain::Part& part : rain.Pending())
                    settle(part, false, "no later hour of the file counts it");
                if (appended + updated > 0)
                {
                    if (working)
                    {
                        working->Reset();
                        working->SetMessage("Recalculating min/max values...");
                    }
                    // The day's rain of the hours around the ones the listing wrote.
                    if (!dayInline)
                        dayrain::Apply(db, target, first, last + 1.0);
                    else
                        for (double t : dayRain.Undecided())
                            dayrain::Apply(db, target, t, t);
                    DeriveRange(db, target, first, last, kDeriveSummaries,
                                fresh ? nullptr : &written);
                }
            };
            if (direct)
            {
                finish();
                fileScope.Commit();
                return Pass::Done;
            }
            fileScope.Commit();

            if (working)
            {
                working->Reset();
                working->SetMessage("Updating Database");
            }
            CTransactionScope move(db);
            staging.ForEachStaged(stationId, false, take);
            if (cancelled)
                return Pass::Cancelled; // the scope rolls the station back
            finish();
            move.Commit();
        }
        catch (const CDBException& e)
        {
            Log(log, "\tError: database error, the import of this file stopped: %s\n",
                e.GetErrorMessage().c_str());
            ++fileErrors;
        }
        return Pass::Done;
    };

    // A listing in time order into a station without observations is written as it is read,
    // its log held until the pass is through; any other, or one found out of order, is staged.
    Pass pass = Pass::Disordered;
    if (fresh)
    {
        char* held = nullptr;
        std::size_t size = 0;
        if (std::FILE* out = open_memstream(&held, &size))
        {
            pass = readListing(true, out);
            std::fclose(out);
            if (pass != Pass::Disordered && log && size > 0)
                std::fwrite(held, 1, size, log);
        }
        std::free(held);
    }
    if (pass == Pass::Disordered)
        pass = readListing(false, log);
    bool cancelled = pass == Pass::Cancelled;
    if (!cancelled && !Pump(working.get()))
        cancelled = true;
    if (cancelled)
        return -1;
    Log(log,
        "Processed %ld weather records for stations %s:\n\tAppended %ld records.\n\tUpdated %ld "
        "existing records.\n\tRejected %ld records for bad data.\n\tField value warnings: %d\n",
        records, stationId.c_str(), appended, updated, errors, static_cast<int>(warnings));
    // With these the totals account for every data line read.
    if (mergedReadings > 0)
        Log(log, "\tMerged %ld readings within an hour into the record of that hour.\n",
            mergedReadings);
    if (duplicates + timeDuplicates > 0)
        Log(log, "\tRejected %ld duplicate records.\n", duplicates + timeDuplicates);
    // The errors of the hub's total: the rejected records, the time duplicates and the errors of
    // the file.
    return errors + timeDuplicates + fileErrors;
}
