#include "CommandIds.h"

#include <wx/event.h>
#include <wx/window.h>

namespace cmd
{

const std::vector<int>& PendingCommands()
{
    static const std::vector<int> pending = {
        wxID_SAVE,
        wxID_SAVEAS,
        wxID_PRINT,
        ID_DATA_IMPORT,
        ID_DATA_STATIONS,
        ID_DATA_SIGS,
        ID_DATA_AGENCIES,
        ID_USERVAR_MANAGE,
        ID_USERVAR_IMPORT,
        ID_USERVAR_VIEW,
        ID_WEATHER_CLIMATOLOGY,
        ID_EVENT_LOCATOR,
        ID_FIRE_DANGER_PROJECTIONS,
        ID_HOURLY_LISTINGS,
        ID_DIURNAL_GRAPHS,
        ID_WEATHER_STREAM_EXPORTS,
        ID_NELSON_HOURLY,
        ID_NELSON_COMPARE_ALL,
        ID_NELSON_COMPARE_ONE_TEN,
        ID_NELSON_FIRES_ALL,
        ID_NELSON_FIRES_ONE_TEN,
        ID_HOURLY_EVENT_LOCATOR,
        ID_SOW_THRESHOLDS,
        ID_SOW_OPTIONS,
        ID_SOW_RECALCULATE,
        ID_POCKET_CARD,
        ID_PERSISTENCE_PROBABILITY,
        ID_SEVERITY_LIST,
        ID_SEVERITY_SUMMARY,
        ID_PROBABILITY_ANALYSIS,
        ID_DAILY_LISTING,
        ID_PERCENTILE_WEATHER,
        ID_FIRE_RISK_EXPORT,
        ID_WINDS,
        ID_TERMS_GENERAL,
        ID_TERMS_WORKING_SET,
        ID_VIEW_OBS_DAILY,
        ID_VIEW_OBS_ALL,
        ID_WEATHER_CALCULATOR,
        ID_CUSTOM_YEARLY_INITS,
        ID_FIRE_ASSOCIATIONS,
        ID_FIRE_SUMMARY_GENERAL,
        ID_FIRE_SUMMARY_WORKING_SET,
        ID_FIRE_ANALYSIS,
        ID_FIRE_BUSINESS_CANDIDATES,
        ID_ADD_TO_CANDIDATES,
        ID_DECISION_POINTS,
        ID_LFI_OPTIONS_CURRENT,
        ID_LFI_OPTIONS_DEFAULTS,
        ID_STAT_CAUSE_CODES,
        ID_DOI_CAUSE_CODES,
        ID_INTERACTIVE_BATCH,
    };
    return pending;
}

} // namespace cmd

void BindPendingCommands(wxWindow* frame)
{
    for (int id : cmd::PendingCommands())
        frame->Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
}
