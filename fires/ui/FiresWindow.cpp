/*
 * Lists fires in an editable grid window, with sorting, export, printing and deletion by row
 * range. OpenFiresWindow hands the fire set to the document, which closes it at the end, while the
 * view and the grid's data source work on the same set through plain pointers. The set has one
 * current position, which reading a cell moves, so after printing the data source is given the set
 * again. Stored edits and deletions are told to the row watch, and a change the watch reports
 * makes the grid read its rows again, but not while a cell editor is open.
 */
#include "fires/ui/FiresWindow.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "exchange/ui/FireExportDialog.h"
#include "fires/FireSummary.h"
#include "fires/ui/DeleteRangeDialog.h"
#include "fires/ui/FireCommands.h"
#include "gui/BaseDialog.h"
#include "gui/RecordGrid.h"
#include "gui/ViewFrames.h"
#include "platform/Platform.h"
#include "refdata/ui/RecordPrintDialog.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>

wxIMPLEMENT_DYNAMIC_CLASS(CFiresDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CFiresView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CFiresFrame, wxDocMDIChildFrame);

namespace
{

constexpr gui::RecordCommandIds kCommands{firecmd::ID_FIRES_EXPORT, firecmd::ID_FIRES_PRINT,
                                          firecmd::ID_FIRES_DELETE};

// The stored fire (its row id) that the set stands on for a row; 0 for none.
std::int64_t RowIdOf(fires::CFireDataSource& source, int row)
{
    if (row < 0 || row >= source.Rows())
        return 0;
    source.GetCell(row, 0); // moves the set to the row
    CFireEditSet* set = source.FireSet();
    return set && !set->IsEOF() && !set->IsBOF() ? set->GetCurrentRowId() : 0;
}

// The watch and the edited fire are references to the grid's own members, so they outlive this
// table, which Reload replaces each time.
class FireGridTable : public gui::CSourceGridTable<fires::CFireDataSource>
{
public:
    FireGridTable(fires::CFireDataSource& source, CRowWatch& watch, const EditedFire& edited)
        : CSourceGridTable(source), m_watch(watch), m_edited(edited)
    {
    }
    // A value the data source refuses is not stored; its message names the column. The fire
    // whose editor was opened must still stand in its row (another window may have deleted it,
    // and the rows below it moved up); otherwise, or when the write fails, this is said and
    // nothing is stored.
    void SetValue(int row, int col, const wxString& value) override
    {
        std::string message;
        try
        {
            // Example: the editor was opened on row 4 over fire 57; if row 4 now gives fire 58,
            // the typed text would land in the wrong fire and is refused.
            if (m_edited.row == row && RowIdOf(m_source, row) != m_edited.id)
                message = "Error: The fire was not stored: it has been deleted in another window.";
            else
                message = m_source.SetCell(row, col, value.utf8_string());
        }
        catch (const CDBException& e)
        {
            message = "Error: The fire was not stored.\n" + e.GetErrorMessage();
        }
        if (!message.empty())
            platform::ShowError(message);
        else
            m_watch.Tell("Fire");
    }

private:
    CRowWatch& m_watch;
    const EditedFire& m_edited;
};

} // namespace

CFiresDoc::~CFiresDoc()
{
    // The view and the grid hold only plain pointers to the set and do not close it, so it is
    // closed here with its owner.
    if (m_pFireSet && m_pFireSet->IsOpen())
        m_pFireSet->Close();
}

FiresCUG::FiresCUG(wxWindow* parent) : wxGrid(parent, wxID_ANY)
{
    SetDefaultCellBackgroundColour(GetBackgroundColour());
    SetDefaultCellOverflow(false);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &FiresCUG::OnRightClick, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &FiresCUG::OnRightClick, this);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSort(false); }, firecmd::ID_SORT_ASCENDING);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnSort(true); }, firecmd::ID_SORT_DESCENDING);
    Bind(wxEVT_GRID_EDITOR_SHOWN,
         [this](wxGridEvent& event)
         {
             event.Skip();
             // The id is noted with the row because row numbers shift when a fire is deleted;
             // SetValue compares it before storing.
             m_edited.row = event.GetRow();
             m_edited.id = RowIdOf(m_dataSource, event.GetRow());
         });
    Bind(wxEVT_GRID_EDITOR_HIDDEN,
         [this](wxGridEvent& event)
         {
             event.Skip();
             // ReadAgain replaces the table, which the grid still uses while it closes the editor,
             // so the call is put off until this event has been dealt with.
             if (m_readAgain)
                 CallAfter([this] { ReadAgain(); });
         });
}

void FiresCUG::ReadAgain()
{
    if (!m_dataSource.FireSet())
        return;
    // Replacing the table under an open editor would lose the text being typed, so only the need
    // is noted; the editor-hidden handler then calls this method again.
    if (IsCellEditControlEnabled())
    {
        m_readAgain = true;
        return;
    }
    m_readAgain = false;
    // Reload puts in a new table, which loses the cursor; it and the scroll position are kept here
    // and set again below.
    const int row = GetGridCursorRow();
    const int col = GetGridCursorCol();
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    try
    {
        m_dataSource.SetFireSet(m_dataSource.FireSet());
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    Reload();
    // Fewer rows may be left: a cursor on row 9 of a list that now has 8 rows goes to min(9, 7) =
    // 7, the last one. An empty grid gets no cursor.
    if (GetNumberRows() > 0 && row >= 0 && col >= 0)
        SetGridCursor(std::min(row, GetNumberRows() - 1), col);
    Scroll(x, y);
}

void FiresCUG::Reload()
{
    wxBusyCursor busy;
    // The grid owns the table (true) and deletes the previous one. Column widths and attributes
    // are lost with it, which is why they are set anew on each call.
    SetTable(new FireGridTable(m_dataSource, m_watch, m_edited), true);
    SetRowLabelSize(60);
    for (int c = 0; c < fires::CFireDataSource::kColumns; ++c)
        SetColSize(c, fires::CFireDataSource::ColumnWidth(c));
    // The widths above suit another desktop's fonts: wide enough for this one's (the cause
    // column for every cause class, whichever rows come first).
    std::vector<std::vector<wxString>> causes(3);
    for (std::size_t k = 0; k < fires::kCauseClassNames.size(); ++k)
        causes[2].push_back(
            wxString::Format("%d %s", static_cast<int>(k + 1), fires::kCauseClassNames[k]));
    gui::FitColumnsToText(*this, 200, causes);
    // Discovery and the agency hierarchy are not edited here.
    for (int c : {0, 11, 12, 13, 14})
    {
        // SetColAttr takes over one reference, so each column gets an attribute of its own.
        auto* attr = new wxGridCellAttr;
        attr->SetReadOnly(true);
        SetColAttr(c, attr);
    }
    m_leading.Keep(1);
    ForceRefresh();
}

void FiresCUG::OnRightClick(wxGridEvent& event)
{
    // A click on a row label or the corner has column -1 and opens no menu. The column is
    // remembered because the menu command that leads to OnSort does not carry it.
    m_nMenuColumn = event.GetCol();
    if (m_nMenuColumn < 0)
        return;
    gui::PopupSortMenu(*this, firecmd::ID_SORT_ASCENDING, firecmd::ID_SORT_DESCENDING);
}

void FiresCUG::OnSort(bool descending)
{
    if (m_nMenuColumn < 0 || !m_dataSource.FireSet())
        return;
    {
        wxBusyCursor busy;
        m_dataSource.Sort(m_nMenuColumn, descending);
    }
    Reload();
}

bool CFiresView::OnCreate(wxDocument* doc, long)
{
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    SetFrame(new CFiresFrame(doc, this, parent, "Fires"));
    return true;
}

bool CFiresView::OnClose(bool deleteWindow)
{
    return gui::CloseViewFrame(*this, deleteWindow);
}

FiresCUG* CFiresView::Grid() const
{
    auto* frame = dynamic_cast<CFiresFrame*>(GetFrame());
    return frame ? frame->Grid() : nullptr;
}

void CFiresView::SetFireSet(CFireEditSet* set, CCorvathSet* workingSet)
{
    m_pFireSet = set;
    // The fires are listed by their day, whatever period length the working set holds.
    m_pWorkingSet = workingSet ? CopyOfRun(*workingSet, RunPeriods::Days) : nullptr;
    if (FiresCUG* grid = Grid())
    {
        grid->Watch().Watch(set ? set->m_pDatabase : nullptr, {"Fire"},
                            [grid](const RowChange&) { grid->ReadAgain(); });
        grid->DataSource().SetFireSet(set);
        grid->Reload();
    }
}

void CFiresView::OnExport()
{
    FiresCUG* grid = Grid();
    if (!m_pFireSet || !grid || grid->DataSource().Rows() == 0)
        return;
    exchange::FireSelection selection{m_pFireSet->m_strFilter, m_pFireSet->m_strSort};
    CFireShapeFileExportDialog dialog(GetFrame(), *m_pFireSet->m_pDatabase, selection,
                                      m_pWorkingSet.get());
    dialog.ShowModal();
}

void CFiresView::OnPrint()
{
    FiresCUG* grid = Grid();
    if (!m_pFireSet || !grid || grid->DataSource().Rows() == 0)
        return;
    {
        // The inner block destroys the dialog before the set it was given is counted again.
        CWthrPrintDialog dialog(GetFrame(), nullptr, m_pFireSet);
        dialog.ShowModal();
    }
    // Printing walked the set: the grid counts it again from its first row.
    grid->DataSource().SetFireSet(m_pFireSet);
    grid->Reload();
}

void CFiresView::OnDeleteRecords()
{
    FiresCUG* grid = Grid();
    if (!m_pFireSet || !grid || grid->DataSource().Rows() == 0)
        return;
    const long rows = grid->DataSource().Rows();
    // The dialog gets the row counted from 1: the cursor on grid row 4 gives 5, and no cursor (-1)
    // gives 1.
    const long current = std::max(0, grid->GetGridCursorRow()) + 1;
    firesui::CDeleteRangeDialog dialog(GetFrame(), rows, current);
    if (dialog.ShowModal() == wxID_OK)
    {
        wxBusyCursor busy;
        if (grid->DataSource().DeleteRange(dialog.First(), dialog.Last()))
            grid->Watch().Tell("Fire");
    }
    // The grid is reloaded whatever happened, also after Cancel; the watch is told only when
    // DeleteRange reports success.
    grid->Reload();
}

CFiresFrame::CFiresFrame(wxDocument* doc, CFiresView* view, wxMDIParentFrame* parent,
                         const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title)
{
    wxToolBar* bar = gui::CreateRecordToolBar(this, kCommands);
    m_grid = new FiresCUG(this);
    gui::LayOutRecordFrame(*this, bar, m_grid);
    // The row count is read when the test is called, not when it is bound, so its answer follows
    // the rows as they come and go.
    auto hasRows = [this] { return m_grid && m_grid->DataSource().Rows() > 0; };
    gui::BindRecordCommand(
        *this, firecmd::ID_FIRES_EXPORT, [view] { view->OnExport(); }, hasRows);
    gui::BindRecordCommand(
        *this, firecmd::ID_FIRES_DELETE, [view] { view->OnDeleteRecords(); }, hasRows);
    gui::BindRecordCommand(
        *this, firecmd::ID_FIRES_PRINT, [view] { view->OnPrint(); }, hasRows);
    gui::AnswerFramePrint(*this, kCommands);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, wxID_SAVEAS);
}

namespace firesui
{

wxDocTemplate* RegisterFiresTemplate(wxDocManager* manager, wxClassInfo* documentClass)
{
    // OpenFiresWindow looks the template up as FiresView and casts the document to CFiresDoc, so a
    // given class must derive from that one.
    return new wxDocTemplate(manager, "Fires", wxEmptyString, wxEmptyString, wxEmptyString,
                             "FiresView", "FiresView",
                             documentClass ? documentClass : CLASSINFO(CFiresDoc),
                             CLASSINFO(CFiresView), wxTEMPLATE_INVISIBLE);
}

wxMenuBar* CreateFiresMenuBar()
{
    return gui::CreateRecordMenuBar(kCommands);
}

CFiresView* OpenFiresWindow(wxDocManager* manager, std::unique_ptr<CFireEditSet> set,
                            CCorvathSet* workingSet)
{
    wxDocTemplate* temp = gui::FindDocTemplate(*manager, "FiresView");
    if (!temp)
        return nullptr;
    auto* doc =
        dynamic_cast<CFiresDoc*>(temp->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT));
    if (!doc)
        return nullptr;
    // Taken before the move, which leaves set empty; the document owns the fires from then on and
    // the view gets this plain pointer.
    CFireEditSet* raw = set.get();
    doc->SetFireSet(std::move(set));
    doc->SetTitle("Fires");
    auto* view = dynamic_cast<CFiresView*>(doc->GetFirstView());
    if (!view)
        return nullptr;
    view->SetFireSet(raw, workingSet);
    if (wxWindow* frame = view->GetFrame())
    {
        frame->SetLabel("Fires");
        frame->Show(true);
        view->Activate(true);
    }
    return view;
}

} // namespace firesui
