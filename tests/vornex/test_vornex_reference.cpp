// The reference cases of tests/data/reference/nfdrs/ (nfdrs.md section 10 and the CSV files), each
// within the tolerance stated there. Sources: nfdrs_emc_reference_cases.csv (WildlandFire.jl
// test-suite, hand-evaluated PSW-82 Eqs. 1a-1c); kbdi_reference_cases.csv (xclim test-suite,
// Finkele et al. 2006 metric form; embrs test-suite, Keetch and Byram 1968 US units); nfdrs.md
// R1 (NCAR fire-indices published fm100 output), R2 (WildlandFire.jl test values), R3, R5 to R9
// (values derived in the reference from the published equations).
#include "vornex/NfdrsModel.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string ReferencePath(const char* name)
{
    return std::string(CORVATH_TEST_DATA_DIR) + "/reference/nfdrs/" + name;
}

// Splits one CSV line, honouring double quotes.
std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (char c : line)
    {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
        {
            fields.push_back(field);
            field.clear();
        }
        else
            field += c;
    }
    fields.push_back(field);
    return fields;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("reference data not found: " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line))
        if (!line.empty())
            rows.push_back(SplitCsv(line));
    return rows;
}

// "10*[100]" or "10,0,0.1" into a series.
std::vector<double> Series(const std::string& text)
{
    std::vector<double> values;
    const auto star = text.find("*[");
    if (star != std::string::npos)
    {
        const int count = std::stoi(text.substr(0, star));
        const double value = std::stod(text.substr(star + 2));
        values.assign(static_cast<size_t>(count), value);
        return values;
    }
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        values.push_back(std::stod(item));
    return values;
}

double CtoF(double c) { return 1.8 * c + 32.0; }

} // namespace

TEST(VornexReference, EquilibriumMoistureCsv)
{
    const auto rows = ReadCsv(ReferencePath("nfdrs_emc_reference_cases.csv"));
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
    {
        const double temp = std::stod(row[0]);
        const double rh = std::stod(row[1]);
        const double expected = std::stod(row[3]);
        const double tolerance = std::stod(row[4]);
        EXPECT_NEAR(vornex::Emc(temp, rh), expected, tolerance) << row[2];
    }
}

// nfdrs.md R2 (exact formula values) and R5 (EMC branches, interface, day length).
TEST(VornexReference, EmcInterfaceAndDayLength)
{
    EXPECT_NEAR(vornex::Emc(70, 5), 1.235355, 1e-6);
    EXPECT_NEAR(vornex::Emc(70, 30), 5.995820, 1e-6);
    EXPECT_NEAR(vornex::Emc(70, 80), 16.060680, 1e-6);

    const double rhs[] = {5, 9.99, 10, 30, 49.99, 50, 80, 100};
    const double at40[] = {1.3221, 2.6092, 3.2372, 6.4393, 9.6399, 10.1132, 16.9007, 26.9907};
    const double at70[] = {1.2354, 2.4360, 2.7937, 5.9958, 9.1964, 9.5882, 16.0607, 25.9407};
    const double at100[] = {1.1487, 2.2628, 2.3502, 5.5523, 8.7528, 9.0632, 15.2207, 24.8907};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(vornex::Emc(40, rhs[i]), at40[i], 5e-5) << rhs[i];
        EXPECT_NEAR(vornex::Emc(70, rhs[i]), at70[i], 5e-5) << rhs[i];
        EXPECT_NEAR(vornex::Emc(100, rhs[i]), at100[i], 5e-5) << rhs[i];
    }

    struct Row
    {
        int temp, rh, sow;
        double tmpprm, rhprm, emcprm, mc1, mc10;
    };
    const Row rows[] = {
        {85, 25, 0, 110, 18.75, 3.6033, 3.7114, 4.6122},
        {85, 25, 1, 104, 20.75, 4.0122, 4.1325, 5.1356},
        {85, 25, 2, 97, 23.00, 4.4759, 4.6102, 5.7292},
        {85, 25, 3, 90, 25.00, 4.8996, 5.0466, 6.2715},
        {70, 60, 1, 89, 49.80, 8.8850, 9.1516, 11.3729},
        {95, 8, 0, 120, 6.00, 1.3026, 1.3416, 1.6673},
    };
    for (const Row& r : rows)
    {
        const vornex::FuelSurface s = vornex::FuelInterface(r.temp, r.rh, r.sow);
        EXPECT_DOUBLE_EQ(s.temp, r.tmpprm);
        EXPECT_NEAR(s.rh, r.rhprm, 1e-9);
        EXPECT_NEAR(vornex::Emc(s.temp, s.rh), r.emcprm, 5e-5);

        // Through the library: the 1-h and 10-h moistures of the daily step, without sticks.
        Vornex v;
        v.iInitialize(78, 2, 0, 0, 40, 0, 0, 0, 15.0, 20.0, 0, 40.0);
        double fm1 = 0, fm10 = 0;
        v.iCalcMoistWetFlagSnowFlag(1, r.temp, r.rh, -10000, -10000, -10000, -10000, 0, 0.0,
                                    r.sow, -1000.0, 180, 2020, 0, 0, 0, 0, 0, 0, 0, &fm1, &fm10,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr);
        EXPECT_NEAR(fm1, r.mc1, 5e-5) << r.temp << " " << r.rh << " " << r.sow;
        EXPECT_NEAR(fm10, r.mc10, 5e-5) << r.temp << " " << r.rh << " " << r.sow;
    }

    const int days[] = {1, 82, 172, 264, 355};
    const double lat30[] = {10.0897, 12.0000, 13.9377, 11.9380, 10.0653};
    const double lat40[] = {9.1896, 12.0000, 14.8517, 11.9099, 9.1527};
    const double lat48[] = {8.2102, 12.0000, 15.8479, 11.8807, 8.1584};
    const double lat60[] = {5.6106, 12.0000, 18.5091, 11.8140, 5.5039};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(vornex::DayLength(0, days[i]), 12.0, 5e-5);
        EXPECT_NEAR(vornex::DayLength(30, days[i]), lat30[i], 5e-5);
        EXPECT_NEAR(vornex::DayLength(40, days[i]), lat40[i], 5e-5);
        EXPECT_NEAR(vornex::DayLength(48, days[i]), lat48[i], 5e-5);
        EXPECT_NEAR(vornex::DayLength(60, days[i]), lat60[i], 5e-5);
    }
}

// nfdrs.md R1: 100-h moisture against NCAR fire-indices' published gridMET output, tolerance
// 5e-4 as stated there.
TEST(VornexReference, HundredHourAgainstPublishedOutput)
{
    struct Row
    {
        int doy;
        double tmax, tmin, rhmax, rhmin, previous;
        int pptdur;
        double expected;
    };
    const Row rows[] = {
        {3, 10.488768, -1.901912, 73.402750, 30.598220, 12.8276, 0, 12.4142},
        {4, 10.918777, 0.856685, 58.591026, 29.102638, 12.4142, 0, 11.3946},
        {5, 11.210849, -1.315433, 60.415697, 25.092116, 11.3946, 0, 10.6897},
        {6, 12.339095, -0.766008, 44.284818, 17.772892, 10.6897, 0, 9.5425},
        {7, 12.762082, 1.346373, 40.884453, 18.614158, 9.5425, 0, 8.6572},
        {8, 13.009561, -0.508741, 61.271358, 23.990160, 8.6572, 0, 8.8091},
        {9, 12.695309, -0.230853, 66.876870, 27.269676, 8.8091, 0, 9.2105},
        {28, 12.821654, 0.981514, 62.735879, 27.700680, 19.9691, 0, 16.6335},
        {11, 8.470697, 1.145616, 99.493212, 59.506518, 11.2398, 7, 16.3920},
        {12, 9.462703, 0.851479, 89.989805, 49.262139, 16.3920, 2, 17.1647},
        {16, 10.154483, 4.175066, 88.185847, 58.430094, 17.9327, 8, 20.5027},
        {21, 9.552965, 0.901478, 92.519414, 50.517195, 23.9421, 1, 22.2724},
    };
    for (const Row& r : rows)
    {
        const double emcMin = vornex::Emc(CtoF(r.tmax), r.rhmin);
        const double emcMax = vornex::Emc(CtoF(r.tmin), r.rhmax);
        const double emcBar = vornex::EmcBar(emcMin, emcMax, vornex::DayLength(37.875, r.doy));
        const double mc100 = vornex::Step100(r.previous, vornex::Boundary100(emcBar, r.pptdur));
        EXPECT_NEAR(mc100, r.expected, 5e-4) << "day " << r.doy;
    }
}

// nfdrs.md R3 constants and R2 formula values.
TEST(VornexReference, ConstantsAndFormulaValues)
{
    EXPECT_NEAR(vornex::Step100(0.0, 1.0), 0.3156338, 1e-7);
    EXPECT_NEAR(vornex::Step1000(0.0, 1.0), 0.3068099, 1e-7);
    EXPECT_NEAR(vornex::FractionCured(30.0), 0.997, 1e-9);
    EXPECT_EQ(vornex::FractionCured(120.0), 0.0);
    const auto& c1 = vornex::LiveCoefficientsFor(1);
    const auto& c2 = vornex::LiveCoefficientsFor(2);
    EXPECT_NEAR(c1.herbGA + c1.herbGB * 15.0, 122.0, 1e-9);
    EXPECT_NEAR(c2.woodGA + c2.woodGB * 20.0, 159.0, 1e-9);
    EXPECT_EQ(c2.pregreen, 60.0);
    EXPECT_NEAR(vornex::BurningIndex(50, 20), 72.205, 5e-4);
    // FFWI(m = 0, U = 30) = 99.9889; RH 0 gives m = EMC(70, 0) = 0.03229, "about 100".
    EXPECT_NEAR(vornex::Ffwi(70, 0, 30, false), 99.9889, 0.25);
}

// nfdrs.md R4: the herbaceous lines meet near 120 % where the green line reaches it.
TEST(VornexReference, HerbaceousCoefficientContinuity)
{
    const double x120[] = {14.844, 15.714, 16.613, 17.529};
    const double annual[] = {122.62, 120.30, 120.28, 120.75};
    const double perennial[] = {121.04, 120.13, 120.11, 120.35};
    const double annual30[] = {9.810, 11.107, 12.509, 13.794};
    for (int k = 1; k <= 4; ++k)
    {
        const auto& c = vornex::LiveCoefficientsFor(k);
        const double x = (120.0 - c.herbGA) / c.herbGB;
        EXPECT_NEAR(x, x120[k - 1], 5e-4);
        EXPECT_NEAR(c.annTA + c.annTB * x, annual[k - 1], 5e-3);
        EXPECT_NEAR(c.perTA + c.perTB * x, perennial[k - 1], 5e-3);
        EXPECT_NEAR((30.0 - c.annTA) / c.annTB, annual30[k - 1], 5e-4);
    }
}

// nfdrs.md R6: ten days of dead and live moistures through the daily step of the library:
// climate class 2, latitude 40 N, perennial herbs green (green-up declared on day 100), 100-h
// start 15, 1000-h start 20.
TEST(VornexReference, TenDaySequence)
{
    struct Row
    {
        int jd, tmax, tmin, rhmax, rhmin, pptdur;
        double mc100, mc1000, x1000, herb, wood;
    };
    const Row rows[] = {
        {152, 88, 55, 70, 20, 0, 12.6786, 19.4585, 19.4585, 172.4190, 154.5597},
        {153, 90, 57, 65, 18, 0, 10.8620, 18.8853, 18.8853, 164.3947, 149.8598},
        {154, 92, 58, 60, 15, 0, 9.3979, 18.2815, 18.2815, 155.9411, 144.9084},
        {155, 80, 60, 95, 45, 6, 13.2440, 18.8790, 18.7573, 162.6015, 149.8082},
        {156, 75, 58, 100, 60, 3, 15.3383, 19.1017, 18.9362, 165.1062, 151.6338},
        {157, 82, 56, 85, 30, 0, 13.8818, 18.6951, 18.5296, 159.4141, 148.2999},
        {158, 86, 55, 75, 22, 0, 12.1545, 18.1871, 18.0216, 152.3018, 144.1340},
        {159, 89, 56, 70, 19, 0, 10.6808, 17.8047, 17.6392, 146.9486, 140.9986},
        {160, 91, 57, 62, 16, 0, 9.3441, 17.3865, 17.2210, 141.0934, 137.5692},
        {161, 93, 59, 58, 14, 0, 8.2754, 16.9563, 16.7908, 135.0708, 134.0416},
    };
    Vornex v;
    v.iInitialize(78, 2, 0, 100, 40, 0, 0, 0, 15.0, 20.0, 0, 40.0);
    bool first = true;
    for (const Row& r : rows)
    {
        double fm100 = 0, fm1000 = 0, herb = 0, wood = 0, x1000 = 0;
        int stage = 0;
        v.iCalcMoistWetFlagSnowFlag(first ? 1 : 0, r.tmax, r.rhmin, r.tmax, r.rhmax, r.tmin,
                                    r.rhmin, r.pptdur, 0.0, 0, -1000.0, r.jd, 2020, 0, 0, 0, 0,
                                    0, 0, 0, nullptr, nullptr, &fm100, &fm1000, &herb, &wood,
                                    &stage, nullptr, &x1000, nullptr, nullptr);
        first = false;
        EXPECT_NEAR(fm100, r.mc100, 5e-5) << "day " << r.jd;
        EXPECT_NEAR(fm1000, r.mc1000, 5e-5) << "day " << r.jd;
        EXPECT_NEAR(x1000, r.x1000, 5e-5) << "day " << r.jd;
        EXPECT_NEAR(herb, r.herb, 5e-4) << "day " << r.jd;
        EXPECT_NEAR(wood, r.wood, 5e-4) << "day " << r.jd;
        EXPECT_EQ(stage, 3) << "green";
    }
}

// nfdrs.md R7: SC, ERC, BI, IC with intermediates, 1978 table. Values are given to six
// significant digits: relative tolerance 1e-5.
TEST(VornexReference, FireCharacteristics)
{
    const auto near = [](double actual, double expected, const char* what) {
        EXPECT_NEAR(actual, expected, std::max(1e-5 * std::fabs(expected), 5e-7)) << what;
    };
    const vornex::FuelModel* g = vornex::FindFuelModel('G', 78);
    ASSERT_NE(g, nullptr);
    vornex::FireOptions options;
    options.windMph = 10;
    options.slopeClass = 1;
    options.windFactor = g->windFactor;
    const vornex::Moistures m{5, 7, 10, 15, 60, 90};
    const vornex::FireResult r = vornex::CalcFire(*g, m, options);
    near(r.fctcur, 0.664, "FCTCUR");
    near(r.w1p, 0.130028, "W1P");
    near(r.wherbp, 0.0077135, "WHERBP");
    near(r.rhobed, 0.482094, "RHOBED");
    near(r.betbar, 0.0150654, "BETBAR");
    near(r.betop, 0.00707465, "BETOP");
    near(r.sgbrt, 1847.89, "SGBRT");
    near(r.gmaop, 13.3895, "GMAOP");
    near(r.zeta, 0.0473601, "ZETA");
    near(r.mclfe, 5.42337, "MCLFE");
    near(r.wrat, 6.65977, "WRAT");
    near(r.mxl, 1489.76, "MXL");
    near(r.etamd, 0.650808, "ETAMD");
    near(r.etaml, 0.874110, "ETAML");
    near(r.ir, 4276.90, "IR");
    near(r.phiwnd, 7.44056, "PHIWND");
    near(r.phislp, 0.939976, "PHISLP");
    near(r.htsink, 188.542, "HTSINK");
    near(r.ros, 10.0777, "SC");
    near(r.sgbrte, 320.622, "SGBRTE");
    near(r.etamde, 0.336687, "ETAMDE");
    near(r.etamle, 0.893815, "ETAMLE");
    near(r.ire, 5498.32, "IRE");
    near(r.tau, 0.207805, "TAU");
    near(r.erc, 45.7031, "ERC");
    near(r.bi, 50.5462, "BI");
    const vornex::IgnitionResult ic = vornex::IgnitionComponent(110, 5, r.ros, g->scm);
    near(ic.qign, 171.544, "QIGN");
    near(ic.chi, 17.2456, "CHI");
    near(ic.pi, 52.2761, "P(I)");
    near(ic.scn, 33.5924, "SCN");
    near(ic.pfi, 5.79589, "P(F/I)");
    near(ic.ic, 30.2987, "IC");
    EXPECT_NEAR(vornex::BurningIndex(10, 46), 50.5167, 5e-4); // legacy rounding variant

    options.windMph = 0;
    const vornex::FireResult calm = vornex::CalcFire(*g, m, options);
    near(calm.ros, 2.08416, "SC calm");
    near(calm.erc, 45.7031, "ERC calm");
    near(calm.bi, 24.4822, "BI calm");
    near(vornex::IgnitionComponent(110, 5, calm.ros, g->scm).ic, 13.7787, "IC calm");

    options.windMph = 40;
    options.slopeClass = 5;
    const vornex::FireResult steep = vornex::CalcFire(*g, m, options);
    near(steep.phiwnd, 56.8649, "PHIWND steep");
    near(steep.phislp, 15.0431, "PHISLP steep");
    near(steep.ros, 78.3267, "SC steep");
    near(steep.bi, 129.820, "BI steep");
    const vornex::IgnitionResult capped = vornex::IgnitionComponent(110, 5, steep.ros, g->scm);
    EXPECT_EQ(capped.scn, 100.0);
    near(capped.ic, 52.2761, "IC steep");

    struct Case
    {
        char model;
        double mc1, mc10, mc100, mc1000, herb, wood;
        int ws, slope;
        double tmpprm, sc, erc, bi, ic, mxl;
    };
    const Case cases[] = {
        {'A', 4, 6, 8, 12, 30, 60, 15, 1, 110, 119.243, 2.72648, 43.0628, 38.2896, 133038},
        {'B', 6, 8, 10, 14, 80, 100, 8, 3, 100, 9.75965, 27.8619, 39.6653, 17.5626, 62.1284},
        {'I', 8, 10, 12, 15, 30, 60, 5, 2, 95, 13.2631, 230.252, 120.669, 13.6120, 0},
        {'L', 3, 5, 8, 12, 150, 60, 20, 1, 105, 2.68328, 0.680797, 3.97138, 8.51799, 116.416},
    };
    for (const Case& c : cases)
    {
        const vornex::FuelModel* fm = vornex::FindFuelModel(c.model, 78);
        ASSERT_NE(fm, nullptr);
        vornex::FireOptions o;
        o.windMph = c.ws;
        o.slopeClass = c.slope;
        o.windFactor = fm->windFactor;
        const vornex::FireResult fr =
            vornex::CalcFire(*fm, {c.mc1, c.mc10, c.mc100, c.mc1000, c.herb, c.wood}, o);
        SCOPED_TRACE(std::string(1, c.model));
        near(fr.ros, c.sc, "SC");
        near(fr.erc, c.erc, "ERC");
        near(fr.bi, c.bi, "BI");
        near(vornex::IgnitionComponent(c.tmpprm, c.mc1, fr.ros, fm->scm).ic, c.ic, "IC");
        if (c.mxl > 0)
        {
            EXPECT_NEAR(fr.mxl, c.mxl, 1e-5 * c.mxl + 0.5);
        }
    }
}

// The same G case through the public members: SC and BI are reported rounded, ERC unrounded.
TEST(VornexReference, FireCharacteristicsThroughTheLibrary)
{
    Vornex v;
    v.iInitialize(78, 2, 0, 0, 40, 0, 0, 0, 15.0, 20.0, 0, 40.0);
    ASSERT_EQ(v.iSetFuelModel('G', 0), Vornex::kOk);
    v.iSetMoistures(5, 7, 10, 15, 90, 60, 0, 0, 15, 15, 3, 0);
    double ros = 0, erc = 0, flame = 0;
    int sc = -1, intensity = -1, bi = -1, ic = -1;
    EXPECT_EQ(v.iCalcIndexes(10, 1, &ros, &sc, &erc, &flame, &intensity, &bi), Vornex::kOk);
    EXPECT_NEAR(ros, 10.0777, 1e-4);
    EXPECT_EQ(sc, 10);
    EXPECT_NEAR(erc, 45.7031, 5e-4);
    EXPECT_EQ(bi, 51); // 50.5462
    EXPECT_NEAR(flame, 5.05462, 1e-4);
    // TMPPRM 110 F is an 85 F observation under a clear sky.
    EXPECT_EQ(v.iCalcIC(85, 0, 5.0, ros, &ic), Vornex::kOk);
    EXPECT_EQ(ic, 30); // 30.2987
}

// nfdrs.md R8: ten days of KBDI (R = 50 in, start 0), and its single-step checks.
TEST(VornexReference, KeetchByramSequence)
{
    EXPECT_NEAR(vornex::KbdiDroughtFactor(0, 90, 50), 24.9221, 5e-4);
    EXPECT_NEAR(vornex::KbdiDroughtFactor(0, 90, 20), 9.9598, 5e-4);
    EXPECT_NEAR(vornex::KbdiDroughtFactor(0, 90, 80), 41.5443, 5e-4);
    EXPECT_NEAR(vornex::KbdiDroughtFactor(400, 100, 40), 16.2821, 5e-4);

    const int tmax[] = {85, 88, 90, 92, 80, 78, 84, 45, 95, 99};
    const double rain[] = {0, 0, 0, 0.10, 0.15, 0.50, 0, 0, 0, 1.30};
    const double expected[] = {18.8944, 40.7010, 64.3551, 89.8951, 97.5588,
                               59.3865, 75.9160, 75.9160, 105.4294, 40.2525};
    double q = 0, spell = 0;
    Vornex v;
    v.iInitialize(78, 2, 0, 0, 40, 0, 0, 0, 15.0, 20.0, 0, 50.0);
    for (int day = 0; day < 10; ++day)
    {
        const vornex::KbdiDay next = vornex::KbdiStep(q, rain[day], spell, tmax[day], 50);
        q = next.kbdi;
        spell = next.spellRain;
        EXPECT_NEAR(q, expected[day], 5e-4) << "day " << day + 1;

        // The daily step of the library carries the same index and reports it rounded.
        int kbdi = -1;
        v.iCalcMoistWetFlagSnowFlag(day == 0, 80, 30, tmax[day], 60, 50, 25, 0, rain[day], 0,
                                    -1000.0, 180 + day, 2020, 0, 0, 0, 0, 0, 0, 0, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, &kbdi);
        EXPECT_EQ(kbdi, vornex::RoundHalfUp(expected[day])) << "day " << day + 1;
    }
}

// kbdi_reference_cases.csv: the embrs rows (Keetch and Byram 1968, US units) through
// iCalcKBDI, exactly. The xclim rows use the metric form of Finkele et al. (2006) and are
// converted to US units; three documented differences bound how far they may lie apart:
//  - xclim takes 5 mm off each rain spell, the US form 0.20 in = 5.08 mm: 0.08 mm per spell;
//  - xclim's constants 0.0875 and 0.001736 are 0.0486 x 1.8 = 0.08748 and 0.0441 / 25.4
//    rounded: about 0.1 % of the index on hot days (0.2 % allowed);
//  - xclim adds the drought factor before taking the rain off, SE-38 (and this library) after
//    (ref. §8.4): on a rain day the two differ by at most that day's largest drought factor,
//    the one of an index of 0.
TEST(VornexReference, KeetchByramCsv)
{
    const auto rows = ReadCsv(ReferencePath("kbdi_reference_cases.csv"));
    ASSERT_EQ(rows.size(), 12u);
    int checked = 0;
    for (const auto& row : rows)
    {
        const std::string id = row[0];
        const std::vector<double> rain = Series(row[4]);
        const std::vector<double> tmax = Series(row[5]);
        const double annual = std::stod(row[6]);
        const double start = std::stod(row[7]);
        const double expected = std::stod(row[9]);
        if (id.rfind("embrs", 0) == 0)
        {
            const double cum = std::stod(row[8]);
            Vornex v;
            const short kbdi = v.iCalcKBDI(rain[0], static_cast<short>(tmax[0]), cum,
                                           static_cast<short>(start), annual);
            EXPECT_EQ(kbdi, static_cast<short>(expected)) << id;
            ++checked;
            continue;
        }
        ASSERT_EQ(rain.size(), tmax.size()) << id;
        constexpr double mmToIndex = 100.0 / 25.4;
        double q = start * mmToIndex;
        double spell = 0;
        double tolerance = 1e-5 * mmToIndex;
        for (size_t day = 0; day < rain.size(); ++day)
        {
            const double tF = CtoF(tmax[day]);
            if (rain[day] > 0)
            {
                if (day == 0 || rain[day - 1] <= 0)
                    tolerance += 0.08 * mmToIndex;
                tolerance += vornex::KbdiDroughtFactor(0.0, tF, annual / 25.4);
            }
            const vornex::KbdiDay next = vornex::KbdiStep(q, rain[day] / 25.4, spell, tF,
                                                          annual / 25.4);
            q = next.kbdi;
            spell = next.spellRain;
        }
        tolerance += 0.002 * q;
        EXPECT_NEAR(q, expected * mmToIndex, tolerance) << id;
        ++checked;
    }
    EXPECT_EQ(checked, 12);
}

// nfdrs.md R9: Fosberg index (unrounded), and the rounded index of iCalcFFWI.
TEST(VornexReference, FosbergIndex)
{
    struct Row
    {
        int t, rh, u;
        double ffwi;
    };
    const Row rows[] = {{90, 15, 20, 53.2021}, {70, 50, 10, 16.6612}, {100, 5, 30, 92.5491},
                        {60, 90, 5, 2.8642},   {80, 30, 0, 2.2100}};
    Vornex v;
    for (const Row& r : rows)
    {
        EXPECT_NEAR(vornex::Ffwi(r.t, r.rh, r.u), r.ffwi, 5e-4) << r.t << " " << r.rh;
        EXPECT_EQ(v.iCalcFFWI(r.t, r.rh, r.u), vornex::RoundHalfUp(r.ffwi));
    }
    // With no moisture and a 30 mph wind the index is about 100 (README), capped at 100.
    EXPECT_EQ(v.iCalcFFWI(70, 0, 30), 100);
    EXPECT_EQ(v.iCalcFFWI(100, 0, 60), 100);
}
