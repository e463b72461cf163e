// What a database file holds, read through a connection of its own (so that it shows what the
// windows have saved, not what they hold).
#pragma once

#include "db/Database.h"

#include <filesystem>
#include <string>

namespace apptest
{

// The first value of the query's first row ("" when there is none).
inline std::string Stored(const std::filesystem::path& file, const std::string& sql)
{
    CDatabase db;
    db.Open(file);
    std::string out;
    db.QueryScalar(sql, out);
    db.Close();
    return out;
}

} // namespace apptest
