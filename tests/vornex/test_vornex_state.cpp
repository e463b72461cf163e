// State files: a projection that starts from a saved state goes on exactly as the
// uninterrupted run; bad, foreign, damaged and unknown-format files are refused with a clear
// status and leave the object as it was.
#include "support_vornex.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

using vornex_test::Day;
using vornex_test::Out;
using vornex_test::Step;
using vornex_test::SyntheticDay;

namespace {

class StateFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                (std::string("vornex_state_") + info->name() + "_" +
                 std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

Vornex Station(int version)
{
    Vornex v;
    v.iInitialize(static_cast<short>(version), 3, 300, 110, 38, 0, 1, 0, 18.0, 23.0, 150, 45.0);
    v.iSetFuelModel('G', 0);
    v.iSetJulianShrubDormant(290);
    return v;
}

struct Record
{
    Out moist;
    vornex_test::Indexes idx;
};

// One day as the daily pass makes it: the yearly initialisation at each new year, the moisture
// step, the indices and IC.
Record RunDay(Vornex& v, int index, bool first, int& lastYear)
{
    const Day d = SyntheticDay(index);
    if (d.year != lastYear)
    {
        v.iSetAnnualInit(110, 23.0, 150);
        lastYear = d.year;
    }
    Record r;
    r.moist = Step(v, d, first);
    r.idx = vornex_test::Calc(v, 12, 2, d.temp, d.sow, r.moist.fm1);
    return r;
}

void ExpectSame(const Record& a, const Record& b, int day)
{
    SCOPED_TRACE("day " + std::to_string(day));
    EXPECT_EQ(a.moist.fm1, b.moist.fm1);
    EXPECT_EQ(a.moist.fm10, b.moist.fm10);
    EXPECT_EQ(a.moist.fm100, b.moist.fm100);
    EXPECT_EQ(a.moist.fm1000, b.moist.fm1000);
    EXPECT_EQ(a.moist.herb, b.moist.herb);
    EXPECT_EQ(a.moist.wood, b.moist.wood);
    EXPECT_EQ(a.moist.x1000, b.moist.x1000);
    EXPECT_EQ(a.moist.stage, b.moist.stage);
    EXPECT_EQ(a.moist.kbdi, b.moist.kbdi);
    EXPECT_EQ(a.moist.rainEvent, b.moist.rainEvent);
    EXPECT_EQ(a.idx.erc, b.idx.erc);
    EXPECT_EQ(a.idx.sc, b.idx.sc);
    EXPECT_EQ(a.idx.bi, b.idx.bi);
    EXPECT_EQ(a.idx.ic, b.idx.ic);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

// Run to day D, save, load into a fresh object: the following days equal those of the
// uninterrupted run, in both model versions and across a year end.
TEST_F(StateFiles, ProjectionContinuesTheUninterruptedRun)
{
    for (int version : {78, 88})
    {
        for (int saveDay : {200, 364, 600})
        {
            SCOPED_TRACE("version " + std::to_string(version) + " day " +
                         std::to_string(saveDay));
            Vornex run = Station(version);
            int lastYear = 0;
            for (int day = 0; day <= saveDay; ++day)
                RunDay(run, day, day == 0, lastYear);
            const std::string path = Path("STN001.nfd");
            ASSERT_EQ(run.SaveState(path), Vornex::kOk);

            Vornex projection;
            ASSERT_EQ(projection.LoadState(path), Vornex::kOk);
            int projectionYear = lastYear;
            for (int day = saveDay + 1; day <= saveDay + 90; ++day)
            {
                const Record a = RunDay(run, day, false, lastYear);
                const Record b = RunDay(projection, day, false, projectionYear);
                ExpectSame(a, b, day);
            }
        }
    }
}

// A state saved right after set-up and before the first day (the pass of a station without
// records still writes one) restores the set-up, including a pending yearly initialisation.
TEST_F(StateFiles, StateBeforeAnyDay)
{
    Vornex v = Station(88);
    v.iSetAnnualInit(120, 26.0, 320);
    ASSERT_EQ(v.SaveState(Path("empty.nfd")), Vornex::kOk);
    Vornex w;
    ASSERT_EQ(w.LoadState(Path("empty.nfd")), Vornex::kOk);
    EXPECT_EQ(w.GetL1000(), 12.0);
    EXPECT_GT(w.GetLDrought(), 0.0);
    int ya = 0, yb = 0;
    ExpectSame(RunDay(v, 0, true, ya), RunDay(w, 0, true, yb), 0);
}

TEST_F(StateFiles, BadFilesAreRefusedAndLoseNothing)
{
    Vornex run = Station(88);
    int lastYear = 0;
    for (int day = 0; day < 150; ++day)
        RunDay(run, day, day == 0, lastYear);
    const std::string good = Path("good.nfd");
    ASSERT_EQ(run.SaveState(good), Vornex::kOk);
    const std::string text = ReadAll(good);

    struct Case
    {
        const char* name;
        std::string content;
        short status;
    };
    std::string altered = text;
    altered.replace(altered.find("kbdi "), 6, "kbdi 7");
    std::string unknownFormat = text;
    unknownFormat.replace(unknownFormat.find("format 1"), 8, "format 2");
    const Case cases[] = {
        {"foreign.nfd", "Station,Date,Temp\nABC,2020-01-01,55\n", Vornex::kFileFormatError},
        {"empty.nfd", "", Vornex::kFileFormatError},
        {"truncated.nfd", text.substr(0, text.size() / 2), Vornex::kFileFormatError},
        {"altered.nfd", altered, Vornex::kFileFormatError},
        {"newer.nfd", unknownFormat, Vornex::kFileVersionError},
    };

    Vornex other = Station(78);
    other.iSetFuelModel('A', 0);
    Vornex twin = other;
    for (const Case& c : cases)
    {
        WriteAll(Path(c.name), c.content);
        EXPECT_EQ(other.LoadState(Path(c.name)), c.status) << c.name;
    }
    EXPECT_EQ(other.LoadState(Path("missing.nfd")), Vornex::kFileOpenError);
    // The object that refused the files goes on as its untouched twin.
    EXPECT_EQ(other.GetL1(), 0.2);
    int ya = 0, yb = 0;
    for (int day = 0; day < 5; ++day)
        ExpectSame(RunDay(other, day, day == 0, ya), RunDay(twin, day, day == 0, yb), day);

    // A state file cannot be written into a folder that does not exist.
    EXPECT_EQ(run.SaveState(Path("no/such/folder/x.nfd")), Vornex::kFileOpenError);
    // Saving over an existing file replaces it whole.
    ASSERT_EQ(other.SaveState(good), Vornex::kOk);
    Vornex reloaded;
    ASSERT_EQ(reloaded.LoadState(good), Vornex::kOk);
    EXPECT_EQ(reloaded.GetL1(), 0.2);
}

// A state file replaces only an earlier state file: a name held by anything else (a database, a
// file of the user's, a link to one, a second name of one, a folder) is refused and left as it
// was, and so is the file a link leads to.
TEST_F(StateFiles, SavingReplacesOnlyAStateFile)
{
    const Vornex run = Station(88);
    const std::string database = std::string("SQLite format 3") + '\0' + "pages of a database";
    WriteAll(Path("demo.cvr"), database);
    WriteAll(Path("notes.nfd"), "the user's notes\n");
    std::filesystem::create_symlink(Path("demo.cvr"), Path("link.nfd"));
    std::filesystem::create_hard_link(Path("demo.cvr"), Path("hard.nfd"));
    std::filesystem::create_directories(Path("folder.nfd"));
    for (const char* name : {"demo.cvr", "notes.nfd", "link.nfd", "hard.nfd", "folder.nfd"})
        EXPECT_EQ(run.SaveState(Path(name)), Vornex::kFileOpenError) << name;
    EXPECT_EQ(ReadAll(Path("demo.cvr")), database);
    EXPECT_EQ(ReadAll(Path("notes.nfd")), "the user's notes\n");
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.nfd")));
    EXPECT_EQ(std::filesystem::hard_link_count(Path("demo.cvr")), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.nfd")));
    // Nothing of the refused writes is left beside them.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir))
        ++files;
    EXPECT_EQ(files, 5u);
}

// Another program swaps the state file's name with the database's (and with a link to it), over
// and over, while states are saved: the database is never replaced, whichever moment a swap falls
// on; only a state file is.
TEST_F(StateFiles, ANameSwappedMeanwhileIsNeverReplaced)
{
    const Vornex run = Station(88);
    const std::string database = std::string("SQLite format 3") + '\0' + "pages of a database";
    WriteAll(Path("demo.cvr"), database);
    ASSERT_EQ(run.SaveState(Path("state.nfd")), Vornex::kOk);
    std::atomic<bool> stop{false};
    std::filesystem::create_symlink(Path("demo.cvr"), Path("link"));
    // Each swap an exchange of two names, so that the swapper itself loses nothing.
    const auto exchange = [&](const char* a, const char* b)
    { ::renameat2(AT_FDCWD, Path(a).c_str(), AT_FDCWD, Path(b).c_str(), RENAME_EXCHANGE); };
    std::thread swapper(
        [&]
        {
            for (long i = 0; !stop; ++i)
            {
                const char* other = i % 2 == 0 ? "demo.cvr" : "link";
                exchange(other, "state.nfd");
                exchange(other, "state.nfd");
            }
        });
    for (int i = 0; i < 2000; ++i)
        run.SaveState(Path("state.nfd"));
    stop = true;
    swapper.join();
    // Wherever the swaps stopped, the database is whole under a name that no clean-up removes
    // (its own, the state file's, or one set aside).
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        if (!entry.is_symlink() && ReadAll(entry.path().string()) == database)
        {
            ++found;
            EXPECT_EQ(entry.path().filename().string().find("corvath-partial"), std::string::npos);
        }
    EXPECT_EQ(found, 1);
}

namespace
{

// The racer of the test below: at the step chosen, the partial file's name is given to a second
// name of the database (a hard link renamed onto it), once.
std::string g_database;
vornex::SaveStep g_when = vornex::SaveStep::Place;
int g_raced = 0;

void PlantDatabase(vornex::SaveStep step, int dir, const char* from, const char*)
{
    if (step != g_when || g_raced > 0)
        return;
    ++g_raced;
    ::unlinkat(dir, ".racer", 0);
    if (::linkat(AT_FDCWD, g_database.c_str(), dir, ".racer", 0) == 0)
        ::renameat(dir, ".racer", dir, from);
}

} // namespace

// The partial file's name given to a second name of a database exactly before the state file
// takes its name (the first time over an earlier state file, then for a new name): the database
// never takes the state file's name and is never removed; the earlier state file stays.
TEST_F(StateFiles, APartialNameGivenToAnotherFileMovesNothing)
{
    const Vornex run = Station(88);
    const std::string database = std::string("SQLite format 3") + '\0' + "pages of a database";
    WriteAll(Path("demo.cvr"), database);
    g_database = Path("demo.cvr");
    ASSERT_EQ(run.SaveState(Path("state.nfd")), Vornex::kOk);
    const std::string earlier = ReadAll(Path("state.nfd"));
    vornex::SetSaveStepHook(&PlantDatabase);
    for (const char* name : {"state.nfd", "new.nfd"})
    {
        SCOPED_TRACE(name);
        g_raced = 0;
        EXPECT_EQ(run.SaveState(Path(name)), Vornex::kFileOpenError);
        EXPECT_EQ(g_raced, 1);
    }
    vornex::SetSaveStepHook(nullptr);
    EXPECT_EQ(ReadAll(Path("state.nfd")), earlier);
    EXPECT_FALSE(std::filesystem::exists(Path("new.nfd")));
    EXPECT_EQ(ReadAll(Path("demo.cvr")), database);
    // The second names stay where they were put (another name of the database, which no clean-up
    // removes); nothing of the database is set aside.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find("corvath-aside"), std::string::npos);
}
