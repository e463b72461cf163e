/*
 * Connects the fire analysis windows to the application. InstallFireAnalysisWindows registers
 * document classes that report their database connection, hands over callbacks for opening text,
 * printing and recording runs, and binds the menu commands. A command from the working-set view
 * goes through a CCorvathView target, while the candidates command from other windows reaches the
 * handler bound on the document manager and uses the active database. The menu-bar functions take
 * each window's own bar and append the same Window and Help menus.
 */
#include "app/FireAnalysisCommands.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/Menus.h"
#include "app/RichView.h"
#include "app/TextPrintout.h"
#include "app/TextReport.h"
#include "app/core/ReportFiles.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "fires/ui/CandidatesWindow.h"
#include "fires/ui/DecisionPointsWindow.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "gui/PrintJob.h"
#include "platform/Platform.h"
#include "runs/RunSave.h"

#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/print.h>

#include <cstdio>

namespace
{

// The windows of an analysis close with the database window they were made on.
class CFireDocument : public fireui::CRichFireDoc, public CDatabaseWindow
{
public:
    // Null until the document has a working set; after that it is the connection held by that set,
    // whichever database is active.
    const void* DatabaseConnection() const override
    {
        return WorkingSet() ? WorkingSet()->m_pDatabase : nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(CFireDocument);
};

class CCumulativeDocument : public fireui::CFireStatDoc, public CDatabaseWindow
{
public:
    // The connection is read from the statistics the document holds, so a document without
    // statistics reports none.
    const void* DatabaseConnection() const override
    {
        return FireStats() ? FireStats()->db : nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(CCumulativeDocument);
};

class CDecisionPointsDocument : public fireui::CDPDoc, public CDatabaseWindow
{
public:
    const void* DatabaseConnection() const override
    {
        return FireStats() ? FireStats()->db : nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(CDecisionPointsDocument);
};

class CCandidatesDatabaseDoc : public CCandidatesDoc, public CDatabaseWindow
{
public:
    const void* DatabaseConnection() const override { return Connection(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CCandidatesDatabaseDoc);
};

// The templates create documents from CLASSINFO, so each class needs this run-time class
// information and a default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CFireDocument, fireui::CRichFireDoc);
wxIMPLEMENT_DYNAMIC_CLASS(CCumulativeDocument, fireui::CFireStatDoc);
wxIMPLEMENT_DYNAMIC_CLASS(CDecisionPointsDocument, fireui::CDPDoc);
wxIMPLEMENT_DYNAMIC_CLASS(CCandidatesDatabaseDoc, CCandidatesDoc);

// The third argument is ignored; it is there to fit the callback type taken by SetTextPrinter.
void PrintText(wxWindow* parent, const wxString& text, const wxString&)
{
    unsigned lastPage = 0;
    CTextPrintout printout(CTextPrintout::kReport, text,
                           CRichView::ReportFont(corvath::kReportPointSize), &lastPage);
    // The dialog data is a local copy that starts from the application's print settings.
    wxPrintDialogData data(ApplicationPrintData());
    wxPrinter printer(&data);
    gui::RunPrintJob(printer, parent, printout, true);
}

// Stores the run, its climate and fire options and the two choices of the analysis. A CDBException
// at any step skips the steps after it and ends in a warning, so the caller goes on; rows already
// written are not undone here.
void RecordFireRun(CCorvathSet* workingSet, int varId, bool conditional)
{
    try
    {
        CRunSave save(workingSet);
        save.SaveRun("Fires Analysis", workingSet);
        save.SaveClimateOptions(workingSet);
        save.SaveFireOptions(workingSet);
        // Sixteen bytes hold any 32-bit int: "-2147483648" takes 11 characters and the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%d", varId);
        save.SaveReportOption(CRunSave::s_nCurrentRunID, 16, 0, "varID", text, workingSet);
        // The width of 2 pads the flag, giving " 1" or " 0", unlike varID above, where 7 is stored
        // as "7".
        std::snprintf(text, sizeof text, "%2d", conditional ? 1 : 0);
        save.SaveReportOption(CRunSave::s_nCurrentRunID, 16, 0, "check_conditional", text,
                              workingSet);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }
}

// Fires > Fire Analysis, after the working-set form was validated and saved.
void OnFireAnalysis(CCorvathView& view)
{
    auto* database = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    CCorvathSet* workingSet = database ? database->WorkingSet() : nullptr;
    if (!workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
    {
        platform::ShowError("Error: the database has no working set.");
        return;
    }
    // Database errors thrown out of building or running the dialog stop here and are shown as a
    // message.
    try
    {
        fireui::CFireAnalysisDialog dialog(view.GetFrame(), workingSet);
        dialog.ShowModal();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
}

// Appends to the bar it is given and returns that same bar, so the call can wrap the function that
// creates it. The bar owns the menus once they are appended, so nothing is deleted here.
wxMenuBar* WithWindowAndHelp(wxMenuBar* bar)
{
    auto* window = new wxMenu;
    auto* closeAll = new wxMenu;
    closeAll->Append(cmd::ID_CLOSE_REPORTS_GRAPHS, "&Reports and Graphs");
    closeAll->Append(cmd::ID_CLOSE_ALL_WINDOWS, "&Windows");
    window->AppendSubMenu(closeAll, "Close &All");
    bar->Append(window, "&Window");
    bar->Append(CreateHelpMenu(), "&Help");
    return bar;
}

} // namespace

void InstallFireAnalysisWindows(wxDocManager* manager)
{
    fireui::RegisterFireTemplates(manager, CLASSINFO(CFireDocument),
                                  CLASSINFO(CCumulativeDocument));
    fireui::SetTextOpener(
        [](const std::filesystem::path& file, const std::string& title, bool ownsFile)
        { return OpenTextReport(file, ownsFile, title) != nullptr; });
    fireui::SetTextPrinter(&PrintText);
    fireui::SetRunRecorder(&RecordFireRun);
    fireui::RegisterDecisionPointsTemplate(manager, CLASSINFO(CDecisionPointsDocument));
    // The statistics move to the new window; the result only tells the caller whether a window was
    // opened.
    fireui::SetDecisionPointsHandOver(
        [manager](std::unique_ptr<CFireStats> stats)
        { return fireui::OpenDecisionPoints(manager, std::move(stats)) != nullptr; });
    firesui::RegisterCandidatesTemplate(manager, CLASSINFO(CCandidatesDatabaseDoc));
    // The manager pointer is captured, so the manager has to outlive the registered target.
    CCorvathView::SetCommandTarget(
        32945,
        [manager](CCorvathView& view)
        {
            auto* database = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
            if (database && database->Database())
                firesui::OpenCandidatesView(manager, database->Database());
        });
    // The toolbar button from any window of a database: its working-set view handles the command
    // first; from the database's other windows it reaches the document manager.
    manager->Bind(
        wxEVT_MENU,
        [manager](wxCommandEvent&)
        {
            CDatabaseDocument* database = CMainFrame::ActiveDatabase();
            if (database && database->Database())
                firesui::OpenCandidatesView(manager, database->Database());
        },
        cmd::ID_FIRE_BUSINESS_CANDIDATES);
    manager->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& e) { e.Enable(CMainFrame::ActiveDatabase() != nullptr); },
        cmd::ID_FIRE_BUSINESS_CANDIDATES);
    CCorvathView::SetCommandTarget(32802, [](CCorvathView& view) { OnFireAnalysis(view); });
    // Enabled while there is an active database; OnFireAnalysis still tests for a working-set row
    // when the command runs.
    manager->Bind(
        wxEVT_UPDATE_UI,
        [](wxUpdateUIEvent& e) { e.Enable(CMainFrame::ActiveDatabase() != nullptr); },
        cmd::ID_FIRE_ANALYSIS);
}

wxMenuBar* CreateFireStatWindowMenuBar()
{
    return WithWindowAndHelp(fireui::CreateFireStatMenuBar());
}

wxMenuBar* CreateCumulativeWindowMenuBar()
{
    return WithWindowAndHelp(fireui::CreateCumulativeMenuBar());
}

wxMenuBar* CreateDecisionPointsWindowMenuBar()
{
    return WithWindowAndHelp(fireui::CreateDecisionPointsMenuBar());
}

wxMenuBar* CreateCandidatesWindowMenuBar()
{
    return WithWindowAndHelp(firesui::CreateCandidatesMenuBar());
}
