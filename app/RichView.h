// The view of a text-report window: the report text in "courier new" 8 point, never wrapped
// (the window scrolls sideways), editable; File > Save As writes it elsewhere and File > Print
// prints it with half-inch margins, long lines running off the paper instead of wrapping.
#pragma once

#include <wx/docview.h>
#include <wx/font.h>

#include <string>

class wxTextCtrl;
class wxPrintout;
class wxPrinterBase;

class CRichView : public wxView
{
public:
    CRichView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    // File > Save As: the last-used folder, a save dialog, the document's save; the database
    // folder is the current directory again afterwards. The path may be given (tests).
    void OnFileSaveAs(const wxString& chosenPath = wxString());
    // File > Print: page numbering starts again, then the print dialog and the pages, with the
    // application's printer settings (File > Print Setup, the landscape switch).
    virtual void OnFilePrint();
    // The same on a given printer made on those settings (a PostScript file), without the
    // dialog. False when nothing was printed.
    bool PrintOn(wxPrinterBase& printer);
    // The printout of the text (the caller owns it).
    wxPrintout* CreatePrintout();

    wxTextCtrl* TextCtrl() const { return m_text; }

    // The number of the page last drawn on the printer in the current job.
    unsigned m_nLastPrintedPage = 0;

    // The report font: "courier new" 8 point, or the system's fixed font where that face is
    // missing.
    static wxFont ReportFont(int pointSize = 8);
    // The text of a report file for a text control: UTF-8, or, when the file is not valid
    // UTF-8 (an older report with accented names), one character per byte, so that nothing
    // shows empty.
    static wxString ReportText(const std::string& bytes);

private:
    wxTextCtrl* m_text = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CRichView);
};
