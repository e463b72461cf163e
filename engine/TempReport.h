// Names of new temporary report files: "CVR%05d.txt" with the first free number in a folder.
#pragma once

#include <filesystem>

// The first path folder/CVRnnnnn.txt (n from 0) that does not exist; the file is not created.
// Gaps are reused. An empty path when the folder is empty or every number is taken.
std::filesystem::path MakeTempReportPath(const std::filesystem::path& databaseFolder);
