/*
 * Shows one set of fire statistics, divided into classes by lower limits, as report text and three
 * graphs. The document owns the statistics and the classes; the view turns them into text and then
 * has the frame repaint the graph panes, which read the document afresh at each paint. Limits
 * edited in the dialog stay in its grid until Apply hands them to CDPDoc::ApplyLimits, whose
 * UpdateAllViews leads back to the view's OnUpdate. Opening needs a registered template, and the
 * statistics must be set before the default classes, which are worked out from them.
 */
#include "fires/ui/DecisionPointsWindow.h"
#include "gui/ReplaceQuestion.h"
#include "gui/WindowCommands.h"

#include "fires/DecisionGraphs.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "gui/FrameKeys.h"
#include "gui/ViewFrames.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>

namespace fireui
{

// The document template makes the document and the view from their class information, so both need
// this entry and a default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CDPDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CDPReportView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CDPFrame, wxDocMDIChildFrame);

namespace
{
// Doubles as the key by which OpenDecisionPoints finds the template, so registration and lookup
// must use the same text.
constexpr const char* kTemplateName = "DPView";

// The teletype family makes the fallback a fixed-pitch font when the named face is not installed,
// so text lined up with spaces stays lined up.
wxFont ReportFont()
{
    return wxFont(wxFontInfo(8.5).Family(wxFONTFAMILY_TELETYPE).FaceName("courier new"));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// CDPDoc

CDPDoc::~CDPDoc() = default;

void CDPDoc::SetFireStats(std::unique_ptr<CFireStats> stats)
{
    m_stats = std::move(stats);
    // Limits and counts belong to the statistics they were made from, so new statistics start
    // without classes until SetDefaultClasses or ApplyLimits is called.
    m_classes = fires::DecisionClasses{};
}

void CDPDoc::SetDefaultClasses()
{
    if (m_stats)
        m_classes.SetDefaultClasses(*m_stats);
}

std::string CDPDoc::ApplyLimits(const std::vector<double>& limits)
{
    // Without statistics there is nothing to check against: the classes stay as they are and the
    // empty result reads as no message.
    if (!m_stats)
        return {};
    // The check comes before anything is stored, so refused limits leave the classes and the views
    // untouched.
    const std::string message = fires::CheckClassLimits(limits, m_classes.reverse, *m_stats);
    if (!message.empty())
        return message;
    // With three limits, classCount becomes 3 and limits[0] to limits[2] are written. Later
    // entries keep what they held, so a reader must stop at classCount, as CDPDialog::Load does.
    m_classes.classCount = static_cast<int>(limits.size());
    for (size_t k = 0; k < limits.size(); ++k)
        m_classes.limits[k] = limits[k];
    // The recount must come before the refresh, because the report and the graphs are made from
    // m_classes.
    m_classes.CountClasses(*m_stats);
    UpdateAllViews();
    return {};
}

// ---------------------------------------------------------------------------------------------
// CDPReportView

bool CDPReportView::OnCreate(wxDocument* doc, long)
{
    // The window is an MDI child, so it can only be made while the application's top window is an
    // MDI parent; otherwise false gives up the view.
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    auto* frame = new CDPFrame(doc, this, parent, "Decision Points");
    // Frame() finds the window through this pointer and gives null until it is set.
    SetFrame(frame);
    return true;
}

CDPFrame* CDPReportView::Frame() const
{
    return dynamic_cast<CDPFrame*>(GetFrame());
}

void CDPReportView::OnUpdate(wxView*, wxObject*)
{
    auto* doc = dynamic_cast<CDPDoc*>(GetDocument());
    CDPFrame* frame = Frame();
    // A refresh may arrive before the window is complete; it is then dropped, and a later one
    // fills the pane.
    if (!doc || !frame || !frame->ReportPane())
        return;
    const CFireStats* stats = doc->FireStats();
    // Header and number style depend on the statistics alone, so they are built once and reused at
    // each Apply. A refresh that comes before the statistics leaves the flag clear, and the next
    // one tries again.
    if (stats && !m_headerBuilt)
    {
        m_wholeNumbers = fires::DecisionWholeNumbers(*stats);
        m_header = fires::DecisionReportHeader(*stats);
        m_headerBuilt = true;
    }
    wxTextCtrl* pane = frame->ReportPane();
    // Read before the text is replaced, since replacing it moves the insertion point.
    const long position = pane->GetInsertionPoint();
    const std::string text =
        stats ? fires::DecisionReportText(doc->Classes(), *stats, m_header, m_wholeNumbers)
              : std::string();
    // ChangeValue, unlike SetValue, sends no text event. Whatever the user typed into the pane is
    // replaced here too.
    pane->ChangeValue(wxString::FromUTF8(text));
    // Keep the reader's place across a refresh.
    if (position > 0)
    {
        // The new text may be shorter: a caret at 900 in a text now 700 long goes to 700.
        pane->SetInsertionPoint(std::min(position, pane->GetLastPosition()));
        pane->ShowPosition(pane->GetInsertionPoint());
    }
    // The graph panes are plain windows, not views, so UpdateAllViews reaches them only through
    // this call.
    frame->RepaintGraphs();
}

bool CDPReportView::OnClose(bool deleteWindow)
{
    return gui::CloseViewFrame(*this, deleteWindow);
}

bool CDPReportView::SaveToFile(const std::filesystem::path& path) const
{
    CDPFrame* frame = Frame();
    if (!frame || !frame->ReportPane())
        return false;
    platform::BusyCursor busy;
    // Written whole or not at all: a file the disk cannot take whole is not left behind.
    platform::OutputFile file(path);
    if (!file.IsOpen())
    {
        platform::ShowError(platform::WriteFailureText(
            "Error: Could not create file:\n" + path.string(), file.Error(), path.string()));
        return false;
    }
    file.Write(frame->ReportPane()->GetValue().utf8_string());
    // Zero means the file is complete. Any other value is the error handed on to the message, and
    // the save counts as failed.
    if (const int error = file.Commit())
    {
        platform::ShowError(platform::WriteFailureText(
            "Error: Could not write file:\n" + path.string(), error, path.string()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The graph panes

CDPGraphPane::CDPGraphPane(wxWindow* parent, CDPFrame* frame, Kind kind)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_frame(frame), m_kind(kind)
{
    // wxAutoBufferedPaintDC requires this style. It also stops the system erasing the background
    // before each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDPGraphPane::OnPaint, this);
}

// Screen, image file and printer all draw through here, so it works from the canvas and area it is
// given and never from the pane's own size. Without a document or statistics it draws nothing.
void CDPGraphPane::DrawGraph(graphs::Canvas& canvas, const graphs::Rect& area) const
{
    CDPDoc* doc = m_frame ? m_frame->Document() : nullptr;
    if (!doc || !doc->FireStats())
        return;
    const CFireStats& stats = *doc->FireStats();
    switch (m_kind)
    {
    case kBars:
        fires::DrawDecisionBars(canvas, area, doc->Classes(), stats);
        break;
    case kPercentiles:
        fires::DrawDecisionPercentiles(canvas, area, doc->Classes(), stats);
        break;
    case kProbabilities:
        fires::DrawDecisionProbabilities(canvas, area, doc->Classes(), stats);
        break;
    }
}

void CDPGraphPane::OnPaint(wxPaintEvent&)
{
    // Created before any early return: a paint handler must make a paint DC even if it draws
    // nothing, or on Windows the area stays invalid and paint events keep coming.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    // Nothing else erases the pane, so the buffer has to be filled before the graph is drawn on
    // it.
    dc.Clear();
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    graphs::DcCanvas canvas(dc);
    DrawGraph(canvas, {0, 0, size.x, size.y});
}

// ---------------------------------------------------------------------------------------------
// CDPFrame

CDPFrame::CDPFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 760))
{
    // A frame just made can report a very small client area. The floor of 200 keeps the first sash
    // positions usable: 200 / 3 gives 66, well above the minimum pane size of 20.
    const wxSize size = GetClientSize();
    const int cx = std::max(size.x, 200);
    const int cy = std::max(size.y, 200);
    // The splitters nest: m_outer has the report above m_splitterA, which has m_splitterB on the
    // left and the bars on the right, and m_splitterB has percentiles above probabilities. Each
    // pane must be created as a child of the splitter that shows it.
    m_outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_LIVE_UPDATE | wxSP_3D);
    m_outer->SetMinimumPaneSize(20);
    // The pane is editable, and saving and printing take its text as it stands, until the next
    // refresh rebuilds it.
    m_report = new wxTextCtrl(m_outer, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL | wxTE_RICH2);
    m_report->SetFont(ReportFont());
    m_splitterA = new wxSplitterWindow(m_outer, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_LIVE_UPDATE | wxSP_3D);
    m_splitterA->SetMinimumPaneSize(20);
    m_splitterB = new wxSplitterWindow(m_splitterA, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_LIVE_UPDATE | wxSP_3D);
    m_splitterB->SetMinimumPaneSize(20);
    m_percentiles = new CDPGraphPane(m_splitterB, this, CDPGraphPane::kPercentiles);
    m_probabilities = new CDPGraphPane(m_splitterB, this, CDPGraphPane::kProbabilities);
    m_bars = new CDPGraphPane(m_splitterA, this, CDPGraphPane::kBars);
    m_splitterB->SplitHorizontally(m_percentiles, m_probabilities, cy / 3);
    m_splitterA->SplitVertically(m_splitterB, m_bars, cx / 2);
    m_outer->SplitHorizontally(m_report, m_splitterA, std::max(cy / 3, 20));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_outer, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             // Skip lets the sizer resize m_outer first, and CallAfter puts off LayOutPanes until
             // that is done; run at once, it would read the old size.
             event.Skip();
             CallAfter([this] { LayOutPanes(); });
         });
    for (wxSplitterWindow* splitter : {m_outer, m_splitterA, m_splitterB})
        splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED,
                       [this](wxSplitterEvent& event)
                       {
                           // One flag serves all three splitters: after any sash has been moved,
                           // LayOutPanes leaves every one of them alone.
                           m_userSashes = true;
                           event.Skip();
                       });

    // The loop list needs a single element type, hence the cast of the wxWidgets enumerator to
    // int. An id listed here also needs its case in OnCommand.
    for (int id : {ID_DP_SAVE_REPORT, ID_DP_SAVE_PERCENTILES, ID_DP_SAVE_PROBABILITIES,
                   ID_DP_SAVE_BARS, ID_DP_PRINT_PERCENTILES, ID_DP_PRINT_PROBABILITIES,
                   ID_DP_PRINT_BARS, ID_DP_CLASS_DEFINITIONS, static_cast<int>(wxID_PRINT)})
        Bind(wxEVT_MENU, &CDPFrame::OnCommand, this, id);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(HasTextPrinter()); }, wxID_PRINT);
    // The main window's Save (Ctrl+S) saves the report, which Ctrl+P prints.
    gui::AnswerFrameCommand(*this, wxID_SAVE, ID_DP_SAVE_REPORT);
    Bind(wxEVT_ACTIVATE, &CDPFrame::OnActivateWindow, this);
}

void CDPFrame::OnActivateWindow(wxActivateEvent& event)
{
    // Passed on so that the document/view framework still sees the activation and keeps track of
    // the active view.
    event.Skip();
    if (!m_dialog || event.GetEventObject() != this)
        return;
    if (!event.GetActive())
    {
        // The flag is set only for a dialog that was in sight, so one the user had hidden with Esc
        // does not reappear when the window comes back.
        if (m_dialog->IsShown())
        {
            m_dialogAwayWithWindow = true;
            m_dialog->Hide();
        }
    }
    else if (m_dialogAwayWithWindow)
    {
        m_dialogAwayWithWindow = false;
        // Back beside its window, leaving the keyboard where the user put it.
        m_dialog->ShowWithoutActivating();
    }
}

void CDPFrame::LayOutPanes()
{
    if (m_userSashes || !m_outer)
        return;
    const wxSize size = m_outer->GetClientSize();
    // A minimised or not yet sized window would give meaningless positions; the sashes wait for
    // the next size event.
    if (size.x < 100 || size.y < 100)
        return;
    // In an area of 900 by 600 the report gets 200 in height, the lower part is halved at 450, and
    // the two left-hand graphs get (600 - 200) / 2 = 200 each. The floor of 20 matches the minimum
    // pane size.
    m_outer->SetSashPosition(std::max(size.y / 3, 20));
    m_splitterA->SetSashPosition(std::max(size.x / 2, 20));
    m_splitterB->SetSashPosition(std::max((size.y - size.y / 3) / 2, 20));
}

// The dialog may be deleted later than this call, possibly after the frame. Both pointers are
// therefore cut first, so that the dialog's destructor does not call back into a frame that is
// gone.
bool CDPFrame::Destroy()
{
    if (m_dialog)
    {
        CDPDialog* dialog = m_dialog;
        m_dialog = nullptr;
        dialog->ForgetFrame();
        dialog->Destroy();
    }
    return wxDocMDIChildFrame::Destroy();
}

CDPDoc* CDPFrame::Document() const
{
    return dynamic_cast<CDPDoc*>(GetDocument());
}

// Refresh only marks the panes as out of date; OnPaint draws them later from the classes the
// document holds by then.
void CDPFrame::RepaintGraphs()
{
    for (wxWindow* pane : {static_cast<wxWindow*>(m_bars), static_cast<wxWindow*>(m_percentiles),
                           static_cast<wxWindow*>(m_probabilities)})
        if (pane)
            pane->Refresh();
}

void CDPFrame::ShowClassDefinitions()
{
    // The dialog is about to be shown on request, so the next activation has nothing left to bring
    // back.
    m_dialogAwayWithWindow = false;
    if (m_dialog)
    {
        m_dialog->Show();
        // The dialog has a minimise box, and Show alone would not restore it from there.
        m_dialog->Iconize(false);
        m_dialog->Raise();
        return;
    }
    // The constructor loads the grid and shows the dialog itself, so no Show call follows. Without
    // a document no dialog is made.
    if (CDPDoc* doc = Document())
        m_dialog = new CDPDialog(this, doc);
}

bool CDPFrame::SaveGraph(CDPGraphPane* pane, const std::filesystem::path& path)
{
    if (!pane)
        return false;
    const graphs::Size size =
        pane->GraphKind() == CDPGraphPane::kBars ? graphs::Size{480, 640} : graphs::Size{640, 480};
    // The graph is drawn anew at the image's size instead of being copied from the screen, so the
    // window's size does not affect the file.
    return graphs::SaveDrawingToFile(
        path, size, [pane](graphs::Canvas& c, const graphs::Rect& r) { pane->DrawGraph(c, r); });
}

void CDPFrame::SaveReportAs()
{
    auto* view = dynamic_cast<CDPReportView*>(GetView());
    if (!view)
        return;
    corvath::CAppState& app = corvath::AppState();
    wxFileDialog dialog(this, "Save Report As", wxString::FromUTF8(app.DialogFolder().string()),
                        wxEmptyString, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::filesystem::path path(dialog.GetPath().utf8_string());
    // The name must be final before the question about replacing: "report" becomes "report.txt",
    // and that is the file to ask about. A name such as "report.csv" is kept.
    if (!path.has_extension())
        path += ".txt";
    // Held in a local so that it lasts until SaveToFile has finished writing.
    const platform::ConfirmedTarget confirmed = gui::MayReplace(path);
    if (!confirmed)
        return;
    view->SaveToFile(path);
    app.SetLastFolder(path.string());
}

void CDPFrame::OnCommand(wxCommandEvent& event)
{
    // The pane pointer is captured by value, because the returned function is used after this
    // lambda's own argument has gone.
    auto drawingOf = [](CDPGraphPane* pane)
    { return [pane](graphs::Canvas& c, const graphs::Rect& r) { pane->DrawGraph(c, r); }; };
    auto save = [this](CDPGraphPane* pane)
    {
        platform::ConfirmedTarget confirmed; // the file chosen, while it is written
        const std::filesystem::path path = graphs::AskImagePath(this, confirmed);
        if (!path.empty())
            SaveGraph(pane, path);
    };
    switch (event.GetId())
    {
    case ID_DP_SAVE_REPORT:
        SaveReportAs();
        break;
    case ID_DP_SAVE_PERCENTILES:
        save(m_percentiles);
        break;
    case ID_DP_SAVE_PROBABILITIES:
        save(m_probabilities);
        break;
    case ID_DP_SAVE_BARS:
        save(m_bars);
        break;
    case ID_DP_PRINT_PERCENTILES:
        graphs::PrintDrawing(this, GetTitle(), drawingOf(m_percentiles), true);
        break;
    case ID_DP_PRINT_PROBABILITIES:
        graphs::PrintDrawing(this, GetTitle(), drawingOf(m_probabilities), true);
        break;
    case ID_DP_PRINT_BARS:
        graphs::PrintDrawing(this, GetTitle(), drawingOf(m_bars), true);
        break;
    case wxID_PRINT:
        // Prints the pane's text, with the user's edits, and not a newly built report.
        PrintReportText(this, m_report->GetValue(), GetTitle());
        break;
    case ID_DP_CLASS_DEFINITIONS:
        ShowClassDefinitions();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// CDPDialog

namespace
{
enum
{
    ID_NEW_CLASS = 1203,
    ID_DELETE_CLASS = 1329,
};

// The grid: Tab and Shift+Tab wrap from row to row and around the ends.
class DecisionCUG : public wxGrid
{
public:
    explicit DecisionCUG(wxWindow* parent) : wxGrid(parent, wxID_ANY)
    {
        // OnTab does not skip the event, so its move replaces the grid's own Tab handling.
        Bind(wxEVT_GRID_TABBING, &DecisionCUG::OnTab, this);
    }

private:
    // Tab goes from one Value cell to the next row's, Shift+Tab to the row above's, round from
    // the last row to the first and back: the read-only Class cells, which would drop what is
    // typed into them, are passed over. From a Class cell Tab goes to the Value beside it.
    void OnTab(wxGridEvent& event)
    {
        const int rows = GetNumberRows();
        if (rows == 0)
            return;
        const int row = GetGridCursorRow();
        // With four rows, Tab from the last Value cell goes to row 0 and Shift+Tab from row 0 to
        // row 3. From the Class cell of row 2, Tab keeps next at 2 and only changes the column.
        int next = row;
        if (event.ShiftDown())
            next = row > 0 ? row - 1 : rows - 1;
        else if (GetGridCursorCol() == kValueColumn)
            next = row + 1 < rows ? row + 1 : 0;
        GoToCell(next, kValueColumn);
    }
    static constexpr int kValueColumn = 1;
};
} // namespace

CDPDialog::CDPDialog(CDPFrame* frame, CDPDoc* doc)
    : CBaseDialog(frame, wxID_ANY, "Class Lower Limits", wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      m_frame(frame), m_doc(doc)
{
    // Must be known before Load, as AddRow uses it to write each limit as text.
    if (doc && doc->FireStats())
        m_wholeNumbers = fires::DecisionWholeNumbers(*doc->FireStats());
    m_grid = new DecisionCUG(this);
    m_grid->CreateGrid(0, 2);
    m_grid->SetColLabelValue(0, "Class");
    m_grid->SetColLabelValue(1, "Value");
    m_grid->SetRowLabelSize(0);
    m_grid->SetColSize(0, 72);
    m_grid->SetColSize(1, 96);
    m_grid->SetDefaultCellBackgroundColour(*wxWHITE);
    m_grid->SetMinSize(wxSize(72 + 96 + 24, 240));
    auto* classAttr = new wxGridCellAttr;
    classAttr->SetReadOnly(true);
    classAttr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    // The grid takes over the attribute, so it is not released here.
    m_grid->SetColAttr(0, classAttr);
    // Whatever is typed stays in the cell until Apply reads it, which refuses a text that is
    // no number with a message naming its class.
    auto* valueAttr = new wxGridCellAttr;
    valueAttr->SetEditor(new wxGridCellTextEditor);
    valueAttr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    m_grid->SetColAttr(1, valueAttr);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* apply = new wxButton(this, wxID_OK, "Apply");
    buttons->Add(apply, 0, wxALL, 4);
    buttons->Add(new wxButton(this, ID_NEW_CLASS, "New "), 0, wxALL, 4);
    buttons->Add(new wxButton(this, ID_DELETE_CLASS, "Delete"), 0, wxALL, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxALIGN_CENTRE_HORIZONTAL | wxBOTTOM, 4);
    SetSizerAndFit(sizer);
    apply->SetDefault();
    // Apply carries wxID_OK, but handling the click here without Skip keeps the standard OK action
    // from closing the dialog.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, ID_NEW_CLASS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, ID_DELETE_CLASS);
    // Esc and the close box hide the dialog; Tools > Class Definitions shows it again. Escape
    // while a cell is edited cancels that edit only (the base dialog's hook takes it then).
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& event)
         {
             if (event.GetKeyCode() != WXK_ESCAPE || m_grid->IsCellEditControlEnabled())
             {
                 event.Skip();
                 return;
             }
             OnCancel();
         });
    // The grid is filled before the modeless dialog appears; the constructor shows it, so callers
    // need only create it.
    Load();
    CentreOnParent();
    Show();
}

CDPDialog::~CDPDialog()
{
    // Clears the frame's pointer only if it still means this dialog. After ForgetFrame m_frame is
    // null and nothing is touched.
    if (m_frame && m_frame->ClassDialog() == this)
        m_frame->ClassDialogGone();
}

// Adds one grid row and one m_loaded entry together; the two are matched by index everywhere, so
// neither may grow alone.
void CDPDialog::AddRow(double value, bool empty)
{
    const int row = m_grid->GetNumberRows();
    m_grid->AppendRows(1);
    m_grid->SetCellValue(row, 0, wxString::Format("%d", row + 1));
    Loaded loaded;
    if (!empty)
    {
        // The exact value is kept beside its text: a limit of 12.4 shown as 12 goes back as 12.4
        // as long as the cell still reads 12.
        loaded = {true, wxString::FromUTF8(fires::ClassLimitText(value, m_wholeNumbers)), value};
        m_grid->SetCellValue(row, 1, loaded.text);
    }
    m_loaded.push_back(loaded);
}

// Throws away whatever the grid holds and rebuilds it from the document, so edits not applied are
// lost here. Without a document the grid stays empty.
void CDPDialog::Load()
{
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    m_loaded.clear();
    if (!m_doc)
        return;
    const fires::DecisionClasses& c = m_doc->Classes();
    for (int k = 0; k < c.classCount; ++k)
        AddRow(c.limits[k], false);
}

void CDPDialog::Renumber()
{
    for (int row = 0; row < m_grid->GetNumberRows(); ++row)
        m_grid->SetCellValue(row, 0, wxString::Format("%d", row + 1));
}

void CDPDialog::OnNew()
{
    // Checked before the row is added, so New never takes the grid past the maximum.
    if (m_grid->GetNumberRows() >= fires::kMaxDecisionClasses)
    {
        platform::ShowInfo("Limit of nine(9) classes reached.");
        return;
    }
    // The new row goes at the end with an empty Value. The document knows nothing of it until
    // Apply.
    AddRow(0.0, true);
    m_grid->ForceRefresh();
}

void CDPDialog::OnDelete()
{
    const int row = m_grid->GetGridCursorRow();
    // The grid cursor may point at no row, for instance when the grid is empty; Delete then does
    // nothing.
    if (m_grid->GetNumberRows() == 0 || row < 0 || row >= m_grid->GetNumberRows())
        return;
    m_grid->DeleteRows(row, 1);
    // The same index has to go from both. With limits 5.2, 7.4 and 9.6, deleting row 1 leaves 5.2
    // and 9.6; if 7.4 stayed in m_loaded, the row showing 9.6 would be compared with the wrong
    // entry.
    if (row < static_cast<int>(m_loaded.size()))
        m_loaded.erase(m_loaded.begin() + row);
    // Class numbers are plain text set when a row is added, so deleting row 2 of 4 would otherwise
    // leave 1, 2, 4.
    Renumber();
    m_grid->ForceRefresh();
}

// Works in two passes: the cell texts are read as numbers, then each row whose text is still the
// loaded one gets its exact value back. A row made by New has no loaded value and counts as typed.
std::string CDPDialog::Limits(std::vector<double>& limits) const
{
    std::vector<std::string> texts;
    for (int row = 0; row < m_grid->GetNumberRows(); ++row)
        texts.push_back(m_grid->GetCellValue(row, 1).utf8_string());
    const std::string refused = fires::ReadClassLimits(texts, limits);
    if (!refused.empty())
        return refused;
    // A limit left as it was loaded keeps all its digits.
    for (std::size_t row = 0; row < limits.size() && row < m_loaded.size(); ++row)
        if (m_loaded[row].loaded &&
            m_grid->GetCellValue(static_cast<int>(row), 1) == m_loaded[row].text)
            limits[row] = m_loaded[row].value;
    return {};
}

void CDPDialog::OnApply()
{
    if (!m_doc)
        return;
    // Text in an open cell editor is not yet in the grid; without this, Limits would read the
    // cell's previous content.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    std::vector<double> limits;
    std::string message = Limits(limits);
    // The document checks the limits against the statistics only once every cell has been read as
    // a number.
    if (message.empty())
        message = m_doc->ApplyLimits(limits);
    // After a refusal the grid keeps the typed texts, and m_loaded and the document stay as they
    // were, so the user can correct the entry and apply again.
    if (!message.empty())
    {
        platform::ShowError(message);
        return;
    }
    // The limits now in force and the texts that show them: a text typed again later means
    // the limit applied with it, not one loaded before.
    for (std::size_t row = 0; row < limits.size() && row < m_loaded.size(); ++row)
        m_loaded[row] = {true, m_grid->GetCellValue(static_cast<int>(row), 1), limits[row]};
}

void CDPDialog::OnCancel()
{
    // The editor is closed before Load deletes the row beneath it; any text it leaves in the cell
    // is dropped with the row.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
    // The dialog is only hidden, so the frame's pointer stays valid and ShowClassDefinitions can
    // show the same object again, already reloaded.
    Hide();
    Load();
}

// ---------------------------------------------------------------------------------------------

wxMenuBar* CreateDecisionPointsMenuBar()
{
    // The ID_DP_ items and wxID_PRINT reach CDPFrame::OnCommand through the id list in the frame's
    // constructor.
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    auto* save = new wxMenu;
    save->Append(ID_DP_SAVE_REPORT, "&Report", "Save the Report");
    auto* saveGraph = new wxMenu;
    saveGraph->Append(ID_DP_SAVE_PERCENTILES, "Percenti&les", "Save Percentiles Graph");
    saveGraph->Append(ID_DP_SAVE_PROBABILITIES, "&Probabilities", "Save Model Probabilities Graph");
    saveGraph->Append(ID_DP_SAVE_BARS, "&Class Percentages", "Save Class Percentages Graph");
    save->AppendSubMenu(saveGraph, "&Graph");
    file->AppendSubMenu(save, "&Save");
    auto* print = new wxMenu;
    print->Append(wxID_PRINT, "&Report\tCtrl+P");
    auto* printGraph = new wxMenu;
    printGraph->Append(ID_DP_PRINT_PERCENTILES, "Percenti&les", "Print Percentiles Graph");
    printGraph->Append(ID_DP_PRINT_PROBABILITIES, "&Probabilities",
                       "Print Model Probabilities Graph");
    printGraph->Append(ID_DP_PRINT_BARS, "&Class Percentages", "Print Class Percentages Graph");
    print->AppendSubMenu(printGraph, "&Graph");
    file->AppendSubMenu(print, "&Print");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");
    auto* tools = new wxMenu;
    tools->Append(ID_DP_CLASS_DEFINITIONS, "&Class Definitions",
                  "Set lower limits for class definitions");
    bar->Append(tools, "&Tools");
    return bar;
}

// A caller may supply its own document class, but it must derive from CDPDoc: OpenDecisionPoints
// casts the new document to that and returns null if the cast fails.
void RegisterDecisionPointsTemplate(wxDocManager* manager, wxClassInfo* documentClass)
{
    // The template registers itself with the manager, which then owns it, so the pointer is not
    // kept. Being invisible, it is not offered to the user when choosing a document type.
    new wxDocTemplate(manager, "Decision Points", wxEmptyString, wxEmptyString, wxEmptyString,
                      kTemplateName, kTemplateName,
                      documentClass ? documentClass : CLASSINFO(CDPDoc), CLASSINFO(CDPReportView),
                      wxTEMPLATE_INVISIBLE);
}

CDPDoc* OpenDecisionPoints(wxDocManager* manager, std::unique_ptr<CFireStats> stats)
{
    // The statistics arrive by value, so on an early return before they are handed to the document
    // they are freed with the argument.
    if (!manager || !stats)
        return nullptr;
    wxDocTemplate* temp = gui::FindDocTemplate(*manager, kTemplateName);
    if (!temp)
        return nullptr;
    // This one call makes the document, its view and, through CDPReportView::OnCreate, the frame.
    // wxDOC_NEW means no file is read.
    auto* doc =
        dynamic_cast<CDPDoc*>(temp->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT));
    if (!doc)
        return nullptr;
    // Built before the move below, after which stats is null and siteName can no longer be read.
    const wxString title = wxString::FromUTF8(stats->siteName) + " - Decision Points";
    doc->SetFireStats(std::move(stats));
    doc->SetDefaultClasses();
    doc->SetTitle(title);
    auto* view = dynamic_cast<CDPReportView*>(doc->GetFirstView());
    CDPFrame* frame = view ? view->Frame() : nullptr;
    if (!frame)
        return nullptr;
    frame->SetLabel(title);
    frame->Show(true);
    view->Activate(true);
    // The first refresh sure to find both statistics and classes: it builds the header, fills the
    // report and repaints the graphs.
    doc->UpdateAllViews();
    // Comes last because the dialog loads its rows from the document's classes as it is created.
    frame->ShowClassDefinitions();
    return doc;
}

} // namespace fireui
