// Every option and settings dialog of the workbench on the demo database, opened through its own
// command or button: OK without a change leaves every stored row as it was; a number field given
// text that is no number, or a value beyond its bounds, is refused with a message that names the
// field and its bounds (or with the dialog's own message), the dialog stays open and nothing is
// stored.
#include "tests/app/view_steps.h"
#include "tests/app/window_makers.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/stored_rows.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchDialogs.h"
#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Headless.h"
#include "projections/ui/ForecastDialog.h"
#include "projections/ui/ForecastOptionsDialog.h"
#include "projections/ui/PocketCardDialog.h"
#include "runs/ui/SavedRunDialogs.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/mdi.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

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
    std::function<wxTextCtrl*(wxWindow& dialog)> find;
    std::string bounds;
    std::vector<std::pair<std::string, std::string>> beyond; // typed text, message fragment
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
    int cancel = wxID_CANCEL; // 0: the dialog has no Cancel button; its close box cancels it
    std::vector<NumberField> fields;
    std::set<std::string> skip;
};

// The shown top-level window of a type.
template <class Window> wxWindow* ShownWindow()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* window = dynamic_cast<Window*>(w); window && window->IsShown())
            return window;
    return nullptr;
}

// Runs `step` on the dialog once it is shown (tried again until it is).
void WhenShown(std::function<wxWindow*()> find, std::function<void(wxWindow&)> step,
               int tries = 100)
{
    wxTheApp->CallAfter(
        [find, step, tries]
        {
            if (wxWindow* w = find())
            {
                step(*w);
                return;
            }
            if (tries > 0)
                WhenShown(find, step, tries - 1);
            else
                ADD_FAILURE() << "the dialog never opened";
        });
}

wxTextCtrl* Box(CNumSpinCtrl* spin)
{
    return spin ? spin->GetBuddy() : nullptr;
}

// Leaves a dialog by its Cancel button, or by its close box when it has none.
void Cancel(wxWindow& dialog, int cancel)
{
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
                  wxtest::Click(&dialog, editor.ok);
              });
    editor.open(*this);
    wxtest::Flush();
    ASSERT_TRUE(closed);
    EXPECT_EQ("", Messages(headless.services));
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file, editor.skip)));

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
            bool stayed = false;
            WhenShown(editor.shown,
                      [&](wxWindow& dialog)
                      {
                          wxTextCtrl* box = field.find(dialog);
                          ASSERT_NE(box, nullptr);
                          box->SetValue(wxString::FromUTF8(text));
                          wxtest::Click(&dialog, editor.ok);
                          wxtest::Flush(1);
                          stayed = dialog.IsShown();
                          if (auto* modal = dynamic_cast<wxDialog*>(&dialog);
                              modal && modal->IsModal())
                              Cancel(dialog, editor.cancel);
                      });
            editor.open(*this);
            wxtest::Flush();
            EXPECT_TRUE(stayed);
            const std::string messages = Messages(headless.services);
            EXPECT_NE(messages.find(fragment), std::string::npos) << messages;
            if (fragment == field.label)
                EXPECT_NE(messages.find(field.bounds), std::string::npos) << messages;
            EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file, editor.skip)));
        }
    }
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

} // namespace
