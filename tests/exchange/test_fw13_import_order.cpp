// The FW9/FW13 import takes a shorter road where a file allows it: a file that gives each
// station's records together and in time order is staged in batches of lines and moved in their
// order, and whether a station reads hourly or as a daily archive is told from the gaps seen as
// its lines were staged; any other file is staged a record a row (a batch staged before the
// first line out of order is undone into such rows), sorted and measured once it is staged.
// Generated files of the same records in both orders store the same rows, every column, and the
// values as the lines give them (negative and four-digit numbers, decimals, blanks, gauge totals
// and their resets).
#include "ExchangeFixture.h"

#include "db/OleDateTime.h"
#include "exchange/WxImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace exchange_test;

namespace
{

// A record as the generator writes it, with the values the stored row must hold.
struct Record
{
    std::string station;
    double time = 0.0;
    char type = 'R';
    std::string line;
    int temperature = 0; // -999: blank
    int solar = 0;
    int total = 0; // the amount field in thousandths of an inch; -1: blank
};

// Small deterministic numbers.
class Numbers
{
public:
    explicit Numbers(std::uint32_t seed) : m_state(seed) {}
    int Below(int n)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<int>((m_state >> 8) % static_cast<std::uint32_t>(n));
    }

private:
    std::uint32_t m_state;
};

std::string Line(const Record& r, int rh, int dir, int ws, int fuel, int duration, int gustDir,
                 int gustSpeed)
{
    const COleDateTime t(r.time + 1e-7);
    char temperature[16], total[16];
    if (r.temperature == -999)
        std::snprintf(temperature, sizeof temperature, "   ");
    else
        std::snprintf(temperature, sizeof temperature, "%3d", r.temperature);
    if (r.total < 0)
        std::snprintf(total, sizeof total, "     ");
    else
        std::snprintf(total, sizeof total, "%5d", r.total);
    char line[128];
    std::snprintf(line, sizeof line,
                  "W13%6s%04d%02d%02d%02d00%c %s%3d%3d%3d%2d            %2d%sN    21 %4d%3d%3dN",
                  r.station.c_str(), t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), r.type,
                  temperature, rh, dir, ws, fuel, duration, total, r.solar, gustDir, gustSpeed);
    return line;
}

// Stations of several kinds, each's records in time order: an hourly station with absent hours,
// blank fields, gauge resets and daily observations among its readings; a daily archive
// (one reading a day, at 13:00 or 14:00); readings twelve hours apart (a daily archive still)
// and eleven hours apart (hourly).
std::vector<Record> Generate(std::uint32_t seed)
{
    Numbers n(seed);
    std::vector<Record> records;
    const double start = COleDateTime(2023, 5, 30, 0, 0, 0).m_dt;
    auto add = [&](const std::string& station, double time, char type, int total)
    {
        Record r;
        r.station = station;
        r.time = time;
        r.type = type;
        r.temperature = n.Below(12) == 0 ? -999 : n.Below(130) - 30;
        r.solar = n.Below(1300);
        r.total = total;
        r.line = Line(r, 5 + n.Below(95), 1 + n.Below(360), n.Below(40), 1 + n.Below(30),
                      n.Below(10), 1 + n.Below(360), n.Below(60));
        records.push_back(r);
    };
    int total = 1000 + n.Below(500);
    for (int h = 0; h < 24 * 6; ++h)
    {
        if (n.Below(9) == 0)
            continue; // an absent hour
        if (n.Below(50) == 0)
            total = n.Below(100); // the gauge is reset
        else if (n.Below(4) == 0)
            total += n.Below(120);
        const bool daily = h % 24 == 13 && n.Below(3) == 0;
        add("452701", start + h / 24.0, daily ? 'O' : 'R', n.Below(15) == 0 ? -1 : total);
    }
    for (int d = 0; d < 12; ++d)
        add("452702", start + d + (n.Below(3) == 0 ? 14 : 13) / 24.0, 'R', n.Below(800));
    for (int k = 0; k < 16; ++k)
        add("452703", start + k * 0.5, 'R', n.Below(800));
    for (int k = 0; k < 16; ++k)
        add("452704", start + k * 11.0 / 24.0, 'R', 200 + 10 * k);
    return records;
}

std::string Text(const std::vector<const Record*>& order)
{
    std::string text;
    for (const Record* r : order)
        text += r->line + "\n";
    return text;
}

class Fw13ImportOrder : public DatabaseTest
{
protected:
    long Import(CDatabase& into, const std::string& text, const std::string& name)
    {
        const auto file = folder / (name + ".fw13");
        WriteText(file, text);
        std::FILE* log = std::fopen((folder / (name + ".txt")).string().c_str(), "w");
        CWxImport importer(into);
        const long errors = importer.ImportFw9Fw13File(file, log);
        std::fclose(log);
        return errors;
    }
};

const char* kEveryColumn = "SELECT * FROM [WXObs] ORDER BY [StationID],[ObsDate]";

// The first line where two listings of rows differ ("" when they are the same).
std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    if (at == a.size() && at == b.size())
        return {};
    const std::size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    return "\n  " + a.substr(from, a.find('\n', from) - from) + "\nagainst\n  " +
           b.substr(from, b.find('\n', from) - from);
}

} // namespace

TEST_F(Fw13ImportOrder, RecordsGroupedOrInterleavedStoreTheSameRows)
{
    for (const std::uint32_t seed : {1u, 7u, 2024u})
    {
        const std::vector<Record> records = Generate(seed);
        // The file as files usually are: station by station, each in time order.
        std::vector<const Record*> grouped;
        for (const Record& r : records)
            grouped.push_back(&r);
        // The same records: grouped but for the first station's last line, which ends the file
        // (the order breaks at the end); the stations' lines taken in turn (each station still
        // in time order); the same again with the stations' lines in reverse time order.
        std::map<std::string, std::vector<const Record*>> byStation;
        for (const Record& r : records)
            byStation[r.station].push_back(&r);
        std::vector<const Record*> late = grouped;
        const auto lastOfFirst =
            std::find_if(late.begin(), late.end(),
                         [&](const Record* r) { return r->station != late.front()->station; }) -
            1;
        std::rotate(lastOfFirst, lastOfFirst + 1, late.end());
        std::vector<const Record*> interleaved, reversed;
        for (std::size_t i = 0;; ++i)
        {
            bool any = false;
            for (auto& [station, rows] : byStation)
                if (i < rows.size())
                {
                    interleaved.push_back(rows[i]);
                    reversed.push_back(rows[rows.size() - 1 - i]);
                    any = true;
                }
            if (!any)
                break;
        }

        ASSERT_EQ(Import(*db, Text(grouped), "grouped"), 0) << seed;
        const std::string stored = Rows(*db, kEveryColumn);
        for (const auto& [name, order] :
             {std::pair{"late", &late}, std::pair{"interleaved", &interleaved},
              std::pair{"reversed", &reversed}})
        {
            const auto other = NewDatabase(folder, std::string(name) + ".cvr");
            ASSERT_EQ(Import(*other, Text(*order), name), 0) << seed << " " << name;
            EXPECT_EQ(FirstDifference(Rows(*other, kEveryColumn), stored), "")
                << seed << " " << name;
        }

        // Each row holds the values its line gives: the gauge's total of an hourly reading, a
        // daily archive's reading as its day's amount.
        std::vector<std::string> expected;
        for (const Record& r : records)
        {
            const bool hourly = r.station == "452701" || r.station == "452704";
            const std::string total = r.total < 0 || (hourly && r.type == 'O')
                                          ? "x"
                                          : std::to_string(r.total) + (hourly ? " total" : " day");
            expected.push_back(r.station + "|" +
                               COleDateTime(r.time + 1e-7).Format("%Y-%m-%d %H:00:00") + "|" +
                               (r.temperature == -999 ? "-" : std::to_string(r.temperature)) + "|" +
                               std::to_string(r.solar) + "|" + total);
        }
        std::sort(expected.begin(), expected.end());
        std::string wanted;
        for (const std::string& row : expected)
            wanted += (wanted.empty() ? "" : "\n") + row;
        EXPECT_EQ(
            FirstDifference(
                Rows(*db, "SELECT [StationID],[ObsDate],[Temp],[SolarRadiation],CASE WHEN "
                          "[ObsType] = 'O' AND [StationID] IN ('452701','452704') THEN 'x' "
                          "WHEN [PrecipTotal] IS NOT NULL THEN CAST(round([PrecipTotal]*1000) "
                          "AS INTEGER) || ' total' WHEN [PPTAMT] IS NOT NULL AND [StationID] "
                          "IN ('452702','452703') THEN CAST(round([PPTAMT]*1000) AS INTEGER) "
                          "|| ' day' ELSE 'x' END FROM [WXObs] ORDER BY [StationID],[ObsDate]"),
                wanted),
            "")
            << seed;
        db->ExecuteDirect("DELETE FROM [WXObs]");
        db->ExecuteDirect("DELETE FROM [WxStation] WHERE [StationID] LIKE '4527%'");
    }
}
