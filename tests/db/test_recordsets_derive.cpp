// The derived observation fields: the daily-record mark, the hourly precipitation of a
// cumulative gauge and the 24-hour extremes and totals, on small documented fixtures and, for
// the 24-hour summaries, on a gap-free hourly series against a brute-force window over the last
// 24 rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "RecordsetsFixture.h"
#include "db/Filters.h"
#include "db/WxSet.h"
#include "platform/Platform.h"

using recordsets_test::RecordsetsTest;

namespace
{

// One observation row of a fixture; unset optionals are stored as NULL.
struct Obs
{
    std::string date; // "YYYY-MM-DD HH:MM:SS"
    std::string type = "R";
    std::optional<long> hour{}, sow{}, temp{}, rh{}, tmpMin{}, pptDur{};
    std::optional<double> pptAmt{}, hourlyPrecip{};
};

std::string Hourly(int dayOfMonth, int hour)
{
    char text[32];
    std::snprintf(text, sizeof text, "1995-07-%02d %02d:00:00", dayOfMonth, hour);
    return text;
}

// The k-th hour (0-based) after 1995-07-01 00:00.
std::string HourAfterStart(int k)
{
    COleDateTime d(1995, 7, 1, 0, 0, 0);
    d += COleDateTimeSpan(0, k, 0, 0);
    return d.ToIsoText();
}

class DeriveTest : public RecordsetsTest
{
protected:
    void Insert(const std::vector<Obs>& rows, const std::string& station = "AB1234")
    {
        db.BeginTrans();
        CStatement insert = db.Prepare(
            "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, SOW, Temp, RH, TmpMin, PPTDUR, "
            "PPTAMT, HourlyPrecip) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        for (const Obs& r : rows)
        {
            insert.Bind(1, station);
            insert.Bind(2, r.date);
            insert.Bind(3, r.type);
            int i = 4;
            for (const auto& v : {r.hour, r.sow, r.temp, r.rh, r.tmpMin, r.pptDur})
            {
                if (v)
                    insert.Bind(i, static_cast<std::int64_t>(*v));
                else
                    insert.BindNull(i);
                ++i;
            }
            for (const auto& v : {r.pptAmt, r.hourlyPrecip})
            {
                if (v)
                    insert.Bind(i, *v);
                else
                    insert.BindNull(i);
                ++i;
            }
            insert.Step();
            insert.Reset();
        }
        db.CommitTrans();
    }

    // One column of the station's rows in date order, "N" for NULL; numbers as %g.
    std::vector<std::string> Column(const std::string& column,
                                    const std::string& station = "AB1234")
    {
        std::vector<std::string> out;
        CStatement q = db.Prepare("SELECT " + column + " FROM WXObs WHERE StationID = '" + station +
                                  "' ORDER BY ObsDate, rowid");
        while (q.Step())
        {
            if (sqlite3_column_type(q.get(), 0) == SQLITE_NULL)
            {
                out.push_back("N");
                continue;
            }
            char text[32];
            std::snprintf(text, sizeof text, "%g", sqlite3_column_double(q.get(), 0));
            out.push_back(text);
        }
        return out;
    }

    void OpenStation(CWxSet& wx, const std::string& sort = "[ObsDate]")
    {
        wx.m_strFilter = filters::EqualsText("StationID", filters::StationKey("AB1234"));
        wx.m_strSort = sort;
        wx.Open();
    }

    int TotalChanges() { return sqlite3_total_changes(db.Handle()); }
};

using V = std::vector<std::string>;

// A "Working" dialog that records what the pass shows.
class RecordingWorking : public platform::Working
{
public:
    void SetCaption(const std::string&) override {}
    void SetMessage(const std::string&) override {}
    void SetCount(long count) override { counts.push_back(count); }
    void SetProgress(int percent) override { progress.push_back(percent); }
    bool Pump() override { return true; }
    bool Cancelled() const override { return false; }
    void Reset() override {}
    std::vector<long> counts;
    std::vector<int> progress;
};

} // namespace

// ---- daily-record mark ----

TEST_F(DeriveTest, DailyObsRule)
{
    Obs o{Hourly(1, 13), "O"}; // an "O" row needs neither hour nor state of weather
    Obs lowerO{Hourly(2, 13), "o"};
    Obs rAtHourWithSow{Hourly(3, 13), "r", 13, 1};
    Obs rAtHourNoSow{Hourly(4, 13), "R", 13};
    Obs rNullHour{Hourly(5, 13), "R", std::nullopt, 1};
    Obs rOtherHour{Hourly(6, 14), "R", 14, 1};
    Obs typeF{Hourly(7, 13), "F", 13, 1};
    Obs typeEmpty{Hourly(8, 13), "", 13, 1};
    Insert({o, lowerO, rAtHourWithSow, rAtHourNoSow, rNullHour, rOtherHour, typeF, typeEmpty});
    db.ExecuteSQL("UPDATE [WXObs] SET [DailyObs] = 1 WHERE [ObsType] = 'F'"); // a stale mark

    CWxSet wx(&db);
    OpenStation(wx);
    wx.MarkDailyObs(13, nullptr, 0);
    EXPECT_EQ(Column("DailyObs"), (V{"1", "1", "1", "0", "0", "0", "0", "0"}));
    ASSERT_FALSE(wx.IsEOF()); // requeried, showing the marks
    wx.MoveLast();
    EXPECT_FALSE(wx.IsFieldNull(&wx.m_DailyObs));
    EXPECT_EQ(wx.m_DailyObs, 0);

    // Only rows whose mark changes are written: a second pass writes nothing.
    const int before = TotalChanges();
    wx.Requery();
    wx.MarkDailyObs(13, nullptr, 0);
    EXPECT_EQ(TotalChanges(), before);
}

TEST_F(DeriveTest, DailyObsProgressCountsAndSteps)
{
    std::vector<Obs> rows;
    for (int k = 0; k < 250; ++k)
        rows.push_back({HourAfterStart(k), "R", k % 24, 1});
    Insert(rows);

    for (long step : {7L, 0L})
    {
        RecordingWorking dialog;
        WorkingProgress progress{&dialog};
        CWxSet wx(&db);
        OpenStation(wx);
        wx.MarkDailyObs(13, &progress, step);
        EXPECT_EQ(dialog.counts, (std::vector<long>{100, 200})) << step;
        EXPECT_EQ(dialog.progress.size(), step == 7 ? 35u : 0u);
        if (step == 7)
        {
            EXPECT_EQ(dialog.progress.back(), 35);
        }
    }
}

// Fault fixed: after a row whose write failed, the pass stayed on that row for ever. Fixture:
// 5 rows, two of them refused by a trigger. Before: no return. After: the other three rows are
// marked, the two keep their old value, and one warning names the error once.
TEST_F(DeriveTest, DailyObsMovesOnAfterARowErrorAndReportsOnce)
{
    Insert({{Hourly(1, 13), "O"},
            {Hourly(2, 13), "O", std::nullopt, std::nullopt, 99},
            {Hourly(3, 13), "O"},
            {Hourly(4, 13), "O", std::nullopt, std::nullopt, 99},
            {Hourly(5, 13), "O"}});
    db.ExecuteDirect("CREATE TRIGGER lockrow BEFORE UPDATE ON WXObs WHEN OLD.Temp = 99 "
                     "BEGIN SELECT RAISE(ABORT, 'observation is locked'); END");
    CWxSet wx(&db);
    OpenStation(wx);
    wx.MarkDailyObs(13, nullptr, 0);
    EXPECT_EQ(Column("DailyObs"), (V{"1", "N", "1", "N", "1"}));
    const auto& messages = headless.services.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("observation is locked"), std::string::npos);
    EXPECT_NE(messages[0].text.find("2 observations were not marked"), std::string::npos);
    EXPECT_EQ(messages[0].icon, platform::Icon::Warning);
}

// ---- hourly precipitation from the running totals of a gauge ----

// Each hour's rain is the rise of the gauge's running total since the last good total: a blank
// total leaves its hour missing and the next hour counts from the last good one, a fall is a
// reset, and a total more than 24 hours old counts nothing. The first total of all has nothing
// before it. Hand-worked from the totals.
TEST_F(DeriveTest, HourlyPrecipFromGaugeTotals)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::optional<double>>> totals;
        V expected;
        long missing;
        const char* start;
    };
    const Case cases[] = {
        {"consecutive hours",
         {{Hourly(1, 0), 0},
          {Hourly(1, 1), 0},
          {Hourly(1, 2), 0.25},
          {Hourly(1, 3), 0.5},
          {Hourly(1, 4), 0.5},
          {Hourly(1, 5), 0},
          {Hourly(1, 6), 0.125}},
         {"N", "0", "0.25", "0.25", "0", "0", "0.125"},
         1,
         "1995-07-01 01:00"},
        {"a blank total: the next hour counts from the last good one",
         {{Hourly(1, 0), 1.50},
          {Hourly(1, 1), 1.51},
          {Hourly(1, 2), std::nullopt},
          {Hourly(1, 3), 1.52}},
         {"N", "0.01", "N", "0.01"},
         2,
         "1995-07-01 01:00"},
        {"hours without a row: the rise since the last good total",
         {{Hourly(1, 0), 0}, {Hourly(1, 2), 0.25}, {Hourly(1, 4), 0.5}},
         {"N", "0.25", "0.25"},
         1,
         "1995-07-01 02:00"},
        {"a fall is a reset and counts on from the lower total; after an hour without a total it "
         "hides what fell in it",
         {{Hourly(1, 0), 0},
          {Hourly(1, 1), 0.5},
          {Hourly(1, 2), 1.0},
          {Hourly(1, 3), 0.2},
          {Hourly(1, 4), 0.4},
          {Hourly(1, 5), std::nullopt},
          {Hourly(1, 6), 0.1}},
         {"N", "0.5", "0.5", "0", "0.2", "N", "N"},
         3,
         "1995-07-01 01:00"},
        {"across midnight for 24 hours, no longer",
         {{Hourly(1, 23), 1.0}, {Hourly(2, 0), 1.05}, {Hourly(3, 0), 1.25}, {Hourly(4, 2), 1.5}},
         {"N", "0.05", "0.2", "N"},
         2,
         "1995-07-02 00:00"},
    };
    for (const Case& c : cases)
    {
        db.ExecuteSQL("DELETE FROM [WXObs]");
        std::vector<Obs> rows;
        for (const auto& [date, total] : c.totals)
        {
            Obs r{date};
            r.pptAmt = total;
            rows.push_back(r);
        }
        Insert(rows);
        CWxSet wx(&db);
        OpenStation(wx);
        COleDateTime start;
        EXPECT_EQ(wx.ComputeHourlyPrecip(start), c.missing) << c.name;
        EXPECT_EQ(start.Format("%Y-%m-%d %H:%M"), c.start) << c.name;
        EXPECT_EQ(Column("HourlyPrecip"), c.expected) << c.name;
        // The set is requeried and shows what was written.
        ASSERT_FALSE(wx.IsEOF());
        wx.MoveNext();
        EXPECT_FALSE(wx.IsFieldNull(&wx.m_HourlyPrecip)) << c.name;
        EXPECT_FLOAT_EQ(wx.m_HourlyPrecip, std::stof(c.expected[1])) << c.name;
    }
}

// A rain that cannot be known never clears or changes what a row holds; nothing is written twice.
TEST_F(DeriveTest, HourlyPrecipKeepsWhatCannotBeKnown)
{
    Insert({{Hourly(1, 0), "R", {}, {}, {}, {}, {}, {}, 0.3, 9.0},
            {Hourly(1, 1), "R", {}, {}, {}, {}, {}, {}, std::nullopt, 8.0},
            {Hourly(1, 2), "R", {}, {}, {}, {}, {}, {}, 0.0, std::nullopt},
            {Hourly(1, 3), "R", {}, {}, {}, {}, {}, {}, 0.1, std::nullopt}});
    CWxSet wx(&db);
    OpenStation(wx);
    COleDateTime start;
    std::vector<hourlyrain::Note> notes;
    // The fall after the hour without a total is a reset that hides what fell in that hour: the
    // row of the fall keeps what it holds too.
    EXPECT_EQ(wx.ComputeHourlyPrecip(start, [&notes](double, const hourlyrain::RowRain& rain)
                                     { notes.push_back(rain.note); }),
              3);
    EXPECT_EQ(start.Format("%H"), "03");
    EXPECT_EQ(Column("HourlyPrecip"), (V{"9", "8", "N", "0.1"}));
    EXPECT_EQ(notes, (std::vector<hourlyrain::Note>{
                         hourlyrain::Note::NoEarlierTotal, hourlyrain::Note::Missing,
                         hourlyrain::Note::Reset, hourlyrain::Note::None}));

    // Unchanged values are not written again.
    const int before = TotalChanges();
    wx.Requery();
    EXPECT_EQ(wx.ComputeHourlyPrecip(start), 3);
    EXPECT_EQ(TotalChanges(), before);

    // No total at all: -1 and nothing written.
    db.ExecuteSQL("UPDATE [WXObs] SET [PPTAMT] = NULL");
    wx.Requery();
    COleDateTime untouched(2000, 1, 1, 0, 0, 0);
    EXPECT_EQ(wx.ComputeHourlyPrecip(untouched), -1);
    EXPECT_EQ(untouched.GetYear(), 2000);
    EXPECT_EQ(TotalChanges(), before + 4); // the four rows of the update

    // An empty set.
    CWxSet empty(&db);
    empty.m_strFilter = "[StationID] = 'NONE'";
    empty.Open();
    EXPECT_EQ(empty.ComputeHourlyPrecip(untouched), -1);

    // Filling only what is empty (the upgrade): a stored hourly rain stays, an empty one is
    // filled.
    db.ExecuteSQL("UPDATE [WXObs] SET [PPTAMT] = 0.5 + 0.1 * CAST(strftime('%H', [ObsDate]) AS "
                  "REAL), [HourlyPrecip] = NULL");
    db.ExecuteSQL("UPDATE [WXObs] SET [HourlyPrecip] = 0.7 WHERE [ObsDate] = '" + Hourly(1, 2) +
                  "'");
    wx.Requery();
    EXPECT_EQ(wx.ComputeHourlyPrecip(start, {}, true), 1);
    EXPECT_EQ(Column("HourlyPrecip"), (V{"N", "0.1", "0.7", "0.1"}));
}

// A daily row among hourly rows holds the rain of its 24 hours: once the hours before it are all
// known (a dry hour after an unknown one counts as known), its own hour had the rest, and the
// hourly total after it counts on past it: day 2's 0.45 in less the 0.30 in of its hours leaves
// 0.15 in at 13:00, and 14:00 rose 0.05 in over 1.30 + 0.15. A daily row without hourly rows in
// its 24 hours (a daily station) and one whose hours are not known keep what they hold.
TEST_F(DeriveTest, HourlyPrecipOfDailyRowsAmongHourlyRows)
{
    Insert({{Hourly(1, 12), "R", {}, {}, {}, {}, {}, {}, 1.00},
            {Hourly(1, 13), "O", {}, {}, {}, {}, {}, {}, 0.9, 7.0},
            {Hourly(1, 14), "R", {}, {}, {}, {}, {}, {}, 1.00},
            {Hourly(2, 11), "R", {}, {}, {}, {}, {}, {}, 1.30},
            {Hourly(2, 12), "R", {}, {}, {}, {}, {}, {}, 1.30},
            {Hourly(2, 13), "O", {}, {}, {}, {}, {}, {}, 0.45},
            {Hourly(2, 14), "R", {}, {}, {}, {}, {}, {}, 1.50},
            {Hourly(4, 13), "O", {}, {}, {}, {}, {}, {}, 0.2, 7.0}});
    CWxSet wx(&db);
    OpenStation(wx);
    COleDateTime start;
    EXPECT_EQ(wx.ComputeHourlyPrecip(start), 3);
    EXPECT_EQ(start.Format("%d %H"), "01 14");
    EXPECT_EQ(Column("HourlyPrecip"), (V{"N", "7", "0", "0.3", "0", "0.15", "0.05", "7"}));
}

// The hourly rain of the rows one import gave, among the station's other rows: counted from the
// file's own totals only. Each case: the rows as the import left them (the file's rows added or
// merged, the others as another reader or an earlier file stored them), what the file gave, and
// the hourly rain afterwards, worked by hand.
TEST_F(DeriveTest, ImportRainCountsOnlyTheFilesOwnTotals)
{
    struct Given
    {
        std::string date;
        std::optional<double> value;
        bool holds = true, added = true;
        char type = 'R';
    };
    struct Case
    {
        const char* name;
        std::vector<Obs> rows;
        std::vector<Given> given;
        V expected;
        std::vector<hourlyrain::Note> notes; // of the given rows
    };
    using hourlyrain::Note;
    auto row = [](int hour, std::optional<double> amount, std::optional<double> rain,
                  const char* type = "R")
    { return Obs{Hourly(1, hour), type, {}, {}, {}, {}, {}, {}, amount, rain}; };
    const std::vector<Case> cases = {
        {"another reader's hours keep their rain; their amounts (24-hour sums) are no totals",
         {row(0, 0.30, 0.10), row(1, 0.30, 0.0), row(2, 5.12, {}), row(3, 5.15, {})},
         {{Hourly(1, 2), 5.12}, {Hourly(1, 3), 5.15}},
         {"0.1", "0", "N", "0.03"},
         {Note::NoEarlierTotal, Note::None}},
        {"a stored hour between the file's totals is that hour's own rain",
         {row(0, 1.00, {}), row(1, 0.02, 0.02), row(2, 1.05, {})},
         {{Hourly(1, 0), 1.00}, {Hourly(1, 2), 1.05}},
         {"N", "0.02", "0.03"},
         {Note::NoEarlierTotal, Note::None}},
        {"an hour a stored hour after it may hold already keeps what it holds",
         {row(10, 1.50, {}), row(11, 1.51, {}), row(12, 1.52, 0.02)},
         {{Hourly(1, 10), 1.50, true, false}, {Hourly(1, 11), 1.51, true, false}},
         {"N", "N", "0.02"},
         {Note::NoEarlierTotal, Note::HeldLater}},
        {"an hour that held a rain is counted again: no stored hour was counted over it",
         {row(10, 1.50, {}), row(11, 1.51, 0.05), row(12, 1.52, 0.01)},
         {{Hourly(1, 10), 1.50, true, false}, {Hourly(1, 11), 1.51, true, false}},
         {"N", "0.01", "0.01"},
         {Note::NoEarlierTotal, Note::None}},
        {"the file gives that hour too: it is counted again from the file",
         {row(10, 1.50, {}), row(11, 1.51, {}), row(12, 1.52, 0.02)},
         {{Hourly(1, 10), 1.50, true, false},
          {Hourly(1, 11), 1.51, true, false},
          {Hourly(1, 12), 1.52, true, false}},
         {"N", "0.01", "0.01"},
         {Note::NoEarlierTotal, Note::None, Note::None}},
        {"hours added before stored ones are counted: no hour stored before them",
         {row(0, 1.00, {}), row(1, 1.10, {}), row(2, 0.70, 0.5)},
         {{Hourly(1, 0), 1.00}, {Hourly(1, 1), 1.10}},
         {"N", "0.1", "0.5"},
         {Note::NoEarlierTotal, Note::None}},
        {"a row that keeps another amount keeps its rain; the file's total is counted from",
         {row(0, 1.00, {}), row(1, 0.30, 0.05, "O"), row(2, 1.20, {})},
         {{Hourly(1, 0), 1.00}, {Hourly(1, 1), 1.10, false, false}, {Hourly(1, 2), 1.20}},
         {"N", "0.05", "0.1"},
         {Note::NoEarlierTotal, Note::None, Note::None}},
    };
    for (const Case& c : cases)
    {
        db.ExecuteSQL("DELETE FROM [WXObs]");
        Insert(c.rows);
        std::vector<CWxSet::ImportReading> given;
        for (const Given& g : c.given)
        {
            CWxSet::ImportReading r;
            r.time = COleDateTime::FromIsoText(g.date).m_dt;
            r.type = g.type;
            r.value = g.value;
            r.holds = g.holds;
            r.added = g.added;
            given.push_back(r);
        }
        CWxSet wx(&db);
        OpenStation(wx);
        COleDateTime start;
        std::vector<Note> notes;
        wx.CountImportRain(given, start,
                           [&notes](double, const hourlyrain::RowRain& rain)
                           { notes.push_back(rain.note); });
        EXPECT_EQ(Column("HourlyPrecip"), c.expected) << c.name;
        EXPECT_EQ(notes, c.notes) << c.name;
    }
}

// ---- 24-hour extremes and totals ----

TEST_F(DeriveTest, Summaries24RisingTemperatures)
{
    std::vector<Obs> rows;
    for (int k = 0; k < 30; ++k)
    {
        Obs r{HourAfterStart(k)};
        r.temp = 50 + (k + 1); // row k+1 holds 50 + (k+1) degrees
        r.rh = 80 - k;
        rows.push_back(r);
    }
    Insert(rows);
    CWxSet wx(&db);
    OpenStation(wx);
    wx.Compute24HourSummaries();
    ASSERT_FALSE(wx.IsEOF()); // requeried: the first row with its new extremes
    EXPECT_EQ(wx.m_TmpMin, 51);
    EXPECT_EQ(wx.m_RHMax, 80);
    const V tmin = Column("TmpMin"), tmax = Column("TmpMax");
    EXPECT_EQ(tmin[29], "57"); // the 7th row's temperature
    EXPECT_EQ(tmax[29], "80");
    EXPECT_EQ(Column("RHMax")[29], "74");
    EXPECT_EQ(Column("RHMin")[29], "51");
    EXPECT_EQ(tmin[0], "51");
    EXPECT_EQ(tmax[0], "51");
}

// The day's rain of rows that hold their hours' rain is dayrain's (db/DayRain.h): the summaries
// write no PPTAMT or PPTDUR over them.
TEST_F(DeriveTest, Summaries24LeaveTheDayRainOfHourlyRows)
{
    std::vector<Obs> rows;
    for (int k = 0; k < 30; ++k)
    {
        Obs r{HourAfterStart(k)};
        r.temp = 60;
        r.hourlyPrecip = k % 5 == 0 ? 0.25 : 0.0;
        rows.push_back(r);
    }
    Insert(rows);
    CWxSet wx(&db);
    OpenStation(wx);
    wx.Compute24HourSummaries();
    const V amt = Column("PPTAMT"), dur = Column("PPTDUR");
    for (int k = 0; k < 30; ++k)
    {
        EXPECT_EQ(amt[k], "N") << k;
        EXPECT_EQ(dur[k], "N") << k;
    }
}

TEST_F(DeriveTest, Summaries24GapEmptiesTheWindow)
{
    std::vector<Obs> rows;
    for (int k = 0; k < 5; ++k)
    {
        Obs r{HourAfterStart(k)};
        r.temp = 90 - k;
        r.rh = 10 + k;
        rows.push_back(r);
    }
    Obs after{HourAfterStart(4 + 30)};
    after.temp = 40;
    after.rh = 70;
    rows.push_back(after);
    Insert(rows);
    CWxSet wx(&db);
    OpenStation(wx);
    wx.Compute24HourSummaries();
    EXPECT_EQ(Column("TmpMin").back(), "40");
    EXPECT_EQ(Column("TmpMax").back(), "40");
    EXPECT_EQ(Column("RHMin").back(), "70");
    EXPECT_EQ(Column("RHMax").back(), "70");
}

// Fault fixed: an hourly value derived from a 24-hour total that falls while the duration grows
// came out negative. Fixture: 24 hours with duration 2 and amount 0.5, then duration 3 with the
// amount 0.3, then duration 4 with 0.4. Before: -0.2 for the 25th row. After: 0, and 0.1 for the
// 26th.
TEST_F(DeriveTest, Summaries24NoNegativeHourFromFallingTotals)
{
    std::vector<Obs> rows;
    for (int k = 0; k < 26; ++k)
    {
        Obs r{HourAfterStart(k)};
        r.temp = 60;
        r.pptDur = k < 24 ? 2 : (k == 24 ? 3 : 4);
        r.pptAmt = k < 24 ? 0.5 : (k == 24 ? 0.3 : 0.4);
        rows.push_back(r);
    }
    Insert(rows);
    CWxSet wx(&db);
    OpenStation(wx);
    wx.Compute24HourSummaries();
    const V hp = Column("HourlyPrecip");
    EXPECT_EQ(hp[23], "0");
    EXPECT_EQ(hp[24], "0");
    EXPECT_EQ(std::stod(hp[25]), std::stod("0.1")) << hp[25];
}

// Fault fixed: a first row with neither a temperature nor stored extremes stored the starting
// minimum 9999 as its TmpMin. After: TmpMin stays as it was (NULL).
TEST_F(DeriveTest, Summaries24StoresNoMarkerValues)
{
    Obs first{HourAfterStart(0)};
    first.rh = 40;
    Obs second{HourAfterStart(1)};
    second.temp = 70;
    second.rh = 30;
    Insert({first, second});
    CWxSet wx(&db);
    OpenStation(wx);
    wx.Compute24HourSummaries();
    EXPECT_EQ(Column("TmpMin"), (V{"N", "70"}));
    EXPECT_EQ(Column("TmpMax"), (V{"N", "70"}));
    EXPECT_EQ(Column("RHMin"), (V{"40", "30"}));
}

TEST_F(DeriveTest, Summaries24DailyRowAfterADayIsLeftAlone)
{
    Obs hourly{HourAfterStart(0)};
    hourly.temp = 70;
    Obs daily{HourAfterStart(24), "O"};
    daily.temp = 50;
    daily.tmpMin = 45;
    Insert({hourly, daily});
    CWxSet wx(&db);
    OpenStation(wx);
    wx.Compute24HourSummaries();
    EXPECT_EQ(Column("TmpMin"), (V{"70", "45"}));
    EXPECT_EQ(Column("TmpMax"), (V{"70", "N"}));
    // The hourly row gives neither its rain nor 24-hour totals: its rain stays missing.
    EXPECT_EQ(Column("HourlyPrecip"), (V{"N", "N"}));
}

// An hour whose rain is missing stays missing, and no 24-hour total is written over a window
// that holds it: rows 25 to 27 (their windows reach back to the fourth row), while the 28th row's
// window of 24 wet hours of 0.1 in holds 2.4 in.
TEST_F(DeriveTest, Summaries24MissingHourStaysMissing)
{
    std::vector<Obs> rows;
    for (int k = 0; k < 30; ++k)
    {
        Obs r{HourAfterStart(k)};
        r.temp = 60;
        if (k != 3)
            r.hourlyPrecip = 0.1;
        rows.push_back(r);
    }
    Insert(rows);
    CWxSet wx(&db);
    OpenStation(wx);
    wx.Compute24HourSummaries();
    EXPECT_EQ(Scalar("SELECT count(*) FROM WXObs WHERE HourlyPrecip IS NULL"), "1");
}

TEST_F(DeriveTest, Summaries24TouchOnlyTheRowsOfTheSet)
{
    std::vector<Obs> rows;
    for (int k = 0; k < 48; ++k)
    {
        Obs r{HourAfterStart(k)};
        r.temp = 60 + k % 7;
        rows.push_back(r);
    }
    Insert(rows, "AB1234");
    Insert(rows, "CD5678");
    CWxSet wx(&db);
    wx.m_strFilter = filters::StationDateRange("AB1234", HourAfterStart(24), HourAfterStart(47));
    wx.m_strSort = "[ObsDate]";
    wx.Open();
    wx.Compute24HourSummaries();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WXObs WHERE TmpMin IS NOT NULL"), "24");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WXObs WHERE TmpMin IS NOT NULL AND "
                     "(StationID <> 'AB1234' OR ObsDate < '" +
                     HourAfterStart(24) + "')"),
              "0");
}

// A gap-free hourly series against the brute-force window over the last 24 rows.
TEST_F(DeriveTest, Summaries24AgreeWithBruteForceOnAGapFreeSeries)
{
    const int n = 24 * 40;
    unsigned seed = 2718;
    auto next = [&seed](int range)
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    std::vector<Obs> rows;
    std::vector<long> temp(n), rh(n);
    std::vector<double> precip(n);
    for (int k = 0; k < n; ++k)
    {
        Obs r{HourAfterStart(k)};
        temp[k] = 30 + next(70);
        rh[k] = 5 + next(95);
        precip[k] = next(4) == 0 ? 0.01 * (1 + next(30)) : 0.0;
        r.temp = temp[k];
        r.rh = rh[k];
        r.hourlyPrecip = precip[k];
        rows.push_back(r);
    }
    Insert(rows);
    CWxSet wx(&db);
    OpenStation(wx);
    wx.Compute24HourSummaries();

    const V tmin = Column("TmpMin"), tmax = Column("TmpMax"), hmin = Column("RHMin"),
            hmax = Column("RHMax");
    for (int k = 0; k < n; ++k)
    {
        const int from = std::max(0, k - 23);
        const long tMin = *std::min_element(temp.begin() + from, temp.begin() + k + 1);
        const long tMax = *std::max_element(temp.begin() + from, temp.begin() + k + 1);
        const long hMin = *std::min_element(rh.begin() + from, rh.begin() + k + 1);
        const long hMax = *std::max_element(rh.begin() + from, rh.begin() + k + 1);
        ASSERT_EQ(tmin[k], std::to_string(tMin)) << k;
        ASSERT_EQ(tmax[k], std::to_string(tMax)) << k;
        ASSERT_EQ(hmin[k], std::to_string(hMin)) << k;
        ASSERT_EQ(hmax[k], std::to_string(hMax)) << k;
    }
}

// The imports open the set on their work table, other callers with a statement of their own:
// both reach the same rows in the same order as the set.
TEST_F(DeriveTest, Summaries24OnAWorkTableAndOnAStatement)
{
    std::vector<Obs> rows;
    for (int k = 0; k < 30; ++k)
    {
        Obs r{HourAfterStart(k)};
        r.temp = 50 + (k + 1);
        rows.push_back(r);
    }
    Insert(rows);
    db.ExecuteDirect("CREATE TABLE cvrTempWx AS SELECT * FROM WXObs");

    CWxSet work(&db);
    work.m_strSort = "[ObsDate]";
    work.Open(CRecordset::dynaset, "cvrTempWx");
    work.Compute24HourSummaries();
    EXPECT_EQ(Scalar("SELECT TmpMin FROM cvrTempWx ORDER BY ObsDate LIMIT 1 OFFSET 29"), "57");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WXObs WHERE TmpMin IS NOT NULL"), "0");

    CWxSet statement(&db);
    statement.Open(CRecordset::dynaset,
                   "SELECT * FROM WXObs WHERE [StationID] = 'AB1234' ORDER BY [ObsDate] DESC");
    statement.m_strSort.clear();
    statement.Compute24HourSummaries();
    // Walked latest first, every row is "earlier" than the one before: the window never moves.
    EXPECT_EQ(Column("TmpMin").front(), "51");
    statement.Close();

    statement.Open(CRecordset::dynaset,
                   "SELECT * FROM WXObs WHERE [StationID] = 'AB1234' ORDER BY [ObsDate]");
    db.ExecuteSQL("UPDATE [WXObs] SET [TmpMin] = NULL, [TmpMax] = NULL");
    statement.Compute24HourSummaries();
    EXPECT_EQ(Column("TmpMin")[29], "57");
    EXPECT_EQ(Column("TmpMax")[29], "80");
    statement.Close();

    // A statement without the columns the pass reads is refused, not read as nulls.
    statement.Open(CRecordset::dynaset, "SELECT [StationID], [ObsDate] FROM WXObs");
    EXPECT_THROW(statement.Compute24HourSummaries(), CDBException);
}

// Rows whose ids lie far apart (stations imported side by side) take the same values as rows
// with neighbouring ids; a row that refuses the write stops the pass there, keeping the rows
// before it.
TEST_F(DeriveTest, Summaries24SameForScatteredRowIdsAndStopAtARefusedRow)
{
    const int n = 60;
    std::vector<Obs> rows;
    for (int k = 0; k < n; ++k)
    {
        Obs r{HourAfterStart(k)};
        r.temp = 40 + (k * 7) % 31;
        r.rh = 10 + (k * 5) % 67;
        r.hourlyPrecip = k % 4 == 0 ? 0.02 * (k % 5) : 0.0;
        rows.push_back(r);
    }
    for (const Obs& r : rows)
        for (const char* station : {"AB1234", "X1", "X2", "X3", "X4", "X5"})
            Insert({r}, station);
    Insert(rows, "CD5678");

    for (const char* station : {"AB1234", "CD5678"})
    {
        CWxSet wx(&db);
        wx.m_strFilter = filters::EqualsText("StationID", filters::StationKey(station));
        wx.m_strSort = "[ObsDate]";
        wx.Open();
        wx.Compute24HourSummaries();
    }
    for (const char* column : {"TmpMin", "TmpMax", "RHMin", "RHMax", "PPTAMT", "PPTDUR"})
    {
        SCOPED_TRACE(column);
        EXPECT_EQ(Column(column, "AB1234"), Column(column, "CD5678"));
        EXPECT_EQ(Column(column, "X1"), V(n, "N"));
    }
    EXPECT_NE(Column("TmpMin", "CD5678")[n - 1], "N");

    db.ExecuteSQL("UPDATE [WXObs] SET [TmpMin] = NULL, [TmpMax] = NULL, [RHMin] = NULL, "
                  "[RHMax] = NULL, [PPTAMT] = NULL, [PPTDUR] = NULL");
    const std::string refused =
        Scalar("SELECT rowid FROM WXObs WHERE StationID = 'CD5678' ORDER BY ObsDate LIMIT 1 "
               "OFFSET 30");
    db.ExecuteDirect("CREATE TRIGGER [Refuse] BEFORE UPDATE ON [WXObs] WHEN NEW.rowid = " +
                     refused + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    CWxSet wx(&db);
    wx.m_strFilter = filters::EqualsText("StationID", filters::StationKey("CD5678"));
    wx.m_strSort = "[ObsDate]";
    wx.Open();
    EXPECT_THROW(wx.Compute24HourSummaries(), CDBException);
    const V tmin = Column("TmpMin", "CD5678");
    EXPECT_EQ(std::count(tmin.begin(), tmin.begin() + 30, "N"), 0);
    EXPECT_EQ(std::count(tmin.begin() + 30, tmin.end(), "N"), n - 30);
}
