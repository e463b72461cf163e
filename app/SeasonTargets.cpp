#include "app/SeasonTargets.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "db/WorkingSet.h"
#include "platform/Platform.h"
#include "reports/ui/SeasonDialogs.h"

#include <functional>

namespace
{
// A target that runs the command on the view's database and working set.
CCorvathView::Target On(std::function<void(wxWindow*, CDatabase&, CCorvathSet&)> run)
{
    return [run](CCorvathView& view)
    {
        auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
        CDatabase* database = doc != nullptr ? doc->Database() : nullptr;
        CCorvathSet* workingSet = doc != nullptr ? doc->WorkingSet() : nullptr;
        if (database == nullptr || workingSet == nullptr || !workingSet->IsOpen() ||
            workingSet->IsEOF())
        {
            platform::ShowError("Error: the database has no working set.");
            return;
        }
        run(view.GetFrame(), *database, *workingSet);
    };
}
} // namespace

void InstallSeasonTargets()
{
    CCorvathView::SetCommandTarget(32797, On(&seasonui::PersistenceProbability));
    CCorvathView::SetCommandTarget(32798, On([](wxWindow* parent, CDatabase& db, CCorvathSet& ws)
                                             { seasonui::Severity(parent, db, ws, false); }));
    CCorvathView::SetCommandTarget(32799, On([](wxWindow* parent, CDatabase& db, CCorvathSet& ws)
                                             { seasonui::Severity(parent, db, ws, true); }));
    CCorvathView::SetCommandTarget(32800, On(&seasonui::ProbabilityAnalysis));
    CCorvathView::SetCommandTarget(32815, On(&seasonui::DailyListing));
}
