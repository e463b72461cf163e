// What every weather reader promises after importing one file into a fresh database, checked by
// the weather fuzz targets: station ids without control bytes, every observation under a station
// that has its row, no daily extreme that contradicts the observation of its record, no value
// outside the bounds of its column (db/ValueRules.h), and totals in the log that count exactly
// the observations stored.
#pragma once

#include "FuzzDriver.h"

#include "db/Database.h"
#include "db/ValueRules.h"
#include "exchange/LineInput.h"
#include "exchange/WxRow.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// Fails when a stored observation holds a value outside the bounds of its column.
inline void CheckObservationBounds(CDatabase& db)
{
    std::vector<std::string> columns(kMergeColumnNames.begin(), kMergeColumnNames.end());
    columns.insert(columns.end(), {"HourlyPrecip", "SR_SOW", "SR_WetFlag"});
    for (const std::string& column : columns)
        if (const rules::Range* range = rules::ObservationRange(column))
            if (Scalar(db, "SELECT count(*) FROM [WXObs] WHERE [" + column + "] < " +
                               std::to_string(range->low) + " OR [" + column + "] > " +
                               std::to_string(range->high)) != 0)
                FuzzFail("a value of " + column + " stored outside " + range->text);
}

inline void CheckWeatherImport(CDatabase& db, const std::string& log)
{
    CStatement ids =
        db.Prepare("SELECT [StationID] FROM [WxStation] UNION ALL SELECT [StationID] FROM [WXObs]");
    while (ids.Step())
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(ids.get(), 0));
        const std::string id(t ? t : "",
                             static_cast<std::size_t>(sqlite3_column_bytes(ids.get(), 0)));
        if (id.empty())
            FuzzFail("a station id stored empty");
        // A control byte, a C1 control or an invisible character (zero-width, byte-order mark,
        // separator ...).
        if (KeyControlByte(id) != std::string::npos)
            FuzzFail("a station id stored with a control byte or an invisible character");
        if (textcoding::Composed(id) != id)
            FuzzFail("a station id stored in other than its composed form");
        if (textcoding::Characters(id) > 6)
            FuzzFail("a station id stored longer than its six characters");
    }
    if (Scalar(db, "SELECT count(*) FROM [WXObs] WHERE [StationID] NOT IN (SELECT [StationID] "
                   "FROM [WxStation])") != 0)
        FuzzFail("observations stored without their station's row");
    if (Scalar(db, "SELECT count(*) FROM [WXObs] WHERE [TmpMax] < [Temp] OR [TmpMin] > [Temp] OR "
                   "[RHMax] < [RH] OR [RHMin] > [RH]") != 0)
        FuzzFail("a daily extreme stored that contradicts its observation");
    CheckObservationBounds(db);
    const long stored = Scalar(db, "SELECT count(*) FROM [WXObs]");
    const long appended = SumOf(log, "\tAppended ");
    if (appended != stored)
        FuzzFail("the log's totals say " + std::to_string(appended) + " records appended, " +
                 std::to_string(stored) + " are stored");
}

} // namespace fuzz
