// Services of the application that need no window: degree conversions, image types, the
// recent-file filter, the last-used folder, captions, printer scale, new databases from the
// template, state-file clean-up and the indicator bitmap reader.
#include "app/core/Dib.h"
#include "app/core/ProgramFiles.h"
#include "app/core/SessionLeftovers.h"
#include "db/Compact.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/StateFiles.h"
#include "exchange/FireExport.h"
#include "gui/DrawingOutput.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"
#include "tests/support/ended_process.h"
#include "tests/support/no_wait.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvath;
namespace fs = std::filesystem;

namespace
{
// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempFolder
{
public:
    TempFolder()
    {
        std::random_device rd;
        path = fs::temp_directory_path() / ("corvath-app-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void WriteFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(DegreesMinutesSeconds, DecimalToDMS)
{
    struct Case
    {
        double value;
        int degrees, minutes, seconds;
    };
    const Case cases[] = {
        {45.5, 45, 30, 0},       {-120.25, -120, 15, 0},
        {10.999999, 11, 0, 0},   // seconds reach 60 and carry twice
        {-10.999999, -11, 0, 0}, // the carry moves a negative value further from zero
        {33.508333, 33, 30, 30}, // 0.508333 h -> 30.49998 min -> 29.999 s rounds up to 30
        {0.0, 0, 0, 0},          {-0.5, 0, -30, 0}, // the sign of a value between -1 and 0 is kept
        {-0.0125, 0, 0, -45},    {-0.5125, 0, -30, -45},
    };
    for (const auto& c : cases)
    {
        int d = 99, m = 99, s = 99;
        EXPECT_TRUE(DecimalToDMS(c.value, d, m, s)) << c.value;
        EXPECT_EQ(d, c.degrees) << c.value;
        EXPECT_EQ(m, c.minutes) << c.value;
        EXPECT_EQ(s, c.seconds) << c.value;
    }
    // Values whose degrees an int cannot hold are refused, never converted.
    for (double value : {1e308, -1e308, 2147483648.0, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
    {
        int d = 99, m = 99, s = 99;
        EXPECT_FALSE(DecimalToDMS(value, d, m, s)) << value;
        EXPECT_EQ(0, d + m + s) << value;
    }
}

TEST(DegreesMinutesSeconds, DMSToDecimal)
{
    struct Case
    {
        int degrees, minutes, seconds;
        double value;
    };
    const Case cases[] = {
        {-33, 30, 0, -33.5}, {45, 30, 0, 45.5},    {-120, 15, 36, -120.26},
        {0, -30, 0, -0.5},   {0, 0, -45, -0.0125}, {0, 30, 0, 0.5},
    };
    for (const auto& c : cases)
    {
        double value = 0;
        DMSToDecimal(c.degrees, c.minutes, c.seconds, value);
        EXPECT_NEAR(value, c.value, 1e-9) << c.degrees << " " << c.minutes << " " << c.seconds;
    }
}

TEST(DegreesMinutesSeconds, RoundTripKeepsSignOfSmallNegativeValues)
{
    // Regression: -0.5 used to become 0 30 0 and come back as +0.5.
    for (double value : {-0.5, -0.75, -0.0125, 0.75, -45.5, 119.25})
    {
        int d, m, s;
        DecimalToDMS(value, d, m, s);
        double back = 0;
        DMSToDecimal(d, m, s, back);
        EXPECT_NEAR(back, value, 1.0 / 3600) << value;
    }
}

TEST(ImageTypes, ExtensionAndFilterByType)
{
    const struct
    {
        int type;
        const char* extension;
        const char* filterStart;
    } cases[] = {
        {0, "bmp", "Bitmap Files (*.bmp)|*.bmp|PNG Files"},
        {1, "png", "PNG Files (*.png)|*.png|Bitmap Files"},
        {2, "jpg", "JPEG Files (*.jpg)|*.jpg|PNG Files"},
        {3, "tif", "TIFF Files (*.tif)|*.tif|PNG Files"},
        {4, "gif", "GIF Files (*.gif)|*.gif|Bitmap Files"},
        {7, "bmp", "Bitmap Files (*.bmp)|*.bmp|PNG Files"},
        {-1, "bmp", "Bitmap Files (*.bmp)|*.bmp|PNG Files"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ImageExtension(c.type), c.extension) << c.type;
        const std::string filter = ImageFilter(c.type);
        EXPECT_EQ(filter.rfind(c.filterStart, 0), 0u) << c.type << ": " << filter;
        EXPECT_TRUE(filter.ends_with("|All Files (*.*)|*.*||")) << filter;
        EXPECT_EQ(WxFilter(filter), filter.substr(0, filter.size() - 2));
    }
    EXPECT_EQ(ImageFilter(3), "TIFF Files (*.tif)|*.tif|PNG Files (*.png)|*.png|Bitmap Files "
                              "(*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg|GIF Files (*.gif)|*.gif|"
                              "All Files (*.*)|*.*||");
}

TEST(ImageTypes, TypeFromExtension)
{
    const struct
    {
        const char* extension;
        int type;
    } cases[] = {{"PNG", 1},  {"png", 1}, {"jpg", 2}, {"JPG", 2}, {"jpeg", 0}, {"tif", 3},
                 {"tiff", 0}, {"gif", 4}, {"bmp", 0}, {"", 0},    {"txt", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageTypeFromExtension(c.extension), c.type) << c.extension;

    CAppState state;
    state.SetImageType("Gif");
    EXPECT_EQ(state.m_nImageType, 4);
    EXPECT_EQ(state.GetImageExtension(), "gif");
    EXPECT_EQ(state.GetImageFilter().rfind("GIF Files", 0), 0u);
}

TEST(RecentFiles, OnlyDatabasesAndShortPaths)
{
    const struct
    {
        const char* path;
        bool added;
    } cases[] = {
        {"a.txt", true}, // 7 characters or fewer: always
        {"abc.xyz", true},
        {"/data/fire/Project.MDB", true},
        {"/data/fire/project.mdb", true},
        {"/data/fire/project.cvr", true},
        {"/data/fire/project.CVR", true},
        {"/data/fire/project.db", true},
        {"/data/fire/project.accdb", false},
        {"/data/fire/CVR00001.txt", false}, // a temporary report
        {"/data/fire/picture.bmp", false},
        {"/data/fire/project.cvr.txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassesRecentFileFilter(c.path), c.added) << c.path;
}

TEST(LastFolder, FolderOfChosenPath)
{
    EXPECT_EQ(FolderOfPath("/home/ann/fire/project.cvr"), "/home/ann/fire");
    EXPECT_EQ(FolderOfPath("/project.cvr"), "/");
    EXPECT_EQ(FolderOfPath("project.cvr"), "project.cvr");
    CAppState state;
    state.m_strProgramFolder = "/opt/corvath";
    EXPECT_EQ(state.DialogFolder(), fs::path("/opt/corvath"));
    state.SetLastFolder("/home/ann/fire/project.cvr");
    EXPECT_EQ(state.m_strLastFolder, fs::path("/home/ann/fire"));
    EXPECT_EQ(state.DialogFolder(), fs::path("/home/ann/fire"));
    // A relative path is kept whole: it names the same folder whatever the working folder is
    // later.
    state.SetLastFolder("fire/../db/project.cvr");
    EXPECT_EQ(state.m_strLastFolder, fs::current_path() / "db");
    EXPECT_EQ(AbsolutePath("db/demo.cvr"), fs::current_path() / "db" / "demo.cvr");
    EXPECT_EQ(AbsolutePath(""), fs::path());
}

// The database opened at start: the command line's, made whole; a named file that cannot be
// read is said with its path and cause and nothing opens; a recent file that is gone is passed
// over without a word.
TEST(StartDatabase, NamedFileOrMostRecent)
{
    TempFolder folder;
    const fs::path db = folder.path / "demo.cvr";
    WriteFile(db, "x");
    const fs::path gone = folder.path / "gone.cvr";

    StartDatabase start = ChooseStartDatabase(db, gone);
    EXPECT_EQ(start.path, db);
    EXPECT_EQ(start.problem, "");

    start = ChooseStartDatabase("", db);
    EXPECT_EQ(start.path, db);
    EXPECT_EQ(start.problem, "");

    start = ChooseStartDatabase("", gone);
    EXPECT_EQ(start.path, fs::path());
    EXPECT_EQ(start.problem, "");

    struct Case
    {
        fs::path named;
        const char* cause;
    };
    for (const Case& c : {Case{gone, "The file does not exist."},
                          Case{folder.path, "It is a folder, not a database file."}})
    {
        start = ChooseStartDatabase(c.named, db);
        EXPECT_EQ(start.path, fs::path()) << c.named;
        EXPECT_EQ(start.problem, "Error: Could not open the database named on the command line:\n" +
                                     c.named.lexically_normal().string() + "\n" + c.cause);
    }

    // A named pipe, named or the most recent, is looked at and never opened (its open would wait
    // for another program; its other end is never opened here): named, it is said as such.
    const fs::path pipe = folder.path / "pipe.cvr";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    ASSERT_TRUE(testsupport::EndsWithoutWaiting(
        [&]
        {
            start = ChooseStartDatabase(pipe, db);
            EXPECT_EQ(start.path, fs::path());
            EXPECT_EQ(start.problem,
                      "Error: Could not open the database named on the command line:\n" +
                          pipe.string() + "\nIt is a named pipe (FIFO), not a plain file: no "
                                          "database.");
            start = ChooseStartDatabase("", pipe);
            EXPECT_EQ(start.path, fs::path());
            EXPECT_EQ(start.problem, "");
        },
        {pipe}));

    // A relative name is taken against the working folder of the start and kept whole.
    const fs::path before = fs::current_path();
    fs::current_path(folder.path);
    start = ChooseStartDatabase("demo.cvr", "");
    fs::current_path(before);
    EXPECT_EQ(start.path, db);
}

TEST(AppState, InstalledStateIsTheOneLogicCodeSees)
{
    CAppState mine;
    CAppState* previous = InstallAppState(&mine);
    AppState().m_opts.VarSortOrder = 2;
    EXPECT_EQ(mine.m_opts.VarSortOrder, 2);
    EXPECT_EQ(InstallAppState(previous), &mine);
    EXPECT_NE(&AppState(), &mine);
}

TEST(AppState, StartValues)
{
    CAppState state;
    EXPECT_EQ(state.m_nMaxMissingWx, 5);
    EXPECT_EQ(state.m_nImageType, 0);
    EXPECT_EQ(state.m_nPctWxVarID, 12);
    EXPECT_EQ(state.m_opts.CP1, 1);
    EXPECT_EQ(state.m_opts.OverlayWidth[2], 1);
    EXPECT_EQ(state.m_opts.MergeWidth[3], 1);
    EXPECT_EQ(state.m_opts.VarSortOrder, 0);
    EXPECT_EQ(state.m_dailyListOptions.largeFireAcres, 5);
    EXPECT_TRUE(state.m_dailyListOptions.reportHeader);
    EXPECT_FALSE(state.m_dailyListOptions.stationIdEachRecord);
    EXPECT_EQ(state.m_dailyListOptions.timeFormat, 2);
}

TEST(SortOrder, CaptionAndNext)
{
    const struct
    {
        int order;
        const char* caption;
        int next;
    } cases[] = {
        {0, "Current variable sort order: ID (cvrClimateOptions table)", 1},
        {1, "Current variable sort order: Alphabetical", 2},
        {2, "Current variable sort order: Group (WX/NFDRS/CFDR)", 0},
        {3, "Current variable sort order: ID (cvrClimateOptions table)", 0},
        {-1, "Current variable sort order: ID (cvrClimateOptions table)", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SortOrderCaption(c.order), c.caption) << c.order;
        EXPECT_EQ(NextSortOrder(c.order), c.next) << c.order;
    }
}

TEST(Printing, PrinterScaleWidensPensOnFinerDevices)
{
    EXPECT_EQ(PrinterScale(96, 600, 3), 18);
    EXPECT_EQ(PrinterScale(96, 72, 3), 3);
    EXPECT_EQ(PrinterScale(96, 96, 3), 3);
    EXPECT_EQ(PrinterScale(96, 300, 1), 3); // 3.125 truncated
}

TEST(DatabaseErrors, ShownAsWarning)
{
    platform::ScopedHeadless h;
    ReportDBException(std::runtime_error("no such table: cvrOpts"));
    ASSERT_EQ(h.services.Messages().size(), 1u);
    EXPECT_EQ(h.services.Messages()[0].text, "no such table: cvrOpts");
    EXPECT_EQ(h.services.Messages()[0].icon, platform::Icon::Warning);
    EXPECT_EQ(h.services.Messages()[0].buttons, platform::Buttons::Ok);
}

TEST(NewDatabase, CopiesTheTemplate)
{
    TempFolder dir;
    WriteFile(dir.path / "corvath4.cvr", "template");
    std::string error;
    const fs::path target = dir.path / "new.cvr";
    ASSERT_TRUE(CopyTemplateDatabase(TemplateDatabasePath(dir.path), target, error)) << error;
    EXPECT_EQ(ReadFile(target), "template");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2);
}

TEST(NewDatabase, FailedCopyKeepsTheExistingFile)
{
    // Regression: the chosen file used to be deleted before a copy that could fail, so a
    // missing template lost the database the user had picked to overwrite.
    TempFolder dir;
    const fs::path target = dir.path / "project.cvr";
    WriteFile(target, "stations and observations");
    std::string error;
    EXPECT_FALSE(CopyTemplateDatabase(dir.path / "corvath4.cvr", target, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(target), "stations and observations");

    // A destination folder that cannot be written also leaves the file alone.
    WriteFile(dir.path / "corvath4.cvr", "template");
    EXPECT_FALSE(CopyTemplateDatabase(dir.path / "corvath4.cvr",
                                      dir.path / "missing-folder" / "x.cvr", error));
    EXPECT_NE(error.find("Could not create"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(target), "stations and observations");
}

namespace
{
// Small databases of one table each.
void MakeSmallDatabases(std::initializer_list<fs::path> files)
{
    for (const fs::path& db : files)
    {
        CDatabase create;
        create.Open(db);
        create.ExecuteSQL("CREATE TABLE t (n INTEGER)");
        create.Close();
    }
}
} // namespace

// At the open of a database, the empty report files that killed reports left and the reports a
// killed session's windows owned go, unless another program has a database of the folder open;
// reports the user kept stay.
TEST(AbandonedFiles, EmptyReportsGoWhenNoOtherProgramUsesTheFolder)
{
    TempFolder dir;
    const fs::path ours = dir.path / "project.cvr";
    const fs::path other = dir.path / "other.cvr";
    MakeSmallDatabases({ours, other});
    WriteFile(dir.path / "CVR00001.txt", "");
    WriteFile(dir.path / "CVR00002.txt", "a report the user saved under its own name\n");
    WriteFile(dir.path / "notes.txt", "");
    // Empty files of the user's under a report's name: a link to one, and one with a second name.
    fs::create_directories(dir.path / "kept");
    WriteFile(dir.path / "kept" / "empty.txt", "");
    WriteFile(dir.path / "kept" / "also-empty.txt", "");
    fs::create_symlink(dir.path / "kept" / "empty.txt", dir.path / "CVR00004.txt");
    fs::create_hard_link(dir.path / "kept" / "also-empty.txt", dir.path / "CVR00005.txt");
    // A report that a window of a killed session had open.
    WriteFile(dir.path / "CVR00003.txt", "a report of a killed session\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        platform::MarkOwned(dir.path / "CVR00003.txt",
                            platform::StampOf(dir.path / "CVR00003.txt"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    CDatabase open;
    open.Open(ours);
    {
        // Another database of the folder in use: it may be about to fill an empty report.
        CDatabase elsewhere;
        elsewhere.Open(other);
        elsewhere.ExecuteSQL("BEGIN IMMEDIATE");
        EXPECT_EQ(RemoveAbandonedFiles(dir.path, {ours}), 0);
        EXPECT_TRUE(fs::exists(dir.path / "CVR00001.txt"));
        EXPECT_TRUE(fs::exists(dir.path / "CVR00003.txt"));
        elsewhere.ExecuteSQL("ROLLBACK");
        elsewhere.Close();
    }
    EXPECT_EQ(RemoveAbandonedFiles(dir.path, {ours}), 2);
    EXPECT_FALSE(fs::exists(dir.path / "CVR00001.txt"));
    EXPECT_FALSE(fs::exists(dir.path / "CVR00003.txt"));
    EXPECT_EQ(ReadFile(dir.path / "CVR00002.txt"), "a report the user saved under its own name\n");
    EXPECT_TRUE(fs::exists(dir.path / "notes.txt"));
    EXPECT_TRUE(fs::is_symlink(dir.path / "CVR00004.txt"));
    EXPECT_TRUE(fs::exists(dir.path / "CVR00005.txt"));
    open.Close();
}

// At the open of a database, the state files a killed session wrote beside it go (by the mark of
// its ended process, while they are still what it wrote); a whole state that no session of the
// program marked (a user's copy) and a user's file of that extension stay. The partial report
// writes a killed batch left in its run folders go too.
TEST(SessionLeftovers, StateFilesAndBatchPartialsOfKilledSessions)
{
    TempFolder dir;
    const fs::path ours = dir.path / "project.cvr";
    const fs::path other = dir.path / "other.cvr";
    MakeSmallDatabases({ours, other});
    Vornex library;
    library.iInitialize(88, 3, 300, 110, 38, 0, 1, 0, 18.0, 23.0, 150, 45.0);
    library.iSetFuelModel('G', 0);
    // The user's copy of a state, under a state file's name.
    ASSERT_EQ(library.SaveState((dir.path / "452702.nfd").string()), Vornex::kOk);
    const std::string usersCopy = ReadFile(dir.path / "452702.nfd");
    WriteFile(dir.path / "notes.nfd", "the user's own notes\n");
    // The state a killed session's run wrote.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0)
    {
        CDatabase run;
        run.Open(ours);
        const int analysis = 0;
        const auto written =
            statefiles::Write(&run, &analysis, dir.path, "452701", library.StateText());
        ::_exit(written.path == dir.path / "452701.nfd" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(fs::exists(dir.path / "452701.nfd"));

    const fs::path root = dir.path / "auto";
    const fs::path run = root / "Batch1" / "Run2";
    fs::create_directories(run);
    WriteFile(run / "Severity List.txt", "the finished report\n");
    WriteFile(root / "Batch1" / "Run2x.txt", "x");
    // The partial file of a report write whose process was killed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        fs::path created;
        const int fd = platform::CreatePartialFile(run / "Severity List.txt", created);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::vector<fs::path> partials;
    for (const auto& entry : fs::directory_iterator(run))
        if (entry.path().filename() != "Severity List.txt")
            partials.push_back(entry.path());
    ASSERT_EQ(partials.size(), 1u);

    CDatabase open;
    open.Open(ours);
    {
        // Another program with a database of the folder open: its files are left alone.
        CDatabase elsewhere;
        elsewhere.Open(other);
        elsewhere.ExecuteSQL("BEGIN IMMEDIATE");
        EXPECT_EQ(RemoveAbandonedFiles(dir.path, {ours}), 0);
        elsewhere.ExecuteSQL("ROLLBACK");
    }
    EXPECT_TRUE(fs::exists(dir.path / "452701.nfd"));

    EXPECT_EQ(RemoveAbandonedFiles(dir.path, {ours}), 1);
    EXPECT_EQ(RemoveSessionLeftovers(root), 1);
    EXPECT_FALSE(fs::exists(dir.path / "452701.nfd"));
    EXPECT_FALSE(fs::exists(partials[0]));
    EXPECT_EQ(ReadFile(dir.path / "452702.nfd"), usersCopy);
    EXPECT_EQ(ReadFile(dir.path / "notes.nfd"), "the user's own notes\n");
    EXPECT_EQ(ReadFile(run / "Severity List.txt"), "the finished report\n");
    EXPECT_TRUE(fs::exists(root / "Batch1" / "Run2x.txt"));
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string().find("corvath-owner"), std::string::npos);
    open.Close();
}

namespace
{
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
} // namespace

TEST(IndicatorBitmaps, TwentyFourBitWithoutImageSize)
{
    // 3 x 2 pixels, 24 bits: rows of 9 bytes padded to 12; header image size 0.
    std::string file = "BM";
    Put32(file, 14 + 40 + 24);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, 3);
    Put32(file, 2);
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, 0);
    Put32(file, 0); // image size 0: computed
    Put32(file, 0);
    Put32(file, 0);
    Put32(file, 0); // colours used 0: no table for 24 bits
    Put32(file, 0);
    // Bottom row: blue, green, red; top row: white, black, grey (stored B, G, R).
    const uint8_t bottom[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
    const uint8_t top[] = {255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};
    file.append(reinterpret_cast<const char*>(bottom), sizeof bottom);
    file.append(reinterpret_cast<const char*>(top), sizeof top);
    TempFolder dir;
    WriteFile(dir.path / "t.bmp", file);

    PackedDib dib;
    ASSERT_EQ(ReadPackedDib(dir.path / "t.bmp", dib), DibResult::Ok);
    EXPECT_EQ(GetDibWidth(dib), 3);
    EXPECT_EQ(GetDibHeight(dib), 2);
    EXPECT_EQ(dib.sizeImage, 24u);
    EXPECT_EQ(GetDibColorCount(dib), 0);
    EXPECT_EQ(GetDibColorTableSize(dib), 0);
    const std::vector<uint8_t> rgb = DibToRgb(dib);
    const std::vector<uint8_t> expected = {255, 255, 255, 0, 0,   0, 128, 128, 128,
                                           0,   0,   255, 0, 255, 0, 255, 0,   0};
    EXPECT_EQ(rgb, expected);
}

TEST(IndicatorBitmaps, ShippedBitmapsAreReadable)
{
    const struct
    {
        const char* name;
        int width, height;
    } files[] = {{"ry.bmp", 32, 16},   {"gy.bmp", 32, 16}, {"yr.bmp", 32, 16},
                 {"yg.bmp", 32, 16},   {"y.bmp", 16, 16},  {"stoplght.bmp", 16, 40},
                 {"check.bmp", 16, 16}};
    for (const auto& f : files)
    {
        PackedDib dib;
        ASSERT_EQ(ReadPackedDib(fs::path(CORVATH_PROGRAM_DIR) / f.name, dib), DibResult::Ok)
            << f.name;
        EXPECT_EQ(dib.width, f.width) << f.name;
        EXPECT_EQ(dib.height, f.height) << f.name;
        EXPECT_EQ(dib.bitCount, 8) << f.name;
        EXPECT_EQ(DibToRgb(dib).size(), static_cast<size_t>(f.width * f.height * 3)) << f.name;
    }
    // The stop light's top light is red, its bottom light green.
    PackedDib stop;
    ASSERT_EQ(ReadPackedDib(fs::path(CORVATH_PROGRAM_DIR) / "stoplght.bmp", stop), DibResult::Ok);
    const auto rgb = DibToRgb(stop);
    auto at = [&](int x, int y) { return &rgb[(static_cast<size_t>(y) * 16 + x) * 3]; };
    EXPECT_GT(at(8, 7)[0], 200);
    EXPECT_LT(at(8, 7)[1], 100);
    EXPECT_GT(at(8, 33)[1], 150);
    EXPECT_LT(at(8, 33)[0], 100);
}

TEST(IndicatorBitmaps, MissingAndBrokenFiles)
{
    TempFolder dir;
    PackedDib dib;
    EXPECT_EQ(ReadPackedDib(dir.path / "absent.bmp", dib), DibResult::NotFound);
    WriteFile(dir.path / "short.bmp", "BM12");
    EXPECT_EQ(ReadPackedDib(dir.path / "short.bmp", dib), DibResult::NotBitmap);
    WriteFile(dir.path / "png.bmp", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
    EXPECT_EQ(ReadPackedDib(dir.path / "png.bmp", dib), DibResult::NotBitmap);
    // A header that promises more pixel rows than the file holds.
    std::string truncated = "BM";
    Put32(truncated, 0);
    Put32(truncated, 0);
    Put32(truncated, 54);
    Put32(truncated, 40);
    Put32(truncated, 100);
    Put32(truncated, 100);
    Put16(truncated, 1);
    Put16(truncated, 24);
    truncated += std::string(24, '\0');
    WriteFile(dir.path / "cut.bmp", truncated);
    EXPECT_EQ(ReadPackedDib(dir.path / "cut.bmp", dib), DibResult::NotBitmap);
}

// A folder of the user's own files whose names only look like what killed writes, killed
// windows and killed upgrades leave: an open of a database there, a compaction, exports and an
// image save into it leave every one byte for byte, while what the program's own killed write
// and killed upgrade left is gone after the next open.
TEST(AbandonedFiles, OnlyTheProgramsOwnLeftOversGo)
{
    TempFolder dir;
    const fs::path database = dir.path / "Demo.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr", database);
    platform::ScopedHeadless ui;
    ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR);

    // A process id that no longer runs: the look-alikes name it.
    const pid_t gone = testsupport::EndedProcess();
    ASSERT_GT(gone, 0);
    const std::string pid = std::to_string(gone);
    WriteFile(dir.path / "budget.txt", "the budget");
    for (const std::string& name :
         {std::string("fires.2019-2020.partial.csv"),
          std::string("thesis.4242-3.partial-draft.txt"), std::string(".notes.2019-1.part"),
          std::string(".budget.txt.1234.owner"), std::string("Demo.cvr.2019-2020.partial"),
          std::string("Demo_v3.cvr.partial"),
          std::string(".Demo.cvr.corvath-partial-" + pid + "-1.bak"),
          std::string(".graph.png.corvath-partial-2019-2020-old"),
          std::string(".budget.txt.corvath-owner-" + pid)})
        WriteFile(dir.path / name, "the user's own " + name);
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.path))
        if (entry.path() != database)
            before[entry.path().filename().string()] = ReadFile(entry.path());

    // What the program's own killed write and killed upgrade left: a partial report, the partial
    // backup copy and a journal beside it.
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0)
    {
        platform::OutputFile report(dir.path / "CVR00000.txt");
        report.Write("half a report");
        std::fflush(report.Stream());
        fs::path backup;
        if (platform::CreatePartialFile(CCorvathDoc::BackupPath(database), backup) >= 0)
            WriteFile(backup.string() + "-journal", "journal");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(dir.path))
        left += entry.path().filename().string().find(".corvath-partial-" +
                                                      std::to_string(killed)) != std::string::npos;
    ASSERT_EQ(left, 3u);

    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(database));
        RemoveAbandonedFiles(dir.path, {database});
        // An export and an image save into the folder.
        exchange::FireExportOptions options;
        options.fields = {1, 2};
        EXPECT_TRUE(exchange::ExportFireShapefile(*doc.m_pDatabase, {}, options,
                                                  (dir.path / "Fires.shp").string())
                        .ok);
        EXPECT_TRUE(graphs::WriteImageFile(wxImage(40, 30), dir.path / "graph.png"));
        doc.OnCloseDocument();
    }
    std::string message;
    EXPECT_EQ(CompactDatabaseInPlace(database, &message), COMPACT_OK) << message;
    {
        CCorvathDoc again;
        ASSERT_TRUE(again.OnOpenDocument(database));
        RemoveAbandonedFiles(dir.path, {database});
        again.OnCloseDocument();
    }

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path))
        names.insert(entry.path().filename().string());
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(ReadFile(dir.path / name), bytes) << name;
    std::set<std::string> expected = {"Demo.cvr",  "Fires.shp", "Fires.shx",
                                      "Fires.dbf", "Fires.prj", "graph.png"};
    for (const auto& [name, bytes] : before)
        expected.insert(name);
    EXPECT_EQ(names, expected);
}

// An image and the fire shapefile, given a named pipe (or a link to one) or a second name (a hard
// link) of a closed database as their file: refused by what it is before anything opens it (the
// pipe's other end is never opened: nothing waited), and the database keeps every byte.
TEST(WriteTargets, ImagesAndShapefilesRefuseAPipeAndASecondNameOfADatabase)
{
    TempFolder dir;
    const fs::path database = dir.path / "Demo.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr", database);
    const fs::path closed = dir.path / "Closed.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr", closed);
    const std::string closedBytes = ReadFile(closed);
    platform::ScopedHeadless ui;
    ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR);
    const fs::path pipe = dir.path / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    fs::create_symlink(pipe, dir.path / "Fires.shp");
    fs::create_hard_link(closed, dir.path / "graph.png");
    fs::create_hard_link(closed, dir.path / "Other.shp");

    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(database));
    ASSERT_TRUE(testsupport::EndsWithoutWaiting(
        [&]
        {
            EXPECT_EQ(graphs::WriteImageFileError(wxImage(40, 30), pipe), platform::kNotPlainFile);
            EXPECT_NE(graphs::SaveImageFailedText(platform::kNotPlainFile, pipe)
                          .find("It is a named pipe (FIFO), not a plain file"),
                      std::string::npos);
            EXPECT_EQ(graphs::WriteImageFileError(wxImage(40, 30), dir.path / "graph.png"),
                      platform::kInUse);
            exchange::FireExportOptions options;
            options.fields = {1, 2};
            for (const char* name : {"Fires.shp", "Other.shp"})
            {
                SCOPED_TRACE(name);
                const exchange::FireExportResult result = exchange::ExportFireShapefile(
                    *doc.m_pDatabase, {}, options, (dir.path / name).string());
                EXPECT_FALSE(result.ok);
                EXPECT_NE(result.message.find(std::string(name) == "Fires.shp"
                                                  ? "not a plain file"
                                                  : "another name (a hard link) of a database"),
                          std::string::npos)
                    << result.message;
            }
        },
        {pipe}));
    doc.OnCloseDocument();
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(dir.path / "Fires.shp"));
    EXPECT_EQ(ReadFile(closed), closedBytes);
    EXPECT_TRUE(fs::equivalent(closed, dir.path / "graph.png"));
    EXPECT_TRUE(fs::equivalent(closed, dir.path / "Other.shp"));
}
