// Fire-danger projections on a small weather database: the state file carries a climatology run
// on exactly; a SIG's outputs are its members' weighted mean; the new-day rules; the refusals;
// Close removing only the state files of its own run; the report's layout.
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"
#include "projections/Projection.h"
#include "tests/engine/clim_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

using namespace climfixture;
using namespace projection;

namespace
{

Obs Weather(int day)
{
    // A dry, warming spell with one wet day, varied enough to move every model.
    Obs o;
    o.temp = 70 + day % 17;
    o.rh = 15 + (day * 7) % 40;
    o.tmax = *o.temp + 8;
    o.tmin = *o.temp - 20;
    o.rhmax = *o.rh + 35;
    o.rhmin = *o.rh - 5;
    o.ws = 3 + day % 11;
    o.wdir = 225;
    o.sow = day % 9 == 4 ? 6 : 1;
    o.pptdur = day % 9 == 4 ? 5 : 0;
    o.pptamt = day % 9 == 4 ? 0.31 : 0.0;
    return o;
}

InputDay RowOf(const Obs& o, int y, int m, int d)
{
    InputDay row;
    row.date = COleDateTime(y, m, d, 0, 0, 0);
    row.Set(kInTemp, *o.temp);
    row.Set(kInMaxTemp, *o.tmax);
    row.Set(kInMinTemp, *o.tmin);
    row.Set(kInRH, *o.rh);
    row.Set(kInMaxRH, *o.rhmax);
    row.Set(kInMinRH, *o.rhmin);
    row.Set(kInWind, *o.ws);
    row.Set(kInPcpAmt, *o.pptamt);
    row.Set(kInPcpDur, *o.pptdur);
    row.Set(kInSOW, *o.sow);
    row.Set(kInHerb, 0);
    row.Set(kInWoody, 0);
    row.Set(kInSeason, 3);
    return row;
}

// Engine id of each output column 1..19.
int OutputId(int col)
{
    return OutputColumnVarID(col) - 1;
}

class Projection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = FreshFolder(std::string("proj_") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "fixture.cvr");
        CreateTables(db);
        AddStation(db, "200201", "Dry Ridge", 'B');
        AddStation(db, "200202", "Wet Flat", 'G', 40.0);
        // 1 June to 30 July 2019 at both stations (the second with other weather).
        COleDateTime day(2019, 6, 1, 0, 0, 0);
        for (int i = 0; i < 60; ++i, day += COleDateTimeSpan(1.0))
        {
            AddObs(db, "200201", day.GetYear(), day.GetMonth(), day.GetDay(), Weather(i));
            AddObs(db, "200202", day.GetYear(), day.GetMonth(), day.GetDay(), Weather(i + 5));
        }
        ws.key = "200201";
        ws.startYear = ws.endYear = 2019;
        ws.startMonth = "June";
        ws.endMonth = "December";
        ws.startDay = 1;
        ws.endDay = 31;
        ws.periodLength = "1";
    }

    std::shared_ptr<CClimAnalysis> RunFor(const std::string& key, int expected = kClimDone)
    {
        ClimWorkingSet w = ws;
        w.key = key;
        auto a = std::make_shared<CClimAnalysis>(&db);
        a->m_bReadFires = false;
        EXPECT_EQ(a->Run(RunVariableIds(), w), expected);
        return a;
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    ClimWorkingSet ws;
};

} // namespace

TEST_F(Projection, FirstDaysEqualTheUninterruptedRun)
{
    CProjection projection(RunFor("200201"));
    EXPECT_EQ(projection.LastDataDate().Format("%Y-%m-%d"), "2019-07-30");
    EXPECT_EQ(projection.DefaultStartDate().Format("%Y-%m-%d"), "2019-07-31");
    const Obs jul31 = Weather(60), aug1 = Weather(61);
    const CalculateResult r =
        projection.Calculate({RowOf(jul31, 2019, 7, 31), RowOf(aug1, 2019, 8, 1)});
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.days.size(), 2u);
    EXPECT_EQ(r.days[0].date.Format("%Y-%m-%d %H:%M"), "2019-07-31 14:00");
    // A second Calculate starts again from the run's end state.
    const CalculateResult again =
        projection.Calculate({RowOf(jul31, 2019, 7, 31), RowOf(aug1, 2019, 8, 1)});
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.days[1].values, r.days[1].values);

    // The same weather observed, and the run made again over the whole spell.
    AddObs(db, "200201", 2019, 7, 31, jul31);
    AddObs(db, "200201", 2019, 8, 1, aug1);
    std::vector<int> outputs;
    for (int col = 1; col < kOutputColumns; ++col)
        outputs.push_back(OutputId(col));
    CClimAnalysis whole(&db);
    whole.m_bReadFires = false;
    ASSERT_EQ(whole.Run(outputs, ws), kClimDone);
    for (int d = 0; d < 2; ++d)
    {
        const int p = whole.GetPeriodIndex(r.days[d].date);
        ASSERT_GE(p, 0);
        for (int col = 1; col < kOutputColumns; ++col)
        {
            double observed = 0;
            ASSERT_TRUE(whole.GetBin(OutputId(col), p)->YearMean(0, observed));
            EXPECT_EQ(r.days[d].values[col - 1], observed)
                << "day " << d << ", column " << OutputColumnHeading(col);
        }
    }
}

// The run goes on through the days after its annual window (to the end of its last year), but
// a projection starts on the day after the window's last day with data: its state there is
// what the projection must go on from. With that day's observed weather the first projected day
// gives, in every output, the value a run over the whole year computes for it.
TEST_F(Projection, FirstDayAfterTheWindowEqualsTheRunThatObservedIt)
{
    struct Case
    {
        const char* what;
        const char* station;
        COleDateTime firstObs, lastObs;
        int startYear, endYear;
        const char *startMonth, *endMonth;
        int startDay, endDay;
        const char* lastWindowDay;
    };
    const Case cases[] = {
        {"a window ending in October, weather to the end of the year", "300301",
         COleDateTime(2019, 5, 1, 0, 0, 0), COleDateTime(2019, 12, 31, 0, 0, 0), 2019, 2019, "June",
         "October", 1, 30, "2019-10-30"},
        {"a window across the new year, weather on into March", "300302",
         COleDateTime(2018, 10, 1, 0, 0, 0), COleDateTime(2019, 3, 31, 0, 0, 0), 2018, 2019,
         "November", "January", 1, 31, "2019-01-31"},
        {"a window across the new year, weather up to a December day", "300303",
         COleDateTime(2018, 10, 1, 0, 0, 0), COleDateTime(2019, 12, 15, 0, 0, 0), 2018, 2019,
         "November", "January", 1, 31, "2019-12-15"},
    };
    std::vector<int> outputs;
    for (int col = 1; col < kOutputColumns; ++col)
        outputs.push_back(OutputId(col));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AddStation(db, c.station, c.what, 'B');
        std::map<std::string, Obs> observed;
        db.BeginTrans();
        int i = 0;
        for (COleDateTime day = c.firstObs; day <= c.lastObs; day += COleDateTimeSpan(1.0), ++i)
        {
            observed[day.Format("%Y-%m-%d")] = Weather(i);
            AddObs(db, c.station, day.GetYear(), day.GetMonth(), day.GetDay(), Weather(i));
        }
        db.CommitTrans();
        // The weather of the day after the last record, observed only after the projection.
        const COleDateTime later = c.lastObs + COleDateTimeSpan(1.0);
        observed[later.Format("%Y-%m-%d")] = Weather(i);

        ClimWorkingSet window = ws;
        window.key = c.station;
        window.startYear = c.startYear;
        window.endYear = c.endYear;
        window.startMonth = c.startMonth;
        window.endMonth = c.endMonth;
        window.startDay = c.startDay;
        window.endDay = c.endDay;
        auto run = std::make_shared<CClimAnalysis>(&db);
        run->m_bReadFires = false;
        ASSERT_EQ(run->Run(RunVariableIds(), window), kClimDone);
        CProjection projection(run);
        EXPECT_EQ(projection.LastDataDate().Format("%Y-%m-%d"), c.lastWindowDay);
        const COleDateTime first = projection.DefaultStartDate();
        const auto weather = observed.find(first.Format("%Y-%m-%d"));
        ASSERT_NE(weather, observed.end()) << first.Format("%Y-%m-%d");
        const CalculateResult r = projection.Calculate(
            {RowOf(weather->second, first.GetYear(), first.GetMonth(), first.GetDay())});
        ASSERT_TRUE(r.ok) << r.error;

        // The same station over whole years, that day observed: its value as the run computes it.
        AddObs(db, c.station, later.GetYear(), later.GetMonth(), later.GetDay(), Weather(i));
        ClimWorkingSet wholeYears = window;
        wholeYears.startMonth = "January";
        wholeYears.endMonth = "December";
        wholeYears.startDay = 1;
        wholeYears.endDay = 31;
        CClimAnalysis whole(&db);
        whole.m_bReadFires = false;
        ASSERT_EQ(whole.Run(outputs, wholeYears), kClimDone);
        const int p = whole.GetPeriodIndex(first);
        for (int col = 1; col < kOutputColumns; ++col)
        {
            double value = 0;
            ASSERT_TRUE(whole.GetBin(OutputId(col), p)
                            ->YearMean(first.GetYear() - whole.GetFirstYear(), value));
            EXPECT_EQ(r.days[0].values[col - 1], value) << OutputColumnHeading(col);
        }
    }
}

// A projection goes on as its run went: the station's slope class changed after the run (as the
// station editor stores it while the projections window is open) leaves the projected spread
// component as it was. It took the slope class of the station as edited.
TEST_F(Projection, GoesOnWithTheSlopeClassOfItsRun)
{
    const std::vector<InputDay> rows{RowOf(Weather(60), 2019, 7, 31),
                                     RowOf(Weather(61), 2019, 8, 1)};
    CProjection projection(RunFor("200201"));
    const CalculateResult before = projection.Calculate(rows);
    ASSERT_TRUE(before.ok) << before.error;
    db.ExecuteSQL("UPDATE [WxStation] SET [SlopeCls] = 5 WHERE [StationID] = '200201'");
    const CalculateResult after = projection.Calculate(rows);
    ASSERT_TRUE(after.ok) << after.error;
    const CalculateResult steep = CProjection(RunFor("200201")).Calculate(rows);
    ASSERT_TRUE(steep.ok) << steep.error;
    bool slopeCounts = false;
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < kOutputs; ++k)
        {
            EXPECT_EQ(after.days[d].values[k], before.days[d].values[k])
                << OutputColumnHeading(k + 1);
            slopeCounts |= steep.days[d].values[k] != before.days[d].values[k];
        }
    EXPECT_TRUE(slopeCounts) << "a steeper slope changes the spread component";
}

TEST_F(Projection, SigOutputsAreTheWeightedMeanOfItsMembers)
{
    AddMember(db, "Two Stations", "200201", 1.0);
    AddMember(db, "Two Stations", "200202", 3.0);
    const std::vector<InputDay> rows{RowOf(Weather(60), 2019, 7, 31),
                                     RowOf(Weather(61), 2019, 8, 1)};
    // Each member alone, from its own run.
    const CalculateResult one = CProjection(RunFor("200201")).Calculate(rows);
    const CalculateResult three = CProjection(RunFor("200202")).Calculate(rows);
    ASSERT_TRUE(one.ok && three.ok);

    CProjection sig(RunFor("SIG - Two Stations"));
    EXPECT_EQ(sig.ModelStation().stationID, "200201");
    const CalculateResult r = sig.Calculate(rows);
    ASSERT_TRUE(r.ok) << r.error;
    bool fractional = false;
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < kOutputs; ++k)
        {
            const double byHand = (one.days[d].values[k] + 3.0 * three.days[d].values[k]) / 4.0;
            EXPECT_DOUBLE_EQ(r.days[d].values[k], byHand) << OutputColumnHeading(k + 1);
            fractional |= r.days[d].values[k] != std::trunc(r.days[d].values[k]) && k < 5;
        }
    EXPECT_TRUE(fractional) << "integer indices of the members average to fractions";
}

// A member without observations in the run's years (or without a station record) has no state
// to go on from: the climatology passed it over, and so does the projection, weighting the
// other members among themselves and saying which member it left out and why.
TEST_F(Projection, SigMembersWithoutDataAreLeftOutAndNamed)
{
    AddStation(db, "200203", "No Weather", 'B');
    AddMember(db, "Three Stations", "200201", 1.0);
    AddMember(db, "Three Stations", "200203", 2.0);
    AddMember(db, "Three Stations", "200202", 3.0);
    AddMember(db, "Three Stations", "999999", 5.0); // no station record
    const std::vector<InputDay> rows{RowOf(Weather(60), 2019, 7, 31),
                                     RowOf(Weather(61), 2019, 8, 1)};
    const CalculateResult one = CProjection(RunFor("200201")).Calculate(rows);
    const CalculateResult three = CProjection(RunFor("200202")).Calculate(rows);
    ASSERT_TRUE(one.ok && three.ok);

    const CalculateResult r = CProjection(RunFor("SIG - Three Stations")).Calculate(rows);
    ASSERT_TRUE(r.ok) << r.error;
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < kOutputs; ++k)
            EXPECT_DOUBLE_EQ(r.days[d].values[k],
                             (one.days[d].values[k] + 3.0 * three.days[d].values[k]) / 4.0)
                << OutputColumnHeading(k + 1);
    EXPECT_EQ(r.note, "Station 200203 is not part of the projection: it has no daily observations "
                      "in 2019.\n"
                      "Station 999999 is not part of the projection: it has no station record.\n"
                      "The projection is the weighted mean of the other members.");
    EXPECT_TRUE(one.note.empty());
}

TEST_F(Projection, RefusesWhatCannotBeProjected)
{
    const std::vector<InputDay> rows{RowOf(Weather(60), 2019, 7, 31)};
    {
        CProjection p(RunFor("200201"));
        std::filesystem::remove(p.StateFile("200201"));
        const CalculateResult r = p.Calculate(rows);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("200201"), std::string::npos) << r.error;
        EXPECT_TRUE(r.days.empty());

        InputDay noDate = rows[0];
        noDate.date.reset();
        noDate.dateText = "13/45/1994";
        RunFor("200201");
        const CalculateResult d = p.Calculate({rows[0], noDate});
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.error, "Date of row 2: \"13/45/1994\" is not a date. Enter the date as "
                           "MM/DD/YYYY, for example 03/21/2019.");

        // A cell whose text holds no number stops the run with a message naming it.
        InputDay typo = rows[0];
        typo.textColumn = kInTemp;
        typo.text = "abc";
        const CalculateResult t = p.Calculate({rows[0], typo});
        EXPECT_FALSE(t.ok);
        EXPECT_EQ(t.error, "Row 2: Temp \"abc\" is not a number (-130 to 140 F). Type a number.");
        EXPECT_TRUE(t.days.empty());

        // An empty weather cell is no 0: it is refused with its row, date and column; only no
        // rain may be left empty (and the 1978 model's unused greenness and season).
        struct Blank
        {
            int col;
            const char* message; // "" when the row is calculated
        } blanks[] = {
            {kInTemp, "Row 2 (07/31/2019): Temp is empty. Type a number (-130 to 140 F)."},
            {kInMinRH, "Row 2 (07/31/2019): MinRH is empty. Type a number (0 to 100 %)."},
            {kInWind, "Row 2 (07/31/2019): Wind Spd is empty. Type a number (0 to 999 mph)."},
            {kInSOW, "Row 2 (07/31/2019): SOW is empty. Type a number (0 to 9)."},
            {kInPcpAmt, ""},
            {kInPcpDur, ""},
            {kInHerb, ""},
            {kInSeason, ""},
        };
        for (const Blank& b : blanks)
        {
            SCOPED_TRACE(InputColumnHeading(b.col));
            InputDay emptied = rows[0];
            emptied.values[b.col - 1].reset();
            RunFor("200201");
            const CalculateResult e = p.Calculate({rows[0], emptied});
            EXPECT_EQ(e.ok, *b.message == 0);
            EXPECT_EQ(e.error, b.message);
            EXPECT_EQ(e.days.size(), *b.message == 0 ? 2u : 0u);
        }

        // No rows: nothing to do, no error.
        const CalculateResult none = p.Calculate({});
        EXPECT_TRUE(none.ok);
        EXPECT_TRUE(none.days.empty());
    }
    AddMember(db, "Unweighted", "200201", 0.0);
    AddMember(db, "Unweighted", "200202", 0.0);
    // The run itself finds no weighted value; the projection refuses such a SIG on its own too.
    const CalculateResult r = CProjection(RunFor("SIG - Unweighted", kClimNoData)).Calculate(rows);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("add up to 0"), std::string::npos) << r.error;
}

TEST_F(Projection, CloseRemovesOnlyTheStateFilesOfItsRun)
{
    const auto other = folder / "OTHER1.nfd";
    std::ofstream(other) << "another run's state";
    AddMember(db, "Two Stations", "200201", 1.0);
    AddMember(db, "Two Stations", "200202", 3.0);
    CProjection p(RunFor("SIG - Two Stations"));
    ASSERT_TRUE(std::filesystem::exists(folder / "200201.nfd"));
    ASSERT_TRUE(std::filesystem::exists(folder / "200202.nfd"));
    EXPECT_EQ(p.DeleteStateFiles(), 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "200201.nfd"));
    EXPECT_FALSE(std::filesystem::exists(folder / "200202.nfd"));
    EXPECT_TRUE(std::filesystem::exists(other));
}

// A run whose station's plain state-file name is held by a file of the user's writes its state
// under another name, and its projection reads that one: the projection equals the one from a
// run that had the plain name. Another run of the station while the projection is open (here
// over June only, so with another end state) takes a name of its own; the projection still goes
// on from its run's state. Close removes its run's file only.
TEST_F(Projection, ProjectsFromItsOwnRunsStateWhateverHoldsThePlainName)
{
    namespace fs = std::filesystem;
    auto read = [](const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<InputDay> rows{RowOf(Weather(60), 2019, 7, 31),
                                     RowOf(Weather(61), 2019, 8, 1)};
    CalculateResult clean;
    {
        CProjection first(RunFor("200201"));
        ASSERT_EQ(first.StateFile("200201"), folder / "200201.nfd");
        clean = first.Calculate(rows);
        ASSERT_TRUE(clean.ok) << clean.error;
        EXPECT_EQ(first.DeleteStateFiles(), 1);
    }
    const fs::path users = folder / "200201.nfd";
    std::ofstream(users) << "the user's notes on station 200201\n";
    fs::permissions(users, fs::perms::owner_read);

    CProjection p(RunFor("200201"));
    ASSERT_EQ(p.StateFile("200201"), folder / "200201_2.nfd");
    {
        ClimWorkingSet june = ws;
        june.endMonth = "June";
        june.endDay = 30;
        CClimAnalysis other(&db);
        other.m_bReadFires = false;
        ASSERT_EQ(other.Run(RunVariableIds(), june), kClimDone);
        ASSERT_EQ(other.StateFileOf("200201"), folder / "200201_3.nfd");
        EXPECT_NE(read(folder / "200201_3.nfd"), read(folder / "200201_2.nfd"));
    }
    const CalculateResult r = p.Calculate(rows);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.days.size(), clean.days.size());
    for (std::size_t d = 0; d < r.days.size(); ++d)
        EXPECT_EQ(r.days[d].values, clean.days[d].values) << "day " << d;

    EXPECT_EQ(p.DeleteStateFiles(), 1);
    EXPECT_FALSE(fs::exists(folder / "200201_2.nfd"));
    EXPECT_TRUE(fs::exists(folder / "200201_3.nfd"));
    EXPECT_EQ(read(users), "the user's notes on station 200201\n");
    EXPECT_EQ(fs::status(users).permissions() & fs::perms::all, fs::perms::owner_read);
    fs::permissions(users, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(Projection, NewDayRules)
{
    // Two more years of 1 August so that its period holds five temperatures: 2017..2019 pool.
    ws.startYear = 2017;
    Obs a = Weather(3), b = Weather(9);
    AddObs(db, "200201", 2017, 8, 1, a);
    AddObs(db, "200201", 2018, 8, 1, b);
    CProjection p(RunFor("200201"));
    CProjectionOptions options;
    const COleDateTime jul31(2019, 7, 31, 0, 0, 0);

    // Same as previous, empty grid: the last observed day (30 July 2019, Weather(59)) and the
    // fixed SOW, greenness and season.
    const InputDay first = p.NewDay(jul31, nullptr, options);
    const Obs last = Weather(59);
    const double expected[] = {double(*last.temp),
                               double(*last.tmax),
                               double(*last.tmin),
                               double(*last.rh),
                               double(*last.rhmax),
                               double(*last.rhmin),
                               double(*last.ws),
                               *last.pptamt,
                               double(*last.pptdur),
                               1,
                               0,
                               0,
                               3};
    for (int c = 1; c < kInputColumns; ++c)
        EXPECT_DOUBLE_EQ(first.Number(c), expected[c - 1]) << InputColumnHeading(c);
    // ... and a copy of the previous row after it.
    InputDay typed = first;
    typed.Set(kInTemp, 99);
    typed.values[kInWind - 1].reset(); // an emptied cell is copied empty, never as 0
    const InputDay second = p.NewDay(jul31 + COleDateTimeSpan(1.0), &typed, options);
    EXPECT_EQ(second.Number(kInTemp), 99);
    EXPECT_FALSE(second.values[kInWind - 1].has_value());

    options.AddType = CProjectionOptions::kBlank;
    const InputDay blank = p.NewDay(jul31, &typed, options);
    EXPECT_TRUE(blank.date.has_value());
    for (const auto& v : blank.values)
        EXPECT_FALSE(v.has_value());

    // Historic percentiles of 1 August: temperatures of 2017 and 2018 only (2019 has none).
    options.AddType = CProjectionOptions::kHistoricPercentiles;
    options.TempPct = 0.5; // index trunc(2 x 0.5) = 1 of the sorted pair
    options.RHPct = 0.1;   // index 0
    options.WindPct = 1.0; // the largest
    const InputDay hist = p.NewDay(COleDateTime(2019, 8, 1, 0, 0, 0), nullptr, options);
    EXPECT_EQ(hist.Number(kInTemp), std::max(*a.temp, *b.temp));
    EXPECT_EQ(hist.Number(kInMaxTemp), std::max(*a.tmax, *b.tmax));
    EXPECT_EQ(hist.Number(kInRH), std::min(*a.rh, *b.rh));
    EXPECT_EQ(hist.Number(kInMinRH), std::min(*a.rhmin, *b.rhmin));
    EXPECT_EQ(hist.Number(kInWind), std::max(*a.ws, *b.ws));
    EXPECT_EQ(hist.Number(kInPcpAmt), 0);
    EXPECT_EQ(hist.Number(kInSeason), 3);
    // A day of the window whose period holds no history of a weather value gets none of it:
    // its weather cells stay empty, never 0 (the window names the day).
    const InputDay noHistory = p.NewDay(COleDateTime(2019, 12, 29, 0, 0, 0), nullptr, options);
    for (int c = kInTemp; c <= kInWind; ++c)
        EXPECT_FALSE(noHistory.values[c - 1].has_value()) << InputColumnHeading(c);
    EXPECT_EQ(noHistory.Number(kInSOW), 1);
    EXPECT_EQ(noHistory.Number(kInSeason), 3);
    // A day outside the annual window (June..December) keeps only its date.
    const InputDay outside = p.NewDay(COleDateTime(2020, 1, 5, 0, 0, 0), nullptr, options);
    for (const auto& v : outside.values)
        EXPECT_FALSE(v.has_value());
}

TEST(ProjectionCells, TypedInputCells)
{
    // A typed weather cell is a number only when all its text is one, and only within the bounds
    // of the observation it stands for; the message names the column and the bounds.
    struct Input
    {
        int col;
        const char* text;
        std::optional<double> value;
        const char* message;
    };
    const Input inputs[] = {
        {kInTemp, " 71 ", 71, ""},
        {kInTemp, "", std::nullopt, ""},
        {kInPcpAmt, "0.25", 0.25, ""},
        {kInRH, "99.9", 99.9, ""}, // the day step takes 99
        // A value beyond its bounds as typed is refused, though its whole part is within them.
        {kInRH, "100.9", std::nullopt, "RH 100.9 is outside 0 to 100 %."},
        {kInTemp, "140.9", std::nullopt, "Temp 140.9 is outside -130 to 140 F."},
        {kInWind, "999.5", std::nullopt, "Wind Spd 999.5 is outside 0 to 999 mph."},
        {kInSOW, "-0.5", std::nullopt, "SOW -0.5 is outside 0 to 9."},
        {kInTemp, "71.6F", std::nullopt,
         "Temp \"71.6F\" is not a number (-130 to 140 F). Type a number."},
        {kInRH, "0x10", std::nullopt, "RH \"0x10\" is not a number (0 to 100 %). Type a number."},
        {kInWind, "nan", std::nullopt, "Wind Spd \"nan\" is not a number (0 to 999 mph). Type a number."},
        {kInPcpAmt, "1,5", std::nullopt,
         "Pcp Amt \"1,5\" is not a number (0 to 99.99 inches). Type a number or leave the cell "
         "empty."},
        {kInMinRH, "500", std::nullopt, "MinRH 500 is outside 0 to 100 %."},
        {kInMaxTemp, "99999", std::nullopt, "MaxTmp 99999 is outside -130 to 140 F."},
        {kInWind, "-4", std::nullopt, "Wind Spd -4 is outside 0 to 999 mph."},
        {kInPcpAmt, "1e30", std::nullopt, "Pcp Amt 1e30 is outside 0 to 99.99 inches."},
        {kInPcpDur, "25", std::nullopt, "Pcp Dur 25 is outside 0 to 24 hours."},
        {kInSeason, "0", std::nullopt, "Season 0 is outside 1 to 4."},
    };
    for (const Input& in : inputs)
    {
        std::optional<double> value = 12345.0;
        EXPECT_EQ(ReadInputCell(in.col, in.text, value), in.message) << in.text;
        EXPECT_EQ(value, in.value) << in.text;
    }
    // Output columns: 1..12 are the library's VarIDs 12..23, 13..19 the Canadian 26..32.
    EXPECT_EQ(OutputColumnVarID(1), 12);
    EXPECT_EQ(OutputColumnVarID(12), 23);
    EXPECT_EQ(OutputColumnVarID(13), 26);
    EXPECT_EQ(OutputColumnVarID(19), 32);
}
