// Terms: the term tables and id allocation, waiting days, the Weibull fit against known
// parameters and an independent least-squares fit, R-squared by hand, the Term Report, term
// files and the term graph's geometry.
#include "db/Database.h"
#include "db/Schema.h"
#include "graphs/RecordingCanvas.h"
#include "graphs/TermGraph.h"
#include "platform/FieldText.h"
#include "reports/TermAnalysis.h"
#include "reports/TermDates.h"
#include "reports/TermFile.h"
#include "reports/Terms.h"
#include "reports/WeibullFit.h"
#include "tests/engine/clim_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

using namespace reports;

namespace
{

class TermDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = climfixture::FreshFolder(
            std::string("terms_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "Terms.cvr");
        ASSERT_TRUE(CreateAllTables(db));
        climfixture::AddStation(db, "TEST01", "Golden Ridge");
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove_all(folder);
    }

    long AddTerm(long id, const std::string& key = "TEST01", int month = 3, int day = 1,
                 int year = 1985)
    {
        db.ExecuteSQL("INSERT INTO [cvrTerm] ([TermID],[SIG_Station],[Name],[StartDate],[Comment])"
                      " VALUES (" +
                      std::to_string(id) + ",'" + key + "','Rains','" +
                      COleDateTime(year, month, day, 0, 0, 0).ToIsoText() + "','')");
        return id;
    }
    // A row of the year; its date in that year, or in dateYear when given (a season across the
    // new year files its January event under the year the season began).
    void AddDate(long id, int year, int month, int day, const std::string& comment = "",
                 int dateYear = 0)
    {
        const std::string date =
            month
                ? "'" + COleDateTime(dateYear ? dateYear : year, month, day, 0, 0, 0).ToIsoText() +
                      "'"
                : "NULL";
        db.ExecuteSQL("INSERT INTO [cvrTermDates] ([TermID],[Year],[Date],[Comment]) VALUES (" +
                      std::to_string(id) + "," + std::to_string(year) + "," + date + "," +
                      SqlQuote(comment) + ")");
    }
    std::string Scalar(const std::string& sql)
    {
        std::string out;
        db.QueryScalar(sql, out);
        return out;
    }

    std::filesystem::path folder;
    CDatabase db;
};

} // namespace

// ---- term tables ----

TEST_F(TermDb, NextFreeTermIdIsTheLowestFreeId)
{
    EXPECT_EQ(NextFreeTermId(db), 1);
    const std::vector<std::pair<std::vector<long>, long>> cases = {
        {{1, 2, 3}, 4}, {{1, 3}, 2}, {{2, 3}, 1}, {{1, 1, 2}, 4}};
    for (const auto& [ids, expected] : cases)
    {
        db.ExecuteSQL("DELETE FROM [cvrTerm]");
        for (long id : ids)
            AddTerm(id);
        EXPECT_EQ(NextFreeTermId(db), expected) << ids.size() << " ids";
    }
}

TEST_F(TermDb, CopyTermCopiesDatesAndProbabilitiesWithoutCoefficients)
{
    AddTerm(1);
    db.ExecuteSQL("UPDATE [cvrTerm] SET [Coeff1] = 3, [Coeff2] = 0.01, [Coeff3] = 0.9");
    AddDate(1, 1990, 5, 3, "first rains");
    AddDate(1, 1991, 0, 0, "no rain");
    EnsureTermProbabilities(db, 1);
    SaveTermProbabilities(db, 1, {0.5, 0.8});

    const long copy = CopyTerm(db, 1);
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(Scalar("SELECT [Name] FROM [cvrTerm] WHERE [TermID] = 2"), "Rains");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTerm] WHERE [TermID] = 2 AND [Coeff1] IS NULL"),
              "1");
    EXPECT_EQ(Scalar("SELECT [Comment] FROM [cvrTermDates] WHERE [TermID] = 2 AND [Year] = 1990"),
              "first rains");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE [TermID] = 2 AND [Year] = 1991 "
                     "AND [Date] IS NULL AND [Comment] = 'no rain'"),
              "1");
    EXPECT_EQ(LoadTermProbabilities(db, 2), (std::vector<double>{0.5, 0.8}));

    // Deleting a term takes its rows and leaves the defaults.
    DeleteTerm(db, 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE [TermID] = 1"), "0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermPercentiles] WHERE [TermID] = 1"), "0");
    EXPECT_EQ(LoadTermProbabilities(db, -1).size(), 5u);
}

TEST_F(TermDb, NewTermsReceiveTheDefaultsOnlyWhenTheyHaveNone)
{
    const long id = CreateTerm(db, "TEST01", COleDateTime(1985, 1, 1, 0, 0, 0));
    EXPECT_EQ(LoadTermProbabilities(db, id), (std::vector<double>{0.25, 0.5, 0.75, 0.9, 0.99}));
    SaveTermProbabilities(db, id, {0.3});
    EnsureTermProbabilities(db, id);
    EXPECT_EQ(LoadTermProbabilities(db, id), (std::vector<double>{0.3}));
    // Empty defaults: later terms start without key probabilities.
    SaveTermProbabilities(db, -1, {});
    EXPECT_TRUE(LoadTermProbabilities(db, CreateTerm(db, "TEST01", COleDateTime())).empty());
}

// Dates and key probabilities left under a free id (by a window that wrote them after its term
// was deleted, or by an older release) do not pass to a new term, a copy or an imported term of
// that id.
TEST_F(TermDb, ATermMadeUnderAFreedIdStartsWithoutTheRowsLeftThere)
{
    AddTerm(1);
    AddDate(2, 1990, 5, 3, "left behind");
    db.ExecuteSQL("INSERT INTO [cvrTermPercentiles] ([TermID],[Percentile]) VALUES (2, 0.33)");
    const long created = CreateTerm(db, "TEST01", COleDateTime(1985, 1, 1, 0, 0, 0));
    ASSERT_EQ(created, 2);
    EXPECT_TRUE(LoadTermDateRows(db, created).empty());
    EXPECT_EQ(LoadTermProbabilities(db, created),
              (std::vector<double>{0.25, 0.5, 0.75, 0.9, 0.99}));

    AddDate(3, 1991, 6, 1, "left behind too");
    const long copy = CopyTerm(db, 1);
    ASSERT_EQ(copy, 3);
    EXPECT_TRUE(LoadTermDateRows(db, copy).empty());
}

// Two dialogs read the same term; the first saves a change, the second (which read the term
// before) saves another. The second writes only what was changed in it, onto the rows as stored
// now: the first's change stays, a row the first added stays, a row removed in the second goes.
// A term deleted meanwhile is written nothing.
TEST_F(TermDb, SaveWithWhatWasReadKeepsAnotherWindowsChanges)
{
    AddTerm(1, "TEST01", 11, 1);
    AddDate(1, 1986, 11, 20, "first");
    AddDate(1, 1987, 12, 2, "second");
    AddDate(1, 1988, 0, 0);
    TermAsRead read;
    std::string key;
    ASSERT_TRUE(LoadTermEdit(db, 1, read.edit, key));
    read.rows = LoadTermDateRows(db, 1);
    ASSERT_EQ(read.rows.size(), 3u);

    // The first dialog: a new name, 1986's date moved, a row of 1989 added.
    {
        TermEdit edit = read.edit;
        edit.name = "Fall rains";
        std::vector<TermDateRow> rows = read.rows;
        rows[0].day = "11/25";
        rows.push_back({1989, "11/30", "added"});
        ASSERT_TRUE(SaveTermEdit(db, 1, edit, rows, &read));
    }
    // The second dialog, still showing what it read: 1987's comment, the season start, and the
    // 1988 row removed (Apply over 1986-1987).
    TermEdit edit = read.edit;
    edit.startMonth = 10;
    std::vector<TermDateRow> rows = {read.rows[0], read.rows[1]};
    rows[1].comment = "second, wet";
    ASSERT_TRUE(SaveTermEdit(db, 1, edit, rows, &read));

    EXPECT_EQ(Scalar("SELECT [Name] || '|' || [StartDate] FROM [cvrTerm]"),
              "Fall rains|1985-10-01 00:00:00");
    EXPECT_EQ(Scalar("SELECT group_concat([Year] || ' ' || ifnull([Date], '-') || ' ' || "
                     "[Comment], '; ') FROM (SELECT * FROM [cvrTermDates] ORDER BY [Year])"),
              "1986 1986-11-25 00:00:00 first; 1987 1987-12-02 00:00:00 second, wet; "
              "1989 1989-11-30 00:00:00 added");

    // Deleted under the dialog: nothing is written, no date row without its term.
    DeleteTerm(db, 1);
    rows[0].comment = "typed after the delete";
    EXPECT_FALSE(SaveTermEdit(db, 1, edit, rows, &read));
    EXPECT_FALSE(SaveTermEdit(db, 1, edit, rows));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTerm]"), "0");
}

// What a dialog shows after it read its term again: each field typed there stays, the others take
// the stored values; rows deleted elsewhere go unless changed there; a row of the same year that
// another window added takes the place of the dialog's own new row; rows removed there stay
// removed; rows added elsewhere appear, in year order.
TEST(TermDates, ReReadRowsKeepWhatWasTypedInTheDialog)
{
    const std::vector<TermDateRow> read = {{1986, "11/20", "first", 11},
                                           {1987, "12/02", "second", 12},
                                           {1988, "", "", 13},
                                           {1989, "11/05", "deleted elsewhere", 14},
                                           {1990, "11/06", "removed here", 15}};
    const std::vector<TermDateRow> shown = {
        {1986, "11/20", "first, typed", 11},      {1987, "12/02", "second", 12}, {1988, "", "", 13},
        {1989, "11/05", "deleted elsewhere", 14}, {1991, "11/10", "", 0},        {1992, "", "", 0}};
    const std::vector<TermDateRow> stored = {{1986, "11/25", "first, elsewhere", 11},
                                             {1987, "12/09", "second", 12},
                                             {1988, "", "", 13},
                                             {1990, "11/06", "removed here", 15},
                                             {1991, "11/11", "from the event locator", 21},
                                             {1993, "11/12", "added elsewhere", 22}};
    const std::vector<TermDateRow> kept = KeptTermRows(read, shown, stored);
    auto text = [](const std::vector<TermDateRow>& rows)
    {
        std::string out;
        for (const TermDateRow& r : rows)
            out += std::to_string(r.year) + " " + r.day + " " + r.comment + " #" +
                   std::to_string(r.stored) + "; ";
        return out;
    };
    EXPECT_EQ(text(kept), "1986 11/25 first, typed #11; 1987 12/09 second #12; 1988   #13; "
                          "1991 11/10 from the event locator #21; 1992   #0; "
                          "1993 11/12 added elsewhere #22; ");

    // A row deleted elsewhere that was changed in the dialog stays, as a row to add.
    std::vector<TermDateRow> changed = shown;
    changed[3].comment = "typed";
    const auto again = KeptTermRows(read, changed, stored);
    const auto row1989 = std::find_if(again.begin(), again.end(),
                                      [](const TermDateRow& r) { return r.year == 1989; });
    ASSERT_NE(row1989, again.end());
    EXPECT_EQ(row1989->stored, 0);
    EXPECT_EQ(row1989->comment, "typed");
}

// ---- waiting days ----

// Waiting days counted by hand on the calendar of a common year (1 January = 1, 1 March = 60,
// 1 October = 274, 1 December = 335, 31 December = 365): the event's day minus the season
// start's, plus 365 when negative. The season start is day 0 whatever the year of either date,
// and 29 February takes 28 February's day.
TEST(TermWaitingDay, SameCalendarDayGivesTheSameWaitingDayInEveryYear)
{
    struct Case
    {
        int startYear, startMonth, startDay, year, month, day, expected;
    };
    const Case cases[] = {
        // The season start itself, in a leap and in a common year: day 0 both times.
        {1985, 12, 1, 2012, 12, 1, 0},   // 336 in the leap year's own count
        {1985, 12, 1, 2014, 12, 1, 0},
        {2012, 12, 1, 2014, 12, 1, 0},   // a start stored in a leap year
        {2012, 12, 1, 2012, 12, 1, 0},
        {1985, 3, 1, 1990, 3, 1, 0},     // 60 - 60
        {1985, 3, 1, 1992, 3, 1, 0},     // a leap year: still 60 - 60
        {1985, 3, 1, 1990, 2, 28, 364},  // the day before: 59 - 60 + 365
        {1985, 3, 1, 1992, 2, 29, 364},  // 29 February is 28 February's day
        {1985, 3, 1, 1992, 3, 15, 14},   // 74 - 60, in a leap year as in another
        {1985, 3, 1, 1989, 3, 15, 14},
        // Seasons across the new year, 29 February inside them.
        {1985, 10, 1, 1990, 1, 15, 106}, // 15 - 274 + 365
        {1985, 10, 1, 1992, 1, 15, 106},
        {1985, 10, 1, 1991, 3, 15, 165}, // 74 - 274 + 365
        {1985, 10, 1, 1992, 3, 15, 165}, // the season of 1991 holds 29 February 1992
        {1985, 10, 1, 1992, 2, 28, 150}, // 59 - 274 + 365
        {1985, 10, 1, 1992, 2, 29, 150},
        {1985, 10, 1, 1992, 9, 30, 364}, // 273 - 274 + 365
        {1985, 12, 1, 2013, 1, 1, 31},   // 1 - 335 + 365
        {1985, 1, 1, 1988, 12, 31, 364}, // the last day of a leap year: 365 - 1
        {1985, 1, 1, 1989, 12, 31, 364},
        // A season start on 29 February (kept by a term stored in a leap year) is 28 February.
        {2008, 2, 29, 1990, 2, 28, 0},
        {2008, 2, 29, 1992, 2, 29, 0},
        {2008, 2, 29, 1990, 3, 1, 1},
        {2008, 2, 29, 1992, 3, 1, 1},
        {2008, 2, 29, 1990, 2, 27, 364},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TermWaitingDay(COleDateTime(c.startYear, c.startMonth, c.startDay, 0, 0, 0),
                                 COleDateTime(c.year, c.month, c.day, 0, 0, 0)),
                  c.expected)
            << c.month << "/" << c.day << "/" << c.year << " from " << c.startMonth << "/"
            << c.startDay << "/" << c.startYear;
    EXPECT_EQ(TermWaitingDay(COleDateTime::Null(), COleDateTime(1990, 3, 1, 0, 0, 0)), 0);
}

// The date shown for a waiting day is the one that gives it back: the key probabilities and the
// graph's axis name the same day as the report's "#Days", however the season start was stored.
TEST(TermWaitingDay, DateOfAWaitingDayGivesItBack)
{
    struct Case
    {
        int startYear, startMonth, startDay, days;
        const char* date;
    };
    const Case cases[] = {
        {2012, 12, 1, 0, "December 01"},  {1985, 12, 1, 0, "December 01"},
        {2011, 10, 1, 150, "February 28"}, // never 29 February
        {2011, 10, 1, 151, "March 01"},    {2008, 2, 29, 0, "February 28"},
        {2008, 2, 29, 1, "March 01"},      {1985, 1, 1, 364, "December 31"},
    };
    for (const Case& c : cases)
    {
        const COleDateTime start(c.startYear, c.startMonth, c.startDay, 0, 0, 0);
        const COleDateTime date = TermDayDate(start, c.days);
        EXPECT_EQ(date.Format("%B %d"), c.date) << c.startYear << " + " << c.days;
    }
    for (int startYear : {2011, 2012})
        for (int days = 0; days < 365; ++days)
        {
            const COleDateTime start(startYear, 11, 15, 0, 0, 0);
            const COleDateTime date = TermDayDate(start, days);
            for (int year : {2011, 2012})
                ASSERT_EQ(TermWaitingDay(start, COleDateTime(year, date.GetMonth(), date.GetDay(),
                                                             0, 0, 0)),
                          days)
                    << startYear << " " << year << " " << days;
        }
}

// ---- the Weibull fit ----

TEST(WeibullFit, RecoversKnownShapeAndScaleFromExactPoints)
{
    const std::pair<double, double> models[] = {{3.2, 0.012}, {1.5, 0.02}, {8.0, 0.006}};
    for (const auto& [shape, scale] : models)
    {
        CWeibullFit fit;
        for (int day = 5; day <= 300; day += 5)
            fit.AddPoint(day, WeibullCdf(day, shape, scale));
        fit.Fit();
        EXPECT_NEAR(fit.GetShape(), shape, 1e-4 * shape);
        EXPECT_NEAR(fit.GetScale(), scale, 1e-4 * scale);
    }
}

namespace
{
// The independent least-squares fits (tests/data/reference/weibull/make_reference.py), by key.
std::map<std::string, std::string> WeibullReference()
{
    std::ifstream in(std::string(CORVATH_TEST_DATA_DIR) + "/reference/weibull/reference.csv");
    std::map<std::string, std::string> ref;
    std::string line;
    while (std::getline(in, line))
        if (const auto comma = line.find(','); comma != std::string::npos)
            ref[line.substr(0, comma)] = line.substr(comma + 1);
    return ref;
}

std::vector<int> DayList(const std::string& text)
{
    std::vector<int> days;
    std::istringstream list(text);
    for (int d; list >> d;)
        days.push_back(d);
    return days;
}
} // namespace

TEST(WeibullFit, AgreesWithAnIndependentLeastSquaresFit)
{
    std::map<std::string, std::string> ref = WeibullReference();
    ASSERT_FALSE(ref.empty()) << "reference data missing";
    const std::vector<int> days = DayList(ref["days"]);
    ASSERT_EQ(days.size(), 25u);

    CWeibullFit fit;
    AddTermPoints(fit, days);
    fit.Fit();
    EXPECT_NEAR(fit.GetShape(), std::stod(ref["shape"]), 1e-4 * std::stod(ref["shape"]));
    EXPECT_NEAR(fit.GetScale(), std::stod(ref["scale"]), 1e-4 * std::stod(ref["scale"]));
    EXPECT_NEAR(fit.SumOfSquares(fit.GetShape(), fit.GetScale()), std::stod(ref["sse"]), 1e-8);
}

TEST(WeibullFit, RSquaredByHand)
{
    // Days 10, 20, 20, 40 at 1/4 .. 4/4: the table keeps 0.25 (day 10), 0.75 (day 20, the later
    // point) and 1 (day 40); the mean fraction is (n + 1) / 2n = 5/8. With shape 2 and scale
    // 0.03, F = 1 - exp(-0.09), 1 - exp(-0.36), 1 - exp(-1.44):
    // SSE = 0.283422289, SST = 0.140625 + 0.015625 + 0.140625 = 0.296875.
    CWeibullFit fit;
    fit.AddPoint(10, 0.25);
    fit.AddPoint(20, 0.5);
    fit.AddPoint(20, 0.75);
    fit.AddPoint(40, 1.0);
    EXPECT_NEAR(fit.RSquared(2.0, 0.03), 1.0 - 0.2834222892630196 / 0.296875, 1e-12);

    // A point on day 0 (an event on the season start) enters the fit but not R-squared, whose
    // days start at 1: with points on days 0 and 20 at 1/2 and 1, the mean fraction is 3/4 and
    // only day 20 counts: F(20) = 1 - exp(-(0.1 x 20)^2) = 1 - exp(-4), SSE = exp(-8),
    // SST = (1 - 3/4)^2.
    CWeibullFit start;
    start.AddPoint(0, 0.5);
    start.AddPoint(20, 1.0);
    EXPECT_NEAR(start.RSquared(2.0, 0.1), 1.0 - std::exp(-8.0) / 0.0625, 1e-12);

    // No points, and one point (no spread): 0, never a division by zero.
    CWeibullFit empty;
    EXPECT_EQ(empty.RSquared(2.0, 0.03), 0.0);
    empty.Fit();
    EXPECT_EQ(empty.BestRSquared(), 0.0);
    CWeibullFit one;
    one.AddPoint(30, 1.0);
    one.Fit();
    EXPECT_EQ(one.BestRSquared(), 0.0);
    EXPECT_TRUE(std::isfinite(one.GetShape()) && std::isfinite(one.GetScale()));
}

TEST(WeibullFit, HoldsEveryPointGiven)
{
    // 1101 dated years (1900..3000): every point enters the fit.
    std::vector<int> days;
    for (int i = 0; i < 1101; ++i)
        days.push_back(40 + (i * 37) % 60);
    CWeibullFit fit;
    AddTermPoints(fit, days);
    EXPECT_EQ(fit.PointCount(), 1101);
    fit.Fit();
    EXPECT_GT(fit.BestRSquared(), 0.9);
}

// ---- the term report ----

TEST(KeyProbabilityDays, FirstDayFromTheSeasonStartReachingEachProbability)
{
    // F(d) = 1 - exp(-(0.02 d)^2) reaches 0.5 at d = sqrt(ln 2) / 0.02 = 41.6 and 0.9 at
    // sqrt(ln 10) / 0.02 = 75.9; any model reaches 0 on the season start (day 0).
    EXPECT_EQ(KeyProbabilityDays({0.0, 0.5, 0.9}, 2.0, 0.02), (std::vector<int>{0, 42, 76}));
    // With shape 1 and scale 0.005, 0.99 would need ln 100 / 0.005 = 921 days.
    EXPECT_EQ(KeyProbabilityDays({0.5, 0.99, 0.999}, 1.0, 0.005), (std::vector<int>{139, -1, -1}));
}

TEST_F(TermDb, TermReportNamesDaysDatesAndKeyProbabilities)
{
    AddTerm(1);
    db.ExecuteSQL("UPDATE [cvrTerm] SET [Coeff1] = 1, [Coeff2] = 0.005, [Coeff3] = 0.5, "
                  "[Comment] = '" +
                  std::string(85, 'x') + " and more " + std::string(100, 'y') + " end'");
    AddDate(1, 1990, 3, 1, "on the start");
    AddDate(1, 1991, 0, 0);
    AddDate(1, 1992, 2, 28, "day before");
    SaveTermProbabilities(db, 1, {0.99, 0.5});

    CTermAnalysis analysis;
    ASSERT_TRUE(analysis.Load(db, 1));
    const std::string text = analysis.FormatReport();
    EXPECT_NE(text.find("Station: TEST01 - Golden Ridge\n"), std::string::npos);
    EXPECT_NE(text.find("Season Start Day: 3\\1\n"), std::string::npos);
    EXPECT_NE(text.find("Data Years: 1990 - 1992\n"), std::string::npos);
    // The waiting days of the report are the fit's: the start is day 0, the day before 364.
    EXPECT_NE(text.find("1990    3/ 1       0    on the start\n"), std::string::npos);
    EXPECT_NE(text.find("1992    2/28     364    day before\n"), std::string::npos);
    EXPECT_EQ(text.find("1991"), std::string::npos);
    // 1 March + 139 days is 18 July; 0.99 is not reached in the year.
    EXPECT_NE(text.find(" 0.50          July 18\n"), std::string::npos);
    EXPECT_NE(text.find(" 0.99          Not achieved in 365 days\n"), std::string::npos);
    // The comment breaks after the first blank at or beyond 80 characters, and again at 160.
    const auto comment = text.find("Comment:\n") + 9;
    EXPECT_EQ(text.substr(comment, 86), std::string(85, 'x') + " ");
    EXPECT_EQ(text[comment + 86], '\n');

    // Without key probabilities there is no block; without dates no analysis.
    SaveTermProbabilities(db, 1, {});
    ASSERT_TRUE(analysis.Load(db, 1));
    EXPECT_EQ(analysis.FormatReport().find("Key Probabilities"), std::string::npos);
    db.ExecuteSQL("UPDATE [cvrTermDates] SET [Date] = NULL");
    EXPECT_FALSE(analysis.Load(db, 1));
}

// A start term and an end term, each with events across the new year and in leap years: the
// "#Days" of the report, the stored fit and the key-probability dates follow the waiting days
// counted by hand on the calendar of a common year (day of the event minus that of the season
// start, plus 365 when negative; 29 February as 28 February).
TEST_F(TermDb, TermReportsCountWaitingDaysFromTheSeasonStartAsDayZero)
{
    struct Event
    {
        int row, year, month, day, days; // days: counted by hand
        const char* line;                // the report's line of the row
    };
    struct Term
    {
        int startYear, startMonth, startDay;
        std::vector<Event> events;
        const char* seasonLine;
        bool reference; // an independent fit of these days is in reference.csv
    };
    const Term terms[] = {
        // An end term from 1 September (day of year 244), stored in a common year.
        {1985,
         9,
         1,
         {{1990, 1990, 10, 15, 288 - 244, "1990   10/15      44    \n"},
          {1991, 1991, 11, 2, 306 - 244, "1991   11/ 2      62    \n"},
          {1992, 1992, 10, 2, 275 - 244, "1992   10/ 2      31    \n"}, // leap: as in any year
          {1993, 1993, 12, 20, 354 - 244, "1993   12/20     110    \n"},
          {1994, 1994, 9, 1, 0, "1994    9/ 1       0    \n"}, // the season start itself
          {1995, 1996, 1, 10, 10 - 244 + 365, "1995    1/10     131    \n"}, // across the new year
          {1996, 1996, 12, 1, 335 - 244, "1996   12/ 1      91    \n"},     // leap
          {1997, 1997, 10, 8, 281 - 244, "1997   10/ 8      37    \n"},
          {1999, 1999, 10, 20, 293 - 244, "1999   10/20      49    \n"}},
         "Season Start Day: 9\\1\n",
         true},
        // A start term from 1 November, stored in a leap year as a term of the event locator is
        // (its working set began in 1988): the season start still counts as day 305, and is day
        // 0 in a leap year too.
        {1988,
         11,
         1,
         {{1986, 1986, 11, 20, 324 - 305, "1986   11/20      19    \n"},
          {1987, 1987, 12, 5, 339 - 305, "1987   12/ 5      34    \n"},
          {1988, 1989, 1, 20, 20 - 305 + 365, "1988    1/20      80    \n"},
          {1990, 1990, 11, 1, 0, "1990   11/ 1       0    \n"},
          {1991, 1992, 3, 1, 60 - 305 + 365, "1991    3/ 1     120    \n"},    // leap
          {1992, 1992, 11, 1, 0, "1992   11/ 1       0    \n"},                // leap
          {1993, 1994, 10, 31, 304 - 305 + 365, "1993   10/31     364    \n"}, // the day before
          {1994, 1994, 12, 25, 359 - 305, "1994   12/25      54    \n"},
          {1995, 1996, 2, 29, 59 - 305 + 365, "1995    2/29     119    \n"}},
         "Season Start Day: 11\\1\n",
         false},
    };
    const std::vector<double> probabilities = {0.0, 0.25, 0.5, 0.9, 0.999};
    long id = 0;
    for (const Term& term : terms)
    {
        AddTerm(++id, "TEST01", term.startMonth, term.startDay, term.startYear);
        std::vector<int> days;
        for (const Event& e : term.events)
        {
            AddDate(id, e.row, e.month, e.day, "", e.year);
            days.push_back(e.days);
        }
        AddDate(id, 1989 + static_cast<int>(id) * 9, 0, 0); // a year without the event
        SaveTermProbabilities(db, id, probabilities);
        ASSERT_EQ(RunTermFit(db, id), "");

        CTermAnalysis analysis;
        ASSERT_TRUE(analysis.Load(db, id));
        const std::string text = analysis.FormatReport();
        EXPECT_NE(text.find(term.seasonLine), std::string::npos) << text;
        for (const Event& e : term.events)
            EXPECT_NE(text.find(e.line), std::string::npos) << e.line << "in\n" << text;

        // The stored fit is the fit of the days counted by hand.
        CWeibullFit fit;
        AddTermPoints(fit, days);
        fit.Fit();
        EXPECT_EQ(analysis.m_shape, fit.GetShape()) << id;
        EXPECT_EQ(analysis.m_scale, fit.GetScale()) << id;
        if (term.reference)
        {
            std::map<std::string, std::string> ref = WeibullReference();
            std::vector<int> sorted = days;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(DayList(ref["term_days"]), sorted);
            EXPECT_NEAR(analysis.m_shape, std::stod(ref["term_shape"]),
                        1e-4 * std::stod(ref["term_shape"]));
            EXPECT_NEAR(analysis.m_scale, std::stod(ref["term_scale"]),
                        1e-4 * std::stod(ref["term_scale"]));
        }

        // Each key probability p is first reached h days after the season start, the smallest
        // whole h >= 0 with 1 - exp(-(beta h)^alpha) >= p: h = ceil((-ln(1 - p))^(1/alpha) / beta),
        // named as the date h days after the season start in a common year (2001).
        const COleDateTime start(2001, term.startMonth, term.startDay, 0, 0, 0);
        for (double p : probabilities)
        {
            const double h = p == 0.0
                                 ? 0.0
                                 : std::ceil(std::pow(-std::log(1.0 - p), 1.0 / analysis.m_shape) /
                                             analysis.m_scale);
            char line[96];
            if (h <= 364.0)
                std::snprintf(line, sizeof line, " %0.2f          %s\n", p,
                              (start + COleDateTimeSpan(h)).Format("%B %d").c_str());
            else
                std::snprintf(line, sizeof line, " %0.2f          Not achieved in 365 days\n", p);
            EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
        }
    }
}

// ---- term files ----

TEST_F(TermDb, TermFileRoundTripKeepsCommentsPrecisionAndYearsWithoutEvent)
{
    AddTerm(1);
    db.ExecuteSQL("UPDATE [cvrTerm] SET [Name] = 'Fall \"rains\"', [Coeff1] = 3.1709079054321, "
                  "[Coeff2] = 0.0126834005051, [Comment] = " +
                  SqlQuote("First line, with a comma\n\nAfter an \"empty\" line, it's done") +
                  " WHERE [TermID] = 1");
    AddDate(1, 1990, 10, 12, "wet, \"very\" wet; it's over");
    AddDate(1, 1991, 0, 0, "no rain that year");
    AddDate(1, 1992, 9, 30);

    const auto path = folder / "rains.trm";
    std::string error;
    EXPECT_EQ(ExportTermFile(db, 1, path, error), 2) << error;
    std::ifstream in(path);
    std::stringstream file;
    file << in.rdbuf();
    // A year without the event is not written as an event on the season start.
    EXPECT_EQ(file.str().find("1991"), std::string::npos);
    EXPECT_EQ(file.str().find("3/1/"), std::string::npos);

    const long id = ImportTermFile(db, path, "TEST01", error);
    ASSERT_EQ(id, 2) << error;
    TermFileData original, back;
    ASSERT_TRUE(LoadTermFileData(db, 1, original));
    ASSERT_TRUE(LoadTermFileData(db, id, back));
    EXPECT_EQ(back.name, "Fall \"rains\"");
    EXPECT_EQ(back.comment, original.comment);
    EXPECT_EQ(back.shape, 3.1709079054321);
    EXPECT_EQ(back.scale, 0.0126834005051);
    EXPECT_EQ(back.startMonth, 3);
    EXPECT_EQ(back.startDay, 1);
    ASSERT_EQ(back.dates.size(), 2u);
    EXPECT_EQ(back.dates[0].comment, "wet, \"very\" wet; it's over");
    EXPECT_EQ(back.dates[0].month, 10);
    EXPECT_EQ(back.dates[1].year, 1992);
    EXPECT_EQ(back.dates[1].comment, "");
    EXPECT_EQ(LoadTermProbabilities(db, id).size(), 5u);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTerm] WHERE [TermID] = 2 AND [Coeff3] IS NULL"),
              "1");
}

// A season across the new year files its January event under the year the season began: the
// file carries the real date (for every reader) and the row's year as a third field, so the
// import puts the date back in the same row, and the waiting days and the fit stay.
TEST_F(TermDb, DatesAcrossTheNewYearGoOutAsTheyAreAndComeBackToTheirRows)
{
    AddTerm(1, "TEST01", 11, 1);
    db.ExecuteSQL("UPDATE [cvrTerm] SET [Coeff1] = 1.7, [Coeff2] = 0.0123 WHERE [TermID] = 1");
    AddDate(1, 1975, 2, 9, "Added from Event Locator");
    AddDate(1, 1976, 11, 20);
    AddDate(1, 1977, 1, 4); // the spec's own way: the date in its row's year
    db.ExecuteSQL("UPDATE [cvrTermDates] SET [Date] = '1976-02-09 00:00:00' WHERE [Year] = 1975");

    const auto path = folder / "winter.trm";
    std::string error;
    ASSERT_EQ(ExportTermFile(db, 1, path, error), 3) << error;
    std::ifstream in(path);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("\n\"2/9/1976\",\"Added from Event Locator\",\"1975\"\n"),
              std::string::npos)
        << file.str();
    EXPECT_NE(file.str().find("\n\"11/20/1976\"\n\"1/4/1977\"\n"), std::string::npos);
    EXPECT_EQ(file.str().find("2/9/1975"), std::string::npos);

    const long id = ImportTermFile(db, path, "TEST01", error);
    ASSERT_EQ(id, 2) << error;
    const auto rows = [this](long term)
    {
        return Scalar("SELECT group_concat([Year] || ' ' || [Date] || ' ' || [Comment], '; ') "
                      "FROM (SELECT * FROM [cvrTermDates] WHERE [TermID] = " +
                      std::to_string(term) + " ORDER BY [Year])");
    };
    EXPECT_EQ(rows(2), rows(1));
    CTermAnalysis original, back;
    ASSERT_TRUE(original.Load(db, 1));
    ASSERT_TRUE(back.Load(db, 2));
    EXPECT_EQ(back.m_waits, original.m_waits);
    // From 1 November (day 305): 9 February (40 - 305 + 365), 20 November of a leap year
    // (324 - 305, as in any year) and 4 January (4 - 305 + 365).
    EXPECT_EQ(back.m_waits, (std::vector<int>{100, 19, 64}));
    EXPECT_EQ(back.m_shape, 1.7);
    EXPECT_EQ(back.m_scale, 0.0123);
}

TEST(TermFile, ReadsFilesAsWrittenElsewhere)
{
    // Header in another case with text after it, an empty comment, an empty name kept as "Term",
    // a date line without a comment and month/day/year dates whatever the locale.
    const std::string text = "\"TERM\",\"\",\"VERSION 6.00\",\"extra\"\r\n"
                             "\"Term\"\r\n\"\"\r\n\"\"\r\n\"9\",\"15\"\r\n\"2.5\"\r\n"
                             "\"0.0123\"\r\n\"10/2/1990\",\"early\"\r\n\"11/12/1991\"\r\n\r\n";
    TermFileData data;
    std::string error;
    ASSERT_TRUE(ParseTermFile(text, data, error)) << error;
    EXPECT_EQ(data.name, "Term");
    EXPECT_EQ(data.comment, "");
    EXPECT_EQ(data.startMonth, 9);
    EXPECT_EQ(data.startDay, 15);
    EXPECT_DOUBLE_EQ(data.shape, 2.5);
    ASSERT_EQ(data.dates.size(), 2u);
    EXPECT_EQ(data.dates[0].month, 10);
    EXPECT_EQ(data.dates[0].day, 2);
    EXPECT_EQ(data.dates[1].comment, "");
    const std::string start = std::string(kTermFileHeader) + "\n\"Term\"\n\"\"\n\"\"\n";
    EXPECT_EQ(FormatTermFile(data).substr(0, start.size()), start);
}

TEST_F(TermDb, TruncatedOrMalformedFilesAddNothing)
{
    const std::string full = std::string(kTermFileHeader) +
                             "\n\"Name\"\n\"a comment\"\n\"\"\n\"3\",\"1\"\n\"2.5\"\n\"0.01\"\n"
                             "\"4/20/1990\"\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a term file"},
        {"\"Something\",\"\",\"Version 5.00\"\n", "wrong header"},
        {full.substr(0, full.find("\"Name\"")), "header only"},
        {full.substr(0, full.find("\"a comment\"")), "after the name"},
        {full.substr(0, full.find("\"\"\n\"3\"")), "inside the comment"},
        {full.substr(0, full.find("\"2.5\"")), "after the season start"},
        {full.substr(0, full.find("\"0.01\"")), "after the shape"},
        {full.substr(0, full.find("\"4/20")) + "\"4/20/19\n", "a date line cut short"},
        {full.substr(0, full.find("\"4/20")) + "\"20/4/1990\"\n", "day and month swapped"},
        {full.substr(0, full.find("\"3\",\"1\"")) + "\"x\",\"1\"\n\"2.5\"\n\"0.01\"\n",
         "a season start that is no number"},
    };
    for (const auto& [text, what] : cases)
    {
        const auto path = folder / "bad.trm";
        std::ofstream(path, std::ios::binary) << text;
        std::string error;
        EXPECT_EQ(ImportTermFile(db, path, "TEST01", error), 0) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTerm]"), "0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermPercentiles] WHERE [TermID] <> -1"), "0");

    std::string error;
    const auto path = folder / "good.trm";
    std::ofstream(path, std::ios::binary) << full;
    EXPECT_EQ(ImportTermFile(db, path, "TEST01", error), 1) << error;
    EXPECT_EQ(ImportTermFile(db, folder / "missing.trm", "TEST01", error), 0);
    EXPECT_EQ(error, "Unable to open " + (folder / "missing.trm").string() +
                         ": No such file or directory");
}

// A term holds one date a year: a file that dates a year twice is refused with the second line
// (nothing stored), the dialog's rows refuse a second dated row of a year, and a term stored
// with a year dated twice (by an earlier release) is not fitted, so no year counts twice.
TEST_F(TermDb, AYearGivenTwiceIsRefusedWhereverItComesFrom)
{
    const std::string file = std::string(kTermFileHeader) +
                             "\n\"Rains\"\n\"\"\n\"\"\n\"3\",\"1\"\n\"2.5\"\n\"0.01\"\n"
                             "\"4/20/1990\"\n\"5/2/1991\"\n\"5/1/1990\",\"again\"\n";
    const auto path = folder / "twice.trm";
    std::ofstream(path, std::ios::binary) << file;
    std::string error;
    EXPECT_EQ(ImportTermFile(db, path, "TEST01", error), 0);
    EXPECT_EQ(error, "Line 10 of the term file gives a second date for 1990 (line 8 gave one): a "
                     "term holds one date a year; nothing was imported.");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "0");
    // A date across the new year stands in the row of the year before: that row's year counts.
    std::ofstream(path, std::ios::binary)
        << std::string(kTermFileHeader) +
               "\n\"Rains\"\n\"\"\n\"\"\n\"11\",\"1\"\n\"2.5\"\n\"0.01\"\n"
               "\"11/20/1990\"\n\"1/4/1991\",\"\",\"1990\"\n";
    EXPECT_EQ(ImportTermFile(db, path, "TEST01", error), 0);
    EXPECT_NE(error.find("Line 9 of the term file gives a second date for 1990 (line 8"),
              std::string::npos)
        << error;

    EXPECT_EQ(CheckTermDateRows({{1990, "04/20", ""}, {1991, "", "none"}, {1990, "05/01", ""}}),
              "Error! Row 3: 1990 has a date in row 1 already; a term holds one date a year.");
    EXPECT_EQ(CheckTermDateRows({{1990, "04/20", ""}, {1990, "", "a second row, no date"}}), "");

    AddTerm(1);
    AddDate(1, 1990, 4, 20);
    AddDate(1, 1991, 5, 2);
    AddDate(1, 1990, 5, 1);
    EXPECT_EQ(RunTermFit(db, 1), "Error! 1990 has two dates; a term holds one date a year. Clear "
                                 "one of them in the term's dates.");
    EXPECT_EQ(Scalar("SELECT [Coeff1] IS NULL FROM [cvrTerm] WHERE [TermID] = 1"), "1");
}

// The project's own term file (its comment three lines, one of them empty) imports, saves and
// fits, and comes back whole through a file of its own: a comment's line breaks are its own, and
// the file writer writes each line as a line the reader reads. Other control bytes stay out.
TEST_F(TermDb, ACommentOfSeveralLinesImportsSavesRunsAndComesBack)
{
    std::string error;
    const long id = ImportTermFile(
        db, std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/reports/fuzz/term/fall_rains.trm",
        "TEST01", error);
    ASSERT_NE(id, 0) << error;
    TermEdit edit;
    std::string key;
    ASSERT_TRUE(LoadTermEdit(db, id, edit, key));
    EXPECT_EQ(edit.comment, "Season-ending rains of the station,\n\ncounted from 1 March.");
    EXPECT_EQ(CheckTermEdit(edit), "");
    const std::vector<TermDateRow> rows = LoadTermDateRows(db, id);
    EXPECT_EQ(CheckTermDateRows(rows), "");
    edit.comment += "\nA fourth line.";
    ASSERT_TRUE(SaveTermEdit(db, id, edit, rows));
    EXPECT_EQ(RunTermFit(db, id), "");

    const auto path = folder / "again.trm";
    EXPECT_EQ(ExportTermFile(db, id, path, error), 4) << error;
    const long back = ImportTermFile(db, path, "TEST01", error);
    ASSERT_NE(back, 0) << error;
    TermFileData first, second;
    ASSERT_TRUE(LoadTermFileData(db, id, first));
    ASSERT_TRUE(LoadTermFileData(db, back, second));
    EXPECT_EQ(second.comment,
              "Season-ending rains of the station,\n\ncounted from 1 March.\nA fourth line.");
    EXPECT_EQ(FormatTermFile(first), FormatTermFile(second));

    EXPECT_EQ(CheckTermEdit({"Rains", "wet\r\ncold", 3, 1}),
              "Error! The comment holds a control character (0x0D).");
    EXPECT_EQ(CheckTermEdit({"Rains", "wet\n\x01", 3, 1}),
              "Error! The comment holds a control character (0x01).");
}

// What a term cannot hold is refused with its line and nothing of the file is stored: a control
// byte (a NUL among them) or more characters than the column holds in the name (40), the comment
// (6400) or a date comment (150), a date outside the years 1900 to 3000, and a number that is not
// all its text. What lies at the limits is taken.
TEST_F(TermDb, TextsDatesAndNumbersATermCannotHoldAreRefusedWithTheirLine)
{
    const auto file = [](const std::string& name, const std::string& comment,
                         const std::string& start, const std::string& shape,
                         const std::string& date)
    {
        return std::string(kTermFileHeader) + "\n\"" + name + "\"\n\"" + comment + "\"\n\"\"\n" +
               start + "\n\"" + shape + "\"\n\"0.01\"\n" + date + "\n";
    };
    const std::string start = "\"3\",\"1\"", date = "\"4/20/1990\",\"wet\"";
    const struct
    {
        const char* what;
        std::string text;
        std::string message;
    } refused[] = {
        {"a NUL in the name", file(std::string("Fall\0rains", 10), "c", start, "2.5", date),
         "Line 2 of the term file holds the control byte NUL in the name."},
        {"a tab in the name", file("Fall\trains", "c", start, "2.5", date),
         "Line 2 of the term file holds the control byte TAB in the name."},
        {"a name of 41 characters", file(std::string(41, 'n'), "c", start, "2.5", date),
         "Line 2 of the term file holds a name of 41 characters: it has at most 40."},
        {"a comment of 2 MB", file("Fall", std::string(2 << 20, 'c'), start, "2.5", date),
         "Line 3 of the term file holds a comment of 2097152 characters: it has at most 6400."},
        {"a control byte in the comment", file("Fall", "wet\x01", start, "2.5", date),
         "Line 3 of the term file holds the control byte 0x01 in the comment."},
        {"a date of 12/31/9999", file("Fall", "c", start, "2.5", "\"12/31/9999\""),
         "Line 8 of the term file holds the date 12/31/9999: a term date lies in the years 1900 "
         "to 3000."},
        {"a date of 1/1/1899", file("Fall", "c", start, "2.5", "\"1/1/1899\""),
         "Line 8 of the term file holds the date 1/1/1899: a term date lies in the years 1900 to "
         "3000."},
        {"a date comment of 151 characters",
         file("Fall", "c", start, "2.5", "\"4/20/1990\",\"" + std::string(151, 'w') + "\""),
         "Line 8 of the term file holds a date comment of 151 characters: it has at most 150."},
        {"a NUL in a date comment",
         file("Fall", "c", start, "2.5", std::string("\"4/20/1990\",\"w\0t\"", 17)),
         "Line 8 of the term file holds the control byte NUL in the date comment."},
        {"a date part that is not a number", file("Fall", "c", start, "2.5", "\"4/2O/1990\""),
         "Line 8 of the term file is not a date (month/day/year) with a comment."},
        {"a season start of 3x", file("Fall", "c", "\"3x\",\"1\"", "2.5", date),
         "Line 5 of the term file does not hold the season start month and day."},
        {"a shape of 2.5x", file("Fall", "c", start, "2.5x", date),
         "Line 6 of the term file holds the shape \"2.5x\": a shape must be a number above 0."},
        {"a shape of 0x10", file("Fall", "c", start, "0x10", date),
         "Line 6 of the term file holds the shape \"0x10\": a shape must be a number above 0."},
        {"a date filed two years before its own",
         file("Fall", "c", start, "2.5", "\"1/4/1987\",\"\",\"1985\""),
         "Line 8 of the term file files the date 1/4/1987 under the year \"1985\": a date stands "
         "in its own year's row or the row of the year before."},
        {"a date filed under the next year",
         file("Fall", "c", start, "2.5", "\"1/4/1987\",\"\",\"1988\""),
         "Line 8 of the term file files the date 1/4/1987 under the year \"1988\": a date stands "
         "in its own year's row or the row of the year before."},
        {"a row year that is no number",
         file("Fall", "c", start, "2.5", "\"1/4/1987\",\"\",\"86\""),
         "Line 8 of the term file files the date 1/4/1987 under the year \"86\": a date stands "
         "in its own year's row or the row of the year before."},
    };
    const auto path = folder / "refused.trm";
    for (const auto& c : refused)
    {
        std::ofstream(path, std::ios::binary) << c.text;
        std::string error;
        EXPECT_EQ(ImportTermFile(db, path, "TEST01", error), 0) << c.what;
        EXPECT_EQ(error, c.message) << c.what;
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTerm]"), "0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "0");

    // Forty characters, one of them a letter beyond ASCII (41 bytes); a tab in a comment is text.
    std::ofstream(path, std::ios::binary)
        << file(std::string(39, 'n') + "\xc3\x91", std::string(6399, 'c') + "\t", start, "2.5e0",
                "\"12/31/3000\",\"" + std::string(150, 'w') + "\"\n\"1/1/1900\"");
    std::string error;
    ASSERT_EQ(ImportTermFile(db, path, "TEST01", error), 1) << error;
    EXPECT_EQ(Scalar("SELECT length([Name]) || ' ' || length([Comment]) || ' ' || [Coeff1] "
                     "FROM [cvrTerm]"),
              "40 6400 2.5");
    EXPECT_EQ(Scalar("SELECT group_concat([Year] || ' ' || length([Comment]), ', ') FROM "
                     "(SELECT * FROM [cvrTermDates] ORDER BY [Year])"),
              "1900 0, 3000 150");
}

// A shape and a scale must make a model: finite numbers above 0. Anything else is refused with
// its line and nothing is stored; both 0 is how a term without a fit is written, and such a
// file gives a term without a fit again.
TEST_F(TermDb, CoefficientsThatMakeNoModelAreRefusedWithTheirLine)
{
    const auto file = [](const std::string& shape, const std::string& scale)
    {
        return std::string(kTermFileHeader) + "\n\"Name\"\n\"\"\n\"\"\n\"3\",\"1\"\n\"" + shape +
               "\"\n\"" + scale + "\"\n\"4/20/1990\"\n";
    };
    const struct
    {
        const char *shape, *scale, *message;
    } refused[] = {
        {"nan", "0.01",
         "Line 6 of the term file holds the shape \"nan\": a shape must be a "
         "number above 0."},
        {"2.5", "inf",
         "Line 7 of the term file holds the scale \"inf\": a scale must be a "
         "number above 0."},
        {"-1.5", "0",
         "Line 6 of the term file holds the shape \"-1.5\": a shape must be a "
         "number above 0."},
        {"2.5", "0",
         "Line 7 of the term file holds the scale \"0\": a scale must be a number "
         "above 0."},
        {"0", "0.01",
         "Line 6 of the term file holds the shape \"0\": a shape must be a number "
         "above 0."},
        {"2.5", "-0.01",
         "Line 7 of the term file holds the scale \"-0.01\": a scale must be a "
         "number above 0."},
    };
    const auto path = folder / "coefficients.trm";
    for (const auto& c : refused)
    {
        std::ofstream(path, std::ios::binary) << file(c.shape, c.scale);
        std::string error;
        EXPECT_EQ(ImportTermFile(db, path, "TEST01", error), 0) << c.shape << " " << c.scale;
        EXPECT_EQ(error, c.message);
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTerm]"), "0");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "0");

    // A term that was never fitted goes out with 0 and 0 and comes back without a fit.
    AddTerm(1);
    AddDate(1, 1990, 10, 12);
    std::string error;
    ASSERT_EQ(ExportTermFile(db, 1, path, error), 1) << error;
    const long id = ImportTermFile(db, path, "TEST01", error);
    ASSERT_EQ(id, 2) << error;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTerm] WHERE [TermID] = 2 AND [Coeff1] IS NULL AND "
                     "[Coeff2] IS NULL"),
              "1");
}

// ---- the term graph ----

namespace
{
CTermAnalysis GraphAnalysis(std::vector<int> waits, double shape, double scale)
{
    CTermAnalysis a;
    a.m_stationText = "TEST01 - Golden Ridge";
    a.m_seasonStart = COleDateTime(1985, 3, 1, 0, 0, 0);
    a.m_shape = shape;
    a.m_scale = scale;
    for (std::size_t i = 0; i < waits.size(); ++i)
        a.m_years.push_back(1990 + static_cast<int>(i));
    a.m_waits = waits;
    std::sort(waits.begin(), waits.end());
    a.m_sortedWaits = waits;
    return a;
}
} // namespace

TEST(TermGraph, AxisLengthNeverLeavesTheDayStepUndefined)
{
    // F = 1 - exp(-(d/50)^4) reaches 0.9901 at 50 (ln 101)^(1/4) = 73.2, so on day 74:
    // 1.1 x 74 = 81 days.
    EXPECT_EQ(graphs::TermGraphDays(GraphAnalysis({40, 60}, 4.0, 0.02)), 81);
    // A model that never gets there spans the year, which the last waiting day (364) fills.
    EXPECT_EQ(graphs::TermGraphDays(GraphAnalysis({40}, 1.0, 0.001)), 365);
    EXPECT_EQ(graphs::TermGraphDays(GraphAnalysis({364}, 1.0, 0.001)), 365);
    // One day, or none, with a model at 1 a day after the season start: still two axis days.
    EXPECT_EQ(graphs::TermGraphDays(GraphAnalysis({0}, 5.0, 5.0)), 2);
    EXPECT_EQ(graphs::TermGraphDays(GraphAnalysis({}, 5.0, 5.0)), 2);
}

TEST(TermGraph, PointsCurveAndReadoutShareTheAxis)
{
    const CTermAnalysis a = GraphAnalysis({40, 60}, 4.0, 0.02);
    const graphs::Rect rect{0, 0, 800, 600};
    graphs::RecordingCanvas canvas({800, 600});
    graphs::DrawTermGraph(canvas, rect, a);
    const auto area = graphs::TermPlotArea::Of(rect);
    // 81 axis days over the plot's width: day j at PL + trunc(j x PW / 80).
    const double step = area.PW / 80.0;
    const auto dayX = [&](int j) { return area.PL + static_cast<int>(j * step); };
    // The probability scale: 0 on the axis, 1 below the title standing on the plot's top (the
    // title's cell reaches 5 + 60/2/5 = 11 pixels below the top; the points are 4 pixels
    // round, one more apart).
    const auto title = canvas.FindText("Waiting Time to Term Event");
    ASSERT_TRUE(title.has_value());
    const int top = area.PT + 5 + 6 + 4 + 1;
    // The points: the i-th smallest waiting day w at axis day w, height i / n.
    const auto ellipses = canvas.OpsOf(graphs::DrawOp::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 3u); // the legend marker and two points
    EXPECT_EQ(ellipses[1].rect.left + 4, dayX(40));
    EXPECT_EQ(ellipses[1].rect.top + 4, area.PB - (area.PB - top) / 2);
    EXPECT_EQ(ellipses[2].rect.left + 4, dayX(60));
    EXPECT_EQ(ellipses[2].rect.top + 4, top);
    // The curve starts at the origin, has one vertex per axis day, and its last day stands at
    // the right end of the axis.
    const auto lines = canvas.OpsOf(graphs::DrawOp::Kind::Lines);
    const auto curve =
        std::find_if(lines.begin(), lines.end(),
                     [](const graphs::DrawOp& op) { return op.points.size() == 82; });
    ASSERT_NE(curve, lines.end());
    EXPECT_EQ(curve->points.front(), (graphs::Point{area.PL, area.PB}));
    EXPECT_EQ(curve->points.back().x, area.PR);
    // Neither the curve nor a point reaches into the title (its cell: 60/2 high, a fifth of it
    // below the baseline at PT + 5).
    for (const graphs::Point& p : curve->points)
        EXPECT_GT(p.y, area.PT + 5 + 6);
    EXPECT_GT(ellipses[2].rect.top, area.PT + 5 + 6);
    // The axes end at the last day and at probability 1, where their last ticks are.
    const auto axes = std::find_if(lines.begin(), lines.end(),
                                   [&](const graphs::DrawOp& op) { return op.points.size() == 3; });
    ASSERT_NE(axes, lines.end());
    EXPECT_EQ(axes->points[0], (graphs::Point{area.PR, area.PB}));
    EXPECT_EQ(axes->points[2], (graphs::Point{area.PL, top}));
    EXPECT_TRUE(canvas.FindText("1.0").has_value());
    // Labels: the first day and the first of each month.
    EXPECT_TRUE(canvas.FindText("3/1").has_value());
    EXPECT_TRUE(canvas.FindText("4/1").has_value());
    EXPECT_FALSE(canvas.FindText("3/2").has_value());

    EXPECT_EQ(graphs::TermGraphReadout(a, rect, 0).date, "March 01");
    EXPECT_EQ(graphs::TermGraphReadout(a, rect, 799).date, "May 20"); // axis day 80
    const auto mid = graphs::TermGraphReadout(a, rect, dayX(40));
    EXPECT_EQ(mid.date, "April 10");
    EXPECT_EQ(mid.probability, "0.34"); // day 40: 1 - exp(-(0.02 x 40)^4) = 0.336
    EXPECT_EQ(graphs::TermGraphReadout(a, rect, area.PR).date, "May 20");
    // Every day's column reads that day.
    for (int j = 0; j < 81; ++j)
    {
        const COleDateTime day = a.m_seasonStart + COleDateTimeSpan(static_cast<double>(j));
        EXPECT_EQ(graphs::TermGraphReadout(a, rect, dayX(j)).date, day.Format("%B %d")) << j;
    }

    // A single event on the season start draws without trouble on a tiny rectangle.
    graphs::RecordingCanvas tiny({5, 5});
    graphs::DrawTermGraph(tiny, {0, 0, 5, 5}, GraphAnalysis({0}, 5.0, 5.0));
    EXPECT_EQ(graphs::TermGraphReadout(GraphAnalysis({0}, 5.0, 5.0), {0, 0, 5, 5}, 3).date,
              "March 01");
}

// ---- the term dates dialog's logic ----

TEST(TermDates, ApplyRebuildsTheYearRange)
{
    const std::vector<TermDateRow> rows = {{1990, "05/03", "wet"},
                                           {1991, "", "only a note"},
                                           {1992, "06/01", ""},
                                           {1992, "06/09", "x"}};
    const auto narrow = ApplyTermYears(rows, 1991, 1992);
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(narrow[0].comment, "only a note"); // a typed comment is kept without a day
    EXPECT_EQ(narrow[1].day, "06/09");           // several rows of a year: the last one
    const auto wide = ApplyTermYears(rows, 1989, 1993);
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0].year, 1989);
    EXPECT_EQ(wide[1].day, "05/03");
    EXPECT_EQ(wide[4].day, "");
    EXPECT_TRUE(ApplyTermYears(rows, 1990, 1989).empty());
    EXPECT_EQ(ApplyTermYears(rows, 1990, 1990).size(), 1u);
}

TEST(TermDates, DaysReadMonthFirstAndMustExistInTheirYear)
{
    int month = 0, day = 0;
    EXPECT_TRUE(fieldtext::MonthDay("3/1", month, day));
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 1);
    EXPECT_TRUE(fieldtext::MonthDay(" 02/29 ", month, day));
    for (const char* bad : {"13/01", "4/31", "1.3", "3", "/", "3/x"})
        EXPECT_FALSE(fieldtext::MonthDay(bad, month, day)) << bad;
    EXPECT_EQ(CheckTermDateRows({{1988, "02/29", ""}, {1990, "", ""}}), "");
    EXPECT_EQ(CheckTermDateRows({{1988, "02/29", ""}, {1990, "02/29", ""}}),
              "Error! Row 2: \"02/29\" is not a day (month/day) of 1990.");
}

// A row shows its date as month/day in its own year and with the year in the next; what is typed
// reads back the same way, and a date two years on, or no date, is refused with its row.
TEST(TermDates, ADateOfTheNextYearShowsAndReadsWithItsYear)
{
    EXPECT_EQ(TermDayText(COleDateTime(1987, 1, 4, 0, 0, 0), 1986), "01/04/1987");
    EXPECT_EQ(TermDayText(COleDateTime(1986, 11, 20, 0, 0, 0), 1986), "11/20");
    EXPECT_EQ(TermDayText(COleDateTime::Null(), 1986), "");
    const struct
    {
        const char* text;
        int rowYear;
        int year, month, day; // 0: refused
    } cases[] = {
        {"01/04/1987", 1986, 1987, 1, 4},  {"1/4", 1986, 1986, 1, 4},
        {"02/29/1988", 1987, 1988, 2, 29}, {"02/29/1987", 1986, 0, 0, 0},
        {"01/04/1988", 1986, 0, 0, 0},     {"01/04/1985", 1986, 0, 0, 0},
        {"01/04/87", 1986, 0, 0, 0},       {"01/04/", 1986, 0, 0, 0},
        {"1/1/3001", 3000, 0, 0, 0},       {"13/04", 1986, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        COleDateTime date;
        const bool read = ParseTermDay(c.text, c.rowYear, date);
        EXPECT_EQ(read, c.year != 0) << c.text;
        if (read && c.year != 0)
        {
            EXPECT_EQ(date, COleDateTime(c.year, c.month, c.day, 0, 0, 0)) << c.text;
        }
    }
    EXPECT_EQ(CheckTermDateRows({{1986, "01/04/1987", ""}, {1987, "01/04/1989", ""}}),
              "Error! Row 2: \"01/04/1989\" is not a date (month/day/year) of 1987 or 1988.");
    EXPECT_EQ(CheckTermDateRows({{1986, "", std::string(151, 'c')}}),
              "Error! Row 1: the comment has 151 characters; it holds at most 150.");
    EXPECT_EQ(CheckTermEdit({std::string(41, 'n'), "", 1, 1}),
              "Error! The name has 41 characters; it holds at most 40.");
    // Lengths in characters: forty letters of two bytes each fit the name.
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "\xC3\x91";
    EXPECT_EQ(CheckTermEdit({forty, "", 1, 1}), "");
    EXPECT_EQ(CheckTermEdit({forty + "n", "", 1, 1}),
              "Error! The name has 41 characters; it holds at most 40.");
    EXPECT_EQ(CheckTermDateRows({{1986, "", std::string(148, 'c') + "\xC3\xA9\xC3\xA9"}}), "");
    // A tab is refused in the name (a key), every other control byte in the comment too.
    EXPECT_EQ(CheckTermEdit({"Winter\train", "", 1, 1}),
              "Error! The name holds a control character (TAB).");
    EXPECT_EQ(CheckTermEdit({"Winter rain", "wet\x01", 1, 1}),
              "Error! The comment holds a control character (0x01).");
    EXPECT_EQ(CheckTermEdit({"Winter rain", "wet\tand cold", 1, 1}), "");
}

// Save writes what changed and nothing else: the rows as loaded (a date of the next year, a
// NULL comment, rows stored out of year order) come back unchanged, and a changed comment
// changes that one row in place.
TEST_F(TermDb, SaveWithoutAChangeLeavesEveryStoredRow)
{
    AddTerm(1, "TEST01", 11, 1);
    db.ExecuteSQL("UPDATE [cvrTerm] SET [Name] = 'Winter rain  ', [Comment] = NULL");
    AddDate(1, 1987, 1, 8, "second");
    AddDate(1, 1986, 1, 4, "Added from Event Locator");
    db.ExecuteSQL("UPDATE [cvrTermDates] SET [Date] = '1987-01-04 00:00:00' WHERE [Year] = 1986");
    AddDate(1, 1988, 0, 0);
    db.ExecuteSQL("UPDATE [cvrTermDates] SET [Comment] = NULL WHERE [Year] = 1988");
    const auto table = [this]
    {
        return Scalar("SELECT group_concat(rowid || ':' || [Year] || ' ' || ifnull([Date], '-') || "
                      "' ' || ifnull([Comment], 'NULL'), '; ') FROM [cvrTermDates]") +
               " | " +
               Scalar("SELECT [Name] || '|' || ifnull([Comment], 'NULL') || '|' || [StartDate] "
                      "FROM [cvrTerm]");
    };
    const std::string before = table();
    TermEdit edit;
    std::string key;
    ASSERT_TRUE(LoadTermEdit(db, 1, edit, key));
    std::vector<TermDateRow> rows = LoadTermDateRows(db, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].day, "01/04/1987");
    EXPECT_EQ(CheckTermDateRows(rows), "");
    SaveTermEdit(db, 1, edit, rows);
    EXPECT_EQ(table(), before);

    rows[1].comment = "wet";
    SaveTermEdit(db, 1, edit, rows);
    EXPECT_EQ(table(),
              "1:1987 1987-01-08 00:00:00 wet; 2:1986 1987-01-04 00:00:00 Added from Event "
              "Locator; 3:1988 - NULL | Winter rain  |NULL|1985-11-01 00:00:00");

    // Apply over other years names the rows it would drop that hold something.
    std::vector<TermDateRow> dropped;
    const auto applied = ApplyTermYears(rows, 1987, 1989, &dropped);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].year, 1986);
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied[0].stored, rows[1].stored); // 1987 keeps its stored row
    EXPECT_EQ(applied[2].stored, 0);
}

TEST(TermDates, KeyProbabilitiesAreCheckedRowByRow)
{
    std::vector<double> values;
    EXPECT_EQ(CheckTermProbabilities({"0", "1", "0.5"}, values), "");
    EXPECT_EQ(values, (std::vector<double>{0.0, 1.0, 0.5}));
    EXPECT_EQ(CheckTermProbabilities({}, values), "");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"0.5", "1.01"}, "Error! Row 2 cannot be greater than 1.00!"},
        {{"-0.1"}, "Error! Row 1 cannot be less than 0.00!"},
        {{"0.2", " "}, "Error! Row 2 cannot be blank!"},
        {{"half"}, "Error! Row 1 is not a number!"},
        // Read whole by the number rule: none of these is a probability.
        {{"0.5", "NaN"}, "Error! Row 2 is not a number!"},
        {{"inf"}, "Error! Row 1 is not a number!"},
        {{"0,5"}, "Error! Row 1 is not a number!"},
    };
    for (const auto& [cells, message] : cases)
        EXPECT_EQ(CheckTermProbabilities(cells, values), message);
}

// A season start kept with the year 2011 runs across 29 February 2012 on the real calendar;
// the axis and its readout name the dates of the waiting days instead: day 150 is 28 February,
// day 151 1 March, and an event of 15 March 2012 (day 165) stands over "March 15".
TEST(TermGraph, AxisDatesAreThoseOfTheWaitingDaysAcrossALeapYear)
{
    CTermAnalysis a = GraphAnalysis({TermWaitingDay(COleDateTime(2011, 10, 1, 0, 0, 0),
                                                    COleDateTime(2012, 3, 15, 0, 0, 0))},
                                    3.0, 0.005);
    a.m_seasonStart = COleDateTime(2011, 10, 1, 0, 0, 0);
    ASSERT_EQ(a.m_sortedWaits, (std::vector<int>{165}));
    const int N = graphs::TermGraphDays(a);
    ASSERT_EQ(N, 365);
    const graphs::Rect rect{0, 0, 1600, 600};
    const auto area = graphs::TermPlotArea::Of(rect);
    const double step = graphs::DayStep(area, N);
    const auto dateAt = [&](int j)
    { return graphs::TermGraphReadout(a, rect, graphs::DayX(area, step, j)).date; };
    EXPECT_EQ(dateAt(150), "February 28");
    EXPECT_EQ(dateAt(151), "March 01");
    EXPECT_EQ(dateAt(165), "March 15");
    EXPECT_EQ(dateAt(364), "September 30");
    graphs::RecordingCanvas canvas({1600, 600});
    graphs::DrawTermGraph(canvas, rect, a);
    const auto ellipses = canvas.OpsOf(graphs::DrawOp::Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 2u); // the legend marker and the event
    EXPECT_EQ(ellipses[1].rect.left + 4, graphs::DayX(area, step, 165));
}

TEST_F(TermDb, SaveAndRunStoresRowsAndTheFit)
{
    const long id = CreateTerm(db, "TEST01", COleDateTime(1985, 1, 1, 0, 0, 0));
    EXPECT_EQ(RunTermFit(db, id), "Error! At least one date needed to run Term module.");
    TermEdit edit{"Spring green-up", "A comment", 3, 1};
    std::vector<TermDateRow> rows;
    // Events 29, 39, ..., 119 days after 1 March: a fit of roughly known shape.
    for (int k = 0; k < 10; ++k)
    {
        const COleDateTime date =
            COleDateTime(1980 + k, 3, 1, 0, 0, 0) + COleDateTimeSpan(29.0 + 10 * k);
        rows.push_back({1980 + k, MonthDayText(date), std::string(200, 'c')});
    }
    rows.push_back({1990, "", "no event"});
    SaveTermEdit(db, id, edit, rows);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE [TermID] = " + std::to_string(id)),
              "11");
    EXPECT_EQ(Scalar("SELECT LENGTH([Comment]) FROM [cvrTermDates] WHERE [Year] = 1980"), "150");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE [Year] = 1990 AND [Date] IS NULL"),
              "1");
    EXPECT_EQ(RunTermFit(db, id), "");
    CTermAnalysis analysis;
    ASSERT_TRUE(analysis.Load(db, id));
    EXPECT_EQ(analysis.m_name, "Spring green-up");
    // Their days less 60 (1 March) on a common year's calendar: 29, 39, ..., 119 in the leap
    // years 1980, 1984 and 1988 as in the others.
    EXPECT_EQ(analysis.m_waits, (std::vector<int>{29, 39, 49, 59, 69, 79, 89, 99, 109, 119}));
    // The stored coefficients are those of a fit to the same points.
    CWeibullFit fit;
    AddTermPoints(fit, analysis.m_waits);
    fit.Fit();
    EXPECT_DOUBLE_EQ(analysis.m_shape, fit.GetShape());
    EXPECT_DOUBLE_EQ(analysis.m_rSquared, fit.BestRSquared());
    EXPECT_GT(analysis.m_rSquared, 0.9);
}

// Add to Term: each season's first event, as the date it fell on, in the row of the season's
// year. A window inside one calendar year files the first event of each year; a window across
// the new year files a season's January event under the year the season began, and leaves out
// the season that began before the report's first year (only its January was searched).
TEST_F(TermDb, EventReportsFillTermsWithTheFirstEventOfEachSeason)
{
    const auto report = folder / "events.txt";
    struct Case
    {
        const char* name;
        EventSeasons seasons;
        std::string hits; // event lines
        std::map<int, std::string> stored;
    };
    const Case cases[] = {
        {"April to September",
         {4, 1, 1990},
         "05/03/1990   91.00\n07/11/1990   93.00\n04/28/1991   90.00\n",
         {{1990, "1990-05-03 00:00:00"}, {1991, "1991-04-28 00:00:00"}}},
        {"November to February",
         {11, 1, 1990},
         "01/10/1990    2.10\n11/20/1990    2.50\n12/01/1990    3.00\n01/05/1991    2.20\n"
         "02/10/1992    4.00\n02/27/1992    2.00\n11/02/1992    2.40\n",
         {{1990, "1990-11-20 00:00:00"},
          {1991, "1992-02-10 00:00:00"},
          {1992, "1992-11-02 00:00:00"}}},
        // Lines out of date order: the earliest event of the season still wins.
        {"November to February, lines out of order",
         {11, 1, 1990},
         "12/01/1990    3.00\n11/20/1990    2.50\n",
         {{1990, "1990-11-20 00:00:00"}}},
    };
    for (const Case& c : cases)
    {
        db.ExecuteSQL("DELETE FROM [cvrTermDates]");
        db.ExecuteSQL("DELETE FROM [cvrTerm]");
        const long id = CreateEventTerm(db, "TEST01", 1990, c.seasons.startMonth,
                                        c.seasons.startDay, 1990, 1992);
        std::ofstream(report) << "Corvath Event Locator Report\n   Listing of Selected Events\n\n"
                                 "DATE          Temp\n-------------------\n"
                              << c.hits << "\n3 hits out of 40\n";
        EXPECT_EQ(ImportEventDates(db, id, report.string(), c.seasons),
                  static_cast<long>(c.stored.size()))
            << c.name;
        for (int year = 1989; year <= 1992; ++year)
        {
            const auto found = c.stored.find(year);
            const std::string where = std::string(c.name) + " " + std::to_string(year);
            EXPECT_EQ(
                Scalar("SELECT [Date] FROM [cvrTermDates] WHERE [Year] = " + std::to_string(year)),
                found == c.stored.end() ? "" : found->second)
                << where;
            EXPECT_EQ(Scalar("SELECT [Comment] FROM [cvrTermDates] WHERE [Year] = " +
                             std::to_string(year)),
                      found == c.stored.end() ? "" : "Added from Event Locator")
                << where;
        }
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "3") << c.name;
    }

    // A new term has a row for every year of the working set, empty until an event fills it.
    const long id = CreateEventTerm(db, "TEST01", 1980, 5, 1, 1980, 2000);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE [TermID] = " + std::to_string(id) +
                     " AND [Date] IS NULL AND [Comment] = ''"),
              "21");
    EXPECT_EQ(Scalar("SELECT [Comment] FROM [cvrTerm] WHERE [TermID] = " + std::to_string(id)),
              "Event Locator created Term");
    // Without the report's window the term's own season start divides the years; an existing
    // term gains rows for seasons it did not have, and a missing file writes nothing.
    std::ofstream(report) << "11/20/1990    2.50\n01/05/1991    2.20\n01/04/1992    2.00\n";
    const long other = CreateTerm(db, "TEST01", COleDateTime(1985, 10, 1, 0, 0, 0));
    EXPECT_EQ(ImportEventDates(db, other, report.string()), 2);
    const std::string rows =
        "SELECT COUNT(*) FROM [cvrTermDates] WHERE [TermID] = " + std::to_string(other);
    EXPECT_EQ(Scalar(rows), "2");
    EXPECT_EQ(Scalar(rows + " AND [Year] = 1991 AND [Date] = '1992-01-04 00:00:00'"), "1");
    EXPECT_EQ(ImportEventDates(db, other, (folder / "gone.txt").string()), -1);
}
