/*
 * Keeps a two-column wxGrid behaving as a list: the grid cursor is the current row, and the
 * cell-select handler turns each cursor move into a row selection. SetRows replaces the whole
 * content and starts on the first row; SelectKey then moves to a wanted one, so it must come after
 * it.
 */
#include "refdata/ui/ListGrid.h"

CListGrid::CListGrid(wxWindow* parent, wxWindowID id, const wxString& heading0,
                     const wxString& heading1, double firstShare, const wxSize& size)
    : wxGrid(parent, id, wxDefaultPosition, size), m_firstShare(firstShare)
{
    CreateGrid(0, 2, wxGridSelectRows);
    HideRowLabels();
    SetColLabelValue(0, heading0);
    SetColLabelValue(1, heading1);
    EnableEditing(false);
    EnableDragRowSize(false);
    SetCellHighlightPenWidth(0);
    SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    FitColumns();
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             // Skip lets wxGrid do its own size handling as well; without it the scrollbars would
             // not follow the new size.
             event.Skip();
             FitColumns();
         });
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK,
         [this](wxGridEvent& event)
         {
             // The cursor is set first, so that CurrentRow gives the clicked row while onActivate
             // runs.
             SetGridCursor(event.GetRow(), 0);
             if (onActivate)
                 onActivate();
         });
    Bind(wxEVT_GRID_SELECT_CELL,
         [this](wxGridEvent& event)
         {
             event.Skip();
             if (event.GetRow() >= 0)
                 SelectRow(event.GetRow());
         });
}

void CListGrid::FitColumns()
{
    const int width = GetClientSize().GetWidth();
    // The window may have no width yet while it is being built; a later size event fits the
    // columns.
    if (width <= 0)
        return;
    const int first = static_cast<int>(width * m_firstShare);
    // With a share of 0.25 and a width of 400 the columns get 100 and 300. The second never falls
    // below 20 pixels.
    SetColSize(0, first);
    SetColSize(1, std::max(20, width - first));
}

void CListGrid::SetRows(const std::vector<std::pair<std::string, std::string>>& rows)
{
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    if (!rows.empty())
        AppendRows(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        SetCellValue(static_cast<int>(r), 0, wxString::FromUTF8(rows[r].first));
        SetCellValue(static_cast<int>(r), 1, wxString::FromUTF8(rows[r].second));
    }
    if (!rows.empty())
    {
        SetGridCursor(0, 0);
        SelectRow(0);
    }
    ForceRefresh();
}

int CListGrid::CurrentRow() const
{
    if (GetNumberRows() == 0)
        return -1;
    // The cursor may lie outside the rows, so its row is checked against the current count.
    const int row = GetGridCursorRow();
    return row >= 0 && row < GetNumberRows() ? row : -1;
}

std::string CListGrid::Cell(int row, int col) const
{
    if (row < 0 || row >= GetNumberRows())
        return {};
    return GetCellValue(row, col).utf8_string();
}

// Compares exactly, case included, and stops at the first match when keys repeat.
void CListGrid::SelectKey(const std::string& key)
{
    for (int r = 0; r < GetNumberRows(); ++r)
        if (Cell(r, 0) == key)
        {
            SetGridCursor(r, 0);
            SelectRow(r);
            MakeCellVisible(r, 0);
            return;
        }
}
