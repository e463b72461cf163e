// The observation editor, the record printing dialog and the user-variable dialogs without a
// user: the grid over a station's observations, an edit, a sort and a deletion through the
// window; the print dialog's field lists and a printed page; the Manage grid and the browser.
#include "refdata_fixture.h"
#include "tests/support/control_events.h"
#include "tests/support/modal_steps.h"
#include "tests/support/wx_test_app.h"

#include "db/Schema.h"
#include "platform/Headless.h"
#include "refdata/ui/RecordPrintDialog.h"
#include "refdata/ui/SelectionDialogs.h"
#include "refdata/ui/UserVarDialogs.h"
#include "refdata/ui/WeatherWindow.h"
#include "exchange/ui/WxExportDialog.h"

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/docmdi.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{

class ObservationWindows : public reffixture::TemplateDb
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        TemplateDb::SetUp();
        Station("100001", "North", 13);
        for (int d = 1; d <= 30; ++d)
        {
            char date[32];
            std::snprintf(date, sizeof date, "1999-06-%02d 13:00:00", d);
            Obs("100001", date, "O", 13, 1, 1);
        }
        Exec("UPDATE WXObs SET Temp = 100 - CAST(strftime('%d', ObsDate) AS INTEGER)");
    }

    // The station's observations in a weather window of a frame of their own.
    CWeatherView* OpenStationWindow(wxDocManager& manager, wxDocMDIParentFrame*& parent)
    {
        parent = new wxDocMDIParentFrame(&manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                                         wxSize(1000, 700));
        wxTheApp->SetTopWindow(parent);
        parent->Show();
        wxobsui::RegisterWeatherTemplate(&manager, nullptr);
        return OpenAnotherWindow(manager);
    }

    // A further window on the station's observations, in the frame OpenStationWindow made.
    CWeatherView* OpenAnotherWindow(wxDocManager& manager)
    {
        auto set = std::make_unique<CWxSet>(&db);
        set->m_strFilter = "[StationID] = '100001'";
        set->m_strSort = "[ObsDate]";
        set->Open();
        CWeatherView* view = wxobsui::OpenWeatherWindow(&manager, std::move(set));
        if (view)
            wxtest::Settle(view->GetFrame()); // on the screen, its grid at its size
        return view;
    }
};

TEST_F(ObservationWindows, EditorEditsSortsAndDeletesThroughItsGrid)
{
    wxDocManager manager;
    wxDocMDIParentFrame* parent = nullptr;
    CWeatherView* view = OpenStationWindow(manager, parent);
    ASSERT_NE(nullptr, view);
    WxCUG* grid = view->Grid();
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ("Observations", view->GetFrame()->GetLabel());
    ASSERT_EQ(30, grid->GetNumberRows());
    EXPECT_EQ(27, grid->GetNumberCols());
    EXPECT_EQ("Temp(F)", grid->GetColLabelValue(4));
    EXPECT_EQ("06/01/99 13:00", grid->GetCellValue(0, 1));
    EXPECT_TRUE(grid->IsReadOnly(0, 2));
    EXPECT_FALSE(grid->IsReadOnly(0, 4));

    // An edit through the grid's table is in the database at once.
    grid->SetCellValue(0, 4, "12");
    EXPECT_EQ(12, Count("SELECT Temp FROM WXObs WHERE ObsDate = '1999-06-01 13:00:00'"));

    // A value typed into the cell's editor that the column does not take is refused when the
    // edit ends, with one message naming the column and its bounds; the cell keeps its value.
    {
        platform::ScopedHeadless headless;
        for (const char* typed : {"150", "12abc", "12.7"})
        {
            headless.services.ClearMessages();
            grid->SetGridCursor(0, 4);
            grid->EnableCellEditControl();
            wxGridCellEditor* cellEditor = grid->GetCellEditor(0, 4);
            auto* editor = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
            cellEditor->DecRef();
            ASSERT_NE(nullptr, editor);
            editor->SetValue(typed);
            grid->DisableCellEditControl();
            ASSERT_EQ(1u, headless.services.Messages().size()) << typed;
            EXPECT_NE(std::string::npos, headless.services.Messages()[0].text.find("Temp(F)"));
            EXPECT_NE(std::string::npos,
                      headless.services.Messages()[0].text.find("-130 to 140 F"));
            EXPECT_EQ(12, Count("SELECT Temp FROM WXObs WHERE ObsDate = '1999-06-01 13:00:00'"));
            EXPECT_EQ("12", grid->GetCellValue(0, 4));
        }
    }

    // Sorting by the temperature ascending puts the 30th (70) first.
    grid->SortBy(4, false);
    EXPECT_EQ("06/01/99 13:00", grid->GetCellValue(0, 1)); // 12 now the lowest
    EXPECT_EQ("06/30/99 13:00", grid->GetCellValue(1, 1));

    // Rows 2..5 of this order deleted.
    EXPECT_EQ(4, grid->DataSource().DeleteRange(2, 5));
    grid->Reload();
    EXPECT_EQ(26, grid->GetNumberRows());
    EXPECT_EQ(26, Count("SELECT COUNT(*) FROM WXObs"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM WXObs WHERE ObsDate >= '1999-06-27'"));

    manager.CloseDocuments(true);
    parent->Destroy();
    wxtest::Flush();
}

namespace
{
// Types a text into a cell as the user does: its editor shown, the text typed, the editor closed.
void TypeInCell(WxCUG* grid, int row, int col, const char* typed)
{
    grid->SetGridCursor(row, col);
    grid->EnableCellEditControl();
    wxGridCellEditor* cellEditor = grid->GetCellEditor(row, col);
    auto* editor = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
    cellEditor->DecRef();
    ASSERT_NE(nullptr, editor);
    editor->SetValue(typed);
    grid->DisableCellEditControl();
}
} // namespace

// The 24 hours' rain of a row of an hourly series is made from the hours' rain: typed into its
// cell's editor, a 24-hour amount or duration is refused by name and nothing is stored; a daily
// station's row takes one.
TEST_F(ObservationWindows, TypedDayRainOfAnHourlyRowIsRefused)
{
    Obs("100001", "1999-06-30 12:00:00", "R", 12, 0, 0); // the 30th becomes an hourly row
    Exec("UPDATE WXObs SET HourlyPrecip = 0.10, PPTAMT = 0.20, PPTDUR = 2 "
         "WHERE ObsDate >= '1999-06-30'");
    wxDocManager manager;
    wxDocMDIParentFrame* parent = nullptr;
    CWeatherView* view = OpenStationWindow(manager, parent);
    ASSERT_NE(nullptr, view);
    WxCUG* grid = view->Grid();
    ASSERT_EQ(31, grid->GetNumberRows());
    ASSERT_EQ("24hr Precip", grid->GetColLabelValue(6));
    ASSERT_EQ("Duration", grid->GetColLabelValue(7));
    const auto type = [grid](int row, int col, const char* typed)
    { TypeInCell(grid, row, col, typed); };
    platform::ScopedHeadless headless;
    const struct
    {
        int col;
        const char* typed;
        const char* heading;
    } refused[] = {{6, "0.50", "24hr Precip"}, {7, "5", "Duration"}, {6, "", "24hr Precip"}};
    for (const auto& c : refused)
    {
        headless.services.ClearMessages();
        type(30, c.col, c.typed); // 06/30 13:00
        ASSERT_EQ(1u, headless.services.Messages().size()) << c.typed;
        const std::string message = headless.services.Messages()[0].text;
        EXPECT_NE(std::string::npos, message.find(c.heading)) << message;
        EXPECT_NE(std::string::npos, message.find("Hourly Precip")) << message;
        EXPECT_EQ(2, Count("SELECT COUNT(*) FROM WXObs WHERE ObsDate >= '1999-06-30' AND "
                           "PPTAMT > 0.19 AND PPTAMT < 0.21 AND PPTDUR = 2"));
    }
    // A daily row (a day from any other) takes its amount.
    headless.services.ClearMessages();
    type(0, 6, "0.50");
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM WXObs WHERE ObsDate = '1999-06-01 13:00:00' AND "
                       "PPTAMT = 0.5"));

    manager.CloseDocuments(true);
    parent->Destroy();
    wxtest::Flush();
}

// An hour's rain typed into its cell's editor is in the rain of the 24 hours ending at each row
// after it: the day's amount and duration follow at once, counted from the hours, and show so in
// the window typed in and in a second window on the same station.
TEST_F(ObservationWindows, TypedHourlyRainIsCountedIntoTheDaysAfterIt)
{
    // 25 dry hours from 07/01 00:00.
    Exec("WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 24) INSERT "
         "INTO WXObs (StationID, ObsDate, ObsType, Hour, HourlyPrecip, DailyObs) SELECT '100001', "
         "strftime('%Y-%m-%d %H:00:00', '1999-07-01', '+' || k || ' hours'), 'R', k % 24, 0.0, 0 "
         "FROM n");
    wxDocManager manager;
    wxDocMDIParentFrame* parent = nullptr;
    CWeatherView* view = OpenStationWindow(manager, parent);
    ASSERT_NE(nullptr, view);
    WxCUG* grid = view->Grid();
    ASSERT_EQ(55, grid->GetNumberRows());
    int hourly = -1;
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        if (grid->GetColLabelValue(c) == "Hourly Precip")
            hourly = c;
    ASSERT_GE(hourly, 0);
    ASSERT_EQ("07/01/99 05:00", grid->GetCellValue(35, 1));
    CWeatherView* second = OpenAnotherWindow(manager);
    ASSERT_NE(nullptr, second);
    // Both windows have read the day's row (07/02 00:00): no day behind it yet.
    ASSERT_EQ("07/02/99 00:00", grid->GetCellValue(54, 1));
    EXPECT_EQ("", grid->GetCellValue(54, 6));
    EXPECT_EQ("", second->Grid()->GetCellValue(54, 6));
    platform::ScopedHeadless headless;
    TypeInCell(grid, 35, hourly, "0.25");
    EXPECT_TRUE(headless.services.Messages().empty());
    wxtest::Flush();
    EXPECT_EQ("0.25", grid->GetCellValue(54, 6));
    EXPECT_EQ("1", grid->GetCellValue(54, 7));
    EXPECT_EQ("0.25", second->Grid()->GetCellValue(54, 6));
    EXPECT_EQ("0.25", second->Grid()->GetCellValue(35, hourly));
    const auto day = [this](const char* when)
    {
        return Text("SELECT coalesce(round(PPTAMT, 4), '-') || '/' || coalesce(PPTDUR, '-') FROM "
                    "WXObs WHERE ObsDate = '" +
                    std::string(when) + "'");
    };
    // 07/02 00:00 holds 07/01 01:00 to 07/02 00:00; the hours before it have no full day behind.
    EXPECT_EQ(day("1999-07-02 00:00:00"), "0.25/1");
    EXPECT_EQ(day("1999-07-01 23:00:00"), "-/-");

    manager.CloseDocuments(true);
    parent->Destroy();
    wxtest::Flush();
}

// The window's Export writes the observations stored when it runs: a row an import stored into
// the window's station after the window opened is written too (its export dialog on the
// window's own record set, as the Export command opens it), and the window stays on its row.
TEST_F(ObservationWindows, ExportWritesTheRowsStoredSinceTheWindowOpened)
{
    wxDocManager manager;
    wxDocMDIParentFrame* parent = nullptr;
    CWeatherView* view = OpenStationWindow(manager, parent);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, view->Recordset());
    view->Recordset()->SetAbsolutePosition(3);
    const auto standing = view->Recordset()->GetCurrentRowId();
    Obs("100001", "1999-07-01 13:00:00", "O", 13, 1, 1);
    {
        platform::ScopedHeadless headless;
        CWxExportDialog dialog(view->GetFrame(), view->Recordset());
        const auto file = std::filesystem::temp_directory_path() /
                          ("corvath_obs_export_" + std::to_string(::getpid()) + ".fw13");
        dialog.m_chooseFile = [&](const std::string&, const std::string&) { return file; };
        dialog.OnOK();
        EXPECT_TRUE(headless.services.HasMessageContaining("FW13 Export Complete!\n31 records "
                                                           "written to\n"));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("W13100001199907011300O"), std::string::npos) << text.str();
        std::filesystem::remove(file);
    }
    EXPECT_EQ(standing, view->Recordset()->GetCurrentRowId());
    manager.CloseDocuments(true);
    parent->Destroy();
    wxtest::Flush();
}

TEST_F(ObservationWindows, PrintDialogOrdersFieldsAndPrintsAPage)
{
    CWxSet set(&db);
    set.m_strSort = "[ObsDate]";
    set.Open();
    set.SetAbsolutePosition(5); // the record the set stands on
    const auto standing = set.GetCurrentRowId();
    CWthrPrintDialog dialog(nullptr, &set, nullptr);
    ASSERT_EQ(27u, dialog.Available()->GetCount());

    // Nothing selected: refused, nothing printed.
    int printed = 0;
    std::vector<wxString> lines;
    dialog.m_print = [&](wxWindow*, wxPrintout& printout)
    {
        // A page of a memory context the size of a small sheet, at screen resolution.
        wxBitmap bitmap(850, 1100);
        wxMemoryDC dc(bitmap);
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(96, 96);
        printout.SetPageSizePixels(850, 1100);
        printout.SetPaperRectPixels(wxRect(0, 0, 850, 1100));
        printout.SetPageSizeMM(216, 279);
        printout.OnPreparePrinting();
        auto& records = dynamic_cast<CRecordPrintout&>(printout);
        EXPECT_EQ(1, records.PageCount());
        EXPECT_TRUE(printout.OnPrintPage(1));
        ++printed;
        return true;
    };
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_EQ(0, printed);

    // "Temp" then "Sta.  ": the temperature column comes first; UP/TOP/BOTTOM reorder.
    dialog.Available()->SetSelection(5);
    dialog.OnAdd();
    dialog.Available()->SetSelection(0);
    dialog.OnAdd();
    EXPECT_EQ("Temp", dialog.Selected()->GetString(0));
    EXPECT_EQ("Sta.  ", dialog.Selected()->GetString(1));
    dialog.Selected()->SetSelection(1);
    dialog.OnMove(0);
    EXPECT_EQ("Sta.  ", dialog.Selected()->GetString(0));
    EXPECT_EQ(0, dialog.Selected()->GetSelection());
    dialog.OnMove(2);
    EXPECT_EQ((std::vector<int>{5, 0}), dialog.Options().fields);
    dialog.Headers()->SetValue(true);
    dialog.RecordNumbers()->SetValue(true);

    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(1, printed);
    EXPECT_EQ(standing, set.GetCurrentRowId()); // back on its record

    dialog.OnSelectAll();
    EXPECT_EQ(0u, dialog.Available()->GetCount());
    dialog.OnRemoveAll();
    EXPECT_EQ(0u, dialog.Selected()->GetCount());
    set.Close();
}

TEST_F(ObservationWindows, ManageGridAndBrowser)
{
    ASSERT_TRUE(CreateUserVarsTable(db) || db.TableExists("cvrUserVars"));
    if (!db.TableExists("cvrUserVals"))
    {
        ASSERT_TRUE(CreateUserValsTable(db));
    }
    {
        CUserVarsDialog manage(nullptr, db);
        manage.OnNew();
        manage.OnNew();
        ASSERT_EQ(2, manage.Grid()->GetNumberRows());
        manage.Grid()->SetCellValue(0, 0, "Max Temp"); // a blank inside: refused
        EXPECT_FALSE(manage.OnOK());
        EXPECT_EQ(0, Count("SELECT COUNT(*) FROM cvrUserVars"));
        manage.Grid()->SetCellValue(0, 0, "MaxTemp");
        manage.Grid()->SetCellValue(1, 0, "Ignition");
        manage.Grid()->SetCellValue(1, 1, "IGN");
        EXPECT_TRUE(manage.OnOK());
    }
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM cvrUserVars"));
    Exec("INSERT INTO cvrUserVals (StationID, ObsDate, [1], [2]) VALUES ('100001', "
         "'1999-07-04 00:00:00', 3, 4), ('100001', '1999-07-05 00:00:00', 1, 8)");

    CUserBrowseDialog browse(nullptr, db, "[StationID] = '100001'");
    ASSERT_EQ(2, browse.Grid()->GetNumberRows());
    ASSERT_EQ(4, browse.Grid()->GetNumberCols());
    EXPECT_EQ("MaxTemp", browse.Grid()->GetColLabelValue(2));
    EXPECT_EQ("07/04/99 00:00:00", browse.Grid()->GetCellValue(0, 1));
    // Values show two decimals, whatever the variable's decimal places (new ones have 0).
    EXPECT_EQ("3.00", browse.Grid()->GetCellValue(0, 2));
    EXPECT_EQ("4.00", browse.Grid()->GetCellValue(0, 3));
    {
        // Tab at the last column goes on to the next row's first, Shift+Tab at the first column
        // back to the last of the row before, as the keyboard sends them to the cells.
        wxGrid* grid = browse.Grid();
        grid->SetGridCursor(0, 3);
        const auto tab = [grid](bool shift)
        {
            wxKeyEvent down(wxEVT_KEY_DOWN);
            down.m_keyCode = WXK_TAB;
            down.m_shiftDown = shift;
            down.SetEventObject(grid->GetGridWindow());
            grid->GetGridWindow()->GetEventHandler()->ProcessEvent(down);
        };
        tab(false);
        EXPECT_EQ(1, grid->GetGridCursorRow());
        EXPECT_EQ(0, grid->GetGridCursorCol());
        tab(true);
        EXPECT_EQ(0, grid->GetGridCursorRow());
        EXPECT_EQ(3, grid->GetGridCursorCol());
    }
    browse.SortBy(2, false);
    EXPECT_EQ("07/05/99 00:00:00", browse.Grid()->GetCellValue(0, 1));
    {
        // A value is a number only when all of its text is one: never hex, never leading digits.
        platform::ScopedHeadless headless;
        browse.Grid()->SetCellValue(0, 2, "0x10");
        browse.Grid()->SetCellValue(0, 2, "12abc");
        EXPECT_EQ(2u, headless.services.Messages().size());
        EXPECT_EQ("1.0", Text("SELECT [1] FROM cvrUserVals WHERE ObsDate LIKE '1999-07-05%'"));
    }
    browse.Grid()->SetCellValue(0, 3, "");
    EXPECT_EQ("<null>", Text("SELECT [2] FROM cvrUserVals WHERE ObsDate LIKE '1999-07-05%'"));
    EXPECT_TRUE(browse.DeleteRange(1, 1));
    EXPECT_EQ(1, browse.Grid()->GetNumberRows());

    // A variable of 3 decimal places with a long name: its values still show two decimals, and
    // its column is as wide as the name.
    Exec("UPDATE cvrUserVars SET [Decimals] = 3, [Variable Name] = 'Afternoon Dew Point "
         "Depression' WHERE [UserVarID] = 1");
    {
        CUserBrowseDialog wide(nullptr, db, "[StationID] = '100001'");
        ASSERT_EQ(1, wide.Grid()->GetNumberRows());
        EXPECT_EQ("3.00", wide.Grid()->GetCellValue(0, 2));
        EXPECT_EQ("4.00", wide.Grid()->GetCellValue(0, 3));
        const wxString name = wide.Grid()->GetColLabelValue(2);
        EXPECT_EQ("Afternoon Dew Point Depression", name);
        const wxFont font = wide.Grid()->GetLabelFont();
        int width = 0, height = 0;
        wide.Grid()->GetTextExtent(name, &width, &height, nullptr, nullptr, &font);
        EXPECT_GT(wide.Grid()->GetColSize(2), width);
    }
    // A value shows as stored: two decimals when they give it back, else whole in its shortest
    // form (a 0-decimal variable's 12.5 is not cut to 12, 1e308 is not cut at all).
    const struct
    {
        const char* stored;
        const char* shown;
    } kValues[] = {{"12.5", "12.50"},   {"12.345", "12.345"},  {"-0.25", "-0.25"},
                   {"1e308", "1e+308"}, {"-1e308", "-1e+308"}, {"123456789012", "123456789012.00"},
                   {"1e-7", "1e-07"}};
    Exec("UPDATE cvrUserVars SET [Decimals] = 0");
    for (const auto& v : kValues)
    {
        Exec(std::string("UPDATE cvrUserVals SET [1] = ") + v.stored);
        CUserBrowseDialog shown(nullptr, db, "[StationID] = '100001'");
        ASSERT_EQ(1, shown.Grid()->GetNumberRows());
        EXPECT_EQ(v.shown, shown.Grid()->GetCellValue(0, 2)) << v.stored;
    }
    // The widest value the browser takes shows whole in its column: no first digits cut.
    {
        Exec("UPDATE cvrUserVals SET [1] = -999999999.99, [2] = 123456789.5");
        CUserBrowseDialog shown(nullptr, db, "[StationID] = '100001'");
        wxGrid* grid = shown.Grid();
        const wxFont font = grid->GetDefaultCellFont();
        for (int col : {2, 3})
        {
            const wxString text = grid->GetCellValue(0, col);
            EXPECT_EQ(text, col == 2 ? "-999999999.99" : "123456789.50");
            int width = 0, height = 0;
            grid->GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
            EXPECT_GT(grid->GetColSize(col), width) << text;
        }
    }
    EXPECT_FALSE(browse.DeleteRange(1, 1)); // nothing left: the browser would close
}

// "Delete Records" reads each of its boxes whole: a blank, a number with a thousands comma, a
// fraction or a word in either box is refused with a message that names the box, the dialog
// stays open and nothing is deleted, in the observation editor and in the user-variable browser.
TEST_F(ObservationWindows, DeleteRecordsRefusesWhatIsNoRecordNumberByName)
{
    struct Case
    {
        int box;
        const char* typed;
        const char* refusal;
    };
    const Case kCases[] = {
        {CDelRecsDialog::IDC_START, "1,000", "Start Record: \"1,000\" is not a number."},
        {CDelRecsDialog::IDC_END, "1,005", "End Record: \"1,005\" is not a number."},
        {CDelRecsDialog::IDC_START, "12.5", "Start Record: 12.5 is not a whole number."},
        {CDelRecsDialog::IDC_END, "2.5", "End Record: 2.5 is not a whole number."},
        {CDelRecsDialog::IDC_START, "abc", "Start Record: \"abc\" is not a number."},
        {CDelRecsDialog::IDC_END, "abc", "End Record: \"abc\" is not a number."},
        {CDelRecsDialog::IDC_START, "", "Start Record is empty."},
        {CDelRecsDialog::IDC_END, " ", "End Record is empty."},
        {CDelRecsDialog::IDC_START, "31", "Start Record: 31 is outside 1 to 30."},
    };
    platform::ScopedHeadless headless;
    wxtest::ModalSteps steps;
    // Types the case into its box (the other box holds 1), presses OK and then Cancel.
    auto refuse = [&](const Case& c)
    {
        headless.services.ClearMessages();
        steps.On<CDelRecsDialog>(
            [&c](CDelRecsDialog& dialog)
            {
                for (const int box : {CDelRecsDialog::IDC_START, CDelRecsDialog::IDC_END})
                    wxtest::TypeKeys(wxtest::EditOf(&dialog, box), box == c.box ? c.typed : "1");
                wxtest::Click(&dialog, wxID_OK);
                wxtest::Click(&dialog, wxID_CANCEL);
            });
    };

    wxDocManager manager;
    wxDocMDIParentFrame* parent = nullptr;
    CWeatherView* view = OpenStationWindow(manager, parent);
    ASSERT_NE(nullptr, view);
    for (const Case& c : kCases)
    {
        refuse(c);
        ASSERT_TRUE(wxtest::SendMenu(view->GetFrame(), wxobscmd::ID_DELETE)) << c.typed;
        EXPECT_EQ(steps.Waiting(), 0u);
        ASSERT_EQ(1u, headless.services.Messages().size()) << c.typed;
        EXPECT_NE(std::string::npos, headless.services.Messages()[0].text.find(c.refusal))
            << headless.services.Messages()[0].text;
        EXPECT_EQ(30, Count("SELECT COUNT(*) FROM WXObs"));
        EXPECT_EQ(30, view->Grid()->GetNumberRows());
    }
    manager.CloseDocuments(true);
    parent->Destroy();
    wxtest::Flush();

    // The browser of user-variable values, its delete button pressed.
    ASSERT_TRUE(CreateUserVarsTable(db) || db.TableExists("cvrUserVars"));
    if (!db.TableExists("cvrUserVals"))
    {
        ASSERT_TRUE(CreateUserValsTable(db));
    }
    {
        CUserVarsDialog manage(nullptr, db);
        manage.OnNew();
        manage.Grid()->SetCellValue(0, 0, "MaxTemp");
        ASSERT_TRUE(manage.OnOK());
    }
    Exec("INSERT INTO cvrUserVals (StationID, ObsDate, [1]) VALUES ('100001', "
         "'1999-07-04 00:00:00', 3), ('100001', '1999-07-05 00:00:00', 1)");
    CUserBrowseDialog browse(nullptr, db, "[StationID] = '100001'");
    ASSERT_EQ(2, browse.Grid()->GetNumberRows());
    for (const Case& c : kCases)
    {
        if (std::string(c.typed) == "31")
            continue; // the browser holds two records
        refuse(c);
        wxtest::Click(&browse, CUserBrowseDialog::IDC_TRASH);
        EXPECT_EQ(steps.Waiting(), 0u);
        ASSERT_EQ(1u, headless.services.Messages().size()) << c.typed;
        EXPECT_NE(std::string::npos, headless.services.Messages()[0].text.find(c.refusal))
            << headless.services.Messages()[0].text;
        EXPECT_EQ(2, Count("SELECT COUNT(*) FROM cvrUserVals"));
    }
}

} // namespace
