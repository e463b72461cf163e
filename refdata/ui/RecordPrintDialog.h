// "Select Fields to Print": the fields of weather observations or of fire records to print, in
// the chosen order, with column headings, page numbers and record numbers on request; printed
// in a fixed-pitch font through the print dialog, or shown first in the print preview.
#pragma once

#include "gui/BaseDialog.h"
#include "refdata/RecordPrint.h"

#include <wx/print.h>

#include <functional>
#include <memory>

class CFireEditSet;
class CWxSet;
class wxCheckBox;
class wxListBox;

// The pages of a record set's lines: headings on every page, record numbers running on, on the
// paper inside the page margins (gui/PrintedPage.h) in a font small enough for the lines.
class CRecordPrintout : public wxPrintout
{
public:
    explicit CRecordPrintout(std::shared_ptr<refdata::RecordLines> lines);

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;

    int PageCount() const { return m_pages; }
    long LinesOnPage() const { return m_perPage; }

private:
    void Prepare(wxDC& dc);

    std::shared_ptr<refdata::RecordLines> m_lines;
    wxFont m_font;
    int m_lineHeight = 12;
    wxRect m_area; // the paper inside the page margins, in the page's logical units
    long m_perPage = 0;
    int m_pages = 1;
};

class CWthrPrintDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_HEADERS = 1021,
        IDC_PAGE_NUMBERS = 1022,
        IDC_RECORD_NUMBERS = 1023,
        IDC_AVAILABLE = 1351,
        IDC_SELECTED = 1353,
        IDC_UP = 1359,
        IDC_DOWN = 1360,
        IDC_TOP = 1361,
        IDC_BOTTOM = 1362,
        IDC_ADD = 1055,
        IDC_REMOVE = 1042,
        IDC_SELECT_ALL = 1118,
        IDC_REMOVE_ALL = 1117,
    };

    // Exactly one of the two record sets is given; neither is owned.
    CWthrPrintDialog(wxWindow* parent, CWxSet* weather, CFireEditSet* fire);

    void OnAdd();
    void OnRemove();
    void OnSelectAll();
    void OnRemoveAll();
    // Moves the current selected field: -1 up, +1 down, 0 to the top, 2 to the bottom.
    void OnMove(int where);
    // Prints (OK) or previews; false when no field is selected (the message was shown).
    bool OnOK();
    bool OnPreview();

    refdata::PrintOptions Options() const;
    wxListBox* Available() const { return m_available; }
    wxListBox* Selected() const { return m_selected; }
    wxCheckBox* Headers() const { return m_headers; }
    wxCheckBox* PageNumbers() const { return m_pageNumbers; }
    wxCheckBox* RecordNumbers() const { return m_recordNumbers; }

    // The print job and the preview; tests replace them. The print job shows the print dialog
    // and returns false when it was cancelled.
    std::function<bool(wxWindow*, wxPrintout&)> m_print;
    std::function<void(wxWindow*, wxPrintout*, wxPrintout*)> m_preview;

private:
    std::shared_ptr<refdata::RecordLines> MakeLines();

    CWxSet* m_weather;
    CFireEditSet* m_fire;
    wxListBox* m_available = nullptr;
    wxListBox* m_selected = nullptr;
    wxCheckBox* m_headers = nullptr;
    wxCheckBox* m_pageNumbers = nullptr;
    wxCheckBox* m_recordNumbers = nullptr;
};
