/*
 * Builds and drives a modal dialog with a period box, a criteria grid and row buttons, while
 * loading, storing and running are left to overrides. BuildLayout has to run before the other
 * methods, since it creates the controls they use. Button clicks go to the methods of the same
 * purpose, and a row added or removed here is followed by UpdateRemoveButton. The variable order
 * lives in the application's options rather than in the dialog.
 */
#include "reports/ui/CriteriaDialog.h"

#include "db/ValueRules.h"

#include "db/Database.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/EnableCommands.h"
#include "gui/TypedFields.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace reports
{
namespace
{
enum
{
    ID_PERIOD = 1061,
    ID_ADD_ROW = 1456,
    ID_REMOVE_ROW = 1457,
    ID_LOAD_DEFAULTS = 1568,
    ID_SET_DEFAULT = 1570,
};
} // namespace

// Creates no controls; those come with BuildLayout, which needs the limits and the grid factory
// from its caller.
CCriteriaDialog::CCriteriaDialog(wxWindow* parent)
    : CBaseDialog(parent, wxID_ANY, "Event Locator", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
}

void CCriteriaDialog::BuildLayout(const wxString& periodCaption, int maxPeriod, int period,
                                  const std::function<CCriteriaGrid*()>& makeGrid)
{
    // Kept for ReadPeriod, which checks the typed text against the bounds itself.
    m_maxPeriod = maxPeriod;
    // The field's name in messages: the caption without its colon.
    m_periodLabel = periodCaption.utf8_string();
    if (!m_periodLabel.empty() && m_periodLabel.back() == ':')
        m_periodLabel.pop_back();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* periodRow = new wxBoxSizer(wxHORIZONTAL);
    periodRow->Add(new wxStaticText(this, wxID_ANY, periodCaption), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_period = WholeSpin(this, 1, maxPeriod, period, ID_PERIOD);
    periodRow->Add(m_period, 0);
    top->Add(periodRow, 0, wxALL, 8);
    top->Add(new wxStaticText(this, wxID_ANY, "Enter criteria for event: "), 0, wxLEFT | wxRIGHT,
             8);
    // The factory must return a grid, not null, as it is used right away below. It should have
    // this dialog as its parent, because a sizer places a window but does not own it.
    m_criteria = makeGrid();
    // The only item with a proportion of 1, so the grid takes the extra height when the dialog is
    // resized.
    top->Add(m_criteria, 1, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_ADD_ROW, "Add Row"), 0, wxRIGHT, 4);
    m_remove = new wxButton(this, ID_REMOVE_ROW, "Remove Row");
    buttons->Add(m_remove, 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, ID_LOAD_DEFAULTS, "Load Defaults"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, ID_SET_DEFAULT, "Set As Default"), 0, wxRIGHT, 4);
    top->Add(buttons, 0, wxLEFT | wxRIGHT, 8);
    FinishLayout(top, StandardButtons());
    // Needs both the grid and the Remove button, so it comes after their creation.
    UpdateRemoveButton();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { AddRow(); }, ID_ADD_ROW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveRow(); }, ID_REMOVE_ROW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LoadDefaults(); }, ID_LOAD_DEFAULTS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { SetAsDefault(); }, ID_SET_DEFAULT);
    // Clicks on other headings are skipped on to the grid's own handling; one on the Variable
    // heading is used up here.
    m_criteria->Bind(wxEVT_GRID_LABEL_LEFT_CLICK,
                     [this](wxGridEvent& e)
                     {
                         if (e.GetCol() != CCriteriaGrid::kVariable)
                         {
                             e.Skip();
                             return;
                         }
                         CycleVariableSortOrder();
                     });
    // The event is not skipped, so wxDialog's own OK handling does not close the dialog when RunOK
    // returns false.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

// The last remaining row cannot be removed. Code that changes the number of rows by another way,
// such as loading a set of rows, has to call this afterwards.
void CCriteriaDialog::UpdateRemoveButton()
{
    gui::EnableKeepingFocus(m_remove, m_criteria->GetNumberRows() > 1);
}

void CCriteriaDialog::CycleVariableSortOrder()
{
    // A reference into the shared options: the new order is in force before ReloadVariables runs
    // and stays so if that throws, and the status bar names it either way.
    int& order = corvath::AppState().m_opts.VarSortOrder;
    order = corvath::NextSortOrder(order);
    try
    {
        ReloadVariables(order);
    }
    catch (const CDBException& ex)
    {
        corvath::ReportDBException(ex);
    }
    m_criteria->ForceRefresh();
    platform::Get().SetStatusText(corvath::SortOrderCaption(order));
}

bool CCriteriaDialog::ReadPeriod(int& period)
{
    // Text still in an open cell editor is not yet in its cell, and whoever reads the grid next
    // would miss it.
    if (m_criteria->IsCellEditControlEnabled())
        m_criteria->SaveEditControlValue();
    // The text as typed, by the rule of every number field: "12abc" is no 12 and text that is
    // no number is no last value.
    double value = 0;
    const std::string problem = rules::ReadTypedField(
        m_periodLabel, 1, m_maxPeriod, true, m_period->GetBuddy()->GetValue().utf8_string(), value);
    if (!problem.empty())
    {
        platform::Get().Message(problem);
        m_period->GetBuddy()->SetFocus();
        return false;
    }
    // Reached only for an accepted value; after a refusal the caller's period is unchanged.
    period = static_cast<int>(value);
    return true;
}

void CCriteriaDialog::AddRow()
{
    if (m_criteria->IsCellEditControlEnabled())
        m_criteria->SaveEditControlValue();
    m_criteria->AppendRow();
    // The added row is drawn and reached at once: the grid scrolls to it and its cursor goes to
    // its operator cell (the first cell a new row needs), also past the rows the grid shows.
    const int row = m_criteria->GetNumberRows() - 1;
    // The operator cell of row 0 is read-only, so there the cursor starts at the variable.
    const int col = row > 0 ? CCriteriaGrid::kOp : CCriteriaGrid::kVariable;
    m_criteria->SetGridCursor(row, col);
    m_criteria->MakeCellVisible(row, col);
    m_criteria->ForceRefresh();
    UpdateRemoveButton();
}

// Works on the cursor row, which is -1 when the grid has no current cell. With a single row
// nothing happens, as RemoveRow of the grid itself would delete even that one.
void CCriteriaDialog::RemoveRow()
{
    const int row = m_criteria->GetGridCursorRow();
    if (m_criteria->GetNumberRows() > 1 && row >= 0 && row < m_criteria->GetNumberRows())
    {
        m_criteria->RemoveRow(row);
    }
    UpdateRemoveButton();
}

} // namespace reports
