// The rain of 24 hours of the rows of an hourly series, counted from their hourly rain, and the
// rows it leaves as they were given.
#include "db/DayRain.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "support_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace
{

constexpr double kHour = 1.0 / 24.0;
const double kDay0 = COleDateTime(2021, 6, 1, 0, 0, 0).m_dt;

// Hourly rows from kDay0 00:00, one an hour, each with its hour's rain (a negative value: missing).
std::vector<dayrain::Row> Hours(const std::vector<double>& rain)
{
    std::vector<dayrain::Row> rows;
    for (std::size_t i = 0; i < rain.size(); ++i)
    {
        dayrain::Row r;
        r.time = kDay0 + static_cast<double>(i) * kHour;
        if (rain[i] >= 0.0)
            r.hourly = rain[i];
        rows.push_back(r);
    }
    return rows;
}

// What Derive gives the row at `index` (nullopt: the row is not given).
std::optional<dayrain::DayRain> At(const std::vector<dayrain::Row>& rows, std::size_t index)
{
    for (const dayrain::DayRain& d : dayrain::Derive(rows, rows.front().time, rows.back().time))
        if (d.index == index)
            return d;
    return std::nullopt;
}

} // namespace

TEST(DayRain, TheTwentyFourHoursEndingAtEachRowOfAnHourlySeries)
{
    // 26 hours: rain of 0.02 at 03:00, 0.10 at 10:00, 0.05 at 13:00 and 0.01 at 01:00 the next day.
    std::vector<double> rain(26, 0.0);
    rain[3] = 0.02;
    rain[10] = 0.10;
    rain[13] = 0.05;
    rain[25] = 0.01;
    const auto rows = Hours(rain);

    // Row 24 (the next day's 00:00) has rows 1..24 in its 24 hours and row 0 at their start.
    const auto day = At(rows, 24);
    ASSERT_TRUE(day);
    ASSERT_TRUE(day->amount);
    EXPECT_NEAR(*day->amount, 0.17, 1e-6);
    EXPECT_EQ(day->duration, 3);
    // Row 25: rows 2..25, so 0.02 + 0.10 + 0.05 + 0.01.
    const auto next = At(rows, 25);
    ASSERT_TRUE(next && next->amount);
    EXPECT_NEAR(*next->amount, 0.18, 1e-6);
    EXPECT_EQ(next->duration, 4);
    // Rows before a full day of hours behind them cannot be known.
    const auto early = At(rows, 23);
    ASSERT_TRUE(early);
    EXPECT_FALSE(early->amount);
    EXPECT_FALSE(early->duration);
}

TEST(DayRain, TwentyFourHoursThatCannotBeKnownAreMissingNeverZero)
{
    struct Case
    {
        const char* name;
        std::vector<double> rain;        // -1: missing
        std::vector<std::size_t> absent; // rows left out of the series
        std::optional<double> amount;    // of the last row
        bool gauge = false;              // the rows hold the gauge's readings
    };
    // 0.3 in at row 9, whose row before (8) is left out.
    std::vector<double> wetAfterAbsent(25, 0.0);
    wetAfterAbsent[9] = 0.3;
    const std::vector<Case> cases = {
        {"all dry and known", std::vector<double>(25, 0.0), {}, 0.0},
        {"one hour missing among them",
         []
         {
             std::vector<double> r(25, 0.0);
             r[12] = -1;
             return r;
         }(),
         {},
         std::nullopt},
        {"every hour missing", std::vector<double>(25, -1.0), {}, std::nullopt},
        // An hour absent within the 24 hours: the gauge's reading of the hour after it holds
        // both hours' rain; an amount of that hour's own leaves the absent hour's unknown.
        {"an absent hour within them, read by a gauge", wetAfterAbsent, {8}, 0.3, true},
        {"an absent hour within them, the next hour's own amount",
         wetAfterAbsent,
         {8},
         std::nullopt},
        // The row at the start of the 24 hours is absent: the first row's rain reaches before them.
        {"the row at their start absent",
         []
         {
             std::vector<double> r(25, 0.0);
             r[1] = 0.2;
             return r;
         }(),
         {0},
         std::nullopt},
        // The missing hour lies before the 24 hours: it does not count.
        {"a missing hour before them",
         []
         {
             std::vector<double> r(26, 0.0);
             r[0] = -1;
             r[20] = 0.04;
             return r;
         }(),
         {},
         0.04},
        // More rain than the amount's bound is no day's rain.
        {"above 99.99 inches",
         []
         {
             std::vector<double> r(25, 0.0);
             r[5] = 60.0;
             r[6] = 60.0;
             return r;
         }(),
         {},
         std::nullopt},
    };
    for (const Case& c : cases)
    {
        auto rows = Hours(c.rain);
        for (dayrain::Row& r : rows)
            r.gauge = c.gauge;
        for (auto it = c.absent.rbegin(); it != c.absent.rend(); ++it)
            rows.erase(rows.begin() + static_cast<long>(*it));
        const auto day = At(rows, rows.size() - 1);
        ASSERT_TRUE(day) << c.name;
        EXPECT_EQ(day->amount.has_value(), c.amount.has_value()) << c.name;
        if (day->amount && c.amount)
        {
            EXPECT_NEAR(*day->amount, *c.amount, 1e-6) << c.name;
        }
    }
}

// Where the count of the first hour stood, and what a rise over absent hours tells: the row
// before the 24 hours without rain or a gauge's reading (a blank total) leaves the next reading
// holding rain of before them; a rise over absent hours tells how much fell, not in how many
// hours.
TEST(DayRain, WhatTheFirstHourAndARiseOverAbsentHoursTell)
{
    struct Case
    {
        const char* name;
        std::vector<double> rain;        // -1: missing
        std::vector<std::size_t> absent; // rows left out
        std::vector<std::size_t> noGauge; // rows without the gauge's reading
        std::optional<double> amount;    // of the last row
        std::optional<long> duration;
    };
    std::vector<double> startBlank(25, 0.0);
    startBlank[0] = -1;
    startBlank[1] = 0.3; // the rain of hours 0 and 1
    std::vector<double> wetAfterAbsent(25, 0.0);
    wetAfterAbsent[9] = 0.3;
    std::vector<double> blankWithin(25, 0.0);
    blankWithin[12] = -1;
    blankWithin[13] = 0.2; // the rain of hours 12 and 13
    std::vector<double> blankLast(25, 0.0);
    blankLast[24] = -1;
    const std::vector<Case> cases = {
        {"a blank total within them, counted over by the next reading: as an absent hour",
         blankWithin, {}, {12}, 0.2, std::nullopt},
        {"a blank total whose reading after it lies beyond them", blankLast, {}, {24},
         std::nullopt, std::nullopt},
        {"a blank total at their start: the next reading holds rain of before them",
         startBlank, {}, {0}, std::nullopt, std::nullopt},
        {"a first reading without rain at their start: the next counts from it",
         startBlank, {}, {}, 0.3, 1},
        {"a missing own amount at their start: the next hour's own amount is its own",
         startBlank, {}, {0, 1}, 0.3, 1},
        {"a rise over absent hours: the amount is known, the wet hours are not",
         wetAfterAbsent, {7, 8}, {}, 0.3, std::nullopt},
        {"no rise over absent hours: they were dry", std::vector<double>(25, 0.0), {7, 8}, {},
         0.0, 0},
    };
    for (const Case& c : cases)
    {
        auto rows = Hours(c.rain);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].gauge =
                std::find(c.noGauge.begin(), c.noGauge.end(), i) == c.noGauge.end();
        for (auto it = c.absent.rbegin(); it != c.absent.rend(); ++it)
            rows.erase(rows.begin() + static_cast<long>(*it));
        const auto day = At(rows, rows.size() - 1);
        ASSERT_TRUE(day) << c.name;
        EXPECT_EQ(day->amount.has_value(), c.amount.has_value()) << c.name;
        if (day->amount && c.amount)
        {
            EXPECT_NEAR(*day->amount, *c.amount, 1e-6) << c.name;
        }
        EXPECT_EQ(day->duration, c.duration) << c.name;
    }
}

TEST(DayRain, DailyRecordsKeepTheirOwnReading)
{
    // A daily station: one record a day at 13:00, its hour moving to 12:00 and 14:00 some days.
    std::vector<dayrain::Row> daily;
    const double hours[] = {13, 13, 12, 14, 13};
    for (int d = 0; d < 5; ++d)
    {
        dayrain::Row r;
        r.time = kDay0 + d + hours[d] * kHour;
        r.daily = true;
        r.amount = 0.25 * d;
        r.duration = d;
        daily.push_back(r);
    }
    EXPECT_TRUE(dayrain::Derive(daily, daily.front().time, daily.back().time).empty());

    // The daily observation of an hourly station whose 24 hours are not known keeps the amount
    // and duration the file gave it; an hourly reading's becomes missing.
    auto rows = Hours(std::vector<double>(25, 0.0));
    rows[24].hourly.reset();
    rows[24].daily = true;
    rows[24].amount = 0.41;
    rows[24].duration = 5;
    const auto own = At(rows, 24);
    ASSERT_TRUE(own && own->amount);
    EXPECT_NEAR(*own->amount, 0.41, 1e-9);
    EXPECT_EQ(own->duration, 5);
    rows[24].daily = false;
    const auto reading = At(rows, 24);
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading->amount);
}

TEST(DayRain, ApplyWritesTheDerivedRowsOnlyAndOnlyWhenTheyChange)
{
    TempFolder folder;
    CDatabase db;
    db.Open(folder.file("rain.cvr"));
    db.ExecuteDirect("CREATE TABLE [WXObs] ([StationID] CHAR(6),[ObsDate] DATETIME NOT NULL,"
                     "[ObsType] CHAR(1),[PPTDUR] INTEGER,[PPTAMT] REAL,[HourlyPrecip] REAL,"
                     "[PrecipTotal] REAL)");
    CStatement add = db.Prepare("INSERT INTO [WXObs] VALUES (?1,?2,?3,?4,?5,?6,?7)");
    const auto insert = [&](const char* station, double t, const char* type,
                            std::optional<long> dur, std::optional<double> amt,
                            std::optional<double> hourly)
    {
        add.Reset();
        add.Bind(1, std::string(station));
        add.Bind(2, COleDateTime(t).ToIsoText());
        add.Bind(3, std::string(type));
        dur ? add.Bind(4, static_cast<std::int64_t>(*dur)) : add.BindNull(4);
        amt ? add.Bind(5, *amt) : add.BindNull(5);
        hourly ? add.Bind(6, *hourly) : add.BindNull(6);
        add.BindNull(7);
        add.Step();
    };
    // An hourly station: 49 hours, 0.01 every hour; its 13:00 daily records hold a gauge's
    // running total and a duration of 0 as an earlier reader left them.
    for (int h = 0; h <= 48; ++h)
    {
        const bool obs = h % 24 == 13;
        insert("HRLY", kDay0 + h * kHour, obs ? "O" : "R",
               obs ? std::optional<long>(0) : std::nullopt,
               obs ? std::optional<double>(7.5) : std::nullopt, 0.01);
    }
    // A daily station beside it, whose amounts stay as read.
    for (int d = 0; d < 3; ++d)
        insert("DAYS", kDay0 + d + 13 * kHour, "R", 6, 1.05, std::nullopt);

    const long written = dayrain::ApplyAll(db);
    // The first day's 13:00 record has no full day behind it and keeps its own reading; the second
    // holds 24 hours of 0.01.
    EXPECT_EQ(Scalar(db, "SELECT PPTAMT || '/' || PPTDUR FROM WXObs WHERE StationID='HRLY' AND "
                         "ObsDate='2021-06-01 13:00:00'"),
              "7.5/0");
    EXPECT_EQ(Scalar(db, "SELECT round(PPTAMT,4) || '/' || PPTDUR FROM WXObs WHERE "
                         "StationID='HRLY' AND ObsDate='2021-06-02 13:00:00'"),
              "0.24/24");
    EXPECT_EQ(Scalar(db, "SELECT count(*) FROM WXObs WHERE StationID='HRLY' AND ObsType='R' AND "
                         "ObsDate < '2021-06-02 00:00:00' AND PPTAMT IS NULL"),
              "23");
    EXPECT_EQ(Scalar(db, "SELECT group_concat(PPTAMT || '/' || PPTDUR) FROM WXObs WHERE "
                         "StationID='DAYS'"),
              "1.05/6,1.05/6,1.05/6");
    // 49 hourly rows less the first day's 13:00 record (kept) and the 23 early readings already
    // null: 25 written. A second pass finds nothing to write.
    EXPECT_EQ(written, 25);
    EXPECT_EQ(dayrain::ApplyAll(db), 0);
}
