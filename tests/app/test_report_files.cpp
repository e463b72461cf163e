// The files of text-report windows: which file survives which sequence of saves and closes, the
// copies of the batch pane and the log viewer, and the page loop of printing.
#include "app/core/ReportFiles.h"
#include "engine/TempReport.h"
#include "platform/OutputFile.h"
#include "tests/support/folder_swapper.h"
#include "tests/support/full_disk.h"
#include "tests/support/no_wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using corvath::ReportFileOwner;

class ReportFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("corvath_reportfiles_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
    }
    void TearDown() override { fs::remove_all(dir); }

    static void Write(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path)
    {
        std::string text;
        corvath::ReadTextFile(path, text);
        return text;
    }

    fs::path dir;
};

// Each step of a sequence: a save to a path (relative to the folder) or the close.
struct Step
{
    enum Kind
    {
        SaveTo,
        Close
    } kind;
    std::string target;
};

struct OwnershipCase
{
    const char* name;
    bool temporary;
    std::vector<Step> steps;
    bool reportSurvives;  // CVR00000.txt after the last step
    const char* copyName; // a second file expected to exist, or null
};

TEST_F(ReportFilesTest, OwnershipTable)
{
    const OwnershipCase cases[] = {
        {"close unchanged", true, {{Step::Close, ""}}, false, nullptr},
        {"save as elsewhere, then close",
         true,
         {{Step::SaveTo, "copy.txt"}, {Step::Close, ""}},
         false,
         "copy.txt"},
        {"save as onto itself by another path",
         true,
         {{Step::SaveTo, "sub/../CVR00000.txt"}, {Step::Close, ""}},
         true,
         nullptr},
        {"save as onto itself through a link",
         true,
         {{Step::SaveTo, "link.txt"}, {Step::Close, ""}},
         true,
         nullptr},
        {"save in place (Ctrl+S)",
         true,
         {{Step::SaveTo, "CVR00000.txt"}, {Step::Close, ""}},
         true,
         nullptr},
        {"second save as deletes nothing more",
         true,
         {{Step::SaveTo, "copy.txt"}, {Step::SaveTo, "second.txt"}, {Step::Close, ""}},
         false,
         "copy.txt"},
        {"a kept file is never deleted",
         false,
         {{Step::SaveTo, "copy.txt"}, {Step::Close, ""}},
         true,
         "copy.txt"},
        {"kept file closed unchanged", false, {{Step::Close, ""}}, true, nullptr},
    };
    for (const OwnershipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        const fs::path report = dir / "CVR00000.txt";
        ASSERT_EQ(platform::WriteOwnedFile(report, "report text\n"), 0); // as a writer makes it
        fs::create_symlink(report, dir / "link.txt");

        ReportFileOwner owner;
        owner.Opened(report);
        if (c.temporary)
            owner.MarkTemporary();
        for (const Step& step : c.steps)
        {
            if (step.kind == Step::Close)
            {
                owner.Closed();
                continue;
            }
            // The save writes the target first (straight into the file), then the rules run.
            const fs::path target = dir / step.target;
            Write(target, "report text\n");
            owner.Saved(target);
            // The file just written is always still there.
            EXPECT_TRUE(fs::exists(target));
        }
        EXPECT_EQ(fs::exists(report), c.reportSurvives);
        if (c.copyName)
        {
            EXPECT_EQ(Read(dir / c.copyName), "report text\n");
        }
        EXPECT_FALSE(owner.Temporary());
    }
}

// Two report windows: A saves its text under B's file name; B, unedited, then closes (or saves
// elsewhere): the file holds A's text and stays.
TEST_F(ReportFilesTest, AFileAnotherWindowSavedOverIsNeverDeleted)
{
    for (const bool saveElsewhere : {false, true})
    {
        SCOPED_TRACE(saveElsewhere ? "B saved elsewhere" : "B closed");
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path a = dir / "CVR00000.txt";
        const fs::path b = dir / "CVR00002.txt";
        ASSERT_EQ(platform::WriteOwnedFile(a, "A\n"), 0);
        ASSERT_EQ(platform::WriteOwnedFile(b, "B\n"), 0);
        ReportFileOwner ownerA, ownerB;
        ownerA.Opened(a);
        ownerA.MarkTemporary();
        ownerB.Opened(b);
        ownerB.MarkTemporary();

        ASSERT_EQ(platform::WriteWholeFile(b, "A edited\n"), 0);
        EXPECT_TRUE(ownerA.Saved(b));
        EXPECT_FALSE(fs::exists(a));
        if (saveElsewhere)
        {
            Write(dir / "copy.txt", "B\n");
            EXPECT_FALSE(ownerB.Saved(dir / "copy.txt"));
        }
        else
            EXPECT_FALSE(ownerB.Closed());
        EXPECT_EQ(Read(b), "A edited\n");
        EXPECT_FALSE(ownerB.Temporary());
    }
}

// The database folder swapped back and forth, while reports are written into it and their
// windows close, with a folder that holds the user's files under report names: a window owns only
// the file the program wrote, so its close never takes a file of the user's, however the swaps
// fall.
TEST_F(ReportFilesTest, AFolderSwappedMeanwhileNeverCostsTheUserAFileOfTheSameName)
{
    const fs::path own = dir / "own", users = dir / "users", place = dir / "place";
    fs::create_directories(own);
    fs::create_directories(users);
    const auto usersFiles = [&]
    {
        std::string all;
        for (int i = 0; i < 4; ++i)
            all += Read(users / ("CVR0000" + std::to_string(i) + ".txt")) + "|";
        return all;
    };
    for (int i = 0; i < 4; ++i)
        Write(users / ("CVR0000" + std::to_string(i) + ".txt"), "the user's " + std::to_string(i));
    const std::string before = usersFiles();
    testsupport::FolderSwapper swapper(place, own, users);
    for (int i = 0; i < 1000 && usersFiles() == before; ++i)
    {
        fs::path report;
        if (WriteTempReportFile(place, "report text\n", report) != 0)
            continue;
        ReportFileOwner owner;
        owner.Opened(report);
        owner.MarkTemporary();
        owner.Closed();
    }
    swapper.Stop();
    EXPECT_EQ(usersFiles(), before);
}

TEST_F(ReportFilesTest, FileDeletedByHandClosesQuietly)
{
    const fs::path report = dir / "CVR00001.txt";
    ASSERT_EQ(platform::WriteOwnedFile(report, "x"), 0);
    ReportFileOwner owner;
    owner.Opened(report);
    owner.MarkTemporary();
    fs::remove(report);
    EXPECT_FALSE(owner.Closed());
}

TEST_F(ReportFilesTest, SameFileSpellings)
{
    const fs::path a = dir / "a.txt";
    Write(a, "a");
    EXPECT_TRUE(corvath::SameFile(a, dir / "sub" / ".." / "a.txt"));
    EXPECT_FALSE(corvath::SameFile(a, dir / "A.txt")); // another file on a case-sensitive disk
    EXPECT_TRUE(corvath::SameFile(dir / "none.txt", dir / "sub/../none.txt"));
    EXPECT_FALSE(corvath::SameFile(dir / "none.txt", dir / "other.txt"));
}

TEST_F(ReportFilesTest, CopyAndReadKeepEveryCharacter)
{
    std::string longLine(1000, 'x');
    const std::string text = "first\n" + longLine + "\nno newline at the end";
    Write(dir / "in.txt", text);
    EXPECT_EQ(corvath::CopyTextFile(dir / "in.txt", dir / "out.txt"), corvath::CopyResult::Ok);
    EXPECT_EQ(Read(dir / "out.txt"), text);
    EXPECT_EQ(fs::file_size(dir / "out.txt"), text.size());

    Write(dir / "target.txt", "untouched");
    EXPECT_EQ(corvath::CopyTextFile(dir / "missing.txt", dir / "target.txt"),
              corvath::CopyResult::InputError);
    EXPECT_EQ(Read(dir / "target.txt"), "untouched");
    EXPECT_EQ(corvath::CopyTextFile(dir / "in.txt", dir / "no" / "such" / "folder.txt"),
              corvath::CopyResult::TargetError);

    // An empty file copies to an empty file.
    Write(dir / "empty.txt", "");
    EXPECT_EQ(corvath::CopyTextFile(dir / "empty.txt", dir / "empty-copy.txt"),
              corvath::CopyResult::Ok);
    EXPECT_TRUE(fs::exists(dir / "empty-copy.txt"));

    std::string read = "old";
    EXPECT_FALSE(corvath::ReadTextFile(dir / "missing.txt", read));
    EXPECT_TRUE(read.empty());
    Write(dir / "crlf.txt", "a\r\nb\r\n");
    EXPECT_EQ(Read(dir / "crlf.txt"), "a\nb\n");
}

TEST_F(ReportFilesTest, PageLoop)
{
    using corvath::PageRange;
    auto firsts = [](const std::vector<PageRange>& pages)
    {
        std::vector<std::size_t> out;
        for (const PageRange& p : pages)
            out.push_back(p.first);
        return out;
    };
    // 130 lines at 60 a page: three pages, the last partial.
    const auto pages = corvath::PaginateLines(130, 60);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(firsts(pages), (std::vector<std::size_t>{0, 60, 120}));
    EXPECT_EQ(pages.back().end, 130u);
    // Exactly full pages: no trailing blank page.
    EXPECT_EQ(corvath::PaginateLines(120, 60).size(), 2u);
    // An empty text prints one blank page.
    EXPECT_EQ(corvath::PaginateLines(0, 60).size(), 1u);
    // A page too small for any line: the loop stops instead of printing blank pages forever.
    EXPECT_EQ(corvath::PaginateLines(500, 0).size(), 1u);
    int calls = 0;
    const auto stuck = corvath::Paginate(100,
                                         [&](std::size_t start)
                                         {
                                             ++calls;
                                             return start < 40 ? start + 20 : start;
                                         });
    EXPECT_EQ(stuck.size(), 2u);
    EXPECT_EQ(calls, 3);

    EXPECT_EQ(corvath::LinesPerPage(1000, 100), 10);
    EXPECT_EQ(corvath::LinesPerPage(99, 100), 0);
    EXPECT_EQ(corvath::LinesPerPage(-5, 100), 0);
}

TEST_F(ReportFilesTest, OneInchPageTruncatesToWholeInches)
{
    // 7.9 by 10.5 inches printable at 600 dpi counts as 7 by 10 inches.
    const auto page = corvath::OneInchMarginPage(4740, 600, 6300, 600);
    EXPECT_EQ(page.width, 7 * 1440);
    EXPECT_EQ(page.height, 10 * 1440);
    EXPECT_EQ(page.textLeft, 1440);
    EXPECT_EQ(page.textRight, 6 * 1440);
    EXPECT_EQ(page.TextHeight(), 8 * 1440);
    // Under two inches tall: no room for text.
    EXPECT_LE(corvath::OneInchMarginPage(600, 600, 600, 600).TextHeight(), 0);
}

// A copy whose target is no plain file (a device, a named pipe) is refused by what the target is,
// and a text that is none is not read: nothing waits for a pipe's other end, which is never
// opened here. A folder is no text to copy either.
TEST_F(ReportFilesTest, CopyThatCannotBeWrittenOrReadWholeFails)
{
    Write(dir / "in.txt", std::string(200000, 'x') + "\n");
    const fs::path pipe = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_TRUE(testsupport::EndsWithoutWaiting(
        [&]
        {
            for (const fs::path& target : {fs::path("/dev/full"), pipe})
            {
                SCOPED_TRACE(target.string());
                int error = 0;
                EXPECT_EQ(corvath::CopyTextFile(dir / "in.txt", target, &error),
                          corvath::CopyResult::TargetError);
                EXPECT_EQ(error, platform::kNotPlainFile);
                EXPECT_NE(corvath::SaveLoadMessage(error, true, target.string())
                              .find("not a plain file"),
                          std::string::npos);
            }
            EXPECT_EQ(corvath::CopyTextFile(pipe, dir / "out.txt"),
                      corvath::CopyResult::InputError);
            std::string text;
            EXPECT_FALSE(corvath::ReadTextFile(pipe, text));
        },
        {pipe}));
    EXPECT_TRUE(fs::is_fifo(pipe));
    // A folder is no text to copy.
    EXPECT_EQ(corvath::CopyTextFile(dir / "sub", dir / "out.txt"),
              corvath::CopyResult::InputError);
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
}

// A copy onto a full disk: the cause, no empty or cut copy, and a file that was there keeps what
// it held.
TEST_F(ReportFilesTest, CopyOntoAFullDiskLeavesNoCopy)
{
    Write(dir / "in.txt", std::string(100000, 'x'));
    Write(dir / "kept.txt", "kept\n");
    for (const fs::path& target : {dir / "new.txt", dir / "kept.txt"})
    {
        int error = 0;
        corvath::CopyResult result = corvath::CopyResult::Ok;
        {
            testsupport::ScopedFullDisk full(1000);
            ASSERT_TRUE(full.Active());
            result = corvath::CopyTextFile(dir / "in.txt", target, &error);
        }
        EXPECT_EQ(result, corvath::CopyResult::WriteError) << target;
        EXPECT_EQ(corvath::SaveLoadMessage(error, true, target.string()),
                  "Destination disk drive is full.");
    }
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
    EXPECT_EQ(Read(dir / "kept.txt"), "kept\n");
}

TEST_F(ReportFilesTest, SaveLoadMessages)
{
    struct Case
    {
        int error;
        bool saving;
        const char* expected;
    };
    const Case cases[] = {
        {ENOENT, false,
         "/r/CVR00000.txt\nCannot find this file.\nVerify that the correct path "
         "and file name are given."},
        {ENOSPC, true, "Destination disk drive is full."},
        {EFBIG, true, "Destination disk drive is full."}, // no room within the size a file may have
        {EACCES, false, "Unable to read from /r/CVR00000.txt, it is opened by someone else."},
        {EACCES, true,
         "Unable to write to /r/CVR00000.txt, it is read-only or opened by someone else."},
        {EROFS, true, "Unable to write to /r/CVR00000.txt, the disk it is on is read-only."},
        {EIO, false, "Encountered an unexpected error while reading /r/CVR00000.txt."},
        {EISDIR, true, "/r/CVR00000.txt\nThis is a folder, not a file."},
        {ENAMETOOLONG, true,
         "/r/CVR00000.txt\nThe name of this file, or of a folder on its path, is longer than the "
         "system allows (255 bytes a name).\nChoose a shorter name."},
        {EMFILE, false,
         "Unable to read from /r/CVR00000.txt: too many files are open.\nClose some windows and "
         "try again."},
        {0, true, "Failed to save document."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corvath::SaveLoadMessage(c.error, c.saving, "/r/CVR00000.txt"), c.expected);
}

} // namespace
