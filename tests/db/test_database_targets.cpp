// A database, or the name a database is copied to, that is no plain file (a named pipe, a
// socket) is refused by what it is before any open that could wait for another program: File >
// Open, the database engine's own open, the probe of another program's locks, the workbench's
// claim, File > New's copy of the template and a database's Save As. The pipe's other end is never
// opened: each passes only because nothing waited for it. A second name of a closed database is
// no name a copy is put under either.
#include "app/core/ProgramFiles.h"
#include "db/Compact.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/FileLocks.h"
#include "platform/Headless.h"
#include "platform/PlainFile.h"
#include "support_open.h"
#include "tests/support/no_wait.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DatabaseTargets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR);
        dir = folder.path();
    }
    void TearDown() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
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

    platform::ScopedHeadless ui;
    schema_test::ScratchFolder folder;
    fs::path dir;
    int m_socket = -1;
};

} // namespace

TEST_F(DatabaseTargets, ADatabaseThatIsNoPlainFileIsRefusedByWhatItIsWithoutWaiting)
{
    const fs::path pipe = dir / "pipe.cvr";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_TRUE(MakeSocket(dir / "socket.cvr"));
    fs::create_symlink(pipe, dir / "to-pipe.cvr");
    const fs::path source = open_test::NewUserDatabase(folder, "source.cvr");
    const std::string sourceBytes = Bytes(source);

    const struct
    {
        fs::path database;
        std::string kind;
    } cases[] = {
        {pipe, "a named pipe (FIFO)"},
        {dir / "socket.cvr", "a socket"},
        {dir / "to-pipe.cvr", "a named pipe (FIFO)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.database.string());
        const std::string said = "It is " + c.kind + ", not a plain file";
        ui.services.ClearMessages();
        ASSERT_TRUE(testsupport::EndsWithoutWaiting(
            [&]
            {
                // File > Open and the database named at start: told by what the file is.
                {
                    CCorvathDoc doc;
                    EXPECT_FALSE(doc.OnOpenDocument(c.database));
                    ASSERT_EQ(ui.services.Messages().size(), 1u);
                    EXPECT_NE(ui.services.Messages()[0].text.find(said), std::string::npos)
                        << ui.services.Messages()[0].text;
                    EXPECT_EQ(ui.services.Messages()[0].text.find("disk I/O error"),
                              std::string::npos);
                }
                // The connection itself.
                CDatabase db;
                try
                {
                    db.Open(c.database, false, true, true);
                    ADD_FAILURE() << "opened";
                }
                catch (const CDBException& e)
                {
                    EXPECT_NE(e.m_strError.find(said), std::string::npos) << e.m_strError;
                }
                // The probe of another program's locks, and the workbench's claim.
                EXPECT_FALSE(DatabaseInUse(c.database));
                CDatabaseClaim::Result result = CDatabaseClaim::Result::Taken;
                EXPECT_EQ(CDatabaseClaim::Take(c.database, result), nullptr);
                // File > New and Save As onto it.
                std::string error;
                EXPECT_FALSE(
                    corvath::CopyTemplateDatabase(open_test::TemplatePath(), c.database, error));
                EXPECT_NE(error.find(said), std::string::npos) << error;
                error.clear();
                EXPECT_NE(CompactDatabase(source, c.database, &error), COMPACT_OK);
                EXPECT_NE(error.find(said), std::string::npos) << error;
            },
            {pipe}));
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_socket(dir / "socket.cvr"));
    EXPECT_TRUE(fs::is_symlink(dir / "to-pipe.cvr"));
    EXPECT_EQ(Bytes(source), sourceBytes);
}

// File > New and Save As onto a second name (a hard link) of a closed database: refused, the
// database stays whole under both its names.
TEST_F(DatabaseTargets, ASecondNameOfAClosedDatabaseTakesNoCopy)
{
    const fs::path closed = open_test::NewUserDatabase(folder, "closed.cvr");
    const fs::path source = open_test::NewUserDatabase(folder, "source.cvr");
    const fs::path second = dir / "second.cvr";
    fs::create_hard_link(closed, second);
    const std::string before = Bytes(closed);

    std::string error;
    EXPECT_FALSE(corvath::CopyTemplateDatabase(open_test::TemplatePath(), second, error));
    EXPECT_NE(error.find("It is another name (a hard link) of a database file"),
              std::string::npos)
        << error;
    error.clear();
    EXPECT_EQ(CompactDatabase(source, second, &error), COMPACT_E_IN_USE);
    EXPECT_NE(error.find("another name (a hard link) of a database file"), std::string::npos)
        << error;
    EXPECT_EQ(Bytes(closed), before);
    EXPECT_TRUE(fs::equivalent(closed, second));
}
