// The projection options record and its storage, the projected days summarised by the periods
// of a run, and the layout of the projection report.
#include "db/Database.h"
#include "db/Schema.h"
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"
#include "projections/Forecast.h"
#include "projections/Projection.h"
#include "projections/ProjectionOptions.h"
#include "tests/engine/clim_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace climfixture;

namespace
{

std::string Value(CDatabase& db, const std::string& sql)
{
    CStatement s = db.Prepare(sql);
    std::string out;
    while (s.Step())
    {
        const unsigned char* t = sqlite3_column_text(s.get(), 0);
        out += (out.empty() ? "" : "|") + std::string(t ? reinterpret_cast<const char*>(t) : "");
    }
    return out;
}

class OptionsTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = FreshFolder(std::string("projopts_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "options.cvr");
        ASSERT_TRUE(CreateFxOptsTable(db));
        ASSERT_TRUE(CreateFxVarsTable(db));
    }
    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
};

} // namespace

TEST_F(OptionsTables, NewDatabaseRowHoldsFractions)
{
    CProjectionOptions o;
    o.Load(db);
    EXPECT_DOUBLE_EQ(o.TempPct, 0.90);
    EXPECT_DOUBLE_EQ(o.RHPct, 0.10);
    EXPECT_DOUBLE_EQ(o.WindPct, 0.90);
    EXPECT_EQ(o.LineWidth, 1);
    EXPECT_EQ(o.LineStyle, 1);
    EXPECT_TRUE(o.m_varIDs.empty());
}

TEST_F(OptionsTables, LoadReadsStoredRows)
{
    struct Case
    {
        const char* rows; // VALUES of cvrFxOpts, "" for none
        double temp, rh, wind;
        int width;
    };
    const Case cases[] = {
        {"", 0.5, 0.5, 0.5, 3},                        // record defaults
        {"(2,90,10,95,255,4,2)", 0.90, 0.10, 0.95, 4}, // whole percents of old rows
        {"(2,0.75,0.2,1.0,255,4,2),(0,0.1,0.1,0.1,0,9,0)", 0.75, 0.2, 1.0, 4}, // first row only
    };
    for (const Case& c : cases)
    {
        db.ExecuteSQL("DELETE FROM [cvrFxOpts]");
        if (*c.rows)
            db.ExecuteSQL(std::string("INSERT INTO [cvrFxOpts] VALUES ") + c.rows);
        CProjectionOptions o;
        o.Load(db);
        EXPECT_DOUBLE_EQ(o.TempPct, c.temp) << c.rows;
        EXPECT_DOUBLE_EQ(o.RHPct, c.rh) << c.rows;
        EXPECT_DOUBLE_EQ(o.WindPct, c.wind) << c.rows;
        EXPECT_EQ(o.LineWidth, c.width) << c.rows;
    }
}

TEST_F(OptionsTables, SaveLeavesOneRowAndTheListInOrder)
{
    db.ExecuteSQL("INSERT INTO [cvrFxOpts] VALUES (1,0.5,0.5,0.5,0,1,0)");
    db.ExecuteSQL("INSERT INTO [cvrFxVars] VALUES (99)");
    CProjectionOptions o;
    o.AddType = 2;
    o.TempPct = 0.95;
    o.RHPct = 0.05;
    o.WindPct = 0.8;
    o.LineColor = 0xFF00FF;
    o.LineWidth = 5;
    o.LineStyle = 3;
    o.m_varIDs = {13, 12, 31};
    o.Save(db);
    EXPECT_EQ(Value(db, "SELECT COUNT(*) FROM cvrFxOpts"), "1");
    EXPECT_EQ(Value(db, "SELECT AddType||'/'||TempPct||'/'||RHPct||'/'||LineColor||'/'||"
                        "LineStyle FROM cvrFxOpts"),
              "2/0.95/0.05/16711935/3");
    EXPECT_EQ(Value(db, "SELECT VarID FROM cvrFxVars ORDER BY rowid"), "13|12|31");

    CProjectionOptions back;
    back.Load(db);
    CProjectionOptions copy;
    copy.m_varIDs = {1, 2, 3, 4};
    copy.Copy(back);
    EXPECT_EQ(copy.m_varIDs, o.m_varIDs);
    EXPECT_EQ(copy.AddType, 2);
    EXPECT_DOUBLE_EQ(copy.WindPct, 0.8);
    EXPECT_EQ(copy.LineColor, 0xFF00FFu);
}

// A window that read the options before another window stored a new line width: its save stores
// only what was changed in it, onto the row as stored now; the width, the whole percents of an
// older row and the list it did not change stay; without a change nothing is written.
TEST_F(OptionsTables, SaveChangesKeepsWhatAnotherWindowStored)
{
    db.ExecuteSQL("DELETE FROM [cvrFxOpts]");
    db.ExecuteSQL("INSERT INTO [cvrFxOpts] VALUES (0,90,10,90,0,9,0)");
    db.ExecuteSQL("INSERT INTO [cvrFxVars] VALUES (13),(12)");
    CProjectionOptions read;
    read.Load(db);
    db.ExecuteSQL("UPDATE [cvrFxOpts] SET [LineWidth] = 5"); // another window

    CProjectionOptions unchanged = read;
    EXPECT_FALSE(unchanged.SaveChanges(db, read));
    EXPECT_EQ(Value(db, "SELECT AddType||'/'||TempPct||'/'||LineWidth||'/'||LineStyle FROM "
                        "cvrFxOpts"),
              "0/90.0/5/0");

    CProjectionOptions edited = read;
    edited.LineStyle = 2;
    edited.AddType = 1;
    EXPECT_TRUE(edited.SaveChanges(db, read));
    EXPECT_EQ(Value(db, "SELECT AddType||'/'||TempPct||'/'||RHPct||'/'||LineWidth||'/'||"
                        "LineStyle FROM cvrFxOpts"),
              "1/90.0/10.0/5/2");
    EXPECT_EQ(Value(db, "SELECT VarID FROM cvrFxVars ORDER BY rowid"), "13|12");

    edited.m_varIDs = {31};
    EXPECT_TRUE(edited.SaveChanges(db, read));
    EXPECT_EQ(Value(db, "SELECT VarID FROM cvrFxVars ORDER BY rowid"), "31");
    EXPECT_EQ(Value(db, "SELECT LineWidth FROM cvrFxOpts"), "5");

    // No row stored: the whole record is written.
    db.ExecuteSQL("DELETE FROM [cvrFxOpts]");
    EXPECT_TRUE(edited.SaveChanges(db, read));
    EXPECT_EQ(Value(db, "SELECT COUNT(*)||'/'||LineWidth||'/'||LineStyle FROM cvrFxOpts"), "1/9/2");
}

// ---- the projected days by period ------------------------------------------------------------

namespace
{
// A run made by hand over an annual window, without a database.
std::unique_ptr<CClimAnalysis> HandRun(const char* startMonth, int startDay, const char* endMonth,
                                       int endDay, const char* period)
{
    ClimWorkingSet ws;
    ws.key = "100101";
    ws.startYear = 2000;
    ws.endYear = 2001;
    ws.startMonth = startMonth;
    ws.endMonth = endMonth;
    ws.startDay = startDay;
    ws.endDay = endDay;
    ws.periodLength = period;
    auto a = std::make_unique<CClimAnalysis>(nullptr);
    a->PrepareResults({12}, ws);
    a->CloseResults();
    return a;
}

CForecast Days(int y, int m, int d, const std::vector<double>& values)
{
    CForecast f;
    f.SetDates(static_cast<int>(values.size()), {12});
    COleDateTime day(y, m, d, 14, 0, 0);
    for (std::size_t i = 0; i < values.size(); ++i, day += COleDateTimeSpan(1.0))
    {
        f.m_dates[i] = day;
        f.m_values[12][i] = values[i];
    }
    return f;
}
} // namespace

TEST(Forecast, SummarizeByPeriod)
{
    struct Case
    {
        const char* name;
        const char* startMonth;
        int startDay;
        const char* endMonth;
        int endDay;
        const char* period;
        int y, m, d; // first projected day
        std::vector<double> values;
        int firstPeriod, periods, partial;
        std::vector<double> means;
    };
    const Case cases[] = {
        {"one-day periods",
         "July",
         1,
         "July",
         31,
         "1",
         2001,
         7,
         10,
         {10, 20, 30},
         9,
         3,
         0,
         {10, 20, 30}},
        // 1-7, 8-14, 15-21 July: a start on the 10th lies inside the second period.
        {"seven-day periods mid-period",
         "July",
         1,
         "July",
         31,
         "7",
         2001,
         7,
         10,
         {10, 20, 30, 40, 50, 60},
         1,
         2,
         1,
         {(10 + 20 + 30 + 40 + 50) / 5.0, 60}},
        // Days past the window's end get no period and stay out of the means.
        {"past the window's end",
         "July",
         1,
         "July",
         31,
         "1",
         2001,
         7,
         30,
         {1, 2, 3, 4},
         29,
         2,
         0,
         {1, 2}},
        // A full-year window: the projection runs over the new year into the window's start;
        // those days lie before the first period and stay out (no collector for them).
        {"across the year end",
         "January",
         1,
         "December",
         31,
         "1",
         2000,
         12,
         30,
         {5, 6, 7, 8},
         363,
         2,
         0,
         {5, 6}},
        {"no day in the window", "July", 1, "July", 31, "1", 2001, 9, 1, {1, 2}, -1, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        auto run = HandRun(c.startMonth, c.startDay, c.endMonth, c.endDay, c.period);
        CForecast f = Days(c.y, c.m, c.d, c.values);
        f.SummarizeByPeriod(*run);
        EXPECT_EQ(f.m_nFirstPeriod, c.firstPeriod) << c.name;
        EXPECT_EQ(f.m_nPeriods, c.periods) << c.name;
        EXPECT_EQ(f.m_bFirstPeriodPartial, c.partial) << c.name;
        EXPECT_EQ(f.m_periodMeans[12], c.means) << c.name;
    }
    // No projected days at all.
    auto run = HandRun("July", 1, "July", 31, "1");
    CForecast empty;
    empty.SetDates(0, {12});
    empty.SummarizeByPeriod(*run);
    EXPECT_EQ(empty.m_nPeriods, 0);
    EXPECT_EQ(empty.m_nFirstPeriod, -1);
}

// ---- the report --------------------------------------------------------------------------------

TEST(ProjectionReport, Layout)
{
    platform::ScopedHeadless headless;
    const auto folder = FreshFolder("projreport");
    CDatabase db;
    db.Open(folder / "report.cvr");
    CreateTables(db);
    AddStation(db, "300301", "Report Ridge", 'C');
    Obs o;
    o.temp = 80;
    o.rh = 20;
    AddObs(db, "300301", 2019, 7, 1, o);
    ClimWorkingSet ws;
    ws.key = "300301";
    ws.startYear = ws.endYear = 2019;
    ws.startMonth = ws.endMonth = "July";
    ws.startDay = 1;
    ws.endDay = 31;
    auto analysis = std::make_shared<CClimAnalysis>(&db);
    analysis->m_bReadFires = false;
    ASSERT_EQ(analysis->Run(projection::RunVariableIds(), ws), kClimDone);
    projection::CProjection p(analysis);

    projection::InputDay row;
    row.date = COleDateTime(2019, 7, 2, 0, 0, 0);
    row.Set(projection::kInTemp, 71.6);
    row.Set(projection::kInPcpAmt, 0.25);
    CProjectionOptions options;
    options.m_varIDs = {13, 12}; // ERC, SC: the heading in list order, the values in column order
    projection::OutputDay out;
    out.date = COleDateTime(2019, 7, 2, 14, 0, 0);
    out.values[0] = 7;  // SC
    out.values[1] = 42; // ERC
    const std::string text = p.ReportText({row}, {out}, options);

    EXPECT_NE(text.find(" Station: 300301: Report Ridge        \n Model: 7C1PD2\n"),
              std::string::npos)
        << text;
    // A 1978 station: no greenness or season columns, 69 dashes.
    EXPECT_EQ(text.find("Herb"), std::string::npos);
    EXPECT_NE(text.find("\n" + std::string(69, '-') + "\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(70, '-')), std::string::npos);
    EXPECT_NE(text.find("7/2/2019   72     0     0     0     0     0     0  0.25     0     0 \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" Date        ERC    SC\n----------------------\n7/2/2019     7    42\n"),
              std::string::npos)
        << text;

    // Without output rows: the heading and dashes, no lines.
    const std::string none = p.ReportText({row}, {}, options);
    EXPECT_NE(none.find("----------------------\n\n"), std::string::npos) << none;
}
