// The Data menu's editors from a database window, as an analyst uses them: a new station added
// through Data > Stations, put into a new SIG with a weight through Data > SIGS, a range of its
// records deleted through "Delete Records"; the working-set window then lists the station and
// the SIG and shows the station's rows. Also the agency levels and the pickers. Runs on the
// application object that the shell's window tests start (same program). With CORVATH_SHOTS
// naming a folder, each step leaves a screenshot there.
#include "tests/app/stored_value.h"
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "db/WxSet.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Headless.h"
#include "refdata/ui/AgencyDialogs.h"
#include "refdata/ui/ListGrid.h"
#include "refdata/ui/SelectionDialogs.h"
#include "refdata/ui/SigDialogs.h"
#include "refdata/ui/StationDialogs.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using apptest::Stored;

namespace
{
// Copies the stock database into a temp folder named after the process id and adds one station
// with its records. Each test passes its own file name, so the tests of one run do not share data;
// an existing copy is overwritten, so a test starts from the same contents each time.
fs::path EditorsDatabase(const std::string& name)
{
    const fs::path folder =
        fs::temp_directory_path() / ("corvath-refdata-editors-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / name;
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file,
                  fs::copy_options::overwrite_existing);
    CDatabase db;
    db.Open(file);
    db.ExecuteDirect("INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, "
                     "RegSchedObs, UseStick) VALUES ('041203', 'Cedar', 'G', 2, 3, 13, 1)");
    // One record in each of two years. They make Cedar a station with observations, so the lists
    // show it without Show All, and they give the 1995 that the data years start from later on.
    db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs) VALUES "
                     "('041203', '1995-06-01 13:00:00', 'O', 13, 1), "
                     "('041203', '1996-06-01 13:00:00', 'O', 13, 1)");
    // The stored working set selects Cedar itself, so a window opened on this file starts with
    // that station.
    db.ExecuteDirect("UPDATE cvrDescription SET [SIG/Station] = '041203', StartYear = 1995, "
                     "EndYear = 1996, StartMonth = 'January', StartDay = 1, "
                     "EndMonth = 'December', EndDay = 31, PeriodLength = '1'");
    // Closed before the path is handed out: the tests open the file again, through the application
    // or with a CDatabase of their own.
    db.Close();
    return file;
}

// Takes a picture of the screen when CORVATH_SHOTS names a folder.
void Shot(const std::string& name)
{
    wxtest::ShootDisplay("CORVATH_SHOTS", name);
}

using wxtest::When;

// Looks the entry up by its text, so callers do not depend on its row. SetSelection sends no
// event, and a failed ASSERT leaves only this helper, not the test that called it.
void Select(wxListBox* list, const wxString& text)
{
    const int index = list->FindString(text);
    ASSERT_NE(index, wxNOT_FOUND) << text;
    list->SetSelection(index);
}
} // namespace

// Each modal dialog is driven by a callback given to When before the call that opens it, since
// that call returns only once the dialog has ended. The callbacks nest as the dialogs do: the one
// for the list sets up the one for the editor, then opens the editor.
TEST(RefDataEditors, AddStationPutItInASigAndDeleteARangeOfItsRecords)
{
    platform::ScopedHeadless headless;
    const fs::path file = EditorsDatabase("editors.cvr");
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    // This is the document's own connection, also used below for inserting records and deleting
    // them. The reference is good only as long as the document lives, that is until DeleteAllViews
    // at the end.
    CDatabase& db = *dynamic_cast<CDatabaseDocument*>(doc)->Database();

    // Data > Stations > New: station 045421 "Tanbark" observing at 14:00.
    bool added = false;
    When<CStationdialog>(
        [&](CStationdialog& list)
        {
            // Cedar is the only station so far.
            EXPECT_EQ(list.Grid()->GetNumberRows(), 1);
            When<CEditStationDialog>(
                [&](CEditStationDialog& editor)
                {
                    dynamic_cast<wxTextCtrl*>(editor.FindWindow(CEditStationDialog::IDC_STATION_ID))
                        ->ChangeValue("045421");
                    // The blanks around the name are typed on purpose: the query after the dialog
                    // expects plain "Tanbark", so they must be trimmed on the way to the table.
                    dynamic_cast<wxTextCtrl*>(editor.FindWindow(CEditStationDialog::IDC_NAME))
                        ->ChangeValue("  Tanbark ");
                    auto* hour = dynamic_cast<wxChoice*>(
                        editor.FindWindow(CEditStationDialog::IDC_OBS_HOUR));
                    // The editor offers 13 for a new station; choosing 14 next makes the stored
                    // hour differ from this default.
                    EXPECT_EQ(hour->GetStringSelection(), "13");
                    hour->SetStringSelection("14");
                    auto* fuel = dynamic_cast<wxChoice*>(
                        editor.FindWindow(CEditStationDialog::IDC_FUEL_MODEL));
                    fuel->SetStringSelection("B - California Chaparral");
                    auto* climate = dynamic_cast<wxChoice*>(
                        editor.FindWindow(CEditStationDialog::IDC_CLIMATE_CLASS));
                    climate->SetStringSelection("3 - Subhumid - Humid");
                    // SetStringSelection sends no event, so the handler for a changed climate
                    // class is called by hand. It has to run before the start value is read below.
                    editor.OnClimateClass();
                    auto* start = dynamic_cast<CNumSpinCtrl*>(
                        editor.FindWindow(CEditStationDialog::IDC_START1000));
                    EXPECT_EQ(start->GetBuddy()->GetValue(), "20.00");
                    // A new station shows no position: it is typed (a blank is refused).
                    for (const auto& [id, text] :
                         {std::pair{CEditStationDialog::IDC_LATITUDE, "34.3"},
                          std::pair{CEditStationDialog::IDC_LONGITUDE, "118.1"}})
                        dynamic_cast<CNumSpinCtrl*>(editor.FindWindow(id))
                            ->GetBuddy()
                            ->ChangeValue(text);
                    Shot("1-station-editor");
                    editor.OnOK();
                    // Shows that the inner callback ran. Had the editor never opened, its
                    // expectations would have been skipped without a failure; the check of this
                    // flag after the command catches that.
                    added = true;
                });
            list.OnNew();
            // Without observations the new station shows only with Show All.
            EXPECT_EQ(list.Grid()->GetNumberRows(), 1);
            list.OnShowAll();
            EXPECT_EQ(list.Grid()->GetNumberRows(), 2);
            Shot("2-station-list");
            // Ends the modal loop of the list; until then RunCommand below does not return.
            list.EndModal(wxID_OK);
        });
    EXPECT_TRUE(view->RunCommand(32817));
    EXPECT_TRUE(added);
    EXPECT_TRUE(headless.services.Messages().empty());
    // Four columns joined to one text: the trimmed name, the hour chosen instead of 13, the fuel
    // model cut from "B - California Chaparral" to its letter, and the untouched start value,
    // shown as 20.00 in the editor and read back as 20.0.
    EXPECT_EQ(Stored(file, "SELECT Name || ':' || RegSchedObs || ':' || NFDRSFM || ':' || "
                           "Start1000 FROM WxStation WHERE StationID = '045421'"),
              "Tanbark:14:B:20.0");

    // Its observations arrive (as an import brings them): ten days of 2020.
    for (int day = 1; day <= 10; ++day)
        db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs) VALUES "
                         "('045421', '2020-07-" +
                         std::string(day < 10 ? "0" : "") + std::to_string(day) +
                         " 14:00:00', 'O', 14, 1)");

    // Data > SIGS > New: "Canyon" with Tanbark; then its weight set to 0.5.
    When<CSIGSDialog>(
        [&](CSIGSDialog& list)
        {
            When<CSIGEditDialog>(
                [&](CSIGEditDialog& editor)
                {
                    editor.NameEdit()->ChangeValue("Canyon");
                    editor.DescriptionEdit()->ChangeValue("Canyon stations");
                    Select(editor.Available(), "045421 - Tanbark");
                    // Takes in what is selected in the list of available stations, so each station
                    // is selected just before its own call.
                    editor.IncludeSelected();
                    Select(editor.Available(), "041203 - Cedar");
                    editor.IncludeSelected();
                    Shot("3-sig-editor");
                    editor.OnOK();
                });
            list.OnNew();
            ASSERT_EQ(list.Grid()->GetNumberRows(), 1);
            EXPECT_EQ(list.Grid()->Cell(0, 0), "Canyon");
            When<CWeightsDialog>(
                [&](CWeightsDialog& weights)
                {
                    WeightsCUG* grid = weights.Grid();
                    ASSERT_EQ(grid->GetNumberRows(), 2);
                    // The order of the rows is not assumed: the row label tells which of the two
                    // is Tanbark.
                    const int tanbark = grid->GetRowLabelValue(0) == "045421" ? 0 : 1;
                    // A weight of 0 is refused and nothing is written.
                    grid->SetCellValue(tanbark, 0, "0");
                    // This OK is refused, and the same dialog then takes 0.5 and a second OK, so
                    // the refusal must leave it open.
                    weights.OnOK();
                    EXPECT_TRUE(headless.services.HasMessageContaining(
                        "is not greater than zero. All weights must be greater than zero!"));
                    grid->SetCellValue(tanbark, 0, "0.5");
                    Shot("4-weights");
                    weights.OnOK();
                });
            // Canyon is the only SIG in the list, so the weights shown are those of its two
            // members.
            list.OnSetWeights();
            Shot("5-sig-list");
            list.EndModal(wxID_OK);
        });
    EXPECT_TRUE(view->RunCommand(32772));
    EXPECT_EQ(Stored(file, "SELECT WeightFactor FROM cvrSIGCatalog WHERE SIG = 'Canyon' AND "
                           "StationID = '045421'"),
              "0.5");
    // Saving the weights must change the rows of the members, not add to them or drop one: Cedar
    // and Tanbark make two.
    EXPECT_EQ(Stored(file, "SELECT COUNT(*) FROM cvrSIGCatalog WHERE SIG = 'Canyon'"), "2");

    // "Delete Records" on the station's records, newest first: rows 3 to 5 of 10.
    {
        CWxSet set(&db);
        // Filter and sort are set before Open, which builds its query from them. With the newest
        // first, row 1 is July 10, row 3 is July 8 and row 5 is July 6.
        set.m_strFilter = "[StationID] = '045421'";
        set.m_strSort = "[ObsDate] DESC";
        set.Open();
        // Drops the message about the zero weight, so that the count of one below covers the
        // delete question alone.
        headless.services.ClearMessages();
        // The answer has to be waiting before OnOK asks its question inside the modal dialog.
        headless.services.QueueAnswer(platform::Answer::Ok);
        When<CDelRecsDialog>(
            [&](CDelRecsDialog& dialog)
            {
                // The start row handed to the constructor, 3, is already in the box; only the end
                // is changed, to 5.
                EXPECT_EQ(dialog.StartSpin()->GetBuddy()->GetValue(), "3");
                dialog.EndSpin()->SetValue(5);
                Shot("6-delete-records");
                dialog.OnOK();
            });
        CDelRecsDialog dialog(view->GetFrame(), set, 10, 3, true);
        ASSERT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_EQ(dialog.Start(), 3);
        EXPECT_EQ(dialog.End(), 5);
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text,
                  "Permanently Delete records 3 thru 5?\nWARNING: This action is permanent!");
    }
    // Characters 9 and 10 of "2020-07-08 14:00:00" are the day, "08". Rows 3 to 5 of the
    // descending set were the days 08, 07 and 06, so these are missing; a deletion counted from
    // the oldest record would have taken 03 to 05 instead. The inner SELECT sorts the rows before
    // they are joined.
    EXPECT_EQ(Stored(file, "SELECT group_concat(substr(ObsDate, 9, 2), ',') FROM (SELECT ObsDate "
                           "FROM WXObs WHERE StationID = '045421' ORDER BY ObsDate)"),
              "01,02,03,04,05,09,10");

    // The working-set window lists the station and the SIG; the SIG shows both members.
    view->Reload(false);
    wxtest::Flush();
    EXPECT_NE(view->m_station->FindString("045421 - Tanbark"), wxNOT_FOUND);
    const int sig = view->m_station->FindString("SIG - Canyon");
    ASSERT_NE(sig, wxNOT_FOUND);
    view->m_station->SetSelection(sig);
    // Setting the selection in code raises no event, so the handler is called directly to load the
    // rows of the SIG.
    view->OnSelchangeStation();
    wxtest::Flush();
    ASSERT_EQ(view->m_grid->GetNumberRows(), 2);
    EXPECT_EQ(view->m_grid->GetCellValue(1, 0), "045421");
    EXPECT_EQ(view->m_grid->GetCellValue(1, 1), "Tanbark");
    // The span covers both members: 1995 is Cedar's first record, 2020 the year of Tanbark's
    // remaining ones. The working set stored at the start ended in 1996, so the label follows the
    // data and not those years.
    EXPECT_EQ(view->m_dataYears->GetLabel(), "Data Years (1995 - 2020)");
    Shot("7-working-set");

    // Deleting the last view also deletes the document, so doc, view and db must not be used after
    // this.
    doc->DeleteAllViews();
    wxtest::Flush();
}

// Data > Stations > Edit: a number typed into the station editor is read as typed. What is not
// all one number, or lies outside the bounds of the stored value, is refused at OK with a
// message naming the field and its bounds; the editor stays open and nothing is stored.
TEST(RefDataEditors, StationEditorRefusesTypedNumbersOutsideTheirBounds)
{
    platform::ScopedHeadless headless;
    const fs::path file = EditorsDatabase("typed.cvr");
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    // The insert in EditorsDatabase leaves these three columns out. In SQLite a NULL joined with
    // || makes the whole result NULL; quote() turns it into the text NULL instead, so each column
    // stays visible in the comparison.
    const std::string stored = "SELECT quote(LatDegrees) || ':' || quote(Elevation) || ':' || "
                               "quote(StartKBDI) FROM WxStation WHERE StationID = '041203'";
    const std::string before = Stored(file, stored);

    struct Typed
    {
        int field;
        const char* text;
        const char* message; // empty: stored
    };
    // The cases are texts that a lenient reader would let through: strtod accepts "nan", which
    // then passes tests like x < min or x > max, reading only the leading digits makes 12 of
    // "12abc", and "0x10" is 16 in hexadecimal. 40000 is a proper number above 30000, so its
    // message gives the bounds without calling it no number.
    const Typed typed[] = {
        {CEditStationDialog::IDC_LATITUDE, "nan",
         "\"nan\" is not a number.\nPlease enter a number from -90 to 90 degrees for Latitude "
         "(Deg)."},
        {CEditStationDialog::IDC_ELEVATION, "12abc",
         "\"12abc\" is not a number.\nPlease enter a number from -1500 to 30000 feet for Elevation "
         "(ft)."},
        {CEditStationDialog::IDC_ELEVATION, "40000",
         "Please enter a number from -1500 to 30000 feet for Elevation (ft)."},
        {CEditStationDialog::IDC_KBDI, "0x10",
         "\"0x10\" is not a number.\nPlease enter a number from 0 to 800 for Start KBDI."},
    };
    bool edited = false;
    When<CStationdialog>(
        [&](CStationdialog& list)
        {
            When<CEditStationDialog>(
                [&](CEditStationDialog& editor)
                {
                    // The text being typed lives in the spin control's buddy, so the cases write
                    // there and not through the control's numeric value.
                    auto field = [&editor](int id)
                    { return dynamic_cast<CNumSpinCtrl*>(editor.FindWindow(id))->GetBuddy(); };
                    // Sends the click of the OK button through the dialog's event handling instead
                    // of calling OnOK, so the connection from button to handler is tested too.
                    auto pressOk = [&editor]
                    {
                        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                        ok.SetEventObject(editor.FindWindow(wxID_OK));
                        editor.GetEventHandler()->ProcessEvent(ok);
                    };
                    for (const Typed& t : typed)
                    {
                        headless.services.ClearMessages();
                        wxTextCtrl* box = field(t.field);
                        // The valid text is put back at the end of each pass. Otherwise "nan" left
                        // in the latitude would still be refused when the elevation is tried, and
                        // the message would name the wrong field.
                        const wxString kept = box->GetValue();
                        box->ChangeValue(t.text);
                        pressOk();
                        ASSERT_EQ(headless.services.Messages().size(), 1u) << t.text;
                        EXPECT_EQ(headless.services.Messages()[0].text, t.message);
                        // A dialog that has ended its modal loop is hidden, so being shown means
                        // that OK did not close it.
                        EXPECT_TRUE(editor.IsShown()) << t.text;
                        EXPECT_EQ(Stored(file, stored), before) << t.text;
                        box->ChangeValue(kept);
                    }
                    headless.services.ClearMessages();
                    // Blanks around a number are allowed: the stored latitude is expected as 41.5.
                    field(CEditStationDialog::IDC_LATITUDE)->ChangeValue(" 41.5 ");
                    field(CEditStationDialog::IDC_ELEVATION)->ChangeValue("1500");
                    field(CEditStationDialog::IDC_KBDI)->ChangeValue("250");
                    Shot("8-station-numbers");
                    pressOk();
                    EXPECT_TRUE(headless.services.Messages().empty());
                    // Reached only if no ASSERT in this callback failed, since a failed one
                    // returns from the lambda alone and the test goes on.
                    edited = true;
                });
            wxWindow* button = list.FindWindow(CStationdialog::IDC_EDIT);
            wxCommandEvent edit(wxEVT_BUTTON, CStationdialog::IDC_EDIT);
            edit.SetEventObject(button);
            // The click travels from the button up to the list dialog as a command event, and the
            // call returns when the editor has closed. Cedar is the only station, so it is the one
            // edited.
            button->GetEventHandler()->ProcessEvent(edit);
            list.EndModal(wxID_OK);
        });
    EXPECT_TRUE(view->RunCommand(32817));
    EXPECT_TRUE(edited);
    // quote() puts text in quotation marks but leaves numbers bare, so this also shows that the
    // values were stored as numbers.
    EXPECT_EQ(Stored(file, stored), "41.5:1500:250");

    doc->DeleteAllViews();
    wxtest::Flush();
}

// A station's name typed into the station grid or the station editor: a tab, like every other
// control byte, is refused with a message naming the field and nothing is stored; the length is
// counted in characters, so twenty letters beyond ASCII fit the twenty of the name.
TEST(RefDataEditors, StationNamesRefuseATabAndCountCharacters)
{
    platform::ScopedHeadless headless;
    const fs::path file = EditorsDatabase("names.cvr");
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    const std::string name = "SELECT Name FROM WxStation WHERE StationID = '041203'";
    ASSERT_EQ(Stored(file, name), "Cedar");
    wxGrid* grid = view->m_grid;
    ASSERT_GE(grid->GetNumberRows(), 1);
    ASSERT_EQ(grid->GetCellValue(0, corvath::kColStationID), "041203");

    // The grid's name cell: the text arrives whole (pasted), then the cell is left.
    const std::string twenty = []
    {
        std::string s;
        // Each pass adds one letter of two UTF-8 bytes. The result is 20 characters but 40 bytes,
        // so a limit counted in bytes would refuse it, while one more "x" makes 21 characters and
        // has to be refused.
        for (int i = 0; i < 20; ++i)
            s += "\xC3\x91";
        return s;
    }();
    // The accepted name comes last, because each refused case expects "Cedar" to be still there.
    // The literal with \x01 is split in two since a hex escape takes in every hex digit that
    // follows, here the d and a of "dar".
    const struct
    {
        std::string typed;
        const char* message; // empty: taken
    } cells[] = {
        {"Ce\tdar", "Error: Name holds a control character (TAB).\nThe value was not changed."},
        {"Ce\x01"
         "dar",
         "Error: Name holds a control character (0x01).\nThe value was not changed."},
        {twenty + "x", "holds at most 20 characters"},
        {twenty, ""},
    };
    for (const auto& c : cells)
    {
        headless.services.ClearMessages();
        auto* box = dynamic_cast<wxTextCtrl*>(wxtest::OpenCellEditor(grid, 0, corvath::kColName));
        ASSERT_NE(box, nullptr);
        // The bytes are UTF-8 and are converted as such, whatever the locale of the machine.
        box->ChangeValue(wxString::FromUTF8(c.typed));
        // Leaving the cell hands the typed text to the grid; only then can the save command below
        // write it to the table.
        grid->DisableCellEditControl();
        wxtest::SendMenu(view->GetFrame(), wxID_SAVE);
        if (*c.message)
        {
            ASSERT_EQ(headless.services.Messages().size(), 1u) << c.typed;
            // Searched for as a part, since the case for the length gives only a piece of its
            // message.
            EXPECT_NE(headless.services.Messages()[0].text.find(c.message), std::string::npos)
                << headless.services.Messages()[0].text;
            // After a refusal the cell shows the old name again, in step with the table.
            EXPECT_EQ(grid->GetCellValue(0, corvath::kColName), "Cedar") << c.typed;
            EXPECT_EQ(Stored(file, name), "Cedar") << c.typed;
        }
        else
        {
            EXPECT_TRUE(headless.services.Messages().empty()) << c.typed;
            EXPECT_EQ(Stored(file, name), c.typed);
        }
    }

    // The station editor: a tab in the name is refused at OK, the editor stays open.
    bool edited = false;
    When<CStationdialog>(
        [&](CStationdialog& list)
        {
            When<CEditStationDialog>(
                [&](CEditStationDialog& editor)
                {
                    auto* box =
                        dynamic_cast<wxTextCtrl*>(editor.FindWindow(CEditStationDialog::IDC_NAME));
                    ASSERT_NE(box, nullptr);
                    // The editor reads what the grid saved in its last case, so the twenty letters
                    // have made the way to the table and back unchanged.
                    EXPECT_EQ(box->GetValue().utf8_string(), twenty);
                    headless.services.ClearMessages();
                    box->ChangeValue("Ce\tdar");
                    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                    ok.SetEventObject(editor.FindWindow(wxID_OK));
                    editor.GetEventHandler()->ProcessEvent(ok);
                    ASSERT_EQ(headless.services.Messages().size(), 1u);
                    // The editor words its refusal differently from the grid: "ERROR:" in
                    // capitals, and no sentence about the value being unchanged.
                    EXPECT_EQ(headless.services.Messages()[0].text,
                              "ERROR: Name holds a control character (TAB).\n");
                    EXPECT_TRUE(editor.IsShown());
                    EXPECT_EQ(Stored(file, name), twenty);
                    // The refused OK left the editor open, so it is ended here with Cancel;
                    // without this the list dialog would never get control back.
                    editor.EndModal(wxID_CANCEL);
                    edited = true;
                });
            wxWindow* button = list.FindWindow(CStationdialog::IDC_EDIT);
            wxCommandEvent edit(wxEVT_BUTTON, CStationdialog::IDC_EDIT);
            edit.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(edit);
            list.EndModal(wxID_OK);
        });
    EXPECT_TRUE(view->RunCommand(32817));
    EXPECT_TRUE(edited);
    EXPECT_EQ(Stored(file, name), twenty);

    doc->DeleteAllViews();
    wxtest::Flush();
}

// Goes down from agency to region, each dialog being opened from inside its parent's callback, and
// then tries to delete the agency with No as the answer. The queries after the command check that
// both new rows are stored and tied together.
TEST(RefDataEditors, AgencyLevelsCascadeAndAskBeforeDeleting)
{
    platform::ScopedHeadless headless;
    const fs::path file = EditorsDatabase("agencies.cvr");
    auto* app = dynamic_cast<CCorvathApp*>(wxTheApp);
    wxDocument* doc = app->OpenDatabase(file);
    wxtest::Flush();
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);

    When<CAgencyDialog>(
        [&](CAgencyDialog& agencies)
        {
            // The list starts empty although the name USFS is already taken, as the refusal below
            // shows: agencies that exist are not all listed here.
            EXPECT_EQ(agencies.List()->GetCount(), 0u);
            // Edit without a selection names what is missing.
            agencies.OnEdit();
            EXPECT_TRUE(headless.services.HasMessageContaining("No agency selected"));
            When<CNewAgencyDialog>(
                [&](CNewAgencyDialog& editor)
                {
                    editor.NameEdit()->ChangeValue("USFS");
                    editor.OnOK();
                    EXPECT_TRUE(headless.services.HasMessageContaining(
                        "ERROR: Agency Name 'USFS' already exists!"));
                    editor.NameEdit()->ChangeValue("CALFIRE");
                    // The same editor is used again after the duplicate name was refused, so the
                    // first OnOK must not have closed it.
                    editor.OnOK();
                });
            agencies.OnNew();
            ASSERT_EQ(agencies.List()->GetCount(), 1u);
            // The regions are opened for the selected agency, so one has to be selected before
            // OnChild; the title checked below carries its name.
            agencies.List()->SetSelection(0);
            When<CRegionsDialog>(
                [&](CRegionsDialog& regions)
                {
                    EXPECT_EQ(regions.GetTitle(), "Create/Edit/Delete Regions for CALFIRE");
                    When<CCodeNameDialog>(
                        [&](CCodeNameDialog& editor)
                        {
                            editor.CodeEdit()->ChangeValue("NW");
                            editor.NameEdit()->ChangeValue("North West");
                            Shot("8-region-editor");
                            editor.OnOK();
                        });
                    regions.OnNew();
                    ASSERT_EQ(regions.List()->GetCount(), 1u);
                    // Code and name become one text with a blank between them: "NW" and "North
                    // West" give "NW North West". The table holds the region under this joined
                    // name too, as the last query shows.
                    EXPECT_EQ(regions.List()->GetString(0), "NW North West");
                    regions.EndModal(wxID_OK);
                });
            agencies.OnChild();
            // Deleting asks; No keeps the agency.
            headless.services.QueueAnswer(platform::Answer::No);
            // Selected again after the regions dialog, so that the deletion has its agency
            // whatever became of the selection meanwhile.
            agencies.List()->SetSelection(0);
            agencies.OnDelete();
            EXPECT_EQ(agencies.List()->GetCount(), 1u);
            EXPECT_TRUE(headless.services.HasMessageContaining(
                "Delete agency 'CALFIRE' and all of its regions,\nunits, and subunits?"));
            agencies.EndModal(wxID_OK);
        });
    EXPECT_TRUE(view->RunCommand(32828));
    // The row is still there after the No. The region's row below carries the same AgencyID, 7,
    // which is what links it to this agency.
    EXPECT_EQ(Stored(file, "SELECT AgencyID || ':' || Permanent FROM FireAgency WHERE Name = "
                           "'CALFIRE'"),
              "7:0");
    EXPECT_EQ(Stored(file, "SELECT AgencyID FROM FireRegions WHERE Name = 'NW North West'"), "7");

    doc->DeleteAllViews();
    wxtest::Flush();
}

// The pickers run straight on an open database, without a document or a window. Both are driven
// through their grid cursor, and the key is read from the dialog object after its modal loop has
// ended.
TEST(RefDataEditors, PickersReturnTheKeyOfTheCurrentRow)
{
    platform::ScopedHeadless headless;
    const fs::path file = EditorsDatabase("pickers.cvr");
    CDatabase db;
    db.Open(file);
    // Tanbark gets no WXObs rows, which is what keeps it out of the list at first.
    db.ExecuteDirect("INSERT INTO WxStation (StationID, Name) VALUES ('045421', 'Tanbark')");
    db.ExecuteDirect("INSERT INTO cvrSIGS (SIG, DESCRIPTION) VALUES ('Canyon', 'Canyon group')");

    When<CSelSIGStationDialog>(
        [](CSelSIGStationDialog& picker)
        {
            CListGrid* grid = picker.Grid();
            // The station without observations is left out until Show All; the group is
            // always listed after the stations.
            ASSERT_EQ(grid->GetNumberRows(), 2);
            EXPECT_EQ(grid->Cell(1, 0), "SIG - Canyon");
            picker.OnShowAll();
            ASSERT_EQ(grid->GetNumberRows(), 3);
            // Show All put Tanbark in among the stations, so the group moved from row 1 to row 2.
            grid->SetGridCursor(2, 0);
            Shot("9-sig-station-picker");
            picker.OnOK();
        });
    CSelSIGStationDialog sigPicker(nullptr, db);
    ASSERT_EQ(sigPicker.ShowModal(), wxID_OK);
    // The key of a group keeps its "SIG - " prefix, so it cannot be taken for a station's number.
    EXPECT_EQ(sigPicker.Key(), "SIG - Canyon");

    When<CSelStationDialog>(
        [](CSelStationDialog& picker)
        {
            picker.Grid()->SetGridCursor(0, 0);
            picker.OnOK();
        });
    CSelStationDialog stationPicker(nullptr, db);
    ASSERT_EQ(stationPicker.ShowModal(), wxID_OK);
    // Row 0 is Cedar, and the key is the bare station number without the name.
    EXPECT_EQ(stationPicker.Key(), "041203");
    // Closed last, since both pickers were given this connection.
    db.Close();
}
