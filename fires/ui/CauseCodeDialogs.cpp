/*
 * Lets the user edit a table of cause codes in a modal dialog, for either of two kinds of code
 * list. The two functions at the end open a record set, run the dialog on it and close it. The
 * dialog's CauseCodeTable holds the rows and the rules, and CauseGridTable passes cells between it
 * and the grid. After New or Delete the adapter is replaced, so the grid takes the new row count,
 * and the Delete button follows the current row.
 */
#include "fires/ui/CauseCodeDialogs.h"

#include "db/RefSets.h"
#include "gui/EnableCommands.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <vector>

namespace
{

// Holds only a reference to the dialog's CauseCodeTable, so replacing the adapter loses no rows.
class CauseGridTable : public wxGridTableBase
{
public:
    explicit CauseGridTable(fires::CauseCodeTable& table) : m_table(table)
    {
        // One attribute per kind of cell, made once: the grid asks for a cell's editor when it
        // shows it and again when it hides it, and both times it must be the same editor.
        m_fixed = new wxGridCellAttr;
        m_fixed->SetReadOnly(true);
        m_fixed->SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        for (int col = 0; col < m_table.Columns(); ++col)
        {
            wxGridCellAttr* attr = nullptr;
            // A limit above zero gives the column an editor that stops typing at that length;
            // other columns get a null entry and the grid's defaults. Column 0 is left out because
            // GetAttr makes it read-only in every row.
            if (const int limit = m_table.MaxLength(col); col > 0 && limit > 0)
            {
                attr = new wxGridCellAttr;
                attr->SetEditor(new wxGridCellTextEditor(static_cast<std::size_t>(limit)));
            }
            // Nulls are stored too, so that the index in m_columns equals the column number.
            m_columns.push_back(attr);
        }
    }
    ~CauseGridTable() override
    {
        m_fixed->DecRef();
        for (wxGridCellAttr* attr : m_columns)
            if (attr)
                attr->DecRef();
    }
    int GetNumberRows() override { return m_table.Rows(); }
    int GetNumberCols() override { return m_table.Columns(); }
    wxString GetValue(int row, int col) override
    {
        return wxString::FromUTF8(m_table.GetCell(row, col));
    }
    // A value the table refuses is not stored; its message names the column.
    void SetValue(int row, int col, const wxString& value) override
    {
        // A refusal comes back as text and a failure as an exception; both end in the same message
        // box.
        std::string message;
        try
        {
            message = m_table.SetCell(row, col, value.utf8_string());
        }
        catch (const std::exception& e)
        {
            message = e.what();
        }
        if (!message.empty())
            platform::ShowError(message);
    }
    wxString GetColLabelValue(int col) override
    {
        return fires::CauseCodeTable::Heading(m_table.GetKind(), col);
    }
    // Column 0 and every row that is not the user's get the grey read-only attribute; column 2 of
    // a user row gets m_columns[2]. Null means the grid's defaults.
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override
    {
        wxGridCellAttr* attr = nullptr;
        if (col == 0 || !m_table.IsUserRow(row))
            attr = m_fixed;
        else if (col > 0 && col < static_cast<int>(m_columns.size()))
            attr = m_columns[static_cast<std::size_t>(col)];
        // The grid releases the attribute after each use. Without the extra reference, that would
        // delete an object this table still keeps.
        if (attr)
            attr->IncRef();
        return attr;
    }

private:
    fires::CauseCodeTable& m_table;
    wxGridCellAttr* m_fixed = nullptr;
    std::vector<wxGridCellAttr*> m_columns;
};

} // namespace

CCauseCodeDialog::CCauseCodeDialog(wxWindow* parent, fires::CauseCodeTable::Kind kind,
                                   CRecordset* set)
    : CBaseDialog(parent, wxID_ANY,
                  kind == fires::CauseCodeTable::Kind::Orva ? "Statistical Cause Codes - ORVA"
                                                            : "Cause Codes - DOI",
                  wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_table(kind, set)
{
    wxBusyCursor busy;
    m_grid = new wxGrid(this, 1039, wxDefaultPosition, wxSize(560, 320));
    m_grid->SetDefaultCellBackgroundColour(*wxWHITE);
    m_grid->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_grid->HideRowLabels();
    // Tab goes on from the last column to the first of the next row, Shift+Tab back from the
    // first column to the last of the row before.
    m_grid->SetTabBehaviour(wxGrid::Tab_Wrap);
    // The grid owns the adapter and deletes it when another is set; m_table stays with the dialog.
    m_grid->SetTable(new CauseGridTable(m_table), true);
    SizeColumns();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_NEW, "New"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_DELETE, "Delete"), 0, wxALL, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxEXPAND);
    FinishLayout(sizer, nullptr, m_grid);
    SetEscapeId(wxID_CANCEL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, IDC_NEW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
    m_grid->Bind(wxEVT_GRID_SELECT_CELL,
                 [this](wxGridEvent& event)
                 {
                     // Lets the grid carry on with the selection. The row is taken from the event
                     // because the cursor still stands on the old cell at this moment.
                     event.Skip();
                     EnableDelete(event.GetRow());
                 });
    // Sets the button's first state, before any selection event has come in.
    EnableDelete(m_grid->GetGridCursorRow());
}

void CCauseCodeDialog::EnableDelete(int row)
{
    gui::EnableCommands(*this, {IDC_DELETE}, m_table.Rows() > 0 && m_table.IsUserRow(row));
}

CCauseCodeDialog::~CCauseCodeDialog() = default;

void CCauseCodeDialog::SizeColumns()
{
    // Widths are shares of the visible width: 560 pixels give a tenth of 56, and a factor of 2.5
    // makes 140.
    const int tenth = m_grid->GetClientSize().x / 10;
    for (int c = 0; c < m_table.Columns(); ++c)
        m_grid->SetColSize(
            c, static_cast<int>(tenth * fires::CauseCodeTable::WidthFactor(m_table.GetKind(), c)));
}

void CCauseCodeDialog::Reload()
{
    // SetTable also resets the cursor, so the widths and the Delete button have to be set again
    // after it.
    m_grid->SetTable(new CauseGridTable(m_table), true);
    SizeColumns();
    EnableDelete(m_grid->GetGridCursorRow());
    m_grid->ForceRefresh();
}

void CCauseCodeDialog::OnNew()
{
    try
    {
        const int row = m_table.AddNew();
        Reload();
        // A negative row means there is no new row to go to.
        if (row >= 0)
            m_grid->GoToCell(row, 0);
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
    }
}

void CCauseCodeDialog::OnDelete()
{
    const int row = m_grid->GetGridCursorRow();
    // Checked again here, so that a row that is not the user's is not deleted whatever state the
    // button is in.
    if (m_table.Rows() == 0 || !m_table.IsUserRow(row))
        return;
    if (!platform::AskYesNoDefaultNo(m_table.DeleteQuestion(row)))
        return;
    try
    {
        wxBusyCursor busy;
        m_table.DeleteRow(row);
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
    }
    // Also runs after a failure, to show the rows as they now are.
    Reload();
}

namespace firesui
{

void EditStatisticalCauses(wxWindow* parent, CDatabase& db)
{
    fires::CStatCauseSet set(&db);
    set.Open();
    {
        // The inner block destroys the dialog, which works on the set, before the set is closed.
        CStatCauseDialog dialog(parent, &set);
        dialog.ShowModal();
    }
    set.Close();
}

void EditDOICauses(wxWindow* parent, CDatabase& db)
{
    CDOICauseSet set(&db);
    // The sort order must be given before Open, which runs the query with it.
    set.m_strSort = "[GeneralCause],[SpecificCause]";
    set.Open();
    {
        CDOICauseDialog dialog(parent, &set);
        dialog.ShowModal();
    }
    set.Close();
}

} // namespace firesui
