// The fire analysis of a working set, without windows: computes the analysis variable day by
// day with the climatology engine, counts the fire days and fills the day arrays, fits the three
// logistic models, builds the fire statistics for the probability and cumulative outputs, and
// counts the days with k large fires for the large-fire distribution file.
//
// The run and the statistics take the working set in one-day periods (a copy of it, which the
// statistics keep and their headers describe); the working set keeps its own period length, and
// nothing in the database changes but "discards.dat" in the database folder.
#pragma once

#include "fires/FireDays.h"
#include "fires/FireStats.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDatabase;
class CCorvathSet;
class CClimAnalysis;
class Vornex;

// The choices of the fire analysis options.
struct FireAnalysisSettings
{
    FireDayOptions days;          // causes, thresholds, variable, conditional
    int causeMask = 1022;         // human causes: bit k selects statistical cause k + 1
    bool probability = true;      // the fire analysis window (models, report, graph)
    bool cumulative = true;       // the cumulative window
    int maxMissing = 5;           // longest gap of missing days that is filled
    std::filesystem::path folder; // the database folder ("discards.dat")
    // The day values from the dead-fuel stick model in place of the climatology run (empty: the
    // run). It returns nothing when it was cancelled or stopped with a message of its own.
    std::function<std::optional<FireDayRows>(CCorvathSet&, int varId)> stickDays;

    // 1 lightning, 2 human, 0 all (the cause choice of the fire selection and statistics; with
    // none chosen the fires of every cause are selected and no day is a fire day).
    int CauseClass() const { return std::max(days.CauseChoice(), 0); }
};

enum class FireAnalysisStatus
{
    Done,
    NoFires,     // no fires for the working set and cause choice
    EngineEnded, // the climatology run was cancelled or found no data (it said so itself)
    NoWorkingSet,
};

struct FireAnalysisResult
{
    FireAnalysisStatus status = FireAnalysisStatus::NoWorkingSet;
    FireDayCounts counts;
    std::unique_ptr<CFireStats> probability; // statistics with models (probability output)
    std::unique_ptr<CFireStats> cumulative;  // statistics without models (cumulative output)
    std::vector<int> largeFireHistogram;     // element k - 1: days with exactly k large fires
    std::filesystem::path discardsFile;      // "discards.dat" of the run
    int fitStatus[3] = {0, 0, 0};            // status of the three fits
};

// The run's list of discarded fires under a new report name of its folder ("CVR%05d.txt", the
// first free), for the fire analysis window that owns it from then on: only the list the run
// wrote there (never a file of that name it did not write), checked and renamed in its folder,
// and marked as this process's with the stamp of the very file renamed. An empty path (and the
// list left where it is) when it cannot be taken so.
struct KeptDiscards
{
    std::filesystem::path path;
    platform::FileStamp stamp;
};
KeptDiscards KeepDiscardsList(const std::filesystem::path& discardsFile);

// Reports progress between the steps ("Preparing Analysis...", ...).
using FireAnalysisProgress = std::function<void(const std::string&)>;

// Runs the analysis on the working set's current row. `vornex` is the application's library
// object (null: the run makes its own).
FireAnalysisResult RunFireAnalysis(CDatabase* db, CCorvathSet& workingSet,
                                   const FireAnalysisSettings& settings, Vornex* vornex = nullptr,
                                   const FireAnalysisProgress& progress = {});

// The days with k = 1, 2 ... large fires among fires given in discovery order (those the fire
// query selected for the analysis's cause choice): a fire counts when its size reaches `lfAcres`.
// With `days` given, only the fires of those days (year, day on the 366-day calendar) count: the
// large-fire days of the analysis's model, so that the distribution counts the days its model
// counts (a large fire on a day without weather enters neither).
struct LargeFireRecord
{
    int year = 0;
    int dayOfYear = 0;
    double totalAcres = 0.0;
};
std::vector<int> LargeFireHistogram(const std::vector<LargeFireRecord>& fires, int lfAcres,
                                    const std::vector<std::pair<int, int>>* days = nullptr);

// Fits the model of one pair of day arrays (intercept and slope); coef gets b0 and b1.
CLogisticRegression FitFireModel(const std::vector<double>& flags,
                                 const std::vector<double>& values, double coef[2]);
