/*
 * Lets the user choose and order record fields, then prints or previews the records as fixed-width
 * text lines. The dialog turns its lists and check boxes into PrintOptions and wraps them with the
 * record set in a shared RecordLines, from which CRecordPrintout draws. The printout fixes its
 * line and page counts in OnPreparePrinting, and HasPage and OnPrintPage rely on them. The record
 * set returns to its earlier record when the last holder of the RecordLines lets go, so the
 * lifetime of the printouts matters.
 */
#include "refdata/ui/RecordPrintDialog.h"

#include "gui/DrawingOutput.h"
#include "gui/PrintJob.h"
#include "gui/PrintedPage.h"
#include "gui/PrintedText.h"

#include "platform/Platform.h"

#include "gui/ListMoves.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/listbox.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// The printout

CRecordPrintout::CRecordPrintout(std::shared_ptr<refdata::RecordLines> lines)
    : wxPrintout("Weather Data"), m_lines(std::move(lines))
{
    m_font = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New"));
    // The columns line up by character count, which needs a fixed-width font. Where the named face
    // is replaced by a proportional one, the generic teletype family is used instead.
    if (!m_font.IsFixedWidth())
        m_font = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_TELETYPE));
}

// Sets scale, area, font and line height. It runs for the page count and again for each page,
// since the context can be a different one each time and keeps no font or scale from the last.
void CRecordPrintout::Prepare(wxDC& dc)
{
    // One logical unit is a screen pixel mapped to the paper, so the font has its size in
    // points. The table lies on the paper inside the page margins, as every printout does; a
    // line wider than the room between them makes the font smaller (in whole points) until it
    // fits, so that every column of every record prints. The pages are laid out on the paper's
    // size and the font as the screen measures it, not on this context's: a preview's context
    // rounds its scale and sets the font apart from the printer's, and counted on its own it
    // had more pages than were printed.
    MapScreenSizeToPaper();
    m_area = gui::LayOutPaper(*this).inside;
    const wxSize room = gui::ScreenUnitsInsideMargins(*this);
    m_area.SetSize(room);
    const refdata::PrintOptions& options = m_lines->Options();
    // The heading line stands for the width of every line, and is measured here even when headings
    // are not printed. A row of that many M's is what the font has to fit.
    const std::size_t width = refdata::HeadingLine(m_lines->Kind(), options).size();
    const wxFont font =
        graphs::FontFittingLines(m_font, {wxString(width, 'M')}, std::max(1, room.x));
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    // Four units of space are added between lines. The lower bound of 1 keeps the height usable as
    // a divisor.
    m_lineHeight = std::max(1, graphs::ScreenLineHeight(font) + 4);
}

void CRecordPrintout::OnPreparePrinting()
{
    wxDC* dc = GetDC();
    if (!dc)
        return;
    Prepare(*dc);
    m_perPage = refdata::LinesPerPage(m_area.height, m_lineHeight, m_lines->Options());
    const long count = m_lines->Count();
    // Rounds up: 101 records at 50 a page give (101 + 49) / 50 = 3 pages. No records still give
    // one page, and so does an area too small for a single line, which also avoids a division by
    // zero.
    m_pages = m_perPage > 0 ? std::max<long>(1, (count + m_perPage - 1) / m_perPage) : 1;
}

void CRecordPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = m_pages;
    *pageFrom = 1;
    *pageTo = m_pages;
}

bool CRecordPrintout::HasPage(int page)
{
    // Pages count from 1, as wxPrintout does.
    return page >= 1 && page <= m_pages;
}

bool CRecordPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    // Returning false makes wxWidgets cancel the job.
    if (!dc || !HasPage(page))
        return false;
    Prepare(*dc);
    const refdata::PrintOptions& options = m_lines->Options();
    const int x = m_area.x;
    int y = m_area.y;
    if (options.headings)
    {
        const std::string heading = refdata::HeadingLine(m_lines->Kind(), options);
        dc->DrawText(wxString::FromUTF8(heading), x, y);
        dc->DrawText(wxString(heading.size(), '-'), x, y + m_lineHeight);
        // The heading and its dashes take two lines, so the count from LinesPerPage has to leave
        // room for them; it gets the same options for that reason.
        y += 2 * m_lineHeight;
    }
    // With 50 lines a page and 120 records, page 3 starts at record index 100 and ends before
    // min(120, 150) = 120.
    const long first = static_cast<long>(page - 1) * m_perPage;
    const long end = std::min(m_lines->Count(), first + m_perPage);
    for (long i = first; i < end; ++i)
    {
        dc->DrawText(wxString::FromUTF8(m_lines->Line(i)), x, y);
        y += m_lineHeight;
    }
    if (options.pageNumbers)
    {
        // Centred on the last line of the page.
        const wxString number = wxString::Format("%d", page);
        wxCoord w = 0, h = 0;
        dc->GetTextExtent(number, &w, &h);
        // GetBottom is the last unit inside the area, so 1 is added to reach its edge: with y 50,
        // height 700 and text height 12 the number starts at 749 + 1 - 12 = 738 and ends at 750.
        dc->DrawText(number, m_area.x + (m_area.width - w) / 2, m_area.GetBottom() + 1 - h);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The dialog

namespace
{
wxBitmapButton* ArrowButton(wxWindow* parent, int id, const wxArtID& art, const wxString& tip)
{
    auto* button = new wxBitmapButton(parent, id, wxArtProvider::GetBitmap(art, wxART_BUTTON));
    button->SetToolTip(tip);
    return button;
}

// The default for m_print. True only when the job was printed; a cancelled or failed one gives
// false.
bool PrintWithDialog(wxWindow* parent, wxPrintout& printout)
{
    // The application's printer and paper (Print Setup).
    wxPrintDialogData data(graphs::DrawingPrintData());
    // The whole printout is printed: page ranges, a selection and printing to a file are switched
    // off in this copy of the settings.
    data.SetAllPages(true);
    data.EnablePageNumbers(false);
    data.EnableSelection(false);
    data.EnablePrintToFile(false);
    wxPrinter printer(&data);
    return gui::RunPrintJob(printer, parent, printout, true) == gui::PrintResult::Printed;
}

// The default for m_preview. Takes over both printouts, one to draw on screen and one for printing
// from the preview, so they must come from new and the caller must not delete them.
void ShowPreview(wxWindow* parent, wxPrintout* preview, wxPrintout* print)
{
    wxPrintDialogData data(graphs::DrawingPrintData());
    auto* pv = new gui::PrintPreview(preview, print, &data);
    if (!pv->IsOk())
    {
        // The frame would have owned the preview; as none is opened, it is deleted here.
        delete pv;
        platform::ShowError("Error: the print preview could not be shown.\nCheck the printer "
                            "settings.");
        return;
    }
    gui::ShowPreviewFrame(pv, parent, "Print Preview", wxPreviewFrame_AppModal);
}
} // namespace

CWthrPrintDialog::CWthrPrintDialog(wxWindow* parent, CWxSet* weather, CFireEditSet* fire)
    : CBaseDialog(parent, wxID_ANY, "Select Fields to Print"), m_weather(weather),
      m_fire(weather ? nullptr : fire)
{
    // Printing and previewing are called through these members, so they can be replaced without
    // touching OnOK or OnPreview.
    m_print = PrintWithDialog;
    m_preview = ShowPreview;

    auto* text = new wxStaticText(
        this, wxID_ANY,
        "Select the Fields you wish to print.\nColumn order will be same as order in the "
        "Selected Fields list from top to bottom");

    m_available = new wxListBox(this, IDC_AVAILABLE, wxDefaultPosition, wxSize(140, 260));
    m_selected = new wxListBox(this, IDC_SELECTED, wxDefaultPosition, wxSize(140, 260));
    if (m_weather || m_fire)
    {
        const auto kind = m_weather ? refdata::PrintKind::Weather : refdata::PrintKind::Fire;
        const auto& fields = refdata::PrintFields(kind);
        for (std::size_t i = 0; i < fields.size(); ++i)
            m_available->Append(fields[i].label,
                                reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    }

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    middle->Add(new wxButton(this, IDC_ADD, ">>>>"), 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(new wxButton(this, IDC_REMOVE, "<<<<"), 0, wxEXPAND | wxBOTTOM, 12);
    middle->Add(new wxButton(this, IDC_SELECT_ALL, "Select All"), 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(new wxButton(this, IDC_REMOVE_ALL, "Remove All"), 0, wxEXPAND);
    middle->AddStretchSpacer();

    auto* order = new wxBoxSizer(wxVERTICAL);
    order->AddStretchSpacer();
    order->Add(ArrowButton(this, IDC_TOP, wxART_GOTO_FIRST, "Top"), 0, wxBOTTOM, 4);
    order->Add(ArrowButton(this, IDC_UP, wxART_GO_UP, "Up"), 0, wxBOTTOM, 4);
    order->Add(ArrowButton(this, IDC_DOWN, wxART_GO_DOWN, "Down"), 0, wxBOTTOM, 4);
    order->Add(ArrowButton(this, IDC_BOTTOM, wxART_GOTO_LAST, "Bottom"), 0);
    order->AddStretchSpacer();

    auto* available = new wxBoxSizer(wxVERTICAL);
    available->Add(new wxStaticText(this, wxID_ANY, "Available Fields"));
    available->Add(m_available, 1, wxEXPAND);
    auto* selected = new wxBoxSizer(wxVERTICAL);
    selected->Add(new wxStaticText(this, wxID_ANY, "Selected Fields"));
    selected->Add(m_selected, 1, wxEXPAND);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(available, 1, wxEXPAND);
    lists->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    lists->Add(selected, 1, wxEXPAND);
    lists->Add(order, 0, wxEXPAND | wxLEFT, 6);

    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Options");
    // The check boxes are children of the static box, not of the dialog, as wxWidgets expects for
    // controls inside a wxStaticBoxSizer.
    m_headers = new wxCheckBox(box->GetStaticBox(), IDC_HEADERS, "Column Headers");
    m_pageNumbers = new wxCheckBox(box->GetStaticBox(), IDC_PAGE_NUMBERS, "Page Numbers");
    m_recordNumbers = new wxCheckBox(box->GetStaticBox(), IDC_RECORD_NUMBERS, "Record Numbers");
    for (wxCheckBox* check : {m_headers, m_pageNumbers, m_recordNumbers})
        box->Add(check, 0, wxALL, 4);

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(text, 0, wxBOTTOM, 8);
    content->Add(lists, 1, wxEXPAND | wxBOTTOM, 8);
    content->Add(box, 0, wxEXPAND);

    auto* buttons = StandardButtons(wxOK | wxCANCEL);
    auto* preview = new wxButton(this, wxID_PREVIEW, "Print Pre&view");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(preview, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    row->Add(buttons, 1, wxEXPAND);
    FinishLayout(content, row, m_available);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IDC_REMOVE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(); }, IDC_SELECT_ALL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveAll(); }, IDC_REMOVE_ALL);
    // The number tells OnMove where to go: -1 up, 1 down, 0 top, 2 bottom.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(-1); }, IDC_UP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(1); }, IDC_DOWN);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(0); }, IDC_TOP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnMove(2); }, IDC_BOTTOM);
    // A double click moves the entry to the other list, like the >>>> and <<<< buttons.
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnAdd(); }, IDC_AVAILABLE);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); }, IDC_SELECTED);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreview(); }, wxID_PREVIEW);
}

void CWthrPrintDialog::OnAdd()
{
    // With no selection the index passed is wxNOT_FOUND (-1); there is no test for it here.
    gui::MoveListEntry(m_available, m_selected, m_available->GetSelection());
}

void CWthrPrintDialog::OnRemove()
{
    gui::MoveListEntry(m_selected, m_available, m_selected->GetSelection());
}

void CWthrPrintDialog::OnSelectAll()
{
    // Takes the first entry until none is left. The loop ends because each move shortens the
    // source list, which MoveListEntry therefore has to do.
    while (m_available->GetCount() > 0)
        gui::MoveListEntry(m_available, m_selected, 0);
}

void CWthrPrintDialog::OnRemoveAll()
{
    while (m_selected->GetCount() > 0)
        gui::MoveListEntry(m_selected, m_available, 0);
}

// Moves the selected field within the print order. Up and down stop at the ends, and a move that
// would change nothing returns before the list is touched.
void CWthrPrintDialog::OnMove(int where)
{
    const int current = m_selected->GetSelection();
    const int count = static_cast<int>(m_selected->GetCount());
    if (current < 0)
        return;
    int target = current;
    if (where == -1)
        target = std::max(0, current - 1);
    else if (where == 1)
        target = std::min(count - 1, current + 1);
    else if (where == 0)
        target = 0;
    else
        target = count - 1;
    if (target == current)
        return;
    wxBusyCursor busy;
    // Label and field index are read before the delete, which discards both.
    void* data = m_selected->GetClientData(static_cast<unsigned>(current));
    const wxString label = m_selected->GetString(static_cast<unsigned>(current));
    m_selected->Delete(static_cast<unsigned>(current));
    // The target counts positions after the delete. With A, B, C, D and B selected, down has
    // target 2: the delete leaves A, C, D and the insert gives A, C, B, D. Bottom has target 3,
    // which appends B.
    m_selected->Insert(label, static_cast<unsigned>(target), data);
    // Selects the moved entry again, so the button can be pressed repeatedly to carry a field
    // further.
    m_selected->SetSelection(target);
}

refdata::PrintOptions CWthrPrintDialog::Options() const
{
    refdata::PrintOptions options;
    options.headings = m_headers->GetValue();
    options.pageNumbers = m_pageNumbers->GetValue();
    options.recordNumbers = m_recordNumbers->GetValue();
    // The order of the list from top to bottom becomes the order of the columns.
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
        options.fields.push_back(
            static_cast<int>(reinterpret_cast<std::intptr_t>(m_selected->GetClientData(i))));
    return options;
}

// Null, after a message, when no field is selected; callers stop there and leave the dialog open.
// The options are taken at this moment, so later changes in the dialog do not reach a running
// printout.
std::shared_ptr<refdata::RecordLines> CWthrPrintDialog::MakeLines()
{
    if (m_selected->GetCount() == 0)
    {
        platform::ShowError("Error: At least one field must be selected.");
        return nullptr;
    }
    return std::make_shared<refdata::RecordLines>(m_weather, m_fire, Options());
}

bool CWthrPrintDialog::OnOK()
{
    auto lines = MakeLines();
    if (!lines)
        return false;
    {
        // The inner block destroys the printout, and with it its share of the lines, before
        // lines.reset() below; otherwise the reset would not drop the last reference.
        CRecordPrintout printout(lines);
        m_print(this, printout);
    }
    lines.reset(); // the record set goes back to the record it stood on
    // EndModal may be called only on a dialog shown with ShowModal, so a dialog driven without it
    // skips this.
    if (IsModal())
        EndModal(wxID_OK);
    return true;
}

bool CWthrPrintDialog::OnPreview()
{
    auto lines = MakeLines();
    if (!lines)
        return false;
    // Both printouts share one RecordLines. The local reference ends on return, so from then on
    // the printouts alone keep it alive. The dialog stays open for further changes.
    m_preview(this, new CRecordPrintout(lines), new CRecordPrintout(lines));
    return true;
}
