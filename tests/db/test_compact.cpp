#include "db/Compact.h"
#include "db/Database.h"
#include "platform/OutputFile.h"
#include "support_db.h"
#include "tests/support/stopped_child.h"
#include "tests/support/write_steps.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <cstring>
#include <fstream>
#include <thread>

namespace
{

std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void MakeDatabase(const std::filesystem::path& p, int rows)
{
    CDatabase db;
    db.Open(p);
    db.ExecuteSQL("CREATE TABLE [T] ([ID] INTEGER, [Name] CHAR(50))");
    db.ExecuteSQL("CREATE INDEX iID ON T ([ID])");
    db.BeginTrans();
    CStatement st = db.Prepare("INSERT INTO T VALUES (?, ?)");
    for (int i = 0; i < rows; ++i)
    {
        st.Bind(1, static_cast<std::int64_t>(i));
        st.Bind(2, std::string(40, static_cast<char>('a' + i % 26)));
        st.Step();
        st.Reset();
    }
    db.CommitTrans();
    db.ExecuteSQL("DELETE FROM [T] WHERE [ID] % 2 = 1"); // leaves free pages
}

} // namespace

TEST(Compact, KeepsEveryRowAndShrinksTheFile)
{
    TempFolder folder;
    const auto src = folder.file("a.cvr");
    MakeDatabase(src, 20000);
    const auto before = std::filesystem::file_size(src);
    // What killed compactions left beside the file (no write holds it) goes with the next one:
    // their copies and the journals the database engine kept beside them, also a journal whose
    // copy an earlier compaction removed.
    for (const char* left :
         {".a.cvr.corvath-partial-999999-0", ".a.cvr.corvath-partial-999999-0-journal",
          ".a.cvr.corvath-partial-999998-3-journal", ".a.cvr.corvath-partial-999997-1-wal"})
    {
        std::ofstream out(folder.file(left), std::ios::binary);
        out << std::string(5000, 'x');
    }
    // Names of the user's that only look like them stay.
    for (const char* mine : {"a.cvr.999999-0.partial", "a.cvr.2019-2020.partial-journal",
                             ".a.cvr.corvath-partial-999999-0.old"})
        std::ofstream(folder.file(mine), std::ios::binary) << "mine";
    // A compaction that is running (its copy is held) keeps its copy and its journal.
    std::filesystem::path running;
    const int held = platform::CreatePartialFile(src, running);
    ASSERT_GE(held, 0);
    std::ofstream(running.string() + "-journal", std::ios::binary) << "journal";
    std::string message;
    ASSERT_EQ(CompactDatabaseInPlace(src, &message), COMPACT_OK) << message;
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(running.string() + "-journal"));
    ::close(held);
    std::filesystem::remove(running);
    std::filesystem::remove(running.string() + "-journal");
    EXPECT_LT(std::filesystem::file_size(src), before);
    CDatabase db;
    db.Open(src);
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM T"), "10000");
    EXPECT_EQ(Scalar(db, "SELECT Sum([ID]) FROM T"), std::to_string(10000LL * 9999));
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM sqlite_master WHERE type = 'index'"), "1");
    db.Close();
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        files += e.path().filename().string().find("partial") != std::string::npos;
    EXPECT_EQ(files, 3); // the user's three
    for (const char* mine : {"a.cvr.999999-0.partial", "a.cvr.2019-2020.partial-journal",
                             ".a.cvr.corvath-partial-999999-0.old"})
        EXPECT_EQ(ReadAll(folder.file(mine)), "mine") << mine;

    // Save As: into another file, the source untouched.
    const auto dst = folder.file("b.cvr");
    const std::string srcBytes = ReadAll(src);
    ASSERT_EQ(CompactDatabase(src, dst, &message), COMPACT_OK) << message;
    EXPECT_EQ(ReadAll(src), srcBytes);
    CDatabase copy;
    copy.Open(dst);
    EXPECT_EQ(Scalar(copy, "SELECT Count(*) FROM T"), "10000");
}

// A database reached through a link is compacted where it really is; the link stays a link.
TEST(Compact, ThroughALinkTheFileItselfIsCompacted)
{
    TempFolder folder;
    const auto src = folder.file("a.cvr");
    MakeDatabase(src, 20000);
    const auto before = std::filesystem::file_size(src);
    std::filesystem::create_directory(folder.file("links"));
    const auto link = folder.file("links/a.cvr");
    std::filesystem::create_symlink(src, link);
    std::string message;
    ASSERT_EQ(CompactDatabaseInPlace(link, &message), COMPACT_OK) << message;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_LT(std::filesystem::file_size(src), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("links")),
                            std::filesystem::directory_iterator()),
              1);
    CDatabase db;
    db.Open(link);
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM T"), "10000");
}

TEST(Compact, FailureLeavesSourceAndDestinationUntouched)
{
    TempFolder folder;
    const auto src = folder.file("a.cvr");
    MakeDatabase(src, 100);
    const std::string srcBytes = ReadAll(src);
    const auto dst = folder.file("existing.cvr");
    {
        std::ofstream out(dst, std::ios::binary);
        out << "the user's other file";
    }
    // A source that is no database: the existing destination stays.
    const auto notDb = folder.file("notes.cvr");
    {
        std::ofstream out(notDb, std::ios::binary);
        out << "plain text, not a database at all; long enough to have a header";
    }
    std::string message;
    EXPECT_EQ(CompactDatabase(notDb, dst, &message), COMPACT_E_SOURCE);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(ReadAll(dst), "the user's other file");
    EXPECT_EQ(CompactDatabase(folder.file("missing.cvr"), dst, &message), COMPACT_E_SOURCE);
    EXPECT_EQ(ReadAll(dst), "the user's other file");
    // A destination folder that does not exist: the copy fails, the source is untouched.
    EXPECT_EQ(CompactDatabase(src, folder.file("no/such/folder/x.cvr"), &message), COMPACT_E_COPY);
    EXPECT_EQ(ReadAll(src), srcBytes);
    // The same file as source and destination.
    EXPECT_EQ(CompactDatabase(src, src, &message), COMPACT_E_SAME_FILE);
    EXPECT_EQ(ReadAll(src), srcBytes);
    // In place on a file that is no database.
    EXPECT_NE(CompactDatabaseInPlace(notDb, &message), COMPACT_OK);
    EXPECT_EQ(ReadAll(notDb), "plain text, not a database at all; long enough to have a header");
}

TEST(Compact, ADatabaseStillOpenElsewhereIsNotReplaced)
{
    TempFolder folder;
    const auto src = folder.file("a.cvr");
    MakeDatabase(src, 100);
    CDatabase open;
    open.Open(src);
    open.ExecuteSQL("INSERT INTO T VALUES (1000, 'x')"); // kept in the journal for now
    std::string message;
    EXPECT_EQ(CompactDatabaseInPlace(src, &message), COMPACT_E_IN_USE);
    EXPECT_EQ(Scalar(open, "SELECT Count(*) FROM T"), "51");
    open.Close();
    CDatabase again;
    again.Open(src);
    EXPECT_EQ(Scalar(again, "SELECT Count(*) FROM T WHERE [ID] = 1000"), "1");
}

// Compactions killed while the database engine writes their copy: each leaves the copy and the
// journal beside it; the next compaction removes them all and leaves only the database. Each
// compaction is stopped where the engine is about to remove the copy's journal (the copy written,
// the journal still there) and killed there, so that both are left for certain.
namespace killed_compaction
{
sqlite3_syscall_ptr g_unlink = nullptr;

int StopBeforeJournalGoes(const char* path)
{
    if (std::strstr(path, "-journal"))
        testsupport::StopHere();
    return reinterpret_cast<int (*)(const char*)>(g_unlink)(path);
}
} // namespace killed_compaction

TEST(Compact, KilledCompactionsLeaveNothingAfterTheNextOne)
{
    TempFolder folder;
    const auto src = folder.file("a.cvr");
    MakeDatabase(src, 4000);
    auto leftovers = [&]
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().filename() != "a.cvr")
                names.push_back(e.path().filename().string());
        return names;
    };
    for (int kill = 0; kill < 2; ++kill)
        ASSERT_TRUE(testsupport::KillWhereItStops(
            [&]
            {
                sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
                killed_compaction::g_unlink = vfs->xGetSystemCall(vfs, "unlink");
                vfs->xSetSystemCall(vfs, "unlink",
                                    reinterpret_cast<sqlite3_syscall_ptr>(
                                        &killed_compaction::StopBeforeJournalGoes));
                CompactDatabaseInPlace(src);
            }))
            << "the compaction ended without removing a journal";
    int partials = 0, journals = 0;
    for (const std::string& name : leftovers())
    {
        const bool partial = name.find(".corvath-partial-") != std::string::npos;
        const bool journal = name.find("-journal") != std::string::npos;
        partials += partial && !journal;
        journals += partial && journal;
    }
    // The second compaction removed what the first left before it was killed in turn.
    EXPECT_EQ(partials, 1);
    EXPECT_EQ(journals, 1);

    std::string message;
    ASSERT_EQ(CompactDatabaseInPlace(src, &message), COMPACT_OK) << message;
    EXPECT_EQ(leftovers(), std::vector<std::string>());
    CDatabase db;
    db.Open(src);
    EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM T"), "2000");
}

// Another program of the user's swaps the database's folder back and forth with a link to another
// folder while the file is compacted in place: the compaction works in the folder it began in, so
// the database is never replaced by a copy made elsewhere (an empty database made in the other
// folder, a copy that never reached the file made for it), and every row stays.
TEST(Compact, AFolderSwappedWhileTheFileIsCompactedNeverCostsItsRows)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const fs::path one = folder.file("one"), other = folder.file("other"),
                   swap = folder.file("swap");
    fs::create_directories(one);
    fs::create_directories(other);
    fs::create_directory_symlink(other, swap);
    MakeDatabase(one / "x.cvr", 200);
    std::atomic<bool> stop{false};
    std::thread swapper(
        [&]
        {
            while (!stop)
                ::renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
        });
    int compacted = 0;
    for (int i = 0; i < 200; ++i)
        compacted += CompactDatabaseInPlace(one / "x.cvr") == COMPACT_OK;
    stop = true;
    swapper.join();
    const fs::path real = fs::is_symlink(one) ? swap : one;
    EXPECT_FALSE(fs::exists(other / "x.cvr"));
    CDatabase db;
    db.Open(real / "x.cvr", false, true);
    std::string rows;
    ASSERT_TRUE(db.QueryScalar("SELECT count(*) FROM [T]", rows)) << compacted;
    EXPECT_EQ(rows, "100");
}

// Another program commits to the database while it is compacted in place: before the copy (the
// copy has it) and between the copy and the exchange (the compaction holds the database's write
// lock until its copy is in place: the other program's write fails as "database is locked" and
// it knows; it never succeeds into a file that is then replaced). A row inserted or a name
// changed that the other program was told is committed is always in the database afterwards.
namespace
{

// Runs the database engine's own shell, another program, on the file: its exit status.
int OtherProgram(const std::filesystem::path& database, const std::string& sql)
{
    std::string file = database.string();
    std::string statement = sql;
    char shell[] = "sqlite3";
    char* argv[] = {shell, file.data(), statement.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "sqlite3", nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(Compact, AnotherProgramsCommitDuringTheCompactionIsNeverLost)
{
    using platform::WriteStep;
    struct Case
    {
        const char* what;
        WriteStep step;
        const char* sql;
        const char* check; // counts 1 when the change is in the file
    };
    const Case cases[] = {
        {"row inserted before the copy", WriteStep::Fill, "INSERT INTO T VALUES (1000, 'new')",
         "SELECT count(*) FROM T WHERE ID = 1000"},
        {"row inserted before the exchange", WriteStep::Place,
         "INSERT INTO T VALUES (1000, 'new')", "SELECT count(*) FROM T WHERE ID = 1000"},
        {"name changed before the exchange", WriteStep::Place,
         "UPDATE T SET Name = 'renamed' WHERE ID = 0",
         "SELECT count(*) FROM T WHERE Name = 'renamed'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto src = folder.file("a.cvr");
        MakeDatabase(src, 100);
        int status = -2;
        std::string message;
        int rc = 0;
        {
            testsupport::WriteStepRacer racer(
                c.step, [&](int, const std::string&, const std::string&)
                { status = OtherProgram(src, c.sql); },
                [&](const std::string&, const std::string& to)
                { return c.step == WriteStep::Fill || to == "a.cvr"; });
            rc = CompactDatabaseInPlace(src, &message);
            ASSERT_EQ(racer.Done(), 1);
        }
        ASSERT_GE(status, 0) << "the other program did not run";
        CDatabase db;
        db.Open(src, false, true);
        if (status == 0)
        {
            EXPECT_EQ(Scalar(db, c.check), "1") << "a committed change was lost; " << message;
        }
        // Before the copy the change is simply copied; after it the other program waits for the
        // compaction's lock and is refused, and the compaction goes on.
        EXPECT_EQ(status == 0, c.step == WriteStep::Fill);
        EXPECT_EQ(rc, COMPACT_OK) << message;
        EXPECT_EQ(Scalar(db, "SELECT count(*) FROM T WHERE ID < 1000"), "50");
    }
}

// A compaction killed as it removes what it set aside (the database before compaction, which came
// out of the name at the exchange, or the copy of a compaction that failed): the set-aside file,
// under a name that says whose it is and which file it was for, goes with the next clean-up of the
// folder (the next open of a database there, the next write), and nothing else does: a file of
// such a name that is not the file its name says stays.
TEST(Compact, WhatAKilledCompactionSetAsideGoesWithTheNextCleanUp)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const auto src = folder.file("a.cvr");
    MakeDatabase(src, 2000);
    ASSERT_TRUE(testsupport::KillWhereItStops(
        [&]
        {
            platform::SetWriteStepHook(
                [](platform::WriteStep step, int, const std::string& from, const std::string&)
                {
                    // The partial's name, which holds the database before compaction once the
                    // names were exchanged.
                    if (step == platform::WriteStep::Aside && platform::IsPartialFileName(from))
                        testsupport::StopHere();
                });
            CompactDatabaseInPlace(src);
        }));
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(folder.path()))
        if (e.path().filename().string().find(".corvath-aside-") != std::string::npos)
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // It is the database before compaction, which is bigger than the compacted one in its place.
    EXPECT_GT(fs::file_size(aside.front()), fs::file_size(src));
    // A file of the user's put under a name of that form for another file stays.
    const std::string name = aside.front().filename().string();
    const fs::path lookalike = folder.file(name.substr(0, name.size() - 1) +
                                           (name.back() == '0' ? "1" : "0"));
    std::ofstream(lookalike) << "the user's";
    EXPECT_EQ(platform::RemoveAbandonedWrites(folder.path()), 1);
    EXPECT_FALSE(fs::exists(aside.front()));
    EXPECT_TRUE(fs::exists(lookalike));
    {
        CDatabase db;
        db.Open(src, false, true);
        EXPECT_EQ(Scalar(db, "SELECT Count(*) FROM T"), "1000");
    }
    // Nothing else of the killed compaction is left (its lock's empty log went with the close).
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"a.cvr", lookalike.filename().string()}));
}
