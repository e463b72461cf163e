// A fresh database file in a temporary folder for each test.
#pragma once

#include "db/Database.h"

#include <filesystem>
#include <string>

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Runs one query and returns the first column of the first row as text ("<null>" for NULL,
// "<none>" when there is no row).
std::string Scalar(CDatabase& db, const std::string& sql);
