/*
 * Collects the options for up to three files (.wtr, .wnd, .wxs) and has streams::ExportStreams
 * write them from the working set. m_options is the shared state: check boxes reach it through
 * UpdateControls, radio buttons through their own handlers, paths through OnBrowse, and OnOK reads
 * boxes and paths once more before validating. UpdateControls also works the other way and sets
 * enabling and radio buttons from m_options. A refused or failed export leaves the dialog open,
 * while a run without rows still ends it.
 */
#include "exchange/ui/StreamExportDialog.h"

#include "exchange/ui/ImportDialog.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// What the save dialog needs for one file type: the extension for a name typed without one, and
// the filter.
struct FileKind
{
    const char* extension;
    const char* filter;
};
// OnBrowse indexes this table with its argument, so the order must stay weather, wind, stream.
const FileKind kKinds[] = {
    {"wtr", "VANTREK Weather Files (*.wtr)|*.wtr|All Files (*.*)|*.*||"},
    {"wnd", "VANTREK Wind Files (*.wnd)|*.wnd|All Files (*.*)|*.*||"},
    {"wxs", "Mosslea / VANTREK Weather Stream (*.wxs)|*.wxs|All Files (*.*)|*.*||"},
};
} // namespace

CVANTREKDialog::CVANTREKDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
    : CBaseDialog(parent, 289, "Mosslea / VANTREK Data Files"), m_db(db), m_workingSet(workingSet)
{
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Select Mosslea / VANTREK File Types");
    wxWindow* box = group->GetStaticBox();
    // A file's row: "Location:", its path and ">>>". The row keeps clear of the group's frame,
    // which is drawn over the box's outermost pixels, and the button has room around its
    // caption.
    const auto pathRow = [&](int label, int edit, int browse, wxTextCtrl*& text)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(box, label, "Location:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                 20);
        text = new wxTextCtrl(box, edit, "", wxDefaultPosition, wxSize(380, -1), wxTE_READONLY);
        row->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        auto* button =
            new wxButton(box, browse, ">>>", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        // FromDIP scales the 16 pixels of margin with the display's resolution.
        button->SetMinSize(
            wxSize(button->GetTextExtent(">>>").x + button->FromDIP(16), button->GetBestSize().y));
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL);
        group->Add(row, 0, wxEXPAND | wxRIGHT | wxBOTTOM, 6);
    };
    m_weather = new wxCheckBox(box, IDC_WEATHER, "Weather File (WTR)");
    group->Add(m_weather, 0, wxALL, 4);
    pathRow(IDC_WEATHER_LABEL, IDC_WEATHER_PATH, IDC_WEATHER_BROWSE, m_weatherPath);
    m_wind = new wxCheckBox(box, IDC_WIND, "Wind File (WND)");
    group->Add(m_wind, 0, wxALL, 4);
    pathRow(IDC_WIND_LABEL, IDC_WIND_PATH, IDC_WIND_BROWSE, m_windPath);

    auto* streamRow = new wxBoxSizer(wxHORIZONTAL);
    m_stream = new wxCheckBox(box, IDC_STREAM, "Mosslea/VANTREK Stream (.wxs)");
    streamRow->Add(m_stream, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    streamRow->Add(new wxStaticText(box, wxID_ANY, "Winds:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                   4);
    m_average = new wxRadioButton(box, IDC_AVERAGE, "Ten minute avg.", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    m_gusts = new wxRadioButton(box, IDC_GUSTS, "Gusts");
    streamRow->Add(m_average, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    streamRow->Add(m_gusts, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(streamRow, 0, wxALL, 4);
    pathRow(IDC_STREAM_LABEL, IDC_STREAM_PATH, IDC_STREAM_BROWSE, m_streamPath);

    FinishLayout(group, StandardButtons(wxOK | wxCANCEL));

    for (int id : {IDC_WEATHER, IDC_WIND, IDC_STREAM})
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); }, id);
    // The radio handlers store the choice themselves, because UpdateControls does not read these
    // buttons but sets them from windChoice.
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_options.windChoice = 0; }, IDC_AVERAGE);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_options.windChoice = 1; }, IDC_GUSTS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(0); }, IDC_WEATHER_BROWSE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(1); }, IDC_WIND_BROWSE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(2); }, IDC_STREAM_BROWSE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

    // The two functions take extension and filter in opposite order. Both are strings, so a mix-up
    // would still compile.
    m_chooseFile = [this](const std::string& ext, const std::string& filter)
    { return ChooseSaveFile(this, filter, ext); };
    m_average->SetValue(true);
    // All three boxes start unchecked, so this first call disables the controls listed in the
    // rules.
    UpdateControls();
}

void CVANTREKDialog::UpdateControls()
{
    m_options.weather = m_weather->GetValue();
    m_options.wind = m_wind->GetValue();
    m_options.stream = m_stream->GetValue();
    const struct
    {
        bool on;
        // The stream rule needs four places for its two wind buttons; the shorter rules are filled
        // up with 0, which the loop skips.
        int ids[4];
    } rules[] = {
        {m_options.weather, {IDC_WEATHER_LABEL, IDC_WEATHER_PATH, IDC_WEATHER_BROWSE, 0}},
        {m_options.wind, {IDC_WIND_LABEL, IDC_WIND_PATH, IDC_WIND_BROWSE, 0}},
        {m_options.stream, {IDC_STREAM_PATH, IDC_STREAM_BROWSE, IDC_AVERAGE, IDC_GUSTS}},
    };
    // With just the wind box checked, this enables 1398, 1394 and 1395 and disables the three
    // weather and four stream controls.
    for (const auto& rule : rules)
        for (int id : rule.ids)
            if (wxWindow* w = id ? FindWindow(id) : nullptr)
                w->Enable(rule.on);
    // SetValue on a radio button sends no event, so the handlers that write windChoice do not run
    // from here.
    m_average->SetValue(m_options.windChoice == 0);
    m_gusts->SetValue(m_options.windChoice == 1);
}

void CVANTREKDialog::OnBrowse(int which)
{
    // The argument is used as an index without a check, so it must be 0, 1 or 2.
    const std::filesystem::path path = m_chooseFile(kKinds[which].extension, kKinds[which].filter);
    if (path.empty())
        return;
    const wxString text = wxString::FromUTF8(path.string());
    (which == 0 ? m_weatherPath : which == 1 ? m_windPath : m_streamPath)->ChangeValue(text);
    (which == 0   ? m_options.weatherPath
     : which == 1 ? m_options.windPath
                  : m_options.streamPath) = path.string();
    UpdateControls();
}

void CVANTREKDialog::OnOK()
{
    // Controls set by code send no events, so boxes and paths are read again here instead of
    // relying on the handlers having run.
    UpdateControls();
    m_options.weatherPath = m_weatherPath->GetValue().utf8_string();
    m_options.windPath = m_windPath->GetValue().utf8_string();
    m_options.streamPath = m_streamPath->GetValue().utf8_string();
    const std::string refusal = streams::ValidateStreamOptions(m_options);
    if (!refusal.empty())
    {
        platform::ShowError(refusal);
        return;
    }
    {
        platform::BusyCursor busy;
        m_result = streams::ExportStreams(m_db, m_workingSet, m_options);
    }
    // These three results show their message and keep the dialog open, with no file shown.
    if (m_result.status == streams::StreamResult::CannotCreate ||
        m_result.status == streams::StreamResult::CannotWrite ||
        m_result.status == streams::StreamResult::NotAStation)
    {
        platform::ShowError(m_result.message);
        return;
    }
    // No rows is a notice, not a refusal: the chosen files are still shown and the dialog ends
    // with OK.
    if (m_result.status == streams::StreamResult::NoRows)
        platform::ShowError(m_result.message);
    // The constructor installs no viewer, and calling an empty std::function throws, so it is
    // tested first.
    if (m_showFile)
    {
        if (m_options.weather)
            m_showFile(m_options.weatherPath);
        if (m_options.wind)
            m_showFile(m_options.windPath);
        if (m_options.stream)
            m_showFile(m_options.streamPath);
    }
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
