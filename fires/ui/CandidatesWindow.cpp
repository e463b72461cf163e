/*
 * Shows one record set of fire candidates in a grid, inside an MDI document, view and frame.
 * Opening the window opens the set first, gives it to the document, which owns it, and passes the
 * plain pointer through the view to the grid's data source. The three column-group flags live in
 * the document: the check boxes and the View menu change them there, and UpdateAllViews brings
 * them back through OnUpdate to the column widths and the boxes. Sorting, deleting and exporting
 * work on the data source, and the grid is rebuilt or redrawn after a change.
 */
#include "fires/ui/CandidatesWindow.h"
#include "gui/ReplaceQuestion.h"

#include "fires/ui/DeleteRangeDialog.h"
#include "gui/RecordGrid.h"
#include "gui/ViewFrames.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <cstdio>
#include <sstream>

// The document template creates the document and the view from their class information, so both
// need this macro and a constructor without arguments.
wxIMPLEMENT_DYNAMIC_CLASS(CCandidatesDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CCandidatesView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CCandidatesFrame, wxDocMDIChildFrame);

using fires::CCandidatesDataSource;

namespace
{

// Serves as both the document and the view type name on registration, and OpenCandidatesView finds
// the template again by it, so the two must stay the same.
constexpr const char* kTemplateName = "CandidatesView";
constexpr const char* kTitle = "Fire Business Candidates";
constexpr int ID_SORT_ASCENDING = 12864;
constexpr int ID_SORT_DESCENDING = 12865;

constexpr gui::RecordCommandIds kCommands{firesui::ID_CANDIDATES_EXPORT, wxID_NONE,
                                          firesui::ID_CANDIDATES_DELETE};

// Edits reach the record set through SetValue, whose refusals and failures end in a message box
// and never in an exception to the grid.
class CandidatesTable : public gui::CSourceGridTable<CCandidatesDataSource>
{
public:
    using CSourceGridTable::CSourceGridTable;
    void SetValue(int row, int col, const wxString& value) override
    {
        // Reload already makes the other columns read-only for the user; this also stops a value
        // set from code.
        if (col != CCandidatesDataSource::kCommentColumn)
            return;
        const std::string text = value.utf8_string();
        // A text over the limit is refused whole instead of being cut, so the comment stored
        // before stays as it is.
        if (text.size() > fires::kMaxCandidateComment)
        {
            platform::ShowError("The comment is longer than 80 characters; it was not stored.");
            return;
        }
        try
        {
            m_source.SetComment(row, text);
        }
        catch (const std::exception& e)
        {
            platform::ShowError(e.what());
        }
    }
};

// Finds the window of a database by comparing connection pointers. The manager lists documents of
// every kind, so the cast passes over the others, and a document that has no record set yet
// reports a null connection and does not match a real database.
CCandidatesDoc* FindDocument(wxDocManager* manager, const CDatabase* database)
{
    if (!manager)
        return nullptr;
    for (auto* node = manager->GetDocuments().GetFirst(); node; node = node->GetNext())
        if (auto* doc = dynamic_cast<CCandidatesDoc*>(node->GetData()))
            if (doc->Connection() == database)
                return doc;
    return nullptr;
}

// SIG/Station, Years, Annual Filter, Variable and Model stay in view.
constexpr int kLockedColumns = 5;

} // namespace

CCandidatesDoc::~CCandidatesDoc()
{
    // The set is closed before the member that owns it is destroyed.
    if (m_set && m_set->IsOpen())
        m_set->Close();
}

// ---------------------------------------------------------------------------------------------
// The grid

CandidatesCUG::CandidatesCUG(wxWindow* parent) : wxGrid(parent, wxID_ANY)
{
    SetDefaultCellOverflow(false);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &CandidatesCUG::OnLabelRightClick, this);
    Bind(wxEVT_GRID_TABBING, &CandidatesCUG::OnTab, this);
    // A menu event carries only the command id, so the column to sort comes from m_menuColumn,
    // which the right click stored.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SortBy(m_menuColumn, false); }, ID_SORT_ASCENDING);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SortBy(m_menuColumn, true); }, ID_SORT_DESCENDING);
}

// Builds everything anew because SetTable drops the old table with its column sizes and
// attributes. All columns come out at full width, hidden groups included, so callers must run
// OnUpdate afterwards to hide them again.
void CandidatesCUG::Reload()
{
    wxBusyCursor busy;
    SetTable(new CandidatesTable(m_source), true);
    SetRowLabelSize(44);
    m_widths.assign(CCandidatesDataSource::kColumns, 0);
    for (int c = 0; c < CCandidatesDataSource::kColumns; ++c)
    {
        const int nominal = CCandidatesDataSource::ColumnWidth(c);
        // The comment column keeps its nominal width, so one long comment cannot stretch it. The
        // others take the larger of nominal and fitted width: nominal 60 with texts needing 85
        // gives 85, with texts needing 40 it stays 60. The false argument keeps the fitted width
        // from becoming a minimum, so the user can still narrow the column.
        if (c == CCandidatesDataSource::kCommentColumn)
            m_widths[c] = nominal;
        else
        {
            AutoSizeColumn(c, false);
            m_widths[c] = std::max(nominal, GetColSize(c));
        }
        SetColSize(c, m_widths[c]);
        if (c != CCandidatesDataSource::kCommentColumn)
        {
            // SetColAttr takes over the reference from new, so each column needs an attribute of
            // its own and nothing is released here.
            auto* attr = new wxGridCellAttr;
            attr->SetReadOnly(true);
            SetColAttr(c, attr);
        }
    }
    m_leading.Keep(m_source.Rows() > 0 ? kLockedColumns : 0);
    ForceRefresh();
}

// Hides a column by giving it width 0 and shows it again at the width Reload stored. Every call
// sets all columns, so a width the user dragged is lost at the next update.
void CandidatesCUG::ShowGroups(bool fireDay, bool largeFireDay, bool multiFireDay)
{
    for (int c = 0; c < CCandidatesDataSource::kColumns; ++c)
    {
        bool shown = true;
        switch (CCandidatesDataSource::GroupOf(c))
        {
        case CCandidatesDataSource::kFireDay:
            shown = fireDay;
            break;
        case CCandidatesDataSource::kLargeFireDay:
            shown = largeFireDay;
            break;
        case CCandidatesDataSource::kMultiFireDay:
            shown = multiFireDay;
            break;
        // Columns outside the three model groups are shown whatever the flags say.
        default:
            break;
        }
        // Until Reload has run, m_widths is empty and the nominal width stands in.
        const int width = c < static_cast<int>(m_widths.size())
                              ? m_widths[c]
                              : CCandidatesDataSource::ColumnWidth(c);
        SetColSize(c, shown ? width : 0);
    }
    ForceRefresh();
}

// The source does the reordering and the table reads its cells through it, so a redraw is enough
// and the widths stay. The cursor move and the redraw also follow a failed sort, so the grid shows
// what the source then holds.
void CandidatesCUG::SortBy(int col, bool descending)
{
    if (col < 0 || !m_source.Recordset())
        return;
    try
    {
        wxBusyCursor busy;
        m_source.Sort(col, descending);
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
    }
    // The cursor goes to the first row but keeps its column; with no cursor yet the column is -1
    // and becomes 0.
    if (GetNumberRows() > 0)
        SetGridCursor(0, std::max(0, GetGridCursorCol()));
    ForceRefresh();
}

void CandidatesCUG::OnLabelRightClick(wxGridEvent& event)
{
    // Stored before the menu opens, since the chosen command is handled while the menu call is
    // still running. A click on a row label gives -1 and opens no menu.
    m_menuColumn = event.GetCol();
    if (m_menuColumn < 0)
        return;
    gui::PopupSortMenu(*this, ID_SORT_ASCENDING, ID_SORT_DESCENDING);
}

// Moves to the next shown cell, or back with Shift, running on across row ends. The event is not
// skipped, so the grid's own Tab step does not follow. At the first or last cell the method
// returns and the cursor stays.
void CandidatesCUG::OnTab(wxGridEvent& event)
{
    const int rows = GetNumberRows();
    const int cols = GetNumberCols();
    if (rows == 0)
        return;
    int row = GetGridCursorRow();
    int col = GetGridCursorCol();
    auto visible = [this](int c) { return GetColSize(c) > 0; };
    // Steps at least once, then on past hidden columns. With 10 columns, Tab from row 2, column 9
    // gives row 3, column 0; if columns 0 to 2 are hidden, the loop ends at row 3, column 3. Each
    // step nears an end of the grid, so the loop stops even when nothing is visible.
    do
    {
        if (event.ShiftDown())
        {
            if (--col < 0)
            {
                if (row == 0)
                    return;
                col = cols - 1;
                --row;
            }
        }
        else if (++col >= cols)
        {
            if (row + 1 >= rows)
                return;
            col = 0;
            ++row;
        }
    } while (!visible(col));
    GoToCell(row, col);
}

// ---------------------------------------------------------------------------------------------
// The view

bool CCandidatesView::OnCreate(wxDocument* doc, long)
{
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    // The grid in this frame is still empty; OpenCandidatesView hands over the record set once the
    // document exists.
    SetFrame(new CCandidatesFrame(doc, this, parent));
    return true;
}

bool CCandidatesView::OnClose(bool deleteWindow)
{
    return gui::CloseViewFrame(*this, deleteWindow);
}

// Gives null when there is no frame of this class, so callers must test the result.
CandidatesCUG* CCandidatesView::Grid() const
{
    auto* frame = dynamic_cast<CCandidatesFrame*>(GetFrame());
    return frame ? frame->Grid() : nullptr;
}

// Applies the document's flags to the columns and then to the check boxes. Sender and hint are not
// used, which is why other methods may call it with nulls.
void CCandidatesView::OnUpdate(wxView*, wxObject*)
{
    auto* doc = dynamic_cast<CCandidatesDoc*>(GetDocument());
    CandidatesCUG* grid = Grid();
    if (!doc || !grid)
        return;
    grid->ShowGroups(doc->m_bFireDay, doc->m_bLargeFireDay, doc->m_bMultiFireDay);
    if (auto* frame = dynamic_cast<CCandidatesFrame*>(GetFrame()))
        frame->RefreshBar();
}

void CCandidatesView::SetRecordset(CCandidateSet* set)
{
    CandidatesCUG* grid = Grid();
    if (!grid)
        return;
    try
    {
        grid->DataSource().SetRecordset(set);
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
    }
    // Runs after a failure too, so that the table matches what the source holds. The order
    // matters: Reload shows every column, and only then can OnUpdate hide the groups that are
    // switched off.
    grid->Reload();
    OnUpdate(nullptr, nullptr);
}

// Hands the same set to the source again, so the grid is rebuilt on the current rows while the
// document's flags stay.
void CCandidatesView::ResetRecordset()
{
    if (CandidatesCUG* grid = Grid())
        SetRecordset(grid->DataSource().Recordset());
}

// A path given by the caller is written without any question; only an empty one brings up the file
// dialog and the question about replacing. False means cancelled as well as failed.
bool CCandidatesView::Export(const std::filesystem::path& chosen)
{
    auto* doc = dynamic_cast<CCandidatesDoc*>(GetDocument());
    CandidatesCUG* grid = Grid();
    if (!doc || !grid)
        return false;
    std::filesystem::path path = chosen;
    corvath::CAppState& app = corvath::AppState();
    platform::ConfirmedTarget confirmed; // the file the user chose to replace, while it is written
    if (path.empty())
    {
        // No overwrite prompt is asked of the dialog, because the name may still change: "list"
        // becomes "list.csv", while "list.txt" stays. The question below is then about the final
        // name.
        wxFileDialog dialog(GetFrame(), "Export", wxString::FromUTF8(app.DialogFolder().string()),
                            wxEmptyString, "Comma Separated Values Files (*.csv)|*.csv", wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        path = std::filesystem::path(dialog.GetPath().utf8_string());
        if (!path.has_extension())
            path += ".csv";
        confirmed = gui::MayReplace(path);
        if (!confirmed)
            return false;
        app.SetLastFolder(path.string());
    }
    // Written whole or not at all: a file the disk cannot take whole is not left behind.
    platform::OutputFile file(path);
    if (!file.IsOpen())
    {
        char text[1200];
        std::snprintf(text, sizeof text, "Error opening %s as output.", path.string().c_str());
        platform::ShowError(text);
        return false;
    }
    // The text is gathered in memory first, so an exception while the rows are read returns before
    // anything is written to the file.
    std::ostringstream out;
    try
    {
        wxBusyCursor busy;
        grid->DataSource().WriteCsv(out, doc->m_bFireDay, doc->m_bLargeFireDay,
                                    doc->m_bMultiFireDay);
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
        return false;
    }
    file.Write(out.str());
    // Only a zero from Commit means the file is in place; any other value is the error that goes
    // into the message.
    if (const int error = file.Commit())
    {
        platform::ShowError(platform::WriteFailureText("Error writing " + path.string() + ".",
                                                       error, path.string()));
        return false;
    }
    return true;
}

void CCandidatesView::OnDeleteRecords()
{
    CandidatesCUG* grid = Grid();
    if (!grid || grid->DataSource().Rows() == 0)
        return;
    const long rows = grid->DataSource().Rows();
    // The dialog counts records from 1 and the grid from 0: cursor row 4 is offered as 5, and no
    // cursor (-1) as 1.
    const long current = std::max(0, grid->GetGridCursorRow()) + 1;
    firesui::CDeleteRangeDialog dialog(GetFrame(), rows, current);
    if (dialog.ShowModal() == wxID_OK)
    {
        try
        {
            wxBusyCursor busy;
            grid->DataSource().DeleteRange(dialog.First(), dialog.Last());
        }
        catch (const std::exception& e)
        {
            platform::ShowError(e.what());
        }
        // Done after a failed delete as well, since the grid's row count must follow the source.
        grid->Reload();
        OnUpdate(nullptr, nullptr);
        return;
    }
    grid->ForceRefresh();
}

void CCandidatesView::ToggleGroup(int id)
{
    auto* doc = dynamic_cast<CCandidatesDoc*>(GetDocument());
    if (!doc)
        return;
    // Flips one flag; the view is not touched directly but follows through UpdateAllViews.
    if (id == firesui::ID_VIEW_FIRE_DAY)
        doc->m_bFireDay = !doc->m_bFireDay;
    else if (id == firesui::ID_VIEW_LARGE_FIRE_DAY)
        doc->m_bLargeFireDay = !doc->m_bLargeFireDay;
    else if (id == firesui::ID_VIEW_MULTI_FIRE_DAY)
        doc->m_bMultiFireDay = !doc->m_bMultiFireDay;
    doc->UpdateAllViews();
}

// ---------------------------------------------------------------------------------------------
// The frame

CCandidatesFrame::CCandidatesFrame(wxDocument* doc, CCandidatesView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, kTitle)
{
    wxToolBar* bar = gui::CreateRecordToolBar(this, kCommands);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    // This order fixes the meaning of the indexes in m_boxes, on which the handler below and
    // RefreshBar rely.
    const char* const labels[3] = {"Fire Day", "Large Fire Day", "Multiple Fire Day"};
    for (int i = 0; i < 3; ++i)
    {
        m_boxes[i] = new wxCheckBox(this, wxID_ANY, labels[i]);
        // Matches the document's flags, which also start as true.
        m_boxes[i]->SetValue(true);
        boxes->Add(m_boxes[i], 0, wxALL, 4);
        m_boxes[i]->Bind(wxEVT_CHECKBOX,
                         [this](wxCommandEvent&)
                         {
                             auto* d = dynamic_cast<CCandidatesDoc*>(GetDocument());
                             if (!d)
                                 return;
                             // Whichever box was clicked, all three are copied, so the flags equal
                             // the bar as a whole.
                             d->m_bFireDay = m_boxes[0]->GetValue();
                             d->m_bLargeFireDay = m_boxes[1]->GetValue();
                             d->m_bMultiFireDay = m_boxes[2]->GetValue();
                             d->UpdateAllViews();
                         });
    }
    m_grid = new CandidatesCUG(this);
    gui::LayOutRecordFrame(*this, bar, m_grid, boxes);
    gui::BindRecordCommand(*this, firesui::ID_CANDIDATES_EXPORT, [view] { view->Export(); });
    gui::BindRecordCommand(
        *this, firesui::ID_CANDIDATES_DELETE, [view] { view->OnDeleteRecords(); },
        [this] { return m_grid && m_grid->DataSource().Rows() > 0; });
    gui::AnswerFramePrint(*this, kCommands);
    for (int id : {firesui::ID_VIEW_FIRE_DAY, firesui::ID_VIEW_LARGE_FIRE_DAY,
                   firesui::ID_VIEW_MULTI_FIRE_DAY})
    {
        Bind(
            wxEVT_MENU, [view](wxCommandEvent& e) { view->ToggleGroup(e.GetId()); }, id);
        Bind(
            wxEVT_UPDATE_UI,
            [this](wxUpdateUIEvent& e)
            {
                auto* d = dynamic_cast<CCandidatesDoc*>(GetDocument());
                if (!d)
                    return;
                // The check mark is read from the document and not kept by the menu, so the menu
                // and the boxes agree whichever was used. The loop binds just three ids, so the
                // last branch can only be the multiple-fire group.
                e.Check(e.GetId() == firesui::ID_VIEW_FIRE_DAY         ? d->m_bFireDay
                        : e.GetId() == firesui::ID_VIEW_LARGE_FIRE_DAY ? d->m_bLargeFireDay
                                                                       : d->m_bMultiFireDay);
            },
            id);
    }
}

// Setting a wxCheckBox from code sends no event, so this does not start another round of updates.
void CCandidatesFrame::RefreshBar()
{
    auto* d = dynamic_cast<CCandidatesDoc*>(GetDocument());
    if (!d)
        return;
    m_boxes[0]->SetValue(d->m_bFireDay);
    m_boxes[1]->SetValue(d->m_bLargeFireDay);
    m_boxes[2]->SetValue(d->m_bMultiFireDay);
}

namespace firesui
{

// A caller may pass its own document class, which must derive from CCandidatesDoc because the
// opening code casts to it. The template is invisible, so wxWidgets does not offer it to the user
// among the file types.
wxDocTemplate* RegisterCandidatesTemplate(wxDocManager* manager, wxClassInfo* documentClass)
{
    return new wxDocTemplate(manager, kTitle, wxEmptyString, wxEmptyString, wxEmptyString,
                             kTemplateName, kTemplateName,
                             documentClass ? documentClass : CLASSINFO(CCandidatesDoc),
                             CLASSINFO(CCandidatesView), wxTEMPLATE_INVISIBLE);
}

wxMenuBar* CreateCandidatesMenuBar()
{
    wxMenuBar* bar = gui::CreateRecordMenuBar(kCommands);
    auto* view = new wxMenu;
    view->AppendCheckItem(ID_VIEW_FIRE_DAY, "&Fire Day");
    view->AppendCheckItem(ID_VIEW_LARGE_FIRE_DAY, "&Large Fire Day");
    view->AppendCheckItem(ID_VIEW_MULTI_FIRE_DAY, "&Multiple Fire Day");
    bar->Append(view, "&View");
    return bar;
}

CCandidatesView* OpenCandidatesView(wxDocManager* manager, CDatabase* database)
{
    if (!manager || !database)
        return nullptr;
    if (CCandidatesDoc* open = FindDocument(manager, database))
    {
        auto* view = dynamic_cast<CCandidatesView*>(open->GetFirstView());
        if (view)
        {
            // The window already open is reused: its rows are refreshed and it is brought to the
            // front, with no second record set.
            view->ResetRecordset();
            if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
                frame->Activate();
        }
        return view;
    }
    wxDocTemplate* temp = gui::FindDocTemplate(*manager, kTemplateName);
    if (!temp)
        return nullptr;
    // Opened before the document is created, so a failure leaves no empty window behind. Until the
    // document takes it over, every early return frees the set.
    auto set = std::make_unique<CCandidateSet>(database);
    try
    {
        set->Open();
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
        return nullptr;
    }
    auto* doc = dynamic_cast<CCandidatesDoc*>(temp->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT));
    if (!doc)
        return nullptr;
    // Taken before the move, which leaves the unique_ptr empty. The document must own the set
    // before the view starts to use it.
    CCandidateSet* raw = set.get();
    doc->SetRecordset(std::move(set));
    doc->SetTitle(kTitle);
    auto* view = dynamic_cast<CCandidatesView*>(doc->GetFirstView());
    if (!view)
        return nullptr;
    view->SetRecordset(raw);
    if (wxWindow* frame = view->GetFrame())
    {
        frame->SetLabel(kTitle);
        frame->Show(true);
        view->Activate(true);
    }
    return view;
}

// Goes through the opening path, so the window is also activated and not just refreshed.
void RefreshCandidatesView(wxDocManager* manager, CDatabase* database)
{
    if (FindDocument(manager, database))
        OpenCandidatesView(manager, database);
}

} // namespace firesui
