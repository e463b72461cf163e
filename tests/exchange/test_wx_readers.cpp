// The rules of the WRCC RAWS, FWX, user-defined weather and station catalog readers on small
// hand-made files: what each line gives, what is rejected with which log line, and what the move
// into WXObs does with rows already stored.
#include "WxReadersFixture.h"

#include "engine/SowSets.h"
#include "exchange/WxImport.h"

#include <algorithm>
#include <vector>

using namespace exchange_test;

namespace
{

// ---- WRCC RAWS listings ----

TEST_F(WxReaders, WrccMalformedLinesAreLoggedAndNothingIsStored)
{
    struct Case
    {
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {"2001010\n", "\tRecord Number 1, ObsDate is not valid.\n"},
        {"2013010100,0,5,90,60,40,9,80,10,100\n",
         "\tRecord Number 1, 2013010100 - ObsDate is not valid (bad month).\n"},
        {"2001320100,0,5,90,60,40,9,80,10,100\n",
         "\tRecord Number 1, 2001320100 - ObsDate is not valid (bad day).\n"},
        {"2001012400,0,5,90,60,40,9,80,10,100\n",
         "\tRecord Number 1, 2001012400 - ObsTime is not valid (bad hour).\n"},
        {"2002300100,0,5,90,60,40,9,80,10,100\n",
         "\tRecord Number 1, 2002300100 - Date/Time is not valid: 2/30/2020\n"},
        {"2501010100,0,5,90,60,40,9,80,10,100\n",
         "\tRecord Number 1, 2501010100 - Date is not valid (future): 1/1/2025\n"},
        {"2001010100,0,5,90,121,40,9,80,10,100\n",
         "\tERROR: Record Number 1, 2001010100 - Temp (121) is invalid\n"},
        {"2001010100,0,5,90,-41,40,9,80,10,100\n",
         "\tERROR: Record Number 1, 2001010100 - Temp (-41) is invalid\n"},
        {"2001010100,0,5,90,60,101,9,80,10,100\n",
         "\tERROR: Record Number 1, 2001010100 - RH (101) is invalid\n"},
        {"2001010100,0,101,90,60,40,9,80,10,100\n",
         "\tERROR: Record Number 1, 2001010100 -  WindSpeed (101) is invalid\n"},
        {"2001010100,0,5,90,60,40,9,80,101,100\n",
         "\tERROR: Record Number 1, 2001010100 -  Fuel Moisture (101) is invalid\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Wrcc(std::string(kWrccHeader) + c.line), 1) << c.line;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_NE(Log().find("Rejected 1 records for bad data."), std::string::npos);
        EXPECT_EQ(Count(), "0") << c.line;
    }
}

// A WRCC listing cut within its last line (no line end, fewer values than its header's columns):
// the line is refused and named, its humidity of 4 (of 40) never stored.
TEST_F(WxReaders, WrccLastLineCutShortIsRefusedByItsLine)
{
    EXPECT_EQ(Wrcc(std::string(kWrccHeader) + "2001010100,0,5,90,60,40,9,80,10,100\n" +
                   "2001010200,0,5,90,60,4"),
              1);
    EXPECT_NE(Log().find("\tRecord Number 2 (line 5), the file ends within this line, which "
                         "holds 6 of the 10 fields of its layout: a line cut short, not read\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[RH] FROM [WXObs]"), "1|40");
    // Ended, a line of fewer values is no line cut short: the values it lacks are missing.
    EXPECT_EQ(Wrcc(std::string(kWrccHeader) + "2001010200,0,5,90,60,4\n"), 0) << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[RH] FROM [WXObs] ORDER BY 1"), "1|40\n2|4");
}

TEST_F(WxReaders, WrccValuesPrecipitationAndDirections)
{
    const std::string body = "0701010000,1.20,5,22,60,40,9,80,10,100\n"
                             "0701010100,1.20,5,23,-9999,40,9,80,-9999,100\n"
                             "0701010200,1.25,5,337,60,40,9,80,10,100\n"
                             "0701010300,0.00,5,338,60,40,9,80,10,100\n"
                             "0701010400,0.10,5,361,60,40,9,80,10,100\n"
                             "0701010500,2.60,5,90,60,40,9,80,10,1600\n"
                             "0701010530,2.70,5,90,60,40,9,80,10,100\n";
    EXPECT_EQ(Wrcc(std::string(kWrccHeader) + body), 0);
    // The first total has nothing to count from; a fall is a reset; a rise above 2 inches in
    // an hour is refused, and its hour's rain is missing, not dry. The reading at 05:30 belongs
    // to the hour ending 06:00, whose row it makes.
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[ObsType],round([HourlyPrecip],3),[WDir],[CORCT2],[Temp],"
                        "[OMC10],[SolarRadiation] FROM [WXObs] ORDER BY [ObsDate]"),
              "0|R|-|8|22|60|10.0|100\n"
              "1|R|0.0|1|23|-|-|100\n"
              "2|R|0.05|7|337|60|10.0|100\n"
              "3|R|0.0|8|338|60|10.0|100\n"
              "4|R|0.1|-|-|60|10.0|100\n"
              "5|R|-|2|90|60|10.0|1600\n"
              "6|R|0.1|2|90|60|10.0|100");
    const std::string log = Log();
    EXPECT_NE(log.find("\tWARNING: Record Number 6, 0701010500 - Current Precip (  2.5000) is "
                       "invalid. Recip counter reset.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tWARNING: Record Number 6, 0701010500 - SolarRadiation (1600) appears to "
                       "be invalid\n"),
              std::string::npos);
    EXPECT_NE(log.find("Processed 7 weather records for stations 452701:\n\tAppended 7 "
                       "records.\n\tUpdated 0 existing records.\n\tRejected 0 records for bad "
                       "data.\n\tField value warnings: 2\n"),
              std::string::npos)
        << log;
}

// A reading half-way through an hour (01:30 between 01:00 and 02:00) is read at its hour, but
// its rain goes to the hour that ends after it, as the whole-hour rows are hour-ending: 02:00
// takes 1.25 - 1.05. The listing's rain is stored whole after its first total, whether the
// station's rows are new or merged into stored ones.
TEST_F(WxReaders, WrccReadingsWithinAnHourKeepTheirRain)
{
    const std::string listing = std::string(kWrccHeader) +
                                "0701010000,1.00,5,90,60,40,9,80,10,100\n"
                                "0701010100,1.05,5,90,61,40,9,80,10,100\n"
                                "0701010130,1.20,5,90,99,40,9,80,10,100\n"
                                "0701010200,1.25,5,90,62,40,9,80,10,100\n";
    const char* rows = "SELECT [Hour],[Temp],round([HourlyPrecip],3) FROM [WXObs] ORDER BY [ObsDate]";
    const char* stored = "0|60|-\n1|61|0.05\n2|62|0.2";
    EXPECT_EQ(Wrcc(listing), 0);
    EXPECT_EQ(Rows(*db, rows), stored);
    EXPECT_EQ(Rows(*db, "SELECT round(sum([HourlyPrecip]),3) FROM [WXObs]"), "0.25");
    EXPECT_NE(Log().find("Processed 4 weather records for stations 452701:\n\tAppended 3 "
                         "records.\n\tUpdated 0 existing records.\n\tRejected 0 records for "
                         "bad data.\n\tField value warnings: 0\n\tMerged 1 readings within an "
                         "hour into the record of that hour.\n"),
              std::string::npos)
        << Log();

    // Into stored rows without rain: the hours' rain fills them.
    db->ExecuteDirect("UPDATE [WXObs] SET [HourlyPrecip] = NULL");
    EXPECT_EQ(Wrcc(listing), 0);
    EXPECT_EQ(Rows(*db, rows), stored);
    EXPECT_NE(Log().find("\tAppended 0 records.\n\tUpdated 2 existing records."), std::string::npos)
        << Log();
}

TEST_F(WxReaders, WrccHeaderForms)
{
    // White space between the columns: "Direc" and "Moistur" name the column after their own,
    // "HumidtyVoltage" spans two; solar radiation in langleys (130 ly = 1508 W/m2).
    const std::string blankSeparated =
        " Title line\n"
        ":       LST      in     mph     Deg   Deg F       %       %   volts      ly\n"
        ": Date/Time  Precip    Wind    Wind  Av Air    Fuel     Rel Battery   Solar\n"
        ":YYMMDDhhmm   Total   Direc   Speed Moistur    Fuel HumidtyVoltage    Rad.\n"
        "0507011400    0.50       7     200      70      12      30    13.1     130\n"
        "End of listing 1\n"
        "0507011500    0.60       7     200      70      12      30    13.1     130\n";
    // The line that is no data line ends the data: the data line after it is not read, and the
    // log says so (an error of the file, no rejected record).
    EXPECT_EQ(Wrcc(blankSeparated), 1) << Log();
    EXPECT_EQ(Rows(*db, "SELECT [ObsDate],[WS],[WDir],[CORCT2],[Temp],[RH],[SolarRadiation] FROM "
                        "[WXObs]"),
              "2005-07-01 14:00:00|7|4|200|70|30|1508");
    EXPECT_NE(Log().find("SolarRadiation (1508) appears to be invalid"), std::string::npos);
    EXPECT_NE(Log().find("\tError: the data ended at line 6 (\"End of listing 1\"), which is no "
                         "data line: the 1 data line after it up to the end of the file was not "
                         "read.\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Rejected 0 records for bad data."), std::string::npos);

    // Only two header lines: the line after them is data.
    db->ExecuteDirect("DELETE FROM [WXObs]");
    EXPECT_EQ(Wrcc(":LST,Deg F\n:Date/Time,Av Air\n5107011400,55\n"), 0);
    EXPECT_EQ(Rows(*db, "SELECT [ObsDate],[Temp] FROM [WXObs]"), "1951-07-01 14:00:00|55");
}

TEST_F(WxReaders, WrccLinesOutOfOrderAndCancel)
{
    // Back and forth in time: every hour once, the first line of an hour counts; a later line
    // of an hour written already is a duplicate, named by its record.
    const std::string backAndForth = std::string(kWrccHeader) +
                                     "0701010500,0,5,90,65,40,9,80,10,100\n"
                                     "0701010300,0,5,90,63,40,9,80,10,100\n"
                                     "0701010500,0,5,90,99,40,9,80,10,100\n"
                                     "0701010400,0,5,90,64,40,9,80,10,100\n";
    EXPECT_EQ(Wrcc(backAndForth), 1);
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[Temp] FROM [WXObs] ORDER BY [ObsDate]"),
              "3|63\n4|64\n5|65");
    // Read as it comes until the listing goes back in time, then again in time order: the log
    // tells each line once.
    const std::string once = Log();
    EXPECT_EQ(once.find("Record Number 3,"), once.rfind("Record Number 3,")) << once;
    EXPECT_EQ(once.find("Processed"), once.rfind("Processed")) << once;
    EXPECT_NE(Log().find("\tRecord Number 3, 0701010500 - duplicate record rejected (time "
                         "duplicate)\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\tRejected 1 duplicate records.\n"), std::string::npos);
    // The same through the staging, into a station that holds observations: the stored rows
    // hold every value the file gives, so the lines are duplicates too.
    EXPECT_EQ(Wrcc(backAndForth), 1);
    EXPECT_NE(Log().find("\tRecord Number 3, 0701010500 - duplicate record rejected (time "
                         "duplicate)\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\tAppended 0 records.\n\tUpdated 0 existing records."),
              std::string::npos);
    EXPECT_NE(Log().find("\tRejected 4 duplicate records.\n"), std::string::npos) << Log();

    // Cancel while reading leaves nothing of the file and writes no totals.
    db->ExecuteDirect("DELETE FROM [WXObs]");
    headless.services.CancelAfterPumps(2);
    EXPECT_EQ(Wrcc(std::string(kWrccHeader) + "0701010500,0,5,90,65,40,9,80,10,100\n"
                                              "0701010600,0,5,90,63,40,9,80,10,100\n"
                                              "0701010700,0,5,90,63,40,9,80,10,100\n"),
              -1);
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(Log().find("Processed"), std::string::npos);
}

TEST_F(WxReaders, WrccRowsOnlyFillWhatIsStored)
{
    db->ExecuteDirect("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Hour],[Temp],[SOW]) "
                      "VALUES ('452701','2007-01-01 13:00:00','O',13,75,1)");
    EXPECT_EQ(Wrcc(std::string(kWrccHeader) + "0701011300,0,5,90,60,40,9,80,10,100\n"), 0);
    EXPECT_EQ(Rows(*db, "SELECT [ObsType],[Temp],[RH],[SOW],[WS],[DailyObs] FROM [WXObs]"),
              "O|75|40|1|5|1");
    EXPECT_NE(Log().find("Appended 0 records.\n\tUpdated 1 existing records."), std::string::npos);
    // The temperature the stored row holds otherwise stays as stored; the record is named with
    // it, also when it stores nothing at all.
    EXPECT_NE(Log().find("\tRecord Number 1, 01/01/2007 13:00 - merged into the stored "
                         "observation of this hour, which keeps its other values: temperature 75, "
                         "not 60\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Wrcc(std::string(kWrccHeader) + "0701011300,0,5,90,61,40,9,80,10,100\n"), 0);
    EXPECT_NE(Log().find("\tRecord Number 1, 01/01/2007 13:00 - duplicate record rejected (the "
                         "station holds this hour with other values: temperature 75, not 61)\n"),
              std::string::npos)
        << Log();
}

// ---- User-defined delimited layouts ----

TEST_F(WxReaders, GenericMalformedLinesAreLoggedAndNothingIsStored)
{
    struct Case
    {
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {",07/04/2019,14:00,70,,\n", "\tRecord Number 1, no StationID\n"},
        {"45270,07/04/2019,14:00,70,,\n",
         "\tRecord Number 1, StationID '45270' is not 6 chars in length\n"},
        {"452701,,14:00,70,,\n", "\tRecord Number 1, no ObsDate\n"},
        {"452701,7/4/19,14:00,70,,\n", "\tRecord Number 1, ObsDate is not valid: 7/4/19 14:00\n"},
        {"452701,07/04/1899,14:00,70,,\n",
         "\tRecord Number 1, ObsDate is not valid (bad year): 07/04/1899 14:00.\n"},
        {"452701,13/04/2019,14:00,70,,\n",
         "\tRecord Number 1, ObsDate is not valid (bad month): 13/04/2019 14:00.\n"},
        {"452701,07/32/2019,14:00,70,,\n",
         "\tRecord Number 1, ObsDate is not valid (bad day): 07/32/2019 14:00.\n"},
        {"452701,07/04/2019,140,70,,\n",
         "\tRecord Number 1, ObsTime is not valid (bad format): 07/04/2019 140.\n"},
        {"452701,07/04/2019,24:00,70,,\n",
         "\tRecord Number 1, ObsTime is not valid (bad hour): 07/04/2019 24:00.\n"},
        {"452701,07/04/2019,14:60,70,,\n",
         "\tRecord Number 1, ObsTime is not valid (bad minute): 07/04/2019 14:60.\n"},
        {"452701,02/29/2023,14:00,70,,\n",
         "\tRecord Number 1, Date/Time is not valid: 2/29/2023\n"},
        {"452701,01/01/2025,14:00,70,,\n",
         "\tRecord Number 1, Date is not valid (future): 1/1/2025\n"},
        // A value that is not a number is not read as 0.
        {"452701,07/04/2019,14:00,n/a,,\n", "\tRecord Number 1, Temp is not a number: 'n/a'\n"},
        {"452701,07/04/2019,14:00,70,NW,\n", "\tRecord Number 1, Wind Dir is not a number: 'NW'\n"},
        {"452701,07/04/2019,14:00,70,,x1\n",
         "\tRecord Number 1, Rain Gauge is not a number: 'x1'\n"},
    };
    // Each bad line is followed by a good one (a file without any good date would also be
    // reported as not a file of the layout).
    for (const Case& c : cases)
    {
        EXPECT_EQ(
            Generic(std::string("# a comment\n\n") + c.line + "bbbbbb,07/05/2019,14:00,70,,\n",
                    BasicLayout()),
            1)
            << c.line;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_NE(Log().find("Processed 2 weather records for 1 stations:"), std::string::npos);
        EXPECT_EQ(Rows(*db, "SELECT [StationID] FROM [WXObs]"), "bbbbbb") << c.line;
    }
}

TEST_F(WxReaders, GenericTimesAndDateFormats)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp};
    layout.timeFormat = 1; // HHMM
    EXPECT_EQ(Generic("aaaaaa,07/04/2019,7,1\nbbbbbb,07/04/2019,07,2\ncccccc,07/04/2019,0745,3\n"
                      "dddddd,07/04/2019,,4\n",
                      layout),
              0);
    layout.timeFormat = 0; // HH:MM
    layout.dateFormat = 2; // YYYYMMDD
    layout.delimiter = 2;
    EXPECT_EQ(Generic("eeeeee;20190704;07:45;5\n", layout), 0);
    layout.dateFormat = 1; // MMDDYYYY
    layout.delimiter = 0;
    EXPECT_EQ(Generic("ffffff\t07042019\t7\t6\n", layout), 0);
    // 07:45 belongs to the hour ending 08:00.
    EXPECT_EQ(
        Rows(*db, "SELECT [StationID],[ObsDate],[ObsType],[DailyObs] FROM [WXObs] ORDER BY 1"),
        "aaaaaa|2019-07-04 07:00:00|R|0\nbbbbbb|2019-07-04 07:00:00|R|0\n"
        "cccccc|2019-07-04 08:00:00|R|0\ndddddd|2019-07-04 13:00:00|O|1\n"
        "eeeeee|2019-07-04 08:00:00|R|0\nffffff|2019-07-04 07:00:00|R|0");
    // The layout of the last import is kept.
    Layout stored;
    ASSERT_TRUE(LoadLayout(*db, stored));
    EXPECT_EQ(stored.fields, layout.fields);
    EXPECT_EQ(stored.dateFormat, 1);
    EXPECT_EQ(stored.delimiter, 0);
}

TEST_F(WxReaders, GenericWindDirectionsAsPointsOrDegrees)
{
    // Directions of 0 to 8 only: 8-point codes (8 north, 0 calm).
    EXPECT_EQ(Generic("aaaaaa,07/04/2019,10:00,70,8,\naaaaaa,07/04/2019,11:00,70,2,\n"
                      "aaaaaa,07/04/2019,12:00,70,0,\n",
                      BasicLayout()),
              0);
    EXPECT_EQ(Rows(*db, "SELECT [WDir],[CORCT2] FROM [WXObs] ORDER BY [ObsDate]"),
              "8|0\n2|90\n0|0");
    EXPECT_NE(Log().find("imported as points (1-8)"), std::string::npos);

    // One direction above 8 makes the whole file degrees, also when most of its directions are
    // 0 to 8 (calm hours, north winds): 5 is 5 degrees, not the code 5. A direction beyond 360
    // is neither and refuses its record.
    db->ExecuteDirect("DELETE FROM [WXObs]");
    EXPECT_EQ(Generic("aaaaaa,07/04/2019,09:00,70,0,\naaaaaa,07/04/2019,10:00,70,5,\n"
                      "aaaaaa,07/04/2019,11:00,70,0,\naaaaaa,07/04/2019,12:00,70,45,\n"
                      "aaaaaa,07/04/2019,13:00,70,400,\n",
                      BasicLayout()),
              1);
    EXPECT_EQ(Rows(*db, "SELECT [WDir],[CORCT2] FROM [WXObs] ORDER BY [ObsDate]"),
              "8|0\n8|5\n8|0\n1|45");
    EXPECT_NE(Log().find("\tRecord Number 5, wind direction 400 is outside 0 to 360 degrees\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("imported as degrees (0-360)"), std::string::npos);
}

TEST_F(WxReaders, GenericRainGaugeStartsPerStationAndSurvivesResets)
{
    // Record 1 is rejected; the first accepted reading has no total before it to count from;
    // the reset gives 0; the second station starts again from its own first reading.
    EXPECT_EQ(Generic("aaaaaa,07/04/1899,09:00,70,,4.00\n"
                      "aaaaaa,07/04/2019,10:00,70,,5.00\n"
                      "aaaaaa,07/04/2019,11:00,70,,5.10\n"
                      "bbbbbb,07/04/2019,11:00,70,,3.00\n"
                      "aaaaaa,07/04/2019,12:00,70,,0.05\n"
                      "aaaaaa,07/04/2019,13:00,70,,0.25\n",
                      BasicLayout()),
              1);
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[Hour],round([HourlyPrecip],2) FROM [WXObs] ORDER BY "
                        "[StationID],[ObsDate]"),
              "aaaaaa|10|-\naaaaaa|11|0.1\naaaaaa|12|0.0\naaaaaa|13|0.2\nbbbbbb|11|-");
}

// Hourly amounts with the gauge column of the layout empty: every line keeps its own amount. A
// line with a gauge reading takes the gauge's increase (also when it gives an hourly amount), and
// the rain a line stored from its own amount is not counted again by the next reading.
TEST_F(WxReaders, GenericHourlyPrecipWhereTheGaugeCellIsEmpty)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fHourlyPrecip, fRainGauge};
    EXPECT_EQ(Generic("aaaaaa,07/04/2019,01:00,70,0.02,\n"
                      "aaaaaa,07/04/2019,02:00,70,0.00,\n"
                      "aaaaaa,07/04/2019,03:00,70,0.15,\n",
                      layout),
              0);
    EXPECT_EQ(Rows(*db, "SELECT [Hour],round([HourlyPrecip],2) FROM [WXObs] ORDER BY [ObsDate]"),
              "1|0.02\n2|0.0\n3|0.15");

    db->ExecuteDirect("DELETE FROM [WXObs]");
    // Gauge 1.00 (first reading, nothing to count from); an empty gauge cell with 0.10 of its
    // own; the gauge at 1.15 adds 0.05 over the 1.10 the two lines account for; a line with both
    // takes the gauge; a line with neither stores no amount; the next reading counts from the
    // last good one.
    EXPECT_EQ(Generic("bbbbbb,07/05/2019,01:00,70,,1.00\n"
                      "bbbbbb,07/05/2019,02:00,70,0.10,\n"
                      "bbbbbb,07/05/2019,03:00,70,,1.15\n"
                      "bbbbbb,07/05/2019,04:00,70,0.50,1.20\n"
                      "bbbbbb,07/05/2019,05:00,70,,\n"
                      "bbbbbb,07/05/2019,06:00,70,,1.30\n",
                      layout),
              0);
    EXPECT_EQ(Rows(*db, "SELECT [Hour],round([HourlyPrecip],2) FROM [WXObs] ORDER BY [ObsDate]"),
              "1|-\n2|0.1\n3|0.05\n4|0.05\n5|-\n6|0.1");
}

// Lines of one hour ending (08:30, 08:45 and 09:00) are one record, the hour's, its values the
// last line's; the earlier lines' rain, from its gauge or its own amount, goes to that hour, as
// the whole-hour rows are hour-ending; each such line is named with the hour its rain went
// to. The hours hold the gauge's whole rise, 0.35 in.
TEST_F(WxReaders, GenericLinesWithinAnHourKeepTheirRain)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fHourlyPrecip, fRainGauge};
    EXPECT_EQ(Generic("aaaaaa,07/04/2019,07:00,70,,1.00\n"
                      "aaaaaa,07/04/2019,08:00,71,,1.10\n"
                      "aaaaaa,07/04/2019,08:30,99,,1.25\n"
                      "aaaaaa,07/04/2019,08:45,99,0.05,\n"
                      "aaaaaa,07/04/2019,09:00,72,,1.35\n",
                      layout),
              0);
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[Temp],round([HourlyPrecip],2) FROM [WXObs] ORDER BY "
                        "[ObsDate]"),
              "7|70|-\n8|71|0.1\n9|72|0.25");
    EXPECT_NE(Log().find("\tRecord Number 3, StationID aaaaaa Date: 07/04/2019 08:30: a line "
                         "within the hour of record 5: its other values are not stored; its rain "
                         "(0.150 in) is counted in the hour of 07/04/2019 09:00\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\tRecord Number 4, StationID aaaaaa Date: 07/04/2019 08:45: a line "
                         "within the hour of record 5: its other values are not stored; its rain "
                         "(0.050 in) is counted in the hour of 07/04/2019 09:00\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Processed 5 weather records for 1 stations:\n\tAppended 3 "
                         "records.\n\tUpdated 0 existing records.\n\tRejected 0 records for "
                         "bad data.\n\tAdded 1 new stations.\n\tMerged 2 lines within an hour "
                         "into the record of that hour.\n"),
              std::string::npos)
        << Log();
}

// A file with no record of the layout (an empty file, one of comments only) is not a weather
// file of the layout: an error, never "0 errors".
TEST_F(WxReaders, GenericFileWithoutRecordsIsNoWeatherFile)
{
    for (const char* text : {"", "# a comment\n\n"})
    {
        EXPECT_EQ(Generic(text, BasicLayout()), 1);
        EXPECT_NE(Log().find("is not a weather file of the chosen layout: it holds no record.\n"),
                  std::string::npos)
            << Log();
    }
}

TEST_F(WxReaders, GenericDuplicatesAreOverwrittenOrRejected)
{
    db->ExecuteDirect("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Hour],[Temp],[RH]) "
                      "VALUES ('aaaaaa','2019-07-04 10:00:00','R',10,50,20)");
    genericwx::Layout layout = BasicLayout();
    layout.dupHandling = 1;
    EXPECT_EQ(Generic("aaaaaa,07/04/2019,10:00,70,2,\n", layout), 1);
    EXPECT_NE(Log().find("\tRecord Number 1, StationID aaaaaa Date: 07/04/2019 10:00 duplicate "
                         "record rejected\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Temp],[RH],[WDir] FROM [WXObs]"), "50|20|-");
    // The totals name the reason: a duplicate, not bad data.
    EXPECT_NE(
        Log().find("\tRejected 0 records for bad data.\n\tAdded 1 new stations.\n\tRejected 1 "
                   "duplicate records of a time the station holds (Reject Duplicates).\n"),
        std::string::npos)
        << Log();

    // Overwrite: the file's values replace the stored ones, a blank field keeps what is stored.
    // A second line at the same time adds nothing: it is refused as a time duplicate.
    layout.dupHandling = 0;
    EXPECT_EQ(Generic("aaaaaa,07/04/2019,10:00,  ,2,\naaaaaa,07/04/2019,10:00,99,3,\n", layout), 1);
    EXPECT_EQ(Rows(*db, "SELECT [Temp],[RH],[WDir],[CORCT2] FROM [WXObs]"), "50|20|2|90");
    EXPECT_NE(Log().find("\tRecord Number 2, StationID aaaaaa Date: 07/04/2019 10:00 duplicate "
                         "record rejected (time duplicate)\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Processed 2 weather records for 1 stations:\n\tAppended 0 "
                         "records.\n\tUpdated 1 existing records.\n\tRejected 0 records for bad "
                         "data.\n\tAdded 0 new stations.\n\tRejected 1 duplicate records of a "
                         "time the file gave already.\n"),
              std::string::npos)
        << Log();

    // Lines of an hour that are not one after the other: the later one is refused by its record.
    EXPECT_EQ(Generic("aaaaaa,07/04/2019,11:00,70,2,\naaaaaa,07/04/2019,12:00,70,2,\n"
                      "aaaaaa,07/04/2019,11:00,71,2,\n",
                      layout),
              1);
    EXPECT_NE(Log().find("\tRecord Number 3, StationID aaaaaa Date: 07/04/2019 11:00 duplicate "
                         "record rejected (time duplicate)\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT [Temp] FROM [WXObs] WHERE [Hour] = 11"), "70");
}

TEST_F(WxReaders, GenericDefaultStationAndNewStations)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fObsDate, fObsTime, fTemp, fPrecipAmount};
    Defaults defaults;
    defaults.station = "bbbbbb";
    EXPECT_EQ(Generic("07/04/2019,13:00,70,2.01\n07/05/2019,13:00,71,2.00\n", layout, defaults), 0);
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[Temp] FROM [WXObs] ORDER BY [ObsDate]"),
              "bbbbbb|70\nbbbbbb|71");
    const std::string log = Log();
    EXPECT_NE(log.find("Warning: StationID bbbbbb Date: 07/04/2019 Precip Amount = 2.01 inches"),
              std::string::npos);
    EXPECT_EQ(log.find("Date: 07/05/2019 Precip"), std::string::npos);
    EXPECT_NE(log.find("\tAdded Station: bbbbbb\n"), std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WxStation] WHERE [StationID]='bbbbbb'"), "1");

    // One station written in other letters on two lines is one station of the totals.
    EXPECT_EQ(Generic("CC1234,07/04/2019,13:00,70\ncc1234,07/05/2019,13:00,71\n", BasicLayout()),
              0);
    EXPECT_NE(Log().find("Processed 2 weather records for 1 stations:\n\tAppended 2 records.\n"
                         "\tUpdated 0 existing records.\n\tRejected 0 records for bad data.\n"
                         "\tAdded 1 new stations.\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WxStation] WHERE [StationID] LIKE 'cc1234'"), "1");
}

// Like the other imports, the layout's daily observations get their calculated state of weather
// and wet flag as they are stored: the same as Recalculate gives them afterwards.
TEST_F(WxReaders, GenericImportCalculatesTheStateOfWeather)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fRh, fSolarRadiation, fHourlyPrecip};
    std::string text;
    for (int day = 1; day <= 3; ++day)
        for (int hour = 8; hour <= 16; ++hour)
            text += "aaaaaa,07/0" + std::to_string(day) + "/2019," + std::to_string(hour) +
                    ",70,40," + std::to_string(day == 2 ? 150 : 850) + "," +
                    (day == 2 && hour < 13 ? "0.05" : "0") + "\n";
    EXPECT_EQ(Generic(text, layout), 0);
    const std::string sql =
        "SELECT [ObsDate],[SR_SOW],[SR_WetFlag] FROM [WXObs] WHERE [ObsType]='O' "
        "ORDER BY [ObsDate]";
    const std::string imported = Rows(*db, sql);
    EXPECT_EQ(imported.find("|-"), std::string::npos) << imported;
    db->ExecuteDirect("UPDATE [WXObs] SET [SR_SOW]=NULL,[SR_WetFlag]=NULL");
    RecalcSowWetFlag(*db, "aaaaaa", "[ObsDate]");
    EXPECT_EQ(Rows(*db, sql), imported);
}

// ---- FWX ----

TEST_F(WxReaders, FwxLineFields)
{
    const std::string text =
        FwxLine({{0, "ABC123"},
                 {6, "050712"},
                 {12, "1"},
                 {13, " 70"},
                 {16, " 45"},
                 {19, " 12"},
                 {27, "3"},
                 {28, " 10"},
                 {32, " 15"},
                 {35, " 18"},
                 {38, " 85"},
                 {41, "000"},
                 {44, " 90"},
                 {47, " 20"},
                 {50, "5"},
                 {51, " 2"},
                 {53, "  25"},
                 {60, "3"},
                 {61, "Y"}}) +
        FwxLine(
            {{0, "abc123"}, {6, "050713"}, {13, " 70"}, {16, " 45"}, {51, "  "}, {53, "0.25"}}) +
        FwxLine({{0, "abc123"}, {6, "050714"}, {16, " 45"}, {51, " 1"}, {53, " T  "}, {60, "3"}}) +
        FwxLine({{0, "abc123"}, {6, "050715"}, {51, " 2"}, {53, "    "}}) +
        FwxLine({{0, "abc123"}, {6, "050716"}, {53, "    "}}, 60);
    EXPECT_EQ(Fwx(text), 0);
    // 45 F dew point at 70 F: saturation pressures 0.3004 and 0.7392 inHg (psychrometric
    // tables) give 40.6 %, stored as 41; the third line has a dew point but no temperature. A
    // blank duration is missing, not 0 hours; a blank amount is a trace only with a duration.
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[ObsDate],[ObsType],[SOW],[Temp],[RH],[GreenHerb],"
                        "[WDir],[WS],[OMC10],[GreenShrub],[TmpMax],[TmpMin],[RHMax],[RHMin],"
                        "[Season],[PPTDUR],[PPTAMT],[WetFlag],[DailyObs] FROM [WXObs] ORDER BY "
                        "[ObsDate]"),
              "abc123|2005-07-12 13:00:00|O|1|70|41|12|3|10|15.0|18|85|-|90|20|-|2|0.25|1|1\n"
              "abc123|2005-07-13 13:00:00|O|-|70|45|-|-|-|-|-|-|-|-|-|-|-|0.25|-|1\n"
              "abc123|2005-07-14 13:00:00|O|-|-|-|-|-|-|-|-|-|-|-|-|-|1|0.005|-|1\n"
              "abc123|2005-07-15 13:00:00|O|-|-|-|-|-|-|-|-|-|-|-|-|-|2|0.005|-|1\n"
              "abc123|2005-07-16 13:00:00|O|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|1");
    EXPECT_NE(Log().find("Added Station: abc123\n"), std::string::npos);
    EXPECT_NE(Log().find("\tProcessed 5 weather records.\n\tAppended 5 records."),
              std::string::npos);
}

// A 10-hour stick of 0 was not weighed, however the file writes it; a letter without a column of
// its own in the Western code page refuses its line.
TEST_F(WxReaders, FwxZeroStickMoistureAndLettersWithoutAColumn)
{
    EXPECT_EQ(Fwx(FwxLine({{0, "abc123"}, {6, "050712"}, {13, " 70"}, {32, "  0"}}) +
                  FwxLine({{0, "abc123"}, {6, "050713"}, {13, " 70"}, {32, " 00"}}) +
                  FwxLine({{0, "abc123"}, {6, "050714"}, {13, " 70"}, {32, "000"}}) +
                  FwxLine({{0, "abc123"}, {6, "050715"}, {13, " 70"}, {32, "  7"}}) +
                  FwxLine({{0, "abc12\xD0\x94"
                                "050716"}})),
              1);
    EXPECT_EQ(Rows(*db, "SELECT [OMC10] FROM [WXObs] ORDER BY [ObsDate]"), "-\n-\n-\n7.0");
    EXPECT_NE(Log().find("\tError: Line Number 5, the station id holds a character "
                         "('\xD0\x94', U+0414) that has no column of its own in an FWX record: "
                         "line not read\n"),
              std::string::npos)
        << Log();
}

// Columns 62 and 63 carry the calculated state of weather and wet flag: a daily-only station has
// nothing to derive them from again, so they are stored as the file gives them.
TEST_F(WxReaders, FwxCalculatedStateOfWeatherIsStored)
{
    EXPECT_EQ(
        Fwx(FwxLine({{0, "abc123"}, {6, "050712"}, {13, " 70"}, {61, "Y"}, {62, "5"}, {63, "n"}}) +
            FwxLine({{0, "abc123"}, {6, "050713"}, {13, " 70"}, {61, "N"}})),
        0);
    EXPECT_EQ(Rows(*db, "SELECT [WetFlag],[SR_SOW],[SR_WetFlag] FROM [WXObs] ORDER BY [ObsDate]"),
              "1|5|0\n0|-|-");
}

TEST_F(WxReaders, FwxMalformedLinesAreLoggedAndNothingIsStored)
{
    struct Case
    {
        std::string line;
        const char* logged;
        long errors; // a file without a station id and a six-digit date is no FWX file either
    };
    const Case cases[] = {
        {FwxLine({{6, "050712"}}), "Line number 1, Blank station id\n", 2},
        // An empty line is no record and no error of its own.
        {"\n", "is not an FWX file: none of its 1 lines is an FWX record", 1},
        {FwxLine({{0, "abc123"}, {6, "x50712"}}), "Line number 1, Invalid date: x5\n", 2},
        {FwxLine({{0, "abc123"}, {6, "050230"}}), "\tLine Number 1, Invalid date: 2/30/2005\n", 1},
        {FwxLine({{0, "abc123"}, {6, "290101"}}), "\tLine Number 1, Invalid date: 1/1/2029\n", 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Fwx(c.line), c.errors) << c.line;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_EQ(Count(), "0");
    }
    EXPECT_EQ(Fwx(FwxLine({{0, "abc123"}, {6, "300101"}})), 0); // 1930
    EXPECT_EQ(Rows(*db, "SELECT [ObsDate] FROM [WXObs]"), "1930-01-01 13:00:00");
}

TEST_F(WxReaders, FwxKeepsTheDaysAStationHolds)
{
    db->ExecuteDirect("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Hour],[Temp]) VALUES "
                      "('abc123','2005-07-12 08:00:00','R',8,50)");
    EXPECT_EQ(Fwx(FwxLine({{0, "abc123"}, {6, "050712"}, {13, " 70"}}) +
                  FwxLine({{0, "abc123"}, {6, "050713"}, {13, " 71"}}) +
                  FwxLine({{0, "abc123"}, {6, "050713"}, {13, " 72"}})),
              0);
    EXPECT_EQ(Rows(*db, "SELECT [ObsDate],[Temp] FROM [WXObs] ORDER BY [ObsDate]"),
              "2005-07-12 08:00:00|50\n2005-07-13 13:00:00|71");
    // Each line left out is named, and the totals count all three.
    const std::string log = Log();
    EXPECT_NE(log.find("\tLine Number 1, StationID abc123 Date: 07/12/2005 13:00 duplicate record "
                       "rejected (the station holds this day)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tLine Number 3, StationID abc123 Date: 07/13/2005 13:00 duplicate record "
                       "rejected (a day an earlier line gave)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tProcessed 3 weather records.\n\tAppended 1 records.\n\tRejected 2 "
                       "duplicate records."),
              std::string::npos)
        << log;
}

TEST_F(WxReaders, FwxShortIdsAreKeptWholeOrMatchedByWrccId)
{
    // Two five-character ids that share four characters stay two stations.
    EXPECT_EQ(
        Fwx(FwxLine({{0, "abcde "}, {6, "050712"}}) + FwxLine({{0, "abcdf "}, {6, "050712"}})), 0);
    EXPECT_EQ(Rows(*db, "SELECT [StationID],count(*) FROM [WXObs] GROUP BY 1 ORDER BY 1"),
              "abcde|1\nabcdf|1");

    // A four-character WRCC id of a station: the question decides where the rows go.
    db->ExecuteDirect("INSERT INTO [WxStation] ([StationID],[Name],[WRCC_ID],[Elevation]) VALUES "
                      "('123456','SADDLE','wsad',650)");
    std::vector<std::string> asked;
    auto answer = [&asked](int choice)
    {
        return [&asked, choice](const std::string& message, const std::string&, const std::string&)
        {
            asked.push_back(message);
            return choice;
        };
    };
    const std::string line = FwxLine({{0, "WSAD  "}, {6, "050801"}});
    EXPECT_EQ(Fwx(line, answer(-1)), 0);
    EXPECT_NE(Log().find("Skipping station ID: 123456\n"), std::string::npos);
    EXPECT_NE(Log().find("\tSkipped 1 records of the stations not imported.\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WXObs] WHERE [ObsDate] >= '2005-08-01'"), "0");
    EXPECT_EQ(Fwx(line, answer(0)), 0);
    EXPECT_EQ(Rows(*db, "SELECT [StationID] FROM [WXObs] WHERE [ObsDate] >= '2005-08-01'"),
              "123456");
    db->ExecuteDirect("DELETE FROM [WXObs] WHERE [ObsDate] >= '2005-08-01'");
    EXPECT_EQ(Fwx(line, answer(1)), 0);
    EXPECT_EQ(Rows(*db, "SELECT [StationID] FROM [WXObs] WHERE [ObsDate] >= '2005-08-01'"), "wsad");
    EXPECT_EQ(Rows(*db, "SELECT [Name],[Elevation] FROM [WxStation] WHERE [StationID]='wsad'"),
              "SADDLE|650");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], "WRCC stationID 'wsad' matches VEXA stationID '123456 - SADDLE'.\n\nDo you "
                        "want to: ");
}

// ---- Station catalogs ----

TEST_F(WxReaders, CatalogBlocksStayWithinTheirStation)
{
    // The first block has no "Site:" line and no fuel-model ruler; the second has both.
    EXPECT_EQ(Catalog(CatalogBlock("111111", false, false) + CatalogBlock("222222", true, true)),
              2);
    const std::string log = Log();
    EXPECT_NE(log.find("\tError: Could not find Site, Elevation, Aspect, and Annual Precip line.\n"
                       "\tError: Could not find fuel model section.\n"
                       "\tAppended station 111111\n\t2 errors encountered.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Imported 2 stations from "), std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[Name],[StnType],[RegSchedObs],[State],"
                        "[LatDegrees],[LonDegrees],[ObsAgy],[ObsUnit],[QVRegion],[PsnOnSlope],"
                        "[Elevation],[Aspect],[AvgPrecip],[StartKBDI],[FM1Eq10],[NFDRSFM],"
                        "[GreenJulian],[SlopeCls],[HerbAnnual],[ClimateCls],[Start1000] FROM "
                        "[WxStation] ORDER BY 1"),
              "111111|STATION 111111|4|14|ID|45.5|-110.25|2|BOISE|4|-|-|-|-|250|1|-|-|-|-|-|-\n"
              "222222|STATION 222222|4|14|ID|45.5|-110.25|2|BOISE|4|U|3100|7|12.5|250|1|B|"
              "2000-03-15 13:00:00|3|1|3|25.0");
}

// A block whose station id is refused (a quote, a NUL) stores nothing and is not counted: the
// total names the stations written.
TEST_F(WxReaders, CatalogCountsOnlyTheStationsItStored)
{
    EXPECT_EQ(Catalog(CatalogBlock("12'345", true, true) +
                      CatalogBlock(std::string("12") + '\0' + "345", true, true) +
                      CatalogBlock("777777", true, true)),
              4);
    const std::string log = Log();
    // The NUL is named on each line that holds it (the block's header and its station line),
    // then the id it spoils.
    EXPECT_NE(log.find("holds a control byte (NUL) in column"), std::string::npos) << log;
    EXPECT_NE(log.find("\tError: \tStationID '12'345' is invalid.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tError: \tStationID '12<NUL>345' is invalid.\n"), std::string::npos);
    EXPECT_NE(log.find("Imported 1 stations from "), std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT [StationID] FROM [WxStation]"), "777777");

    EXPECT_EQ(Catalog(CatalogBlock("12'345", true, true)), 1);
    EXPECT_NE(Log().find("Imported 0 stations from "), std::string::npos) << Log();

    // One station given twice (its second block under another header, with another climate
    // class) is written twice and is one station.
    std::string again = CatalogBlock("888888", true, true,
                                     "   1 7B F 21-nov-19 15-mar-99 _ 3 A 2  BI 5  90 125  97 164");
    again.replace(0, again.find('\n'), "WLSTINV1-Weather Station Inventory, page 2");
    EXPECT_EQ(Catalog(CatalogBlock("888888", true, true) + again), 0) << Log();
    EXPECT_NE(Log().find("\tUpdated station 888888\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("Imported 1 stations from "), std::string::npos) << Log();
    EXPECT_EQ(Rows(*db, "SELECT [ClimateCls] FROM [WxStation] WHERE [StationID]='888888'"), "2");
}

// A station given twice in a row (its header repeats the one before, as a new page's does) is
// two blocks: the later is read after the first, not dropped, and a station line before any
// header is named. A station below sea level keeps its elevation (Badwater, -282 ft).
TEST_F(WxReaders, CatalogNamesEveryBlockAndTakesElevationsBelowSeaLevel)
{
    std::string later = CatalogBlock("999999", true, true,
                                     "   1 7B F 21-nov-19 15-mar-99 _ 3 A 2  BI 5  90 125  97 164");
    later.replace(later.find("Elev:  3100"), 11, "Elev:  -282");
    const std::string first = CatalogBlock("999999", true, true);
    EXPECT_EQ(Catalog(first + later), 0) << Log();
    const std::string log = Log();
    const std::size_t second = std::count(first.begin(), first.end(), '\n') + 3;
    EXPECT_NE(log.find("\tLine Number " + std::to_string(second) +
                       " begins another station block under the same header: read as a block "
                       "of its own\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tAppended station 999999\n\t0 errors encountered.\n\tStation 999999 "
                       "is given twice in the file (its block of line 1 first): this block's "
                       "values replace the earlier ones: Elevation 3100 to -282, ClimateCls 3 to "
                       "2, Start1000 25 to 20\n\tUpdated station 999999\n\t0 errors "
                       "encountered.\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Imported 1 stations from "), std::string::npos) << log;
    EXPECT_EQ(Rows(*db, "SELECT [Elevation],[ClimateCls] FROM [WxStation] WHERE "
                        "[StationID]='999999'"),
              "-282|2");

    // The bounds are the column's: below the lowest dry land is no elevation.
    std::string deep = CatalogBlock("999998", true, true);
    deep.replace(deep.find("Elev:  3100"), 11, "Elev: -2000");
    EXPECT_EQ(Catalog(deep), 1);
    EXPECT_NE(Log().find("\tError: elevation -2000 is outside -1500 to 30000 feet: not stored\n"),
              std::string::npos)
        << Log();

    // A station line before the first header has no block: named, its station not read.
    std::string headless = CatalogBlock("999997", true, true);
    headless.erase(0, headless.find('\n') + 1);
    EXPECT_EQ(Catalog(headless + CatalogBlock("999996", true, true)), 1);
    EXPECT_NE(Log().find("\tError: Line Number 2 is a station line before the first catalog "
                         "header (WLSTINV1): its station is not read\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WxStation] WHERE [StationID] IN ('999997', "
                        "'999996')"),
              "1");
}

// Minutes and seconds of a catalog's position run below 60: a position with a part of 60 or more
// is refused by its line and neither coordinate is stored (the station keeps what it had).
TEST_F(WxReaders, CatalogPositionMinutesAndSecondsBelowSixty)
{
    struct Case
    {
        const char* position;
        const char* logged; // empty: stored
        const char* stored; // LatDegrees|LonDegrees
    };
    const Case cases[] = {
        {"34 12 95, 117 75 38",
         "\tError: Invalid Lat/Lon (latitude seconds 95 is 60 or more) in line:\n\tState: ", "-|-"},
        {"34 60 0, 117 10 0", "(latitude minutes 60 is 60 or more)", "-|-"},
        {"34 12 25, 117 45 60", "(longitude seconds 60 is 60 or more)", "-|-"},
        {"34 12 25, 117 75 38", "(longitude minutes 75 is 60 or more)", "-|-"},
        {"45 30 0, 110 15 0", "", "45.5|-110.25"},
        {"34 59 24, 117 0 0", "", "34.99|-117.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        db->ExecuteDirect("DELETE FROM [WxStation]");
        std::string block = CatalogBlock("121212", true, true);
        block.replace(block.find("45 30 0, 110 15 0"), 17, c.position);
        EXPECT_EQ(Catalog(block), *c.logged ? 1 : 0) << Log();
        if (*c.logged)
        {
            EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        }
        EXPECT_EQ(Rows(*db, "SELECT [LatDegrees],[LonDegrees] FROM [WxStation]"), c.stored);
    }
}

TEST_F(WxReaders, CatalogHeadersIdsAndGreenUpDates)
{
    // A repeated header (a new page) starts no second station.
    const std::string block = CatalogBlock("333333", true, true);
    EXPECT_EQ(Catalog(block + "WLSTINV1 Weather Station Inventory for 333333\n"), 0);
    EXPECT_NE(Log().find("Imported 1 stations from "), std::string::npos);

    struct Case
    {
        std::string text;
        long errors;
        const char* logged;
    };
    const Case cases[] = {
        {"", 1, "\tError: Could not find catalog header in file:"},
        {CatalogBlock("12 345", true, true), 1, "\tError: \tStationID '12 345' is invalid.\n"},
        {CatalogBlock("444444", true, true,
                      "   1 7B F 21-nov-19 31-APR-99 _ 3 A 3  BI 5  90 125  97 164"),
         1, "\tError: Invalid greenup date: 31-APR-99\n"},
        {CatalogBlock("555555", true, true, "   1 7B F _ 3 P 9"), 2,
         "\tError: No greenup date given.\n\tError: Invalid Climate Class: 9\n"},
        {CatalogBlock("666666", true, true, "   2 7B F 21-nov-19 15-mar-99 _ 3 A 3"), 1,
         "\tError: Fuel model line 1 appears invalid.\n"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Catalog(c.text), c.errors) << c.text;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WxStation] WHERE [StationID] LIKE '12%'"), "0");
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[GreenJulian],[Deciduous],[SlopeCls],[HerbAnnual] FROM "
                        "[WxStation] WHERE [StationID] IN ('444444','555555')"),
              "444444|-|0|3|1\n555555|-|0|3|0");

    // An existing station keeps what the catalog does not give, such as its freeze date, and
    // takes what it gives.
    db->ExecuteDirect("UPDATE [WxStation] SET [FreezeJulian]='1999-11-01 14:00:00',[Site]=7,"
                      "[Elevation]=1 WHERE [StationID]='333333'");
    EXPECT_EQ(Catalog(block), 0);
    EXPECT_NE(Log().find("\tUpdated station 333333\n"), std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT [FreezeJulian],[Site],[Elevation] FROM [WxStation] WHERE "
                        "[StationID]='333333'"),
              "1999-11-01 14:00:00|7|3100");
}

// A catalog's columns are characters in the file's encoding: an id with a letter beyond ASCII is
// kept whole, written in UTF-8 or in the Western code page; an id holding a letter that has no
// column of its own in the Western code page refuses its station by its line.
TEST_F(WxReaders, CatalogIdsAreReadAsCharacters)
{
    const std::string canon = "CA\xC3\x91ON1";
    EXPECT_EQ(Catalog(CatalogBlock(canon, true, true)), 0) << Log();
    EXPECT_EQ(Catalog(CatalogBlock("CA\xD1ON2", true, true)), 0) << Log();
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[Name],[NESDIS_ID],[Elevation] FROM [WxStation] WHERE "
                        "[StationID] LIKE 'CA%' ORDER BY [StationID]"),
              "CA\xC3\x91ON1|STATION CA\xC3\x91ON1|324837FA|3100\n"
              "CA\xC3\x91ON2|STATION CA\xC3\x91ON2|324837FA|3100");
    EXPECT_NE(Log().find("\tAppended station CA\xC3\x91ON2\n"), std::string::npos) << Log();

    EXPECT_EQ(Catalog(CatalogBlock("CA\xD0\x94ON3", true, true)), 1);
    EXPECT_NE(Log().find("\tError: Line Number 3, the station id holds a character ('\xD0\x94', "
                         "U+0414) that has no column of its own in a station catalog line: the "
                         "station is not read\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Imported 0 stations from "), std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WxStation] WHERE [StationID] LIKE 'CA%'"), "2");
}

} // namespace

namespace
{

// The invisible characters no key holds, as UTF-8, with the name a log line gives them, and the
// byte of a file written in the Western code page whose single-byte reading is a C1 control.
struct Invisible
{
    const char* text;
    const char* name;
};
const Invisible kInvisible[] = {
    {"\x81", "U+0081"},         {"\xC2\x81", "U+0081"},     {"\xC2\x9F", "U+009F"},
    {"\xC2\xAD", "U+00AD"},     {"\xE2\x80\x8B", "U+200B"}, {"\xE2\x80\x8D", "U+200D"},
    {"\xE2\x80\x8E", "U+200E"}, {"\xE2\x80\xA8", "U+2028"}, {"\xE2\x80\xA9", "U+2029"},
    {"\xE2\x80\xAE", "U+202E"}, {"\xE2\x81\xA0", "U+2060"}, {"\xE2\x81\xA6", "U+2066"},
    {"\xEF\xBB\xBF", "U+FEFF"},
};

// An id of five digits and an invisible character is six characters that show as five: each
// reader refuses its line, names the character, and stores no station.
TEST_F(WxReaders, IdsWithAnInvisibleCharacterAreRefusedWithTheirLines)
{
    for (const Invisible& c : kInvisible)
    {
        const std::string id = std::string("04542") + c.text;
        const std::string shown = std::string("04542<") + c.name + ">";
        EXPECT_EQ(Generic(id + ",07/04/2019,10:00,70,,\n", BasicLayout()), 1) << c.name;
        EXPECT_NE(Log().find("\tRecord Number 1, StationID '" + shown + "' holds a control byte (" +
                             c.name + ")\n"),
                  std::string::npos)
            << Log();

        EXPECT_GE(Fwx(FwxLine({{0, id.c_str()}, {static_cast<int>(id.size()), "050712"}})), 1)
            << c.name;
        EXPECT_NE(Log().find("holds a control character (" + std::string(c.name) + ")"),
                  std::string::npos)
            << Log();
        EXPECT_NE(Log().find("\tRejected 1 lines for their station id.\n"), std::string::npos)
            << Log();
    }
    EXPECT_EQ(Count(), "0");
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WxStation] WHERE [StationID] LIKE '04542%'"), "0");
}

// A letter written decomposed (N + U+0303) is the letter of its composed twin: one character of
// the six of an id, and the two spellings are one station.
TEST_F(WxReaders, ADecomposedIdIsItsComposedTwin)
{
    EXPECT_EQ(Generic("\xC3\xB1"
                      "12345,07/04/2019,10:00,70,,\n"
                      "n\xCC\x83"
                      "12345,07/04/2019,11:00,71,,\n",
                      BasicLayout()),
              0);
    EXPECT_EQ(Rows(*db, "SELECT [StationID],count(*) FROM [WXObs] GROUP BY [StationID]"),
              "\xC3\xB1"
              "12345|2");
    EXPECT_EQ(Rows(*db, "SELECT [StationID] FROM [WxStation] WHERE [StationID] LIKE '%12345'"),
              "\xC3\xB1"
              "12345");
    EXPECT_EQ(Fwx(FwxLine({{0, "n\xCC\x83"
                               "12345"},
                           {8, "050712"},
                           {15, " 70"}})),
              0);
    EXPECT_EQ(Rows(*db, "SELECT [StationID],count(*) FROM [WXObs] GROUP BY [StationID]"),
              "\xC3\xB1"
              "12345|3");
}

// The totals of an FWX file name every line it refused: a tab in an id among them.
TEST_F(WxReaders, FwxTotalsNameTheLinesRefusedForTheirIds)
{
    EXPECT_EQ(Fwx(FwxLine({{0, "abc\t23"}, {6, "050712"}, {13, " 70"}}) +
                  FwxLine({{0, "abc123"}, {6, "050713"}, {13, " 71"}})),
              1);
    const std::string log = Log();
    EXPECT_NE(log.find("the station id holds a control byte (TAB) in column 4"), std::string::npos)
        << log;
    EXPECT_NE(log.find("\tAppended 1 records.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\tRejected 1 lines for their station id.\n"), std::string::npos) << log;

    // An id with a letter of two bytes in a line laid out one byte a column: its date is not
    // where it belongs read one character a column, and the line is named. The same id laid
    // out one character a column is read, as the four letters it is.
    const std::string bytewise = FwxLine({{0, "caf\xC3\xA9 050714"}, {14, " 72"}});
    EXPECT_EQ(Fwx(bytewise + FwxLine({{0, "caf\xC3\xA9  050715"}, {14, " 73"}})), 1);
    EXPECT_NE(Log().find("\tError: Line Number 1, the station id 'caf\xC3\xA9' is written in 6 "
                         "bytes for its 5 characters"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[Temp] FROM [WXObs] WHERE [ObsDate] >= '2005-07-14'"),
              "caf\xC3\xA9|73");
}

// A block's total and the catalog's count every error line they wrote: a control byte in a
// station's name is the line's error and the name's; one in the elevation is the line's and the
// elevation's.
TEST_F(WxReaders, CatalogTotalsCountEveryErrorTheyName)
{
    auto errorLines = [](const std::string& log)
    {
        long n = 0;
        for (std::size_t at = log.find("Error:"); at != std::string::npos;
             at = log.find("Error:", at + 1))
            ++n;
        return n;
    };
    std::string name = CatalogBlock("777777", true, true);
    name.replace(name.find("STATION 777777"), 7, "STA\x01ION");
    EXPECT_EQ(Catalog(name), 2);
    EXPECT_EQ(errorLines(Log()), 2) << Log();
    EXPECT_NE(Log().find("\t2 errors encountered.\n"), std::string::npos) << Log();

    std::string elevation = CatalogBlock("888888", true, true);
    elevation.replace(elevation.find(" 3100"), 5, " 3\x02" "00");
    EXPECT_EQ(Catalog(elevation), 2);
    EXPECT_EQ(errorLines(Log()), 2) << Log();
    EXPECT_NE(Log().find("\t2 errors encountered.\n"), std::string::npos) << Log();

    // The byte 0x81 of a catalog written in the Western code page is no control byte of its
    // line, but the C1 character of its reading: the name's error is the one.
    std::string c1 = CatalogBlock("999999", true, true);
    c1.replace(c1.find("STATION 999999"), 7, "STA\x81ON");
    EXPECT_EQ(Catalog(c1), 1);
    EXPECT_NE(Log().find("The station name 'STA<U+0081>ON 999999' holds a control byte "
                         "(U+0081): not stored\n\t"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\t1 errors encountered.\n"), std::string::npos) << Log();
}

} // namespace

namespace exchange_test
{
// A file that ends within its last line, inside a field: the field holds the digits before the
// cut only (a wind of 15 read as 1, a temperature of 85 as 8), so it is stored as missing and
// the record is named, as an FW9/FW13 record cut short is; the fields before it are stored.
TEST_F(WxReaders, FwxLastLineCutWithinAFieldIsNamed)
{
    const std::string whole = FwxLine({{0, "abc123"}, {6, "050712"}, {13, " 85"}, {28, " 15"}});
    struct Case
    {
        const char* what;
        std::size_t cut;
        const char* row; // Temp|WS
        const char* logged;
    };
    const Case cases[] = {
        {"within the wind speed", 30, "85|-",
         "Line Number 2, the file ends within the record, in its wind speed field (columns "
         "29-31): the field is stored as missing, not as the digits before the end"},
        {"within the temperature", 15, "-|-", "in its temperature field (columns 14-16)"},
    };
    for (const Case& c : cases)
    {
        db->ExecuteDirect("DELETE FROM [WXObs]");
        EXPECT_EQ(Fwx(FwxLine({{0, "abc123"}, {6, "050711"}, {13, " 80"}}) + whole.substr(0, c.cut)),
                  0)
            << c.what << "\n" << Log();
        EXPECT_EQ(Rows(*db, "SELECT ifnull([Temp],'-'),ifnull([WS],'-') FROM [WXObs] WHERE "
                            "[ObsDate] = '2005-07-12 13:00:00'"),
                  c.row)
            << c.what << "\n" << Log();
        EXPECT_NE(Log().find(c.logged), std::string::npos) << c.what << "\n" << Log();
    }
    // The same line with its line end is whole: nothing is named.
    db->ExecuteDirect("DELETE FROM [WXObs]");
    EXPECT_EQ(Fwx(whole), 0);
    EXPECT_EQ(Log().find("the file ends within"), std::string::npos) << Log();
}

// A station given twice in a catalog with other values: the log says so and names each value
// replaced, with the one it replaces.
TEST_F(WxReaders, CatalogNamesAStationGivenTwiceAndTheValuesReplaced)
{
    std::string again = CatalogBlock("777777", true, true);
    again.replace(0, again.find('\n'), "WLSTINV1-Weather Station Inventory, page 2");
    again.replace(again.find("Elev:  3100"), 11, "Elev:  5000");
    std::string first = CatalogBlock("777777", true, true);
    first.replace(first.find("Elev:  3100"), 11, "Elev:  4752");
    EXPECT_EQ(Catalog(first + again + again), 0) << Log();
    const std::string log = Log();
    EXPECT_NE(log.find("\tStation 777777 is given twice in the file (its block of line 1 "
                       "first): this block's values replace the earlier ones: Elevation 4752 to "
                       "5000\n\tUpdated station 777777\n"),
              std::string::npos)
        << log;
    // Given a third time with the values of the second: named, nothing replaced.
    EXPECT_NE(log.find("\tStation 777777 is given twice in the file (its block of line 1 "
                       "first): this block gives the same values\n\tStation 777777 unchanged"),
              std::string::npos)
        << log;
    EXPECT_EQ(Rows(*db, "SELECT [Elevation] FROM [WxStation] WHERE [StationID]='777777'"), "5000");
}

// One rule of station ids for every reader: letters and digits. An id the catalog refuses
// ("../x01", a blank inside) is refused by the FW9/FW13, FWX, WRCC and layout readers alike,
// each naming it; no station or row is made for it.
TEST_F(WxReaders, EveryReaderRefusesTheIdsTheCatalogRefuses)
{
    for (const std::string id : {"../x01", "ab-c12"})
    {
        // FW9/FW13
        std::string record(75, ' ');
        record.replace(0, 3, "W13");
        record.replace(3, 6, id);
        record.replace(9, 13, "202307011300O");
        record.replace(23, 3, " 70");
        record.replace(61, 2, "21");
        WriteText(folder / "in.fw13", record + "\n");
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        CWxImport fw(*db);
        EXPECT_EQ(fw.ImportFw9Fw13File(folder / "in.fw13", log), 1) << id;
        std::fclose(log);
        EXPECT_NE(Log().find("\tError: Line Number 1, the station id '" + id + "' holds '"),
                  std::string::npos)
            << Log();

        EXPECT_EQ(Fwx(FwxLine({{0, id.c_str()}, {6, "050712"}, {13, " 85"}})), 1) << id;
        EXPECT_NE(Log().find("the station id '" + id + "' holds '"), std::string::npos) << Log();

        using namespace genericwx;
        Layout layout;
        layout.fields = {fStationId, fObsDate, fObsTime, fTemp};
        EXPECT_EQ(Generic(id + ",07/05/2019,11:00,70\n", layout), 1) << id;
        EXPECT_NE(Log().find("the station id '" + id + "' holds '"), std::string::npos) << Log();

        EXPECT_EQ(Wrcc(std::string(kWrccHeader) + "0701010000,1.00,5,180,60,40,8,190,10,500\n", id),
                  1);
        EXPECT_NE(Log().find("\tError: the station id '" + id + "' holds '"), std::string::npos)
            << Log();

        EXPECT_EQ(Catalog(CatalogBlock(id, true, true)), 1);
        EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WXObs]"), "0");
        EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WxStation] WHERE [StationID] = '" + id + "'"),
                  "0");
    }
}
} // namespace exchange_test
