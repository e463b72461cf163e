// The 1988 revisions against what is published: the fuel-model values of the NWCG field
// reference (PMS 437, copied under tests/data/reference/nfdrs/), the drought fuel added as KBDI
// rises above 100 (WDROP = WDROUGHT (KBDI - 100) / 700, shared among the dead classes in
// proportion to their loads) and the greenness rule of PMS 932 for the herbaceous moisture.
// The expected ERCs are computed here from PSW-82's equations, written out independently of the
// library's code.
#include "vornex/NfdrsModel.h"
#include "vornex/Vornex.h"

#include "support_vornex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using vornex_test::Calc;

// ---- Published fuel-model values ----------------------------------------------------------

TEST(Vornex1988, FuelModelValuesAsPublished)
{
    std::ifstream in(std::string(CORVATH_TEST_DATA_DIR) +
                     "/reference/nfdrs/nfdrs1988_fuel_revisions.csv");
    ASSERT_TRUE(in) << "reference data missing";
    std::string line;
    int rows = 0;
    std::string published;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#' || line.rfind("kind,", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string kind, model, v78, v88;
        std::getline(fields, kind, ',');
        std::getline(fields, model, ',');
        std::getline(fields, v78, ',');
        std::getline(fields, v88, ',');
        SCOPED_TRACE(kind + " " + model);
        ++rows;
        Vornex v;
        ASSERT_EQ(v.iSetFuelModel(model[0], 0), Vornex::kOk);
        for (int version : {78, 88})
        {
            v.SetNFDRSVersion(static_cast<short>(version));
            const double want = std::stod(version == 78 ? v78 : v88);
            const double got = kind == "drought" ? v.GetLDrought()
                               : kind == "wood"  ? v.GetLWood()
                                                 : v.GetMXD();
            EXPECT_DOUBLE_EQ(got, want) << version;
        }
        if (kind == "drought")
            published += model;
    }
    EXPECT_EQ(rows, 14) << "the copied table was cut short";

    // The eight models without a published drought load carry the documented assumption, half
    // the model's total dead load; everything else of their rows is the 1978 value.
    for (char model : std::string("GPUERIJK"))
    {
        SCOPED_TRACE(std::string(1, model));
        ASSERT_EQ(published.find(model), std::string::npos);
        Vornex v;
        v.iSetFuelModel(model, 0);
        v.SetNFDRSVersion(78);
        const double dead = v.GetL1() + v.GetL10() + v.GetL100() + v.GetL1000();
        const double wood78 = v.GetLWood(), mxd78 = v.GetMXD();
        v.SetNFDRSVersion(88);
        EXPECT_DOUBLE_EQ(v.GetLDrought(), 0.5 * dead);
        EXPECT_EQ(v.GetLWood(), wood78);
        EXPECT_EQ(v.GetMXD(), mxd78);
    }
}

// ---- Hand-computed ERC with drought fuel --------------------------------------------------

// A fuel bed written out by hand: loads in tons/acre after the drought fuel is added.
struct Bed
{
    double w1, w10, w100, w1000, wWood, wHerb;
    double sg1, sg10, sg100, sg1000, sgWood, sgHerb;
    double rhobed; // (tons/acre) / ft, converted like the loads
    double mxd, heat;
};

struct Wet
{
    double mc1, mc10, mc100, mc1000, herb, wood;
};

// ERC of PSW-82 (Rothermel 1972 with Albini 1976; energy release with loading weights and the
// 1000-h class, residence time 384 / SGBRT of the surface-area weights).
double HandErc(const Bed& b, const Wet& m)
{
    const double toLb = 0.0459137; // tons/acre -> lb/ft^2, as in PSW-82
    const double std_ = 0.0555, stl = 0.0555, rho = 32.0;
    const double etas = 0.174 * std::pow(0.01, -0.19);
    const double cured = b.wHerb > 0 ? std::clamp(1.33 - 0.0111 * m.herb, 0.0, 1.0) : 0.0;
    const double w1 = (b.w1 + cured * b.wHerb) * toLb, w10 = b.w10 * toLb;
    const double w100 = b.w100 * toLb, w1000 = b.w1000 * toLb;
    const double wHerb = b.wHerb * (1.0 - cured) * toLb, wWood = b.wWood * toLb;
    const double wtotd = w1 + w10 + w100 + w1000, wtotl = wHerb + wWood, wtot = wtotd + wtotl;
    const double betbar = b.rhobed * toLb / rho;

    // live moisture of extinction from heating numbers (1000-h excluded)
    const auto hn = [](double w, double k, double sg)
    { return w > 0 ? w * std::exp(-k / sg) : 0.0; };
    const double h1 = hn(w1 * (1 - std_), 138, b.sg1), h10 = hn(w10 * (1 - std_), 138, b.sg10);
    const double h100 = hn(w100 * (1 - std_), 138, b.sg100);
    const double hl = hn(wHerb * (1 - stl), 500, b.sgHerb) + hn(wWood * (1 - stl), 500, b.sgWood);
    double mxl = b.mxd;
    if (hl > 0)
    {
        const double fine = (m.mc1 * h1 + m.mc10 * h10 + m.mc100 * h100) / (h1 + h10 + h100);
        mxl = std::max((2.9 * (h1 + h10 + h100) / hl * (1 - fine / b.mxd) - 0.226) * 100, b.mxd);
    }

    // residence time from the surface-area-weighted SAV ratio
    const double sa1 = w1 / rho * b.sg1, sa10 = w10 / rho * b.sg10, sa100 = w100 / rho * b.sg100;
    const double saH = wHerb / rho * b.sgHerb, saW = wWood / rho * b.sgWood;
    const double sad = sa1 + sa10 + sa100, sal = saH + saW;
    const double sgbrd = (sa1 * b.sg1 + sa10 * b.sg10 + sa100 * b.sg100) / sad;
    const double sgbrl = sal > 0 ? (saH * b.sgHerb + saW * b.sgWood) / sal : 0.0;
    const double sgbrt = (sad * sgbrd + sal * sgbrl) / (sad + sal);
    const double tau = 384.0 / sgbrt;

    // energy release with loading weights
    const double sgd = (w1 * b.sg1 + w10 * b.sg10 + w100 * b.sg100 + w1000 * b.sg1000) / wtotd;
    const double sgl = wtotl > 0 ? (wHerb * b.sgHerb + wWood * b.sgWood) / wtotl : 0.0;
    const double sgbrte = (wtotd * sgd + wtotl * sgl) / wtot;
    const double betope = 3.348 * std::pow(sgbrte, -0.8189);
    const double gmamxe = std::pow(sgbrte, 1.5) / (495.0 + 0.0594 * std::pow(sgbrte, 1.5));
    const double ade = 133.0 * std::pow(sgbrte, -0.7913);
    const double gmaope =
        gmamxe * std::pow(betbar / betope, ade) * std::exp(ade * (1.0 - betbar / betope));
    const double mcd = (w1 * m.mc1 + w10 * m.mc10 + w100 * m.mc100 + w1000 * m.mc1000) / wtotd;
    const double mcl = wtotl > 0 ? (wHerb * m.herb + wWood * m.wood) / wtotl : 0.0;
    const auto damp = [](double r)
    { return std::clamp(1.0 - 2.0 * r + 1.5 * r * r - 0.5 * r * r * r, 0.0, 1.0); };
    const double ire =
        gmaope * (wtotd / wtot * wtotd * (1 - std_) * b.heat * etas * damp(mcd / b.mxd) +
                  wtotl / wtot * wtotl * (1 - stl) * b.heat * etas * damp(mcl / mxl));
    return 0.04 * ire * tau;
}

// ERC through the public interface, as the station pass obtains it.
double LibraryErc(char model, int kbdi, const Wet& m)
{
    Vornex v;
    v.iInitialize(88, 2, 0, 0, 40, 0, 0, 0, 15.0, 20.0, 0, 40.0);
    v.iSetFuelModel(model, 0);
    v.iSetMoistures(m.mc1, m.mc10, m.mc100, m.mc1000, m.wood, m.herb, 0, static_cast<short>(kbdi),
                    15, 0, 3, 0);
    return Calc(v, 10, 1).erc;
}

TEST(Vornex1988, DroughtFuelAndErcByHand)
{
    const double toLb = 0.0459137;
    // The hand computation itself, on the worked 1978 case G1 of the engineering reference
    // (model G, moistures 5/7/10/15, herb 60, wood 90): ERC 45.7031.
    const Bed g{2.5, 2.0, 5.0, 12.0, 0.5, 0.5, 2000, 109, 30, 8, 1500, 2000, 10.5, 25, 8000};
    EXPECT_NEAR(HandErc(g, {5, 7, 10, 15, 60, 90}), 45.7031, 1e-4);

    const Wet wet{4, 6, 9, 14, 70, 90};
    // Model N (1988): W1 1.5, W10 1.5, woody 2.0 t/ac, depth 3 ft, MXD 40 %, heat 8700 Btu/lb,
    // drought load 2.0 t/ac. WDROP = 2.0 (KBDI - 100) / 700 = 0, 1 and 2 t/ac at KBDI 100, 450
    // and 800, half of it to each dead class. Model H (drought load 2.0, dead 1.5/1/2/2 t/ac)
    // shows the 1000-h class sharing the load: at KBDI 800 each class gains 2.0 Wi / 6.5.
    // The bed's bulk density stays as tabulated (the library's documented assumption).
    const Bed n0{1.5, 1.5, 0, 0, 2.0, 0, 1600, 109, 30, 8, 1500, 0, (1.5 + 1.5 + 2.0) / 3.0,
                 40,  8700};
    const Bed h0{1.5,
                 1.0,
                 2.0,
                 2.0,
                 0.5,
                 0.5,
                 2000,
                 109,
                 30,
                 8,
                 1500,
                 2000,
                 (1.5 + 1.0 + 2.0 + 0.5 + 0.5) / 0.3,
                 20,
                 8000};
    struct Case
    {
        char model;
        int kbdi;
        double w1, w10, w100, w1000; // hand-computed dead loads, tons/acre
    } cases[] = {
        {'N', 100, 1.5, 1.5, 0.0, 0.0},
        {'N', 450, 2.0, 2.0, 0.0, 0.0},
        {'N', 800, 2.5, 2.5, 0.0, 0.0},
        {'H', 800, 1.5 + 3.0 / 6.5, 1.0 + 2.0 / 6.5, 2.0 + 4.0 / 6.5, 2.0 + 4.0 / 6.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.model) + " KBDI " + std::to_string(c.kbdi));
        // the dead loads the library uses
        const vornex::FuelModel* fm = vornex::FindFuelModel(c.model, 88);
        ASSERT_NE(fm, nullptr);
        vornex::FireOptions options;
        options.windFactor = fm->windFactor;
        options.droughtLoad = vornex::DroughtFuelLoad(fm->wDrought, c.kbdi);
        const vornex::FireResult r = vornex::CalcFire(
            *fm, {wet.mc1, wet.mc10, wet.mc100, wet.mc1000, wet.herb, wet.wood}, options);
        EXPECT_NEAR(r.w1 / toLb, c.w1, 1e-9);
        EXPECT_NEAR(r.w10 / toLb, c.w10, 1e-9);
        EXPECT_NEAR(r.w100 / toLb, c.w100, 1e-9);
        EXPECT_NEAR(r.w1000 / toLb, c.w1000, 1e-9);

        // the ERC they give
        Bed bed = c.model == 'N' ? n0 : h0;
        bed.w1 = c.w1;
        bed.w10 = c.w10;
        bed.w100 = c.w100;
        bed.w1000 = c.w1000;
        const double want = HandErc(bed, wet);
        EXPECT_NEAR(LibraryErc(c.model, c.kbdi, wet), want, 1e-6 * want) << "hand ERC " << want;
        RecordProperty(std::string(1, c.model) + std::to_string(c.kbdi), std::to_string(want));
    }
    // Nothing below KBDI 100; the whole load at 800 and beyond.
    EXPECT_EQ(vornex::DroughtFuelLoad(2.0, 0), 0.0);
    EXPECT_EQ(vornex::DroughtFuelLoad(2.0, 100), 0.0);
    EXPECT_DOUBLE_EQ(vornex::DroughtFuelLoad(2.0, 800), 2.0);
    EXPECT_DOUBLE_EQ(vornex::DroughtFuelLoad(2.0, 900), 2.0);
    // The 1978 model has no drought fuel at any KBDI.
    Vornex v78;
    v78.iInitialize(78, 2, 0, 0, 40, 0, 0, 0, 15.0, 20.0, 0, 40.0);
    v78.iSetFuelModel('N', 0);
    v78.iSetMoistures(4, 6, 9, 14, 90, 70, 0, 800, 15, 0, 3, 0);
    Bed n78 = n0;
    n78.mxd = 25;
    EXPECT_NEAR(Calc(v78, 10, 1).erc, HandErc(n78, wet), 1e-6 * HandErc(n78, wet));
}

// ---- Herbaceous moisture from the greenness factor ----------------------------------------

// PMS 932: the 1978 herbaceous moisture once green-up is complete, times GF / 20. Climate class 2
// (PSW-82): green line -100 + 14.0 X1000 (at most 250) when it reaches 120, else the perennial
// transition line -10.3 + 8.3 X1000 within 30..150.
TEST(Vornex1988, HerbaceousMoistureFromGreenness)
{
    for (int gf : {1, 10, 20})
        for (int tmin : {40, 75})
        {
            SCOPED_TRACE("GF " + std::to_string(gf) + " tmin " + std::to_string(tmin));
            Vornex v;
            v.iInitialize(88, 2, 0, 0, 40, 0, 0, 0, 25.0, 30.0, 0, 40.0);
            v.iSetFuelModel('L', 0);
            vornex_test::Day d;
            d.season = 3;
            d.herbGreen = gf;
            d.shrubGreen = gf;
            d.tmin = tmin;
            d.rhmax = 80;
            const vornex_test::Out o = vornex_test::Step(v, d, true);
            const double green = -100.0 + 14.0 * o.x1000;
            const double post = green >= 120.0 ? std::min(green, 250.0)
                                               : std::clamp(-10.3 + 8.3 * o.x1000, 30.0, 150.0);
            EXPECT_NEAR(o.herb, post * gf / 20.0, 1e-9) << "X1000 " << o.x1000;
        }
}

} // namespace
