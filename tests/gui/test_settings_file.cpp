// The workbench's settings file is read and saved only while it is a file of settings: a name that
// leads to a database (open or closed, by a link or another name) or to any other file is left as
// it was and the settings are kept beside it, told once; the journal name of a database is refused
// by name; any other name takes the settings whole, and a session that changed nothing writes
// nothing.
#include "gui/SettingsFile.h"

#include "platform/FilesInUse.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"

#include <gtest/gtest.h>

#include <wx/init.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// A settings name that holds no settings (the open database, a link to it, a link or another
// name of a closed database, a text of the user's) is left as it is: the settings are kept in the
// file beside it, read back from there by the next session, and the user is told once where.
TEST_F(SettingsFileTest, AFileThatIsNoSettingsStaysAndTheSettingsAreKeptBeside)
{
    const fs::path closed = dir / "closed.cvr";
    std::ofstream(closed, std::ios::binary)
        << std::string("SQLite format 3") + '\0' + "pages of a closed database";
    fs::create_hard_link(closed, dir / "hard.ini");
    fs::create_symlink(closed, dir / "closed-link.ini");
    std::ofstream(dir / "notes.ini") << "my notes\nabout fires\n";
    const std::string databaseBytes = Bytes(database), closedBytes = Bytes(closed);
    for (const fs::path& file : {database, dir / "link.ini", dir / "hard.ini",
                                 dir / "closed-link.ini", dir / "notes.ini"})
    {
        SCOPED_TRACE(file.string());
        const fs::path instead(file.string() + ".settings");
        const std::string before = fs::is_symlink(file) ? std::string() : Bytes(file);
        for (int session = 0; session < 2; ++session)
        {
            headless.services.ClearMessages();
            {
                CSettingsFile settings("Corvath4", file);
                EXPECT_EQ(settings.KeptIn(), instead);
                if (session == 1) // the next session reads them from there
                {
                    EXPECT_EQ(settings.Read("/Recent/File1", ""), "/data/other.cvr");
                }
                settings.Write("/Recent/File1", "/data/other.cvr");
                settings.Write("/MainWindow/Width", 700L + session);
                EXPECT_TRUE(settings.Flush());
                settings.Write("/MainWindow/Width", 800L);
                EXPECT_TRUE(settings.Flush());
            }
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            const std::string& told = headless.services.Messages().front().text;
            EXPECT_NE(told.find(file.string() + "\ncould not be read as settings"),
                      std::string::npos)
                << told;
            EXPECT_NE(told.find("The settings are kept in\n" + instead.string()), std::string::npos)
                << told;
            EXPECT_EQ(Bytes(instead), "[Recent]\nFile1=/data/other.cvr\n[MainWindow]\nWidth=800\n");
        }
        EXPECT_EQ(Bytes(database), databaseBytes);
        EXPECT_EQ(Bytes(closed), closedBytes);
        if (!before.empty())
        {
            EXPECT_EQ(Bytes(file), before);
        }
        EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
        EXPECT_TRUE(fs::is_symlink(dir / "closed-link.ini"));
    }
}

// A settings file read as settings at the start whose name is given to a closed database during
// the session (a link to it, another name of it): the save leaves the database whole and keeps
// the settings beside, told once.
TEST_F(SettingsFileTest, ADatabasePutAtTheNameDuringTheSessionIsNeverWrittenOver)
{
    const fs::path closed = dir / "closed.cvr";
    std::ofstream(closed, std::ios::binary)
        << std::string("SQLite format 3") + '\0' + "pages of a closed database";
    const std::string closedBytes = Bytes(closed);
    for (const bool hard : {false, true})
    {
        SCOPED_TRACE(hard ? "hard link" : "link");
        const fs::path file = dir / (hard ? "hard.ini" : "soft.ini");
        std::ofstream(file) << "[Recent]\nFile1=/data/first.cvr\n";
        headless.services.ClearMessages();
        {
            CSettingsFile settings("Corvath4", file);
            EXPECT_EQ(settings.KeptIn(), file);
            EXPECT_EQ(settings.Read("/Recent/File1", ""), "/data/first.cvr");
            fs::remove(file);
            if (hard)
                fs::create_hard_link(closed, file);
            else
                fs::create_symlink(closed, file);
            settings.Write("/Recent/File1", "/data/second.cvr");
            EXPECT_TRUE(settings.Flush());
            EXPECT_EQ(settings.KeptIn(), fs::path(file.string() + ".settings"));
        }
        EXPECT_EQ(Bytes(closed), closedBytes);
        EXPECT_EQ(Bytes(fs::path(file.string() + ".settings")), "[Recent]\nFile1=/data/second.cvr\n");
        EXPECT_EQ(headless.services.Messages().size(), 1u);
    }
}

// The journal name of the open database is no name to make a file under: the save is refused
// by name, once, and nothing is made there.
TEST_F(SettingsFileTest, AJournalNameIsRefusedByNameAndNothingIsMade)
{
    const fs::path file(database.string() + "-wal");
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
    EXPECT_FALSE(fs::exists(file));
}

// A save that fails for another reason than a refusal loses the settings of the session: that
// is said once, naming the file and why, as a refusal is; the later saves try again without
// saying it again. Here the folder of the file is not there, or the file beside, where the
// settings went, is made a link to a closed database during the session (which stays whole).
TEST_F(SettingsFileTest, ASaveThatFailsIsToldOnce)
{
    struct Case
    {
        const char* name;
        fs::path file;
        const char* told;
    };
    const fs::path besideUsed = dir / "notes.ini";
    std::ofstream(besideUsed) << "my notes\n";
    const fs::path closed = dir / "closed.cvr";
    std::ofstream(closed, std::ios::binary)
        << std::string("SQLite format 3") + '\0' + "pages of a closed database";
    const Case cases[] = {
        {"a folder not there", dir / "gone" / "settings.ini", "The settings were not saved.\n"},
        {"the file beside made a database", besideUsed,
         "The settings of this session will not be kept."},
    };
    const std::string closedBytes = Bytes(closed);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless.services.ClearMessages();
        {
            CSettingsFile settings("Corvath4", c.file);
            if (c.file == besideUsed)
            {
                fs::remove(settings.KeptIn());
                fs::create_symlink(closed, settings.KeptIn());
            }
            headless.services.ClearMessages(); // what was said of the file at the start
            settings.Write("/Recent/File1", "/data/other.cvr");
            EXPECT_FALSE(settings.Flush());
            settings.Write("/Recent/File2", "/data/third.cvr");
            EXPECT_FALSE(settings.Flush());
        } // and the save at the end of the session
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        const std::string& told = headless.services.Messages().front().text;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_NE(told.find(c.file.string()), std::string::npos) << told;
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
    EXPECT_EQ(Bytes(closed), closedBytes);
}

// What reads as settings: the toolkit's own lines, and nothing with a control character.
TEST(SettingsText, LinesOfSettingsOnly)
{
    const struct
    {
        std::string text;
        bool settings;
    } cases[] = {
        {"", true},
        {"\n\n", true},
        {"[Recent]\nFile1=/data/a b.cvr\r\n; a comment\n# another\n  key = value\n", true},
        {"[Main Window]\nWidth=640", true},
        {"a\\ b=1\n", true},
        {"my notes\n", false},
        {"key value\n", false},
        {"=value\n", false},
        {"[unclosed\n", false},
        {std::string("SQLite format 3") + '\0' + "x=1", false},
        {"x=1\x01\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSettingsFile::ReadsAsSettings(c.text), c.settings) << c.text;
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

// The settings file is named by an absolute path whatever HOME says (a relative HOME is taken
// from the folder the program started in), so that no later change of the working folder makes
// the name lead to another file.
TEST(SettingsUserFile, AbsoluteWhateverHomeSays)
{
    const char* home = std::getenv("HOME");
    const std::string kept = home ? home : "";
    ::setenv("HOME", "relative/home", 1);
    const fs::path file = CSettingsFile::UserFile("Corvath4");
    if (home)
        ::setenv("HOME", kept.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(file, fs::current_path() / "relative" / "home" / ".Corvath4");
}
