/*
 * Writes station columns to a text file, with the fields, their order and the delimiter chosen by
 * the user. The constructor starts with every field selected; OnOK checks that there is something
 * to export, asks for a path, lets stationexport::WriteStationFile write the rows and reports
 * their count. A SIG name, when given, goes into both the row filter and the heading. Each refusal
 * returns before the dialog ends, so the choices stay for another try.
 */
#include "exchange/ui/StationExportDialog.h"

#include "db/Database.h"
#include "engine/CurrentRun.h"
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

#include <ctime>

CStationExportDialog::CStationExportDialog(wxWindow* parent, CDatabase& db,
                                           std::optional<std::string> sigName)
    : CBaseDialog(parent, 356, "Export Station Metadata"), m_db(db), m_sigName(std::move(sigName))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Select the Fields you wish to output.\nColumn order will be same as "
                              "order in the Selected Fields list from top to bottom"),
             0, wxBOTTOM, 6);
    top->Add(CreateFieldLists(this, {wxSize(150, 240), false, wxID_ANY, wxID_ANY, true}), 1,
             wxEXPAND);
    top->Add(CreateFormatBoxes(this, kExportDelimiters, {&m_space, &m_comma, &m_none}, 5, wxALL),
             0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* exportButton = new wxButton(this, IDC_EXPORT, "Export text file");
    buttons->Add(exportButton, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    FinishLayout(top, buttons, m_selected);
    // The export button has an id of its own instead of wxID_OK, so wx must be told that it is the
    // affirmative one.
    SetAffirmativeId(IDC_EXPORT);
    exportButton->SetDefault();

    // Every field starts selected, in field order; comma, the first date and time forms.
    for (int i = 0; i < stationexport::kFieldCount; ++i)
        AddField(true, stationexport::kFields[static_cast<std::size_t>(i)].listText, i);
    m_comma->SetValue(true);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDC_EXPORT);

    m_chooseFile = [this]
    { return ChooseSaveFile(this, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", "txt"); };
}

void CStationExportDialog::OnOK()
{
    if (m_selected->GetCount() == 0)
    {
        platform::ShowError("ERROR: At least one field must be selected\nfor custom exports.");
        return;
    }
    // The probe below and the writer get the same filter, so they look at the same stations. The
    // flag keeps "no SIG" apart from a SIG whose name is empty.
    const std::string filter =
        stationexport::StationFilter(m_sigName.has_value(), m_sigName.value_or(std::string()));
    {
        // One matching row answers the question, hence LIMIT 1. An empty filter must drop the
        // WHERE as well, or the SQL would not parse. The block destroys the statement before the
        // file dialog opens.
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
    options.fields = SelectedFields();
    options.delimiter = ExportDelimiter();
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
    int error = 0;
    {
        platform::BusyCursor busy;
        count = stationexport::WriteStationFile(m_db, filter, heading, options, path, &error);
    }
    // -2 means that no station matched. It is tested first because the general failure test below
    // would catch it too.
    if (count == -2)
    {
        platform::ShowError("ERROR: No Wx observations have been imported for any station.\n\n");
        return;
    }
    if (count < 0)
    {
        platform::ShowError(platform::WriteFailureText(
            "ERROR: Unable to create output file:\n" + m_strPath, error, m_strPath));
        return;
    }
    // Reached after a successful write, so a path that failed is not remembered here.
    corvath::AppState().SetLastFolder(m_strPath);
    platform::ShowInfo("Textfile data export Complete!\n" + std::to_string(count) +
                       " records written to\n" + m_strPath + "... ");
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
