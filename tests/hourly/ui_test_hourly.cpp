// The hourly windows on the demo database: the diurnal windows of temperature and 1-hour
// moisture of Saddle Mountain, the diurnal dialog's moves and its word on a variable without
// hourly values, the event locator's checks and the listing dialog. With CORVATH_SHOT_DIR set the
// diurnal window is saved there as a picture.
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "graphs/RecordingCanvas.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppState.h"
#include "hourly/ui/DiurnalDialog.h"
#include "hourly/ui/DiurnalWindow.h"
#include "hourly/ui/HourlyDialogs.h"
#include "hourly/ui/NelsonCommands.h"
#include "platform/Headless.h"
#include "reports/SeasonReport.h"
#include "tests/support/control_events.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/docmdi.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace
{
class HourlyWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!wxtest::EnsureApp())
            GTEST_SKIP() << "no display";
        folder = fs::temp_directory_path() /
                 (std::string("corvath_hourly_ui_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path demo = fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr";
        ASSERT_TRUE(fs::exists(demo)) << demo;
        fs::copy_file(demo, folder / "Demo.cvr");
        db.Open(folder / "Demo.cvr");
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        ASSERT_FALSE(workingSet->IsEOF());
        workingSet->Edit();
        workingSet->m_SIGStation = "452701";
        workingSet->m_StartYear = 2020;
        workingSet->m_EndYear = 2020;
        workingSet->m_StartMonth = "January";
        workingSet->m_StartDay = 1;
        workingSet->m_EndMonth = "December";
        workingSet->m_EndDay = 31;
        workingSet->Update();
    }
    void TearDown() override
    {
        workingSet.reset();
        db.Close();
        fs::remove_all(folder);
    }
    fs::path folder;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    platform::ScopedHeadless headless;
};

// The workbench's frame for the diurnal windows, with the "DiurnalView" template; its windows
// close with it.
struct DiurnalParent
{
    wxDocManager* manager = new wxDocManager;
    wxDocMDIParentFrame* frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath",
                                                         wxDefaultPosition, wxSize(1260, 900));
    DiurnalParent()
    {
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        hourlyui::RegisterDiurnalTemplate(manager);
    }
    ~DiurnalParent()
    {
        manager->CloseDocuments(true);
        frame->Destroy();
        wxtest::Flush();
        delete manager;
    }
};

using wxtest::Shoot;

// A window manager (openbox) on the test's own display while it lives, as on a desktop: it
// decides where the dialogs stand and where the focus goes; its settings are kept in `home`.
// `runs` is false when none started.
class ManagerOnDisplay
{
public:
    explicit ManagerOnDisplay(const fs::path& home)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        char name[] = "openbox";
        char* argv[] = {name, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> env{"HOME=" + home.string()};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("HOME=", 0) != 0)
                env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&m_manager, name, &actions, nullptr, argv, envp.data()) != 0)
            m_manager = 0;
        posix_spawn_file_actions_destroy(&actions);
        runs = m_manager && wxtest::PumpUntil([this] { return Announced(); }, 30000);
        wxtest::SyncDisplay();
    }
    ~ManagerOnDisplay()
    {
        if (m_manager)
        {
            kill(m_manager, SIGTERM);
            waitpid(m_manager, nullptr, 0);
            wxtest::SyncDisplay();
        }
        if (m_display)
            XCloseDisplay(m_display);
    }
    ManagerOnDisplay(const ManagerOnDisplay&) = delete;
    ManagerOnDisplay& operator=(const ManagerOnDisplay&) = delete;

    // The pointer moved to the screen point and its first button pressed and released there.
    void Click(wxPoint at) const
    {
        XTestFakeMotionEvent(m_display, -1, at.x, at.y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        wxtest::SyncDisplay();
    }

    bool runs = false;

private:
    // The manager's check window is on the root window once it manages the display.
    bool Announced() const
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const bool found =
            XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                               XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                               False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
            type == XA_WINDOW && count > 0;
        if (data)
            XFree(data);
        return found;
    }

    Display* m_display = nullptr;
    pid_t m_manager = 0;
};

// The button of the window with the given label.
wxWindow* ButtonLabelled(wxWindow* top, const wxString& label)
{
    for (wxWindow* child : top->GetChildren())
        if (dynamic_cast<wxButton*>(child) && child->GetLabel() == label)
            return child;
    return nullptr;
}
} // namespace

TEST_F(HourlyWindows, DiurnalWindowsOfTemperatureAndOneHourMoisture)
{
    DiurnalParent windows;
    wxDocManager* manager = windows.manager;

    auto analysis = std::make_shared<hourly::CDiurnalAnalysis>();
    ASSERT_EQ(analysis->Run(db, ClimWorkingSet::FromRow(*workingSet), {0, 16}), 0);
    EXPECT_GT(analysis->m_nRecords, 8000);
    const auto views = hourlyui::OpenDiurnalWindows(
        manager, analysis, {{0, "Temperature"}, {16, "1-Hour Fuel Moisture"}}, &db);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->GetFrame()->GetLabel(), "452701 - Temperature Diurnal Analysis");
    EXPECT_EQ(views[1]->GetFrame()->GetLabel(), "452701 - 1-Hour Fuel Moisture Diurnal Analysis");
    EXPECT_EQ(views[0]->GetDocument(), views[1]->GetDocument());
    const std::string& report = views[1]->ReportText();
    EXPECT_EQ(report.rfind("Corvath Diurnal Report\r\n1-Hour Fuel Moisture\r\nStation: 452701 - "
                           "SADDLE MOUNTAIN   Model:",
                           0),
              0u)
        << report.substr(0, 200);
    EXPECT_NE(report.find("\r\n 7/15 "), std::string::npos);

    // The graph saved as an image is 640 x 480.
    const auto input =
        MakeGraphInput(*static_cast<CDiurnalDoc*>(views[0]->GetDocument()), 0, "Temperature");
    const fs::path png = folder / "graph.png";
    ASSERT_TRUE(SaveDiurnalGraphImage(input, wxString::FromUTF8(png.string())));
    wxImage image(wxString::FromUTF8(png.string()));
    EXPECT_EQ(image.GetWidth(), 640);
    EXPECT_EQ(image.GetHeight(), 480);
    if (const char* dir = std::getenv("CORVATH_SHOT_DIR"))
    {
        fs::copy_file(png, fs::path(dir) / "diurnal_temperature_640.png",
                      fs::copy_options::overwrite_existing);
        SaveDiurnalGraphImage(MakeGraphInput(*static_cast<CDiurnalDoc*>(views[1]->GetDocument()),
                                             16, "1-Hour Fuel Moisture"),
                              wxString::FromUTF8((fs::path(dir) / "diurnal_fm1_640.png").string()));
    }

    views[0]->GetFrame()->Raise();
    static_cast<wxMDIChildFrame*>(views[0]->GetFrame())->Activate();
    wxtest::Settle(windows.frame);
    Shoot(windows.frame, "diurnal_temperature_window.png");
    static_cast<wxMDIChildFrame*>(views[1]->GetFrame())->Activate();
    wxtest::Settle(windows.frame);
    Shoot(windows.frame, "diurnal_fm1_window.png");
}

TEST_F(HourlyWindows, DiurnalDialogMovesKeepTheirVariables)
{
    CDiurnalDialog dialog(nullptr, db, ClimWorkingSet::FromRow(*workingSet));
    wxListBox* available = dialog.AvailableList();
    ASSERT_GT(available->GetCount(), 40u);
    // Temperature and 1-hour moisture over; 1-hour moisture to the top.
    available->SetSelection(available->FindString("Temperature"));
    dialog.MoveOver();
    available->SetSelection(available->FindString("1-Hour Fuel Moisture"));
    dialog.MoveOver();
    dialog.SelectedList()->SetSelection(1);
    dialog.MoveSelected(2);
    EXPECT_EQ(dialog.SelectedList()->GetString(0), "1-Hour Fuel Moisture");
    EXPECT_EQ(dialog.SelectedList()->GetSelection(), 0);
    ASSERT_TRUE(dialog.RunOK());
    ASSERT_EQ(dialog.Selected().size(), 2u);
    EXPECT_EQ(dialog.Selected()[0].id, 16);
    EXPECT_EQ(dialog.Selected()[1].id, 0);
    EXPECT_TRUE(dialog.Analysis()->HasVariable(16));

    // Nothing selected: the message, and the dialog stays.
    dialog.RemoveAll();
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_TRUE(
        headless.services.HasMessageContaining("ERROR: You must select at least one variable."));

    // Cycling the order three times comes back to the start, storing each step.
    const int start = corvath::AppState().m_opts.VarSortOrder;
    for (int i = 0; i < 3; ++i)
        dialog.CycleVariableOrder();
    EXPECT_EQ(corvath::AppState().m_opts.VarSortOrder, start);
}

// "Available Variables" is reached through its own button: each press moves the variable order
// on, stores it, refills the list in the new order without the selected variables and those on
// the daily listing, and names the order in the status bar. Three presses come back to the start.
TEST_F(HourlyWindows, AvailableVariablesButtonCyclesTheOrder)
{
    db.ExecuteDirect("UPDATE cvrClimateOptions SET [Daily List] = 1 WHERE VarID = 5");
    db.ExecuteDirect("UPDATE cvrOpts SET VarSortOrder = 0");
    corvath::AppState().m_opts.VarSortOrder = 0;
    const auto storedOrder = [this]
    {
        CStatement s = db.Prepare("SELECT VarSortOrder FROM cvrOpts");
        return s.Step() ? sqlite3_column_int(s.get(), 0) : -1;
    };
    CDiurnalDialog dialog(nullptr, db, ClimWorkingSet::FromRow(*workingSet));
    wxListBox* available = dialog.AvailableList();
    available->SetSelection(available->FindString("Temperature"));
    ASSERT_TRUE(wxtest::Click(&dialog, 1055)); // ">>>>"
    ASSERT_EQ(dialog.SelectedList()->GetCount(), 1u);

    struct Step
    {
        int order;
        const char* first;
        bool gustBeforeSpread; // a weather variable of a high id before the first index
        const char* caption;
    };
    const Step steps[] = {
        {1, "1-Hour Fuel Moisture", true, "Current variable sort order: Alphabetical"},
        {2, "Average Temperature", true, "Current variable sort order: Group (WX/NFDRS/CFDR)"},
        {0, "Average Temperature", false,
         "Current variable sort order: ID (cvrClimateOptions table)"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.order);
        ASSERT_TRUE(wxtest::Click(&dialog, 12991));
        EXPECT_EQ(corvath::AppState().m_opts.VarSortOrder, step.order);
        EXPECT_EQ(storedOrder(), step.order);
        ASSERT_GT(available->GetCount(), 40u);
        EXPECT_EQ(available->GetString(0), step.first);
        EXPECT_EQ(available->FindString("Temperature", true), wxNOT_FOUND);
        EXPECT_EQ(available->FindString("Relative Humidity", true), wxNOT_FOUND);
        EXPECT_EQ(available->FindString("Gust Direction") <
                      available->FindString("Spread Component"),
                  step.gustBeforeSpread);
        EXPECT_EQ(headless.services.StatusText(), step.caption);
    }
}

// Saddle Mountain keeps its daily maximum temperature on the daily records of 13:00 only. The
// window's report lists that hour alone, and its graph, which drew nothing for a curve of one
// hour, shows the hour as a point.
TEST_F(HourlyWindows, DailyOnlyVariableIsDrawnAsAPoint)
{
    DiurnalParent windows;
    wxDocManager* manager = windows.manager;

    auto analysis = std::make_shared<hourly::CDiurnalAnalysis>();
    ASSERT_EQ(analysis->Run(db, ClimWorkingSet::FromRow(*workingSet), {3}), 0);
    const auto views =
        hourlyui::OpenDiurnalWindows(manager, analysis, {{3, "Maximum Temperature"}}, &db);
    ASSERT_EQ(views.size(), 1u);
    const DiurnalGraphInput input = MakeGraphInput(
        *static_cast<CDiurnalDoc*>(views[0]->GetDocument()), 3, "Maximum Temperature");
    std::vector<int> hours;
    for (int h = 0; h < 24; ++h)
        if (input.series.has[h])
            hours.push_back(h);
    ASSERT_EQ(hours, std::vector<int>{13});
    EXPECT_NE(views[0]->ReportText().find("\r\n 7/15 "), std::string::npos);

    ASSERT_TRUE(wxtest::Settle(views[0]->Graph())); // the graph at its size on the screen
    const wxSize size = views[0]->Graph()->GetClientSize();
    ASSERT_GT(size.x, 0);
    graphs::RecordingCanvas canvas({size.x, size.y});
    hourly::DrawDiurnalGraph(canvas, {0, 0, size.x, size.y}, input);
    const auto dots = canvas.OpsOf(graphs::DrawOp::Kind::Ellipse);
    ASSERT_EQ(dots.size(), 1u);
    const hourly::DiurnalLayout layout = hourly::DiurnalLayout::Of({0, 0, size.x, size.y});
    EXPECT_EQ((dots[0].rect.left + dots[0].rect.right) / 2, layout.HourX(13));
    EXPECT_TRUE(canvas.OpsOf(graphs::DrawOp::Kind::Lines).empty());
}

// A variable the station's records never give (Average Relative Humidity, the mean of the daily
// humidity extremes, at a station that records no extremes) drew an empty graph and report
// without a word. OK names it and opens windows for the others only; chosen alone, nothing opens
// and the dialog stays.
TEST_F(HourlyWindows, DiurnalVariableWithoutHourlyValuesIsNamed)
{
    // Saddle Mountain keeps its extremes on the daily records only: they go.
    db.ExecuteDirect("UPDATE WXObs SET RHMax = NULL, RHMin = NULL WHERE StationID = '452701'");
    struct Outcome
    {
        bool stayed = false;
        std::vector<int> opened;
    };
    const auto ok = [&](std::initializer_list<const char*> names)
    {
        CDiurnalDialog dialog(nullptr, db, ClimWorkingSet::FromRow(*workingSet));
        for (const char* name : names)
        {
            dialog.AvailableList()->SetSelection(dialog.AvailableList()->FindString(name));
            dialog.MoveOver();
        }
        Outcome outcome;
        wxtest::When<CDiurnalDialog>(
            [&outcome](CDiurnalDialog& shown)
            {
                wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                press.SetEventObject(shown.FindWindow(wxID_OK));
                shown.ProcessWindowEvent(press);
                outcome.stayed = shown.IsModal();
                if (outcome.stayed)
                    shown.EndModal(wxID_CANCEL);
            });
        dialog.ShowModal();
        for (const hourly::VariableChoice& v : dialog.Selected())
            outcome.opened.push_back(v.id);
        return outcome;
    };

    headless.services.ClearMessages();
    Outcome outcome = ok({"Average Relative Humidity", "Temperature"});
    EXPECT_FALSE(outcome.stayed);
    EXPECT_EQ(outcome.opened, std::vector<int>{0});
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "No hourly values of Average Relative Humidity were found for 452701 - SADDLE "
              "MOUNTAIN in the working set's years and dates.\nNo diurnal window opens for it.");

    headless.services.ClearMessages();
    outcome = ok({"Average Relative Humidity"});
    EXPECT_TRUE(outcome.stayed);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: No hourly values of Average Relative Humidity were found for 452701 - "
              "SADDLE MOUNTAIN in the working set's years and dates.\nSelect other variables or "
              "redefine the Working Set.");
}

TEST_F(HourlyWindows, EventLocatorChecksRowsAndStoresTheCriteria)
{
    {
        CHourlyEventLocatorDlg dialog(nullptr, db, *workingSet);
        HourlyEventLocatorCUG* grid = dialog.Grid();
        ASSERT_EQ(grid->GetNumberRows(), 1);
        grid->SetCellValue(0, 1, "Temperature");
        grid->SetCellValue(0, 3, ">=");
        grid->SetCellValue(0, 4, "80");
        grid->SetCellValue(0, 5, "Value");
        dialog.Hours()->SetValue(6);
        EXPECT_FALSE(dialog.RunOK());
        EXPECT_TRUE(headless.services.HasMessageContaining("Error: Line 1, no category selected."));
        grid->SetCellValue(0, 2, "Avg");
        dialog.AddRow();
        EXPECT_FALSE(dialog.RunOK());
        EXPECT_TRUE(
            headless.services.HasMessageContaining("ERROR: Row 2 requires an AND or OR operator."));
        grid->SetGridCursor(1, 0);
        dialog.RemoveRow();
        ASSERT_EQ(grid->GetNumberRows(), 1);
        const std::string periodBefore = workingSet->m_PeriodLength;
        ASSERT_TRUE(dialog.RunOK());
        workingSet->Requery();
        EXPECT_EQ(workingSet->m_PeriodLength, periodBefore);
    }
    // Reopening restores the rows and the period length.
    CHourlyEventLocatorDlg again(nullptr, db, *workingSet);
    EXPECT_EQ(again.Hours()->GetValue(), 6);
    EXPECT_EQ(again.Grid()->GetCellValue(0, 1), "Temperature");
    EXPECT_EQ(again.Grid()->GetCellValue(0, 2), "Avg");

    // The template's default criteria.
    headless.services.QueueAnswer(platform::Answer::Yes);
    again.LoadDefaults();
    EXPECT_EQ(again.Hours()->GetValue(), 2);
    EXPECT_EQ(again.Grid()->GetCellValue(0, 1), "Precipitation Amount");
    EXPECT_EQ(again.Grid()->GetCellValue(0, 2), "Hourly");
    EXPECT_EQ(again.Grid()->GetCellValue(0, 3), ">=");
}

// Add Row clicked on the display under a window manager: each added row is drawn whole in the
// grid's visible cells at once, also past the rows the grid shows without scrolling, and its
// operator cell (which "Row 2 requires an AND or OR operator" names) takes a click.
TEST_F(HourlyWindows, EventLocatorAddRowDrawsTheRowItAdds)
{
    const ManagerOnDisplay manager(folder);
    if (!manager.runs)
        GTEST_SKIP() << "no window manager (scripts/install-deps.sh installs openbox)";
    // The dialog stands over the workbench's window, as the command opens it.
    auto* owner = new wxFrame(nullptr, wxID_ANY, "Corvath", wxDefaultPosition, wxSize(900, 700));
    owner->Show();
    ASSERT_TRUE(wxtest::Settle(owner));
    auto* dialog = new CHourlyEventLocatorDlg(owner, db, *workingSet);
    dialog->Show();
    ASSERT_TRUE(wxtest::Settle(dialog));
    HourlyEventLocatorCUG* grid = dialog->Grid();
    wxWindow* add = ButtonLabelled(dialog, "Add Row");
    ASSERT_NE(add, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 1);
    // The grid shows rows at first, not only its headings.
    EXPECT_GE(grid->GetClientSize().GetHeight(),
              grid->GetColLabelSize() + 3 * grid->GetDefaultRowSize());
    for (int rows = 2; rows <= 12; ++rows)
    {
        manager.Click(add->GetScreenRect().GetPosition() + add->GetSize() / 2);
        ASSERT_TRUE(wxtest::PumpUntil([&] { return grid->GetNumberRows() == rows; }));
        ASSERT_TRUE(wxtest::Settle(dialog));
        // Drawn: the new row lies whole within the grid's window on the screen.
        EXPECT_TRUE(grid->IsVisible(rows - 1, reports::CCriteriaGrid::kOp, true)) << rows;
        const wxRect cell = grid->CellToRect(rows - 1, reports::CCriteriaGrid::kOp);
        const wxPoint top =
            grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(cell.GetPosition()));
        const wxRect shown = grid->GetGridWindow()->GetScreenRect();
        EXPECT_TRUE(shown.Contains(top) && shown.Contains(top + wxSize(1, cell.height - 1)))
            << "row " << rows << " at " << top.y << ", grid " << shown.y << ".."
            << shown.GetBottom();
        // The grid's cursor is on it, at the operator the row needs.
        EXPECT_EQ(grid->GetGridCursorRow(), rows - 1);
        EXPECT_EQ(grid->GetGridCursorCol(), reports::CCriteriaGrid::kOp);
        if (rows == 2)
        {
            // The row is reached by a click on its operator cell, from another row.
            const wxRect first = grid->CellToRect(0, reports::CCriteriaGrid::kVariable);
            manager.Click(grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(
                first.GetPosition() + wxSize(first.width / 2, first.height / 2))));
            ASSERT_TRUE(wxtest::PumpUntil([&] { return grid->GetGridCursorRow() == 0; }));
            manager.Click(top + wxSize(cell.width / 2, cell.height / 2));
            ASSERT_TRUE(wxtest::PumpUntil([&] { return grid->GetGridCursorRow() == 1; }));
            EXPECT_EQ(grid->GetGridCursorCol(), reports::CCriteriaGrid::kOp);
        }
    }
    dialog->Destroy();
    owner->Destroy();
    wxtest::Flush();
}

// The event locator reads its period length and its Value cells whole, on OK and on Set As
// Default alike: "1,000", "12.5" hours, "abc" or "12abc" are refused by name, nothing runs and no
// criteria are stored.
TEST_F(HourlyWindows, EventLocatorRefusesTypedTextThatIsNoNumberByName)
{
    const auto storedCriteria = [&]
    {
        std::string all;
        CStatement s = db.Prepare("SELECT * FROM [cvrHourlyEvents] ORDER BY rowid");
        while (s.Step())
            for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
            {
                const unsigned char* t = sqlite3_column_text(s.get(), c);
                all += t ? reinterpret_cast<const char*>(t) : "NULL";
                all += c + 1 < sqlite3_column_count(s.get()) ? "|" : "\n";
            }
        return all;
    };
    const std::string before = storedCriteria();
    struct Case
    {
        bool period; // typed into the period length, else into the Value cell
        const char* typed;
        const char* says;
    } const cases[] = {
        {true, "1,000", "Period Length (Hours): \"1,000\" is not a number."},
        {true, "12.5", "Period Length (Hours): 12.5 is not a whole number."},
        {true, "abc", "Period Length (Hours): \"abc\" is not a number."},
        {true, "12abc", "Period Length (Hours): \"12abc\" is not a number."},
        {true, "", "Period Length (Hours) is empty."},
        {false, "1,000", "Error: Line 1, Value \"1,000\" is not a number."},
        {false, "abc", "Error: Line 1, Value \"abc\" is not a number."},
        {false, "2.0in", "Error: Line 1, Value \"2.0in\" is not a number."},
    };
    for (const Case& c : cases)
        for (const int button : {static_cast<int>(wxID_OK), 1570})
        {
            SCOPED_TRACE(std::string(c.typed) + (button == wxID_OK ? " OK" : " Set As Default"));
            CHourlyEventLocatorDlg dialog(nullptr, db, *workingSet);
            HourlyEventLocatorCUG* grid = dialog.Grid();
            ASSERT_TRUE(wxtest::EditCell(grid, 0, 1, "Temperature"));
            ASSERT_TRUE(wxtest::EditCell(grid, 0, 2, "Avg"));
            ASSERT_TRUE(wxtest::EditCell(grid, 0, 3, ">="));
            ASSERT_TRUE(wxtest::EditCell(grid, 0, 5, "Value"));
            ASSERT_TRUE(wxtest::EditCell(grid, 0, 4, c.period ? "80" : c.typed));
            ASSERT_TRUE(wxtest::TypeInto(&dialog, 1061, c.period ? c.typed : "6", false));
            headless.services.ClearMessages();
            headless.services.QueueAnswer(platform::Answer::Yes); // Set As Default's question
            ASSERT_TRUE(wxtest::Click(&dialog, button));
            ASSERT_FALSE(headless.services.Messages().empty());
            EXPECT_EQ(headless.services.Messages()[0].text.rfind(c.says, 0), 0u)
                << headless.services.Messages()[0].text;
            EXPECT_EQ(storedCriteria(), before);
        }
}

TEST_F(HourlyWindows, ListingDialogRefusesAnEmptySelection)
{
    CHourlyListingDialog dialog(nullptr, db, *workingSet);
    EXPECT_FALSE(dialog.RunOK());
    EXPECT_TRUE(
        headless.services.HasMessageContaining("ERROR: Must select at least one variable!"));
    dialog.AvailableList()->SetSelection(0);
    dialog.MoveOver();
    dialog.ExportBox()->SetValue(false);
    EXPECT_TRUE(dialog.RunOK());
}

// The stick model's hourly values of Saddle Mountain run on a worker under the progress dialog
// and open their report.
TEST_F(HourlyWindows, NelsonHourlyValuesOpenTheirReport)
{
    workingSet->Edit();
    workingSet->m_SIGStation = "452918";
    workingSet->m_StartMonth = "July";
    workingSet->m_EndMonth = "July";
    workingSet->Update();
    std::filesystem::path opened;
    std::string title;
    const auto previous = reports::SetReportWindowOpener(
        [&](const std::filesystem::path& file, const std::string& t)
        {
            opened = file;
            title = t;
            return true;
        });
    hourlyui::NelsonHourlyValues(nullptr, db, *workingSet);
    reports::SetReportWindowOpener(previous);
    ASSERT_FALSE(opened.empty()) << (headless.services.Messages().empty()
                                         ? std::string()
                                         : headless.services.Messages()[0].text);
    EXPECT_EQ(title, "452918 - Nelson Dead Fuel Moistures");
    std::ifstream in(opened);
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
        rows += line.rfind("2020/07/", 0) == 0 ? 1 : 0;
    EXPECT_GT(rows, 24 * 25); // July's hourly records, a few missing
    if (const char* dir = std::getenv("CORVATH_SHOT_DIR"))
        fs::copy_file(opened, fs::path(dir) / "nelson_hourly.txt",
                      fs::copy_options::overwrite_existing);
    fs::remove(opened);
}
