// The per-station option commands of the working-set view, after its checks of the working set:
// each opens its editor for the working set's station or SIG (key), making sure the row exists
// first, and shows database errors instead of passing them on. The view calls these; it includes
// no dialog header.
#pragma once

#include <string>

class CDatabase;
class wxWindow;

namespace stationopts
{
// "SR_SOW Thresholds": the thresholds row of the key (created with the station's climate-class
// defaults when missing) in its dialog.
void SowThresholds(wxWindow* parent, CDatabase& database, const std::string& key);
// "Options" (calculated SOW/WetFlag): the usage row (created with both usages 0 when missing).
void SowWetFlagOptions(wxWindow* parent, CDatabase& database, const std::string& key);
// "Recalculate SR_SOW/SR_WetFlag".
void RecalculateSowWetFlag(CDatabase& database, const std::string& key);
// "Custom Yearly Initialization": refused for a SIG; otherwise the station's list.
void CustomYearlyInits(wxWindow* parent, CDatabase& database, const std::string& key);
// "LFI Options": "Current SIG/Station" with the working set's key, "Defaults" with "######".
void LfiOptions(wxWindow* parent, CDatabase& database, const std::string& key);
} // namespace stationopts
