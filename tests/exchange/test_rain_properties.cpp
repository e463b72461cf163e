// The promises of the stored rain, checked on generated gauge histories (RainHistories.h) run
// through the real readers into a copy of the template database:
// - every stored hour holds the rain that fell since the row before it (a gauge's reading) or in
//   its own hour (a line's own amount), in whole thousandths of an inch, or it is unknown and
//   the log names it;
// - every 24-hour amount and duration is the true sum of its 24 hours, or unknown: no window
//   holds rain that fell before it;
// - the same hours give the same stored values through every reader;
// - a history without defects is known everywhere but its first hour and first day.
// A failing case prints the history as RapidCheck shrank it; such a case becomes a row of the
// readers' table (test_import_hourly_precip.cpp).
#include "RainHistories.h"
#include "WxReadersFixture.h"

#include "db/OleDateTime.h"
#include "exchange/WxImport.h"

#include <rapidcheck/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>

namespace rc
{
template <>
struct Arbitrary<rainhistory::Reader>
{
    static Gen<rainhistory::Reader> arbitrary()
    {
        using rainhistory::Reader;
        return gen::element(Reader::Fw13, Reader::WrccInches, Reader::WrccMm, Reader::GenericGauge,
                            Reader::GenericOwn);
    }
};
} // namespace rc

namespace rainhistory
{
inline void showValue(Reader r, std::ostream& os)
{
    os << Name(r);
}
inline void showValue(const History& h, std::ostream& os)
{
    os << "first hour " << h.firstHour << ", base " << h.base << ", marker " << h.marker
       << "\nhour rain(thousandths) [absent A, blank B, reset R to]:";
    for (std::size_t i = 0; i < h.hours.size(); ++i)
    {
        const Hour& hr = h.hours[i];
        if (hr.rain == 0 && !hr.absent && !hr.blank && !hr.reset)
            continue;
        os << " " << i << ":" << hr.rain << (hr.absent ? "A" : "") << (hr.blank ? "B" : "");
        if (hr.reset)
            os << "R" << hr.resetTo;
    }
    os << "\nrepeated:";
    for (std::size_t i : h.repeated)
        os << " " << i;
    os << "\nswapped:";
    for (std::size_t i : h.swapped)
        os << " " << i;
}
} // namespace rainhistory

using namespace exchange_test;
using namespace rainhistory;

namespace
{

// Runs a property with a fixed seed and number of cases, so that it passes or fails alike every
// run; RC_PARAMS gives others (a seed and max_success, to search further).
// A seed of its own replays the cases of a search that once failed.
template <typename Testable>
void Check(Testable&& testable, int cases, std::uint64_t seed = 106)
{
    rc::detail::TestParams params = rc::detail::configuration().testParams;
    if (std::getenv("RC_PARAMS") == nullptr)
    {
        params.seed = seed;
        params.maxSuccess = cases;
    }
    const auto info = ::testing::UnitTest::GetInstance()->current_test_info();
    rc::detail::TestMetadata metadata;
    metadata.id = std::string(info->test_suite_name()) + "/" + info->name();
    metadata.description = info->name();
    const auto result =
        rc::detail::checkTestable(std::forward<Testable>(testable), metadata, params);
    if (!result.template is<rc::detail::SuccessResult>())
    {
        std::ostringstream text;
        rc::detail::printResultMessage(result, text);
        FAIL() << text.str();
    }
}

// A fresh copy of the template database in a folder of its own, with the readers over it.
class Store
{
public:
    Store()
    {
        static int n = 0;
        folder = NewFolder("rainprop" + std::to_string(++n));
        db = NewDatabase(folder);
    }
    ~Store()
    {
        db.reset();
        std::filesystem::remove_all(folder);
    }
    // Imports the text as the reader's file; the log of every import is kept.
    void Import(Reader reader, const std::string& text)
    {
        const auto file = folder / "in.txt";
        WriteText(file, text);
        const auto logFile = folder / "log.txt";
        std::FILE* out = std::fopen(logFile.string().c_str(), "w");
        switch (reader)
        {
        case Reader::Fw13:
        {
            CWxImport importer(*db);
            importer.ImportFw9Fw13File(file, out);
            break;
        }
        case Reader::WrccInches:
        case Reader::WrccMm:
            ImportWrccFile(*db, file, out, "123456", false);
            break;
        case Reader::GenericGauge:
        case Reader::GenericOwn:
        {
            genericwx::Layout layout;
            layout.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                             genericwx::fTemp,
                             reader == Reader::GenericOwn ? genericwx::fHourlyPrecip
                                                          : genericwx::fRainGauge};
            genericwx::ImportFile(*db, file, out, layout, {}, false);
            break;
        }
        }
        std::fclose(out);
        log += std::string("== ") + Name(reader) + "\n" + ReadText(logFile);
    }

    struct Row
    {
        std::size_t hour = 0;
        std::optional<double> hourly, amount;
        std::optional<long> duration;
        bool gauge = false;
    };
    std::vector<Row> Rows(const History& h)
    {
        std::vector<Row> rows;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db->Handle(),
                           "SELECT [ObsDate],[HourlyPrecip],[PPTAMT],[PPTDUR],[PrecipTotal] FROM "
                           "[WXObs] WHERE [StationID] = '123456' ORDER BY [ObsDate]",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
        {
            Row r;
            const std::string iso = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const double t = COleDateTime::FromIsoText(iso).m_dt;
            const double index = std::round((t - h.Time(0)) * 24.0);
            RC_ASSERT(index >= 0.0);
            r.hour = static_cast<std::size_t>(index);
            if (sqlite3_column_type(st, 1) != SQLITE_NULL)
                r.hourly = sqlite3_column_double(st, 1);
            if (sqlite3_column_type(st, 2) != SQLITE_NULL)
                r.amount = sqlite3_column_double(st, 2);
            if (sqlite3_column_type(st, 3) != SQLITE_NULL)
                r.duration = static_cast<long>(sqlite3_column_int64(st, 3));
            r.gauge = sqlite3_column_type(st, 4) != SQLITE_NULL;
            rows.push_back(r);
        }
        sqlite3_finalize(st);
        return rows;
    }

    std::filesystem::path folder;
    std::unique_ptr<CDatabase> db;
    std::string log;
};

// Whether the log names the hour (by its time as any reader writes it).
bool Named(const std::string& log, double t)
{
    const COleDateTime when(t);
    return log.find(when.Format("%m/%d/%Y %H:%M")) != std::string::npos ||
           log.find(when.Format("%y%m%d%H00")) != std::string::npos;
}

long Thousandths(double inches)
{
    return std::lround(inches * 1000.0);
}

// What every stored row of the station says against the truth: a row holding a gauge's reading
// has the rain since the reading counted from, a row without one its own hour's.
void ExpectTruth(const History& h, const std::vector<Store::Row>& rows, const std::string& log)
{
    RC_ASSERT(!rows.empty());
    for (std::size_t k = 0; k < rows.size(); ++k)
    {
        const Store::Row& r = rows[k];
        RC_ASSERT(r.hour < h.hours.size());
        RC_ASSERT(!h.hours[r.hour].absent);
        if (k > 0)
            RC_ASSERT(rows[k - 1].hour < r.hour);
        const double t = h.Time(r.hour);
        if (r.hourly)
        {
            // A whole number of thousandths of an inch, no binary residue.
            RC_ASSERT(*r.hourly == static_cast<double>(Thousandths(*r.hourly)) / 1000.0);
            // The rise since the last row the count stood on (one with a gauge reading or a
            // rain of its own: a row whose rain is missing and that holds no reading is counted
            // over), or the rain of its own hour (a line's own amount; over another reader's
            // row it may hold a gauge's reading). Where the two differ, the windows below tell
            // whether the day's rain took the right one.
            const long got = Thousandths(*r.hourly);
            const long own = h.hours[r.hour].rain;
            if (got != own)
            {
                RC_ASSERT(k > 0);
                std::size_t q = k - 1;
                while (q > 0 && !rows[q].gauge && !rows[q].hourly)
                    --q;
                RC_ASSERT(got == h.Rain(rows[q].hour, r.hour));
            }
        }
        else if (r.hour > 0)
        {
            if (!Named(log, t))
                RC_FAIL("the unknown hour of " + COleDateTime(t).Format("%m/%d/%Y %H:%M") +
                        " is not named in the log");
        }
        // The 24 hours ending at the row.
        RC_ASSERT(r.duration.has_value() <= r.amount.has_value());
        if (r.amount)
        {
            RC_ASSERT(r.hour >= 24);
            RC_ASSERT(Thousandths(*r.amount) == h.Rain(r.hour - 24, r.hour));
        }
        if (r.duration)
            RC_ASSERT(*r.duration == h.WetHours(r.hour - 24, r.hour));
    }
}

// A history without defects is known but for its first hour and its first day (a WRCC
// listing refuses a rise of more than 2 inches a step: its hour is not known).
void ExpectKnown(const History& h, Reader reader, const std::vector<Store::Row>& rows)
{
    if (h.AnyDefect())
        return;
    if (reader == Reader::WrccInches || reader == Reader::WrccMm)
        for (const Hour& hr : h.hours)
            if (hr.rain > 2000)
                return;
    RC_ASSERT(rows.size() == h.hours.size());
    for (const Store::Row& r : rows)
    {
        if (r.hour > 0)
            RC_ASSERT(r.hourly.has_value());
        if (r.hour >= 24)
        {
            RC_ASSERT(r.amount.has_value());
            RC_ASSERT(r.duration.has_value());
        }
    }
}

// FW13's five columns of thousandths hold totals below 100 in.
bool Fits(const History& h, Reader reader)
{
    if (reader != Reader::Fw13)
        return true;
    for (int total : h.Totals())
        if (total + h.offset > 99999)
            return false;
    return true;
}

// The rows as "hour:rain/amount/duration" in thousandths ("-" unknown); without the blank
// hours of `h` when given (an FW13 record holding "-9999" is refused, where another reader keeps
// its hour with its rain missing).
std::string Shown(const std::vector<Store::Row>& rows, const History* h = nullptr)
{
    std::ostringstream s;
    for (const Store::Row& r : rows)
    {
        if (h && h->hours[r.hour].blank)
            continue;
        s << r.hour << ":";
        if (r.hourly)
            s << Thousandths(*r.hourly);
        else
            s << "-";
        s << "/";
        if (r.amount)
            s << Thousandths(*r.amount);
        else
            s << "-";
        s << "/" << (r.duration ? std::to_string(*r.duration) : "-") << " ";
    }
    return s.str();
}

} // namespace

// One reader over a whole history, every defect among its lines.
TEST(RainProperties, EveryReaderStoresTheRainThatFellOrUnknown)
{
    Check(
        []
        {
            const Reader reader = *rc::gen::arbitrary<Reader>();
            const History h = *Histories();
            RC_PRE(Fits(h, reader));
            Store store;
            store.Import(reader, File(h, reader));
            const auto rows = store.Rows(h);
            RC_LOG() << Shown(rows) << "\n" << store.log;
            ExpectTruth(h, rows, store.log);
            ExpectKnown(h, reader, rows);
        },
        100);
}

// A season in two files, each through any reader, the second's hours after the first's, its
// totals on the same base or on one 1 or 5 inches higher (no rise of the gauge).
TEST(RainProperties, ASeasonInTwoFiles)
{
    Check(
        []
        {
            const Reader first = *rc::gen::arbitrary<Reader>();
            const Reader second = *rc::gen::arbitrary<Reader>();
            const History h = *Histories();
            RC_PRE(Fits(h, first) && Fits(h, second));
            const std::size_t split = *rc::gen::inRange<std::size_t>(2, h.hours.size() - 1);
            const int offset = *rc::gen::element(0, 0, 1000, 5000);
            History shifted = h;
            shifted.offset = offset;
            RC_PRE(Fits(shifted, second));
            Store store;
            store.Import(first, File(h, first, 0, split));
            store.Import(second, File(h, second, split, static_cast<std::size_t>(-1), offset));
            const auto rows = store.Rows(h);
            RC_LOG() << "split at " << split << "\n" << Shown(rows) << "\n" << store.log;
            ExpectTruth(h, rows, store.log);
        },
        60);
}

// Two readers over the same hours, in either order: the second changes nothing the first
// stored to something that did not fall.
void TwoReadersKeepTheTruth()
{
    const Reader first = *rc::gen::arbitrary<Reader>();
    const Reader second = *rc::gen::arbitrary<Reader>();
    const History h = *Histories();
    RC_PRE(Fits(h, first) && Fits(h, second));
    Store store;
    store.Import(first, File(h, first));
    store.Import(second, File(h, second));
    const auto rows = store.Rows(h);
    RC_LOG() << Shown(rows) << "\n" << store.log;
    ExpectTruth(h, rows, store.log);
}

TEST(RainProperties, TwoReadersOverTheSameHours)
{
    Check(TwoReadersKeepTheTruth, 60);
}

// The search that found a WRCC listing's gauge reading kept on a stored hour whose rain the
// listing then held back (an FW13 13:00 observation of an unknown day, the hour after it
// counting the rain): the hour had a reading and no rain, and the 24 hours after it were
// counted as known with that hour's rain in them.
TEST(RainProperties, TwoReadersOverTheSameHoursFoundCases)
{
    Check(TwoReadersKeepTheTruth, 300, 6);
}

// The same hours through each reader of running totals give the same stored hours and days
// (hours of at most 2 in: a WRCC listing refuses a larger rise, by its format's rule).
TEST(RainProperties, TheSameHoursGiveTheSameValuesThroughEveryReader)
{
    Check(
        []
        {
            History h = *Histories({.past100 = false, .above2 = false});
            // FW13's 13:00 record as an hourly total, as the other files give it (a daily
            // observation gives its hour only where the rest of its 24 hours is known).
            h.fw13Daily = false;
            RC_PRE(Fits(h, Reader::Fw13));
            std::string shown;
            std::vector<std::string> results;
            for (Reader reader :
                 {Reader::Fw13, Reader::WrccInches, Reader::WrccMm, Reader::GenericGauge})
            {
                Store store;
                store.Import(reader, File(h, reader));
                results.push_back(Shown(store.Rows(h), &h));
                shown += std::string(Name(reader)) + ": " + results.back() + "\n";
            }
            RC_LOG() << shown;
            for (const std::string& r : results)
                RC_ASSERT(r == results.front());
        },
        40);
}

// A daily station's records (FW13 "O" records, the user's own layout with "Precip Amt" and
// "Precip Dur"): every day stores its file's amount and duration, the true sums of its 24 hours,
// or nothing where its line gives none.
TEST(RainProperties, DailyRecordsKeepTheirDaysRain)
{
    Check(
        []
        {
            const bool fw13 = *rc::gen::arbitrary<bool>();
            const History h = *Histories({.resets = false, .disorder = false});
            Store store;
            const std::string text = DailyFile(h, fw13);
            RC_PRE(!text.empty());
            if (fw13)
                store.Import(Reader::Fw13, text);
            else
            {
                const auto file = store.folder / "in.txt";
                WriteText(file, text);
                genericwx::Layout layout;
                layout.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                                 genericwx::fTemp,      genericwx::fPrecipAmount,
                                 genericwx::fPrecipDuration};
                std::FILE* out = std::fopen((store.folder / "log.txt").string().c_str(), "w");
                genericwx::ImportFile(*store.db, file, out, layout, {}, false);
                std::fclose(out);
                store.log = ReadText(store.folder / "log.txt");
            }
            const auto rows = store.Rows(h);
            RC_LOG() << Shown(rows) << "\n" << store.log;
            const std::vector<std::size_t> days = DailyHours(h);
            std::size_t given = 0;
            for (std::size_t i : days)
                given += h.hours[i].absent ? 0 : 1;
            RC_ASSERT(rows.size() == given);
            for (const Store::Row& r : rows)
            {
                RC_ASSERT(std::find(days.begin(), days.end(), r.hour) != days.end());
                RC_ASSERT(!r.hourly.has_value());
                if (h.hours[r.hour].blank)
                {
                    RC_ASSERT(!r.amount.has_value());
                    RC_ASSERT(!r.duration.has_value());
                    continue;
                }
                RC_ASSERT(r.amount.has_value());
                RC_ASSERT(r.duration.has_value());
                RC_ASSERT(Thousandths(*r.amount) == h.Rain(r.hour - 24, r.hour));
                RC_ASSERT(*r.duration == h.WetHours(r.hour - 24, r.hour));
            }
        },
        40);
}
