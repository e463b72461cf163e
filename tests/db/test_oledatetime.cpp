/*
 * Checks date and span arithmetic on day counts held as doubles, where the whole part is the day
 * and the fraction the time of day. Dates are built from calendar fields, raw day counts or text,
 * then read back through getters, formatting or the public day count. A status of valid, invalid
 * or null travels with the value and decides what getters, comparison and formatting give.
 * Half-second rounding runs through the tests, since most times have no exact binary fraction.
 */
#include "db/OleDateTime.h"

#include <gtest/gtest.h>

// Day counts of the OLE automation date (days from 1899-12-30; before it the time of day is
// still counted forward from the day).
TEST(OleDateTime, DayCountsOfKnownDates)
{
    struct Case
    {
        int y, mo, d, h, mi, s;
        double days;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},    {1900, 1, 1, 0, 0, 0, 2.0},
        {1970, 1, 1, 0, 0, 0, 25569.0},  {2000, 1, 1, 0, 0, 0, 36526.0},
        {1899, 12, 29, 6, 0, 0, -1.25},  {2020, 3, 1, 12, 30, 45, 43891.0 + 45045.0 / 86400.0},
        {100, 1, 1, 0, 0, 0, -657434.0}, {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    for (const Case& c : cases)
    {
        // Both directions are checked: fields to day count here, day count to fields below. For
        // 1899-12-29 06:00 the day is -1 and the quarter day is added to its magnitude, giving
        // -1.25, not -0.75. In the 2020 case 12:30:45 is 43200 + 1800 + 45 = 45045 seconds.
        COleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(dt.GetStatus(), COleDateTime::valid) << c.y;
        EXPECT_NEAR(dt.m_dt, c.days, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
        COleDateTime back(c.days);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.mo);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
        EXPECT_EQ(back.GetMinute(), c.mi);
        EXPECT_EQ(back.GetSecond(), c.s);
    }
}

TEST(OleDateTime, WeekdayDayOfYearAndInvalidDates)
{
    // Weekdays count from 1 for Sunday, and days of the year from 1 for 1 January, so 1 March 2001
    // is 31 + 28 + 1 = 60.
    COleDateTime sat(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(sat.GetDayOfWeek(), 7);                               // Saturday
    EXPECT_EQ(COleDateTime(2023, 7, 4, 0, 0, 0).GetDayOfWeek(), 3); // Tuesday
    EXPECT_EQ(COleDateTime(2000, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
    EXPECT_EQ(COleDateTime(2001, 3, 1, 0, 0, 0).GetDayOfYear(), 60);

    COleDateTime d;
    // SetDate returns 0 on success and 1 on failure. A failed set leaves the object invalid with
    // getters at -1, but a later good set makes it valid again.
    EXPECT_EQ(d.SetDate(2001, 2, 29), 1);
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(d.GetYear(), -1);
    EXPECT_EQ(d.SetDate(2000, 2, 29), 0);
    EXPECT_TRUE(d.IsValid());
    // Hour 24 is refused, not carried into the next day.
    EXPECT_EQ(d.SetDateTime(2000, 1, 1, 24, 0, 0), 1);
    EXPECT_EQ(d.SetDate(99, 1, 1), 1);

    // Default: day count 0, valid.
    COleDateTime zero;
    EXPECT_TRUE(zero.IsValid());
    EXPECT_EQ(zero.m_dt, 0.0);
    EXPECT_EQ(COleDateTime::Null().GetStatus(), COleDateTime::null);
    EXPECT_EQ(COleDateTime::Null().Format("%Y"), "");
}

TEST(OleDateTime, EqualityWithinHalfASecondAndOrder)
{
    COleDateTime a(2010, 6, 1, 12, 0, 0);
    COleDateTime b(a.m_dt + 0.4 / 86400.0);
    COleDateTime c(a.m_dt + 0.6 / 86400.0);
    EXPECT_TRUE(a == b);
    // Order must agree with equality: b holds the larger number, yet is not later, because 0.4
    // seconds counts as equal.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a < c);
    // Before 1899-12-30 the stored number does not grow with time; the order still does.
    COleDateTime early(1899, 12, 29, 6, 0, 0), later(1899, 12, 29, 18, 0, 0);
    // The stored numbers are -1.25 and -1.75, so comparing or subtracting them directly would put
    // 18:00 before 06:00.
    EXPECT_TRUE(early < later);
    EXPECT_NEAR((later - early).GetTotalHours(), 12.0, 1e-9);
    EXPECT_TRUE(COleDateTime::Null() == COleDateTime::Null());
    EXPECT_FALSE(COleDateTime::Null() == COleDateTime());
}

TEST(OleDateTime, SpanArithmetic)
{
    COleDateTime d(2000, 2, 28, 18, 0, 0);
    // 36 hours after 28 February 18:00 is 1 March 06:00, because 2000 has a 29 February.
    COleDateTime next = d + COleDateTimeSpan(1, 12, 0, 0);
    EXPECT_EQ(next.GetMonth(), 3);
    EXPECT_EQ(next.GetDay(), 1);
    EXPECT_EQ(next.GetHour(), 6);
    COleDateTimeSpan span = COleDateTime(2001, 1, 1, 0, 0, 0) - COleDateTime(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(span.GetDays(), 366);
    EXPECT_NEAR(span.GetTotalHours(), 366 * 24.0, 1e-6);
    // Oversized parts carry upward: 25 h 61 min 61 s is 26 h 2 min 1 s, or 1 day 02:02:01.
    COleDateTimeSpan s2(0, 25, 61, 61);
    EXPECT_EQ(s2.GetDays(), 1);
    EXPECT_EQ(s2.GetHours(), 2);
    EXPECT_EQ(s2.GetMinutes(), 2);
    EXPECT_EQ(s2.GetSeconds(), 1);
    // Crossing 1899-12-30 backwards.
    COleDateTime crossed = COleDateTime(1899, 12, 30, 3, 0, 0) - COleDateTimeSpan(0, 6, 0, 0);
    // On a continuous scale the result is -0.125 days; as a date it must become -1.875, day -1 at
    // 21:00. Taken unconverted, -0.125 would read as 03:00 on day 0.
    EXPECT_EQ(crossed.GetDay(), 29);
    EXPECT_EQ(crossed.GetHour(), 21);
    d -= COleDateTimeSpan(59.0);
    EXPECT_EQ(d.GetYear(), 1999);
    EXPECT_EQ(d.GetMonth(), 12);
    EXPECT_EQ(d.GetDay(), 31);
}

TEST(OleDateTime, FormatAndIsoText)
{
    COleDateTime d(2004, 7, 9, 14, 5, 3);
    EXPECT_EQ(d.Format("%Y/%m/%d-%H:%M:%S"), "2004/07/09-14:05:03");
    EXPECT_EQ(d.Format("%m/%d/%y %H:%M"), "07/09/04 14:05");
    EXPECT_EQ(d.Format("%#m/%#d %b %A %j"), "7/9 Jul Friday 191");
    EXPECT_EQ(d.ToIsoText(), "2004-07-09 14:05:03");
    EXPECT_TRUE(COleDateTime::FromIsoText("2004-07-09 14:05:03") == d);
    EXPECT_TRUE(COleDateTime::FromIsoText("2004-07-09") == COleDateTime(2004, 7, 9, 0, 0, 0));
    EXPECT_EQ(COleDateTime::FromIsoText("2004-02-30 00:00:00").GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime::FromIsoText("junk").GetStatus(), COleDateTime::invalid);
    COleDateTime bad;
    // An invalid date formats as a message but has empty ISO text, so stored text never carries
    // the message.
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(bad.Format("%Y"), "Invalid DateTime");
    EXPECT_EQ(bad.ToIsoText(), "");
    // A fraction of a second rounds to the nearest second.
    COleDateTime r(COleDateTime(2004, 7, 9, 23, 59, 59).m_dt + 0.7 / 86400.0);
    EXPECT_EQ(r.ToIsoText(), "2004-07-10 00:00:00");
}

TEST(OleDateTime, ParsesTheProgramsDateForms)
{
    struct Case
    {
        const char* text;
        const char* iso; // empty: not a date
    } cases[] = {
        {"2004-07-09 14:05:03", "2004-07-09 14:05:03"},
        {"2004/07/09-14:05:03", "2004-07-09 14:05:03"},
        {"7/9/2004", "2004-07-09 00:00:00"},
        {"07/09/2004 2:05 PM", "2004-07-09 14:05:00"},
        {"12/31/1999 12:00:00 AM", "1999-12-31 00:00:00"},
        {"  2004-07-09  ", "2004-07-09 00:00:00"},
        {"2/30/2004", ""},
        {"hello", ""},
        {"2004-07-09 25:00", ""},
    };
    for (const Case& c : cases)
    {
        COleDateTime d;
        const bool ok = d.ParseDateTime(c.text);
        // Slashed dates starting with the month are read month first, so 7/9/2004 is 9 July; 12 AM
        // is hour 0.
        EXPECT_EQ(ok, *c.iso != 0) << c.text;
        if (*c.iso)
            EXPECT_EQ(d.ToIsoText(), c.iso) << c.text;
        else
            EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << c.text;
    }
    COleDateTime e;
    EXPECT_FALSE(e.ParseDateTime(""));
    // Empty text also returns false, but leaves null where unreadable text leaves invalid; the
    // status tells them apart.
    EXPECT_EQ(e.GetStatus(), COleDateTime::null);
}

// The last half second of 31 December 9999 rounds to its last whole second, not into a year
// 10000 that no date can hold; earlier days still round up to the next midnight.
TEST(OleDateTime, LastDayRoundsWithinYear9999)
{
    const COleDateTime late(2958465.0 + 86399.7 / 86400.0);
    EXPECT_EQ(late.GetYear(), 9999);
    EXPECT_EQ(late.GetMonth(), 12);
    EXPECT_EQ(late.GetDay(), 31);
    EXPECT_EQ(late.GetHour(), 23);
    EXPECT_EQ(late.GetSecond(), 59);
    EXPECT_EQ(late.Format("%Y-%m-%d %H:%M:%S"), "9999-12-31 23:59:59");
    // Day 2958464 is 30 December, so rounding up its last 0.3 seconds still lands on a date that
    // exists.
    const COleDateTime earlier(2958464.0 + 86399.7 / 86400.0);
    EXPECT_EQ(earlier.Format("%Y-%m-%d %H:%M:%S"), "9999-12-31 00:00:00");
    // A day past the last one is no date.
    EXPECT_EQ(COleDateTime(2958466.5).GetYear(), -1);
}
