// Weather > Fire Danger Projections on the database window's connection and working set: the
// climatology run in one-day periods that leaves every station's end state, and the modeless
// projections window over it (one per database window).
#pragma once

class CCorvathView;

void InstallProjectionTargets();

// The projections window open on a database window (null when none), for tests.
class CForecastDialog* OpenProjectionsDialog(const CCorvathView* view);
