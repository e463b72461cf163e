/*
 * Lets the analyst build an ordered list of variables and runs the diurnal analysis on it. Entries
 * travel between two list boxes, and each carries its variable id as client data, so the lists
 * themselves are the only record of the choice until OK. RunOK then reads the selected list from
 * top to bottom, runs the analysis, drops the variables without values and stores the result for
 * the caller. The dialog closes with wxID_OK only when RunOK returns true; otherwise it stays open
 * with its lists as they were.
 */
#include "hourly/ui/DiurnalDialog.h"

#include "db/Database.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include "gui/ListMoves.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
enum
{
    ID_AVAILABLE = 1349,
    ID_SELECTED = 1052,
    ID_MOVE_OVER = 1055,
    ID_MOVE_BACK = 1042,
    ID_SELECT_ALL = 1118,
    ID_REMOVE_ALL = 1117,
    // The historical number less 20000: the toolkit takes identifiers below 32768 only (a
    // larger one fails its check as the button is made).
    ID_CYCLE = 12991,
    ID_UP = 1359,
    ID_DOWN = 1360,
    ID_TOP = 1361,
    ID_BOTTOM = 1362,
};

// The client data is the id itself cast to a pointer, not an address: it must never be
// dereferenced or freed. Data makes the value and this reads it back, so an entry must keep its
// client data when it changes lists.
int IdOf(wxListBox* list, int index)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(list->GetClientData(index)));
}

void* Data(int id)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}
} // namespace

// The working set is copied, but the database is held by reference and must outlive the dialog.
CDiurnalDialog::CDiurnalDialog(wxWindow* parent, CDatabase& db, const ClimWorkingSet& workingSet)
    : CBaseDialog(parent, wxID_ANY, "Generate Diurnal Graphs"), m_db(db), m_workingSet(workingSet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxButton(this, ID_CYCLE, "Available Variables"), 0, wxEXPAND | wxBOTTOM, 4);
    m_available = new wxListBox(this, ID_AVAILABLE, wxDefaultPosition, wxSize(230, 300));
    left->Add(m_available, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, 8);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->AddStretchSpacer();
    middle->Add(new wxButton(this, ID_MOVE_OVER, ">>>>"), 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(new wxButton(this, ID_MOVE_BACK, "<<<<"), 0, wxEXPAND | wxBOTTOM, 12);
    middle->Add(new wxButton(this, ID_SELECT_ALL, "Select All"), 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(new wxButton(this, ID_REMOVE_ALL, "Remove All"), 0, wxEXPAND);
    middle->AddStretchSpacer();
    lists->Add(middle, 0, wxEXPAND | wxTOP | wxBOTTOM, 8);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Selected Variables"), 0, wxBOTTOM | wxTOP, 6);
    m_selected = new wxListBox(this, ID_SELECTED, wxDefaultPosition, wxSize(230, 300));
    right->Add(m_selected, 1, wxEXPAND);
    lists->Add(right, 1, wxEXPAND | wxALL, 8);

    auto* order = new wxBoxSizer(wxVERTICAL);
    order->AddStretchSpacer();
    order->Add(new wxButton(this, ID_TOP, "TOP"), 0, wxEXPAND | wxBOTTOM, 4);
    order->Add(new wxButton(this, ID_UP, "UP"), 0, wxEXPAND | wxBOTTOM, 4);
    order->Add(new wxButton(this, ID_DOWN, "DOWN"), 0, wxEXPAND | wxBOTTOM, 4);
    order->Add(new wxButton(this, ID_BOTTOM, "BOTTOM"), 0, wxEXPAND);
    order->AddStretchSpacer();
    lists->Add(order, 0, wxEXPAND | wxALL, 8);

    top->Add(lists, 1, wxEXPAND);
    FinishLayout(top, StandardButtons());

    // A database error is reported and goes no further: the dialog still opens, with whatever the
    // available list holds by then.
    try
    {
        FillAvailable(hourly::LoadVariables(m_db, corvath::AppState().m_opts.VarSortOrder));
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveOver(); }, ID_MOVE_OVER);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveBack(); }, ID_MOVE_BACK);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { MoveOver(); }, ID_AVAILABLE);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { MoveBack(); }, ID_SELECTED);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(); }, ID_SELECT_ALL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveAll(); }, ID_REMOVE_ALL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(0); }, ID_UP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(1); }, ID_DOWN);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(2); }, ID_TOP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(3); }, ID_BOTTOM);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CycleVariableOrder(); }, ID_CYCLE);
    // This handler does not skip the event, so the toolkit's own handling of OK, which would close
    // the dialog, does not run after a failed RunOK.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

void CDiurnalDialog::FillAvailable(const std::vector<hourly::VariableChoice>& variables)
{
    // Only the available side is rebuilt. Variables already in the selected list are left out by
    // name, so a reload does not offer them twice and the analyst's own order stays.
    m_available->Clear();
    for (const hourly::VariableChoice& v : variables)
    {
        if (m_selected->FindString(v.name, true) != wxNOT_FOUND)
            continue;
        m_available->Append(wxString::FromUTF8(v.name), Data(v.id));
    }
}

void CDiurnalDialog::MoveOver()
{
    // With nothing selected the index handed on is wxNOT_FOUND, here and in MoveBack.
    gui::MoveListEntry(m_available, m_selected, m_available->GetSelection());
}

void CDiurnalDialog::MoveBack()
{
    gui::MoveListEntry(m_selected, m_available, m_selected->GetSelection());
}

void CDiurnalDialog::SelectAll()
{
    // Index 0 is valid as long as the count is above zero; the loop ends because each move takes
    // one entry out of the source list.
    while (m_available->GetCount() > 0)
        gui::MoveListEntry(m_available, m_selected, 0);
}

void CDiurnalDialog::RemoveAll()
{
    while (m_selected->GetCount() > 0)
        gui::MoveListEntry(m_selected, m_available, 0);
}

void CDiurnalDialog::MoveSelected(int how)
{
    const int i = m_selected->GetSelection();
    // The count is made signed before the subtraction, so an empty list gives -1 and not a huge
    // unsigned number.
    const int last = static_cast<int>(m_selected->GetCount()) - 1;
    if (i == wxNOT_FOUND)
        return;
    // Stays at i when the entry is already at the end it is asked to move to, and then nothing is
    // touched. With four entries and i = 1, up and top give 0, down gives 2 and bottom gives 3.
    int to = i;
    if (how == 0 && i > 0)
        to = i - 1;
    else if (how == 2 && i > 0)
        to = 0;
    else if (how == 1 && i < last)
        to = i + 1;
    else if (how == 3 && i < last)
        to = last;
    if (to == i)
        return;
    wxBusyCursor busy;
    const wxString text = m_selected->GetString(i);
    const int id = IdOf(m_selected, i);
    // Text and id are read before this, as the index means another entry afterwards. The target
    // needs no correction: moving entry 1 of four to the bottom leaves three, and inserting at 3
    // appends.
    m_selected->Delete(i);
    m_selected->Insert(text, to, Data(id));
    // The moved entry is selected again, so repeated clicks carry the same variable further.
    m_selected->SetSelection(to);
}

void CDiurnalDialog::CycleVariableOrder()
{
    // A reference into the application's options: the new order holds from here on, even when
    // storing it or reloading the list fails below.
    int& order = corvath::AppState().m_opts.VarSortOrder;
    order = corvath::NextSortOrder(order);
    try
    {
        hourly::StoreSortOrder(m_db, order);
        FillAvailable(hourly::LoadVariables(m_db, order, true));
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    platform::Get().SetStatusText(corvath::SortOrderCaption(order));
}

bool CDiurnalDialog::RunOK()
{
    wxBusyCursor busy;
    if (m_selected->GetCount() == 0)
    {
        platform::Get().Message("ERROR: You must select at least one variable.");
        return false;
    }
    // Starts afresh, as an earlier OK that failed may have left its variables here.
    m_selectedVariables.clear();
    std::vector<int> ids;
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
    {
        const int id = IdOf(m_selected, static_cast<int>(i));
        ids.push_back(id);
        m_selectedVariables.push_back({id, m_selected->GetString(i).ToStdString(wxConvUTF8)});
    }
    // Keeps clicks and keys away from the dialog's controls while the analysis runs.
    Enable(false);
    auto analysis = std::make_shared<hourly::CDiurnalAnalysis>();
    analysis->SetVornex(&corvath::AppState().m_Vornex);
    const int result = analysis->Run(m_db, m_workingSet, ids);
    Enable(true);
    if (result != hourly::kDiurnalDone)
        return false;
    // A variable the station's hourly records never give would draw an empty graph and an empty
    // report: it is named, and gets no window.
    std::vector<std::string> empty;
    // Takes the variables with values in list order. With three selected and one empty, a warning
    // names that one and two are handed on; with all three empty, an error is shown and the dialog
    // stays open.
    std::vector<hourly::VariableChoice> shown;
    for (const hourly::VariableChoice& v : m_selectedVariables)
    {
        if (analysis->HasValues(v.id))
            shown.push_back(v);
        else
            empty.push_back(v.name);
    }
    if (!empty.empty())
    {
        const std::string station =
            analysis->m_strTitle.empty() ? m_workingSet.StationID() : analysis->m_strTitle;
        const std::string message = hourly::NoHourlyValuesMessage(empty, station, shown.empty());
        if (shown.empty())
        {
            platform::ShowError(message);
            return false;
        }
        platform::ShowWarning(message);
    }
    m_selectedVariables = std::move(shown);
    // Set only on success, so Analysis() never returns a run that failed or had nothing to show.
    m_analysis = std::move(analysis);
    return true;
}
