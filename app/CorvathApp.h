// The application object of the workbench: starts and stops the program, holds the program-wide
// state (CAppState: folders, option mirrors), the indicator bitmaps, the readme file, the
// recent-file list and the printer settings, registers the document templates and handles the
// commands of the application (File New and Open, Print Setup, About, the guide and help).
#pragma once

#include "app/core/Dib.h"
#include "graphs/Canvas.h"
#include "gui/WindowCommands.h"
#include "gui/core/AppState.h"

#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/docview.h>
#include <wx/gdicmn.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace platform
{
class Services;
}
class CMainFrame;
class CHelpBook;

// The document manager: keeps only databases in the recent-file list, opens a file whose
// extension matches no template as a database, and starts its file dialogs in the last-used
// folder. File commands go to the window they were chosen in (CWindowDocManager).
class CCorvathDocManager : public CWindowDocManager
{
public:
    CCorvathDocManager();

    void AddFileToHistory(const wxString& file) override;
    wxDocTemplate* FindTemplateForPath(const wxString& path) override;
    wxDocTemplate* SelectDocumentPath(wxDocTemplate** templates, int noTemplates, wxString& path,
                                      long flags, bool save = false) override;
    wxFileHistory* OnCreateFileHistory() override;

private:
    void OnUpdateDocumentCommand(wxUpdateUIEvent& event);
};

class CCorvathApp : public wxApp, public corvath::CAppState
{
public:
    // The indicator bitmaps in member order.
    enum Indicator
    {
        kGY,
        kRY,
        kYG,
        kYR,
        kY,
        kStopLight,
        kCheck,
        kIndicatorCount
    };

    CCorvathApp();
    ~CCorvathApp() override;

    bool OnInit() override; // start-up
    int OnExit() override;  // shutdown
    // A database error that no window caught on its way out of a command (a full disk, a file
    // locked by another program) is shown, and the program goes on: the command that raised it
    // stopped there. Any other exception ends the program as the toolkit does.
    bool OnExceptionInMainLoop() override;

    // Adds a path to the recent-file list when it names a database.
    void AddToRecentFileList(const wxString& path);
    // The template whose document name (second field of its document string) is name.
    wxDocTemplate* FindTemplate(const wxString& documentName) const;
    wxDocManager* GetDocManager() const { return m_docManager; }

    // The application-wide printer settings (ApplicationPrintData, which every printout of text
    // reads); SetLandscapePrinter switches them to landscape.
    wxPrintData& PrintData();
    void SetLandscapePrinter();

    // The indicator bitmaps ({0, 0, width, height}; an empty rectangle and no bitmap when its
    // file was missing).
    const corvath::PackedDib* Dib(Indicator which) const;
    wxRect m_rcDIB[kIndicatorCount];
    // The same bitmaps as pictures of the drawing canvas, as they are loaded now (null for a
    // missing or unreadable file). Drawings ask for them each time they draw, so they show
    // whatever the start-up (or a later load) gave.
    const graphs::Image* Picture(Indicator which) const;

    // Opens a database file through the templates (the database template for an unknown
    // extension); null when the open failed.
    wxDocument* OpenDatabase(const std::filesystem::path& path);

    // Loads the seven indicator bitmaps of the program folder; each missing file is reported.
    void LoadIndicatorBitmaps();

    // The help book of the program folder (Help > Contents, Help > Open Help), made on first use.
    CHelpBook& HelpBook();

protected:
    // The folder of the program's files: the executable's own folder.
    virtual std::filesystem::path LocateProgramFolder() const;
    // The recent-file list lives in the user's settings file ("~/.Corvath4"); tests point it
    // elsewhere.
    virtual std::filesystem::path SettingsFile() const;

private:
    void CreateConfig();
    void RegisterTemplates();
    void LoadRecentFiles();
    void SaveRecentFiles();

    void OnFileNew(wxCommandEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    void OnAppAbout(wxCommandEvent& event);
    void OnNasfGuide(wxCommandEvent& event);
    void OnHelpContents(wxCommandEvent& event);
    void OnHelpOpen(wxCommandEvent& event);

    wxDocManager* m_docManager = nullptr;
    std::array<std::optional<corvath::PackedDib>, kIndicatorCount> m_hDIB;
    std::array<graphs::Image, kIndicatorCount> m_pictures;
    std::ifstream m_readmeFile;
    std::unique_ptr<CHelpBook> m_helpBook;
    std::unique_ptr<platform::Services> m_services;
    platform::Services* m_previousServices = nullptr;
    corvath::CAppState* m_previousState = nullptr;
};

// The one application object.
CCorvathApp& TheApp();
