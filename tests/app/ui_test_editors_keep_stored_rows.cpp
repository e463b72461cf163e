// Every editor of stored rows, opened on the demo database through its own command and controls:
// committed without a change it leaves every stored row as it was, and a value beyond a field's
// bounds or a text that is no number changes nothing and is answered by a message that names the
// field and its bounds. Also the station editor on a new database after a station catalog import,
// whose station type and observing agency lists are empty.
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/month_day_cell.h"
#include "tests/support/stored_rows.h"
#include "tests/support/wx_test_app.h"

#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/ProjectionTargets.h"
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "db/StationSets.h"
#include "db/ValueRules.h"
#include "engine/StationOptionsValidation.h"
#include "engine/ui/CustomInitsDialog.h"
#include "exchange/StationCatalog.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/GridEditors.h"
#include "platform/Headless.h"
#include "projections/Projection.h"
#include "projections/ui/ForecastDialog.h"
#include "refdata/ObsDataSource.h"
#include "refdata/ui/AgencyDialogs.h"
#include "refdata/ui/ListGrid.h"
#include "refdata/ui/SigDialogs.h"
#include "refdata/ui/StationDialogs.h"
#include "refdata/ui/UserVarDialogs.h"
#include "refdata/ui/WeatherWindow.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <wx/calctrl.h>
#include <wx/listbox.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;
using wxtest::Click;
using wxtest::EditCell;

namespace
{

// Texts that are no number, typed into every number field.
const std::vector<std::string> kNoNumber = {"12abc", "0x10", "1e400", "NaN", "abc"};

struct Workbench
{
    platform::HeadlessServices& services;
    fs::path file;
    CCorvathView* view = nullptr;
    wxWindow* Frame() const { return view->GetFrame(); }
};

// A number field of an editor: the name and the bounds a message gives it, values just past the
// bounds, and the steps that type a text into it through its control and commit it. `type`
// returns false when the control refused the text as it was typed (a cell limited to so many
// digits), which needs no message.
struct NumberField
{
    std::string name;
    std::string bounds; // the words of the bounds; "|" between the wordings of several messages
    std::vector<std::string> beyond;
    std::function<bool(Workbench&, const std::string&)> type;
};

struct Editor
{
    std::string name;
    // Opens the editor through its command, commits it without a change and closes it.
    std::function<void(Workbench&)> unchanged;
    std::vector<NumberField> fields;
    // Closes a window the steps left open (none for modal dialogs).
    std::function<void(Workbench&)> close = [](Workbench&) {};
    // Tables that the editor's command writes by design before the editor opens (the option
    // rows a climatology run adds for its station).
    std::set<std::string> commandWrites = {};
};

// Runs `step` on the modal dialog of the type that `open` shows, and closes the dialog as
// cancelled when the step left it open.
template <class Dialog>
void InModal(const std::function<void()>& open, std::function<void(Dialog&)> step)
{
    bool ran = false;
    wxtest::When<Dialog>(
        [&, step](Dialog& dialog)
        {
            ran = true;
            step(dialog);
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
    open();
    EXPECT_TRUE(ran) << "the dialog never opened";
}

// The first window of the type among the shown windows and their children, or null.
template <class Window> Window* FindShown()
{
    std::function<Window*(wxWindow*)> find = [&](wxWindow* w) -> Window*
    {
        if (auto* found = dynamic_cast<Window*>(w); found && !w->IsBeingDeleted())
            return found;
        for (wxWindow* child : w->GetChildren())
            if (Window* found = find(child))
                return found;
        return nullptr;
    };
    for (wxWindow* top : wxTopLevelWindows)
        if (Window* found = find(top))
            return found;
    return nullptr;
}

void Command(Workbench& w, int historical)
{
    EXPECT_TRUE(wxtest::SendMenu(w.Frame(), cmd::Historical(historical))) << historical;
}

// Types into a cell and commits it; false when the cell's editor refused the text as typed.
bool TypeIntoCell(wxGrid* grid, int row, int col, const std::string& text)
{
    wxWindow* control = wxtest::OpenCellEditor(grid, row, col);
    if (!control)
    {
        ADD_FAILURE() << "no editor at row " << row << ", column " << col;
        return true;
    }
    wxtest::TypeIntoEditor(control, text);
    auto* t = dynamic_cast<wxTextCtrl*>(control);
    const bool taken = !t || t->GetValue().utf8_string() == text;
    grid->DisableCellEditControl();
    return taken;
}

// Every editable cell of the grid's first rows opened and left as it was shown.
void OpenAndLeaveAll(wxGrid* grid, int rows)
{
    for (int r = 0; r < std::min(rows, grid->GetNumberRows()); ++r)
        for (int c = 0; c < grid->GetNumberCols(); ++c)
            if (!grid->IsReadOnly(r, c) && grid->IsColShown(c))
                wxtest::OpenAndLeaveCell(grid, r, c);
}

// ---- the station metadata grid of the database window ----

NumberField StationGridField(const char* name, const char* bounds, std::vector<std::string> beyond,
                             int col)
{
    return {name, bounds, std::move(beyond),
            [col](Workbench& w, const std::string& text)
            {
                const bool taken = TypeIntoCell(w.view->m_grid, 0, col, text);
                wxtest::SendMenu(w.Frame(), wxID_SAVE);
                return taken;
            }};
}

// ---- Data > Stations > Edit on TANBARK ----

void InStationEditor(Workbench& w, const std::function<void(CEditStationDialog&)>& step)
{
    InModal<CStationdialog>([&] { Command(w, 32817); },
                            [&](CStationdialog& list)
                            {
                                list.Grid()->SelectKey("045421");
                                InModal<CEditStationDialog>(
                                    [&] { Click(&list, CStationdialog::IDC_EDIT); }, step);
                                Click(&list, wxID_OK);
                            });
}

NumberField StationEditorField(const char* name, const char* bounds,
                               std::vector<std::string> beyond, int id)
{
    return {name, bounds, std::move(beyond),
            [id](Workbench& w, const std::string& text)
            {
                InStationEditor(w,
                                [&](CEditStationDialog& editor)
                                {
                                    auto* spin = dynamic_cast<CNumSpinCtrl*>(editor.FindWindow(id));
                                    spin->GetBuddy()->SetValue(text);
                                    Click(&editor, wxID_OK);
                                });
                return true;
            }};
}

// ---- Data > SIGS: the group editor and the weights ----

void InSigs(Workbench& w, const std::function<void(CSIGSDialog&)>& step)
{
    InModal<CSIGSDialog>([&] { Command(w, 32772); },
                         [&](CSIGSDialog& list)
                         {
                             list.Grid()->SelectKey("WA RAWS");
                             step(list);
                             Click(&list, wxID_OK);
                         });
}

void InWeights(Workbench& w, const std::function<void(CWeightsDialog&)>& step)
{
    InSigs(w, [&](CSIGSDialog& list)
           { InModal<CWeightsDialog>([&] { Click(&list, CSIGSDialog::IDC_SET_WEIGHTS); }, step); });
}

// ---- Data > Agencies: the custom agency, its region and its unit ----

void SelectFirst(wxListBox* list)
{
    ASSERT_GT(list->GetCount(), 0u);
    list->SetSelection(0);
}

// ---- Weather > Custom Yearly Inits of TANBARK ----

void InCustomInits(Workbench& w, const std::function<void(CCustomInitsDialog&)>& step)
{
    InModal<CCustomInitsDialog>([&] { Command(w, 32934); }, step);
}

NumberField CustomInitCell(const char* name, const char* bounds, std::vector<std::string> beyond,
                           int col)
{
    return {name, bounds, std::move(beyond),
            [col](Workbench& w, const std::string& text)
            {
                InCustomInits(w,
                              [&](CCustomInitsDialog& list)
                              {
                                  EditCell(list.Grid(), 0, col, text);
                                  wxtest::Flush();
                                  Click(&list, wxID_OK);
                              });
                return true;
            }};
}

// A number field of the edit dialog of the list's first row, or of the create dialog.
template <class Form>
NumberField CustomInitFormField(const char* name, const char* bounds,
                                std::vector<std::string> beyond,
                                CNumSpinCtrl* (*control)(CCustomInitFormDialog&))
{
    const int button = std::is_same_v<Form, CCustomInitEditDialog> ? CCustomInitsDialog::IDC_EDIT
                                                                   : CCustomInitsDialog::IDC_CREATE;
    return {name, bounds, std::move(beyond),
            [control, button](Workbench& w, const std::string& text)
            {
                InCustomInits(w,
                              [&](CCustomInitsDialog& list)
                              {
                                  list.Grid()->SetGridCursor(0, 0);
                                  InModal<Form>([&] { Click(&list, button); },
                                                [&](Form& form)
                                                {
                                                    control(form)->GetBuddy()->SetValue(text);
                                                    Click(&form, wxID_OK);
                                                });
                                  Click(&list, wxID_OK);
                              });
                return true;
            }};
}

// ---- the user variables ----

NumberField UserVarCell(const char* name, const char* bounds, std::vector<std::string> beyond,
                        int col)
{
    return {name, bounds, std::move(beyond),
            [col](Workbench& w, const std::string& text)
            {
                InModal<CUserVarsDialog>([&] { Command(w, 32886); },
                                         [&](CUserVarsDialog& dialog)
                                         {
                                             EditCell(dialog.Grid(), 0, col, text);
                                             Click(&dialog, wxID_OK);
                                         });
                return true;
            }};
}

// ---- the weather observation window ----

WxCUG* ObservationGrid(Workbench& w)
{
    if (WxCUG* grid = FindShown<WxCUG>())
        return grid;
    Command(w, 32859);
    wxtest::Flush();
    return FindShown<WxCUG>();
}

std::string Past(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::vector<NumberField> ObservationFields()
{
    std::vector<NumberField> fields;
    for (int col = 3; col < refdata::CWxDataSource::kColumns; ++col)
    {
        const rules::Range* range =
            rules::ObservationRange(refdata::CWxDataSource::ColumnName(col));
        fields.push_back({refdata::CWxDataSource::Heading(col),
                          range->text,
                          {Past(range->high + 0.9), Past(range->low - 0.5)},
                          [col](Workbench& w, const std::string& text)
                          {
                              WxCUG* grid = ObservationGrid(w);
                              EXPECT_NE(grid, nullptr);
                              if (grid)
                                  EditCell(grid, 0, col, text);
                              return true;
                          }});
    }
    return fields;
}

// ---- Weather > Fire Danger Projections: the weather typed for the days ahead ----

CForecastDialog* Projections(Workbench& w)
{
    if (CForecastDialog* open = OpenProjectionsDialog(w.view))
        return open;
    Command(w, 32852);
    wxtest::Flush();
    CForecastDialog* dialog = OpenProjectionsDialog(w.view);
    if (dialog && dialog->m_input->GetNumberRows() == 0)
        Click(dialog, CForecastDialog::IDC_ADD_DAY);
    return dialog;
}

NumberField ProjectionCell(int col, const char* bounds, std::vector<std::string> beyond)
{
    return {projection::InputColumnHeading(col), bounds, std::move(beyond),
            [col](Workbench& w, const std::string& text)
            {
                CForecastDialog* dialog = Projections(w);
                EXPECT_NE(dialog, nullptr);
                if (!dialog)
                    return true;
                EditCell(dialog->m_input, 0, col, text);
                Click(dialog, CForecastDialog::IDC_CALCULATE);
                EditCell(dialog->m_input, 0, col, "");
                return true;
            }};
}

std::vector<Editor> Editors()
{
    using W = Workbench;
    return {
        {"station metadata grid",
         [](W& w)
         {
             OpenAndLeaveAll(w.view->m_grid, 1);
             wxtest::SendMenu(w.Frame(), wxID_SAVE);
         },
         {StationGridField("Start KBDI", "0 to 800", {"801", "-1", "12.5"}, corvath::kColStartKBDI),
          StationGridField("Start FM 1000", "0 to 100 %", {"-0.5", "1,5"}, corvath::kColStart1000),
          StationGridField("Avg Precip", "0 to 200 inches", {"200.01", "-1", "1,5"},
                           corvath::kColAvgPrecip),
          StationGridField("Elevation", "-1500 to 30000 feet",
                           {"30001", "-1501", "1,5", "12,34", "1.5"}, corvath::kColElevation),
          StationGridField("Latitude", "-90 to 90 degrees", {"91", "-91", "45.5"},
                           corvath::kColLatitude),
          StationGridField("Greenup DOY", "MM/DD", {"13/45", "2/30", "3/9/2020", "3-9"},
                           corvath::kColGreenup),
          StationGridField("Brush Dormant DOY", "MM/DD", {"0/12", "12/32"}, corvath::kColDormant)}},
        {"station editor",
         [](W& w) { InStationEditor(w, [](CEditStationDialog& e) { Click(&e, wxID_OK); }); },
         {StationEditorField("Latitude (Deg)", "-90 to 90 degrees", {"90.5", "-91"},
                             CEditStationDialog::IDC_LATITUDE),
          StationEditorField("Longitude (Deg)", "-180 to 180 degrees", {"180.5"},
                             CEditStationDialog::IDC_LONGITUDE),
          StationEditorField("Elevation (ft)", "-1500 to 30000 feet", {"30000.5", "-1500.5"},
                             CEditStationDialog::IDC_ELEVATION),
          StationEditorField("Average Precip (in)", "0 to 200 inches", {"200.5"},
                             CEditStationDialog::IDC_AVG_PRECIP),
          StationEditorField("Start FM 1000", "0 to 100 %", {"100.9", "-0.5"},
                             CEditStationDialog::IDC_START1000),
          StationEditorField("Start KBDI", "0 to 800", {"800.5", "-1"},
                             CEditStationDialog::IDC_KBDI)}},
        {"SIG editor",
         [](W& w)
         {
             InSigs(w,
                    [](CSIGSDialog& list)
                    {
                        InModal<CSIGEditDialog>([&] { Click(&list, CSIGSDialog::IDC_EDIT); },
                                                [](CSIGEditDialog& e) { Click(&e, wxID_OK); });
                    });
         },
         {}},
        {"SIG weights",
         [](W& w)
         {
             InWeights(w,
                       [](CWeightsDialog& weights)
                       {
                           OpenAndLeaveAll(weights.Grid(), 2);
                           Click(&weights, wxID_OK);
                       });
         },
         {{"weights",
           "greater than zero",
           {"0", "-1", "1,000", "1,5"},
           [](W& w, const std::string& text)
           {
               InWeights(w,
                         [&](CWeightsDialog& weights)
                         {
                             EditCell(weights.Grid(), 0, 0, text);
                             Click(&weights, wxID_OK);
                         });
               return true;
           }}}},
        {"agency editors",
         [](W& w)
         {
             InModal<CAgencyDialog>(
                 [&] { Command(w, 32828); },
                 [](CAgencyDialog& agencies)
                 {
                     SelectFirst(agencies.List());
                     InModal<CNewAgencyDialog>([&]
                                               { Click(&agencies, CAgencyLevelDialog::IDC_EDIT); },
                                               [](CNewAgencyDialog& e) { Click(&e, wxID_OK); });
                     InModal<CRegionsDialog>(
                         [&] { Click(&agencies, 1201); },
                         [](CRegionsDialog& regions)
                         {
                             SelectFirst(regions.List());
                             InModal<CCodeNameDialog>(
                                 [&] { Click(&regions, CAgencyLevelDialog::IDC_EDIT); },
                                 [](CCodeNameDialog& e) { Click(&e, wxID_OK); });
                             InModal<CUnitsDialog>(
                                 [&] { Click(&regions, 1205); },
                                 [](CUnitsDialog& units)
                                 {
                                     SelectFirst(units.List());
                                     InModal<CCodeNameDialog>(
                                         [&] { Click(&units, CAgencyLevelDialog::IDC_EDIT); },
                                         [](CCodeNameDialog& e) { Click(&e, wxID_OK); });
                                     Click(&units, wxID_OK);
                                 });
                             Click(&regions, wxID_OK);
                         });
                     Click(&agencies, wxID_OK);
                 });
         },
         {}},
        {"user variable definitions",
         [](W& w)
         {
             InModal<CUserVarsDialog>([&] { Command(w, 32886); },
                                      [](CUserVarsDialog& dialog)
                                      {
                                          OpenAndLeaveAll(dialog.Grid(), 1);
                                          Click(&dialog, wxID_OK);
                                      });
         },
         {UserVarCell("Decimals", "greater than or equal to zero|whole number from 0 to 2147483647",
                      {"-1", "0.5", "1.5", "2,5", "99999999999"}, 2),
          UserVarCell("Analysis Bin Size", "greater than zero", {"0", "-0.5", "-5", "2,5", "1,000"},
                      3)}},
        {"user variable browser",
         [](W& w)
         {
             InModal<CUserBrowseDialog>([&] { Command(w, 32888); },
                                        [](CUserBrowseDialog& browser)
                                        {
                                            OpenAndLeaveAll(browser.Grid(), 2);
                                            Click(&browser, wxID_CLOSE);
                                        });
         },
         {{"FuelStick",
           "",
           {},
           [](W& w, const std::string& text)
           {
               InModal<CUserBrowseDialog>([&] { Command(w, 32888); },
                                          [&](CUserBrowseDialog& browser)
                                          {
                                              EditCell(browser.Grid(), 0, 2, text);
                                              Click(&browser, wxID_CLOSE);
                                          });
               return true;
           }}}},
        {"weather observation editor", [](W& w) { OpenAndLeaveAll(ObservationGrid(w), 2); },
         ObservationFields(),
         [](W&)
         {
             if (auto* frame = FindShown<CWeatherFrame>())
                 frame->Close(true);
         }},
        {"custom yearly inits",
         [](W& w)
         {
             InCustomInits(w,
                           [](CCustomInitsDialog& list)
                           {
                               OpenAndLeaveAll(list.Grid(), 1);
                               list.Grid()->SetGridCursor(0, 0);
                               InModal<CCustomInitEditDialog>(
                                   [&] { Click(&list, CCustomInitsDialog::IDC_EDIT); },
                                   [](CCustomInitEditDialog& e) { Click(&e, wxID_OK); });
                               Click(&list, wxID_OK);
                           });
         },
         {CustomInitCell("KBDI", "between 0 and 800", {"801", "-1", "12.5"}, kInitColStartKBDI),
          CustomInitCell("Start FM 1000", "between 0 and 100", {"150", "-0.5", "1e30"},
                         kInitColStart1000),
          CustomInitCell("FFMC", "between 0 and 101", {"500", "101.5"}, kInitColFFMC),
          CustomInitCell("DMC", "between 0 and 2000", {"-5", "2000.5"}, kInitColDMC),
          CustomInitCell("DC", "between 0 and 2000", {"2001"}, kInitColDC),
          CustomInitFormField<CCustomInitEditDialog>(
              "Start KBDI", "0 to 800", {"801", "-1", "12.5"},
              [](CCustomInitFormDialog& d) { return d.Kbdi(); }),
          CustomInitFormField<CCustomInitEditDialog>(
              "Start FM 1000", "0 to 100", {"150", "-0.5", "1e30"},
              [](CCustomInitFormDialog& d) { return d.Start1000(); }),
          CustomInitFormField<CCustomInitEditDialog>(
              "FFMC", "0 to 101", {"101.5"}, [](CCustomInitFormDialog& d) { return d.Ffmc(); }),
          CustomInitFormField<CCustomInitEditDialog>(
              "DMC", "0 to 2000", {"-5"}, [](CCustomInitFormDialog& d) { return d.Dmc(); }),
          CustomInitFormField<CCustomInitEditDialog>(
              "DC", "0 to 2000", {"2000.5"}, [](CCustomInitFormDialog& d) { return d.Dc(); }),
          CustomInitFormField<CCustomInitCreateDialog>(
              "Start FM 1000", "0 to 100", {"150", "-0.5", "1e30"},
              [](CCustomInitFormDialog& d) { return d.Start1000(); }),
          CustomInitFormField<CCustomInitCreateDialog>(
              "DMC", "0 to 2000", {"-5"}, [](CCustomInitFormDialog& d) { return d.Dmc(); })}},
        {"projection weather",
         [](W& w) { OpenAndLeaveAll(Projections(w)->m_input, 1); },
         {ProjectionCell(projection::kInTemp, "-130 to 140 F", {"140.9", "-130.5"}),
          ProjectionCell(projection::kInMaxTemp, "-130 to 140 F", {"140.9"}),
          ProjectionCell(projection::kInMinTemp, "-130 to 140 F", {"-130.5"}),
          ProjectionCell(projection::kInRH, "0 to 100 %", {"100.9", "-0.5"}),
          ProjectionCell(projection::kInMaxRH, "0 to 100 %", {"100.9"}),
          ProjectionCell(projection::kInMinRH, "0 to 100 %", {"-0.5"}),
          ProjectionCell(projection::kInWind, "0 to 999 mph", {"999.5", "-0.5"}),
          ProjectionCell(projection::kInPcpAmt, "0 to 99.99 inches", {"99.999", "-0.01"}),
          ProjectionCell(projection::kInPcpDur, "0 to 24 hours", {"24.5", "-0.5"}),
          ProjectionCell(projection::kInSOW, "0 to 9", {"9.5", "-0.5"})},
         [](W& w)
         {
             if (CForecastDialog* dialog = OpenProjectionsDialog(w.view))
                 dialog->CloseWindow();
         },
         {"cvrLFI", "cvrSowOptions"}},
    };
}

class EditorsKeepStoredRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        const fs::path folder = wxtest::CopyDemoDatabase("corvath-editors-");
        ASSERT_FALSE(folder.empty());
        file = folder / "Demo.cvr";
        // Stored values the editors must keep as they are: more decimals than their fields
        // show, a custom initialisation of TANBARK and a user variable with values.
        CDatabase db;
        db.Open(file);
        db.ExecuteDirect("UPDATE WxStation SET Start1000 = 12.3, AvgPrecip = 12.34 "
                         "WHERE StationID = '045421'");
        db.ExecuteDirect("INSERT INTO cvrInit (SIG_Station, Year, GreenJulian, StartKBDI, "
                         "Start1000, FFMC, DMC, DC, Enabled, StartUpDay) VALUES ('045421', 2015, "
                         "'2015-03-09 00:00:00', 120, 12.345678, 90, 6.125, 15, 1, "
                         "'2015-04-01 00:00:00')");
        db.ExecuteDirect("INSERT INTO cvrUserVars (VarID, UserVarID, [Variable Name], Abbrev, "
                         "Decimals) VALUES (46, 1, 'FuelStick', 'FSTK', 3)");
        db.ExecuteDirect("INSERT INTO cvrClimateOptions ([VarID], [Variable Name], [ShortName], "
                         "[BinSize], [OptionType]) VALUES (46, 'FuelStick', 'FSTK', 0.125, 4)");
        db.ExecuteDirect("INSERT INTO cvrSeasonBins (VarID) VALUES (46)");
        db.ExecuteDirect("ALTER TABLE cvrUserVals ADD [1] REAL");
        db.ExecuteDirect("INSERT INTO cvrUserVals (StationID, ObsDate, [1]) VALUES "
                         "('045421', '2019-07-01 13:00:00', 12.345), "
                         "('045421', '2019-07-02 13:00:00', 7.5)");
        db.Close();
        wxDocument* doc = nullptr;
        ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
        ASSERT_NO_FATAL_FAILURE(apptest::Select(view, "045421 - TANBARK"));
    }

    void TearDown() override
    {
        if (view && view->GetDocument())
            view->GetDocument()->DeleteAllViews();
        wxtest::Flush();
    }

    platform::ScopedHeadless headless;
    fs::path file;
    CCorvathView* view = nullptr;
};

// The month and day stored in a date column of TANBARK's first custom initialisation, as
// "month/day" ("none" without a row).
std::string StoredInitDay(const fs::path& file, int col)
{
    CDatabase db;
    db.Open(file);
    CCustomInitSet set(&db);
    set.m_strFilter = "[SIG_Station] = '045421'";
    set.m_strSort = "[Year]";
    set.Open();
    if (set.IsEOF())
        return "none";
    const COleDateTime& d = col == kInitColGreenup ? set.m_GreenJulian : set.m_StartUpDay;
    return wxString::Format("%d/%d", d.GetMonth(), d.GetDay()).utf8_string();
}

// A message of the editor that names the field and its bounds (in one of their wordings).
bool Named(const platform::HeadlessServices& services, const NumberField& field)
{
    for (const auto& m : services.Messages())
    {
        if (m.text.find(field.name) == std::string::npos)
            continue;
        if (field.bounds.empty())
            return true;
        std::istringstream wordings(field.bounds);
        for (std::string bounds; std::getline(wordings, bounds, '|');)
            if (m.text.find(bounds) != std::string::npos)
                return true;
    }
    return false;
}

std::string AllMessages(const platform::HeadlessServices& services)
{
    std::string out;
    for (const auto& m : services.Messages())
        out += "[" + m.text + "] ";
    return out;
}

} // namespace

TEST_F(EditorsKeepStoredRows, CommittedUnchangedOrGivenBadValuesTheyChangeNothing)
{
    Workbench w{headless.services, file, view};
    for (const Editor& editor : Editors())
    {
        SCOPED_TRACE(editor.name);
        // Committed without a change.
        headless.services.ClearMessages();
        auto before = wxtest::StoredRows(file, editor.commandWrites);
        editor.unchanged(w);
        wxtest::Flush();
        EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file, editor.commandWrites)))
            << editor.name << " committed unchanged";
        EXPECT_EQ("", AllMessages(headless.services)) << editor.name << " committed unchanged";

        // Values past the bounds and texts that are no number.
        for (const NumberField& field : editor.fields)
        {
            before = wxtest::StoredRows(file);
            std::vector<std::string> texts = field.beyond;
            texts.insert(texts.end(), kNoNumber.begin(), kNoNumber.end());
            for (const std::string& text : texts)
            {
                headless.services.ClearMessages();
                const bool taken = field.type(w, text);
                wxtest::Flush();
                if (taken)
                {
                    EXPECT_TRUE(Named(headless.services, field))
                        << editor.name << ", " << field.name << " given \"" << text
                        << "\": messages " << AllMessages(headless.services);
                }
            }
            EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)))
                << editor.name << ", " << field.name << " given bad values";
        }
        editor.close(w);
        wxtest::Flush();
    }
}

// Escape leaves a custom initialisation's cell as it was stored.
TEST_F(EditorsKeepStoredRows, EscapeCancelsACustomInitCell)
{
    Workbench w{headless.services, file, view};
    const auto before = wxtest::StoredRows(file);
    InCustomInits(w,
                  [](CCustomInitsDialog& list)
                  {
                      wxtest::EditCellThenEscape(list.Grid(), 0, kInitColFFMC, "77");
                      Click(&list, wxID_OK);
                  });
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
}

// A check-box cell of the station grid opened by F2 and left by Escape, also after its box was
// toggled, stores nothing; a click on it still changes it.
TEST_F(EditorsKeepStoredRows, EscapeLeavesACheckCellAsStored)
{
    const auto before = wxtest::StoredRows(file);
    wxGrid* grid = view->m_grid;
    for (const bool toggle : {false, true})
    {
        SCOPED_TRACE(toggle ? "toggled, then Escape" : "F2, then Escape");
        grid->SetFocus();
        grid->SetGridCursor(0, corvath::kColFM1Eq10);
        wxtest::PressKey(grid->GetGridWindow(), WXK_F2);
        wxtest::Flush();
        if (wxWindow* box = wxtest::ShownCellEditor(grid))
        {
            if (toggle)
                wxtest::PressKey(box, WXK_SPACE);
            wxtest::PressKey(box, WXK_ESCAPE);
        }
        wxtest::Flush();
        EXPECT_FALSE(grid->IsCellEditControlEnabled());
        wxtest::SendMenu(view->GetFrame(), wxID_SAVE);
        wxtest::Flush();
        EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
    }
    const wxString shown = grid->GetCellValue(0, corvath::kColFM1Eq10);
    wxtest::ClickCell(grid, 0, corvath::kColFM1Eq10);
    wxtest::Flush();
    if (grid->IsCellEditControlEnabled())
        grid->DisableCellEditControl();
    EXPECT_NE(grid->GetCellValue(0, corvath::kColFM1Eq10), shown);
}

// A Greenup or CFDRS Start Day typed into the grid's date cell and committed by Enter or by
// Tab is stored, and the cell shows it as stored; a text that is no day of the year is refused
// with a message naming the column, and nothing is stored. The fault fixed: the toolkit's date
// editor closed as soon as its own text box took the focus, so that the cell went back to the
// stored 3/9 and nothing was stored, whatever was picked or typed.
TEST_F(EditorsKeepStoredRows, DateTypedInACustomInitCellIsStored)
{
    Workbench w{headless.services, file, view};
    const auto stored = [this](int col) { return StoredInitDay(file, col); };
    const struct
    {
        int col;
        const char* typed;
        const char* shown;
        int key;
    } picks[] = {{kInitColGreenup, "04/15", "4/15", WXK_RETURN},
                 {kInitColStartUpDay, "4/21", "4/21", WXK_TAB}};
    for (const auto& pick : picks)
    {
        SCOPED_TRACE(pick.typed);
        InCustomInits(w,
                      [&](CCustomInitsDialog& list)
                      {
                          wxGrid* grid = list.Grid();
                          ASSERT_GT(grid->GetNumberRows(), 0);
                          wxWindow* editor = wxtest::OpenCellAndType(grid, 0, pick.col, pick.typed);
                          ASSERT_NE(editor, nullptr);
                          wxtest::PressKey(editor, pick.key);
                          wxtest::Flush();
                          EXPECT_FALSE(grid->IsCellEditControlEnabled());
                          EXPECT_EQ(pick.shown, grid->GetCellValue(0, pick.col));
                          Click(&list, wxID_OK);
                      });
        EXPECT_EQ(pick.shown, stored(pick.col));
    }
    const auto before = wxtest::StoredRows(file);
    for (const char* typed : {"13/45", "2/30", "abc", ""})
    {
        SCOPED_TRACE(typed);
        headless.services.ClearMessages();
        InCustomInits(w,
                      [&](CCustomInitsDialog& list)
                      {
                          EditCell(list.Grid(), 0, kInitColGreenup, typed);
                          EXPECT_EQ("4/15", list.Grid()->GetCellValue(0, kInitColGreenup));
                          Click(&list, wxID_OK);
                      });
        EXPECT_TRUE(headless.services.HasMessageContaining("Error: Greenup \""));
        EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
    }
}

// A Greenup or CFDRS Start Day picked in the calendar of the grid's date cell (the cell's button
// clicked, a day clicked) is written into the cell as month/day and stored when Enter, Tab or a
// click on another cell commits it, and the grid shows it as stored. Escape after the pick leaves
// the row as it was, and so does the stored day picked again. The fault fixed: the toolkit's date
// editor closed as soon as the focus moved into it, the cell went back to 3/9 and nothing was
// stored.
TEST_F(EditorsKeepStoredRows, DatePickedInACustomInitCellIsStored)
{
    Workbench w{headless.services, file, view};
    const struct
    {
        int col;
        wxDateTime opens; // the row's day, in the row's year
        wxDateTime picked;
        const char* stored;
        std::function<void(wxGrid*)> commit;
    } picks[] = {
        {kInitColGreenup, wxDateTime(9, wxDateTime::Mar, 2015),
         wxDateTime(15, wxDateTime::Apr, 2015), "4/15",
         [](wxGrid* g) { wxtest::PressKey(wxtest::ShownCellEditor(g), WXK_RETURN); }},
        {kInitColStartUpDay, wxDateTime(1, wxDateTime::Apr, 2015),
         wxDateTime(2, wxDateTime::May, 2015), "5/2",
         [](wxGrid* g) { wxtest::PressKey(wxtest::ShownCellEditor(g), WXK_TAB); }},
        {kInitColGreenup, wxDateTime(15, wxDateTime::Apr, 2015),
         wxDateTime(28, wxDateTime::Feb, 2015), "2/28",
         [](wxGrid* g) { wxtest::ClickCell(g, 0, kInitColFFMC); }},
    };
    for (const auto& pick : picks)
    {
        SCOPED_TRACE(pick.stored);
        headless.services.ClearMessages();
        InCustomInits(w,
                      [&](CCustomInitsDialog& list)
                      {
                          wxGrid* grid = list.Grid();
                          ASSERT_GT(grid->GetNumberRows(), 0);
                          wxGenericCalendarCtrl* calendar =
                              wxtest::OpenCellCalendar(grid, 0, pick.col);
                          ASSERT_NE(calendar, nullptr);
                          EXPECT_TRUE(calendar->GetDate().IsSameDate(pick.opens))
                              << calendar->GetDate().FormatISODate();
                          ASSERT_TRUE(wxtest::ClickDay(calendar, pick.picked));
                          ASSERT_TRUE(grid->IsCellEditControlShown());
                          EXPECT_EQ(pick.picked.Format("%m/%d"),
                                    wxtest::MonthDayEditor(grid, 0, pick.col)->GetValue());
                          pick.commit(grid);
                          wxtest::Flush();
                          EXPECT_FALSE(grid->IsCellEditControlEnabled());
                          EXPECT_EQ(pick.stored, grid->GetCellValue(0, pick.col));
                          Click(&list, wxID_OK);
                      });
        EXPECT_EQ(pick.stored, StoredInitDay(file, pick.col));
        EXPECT_EQ("", AllMessages(headless.services));
    }

    // Escape after a pick, and the stored day picked again and committed, change nothing.
    const auto before = wxtest::StoredRows(file);
    InCustomInits(
        w,
        [&](CCustomInitsDialog& list)
        {
            wxGrid* grid = list.Grid();
            wxGenericCalendarCtrl* calendar = wxtest::OpenCellCalendar(grid, 0, kInitColStartUpDay);
            ASSERT_NE(calendar, nullptr);
            ASSERT_TRUE(wxtest::ClickDay(calendar, wxDateTime(9, wxDateTime::Jun, 2015)));
            wxtest::PressKey(wxtest::ShownCellEditor(grid), WXK_ESCAPE);
            wxtest::Flush();
            EXPECT_FALSE(grid->IsCellEditControlEnabled());
            EXPECT_TRUE(list.IsModal()) << "Escape closed the dialog";
            EXPECT_EQ("5/2", grid->GetCellValue(0, kInitColStartUpDay));

            calendar = wxtest::OpenCellCalendar(grid, 0, kInitColGreenup);
            ASSERT_NE(calendar, nullptr);
            ASSERT_TRUE(wxtest::ClickDay(calendar, wxDateTime(28, wxDateTime::Feb, 2015)));
            wxtest::PressKey(wxtest::ShownCellEditor(grid), WXK_RETURN);
            wxtest::Flush();
            EXPECT_FALSE(grid->IsCellEditControlEnabled());
            Click(&list, wxID_OK);
        });
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
}

// A Greenup picked in the calendar of the station metadata grid's date cell is written into the
// cell as MM/DD and stored by Save; the same editor refuses a typed text that is no date (the
// table of refused values above).
TEST_F(EditorsKeepStoredRows, DatePickedInTheStationGridIsStored)
{
    Workbench w{headless.services, file, view};
    wxGrid* grid = w.view->m_grid;
    ASSERT_GT(grid->GetNumberRows(), 0);
    const std::string station = grid->GetCellValue(0, corvath::kColStationID).utf8_string();
    wxGenericCalendarCtrl* calendar = wxtest::OpenCellCalendar(grid, 0, corvath::kColGreenup);
    ASSERT_NE(calendar, nullptr);
    // A day of the month the calendar opened on, other than the stored one.
    wxDateTime picked = calendar->GetDate();
    picked.SetDay(picked.GetDay() == 2 ? 3 : 2);
    ASSERT_TRUE(wxtest::ClickDay(calendar, picked));
    wxtest::PressKey(wxtest::ShownCellEditor(grid), WXK_RETURN);
    wxtest::Flush();
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(picked.Format("%m/%d"), grid->GetCellValue(0, corvath::kColGreenup));
    wxtest::SendMenu(w.Frame(), wxID_SAVE);
    wxtest::Flush();
    EXPECT_EQ("", AllMessages(headless.services));

    CDatabase db;
    db.Open(file);
    CSIGStationSet set(&db);
    set.m_strFilter = "[StationID] = '" + station + "'";
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(picked.GetMonth() + 1, set.m_GreenJulian.GetMonth());
    EXPECT_EQ(picked.GetDay(), set.m_GreenJulian.GetDay());
}

// The station editor of a new database, whose station type and observing agency lists are
// empty, keeps the type and agency the catalog import stored.
TEST(StationEditorOnANewDatabase, KeepsTypeAndAgencyItsListsCannotShow)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    const fs::path folder = wxtest::CopyDemoDatabase("corvath-editors-new-");
    ASSERT_FALSE(folder.empty());
    const fs::path file = folder / "New.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file);
    {
        CDatabase db;
        db.Open(file);
        std::FILE* log = std::tmpfile();
        EXPECT_EQ(0, ImportStationCatalog(db,
                                          fs::path(CORVATH_SOURCE_DIR) /
                                              "tests/exchange/data/catalog/wlstinv1_045421.txt",
                                          log));
        std::fclose(log);
        db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Hour, DailyObs) VALUES "
                         "('045421', '2019-07-01 13:00:00', 'O', 13, 1)");
        db.Close();
    }
    const auto before = wxtest::StoredRows(file);
    ASSERT_EQ(wxtest::StoredRows(file).at("WxStation").size(), 1u);
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
    Workbench w{headless.services, file, view};
    InStationEditor(w, [](CEditStationDialog& e) { Click(&e, wxID_OK); });
    wxtest::Flush();
    const auto after = wxtest::StoredRows(file);
    EXPECT_EQ(before.at("WxStation"), after.at("WxStation"));
    doc->DeleteAllViews();
    wxtest::Flush();
}
