// Every option and settings dialog of the workbench on the demo database, opened through its own
// command or button: OK without a change leaves every stored row as it was; a number field given
// text that is no number, or a value beyond its bounds, is refused with a message that names the
// field and its bounds (or with the dialog's own message), the dialog stays open and nothing is
// stored.
#include "tests/app/view_steps.h"
#include "tests/app/window_makers.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/desktop_message_boxes.h"
#include "tests/support/stored_rows.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchDialogs.h"
#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/EventLocatorDialog.h"
#include "app/MainFrame.h"
#include "app/ReportOptionsSheet.h"
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ui/ClimateView.h"
#include "engine/ui/CustomInitsDialog.h"
#include "engine/ui/LFIPropertySheet.h"
#include "engine/ui/SowDialogs.h"
#include "exchange/ui/FireRiskExportDialog.h"
#include "graphs/ui/GraphOptionsSheet.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/DateBox.h"
#include "gui/WxServices.h"
#include "platform/Headless.h"
#include "projections/ui/ForecastDialog.h"
#include "projections/ui/ForecastOptionsDialog.h"
#include "projections/ui/PocketCardDialog.h"
#include "reports/ui/SeasonDialogs.h"
#include "runs/RunSave.h"
#include "runs/SavedRunAdmin.h"
#include "runs/ui/SavedRunDialogs.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/mdi.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class OptionEditorsKeepStoredRows;

// A number field of a dialog: its label as messages name it, the text control the user types
// into, the bounds a message names for text that is no number, and values beyond the bounds with
// a piece of the message each must give.
struct NumberField
{
    std::string label;
    // The field's control: a text box, a number spin (its box takes the text) or a spin control.
    std::function<wxWindow*(wxWindow& dialog)> find;
    std::string bounds;
    std::vector<std::pair<std::string, std::string>> beyond; // typed text, message fragment
    // Types into the field another way (a grid cell through its own editor); replaces `find`.
    std::function<void(wxWindow& dialog, const wxString& text)> type = {};
};

// One dialog: how its command opens it (returning once a modal dialog has closed), how to find it
// shown, its OK and Cancel buttons, its number fields, and the tables its OK rewrites by design
// (a saved run's record).
struct OptionEditor
{
    std::string name;
    // Opens the windows the command is given in (their own rows are stored before the picture).
    std::function<void(OptionEditorsKeepStoredRows&)> prepare;
    // Whether the dialog is first opened and cancelled once: its command adds the row it edits
    // when there is none.
    bool prime = false;
    std::function<void(OptionEditorsKeepStoredRows&)> open;
    std::function<wxWindow*()> shown;
    int ok = wxID_OK;
    int cancel = wxID_CANCEL; // 0: no Cancel button, the close box cancels; -1: left open
    std::vector<NumberField> fields;
    std::set<std::string> skip;
    // Shows what OK stores from (the pages of a sheet) before OK without a change.
    std::function<void(wxWindow&)> visit;
    // Whether the visit answers a question that OK asks (and that Escape never asks).
    bool visitAnswersOk = false;
    // The button pressed for "without a change" when OK itself stores by design (0: `ok`).
    int unchanged = 0;
    // What OK without a change says by design.
    std::string okMessages;
    // Whether OK is pressed after typing; false where the field refuses at once (a grid cell).
    bool okAfterTyping = true;
    // Whether the window stays open between steps (a document window).
    bool stays = false;
    // Other buttons that read the typed numbers and must refuse them as OK does.
    std::vector<int> alsoReading;
    // Whether Escape, pressed in the dialog as it opened, closes it and stores nothing.
    bool escape = false;
};

// The shown top-level window of a type.
template <class Window> wxWindow* ShownWindow()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* window = dynamic_cast<Window*>(w); window && window->IsShown())
            return window;
    return nullptr;
}

// Runs `step` on the dialog once it is shown.
void WhenShown(std::function<wxWindow*()> find, std::function<void(wxWindow&)> step)
{
    wxtest::WhenFound(std::move(find), std::move(step));
}

wxTextCtrl* Box(CNumSpinCtrl* spin)
{
    return spin ? spin->GetBuddy() : nullptr;
}

// Types into a field's control as the user does: a number spin's box and a text box key by key
// (a box that dropped a key would be left with less than was typed), a spin control's text.
void TypeInto(wxWindow* control, const wxString& text)
{
    if (auto* spin = dynamic_cast<CNumSpinCtrl*>(control))
        wxtest::TypeKeys(spin->GetBuddy(), text);
    else if (auto* box = dynamic_cast<wxTextCtrl*>(control))
        wxtest::TypeKeys(box, text);
    else if (auto* wxspin = dynamic_cast<wxSpinCtrl*>(control))
        wxspin->SetValue(text);
    else
        ADD_FAILURE() << "the field takes no typed text";
}

// The text box of a dialog's date box (by the box's id).
std::function<wxWindow*(wxWindow&)> DateBoxText(int id)
{
    return [id](wxWindow& dialog) -> wxWindow*
    {
        auto* box = dynamic_cast<CDateBox*>(dialog.FindWindow(id));
        return box ? box->Text() : nullptr;
    };
}

// Runs an SQL statement on the test's copy of the database (the fixture of a row).
void Sql(CDatabase* db, const std::string& sql)
{
    db->ExecuteSQL(sql);
}

// Leaves a dialog by its Cancel button, or by its close box when it has none.
void Cancel(wxWindow& dialog, int cancel)
{
    if (cancel < 0)
        return; // a document window stays open
    if (cancel)
        wxtest::Click(&dialog, cancel);
    else
        dialog.Close();
}

// Text that is no number, typed into every number field.
const char* const kNoNumbers[] = {"12abc", "0x10", "1e400", "NaN", "abc"};

class OptionEditorsKeepStoredRows : public ::testing::TestWithParam<int>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        folder = wxtest::CopyDemoDatabase("corvath_option_editors_");
        ASSERT_FALSE(folder.empty());
        file = folder / "Demo.cvr";
        ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
        db = dynamic_cast<CDatabaseDocument*>(doc)->WorkingSet()->m_pDatabase;
        ASSERT_NE(db, nullptr);
    }
    void TearDown() override
    {
        if (batch)
            batch->Destroy();
        wxtest::Flush();
        if (doc)
            doc->GetDocumentManager()->CloseDocument(doc, true);
        wxtest::Flush();
        fs::remove_all(folder);
    }

    // Sends a command of the database window's menu as it does: to the main frame, with the
    // database window active (a window a command opened may be in front).
    void Command(int id)
    {
        if (wxWindow* frame = view->GetFrame())
            if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame))
                child->Activate();
        wxtest::SendMenu(CMainFrame::Get(), id);
    }

    // The interactive batch window of TANBARK over its data years, opened once.
    CBatchOutputFrame* Batch()
    {
        if (!batch)
        {
            ClimWorkingSet ws;
            ws.key = "045421";
            CRawClim* tanbark = nullptr;
            apptest::OpenTanbarkBatch(db, ws, 1972, 2019, batch, tanbark);
            wxtest::Flush();
        }
        return batch;
    }

    platform::ScopedHeadless headless;
    fs::path folder;
    fs::path file;
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    CDatabase* db = nullptr;
    CBatchOutputFrame* batch = nullptr;
};

std::vector<OptionEditor> Editors()
{
    std::vector<OptionEditor> editors;

    // The working set of a data set of the interactive batch (Working Set command of its window).
    {
        OptionEditor e;
        e.name = "batch working set";
        e.prepare = [](OptionEditorsKeepStoredRows& t) { ASSERT_NE(t.Batch(), nullptr); };
        e.open = [](OptionEditorsKeepStoredRows& t)
        { wxtest::SendMenu(t.Batch(), cmd::Historical(32911)); };
        e.shown = ShownWindow<CBatchWorkingSetDialog>;
        auto spin = [](CNumSpinCtrl* CBatchWorkingSetDialog::*member) {
            return [member](wxWindow& w)
            { return Box(dynamic_cast<CBatchWorkingSetDialog&>(w).*member); };
        };
        e.fields = {
            {"Start Year",
             spin(&CBatchWorkingSetDialog::m_startYear),
             "1972 to 2019",
             {{"1960", "Error: Start Year 1960 less than raw data start year of 1972"},
              {"2020", "Error: Start Year 2020 greater than raw data end year of 2019"},
              {"1990.5", "Start Year: 1990.5 is not a whole number. Enter a whole number from "
                         "1972 to 2019."}}},
            {"End Year",
             spin(&CBatchWorkingSetDialog::m_endYear),
             "1972 to 2019",
             {{"1971", "Error: End Year 1971 less than raw data start year of 1972"},
              {"2019.5", "End Year: 2019.5 is not a whole number."}}},
            {"Start Day",
             spin(&CBatchWorkingSetDialog::m_startDay),
             "1 to 31",
             {{"0", "Error: Start Day must be greater than zero"},
              {"32", "Error: Start Day must be less than or equal to 31"}}},
            {"End Day",
             spin(&CBatchWorkingSetDialog::m_endDay),
             "1 to 31",
             {{"-1", "Error: End Day must be greater than zero"},
              {"31.5", "End Day: 31.5 is not a whole number."}}},
        };
        editors.push_back(e);
    }

    // The station metadata grid of the same dialog: its cells refuse what they cannot store as
    // the edit ends, the dialog staying open.
    {
        OptionEditor e;
        e.name = "batch working set grid";
        e.prepare = [](OptionEditorsKeepStoredRows& t) { ASSERT_NE(t.Batch(), nullptr); };
        e.open = [](OptionEditorsKeepStoredRows& t)
        { wxtest::SendMenu(t.Batch(), cmd::Historical(32911)); };
        e.shown = ShownWindow<CBatchWorkingSetDialog>;
        e.okAfterTyping = false;
        auto cell = [](int col)
        {
            return [col](wxWindow& w, const wxString& text)
            { wxtest::EditCell(dynamic_cast<CBatchWorkingSetDialog&>(w).Grid(), 0, col, text); };
        };
        e.fields = {
            {"Start KBDI",
             {},
             "0 to 800",
             {{"12.5", "Start KBDI 12.5 is not a whole number"}, {"801", "outside 0 to 800"}},
             cell(corvath::kColStartKBDI)},
            {"Start FM 1000",
             {},
             "0 to 100 %",
             {{"1,5", "\"1,5\" is not a number"}, {"150", "outside 0 to 100 %"}},
             cell(corvath::kColStart1000)},
            {"Greenup DOY",
             {},
             "MM/DD",
             {{"13/45", "Greenup DOY: \"13/45\" is not a date."}},
             cell(corvath::kColGreenup)},
        };
        editors.push_back(e);
    }

    // The saved run of a pocket card is recorded by design.
    const std::set<std::string> savedRun = {
        "cvrRuns",           "cvrRunDescription",      "cvrRunOptions",   "cvrRunClimateOptions",
        "cvrRunFireOptions", "cvrRunFireAssociations", "cvrRunWxStation", "cvrRunPocketCard"};
    const auto pocketCard = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_POCKET_CARD); };

    // The pocket card settings of TANBARK (Pocket Card command of the database window).
    {
        OptionEditor e;
        e.name = "pocket card";
        e.prime = true; // the command adds the station's settings row
        e.open = pocketCard;
        e.shown = ShownWindow<CPocketCardDialog>;
        // OK runs the card's climatology, which gives the station its live fuel and state of
        // weather options rows the first time.
        e.skip = savedRun;
        e.skip.insert({"cvrLFI", "cvrSowOptions"});
        auto spin = [](CNumSpinCtrl* CPocketCardDialog::*member) {
            return [member](wxWindow& w)
            { return Box(dynamic_cast<CPocketCardDialog&>(w).*member); };
        };
        e.fields = {
            {"Critical Percentile",
             spin(&CPocketCardDialog::m_percentile),
             "1 to 99",
             {{"0", "Critical Percentile: 0 is outside 1 to 99."},
              {"100", "Critical Percentile: 100 is outside 1 to 99."},
              {"99.5", "Critical Percentile: 99.5 is not a whole number."}}},
            {"Year to Remember 1",
             spin(&CPocketCardDialog::m_year1),
             "1986 to 2019",
             {{"1960", "Year to Remember 1: 1960 is outside 1986 to 2019."}}},
            {"20' Wind Speed",
             spin(&CPocketCardDialog::m_wind),
             "0 to 100",
             {{"-1", "outside 0 to 100"}, {"100.5", "not a whole number"}}},
            {"Relative Humidity",
             spin(&CPocketCardDialog::m_rh),
             "1 to 100",
             {{"0", "outside 1 to 100"}, {"101", "outside 1 to 100"}}},
            {"Temperature", spin(&CPocketCardDialog::m_temp), "1 to 130", {{"131", "outside"}}},
            {"Local threshold of the extra variable",
             spin(&CPocketCardDialog::m_extraValue),
             "0 to 1000",
             {{"1001", "outside 0 to 1000"}}},
            // A fire typed into the first row of the fire grid, its date through the cell's
            // editor.
            {"Fire Date of fire 1",
             {},
             "MM/DD/YYYY",
             {{"13/45/1994", "Fire Date of fire 1: \"13/45/1994\" is not a date."},
              {"02/30/1995", "\"02/30/1995\" is not a date"},
              {"", "Fire Date of fire 1 is empty."}},
             [](wxWindow& w, const wxString& text)
             {
                 wxGrid* grid = dynamic_cast<CPocketCardDialog&>(w).FireGrid();
                 wxtest::EditCell(grid, 0, 0, "SCOUT");
                 wxtest::EditCell(grid, 0, 1, text);
             }},
        };
        editors.push_back(e);
    }

    // Its graph background bands ("Graph Background" button of the pocket card dialog).
    {
        OptionEditor e;
        e.name = "pocket card background";
        e.prime = true;
        e.open = [pocketCard](OptionEditorsKeepStoredRows& t)
        {
            WhenShown(ShownWindow<CPocketCardDialog>,
                      [](wxWindow& card)
                      {
                          wxtest::Click(&card, CPocketCardDialog::IDC_GRAPH_BACKGROUND);
                          wxtest::Click(&card, wxID_CANCEL);
                      });
            pocketCard(t);
        };
        e.shown = ShownWindow<CPcBgDiaolg>;
        auto edit = [](wxTextCtrl* (CPcBgDiaolg::*get)() const)
        { return [get](wxWindow& w) { return (dynamic_cast<CPcBgDiaolg&>(w).*get)(); }; };
        e.fields = {
            {"Red Vertical Percent",
             edit(&CPcBgDiaolg::RedCtrl),
             "0 to 100",
             {{"-5", "ERROR: Percents must be in range 0 - 100!"},
              {"71", "ERROR: Percents must sum to 100!"},
              {"70.5", "Red Vertical Percent: 70.5 is not a whole number."}}},
            {"Green Vertical Percent", edit(&CPcBgDiaolg::GreenCtrl), "0 to 100", {}},
        };
        editors.push_back(e);
    }

    // The projection options ("Options >>>" of the projections dialog).
    {
        OptionEditor e;
        e.name = "projection options";
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        {
            t.Command(cmd::ID_FIRE_DANGER_PROJECTIONS);
            wxtest::Flush();
            ASSERT_NE(ShownWindow<CForecastDialog>(), nullptr);
        };
        e.open = [](OptionEditorsKeepStoredRows&)
        {
            if (wxWindow* projections = ShownWindow<CForecastDialog>())
                wxtest::Click(projections, CForecastDialog::IDC_OPTIONS);
        };
        e.shown = ShownWindow<CForecastOptionsDialog>;
        auto spin = [](CNumSpinCtrl* CForecastOptionsDialog::*member) {
            return [member](wxWindow& w)
            { return Box(dynamic_cast<CForecastOptionsDialog&>(w).*member); };
        };
        e.fields = {
            {"Temp percentile",
             spin(&CForecastOptionsDialog::m_temp),
             "1 to 100",
             {{"0", "outside 1 to 100"}, {"100.5", "not a whole number"}}},
            {"RH percentile",
             spin(&CForecastOptionsDialog::m_rh),
             "1 to 100",
             {{"101", "outside"}}},
            {"Wind Speed percentile", spin(&CForecastOptionsDialog::m_wind), "1 to 100", {}},
            {"Line Width",
             spin(&CForecastOptionsDialog::m_width),
             "1 to 10",
             {{"11", "Line Width: 11 is outside 1 to 10."}, {"0", "outside 1 to 10"}}},
        };
        editors.push_back(e);
    }

    // Saved run maintenance (Batch > Saved run maintenance...): the demo stores the scheme
    // "None" with a limit of 500, which OK keeps.
    {
        OptionEditor e;
        e.name = "saved run maintenance";
        e.cancel = 0;
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_SAVED_RUN_MAINTENANCE); };
        e.shown = ShownWindow<runsui::CBatchSavedRunMaintDialog>;
        // A limit box takes typing once its scheme is chosen.
        auto limit = [](int scheme)
        {
            return [scheme](wxWindow& w)
            {
                auto& dialog = dynamic_cast<runsui::CBatchSavedRunMaintDialog&>(w);
                wxRadioButton* radio = dialog.m_schemes[scheme];
                radio->SetValue(true);
                wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
                click.SetEventObject(radio);
                radio->ProcessWindowEvent(click);
                return scheme == 0 ? dialog.m_limitRecords : dialog.m_limitRecent;
            };
        };
        e.fields = {
            {"Number of Records limit",
             limit(0),
             "1 to 2147483647",
             {{"0", "Number of Records limit: 0 is outside 1 to 2147483647."},
              {"2147483648", "outside"},
              {"10.5", "not a whole number"}}},
            {"Least Recently Used limit", limit(1), "1 to 2147483647", {{"-3", "outside"}}},
        };
        editors.push_back(e);
    }
    // ---- graph, report, batch and station options ----

    // The graph options sheet (Options > Graph Options), its defaults stored by Set As Default.
    // The stored row holds what its controls cannot show: a width of 0, a fire count above the
    // arrows, a style name in other letters, an image size of 0 and an image type of no entry; the
    // projected line a width above 10 and a style code of no entry.
    {
        OptionEditor e;
        e.name = "graph options sheet";
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        {
            Sql(t.db, "UPDATE [cvrGraphOptions] SET [CP2Width] = 0, [MFDFires] = 2000000, "
                      "[Horizontal Line Style] = 'dash', [AutoSaveWidth] = 0, "
                      "[AutoSaveHeight] = NULL, [AutoSaveFileType] = 7");
            Sql(t.db, "UPDATE [cvrfxOpts] SET [LineWidth] = 12, [LineStyle] = 9");
        };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_GRAPH_OPTIONS); };
        e.shown = ShownWindow<CGraphPropSheet>;
        e.ok = 1164;     // Set As Default
        e.cancel = 1167; // Close
        e.visit = [](wxWindow& w)
        {
            auto& sheet = dynamic_cast<CGraphPropSheet&>(w);
            for (int page = 1; page < 6; ++page)
                sheet.ShowPage(page);
        };
        auto control = [](int page, int id)
        {
            return [page, id](wxWindow& w) -> wxWindow*
            {
                auto& sheet = dynamic_cast<CGraphPropSheet&>(w);
                sheet.ShowPage(page);
                return sheet.Page(page)->FindWindow(id);
            };
        };
        e.fields = {
            {"Average Width",
             control(2, 1433),
             "1 to 100",
             {{"0", "Average Width: 0 is outside 1 to 100."},
              {"101", "outside 1 to 100"},
              {"100.5", "not a whole number"}}},
            {"CP 2 Width", control(2, 1441), "1 to 100", {{"-1", "outside"}}},
            {"Large Fire (Acres)",
             control(3, 1435),
             "1 to 1000000",
             {{"0", "outside 1 to 1000000"}, {"1000001", "outside"}}},
            {"Multi Fire Day (Fires)", control(3, 1434), "1 to 1000000", {{"2.5", "whole"}}},
            {"Line Width", control(4, 1436), "1 to 10", {{"11", "Line Width: 11 is outside"}}},
            {"Width",
             control(5, 1431),
             "1 to 9999",
             {{"-1", "Width: -1 is outside 1 to 9999."},
              {"12.5", "Width: 12.5 is not a whole number. Enter a whole number from 1 to 9999."},
              {"1.5", "Width: 1.5 is not a whole number."}}},
            {"Height",
             control(5, 1432),
             "1 to 9999",
             {{"0", "outside"}, {"12345", "Height: 12345 is outside 1 to 9999."}}},
        };
        editors.push_back(e);
    }

    // The batch options sheet (Batch > Autosave Options): the stored folder "." has no closing
    // separator, the image type 7 no entry, the width 0 no image size.
    {
        OptionEditor e;
        e.name = "batch options sheet";
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        {
            Sql(t.db, "UPDATE [cvrGraphOptions] SET [AutoSaveWidth] = 0, [AutoSaveFileType] = 7");
            Sql(t.db, "UPDATE [cvrBatchOptions] SET [runDesc] = '  spaced  '");
        };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_AUTOSAVE_OPTIONS); };
        e.shown = ShownWindow<runsui::CBatchPropSheet>;
        e.ok = 1166;
        e.cancel = 1167;
        e.visit = [](wxWindow& w)
        { dynamic_cast<runsui::CBatchPropSheet&>(w).m_pages->SetSelection(0); };
        auto box = [](wxTextCtrl* runsui::CBatchPropSheet::*member)
        {
            return [member](wxWindow& w) -> wxWindow*
            {
                auto& sheet = dynamic_cast<runsui::CBatchPropSheet&>(w);
                sheet.m_pages->SetSelection(1);
                return sheet.*member;
            };
        };
        e.fields = {
            {"Width",
             box(&runsui::CBatchPropSheet::m_width),
             "1 to 9999",
             {{"0", "Width: 0 is outside 1 to 9999."},
              {"-5", "outside"},
              {"12.5", "Width: 12.5 is not a whole number. Enter a whole number from 1 to 9999."}}},
            {"Height",
             box(&runsui::CBatchPropSheet::m_height),
             "1 to 9999",
             {{"0", "outside"}, {"12345", "Height: 12345 is outside 1 to 9999."}}},
        };
        editors.push_back(e);
    }

    // The report options sheet (Options > Report Options) on a stored delimiter 4, which its
    // page shows as "Pipes".
    {
        OptionEditor e;
        e.name = "report options";
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        { Sql(t.db, "UPDATE [cvrReportOptions] SET [Delimiter] = 4, [WorkingSet] = -1"); };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_REPORT_OPTIONS); };
        e.shown = ShownWindow<CReportPropSheet>;
        e.ok = 1166;
        e.cancel = 1167;
        e.visit = [](wxWindow& w) { dynamic_cast<CReportPropSheet&>(w).ShowPage(1); };
        editors.push_back(e);
    }

    // Two saved runs of TANBARK, for the dialogs that list runs.
    const auto twoRuns = [](OptionEditorsKeepStoredRows& t)
    {
        CCorvathSet* ws = dynamic_cast<CDatabaseDocument*>(t.doc)->WorkingSet();
        Sql(t.db, "UPDATE [cvrOpts] SET [RunSaveOn] = 1");
        CRunSave save(ws);
        for (const char* description : {"Climatology: Temp", "Climatology: RH"})
        {
            ASSERT_TRUE(save.SaveRun(description, ws));
            ASSERT_TRUE(save.SaveClimateOptions(ws));
        }
    };

    // The restore dialog (Batch > Restore previous run settings): Load settings restores by
    // design, so the unchanged case leaves by Cancel.
    {
        OptionEditor e;
        e.name = "restore dialog";
        e.prepare = twoRuns;
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_RESTORE_RUN); };
        e.shown = ShownWindow<runsui::CRunRestoreDialog>;
        e.unchanged = wxID_CANCEL;
        e.fields = {
            {"Run ID",
             [](wxWindow& w) -> wxWindow*
             { return dynamic_cast<runsui::CRunRestoreDialog&>(w).m_runId; },
             "0 to 2147483647",
             {{"4", "ERROR: A valid run ID was not selected."},
              {"3", "ERROR: The selected run ID (3) was not found."},
              {"2147483648", "Run ID: 2147483648 is outside 0 to 2147483647."},
              {"1.5", "Run ID: 1.5 is not a whole number."}}},
        };
        editors.push_back(e);
    }

    // A batch opened through Batch > Manage batch list and Edit / View, saved unchanged: its
    // description (longer than the box takes, with blanks around it) and its runs stay.
    {
        OptionEditor e;
        e.name = "batch edit";
        e.prepare = [twoRuns](OptionEditorsKeepStoredRows& t)
        {
            twoRuns(t);
            savedruns::SetAllRunsIncluded(*t.db, true);
            std::string error;
            ASSERT_EQ(savedruns::CreateBatch(*t.db, "Season", "2024/07/15-14:05:09", &error), 1);
            Sql(t.db,
                "UPDATE [cvrBatch] SET [Description] = ' Season " + std::string(110, 'x') + " '");
            // The runs in the order Edit / View does not keep.
            Sql(t.db, "DELETE FROM [cvrBatchRuns]");
            Sql(t.db, "INSERT INTO [cvrBatchRuns] VALUES (1, 2)");
            Sql(t.db, "INSERT INTO [cvrBatchRuns] VALUES (1, 1)");
        };
        e.open = [](OptionEditorsKeepStoredRows& t)
        {
            WhenShown(ShownWindow<runsui::CBatchManageDialog>,
                      [](wxWindow& manage)
                      {
                          wxtest::Click(&manage, 1475); // Edit / View
                          wxtest::Click(&manage, wxID_CANCEL);
                      });
            t.Command(cmd::ID_MANAGE_BATCHES);
        };
        e.shown = ShownWindow<runsui::CBatchEditDialog>;
        // Save changes asks first; the question is answered by its own button.
        e.visit = [](wxWindow&)
        {
            WhenShown(
                []() -> wxWindow*
                {
                    for (wxWindow* w : wxTopLevelWindows)
                        if (auto* d = dynamic_cast<wxDialog*>(w);
                            d && d->IsShown() && d->GetTitle() == "Save batch information...")
                            return d;
                    return nullptr;
                },
                [](wxWindow& confirm) { wxtest::Click(&confirm, wxID_OK); });
        };
        e.okMessages = "[Batch information saved.]";
        e.visitAnswersOk = true;
        editors.push_back(e);
    }

    // The climatology options window (Weather > Climatology), run with one table chosen: the
    // critical percentiles through their cells' editors. A null percentile is kept as none.
    {
        OptionEditor e;
        e.name = "climatology options";
        e.prime = true; // its command first saves the working set
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        {
            Sql(t.db, "UPDATE [cvrClimateOptions] SET [Stats Table] = 1 WHERE [VarID] = 4");
            Sql(t.db,
                "UPDATE [cvrClimateOptions] SET [CriticalPercentile2] = NULL WHERE [VarID] = 1");
        };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_WEATHER_CLIMATOLOGY); };
        e.shown = []() -> wxWindow*
        {
            CClimateView* view = CClimateView::OpenWindow();
            return view ? view->GetFrame() : nullptr;
        };
        e.ok = 1042; // Run
        e.cancel = -1;
        e.stays = true;
        e.okAfterTyping = false;
        e.skip = savedRun;
        e.skip.insert({"cvrLFI", "cvrSowOptions"});
        auto cell = [](int col)
        {
            return [col](wxWindow&, const wxString& text)
            { wxtest::EditCell(CClimateView::OpenWindow()->Grid(), 0, col, text); };
        };
        e.fields = {
            {"CP #1",
             {},
             "0 to 99",
             {{"100", "CP #1"}, {"-1", "CP #1"}, {"99.5", "CP #1"}},
             cell(3)},
            {"CP #2", {}, "0 to 99", {{"100", "0 to 99"}}, cell(4)},
        };
        editors.push_back(e);
    }

    // The live fuel index options of TANBARK (Options > LFI Options > Current SIG/Station): its
    // row is made from the defaults row, which holds more decimals than the boxes show, a window
    // of 120 days and no minimum herbaceous moisture.
    {
        OptionEditor e;
        e.name = "live fuel index options";
        e.prime = true;
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        {
            Sql(t.db, "UPDATE [cvrLFI] SET [TminMin] = -2.05, [DaylenMin] = 36000.04, "
                      "[LFIdaysAvg] = 120, [HerbMin] = NULL, [WoodyMaxGSI] = 0.995 "
                      "WHERE [SIG_Station] = '######'");
        };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_LFI_OPTIONS_CURRENT); };
        e.shown = ShownWindow<CLFIPropertySheet>;
        e.visit = [](wxWindow& w)
        {
            auto& sheet = dynamic_cast<CLFIPropertySheet&>(w);
            sheet.GetBookCtrl()->SetSelection(1);
            sheet.GetBookCtrl()->SetSelection(2);
        };
        auto control = [](int kind, int id)
        {
            return [kind, id](wxWindow& w) -> wxWindow*
            {
                auto& sheet = dynamic_cast<CLFIPropertySheet&>(w);
                sheet.GetBookCtrl()->SetSelection(static_cast<std::size_t>(kind));
                return sheet.Page(kind)->FindWindow(id);
            };
        };
        e.fields = {
            {"Temp Min Index Min (C)",
             control(0, 1526),
             "-50 to 200",
             {{"-51", "Temp Min Index Min (C): -51 is outside -50 to 200."}, {"200.5", "outside"}}},
            {"Day Length Index Max (sec)", control(0, 1536), "0 to 86400", {{"86401", "outside"}}},
            {"LFI Running Average length (days)",
             control(0, 1537),
             "1 to 90",
             {{"0", "outside 1 to 90"}, {"91", "outside"}, {"30.5", "not a whole number"}}},
            {"Max GSI (for scaling)", control(1, 1544), "0 to 1", {{"1.01", "outside 0 to 1"}}},
            {"Min Woody FM", control(2, 1550), "0 to 250", {{"-1", "outside 0 to 250"}}},
        };
        editors.push_back(e);
    }

    // The state-of-weather thresholds of TANBARK (Calculated SOW/WetFlag > SR_SOW Thresholds): a
    // drizzle amount of 0.005, with more decimals than the box's two (shown as "0.005").
    {
        OptionEditor e;
        e.name = "state of weather thresholds";
        e.prime = true; // its command first saves the working set
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        {
            Sql(t.db, "UPDATE [cvrSowThresholds] SET [1HR_Drizzle] = 0.005 "
                      "WHERE [SIG_Station] = '045421'");
        };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_SOW_THRESHOLDS); };
        e.shown = ShownWindow<CSowThresholdsDlg>;
        auto edit = [](int index)
        {
            return [index](wxWindow& w) -> wxWindow*
            { return dynamic_cast<CSowThresholdsDlg&>(w).Edit(index); };
        };
        e.fields = {
            {"PCNT_Clear",
             edit(0),
             "1 to 100",
             {{"0", "Error: PCNT_Clear must be from 1..100"},
              {"101", "Error: PCNT_Clear must be from 1..100"},
              {"12.5",
               "PCNT_Clear: 12.5 is not a whole number. Enter a whole number from 1 to 100."},
              {"85.5", "PCNT_Clear: 85.5 is not a whole number."}}},
            {"PCNT_Broken",
             edit(2),
             "1 to 100",
             {{"1.5",
               "PCNT_Broken: 1.5 is not a whole number. Enter a whole number from 1 to 100."}}},
            {"1HR_Drizzle",
             edit(3),
             "greater than 0.0",
             {{"0", "Error: 1HR_Drizzle must be > 0.0"},
              {"abc", "Error: 1HR_Drizzle: \"abc\" is not a number."},
              {"2,5", "Error: 1HR_Drizzle: \"2,5\" is not a number."},
              {"1,000", "not a number"},
              {"-5", "Error: 1HR_Drizzle must be > 0.0"}}},
            {"3HR_DUR_WetFlag",
             edit(6),
             "1 to 3",
             {{"4", "Error: 3HR_DUR_WetFlag must be from 1 to 3"},
              {"1.5", "3HR_DUR_WetFlag: 1.5 is not a whole number. Enter a whole number from 1 "
                      "to 3."}}},
            {"24HR_DUR_WetFlag",
             edit(8),
             "3HR_DUR_WetFlag to 24",
             {{"25", "Error: 24HR_DUR_WetFlag must be from 3HR_DUR_WetFlag to 24"},
              {"12.5", "24HR_DUR_WetFlag: 12.5 is not a whole number."}}},
            {"24HR_AMT_WetFlag",
             edit(9),
             "greater than 0.0",
             {{"-1", "Error: 24HR_AMT_WetFlag must be > 0.0"}}},
        };
        editors.push_back(e);
    }

    // The state-of-weather usage of TANBARK (Calculated SOW/WetFlag > Options) on stored codes
    // that no button stands for.
    {
        OptionEditor e;
        e.name = "state of weather usage";
        e.prime = true; // its command first saves the working set
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        { Sql(t.db, "INSERT INTO [cvrSowOptions] VALUES ('045421', 5, NULL)"); };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_SOW_OPTIONS); };
        e.shown = ShownWindow<CSowWetFlagOptionsDlg>;
        editors.push_back(e);
    }

    // The event criteria of TANBARK (Weather > Event Locator), run unchanged: a value with more
    // decimals than its cell shows.
    {
        OptionEditor e;
        e.name = "event locator";
        e.prime = true; // its command first saves the working set
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        {
            Sql(t.db, "INSERT INTO [cvrDailyEvents] VALUES ('045421', 0, 1, 3, 2, 0, 0.125, 8, "
                      "'Precipitation Amount')");
        };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_EVENT_LOCATOR); };
        e.shown = ShownWindow<CEventLocatorDialog>;
        e.skip = savedRun;
        e.skip.insert({"cvrLFI", "cvrSowOptions"});
        e.alsoReading = {1570}; // Set As Default
        e.fields = {
            {"Value",
             {},
             "is not a number",
             {{"1e400", "Value"}},
             [](wxWindow& w, const wxString& text)
             { wxtest::EditCell(dynamic_cast<CEventLocatorDialog&>(w).Grid(), 0, 4, text); }},
            {"Period Length (Days)",
             [](wxWindow& w) -> wxWindow*
             { return Box(dynamic_cast<CEventLocatorDialog&>(w).PeriodLength()); },
             "1 to 366",
             {{"0", "Period Length (Days): 0 is outside 1 to 366."},
              {"367", "outside"},
              {"2.5", "whole"}}},
        };
        editors.push_back(e);
    }

    // This year, as the year fields' bounds name it.
    const std::string thisYear = std::to_string(wxDateTime::Now().GetYear());
    // A run of the season reports records a saved run and gives TANBARK its live fuel and state
    // of weather rows the first time; it leaves the working set with one-day periods.
    std::set<std::string> seasonRun = savedRun;
    seasonRun.insert({"cvrLFI", "cvrSowOptions", "cvrDescription"});

    // Weather > Season Reports > Severity List and Severity Summary, run on the energy release
    // component: the critical percentile is read as typed.
    for (const auto& [name, command] : {std::pair{"severity list", cmd::ID_SEVERITY_LIST},
                                        std::pair{"severity summary", cmd::ID_SEVERITY_SUMMARY}})
    {
        OptionEditor e;
        e.name = name;
        e.prime = true; // its command first saves the working set
        const int id = command;
        e.open = [id](OptionEditorsKeepStoredRows& t) { t.Command(id); };
        e.shown = ShownWindow<CSeverityDialog>;
        e.skip = seasonRun;
        e.escape = true;
        auto chooseIndex = [](wxWindow& w)
        {
            auto& dialog = dynamic_cast<CSeverityDialog&>(w);
            wxtest::ChooseEntry(dialog.List(), "Energy Release Component");
            return &dialog;
        };
        e.visit = [chooseIndex](wxWindow& w) { chooseIndex(w); };
        e.fields = {
            {"Critical Percentile",
             [chooseIndex](wxWindow& w) -> wxWindow* { return Box(chooseIndex(w)->Percentile()); },
             "1 to 100",
             {{"150", "Critical Percentile: 150 is outside 1 to 100."},
              {"0", "outside 1 to 100"},
              {"12.5", "Critical Percentile: 12.5 is not a whole number."},
              {"1,000", "not a number"}}},
        };
        editors.push_back(e);
    }

    // Weather > Season Reports > Daily Listing of the energy release component: the large-fire
    // size is read as typed.
    {
        OptionEditor e;
        e.name = "daily listing";
        e.prime = true;
        e.prepare = [](OptionEditorsKeepStoredRows& t)
        {
            Sql(t.db, "UPDATE [cvrClimateOptions] SET [Daily List] = 0");
            Sql(t.db, "UPDATE [cvrClimateOptions] SET [Daily List] = 1 WHERE [VarID] = 13");
        };
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_DAILY_LISTING); };
        e.shown = ShownWindow<CListingDialog>;
        e.skip = seasonRun;
        e.skip.insert("DL_Output");
        e.escape = true;
        e.fields = {
            {"Large Fire Day (Acres)",
             [](wxWindow& w) -> wxWindow*
             { return Box(dynamic_cast<CListingDialog&>(w).LargeFireSize()); },
             "1 to 10000",
             {{"20000", "Large Fire Day (Acres): 20000 is outside 1 to 10000."},
              {"0", "outside 1 to 10000"},
              {"12.5", "not a whole number"},
              {"1,000", "not a number"}}},
        };
        editors.push_back(e);
    }

    // Weather > Season Reports > Mosslea Fire Risk Export: the hours, calm limit, days and
    // years of the winds are read as typed.
    {
        OptionEditor e;
        e.name = "fire risk export";
        e.prime = true;
        e.open = [](OptionEditorsKeepStoredRows& t) { t.Command(cmd::ID_FIRE_RISK_EXPORT); };
        e.shown = ShownWindow<CFriskExportDialog>;
        e.skip = seasonRun;
        e.escape = true;
        auto spin = [](CNumSpinCtrl* CFriskExportDialog::*member) {
            return [member](wxWindow& w)
            { return Box(dynamic_cast<CFriskExportDialog&>(w).*member); };
        };
        e.fields = {
            {"Start Year",
             spin(&CFriskExportDialog::m_startYear),
             "1900 to " + thisYear,
             {{"1899", "Start Year: 1899 is outside 1900 to " + thisYear + "."}}},
            {"End Year",
             spin(&CFriskExportDialog::m_endYear),
             "1900 to " + thisYear,
             {{"3000", "End Year: 3000 is outside 1900 to " + thisYear + "."},
              {"2000.5", "not a whole number"},
              {"1,000", "not a number"}}},
            {"Calm Wind Upper Limit",
             spin(&CFriskExportDialog::m_calm),
             "0 to 15",
             {{"16", "outside 0 to 15"}}},
            {"Start Time (hour)",
             spin(&CFriskExportDialog::m_startHour),
             "0 to 23",
             {{"24", "outside 0 to 23"}}},
        };
        editors.push_back(e);
    }

    // Options > Custom Yearly Inits > Create New: the years are read as typed (its start values
    // are in the editors' table). Its OK adds rows by design: "without a change" is its Cancel.
    {
        OptionEditor e;
        e.name = "custom init create";
        e.prime = true; // its command first saves the working set
        e.open = [](OptionEditorsKeepStoredRows& t)
        {
            WhenShown(ShownWindow<CCustomInitsDialog>,
                      [](wxWindow& list)
                      {
                          wxtest::Click(&list, CCustomInitsDialog::IDC_CREATE);
                          wxtest::Click(&list, wxID_OK); // Close
                      });
            t.Command(cmd::ID_CUSTOM_YEARLY_INITS);
        };
        e.shown = ShownWindow<CCustomInitCreateDialog>;
        e.unchanged = wxID_CANCEL;
        e.escape = true;
        auto spin = [](CNumSpinCtrl* (CCustomInitFormDialog::*get)() const) {
            return [get](wxWindow& w)
            { return Box((dynamic_cast<CCustomInitFormDialog&>(w).*get)()); };
        };
        e.fields = {
            {"From year",
             spin(&CCustomInitFormDialog::FromYear),
             "1960 to " + thisYear,
             {{"1959",
               "Invalid starting year entered. (Year must be between 1960 and " + thisYear + ".)"},
              {"1990.5", "From year: 1990.5 is not a whole number."},
              {"1,990", "not a number"}}},
            {"to year",
             spin(&CCustomInitFormDialog::ToYear),
             "1960 to " + thisYear,
             {{"3000", "Invalid ending year entered."}}},
            {"Green Up Date",
             DateBoxText(1147),
             "MM/DD/YYYY",
             {{"13/45/1994", "Green Up Date: \"13/45/1994\" is not a date."},
              {"2/29/2019", "\"2/29/2019\" is not a date"}}},
            {"Start Up Day (Can)", DateBoxText(1148), "MM/DD/YYYY", {{"02/30/1995", "not a date"}}},
        };
        editors.push_back(e);
    }
    return editors;
}

std::string Messages(const platform::HeadlessServices& services)
{
    std::string out;
    for (const auto& m : services.Messages())
        out += "[" + m.text + "]";
    return out;
}

TEST_P(OptionEditorsKeepStoredRows, OkWithoutAChangeAndRefusedValuesStoreNothing)
{
    const OptionEditor editor = Editors().at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(editor.name);
    // Opening the windows the command needs may store rows of their own: the picture is taken
    // after that.
    if (editor.prepare)
        editor.prepare(*this);
    if (editor.prime)
    {
        WhenShown(editor.shown, [&editor](wxWindow& dialog) { Cancel(dialog, editor.cancel); });
        editor.open(*this);
        wxtest::Flush();
    }
    headless.services.ClearMessages();
    const wxtest::TableRows before = wxtest::StoredRows(file, editor.skip);

    // OK without a change.
    bool closed = false;
    WhenShown(editor.shown,
              [&editor, &closed](wxWindow& dialog)
              {
                  closed = true;
                  if (editor.visit)
                      editor.visit(dialog);
                  wxWeakRef<wxWindow> alive(&dialog);
                  wxtest::Click(&dialog, editor.unchanged ? editor.unchanged : editor.ok);
                  // A modeless sheet may stay open after it stored: it is closed before the next
                  // step. A modal dialog that OK left open refused what it showed.
                  wxtest::Flush();
                  if (alive && !editor.stays && dialog.IsShown() && !dialog.IsBeingDeleted())
                  {
                      if (auto* modal = dynamic_cast<wxDialog*>(&dialog); modal && modal->IsModal())
                          ADD_FAILURE() << "OK without a change left the dialog open";
                      Cancel(dialog, editor.cancel);
                  }
              });
    editor.open(*this);
    wxtest::Flush();
    ASSERT_TRUE(closed);
    EXPECT_EQ(editor.okMessages, Messages(headless.services));
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file, editor.skip)));

    // Escape in the dialog as it opened: it closes, and nothing is stored.
    if (editor.escape)
    {
        headless.services.ClearMessages();
        bool gone = false;
        WhenShown(editor.shown,
                  [&gone](wxWindow& dialog)
                  {
                      wxWeakRef<wxWindow> alive(&dialog);
                      wxWindow* focus = wxWindow::FindFocus();
                      wxtest::PressKey(focus && wxGetTopLevelParent(focus) == &dialog ? focus
                                                                                      : &dialog,
                                       WXK_ESCAPE);
                      wxtest::Flush();
                      gone = !alive || !dialog.IsShown() || dialog.IsBeingDeleted();
                      if (!gone)
                          Cancel(dialog, wxID_CANCEL);
                  });
        editor.open(*this);
        wxtest::Flush();
        EXPECT_TRUE(gone) << "Escape left the dialog open";
        EXPECT_EQ("", Messages(headless.services));
        EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file, editor.skip)));
    }

    // Each refused value: a message, the dialog still open, nothing stored.
    for (const NumberField& field : editor.fields)
    {
        std::vector<std::pair<std::string, std::string>> typed = field.beyond;
        for (const char* text : kNoNumbers)
            typed.emplace_back(text, field.label);
        for (const auto& [text, fragment] : typed)
        {
            SCOPED_TRACE(field.label + " <- " + text);
            headless.services.ClearMessages();
            // The buttons that read the typed text, each pressed in turn; what each one said.
            std::vector<int> presses;
            if (editor.okAfterTyping)
                presses.push_back(editor.ok);
            presses.insert(presses.end(), editor.alsoReading.begin(), editor.alsoReading.end());
            std::vector<std::string> said;
            bool stayed = false;
            WhenShown(editor.shown,
                      [&](wxWindow& dialog)
                      {
                          if (field.type)
                              field.type(dialog, wxString::FromUTF8(text));
                          else
                          {
                              wxWindow* control = field.find(dialog);
                              ASSERT_NE(control, nullptr);
                              TypeInto(control, wxString::FromUTF8(text));
                          }
                          wxWeakRef<wxWindow> alive(&dialog);
                          stayed = true;
                          for (std::size_t i = 0; i == 0 || i < presses.size(); ++i)
                          {
                              if (i < presses.size())
                                  wxtest::Click(&dialog, presses[i]);
                              wxtest::Flush();
                              said.push_back(Messages(headless.services));
                              headless.services.ClearMessages();
                              stayed = alive && dialog.IsShown() && !dialog.IsBeingDeleted();
                              if (!stayed)
                                  break;
                          }
                          if (stayed && !editor.stays)
                              Cancel(dialog, editor.cancel);
                      });
            editor.open(*this);
            wxtest::Flush();
            EXPECT_TRUE(stayed);
            for (const std::string& messages : said)
            {
                EXPECT_NE(messages.find(fragment), std::string::npos) << messages;
                if (fragment == field.label)
                {
                    EXPECT_NE(messages.find(field.bounds), std::string::npos) << messages;
                }
            }
            EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file, editor.skip)));
        }
    }
}

// Escape cancels every dialog: with a text typed that OK would refuse, the dialog closes without
// a word and nothing is stored.
TEST_P(OptionEditorsKeepStoredRows, EscapeLeavesWithoutStoring)
{
    const OptionEditor editor = Editors().at(static_cast<std::size_t>(GetParam()));
    SCOPED_TRACE(editor.name);
    if (editor.stays)
        GTEST_SKIP() << "a document window, not a dialog";
    if (editor.prepare)
        editor.prepare(*this);
    if (editor.prime)
    {
        WhenShown(editor.shown, [&editor](wxWindow& dialog) { Cancel(dialog, editor.cancel); });
        editor.open(*this);
        wxtest::Flush();
    }
    headless.services.ClearMessages();
    const wxtest::TableRows before = wxtest::StoredRows(file, editor.skip);
    bool closed = false;
    bool ran = false;
    WhenShown(editor.shown,
              [&editor, &closed, &ran](wxWindow& dialog)
              {
                  ran = true;
                  if (editor.visit && !editor.visitAnswersOk)
                      editor.visit(dialog);
                  wxWindow* typed = &dialog;
                  if (!editor.fields.empty() && editor.fields.front().find)
                  {
                      wxWindow* control = editor.fields.front().find(dialog);
                      ASSERT_NE(control, nullptr);
                      TypeInto(control, "abc");
                      if (auto* spin = dynamic_cast<CNumSpinCtrl*>(control))
                          control = spin->GetBuddy();
                      typed = control;
                  }
                  else if (wxWindow* focus = wxWindow::FindFocus();
                           focus && wxGetTopLevelParent(focus) == &dialog)
                      typed = focus;
                  wxWeakRef<wxWindow> alive(&dialog);
                  wxtest::PressKey(typed, WXK_ESCAPE);
                  wxtest::Flush();
                  closed = !alive || !dialog.IsShown() || dialog.IsBeingDeleted();
                  if (!closed)
                      Cancel(dialog, editor.cancel);
              });
    editor.open(*this);
    wxtest::Flush();
    ASSERT_TRUE(ran);
    EXPECT_TRUE(closed) << "Escape left the dialog open";
    EXPECT_EQ("", Messages(headless.services));
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file, editor.skip)));
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, OptionEditorsKeepStoredRows,
                         ::testing::Range(0, static_cast<int>(Editors().size())),
                         [](const ::testing::TestParamInfo<int>& info)
                         {
                             std::string name = Editors().at(info.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The dialogs of the table on their own.
class OptionDialogs : public OptionEditorsKeepStoredRows
{
};

// The purge question of Saved run maintenance: Cancel is its default button, and Cancel keeps
// every saved run and the dialog open.
TEST_F(OptionDialogs, PurgeQuestionDefaultsToCancel)
{
    {
        CCorvathSet* ws = dynamic_cast<CDatabaseDocument*>(doc)->WorkingSet();
        Sql(db, "UPDATE [cvrOpts] SET [RunSaveOn] = 1");
        CRunSave save(ws);
        ASSERT_TRUE(save.SaveRun("Climatology: Temp", ws));
    }
    // The command writes the document's run-saving switch first: the picture is taken once the
    // dialog is open.
    wxtest::TableRows before;
    bool stayed = false;
    WhenShown(ShownWindow<runsui::CBatchSavedRunMaintDialog>,
              [&](wxWindow& dialog)
              {
                  before = wxtest::StoredRows(file);
                  headless.services.ClearMessages();
                  // Unanswered, the question takes its default button, as Enter does.
                  wxtest::Click(&dialog, 1486);
                  wxtest::Flush();
                  stayed = dialog.IsShown();
                  dialog.Close();
              });
    Command(cmd::ID_SAVED_RUN_MAINTENANCE);
    wxtest::Flush();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    const platform::RecordedMessage& question = headless.services.Messages().front();
    EXPECT_EQ(question.buttons, platform::Buttons::OkCancelDefaultCancel);
    EXPECT_EQ(question.answer, platform::Answer::Cancel);
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
}

// Projection Options: a plain click in Output Columns chooses one more column or takes one back
// and keeps the others; under "Same as Previous Day" and "Blank" the percentile boxes take typing
// and only their arrows are off.
TEST_F(OptionDialogs, ProjectionOutputColumnsToggleAndPercentBoxesStayTyped)
{
    Command(cmd::ID_FIRE_DANGER_PROJECTIONS);
    wxtest::Flush();
    wxWindow* projections = ShownWindow<CForecastDialog>();
    ASSERT_NE(projections, nullptr);
    bool ran = false;
    WhenShown(ShownWindow<CForecastOptionsDialog>,
              [&](wxWindow& w)
              {
                  ran = true;
                  auto& dialog = dynamic_cast<CForecastOptionsDialog&>(w);
                  wxListBox* list = dialog.m_outputs;
                  ASSERT_GE(list->GetCount(), 2u);
                  // Two outputs not chosen yet, chosen one after the other by plain clicks.
                  std::vector<int> items;
                  for (int i = 0; i < static_cast<int>(list->GetCount()) && items.size() < 2; ++i)
                      if (!list->IsSelected(i))
                          items.push_back(i);
                  ASSERT_EQ(items.size(), 2u);
                  wxArrayInt chosen;
                  const int before = list->GetSelections(chosen);
                  const auto click = [list](int item)
                  { return wxtest::MouseClickListItem(list, list->GetString(item), false); };
                  ASSERT_TRUE(click(items[0]));
                  ASSERT_TRUE(click(items[1]));
                  EXPECT_TRUE(list->IsSelected(items[0]));
                  EXPECT_TRUE(list->IsSelected(items[1]));
                  EXPECT_EQ(list->GetSelections(chosen), before + 2);
                  // A click on a chosen output takes it back alone.
                  ASSERT_TRUE(click(items[0]));
                  EXPECT_FALSE(list->IsSelected(items[0]));
                  EXPECT_TRUE(list->IsSelected(items[1]));
                  EXPECT_EQ(list->GetSelections(chosen), before + 1);

                  for (int rule : {0, 1, 2})
                  {
                      wxtest::ChooseRadio(&dialog, dialog.m_rules[rule]->GetId());
                      for (CNumSpinCtrl* spin : {dialog.m_temp, dialog.m_rh, dialog.m_wind})
                      {
                          EXPECT_TRUE(spin->GetBuddy()->IsEnabled()) << rule;
                          EXPECT_EQ(spin->GetSpinButton()->IsEnabled(), rule == 2) << rule;
                      }
                  }
                  wxtest::Click(&dialog, wxID_CANCEL);
              });
    wxtest::Click(projections, CForecastDialog::IDC_OPTIONS);
    wxtest::Flush();
    EXPECT_TRUE(ran);
}

// After a message box over a dialog closes, the keys reach the dialog at once: the focus is back
// in the field the message was about, and Escape closes the dialog as cancelled.
TEST_F(OptionDialogs, EscapeWorksAfterAMessageBox)
{
    Command(cmd::ID_FIRE_DANGER_PROJECTIONS);
    wxtest::Flush();
    ASSERT_NE(ShownWindow<CForecastDialog>(), nullptr);
    WxServices screen;
    platform::Services* previous = platform::Install(&screen);
    bool ran = false;
    wxWindow* focusAfter = nullptr;
    wxTextCtrl* field = nullptr;
    bool closed = false;
    WhenShown(ShownWindow<CForecastOptionsDialog>,
              [&](wxWindow& w)
              {
                  ran = true;
                  auto& dialog = dynamic_cast<CForecastOptionsDialog&>(w);
                  field = dialog.m_width->GetBuddy();
                  field->SetValue("abc");
                  wxtest::DesktopMessageBoxes answer;
                  wxtest::Click(&dialog, wxID_OK);
                  EXPECT_EQ(answer.Answered(), 1);
                  focusAfter = wxtest::FocusOnceOn(field);
                  wxWeakRef<wxWindow> alive(&dialog);
                  if (focusAfter && wxGetTopLevelParent(focusAfter) == &dialog)
                      wxtest::PressKey(focusAfter, WXK_ESCAPE);
                  wxtest::Flush();
                  closed = !alive || !dialog.IsShown();
                  if (!closed)
                      dialog.EndModal(wxID_CANCEL);
              });
    if (wxWindow* projections = ShownWindow<CForecastDialog>())
        wxtest::Click(projections, CForecastDialog::IDC_OPTIONS);
    wxtest::Flush();
    platform::Install(previous);
    ASSERT_TRUE(ran);
    EXPECT_EQ(focusAfter, field);
    EXPECT_TRUE(closed);
}

} // namespace
