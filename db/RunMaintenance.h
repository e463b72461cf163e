// Pruning of saved runs at the open of a database, by the scheme stored in cvrBatchOptions:
// 0 keeps the newest maintValue runs, 1 keeps the newest maintValue runs and of the others those
// last used within 14 days, 2 (and any other value) keeps every run.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

class CDatabase;

// Prunes saved runs; returns 0. An empty cvrBatchOptions gets the row (2, 1000) and nothing is
// deleted. "Newest" is the highest run id. Each pruned run goes with its cvrBatchRuns rows in
// one transaction. Throws CDBException on a database error (runs pruned before it stay pruned,
// a run is never left half deleted).
int RunMaintenance(CDatabase& db, std::time_t now);

// Deletes the rows of one saved run from the eight run tables; returns 0. cvrBatchRuns and
// cvrOverlays are not touched.
int DeleteRun(CDatabase& db, long runID);

// A LastRun text ("%Y/%m/%d-%H:%M:%S", or "%Y-%m-%d %H:%M:%S") as local time; empty when it is
// not a date and time.
std::optional<std::time_t> ParseLastRun(const std::string& text);
