// Properties of the weather export, checked on generated hourly rain histories: whichever reader
// stored a station's hours (the FW13 reader's running totals with a daily observation among
// them, a WRCC listing, a layout's rain gauge, a layout's own hourly or precipitation amounts), an FW13 or FW9 export imports back to the same hourly
// rain and the same rain and wet hours of every 24 hours, and a delimited export read back
// through a layout gives the same hours. What the format cannot carry comes back unknown, never
// as another value: the station's first hour (no total before it), an hour's own amount after
// hours absent from the table (a total's rise would make the absent hours' rain known), and the
// hour after unknown hours that the table does not count over (see Fw13Losses).
//
// Each property runs a fixed number of cases from a fixed seed, so that it passes or fails alike
// every run; RC_PARAMS (RapidCheck's own variable) sets another seed or count. (Without it the
// library still prints the seed of its own configuration, which these properties do not use.)
#include "ExchangeFixture.h"

#include "db/WxSet.h"
#include "exchange/GenericWxImport.h"
#include "exchange/WrccImport.h"
#include "exchange/WxExport.h"
#include "exchange/WxImport.h"

#include <rapidcheck.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace exchange_test
{
namespace
{

// One hour of a generated history: its rain in thousandths of an inch (nothing: the file gives
// no value for it), or no line at all.
struct Hour
{
    bool absent = false;
    std::optional<int> rain;
    bool reset = false; // the gauge is emptied before the hour's rain (totals only)
};

enum class Reader
{
    Fw13Totals,
    Wrcc,
    LayoutGauge,
    LayoutHourly,
    LayoutAmount,
};

const char* ReaderName(Reader r)
{
    switch (r)
    {
    case Reader::Fw13Totals: return "FW13 running totals";
    case Reader::Wrcc: return "WRCC listing";
    case Reader::LayoutGauge: return "layout rain gauge";
    case Reader::LayoutHourly: return "layout hourly amounts";
    default: return "layout precipitation amounts";
    }
}

struct History
{
    Reader reader = Reader::LayoutHourly;
    int startHour = 0; // of 1 July 2023
    int base = 0;      // the gauge's total before the first hour, thousandths
    std::vector<Hour> hours;
};

// Rain as gauges record it: mostly dry hours, traces, showers, storms and now and then an hour
// above 2 inches.
rc::Gen<int> RainGen()
{
    return rc::gen::weightedOneOf<int>({
        {60, rc::gen::just(0)},
        {10, rc::gen::inRange(1, 10)},
        {20, rc::gen::inRange(10, 400)},
        {6, rc::gen::inRange(400, 2000)},
        {2, rc::gen::inRange(2000, 2800)},
    });
}

rc::Gen<Hour> HourGen()
{
    return rc::gen::weightedOneOf<Hour>({
        {88, rc::gen::map(RainGen(), [](int r) { return Hour{false, r, false}; })},
        {5, rc::gen::just(Hour{false, std::nullopt, false})},
        {5, rc::gen::just(Hour{true, std::nullopt, false})},
        {2, rc::gen::map(RainGen(), [](int r) { return Hour{false, r, true}; })},
    });
}

rc::Gen<History> HistoryGen()
{
    return rc::gen::exec(
        []
        {
            History h;
            h.reader = *rc::gen::element(Reader::Fw13Totals, Reader::Wrcc, Reader::LayoutGauge,
                                         Reader::LayoutHourly, Reader::LayoutAmount);
            h.startHour = *rc::gen::inRange(0, 24);
            // Totals near the 100 inches that the FW13 field cannot hold, where a reader other
            // than FW13 gives them.
            h.base = h.reader != Reader::Fw13Totals && *rc::gen::inRange(0, 4) == 0
                         ? *rc::gen::inRange(97000, 99990)
                         : *rc::gen::inRange(0, 20000);
            const int count = *rc::gen::inRange(30, 100);
            h.hours = *rc::gen::container<std::vector<Hour>>(count, HourGen());
            // The first hour is in the file.
            h.hours.front().absent = false;
            return h;
        });
}

std::string TimeOf(int hourOffset, const char* format)
{
    const COleDateTime t = COleDateTime(2023, 7, 1, 0, 0, 0) + COleDateTimeSpan(0, hourOffset, 0, 0);
    return t.Format(format);
}

// The history written as its reader's file, the gauge's totals counted from the base (an
// FW13 total wraps to 0 before it passes what its five columns hold).
std::string FileOf(const History& h)
{
    std::ostringstream out;
    if (h.reader == Reader::Wrcc)
        out << ":LST,in,Deg F\n:Date/Time,Precip,Av Air\n:YYMMDDhhmm,Total,Temp\n";
    long total = h.base;
    for (std::size_t i = 0; i < h.hours.size(); ++i)
    {
        const Hour& hour = h.hours[i];
        const int at = h.startHour + static_cast<int>(i);
        // The gauge collects the hour's rain whether or not a line reports it.
        if (hour.reset)
            total = 0;
        total += hour.rain.value_or(0);
        if (h.reader == Reader::Fw13Totals && total > 99999)
            total = hour.rain.value_or(0);
        if (hour.absent)
            continue;
        char line[160];
        char value[32] = "";
        switch (h.reader)
        {
        case Reader::Fw13Totals:
        {
            // Columns 1-3 the type, 4-9 the station, 10-21 the time, 22 "R", 24-29 the
            // temperature and humidity, 52-56 the total, 62-63 the codes.
            std::string record(75, ' ');
            record.replace(0, 9, "W13pa0001");
            record.replace(9, 12, TimeOf(at, "%Y%m%d%H%M"));
            record.replace(21, 1, "R");
            record.replace(23, 6, " 70 40");
            // The observation of the day at 13:00: the rain of its 24 hours, where each of them
            // is given.
            const bool daily = (at % 24) == 13;
            std::optional<long> day;
            if (daily && i >= 23)
            {
                long sum = 0;
                bool given = true;
                for (std::size_t k = i - 23; k <= i; ++k)
                {
                    given = given && !h.hours[k].absent && h.hours[k].rain.has_value();
                    sum += h.hours[k].rain.value_or(0);
                }
                if (given)
                    day = sum;
            }
            if (daily)
                record.replace(21, 1, "O");
            if (daily ? day.has_value() : hour.rain.has_value())
            {
                std::snprintf(value, sizeof value, "%5ld", daily ? *day : total);
                record.replace(51, 5, value);
            }
            record.replace(61, 2, "21");
            std::snprintf(line, sizeof line, "%s\n", record.c_str());
            break;
        }
        case Reader::Wrcc:
            if (hour.rain)
                std::snprintf(value, sizeof value, "%.3f", static_cast<double>(total) / 1000.0);
            else
                std::snprintf(value, sizeof value, "-9999");
            std::snprintf(line, sizeof line, "%s,%s,70\n", TimeOf(at, "%y%m%d%H%M").c_str(), value);
            break;
        case Reader::LayoutGauge:
            if (hour.rain)
                std::snprintf(value, sizeof value, "%.3f", static_cast<double>(total) / 1000.0);
            std::snprintf(line, sizeof line, "pa0001,%s,70,%s\n",
                          TimeOf(at, "%m/%d/%Y,%H:%M").c_str(), value);
            break;
        case Reader::LayoutHourly:
        case Reader::LayoutAmount:
            if (hour.rain)
                std::snprintf(value, sizeof value, "%.3f", *hour.rain / 1000.0);
            std::snprintf(line, sizeof line, "pa0001,%s,70,%s\n",
                          TimeOf(at, "%m/%d/%Y,%H:%M").c_str(), value);
            break;
        }
        out << line;
    }
    return out.str();
}

// What a database holds of a row's rain, in thousandths.
struct StoredRain
{
    std::optional<long> hourly, amount, duration;
    bool gauge = false; // it holds the gauge's reading
};

std::optional<long> Thousandths(sqlite3_stmt* st, int column)
{
    if (sqlite3_column_type(st, column) == SQLITE_NULL)
        return std::nullopt;
    return std::lround(static_cast<float>(sqlite3_column_double(st, column)) * 1000.0);
}

std::map<std::string, StoredRain> RainOf(CDatabase& db)
{
    std::map<std::string, StoredRain> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.Handle(),
                       "SELECT [ObsDate],[HourlyPrecip],[PPTAMT],[PPTDUR],[PrecipTotal] FROM "
                       "[WXObs] ORDER BY [ObsDate]",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
    {
        StoredRain r;
        r.hourly = Thousandths(st, 1);
        r.amount = Thousandths(st, 2);
        if (sqlite3_column_type(st, 3) != SQLITE_NULL)
            r.duration = sqlite3_column_int64(st, 3);
        r.gauge = sqlite3_column_type(st, 4) != SQLITE_NULL;
        out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = r;
    }
    sqlite3_finalize(st);
    return out;
}

std::string Shown(const std::optional<long>& v)
{
    return v ? std::to_string(*v) : std::string("unknown");
}

class ExportRoundTrip
{
public:
    explicit ExportRoundTrip(const std::string& name) : m_folder(NewFolder(name)) {}
    ~ExportRoundTrip() { std::filesystem::remove_all(m_folder); }

    std::unique_ptr<CDatabase> Database(const std::string& name)
    {
        return NewDatabase(m_folder, name + std::to_string(++m_count) + ".cvr");
    }

    // Imports the history's file through its reader.
    void Store(CDatabase& db, const History& h)
    {
        const auto file = m_folder / "history.txt";
        WriteText(file, FileOf(h));
        std::FILE* log = std::fopen((m_folder / "log.txt").string().c_str(), "w");
        switch (h.reader)
        {
        case Reader::Fw13Totals:
        {
            CWxImport imp(db);
            imp.ImportFw9Fw13File(file, log);
            break;
        }
        case Reader::Wrcc:
            ImportWrccFile(db, file, log, "pa0001", false);
            break;
        case Reader::LayoutGauge:
        case Reader::LayoutHourly:
        case Reader::LayoutAmount:
            genericwx::ImportFile(db, file, log,
                                  LayoutOf(h.reader == Reader::LayoutGauge ? genericwx::fRainGauge
                                           : h.reader == Reader::LayoutHourly
                                               ? genericwx::fHourlyPrecip
                                               : genericwx::fPrecipAmount),
                                  {}, false);
            break;
        }
        std::fclose(log);
    }

    // Exports the database and imports the file into an empty one.
    std::unique_ptr<CDatabase> ThroughExport(CDatabase& db, wxexport::Format format)
    {
        CWxSet set(&db);
        set.m_strSort = "[StationID],[ObsDate]";
        set.Open();
        const auto file = m_folder / "export.txt";
        wxexport::DelimitedOptions o;
        o.fields = {0, 1, 2, 5, 24};
        o.delimiter = ",";
        EXPECT_GE(wxexport::WriteFile(set, file, format, o), 0);
        set.Close();
        m_exported = ReadText(file);
        auto back = Database("back");
        std::FILE* log = std::fopen((m_folder / "log2.txt").string().c_str(), "w");
        if (format == wxexport::Format::Delimited)
            genericwx::ImportFile(*back, file, log, LayoutOf(genericwx::fHourlyPrecip), {}, false);
        else
        {
            CWxImport imp(*back);
            imp.ImportFw9Fw13File(file, log);
        }
        std::fclose(log);
        return back;
    }

    const std::string& Exported() const { return m_exported; }

private:
    static genericwx::Layout LayoutOf(int rainField)
    {
        genericwx::Layout layout;
        layout.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                         genericwx::fTemp, rainField};
        return layout;
    }

    std::filesystem::path m_folder;
    int m_count = 0;
    std::string m_exported;
};

// The rows of `back` against those of `stored`: the same rows, each value the same, or unknown
// in `back` where the format cannot carry it (`mayLose`); never a value `stored` does not hold.
void Compare(const std::map<std::string, StoredRain>& stored,
             const std::map<std::string, StoredRain>& back,
             const std::function<bool(const std::string& time, const char* what)>& mayLose)
{
    RC_ASSERT(stored.size() == back.size());
    for (const auto& [time, s] : stored)
    {
        const auto found = back.find(time);
        RC_ASSERT(found != back.end());
        const StoredRain& b = found->second;
        const struct
        {
            const char* what;
            const std::optional<long>& a;
            const std::optional<long>& b;
        } values[] = {{"hourly", s.hourly, b.hourly},
                      {"amount", s.amount, b.amount},
                      {"duration", s.duration, b.duration}};
        for (const auto& v : values)
        {
            if (v.a == v.b)
                continue;
            if (!v.b && mayLose(time, v.what))
                continue;
            RC_FAIL(std::string(v.what) + " of " + time + ": " + Shown(v.a) + " stored, " +
                    Shown(v.b) + " after the round trip");
        }
    }
}

// What an FW9/FW13 export cannot carry: the first row's rain (no total before it); a row's own
// amount after hours absent from the table, and the days that hold such a row; and the days
// that begin at an hour whose rain is not known (written blank, the next total counts over it:
// the format cannot tell that the next hour's rise is that hour's own rain). And the hour after
// hours of unknown rain one of which the table does not count as covered by the next gauge
// reading (a refused rise, a blank amount before an own amount), with the days that hold it: a blank line
// is counted over by the next total, so the next line gives its own hour back unknown (a fall of
// the total), lest the windows that hold the unknown hour come back known.
std::function<bool(const std::string&, const char*)>
Fw13Losses(const std::map<std::string, StoredRain>& stored)
{
    std::vector<double> lost, unknown;
    std::vector<const StoredRain*> rows;
    for (const auto& entry : stored)
        rows.push_back(&entry.second);
    // As the day windows count them: a row without rain or gauge reading is covered by the
    // next gauge reading of known rain.
    const std::size_t n = rows.size();
    const auto unread = [&rows](std::size_t i) { return !rows[i]->hourly && !rows[i]->gauge; };
    std::vector<bool> covered(n, false);
    for (std::size_t i = n; i-- > 0;)
        if (unread(i) && i + 1 < n)
            covered[i] = unread(i + 1) ? covered[i + 1]
                                       : rows[i + 1]->gauge && rows[i + 1]->hourly.has_value();
    double previous = -1.0;
    std::size_t i = 0;
    // The hours of unknown rain just before, one of which the table does not count over.
    bool uncovered = false;
    for (const auto& [time, s] : stored)
    {
        const double t = COleDateTime::FromIsoText(time.c_str(), time.size()).m_dt;
        if (i == 0 || (s.hourly && !s.gauge && t - previous > 1.0 / 24.0 + 1.0 / 1440.0))
            lost.push_back(t);
        else if (uncovered)
            lost.push_back(t);
        uncovered = !s.hourly && (uncovered || !(unread(i) && covered[i]));
        if (!s.hourly)
            unknown.push_back(t);
        previous = t;
        ++i;
    }
    return [lost, unknown](const std::string& time, const char* what)
    {
        const double t = COleDateTime::FromIsoText(time.c_str(), time.size()).m_dt;
        const bool hourly = std::string(what) == "hourly";
        for (double l : lost)
            if (hourly ? std::fabs(l - t) < 1e-6 : l <= t + 1e-6 && l > t - 1.0 - 1e-6)
                return true;
        if (!hourly)
            for (double u : unknown)
                if (std::fabs(u - (t - 1.0)) < 1e-6)
                    return true;
        return false;
    };
}

// What a delimited export cannot carry: the 24 hours of a row whose hours are not all each
// hour's own (a gauge's rise over absent hours); and the rain of a gauge reading that covers the
// hours before it without rain or reading (its rise holds theirs too, whereas a file's amount is
// its own hour's: written blank, lest the days that begin after them come back known).
std::function<bool(const std::string&, const char*)>
DelimitedLosses(const std::map<std::string, StoredRain>& stored)
{
    std::vector<std::string> covering;
    bool unreadBefore = false;
    for (const auto& [time, s] : stored)
    {
        if (unreadBefore && s.hourly && s.gauge)
            covering.push_back(time);
        unreadBefore = !s.hourly && !s.gauge;
    }
    return [covering](const std::string& time, const char* what)
    {
        return std::string(what) != "hourly" ||
               std::find(covering.begin(), covering.end(), time) != covering.end();
    };
}

// The fixed seed and count of a property, unless RC_PARAMS gives them.
template <class Property> void CheckProperty(const char* name, int cases, Property&& property)
{
    rc::detail::TestMetadata metadata;
    metadata.id = name;
    metadata.description = name;
    rc::detail::TestParams params;
    if (std::getenv("RC_PARAMS"))
        params = rc::detail::configuration().testParams;
    else
    {
        params.seed = 20261218;
        params.maxSuccess = cases;
        params.maxSize = 100;
    }
    const auto result =
        rc::detail::checkTestable(std::forward<Property>(property), metadata, params);
    if (!result.template is<rc::detail::SuccessResult>())
    {
        std::ostringstream message;
        rc::detail::printResultMessage(result, message);
        ADD_FAILURE() << message.str();
    }
}

} // namespace

TEST(ExportProperties, Fw13AndFw9ExportsImportBackTheSameRain)
{
    platform::ScopedHeadless headless;
    headless.services.SetNow(LocalNoon(2024, 1, 1));
    ExportRoundTrip trip("fw13_round_trip");
    CheckProperty("FW13 and FW9 exports import back the same rain", 60,
                  [&]
                  {
                      const History h = *HistoryGen();
                      const bool fw9 = *rc::gen::arbitrary<bool>();
                      RC_TAG(ReaderName(h.reader));
                      auto db = trip.Database("stored");
                      trip.Store(*db, h);
                      const auto stored = RainOf(*db);
                      RC_PRE(!stored.empty());
                      auto back = trip.ThroughExport(
                          *db, fw9 ? wxexport::Format::Fw9 : wxexport::Format::Fw13);
                      RC_LOG() << ReaderName(h.reader) << "\n" << FileOf(h) << "\nexported:\n"
                               << trip.Exported();
                      Compare(stored, RainOf(*back), Fw13Losses(stored));
                  });
}

// A delimited export of the hourly rain, read back through a layout's hourly amounts: every
// hour as stored. (The 24 hours of a gauge's hours after absent hours are known from its rise;
// an hour's own amount leaves the absent hours unknown, so those days may come back unknown.)
TEST(ExportProperties, DelimitedExportReadsBackTheSameHours)
{
    platform::ScopedHeadless headless;
    headless.services.SetNow(LocalNoon(2024, 1, 1));
    ExportRoundTrip trip("delimited_round_trip");
    CheckProperty("a delimited export reads back the same hours", 30,
                  [&]
                  {
                      const History h = *HistoryGen();
                      RC_TAG(ReaderName(h.reader));
                      auto db = trip.Database("stored");
                      trip.Store(*db, h);
                      const auto stored = RainOf(*db);
                      RC_PRE(!stored.empty());
                      auto back = trip.ThroughExport(*db, wxexport::Format::Delimited);
                      RC_LOG() << ReaderName(h.reader) << "\n" << FileOf(h) << "\nexported:\n"
                               << trip.Exported();
                      Compare(stored, RainOf(*back), DelimitedLosses(stored));
                  });
}

} // namespace exchange_test
