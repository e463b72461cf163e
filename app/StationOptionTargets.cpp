#include "app/StationOptionTargets.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "db/WorkingSet.h"
#include "engine/ui/StationOptionCommands.h"

#include <functional>
#include <string>

namespace
{
// The working set's key as stored, without trailing blanks.
std::string KeyOf(const CCorvathView& view)
{
    std::string key = view.m_pSet != nullptr ? view.m_pSet->m_SIGStation : std::string();
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

// A target that runs the command on the view's database with the key the command wants.
CCorvathView::Target On(std::function<void(wxWindow*, CDatabase&, const std::string&)> run,
                        bool defaultsRow = false)
{
    return [run, defaultsRow](CCorvathView& view)
    {
        auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
        CDatabase* database = doc != nullptr ? doc->Database() : nullptr;
        if (database == nullptr)
            return;
        run(view.GetFrame(), *database, defaultsRow ? std::string("######") : KeyOf(view));
    };
}
} // namespace

void InstallStationOptionTargets()
{
    CCorvathView::SetCommandTarget(32984, On(&stationopts::SowThresholds));
    CCorvathView::SetCommandTarget(32985, On(&stationopts::SowWetFlagOptions));
    CCorvathView::SetCommandTarget(32986,
                                   On([](wxWindow*, CDatabase& database, const std::string& key)
                                      { stationopts::RecalculateSowWetFlag(database, key); }));
    CCorvathView::SetCommandTarget(32934, On(&stationopts::CustomYearlyInits));
    CCorvathView::SetCommandTarget(32987, On(&stationopts::LfiOptions));
    CCorvathView::SetCommandTarget(32988, On(&stationopts::LfiOptions, true));
}
