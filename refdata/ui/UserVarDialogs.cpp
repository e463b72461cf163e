/*
 * Runs two grid dialogs, one for the definitions of user variables and one for their stored
 * values. The first works on m_rows: New, Delete and OK copy the grid's texts into it before
 * acting, and the grid is redrawn from it after a row is added or removed. The second keeps no
 * rows of its own; a small grid table passes reads and writes to m_source, which also does the
 * sorting and deleting. Reload gives the grid a fresh table after such a change, so that its row
 * count and order follow the source.
 */
#include "refdata/ui/UserVarDialogs.h"

#include "db/Recordset.h"
#include "gui/EnableCommands.h"
#include "platform/Platform.h"
#include "refdata/ObsDataSource.h"
#include "refdata/ui/SelectionDialogs.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>

namespace
{

// The subtraction gives 12864 and 12865, which stay below 32767, the upper end of the range
// wxWidgets accepts for ids.
constexpr int kSortAscending = 32864 - 20000;
constexpr int kSortDescending = 32865 - 20000;

// Holds no data, only a reference: counts, texts and headings are asked of the source on each
// call. The source therefore has to stay alive for as long as the grid uses this table.
class UserValsTable : public wxGridTableBase
{
public:
    explicit UserValsTable(refdata::CUserVarsDataSource& source) : m_source(source) {}
    int GetNumberRows() override { return static_cast<int>(m_source.Rows()); }
    int GetNumberCols() override { return m_source.Columns(); }
    wxString GetValue(int row, int col) override
    {
        return wxString::FromUTF8(m_source.GetCell(row, col));
    }
    // OnCellChanging applies the source's check before the grid gets here, so a message at this
    // point is for what SetCell itself refuses.
    void SetValue(int row, int col, const wxString& value) override
    {
        const std::string message = m_source.SetCell(row, col, value.utf8_string());
        if (!message.empty())
            platform::ShowError(message);
    }
    wxString GetColLabelValue(int col) override
    {
        return wxString::FromUTF8(m_source.Heading(col));
    }
    // Rows are labelled from 1, matching the record number that OnDeleteRecords passes to its
    // dialog.
    wxString GetRowLabelValue(int row) override { return wxString::Format("%d", row + 1); }

private:
    refdata::CUserVarsDataSource& m_source;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Manage User Variables

CUserVarsDialog::CUserVarsDialog(wxWindow* parent, CDatabase& db)
    : CBaseDialog(parent, wxID_ANY, "Manage User Variables", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_db(db)
{
    m_grid = new wxGrid(this, IDC_GRID, wxDefaultPosition, wxSize(560, 260));
    // The grid starts with no rows because ShowRows appends them. The row labels are given no
    // width, which hides them.
    m_grid->CreateGrid(0, 4);
    m_grid->SetRowLabelSize(0);
    const char* headings[] = {"Full Name", "Abbreviation", "Decimal Places", "Analysis Bin Size"};
    for (int c = 0; c < 4; ++c)
    {
        m_grid->SetColLabelValue(c, headings[c]);
        m_grid->SetColSize(c, 135);
    }
    // The text as typed reaches the checks of OK (a number editor makes 0 of a text that is
    // no number).
    auto* whole = new wxGridCellAttr;
    whole->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTER);
    m_grid->SetColAttr(2, whole);
    // SetColAttr takes over the caller's reference to the attribute, so each column gets an object
    // of its own.
    auto* bin = new wxGridCellAttr;
    bin->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTER);
    m_grid->SetColAttr(3, bin);

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, IDC_NEW, "&New"), 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(new wxButton(this, IDC_DELETE, "&Delete"), 0, wxEXPAND);
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    content->Add(m_grid, 1, wxEXPAND | wxRIGHT, 8);
    content->Add(side, 0);
    FinishLayout(content, StandardButtons(wxOK | wxCANCEL), m_grid);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, IDC_NEW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IDC_DELETE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

    try
    {
        m_rows = refdata::LoadUserVars(m_db);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    // Also runs after a failed load: m_rows is then empty, the grid shows no rows and Delete is
    // off.
    ShowRows();
}

// Rebuilds the grid so that grid row i is m_rows[i], the match ReadGrid and OnDelete depend on.
// Texts typed since the last ReadGrid are lost here, so that has to be called first.
void CUserVarsDialog::ShowRows()
{
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    m_grid->AppendRows(static_cast<int>(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        const int r = static_cast<int>(i);
        m_grid->SetCellValue(r, 0, wxString::FromUTF8(m_rows[i].name));
        m_grid->SetCellValue(r, 1, wxString::FromUTF8(m_rows[i].abbrev));
        m_grid->SetCellValue(r, 2, wxString::FromUTF8(m_rows[i].decimals));
        m_grid->SetCellValue(r, 3, wxString::FromUTF8(m_rows[i].binSize));
    }
    // Without a variable there is nothing to delete.
    gui::EnableCommands(*this, {IDC_DELETE}, !m_rows.empty());
}

void CUserVarsDialog::ReadGrid()
{
    // A text still in an open cell editor is not yet in the cell. Without this step, pressing OK
    // straight after typing would miss the last entry.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        const int r = static_cast<int>(i);
        m_rows[i].name = m_grid->GetCellValue(r, 0).utf8_string();
        m_rows[i].abbrev = m_grid->GetCellValue(r, 1).utf8_string();
        m_rows[i].decimals = m_grid->GetCellValue(r, 2).utf8_string();
        m_rows[i].binSize = m_grid->GetCellValue(r, 3).utf8_string();
    }
}

void CUserVarsDialog::OnNew()
{
    // The typed texts are saved into m_rows first, because ShowRows below redraws every cell from
    // there.
    ReadGrid();
    std::string message;
    try
    {
        message = refdata::NewUserVar(m_db, m_rows);
    }
    catch (const CDBException& e)
    {
        message = e.GetErrorMessage();
    }
    // A refusal and a database error end the same way: the message is shown and the grid is not
    // redrawn.
    if (!message.empty())
    {
        platform::ShowError(message);
        return;
    }
    ShowRows();
    const int last = m_grid->GetNumberRows() - 1;
    m_grid->GoToCell(last, 0);
    m_grid->SelectRow(last);
    m_grid->ForceRefresh();
}

void CUserVarsDialog::OnDelete(bool ask)
{
    ReadGrid();
    const int r = m_grid->GetGridCursorRow();
    // The cursor row is -1 when the grid has no current cell, and nothing is deleted then.
    if (r < 0 || r >= static_cast<int>(m_rows.size()))
        return;
    // Trailing blanks are dropped for the question only; the row itself keeps its text.
    std::string name = m_rows[static_cast<std::size_t>(r)].name;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    char question[512];
    // snprintf stops at the size of the buffer, so a very long name shortens the question instead
    // of running past the end.
    std::snprintf(question, sizeof question,
                  "Permanently delete variable \"%s\"?\nWARNING: This will also remove any data "
                  "values\nfor \"%s\" from the database.",
                  name.c_str(), name.c_str());
    if (ask && !platform::AskYesNoDefaultNo(question))
        return;
    // The variable is deleted by its two ids, so a name edited in the grid but not yet saved makes
    // no difference.
    const refdata::UserVarRow row = m_rows[static_cast<std::size_t>(r)];
    try
    {
        const std::string message = refdata::DeleteUserVar(m_db, row.varId, row.userVarId);
        if (!message.empty())
            platform::ShowError(message);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    m_rows.erase(m_rows.begin() + r);
    ShowRows();
}

// Returns true only after the rows have been checked and saved; otherwise the dialog stays open
// with the typed texts.
bool CUserVarsDialog::OnOK()
{
    ReadGrid();
    const std::string message = refdata::CheckUserVars(m_rows);
    if (!message.empty())
    {
        platform::ShowError(message);
        return false;
    }
    try
    {
        refdata::SaveUserVars(m_db, m_rows);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return false;
    }
    // EndModal is valid only while the dialog runs modally. Called in any other state, the method
    // reports its outcome through the return value alone.
    if (IsModal())
        EndModal(wxID_OK);
    return true;
}

// ---------------------------------------------------------------------------------------------
// User Variables browser

CUserBrowseDialog::CUserBrowseDialog(wxWindow* parent, CDatabase& db, const std::string& condition)
    : CBaseDialog(parent, wxID_ANY, "User Variables", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_db(db)
{
    auto* trash =
        new wxBitmapButton(this, IDC_TRASH, wxArtProvider::GetBitmap(wxART_DELETE, wxART_BUTTON));
    trash->SetToolTip("Delete Records");
    m_grid = new wxGrid(this, IDC_GRID, wxDefaultPosition, wxSize(640, 420));
    m_grid->SetDefaultCellBackgroundColour(GetBackgroundColour());
    // Tab goes on from the last column to the first of the next row, Shift+Tab back from the
    // first column to the last of the row before.
    m_grid->SetTabBehaviour(wxGrid::Tab_Wrap);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(trash, 0, wxBOTTOM, 2);
    content->Add(m_grid, 1, wxEXPAND);
    FinishLayout(content, StandardButtons(wxCLOSE), m_grid);

    m_grid->Bind(wxEVT_GRID_CELL_CHANGING, &CUserBrowseDialog::OnCellChanging, this);
    auto rightClick = [this](wxGridEvent& event)
    {
        // The menu events do not carry the clicked column, so it is kept in m_menuColumn for the
        // two sort handlers. It is negative for a click on a row's label, and no menu opens then.
        m_menuColumn = event.GetCol();
        if (m_menuColumn < 0)
            return;
        wxMenu menu;
        menu.Append(kSortAscending, "Sort &Ascending");
        menu.Append(kSortDescending, "Sort &Descending");
        m_grid->PopupMenu(&menu);
    };
    m_grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, rightClick);
    m_grid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, rightClick);
    m_grid->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SortBy(m_menuColumn, false); }, kSortAscending);
    m_grid->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SortBy(m_menuColumn, true); }, kSortDescending);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteRecords(); }, IDC_TRASH);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CLOSE);

    try
    {
        wxBusyCursor busy;
        m_source.Attach(&m_db, condition);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    Reload();
}

void CUserBrowseDialog::Reload()
{
    if (m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
    // The grid owns the new table and deletes it when the next one is set. Column attributes live
    // with the table, so they have to be set again below after each reload.
    m_grid->SetTable(new UserValsTable(m_source), true);
    // Widths are counted in thirtieths of the grid's width, at least 8 pixels each. A client width
    // of 640 gives 21, so the row labels get 84 pixels and the second column at least 147.
    const int u = std::max(8, m_grid->GetClientSize().GetWidth() / 30);
    m_grid->SetRowLabelSize(4 * u);
    const wxFont labelFont = m_grid->GetLabelFont();
    for (int c = 0; c < m_source.Columns(); ++c)
    {
        auto* attr = new wxGridCellAttr;
        // The first two columns only identify the row and cannot be edited; the rest hold the
        // variables' values.
        if (c < 2)
            attr->SetReadOnly(true);
        else
            attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTER);
        // A value column shows the widest value it takes whole (nine digits before the point,
        // two after it); a longer stored text (an import's) ends in an ellipsis instead of
        // showing its last digits as another number.
        if (c >= 2)
            attr->SetFitMode(wxGridFitMode::Ellipsize(wxELLIPSIZE_END));
        m_grid->SetColAttr(c, attr);
        // A column is never narrower than its heading (a variable's full name runs to 30
        // characters).
        int headingWidth = 0, headingHeight = 0;
        m_grid->GetTextExtent(wxString::FromUTF8(m_source.Heading(c)), &headingWidth,
                              &headingHeight, nullptr, nullptr, &labelFont);
        int valueWidth = 0;
        if (c >= 2)
        {
            int valueHeight = 0;
            const wxFont cellFont = m_grid->GetDefaultCellFont();
            m_grid->GetTextExtent(refdata::kWidestUserValue, &valueWidth, &valueHeight, nullptr,
                                  nullptr, &cellFont);
        }
        // The widest of three needs wins: the column's share of the grid, its heading and, for a
        // value column, the widest value. The 12 units of padding are scaled to the display by
        // FromDIP.
        m_grid->SetColSize(c, std::max({c == 1 ? 7 * u : 4 * u, headingWidth + FromDIP(12),
                                        valueWidth + FromDIP(12)}));
    }
    m_grid->ForceRefresh();
}

void CUserBrowseDialog::OnCellChanging(wxGridEvent& event)
{
    // The rule the store itself passes: the cell stays in its editor with what was typed.
    const std::string refused =
        m_source.CheckCell(event.GetCol(), event.GetString().utf8_string());
    if (!refused.empty())
    {
        event.Veto();
        platform::ShowError(refused +
                            "\nEnter a number, or clear the cell to leave the value missing.");
        return;
    }
    event.Skip();
}

void CUserBrowseDialog::SortBy(int col, bool descending)
{
    try
    {
        wxBusyCursor busy;
        m_source.Sort(col, descending);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    Reload();
    // The order has changed, so the cursor goes to the first row of the sorted column. An empty
    // grid has no cell to go to.
    if (m_source.Rows() > 0)
        m_grid->GoToCell(0, std::max(col, 0));
}

// Returns false only when no rows are left, which tells the caller to close. After a database
// error the remaining rows are shown again and the result is true.
bool CUserBrowseDialog::DeleteRange(long first, long last)
{
    try
    {
        wxBusyCursor busy;
        m_source.DeleteRange(first, last);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    if (m_source.Rows() == 0)
        return false;
    Reload();
    return true;
}

void CUserBrowseDialog::OnDeleteRecords()
{
    if (m_source.Rows() == 0)
        return;
    CRecordset unused(&m_db); // the dialog only asks; the rows are deleted here by their keys
    // The suggested record number counts from 1: cursor row 4 gives 5, and a grid without a
    // cursor, which reports -1, gives 1.
    CDelRecsDialog dialog(this, unused, m_source.Rows(),
                          std::max(0, m_grid->GetGridCursorRow()) + 1, false);
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (!DeleteRange(dialog.Start(), dialog.End()))
    {
        platform::ShowInfo("All of the records have been deleted.\nData editor will close");
        EndModal(wxID_CANCEL);
    }
}
