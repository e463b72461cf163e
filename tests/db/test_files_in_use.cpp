// The one check of every writer: a file named for a write is never one the program is using.
// An open database, its journals (there or not yet there), a second open database and the
// template of the program folder are refused by name, reached by their own path, another
// spelling, a symbolic link (also one to a journal not yet made) or a hard link; a file beside
// them, a database once closed and the template's neighbours are not.
#include "db/Database.h"
#include "platform/FilesInUse.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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
    EXPECT_EQ(platform::FileInUseReason(dir / "other.cvr-wal"), "");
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

} // namespace
