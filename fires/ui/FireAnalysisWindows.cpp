/*
 * Shows a finished fire analysis in MDI child windows: the probability report beside its graph,
 * and the cumulative bars beside the percentiles. The documents own the statistics while the panes
 * hold plain pointers to them, so a change of the statistics goes through the document, which then
 * updates its panes. OpenFireAnalysisWindows finds the templates by name, so RegisterFireTemplates
 * has to run first. Opening and printing text, recording a run and the step to decision points go
 * through callbacks set by the application. The report document also keeps track of the temporary
 * files it owns and releases them when it closes.
 */
#include "fires/ui/FireAnalysisWindows.h"
#include "gui/ReplaceQuestion.h"
#include "gui/WindowCommands.h"
#include "platform/PlainFile.h"

#include "db/WorkingSet.h"
#include "engine/WeatherFunctions.h"
#include "fires/Candidates.h"
#include "fires/ui/CandidatesWindow.h"
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "gui/FrameKeys.h"
#include "gui/ViewFrames.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

namespace fireui
{

// The document templates create documents and views from their wxClassInfo. These macros supply
// it, and they need a default constructor in each of the classes.
wxIMPLEMENT_DYNAMIC_CLASS(CRichFireDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CFireStatView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CFireStatFrame, wxDocMDIChildFrame);
wxIMPLEMENT_DYNAMIC_CLASS(CFireStatDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CCumulativeView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CCumulativeFrame, wxDocMDIChildFrame);

namespace
{

// The callbacks live in function statics, built at first use, so a setter can be called at any
// time during start-up. One that was not set is an empty function and tests false; the code here
// checks for that before each call.
TextOpener& Opener()
{
    static TextOpener opener;
    return opener;
}
TextPrinter& Printer()
{
    static TextPrinter printer;
    return printer;
}
DecisionPointsHandOver& HandOver()
{
    static DecisionPointsHandOver handOver;
    return handOver;
}
RunRecorder& Recorder()
{
    static RunRecorder recorder;
    return recorder;
}

// The names are the link between RegisterFireTemplates and FindTemplate: a template registered
// under another name would not be found and its window would not open.
constexpr const char* kFireTemplate = "FireStats";
constexpr const char* kCumulativeTemplate = "Cumulative";

// Gives null without a manager; OpenFireAnalysisWindows then skips the window instead of failing.
wxDocTemplate* FindTemplate(wxDocManager* manager, const char* name)
{
    return manager ? gui::FindDocTemplate(*manager, name) : nullptr;
}

// Asked for anew at each use, so reports follow a change of the database folder while a window is
// open.
std::filesystem::path DatabaseFolder()
{
    return corvath::AppState().m_strDatabaseFolder;
}

// The text of a file, or empty.
wxString ReadText(const std::filesystem::path& path)
{
    std::ifstream in;
    if (platform::OpenPlainForReading(in, path) != 0)
        return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return wxString::FromUTF8(ss.str());
}

// Takes an empty path as the sign that the report before it could not be written and shows the
// reason kept by LastTempReportError. It therefore has to follow the write directly, before
// another report replaces that reason. ownsFile tells the opener whether the file is handed over
// to it.
void OpenText(const std::filesystem::path& path, const std::string& title, bool ownsFile)
{
    if (path.empty())
    {
        platform::ShowError(platform::WriteFailureText(
            "The report file could not be written in " + DatabaseFolder().string() + ".",
            LastTempReportError(), DatabaseFolder().string()));
        return;
    }
    if (Opener())
        Opener()(path, title, ownsFile);
}

// The header of the analysis the window shows: its saved run and working set.
void ShowHeaderInfoOf(const CFireStats* stats)
{
    if (!stats)
        return;
    std::filesystem::path path;
    // An exception is reported here and ends the command; an empty path goes on to OpenText, which
    // reports it.
    try
    {
        path = WriteTempReport(DatabaseFolder(), FireHeaderInfoText(*stats));
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
        return;
    }
    OpenText(path, "Corvath Header Information...", true);
}

// The five-pane readout bar, laid out under the splitter (MDI children have no bar of their own
// on every toolkit).
wxStatusBar* MakeReadoutBar(wxFrame* frame)
{
    auto* bar = new wxStatusBar(frame, wxID_ANY, wxSTB_SHOW_TIPS | wxFULL_REPAINT_ON_RESIZE);
    bar->SetFieldsCount(5);
    const wxString labels[] = {"", "X Value:", "X Value", "Y Value:", "Y Value"};
    // Width -1 gives the hint pane all the room the others leave. The loop sizes the rest by their
    // label plus 8 pixels, and the value panes 2 and 4 get twice that: a text 40 pixels wide makes
    // a label pane of 48 and a value pane of 96.
    int widths[5] = {-1, 0, 0, 0, 0};
    int styles[5] = {wxSB_NORMAL, wxSB_FLAT, wxSB_NORMAL, wxSB_FLAT, wxSB_NORMAL};
    for (int i = 1; i < 5; ++i)
    {
        const int text = bar->GetTextExtent(labels[i]).x + 8;
        widths[i] = (i == 2 || i == 4) ? 2 * text : text;
    }
    bar->SetStatusWidths(5, widths);
    bar->SetStatusStyles(5, styles);
    bar->SetStatusText("Left click to retrieve values", 0);
    bar->SetStatusText("X Value:", 1);
    bar->SetStatusText("Y Value:", 3);
    return bar;
}

// Paints a drawing through an off-screen bitmap.
void PaintDrawing(wxWindow* window, const graphs::Drawing& draw)
{
    // Created before the size is checked, because a paint handler has to make its paint DC even
    // when it draws nothing; otherwise Windows goes on sending paint events. The buffered DC also
    // relies on the wxBG_STYLE_PAINT set by the panes.
    wxAutoBufferedPaintDC dc(window);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // A pane squeezed to nothing is left blank, so the drawing code does not have to scale to a
    // zero width or height.
    const wxSize size = window->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    graphs::DcCanvas canvas(dc);
    draw(canvas, {0, 0, size.x, size.y});
}

} // namespace

void SetTextOpener(TextOpener opener)
{
    Opener() = std::move(opener);
}
void SetTextPrinter(TextPrinter printer)
{
    Printer() = std::move(printer);
}
bool HasTextPrinter()
{
    return static_cast<bool>(Printer());
}
// Does nothing without a printer callback; HasTextPrinter lets a caller find that out beforehand.
void PrintReportText(wxWindow* parent, const wxString& text, const wxString& title)
{
    if (Printer())
        Printer()(parent, text, title);
}
void SetDecisionPointsHandOver(DecisionPointsHandOver handOver)
{
    HandOver() = std::move(handOver);
}
void SetRunRecorder(RunRecorder recorder)
{
    Recorder() = std::move(recorder);
}
// Without a recorder the run simply goes unrecorded; the analysis does not depend on it.
void RecordRun(CCorvathSet* workingSet, int varId, bool conditional)
{
    if (Recorder())
        Recorder()(workingSet, varId, conditional);
}

// ---------------------------------------------------------------------------------------------
// CRichFireDoc

CRichFireDoc::~CRichFireDoc() = default;

bool CRichFireDoc::OnCreate(const wxString& path, long flags)
{
    return wxDocument::OnCreate(path, flags);
}

// Replaces the wxDocument loading with a read of the whole text. The file is first opened as a
// probe, because ReadText gives an empty text on failure and so could not tell an unreadable file
// from an empty one. m_opened is set here, which is why SetTemporary has to come after this call.
bool CRichFireDoc::OnOpenDocument(const wxString& path)
{
    m_temporary = false;
    m_opened = std::filesystem::path(path.utf8_string());
    std::ifstream probe;
    if (const int error = platform::OpenPlainForReading(probe, m_opened); error != 0)
    {
        platform::ShowError(error == platform::kNotPlainFile
                                ? platform::NotPlainFileText(m_opened, false)
                                : "Cannot open the file " + path.utf8_string() + ".");
        return false;
    }
    probe.close();
    m_text = ReadText(m_opened);
    // The second argument tells the views about the new name. The text was just read, so the
    // document counts as unmodified.
    SetFilename(path, true);
    Modify(false);
    UpdateAllViews();
    return true;
}

// On failure it returns false after a message, and the file name, the modified flag and the
// ownership stay as they were. The UTF-8 bytes are held in a local buffer because the string_view
// passed to the writer copies nothing.
bool CRichFireDoc::OnSaveDocument(const wxString& path)
{
    // Written whole or not at all: a failed save leaves no empty or cut file, and a file that
    // was there keeps what it held.
    const wxScopedCharBuffer bytes = m_text.utf8_str();
    if (const int error = platform::WriteWholeFile(std::filesystem::path(path.utf8_string()),
                                                   std::string_view(bytes.data(), bytes.length())))
    {
        platform::ShowError(platform::WriteFailureText("The report could not be saved to " +
                                                           path.utf8_string() + ".",
                                                       error, path.utf8_string()));
        return false;
    }
    m_temporary = false;
    // Saved onto its own file, the file is the user's now.
    std::error_code same;
    // Compares the files themselves and not their names, so another spelling of the same path is
    // recognized. When the report is saved elsewhere m_owned stays set, and the first file is
    // still released at closing. An error in the comparison counts as a different file.
    if (m_owned &&
        std::filesystem::equivalent(std::filesystem::path(path.utf8_string()), m_opened, same))
    {
        m_owned = false;
        platform::UnmarkOwned(m_opened);
    }
    SetFilename(path, true);
    Modify(false);
    return true;
}

bool CRichFireDoc::OnCloseDocument()
{
    if (!m_discarded.empty())
        platform::ReleaseOwned(m_discarded, m_discardedStamp);
    m_discarded.clear();
    // Noted before the base class closes the document and used only once it has agreed; a refused
    // close leaves the report file and its mark in place.
    const bool owned = m_owned;
    const std::filesystem::path opened = m_opened;
    if (!wxDocument::OnCloseDocument())
        return false;
    // A report never saved, or saved under another name, leaves no temporary file behind; a
    // file that another window has written since is the user's and stays.
    if (owned && !opened.empty())
        platform::ReleaseOwned(opened, m_openedStamp);
    m_owned = false;
    m_opened.clear();
    return true;
}

// Takes ownership of the opened file the first time it is called with true; later calls keep the
// first stamp. Without an opened file there is nothing to mark, so OnOpenDocument has to come
// first. Passing false changes the flag but does not give up the file.
void CRichFireDoc::SetTemporary(bool temporary)
{
    m_temporary = temporary;
    if (temporary && !m_owned && !m_opened.empty())
    {
        m_owned = true;
        m_openedStamp = platform::MarkOwned(m_opened);
    }
}

// The move frees the former statistics, so the panes are given the new pointer right away, before
// anything can paint from the old one. Frames that do not exist yet are skipped.
void CRichFireDoc::SetFireStats(std::unique_ptr<CFireStats> stats)
{
    m_stats = std::move(stats);
    for (wxView* view : GetViewsVector())
        if (auto* v = dynamic_cast<CFireStatView*>(view); v && v->Frame())
            v->Frame()->GraphPane()->SetFireStats(m_stats.get());
    UpdateAllViews();
}

// Copies the counts, so the caller's array may go away afterwards. A count of zero or less, or a
// null pointer, leaves the histogram empty.
void CRichFireDoc::SetLargeFireHistogram(int n, const int* counts)
{
    m_histogram.clear();
    if (n > 0 && counts)
        m_histogram.assign(counts, counts + n);
}

// Marks the list with the stamp the caller got when it was kept. The stamp that comes back is
// stored for the release in OnCloseDocument.
void CRichFireDoc::SetDiscardedFiles(const std::filesystem::path& path,
                                     const platform::FileStamp& stamp)
{
    m_discardedStamp = platform::MarkOwned(path, stamp);
    m_discarded = path;
}

// Builds the text from the fitted intercept and slope and the histogram, so SetFireStats and
// SetLargeFireHistogram have to come first. The file is handed to the opener as its own.
void CRichFireDoc::WriteLargeFireDistFile()
{
    if (!m_stats)
        return;
    const std::filesystem::path path = WriteTempReport(
        DatabaseFolder(), LargeFireDistText(m_stats->lfdIntercept, m_stats->lfdSlope, m_histogram));
    OpenText(path, m_stats->siteName + " - FDist File", true);
}

// Returns true only when the row was added. The candidates window is refreshed after that, so a
// failed add leaves its list alone.
bool CRichFireDoc::AddToCandidates()
{
    // The row of the analysis the window shows: its own working set, not the working set now.
    CCorvathSet* workingSet = WorkingSet();
    if (!m_stats || !workingSet || !workingSet->m_pDatabase)
        return false;
    try
    {
        fires::AddCandidateRow(workingSet, m_stats.get());
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
        return false;
    }
    firesui::RefreshCandidatesView(GetDocumentManager(), workingSet->m_pDatabase);
    return true;
}

// Gives the statistics away for good. The graph panes are set to null before the callback runs,
// because the receiver may free the object at any time and a repaint would then read through a
// dead pointer.
bool CRichFireDoc::HandOverToDecisionPoints()
{
    if (!HandOver() || !m_stats)
        return false;
    std::unique_ptr<CFireStats> stats = std::move(m_stats);
    for (wxView* view : GetViewsVector())
        if (auto* v = dynamic_cast<CFireStatView*>(view); v && v->Frame())
            v->Frame()->GraphPane()->SetFireStats(nullptr);
    if (!HandOver()(std::move(stats)))
        return false;
    // The analysis lives on in the decision-points window; this window closes.
    if (wxDocManager* manager = GetDocumentManager())
        manager->CloseDocument(this, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// CFireStatView and its frame

bool CFireStatView::OnCreate(wxDocument* doc, long)
{
    // The frame is an MDI child and needs the main window as its parent. Under any other top
    // window the view is refused, and with it the creation of the document.
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    auto* frame = new CFireStatFrame(doc, this, parent, "Fires Probability Analysis");
    SetFrame(frame);
    frame->Show(true);
    Activate(true);
    return true;
}

// Null before the frame is set or when it is of another class, so callers test the result.
CFireStatFrame* CFireStatView::Frame() const
{
    return dynamic_cast<CFireStatFrame*>(GetFrame());
}

// Copies the document's text and statistics into the frame. The report is replaced only when the
// text differs, which spares the reader's scroll position and selection, and ChangeValue is used
// because it sends no text event.
void CFireStatView::OnUpdate(wxView*, wxObject*)
{
    CFireStatFrame* frame = Frame();
    auto* doc = dynamic_cast<CRichFireDoc*>(GetDocument());
    if (!frame || !doc)
        return;
    if (frame->ReportPane()->GetValue() != doc->ReportText())
        frame->ReportPane()->ChangeValue(doc->ReportText());
    frame->GraphPane()->SetFireStats(doc->FireStats());
    frame->GraphPane()->Refresh(false);
}

bool CFireStatView::OnClose(bool deleteWindow)
{
    return gui::CloseViewFrame(*this, deleteWindow);
}

CFireStatGraph::CFireStatGraph(wxWindow* parent, CFireStatFrame* frame)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_frame(frame)
{
    // Stops the system from erasing the background first, which wxAutoBufferedPaintDC needs and
    // which avoids flicker, since PaintDrawing clears the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CFireStatGraph::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CFireStatGraph::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CFireStatGraph::OnLeftDClick, this);
}

// The one drawing routine behind painting, saving and printing, so all three show the same graph.
// The area is passed in and not taken from the window, as a file or a page has a size of its own.
void CFireStatGraph::DrawGraph(graphs::Canvas& canvas, const graphs::Rect& area) const
{
    if (m_stats)
        fires::DrawProbabilityGraph(canvas, area, *m_stats);
}

void CFireStatGraph::OnPaint(wxPaintEvent&)
{
    PaintDrawing(this, [this](graphs::Canvas& c, const graphs::Rect& r) { DrawGraph(c, r); });
}

// Turns the click into values with the same client size that the painting uses, so the point
// matches the graph on screen. A click that gives no values leaves the last readout standing.
void CFireStatGraph::OnLeftUp(wxMouseEvent& event)
{
    const wxSize size = GetClientSize();
    std::string x, y;
    if (!m_stats ||
        !fires::ProbabilityReadout(*m_stats, size.x, size.y, event.GetX(), event.GetY(), x, y))
        return;
    m_frame->SetReadout(wxString::FromUTF8(x), wxString::FromUTF8(y));
}

void CFireStatGraph::OnLeftDClick(wxMouseEvent&)
{
    m_frame->MaximizePane(this);
}

CFireStatFrame::CFireStatFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                               const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 640))
{
    m_status = MakeReadoutBar(this);
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_3D | wxSP_LIVE_UPDATE);
    m_report =
        new wxTextCtrl(m_splitter, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, 50),
                       wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    // A fixed-width font keeps the columns of the plain-text report aligned.
    m_report->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    // Its first size is no least size: the splitter narrows the report to its 4 pixels when the
    // graph takes the window.
    m_report->SetMinSize(wxDefaultSize);
    m_graph = new CFireStatGraph(m_splitter, this);
    // Four pixels stay of a pane pushed aside, so the splitter does not drop it and it can be
    // pulled back. MaximizePane uses the same number.
    m_splitter->SetMinimumPaneSize(4);
    m_splitter->SplitVertically(m_report, m_graph, 520);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND);
    sizer->Add(m_status, 0, wxEXPAND);
    SetSizer(sizer);

    // One handler serves the whole list and picks by id. The braced list must have a single
    // element type, hence the casts of the wxWidgets ids. A new command has to be added here as
    // well as in OnCommand and in the menu.
    for (int id : {ID_SAVE_GRAPH, ID_PRINT_REPORT, ID_PRINT_GRAPH, ID_DISCARDED_FIRES,
                   ID_DECISION_POINTS, ID_TOVA_FILE, ID_HEADER_INFO, ID_ADD_TO_CANDIDATES,
                   static_cast<int>(wxID_SAVEAS), static_cast<int>(wxID_PRINT)})
    {
        Bind(wxEVT_MENU, &CFireStatFrame::OnCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CFireStatFrame::OnUpdateCommand, this, id);
    }
    // The main window's Save (Ctrl+S) saves the pane that Ctrl+P prints.
    gui::AnswerFrameCommand(
        *this, wxID_SAVE, [this] { return FindFocus() == m_report ? wxID_SAVEAS : ID_SAVE_GRAPH; });
}

CRichFireDoc* CFireStatFrame::Document() const
{
    return dynamic_cast<CRichFireDoc*>(GetDocument());
}

// Fields 2 and 4 hold the values; 1 and 3 are their fixed labels and 0 is the hint set by
// MakeReadoutBar.
void CFireStatFrame::SetReadout(const wxString& x, const wxString& y)
{
    m_status->SetStatusText(x, 2);
    m_status->SetStatusText(y, 4);
}

wxString CFireStatFrame::Readout(int pane) const
{
    return m_status->GetStatusText(pane);
}

// Moves the sash to the far edge from the chosen pane. With a client width of 1000 and a sash of 6
// the total is 994: the graph puts the sash at 4, while the report puts it at 990 and leaves 1000
// - 990 - 6 = 4 pixels for the graph. The max keeps the position at 4 or more in a very narrow
// window.
void CFireStatFrame::MaximizePane(wxWindow* pane)
{
    const int total = m_splitter->GetClientSize().x - m_splitter->GetSashSize();
    m_splitter->SetSashPosition(pane == m_graph ? 4 : std::max(total - 4, 4));
}

void CFireStatFrame::SaveReportAs()
{
    CRichFireDoc* doc = Document();
    if (!doc)
        return;
    // The dialog is opened without wxFD_OVERWRITE_PROMPT, because gui::MayReplace asks about an
    // existing file and a second question would be one too many.
    wxFileDialog dialog(this, "Save Report As", wxString::FromUTF8(DatabaseFolder().string()),
                        "report.txt", "Text files (*.txt)|*.txt|All files (*.*)|*.*", wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Kept in a local until the function ends, so the confirmation still stands while
    // OnSaveDocument writes. A refusal ends the command with nothing written.
    const platform::ConfirmedTarget confirmed =
        gui::MayReplace(std::filesystem::path(dialog.GetPath().utf8_string()));
    if (!confirmed)
        return;
    doc->OnSaveDocument(dialog.GetPath());
}

// Draws the graph anew at 640 by 480, so the picture does not depend on the size of the window or
// the position of the sash.
bool CFireStatFrame::SaveGraph(const std::filesystem::path& path)
{
    return graphs::SaveDrawingToFile(path, {640, 480},
                                     [this](graphs::Canvas& c, const graphs::Rect& r)
                                     { m_graph->DrawGraph(c, r); });
}

// The list is opened with ownsFile false, because this document keeps the file and releases it
// when it closes.
void CFireStatFrame::ShowDiscardedFires()
{
    CRichFireDoc* doc = Document();
    if (!doc || doc->DiscardedFiles().empty())
    {
        platform::ShowInfo("No discarded fires file available");
        return;
    }
    OpenText(doc->DiscardedFiles(), "Discarded Fires", false);
}

void CFireStatFrame::ShowHeaderInfo()
{
    if (CRichFireDoc* doc = Document())
        ShowHeaderInfoOf(doc->FireStats());
}

// Carries out the commands bound in the constructor. Those that need the document check it for
// null, and the document's own methods check for the statistics.
void CFireStatFrame::OnCommand(wxCommandEvent& event)
{
    CRichFireDoc* doc = Document();
    const auto graphDrawing = [this](graphs::Canvas& c, const graphs::Rect& r)
    { m_graph->DrawGraph(c, r); };
    switch (event.GetId())
    {
    case wxID_SAVEAS:
        SaveReportAs();
        break;
    case ID_SAVE_GRAPH:
    {
        platform::ConfirmedTarget confirmed; // the file chosen, while it is written
        const std::filesystem::path path = graphs::AskImagePath(this, confirmed);
        if (!path.empty())
            SaveGraph(path);
        break;
    }
    case ID_PRINT_REPORT:
        // Prints the text shown in the pane, not the file it came from, so it works even if that
        // file has gone.
        if (Printer())
            Printer()(this, m_report->GetValue(), GetTitle());
        break;
    case ID_PRINT_GRAPH:
        graphs::PrintDrawing(this, GetTitle(), graphDrawing, true);
        break;
    case wxID_PRINT:
        // Ctrl+P prints the pane with the focus, in the current orientation.
        if (FindFocus() == m_report)
        {
            if (Printer())
                Printer()(this, m_report->GetValue(), GetTitle());
        }
        else
            graphs::PrintDrawing(this, GetTitle(), graphDrawing, false);
        break;
    case ID_DISCARDED_FIRES:
        ShowDiscardedFires();
        break;
    case ID_HEADER_INFO:
        ShowHeaderInfo();
        break;
    case ID_TOVA_FILE:
        if (doc)
            doc->WriteLargeFireDistFile();
        break;
    case ID_DECISION_POINTS:
        if (doc)
            doc->HandOverToDecisionPoints();
        break;
    case ID_ADD_TO_CANDIDATES:
        if (doc)
            doc->AddToCandidates();
        break;
    default:
        break;
    }
}

// Called again and again by wxWidgets while the application is idle, so the tests are kept to
// simple pointer checks. A command is greyed out while its callback, its statistics or its working
// set is missing; the remaining commands stay enabled.
void CFireStatFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    switch (event.GetId())
    {
    case ID_PRINT_REPORT:
        event.Enable(static_cast<bool>(Printer()));
        break;
    case ID_DECISION_POINTS:
        event.Enable(static_cast<bool>(HandOver()) && Document() && Document()->FireStats());
        break;
    case ID_ADD_TO_CANDIDATES:
        event.Enable(Document() && Document()->FireStats() && Document()->WorkingSet());
        break;
    default:
        event.Enable(true);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The cumulative window

CFireStatDoc::~CFireStatDoc() = default;

bool CFireStatDoc::OnCreate(const wxString& path, long flags)
{
    // Cleared before the base class creates the view, so a new window starts without data until
    // SetFireStats is called.
    m_stats.reset();
    return wxDocument::OnCreate(path, flags);
}

// Both panes receive the new pointer at once, since the move has freed the former statistics. The
// bars pane also works out its classes again at this point.
void CFireStatDoc::SetFireStats(std::unique_ptr<CFireStats> stats)
{
    m_stats = std::move(stats);
    for (wxView* view : GetViewsVector())
        if (auto* v = dynamic_cast<CCumulativeView*>(view); v && v->Frame())
        {
            v->Frame()->Bars()->SetFireStats(m_stats.get());
            v->Frame()->Percentiles()->SetFireStats(m_stats.get());
        }
    UpdateAllViews();
}

// Writes the percentiles to a temporary report and opens it as text. An exception is shown here,
// while an empty path is left for OpenText to report.
void CFireStatDoc::ExportPercentiles()
{
    if (!m_stats)
        return;
    std::filesystem::path path;
    try
    {
        path = m_stats->WritePercentilesReport(DatabaseFolder());
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
        return;
    }
    OpenText(path, m_stats->siteName + " - Fire-Day Percentiles - " + m_stats->varName, true);
}

void CFireStatDoc::ShowHeaderInfo()
{
    ShowHeaderInfoOf(m_stats.get());
}

bool CCumulativeView::OnCreate(wxDocument* doc, long)
{
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    auto* frame = new CCumulativeFrame(doc, this, parent, "Cumulative Fires Analysis");
    SetFrame(frame);
    frame->Show(true);
    Activate(true);
    return true;
}

CCumulativeFrame* CCumulativeView::Frame() const
{
    return dynamic_cast<CCumulativeFrame*>(GetFrame());
}

// Only repaints: the pointers were already passed on by CFireStatDoc::SetFireStats, unlike in
// CFireStatView, where the update sets them too.
void CCumulativeView::OnUpdate(wxView*, wxObject*)
{
    if (CCumulativeFrame* frame = Frame())
    {
        frame->Bars()->Refresh(false);
        frame->Percentiles()->Refresh(false);
    }
}

bool CCumulativeView::OnClose(bool deleteWindow)
{
    return gui::CloseViewFrame(*this, deleteWindow);
}

// One class serves both halves of the window; kind decides which drawing and which readout are
// used, and whether classes are computed.
CCumulativePane::CCumulativePane(wxWindow* parent, CCumulativeFrame* frame, Kind kind)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_frame(frame), m_kind(kind)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CCumulativePane::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CCumulativePane::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CCumulativePane::OnLeftDClick, this);
}

// The classes are computed once per analysis and then shared by painting and readout, so both work
// from the same bars. With null they keep their old content, which is harmless because DrawGraph
// and OnLeftUp test m_stats first.
void CCumulativePane::SetFireStats(const CFireStats* stats)
{
    m_stats = stats;
    if (m_stats && m_kind == kBars)
        m_classes = fires::ComputeCumulativeClasses(*m_stats);
    Refresh(false);
}

// Paints nothing without statistics, so the window stays white until the document has delivered
// them.
void CCumulativePane::DrawGraph(graphs::Canvas& canvas, const graphs::Rect& area) const
{
    if (!m_stats)
        return;
    if (m_kind == kBars)
        fires::DrawCumulativeBars(canvas, area, *m_stats, m_classes);
    else
        fires::DrawCumulativePercentiles(canvas, area, *m_stats);
}

void CCumulativePane::OnPaint(wxPaintEvent&)
{
    PaintDrawing(this, [this](graphs::Canvas& c, const graphs::Rect& r) { DrawGraph(c, r); });
}

void CCumulativePane::OnLeftUp(wxMouseEvent& event)
{
    if (!m_stats)
        return;
    const wxSize size = GetClientSize();
    std::string x, y;
    // The readout has to follow the same kind as DrawGraph, as the two graphs place their values
    // differently. The bars also need the classes they were drawn from.
    const bool done = m_kind == kBars
                          ? fires::CumulativeBarsReadout(*m_stats, m_classes, size.x, size.y,
                                                         event.GetX(), event.GetY(), x, y)
                          : fires::CumulativePercentilesReadout(*m_stats, size.x, size.y,
                                                                event.GetX(), event.GetY(), x, y);
    if (done)
        m_frame->SetReadout(wxString::FromUTF8(x), wxString::FromUTF8(y));
}

void CCumulativePane::OnLeftDClick(wxMouseEvent&)
{
    m_frame->GivePaneWidth(this);
}

CCumulativeFrame::CCumulativeFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                                   const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 560))
{
    m_status = MakeReadoutBar(this);
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_3D | wxSP_LIVE_UPDATE);
    m_bars = new CCumulativePane(m_splitter, this, CCumulativePane::kBars);
    m_percentiles = new CCumulativePane(m_splitter, this, CCumulativePane::kPercentiles);
    m_splitter->SetMinimumPaneSize(4);
    // A gravity of 0.5 shares any change of the window's width equally between the panes, and the
    // sash starts at 500 of the frame's 1000 pixels.
    m_splitter->SetSashGravity(0.5);
    m_splitter->SplitVertically(m_bars, m_percentiles, 500);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND);
    sizer->Add(m_status, 0, wxEXPAND);
    SetSizer(sizer);
    // These commands have no update handler, so they stay available without statistics; the
    // methods behind them check and then do nothing or draw nothing.
    for (int id : {ID_SAVE_BARS, ID_SAVE_PERCENTILES, ID_EXPORT_PERCENTILES, ID_PRINT_BARS,
                   ID_PRINT_PERCENTILES, ID_HEADER_INFO, static_cast<int>(wxID_PRINT)})
        Bind(wxEVT_MENU, &CCumulativeFrame::OnCommand, this, id);
    // The main window's Save (Ctrl+S) saves the pane that Ctrl+P prints.
    gui::AnswerFrameCommand(
        *this, wxID_SAVE,
        [this] { return FindFocus() == m_percentiles ? ID_SAVE_PERCENTILES : ID_SAVE_BARS; });
}

CFireStatDoc* CCumulativeFrame::Document() const
{
    return dynamic_cast<CFireStatDoc*>(GetDocument());
}

void CCumulativeFrame::SetReadout(const wxString& x, const wxString& y)
{
    m_status->SetStatusText(x, 2);
    m_status->SetStatusText(y, 4);
}

wxString CCumulativeFrame::Readout(int pane) const
{
    return m_status->GetStatusText(pane);
}

// The mirror of CFireStatFrame::MaximizePane, as the bars are on the left. With a client width of
// 1000 and a sash of 6, the bars put the sash at 994 - 4 = 990 and the percentiles put it at 4.
void CCumulativeFrame::GivePaneWidth(wxWindow* pane)
{
    const int total = m_splitter->GetClientSize().x - m_splitter->GetSashSize();
    m_splitter->SetSashPosition(pane == m_bars ? std::max(total - 4, 4) : 4);
}

// The lambda draws the given pane at the fixed size of 640 by 480, whatever width the splitter has
// left it on screen.
bool CCumulativeFrame::SaveGraph(CCumulativePane* pane, const std::filesystem::path& path)
{
    return graphs::SaveDrawingToFile(path, {640, 480},
                                     [pane](graphs::Canvas& c, const graphs::Rect& r)
                                     { pane->DrawGraph(c, r); });
}

void CCumulativeFrame::OnCommand(wxCommandEvent& event)
{
    // Returns a drawing function for the pane. The inner lambda copies the pointer, because the
    // parameter is gone by the time the drawing is called.
    auto drawingOf = [](CCumulativePane* pane)
    { return [pane](graphs::Canvas& c, const graphs::Rect& r) { pane->DrawGraph(c, r); }; };
    switch (event.GetId())
    {
    case ID_SAVE_BARS:
    case ID_SAVE_PERCENTILES:
    {
        platform::ConfirmedTarget confirmed; // the file chosen, while it is written
        const std::filesystem::path path = graphs::AskImagePath(this, confirmed);
        if (!path.empty())
            SaveGraph(event.GetId() == ID_SAVE_BARS ? m_bars : m_percentiles, path);
        break;
    }
    case ID_PRINT_BARS:
        graphs::PrintDrawing(this, GetTitle(), drawingOf(m_bars), true);
        break;
    case ID_PRINT_PERCENTILES:
        graphs::PrintDrawing(this, GetTitle(), drawingOf(m_percentiles), true);
        break;
    // Prints the percentiles when they have the focus and the bars in any other case, also when
    // the focus is outside both panes. Save in the constructor follows the same rule.
    case wxID_PRINT:
        graphs::PrintDrawing(this, GetTitle(),
                             drawingOf(FindFocus() == m_percentiles ? m_percentiles : m_bars),
                             false);
        break;
    case ID_EXPORT_PERCENTILES:
        if (CFireStatDoc* doc = Document())
            doc->ExportPercentiles();
        break;
    case ID_HEADER_INFO:
        if (CFireStatDoc* doc = Document())
            doc->ShowHeaderInfo();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------

wxMenuBar* CreateFireStatMenuBar()
{
    // The items carry the ids that CFireStatFrame binds, so an id changed here has to change there
    // too. Each menu passes to the bar or menu it is appended to; the bar itself is left to the
    // caller.
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    auto* save = new wxMenu;
    save->Append(wxID_SAVEAS, "&Report");
    save->Append(ID_SAVE_GRAPH, "&Graph");
    file->AppendSubMenu(save, "&Save");
    auto* print = new wxMenu;
    print->Append(ID_PRINT_REPORT, "&Report\tCtrl+P");
    print->Append(ID_PRINT_GRAPH, "&Graph");
    file->AppendSubMenu(print, "&Print");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");
    auto* view = new wxMenu;
    view->Append(ID_DISCARDED_FIRES, "Discarded &Fires");
    view->Append(ID_DECISION_POINTS, "&Decision Points");
    view->Append(ID_TOVA_FILE, "TOVA &Large Fire Dist File");
    bar->Append(view, "&View");
    auto* options = new wxMenu;
    options->Append(ID_HEADER_INFO, "View &header info...");
    options->Append(ID_ADD_TO_CANDIDATES, "Add To &Candidates List");
    bar->Append(options, "Options");
    return bar;
}

// The menu for CCumulativeFrame. ID_HEADER_INFO is shared with the probability window, and each
// frame answers it with its own document.
wxMenuBar* CreateCumulativeMenuBar()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    auto* save = new wxMenu;
    save->Append(ID_SAVE_BARS, "&Bars");
    save->Append(ID_SAVE_PERCENTILES, "&Percentiles");
    file->AppendSubMenu(save, "&Save");
    file->Append(ID_EXPORT_PERCENTILES, "&Export Percentiles");
    auto* print = new wxMenu;
    print->Append(ID_PRINT_BARS, "&Bars\tCtrl+P");
    print->Append(ID_PRINT_PERCENTILES, "&Percentiles");
    file->AppendSubMenu(print, "&Print");
    file->Append(wxID_PRINT_SETUP, "Print Setup...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");
    auto* options = new wxMenu;
    options->Append(ID_HEADER_INFO, "View Header Info...");
    bar->Append(options, "Options");
    return bar;
}

// The templates are created without keeping a pointer because the manager takes them over and
// deletes them. A caller may pass classes of its own for the documents; these must derive from
// CRichFireDoc and CFireStatDoc, or the casts in OpenFireAnalysisWindows give null.
// wxTEMPLATE_INVISIBLE keeps both out of the file type choices.
void RegisterFireTemplates(wxDocManager* manager, wxClassInfo* fireDoc, wxClassInfo* cumulativeDoc)
{
    new wxDocTemplate(manager, "Fires Probability Analysis", "*.txt", wxEmptyString, "txt",
                      kFireTemplate, kFireTemplate, fireDoc ? fireDoc : CLASSINFO(CRichFireDoc),
                      CLASSINFO(CFireStatView), wxTEMPLATE_INVISIBLE);
    new wxDocTemplate(manager, "Cumulative Fires Analysis", wxEmptyString, wxEmptyString,
                      wxEmptyString, kCumulativeTemplate, kCumulativeTemplate,
                      cumulativeDoc ? cumulativeDoc : CLASSINFO(CFireStatDoc),
                      CLASSINFO(CCumulativeView), wxTEMPLATE_INVISIBLE);
}

// Opens a window for each part that result holds and moves that part into its document. A part
// whose template or document cannot be had is skipped, and the other window still opens.
// reportFile is needed for the probability part alone, whose document loads its text from it.
OpenedWindows OpenFireAnalysisWindows(wxDocManager* manager, FireAnalysisResult& result,
                                      const std::filesystem::path& reportFile,
                                      const std::string& key)
{
    OpenedWindows opened;
    if (result.probability)
    {
        if (wxDocTemplate* temp = FindTemplate(manager, kFireTemplate))
        {
            // CreateDocument builds the document with its view and frame but does not load the
            // file, so OnOpenDocument is called separately. If that fails, the statistics stay in
            // result.
            auto* doc = dynamic_cast<CRichFireDoc*>(temp->CreateDocument(wxString::FromUTF8(reportFile.string()), wxDOC_SILENT));
            if (doc && doc->OnOpenDocument(wxString::FromUTF8(reportFile.string())))
            {
                // The frame exists by now, so the graph pane gets its pointer directly.
                // SetTemporary follows the opening because it marks the file that OnOpenDocument
                // has noted.
                doc->SetFireStats(std::move(result.probability));
                doc->SetLargeFireHistogram(static_cast<int>(result.largeFireHistogram.size()),
                                           result.largeFireHistogram.data());
                doc->SetTemporary(true);
                // The run's own list (never a file of that name it did not write) moves to a
                // new report name, never over anything there.
                if (result.counts.nDiscarded > 0 && !result.discardsFile.empty())
                    if (const KeptDiscards kept = KeepDiscardsList(result.discardsFile);
                        !kept.path.empty())
                        doc->SetDiscardedFiles(kept.path, kept.stamp);
                // With the key 1234 the title reads "1234 Fires Probability Analysis". SetTitle
                // stores it in the document alone, so the frames are labelled one by one; this
                // comes after the opening, which names the window after its file.
                const wxString title = wxString::FromUTF8(key) + " Fires Probability Analysis";
                doc->SetTitle(title);
                for (wxView* view : doc->GetViewsVector())
                    if (view->GetFrame())
                        view->GetFrame()->SetLabel(title);
                opened.fire = doc;
            }
        }
    }
    if (result.cumulative)
    {
        if (wxDocTemplate* temp = FindTemplate(manager, kCumulativeTemplate))
        {
            // This window has no file behind it: the document is created with an empty path and
            // nothing is loaded. Its OnCreate has cleared the statistics by then, so they are set
            // afterwards.
            auto* doc = dynamic_cast<CFireStatDoc*>(temp->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT));
            if (doc)
            {
                doc->SetFireStats(std::move(result.cumulative));
                const wxString title = wxString::FromUTF8(key) + " Cumulative Fires Analysis";
                doc->SetTitle(title);
                for (wxView* view : doc->GetViewsVector())
                    if (view->GetFrame())
                        view->GetFrame()->SetLabel(title);
                opened.cumulative = doc;
            }
        }
    }
    return opened;
}

} // namespace fireui
