// Percentile weather: the histograms, the annual window, the data pass over a fixture station,
// the classes (checked by hand on a small histogram), the breakpoint rules, SC and ERC against
// direct library calls, and the report.
#include "reports/PercentileWeather.h"

#include "db/Database.h"
#include "engine/ClimAnalysis.h"
#include "engine/WeatherFunctions.h"
#include "reports/SeasonReport.h"
#include "tests/engine/clim_fixture.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <cmath>

using reports::PercentileClasses;
using reports::PercentileWeatherData;
using reports::WendoDirectionBins;
using reports::WendoObs;

namespace
{

WendoObs Day(double value, double wind = 5.0)
{
    WendoObs o;
    o.value = value;
    o.fm1 = value / 10.0;
    o.fm10 = value / 5.0;
    o.fm100 = 10.0 + value;
    o.fm1000 = 20.0 + value;
    o.fmHerb = 60.0 + value;
    o.fmWood = 90.0 + value;
    o.wind = wind;
    o.kbdi = 100.0 + value;
    return o;
}

TEST(PercentileWeatherBins, ShapeFollowsTheSpanOfAllDirections)
{
    struct Case
    {
        double minimum, maximum;
        int lower, width, count;
    };
    const Case cases[] = {
        {3.2, 187.6, 3, 4, 47}, // span 185: width 185 / 50 + 1, count 185 / 4 rounded up
        {7.0, 7.0, 7, 1, 1},    // one value: one bin
        {10.0, 60.0, 10, 1, 50},
        {10.0, 61.0, 10, 2, 26},
    };
    for (const Case& c : cases)
    {
        WendoDirectionBins bins;
        bins.Build(c.minimum, c.maximum, {Day(c.minimum), Day(c.maximum)});
        EXPECT_EQ(bins.LowerBound(), c.lower) << c.maximum;
        EXPECT_EQ(bins.Width(), c.width) << c.maximum;
        EXPECT_EQ(bins.BinCount(), c.count) << c.maximum;
        EXPECT_EQ(bins.BinOf(c.maximum), c.count - 1) << "the largest value falls in the last bin";
    }
    // 187.6 lies in bin 46 (187 to 191); a bin's averages are those of its days.
    WendoDirectionBins bins;
    bins.Build(3.2, 187.6, {Day(3.2), Day(5.0), Day(187.6)});
    EXPECT_EQ(bins.DaysIn(0), 2);
    EXPECT_DOUBLE_EQ(bins.AverageOf(WendoDirectionBins::FM1, 0), (0.32 + 0.5) / 2);
    EXPECT_DOUBLE_EQ(bins.AverageOf(WendoDirectionBins::KBDI, 46), 287.6);

    // No day in any direction: the placeholders give no bins, and no bin is ever -1 used.
    WendoDirectionBins none;
    none.Build(10000000.0, -10000000.0, {});
    EXPECT_FALSE(none.Built());
    EXPECT_EQ(none.BinOf(5.0), -1);
}

TEST(PercentileWeatherBins, AnnualWindowIncludingWrapAcrossTheYear)
{
    struct Case
    {
        int sm, sd, em, ed, m, d;
        bool inside;
    };
    const Case cases[] = {
        {11, 15, 2, 10, 12, 1, true},   {11, 15, 2, 10, 2, 5, true}, {11, 15, 2, 10, 2, 12, false},
        {11, 15, 2, 10, 11, 10, false}, {3, 20, 3, 5, 3, 3, true},   {3, 20, 3, 5, 3, 25, true},
        {3, 20, 3, 5, 3, 10, false},    {3, 2, 3, 1, 7, 4, true},    {3, 2, 3, 1, 3, 1, true},
        {6, 1, 6, 1, 6, 1, true},       {6, 1, 6, 1, 6, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reports::InAnnualWindow(c.m, c.d, c.sm, c.sd, c.em, c.ed), c.inside)
            << c.m << "/" << c.d << " in " << c.sm << "/" << c.sd << "-" << c.em << "/" << c.ed;
}

// Values 1..20 from the north (bins 0..17 one day each, bin 18 holds 19 and 20) and, from the
// east, the values 1 and 20.
PercentileWeatherData HandData()
{
    PercentileWeatherData data;
    data.shortName = "ERC";
    data.weatherDays = 25;
    std::vector<WendoObs> north, east = {Day(1), Day(20, 9.0)};
    for (int v = 1; v <= 20; ++v)
        north.push_back(Day(v, v % 2 ? 4.0 : 6.0));
    for (std::size_t d = 0; d < data.directions.size(); ++d)
        data.directions[d].Build(1.0, 20.0,
                                 d == reports::N   ? north
                                 : d == reports::E ? east
                                                   : std::vector<WendoObs>{});
    data.station.slopeCls = 2;
    return data;
}

TEST(PercentileWeatherClasses, ClassesMidPointsAndAveragesByHand)
{
    const PercentileWeatherData data = HandData();
    PercentileClasses classes(data);
    EXPECT_EQ(classes.FrequencyText(), "");
    EXPECT_FALSE(classes.IndexesEnabled());

    classes.SetDirection(reports::N, true);
    EXPECT_TRUE(classes.IndexesEnabled());
    EXPECT_EQ(classes.WindDays(), 20);
    // Cumulative percents 5, 10, ... : bins 0..2 are Low (p <= 15), 3..16 Moderate (p up to 85),
    // 17 High (p 90), 18 Extreme (p 100).
    EXPECT_EQ(classes.FrequencyText().rfind("ERC Frequency Distribution\n25 Weather Days, 20 Days "
                                            "w/Wind (80%)\nClass            Range                 "
                                            " Freq    Relative Cumulative\n   1\t  1.0 -   1.9\t   "
                                            "  1\t 5.00\t  5.00\n",
                                            0),
              0u)
        << classes.FrequencyText();
    EXPECT_NE(classes.FrequencyText().find("  19\t 19.0 -  19.9\t     2\t10.00\t100.00\n\n"),
              std::string::npos);
    // Medians (the lower middle value of an even count): Low {1,2,3} 2; Moderate 4..17 10;
    // High {18} 18; Extreme {19,20} 19.
    const int mid[] = {2, 10, 18, 19};
    const int obs[] = {1, 1, 1, 2};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(classes.MidFrom(c), mid[c]) << c;
        EXPECT_EQ(classes.MidTo(c), mid[c]) << c;
        EXPECT_EQ(classes.Observations(c), obs[c]) << c;
    }

    // Moderate's range widened to 5..8: four days, 0.5 .. 0.8 of 1-hour moisture.
    classes.SetMidPoint(PercentileClasses::Moderate, false, 5);
    EXPECT_EQ(classes.MidTo(PercentileClasses::Moderate), 10);
    classes.SetMidPoint(PercentileClasses::Moderate, true, 8);
    EXPECT_EQ(classes.Observations(PercentileClasses::Moderate), 4);
    // A from above its to moves the to along: one bin.
    classes.SetMidPoint(PercentileClasses::High, false, 19);
    EXPECT_EQ(classes.MidTo(PercentileClasses::High), 19);
    EXPECT_EQ(classes.Observations(PercentileClasses::High), 2);

    ASSERT_EQ(classes.CalculateAverages(), "");
    EXPECT_DOUBLE_EQ(classes.AverageOf(PercentileClasses::Low, PercentileClasses::FM1), 0.2);
    EXPECT_DOUBLE_EQ(classes.AverageOf(PercentileClasses::Moderate, PercentileClasses::FM1),
                     (0.5 + 0.6 + 0.7 + 0.8) / 4);
    EXPECT_DOUBLE_EQ(classes.AverageOf(PercentileClasses::Moderate, PercentileClasses::Wind),
                     (4.0 + 6.0 + 4.0 + 6.0) / 4);
    EXPECT_DOUBLE_EQ(classes.AverageOf(PercentileClasses::Extreme, PercentileClasses::FM1000),
                     (39.0 + 40.0) / 2);
    EXPECT_DOUBLE_EQ(classes.AverageOf(PercentileClasses::Extreme, PercentileClasses::Herb), 79.5);
    EXPECT_DOUBLE_EQ(classes.AverageKBDI(PercentileClasses::Extreme), 119.5);

    // Adding the east pools its two days; the classes are recomputed and the averages cleared.
    classes.SetDirection(reports::E, true);
    EXPECT_EQ(classes.WindDays(), 22);
    EXPECT_EQ(classes.BinCount(0), 2);
    EXPECT_EQ(classes.AverageOf(PercentileClasses::Moderate, PercentileClasses::FM1), 0.0);
    EXPECT_EQ(classes.Observations(PercentileClasses::Extreme), 3); // 19, 20 and the east's 20

    // No direction: Calculate (1) refuses and Calculate (2) is off again.
    classes.SetDirection(reports::N, false);
    classes.SetDirection(reports::E, false);
    EXPECT_EQ(classes.WindDays(), 0);
    EXPECT_EQ(classes.CalculateAverages(), "ERROR: At least one wind direction must be selected!");
    EXPECT_FALSE(classes.IndexesEnabled());
}

TEST(PercentileWeatherClasses, BreakpointRulesAndRefusals)
{
    const PercentileWeatherData data = HandData();
    struct Step
    {
        int which; // 0 Low, 1 Moderate, 2 High
        int value;
        const char* message;
        int low, moderate, high;
        const char *modLabel, *highLabel, *extLabel;
        int p0, p1, p2, p3;
    };
    // Each row starts from the defaults 15 / 89 / 97.
    const Step steps[] = {
        {0, 40, "", 40, 89, 97, "41 -", "90 -", "98", 40, 49, 8, 3},
        {0, 88, "", 88, 90, 97, "89 -", "91 -", "98", 88, 2, 7, 3},
        {0, 94, "", 94, 96, 98, "95 -", "97 -", "99", 94, 2, 2, 2},
        {0, 95, "ERROR: Value out of range for LOW.", 15, 89, 97, "16 -", "90 -", "98", 15, 74, 8,
         3},
        {0, 1, "ERROR: Value out of range for LOW.", 15, 89, 97, "16 -", "90 -", "98", 15, 74, 8,
         3},
        {1, 96, "", 15, 96, 98, "16 -", "97 -", "99", 15, 81, 2, 2},
        {1, 97, "ERROR: Value out of range for MOD.", 15, 89, 97, "16 -", "90 -", "98", 15, 74, 8,
         3},
        {1, 16, "ERROR: Value out of range for MOD.", 15, 89, 97, "16 -", "90 -", "98", 15, 74, 8,
         3},
        {2, 98, "", 15, 89, 98, "16 -", "90 -", "99", 15, 74, 9, 2},
        {2, 99, "ERROR: Value out of range for HIGH.", 15, 89, 97, "16 -", "90 -", "98", 15, 74, 8,
         3},
        {2, 90, "ERROR: Value out of range for HIGH.", 15, 89, 97, "16 -", "90 -", "98", 15, 74, 8,
         3},
    };
    for (const Step& s : steps)
    {
        PercentileClasses classes(data);
        EXPECT_EQ(classes.PercentInClass(0), 15);
        const std::string message = s.which == 0   ? classes.SetLow(s.value)
                                    : s.which == 1 ? classes.SetModerate(s.value)
                                                   : classes.SetHigh(s.value);
        const std::string where = std::to_string(s.which) + ":" + std::to_string(s.value);
        EXPECT_EQ(message, s.message) << where;
        EXPECT_EQ(classes.LowBreak(), s.low) << where;
        EXPECT_EQ(classes.ModerateBreak(), s.moderate) << where;
        EXPECT_EQ(classes.HighBreak(), s.high) << where;
        EXPECT_EQ(classes.ModerateLabel(), s.modLabel) << where;
        EXPECT_EQ(classes.HighLabel(), s.highLabel) << where;
        EXPECT_EQ(classes.ExtremeLabel(), s.extLabel) << where;
        const int percents[] = {s.p0, s.p1, s.p2, s.p3};
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(classes.PercentInClass(c), percents[c]) << where << " class " << c;
    }

    // A refused Low is not used by the next recomputation: the classes stay those of 15.
    PercentileClasses classes(data);
    classes.SetDirection(reports::N, true);
    EXPECT_NE(classes.SetLow(95), "");
    classes.SetDirection(reports::N, true);
    EXPECT_EQ(classes.MidFrom(PercentileClasses::Low), 2);
    EXPECT_EQ(classes.MidFrom(PercentileClasses::Moderate), 10);
}

// The library set up as the pass sets up the fixture station (fuel model G, 1978, climate class
// 2, latitude 45, perennial herbs, deciduous shrubs, 1000-hour start 20, KBDI start 100).
Vornex FixtureLibrary()
{
    Vornex v;
    v.iInitialize(78, 2, clim::DayOfYear366(2000, 10, 15), clim::DayOfYear366(2000, 4, 15), 45, 0,
                  1, 0, 15.0, 20.0, 100, 20.0);
    v.iSetFuelModel('G', 0);
    return v;
}

TEST(PercentileWeatherClasses, IndexesMatchDirectLibraryCalls)
{
    const PercentileWeatherData data = HandData();
    PercentileClasses classes(data);
    classes.SetDirection(reports::N, true);
    ASSERT_EQ(classes.CalculateAverages(), "");
    classes.SetAverage(PercentileClasses::High, PercentileClasses::Wind, 17.9); // typed
    Vornex library = FixtureLibrary();
    classes.CalculateIndexes(library);

    const short factors[] = {15, 10, 5, 0};
    for (int c = 0; c < 4; ++c)
    {
        Vornex direct = FixtureLibrary();
        auto avg = [&](int a) { return classes.AverageOf(c, a); };
        ASSERT_EQ(direct.iSetMoistures(
                      avg(PercentileClasses::FM1), avg(PercentileClasses::FM10),
                      avg(PercentileClasses::FM100), avg(PercentileClasses::FM1000),
                      avg(PercentileClasses::Wood), avg(PercentileClasses::Herb), 0,
                      static_cast<short>(classes.AverageKBDI(c)), factors[c], factors[c], 3, 0),
                  Vornex::kOk);
        double ros = 0, erc = 0, flame = 0;
        int sc = 0, intensity = 0, bi = 0;
        direct.iCalcIndexes(static_cast<short>(avg(PercentileClasses::Wind)), 2, &ros, &sc, &erc,
                            &flame, &intensity, &bi);
        EXPECT_EQ(classes.CalculatedSC(c), sc) << c;
        EXPECT_EQ(classes.CalculatedERC(c), static_cast<int>(std::floor(erc + 0.5))) << c;
    }
    EXPECT_GT(classes.CalculatedERC(PercentileClasses::Low), 0);
}

TEST(PercentileWeatherReport, LinesShowTheMembersAsTheyAre)
{
    PercentileWeatherData data = HandData();
    data.station.name = "Bear Ridge";
    data.station.fuelModel = "G";
    data.station.use88 = 1;
    data.station.climateCls = 3;
    data.station.herbAnnual = 0;
    data.station.deciduous = 0;
    ClimWorkingSet ws;
    ws.key = "BR4501";
    ws.startYear = 1990;
    ws.endYear = 2005;
    ws.startMonth = "June";
    ws.startDay = 1;
    ws.endMonth = "September";
    ws.endDay = 30;

    // Right after opening: no observations, and so no ranges, no averages and no indices;
    // probabilities 15 74 8 3.
    PercentileClasses fresh(data);
    const std::string empty = fresh.FormatReport(ws);
    EXPECT_EQ(empty, "Corvath Percentile Weather Report for WENDO\n\n"
                     " Station: BR4501: Bear Ridge             Variable: ERC\n"
                     " Model: 8G2PE3\n         Data Years: 1990 - 2005\n"
                     "         Date Range: June 1 - September 30\n"
                     "Wind Directions: \n\n"
                     "Percentiles, Probabilities, and Mid-Points\n"
                     "    Variable/Component Range       Low       Mod       High      Ext\n"
                     "            Percentile Range     0 - 15    16 - 89    90 - 97    98 - 100\n"
                     "       Climatol. Probability        15        74         8         3\n"
                     "          Mid-Point    ERC\n"
                     "            Num Observations         0         0         0         0\n"
                     "     Calculated Spread Comp.\n"
                     "              Calculated ERC\n\n"
                     "Fuel Moistures\n"
                     "        1 Hour Fuel Moisture\n"
                     "       10 Hour Fuel Moisture\n"
                     "      100 Hour Fuel Moisture\n"
                     "    Herbaceous Fuel Moisture\n"
                     "         Woody Fuel Moisture\n"
                     "              20' Wind Speed\n"
                     "     1000 Hour Fuel Moisture\n\n"
                     " 25 Weather Records Used, 0 Days With Wind (0.00%)\n");

    PercentileClasses classes(data);
    // East alone fills only Moderate and Extreme; with the north, High stays empty and shows
    // no range.
    classes.SetDirection(reports::E, true);
    classes.SetDirection(reports::N, true);
    classes.CalculateAverages();
    const std::string text = classes.FormatReport(ws);
    EXPECT_NE(text.find("Wind Directions: N, E\n\n"), std::string::npos) << text;
    EXPECT_NE(
        text.find("          Mid-Point    ERC       1 -   1   10 -  10              19 -  19\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(" 25 Weather Records Used, 22 Days With Wind (88.00%)\n"),
              std::string::npos);
}

// A class without observations calculates nothing: Calculate (1) leaves it without averages, a
// value typed for it is not kept, and Calculate (2) does not run the library on it, where zero
// moistures and wind would give an SC and ERC of their own. The report leaves its columns blank
// while the other classes show theirs.
TEST(PercentileWeatherClasses, AClassWithoutObservationsCalculatesNothing)
{
    const PercentileWeatherData data = HandData();
    PercentileClasses classes(data);
    classes.SetDirection(reports::E, true);
    classes.SetDirection(reports::N, true);
    ASSERT_EQ(classes.Observations(PercentileClasses::High), 0);
    ASSERT_FALSE(classes.HasObservations(PercentileClasses::High));
    ASSERT_EQ(classes.CalculateAverages(), "");
    classes.SetAverage(PercentileClasses::High, PercentileClasses::FM1, 4.0);
    Vornex library = FixtureLibrary();
    classes.CalculateIndexes(library);
    for (int a = 0; a < PercentileClasses::AverageCount; ++a)
        EXPECT_EQ(classes.AverageOf(PercentileClasses::High, a), 0.0) << a;
    EXPECT_EQ(classes.CalculatedSC(PercentileClasses::High), 0);
    EXPECT_EQ(classes.CalculatedERC(PercentileClasses::High), 0);

    ClimWorkingSet ws;
    ws.key = "BR4501";
    const std::string text = classes.FormatReport(ws);
    const auto line = [&text](const std::string& title)
    {
        const auto at = text.find(title);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    // Low, Moderate and Extreme have their cells; High's ten characters are blank.
    const std::string scLine = line("     Calculated Spread Comp.");
    ASSERT_EQ(scLine.size(), 28u + 40u) << scLine;
    EXPECT_EQ(scLine.substr(28 + 20, 10), std::string(10, ' ')) << scLine;
    EXPECT_EQ(scLine.substr(28 + 30),
              reports::Format("       %3d", classes.CalculatedSC(PercentileClasses::Extreme)));
    const std::string ercLine = line("              Calculated ERC");
    EXPECT_EQ(ercLine.substr(28 + 20, 10), std::string(10, ' ')) << ercLine;
    EXPECT_EQ(ercLine.substr(28, 10),
              reports::Format("       %3d", classes.CalculatedERC(PercentileClasses::Low)));
    const std::string fm1 = line("        1 Hour Fuel Moisture");
    EXPECT_EQ(fm1,
              reports::Format("        1 Hour Fuel Moisture    %7.2f   %7.2f             %7.2f",
                              classes.AverageOf(PercentileClasses::Low, 0),
                              classes.AverageOf(PercentileClasses::Moderate, 0),
                              classes.AverageOf(PercentileClasses::Extreme, 0)));
    // High has no range to edit.
    EXPECT_NE(classes.SetMidPoint(PercentileClasses::High, false, 5), "");
    EXPECT_EQ(classes.MidFrom(PercentileClasses::High), 0);
}

// A class that had days and has none after a recomputation shows no range: the one it had
// would name days it no longer holds ("2 - 2" under Low once only the east is checked).
TEST(PercentileWeatherClasses, AClassThatLosesItsDaysLosesItsRange)
{
    const PercentileWeatherData data = HandData();
    PercentileClasses classes(data);
    classes.SetDirection(reports::N, true);
    ASSERT_EQ(classes.MidFrom(PercentileClasses::Low), 2);
    classes.SetDirection(reports::E, true);
    classes.SetDirection(reports::N, false); // the east alone: 1 is half its days, Moderate
    EXPECT_FALSE(classes.HasObservations(PercentileClasses::Low));
    EXPECT_EQ(classes.MidFrom(PercentileClasses::Low), 0);
    EXPECT_EQ(classes.MidTo(PercentileClasses::Low), 0);
    ClimWorkingSet ws;
    ws.key = "BR4501";
    const std::string text = classes.FormatReport(ws);
    EXPECT_NE(
        text.find("          Mid-Point    ERC                  1 -   1              19 -  19\n"),
        std::string::npos)
        << text;
}

// A typed mid-point is taken only when it lies within the histogram and its range holds days
// of the checked directions; a refusal names the limits or the empty range and changes nothing.
TEST(PercentileWeatherClasses, MidPointsOutsideTheDataAreRefused)
{
    const PercentileWeatherData data = HandData(); // values 1 to 20, bins 1 .. 19 (19 holds 20)
    PercentileClasses classes(data);
    classes.SetDirection(reports::E, true); // days on 1 and 20 only
    ASSERT_EQ(classes.MidPointLimits(), (std::pair<int, int>{1, 20}));
    struct Case
    {
        bool toEnd;
        int value;
        const char* message;
    };
    const Case cases[] = {
        {false, 0, "ERROR: A mid-point of ERC lies from 1 to 20."},
        {true, 21, "ERROR: A mid-point of ERC lies from 1 to 20."},
        {false, 5,
         "ERROR: The mid-point range 5 - 5 holds no observations of the MOD class's wind "
         "directions."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(classes.SetMidPoint(PercentileClasses::Moderate, c.toEnd, c.value), c.message)
            << c.value;
        EXPECT_EQ(classes.MidFrom(PercentileClasses::Moderate), 1);
        EXPECT_EQ(classes.MidTo(PercentileClasses::Moderate), 1);
        EXPECT_EQ(classes.Observations(PercentileClasses::Moderate), 1);
    }
    EXPECT_EQ(classes.SetMidPoint(PercentileClasses::Moderate, true, 20), "");
    EXPECT_EQ(classes.Observations(PercentileClasses::Moderate), 2);
}

// ---- the data pass over a fixture station -------------------------------------------------

class PercentilePass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = climfixture::FreshFolder("pctwx");
        db.Open(folder / "Pct.cvr");
        climfixture::CreateTables(db);
        climfixture::AddStation(db, "BR4501", "Bear Ridge", 'G', 45.0);
        db.ExecuteSQL("UPDATE [WxStation] SET [RegSchedObs] = 13");
        ws.key = "BR4501";
        ws.startYear = 2001;
        ws.endYear = 2002;
        ws.startMonth = "June";
        ws.startDay = 1;
        ws.endMonth = "August";
        ws.endDay = 31;
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove_all(folder);
    }
    // A dry summer day with a wind direction code.
    void Add(int y, int m, int d, std::optional<int> wdir)
    {
        climfixture::Obs o;
        o.temp = 70 + (d * 7) % 20;
        o.rh = 15 + (d * 11) % 40;
        o.tmax = *o.temp + 8;
        o.tmin = *o.temp - 20;
        o.rhmax = *o.rh + 30;
        o.rhmin = *o.rh - 5;
        o.ws = 3 + d % 12;
        o.wdir = wdir;
        o.sow = 0;
        o.pptamt = d % 9 == 0 ? 0.3 : 0.0;
        o.pptdur = d % 9 == 0 ? 3 : 0;
        climfixture::AddObs(db, "BR4501", y, m, d, o);
    }

    std::filesystem::path folder;
    CDatabase db;
    ClimWorkingSet ws;
};

TEST_F(PercentilePass, KeepsDaysByDirectionAndMatchesAReplayOnTheLibrary)
{
    // May (outside the window) and June..July of 2001; codes cycle 0..9.
    struct Kept
    {
        int month, day, code;
    };
    std::vector<Kept> all;
    for (int m = 5; m <= 7; ++m)
        for (int d = 1; d <= 30; ++d)
        {
            const int code = (m * 31 + d) % 10;
            Add(2001, m, d, code);
            all.push_back({m, d, code});
        }
    // An hourly record at the regular hour with a state of weather counts as a day; one at the
    // same time as a daily record is dropped; one at another hour is not read.
    db.ExecuteSQL("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],[WS],[WDir],"
                  "[SOW],[Hour]) VALUES ('BR4501','2001-07-31 13:00:00','R',85,12,10,8,0,13),"
                  "('BR4501','2001-07-30 13:00:00','R',99,5,30,8,0,13),"
                  "('BR4501','2001-07-31 14:00:00','R',85,12,10,8,0,14)");
    all.push_back({7, 31, 8});

    PercentileWeatherData data;
    Vornex library;
    long records = 0;
    reports::PercentileProgress progress;
    progress.record = [&records](long n) { records = n; };
    ASSERT_EQ(reports::LoadPercentileWeather(db, ws, 12, library, data, progress),
              reports::PercentileLoad::Loaded);
    EXPECT_EQ(records, 91); // every record taken advances the library
    EXPECT_EQ(data.caption, "BR4501 - Percentile Weather for WENDO: SC - Model: 7G1PD2");
    EXPECT_EQ(data.station.name, "Bear Ridge");

    // Replay: the same days on a library driven directly.
    Vornex direct = FixtureLibrary();
    direct.iSetAnnualInit(clim::DayOfYear366(2000, 4, 15), 20.0, 100);
    std::array<std::vector<double>, reports::DirectionCount> expected;
    long weatherDays = 0;
    bool first = true;
    for (const Kept& k : all)
    {
        const int d = k.day;
        const bool hourly = k.month == 7 && k.day == 31;
        const short temp = hourly ? 85 : static_cast<short>(70 + (d * 7) % 20);
        const short rh = hourly ? 12 : static_cast<short>(15 + (d * 11) % 40);
        double fm1, fm10, fm100, fm1000, herb, wood, cured, x1000, ros, erc, flame;
        int stage, rain, kbdi, sc, intensity, bi;
        direct.iCalcMoistWetFlagSnowFlag(
            first ? 1 : 0, temp, rh, hourly ? -10000 : temp + 8, hourly ? -10000 : rh + 30,
            hourly ? -10000 : temp - 20, hourly ? -10000 : rh - 5,
            static_cast<short>(!hourly && d % 9 == 0 ? 3 : 0), !hourly && d % 9 == 0 ? 0.3 : 0.0, 0,
            -1000.0, static_cast<short>(clim::DayOfYear366(2001, k.month, d)), 2001, 0, 0, 0, 0, 0,
            0, 0, &fm1, &fm10, &fm100, &fm1000, &herb, &wood, &stage, &cured, &x1000, &rain, &kbdi);
        first = false;
        direct.iCalcIndexes(static_cast<short>(hourly ? 10 : 3 + d % 12), 1, &ros, &sc, &erc,
                            &flame, &intensity, &bi);
        if (k.month == 5 || k.code == 9)
            continue; // outside the window, or no valid direction
        ++weatherDays;
        if (k.code != 0)
            expected[static_cast<std::size_t>(k.code - 1)].push_back(sc);
    }
    EXPECT_EQ(data.weatherDays, weatherDays);
    long windDays = 0;
    for (int dir = 0; dir < reports::DirectionCount; ++dir)
    {
        std::vector<double> kept;
        const WendoDirectionBins& bins = data.directions[static_cast<std::size_t>(dir)];
        for (int b = 0; b < bins.BinCount(); ++b)
            for (int i = 0; i < bins.DaysIn(b); ++i)
                kept.push_back(bins.Bin(b).SortedValues()[i]);
        auto want = expected[static_cast<std::size_t>(dir)];
        std::sort(want.begin(), want.end());
        EXPECT_EQ(kept, want) << "direction " << dir;
        windDays += static_cast<long>(kept.size());
    }
    EXPECT_EQ(windDays, data.windDays);
    EXPECT_GT(windDays, 30);
}

TEST_F(PercentilePass, SaysSoWhenNoDayHasAWindDirection)
{
    // Calm days in the window and windy days outside it.
    for (int d = 1; d <= 20; ++d)
    {
        Add(2001, 6, d, d % 2 ? std::optional<int>(0) : std::nullopt);
        Add(2001, 10, d, 4);
    }
    PercentileWeatherData data;
    Vornex library;
    EXPECT_EQ(reports::LoadPercentileWeather(db, ws, 13, library, data),
              reports::PercentileLoad::NoWindDays);
    EXPECT_EQ(data.weatherDays, 20);

    // A station without records in the years, and a cancelled pass.
    ws.startYear = ws.endYear = 1999;
    EXPECT_EQ(reports::LoadPercentileWeather(db, ws, 13, library, data),
              reports::PercentileLoad::NoRecords);
    ws.startYear = ws.endYear = 2001;
    reports::PercentileProgress cancel;
    cancel.cancelled = [] { return true; };
    EXPECT_EQ(reports::LoadPercentileWeather(db, ws, 13, library, data, cancel),
              reports::PercentileLoad::Cancelled);
}

TEST_F(PercentilePass, RunDescriptionNamesTheVariable)
{
    db.ExecuteSQL("INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],"
                  "[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],[Period Maxs],"
                  "[Data Count]) VALUES ('Energy Release Component','ERC',13,0,0,0,0,0,0)");
    EXPECT_EQ(reports::PercentileRunDescription(db, 13),
              "Percentile Weather: Energy Release Component");
    EXPECT_EQ(reports::PercentileRunDescription(db, 14), "Percentile Weather: ");
}

} // namespace
