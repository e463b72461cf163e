// Upgrade of the fire table: the five site and fire-type columns and a twelve-character
// FireNumber.
#include "db/Upgrade.h"

#include <cctype>

#include "db/Database.h"
#include "db/SchemaSql.h"

namespace upgrade
{

void UpgradeFireTable(CDatabase& db, UpgradeFlags& flags)
{
    static const char* const names[] = {"Slope", "Elevation", "Aspect", "FuelModel", "FireType"};
    std::vector<bool> present(5, false);
    bool wideEnough = true;
    for (const CatalogColumn& c : ReadCatalog(db, "Fire"))
    {
        std::string lower = c.name;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (int i = 0; i < 5; ++i)
        {
            std::string n = names[i];
            for (char& ch : n)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (lower == n)
                present[static_cast<std::size_t>(i)] = true;
        }
        if (lower == "firenumber" && c.length < 12)
            wideEnough = false;
    }
    for (int i = 0; i < 5; ++i)
        if (!present[static_cast<std::size_t>(i)])
        {
            TryExecute(db, std::string("ALTER TABLE [Fire] ADD [") + names[i] + "] CHAR(1)");
            flags.needsUpgrade = true;
        }
    if (wideEnough)
        return;

    TryExecute(db, "DROP INDEX FireNumber on Fire");
    TryExecute(db, "DROP INDEX iFireNumber on Fire");
    // The column is widened in place (the table is rebuilt with every value kept) and its values
    // lose the white space around them, in one transaction: on an error the table stays as it
    // was and the next open tries again.
    try
    {
        schema_sql::Transaction tx(db);
        db.ExecuteSQL("ALTER TABLE [Fire] ALTER COLUMN [FireNumber] CHAR(12)");
        db.ExecuteDirect("UPDATE Fire SET FireNumber = trim(FireNumber, ' ' || char(9, 10, 11, "
                         "12, 13)) WHERE FireNumber IS NOT NULL");
        tx.Commit();
    }
    catch (const CDBException&)
    {
    }
    catch (const schema_sql::Error&)
    {
    }
    flags.needsUpgrade = true;
}

} // namespace upgrade
