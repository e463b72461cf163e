// Upgrade of the saved-run table, the saved-run station table and the pocket-card settings.
#include "db/Upgrade.h"

#include "db/Database.h"
#include "platform/Platform.h"

namespace upgrade
{

void UpgradeRunsTable(CDatabase& db)
{
    if (!DetectColumns(db, "cvrRuns", {"BatchInc"})[0])
        TryExecute(db, "ALTER TABLE [cvrRuns] ADD [BatchInc] INTEGER");
}

void UpgradePocketCardTable(CDatabase& db)
{
    static const std::vector<std::pair<std::string, std::string>> defs = {
        {"SIG/Station", "CHAR(20)"},   {"pcRyVal", "INTEGER"},     {"pcGyVal", "INTEGER"},
        {"pcYVal", "INTEGER"},         {"ExtraVar", "CHAR(30)"},   {"CP", "INTEGER"},
        {"NWCGStd", "YESNO NOT NULL"}, {"RespAgency", "CHAR(35)"},
    };
    std::vector<std::string> names;
    for (const auto& d : defs)
        names.push_back(d.first);
    const auto present = DetectColumns(db, "cvrPocketCard", names);
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (!present[i])
            TryExecute(db,
                       "ALTER TABLE [cvrPocketCard] ADD [" + defs[i].first + "] " + defs[i].second);
    // A card of the old layout names its station in StationID: the station goes over into
    // SIG/Station (where the card names none yet) before the column goes, and the column stays
    // while it could not be carried over.
    if (DetectColumns(db, "cvrPocketCard", {"StationID"})[0] &&
        !TryExecute(db,
                    "UPDATE [cvrPocketCard] SET [SIG/Station] = [StationID] WHERE "
                    "([SIG/Station] IS NULL OR [SIG/Station] = '') AND [StationID] IS NOT NULL"))
        return;
    TryExecute(db, "ALTER TABLE [cvrPocketCard] DROP CONSTRAINT PrimaryKey");
    TryExecute(db, "ALTER TABLE [cvrPocketCard] DROP StationID");
}

void UpgradeRunWxStationTable(CDatabase& db, platform::Working* working)
{
    const auto present = DetectColumns(
        db, "cvrRunWxStation",
        {"WRCC_ID", "UseStick", "UseDormant", "DormantJulian", "RegSchedObs", "NESDIS_ID"});
    if (!present[0])
    {
        if (working)
            working->SetMessage("Adding WRCC_ID and related fields...");
        TryExecute(db, "ALTER TABLE [cvrRunWxStation] ADD [WRCC_ID] CHAR(4)");
    }
    static const char* const rest[] = {
        "ALTER TABLE [cvrRunWxStation] ADD [UseStick] INTEGER",
        "ALTER TABLE [cvrRunWxStation] ADD [UseDormant] INTEGER",
        "ALTER TABLE [cvrRunWxStation] ADD [DormantJulian] DATETIME",
        "ALTER TABLE [cvrRunWxStation] ADD [RegSchedObs] INTEGER",
        "ALTER TABLE [cvrRunWxStation] ADD [NESDIS_ID] CHAR(8)",
    };
    for (std::size_t i = 0; i < 5; ++i)
        if (!present[i + 1])
            TryExecute(db, rest[i]);
}

} // namespace upgrade
