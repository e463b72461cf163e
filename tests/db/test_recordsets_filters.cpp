// The working-set date condition and the working-set fire filter: the documented texts as golden
// strings, and the date condition evaluated by the database over every day of 1987 to 2001
// against an independent (month, day) predicate of the annual window.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "RecordsetsFixture.h"
#include "db/Filters.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"

using recordsets_test::RecordsetsTest;

namespace
{

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

void SetWindow(CCorvathSet& ws, long y1, long y2, int m1, long d1, int m2, long d2)
{
    ws.m_StartYear = y1;
    ws.m_EndYear = y2;
    ws.m_StartMonth = kMonths[m1 - 1];
    ws.m_EndMonth = kMonths[m2 - 1];
    ws.m_StartDay = d1;
    ws.m_EndDay = d2;
}

} // namespace

TEST(MonthFromName, NamesIgnoreCaseAndAnythingElseIsDecember)
{
    EXPECT_EQ(MonthFromName("January"), 1);
    EXPECT_EQ(MonthFromName("june"), 6);
    EXPECT_EQ(MonthFromName("NOVEMBER"), 11);
    EXPECT_EQ(MonthFromName("December"), 12);
    EXPECT_EQ(MonthFromName(""), 12);
    EXPECT_EQ(MonthFromName("Jun"), 12);
    EXPECT_EQ(MonthFromName("Junee"), 12);
}

TEST(BuildDateFilter, GoldenTexts)
{
    struct Case
    {
        const char* column;
        long y1, y2;
        int m1;
        long d1;
        int m2;
        long d2;
        bool yearsOnly, outside;
        const char* expected;
    };
    const Case cases[] = {
        {"ObsDate", 1990, 2000, 6, 1, 9, 30, false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2000) and ((Month([ObsDate]) > 6 and "
         "Month([ObsDate]) < 9) or (Month([ObsDate]) = 6 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 9 and Day([ObsDate]) <= 30))"},
        {"Discovery", 1985, 1995, 11, 15, 2, 28, false, false,
         "(Year([Discovery]) >= 1985 and Year([Discovery]) <= 1995) and ((Month([Discovery]) > 11 "
         "or Month([Discovery]) < 2) or (Month([Discovery]) = 11 and Day([Discovery]) >= 15) or "
         "(Month([Discovery]) = 2 and Day([Discovery]) <= 28))"},
        {"ObsDate", 1990, 2000, 7, 4, 7, 20, false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2000) and Month([ObsDate]) = 7 and "
         "Day([ObsDate]) >= 4 and Day([ObsDate]) <= 20"},
        {"ObsDate", 1990, 2000, 6, 15, 6, 15, false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2000) and Month([ObsDate]) = 6 and "
         "Day([ObsDate]) >= 15 and Day([ObsDate]) <= 15"},
        {"ObsDate", 1990, 2000, 3, 20, 3, 10, false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2000) and ((Month([ObsDate]) > 3 or "
         "Month([ObsDate]) < 3) or (Month([ObsDate]) = 3 and Day([ObsDate]) >= 20 or "
         "Day([ObsDate]) <= 10))"},
        {"ObsDate", 1990, 2000, 1, 1, 12, 31, false, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2000) and ((Month([ObsDate]) > 1 and "
         "Month([ObsDate]) < 12) or (Month([ObsDate]) = 1 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 12 and Day([ObsDate]) <= 31))"},
        {"ObsDate", 1990, 2000, 6, 1, 9, 30, false, true,
         "(Year([ObsDate]) < 1990 or Year([ObsDate]) > 2000) and ((Month([ObsDate]) > 6 and "
         "Month([ObsDate]) < 9) or (Month([ObsDate]) = 6 and Day([ObsDate]) >= 1) or "
         "(Month([ObsDate]) = 9 and Day([ObsDate]) <= 30))"},
        {"ObsDate", 1990, 2000, 6, 1, 9, 30, true, false,
         "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 2000)"},
        {"ObsDate", 1990, 2000, 6, 1, 9, 30, true, true,
         "(Year([ObsDate]) < 1990 or Year([ObsDate]) > 2000)"},
    };
    CCorvathSet ws(nullptr);
    for (const Case& c : cases)
    {
        SetWindow(ws, c.y1, c.y2, c.m1, c.d1, c.m2, c.d2);
        std::string filter = "[StationID] = 'OLD'"; // replaced, not appended to
        ws.BuildDateFilter(filter, c.column, c.yearsOnly, c.outside);
        EXPECT_EQ(filter, c.expected) << c.m1 << "/" << c.d1 << " - " << c.m2 << "/" << c.d2;
    }
}

TEST(BuildDateFilter, MonthNamesAsStored)
{
    CCorvathSet ws(nullptr);
    ws.m_StartYear = 1990;
    ws.m_EndYear = 1991;
    ws.m_StartMonth = "june";
    ws.m_StartDay = 1;
    ws.m_EndMonth = ""; // reads as December
    ws.m_EndDay = 31;
    std::string filter;
    ws.BuildDateFilter(filter, "ObsDate", false, false);
    EXPECT_EQ(filter, "(Year([ObsDate]) >= 1990 and Year([ObsDate]) <= 1991) and "
                      "((Month([ObsDate]) > 6 and Month([ObsDate]) < 12) or (Month([ObsDate]) = 6 "
                      "and Day([ObsDate]) >= 1) or (Month([ObsDate]) = 12 and Day([ObsDate]) <= "
                      "31))");
}

// Every day from 1987 to 2001 in a table; the condition evaluated by the database must select
// exactly the days that an independent predicate of the window selects.
class DateFilterCalendar : public RecordsetsTest
{
protected:
    void SetUp() override
    {
        RecordsetsTest::SetUp();
        db.ExecuteSQL("CREATE TABLE [Days] ([ObsDate] DATETIME NOT NULL)");
        db.BeginTrans();
        CStatement insert = db.Prepare("INSERT INTO Days (ObsDate) VALUES (?)");
        for (int y = 1987; y <= 2001; ++y)
            for (int m = 1; m <= 12; ++m)
                for (int d = 1; d <= DaysIn(y, m); ++d)
                {
                    char text[32];
                    std::snprintf(text, sizeof text, "%04d-%02d-%02d 13:00:00", y, m, d);
                    insert.Bind(1, std::string(text));
                    insert.Step();
                    insert.Reset();
                    m_days.push_back({y, m, d});
                }
        db.CommitTrans();
    }

    static int DaysIn(int y, int m)
    {
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return m == 2 && leap ? 29 : kDays[m - 1];
    }

    struct Day
    {
        int y, m, d;
    };

    std::set<std::string> Selected(const std::string& condition)
    {
        std::set<std::string> out;
        CStatement q = db.PrepareAccess("SELECT ObsDate FROM Days WHERE " + condition);
        while (q.Step())
            out.insert(
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0)), 10));
        return out;
    }

    // The oracle: (month, day) pairs ordered as in a calendar; a window whose first day comes
    // after its last day covers the turn of the year.
    static bool InWindow(const Day& day, int m1, int d1, int m2, int d2)
    {
        const int md = day.m * 100 + day.d;
        const int first = m1 * 100 + d1;
        const int last = m2 * 100 + d2;
        return first <= last ? (md >= first && md <= last) : (md >= first || md <= last);
    }

    void Check(long y1, long y2, int m1, int d1, int m2, int d2, bool outside, bool yearsOnly)
    {
        CCorvathSet ws(&db);
        SetWindow(ws, y1, y2, m1, d1, m2, d2);
        std::string condition;
        ws.BuildDateFilter(condition, "ObsDate", yearsOnly, outside);
        const std::set<std::string> got = Selected(condition);
        std::set<std::string> expected;
        for (const Day& day : m_days)
        {
            const bool years = outside ? (day.y < y1 || day.y > y2) : (day.y >= y1 && day.y <= y2);
            if (years && (yearsOnly || InWindow(day, m1, d1, m2, d2)))
            {
                char text[16];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.y, day.m, day.d);
                expected.insert(text);
            }
        }
        EXPECT_EQ(got, expected) << condition;
    }

    std::vector<Day> m_days;
};

TEST_F(DateFilterCalendar, WindowsAgreeWithTheCalendar)
{
    struct Window
    {
        int m1, d1, m2, d2;
    };
    const Window windows[] = {
        {6, 1, 9, 30},   // inside one year
        {11, 15, 2, 28}, // across the new year, ending before 29 February
        {11, 15, 3, 1},  // across the new year, 29 February inside
        {7, 4, 7, 20},   // within one month
        {6, 15, 6, 15},  // a single day
        {2, 28, 2, 28},  // 28 February alone: 29 February outside
        {2, 28, 3, 1},   // 29 February inside in leap years
        {1, 15, 3, 10},  // 29 February inside
        {1, 15, 2, 28},  // 29 February outside
        {3, 20, 3, 10},  // wraps within one month
        {1, 1, 12, 31},  // every day
        {12, 31, 1, 1},  // the turn of the year alone
        {12, 1, 12, 31}, // December
        {2, 1, 1, 31},   // wraps with adjacent months
    };
    for (const Window& w : windows)
    {
        Check(1990, 2000, w.m1, w.d1, w.m2, w.d2, false, false);
        Check(1990, 2000, w.m1, w.d1, w.m2, w.d2, true, false);
    }
    Check(1988, 1988, 2, 29, 2, 29, false, false); // only the leap day of 1988
}

TEST_F(DateFilterCalendar, YearsOnlyAndReversedYears)
{
    Check(1990, 2000, 6, 1, 9, 30, false, true);
    Check(1990, 2000, 6, 1, 9, 30, true, true);
    // First year after the last: nothing; its complement: every day of the window.
    Check(2000, 1990, 6, 1, 9, 30, false, false);
    Check(2000, 1990, 6, 1, 9, 30, true, false);
}

TEST_F(DateFilterCalendar, PseudoRandomWindows)
{
    unsigned seed = 12345;
    auto next = [&seed](int n)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    static const int kDays1993[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int k = 0; k < 60; ++k)
    {
        const int m1 = 1 + next(12), m2 = 1 + next(12);
        const int d1 = 1 + next(kDays1993[m1 - 1]), d2 = 1 + next(kDays1993[m2 - 1]);
        Check(1987 + next(8), 1994 + next(8), m1, d1, m2, d2, next(2) == 1, false);
    }
}

// ---- cause clause and keys ----

TEST(FireFilter, CauseClauses)
{
    EXPECT_EQ(filters::CauseClause(1, 0), " and [StatisticalCause] = 1");
    EXPECT_EQ(filters::CauseClause(1, 1022), " and [StatisticalCause] = 1");
    EXPECT_EQ(filters::CauseClause(2, 0), " and [StatisticalCause] > 1");
    EXPECT_EQ(filters::CauseClause(2, 1), " and [StatisticalCause] > 1");
    EXPECT_EQ(filters::CauseClause(2, -1), " and [StatisticalCause] > 1");
    EXPECT_EQ(filters::CauseClause(0, 1022), "");
    EXPECT_EQ(filters::CauseClause(2, 4),
              " and ((([AgencyID] = 1 OR [AgencyID] > 5) AND ([StatisticalCause]=99 OR "
              "[StatisticalCause] = 3)) OR ([AgencyID] > 1 AND [AgencyID] < 6 AND "
              "([StatisticalCause]=99 OR [StatisticalCause] = 3)))");
    EXPECT_EQ(filters::CauseClause(2, 10),
              " and ((([AgencyID] = 1 OR [AgencyID] > 5) AND ([StatisticalCause]=99 OR "
              "[StatisticalCause] = 2 OR [StatisticalCause] = 4)) OR ([AgencyID] > 1 AND "
              "[AgencyID] < 6 AND ([StatisticalCause]=99 OR [StatisticalCause] = 6 OR "
              "[StatisticalCause] = 2)))");
}

TEST(FireFilter, KeysAreCutBeforeQuoting)
{
    EXPECT_EQ(filters::StationKey("AB1234"), "AB1234");
    EXPECT_EQ(filters::StationKey("AB1234 - Long Station Name"), "AB1234");
    EXPECT_EQ(filters::StationKey("1234  "), "1234");
    EXPECT_EQ(filters::SigKey("North Zone"), "North Zone");
    EXPECT_EQ(filters::SigKey("A SIG name of 26 letters."), "A SIG name of 26 let");
    EXPECT_EQ(filters::AssociationKey("SIG - North Zone"), "North Zone");
    EXPECT_EQ(filters::AssociationKey("AB1234"), "AB1234");
    // Keys count characters: a six-letter id with a letter beyond ASCII (seven bytes) is a
    // station, kept whole, never a SIG nor cut inside its last letter.
    EXPECT_EQ(filters::StationKey("AAAAA\xC3\x91 - Name"), "AAAAA\xC3\x91");
    EXPECT_FALSE(filters::IsSigEntry("AAAAA\xC3\x91"));
    EXPECT_TRUE(filters::IsSigEntry("SIG - N"));
    EXPECT_EQ(filters::AssociationKey("AAAAA\xC3\x91"), "AAAAA\xC3\x91");
    EXPECT_EQ(filters::SigKey(std::string(19, 'n') + "\xC3\x91x"), std::string(19, 'n') + "\xC3\x91");
    // The cut comes first and the quote doubling after it, so a quote at the cut stays paired.
    EXPECT_EQ(filters::EqualsText("SIG/Station", filters::SigKey("O'Hara's Ridge zone x'yz")),
              "[SIG/Station] = 'O''Hara''s Ridge zone'");
    EXPECT_EQ(filters::EqualsText("SIG", filters::SigKey("Nineteen characters'x")),
              "[SIG] = 'Nineteen characters'''");
}

// ---- the working set's fires ----

class FireFilterTest : public RecordsetsTest
{
protected:
    void AddAssociation(const std::string& key, const char* region, const char* unit,
                        const char* subunit)
    {
        db.ExecuteSQL("INSERT INTO [cvrFireAssociations] ([SIG/Station], [AgencyID], [RegionID], "
                      "[UnitID], [SubunitID]) VALUES (" +
                      SqlQuote(key) + ", 1, " + region + ", " + unit + ", " + subunit + ")");
    }

    void AddFire(long id, long agency, long region, long unit, long subunit, long cause,
                 const char* discovery)
    {
        db.ExecuteSQL("INSERT INTO [Fire] ([FireID], [Year], [AgencyID], [RegionID], [UnitID], "
                      "[SubunitID], [StatisticalCause], [Discovery], [Slope]) VALUES (" +
                      std::to_string(id) + ", '" + std::string(discovery, 4) + "', " +
                      std::to_string(agency) + ", " + std::to_string(region) + ", " +
                      std::to_string(unit) + ", " + std::to_string(subunit) + ", " +
                      std::to_string(cause) + ", '" + discovery + "', 'S')");
    }

    std::vector<long> Ids(CFireSumSet& fires)
    {
        std::vector<long> out;
        for (; !fires.IsEOF(); fires.MoveNext())
            out.push_back(fires.m_FireID);
        return out;
    }

    void WorkingSet(CCorvathSet& ws, const std::string& key)
    {
        ws.m_SIGStation = key;
        SetWindow(ws, 1990, 2000, 6, 1, 9, 30);
    }
};

TEST_F(FireFilterTest, AssociationsDatesAndSort)
{
    AddAssociation("AB1234", "12", "NULL", "NULL");
    AddAssociation("AB1234", "12", "305", "NULL");
    AddFire(1, 1, 12, 300, 0, 1, "1995-07-01 10:00:00");
    AddFire(2, 1, 13, 305, 0, 2, "1995-06-15 10:00:00");
    AddFire(3, 1, 14, 306, 0, 2, "1995-07-01 10:00:00"); // another region and unit
    AddFire(4, 1, 12, 300, 0, 1, "1995-10-01 10:00:00"); // outside the window
    AddFire(5, 1, 12, 300, 0, 1, "2001-07-01 10:00:00"); // outside the years

    CCorvathSet ws(&db);
    WorkingSet(ws, "AB1234");
    CFireSumSet fires(&db);
    fires.Open();
    ASSERT_TRUE(fires.OpenForWorkingSet(&ws, 0, 0, false));
    std::string dates;
    ws.BuildDateFilter(dates, "Discovery", false, false);
    EXPECT_EQ(fires.m_strFilter, "([RegionID] = 12 or [UnitID] = 305) and (" + dates + ")");
    EXPECT_EQ(fires.m_strSort, "[Discovery]");
    EXPECT_EQ(Ids(fires), (std::vector<long>{2, 1}));

    // Outside the years: fire 5 only.
    ASSERT_TRUE(fires.OpenForWorkingSet(&ws, 0, 0, true));
    EXPECT_EQ(Ids(fires), (std::vector<long>{5}));
}

TEST_F(FireFilterTest, SubunitTermWinsAndSigKey)
{
    AddAssociation("North Zone", "12", "305", "4001");
    AddFire(1, 1, 12, 305, 4001, 1, "1995-07-01 10:00:00");
    AddFire(2, 1, 12, 305, 4002, 1, "1995-07-02 10:00:00");
    CCorvathSet ws(&db);
    WorkingSet(ws, "SIG - North Zone");
    CFireSumSet fires(&db);
    fires.Open();
    ASSERT_TRUE(fires.OpenForWorkingSet(&ws, 0, 0, false));
    EXPECT_EQ(fires.m_strFilter.substr(0, 22), "([SubunitID] = 4001) a");
    EXPECT_EQ(Ids(fires), (std::vector<long>{1}));
}

TEST_F(FireFilterTest, NoAssociationOrNoFireGivesFalse)
{
    CCorvathSet ws(&db);
    WorkingSet(ws, "AB1234");
    CFireSumSet fires(&db);
    fires.Open();
    fires.m_strFilter = "untouched";
    EXPECT_FALSE(fires.OpenForWorkingSet(&ws, 0, 0, false));
    EXPECT_EQ(fires.m_strFilter, "untouched"); // not requeried

    // A row naming no agency unit builds no filter either.
    AddAssociation("AB1234", "NULL", "NULL", "NULL");
    EXPECT_FALSE(fires.OpenForWorkingSet(&ws, 0, 0, false));
    EXPECT_EQ(fires.m_strFilter, "untouched");

    AddAssociation("AB1234", "12", "NULL", "NULL");
    AddFire(1, 1, 12, 300, 0, 1, "1995-12-01 10:00:00"); // outside the window
    EXPECT_FALSE(fires.OpenForWorkingSet(&ws, 0, 0, false));
    EXPECT_TRUE(fires.IsEOF());
}

TEST_F(FireFilterTest, SigNameWithQuotesFindsItsRows)
{
    // The name reaches SQL cut to its width and quoted: an apostrophe neither breaks the
    // statement nor changes it.
    AddAssociation("O'Hara Ridge", "12", "NULL", "NULL");
    AddAssociation("x' or 1=1 --", "13", "NULL", "NULL");
    AddFire(1, 1, 12, 300, 0, 1, "1995-07-01 10:00:00");
    AddFire(2, 1, 13, 300, 0, 1, "1995-07-01 10:00:00");
    CCorvathSet ws(&db);
    WorkingSet(ws, "SIG - O'Hara Ridge");
    CFireSumSet fires(&db);
    fires.Open();
    ASSERT_TRUE(fires.OpenForWorkingSet(&ws, 0, 0, false));
    EXPECT_EQ(Ids(fires), (std::vector<long>{1}));

    WorkingSet(ws, "SIG - x' or 1=1 --");
    ASSERT_TRUE(fires.OpenForWorkingSet(&ws, 0, 0, false));
    EXPECT_EQ(Ids(fires), (std::vector<long>{2}));
}

TEST_F(FireFilterTest, CauseSelectionFollowsTheCodeTable)
{
    AddAssociation("AB1234", "12", "NULL", "NULL");
    // Agency 1 uses causes 2..10 for the dialog's boxes, the DOI agencies 2 to 5 their own codes,
    // and the agencies above 5 (NASF, imported layouts) the codes of agency 1.
    long id = 0;
    for (long agency : {1L, 2L, 7L})
        for (long cause = 1; cause <= 10; ++cause)
            AddFire(++id, agency, 12, 300, 0, cause, "1995-07-01 10:00:00");
    AddFire(++id, 1, 12, 300, 0, 99, "1995-07-02 10:00:00");
    AddFire(++id, 3, 12, 300, 0, 99, "1995-07-02 10:00:00");
    AddFire(++id, 0, 12, 300, 0, 99, "1995-07-02 10:00:00"); // agency below 1: never

    CCorvathSet ws(&db);
    WorkingSet(ws, "AB1234");
    CFireSumSet fires(&db);
    fires.Open();

    auto selected = [&](long type, long mask)
    {
        std::set<std::pair<long, long>> out; // (agency, cause)
        if (fires.OpenForWorkingSet(&ws, type, mask, false))
            for (; !fires.IsEOF(); fires.MoveNext())
                out.insert({fires.m_AgencyID, fires.m_StatisticalCause});
        return out;
    };

    // Lightning: cause 1 of every agency.
    EXPECT_EQ(selected(1, 0), (std::set<std::pair<long, long>>{{1, 1}, {2, 1}, {7, 1}}));
    // Equipment (bit 1) and Campfire (bit 3): codes 2 and 4, DOI 6 and 2; 99 always.
    EXPECT_EQ(selected(2, 10),
              (std::set<std::pair<long, long>>{
                  {1, 2}, {1, 4}, {1, 99}, {2, 6}, {2, 2}, {3, 99}, {7, 2}, {7, 4}}));
    // Smoking (bit 2), Children (bit 7) and Miscellaneous (bit 8) keep their codes under DOI.
    EXPECT_EQ(selected(2, 4 | 128 | 256), (std::set<std::pair<long, long>>{{1, 3},
                                                                           {1, 8},
                                                                           {1, 9},
                                                                           {1, 99},
                                                                           {2, 3},
                                                                           {2, 8},
                                                                           {2, 9},
                                                                           {3, 99},
                                                                           {7, 3},
                                                                           {7, 8},
                                                                           {7, 9}}));
    // Every human cause.
    EXPECT_EQ(selected(2, 1).size(), 9u + 9u + 9u + 3u);
}
