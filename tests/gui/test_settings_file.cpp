// The workbench's settings file is saved through the program's one writer: a name that is a
// database the program has open, a link to it or the journal name of a database is refused by
// name and left as it was, with one warning; any other name takes the settings whole, and a
// session that changed nothing writes nothing.
#include "gui/SettingsFile.h"

#include "platform/FilesInUse.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("corvath_settings_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(database, std::ios::binary)
            << std::string("SQLite format 3") + '\0' + "the pages of a database";
        fs::create_symlink(database, dir / "link.ini");
        platform::NoteOpenDatabase(this, database);
    }
    void TearDown() override
    {
        platform::ForgetOpenDatabase(this);
        fs::remove_all(dir);
    }

    wxInitializer toolkit;
    platform::ScopedHeadless headless;
    fs::path dir;
    fs::path database = fs::temp_directory_path() /
                        ("corvath_settings_" + std::to_string(::getpid())) / "demo.cvr";
};

TEST_F(SettingsFileTest, RefusedByNameAndTheFileThereStaysAsItWas)
{
    const std::string before = Bytes(database);
    for (const fs::path& file : {database, dir / "link.ini", fs::path(database.string() + "-wal")})
    {
        SCOPED_TRACE(file.string());
        headless.services.ClearMessages();
        {
            CSettingsFile settings("Corvath4", file);
            settings.Write("/Recent/File1", "/data/other.cvr");
            EXPECT_FALSE(settings.Flush());
            EXPECT_EQ(settings.Error(), platform::kInUse);
            EXPECT_FALSE(settings.Flush()); // said once, as the settings go too
        }
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        const std::string& told = headless.services.Messages().front().text;
        EXPECT_EQ(told.rfind("The settings were not saved.\n", 0), 0u) << told;
        EXPECT_NE(told.find(database.string()), std::string::npos) << told;
        EXPECT_EQ(Bytes(database), before);
        EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
        EXPECT_FALSE(fs::exists(database.string() + "-wal"));
    }
}

TEST_F(SettingsFileTest, SavedWholeAndReadBackAndNothingWrittenWithoutAChange)
{
    const fs::path file = dir / "settings.ini";
    {
        CSettingsFile settings("Corvath4", file);
        EXPECT_TRUE(settings.Flush());
        EXPECT_FALSE(fs::exists(file)); // nothing changed, nothing made
        settings.Write("/Recent/File1", "/data/first.cvr");
        settings.Write("/MainWindow/Width", 640L);
    } // saved as the settings go
    EXPECT_EQ(Bytes(file), "[Recent]\nFile1=/data/first.cvr\n[MainWindow]\nWidth=640\n");
    {
        CSettingsFile settings("Corvath4", file);
        EXPECT_EQ(settings.Read("/Recent/File1", ""), "/data/first.cvr");
        settings.DeleteGroup("/Recent");
        EXPECT_TRUE(settings.Flush());
    }
    EXPECT_EQ(Bytes(file), "[MainWindow]\nWidth=640\n");
    EXPECT_TRUE(headless.services.Messages().empty());
}

} // namespace
