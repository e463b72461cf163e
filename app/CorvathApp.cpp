#include "CorvathApp.h"
#include "BatchWindow.h"
#include "ClimatologyCommand.h"
#include "EventLocatorDialog.h"
#include "ExportTargets.h"
#include "FireAnalysisCommands.h"
#include "FireTargets.h"
#include "GraphCommands.h"
#include "HelpBook.h"
#include "HourlyTargets.h"
#include "ImportCommands.h"
#include "ObservationTargets.h"
#include "PercentileWeatherDialog.h"
#include "PocketCardTargets.h"
#include "TermWindows.h"
#include "WindTargets.h"
#include "gui/GridEditors.h"
#include "gui/ReplaceQuestion.h"
#include "gui/SettingsFile.h"
#include "platform/PlainFile.h"

#include "AboutDialog.h"
#include "BatchTargets.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "CorvathView.h"
#include "DatabaseDocument.h"
#include "DibPaint.h"
#include "MainFrame.h"
#include "ProjectionTargets.h"
#include "RefDataTargets.h"
#include "RichDoc.h"
#include "SeasonTargets.h"
#include "StationOptionTargets.h"
#include "TextPrintout.h"
#include "app/core/ProgramFiles.h"
#include "db/CorvathDoc.h"
#include "gui/DrawingOutput.h"
#include "gui/WxServices.h"
#include "gui/core/AppServices.h"
#include "platform/PrintFolders.h"
#include "platform/Platform.h"
#include "runs/ui/RunSavePromptDialog.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/printdlg.h>

namespace
{
const char* const kRecentGroup = "/Recent File List";
constexpr int kRecentCount = 4;

wxString ToWx(const std::filesystem::path& path)
{
    return wxString::FromUTF8(path.string());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Document manager

CCorvathDocManager::CCorvathDocManager() : CWindowDocManager(0, false)
{
    // Initialised here, not by the base, so that the recent-file list is ours (four entries).
    Initialize();
    for (int id : {wxID_SAVE, wxID_SAVEAS, wxID_PRINT, wxID_PREVIEW})
        Bind(wxEVT_UPDATE_UI, &CCorvathDocManager::OnUpdateDocumentCommand, this, id);
}

void CCorvathDocManager::OnUpdateDocumentCommand(wxUpdateUIEvent& event)
{
    // A database window saves, prints and saves as through its working-set view; until that
    // view is built, these commands are disabled there. Other documents keep the framework's rule.
    if (dynamic_cast<CDatabaseDocument*>(GetCurrentDocument()))
        event.Enable(false);
    else
        event.Skip();
}

void CCorvathDocManager::AddFileToHistory(const wxString& file)
{
    // Kept absolute, so that an entry names the same file whatever the working folder.
    const wxString absolute = wxString::FromUTF8(
        corvath::AbsolutePath(std::filesystem::u8path(file.utf8_string())).string());
    if (corvath::PassesRecentFileFilter(absolute.utf8_string()))
        wxDocManager::AddFileToHistory(absolute);
}

wxDocTemplate* CCorvathDocManager::FindTemplateForPath(const wxString& path)
{
    if (wxDocTemplate* found = wxDocManager::FindTemplateForPath(path))
        return found;
    // A file whose extension matches no template is opened as a database.
    return TheApp().FindTemplate("Corvat");
}

wxDocTemplate* CCorvathDocManager::SelectDocumentPath(wxDocTemplate** templates, int noTemplates,
                                                      wxString& path, long flags, bool save)
{
    if (save)
        return wxDocManager::SelectDocumentPath(templates, noTemplates, path, flags, save);
    wxFileDialog dialog(wxTheApp->GetTopWindow(), _("Open"),
                        ToWx(corvath::AppState().DialogFolder()), wxString(),
                        "Corvath Projects (*.cvr;*.mdb;*.db)|*.cvr;*.mdb;*.db|All Files (*)|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return nullptr;
    path = dialog.GetPath();
    return FindTemplateForPath(path);
}

wxFileHistory* CCorvathDocManager::OnCreateFileHistory()
{
    return new wxFileHistory(kRecentCount);
}

// ---------------------------------------------------------------------------------------------
// Application

CCorvathApp& TheApp()
{
    return *static_cast<CCorvathApp*>(wxApp::GetInstance());
}

CCorvathApp::CCorvathApp()
{
    m_previousState = corvath::InstallAppState(this);
}

CCorvathApp::~CCorvathApp()
{
    if (m_services)
        platform::Install(m_previousServices);
    corvath::InstallAppState(m_previousState);
}

std::filesystem::path CCorvathApp::LocateProgramFolder() const
{
    return platform::ExecutableFolder();
}

std::filesystem::path CCorvathApp::SettingsFile() const
{
    return CSettingsFile::UserFile("Corvath4");
}

void CCorvathApp::CreateConfig()
{
    // Saved through the program's one file writer, as every file it writes.
    wxConfigBase::Set(new CSettingsFile("Corvath4", SettingsFile()));
}

bool CCorvathApp::OnInit()
{
    // Graph images and printed pages reuse their memory from one drawing to the next.
    graphs::KeepDrawingMemory();
    // The desktop services every part of the program reaches through the platform layer.
    m_services =
        std::make_unique<WxServices>([] { return static_cast<wxFrame*>(CMainFrame::Get()); });
    m_previousServices = platform::Install(m_services.get());
    // A new saved run asks for its description in this dialog when the batch options say so.
    InstallRunSavePrompt(nullptr);
    // The per-station option commands of the database window.
    InstallStationOptionTargets();
    // The Data menu's station, SIG and agency editors.
    InstallRefDataTargets();
    // Weather > Season Reports: probability, persistence, severity and the daily listing.
    InstallSeasonTargets();
    // Weather > Fire Danger Projections.
    InstallProjectionTargets();
    // Batch: restore, batches and saved-run maintenance.
    InstallBatchTargets();
    wxInitAllImageHandlers();
    SetAppName("Corvath");
    // No grid keeps a hidden editor among its children (the toolkit warns of each as it scrolls).
    gui::DropHiddenCellEditors();

    // The recent-file list lives in the user's profile under "Corvath4", four entries.
    CreateConfig();
    m_docManager = new CCorvathDocManager;
    LoadRecentFiles();

    RegisterTemplates();

    auto* frame = new CMainFrame(m_docManager);
    if (!frame->CreateBars())
    {
        frame->Destroy();
        return false;
    }
    SetTopWindow(frame);
    // The size, place and maximised state of the last run.
    frame->RestorePlacement();

    m_strProgramFolder = LocateProgramFolder();
    m_strLastFolder = m_strProgramFolder;

    LoadIndicatorBitmaps();
    // The background picture; without it the document area keeps its default background.
    frame->m_wndClient.Load(m_strProgramFolder / "cvr4.bmp");
    (void)platform::OpenPlainForReading(m_readmeFile, m_strProgramFolder / "readme.txt");

    frame->Show(true);
    frame->Update();

    // What print jobs of killed sessions left in the system's temporary folder goes (only
    // folders this program made there, of processes that have ended).
    {
        std::error_code ec;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
        platform::RemoveAbandonedPrintFolders(ec || temporary.empty() ? "/tmp" : temporary);
    }
    // A database named on the command line (the run script passes the demo database) opens in
    // place of the most recent one.
    const corvath::StartDatabase start = corvath::ChooseStartDatabase(
        argc > 1 ? std::filesystem::u8path(argv[1].utf8_string()) : std::filesystem::path(),
        m_docManager->GetHistoryFilesCount() > 0
            ? std::filesystem::u8path(m_docManager->GetHistoryFile(0).utf8_string())
            : std::filesystem::path());
    if (!start.problem.empty())
        platform::ShowError(start.problem);
    if (!start.path.empty())
        OpenDatabase(start.path);
    return true;
}

int CCorvathApp::OnExit()
{
    m_helpBook.reset();
    for (auto& dib : m_hDIB)
        dib.reset();
    for (auto& picture : m_pictures)
        picture = graphs::Image();
    if (m_readmeFile.is_open())
        m_readmeFile.close();
    // The state files that this program's analyses wrote and no close has removed; those of
    // other programs in the same folders stay.
    DeleteStateFilesWrittenByThisProgram();
    SaveRecentFiles();
    delete m_docManager;
    m_docManager = nullptr;
    delete wxConfigBase::Set(nullptr);
    return wxApp::OnExit();
}

bool CCorvathApp::OnExceptionInMainLoop()
{
    try
    {
        throw;
    }
    catch (const CDBException& e)
    {
        platform::ShowError("ERROR: The command stopped at a database error:\n" +
                            e.GetErrorMessage());
        return true;
    }
}

void CCorvathApp::RegisterTemplates()
{
    // Windows are created through the template whose document name (the second field of the
    // document string) matches; templates are registered as their windows are built.
    new wxDocTemplate(m_docManager, "Corvath Projects", "*.cvr;*.mdb;*.db", wxString(), "cvr",
                      "Corvat", "Corvat", CLASSINFO(CDatabaseDocument), CLASSINFO(CCorvathView),
                      wxTEMPLATE_VISIBLE);
    // Text-report windows (template 130, "TextFile"), second after the databases.
    RegisterTextReportTemplate(m_docManager);
    // The climatology options window ("ClimSet") and Weather > Climatology.
    InstallClimatologyWindows(m_docManager);
    // Data > Import...
    InstallImportCommands(m_docManager);
    // Statistics graph windows ("GraphView").
    InstallGraphWindows(m_docManager);
    // Weather > Hourly Data Analysis: diurnal graphs, hourly events and hourly listings.
    InstallHourlyTargets(m_docManager);
    // Weather > Event Locator.
    InstallEventLocatorTarget();
    // Weather > Term, the Term Report windows ("Term") and the event reports' Add to Term.
    InstallTermWindows(m_docManager);
    // Weather > Season Reports > Percentile Weather.
    InstallPercentileWeatherTarget();
    // Fires: associations, the fires browser, the fire summary and the cause-code editors.
    InstallFireTargets(m_docManager);
    // Weather > Winds, the fire-risk export and the "WindRose" windows.
    InstallWindTargets(m_docManager);
    // Weather > Pocket Card and the "PocketCard" windows.
    InstallPocketCardTargets(m_docManager);
    // Weather > Hourly Data Analysis > Mosslea/VANTREK Exports.
    InstallExportTargets(m_docManager);
    // Fires > Fire Analysis and its windows ("FireStats", "Cumulative").
    InstallFireAnalysisWindows(m_docManager);
    // Weather > View Observations and the observation editor ("WeatherView").
    InstallObservationTargets(m_docManager);
    // Batch > Interactive and the batch window.
    InstallInteractiveBatch(m_docManager);

    Bind(wxEVT_MENU, &CCorvathApp::OnFileNew, this, cmd::ID_FILE_NEW_DB);
    Bind(wxEVT_MENU, &CCorvathApp::OnPrintSetup, this, wxID_PRINT_SETUP);
    Bind(wxEVT_MENU, &CCorvathApp::OnAppAbout, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &CCorvathApp::OnNasfGuide, this, cmd::ID_NASF_GUIDE);
    Bind(wxEVT_MENU, &CCorvathApp::OnHelpContents, this, cmd::ID_HELP_CONTENTS);
    Bind(wxEVT_MENU, &CCorvathApp::OnHelpOpen, this, cmd::ID_HELP_OPEN);
}

wxDocTemplate* CCorvathApp::FindTemplate(const wxString& documentName) const
{
    if (!m_docManager)
        return nullptr;
    for (auto* node = m_docManager->GetTemplates().GetFirst(); node; node = node->GetNext())
    {
        auto* temp = static_cast<wxDocTemplate*>(node->GetData());
        if (temp->GetDocumentName() == documentName)
            return temp;
    }
    return nullptr;
}

void CCorvathApp::LoadRecentFiles()
{
    wxConfigBase* config = wxConfigBase::Get();
    wxFileHistory* history = m_docManager->GetFileHistory();
    if (!config || !history)
        return;
    // Entry 1 is the most recent: add from the oldest so that it ends on top.
    for (int i = kRecentCount; i >= 1; --i)
    {
        wxString file;
        if (config->Read(wxString::Format("%s/File%d", kRecentGroup, i), &file) && !file.empty())
            history->AddFileToHistory(wxString::FromUTF8(
                corvath::AbsolutePath(std::filesystem::u8path(file.utf8_string())).string()));
    }
}

void CCorvathApp::SaveRecentFiles()
{
    wxConfigBase* config = wxConfigBase::Get();
    wxFileHistory* history = m_docManager ? m_docManager->GetFileHistory() : nullptr;
    if (!config || !history)
        return;
    config->DeleteGroup(kRecentGroup);
    for (size_t i = 0; i < history->GetCount(); ++i)
        config->Write(wxString::Format("%s/File%d", kRecentGroup, static_cast<int>(i + 1)),
                      history->GetHistoryFile(i));
    config->Flush();
}

void CCorvathApp::AddToRecentFileList(const wxString& path)
{
    if (m_docManager)
        m_docManager->AddFileToHistory(path);
}

wxDocument* CCorvathApp::OpenDatabase(const std::filesystem::path& path)
{
    return m_docManager->CreateDocument(ToWx(path), wxDOC_SILENT);
}

void CCorvathApp::LoadIndicatorBitmaps()
{
    struct Entry
    {
        Indicator which;
        const char* file;
    };
    // Loaded in this order; a missing file is reported once and leaves its slot empty.
    const Entry files[] = {{kRY, "ry.bmp"},      {kGY, "gy.bmp"}, {kYR, "yr.bmp"},
                           {kYG, "yg.bmp"},      {kY, "y.bmp"},   {kStopLight, "stoplght.bmp"},
                           {kCheck, "check.bmp"}};
    for (auto& dib : m_hDIB)
        dib.reset();
    for (auto& picture : m_pictures)
        picture = graphs::Image();
    for (const auto& entry : files)
    {
        platform::BusyCursor busy;
        corvath::PackedDib dib;
        switch (corvath::ReadPackedDib(m_strProgramFolder / entry.file, dib))
        {
        case corvath::DibResult::Ok:
            m_hDIB[entry.which] = std::move(dib);
            break;
        case corvath::DibResult::NotFound:
            platform::Get().Message("File Not Found!", "Error", platform::Buttons::Ok,
                                    platform::Icon::Error);
            break;
        case corvath::DibResult::NotBitmap:
            break;
        }
    }
    for (int i = 0; i < kIndicatorCount; ++i)
    {
        m_rcDIB[i] = m_hDIB[i] ? wxRect(0, 0, m_hDIB[i]->width, m_hDIB[i]->height) : wxRect();
        if (m_hDIB[i])
            m_pictures[i] = DibToImage(*m_hDIB[i]);
    }
}

const corvath::PackedDib* CCorvathApp::Dib(Indicator which) const
{
    return m_hDIB[which] ? &*m_hDIB[which] : nullptr;
}

const graphs::Image* CCorvathApp::Picture(Indicator which) const
{
    return m_pictures[which].IsEmpty() ? nullptr : &m_pictures[which];
}

wxPrintData& CCorvathApp::PrintData()
{
    return ApplicationPrintData();
}

void CCorvathApp::SetLandscapePrinter()
{
    PrintData().SetOrientation(wxLANDSCAPE);
}

// ---------------------------------------------------------------------------------------------
// Commands

void CCorvathApp::OnFileNew(wxCommandEvent&)
{
    wxFileDialog dialog(GetTopWindow(), "New Corvath Database", ToWx(DialogFolder()),
                        "untitled.cvr", "Corvath Files (*.cvr;*.mdb)|*.cvr;*.mdb", wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::filesystem::path destination = dialog.GetPath().utf8_string();
    if (!destination.has_extension())
        destination += ".cvr";
    const platform::ConfirmedTarget confirmed = gui::MayReplace(destination);
    if (!confirmed)
        return;

    platform::BusyCursor busy;
    // The new file is made first (never over a file the program or another workbench is using:
    // the copy refuses those by name), so that a copy that fails (a full disk) leaves the open databases and their
    // windows as they were. Then every open database writes its options back and closes, the
    // windows on a database connection before the databases.
    std::string error;
    if (!corvath::CopyTemplateDatabase(corvath::TemplateDatabasePath(m_strProgramFolder),
                                       destination, error))
    {
        platform::ShowError(error);
        return;
    }
    CloseDependentWindows(nullptr);
    if (!m_docManager->CloseDocuments(false))
        return;
    OpenDatabase(destination);
}

void CCorvathApp::OnPrintSetup(wxCommandEvent&)
{
    wxPageSetupDialogData data(PrintData());
    wxPageSetupDialog dialog(GetTopWindow(), &data);
    if (dialog.ShowModal() == wxID_OK)
        PrintData() = dialog.GetPageSetupDialogData().GetPrintData();
}

void CCorvathApp::OnAppAbout(wxCommandEvent&)
{
    CAboutDlg dialog(GetTopWindow());
    dialog.ShowModal();
}

void CCorvathApp::OnNasfGuide(wxCommandEvent&)
{
    CNASFDlg dialog(GetTopWindow());
    dialog.ShowModal();
}

CHelpBook& CCorvathApp::HelpBook()
{
    if (!m_helpBook)
        m_helpBook =
            std::make_unique<CHelpBook>(m_strProgramFolder / kHelpBookFile, GetTopWindow());
    return *m_helpBook;
}

void CCorvathApp::OnHelpContents(wxCommandEvent&)
{
    HelpBook().ShowContents();
}

void CCorvathApp::OnHelpOpen(wxCommandEvent&)
{
    HelpBook().ShowPage(kHelpWelcomePage);
}
