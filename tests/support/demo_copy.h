// A copy of the demo database for a window test: in a folder of the test's own (the prefix, the
// process id and the test's name), as "Demo.cvr".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace wxtest
{

// The folder holding the copy; empty (the test failed) when the demo database is missing.
inline std::filesystem::path CopyDemoDatabase(const std::string& prefix)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() /
                            (prefix + std::to_string(::getpid()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path demo = fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr";
    if (!fs::exists(demo))
    {
        ADD_FAILURE() << "missing " << demo;
        return {};
    }
    fs::copy_file(demo, folder / "Demo.cvr");
    return folder;
}

} // namespace wxtest
