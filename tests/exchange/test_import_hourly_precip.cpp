// Hourly rain from the running totals of a rain gauge, as the FW9/FW13, WRCC RAWS and
// user-defined readers count it: one table of totals run through each reader, every hour's rain
// worked by hand from the file's own differences; then what each reader's log says, what a
// second import of the same file says, and the amounts a line gives of its own.
#include "WxReadersFixture.h"

#include "db/DayRain.h"
#include "db/OleDateTime.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "engine/DailyPass.h"
#include "exchange/WeatherStreams.h"
#include "exchange/WxImport.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace exchange_test;

namespace
{

// One reading of a table: the day of the month, the time "HH:MM" and the total as text ("" a
// blank field).
struct Reading
{
    int day;
    const char* time;
    const char* total;
};

struct TotalsCase
{
    const char* name;
    std::vector<Reading> readings;
    const char* rain; // the stored hours, "DD HH:MM|inches" ("-" missing), in time order
};

const std::vector<TotalsCase>& TotalsCases()
{
    static const std::vector<TotalsCase> cases = {
        {"a blank total: its hour is missing, the next counts from the last good one",
         {{1, "00:00", "1.50"}, {1, "01:00", "1.51"}, {1, "02:00", ""}, {1, "03:00", "1.52"}},
         "01 00:00|-\n01 01:00|0.01\n01 02:00|-\n01 03:00|0.01"},
        {"a marker for the total is a blank",
         {{1, "00:00", "1.00"}, {1, "01:00", "-99"}, {1, "02:00", "1.05"}},
         "01 00:00|-\n01 01:00|-\n01 02:00|0.05"},
        {"a repeated line adds nothing",
         {{1, "10:00", "1.00"}, {1, "11:00", "1.20"}, {1, "10:00", "1.00"}, {1, "12:00", "1.30"}},
         "01 10:00|-\n01 11:00|0.2\n01 12:00|0.1"},
        {"lines out of order are counted in time order",
         {{1, "10:00", "1.00"}, {1, "12:00", "1.50"}, {1, "11:00", "1.10"}, {1, "13:00", "1.90"}},
         "01 10:00|-\n01 11:00|0.1\n01 12:00|0.4\n01 13:00|0.4"},
        {"a reading at half past goes to the hour that ends after it",
         {{1, "22:00", "1.00"}, {1, "22:30", "1.05"}, {1, "23:00", "1.10"}},
         "01 22:00|-\n01 23:00|0.1"},
        {"a total carries over midnight; a fall is a reset",
         {{1, "23:00", "5.00"}, {2, "00:00", "5.20"}, {2, "01:00", "0.00"}, {2, "02:00", "0.10"}},
         "01 23:00|-\n02 00:00|0.2\n02 01:00|0.0\n02 02:00|0.1"},
        {"readings a quarter past go to the hours ending after them",
         {{1, "10:00", "1.00"}, {1, "10:15", "1.02"}, {1, "11:15", "1.10"}},
         "01 10:00|-\n01 11:00|0.02\n01 12:00|0.08"},
        {"a running total above 99.99 in is the gauge's reading, not a day's rain",
         {{1, "10:00", "150.0"}, {1, "11:00", "150.5"}, {1, "12:00", "150.5"}},
         "01 10:00|-\n01 11:00|0.5\n01 12:00|0.0"},
        {"a total more than 24 hours old counts nothing",
         {{1, "00:00", "1.00"}, {1, "01:00", "1.00"}, {2, "00:00", "1.20"}, {3, "01:00", "1.50"}},
         "01 00:00|-\n01 01:00|0.0\n02 00:00|0.2\n03 01:00|-"},
    };
    return cases;
}

// FW13 hourly record of station 123456 in July 2023 with the precipitation total in inches
// (columns 52-56, written with its decimal point) and a duration of 1.
std::string Fw13Line(const Reading& r)
{
    char line[128];
    std::snprintf(line, sizeof line,
                  "W13123456202307%02d%.2s%.2sR0 85 40225 10 8 90 55 80 20 1%5sN    213 800230 20N",
                  r.day, r.time, r.time + 3, r.total);
    return line;
}

std::string WrccLine(const Reading& r)
{
    char line[128];
    std::snprintf(line, sizeof line, "0701%02d%.2s%.2s,%s,5,90,60,40,9,80,10,100", r.day, r.time,
                  r.time + 3, r.total);
    return line;
}

std::string GenericLine(const Reading& r)
{
    char line[128];
    std::snprintf(line, sizeof line, "aaaaaa,07/%02d/2019,%s,70,%s", r.day, r.time, r.total);
    return line;
}

genericwx::Layout GaugeLayout()
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fRainGauge};
    return layout;
}

const char* kStoredRain =
    "SELECT substr(ObsDate, 9, 8), round(HourlyPrecip, 4) FROM WXObs ORDER BY ObsDate";

class HourlyRain : public WxReaders
{
protected:
    long Fw13File(const std::string& text)
    {
        WriteText(folder / "in.fw13", text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        CWxImport importer(*db);
        const long n = importer.ImportFw9Fw13File(folder / "in.fw13", log);
        std::fclose(log);
        return n;
    }

    // Each reader (FW9/FW13 when `fw13`, WRCC, the user-defined gauge) on the case's readings
    // into an empty table stores the case's rain.
    void ExpectRain(const TotalsCase& c, bool fw13)
    {
        std::string fw13Text, wrcc = kWrccHeader, generic;
        for (const Reading& r : c.readings)
        {
            fw13Text += Fw13Line(r) + "\n";
            wrcc += WrccLine(r) + "\n";
            generic += GenericLine(r) + "\n";
        }
        if (fw13)
        {
            db->ExecuteDirect("DELETE FROM WXObs");
            Fw13File(fw13Text);
            EXPECT_EQ(Rows(*db, kStoredRain), c.rain) << "FW13: " << c.name << "\n" << Log();
        }
        db->ExecuteDirect("DELETE FROM WXObs");
        Wrcc(wrcc, "123456");
        EXPECT_EQ(Rows(*db, kStoredRain), c.rain) << "WRCC: " << c.name << "\n" << Log();
        db->ExecuteDirect("DELETE FROM WXObs");
        Generic(generic, GaugeLayout());
        EXPECT_EQ(Rows(*db, kStoredRain), c.rain) << "generic: " << c.name << "\n" << Log();
    }
};

TEST_F(HourlyRain, EveryReaderCountsTheFilesOwnDifferences)
{
    for (const TotalsCase& c : TotalsCases())
        ExpectRain(c, true);
}

// A total that falls at a reading between whole hours is a gauge reset at that reading: the hour
// keeps the rise before it and takes the rise after it (the WRCC and user-defined readers keep
// such readings; FW9/FW13 records are set to the nearest hour). A rise beyond the WRCC limit at
// such a reading is refused, and the hour it belongs to has no rain that can be known.
TEST_F(HourlyRain, AFallBetweenWholeHoursIsThatReadingsStep)
{
    const std::vector<TotalsCase> cases = {
        {"a reset at half past",
         {{1, "10:00", "5.00"}, {1, "10:30", "0.00"}, {1, "11:00", "0.10"}},
         "01 10:00|-\n01 11:00|0.1"},
        {"rain before a reset within the hour",
         {{1, "10:00", "5.00"}, {1, "10:20", "5.20"}, {1, "10:40", "0.00"}, {1, "11:00", "0.10"}},
         "01 10:00|-\n01 11:00|0.3"},
        {"a reset on the hour after rain within it",
         {{1, "10:00", "1.00"}, {1, "10:30", "1.20"}, {1, "11:00", "0.05"}, {1, "12:00", "0.15"}},
         "01 10:00|-\n01 11:00|0.2\n01 12:00|0.1"},
    };
    for (const TotalsCase& c : cases)
        ExpectRain(c, false);
    EXPECT_NE(
        Log().find("\tRecord Number 2, StationID aaaaaa Date: 07/01/2019 10:30: a line within "
                   "the hour of record 3: its other values are not stored; its rain (0.200 "
                   "in) is counted in the hour of 07/01/2019 11:00\n"),
        std::string::npos)
        << Log();

    db->ExecuteDirect("DELETE FROM WXObs");
    Wrcc(std::string(kWrccHeader) + WrccLine({1, "10:00", "1.00"}) + "\n" +
             WrccLine({1, "10:30", "3.50"}) + "\n" + WrccLine({1, "11:00", "3.60"}) + "\n",
         "123456");
    EXPECT_EQ(Rows(*db, kStoredRain), "01 10:00|-\n01 11:00|-") << Log();
    EXPECT_NE(Log().find("\tWARNING: Record Number 2, 0701011030 - Current Precip (  2.5000) is "
                         "invalid. Recip counter reset.\n"),
              std::string::npos)
        << Log();
}

// A station written in other letters on some lines of a user-defined file is one station: its
// readings are one sequence in time order, counted from each other, and a time given under both
// spellings is a time given already.
TEST_F(HourlyRain, OneStationInOtherLettersIsOneSequence)
{
    Generic("aaaaaa,07/01/2019,10:00,70,1.00\n"
            "AAAAAA,07/01/2019,11:00,70,1.20\n"
            "aaaaaa,07/01/2019,12:00,70,1.30\n"
            "AAAAAA,07/01/2019,12:00,75,1.30\n",
            GaugeLayout());
    EXPECT_EQ(Rows(*db, "SELECT [StationID], substr([ObsDate], 12, 5), [Temp], "
                        "round([HourlyPrecip], 4) FROM [WXObs] ORDER BY [ObsDate]"),
              "aaaaaa|10:00|70|-\naaaaaa|11:00|70|0.2\naaaaaa|12:00|70|0.1");
    EXPECT_NE(Log().find("\tRecord Number 4, StationID aaaaaa Date: 07/01/2019 12:00 duplicate "
                         "record rejected (time duplicate)\n"),
              std::string::npos)
        << Log();
}

// Each reader's log says which hour counts from the last good total, and which has nothing to
// count from.
TEST_F(HourlyRain, TheLogSaysWhichHourCountsFromWhere)
{
    const TotalsCase& blank = TotalsCases()[0];
    std::string fw13, wrcc = kWrccHeader, generic;
    for (const Reading& r : blank.readings)
    {
        fw13 += Fw13Line(r) + "\n";
        wrcc += WrccLine(r) + "\n";
        generic += GenericLine(r) + "\n";
    }
    const char* after = "the precipitation total before it is missing: its rain (0.010 in) is "
                        "counted from the last good total (1.510 in at ";
    const char* first =
        "its rain is left missing: there is no earlier precipitation total to count it from\n";
    Fw13File(fw13);
    EXPECT_NE(Log().find("\tStationID 123456 Date: 07/01/2023 03:00: " + std::string(after) +
                         "07/01/2023 01:00)\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\tStationID 123456 Date: 07/01/2023 00:00: " + std::string(first)),
              std::string::npos)
        << Log();
    Wrcc(wrcc, "452701");
    EXPECT_NE(
        Log().find("\tRecord Number 4, 0701010300 - " + std::string(after) + "01/01/2007 01:00)\n"),
        std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\tRecord Number 1, 0701010000 - " + std::string(first)),
              std::string::npos)
        << Log();
    Generic(generic, GaugeLayout());
    EXPECT_NE(Log().find("\tRecord Number 4, StationID aaaaaa Date: 07/01/2019 03:00: " +
                         std::string(after) + "07/01/2019 01:00)\n"),
              std::string::npos)
        << Log();
}

// A listing or file whose lines go back in time is counted in time order, and the log names the
// first line that went back.
TEST_F(HourlyRain, LinesOutOfOrderAreNamed)
{
    const TotalsCase& disorder = TotalsCases()[3];
    std::string wrcc = kWrccHeader, generic;
    for (const Reading& r : disorder.readings)
    {
        wrcc += WrccLine(r) + "\n";
        generic += GenericLine(r) + "\n";
    }
    Wrcc(wrcc, "123456");
    EXPECT_NE(Log().find("\tNote: Record Number 3 goes back in time: the readings are taken in "
                         "time order, not in the order of the listing.\n"),
              std::string::npos)
        << Log();
    Generic(generic, GaugeLayout());
    EXPECT_NE(Log().find("\tNote: Record Number 3, StationID aaaaaa goes back in time: the "
                         "station's readings are taken in time order, not in the order of the "
                         "file.\n"),
              std::string::npos)
        << Log();
}

// Every reader counts from the totals of its own file: nothing stored tells a gauge's total from
// another reader's amount (a WRCC hour's 24-hour sum, a layout's own amount), so the first
// reading of a file has nothing to count from, and a stored hour's rain stays as it is. A file
// that repeats the hour before its first new one counts on from it.
TEST_F(HourlyRain, TheFirstReadingOfAFileAndTheHoursStoredBefore)
{
    const std::string first =
        Fw13Line({1, "00:00", "1.00"}) + "\n" + Fw13Line({1, "01:00", "1.10"}) + "\n";
    Fw13File(first);
    Fw13File(Fw13Line({1, "02:00", "1.25"}) + "\n" + Fw13Line({1, "03:00", "1.30"}) + "\n");
    // A season in two files: the second counts its first hour from the gauge's last stored total.
    EXPECT_EQ(Rows(*db, kStoredRain), "01 00:00|-\n01 01:00|0.1\n01 02:00|0.15\n01 03:00|0.05");
    EXPECT_NE(Log().find("0 records left missing"), std::string::npos) << Log();

    db->ExecuteDirect("DELETE FROM WXObs");
    Fw13File(first);
    Fw13File(Fw13Line({1, "01:00", "1.10"}) + "\n" + Fw13Line({1, "02:00", "1.25"}) + "\n" +
             Fw13Line({1, "03:00", "1.30"}) + "\n");
    EXPECT_EQ(Rows(*db, kStoredRain), "01 00:00|-\n01 01:00|0.1\n01 02:00|0.15\n01 03:00|0.05");

    db->ExecuteDirect("DELETE FROM WXObs");
    const std::string header = kWrccHeader;
    Wrcc(header + WrccLine({1, "00:00", "1.00"}) + "\n" + WrccLine({1, "01:00", "1.10"}) + "\n",
         "123456");
    Wrcc(header + WrccLine({1, "01:00", "1.10"}) + "\n" + WrccLine({1, "02:00", "1.25"}) + "\n",
         "123456");
    EXPECT_EQ(Rows(*db, kStoredRain), "01 00:00|-\n01 01:00|0.1\n01 02:00|0.15");
    // A listing whose totals give a stored hour other rain keeps the stored rain and says so.
    Wrcc(header + WrccLine({1, "01:00", "1.10"}) + "\n" + WrccLine({1, "02:00", "1.30"}) + "\n",
         "123456");
    EXPECT_EQ(Rows(*db, kStoredRain), "01 00:00|-\n01 01:00|0.1\n01 02:00|0.15");
    EXPECT_NE(Log().find("\tRecord Number 2, 01/01/2007 02:00 - duplicate record rejected (the "
                         "station holds this hour with other values: precipitation total 1.25, "
                         "not 1.3, hourly precipitation 0.15, not 0.2)\n"),
              std::string::npos)
        << Log();
    // A line of your own layout over a stored hour counts it from the gauge's stored total of the
    // hour before, and keeps the same rain.
    Generic("123456,01/01/2007,01:00,75,1.10\n", GaugeLayout());
    EXPECT_EQ(Rows(*db, kStoredRain), "01 00:00|-\n01 01:00|0.1\n01 02:00|0.15");
}

// No import changes the hourly rain of the rows it did not write, and none takes another
// reader's amount for a gauge's total: hours of 30 June and 1 July 2023 stored by one reader, then
// a file of 2 July by another. Before, an FW13 or FWX file read the amounts of the WRCC hours
// (24-hour sums) and of a layout's hours (their own amounts) as running totals and wrote new
// hourly rain over theirs (and its own first hour rose 6.52 in over a 24-hour sum); a WRCC listing
// gave the FW13 hour whose total was blank (its rain missing) a rain of 0 from the duration and
// totals the FW13 reader stores.
TEST_F(HourlyRain, NoImportChangesTheRainOfRowsItDidNotWrite)
{
    std::string wrccBefore = kWrccHeader, genericBefore, fw13Before;
    for (int k = 0; k < 48; ++k)
    {
        char when[16], total[16];
        std::snprintf(when, sizeof when, "%02d %02d:00", k < 24 ? 30 : 1, k % 24);
        // Rain in the first 30 hours and in the last ten.
        std::snprintf(total, sizeof total, "%.2f",
                      1.0 + 0.02 * std::min(k, 30) + 0.01 * std::max(0, k - 37));
        wrccBefore += std::string("23") + (k < 24 ? "0630" : "0701") + std::string(when + 3, 2) +
                      "00," + total + ",5,90,60,40,9,80,10,100\n";
        genericBefore += std::string("123456,") + (k < 24 ? "06/30" : "07/01") + "/2023," +
                         std::string(when + 3) + ",70," +
                         (k > 0 && k <= 30 ? "0.02"
                          : k > 37         ? "0.01"
                                           : "0") +
                         ",0.02\n";
    }
    for (const Reading& r : {Reading{1, "00:00", "1.00"}, Reading{1, "01:00", "1.02"},
                             Reading{1, "02:00", ""}, Reading{1, "03:00", "1.05"}})
        fw13Before += Fw13Line(r) + "\n";
    std::string fw13After;
    for (const Reading& r : {Reading{2, "00:00", "7.00"}, Reading{2, "01:00", "7.00"},
                             Reading{2, "02:00", "7.05"}, Reading{2, "03:00", "7.12"}})
        fw13After += Fw13Line(r) + "\n";
    std::string wrccAfter = kWrccHeader;
    for (int h = 0; h < 24; ++h)
    {
        char line[64];
        std::snprintf(line, sizeof line, "230702%02d00,3.%02d,5,90,60,40,9,80,10,100\n", h, h);
        wrccAfter += line;
    }
    const std::string fwxAfter =
        FwxLine({{0, "123456"}, {6, "23"}, {8, "07"}, {10, "02"}, {13, " 85"}, {53, "0.50"}});

    genericwx::Layout layout;
    layout.fields = {genericwx::fStationId, genericwx::fObsDate,      genericwx::fObsTime,
                     genericwx::fTemp,      genericwx::fHourlyPrecip, genericwx::fPrecipAmount};
    const struct
    {
        const char* name;
        std::function<void()> before, after;
        const char* ownRain; // the hourly rain of 2 July afterwards ("" not checked)
    } cases[] = {
        {"WRCC hours, then an FW13 file", [&] { Wrcc(wrccBefore, "123456"); },
         [&] { Fw13File(fw13After); }, "02 00:00|-\n02 01:00|0.0\n02 02:00|0.05\n02 03:00|0.07"},
        {"a layout's hours, then an FW13 file", [&] { Generic(genericBefore, layout); },
         [&] { Fw13File(fw13After); }, "02 00:00|-\n02 01:00|0.0\n02 02:00|0.05\n02 03:00|0.07"},
        {"WRCC hours, then an FWX file", [&] { Wrcc(wrccBefore, "123456"); },
         [&] { Fwx(fwxAfter); }, ""},
        {"FW13 hours, one of them without its total, then a WRCC listing",
         [&] { Fw13File(fw13Before); }, [&] { Wrcc(wrccAfter, "123456"); }, ""},
    };
    const char* before = "SELECT substr(ObsDate, 6, 11), round(HourlyPrecip, 4) FROM WXObs WHERE "
                         "ObsDate < '2023-07-02' ORDER BY ObsDate";
    const char* after = "SELECT substr(ObsDate, 9, 8), round(HourlyPrecip, 4) FROM WXObs WHERE "
                        "ObsDate >= '2023-07-02' ORDER BY ObsDate";
    for (const auto& c : cases)
    {
        db->ExecuteDirect("DELETE FROM WXObs");
        c.before();
        const std::string stored = Rows(*db, before);
        ASSERT_NE(stored.find('|'), std::string::npos) << c.name;
        c.after();
        EXPECT_EQ(Rows(*db, before), stored) << c.name << "\n" << Log();
        if (*c.ownRain)
        {
            EXPECT_EQ(Rows(*db, after), c.ownRain) << c.name << "\n" << Log();
        }
    }
}

// WRCC: a reading between whole hours belongs to the hour ending after it: the last reading of
// that hour makes its row, an earlier one is named with the row its rain went to; a second
// import of the file stores nothing and tells no merge.
TEST_F(HourlyRain, WrccReadingsWithinAnHour)
{
    const std::string listing = std::string(kWrccHeader) +
                                "0701012200,1.00,5,90,60,40,9,80,10,100\n"
                                "0701012230,1.05,5,90,99,40,9,80,10,100\n"
                                "0701012300,1.10,5,90,62,40,9,80,10,100\n"
                                "0701012330,1.20,5,90,99,40,9,80,10,100\n";
    EXPECT_EQ(Wrcc(listing), 0);
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[Temp],round([HourlyPrecip],3) FROM [WXObs] ORDER BY "
                        "[ObsDate]"),
              "22|60|-\n23|62|0.1\n0|99|0.1");
    const std::string log = Log();
    EXPECT_NE(log.find("\tRecord Number 2, 0701012230 - a reading within the hour of record 3: "
                       "its other values are not stored; its rain (0.050 in) is counted in the "
                       "hour of 01/01/2007 23:00\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tAppended 3 records.\n\tUpdated 0 existing records.\n\tRejected 0 "
                       "records for bad data.\n\tField value warnings: 0\n\tMerged 1 readings "
                       "within an hour into the record of that hour.\n"),
              std::string::npos)
        << log;

    EXPECT_EQ(Wrcc(listing), 0);
    const std::string again = Log();
    EXPECT_EQ(again.find("within the hour"), std::string::npos) << again;
    EXPECT_EQ(again.find("Merged"), std::string::npos) << again;
    EXPECT_EQ(again.find("left missing"), std::string::npos) << again;
    EXPECT_NE(again.find("\tAppended 0 records.\n\tUpdated 0 existing records."), std::string::npos)
        << again;
    EXPECT_NE(again.find("\tRejected 4 duplicate records.\n"), std::string::npos) << again;
}

// User-defined layouts: a line given twice adds its hourly amount once, whatever the duplicate
// rule; a line within the hour adds its precipitation amount to the hour that ends after it;
// a second import tells no merge.
TEST_F(HourlyRain, GenericAmountsOfTheLinesThemselves)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fHourlyPrecip, fPrecipAmount};
    for (int rule : {0, 1})
    {
        db->ExecuteDirect("DELETE FROM WXObs");
        layout.dupHandling = rule;
        EXPECT_EQ(Generic("aaaaaa,07/04/2019,10:00,70,0.10,\n"
                          "aaaaaa,07/04/2019,11:00,70,0.20,\n"
                          "aaaaaa,07/04/2019,11:00,70,0.20,\n",
                          layout),
                  1);
        EXPECT_EQ(Rows(*db, "SELECT [Hour],round([HourlyPrecip],3) FROM [WXObs] ORDER BY "
                            "[ObsDate]"),
                  "10|0.1\n11|0.2")
            << rule;
        EXPECT_NE(Log().find("\tRecord Number 3, StationID aaaaaa Date: 07/04/2019 11:00 "
                             "duplicate record rejected (time duplicate)\n"),
                  std::string::npos)
            << Log();
    }

    db->ExecuteDirect("DELETE FROM WXObs");
    layout.dupHandling = 0;
    const std::string file = "aaaaaa,07/04/2019,10:00,70,,0.10\n"
                             "aaaaaa,07/04/2019,10:30,99,0.02,0.05\n"
                             "aaaaaa,07/04/2019,11:00,71,0.03,0.20\n";
    EXPECT_EQ(Generic(file, layout), 0);
    EXPECT_EQ(Rows(*db, "SELECT [Hour],[Temp],round([PPTAMT],3),round([HourlyPrecip],3) FROM "
                        "[WXObs] ORDER BY [ObsDate]"),
              "10|70|-|0.1\n11|71|-|0.05");
    EXPECT_NE(Log().find("\tRecord Number 2, StationID aaaaaa Date: 07/04/2019 10:30: a line "
                         "within the hour of record 3: its other values are not stored; its "
                         "rain (0.020 in) is counted in the hour of 07/04/2019 11:00\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\tMerged 1 lines within an hour into the record of that hour.\n"),
              std::string::npos)
        << Log();

    EXPECT_EQ(Generic(file, layout), 0);
    EXPECT_EQ(Log().find("within the hour"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Merged"), std::string::npos) << Log();
    EXPECT_EQ(Rows(*db, "SELECT round(sum([HourlyPrecip]),3) FROM [WXObs]"), "0.15");
}

// The daily weather file of the weather-stream export takes each day's rain from the hourly rain
// the rows store, never from differences of their precipitation amounts, which hold what the
// reader put there: a WRCC hour's 24-hour sum, an FW13 hour's running total, nothing on a
// layout's hours (whose 13:00 lines are daily rows). Three days of one gauge read by each
// reader: 0.05 in at 10:00 every day and 0.20 in at 15:00 of the first. Before, the rises of the
// WRCC 24-hour sums put the first day's rain on the second (the first sum is stored after 24
// hours) and gave the third none (0.05 leaving the window as another came in), the FW13 file's
// first day took its whole first total (2.00 in over nothing), and the layout's days took only
// their 13:00 rows' empty amounts.
TEST_F(HourlyRain, DailyWeatherFileRainIsTheStoredHourlyRain)
{
    std::vector<Reading> readings;
    std::vector<std::string> totals; // kept alive for the readings
    totals.reserve(72);
    double total = 2.0;
    for (int k = 0; k < 72; ++k)
    {
        const int hour = k % 24;
        total += (hour == 10 ? 0.05 : 0.0) + (k == 15 ? 0.20 : 0.0);
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", total);
        totals.push_back(text);
    }
    static const char* const kTimes[] = {"00:00", "01:00", "02:00", "03:00", "04:00", "05:00",
                                         "06:00", "07:00", "08:00", "09:00", "10:00", "11:00",
                                         "12:00", "13:00", "14:00", "15:00", "16:00", "17:00",
                                         "18:00", "19:00", "20:00", "21:00", "22:00", "23:00"};
    for (int k = 0; k < 72; ++k)
        readings.push_back(
            {1 + k / 24, kTimes[k % 24], totals[static_cast<std::size_t>(k)].c_str()});

    genericwx::Layout layout;
    layout.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                     genericwx::fTemp,      genericwx::fRh,      genericwx::fRainGauge};
    const struct
    {
        const char* name;
        std::string station;
        long year;
        std::function<void()> import;
    } cases[] = {
        {"WRCC", "123456", 2007,
         [&]
         {
             std::string text = kWrccHeader;
             for (const Reading& r : readings)
                 text += WrccLine(r) + "\n";
             Wrcc(text, "123456");
         }},
        {"FW13", "123456", 2023,
         [&]
         {
             std::string text;
             for (const Reading& r : readings)
                 text += Fw13Line(r) + "\n";
             Fw13File(text);
         }},
        {"a layout's gauge", "aaaaaa", 2019,
         [&]
         {
             std::string text;
             for (const Reading& r : readings)
                 text += "aaaaaa,07/0" + std::to_string(r.day) + "/2019," + r.time + ",70,40," +
                         r.total + "\n";
             Generic(text, layout);
         }},
    };
    for (const auto& c : cases)
    {
        db->ExecuteDirect("DELETE FROM WXObs");
        c.import();
        // The stored hourly rain of each day, in hundredths.
        const std::string stored =
            Rows(*db, "SELECT CAST(substr(ObsDate, 9, 2) AS INTEGER), "
                      "CAST(round(coalesce(sum(HourlyPrecip), 0) * 100) AS INTEGER) FROM WXObs "
                      "GROUP BY substr(ObsDate, 1, 10) ORDER BY 1");
        ASSERT_EQ(stored, "1|25\n2|5\n3|5") << c.name << "\n" << Log();

        CCorvathSet ws(db.get());
        ws.m_SIGStation = c.station;
        ws.m_StartYear = ws.m_EndYear = c.year;
        ws.m_StartMonth = "January";
        ws.m_EndMonth = "December";
        ws.m_StartDay = 1;
        ws.m_EndDay = 31;
        streams::StreamOptions o;
        o.weather = true;
        o.weatherPath = (folder / "out.wtr").string();
        const streams::StreamResult result = streams::ExportStreams(*db, ws, o);
        ASSERT_EQ(result.status, streams::StreamResult::Written) << c.name << result.message;
        // Day of the month and rain of each line of the file.
        std::string written;
        std::istringstream in(ReadText(folder / "out.wtr"));
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream fields(line);
            int month = 0, day = 0, rain = -1;
            fields >> month >> day >> rain;
            written +=
                (written.empty() ? "" : "\n") + std::to_string(day) + "|" + std::to_string(rain);
        }
        EXPECT_EQ(written, stored) << c.name;
    }
}

// A WRCC listing or a file of the user's own layout among hours another file stored (an FW13
// file of station 123456, 1 July 2023): its rain is counted as the FW13 pass counts it, so that
// no hour's rain is counted twice. A stored hour between the file's readings counts with the
// rain it holds; an hour of the file that a stored hour after it may count already (counted over
// it from an older total) keeps what the database holds, and the log says so. Before, each
// counted its own totals alone: the hour it filled took its rain (0.1) beside the stored hour
// that held it (0.2), and the hour after a stored one took the rise across it (0.3).
TEST_F(HourlyRain, AFileAmongStoredHoursCountsNoHourTwice)
{
    const struct
    {
        const char* name;
        std::vector<Reading> fw13, file;
        const char* wrcc;               // the stored hours afterwards
        const char *overwrite, *reject; // the layout's, by its duplicate rule
    } cases[] = {
        {"the file fills an hour another file counted across",
         {{1, "10:00", "1.00"}, {1, "11:00", ""}, {1, "12:00", "1.20"}},
         {{1, "10:00", "1.00"}, {1, "11:00", "1.10"}, {1, "12:00", "1.20"}},
         "10:00|-\n11:00|-\n12:00|0.2",
         // Overwritten, the later hour is counted from the file too.
         "10:00|-\n11:00|0.1\n12:00|0.1",
         "10:00|-\n11:00|-\n12:00|0.2"},
        {"the file's last hour lies before a stored hour counted across it",
         {{1, "10:00", "1.00"}, {1, "12:00", "1.20"}},
         {{1, "10:00", "1.00"}, {1, "11:00", "1.10"}},
         "10:00|-\n11:00|-\n12:00|0.2",
         "10:00|-\n11:00|-\n12:00|0.2",
         "10:00|-\n11:00|-\n12:00|0.2"},
        {"a stored hour between the file's readings",
         {{1, "10:00", "1.00"}, {1, "11:00", "1.10"}},
         {{1, "10:00", "2.00"}, {1, "12:00", "2.30"}},
         "10:00|-\n11:00|0.1\n12:00|0.2",
         "10:00|-\n11:00|0.1\n12:00|0.2",
         "10:00|-\n11:00|0.1\n12:00|0.2"},
        {"readings at five past meet the stored rows of their hours",
         {{1, "10:00", "1.00"}, {1, "11:00", "1.10"}},
         {{1, "10:05", "2.00"}, {1, "11:05", "2.10"}, {1, "12:05", "2.30"}},
         "10:00|-\n11:00|0.1\n12:00|0.1\n13:00|0.2",
         "10:00|-\n11:00|0.1\n12:00|0.1\n13:00|0.2",
         "10:00|-\n11:00|0.1\n12:00|0.1\n13:00|0.2"},
    };
    const char* hours =
        "SELECT substr(ObsDate, 12, 5), round(HourlyPrecip, 4) FROM WXObs ORDER BY ObsDate";
    for (const auto& c : cases)
    {
        std::string fw13, wrcc = kWrccHeader, generic;
        for (const Reading& r : c.fw13)
            fw13 += Fw13Line(r) + "\n";
        for (const Reading& r : c.file)
        {
            char line[96];
            std::snprintf(line, sizeof line, "2307%02d%.2s%.2s,%s,5,90,60,40,9,80,10,100\n", r.day,
                          r.time, r.time + 3, r.total);
            wrcc += line;
            std::snprintf(line, sizeof line, "123456,07/%02d/2023,%s,70,%s\n", r.day, r.time,
                          r.total);
            generic += line;
        }
        db->ExecuteDirect("DELETE FROM WXObs");
        Fw13File(fw13);
        Wrcc(wrcc, "123456");
        EXPECT_EQ(Rows(*db, hours), c.wrcc) << "WRCC: " << c.name << "\n" << Log();
        for (int rule : {0, 1})
        {
            db->ExecuteDirect("DELETE FROM WXObs");
            Fw13File(fw13);
            genericwx::Layout layout = GaugeLayout();
            layout.dupHandling = rule;
            Generic(generic, layout);
            EXPECT_EQ(Rows(*db, hours), rule == 0 ? c.overwrite : c.reject)
                << "layout, rule " << rule << ": " << c.name << "\n"
                << Log();
        }
    }
    // A line within an hour whose amount is its own goes to the hour after it: a stored hour the
    // file gives no rain for keeps the rain stored for it, which counts that hour (before, the
    // line's 0.05 went on to 12:00, beside the 0.1 stored at 11:00).
    db->ExecuteDirect("DELETE FROM WXObs");
    Fw13File(Fw13Line({1, "10:00", "1.00"}) + "\n" + Fw13Line({1, "11:00", "1.10"}) + "\n");
    genericwx::Layout own;
    own.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime, genericwx::fTemp,
                  genericwx::fHourlyPrecip};
    Generic("123456,07/01/2023,10:00,70,0.00\n123456,07/01/2023,10:30,70,0.05\n"
            "123456,07/01/2023,11:00,70,\n123456,07/01/2023,12:00,70,0.02\n",
            own);
    EXPECT_EQ(Rows(*db, hours), "10:00|0.0\n11:00|0.1\n12:00|0.02") << Log();
    EXPECT_NE(Log().find("its rain (0.050 in) is not stored: the hour of 07/01/2023 11:00 keeps "
                         "the rain stored for it"),
              std::string::npos)
        << Log();

    // What the logs say of the hour left as stored (the second case).
    const char* held = "its rain (0.100 in) is left as the database holds it: the stored hour of "
                       "07/01/2023 12:00 after it may count it already\n";
    const std::string fw13 =
        Fw13Line({1, "10:00", "1.00"}) + "\n" + Fw13Line({1, "12:00", "1.20"}) + "\n";
    // A second import of the file stores nothing and tells nothing of that hour.
    db->ExecuteDirect("DELETE FROM WXObs");
    Fw13File(fw13);
    const std::string layoutFile =
        "123456,07/01/2023,10:00,70,1.00\n123456,07/01/2023,11:00,70,1.10\n";
    Generic(layoutFile, GaugeLayout());
    EXPECT_NE(Log().find("\tRecord Number 2, StationID 123456 Date: 07/01/2023 11:00: " +
                         std::string(held)),
              std::string::npos)
        << Log();
    const std::string stored = Rows(*db, "SELECT * FROM WXObs ORDER BY ObsDate");
    Generic(layoutFile, GaugeLayout());
    EXPECT_EQ(Log().find(held), std::string::npos) << Log();
    EXPECT_NE(Log().find("\tAppended 0 records.\n\tUpdated 0 existing records."), std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, "SELECT * FROM WXObs ORDER BY ObsDate"), stored);

    db->ExecuteDirect("DELETE FROM WXObs");
    Fw13File(fw13);
    const std::string listing = std::string(kWrccHeader) +
                                "2307011000,1.00,5,90,60,40,9,80,10,100\n" +
                                "2307011100,1.10,5,90,60,40,9,80,10,100\n";
    Wrcc(listing, "123456");
    EXPECT_NE(Log().find("\tRecord Number 2, 2307011100 - " + std::string(held)), std::string::npos)
        << Log();
    Wrcc(listing, "123456");
    EXPECT_EQ(Log().find(held), std::string::npos) << Log();
    EXPECT_NE(Log().find("\tAppended 0 records.\n\tUpdated 0 existing records."), std::string::npos)
        << Log();

    // A stored hour without rain (its total blank) whose rain the hour after it counts already
    // takes neither the listing's rain nor its gauge total (a reading without its rise would let
    // the 24 hours after it count that rain as theirs): the record is a duplicate; the listing's
    // next total counts on past the stored hour's rain to no rise, and no reset. (Before, 13:00 was "a gauge reset"
    // from 1.300 to 1.300 in, the stored single-precision rain added to the total.)
    const auto noExtremes = [](const char* time, const char* total)
    {
        char text[128];
        std::snprintf(text, sizeof text,
                      "W1312345620230701%.2s%.2sR0 85 40225 10 8             1%5sN    213 800230 "
                      "20N\n",
                      time, time + 3, total);
        return std::string(text);
    };
    db->ExecuteDirect("DELETE FROM WXObs");
    Fw13File(noExtremes("10:00", "1.00") + noExtremes("11:00", "") + noExtremes("12:00", "1.20"));
    Wrcc(listing + "2307011300,1.30,5,90,60,40,9,80,10,100\n", "123456");
    EXPECT_EQ(Rows(*db, hours), "10:00|-\n11:00|-\n12:00|0.2\n13:00|0.0");
    EXPECT_EQ(Rows(*db, "SELECT Temp, round(PrecipTotal, 4) FROM WXObs WHERE ObsDate = "
                        "'2023-07-01 11:00:00'"),
              "85|-");
    EXPECT_NE(Log().find("\tRecord Number 2, 07/01/2023 11:00 - duplicate record rejected (the "
                         "station holds this hour with other values: temperature 85, not 60"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("reset"), std::string::npos) << Log();
}

// The 24-hour extremes and totals a WRCC listing derives are written into the rows it stored
// only: the hours of 2 July 2023 that a layout of the user's stored (their own hourly rain, no
// amount) keep every value, and an FW13 hour the listing merged into keeps the extremes its
// record gave. Before, the hours after the listing took its 24-hour sums as their amounts (and
// durations) and the window's extremes over their own.
TEST_F(HourlyRain, WrccSummariesWriteOnlyTheListingsRows)
{
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fRh, fHourlyPrecip};
    std::string generic;
    for (int h = 0; h < 6; ++h)
        generic += "123456,07/02/2023," + std::to_string(h) + ":00,70,50,0.01\n";
    Generic(generic, layout);
    Fw13File(Fw13Line({1, "12:00", "1.00"}) + "\n");
    // The rows of 2 July whole, and the extremes of the FW13 hour (its amount and duration are
    // those of its 24 hours once the listing makes it an hour of a series: counted from the
    // hourly rain, not the listing's sums).
    const char* others =
        "SELECT ObsDate, Temp, RH, TmpMin, TmpMax, RHMin, RHMax, "
        "round(HourlyPrecip, 4) FROM WXObs WHERE ObsDate >= '2023-07-02' UNION ALL SELECT "
        "ObsDate, TmpMin, TmpMax, RHMin, RHMax, 0, 0, 0 FROM WXObs WHERE ObsDate "
        "= '2023-07-01 12:00:00' ORDER BY 1";
    const std::string before = Rows(*db, others);

    std::string wrcc = kWrccHeader;
    for (int h = 0; h < 24; ++h)
    {
        char line[96];
        std::snprintf(line, sizeof line, "230701%02d00,%.2f,5,90,%d,40,9,80,10,100\n", h,
                      1.0 + 0.01 * h, 40 + h);
        wrcc += line;
    }
    Wrcc(wrcc, "123456");
    ASSERT_NE(Log().find("Record Number 13, 07/01/2023 12:00 - merged into the stored observation"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Rows(*db, others), before) << Log();
    // The day's rain of 2 July 00:00 is now known: the listing gives the hours before it (0.01
    // in each), the stored rows' own amounts count no hour before theirs, so the FW13 hour
    // whose rain was missing takes the listing's and holds nothing back.
    EXPECT_EQ(Rows(*db, "SELECT round(PPTAMT, 3), PPTDUR FROM WXObs WHERE ObsDate = "
                        "'2023-07-02 00:00:00'"),
              "0.24|24")
        << Log();
    // The listing's own rows take theirs: its last hour the window of its day (the FW13 hour's
    // temperature among them).
    EXPECT_EQ(Rows(*db, "SELECT TmpMin, TmpMax FROM WXObs WHERE ObsDate = '2023-07-01 23:00:00'"),
              "40|85");
}

// The hourly precipitation the FW9/FW13 reader counts as it writes a station's new rows is the
// one the pass over the stored rows gives.
TEST_F(HourlyRain, Fw13CountedAsWrittenIsThePassOverTheRows)
{
    std::string text;
    const Reading readings[] = {{1, "00:00", "0.12"}, {1, "01:00", "0.15"}, {1, "02:00", "0.00"},
                                {1, "03:00", "0.07"}, {1, "04:00", ""},     {1, "06:00", "0.23"},
                                {1, "06:00", "0.40"}, {2, "05:00", "0.50"}, {3, "05:00", "0.61"}};
    for (const Reading& r : readings)
        text += Fw13Line(r) + "\n";
    text += "W13123456202307021300O0 85 40225 10 8 90 55 80 20 1  300N    213 800230 20N\n";
    Fw13File(text);
    const std::string imported = Rows(*db, kStoredRain);
    EXPECT_EQ(imported, "01 00:00|-\n01 01:00|0.03\n01 02:00|0.0\n01 03:00|0.07\n01 04:00|-\n"
                        "01 06:00|0.16\n02 05:00|0.27\n02 13:00|-\n03 05:00|0.11");
    // The rain of 24 hours counted as the rows were written is the one counted over the stored
    // rows (rows a day apart among them, whose series only the row after them tells).
    EXPECT_EQ(dayrain::ApplyAll(*db), 0);

    db->ExecuteDirect("UPDATE WXObs SET HourlyPrecip = NULL");
    CWxSet set(db.get());
    set.m_strFilter = "[StationID] = '123456'";
    set.m_strSort = "[ObsDate]";
    set.Open();
    COleDateTime start;
    // The two hours without a total to count from, and the daily record of a day whose hours
    // are not all known.
    EXPECT_EQ(set.ComputeHourlyPrecip(start), 3);
    set.Close();
    EXPECT_EQ(Rows(*db, kStoredRain), imported);

    // A station with a row of another reader the day before: the file's rows are counted by the
    // pass over the stored rows around them, from the file's totals, as they are counted when
    // written; the stored row keeps its rain.
    db->ExecuteDirect("DELETE FROM WXObs");
    db->ExecuteDirect("INSERT INTO WXObs ([StationID],[ObsDate],[ObsType],[Hour],[PPTAMT],"
                      "[HourlyPrecip]) VALUES ('123456','2023-06-30 23:00:00','R',23,0.9,0.3)");
    Fw13File(text);
    EXPECT_EQ(Rows(*db, kStoredRain), "30 23:00|0.3\n" + imported);
}

} // namespace

// The daily analyses read a day's rain from the day's record, which holds the rain and wet hours
// of its 24 hours counted from the hourly rain the rows store, whichever reader stored them. An
// automatic station's hour at the regular observation time with a state of weather is the day's
// record. Each reader here stores two days of hourly readings of one gauge at 10.00 in, which
// gains 0.25 in between 06:00 and 10:00 of the second day.
TEST_F(HourlyRain, DailyRecordsOfHourlyRowsTakeTheStoredHourlyRain)
{
    static const char* const kTimes[] = {"00:00", "01:00", "02:00", "03:00", "04:00", "05:00",
                                         "06:00", "07:00", "08:00", "09:00", "10:00", "11:00",
                                         "12:00", "13:00", "14:00", "15:00", "16:00", "17:00",
                                         "18:00", "19:00", "20:00", "21:00", "22:00", "23:00"};
    struct Hour
    {
        int day;
        const char* time;
        std::string total;  // the gauge's running total
        std::string amount; // the hour's own rain
    };
    std::vector<Hour> hours;
    for (int k = 0; k < 40; ++k)
    {
        const int hour = k % 24;
        const bool wet = k >= 30 && k <= 34; // 06:00 to 10:00 of the second day
        char total[16], amount[16];
        std::snprintf(total, sizeof total, "%.2f", 10.0 + 0.05 * std::clamp(k - 29, 0, 5));
        std::snprintf(amount, sizeof amount, "%.2f", wet ? 0.05 : 0.0);
        hours.push_back({1 + k / 24, kTimes[hour], total, amount});
    }

    // Day, amount and duration of each daily record of July 2023 (FW13), January 2007 (WRCC)
    // or July 2019 (the layout).
    const auto daily = [this](const std::string& station, int year)
    {
        std::string text;
        for (const ClimDayRecord& rec : ReadDailyRecords(*db, station, year, year, false))
        {
            char line[64];
            std::snprintf(line, sizeof line, "%s%02d %c|%.2f|%ld", text.empty() ? "" : "\n",
                          rec.day, rec.obsType, rec.Get(ClimDayRecord::PPTAMT),
                          rec.Int(ClimDayRecord::PPTDUR, -1));
            text += line;
        }
        return text;
    };

    // FW13 hourly records with a state of weather: their 13:00 records are the days' records.
    std::string fw13;
    for (const Hour& h : hours)
        fw13 += Fw13Line({h.day, h.time, h.total.c_str()}) + "\n";
    Fw13File(fw13);
    // The first day's record has no full day of hours behind it: its rain is not known (missing,
    // printed 0.00 with the missing duration -1); the second's is the 0.25 in of five wet hours,
    // whatever duration the records' own field gives.
    EXPECT_EQ(daily("123456", 2023), "01 R|0.00|-1\n02 R|0.25|5") << Log();

    // A WRCC listing gives no state of weather: one entered at 13:00 makes those hours the days'
    // records, whose rain is that of their 24 hours alike.
    db->ExecuteDirect("DELETE FROM WXObs");
    std::string wrcc = kWrccHeader;
    for (const Hour& h : hours)
        wrcc += WrccLine({h.day, h.time, h.total.c_str()}) + "\n";
    Wrcc(wrcc, "123456");
    db->ExecuteDirect("UPDATE WXObs SET SOW = 0, DailyObs = 1 WHERE Hour = 13");
    EXPECT_EQ(daily("123456", 2007), "01 R|0.00|-1\n02 R|0.25|5") << Log();

    // A layout whose lines give a state of weather and each hour's own rain and amount, of a
    // station observing at 14:00: its 14:00 hours are the days' records beside the 13:00 lines,
    // which the layout stores as daily observations; every one of them holds the rain of its 24
    // hours, the lines' amounts being their hours' rain.
    db->ExecuteDirect("DELETE FROM WXObs");
    db->ExecuteDirect("INSERT INTO WxStation (StationID, RegSchedObs) VALUES ('aaaaaa', 14)");
    genericwx::Layout layout;
    layout.fields = {genericwx::fStationId, genericwx::fObsDate,      genericwx::fObsTime,
                     genericwx::fTemp,      genericwx::fSow,          genericwx::fHourlyPrecip,
                     genericwx::fPrecipAmount};
    std::string generic;
    for (const Hour& h : hours)
        generic += "aaaaaa,07/0" + std::to_string(h.day) + "/2019," + h.time + ",70,0," +
                   h.amount + "," + h.amount + "\n";
    Generic(generic, layout);
    EXPECT_EQ(daily("aaaaaa", 2019), "01 O|0.00|-1\n01 R|0.00|-1\n02 O|0.25|5\n02 R|0.25|5")
        << Log();
}

// An FW13 hourly series: each record's amount is its gauge's running total, kept as such; the
// amount and duration of every row are the rain and wet hours of its 24 hours, counted from the
// hourly rain (never a total, never the 13:00 record's own duration field); a day whose hours
// are not all known is missing. A second import of the file changes nothing.
TEST_F(HourlyRain, Fw13SeriesHoldTotalsApartAndTheRainOfTwentyFourHours)
{
    // 07/01 00:00 to 07/02 01:00; the total rises 0.01 at 03:00, 04:00 and 10:00 and 0.05 at 15:00.
    std::string text;
    double total = 1.50;
    std::vector<std::string> times;
    for (int h = 0; h <= 25; ++h)
    {
        const int hour = h % 24;
        if (h == 3 || h == 4 || h == 10)
            total += 0.01;
        if (h == 15)
            total += 0.05;
        char t[8], amount[8];
        std::snprintf(t, sizeof t, "%02d:00", hour);
        std::snprintf(amount, sizeof amount, "%5.2f", total);
        times.emplace_back(t);
        text += Fw13Line({1 + h / 24, times.back().c_str(), amount}) + "\n";
    }
    ASSERT_EQ(Fw13File(text), 0) << Log();
    const char* query =
        "SELECT substr(ObsDate, 9, 8), coalesce(round(PPTAMT, 4), '-'), coalesce(PPTDUR, '-'), "
        "coalesce(round(PrecipTotal, 4), '-') FROM WXObs WHERE ObsDate IN ('2023-07-01 "
        "13:00:00', '2023-07-01 15:00:00', '2023-07-02 00:00:00', '2023-07-02 01:00:00') "
        "ORDER BY ObsDate";
    const std::string expected = "01 13:00|-|-|1.53\n"
                                 "01 15:00|-|-|1.58\n"
                                 "02 00:00|0.08|4|1.58\n"
                                 "02 01:00|0.08|4|1.58";
    EXPECT_EQ(Rows(*db, query), expected) << Log();
    // Nothing stored holds a running total as the rain of 24 hours, nor warns of one.
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM WXObs WHERE PPTAMT > 1"), "0");
    EXPECT_EQ(Log().find("> 2.00 inches"), std::string::npos);

    const std::string before = Rows(*db, "SELECT * FROM WXObs ORDER BY ObsDate");
    EXPECT_EQ(Fw13File(text), 0) << Log();
    EXPECT_EQ(Rows(*db, "SELECT * FROM WXObs ORDER BY ObsDate"), before);
    EXPECT_EQ(Log().find("Appended"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("merged"), std::string::npos) << Log();
}

// An FW13 file over the hours a layout stored with their own rain: the hours the file gives keep
// the layout's rain where its totals count the same, the others are not written, and the day's
// rain is the rain that fell, not a running total.
TEST_F(HourlyRain, Fw13OverALayoutsHoursKeepsTheirRain)
{
    genericwx::Layout layout;
    layout.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                     genericwx::fTemp, genericwx::fHourlyPrecip};
    std::string generic, fw13;
    double total = 5.00;
    for (int h = 0; h <= 25; ++h)
    {
        const double rain = h == 3 ? 0.1 : h == 5 ? 0.2 : 0.0;
        total += rain;
        char line[96], time[8], amount[8];
        std::snprintf(line, sizeof line, "123456,07/%02d/2023,%02d:00,70,%.2f\n", 1 + h / 24,
                      h % 24, rain);
        generic += line;
        std::snprintf(time, sizeof time, "%02d:00", h % 24);
        std::snprintf(amount, sizeof amount, "%5.2f", total);
        if (h >= 4)
            fw13 += Fw13Line({1 + h / 24, time, amount}) + "\n";
    }
    Generic(generic, layout);
    const std::string early = Rows(*db, "SELECT * FROM WXObs WHERE ObsDate < '2023-07-01 04'");
    Fw13File(fw13);
    EXPECT_EQ(Rows(*db, "SELECT * FROM WXObs WHERE ObsDate < '2023-07-01 04'"), early);
    EXPECT_EQ(Rows(*db, "SELECT substr(ObsDate, 9, 8), round(HourlyPrecip, 4) FROM WXObs WHERE "
                        "HourlyPrecip > 0 ORDER BY ObsDate"),
              "01 03:00|0.1\n01 05:00|0.2");
    EXPECT_EQ(Rows(*db, "SELECT substr(ObsDate, 9, 8), round(PPTAMT, 4), PPTDUR FROM WXObs WHERE "
                        "ObsDate >= '2023-07-02' ORDER BY ObsDate"),
              "02 00:00|0.3|2\n02 01:00|0.3|2");
}

// The 24 hours ending at each hour are the true sums or not known, through every reader alike:
// cases the rain properties (test_rain_properties.cpp) shrank to, and the issue's own.
TEST_F(HourlyRain, DayWindowsAreTheTrueSumsOrUnknown)
{
    // Every hour of 1 July and the first hours of the 2nd, `total` giving each hour's total
    // (nullptr: the hour is absent; "": blank).
    const auto file = [](const std::function<const char*(int)>& total)
    {
        std::vector<Reading> readings;
        static std::vector<std::string> times;
        times.clear();
        for (int h = 0; h < 24 + 8; ++h)
        {
            char t[8];
            std::snprintf(t, sizeof t, "%02d:00", h % 24);
            times.emplace_back(t);
        }
        for (int h = 0; h < 24 + 8; ++h)
            if (const char* value = total(h))
                readings.push_back({1 + h / 24, times[static_cast<std::size_t>(h)].c_str(), value});
        return readings;
    };
    const struct
    {
        const char* name;
        std::vector<Reading> readings;
        const char* days; // "DD HH:MM|amount|duration" of 2 July 00:00 to 07:00
    } cases[] = {
        // 0.10 in at 01:00, 0.20 at 02:00: the 02:00 total holds both, and the 24 hours that
        // begin at 01:00 would take the rain of 01:00 with it (0.30 for 0.20).
        {"a blank total: the 24 hours that begin at it are not known",
         file([](int h) { return h == 0 ? "1.00" : h == 1 ? "" : "1.30"; }),
         "02 00:00|0.3|-\n02 01:00|-|-\n02 02:00|0.0|0\n02 03:00|0.0|0\n02 04:00|0.0|0\n"
         "02 05:00|0.0|0\n02 06:00|0.0|0\n02 07:00|0.0|0"},
        // 1.20 at 06:00, 07:00 to 20:00 absent, 0.20 at 21:00: what fell while they were absent
        // went with the reset.
        {"a gauge reset after absent hours: the hours since are not known",
         file([](int h) -> const char* {
             return h <= 5 ? "1.00" : h == 6 ? "1.20" : h <= 20 ? nullptr : "0.20";
         }),
         "02 00:00|-|-\n02 01:00|-|-\n02 02:00|-|-\n02 03:00|-|-\n02 04:00|-|-\n"
         "02 05:00|-|-\n02 06:00|-|-\n02 07:00|-|-"},
        // 06:00 to 10:00 absent, the 11:00 total 0.50 above 05:00's: how much fell is known, in
        // how many hours is not.
        {"absent hours covered by a rise: the amount is known, the wet hours are not",
         file([](int h) -> const char* {
             return h <= 5 ? "1.00" : h <= 10 ? nullptr : "1.50";
         }),
         "02 00:00|0.5|-\n02 01:00|0.5|-\n02 02:00|0.5|-\n02 03:00|0.5|-\n02 04:00|0.5|-\n"
         "02 05:00|0.5|-\n02 06:00|-|-\n02 07:00|-|-"},
    };
    const char* query = "SELECT substr(ObsDate, 9, 8), round(PPTAMT, 3), PPTDUR FROM WXObs WHERE "
                        "ObsDate LIKE '%-02 %' ORDER BY ObsDate";
    for (const auto& c : cases)
    {
        std::string fw13, wrcc = kWrccHeader, generic;
        for (const Reading& r : c.readings)
        {
            fw13 += Fw13Line(r) + "\n";
            wrcc += WrccLine(r) + "\n";
            generic += GenericLine(r) + "\n";
        }
        db->ExecuteDirect("DELETE FROM WXObs");
        Fw13File(fw13);
        EXPECT_EQ(Rows(*db, query), c.days) << "FW13: " << c.name << "\n" << Log();
        db->ExecuteDirect("DELETE FROM WXObs");
        Wrcc(wrcc, "123456");
        EXPECT_EQ(Rows(*db, query), c.days) << "WRCC: " << c.name << "\n" << Log();
        db->ExecuteDirect("DELETE FROM WXObs");
        Generic(generic, GaugeLayout());
        EXPECT_EQ(Rows(*db, query), c.days) << "generic: " << c.name << "\n" << Log();
    }
}

// Hours with each hour's own amount, two of them absent, then an FW13 file giving every total of
// the same station: the FW13 hours fill the two, and their day is known; the observation-hour
// row's own amount counts no hour before it. The other order is exact too.
TEST_F(HourlyRain, OwnAmountsThenTotalsOfTheSameHours)
{
    genericwx::Layout own;
    own.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                  genericwx::fTemp, genericwx::fHourlyPrecip};
    std::string amounts, totals;
    double total = 1.0;
    for (int h = 0; h < 48; ++h)
    {
        const double rain = h == 10 || h == 11 ? 0.05 : h == 30 ? 0.1 : 0.0;
        total += rain;
        char date[16], time[8], text[16];
        std::snprintf(date, sizeof date, "07/%02d/2023", 1 + h / 24);
        std::snprintf(time, sizeof time, "%02d:00", h % 24);
        std::snprintf(text, sizeof text, "%.2f", total);
        if (h != 10 && h != 11)
            amounts += std::string("123456,") + date + "," + time + ",70," +
                       (rain > 0 ? "0.10" : "0.00") + "\n";
        totals += Fw13Line({1 + h / 24, time, text}) + "\n";
    }
    const char* query = "SELECT round(HourlyPrecip, 3), round(PPTAMT, 3), PPTDUR FROM WXObs WHERE "
                        "ObsDate IN ('2023-07-01 11:00:00', '2023-07-02 09:00:00') ORDER BY ObsDate";
    Generic(amounts, own);
    Fw13File(totals);
    EXPECT_EQ(Rows(*db, query), "0.05|-|-\n0.0|0.2|3") << Log();
    EXPECT_EQ(Log().find("may count it already"), std::string::npos) << Log();
    db->ExecuteDirect("DELETE FROM WXObs");
    Fw13File(totals);
    Generic(amounts, own);
    EXPECT_EQ(Rows(*db, query), "0.05|-|-\n0.0|0.2|3") << Log();
}

// What the log names: an FW13 hour above 2 in counted from totals (never a total above 2 in), a
// line that goes back in time, a missing own amount, a negative gauge reading, and the hour a
// stored total of another import counted, with the rise it gave or why it gave none.
TEST_F(HourlyRain, TheLogNamesWhatItStoresAndWhatItCannot)
{
    Fw13File(Fw13Line({1, "00:00", "1.00"}) + "\n" + Fw13Line({1, "01:00", "1.00"}) + "\n" +
             Fw13Line({1, "02:00", "3.60"}) + "\n");
    EXPECT_EQ(Rows(*db, "SELECT HourlyPrecip FROM WXObs WHERE ObsDate = '2023-07-01 02:00:00'"),
              "2.6");
    EXPECT_NE(Log().find("Warning: StationID 123456 Date: 07/01/2023 02:00 Precip Amount = 2.60 "
                         "inches (> 2.00 inches)\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Log().find("Precip Amount = 3.60"), std::string::npos) << Log();
    // The same hours through a layout's gauge.
    Generic("cccccc,07/01/2019,00:00,70,1.00\ncccccc,07/01/2019,01:00,70,1.00\n"
            "cccccc,07/01/2019,02:00,70,3.60\n",
            GaugeLayout());
    EXPECT_EQ(Rows(*db, "SELECT HourlyPrecip FROM WXObs WHERE StationID = 'cccccc' AND ObsDate = "
                        "'2019-07-01 02:00:00'"),
              "2.6");
    EXPECT_NE(Log().find("Precip Amount = 2.60 inches (> 2.00 inches)"), std::string::npos)
        << Log();

    // A second file on another base: 1.000 in above the stored total, 0.079 of it rain.
    Fw13File(Fw13Line({1, "03:00", "4.679"}) + "\n" + Fw13Line({1, "04:00", "4.700"}) + "\n");
    EXPECT_EQ(Rows(*db, "SELECT substr(ObsDate, 12, 5), round(HourlyPrecip, 3) FROM WXObs WHERE "
                        "ObsDate >= '2023-07-01 03:00:00' ORDER BY ObsDate"),
              "03:00|-\n04:00|0.021");
    EXPECT_NE(Log().find("StationID 123456 Date: 07/01/2023 03:00: its rain is left missing: the "
                         "rise from the precipitation total another import stored for "
                         "07/01/2023 02:00 (3.600 in) to 4.679 in is more than 0.50 in"),
              std::string::npos)
        << Log();
    // A third file that counts on from it names the stored total and the rise.
    Fw13File(Fw13Line({1, "05:00", "4.779"}) + "\n" + Fw13Line({1, "06:00", "4.779"}) + "\n");
    EXPECT_NE(Log().find("StationID 123456 Date: 07/01/2023 05:00: its rain (0.079 in) is counted "
                         "from the precipitation total another import stored for 07/01/2023 "
                         "04:00 (4.700 in): the rise to 4.779 in"),
              std::string::npos)
        << Log();

    // One day's lines in reverse order.
    db->ExecuteDirect("DELETE FROM WXObs");
    Fw13File(Fw13Line({2, "02:00", "1.20"}) + "\n" + Fw13Line({2, "01:00", "1.10"}) + "\n" +
             Fw13Line({2, "00:00", "1.00"}) + "\n");
    EXPECT_EQ(Rows(*db, kStoredRain), "02 00:00|-\n02 01:00|0.1\n02 02:00|0.1");
    EXPECT_NE(Log().find("\tNote: Line Number 2, StationID 123456 goes back in time: the "
                         "station's records are taken in time order, not in the order of the "
                         "file.\n"),
              std::string::npos)
        << Log();

    // A layout's missing own amount is named; a negative gauge reading refuses its line by name.
    genericwx::Layout own;
    own.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                  genericwx::fTemp, genericwx::fHourlyPrecip};
    Generic("aaaaaa,07/01/2019,10:00,70,0.00\naaaaaa,07/01/2019,11:00,70,-99\n", own);
    EXPECT_NE(Log().find("Record Number 2, StationID aaaaaa Date: 07/01/2019 11:00: the file "
                         "gives no precipitation total or amount for it: its rain is left "
                         "missing"),
              std::string::npos)
        << Log();
    Generic("bbbbbb,07/01/2019,10:00,70,1.00\nbbbbbb,07/01/2019,11:00,70,-0.5\n"
            "bbbbbb,07/01/2019,12:00,70,1.50\n",
            GaugeLayout());
    EXPECT_EQ(Rows(*db, "SELECT substr(ObsDate, 12, 5), round(HourlyPrecip, 3) FROM WXObs WHERE "
                        "StationID = 'bbbbbb' ORDER BY ObsDate"),
              "10:00|-\n12:00|0.5");
    EXPECT_NE(Log().find("Record Number 2, precipitation total -0.5 is outside 0 to 999.99 inches"),
              std::string::npos)
        << Log();
}

// A stored hour that keeps a rain of its own takes no gauge reading of a later file: the layout's
// 13:00 observation holds its own hour's rain, and 12:00, blank in both files, stays unknown, so
// the 24 hours that hold it are not known (they would take 12:00 as dry).
TEST_F(HourlyRain, AnOwnHourTakesNoGaugeReadingOfALaterFile)
{
    genericwx::Layout own;
    own.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                  genericwx::fTemp, genericwx::fHourlyPrecip};
    std::string amounts, totals;
    for (int h = 0; h < 40; ++h)
    {
        char date[16], time[8];
        std::snprintf(date, sizeof date, "07/%02d/2023", 1 + h / 24);
        std::snprintf(time, sizeof time, "%02d:00", h % 24);
        amounts += std::string("123456,") + date + "," + time + ",70," +
                   (h == 12 ? "-99" : "0.00") + "\n";
        totals += Fw13Line({1 + h / 24, time, h == 12 ? "" : h < 12 ? "1.00" : "1.05"}) + "\n";
    }
    const char* query = "SELECT substr(ObsDate, 9, 8), round(PPTAMT, 3), PPTDUR FROM WXObs WHERE "
                        "ObsDate IN ('2023-07-02 11:00:00', '2023-07-02 13:00:00') ORDER BY "
                        "ObsDate";
    Generic(amounts, own);
    Fw13File(totals);
    EXPECT_EQ(Rows(*db, query), "02 11:00|-|-\n02 13:00|0.0|0") << Log();
    EXPECT_EQ(Rows(*db, "SELECT PrecipTotal FROM WXObs WHERE ObsDate = '2023-07-01 13:00:00'"),
              "-");
}
