/*
 * Lets the user pick fire, weather and station files, runs them through the matching reader and
 * reports the outcome. The import handlers of CImportDialog share one path: choose files, give
 * them with a log heading and a per-file callback to RunImport, directly or through RunDisabled,
 * then pass the result to ShowDone, which opens CImportDoneDialog over the run's log. An empty
 * file choice or a run that never started ends a handler before the summary. The selected agency
 * decides which fire buttons are enabled. Fire runs share m_fireCounts, which has to be reset
 * before each run.
 */
#include "exchange/ui/ImportDialog.h"
#include "gui/ReplaceQuestion.h"
#include "platform/OutputFile.h"
#include "platform/PlainFile.h"

#include "db/AgencySets.h"
#include "db/Database.h"
#include "db/RefSets.h"
#include "exchange/DoiUnitCodeImport.h"
#include "exchange/FwsShortImport.h"
#include "exchange/FwxImport.h"
#include "exchange/ImportRun.h"
#include "exchange/NasfImport.h"
#include "exchange/StationCatalog.h"
#include "exchange/WfmiFireImport.h"
#include "exchange/WrccImport.h"
#include "exchange/ui/FireFilterDialog.h"
#include "exchange/ui/GenericFireImportDialog.h"
#include "exchange/ui/GenericWxImportDialog.h"
#include "exchange/ui/ImportWrccDialog.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

namespace
{
// CImportDoneDialog binds its handlers by control id, so this value has to differ from wxID_OK,
// which closes the dialog.
constexpr int kIdViewLog = 1319;
constexpr int kIdMessage = 1320;

// Keeps the installed viewer in a function-local static built on the first call, so
// SetImportLogViewer works even during static initialization. The returned reference lets the
// setter and OnViewLog use the same object.
ImportLogViewer& Viewer()
{
    static ImportLogViewer viewer;
    return viewer;
}

// Same arrangement as Viewer(). While the picker is empty, ChooseImportStation reports an error
// instead of calling it.
ImportStationPicker& StationPicker()
{
    static ImportStationPicker picker;
    return picker;
}

// A read-only window on a log file, until the workbench installs its own viewer.
void ShowLogPlain(wxWindow* parent, const std::string& path)
{
    // The result of the open is dropped: a log that cannot be opened yields no data, and the
    // window comes up with empty text.
    std::ifstream in;
    (void)platform::OpenPlainForReading(in, path);
    std::stringstream text;
    text << in.rdbuf();
    wxDialog dialog(parent, wxID_ANY, "Import Error Log", wxDefaultPosition, wxSize(640, 480),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(&dialog, wxID_ANY, wxString::FromUTF8(text.str()), wxDefaultPosition,
                              wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL),
               1, wxEXPAND | wxALL, 6);
    sizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 6);
    dialog.SetSizer(sizer);
    dialog.ShowModal();
}

// Runs a reader; a database error ends the file with a log line and counts one error.
template <typename Reader> long Guarded(std::FILE* log, Reader&& reader)
{
    try
    {
        return reader();
    }
    catch (const CDBException& e)
    {
        // The log must be an open file, since it is written to unchecked. Exceptions of other
        // types pass through to the caller.
        std::fprintf(log, "\tError: %s\n", e.GetErrorMessage().c_str());
        // The 1 replaces whatever the reader had counted so far: a reader that had reached 4
        // errors before the exception still yields 1.
        return 1L;
    }
}

// The "Import Complete" dialog of a finished run; the folder of its last file becomes the one the
// file dialogs open in.
void ShowDone(CImportDialog& dialog, const ImportRunResult& result, const std::string& message,
              const std::function<void(CImportDoneDialog&)>& show,
              const std::filesystem::path& lastFile)
{
    CImportDoneDialog done(&dialog);
    // Message and path have to be in place before show runs, because the dialog copies the message
    // into its label as it opens.
    done.m_strMessage = message;
    done.m_strLogPath = result.logPath.string();
    show(done);
    corvath::AppState().SetLastFolder(lastFile.string());
}
} // namespace

// The viewer's return value matters: true makes CImportDoneDialog keep the log file when it
// closes. Installing an empty function brings the plain window back.
void SetImportLogViewer(ImportLogViewer viewer)
{
    Viewer() = std::move(viewer);
}

// The picker returns the chosen station id; an empty string means no station, and OnWrccFiles
// stops on it.
void SetImportStationPicker(ImportStationPicker picker)
{
    StationPicker() = std::move(picker);
}

// Forwards to the installed picker. Without one it shows an error and returns the same empty
// string as a declined choice, so callers need no separate case.
std::string ChooseImportStation(wxWindow* parent, CDatabase& db)
{
    if (!StationPicker())
    {
        platform::ShowError("ERROR: No station can be chosen here: the station picker is not "
                            "available.");
        return {};
    }
    return StationPicker()(parent, db);
}

// Cuts the bars at the end of a filter, since wxFileDialog expects description and pattern pairs
// with nothing after the last pattern. "Text Files (*.txt)|*.txt||" becomes "Text Files
// (*.txt)|*.txt"; a filter of bars alone becomes empty.
std::string ToolkitFilter(const std::string& filter)
{
    std::string f = filter;
    while (!f.empty() && f.back() == '|')
        f.pop_back();
    return f;
}

// Asks for a file to write and returns an empty path when the user cancels or the file may not be
// replaced. ext is given without its dot.
std::filesystem::path ChooseSaveFile(wxWindow* parent, const std::string& filter,
                                     const std::string& ext)
{
    wxFileDialog dialog(parent, "Save As", corvath::AppState().DialogFolder().string(), "",
                        wxString::FromUTF8(ToolkitFilter(filter)), wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::filesystem::path p(dialog.GetPath().utf8_string());
    // A name typed without an extension gets the default one: with ext "csv", "report" becomes
    // "report.csv", while "report.old" stays as it is.
    if (!p.has_extension())
        p += "." + ext;
    // The file dialog is opened without wxFD_OVERWRITE_PROMPT. Asking here, after the extension
    // has been added, makes the question concern the name that is returned.
    if (!gui::MayReplace(p))
        return {};
    return p;
}

// Returns the picked paths, or an empty vector on cancel, which the import handlers test before
// they start a run. defaultExtension has no effect here.
std::vector<std::filesystem::path>
ChooseImportFiles(wxWindow* parent, const std::string& defaultExtension, const std::string& filter)
{
    wxFileDialog dialog(parent, "Open", corvath::AppState().DialogFolder().string(), "",
                        ToolkitFilter(filter), wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    (void)defaultExtension;
    std::vector<std::filesystem::path> files;
    if (dialog.ShowModal() != wxID_OK)
        return files;
    wxArrayString paths;
    dialog.GetPaths(paths);
    for (const wxString& p : paths)
        files.emplace_back(p.utf8_string());
    return files;
}

// ---- CImportDoneDialog ----

CImportDoneDialog::CImportDoneDialog(wxWindow* parent)
    : CBaseDialog(parent, wxID_ANY, "Import Complete")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_message = new wxStaticText(this, kIdMessage, "");
    sizer->Add(m_message, 1, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* close = new wxButton(this, wxID_OK, "Close");
    buttons->Add(close, 0, wxALL, 4);
    buttons->Add(new wxButton(this, kIdViewLog, "View Log"), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 6);
    SetSizer(sizer);
    close->SetDefault();
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewLog(); }, kIdViewLog);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

// wxWidgets calls this as the dialog is initialised for showing, so m_strMessage must be set
// beforehand. The order counts: text, label size, dialog size, width for the title, and last the
// layout within the final size.
bool CImportDoneDialog::TransferDataToWindow()
{
    m_message->SetLabel(wxString::FromUTF8(m_strMessage));
    // The constructor created the label empty, so its minimum size is taken from the real text
    // before SetSizeHints fits the dialog around it.
    m_message->SetMinSize(m_message->GetBestSize());
    GetSizer()->SetSizeHints(this);
    // A short summary (an hourly import's) leaves the dialog narrower than "Import Complete".
    WidenForTitle();
    Layout();
    return wxDialog::TransferDataToWindow();
}

void CImportDoneDialog::OnViewLog()
{
    if (m_strLogPath.empty())
        return;
    platform::BusyCursor busy;
    if (Viewer())
    {
        // A true return clears the flag, so OnOK leaves the log in place. A false return, like the
        // plain window, leaves m_bDeleteLog as it was.
        if (Viewer()(this, m_strLogPath))
            m_bDeleteLog = false;
    }
    else
        ShowLogPlain(this, m_strLogPath);
}

// Closes the dialog, first removing the log unless the path is empty or m_bDeleteLog has been
// cleared by OnViewLog.
void CImportDoneDialog::OnOK()
{
    if (!m_strLogPath.empty() && m_bDeleteLog)
    {
        platform::RemoveUnlessInUse(m_strLogPath);
    }
    // EndModal is valid only for a dialog running under ShowModal. One that m_showDone handles in
    // another way just gets its return code.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}

// ---- CImportDialog ----

CImportDialog::CImportDialog(wxWindow* parent, CDatabase& db,
                             const std::filesystem::path& databaseFolder)
    : CBaseDialog(parent, wxID_ANY, "Import Fire and Weather Data"), m_wxImport(db), m_db(db),
      m_folder(databaseFolder)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    // The buttons of a group are created with the static box as their parent, as wxWidgets
    // recommends for controls inside a wxStaticBoxSizer.
    auto* stations = new wxStaticBoxSizer(wxVERTICAL, this, "Stations");
    auto* catalogs =
        new wxButton(stations->GetStaticBox(), IDC_STATION_CATALOGS, "VEXA Station Catalogs");
    stations->Add(catalogs, 0, wxEXPAND | wxALL, 4);
    left->Add(stations, 0, wxEXPAND | wxALL, 4);

    auto* weather = new wxStaticBoxSizer(wxVERTICAL, this, "Weather");
    auto* fwx = new wxButton(weather->GetStaticBox(), IDC_FWX_FILES, "Old Fwx Files");
    auto* fw9 = new wxButton(weather->GetStaticBox(), IDC_FW9_FILES, "FW9/FW13 Files");
    auto* generic = new wxButton(weather->GetStaticBox(), IDC_GENERIC_WX, "Generic Wx Import");
    weather->Add(fwx, 0, wxEXPAND | wxALL, 4);
    weather->Add(fw9, 0, wxEXPAND | wxALL, 4);
    weather->Add(generic, 0, wxEXPAND | wxALL, 4);
    m_wrccFiles = new wxButton(weather->GetStaticBox(), IDC_WRCC_FILES, "WRCC RAWS Files");
    weather->Add(m_wrccFiles, 0, wxEXPAND | wxALL, 4);
    left->Add(weather, 0, wxEXPAND | wxALL, 4);
    groups->Add(left, 1, wxEXPAND);

    auto* fires = new wxStaticBoxSizer(wxVERTICAL, this, "Fires");
    wxWindow* box = fires->GetStaticBox();
    fires->Add(new wxStaticText(box, wxID_ANY, "Agency:"), 0, wxLEFT | wxTOP, 4);
    m_agency = new wxChoice(box, IDC_AGENCY);
    fires->Add(m_agency, 0, wxEXPAND | wxALL, 4);
    m_rawFiles = new wxButton(box, IDC_RAW_FILES, "RAW Files");
    m_nasf = new wxButton(box, IDC_NASF, "NASF CSV");
    m_wfmi = new wxButton(box, IDC_WFMI, "WFMI Fire Import");
    m_genericFire = new wxButton(box, IDC_GENERIC_FIRE, "Generic Fire Import");
    m_fwsShort = new wxButton(box, IDC_FWS_SHORT, "FWS Short Files");
    // The fire buttons start disabled because no agency is chosen yet. A new fire button has to be
    // added both here and to the loop in OnSelchangeAgency.
    for (wxButton* b : {m_rawFiles, m_nasf, m_wfmi, m_genericFire, m_fwsShort})
    {
        fires->Add(b, 0, wxEXPAND | wxALL, 4);
        b->Disable();
    }
    groups->Add(fires, 1, wxEXPAND | wxALL, 4);
    top->Add(groups, 1, wxEXPAND | wxALL, 4);

    auto* close = new wxButton(this, wxID_OK, "Close");
    top->Add(close, 0, wxALIGN_CENTER | wxALL, 6);
    SetSizerAndFit(top);
    // There is no Cancel button, so Escape is mapped to Close.
    SetEscapeId(wxID_OK);

    // The option is read once, when the dialog is built. The FWX, WRCC and generic weather
    // handlers take the setting from this member rather than from the options.
    m_wxImport.m_bEnableFuture = corvath::AppState().m_opts.EnableFuture != 0;
    // The handlers reach file choosers, sub-dialogs and questions through these function members,
    // so each can be replaced after construction without touching a handler.
    m_chooseFiles = [this](const std::string& ext, const std::string& filter)
    { return ChooseImportFiles(this, ext, filter); };
    m_showDone = [](CImportDoneDialog& done) { done.ShowModal(); };
    m_runFireDialog = [](CGenericFireImportDialog& dialog) { return dialog.ShowModal(); };
    m_runWxDialog = [](CGenericWxImportDialog& dialog) { return dialog.ShowModal(); };
    m_chooseStation = [this] { return ChooseImportStation(this, m_db); };
    m_wrccChoice =
        [this](const std::string& message, const std::string& vexa, const std::string& wrcc)
    {
        CImportWRCCDialog dialog(this, message, vexa, wrcc);
        // A cancelled question is reported as -1 instead of the value in m_nChoice.
        if (dialog.ShowModal() != wxID_OK)
            return -1;
        return dialog.m_nChoice;
    };
    // The extra lambda looks up m_wrccChoice when the question is asked, so a later replacement of
    // that member also applies to m_wxImport.
    m_wxImport.SetWrccChoice(
        [this](const std::string& message, const std::string& vexa, const std::string& wrcc)
        { return m_wrccChoice(message, vexa, wrcc); });
    // The caller's filter is changed only after OK. On cancel it keeps its values, and false
    // reports the refusal.
    m_chooseFireTypes = [this](FireTypeFilter& filter)
    {
        CFireFilterDialog dialog(this);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        filter = dialog.Filter();
        return true;
    };

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnFw9Files(); }, IDC_FW9_FILES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnFwxFiles(); }, IDC_FWX_FILES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnGenericWxImport(); }, IDC_GENERIC_WX);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnWrccFiles(); }, IDC_WRCC_FILES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnStationCatalogs(); }, IDC_STATION_CATALOGS);
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelchangeAgency(); }, IDC_AGENCY);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnGenericFireImport(); }, IDC_GENERIC_FIRE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnNasfCsv(); }, IDC_NASF);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRawFiles(); }, IDC_RAW_FILES);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnWfmiFireImport(); }, IDC_WFMI);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnFwsShortFiles(); }, IDC_FWS_SHORT);
    // Comes after the controls are built, since it appends to m_agency.
    FillAgencies();
}

CImportDialog::~CImportDialog() = default;

// Builds the agency list from two fixed entries and the agency table. Table rows numbered 5 or
// lower are passed over, so agencies 1 and 5 appear once, under their fixed names.
void CImportDialog::FillAgencies()
{
    // Sorted by text, each item carrying its agency number.
    std::vector<std::pair<std::string, long>> items = {{"ORVA", 1}, {"DOI Agencies", 5}};
    try
    {
        CFireAgencySet set(&m_db);
        set.Open();
        for (; !set.IsEOF(); set.MoveNext())
            if (set.m_AgencyID > 5)
                items.emplace_back(set.m_Name, set.m_AgencyID);
        set.Close();
    }
    catch (const CDBException& e)
    {
        // After a database error the list still gets the two fixed entries and any rows read
        // before it.
        platform::ShowError(e.GetErrorMessage());
    }
    // The comparison goes by character value, so capitals come before small letters. Agencies with
    // equal names keep the order in which they were added.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The number itself is stored in the client data pointer, which must never be dereferenced.
    // SelectedAgency reverses the two casts.
    for (const auto& [name, id] : items)
        m_agency->Append(wxString::FromUTF8(name),
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(id)));
}

// Returns the number stored with the selected item, or 0 when nothing is selected. 0 cannot be
// mistaken for an agency, because the list holds 1, 5 and numbers above 5.
long CImportDialog::SelectedAgency() const
{
    const int i = m_agency->GetSelection();
    if (i == wxNOT_FOUND)
        return 0;
    return static_cast<long>(
        reinterpret_cast<std::intptr_t>(m_agency->GetClientData(static_cast<unsigned>(i))));
}

// Adds a warning to SelectedAgency for the case 0, so a handler that gets 0 just returns without a
// message of its own.
long CImportDialog::AgencyForFireImport() const
{
    const long agency = SelectedAgency();
    if (agency == 0)
        platform::ShowWarning("An Agency must be selected in order to import fire data.");
    return agency;
}

// Keeps the whole dialog disabled while the files are read, so no second import can be started
// from its buttons. The run is over when this returns, which is why callers may let their readers
// capture locals by reference.
ImportRunResult CImportDialog::RunDisabled(
    const std::string& heading, const std::vector<std::filesystem::path>& files,
    const std::function<long(const std::filesystem::path&, std::FILE*)>& reader, bool declineStops)
{
    Disable();
    ImportRunResult result = RunImport(m_folder, heading, files, reader, declineStops);
    Enable();
    return result;
}

void CImportDialog::OnSelchangeAgency()
{
    // Agency 1 reads RAW files, agencies 2 to 5 WFMI files (and the DOI agencies FWS short
    // files), agency 6 NASF files, any agency above 6 the user's layout.
    const long agency = SelectedAgency();
    // All five are switched off first, so nothing stays enabled from the previous agency, and a
    // missing selection (0) leaves them off. Agency 5 ends up with WFMI and FWS Short, agency 9
    // with the generic import.
    for (wxButton* b : {m_rawFiles, m_nasf, m_wfmi, m_genericFire, m_fwsShort})
        b->Disable();
    if (agency == 1)
        m_rawFiles->Enable();
    else if (agency >= 2 && agency <= 5)
    {
        m_wfmi->Enable();
        if (agency == 5)
            m_fwsShort->Enable();
    }
    else if (agency == 6)
        m_nasf->Enable();
    else if (agency > 6)
        m_genericFire->Enable();
}

// Opens one layout dialog for each file from inside the run's callback, with the run's log handed
// to it. The agency is read once, before the files are chosen, and applies to the whole run.
void CImportDialog::OnGenericFireImport()
{
    const long agency = AgencyForFireImport();
    if (agency == 0)
        return;
    const std::vector<std::filesystem::path> files = m_chooseFiles(
        "GenericWx",
        "Generic Fire Import Text Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||");
    // Past this check the list has at least one entry, which files.back() at the end relies on.
    // The other handlers depend on the same test.
    if (files.empty())
        return;

    // m_fireCounts is a member and outlives the run; without this reset a second import would add
    // to the totals of the first.
    m_fireCounts = FireRunCounts{};
    const ImportRunResult result =
        RunImport(m_folder, "Corvath Generic Fire Import Log\nStarted: %s\n\n", files,
                  [this, agency](const std::filesystem::path& path, std::FILE* log)
                  {
                      CGenericFireImportDialog dialog(this, m_db, agency);
                      dialog.m_strFilePath = path;
                      dialog.m_pLogFile = log;
                      if (m_runFireDialog(dialog) != wxID_OK)
                          return kImportDeclined; // this file is skipped
                      // A negative result goes back to RunImport but adds nothing to the totals.
                      // Otherwise the files add up: 10 records appended from one and 5 from the
                      // next give 15 added.
                      if (dialog.m_nResult >= 0)
                      {
                          m_fireCounts.added += dialog.m_result.appended;
                          m_fireCounts.updated += dialog.m_result.updated;
                          m_fireCounts.newUnits += dialog.m_result.newUnits;
                          m_fireCounts.newSubunits += dialog.m_result.newSubunits;
                      }
                      return dialog.m_nResult;
                  });
    // A run in which every dialog was closed without importing read nothing and left no log.
    if (!result.started)
        return;
    ShowDone(*this, result, FireSummary(result), m_showDone, files.back());
}

// Reads the totals from m_fireCounts, so it has to be called before another fire run resets them.
std::string CImportDialog::FireSummary(const ImportRunResult& result) const
{
    // After a cancel the standard text says that some data may have been imported.
    return result.cancelled ? ImportSummary(result)
                            : FireRunSummary(ImportSummary(result), m_fireCounts);
}

// The reader takes no agency, so AgencyForFireImport is not asked. The button is enabled for
// agency 6 alone.
void CImportDialog::OnNasfCsv()
{
    const std::vector<std::filesystem::path> files = m_chooseFiles(
        "NASF Fires", "NASF Fire Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||");
    if (files.empty())
        return;
    m_fireCounts = FireRunCounts{};
    // Guarded sits inside the callback, so a database error ends one file and reaches RunImport as
    // a count of 1, not as an exception.
    const ImportRunResult result = RunDisabled(
        "Corvath NASF Fire Import Log\nStarted: %s\n\n", files,
        [this](const std::filesystem::path& path, std::FILE* log)
        { return Guarded(log, [&] { return ReadNasfFile(m_db, path, log, &m_fireCounts); }); });
    if (!result.started)
        return;
    ShowDone(*this, result, FireSummary(result), m_showDone, files.back());
}

// The agency is read once and given to ReadRawFile with each file; the totals come back through
// m_fireCounts.
void CImportDialog::OnRawFiles()
{
    const long agency = AgencyForFireImport();
    if (agency == 0)
        return;
    const std::vector<std::filesystem::path> files =
        m_chooseFiles("raw", "Fire Record Files (*.raw)|*.raw|Text Files (*.txt;*.csv)|*.txt;"
                             "*.csv|All Files (*.*)|*.*||");
    if (files.empty())
        return;
    m_fireCounts = FireRunCounts{};
    const ImportRunResult result = RunDisabled(
        "Corvath RAW Fire Data Import Log\nStarted: %s\n\n", files,
        [this, agency](const std::filesystem::path& path, std::FILE* log) {
            return Guarded(log, [&] { return ReadRawFile(m_db, path, log, agency, m_fireCounts); });
        });
    if (result.started)
        ShowDone(*this, result, FireSummary(result), m_showDone, files.back());
}

void CImportDialog::OnFw9Files()
{
    const std::vector<std::filesystem::path> files = m_chooseFiles(
        "fw9", "Fire Weather Files (*.fw9;*.fw13)|*.fw9;*.fw13|Text Files (*.txt;*.csv)|*.txt;"
               "*.csv|All Files (*.*)|*.*||");
    if (files.empty())
        return;

    // m_wxImport lives as long as the dialog, so its tally has to start at 0 for each run.
    // Otherwise m_nRecords would include the rows of earlier imports.
    m_wxImport.m_nRunStored = 0;
    const ImportRunResult result =
        RunDisabled("Corvath FW9/FW13 Weather File Import Log\nStarted: %s\n\n", files,
                    [this](const std::filesystem::path& path, std::FILE* log)
                    { return m_wxImport.ImportFw9Fw13File(path, log); });
    // "Records imported": the rows the run wrote into the observations.
    m_nRecords = m_wxImport.m_nRunStored;
    if (!result.started)
        return;

    ShowDone(*this, result, Fw9Fw13Summary(result, m_nRecords), m_showDone, files.back());
}

// ImportFwxFile is handed the m_bEnableFuture setting and the WRCC question as arguments, whereas
// the FW9 import goes through m_wxImport, which got both in the constructor.
void CImportDialog::OnFwxFiles()
{
    const std::vector<std::filesystem::path> files = m_chooseFiles(
        "fwx", "Fire Weather Transfer Files (*.fwx)|*.fwx|Text Files (*.txt;*.csv)|*.txt;*.csv|All "
               "Files (*.*)|*.*||");
    if (files.empty())
        return;
    const bool future = m_wxImport.m_bEnableFuture;
    const ImportRunResult result =
        RunDisabled("Corvath FWX Weather Transfer File Import Log\nStarted: %s\n\n", files,
                    [this, future](const std::filesystem::path& path, std::FILE* log)
                    { return ImportFwxFile(m_db, path, log, future, m_wrccChoice); });
    if (!result.started)
        return;
    ShowDone(*this, result, ImportSummary(result), m_showDone, files.back());
}

void CImportDialog::OnGenericWxImport()
{
    const std::vector<std::filesystem::path> files = m_chooseFiles(
        "GenericWx",
        "Generic Weather Import Text Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||");
    if (files.empty())
        return;
    // Each file's dialog overwrites this, so it ends up telling how the last one was closed. With
    // two files, importing the first and closing the second leaves it false and no summary
    // appears; the other way round the summary is shown. A cancelled run gets its summary in
    // either case.
    bool lastConfirmed = false;
    const ImportRunResult result =
        RunImport(m_folder, "Corvath Generic Weather File Import Log\nStarted: %s\n\n", files,
                  [this, &lastConfirmed](const std::filesystem::path& path, std::FILE* log)
                  {
                      CGenericWxImportDialog dialog(this, m_db);
                      dialog.m_strFilePath = path;
                      dialog.m_pLogFile = log;
                      dialog.m_bEnableFuture = m_wxImport.m_bEnableFuture;
                      lastConfirmed = m_runWxDialog(dialog) == wxID_OK;
                      return lastConfirmed ? dialog.m_nResult : kImportDeclined;
                  });
    // A run in which every dialog was closed without importing read nothing and left no log.
    if (!result.started)
        return;
    if (!lastConfirmed && !result.cancelled)
        return; // the last file's dialog was closed unused: the log stays, no summary
    ShowDone(*this, result, ImportSummary(result), m_showDone, files.back());
}

// The station comes first because all chosen files are imported for that one station. Declining it
// ends the handler before any file is asked for.
void CImportDialog::OnWrccFiles()
{
    const std::string station = m_chooseStation();
    if (station.empty())
        return;
    const std::vector<std::filesystem::path> files = m_chooseFiles(
        "WRCC RAWS", "WRCC RAWS Format (.dat or .txt) |*.dat;*.txt|All Files (*.*)|*.*||");
    if (files.empty())
        return;
    const bool future = m_wxImport.m_bEnableFuture;
    const ImportRunResult result =
        RunImport(m_folder, "Corvath WRCC RAWS File Import Log\nStarted: %s\n\n", files,
                  [this, &station, future](const std::filesystem::path& path, std::FILE* log)
                  { return ImportWrccFile(m_db, path, log, station, future); });
    if (!result.started)
        return;
    ShowDone(*this, result, ImportSummary(result), m_showDone, files.back());
}

void CImportDialog::OnStationCatalogs()
{
    const std::vector<std::filesystem::path> files = m_chooseFiles(
        "txt",
        "Station Catalog Files (*.txt;*.csv;*.htm;*.html)|*.txt;*.csv;*.htm;*.html|All Files "
        "(*.*)|*.*||");
    if (files.empty())
        return;
    const ImportRunResult result =
        RunDisabled("Corvath Station Import Log\nStarted: %s\n\n", files,
                    [this](const std::filesystem::path& path, std::FILE* log) {
                        return Guarded(log, [&] { return ImportStationCatalog(m_db, path, log); });
                    });
    if (!result.started)
        return;
    // The fixed text is just under 150 characters and a 64-bit count takes at most 20, so the
    // message fits with room to spare. Check the size again when the wording grows.
    char message[256];
    std::snprintf(message, sizeof message,
                  "Import Complete.\n%ld errors were encountered.\nBe sure to check for and enter "
                  "missing values for imported stations.\nEspecially Greenup and Freeze dates!\n",
                  result.errors);
    ShowDone(*this, result, message, m_showDone, files.back());
}

namespace
{
// Looks whether the freshly opened set is already at its end, so no rows have to be counted.
bool DoiUnitCodesEmpty(CDatabase& db)
{
    try
    {
        CDOIUnitSet set(&db);
        set.Open();
        const bool empty = set.IsEOF();
        set.Close();
        return empty;
    }
    catch (const CDBException&)
    {
        // A unit table that cannot be read is treated like an empty one, which sends
        // OnWfmiFireImport into the unit code import.
        return true;
    }
}
} // namespace

// Runs as a step of OnWfmiFireImport and returns nothing, so a cancelled file choice and a
// finished run look the same to that caller.
void CImportDialog::ImportDoiUnitCodes()
{
    const std::vector<std::filesystem::path> files =
        m_chooseFiles("WFMI", "WFMI / DOI Unit Code Import TextFiles (*.txt)|*.txt|All Files "
                              "(*.*)|*.*||");
    if (files.empty())
        return;
    // One object serves the whole run, so whatever ReadDoiUnitCodeFile keeps in it carries over
    // from file to file.
    DoiUnitCodeRun run;
    const ImportRunResult result = RunDisabled(
        "Corvath WFMI / DOI Unit Code Import Log\nStarted: %s\n\n", files,
        [this, &run](const std::filesystem::path& path, std::FILE* log)
        { return Guarded(log, [&] { return ReadDoiUnitCodeFile(m_db, path, log, run); }); });
    if (!result.started)
        return;
    ShowDone(*this, result, ImportSummary(result), m_showDone, files.back());
}

void CImportDialog::OnWfmiFireImport()
{
    // The table is checked once. However the unit code import ends, the handler goes on to ask for
    // the fire files.
    if (DoiUnitCodesEmpty(m_db))
    {
        platform::ShowWarning("This database does not contain any DOI unit codes. \nUnit codes "
                              "must be imported from a text file.\nPlease contact the CVR "
                              "helpdesk for further assistance.");
        ImportDoiUnitCodes();
    }
    const std::vector<std::filesystem::path> files = m_chooseFiles(
        "WFMI", "WFMI/DOI Fire Import TextFiles (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||");
    if (files.empty())
        return;
    // The fire types are chosen once, ahead of the run, and the same filter applies to each file.
    // Declining ends the handler with nothing read.
    FireTypeFilter filter;
    if (!m_chooseFireTypes(filter))
        return;
    m_fireCounts = FireRunCounts{};
    const ImportRunResult result = RunDisabled(
        "Corvath WFMI / Generic Fire Import Log\nStarted: %s\n\n", files,
        [this, &filter](const std::filesystem::path& path, std::FILE* log) {
            return Guarded(log,
                           [&] { return ReadWfmiFile(m_db, path, log, filter, &m_fireCounts); });
        });
    if (!result.started)
        return;
    ShowDone(*this, result, FireSummary(result), m_showDone, files.back());
}

void CImportDialog::OnFwsShortFiles()
{
    const long agency = AgencyForFireImport();
    if (agency == 0)
        return;
    // The button is enabled for agency 5 alone, so this test covers calls that arrive by another
    // route.
    if (agency != 5)
    {
        platform::ShowWarning("Error. Make sure FWS is the selected agency.");
        return;
    }
    const std::vector<std::filesystem::path> files =
        m_chooseFiles("txt", "FWS Short Fire Record Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    if (files.empty())
        return;
    m_fireCounts = FireRunCounts{};
    // Unlike the WFMI import, the fire type question is not asked up front: the reader receives
    // m_chooseFireTypes and can ask while it handles a file. The closing true reaches RunImport as
    // declineStops.
    const ImportRunResult result = RunDisabled(
        "Corvath FWS Short File Fire Data Import Log\nStarted: %s\n\n", files,
        [this](const std::filesystem::path& path, std::FILE* log)
        {
            return Guarded(
                log,
                [&] { return ReadFwsShortFile(m_db, path, log, m_chooseFireTypes, m_fireCounts); });
        },
        true);
    if (result.started)
        ShowDone(*this, result, FireSummary(result), m_showDone, files.back());
}
