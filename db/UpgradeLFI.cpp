// Upgrade of the live-fuel-index options: separate herbaceous and woody parameters and the
// defaults row "######".
#include "db/Upgrade.h"

#include <cstdio>

#include "db/Database.h"
#include "db/SchemaSql.h"

namespace upgrade
{

namespace
{

struct LfiColumn
{
    const char* name;
    const char* type;
    const char* value; // SQL literal of the defaults row
};

constexpr LfiColumn kColumns[] = {
    {"HerbDaysAvg", "INTEGER", "21"},        {"HerbMaxGSI", "DOUBLE", "1.0"},
    {"HerbGreenup", "DOUBLE", "0.5"},        {"HerbMax", "DOUBLE", "250.0"},
    {"HerbMin", "DOUBLE", "30.0"},           {"HerbTMinMax", "DOUBLE", "5.0"},
    {"HerbTMinMin", "DOUBLE", "-2.0"},       {"HerbVPDMax", "DOUBLE", "4100.0"},
    {"HerbVPDMin", "DOUBLE", "900.0"},       {"HerbDaylenMax", "DOUBLE", "39600.0"},
    {"HerbDaylenMin", "DOUBLE", "36000.0"},  {"HerbUseVPDAvg", "YESNO", "1"},
    {"WoodyDaysAvg", "INTEGER", "21"},       {"WoodyMaxGSI", "DOUBLE", "1.0"},
    {"WoodyGreenup", "DOUBLE", "0.5"},       {"WoodyMax", "DOUBLE", "250.0"},
    {"WoodyMin", "DOUBLE", "60.0"},          {"WoodyTMinMax", "DOUBLE", "5.0"},
    {"WoodyTMinMin", "DOUBLE", "-2.0"},      {"WoodyVPDMax", "DOUBLE", "4100.0"},
    {"WoodyVPDMin", "DOUBLE", "900.0"},      {"WoodyDaylenMax", "DOUBLE", "39600.0"},
    {"WoodyDaylenMin", "DOUBLE", "36000.0"}, {"WoodyUseVPDAvg", "YESNO", "1"},
    {"SIG_Station", "CHAR(20)", "'######'"},
};

std::string BaseDefaultsInsert(bool useVpdAvg)
{
    return std::string("INSERT INTO [cvrLFI] ([LFIdaysAvg],[TminMin],[TminMax],[VPDMin],"
                       "[VPDMax],[DaylenMin],[DaylenMax],[UseVPDAvg]) VALUES "
                       "(21,-2.0,5.0,900.0,4100.0,36000.0,39600.0,") +
           (useVpdAvg ? "1" : "0") + ")";
}

} // namespace

void UpgradeLFITable(CDatabase& db, const UpgradeFlags& flags)
{
    std::vector<std::string> names;
    for (const LfiColumn& c : kColumns)
        names.emplace_back(c.name);
    const auto present = DetectColumns(db, "cvrLFI", names);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!present[i])
            TryExecute(db, std::string("ALTER TABLE [cvrLFI] ADD [") + kColumns[i].name + "] " +
                               kColumns[i].type);

    // The table was created at this open: its first row with the base defaults. An error ends the
    // open, which takes the new table back (the next open makes it again).
    if (!flags.lfiTableFound)
        db.ExecuteSQL(BaseDefaultsInsert(false));

    if (!present[0])
    {
        // Unguarded: a database error reaches the open.
        auto first =
            schema_sql::QueryValue(db, "SELECT rowid FROM [cvrLFI] ORDER BY rowid LIMIT 1");
        std::int64_t row = 0;
        if (!first)
        {
            db.ExecuteSQL(BaseDefaultsInsert(true));
            row = db.GetLastInsertRowId();
        }
        else
            row = schema_sql::AsInt(*first);
        // The columns added now get the defaults; a column that was there keeps its value.
        std::string set;
        for (std::size_t i = 0; i < std::size(kColumns); ++i)
            if (!present[i])
                set += std::string(set.empty() ? "" : ",") + "[" + kColumns[i].name +
                       "]=" + kColumns[i].value;
        db.ExecuteSQL("UPDATE [cvrLFI] SET " + set + " WHERE rowid=" + std::to_string(row));
    }
}

} // namespace upgrade
