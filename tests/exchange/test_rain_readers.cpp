// The rain the WRCC and user-defined layout readers store: readings between whole hours go to
// the hour ending after them, a step's limit is per hour of elapsed time and a refused rise is
// missing, hours absent from a file are named, millimetres are converted, and the 24-hour
// extremes take the known hours only.
#include "WxReadersFixture.h"

#include <gtest/gtest.h>

namespace exchange_test
{
namespace
{
// A WRCC listing of precipitation totals and temperatures only, its precipitation in `unit`.
std::string Listing(const std::string& unit, const std::string& lines)
{
    return ":LST," + unit + ",Deg F\n:Date/Time,Precip,Av Air\n:YYMMDDhhmm,Total,Temp\n" + lines;
}

const char* kHours = "SELECT [Hour],ifnull(round([HourlyPrecip],3),'N') FROM [WXObs] ORDER BY "
                     "[ObsDate]";
} // namespace

TEST_F(WxReaders, WrccRainByTheRules)
{
    struct Case
    {
        const char* name;
        std::string listing;
        const char* rows; // Hour|HourlyPrecip
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"a reading at :45, the first of its hour, goes to the hour ending after it",
         Listing("in", "0701011000,1.00,60\n0701011045,1.10,61\n0701011200,1.20,62\n"),
         "10|N\n11|0.1\n12|0.1", ""},
        {"readings within an hour: the last of the hour ending makes its row",
         Listing("in", "0701011000,1.00,60\n0701011020,1.05,61\n0701011100,1.10,62\n"),
         "10|N\n11|0.1", "its rain (0.050 in) is counted in the hour of 01/01/2007 11:00"},
        {"millimetres are converted: 25.4 mm is an inch",
         Listing("mm", "0701010000,0.0,60\n0701010100,2.54,61\n0701010200,27.94,62\n"),
         "0|N\n1|0.1\n2|1.0", ""},
        {"the limit of 2 inches a step is per hour: 2.6 in over 19 hours is rain",
         Listing("in", "0701010000,0.00,60\n0701010100,-9999,60\n0701011900,2.60,60\n"),
         "0|N\n1|N\n19|2.6", "counted from the last good total (0.000 in at 01/01/2007 00:00)"},
        {"a rise beyond the limit of its hours leaves its hour missing, not dry",
         Listing("in", "0701010000,0.00,60\n0701010100,2.60,60\n0701010200,2.70,60\n"),
         "0|N\n1|N\n2|0.1", "Current Precip (  2.6000) is invalid"},
        {"hours absent from the listing: the next hour's rain covers them, and the log says so",
         Listing("in", "0701010000,1.00,60\n0701010100,1.10,60\n0701010400,1.40,60\n"),
         "0|N\n1|0.1\n4|0.3",
         "Record Number 3, 0701010400 - the hours after 01/01/2007 01:00 are absent from the "
         "file: its rain (0.300 in) is the rise of the precipitation total over them"},
    };
    for (const Case& c : cases)
    {
        db->ExecuteDirect("DELETE FROM [WXObs]");
        EXPECT_EQ(Wrcc(c.listing), 0) << c.name << "\n" << Log();
        EXPECT_EQ(Rows(*db, kHours), c.rows) << c.name << "\n" << Log();
        EXPECT_NE(Log().find(c.logged), std::string::npos) << c.name << "\n" << Log();
    }
}

// A unit the reader does not know is named and its totals are not read; nothing is assumed.
TEST_F(WxReaders, WrccUnknownPrecipitationUnitIsRefusedByName)
{
    EXPECT_EQ(Wrcc(Listing("cm", "0701010000,0.0,60\n0701010100,2.54,61\n")), 1) << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[Temp],ifnull([HourlyPrecip],'N') FROM [WXObs] ORDER BY "
                        "[ObsDate]"),
              "0|60|N\n1|61|N");
    EXPECT_NE(Log().find("\tError: the header of line 1 names the precipitation unit \"cm\", "
                         "which is not known (\"in\" or \"mm\"): the precipitation under it is "
                         "not read\n"),
              std::string::npos)
        << Log();
}

// An hour with a missing temperature or humidity gets both extremes of its 24 hours from the
// hours that are known, a maximum and a minimum alike.
TEST_F(WxReaders, WrccExtremesTakeTheKnownHoursOnly)
{
    const std::string listing = ":LST,Deg F,%\n:Date/Time,Av Air,Rel\n:YYMMDDhhmm,Temp,Humidty\n"
                                "0701010000,50,40\n"
                                "0701010100,60,30\n"
                                "0701010200,-9999,-9999\n"
                                "0701010300,70,20\n";
    EXPECT_EQ(Wrcc(listing), 0) << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],ifnull([TmpMin],'N'),ifnull([TmpMax],'N'),"
                        "ifnull([RHMin],'N'),ifnull([RHMax],'N') FROM [WXObs] ORDER BY [ObsDate]"),
              "0|50|50|40|40\n1|50|60|30|40\n2|50|60|30|40\n3|50|70|20|40");
}

// A layout's line at 12:45 belongs to the hour ending 13:00, the daily observation's hour.
TEST_F(WxReaders, GenericLineBetweenHoursGoesToTheHourEndingAfterIt)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fRainGauge};
    EXPECT_EQ(Generic("bbbbbb,07/05/2019,11:00,70,1.00\n"
                      "bbbbbb,07/05/2019,12:00,71,1.00\n"
                      "bbbbbb,07/05/2019,12:45,72,1.20\n"
                      "bbbbbb,07/05/2019,14:00,73,1.25\n",
                      layout),
              0)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[ObsType],[Temp],ifnull(round([HourlyPrecip],3),'N') FROM "
                        "[WXObs] ORDER BY [ObsDate]"),
              "11|R|70|N\n12|R|71|0.0\n13|O|72|0.2\n14|R|73|0.05");
}

// "Precip Amt" of a station's hourly series is each hour's rain; of a daily file, the day's.
TEST_F(WxReaders, GenericPrecipAmountOfHourlyAndDailyFiles)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fPrecipAmount};
    EXPECT_EQ(Generic("bbbbbb,07/05/2019,11:00,70,0.00\n"
                      "bbbbbb,07/05/2019,12:00,71,0.10\n"
                      "bbbbbb,07/05/2019,13:00,72,0.05\n",
                      layout),
              0)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],ifnull(round([HourlyPrecip],3),'N') FROM [WXObs] WHERE "
                        "[StationID] = 'bbbbbb' ORDER BY [ObsDate]"),
              "11|0.0\n12|0.1\n13|0.05");

    EXPECT_EQ(Generic("cccccc,07/05/2019,13:00,70,0.40\n"
                      "cccccc,07/06/2019,13:00,71,0.00\n"
                      "cccccc,07/07/2019,13:00,72,1.10\n",
                      layout),
              0)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT ifnull([HourlyPrecip],'N'),round([PPTAMT],2) FROM [WXObs] WHERE "
                        "[StationID] = 'cccccc' ORDER BY [ObsDate]"),
              "N|0.4\nN|0.0\nN|1.1");
}

} // namespace exchange_test

namespace exchange_test
{
// A station's hourly series through a layout: the 13:00 daily row holds the rain and the wet
// hours of the 24 hours ending at it, made from the hours; a day with an hour whose rain is not
// known has no day's rain (missing, never 0.00).
TEST_F(WxReaders, GenericHourlyStationsDailyRain)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fHourlyPrecip};
    std::string file;
    // 07/04 12:00 to 07/06 13:00, every hour; 0.10 in at 15:00 and 20:00 of 07/04 and at 02:00
    // of 07/05; the rain of 07/05 18:00 is not known.
    for (int h = 12; h <= 24 + 24 + 13; ++h)
    {
        const int day = 4 + h / 24, hour = h % 24;
        const bool wet = h == 15 || h == 20 || h == 26;
        char line[80];
        std::snprintf(line, sizeof line, "bbbbbb,07/%02d/2019,%02d:00,70,%s\n", day, hour,
                      h == 42 ? "" : wet ? "0.10" : "0.00");
        file += line;
    }
    EXPECT_EQ(Generic(file, layout), 0) << Log();
    EXPECT_EQ(Rows(*db, "SELECT substr([ObsDate],1,10),[ObsType],ifnull(round([PPTAMT],2),'N'),"
                        "ifnull([PPTDUR],'N') FROM [WXObs] WHERE [Hour] = 13 ORDER BY [ObsDate]"),
              "2019-07-04|O|N|N\n2019-07-05|O|0.3|3\n2019-07-06|O|N|N");
}

// A 13:00 line of a layout (Overwrite Duplicates) over stored hours of a gauge: the stored
// hour's rain and its gauge total stay, the other hours are not rewritten, and the day's rain of
// the 13:00 row is the 24 hours' sum, not the gauge's running total.
TEST_F(WxReaders, GenericLineOverStoredGaugeHours)
{
    for (int h = 0; h <= 37; ++h)
    {
        const COleDateTime t = COleDateTime(2019, 7, 4, 0, 0, 0) + COleDateTimeSpan(0, h, 0, 0);
        const double total = 1.00 + (h >= 20 ? 0.60 : 0.0);
        db->ExecuteDirect("INSERT INTO [WXObs] ([StationID],[ObsDate],[Hour],[ObsType],[DailyObs],"
                          "[PrecipTotal],[HourlyPrecip]) VALUES ('bbbbbb','" +
                          t.Format("%Y-%m-%d %H:%M:%S") + "'," + std::to_string(t.GetHour()) +
                          ",'R',0," + std::to_string(total) + "," + (h == 20 ? "0.6" : "0.0") +
                          ")");
    }
    const std::string hours = Rows(*db, "SELECT [ObsDate],round([HourlyPrecip],2),[PrecipTotal] "
                                        "FROM [WXObs] WHERE [Hour] <> 13 ORDER BY [ObsDate]");
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp};
    EXPECT_EQ(Generic("bbbbbb,07/05/2019,13:00,80\n", layout), 0) << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Temp],round([HourlyPrecip],2),round([PrecipTotal],2),"
                        "round([PPTAMT],2),[PPTDUR] FROM [WXObs] WHERE [ObsDate] = "
                        "'2019-07-05 13:00:00'"),
              "80|0.0|1.6|0.6|1");
    EXPECT_EQ(Rows(*db, "SELECT [ObsDate],round([HourlyPrecip],2),[PrecipTotal] FROM [WXObs] "
                        "WHERE [Hour] <> 13 ORDER BY [ObsDate]"),
              hours);
}
} // namespace exchange_test

namespace exchange_test
{
// A line's "Precip Amt" has one meaning, by the rule the day's rain is derived by: a line with
// another line of the file less than half a day from it gives its hour's rain; a line without a
// row that near, the day's; a line only stored rows lie that near is refused by its line. No
// amount is dropped without a word.
TEST_F(WxReaders, GenericPrecipAmountOfLinesHoursApartIsTheirHoursRain)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fPrecipAmount};
    EXPECT_EQ(Generic("dddddd,07/05/2019,08:00,70,0.10\n"
                      "dddddd,07/05/2019,12:00,71,0.20\n",
                      layout),
              0)
        << Log();
    EXPECT_NE(Log().find("Appended 2 records"), std::string::npos) << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],ifnull(round([HourlyPrecip],3),'N') FROM [WXObs] WHERE "
                        "[StationID] = 'dddddd' ORDER BY [ObsDate]"),
              "8|0.1\n12|0.2");

    // A 13:00 observation and a 15:00 line of one file: both amounts are their hours' rain.
    EXPECT_EQ(Generic("ffffff,07/05/2019,13:00,70,0.40\n"
                      "ffffff,07/05/2019,15:00,70,0.25\n",
                      layout),
              0)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],ifnull(round([HourlyPrecip],3),'N') FROM [WXObs] WHERE "
                        "[StationID] = 'ffffff' ORDER BY [ObsDate]"),
              "13|0.4\n15|0.25");

    // A daily station's stored observation, then a file's line two hours after it: the file
    // does not tell whether its amount is the hour's or the day's, and the row's day's rain is
    // made from its hours: the amount is refused by its line, the line's other values stored;
    // the observation keeps the day's amount it was given.
    EXPECT_EQ(Generic("eeeeee,07/05/2019,13:00,70,0.40\n", layout), 0) << Log();
    EXPECT_EQ(Generic("eeeeee,07/05/2019,15:00,71,0.25\n", layout), 0) << Log();
    EXPECT_NE(Log().find("\tRecord Number 1, StationID eeeeee Date: 07/05/2019 15:00: its "
                         "precipitation amount (0.250 in) is not stored: the station holds "
                         "observations less than 12 hours from it"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[Temp],ifnull(round([HourlyPrecip],3),'N'),"
                        "ifnull(round([PPTAMT],3),'N') FROM [WXObs] WHERE [StationID] = 'eeeeee' "
                        "ORDER BY [ObsDate]"),
              "13|70|N|0.4\n15|71|N|N");
}
} // namespace exchange_test
