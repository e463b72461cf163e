// The fire-danger library's state files: names that no station id can take out of the folder,
// and which files the program replaces and removes (only its own, for the database and the run
// they were written for, while they are still as written).
#include "db/Database.h"
#include "db/StateFiles.h"
#include "tests/db/support_db.h"
#include "tests/support/path_snapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The name is the id's first six characters; what could lead out of the folder, hide the file or
// make two ids one name is written as "%" and hex digits.
TEST(StateFiles, NamesStayInTheirFolder)
{
    struct Case
    {
        std::string id;
        int number;
        const char* name;
    } cases[] = {
        {"452701", 1, "452701.nfd"},
        {"  452701 ", 1, "452701.nfd"},
        {"4527019", 1, "452701.nfd"},
        {"452701", 2, "452701_2.nfd"},
        {"abc", 1, "abc.nfd"},
        {"ab.cd", 1, "ab.cd.nfd"},
        {"../zzz", 1, "%2E.%2Fzzz.nfd"},
        {"/q1", 1, "%2Fq1.nfd"},
        {"..", 1, "%2E..nfd"},
        {".", 3, "%2E_3.nfd"},
        {"a\\b", 1, "a%5Cb.nfd"},
        {"a/b", 1, "a%2Fb.nfd"},
        {"a%2Fb", 1, "a%252Fb.nfd"},
        {std::string("q\0/../", 6), 1, "q%00%2F..%2F.nfd"},
        {"a\nb\x7f", 1, "a%0Ab%7F.nfd"},
    };
    const fs::path folder = "/data/project";
    for (const Case& c : cases)
    {
        const std::string name = statefiles::FileName(c.id, c.number);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ((folder / name).parent_path(), folder) << name;
        EXPECT_EQ((folder / name).lexically_normal(), folder / name) << name;
    }
}

// Two databases of one folder, and a run whose state a projection still reads: a write never
// takes a file that another database's run, a live run or someone else holds; a released file of
// the same database is replaced in place. The close of a database removes its own files, and no
// file that was changed after it was written.
TEST(StateFiles, EachRunKeepsItsOwnAndRemovesOnlyThatUnchanged)
{
    statefiles::RemoveAll(); // what earlier tests of this program left
    TempFolder dir;
    CDatabase a, b;
    a.Open(dir.file("a.cvr"));
    b.Open(dir.file("b.cvr"));
    int projectionA = 0, laterA = 0, againA = 0, lastA = 0, runB = 0; // the runs' identities
    auto write = [&](CDatabase& db, const int& run, const char* text)
    {
        const statefiles::Written w = statefiles::Write(&db, &run, dir.path(), "452701", text);
        EXPECT_TRUE(w.problem.empty()) << w.problem;
        return w.path.filename().string();
    };

    EXPECT_EQ(write(a, projectionA, "A1"), "452701.nfd");
    // Another database's run, and a later run of the same database while the first one's
    // projection is open: each its own name.
    EXPECT_EQ(write(b, runB, "B1"), "452701_2.nfd");
    EXPECT_EQ(write(a, laterA, "A2"), "452701_3.nfd");
    // Two members of one SIG run whose ids share their first six characters: a file each, and
    // the same member written again keeps its own.
    int sigRun = 0;
    const auto member = [&](const char* id)
    { return statefiles::Write(&a, &sigRun, dir.path(), id, id).path.filename().string(); };
    EXPECT_EQ(member("7000011"), "700001.nfd");
    EXPECT_EQ(member("7000012"), "700001_2.nfd");
    EXPECT_EQ(member("7000011"), "700001.nfd");
    EXPECT_EQ(Read(dir.file("700001_2.nfd")), "7000012");
    // A run that let go: the next run of its database writes over its file.
    statefiles::Release(&laterA);
    EXPECT_EQ(write(a, againA, "A3"), "452701_3.nfd");
    EXPECT_EQ(Read(dir.file("452701.nfd")), "A1");
    EXPECT_EQ(Read(dir.file("452701_3.nfd")), "A3");

    // The projection is closed: its run's file goes; the others stay.
    EXPECT_EQ(statefiles::RemoveHeld(&projectionA), 1);
    EXPECT_FALSE(fs::exists(dir.file("452701.nfd")));
    EXPECT_EQ(Read(dir.file("452701_2.nfd")), "B1");

    // The user puts a file of their own in the freed name and edits the run's: neither is the
    // program's any more, and neither is written over or removed.
    std::ofstream(dir.file("452701.nfd")) << "the user's";
    std::ofstream(dir.file("452701_3.nfd")) << "edited by the user";
    statefiles::Release(&againA);
    const std::string users = pathsnapshot::Snapshot(dir.file("452701.nfd"));
    const std::string edited = pathsnapshot::Snapshot(dir.file("452701_3.nfd"));
    EXPECT_EQ(write(a, lastA, "A4"), "452701_4.nfd");
    EXPECT_EQ(statefiles::RemoveOfDatabase(&a), 3);
    EXPECT_FALSE(fs::exists(dir.file("452701_4.nfd")));
    EXPECT_FALSE(fs::exists(dir.file("700001.nfd")));
    EXPECT_EQ(pathsnapshot::Snapshot(dir.file("452701.nfd")), users);
    EXPECT_EQ(pathsnapshot::Snapshot(dir.file("452701_3.nfd")), edited);
    EXPECT_EQ(Read(dir.file("452701_2.nfd")), "B1");
    EXPECT_EQ(statefiles::RemoveAll(), 1);
    EXPECT_FALSE(fs::exists(dir.file("452701_2.nfd")));
    EXPECT_EQ(pathsnapshot::Snapshot(dir.file("452701_3.nfd")), edited);
    // No mark of the program's is left beside them.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corvath-owner"), std::string::npos)
            << entry.path();
    a.Close();
    b.Close();
}

// Another program puts a link to a file outside the folder at a state file's name, and takes it
// away again, over and over, while runs write their state: the file outside is never written,
// whichever moment the link comes or goes.
TEST(StateFiles, ALinkPutAtTheNameMeanwhileIsNeverWrittenThrough)
{
    statefiles::RemoveAll();
    TempFolder dir;
    TempFolder elsewhere;
    const fs::path outside = elsewhere.file("budget.txt");
    std::ofstream(outside) << "the user's budget";
    CDatabase db;
    db.Open(dir.file("a.cvr"));
    std::atomic<bool> stop{false};
    std::thread swapper(
        [&]
        {
            const fs::path name = dir.file("452701.nfd"), link = dir.file("link-to-be");
            while (!stop)
            {
                std::error_code ec;
                fs::create_symlink(outside, link, ec);
                fs::rename(link, name, ec);
                fs::remove(name, ec);
            }
        });
    for (int i = 0; i < 500; ++i)
    {
        int run = 0;
        const statefiles::Written w = statefiles::Write(&db, &run, dir.path(), "452701", "state");
        EXPECT_TRUE(w.problem.empty()) << w.problem;
        statefiles::RemoveHeld(&run);
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(Read(outside), "the user's budget");
    statefiles::RemoveAll();
    db.Close();
}
