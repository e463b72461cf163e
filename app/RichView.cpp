#include "RichView.h"

#include "RichDoc.h"
#include "RichFrame.h"
#include "app/core/AppState.h"
#include "app/core/ReportFiles.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/fontenum.h>
#include <wx/mdi.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <filesystem>
#include <system_error>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(CRichView, wxView);

namespace
{

// The application's printer settings when it keeps them, else settings of this module.
wxPrintData& ApplicationPrintData()
{
    static wxPrintData fallback;
    return fallback;
}

void SetCurrentFolder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return;
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
}

// The report text laid out on pages: half-inch margins at the left, top and bottom, no right
// margin (a long line runs off the paper), each page drawn at most once per print job.
class CRichPrintout : public wxPrintout
{
public:
    CRichPrintout(CRichView* view, const wxString& text) : wxPrintout("Corvath Report"), m_view(view)
    {
        wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
        while (lines.HasMoreTokens())
            m_lines.push_back(lines.GetNextToken());
        if (!m_lines.empty() && m_lines.back().empty())
            m_lines.pop_back();
    }

    void OnPreparePrinting() override
    {
        wxDC* dc = GetDC();
        if (!dc)
            return;
        ScaleToPaper(*dc);
        int pageW = 0, pageH = 0;
        GetPageSizeMM(&pageW, &pageH);
        const int pageHeight = static_cast<int>(pageH / 25.4 * m_unitsPerInch);
        m_pages = corvath::PaginateLines(
            m_lines.size(), corvath::LinesPerPage(pageHeight - 2 * Twips(corvath::kReportMarginTwips),
                                                  m_lineHeight));
    }

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override
    {
        *minPage = 1;
        *maxPage = static_cast<int>(m_pages.size());
        *pageFrom = 1;
        *pageTo = *maxPage;
    }

    bool HasPage(int page) override
    {
        return page >= 1 && page <= static_cast<int>(m_pages.size());
    }

    bool OnPrintPage(int page) override
    {
        if (!HasPage(page))
            return false;
        // A page is drawn once in a print job; a preview draws every time.
        if (!IsPreview())
        {
            if (m_view && m_view->m_nLastPrintedPage == static_cast<unsigned>(page))
                return true;
            if (m_view)
                m_view->m_nLastPrintedPage = static_cast<unsigned>(page);
        }
        wxDC* dc = GetDC();
        if (!dc)
            return false;
        ScaleToPaper(*dc);
        const corvath::PageRange& range = m_pages[static_cast<std::size_t>(page - 1)];
        int y = Twips(corvath::kReportMarginTwips);
        for (std::size_t i = range.first; i < range.end && i < m_lines.size(); ++i)
        {
            dc->DrawText(m_lines[i], Twips(corvath::kReportMarginTwips), y);
            y += m_lineHeight;
        }
        return true;
    }

private:
    // Logical units of a screen pixel mapped to paper, so that the report font has its size
    // in points; m_unitsPerInch logical units make an inch.
    void ScaleToPaper(wxDC& dc)
    {
        MapScreenSizeToPaper();
        int ppiX = 0, ppiY = 0;
        GetPPIScreen(&ppiX, &ppiY);
        m_unitsPerInch = ppiY > 0 ? ppiY : 96;
        dc.SetFont(CRichView::ReportFont(corvath::kReportPointSize));
        dc.SetTextForeground(*wxBLACK);
        m_lineHeight = dc.GetCharHeight();
        if (m_lineHeight <= 0)
            m_lineHeight = m_unitsPerInch / 8;
    }
    int Twips(int twips) const { return twips * m_unitsPerInch / 1440; }

    CRichView* m_view;
    std::vector<wxString> m_lines;
    std::vector<corvath::PageRange> m_pages;
    int m_lineHeight = 12;
    int m_unitsPerInch = 96;
};

} // namespace

wxFont CRichView::ReportFont(int pointSize)
{
    wxFontInfo info(pointSize);
    info.Family(wxFONTFAMILY_TELETYPE);
    if (wxFontEnumerator::IsValidFacename(corvath::kReportFace))
        info.FaceName(corvath::kReportFace);
    return wxFont(info);
}

bool CRichView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    wxMDIParentFrame* parent = nullptr;
    if (wxTheApp)
        parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxMDIParentFrame);
    if (!parent)
        return false;
    auto* frame = new CRichFrame(doc, this, parent, doc->GetUserReadableName());
    m_text = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL | wxTE_RICH2 |
                                wxTE_NOHIDESEL);
    m_text->SetFont(ReportFont(corvath::kReportPointSize));
    m_text->SetDefaultStyle(wxTextAttr(wxNullColour, wxNullColour, ReportFont(corvath::kReportPointSize)));
    // Edits mark the document, so that closing asks before they are lost.
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (GetDocument())
            GetDocument()->Modify(true);
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND);
    frame->SetSizer(sizer);
    SetFrame(frame);

    frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileSaveAs(); }, wxID_SAVEAS);
    frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrint(); }, wxID_PRINT);
    for (int id : {wxID_SAVE, wxID_SAVEAS, wxID_PRINT})
        frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
    frame->Show(true);
    frame->Layout();
    return true;
}

bool CRichView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    return true;
}

void CRichView::OnFileSaveAs(const wxString& chosenPath)
{
    corvath::CAppState& state = corvath::AppState();
    SetCurrentFolder(state.m_strLastFolder);
    wxString path = chosenPath;
    if (path.empty())
    {
        wxFileDialog dialog(GetFrame(), "Save As", wxString::FromUTF8(state.DialogFolder().string()),
                            wxString(), "Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() == wxID_OK)
        {
            path = dialog.GetPath();
            // The default extension when the name has none.
            if (std::filesystem::path(path.utf8_string()).extension().empty())
                path += ".txt";
        }
    }
    if (!path.empty())
    {
        if (wxDocument* doc = GetDocument())
            doc->OnSaveDocument(path);
        state.SetLastFolder(path.utf8_string());
    }
    SetCurrentFolder(state.m_strDatabaseFolder);
}

wxPrintout* CRichView::CreatePrintout()
{
    return new CRichPrintout(this, m_text ? m_text->GetValue() : wxString());
}

void CRichView::OnFilePrint()
{
    m_nLastPrintedPage = 0;
    wxPrintDialogData data(ApplicationPrintData());
    wxPrinter printer(&data);
    std::unique_ptr<wxPrintout> printout(CreatePrintout());
    if (printer.Print(GetFrame(), printout.get(), true))
        ApplicationPrintData() = printer.GetPrintDialogData().GetPrintData();
}
