#include "app/EventLocatorDialog.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/EventReportWindow.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{
enum
{
    ID_GRID = 1039,
    ID_DAYS = 1061,
    ID_ADD_ROW = 1456,
    ID_REMOVE_ROW = 1457,
    ID_LOAD_DEFAULTS = 1568,
    ID_SET_DEFAULT = 1570,
};

enum Column
{
    kOp,
    kVariable,
    kCategory,
    kOperator,
    kValue,
    kValueType,
    kColumns
};

constexpr short kEventLocatorReport = 2;

wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}
std::string S(const wxString& text)
{
    return text.ToStdString(wxConvUTF8);
}

wxArrayString Names(const std::vector<reports::EventVariable>& variables)
{
    wxArrayString out;
    for (const auto& v : variables)
        out.Add(U(v.name));
    return out;
}

wxArrayString Choices(std::initializer_list<const char*> items)
{
    wxArrayString out;
    for (const char* item : items)
        out.Add(item);
    return out;
}

std::string KeyText(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
} // namespace

// ---- criteria grid --------------------------------------------------------------------------

EventLocatorCUG::EventLocatorCUG(wxWindow* parent,
                                 const std::vector<reports::EventVariable>& variables)
    : wxGrid(parent, ID_GRID, wxDefaultPosition, wxSize(660, 200)),
      m_variableChoices(Names(variables))
{
    CreateGrid(0, kColumns);
    SetRowLabelSize(0);
    const char* const headings[] = {"Operator", "Variable", "Category",
                                    "Operator", "Value",    "Value Type"};
    const int widths[] = {3, 8, 3, 3, 3, 4};
    for (int c = 0; c < kColumns; ++c)
    {
        SetColLabelValue(c, headings[c]);
        SetColSize(c, 640 / 25 * widths[c]);
    }
    SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetTabBehaviour(Tab_Wrap);
}

void EventLocatorCUG::SetRowEditors(int row)
{
    SetCellEditor(row, kOp, new wxGridCellChoiceEditor(Choices({"AND", "OR"})));
    SetCellEditor(row, kVariable, new wxGridCellChoiceEditor(m_variableChoices));
    SetCellEditor(row, kCategory,
                  new wxGridCellChoiceEditor(Choices({"Sum", "Avg", "Min", "Max", "Daily"})));
    SetCellEditor(row, kOperator, new wxGridCellChoiceEditor(Choices({"=", "<=", ">=", "<", ">"})));
    SetCellEditor(row, kValue, new wxGridCellFloatEditor(-1, 2));
    SetCellEditor(row, kValueType, new wxGridCellChoiceEditor(Choices({"Value", "Percentile"})));
}

void EventLocatorCUG::AppendRow()
{
    AppendRows(1);
    SetRowEditors(GetNumberRows() - 1);
    ResetFirstRowOperator();
}

void EventLocatorCUG::ResetFirstRowOperator()
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    for (int r = 0; r < GetNumberRows(); ++r)
    {
        SetReadOnly(r, kOp, r == 0);
        SetCellBackgroundColour(r, kOp, r == 0 ? *wxBLACK : face);
    }
    if (GetNumberRows() > 0)
        SetCellValue(0, kOp, wxString());
    ForceRefresh();
}

void EventLocatorCUG::SetVariableChoices(int row,
                                         const std::vector<reports::EventVariable>& variables)
{
    if (row < 0 || row >= GetNumberRows())
        return;
    SetCellEditor(row, kVariable, new wxGridCellChoiceEditor(Names(variables)));
}

std::vector<reports::EventRowText> EventLocatorCUG::Rows() const
{
    std::vector<reports::EventRowText> rows;
    for (int r = 0; r < GetNumberRows(); ++r)
        rows.push_back({S(GetCellValue(r, kOp)), S(GetCellValue(r, kVariable)),
                        S(GetCellValue(r, kCategory)), S(GetCellValue(r, kOperator)),
                        S(GetCellValue(r, kValue)), S(GetCellValue(r, kValueType))});
    return rows;
}

void EventLocatorCUG::SetRows(const std::vector<reports::EventRowText>& rows)
{
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    for (const auto& row : rows)
    {
        AppendRows(1);
        const int r = GetNumberRows() - 1;
        SetRowEditors(r);
        SetCellValue(r, kOp, U(row.op));
        SetCellValue(r, kVariable, U(row.variable));
        SetCellValue(r, kCategory, U(row.category));
        SetCellValue(r, kOperator, U(row.valueOp));
        SetCellValue(r, kValue, U(row.value));
        SetCellValue(r, kValueType, U(row.valueType));
    }
    ResetFirstRowOperator();
}

// ---- dialog ---------------------------------------------------------------------------------

CEventLocatorDialog::CEventLocatorDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
    : CBaseDialog(parent, wxID_ANY, "Event Locator", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_db(db), m_workingSet(workingSet)
{
    std::vector<reports::EventRowText> stored;
    int days = 1;
    try
    {
        m_variables = reports::LoadEventVariables(db, corvath::AppState().m_opts.VarSortOrder);
        stored = reports::LoadEventRows(db, KeyText(workingSet.m_SIGStation), days);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* daysRow = new wxBoxSizer(wxHORIZONTAL);
    daysRow->Add(new wxStaticText(this, wxID_ANY, "Period Length (Days):"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_days = new wxSpinCtrl(this, ID_DAYS, wxString(), wxDefaultPosition, wxSize(90, -1),
                            wxSP_ARROW_KEYS, 1, 366, std::clamp(days, 1, 366));
    daysRow->Add(m_days, 0);
    top->Add(daysRow, 0, wxALL, 8);
    top->Add(new wxStaticText(this, wxID_ANY, "Enter criteria for event: "), 0, wxLEFT | wxRIGHT,
             8);
    m_grid = new EventLocatorCUG(this, m_variables);
    m_grid->SetRows(stored);
    top->Add(m_grid, 1, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_ADD_ROW, "Add Row"), 0, wxRIGHT, 4);
    m_remove = new wxButton(this, ID_REMOVE_ROW, "Remove Row");
    buttons->Add(m_remove, 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, ID_LOAD_DEFAULTS, "Load Defaults"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, ID_SET_DEFAULT, "Set As Default"), 0, wxRIGHT, 4);
    top->Add(buttons, 0, wxLEFT | wxRIGHT, 8);
    FinishLayout(top, StandardButtons());
    UpdateRemoveButton();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { AddRow(); }, ID_ADD_ROW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveRow(); }, ID_REMOVE_ROW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LoadDefaults(); }, ID_LOAD_DEFAULTS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { SetAsDefault(); }, ID_SET_DEFAULT);
    m_grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK,
                 [this](wxGridEvent& e)
                 {
                     if (e.GetCol() != kVariable)
                     {
                         e.Skip();
                         return;
                     }
                     CycleVariableSortOrder();
                 });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

void CEventLocatorDialog::UpdateRemoveButton()
{
    m_remove->Enable(m_grid->GetNumberRows() > 1);
}

void CEventLocatorDialog::AddRow()
{
    m_grid->AppendRow();
    UpdateRemoveButton();
}

void CEventLocatorDialog::RemoveRow()
{
    const int row = m_grid->GetGridCursorRow();
    if (m_grid->GetNumberRows() > 1 && row >= 0 && row < m_grid->GetNumberRows())
    {
        m_grid->DeleteRows(row, 1);
        m_grid->ResetFirstRowOperator();
    }
    UpdateRemoveButton();
}

void CEventLocatorDialog::CycleVariableSortOrder()
{
    int& order = corvath::AppState().m_opts.VarSortOrder;
    order = corvath::NextSortOrder(order);
    try
    {
        if (m_db.TableExists("cvrOpts"))
        {
            CStatement s = m_db.Prepare("UPDATE [cvrOpts] SET [VarSortOrder] = ?1");
            s.Bind(1, static_cast<std::int64_t>(order));
            s.Step();
        }
        m_variables = reports::LoadEventVariables(m_db, order);
        m_grid->SetVariableChoices(m_grid->GetGridCursorRow(), m_variables);
    }
    catch (const CDBException& ex)
    {
        corvath::ReportDBException(ex);
    }
    m_grid->ForceRefresh();
    platform::Get().SetStatusText(corvath::SortOrderCaption(order));
}

void CEventLocatorDialog::LoadDefaults()
{
    if (!platform::AskYesNo("Load default event criteria?"))
        return;
    try
    {
        int days = m_days->GetValue();
        m_grid->SetRows(reports::LoadEventRows(m_db, reports::kDefaultEventsKey, days));
        m_days->SetValue(std::clamp(days, 1, 366));
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    UpdateRemoveButton();
}

void CEventLocatorDialog::SetAsDefault()
{
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    if (m_grid->GetNumberRows() == 0)
    {
        platform::Get().Message("No criteria specified...");
        return;
    }
    if (!platform::AskYesNo("Set event criteria as default?"))
        return;
    try
    {
        reports::SaveDefaultEventRows(m_db, m_grid->Rows(), m_days->GetValue(), m_variables);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
}

bool CEventLocatorDialog::RunOK()
{
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    const int days = m_days->GetValue();
    if (days < 1 || days > 366)
    {
        platform::Get().Message("Please enter an integer between 1 and 366.");
        return false;
    }
    std::vector<reports::EventCriterion> criteria;
    const std::string problem =
        reports::ValidateEventRows(m_grid->Rows(), days, m_variables, criteria);
    if (!problem.empty())
    {
        platform::Get().Message(problem);
        return false;
    }
    std::vector<int> ids;
    try
    {
        // The run is recorded first, so that the options below are filed under its own id.
        if (RecordReportRun(reports::EventRunDescription(criteria, m_variables), &m_workingSet))
        {
            CRunSave save(&m_workingSet);
            for (const auto& option : reports::EventReportOptions(criteria))
                save.SaveReportOption(CRunSave::s_nCurrentRunID, kEventLocatorReport,
                                      static_cast<short>(option.row), option.key, option.value,
                                      &m_workingSet);
        }
        for (const auto& c : criteria)
            ids.push_back(c.varID);
        // The event search reads days: the working set keeps one-day periods afterwards.
        m_workingSet.Edit();
        m_workingSet.m_PeriodLength.assign(1, '1');
        m_workingSet.Update();
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
        return false;
    }

    Enable(false);
    CClimAnalysis analysis(&m_db);
    analysis.SetVornex(&corvath::AppState().m_Vornex);
    const int result = analysis.Run(ids, m_workingSet);
    Enable(true);
    if (result != kClimDone)
        return false;
    {
        wxBusyCursor busy;
        // The report opens in its own window, which remembers the working set of the search.
        const std::string path = reports::LocateEvents(analysis, criteria, days, false);
        if (!path.empty())
            OpenEventReport(path, &m_db, &m_workingSet);
    }
    try
    {
        reports::SaveEventCriteria(m_db, KeyText(m_workingSet.m_SIGStation), criteria, days);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    return true;
}

void InstallEventLocatorTarget()
{
    RegisterEventReportTemplate(wxDocManager::GetDocumentManager());
    CCorvathView::SetCommandTarget(
        32834,
        [](CCorvathView& view)
        {
            auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
            CDatabase* database = doc ? doc->Database() : nullptr;
            CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
            if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
            {
                platform::ShowError("Error: the database has no working set.");
                return;
            }
            std::unique_ptr<CEventLocatorDialog> dialog;
            {
                wxBusyCursor busy;
                dialog =
                    std::make_unique<CEventLocatorDialog>(view.GetFrame(), *database, *workingSet);
            }
            dialog->ShowModal();
        });
}
