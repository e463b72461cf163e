/*
 * Lets the user set criteria on weather variables, searches the working set for the periods that
 * meet them and opens the result as a report. The dialog starts from the rows stored for the
 * current station or group; a default set can be loaded or replaced beside them. RunOK validates
 * the rows, records the run, runs the analysis, locates the events and stores the criteria last.
 * The variable list is shared by the grid, the validation and the saving, so it is loaded before
 * the grid is built. InstallEventLocatorTarget ties the dialog to its command.
 */
#include "app/EventLocatorDialog.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/EventReportWindow.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"

#include <wx/spinctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{
enum
{
    ID_GRID = 1039,
};

constexpr short kEventLocatorReport = 2;

} // namespace

// ---- criteria grid --------------------------------------------------------------------------

EventLocatorCUG::EventLocatorCUG(wxWindow* parent,
                                 const std::vector<reports::EventVariable>& variables)
    : CCriteriaGrid(parent, ID_GRID,
                    {wxSize(660, 200), 640, "Operator", "Sum,Avg,Min,Max,Daily", 2},
                    reports::VariableNames(variables))
{
}

void EventLocatorCUG::SetVariableChoices(int row,
                                         const std::vector<reports::EventVariable>& variables)
{
    SetVariableNames(row, reports::VariableNames(variables));
}

// ---- dialog ---------------------------------------------------------------------------------

CEventLocatorDialog::CEventLocatorDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
    : CCriteriaDialog(parent), m_db(db), m_workingSet(workingSet)
{
    std::vector<reports::EventRowText> stored;
    int days = 1;
    try
    {
        // The variables come first: if reading the rows then fails, the grid still has its choices
        // and opens without rows.
        m_variables = reports::LoadEventVariables(db, corvath::AppState().m_opts.VarSortOrder);
        stored = reports::LoadEventRows(db, workingSet.m_SIGStation, days);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    // The stored period is brought into the box's range, so 0 shows as 1 and 400 as 366. The
    // lambda makes the grid when the layout asks for it, with this dialog as its parent.
    BuildLayout("Period Length (Days):", 366, std::clamp(days, 1, 366),
                [&]
                {
                    m_grid = new EventLocatorCUG(this, m_variables);
                    m_grid->SetRows(stored);
                    return m_grid;
                });
}

void CEventLocatorDialog::ReloadVariables(int sortOrder)
{
    // The sort order is stored only where the options table exists; the list below is read in the
    // new order either way.
    if (m_db.TableExists("cvrOpts"))
    {
        CStatement s = m_db.Prepare("UPDATE [cvrOpts] SET [VarSortOrder] = ?1");
        s.Bind(1, static_cast<std::int64_t>(sortOrder));
        s.Step();
    }
    m_variables = reports::LoadEventVariables(m_db, sortOrder);
    m_grid->SetVariableChoices(m_grid->GetGridCursorRow(), m_variables);
}

void CEventLocatorDialog::LoadDefaults()
{
    if (!platform::AskYesNoDefaultNo("Load default event criteria?"))
        return;
    try
    {
        // Without default rows the period length stays as the box shows it.
        int days = 0;
        // The defaults lie under a key of their own in place of a station, so loading them leaves
        // the station's stored rows alone until a run saves its criteria.
        m_grid->SetRows(reports::LoadEventRows(m_db, reports::kDefaultEventsKey, days));
        if (days > 0)
            PeriodSpin()->SetValue(std::clamp(days, 1, 366));
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    UpdateRemoveButton();
}

void CEventLocatorDialog::SetAsDefault()
{
    // The period length and the values are read as OK reads them: a refused one is said and
    // nothing is stored (no 0 for text that is no number).
    int days = 1;
    if (!ReadPeriod(days))
        return;
    if (m_grid->GetNumberRows() == 0)
    {
        platform::Get().Message("No criteria specified...");
        return;
    }
    const std::vector<reports::EventRowText> rows = m_grid->Rows();
    // The values are checked before the question, so the user is asked only about rows that
    // passed.
    if (const std::string problem = reports::CheckCriteriaValues(rows); !problem.empty())
    {
        platform::Get().Message(problem);
        return;
    }
    if (!platform::AskYesNoDefaultNo("Set event criteria as default?"))
        return;
    try
    {
        reports::SaveDefaultEventRows(m_db, rows, days, m_variables);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
}

bool CEventLocatorDialog::RunOK()
{
    int days = 1;
    if (!ReadPeriod(days))
        return false;
    std::vector<reports::EventCriterion> criteria;
    // An empty message means that the rows passed; the criteria filled in here, not the grid's
    // text, drive the rest of the run.
    const std::string problem =
        reports::ValidateEventRows(m_grid->Rows(), days, m_variables, criteria);
    if (!problem.empty())
    {
        platform::Get().Message(problem);
        return false;
    }
    std::vector<int> ids;
    try
    {
        // The run is recorded first, so that the options below are filed under its own id.
        if (RecordReportRun(reports::EventRunDescription(criteria, m_variables), &m_workingSet))
        {
            CRunSave save(&m_workingSet);
            for (const auto& option : reports::EventReportOptions(criteria))
                save.SaveReportOption(CRunSave::s_nCurrentRunID, kEventLocatorReport,
                                      static_cast<short>(option.row), option.key, option.value,
                                      &m_workingSet);
        }
        // One id for each criterion, in the same order and with repeats kept: criteria on
        // variables 5, 7 and 5 give 5, 7, 5.
        for (const auto& c : criteria)
            ids.push_back(c.varID);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
        return false;
    }

    CClimAnalysis analysis(&m_db);
    {
        // The event search reads days: the run takes one-day periods in memory, and the stored
        // working set keeps the analyst's period length.
        CRunWorkingSet oneDay(m_workingSet);
        oneDay.OneDayPeriods();
        // The dialog takes no input while the analysis runs. It is enabled again before the result
        // is looked at, so a run that stops early leaves it usable.
        Enable(false);
        analysis.SetVornex(&corvath::AppState().m_Vornex);
        const int result = analysis.Run(ids, m_workingSet);
        Enable(true);
        if (result != kClimDone)
            return false;
        wxBusyCursor busy;
        // The report opens in its own window, which remembers the working set of the search.
        const std::string path = reports::LocateEvents(analysis, criteria, days, false);
        // An empty path opens no report, yet the criteria are still stored below.
        if (!path.empty())
            OpenEventReport(path, &m_db, &m_workingSet);
    }
    try
    {
        // This comes after the block, when the one-day working set is gone. A failure here is
        // reported but does not fail the run, whose report may already be open.
        reports::SaveEventCriteria(m_db, m_workingSet.m_SIGStation, criteria, days);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    return true;
}

void InstallEventLocatorTarget()
{
    RegisterEventReportTemplate(wxDocManager::GetDocumentManager());
    CCorvathView::SetCommandTarget(
        32834,
        [](CCorvathView& view)
        {
            auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
            CDatabase* database = doc ? doc->Database() : nullptr;
            CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
            // The dialog takes references and reads the station from the current record, so both
            // objects must exist and the set must stand on a row.
            if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
            {
                platform::ShowError("Error: the database has no working set.");
                return;
            }
            // Declared outside the block so that the dialog outlives the busy cursor, which covers
            // only the loading and ends before the dialog is shown.
            std::unique_ptr<CEventLocatorDialog> dialog;
            {
                wxBusyCursor busy;
                dialog =
                    std::make_unique<CEventLocatorDialog>(view.GetFrame(), *database, *workingSet);
            }
            dialog->ShowModal();
        });
}
