// The one check of every writer: a file named for a write is never one the program is using.
// An open database, its journals (there or not yet there), a second open database and the
// template of the program folder are refused by name, reached by their own path, another
// spelling, a symbolic link (also one to a journal not yet made) or a hard link; a file beside
// them, a database once closed and the template's neighbours are not. The writer itself refuses
// the same files, and a database that another workbench holds open, with its journals, and the
// journal names of a database that is not open at all.
#include "app/core/ProgramFiles.h"
#include "db/Compact.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/FileLocks.h"
#include "platform/FilesInUse.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"
#include "tests/support/folder_swapper.h"
#include "tests/support/write_steps.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <iterator>
#include <string>
#include <vector>
#include <atomic>
#include <thread>

namespace
{

namespace fs = std::filesystem;

class FilesInUse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("corvath_files_in_use_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "program");
        fs::create_directories(dir / "links");
        headless.services.SetProgramFolder(dir / "program");
        std::ofstream(dir / "program" / "corvath4.cvr") << "template";
        database.Open(dir / "demo.cvr");
        database.ExecuteSQL("CREATE TABLE [T] ([n] INTEGER)");
        other.Open(dir / "other.cvr");
    }
    void TearDown() override
    {
        database.Close();
        other.Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    platform::ScopedHeadless headless;
    fs::path dir;
    CDatabase database, other;
};

TEST_F(FilesInUse, EveryFileOfTheProgramIsRefusedByNameAndWhy)
{
    fs::create_symlink(dir / "demo.cvr", dir / "links" / "demo-link.cvr");
    fs::create_symlink("../demo.cvr-journal", dir / "links" / "journal-link.txt");
    fs::create_symlink(dir / "program", dir / "links" / "program");
    fs::create_hard_link(dir / "other.cvr", dir / "links" / "other-hard.cvr");
    ASSERT_TRUE(fs::exists(dir / "demo.cvr-wal"));
    ASSERT_FALSE(fs::exists(dir / "demo.cvr-journal"));
    const struct
    {
        fs::path target;
        std::string why; // empty: may be written
    } cases[] = {
        {dir / "demo.cvr", "It is the database"},
        {dir / "." / "links" / ".." / "demo.cvr", "It is the database"},
        {dir / "links" / "demo-link.cvr", "It is the database"},
        {dir / "demo.cvr-wal", "It is a journal file of the database"},
        {dir / "demo.cvr-shm", "It is a journal file of the database"},
        {dir / "demo.cvr-journal", "It is a journal file of the database"},
        {dir / "links" / "journal-link.txt", "It is a journal file of the database"},
        {dir / "other.cvr", "It is the database " + (dir / "other.cvr").string()},
        {dir / "links" / "other-hard.cvr", "It is the database"},
        {dir / "program" / "corvath4.cvr", "It is the template database"},
        {dir / "links" / "program" / "corvath4.cvr", "It is the template database"},
        {dir / "program" / "corvath4.cvr-wal", "It is a journal file of the template"},
        {dir / "demo.txt", ""},
        {dir / "demo.cvr-walnut", ""},
        {dir / "program" / "corvath5.cvr", ""},
        {dir / "links" / "demo.cvr", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.string());
        const std::string reason = platform::FileInUseReason(c.target);
        if (c.why.empty())
        {
            EXPECT_EQ(reason, "");
            continue;
        }
        EXPECT_EQ(reason.rfind("Cannot write to\n" + c.target.string() + "\n", 0), 0u) << reason;
        EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
        headless.services.ClearMessages();
        EXPECT_FALSE(platform::MayWriteTarget(c.target));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages().front().text, reason);
        EXPECT_EQ(headless.services.Messages().front().icon, platform::Icon::Warning);
    }
    // Nothing was written, and the journal that was not there still is not.
    EXPECT_FALSE(fs::exists(dir / "demo.cvr-journal"));
    std::string value;
    EXPECT_TRUE(database.QueryScalar("SELECT count(*) FROM [T]", value));
    EXPECT_EQ(value, "0");
}

TEST_F(FilesInUse, ADatabaseOnceClosedAndTheCompactionOfItsOwnFileMayWrite)
{
    EXPECT_NE(platform::FileInUseReason(dir / "other.cvr"), "");
    other.Close();
    EXPECT_EQ(platform::FileInUseReason(dir / "other.cvr"), "");
    // Its journal's name stays refused: a file made there would be taken for the journal of the
    // database when it is opened again.
    EXPECT_NE(platform::FileInUseReason(dir / "other.cvr-wal")
                  .find("It is the name of a journal file of the database"),
              std::string::npos);
    // The compaction of an open database rewrites it by design; the template it may not.
    EXPECT_EQ(platform::FileInUseReason(dir / "demo.cvr", platform::InUse::ButOpenDatabases), "");
    EXPECT_NE(platform::FileInUseReason(dir / "program" / "corvath4.cvr",
                                        platform::InUse::ButOpenDatabases),
              "");
    // A second connection to one file: the file stays in use until both have closed.
    CDatabase second;
    second.Open(dir / "demo.cvr");
    second.Close();
    EXPECT_NE(platform::FileInUseReason(dir / "demo.cvr"), "");
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A second program: a process that does `open` (by default, takes the mark of a workbench on
// `database`) and holds what it opened until `Release`; it then ends without closing anything,
// as a killed program does.
class OtherWorkbench
{
public:
    explicit OtherWorkbench(const fs::path& database, std::function<bool()> open = {})
    {
        if (!open)
            open = [database]
            {
                CDatabaseClaim::Result result;
                static std::unique_ptr<CDatabaseClaim> claim;
                claim = CDatabaseClaim::Take(database, result);
                return result == CDatabaseClaim::Result::Taken;
            };
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(ready[0]);
            ::close(release[1]);
            const char said = open() ? '1' : '0';
            (void)!::write(ready[1], &said, 1);
            char c;
            (void)!::read(release[0], &c, 1); // until the test lets it go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char said = 0;
        m_holds = m_pid > 0 && ::read(ready[0], &said, 1) == 1 && said == '1';
        ::close(ready[0]);
    }
    ~OtherWorkbench() { Release(); }
    bool Holds() const { return m_holds; }
    void Release()
    {
        if (m_release >= 0)
            ::close(m_release);
        m_release = -1;
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holds = false;
};

// Every file write passes the writer's check, also where no dialog asked first (a batch's note
// and reports, a list the program names itself): a link or a hard link to the open database, its
// own name, a journal name of a database that is closed, and a database another workbench holds
// open with its journals are refused by name before anything is written.
TEST_F(FilesInUse, TheWriterRefusesByNameAndEveryDatabaseStaysWhole)
{
    const fs::path run = dir / "Batch1" / "Run1";
    fs::create_directories(run);
    for (const char* name : {"closed.cvr", "held.cvr"})
    {
        CDatabase made;
        made.Open(dir / name);
        made.ExecuteSQL("CREATE TABLE [T] ([n] INTEGER)");
        made.ExecuteSQL("INSERT INTO [T] VALUES (7)");
        made.Close();
    }
    OtherWorkbench workbench(dir / "held.cvr");
    ASSERT_TRUE(workbench.Holds());
    fs::create_symlink(dir / "demo.cvr", run / "Unfinished run.txt");
    fs::create_symlink(dir / "demo.cvr", run / "ERCStatsTable.txt");
    fs::create_hard_link(dir / "demo.cvr", run / "DailyListing.txt");
    fs::create_hard_link(dir / "held.cvr", dir / "links" / "held-copy.txt");
    const fs::path databases[] = {dir / "demo.cvr", dir / "closed.cvr", dir / "held.cvr"};
    std::vector<std::string> before;
    for (const fs::path& file : databases)
        before.push_back(Bytes(file));

    const struct
    {
        fs::path target;
        std::string why;
    } cases[] = {
        {run / "Unfinished run.txt", "It is the database " + (dir / "demo.cvr").string()},
        {run / "ERCStatsTable.txt", "It is the database"},
        {run / "DailyListing.txt", "It is the database"},
        {dir / "demo.cvr", "open in Corvath"},
        {dir / "closed.cvr-wal", "It is the name of a journal file of the database " +
                                     (dir / "closed.cvr").string()},
        {dir / "closed.cvr-journal", "It is the name of a journal file of the database"},
        {dir / "held.cvr", "open in another Corvath workbench"},
        {dir / "links" / "held-copy.txt", "open in another Corvath workbench"},
        {dir / "held.cvr-wal", "a journal file of the database " + (dir / "held.cvr").string() +
                                   ", open in another Corvath workbench"},
        {dir / "held.cvr-shm", "open in another Corvath workbench"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.string());
        platform::OutputFile out(c.target);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(out.Error(), platform::kInUse);
        EXPECT_EQ(out.Refusal().rfind("Cannot write to\n" + c.target.string() + "\n", 0), 0u)
            << out.Refusal();
        EXPECT_NE(out.Refusal().find(c.why), std::string::npos) << out.Refusal();
        // A caller without a dialog tells the same text from the error alone.
        EXPECT_EQ(platform::WriteWholeFile(c.target, "report\n"), platform::kInUse);
        EXPECT_EQ(platform::FileErrorMessage(platform::kInUse, true, c.target.string()),
                  out.Refusal());
        EXPECT_EQ(platform::WriteWholeFile(c.target, "report\n", platform::Replace::OwnFileOnly),
                  platform::kInUse);
        EXPECT_EQ(platform::WriteOwnedFile(c.target, "report\n"), platform::kInUse);
    }
    // The writes that go around the writer ask it too: File > New's copy of the template and a
    // database's Save As.
    for (const fs::path& target :
         {dir / "held.cvr", dir / "held.cvr-wal", dir / "held.cvr-shm", dir / "closed.cvr-wal"})
    {
        SCOPED_TRACE(target.string());
        std::string error;
        EXPECT_FALSE(
            corvath::CopyTemplateDatabase(dir / "program" / "corvath4.cvr", target, error));
        EXPECT_EQ(error.rfind("Cannot write to\n" + target.string() + "\n", 0), 0u) << error;
        EXPECT_EQ(CompactDatabase(dir / "closed.cvr", target, &error), COMPACT_E_IN_USE);
    }
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Bytes(databases[i]), before[i]) << databases[i];
    EXPECT_FALSE(fs::exists(dir / "closed.cvr-wal"));
    EXPECT_FALSE(fs::exists(dir / "closed.cvr-journal"));
    EXPECT_TRUE(fs::is_symlink(run / "Unfinished run.txt"));
    // Once the other workbench has closed the database, it is a closed database like any other:
    // with a second name it is never written into, with one name it may be replaced.
    workbench.Release();
    EXPECT_NE(platform::FileInUseReason(dir / "held.cvr")
                  .find("It is another name (a hard link) of a database file"),
              std::string::npos);
    fs::remove(dir / "links" / "held-copy.txt");
    EXPECT_EQ(platform::FileInUseReason(dir / "held.cvr"), "");
}

// A journal reached by another name than its own (a hard link to another workbench's write-ahead
// log or shared-memory index, and to the log a killed program left) is refused: only its content
// tells it, and writing it would lose the changes it holds.
TEST_F(FilesInUse, AJournalIsRefusedByWhateverNameItIsReached)
{
    const fs::path held = dir / "held.cvr";
    OtherWorkbench workbench(held,
                             [held]
                             {
                                 static CDatabase db;
                                 db.Open(held);
                                 db.ExecuteSQL("PRAGMA wal_autocheckpoint=0");
                                 db.ExecuteSQL("CREATE TABLE [T] ([n] INTEGER)");
                                 for (int i = 0; i < 30; ++i)
                                     db.ExecuteSQL("INSERT INTO [T] VALUES (" +
                                                   std::to_string(i) + ")");
                                 CDatabaseClaim::Result result;
                                 static std::unique_ptr<CDatabaseClaim> claim;
                                 claim = CDatabaseClaim::Take(held, result);
                                 return result == CDatabaseClaim::Result::Taken;
                             });
    ASSERT_TRUE(workbench.Holds());
    fs::create_hard_link(dir / "held.cvr-wal", dir / "links" / "log.txt");
    fs::create_hard_link(dir / "held.cvr-shm", dir / "links" / "index.txt");
    const std::string log = Bytes(dir / "held.cvr-wal");
    ASSERT_GT(log.size(), 4096u);
    const auto refused = [&](const fs::path& target)
    {
        SCOPED_TRACE(target.string());
        platform::OutputFile out(target);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(out.Error(), platform::kInUse);
        EXPECT_NE(out.Refusal().find("It is a journal file of a database"), std::string::npos)
            << out.Refusal();
        EXPECT_EQ(platform::WriteWholeFile(target, "report\n"), platform::kInUse);
    };
    refused(dir / "links" / "log.txt");
    refused(dir / "links" / "index.txt");
    // Killed with its changes in the log only: the log by another name is still refused.
    workbench.Release();
    refused(dir / "links" / "log.txt");
    EXPECT_EQ(Bytes(dir / "held.cvr-wal"), log);
    CDatabase reopened;
    reopened.Open(held);
    std::string rows;
    EXPECT_TRUE(reopened.QueryScalar("SELECT count(*) FROM [T]", rows));
    EXPECT_EQ(rows, "30");
}

// The two writers that make a new database under a name from `source`: a compacted copy (a
// database Save As, Compact) and File > New's copy. Each says why it did not write.
std::vector<std::function<bool(const fs::path&, std::string&)>> NewDatabaseWriters(
    const fs::path& source)
{
    return {
        [source](const fs::path& target, std::string& error)
        { return CompactDatabase(source, target, &error) == COMPACT_OK; },
        [source](const fs::path& target, std::string& error)
        { return corvath::CopyTemplateDatabase(source, target, error); },
    };
}

// A new database that takes the name of an old one (a database Save As, File > New) never reads
// the journals the old one left: a killed program's write-ahead log or its hot rollback journal
// would otherwise be played into the new file. A database that another program still has open
// there is not replaced.
TEST_F(FilesInUse, ANewDatabaseNeverReadsTheJournalsItsNameHad)
{
    const fs::path source = dir / "source.cvr";
    {
        CDatabase made;
        made.Open(source);
        made.ExecuteSQL("CREATE TABLE [S] ([n] INTEGER)");
        for (int i = 0; i < 5; ++i)
            made.ExecuteSQL("INSERT INTO [S] VALUES (" + std::to_string(i) + ")");
    }
    // The old database at the name: written by a program killed before its changes reached it.
    const auto killedWriter = [](const fs::path& file, bool rollback)
    {
        return [file, rollback]
        {
            static CDatabase db;
            db.Open(file, false, false, rollback);
            db.ExecuteSQL("PRAGMA wal_autocheckpoint=0");
            db.BeginTrans();
            db.ExecuteSQL("CREATE TABLE [Old] ([text] CHAR(200))");
            for (int i = 0; i < 2000; ++i)
                db.ExecuteSQL("INSERT INTO [Old] VALUES ('" + std::string(200, 'o') + "')");
            db.CommitTrans();
            if (rollback)
            {
                // Mid-change (its schema too), its pages spilled into the file: the journal is
                // hot and holds the old first page.
                db.ExecuteSQL("PRAGMA cache_size=1");
                db.BeginTrans();
                db.ExecuteSQL("CREATE TABLE [New] ([n] INTEGER)");
                db.ExecuteSQL("UPDATE [Old] SET [text]='" + std::string(200, 'n') + "'");
            }
            return true;
        };
    };
    // The check of the database at target, its tables and the rows of [S].
    const auto copies = [&](const fs::path& target) -> std::string
    {
        try
        {
            CDatabase made;
            made.Open(target);
            std::string check, tables, rows;
            made.QueryScalar("PRAGMA integrity_check", check);
            made.QueryScalar("SELECT group_concat(name) FROM sqlite_master WHERE type='table'",
                             tables);
            made.QueryScalar("SELECT count(*) FROM [S]", rows);
            return check + ":" + tables + ":" + rows;
        }
        catch (const CDBException& e)
        {
            return e.m_strError;
        }
    };
    const auto writers = NewDatabaseWriters(source);
    int n = 0;
    for (const auto& write : writers)
        for (const bool rollback : {false, true})
        {
            const fs::path target = dir / ("old" + std::to_string(++n) + ".cvr");
            SCOPED_TRACE(target.string());
            OtherWorkbench(target, killedWriter(target, rollback)).Release();
            ASSERT_TRUE(fs::exists(target.string() + (rollback ? "-journal" : "-wal")));
            std::string error;
            ASSERT_TRUE(write(target, error)) << error;
            EXPECT_EQ(copies(target), "ok:S:5");
        }
    // Open in another program (not a workbench): neither writer replaces it or its journal.
    for (const auto& write : writers)
    {
        const fs::path target = dir / ("open" + std::to_string(++n) + ".cvr");
        OtherWorkbench program(target,
                               [target]
                               {
                                   static CDatabase db;
                                   db.Open(target);
                                   db.ExecuteSQL("PRAGMA wal_autocheckpoint=0");
                                   db.ExecuteSQL("CREATE TABLE [Mine] ([n] INTEGER)");
                                   db.ExecuteSQL("INSERT INTO [Mine] VALUES (7)");
                                   return true;
                               });
        ASSERT_TRUE(program.Holds());
        std::string error;
        EXPECT_FALSE(write(target, error));
        EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
        program.Release();
        CDatabase kept;
        kept.Open(target);
        std::string value;
        EXPECT_TRUE(kept.QueryScalar("SELECT [n] FROM [Mine]", value));
        EXPECT_EQ(value, "7");
    }
}

// A file beside the name of a new database that only has a journal's name (a file of the user's,
// a link, a folder) is no journal the name's old database left: neither a Save As nor File > New
// removes it or writes the database; both say why, and the old file at the name stays as it was.
TEST_F(FilesInUse, AFileOfAJournalsNameThatIsNoJournalStaysAndTheNewDatabaseIsNotMade)
{
    const fs::path source = dir / "source.cvr";
    {
        CDatabase made;
        made.Open(source);
        made.ExecuteSQL("CREATE TABLE [S] ([n] INTEGER)");
    }
    std::ofstream(dir / "mine.txt") << "the user's file";
    const auto writers = NewDatabaseWriters(source);
    int n = 0;
    for (const auto& write : writers)
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            for (const char* kind : {"text", "link", "folder"})
            {
                const fs::path target = dir / ("new" + std::to_string(++n) + ".cvr");
                const fs::path beside(target.string() + suffix);
                SCOPED_TRACE(beside.string() + " " + kind);
                std::ofstream(target) << "the old file";
                if (std::string(kind) == "text")
                    std::ofstream(beside) << "notes of the user's, not a journal";
                else if (std::string(kind) == "link")
                    fs::create_symlink(dir / "mine.txt", beside);
                else
                    fs::create_directories(beside / "inside");
                std::string error;
                EXPECT_FALSE(write(target, error));
                EXPECT_NE(error.find("'" + beside.string() + "' has the name of a journal"),
                          std::string::npos)
                    << error;
                std::ifstream old(target);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "the old file");
                if (std::string(kind) == "text")
                {
                    std::ifstream kept(beside);
                    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
                              "notes of the user's, not a journal");
                }
                else if (std::string(kind) == "link")
                    EXPECT_TRUE(fs::is_symlink(beside));
                else
                    EXPECT_TRUE(fs::is_directory(beside / "inside"));
            }
    std::ifstream mine(dir / "mine.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "the user's file");
    // An empty file of a journal's name holds nothing to keep: it goes with the old file.
    const fs::path target = dir / "empty.cvr";
    std::ofstream(target.string() + "-journal").flush();
    std::string error;
    EXPECT_TRUE(corvath::CopyTemplateDatabase(source, target, error)) << error;
    EXPECT_FALSE(fs::exists(target.string() + "-journal"));
}

} // namespace

namespace
{

// Swaps what a name leads to, over and over, from a second thread until told to stop: each swap
// is one rename onto the name (so the name always holds something), of a plain file, a link to
// `danger` and, when `hard`, another name of `danger` itself.
class NameSwapper
{
public:
    NameSwapper(const fs::path& name, const fs::path& danger, bool hard)
        : m_thread([this, name, danger, hard] { Run(name, danger, hard); })
    {
    }
    ~NameSwapper() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    long Swaps() const { return m_swaps; }

private:
    void Run(const fs::path& name, const fs::path& danger, bool hard)
    {
        const fs::path folder = name.parent_path();
        const fs::path plain = folder / "swap-plain", link = folder / "swap-link",
                       other = folder / "swap-hard";
        for (long i = 0; !m_stop; ++i)
        {
            std::error_code ec;
            switch (i % 3)
            {
            case 0:
                std::ofstream(plain) << "a plain file " << i;
                fs::rename(plain, name, ec);
                break;
            case 1:
                fs::remove(link, ec);
                fs::create_symlink(danger, link, ec);
                fs::rename(link, name, ec);
                break;
            default:
                if (!hard)
                    continue;
                fs::remove(other, ec); // a name of danger's only: danger keeps its own
                fs::create_hard_link(danger, other, ec);
                fs::rename(other, name, ec);
                break;
            }
            ++m_swaps;
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<long> m_swaps{0};
    std::thread m_thread;
};

} // namespace

// Another program of the user's changes names in the folder while the writer writes: the name
// written is swapped for a link to the open database and for another name of it, and a folder of
// the path for a link to the database's folder (where the database has the same name). However
// the swaps fall between the writer's check and its write, the database is never written or
// replaced: every write either lands on a file that is no database or is refused.
TEST_F(FilesInUse, NamesSwappedWhileTheWriterWritesNeverLeadItToTheOpenDatabase)
{
    database.ExecuteSQL("INSERT INTO [T] VALUES (42)");
    database.ExecuteSQL("PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string before = Bytes(dir / "demo.cvr");
    const fs::path work = dir / "work";
    fs::create_directories(work);
    const auto write = [](const fs::path& target, int n)
    {
        int written = 0;
        for (int i = 0; i < n; ++i)
        {
            const int error = platform::WriteWholeFile(target, "report " + std::to_string(i) + "\n");
            EXPECT_TRUE(error == 0 || error == platform::kInUse ||
                        error == platform::kNameChanged)
                << error;
            written += error == 0;
        }
        return written;
    };

    {
        // The name itself.
        NameSwapper swapper(work / "report.txt", dir / "demo.cvr", true);
        write(work / "report.txt", 3000);
        swapper.Stop();
        EXPECT_GT(swapper.Swaps(), 0);
    }
    EXPECT_EQ(Bytes(dir / "demo.cvr"), before);

    // A folder of the path: a folder of the writer's with a file of the database's name, and a
    // link to the database's own folder.
    const fs::path own = dir / "own";
    fs::create_directories(own);
    std::ofstream(own / "demo.cvr") << "a file of the user's";
    fs::create_symlink(own, work / "place");
    {
        std::atomic<bool> stop{false};
        std::thread folders(
            [&]
            {
                const fs::path place = work / "place", kept = work / "kept";
                for (long i = 0; !stop; ++i)
                {
                    std::error_code ec;
                    fs::remove(kept, ec);
                    if (i % 2 == 0)
                        fs::create_symlink(own, kept, ec);
                    else
                        fs::create_symlink(dir, kept, ec);
                    fs::rename(kept, place, ec);
                }
            });
        write(work / "place" / "demo.cvr", 3000);
        stop = true;
        folders.join();
    }
    EXPECT_EQ(Bytes(dir / "demo.cvr"), before);
    std::string rows;
    EXPECT_TRUE(database.QueryScalar("SELECT count(*) FROM [T]", rows));
    EXPECT_EQ(rows, "1");
    // Left alone, the name is written as usual.
    fs::remove(work / "report.txt");
    EXPECT_EQ(platform::WriteWholeFile(work / "report.txt", "last\n"), 0);
    EXPECT_EQ(Bytes(work / "report.txt"), "last\n");
}

// The writers that make a new database (a compacted copy, File > New's copy) give it the name only
// from what they checked: the name exchanged meanwhile with the open database's own name, over
// and over, never makes them replace the database: it stays whole under one of the names.
TEST_F(FilesInUse, ANewDatabaseNeverTakesANameSwappedMeanwhileForTheOpenDatabase)
{
    database.ExecuteSQL("INSERT INTO [T] VALUES (7)");
    database.ExecuteSQL("PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string before = Bytes(dir / "demo.cvr");
    const fs::path source = dir / "program" / "source.cvr";
    {
        CDatabase made;
        made.Open(source);
        made.ExecuteSQL("CREATE TABLE [S] ([n] INTEGER)");
    }
    const fs::path target = dir / "new.cvr";
    for (const auto& write : NewDatabaseWriters(source))
    {
        std::ofstream(target) << "an old file of the name";
        std::atomic<bool> stop{false};
        std::thread swapper(
            [&]
            {
                while (!stop)
                    for (int i = 0; i < 2; ++i)
                        ::renameat2(AT_FDCWD, (dir / "demo.cvr").c_str(), AT_FDCWD,
                                    target.c_str(), RENAME_EXCHANGE);
            });
        for (int i = 0; i < 150; ++i)
        {
            std::string error;
            write(target, error);
        }
        stop = true;
        swapper.join();
        // The database is whole, under its own name or the other; or, where the other program
        // exchanged the names again between the write's exchange and its undoing, under a kept
        // name in plain sight beside the target (what came out under the partial's name can no
        // longer be told from a file another program put there, so it is kept, never removed
        // and never placed).
        int whole = 0;
        for (const fs::path& file : {dir / "demo.cvr", target})
            whole += Bytes(file) == before;
        fs::path kept;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(target.filename().string() +
                                                           ".corvath-kept-",
                                                       0) == 0 &&
                Bytes(entry.path()) == before)
            {
                kept = entry.path();
                ++whole;
            }
        EXPECT_EQ(whole, 1);
        if (!kept.empty())
            fs::rename(kept, dir / "demo.cvr");
        else if (Bytes(dir / "demo.cvr") != before)
            ::renameat2(AT_FDCWD, (dir / "demo.cvr").c_str(), AT_FDCWD, target.c_str(),
                        RENAME_EXCHANGE);
    }
    std::string rows;
    EXPECT_TRUE(database.QueryScalar("SELECT count(*) FROM [T]", rows));
    EXPECT_EQ(rows, "1");
}

// A folder of the path swapped back and forth, while a new database is made under it, for the
// open database's own folder (where the database has the name the new one takes): the stale
// journals the new database's name had are removed only in the folder that was checked, so the
// open database never loses its write-ahead log and every change it holds stays.
TEST_F(FilesInUse, AFolderSwappedWhileANewDatabaseIsMadeNeverCostsTheOpenDatabaseItsLog)
{
    database.ExecuteSQL("INSERT INTO [T] VALUES (1)");
    const fs::path wal = dir / "demo.cvr-wal";
    ASSERT_TRUE(fs::exists(wal));
    const auto walKey = [&]
    {
        struct stat st
        {
        };
        return ::lstat(wal.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t before = walKey();
    const fs::path source = dir / "program" / "source.cvr";
    {
        CDatabase made;
        made.Open(source);
        made.ExecuteSQL("CREATE TABLE [S] ([n] INTEGER)");
    }
    const fs::path own = dir / "own", place = dir / "place";
    fs::create_directories(own);
    for (const auto& write : NewDatabaseWriters(source))
    {
        testsupport::FolderSwapper folders(place, own, dir);
        for (int i = 0; i < 150 && walKey() == before; ++i)
        {
            // The database made before leaves a log of its own at the name.
            std::ofstream(own / "demo.cvr-wal", std::ios::trunc);
            std::string error;
            write(place / "demo.cvr", error);
        }
        folders.Stop();
        fs::remove(place);
        EXPECT_EQ(walKey(), before);
    }
    database.ExecuteSQL("INSERT INTO [T] VALUES (2)");
    CDatabase reader;
    reader.Open(dir / "demo.cvr");
    std::string rows;
    EXPECT_TRUE(reader.QueryScalar("SELECT count(*) FROM [T]", rows));
    EXPECT_EQ(rows, "2");
}

namespace
{

// What the open database `other` holds, read through a connection of its own.
std::string RowsOf(const fs::path& file)
{
    CDatabase reader;
    reader.Open(file, true, true);
    std::string rows;
    reader.QueryScalar("SELECT count(*) FROM [O]", rows);
    return rows;
}

bool IsPartialName(const std::string& from, const std::string&)
{
    return from.find(".corvath-partial-") != std::string::npos;
}

} // namespace

// Another program gives the name of a writer's partial file to a second name of another
// database (a hard link renamed onto it), exactly before the database engine fills the partial
// file or exactly before the file written takes its name: the writers that make a database file
// (Save As, File > New, Data > Compact, an upgrade's backup) never write into the other database
// and never put it in place; the file at the name stays as it was, and nothing is removed.
TEST_F(FilesInUse, APartialNameGivenToAnotherDatabaseIsNeverWrittenNorPutInPlace)
{
    using platform::WriteStep;
    other.ExecuteSQL("CREATE TABLE [O] ([n] INTEGER)");
    other.ExecuteSQL("INSERT INTO [O] VALUES (1)");
    other.ExecuteSQL("INSERT INTO [O] VALUES (2)");
    other.ExecuteSQL("PRAGMA wal_checkpoint(TRUNCATE)");
    const fs::path otherFile = dir / "other.cvr";
    const std::string otherBytes = Bytes(otherFile);
    const fs::path source = dir / "program" / "source.cvr";
    {
        CDatabase made;
        made.Open(source);
        made.ExecuteSQL("CREATE TABLE [S] ([n] INTEGER)");
        made.ExecuteSQL("INSERT INTO [S] VALUES (5)");
    }
    struct Writer
    {
        const char* what;
        std::function<bool(const fs::path& target, std::string& error)> write;
        std::vector<WriteStep> steps;
    };
    const std::vector<Writer> writers = {
        {"Save As",
         [&](const fs::path& target, std::string& error)
         { return CompactDatabase(source, target, &error) == COMPACT_OK; },
         {WriteStep::Fill, WriteStep::Place}},
        {"File > New",
         [&](const fs::path& target, std::string& error)
         { return corvath::CopyTemplateDatabase(source, target, error); },
         {WriteStep::Place}},
        {"Data > Compact",
         [&](const fs::path& target, std::string& error)
         { return CompactDatabaseInPlace(target, &error) == COMPACT_OK; },
         {WriteStep::Fill, WriteStep::Place}},
        {"upgrade backup",
         [&](const fs::path& target, std::string& error)
         {
             CDatabase db;
             db.Open(target, false, true, true);
             fs::path made;
             return CCorvathDoc::BackupDatabase(db, target, made, error);
         },
         {WriteStep::Fill, WriteStep::Place}},
    };
    int n = 0;
    for (const Writer& writer : writers)
        for (const WriteStep step : writer.steps)
        {
            const fs::path target = dir / ("target" + std::to_string(++n) + ".cvr");
            SCOPED_TRACE(std::string(writer.what) + (step == WriteStep::Fill ? ", before the fill"
                                                                             : ", before placing") +
                         " " + target.string());
            {
                CDatabase old;
                old.Open(target);
                old.ExecuteSQL("CREATE TABLE [Old] ([n] INTEGER)");
            }
            const std::string targetBytes = Bytes(target);
            const std::set<std::string> namesBefore = [&]
            {
                std::set<std::string> names;
                for (const auto& entry : fs::directory_iterator(dir))
                    names.insert(entry.path().filename().string());
                return names;
            }();
            std::string error;
            {
                testsupport::WriteStepRacer racer(
                    step,
                    [&](int at, const std::string& from, const std::string&)
                    { testsupport::rename_races::PlantHardLink(at, from, otherFile); },
                    IsPartialName);
                EXPECT_FALSE(writer.write(target, error));
                EXPECT_EQ(racer.Done(), 1);
            }
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(Bytes(target), targetBytes);
            EXPECT_EQ(Bytes(otherFile), otherBytes);
            EXPECT_EQ(RowsOf(otherFile), "2");
            // Nothing of the writer's is left, and every other name in the folder is the
            // planted second name of the other database (which no clean-up removes), or a
            // name that was there before.
            for (const auto& entry : fs::directory_iterator(dir))
            {
                const std::string name = entry.path().filename().string();
                if (namesBefore.count(name) || name.rfind("target", 0) == 0)
                    continue;
                EXPECT_TRUE(fs::equivalent(entry.path(), otherFile)) << name;
                EXPECT_EQ(name.find("corvath-aside"), std::string::npos) << name;
                if (name.find("corvath-partial") != std::string::npos)
                    fs::remove(entry.path());
            }
            EXPECT_FALSE(fs::exists(CCorvathDoc::BackupPath(target)));
        }
    std::string rows;
    EXPECT_TRUE(other.QueryScalar("SELECT count(*) FROM [O]", rows));
    EXPECT_EQ(rows, "2");
}

// A new database's name of 248 to 255 bytes leaves no room for the journal the database engine
// keeps beside it ("-journal" after the name): Save As and File > New refuse it by that cause
// (never naming a journal that "holds no journal" and is not there), and make nothing; a name of
// 247 bytes is made.
TEST_F(FilesInUse, ADatabaseNameWithoutRoomForItsJournalIsRefusedByThatCause)
{
    const fs::path source = dir / "program" / "source.cvr";
    {
        CDatabase made;
        made.Open(source);
        made.ExecuteSQL("CREATE TABLE [S] ([n] INTEGER)");
    }
    int n = 0;
    for (const auto& write : NewDatabaseWriters(source))
        for (const std::size_t bytes : {247u, 248u, 251u, 252u, 255u})
        {
            const std::string stem(bytes - 4, static_cast<char>('a' + n++));
            const fs::path target = dir / (stem + ".cvr");
            ASSERT_EQ(target.filename().string().size(), bytes);
            SCOPED_TRACE(std::to_string(bytes) + " bytes");
            std::string error;
            const bool made = write(target, error);
            if (bytes == 247)
            {
                EXPECT_TRUE(made) << error;
                continue;
            }
            EXPECT_FALSE(made);
            EXPECT_NE(error.find("is too long (" + std::to_string(bytes) + " bytes)"),
                      std::string::npos)
                << error;
            EXPECT_NE(error.find("\"-journal\""), std::string::npos) << error;
            EXPECT_EQ(error.find("holds no journal"), std::string::npos) << error;
            EXPECT_FALSE(fs::exists(target));
        }
}
