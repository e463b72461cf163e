#include "db/TemplateLevel.h"

#include "db/Database.h"

#include <sqlite3.h>

#include <string>

int TemplateLevelOf(CDatabase& db)
{
    CStatement st = db.Prepare("PRAGMA user_version");
    return st.Step() ? sqlite3_column_int(st.get(), 0) : 0;
}

void RecordTemplateLevel(CDatabase& db, int level)
{
    db.ExecuteDirect("PRAGMA user_version = " + std::to_string(level));
}
