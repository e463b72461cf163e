/*
 * Maintains special interest groups: the list of groups, the editor for one group's description
 * and stations, and the grid of its station weights. The list dialog opens the other two for its
 * current row, and refills itself after a group is added, edited or deleted. The dialogs gather
 * what was entered and leave checking, reading and writing to refdata, where an empty check
 * message means that saving may go on. After a successful write, RowsChanged is called for each
 * table affected. A failed check or save leaves the editor or the weights open with the entries
 * intact.
 */
#include "refdata/ui/SigDialogs.h"

#include "exchange/ui/StationExportDialog.h"

#include "db/Database.h"
#include "db/RowNotices.h"
#include "platform/Platform.h"
#include "refdata/RefSql.h"
#include "refdata/ui/ListGrid.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Texts from refdata are taken as UTF-8 here, whatever the locale; FromUTF8 gives an empty string
// for bytes that are not valid UTF-8.
wxString Wx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// The way back from a control to refdata, so that names with accents survive the round trip
// unchanged.
std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// Reads the list in its displayed order, which for the sorted lists of the editor is not the order
// in which stations were added.
std::vector<std::string> Entries(const wxListBox* list)
{
    std::vector<std::string> entries;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        entries.push_back(Utf8(list->GetString(i)));
    return entries;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Special Interest Groups

CSIGSDialog::CSIGSDialog(wxWindow* parent, CDatabase& db, CCorvathSet* workingSet)
    : CBaseDialog(parent, wxID_ANY, "Special Interest Groups"), m_db(db), m_pWorkingSet(workingSet)
{
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    m_grid = new CListGrid(this, IDC_GRID, "SIG Name", "Description", 0.5, wxSize(460, 260));
    // Activating a row does the same as the Edit button.
    m_grid->onActivate = [this] { OnEdit(); };
    content->Add(m_grid, 1, wxEXPAND | wxRIGHT, Margin());

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* add = new wxButton(this, IDC_NEW, "New");
    m_edit = new wxButton(this, IDC_EDIT, "Edit");
    m_delete = new wxButton(this, IDC_DELETE, "Delete");
    m_setWeights = new wxButton(this, IDC_SET_WEIGHTS, "Set Weights");
    auto* exportButton = new wxButton(this, IDC_EXPORT, "Export");
    // Close carries wxID_OK, so the dialog has no Cancel button; SetEscapeId below makes the
    // Escape key close it through this button.
    auto* close = new wxButton(this, wxID_OK, "Close");
    for (wxWindow* w : {static_cast<wxWindow*>(add), static_cast<wxWindow*>(m_edit),
                        static_cast<wxWindow*>(m_delete), static_cast<wxWindow*>(m_setWeights),
                        static_cast<wxWindow*>(exportButton)})
        buttons->Add(w, 0, wxEXPAND | wxBOTTOM, Margin() / 2);
    buttons->AddStretchSpacer();
    buttons->Add(close, 0, wxEXPAND);
    content->Add(buttons, 0, wxEXPAND);

    // The metadata of the stations of the current row's SIG.
    exportButton->Bind(wxEVT_BUTTON,
                       [this](wxCommandEvent&)
                       {
                           CStationExportDialog dialog(this, m_db, CurrentSig());
                           dialog.ShowModal();
                       });

    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); });
    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    m_setWeights->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetWeights(); });
    SetEscapeId(wxID_OK);

    FinishLayout(content, nullptr, m_grid);
    // Needs the grid and the three buttons it enables or disables, so it runs after all of them
    // have been created.
    FillList();
}

// Reloads the groups and matches the buttons to them: Edit, Delete and Set Weights need a row to
// act on, while New stays usable with an empty list.
void CSIGSDialog::FillList()
{
    std::vector<std::pair<std::string, std::string>> rows;
    try
    {
        for (const refdata::SigRow& row : refdata::SigRows(m_db))
            rows.emplace_back(row.name, row.description);
    }
    catch (const CDBException&)
    {
        // The grid shows what was read before the error.
    }
    m_grid->SetRows(rows);
    for (wxButton* b : {m_edit, m_delete, m_setWeights})
        b->Enable(!rows.empty());
}

// Column 0 holds the group's name, which is also its key. The callers below treat an empty result
// as no current row and do nothing.
std::string CSIGSDialog::CurrentSig() const
{
    return m_grid->Cell(m_grid->CurrentRow(), 0);
}

void CSIGSDialog::OnNew()
{
    CSIGEditDialog editor(this, m_db, std::string(), true);
    if (editor.ShowModal() == wxID_OK)
    {
        FillList();
        // The new row exists in the grid only after the refill, so it is selected second. The
        // editor object outlives its modal loop, so its name box can still be read here.
        m_grid->SelectKey(editor.SigName());
    }
}

void CSIGSDialog::OnEdit()
{
    const std::string sig = CurrentSig();
    if (sig.empty())
        return;
    CSIGEditDialog editor(this, m_db, sig, false);
    if (editor.ShowModal() == wxID_OK)
    {
        FillList();
        // The editor cannot rename a group, so the name taken before editing still finds the row
        // after the refill.
        m_grid->SelectKey(sig);
    }
}

// Deletes the current group after a question whose default answer is No. The notices are sent only
// if the deletion did not throw, but the grid is refilled either way, so it shows what the
// database holds after a failure too.
void CSIGSDialog::OnDelete()
{
    const std::string sig = CurrentSig();
    if (sig.empty())
        return;
    if (platform::Get().Message(refdata::DeleteSigQuestion(sig), "Corvath",
                                platform::Buttons::YesNoDefaultNo,
                                platform::Icon::Question) != platform::Answer::Yes)
        return;
    try
    {
        refdata::DeleteSig(m_db, sig);
        RowsChanged(&m_db, "cvrSIGS");
        RowsChanged(&m_db, "cvrSIGCatalog");
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    FillList();
}

void CSIGSDialog::OnSetWeights()
{
    const std::string sig = CurrentSig();
    if (sig.empty())
        return;
    CWeightsDialog weights(this, m_db, sig);
    // The result is not needed: weights do not appear in this grid, so there is nothing to refill.
    weights.ShowModal();
}

// ---------------------------------------------------------------------------------------------
// Special Interest Group Attributes

CSIGEditDialog::CSIGEditDialog(wxWindow* parent, CDatabase& db, const std::string& sigName,
                               bool addNew)
    : CBaseDialog(parent, wxID_ANY, "Special Interest Group Attributes"), m_db(db),
      m_bAddNew(addNew), m_sig(addNew ? std::string() : sigName)
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, Margin() / 2, Margin());
    m_name = new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, wxSize(160, -1));
    // A new name is limited to 14 characters; a stored name may be longer (up to 20) and must
    // show whole (GTK would blank a text longer than the limit).
    if (addNew)
        m_name->SetMaxLength(14);
    m_description =
        new wxTextCtrl(this, IDC_DESCRIPTION, wxString(), wxDefaultPosition, wxSize(360, -1));
    m_description->SetMaxLength(50);
    fields->Add(new wxStaticText(this, wxID_ANY, "SIG Name:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_name);
    fields->Add(new wxStaticText(this, wxID_ANY, "Description:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_description, 1, wxEXPAND);
    content->Add(fields, 0, wxEXPAND | wxBOTTOM, Margin());

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    // Puts a caption above a list box and returns the pair as one column, for the two station
    // lists on either side of the move buttons.
    auto column = [&](const wxString& label, wxListBox* list)
    {
        auto* box = new wxBoxSizer(wxVERTICAL);
        box->Add(new wxStaticText(this, wxID_ANY, label), 0, wxBOTTOM, Margin() / 3);
        box->Add(list, 1, wxEXPAND);
        return box;
    };
    // Both lists sort themselves, so a station moved across lands in its sorted place and not at
    // the end. Move relies on Append returning that place.
    m_available = new wxListBox(this, IDC_AVAILABLE, wxDefaultPosition, wxSize(230, 240), 0,
                                nullptr, wxLB_SINGLE | wxLB_SORT);
    m_included = new wxListBox(this, IDC_INCLUDED, wxDefaultPosition, wxSize(230, 240), 0, nullptr,
                               wxLB_SINGLE | wxLB_SORT);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    auto* addButton = new wxButton(this, IDC_ADD, ">>>>");
    auto* removeButton = new wxButton(this, IDC_REMOVE, "<<<<");
    moves->AddStretchSpacer();
    moves->Add(addButton, 0, wxBOTTOM, Margin() / 2);
    moves->Add(removeButton);
    moves->AddStretchSpacer();
    lists->Add(column("Available Stations", m_available), 1, wxEXPAND);
    lists->Add(moves, 0, wxEXPAND | wxLEFT | wxRIGHT, Margin());
    lists->Add(column("Included Stations", m_included), 1, wxEXPAND);
    content->Add(lists, 1, wxEXPAND);

    m_available->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { IncludeSelected(); });
    m_included->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { ExcludeSelected(); });
    addButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { IncludeSelected(); });
    removeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExcludeSelected(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

    try
    {
        // Splits the stations into those outside the group and those in it. From here on the two
        // list boxes hold the membership being edited, and nothing is written until OK.
        const refdata::SigStations stations = refdata::SigEditorStations(db, m_sig);
        for (const std::string& entry : stations.available)
            m_available->Append(Wx(entry));
        for (const std::string& entry : stations.included)
            m_included->Append(Wx(entry));
        // An existing group's description is looked up by its exact name among all groups; a new
        // group starts with a blank one.
        if (!addNew)
            for (const refdata::SigRow& row : refdata::SigRows(db))
                if (row.name == sigName)
                {
                    // ChangeValue fills the box without sending a text event, unlike SetValue.
                    m_description->ChangeValue(Wx(row.description));
                    break;
                }
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    if (!addNew)
    {
        m_name->ChangeValue(Wx(sigName));
        // The name of an existing group is its key: it is not changed here.
        m_name->Enable(false);
    }
    // The last argument is the first field that can be typed in: the name for a new group, or the
    // description when the name is disabled.
    FinishLayout(content, StandardButtons(wxOK | wxCANCEL), addNew ? m_name : m_description);
}

// Trimmed so that OnNew can find the new group's row even if blanks were typed around the name.
std::string CSIGEditDialog::SigName() const
{
    return refdata::Trim(Utf8(m_name->GetValue()));
}

// Moves the selected entry to the other list and keeps a selection in both, so that repeated
// clicks move one station after another. Does nothing without a selection.
void CSIGEditDialog::Move(wxListBox* from, wxListBox* to)
{
    const int selected = from->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    const wxString entry = from->GetString(selected);
    // Append returns the index at which the sorted list placed the entry, so the entry just moved
    // is the one selected.
    to->SetSelection(to->Append(entry));
    from->Delete(selected);
    // The same index now holds the next entry, unless the last one was moved. With three entries,
    // moving index 0 selects 0 again, while moving index 2 leaves two entries and selects min(2,
    // 1) = 1. An emptied list has nothing to select.
    if (from->GetCount() > 0)
        from->SetSelection(std::min<int>(selected, static_cast<int>(from->GetCount()) - 1));
}

void CSIGEditDialog::IncludeSelected()
{
    Move(m_available, m_included);
}

void CSIGEditDialog::ExcludeSelected()
{
    Move(m_included, m_available);
}

// Checks the entries, saves them and closes. The check reads the database as well, so it shares
// the try block with the save, and an error in either one keeps the dialog open.
void CSIGEditDialog::OnOK()
{
    // An existing group is saved under the stored key and not under the text of the disabled box.
    // A new name is passed on as typed, without the trimming of SigName.
    const std::string name = m_bAddNew ? Utf8(m_name->GetValue()) : m_sig;
    const std::string description = Utf8(m_description->GetValue());
    const std::vector<std::string> included = Entries(m_included);
    try
    {
        const std::string message = refdata::CheckSig(m_db, m_bAddNew, name, description, included);
        if (!message.empty())
        {
            platform::Get().Message(message, "Corvath", platform::Buttons::Ok,
                                    platform::Icon::Error);
            return;
        }
        refdata::SaveSig(m_db, m_bAddNew, name, description, included);
        RowsChanged(&m_db, "cvrSIGS");
        RowsChanged(&m_db, "cvrSIGCatalog");
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return;
    }
    EndModal(wxID_OK);
}

// ---------------------------------------------------------------------------------------------
// Station Weights

WeightsCUG::WeightsCUG(wxWindow* parent, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxSize(300, 240))
{
    // Station ids are row labels and not cells, so the weights in the single column are all that
    // can be edited.
    CreateGrid(0, 1, wxGridSelectCells);
    SetColLabelValue(0, "Weight");
    SetCornerLabelValue("Station ID");
    SetRowLabelSize(150);
    SetColSize(0, 130);
    SetRowLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    auto* attr = new wxGridCellAttr;
    // The text as typed reaches the check of OK (a float editor would drop a text that is no
    // number, and rewrite a stored weight of more decimals than it shows).
    attr->SetEditor(new wxGridCellTextEditor);
    // Rounds only what is drawn: a cell text of 0.333 appears as 0.33, but GetCellValue still
    // returns 0.333.
    attr->SetRenderer(new wxGridCellFloatRenderer(-1, 2));
    attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    // The grid takes over the attribute, and the attribute its editor and renderer, so none of
    // them is deleted here.
    SetColAttr(0, attr);
    Bind(wxEVT_GRID_TABBING, &WeightsCUG::OnTab, this);
}

// Replaces all rows, one for each member in the given order. CWeightsDialog::OnOK depends on this,
// since it pairs cells with members by index.
void WeightsCUG::SetMembers(const std::vector<refdata::MemberWeight>& members)
{
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    if (!members.empty())
        AppendRows(static_cast<int>(members.size()));
    for (std::size_t r = 0; r < members.size(); ++r)
    {
        const int row = static_cast<int>(r);
        SetRowLabelValue(row, Wx(members[r].stationId));
        SetCellValue(row, 0, Wx(refdata::WeightText(members[r])));
    }
}

// Returns the weight texts from top to bottom, one for each row.
std::vector<std::string> WeightsCUG::Cells()
{
    // A weight still being typed is only in the open editor. It is copied to its cell first, or
    // pressing OK at that point would miss the last entry.
    if (IsCellEditControlEnabled())
        SaveEditControlValue();
    std::vector<std::string> cells;
    // The text as typed: a comma is neither a decimal point nor a thousands separator here.
    for (int r = 0; r < GetNumberRows(); ++r)
        cells.push_back(Utf8(GetCellValue(r, 0)));
    return cells;
}

// Tab moves down the weights and Shift+Tab up, wrapping at both ends. With three rows, Tab on row
// 2 gives (2 + 1) % 3 = 0 and Shift+Tab on row 0 gives (0 + 3 - 1) % 3 = 2. The event is not
// skipped, so the grid's own Tab handling does not run as well.
void WeightsCUG::OnTab(wxGridEvent& event)
{
    const int rows = GetNumberRows();
    // Also keeps the modulo below from dividing by zero.
    if (rows == 0)
        return;
    int row = GetGridCursorRow();
    // Adding rows before subtracting 1 keeps the left side from going negative on row 0, where %
    // would give a negative row.
    row = event.ShiftDown() ? (row + rows - 1) % rows : (row + 1) % rows;
    SetGridCursor(row, 0);
    MakeCellVisible(row, 0);
}

CWeightsDialog::CWeightsDialog(wxWindow* parent, CDatabase& db, const std::string& sigName)
    : CBaseDialog(parent, wxID_ANY, "Station Weights"), m_db(db)
{
    m_grid = new WeightsCUG(this, IDC_GRID);
    try
    {
        // Kept for as long as the dialog is open: m_members supplies the station ids for the check
        // and the stored weights against which OnOK detects changes.
        m_members = refdata::SigWeights(db, sigName);
    }
    catch (const CDBException&)
    {
        // The grid shows what was read before the error.
    }
    m_grid->SetMembers(m_members);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(m_grid, 1, wxEXPAND);
    FinishLayout(content, StandardButtons(wxOK | wxCANCEL), m_grid);
}

void CWeightsDialog::OnOK()
{
    const std::vector<std::string> cells = m_grid->Cells();
    std::vector<std::string> stations;
    // Built in row order, so that each id stands at the same index as its cell text in the check.
    for (const refdata::MemberWeight& member : m_members)
        stations.push_back(member.stationId);
    const std::string message = refdata::CheckWeights(cells, stations);
    if (!message.empty())
    {
        platform::Get().Message(message, "Corvath", platform::Buttons::Ok, platform::Icon::Error);
        return;
    }
    // A weight left as it was shown keeps its stored value.
    std::vector<refdata::MemberWeight> weights = m_members;
    // Compares texts and not numbers, so an untouched cell is sure to match and a member without a
    // weight stays without one. A cell showing 1 that is retyped as 1.0 counts as changed. The
    // changes go into a copy, so after a failed save the next OK still compares with the weights
    // first shown.
    for (std::size_t i = 0; i < weights.size() && i < cells.size(); ++i)
        if (cells[i] != refdata::WeightText(weights[i]))
        {
            weights[i].weight = refdata::WeightOfCell(cells[i]);
            weights[i].hasWeight = true;
        }
    try
    {
        // Receives every member, including those whose weight was not changed.
        refdata::SaveWeights(m_db, weights);
        RowsChanged(&m_db, "cvrSIGCatalog");
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return;
    }
    EndModal(wxID_OK);
}
