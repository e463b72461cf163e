// The Canadian Forest Fire Weather Index model against the calibration sequence of Van Wagner and
// Pickett (1985) and single-equation grids, both as printed by the cffdrs R package (GPL-2) to four
// significant digits (tests/data/reference/fwi/), and against hand-computed values where the model
// deliberately departs from the published equations.
//
// Tolerances: cffdrs prints four significant digits, so a value agrees when it is within half a
// unit of the fourth digit (plus a hair for our exact unit conversions). cffdrs scales the FFMC
// with 147.27723 (= 250 * 59.5 / 101) where the 1985 equations, and this model, use 147.2; that
// alone moves the fine fuel moisture by about 0.05 %, which the comparisons below allow for where
// a value depends on it (stated per test).
#include "engine/Canadian.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Row = std::map<std::string, std::string>;

std::vector<Row> ReadCsv(const std::string& name)
{
    std::ifstream in(std::string(CORVATH_TEST_DATA_DIR) + "/reference/fwi/" + name);
    if (!in)
        throw std::runtime_error("reference data not found: " + name);
    std::vector<Row> rows;
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            cells.push_back(cell);
        if (header.empty())
        {
            header = cells;
            continue;
        }
        Row r;
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i)
            r[header[i]] = cells[i];
        rows.push_back(r);
    }
    return rows;
}

double Num(const Row& r, const std::string& key)
{
    return std::stod(r.at(key));
}

// Half a unit of the fourth significant digit of a printed value.
double FourDigits(double printed)
{
    if (printed == 0.0)
        return 5e-4;
    const double magnitude = std::floor(std::log10(std::fabs(printed)));
    return 0.5 * std::pow(10.0, magnitude - 3) * 1.01;
}

// Inputs in the weather table's units, converted exactly from the metric sequence.
struct UsDay
{
    int day, month, year;
    double tempF, rh, windMph, rainIn;
};

UsDay ToUs(const Row& r)
{
    UsDay d;
    d.year = static_cast<int>(Num(r, "yr"));
    d.month = static_cast<int>(Num(r, "mon"));
    const int dd = static_cast<int>(Num(r, "day"));
    static const int before[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    d.day = before[d.month - 1] + dd;
    d.tempF = Num(r, "temp_C") * 9.0 / 5.0 + 32.0;
    d.rh = Num(r, "rh_pct");
    d.windMph = Num(r, "ws_km_h") / 1.609;
    d.rainIn = Num(r, "prec_mm") / 25.4;
    return d;
}

void RunSequence(const std::string& file, double ffmc0, double dmc0, double dc0)
{
    const auto rows = ReadCsv(file);
    ASSERT_EQ(rows.size(), 48u) << file;
    Canadian model;
    model.SetCurrentCodes(ffmc0, dmc0, dc0);
    for (const Row& r : rows)
    {
        const UsDay d = ToUs(r);
        double ffmc, dmc, dc, bui, isi, fwi, dsr;
        model.CalcDay(d.day, d.month, d.year, d.tempF, d.rh, d.windMph, d.rainIn, ffmc, dmc, dc,
                      bui, isi, fwi, dsr);
        const std::string when = r.at("mon") + "/" + r.at("day");
        // DMC, DC and BUI do not depend on the FFMC constant: four significant digits.
        EXPECT_NEAR(dmc, Num(r, "dmc"), FourDigits(Num(r, "dmc"))) << when;
        EXPECT_NEAR(dc, Num(r, "dc"), FourDigits(Num(r, "dc"))) << when;
        EXPECT_NEAR(bui, Num(r, "bui"), FourDigits(Num(r, "bui"))) << when;
        // FFMC: the constant 147.2 against 147.27723 moves it by up to 0.15 in this sequence
        // (CffdrsConstantReproducesSequenceToFourDigits shows that it is the only difference).
        EXPECT_NEAR(ffmc, Num(r, "ffmc"), 0.15) << when;
        // ISI, FWI and DSR: the reference notes up to about 2 % from the constant alone for ISI
        // and FWI; DSR goes as FWI^1.77, so 3.6 %. Small values are held to an absolute 0.01.
        auto rel = [](double a, double b)
        { return std::fabs(a - b) / std::max(std::fabs(b), 0.5); };
        EXPECT_LE(rel(isi, Num(r, "isi")), 0.02) << when << " isi " << isi << " vs " << r.at("isi");
        EXPECT_LE(rel(fwi, Num(r, "fwi")), 0.02) << when << " fwi " << fwi << " vs " << r.at("fwi");
        EXPECT_LE(rel(dsr, Num(r, "dsr")), 0.036) << when;
    }
}

// The reference package's FFMC constant.
constexpr double kCffdrsScale = 250.0 * 59.5 / 101.0;

// The same sequence stepped through the single equations with the reference package's FFMC
// constant: every code and index then agrees to the four digits printed.
void RunSequenceWithCffdrsConstant(const std::string& file, double ffmc0, double dmc0, double dc0)
{
    const auto rows = ReadCsv(file);
    ASSERT_EQ(rows.size(), 48u) << file;
    double F = ffmc0, P = dmc0, D = dc0;
    for (const Row& r : rows)
    {
        const double T = Num(r, "temp_C"), H = Num(r, "rh_pct"), W = Num(r, "ws_km_h"),
                     ro = Num(r, "prec_mm");
        const int month = static_cast<int>(Num(r, "mon"));
        const double m = Canadian::FineFuelMoisture(F, T, H, W, ro, kCffdrsScale);
        F = Canadian::FineFuelMoistureCode(m, kCffdrsScale);
        P = Canadian::DuffMoistureCode(P, T, H, ro, month);
        D = Canadian::DroughtCode(D, T, ro, month);
        const double isi = Canadian::InitialSpreadIndex(m, W);
        const double bui = Canadian::BuildupIndex(P, D);
        const double fwi = Canadian::FireWeatherIndex(isi, bui);
        const double dsr = Canadian::DailySeverityRating(fwi);
        const std::string when = r.at("mon") + "/" + r.at("day");
        for (auto [name, value] : {std::pair<const char*, double>{"ffmc", F},
                                   {"dmc", P},
                                   {"dc", D},
                                   {"isi", isi},
                                   {"bui", bui},
                                   {"fwi", fwi},
                                   {"dsr", dsr}})
            EXPECT_NEAR(value, Num(r, name), FourDigits(Num(r, name))) << when << " " << name;
    }
}

} // namespace

TEST(Canadian, PublishedSequenceFromStandardStart)
{
    RunSequence("test_fwi_expected_start_85_6_15.csv", 85.0, 6.0, 15.0);
}

TEST(Canadian, PublishedSequenceFromZeroStart)
{
    RunSequence("test_fwi_expected_start_0_0_0.csv", 0.0, 0.0, 0.0);
}

TEST(Canadian, CffdrsConstantReproducesSequenceToFourDigits)
{
    RunSequenceWithCffdrsConstant("test_fwi_expected_start_85_6_15.csv", 85.0, 6.0, 15.0);
    RunSequenceWithCffdrsConstant("test_fwi_expected_start_0_0_0.csv", 0.0, 0.0, 0.0);
}

// Single-equation grids, valid inputs only (RH 0..100, rain >= 0; the northern day-length tables).
TEST(Canadian, ComponentGridsToFourDigits)
{
    int checked = 0;
    for (const Row& r : ReadCsv("component_DuffMoistureCode.csv"))
    {
        if (Num(r, "rh") < 0 || Num(r, "prec") < 0 ||
            (r.at("lat.adjust") == "TRUE" && Num(r, "lat") <= 30))
            continue;
        const double v =
            Canadian::DuffMoistureCode(Num(r, "dmc_yda"), Num(r, "temp"), Num(r, "rh"),
                                       Num(r, "prec"), static_cast<int>(Num(r, "mon")));
        EXPECT_NEAR(v, Num(r, "DuffMoistureCode"), FourDigits(Num(r, "DuffMoistureCode")));
        ++checked;
    }
    for (const Row& r : ReadCsv("component_DroughtCode.csv"))
    {
        if (Num(r, "rh") < 0 || Num(r, "prec") < 0 ||
            (r.at("lat.adjust") == "TRUE" && Num(r, "lat") <= 20))
            continue;
        // No grid temperature lies between -2.8 and -1.1 C, where this model departs.
        const double v = Canadian::DroughtCode(Num(r, "dc_yda"), Num(r, "temp"), Num(r, "prec"),
                                               static_cast<int>(Num(r, "mon")));
        EXPECT_NEAR(v, Num(r, "DroughtCode"), FourDigits(Num(r, "DroughtCode")));
        ++checked;
    }
    for (const Row& r : ReadCsv("component_FineFuelMoistureCode.csv"))
    {
        if (Num(r, "rh") < 0 || Num(r, "prec") < 0 || Num(r, "ffmc_yda") > 101)
            continue;
        const double m =
            Canadian::FineFuelMoisture(Num(r, "ffmc_yda"), Num(r, "temp"), Num(r, "rh"),
                                       Num(r, "ws"), Num(r, "prec"), kCffdrsScale);
        const double v = Canadian::FineFuelMoistureCode(m, kCffdrsScale);
        const double expected = Num(r, "FineFuelMoistureCode");
        EXPECT_NEAR(v, expected, FourDigits(expected)) << r.at("ffmc_yda") << " " << r.at("temp");
        ++checked;
    }
    for (const Row& r : ReadCsv("component_InitialSpreadIndex.csv"))
    {
        if (r.at("fbpMod") != "FALSE")
            continue;
        // The reference recomputes the moisture from the FFMC with its own constant.
        const double F = Num(r, "ffmc");
        const double m = kCffdrsScale * (101.0 - F) / (59.5 + F);
        const double expected = Num(r, "InitialSpreadIndex");
        EXPECT_NEAR(Canadian::InitialSpreadIndex(m, Num(r, "ws")), expected, FourDigits(expected));
        ++checked;
    }
    for (const Row& r : ReadCsv("component_BuildupIndex.csv"))
    {
        const double expected = Num(r, "BuildupIndex");
        EXPECT_NEAR(Canadian::BuildupIndex(Num(r, "dmc"), Num(r, "dc")), expected,
                    FourDigits(expected));
        ++checked;
    }
    for (const Row& r : ReadCsv("component_FireWeatherIndex.csv"))
    {
        const double expected = Num(r, "FireWeatherIndex");
        EXPECT_NEAR(Canadian::FireWeatherIndex(Num(r, "isi"), Num(r, "bui")), expected,
                    FourDigits(expected));
        ++checked;
    }
    EXPECT_GT(checked, 3000); // the files were found and read
}

// Departure: rain just above the 0.5 mm canopy allowance wets the litter as 0.1 mm would.
// Hand computation (Eqs. 1 to 10 of Van Wagner 1987) for yesterday's FFMC 85, 20 C, 50 %,
// 10 km/h and 0.55 mm: mo = 16.29896; rf = 0.1 (published: 0.05); mr = 19.07450;
// Ed = 13.68837 < mr, so the litter dries to m = 14.98816 and FFMC = 86.2159
// (published equations: rf = 0.05 gives 86.5174).
TEST(Canadian, DepartureRainJustAboveAllowanceCountsAsOneTenth)
{
    const double m = Canadian::FineFuelMoisture(85.0, 20.0, 50.0, 10.0, 0.55);
    EXPECT_NEAR(m, 14.98816, 1e-4);
    EXPECT_NEAR(Canadian::FineFuelMoistureCode(m), 86.2159, 1e-3);
    // 0.55 mm and 0.6 mm are the same day.
    EXPECT_DOUBLE_EQ(m, Canadian::FineFuelMoisture(85.0, 20.0, 50.0, 10.0, 0.6));
    // The same through the daily step in the weather table's units.
    Canadian model;
    model.SetCurrentCodes(85.0, 6.0, 15.0);
    double ffmc, dmc, dc, bui, isi, fwi, dsr;
    model.CalcDay(190, 7, 2001, 68.0, 50.0, 10.0 / 1.609, 0.55 / 25.4, ffmc, dmc, dc, bui, isi, fwi,
                  dsr);
    EXPECT_NEAR(ffmc, 86.2159, 1e-3);
}

// Departure: the DC counts rain only above 2.801 mm. Hand computation for yesterday's DC 15,
// 20 C in July (Lf 6.4): without rain DC = 15 + 0.5 (0.36 x 22.8 + 6.4) = 22.304. With 2.81 mm,
// rd = 1.0623, Qr = 774.712, Dr = 12.83483 and DC = 20.13883. The published threshold of 2.8 mm
// would have counted 2.8005 mm (DC 20.15485).
TEST(Canadian, DepartureDroughtCodeRainThreshold)
{
    EXPECT_NEAR(Canadian::DroughtCode(15.0, 20.0, 2.80, 7), 22.304, 1e-9);
    EXPECT_NEAR(Canadian::DroughtCode(15.0, 20.0, 2.8005, 7), 22.304, 1e-9);
    EXPECT_NEAR(Canadian::DroughtCode(15.0, 20.0, 2.81, 7), 20.13883, 1e-4);
}

// Departure: between -2.8 and -1.1 C the DC takes -1.1 C. Hand computation for DC 15 in April
// (Lf 0.9): at -2 C, V = 0.36 (-1.1 + 2.8) + 0.9 = 1.512 and DC = 15.756 (the published equations
// would give 15.594); at -5 C the floor of -2.8 gives V = 0.9 and DC = 15.45. The DMC uses -1.1 C
// at both, so it does not dry.
TEST(Canadian, DepartureDroughtCodeTemperatureFloor)
{
    EXPECT_NEAR(Canadian::DroughtCode(15.0, -2.0, 0.0, 4), 15.756, 1e-9);
    EXPECT_NEAR(Canadian::DroughtCode(15.0, -5.0, 0.0, 4), 15.45, 1e-9);
    EXPECT_NEAR(Canadian::DuffMoistureCode(6.0, -2.0, 40.0, 0.0, 4), 6.0, 1e-12);
    EXPECT_NEAR(Canadian::DuffMoistureCode(6.0, -5.0, 40.0, 0.0, 4), 6.0, 1e-12);
}

// Departure: the ISI takes the day's moisture itself. On a very dry day the FFMC is held at 101
// while the moisture stays a little above 0; the ISI is then 0.208 x 91.9 x exp(0.05039 W) to
// within the moisture's effect (m < 0.01: under 0.2 %).
TEST(Canadian, ScaleLimitsAndIsiFromMoisture)
{
    Canadian model;
    model.SetCurrentCodes(101.0, 6.0, 15.0);
    double ffmc, dmc, dc, bui, isi, fwi, dsr;
    const double windKmh = 20.0;
    model.CalcDay(190, 7, 2001, 110.0, 0.0, windKmh / 1.609, 0.0, ffmc, dmc, dc, bui, isi, fwi,
                  dsr);
    EXPECT_EQ(ffmc, 101.0);
    EXPECT_NEAR(isi, 0.208 * 91.9 * std::exp(0.05039 * windKmh), 0.002 * isi);
    // A very wet day cannot go below 0.
    model.SetCurrentCodes(0.0, 6.0, 15.0);
    model.CalcDay(191, 7, 2001, 40.0, 100.0, 0.0, 10.0, ffmc, dmc, dc, bui, isi, fwi, dsr);
    EXPECT_GE(ffmc, 0.0);
    EXPECT_LE(ffmc, 101.0);
}

namespace
{
struct Codes
{
    double ffmc, dmc, dc;
};
Codes Step(Canadian& model, int day, int year)
{
    double ffmc, dmc, dc, bui, isi, fwi, dsr;
    model.CalcDay(day, 6, year, 80.0, 30.0, 10.0, 0.0, ffmc, dmc, dc, bui, isi, fwi, dsr);
    return {ffmc, dmc, dc};
}
} // namespace

TEST(Canadian, RestartAfterGap)
{
    Canadian fresh;
    fresh.SetCurrentCodes(85.0, 6.0, 15.0);
    const Codes restarted = Step(fresh, 200, 2001);

    struct Case
    {
        int nextDay, nextYear;
        bool restart;
    } cases[] = {
        {130, 2001, false}, // 30 days on
        {131, 2001, true},  // 31 days on
        {100, 2002, true},  // the next year, more than 30 days on
        {5, 2003, true},    // two calendar years on
    };
    for (const Case& c : cases)
    {
        Canadian model;
        model.SetCurrentCodes(85.0, 6.0, 15.0);
        for (int d = 90; d <= 100; ++d)
            Step(model, d, 2001);
        const Codes before{model.m_dFFMC, model.m_dDMC, model.m_dDC};
        ASSERT_GT(before.dmc, 20.0);
        const Codes next = Step(model, c.nextDay, c.nextYear);
        if (c.restart)
            EXPECT_DOUBLE_EQ(next.dmc, restarted.dmc) << c.nextDay << " " << c.nextYear;
        else
            EXPECT_GT(next.dmc, before.dmc) << c.nextDay;
    }
    // The turn of the year within 30 days carries the codes on.
    Canadian model;
    model.SetCurrentCodes(85.0, 6.0, 15.0);
    Step(model, 360, 2001);
    const double dmc = model.m_dDMC;
    Step(model, 10, 2002);
    EXPECT_GT(model.m_dDMC, dmc);
}

TEST(Canadian, StartDayWinsEvenAfterRestart)
{
    Canadian model;
    model.SetCurrentCodes(85.0, 6.0, 15.0);
    Step(model, 100, 2001);
    model.SetStart(150, 2001, 90.0, 40.0, 300.0);
    Canadian reference;
    reference.SetCurrentCodes(90.0, 40.0, 300.0);
    const Codes expected = Step(reference, 150, 2001);
    const Codes got = Step(model, 150, 2001); // 50 days on: a restart, then the start values
    EXPECT_DOUBLE_EQ(got.dmc, expected.dmc);
    EXPECT_DOUBLE_EQ(got.dc, expected.dc);
    EXPECT_DOUBLE_EQ(got.ffmc, expected.ffmc);
    // The start day matches only its own date.
    Step(model, 151, 2001);
    EXPECT_NE(model.m_dDC, expected.dc);
    EXPECT_GT(model.m_dDC, expected.dc);
}

TEST(Canadian, StateCopiesOutAndBackIn)
{
    Canadian model;
    EXPECT_EQ(model.m_nLastYear, 0);
    EXPECT_EQ(model.m_dStartFFMC, 85.0);
    EXPECT_EQ(model.m_dStartDMC, 6.0);
    EXPECT_EQ(model.m_dStartDC, 15.0);
    model.SetCurrentCodes(85.0, 6.0, 15.0);
    const Codes c = Step(model, 170, 2005);
    CanadianState state;
    model.CopyState(state);
    EXPECT_EQ(state.m_nDay, 170);
    EXPECT_EQ(state.m_nYear, 2005);
    EXPECT_EQ(state.m_dDMC, c.dmc);
    Canadian next;
    next.ContinueFrom(state);
    Step(next, 171, 2005);
    Step(model, 171, 2005);
    EXPECT_EQ(next.m_dDC, model.m_dDC);
}

// Records with a humidity outside 0..100 % or a negative wind used to give wrong codes that the
// model then carried into every later day: below 0 % drying and wetting were skipped, above 100 %
// the DMC dropped, and a negative wind made the moisture no number, read as 0 (FFMC 101). Such
// inputs are now held to their range: -10 % reads as 0 %, 120 % as 100 %, -5 mph as calm.
TEST(Canadian, OutOfRangeHumidityAndWindDoNotPoisonLaterDays)
{
    auto run = [](double rh, double wind)
    {
        Canadian model;
        model.SetCurrentCodes(85.0, 6.0, 15.0);
        double ffmc, dmc, dc, bui, isi, fwi, dsr;
        model.CalcDay(190, 7, 2001, 80.0, rh, wind, 0.0, ffmc, dmc, dc, bui, isi, fwi, dsr);
        model.CalcDay(191, 7, 2001, 80.0, 30.0, 10.0, 0.0, ffmc, dmc, dc, bui, isi, fwi, dsr);
        return std::vector<double>{ffmc, dmc, dc, bui, isi, fwi, dsr};
    };
    const auto low = run(-10.0, -5.0), dry = run(0.0, 0.0);
    const auto high = run(120.0, 10.0), wet = run(100.0, 10.0);
    const auto backwards = run(30.0, -5.0), calm = run(30.0, 0.0);
    for (size_t i = 0; i < low.size(); ++i)
    {
        EXPECT_DOUBLE_EQ(backwards[i], calm[i]) << i;
        ASSERT_TRUE(std::isfinite(low[i])) << i;
        EXPECT_DOUBLE_EQ(low[i], dry[i]) << i;
        ASSERT_TRUE(std::isfinite(high[i])) << i;
        EXPECT_DOUBLE_EQ(high[i], wet[i]) << i;
    }
}
