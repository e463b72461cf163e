/*
 * Edits a run's overlay years in a grid and writes them back when the user applies them. The
 * constructor loads the stored rows into the grid, which then holds the working copy: New and
 * Delete change only the grid, and Rows reads it back for Apply. The owner supplies the run,
 * remembers the one open dialog and repaints after a successful Apply. OK is Apply followed by
 * Cancel, and Cancel detaches the dialog from its owner before destroying it.
 */
#include "graphs/ui/OverlayDialog.h"

#include "db/Database.h"
#include "graphs/GraphOptionPages.h"
#include "graphs/ui/LineGrid.h"
#include "gui/EnableCommands.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/grid.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace
{

constexpr int kIdGrid = 1039;
constexpr int kIdNew = 1038;
constexpr int kIdDelete = 1042;
constexpr int kIdApply = 1058;

using graphsui::FromColour;
using graphsui::ToColour;

} // namespace

// The owner is held as a plain pointer and is called up to the destructor, so it must outlive the
// dialog or have the dialog cancelled first. The constructor does not register the dialog with the
// owner; ShowOverlayDialog does that.
COverlayDialog::COverlayDialog(wxWindow* parent, COverlayOwner* owner, int variable)
    : CBaseDialog(parent, 151, "Set Overlay Options", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_owner(owner), m_variable(variable)
{
    m_grid = new wxGrid(this, kIdGrid, wxDefaultPosition, wxSize(420, 140));
    m_grid->CreateGrid(0, 4);
    m_grid->SetDefaultCellBackgroundColour(*wxWHITE);
    const char* headings[4] = {"Year", "Color", "Width", "Line Style"};
    for (int c = 0; c < 4; ++c)
        m_grid->SetColLabelValue(c, headings[c]);
    // The width is shared out in fourteenths: 420 / 14 = 30, so the row label takes 30, the first
    // three columns 90 each and Line Style 120, which adds up to 420 again.
    const int C = 420 / 14;
    m_grid->SetRowLabelSize(C);
    m_grid->SetColSize(0, 3 * C);
    m_grid->SetColSize(1, 3 * C);
    m_grid->SetColSize(2, 3 * C);
    m_grid->SetColSize(3, 4 * C);

    wxArrayString years;
    std::vector<int> choices;
    // Without a run the list stays empty, and the number check below then falls back to its fixed
    // bounds.
    if (m_owner && m_owner->OverlayRun())
        choices = graphs::OverlayYearChoices(*m_owner->OverlayRun(), m_variable);
    for (int y : choices)
        years.Add(wxString::Format("%d", y));
    // A year is picked from the list or typed: a typed year is one of the list's years, else it
    // is refused by name and the cell keeps its year.
    graphsui::SetLineColumns(*m_grid, years, true);
    // The first and last choice serve as bounds: choices running from 1990 to 2020 give 1990 and
    // 2020. An empty list has no front or back to read, so 1000 to 9999 is used instead.
    graphsui::CheckTypedNumbers(*m_grid, 0, "Year", choices.empty() ? 1000 : choices.front(),
                                choices.empty() ? 9999 : choices.back());
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &COverlayDialog::OnCellClick, this);

    if (m_owner && m_owner->OverlayRun())
        for (const graphs::OverlayRow& row : graphs::OverlayRowsOf(*m_owner->OverlayRun()))
            AppendRow(row);

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, kIdNew, "New"), 0, wxBOTTOM | wxEXPAND, 6);
    m_delete = new wxButton(this, kIdDelete, "Delete");
    side->Add(m_delete, 0, wxBOTTOM | wxEXPAND, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_grid, 1, wxEXPAND | wxRIGHT, 8);
    row->Add(side, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdApply, "Apply"), 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxALL | wxEXPAND, 10);
    sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 10);
    SetSizerAndFit(sizer);
    // Delete starts enabled only if stored rows were loaded; OnNew enables it once a row is added.
    gui::EnableKeepingFocus(m_delete, m_grid->GetNumberRows() > 0);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, kIdNew);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, kIdApply);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    // The dialog is modeless, and the toolkit's own Cancel handling would merely hide it. Both
    // this button and the window's close box go through Cancel, so that the owner forgets the
    // dialog and it is really destroyed.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
}

COverlayDialog::~COverlayDialog()
{
    // Comparing with this keeps a dialog from clearing the owner's pointer when it refers to
    // another one. After Cancel the owner is null and nothing happens here.
    if (m_owner && m_owner->OverlayDialog() == this)
        m_owner->SetOverlayDialog(nullptr);
}

// The colour has no text: it is kept as the background of column 1, and Rows takes it back from
// there.
void COverlayDialog::AppendRow(const graphs::OverlayRow& row)
{
    const int r = m_grid->GetNumberRows();
    m_grid->AppendRows(1);
    m_grid->SetCellValue(r, 0, wxString::FromUTF8(row.year));
    m_grid->SetCellBackgroundColour(r, 1, ToColour(row.colour));
    m_grid->SetCellValue(r, 2, wxString::FromUTF8(row.width));
    m_grid->SetCellValue(r, 3, wxString::FromUTF8(row.style));
}

std::vector<graphs::OverlayRow> COverlayDialog::Rows() const
{
    // Text in an open cell editor is not yet in the grid's table. Without saving it first, Apply
    // would store the cell's previous value.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    std::vector<graphs::OverlayRow> rows;
    for (int r = 0; r < m_grid->GetNumberRows(); ++r)
        rows.push_back(graphs::OverlayRow{m_grid->GetCellValue(r, 0).utf8_string(),
                                          FromColour(m_grid->GetCellBackgroundColour(r, 1)),
                                          m_grid->GetCellValue(r, 2).utf8_string(),
                                          m_grid->GetCellValue(r, 3).utf8_string()});
    return rows;
}

void COverlayDialog::OnNew()
{
    if (!m_owner || !m_owner->OverlayRun())
        return;
    // The new row is worked out from the grid as it stands, including rows not yet applied.
    // AddOverlayRow puts it at the end of this copy, and only that last row is then added to the
    // grid.
    std::vector<graphs::OverlayRow> rows = Rows();
    if (!graphs::AddOverlayRow(rows, *m_owner->OverlayRun(), m_variable))
    {
        platform::ShowError("ERROR: Maximum of three overlays.\n\n");
        return;
    }
    AppendRow(rows.back());
    m_delete->Enable(true);
    m_grid->ForceRefresh();
}

void COverlayDialog::OnDelete()
{
    const int row = m_grid->GetGridCursorRow();
    if (m_grid->GetNumberRows() > 0 && row >= 0 && row < m_grid->GetNumberRows())
    {
        // The editor is closed before its row goes, so that it is not left open over a cell that
        // no longer exists.
        if (m_grid->IsCellEditControlEnabled())
            m_grid->DisableCellEditControl();
        m_grid->DeleteRows(row, 1);
    }
    m_grid->ForceRefresh();
}

bool COverlayDialog::OnApply()
{
    if (!m_owner || !m_owner->OverlayRun())
        return false;
    graphs::CGraphRun& run = *m_owner->OverlayRun();
    // Only a database error is caught. It leaves before OverlaysApplied, so the graphs are not
    // repainted for rows that were not stored, and false makes OnOK keep the dialog and its edits.
    try
    {
        graphs::ApplyOverlays(Rows(), run, run.Analysis().Database(), corvath::AppState().m_opts);
    }
    catch (const CDBException& e)
    {
        platform::ShowError("The overlays could not be stored.\n" + e.GetErrorMessage());
        return false;
    }
    m_owner->OverlaysApplied();
    return true;
}

void COverlayDialog::OnOK()
{
    if (OnApply())
        Cancel();
}

void COverlayDialog::Cancel()
{
    // The owner is released at once because Destroy may delete the window later, from the event
    // loop. With m_owner null, the destructor, New and Apply no longer reach an owner that may be
    // gone by then.
    if (m_owner && m_owner->OverlayDialog() == this)
        m_owner->SetOverlayDialog(nullptr);
    m_owner = nullptr;
    Destroy();
}

bool COverlayDialog::ChooseColour(int row)
{
    return graphsui::ChooseLineColour(this, *m_grid, row);
}

void COverlayDialog::OnCellClick(wxGridEvent& event)
{
    // Skip lets the grid do its own click handling, such as moving the cursor. The colour dialog
    // waits until that is finished, and the row is copied because the event does not live that
    // long.
    event.Skip();
    if (event.GetCol() == 1)
        CallAfter([this, row = event.GetRow()]() { ChooseColour(row); });
}

COverlayDialog* ShowOverlayDialog(wxWindow* parent, COverlayOwner* owner, int variable)
{
    if (!owner)
        return nullptr;
    // An open dialog is raised as it is: the parent and variable of this call are not used, and
    // its unsaved edits stay.
    if (COverlayDialog* open = owner->OverlayDialog())
    {
        open->Raise();
        return open;
    }
    auto* dialog = new COverlayDialog(parent, owner, variable);
    owner->SetOverlayDialog(dialog);
    dialog->Show();
    return dialog;
}
