#include "exchange/ui/WxExportDialog.h"

#include "gui/core/AppState.h"
#include "exchange/WeatherStreams.h"
#include "exchange/ui/ImportDialog.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdint>
#include <cstdio>

namespace
{
int IndexOf(wxListBox* list, unsigned i)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(list->GetClientData(i)));
}
} // namespace

CWxExportDialog::CWxExportDialog(wxWindow* parent, CWxSet* wxSet)
    : CBaseDialog(parent, wxID_ANY, "Export Weather Data to a Text File"), m_pWxSet(wxSet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* formats = new wxBoxSizer(wxHORIZONTAL);
    m_fw9 = new wxRadioButton(this, IDC_FW9, "Export FW9 Format", wxDefaultPosition,
                              wxDefaultSize, wxRB_GROUP);
    m_fw13 = new wxRadioButton(this, IDC_FW13, "Export FW13 Format");
    m_custom = new wxRadioButton(this, IDC_CUSTOM, "Custom Format");
    m_stream = new wxRadioButton(this, IDC_STREAM, "Mosslea/VANTREK Stream");
    for (wxRadioButton* r : {m_fw9, m_fw13, m_custom, m_stream})
        formats->Add(r, 0, wxALL, 4);
    top->Add(formats, 0, wxALL, 4);
    auto* winds = new wxBoxSizer(wxHORIZONTAL);
    m_average = new wxRadioButton(this, IDC_AVERAGE, "Ten minute avg.", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    m_gusts = new wxRadioButton(this, IDC_GUSTS, "Gusts");
    winds->Add(m_average, 0, wxALL, 4);
    winds->Add(m_gusts, 0, wxALL, 4);
    top->Add(winds, 0, wxLEFT, 4);

    top->Add(new wxStaticText(this, 1370,
                              "Select the Fields you wish to output.\nColumn order will be same as "
                              "order in the Selected Fields list from top to bottom"),
             0, wxALL, 6);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* availableColumn = new wxBoxSizer(wxVERTICAL);
    availableColumn->Add(new wxStaticText(this, 1371, "Available Fields"));
    m_available = new wxListBox(this, IDC_AVAILABLE, wxDefaultPosition, wxSize(130, 200));
    availableColumn->Add(m_available, 1, wxEXPAND);
    lists->Add(availableColumn, 1, wxEXPAND | wxALL, 4);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] : {std::pair{IDC_ADD, ">>>>"}, {IDC_REMOVE, "<<<<"},
                             {IDC_SELECT_ALL, "Select All"}, {IDC_REMOVE_ALL, "Remove All"}})
        moves->Add(new wxButton(this, id, label), 0, wxEXPAND | wxALL, 2);
    lists->Add(moves, 0, wxALIGN_CENTER_VERTICAL);
    auto* selectedColumn = new wxBoxSizer(wxVERTICAL);
    selectedColumn->Add(new wxStaticText(this, 1372, "Selected Fields"));
    m_selected = new wxListBox(this, IDC_SELECTED, wxDefaultPosition, wxSize(130, 200));
    selectedColumn->Add(m_selected, 1, wxEXPAND);
    lists->Add(selectedColumn, 1, wxEXPAND | wxALL, 4);
    auto* order = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] : {std::pair{IDC_UP, "UP"}, {IDC_DOWN, "DOWN"}, {IDC_TOP, "TOP"},
                             {IDC_BOTTOM, "BOTTOM"}})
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
    const std::pair<int, const char*> dates[] = {{IDC_DATE0, "MM/DD/YYYY"}, {IDC_DATE1, "MMDDYYYY"},
                                                 {IDC_DATE2, "YYYYMMDD"}, {IDC_DATE3, "MM/DD"},
                                                 {IDC_DATE4, "MMDD"}};
    for (int i = 0; i < 5; ++i)
    {
        auto* r = new wxRadioButton(date->GetStaticBox(), dates[i].first, dates[i].second,
                                    wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        date->Add(r, 0, wxALL, 2);
        Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { m_nDateFormat = i; }, dates[i].first);
    }
    options->Add(date, 0, wxALL, 4);
    auto* time = new wxStaticBoxSizer(wxVERTICAL, this, "Time Format");
    const std::pair<int, const char*> times[] = {{IDC_TIME0, "HH:MM"}, {IDC_TIME1, "HHMM"}};
    for (int i = 0; i < 2; ++i)
    {
        auto* r = new wxRadioButton(time->GetStaticBox(), times[i].first, times[i].second,
                                    wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        time->Add(r, 0, wxALL, 2);
        Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { m_nTimeFormat = i; }, times[i].first);
    }
    options->Add(time, 0, wxALL, 4);
    top->Add(options, 0);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    // What OnInitDialog sets up: every field available, FW13, the first date and time forms.
    for (int i = 0; i < wxexport::kFieldCount; ++i)
        m_available->Append(wxexport::kFieldCaptions[static_cast<std::size_t>(i)],
                            reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    m_fw13->SetValue(true);
    m_space->SetValue(true);
    m_average->SetValue(true);

    for (int id : std::initializer_list<int>{IDC_FW9, IDC_FW13, IDC_CUSTOM, IDC_STREAM})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); }, IDC_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(); }, IDC_SELECT_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveAll(); }, IDC_REMOVE_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); }, IDC_UP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); }, IDC_DOWN);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTop(); }, IDC_TOP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBottom(); }, IDC_BOTTOM);
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnAdd(); }, IDC_AVAILABLE);
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnRemove(); }, IDC_SELECTED);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

    m_chooseFile = [this](const std::string& ext, const std::string& filter) {
        wxFileDialog dialog(this, "Save As", corvath::AppState().DialogFolder().string(), "",
                            ToolkitFilter(filter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        (void)ext;
        if (dialog.ShowModal() != wxID_OK)
            return std::filesystem::path();
        std::filesystem::path p(dialog.GetPath().utf8_string());
        if (!p.has_extension())
            p += "." + ext;
        return p;
    };
    UpdateControls();
}

void CWxExportDialog::UpdateControls()
{
    const bool custom = m_custom->GetValue();
    for (int id : std::initializer_list<int>{IDC_AVAILABLE, IDC_SELECTED, IDC_ADD, IDC_REMOVE, IDC_SELECT_ALL,
                   IDC_REMOVE_ALL, IDC_UP, IDC_DOWN, IDC_TOP, IDC_BOTTOM, IDC_SPACE, IDC_COMMA,
                   IDC_NONE, IDC_DATE0, IDC_DATE1, IDC_DATE2, IDC_DATE3, IDC_DATE4, IDC_TIME0,
                   IDC_TIME1, 1370, 1371, 1372})
        if (wxWindow* w = FindWindow(id))
            w->Enable(custom);
    m_average->Enable(m_stream->GetValue());
    m_gusts->Enable(m_stream->GetValue());
}

void CWxExportDialog::MoveEntry(wxListBox* from, wxListBox* to, int index)
{
    if (index < 0 || index >= static_cast<int>(from->GetCount()))
        return;
    const unsigned i = static_cast<unsigned>(index);
    to->Append(from->GetString(i), from->GetClientData(i));
    from->Delete(i);
}

void CWxExportDialog::OnAdd() { MoveEntry(m_available, m_selected, m_available->GetSelection()); }
void CWxExportDialog::OnRemove() { MoveEntry(m_selected, m_available, m_selected->GetSelection()); }
void CWxExportDialog::OnSelectAll()
{
    while (m_available->GetCount() > 0)
        MoveEntry(m_available, m_selected, 0);
}
void CWxExportDialog::OnRemoveAll()
{
    while (m_selected->GetCount() > 0)
        MoveEntry(m_selected, m_available, 0);
}

void CWxExportDialog::Reorder(int target)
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

void CWxExportDialog::OnUp() { Reorder(m_selected->GetSelection() - 1); }
void CWxExportDialog::OnDown() { Reorder(m_selected->GetSelection() + 1); }
void CWxExportDialog::OnTop() { Reorder(0); }
void CWxExportDialog::OnBottom() { Reorder(static_cast<int>(m_selected->GetCount()) - 1); }

bool CWxExportDialog::Write(wxexport::Format format, const std::string& ext,
                            const std::string& filter, const char* completion, bool stream)
{
    const std::filesystem::path path = m_chooseFile(ext, filter);
    if (path.empty())
        return false;
    m_strPath = path.string();
    wxexport::DelimitedOptions options;
    for (unsigned i = 0; i < m_selected->GetCount(); ++i)
        options.fields.push_back(IndexOf(m_selected, i));
    if (m_comma->GetValue())
        options.delimiter.assign(1, ',');
    else if (m_none->GetValue())
        options.delimiter.clear();
    options.dateFormat = m_nDateFormat;
    options.timeFormat = m_nTimeFormat;

    long count = 0;
    {
        platform::BusyCursor busy;
        count = stream ? streams::WriteWxsFile(*m_pWxSet, path, m_bGusts != 0)
                       : wxexport::WriteFile(*m_pWxSet, path, format, options);
    }
    if (count < 0)
    {
        std::string message = "ERROR: Unable to create output file:\n";
        message += m_strPath;
        platform::ShowError(message);
        return false;
    }
    corvath::AppState().SetLastFolder(m_strPath);
    char text[1024];
    std::snprintf(text, sizeof text, completion, count, m_strPath.c_str());
    platform::ShowInfo(text);
    return true;
}

bool CWxExportDialog::WriteFw13File()
{
    return Write(wxexport::Format::Fw13, "fw13",
                 "Fire Weather Files (*.fw13)|*.fw13|All Files (*.*)|*.*||",
                 "FW13 Export Complete!\n%ld records written to\n%s");
}

bool CWxExportDialog::WriteFw9File()
{
    return Write(wxexport::Format::Fw9, "fw9", "Fire Weather Files (*.fw9)|*.fw9|All Files (*.*)|*.*||",
                 "FW9 Export Complete!\n%ld records written to\n%s");
}

bool CWxExportDialog::WriteDelimitedFile()
{
    return Write(wxexport::Format::Delimited, "txt",
                 "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                 "Export Complete!\n%ld records written to\n%s");
}

bool CWxExportDialog::WriteWxsFile()
{
    m_bGusts = m_average->GetValue() ? 0 : 1;
    return Write(wxexport::Format::Delimited, "wxs",
                 "Mosslea / Vantrek Weather Files (*.wxs)|*.wxs|All Files (*.*)|*.*||",
                 "Export Complete!\n%ld records written to\n%s", true);
}

void CWxExportDialog::OnOK()
{
    bool written = false;
    if (m_stream->GetValue())
        written = WriteWxsFile();
    else if (m_custom->GetValue())
    {
        if (m_selected->GetCount() == 0)
        {
            platform::ShowError("ERROR: At least one field must be selected\nfor custom exports.");
            return;
        }
        written = WriteDelimitedFile();
    }
    else if (m_fw13->GetValue())
        written = WriteFw13File();
    else
        written = WriteFw9File();
    if (written)
    {
        if (IsModal())
            EndModal(wxID_OK);
        else
            SetReturnCode(wxID_OK);
    }
}
