// The demo database's two Washington stations, made from hourly RAWS CSVs by
// data/demo/raws_to_fw13.py and imported by our own FW13 reader: every hour's stored rain against
// the CSV it came from (tests/exchange/data/raws, the same files), for the whole year, and every
// daily observation's 24-hour amount against the CSV's 24 hours ending with it.
#include "ExchangeFixture.h"
#include "tests/support/demo_copy.h"

#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace exchange_test;

namespace
{

// An hour's precipitation in whole thousandths of an inch, as the converter takes it (mm / 25.4,
// rounded half away from zero); none where the CSV gives no value.
std::optional<long> Thousandths(const std::string& mm)
{
    if (mm.find_first_not_of(" \r") == std::string::npos)
        return std::nullopt;
    std::size_t used = 0;
    const double value = std::stod(mm, &used);
    EXPECT_EQ(mm.substr(used).find_first_not_of(" \r"), std::string::npos) << mm;
    return std::lround(value / 25.4 * 1000.0);
}

using Clock = std::chrono::sys_seconds;

// "2020-01-01 13:00:00"
std::string Iso(Clock t)
{
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd(day);
    const std::chrono::hh_mm_ss hms(t - day);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return text;
}

// The CSV's hours in local standard time (UTC-8, as the converter writes them) and each hour's
// precipitation.
std::map<Clock, std::optional<long>> CsvRain(const std::string& file)
{
    std::map<Clock, std::optional<long>> out;
    std::istringstream in(
        ReadText(std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/exchange/data/raws" / file));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("datetime_utc,", 0), 0u) << line;
    int precipColumn = -1, column = 0;
    for (std::size_t at = 0; at != std::string::npos; ++column)
    {
        const std::size_t next = line.find(',', at);
        if (line.substr(at, next - at) == "precipitation_mm")
            precipColumn = column;
        at = next == std::string::npos ? next : next + 1;
    }
    EXPECT_GE(precipColumn, 0);
    while (std::getline(in, line))
    {
        std::vector<std::string> fields(1);
        for (char c : line)
        {
            if (c == ',')
                fields.emplace_back();
            else
                fields.back().push_back(c);
        }
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        EXPECT_EQ(std::sscanf(fields[0].c_str(), "%d-%d-%dT%d:%dZ", &y, &mo, &d, &h, &mi), 5);
        const Clock utc = std::chrono::sys_days(std::chrono::year(y) / mo / d) +
                          std::chrono::hours(h) + std::chrono::minutes(mi);
        out[utc - std::chrono::hours(8)] =
            Thousandths(fields.at(static_cast<std::size_t>(precipColumn)));
    }
    return out;
}

struct Stored
{
    std::string type;
    std::optional<long> rain;   // HourlyPrecip, thousandths
    std::optional<long> amount; // PPTAMT, thousandths
};

std::map<std::string, Stored> StoredRows(CDatabase& db, const std::string& station)
{
    std::map<std::string, Stored> out;
    CStatement s = db.Prepare("SELECT [ObsDate],[ObsType],[HourlyPrecip],[PPTAMT] FROM [WXObs] "
                              "WHERE [StationID] = ?1");
    s.Bind(1, station);
    auto thousandths = [&s](int column) -> std::optional<long>
    {
        if (sqlite3_column_type(s.get(), column) == SQLITE_NULL)
            return std::nullopt;
        return std::lround(sqlite3_column_double(s.get(), column) * 1000.0);
    };
    while (s.Step())
    {
        Stored& row = out[reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))];
        row.type = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
        row.rain = thousandths(2);
        row.amount = thousandths(3);
    }
    return out;
}

} // namespace

// Every hour of both stations stores the CSV's own rain, and every daily observation the sum of
// the CSV's 24 hours ending with it. Running totals cannot tell the rain of three hours of each
// station, and the import leaves them missing (never 0, never a made-up amount):
// - 1 January 2020 13:00, the daily observation of the first day: its 24 hours begin before the
//   first total, so what is left of its amount for its own hour is not known; the rain of that
//   hour goes to 14:00, which counts from the 12:00 total;
// - 1 January 2021 00:00, the first hour after 19 days without rows: its total is more than 24
//   hours after the last one, and its rain (Saddle Mountain: 14 mm, 0.551 in) cannot be told;
// - 1 January 2021 13:00, whose 24 hours hold that hour; its own rain goes to 14:00.
// The first record's hour has no total before it either, and the CSV gives it no value.
TEST(DemoRain, WashingtonStationsStoreTheCsvsHourlyRain)
{
    platform::ScopedHeadless headless;
    const auto folder = wxtest::CopyDemoDatabase("corvath_demo_rain_");
    ASSERT_FALSE(folder.empty());
    {
        CDatabase db;
        db.Open(folder / "Demo.cvr");
        using std::chrono::hours;
        const Clock firstDaily = std::chrono::sys_days(std::chrono::year(2020) / 1 / 1) + hours(13);
        const Clock afterGap = std::chrono::sys_days(std::chrono::year(2021) / 1 / 1);
        const Clock dailyAfterGap = afterGap + hours(13);
        for (const auto& [station, csv] :
             {std::pair<std::string, std::string>{"452701",
                                                  "rawsmet_wrcc_waWSAD_saddle_mountain_2020.csv"},
              {"452918", "rawsmet_wrcc_waWWLP_wellpinit_2020.csv"}})
        {
            SCOPED_TRACE(station);
            const auto source = CsvRain(csv);
            const auto stored = StoredRows(db, station);
            ASSERT_GT(source.size(), 8000u);
            ASSERT_EQ(stored.size(), source.size());
            EXPECT_FALSE(source.begin()->second.has_value());

            long carried = 0; // the rain of a daily hour that the next hour holds
            long dailies = 0, wet = 0;
            for (const auto& [time, rain] : source)
            {
                const auto found = stored.find(Iso(time));
                ASSERT_NE(found, stored.end()) << Iso(time);
                const Stored& row = found->second;
                EXPECT_EQ(row.type, time - std::chrono::floor<std::chrono::days>(time) == hours(13)
                                        ? "O"
                                        : "R")
                    << Iso(time);
                if (time == firstDaily || time == afterGap || time == dailyAfterGap)
                {
                    EXPECT_FALSE(row.rain.has_value()) << Iso(time);
                    if (time != afterGap)
                        carried = rain.value_or(0);
                }
                else
                {
                    const std::optional<long> expected =
                        rain ? std::optional<long>(*rain + carried) : std::nullopt;
                    EXPECT_EQ(row.rain, expected) << Iso(time);
                    carried = 0;
                }
                if (rain && *rain > 0)
                    ++wet;
                if (row.type != "O")
                    continue;
                // The 24 hours ending with the daily observation, its own included.
                long sum = 0;
                for (auto it = source.lower_bound(time - hours(23));
                     it != source.end() && it->first <= time; ++it)
                    sum += it->second.value_or(0);
                EXPECT_EQ(row.amount, sum) << Iso(time);
                ++dailies;
            }
            // The year's wet hours and daily observations are all there.
            EXPECT_GT(wet, 60);
            EXPECT_GT(dailies, 340);
        }
    }
    std::filesystem::remove_all(folder);
}

// Every hour of the demo database holds a whole number of thousandths of an inch: no residue of
// single precision or of a difference of totals (0.000001 in once made 1 July 2020 14:00 at
// Wellpinit a wet hour, and its next day's record 1 hour of rain with 0.00 in).
TEST(DemoRain, EveryHourIsAWholeThousandth)
{
    platform::ScopedHeadless headless;
    const auto folder = wxtest::CopyDemoDatabase("corvath_demo_whole_");
    ASSERT_FALSE(folder.empty());
    {
        CDatabase db;
        db.Open(folder / "Demo.cvr");
        EXPECT_EQ(Rows(db, "SELECT count(*) FROM [WXObs] WHERE [HourlyPrecip] IS NOT NULL"),
                  Rows(db, "SELECT count(*) FROM [WXObs] WHERE abs([HourlyPrecip] * 1000 - "
                           "round([HourlyPrecip] * 1000)) < 1e-9"));
        EXPECT_EQ(Rows(db, "SELECT [StationID],[ObsDate],[HourlyPrecip] FROM [WXObs] WHERE "
                           "abs([HourlyPrecip] * 1000 - round([HourlyPrecip] * 1000)) >= 1e-9 "
                           "LIMIT 5"),
                  "");
        EXPECT_EQ(Rows(db, "SELECT [StationID],[ObsDate],[PPTAMT],[PPTDUR] FROM [WXObs] WHERE "
                           "[PPTDUR] > 0 AND [PPTAMT] = 0 AND [StationID] IN ('452701','452918') "
                           "LIMIT 5"),
                  "");
    }
    std::filesystem::remove_all(folder);
}
