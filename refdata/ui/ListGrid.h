// The two-column list grid of the reference-data dialogs: read-only cells, no row headings, the
// current row highlighted, headings given by the dialog. A double click or Enter on a row is
// passed to the dialog as its default action.
#pragma once

#include <wx/grid.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CListGrid : public wxGrid
{
public:
    // Column 0 takes `firstShare` of the width (1/5 gives 1/5 and 4/5).
    CListGrid(wxWindow* parent, wxWindowID id, const wxString& heading0, const wxString& heading1,
              double firstShare, const wxSize& size = wxSize(420, 260));

    void SetRows(const std::vector<std::pair<std::string, std::string>>& rows);
    // The row with the cursor; -1 when the grid has no rows.
    int CurrentRow() const;
    std::string Cell(int row, int col) const;
    // Puts the cursor on the row whose column 0 is `key` (no change when none is).
    void SelectKey(const std::string& key);

    std::function<void()> onActivate;

private:
    void FitColumns();
    double m_firstShare;
};
