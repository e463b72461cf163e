#include "exchange/ui/StationExportDialog.h"

#include "db/Database.h"
#include "engine/CurrentRun.h"
#include "exchange/ui/ImportDialog.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdint>
#include <ctime>

namespace
{
int FieldOf(wxListBox* list, unsigned i)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(list->GetClientData(i)));
}
} // namespace

CStationExportDialog::CStationExportDialog(wxWindow* parent, CDatabase& db,
                                           std::optional<std::string> sigName)
    : CBaseDialog(parent, 356, "Export Station Metadata"), m_db(db), m_sigName(std::move(sigName))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Select the Fields you wish to output.\nColumn order will be same as "
                              "order in the Selected Fields list from top to bottom"),
             0, wxBOTTOM, 6);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* availableColumn = new wxBoxSizer(wxVERTICAL);
    availableColumn->Add(new wxStaticText(this, wxID_ANY, "Available Fields"));
    m_available = new wxListBox(this, IDC_AVAILABLE, wxDefaultPosition, wxSize(150, 240));
    availableColumn->Add(m_available, 1, wxEXPAND);
    lists->Add(availableColumn, 1, wxEXPAND | wxALL, 4);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] : {std::pair{IDC_ADD, ">>>>"},
                             {IDC_REMOVE, "<<<<"},
                             {IDC_SELECT_ALL, "Select All"},
                             {IDC_REMOVE_ALL, "Remove All"}})
        moves->Add(new wxButton(this, id, label), 0, wxEXPAND | wxALL, 2);
    lists->Add(moves, 0, wxALIGN_CENTER_VERTICAL);
    auto* selectedColumn = new wxBoxSizer(wxVERTICAL);
    selectedColumn->Add(new wxStaticText(this, wxID_ANY, "Selected Fields"));
    m_selected = new wxListBox(this, IDC_SELECTED, wxDefaultPosition, wxSize(150, 240));
    selectedColumn->Add(m_selected, 1, wxEXPAND);
    lists->Add(selectedColumn, 1, wxEXPAND | wxALL, 4);
    auto* order = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] :
         {std::pair{IDC_UP, "UP"}, {IDC_DOWN, "DOWN"}, {IDC_TOP, "TOP"}, {IDC_BOTTOM, "BOTTOM"}})
        order->Add(new wxButton(this, id, label), 0, wxEXPAND | wxALL, 2);
    lists->Add(order, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(lists, 1, wxEXPAND);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    auto* delimiter = new wxStaticBoxSizer(wxVERTICAL, this, "Field Delimiter");
    m_space = new wxRadioButton(delimiter->GetStaticBox(), IDC_SPACE, "Space", wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
    m_comma = new wxRadioButton(delimiter->GetStaticBox(), IDC_COMMA, "Comma");
    m_none = new wxRadioButton(delimiter->GetStaticBox(), IDC_NONE, "None");
    for (wxRadioButton* r : {m_space, m_comma, m_none})
        delimiter->Add(r, 0, wxALL, 2);
    options->Add(delimiter, 0, wxALL, 4);
    auto* date = new wxStaticBoxSizer(wxVERTICAL, this, "Date Format");
    const std::pair<int, const char*> dates[] = {{IDC_DATE0, "MM/DD/YYYY"},
                                                 {IDC_DATE1, "MMDDYYYY"},
                                                 {IDC_DATE2, "YYYYMMDD"},
                                                 {IDC_DATE3, "MM/DD"},
                                                 {IDC_DATE4, "MMDD"}};
    for (int i = 0; i < 5; ++i)
    {
        auto* r = new wxRadioButton(date->GetStaticBox(), dates[i].first, dates[i].second,
                                    wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        date->Add(r, 0, wxALL, 2);
        Bind(
            wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { m_nDateFormat = i; }, dates[i].first);
    }
    options->Add(date, 0, wxALL, 4);
    auto* time = new wxStaticBoxSizer(wxVERTICAL, this, "Time Format");
    const std::pair<int, const char*> times[] = {{IDC_TIME0, "HH:MM"}, {IDC_TIME1, "HHMM"}};
    for (int i = 0; i < 2; ++i)
    {
        auto* r = new wxRadioButton(time->GetStaticBox(), times[i].first, times[i].second,
                                    wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        time->Add(r, 0, wxALL, 2);
        Bind(
            wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { m_nTimeFormat = i; }, times[i].first);
    }
    options->Add(time, 0, wxALL, 4);
    top->Add(options, 0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* exportButton = new wxButton(this, IDC_EXPORT, "Export text file");
    buttons->Add(exportButton, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    FinishLayout(top, buttons, m_selected);
    SetAffirmativeId(IDC_EXPORT);
    exportButton->SetDefault();

    // Every field starts selected, in field order; comma, the first date and time forms.
    for (int i = 0; i < stationexport::kFieldCount; ++i)
        m_selected->Append(stationexport::kFields[static_cast<std::size_t>(i)].listText,
                           reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    m_comma->SetValue(true);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IDC_REMOVE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(); }, IDC_SELECT_ALL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveAll(); }, IDC_REMOVE_ALL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); }, IDC_UP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); }, IDC_DOWN);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnTop(); }, IDC_TOP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBottom(); }, IDC_BOTTOM);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnAdd(); }, IDC_AVAILABLE);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); }, IDC_SELECTED);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDC_EXPORT);

    m_chooseFile = [this]()
    {
        wxFileDialog dialog(this, "Save As", corvath::AppState().DialogFolder().string(), "",
                            ToolkitFilter("Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return std::filesystem::path();
        std::filesystem::path p(dialog.GetPath().utf8_string());
        if (!p.has_extension())
            p += ".txt";
        return p;
    };
}

void CStationExportDialog::MoveEntry(wxListBox* from, wxListBox* to, int index)
{
    if (index < 0 || index >= static_cast<int>(from->GetCount()))
        return;
    const unsigned i = static_cast<unsigned>(index);
    to->Append(from->GetString(i), from->GetClientData(i));
    from->Delete(i);
}

void CStationExportDialog::OnAdd()
{
    MoveEntry(m_available, m_selected, m_available->GetSelection());
}
void CStationExportDialog::OnRemove()
{
    MoveEntry(m_selected, m_available, m_selected->GetSelection());
}
void CStationExportDialog::OnSelectAll()
{
    while (m_available->GetCount() > 0)
        MoveEntry(m_available, m_selected, 0);
}
void CStationExportDialog::OnRemoveAll()
{
    while (m_selected->GetCount() > 0)
        MoveEntry(m_selected, m_available, 0);
}

void CStationExportDialog::Reorder(int target)
{
    const int from = m_selected->GetSelection();
    const int last = static_cast<int>(m_selected->GetCount()) - 1;
    if (from == wxNOT_FOUND || target < 0 || target > last || target == from)
        return;
    platform::BusyCursor busy;
    const unsigned f = static_cast<unsigned>(from);
    const wxString text = m_selected->GetString(f);
    void* data = m_selected->GetClientData(f);
    m_selected->Delete(f);
    m_selected->Insert(text, static_cast<unsigned>(target), data);
    m_selected->SetSelection(target);
}

void CStationExportDialog::OnUp()
{
    Reorder(m_selected->GetSelection() - 1);
}
void CStationExportDialog::OnDown()
{
    Reorder(m_selected->GetSelection() + 1);
}
void CStationExportDialog::OnTop()
{
    Reorder(0);
}
void CStationExportDialog::OnBottom()
{
    Reorder(static_cast<int>(m_selected->GetCount()) - 1);
}

void CStationExportDialog::OnOK()
{
    if (m_selected->GetCount() == 0)
    {
        platform::ShowError("ERROR: At least one field must be selected\nfor custom exports.");
        return;
    }
    const std::string filter =
        stationexport::StationFilter(m_sigName.has_value(), m_sigName.value_or(std::string()));
    {
        CStatement probe =
            m_db.Prepare("SELECT 1 FROM [WxStation]" +
                         (filter.empty() ? std::string() : " WHERE " + filter) + " LIMIT 1");
        if (!probe.Step())
        {
            platform::ShowError(
                "ERROR: No Wx observations have been imported for any station.\n\n");
            return;
        }
    }
    stationexport::Options options;
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
        options.fields.push_back(FieldOf(m_selected, i));
    options.delimiter = m_comma->GetValue() ? "," : (m_none->GetValue() ? "" : " ");
    options.dateFormat = m_nDateFormat;

    const std::filesystem::path path = m_chooseFile();
    if (path.empty())
        return;
    m_strPath = path.string();
    stationexport::Heading heading;
    heading.printed = std::time(nullptr);
    heading.runId = g_nCurrentSavedRunID;
    heading.database = m_db.GetDatabaseName();
    if (m_sigName)
        heading.sigName = *m_sigName;
    long count = 0;
    {
        platform::BusyCursor busy;
        count = stationexport::WriteStationFile(m_db, filter, heading, options, path);
    }
    if (count == -2)
    {
        platform::ShowError("ERROR: No Wx observations have been imported for any station.\n\n");
        return;
    }
    if (count < 0)
    {
        platform::ShowError("ERROR: Unable to create output file:\n" + m_strPath);
        return;
    }
    corvath::AppState().SetLastFolder(m_strPath);
    platform::ShowInfo("Textfile data export Complete!\n" + std::to_string(count) +
                       " records written to\n" + m_strPath + "... ");
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
