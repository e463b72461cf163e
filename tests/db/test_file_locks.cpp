// A database that other programs use too. The program's connections keep their locks when
// another part of the program opens and closes the file (as the desktop's file dialog does from
// a thread of its own), so another SQLite program (the sqlite3 shell) waits for them or is
// refused, and nothing committed is lost; a second workbench does not open a database that one
// has open; compaction leaves a database alone while another program has it open.
#include "db/Compact.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/FileLocks.h"
#include "platform/Headless.h"
#include "support_db.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

// Another program, with its input and output (both streams) through pipes.
class Program
{
public:
    explicit Program(const std::vector<std::string>& args)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
    }
    ~Program()
    {
        if (m_pid > 0)
            Finish();
    }

    bool Started() const { return m_pid > 0; }
    void Write(const std::string& text)
    {
        ASSERT_EQ(::write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The next line of output, without its end.
    std::string ReadLine()
    {
        std::string line;
        char c;
        while (::read(m_out, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // Ends the input, waits for the end and gives the exit status; the rest of the output goes
    // to output.
    int Finish(std::string* output = nullptr)
    {
        if (m_in >= 0)
            ::close(m_in);
        m_in = -1;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_out, buffer, sizeof buffer)) > 0;)
            if (output)
                output->append(buffer, static_cast<std::size_t>(n));
        ::close(m_out);
        int status = -1;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

struct Outcome
{
    int status = -1;
    std::string output;
};

// The sqlite3 shell runs statements on the database and ends (opened, used, closed).
Outcome Shell(const fs::path& database, const std::string& sql)
{
    Program shell({"sqlite3", "-batch", database.string()});
    EXPECT_TRUE(shell.Started()) << "the sqlite3 shell is needed (scripts/install-deps.sh)";
    shell.Write(sql + "\n");
    Outcome o;
    o.status = shell.Finish(&o.output);
    return o;
}

// What the desktop's file dialog does when it lists the database's folder: opens the database
// and its companions from a thread of its own, reads a little and closes them again.
void ListedByAFileDialog(const fs::path& database)
{
    std::thread reader(
        [&]
        {
            for (const char* suffix : {"", "-wal", "-shm"})
            {
                const int fd = ::open((database.string() + suffix).c_str(), O_RDONLY);
                if (fd < 0)
                    continue;
                char head[100];
                [[maybe_unused]] const ssize_t n = ::read(fd, head, sizeof head);
                ::close(fd);
            }
        });
    reader.join();
}

std::string Letters(const fs::path& database)
{
    CDatabase db;
    db.Open(database);
    return Scalar(db, "PRAGMA integrity_check") + " " +
           Scalar(db, "SELECT group_concat(v, '') FROM (SELECT v FROM T WHERE v <> 'n' ORDER "
                      "BY rowid)") +
           " " + Scalar(db, "SELECT count(*) FROM T WHERE v = 'n'");
}

} // namespace

TEST(FileLocks, AnotherDescriptorClosedInTheProgramKeepsItsLocksAndNothingIsLost)
{
    TempFolder folder;
    const fs::path file = folder.file("shared.cvr");
    CDatabase workbench;
    workbench.Open(file);
    workbench.ExecuteSQL("CREATE TABLE [T] ([v] CHAR(10))");
    workbench.ExecuteSQL("INSERT INTO [T] VALUES ('A')");

    ListedByAFileDialog(file);
    // The shell cannot take the database for itself when it closes: the log holding A stays.
    EXPECT_EQ(Shell(file, "INSERT INTO T VALUES ('B');").status, 0);
    EXPECT_TRUE(fs::exists(file.string() + "-wal"));
    workbench.ExecuteSQL("INSERT INTO [T] VALUES ('C')");
    EXPECT_EQ(Shell(file, "INSERT INTO T VALUES ('D'); WITH RECURSIVE k(i) AS (SELECT 1 UNION "
                          "ALL SELECT i + 1 FROM k WHERE i < 300) INSERT INTO T SELECT 'n' FROM k;")
                  .status,
              0);
    workbench.ExecuteSQL("INSERT INTO [T] VALUES ('E')");
    workbench.Close();

    EXPECT_EQ(Letters(file), "ok ABCDE 300");
}

TEST(FileLocks, AnotherProgramIsRefusedWhileTheProgramWrites)
{
    TempFolder folder;
    const fs::path file = folder.file("busy.cvr");
    CDatabase workbench;
    workbench.Open(file);
    workbench.ExecuteSQL("CREATE TABLE [T] ([v] CHAR(10))");
    workbench.ExecuteSQL("INSERT INTO [T] VALUES ('A')");
    {
        CTransactionScope transaction(workbench);
        workbench.ExecuteSQL("INSERT INTO [T] VALUES ('B')");
        ListedByAFileDialog(file);
        const Outcome other = Shell(file, "INSERT INTO T VALUES ('X');");
        EXPECT_NE(other.status, 0);
        EXPECT_NE(other.output.find("database is locked"), std::string::npos) << other.output;
        workbench.ExecuteSQL("INSERT INTO [T] VALUES ('C')");
        transaction.Commit();
    }
    workbench.Close();
    EXPECT_EQ(Letters(file), "ok ABC 0");
}

TEST(FileLocks, SecondWorkbenchOpensNothingWhileOneHasTheDatabase)
{
    platform::ScopedHeadless ui;
    ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR);
    TempFolder folder;
    const fs::path file = folder.file("Project.cvr");
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file);
    const auto second = [&]
    {
        Outcome o;
        Program workbench({CORVATH_SECOND_WORKBENCH, file.string(), CORVATH_PROGRAM_DIR});
        o.status = workbench.Finish(&o.output);
        return o;
    };

    CCorvathDoc first;
    ASSERT_TRUE(first.OnOpenDocument(file));
    ListedByAFileDialog(file);
    const Outcome refused = second();
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "Error: The database is open in another Corvath program:\n" +
                                  file.string() + "\n\nClose it there before opening it here.\n");
    // This program's own windows share the database.
    CCorvathDoc again;
    ASSERT_TRUE(again.OnOpenDocument(file));
    again.OnCloseDocument();
    EXPECT_EQ(second().status, 1);

    first.OnCloseDocument();
    const Outcome opened = second();
    EXPECT_EQ(opened.status, 0) << opened.output;
    EXPECT_TRUE(ui.services.Messages().empty());
}

TEST(FileLocks, CompactionLeavesADatabaseThatAnotherProgramHasOpen)
{
    TempFolder folder;
    const fs::path file = folder.file("open.cvr");
    {
        CDatabase db;
        db.Open(file);
        db.ExecuteSQL("CREATE TABLE [T] ([v] CHAR(10))");
        db.ExecuteSQL("INSERT INTO [T] VALUES ('A')");
    }
    EXPECT_FALSE(DatabaseInUse(file));
    Program shell({"sqlite3", "-batch", file.string()});
    ASSERT_TRUE(shell.Started());
    shell.Write("SELECT count(*) FROM T;\n");
    ASSERT_EQ(shell.ReadLine(), "1"); // the shell has the database open now
    EXPECT_TRUE(DatabaseInUse(file));

    std::string why;
    EXPECT_EQ(CompactDatabaseInPlace(file, &why), COMPACT_E_IN_USE);
    EXPECT_EQ(why, "The database '" + file.string() + "' is in use by another program.");
    // Nor is it written over by a Save As of another database.
    const fs::path other = folder.file("other.cvr");
    fs::copy_file(file, other);
    EXPECT_EQ(CompactDatabase(other, file, &why), COMPACT_E_IN_USE);

    shell.Write("INSERT INTO T VALUES ('B');\n");
    EXPECT_EQ(shell.Finish(), 0);
    EXPECT_FALSE(DatabaseInUse(file));
    EXPECT_EQ(CompactDatabaseInPlace(file, &why), COMPACT_OK) << why;
    CDatabase db;
    db.Open(file);
    EXPECT_EQ(Scalar(db, "SELECT group_concat(v, '') FROM T"), "AB");
}
