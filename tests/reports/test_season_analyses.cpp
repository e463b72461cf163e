// Display classes, the probability and persistence class tables and the seasonal severity
// tables, against fixtures counted by hand (one of them in a window across the year end).
#include "support_reports.h"

#include "reports/SeasonAnalyses.h"
#include "reports/SeasonClasses.h"

#include <cmath>
#include <limits>

using reportfixture::ReadAll;
using reportfixture::ReportDatabase;
using reports::ClassRule;
using reports::ClassTable;
using reports::SeasonClasses;

namespace
{

SeasonClasses Classes(std::initializer_list<double> bounds)
{
    // Seven bounds: class k runs from bounds[k] to bounds[k + 1].
    SeasonClasses c;
    const std::vector<double> b(bounds);
    for (int k = 0; k < 6; ++k)
    {
        c.min[k] = b[k];
        c.max[k] = b[k + 1];
    }
    c.defined = true;
    return c;
}

const SeasonClasses kTens = Classes({0, 10, 20, 30, 40, 50, 60});
const SeasonClasses kTwenties = Classes({0, 20, 40, 60, 80, 100, 120});

// A finished run made by hand: values by date into one-day periods.
class HandRun : public ReportDatabase
{
protected:
    void Prepare(const std::vector<int>& ids, const char* startMonth, int startDay,
                 const char* endMonth, int endDay, int firstYear, int lastYear)
    {
        ClimWorkingSet ws;
        ws.key = "TEST01";
        ws.startYear = firstYear;
        ws.endYear = lastYear;
        ws.startMonth = startMonth;
        ws.startDay = startDay;
        ws.endMonth = endMonth;
        ws.endDay = endDay;
        ws.periodLength = "1";
        analysis = std::make_unique<CClimAnalysis>(&db);
        analysis->PrepareResults(ids, ws);
    }
    void Value(int id, int year, int month, int day, double v)
    {
        ASSERT_TRUE(analysis->AddResultValue(id, analysis->GetPeriodIndex(month, day), year, v))
            << year << "-" << month << "-" << day;
    }
    // The pairs of a table other than the totals, as "row,column=count".
    static std::string Cells(const ClassTable& t)
    {
        std::string out;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                if (t.count[r][c] != 0)
                    out += std::to_string(r) + "," + std::to_string(c) + "=" +
                           std::to_string(t.count[r][c]) + " ";
        return out;
    }
};

TEST(SeasonClasses, ValuesFallIntoHalfOpenClasses)
{
    SeasonClasses overlapping = kTens;
    overlapping.max[0] = 15; // class 1 overlaps class 2 from 10 to 15
    SeasonClasses undefined = kTens;
    undefined.defined = false;
    const SeasonClasses zeros{};
    struct Case
    {
        const SeasonClasses* classes;
        double value;
        int bin;
    } cases[] = {
        {&kTens, 0.0, 0},        {&kTens, 10.0, 1},     {&kTens, 59.99, 5},
        {&kTens, 60.0, -1},      {&kTens, -0.01, -1},   {&kTens, std::nan(""), -1},
        {&overlapping, 12.0, 0}, {&undefined, 5.0, -1}, {&zeros, 0.0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classes->BinOf(c.value), c.bin) << c.value;
}

TEST(SeasonClasses, RulesNeedAscendingClassesWithoutGaps)
{
    SeasonClasses exact = Classes({0, 10.005, 20, 30, 40, 50, 60});
    SeasonClasses gap = exact;
    gap.min[1] = 10.0050001;
    SeasonClasses reversed = kTens;
    reversed.max[5] = 50; // class 6: Min equal to Max
    SeasonClasses shifted = kTens;
    shifted.min[2] = 20.01; // class 3 starts 0.01 after class 2 ends
    EXPECT_EQ(reports::CheckClasses(exact), ClassRule::Valid);
    EXPECT_EQ(reports::CheckClasses(gap), ClassRule::GapOrOverlap);
    EXPECT_EQ(reports::CheckClasses(reversed), ClassRule::MaxNotAboveMin);
    EXPECT_EQ(reports::CheckClasses(shifted), ClassRule::GapOrOverlap);
    EXPECT_EQ(reports::CheckClasses(SeasonClasses{}), ClassRule::MaxNotAboveMin);
    EXPECT_EQ(reports::CheckClasses(Classes({-30, -20, -10, 0, 10, 20, 30})), ClassRule::Valid);
}

TEST_F(HandRun, StoredClassesRoundTripAndAMissingRowIsAdded)
{
    // The template rows hold only their VarID: no classes yet.
    db.ExecuteSQL("INSERT INTO [cvrSeasonBins] ([VarID]) VALUES (13)");
    EXPECT_FALSE(reports::LoadSeasonClasses(db, 13).defined);
    EXPECT_FALSE(reports::LoadSeasonClasses(db, 14).defined); // no row at all

    reports::StoreSeasonClasses(db, 13, kTens);
    reports::StoreSeasonClasses(db, 14, kTwenties); // adds the row
    const SeasonClasses back = reports::LoadSeasonClasses(db, 14);
    EXPECT_TRUE(back.defined);
    EXPECT_EQ(back.min, kTwenties.min);
    EXPECT_EQ(back.max, kTwenties.max);
    std::string count;
    db.QueryScalar("SELECT count(*) FROM cvrSeasonBins WHERE VarID IN (13, 14)", count);
    EXPECT_EQ(count, "2");

    // The record set binds maxima before minima and classifies on its current row.
    CSeasonBinSet set(&db);
    set.m_strFilter = "[VarID] = 13";
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_Bin2Min, 10.0);
    EXPECT_EQ(set.m_Bin2Max, 20.0);
    EXPECT_EQ(set.BinOf(25.0), 2);
    set.m_strFilter = "[VarID] = 99";
    set.Requery();
    EXPECT_EQ(set.BinOf(25.0), -1); // no row: no classes
}

// Probability: Temp (rows, classes of ten) against RH (columns, classes of twenty) on the same
// day, in a window across the year end (30 December to 2 January, 2001 and 2002):
//   01/01/2001  5/25 (0,1)   01/02/2001 15/25 (1,1)   12/30/2001 15/85 (1,4)
//   12/31/2001 15/--  no RH: not counted
//   01/01/2002 65/30  Temp in no class: not counted
//   01/02/2002  5/5  (0,0)   12/30/2002  5/25 (0,1)   12/31/2002 45/45 (4,2)
// Six pairs; row totals 3, 2, 0, 0, 1, 0.
TEST_F(HandRun, ProbabilityTableCountsSameDayClassPairs)
{
    Prepare({0, 4}, "December", 30, "January", 2, 2001, 2002);
    struct Day
    {
        int year, month, day;
        double temp;
        double rh; // NaN: none
    } days[] = {{2001, 1, 1, 5, 25},     {2001, 1, 2, 15, 25},  {2001, 12, 30, 15, 85},
                {2001, 12, 31, 15, NAN}, {2002, 1, 1, 65, 30},  {2002, 1, 2, 5, 5},
                {2002, 12, 30, 5, 25},   {2002, 12, 31, 45, 45}};
    for (const Day& d : days)
    {
        Value(0, d.year, d.month, d.day, d.temp);
        if (!std::isnan(d.rh))
            Value(4, d.year, d.month, d.day, d.rh);
    }
    analysis->CloseResults();
    const ClassTable t = reports::CountProbabilityPairs(*analysis, 0, 4, kTens, kTwenties);
    EXPECT_EQ(Cells(t), "0,0=1 0,1=2 1,1=1 1,4=1 4,2=1 ");
    EXPECT_EQ(t.Pairs(), 6);
    EXPECT_EQ(t.count[0][6], 3);
    EXPECT_EQ(t.count[6][1], 3);

    const std::string text =
        ReadAll(reports::WriteProbabilityAnalysisReport(*analysis, 0, 4, kTens, kTwenties, true));
    for (const char* line :
         {"    Temperature vs RH\n",
          "   0.00 -   10.00            |       1  |       2  |       0  |       0  |       0  "
          "|       0  |\n",
          "   0.00 -   10.00            |   33.33  |   66.67  |    0.00  |    0.00  |    0.00  "
          "|    0.00  |\n",
          "  10.00 -   20.00            |    0.00  |   50.00  |    0.00  |    0.00  |   50.00  "
          "|    0.00  |\n",
          // A class that never occurs divides by 1: zeros throughout.
          "  20.00 -   30.00            |    0.00  |    0.00  |    0.00  |    0.00  |    0.00  "
          "|    0.00  |\n",
          "  40.00 -   50.00            |    0.00  |    0.00  |   16.67  |    0.00  |    0.00  "
          "|    0.00  |\n",
          "\n6 data pairs used. 0 records processed.\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - RH - Probability Analysis");
}

TEST_F(HandRun, ProbabilityWithoutClassesSaysSoInsteadOfGuessing)
{
    Prepare({0, 4}, "June", 1, "June", 2, 2001, 2001);
    Value(0, 2001, 6, 1, 5);
    Value(4, 2001, 6, 1, 5);
    analysis->CloseResults();
    SeasonClasses none;
    const std::string text =
        ReadAll(reports::WriteProbabilityAnalysisReport(*analysis, 0, 4, kTens, none, false));
    EXPECT_NE(text.find("  Error: No display classes are stored for RH"), std::string::npos);
    EXPECT_NE(text.find("\n0 data pairs used."), std::string::npos);
    // Every pair outside the classes: the no-pairs line.
    const std::string outside = ReadAll(reports::WriteProbabilityAnalysisReport(
        *analysis, 0, 4, Classes({100, 110, 120, 130, 140, 150, 160}), kTwenties, false));
    EXPECT_NE(outside.find("  Error: No consecutive pairs found.\n\n\n0 data pairs used."),
              std::string::npos);
}

// Persistence in one-day periods, 1 to 5 June of 2001 and 2002, classes of ten:
//   2001:  5 15 15 25 25  -> (0,1) (1,1) (1,2) (2,2)
//   2002:  5 15 -- 25 65  -> (0,1); the gap breaks the chain, 65 is in no class
// The last day of 2001 does not pair with the first of 2002.
TEST_F(HandRun, PersistencePairsStayWithinOneYear)
{
    Prepare({0}, "June", 1, "June", 5, 2001, 2002);
    const double y2001[] = {5, 15, 15, 25, 25};
    for (int d = 0; d < 5; ++d)
        Value(0, 2001, 6, d + 1, y2001[d]);
    Value(0, 2002, 6, 1, 5);
    Value(0, 2002, 6, 2, 15);
    Value(0, 2002, 6, 4, 25);
    Value(0, 2002, 6, 5, 65);
    analysis->CloseResults();
    const ClassTable t = reports::CountPersistencePairs(*analysis, 0, kTens);
    EXPECT_EQ(Cells(t), "0,1=2 1,1=1 1,2=1 2,2=1 ");
    EXPECT_EQ(t.Pairs(), 5);

    const std::string text = ReadAll(reports::WritePersistenceReport(*analysis, 0, kTens, true));
    EXPECT_NE(text.find("                                 Tomorrow's Temperature\n"),
              std::string::npos);
    EXPECT_NE(text.find("  10.00 -   20.00            |    0.00  |   50.00  |   50.00  |"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n5 weather observations used."), std::string::npos);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "TEST01 - Temperature - Persistence Probabilities");
}

// A window from 30 December to 2 January over 2001 and 2002: a season is 30 and 31 December of
// one year with 1 and 2 January of the next.
//   season 2000/01 (its January only):  1 Jan 2001  5,  2 Jan 2001 15       -> (0,1)
//   season 2001/02: 30 Dec 25, 31 Dec 25, 1 Jan 2002 35, 2 Jan 2002 45      -> (2,2) (2,3) (3,4)
//   season 2002/03 (its December only): 30 Dec 2002 5, 31 Dec 2002 5       -> (0,0)
// 2 January 2001 does not pair with 30 December 2001, nor 2 January 2002 with 30 December 2002.
TEST_F(HandRun, PersistenceAcrossTheYearEndKeepsOneSeasonTogether)
{
    Prepare({0}, "December", 30, "January", 2, 2001, 2002);
    Value(0, 2001, 1, 1, 5);
    Value(0, 2001, 1, 2, 15);
    Value(0, 2001, 12, 30, 25);
    Value(0, 2001, 12, 31, 25);
    Value(0, 2002, 1, 1, 35);
    Value(0, 2002, 1, 2, 45);
    Value(0, 2002, 12, 30, 5);
    Value(0, 2002, 12, 31, 5);
    analysis->CloseResults();
    EXPECT_EQ(Cells(reports::CountPersistencePairs(*analysis, 0, kTens)),
              "0,0=1 0,1=1 2,2=1 2,3=1 3,4=1 ");

    // The seasons in time order.
    std::string order;
    for (const reports::SeasonStep& s : reports::SeasonSequence(*analysis))
    {
        const PeriodSpan& p = analysis->Periods()[static_cast<std::size_t>(s.period)];
        order += std::to_string(s.season) + ":" + std::to_string(2001 + s.yearIndex) + "-" +
                 std::to_string(p.month) + "-" + std::to_string(p.startDay) + " ";
    }
    EXPECT_EQ(order, "0:2001-1-1 0:2001-1-2 1:2001-12-30 1:2001-12-31 1:2002-1-1 1:2002-1-2 "
                     "2:2002-12-30 2:2002-12-31 ");
}

TEST_F(HandRun, CriticalValueIsTheSortedValueAtTheTruncatedIndex)
{
    Prepare({0}, "January", 1, "April", 10, 2001, 2001);
    // 100 values 1..100, not in order, on 1 January to 10 April.
    const int lengths[] = {31, 28, 31, 30};
    for (int i = 0, month = 1, day = 1; i < 100; ++i)
    {
        Value(0, 2001, month, day, 100 - i);
        if (++day > lengths[month - 1])
        {
            day = 1;
            ++month;
        }
    }
    analysis->CloseResults();
    long n = 0;
    EXPECT_EQ(reports::SeverityCriticalValue(*analysis, 0, 1, &n), 2.0);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(reports::SeverityCriticalValue(*analysis, 0, 50, &n), 51.0);
    EXPECT_EQ(reports::SeverityCriticalValue(*analysis, 0, 100, &n), 100.0);
    // At the largest value nothing is greater; a value equal to the critical never counts.
    EXPECT_EQ(reports::ComputeSeverity(*analysis, 0, 100, false).allYears[12].days, 0);
    EXPECT_EQ(reports::ComputeSeverity(*analysis, 0, 1, true).allYears[12].days, 1); // only 1
    EXPECT_EQ(reports::SeverityCriticalValue(*analysis, 4, 50, &n), 0.0); // not run: no values
    EXPECT_EQ(n, 0);
}

// Severity over 30 December to 2 January of 2001 and 2002, eight values:
//   1 Jan 2001 10, 2 Jan 2001 20, 30 Dec 2001 30, 31 Dec 2001 40,
//   1 Jan 2002 50, 2 Jan 2002 60, 30 Dec 2002 70, 31 Dec 2002 80.
// 50th percentile: index trunc(50 x 8 / 100) = 4, critical value 50.
//   Greater than: 2 Jan 2002 (10), 30 Dec 2002 (20), 31 Dec 2002 (30).
//   2002: January 1 day 10.00, December 2 days 50.00, year 3 days 60.00; 2001 nothing.
//   Averages: D = 3 / 2 = 1.5, E = 60 / 2 = 30; 2002 rates 60/30 = 2.00, 3/1.5 = 2.00, 4.00.
//   Less than: 10, 20, 30, 40 in 2001 with departures 40, 30, 20, 10 (running 40 70 90 100).
class Severity : public HandRun
{
protected:
    void SetUp() override
    {
        HandRun::SetUp();
        Prepare({0}, "December", 30, "January", 2, 2001, 2002);
        const int dates[8][3] = {{2001, 1, 1}, {2001, 1, 2}, {2001, 12, 30}, {2001, 12, 31},
                                 {2002, 1, 1}, {2002, 1, 2}, {2002, 12, 30}, {2002, 12, 31}};
        for (int i = 0; i < 8; ++i)
            Value(0, dates[i][0], dates[i][1], dates[i][2], 10.0 * (i + 1));
        analysis->CloseResults();
    }
};

TEST_F(Severity, TablesByYearAndMonthAcrossTheYearEnd)
{
    const reports::SeverityTables t = reports::ComputeSeverity(*analysis, 0, 50, false);
    EXPECT_EQ(t.critical, 50.0);
    EXPECT_EQ(t.values, 8);
    ASSERT_EQ(t.years.size(), 2u);
    EXPECT_EQ(t.years[0][12].days, 0);
    EXPECT_EQ(t.years[1][0].days, 1);
    EXPECT_DOUBLE_EQ(t.years[1][0].departure, 10.0);
    EXPECT_EQ(t.years[1][11].days, 2);
    EXPECT_DOUBLE_EQ(t.years[1][11].departure, 50.0);
    EXPECT_EQ(t.years[1][12].days, 3);
    EXPECT_DOUBLE_EQ(t.allYears[11].departure, 50.0);

    const std::string text =
        ReadAll(reports::WriteSeveritySummaryReport(*analysis, 0, 50, false, true));
    for (const char* line :
         {"    Temperature Values Greater Than 50.00th Percentile Value of 50.00\n\n",
          " 2001 |    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    "
          "0.00    0.00    0.00\n",
          " 2002 |   10.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    "
          "0.00    0.00   50.00\n",
          " 2002 |       1       0       0       0       0       0       0       0       0       "
          "0       0       2\n",
          "Depart|   10.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    "
          "0.00    0.00   25.00\n",
          " Days |       1       0       0       0       0       0       0       0       0       "
          "0       0       2\n",
          " 2001 |        0.00         0           0.00        0.00         0.00\n",
          " 2002 |       60.00         3           2.00        2.00         4.00\n",
          "\n8 weather observations used."})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(opened.back().title, "TEST01 - Temperature - Severity Summary");
}

TEST_F(Severity, ListRunsInDateOrderWithinEachYear)
{
    const std::string text =
        ReadAll(reports::WriteSeverityListReport(*analysis, 0, 50, true, true));
    const std::string expected =
        "                             2001\n"
        "-----------------------------------------------------------------\n"
        " 01/01/2001       10.00            40.00           1\n"
        " 01/02/2001       20.00            70.00           2\n"
        " 12/30/2001       30.00            90.00           3\n"
        " 12/31/2001       40.00           100.00           4\n"
        "-----------------------------------------------------------------\n"
        "                             2002\n"
        "-----------------------------------------------------------------\n"
        "\n8 weather observations used.";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(opened.back().title, "TEST01 - Temperature - Severity List");

    UseDelimiter(2);
    const std::string commas =
        ReadAll(reports::WriteSeverityListReport(*analysis, 0, 50, false, false));
    EXPECT_NE(commas.find(" 01/02/2002,    60.00,       10.00,1\n"), std::string::npos) << commas;
    const std::string summary =
        ReadAll(reports::WriteSeveritySummaryReport(*analysis, 0, 50, false, false));
    EXPECT_NE(summary.find(" 2002 |,   60.00,     3,   2.00,  2.00,  4.00\n"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find(" Days |,       1,       0,"), std::string::npos);
}

TEST_F(Severity, NoQualifyingDaysGiveZeroTablesAndTheNoDaysLine)
{
    const std::string text =
        ReadAll(reports::WriteSeveritySummaryReport(*analysis, 0, 100, false, false));
    EXPECT_NE(text.find("\n    Error: No days encountered.\n"), std::string::npos);
}

} // namespace
