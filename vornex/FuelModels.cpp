// The NFDRS fuel models: the 20 models of 1978 (A to U, no M) and their 1988 counterparts.
#include "vornex/NfdrsModel.h"

#include <cctype>
#include <cstddef>

namespace vornex {

namespace {

// 1978 fuel models, PSW-82 Appendix / INT-39, as adopted in ref. §5.2. Loads tons/acre; SAV
// 1/ft (10-h 109, 100-h 30, 1000-h 8 for every model); depth ft; MXD %; HD = HL Btu/lb; SCM;
// wind reduction factor. A class without load has no SAV of its own (0 here). Where the
// independent transcription shipped with the reference data (WildlandFire.jl) differs, the
// adopted value is the one of ref. §5.3: A SCM 301 (300), D SCM 68 (25), T SCM 96 (73), 10-h
// loads of N 1.5 (3.0), O 3.0 (1.0), P 1.0 (2.5), Q 2.5 (0.5), T 0.5 (1.5), U 1.5 (1.0),
// the 100-h load of U 1.0 (0.5), herbaceous loads of N 0 (0.5) and P 0.5 (0).
// clang-format off
constexpr FuelModel k1978[] = {
//  ltr name                          w1    w10   w100  w1000 wWood wHerb wDr  sg1   sg10  sg100 sg1000 sgWood sgHerb depth mxd  hd     hl     scm  wndfc
    {'A', "Western annual grasses",   0.20, 0.00, 0.00, 0.00, 0.00, 0.30, 0.0, 3000, 109, 30, 8,    0,    3000,  0.80, 15, 8000, 8000, 301, 0.6},
    {'B', "California chaparral",     3.50, 4.00, 0.50, 0.00, 11.5, 0.00, 0.0, 700,  109, 30, 8,    1250, 0,     4.50, 15, 9500, 9500, 58,  0.5},
    {'C', "Pine-grass savanna",       0.40, 1.00, 0.00, 0.00, 0.50, 0.80, 0.0, 2000, 109, 30, 8,    1500, 2500,  0.75, 20, 8000, 8000, 32,  0.4},
    {'D', "Southern rough",           2.00, 1.00, 0.00, 0.00, 3.00, 0.75, 0.0, 1250, 109, 30, 8,    1500, 1500,  2.00, 30, 9000, 9000, 68,  0.4},
    {'E', "Hardwood litter (winter)", 1.50, 0.50, 0.25, 0.00, 0.50, 0.50, 0.0, 2000, 109, 30, 8,    1500, 2000,  0.40, 25, 8000, 8000, 25,  0.4},
    {'F', "Intermediate brush",       2.50, 2.00, 1.50, 0.00, 9.00, 0.00, 0.0, 700,  109, 30, 8,    1250, 0,     4.50, 15, 9500, 9500, 24,  0.5},
    {'G', "Short-needle (heavy dead)",2.50, 2.00, 5.00, 12.0, 0.50, 0.50, 0.0, 2000, 109, 30, 8,    1500, 2000,  1.00, 25, 8000, 8000, 30,  0.4},
    {'H', "Short-needle (normal dead)",1.50,1.00, 2.00, 2.00, 0.50, 0.50, 0.0, 2000, 109, 30, 8,    1500, 2000,  0.30, 20, 8000, 8000, 8,   0.4},
    {'I', "Heavy slash",              12.0, 12.0, 10.0, 12.0, 0.00, 0.00, 0.0, 1500, 109, 30, 8,    0,    0,     2.00, 25, 8000, 8000, 65,  0.5},
    {'J', "Intermediate slash",       7.00, 7.00, 6.00, 5.50, 0.00, 0.00, 0.0, 1500, 109, 30, 8,    0,    0,     1.30, 25, 8000, 8000, 44,  0.5},
    {'K', "Light slash",              2.50, 2.50, 2.00, 2.50, 0.00, 0.00, 0.0, 1500, 109, 30, 8,    0,    0,     0.60, 25, 8000, 8000, 23,  0.5},
    {'L', "Western perennial grasses",0.25, 0.00, 0.00, 0.00, 0.00, 0.50, 0.0, 2000, 109, 30, 8,    0,    2000,  1.00, 15, 8000, 8000, 178, 0.6},
    {'N', "Sawgrass",                 1.50, 1.50, 0.00, 0.00, 2.00, 0.00, 0.0, 1600, 109, 30, 8,    1500, 0,     3.00, 25, 8700, 8700, 167, 0.6},
    {'O', "High pocosin",             2.00, 3.00, 3.00, 2.00, 7.00, 0.00, 0.0, 1500, 109, 30, 8,    1500, 0,     4.00, 30, 9000, 9000, 99,  0.5},
    {'P', "Southern pine plantation", 1.00, 1.00, 0.50, 0.00, 0.50, 0.50, 0.0, 1750, 109, 30, 8,    1500, 2000,  0.40, 30, 8000, 8000, 14,  0.4},
    {'Q', "Alaskan black spruce",     2.00, 2.50, 2.00, 1.00, 4.00, 0.50, 0.0, 1500, 109, 30, 8,    1200, 1500,  3.00, 25, 8000, 8000, 59,  0.4},
    {'R', "Hardwood litter (summer)", 0.50, 0.50, 0.50, 0.00, 0.50, 0.50, 0.0, 1500, 109, 30, 8,    1500, 2000,  0.25, 25, 8000, 8000, 6,   0.4},
    {'S', "Tundra",                   0.50, 0.50, 0.50, 0.50, 0.50, 0.50, 0.0, 1500, 109, 30, 8,    1200, 1500,  0.40, 25, 8000, 8000, 17,  0.6},
    {'T', "Sagebrush-grass",          1.00, 0.50, 0.00, 0.00, 2.50, 0.50, 0.0, 2500, 109, 30, 8,    1500, 2000,  1.25, 15, 8000, 8000, 96,  0.6},
    {'U', "Western pines",            1.50, 1.50, 1.00, 0.00, 0.50, 0.50, 0.0, 1750, 109, 30, 8,    1500, 2000,  0.50, 20, 8000, 8000, 16,  0.4},
};
// clang-format on

// 1988 fuel models (SE-273). The revision paper's own table could not be consulted; the values
// below come from the NWCG Fire Behavior Field Reference Guide (PMS 437), table "78/88/16 NFDRS
// Fuel Model Definitions (*1988 Version Fuel Model Revisions)", public domain:
// - drought loading (tons/acre) of A, L, C, N, S, T, B, O, F, Q, D and H, column "Drought Load";
// - the two starred 1988 changes: model C's live woody load 0.5 -> 0.8 t/ac and model N's dead
//   fuel moisture of extinction 25 -> 40 %.
// Every other column keeps its 1978 value (the same page's unstarred cells that differ from the
// 1978 table are not taken over: they are not marked as 1988 changes).
// ASSUMPTION (drought loads of G, P, U, E, R, I, J, K, which no consulted source gives): half the
// model's total dead load, the library's rule before the published values were found.
struct PublishedDrought
{
    char letter;
    double wDrought;
};
// clang-format off
constexpr PublishedDrought kPublishedDrought[] = {
    {'A', 0.2}, {'L', 0.25}, {'C', 1.8}, {'N', 2.0}, {'S', 1.5}, {'T', 1.0},
    {'B', 3.5}, {'O', 3.5},  {'F', 2.5}, {'Q', 3.5}, {'D', 1.5}, {'H', 2.0},
};
// clang-format on

struct Table1988
{
    FuelModel models[sizeof(k1978) / sizeof(k1978[0])];
    constexpr Table1988() : models()
    {
        for (std::size_t i = 0; i < sizeof(k1978) / sizeof(k1978[0]); ++i)
        {
            FuelModel& m = models[i];
            m = k1978[i];
            m.wDrought = 0.5 * (m.w1 + m.w10 + m.w100 + m.w1000); // assumption, see above
            for (const PublishedDrought& p : kPublishedDrought)
                if (p.letter == m.letter)
                    m.wDrought = p.wDrought;
            if (m.letter == 'C')
                m.wWood = 0.8;
            if (m.letter == 'N')
                m.mxd = 40.0;
        }
    }
};
constexpr Table1988 k1988{};

} // namespace

const FuelModel* FindFuelModel(char letter, int version)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const FuelModel* table = version == 88 ? k1988.models : k1978;
    for (std::size_t i = 0; i < sizeof(k1978) / sizeof(k1978[0]); ++i)
        if (table[i].letter == upper)
            return &table[i];
    return nullptr;
}

} // namespace vornex
