// The print jobs' own folders in the system's temporary folder: what a killed session left goes
// at the next start, and nothing that only looks like it.
#include "platform/PrintFolders.h"
#include "tests/support/ended_process.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

void Put(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

// A shared temporary folder (sticky, any user may make folders in it) with the folders of killed
// print jobs and folders that only look like them.
TEST(PrintFolders, TheNextStartRemovesOnlyWhatKilledPrintJobsOfTheUserLeft)
{
    const fs::path base = fs::temp_directory_path() /
                          ("corvath_print_folders_" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    ASSERT_EQ(::chmod(base.c_str(), 01777), 0);
    const std::string gone = std::to_string(testsupport::EndedProcess());
    const std::string running = std::to_string(::getpid());

    // This process's own folder, made as a print job makes it.
    std::string pattern = platform::PrintFolderPattern(base);
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path mine = pattern;
    Put(mine / "pages.pdf", "%PDF running");

    struct Case
    {
        const char* name;
        const char* file; // a file in it ("" none)
        bool goes;
    };
    const std::string killed = "corvath-print-" + gone + "-";
    const Case cases[] = {
        {"killed, with its pages", "pages.pdf", true},
        {"killed, empty", "", true},
        {"killed, with a file of the user's", "notes.txt", false},
        {"not the form", "pages.pdf", false},
    };
    const fs::path folders[] = {base / (killed + "aB3xYz"), base / (killed + "Q1w2E3"),
                                base / (killed + "zzzzzz"), base / ("corvath-print-0" + gone)};
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        fs::create_directories(folders[i]);
        if (*cases[i].file)
            Put(folders[i] / cases[i].file, "pages");
    }
    // A link of that form to a folder of the user's.
    fs::create_directories(base / "users");
    Put(base / "users" / "pages.pdf", "the user's pages");
    fs::create_directory_symlink(base / "users", base / (killed + "link00"));
    // Another user's folder of that form, with pages of their own (tests run as root).
    const fs::path theirs = base / (killed + "other0");
    if (::geteuid() == 0)
    {
        fs::create_directories(theirs);
        Put(theirs / "pages.pdf", "their pages");
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown((theirs / "pages.pdf").c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(platform::RemoveAbandonedPrintFolders(base), 2);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fs::exists(folders[i]), !cases[i].goes) << cases[i].name;
    EXPECT_TRUE(fs::exists(mine / "pages.pdf")) << "a running job's folder";
    EXPECT_TRUE(fs::is_symlink(base / (killed + "link00")));
    EXPECT_TRUE(fs::exists(base / "users" / "pages.pdf"));
    if (::geteuid() == 0)
    {
        EXPECT_TRUE(fs::exists(theirs / "pages.pdf"));
    }
    fs::remove_all(base);
}
