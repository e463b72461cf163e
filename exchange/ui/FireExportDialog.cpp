#include "exchange/ui/FireExportDialog.h"

#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cstdint>

namespace
{
int IdOf(wxListBox* list, unsigned i)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(list->GetClientData(i)));
}
void* Data(int id)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}
} // namespace

CFireShapeFileExportDialog::CFireShapeFileExportDialog(wxWindow* parent, CDatabase& db,
                                                       exchange::FireSelection fires,
                                                       CCorvathSet* workingSet)
    : CBaseDialog(parent, wxID_ANY, "Export Fire Data"), m_db(db), m_fires(std::move(fires)),
      m_pWorkingSet(workingSet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Select the Fields you wish to output.\nColumn order will be same "
                              "as order in the Selected Fields list from top to bottom"),
             0, wxALL, 6);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* availableColumn = new wxBoxSizer(wxVERTICAL);
    availableColumn->Add(new wxStaticText(this, wxID_ANY, "Available Fields"));
    m_available = new wxListBox(this, IDC_AVAILABLE, wxDefaultPosition, wxSize(200, 260));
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
    m_selected = new wxListBox(this, IDC_SELECTED, wxDefaultPosition, wxSize(200, 260));
    selectedColumn->Add(m_selected, 1, wxEXPAND);
    lists->Add(selectedColumn, 1, wxEXPAND | wxALL, 4);
    auto* order = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] :
         {std::pair{IDC_UP, "UP"}, {IDC_DOWN, "DOWN"}, {IDC_TOP, "TOP"}, {IDC_BOTTOM, "BOTTOM"}})
        order->Add(new wxButton(this, id, label), 0, wxEXPAND | wxALL, 2);
    lists->Add(order, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(lists, 1, wxEXPAND);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Note: Latitude and Longitude will be converted to decimal "
                              "degrees.\n"),
             0, wxALL, 6);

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
    buttons->Add(new wxButton(this, wxID_OK, "Export ESRI shapefile (shp/shx/dbf)"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_EXPORT_TEXT, "Export text file"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    CentreOnParent();

    for (int id = 0; id < exchange::kFireExportFieldCount; ++id)
        (id <= 14 ? m_selected : m_available)
            ->Append(exchange::kFireExportFields[id].listEntry, Data(id));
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
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnExportText(); }, IDC_EXPORT_TEXT);

    m_chooseFile = [this](const std::string& ext, const std::string& filter)
    {
        wxFileDialog dialog(this, "Save As", corvath::AppState().DialogFolder().string(), "",
                            wxString::FromUTF8(filter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return std::filesystem::path();
        std::filesystem::path p(dialog.GetPath().utf8_string());
        if (!p.has_extension())
            p += "." + ext;
        return p;
    };
}

exchange::FireExportOptions CFireShapeFileExportDialog::Options() const
{
    exchange::FireExportOptions o;
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
        o.fields.push_back(IdOf(m_selected, i));
    o.dateFormat = m_nDateFormat;
    o.timeFormat = m_nTimeFormat;
    if (m_comma->GetValue())
        o.delimiter = std::string(1, ',');
    else if (m_none->GetValue())
        o.delimiter.clear();
    else
        o.delimiter = std::string(1, ' ');
    return o;
}

void CFireShapeFileExportDialog::OnOK()
{
    if (m_selected->GetCount() == 0)
    {
        platform::ShowError("ERROR: At least one field must be selected\nfor custom exports.");
        return;
    }
    if (ExportShapefile())
        EndModal(wxID_OK);
}

bool CFireShapeFileExportDialog::ExportShapefile()
{
    const auto path = m_chooseFile("shp", "Shape Files (*.shp)|*.shp|All Files (*.*)|*.*");
    if (path.empty())
        return false;
    m_strPath = path.string();
    exchange::FireExportResult r;
    {
        wxBusyCursor busy;
        r = exchange::ExportFireShapefile(m_db, m_fires, Options(), m_strPath);
    }
    if (!r.ok)
    {
        platform::ShowError(r.message);
        return false;
    }
    corvath::AppState().SetLastFolder(m_strPath);
    platform::ShowInfo(r.message);
    return true;
}

void CFireShapeFileExportDialog::OnExportText()
{
    const auto path = m_chooseFile("txt", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    if (path.empty())
        return;
    m_strPath = path.string();
    exchange::FireExportResult r;
    {
        wxBusyCursor busy;
        r = exchange::ExportFireText(m_db, m_fires, Options(), m_strPath, m_pWorkingSet,
                                     platform::NowText("%m/%d/%Y   at  %I:%M:%S %p"),
                                     reports::CurrentRunId());
    }
    if (!r.ok)
    {
        platform::ShowError(r.message);
        return;
    }
    corvath::AppState().SetLastFolder(m_strPath);
    platform::ShowInfo(r.message);
}

void CFireShapeFileExportDialog::Move(wxListBox* from, wxListBox* to, int index)
{
    if (index < 0 || index >= static_cast<int>(from->GetCount()))
        return;
    const int id = IdOf(from, static_cast<unsigned>(index));
    to->Append(from->GetString(static_cast<unsigned>(index)), Data(id));
    from->Delete(static_cast<unsigned>(index));
}

void CFireShapeFileExportDialog::OnAdd()
{
    Move(m_available, m_selected, m_available->GetSelection());
}

void CFireShapeFileExportDialog::OnRemove()
{
    Move(m_selected, m_available, m_selected->GetSelection());
}

void CFireShapeFileExportDialog::OnSelectAll()
{
    while (m_available->GetCount() > 0)
        Move(m_available, m_selected, 0);
}

void CFireShapeFileExportDialog::OnRemoveAll()
{
    while (m_selected->GetCount() > 0)
        Move(m_selected, m_available, 0);
}

void CFireShapeFileExportDialog::Swap(int from, int to)
{
    const int count = static_cast<int>(m_selected->GetCount());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    const wxString text = m_selected->GetString(static_cast<unsigned>(from));
    const int id = IdOf(m_selected, static_cast<unsigned>(from));
    m_selected->Delete(static_cast<unsigned>(from));
    m_selected->Insert(text, static_cast<unsigned>(to), Data(id));
    m_selected->SetSelection(to);
}

void CFireShapeFileExportDialog::OnUp()
{
    const int i = m_selected->GetSelection();
    Swap(i, i - 1);
}

void CFireShapeFileExportDialog::OnDown()
{
    const int i = m_selected->GetSelection();
    Swap(i, i + 1);
}

void CFireShapeFileExportDialog::OnTop()
{
    Swap(m_selected->GetSelection(), 0);
}

void CFireShapeFileExportDialog::OnBottom()
{
    Swap(m_selected->GetSelection(), static_cast<int>(m_selected->GetCount()) - 1);
}
