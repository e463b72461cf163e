// The weather-stream exports on a hand-made station: the daily weather file, the wind file and
// both weather streams against golden files worked out by hand, each read back by a small parser
// of its own; the options that are refused; a file that cannot be created; a working set
// without rows; and the cloud-cover rule.
#include "ExchangeFixture.h"

#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "exchange/SolarGeometry.h"
#include "exchange/WeatherStreams.h"
#include "tests/support/full_disk.h"

#include <cmath>
#include <fstream>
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
// - 1 July: the 13:00 daily observation (24-hour rain 0.25 in, wind as code 8 only, a gust) and
//   a 14:00 reading with 100 % humidity and 0.10 in of rain in the hour; a 15:00 reading
//   without a temperature, which no file shows;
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
};

} // namespace

TEST_F(Streams, DailyWindAndStreamFilesMatchTheirGoldenFiles)
{
    const StreamOptions o = All(1);
    const StreamResult r = streams::ExportStreams(*db, *WorkingSet(), o);
    ASSERT_EQ(r.status, StreamResult::Written) << r.message;
    EXPECT_EQ(r.days, 2);
    EXPECT_EQ(r.windLines, 5);
    EXPECT_EQ(r.streamLines, 5);

    const std::string wtr = ReadText(o.weatherPath);
    const std::string wnd = ReadText(o.windPath);
    const std::string wxs = ReadText(o.streamPath);
    EXPECT_EQ(wtr, Golden("streams.wtr"));
    EXPECT_EQ(wnd, Golden("streams.wnd"));
    EXPECT_EQ(wxs, Golden("streams_gust.wxs"));

    // Read back: one line per day that has rows (no line for 2 July, none dated 0/0).
    const auto days = Numbers(wtr);
    ASSERT_EQ(days.size(), 2u);
    // 1 July: the daily observation's 24-hour rain (0.25 in, not a gauge difference), lowest
    // 80 at 1300, highest 85 at 1400, humidity 30 to 99 (100 capped), rain in the 14:00 hour.
    EXPECT_EQ(days[0],
              (std::vector<double>{7, 1, 25, 1300, 1400, 80, 85, 99, 30, 5000, 1400, 1400}));
    EXPECT_EQ(days[1], (std::vector<double>{7, 3, 0, 200, 1305, 50, 72, 90, 38, 5000}));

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

    // The wind file cannot be created: the weather file started before it is dropped, so a file
    // that was there keeps what it held (it used to be left empty).
    StreamOptions o = All(0);
    o.windPath = (folder / "missing" / "out.wnd").string();
    std::ofstream(o.weatherPath) << "an older weather file\n";
    StreamResult r = streams::ExportStreams(*db, *WorkingSet(), o);
    EXPECT_EQ(r.status, StreamResult::CannotCreate);
    EXPECT_EQ(r.message, "ERROR:  Can not create output file:\n" + o.windPath);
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
