// The per-station option dialogs without their windows: the checks as tables of cases, and the
// rows they create, change and delete on a small database.
#include "engine/StationOptions.h"
#include "engine/StationOptionsValidation.h"
#include "platform/FieldText.h"
#include "platform/Headless.h"
#include "tests/engine/station_options_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using stationfixture::Scalar;

// ---- checks ----

TEST(StationOptionsValidation, CustomInitsAreRefusedOnlyForSIGs)
{
    // Station ids of any characters are keys of their own rows; only a SIG key (longer than six
    // characters) is refused. "000000" and "A12345" were once refused as not positive numbers.
    struct Case
    {
        // In these cases length alone decides: "1" and "000000" pass, while "1234567" is refused
        // at seven characters although it is all digits. The empty key is refused as well.
        const char* key;
        bool allowed;
    } cases[] = {{"041203", true}, {"000000", true},       {"A12345", true},  {"1", true},
                 {"", false},      {"SIG - North", false}, {"1234567", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CustomInitsAllowedFor(c.key), c.allowed) << c.key;
}

// Runs typed text through CheckCustomInitCell and compares both of its results: the message it
// returns and the replacement text it writes to its last argument. The bounds belong to the range,
// so KBDI takes 0 and 800. Whether a fraction is allowed depends on the column: 12.5 passes for
// Start FM 1000 but not for KBDI.
TEST(StationOptionsValidation, GridCellRanges)
{
    struct Case
    {
        int column;
        const char* text;
        const char* message; // empty when accepted
        // Text to put in the cell after a refusal, such as "100" for KBDI. It is empty for
        // accepted text but also for a refused date, so an empty reset does not mean the cell was
        // accepted; the message alone tells that.
        const char* reset;
    } cases[] = {
        {kInitColStartKBDI, "800", "", ""},
        {kInitColStartKBDI, "850", "Error: KBDI must be between 0 and 800", "100"},
        {kInitColStartKBDI, "-1", "Error: KBDI must be between 0 and 800", "100"},
        {kInitColStartKBDI, "0", "", ""},
        {kInitColStart1000, "100", "", ""},
        {kInitColStart1000, "101", "Error: Start FM 1000 must be between 0 and 100", "15"},
        // The value as typed is checked, not its whole part.
        {kInitColFFMC, "101", "", ""},
        {kInitColFFMC, "101.99", "Error: FFMC must be between 0 and 101", "85"},
        {kInitColFFMC, "102", "Error: FFMC must be between 0 and 101", "85"},
        {kInitColDMC, "2000.5", "Error: DMC must be between 0 and 2000", "6"},
        {kInitColDMC, "-0.5", "Error: DMC must be between 0 and 2000", "6"},
        {kInitColStart1000, "12.5", "", ""},
        {kInitColStartKBDI, "12.5",
         "Error: \"12.5\" is not a whole number. KBDI must be between 0 and 800", "100"},
        {kInitColDMC, "2001", "Error: DMC must be between 0 and 2000", "6"},
        {kInitColDC, "3000", "Error: DC must be between 0 and 2000", "15"},
        // A cell is a number only when all its text is one; an empty cell is none (never 0).
        {kInitColDC, "abc", "Error: \"abc\" is not a number. DC must be between 0 and 2000", "15"},
        {kInitColStartKBDI, "12abc",
         "Error: \"12abc\" is not a number. KBDI must be between 0 and 800", "100"},
        {kInitColStart1000, "nan",
         "Error: \"nan\" is not a number. Start FM 1000 must be between 0 and 100", "15"},
        {kInitColFFMC, "0x10", "Error: \"0x10\" is not a number. FFMC must be between 0 and 101",
         "85"},
        {kInitColDMC, "", "Error: DMC is empty. DMC must be between 0 and 2000", "6"},
        {kInitColStartKBDI, " ", "Error: StartKBDI is empty. KBDI must be between 0 and 800",
         "100"},
        // A date cell takes a day of the year as month/day and names what is none.
        {kInitColGreenup, "04/15", "", ""},
        {kInitColStartUpDay, "3/9", "", ""},
        {kInitColGreenup, "13/45",
         "Error: Greenup \"13/45\" is not a day of the year. Enter the month and day as "
         "month/day, for example 3/9.",
         ""},
        {kInitColStartUpDay, "2/30",
         "Error: CFDRS Start Day \"2/30\" is not a day of the year. Enter the month and day "
         "as month/day, for example 3/9.",
         ""},
    };
    for (const Case& c : cases)
    {
        // No case expects "x", so the comparison below fails unless the check writes the reset
        // text, even for a cell it accepts.
        std::string reset = "x";
        EXPECT_EQ(CheckCustomInitCell(c.column, c.text, reset), c.message)
            << c.column << " " << c.text;
        EXPECT_EQ(reset, c.reset) << c.column << " " << c.text;
    }
}

// Walks the grid as Tab and Shift+Tab would, over columns 0 to 8 of three rows. Column 4 is never
// a target, so both directions have to step over it.
TEST(StationOptionsValidation, GridTabOrderPassesTheSeparator)
{
    struct Case
    {
        GridCellPos from;
        // A move with nowhere to go returns the cell it came from: {0, 0} backwards gives {0, 0},
        // and {2, 8} forwards gives {2, 8}. There is no wrap from the end of the grid to its
        // start.
        GridCellPos next, previous;
    } cases[] = {
        {{0, 0}, {0, 1}, {0, 0}}, // first cell: Shift+Tab stays
        {{0, 3}, {0, 5}, {0, 2}}, // column 3 to column 5
        {{0, 5}, {0, 6}, {0, 3}}, // column 5 back to column 3
        {{0, 8}, {1, 0}, {0, 7}}, // past the last column: next row
        {{1, 0}, {1, 1}, {0, 8}}, // before the first column: previous row's last
        {{2, 8}, {2, 8}, {2, 7}}, // last cell: Tab stays
    };
    for (const Case& c : cases)
    {
        // The 3 is the number of rows, which makes row 2 the last. It is what lets {0, 8} go on to
        // {1, 0} while {2, 8} stays.
        EXPECT_EQ(NextCustomInitCell(c.from, 3), c.next) << c.from.row << "," << c.from.column;
        EXPECT_EQ(PreviousCustomInitCell(c.from, 3), c.previous)
            << c.from.row << "," << c.from.column;
    }
}

// Parsing and formatting are not exact inverses: "04/15" is read as 4 and 15 and comes back as
// "4/15", without the leading zero.
TEST(StationOptionsValidation, MonthDayText)
{
    int m = 0, d = 0;
    EXPECT_TRUE(fieldtext::MonthDay("04/15", m, d));
    EXPECT_EQ(m, 4);
    EXPECT_EQ(d, 15);
    EXPECT_EQ(FormatMonthDay(m, d), "4/15");
    // The text has no year to test against, so 29 February has to count as a day of the year; 2/30
    // is refused in the grid cell cases above.
    EXPECT_TRUE(fieldtext::MonthDay("2/29", m, d));
    // The texts fail for different reasons: nothing typed, no day, month 13, a 31st of April,
    // month 0, a third part for the year, and letters.
    for (const char* bad : {"", "4", "13/1", "4/31", "0/10", "4/15/2000", "x/y"})
        EXPECT_FALSE(fieldtext::MonthDay(bad, m, d)) << bad;
}

// The order of the checks shows in the cases that break two rules. 2027..2027 has both years out
// of range and names the start. 1990..1959 ends before it starts, but is reported as an ending
// year out of range, since the ranges are checked before the order.
TEST(StationOptionsValidation, CreateYears)
{
    struct Case
    {
        int start, end;
        const char* message;
    } cases[] = {
        {1960, 2026, ""},
        {1995, 1995, ""},
        {1959, 1990, "Invalid starting year entered. (Year must be between 1960 and 2026.)"},
        {2027, 2027, "Invalid starting year entered. (Year must be between 1960 and 2026.)"},
        {1990, 2027, "Invalid ending year entered. (Year must be between 1960 and 2026.)"},
        {1990, 1959, "Invalid ending year entered. (Year must be between 1960 and 2026.)"},
        {1995, 1990, "Invalid years. (End year cannot be earlier than start year.)"},
    };
    // The last argument is the latest year allowed. It is passed in, not read from the clock, so
    // the cases and the 2026 in their messages hold in any year.
    for (const Case& c : cases)
        EXPECT_EQ(ValidateCustomInitYears(c.start, c.end, 2026), c.message)
            << c.start << ".." << c.end;
}

// Each refused case differs from the accepted first row in one text, so the message can have only
// that cause. Some of these texts break two rules and so fix the order of checks: a rain amount of
// 0 is also below the drizzle amount 0.05, yet the message is the one about being above 0.0, not
// the one about ascending order.
TEST(StationOptionsValidation, SowThresholdsInOrder)
{
    // The texts of the ten edits: clear, scattered, broken, drizzle, rain, showers, 3-hour
    // duration, 3-hour amount, 24-hour duration, 24-hour amount.
    struct Case
    {
        // The position in the array decides the field, so the order must stay that of the edits.
        // Equal neighbours are treated differently: percentages 75 and 75 are refused, and so are
        // amounts 0.50 and 0.50, but a 24-hour duration of 3 beside a 3-hour duration of 3 is
        // accepted.
        std::string texts[10];
        const char* message;
    } cases[] = {
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"}, ""},
        {{"0", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "Error: PCNT_Clear must be from 1..100"},
        {{"101", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "Error: PCNT_Clear must be from 1..100"},
        // A whole number is read whole: text that is none, or a fraction, is named with its
        // field and bounds (no digit is dropped: "12.5" is not 125, nor 12).
        {{"85", "x", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "PCNT_Scattered: \"x\" is not a number. Enter a whole number from 1 to 100."},
        {{"12.5", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "PCNT_Clear: 12.5 is not a whole number. Enter a whole number from 1 to 100."},
        {{"85", "75", "1.5", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "PCNT_Broken: 1.5 is not a whole number. Enter a whole number from 1 to 100."},
        {{"85", "75", "", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "PCNT_Broken is empty. Enter a whole number from 1 to 100."},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "2.5", "0.50", "12", "1.00"},
         "3HR_DUR_WetFlag: 2.5 is not a whole number. Enter a whole number from 1 to 3."},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12abc", "1.00"},
         "24HR_DUR_WetFlag: \"12abc\" is not a number. Enter a whole number from "
         "3HR_DUR_WetFlag to 24."},
        // Whole numbers in any number form; a whole number beyond the bounds keeps its message.
        {{"+85", " 75 ", "50.0", "0.05", "0.10", "0.25", "3", "0.50", "1.2e1", "1.00"}, ""},
        {{"1e400", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "PCNT_Clear: 1e400 is outside 1 to 100. Enter a whole number from 1 to 100."},
        {{"85", "75", "0", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "Error: PCNT_Broken must be from 1..100"},
        {{"75", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "Error: PCNT_Clear, PCNT_Scattered, PCNT_Broken must be in descending order."},
        {{"85", "75", "80", "0.05", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "Error: PCNT_Clear, PCNT_Scattered, PCNT_Broken must be in descending order."},
        // An amount that is no number is named as one, not refused as "> 0.0": a comma is no
        // decimal point ("0,10") nor a thousands separator ("1,000").
        {{"85", "75", "50", "abc", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "Error: 1HR_Drizzle: \"abc\" is not a number. Enter a number greater than 0.0."},
        {{"85", "75", "50", "0.05", "0,10", "0.25", "3", "0.50", "12", "1.00"},
         "Error: 1HR_Rain: \"0,10\" is not a number. Enter a number greater than 0.0."},
        {{"85", "75", "50", "0.05", "0.10", "1,000", "3", "0.50", "12", "1.00"},
         "Error: 1HR_Showers: \"1,000\" is not a number. Enter a number greater than 0.0."},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", " ", "12", "1.00"},
         "Error: 3HR_AMT_WetFlag is empty. Enter a number greater than 0.0."},
        {{"85", "75", "50", "0.05", "0", "0.25", "3", "0.50", "12", "1.00"},
         "Error: 1HR_Rain must be > 0.0"},
        {{"85", "75", "50", "0.05", "0.10", "-1", "3", "0.50", "12", "1.00"},
         "Error: 1HR_Showers must be > 0.0"},
        {{"85", "75", "50", "0.10", "0.10", "0.25", "3", "0.50", "12", "1.00"},
         "Error: 1HR_Drizzle, 1HR_Rain, 1HR_Showers must be in ascending order."},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "4", "0.50", "12", "1.00"},
         "Error: 3HR_DUR_WetFlag must be from 1 to 3"},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "3", "1.00"}, ""},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "2", "1.00"},
         "Error: 24HR_DUR_WetFlag must be from 3HR_DUR_WetFlag to 24"},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "25", "1.00"},
         "Error: 24HR_DUR_WetFlag must be from 3HR_DUR_WetFlag to 24"},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0", "12", "1.00"},
         "Error: 3HR_AMT_WetFlag must be > 0.0"},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "none"},
         "Error: 24HR_AMT_WetFlag: \"none\" is not a number. Enter a number greater than 0.0."},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "-1"},
         "Error: 24HR_AMT_WetFlag must be > 0.0"},
        {{"85", "75", "50", "0.05", "0.10", "0.25", "3", "0.50", "12", "0.50"},
         "Error: 24HR_AMT_WetFlag must be > 3HR_AMT_WetFlag"},
        // Amounts above the arrows' 20.00 are taken as typed.
        {{"85", "75", "50", "0.05", "0.10", "25.5", "3", "0.50", "12", "30"}, ""},
    };
    // The check sees only the entry made from the texts, yet its messages quote what was typed, as
    // in "12abc". Reading must therefore carry unreadable text along and not turn it into a
    // number.
    for (const Case& c : cases)
        EXPECT_EQ(ValidateSowThresholds(ReadSowThresholdTexts(c.texts)), c.message)
            << c.texts[0] << " " << c.texts[1] << " " << c.texts[2] << " " << c.texts[3] << " "
            << c.texts[6] << " " << c.texts[8] << " " << c.texts[9];
}

// The codes 0, 1 and 2 map to the buttons of the same number. Other stored codes select button 0.
TEST(StationOptionsValidation, SowUsageButtons)
{
    struct Case
    {
        long stored;
        int button;
        long written;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(SowUsageButton(c.stored), c.button) << c.stored;
        // A full round trip from the stored code to the button and back. A stored 3 comes back as
        // 0, so saving the dialog without touching it replaces an unknown code.
        EXPECT_EQ(SowUsageCode(SowUsageButton(c.stored)), c.written) << c.stored;
    }
}

// Kind 0 is the general page, 1 the herbaceous and 2 the woody one. The limit itself is excluded:
// 0.0 is refused for kinds 1 and 2, while 0.01 is enough for kind 1.
TEST(StationOptionsValidation, LFIMaxGSIMustBeAboveZero)
{
    struct Case
    {
        int kind;
        double maxGSI;
        bool accepted;
    } cases[] = {{1, 1.0, true},   {1, 0.01, true}, {1, 0.0, false}, {2, 0.0, false},
                 {2, -0.5, false}, {0, 0.0, true}}; // the general page has no maximum GSI
    for (const Case& c : cases)
    {
        // Starting from the defaults keeps the other fields valid, so a refusal can only come from
        // the maximum GSI set next.
        LFIPageValues v = LFIPageDefaults(c.kind);
        v.MaxGSI = c.maxGSI;
        EXPECT_EQ(ValidateLFIPage(c.kind, v).empty(), c.accepted) << c.kind << " " << c.maxGSI;
    }
    // The minimum fuel moisture is where the defaults of the two live fuel pages are seen to
    // differ, so the kind has to reach LFIPageDefaults and not just the check.
    EXPECT_EQ(LFIPageDefaults(1).MinFM, 30.0);
    EXPECT_EQ(LFIPageDefaults(2).MinFM, 60.0);
}

// Two kinds of limit are tested here. An index minimum must be strictly below its maximum, so
// equal VPD values are refused, but a fuel moisture minimum may equal its maximum, as with 120 and
// 120.
TEST(StationOptionsValidation, LFIPageRefusesNonNumbersAndMinimaAboveTheirMaxima)
{
    // Ordered comparisons with NaN are false, so a test such as "minimum >= maximum" would let it
    // through. It needs a check of its own, with its own message.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        int kind;
        // The change is made in place on a page of defaults. std::function gives the lambdas one
        // common type, since some of them capture the NaN and others capture nothing.
        std::function<void(LFIPageValues&)> change;
        const char* message;
    } cases[] = {
        {0, [](LFIPageValues&) {}, ""},
        {0, [=](LFIPageValues& v) { v.VPDMax = nan; }, "Error: VPD Index Max must be a number"},
        {1, [=](LFIPageValues& v) { v.Greenup = nan; },
         "Error: Greenup Threshold must be a number"},
        {0, [](LFIPageValues& v) { v.TMinMin = 6.0; },
         "Error: Temp Min Index Min (C) must be less than Temp Min Index Max (C)"},
        {2, [](LFIPageValues& v) { v.VPDMin = v.VPDMax; },
         "Error: VPD Index Min must be less than VPD Index Max"},
        {0, [](LFIPageValues& v) { v.DaylenMin = 40000.0; },
         "Error: Day Length Index Min (sec) must be less than Day Length Index Max (sec)"},
        {1, [](LFIPageValues& v) { v.MinFM = 251.0; },
         "Error: Min Herb FM must not be above Max Herb FM"},
        {2, [](LFIPageValues& v) { v.MinFM = v.MaxFM = 120.0; }, ""},
        {2, [](LFIPageValues& v) { v.MaxFM = 50.0; },
         "Error: Min Woody FM must not be above Max Woody FM"},
    };
    for (const Case& c : cases)
    {
        // A single changed field is judged against the default of its partner: a MaxFM of 50 on
        // the woody page is refused because the default MinFM there is 60.
        LFIPageValues v = LFIPageDefaults(c.kind);
        c.change(v);
        EXPECT_EQ(ValidateLFIPage(c.kind, v), c.message) << c.kind;
    }
}

// ---- rows ----

namespace
{
// Gives each test a database of its own with the option tables and the one station "041203". The
// option tables hold no custom init, LFI or usage rows yet, so the tests can count rows exactly.
class StationOptionRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder carries the name of the running test, so tests do not open one another's
        // database file.
        folder = climfixture::FreshFolder(
            std::string("stationopts_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "options.cvr");
        stationfixture::CreateOptionTables(db);
        climfixture::AddStation(db, "041203", "Ridge");
    }
    // std::stoi throws on text that is no number, such as the "NULL" that Scalar gives for a null
    // value. Use this for COUNT queries, which yield a number even when no row matches.
    int Count(const std::string& sql) { return std::stoi(Scalar(db, sql)); }

    // Declared before the database so that it is constructed first and destroyed last. It also
    // records the messages and "Working" dialogs that the recalculation tests look at.
    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
};

// The values differ from the defaults tested below, for example KBDI 250 against 100 and FM 1000
// 22.5 against 20 or 15, so a stored value shows that it came from here.
CustomInitValues SomeValues()
{
    CustomInitValues v;
    v.greenUp = COleDateTime(2000, 4, 20, 0, 0, 0);
    v.startUpDay = COleDateTime(2000, 3, 1, 0, 0, 0);
    v.startKBDI = 250;
    v.start1000 = 22.5;
    v.ffmc = 88.0;
    v.dmc = 10.0;
    v.dc = 40.0;
    return v;
}
} // namespace

TEST_F(StationOptionRows, CreateRefusesARangeWithAnExistingYear)
{
    ASSERT_EQ(CreateCustomInits(db, "041203", 1993, 1993, 2026, SomeValues(), true), "");
    // One year in the way refuses the whole range. The years 1990 to 1992 come before the clash
    // and are free, yet the count stays at 1.
    EXPECT_EQ(CreateCustomInits(db, "041203", 1990, 1995, 2026, SomeValues(), true),
              "A custom init for year 1993 already exists. Please enter a different year range.");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrInit]"), 1);
    // Another station's 1993 does not stand in the way.
    EXPECT_EQ(CreateCustomInits(db, "A12345", 1990, 1995, 2026, SomeValues(), false), "");
    // Both ends of the range are included: 1990 to 1995 makes six rows.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrInit] WHERE [SIG_Station]='A12345'"), 6);
    EXPECT_EQ(Scalar(db, "SELECT [StartKBDI] || ',' || [Start1000] || ',' || [FFMC] FROM [cvrInit] "
                         "WHERE [Year]=1995"),
              "250,22.5,88.0");
    // The default year of the next create passes over years any station holds.
    EXPECT_EQ(DefaultCustomInitYear(db, 1995), 1989);
    // A free year is returned unchanged. The 1995 above steps down past the held years 1995 to
    // 1990 and stops at 1989.
    EXPECT_EQ(DefaultCustomInitYear(db, 2026), 2026);
    // Bad years add nothing.
    EXPECT_NE(CreateCustomInits(db, "041203", 2000, 1999, 2026, SomeValues(), true), "");
    // The one row of 1993 and the six of the other station; the refused requests left nothing
    // behind.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrInit]"), 7);
}

TEST_F(StationOptionRows, CreateDefaultsComeFromTheStation)
{
    // The date is an argument because it is the fallback for the green-up day: the unknown station
    // gets month 12 from it, whatever day the test runs.
    const COleDateTime today(2026, 12, 14, 0, 0, 0);
    CustomInitValues v = CustomInitDefaults(db, "041203", today);
    EXPECT_EQ(v.greenUp.GetMonth(), 4); // the fixture's green-up 15 April
    EXPECT_EQ(v.greenUp.GetDay(), 15);
    EXPECT_EQ(v.startUpDay.GetDay(), 15);
    EXPECT_EQ(v.startKBDI, 100);
    EXPECT_DOUBLE_EQ(v.start1000, 20.0);
    // This station has no row, so built-in values apply. KBDI is 100 either way; the green-up
    // month (12, not 4) and FM 1000 (15, not 20) tell the two sources apart.
    CustomInitValues none = CustomInitDefaults(db, "999999", today);
    EXPECT_EQ(none.greenUp.GetMonth(), 12);
    EXPECT_EQ(none.startKBDI, 100);
    EXPECT_DOUBLE_EQ(none.start1000, 15.0);
}

// The steps build on each other through one record set and its current record, so their order
// matters: edit 2001, write its cells, switch the station off, then delete 2002.
TEST_F(StationOptionRows, EditDeleteSwitchAndGridCells)
{
    ASSERT_EQ(CreateCustomInits(db, "041203", 2000, 2002, 2026, SomeValues(), true), "");
    CCustomInitSet set(&db);
    // The filter has to be set before Open, which uses it to select the rows. Here it leaves the
    // single row of 2001.
    set.m_strFilter = CustomInitYearFilter("041203", 2001);
    set.Open();
    ASSERT_FALSE(set.IsEOF());

    // Editing never changes the year.
    CustomInitValues v = ReadCustomInit(set);
    EXPECT_EQ(v.startKBDI, 250);
    v.startKBDI = 300;
    SaveCustomInit(set, "041203", v);
    EXPECT_EQ(Scalar(db, "SELECT [StartKBDI] FROM [cvrInit] WHERE [Year]=2001"), "300");

    // Grid cells: shown as the table says, written back through the record set.
    EXPECT_EQ(CustomInitCellText(set, kInitColYear), "2001");
    EXPECT_EQ(CustomInitCellText(set, kInitColGreenup), "4/20");
    EXPECT_EQ(CustomInitCellText(set, kInitColStartUpDay), "3/1");
    EXPECT_EQ(CustomInitCellText(set, kInitColStart1000), "22.5");
    EXPECT_TRUE(WriteCustomInitCell(set, kInitColGreenup, "05/02"));
    // The typed "05/02" has no year; the stored date takes the 2001 of its row.
    EXPECT_EQ(Scalar(db, "SELECT [GreenJulian] FROM [cvrInit] WHERE [Year]=2001"),
              "2001-05-02 00:00:00");
    EXPECT_TRUE(WriteCustomInitCell(set, kInitColDC, "123.25"));
    EXPECT_FALSE(WriteCustomInitCell(set, kInitColStartKBDI, "850")); // refused, nothing stored
    EXPECT_FALSE(WriteCustomInitCell(set, kInitColYear, "1999"));
    EXPECT_FALSE(WriteCustomInitCell(set, kInitColSeparator, "1"));
    // The refused writes left their columns alone: KBDI is still the 300 saved earlier, not 850,
    // and the year is still 2001.
    EXPECT_EQ(Scalar(db, "SELECT [Year] || ',' || [StartKBDI] || ',' || [DC] FROM [cvrInit] "
                         "WHERE [Year]=2001"),
              "2001,300,123.25");

    // The switch off leaves every row of the station disabled.
    SetCustomInitsEnabled(set, "041203", false);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrInit] WHERE [Enabled]<>0"), 0);
    EXPECT_FALSE(set.IsEOF());
    // The set was opened for 2001 alone but now stands on 2000. The switch widens it to the
    // station's rows and moves to the first, so a caller must find its former row again before
    // editing.
    EXPECT_EQ(set.m_Year, 2000);

    EXPECT_TRUE(DeleteCustomInit(set, "041203", 2002));
    // Deleting a year that is gone returns false and is no error; one of the three rows has been
    // removed, not two.
    EXPECT_FALSE(DeleteCustomInit(set, "041203", 2002));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrInit]"), 2);
}

TEST_F(StationOptionRows, LFISheetRowComesFromTheDefaultsOrTheBuiltIns)
{
    // No defaults row: the station's row gets the built-in defaults of every page.
    CLFISet set(&db);
    // Opening is what creates the row when the station has none, so reading a page straight
    // afterwards is valid.
    OpenLFISheetRow(set, "041203");
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(ReadLFIPage(set, 0), LFIPageDefaults(0));
    EXPECT_EQ(ReadLFIPage(set, 2), LFIPageDefaults(2));
    EXPECT_EQ(Scalar(db, "SELECT [WoodyMin] FROM [cvrLFI] WHERE [SIG_Station]='041203'"), "60.0");

    // Save As Defaults of the herbaceous page makes "######" with only its columns.
    LFIPageValues herb = LFIPageDefaults(1);
    herb.MaxGSI = 0.8;
    herb.DaysAvg = 30;
    EXPECT_EQ(SaveLFIPageAsDefaults(db, 1, herb), "");
    EXPECT_EQ(Scalar(db, "SELECT [HerbMaxGSI] FROM [cvrLFI] WHERE [SIG_Station]='######'"), "0.8");
    // The general page was not saved, so its columns stay null. Later readers of this row must
    // fill such gaps from the built-in defaults.
    EXPECT_EQ(Scalar(db, "SELECT [TminMin] FROM [cvrLFI] WHERE [SIG_Station]='######'"), "NULL");
    LFIPageValues loaded;
    ASSERT_TRUE(LoadLFISavedDefaults(db, 0, loaded)); // the general page finds the row
    EXPECT_EQ(loaded, LFIPageDefaults(0));            // its null columns show the built-ins
    ASSERT_TRUE(LoadLFISavedDefaults(db, 1, loaded));
    EXPECT_EQ(loaded.DaysAvg, 30);

    // A SIG's row is keyed by the whole SIG key and copies the defaults row.
    CLFISet sig(&db);
    OpenLFISheetRow(sig, "SIG - North");
    // The 0.8 comes from the "######" row saved above, which takes precedence over the built-in
    // values when a new row is made.
    EXPECT_EQ(ReadLFIPage(sig, 1).MaxGSI, 0.8);
    // The three rows are the station's, the "######" defaults and the SIG's.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrLFI]"), 3);
    OpenLFISheetRow(sig, "SIG - North"); // no second row
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrLFI]"), 3);
}

TEST_F(StationOptionRows, ZeroMaxGSIIsRefusedAtEntry)
{
    CLFISet set(&db);
    OpenLFISheetRow(set, "041203");
    LFIPageValues woody = ReadLFIPage(set, 2);
    woody.MaxGSI = 0.0;
    // A valid change beside the invalid one. It shows that a refusal applies to the whole page:
    // the stored maximum stays 250.0 and does not become 200.0.
    woody.MaxFM = 200.0;
    EXPECT_EQ(ApplyLFIPage(set, 2, woody), "Error: Max GSI (for scaling) must be > 0.0");
    // Saving as defaults goes through a check too. The row count below shows that a refusal does
    // not even create an empty "######" row.
    EXPECT_NE(SaveLFIPageAsDefaults(db, 2, woody), "");
    EXPECT_EQ(Scalar(db, "SELECT [WoodyMaxGSI] || ',' || [WoodyMax] FROM [cvrLFI] "
                         "WHERE [SIG_Station]='041203'"),
              "1.0,250.0");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrLFI] WHERE [SIG_Station]='######'"), 0);
    woody.MaxGSI = 0.9;
    // The record set is still usable after the refusal, and both changes are now stored together.
    EXPECT_EQ(ApplyLFIPage(set, 2, woody), "");
    EXPECT_EQ(Scalar(db, "SELECT [WoodyMaxGSI] || ',' || [WoodyMax] FROM [cvrLFI] "
                         "WHERE [SIG_Station]='041203'"),
              "0.9,200.0");
}

TEST_F(StationOptionRows, SowRowsAreCreatedBeforeTheDialogs)
{
    CSowOptionsSet options(&db);
    OpenSowOptionsRow(options, "041203");
    // The row stays even when the dialog is then cancelled.
    EXPECT_EQ(Scalar(db, "SELECT [SOW_Usage] || ',' || [WetFlag_Usage] FROM [cvrSowOptions] "
                         "WHERE [SIG_Station]='041203'"),
              "0,0");
    // The first code is for the state of weather and the second for the wet flag. Using 2 and 1
    // makes swapped arguments show up as "1,2".
    StoreSowUsage(options, SowUsageCode(2), SowUsageCode(1));
    EXPECT_EQ(Scalar(db, "SELECT [SOW_Usage] || ',' || [WetFlag_Usage] FROM [cvrSowOptions]"),
              "2,1");
    OpenSowOptionsRow(options, "041203");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [cvrSowOptions]"), 1);

    CSowThresholdsSet thresholds(&db);
    OpenSowThresholdsRow(thresholds, "041203");
    ASSERT_FALSE(thresholds.IsEOF());
    // Accepted values at the edge of the rules: the 24-hour duration equals the 3-hour one, and
    // the 24-hour amount 0.31 is just above 0.3.
    const std::string texts[10] = {"90", "60", "30", "0.02", "0.2", "0.4", "2", "0.3", "2", "0.31"};
    const SowThresholdEntry entry = ReadSowThresholdTexts(texts);
    // Storing comes after a passed check, so the test stops here if the entry is refused.
    ASSERT_EQ(ValidateSowThresholds(entry), "");
    StoreSowThresholds(thresholds, entry);
    EXPECT_EQ(Scalar(db, "SELECT [SIG_Station] || ',' || [PCNT_Clear] || ',' || [3HR_DUR_WetFlag] "
                         "|| ',' || [24HR_AMT_WetFlag] FROM [cvrSowThresholds]"),
              "041203,90,2,0.31");
}

TEST_F(StationOptionRows, RecalculationNeedsHourlyRecords)
{
    climfixture::Obs o;
    o.temp = 60;
    o.rh = 50;
    climfixture::AddObs(db, "041203", 2000, 7, 1, o); // a daily record only
    // A refusal is -1, which keeps it apart from a run that updated 0 records. The SIG key below
    // gets the same answer.
    EXPECT_EQ(RecalculateSowWetFlagCommand(db, "041203"), -1);
    EXPECT_EQ(RecalculateSowWetFlagCommand(db, "SIG - North"), -1);
    // Must stop the test on failure, because the next check indexes the second message.
    ASSERT_EQ(headless.services.Messages().size(), 2u);
    EXPECT_EQ(headless.services.Messages()[1].text,
              "Station needs hourly weather to calculate SR_SOW and SR_WetFlag\nSolar Radiation "
              "field should also be populated");

    // Two hourly records with solar radiation: the pass runs under the "Working" dialog and
    // reports its count.
    headless.services.ClearMessages();
    for (int hour : {12, 13})
        db.ExecuteSQL("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],"
                      "[SolarRadiation],[HourlyPrecip],[DailyObs]) VALUES ('041203','" +
                      climfixture::Iso(2000, 7, 2, hour) + "','O',70,40,800,0,0)");
    const long updated = RecalculateSowWetFlagCommand(db, "041203");
    EXPECT_GT(updated, 0);
    EXPECT_EQ(headless.services.WorkingDialogsOpened(), 1);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "SR_SOW/SR_WetFlag calculation complete. Updated " + std::to_string(updated) +
                  " records.");
    // The reported count has to agree with the rows that actually hold a code.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [WXObs] WHERE [SR_SOW] IS NOT NULL"), updated);
}

TEST_F(StationOptionRows, RecalculationVisitsRecordsInTimeOrder)
{
    // The 13:00 record is stored first, the three wet hours before it afterwards: visited in
    // time order it sees 0.6 in over the three hours before it.
    // The day's rain (0.6 in) is below the 24-hour amount of climate class 2 (1.5 in), so only
    // the three wet hours before (more than its 2) make the record wet.
    auto add = [this](int hour, const char* type, const char* solar, double rain, double day)
    {
        // The solar value is pasted in as SQL text, so "NULL" becomes a real null and not a
        // string. The hour's rain and the day's rain go to separate columns, HourlyPrecip and
        // PPTAMT.
        db.ExecuteSQL("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],"
                      "[SolarRadiation],[HourlyPrecip],[PPTAMT],[DailyObs]) VALUES ('041203','" +
                      climfixture::Iso(2000, 7, 2, hour) + "','" + type + "',70,40," + solar + "," +
                      std::to_string(rain) + "," + std::to_string(day) + ",0)");
    };
    // This hour is dry itself and its day total is 0.6 in, so without the earlier hours nothing
    // here would make it wet.
    add(13, "O", "800", 0.0, 0.6);
    for (int hour : {10, 11, 12})
        add(hour, "R", "NULL", 0.2, 0.0);
    // Just one record counts as updated. The three rain records have no solar radiation and get no
    // result of their own, but their rain is still used for the 13:00 record.
    EXPECT_EQ(RecalculateSowWetFlagCommand(db, "041203"), 1);
    EXPECT_EQ(Scalar(db, "SELECT [SR_WetFlag] FROM [WXObs] WHERE [ObsType]='O'"), "1");
}
