/*
 * Lets the user pick and order fire fields and writes them either as an ESRI shapefile or as a
 * text file. The constructor builds the controls inherited from CFieldOrderLists, fills both lists
 * and binds the two export buttons. Each export asks m_chooseFile for a path, takes the state of
 * the controls through Options, runs the exporter and shows its message. A successful shapefile
 * export closes the dialog, while a text export leaves it open for another.
 */
#include "exchange/ui/FireExportDialog.h"

#include "exchange/ui/ImportDialog.h"
#include "gui/core/AppState.h"
#include "platform/FilesInUse.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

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
    // Only the size is given, so the rest of ListsLook keeps its defaults: UP comes first and
    // reordering shows no busy cursor.
    top->Add(CreateFieldLists(this, {wxSize(200, 260)}), 1, wxEXPAND);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Note: Latitude and Longitude will be converted to decimal "
                              "degrees.\n"),
             0, wxALL, 6);

    top->Add(CreateFormatBoxes(this, kExportDelimiters, {&m_space, &m_comma, &m_none}, 5, wxALL),
             0);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "Export ESRI shapefile (shp/shx/dbf)"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_EXPORT_TEXT, "Export text file"), 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(top);
    CentreOnParent();

    // The lists must exist before this loop fills them. Fields 0 to 14 start in the selected list
    // and those from 15 on in the available one. `id` is also the index into kFireExportFields, so
    // the exporter can be handed the list's client data as field numbers.
    for (int id = 0; id < exchange::kFireExportFieldCount; ++id)
        AddField(id <= 14, exchange::kFireExportFields[id].listEntry, id);
    m_comma->SetValue(true);

    // The handler does not skip the event, so the default closing on wxID_OK does not run and the
    // dialog stays open until OnOK ends it.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnExportText(); }, IDC_EXPORT_TEXT);

    m_chooseFile = [this](const std::string& ext, const std::string& filter)
    { return ChooseSaveFile(this, filter, ext); };
}

exchange::FireExportOptions CFireShapeFileExportDialog::Options() const
{
    exchange::FireExportOptions o;
    o.fields = SelectedFields();
    o.dateFormat = m_nDateFormat;
    o.timeFormat = m_nTimeFormat;
    o.delimiter = ExportDelimiter();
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
    // The files written beside the one chosen are checked as it was: none may be a file the
    // program is using.
    std::string shp, dbf, prj;
    exchange::ShapefilePaths(m_strPath, shp, dbf, prj);
    // The .shx name replaces the last four characters of `shp`, so fires.shp gives fires.shx. The
    // checks come before the export, so a refusal stops it before it has started.
    for (const std::string& file : {shp, shp.substr(0, shp.size() - 4) + ".shx", dbf, prj})
        if (!platform::MayWriteTarget(std::filesystem::u8path(file)))
            return false;
    exchange::FireExportResult r;
    {
        // The inner block restores the normal cursor before a message is shown.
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
        // Beyond what the shapefile export gets, this one is handed the working set, the current
        // time as text and the run id.
        r = exchange::ExportFireText(m_db, m_fires, Options(), m_strPath, m_pWorkingSet,
                                     platform::NowText("%m/%d/%Y   at  %I:%M:%S %p"),
                                     reports::CurrentRunId());
    }
    if (!r.ok)
    {
        platform::ShowError(r.message);
        return;
    }
    // Reached only after success, so a failed or cancelled export leaves the remembered folder as
    // it was.
    corvath::AppState().SetLastFolder(m_strPath);
    platform::ShowInfo(r.message);
}
