// What every weather reader promises after importing one file into a fresh database, checked by
// the weather fuzz targets: every observation under a station that has its row, and totals in
// the log that count exactly the observations stored.
#pragma once

#include "FuzzDriver.h"

#include "db/Database.h"
#include "exchange/LineInput.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>

namespace fuzz
{

inline long Scalar(CDatabase& db, const std::string& sql)
{
    CStatement st = db.Prepare(sql);
    return st.Step() ? static_cast<long>(sqlite3_column_int64(st.get(), 0)) : -1;
}

// The sum of the numbers of every "<label> N <rest>" in the log ("\tAppended 12 records.").
inline long SumOf(const std::string& log, const std::string& label)
{
    long sum = 0;
    for (std::size_t at = log.find(label); at != std::string::npos;
         at = log.find(label, at + label.size()))
        sum += std::strtol(log.c_str() + at + label.size(), nullptr, 10);
    return sum;
}

inline void CheckWeatherImport(CDatabase& db, const std::string& log, bool /*humidityBounded*/)
{
    if (Scalar(db, "SELECT count(*) FROM [WXObs] WHERE [StationID] NOT IN (SELECT [StationID] "
                   "FROM [WxStation])") != 0)
        FuzzFail("observations stored without their station's row");
    const long stored = Scalar(db, "SELECT count(*) FROM [WXObs]");
    const long appended = SumOf(log, "\tAppended ");
    if (appended != stored)
        FuzzFail("the log's totals say " + std::to_string(appended) + " records appended, " +
                 std::to_string(stored) + " are stored");
}

} // namespace fuzz
