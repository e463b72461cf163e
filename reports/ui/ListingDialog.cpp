// "Select Output Variables for Daily Listing": the listed variables in their order, the fire
// columns, the layout and the export switch.
#include "reports/ui/SeasonDialogs.h"

#include "db/Database.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "reports/ClimatologyOptions.h"
#include "reports/SeasonCommands.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdint>

namespace
{
wxString U(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}
// The variable ID is stored in the client-data pointer itself, so nothing is allocated or freed
// and the pointer must not be dereferenced. Going through intptr_t widens the int to pointer size;
// DataId reverses it.
void* IdData(int varID)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(varID));
}
int DataId(void* data)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}
} // namespace

// The controls are built before they are filled, since SetOptions writes into them. The selected
// list has to be complete before FillAvailable runs, because that leaves out whatever it finds
// there.
CListingDialog::CListingDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
    : CBaseDialog(parent, wxID_ANY, "Select Output Variables for Daily Listing"), m_db(db),
      m_workingSet(workingSet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* caption = new wxButton(this, wxID_ANY, "Available Variables");
    caption->SetToolTip("Change the order of the list");
    left->Add(caption, 0, wxEXPAND | wxBOTTOM, 4);
    m_available = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(230, 260));
    left->Add(m_available, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, 6);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    auto* over = new wxButton(this, wxID_ANY, ">>>>");
    auto* back = new wxButton(this, wxID_ANY, "<<<<");
    auto* all = new wxButton(this, wxID_ANY, "Select All");
    auto* none = new wxButton(this, wxID_ANY, "Remove All");
    for (wxButton* b : {over, back, all, none})
        middle->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    middle->AddStretchSpacer();
    lists->Add(middle, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Selected Variables"), 0, wxBOTTOM | wxTOP, 6);
    m_selected = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(230, 260));
    right->Add(m_selected, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, 6);

    auto* moves = new wxBoxSizer(wxVERTICAL);
    moves->AddStretchSpacer();
    // In how, -1 and 1 are steps from the current position, while -2 and 2 stand for the two ends
    // of the list.
    const struct
    {
        const char* label;
        int how;
        const char* tip;
    } moveButtons[] = {{"Top", -2, "Move to the first column"},
                       {"Up", -1, "Move one column to the left"},
                       {"Down", 1, "Move one column to the right"},
                       {"Bottom", 2, "Move to the last column"}};
    for (const auto& m : moveButtons)
    {
        auto* b = new wxButton(this, wxID_ANY, m.label);
        b->SetToolTip(m.tip);
        // The handler runs after this loop and the array are gone, so it captures a copy of the
        // number and not the reference m.
        const int how = m.how;
        b->Bind(wxEVT_BUTTON, [this, how](wxCommandEvent&) { MoveSelected(how); });
        moves->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    }
    moves->AddStretchSpacer();
    lists->Add(moves, 0, wxEXPAND | wxALL, 6);
    top->Add(lists, 1, wxEXPAND);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    // A label's position is the value kept in ListingOptions::dateFormat, so reordering the labels
    // changes what a kept option means, and adding one needs a wider clamp in SetOptions. The time
    // formats and fire causes work the same way.
    const wxString dates[] = {"MM/DD/YYYY", "MMDDYYYY", "YYYYMMDD", "MM/DD", "MMDD"};
    m_dateFormat = new wxRadioBox(this, wxID_ANY, "Date Format", wxDefaultPosition, wxDefaultSize,
                                  5, dates, 1);
    const wxString times[] = {"HH:MM", "HHMM", "None"};
    m_timeFormat = new wxRadioBox(this, wxID_ANY, "Time Format", wxDefaultPosition, wxDefaultSize,
                                  3, times, 1);
    options->Add(m_dateFormat, 0, wxALL, 4);
    options->Add(m_timeFormat, 0, wxALL, 4);

    auto* fireBox = new wxStaticBoxSizer(wxVERTICAL, this, "Fire Outputs");
    wxWindow* fb = fireBox->GetStaticBox();
    m_fires = new wxCheckBox(fb, wxID_ANY, "Number of Fires");
    m_largeFires = new wxCheckBox(fb, wxID_ANY, "Number of Large Fires");
    m_perClass = new wxCheckBox(fb, wxID_ANY, "Number per Size Class");
    m_acres = new wxCheckBox(fb, wxID_ANY, "Total Acres");
    for (wxCheckBox* c : {m_fires, m_largeFires, m_perClass, m_acres})
        fireBox->Add(c, 0, wxALL, 3);
    auto* large = new wxBoxSizer(wxHORIZONTAL);
    large->Add(new wxStaticText(fb, wxID_ANY, "Large Fire Day (Acres):"), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // RunOK checks the typed text against the same 1 to 10000, and LastListingOptions clamps to
    // it; the three have to agree.
    m_largeSize = WholeSpin(fb, 1, 10000, 5);
    large->Add(m_largeSize, 0);
    fireBox->Add(large, 0, wxALL, 3);
    options->Add(fireBox, 0, wxALL, 4);

    const wxString causes[] = {"All", "Lightning", "Human"};
    m_fireCause = new wxRadioBox(this, wxID_ANY, "Fire Cause Filter", wxDefaultPosition,
                                 wxDefaultSize, 3, causes, 1);
    options->Add(m_fireCause, 0, wxALL, 4);

    auto* general = new wxStaticBoxSizer(wxVERTICAL, this, "General");
    wxWindow* gb = general->GetStaticBox();
    m_reportHeader = new wxCheckBox(gb, wxID_ANY, "Report Header");
    m_columnHeader = new wxCheckBox(gb, wxID_ANY, "Column Header");
    m_stamp = new wxCheckBox(gb, wxID_ANY, "Date/Time Stamp");
    m_station = new wxCheckBox(gb, wxID_ANY, "Station ID each Record");
    m_export = new wxCheckBox(gb, wxID_ANY, "Export to Table");
    m_export->SetToolTip("Also write the listing into the table DL_Output of the database");
    for (wxCheckBox* c : {m_reportHeader, m_columnHeader, m_stamp, m_station, m_export})
        general->Add(c, 0, wxALL, 3);
    options->Add(general, 0, wxALL, 4);
    top->Add(options, 0, wxLEFT | wxRIGHT, 4);
    FinishLayout(top, StandardButtons());

    SetOptions(seasonui::LastListingOptions());
    // The export switch is no part of ListingOptions: it is read through the database here and
    // changed by the click handler below, so OK does not carry it.
    m_export->SetValue(seasons::DailyListingExportOn(m_db));
    try
    {
        CClimateSet selected(&m_db);
        // A Daily List value above 0 marks a variable as selected, and sorting on the same column
        // gives its place: values 2, 0 and 1 for A, B and C list C, then A.
        selected.m_strFilter = "[Daily List] > 0";
        selected.m_strSort = "[Daily List]";
        selected.Open();
        for (; !selected.IsEOF(); selected.MoveNext())
            m_selected->Append(U(selected.m_VariableName), IdData(selected.m_VarID));
        selected.Close();
    }
    catch (const CDBException&)
    {
        // The lists keep what was filled.
    }
    FillAvailable();

    over->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveOver(); });
    back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveBack(); });
    all->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(); });
    none->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveAll(); });
    m_available->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { MoveOver(); });
    m_selected->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { MoveBack(); });
    caption->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCycleSortOrder(); });
    // The box shows what the toggle returns, not the state the click gave it.
    m_export->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&)
                   { m_export->SetValue(seasons::ToggleDailyListingExport(m_db)); });
    // The event is not skipped, so the standard OK handling does not close the dialog; when RunOK
    // returns false it stays open with its entries.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

// Rebuilds the left list in the program's current sort order, without the variables whose IDs are
// in the selected list. Entries that MoveBack or RemoveAll had put at the end get their sorted
// place again here.
void CListingDialog::FillAvailable()
{
    m_available->Clear();
    try
    {
        CClimateSet options(&m_db);
        options.SetSortOrder(corvath::AppState().m_opts.VarSortOrder);
        options.Open();
        for (; !options.IsEOF(); options.MoveNext())
        {
            bool listed = false;
            for (unsigned i = 0; i < m_selected->GetCount(); ++i)
                listed = listed || DataId(m_selected->GetClientData(i)) == options.m_VarID;
            if (!listed)
                m_available->Append(U(options.m_VariableName), IdData(options.m_VarID));
        }
        options.Close();
    }
    catch (const CDBException&)
    {
    }
}

// Reads the controls, except that the large-fire size comes from m_largeFireAcres. SetOptions sets
// that member and RunOK replaces it once the typed text has passed, so before RunOK this returns
// the earlier size, whatever the box shows.
reports::ListingOptions CListingDialog::Options() const
{
    reports::ListingOptions o;
    o.dateFormat = m_dateFormat->GetSelection();
    o.timeFormat = m_timeFormat->GetSelection();
    o.fireCause = m_fireCause->GetSelection();
    o.numberOfFires = m_fires->GetValue();
    o.numberOfLargeFires = m_largeFires->GetValue();
    o.numberPerSizeClass = m_perClass->GetValue();
    o.totalAcres = m_acres->GetValue();
    o.largeFireAcres = m_largeFireAcres;
    o.reportHeader = m_reportHeader->GetValue();
    o.columnHeader = m_columnHeader->GetValue();
    o.dateTimeStamp = m_stamp->GetValue();
    o.stationIdEachRecord = m_station->GetValue();
    return o;
}

void CListingDialog::SetOptions(const reports::ListingOptions& o)
{
    // Kept indices are limited to the buttons that exist: a date format of 7 selects 4 (MMDD), and
    // -1 selects 0.
    m_dateFormat->SetSelection(std::clamp(o.dateFormat, 0, 4));
    m_timeFormat->SetSelection(std::clamp(o.timeFormat, 0, 2));
    m_fireCause->SetSelection(std::clamp(o.fireCause, 0, 2));
    m_fires->SetValue(o.numberOfFires);
    m_largeFires->SetValue(o.numberOfLargeFires);
    m_perClass->SetValue(o.numberPerSizeClass);
    m_acres->SetValue(o.totalAcres);
    m_largeFireAcres = o.largeFireAcres;
    m_largeSize->SetValue(static_cast<double>(o.largeFireAcres));
    m_reportHeader->SetValue(o.reportHeader);
    m_columnHeader->SetValue(o.columnHeader);
    m_stamp->SetValue(o.dateTimeStamp);
    m_station->SetValue(o.stationIdEachRecord);
}

void CListingDialog::MoveOver()
{
    const int i = m_available->GetSelection();
    if (i == wxNOT_FOUND)
        return;
    // Text and client data are copied before the Delete, after which the index no longer refers to
    // this entry. The variable becomes the last column.
    m_selected->Append(m_available->GetString(static_cast<unsigned>(i)),
                       m_available->GetClientData(static_cast<unsigned>(i)));
    m_available->Delete(static_cast<unsigned>(i));
}

void CListingDialog::MoveBack()
{
    const int i = m_selected->GetSelection();
    if (i == wxNOT_FOUND)
        return;
    m_available->Append(m_selected->GetString(static_cast<unsigned>(i)),
                        m_selected->GetClientData(static_cast<unsigned>(i)));
    m_selected->Delete(static_cast<unsigned>(i));
}

void CListingDialog::SelectAll()
{
    // Taking entry 0 each time keeps the order, behind what was selected before: A selected with B
    // and C available gives A, B, C.
    while (m_available->GetCount() > 0)
    {
        m_selected->Append(m_available->GetString(0), m_available->GetClientData(0));
        m_available->Delete(0);
    }
}

void CListingDialog::RemoveAll()
{
    while (m_selected->GetCount() > 0)
    {
        m_available->Append(m_selected->GetString(0), m_selected->GetClientData(0));
        m_selected->Delete(0);
    }
}

void CListingDialog::MoveSelected(int how)
{
    const int i = m_selected->GetSelection();
    const int n = static_cast<int>(m_selected->GetCount());
    if (i == wxNOT_FOUND)
        return;
    // With five entries and entry 2 selected, the codes -2, -1, 1 and 2 give the targets 0, 1, 3
    // and 4.
    const int target = how == -2 ? 0 : how == 2 ? n - 1 : i + how;
    // Up on the first entry gives -1 and Down on the last gives n; both leave the list alone, as
    // does a move to the place the entry already has.
    if (target < 0 || target >= n || target == i)
        return;
    wxBusyCursor busy;
    const wxString text = m_selected->GetString(static_cast<unsigned>(i));
    void* data = m_selected->GetClientData(static_cast<unsigned>(i));
    // The target is a place in the finished list and needs no correction after the Delete: moving
    // B down in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
    m_selected->Delete(static_cast<unsigned>(i));
    m_selected->Insert(text, static_cast<unsigned>(target), data);
    // The moved entry stays selected, so pressing the button again moves it further.
    m_selected->SetSelection(target);
}

void CListingDialog::OnCycleSortOrder()
{
    // This refers to the shared application state, so the new order also applies to the variable
    // lists of the other dialogs. It has to be stored before FillAvailable reads it.
    int& order = corvath::AppState().m_opts.VarSortOrder;
    order = climopts::AdvanceSortOrder(m_db, order);
    FillAvailable();
    platform::Get().SetStatusText(corvath::SortOrderCaption(order));
}

bool CListingDialog::RunOK()
{
    // The large-fire size as typed: "20000" or "abc" is refused, not kept as 10000 or 1.
    double acres = 0;
    const std::string refused =
        rules::ReadTypedField("Large Fire Day (Acres)", 1, 10000, true,
                              m_largeSize->GetBuddy()->GetValue().utf8_string(), acres);
    if (!refused.empty())
    {
        platform::Get().Message(refused);
        m_largeSize->GetBuddy()->SetFocus();
        m_largeSize->GetBuddy()->SelectAll();
        return false;
    }
    // The text has passed as a whole number from 1 to 10000, so the cast loses nothing. This must
    // come before the call of Options below, which returns the member.
    m_largeFireAcres = static_cast<long>(acres);
    if (m_selected->GetCount() == 0)
    {
        platform::Get().Message("ERROR: Must select at least one variable!");
        return false;
    }
    std::vector<int> varIDs;
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
        varIDs.push_back(DataId(m_selected->GetClientData(i)));
    const reports::ListingOptions o = Options();
    // The variables are recorded here, in list order, because DailyListing takes only the options
    // from the dialog and hands no IDs to the run.
    seasons::RecordDailyListing(m_db, m_workingSet, varIDs, o,
                                corvath::AppState().m_opts.VarSortOrder);
    // Reached after the checks have passed, so a refused entry does not become the next dialog's
    // starting value.
    seasonui::KeepListingOptions(o);
    return true;
}
