// Hourly records for the hourly analyses' tests and benchmarks, on the climatology engine's
// weather fixture: readings (ObsType "R", DailyObs 0) and daily observations (ObsType "O",
// DailyObs 1) stored through bound parameters.
#pragma once

#include "tests/engine/clim_fixture.h"

#include <optional>
#include <string>

namespace hourlyfixture
{

// One row for WXObs. An empty optional is stored as NULL, so a missing measurement stays distinct
// from a measured zero, and a test sets only the fields it needs.
struct Reading
{
    int y = 2020, m = 1, d = 1, h = 0, mi = 0;
    std::optional<int> temp, rh, ws, wdir, tmax, tmin, rhmax, rhmin;
    std::optional<double> pptamt, hourlyPrecip;
    bool daily = false;
};

// Add binds by these parameter numbers, which follow the column list, so a change to the columns
// must be made in both places.
inline CStatement PrepareInsert(CDatabase& db)
{
    return db.Prepare("INSERT INTO [WXObs] ([StationID],[ObsDate],[ObsType],[Temp],[RH],[WS],"
                      "[WDir],[TmpMax],[TmpMin],[RHMax],[RHMin],[PPTAMT],[HourlyPrecip],[Hour],"
                      "[DailyObs]) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)");
}

// Lets one prepared statement insert many rows. All fifteen parameters are bound on each call,
// NULL included, so no value carries over from the row before.
inline void Add(CStatement& s, const std::string& id, const Reading& r)
{
    s.Reset();
    s.Bind(1, id);
    s.Bind(2, climfixture::Iso(r.y, r.m, r.d, r.h, r.mi));
    s.Bind(3, std::string(r.daily ? "O" : "R"));
    auto bindInt = [&s](int index, const std::optional<int>& v)
    {
        if (v)
            s.Bind(index, static_cast<std::int64_t>(*v));
        else
            s.BindNull(index);
    };
    auto bindReal = [&s](int index, const std::optional<double>& v)
    {
        if (v)
            s.Bind(index, *v);
        else
            s.BindNull(index);
    };
    bindInt(4, r.temp);
    bindInt(5, r.rh);
    bindInt(6, r.ws);
    bindInt(7, r.wdir);
    bindInt(8, r.tmax);
    bindInt(9, r.tmin);
    bindInt(10, r.rhmax);
    bindInt(11, r.rhmin);
    bindReal(12, r.pptamt);
    bindReal(13, r.hourlyPrecip);
    // The same r.h also went into ObsDate, so the two columns agree; the minutes are kept in
    // ObsDate alone.
    s.Bind(14, static_cast<std::int64_t>(r.h));
    s.Bind(15, static_cast<std::int64_t>(r.daily ? 1 : 0));
    s.Step();
}

// Prepares the insert anew for a single row; loops over many rows can prepare once and call the
// other overload.
inline void Add(CDatabase& db, const std::string& id, const Reading& r)
{
    CStatement s = PrepareInsert(db);
    Add(s, id, r);
}

} // namespace hourlyfixture
