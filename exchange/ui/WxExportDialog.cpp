/*
 * Writes the rows of a weather set to a text file in the layout chosen by the radio buttons. OnOK
 * picks the writer for the chosen layout, and each writer hands its extension, file filter and
 * completion text to the shared Write, which asks for a path, gathers the options, writes and
 * reports. When a writer returns false, because the user cancelled or the file failed, the dialog
 * stays open for another try. UpdateControls must run after each change of layout, so that the
 * controls match it.
 */
#include "exchange/ui/WxExportDialog.h"

#include "exchange/WeatherStreams.h"
#include "exchange/ui/ImportDialog.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdio>

CWxExportDialog::CWxExportDialog(wxWindow* parent, CWxSet* wxSet)
    : CBaseDialog(parent, wxID_ANY, "Export Weather Data to a Text File"), m_pWxSet(wxSet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* formats = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a group that the next three buttons join, so choosing one clears the
    // others.
    m_fw9 = new wxRadioButton(this, IDC_FW9, "Export FW9 Format", wxDefaultPosition, wxDefaultSize,
                              wxRB_GROUP);
    m_fw13 = new wxRadioButton(this, IDC_FW13, "Export FW13 Format");
    m_custom = new wxRadioButton(this, IDC_CUSTOM, "Custom Format");
    m_stream = new wxRadioButton(this, IDC_STREAM, "Mosslea/VANTREK Stream");
    for (wxRadioButton* r : {m_fw9, m_fw13, m_custom, m_stream})
        formats->Add(r, 0, wxALL, 4);
    top->Add(formats, 0, wxALL, 4);
    auto* winds = new wxBoxSizer(wxHORIZONTAL);
    // A second wxRB_GROUP keeps the wind pair apart; without it, choosing "Gusts" would clear the
    // chosen format.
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
    top->Add(CreateFieldLists(this, {wxSize(130, 200), false, 1371, 1372, true}), 1, wxEXPAND);
    top->Add(CreateFormatBoxes(this, kExportDelimiters, {&m_space, &m_comma, &m_none}, 5, wxALL),
             0);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    // What OnInitDialog sets up: every field available, FW13, the first date and time forms.
    for (int i = 0; i < wxexport::kFieldCount; ++i)
        AddField(false, wxexport::kFieldCaptions[static_cast<std::size_t>(i)], i);
    m_fw13->SetValue(true);
    m_space->SetValue(true);
    m_average->SetValue(true);

    // A radio button sends its event when it is selected, not when it is cleared, so all four are
    // bound; leaving the custom format is noticed through the button chosen instead.
    for (int id : std::initializer_list<int>{IDC_FW9, IDC_FW13, IDC_CUSTOM, IDC_STREAM})
        Bind(
            wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); }, id);
    // The handler does not call Skip, so wxDialog's own closing on OK does not run and OnOK
    // decides whether to close.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);

    // The argument order differs: the callback takes the extension first, ChooseSaveFile the
    // filter first.
    m_chooseFile = [this](const std::string& ext, const std::string& filter)
    { return ChooseSaveFile(this, filter, ext); };
    // SetValue sends no event, so the starting state has to be applied by hand.
    UpdateControls();
}

void CWxExportDialog::UpdateControls()
{
    const bool custom = m_custom->GetValue();
    // The bare numbers are the static text above and the two ids given to CreateFieldLists; they
    // follow the custom format too. An id without a window is skipped.
    for (int id : std::initializer_list<int>{IDC_AVAILABLE,  IDC_SELECTED,   IDC_ADD,   IDC_REMOVE,
                                             IDC_SELECT_ALL, IDC_REMOVE_ALL, IDC_UP,    IDC_DOWN,
                                             IDC_TOP,        IDC_BOTTOM,     IDC_SPACE, IDC_COMMA,
                                             IDC_NONE,       IDC_DATE0,      IDC_DATE1, IDC_DATE2,
                                             IDC_DATE3,      IDC_DATE4,      IDC_TIME0, IDC_TIME1,
                                             1370,           1371,           1372})
        if (wxWindow* w = FindWindow(id))
            w->Enable(custom);
    // The wind choice is read by WriteWxsFile alone, so it is open just for the stream format.
    m_average->Enable(m_stream->GetValue());
    m_gusts->Enable(m_stream->GetValue());
}

// Returns true once the file is written and the user told. The completion text is a printf format
// that must take the count as %ld first and the path as %s second.
bool CWxExportDialog::Write(wxexport::Format format, const std::string& ext,
                            const std::string& filter, const char* completion, bool stream)
{
    const std::filesystem::path path = m_chooseFile(ext, filter);
    if (path.empty())
        return false;
    m_strPath = path.string();
    wxexport::DelimitedOptions options;
    // The options are filled for every layout, but the stream branch does not pass them on.
    options.fields = SelectedFields();
    options.delimiter = ExportDelimiter();
    options.dateFormat = m_nDateFormat;
    options.timeFormat = m_nTimeFormat;

    long count = 0;
    int error = 0;
    {
        // The block ends the busy cursor before a message box opens.
        platform::BusyCursor busy;
        count = stream ? streams::WriteWxsFile(*m_pWxSet, path, m_bGusts != 0, &error)
                       : wxexport::WriteFile(*m_pWxSet, path, format, options, &error);
    }
    // A negative count marks failure; 0 is a success and is reported as 0 records written.
    if (count < 0)
    {
        platform::ShowError(platform::WriteFailureText(
            "ERROR: Unable to create output file:\n" + m_strPath, error, m_strPath));
        return false;
    }
    // The folder is remembered after a successful write, so a failed path does not change it.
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
    return Write(wxexport::Format::Fw9, "fw9",
                 "Fire Weather Files (*.fw9)|*.fw9|All Files (*.*)|*.*||",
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
    // Must be set before Write, which reads the member rather than a parameter.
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
        // Checked before the file dialog opens, so the user does not pick a path in vain.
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
        // EndModal is valid only in a modal loop; a modeless dialog just records the result and
        // stays open.
        if (IsModal())
            EndModal(wxID_OK);
        else
            SetReturnCode(wxID_OK);
    }
}
