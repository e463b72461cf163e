// The workbench under a virtual display: start-up, the main frame with its menus, toolbar and
// status bar, database windows through the templates, the close-all commands, the question
// before a database window with dependent windows closes, and shutdown.
//
// One application object serves the whole program, so the tests run in order on one start-up.
#include "tests/app/stored_value.h"
#include "tests/app/test_workbench.h"
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/full_disk.h"
#include "tests/support/wx_test_app.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/DibPaint.h"
#include "app/MDIClientWnd.h"
#include "app/MainFrame.h"
#include "app/ReportOptionsSheet.h"
#include "app/RichDoc.h"
#include "app/TextReport.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "engine/ui/ClimateView.h"
#include "graphs/ui/GraphOptionsSheet.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace
{
fs::path g_dir;        // scratch folder of this run
fs::path g_configFile; // the recent-file list

using TestApp = apptest::CTestWorkbenchApp;

TestApp* g_app = nullptr;
wxGUIEventLoop* g_loop = nullptr;

// An empty file is an empty database.
void Touch(const fs::path& file, const std::string& text = std::string())
{
    std::ofstream(file) << text;
}

// The view of a window that depends on a database document (as the climatology options do).
class DependentView : public wxView
{
public:
    void OnDraw(wxDC*) override {}
    bool OnClose(bool) override { return true; }
};

// A plain-frame window ("CMDIChildWnd") on a database document.
void OpenDependentWindow(wxDocument* doc, const wxString& title)
{
    auto* view = new DependentView;
    view->SetDocument(doc);
    auto* frame = new CMDIChildWnd(doc, view, CMainFrame::Get(), title);
    view->SetFrame(frame);
    frame->Show();
    wxtest::Flush();
}

// A new database: a copy of the template database.
void NewDatabaseFile(const fs::path& file)
{
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file,
                  fs::copy_options::overwrite_existing);
}

// A database window on a new file of the scratch folder.
wxDocument* OpenNewDatabase(const std::string& name)
{
    NewDatabaseFile(g_dir / name);
    wxDocument* doc = g_app->OpenDatabase(g_dir / name);
    wxtest::Flush();
    return doc;
}

// Every window closed, so that each test starts from the bare main frame.
void CloseEverything()
{
    CMainFrame::Get()->CloseAllWindows();
    wxtest::Flush();
}

std::vector<wxString> FrameKinds()
{
    std::vector<wxString> kinds;
    for (wxMDIChildFrame* frame : CMainFrame::Get()->ChildFrames())
        kinds.push_back(CMainFrame::FrameClassName(frame));
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

class ShellEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        std::random_device rd;
        g_dir = fs::temp_directory_path() / ("corvath-shell-" + std::to_string(rd()));
        fs::create_directories(g_dir);
        g_configFile = g_dir / "Corvath4.ini";
        // The most recent database of the last run has been deleted since.
        Touch(g_configFile, "[Recent File List]\nFile1=" + (g_dir / "gone.cvr").string() + "\n");

        static int argc = 1;
        static char name[] = "corvath";
        static char* argv[] = {name, nullptr};
        wxtest::HandleAssertions();
        g_app = new TestApp(g_configFile);
        wxApp::SetInstance(g_app);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        g_loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(g_loop);
        ASSERT_TRUE(g_app->CallOnInit());
        wxtest::Flush();
    }
    void TearDown() override
    {
        wxEventLoopBase::SetActive(nullptr);
        delete g_loop;
        wxEntryCleanup();
        std::error_code ec;
        fs::remove_all(g_dir, ec);
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);
} // namespace

TEST(Shell, StartsWithMainFrameMenusToolbarAndStatusBar)
{
    CMainFrame* frame = CMainFrame::Get();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Corvath");

    wxMenuBar* menus = frame->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->GetMenuCount(), 2u);
    EXPECT_EQ(menus->GetMenuLabel(0), "&File");
    EXPECT_EQ(menus->GetMenuLabel(1), "&Help");
    EXPECT_NE(menus->FindItem(cmd::ID_FILE_NEW_DB), nullptr);
    EXPECT_NE(menus->FindItem(cmd::ID_NASF_GUIDE), nullptr);

    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(tools, nullptr);
    EXPECT_NE(tools->FindById(cmd::ID_WEATHER_CLIMATOLOGY), nullptr);
    EXPECT_EQ(tools->GetToolShortHelp(cmd::ID_DATA_IMPORT), "Data Import");
    EXPECT_EQ(tools->GetToolLongHelp(cmd::ID_DATA_IMPORT),
              "Import External Weather, Fire and Station Data");

    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 4);
    EXPECT_EQ(status->GetStatusText(0), corvath::SortOrderCaption(0));
}

TEST(Shell, ProgramFolderFilesAreLoaded)
{
    EXPECT_EQ(g_app->m_strProgramFolder, fs::path(CORVATH_PROGRAM_DIR));
    EXPECT_EQ(g_app->m_strLastFolder, g_app->m_strProgramFolder);
    EXPECT_EQ(g_app->m_rcDIB[CCorvathApp::kStopLight], wxRect(0, 0, 16, 40));
    EXPECT_EQ(g_app->m_rcDIB[CCorvathApp::kGY], wxRect(0, 0, 32, 16));
    EXPECT_NE(g_app->Dib(CCorvathApp::kCheck), nullptr);
}

TEST(Shell, IndicatorBitmapsPaintUnscaledAndStretched)
{
    const corvath::PackedDib* stop = g_app->Dib(CCorvathApp::kStopLight);
    ASSERT_NE(stop, nullptr);
    wxBitmap target(40, 80);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // Unscaled at the top left, and the whole light stretched to twice its size.
        EXPECT_TRUE(PaintDIB(dc, wxRect(0, 0, 16, 40), stop, wxRect(0, 0, 16, 40)));
        EXPECT_TRUE(PaintDIB(dc, wxRect(16, 0, 24, 80), stop, wxRect(0, 0, 12, 40)));
        EXPECT_FALSE(PaintDIB(dc, wxRect(0, 0, 16, 40), nullptr, wxRect(0, 0, 16, 40)));
    }
    const wxImage image = target.ConvertToImage();
    // Red light on top, green at the bottom; the stretched copy keeps the order.
    EXPECT_GT(image.GetRed(8, 7), 200);
    EXPECT_LT(image.GetGreen(8, 7), 100);
    EXPECT_GT(image.GetGreen(8, 33), 150);
    EXPECT_GT(image.GetRed(28, 14), 200);
    EXPECT_GT(image.GetGreen(28, 66), 150);
}

// The background picture of the document area: the whole picture stretched over the whole
// area, and the default background without the file (nothing said).
TEST(Shell, BackgroundPictureIsStretchedOverTheDocumentArea)
{
    // A 16 x 16 picture of four coloured quarters (24 bits, rows bottom first, each row 48
    // bytes): red top left, green top right, blue bottom left, yellow bottom right.
    const fs::path file = g_dir / "quarters.bmp";
    {
        std::string data;
        auto put = [&data](std::uint32_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                data += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        data += "BM";
        put(54 + 16 * 48, 4);
        put(0, 4);
        put(54, 4);
        for (std::uint32_t v : {40u, 16u, 16u})
            put(v, 4);
        put(1, 2);
        put(24, 2);
        for (int i = 0; i < 6; ++i)
            put(0, 4);
        for (int row = 15; row >= 0; --row)
            for (int x = 0; x < 16; ++x)
            {
                const bool top = row < 8, left = x < 8;
                const unsigned char r = (top && left) || (!top && !left) ? 255 : 0;
                const unsigned char g = !left ? 255 : 0;
                const unsigned char b = !top && left ? 255 : 0;
                data += static_cast<char>(b);
                data += static_cast<char>(g);
                data += static_cast<char>(r);
            }
        std::ofstream(file, std::ios::binary) << data;
    }
    CMDIClientWnd picture;
    ASSERT_TRUE(picture.Load(file));
    wxBitmap target(200, 100);
    {
        wxMemoryDC dc(target);
        EXPECT_TRUE(picture.Paint(dc, wxRect(0, 0, 200, 100), *wxWHITE));
    }
    const wxImage painted = target.ConvertToImage();
    struct Corner
    {
        int x, y;
        unsigned char r, g, b;
    };
    for (const Corner& c : {Corner{5, 5, 255, 0, 0}, Corner{194, 5, 0, 255, 0},
                            Corner{5, 94, 0, 0, 255}, Corner{194, 94, 255, 255, 0}})
    {
        EXPECT_NEAR(painted.GetRed(c.x, c.y), c.r, 24) << c.x << "," << c.y;
        EXPECT_NEAR(painted.GetGreen(c.x, c.y), c.g, 24) << c.x << "," << c.y;
        EXPECT_NEAR(painted.GetBlue(c.x, c.y), c.b, 24) << c.x << "," << c.y;
    }

    // Without the file: the default background, nothing said.
    platform::ScopedHeadless headless;
    CMDIClientWnd missing;
    EXPECT_FALSE(missing.Load(g_dir / "no-such-picture.bmp"));
    {
        wxMemoryDC dc(target);
        EXPECT_FALSE(missing.Paint(dc, wxRect(0, 0, 200, 100), wxColour(212, 208, 200)));
    }
    const wxImage plain = target.ConvertToImage();
    for (const wxPoint& at : {wxPoint(5, 5), wxPoint(100, 50), wxPoint(194, 94)})
        EXPECT_EQ(wxColour(plain.GetRed(at.x, at.y), plain.GetGreen(at.x, at.y),
                           plain.GetBlue(at.x, at.y)),
                  wxColour(212, 208, 200));
    EXPECT_TRUE(headless.services.Messages().empty());

    // The main window shows the program's picture while no document window is open, over the
    // whole area below the toolbar, at every size.
    CMainFrame* main = CMainFrame::Get();
    ASSERT_TRUE(main->m_wndClient.IsLoaded());
    CloseEverything();
    for (const wxSize& size : {wxSize(900, 640), wxSize(700, 500)})
    {
        main->SetSize(size);
        wxtest::Flush();
        main->Refresh();
        wxtest::Settle(main); // at its size, drawn again
        const wxRect area = main->GetClientWindow()->GetRect();
        ASSERT_GT(area.width, 100);
        wxBitmap shown(area.GetSize());
        {
            wxMemoryDC memory(shown);
            wxClientDC screen(main);
            memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        }
        if (const char* dir = std::getenv("CORVATH_SHOT_DIR"))
            shown.SaveFile(wxString::Format("%s/background_%dx%d.png", dir, size.x, size.y),
                           wxBITMAP_TYPE_PNG);
        // The picture's evening sky at the top, its darkest ridge at the bottom.
        const wxImage screenImage = shown.ConvertToImage();
        const int x = area.width / 2;
        EXPECT_LT(screenImage.GetRed(x, 2), screenImage.GetBlue(x, 2)) << size.x;
        EXPECT_LT(screenImage.GetBlue(x, area.height - 3), 110) << size.x;
        EXPECT_GT(screenImage.GetGreen(x, area.height - 3), screenImage.GetBlue(x, area.height - 3))
            << size.x;
    }
}

TEST(Shell, EachMissingIndicatorBitmapIsReported)
{
    platform::ScopedHeadless headless;
    const fs::path programFolder = g_app->m_strProgramFolder;
    g_app->m_strProgramFolder = g_dir / "empty";
    g_app->LoadIndicatorBitmaps();
    g_app->m_strProgramFolder = programFolder;
    ASSERT_EQ(headless.services.Messages().size(), 7u);
    for (const auto& message : headless.services.Messages())
    {
        EXPECT_EQ(message.text, "File Not Found!");
        EXPECT_EQ(message.icon, platform::Icon::Error);
    }
    EXPECT_EQ(g_app->m_rcDIB[CCorvathApp::kY], wxRect());
    EXPECT_EQ(g_app->Dib(CCorvathApp::kY), nullptr);
    g_app->LoadIndicatorBitmaps();
    EXPECT_EQ(g_app->m_rcDIB[CCorvathApp::kY], wxRect(0, 0, 16, 16));
}

TEST(Shell, StatusTextStaysAfterPrompts)
{
    CMainFrame* frame = CMainFrame::Get();
    frame->SetStatusText("Current variable sort order: Alphabetical");
    ASSERT_NE(OpenNewDatabase("status.cvr"), nullptr);
    frame->UpdateWindowMenu();
    wxMenuEvent highlighted(wxEVT_MENU_HIGHLIGHT, cmd::ID_DATA_IMPORT);
    frame->ProcessWindowEvent(highlighted);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0),
              "Import External Weather, Fire and Station Data");
    wxMenuEvent closed(wxEVT_MENU_CLOSE);
    frame->ProcessWindowEvent(closed);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Current variable sort order: Alphabetical");
    frame->SetStatusText(wxString::FromUTF8(corvath::SortOrderCaption(0)));
    CloseEverything();
}

TEST(Shell, WorkingDialogPumpsAndCancels)
{
    auto working = platform::Get().StartWorking("Working");
    working->SetMessage("Reading observations");
    working->SetCount(10);
    working->SetProgress(50);
    EXPECT_TRUE(working->Pump());
    EXPECT_FALSE(working->Cancelled());
    // The other windows take no input while it is open.
    EXPECT_FALSE(CMainFrame::Get()->IsEnabled());

    wxWindow* cancel = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (top->GetLabel() == "Working")
            cancel = top->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->ProcessWindowEvent(click);
    EXPECT_TRUE(working->Cancelled());
    EXPECT_FALSE(working->Pump());
    working->Reset();
    EXPECT_FALSE(working->Cancelled());
    working.reset();
    wxtest::Flush();
    EXPECT_TRUE(CMainFrame::Get()->IsEnabled());
}

TEST(Shell, MissingRecentDatabaseIsSkippedSilently)
{
    EXPECT_TRUE(CMainFrame::Get()->ChildFrames().empty());
    EXPECT_TRUE(g_app->GetDocManager()->GetDocuments().empty());
    // The entry stays in the list.
    bool listed = false;
    for (size_t i = 0; i < g_app->GetDocManager()->GetHistoryFilesCount(); ++i)
        listed =
            listed || g_app->GetDocManager()->GetHistoryFile(i) == (g_dir / "gone.cvr").string();
    EXPECT_TRUE(listed);
}

TEST(Shell, CommandsWithoutTheirWindowAreDisabled)
{
    CMainFrame* frame = CMainFrame::Get();
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxToolBar* tools = frame->GetToolBar();
    tools->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(tools->GetToolEnabled(cmd::ID_WEATHER_CLIMATOLOGY));
    // Overlays acts on a statistics graph window; the graph options sheet on a working-set,
    // climatology or graph window.
    EXPECT_FALSE(tools->GetToolEnabled(cmd::ID_OVERLAYS));
    EXPECT_FALSE(tools->GetToolEnabled(cmd::ID_GRAPH_OPTIONS));
    EXPECT_TRUE(tools->GetToolEnabled(wxID_ABOUT));
    EXPECT_TRUE(tools->GetToolEnabled(cmd::ID_NASF_GUIDE));
}

TEST(Shell, OpensADatabaseWindowThroughItsTemplate)
{
    platform::ScopedHeadless headless;
    const fs::path file = g_dir / "Project One.cvr";
    NewDatabaseFile(file);
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<CDatabaseDocument*>(doc), nullptr);
    EXPECT_EQ(doc->GetDocumentTemplate(), g_app->FindTemplate("Corvat"));
    EXPECT_EQ(FrameKinds(), std::vector<wxString>{"CChildFrame"});
    wxMDIChildFrame* frame = CMainFrame::Get()->ChildFrames().front();
    EXPECT_EQ(frame->GetTitle(), "Project One.cvr - Working Set");
    CMainFrame::Get()->UpdateWindowMenu();
    EXPECT_EQ(CMainFrame::Get()->GetTitle(), "Corvath - Project One.cvr - Working Set");
    // The database window's menu is on show while it is active.
    CMainFrame::Get()->UpdateWindowMenu();
    ASSERT_NE(CMainFrame::Get()->GetMenuBar(), nullptr);
    EXPECT_NE(CMainFrame::Get()->GetMenuBar()->FindMenu("Weathe&r"), wxNOT_FOUND);
    EXPECT_EQ(g_app->m_strDatabaseFolder, g_dir);
    EXPECT_EQ(g_app->m_strLastFolder, g_dir);
    EXPECT_EQ(g_app->GetDocManager()->GetHistoryFile(0), file.string());
    EXPECT_TRUE(headless.services.Messages().empty());

    // The same file again brings its window forward instead of opening a second one.
    EXPECT_EQ(g_app->OpenDatabase(file), doc);
    EXPECT_EQ(CMainFrame::Get()->ChildFrames().size(), 1u);
    CloseEverything();
    EXPECT_TRUE(g_app->GetDocManager()->GetDocuments().empty());
}

TEST(Shell, UnknownExtensionOpensAsDatabaseAndMissingFileIsReported)
{
    platform::ScopedHeadless headless;
    const fs::path other = g_dir / "project.dat";
    NewDatabaseFile(other);
    wxDocument* doc = g_app->OpenDatabase(other);
    wxtest::Flush();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(dynamic_cast<CDatabaseDocument*>(doc), nullptr);
    // Not a database name: not in the recent-file list.
    EXPECT_NE(g_app->GetDocManager()->GetHistoryFile(0), other.string());
    doc->GetFirstView()->GetFrame()->Close(true);
    wxtest::Flush();

    const size_t before = g_app->GetDocManager()->GetDocuments().size();
    EXPECT_EQ(g_app->OpenDatabase(g_dir / "absent.cvr"), nullptr);
    wxtest::Flush();
    EXPECT_EQ(g_app->GetDocManager()->GetDocuments().size(), before);
    EXPECT_TRUE(headless.services.HasMessageContaining("Error: File does not exist:"));

    // A file that is not a database: the driver's message in a warning box, no window.
    headless.services.ClearMessages();
    Touch(g_dir / "notes.cvr", std::string(4096, 'n'));
    EXPECT_EQ(g_app->OpenDatabase(g_dir / "notes.cvr"), nullptr);
    wxtest::Flush();
    EXPECT_EQ(g_app->GetDocManager()->GetDocuments().size(), before);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].icon, platform::Icon::Warning);
    CloseEverything();
}

// A failed open closes no window of the databases already open.
TEST(Shell, FailedOpenClosesNoOtherWindow)
{
    platform::ScopedHeadless headless;
    wxDocument* doc = OpenNewDatabase("open.cvr");
    ASSERT_NE(doc, nullptr);
    OpenDependentWindow(doc, "Climatology");
    const std::vector<wxString> before = FrameKinds();
    ASSERT_EQ(before.size(), 2u);
    Touch(g_dir / "junk.cvr", std::string(4096, 'j'));
    EXPECT_EQ(g_app->OpenDatabase(g_dir / "junk.cvr"), nullptr);
    std::ofstream(g_dir / "empty.cvr").close();
    EXPECT_EQ(g_app->OpenDatabase(g_dir / "empty.cvr"), nullptr);
    wxtest::Flush();
    EXPECT_EQ(FrameKinds(), before);
    CloseEverything();
}

TEST(Shell, CalculatorCommandBelongsToTheDatabaseWindow)
{
    platform::ScopedHeadless headless;
    CMainFrame* main = CMainFrame::Get();
    wxToolBar* tools = main->GetToolBar();
    tools->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(tools->GetToolEnabled(cmd::ID_WEATHER_CALCULATOR));

    ASSERT_NE(OpenNewDatabase("calculator.cvr"), nullptr);
    tools->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(tools->GetToolEnabled(cmd::ID_WEATHER_CALCULATOR));
    // Weather > Climatology belongs to the database window too.
    EXPECT_TRUE(tools->GetToolEnabled(cmd::ID_WEATHER_CLIMATOLOGY));

    // Without the calculator in the program folder the command says so and nothing changes.
    const fs::path programFolder = g_app->m_strProgramFolder;
    g_app->m_strProgramFolder = g_dir;
    wxCommandEvent command(wxEVT_MENU, cmd::ID_WEATHER_CALCULATOR);
    main->ProcessWindowEvent(command);
    g_app->m_strProgramFolder = programFolder;
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "Error launching the Mireth.");
    EXPECT_EQ(FrameKinds(), std::vector<wxString>{"CChildFrame"});
    CloseEverything();
}

TEST(Shell, EnableRunSavingTogglesRunSaveOnWithItsCheckMark)
{
    platform::ScopedHeadless headless;
    CMainFrame* main = CMainFrame::Get();
    ASSERT_NE(OpenNewDatabase("runsaving.cvr"), nullptr);
    main->UpdateWindowMenu();
    wxMenuBar* menus = main->GetMenuBar();
    ASSERT_NE(menus, nullptr);
    wxMenuItem* item = menus->FindItem(cmd::ID_ENABLE_RUN_SAVING);
    ASSERT_NE(item, nullptr);
    const fs::path file = g_dir / "runsaving.cvr";
    auto state = [&]
    {
        main->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (wxMenu* menu = item->GetMenu())
            menu->UpdateUI(main);
        return std::make_pair(item->IsEnabled(), item->IsChecked());
    };
    const std::string before = apptest::Stored(file, "SELECT RunSaveOn FROM cvrOpts");
    const bool wasOn = before == "1";
    EXPECT_EQ(state(), std::make_pair(true, wasOn));

    wxCommandEvent command(wxEVT_MENU, cmd::ID_ENABLE_RUN_SAVING);
    main->ProcessWindowEvent(command);
    EXPECT_EQ(apptest::Stored(file, "SELECT RunSaveOn FROM cvrOpts"), wasOn ? "0" : "1");
    EXPECT_EQ(state(), std::make_pair(true, !wasOn));
    main->ProcessWindowEvent(command);
    EXPECT_EQ(apptest::Stored(file, "SELECT RunSaveOn FROM cvrOpts"), before);
    EXPECT_EQ(state(), std::make_pair(true, wasOn));
    EXPECT_TRUE(headless.services.Messages().empty());
    CloseEverything();
}

// Batch > Enable Run Saving on a full disk: the switch cannot be stored, so it stays as it was
// with its check mark, and the message says what could not be stored. (The switch was flipped
// first: the mark showed run saving on while RunSaveOn stayed 0 and no run was saved.)
TEST(Shell, EnableRunSavingOnAFullDiskKeepsTheStoredSwitchAndItsMark)
{
    platform::ScopedHeadless headless;
    CMainFrame* main = CMainFrame::Get();
    auto* doc = dynamic_cast<CDatabaseDocument*>(OpenNewDatabase("runsaving-full.cvr"));
    ASSERT_NE(doc, nullptr);
    CDatabase* db = doc->Database();
    ASSERT_NE(db, nullptr);
    main->UpdateWindowMenu();
    wxMenuItem* item = main->GetMenuBar()->FindItem(cmd::ID_ENABLE_RUN_SAVING);
    ASSERT_NE(item, nullptr);
    const fs::path file = g_dir / "runsaving-full.cvr";
    auto checked = [&]
    {
        main->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (wxMenu* menu = item->GetMenu())
            menu->UpdateUI(main);
        return item->IsChecked();
    };
    const std::string before = apptest::Stored(file, "SELECT RunSaveOn FROM cvrOpts");
    const bool wasOn = before == "1";
    ASSERT_EQ(checked(), wasOn);

    // The write-ahead log emptied, then no room for the page the switch is written in.
    db->ExecuteDirect("PRAGMA wal_checkpoint(TRUNCATE)");
    wxCommandEvent command(wxEVT_MENU, cmd::ID_ENABLE_RUN_SAVING);
    {
        testsupport::ScopedFullDisk full(100);
        ASSERT_TRUE(full.Active());
        main->ProcessWindowEvent(command);
    }
    EXPECT_EQ(apptest::Stored(file, "SELECT RunSaveOn FROM cvrOpts"), before);
    EXPECT_EQ(checked(), wasOn);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text.rfind(
                  std::string("Error: Run saving could not be turned ") + (wasOn ? "off" : "on") +
                      "; it stays " + (wasOn ? "on" : "off") +
                      ".\nThe switch (RunSaveOn of the program options, table cvrOpts) could "
                      "not be stored in the database:\n",
                  0),
              0u)
        << headless.services.Messages()[0].text;

    // With room on the disk again the switch is stored and shown.
    main->ProcessWindowEvent(command);
    EXPECT_EQ(apptest::Stored(file, "SELECT RunSaveOn FROM cvrOpts"), wasOn ? "0" : "1");
    EXPECT_EQ(checked(), !wasOn);
    EXPECT_EQ(headless.services.Messages().size(), 1u);
    CloseEverything();
}

TEST(Shell, EveryDatabaseWritesTheOptionsInForceWhenItCloses)
{
    // Database A opened, then B; B closed; then a program option is changed and stored through
    // the graph options: A, closed last, keeps the option as it stands then.
    platform::ScopedHeadless headless;
    CMainFrame* main = CMainFrame::Get();
    corvath::CAppState& app = corvath::AppState();
    const int colour = app.m_opts.CP1Color;
    ASSERT_NE(OpenNewDatabase("optionsA.cvr"), nullptr);
    ASSERT_NE(OpenNewDatabase("optionsB.cvr"), nullptr);
    wxCommandEvent close(wxEVT_MENU, wxID_CLOSE); // File > Close on B, the active window
    main->ProcessWindowEvent(close);
    wxtest::Flush();
    ASSERT_EQ(main->GetDocumentManager()->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(
        fs::path(
            main->GetDocumentManager()->GetDocumentsVector().front()->GetFilename().utf8_string()),
        g_dir / "optionsA.cvr");

    wxCommandEvent options(wxEVT_MENU, cmd::ID_GRAPH_OPTIONS);
    main->ProcessWindowEvent(options);
    wxtest::Flush();
    auto* sheet = dynamic_cast<CGraphPropSheet*>(main->m_pGraphSheet);
    ASSERT_NE(sheet, nullptr);
    sheet->ShowPage(0);
    const unsigned long chosen = 0x2050A0;
    ASSERT_NE(static_cast<unsigned long>(colour), chosen);
    sheet->GeneralPage()->m_cp1Colour->SetColor(chosen);
    wxWindow* setDefault = sheet->FindWindow(1164); // "Set As Default"
    ASSERT_NE(setDefault, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, setDefault->GetId());
    press.SetEventObject(setDefault);
    setDefault->ProcessWindowEvent(press);
    EXPECT_EQ(static_cast<unsigned long>(app.m_opts.CP1Color), chosen);

    wxCommandEvent closeAll(wxEVT_MENU, cmd::ID_CLOSE_ALL_WINDOWS);
    main->ProcessWindowEvent(closeAll);
    wxtest::Flush();
    EXPECT_EQ(apptest::Stored(g_dir / "optionsA.cvr", "SELECT CP1Color FROM cvrOpts"),
              std::to_string(chosen));
    EXPECT_TRUE(headless.services.Messages().empty());
    app.m_opts.CP1Color = colour;
    CloseEverything();
}

TEST(Shell, CloseReportsAndGraphsKeepsDatabaseAndClimatologyWindows)
{
    platform::ScopedHeadless headless;
    CMainFrame* main = CMainFrame::Get();
    wxDocument* doc = OpenNewDatabase("reports.cvr");
    ASSERT_NE(doc, nullptr);
    new wxMDIChildFrame(main, wxID_ANY, "A report");
    OpenDependentWindow(doc, "Climatology");
    EXPECT_EQ(main->ChildFrames().size(), 3u);
    main->CloseReportsAndGraphs();
    wxtest::Flush();
    EXPECT_EQ(FrameKinds(), (std::vector<wxString>{"CChildFrame", "CMDIChildWnd"}));
    CloseEverything();
    EXPECT_TRUE(FrameKinds().empty());
}

TEST(Shell, ClosingADatabaseWindowAsksAboutItsDependentWindows)
{
    platform::ScopedHeadless headless;
    // A second database with a dependent window of its own is left alone.
    wxDocument* other = OpenNewDatabase("other.cvr");
    wxDocument* doc = OpenNewDatabase("dependent.cvr");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(doc, nullptr);
    OpenDependentWindow(other, "Climatology of the other database");
    // No dependent window of its own: closing asks nothing.
    doc->GetFirstView()->GetFrame()->Close(false);
    wxtest::Flush();
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(FrameKinds(), (std::vector<wxString>{"CChildFrame", "CMDIChildWnd"}));
    doc = OpenNewDatabase("dependent.cvr");
    OpenDependentWindow(doc, "Climatology");

    auto* database = dynamic_cast<wxMDIChildFrame*>(doc->GetFirstView()->GetFrame());
    ASSERT_NE(database, nullptr);

    headless.services.QueueAnswer(platform::Answer::Cancel);
    database->Close(false);
    wxtest::Flush();
    EXPECT_EQ(FrameKinds(), (std::vector<wxString>{"CChildFrame", "CChildFrame", "CMDIChildWnd",
                                                   "CMDIChildWnd"}));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].buttons, platform::Buttons::OkCancelDefaultCancel);
    EXPECT_NE(headless.services.Messages()[0].text.find("has dependent windows open"),
              std::string::npos);

    // File > Close asks the same question.
    headless.services.QueueAnswer(platform::Answer::Cancel);
    database->Activate();
    wxtest::Flush();
    wxCommandEvent close(wxEVT_MENU, wxID_CLOSE);
    CMainFrame::Get()->ProcessWindowEvent(close);
    wxtest::Flush();
    EXPECT_EQ(headless.services.Messages().size(), 2u);
    EXPECT_EQ(FrameKinds().size(), 4u);

    headless.services.QueueAnswer(platform::Answer::Ok);
    database->Close(false);
    wxtest::Flush();
    EXPECT_EQ(FrameKinds(), (std::vector<wxString>{"CChildFrame", "CMDIChildWnd"}));
    EXPECT_EQ(g_app->GetDocManager()->GetDocuments().size(), 1u);
    CloseEverything();
}

// ---------------------------------------------------------------------------------------------
// The working-set form of a database window.

namespace
{

// A database with three stations, observations and a SIG:
//   041203 Cedar: daily rows 1990..2005 and one hourly row;
//   1234 Short (a four-character identifier): daily rows 2001..2003;
//   SIG North: 041203, 000000 (no station row), 1234.
// The stored working set names 041203 with the years 1985..1999.
fs::path ViewDatabase(const std::string& name)
{
    const fs::path file = g_dir / name;
    NewDatabaseFile(file);
    CDatabase db;
    db.Open(file);
    db.ExecuteDirect(
        "INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, Elevation, "
        "LatDegrees, Aspect, PsnOnSlope, UseStick) VALUES "
        "('041203', 'Cedar', 'G', 2, 3, 1500, 45.5, '4', 'M', 1), "
        "('1234', 'Short', 'U', 1, 2, 800, 40, '0', 'L', 1)");
    db.BeginTrans();
    for (int year = 1990; year <= 2005; ++year)
        db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Hour) VALUES "
                         "('041203', '" +
                         std::to_string(year) + "-06-01 13:00:00', 1, 13)");
    db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Hour) VALUES "
                     "('041203', '1995-06-01 14:00:00', 0, 14)");
    for (int year = 2001; year <= 2003; ++year)
        db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Hour) VALUES "
                         "('1234', '" +
                         std::to_string(year) + "-06-01 13:00:00', 1, 13)");
    db.CommitTrans();
    db.ExecuteDirect("INSERT INTO cvrSIGS (SIG) VALUES ('North')");
    db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('North', '041203'), "
                     "('North', '000000'), ('North', '1234')");
    db.ExecuteDirect("UPDATE cvrDescription SET [SIG/Station] = '041203', StartYear = 1985, "
                     "EndYear = 1999, StartMonth = 'June', StartDay = 1, "
                     "EndMonth = 'September', EndDay = 30, PeriodLength = '1'");
    db.Close();
    return file;
}

using apptest::ClimateRow;
using apptest::Select;
using apptest::Stored;

// A handler of a command further along the route than the view.
int g_handled = 0;
void CountHandled(wxCommandEvent&)
{
    ++g_handled;
}

} // namespace

TEST(WorkingSetView, ShowsTheStoredChoiceWithinItsDataYears)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("form.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    ASSERT_NE(doc, nullptr);
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(view->m_databaseName->GetValue(), "form");
    EXPECT_EQ(view->m_description->GetValue(), "Default Working Set");
    ASSERT_EQ(view->m_station->GetCount(), 3u);
    EXPECT_EQ(view->m_station->GetString(0), "041203 - Cedar");
    EXPECT_EQ(view->m_station->GetString(1), "1234 - Short");
    EXPECT_EQ(view->m_station->GetString(2), "SIG - North");
    EXPECT_EQ(view->m_station->GetStringSelection(), "041203 - Cedar");
    // The stored years 1985..1999 limited to the data years 1990..2005.
    EXPECT_EQ(view->m_dataYears->GetLabel(), "Data Years (1990 - 2005)");
    EXPECT_EQ(view->m_startYear->GetValue(), "1990");
    EXPECT_EQ(view->m_endYear->GetValue(), "1999");
    EXPECT_EQ(view->m_startMonth->GetStringSelection(), "June");
    EXPECT_EQ(view->m_endDay->GetValue(), "30");
    EXPECT_EQ(view->m_periodLength->GetStringSelection(), "1");
    EXPECT_EQ(view->m_bHasHourly, 1);
    ASSERT_EQ(view->m_grid->GetNumberRows(), 1);
    EXPECT_EQ(view->m_grid->GetCellValue(0, corvath::kColFuelModel),
              "G - Short-Needle (Heavy Dead)");
    EXPECT_EQ(view->m_grid->GetNumberCols(), corvath::kStationGridColumns);
    EXPECT_EQ(view->m_grid->GetColLabelValue(20), "Use weighted 10-h sticks");
    EXPECT_FALSE(view->m_bWorkingSetChanged);

    // The hourly commands follow the choice: a SIG has none.
    Select(view, "SIG - North");
    EXPECT_EQ(view->m_bHasHourly, 0);
    // The member without a station row adds no row.
    ASSERT_EQ(view->m_grid->GetNumberRows(), 2);
    EXPECT_EQ(view->m_grid->GetCellValue(0, 0), "041203");
    EXPECT_EQ(view->m_grid->GetCellValue(1, 0), "1234");
    EXPECT_EQ(view->m_dataYears->GetLabel(), "Data Years (1990 - 2005)");

    // Tab from the last column goes on to the first column of the next row.
    // A key as the toolkit delivers it: the character follows unless the key-down was taken.
    auto key = [&](int code)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.SetEventObject(view->m_grid);
        if (!view->m_grid->ProcessWindowEvent(down) || down.GetSkipped())
        {
            wxKeyEvent character(wxEVT_CHAR);
            character.m_keyCode = code;
            character.m_uniChar = code;
            character.SetEventObject(view->m_grid);
            view->m_grid->ProcessWindowEvent(character);
        }
        wxtest::Flush();
    };
    view->m_grid->SetGridCursor(0, corvath::kStationGridColumns - 1);
    key(WXK_TAB);
    EXPECT_EQ(view->m_grid->GetGridCursorRow(), 1);
    EXPECT_EQ(view->m_grid->GetGridCursorCol(), 0);
    // In a text cell the key goes on to the grid, and its editor opens (through the
    // grid's own call, not a simulated character, whose handling depends on the focus).
    view->m_grid->SetGridCursor(0, corvath::kColName);
    // An editor opens only on a cell in view: the window has its size from the display once it
    // has settled.
    view->m_grid->MakeCellVisible(0, corvath::kColName);
    ASSERT_TRUE(wxtest::Settle(view->m_grid));
    view->m_grid->MakeCellVisible(0, corvath::kColName);
    ASSERT_TRUE(view->m_grid->IsVisible(0, corvath::kColName, false));
    wxKeyEvent typed(wxEVT_KEY_DOWN);
    typed.m_keyCode = 'Q';
    typed.SetEventObject(view->m_grid);
    view->m_grid->ProcessWindowEvent(typed);
    EXPECT_TRUE(typed.GetSkipped());
    ASSERT_TRUE(view->m_grid->CanEnableCellControl());
    view->m_grid->EnableCellEditControl();
    EXPECT_TRUE(view->m_grid->IsCellEditControlEnabled());
    view->m_grid->DisableCellEditControl();
    EXPECT_FALSE(view->m_grid->IsCellEditControlEnabled());
    EXPECT_TRUE(headless.services.Messages().empty());

    // A list cell's own editor, shown, typed into and committed: a text that names an entry of
    // the list (the entry in any case, a fuel model's letter) stores that entry; any other text
    // is refused by the column's name and the cell keeps its value.
    const struct
    {
        int col;
        const char* typed;
        const char* refusal; // empty: stored as `stored`
        const char* stored;
    } kTyped[] = {
        {corvath::kColSlopeClass, "3", "", "3"},
        {corvath::kColClimateClass, " 2 ", "", "2"},
        {corvath::kColFuelModel, "u", "", "U - Western Pines"},
        {corvath::kColSlopePosition, "m", "", "M"},
        {corvath::kColAspect, "8", "", "8"},
        {corvath::kColClimateClass, "9",
         "Climate Class: \"9\" is not in its list; pick one of 1, 2, 3, 4.", nullptr},
        {corvath::kColSlopeClass, "2.5", "Slope Class: \"2.5\" is not in its list", nullptr},
        {corvath::kColSlopePosition, "Upper", "Slope Position: \"Upper\" is not in its list",
         nullptr},
        {corvath::kColFuelModel, "M", "NFDRS Fuel Model: \"M\" is not in its list", nullptr},
    };
    for (const auto& t : kTyped)
    {
        SCOPED_TRACE(t.typed);
        headless.services.ClearMessages();
        const wxString before = view->m_grid->GetCellValue(1, t.col);
        view->m_grid->MakeCellVisible(1, t.col);
        ASSERT_TRUE(wxtest::Settle(view->m_grid));
        wxWindow* editor = wxtest::OpenCellEditor(view->m_grid, 1, t.col);
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(wxtest::TypeIntoEditor(editor, t.typed));
        view->m_grid->DisableCellEditControl();
        wxtest::Flush();
        if (*t.refusal == '\0')
        {
            EXPECT_EQ(view->m_grid->GetCellValue(1, t.col), t.stored);
            EXPECT_TRUE(headless.services.Messages().empty());
        }
        else
        {
            EXPECT_EQ(view->m_grid->GetCellValue(1, t.col), before);
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            EXPECT_NE(headless.services.Messages()[0].text.find(t.refusal), std::string::npos)
                << headless.services.Messages()[0].text;
        }
    }
    CloseEverything();
}

TEST(WorkingSetView, DayBoxesFollowTheirMonth)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("months.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    auto choose = [](wxChoice* month, const char* name)
    {
        month->SetStringSelection(name);
        wxCommandEvent event(wxEVT_CHOICE, month->GetId());
        event.SetEventObject(month);
        month->ProcessWindowEvent(event);
    };
    view->m_endDay->ChangeValue("31");
    choose(view->m_endMonth, "June");
    EXPECT_EQ(view->m_endDay->GetValue(), "30");
    EXPECT_EQ(view->m_endDaySpin->GetValue(), 30);
    choose(view->m_endMonth, "February");
    EXPECT_EQ(view->m_endDay->GetValue(), "28");
    choose(view->m_endMonth, "July"); // a longer month leaves the day as it is
    EXPECT_EQ(view->m_endDay->GetValue(), "28");
    view->m_startDay->ChangeValue("31");
    choose(view->m_startMonth, "April");
    EXPECT_EQ(view->m_startDay->GetValue(), "30");
    EXPECT_TRUE(headless.services.Messages().empty());
    CloseEverything();
}

// The year and day boxes of the form take every key: a year or day typed with a fraction or text
// after its digits is refused by its field's name and bounds, by File > Save and by a command
// that checks the form first, and nothing is stored.
TEST(WorkingSetView, TypedYearsAndDaysAreReadWhole)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("typed.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    Select(view, "1234 - Short"); // data years 2001 - 2003
    wxtest::SendMenu(CMainFrame::Get(), wxID_SAVE);
    wxtest::Flush();
    const char* const kForm =
        "SELECT [SIG/Station] || ',' || StartYear || ',' || EndYear || ',' || StartDay || ',' || "
        "EndDay FROM cvrDescription";
    const std::string stored = Stored(file, kForm);
    struct Case
    {
        wxTextCtrl* CCorvathView::*box;
        const char* typed;
        const char* message;
    } const cases[] = {
        {&CCorvathView::m_startDay, "12.5",
         "Start Day: 12.5 is not a whole number. Enter a whole number from 1 to 31."},
        {&CCorvathView::m_endDay, "3rd",
         "End Day: \"3rd\" is not a number. Enter a whole number from 1 to 31."},
        {&CCorvathView::m_startYear, "2002.5",
         "Start Year: 2002.5 is not a whole number. Enter a whole number from 2001 to 2003."},
        {&CCorvathView::m_endYear, "2003.0x",
         "End Year: \"2003.0x\" is not a number. Enter a whole number from 2001 to 2003."},
    };
    for (const Case& c : cases)
        for (const int command : {static_cast<int>(wxID_SAVE), cmd::Historical(32771)})
        {
            SCOPED_TRACE(std::string(c.typed) + (command == wxID_SAVE ? " Save" : " Climatology"));
            wxTextCtrl* box = view->*c.box;
            const wxString shown = box->GetValue();
            wxtest::TypeKeys(box, c.typed);
            EXPECT_EQ(box->GetValue(), c.typed);
            headless.services.ClearMessages();
            wxtest::SendMenu(CMainFrame::Get(), command);
            wxtest::Flush();
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            EXPECT_EQ(headless.services.Messages()[0].text, c.message);
            EXPECT_EQ(Stored(file, kForm), stored);
            box->ChangeValue(shown);
        }
    CloseEverything();
}

// A year or day box the user empties is refused by its name at File > Save (Ctrl+S), at the
// close of the window and at a command, like a box holding "abc": nothing stored changes, and the
// next start shows the years stored, not the data years. A list whose stored text is none of its
// items shows no choice and keeps that text.
TEST(WorkingSetView, EmptiedYearsAndDaysAreRefusedByNameAndNothingStoredChanges)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("blank.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    wxtest::TypeKeys(view->m_startYear, "1994");
    wxtest::SendMenu(CMainFrame::Get(), wxID_SAVE);
    wxtest::Flush();
    const char* const kForm =
        "SELECT StartYear || ',' || EndYear || ',' || StartMonth || ' ' || StartDay || ',' || "
        "EndMonth || ' ' || EndDay || ',' || PeriodLength FROM cvrDescription";
    const std::string stored = Stored(file, kForm);
    ASSERT_EQ(stored, "1994,1999,June 1,September 30,1");
    EXPECT_TRUE(headless.services.Messages().empty()) << headless.services.Messages()[0].text;

    struct Case
    {
        wxTextCtrl* CCorvathView::*box;
        const char* message;
    } const cases[] = {
        {&CCorvathView::m_startYear,
         "Start Year is empty. Enter a whole number from 1990 to 2005."},
        {&CCorvathView::m_endYear, "End Year is empty. Enter a whole number from 1990 to 2005."},
        {&CCorvathView::m_startDay, "Start Day is empty. Enter a whole number from 1 to 31."},
        {&CCorvathView::m_endDay, "End Day is empty. Enter a whole number from 1 to 31."},
    };
    for (const Case& c : cases)
    {
        wxTextCtrl* box = view->*c.box;
        const wxString shown = box->GetValue();
        wxtest::TypeKeys(box, "");
        EXPECT_EQ(box->GetValue(), "");
        for (const int command : {static_cast<int>(wxID_SAVE), cmd::Historical(32771)})
        {
            SCOPED_TRACE(std::string(c.message) +
                         (command == wxID_SAVE ? " Save" : " Climatology"));
            headless.services.ClearMessages();
            wxtest::SendMenu(CMainFrame::Get(), command);
            wxtest::Flush();
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            if (command == wxID_SAVE)
                EXPECT_EQ(headless.services.Messages()[0].text, c.message);
            else // the command's own check names the empty box first
                EXPECT_NE(headless.services.Messages()[0].text.find("blank"), std::string::npos)
                    << headless.services.Messages()[0].text;
            EXPECT_EQ(Stored(file, kForm), stored);
        }
        box->ChangeValue(shown);
    }

    // Closed with an emptied start year and a changed description: the close asks, naming the
    // box, whether to leave without saving, No by default. No (the default, by the window's
    // close, Ctrl+W, Close All and the program's close) keeps the window open with every edit;
    // Yes closes it and stores nothing of the form.
    wxtest::TypeKeys(view->m_startYear, "");
    wxtest::TypeKeys(view->m_endDay, "");
    wxtest::TypeKeys(view->m_description, "Changed");
    const auto stays = [&](const char* how, const std::function<void()>& close)
    {
        SCOPED_TRACE(how);
        headless.services.ClearMessages();
        close();
        wxtest::Flush();
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        const platform::RecordedMessage& asked = headless.services.Messages()[0];
        EXPECT_EQ(asked.text.rfind(std::string(cases[0].message) +
                                       "\n\nThe working set cannot be saved as the form shows it.",
                                   0),
                  0u)
            << asked.text;
        EXPECT_EQ(asked.buttons, platform::Buttons::YesNoDefaultNo);
        EXPECT_EQ(asked.answer, platform::Answer::No);
        ASSERT_EQ(CCorvathView::Of(doc), view);
        EXPECT_EQ(view->m_description->GetValue(), "Changed");
        EXPECT_EQ(view->m_startYear->GetValue(), "");
        EXPECT_EQ(Stored(file, kForm), stored);
        EXPECT_EQ(Stored(file, "SELECT Description FROM cvrDescription"), "Default Working Set");
    };
    stays("the window's close", [&] { view->GetFrame()->Close(false); });
    stays("Close All", [&] { CMainFrame::Get()->CloseAllWindows(); });
    stays("the program's close", [&] { CMainFrame::Get()->Close(false); });
    stays("Ctrl+W",
          [&]
          {
              if (!wxtest::TakeKeyboard(*CMainFrame::Get()))
                  return;
              view->m_description->SetFocus();
              wxtest::FocusOnceOn(view->m_description);
              wxUIActionSimulator().Char('w', wxMOD_CONTROL);
              wxtest::SyncDisplay();
          });
    headless.services.ClearMessages();
    headless.services.QueueAnswer(platform::Answer::Yes);
    view->GetFrame()->Close(false);
    wxtest::Flush();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(Stored(file, kForm), stored);
    EXPECT_EQ(Stored(file, "SELECT Description FROM cvrDescription"), "Default Working Set");

    headless.services.ClearMessages();
    doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_startYear->GetValue(), "1994");
    EXPECT_EQ(view->m_endDay->GetValue(), "30");
    view->GetFrame()->Close(false);
    wxtest::Flush();
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(Stored(file, kForm), stored);

    // A stored period length that is none of the list's items ("07") shows no choice; Save and
    // the close keep it, and say nothing.
    {
        CDatabase db;
        db.Open(file);
        db.ExecuteDirect("UPDATE cvrDescription SET PeriodLength = '07'");
        db.Close();
    }
    doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_periodLength->GetSelection(), wxNOT_FOUND);
    wxtest::SendMenu(CMainFrame::Get(), wxID_SAVE);
    wxtest::Flush();
    view->GetFrame()->Close(false);
    wxtest::Flush();
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(Stored(file, "SELECT PeriodLength FROM cvrDescription"), "07");
    CloseEverything();
}

TEST(WorkingSetView, ChangeOfStationYearsAndDaysIsSaved)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("save.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);

    // A later change of station keeps the typed years within the new data years.
    Select(view, "1234 - Short");
    EXPECT_EQ(view->m_dataYears->GetLabel(), "Data Years (2001 - 2003)");
    EXPECT_EQ(view->m_startYear->GetValue(), "2001");
    EXPECT_EQ(view->m_endYear->GetValue(), "2003");
    EXPECT_EQ(view->m_bHasHourly, 0);

    view->m_endYear->ChangeValue("2002");
    view->m_startMonth->SetStringSelection("April");
    view->m_startDay->ChangeValue("31");
    view->m_endMonth->SetStringSelection("February");
    view->m_endDay->ChangeValue("30");
    view->m_grid->SetCellValue(0, corvath::kColSlopePosition, "U");
    ASSERT_TRUE(view->ValidateAndSave());
    EXPECT_TRUE(view->m_bWorkingSetChanged);

    // The four-character identifier is stored as it is; the days exist in their months.
    EXPECT_EQ(Stored(file, "SELECT [SIG/Station] FROM cvrDescription"), "1234");
    EXPECT_EQ(Stored(file, "SELECT StartYear || '-' || EndYear FROM cvrDescription"), "2001-2002");
    EXPECT_EQ(Stored(file, "SELECT StartMonth || ' ' || StartDay FROM cvrDescription"), "April 30");
    EXPECT_EQ(Stored(file, "SELECT EndMonth || ' ' || EndDay FROM cvrDescription"), "February 28");
    EXPECT_EQ(Stored(file, "SELECT PsnOnSlope FROM WxStation WHERE StationID = '1234'"), "U");

    // A SIG is stored as its whole entry.
    Select(view, "SIG - North");
    ASSERT_TRUE(view->OnFileSave());
    EXPECT_EQ(Stored(file, "SELECT [SIG/Station] FROM cvrDescription"), "SIG - North");
    EXPECT_TRUE(headless.services.Messages().empty());

    // Reopened, the form shows what was saved.
    CloseEverything();
    doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_station->GetStringSelection(), "SIG - North");
    EXPECT_EQ(view->m_startYear->GetValue(), "2001");
    EXPECT_EQ(view->m_endYear->GetValue(), "2002");

    // For the screenshot of the form (CORVATH_SCREENSHOT names the picture to take).
    if (const char* shot = std::getenv("CORVATH_SCREENSHOT"))
    {
        Select(view, "041203 - Cedar");
        view->m_startYear->ChangeValue("1995");
        view->m_endYear->ChangeValue("2004");
        ASSERT_TRUE(view->ValidateAndSave());
        CMainFrame::Get()->SetSize(1260, 900);
        CMainFrame::Get()->Raise();
        wxtest::SettleAll();
        const std::string command = std::string("import -window root '") + shot + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    CloseEverything();
}

TEST(WorkingSetView, CommandsCheckAndSaveTheFormBeforeTheirTarget)
{
    platform::ScopedHeadless headless;
    // The interactive batch stands for a command handled further along the route: its own
    // target (a modal dialog) is taken away before the view is made.
    CCorvathView::SetCommandTarget(32909, nullptr);
    const fs::path file = ViewDatabase("routes.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);

    int runs = 0;
    CCorvathView::SetCommandTarget(32830, [&](CCorvathView&) { ++runs; }); // Winds: V+S
    CCorvathView::SetCommandTarget(32773, [&](CCorvathView&) { ++runs; }); // Import: S
    CCorvathView::SetCommandTarget(32900, [&](CCorvathView&) { ++runs; }); // Create batch: V

    // An invalid form stops a validating command after its message; nothing is saved.
    view->m_startYear->ChangeValue("");
    view->m_description->ChangeValue("Changed");
    EXPECT_FALSE(view->RunCommand(32830));
    EXPECT_FALSE(view->RunCommand(32900));
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(headless.services.Messages().size(), 2u);
    EXPECT_EQ(headless.services.Messages()[0].text, "ERROR: Start year can not zero or blank.\n\n");
    EXPECT_EQ(Stored(file, "SELECT Description FROM cvrDescription"), "Default Working Set");

    // A command that only saves refuses an emptied year by its name as File > Save does, and
    // stores nothing; with the year typed again it runs and stores the form.
    headless.services.ClearMessages();
    EXPECT_FALSE(view->RunCommand(32773));
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "Start Year is empty. Enter a whole number from 1990 to 2005.");
    EXPECT_EQ(Stored(file, "SELECT Description FROM cvrDescription"), "Default Working Set");
    view->m_startYear->ChangeValue("1990");
    EXPECT_TRUE(view->RunCommand(32773));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Stored(file, "SELECT Description FROM cvrDescription"), "Changed");

    // A valid form: validated, saved, then the target.
    view->m_startYear->ChangeValue("1991");
    headless.services.ClearMessages();
    EXPECT_TRUE(view->RunCommand(32830));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Stored(file, "SELECT StartYear FROM cvrDescription"), "1991");

    // A grid row without a fuel model refuses every validating command.
    view->m_grid->SetCellValue(0, corvath::kColFuelModel, "M");
    EXPECT_FALSE(view->RunCommand(32830));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: No NFDRS fuel model for Station 041203!");
    EXPECT_EQ(runs, 2);

    for (int id : {32830, 32773, 32900})
        CCorvathView::SetCommandTarget(id, nullptr);

    // A command whose target another part of the workbench handles further along the route
    // (as the climatology window does on the document manager) gets the preamble first.
    view->m_grid->SetCellValue(0, corvath::kColFuelModel, "G - Short-Needle (Heavy Dead)");
    wxDocManager* manager = g_app->GetDocManager();
    g_handled = 0;
    manager->Bind(wxEVT_MENU, &CountHandled, cmd::ID_INTERACTIVE_BATCH);
    view->m_endYear->ChangeValue("1980");
    headless.services.ClearMessages();
    wxCommandEvent severity(wxEVT_MENU, cmd::ID_INTERACTIVE_BATCH);
    CMainFrame::Get()->ProcessWindowEvent(severity);
    EXPECT_EQ(g_handled, 0);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: End year can not be less then Start Year.\n\n");
    view->m_endYear->ChangeValue("2004");
    CMainFrame::Get()->ProcessWindowEvent(severity);
    EXPECT_EQ(g_handled, 1);
    EXPECT_EQ(Stored(file, "SELECT EndYear FROM cvrDescription"), "2004");
    EXPECT_TRUE(manager->Unbind(wxEVT_MENU, &CountHandled, cmd::ID_INTERACTIVE_BATCH));
    // A command without a target does nothing.
    EXPECT_FALSE(view->RunCommand(32830));

    // A refusal comes after the save: the SIG is stored, the target does not run.
    CCorvathView::SetCommandTarget(32785, [&](CCorvathView&) { ++runs; });
    Select(view, "SIG - North");
    headless.services.ClearMessages();
    EXPECT_FALSE(view->RunCommand(32785));
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: Wendo analysis can not be done with SIGs.\n");
    EXPECT_EQ(Stored(file, "SELECT [SIG/Station] FROM cvrDescription"), "SIG - North");
    CCorvathView::SetCommandTarget(32785, nullptr);
    CloseEverything();
}

TEST(WorkingSetView, ReloadListsStationsAddedMeanwhile)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("reload.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->m_station->GetCount(), 3u);

    // An editor deletes the shown station's row and adds observations of a new station: the
    // stale row shown before is not written back.
    auto* database = dynamic_cast<CDatabaseDocument*>(doc)->Database();
    database->ExecuteDirect("DELETE FROM WxStation WHERE StationID = '041203'");
    database->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, DailyObs) VALUES "
                            "('777777', '2010-01-01 13:00:00', 1)");
    view->Reload(false);
    ASSERT_EQ(view->m_station->GetCount(), 4u);
    EXPECT_EQ(view->m_station->GetString(2), "777777 - ");
    EXPECT_EQ(view->m_station->GetStringSelection(), "041203 - ");
    EXPECT_EQ(view->m_grid->GetNumberRows(), 0);
    EXPECT_EQ(Stored(file, "SELECT count(*) FROM WxStation WHERE StationID = '041203'"), "0");
    EXPECT_TRUE(headless.services.Messages().empty());
    CloseEverything();
}

TEST(WorkingSetView, ClimatologyOpensOnlyForAValidWorkingSet)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("climatology.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);

    wxCommandEvent climatology(wxEVT_MENU, cmd::ID_WEATHER_CLIMATOLOGY);
    view->m_startDay->ChangeValue("0");
    CMainFrame::Get()->ProcessWindowEvent(climatology);
    wxtest::Flush();
    EXPECT_EQ(FrameKinds(), std::vector<wxString>{"CChildFrame"});
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: Start day can not be zero or blank.\n\n");

    // Valid: the form is saved, then the window opens on it.
    view->m_startDay->ChangeValue("15");
    CMainFrame::Get()->ProcessWindowEvent(climatology);
    wxtest::Flush();
    EXPECT_EQ(FrameKinds(), (std::vector<wxString>{"CChildFrame", "CMDIChildWnd"}));
    EXPECT_EQ(Stored(file, "SELECT StartDay FROM cvrDescription"), "15");
    CloseEverything();
}

// ---------------------------------------------------------------------------------------------
// The main road on the demo database: the working set shows TANBARK over 34 years, Weather >
// Climatology opens on the database window's own connection, a run writes its report windows,
// the SIG is chosen and run, and closing the database window closes the climatology window first.

namespace
{

// The texts of the open report windows.
std::vector<std::string> ReportTexts()
{
    std::vector<std::string> texts;
    for (wxMDIChildFrame* frame : CMainFrame::Get()->ChildFrames())
        if (CMainFrame::FrameClassName(frame) == "CRichFrame")
            if (auto* doc = dynamic_cast<CRichDoc*>(
                    dynamic_cast<wxDocChildFrameAnyBase*>(frame)->GetDocument()))
                texts.push_back(doc->Text());
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& fragment)
{
    for (const std::string& text : texts)
        if (text.find(fragment) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(Road, DemoDatabaseClimatologyForAStationAndTheSig)
{
    const fs::path demo = fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr";
    if (!fs::exists(demo))
        GTEST_SKIP() << "the demo database has not been built";
    platform::ScopedHeadless headless;
    const fs::path file = g_dir / "Road Demo.cvr";
    fs::copy_file(demo, file, fs::copy_options::overwrite_existing);
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    ASSERT_NE(doc, nullptr);
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    // The demo opens on TANBARK over its near-complete years.
    EXPECT_EQ(view->m_station->GetStringSelection(), "045421 - TANBARK");
    EXPECT_EQ(view->m_startYear->GetValue(), "1986");
    EXPECT_EQ(view->m_endYear->GetValue(), "2019");

    wxCommandEvent climatology(wxEVT_MENU, cmd::ID_WEATHER_CLIMATOLOGY);
    CMainFrame::Get()->ProcessWindowEvent(climatology);
    wxtest::Flush();
    CClimateView* climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    EXPECT_EQ(WindowConnection(climate->GetFrame()),
              static_cast<CDatabaseDocument*>(doc)->DatabaseConnection());
    const int erc = ClimateRow(climate, "Energy Release Component");
    const int temp = ClimateRow(climate, "Temperature");
    ASSERT_GE(erc, 0);
    ASSERT_GE(temp, 0);
    climate->Grid()->SetChecked(erc, ClimateCUG::kStatsTable, true);
    climate->Grid()->SetChecked(temp, ClimateCUG::kDataCount, true);
    climate->OnRun();
    wxtest::Flush();
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << "message: " << m.text;
    std::vector<std::string> reports = ReportTexts();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(Contains(reports, "045421"));
    EXPECT_TRUE(Contains(reports, "Data years:  1986 - 2019"));
    EXPECT_TRUE(Contains(reports, "Variable: Temperature"));
    // Chaparral (1978 fuel model B) at 2600 ft above the Los Angeles basin: July afternoons
    // are hot and dry, so the month's mean energy release component is well above zero and
    // above that of May, just after green-up.
    auto monthMean = [&reports](const char* month)
    {
        double mean = -1;
        for (const std::string& text : reports)
            if (const auto at = text.find(month);
                at != std::string::npos &&
                text.find("Energy Release Component") != std::string::npos)
                std::sscanf(text.c_str() + at + 6, "%*d %lf", &mean);
        return mean;
    };
    const double july = monthMean("\n JUL ");
    EXPECT_GE(july, 20.0);
    EXPECT_LT(july, 80.0);
    EXPECT_GT(july, monthMean("\n MAY "));

    // The group of both stations, chosen in the database window; the command (as its menu
    // item runs it there) saves the choice and brings the open window up.
    Select(view, "SIG - WA RAWS");
    EXPECT_TRUE(view->RunCommand(32771));
    wxtest::Flush();
    ASSERT_EQ(CClimateView::OpenWindow(), climate);
    climate->OnRun();
    wxtest::Flush();
    reports = ReportTexts();
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_TRUE(Contains(reports, "WA RAWS"));
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << "message: " << m.text;

    // Closing the database window closes the climatology window on its connection first.
    headless.services.QueueAnswer(platform::Answer::Ok);
    view->GetFrame()->Close(false);
    wxtest::Flush();
    EXPECT_EQ(CClimateView::OpenWindow(), nullptr);
    const auto kinds = FrameKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "CChildFrame"), 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "CMDIChildWnd"), 0);
    CloseEverything();
}

// The climatology window and its reports: the climatology window shows its database's menus,
// whose commands reach the database's working-set view, and a title naming the database; a
// report window shows the report menu and the main caption names the report's database; the
// Window menu lists the open windows and activates the one chosen.
TEST(Road, DependentWindowsShowTheirDatabaseInMenusAndCaptions)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("Road Windows.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    ASSERT_NE(doc, nullptr);
    CMainFrame* main = CMainFrame::Get();
    wxCommandEvent climatology(wxEVT_MENU, cmd::ID_WEATHER_CLIMATOLOGY);
    main->ProcessWindowEvent(climatology);
    wxtest::Flush();
    CClimateView* climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    main->UpdateWindowMenu();
    EXPECT_EQ(climate->GetFrame()->GetLabel(), "Road Windows.cvr - Climatology Options");
    EXPECT_EQ(main->GetTitle(), "Corvath - Road Windows.cvr - Climatology Options");
    wxMenuBar* bar = main->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    for (const char* menu : {"File", "Data", "Weather", "Fires", "Options", "Batch", "Window"})
        EXPECT_NE(bar->FindMenu(menu), wxNOT_FOUND) << menu;
    // A command of the database's menu is enabled by its working-set view.
    auto enabled = [main](int id)
    {
        wxUpdateUIEvent update(id);
        update.SetEventObject(main);
        main->ProcessWindowEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    };
    EXPECT_TRUE(enabled(cmd::ID_WEATHER_CALCULATOR));
    EXPECT_TRUE(enabled(cmd::ID_WEATHER_CLIMATOLOGY));
    // Weather > Climatology from the climatology window itself brings it up, no second one.
    main->ProcessWindowEvent(climatology);
    wxtest::Flush();
    EXPECT_EQ(CClimateView::OpenWindow(), climate);
    EXPECT_EQ(FrameKinds(), (std::vector<wxString>{"CChildFrame", "CMDIChildWnd"}));

    // A report made from the climatology window.
    const fs::path report = g_dir / "CVR00042.txt";
    ASSERT_EQ(platform::WriteOwnedFile(report, "a report\n"), 0);
    ASSERT_NE(OpenTextReport(report, true, "Stats Table - ERC"), nullptr);
    wxtest::Flush();
    main->UpdateWindowMenu();
    EXPECT_EQ(main->GetTitle(), "Corvath - Road Windows.cvr - Stats Table - ERC");
    bar = main->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->FindMenu("Weather"), wxNOT_FOUND);
    EXPECT_FALSE(enabled(cmd::ID_WINDOW_CASCADE));

    // The Window menu: the three windows in the order they were opened, the active one checked.
    wxMenu* window = bar->GetMenu(bar->FindMenu("Window"));
    ASSERT_NE(window, nullptr);
    const std::vector<wxString> expected = {"&1 Road Windows.cvr - Working Set",
                                            "&2 Road Windows.cvr - Climatology Options",
                                            "&3 Stats Table - ERC"};
    for (int i = 0; i < 3; ++i)
    {
        wxMenuItem* item = window->FindItem(cmd::ID_WINDOW_LIST_FIRST + i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->GetItemLabel(), expected[static_cast<std::size_t>(i)]);
        EXPECT_EQ(item->IsChecked(), i == 2) << i;
    }
    EXPECT_EQ(window->FindItem(cmd::ID_WINDOW_LIST_FIRST + 3), nullptr);
    wxCommandEvent choose(wxEVT_MENU, cmd::ID_WINDOW_LIST_FIRST);
    main->ProcessWindowEvent(choose);
    wxtest::Flush();
    EXPECT_EQ(main->GetActiveChild(), CCorvathView::Of(doc)->GetFrame());
    main->UpdateWindowMenu();
    EXPECT_EQ(main->GetTitle(), "Corvath - Road Windows.cvr - Working Set");

    headless.services.QueueAnswer(platform::Answer::Ok);
    CloseEverything();
}

// The toolbar's Fire Business Candidates button, enabled in every window of a database (a fire
// analysis window, for one), opens the database's candidates list from there too.
TEST(Road, FireBusinessCandidatesButtonWorksFromTheDatabasesOtherWindows)
{
    platform::ScopedHeadless headless;
    wxDocument* doc = OpenNewDatabase("Candidates Button.cvr");
    ASSERT_NE(doc, nullptr);
    auto* database = dynamic_cast<CDatabaseDocument*>(doc);
    ASSERT_NE(database, nullptr);
    {
        CMainFrame* main = CMainFrame::Get();
        main->GetToolBar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_TRUE(main->GetToolBar()->GetToolEnabled(cmd::ID_FIRE_BUSINESS_CANDIDATES))
            << "from the working-set window";
    }
    // A window of the database with a view of its own, not the working-set view.
    auto* view = new DependentView;
    view->SetDocument(doc);
    auto* frame = new wxDocMDIChildFrame(doc, view, CMainFrame::Get(), wxID_ANY, "Analysis");
    view->SetFrame(frame);
    frame->Show();
    frame->Activate();
    wxtest::Flush();
    CMainFrame* main = CMainFrame::Get();
    ASSERT_EQ(main->GetActiveChild(), frame);

    wxUpdateUIEvent update(cmd::ID_FIRE_BUSINESS_CANDIDATES);
    update.SetEventObject(main);
    main->ProcessWindowEvent(update);
    EXPECT_TRUE(update.GetSetEnabled() && update.GetEnabled());
    ASSERT_EQ(FindCandidatesFrame(database->DatabaseConnection()), nullptr);
    wxCommandEvent command(wxEVT_MENU, cmd::ID_FIRE_BUSINESS_CANDIDATES);
    main->ProcessWindowEvent(command);
    wxtest::Flush();
    EXPECT_NE(FindCandidatesFrame(database->DatabaseConnection()), nullptr);

    headless.services.QueueAnswer(platform::Answer::Ok);
    CloseEverything();
}

// Two databases open in one workbench: Weather > Climatology chosen over each database's window
// opens (or brings up) that database's own climatology window, and its Run analyses that
// database; Options > Report Options works on the database of the window in front. Formerly the
// second database's command brought up the first one's open climatology window, whose Run then
// analysed the first database.
TEST(Road, TwoDatabasesEachCommandActsOnItsOwnDatabase)
{
    platform::ScopedHeadless headless;
    const fs::path fileA = ViewDatabase("Two A.cvr");
    const fs::path fileB = ViewDatabase("Two B.cvr");
    {
        // B's station has temperatures, and B's options choose its data count.
        CDatabase db;
        db.Open(fileB);
        db.ExecuteDirect("UPDATE WXObs SET Temp = 70, RH = 30");
        db.ExecuteDirect("UPDATE cvrClimateOptions SET [Data Count] = 1 WHERE VarID = 1");
        db.Close();
    }
    wxDocument* docA = g_app->OpenDatabase(fileA);
    wxtest::Flush();
    wxDocument* docB = g_app->OpenDatabase(fileB);
    wxtest::Flush();
    ASSERT_NE(docA, nullptr);
    ASSERT_NE(docB, nullptr);
    auto* databaseA = static_cast<CDatabaseDocument*>(docA);
    auto* databaseB = static_cast<CDatabaseDocument*>(docB);
    CMainFrame* main = CMainFrame::Get();
    const auto choose = [main](wxDocument* doc, int command)
    {
        auto* frame = dynamic_cast<wxMDIChildFrame*>(CCorvathView::Of(doc)->GetFrame());
        ASSERT_NE(frame, nullptr);
        frame->Activate();
        wxtest::Flush();
        ASSERT_EQ(main->GetActiveChild(), frame);
        ASSERT_TRUE(wxtest::SendMenu(main, command));
        wxtest::Flush();
    };

    ASSERT_NO_FATAL_FAILURE(choose(docA, cmd::ID_WEATHER_CLIMATOLOGY));
    CClimateView* climateA = CClimateView::OpenWindowOn(databaseA->Database());
    ASSERT_NE(climateA, nullptr);
    EXPECT_EQ(WindowConnection(climateA->GetFrame()), databaseA->DatabaseConnection());

    ASSERT_NO_FATAL_FAILURE(choose(docB, cmd::ID_WEATHER_CLIMATOLOGY));
    CClimateView* climateB = CClimateView::OpenWindowOn(databaseB->Database());
    ASSERT_NE(climateB, nullptr);
    EXPECT_NE(climateB, climateA);
    EXPECT_EQ(WindowConnection(climateB->GetFrame()), databaseB->DatabaseConnection());
    EXPECT_EQ(main->GetActiveChild(), climateB->GetFrame());

    // Run in B's window reports on B.
    ASSERT_TRUE(wxtest::Click(climateB->GetFrame(), 1042));
    wxtest::Flush();
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << "message: " << m.text;
    const std::vector<std::string> reports = ReportTexts();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("using database: Two B"), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find("Two A"), std::string::npos);

    // Chosen over A's window again, the command brings up A's window; no third one opens.
    ASSERT_NO_FATAL_FAILURE(choose(docA, cmd::ID_WEATHER_CLIMATOLOGY));
    EXPECT_EQ(main->GetActiveChild(), climateA->GetFrame());
    const auto kinds = FrameKinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "CMDIChildWnd"), 2);

    // The report options sheet follows the database the command was chosen for.
    ASSERT_NO_FATAL_FAILURE(choose(docA, cmd::ID_REPORT_OPTIONS));
    auto* sheet = dynamic_cast<CReportPropSheet*>(main->m_pReportSheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Database(), databaseA->Database());
    ASSERT_NO_FATAL_FAILURE(choose(docB, cmd::ID_REPORT_OPTIONS));
    sheet = dynamic_cast<CReportPropSheet*>(main->m_pReportSheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Database(), databaseB->Database());
    CloseEverything();
    EXPECT_EQ(CClimateView::OpenWindow(), nullptr);
}

// Close All Windows with a climatology window open: the window goes before its database.
TEST(Road, CloseAllWindowsClosesTheClimatologyWindowBeforeItsDatabase)
{
    platform::ScopedHeadless headless;
    const fs::path file = ViewDatabase("road-close.cvr");
    wxDocument* doc = g_app->OpenDatabase(file);
    wxtest::Flush();
    ASSERT_NE(doc, nullptr);
    wxCommandEvent climatology(wxEVT_MENU, cmd::ID_WEATHER_CLIMATOLOGY);
    CMainFrame::Get()->ProcessWindowEvent(climatology);
    wxtest::Flush();
    ASSERT_NE(CClimateView::OpenWindow(), nullptr);
    CloseEverything();
    EXPECT_EQ(CClimateView::OpenWindow(), nullptr);
    EXPECT_TRUE(FrameKinds().empty());
    EXPECT_TRUE(headless.services.Messages().empty());
}

// ---------------------------------------------------------------------------------------------
// Shutdown ends the program's application, so it runs last.

TEST(ShellShutdown, SavesRecentFilesAndRemovesStateFiles)
{
    platform::ScopedHeadless headless;
    const fs::path file = g_dir / "Project One.cvr";
    ASSERT_NE(OpenNewDatabase("Project One.cvr"), nullptr);
    CMainFrame::Get()->SetSize(wxRect(30, 20, 900, 640));
    ASSERT_TRUE(wxtest::Settle(CMainFrame::Get())); // placed as the display placed it
    const wxRect placed = CMainFrame::Get()->GetRect();
    CMainFrame::Get()->Close(true);
    wxtest::Flush();
    EXPECT_EQ(CMainFrame::Get(), nullptr);

    // The state files that this program's analyses wrote and no close removed go at exit; one
    // it did not write stays.
    Touch(g_dir / "STN001.nfd", "state");
    Touch(g_dir / "OTHER1.nfd", "another program's state");
    CDatabase analysis; // the connection of an analysis that outlived its window
    RecordStateFileWritten(&analysis, g_dir / "STN001.nfd",
                           platform::StampOf(g_dir / "STN001.nfd"));
    g_app->OnExit();
    EXPECT_FALSE(fs::exists(g_dir / "STN001.nfd"));
    EXPECT_TRUE(fs::exists(g_dir / "OTHER1.nfd"));

    wxFileConfig saved(wxString(), wxString(), wxString::FromUTF8(g_configFile.string()),
                       wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(saved.Read("/Recent File List/File1", wxString()), file.string());
    EXPECT_TRUE(saved.HasEntry("/Recent File List/File2"));
    EXPECT_FALSE(saved.HasEntry("/Recent File List/File5")); // four entries at most
    // The main window's place and size for the next run.
    EXPECT_EQ(saved.ReadLong("/MainWindow/Width", 0), placed.width);
    EXPECT_EQ(saved.ReadLong("/MainWindow/Height", 0), placed.height);
    EXPECT_EQ(saved.ReadLong("/MainWindow/Maximized", -1), 0);
    EXPECT_TRUE(headless.services.Messages().empty());
}
