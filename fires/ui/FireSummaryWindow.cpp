/*
 * Shows a fire occurrence summary as charts in an MDI child window and opens its text reports.
 * OpenFireSummary creates the document through the registered template, moves the summary into it
 * and calls OnInitialUpdate, which gives the view a borrowed pointer and the chart scales. From
 * then on painting, Save As and Print all go through CFireSumView::Draw and differ only in the
 * canvas and rectangle they pass. The reports are written to a temporary file first and need the
 * document but not the view.
 */
#include "fires/ui/FireSummaryWindow.h"
#include "gui/WindowCommands.h"

#include "engine/TempReport.h"
#include "fires/ui/FireCommands.h"
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "gui/ViewFrames.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>

wxIMPLEMENT_DYNAMIC_CLASS(CFireSumDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CFireSumView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CFireSumWnd, wxDocMDIChildFrame);

namespace
{

constexpr const char* kTimeFormat = "%m/%d/%Y   at  %I:%M:%S %p";

// Writes a report into a new temporary file of the database folder and opens it.
void OpenReport(const std::string& text, const std::string& title)
{
    std::filesystem::path path;
    if (const int error = WriteTempReportFile(corvath::AppState().m_strDatabaseFolder, text, path))
    {
        platform::ShowError(platform::WriteFailureText(
            "ERROR: Unable to create report file:\n" + path.string(), error, path.string()));
        return;
    }
    // With no window opened, nothing will show the file, so it is removed rather than left in the
    // database folder.
    if (!reports::OpenReportWindow(path, title))
    {
        platform::RemoveUnlessInUse(path);
    }
}

// The drawing area of the window.
class CFireSumPane : public wxWindow
{
public:
    CFireSumPane(wxWindow* parent, CFireSumView* view)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
          m_view(view)
    {
        // wxBufferedPaintDC needs this style: the background is not erased separately, so OnPaint
        // has to fill the whole area itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CFireSumPane::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        // The paint DC is made before any test, because on Windows a paint handler that returns
        // without one leaves the area marked as needing paint. A window that has no summary yet is
        // therefore plain white.
        wxBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxSize size = GetClientSize();
        if (size.x <= 0 || size.y <= 0 || !m_view->Summary())
            return;
        graphs::DcCanvas canvas(dc);
        m_view->Draw(canvas, {0, 0, size.x, size.y});
    }
    CFireSumView* m_view;
};

} // namespace

void CFireSumDoc::ViewGraphData()
{
    if (!m_summary)
        return;
    OpenReport(fires::FireSummaryReport(*m_summary, platform::NowText(kTimeFormat), m_strHeader),
               "Fires Occurrence Summary");
}

void CFireSumDoc::ViewClassDefinitions()
{
    OpenReport(fires::FireClassDefinitions(platform::NowText(kTimeFormat)),
               "Fire Size and Cause Class Definitions");
}

bool CFireSumView::OnCreate(wxDocument* doc, long)
{
    // The window can only be a child of an MDI main window; returning false makes the template
    // give up the view.
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    SetFrame(new CFireSumWnd(doc, this, parent, doc->GetUserReadableName()));
    return true;
}

bool CFireSumView::OnClose(bool deleteWindow)
{
    return gui::CloseViewFrame(*this, deleteWindow);
}

// Called by OpenFireSummary after SetSummary; wxWidgets does not call it by itself. The scales are
// worked out once here and kept for every later Draw, so a document given another summary needs
// another call.
void CFireSumView::OnInitialUpdate()
{
    if (auto* doc = dynamic_cast<CFireSumDoc*>(GetDocument()))
        m_pSummary = doc->Summary();
    if (m_pSummary)
        m_scales = fires::ComputeScales(*m_pSummary);
    if (auto* frame = dynamic_cast<CFireSumWnd*>(GetFrame()))
        frame->Pane()->Refresh();
}

void CFireSumView::Draw(graphs::Canvas& canvas, const graphs::Rect& rect) const
{
    if (m_pSummary)
        fires::DrawFireSummary(canvas, rect, *m_pSummary, m_scales);
}

void CFireSumView::SaveAs()
{
    if (!m_pSummary)
        return;
    platform::ConfirmedTarget confirmed; // the file chosen, while it is written
    const auto path = graphs::AskImagePath(GetFrame(), confirmed);
    if (path.empty())
        return;
    // The lambda draws afresh into the 800 x 600 rectangle instead of copying the window, so the
    // image does not depend on the window's size.
    graphs::SaveDrawingToFile(path, {800, 600},
                              [this](graphs::Canvas& canvas, const graphs::Rect& rect)
                              { Draw(canvas, rect); });
}

void CFireSumView::Print()
{
    if (!m_pSummary)
        return;
    // The printer's orientation as it is set up (no landscape switch here).
    graphs::PrintDrawing(
        GetFrame(), GetFrame()->GetLabel(),
        [this](graphs::Canvas& canvas, const graphs::Rect& rect) { Draw(canvas, rect); }, false);
}

CFireSumWnd::CFireSumWnd(wxDocument* doc, CFireSumView* view, wxMDIParentFrame* parent,
                         const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title)
{
    m_pane = new CFireSumPane(this, view);
    Bind(
        wxEVT_MENU, [view](wxCommandEvent&) { view->SaveAs(); }, wxID_SAVEAS);
    Bind(
        wxEVT_MENU, [view](wxCommandEvent&) { view->Print(); }, wxID_PRINT);
    Bind(
        wxEVT_MENU,
        [doc](wxCommandEvent&)
        {
            if (auto* d = dynamic_cast<CFireSumDoc*>(doc))
                d->ViewGraphData();
        },
        firecmd::ID_VIEW_GRAPH_DATA);
    Bind(
        wxEVT_MENU,
        [doc](wxCommandEvent&)
        {
            if (auto* d = dynamic_cast<CFireSumDoc*>(doc))
                d->ViewClassDefinitions();
        },
        firecmd::ID_VIEW_CLASS_DEFINITIONS);
}

namespace firesui
{

wxDocTemplate* RegisterFireSummaryTemplate(wxDocManager* manager, wxClassInfo* documentClass)
{
    // OpenFireSummary finds the template by the name FireSummary, so the two must agree. A given
    // class must derive from CFireSumDoc, or the cast there fails and no window opens.
    return new wxDocTemplate(manager, "Fire Summary", wxEmptyString, wxEmptyString, wxEmptyString,
                             "FireSummary", "FireSummary",
                             documentClass ? documentClass : CLASSINFO(CFireSumDoc),
                             CLASSINFO(CFireSumView), wxTEMPLATE_INVISIBLE);
}

wxMenuBar* CreateFireSummaryMenuBar()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    file->Append(wxID_SAVEAS, "&Save As...");
    file->Append(wxID_PRINT, "&Print...\tCtrl+P");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");
    auto* options = new wxMenu;
    options->Append(firecmd::ID_VIEW_CLASS_DEFINITIONS, "View Class Definitions...");
    options->Append(firecmd::ID_VIEW_GRAPH_DATA, "View Graph &Data");
    bar->Append(options, "&Options");
    return bar;
}

CFireSumView* OpenFireSummary(wxDocManager* manager, std::unique_ptr<CFireSummary> summary,
                              const std::string& title, const std::string& header)
{
    wxDocTemplate* temp = gui::FindDocTemplate(*manager, "FireSummary");
    if (!temp)
        return nullptr;
    auto* doc =
        dynamic_cast<CFireSumDoc*>(temp->CreateDocument(wxEmptyString, wxDOC_NEW | wxDOC_SILENT));
    if (!doc)
        return nullptr;
    // On the two returns above the parameter still owns the summary and deletes it; from here on
    // the document does.
    doc->SetSummary(std::move(summary));
    doc->m_strHeader = header;
    doc->SetTitle(wxString::FromUTF8(title));
    auto* view = dynamic_cast<CFireSumView*>(doc->GetFirstView());
    if (!view)
        view = dynamic_cast<CFireSumView*>(temp->CreateView(doc, wxDOC_NEW));
    if (!view)
        return nullptr;
    if (wxWindow* frame = view->GetFrame())
    {
        // The frame was built before SetTitle gave the document its name, so its label is set
        // here. OnInitialUpdate comes before Show so that the first paint already has the summary
        // and its scales.
        frame->SetLabel(wxString::FromUTF8(title));
        view->OnInitialUpdate();
        frame->Show(true);
        view->Activate(true);
    }
    return view;
}

} // namespace firesui
