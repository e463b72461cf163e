/*
 * Builds two list boxes with move and order buttons plus three radio groups, and turns what the
 * user arranges there into field indexes and format numbers. Each list entry carries its index as
 * client data, so it keeps its identity through moves, and SelectedFields reads the column order
 * back from the list. CreateFieldLists and CreateFormatBoxes must run before the methods that fill
 * or read the controls, as these use the stored pointers unchecked. SelectStoredFields also needs
 * the available list filled first, since it can only move entries that are there.
 */
#include "exchange/ui/FieldOrderLists.h"

#include "db/Database.h"
#include "platform/Platform.h"

#include "gui/ListMoves.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdint>
#include <optional>

namespace
{
// The index is held in the pointer value itself, so nothing is allocated or freed and the pointer
// must not be dereferenced. FieldOf takes the same casts back: 7 goes in and 7 comes out.
void* AsData(int field)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(field));
}
int FieldOf(const wxListBox* list, unsigned i)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(list->GetClientData(i)));
}
// GTK sizes a static box by its contents: a caption wider than its buttons would be cut.
wxStaticBoxSizer* CaptionedBox(wxWindow* parent, const char* caption)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, caption);
    wxStaticBox* frame = box->GetStaticBox();
    box->SetMinSize(wxSize(frame->GetTextExtent(caption).GetWidth() + frame->FromDIP(24), -1));
    return box;
}
} // namespace

// The position in the array is the delimiter's index, which DelimiterIndex returns and ShowFormats
// takes, so reordering the entries changes what a stored number means. The export choices below
// reuse the three ids with other captions.
const CFieldOrderLists::DelimiterChoices CFieldOrderLists::kImportDelimiters = {
    {1376, "Tab"}, {1377, "Comma"}, {1226, "Semicolon (;)"}};
const CFieldOrderLists::DelimiterChoices CFieldOrderLists::kExportDelimiters = {
    {1376, "Space"}, {1377, "Comma"}, {1226, "None"}};

wxSizer* CFieldOrderLists::CreateFieldLists(wxWindow* parent, const ListsLook& look)
{
    // Reorder reads this flag long after `look`, which may be a temporary, is gone.
    m_busyReorder = look.busyReorder;
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // A list under its caption, in a column of the row.
    auto addList = [&](wxWindowID captionId, const char* caption, wxWindowID listId)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(parent, captionId, caption));
        auto* list = new wxListBox(parent, listId, wxDefaultPosition, look.listSize);
        column->Add(list, 1, wxEXPAND);
        lists->Add(column, 1, wxEXPAND | wxALL, 4);
        return list;
    };
    m_available = addList(look.availableCaptionId, "Available Fields", IDC_AVAILABLE);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] : {std::pair{IDC_ADD, ">>>>"},
                             {IDC_REMOVE, "<<<<"},
                             {IDC_SELECT_ALL, "Select All"},
                             {IDC_REMOVE_ALL, "Remove All"}})
        moves->Add(new wxButton(parent, id, label), 0, wxEXPAND | wxALL, 2);
    lists->Add(moves, 0, wxALIGN_CENTER_VERTICAL);
    m_selected = addList(look.selectedCaptionId, "Selected Fields", IDC_SELECTED);
    auto* order = new wxBoxSizer(wxVERTICAL);
    using OrderButton = std::pair<FieldOrderIds, const char*>;
    const OrderButton topFirst[] = {
        {IDC_TOP, "TOP"}, {IDC_UP, "UP"}, {IDC_DOWN, "DOWN"}, {IDC_BOTTOM, "BOTTOM"}};
    const OrderButton upFirst[] = {
        {IDC_UP, "UP"}, {IDC_DOWN, "DOWN"}, {IDC_TOP, "TOP"}, {IDC_BOTTOM, "BOTTOM"}};
    for (auto [id, label] : look.topFirst ? topFirst : upFirst)
        order->Add(new wxButton(parent, id, label), 0, wxEXPAND | wxALL, 2);
    lists->Add(order, 0, wxALIGN_CENTER_VERTICAL);

    const std::pair<int, void (CFieldOrderLists::*)()> buttons[] = {
        {IDC_ADD, &CFieldOrderLists::OnAdd},
        {IDC_REMOVE, &CFieldOrderLists::OnRemove},
        {IDC_SELECT_ALL, &CFieldOrderLists::OnSelectAll},
        {IDC_REMOVE_ALL, &CFieldOrderLists::OnRemoveAll},
        {IDC_TOP, &CFieldOrderLists::OnTop},
        {IDC_UP, &CFieldOrderLists::OnUp},
        {IDC_DOWN, &CFieldOrderLists::OnDown},
        {IDC_BOTTOM, &CFieldOrderLists::OnBottom}};
    // Button events climb from the button to `parent`, where the id picks the handler. The lambdas
    // keep `this`, so this object must live as long as `parent` can still receive events.
    for (auto [id, handler] : buttons)
        parent->Bind(
            wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (this->*handler)(); }, id);
    parent->Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnAdd(); }, IDC_AVAILABLE);
    parent->Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); }, IDC_SELECTED);
    return lists;
}

// The three entries of `delimiters` are written through unchecked, so each must point to a
// variable, while `dates` and `times` may be null. `dateForms` may be at most 5, the size of
// kDates and m_dateButtons, and must be at least 3 if ShowFormats is used, since that can check
// the third date button.
wxSizer* CFieldOrderLists::CreateFormatBoxes(wxWindow* parent, const DelimiterChoices& choices,
                                             const std::array<wxRadioButton**, 3>& delimiters,
                                             int dateForms, int boxFlags, wxRadioButton** dates,
                                             wxRadioButton** times)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* delimiter = CaptionedBox(parent, "Field Delimiter");
    for (int i = 0; i < 3; ++i)
    {
        auto* r = new wxRadioButton(delimiter->GetStaticBox(), choices[i].first, choices[i].second,
                                    wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        delimiter->Add(r, 0, wxALL, 2);
        *delimiters[static_cast<std::size_t>(i)] = m_delimiterButtons[i] = r;
    }
    row->Add(delimiter, 0, boxFlags, 4);

    // One radio group of forms; choosing the i-th stores i in `format`.
    auto addForms = [&](const char* caption, const std::pair<int, const char*>* forms, int count,
                        wxRadioButton** own, wxRadioButton** buttons, int& format)
    {
        auto* box = CaptionedBox(parent, caption);
        for (int i = 0; i < count; ++i)
        {
            auto* r = new wxRadioButton(box->GetStaticBox(), forms[i].first, forms[i].second,
                                        wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            box->Add(r, 0, wxALL, 2);
            own[i] = r;
            if (buttons)
                buttons[i] = r;
            // `format` refers to the member passed in, not to a local, so the handler can still
            // write it after this method returns. Choosing YYYYMMDD stores 2 in m_nDateFormat.
            parent->Bind(
                wxEVT_RADIOBUTTON, [&format, i](wxCommandEvent&) { format = i; }, forms[i].first);
        }
        row->Add(box, 0, boxFlags, 4);
    };
    static const std::pair<int, const char*> kDates[] = {{IDC_DATE0, "MM/DD/YYYY"},
                                                         {IDC_DATE1, "MMDDYYYY"},
                                                         {IDC_DATE2, "YYYYMMDD"},
                                                         {IDC_DATE3, "MM/DD"},
                                                         {IDC_DATE4, "MMDD"}};
    static const std::pair<int, const char*> kTimes[] = {{IDC_TIME0, "HH:MM"}, {IDC_TIME1, "HHMM"}};
    addForms("Date Format", kDates, dateForms, m_dateButtons, dates, m_nDateFormat);
    addForms("Time Format", kTimes, 2, m_timeButtons, times, m_nTimeFormat);
    return row;
}

wxSizer* CFieldOrderLists::CreateDuplicateRow(wxWindow* parent, const char* note,
                                              wxRadioButton*& overwrite, wxRadioButton*& reject)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* dup = new wxStaticBoxSizer(wxVERTICAL, parent, "Duplicate Handling");
    overwrite = new wxRadioButton(dup->GetStaticBox(), IDC_OVERWRITE, "Overwrite Duplicates",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    reject = new wxRadioButton(dup->GetStaticBox(), IDC_REJECT, "Reject Duplicates");
    dup->Add(overwrite, 0, wxALL, 2);
    dup->Add(reject, 0, wxALL, 2);
    row->Add(dup, 0, wxALL, 4);
    auto* text = new wxStaticText(parent, wxID_ANY, note);
    // Wrapping before the sizer measures the text lets the row fit lines of at most 300 pixels
    // instead of one long line.
    text->Wrap(300);
    row->Add(text, 1, wxALL | wxALIGN_CENTER_VERTICAL, 6);
    return row;
}

void CFieldOrderLists::ShowFormats(int delimiter, int dateFormat, int timeFormat)
{
    // SetValue sends no event, so the handlers bound in CreateFormatBoxes do not run here and the
    // two format members are set directly. An unknown number falls to the last case: a delimiter
    // of 7 or -1 checks button 2.
    m_delimiterButtons[delimiter == 0 ? 0 : delimiter == 1 ? 1 : 2]->SetValue(true);
    m_nDateFormat = dateFormat == 0 ? 0 : dateFormat == 1 ? 1 : 2;
    m_dateButtons[m_nDateFormat]->SetValue(true);
    m_nTimeFormat = timeFormat == 0 ? 0 : 1;
    m_timeButtons[m_nTimeFormat]->SetValue(true);
}

int CFieldOrderLists::DelimiterIndex() const
{
    return m_delimiterButtons[0]->GetValue() ? 0 : m_delimiterButtons[1]->GetValue() ? 1 : 2;
}

// The mapping fits kExportDelimiters only: index 0 gives a space, although that position in the
// import choices is Tab.
std::string CFieldOrderLists::ExportDelimiter() const
{
    const int i = DelimiterIndex();
    return i == 1 ? "," : i == 2 ? "" : " ";
}

// Only CDBException is caught; another exception passes to the caller. On false, ShowStoredLayout
// stops early and leaves the controls as they were.
bool CFieldOrderLists::LoadShowingErrors(const std::function<bool()>& load)
{
    try
    {
        return load();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return false;
    }
}

void CFieldOrderLists::AddField(bool selected, const wxString& text, int field)
{
    (selected ? m_selected : m_available)->Append(text, AsData(field));
}

void CFieldOrderLists::ClearFields()
{
    m_available->Clear();
    m_selected->Clear();
}

// The outer loop follows the stored order: with 0 to 6 available, {5, 2} moves 5 first and then 2.
// The inner loop stops at the first match because a move shifts the entries behind it.
void CFieldOrderLists::SelectStoredFields(const std::vector<int>& fields)
{
    for (int f : fields)
        for (unsigned i = 0; i < m_available->GetCount(); ++i)
            if (FieldOf(m_available, i) == f)
            {
                gui::MoveListEntry(m_available, m_selected, static_cast<int>(i));
                break;
            }
}

std::vector<int> CFieldOrderLists::SelectedFields() const
{
    std::vector<int> fields;
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
        fields.push_back(FieldOf(m_selected, i));
    return fields;
}

// With nothing selected, GetSelection returns wxNOT_FOUND (-1), which is passed on as it is, so
// MoveListEntry has to accept an index out of range.
void CFieldOrderLists::OnAdd()
{
    gui::MoveListEntry(m_available, m_selected, m_available->GetSelection());
}
void CFieldOrderLists::OnRemove()
{
    gui::MoveListEntry(m_selected, m_available, m_selected->GetSelection());
}
// Taking entry 0 each time keeps the list order. The loop ends only because each move shortens the
// source list.
void CFieldOrderLists::OnSelectAll()
{
    while (m_available->GetCount() > 0)
        gui::MoveListEntry(m_available, m_selected, 0);
}
void CFieldOrderLists::OnRemoveAll()
{
    while (m_selected->GetCount() > 0)
        gui::MoveListEntry(m_selected, m_available, 0);
}

// `target` is the entry's final index. In A, B, C, D, moving B from 1 to 3 first deletes it,
// leaving A, C, D, and then inserts it at 3, giving A, C, D, B. `last` equals the count after the
// deletion, so it is the highest valid insert position. A move past either end or to the same
// place does nothing.
void CFieldOrderLists::Reorder(int target)
{
    const int from = m_selected->GetSelection();
    const int last = static_cast<int>(m_selected->GetCount()) - 1;
    if (from == wxNOT_FOUND || target < 0 || target > last || target == from)
        return;
    std::optional<platform::BusyCursor> busy;
    if (m_busyReorder)
        busy.emplace();
    const unsigned f = static_cast<unsigned>(from);
    // Text and data must be read before Delete, which drops the entry and with it the link to its
    // field index.
    const wxString text = m_selected->GetString(f);
    void* data = m_selected->GetClientData(f);
    m_selected->Delete(f);
    m_selected->Insert(text, static_cast<unsigned>(target), data);
    m_selected->SetSelection(target);
}

void CFieldOrderLists::OnTop()
{
    Reorder(0);
}
void CFieldOrderLists::OnUp()
{
    Reorder(m_selected->GetSelection() - 1);
}
// Without a selection this asks for -1 + 1 = 0, a valid target, so it is the wxNOT_FOUND check in
// Reorder that stops the move.
void CFieldOrderLists::OnDown()
{
    Reorder(m_selected->GetSelection() + 1);
}
void CFieldOrderLists::OnBottom()
{
    Reorder(static_cast<int>(m_selected->GetCount()) - 1);
}
