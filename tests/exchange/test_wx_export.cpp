// The weather export: FW13/FW9 lines of hand-made rows, the delimited layout, the round trip of
// a real FW13 file through the database and back, and the wind-direction codes both ways.
#include "ExchangeFixture.h"

#include "db/WxSet.h"
#include "exchange/FwRecord.h"
#include "exchange/GenericWxImport.h"
#include "exchange/WrccImport.h"
#include "exchange/WxExport.h"
#include "exchange/WxImport.h"

#include <sstream>

using namespace exchange_test;

namespace
{

class WxExport : public DatabaseTest
{
protected:
    // The lines of an export of WXObs in station and date order.
    std::string Export(wxexport::Format format, const wxexport::DelimitedOptions& o = {})
    {
        CWxSet set(db.get());
        set.m_strSort = "[StationID],[ObsDate]";
        set.Open();
        const auto file = folder / "out.txt";
        count = wxexport::WriteFile(set, file, format, o);
        return ReadText(file);
    }
    long Import(CDatabase& into, const std::filesystem::path& file)
    {
        CWxImport imp(into);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long n = imp.ImportFw9Fw13File(file, log);
        std::fclose(log);
        return n;
    }

    long count = 0;
};

TEST(WindCodes, ReadingAndWritingMeetInTheSectorCentre)
{
    EXPECT_EQ(fwrecord::DirectionCode(22), 8);
    EXPECT_EQ(fwrecord::DirectionCode(23), 1);
    EXPECT_EQ(fwrecord::DirectionCode(360), 8);
    EXPECT_EQ(fwrecord::DirectionCode(0), 8);
    EXPECT_EQ(fwrecord::DirectionCode(337), 7);
    for (int code = 1; code <= 8; ++code)
        EXPECT_EQ(fwrecord::DirectionCode(fwrecord::CodeToDegrees(code)), code) << code;
    EXPECT_EQ(fwrecord::CodeToDegrees(3), 135);
    EXPECT_EQ(fwrecord::CodeToDegrees(8), 360);
    EXPECT_EQ(fwrecord::CodeToDegrees(0), 0);
}

TEST_F(WxExport, LinesOfHandMadeRows)
{
    db->ExecuteDirect(
        "INSERT INTO WXObs (StationID, ObsDate, ObsType) VALUES ('123456', '2023-07-15 13:00:00', "
        "'O');"
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, WDir, PPTAMT, PPTDUR, HourlyPrecip, "
        "GustDir, GustSpd, WetFlag, SnowFlag) VALUES ('123456', '2023-07-15 14:00:00', 'R', 3, "
        "0.5, 1, 0.126, 0, 15, 1, 0);"
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, WDir) VALUES ('123456', '2023-07-15 "
        "15:00:00', 'O', 3);");
    EXPECT_EQ(Export(wxexport::Format::Fw13),
              // every data column null: a missing duration is written blank; as the first row of
              // the station's hours it goes out as an hourly record with a total, which the
              // hour after it counts from (its own hour stays unknown)
              "W13123456202307151300R                              1000     21            \n"
              // wind code 3 of an hourly row as the centre of its sector; a north gust as 360;
              // the amount of an hourly row the gauge total its hourly rain counts from 1.000 in
              "W13123456202307151400R       135                  1 1126Y    21     360 15N\n"
              // the code of a daily row stays as it is
              "W13123456202307151500O         3                             21            \n");
    EXPECT_EQ(count, 3);
    const std::string fw9 = Export(wxexport::Format::Fw9);
    EXPECT_EQ(fw9.substr(0, fw9.find('\n')),
              "W98123456202307151300R                              1000     21     ");
    EXPECT_EQ(fw9.find('\n'), 68u);
}

// Short station ids fill their six columns, so every field keeps its place; reading the record
// back gives the same id.
TEST_F(WxExport, ShortStationIdsKeepTheLayout)
{
    db->ExecuteDirect(
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp) VALUES "
        "('abcd', '2023-07-15 13:00:00', 'O', 85), ('a', '2023-07-15 14:00:00', 'O', 85)");
    const std::string fw13 = Export(wxexport::Format::Fw13);
    EXPECT_EQ(fw13,
              "W13     a202307151400O  85                                   21            \n"
              "W13  abcd202307151300O  85                                   21            \n");
    const std::string fw9 = Export(wxexport::Format::Fw9);
    EXPECT_EQ(fw9.find('\n'), 68u);

    WriteText(folder / "short.fw13", fw13);
    auto empty = NewDatabase(folder, "Short.cvr");
    EXPECT_EQ(Import(*empty, folder / "short.fw13"), 0);
    EXPECT_EQ(Rows(*empty, "SELECT StationID, Hour, Temp FROM WXObs ORDER BY ObsDate"),
              "abcd|13|85\na|14|85");
}

// An id of six characters beyond ASCII fills its six columns whole and comes back as it was.
TEST_F(WxExport, IdsBeyondAsciiKeepTheirSixColumns)
{
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp) VALUES "
                      "('aaaa\xC3\x91', '2023-07-15 13:00:00', 'O', 85)");
    const std::string fw13 = Export(wxexport::Format::Fw13);
    EXPECT_EQ(fw13, "W13 aaaa\xC3\x91"
                    "202307151300O  85                                   21"
                    "            \n");
    WriteText(folder / "wide.fw13", fw13);
    auto empty = NewDatabase(folder, "Wide.cvr");
    EXPECT_EQ(Import(*empty, folder / "wide.fw13"), 0);
    // Read back in its six columns; an id of five characters gets its 0 in front, as any does.
    EXPECT_EQ(Rows(*empty, "SELECT StationID, Hour, Temp FROM WXObs"), "0aaaa\xC3\x91|13|85");
}

TEST_F(WxExport, DelimitedLayout)
{
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, WDir, PPTAMT) VALUES "
                      "('123456', '2023-07-15 13:05:00', 'O', 85, 5, 0.25)");
    wxexport::DelimitedOptions o;
    o.fields = {1, 5, 10};
    o.delimiter = ",";
    o.dateFormat = 2;
    EXPECT_EQ(Export(wxexport::Format::Delimited, o), "20230715, 85,5\n");
    o.fields = {0, 1, 2, 7, 6};
    o.delimiter = "";
    o.dateFormat = 0;
    o.timeFormat = 1;
    EXPECT_EQ(Export(wxexport::Format::Delimited, o), "12345607/15/20231305 0.25   \n");
}

// A trace (0.005 in) is written as a trace, not as the "0.00" of no rain, and a layout reads
// it back as rain; hundredths are written as before.
TEST_F(WxExport, TraceIsWrittenAsATrace)
{
    db->ExecuteDirect(
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, PPTAMT, PPTDUR, HourlyPrecip) "
        "VALUES ('123456', '2023-07-15 13:00:00', 'O', 0.005, 1, 0.005), "
        "('123456', '2023-07-16 13:00:00', 'O', 0.25, 2, 0.0)");
    wxexport::DelimitedOptions o;
    o.fields = {0, 1, 2, 7, 8, 24};
    o.delimiter = ",";
    const std::string text = Export(wxexport::Format::Delimited, o);
    EXPECT_EQ(text, "123456,07/15/2023,13:00,0.005, 1,0.005\n"
                    "123456,07/16/2023,13:00, 0.25, 2, 0.00\n");
    WriteText(folder / "trace.csv", text);
    auto empty = NewDatabase(folder, "Trace.cvr");
    genericwx::Layout layout;
    layout.fields = {genericwx::fStationId, genericwx::fObsDate, genericwx::fObsTime,
                     genericwx::fPrecipAmount, genericwx::fPrecipDuration};
    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    EXPECT_EQ(0, genericwx::ImportFile(*empty, folder / "trace.csv", log, layout, {}, false));
    std::fclose(log);
    EXPECT_EQ(Rows(*empty, "SELECT PPTAMT > 0, PPTDUR FROM WXObs ORDER BY ObsDate"), "1|1\n1|2")
        << ReadText(folder / "log.txt");
}

// Hourly rows that a WRCC listing or a layout stored (no gauge total; a 24-hour sum or nothing
// as their amount) are written with running totals counted from their hourly rain, which an
// FW13 import counts back to the same hourly rain: 30 wet hours of 0.29 in in all, a dry spell, a
// missing hour (and the hour after it, where neither holds a gauge reading). A gauge's own totals
// are written where they agree with the hourly rain, and a total high enough goes back to 1.000
// in at a dry hour.
TEST_F(WxExport, HourlyRainComesBackFromAnExportedFw13File)
{
    struct Hours
    {
        const char* what;
        const char* amount; // PPTAMT of every row, as the reader left it
        const char* total;  // PrecipTotal (SQL), from k the row's number
        std::string rain;   // HourlyPrecip (SQL), from k
    };
    const std::string wet = "CASE WHEN k BETWEEN 5 AND 34 THEN (CASE WHEN k % 10 = 0 THEN 0.02 "
                            "ELSE 0.01 END) ELSE 0.0 END";
    const Hours cases[] = {
        {"WRCC-like", "0.29", "NULL", wet},
        {"layout-like", "NULL", "NULL", wet},
        {"a gauge", "NULL", "3.0 + 0.01 * k", "CASE WHEN k > 0 THEN 0.01 ELSE 0.0 END"},
        {"a wet site before its reset", "NULL", "NULL",
         "CASE WHEN k % 3 = 0 THEN 0.0 ELSE 9.5 END"},
        // The field holds 99.999 in: a gauge's totals from 99.50 past 100 in, wet every hour,
        // come back hour by hour (not blank, not a reset that loses the crossing hour).
        {"a gauge past 100 inches", "NULL", "99.5 + 0.05 * k",
         "CASE WHEN k > 0 THEN 0.05 ELSE 0.0 END"},
        {"a gauge at 100 inches on the hour", "NULL", "99.95 + 0.05 * k",
         "CASE WHEN k > 0 THEN 0.05 ELSE 0.0 END"},
    };
    for (const Hours& c : cases)
    {
        db->ExecuteDirect("DELETE FROM WXObs");
        db->ExecuteDirect(
            std::string(
                "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 47) "
                "INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, Temp, RH, PPTAMT, "
                "PrecipTotal, HourlyPrecip) SELECT '123456', strftime('%Y-%m-%d %H:00:00', "
                "'2023-07-01', '+' || k || ' hours'), 'R', k % 24, 70, 40, ") +
            c.amount + ", " + c.total + ", " + c.rain + " FROM n");
        db->ExecuteDirect(
            "UPDATE WXObs SET HourlyPrecip = NULL, PrecipTotal = NULL WHERE ObsDate = "
            "'2023-07-01 20:00:00'");
        const std::string hours = "SELECT ObsDate, ifnull(printf('%.3f', round(HourlyPrecip, 3)), "
                                  "'-') FROM WXObs WHERE ObsDate > '2023-07-01 00:00:00' ORDER "
                                  "BY ObsDate";
        // The missing hour without a gauge reading is not counted over by the hour after it
        // (that hour's rain is its own): written blank, the next total would count over it, so
        // the next hour goes out as a fall of the total and comes back unknown too, lest the
        // days that hold the missing hour come back known.
        if (std::string(c.total) == "NULL")
            db->ExecuteDirect("UPDATE WXObs SET HourlyPrecip = NULL WHERE ObsDate = "
                              "'2023-07-01 21:00:00'");
        const std::string expected = Rows(*db, hours);
        WriteText(folder / "export.fw13", Export(wxexport::Format::Fw13));
        auto empty =
            NewDatabase(folder, std::string("RoundTrip") + std::to_string(&c - cases) + ".cvr");
        Import(*empty, folder / "export.fw13");
        // The first hour has no total before it to count from.
        EXPECT_EQ(Rows(*empty, hours), expected)
            << c.what << "\n"
            << ReadText(folder / "export.fw13") << ReadText(folder / "log.txt");
    }
}

// A layout's hourly series, the 13:00 rows "O": exported as FW13 and FW9 and imported into an
// empty database, every hour's rain and every row's 24-hour rain and wet hours come back, the
// first observation-hour row's 0.00 among them, and own amounts of a fraction of a thousandth
// come back as the whole thousandths stored (the totals do not drift). An own amount after hours
// absent from the table comes back unknown, with the days that hold it: never as a rise over
// the absent hours that would make their rain known.
TEST_F(WxExport, LayoutHoursComeBackFromFw13AndFw9)
{
    struct Case
    {
        const char* what;
        std::string file;
        const char* lost; // rows (ObsDate) whose values may come back unknown, besides the first
    };
    std::string hourly, fractions, absent;
    for (int h = 0; h < 60; ++h)
    {
        const COleDateTime t = COleDateTime(2023, 7, 1, 0, 0, 0) + COleDateTimeSpan(0, h, 0, 0);
        const std::string when = t.Format("%m/%d/%Y,%H:%M");
        const char* rain = h % 7 == 3 ? "0.130" : h % 11 == 5 ? "0.004" : "0.000";
        hourly += "bbbbbb," + when + ",70," + rain + "\n";
        fractions += "bbbbbb," + when + ",70,0.0125\n";
        if (h < 20 || h > 23)
            absent += "bbbbbb," + when + ",70," + rain + "\n";
    }
    const Case cases[] = {
        {"a layout's hourly series", hourly, ""},
        {"own amounts of a fraction of a thousandth", fractions, ""},
        {"an own amount after absent hours", absent, "2023-07-02 00:00:00"},
    };
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fHourlyPrecip};
    const std::string rain = "SELECT ObsDate, printf('%.3f', HourlyPrecip), printf('%.3f', PPTAMT), "
                             "PPTDUR FROM WXObs WHERE ObsDate > '2023-07-01 00:00:00' ";
    for (const Case& c : cases)
        for (const wxexport::Format format : {wxexport::Format::Fw13, wxexport::Format::Fw9})
        {
            const std::string name = std::to_string(&c - cases) + (format == wxexport::Format::Fw9 ? "fw9" : "fw13");
            auto stored = NewDatabase(folder, "Stored" + name + ".cvr");
            WriteText(folder / "layout.csv", c.file);
            std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
            ASSERT_EQ(0, ImportFile(*stored, folder / "layout.csv", log, layout, {}, false));
            std::fclose(log);
            CWxSet set(stored.get());
            set.m_strSort = "[StationID],[ObsDate]";
            set.Open();
            ASSERT_GT(wxexport::WriteFile(set, folder / "export.fw13", format), 0);
            auto back = NewDatabase(folder, "Back" + name + ".cvr");
            Import(*back, folder / "export.fw13");
            const std::string notLost =
                std::string(*c.lost ? "AND NOT (ObsDate >= '" + std::string(c.lost) +
                                          "' AND ObsDate < datetime('" + c.lost +
                                          "', '+1 day')) "
                                    : "") + "ORDER BY ObsDate";
            if (&c == &cases[1])
            {
                // Each hour is stored as a whole thousandth (0.013 in) and comes back as stored:
                // the totals summed from the stored hours do not drift.
                const std::string sum = "SELECT count(*), round(sum(HourlyPrecip), 3) FROM WXObs "
                                        "WHERE ObsDate > '2023-07-01 00:00:00' AND "
                                        "abs(HourlyPrecip - 0.0125) < 0.001";
                EXPECT_EQ(Rows(*stored, sum), "59|0.767");
                EXPECT_EQ(Rows(*back, sum), "59|0.767") << ReadText(folder / "export.fw13");
                continue;
            }
            EXPECT_EQ(Rows(*back, rain + notLost), Rows(*stored, rain + notLost))
                << c.what << "\n" << ReadText(folder / "export.fw13") << ReadText(folder / "log.txt");
            // What comes back unknown was no other value: unknown it stays.
            EXPECT_EQ(Rows(*back, "SELECT count(*) FROM WXObs WHERE HourlyPrecip IS NOT NULL AND "
                                  "ObsDate = '2023-07-02 00:00:00' AND " +
                                      std::string(*c.lost ? "1" : "0")),
                      "0")
                << c.what << "\n" << ReadText(folder / "export.fw13");
            if (*c.lost)
            {
                EXPECT_EQ(Rows(*back, "SELECT count(*) FROM WXObs WHERE PPTAMT IS NOT NULL AND "
                                      "ObsDate >= '2023-07-01 20:00:00' AND ObsDate < "
                                      "'2023-07-02 20:00:00'"),
                          "0")
                    << ReadText(folder / "export.fw13");
            }
        }
}

// Gauge histories the export's round-trip properties shrank to (a layout's "Rain Gauge"
// readings from a start hour of 1 July 2023; "-" a blank reading, "x" an hour without a line):
// exported as FW13 and imported into an empty database, every row but the first gives back its
// hourly rain and its 24-hour rain and wet hours.
TEST_F(WxExport, GaugeHistoriesComeBackFromFw13)
{
    struct Case
    {
        const char* what;
        int start;
        const char* readings;
    };
    const Case cases[] = {
        {"a reset, then a daily record whose rest would leave a dry hour 0.000001 in", 11,
         "4.446 4.451 4.691 6.278 6.278 6.454 7.131 7.131 7.131 7.646 7.646 7.918 7.918 7.925 "
         "7.925 7.925 7.925 7.925 7.925 x 7.925 8.001 8.002 8.002 2.000 2.010 2.010 2.011 2.012 "
         "2.012"},
        {"an observation after an absent hour holds the gauge's rise over it", 0,
         "97.001 99.001 99.001 99.001 99.001 99.001 99.001 99.011 - 99.012 x 99.022 99.032 "
         "99.032 99.042 99.042 99.042 99.042 99.042 0.010 0.010 0.410 0.410 0.410 0.410 0.410 "
         "0.410 0.420 0.421 0.421 0.422 0.422 0.423 0.423 0.424 0.424 x 0.425 0.425"},
        {"the first row an observation of unknown rain, near 100 in", 13,
         "97.000 97.000 97.010 97.010 97.011 97.011 97.021 99.021 99.021 99.021 99.021 99.021 "
         "99.022 - 99.422 99.422 99.432 99.432 99.432 99.832 99.842 99.842 99.842 99.842 99.842 "
         "99.852 100.252 - 100.252 100.252"},
        {"dips of the count after blank readings", 0,
         "97.000 97.001 x 97.001 97.002 x 0.001 0.011 - 0.012 - 0.012 0.012 0.022 0.022 0.022 "
         "0.023 0.024 0.034 0.034 0.034 0.035 0.035 0.035 0.035 0.035 0.035 0.036 0.036 0.439"},
    };
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fRainGauge};
    const std::string rain =
        "SELECT ObsDate, printf('%.3f', HourlyPrecip), printf('%.3f', PPTAMT), PPTDUR FROM WXObs "
        "WHERE rowid > (SELECT min(rowid) FROM WXObs) ORDER BY ObsDate";
    for (const Case& c : cases)
    {
        std::string file;
        std::istringstream readings(c.readings);
        std::string reading;
        for (int h = c.start; readings >> reading; ++h)
        {
            if (reading == "x")
                continue;
            const COleDateTime t = COleDateTime(2023, 7, 1, 0, 0, 0) + COleDateTimeSpan(0, h, 0, 0);
            file += "pa0001," + t.Format("%m/%d/%Y,%H:%M") + ",70," + (reading == "-" ? "" : reading) +
                    "\n";
        }
        const std::string name = std::to_string(&c - cases);
        auto stored = NewDatabase(folder, "Stored" + name + ".cvr");
        WriteText(folder / "gauge.csv", file);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        ASSERT_EQ(0, ImportFile(*stored, folder / "gauge.csv", log, layout, {}, false));
        std::fclose(log);
        CWxSet set(stored.get());
        set.m_strSort = "[StationID],[ObsDate]";
        set.Open();
        ASSERT_GT(wxexport::WriteFile(set, folder / "export.fw13", wxexport::Format::Fw13), 0);
        auto back = NewDatabase(folder, "Back" + name + ".cvr");
        Import(*back, folder / "export.fw13");
        EXPECT_EQ(Rows(*back, rain), Rows(*stored, rain))
            << c.what << "\n" << ReadText(folder / "export.fw13");
    }
}

// WRCC listings the export's round-trip properties shrank to ("-" a reading of -9999, "x" an hour
// without a line; hourly from 1 July 2023 00:00): a refused rise (above 2.00 in an hour) leaves
// its hour unknown with the gauge's reading stored, which a blank FW13 total cannot say (the next
// total would count over it, and the days that hold it would come back known). Exported as FW13
// and imported into an empty database: no hour and no 24 hours hold a value the stored rows do
// not, and the hours lost are exactly the first and the ones after such an hour.
TEST_F(WxExport, RefusedRisesComeBackUnknownFromFw13)
{
    struct Case
    {
        const char* what;
        const char* readings;
        std::vector<std::string> lost; // hours that come back unknown besides the first
    };
    const Case cases[] = {
        {"a refused rise, a missing reading, then the total again",
         "97.000 99.000 99.000 - 99.001 99.001 99.001 99.001 99.002 0.000 0.010 0.010 x 0.010 "
         "0.010 0.010 x 0.410 0.410 0.810 0.810 0.010 x 0.010 0.020 0.020 0.020 0.020 0.420 0.420 "
         "- 0.420 0.420 2.421 - 2.421",
         {"2023-07-02 11:00:00"}},
        {"a refused rise, a reset to 0, another refused rise",
         "97.000 97.000 97.400 97.400 97.400 - 99.400 99.401 99.411 101.412 0.000 0.000 2.001 "
         "2.011 2.011 2.411 2.411 x 2.421 2.421 2.421 2.421 2.421 2.821 2.821 0.000 0.000 0.010 "
         "0.010",
         {"2023-07-01 10:00:00", "2023-07-01 13:00:00"}},
    };
    const std::string rows = "SELECT ObsDate, HourlyPrecip IS NULL, printf('%.3f', HourlyPrecip), "
                             "PPTAMT IS NULL, printf('%.3f', PPTAMT), PPTDUR IS NULL, PPTDUR "
                             "FROM WXObs WHERE rowid > (SELECT min(rowid) FROM WXObs) ORDER BY "
                             "ObsDate";
    for (const Case& c : cases)
    {
        std::string file = ":LST,in,Deg F\n:Date/Time,Precip,Av Air\n:YYMMDDhhmm,Total,Temp\n";
        std::istringstream readings(c.readings);
        std::string reading;
        for (int h = 0; readings >> reading; ++h)
        {
            if (reading == "x")
                continue;
            const COleDateTime t = COleDateTime(2023, 7, 1, 0, 0, 0) + COleDateTimeSpan(0, h, 0, 0);
            file += t.Format("%y%m%d%H%M") + "," + (reading == "-" ? "-9999" : reading) + ",70\n";
        }
        const std::string name = std::to_string(&c - cases);
        auto stored = NewDatabase(folder, "Wrcc" + name + ".cvr");
        WriteText(folder / "listing.txt", file);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        ImportWrccFile(*stored, folder / "listing.txt", log, "pa0001", false);
        std::fclose(log);
        CWxSet set(stored.get());
        set.m_strSort = "[StationID],[ObsDate]";
        set.Open();
        ASSERT_GT(wxexport::WriteFile(set, folder / "export.fw13", wxexport::Format::Fw13), 0);
        auto back = NewDatabase(folder, "WrccBack" + name + ".cvr");
        Import(*back, folder / "export.fw13");
        std::istringstream a(Rows(*stored, rows)), b(Rows(*back, rows));
        std::string sa, sb;
        std::vector<std::string> lostHere;
        while (std::getline(a, sa) && std::getline(b, sb))
        {
            std::vector<std::string> va, vb;
            std::istringstream fa(sa), fb(sb);
            for (std::string f; std::getline(fa, f, '|');)
                va.push_back(f);
            for (std::string f; std::getline(fb, f, '|');)
                vb.push_back(f);
            ASSERT_EQ(va.size(), 7u);
            ASSERT_EQ(vb.size(), 7u);
            ASSERT_EQ(va[0], vb[0]);
            // Each of the hour's rain, the 24 hours' amount and their wet hours: the stored value,
            // or unknown after the round trip; never a value the stored row does not hold.
            for (int v = 1; v < 7; v += 2)
                if (vb[v] == "0")
                {
                    EXPECT_TRUE(va[v] == "0" && va[v + 1] == vb[v + 1])
                        << c.what << ": " << sa << " stored, " << sb << " after the round trip\n"
                        << ReadText(folder / "export.fw13");
                }
            if (va[1] == "0" && vb[1] == "1")
                lostHere.push_back(va[0]);
        }
        EXPECT_EQ(lostHere, c.lost) << c.what << "\n" << ReadText(folder / "export.fw13");
    }
}

// The export writes what is stored when it runs, not the rows its set read when it opened: a row
// an import stored since is written, a row deleted since is not.
TEST_F(WxExport, WritesWhatIsStoredWhenItRuns)
{
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp) VALUES "
                      "('123456', '2023-07-15 13:00:00', 'O', 85), "
                      "('123456', '2023-07-16 13:00:00', 'O', 86)");
    CWxSet set(db.get());
    set.m_strFilter = "[StationID] = '123456'";
    set.m_strSort = "[ObsDate]";
    set.Open();
    set.MoveNext();
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp) VALUES "
                      "('123456', '2023-07-17 13:00:00', 'O', 87);"
                      "DELETE FROM WXObs WHERE ObsDate = '2023-07-15 13:00:00'");
    EXPECT_EQ(wxexport::WriteFile(set, folder / "now.fw13", wxexport::Format::Fw13), 2);
    const std::string text = ReadText(folder / "now.fw13");
    EXPECT_EQ(text.find("20230715"), std::string::npos) << text;
    EXPECT_NE(text.find("202307171300O  87"), std::string::npos) << text;
    // The set stands on the row it stood on.
    EXPECT_EQ(set.m_ObsDate.ToIsoText(), "2023-07-16 13:00:00");
}

TEST_F(WxExport, EmptySetWritesAnEmptyFile)
{
    EXPECT_EQ(Export(wxexport::Format::Fw13), "");
    EXPECT_EQ(count, 0);
    CWxSet set(db.get());
    set.Open();
    EXPECT_EQ(wxexport::WriteFile(set, folder / "no" / "such" / "folder.fw13", wxexport::Format::Fw13), -1);
}

TEST_F(WxExport, SetGoesBackToItsRow)
{
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType) VALUES ('a', '2023-01-01', 'O'),"
                      "('a', '2023-01-02', 'O'), ('a', '2023-01-03', 'O')");
    CWxSet set(db.get());
    set.m_strSort = "[ObsDate]";
    set.Open();
    set.MoveNext();
    const COleDateTime before = set.m_ObsDate;
    EXPECT_EQ(wxexport::WriteFile(set, folder / "x.fw13", wxexport::Format::Fw13), 3);
    EXPECT_EQ(set.m_ObsDate.ToIsoText(), before.ToIsoText());
}

// A real year of hourly and daily records: import, export FW13, import the export into an empty
// database: the same rows, derived columns included.
TEST_F(WxExport, RoundTripThroughAnEmptyDatabase)
{
    const auto source = std::filesystem::path(CORVATH_SOURCE_DIR) / "data/demo/452701_saddle_mountain_2020.fw13";
    EXPECT_EQ(Import(*db, source), 0);
    const std::string exported = Export(wxexport::Format::Fw13);
    EXPECT_EQ(count, 8376);
    WriteText(folder / "export.fw13", exported);

    auto empty = NewDatabase(folder, "Empty.cvr");
    EXPECT_EQ(Import(*empty, folder / "export.fw13"), 0);
    const std::string all = "SELECT * FROM WXObs ORDER BY StationID, ObsDate";
    const std::string a = Rows(*db, all);
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 8375);
    EXPECT_TRUE(a == Rows(*empty, all));
    // and the file itself comes back line for line, but for the duration field of its hourly
    // records, which is no value of the hour: the day's wet hours are counted from the hourly
    // rain, and an hourly record's own duration is not kept.
    const auto withoutHourlyDurations = [](std::string text)
    {
        for (std::size_t at = 0; at < text.size();)
        {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            if (end - at > 50 && text[at + 21] == 'R')
                text.replace(at + 49, 2, "  ");
            at = end + 1;
        }
        return text;
    };
    EXPECT_EQ(withoutHourlyDurations(exported), withoutHourlyDurations(ReadText(source)));
}

} // namespace
