// The recording step of the commands that save their settings before they compute. Each call
// constructs a CRunSave on the working set and makes the calls in the order the saved-run tables
// expect; with run saving off it writes nothing and the current run id keeps its value.
#pragma once

#include <string>

class CCorvathSet;

// The climatology run (before the analysis is constructed, so that it copies the new run id):
// the run with `description` ("Climatology: " and the short names), the climatology options,
// report option row 0 of report 1 with empty key and value, the stations, the fire options.
// Returns true when a run was recorded. A database error (a full disk) takes back every row of
// the recording and the run id, and passes on.
bool RecordClimatologyRun(const std::string& description, CCorvathSet* pWorkingSet);

// A report without options of its own (fire summaries, projections, percentile weather...):
// the run, the climatology options and the fire options. The caller then files its report
// options under CRunSave::s_nCurrentRunID. Returns true when a run was recorded.
bool RecordReportRun(const std::string& reportName, CCorvathSet* pWorkingSet);
