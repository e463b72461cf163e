/*
 * Shows weather observations in an editable grid inside an MDI child window. Opening one creates a
 * document that owns the record set, with a view and a frame; the view passes the same set by raw
 * pointer to the grid's data source, from which the cells are drawn. A stored edit is announced
 * through the grid's watch, and a change announced by another window comes back as a ReadAgain.
 * The frame's commands go to the view, which runs a dialog on the set and then refreshes the grid.
 * Reload has to follow whenever the data source's rows are replaced, sorted or deleted, because
 * the grid takes its row count from a newly attached table.
 */
#include "refdata/ui/WeatherWindow.h"

#include "exchange/ui/WxExportDialog.h"
#include "gui/RecordGrid.h"
#include "gui/ViewFrames.h"
#include "platform/Platform.h"
#include "refdata/ui/RecordPrintDialog.h"
#include "refdata/ui/SelectionDialogs.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

// The document template creates the document and the view from their class information, which
// these macros define.
wxIMPLEMENT_DYNAMIC_CLASS(CWeatherDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CWeatherView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CWeatherFrame, wxDocMDIChildFrame);

namespace
{

// The menu bar, the toolbar and the frame's bindings share these ids, so a command is handled
// alike wherever it is chosen.
constexpr gui::RecordCommandIds kCommands{wxobscmd::ID_EXPORT, wxobscmd::ID_PRINT,
                                          wxobscmd::ID_DELETE};

// The grid asks the table for the cells it draws; the table asks the data source, which reads
// each shown row once through its key.
class WxGridTable : public gui::CSourceGridTable<refdata::CWxDataSource>
{
public:
    WxGridTable(refdata::CWxDataSource& source, CRowWatch& watch)
        : CSourceGridTable(source), m_watch(watch)
    {
    }
    // Runs when the grid stores an edit that OnCellChanging let through. SetCell answers with an
    // empty text on success; otherwise its message is shown and no other window is told.
    void SetValue(int row, int col, const wxString& value) override
    {
        const std::string message = m_source.SetCell(row, col, value.utf8_string());
        if (!message.empty())
            platform::ShowError(message);
        else
        {
            m_watch.Tell("WXObs", {m_source.GetCell(row, 0)});
            // An edit may change other rows (an hour's rain is in the day rain of the rows
            // after it): what is shown is drawn again.
            if (wxGrid* grid = GetView())
                grid->ForceRefresh();
        }
    }

private:
    CRowWatch& m_watch;
};

} // namespace

CWeatherDoc::~CWeatherDoc()
{
    // The set is closed while it still exists; the unique_ptr deletes it after this body has run.
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
}

WxCUG::WxCUG(wxWindow* parent) : wxGrid(parent, wxID_ANY)
{
    SetDefaultCellBackgroundColour(GetBackgroundColour());
    SetDefaultCellOverflow(false);
    SetCellHighlightPenWidth(2);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &WxCUG::OnRightClick, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &WxCUG::OnRightClick, this);
    Bind(wxEVT_GRID_CELL_CHANGING, &WxCUG::OnCellChanging, this);
    Bind(wxEVT_GRID_TABBING, &WxCUG::OnTabbing, this);
    // The event arrives while the grid is still ending the edit, so a postponed reading waits for
    // the event loop. Replacing the table inside the handler would take it from under the grid.
    Bind(wxEVT_GRID_EDITOR_HIDDEN,
         [this](wxGridEvent& event)
         {
             event.Skip();
             if (m_readAgain)
                 CallAfter([this] { ReadAgain(); });
         });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SortBy(m_nMenuColumn, false); },
        wxobscmd::ID_SORT_ASCENDING);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SortBy(m_nMenuColumn, true); },
        wxobscmd::ID_SORT_DESCENDING);
}

void WxCUG::Reload()
{
    wxBusyCursor busy;
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    // An open editor is closed before this, as closing it stores its value through the table about
    // to be replaced. The grid owns the new table (true) and deletes it at the next replacement.
    SetTable(new WxGridTable(m_dataSource, m_watch), true);
    for (int c = 0; c < refdata::CWxDataSource::kColumns; ++c)
    {
        // Column attributes are kept with the table, so each new table needs them set again.
        // SetColAttr takes over the attribute, which is therefore not released here.
        auto* attr = new wxGridCellAttr;
        if (refdata::CWxDataSource::IsReadOnly(c))
            attr->SetReadOnly(true);
        else
            attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTER);
        SetColAttr(c, attr);
    }
    FitColumns();
    // Column 3 is the first one after the three leading columns that stay in view.
    if (GetNumberRows() > 0)
        SetGridCursor(0, 3);
    Scroll(0, 0);
    // Station, date and type stay in view when the grid scrolls sideways.
    m_leading.Keep(GetNumberRows() > 0 ? 3 : 0);
    ForceRefresh();
}

void WxCUG::ReadAgain()
{
    if (!m_dataSource.Recordset())
        return;
    if (IsCellEditControlEnabled())
    {
        // The rows stay where they are until the edit ends; what they show is read again.
        m_readAgain = true;
        // The cached contents are dropped but the row keys stay, so the row under the open editor
        // keeps its number.
        m_dataSource.ForgetRows();
        ForceRefresh();
        return;
    }
    m_readAgain = false;
    const int row = GetGridCursorRow();
    const int col = std::max(GetGridCursorCol(), 0);
    // The row of the cursor, or the first row after it that is still stored.
    std::vector<std::int64_t> after;
    // Row numbers may shift when the rows are read again, so keys are remembered from the cursor
    // down. With the cursor on row 4 of 6, the keys of rows 4 and 5 are kept; if the first is
    // gone, the cursor goes to the second. If none is left, it stays where Reload puts it.
    for (long r = std::max(row, 0); r < m_dataSource.Rows(); ++r)
        after.push_back(m_dataSource.RowKey(r));
    // Reload scrolls to the top left, so the position is saved here and restored last, after the
    // cursor has been set.
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    try
    {
        m_dataSource.ReadAgain();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    Reload();
    for (std::int64_t key : after)
        if (const long at = m_dataSource.RowOfKey(key); at >= 0)
        {
            SetGridCursor(static_cast<int>(at), col);
            break;
        }
    Scroll(x, y);
}

void WxCUG::FitColumns()
{
    // Each column as wide as its heading or its first row, whichever is wider.
    wxClientDC dc(this);
    dc.SetFont(GetLabelFont());
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("000000", &w, &h);
    SetRowLabelSize(w + 12);
    // No column wider than the window (one not laid out yet counts as 800 pixels wide).
    const int limit = std::max(800, GetClientSize().GetWidth()) - GetRowLabelSize();
    dc.SetFont(GetDefaultCellFont());
    for (int c = 0; c < refdata::CWxDataSource::kColumns; ++c)
    {
        AutoSizeColLabelSize(c); // the heading, as the grid draws it
        int width = GetColSize(c);
        if (m_dataSource.Rows() > 0)
        {
            dc.GetTextExtent(wxString::FromUTF8(m_dataSource.GetCell(0, c)), &w, &h);
            // Only row 0 is measured, not every row. With a heading 70 pixels wide and a first
            // text of 90, the column gets 90 + 16 = 106, unless the limit is lower.
            width = std::max(width, static_cast<int>(w) + 16);
        }
        SetColSize(c, std::min(width, limit));
    }
}

void WxCUG::OnRightClick(wxGridEvent& event)
{
    // The menu command carries no column, so it is remembered here for SortBy. A click on a row
    // label gives column -1 and opens no menu; a click on a heading gives row -1 and leaves the
    // cursor alone.
    m_nMenuColumn = event.GetCol();
    if (m_nMenuColumn < 0 || m_nMenuColumn >= refdata::CWxDataSource::kColumns)
        return;
    if (event.GetRow() >= 0)
        SetGridCursor(event.GetRow(), event.GetCol());
    gui::PopupSortMenu(*this, wxobscmd::ID_SORT_ASCENDING, wxobscmd::ID_SORT_DESCENDING);
}

void WxCUG::SortBy(int col, bool descending)
{
    if (!m_dataSource.Recordset())
        return;
    try
    {
        wxBusyCursor busy;
        m_dataSource.Sort(col, descending);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    // Runs after a failed sort too, so that the grid matches whatever rows the data source holds.
    Reload();
    if (GetNumberRows() > 0)
        MakeCellVisible(0, std::max(col, 0));
}

void WxCUG::OnCellChanging(wxGridEvent& event)
{
    // A value the column does not take is refused before the cell changes: the cell keeps its
    // stored value and nothing is written.
    const std::string message =
        refdata::CWxDataSource::CheckCell(event.GetCol(), event.GetString().utf8_string());
    if (!message.empty())
    {
        // CheckCell sees only the column and the text, not the row, so SetCell can still refuse a
        // value that passes here.
        event.Veto();
        platform::ShowError(message);
        return;
    }
    event.Skip();
}

void WxCUG::OnTabbing(wxGridEvent& event)
{
    // Tab runs on from the last column to the first of the next row, Shift+Tab back.
    const int row = GetGridCursorRow(), col = GetGridCursorCol();
    // With 27 columns this is 26: Tab on row 4, column 26 goes to row 5, column 0, and Shift+Tab
    // goes back. At the very first and last cells the grid's own handling applies.
    const int last = refdata::CWxDataSource::kColumns - 1;
    const bool back = event.ShiftDown();
    if (!back && col == last && row + 1 < GetNumberRows())
        GoToCell(row + 1, 0);
    else if (back && col == 0 && row > 0)
        GoToCell(row - 1, last);
    else
        event.Skip();
}

bool CWeatherView::OnCreate(wxDocument* doc, long)
{
    // Without an MDI parent as the top window, false is returned and the template creates no
    // document.
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    SetFrame(new CWeatherFrame(doc, this, parent, "Observations"));
    return true;
}

bool CWeatherView::OnClose(bool deleteWindow)
{
    return gui::CloseViewFrame(*this, deleteWindow);
}

WxCUG* CWeatherView::Grid() const
{
    // Null when the view has no weather frame, so callers test the result before using it.
    auto* frame = dynamic_cast<CWeatherFrame*>(GetFrame());
    return frame ? frame->Grid() : nullptr;
}

void CWeatherView::SetRecordset(CWxSet* set)
{
    m_pSet = set;
    if (WxCUG* grid = Grid())
    {
        // Cell edits and deletions made here are announced through this same watch, so it has to
        // be set on the database of the current set.
        grid->Watch().Watch(set ? set->m_pDatabase : nullptr, {"WXObs"},
                            [grid](const RowChange&) { grid->ReadAgain(); });
        try
        {
            wxBusyCursor busy;
            grid->DataSource().SetRecordset(set);
        }
        catch (const CDBException& e)
        {
            platform::ShowError(e.GetErrorMessage());
        }
        grid->Reload();
    }
}

void CWeatherView::OnExport()
{
    WxCUG* grid = Grid();
    if (!m_pSet || !grid || grid->DataSource().Rows() == 0)
        return;
    {
        // The inner block destroys the dialog before the grid is drawn again.
        CWxExportDialog dialog(GetFrame(), m_pSet);
        dialog.ShowModal();
    }
    grid->ForceRefresh();
}

void CWeatherView::OnPrint()
{
    WxCUG* grid = Grid();
    if (!m_pSet || !grid || grid->DataSource().Rows() == 0)
        return;
    {
        CWthrPrintDialog dialog(GetFrame(), m_pSet, nullptr);
        dialog.ShowModal();
    }
    grid->ForceRefresh();
}

void CWeatherView::OnDeleteRecords()
{
    WxCUG* grid = Grid();
    if (!m_pSet || !grid || grid->DataSource().Rows() == 0)
        return;
    const long rows = grid->DataSource().Rows();
    // The dialog counts rows from 1: a cursor on row 4 is passed as 5, and no cursor (-1) as 1.
    const long current = std::max(0, grid->GetGridCursorRow()) + 1;
    CDelRecsDialog dialog(GetFrame(), *m_pSet, rows, current, false);
    if (dialog.ShowModal() != wxID_OK)
    {
        grid->ForceRefresh();
        return;
    }
    try
    {
        wxBusyCursor busy;
        grid->DataSource().DeleteRange(dialog.Start(), dialog.End());
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    // This notice names the table alone, while a cell edit also sends its station. It goes out,
    // and the grid reloads, even after an error.
    grid->Watch().Tell("WXObs");
    grid->Reload();
}

CWeatherFrame::CWeatherFrame(wxDocument* doc, CWeatherView* view, wxMDIParentFrame* parent,
                             const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title)
{
    wxToolBar* bar = gui::CreateRecordToolBar(this, kCommands);
    m_grid = new WxCUG(this);
    gui::LayOutRecordFrame(*this, bar, m_grid);
    // Evaluated whenever a command's state is asked for, so the commands follow the current number
    // of rows.
    auto hasRows = [this] { return m_grid && m_grid->DataSource().Rows() > 0; };
    gui::BindRecordCommand(
        *this, wxobscmd::ID_EXPORT, [view] { view->OnExport(); }, hasRows);
    gui::BindRecordCommand(
        *this, wxobscmd::ID_PRINT, [view] { view->OnPrint(); }, hasRows);
    gui::BindRecordCommand(
        *this, wxobscmd::ID_DELETE, [view] { view->OnDeleteRecords(); }, hasRows);
    gui::AnswerFramePrint(*this, kCommands);
    // Edits go to the database cell by cell, so there is no file to save.
    for (int id : {int(wxID_SAVE), int(wxID_SAVEAS)})
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, id);
}

namespace wxobsui
{

wxDocTemplate* RegisterWeatherTemplate(wxDocManager* manager, wxClassInfo* documentClass)
{
    // The manager takes over the template. A class passed in must derive from CWeatherDoc, or
    // OpenWeatherWindow gets null from its cast; the type name is the one it looks up.
    return new wxDocTemplate(manager, "Observations", wxEmptyString, wxEmptyString, wxEmptyString,
                             "WeatherView", "WeatherView",
                             documentClass ? documentClass : CLASSINFO(CWeatherDoc),
                             CLASSINFO(CWeatherView), wxTEMPLATE_INVISIBLE);
}

wxMenuBar* CreateWeatherMenuBar()
{
    return gui::CreateRecordMenuBar(kCommands, "Data");
}

CWeatherView* OpenWeatherWindow(wxDocManager* manager, std::unique_ptr<CWxSet> set)
{
    wxDocTemplate* temp = gui::FindDocTemplate(*manager, "WeatherView");
    if (!temp)
        return nullptr;
    auto* doc =
        dynamic_cast<CWeatherDoc*>(temp->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT));
    if (!doc)
        return nullptr;
    // Taken before the move, which leaves the unique_ptr empty.
    CWxSet* raw = set.get();
    doc->SetWxSet(std::move(set));
    doc->SetTitle("Observations");
    auto* view = dynamic_cast<CWeatherView*>(doc->GetFirstView());
    if (!view)
        return nullptr;
    if (wxWindow* frame = view->GetFrame())
    {
        frame->SetLabel("Observations");
        frame->Show(true);
        view->Activate(true);
    }
    // Comes after the frame is shown, because it fills the frame's grid and fits the columns to
    // the window's width.
    view->SetRecordset(raw);
    return view;
}

WxCUG* OpenBareObservationGrid()
{
    auto* frame =
        new wxFrame(nullptr, wxID_ANY, "Observations", wxDefaultPosition, wxSize(1200, 800));
    auto* grid = new WxCUG(frame);
    frame->Show();
    return grid;
}

void CloseBareObservationGrid(WxCUG* grid)
{
    if (!grid)
        return;
    // Destroy only queues a top-level window for deletion; the idle processing below carries it
    // out before returning.
    grid->GetParent()->Destroy();
    if (wxTheApp)
        wxTheApp->ProcessIdle();
}

} // namespace wxobsui
