/*
 * Runs a modal sheet with one page per agency, on which the user picks regions, units and
 * subunits, plus an optional page for a start and an end year. The lists are views of each page's
 * model: a click is worked out as a difference, handed to the model, and the lists are then
 * brought into line with it. OK and both view buttons go through SaveAll first, since the
 * selections text and the fires filter are built from the database and not from the lists. A
 * successful "View Fires" hands an opened record set to the fires browser and ends the sheet.
 */
#include "fires/ui/FireQuerySheet.h"

#include "db/FireSets.h"
#include "db/ValueRules.h"
#include "fires/ui/FiresWindow.h"
#include "gui/BaseDialog.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/ToggleList.h"
#include "gui/TypedFields.h"
#include "platform/Platform.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <set>
#include <tuple>

namespace
{

// "Selected Associations": the stored rows as text.
class CTextDialog : public CBaseDialog
{
public:
    CTextDialog(wxWindow* parent, const std::string& text)
        : CBaseDialog(parent, wxID_ANY, "Selected Associations")
    {
        auto* edit = new wxTextCtrl(this, 1300, wxString::FromUTF8(text), wxDefaultPosition,
                                    wxSize(420, 260), wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(edit, 1, wxEXPAND);
        FinishLayout(sizer, StandardButtons(wxOK));
    }
};

// The items of a list follow the model's entries of that list, which it shows in the same
// order: items whose entry is gone are deleted, new entries inserted where they belong, and
// each item's selection set as the entry's. Items that stay are not touched, so a list keeps
// its place and every other choice the user made in it. `shown` holds the id of each item.
void FollowEntries(wxListBox* list, std::vector<long>& shown,
                   const std::vector<fires::ListEntry>& entries)
{
    // For example, with shown {1, 2, 4} and entries {1, 3, 4}, item 2 is deleted, leaving {1, 4};
    // at position 1 the ids 4 and 3 differ, so 3 is inserted there, giving {1, 3, 4}.
    std::set<long> ids;
    for (const fires::ListEntry& e : entries)
        ids.insert(e.id);
    // Runs from the end so that a deletion does not shift the items still to be looked at. The
    // list and `shown` are changed in step, because an index must mean the same item in both.
    for (int i = static_cast<int>(shown.size()) - 1; i >= 0; --i)
        if (!ids.count(shown[static_cast<std::size_t>(i)]))
        {
            list->Delete(static_cast<unsigned>(i));
            shown.erase(shown.begin() + i);
        }
    // Relies on the remaining items having the same relative order as the entries: an id that had
    // merely moved would be inserted a second time.
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        const int item = static_cast<int>(k);
        if (k >= shown.size() || shown[k] != entries[k].id)
        {
            list->Insert(wxString::FromUTF8(entries[k].text), static_cast<unsigned>(k));
            shown.insert(shown.begin() + item, entries[k].id);
        }
        if (list->IsSelected(item) != entries[k].selected)
        {
            if (entries[k].selected)
                list->SetSelection(item);
            else
                list->Deselect(item);
        }
    }
}

// The items whose selection in the list differs from the model's entry of the same id.
std::vector<std::pair<long, bool>> Changes(wxListBox* list, const std::vector<long>& shown,
                                           const std::vector<fires::ListEntry>& entries)
{
    // The differences are collected into a vector of their own, so the callers can change the
    // model while they walk it. An item without an entry of its id is passed over.
    std::vector<std::pair<long, bool>> out;
    for (std::size_t i = 0; i < shown.size() && i < list->GetCount(); ++i)
    {
        const bool selected = list->IsSelected(static_cast<int>(i));
        for (const fires::ListEntry& e : entries)
            if (e.id == shown[i])
            {
                if (e.selected != selected)
                    out.emplace_back(e.id, selected);
                break;
            }
    }
    return out;
}

// The row of OK and Cancel, wherever the sheet put it.
wxSizer* FindButtonRow(wxSizer* sizer)
{
    // Searches depth first through nested sizers and returns the first standard button sizer, or
    // null when there is none.
    if (!sizer)
        return nullptr;
    if (dynamic_cast<wxStdDialogButtonSizer*>(sizer))
        return sizer;
    for (wxSizerItem* item : sizer->GetChildren())
        if (item->IsSizer())
            if (wxSizer* found = FindButtonRow(item->GetSizer()))
                return found;
    return nullptr;
}

} // namespace

CFireQueryPage::CFireQueryPage(wxWindow* parent, CDatabase& db, const std::string& key,
                               const fires::AgencyEntry& agency)
    : wxPanel(parent), m_model(db, key, agency.id, agency.name)
{
    // The lists start out empty; they are filled by EnsureLoaded when the page is first needed, so
    // opening the sheet does not load each agency.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // Takes the list pointer by reference, so each call sets the member it is given.
    auto column = [&](const char* label, int id, wxListBox*& list)
    {
        auto* c = new wxBoxSizer(wxVERTICAL);
        c->Add(new wxStaticText(this, wxID_ANY, label));
        list = new wxListBox(this, id, wxDefaultPosition, wxSize(200, 260), 0, nullptr,
                             wxLB_MULTIPLE | wxLB_NEEDED_SB | wxLB_HSCROLL);
        c->Add(list, 1, wxEXPAND);
        gui::ToggleOnClick(list);
        sizer->Add(c, 1, wxEXPAND | wxALL, 4);
    };
    column("Region(s)", 1171, m_regions);
    column("Unit(s)", 1172, m_units);
    column("Sub Unit(s)", 1170, m_subunits);
    SetSizer(sizer);
    m_regions->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnRegions(); });
    m_units->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnUnits(); });
    m_subunits->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSubunits(); });
}

void CFireQueryPage::EnsureLoaded()
{
    // Makes repeated calls harmless: returning to a page neither reloads it nor loses the choices
    // held in its model.
    if (m_model.IsLoaded())
        return;
    wxBusyCursor busy;
    m_model.Load();
    Fill();
}

void CFireQueryPage::Fill()
{
    // While this is set the three selection handlers return at once, so a list event raised by the
    // filling is not taken for a click of the user.
    m_following = true;
    FollowEntries(m_regions, m_shownRegions, m_model.Regions());
    FollowEntries(m_units, m_shownUnits, m_model.Units());
    FollowEntries(m_subunits, m_shownSubunits, m_model.Subunits());
    m_following = false;
}

void CFireQueryPage::OnRegions()
{
    if (m_following)
        return;
    wxBusyCursor busy;
    // The list already shows the new selection and the model still holds the old one, so their
    // difference is what the user did. The model goes first and Fill second; the other way round,
    // Fill would put the click back.
    for (auto [id, selected] : Changes(m_regions, m_shownRegions, m_model.Regions()))
        m_model.SetRegionSelected(id, selected);
    Fill();
}

void CFireQueryPage::OnUnits()
{
    if (m_following)
        return;
    wxBusyCursor busy;
    for (auto [id, selected] : Changes(m_units, m_shownUnits, m_model.Units()))
        m_model.SetUnitSelected(id, selected);
    Fill();
}

void CFireQueryPage::OnSubunits()
{
    if (m_following)
        return;
    // No Fill here, unlike for regions and units: the subunit list already shows the choice, and
    // the model only has to record it.
    for (auto [id, selected] : Changes(m_subunits, m_shownSubunits, m_model.Subunits()))
        m_model.SetSubunitSelected(id, selected);
}

CFireQuerySheet::CFireQuerySheet(const std::string& caption, wxWindow* parent, CDatabase& db,
                                 const std::string& sigStation, int* startYear, int* endYear,
                                 CCorvathSet* workingSet, wxDocManager* manager)
    : m_db(db), m_strKey(fires::AssociationKeyOf(sigStation)), m_pStartYear(startYear),
      m_pEndYear(endYear), m_pWorkingSet(workingSet), m_manager(manager)
{
    // The dialog must exist before its buttons and book, and the button row must exist before
    // FindButtonRow looks for it below.
    Create(parent, wxID_ANY, wxString::FromUTF8(caption));
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    // Agency pages are added before the years page, so an index into m_pages is also the page's
    // index in the book. OnPageChanged depends on this.
    for (const fires::AgencyEntry& agency : fires::ReadAgencies(db))
    {
        auto* page = new CFireQueryPage(book, db, m_strKey, agency);
        book->AddPage(page, wxString::FromUTF8(agency.name));
        m_pages.push_back(page);
    }
    // Without both pointers there is no years page, and m_startYear and m_endYear are not set
    // here. The pointers are kept and written by SaveAll, so the caller's integers must outlive
    // the sheet.
    if (startYear && endYear)
    {
        auto* years = new wxPanel(book);
        auto* grid = new wxFlexGridSizer(2, 6, 8);
        const int thisYear = wxDateTime::Now().GetYear();
        grid->Add(new wxStaticText(years, wxID_ANY, "Start Year:"), 0, wxALIGN_CENTER_VERTICAL);
        m_startYear = WholeSpin(years, 1900, thisYear, *startYear, 1361);
        grid->Add(m_startYear);
        grid->Add(new wxStaticText(years, wxID_ANY, "End Year:"), 0, wxALIGN_CENTER_VERTICAL);
        m_endYear = WholeSpin(years, 1900, 2100, *endYear, 1362);
        grid->Add(m_endYear);
        auto* outer = new wxBoxSizer(wxVERTICAL);
        outer->Add(grid, 0, wxALL, 12);
        years->SetSizer(outer);
        book->AddPage(years, "Years");
    }
    // "View Selections" and "View Fires" on the row of OK and Cancel, at its left.
    wxSizer* row = FindButtonRow(GetSizer());
    // Without a standard button row, one is appended at the bottom to hold the two view buttons.
    if (!row)
    {
        row = new wxBoxSizer(wxHORIZONTAL);
        GetSizer()->Add(row, 0, wxEXPAND | wxALL, 4);
    }
    row->Insert(0, new wxButton(this, IDC_VIEW_SELECTIONS, "View Selections"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 4);
    row->Insert(1, new wxButton(this, IDC_VIEW_FIRES, "View Fires"), 0,
                wxALIGN_CENTER_VERTICAL | wxALL, 4);
    // Takes up the spare width after the two view buttons, which keeps them at the left and pushes
    // OK and Cancel to the right.
    row->InsertStretchSpacer(2);
    LayoutDialog();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewFires(); }, IDC_VIEW_FIRES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewSelections(); }, IDC_VIEW_SELECTIONS);
    // OnOK does not skip the event, so the default closing of the dialog does not run and a
    // refused year keeps the sheet open.
    Bind(wxEVT_BUTTON, &CFireQuerySheet::OnOK, this, wxID_OK);
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CFireQuerySheet::OnPageChanged, this);
    // The page change handler is bound only now, after the pages were added, so the first page is
    // loaded directly.
    if (!m_pages.empty())
        m_pages.front()->EnsureLoaded();
}

CFireQuerySheet::~CFireQuerySheet() = default;

void CFireQuerySheet::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    const int page = event.GetSelection();
    // The years page lies past the end of m_pages and has nothing to load; a selection of -1 is
    // turned away as well.
    if (page >= 0 && page < static_cast<int>(m_pages.size()))
        m_pages[static_cast<std::size_t>(page)]->EnsureLoaded();
}

bool CFireQuerySheet::ReadYears(int& start, int& end) const
{
    const int thisYear = wxDateTime::Now().GetYear();
    // The start year is checked first and may reach at most the current year, the end year 2100.
    // With both refused, only the start year is reported.
    const std::tuple<CNumSpinCtrl*, const char*, int, int*> fields[] = {
        {m_startYear, "Start Year", thisYear, &start}, {m_endYear, "End Year", 2100, &end}};
    for (const auto& [spin, label, high, target] : fields)
    {
        double value = 0;
        const std::string refused = rules::ReadTypedField(
            label, 1900, high, true, spin->GetBuddy()->GetValue().utf8_string(), value);
        // An empty text means the value was accepted.
        if (!refused.empty())
        {
            // The years page shows the field that is refused.
            for (std::size_t i = 0; i < GetBookCtrl()->GetPageCount(); ++i)
                if (GetBookCtrl()->GetPage(i) == spin->GetParent())
                    GetBookCtrl()->SetSelection(i);
            platform::ShowError(refused);
            spin->GetBuddy()->SetFocus();
            spin->GetBuddy()->SelectAll();
            return false;
        }
        *target = static_cast<int>(value);
    }
    return true;
}

bool CFireQuerySheet::SaveAll()
{
    int start = 0, end = 0;
    const bool years = m_startYear && m_endYear && m_pStartYear && m_pEndYear;
    // The years are checked before anything is stored, so a refused year leaves both the database
    // and the caller's integers as they were.
    if (years && !ReadYears(start, end))
        return false;
    wxBusyCursor busy;
    try
    {
        for (CFireQueryPage* page : m_pages)
            page->Model().Save();
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
    }
    if (years)
    {
        *m_pStartYear = start;
        *m_pEndYear = end;
    }
    return true;
}

void CFireQuerySheet::OnOK(wxCommandEvent&)
{
    if (SaveAll())
        EndModal(wxID_OK);
}

void CFireQuerySheet::OnViewSelections()
{
    if (!SaveAll())
        return;
    wxBusyCursor busy;
    const std::string text = fires::AssociationSelectionsText(m_db, m_strKey);
    if (text.empty())
    {
        platform::ShowError("ERROR:No associations specified.");
        return;
    }
    CTextDialog dialog(this, text);
    dialog.ShowModal();
}

void CFireQuerySheet::OnViewFires()
{
    if (!SaveAll())
        return;
    // Read after SaveAll, so these are the years just typed. Without a years page the range is
    // 1900 to 2100 and the working set goes into the filter too.
    const int first = m_pStartYear ? *m_pStartYear : 1900;
    const int last = m_pEndYear ? *m_pEndYear : 2100;
    // The fires of the years page belong to no working set: the browser (and its export's
    // header) is given the working set only when its dates chose the fires.
    CCorvathSet* workingSet = m_pStartYear ? nullptr : m_pWorkingSet;
    const std::string filter =
        fires::AssociatedFiresFilter(m_db, m_strKey, workingSet, first, last);
    if (filter.empty())
    {
        platform::ShowError("ERROR:No associations specified.");
        return;
    }
    auto set = std::make_unique<CFireEditSet>(&m_db);
    // Filter and sort order have to be set before Open, which runs the query with them.
    set->m_strFilter = filter;
    set->m_strSort = "[Discovery]";
    {
        wxBusyCursor busy;
        set->Open();
    }
    if (set->IsEOF())
    {
        platform::ShowError("Error: No fires found for specified associations.\nCheck your "
                            "working set data years and annual filter.");
        return;
    }
    // When there is no manager or the window does not open, the sheet stays up.
    if (!m_manager || !firesui::OpenFiresWindow(m_manager, std::move(set), workingSet))
        return;
    // The caller gets the Cancel result even though SaveAll has already run, so that result does
    // not mean the selections and years are unchanged.
    EndModal(wxID_CANCEL);
}
