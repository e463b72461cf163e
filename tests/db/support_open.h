// Helpers of the database-document tests: databases made from the template, the older layouts
// built in SQL, and a picture of a database's schema and rows to compare before and after.
#pragma once

#include "db/Database.h"
#include "db/SchemaSql.h"
#include "support_schema.h"

#include <filesystem>
#include <string>

namespace open_test
{

// The template database of the build's program folder.
std::filesystem::path TemplatePath();

// A copy of the template database in the folder: a new, current user database.
std::filesystem::path NewUserDatabase(const schema_test::ScratchFolder& folder,
                                      const std::string& name);

// Turns a current database into one of the older layout: the saved-run, batch, live-fuel and
// pocket-card tables missing, cvrInit without its newer columns (or missing), the weather, station,
// fire and option tables without their newer columns, a narrow FireNumber and Description, and a
// few weather, station and fire rows that the upgrade must carry over; no template level.
void MakeOlderLayout(const std::filesystem::path& file);

// Every table's statement and rows as text (order of rows as stored), indexes included.
std::string Picture(const std::filesystem::path& file);

// Opens a connection (for checks after the document has closed).
std::unique_ptr<CDatabase> Connect(const std::filesystem::path& file);

} // namespace open_test
