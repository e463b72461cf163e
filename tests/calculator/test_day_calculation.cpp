// The calculator's calls into the fire-danger library: a typed day gives the indices the library
// gives for those inputs, and the parameter table lists the published 1978 fuel models.
#include "calculator/core/DayCalculation.h"
#include "support_direct_vornex.h"
#include "support_reference.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace calculator;

TEST(DayCalculation, TypedDaysGiveTheLibrarysIndices)
{
    struct Case
    {
        bool use88;
        char model;
        double fm1, fm10, fm100, fm1000, herb, woody;
        int temp, wind, slope, sow, season, green, kbdi;
        bool rainEvent, deciduous;
    } cases[] = {
        // The settings file's defaults.
        {false, 'G', 4, 5, 10, 12, 30, 60, 80, 5, 1, 1, 1, 5, 100, false, false},
        {false, 'A', 3.5, 4, 8, 10, 50, 80, 95, 20, 3, 0, 0, 0, 0, false, false},
        {false, 'B', 6, 8, 12, 15, 120, 110, 70, 12, 5, 2, 0, 0, 0, false, false},
        {true, 'G', 4, 5, 10, 12, 30, 60, 80, 5, 1, 1, 3, 5, 100, false, false},
        {true, 'F', 5, 7, 11, 14, 90, 90, 88, 15, 2, 0, 3, 12, 600, true, true},
        {true, 'T', 2, 3, 6, 9, 60, 70, 102, 30, 4, 0, 2, 18, 350, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.model) + (c.use88 ? " 1988" : " 1978"));
        DayValues day;
        day.use88 = c.use88;
        day.fuelModel = c.model;
        day.fm1 = c.fm1;
        day.fm10 = c.fm10;
        day.fm100 = c.fm100;
        day.fm1000 = c.fm1000;
        day.fmHerb = c.herb;
        day.fmWoody = c.woody;
        day.temperature = c.temp;
        day.windSpeed = c.wind;
        day.slopeClass = c.slope;
        day.stateOfWeather = c.sow;
        day.season = c.season;
        day.greenness = c.green;
        day.kbdi = c.kbdi;
        day.rainEvent = c.rainEvent;
        day.deciduous = c.deciduous;

        Vornex reused; // the dialog's one object: every Calculate starts it afresh
        ComputeDay(reused, day);
        const DayIndices got = ComputeDay(reused, day);
        const DirectIndices want = CallVornexDirectly(
            c.use88 ? 88 : 78, c.model, c.fm1, c.fm10, c.fm100, c.fm1000, c.herb, c.woody, c.temp,
            c.wind, c.slope, c.sow, c.season, c.green, c.kbdi, c.rainEvent, c.deciduous);
        EXPECT_EQ(got.sc, want.sc);
        EXPECT_EQ(got.erc, want.erc);
        EXPECT_EQ(got.bi, want.bi);
        EXPECT_EQ(got.ic, want.ic);
        // A dry, windy day of a real fuel model rates above zero.
        EXPECT_GT(got.erc, 0.0);
    }
}

TEST(DayCalculation, EveryCalculationStartsAfresh)
{
    // A 1988 calculation in between leaves nothing behind for the next 1978 one.
    DayValues day78;
    day78.fuelModel = 'C';
    day78.slopeClass = 2;
    day78.stateOfWeather = 1;
    day78.fm1 = 5;
    day78.fm10 = 6;
    day78.fm100 = 9;
    day78.fm1000 = 13;
    day78.fmHerb = 70;
    day78.fmWoody = 90;
    day78.temperature = 85;
    day78.windSpeed = 10;
    DayValues day88 = day78;
    day88.use88 = true;
    day88.season = 3;
    day88.kbdi = 700;
    day88.greenness = 10;

    Vornex v;
    const DayIndices first = ComputeDay(v, day78);
    ComputeDay(v, day88);
    MoistureClassesUsed(v, true, 'T');
    const DayIndices again = ComputeDay(v, day78);
    EXPECT_EQ(first.sc, again.sc);
    EXPECT_EQ(first.erc, again.erc);
    EXPECT_EQ(first.bi, again.bi);
    EXPECT_EQ(first.ic, again.ic);
}

TEST(FuelModelTable, The1978ModelsOfThePublishedTable)
{
    const ReferenceFuelTable reference = LoadReferenceFuelTable1978();
    // The parameter columns in the table's order and the notes' column names.
    const char* const columns[18] = {"W1",     "W10", "W100", "W1000", "WHERB",  "WWOOD",
                                     nullptr,  "SG1", "SG10", "SG100", "SG1000", "SGHERB",
                                     "SGWOOD", "HD",  "MXD",  "DEPTH", "WNDFC",  "SCM"};
    // The SAV of a class is looked at only where the class has a load.
    const char* const loadOf[18] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, "W1",    "W10",   "W100",  "W1000", "WHERB",
                                    "WWOOD", nullptr, nullptr, nullptr, nullptr, nullptr};
    Vornex v;
    int compared = 0;
    for (const auto& [letter, row] : reference)
    {
        const auto got = FuelModelParameters(v, letter, false);
        for (int i = 0; i < 18; ++i)
        {
            if (!columns[i])
                continue;
            const ReferenceCell& cell = row.at(columns[i]);
            if (loadOf[i] && row.at(loadOf[i]).value.value_or(0.0) == 0.0)
                continue;
            // Cells the sources dispute are not a reference for either value.
            if (cell.disputed || !cell.value)
                continue;
            EXPECT_NEAR(got[i], *cell.value, 1e-9) << letter << " " << columns[i];
            ++compared;
        }
        EXPECT_EQ(got[6], 0.0) << letter << ": the 1978 models have no drought loading";
    }
    EXPECT_GT(compared, 250);
}

TEST(FuelModelTable, MoistureClassesFollowTheLoadings)
{
    Vornex v;
    // G has every class; A only 1-h and herbaceous; I no live fuel (1978 table).
    EXPECT_EQ(MoistureClassesUsed(v, false, 'G'), (std::array<bool, 6>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(MoistureClassesUsed(v, false, 'A'), (std::array<bool, 6>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(MoistureClassesUsed(v, false, 'I'), (std::array<bool, 6>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(MoistureClassesUsed(v, false, 'U'), (std::array<bool, 6>{1, 1, 1, 0, 1, 1}));
}

TEST(FuelModelTable, ParametersAreShownAsPrintfG)
{
    EXPECT_EQ(FormatParameter(0.2), "0.2");
    EXPECT_EQ(FormatParameter(12.0), "12");
    EXPECT_EQ(FormatParameter(3000.0), "3000");
    EXPECT_EQ(FormatParameter(0.75), "0.75");
    EXPECT_EQ(FormatParameter(1234567.0), "1.23457e+06");
}

TEST(Kbdi, OneDayThroughTheLibrary)
{
    Vornex direct, mine;
    KbdiInputs in;
    in.rainfall = 0.0;
    in.maxTemp = 87;
    in.cumPrecip = 9.0;
    in.prevKbdi = 100;
    in.annualPrecip = 18.0;
    EXPECT_EQ(ComputeKbdi(mine, in), direct.iCalcKBDI(0.0, 87, 9.0, 100, 18.0));
    // A hot dry day dries: the index rises from 100.
    EXPECT_GT(ComputeKbdi(mine, in), 100);
    // Values beyond the library's 16-bit arguments saturate instead of wrapping around.
    in.maxTemp = 70000; // would wrap to 4464
    EXPECT_EQ(ComputeKbdi(mine, in), direct.iCalcKBDI(0.0, 32767, 9.0, 100, 18.0));
    EXPECT_EQ(ToShort(70000), 32767);
    EXPECT_EQ(ToShort(-70000), -32768);
}
