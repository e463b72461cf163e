// The question before a file is replaced: a name that holds no plain file, or a second name of a
// closed database, is refused by what it is before any question; the answer is the very file there
// as it was answered, and the write goes into that file only.
#include "gui/ReplaceQuestion.h"

#include "platform/Headless.h"
#include "platform/OutputFile.h"
#include "tests/support/no_wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReplaceQuestion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("corvath_replace_question_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    platform::ScopedHeadless headless;
    fs::path dir;
};

const std::string kDatabase = "SQLite format 3" + std::string(1, '\0') + "the closed database";

} // namespace

TEST_F(ReplaceQuestion, ANameThatIsNoPlainFileOrASecondNameOfADatabaseIsRefusedBeforeAnyQuestion)
{
    const fs::path pipe = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    std::ofstream(dir / "closed.cvr", std::ios::binary) << kDatabase;
    fs::create_hard_link(dir / "closed.cvr", dir / "report.txt");
    const struct
    {
        fs::path target;
        std::string said;
    } cases[] = {
        {pipe, "It is a named pipe (FIFO), not a plain file"},
        {dir / "report.txt", "It is another name (a hard link) of a database file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target.string());
        headless.services.ClearMessages();
        ASSERT_TRUE(testsupport::EndsWithoutWaiting(
            [&] { EXPECT_FALSE(gui::MayReplace(c.target)); }, {pipe}));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_NE(headless.services.Messages()[0].text.find(c.said), std::string::npos)
            << headless.services.Messages()[0].text;
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(Read(dir / "closed.cvr"), kDatabase);
}

TEST_F(ReplaceQuestion, TheAnswerIsTheFileThereAsItWasAnswered)
{
    const fs::path report = dir / "report.txt";
    std::ofstream(report) << "the earlier report\n";
    std::ofstream(dir / "closed.cvr", std::ios::binary) << kDatabase;

    // No (the default) keeps the file.
    headless.services.ClearMessages();
    EXPECT_FALSE(gui::MayReplace(report));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              report.string() + " already exists.\nDo you want to replace it?");

    // Yes: the write goes into that file; a second name of the database renamed onto the name
    // since is refused and left as it is.
    headless.services.QueueAnswer(platform::Answer::Yes);
    {
        const platform::ConfirmedTarget confirmed = gui::MayReplace(report);
        ASSERT_TRUE(confirmed);
        fs::create_hard_link(dir / "closed.cvr", dir / "planted");
        fs::rename(dir / "planted", report);
        EXPECT_EQ(platform::WriteWholeFile(report, "the report\n"), platform::kNameChanged);
    }
    EXPECT_EQ(Read(dir / "closed.cvr"), kDatabase);
    EXPECT_TRUE(fs::equivalent(dir / "closed.cvr", report));

    // A free name: no question, and it must still be free when it is written.
    headless.services.ClearMessages();
    {
        const platform::ConfirmedTarget confirmed = gui::MayReplace(dir / "new.txt");
        ASSERT_TRUE(confirmed);
        EXPECT_TRUE(headless.services.Messages().empty());
        EXPECT_EQ(platform::WriteWholeFile(dir / "new.txt", "new\n"), 0);
    }
    EXPECT_EQ(Read(dir / "new.txt"), "new\n");
}
