// Real hourly observations of two Washington RAWS (tests/exchange/data/raws, see SOURCES.md
// there) written here as WRCC hourly listings and as a user-defined delimited layout, imported,
// and a sample of rows compared with values worked out by hand from the original files; and the
// real station inventory blocks of tests/exchange/data/catalog imported field by field.
#include "ExchangeFixture.h"

#include "db/OleDateTime.h"
#include "engine/ClimAnalysis.h"
#include "exchange/GenericWxImport.h"
#include "exchange/StationCatalog.h"
#include "exchange/WrccImport.h"
#include "exchange/WxImport.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

using namespace exchange_test;

namespace
{

std::filesystem::path DataFile(const std::string& relative)
{
    return std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/exchange/data" / relative;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> out(1);
    for (char c : line)
    {
        if (c == ',')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// One decoded hour: UTC time "YYYY-MM-DDTHH:00Z", metric values (empty: not observed).
struct Hour
{
    int year, month, day, hour; // local standard time (UTC-8)
    std::vector<std::string> cells;
};

std::vector<Hour> ReadHours(const std::string& name)
{
    std::ifstream in(DataFile("raws/" + name));
    std::string line;
    std::getline(in, line);
    std::vector<Hour> hours;
    while (std::getline(in, line))
    {
        Hour h;
        h.cells = Split(line);
        std::tm tm{};
        tm.tm_year = std::stoi(line.substr(0, 4)) - 1900;
        tm.tm_mon = std::stoi(line.substr(5, 2)) - 1;
        tm.tm_mday = std::stoi(line.substr(8, 2));
        tm.tm_hour = std::stoi(line.substr(11, 2)) - 8;
        const std::time_t t = timegm(&tm);
        std::tm local{};
        gmtime_r(&t, &local);
        h.year = local.tm_year + 1900;
        h.month = local.tm_mon + 1;
        h.day = local.tm_mday;
        h.hour = local.tm_hour;
        hours.push_back(h);
    }
    return hours;
}

std::string Num(const std::string& cell, double scale, double offset, int decimals)
{
    if (cell.empty())
        return "-9999";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::stod(cell) * scale + offset);
    return buf;
}

// The listing as the WRCC archive writes it: three ":" header lines (units, titles, format),
// US units, local standard time, precipitation as a running total in inches.
std::string ToWrcc(const std::vector<Hour>& hours)
{
    std::string out = " Station listing\n"
                      ":LST,in,mph,Deg,Deg F,Deg F,%,mph,Deg,%,w/m2\n"
                      ":Date/Time,Precip,Wind,Wind,Av Air,Fuel,Rel,Mx Gust,Dir,Fuel,Solar\n"
                      ":YYMMDDhhmm,Total,Speed,Direc,Temp,Temp,Humidty,Speed,MxGust,Moistur,Rad.\n";
    double totalMm = 0.0;
    for (const Hour& h : hours)
    {
        const auto& c = h.cells;
        if (!c[7].empty())
            totalMm += std::stod(c[7]);
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d00", h.year % 100, h.month, h.day,
                      h.hour);
        char total[32];
        std::snprintf(total, sizeof total, "%.3f", totalMm / 25.4);
        out += std::string(stamp) + "," + total + "," + Num(c[3], 2.23694, 0, 0) + "," +
               Num(c[4], 1, 0, 0) + "," + Num(c[1], 1.8, 32, 0) + "," + Num(c[10], 1.8, 32, 0) +
               "," + Num(c[2], 1, 0, 0) + "," + Num(c[5], 2.23694, 0, 0) + "," +
               Num(c[6], 1, 0, 0) + "," + Num(c[9], 1, 0, 1) + "," + Num(c[8], 1, 0, 0) + "\n";
    }
    return out;
}

// The same hours as a delimited file of the user-defined layout below: the rain as a gauge's
// running total, or as each hour's amount (blank where the file has none).
std::string ToGeneric(const std::string& station, const std::vector<Hour>& hours,
                      bool hourAmounts = false)
{
    std::string out;
    double totalMm = 0.0;
    for (const Hour& h : hours)
    {
        const auto& c = h.cells;
        if (!c[7].empty())
            totalMm += std::stod(c[7]);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d,%02d:00", h.month, h.day, h.year,
                      h.hour);
        char total[32];
        if (!hourAmounts)
            std::snprintf(total, sizeof total, "%.3f", totalMm / 25.4);
        else if (!c[7].empty())
            std::snprintf(total, sizeof total, "%.4f", std::stod(c[7]) / 25.4);
        else
            total[0] = '\0';
        out += station + "," + stamp + "," + Num(c[1], 1.8, 32, 0) + "," + Num(c[2], 1, 0, 0) +
               "," + Num(c[4], 1, 0, 0) + "," + Num(c[3], 2.23694, 0, 0) + "," +
               Num(c[6], 1, 0, 0) + "," + Num(c[5], 2.23694, 0, 0) + "," + Num(c[8], 1, 0, 0) +
               "," + Num(c[9], 1, 0, 1) + "," + total + "\n";
    }
    return out;
}

class WxRealData : public DatabaseTest
{
protected:
    void AddStation(const std::string& id)
    {
        db->ExecuteDirect("INSERT INTO [WxStation] ([StationID],[Name],[RegSchedObs]) VALUES ('" +
                          id + "','RAWS',13)");
    }
    // The stored day rain of the station's 13:00 rows against the file's hourly amounts: the sum
    // of the hours from 14:00 the day before to 13:00 (mm to inches) where the file has the hour
    // before them (the gauge's total the day counts from) and the amount of each of those hours
    // that it has (the gauge counts an hour absent from the file in the next), else nothing (an
    // unknown hour's rain is not 0).
    // Returns the days whose rain is known and the wet ones among them.
    std::string DayRainAsTheFileGivesIt(const std::string& station, const std::vector<Hour>& hours,
                                        bool gauge = true)
    {
        std::map<std::string, std::optional<double>> hourly; // "YYYY-MM-DD HH" -> mm
        for (const Hour& h : hours)
        {
            char key[32];
            std::snprintf(key, sizeof key, "%04d-%02d-%02d %02d", h.year, h.month, h.day, h.hour);
            hourly[key] =
                h.cells[7].empty() ? std::nullopt : std::optional<double>(std::stod(h.cells[7]));
        }
        int known = 0, wet = 0;
        for (const Hour& h : hours)
        {
            if (h.hour != 13)
                continue;
            std::optional<double> mm = 0.0;
            const double end = COleDateTime(h.year, h.month, h.day, 13, 0, 0).m_dt;
            for (int back = 0; back <= 24 && mm; ++back)
            {
                const COleDateTime t(end - back / 24.0 + 1e-7);
                char key[32];
                std::snprintf(key, sizeof key, "%04d-%02d-%02d %02d", t.GetYear(), t.GetMonth(),
                              t.GetDay(), t.GetHour());
                const auto it = hourly.find(key);
                if (it == hourly.end())
                {
                    if (back == 24 || !gauge)
                        mm.reset();
                }
                else if (back < 24 && !it->second)
                    mm.reset();
                else if (back < 24)
                    *mm += *it->second;
            }
            char when[32];
            std::snprintf(when, sizeof when, "%04d-%02d-%02d 13:00:00", h.year, h.month, h.day);
            const std::string stored =
                Rows(*db, "SELECT coalesce([PPTAMT], '-') FROM [WXObs] WHERE [StationID]='" +
                              station + "' AND [ObsDate]='" + std::string(when) + "'");
            if (!mm)
            {
                EXPECT_EQ(stored, "-") << when;
                continue;
            }
            ++known;
            wet += *mm > 0;
            if (stored == "-")
            {
                ADD_FAILURE() << when << ": no day rain stored";
                continue;
            }
            EXPECT_NEAR(std::stod(stored), *mm / 25.4, 0.006) << when;
        }
        return std::to_string(known) + " days, " + std::to_string(wet) + " wet";
    }

    std::string Row(const std::string& station, const std::string& when)
    {
        return Rows(*db, "SELECT [ObsType],[Temp],[RH],[WS],[WDir],[CORCT2],[GustSpd],[GustDir],"
                         "[SolarRadiation],[OMC10],round([HourlyPrecip],3),[DailyObs] FROM [WXObs] "
                         "WHERE [StationID]='" +
                             station + "' AND [ObsDate]='" + when + "'");
    }
};

// Hand-worked rows (UTC-8; F = C x 1.8 + 32, mph = m/s x 2.23694, in = mm / 25.4, rounded):
// Saddle Mountain 2020-01-01T21:00Z: 13.3 C, 46 %, 4.47 m/s from 257, gust 14.31 m/s from 249,
//   352 W/m2, stick 10.3 %, no rain: 13:00 local, 56 F, 10 mph, code 6, gust 32 mph, daily row.
// Saddle Mountain 2020-01-18T21:00Z: 1.7 C, 86 %, 1.34 m/s from 302, gust 2.23 m/s from 327,
//   292 W/m2, stick 22.8 %, 2.0 mm: 35 F, 3 mph, code 7, gust 5 mph, 0.079 in.
// Wellpinit 2020-01-03T16:00Z: 3.3 C, 92 %, 1.79 m/s from 138, gust 4.47 m/s from 137, 2 W/m2,
//   no stick, 1.0 mm: 08:00 local, 38 F, 4 mph, code 3, gust 10 mph, 0.039 in, not daily.
TEST_F(WxRealData, WrccListingsOfTwoStationsImportWithHandWorkedValues)
{
    AddStation("452701");
    AddStation("452918");
    const auto saddle = ReadHours("rawsmet_wrcc_waWSAD_saddle_mountain_2020.csv");
    const auto wellpinit = ReadHours("rawsmet_wrcc_waWWLP_wellpinit_2020.csv");
    WriteText(folder / "saddle.dat", ToWrcc(saddle));
    WriteText(folder / "wellpinit.dat", ToWrcc(wellpinit));

    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    EXPECT_EQ(ImportWrccFile(*db, folder / "saddle.dat", log, "452701", false), 0);
    EXPECT_EQ(ImportWrccFile(*db, folder / "wellpinit.dat", log, "452918", false), 0);
    std::fclose(log);
    const std::string text = ReadText(folder / "log.txt");
    EXPECT_NE(text.find("Processed 8376 weather records for stations 452701:\n\tAppended 8376 "
                        "records.\n\tUpdated 0 existing records.\n\tRejected 0 records for bad "
                        "data."),
              std::string::npos)
        << text;

    EXPECT_EQ(Rows(*db, "SELECT [StationID],count(*),min([ObsDate]),max([ObsDate]) FROM [WXObs] "
                        "GROUP BY [StationID] ORDER BY 1"),
              "452701|8376|2020-01-01 00:00:00|2021-01-02 23:00:00\n"
              "452918|8375|2020-01-01 00:00:00|2021-01-02 23:00:00");
    EXPECT_EQ(Row("452701", "2020-01-01 13:00:00"), "R|56|46|10|6|257|32|249|352|10.3|0.0|1");
    EXPECT_EQ(Row("452701", "2020-01-18 13:00:00"), "R|35|86|3|7|302|5|327|292|22.8|0.079|1");
    EXPECT_EQ(Row("452918", "2020-01-03 08:00:00"), "R|38|92|4|3|138|10|137|2|-|0.039|0");

    // The year's rain: the sum of the hourly amounts is the file's total (mm to inches), but for
    // the rain of an hour whose running total has no total within the 24 hours before it to
    // count from: the first, and the first after the 19 days without rows in December (its
    // rise holds the rain of those days, which no hour can be given).
    double mm = 0.0;
    bool counted = false;
    double last = 0.0;
    for (const Hour& h : saddle)
    {
        if (h.cells[7].empty())
            continue;
        const double when = COleDateTime(h.year, h.month, h.day, h.hour, 0, 0).m_dt;
        if (counted && when - last <= 1.0)
            mm += std::stod(h.cells[7]);
        counted = true;
        last = when;
    }
    const double stored =
        std::stod(Rows(*db, "SELECT sum([HourlyPrecip]) FROM [WXObs] WHERE [StationID]='452701'"));
    EXPECT_NEAR(stored, mm / 25.4, 0.0006);
    // Each 13:00 hour holds the rain of its 24 hours, as the file gives it.
    EXPECT_EQ(DayRainAsTheFileGivesIt("452701", saddle), "347 days, 40 wet");
    EXPECT_EQ(DayRainAsTheFileGivesIt("452918", wellpinit), "347 days, 67 wet");
    // The 24-hour extremes were derived for the rows received.
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WXObs] WHERE [StationID]='452701' AND [TmpMax] "
                        "IS NULL AND [ObsDate] > '2020-01-02'"),
              "0");
}

TEST_F(WxRealData, TheSameHoursInAUserDefinedLayout)
{
    const auto saddle = ReadHours("rawsmet_wrcc_waWSAD_saddle_mountain_2020.csv");
    WriteText(folder / "saddle.csv", ToGeneric("452701", saddle));
    using namespace genericwx;
    Layout layout;
    layout.fields = {fStationId, fObsDate, fObsTime,   fTemp,           fRh,    fWindDir,
                     fWindSpeed, fGustDir, fGustSpeed, fSolarRadiation, fOmc10, fRainGauge};
    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    EXPECT_EQ(ImportFile(*db, folder / "saddle.csv", log, layout, {}, false), 0);
    std::fclose(log);
    const std::string text = ReadText(folder / "log.txt");
    EXPECT_NE(text.find("Processed 8376 weather records for 1 stations:\n\tAppended 8376 "
                        "records.\n\tUpdated 0 existing records.\n\tRejected 0 records for bad "
                        "data.\n\tAdded 1 new stations.\n"
                        "Wind direction values were imported as degrees (0-360).\n"),
              std::string::npos)
        << text;
    // 13:00 rows are the daily "O" observations of this layout.
    EXPECT_EQ(Row("452701", "2020-01-01 13:00:00"), "O|56|46|10|6|257|32|249|352|10.3|0.0|1");
    EXPECT_EQ(Row("452701", "2020-01-18 13:00:00"), "O|35|86|3|7|302|5|327|292|22.8|0.079|1");
    EXPECT_EQ(Row("452701", "2020-01-18 14:00:00").substr(0, 2), "R|");
    EXPECT_EQ(Rows(*db, "SELECT [StationID],[Name],[GreenJulian] FROM [WxStation]"),
              "452701|                    |1999-04-15 14:00:00");

    // Each day's observation holds the rain of its 24 hours, as the file gives it.
    EXPECT_EQ(DayRainAsTheFileGivesIt("452701", saddle), "347 days, 40 wet");
    const auto wellpinit = ReadHours("rawsmet_wrcc_waWWLP_wellpinit_2020.csv");
    WriteText(folder / "wellpinit.csv", ToGeneric("452918", wellpinit));
    log = std::fopen((folder / "log2.txt").string().c_str(), "w");
    EXPECT_EQ(ImportFile(*db, folder / "wellpinit.csv", log, layout, {}, false), 0);
    std::fclose(log);
    EXPECT_EQ(DayRainAsTheFileGivesIt("452918", wellpinit), "347 days, 67 wet");

    // Each hour's amount instead of the gauge's total: an hour absent from the file leaves the
    // days it is in unknown (no later hour holds its rain).
    db->ExecuteDirect("DELETE FROM [WXObs]");
    layout.fields.back() = fHourlyPrecip;
    WriteText(folder / "wellpinit-hours.csv", ToGeneric("452918", wellpinit, true));
    log = std::fopen((folder / "log3.txt").string().c_str(), "w");
    EXPECT_EQ(ImportFile(*db, folder / "wellpinit-hours.csv", log, layout, {}, false), 0);
    std::fclose(log);
    EXPECT_EQ(DayRainAsTheFileGivesIt("452918", wellpinit, false), "346 days, 66 wet");
}

// Every field the catalog reader takes, against the inventory blocks (see the files).
TEST_F(WxRealData, StationInventoryBlocksImportEveryField)
{
    std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
    // Their counties (Los Angeles 06-037, Riverside 06-065) are in the template's county list;
    // their region is labelled "FS Reg:" (Pacific Southwest, 5). Neither gives an error.
    EXPECT_EQ(ImportStationCatalog(*db, DataFile("catalog/wlstinv1_045421.txt"), log), 0);
    EXPECT_EQ(ImportStationCatalog(*db, DataFile("catalog/wlstinv1_045604.txt"), log), 0);
    std::fclose(log);
    const std::string text = ReadText(folder / "log.txt");
    EXPECT_EQ(text.find("Error"), std::string::npos) << text;
    EXPECT_NE(text.find("\tAppended station 045421\n\t0 errors encountered.\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\tAppended station 045604\n\t0 errors encountered.\n"), std::string::npos);
    EXPECT_NE(text.find("Imported 1 stations from "), std::string::npos);

    const std::string columns =
        "SELECT [StationID],[Name],[NESDIS_ID],[StnType],[RegSchedObs],[State],[County],"
        "round([LatDegrees],5),round([LonDegrees],5),[ObsAgy],[ObsUnit],[QVRegion],[PsnOnSlope],"
        "[Elevation],[Aspect],[AvgPrecip],[StartKBDI],[FM1Eq10],[Use88],[NFDRSFM],[GreenJulian],"
        "[Deciduous],[SlopeCls],[HerbAnnual],[ClimateCls],[Start1000],[FreezeJulian] FROM "
        "[WxStation] ORDER BY [StationID]";
    // 34 12 25 = 34.20694, 117 45 38 = 117.76056 W; 33 42 29 = 33.70806, 116 43 0.9 = 116.71692 W.
    EXPECT_EQ(Rows(*db, columns),
              "045421|TANBARK|324837FA|4|13|CA|37|34.20694|-117.76056|1|ANF|5|M|2600|4|28.0|100|0|"
              "0|B|2000-03-09 13:00:00|0|3|1|2|20.0|1999-10-15 14:00:00\n"
              "045604|KEENWILD_RAWS|32675560|4|13|CA|65|33.70806|-116.71692|1|BDF|5|M|4752|4|26.21|"
              "100|0|0|C|2000-04-16 13:00:00|0|4|0|2|20.0|1999-10-15 14:00:00");
}

// The 97th and 90th percentiles of the daily ERC of TANBARK in July, 1986-2019.
std::pair<double, double> ErcPercentiles(CDatabase& db)
{
    ClimWorkingSet ws;
    ws.key = "045421";
    ws.startYear = 1986;
    ws.endYear = 2019;
    ws.startMonth = "July";
    ws.endMonth = "July";
    ws.periodLength = "31";
    CClimAnalysis run(&db);
    EXPECT_EQ(run.Run({12}, ws), kClimDone);
    const CPeriodBin& bin = run.Bins(12)[0];
    return {bin.GetPercentileAllYears(0.97), bin.GetPercentileAllYears(0.90)};
}

// A real archive that wrote "  0" for the four daily extremes of three years where none were
// measured: TANBARK's daily FW13 records (data/demo, see its README) with 1990-1992 written that
// way. The zeros contradict each day's observation; they are logged and left out, so those days
// store what the same archive with blank extremes stores, and the station's ERC percentiles
// follow the good years instead of being raised by the three bad ones.
TEST_F(WxRealData, ZeroExtremesOfSomeYearsAreLeftOutAndThePercentilesFollowTheGoodYears)
{
    const std::string archive = ReadText(std::filesystem::path(CORVATH_SOURCE_DIR) /
                                         "data/demo/045421_tanbark_1972_2019.fw13");
    ASSERT_FALSE(archive.empty());
    std::string zeros, blanks;
    long extremes = 0; // the extremes the zeros put where an observation contradicts them
    std::size_t start = 0;
    while (start < archive.size())
    {
        std::size_t end = archive.find('\n', start);
        end = end == std::string::npos ? archive.size() : end + 1;
        std::string line = archive.substr(start, end - start);
        start = end;
        const int year = line.size() > 13 ? std::atoi(line.substr(9, 4).c_str()) : 0;
        std::string zeroLine = line, blankLine = line;
        if (year >= 1990 && year <= 1992 && line.size() > 49)
        {
            zeroLine.replace(37, 12, "  0  0  0  0");
            blankLine.replace(37, 12, std::string(12, ' '));
            const std::string t = line.substr(23, 3), rh = line.substr(26, 3);
            if (t != "   " && std::atoi(t.c_str()) != 0)
                extremes += 2;
            if (rh != "   " && std::atoi(rh.c_str()) != 0)
                extremes += 2;
        }
        zeros += zeroLine;
        blanks += blankLine;
    }
    WriteText(folder / "zeros.fw13", zeros);
    WriteText(folder / "blanks.fw13", blanks);

    // The station as its inventory gives it, but with fuel model G: TANBARK's own model B
    // weighs the heavy fuels, which the daily extremes drive, too little to show what the zeros
    // do to its climatology.
    auto import = [this](CDatabase& into, const char* file)
    {
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        EXPECT_EQ(ImportStationCatalog(into, DataFile("catalog/wlstinv1_045421.txt"), log), 0);
        into.ExecuteDirect("UPDATE [WxStation] SET [NFDRSFM]='G'");
        CWxImport reader(into);
        reader.ImportFw9Fw13File(folder / file, log);
        std::fclose(log);
        const std::string text = ReadText(folder / "log.txt");
        const std::string label = "\tLeft out ";
        long leftOut = 0;
        for (std::size_t p = text.find(label); p != std::string::npos; p = text.find(label, p + 1))
            if (text.compare(text.find(' ', p + label.size()), 15, " daily extremes") == 0)
                leftOut = std::atol(text.c_str() + p + label.size());
        return std::make_pair(text, leftOut);
    };
    const auto [log, leftOut] = import(*db, "zeros.fw13");
    EXPECT_GT(extremes, 3000);
    EXPECT_NE(
        log.find(
            "\tWarning: Line Number 3786, maximum temperature 0 is below the temperature 66: not "
            "stored\n"),
        std::string::npos);

    auto withBlanks = NewDatabase(folder, "Blanks.cvr");
    // The archive's own contradicting extremes are left out in both; the zeros add theirs.
    EXPECT_EQ(leftOut - import(*withBlanks, "blanks.fw13").second, extremes);
    const std::string days =
        "SELECT [ObsDate],[Temp],[RH],[TmpMax],[TmpMin],[RHMax],[RHMin] FROM "
        "[WXObs] WHERE [ObsDate] >= '1990-01-01' AND [ObsDate] < '1993-01-01' ORDER BY 1";
    EXPECT_EQ(Rows(*db, days), Rows(*withBlanks, days));

    const auto mended = ErcPercentiles(*db);
    // The same archive with the three years' zeros stored as values, as they were before.
    auto zeroStored = NewDatabase(folder, "ZeroStored.cvr");
    import(*zeroStored, "blanks.fw13");
    zeroStored->ExecuteDirect("UPDATE [WXObs] SET [TmpMax]=0,[TmpMin]=0,[RHMax]=0,[RHMin]=0 WHERE "
                              "[ObsDate] >= '1990-01-01' AND [ObsDate] < '1993-01-01'");
    const auto stored = ErcPercentiles(*zeroStored);
    // And without the three years.
    withBlanks->ExecuteDirect(
        "DELETE FROM [WXObs] WHERE [ObsDate] >= '1990-01-01' AND [ObsDate] < '1993-01-01'");
    const auto good = ErcPercentiles(*withBlanks);
    std::printf("ERC 97th/90th: %.0f/%.0f imported, %.0f/%.0f with the zeros stored, %.0f/%.0f "
                "without 1990-1992\n",
                mended.first, mended.second, stored.first, stored.second, good.first, good.second);
    EXPECT_GT(stored.first, good.first + 5.0);
    EXPECT_NEAR(mended.first, good.first, 2.0);
    EXPECT_NEAR(mended.second, good.second, 2.0);
}

} // namespace

// A daily archive marks some days "R" at the regular hour, with the amount and duration of their
// 24 hours, as its "O" records give them: each is that day's reading, stored as the day's rain.
TEST_F(WxRealData, ADailyArchivesRecordsMarkedRAreTheirDaysReadings)
{
    const std::filesystem::path file = DataFile("fw13/wx045604.fw13");
    std::ifstream in(file);
    std::string line;
    long marked = 0, wet = 0;
    double fileRain = 0.0;
    while (std::getline(in, line))
        if (line.size() > 56 && line[21] == 'R')
        {
            ++marked;
            const std::string amount = line.substr(51, 5);
            if (amount.find_first_not_of(' ') != std::string::npos && std::stol(amount) > 0)
            {
                ++wet;
                fileRain += std::stol(amount) / 1000.0;
            }
        }
    ASSERT_EQ(marked, 100);
    ASSERT_EQ(wet, 19);

    CWxImport importer(*db);
    ASSERT_EQ(importer.ImportFw9Fw13File(file, nullptr), 0);
    // 11/30/2018 13:17: 1.05 in over 16 hours.
    EXPECT_EQ(Rows(*db, "SELECT ObsType || ' ' || round(PPTAMT, 3) || ' ' || PPTDUR || ' ' || "
                        "coalesce(HourlyPrecip, '-') || ' ' || coalesce(PrecipTotal, '-') FROM "
                        "WXObs WHERE ObsDate = '2018-11-30 13:00:00'"),
              "R 1.05 16 - -");
    // Every marked day holds its own amount: none is read as an hour of a gauge.
    EXPECT_EQ(Rows(*db, "SELECT count(*) || ' ' || round(sum(PPTAMT), 3) FROM WXObs WHERE "
                        "ObsType = 'R' AND PPTAMT > 0"),
              std::to_string(wet) + " " +
                  Rows(*db, "SELECT round(" + std::to_string(fileRain) + ", 3)"));
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM WXObs WHERE PrecipTotal IS NOT NULL OR "
                        "HourlyPrecip IS NOT NULL"),
              "0");
}
