// Printing plain text, no page header, footer or number:
// - report layout (text-report windows): the page margins (half an inch on every side,
//   gui/PrintedPage.h), no wrapping; a line wider than the paper between the margins makes the
//   font smaller until it fits, so that every line prints whole; each page drawn at most once
//   per print job;
// - log layout (the batch output pane and the import-log viewer): the page counted in whole
//   inches, one-inch margins on every side, long lines broken at the right margin, the job
//   named "CVR Import Error Log". A page too small for any text ends the job.
#pragma once

#include "gui/PrintedPage.h"

#include <wx/font.h>
#include <wx/print.h>

#include <vector>

#include "app/core/ReportFiles.h"

class CTextPrintout : public wxPrintout
{
public:
    enum Layout
    {
        kReport,
        kLog
    };

    // lastPrintedPage (may be null) keeps the page-once rule of the report layout.
    CTextPrintout(Layout layout, const wxString& text, const wxFont& font,
                  unsigned* lastPrintedPage = nullptr);

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    int PageCount() const { return static_cast<int>(m_pages.size()); }

private:
    void ScaleToPaper(wxDC& dc);
    int Units(int twips) const { return twips * m_unitsPerInch / 1440; }

    Layout m_layout;
    wxFont m_baseFont; // as given
    wxFont m_font;     // as printed
    unsigned* m_lastPrintedPage;
    std::vector<wxString> m_paragraphs; // the text's lines
    std::vector<wxString> m_lines;      // as printed (log layout: broken at the margin)
    std::vector<corvath::PageRange> m_pages;
    int m_lineHeight = 12;
    int m_unitsPerInch = 96;
    int m_left = 0, m_top = 0, m_textWidth = 0;
    gui::PrintedPaper m_paper; // as the page is scaled now
};

// The application's printer settings (graphs::DrawingPrintData): File > Print Setup edits them,
// the landscape switch of graph printing turns them to landscape, every printout prints with
// them, and a print job through the dialog keeps the settings chosen in it
// (gui::RunPrintJob).
wxPrintData& ApplicationPrintData();

// The log layout through the print dialog (no page choice, no selection, no print-to-file).
// A printer given (made on ApplicationPrintData) prints without the dialog.
bool PrintTextWithLogLayout(wxWindow* parent, const wxString& text, const wxFont& font,
                            wxPrinterBase* printer = nullptr);
