// The hourly precipitation that an import into a station without nearby rows derives while it
// writes the rows is the one the hourly-precipitation pass gives over the same rows.
#include "ExchangeFixture.h"

#include "db/OleDateTime.h"
#include "db/WxSet.h"
#include "exchange/WxImport.h"

#include <cstdio>
#include <string>

using namespace exchange_test;

namespace
{

// One FW13 record of station 123456 (75 columns): type, date "YYYYMMDD", hour, and the
// precipitation duration and amount columns as text (blank: none).
std::string Record(char type, const char* date, int hour, const char* duration, const char* amount)
{
    char line[128];
    std::snprintf(line, sizeof line,
                  "W13123456%s%02d00%c0 85 40225 10 8 90 55 80 20%2s%5sN    213 800230 20N", date,
                  hour, type, duration, amount);
    return line;
}

class ImportHourlyPrecip : public DatabaseTest
{
protected:
    long Import(const std::string& text)
    {
        const auto file = folder / "in.fw13";
        WriteText(file, text);
        const auto logFile = folder / "log.txt";
        std::FILE* f = std::fopen(logFile.string().c_str(), "w");
        CWxImport importer(*db);
        const long n = importer.ImportFw9Fw13File(file, f);
        std::fclose(f);
        log = ReadText(logFile);
        return n;
    }

    std::string log;
};

TEST_F(ImportHourlyPrecip, SameAsThePassOverTheImportedRows)
{
    std::string text;
    // Readings before the first zero are skipped; then a rising gauge, a missing reading, an
    // emptied gauge, a repeated hour, a daily record after a long gap and one after a short one.
    const struct
    {
        char type;
        const char* date;
        int hour;
        const char* duration;
        const char* amount;
    } rows[] = {
        {'R', "20230701", 0, " 1", "   12"}, {'R', "20230701", 1, " 1", "   15"},
        {'R', "20230701", 2, " 0", "    0"}, {'R', "20230701", 3, " 1", "    7"},
        {'R', "20230701", 4, " 2", "   19"}, {'R', "20230701", 5, "  ", "     "},
        {'R', "20230701", 6, " 1", "   23"}, {'R', "20230701", 6, " 1", "   40"},
        {'R', "20230701", 8, " 1", "    4"}, {'R', "20230701", 9, " 1", "    9"},
        {'O', "20230702", 13, " 2", "   30"}, {'R', "20230702", 14, " 1", "   35"},
        {'O', "20230702", 15, " 1", "   36"}, {'R', "20230705", 0, " 1", "   50"},
        {'R', "20230705", 1, " 1", "   51"},
    };
    for (const auto& r : rows)
        text += Record(r.type, r.date, r.hour, r.duration, r.amount) + "\n";
    Import(text);

    const std::string query = "SELECT ObsDate, HourlyPrecip FROM WXObs ORDER BY ObsDate";
    const std::string imported = Rows(*db, query);
    ASSERT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs"), "14");
    // The gauge (thousandths of an inch) rose from 0 to 7, and the daily record after the gap of
    // more than 20 hours takes nothing.
    EXPECT_EQ(Rows(*db, "SELECT round(HourlyPrecip, 4) FROM WXObs WHERE ObsDate IN "
                        "('2023-07-01 03:00:00', '2023-07-02 13:00:00') ORDER BY ObsDate"),
              "0.007\n-");

    // The same rows as they were before any derivation, then the pass.
    db->ExecuteDirect("UPDATE WXObs SET HourlyPrecip = NULL");
    CWxSet set(db.get());
    set.m_strFilter = "[StationID] = '123456'";
    set.m_strSort = "[ObsDate]";
    set.Open();
    COleDateTime start;
    const long skipped = set.ComputeHourlyPrecip(start);
    set.Close();
    EXPECT_EQ(Rows(*db, query), imported);
    EXPECT_EQ(skipped, 2);
    EXPECT_NE(log.find("Station: 123456, skipped 2 records to get to zero precip\n\tHourly precip "
                       "started on " +
                       start.Format("%m/%d/%Y %H:%M")),
              std::string::npos)
        << log;
}

TEST_F(ImportHourlyPrecip, NoZeroReadingLeavesTheColumnEmpty)
{
    Import(Record('R', "20230701", 0, " 1", "   12") + "\n" + Record('R', "20230701", 1, " 1", "   15") +
           "\n");
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs WHERE HourlyPrecip IS NULL"), "2");
    EXPECT_NE(log.find("Station: 123456, unable to calculate hourly precip"), std::string::npos)
        << log;
}

} // namespace
