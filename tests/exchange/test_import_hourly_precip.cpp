// Hourly rain from the running totals of a rain gauge, as the FW9/FW13, WRCC RAWS and
// user-defined readers count it: one table of totals run through each reader, every hour's rain
// worked by hand from the file's own differences; then what each reader's log says, what a
// second import of the same file says, and the amounts a line gives of its own.
#include "WxReadersFixture.h"

#include "db/OleDateTime.h"
#include "db/WxSet.h"
#include "exchange/WxImport.h"

#include <cstdio>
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
        {"a total more than 24 hours old counts nothing",
         {{1, "00:00", "1.00"}, {2, "00:00", "1.20"}, {3, "01:00", "1.50"}},
         "01 00:00|-\n02 00:00|0.2\n03 01:00|-"},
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
};

TEST_F(HourlyRain, EveryReaderCountsTheFilesOwnDifferences)
{
    for (const TotalsCase& c : TotalsCases())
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
        EXPECT_EQ(Rows(*db, kStoredRain), c.rain) << "FW13: " << c.name << "\n" << Log();
        db->ExecuteDirect("DELETE FROM WXObs");
        Wrcc(wrcc, "123456");
        EXPECT_EQ(Rows(*db, kStoredRain), c.rain) << "WRCC: " << c.name << "\n" << Log();
        db->ExecuteDirect("DELETE FROM WXObs");
        Generic(generic, GaugeLayout());
        EXPECT_EQ(Rows(*db, kStoredRain), c.rain) << "generic: " << c.name << "\n" << Log();
    }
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

// The first reading of a file counts from the total the database holds for the hour before it,
// where the reader stores its totals (FW9/FW13 hourly records keep theirs as the precipitation
// amount); the WRCC and user-defined readers keep only the hours' rain, so their first reading
// has nothing to count from and leaves a stored hour's rain as it is.
TEST_F(HourlyRain, TheFirstReadingOfAFileAndTheHoursStoredBefore)
{
    Fw13File(Fw13Line({1, "00:00", "1.00"}) + "\n" + Fw13Line({1, "01:00", "1.10"}) + "\n");
    Fw13File(Fw13Line({1, "02:00", "1.25"}) + "\n" + Fw13Line({1, "03:00", "1.30"}) + "\n");
    EXPECT_EQ(Rows(*db, kStoredRain), "01 00:00|-\n01 01:00|0.1\n01 02:00|0.15\n01 03:00|0.05");

    db->ExecuteDirect("DELETE FROM WXObs");
    const std::string header = kWrccHeader;
    Wrcc(header + WrccLine({1, "00:00", "1.00"}) + "\n" + WrccLine({1, "01:00", "1.10"}) + "\n",
         "123456");
    Wrcc(header + WrccLine({1, "01:00", "1.10"}) + "\n" + WrccLine({1, "02:00", "1.25"}) + "\n",
         "123456");
    EXPECT_EQ(Rows(*db, kStoredRain), "01 00:00|-\n01 01:00|0.1\n01 02:00|0.15");
}

// WRCC: a reading within an hour is named with the hour its rain went to, or told that no hour
// of the file took it; a second import of the file stores nothing and tells no merge.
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
              "22|60|-\n23|62|0.1");
    const std::string log = Log();
    EXPECT_NE(log.find("\tRecord Number 2, 0701012230 - a reading within the hour of record 1: "
                       "its other values are not stored; its rain (0.050 in) is counted in the "
                       "hour of 01/01/2007 23:00\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tRecord Number 4, 0701012330 - a reading within the hour of record 3: "
                       "its other values are not stored, nor is its rain (0.100 in): no later "
                       "hour of the file counts it\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tAppended 2 records.\n\tUpdated 0 existing records.\n\tRejected 0 "
                       "records for bad data.\n\tField value warnings: 0\n\tMerged 2 readings "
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
              "10|70|0.1|-\n11|71|0.25|0.05");
    EXPECT_NE(Log().find("\tRecord Number 2, StationID aaaaaa Date: 07/04/2019 10:30: a line "
                         "within the hour of record 1: its other values are not stored; its "
                         "rain (0.020 in) is counted in the hour of 07/04/2019 11:00; its "
                         "precipitation amount (0.050 in) is added to that of 07/04/2019 "
                         "11:00\n"),
              std::string::npos)
        << Log();
    EXPECT_NE(Log().find("\tMerged 1 lines within an hour into the record of that hour.\n"),
              std::string::npos)
        << Log();

    EXPECT_EQ(Generic(file, layout), 0);
    EXPECT_EQ(Log().find("within the hour"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("Merged"), std::string::npos) << Log();
    EXPECT_EQ(Rows(*db, "SELECT round(sum([PPTAMT]),3) FROM [WXObs]"), "0.35");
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
}

} // namespace
