// Shared helpers of the schema tests: a scratch folder with fresh database files.
#pragma once

#include "db/SchemaSql.h"

#include <filesystem>
#include <memory>
#include <string>

namespace schema_test
{

// A fresh folder under the system temp folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A new, empty database file in the folder.
std::unique_ptr<CDatabase> NewDatabase(const ScratchFolder& folder, const std::string& name);

// A single value of a query, as text ("" for NULL or no row).
std::string Text(CDatabase& db, const std::string& sql);
// A single value of a query, as an integer (-999999 for NULL or no row).
long long Int(CDatabase& db, const std::string& sql);

} // namespace schema_test
