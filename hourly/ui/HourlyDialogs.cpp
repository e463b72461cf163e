/*
 * Connects the controls of two dialogs to the hourly engine and the database. The event locator
 * loads a station's stored criteria, or the defaults on request; on OK it checks the grid, runs
 * the analysis, writes the event report and then stores the criteria. The listing dialog moves
 * variables between two lists, copies its options into a request and into the application state,
 * records the run and writes the listing. In both, a false RunOK keeps the dialog open for another
 * try.
 */
#include "hourly/ui/HourlyDialogs.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "hourly/HourlyEvents.h"
#include "hourly/HourlyListing.h"
#include "platform/Platform.h"
#include "runs/RunSave.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <sqlite3.h>

#include <cstdio>

namespace
{
enum
{
    ID_GRID = 1039,
};

wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}
std::string S(const wxString& text)
{
    return text.ToStdString(wxConvUTF8);
}

} // namespace

// ---- criteria grid --------------------------------------------------------------------------

HourlyEventLocatorCUG::HourlyEventLocatorCUG(wxWindow* parent,
                                             const std::vector<hourly::VariableChoice>& variables)
    : CCriteriaGrid(parent, ID_GRID, {wxSize(640, 200), 620, "", "Sum,Avg,Min,Max,Hourly", -1},
                    reports::VariableNames(variables))
{
    AppendRow();
}

void HourlyEventLocatorCUG::SetVariableChoices(int row,
                                               const std::vector<hourly::VariableChoice>& variables)
{
    SetVariableNames(row, reports::VariableNames(variables));
}

// ---- event locator dialog -------------------------------------------------------------------

CHourlyEventLocatorDlg::CHourlyEventLocatorDlg(wxWindow* parent, CDatabase& db,
                                               CCorvathSet& workingSet)
    : CCriteriaDialog(parent), m_db(db), m_workingSet(workingSet)
{
    // Read before the layout is built, because the grid needs both the variables and the rows.
    // After a database error this list stays empty and the dialog still opens, with the grid's one
    // starting row.
    std::vector<hourly::CriteriaRowText> stored;
    try
    {
        m_variables = hourly::LoadVariables(db, corvath::AppState().m_opts.VarSortOrder);
        stored = hourly::LoadCriteriaRows(db, workingSet.m_SIGStation, m_nHours);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    // A stored length outside 1 to 1000 is pulled in: 0 becomes 1 and 5000 becomes 1000.
    m_nHours = std::clamp(m_nHours, 1, 1000);
    // The lambda holds stored by reference, so BuildLayout must call it before this constructor
    // returns. The grid is a child window of the dialog, which destroys it; m_grid does not own
    // it.
    BuildLayout("Period Length (Hours):", 1000, m_nHours,
                [&]
                {
                    m_grid = new HourlyEventLocatorCUG(this, m_variables);
                    if (!stored.empty())
                        m_grid->SetRows(stored);
                    return m_grid;
                });
}

// The order is saved first, then the variables are read again in that order. The new list is
// handed to the row of the grid cursor, while m_variables keeps the list read at the start.
void CHourlyEventLocatorDlg::ReloadVariables(int sortOrder)
{
    hourly::StoreSortOrder(m_db, sortOrder);
    m_grid->SetVariableChoices(m_grid->GetGridCursorRow(), hourly::LoadVariables(m_db, sortOrder));
}

void CHourlyEventLocatorDlg::LoadDefaults()
{
    if (!platform::AskYesNoDefaultNo("Load default event criteria?"))
        return;
    try
    {
        // A copy, so that a failed read leaves m_nHours at its old value.
        int hours = m_nHours;
        const auto rows = hourly::LoadCriteriaRows(m_db, "######", hours);
        m_grid->SetRows(rows);
        m_nHours = std::clamp(hours, 1, 1000);
        PeriodSpin()->SetValue(m_nHours);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    UpdateRemoveButton();
}

void CHourlyEventLocatorDlg::SetAsDefault()
{
    // Text still being typed sits in the cell's editor; without this step the grid would still
    // hold the cell's previous value.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    // The period length stored with the defaults is the one typed, read as OK reads it: text
    // that is no whole number of hours is refused by name, never stored as the last value.
    if (!ReadPeriod(m_nHours))
        return;
    if (m_grid->GetNumberRows() == 0)
    {
        platform::Get().Message("No criteria specified...");
        return;
    }
    // A value that is no number is refused as OK refuses it, never stored as 0.
    const std::vector<hourly::CriteriaRowText> rows = m_grid->Rows();
    if (const std::string problem = reports::CheckCriteriaValues(rows); !problem.empty())
    {
        platform::Get().Message(problem);
        return;
    }
    if (!platform::AskYesNoDefaultNo("Set event criteria as default?"))
        return;
    try
    {
        hourly::SaveDefaultCriteria(m_db, rows, m_nHours, m_variables);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
}

// The period, the criteria and the analysis must each succeed before the next stage starts; a
// failure in one of them returns false, and neither the report nor the stored criteria are
// touched.
bool CHourlyEventLocatorDlg::RunOK()
{
    if (!ReadPeriod(m_nHours))
        return false;
    std::vector<hourly::EventCriterion> criteria;
    const std::string problem =
        hourly::ValidateCriteria(m_grid->Rows(), m_nHours, m_variables, criteria);
    if (!problem.empty())
    {
        platform::Get().Message(problem);
        return false;
    }
    std::vector<int> ids;
    for (const auto& c : criteria)
        ids.push_back(c.varIndex);

    // The run does not change the working set: its period length stays the user's.
    Enable(false);
    hourly::CDiurnalAnalysis2 engine;
    engine.SetVornex(&corvath::AppState().m_Vornex);
    const int result = engine.Run(m_db, ClimWorkingSet::FromRow(m_workingSet), ids);
    // Enabled again before the result is tested; otherwise a failed run would leave a dialog that
    // takes no input.
    Enable(true);
    if (result != 0)
        return false;
    {
        wxBusyCursor busy;
        engine.WriteEventReport(m_db, criteria, m_nHours, m_db.GetPath().parent_path());
    }
    // Only criteria that passed the checks and went through a run are stored for the station. An
    // error here is reported, but the dialog still closes, because the report step is already
    // done.
    try
    {
        hourly::SaveCriteria(m_db, m_workingSet.m_SIGStation, criteria, m_nHours);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    return true;
}

// ---- hourly listing dialog ------------------------------------------------------------------

CHourlyListingDialog::CHourlyListingDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
    : CBaseDialog(parent, wxID_ANY, "Select Output Variables for Hourly Listing"), m_db(db),
      m_workingSet(workingSet)
{
    const corvath::DailyListOptions& last = corvath::AppState().m_dailyListOptions;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Available Variables"), 0, wxBOTTOM, 4);
    m_available = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(220, 260));
    left->Add(m_available, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, 8);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    auto* over = new wxButton(this, wxID_ANY, ">>>>");
    auto* back = new wxButton(this, wxID_ANY, "<<<<");
    middle->Add(over, 0, wxBOTTOM, 4);
    middle->Add(back, 0);
    middle->AddStretchSpacer();
    lists->Add(middle, 0, wxEXPAND | wxTOP | wxBOTTOM, 8);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Selected Variables"), 0, wxBOTTOM, 4);
    m_selected = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(220, 260));
    right->Add(m_selected, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, 8);
    top->Add(lists, 1, wxEXPAND);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    const wxString dates[] = {"MM/DD/YYYY", "MMDDYYYY", "YYYYMMDD", "MM/DD", "MMDD"};
    m_dateFormat = new wxRadioBox(this, wxID_ANY, "Date Format", wxDefaultPosition, wxDefaultSize,
                                  5, dates, 1);
    m_dateFormat->SetSelection(std::clamp(last.dateFormat, 0, 4));
    const wxString times[] = {"HH:MM", "HHMM", "None"};
    m_timeFormat = new wxRadioBox(this, wxID_ANY, "Time Format", wxDefaultPosition, wxDefaultSize,
                                  3, times, 1);
    // None (2) is not carried over: 2 opens as HH:MM, while 1 stays HHMM.
    m_timeFormat->SetSelection(std::clamp(last.timeFormat == 2 ? 0 : last.timeFormat, 0, 2));
    options->Add(m_dateFormat, 0, wxALL, 4);
    options->Add(m_timeFormat, 0, wxALL, 4);
    auto* checks = new wxBoxSizer(wxVERTICAL);
    m_reportHeader = new wxCheckBox(this, wxID_ANY, "Report Header");
    m_columnHeader = new wxCheckBox(this, wxID_ANY, "Column Header");
    m_dateStamp = new wxCheckBox(this, wxID_ANY, "Date/Time Stamp");
    m_export = new wxCheckBox(this, wxID_ANY, "Export to table HL_Output");
    m_reportHeader->SetValue(last.reportHeader);
    m_columnHeader->SetValue(last.columnHeader);
    m_dateStamp->SetValue(last.dateTimeStamp);
    for (wxCheckBox* box : {m_reportHeader, m_columnHeader, m_dateStamp, m_export})
        checks->Add(box, 0, wxBOTTOM, 4);
    options->Add(checks, 0, wxALL, 8);
    top->Add(options, 0, wxLEFT | wxRIGHT, 4);
    FinishLayout(top, StandardButtons());

    // The controls exist already, so a database error leaves the dialog open with whatever was
    // listed up to then.
    try
    {
        // Only the computed variables have hourly values.
        for (const auto& v :
             hourly::LoadVariables(db, corvath::AppState().m_opts.VarSortOrder, false, true))
            m_available->Append(U(v.name),
                                reinterpret_cast<void*>(static_cast<std::intptr_t>(v.id)));
        // Without the table, or without a row in it, the box stays unticked; a NULL counts as 0.
        if (db.TableExists("cvrOpts"))
        {
            CStatement s = db.Prepare("SELECT [DL_Export] FROM [cvrOpts] LIMIT 1");
            if (s.Step())
                m_export->SetValue(sqlite3_column_int(s.get(), 0) != 0);
        }
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }

    // Appends before deleting, because the text and the id are read by an index that the deletion
    // invalidates. The item goes to the end of the other list, so the order of moving sets the
    // order of the requested ids.
    auto move = [](wxListBox* from, wxListBox* to)
    {
        const int i = from->GetSelection();
        if (i == wxNOT_FOUND)
            return;
        to->Append(from->GetString(i), from->GetClientData(i));
        from->Delete(i);
    };
    // The handlers keep their own copies of the lambda, as the local one is gone by the time a
    // button is pressed.
    over->Bind(wxEVT_BUTTON, [this, move](wxCommandEvent&) { move(m_available, m_selected); });
    back->Bind(wxEVT_BUTTON, [this, move](wxCommandEvent&) { move(m_selected, m_available); });
    m_available->Bind(wxEVT_LISTBOX_DCLICK,
                      [this, move](wxCommandEvent&) { move(m_available, m_selected); });
    m_selected->Bind(wxEVT_LISTBOX_DCLICK,
                     [this, move](wxCommandEvent&) { move(m_selected, m_available); });
    // The event is not skipped, so wxDialog's own handling of OK, which would close the dialog,
    // does not follow when RunOK returns false.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

void CHourlyListingDialog::MoveOver()
{
    const int i = m_available->GetSelection();
    if (i == wxNOT_FOUND)
        return;
    m_selected->Append(m_available->GetString(i), m_available->GetClientData(i));
    m_available->Delete(i);
}

bool CHourlyListingDialog::RunOK()
{
    if (m_selected->GetCount() == 0)
    {
        platform::Get().Message("ERROR: Must select at least one variable!");
        return false;
    }
    hourly::HourlyListingRequest request;
    request.workingSet = ClimWorkingSet::FromRow(m_workingSet);
    request.workingSetRow = &m_workingSet;
    std::string names;
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
    {
        // Undoes the packing done in the constructor; the ids follow the order of the Selected
        // list.
        request.ids.push_back(static_cast<int>(
            reinterpret_cast<std::intptr_t>(m_selected->GetClientData(static_cast<int>(i)))));
        names += (names.empty() ? "" : ", ") + S(m_selected->GetString(i));
    }
    hourly::HourlyListingOptions& o = request.options;
    o.dateFormat = m_dateFormat->GetSelection();
    o.timeFormat = m_timeFormat->GetSelection();
    o.reportHeader = m_reportHeader->GetValue();
    o.columnHeader = m_columnHeader->GetValue();
    o.dateStamp = m_dateStamp->GetValue();
    request.exportToTable = m_export->GetValue();
    request.folder = m_db.GetPath().parent_path();

    // The listing options are kept for the next listing, and the run is recorded.
    corvath::DailyListOptions& last = corvath::AppState().m_dailyListOptions;
    // The export choice is not kept here; the constructor takes it from cvrOpts.
    last.dateFormat = o.dateFormat;
    last.timeFormat = o.timeFormat;
    last.reportHeader = o.reportHeader;
    last.columnHeader = o.columnHeader;
    last.dateTimeStamp = o.dateStamp;
    // Recorded before the listing is written, so a listing that then fails still leaves its run
    // behind. A database error is reported and the listing goes ahead.
    try
    {
        CRunSave save(&m_workingSet);
        if (save.SaveRun("Hourly Listing: " + names, &m_workingSet))
        {
            // Counts the variables from 0, so that each id gets a row of its own.
            short row = 0;
            for (int id : request.ids)
            {
                char text[8];
                // Ids are right-aligned to two places: 7 is stored as " 7" and 12 as "12".
                std::snprintf(text, sizeof text, "%2d", id);
                save.SaveReportOption(CRunSave::s_nCurrentRunID, 12, row++, "varID", text,
                                      &m_workingSet);
            }
            save.SaveClimateOptions(&m_workingSet);
            save.SaveFireOptions(&m_workingSet);
        }
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }

    Enable(false);
    const int result =
        hourly::WriteHourlyListing(m_db, corvath::AppState().m_Vornex, request, nullptr);
    // Enabled whatever the result, as any result but kListingDone leaves the dialog open.
    Enable(true);
    return result == hourly::kListingDone;
}
