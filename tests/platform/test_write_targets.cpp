// What a write may be given as its target: only a plain file, never waited for (a named pipe, a
// socket, a device are refused by what they are, before any open that could wait); never into a
// database or another file of the program's own kinds by a second name of it; and, once the user
// confirmed a replace, only into the very file confirmed.
#include "platform/FilesInUse.h"
#include "platform/OutputFile.h"
#include "platform/PlainFile.h"
#include "tests/support/no_wait.h"
#include "tests/support/write_steps.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

class WriteTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("corvath_write_targets_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
        fs::remove_all(dir);
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Put(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    // A socket bound at `path`, held for the test.
    bool MakeSocket(const fs::path& path)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (m_socket < 0 || path.string().size() >= sizeof address.sun_path)
            return false;
        std::strcpy(address.sun_path, path.c_str());
        return ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // A partial file of the program's own beside `target`, filled and held, as the database copies
    // and the desktop's printer leave theirs before PutInPlace.
    static int HeldCopy(const fs::path& target, fs::path& partial)
    {
        const int fd = platform::CreatePartialFile(target, partial);
        if (fd >= 0)
            platform::WriteAll(fd, "the copy");
        return fd;
    }

    fs::path dir;
    int m_socket = -1;
};

const std::string kDatabase = "SQLite format 3" + std::string(1, '\0') + "the closed database";

// Every kind of write, given a named pipe, a socket or a device (through a link to it, too), is
// refused by what the target is, before any open that could wait: the pipe's other end is never
// opened, and the test passes only because nothing waited for it. Nothing is written or left.
TEST_F(WriteTargets, TargetsThatAreNoPlainFileAreRefusedByWhatTheyAreWithoutWaiting)
{
    const fs::path pipe = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_TRUE(MakeSocket(dir / "socket.txt"));
    fs::create_symlink(pipe, dir / "to-pipe.txt");
    fs::create_symlink("/dev/null", dir / "to-device.txt");
    const std::set<std::string> before = Names();

    const struct
    {
        fs::path target;
        std::string kind;
    } cases[] = {
        {pipe, "a named pipe (FIFO)"},
        {dir / "socket.txt", "a socket"},
        {dir / "to-pipe.txt", "a named pipe (FIFO)"},
        {dir / "to-device.txt", "a device"},
        {"/dev/null", "a device"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.string());
        const std::string said = "It is " + c.kind + ", not a plain file";
        ASSERT_TRUE(testsupport::EndsWithoutWaiting(
            [&]
            {
                // The writer of reports, exports, images and pages.
                platform::OutputFile out(c.target);
                EXPECT_FALSE(out.IsOpen());
                EXPECT_EQ(out.Error(), platform::kNotPlainFile);
                EXPECT_NE(out.Refusal().find(said), std::string::npos) << out.Refusal();
                EXPECT_NE(platform::FileErrorMessage(out.Error(), true, c.target.string())
                              .find(said),
                          std::string::npos);
                // The check of every writer and dialog before it asks anything.
                EXPECT_NE(platform::FileInUseReason(c.target).find(said), std::string::npos);
                // A file the program keeps (the settings).
                EXPECT_EQ(platform::WriteKeptFile(c.target, "settings\n",
                                                  [](std::string_view) { return true; }),
                          platform::kNotPlainFile);
                // A file the program names itself, and a new owned file.
                EXPECT_NE(platform::WriteWholeFile(c.target, "x", platform::Replace::OwnFileOnly),
                          0);
                EXPECT_NE(platform::WriteOwnedFile(c.target, "x"), 0);
                // Reading it as a text or a database's file: refused, never waited for.
                EXPECT_EQ(platform::OpenPlainForReading(c.target), nullptr);
                EXPECT_EQ(errno, platform::kNotPlainFile);
            },
            {pipe}));
    }
    // The database copies and the desktop's pages put in place by descriptor: refused too.
    for (const fs::path& target : {pipe, dir / "socket.txt"})
    {
        SCOPED_TRACE(target.string());
        ASSERT_TRUE(testsupport::EndsWithoutWaiting(
            [&]
            {
                fs::path partial;
                const int held = HeldCopy(target, partial);
                ASSERT_GE(held, 0);
                std::string reason;
                EXPECT_EQ(platform::PutInPlace(held, partial, target, &reason),
                          platform::kNotPlainFile);
                EXPECT_NE(reason.find("not a plain file"), std::string::npos) << reason;
                EXPECT_TRUE(platform::RemoveHeldFile(held, partial));
                ::close(held);
            },
            {pipe}));
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_socket(dir / "socket.txt"));
    EXPECT_EQ(fs::read_symlink(dir / "to-pipe.txt"), pipe);
    EXPECT_EQ(Names(), before);
}

// A name that is a second name (a hard link) of a file is written in place: never when that
// file is a closed database or another file of the program's own kinds (told by what it holds),
// by any writer. A second name of a text of the user's is still written in place.
TEST_F(WriteTargets, ASecondNameOfADatabaseOrOfAFileOfTheProgramsIsNeverWrittenInto)
{
    const struct
    {
        std::string file, text, kind;
    } owns[] = {
        {"closed.cvr", kDatabase, "a database file"},
        {".CVR00001.txt.corvath-owner-1", "corvath owner stamp 1 2 3 4 5\n",
         "an owner mark of Corvath"},
        {"Stn1.state", "VORNEX-STATE\nformat 3\nend\n", "a state file of Corvath"},
    };
    for (const auto& own : owns)
    {
        SCOPED_TRACE(own.file);
        const fs::path file = dir / own.file;
        const fs::path second = dir / "report.txt";
        Put(file, own.text);
        fs::create_hard_link(file, second);
        const std::string said = "It is another name (a hard link) of " + own.kind;

        platform::OutputFile out(second);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(out.Error(), platform::kInUse);
        EXPECT_NE(out.Refusal().find(said), std::string::npos) << out.Refusal();
        EXPECT_NE(platform::FileErrorMessage(platform::kInUse, true, second.string()).find(said),
                  std::string::npos);
        EXPECT_EQ(platform::WriteWholeFile(second, "the report\n"), platform::kInUse);
        EXPECT_EQ(platform::WriteKeptFile(second, "settings\n",
                                          [](std::string_view) { return true; }),
                  platform::kInUse);
        fs::path partial;
        const int held = HeldCopy(second, partial);
        ASSERT_GE(held, 0);
        std::string reason;
        EXPECT_EQ(platform::PutInPlace(held, partial, second, &reason), platform::kInUse);
        EXPECT_NE(reason.find(said), std::string::npos) << reason;
        platform::RemoveHeldFile(held, partial);
        ::close(held);

        EXPECT_EQ(Read(file), own.text);
        EXPECT_EQ(fs::hard_link_count(file), 2u);
        EXPECT_TRUE(fs::equivalent(file, second));
        EXPECT_EQ(Names(), (std::set<std::string>{own.file, "report.txt"}));
        fs::remove(file);
        fs::remove(second);
    }

    // A text of the user's with two names: written in place, both names hold the new text.
    Put(dir / "notes.txt", "old notes\n");
    fs::create_hard_link(dir / "notes.txt", dir / "copy.txt");
    EXPECT_EQ(platform::WriteWholeFile(dir / "copy.txt", "new notes\n"), 0);
    EXPECT_EQ(Read(dir / "notes.txt"), "new notes\n");
    EXPECT_TRUE(fs::equivalent(dir / "notes.txt", dir / "copy.txt"));
}

// Once the user confirmed a replace (ConfirmedTarget, taken as the question is answered), the
// write goes only into the file confirmed: a second name of a closed database renamed onto the
// confirmed name before the write (or while it is written, at the step before the new file takes
// the name), or a file put under a name that was free, is refused and left as it is.
TEST_F(WriteTargets, AReplaceWritesOnlyIntoTheFileTheUserConfirmed)
{
    const fs::path database = dir / "closed.cvr";
    const fs::path report = dir / "report.txt";
    Put(database, kDatabase);
    const auto plantDatabase = [&](int folder, const std::string& name)
    { testsupport::rename_races::PlantHardLink(folder, name, database); };
    int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);

    // Renamed onto the name between the question and the write: by each writer.
    const std::vector<std::function<int()>> writers = {
        [&] { return platform::WriteWholeFile(report, "the report\n"); },
        [&]
        {
            fs::path partial;
            const int held = HeldCopy(report, partial);
            std::string reason;
            const int error = platform::PutInPlace(held, partial, report, &reason);
            platform::RemoveHeldFile(held, partial);
            ::close(held);
            return error;
        },
    };
    for (std::size_t i = 0; i < writers.size(); ++i)
    {
        SCOPED_TRACE(i);
        Put(report, "the earlier report\n");
        const platform::ConfirmedTarget confirmed(report);
        ASSERT_TRUE(confirmed);
        plantDatabase(folder, "report.txt");
        EXPECT_EQ(writers[i](), platform::kNameChanged);
        EXPECT_EQ(Read(database), kDatabase);
        EXPECT_TRUE(fs::equivalent(database, report));
        fs::remove(report);
    }

    // The same at the last step of the write, before the new file takes the name.
    {
        Put(report, "the earlier report\n");
        const platform::ConfirmedTarget confirmed(report);
        testsupport::WriteStepRacer racer(
            platform::WriteStep::Place, [&](int at, const std::string&, const std::string& to)
            { plantDatabase(at, to); });
        EXPECT_NE(platform::WriteWholeFile(report, "the report\n"), 0);
        EXPECT_EQ(racer.Done(), 1);
        EXPECT_EQ(Read(database), kDatabase);
        EXPECT_TRUE(fs::equivalent(database, report));
        fs::remove(report);
    }

    // A name that was free at the question: a file put there since stays as it is.
    {
        const platform::ConfirmedTarget confirmed(dir / "new.txt");
        Put(dir / "new.txt", "the user's\n");
        platform::OutputFile out(dir / "new.txt");
        EXPECT_EQ(out.Error(), platform::kNameChanged);
        EXPECT_NE(out.Refusal().find("no longer holds the file you chose"), std::string::npos);
        EXPECT_EQ(Read(dir / "new.txt"), "the user's\n");
    }

    // The file confirmed is written (in place too, for a text with two names); a second write
    // under the same confirmation replaces the file the first one wrote.
    {
        const platform::ConfirmedTarget confirmed(report);
        EXPECT_EQ(platform::WriteWholeFile(report, "first\n"), 0);
        EXPECT_EQ(platform::WriteWholeFile(report, "second\n"), 0);
        EXPECT_EQ(Read(report), "second\n");
    }
    fs::create_hard_link(report, dir / "also.txt");
    {
        const platform::ConfirmedTarget confirmed(dir / "also.txt");
        EXPECT_EQ(platform::WriteWholeFile(dir / "also.txt", "third\n"), 0);
        EXPECT_EQ(Read(report), "third\n");
    }
    // A link confirmed is written through to the file it leads to.
    fs::create_symlink(report, dir / "link.txt");
    {
        const platform::ConfirmedTarget confirmed(dir / "link.txt");
        EXPECT_EQ(platform::WriteWholeFile(dir / "link.txt", "fourth\n"), 0);
        EXPECT_EQ(Read(report), "fourth\n");
        EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    }
    ::close(folder);
    EXPECT_EQ(Read(database), kDatabase);
}

} // namespace
