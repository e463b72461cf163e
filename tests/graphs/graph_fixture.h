// A small hand-made climatology run for the graph tests: temperature (id 0) and precipitation
// (id 8) over 2001..2003, 1 June to 31 July in four 15-day periods, with fire days in 2003.
#pragma once

#include "engine/ClimAnalysis.h"
#include "graphs/GraphRun.h"

#include <gtest/gtest.h>

#include <memory>

namespace graphfixture
{

inline ClimWorkingSet SummerWorkingSet(int firstYear = 2001, int lastYear = 2003,
                                       const char* periodLength = "15")
{
    ClimWorkingSet ws;
    ws.key = "TEST01";
    ws.startYear = firstYear;
    ws.endYear = lastYear;
    ws.startMonth = "June";
    ws.endMonth = "July";
    ws.startDay = 1;
    ws.endDay = 31;
    ws.periodLength = periodLength;
    return ws;
}

// Temperature values per period and year (2001, 2002, 2003):
//   period 0: {10, 20} {30} {40, 50}      all 10..50, mean 30, yearly means 15 30 45
//   period 1: {20} {} {30}                yearly means 20 30
//   period 2: nothing
//   period 3: {5} {15} {25}
// Precipitation: period 0 has 15 daily values of 0.1 in 2001 and 3 in 2002 (too few for a
// total), period 1 has 15 of 0.2 in 2003.
inline std::shared_ptr<CClimAnalysis> MakeAnalysis(CDatabase* db = nullptr)
{
    auto a = std::make_shared<CClimAnalysis>(db);
    a->PrepareResults({0, 8}, SummerWorkingSet());
    const auto add = [&](int period, int year, std::initializer_list<double> values)
    {
        for (double v : values)
            EXPECT_TRUE(a->AddResultValue(0, period, year, v));
    };
    add(0, 2001, {10, 20});
    add(0, 2002, {30});
    add(0, 2003, {40, 50});
    add(1, 2001, {20});
    add(1, 2003, {30});
    add(3, 2001, {5});
    add(3, 2002, {15});
    add(3, 2003, {25});
    for (int d = 0; d < 15; ++d)
    {
        a->AddResultValue(8, 0, 2001, 0.1);
        a->AddResultValue(8, 1, 2003, 0.2);
    }
    for (int d = 0; d < 3; ++d)
        a->AddResultValue(8, 0, 2002, 0.5);
    a->CloseResults();
    // 2003 (year index 2): period 0 three lightning fires, the largest 100 acres; period 1 one
    // small human fire.
    CFireDay& p0 = a->MutableFireDays().At(2, 0);
    p0.lightningCount = 3;
    p0.lightningSize = 100;
    CFireDay& p1 = a->MutableFireDays().At(2, 1);
    p1.humanCount = 1;
    p1.humanSize = 1;
    return a;
}

inline std::shared_ptr<graphs::CGraphRun> MakeRun()
{
    auto run = std::make_shared<graphs::CGraphRun>(MakeAnalysis());
    run->title = "TEST01-Golden Ridge";
    run->periodLength = 15;
    return run;
}

} // namespace graphfixture
