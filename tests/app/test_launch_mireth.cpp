// Starting the calculator from the program folder.
#include "app/core/LaunchMireth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class LaunchMirethTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("launch_mireth_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "program folder");
        fs::create_directories(m_folder / "start");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // A stand-in for the calculator that records its folder and its arguments, then writes
    // a "done" file.
    void WriteFakeCalculator(const fs::path& file)
    {
        std::ofstream out(file);
        out << "#!/bin/sh\n"
            << "pwd > \"" << (m_folder / "seen.tmp").string() << "\"\n"
            << "echo \"$0|$#\" >> \"" << (m_folder / "seen.tmp").string() << "\"\n"
            << "mv \"" << (m_folder / "seen.tmp").string() << "\" \""
            << (m_folder / "seen.txt").string() << "\"\n";
        out.close();
        fs::permissions(file, fs::perms::owner_all);
    }

    // Waits for the started program to write the file (given up only when it never comes).
    bool WaitFor(const fs::path& file)
    {
        const auto hung = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!fs::exists(file) && std::chrono::steady_clock::now() < hung)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(file);
    }

    fs::path m_folder;
};

// Children of this process that have ended but were never collected.
int DefunctChildren()
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == ::getpid() && state == 'Z')
            ++count;
    }
    return count;
}

// Runs f with the process's current folder moved to folder for the duration.
template <class F> void InFolder(const fs::path& folder, F f)
{
    const fs::path old = fs::current_path();
    fs::current_path(folder);
    f();
    fs::current_path(old);
}

} // namespace

TEST_F(LaunchMirethTest, StartsTheProgramInTheCurrentFolderWithItsPathAlone)
{
    // A program folder with a blank in its name: no shell sees the path.
    const fs::path program = m_folder / "program folder";
    WriteFakeCalculator(program / "mireth2");
    bool started = false;
    InFolder(m_folder / "start", [&] { started = LaunchMireth(program); });
    ASSERT_TRUE(started);
    ASSERT_TRUE(WaitFor(m_folder / "seen.txt"));
    std::ifstream in(m_folder / "seen.txt");
    std::string folder, args;
    std::getline(in, folder);
    std::getline(in, args);
    EXPECT_EQ(fs::path(folder), fs::canonical(m_folder / "start"));
    EXPECT_EQ(args, (program / "mireth2").string() + "|0");

    // Nobody waits for the calculator, yet once it has ended it does not linger as a defunct
    // process of the workbench.
    int defunct = 1;
    const auto hung = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while ((defunct = DefunctChildren()) > 0 && std::chrono::steady_clock::now() < hung)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(defunct, 0);
}

TEST_F(LaunchMirethTest, MissingOrNotExecutableProgramFails)
{
    EXPECT_FALSE(LaunchMireth(m_folder / "program folder"));
    std::ofstream(m_folder / "program folder" / "mireth2") << "not a program\n";
    fs::permissions(m_folder / "program folder" / "mireth2", fs::perms::owner_read);
    EXPECT_FALSE(LaunchMireth(m_folder / "program folder"));
}
