#include "TextPrintout.h"

#include "gui/PrintedText.h"

#include <wx/dc.h>
#include <wx/printdlg.h>
#include <wx/tokenzr.h>

#include <limits>

CTextPrintout::CTextPrintout(Layout layout, const wxString& text, const wxFont& font,
                             unsigned* lastPrintedPage)
    : wxPrintout(layout == kLog ? "CVR Import Error Log" : "Corvath Report"), m_layout(layout),
      m_baseFont(font), m_font(font), m_lastPrintedPage(lastPrintedPage)
{
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
        m_paragraphs.push_back(lines.GetNextToken());
    if (!m_paragraphs.empty() && m_paragraphs.back().empty())
        m_paragraphs.pop_back();
}

void CTextPrintout::ScaleToPaper(wxDC& dc)
{
    // One logical unit is a screen pixel mapped to paper, so the font has its size in points.
    MapScreenSizeToPaper();
    int ppiX = 0, ppiY = 0;
    GetPPIScreen(&ppiX, &ppiY);
    m_unitsPerInch = ppiY > 0 ? ppiY : 96;
    dc.SetFont(m_font);
    dc.SetTextForeground(*wxBLACK);
    m_lineHeight = dc.GetCharHeight();
    if (m_lineHeight <= 0)
        m_lineHeight = m_unitsPerInch / 8;
}

void CTextPrintout::OnPreparePrinting()
{
    m_pages.clear();
    m_lines.clear();
    wxDC* dc = GetDC();
    if (!dc)
        return;
    m_font = m_baseFont;
    ScaleToPaper(*dc);

    int textHeight = 0;
    if (m_layout == kReport)
    {
        m_left = m_top = Units(corvath::kReportMarginTwips);
        m_textWidth = 0; // lines are never broken
        // A line wider than the paper between half-inch margins would run off its edge and be
        // lost: the font is made small enough for the widest line to fit.
        const int paperWidth = GetLogicalPaperRect().GetWidth();
        if (paperWidth > 2 * m_left)
        {
            m_font = graphs::FontFittingLines(m_baseFont, m_paragraphs, paperWidth - 2 * m_left);
            ScaleToPaper(*dc);
        }
        // The page's height in the units text is drawn in, from its size in printer pixels
        // (every printer gives that; not every one gives the size in millimetres).
        int pageHeight = GetLogicalPageRect().GetHeight();
        if (pageHeight <= 0)
        {
            int pageW = 0, pageH = 0;
            GetPageSizeMM(&pageW, &pageH);
            pageHeight = static_cast<int>(pageH / 25.4 * m_unitsPerInch);
        }
        textHeight = pageHeight - 2 * m_top;
        m_lines = m_paragraphs;
    }
    else
    {
        int pageW = 0, pageH = 0, ppiX = 0, ppiY = 0;
        GetPageSizePixels(&pageW, &pageH);
        GetPPIPrinter(&ppiX, &ppiY);
        const corvath::TwipsPage page = corvath::OneInchMarginPage(pageW, ppiX, pageH, ppiY);
        m_left = Units(page.textLeft);
        m_top = Units(page.textTop);
        m_textWidth = Units(page.textRight - page.textLeft);
        textHeight = Units(page.TextHeight());
        // Lines longer than the text rectangle continue on the next line.
        for (const wxString& paragraph : m_paragraphs)
        {
            wxString rest = paragraph;
            do
            {
                wxArrayInt widths;
                std::size_t fit = rest.length();
                if (m_textWidth > 0 && !rest.empty() && dc->GetPartialTextExtents(rest, widths))
                {
                    fit = 0;
                    while (fit < widths.size() && widths[fit] <= m_textWidth)
                        ++fit;
                    if (fit == 0)
                        fit = 1;
                }
                m_lines.push_back(rest.Left(fit));
                rest = rest.Mid(fit);
            } while (!rest.empty() && m_textWidth > 0);
        }
    }
    m_pages =
        corvath::PaginateLines(m_lines.size(), corvath::LinesPerPage(textHeight, m_lineHeight));
}

void CTextPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = PageCount();
    *pageFrom = 1;
    *pageTo = PageCount();
}

bool CTextPrintout::HasPage(int page)
{
    return page >= 1 && page <= PageCount();
}

bool CTextPrintout::OnPrintPage(int page)
{
    if (!HasPage(page))
        return false;
    if (m_lastPrintedPage && !IsPreview())
    {
        // A page is drawn at most once in a print job.
        if (*m_lastPrintedPage == static_cast<unsigned>(page))
            return true;
        *m_lastPrintedPage = static_cast<unsigned>(page);
    }
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    ScaleToPaper(*dc);
    const corvath::PageRange& range = m_pages[static_cast<std::size_t>(page - 1)];
    int y = m_top;
    for (std::size_t i = range.first; i < range.end && i < m_lines.size(); ++i)
    {
        dc->DrawText(m_lines[i], m_left, y);
        y += m_lineHeight;
    }
    return true;
}

wxPrintData& ApplicationPrintData()
{
    static wxPrintData settings;
    return settings;
}

bool RunPrintJob(wxPrinterBase& printer, wxWindow* parent, wxPrintout& printout, bool prompt)
{
    if (!prompt)
    {
        // No dialog to choose pages in: all of them (the printer cuts the range to the last).
        wxPrintDialogData& data = printer.GetPrintDialogData();
        data.SetAllPages(true);
        data.SetFromPage(1);
        data.SetToPage(std::numeric_limits<int>::max());
    }
    if (!printer.Print(parent, &printout, prompt))
        return false;
    if (prompt)
        ApplicationPrintData() = printer.GetPrintDialogData().GetPrintData();
    return true;
}

bool PrintTextWithLogLayout(wxWindow* parent, const wxString& text, const wxFont& font,
                            wxPrinterBase* printer)
{
    CTextPrintout printout(CTextPrintout::kLog, text, font);
    if (printer)
        return RunPrintJob(*printer, parent, printout, false);
    wxPrintDialogData data(ApplicationPrintData());
    data.EnablePageNumbers(false);
    data.EnableSelection(false);
    data.EnablePrintToFile(false);
    wxPrinter desktop(&data);
    return RunPrintJob(desktop, parent, printout, true);
}
