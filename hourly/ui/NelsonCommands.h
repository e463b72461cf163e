// The stick-model commands of Weather > Hourly Data Analysis > Nelson Dead Fuel Moistures: the
// hourly values report, the comparison with the daily fire-danger moistures, and the day values
// that the fire analysis takes on stick moistures. Each prepares on the user-interface thread and
// runs the long part on a worker under the progress dialog with Cancel.
#pragma once

#include <optional>

class CCorvathSet;
class CDatabase;
class FireDayRows;
class wxWindow;

namespace hourlyui
{
void NelsonHourlyValues(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet);
void NelsonComparison(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet, bool onlyOneTen);
// The day values of variable varId (12 SC ... 20 1000-hour moisture); nothing when the run was
// cancelled or stopped with a message.
std::optional<FireDayRows> NelsonFireDays(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet,
                                          int varId, bool onlyOneTen);
} // namespace hourlyui
