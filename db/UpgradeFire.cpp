// Upgrade of the fire table: the five site and fire-type columns and a twelve-character
// FireNumber.
#include "db/Upgrade.h"

#include "db/Database.h"
#include "db/SchemaSql.h"

namespace upgrade
{

namespace
{

// A fire number without the white space at its ends, as every fire reader stores it.
const char* const kTrimmedNumber = "trim(FireNumber, ' ' || char(9, 10, 11, 12, 13))";

// Whether the table's FireNumber is narrower than twelve characters (a table without it is not).
bool FireNumberShort(const std::vector<CatalogColumn>& catalog)
{
    for (const CatalogColumn& c : catalog)
        if (SameName(c.name, "FireNumber") && c.length < 12)
            return true;
    return false;
}

} // namespace

void NoteFireNumbers(CDatabase& db, ValueChanges& changes)
{
    if (!FireNumberShort(ReadCatalog(db, "Fire")))
        return;
    const auto n = schema_sql::QueryValue(
        db,
        std::string("SELECT COUNT(*) FROM Fire WHERE FireNumber IS NOT NULL AND FireNumber <> ") +
            kTrimmedNumber);
    if (n && schema_sql::AsInt(*n) > 0)
        changes.push_back("Fire numbers with blanks around them (" +
                          std::to_string(schema_sql::AsInt(*n)) +
                          "), which no fire reader stores, lose the blanks as the fire number "
                          "column is widened to 12 characters.");
}

void UpgradeFireTable(CDatabase& db, UpgradeFlags& flags)
{
    static const char* const names[] = {"Slope", "Elevation", "Aspect", "FuelModel", "FireType"};
    std::vector<bool> present(5, false);
    const std::vector<CatalogColumn> catalog = ReadCatalog(db, "Fire");
    for (const CatalogColumn& c : catalog)
        for (int i = 0; i < 5; ++i)
            if (SameName(c.name, names[i]))
                present[static_cast<std::size_t>(i)] = true;
    const bool wideEnough = !FireNumberShort(catalog);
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
    // lose the white space around them, both or neither: an error ends the open, which takes the
    // upgrade back, and the next open tries again.
    flags.needsUpgrade = true;
    db.ExecuteSQL("ALTER TABLE [Fire] ALTER COLUMN [FireNumber] CHAR(12)");
    db.ExecuteDirect(std::string("UPDATE Fire SET FireNumber = ") + kTrimmedNumber +
                     " WHERE FireNumber IS NOT NULL AND FireNumber <> " + kTrimmedNumber);
}

} // namespace upgrade
