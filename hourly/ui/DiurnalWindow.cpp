#include "hourly/ui/DiurnalWindow.h"

#include "engine/Variables.h"
#include "engine/WeatherFunctions.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/print.h>
#include <wx/quantize.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>

#include <cmath>
#include <fstream>
#include <sstream>

wxIMPLEMENT_DYNAMIC_CLASS(CDiurnalDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CDiurnalView, wxView);

namespace
{
constexpr const char* kVersion = "4.2 build 24.19";

hourlyui::FrameFactory& FrameMaker()
{
    static hourlyui::FrameFactory factory;
    return factory;
}

// The variable and name of the next view the template makes.
int g_nextVarId = 0;
std::string g_nextVarName;

wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// Text whose baseline lies at y, centred on x, right-aligned to x or left-aligned at x.
enum class Align
{
    Left,
    Centre,
    Right
};
void TextAtBaseline(wxDC& dc, const wxString& text, int x, int y, Align align)
{
    wxCoord w = 0, h = 0, descent = 0;
    dc.GetTextExtent(text, &w, &h, &descent);
    int left = x;
    if (align == Align::Centre)
        left = x - w / 2;
    else if (align == Align::Right)
        left = x - w;
    dc.DrawText(text, left, y - (h - descent));
}

// The graph panel of a view.
class DiurnalGraphPanel : public wxPanel
{
public:
    DiurnalGraphPanel(wxWindow* parent, const DiurnalGraphInput* input)
        : wxPanel(parent, wxID_ANY), m_input(input)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT,
             [this](wxPaintEvent&)
             {
                 wxAutoBufferedPaintDC dc(this);
                 dc.SetBackground(*wxWHITE_BRUSH);
                 dc.Clear();
                 const wxRect rect = GetClientRect();
                 if (!rect.IsEmpty())
                     DrawDiurnalGraph(dc, rect, *m_input);
             });
        Bind(wxEVT_SIZE,
             [this](wxSizeEvent& e)
             {
                 Refresh();
                 e.Skip();
             });
    }

private:
    const DiurnalGraphInput* m_input;
};

class GraphPrintout : public wxPrintout
{
public:
    explicit GraphPrintout(const DiurnalGraphInput& input)
        : wxPrintout("Diurnal Graph"), m_input(input)
    {
    }
    bool OnPrintPage(int) override
    {
        wxDC* dc = GetDC();
        if (!dc)
            return false;
        int w = 0, h = 0;
        GetPageSizePixels(&w, &h);
        FitThisSizeToPage(wxSize(w, h));
        DrawDiurnalGraph(*dc, wxRect(0, 0, w, h), m_input);
        return true;
    }
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
    {
        *minPage = *maxPage = *from = *to = 1;
    }

private:
    const DiurnalGraphInput& m_input;
};

class ReportPrintout : public wxPrintout
{
public:
    explicit ReportPrintout(const std::string& text) : wxPrintout("Diurnal Report")
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_lines.push_back(line);
        }
    }
    void OnPreparePrinting() override
    {
        wxDC* dc = GetDC();
        int w = 0, h = 0;
        GetPageSizePixels(&w, &h);
        int ppiX = 0, ppiY = 0;
        GetPPIPrinter(&ppiX, &ppiY);
        m_margin = ppiY > 0 ? ppiY : 72; // one inch
        dc->SetFont(Font(ppiY));
        m_lineHeight = std::max(1, dc->GetCharHeight());
        m_perPage = std::max(1, (h - 2 * m_margin) / m_lineHeight);
        m_pages = std::max<int>(1, static_cast<int>((m_lines.size() + m_perPage - 1) / m_perPage));
    }
    bool OnPrintPage(int page) override
    {
        wxDC* dc = GetDC();
        int ppiX = 0, ppiY = 0;
        GetPPIPrinter(&ppiX, &ppiY);
        dc->SetFont(Font(ppiY));
        const std::size_t first = static_cast<std::size_t>(page - 1) * m_perPage;
        for (std::size_t i = first; i < m_lines.size() && i < first + m_perPage; ++i)
            dc->DrawText(U(m_lines[i]), m_margin,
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
    static wxFont Font(int ppiY)
    {
        const int points = 8;
        wxFont font(wxFontInfo().Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New"));
        font.SetPixelSize(wxSize(0, std::max(1, points * (ppiY > 0 ? ppiY : 72) / 72)));
        return font;
    }
    std::vector<std::string> m_lines;
    int m_margin = 72;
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

void DrawDiurnalGraph(wxDC& dc, const wxRect& rect, const DiurnalGraphInput& in)
{
    const int l = rect.GetLeft();
    const int t = rect.GetTop();
    const int r = rect.GetRight() + 1;
    const int b = rect.GetBottom() + 1;
    const int width = r - l;
    const int height = b - t;
    const int L = l + width / 8;
    const int R = r - width / 80;
    const int T = t + height / 10;
    const int B = b - 2 * (height / 10);

    const wxPen thick(*wxBLACK, 2, wxPENSTYLE_SOLID);
    const wxPen thin(*wxBLACK, 1, wxPENSTYLE_SOLID);
    auto font = [](int pixelHeight, bool bold)
    {
        wxFont f(wxFontInfo().Family(wxFONTFAMILY_SWISS).FaceName("helvetica").Bold(bold));
        f.SetPixelSize(wxSize(0, std::max(1, pixelHeight)));
        return f;
    };
    const wxFont titleFont = font((T - t) / 2, true);
    const wxFont axisFont = font((L - l) / 4, true);
    const wxFont tickFont = font((T - t) / 3, false);

    dc.SetPen(thin);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(l, t, width, height);
    dc.SetPen(thick);
    dc.DrawLine(R, B, L, B);
    dc.DrawLine(L, B, L, T);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    // Title block.
    dc.SetFont(titleFont);
    const int centre = L + (R - L) / 2;
    TextAtBaseline(dc, U(in.title), centre, t + (T - t) / 3 + 1, Align::Centre);
    const wxString years = in.startYear == in.endYear
                               ? wxString::Format("%d", in.startYear)
                               : wxString::Format("%d - %d", in.startYear, in.endYear);
    TextAtBaseline(dc, years, centre, t + 2 * ((T - t) / 3) + 4, Align::Centre);
    TextAtBaseline(
        dc, wxString::Format("%d/%d - %d/%d", in.startMonth, in.startDay, in.endMonth, in.endDay),
        centre, T + 4 + dc.GetCharHeight(), Align::Centre);
    TextAtBaseline(dc, "Hour of Day", centre, B + 2 * ((b - B) / 3), Align::Centre);

    // The value axis title, turned 90 degrees.
    const bool wind = in.varId == 23;
    dc.SetFont(axisFont);
    const wxString axis = U((wind ? "Mode " : "Avg ") + in.varName);
    wxCoord aw = 0, ah = 0;
    dc.GetTextExtent(axis, &aw, &ah);
    dc.DrawRotatedText(axis, l + (L - l) / 3 - ah / 2, (B + T) / 2 + aw / 2, 90);

    // Value ticks.
    dc.SetFont(tickFont);
    dc.SetPen(thin);
    const int labelX = L - (L - l) / 10;
    const double max = in.series.max > 0 ? in.series.max : 0.1;
    if (wind)
    {
        static const char* const kNames[] = {"Calm", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
        for (int k = 0; k < 9; ++k)
        {
            const int y = B - static_cast<int>(k / 9.0 * (B - T));
            TextAtBaseline(dc, kNames[k], labelX, y, Align::Right);
            dc.DrawLine(labelX, y, L, y);
        }
    }
    else if (in.series.tickStep > 0)
    {
        const double step = in.series.tickStep;
        for (int k = 0;; ++k)
        {
            const int y = B - static_cast<int>(k * step / max * (B - T));
            if (y < T)
                break;
            const double v = k * step;
            const wxString label = step < 1    ? wxString::Format("%.1f ", v)
                                   : step < 10 ? wxString::Format("%.0f ", v)
                                               : wxString::Format("%5.0f ", v);
            TextAtBaseline(dc, label, labelX, y, Align::Right);
            dc.DrawLine(labelX, y, L, y);
            if (k > 1000)
                break;
        }
    }

    // Hour ticks.
    const double d = (R - L) / 25.0;
    const int x0 = L + (R - L) / 50;
    const int tickEnd = B + (b - B) / 10;
    for (int h = 0; h < 24; ++h)
    {
        const int x = x0 + static_cast<int>(h * d);
        dc.DrawLine(x, B, x, tickEnd);
        if (h % 2 == 0)
        {
            const wxString label = wxString::Format("%d", h);
            wxCoord w = 0, th = 0;
            dc.GetTextExtent(label, &w, &th);
            dc.DrawText(label, x - w / 2, tickEnd);
        }
    }

    // The curve through the hours with a value.
    std::vector<wxPoint> run;
    auto flush = [&dc, &run]()
    {
        if (run.size() > 1)
            dc.DrawLines(static_cast<int>(run.size()), run.data());
        run.clear();
    };
    for (int h = 0; h < 24; ++h)
    {
        if (!in.series.has[static_cast<std::size_t>(h)])
        {
            flush();
            continue;
        }
        const double v = in.series.value[static_cast<std::size_t>(h)];
        run.emplace_back(x0 + static_cast<int>(h * d), B - static_cast<int>(v / max * (B - T)));
    }
    flush();

    // Footer, right-aligned to R and bottom-aligned.
    const int th = dc.GetCharHeight();
    auto footer = [&](const wxString& text, int y)
    {
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(text, &w, &h);
        dc.DrawText(text, R - w, y - h);
    };
    if (GetVariableModelGroup(in.varId) == 1 && !in.modelDesc.empty())
        footer(U("Model: " + in.modelDesc), B + 4 * th);
    footer(wxString::Format("%ld Wx Observations", in.records), B + 5 * th);
    footer(wxString::Format("CV+%s %s", kVersion,
                            platform::FormatTime(in.created, "%m/%d/%Y-%H:%M").c_str()),
           B + 6 * th);
}

bool SaveDiurnalGraphImage(const DiurnalGraphInput& input, const wxString& path)
{
    wxBitmap bitmap(640, 480, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawDiurnalGraph(dc, wxRect(0, 0, 640, 480), input);
    }
    wxImage image = bitmap.ConvertToImage();
    wxString ext = path.AfterLast('.').Lower();
    wxBitmapType type = wxBITMAP_TYPE_BMP;
    if (ext == "png")
        type = wxBITMAP_TYPE_PNG;
    else if (ext == "jpg" || ext == "jpeg")
        type = wxBITMAP_TYPE_JPEG;
    else if (ext == "tif" || ext == "tiff")
        type = wxBITMAP_TYPE_TIFF;
    else if (ext == "gif")
    {
        type = wxBITMAP_TYPE_GIF;
        wxImage reduced;
        if (wxQuantize::Quantize(image, reduced, 256))
            image = reduced;
    }
    if (!wxImage::FindHandler(type))
        wxInitAllImageHandlers();
    if (!image.SaveFile(path, type))
    {
        platform::Get().Message("Save image failed.");
        return false;
    }
    return true;
}

// ---- view -------------------------------------------------------------------------------------

bool CDiurnalView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    m_nVarId = g_nextVarId;
    m_strVarName = g_nextVarName;
    auto* document = static_cast<CDiurnalDoc*>(doc);

    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    wxDocMDIChildFrame* frame =
        FrameMaker() ? FrameMaker()(doc, this, parent, "Diurnal Analysis")
                     : new wxDocMDIChildFrame(doc, this, parent, wxID_ANY, "Diurnal Analysis");
    SetFrame(frame);

    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto addButton = [&](const wxString& label, void (CDiurnalView::*action)())
    {
        auto* button = new wxButton(panel, wxID_ANY, label);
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
    m_graph = new DiurnalGraphPanel(m_splitter, &m_graphInput);
    m_splitter->SplitVertically(m_report, m_graph, 400);
    m_splitter->SetMinimumPaneSize(4);
    sizer->Add(m_splitter, 1, wxEXPAND);
    panel->SetSizer(sizer);

    if (document->m_pAnalysis)
    {
        m_reportText = hourly::FormatDiurnalReport(
            hourly::MakeReportInput(*document->m_pAnalysis, m_nVarId, m_strVarName));
        m_report->SetValue(U(m_reportText));
        m_report->SetInsertionPoint(0);
    }
    // A double-click in a pane widens it over the other.
    auto maximise = [this](wxWindow* pane)
    {
        const int total = m_splitter->GetClientSize().GetWidth();
        m_splitter->SetSashPosition(pane == m_report ? total - 4 : 4);
    };
    m_report->Bind(wxEVT_LEFT_DCLICK, [this, maximise](wxMouseEvent&) { maximise(m_report); });
    m_graph->Bind(wxEVT_LEFT_DCLICK, [this, maximise](wxMouseEvent&) { maximise(m_graph); });

    std::string key = document->m_pAnalysis ? document->m_pAnalysis->m_workingSet.key : "";
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    frame->SetTitle(U(key) + " - " + U(m_strVarName) + " Diurnal Analysis");
    frame->Show(true);
    return true;
}

bool CDiurnalView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    if (deleteWindow && GetFrame())
    {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void CDiurnalView::PrintReport()
{
    wxPrinter printer;
    ReportPrintout printout(m_reportText);
    if (!printer.Print(GetFrame(), &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        platform::Get().Message("Couldn't print document.");
}

void CDiurnalView::PrintGraph()
{
    wxPrintData data;
    data.SetOrientation(wxLANDSCAPE);
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    GraphPrintout printout(m_graphInput);
    if (!printer.Print(GetFrame(), &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        platform::Get().Message("Couldn't print document.");
}

void CDiurnalView::SaveGraph()
{
    corvath::CAppState& app = corvath::AppState();
    wxFileDialog dialog(GetFrame(), "Save As", app.DialogFolder().string(), wxString(),
                        U(corvath::WxFilter(app.GetImageFilter())),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = dialog.GetPath();
    if (path.AfterLast('/').Find('.') == wxNOT_FOUND)
        path += "." + U(app.GetImageExtension());
    if (SaveDiurnalGraphImage(m_graphInput, path))
    {
        app.SetLastFolder(path.ToStdString(wxConvUTF8));
        app.SetImageType(path.AfterLast('.').ToStdString());
    }
}

void CDiurnalView::SaveReport()
{
    corvath::CAppState& app = corvath::AppState();
    wxFileDialog dialog(GetFrame(), "Save As", app.DialogFolder().string(), wxString(),
                        "Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString path = dialog.GetPath();
    if (path.AfterLast('/').Find('.') == wxNOT_FOUND)
        path += ".txt";
    wxBusyCursor busy;
    std::ofstream out(path.ToStdString(wxConvUTF8), std::ios::binary);
    out << m_reportText;
    if (!out)
    {
        platform::Get().Message("Error opening target file");
        return;
    }
    app.SetLastFolder(path.ToStdString(wxConvUTF8));
}

// ---- opening ------------------------------------------------------------------------------------

namespace hourlyui
{

void SetFrameFactory(FrameFactory factory)
{
    FrameMaker() = std::move(factory);
}

wxDocTemplate* RegisterDiurnalTemplate(wxDocManager* manager)
{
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
    if (!manager || !analysis || variables.empty())
        return views;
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
    doc->m_pAnalysis = std::move(analysis);
    doc->m_connection = connection;
    doc->SetTitle(U(title));
    manager->AddDocument(doc);
    for (const hourly::VariableChoice& v : variables)
    {
        g_nextVarId = v.id;
        g_nextVarName = v.name;
        wxView* view = found->CreateView(doc, wxDOC_NEW);
        if (auto* diurnal = dynamic_cast<CDiurnalView*>(view))
            views.push_back(diurnal);
    }
    doc->UpdateAllViews();
    return views;
}

} // namespace hourlyui
