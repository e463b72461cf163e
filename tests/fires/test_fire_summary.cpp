// The fire occurrence summary: counts of real fire records against an independent script, the
// hand-checked size percentiles and class bounds of small fixtures, and its text report.
#include "FiresFixture.h"

#include "db/WorkingSet.h"
#include "exchange/GenericFireImport.h"
#include "fires/FireSummary.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

using namespace fires_test;
using fires::CFireSummary;

namespace
{

std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : line)
    {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

const std::filesystem::path kSource = CORVATH_SOURCE_DIR;

} // namespace

class FireSummaryTest : public FiresTest
{
};

// The New Brunswick records of 1999-2003 imported through the user-defined fire import and
// summarised for the general key; tests/fires/data/summary_counts.py made the expected numbers
// from the original file.
TEST_F(FireSummaryTest, RealFiresAgreeWithIndependentCounts)
{
    const std::map<std::string, int> causes = {{"ltning", 1}, {"for.ind", 2}, {"oth.ind", 2},
                                               {"rec", 4},    {"resid", 5},   {"rrds", 6},
                                               {"incend", 7}, {"misc", 9},    {"unknown", 9}};
    std::ifstream in(kSource / "tests/exchange/data/fires/nbfires_new_brunswick_1999_2003.csv");
    std::string line;
    std::getline(in, line);
    const auto header = SplitCsv(line);
    std::string text;
    long n = 0;
    while (std::getline(in, line))
    {
        const auto cells = SplitCsv(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
            row[header[i]] = cells[i];
        const std::string when = row["discovery_local"];
        char acres[64];
        std::snprintf(acres, sizeof acres, "%.6f", std::stod(row["final_size_ha"]) * 2.4710538);
        text += "NB-" + std::to_string(++n) + "\t" +
                when.substr(0, std::min<std::size_t>(10, when.size())) + "\t" +
                (when.size() > 11 ? when.substr(11, 5) : "") + "\t" + acres + "\t" +
                std::to_string(causes.at(row["cause"])) + "\n";
    }
    {
        std::ofstream out(folder / "nb.txt");
        out << text;
    }
    GenericFireLayout layout;
    layout.agency = 7;
    layout.delimiter = 0;
    layout.fields = {kGfFireNumber, kGfDiscoveryDate, kGfDiscoveryTime, kGfTotalAcres,
                     kGfStatisticalCause};
    GenericFireImport import(*db, layout);
    import.m_defaultRegion = 200;
    const GenericFireResult imported = import.ImportFile(folder / "nb.txt", nullptr);
    ASSERT_GT(imported.appended, 1900);
    Associate("######", 200);

    CFireSummary s;
    ASSERT_EQ(0, s.ComputeForYears(db.get(), "######", 1900, 2100));

    std::ifstream expected(kSource / "tests/fires/data/nbfires_summary_expected.txt");
    ASSERT_TRUE(expected.good());
    int checked = 0;
    while (std::getline(expected, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        SCOPED_TRACE(line);
        ++checked;
        if (kind == "year")
        {
            int year = 0, fires = 0;
            double acres = 0;
            fields >> year >> fires >> acres;
            const int i = year - s.m_nFirstYear;
            ASSERT_TRUE(i >= 0 && i < s.m_nYears);
            EXPECT_EQ(fires, s.m_pFiresByYear[i]);
            EXPECT_NEAR(acres, s.m_pAcresByYear[i], 1e-4);
        }
        else if (kind == "month")
        {
            int m = 0, fires = 0, lightning = 0;
            fields >> m >> fires >> lightning;
            EXPECT_EQ(fires, s.m_nFiresByMonth[m - 1]);
            EXPECT_EQ(lightning, s.m_nLightningByMonth[m - 1]);
        }
        else if (kind == "size")
        {
            char c = 0;
            int fires = 0;
            fields >> c >> fires;
            EXPECT_EQ(fires, s.m_nSizeClass[c - 'A']);
        }
        else if (kind == "cause")
        {
            int c = 0, fires = 0;
            fields >> c >> fires;
            EXPECT_EQ(fires, s.m_nCauseClass[c - 1]);
        }
        else if (kind == "perday")
        {
            int b = 0, days = 0;
            fields >> b >> days;
            EXPECT_EQ(days, s.m_nFiresPerDay[b - 1]);
        }
        else if (kind == "firedays")
        {
            int days = 0;
            fields >> days;
            EXPECT_EQ(days, s.m_nFireDays);
        }
        else if (kind == "percentile")
        {
            int p = 0;
            double acres = 0;
            fields >> p >> acres;
            EXPECT_NEAR(acres, s.m_dSizePercentile[p - 1], 1e-6);
        }
    }
    EXPECT_EQ(145, checked);
    EXPECT_EQ(imported.appended, s.m_nSizeClass[7]);
    EXPECT_EQ(imported.appended, s.m_pFiresByYear[s.m_nYears]);
}

// Size percentiles worked by hand: fewer than 100 fires fill the top of the table; 100 fires
// give percentile p the p-th smallest; a fire without acres counts as 0 acres in class A.
TEST_F(FireSummaryTest, SizePercentilesByHand)
{
    Associate("######", 100);
    AddFire("2001-07-01 12:00:00", "5.5", "1");
    AddFire("2001-07-02 12:00:00", "0.2", "1");
    AddFire("2001-07-03 12:00:00", "NULL", "1");
    CFireSummary three;
    ASSERT_EQ(0, three.ComputeForYears(db.get(), "######", 2001, 2001));
    EXPECT_DOUBLE_EQ(0.0, three.m_dSizePercentile[97]); // percentile 98: the null acres
    EXPECT_DOUBLE_EQ(0.2, three.m_dSizePercentile[98]); // 99
    EXPECT_DOUBLE_EQ(5.5, three.m_dSizePercentile[99]); // 100
    for (int p = 1; p <= 97; ++p)
        EXPECT_DOUBLE_EQ(0.0, three.m_dSizePercentile[p - 1]);
    EXPECT_EQ(2, three.m_nSizeClass[0]); // 0.2 and the null acres
    EXPECT_DOUBLE_EQ(5.7, three.m_pAcresByYear[0]);

    // 100 fires of 1, 2, ..., 100 acres: percentile p is p acres.
    Exec("DELETE FROM Fire");
    for (int i = 100; i >= 1; --i)
        AddFire("2002-06-" + std::string(i % 28 + 1 < 10 ? "0" : "") + std::to_string(i % 28 + 1) +
                    " 10:00:00",
                std::to_string(i), "9");
    CFireSummary hundred;
    ASSERT_EQ(0, hundred.ComputeForYears(db.get(), "######", 2002, 2002));
    for (int p : {1, 2, 50, 99, 100})
        EXPECT_DOUBLE_EQ(p, hundred.m_dSizePercentile[p - 1]) << p;
}

// Class bounds, fire days and cause translation on one fixture.
TEST_F(FireSummaryTest, ClassesFireDaysAndCauses)
{
    Associate("######", 100);
    // Size classes at their bounds.
    const std::pair<const char*, int> sizes[] = {{"0.25", 0}, {"0.26", 1}, {"9.9", 1}, {"10", 2},
                                                 {"99.9", 2}, {"100", 3},  {"299", 3}, {"300", 4},
                                                 {"4999", 5}, {"5000", 6}, {"NULL", 0}};
    for (const auto& [acres, cls] : sizes)
    {
        SCOPED_TRACE(acres);
        EXPECT_EQ(cls, fires::SizeClassOf(std::string(acres) == "NULL" ? 0.0 : std::stod(acres)));
    }
    // Twelve fires on one date; two at different hours of another; 31 December and 1 January.
    for (int i = 0; i < 12; ++i)
        AddFire("2003-05-10 0" + std::to_string(i % 10) + ":00:00", "1", "1");
    AddFire("2003-05-11 08:00:00", "1", "0");
    AddFire("2003-05-11 18:00:00", "1", "10");
    AddFire("2003-12-31 23:00:00", "1", "6", 3);
    AddFire("2004-01-01 01:00:00", "1", "6", 1);
    // A fire without a discovery date counts nowhere.
    AddFire("", "1", "1");
    // Fires of a unit whose number begins like the associated unit's do not count.
    Exec("DELETE FROM cvrFireAssociations");
    Associate("######", 100, "101");
    AddFire("2003-06-01 12:00:00", "1", "1", 7, 110);

    CFireSummary s;
    ASSERT_EQ(0, s.ComputeForYears(db.get(), "######", 2000, 2010));
    EXPECT_EQ(16, s.m_nSizeClass[7]);
    EXPECT_EQ(1, s.m_nFiresPerDay[9]); // twelve fires on 10 May
    EXPECT_EQ(1, s.m_nFiresPerDay[1]); // two on 11 May
    EXPECT_EQ(2, s.m_nFiresPerDay[0]); // 31 December and 1 January
    EXPECT_EQ(4, s.m_nFireDays);
    // Cause 6 is Equipment Use (2) for agency 3 and Railroad (6) for agency 1; 0 and 10 count
    // in no class.
    EXPECT_EQ(12, s.m_nCauseClass[0]);
    EXPECT_EQ(1, s.m_nCauseClass[1]);
    EXPECT_EQ(1, s.m_nCauseClass[5]);
    EXPECT_EQ(14, s.m_nCauseClass[9]);
    EXPECT_EQ(12, s.m_nLightningByMonth[4]);
    EXPECT_EQ(2003, s.m_nFirstYear);
    EXPECT_EQ(2, s.m_nYears);
    ASSERT_EQ(1u, s.m_pAssociationNames.size());
    EXPECT_EQ("Unit 1", s.m_pAssociationNames[0]);
}

TEST_F(FireSummaryTest, ResultsWithoutAssociationsOrFiresAndYearGaps)
{
    CFireSummary none;
    EXPECT_EQ(1, none.ComputeForYears(db.get(), "######", 1990, 2000));
    Associate("######", 100);
    CFireSummary empty;
    EXPECT_EQ(2, empty.ComputeForYears(db.get(), "######", 1990, 2000));
    EXPECT_EQ(0, empty.m_nYears);
    EXPECT_EQ(1, empty.m_nAssociations);

    AddFire("1990-04-01 12:00:00", "3", "9");
    AddFire("1995-04-01 12:00:00", "4", "9");
    CFireSummary gap;
    ASSERT_EQ(0, gap.ComputeForYears(db.get(), "######", 1990, 2000));
    EXPECT_EQ(6, gap.m_nYears);
    EXPECT_EQ(0, gap.m_pFiresByYear[2]);
    EXPECT_EQ(2, gap.m_pFiresByYear[6]);
    // The years are not reordered: a range from 2000 to 1990 finds nothing.
    CFireSummary reversed;
    EXPECT_EQ(2, reversed.ComputeForYears(db.get(), "######", 2000, 1990));
}

// A working set on a SIG keeps its associations under the SIG's name; the annual window limits
// the fires.
TEST_F(FireSummaryTest, WorkingSetOfSigUsesNameAndAnnualWindow)
{
    Associate("North", 100);
    AddFire("2005-03-01 12:00:00", "1", "1");
    AddFire("2005-07-01 12:00:00", "1", "1");
    CCorvathSet ws(db.get());
    ws.m_SIGStation = "SIG - North";
    ws.m_StartYear = 2000;
    ws.m_EndYear = 2010;
    ws.m_StartMonth = "June";
    ws.m_StartDay = 1;
    ws.m_EndMonth = "August";
    ws.m_EndDay = 31;
    CFireSummary s;
    ASSERT_EQ(0, s.ComputeForWorkingSet(db.get(), &ws));
    EXPECT_EQ(1, s.m_nSizeClass[7]);
    EXPECT_EQ(1, s.m_nFiresByMonth[6]);
    EXPECT_EQ(&ws, s.m_pWorkingSet);
}

TEST(FireSummaryReport, PercentileListing)
{
    struct Case
    {
        int highestSmall; // highest percentile at most 0.1 acres, 0 for none
        std::vector<int> expected;
    };
    const Case cases[] = {
        {60, {60, 65, 70, 75, 80, 85, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}},
        {87, {87, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}},
        {95, {95, 96, 97, 98, 99, 100}},
        {0, {5,  10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70,
             75, 80, 85, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100}},
    };
    for (const Case& c : cases)
    {
        std::array<double, 100> sizes{};
        for (int p = 1; p <= 100; ++p)
            sizes[p - 1] = p <= c.highestSmall ? 0.0 : 1.0 + p;
        EXPECT_EQ(c.expected, fires::PercentileListing(sizes)) << c.highestSmall;
    }
}

TEST(FireSummaryReport, TablesOfTheReport)
{
    CFireSummary s;
    s.m_strDatabaseName = "Demo";
    s.m_pAssociationNames = {"Unit 1", ""};
    s.m_nFirstYear = 1999;
    s.m_nYears = 2;
    s.m_pFiresByYear = {3, 1, 4};
    s.m_pAcresByYear = {12.5, 0.0, 12.5};
    s.m_nFiresByMonth[6] = 4;
    s.m_nLightningByMonth[6] = 1;
    s.m_nFiresPerDay[9] = 2;
    s.m_dSizePercentile.fill(7.0);
    const std::string report = fires::FireSummaryReport(s, "01/02/2024   at  10:00:00 AM", "");
    EXPECT_NE(std::string::npos,
              report.find("\nGeneral Summary\nYears: 1999 - 2000\n\nFire Associations:\n\tUnit "
                          "1\n\t\n\n"));
    EXPECT_NE(std::string::npos, report.find("1999          3         12.5\n2000          1  "
                                             "        0.0\nTotal         4         12.5\n"));
    EXPECT_NE(std::string::npos, report.find(" 7            4           1         3\n"));
    EXPECT_NE(std::string::npos, report.find("(2 Fire-Days)"));
    EXPECT_NE(std::string::npos, report.find("10+                     2\n"));
    // No percentile is at most 0.1 acres: the listing starts at 5.
    EXPECT_NE(std::string::npos,
              report.find("Percentile   Size (Acres)\n  5               7.0\n 10 "));
    const std::string classes = fires::FireClassDefinitions("now");
    EXPECT_NE(std::string::npos, classes.find("\tG: >= 5000 acres\n\n\nCause Classes:\n\t1 - "
                                              "Lightning\n"));
}
