/*
 * Runs the stick-model reports and the fire-analysis day values without blocking the user
 * interface. Each command prepares a CNelsonDFM on the calling thread and stops there if Prepare
 * refuses; otherwise RunWorker hands the long part to a worker under the modal progress dialog.
 * Text and percentage go out through SharedProgress, and Cancel comes back through it. The two
 * report commands then share Finish, while NelsonFireDays judges the result itself and returns the
 * rows.
 */
#include "hourly/ui/NelsonCommands.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/WeatherFunctions.h"
#include "fires/FireDays.h"
#include "gui/UPDialog.h"
#include "hourly/NelsonDFM.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <functional>
#include <system_error>

namespace hourlyui
{
namespace
{
// The worker's view of the progress dialog.
class SharedProgress : public hourly::NelsonProgress
{
public:
    // Keeps a plain pointer to the dialog's shared state, so an instance must not outlive the
    // worker call that made it.
    explicit SharedProgress(CUPDialogShared* shared) : m_shared(shared) {}
    void Report(const std::string& text, int percent) override
    {
        m_shared->SetTextAndProgress(text, percent);
    }
    bool Cancelled() const override { return m_shared->IsTerminating(); }

private:
    CUPDialogShared* m_shared;
};

// Runs body on a worker under the modal progress dialog; the dialog's result.
int RunWorker(wxWindow* parent, const std::function<bool(hourly::NelsonProgress&)>& body)
{
    // The body is captured by reference, so the worker must be done with it when DoModal returns.
    CUPDialog dialog(
        parent,
        [&body](CUPDialogShared* shared)
        {
            shared->SetTextAndProgress("Running Nelson DFM model...", 0);
            SharedProgress progress(shared);
            return body(progress);
        },
        nullptr, "Please Wait..");
    return dialog.DoModal();
}

// After a report worker: the report opens when it succeeded; otherwise its file goes and a
// failure is said.
void Finish(hourly::CNelsonDFM& dfm, int result)
{
    // A success code alone is not enough: the model's own Cancelled flag or an empty path also
    // rules the report out.
    if (result == CUPDialog::kSucceeded && !dfm.Cancelled() && !dfm.ReportPath().empty())
    {
        reports::OpenReportWindow(dfm.ReportPath(), dfm.ReportTitle());
        return;
    }
    if (!dfm.ReportPath().empty())
    {
        platform::RemoveUnlessInUse(dfm.ReportPath());
        platform::UnmarkOwned(dfm.ReportPath());
    }
    // A cancelled run matches neither test and ends without a message.
    if (result == CUPDialog::kFailed)
        platform::ShowError(dfm.Error());
    else if (result == CUPDialog::kThreadFailed || result == CUPDialog::kNoWindow)
        platform::ShowError("Error: The Nelson Dead Fuel Moisture calculation could not be "
                            "started.");
}

std::filesystem::path ReportFolder(CDatabase& db)
{
    return db.GetPath().parent_path();
}
} // namespace

void NelsonHourlyValues(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
{
    hourly::CNelsonDFM dfm;
    if (!dfm.Prepare(db, ClimWorkingSet::FromRow(workingSet), hourly::NelsonRun::HourlyReport,
                     &workingSet))
        return;
    // Taken before the worker starts, so that the worker need not ask db for it.
    const std::filesystem::path folder = ReportFolder(db);
    Finish(dfm, RunWorker(parent, [&dfm, &folder](hourly::NelsonProgress& progress)
                          { return dfm.WriteHourlyReport(progress, folder); }));
}

void NelsonComparison(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet, bool onlyOneTen)
{
    hourly::CNelsonDFM dfm;
    // Set before Prepare, which therefore runs with the choice in place.
    dfm.SetOnlyOneTen(onlyOneTen);
    if (!dfm.Prepare(db, ClimWorkingSet::FromRow(workingSet), hourly::NelsonRun::Comparison,
                     &workingSet))
        return;
    const std::filesystem::path folder = ReportFolder(db);
    Finish(dfm, RunWorker(parent, [&dfm, &folder](hourly::NelsonProgress& progress)
                          { return dfm.WriteComparisonReport(progress, folder); }));
}

std::optional<FireDayRows> NelsonFireDays(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet,
                                          int varId, bool onlyOneTen)
{
    const ClimWorkingSet ws = ClimWorkingSet::FromRow(workingSet);
    hourly::CNelsonDFM dfm;
    dfm.SetOnlyOneTen(onlyOneTen);
    if (!dfm.Prepare(db, ws, hourly::NelsonRun::FireAnalysis, &workingSet))
        return std::nullopt;
    // The working set holds month names and FireDayRows takes month numbers, hence the conversion.
    // The worker fills this object in place, so it is used again only after RunWorker returns.
    FireDayRows rows(ws.key, ws.startYear, ws.endYear, MonthFromName(ws.startMonth), ws.startDay,
                     MonthFromName(ws.endMonth), ws.endDay);
    const int result = RunWorker(parent,
                                 [&](hourly::NelsonProgress& progress)
                                 {
                                     dfm.ComputeFireAnalysis(progress, varId, rows);
                                     // Always true, so a cancelled computation has to be
                                     // recognised by dfm.Cancelled() below.
                                     return true;
                                 });
    if (result != CUPDialog::kSucceeded || dfm.Cancelled())
    {
        // Only a worker that could not start is announced here; other endings return nothing
        // without a message.
        if (result == CUPDialog::kThreadFailed || result == CUPDialog::kNoWindow)
            platform::ShowError("Error: The Nelson Dead Fuel Moisture calculation could not be "
                                "started.");
        return std::nullopt;
    }
    return rows;
}

} // namespace hourlyui
