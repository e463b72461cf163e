// The workbench worked as on a desktop: a window manager runs on the display (it decides which
// window is active and where the keyboard goes when a window opens or a question closes), and
// every key, click and answer goes through the display's test extension as the user's do.
//
// - A window that has just opened takes its keys at once, without a click into it: each kind of
//   document window opened by its menu command (a statistics graph by the climatology window's
//   Run, clicked), then the main window's key of a command of the window pressed (and F6 in a
//   window of panes).
// - Escape still closes a dialog whose Delete button deleted the row it stood on and was
//   disabled meanwhile, the question before it answered Yes by its key: the dialog is active
//   again once the question has gone, and its keys reach a live control.
// - The record printing's Print Preview takes Escape as it opens, and so does the dialog below
//   it once the preview has closed; a statistics graph's preview too.
#include "tests/app/demo_workbench.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/TermWindows.h"
#include "db/Database.h"
#include "db/FireSets.h"
#include "engine/ui/ClimateView.h"
#include "engine/ui/CustomInitsDialog.h"
#include "fires/ui/CauseCodeDialogs.h"
#include "fires/ui/FireSummaryWindow.h"
#include "fires/ui/FiresWindow.h"
#include "graphs/ui/GraphWindow.h"
#include "gui/FrameKeys.h"
#include "projections/ui/PocketCardWindow.h"
#include "refdata/ui/AgencyDialogs.h"
#include "refdata/ui/RecordPrintDialog.h"
#include "refdata/ui/SigDialogs.h"
#include "refdata/ui/StationDialogs.h"
#include "refdata/ui/UserVarDialogs.h"
#include "refdata/ui/WeatherWindow.h"
#include "reports/Terms.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The display's own headers last: their macros (None, Status ...) clash with names above.
#include "tests/support/window_manager.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace
{

Display* XDisplay()
{
    return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

// Presses the key, with the modifier keys held, through the display's test extension.
void PressOnDisplay(KeySym key, std::initializer_list<KeySym> held = {})
{
    Display* display = XDisplay();
    for (KeySym m : held)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, m), True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (KeySym m : held)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, m), False, CurrentTime);
    XFlush(display);
}

// Whether the display has made the top-level window the active one.
bool Active(wxWindow& top)
{
    GtkWidget* widget = top.GetHandle();
    return top.IsShown() && widget && GTK_IS_WINDOW(widget) &&
           gtk_window_is_active(GTK_WINDOW(widget));
}

// The desktop's own questions (message boxes) answered Yes by the user's key while an object of
// this class lives: once the box is the active window, Alt+Y (its Yes button's key; No is its
// default) through the display; a message with OK alone is taken note of by Enter. The box runs its
// own loop, in which the test cannot step.
class YesByKey
{
public:
    YesByKey() { m_watch = g_timeout_add(20, &YesByKey::Look, this); }
    ~YesByKey() { g_source_remove(m_watch); }
    YesByKey(const YesByKey&) = delete;
    YesByKey& operator=(const YesByKey&) = delete;

    int Answered() const { return m_answered; }

private:
    static gboolean Look(gpointer self)
    {
        auto* me = static_cast<YesByKey*>(self);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
            if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)) &&
                gtk_window_is_active(GTK_WINDOW(w->data)) &&
                !g_object_get_data(G_OBJECT(w->data), "corvath-test-keyed"))
            {
                g_object_set_data(G_OBJECT(w->data), "corvath-test-keyed", w->data);
                // A question gets Yes; a message (OK alone) is taken note of by Enter.
                if (gtk_dialog_get_widget_for_response(GTK_DIALOG(w->data), GTK_RESPONSE_YES))
                {
                    ++me->m_answered;
                    PressOnDisplay(XK_y, {XK_Alt_L});
                }
                else
                    PressOnDisplay(XK_Return);
            }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }

    guint m_watch = 0;
    int m_answered = 0;
};

// A modal dialog of the program that shows while an object of this class lives and `is` names:
// `run` is run inside it once the display has made it the active window; every other modal
// dialog is cancelled before it shows (what `Entered` lists).
class InsideModal : public wxModalDialogHook
{
public:
    InsideModal(std::function<bool(wxDialog&)> is, std::function<void(wxDialog&)> run)
        : m_is(std::move(is)), m_run(std::move(run))
    {
        Register();
    }
    ~InsideModal() override { Unregister(); }
    InsideModal(const InsideModal&) = delete;
    InsideModal& operator=(const InsideModal&) = delete;

    bool started = false;
    std::vector<std::string> entered; // the class of each dialog cancelled

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* question = dynamic_cast<wxMessageDialogBase*>(dialog))
        {
            ADD_FAILURE() << "a question: " << question->GetMessage().utf8_string();
            return wxID_CANCEL;
        }
        if (started || !m_is(*dialog))
        {
            entered.push_back(wxString(dialog->GetClassInfo()->GetClassName()).utf8_string());
            return wxID_CANCEL;
        }
        started = true;
        wxWeakRef<wxDialog> weak(dialog);
        wxTheApp->CallAfter(
            [this, weak]
            {
                if (!weak)
                    return;
                if (!wxtest::PumpUntil([&] { return weak && Active(*weak); }))
                {
                    ADD_FAILURE() << "the window manager never made the dialog active";
                    weak->EndModal(wxID_ABORT);
                    return;
                }
                wxtest::Flush();
                m_run(*weak);
            });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<bool(wxDialog&)> m_is;
    std::function<void(wxDialog&)> m_run;
};

// Every modal dialog that starts while an object of this class lives is noted (whether `is` names
// it, and its class) and cancelled before it shows: what a key opened.
class NoteModals : public wxModalDialogHook
{
public:
    explicit NoteModals(std::function<bool(wxDialog&)> is) : m_is(std::move(is)) { Register(); }
    ~NoteModals() override { Unregister(); }
    std::vector<std::pair<bool, std::string>> seen;

protected:
    int Enter(wxDialog* dialog) override
    {
        seen.emplace_back(!m_is || m_is(*dialog),
                          wxString(dialog->GetClassInfo()->GetClassName()).utf8_string());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<bool(wxDialog&)> m_is;
};

// Escape pressed on the display once the dialog is the active window: whether it closed the
// dialog (when it did not, the dialog is ended).
bool EscapeClosesOnDisplay(wxDialog& dialog)
{
    if (!wxtest::PumpUntil([&] { return Active(dialog); }))
        ADD_FAILURE() << "the dialog did not become active again";
    wxtest::Flush();
    PressOnDisplay(XK_Escape);
    const bool closed = wxtest::PumpUntil([&] { return !dialog.IsShown(); }, 5000);
    if (!closed)
        dialog.EndModal(wxID_ABORT); // Escape did nothing
    return closed;
}

class KeysOnDisplay : public apptest::DemoWorkbenchTest
{
protected:
    KeysOnDisplay() : DemoWorkbenchTest("corvath_keys_on_display_") {}

    void SetUp() override
    {
        ASSERT_EQ(manager.problem, "");
        DemoWorkbenchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        CMainFrame* main = CMainFrame::Get();
        // The main window made the active one as the user makes it, by a click into it (its
        // status bar): the manager came after it was shown.
        main->Raise();
        wxtest::Settle(main);
        if (wxWindow* bar = main->GetStatusBar())
            wxtest::ClickOnScreen(bar);
        ASSERT_TRUE(wxtest::PumpUntil([main] { return Active(*main); }))
            << "the window manager did not make the main window active";
        wxtest::Flush();
    }

    // The document window in front of the main window once `kind` names it.
    static wxMDIChildFrame* FrontWindow(const std::function<bool(wxMDIChildFrame&)>& kind)
    {
        wxMDIChildFrame* found = nullptr;
        wxtest::PumpUntil(
            [&]
            {
                wxMDIChildFrame* active = CMainFrame::Get()->GetActiveChild();
                found = active && kind(*active) && active->IsShownOnScreen() ? active : nullptr;
                return found != nullptr;
            });
        if (found)
            wxtest::Settle(found);
        return found;
    }

    wxtest::WindowManager manager;
};

template <class Frame> std::function<bool(wxMDIChildFrame&)> FrameIs()
{
    return [](wxMDIChildFrame& f) { return dynamic_cast<Frame*>(&f) != nullptr; };
}

template <class Dialog> std::function<bool(wxDialog&)> DialogIs()
{
    return [](wxDialog& d) { return dynamic_cast<Dialog*>(&d) != nullptr; };
}

// The climatology window, the energy release component's Stats Graph chosen, then its Run
// clicked on the display (the statistics graph's window opens).
void RunStatisticsGraph()
{
    if (!wxtest::SendMenu(CMainFrame::Get(), cmd::ID_WEATHER_CLIMATOLOGY))
        return;
    CClimateView* climate = nullptr;
    wxtest::PumpUntil(
        [&]
        {
            climate = CClimateView::OpenWindow();
            return climate && climate->GetFrame() && climate->GetFrame()->IsShownOnScreen();
        });
    if (!climate)
        return;
    wxtest::Settle(climate->GetFrame());
    ClimateCUG* grid = climate->Grid();
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        if (grid->GetCellValue(row, ClimateCUG::kVariable) == "Energy Release Component" &&
            !grid->IsChecked(row, ClimateCUG::kStatsGraph))
        {
            // Its box clicked on the display.
            grid->MakeCellVisible(row, ClimateCUG::kStatsGraph);
            wxtest::Flush();
            const auto [window, at] = wxtest::CellPoint(grid, row, ClimateCUG::kStatsGraph);
            wxUIActionSimulator mouse;
            mouse.MouseMove(window->ClientToScreen(at));
            wxtest::SyncDisplay();
            mouse.MouseClick();
            wxtest::SyncDisplay();
            EXPECT_TRUE(grid->IsChecked(row, ClimateCUG::kStatsGraph)) << "the box was not ticked";
        }
    wxtest::ClickOnScreen(climate->GetFrame()->FindWindow(1042)); // "Run"
}

} // namespace

// Each kind of window opened by its menu command, then a key of the main window pressed at once:
// the key does in the new window what its menu does (opens its dialog), with no click into the
// window first.
TEST_F(KeysOnDisplay, ANewWindowTakesKeysAtOnce)
{
    // The pocket card's options dialog, OK clicked on the display.
    const auto openPocketCard = []
    {
        InsideModal options([](wxDialog& d) { return d.GetTitle().Contains("Pocket Card"); },
                            [](wxDialog& d) { wxtest::ClickOnScreen(d.FindWindow(wxID_OK)); });
        wxtest::SendMenu(CMainFrame::Get(), cmd::ID_POCKET_CARD);
        EXPECT_TRUE(options.started) << "no pocket card dialog";
    };
    // The fires of the working set chosen in their sheet, OK clicked on the display.
    const auto openFireSummary = []
    {
        InsideModal fires([](wxDialog& d) { return d.GetTitle().Contains("Select Fires"); },
                          [](wxDialog& d) { wxtest::ClickOnScreen(d.FindWindow(wxID_OK)); });
        wxtest::SendMenu(CMainFrame::Get(), cmd::ID_FIRE_SUMMARY_WORKING_SET);
        EXPECT_TRUE(fires.started) << "no fire selection";
    };
    const struct
    {
        const char* what;
        std::function<void()> open;
        std::function<bool(wxMDIChildFrame&)> kind;
        // Ctrl and the key, and the dialog it opens (null: any).
        std::vector<std::pair<char, std::function<bool(wxDialog&)>>> keys;
        bool panes = false; // F6 moves the keyboard to its next pane
    } windows[] = {
        {"observations",
         [] { wxtest::SendMenu(CMainFrame::Get(), cmd::ID_VIEW_OBS_DAILY); },
         FrameIs<CWeatherFrame>(),
         {{'p', DialogIs<CWthrPrintDialog>()}, {'o', DialogIs<wxFileDialog>()}}},
        {"statistics graph",
         RunStatisticsGraph,
         FrameIs<CSplitterFrame>(),
         {{'s', nullptr}, {'p', nullptr}},
         true},
        {"pocket card", openPocketCard, FrameIs<CPocketCardFrame>(), {{'s', nullptr}}},
        // A kind that took its keys already.
        {"fire summary",
         openFireSummary,
         FrameIs<CFireSumWnd>(),
         {{'s', DialogIs<wxFileDialog>()}}},
    };
    for (const auto& w : windows)
    {
        SCOPED_TRACE(w.what);
        for (const auto& [key, dialog] : w.keys)
        {
            SCOPED_TRACE(std::string("Ctrl+") + key);
            // Each key in a window just opened.
            w.open();
            wxMDIChildFrame* frame = FrontWindow(w.kind);
            ASSERT_NE(frame, nullptr) << "the window did not open";
            NoteModals modals(dialog);
            PressOnDisplay(static_cast<KeySym>(key), {XK_Control_L});
            EXPECT_TRUE(wxtest::PumpUntil([&] { return !modals.seen.empty(); }, 10000))
                << "the key did nothing";
            if (!modals.seen.empty())
            {
                EXPECT_TRUE(modals.seen.front().first)
                    << "another dialog: " << modals.seen.front().second;
            }
            wxtest::Flush();
            frame->Close(true);
            wxtest::Flush();
        }
        if (!w.panes)
            continue;
        w.open();
        wxMDIChildFrame* frame = FrontWindow(w.kind);
        ASSERT_NE(frame, nullptr) << "the window did not open";
        const std::vector<wxWindow*> panes = gui::SplitPanes(*frame);
        ASSERT_GE(panes.size(), 2u);
        const auto holding = [&panes]
        {
            for (std::size_t i = 0; i < panes.size(); ++i)
                if (gui::HoldsFocus(*panes[i]))
                    return static_cast<int>(i);
            return -1;
        };
        const int before = holding();
        PressOnDisplay(XK_F6);
        EXPECT_TRUE(wxtest::PumpUntil([&] { return holding() >= 0 && holding() != before; }, 10000))
            << "F6 did not move the keyboard to the next pane";
        frame->Close(true);
        wxtest::Flush();
    }
}

namespace
{

struct DeleteCase
{
    const char* name;
    int command;                                // the menu command that opens the dialog
    std::function<bool(wxDialog&)> is;          // the dialog of the case
    int newId, deleteId;                        // its buttons
    std::function<void(wxDialog&)> chooseFirst; // the entry Delete takes (none: New's row)
    // A dialog of Delete's own that asks before it deletes, answered Delete by the keys.
    std::function<bool(wxDialog&)> confirm = [](wxDialog&) { return false; };
};

const auto kFirstGridRow = [](wxDialog& d)
{
    for (wxWindow* child : d.GetChildren())
        if (auto* grid = dynamic_cast<wxGrid*>(child); grid && grid->GetNumberRows() > 0)
        {
            grid->SetGridCursor(0, 0);
            grid->SelectRow(0);
        }
};

// Runs New, Delete and Escape inside the case's dialog; New's own dialog is cancelled; Delete's
// own confirmation answered Delete by the keys (Shift+Tab from its default button, Space).
class DeleteSteps : public wxModalDialogHook
{
public:
    explicit DeleteSteps(const DeleteCase& c) : m_case(c) { Register(); }
    ~DeleteSteps() override { Unregister(); }

    bool started = false;
    bool closed = false;
    bool confirmed = false;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (started && m_case.confirm(*dialog))
        {
            wxWeakRef<wxDialog> weak(dialog);
            wxTheApp->CallAfter(
                [this, weak]
                {
                    if (!wxtest::PumpUntil([&] { return weak && Active(*weak); }))
                        return;
                    wxtest::Flush();
                    confirmed = true;
                    PressOnDisplay(XK_Tab, {XK_Shift_L});
                    PressOnDisplay(XK_space);
                });
            return wxID_NONE;
        }
        // The desktop's questions are answered by YesByKey.
        if (dynamic_cast<wxMessageDialogBase*>(dialog))
            return wxID_NONE;
        if (started || !m_case.is(*dialog))
            return wxID_CANCEL;
        started = true;
        wxWeakRef<wxDialog> weak(dialog);
        wxTheApp->CallAfter(
            [this, weak]
            {
                if (weak)
                    Run(*weak);
            });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    void Run(wxDialog& d)
    {
        if (!wxtest::PumpUntil([&] { return Active(d); }))
        {
            ADD_FAILURE() << "the window manager never made the dialog active";
            d.EndModal(wxID_ABORT);
            return;
        }
        wxtest::Flush();
        if (m_case.newId)
            wxtest::ClickOnScreen(d.FindWindow(m_case.newId));
        wxtest::Flush();
        if (m_case.chooseFirst)
            m_case.chooseFirst(d);
        wxtest::Flush();
        wxtest::ClickOnScreen(d.FindWindow(m_case.deleteId));
        wxtest::Flush();
        closed = EscapeClosesOnDisplay(d);
    }

    const DeleteCase& m_case;
};

} // namespace

// New, then Delete answered Yes by its key, then Escape: the dialog closes (it had been left
// without a focused control, its Delete button disabled, and took no key until a click).
TEST_F(KeysOnDisplay, EscapeClosesADialogAfterDeleteAnsweredYesByItsKey)
{
    const DeleteCase cases[] = {
        {"ORVA cause codes", cmd::ID_STAT_CAUSE_CODES, DialogIs<CStatCauseDialog>(),
         CCauseCodeDialog::IDC_NEW, CCauseCodeDialog::IDC_DELETE, nullptr},
        {"DOI cause codes", cmd::ID_DOI_CAUSE_CODES, DialogIs<CDOICauseDialog>(),
         CCauseCodeDialog::IDC_NEW, CCauseCodeDialog::IDC_DELETE, nullptr},
        {"custom yearly inits", cmd::Historical(32934), DialogIs<CCustomInitsDialog>(), 1501, 1503,
         kFirstGridRow, DialogIs<CCustomInitDeleteConfirmDialog>()},
        // Its New leaves the dialog for the term's dates: Delete on the working set's term.
        {"terms", cmd::ID_TERMS_WORKING_SET, DialogIs<CTermsDialog>(), 0, 1528, kFirstGridRow},
        // The stations' Delete takes the working set's station: after the cases that need it.
        {"stations", cmd::Historical(32817), DialogIs<CStationdialog>(), CStationdialog::IDC_NEW,
         CStationdialog::IDC_DELETE, kFirstGridRow},
        {"SIGs", cmd::Historical(32772), DialogIs<CSIGSDialog>(), CSIGSDialog::IDC_NEW,
         CSIGSDialog::IDC_DELETE, kFirstGridRow},
        {"agencies", cmd::Historical(32828), DialogIs<CAgencyDialog>(), CAgencyLevelDialog::IDC_NEW,
         CAgencyLevelDialog::IDC_DELETE,
         [](wxDialog& d)
         {
             wxListBox* list = static_cast<CAgencyDialog&>(d).List();
             if (list->GetCount() > 0)
                 list->SetSelection(0);
         }},
        {"user variables", cmd::Historical(32886), DialogIs<CUserVarsDialog>(),
         CUserVarsDialog::IDC_NEW, CUserVarsDialog::IDC_DELETE, nullptr},
    };
    // TANBARK's custom initialisation of 2015, which Delete takes.
    db->ExecuteDirect("INSERT INTO cvrInit (SIG_Station, Year, GreenJulian, StartKBDI, Start1000, "
                      "FFMC, DMC, DC, Enabled, StartUpDay) VALUES ('045421', 2015, "
                      "'2015-03-09 00:00:00', 120, 12.5, 90, 6, 15, 1, '2015-04-01 00:00:00')");
    // TANBARK's only term.
    reports::CreateTerm(*db, "045421", COleDateTime(1985, 9, 15, 0, 0, 0));
    for (const DeleteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        YesByKey yes;
        DeleteSteps steps(c);
        wxtest::SendMenu(CMainFrame::Get(), c.command);
        wxtest::Flush();
        EXPECT_TRUE(steps.started) << "the dialog did not open";
        EXPECT_TRUE(yes.Answered() > 0 || steps.confirmed) << "Delete asked nothing";
        EXPECT_TRUE(steps.closed) << "Escape did not close the dialog";
    }
}

namespace
{

// The print preview that the display made the active window, once there is one; null (with a
// failure) when none became active.
wxPreviewFrame* ActivePreview()
{
    wxPreviewFrame* preview = nullptr;
    wxtest::PumpUntil(
        [&]
        {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* p = dynamic_cast<wxPreviewFrame*>(top); p && Active(*p))
                    preview = p;
            return preview != nullptr;
        });
    if (!preview)
        ADD_FAILURE() << "no preview became active";
    return preview;
}

// Escape pressed on the display in the active preview: whether it closed the preview.
bool EscapeClosesPreview()
{
    wxWeakRef<wxPreviewFrame> preview(ActivePreview());
    if (!preview)
        return false;
    wxtest::Flush();
    PressOnDisplay(XK_Escape);
    const bool closed = wxtest::PumpUntil([&] { return !preview || !preview->IsShown(); }, 5000);
    if (!closed && preview)
        preview->Close(true);
    wxtest::Flush();
    return closed;
}

// The fires of the demo database in the fires browser (View Fires).
void OpenFires(wxDocManager* manager, CDatabase* db, CCorvathSet* workingSet)
{
    auto set = std::make_unique<CFireEditSet>(db);
    set->m_strSort = "[Discovery]";
    set->Open();
    firesui::OpenFiresWindow(manager, std::move(set), workingSet);
}

} // namespace

// Every print preview the program opens takes Escape as it opens. The record printing's
// (Observations, View Fires: Data > Print, every field chosen, Print Preview) opens over its
// dialog, which takes Escape again once the preview has closed; a graph's opens over its window.
TEST_F(KeysOnDisplay, EscapeClosesEveryPrintPreviewAndThenTheDialogBelow)
{
    const struct
    {
        const char* what;
        std::function<void()> open;
        std::function<bool(wxMDIChildFrame&)> kind;
        int preview; // the window's command that previews; wxID_PRINT: the record printing's
    } windows[] = {
        {"observations", [] { wxtest::SendMenu(CMainFrame::Get(), cmd::ID_VIEW_OBS_DAILY); },
         FrameIs<CWeatherFrame>(), wxID_PRINT},
        {"fires", [this] { OpenFires(app->GetDocManager(), db, workingSet); },
         FrameIs<CFiresFrame>(), wxID_PRINT},
        {"statistics graph", RunStatisticsGraph, FrameIs<CSplitterFrame>(),
         graphcmd::ID_PREVIEW_GRAPH},
    };
    for (const auto& w : windows)
    {
        SCOPED_TRACE(w.what);
        w.open();
        wxMDIChildFrame* frame = FrontWindow(w.kind);
        ASSERT_NE(frame, nullptr);
        if (w.preview != wxID_PRINT)
        {
            ASSERT_TRUE(wxtest::SendMenu(frame, w.preview));
            EXPECT_TRUE(EscapeClosesPreview()) << "Escape did not close the preview";
            continue;
        }
        bool previewClosed = false, dialogClosed = false;
        InsideModal print(DialogIs<CWthrPrintDialog>(),
                          [&](wxDialog& d)
                          {
                              wxtest::ClickOnScreen(d.FindWindow(CWthrPrintDialog::IDC_SELECT_ALL));
                              wxtest::ClickOnScreen(d.FindWindow(wxID_PREVIEW));
                              previewClosed = EscapeClosesPreview();
                              dialogClosed = EscapeClosesOnDisplay(d);
                          });
        wxtest::SendMenu(frame, wxID_PRINT);
        wxtest::Flush();
        EXPECT_TRUE(print.started) << "no record printing dialog";
        EXPECT_TRUE(previewClosed) << "Escape did not close the preview";
        EXPECT_TRUE(dialogClosed) << "Escape did not close the dialog after the preview";
    }
}
