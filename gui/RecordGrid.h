// Pieces shared by the record windows (the fires browser, the observation editor, the candidates
// window): a document/view window whose frame holds a toolbar and an editable grid over a row
// data source, sorted by any column from a right-click menu and deleted by range.
#pragma once

#include <wx/grid.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class wxEvtHandler;
class wxMenuBar;
class wxSizer;
class wxToolBar;
class wxWindow;

namespace gui
{

// The grid's table over a data source that numbers its rows from zero and names its columns:
// `Rows()`, `GetCell(row, col)` (UTF-8), `Source::kColumns` and `Source::Heading(col)`. Rows are
// labelled from 1. Storing a cell is the source's own business, so each window's table derives
// from this one and writes `SetValue`.
template <class Source> class CSourceGridTable : public wxGridTableBase
{
public:
    explicit CSourceGridTable(Source& source) : m_source(source) {}
    int GetNumberRows() override { return static_cast<int>(m_source.Rows()); }
    int GetNumberCols() override { return Source::kColumns; }
    wxString GetValue(int row, int col) override
    {
        return wxString::FromUTF8(m_source.GetCell(row, col));
    }
    wxString GetColLabelValue(int col) override { return Source::Heading(col); }
    wxString GetRowLabelValue(int row) override { return wxString::Format("%d", row + 1); }

protected:
    Source& m_source;
};

// Widens each column to its heading and to the cells of the first `sampleRows` rows (and to
// any further texts a column may show, `extra[col]`), never narrower than it is and never
// wider than `limit` pixels. Columns set in pixels for another desktop's fonts cut their text
// here; the user can still drag any column wider.
void FitColumnsToText(wxGrid& grid, int sampleRows = 200,
                      const std::vector<std::vector<wxString>>& extra = {}, int limit = 600);

// Keeps a grid's leading columns in view when it scrolls sideways. The toolkit freezes columns
// only in a grid that has rows and is wide enough to show them, which a grid is not before its
// window has its size on the screen: the columns wanted are frozen as soon as a change of size
// (or of the rows, on the next Keep) finds room for them. Made once, by the grid it serves.
class CLeadingColumns
{
public:
    explicit CLeadingColumns(wxGrid& grid);
    CLeadingColumns(const CLeadingColumns&) = delete;
    CLeadingColumns& operator=(const CLeadingColumns&) = delete;

    // From now on the first `columns` columns stay in view (0: none wanted; what is frozen
    // stays as it is).
    void Keep(int columns);

private:
    void Freeze();
    wxGrid& m_grid;
    int m_wanted = 0;
};

// Pops up "Sort Ascending" / "Sort Descending" over the window, sending the two ids.
void PopupSortMenu(wxWindow& window, int ascendingId, int descendingId);

// The record window's ids: Export and Delete Records always, Print when `printId` is not
// wxID_NONE.
struct RecordCommandIds
{
    int exportId;
    int printId;
    int deleteId;
};

// The flat toolbar of a record window: Export, Print, Delete Records (text under pictures).
wxToolBar* CreateRecordToolBar(wxWindow* parent, const RecordCommandIds& ids);

// The frame's layout: the toolbar, then what stands between (the candidates' check boxes), then
// the grid filling the rest.
void LayOutRecordFrame(wxWindow& frame, wxToolBar* bar, wxWindow* grid, wxSizer* between = nullptr);

// A command of the frame (menu item or tool); with `enabled` given, enabled only while it holds.
void BindRecordCommand(wxEvtHandler& frame, int id, std::function<void()> run,
                       std::function<bool()> enabled = {});

// The main window's Print (Ctrl+P, the main toolbar's Print) in a record window: the window's
// Data > Print, and nothing in a window without one.
void AnswerFramePrint(wxWindow& frame, const RecordCommandIds& ids);

// File (Close, Exit) and the Data menu (Export, Print, a separator, Delete Records; without Print
// no separator) under the caption given; the workbench adds its Window and Help menus.
wxMenuBar* CreateRecordMenuBar(const RecordCommandIds& ids, const wxString& dataCaption = "&Data");

} // namespace gui
