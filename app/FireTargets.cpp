/*
 * Installs the fire commands on the working-set view and registers the two window templates they
 * use. The commands go through On, which resolves the document, database and working set and hands
 * them over as references. The summary commands record the run, let the user choose fires in a
 * sheet, compute a CFireSummary and pass it with its result code to ShowSummary, which either
 * shows a message or moves the summary into a window. The menu-bar functions complete the bars of
 * those windows.
 */
#include "app/FireTargets.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/Menus.h"
#include "db/Filters.h"
#include "db/ReportOptionsSet.h"
#include "db/WorkingSet.h"
#include "fires/FireSummary.h"
#include "fires/ui/CauseCodeDialogs.h"
#include "fires/ui/FireQuerySheet.h"
#include "fires/ui/FireSummaryWindow.h"
#include "fires/ui/FiresWindow.h"
#include "platform/Platform.h"
#include "runs/RunSave.h"

#include <wx/datetime.h>
#include <wx/docview.h>
#include <wx/menu.h>

#include <functional>

namespace
{

// The documents of the two windows, naming the database connection they depend on (so that
// closing the database closes them first).
class CFiresDatabaseDoc : public CFiresDoc, public CDatabaseWindow
{
public:
    const void* DatabaseConnection() const override { return Connection(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CFiresDatabaseDoc);
};
// Needed for CLASSINFO, through which the template creates the document.
wxIMPLEMENT_DYNAMIC_CLASS(CFiresDatabaseDoc, CFiresDoc);

class CFireSumDatabaseDoc : public CFireSumDoc, public CDatabaseWindow
{
public:
    const void* DatabaseConnection() const override { return Connection(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CFireSumDatabaseDoc);
};
wxIMPLEMENT_DYNAMIC_CLASS(CFireSumDatabaseDoc, CFireSumDoc);

const char* const kNoStation = "ERROR: No SIG or Station selected for Active Working Set.\n\n";
const char* const kNoAssociations = "WARNING: No fires filter specified.\n Corvath will not "
                                    "process fires\nwithout Fire Associations set.\n";
const char* const kNoFires = "Error: No fires found for specified associations.\nCheck your "
                             "working set data years and annual filter.\n\n";

// Wraps a command so that it runs only with an open working set positioned on a row. Any missing
// piece gives the same error message, and the command can use its four references without null
// tests.
CCorvathView::Target
On(std::function<void(CCorvathView&, CDatabaseDocument&, CDatabase&, CCorvathSet&)> run)
{
    // The function is captured by copy because the returned target outlives this call.
    return [run](CCorvathView& view)
    {
        auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
        CDatabase* database = doc ? doc->Database() : nullptr;
        CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
        if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
        {
            platform::ShowError("Error: the database has no working set.");
            return;
        }
        run(view, *doc, *database, *workingSet);
    };
}

// Errors are shown and go no further, so a run that could not be recorded does not stop the
// summary.
void RecordRun(CCorvathSet& workingSet)
{
    try
    {
        CRunSave save(&workingSet);
        save.SaveRun("Fires Summary", &workingSet);
    }
    catch (const std::exception& e)
    {
        platform::ShowError(e.what());
    }
}

// Takes ownership of the summary. Results 1 and 2 open no window and the summary is destroyed on
// return; any other value, 0 included, hands it to the window with its title and header.
void ShowSummary(wxDocManager* manager, CDatabaseDocument& doc, std::unique_ptr<CFireSummary> s,
                 int result, const std::string& title, const std::string& header)
{
    if (result == 1)
    {
        platform::ShowWarning(kNoAssociations);
        return;
    }
    if (result == 2)
    {
        platform::ShowError(kNoFires);
        return;
    }
    (void)doc;
    firesui::OpenFireSummary(manager, std::move(s), title, header);
}

} // namespace

void InstallFireTargets(wxDocManager* manager)
{
    firesui::RegisterFiresTemplate(manager, CLASSINFO(CFiresDatabaseDoc));
    firesui::RegisterFireSummaryTemplate(manager, CLASSINFO(CFireSumDatabaseDoc));

    // Fires > Associations and the form's "Fire Associations" button.
    CCorvathView::SetCommandTarget(
        32818, On(
                   [manager](CCorvathView& view, CDatabaseDocument&, CDatabase& db, CCorvathSet& ws)
                   {
                       // The key is trimmed for the test and the caption only, so a field of
                       // blanks counts as no selection, while the sheet gets the field as stored.
                       const std::string key = TrimRight(ws.m_SIGStation);
                       if (key.empty())
                       {
                           platform::ShowError(kNoStation);
                           return;
                       }
                       CFireQuerySheet sheet("Set Fire Associations for " + key, view.GetFrame(),
                                             db, ws.m_SIGStation, nullptr, nullptr, &ws, manager);
                       sheet.ShowModal();
                   }));

    // Fires > Summary > Working Set.
    CCorvathView::SetCommandTarget(
        32824,
        On(
            [manager](CCorvathView& view, CDatabaseDocument& doc, CDatabase& db, CCorvathSet& ws)
            {
                const std::string key = TrimRight(ws.m_SIGStation);
                if (key.empty())
                {
                    platform::ShowError(kNoStation);
                    return;
                }
                // Recorded before the sheet opens, so a cancelled sheet still leaves the run
                // recorded.
                RecordRun(ws);
                const std::string caption = filters::IsSigEntry(key)
                                                ? "Select Fires for Summary for " + key
                                                : "Select Fires for Summary for Station " + key;
                {
                    // The braces end the sheet's life before the computation starts.
                    CFireQuerySheet sheet(caption, view.GetFrame(), db, ws.m_SIGStation, nullptr,
                                          nullptr, &ws, manager);
                    if (sheet.ShowModal() != wxID_OK)
                        return;
                }
                auto summary = std::make_unique<CFireSummary>();
                std::string header;
                int result = 0;
                try
                {
                    // The header is built whatever the result code, and an error in either step
                    // ends the command before ShowSummary.
                    result = summary->ComputeForWorkingSet(&db, &ws);
                    // The summary counts fires by their day: no period of the working set.
                    header = ReportHeaderText(db, CopyOfRun(ws, RunPeriods::Days).get());
                }
                catch (const std::exception& e)
                {
                    platform::ShowError(e.what());
                    return;
                }
                ShowSummary(manager, doc, std::move(summary), result, "Fire Summary for " + key,
                            header);
            }));

    // Fires > Summary > General: the general associations over a range of years.
    CCorvathView::SetCommandTarget(
        32801,
        On(
            [manager](CCorvathView& view, CDatabaseDocument& doc, CDatabase& db, CCorvathSet& ws)
            {
                // The sheet receives the addresses of both years and can change them; they start
                // as 1900 and the current year.
                int first = 1900;
                int last = wxDateTime::Now().GetYear();
                RecordRun(ws);
                {
                    CFireQuerySheet sheet("Select Fires and Years for General Summary",
                                          view.GetFrame(), db, "######", &first, &last, &ws,
                                          manager);
                    if (sheet.ShowModal() != wxID_OK)
                        return;
                }
                // Years entered in reverse are accepted: 2010 and 1995 become 1995 to 2010.
                if (first > last)
                    std::swap(first, last);
                auto summary = std::make_unique<CFireSummary>();
                int result = 0;
                try
                {
                    // The key is the one the sheet was given, so both work on the general
                    // associations.
                    result = summary->ComputeForYears(&db, "######", first, last);
                }
                catch (const std::exception& e)
                {
                    platform::ShowError(e.what());
                    return;
                }
                // This summary has no header text; the working set plays no part in its
                // computation.
                ShowSummary(manager, doc, std::move(summary), result, "Fire Summary", {});
            }));

    // Needs a working-set row because of On, although the editor itself is given only the view's
    // frame and the database. The same holds for the next command.
    CCorvathView::SetCommandTarget(
        32993, On([](CCorvathView& view, CDatabaseDocument&, CDatabase& db, CCorvathSet&)
                  { firesui::EditStatisticalCauses(view.GetFrame(), db); }));
    CCorvathView::SetCommandTarget(
        32994, On([](CCorvathView& view, CDatabaseDocument&, CDatabase& db, CCorvathSet&)
                  { firesui::EditDOICauses(view.GetFrame(), db); }));
}

namespace
{
// Works on the given bar in place and returns it; the appended menus belong to the bar, so its
// deletion frees them.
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

wxMenuBar* CreateFiresWindowMenuBar()
{
    return WithWindowAndHelp(firesui::CreateFiresMenuBar());
}

wxMenuBar* CreateFireSummaryWindowMenuBar()
{
    return WithWindowAndHelp(firesui::CreateFireSummaryMenuBar());
}
