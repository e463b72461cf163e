/*
 * Supplies the actions behind the working-set window's observation and user-variable commands, and
 * the menu bar of the observation window. InstallObservationTargets hands the actions to
 * CCorvathView, which passes the view in when one runs. An action finds its database through the
 * view's document, checks what it needs, and then opens a window or a modal dialog. The
 * user-variable tables link three of them: viewing and importing stop until the tables exist, and
 * managing creates them.
 */
#include "app/ObservationTargets.h"

#include "app/ChildFrame.h"
#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/Menus.h"
#include "app/core/StationMetadata.h"
#include "db/DamageCheck.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "exchange/ui/UserImportDialog.h"
#include "platform/Platform.h"
#include "refdata/UserVars.h"
#include "refdata/ui/UserVarDialogs.h"
#include "refdata/ui/WeatherWindow.h"

#include <sqlite3.h>

#include <wx/docview.h>
#include <wx/menu.h>

namespace
{

// The observation window's document, naming the database connection it depends on (so that
// closing the database closes it first).
class CWeatherDatabaseDoc : public CWeatherDoc, public CDatabaseWindow
{
public:
    const void* DatabaseConnection() const override { return Connection(); }

private:
    wxDECLARE_DYNAMIC_CLASS(CWeatherDatabaseDoc);
};
// The document template creates the document from its class info, which is why the class needs
// this macro and a default constructor. Only CWeatherDoc is named as a base, so wxDynamicCast
// cannot reach CDatabaseWindow; a C++ dynamic_cast can.
wxIMPLEMENT_DYNAMIC_CLASS(CWeatherDatabaseDoc, CWeatherDoc);

const char* const kEmptySig =
    "ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n";
const char* const kNoRows = "No matching records to display.";

// The mode goes unchanged to ObservationFilter, which turns the working set into the filter for
// the rows.
void ShowObservations(wxDocManager* manager, CCorvathView& view, int mode)
{
    auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    CDatabase* db = doc ? doc->Database() : nullptr;
    CCorvathSet* ws = doc ? doc->WorkingSet() : nullptr;
    // The order of the tests matters: a null document gives null pointers here, and ws is tested
    // before it is used.
    if (!db || !ws || !ws->IsOpen() || ws->IsEOF())
    {
        platform::ShowError("Error: the database has no working set.");
        return;
    }
    try
    {
        std::string filter;
        if (!corvath::ObservationFilter(*db, *ws, mode, filter))
        {
            platform::ShowError(kEmptySig);
            return;
        }
        // The set belongs to this function until it is moved into OpenWeatherWindow, so an early
        // return or an exception before that destroys it. Sort and filter are in place before
        // Open, and an empty result ends in a message instead of an empty window.
        auto set = std::make_unique<CWxSet>(db);
        set->m_strSort = "[ObsDate]";
        set->m_strFilter = filter;
        set->Open();
        if (set->IsEOF() || set->IsBOF())
        {
            platform::ShowInfo(kNoRows);
            return;
        }
        wxobsui::OpenWeatherWindow(manager, std::move(set));
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
}

// Null both when the document is of another kind and when it has no database.
CDatabase* DatabaseOf(CCorvathView& view)
{
    auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    return doc ? doc->Database() : nullptr;
}

const char* const kNoUserVars =
    "No User Variables Defined.\nSelect \"Data - User Variables - Manage\"";

void ViewUserObservations(CCorvathView& view)
{
    CDatabase* db = DatabaseOf(view);
    if (!db)
        return;
    // The tables first: without them nothing is validated or saved.
    if (!refdata::UserVarTablesExist(*db))
    {
        platform::ShowInfo(kNoUserVars);
        return;
    }
    // Runs before the working set is read, so the statement below is built after the user's edits
    // are saved. A refusal ends the command.
    if (!view.ValidateAndSave())
        return;
    auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
    CCorvathSet* ws = doc ? doc->WorkingSet() : nullptr;
    if (!ws || !ws->IsOpen() || ws->IsEOF())
        return;
    try
    {
        std::string statement;
        if (!corvath::UserValuesStatement(*db, *ws, statement))
        {
            platform::ShowError(kEmptySig);
            return;
        }
        // Only the condition is kept: if " WHERE " starts at offset 40, the text from offset 47 on
        // is taken. The statement must therefore contain that word in capitals with a space on
        // both sides.
        const std::string where = " WHERE ";
        const std::string condition = statement.substr(statement.find(where) + where.size());
        // LIMIT 1 makes this a test for any row at all. The same condition then goes to the
        // dialog, so it has to fit cvrUserVals alone.
        CStatement any = db->Prepare("SELECT 1 FROM cvrUserVals WHERE " + condition + " LIMIT 1");
        if (!any.Step())
        {
            platform::ShowInfo(kNoRows);
            return;
        }
        CUserBrowseDialog dialog(view.GetFrame(), *db, condition);
        dialog.ShowModal();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
}

// An empty message from CreateUserVarTables means success. After an exception the user sees the
// database's own text, then the general message, and the dialog stays closed.
void ManageUserVariables(CCorvathView& view)
{
    CDatabase* db = DatabaseOf(view);
    if (!db)
        return;
    std::string message;
    try
    {
        message = refdata::CreateUserVarTables(*db);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        message = "Error: Could not create User Variable table.";
    }
    if (!message.empty())
    {
        platform::ShowError(message);
        return;
    }
    CUserVarsDialog dialog(view.GetFrame(), *db);
    dialog.ShowModal();
}

void ImportUserData(CCorvathView& view)
{
    CDatabase* db = DatabaseOf(view);
    if (!db)
        return;
    if (!refdata::UserVarTablesExist(*db))
    {
        platform::ShowInfo(kNoUserVars);
        return;
    }
    // Damage of the tables the import writes into (values, and the stations it adds) is found
    // before it starts.
    if (!ReadyToWrite(*db, {"cvrUserVals", "WxStation"}, "the import"))
        return;
    {
        // The inner block destroys the dialog before the view reloads. The reload follows even a
        // cancelled import, since the result of ShowModal is not consulted.
        CUserImportDialog dialog(view.GetFrame(), *db);
        dialog.ShowModal();
    }
    // Stations the import created, and stations that now have values, join the list.
    view.Reload(false);
}

// Appends to the bar it is given and returns that same bar, which then owns both menus.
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

void InstallObservationTargets(wxDocManager* manager)
{
    // Registered with the derived class, so that observation windows get documents that report
    // their database connection.
    wxobsui::RegisterWeatherTemplate(manager, CLASSINFO(CWeatherDatabaseDoc));
    // This action and the next differ only in the mode. The lambdas keep the manager's pointer, so
    // the manager must outlive the installed targets.
    CCorvathView::SetCommandTarget(32859, [manager](CCorvathView& view)
                                   { ShowObservations(manager, view, 0); });
    CCorvathView::SetCommandTarget(32857, [manager](CCorvathView& view)
                                   { ShowObservations(manager, view, 1); });
    CCorvathView::SetCommandTarget(32888, ViewUserObservations);
    CCorvathView::SetCommandTarget(32886, ManageUserVariables);
    CCorvathView::SetCommandTarget(32887, ImportUserData);
}

wxMenuBar* CreateWeatherWindowMenuBar()
{
    return WithWindowAndHelp(wxobsui::CreateWeatherMenuBar());
}
