/*
 * Shows a finished diurnal analysis in one window per variable, each with a text report beside a
 * graph, and prints or saves either. OpenDiurnalWindows fills a single document from the analysis,
 * then has the template create the views one after another; the id and name of each pass through
 * two file-level variables that OnCreate reads. OnCreate prepares the report text and the graph
 * input once and keeps them in the view. Screen, printer and files all work from these two
 * members, so they show the same data. The document must be filled before its first view is made.
 */
#include "hourly/ui/DiurnalWindow.h"
#include "gui/ReplaceQuestion.h"
#include "gui/WindowCommands.h"

#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "gui/FrameKeys.h"
#include "gui/PrintJob.h"
#include "gui/PrintedPage.h"
#include "gui/PrintedText.h"
#include "hourly/DiurnalGraph.h"

#include "engine/Variables.h"
#include "engine/WeatherFunctions.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <cmath>
#include <sstream>
#include <utility>

// The template creates a view from its run-time class information, with no constructor arguments;
// this is why the variable reaches OnCreate by another way.
wxIMPLEMENT_DYNAMIC_CLASS(CDiurnalDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CDiurnalView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CDiurnalFrame, wxDocMDIChildFrame);

namespace
{
// A static inside a function is built on first use, so the factory can be set from any start-up
// code. While it is empty, OnCreate makes a plain CDiurnalFrame.
hourlyui::FrameFactory& FrameMaker()
{
    static hourlyui::FrameFactory factory;
    return factory;
}

// The variable and name of the next view the template makes.
int g_nextVarId = 0;
std::string g_nextVarName;

// The strings of the analysis are taken as UTF-8; bytes that are not valid UTF-8 give an empty
// string.
wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The graph panel of a view.
class DiurnalGraphPanel : public wxPanel
{
public:
    // The input is not copied: it must outlive the panel and is read again at each paint.
    DiurnalGraphPanel(wxWindow* parent, const DiurnalGraphInput* input)
        : wxPanel(parent, wxID_ANY), m_input(input)
    {
        // The buffered paint DC needs this style. It also stops the system from erasing the
        // background first, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT,
             [this](wxPaintEvent&)
             {
                 wxAutoBufferedPaintDC dc(this);
                 dc.SetBackground(*wxWHITE_BRUSH);
                 dc.Clear();
                 const wxSize size = GetClientSize();
                 // A pane can be squeezed to nothing, and then there is no area to draw in.
                 if (size.x > 0 && size.y > 0)
                 {
                     graphs::DcCanvas canvas(dc);
                     hourly::DrawDiurnalGraph(canvas, {0, 0, size.x, size.y}, *m_input);
                 }
             });
        Bind(wxEVT_SIZE,
             [this](wxSizeEvent& e)
             {
                 // The graph is laid out for the whole client area, so a new size needs a full
                 // repaint and not just the uncovered strip. Skipping the event leaves the normal
                 // size handling in place.
                 Refresh();
                 e.Skip();
             });
    }

private:
    const DiurnalGraphInput* m_input;
};

class ReportPrintout : public wxPrintout
{
public:
    explicit ReportPrintout(const std::string& text) : wxPrintout("Diurnal Report")
    {
        // Splits the report at its line feeds and drops a carriage return before them, which would
        // otherwise be drawn as a character. An empty text gives no lines, yet still one blank
        // page.
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_lines.push_back(U(line));
        }
    }
    void OnPreparePrinting() override
    {
        wxDC* dc = GetDC();
        if (!dc)
            return;
        // The report's lines (149 characters under the hours) are wider than the paper between
        // the margins at 8 points: the font is made small enough for every line to print whole.
        m_font = wxFont();
        Prepare(*dc);
        // Whole lines between the top and bottom margins, and at least one, as the next line
        // divides by it.
        m_perPage = std::max(1, (GetLogicalPageRect().GetHeight() - 2 * m_margin) / m_lineHeight);
        // Rounds up: 130 lines at 60 a page give (130 + 59) / 60 = 3 pages.
        m_pages = std::max<int>(1, static_cast<int>((m_lines.size() + m_perPage - 1) / m_perPage));
    }
    bool OnPrintPage(int page) override
    {
        wxDC* dc = GetDC();
        if (!dc)
            return false;
        // The mapping and the font are set again for each page, but the font chosen in
        // OnPreparePrinting is reused, so the line height agrees with the page count.
        Prepare(*dc);
        // Pages count from 1: at 60 lines a page, page 3 starts at line index 120 and, with 130
        // lines, prints the last ten.
        const std::size_t first = static_cast<std::size_t>(page - 1) * m_perPage;
        for (std::size_t i = first; i < m_lines.size() && i < first + m_perPage; ++i)
            dc->DrawText(m_lines[i], m_margin,
                         m_margin + static_cast<int>(i - first) * m_lineHeight);
        return true;
    }
    bool HasPage(int page) override { return page >= 1 && page <= m_pages; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
    {
        *minPage = *from = 1;
        *maxPage = *to = m_pages;
    }

private:
    // One logical unit is a screen pixel mapped to the paper, so the font has its size in
    // points; the margins are an inch.
    void Prepare(wxDC& dc)
    {
        // The mapping comes first, because the margin, the paper width and the character height
        // below are all measured in the units it sets.
        MapScreenSizeToPaper();
        gui::LayOutPaper(*this, 1.0); // the origin on the paper's corner
        int ppiX = 0, ppiY = 0;
        GetPPIScreen(&ppiX, &ppiY);
        // Screen pixels per inch are one inch in these units; 96 stands in when the screen gives
        // no figure.
        m_margin = ppiY > 0 ? ppiY : 96;
        if (!m_font.IsOk())
        {
            wxFont font(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New"));
            // When the named face is missing the system may put a proportional one in its place,
            // which would break the report's columns; asking for the family alone lets the toolkit
            // choose a fixed-width font.
            if (!font.IsFixedWidth())
                font = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE));
            m_font = graphs::FontFittingLines(font, m_lines,
                                              GetLogicalPaperRect().GetWidth() - 2 * m_margin);
        }
        dc.SetFont(m_font);
        dc.SetTextForeground(*wxBLACK);
        // Never zero, as OnPreparePrinting divides by it.
        m_lineHeight = std::max(1, dc.GetCharHeight());
    }

    std::vector<wxString> m_lines;
    wxFont m_font;
    int m_margin = 96;
    int m_lineHeight = 12;
    int m_perPage = 60;
    int m_pages = 1;
};
} // namespace

// ---- document ---------------------------------------------------------------------------------

CDiurnalDoc::CDiurnalDoc() : m_timeCreated(platform::Get().Now()) {}

DiurnalGraphInput MakeGraphInput(const CDiurnalDoc& doc, int varId, const std::string& varName)
{
    DiurnalGraphInput in;
    // Without an analysis the series keeps its default value, while the labels and dates are still
    // filled in.
    if (doc.m_pAnalysis)
        in.series = hourly::PrepareSeries(*doc.m_pAnalysis, varId);
    in.varId = varId;
    in.varName = varName;
    in.title = doc.m_strTitle;
    in.startYear = doc.m_startYear;
    in.endYear = doc.m_endYear;
    in.startMonth = doc.m_startMonth;
    in.startDay = doc.m_startDay;
    in.endMonth = doc.m_endMonth;
    in.endDay = doc.m_endDay;
    in.records = doc.m_nRecords;
    in.modelDesc = doc.m_strModelDesc;
    in.created = doc.m_timeCreated;
    return in;
}

// ---- drawing ----------------------------------------------------------------------------------

graphs::Drawing DiurnalDrawing(const DiurnalGraphInput& input)
{
    // Captures the input by reference, so the input must outlive the returned function. The views
    // pass their own member for this reason.
    return [&input](graphs::Canvas& canvas, const graphs::Rect& rect)
    { hourly::DrawDiurnalGraph(canvas, rect, input); };
}

bool SaveDiurnalGraphImage(const DiurnalGraphInput& input, const wxString& path)
{
    // The picture has a fixed size of 640 by 480, whatever the size of the window.
    return graphs::SaveDrawingToFile(std::filesystem::path(path.ToStdString(wxConvUTF8)),
                                     {640, 480}, DiurnalDrawing(input));
}

// ---- view -------------------------------------------------------------------------------------

bool CDiurnalView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    // Copied at once, since OpenDiurnalWindows overwrites both variables for the next view.
    m_nVarId = g_nextVarId;
    m_strVarName = g_nextVarName;
    auto* document = static_cast<CDiurnalDoc*>(doc);

    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    wxDocMDIChildFrame* frame = FrameMaker()
                                    ? FrameMaker()(doc, this, parent, "Diurnal Analysis")
                                    : new CDiurnalFrame(doc, this, parent, "Diurnal Analysis");
    // Printing, the file dialogs and OnClose all reach the window through GetFrame, so it is set
    // before any of them can be used.
    SetFrame(frame);

    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto addButton = [&](const wxString& label, void (CDiurnalView::*action)())
    {
        auto* button = new wxButton(panel, wxID_ANY, label);
        // The handler outlives OnCreate, so it takes the view and the action by value; the outer
        // lambda may use references, as it is called only here.
        button->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { (this->*action)(); });
        buttons->Add(button, 0, wxRIGHT, 4);
    };
    addButton("Print Report", &CDiurnalView::PrintReport);
    addButton("Print Graph", &CDiurnalView::PrintGraph);
    addButton("Save Graph...", &CDiurnalView::SaveGraph);
    addButton("Save Report...", &CDiurnalView::SaveReport);
    sizer->Add(buttons, 0, wxALL, 4);

    m_splitter = new wxSplitterWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_3D | wxSP_LIVE_UPDATE);
    m_report = new wxTextCtrl(m_splitter, 1325, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    m_report->SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New")));
    m_graphInput = MakeGraphInput(*document, m_nVarId, m_strVarName);
    // The panel gets the address of a member and not of a local, so it stays good after OnCreate
    // returns.
    m_graph = new DiurnalGraphPanel(m_splitter, &m_graphInput);
    m_splitter->SplitVertically(m_report, m_graph, 400);
    // Equals the 4 pixels that a widened pane leaves for the other; a larger minimum would stop
    // the sash short of that.
    m_splitter->SetMinimumPaneSize(4);
    sizer->Add(m_splitter, 1, wxEXPAND);
    panel->SetSizer(sizer);

    if (document->m_pAnalysis)
    {
        // Kept as a string beside the text control, so that printing and saving use the formatted
        // text itself and not what the control makes of it.
        m_reportText = hourly::FormatDiurnalReport(
            hourly::MakeReportInput(*document->m_pAnalysis, m_nVarId, m_strVarName));
        m_report->SetValue(U(m_reportText));
        m_report->SetInsertionPoint(0);
    }
    // A double-click in a pane widens it over the other.
    auto maximise = [this](wxWindow* pane)
    {
        const int total = m_splitter->GetClientSize().GetWidth();
        // In a splitter 900 wide, a double-click on the report puts the sash at 896 and one on the
        // graph puts it at 4. The narrow strip keeps the sash within reach of the mouse.
        m_splitter->SetSashPosition(pane == m_report ? total - 4 : 4);
    };
    m_report->Bind(wxEVT_LEFT_DCLICK, [this, maximise](wxMouseEvent&) { maximise(m_report); });
    m_graph->Bind(wxEVT_LEFT_DCLICK, [this, maximise](wxMouseEvent&) { maximise(m_graph); });

    // The File commands of the window.
    const std::pair<int, void (CDiurnalView::*)()> commands[] = {
        {wxID_PRINT, &CDiurnalView::PrintReport},
        {diurnalcmd::ID_PRINT_GRAPH, &CDiurnalView::PrintGraph},
        {diurnalcmd::ID_SAVE_GRAPH, &CDiurnalView::SaveGraph},
        {diurnalcmd::ID_SAVE_REPORT, &CDiurnalView::SaveReport}};
    for (const auto& [id, action] : commands)
    {
        // The same member functions as the buttons call, so menu and button cannot differ. The
        // action is copied into a capture of its own because a C++17 lambda cannot capture a
        // structured binding directly.
        frame->Bind(
            wxEVT_MENU, [this, action = action](wxCommandEvent&) { (this->*action)(); }, id);
        // Answered here without skipping, so no handler further up can grey these commands out.
        frame->Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
    }
    // The main window's Save (Ctrl+S) saves the report, which Ctrl+P prints.
    gui::AnswerFrameCommand(*frame, wxID_SAVE, diurnalcmd::ID_SAVE_REPORT);

    std::string key = document->m_pAnalysis ? document->m_pAnalysis->m_workingSet.key : "";
    // The key may be padded with blanks, which would leave a gap before the dash in the title and
    // in the file names proposed from it.
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    frame->SetTitle(U(key) + " - " + U(m_strVarName) + " Diurnal Analysis");
    frame->Show(true);
    return true;
}

bool CDiurnalView::OnClose(bool deleteWindow)
{
    // The base class may refuse to close, for instance when the document does; the window must
    // then stay untouched.
    if (!wxView::OnClose(deleteWindow))
        return false;
    // Done while the frame still exists, so that the document manager does not keep a closing view
    // as its current one.
    Activate(false);
    if (deleteWindow && GetFrame())
    {
        // With deleteWindow false the frame is already being closed by its own handler and must
        // not be destroyed again. Clearing the pointer keeps the view from using a window on its
        // way out.
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void CDiurnalView::PrintReport()
{
    // The application's printer and paper (Print Setup, the landscape switch of graphs).
    wxPrintDialogData data(graphs::DrawingPrintData());
    // The report prints whole: the dialog offers no page range, no selection and no printing to a
    // file.
    data.EnablePageNumbers(false);
    data.EnableSelection(false);
    data.EnablePrintToFile(false);
    wxPrinter printer(&data);
    ReportPrintout printout(m_reportText);
    gui::RunPrintJob(printer, GetFrame(), printout, true, "Couldn't print document.");
}

void CDiurnalView::PrintGraph()
{
    graphs::PrintDrawing(GetFrame(), "Diurnal Graph", DiurnalDrawing(m_graphInput));
}

wxString CDiurnalView::ProposedFileName(const wxString& extension) const
{
    // The window's title, which says what it shows, with its extension; no folder separator.
    auto* frame = dynamic_cast<wxTopLevelWindow*>(GetFrame());
    wxString name = frame ? frame->GetTitle() : wxString("Diurnal Analysis");
    name.Replace("/", "-");
    return name + "." + extension;
}

void CDiurnalView::SaveGraph()
{
    corvath::CAppState& app = corvath::AppState();
    wxFileDialog dialog(GetFrame(), "Save As", app.DialogFolder().string(),
                        ProposedFileName(U(app.GetImageExtension())),
                        U(corvath::WxFilter(app.GetImageFilter())), wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = dialog.GetPath();
    // Looks for a dot in the last part of the path only, so one in a folder name does not count:
    // "/data/v1.2/graph" gets the extension, while "/data/graph.old" is left as typed.
    if (path.AfterLast('/').Find('.') == wxNOT_FOUND)
        path += "." + U(app.GetImageExtension());
    // Asked here and not by the file dialog, which was opened without its overwrite prompt: the
    // name may just have gained an extension, and the question must concern the file really
    // written.
    const platform::ConfirmedTarget confirmed =
        gui::MayReplace(std::filesystem::path(path.utf8_string()));
    if (!confirmed)
        return;
    if (SaveDiurnalGraphImage(m_graphInput, path))
    {
        // The folder and the image type become the next proposal only after a successful save; a
        // cancelled or failed one changes neither.
        app.SetLastFolder(path.ToStdString(wxConvUTF8));
        app.SetImageType(path.AfterLast('.').ToStdString());
    }
}

void CDiurnalView::SaveReport()
{
    corvath::CAppState& app = corvath::AppState();
    wxFileDialog dialog(GetFrame(), "Save As", app.DialogFolder().string(), ProposedFileName("txt"),
                        "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = dialog.GetPath();
    // As for the graph, the extension is added before the question about replacing, so that both
    // concern the same file.
    if (path.AfterLast('/').Find('.') == wxNOT_FOUND)
        path += ".txt";
    const platform::ConfirmedTarget confirmed =
        gui::MayReplace(std::filesystem::path(path.utf8_string()));
    if (!confirmed)
        return;
    wxBusyCursor busy;
    // Written whole or not at all: a file the disk cannot take whole is not left behind.
    platform::OutputFile out(std::filesystem::path(path.utf8_string()));
    if (!out.IsOpen())
    {
        platform::Get().Message("Error opening target file");
        return;
    }
    out.Write(m_reportText);
    // The result of the whole write is judged here: a value other than zero is the error, and the
    // last folder then stays as it was.
    if (const int error = out.Commit())
    {
        platform::Get().Message(platform::WriteFailureText(
            "Error writing target file: nothing was saved.", error, path.utf8_string()));
        return;
    }
    app.SetLastFolder(path.ToStdString(wxConvUTF8));
}

// ---- frame --------------------------------------------------------------------------------------

CDiurnalFrame::CDiurnalFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                             const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title)
{
}

// The save and print identifiers must be those OnCreate binds on the frame. Print Setup and Exit
// are not among them and are left to handlers outside the view. Each submenu belongs to the menu
// it is appended to, and the caller takes over the bar.
wxMenuBar* CreateDiurnalMenuBar()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    auto* save = new wxMenu;
    save->Append(diurnalcmd::ID_SAVE_GRAPH, "&Graph");
    save->Append(diurnalcmd::ID_SAVE_REPORT, "&Report");
    file->AppendSubMenu(save, "&Save");
    auto* print = new wxMenu;
    print->Append(wxID_PRINT, "&Report\tCtrl+P");
    print->Append(diurnalcmd::ID_PRINT_GRAPH, "&Graph");
    file->AppendSubMenu(print, "&Print");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");
    return bar;
}

// ---- opening ------------------------------------------------------------------------------------

namespace hourlyui
{

void SetFrameFactory(FrameFactory factory)
{
    // Affects only windows opened afterwards; passing an empty factory brings back the plain
    // frame.
    FrameMaker() = std::move(factory);
}

wxDocTemplate* RegisterDiurnalTemplate(wxDocManager* manager)
{
    // The template adds itself to the manager, which then owns it, so the returned pointer must
    // not be deleted. Being invisible, it is not offered when the user creates or opens a
    // document.
    return new wxDocTemplate(manager, "Diurnal Analysis", wxString(), wxString(), wxString(),
                             "DiurnalView", "DiurnalView", CLASSINFO(CDiurnalDoc),
                             CLASSINFO(CDiurnalView), wxTEMPLATE_INVISIBLE);
}

std::vector<CDiurnalView*> OpenDiurnalWindows(wxDocManager* manager,
                                              std::shared_ptr<hourly::CDiurnalAnalysis> analysis,
                                              const std::vector<hourly::VariableChoice>& variables,
                                              const void* connection)
{
    std::vector<CDiurnalView*> views;
    // Without a manager, an analysis or a variable no document is made, and the caller gets an
    // empty list.
    if (!manager || !analysis || variables.empty())
        return views;
    // The template is looked up by its document name and registered only when missing, so opening
    // windows repeatedly does not pile up templates.
    wxDocTemplate* found = nullptr;
    for (wxList::compatibility_iterator node = manager->GetTemplates().GetFirst(); node;
         node = node->GetNext())
    {
        auto* t = static_cast<wxDocTemplate*>(node->GetData());
        if (t->GetDocumentName() == "DiurnalView")
            found = t;
    }
    if (!found)
        found = RegisterDiurnalTemplate(manager);

    auto* doc = new CDiurnalDoc;
    doc->SetDocumentTemplate(found);
    doc->SetDocumentName("DiurnalView");
    const ClimWorkingSet& ws = analysis->m_workingSet;
    doc->m_startYear = ws.startYear;
    doc->m_endYear = ws.endYear;
    // The working set names its months, while the document keeps them as numbers.
    doc->m_startMonth = MonthFromName(ws.startMonth);
    doc->m_endMonth = MonthFromName(ws.endMonth);
    doc->m_startDay = ws.startDay;
    doc->m_endDay = ws.endDay;
    doc->m_nRecords = analysis->m_nRecords;
    doc->m_strModelDesc = analysis->m_strModelDesc;
    std::string title = analysis->m_strTitle;
    while (!title.empty() && title.back() == ' ')
        title.pop_back();
    doc->m_strTitle = title;
    doc->m_strRunStamp = analysis->m_strRunStamp;
    // Moved after the last read through the pointer, which is null from here on. The document now
    // shares ownership, so the analysis lives at least as long as the windows that show it.
    doc->m_pAnalysis = std::move(analysis);
    doc->m_connection = connection;
    doc->SetTitle(U(title));
    manager->AddDocument(doc);
    for (const hourly::VariableChoice& v : variables)
    {
        // Must come directly before CreateView, which calls OnCreate before it returns; a value
        // set later would reach the following window.
        g_nextVarId = v.id;
        g_nextVarName = v.name;
        wxView* view = found->CreateView(doc, wxDOC_NEW);
        // A view that could not be created comes back as null and is left out, so the result can
        // be shorter than the list of variables.
        if (auto* diurnal = dynamic_cast<CDiurnalView*>(view))
            views.push_back(diurnal);
    }
    doc->UpdateAllViews();
    return views;
}

} // namespace hourlyui
