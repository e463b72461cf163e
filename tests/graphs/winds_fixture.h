// A week of hourly winds for the winds report's tests and benchmark: station WIND01 from 1 to 7
// July 2021, 24 readings a day, each day with one kind of wind (see HandCountedWeek), stored
// through bound parameters in the engine fixture's tables.
#pragma once

#include "tests/engine/clim_fixture.h"

#include <optional>
#include <string>

namespace windsfixture
{

struct Wind
{
    std::optional<long> ws, wdir, corct2, gustDir, gustSpd;
};

inline CStatement PrepareInsert(CDatabase& db)
{
    return db.Prepare("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[WS],[WDir],[CORCT2],"
                      "[GustDir],[GustSpd],[Hour],[DailyObs]) VALUES (?1,?2,'R',?3,?4,?5,?6,?7,?8,"
                      "0)");
}

inline void Add(CStatement& s, const std::string& id, int y, int m, int d, int h, const Wind& w)
{
    s.Reset();
    s.Bind(1, id);
    s.Bind(2, climfixture::Iso(y, m, d, h));
    const auto bind = [&s](int index, const std::optional<long>& v)
    {
        if (v)
            s.Bind(index, static_cast<std::int64_t>(*v));
        else
            s.BindNull(index);
    };
    bind(3, w.ws);
    bind(4, w.wdir);
    bind(5, w.corct2);
    bind(6, w.gustDir);
    bind(7, w.gustSpd);
    s.Bind(8, static_cast<std::int64_t>(h));
    s.Step();
}

// The week, counted by hand:
//   1 July: 5 mph from 0 degrees (code 8)            rose N class 2, table N "4 - 7"
//   2 July: 10 mph from 90 degrees (code 2)          rose E class 3, table E "8 - 12"
//   3 July: calm, no azimuth, code 0                  rose calm, table CLM
//   4 July: 20 mph from 225 degrees (code 5)         rose SW class 5, table SW "19 - 24"
//   5 July: 2 mph, no azimuth, code 8                 rose N class 1, table N "0 - 3"
//   6 July: hours 0-11 30 mph from 270 (code 6)       rose W class 6, table W ">24";
//           hours 12-23 no speed, a gust of 15 from 360 (not used: no ten-minute speed)
//   7 July: hours 0-5 50 mph without any direction    dropped (the day still counts, incomplete);
//           hours 6-23 3 mph from 135 (code 3)        rose SE class 1, table SE "0 - 3"
// Every reading of 2 July also has a gust of 15 mph from 360 degrees (north).
inline void AddWeek(CDatabase& db, const std::string& id = "WIND01", int year = 2021)
{
    CStatement s = PrepareInsert(db);
    for (int h = 0; h < 24; ++h)
    {
        Add(s, id, year, 7, 1, h, {5, 8, 0, {}, {}});
        Add(s, id, year, 7, 2, h, {10, 2, 90, 360, 15});
        Add(s, id, year, 7, 3, h, {0, 0, {}, {}, {}});
        Add(s, id, year, 7, 4, h, {20, 5, 225, {}, {}});
        Add(s, id, year, 7, 5, h, {2, 8, {}, {}, {}});
        if (h < 12)
            Add(s, id, year, 7, 6, h, {30, 6, 270, {}, {}});
        else
            Add(s, id, year, 7, 6, h, {{}, 8, 0, 360, 15});
        if (h < 6)
            Add(s, id, year, 7, 7, h, {50, {}, {}, {}, {}});
        else
            Add(s, id, year, 7, 7, h, {3, 3, 135, {}, {}});
    }
}

} // namespace windsfixture
