// The commands of Weather > Hourly Data Analysis that the working-set window routes here after
// it has validated and saved the working set: Diurnal Graphs, Hourly Event Locator and Hourly
// Listings.
#pragma once

#include <vector>

class CCorvathSet;
class CDatabase;
class CDiurnalView;
class wxDocManager;
class wxWindow;

namespace hourlyui
{
// Runs the "Generate Diurnal Graphs" dialog; on success opens the diurnal windows, which are
// returned (their frames belong to the database connection `connection`).
std::vector<CDiurnalView*> DiurnalGraphs(wxWindow* parent, wxDocManager* manager, CDatabase& db,
                                         CCorvathSet& workingSet, const void* connection);
void HourlyEventLocator(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);
void HourlyListings(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);
} // namespace hourlyui
