// Column catalog reads and guarded statements shared by the upgrade steps.
#include "db/Upgrade.h"

#include <algorithm>
#include <cctype>

#include "db/Columns.h"
#include "db/Database.h"
#include "platform/Platform.h"

namespace upgrade
{

bool SameName(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal takes no end for b and would read past it if
    // b were shorter.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y)
                      {
                          // std::tolower is undefined for negative values, which a plain char can
                          // hold for bytes beyond ASCII; hence the casts.
                          return std::tolower(static_cast<unsigned char>(x)) ==
                                 std::tolower(static_cast<unsigned char>(y));
                      });
}

// An error before the first row gives an empty list, the same result as a catalog without rows, so
// callers cannot tell the two apart.
std::vector<CatalogColumn> ReadCatalog(CDatabase& db, const std::string& table)
{
    std::vector<CatalogColumn> out;
    try
    {
        CColumns cols(&db);
        cols.m_strTableNameParam = table;
        cols.Open(CRecordset::forwardOnly, std::string(), CRecordset::readOnly);
        while (!cols.IsEOF())
        {
            out.push_back(
                {cols.m_strColumnName, cols.m_nDataType, cols.m_lPrecision, cols.m_lLength});
            cols.MoveNext();
        }
        cols.Close();
    }
    catch (const CDBException&)
    {
        // What was read until the error stands.
    }
    return out;
}

std::vector<bool> DetectColumns(CDatabase& db, const std::string& table,
                                const std::vector<std::string>& wanted)
{
    // Parallel to `wanted`: present[i] answers for wanted[i]. Each name starts as missing, so an
    // empty catalog reports every one of them missing.
    std::vector<bool> present(wanted.size(), false);
    for (const CatalogColumn& c : ReadCatalog(db, table))
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (SameName(c.name, wanted[i]))
                present[i] = true;
    return present;
}

void PumpRefusingCancel(platform::Working* working)
{
    if (!working)
        return;
    working->Pump();
    if (working->Cancelled())
    {
        platform::Get().Message(kIntegrityMessage, "Corvath", platform::Buttons::Ok,
                                platform::Icon::None);
        // Without the reset, the same press would bring the message up again at the next call.
        working->Reset();
    }
}

bool TryExecute(CDatabase& db, const std::string& sql)
{
    // Only a CDBException turns into false; an exception of an unrelated type still reaches the
    // caller.
    try
    {
        db.ExecuteSQL(sql);
        return true;
    }
    catch (const CDBException&)
    {
        return false;
    }
}

namespace
{

// True for a table with an empty catalog too, as long as `names` is not empty, so callers first
// make sure that the table has columns.
bool AnyMissing(CDatabase& db, const std::string& table, const std::vector<std::string>& names)
{
    for (bool p : DetectColumns(db, table, names))
        if (!p)
            return true;
    return false;
}

bool TableHasColumns(CDatabase& db, const std::string& table)
{
    return !ReadCatalog(db, table).empty();
}

} // namespace

// Goes table by table and returns at the first difference found.
bool ColumnUpgradePending(CDatabase& db)
{
    // Only tables that exist count: a step on a missing table changes nothing that lasts.
    if (TableHasColumns(db, "cvrGraphOptions") &&
        AnyMissing(db, "cvrGraphOptions",
                   {"AutoSave", "AutoSaveWidth", "AutoSaveHeight", "AutoSaveFileType",
                    "AutoSaveLocation"}))
        return true;
    if (TableHasColumns(db, "cvrBatchOptions") && AnyMissing(db, "cvrBatchOptions", {"PromptDesc"}))
        return true;
    if (TableHasColumns(db, "cvrFireOptions") &&
        AnyMissing(db, "cvrFireOptions", {"Conditional", "CauseFlag"}))
        return true;
    // The catalog is kept here, not just tested for rows, because the width of FireNumber is
    // needed below.
    const auto fire = ReadCatalog(db, "Fire");
    if (!fire.empty())
    {
        if (AnyMissing(db, "Fire", {"Slope", "Elevation", "Aspect", "FuelModel", "FireType"}))
            return true;
        // A width of 10 makes an upgrade pending, 12 or more does not; a table without a
        // FireNumber column passes this loop.
        for (const CatalogColumn& c : fire)
            if (SameName(c.name, "FireNumber") && c.length < 12)
                return true;
    }
    if (TableHasColumns(db, "WXObs") &&
        AnyMissing(db, "WXObs",
                   {"SolarRadiation", "WetFlag", "GustDir", "GustSpd", "HourlyPrecip", "SR_SOW",
                    "SR_WetFlag", "SnowFlag", "Hour", "DailyObs", "PrecipTotal"}))
        return true;
    const auto stations = ReadCatalog(db, "WxStation");
    if (!stations.empty())
    {
        if (AnyMissing(
                db, "WxStation",
                {"UseStick", "UseDormant", "DormantJulian", "RegSchedObs", "NESDIS_ID", "WRCC_ID"}))
            return true;
        // Here the type matters, not the presence: a coordinate column with a dataType other than
        // 8 is enough, while an absent one goes unnoticed.
        for (const CatalogColumn& c : stations)
            if ((SameName(c.name, "LatDegrees") || SameName(c.name, "LonDegrees")) &&
                c.dataType != 8)
                return true;
    }
    // Also the answer for a database that has none of these tables.
    return false;
}

} // namespace upgrade
