// The checked write of every file the programs write: whole or not at all, a full disk told by
// its cause, links written through, devices refused, what a killed write left removed; in a folder the
// program fills on its own, only its own files replaced; a new report file made plain and owned
// from its first moment.
#include "platform/FilesInUse.h"
#include "platform/OutputFile.h"
#include "tests/support/ended_process.h"
#include "tests/support/full_disk.h"
#include "tests/support/write_steps.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("corvath_output_file_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Put(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The names in the folder: no half-written file may stay beside the target.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }

    fs::path dir;
};

TEST_F(OutputFileTest, WritesWholeFilesAndReplacesKeepingPermissions)
{
    const fs::path report = dir / "CVR00000.txt";
    EXPECT_EQ(platform::WriteWholeFile(report, "first\n"), 0);
    EXPECT_EQ(Read(report), "first\n");

    // Streamed through the stream and Write alike; a replaced file keeps its permissions.
    ::chmod(report.c_str(), 0640);
    {
        platform::OutputFile out(report);
        ASSERT_TRUE(out.IsOpen());
        std::fprintf(out.Stream(), "%s %d\n", "line", 2);
        EXPECT_TRUE(out.Write(std::string(200000, 'x')));
        EXPECT_EQ(out.Commit(), 0);
    }
    EXPECT_EQ(Read(report), "line 2\n" + std::string(200000, 'x'));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(report.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // An empty file is a file; a file never committed is none.
    EXPECT_EQ(platform::WriteWholeFile(dir / "empty.txt", ""), 0);
    EXPECT_TRUE(fs::exists(dir / "empty.txt"));
    {
        platform::OutputFile dropped(dir / "dropped.txt");
        dropped.Write("never kept");
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"CVR00000.txt", "empty.txt"}));

    // A read-only file is not replaced.
    ::chmod(report.c_str(), 0440);
    if (::access(report.c_str(), W_OK) != 0) // (the superuser may write it all the same)
    {
        EXPECT_EQ(platform::WriteWholeFile(report, "other\n"), EACCES);
        EXPECT_EQ(Read(report), "line 2\n" + std::string(200000, 'x'));
    }

    // A folder that does not exist: nothing to create, and the cause.
    platform::OutputFile nowhere(dir / "no" / "file.txt");
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_EQ(nowhere.Error(), ENOENT);
    EXPECT_EQ(nowhere.Commit(), ENOENT);
}

// A disk that takes nothing more: the write fails with its cause, a new file is not made (no
// empty file), a file that was there keeps what it held, and nothing is left beside them.
TEST_F(OutputFileTest, FullDiskLeavesNoFileAndKeepsTheOldOne)
{
    const fs::path old = dir / "old.txt";
    Put(old, "what the user had\n");
    for (const fs::path& target : {dir / "CVR00001.txt", old})
    {
        SCOPED_TRACE(target.filename().string());
        int error = 0;
        {
            testsupport::ScopedFullDisk full;
            ASSERT_TRUE(full.Active());
            // A short text fails only at the close that writes its one buffer.
            error = platform::WriteWholeFile(target, "a report\n");
        }
        EXPECT_EQ(error, EFBIG);
        {
            testsupport::ScopedFullDisk full(4096);
            platform::OutputFile out(target);
            ASSERT_TRUE(out.IsOpen());
            out.Write(std::string(300000, 'y')); // fails partway
            EXPECT_NE(out.Error(), 0);
            error = out.Commit();
        }
        EXPECT_EQ(error, EFBIG);
        EXPECT_EQ(Names(), std::set<std::string>{"old.txt"});
    }
    EXPECT_EQ(Read(old), "what the user had\n");
    EXPECT_EQ(platform::FileErrorMessage(EFBIG, true, old.string()),
              "Destination disk drive is full.");
    EXPECT_EQ(platform::WriteFailureText("Error: could not write the report file x.", ENOSPC, "x"),
              "Error: could not write the report file x.\nDestination disk drive is full.");
}

// A write killed before its file took the target's name leaves a file named as partial beside
// the target; the next write to that target removes it, while the partial file of a write still
// running stays, and so does every name of another form.
TEST_F(OutputFileTest, WhatAKilledWriteLeftIsRemovedByTheNextWrite)
{
    const fs::path target = dir / "export.fw13";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        platform::OutputFile out(target);
        out.Write(std::string(100000, 'w'));
        std::fflush(out.Stream());
        ::_exit(0); // killed before the commit
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(Names().size(), 1u);
    const std::string left = *Names().begin();
    EXPECT_EQ(left.rfind(".export.fw13.corvath-partial-" + std::to_string(child) + "-", 0), 0u)
        << left;
    EXPECT_TRUE(platform::IsPartialFileName(left)) << left;
    // What earlier releases named so, and names with more after the form, are no proof.
    const std::string earlier = ".export.fw13." + std::to_string(child) + "-1.part";
    const std::string older = "export.fw13." + std::to_string(child) + "-1.partial";
    const std::string longer = left + ".txt";
    for (const std::string& name : {earlier, older, longer})
        Put(dir / name, "not proven ours");

    platform::OutputFile running(target);
    ASSERT_TRUE(running.IsOpen());
    EXPECT_EQ(platform::WriteWholeFile(target, "second\n"), 0);
    EXPECT_EQ(Read(target), "second\n");
    std::set<std::string> names = Names();
    EXPECT_EQ(names.count(left), 0u);
    // The running write's file is still there, and its commit puts it in place.
    EXPECT_EQ(names.size(), 5u);
    running.Write("third\n");
    EXPECT_EQ(running.Commit(), 0);
    EXPECT_EQ(Read(target), "third\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"export.fw13", earlier, older, longer}));
}

// What killed writes of other files left in the folder goes with the next write there (with the
// journal a database engine kept beside one); a file of a running program (this one's, unheld)
// stays.
TEST_F(OutputFileTest, KilledWritesOfOtherFilesGoWithTheNextWriteInTheFolder)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        platform::OutputFile fw13(dir / "stations.fw13");
        fw13.Write("half a file");
        std::fflush(fw13.Stream());
        const fs::path copy = platform::PartialFileName(dir / "a.cvr");
        std::ofstream(copy) << "x";
        std::ofstream(copy.string() + "-journal") << "j";
        ::_exit(0); // killed before either took its name
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(Names().size(), 3u);
    const std::string mine =
        ".report.txt.corvath-partial-" + std::to_string(::getpid()) + "-999"; // running
    Put(dir / mine, "still being written");

    EXPECT_EQ(platform::WriteWholeFile(dir / "other.csv", "a,b\n"), 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"other.csv", mine}));
}

// Files of the user's whose names only look like what a killed write or a killed window left
// stay byte for byte, whatever clean-up runs in their folder.
TEST_F(OutputFileTest, FilesThatOnlyLookLikeLeftOversStay)
{
    // A process id that is certainly not running.
    const pid_t gone = testsupport::EndedProcess();
    ASSERT_GT(gone, 0);
    const std::string pid = std::to_string(gone);
    Put(dir / "budget.txt", "the budget");
    Put(dir / "plan.txt", "the plan");
    const std::vector<std::string> lookalikes = {
        "fires.2019-2020.partial.csv",
        "thesis.4242-3.partial-draft.txt",
        ".notes.2019-1.part",
        ".budget.txt.1234.owner",
        "fires.2019-2020.partial",
        ".fires.csv.corvath-partial-2019-2020.bak",
        ".fires.csv.corvath-partial-" + pid + "-1-draft",
        "fires.csv.corvath-partial-" + pid + "-1",
        ".fires.csv.corvath-partial-" + pid + "-x",
        ".fires.csv.corvath-partial-" + pid + "-1-journal.old",
        ".budget.txt.corvath-owner-" + pid + ".txt",
        ".plan.txt.corvath-owner-" + pid,
    };
    for (const std::string& name : lookalikes)
        Put(dir / name, "the user's " + name);
    // A mark named as the program's but holding no stamp of the program's, before and after the
    // user's own text: neither the mark nor the file it names goes.
    const platform::FileStamp plan = platform::StampOf(dir / "plan.txt");
    Put(dir / (".plan.txt.corvath-owner-" + pid),
        "corvath owner stamp " + std::to_string(plan.device) + " " + std::to_string(plan.inode) +
            " " + std::to_string(plan.size) + " " + std::to_string(plan.changedSeconds) + " " +
            std::to_string(plan.changedNanoseconds) + "\nand my notes\n");
    std::map<std::string, std::string> before;
    for (const std::string& name : Names())
        before[name] = Read(dir / name);

    EXPECT_EQ(platform::WriteWholeFile(dir / "export.csv", "a,b\n"), 0);
    EXPECT_EQ(platform::WriteWholeFile(dir / "fires.csv", "c,d\n"), 0);
    EXPECT_EQ(platform::RemoveAbandonedWrites(dir), 0);
    EXPECT_EQ(platform::RemoveAbandonedPartials(dir / "fires.csv"), 0);
    EXPECT_EQ(platform::RemoveFilesOfEndedOwners(dir), 0);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(Read(dir / name), bytes) << name;
    EXPECT_EQ(Names().size(), before.size() + 2);
}

// A file a window owns is removed at its close only while it is what the window took over; the
// owner's mark lets the next session remove what a killed one owned, and only that.
TEST_F(OutputFileTest, OwnedFilesGoOnlyWhileUnchanged)
{
    const fs::path kept = dir / "CVR00000.txt";
    ASSERT_EQ(platform::WriteOwnedFile(kept, "report"), 0);
    platform::FileStamp stamp = platform::MarkOwned(kept);
    ASSERT_TRUE(stamp.exists);
    // Another window saves its text under the same name (a new file takes the name).
    ASSERT_EQ(platform::WriteWholeFile(kept, "the user's text"), 0);
    EXPECT_FALSE(platform::ReleaseOwned(kept, stamp));
    EXPECT_EQ(Read(kept), "the user's text");
    const fs::path same = dir / "CVR00001.txt";
    ASSERT_EQ(platform::WriteOwnedFile(same, "report"), 0);
    stamp = platform::MarkOwned(same);
    EXPECT_TRUE(platform::ReleaseOwned(same, stamp));
    EXPECT_EQ(Names(), (std::set<std::string>{"CVR00000.txt"})); // no mark is left either

    // A session killed while it owned three files: one unchanged, one written since by another
    // program, one given a new name's content in place.
    for (const char* name : {"CVR00002.txt", "CVR00003.txt", "CVR00004.txt"})
        Put(dir / name, "owned");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        for (const char* name : {"CVR00002.txt", "CVR00003.txt", "CVR00004.txt"})
            platform::MarkOwned(dir / name, platform::StampOf(dir / name));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(platform::WriteWholeFile(dir / "CVR00003.txt", "saved over"), 0);
    {
        std::ofstream in_place(dir / "CVR00004.txt", std::ios::app);
        in_place << " and more";
    }
    // This program owns one too: a running owner's file stays.
    Put(dir / "CVR00005.txt", "open here");
    const platform::FileStamp running =
        platform::MarkOwned(dir / "CVR00005.txt", platform::StampOf(dir / "CVR00005.txt"));

    EXPECT_EQ(platform::RemoveFilesOfEndedOwners(dir), 1);
    std::set<std::string> names = Names();
    EXPECT_EQ(names.count("CVR00002.txt"), 0u);
    EXPECT_EQ(Read(dir / "CVR00003.txt"), "saved over");
    EXPECT_EQ(Read(dir / "CVR00004.txt"), "owned and more");
    EXPECT_EQ(names.count("CVR00005.txt"), 1u);
    EXPECT_TRUE(platform::ReleaseOwned(dir / "CVR00005.txt", running));
    EXPECT_EQ(Names(), (std::set<std::string>{"CVR00000.txt", "CVR00003.txt", "CVR00004.txt"}));
}

// A shared folder (sticky, as the system's temporary folder is) where another user plants marks
// and files of the program's forms: the clean-ups trust only marks and files of the program's own
// user. A mark of another user's holding the exact stamp of a file of this user's (any user can
// read a stamp) costs that file nothing; neither does an own mark naming another user's file, and
// another user's partial file or empty report stays. The program's own left-overs still go.
TEST_F(OutputFileTest, AnotherUsersMarksAndFilesAreNeverTakenForTheProgramsOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of another user can be made only as root";
    constexpr uid_t kOther = 65534;
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const pid_t gone = testsupport::EndedProcess();
    ASSERT_GT(gone, 0);
    const std::string pid = std::to_string(gone);
    const auto stampText = [](const platform::FileStamp& s)
    {
        return "corvath owner stamp " + std::to_string(s.device) + " " + std::to_string(s.inode) +
               " " + std::to_string(s.size) + " " + std::to_string(s.changedSeconds) + " " +
               std::to_string(s.changedNanoseconds) + "\n";
    };
    const auto chownTo = [](const fs::path& file, uid_t uid)
    { ASSERT_EQ(::lchown(file.c_str(), uid, static_cast<gid_t>(-1)), 0) << file; };

    // The user's closed database, and another user's mark of it.
    Put(dir / "mine.cvr", "the user's database");
    const fs::path planted = dir / (".mine.cvr.corvath-owner-" + pid);
    Put(planted, stampText(platform::StampOf(dir / "mine.cvr")));
    chownTo(planted, kOther);
    // Another user's file, and a mark of this user's naming it.
    Put(dir / "theirs.txt", "another user's report");
    chownTo(dir / "theirs.txt", kOther);
    Put(dir / (".theirs.txt.corvath-owner-" + pid),
        stampText(platform::StampOf(dir / "theirs.txt")));
    // Another user's partial file and empty report.
    const fs::path partial = dir / (".notes.txt.corvath-partial-" + pid + "-1");
    Put(partial, "another user's write");
    chownTo(partial, kOther);
    Put(dir / "CVR00007.txt", "");
    chownTo(dir / "CVR00007.txt", kOther);
    // What this user's killed session left, which goes.
    Put(dir / "CVR00001.txt", "owned");
    Put(dir / (".CVR00001.txt.corvath-owner-" + pid),
        stampText(platform::StampOf(dir / "CVR00001.txt")));
    Put(dir / (".own.txt.corvath-partial-" + pid + "-1"), "half");
    Put(dir / "CVR00002.txt", "");

    EXPECT_EQ(platform::RemoveFilesOfEndedOwners(dir), 1);
    EXPECT_EQ(platform::RemoveAbandonedWrites(dir), 1);
    EXPECT_EQ(platform::RemoveEmptyFiles(dir, [](const std::string& name)
                                         { return name.rfind("CVR", 0) == 0; }),
              1);
    EXPECT_EQ(Read(dir / "mine.cvr"), "the user's database");
    EXPECT_EQ(Read(dir / "theirs.txt"), "another user's report");
    EXPECT_EQ(Read(partial), "another user's write");
    EXPECT_TRUE(fs::exists(dir / "CVR00007.txt"));
    EXPECT_TRUE(fs::exists(planted));
    EXPECT_FALSE(fs::exists(dir / "CVR00001.txt"));
    EXPECT_FALSE(fs::exists(dir / "CVR00002.txt"));
    EXPECT_FALSE(fs::exists(dir / (".own.txt.corvath-partial-" + pid + "-1")));
}

// The folder of a report's path swapped, after the report was written, for one that holds a file
// of the user's under the same name: the window takes over (and later removes) only the file the
// program wrote, never what the name holds by then; a name under which the program wrote nothing
// is not taken over at all.
TEST_F(OutputFileTest, AWindowOwnsTheFileWrittenNeverWhatTheNameHoldsLater)
{
    const fs::path own = dir / "own", users = dir / "users", place = dir / "place";
    fs::create_directories(own);
    fs::create_directories(users);
    Put(users / "CVR00000.txt", "the user's notes");
    const auto pointAt = [&](const fs::path& folder)
    {
        fs::remove(place);
        fs::create_directory_symlink(folder, place);
    };
    pointAt(own);
    const fs::path report = place / "CVR00000.txt";
    ASSERT_EQ(platform::WriteOwnedFile(report, "the report"), 0);

    pointAt(users);
    const platform::FileStamp stamp = platform::MarkOwned(report);
    EXPECT_FALSE(platform::ReleaseOwned(report, stamp));
    EXPECT_EQ(Read(users / "CVR00000.txt"), "the user's notes");
    EXPECT_FALSE(platform::MarkOwned(users / "CVR00000.txt").exists);

    pointAt(own);
    EXPECT_TRUE(platform::ReleaseOwned(report, stamp));
    EXPECT_TRUE(fs::is_empty(own));
    EXPECT_EQ(Read(users / "CVR00000.txt"), "the user's notes");
    EXPECT_EQ(std::distance(fs::directory_iterator(users), fs::directory_iterator()), 1);
}

TEST_F(OutputFileTest, LinksAreWrittenThroughAndDevicesRefused)
{
    // Through a link to the file it names: the link stays a link.
    const fs::path real = dir / "real.txt";
    const fs::path link = dir / "link.txt";
    Put(real, "old\n");
    fs::create_symlink(real, link);
    EXPECT_EQ(platform::WriteWholeFile(link, "new\n"), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), "new\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"link.txt", "real.txt"}));

    // A device is no plain file: refused by what it is, nothing written to it.
    EXPECT_EQ(platform::WriteWholeFile("/dev/null", "x"), platform::kNotPlainFile);
    EXPECT_TRUE(fs::exists("/dev/null"));
}

// In a folder the program fills on its own (a batch's run folder), or for a file it names itself
// (Replace::OwnFileOnly), a write never goes through a link and never replaces a file the program
// did not make there; it makes new names and replaces its own files, also when edited in place.
TEST_F(OutputFileTest, OwnFolderWritesReplaceOnlyTheProgramsOwnFiles)
{
    const fs::path run = dir / "Batch1" / "Run1";
    fs::create_directories(run);
    const fs::path mine = dir / "budget.txt";
    Put(mine, "the user's budget");
    fs::create_symlink(mine, run / "Unfinished run.txt");
    fs::create_symlink(dir / "nothing-yet.txt", run / "ERCGraph.PNG"); // a link to nothing
    fs::create_hard_link(mine, run / "Severity List.txt");
    Put(run / "PocketCard.PNG", "someone's picture");
    const std::set<std::string> planted = {"Unfinished run.txt", "ERCGraph.PNG",
                                           "Severity List.txt", "PocketCard.PNG"};
    {
        const platform::OwnFolder own(run);
        for (const std::string& name : planted)
        {
            SCOPED_TRACE(name);
            platform::OutputFile out(run / name);
            EXPECT_FALSE(out.IsOpen());
            EXPECT_EQ(out.Error(), platform::kNotOwnFile);
            EXPECT_NE(out.Refusal().find("did not write there"), std::string::npos);
            EXPECT_EQ(platform::FileErrorMessage(platform::kNotOwnFile, true, (run / name).string()),
                      out.Refusal());
        }
        // New names are made, and the program's own files replaced, run after run.
        EXPECT_EQ(platform::WriteWholeFile(run / "ERCStatsTable.txt", "first\n"), 0);
        EXPECT_EQ(platform::WriteWholeFile(run / "ERCStatsTable.txt", "second\n"), 0);
        std::ofstream(run / "ERCStatsTable.txt", std::ios::app) << "edited\n";
        EXPECT_EQ(platform::WriteWholeFile(run / "ERCStatsTable.txt", "third\n"), 0);
        EXPECT_EQ(Read(run / "ERCStatsTable.txt"), "third\n");
        // A file put in the place of the program's own is not the program's.
        fs::remove(run / "ERCStatsTable.txt");
        Put(run / "ERCStatsTable.txt", "the user's table");
        EXPECT_EQ(platform::WriteWholeFile(run / "ERCStatsTable.txt", "fourth\n"),
                  platform::kNotOwnFile);
        EXPECT_EQ(Read(run / "ERCStatsTable.txt"), "the user's table");
    }
    EXPECT_EQ(Read(mine), "the user's budget");
    EXPECT_EQ(Read(run / "PocketCard.PNG"), "someone's picture");
    EXPECT_TRUE(fs::is_symlink(run / "Unfinished run.txt"));
    EXPECT_FALSE(fs::exists(dir / "nothing-yet.txt"));

    // The list the program names itself beside the database: the same rule without a folder's
    // registration.
    fs::create_symlink(mine, dir / "discards.dat");
    EXPECT_EQ(platform::WriteWholeFile(dir / "discards.dat", "list", platform::Replace::OwnFileOnly),
              platform::kNotOwnFile);
    fs::remove(dir / "discards.dat");
    EXPECT_EQ(platform::WriteWholeFile(dir / "discards.dat", "1", platform::Replace::OwnFileOnly), 0);
    EXPECT_EQ(platform::WriteWholeFile(dir / "discards.dat", "2", platform::Replace::OwnFileOnly), 0);
    EXPECT_EQ(Read(dir / "discards.dat"), "2");
    EXPECT_EQ(Read(mine), "the user's budget");
}

// The next free report name is a plain new file: a name taken by anything (a dangling link
// included) is refused, so that nothing is made where a link points. The file carries its
// owner's mark from the moment it has its name: a session killed right after writing it leaves
// a file the next clean-up proves to be the program's and removes.
TEST_F(OutputFileTest, ANewReportFileIsPlainAndOwnedFromItsFirstMoment)
{
    fs::create_directories(dir / "elsewhere");
    fs::create_symlink(dir / "elsewhere" / "report.txt", dir / "CVR00000.txt");
    EXPECT_EQ(platform::WriteOwnedFile(dir / "CVR00000.txt", "report"), EEXIST);
    EXPECT_EQ(platform::CreateNewFile(dir / "CVR00000.txt"), -1);
    EXPECT_FALSE(fs::exists(dir / "elsewhere" / "report.txt"));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(platform::WriteOwnedFile(dir / "CVR00001.txt", std::string(50000, 'r')) == 0
                    ? 0
                    : 1); // killed before any window took it over
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(Read(dir / "CVR00001.txt").size(), 50000u);
    EXPECT_EQ(platform::RemoveFilesOfEndedOwners(dir), 1);
    EXPECT_EQ(Names(), (std::set<std::string>{"CVR00000.txt", "elsewhere"}));

    // A name reserved empty and then filled: only that file is replaced, and it stays owned.
    const int fd = platform::CreateNewFile(dir / "CVR00002.txt");
    ASSERT_GE(fd, 0);
    const platform::FileStamp reserved =
        platform::MarkOwned(dir / "CVR00002.txt", platform::StampOfOpen(fd));
    ::close(fd);
    EXPECT_EQ(platform::WriteOwnedFile(dir / "CVR00002.txt", "listing", &reserved), 0);
    EXPECT_EQ(Read(dir / "CVR00002.txt"), "listing");
    EXPECT_TRUE(platform::ReleaseOwned(dir / "CVR00002.txt", platform::StampOf(dir / "CVR00002.txt")));
}

// A save cleans up only what ended writes of the program left under the exact names it gives: a
// partial file of a process that still runs, and names with leading zeros, are not its
// left-overs.
TEST_F(OutputFileTest, ASaveTakesOnlyEndedWritesOfTheExactForm)
{
    const std::string running = std::to_string(::getppid());
    const std::string gone = std::to_string(testsupport::EndedProcess());
    const std::vector<std::string> kept = {
        ".notes.txt.corvath-partial-" + running + "-1",
        ".notes.txt.corvath-partial-0" + gone + "-1",
        ".notes.txt.corvath-partial-" + gone + "-01",
        ".notes.txt.corvath-partial-" + gone + "-01-journal",
        ".other.csv.corvath-partial-" + running + "-2",
    };
    for (const std::string& name : kept)
        Put(dir / name, "not a left-over of this program");
    const std::string left = ".notes.txt.corvath-partial-" + gone + "-1";
    Put(dir / left, "a killed write's");

    EXPECT_EQ(platform::WriteWholeFile(dir / "notes.txt", "notes\n"), 0);
    EXPECT_EQ(platform::RemoveAbandonedPartials(dir / "notes.txt"), 0);
    EXPECT_EQ(platform::RemoveAbandonedWrites(dir), 0);
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("notes.txt");
    EXPECT_EQ(Names(), expected);
    for (const std::string& name : kept)
        EXPECT_EQ(Read(dir / name), "not a left-over of this program") << name;
}

// A program that opens no database of its own (the calculator) still refuses, by name, a
// database that a workbench holds open, reached through a link, and its journal's name; and a
// file that holds a database engine's journal, whatever its name (a hard link to a write-ahead
// log). Nothing of them is written.
TEST_F(OutputFileTest, AProgramWithoutDatabasesRefusesAWorkbenchsDatabaseAndAnyJournal)
{
    const std::string database = "SQLite format 3" + std::string(1, '\0') + "pages";
    Put(dir / "held.cvr", database);
    // The log's magic number and format version, then a frame's worth of changes.
    std::string log("\x37\x7f\x06\x82\x00\x2d\xe2\x18", 8);
    log += std::string(4000, 'f');
    Put(dir / "closed.cvr-wal", log);
    fs::create_hard_link(dir / "closed.cvr-wal", dir / "kept-log.txt");
    fs::create_symlink(dir / "held.cvr", dir / "Mireth.cfg");

    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t workbench = ::fork();
    ASSERT_GE(workbench, 0);
    if (workbench == 0)
    {
        ::close(ready[0]);
        ::close(release[1]);
        // The mark a workbench holds on its open database, from the open to the close.
        const int fd = ::open((dir / "held.cvr").c_str(), O_RDWR);
        struct flock mark = {};
        mark.l_type = F_WRLCK;
        mark.l_whence = SEEK_SET;
        mark.l_start = platform::kWorkbenchMarkOffset;
        mark.l_len = 1;
        const char said = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &mark) == 0 ? '1' : '0';
        (void)!::write(ready[1], &said, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ASSERT_EQ(said, '1');

    const struct
    {
        fs::path target;
        std::string why;
    } cases[] = {
        {dir / "Mireth.cfg", "It is the database " + (dir / "held.cvr").string() +
                                 ", open in another Corvath workbench"},
        {dir / "held.cvr-wal", "a journal file of the database " + (dir / "held.cvr").string() +
                                   ", open in another Corvath workbench"},
        {dir / "kept-log.txt", "It is a journal file of a database"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.string());
        platform::OutputFile out(c.target);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(out.Error(), platform::kInUse);
        EXPECT_NE(out.Refusal().find(c.why), std::string::npos) << out.Refusal();
        EXPECT_EQ(platform::WriteWholeFile(c.target, "settings\n"), platform::kInUse);
    }
    EXPECT_EQ(Read(dir / "held.cvr"), database);
    EXPECT_EQ(Read(dir / "closed.cvr-wal"), log);
    EXPECT_FALSE(fs::exists(dir / "held.cvr-wal"));
    EXPECT_TRUE(fs::is_symlink(dir / "Mireth.cfg"));

    ::close(release[1]);
    int status = 0;
    ::waitpid(workbench, &status, 0);
    ::close(ready[0]);
    // Closed there, the database is a file like any other.
    EXPECT_EQ(platform::WriteWholeFile(dir / "Mireth.cfg", "settings\n"), 0);
    EXPECT_EQ(Read(dir / "held.cvr"), "settings\n");
}

// The mark that owns a report file takes its name as a new file: a name planted there beforehand
// (a link or another name of a file of the user's) is never written through.
TEST_F(OutputFileTest, AnOwnerMarkIsNeverWrittenIntoAnotherFile)
{
    Put(dir / "precious.cvr", "the user's data");
    const std::string mark = ".CVR00000.txt.corvath-owner-" + std::to_string(::getpid());
    fs::create_hard_link(dir / "precious.cvr", dir / mark);
    fs::create_symlink(dir / "precious.cvr", dir / (".CVR00001.txt.corvath-owner-" +
                                                    std::to_string(::getpid())));
    EXPECT_EQ(platform::WriteOwnedFile(dir / "CVR00000.txt", "report"), 0);
    Put(dir / "CVR00001.txt", "taken over");
    const platform::FileStamp stamp =
        platform::MarkOwned(dir / "CVR00001.txt", platform::StampOf(dir / "CVR00001.txt"));
    EXPECT_EQ(Read(dir / "precious.cvr"), "the user's data");
    EXPECT_TRUE(platform::ReleaseOwned(dir / "CVR00001.txt", stamp));
    EXPECT_TRUE(platform::ReleaseOwned(dir / "CVR00000.txt", platform::StampOf(dir / "CVR00000.txt")));
    EXPECT_EQ(Names(), (std::set<std::string>{"precious.cvr"}));
}

} // namespace

namespace
{

// Killed while writing `target` (its partial file left) or owning it (its mark left).
void KilledWhile(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

// Every name the system allows can be written, up to its 255 bytes (a name of many-byte
// characters too): the partial file and the owner mark carry a long name shortened, the clean-ups
// still find exactly what a killed write or owner of that very file left, and a name too long for
// the system is refused by its real cause.
TEST_F(OutputFileTest, EveryNameTheSystemAllowsCanBeWritten)
{
    std::string accented;
    while (accented.size() + 2 <= 250)
        accented += "\xc3\xa9"; // é
    const std::vector<std::string> names = {std::string(226, 'r') + ".txt",
                                            std::string(236, 'b') + ".txt",
                                            std::string(255, 'n'), accented + ".txt"};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name.size());
        const fs::path target = dir / name;
        ASSERT_EQ(platform::WriteWholeFile(target, "first\n"), 0);
        ASSERT_EQ(platform::WriteWholeFile(target, "second\n"), 0);
        EXPECT_EQ(Read(target), "second\n");
        for (const std::string& left : Names())
            EXPECT_LE(left.size(), 255u);

        // A killed write of it: the next write of it removes what it left; a killed write of
        // another long name of the same beginning is no left-over of this one.
        const fs::path sibling = dir / (name.substr(0, name.size() - 6) + "zz.txt");
        KilledWhile(
            [&]
            {
                platform::OutputFile out(target);
                out.Write("half");
                std::fflush(out.Stream());
                platform::OutputFile other(sibling);
                other.Write("half");
                std::fflush(other.Stream());
                ::_exit(0);
            });
        ASSERT_EQ(Names().size(), 3u);
        EXPECT_EQ(platform::RemoveAbandonedPartials(target), 1);
        EXPECT_EQ(Names().size(), 2u);
        EXPECT_EQ(platform::RemoveAbandonedWrites(dir), 1);
        EXPECT_EQ(Names(), std::set<std::string>{name});

        // Owned by a window of a session that was killed: the next session removes it, and only
        // it; the same for a new owned file of that name.
        KilledWhile([&] { platform::MarkOwned(target, platform::StampOf(target)); });
        const fs::path kept = dir / (name.substr(0, name.size() - 6) + "yy.txt");
        Put(kept, "the user's, of almost the same name");
        EXPECT_EQ(platform::RemoveFilesOfEndedOwners(dir), 1);
        EXPECT_EQ(Names(), std::set<std::string>{kept.filename().string()});
        KilledWhile([&] { platform::WriteOwnedFile(target, "report"); });
        EXPECT_EQ(Read(target), "report");
        EXPECT_EQ(platform::RemoveFilesOfEndedOwners(dir), 1);
        EXPECT_EQ(Names(), std::set<std::string>{kept.filename().string()});
        fs::remove(kept);
    }
    // One byte more than the system takes: refused as too long, said as such.
    const fs::path tooLong = dir / std::string(256, 'x');
    EXPECT_EQ(platform::WriteWholeFile(tooLong, "x"), ENAMETOOLONG);
    const std::string said = platform::FileErrorMessage(ENAMETOOLONG, true, tooLong.string());
    EXPECT_NE(said.find("longer than the system allows"), std::string::npos) << said;
    EXPECT_EQ(said.find("Cannot find this file"), std::string::npos) << said;
}

// Every error number a write or a read may end with has a message of its own cause: none is taken
// for a missing file, and an unforeseen one is said in the system's words.
TEST_F(OutputFileTest, EveryErrorIsToldByItsCause)
{
    const std::string path = "/r/CVR00000.txt";
    const struct
    {
        int error;
        const char* says;
    } cases[] = {
        {ENOENT, "Cannot find this file"},
        {ENOTDIR, "Cannot find this file"},
        {ENAMETOOLONG, "longer than the system allows"},
        {ELOOP, "too many links"},
        {EISDIR, "is a folder"},
        {ENOSPC, "Destination disk drive is full."},
        {EDQUOT, "Destination disk drive is full."},
        {EFBIG, "Destination disk drive is full."},
        {EACCES, "read-only or opened by someone else"},
        {EROFS, "disk it is on is read-only"},
        {ETXTBSY, "program that is running"},
        {EMFILE, "too many files are open"},
        {ENOMEM, "not enough memory"},
        {EXDEV, "refused to give the new file its name"},
        {ENXIO, "no device"},
        {EINVAL, "does not take this name"},
        {EAGAIN, "locked by another program"},
        {ESTALE, "network folder cannot be reached"},
        {platform::kNameChanged, "given to another file"},
        {EIO, "unexpected error while writing"},
        {ECHILD, "Unable to write to /r/CVR00000.txt: No child processes."},
    };
    for (const auto& c : cases)
    {
        const std::string said = platform::FileErrorMessage(c.error, true, path);
        EXPECT_NE(said.find(c.says), std::string::npos) << c.error << ": " << said;
    }
}

// ---------------------------------------------------------------------------------------------
// Another program changes a name the writer uses exactly between two of its steps
// (tests/support/write_steps.h): the writer puts in place only the very file it wrote and holds,
// never a file that took the partial file's name, never over a name swapped for a link; nothing of
// anyone's is removed, and nothing is left under a name the program made up without the message
// saying where.

namespace
{

enum class Writer
{
    OutputFileOverAFile,
    OutputFileNewName,
    HeldPartialOverAFile, // platform::PutInPlace of a partial file the caller filled and holds
    HeldPartialNewName,
};

// Writes "new" to `target` the way `writer` does: the error.
int WriteNew(Writer writer, const fs::path& target)
{
    if (writer == Writer::OutputFileOverAFile || writer == Writer::OutputFileNewName)
    {
        platform::OutputFile out(target);
        if (!out.IsOpen())
            return out.Error();
        out.Write("new");
        return out.Commit();
    }
    fs::path partial;
    const int fd = platform::CreatePartialFile(target, partial);
    if (fd < 0)
        return errno;
    platform::WriteAll(fd, "new");
    const int error = platform::PutInPlace(fd, partial, target);
    if (error != 0)
        platform::RemoveHeldFile(fd, partial);
    ::close(fd);
    return error;
}

} // namespace

TEST_F(OutputFileTest, ANameChangedBetweenTheLastStepsNeverCostsAFile)
{
    using platform::WriteStep;
    namespace race = testsupport::rename_races;
    struct Case
    {
        const char* what;
        Writer writer;
        WriteStep step;
        std::function<void(const fs::path& dir, int at, const std::string& from,
                           const std::string& to)>
            act;
        int error;
        const char* target; // what the target holds afterwards ("" for nothing)
    };
    const auto plantAtPartial = [](const fs::path& dir, int at, const std::string& from,
                                   const std::string&)
    { race::PlantHardLink(at, from, dir / "precious.cvr"); };
    const auto linkAtTarget = [](const fs::path& dir, int at, const std::string&,
                                 const std::string& to)
    { race::PlantSymlink(at, to, dir / "precious.cvr"); };
    const auto exchangeTarget = [](const fs::path&, int at, const std::string&,
                                   const std::string& to) { race::Exchange(at, to, "other.txt"); };
    const std::vector<Case> cases = {
        {"partial renamed over, over a file", Writer::OutputFileOverAFile, WriteStep::Place,
         plantAtPartial, platform::kNameChanged, "old"},
        {"partial renamed over, new name", Writer::OutputFileNewName, WriteStep::Place,
         plantAtPartial, platform::kNameChanged, ""},
        {"held partial renamed over, over a file", Writer::HeldPartialOverAFile, WriteStep::Place,
         plantAtPartial, platform::kNameChanged, "old"},
        {"held partial renamed over, new name", Writer::HeldPartialNewName, WriteStep::Place,
         plantAtPartial, platform::kNameChanged, ""},
        {"target swapped for a link", Writer::OutputFileOverAFile, WriteStep::Place, linkAtTarget,
         platform::kNameChanged, "precious"},
        {"target exchanged right after the exchange", Writer::OutputFileOverAFile,
         WriteStep::Placed, exchangeTarget, platform::kNameChanged, "old"},
        {"held target exchanged right after the exchange", Writer::HeldPartialOverAFile,
         WriteStep::Placed, exchangeTarget, platform::kNameChanged, "old"},
        {"partial renamed over before the old file goes", Writer::OutputFileOverAFile,
         WriteStep::Remove, plantAtPartial, 0, "new"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Put(dir / "precious.cvr", "precious");
        Put(dir / "other.txt", "other");
        const fs::path target = dir / "report.txt";
        if (c.writer == Writer::OutputFileOverAFile || c.writer == Writer::HeldPartialOverAFile)
            Put(target, "old");
        const fs::path folder = dir;
        testsupport::WriteStepRacer racer(
            c.step, [&](int at, const std::string& from, const std::string& to)
            { c.act(folder, at, from, to); });
        platform::ClearLeftByWrite();
        EXPECT_EQ(WriteNew(c.writer, target), c.error);
        EXPECT_EQ(racer.Done(), 1);
        EXPECT_EQ(fs::exists(fs::symlink_status(target)) ? Read(target) : "", c.target);
        // Nothing of anyone's is lost: the precious file and the other file are whole under
        // names in plain sight or one the message names.
        EXPECT_EQ(Read(dir / "precious.cvr"), "precious");
        const std::string told = platform::FileErrorMessage(c.error, true, target.string());
        bool other = false;
        for (const std::string& name : Names())
        {
            EXPECT_EQ(name.find("corvath-aside"), std::string::npos) << name;
            const fs::path file = dir / name;
            if (fs::is_symlink(file))
                continue;
            other = other || Read(file) == "other";
            // No hidden name holds anything of anyone's (a second name of the precious file
            // left under the partial's name would be taken for a left-over once its other name
            // went): what the write left is in plain sight, and the message names it.
            if (name[0] == '.')
            {
                EXPECT_TRUE(name == ".racer-link" || name == ".racer-symlink") << name;
            }
            if (name.find(".corvath-kept-") != std::string::npos)
            {
                EXPECT_TRUE(Read(file) == "precious" || Read(file) == "other") << name;
                if (c.error != 0)
                {
                    EXPECT_NE(told.find(file.string()), std::string::npos) << told;
                }
            }
        }
        EXPECT_TRUE(other) << "the other file is lost";
    }
}
