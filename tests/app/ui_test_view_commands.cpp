// Commands of the working-set window as an analyst reaches them, on a copy of the demo database:
// - the enable rules of the main frame and the database window, read through the toolkit's own
//   update route (the toolbar, or the menu on show) with each kind of window in front;
// - the toolbar's first button (Save As) in the working-set window;
// - the fire summary and fire association commands and the saved-run and batch commands, sent as
//   their menu items send them, with the captions, titles and messages they give;
// - the pocket card's year-to-date run, after which the working set holds the user's years
//   whatever ended the run.
// Runs on the application object that the shell's window tests start (same program).
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/control_layout.h"
#include "tests/support/demo_copy.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/TextReport.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ui/ClimateView.h"
#include "exchange/ui/StreamExportDialog.h"
#include "fires/FireSummary.h"
#include "fires/ui/FireQuerySheet.h"
#include "fires/ui/FireSummaryWindow.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"
#include "projections/ui/PocketCardDialog.h"
#include "refdata/ui/UserVarDialogs.h"
#include "refdata/ui/WeatherWindow.h"
#include "runs/ui/SavedRunDialogs.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

using apptest::ClimateRow;
using apptest::Select;
using apptest::Stored;

CCorvathApp& App()
{
    return *dynamic_cast<CCorvathApp*>(wxTheApp);
}

// A copy of the demo database, changed by the statements before it opens.
fs::path DemoCopy(const std::vector<std::string>& statements = {})
{
    const fs::path folder = wxtest::CopyDemoDatabase("corvath_view_commands_");
    if (folder.empty())
        return {};
    const fs::path file = folder / "Demo.cvr";
    CDatabase db;
    db.Open(file);
    for (const std::string& sql : statements)
        db.ExecuteDirect(sql);
    db.Close();
    return file;
}

CCorvathView* OpenView(const fs::path& file)
{
    wxDocument* doc = App().OpenDatabase(file);
    wxtest::Flush();
    return doc ? CCorvathView::Of(doc) : nullptr;
}

void CloseEverything()
{
    CMainFrame::Get()->CloseAllWindows();
    wxtest::Flush();
}

// Sends a command to the main frame as its menu item or toolbar button does.
void Command(int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(CMainFrame::Get());
    CMainFrame::Get()->ProcessWindowEvent(command);
    wxtest::Flush();
}

wxString ActiveKind()
{
    return CMainFrame::FrameClassName(CMainFrame::Get()->GetActiveChild());
}

// Brings the database window to the front, as a click on its tab does.
void Front(CCorvathView* view)
{
    if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
        frame->Activate();
    wxtest::Flush();
    ASSERT_EQ(ActiveKind(), "CChildFrame");
}

// Whether a command is enabled, as the toolkit finds out before it shows it: through the
// toolbar when the command has a button, else through the menu on show, else as the frame
// answers the update event.
bool Enabled(int id)
{
    CMainFrame* main = CMainFrame::Get();
    main->UpdateWindowMenu();
    wxToolBar* tools = main->GetToolBar();
    if (tools->FindById(id))
    {
        tools->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return tools->GetToolEnabled(id);
    }
    wxMenu* menu = nullptr;
    if (wxMenuItem* item = main->GetMenuBar()->FindItem(id, &menu); item && menu)
    {
        menu->UpdateUI(main);
        return item->IsEnabled();
    }
    wxUpdateUIEvent update(id);
    update.SetEventObject(main);
    main->ProcessWindowEvent(update);
    return !update.GetSetEnabled() || update.GetEnabled();
}

template <class Document> std::vector<Document*> Documents()
{
    std::vector<Document*> found;
    for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector())
        if (auto* typed = dynamic_cast<Document*>(doc))
            found.push_back(typed);
    return found;
}

// Presses OK of a modal dialog as its button does; a dialog that refuses stops the test
// instead of waiting for an answer that never comes.
void PressOk(wxDialog& dialog)
{
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.ProcessWindowEvent(ok);
    if (dialog.IsModal())
    {
        ADD_FAILURE() << "\"" << dialog.GetTitle() << "\" refused OK";
        dialog.EndModal(wxID_CANCEL);
    }
}

// Answers every modal file dialog with Cancel before it shows, noting its title and filter.
class FileDialogHook : public wxModalDialogHook
{
public:
    FileDialogHook() { Register(); }
    ~FileDialogHook() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files)
            return wxID_NONE;
        titles.push_back(files->GetMessage());
        wildcards.push_back(files->GetWildcard());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
    std::vector<wxString> titles;
    std::vector<wxString> wildcards;
};

} // namespace

// One table of rules: the command, the kind of window in front, enabled or not.
TEST(ViewCommands, EnableRulesFollowTheWindowInFront)
{
    platform::ScopedHeadless headless;
    const fs::path file = DemoCopy({"UPDATE cvrDescription SET StartYear = 2018, EndYear = 2019"});
    ASSERT_FALSE(file.empty());
    CCorvathView* view = OpenView(file);
    ASSERT_NE(view, nullptr);

    enum class Front
    {
        None,
        StationWithHourly,
        StationWithoutHourly,
        Sig,
        Climatology,
        Graph,
        Report,
    };
    struct Rule
    {
        int id;
        Front front;
        bool enabled;
    };
    using F = Front;
    const Rule rules[] = {
        // Options > Graph Options, Report Options and Batch > General Batch Options: a working-set,
        // climatology or statistics graph window in front; Autosave Options always.
        {cmd::ID_GRAPH_OPTIONS, F::StationWithoutHourly, true},
        {cmd::ID_GRAPH_OPTIONS, F::Climatology, true},
        {cmd::ID_GRAPH_OPTIONS, F::Graph, true},
        {cmd::ID_GRAPH_OPTIONS, F::Report, false},
        {cmd::ID_GRAPH_OPTIONS, F::None, false},
        {cmd::ID_REPORT_OPTIONS, F::Sig, true},
        {cmd::ID_REPORT_OPTIONS, F::Graph, true},
        {cmd::ID_REPORT_OPTIONS, F::Report, false},
        {cmd::ID_BATCH_OPTIONS, F::StationWithHourly, true},
        {cmd::ID_BATCH_OPTIONS, F::Climatology, true},
        {cmd::ID_BATCH_OPTIONS, F::Graph, true},
        {cmd::ID_BATCH_OPTIONS, F::Report, false},
        {cmd::ID_BATCH_OPTIONS, F::None, false},
        {cmd::ID_AUTOSAVE_OPTIONS, F::Report, true},
        {cmd::ID_AUTOSAVE_OPTIONS, F::None, true},
        // The toolbar's Save As: the database's Save As in the working-set window, the report's
        // own in a report window, nothing without a window.
        {wxID_SAVEAS, F::StationWithoutHourly, true},
        {wxID_SAVEAS, F::Sig, true},
        {wxID_SAVEAS, F::Report, true},
        {wxID_SAVEAS, F::None, false},
        // The hourly analyses: only for a station with hourly records. Nelson's Hourly Values
        // stays enabled in the working-set window (its run refuses a SIG itself).
        {cmd::ID_NELSON_HOURLY, F::StationWithHourly, true},
        {cmd::ID_NELSON_HOURLY, F::StationWithoutHourly, true},
        {cmd::ID_NELSON_HOURLY, F::Sig, true},
        {cmd::ID_NELSON_HOURLY, F::None, false},
        {cmd::ID_NELSON_COMPARE_ALL, F::StationWithHourly, true},
        {cmd::ID_NELSON_COMPARE_ALL, F::StationWithoutHourly, false},
        {cmd::ID_NELSON_COMPARE_ALL, F::Sig, false},
        {cmd::ID_HOURLY_LISTINGS, F::StationWithHourly, true},
        {cmd::ID_HOURLY_LISTINGS, F::Sig, false},
        // The calculator belongs to the working-set window.
        {cmd::ID_WEATHER_CALCULATOR, F::StationWithoutHourly, true},
        {cmd::ID_WEATHER_CALCULATOR, F::Report, false},
        {cmd::ID_WEATHER_CALCULATOR, F::None, false},
    };

    // The fronts in turn; each row of the table is checked while its front is on show.
    auto check = [&](Front front, const char* name)
    {
        for (const Rule& rule : rules)
            if (rule.front == front)
            {
                EXPECT_EQ(Enabled(rule.id), rule.enabled)
                    << "command " << rule.id << " with " << name << " in front";
            }
    };
    Select(view, "452701 - SADDLE MOUNTAIN");
    EXPECT_EQ(view->m_bHasHourly, 1);
    check(Front::StationWithHourly, "a station with hourly records");
    Select(view, "SIG - WA RAWS");
    check(Front::Sig, "a SIG");
    Select(view, "045421 - TANBARK");
    EXPECT_EQ(view->m_bHasHourly, 0);
    check(Front::StationWithoutHourly, "TANBARK");

    Command(cmd::ID_WEATHER_CLIMATOLOGY);
    CClimateView* climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    ASSERT_EQ(ActiveKind(), "CMDIChildWnd");
    check(Front::Climatology, "the climatology window");

    const int erc = ClimateRow(climate, "Energy Release Component");
    ASSERT_GE(erc, 0);
    climate->Grid()->SetChecked(erc, ClimateCUG::kStatsGraph, true);
    climate->OnRun();
    wxtest::Flush();
    ASSERT_EQ(ActiveKind(), "CSplitterFrame");
    check(Front::Graph, "a statistics graph");

    const fs::path report = file.parent_path() / "CVR00077.txt";
    ASSERT_EQ(platform::WriteOwnedFile(report, "a report\n"), 0);
    ASSERT_NE(OpenTextReport(report, true, "A report"), nullptr);
    wxtest::Flush();
    ASSERT_EQ(ActiveKind(), "CRichFrame");
    check(Front::Report, "a report window");

    headless.services.QueueAnswer(platform::Answer::Ok);
    CloseEverything();
    check(Front::None, "no window");
}

// Weather > Hourly Data Analysis > Nelson Dead Fuel Moistures > Hourly Values with a SIG in the
// working set: the command runs (after the working set is saved) and the Nelson run refuses the
// SIG with its own message, opening no report.
TEST(ViewCommands, HourlyValuesOfASigAreRefusedByTheNelsonRun)
{
    platform::ScopedHeadless headless;
    const fs::path file = DemoCopy({"UPDATE cvrDescription SET StartYear = 2020, EndYear = 2020"});
    ASSERT_FALSE(file.empty());
    CCorvathView* view = OpenView(file);
    ASSERT_NE(view, nullptr);
    Select(view, "SIG - WA RAWS");
    ASSERT_TRUE(Enabled(cmd::ID_NELSON_HOURLY));
    const std::size_t documents = App().GetDocManager()->GetDocumentsVector().size();
    headless.services.ClearMessages();
    Command(cmd::ID_NELSON_HOURLY);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "The Nelson Dead Fuel Moisture report cannot be run on a SIG.");
    EXPECT_EQ(App().GetDocManager()->GetDocumentsVector().size(), documents);
    EXPECT_EQ(Stored(file, "SELECT [SIG/Station] FROM [cvrDescription]"), "SIG - WA RAWS");
    CloseEverything();
}

// The toolbar's first button in the working-set window runs the database's Save As (its file
// dialog), without checking or saving the form first.
TEST(ViewCommands, ToolbarSaveAsSavesTheDatabaseFromTheWorkingSetWindow)
{
    platform::ScopedHeadless headless;
    const fs::path file = DemoCopy();
    ASSERT_FALSE(file.empty());
    CCorvathView* view = OpenView(file);
    ASSERT_NE(view, nullptr);
    view->m_startYear->ChangeValue(""); // an invalid form is neither checked nor saved
    FileDialogHook hook;
    Command(wxID_SAVEAS);
    ASSERT_EQ(hook.titles.size(), 1u);
    EXPECT_EQ(hook.titles[0], "Save As");
    EXPECT_EQ(hook.wildcards[0], "Corvath Files (*.cvr;*.mdb)|*.cvr;*.mdb");
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(Stored(file, "SELECT StartYear FROM cvrDescription"), "1986");
    CloseEverything();
}

// Weather > Hourly Data Analysis > Mosslea/VANTREK Exports for Saddle Mountain: the dialog shows
// every control whole, the three ">>>" buttons too (they were cut off at its right edge), with
// every file chosen (all controls enabled) as well as when it opens.
TEST(ViewCommands, StreamExportDialogShowsEveryControlWhole)
{
    platform::ScopedHeadless headless;
    const fs::path file = DemoCopy();
    ASSERT_FALSE(file.empty());
    CCorvathView* view = OpenView(file);
    ASSERT_NE(view, nullptr);
    Select(view, "452701 - SADDLE MOUNTAIN");
    bool shown = false;
    wxtest::WhenShown<CVANTREKDialog>(
        [&shown](CVANTREKDialog& dialog)
        {
            shown = true;
            ASSERT_TRUE(wxtest::Settle(&dialog)); // laid out on the screen
            EXPECT_EQ(wxtest::ControlsCutOff(&dialog), "") << "as it opens";
            for (int id : {CVANTREKDialog::IDC_WEATHER, CVANTREKDialog::IDC_WIND,
                           CVANTREKDialog::IDC_STREAM})
                wxtest::SetCheck(&dialog, id, true);
            ASSERT_TRUE(wxtest::Settle(&dialog)); // laid out again with the buttons enabled
            for (int id : {CVANTREKDialog::IDC_WEATHER_BROWSE, CVANTREKDialog::IDC_WIND_BROWSE,
                           CVANTREKDialog::IDC_STREAM_BROWSE})
            {
                wxWindow* browse = dialog.FindWindow(id);
                ASSERT_NE(browse, nullptr) << id;
                EXPECT_TRUE(browse->IsEnabled()) << id;
                // The caption fits the button with room on either side.
                EXPECT_GE(browse->GetClientSize().x, browse->GetTextExtent(">>>").x + 8) << id;
            }
            EXPECT_EQ(wxtest::ControlsCutOff(&dialog), "") << "with every file chosen";
            wxtest::Shoot(&dialog, "stream-export-dialog.png");
            wxtest::Click(&dialog, wxID_CANCEL);
        });
    Command(cmd::ID_WEATHER_STREAM_EXPORTS);
    EXPECT_TRUE(shown);
    CloseEverything();
}

// Fires > Associations, Summary > Working Set and Summary > General: the sheet's caption for
// each kind of key, the saved run "Fires Summary" recorded before the sheet, the window's title,
// the reversed years put in order, and the message of a summary without associations.
TEST(ViewCommands, FireSummariesAndAssociationsThroughTheView)
{
    platform::ScopedHeadless headless;
    // TANBARK's associations serve the general key too.
    const fs::path file =
        DemoCopy({"INSERT INTO cvrFireAssociations SELECT '######', AgencyID, RegionID, UnitID, "
                  "SubunitID FROM cvrFireAssociations WHERE [SIG/Station] = '045421'",
                  "UPDATE cvrOpts SET RunSaveOn = 1"});
    ASSERT_FALSE(file.empty());
    CCorvathView* view = OpenView(file);
    ASSERT_NE(view, nullptr);
    auto* data = dynamic_cast<CDatabaseDocument*>(view->GetDocument())->Doc();
    ASSERT_TRUE(data && data->IsRunSavingChecked());
    std::vector<wxString> captions;
    auto answer = [&captions](int button)
    {
        wxtest::When<CFireQuerySheet>(
            [&captions, button](CFireQuerySheet& sheet)
            {
                captions.push_back(sheet.GetTitle());
                if (button == wxID_OK)
                    PressOk(sheet);
                else
                    sheet.EndModal(button);
            });
    };

    // Associations, from the menu and from the form's button.
    answer(wxID_CANCEL);
    Command(cmd::ID_FIRE_ASSOCIATIONS);
    answer(wxID_CANCEL);
    wxCommandEvent click(wxEVT_BUTTON, CCorvathView::IDC_FIRE_ASSOCIATIONS);
    click.SetEventObject(view->m_fireAssociations);
    view->m_fireAssociations->GetEventHandler()->ProcessEvent(click);
    wxtest::Flush();
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], "Set Fire Associations for 045421");
    EXPECT_EQ(captions[1], "Set Fire Associations for 045421");

    // The working-set summary of the station: cancelled in the sheet, its run is recorded all
    // the same; accepted, its window opens.
    captions.clear();
    answer(wxID_CANCEL);
    Command(cmd::ID_FIRE_SUMMARY_WORKING_SET);
    EXPECT_EQ(Stored(file, "SELECT COUNT(*) FROM cvrRuns WHERE Description = 'Fires Summary'"),
              "1");
    EXPECT_TRUE(Documents<CFireSumDoc>().empty());
    answer(wxID_OK);
    Command(cmd::ID_FIRE_SUMMARY_WORKING_SET);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], "Select Fires for Summary for Station 045421");
    auto summaries = Documents<CFireSumDoc>();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0]->GetTitle(), "Fire Summary for 045421");
    EXPECT_TRUE(headless.services.Messages().empty());

    // The SIG has no associations: its caption names the whole key, and the summary says why
    // nothing opens.
    Front(view);
    Select(view, "SIG - WA RAWS");
    captions.clear();
    answer(wxID_OK);
    Command(cmd::ID_FIRE_SUMMARY_WORKING_SET);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "Select Fires for Summary for SIG - WA RAWS");
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "WARNING: No fires filter specified.\n Corvath will not process fires\nwithout "
              "Fire Associations set.\n");
    EXPECT_EQ(Documents<CFireSumDoc>().size(), 1u);
    headless.services.ClearMessages();

    // The general summary, with an invalid form (it neither checks nor saves it) and its years
    // given as 2010 to 1995: it covers 1995 to 2010. The form's emptied start year is refused by
    // its name when the form is saved as its window is left, and the stored year stays.
    const std::string storedYear = Stored(file, "SELECT StartYear FROM cvrDescription");
    view->m_startYear->ChangeValue("");
    captions.clear();
    wxtest::When<CFireQuerySheet>(
        [&captions](CFireQuerySheet& sheet)
        {
            captions.push_back(sheet.GetTitle());
            ASSERT_TRUE(sheet.m_startYear && sheet.m_endYear);
            sheet.m_startYear->SetValue(2010);
            sheet.m_endYear->SetValue(1995);
            PressOk(sheet);
        });
    Command(cmd::ID_FIRE_SUMMARY_GENERAL);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0], "Select Fires and Years for General Summary");
    for (const auto& m : headless.services.Messages())
        EXPECT_EQ(m.text.rfind("Start Year is empty. Enter a whole number from ", 0), 0u) << m.text;
    EXPECT_EQ(Stored(file, "SELECT StartYear FROM cvrDescription"), storedYear);
    summaries = Documents<CFireSumDoc>();
    ASSERT_EQ(summaries.size(), 2u);
    CFireSumDoc* general = summaries[0]->GetTitle() == "Fire Summary" ? summaries[0] : summaries[1];
    EXPECT_EQ(general->GetTitle(), "Fire Summary");
    ASSERT_NE(general->Summary(), nullptr);
    EXPECT_EQ(general->Summary()->m_nFirstYear, 1995);
    EXPECT_EQ(general->Summary()->m_nYears, 16);
    EXPECT_EQ(Stored(file, "SELECT COUNT(*) FROM cvrRuns WHERE Description = 'Fires Summary'"),
              "4");
    CloseEverything();
}

// The Batch menu's saved-run commands: the message of each empty list, the run-saving switch
// kept in step with [RunSaveOn] around Saved run maintenance, and a restore that shows the
// restored working set on the form without writing the old grid back.
TEST(ViewCommands, SavedRunAndBatchCommandsThroughTheView)
{
    platform::ScopedHeadless headless;
    const fs::path file = DemoCopy({"DELETE FROM cvrRuns", "DELETE FROM cvrRunDescription",
                                    "DELETE FROM cvrBatch", "UPDATE cvrOpts SET RunSaveOn = 0"});
    ASSERT_FALSE(file.empty());
    CCorvathView* view = OpenView(file);
    ASSERT_NE(view, nullptr);
    CCorvathDoc* data = dynamic_cast<CDatabaseDocument*>(view->GetDocument())->Doc();
    ASSERT_TRUE(data && !data->IsRunSavingChecked());

    struct Empty
    {
        int id;
        std::string message;
    };
    // With run saving off the messages that find no saved run say that it is why.
    const std::string off = "\n\nRun saving is off, so the reports you run are not saved. Turn "
                            "it on with Batch > Enable Run Saving.";
    for (const Empty& e :
         {Empty{cmd::ID_RESTORE_RUN, "No matching records to display." + off},
          Empty{cmd::ID_CREATE_BATCH,
                "No runs found. You must run at least one report before creating a new batch." +
                    off},
          Empty{cmd::ID_MANAGE_BATCHES, "No batches have been created."}})
    {
        headless.services.ClearMessages();
        Command(e.id);
        ASSERT_EQ(headless.services.Messages().size(), 1u) << e.id;
        EXPECT_EQ(headless.services.Messages()[0].text, e.message);
        EXPECT_EQ(view->m_bSaveOnDeactivate, 1);
    }
    // With it on they say no more than that nothing was found.
    {
        CDatabase& db = *dynamic_cast<CDatabaseDocument*>(view->GetDocument())->Database();
        db.ExecuteDirect("UPDATE cvrOpts SET RunSaveOn = 1");
        headless.services.ClearMessages();
        Command(cmd::ID_RESTORE_RUN);
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text, "No matching records to display.");
        db.ExecuteDirect("UPDATE cvrOpts SET RunSaveOn = 0");
    }
    headless.services.ClearMessages();

    // Saved run maintenance with run saving off and [RunSaveOn] on (as another program may have
    // left it): the dialog starts from the document's switch; its OK hands the choice back.
    {
        CDatabase other;
        other.Open(file);
        other.ExecuteDirect("UPDATE cvrOpts SET RunSaveOn = 1");
        other.Close();
    }
    std::string storedInDialog;
    bool boxInDialog = true;
    wxtest::When<runsui::CBatchSavedRunMaintDialog>(
        [&](runsui::CBatchSavedRunMaintDialog& dialog)
        {
            storedInDialog = Stored(file, "SELECT RunSaveOn FROM cvrOpts");
            boxInDialog = dialog.m_runSaving->GetValue();
            dialog.m_runSaving->SetValue(true);
            dialog.OnOK();
        });
    Command(cmd::ID_SAVED_RUN_MAINTENANCE);
    EXPECT_EQ(storedInDialog, "0");
    EXPECT_FALSE(boxInDialog);
    EXPECT_TRUE(data->IsRunSavingChecked());
    EXPECT_EQ(Stored(file, "SELECT RunSaveOn FROM cvrOpts"), "1");
    // Cancel keeps the document's switch, whatever the box showed.
    wxtest::When<runsui::CBatchSavedRunMaintDialog>(
        [](runsui::CBatchSavedRunMaintDialog& dialog)
        {
            dialog.m_runSaving->SetValue(false);
            dialog.EndModal(wxID_CANCEL);
        });
    Command(cmd::ID_SAVED_RUN_MAINTENANCE);
    EXPECT_TRUE(data->IsRunSavingChecked());
    EXPECT_EQ(view->m_bSaveOnDeactivate, 1);

    // A saved run of the SIG over 2020: the general fire summary records it with the stored
    // working set.
    Select(view, "SIG - WA RAWS");
    view->m_startYear->ChangeValue("2020");
    view->m_endYear->ChangeValue("2020");
    view->m_description->ChangeValue("Washington 2020");
    ASSERT_TRUE(view->OnFileSave());
    wxtest::When<CFireQuerySheet>([](CFireQuerySheet& sheet) { sheet.EndModal(wxID_CANCEL); });
    Command(cmd::ID_FIRE_SUMMARY_GENERAL);
    const std::string run = Stored(file, "SELECT MAX(runID) FROM cvrRuns");
    ASSERT_FALSE(run.empty());

    // Back on TANBARK with a name typed into the grid but not stored; the restore brings the
    // SIG's working set onto the form and does not write the typed name.
    Select(view, "045421 - TANBARK");
    view->m_startYear->ChangeValue("1990");
    view->m_endYear->ChangeValue("2000");
    view->m_description->ChangeValue("TANBARK 1990s");
    ASSERT_TRUE(view->OnFileSave());
    view->m_grid->SetCellValue(0, 1, "TYPED NAME");
    wxtest::When<runsui::CRunRestoreDialog>(
        [&run](runsui::CRunRestoreDialog& dialog)
        {
            dialog.m_runId->SetValue(run);
            dialog.m_confirm = [](int) { return true; };
            dialog.OnLoadSettings();
        });
    Command(cmd::ID_RESTORE_RUN);
    EXPECT_EQ(view->m_station->GetStringSelection(), "SIG - WA RAWS");
    EXPECT_EQ(view->m_grid->GetNumberRows(), 2);
    EXPECT_EQ(view->m_startYear->GetValue(), "2020");
    EXPECT_EQ(view->m_endYear->GetValue(), "2020");
    EXPECT_EQ(view->m_description->GetValue(), "Washington 2020");
    EXPECT_FALSE(view->m_bSkipGridSave);
    EXPECT_EQ(Stored(file, "SELECT Name FROM WxStation WHERE StationID = '045421'"), "TANBARK");
    // The next command stores what the form shows: the restored working set.
    ASSERT_TRUE(view->OnFileSave());
    EXPECT_EQ(Stored(file, "SELECT [SIG/Station] || ' ' || StartYear || '-' || EndYear FROM "
                           "cvrDescription"),
              "SIG - WA RAWS 2020-2020");
    EXPECT_EQ(view->m_bSaveOnDeactivate, 1);
    CloseEverything();
}

namespace
{
// The services of a run whose "Working" dialog fails to start the second time: an exception that
// escapes the year-to-date run of the pocket card.
class FailingSecondRun : public platform::HeadlessServices
{
public:
    std::unique_ptr<platform::Working> StartWorking(const std::string& caption) override
    {
        if (++m_started == 2)
            throw CDBException("disk I/O error");
        return HeadlessServices::StartWorking(caption);
    }

private:
    int m_started = 0;
};
} // namespace

// Pocket card with "Year to Date": the working set is stored with the current year for the
// second run and holds the user's years again afterwards, also when that run ends in an
// exception; the window is usable again.
TEST(ViewCommands, PocketCardYearToDatePutsTheYearsBackWhateverEndsTheRun)
{
    platform::ScopedHeadless headless;
    // TANBARK's 2019 again as this year, so that the year to date can be asked for.
    const int year = wxDateTime::Now().GetYear();
    const std::string shift = "replace(ObsDate, '2019-', '" + std::to_string(year) + "-')";
    const fs::path file = DemoCopy(
        {"CREATE TABLE ThisYear AS SELECT * FROM WXObs WHERE StationID = '045421' AND ObsDate "
         ">= '2019-01-01' AND ObsDate < '2019-07-01'",
         "UPDATE ThisYear SET ObsDate = " + shift, "INSERT INTO WXObs SELECT * FROM ThisYear",
         "DROP TABLE ThisYear", "UPDATE cvrDescription SET StartYear = 2015, EndYear = 2019"});
    ASSERT_FALSE(file.empty());
    CCorvathView* view = OpenView(file);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->m_endYear->GetValue(), "2019");
    FailingSecondRun services;
    struct Installed
    {
        platform::Services* previous;
        ~Installed() { platform::Install(previous); }
    } installed{platform::Install(&services)};
    bool asked = false;
    wxtest::When<CPocketCardDialog>(
        [&asked](CPocketCardDialog& dialog)
        {
            asked = true;
            EXPECT_TRUE(dialog.YearToDateCtrl()->IsEnabled());
            dialog.YearToDateCtrl()->SetValue(true);
            PressOk(dialog);
        });
    Command(cmd::ID_POCKET_CARD);
    EXPECT_TRUE(asked);
    // The failure is reported, no card opens, and the stored working set holds 2015 - 2019.
    ASSERT_FALSE(services.Messages().empty());
    EXPECT_EQ(services.Messages().back().text, "disk I/O error");
    EXPECT_TRUE(Documents<wxDocument>().size() == 1u);
    EXPECT_EQ(Stored(file, "SELECT StartYear || '-' || EndYear FROM cvrDescription"), "2015-2019");
    EXPECT_TRUE(view->GetFrame()->IsEnabled());
    CloseEverything();
}

// The observation browsers as their menu items reach them. View Observations > All and > Daily
// open an "Observations" window over exactly the working set's rows in date order (counted here
// straight from WXObs), for a station and for the members of a SIG, and say "No matching records
// to display." for a working set without observations. User Variables > View Observations asks for
// the tables before it checks the working set, says when the working set has no values, and opens
// the browser over the rows it has.
TEST(ViewCommands, ObservationBrowsersThroughTheView)
{
    platform::ScopedHeadless headless;
    // SADDLE MOUNTAIN's summer of 2020: daily rows at 13:00 and hourly rows at every hour.
    const fs::path file = DemoCopy({"UPDATE cvrDescription SET [SIG/Station] = '452701', "
                                    "StartYear = 2020, EndYear = 2020, StartMonth = 'June', "
                                    "StartDay = 1, EndMonth = 'August', EndDay = 31"});
    ASSERT_FALSE(file.empty());
    CCorvathView* view = OpenView(file);
    ASSERT_NE(view, nullptr);
    const std::string summer = " AND ObsDate >= '2020-06-01' AND ObsDate < '2020-09-01'";
    auto count = [&file](const std::string& where)
    { return std::stol(Stored(file, "SELECT COUNT(*) FROM WXObs WHERE " + where)); };

    // Opens the browser through its command; the rows of the new window, checked for their
    // station and order, or -1 when no window opened.
    auto browse = [&](int id, const std::vector<std::string>& stations) -> long
    {
        const std::size_t before = Documents<CWeatherDoc>().size();
        Front(view);
        Command(id);
        const auto docs = Documents<CWeatherDoc>();
        if (docs.size() == before)
            return -1;
        EXPECT_EQ(docs.size(), before + 1);
        CWeatherDoc* doc = docs.back();
        EXPECT_EQ(doc->GetTitle(), "Observations");
        auto* window = dynamic_cast<CWeatherView*>(doc->GetFirstView());
        EXPECT_NE(window, nullptr);
        CWxSet* set = doc->WxSet();
        if (!window || !set)
            return -1;
        long rows = 0;
        COleDateTime last;
        for (set->MoveFirst(); !set->IsEOF(); set->MoveNext(), ++rows)
        {
            EXPECT_NE(std::find(stations.begin(), stations.end(), set->m_StationID), stations.end())
                << set->m_StationID;
            EXPECT_TRUE(rows == 0 || !(set->m_ObsDate < last)) << rows;
            last = set->m_ObsDate;
        }
        EXPECT_EQ(window->Grid()->GetNumberRows(), rows);
        return rows;
    };

    const long all = count("StationID = '452701'" + summer);
    ASSERT_GT(all, 2000);
    EXPECT_EQ(browse(cmd::ID_VIEW_OBS_ALL, {"452701"}), all);
    // Daily: the daily rows and the hourly rows of the regular observation hour (13).
    const long daily = count("StationID = '452701' AND (DailyObs = 1 OR Hour = 13)" + summer);
    ASSERT_LT(daily, all / 10);
    EXPECT_EQ(browse(cmd::ID_VIEW_OBS_DAILY, {"452701"}), daily);
    // The SIG's two members, interleaved by date.
    Front(view);
    Select(view, "SIG - WA RAWS");
    EXPECT_EQ(browse(cmd::ID_VIEW_OBS_ALL, {"452701", "452918"}),
              count("StationID IN ('452701', '452918')" + summer));
    EXPECT_TRUE(headless.services.Messages().empty());

    // A summer without observations (the station's last year holds 1 and 2 January only): the
    // message, and no window.
    Front(view);
    view->m_startYear->ChangeValue("2021");
    view->m_endYear->ChangeValue("2021");
    for (int id : {cmd::ID_VIEW_OBS_ALL, cmd::ID_VIEW_OBS_DAILY})
    {
        headless.services.ClearMessages();
        EXPECT_EQ(browse(id, {}), -1) << id;
        ASSERT_EQ(headless.services.Messages().size(), 1u) << id;
        EXPECT_EQ(headless.services.Messages()[0].text, "No matching records to display.");
    }
    EXPECT_EQ(Stored(file, "SELECT StartYear || '-' || EndYear FROM cvrDescription"), "2021-2021");

    // User variables: the demo has the tables but no values.
    Front(view);
    Select(view, "452701 - SADDLE MOUNTAIN");
    view->m_startYear->ChangeValue("2020");
    view->m_endYear->ChangeValue("2020");
    headless.services.ClearMessages();
    Command(cmd::ID_USERVAR_VIEW);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "No matching records to display.");

    // A value in the working set opens the browser over it.
    CDatabase& db = *dynamic_cast<CDatabaseDocument*>(view->GetDocument())->Database();
    db.ExecuteDirect("ALTER TABLE cvrUserVals ADD COLUMN [Fuel] REAL");
    db.ExecuteDirect("INSERT INTO cvrUserVals VALUES ('452701', '2020-07-04 00:00:00', 7.5)");
    db.ExecuteDirect("INSERT INTO cvrUserVals VALUES ('452701', '2019-07-04 00:00:00', 6.5)");
    int browsed = -1;
    Front(view);
    headless.services.ClearMessages();
    wxtest::When<CUserBrowseDialog>(
        [&browsed](CUserBrowseDialog& dialog)
        {
            browsed = dialog.Grid()->GetNumberRows();
            dialog.EndModal(wxID_CANCEL);
        });
    Command(cmd::ID_USERVAR_VIEW);
    EXPECT_EQ(browsed, 1);
    EXPECT_TRUE(headless.services.Messages().empty());

    // Without the values table the command says so before it looks at the form: an empty start
    // year is neither refused nor saved.
    db.ExecuteDirect("DROP TABLE cvrUserVals");
    Front(view);
    view->m_startYear->ChangeValue("");
    headless.services.ClearMessages();
    Command(cmd::ID_USERVAR_VIEW);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "No User Variables Defined.\nSelect \"Data - User Variables - Manage\"");
    EXPECT_EQ(Stored(file, "SELECT StartYear FROM cvrDescription"), "2020");
    CloseEverything();
}
