// The weather-stream exports on a hand-made station: the daily weather file, the wind file and
// both weather streams against golden files worked out by hand, each read back by a small parser
// of its own; the daily file's rain from the rows' hourly rain and daily observations and its
// repeated days, on hand-made stations and on a real hourly station; the options that are refused;
// a file that cannot be created; a working set without rows; and the cloud-cover rule.
#include "ExchangeFixture.h"

#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "exchange/SolarGeometry.h"
#include "exchange/WeatherStreams.h"
#include "tests/support/full_disk.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

using namespace exchange_test;
using streams::StreamOptions;
using streams::StreamResult;

namespace
{

std::string Golden(const std::string& name)
{
    return ReadText(std::filesystem::path(CORVATH_TEST_DATA_DIR).parent_path() / "exchange" /
                    "golden" / name);
}

// The whitespace-separated numbers of each line after the first `skip` lines.
std::vector<std::vector<double>> Numbers(const std::string& text, int skip = 0)
{
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i < skip && std::getline(in, line); ++i)
    {
    }
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::vector<double> row;
        double v;
        while (words >> v)
            row.push_back(v);
        if (!row.empty())
            rows.push_back(row);
    }
    return rows;
}

// Station TS0001 at 45 N 105 W, 5000 ft. Three days in July 2021, the middle one without rows:
// - 1 July: the 13:00 daily observation (24-hour rain 0.25 in, none in its own hour, wind as
//   code 8 only, a gust) and a 14:00 reading with 100 % humidity and 0.10 in of rain in the hour;
//   a 15:00 reading without a temperature, which no file shows;
// - 3 July: a night reading (no solar value, wind code 2), a noon reading measuring half the
//   clear-sky radiation, and a 13:05 reading whose gust of 120 is out of range.
class Streams : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db->ExecuteSQL("INSERT INTO [WxStation] ([StationID],[Name],[LatDegrees],[LonDegrees],"
                       "[Elevation]) VALUES ('TS0001','TEST STATION',45.0,-105.0,5000)");
        const long half = static_cast<long>(
            solar::PotentialSolarRadiation(2021, 7, 3, 12, 0, 45.0, 105.0, 5000, 0, 0) / 2.0);
        const std::string rows[] = {
            "('2021-07-01 13:00:00','O',80,30,0.25,0.0,5,8,NULL,NULL,12,200)",
            "('2021-07-01 14:00:00','R',85,100,0.10,0.10,6,6,270,500,NULL,NULL)",
            "('2021-07-01 15:00:00','R',NULL,40,0.0,0.0,6,6,270,600,NULL,NULL)",
            "('2021-07-03 02:00:00','R',50,90,0.0,0.0,2,2,NULL,0,NULL,NULL)",
            "('2021-07-03 12:00:00','R',70,40,0.0,0.0,4,4,180," + std::to_string(half) + ",9,170)",
            "('2021-07-03 13:05:00','R',72,38,0.0,0.0,3,5,200,NULL,120,210)",
        };
        for (const std::string& r : rows)
            db->ExecuteSQL("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],"
                           "[PPTAMT],[HourlyPrecip],[WS],[WDir],[CORCT2],[SolarRadiation],"
                           "[GustSpd],[GustDir]) VALUES ('TS0001'," +
                           r.substr(1));
        // A reading of another station on the same day, which no file of TS0001 shows.
        db->ExecuteSQL("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH]) "
                       "VALUES ('OTHER1','2021-07-01 16:00:00','R',99,1)");
    }

    std::unique_ptr<CCorvathSet> WorkingSet(const std::string& key = "TS0001", long year = 2021)
    {
        auto ws = std::make_unique<CCorvathSet>(db.get());
        ws->m_SIGStation = key;
        ws->m_StartYear = ws->m_EndYear = year;
        ws->m_StartMonth = "January";
        ws->m_EndMonth = "December";
        ws->m_StartDay = 1;
        ws->m_EndDay = 31;
        return ws;
    }

    StreamOptions All(int windChoice)
    {
        StreamOptions o;
        o.weather = o.wind = o.stream = true;
        o.weatherPath = (folder / "out.wtr").string();
        o.windPath = (folder / "out.wnd").string();
        o.streamPath = (folder / "out.wxs").string();
        o.windChoice = windChoice;
        return o;
    }

    // Rows of a station: "'date','type',temp,rh,pptamt,hourly precip" each.
    void AddRows(const std::string& station, const std::vector<std::string>& rows)
    {
        for (const std::string& r : rows)
            db->ExecuteSQL("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],"
                           "[PPTAMT],[HourlyPrecip]) VALUES ('" +
                           station + "'," + r + ")");
    }

    // The lines of the daily weather file of the station over the years and annual window.
    std::vector<std::string> WeatherLines(const std::string& station, long y1, long y2,
                                          const char* startMonth = "January", long startDay = 1,
                                          const char* endMonth = "December", long endDay = 31)
    {
        auto ws = WorkingSet(station, y1);
        ws->m_EndYear = y2;
        ws->m_StartMonth = startMonth;
        ws->m_StartDay = startDay;
        ws->m_EndMonth = endMonth;
        ws->m_EndDay = endDay;
        StreamOptions o;
        o.weather = true;
        o.weatherPath = (folder / (station + ".wtr")).string();
        const StreamResult r = streams::ExportStreams(*db, *ws, o);
        EXPECT_EQ(r.status, StreamResult::Written) << r.message;
        std::vector<std::string> lines;
        std::istringstream in(ReadText(o.weatherPath));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        EXPECT_EQ(r.days, static_cast<long>(lines.size()));
        return lines;
    }
};

} // namespace

TEST_F(Streams, DailyWindAndStreamFilesMatchTheirGoldenFiles)
{
    const StreamOptions o = All(1);
    const StreamResult r = streams::ExportStreams(*db, *WorkingSet(), o);
    ASSERT_EQ(r.status, StreamResult::Written) << r.message;
    EXPECT_EQ(r.days, 3);
    EXPECT_EQ(r.windLines, 5);
    EXPECT_EQ(r.streamLines, 5);

    const std::string wtr = ReadText(o.weatherPath);
    const std::string wnd = ReadText(o.windPath);
    const std::string wxs = ReadText(o.streamPath);
    EXPECT_EQ(wtr, Golden("streams.wtr"));
    EXPECT_EQ(wnd, Golden("streams.wnd"));
    EXPECT_EQ(wxs, Golden("streams_gust.wxs"));

    // Read back: a line per day from the first row on (none dated 0/0), 2 July repeating 1 July
    // without its rain.
    const auto days = Numbers(wtr);
    ASSERT_EQ(days.size(), 3u);
    // 1 July: the daily observation, the first row, stores no rain of its own hour (its 24-hour
    // amount is no rain of the day's hours); the 14:00 reading stores 0.10 in, which fell after
    // the row before (1300) by 1400. Lowest 80 at 1300, highest 85 at 1400, humidity 30 to 99
    // (100 capped).
    EXPECT_EQ(days[0],
              (std::vector<double>{7, 1, 10, 1300, 1400, 80, 85, 99, 30, 5000, 1300, 1400}));
    EXPECT_EQ(days[1], (std::vector<double>{7, 2, 0, 1300, 1400, 80, 85, 99, 30, 5000}));
    EXPECT_EQ(days[2], (std::vector<double>{7, 3, 0, 200, 1305, 50, 72, 90, 38, 5000}));

    // Wind lines: month, day, time, speed, direction, cloud cover. Code 8 is north (360), code 2
    // east (90); rain gives 100 % cloud, the night and a missing solar value 0, half the
    // clear-sky radiation 50.
    const auto winds = Numbers(wnd);
    ASSERT_EQ(winds.size(), 5u);
    EXPECT_EQ(winds[0], (std::vector<double>{7, 1, 1300, 5, 360, 0}));
    EXPECT_EQ(winds[1], (std::vector<double>{7, 1, 1400, 6, 270, 100}));
    EXPECT_EQ(winds[2], (std::vector<double>{7, 3, 200, 2, 90, 0}));
    EXPECT_EQ(winds[3], (std::vector<double>{7, 3, 1200, 4, 180, 50}));
    EXPECT_EQ(winds[4], (std::vector<double>{7, 3, 1305, 3, 200, 0}));

    // The stream: header, then year, month, day, hour x 100, temp, RH, hourly rain, gust speed and
    // direction (-9999 when missing), cloud cover.
    EXPECT_EQ(wxs.substr(0, wxs.find("Year")),
              "RAWS_ELEVATION: 5000\nRAWS_WINDS: Gust\nRAWS_UNITS: English\n\n");
    const auto lines = Numbers(wxs, 5);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], (std::vector<double>{2021, 7, 1, 1300, 80, 30, 0, 12, 200, 0}));
    EXPECT_EQ(lines[1], (std::vector<double>{2021, 7, 1, 1400, 85, 100, 0.1, -9999, -9999, 100}));
    EXPECT_EQ(lines[4], (std::vector<double>{2021, 7, 3, 1300, 72, 38, 0, 120, 210, 0}));
}

// The daily weather file's days worked out by hand from the hourly rain the rows store: never
// from their precipitation amounts (PPTAMT), which here rise, fall and jump as a gauge's totals
// would and give no rain of their own.
TEST_F(Streams, WeatherFileRainIsTheRowsHourlyRain)
{
    AddRows(
        "TS0002",
        {"'2020-12-31 23:00:00','R',40,80,1.20,0.30", "'2021-01-01 00:00:00','R',41,85,1.20,0.00",
         "'2021-01-01 01:00:00','R',42,90,1.90,NULL", "'2021-01-01 02:00:00','R',43,100,1.35,0.15",
         "'2021-01-01 03:00:00','R',39,95,1.40,0.05", "'2021-01-01 04:00:00','R',45,70,0.00,0.00",
         "'2021-01-01 05:00:00','R',NULL,70,0.50,0.04", "'2021-01-01 06:00:00','R',44,60,0.02,0.02",
         "'2021-01-02 00:00:00','R',30,50,0.12,0.10", "'2021-01-02 12:00:00','R',50,20,0.12,0.00",
         "'2021-01-02 13:00:00','O',52,18,0.15,NULL", "'2021-01-05 13:00:00','O',55,40,0.30,NULL"});
    // 1 January: 01:00 stores no rain (its total's rise of 0.70 is none); 02:00 stores 0.15, the
    //   day's first rain, which began after the row before (0100) and ends at 0200; 03:00 adds
    //   0.05 (end 0300); the 05:00 row has no temperature and is passed over, but its 0.04 fell
    //   by 06:00, which adds it to its own 0.02: 0.26 in all, ending at 0600. Lowest 39 at 0300,
    //   highest 45 at 0400, humidity 60 to 99 (100 capped).
    // 2 January: 00:00 stores 0.10, the first row of the day (start and end 0000); the 13:00
    //   daily observation among hourly rows stores no rain of its own hour, and its 24-hour
    //   amount is the rain those hours hold already: it brings none.
    // 3 and 4 January have no rows: they repeat 2 January without its rain.
    // 5 January: a daily observation with no hourly row in its 24 hours is the station's report
    //   of them: its 0.30 is the day's rain, by 1300.
    EXPECT_EQ(WeatherLines("TS0002", 2021, 2021), (std::vector<std::string>{
                                                      "1 1 26 300 400 39 45 99 60 0 100 600",
                                                      "1 2 10 0 1300 30 52 50 18 0 0 0",
                                                      "1 3 0 0 1300 30 52 50 18 0",
                                                      "1 4 0 0 1300 30 52 50 18 0",
                                                      "1 5 30 1300 1300 55 55 40 40 0 1300 1300",
                                                  }));
    // A working set that begins on 5 January gives that day the same rain, and one of 2020 the
    // 0.30 its only row stores (no reading before it is needed).
    EXPECT_EQ(WeatherLines("TS0002", 2021, 2021, "January", 5),
              (std::vector<std::string>{"1 5 30 1300 1300 55 55 40 40 0 1300 1300"}));
    EXPECT_EQ(WeatherLines("TS0002", 2020, 2020),
              (std::vector<std::string>{"12 31 30 2300 2300 40 40 80 80 0 2300 2300"}));

    // An hourly row just before the working set, outside it, still makes a daily observation
    // one among hourly rows: the 24 hours it reports are held by those rows.
    AddRows("TS0005", {"'2021-01-31 20:00:00','R',40,80,0.20,0.20",
                       "'2021-02-01 13:00:00','O',45,60,0.20,NULL"});
    EXPECT_EQ(WeatherLines("TS0005", 2021, 2021, "February", 1),
              (std::vector<std::string>{"2 1 0 1300 1300 45 45 60 60 0"}));
}

// A station of daily observations: each reports the 24 hours up to it, so days of rain in a row
// keep each its own rain (as rises of the amounts they would get 50, 0 and 0). A daily
// observation within the 24 hours of another (a changed observation hour) brings only what its
// amount adds to that one's: the hours they share are counted once.
TEST_F(Streams, DailyObservationsBringTheirDaysRain)
{
    AddRows(
        "TS0003",
        {"'2021-03-01 13:00:00','O',60,30,0.50,NULL", "'2021-03-02 13:00:00','O',61,31,0.30,NULL",
         "'2021-03-03 13:00:00','O',62,32,0.30,NULL", "'2021-03-04 13:00:00','O',63,33,0.00,NULL",
         "'2021-03-06 13:00:00','O',64,34,0.04,NULL", "'2021-03-07 08:00:00','O',65,35,0.10,NULL",
         "'2021-03-08 08:00:00','O',66,36,0.05,NULL"});
    EXPECT_EQ(WeatherLines("TS0003", 2021, 2021), (std::vector<std::string>{
                                                      "3 1 50 1300 1300 60 60 30 30 0 1300 1300",
                                                      "3 2 30 1300 1300 61 61 31 31 0 1300 1300",
                                                      "3 3 30 1300 1300 62 62 32 32 0 1300 1300",
                                                      "3 4 0 1300 1300 63 63 33 33 0",
                                                      "3 5 0 1300 1300 63 63 33 33 0",
                                                      "3 6 4 1300 1300 64 64 34 34 0 1300 1300",
                                                      "3 7 6 800 800 65 65 35 35 0 800 800",
                                                      "3 8 5 800 800 66 66 36 36 0 800 800",
                                                  }));
}

// Rows on the same day of the year in two years (a one-day annual window) are two days: each
// keeps its own line and its own rain, and the days between repeat the first without rain.
TEST_F(Streams, OneDayOfTheYearInTwoYearsIsTwoDays)
{
    AddRows("TS0004", {"'2020-07-01 12:00:00','R',70,30,0.10,0.10",
                       "'2021-07-01 12:00:00','R',75,35,0.30,0.30"});
    const auto lines = WeatherLines("TS0004", 2020, 2021, "July", 1, "July", 1);
    ASSERT_EQ(lines.size(), 366u); // 1 July 2020 to 1 July 2021
    EXPECT_EQ(lines.front(), "7 1 10 1200 1200 70 70 30 30 0 1200 1200");
    EXPECT_EQ(lines[1], "7 2 0 1200 1200 70 70 30 30 0");
    EXPECT_EQ(lines[364], "6 30 0 1200 1200 70 70 30 30 0");
    EXPECT_EQ(lines.back(), "7 1 30 1200 1200 75 75 35 35 0 1200 1200");
}

TEST_F(Streams, ViewStreamSkipsIncompleteRowsAndChecksGusts)
{
    CWxSet set(db.get());
    set.m_strFilter = "[StationID] = 'TS0001'";
    set.m_strSort = "[ObsDate]";
    set.Open();
    const auto average = folder / "average.wxs";
    const auto gust = folder / "gust.wxs";
    EXPECT_EQ(streams::WriteWxsFile(set, average, false), 3);
    EXPECT_EQ(streams::WriteWxsFile(set, gust, true), 3);
    EXPECT_EQ(ReadText(average), Golden("streams_view_average.wxs"));
    EXPECT_EQ(ReadText(gust), Golden("streams_view_gust.wxs"));
    // Rows without an azimuth (13:00 of 1 July, 02:00 of 3 July) or a temperature are left
    // out; 13:05 keeps its minutes; its gust of 120 mph is out of range and written -9999.
    const auto rows = Numbers(ReadText(gust), 5);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<double>{2021, 7, 1, 1400, 85, 100, 0.1, -9999, -9999, 100}));
    EXPECT_EQ(rows[1], (std::vector<double>{2021, 7, 3, 1200, 70, 40, 0, 9, 170, 50}));
    EXPECT_EQ(rows[2], (std::vector<double>{2021, 7, 3, 1305, 72, 38, 0, -9999, -9999, 0}));
    EXPECT_EQ(Numbers(ReadText(average), 5)[2],
              (std::vector<double>{2021, 7, 3, 1305, 72, 38, 0, 3, 200, 0}));
}

TEST_F(Streams, RefusedOptionsAndFailures)
{
    const struct
    {
        const char* name;
        bool weather, wind, stream;
        const char *a, *b, *c;
        const char* message;
    } cases[] = {
        {"nothing chosen", false, false, false, "a", "b", "c",
         "ERROR: At least one file type must be selected."},
        {"chosen without a name", true, true, false, "a.wtr", "", "",
         "ERROR: A required file name is blank."},
        {"weather and wind on one path", true, true, false, "x.wtr", "X.WTR", "",
         "ERROR: Identical names selected for output files."},
        {"stream on the wind file's path", false, true, true, "", "dir/../x.wnd", "x.wnd",
         "ERROR: Identical names selected for output files."},
        {"an unchosen file's path is not compared", true, false, true, "x", "x", "y", ""},
    };
    for (const auto& c : cases)
    {
        StreamOptions o;
        o.weather = c.weather;
        o.wind = c.wind;
        o.stream = c.stream;
        o.weatherPath = c.a;
        o.windPath = c.b;
        o.streamPath = c.c;
        EXPECT_EQ(streams::ValidateStreamOptions(o), c.message) << c.name;
    }
    // A typed name of a file the program is using (the open database, its journal not yet
    // there) is refused by name, as one chosen in the file dialog is.
    for (const std::string& used : {db->GetPath().string(), db->GetPath().string() + "-journal"})
    {
        StreamOptions typed;
        typed.stream = true;
        typed.streamPath = used;
        const std::string refusal = streams::ValidateStreamOptions(typed);
        EXPECT_EQ(refusal.rfind("Cannot write to\n" + used + "\n", 0), 0u) << refusal;
    }

    // The wind file cannot be created: the weather file started before it is dropped, so a file
    // that was there keeps what it held (it used to be left empty).
    StreamOptions o = All(0);
    o.windPath = (folder / "missing" / "out.wnd").string();
    std::ofstream(o.weatherPath) << "an older weather file\n";
    StreamResult r = streams::ExportStreams(*db, *WorkingSet(), o);
    EXPECT_EQ(r.status, StreamResult::CannotCreate);
    // What was not done, then why.
    EXPECT_EQ(r.message, "ERROR:  Can not create output file:\n" + o.windPath + "\n" + o.windPath +
                             "\nCannot find this file.\nVerify that the correct path and file name "
                             "are given.");
    EXPECT_EQ(ReadText(o.weatherPath), "an older weather file\n");
    EXPECT_FALSE(std::filesystem::exists(o.streamPath));
    std::filesystem::remove(o.weatherPath);

    r = streams::ExportStreams(*db, *WorkingSet("TS0001", 1999), All(0));
    EXPECT_EQ(r.status, StreamResult::NoRows);
    EXPECT_EQ(r.message,
              "ERROR: No matching weather observation records.\n Redefine Working Set Query. \n\n");

    r = streams::ExportStreams(*db, *WorkingSet("SIG - Washington RAWS"), All(0));
    EXPECT_EQ(r.status, StreamResult::NotAStation);

    // A full disk: the export says why and leaves no file of it (no empty or cut file).
    for (const StreamOptions& made = All(0);
         const std::string* path : {&made.weatherPath, &made.windPath, &made.streamPath})
        std::filesystem::remove(*path);
    const auto station = WorkingSet();
    {
        testsupport::ScopedFullDisk full;
        ASSERT_TRUE(full.Active());
        r = streams::ExportStreams(*db, *station, All(0));
    }
    EXPECT_EQ(r.status, StreamResult::CannotWrite);
    EXPECT_EQ(r.message, "ERROR: Unable to write output file:\n" + All(0).weatherPath +
                             "\nDestination disk drive is full.");
    for (const std::string& path : {All(0).weatherPath, All(0).windPath, All(0).streamPath})
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

// The cloud cover of a line follows the rain written on it (the row's hourly rain), not the
// 24-hour amount the row stores. Station TS0002 (no solar sensor) on 10 July 2021: the hourly
// reading at 10:00 carries the day's 0.30 in; the 13:00 daily observation's hour was dry (its 24
// hours' amount is 0.30); a reading at 16:00 stores 0.004 in, written 0.00. Only the 10:00 line is
// rainy: 100 % cloud there, 0 on the dry lines without a solar reading. The wind file of the
// export and the weather export's stream follow the same lines.
TEST_F(Streams, CloudCoverFollowsTheRainWrittenOnTheLine)
{
    for (const std::string r :
         {"'2021-07-10 10:00:00','R',70,60,0.30,0.30", "'2021-07-10 13:00:00','O',75,50,0.30,0.0",
          "'2021-07-10 16:00:00','R',72,55,0.304,0.004"})
        db->ExecuteSQL("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],"
                       "[PPTAMT],[HourlyPrecip],[WS],[CORCT2]) VALUES ('TS0002'," +
                       r + ",5,180)");
    // Rain and cloud cover of the stream lines, and the wind file's cloud cover.
    const std::vector<std::vector<double>> expected = {{0.30, 100}, {0.0, 0}, {0.0, 0}};

    StreamOptions o = All(0);
    ASSERT_EQ(streams::ExportStreams(*db, *WorkingSet("TS0002"), o).status,
              StreamResult::Written);
    const auto stream = Numbers(ReadText(o.streamPath), 5);
    const auto wind = Numbers(ReadText(o.windPath));
    ASSERT_EQ(stream.size(), 3u);
    ASSERT_EQ(wind.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(stream[i][6], expected[i][0], 1e-9) << i;
        EXPECT_EQ(stream[i][9], expected[i][1]) << i;
        EXPECT_EQ(wind[i][5], expected[i][1]) << i;
    }

    CWxSet set(db.get());
    set.m_strFilter = "[StationID] = 'TS0002'";
    set.m_strSort = "[ObsDate]";
    set.Open();
    const auto view = folder / "view.wxs";
    ASSERT_EQ(streams::WriteWxsFile(set, view, false), 3);
    const auto lines = Numbers(ReadText(view), 5);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(lines[i][6], expected[i][0], 1e-9) << i;
        EXPECT_EQ(lines[i][9], expected[i][1]) << i;
    }
}

TEST(CloudCover, Rule)
{
    const struct
    {
        std::optional<long> solar;
        std::optional<double> precip;
        double potential;
        int cover;
    } cases[] = {
        {std::nullopt, 0.0, 800.0, 0},    // no solar reading, dry
        {std::nullopt, 0.02, 800.0, 100}, // no solar reading, raining
        {800, 0.02, 800.0, 100},          // rain overrides the radiation
        {0, 0.0, 0.0, 0},                 // night
        {50, 0.0, 100.0, 0},              // potential of 100 or less counts as night
        {800, 0.0, 800.0, 0},             // measured equals the potential
        {400, 0.0, 800.0, 50},            // half the potential
        {900, std::nullopt, 800.0, 0},    // above the potential: not negative
        {1, 0.0, 800.0, 99},              // truncated, not rounded (99.875)
    };
    for (const auto& c : cases)
        EXPECT_EQ(streams::CloudCover(c.solar, c.precip, c.potential), c.cover)
            << (c.solar ? *c.solar : -1) << " " << c.potential;
}

// A real hourly station: Saddle Mountain, WA (452701) of the demo database, 2020 and the first
// two days of 2021 (see data/demo/README), whose hourly records ("R") carry the running total of
// its rain gauge and whose 13:00 daily observations ("O") the 24 hours' rain up to them; the
// import stored each hour's rain (and the rest of each observation's amount in its own hour).
// Days worked out by hand from its stored rows (elevation 650 ft):
// - 2 January 2020: 0.039 in at 18:00, which fell after 17:00; lowest 34 at 0000, highest 46
//   first at 1200, humidity 40 to 97;
// - 23 January 2020: 0.039 in at each of 03:00, 11:00, 12:00, 17:00 and 19:00 (the daily
//   observation's 0.273 in is the rain of those hours before it and of 14:00 to 17:00 the day
//   before, none left for its own hour): 20 hundredths, from 0200 (the row before 03:00) to 1900;
//   lowest 38 first at 0300, highest 42 at 1500, humidity 96 to 99;
// - 12 December 2020, the last day before 19 days without rows: no rain, lowest 28 at 0800,
//   highest 42 first at 1300, humidity 63 to 94; 13 to 31 December repeat it.
// Every day's rain is the hourly rain its rows store, and in the weather stream the hourly lines
// of each observation's 24 hours add up to its amount (where the hourly lines, each rounded to
// the hundredth, add up to more, the observation's line carries none): the rain is counted once.
TEST(StreamsRealStation, SaddleMountainRainIsCountedOnce)
{
    platform::ScopedHeadless headless;
    const auto folder = NewFolder("streams_demo");
    std::filesystem::copy_file(std::filesystem::path(CORVATH_PROGRAM_DIR) / "demo" /
                                   "Corvath Demo.cvr",
                               folder / "Demo.cvr");
    {
        CDatabase db;
        db.Open(folder / "Demo.cvr");
        CCorvathSet ws(&db);
        ws.m_SIGStation = "452701";
        ws.m_StartYear = 2020;
        ws.m_EndYear = 2021;
        ws.m_StartMonth = "January";
        ws.m_StartDay = 1;
        ws.m_EndMonth = "December";
        ws.m_EndDay = 31;
        StreamOptions o;
        o.weather = true;
        o.weatherPath = (folder / "saddle.wtr").string();
        o.stream = true;
        o.streamPath = (folder / "saddle.wxs").string();
        const StreamResult r = streams::ExportStreams(db, ws, o);
        ASSERT_EQ(r.status, StreamResult::Written) << r.message;

        // The daily observations' 24-hour amounts, in hundredths as the column holds them
        // (single precision), and their times; the hourly rain of each day's rows, as the column
        // holds it.
        std::vector<std::pair<double, long>> observations; // days since 2020-01-01, hundredths
        std::map<std::chrono::sys_days, double> stored;
        {
            CStatement s = db.Prepare("SELECT [ObsDate], [PPTAMT], [ObsType], [HourlyPrecip] FROM "
                                      "[WXObs] WHERE [StationID] = '452701' ORDER BY 1");
            while (s.Step())
            {
                const std::string when = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
                const std::chrono::sys_days day = std::chrono::year(std::stoi(when.substr(0, 4))) /
                                                  std::stoi(when.substr(5, 2)) /
                                                  std::stoi(when.substr(8, 2));
                stored[day] += static_cast<float>(sqlite3_column_double(s.get(), 3));
                if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2))) !=
                    "O")
                    continue;
                char text[32];
                std::snprintf(text, sizeof text, "%.2f",
                              static_cast<double>(static_cast<float>(sqlite3_column_double(s.get(), 1))));
                const long hundredths = std::lround(std::strtod(text, nullptr) * 100.0);
                const double since =
                    (day - std::chrono::sys_days(std::chrono::year(2020) / 1 / 1)).count() +
                    std::stoi(when.substr(11, 2)) / 24.0;
                observations.emplace_back(since, hundredths);
            }
        }
        ASSERT_EQ(observations.size(), 349u);

        std::vector<std::string> lines;
        std::istringstream in(ReadText(o.weatherPath));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // A line for every day from 1 January 2020 to 2 January 2021, in order.
        ASSERT_EQ(lines.size(), 368u);
        std::chrono::sys_days day = std::chrono::year(2020) / 1 / 1;
        for (const std::string& line : lines)
        {
            const std::chrono::year_month_day date(day);
            const auto numbers = Numbers(line + "\n");
            ASSERT_EQ(numbers.size(), 1u) << line;
            EXPECT_EQ(numbers[0][0], static_cast<unsigned>(date.month())) << line;
            EXPECT_EQ(numbers[0][1], static_cast<unsigned>(date.day())) << line;
            // A day without rows repeats the day before without its rain.
            const auto found = stored.find(day);
            EXPECT_EQ(numbers[0][2], found == stored.end() ? 0 : std::round(found->second * 100.0))
                << line;
            day += std::chrono::days(1);
        }
        EXPECT_EQ(lines[1], "1 2 4 0 1200 34 46 97 40 650 1700 1800");
        EXPECT_EQ(lines[22], "1 23 20 300 1500 38 42 99 96 650 200 1900");
        for (int d = 12; d <= 31; ++d)
            EXPECT_EQ(lines[static_cast<std::size_t>(334 + d)],
                      "12 " + std::to_string(d) + " 0 800 1300 28 42 94 63 650");

        // The stream: year, month, day, time, temperature, humidity, hourly rain, ...
        std::vector<std::pair<double, long>> hours; // days since 2020-01-01, hundredths
        for (const auto& row : Numbers(ReadText(o.streamPath)))
        {
            ASSERT_EQ(row.size(), 10u);
            const std::chrono::sys_days date = std::chrono::year(static_cast<int>(row[0])) /
                                               static_cast<int>(row[1]) / static_cast<int>(row[2]);
            const double since =
                (date - std::chrono::sys_days(std::chrono::year(2020) / 1 / 1)).count() +
                row[3] / 100.0 / 24.0;
            hours.emplace_back(since, std::lround(row[6] * 100.0));
        }
        ASSERT_GT(hours.size(), 8000u);
        // The 24 hours of an observation whose rain has missing hours (-9999) cannot add up:
        // those of the first day of the file, whose first reading has nothing before it to
        // count from, and of 1 January 2021, whose first reading comes more than 24 hours
        // after the last one.
        std::vector<double> withMissingHours;
        for (const auto& [when, amount] : observations)
        {
            long sum = 0, wetHours = 0, own = -1;
            bool missing = false;
            for (const auto& [time, hundredths] : hours)
                if (time > when - 1.0 + 1e-6 && time <= when + 1e-6)
                {
                    missing = missing || hundredths == -999900;
                    sum += hundredths;
                    if (time > when - 1e-6)
                        own = hundredths;
                    else if (hundredths > 0)
                        ++wetHours;
                }
            if (missing)
                withMissingHours.push_back(when);
            else if (sum != amount)
            {
                // Only the rounding of the hourly lines (half a hundredth each at most) can lift
                // them above the amount, and the observation's line then carries nothing.
                EXPECT_EQ(own, 0) << "observation " << when;
                EXPECT_GT(sum, amount) << "observation " << when;
                EXPECT_LE(2 * (sum - amount), wetHours) << "observation " << when;
            }
        }
        ASSERT_EQ(withMissingHours.size(), 2u);
        EXPECT_NEAR(withMissingHours[0], 13.0 / 24.0, 1e-6);
        EXPECT_NEAR(withMissingHours[1], 366.0 + 13.0 / 24.0, 1e-6);
    }
    std::filesystem::remove_all(folder);
}
