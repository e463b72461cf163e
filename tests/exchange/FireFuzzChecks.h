// What every fire reader promises after importing one file into a fresh database, checked by the
// fire fuzz targets: no control byte in a stored fire's texts or in the names and codes of the
// units, subunits and unit codes it added; positions and acreages within their ranges, and an
// acreage for every fire; no date that contradicts the discovery; and totals in the log that
// count exactly the fires stored.
#pragma once

#include "FuzzDriver.h"
#include "WxFuzzChecks.h"

#include "db/Database.h"
#include "exchange/FireRecords.h"
#include "exchange/LineInput.h"

#include <sqlite3.h>

#include <string>

namespace fuzz
{

// Fails when a text column of the query holds a control byte (with `key`, for keys and names,
// a tab as well).
inline void CheckNoControlBytes(CDatabase& db, const std::string& sql, const char* what,
                                bool key = false)
{
    CStatement st = db.Prepare(sql);
    while (st.Step())
        for (int c = 0; c < sqlite3_column_count(st.get()); ++c)
        {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), c));
            const std::string text(t ? t : "",
                                   static_cast<std::size_t>(sqlite3_column_bytes(st.get(), c)));
            if ((key ? KeyControlByte(text) : ControlByte(text)) != std::string::npos)
                FuzzFail(std::string("a control byte stored in ") + what);
        }
}

// longitudeLimit: 180, or 360 for the readers whose files may give longitudes up to 360.
inline void CheckFireImport(CDatabase& db, const std::string& log, double longitudeLimit = 180)
{
    CheckNoControlBytes(db,
                        "SELECT [Year],[CauseNarr],[Township],"
                        "[Range],[SubSection],[SizeClass],[Slope],[Elevation],[Aspect],"
                        "[FuelModel],[FireType] FROM [Fire]",
                        "a fire");
    CheckNoControlBytes(db, "SELECT [FireNumber],[FireName],[State] FROM [Fire]",
                        "a fire's number, name or state", true);
    CheckNoControlBytes(db, "SELECT [Name] FROM [FireUnits]", "a unit's name", true);
    CheckNoControlBytes(db, "SELECT [Name] FROM [FireSubunits]", "a subunit's name", true);
    CheckNoControlBytes(db, "SELECT [WFMIcode] FROM [refDOIUnits]", "a unit code", true);
    if (Scalar(db, "SELECT count(*) FROM [Fire] WHERE abs([LatDD]) > 90 OR abs([LonDD]) > " +
                       std::to_string(longitudeLimit) +
                       " OR abs([LatMM]) > 59 OR abs([LatSS]) > 59 OR abs([LonMM]) > 59 OR "
                       "abs([LonSS]) > 59") != 0)
        FuzzFail("a fire stored with an impossible position");
    if (Scalar(db, "SELECT count(*) FROM [Fire] WHERE [TotalAcres] < 0 OR [TotalAcres] > " +
                       std::to_string(firefield::kMaxFireAcres)) != 0)
        FuzzFail("a fire stored with impossible acres");
    // A record without its acreage is refused by every reader: no fire is stored without one.
    if (Scalar(db, "SELECT count(*) FROM [Fire] WHERE [TotalAcres] IS NULL") != 0)
        FuzzFail("a fire stored without its acreage");
    if (Scalar(db, "SELECT count(*) FROM [Fire] WHERE date([Ignition]) > date([Discovery]) OR "
                   "date([FirstAttack]) < date([Discovery]) OR date([Reinforcement]) < "
                   "date([Discovery]) OR date([DeclareWildlandFire]) < date([Discovery]) OR "
                   "date([Contain]) < date([Discovery]) OR date([StrategyMet]) < "
                   "date([Discovery]) OR date([FireOut]) < date([Discovery])") != 0)
        FuzzFail("a fire stored with a date that contradicts its discovery");
    const long stored = Scalar(db, "SELECT count(*) FROM [Fire]");
    const long appended = SumOf(log, "\tAppended ");
    if (appended != stored)
        FuzzFail("the log's totals say " + std::to_string(appended) + " fires appended, " +
                 std::to_string(stored) + " are stored");
}

} // namespace fuzz
