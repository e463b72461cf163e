/*
 * Turns a plain text into printed pages. The constructor splits the text into paragraphs,
 * OnPreparePrinting turns these into printable lines and page ranges, and OnPrintPage draws one
 * range. Page count, page check and drawing all depend on m_pages, so preparation has to run
 * first; without a device context it leaves no pages. Both layouts share the scaling and the
 * drawing loop and differ in how they fit long lines and set margins.
 */
#include "TextPrintout.h"

#include "gui/DrawingOutput.h"
#include "gui/PrintJob.h"
#include "gui/PrintedText.h"

#include <wx/dc.h>
#include <wx/tokenzr.h>

CTextPrintout::CTextPrintout(Layout layout, const wxString& text, const wxFont& font,
                             unsigned* lastPrintedPage)
    : wxPrintout(layout == kLog ? "CVR Import Error Log" : "Corvath Report"), m_layout(layout),
      m_baseFont(font), m_font(font), m_lastPrintedPage(lastPrintedPage)
{
    // Blank lines are kept as empty paragraphs. A final newline adds one empty token, dropped
    // below: "a\n\nb\n" gives "a", "" and "b".
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
        m_paragraphs.push_back(lines.GetNextToken());
    if (!m_paragraphs.empty() && m_paragraphs.back().empty())
        m_paragraphs.pop_back();
}

// Runs before measuring and again for each page drawn, as the mapping and font belong to the
// device context. The line height follows m_font, so a font change needs another call.
void CTextPrintout::ScaleToPaper(wxDC& dc)
{
    // One logical unit is a screen pixel mapped to paper, so the font has its size in points;
    // the origin on the paper's corner, wherever the printer starts its page.
    MapScreenSizeToPaper();
    m_paper = gui::LayOutPaper(*this, gui::kPageMarginInches);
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
    // Starts from the given font, so that preparing again doesn't shrink an already reduced one.
    m_font = m_baseFont;
    ScaleToPaper(*dc);

    int textHeight = 0;
    if (m_layout == kReport)
    {
        // The paper less the page margins; lines are never broken. A line wider than that
        // would run off the paper's edge and be lost: the font is made small enough for the
        // widest line to fit.
        m_left = m_paper.inside.x;
        m_top = m_paper.inside.y;
        m_textWidth = 0;
        if (m_paper.inside.width > 0)
        {
            m_font = graphs::FontFittingLines(m_baseFont, m_paragraphs, m_paper.inside.width);
            // Measures the line height again for the fitted font; the page division below depends
            // on it.
            ScaleToPaper(*dc);
        }
        textHeight = m_paper.inside.height;
        m_lines = m_paragraphs;
    }
    else
    {
        int pageW = 0, pageH = 0, ppiX = 0, ppiY = 0;
        GetPageSizePixels(&pageW, &pageH);
        GetPPIPrinter(&ppiX, &ppiY);
        // Computed in twips from printer pixels, then converted by Units: at 96 units per inch,
        // 1440 twips become 96.
        const corvath::TwipsPage page = corvath::OneInchMarginPage(pageW, ppiX, pageH, ppiY);
        m_left = m_paper.sheet.x + Units(page.textLeft);
        m_top = m_paper.sheet.y + Units(page.textTop);
        m_textWidth = Units(page.textRight - page.textLeft);
        textHeight = Units(page.TextHeight());
        // Lines longer than the text rectangle continue on the next line.
        for (const wxString& paragraph : m_paragraphs)
        {
            wxString rest = paragraph;
            // The body runs at least once, so an empty paragraph still takes up a line.
            do
            {
                wxArrayInt widths;
                std::size_t fit = rest.length();
                if (m_textWidth > 0 && !rest.empty() && dc->GetPartialTextExtents(rest, widths))
                {
                    fit = 0;
                    // The widths are cumulative: with 40, 80, 120 and a text width of 100, two
                    // characters fit and the third starts the next line.
                    while (fit < widths.size() && widths[fit] <= m_textWidth)
                        ++fit;
                    // Takes at least one character, however narrow the text area; otherwise rest
                    // would never shrink and the loop wouldn't end.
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
    // Pages count from 1, the vector from 0; range.end is exclusive.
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
    return graphs::DrawingPrintData();
}

bool PrintTextWithLogLayout(wxWindow* parent, const wxString& text, const wxFont& font,
                            wxPrinterBase* printer)
{
    CTextPrintout printout(CTextPrintout::kLog, text, font);
    // True only for a job that printed; any other result gives false.
    if (printer)
        return gui::RunPrintJob(*printer, parent, printout, false) == gui::PrintResult::Printed;
    wxPrintDialogData data(ApplicationPrintData());
    data.EnablePageNumbers(false);
    data.EnableSelection(false);
    data.EnablePrintToFile(false);
    wxPrinter desktop(&data);
    return gui::RunPrintJob(desktop, parent, printout, true) == gui::PrintResult::Printed;
}
