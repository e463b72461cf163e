/*
 * Carries out a fire analysis for a working set, from the fire records to finished statistics.
 * RunFireAnalysis collects the fires, gets the variable's day values from a stick-model callback
 * or a climatology run, sorts the days into flag and value arrays, fits the three models if asked
 * and builds the requested statistics. Each stage needs the one before, and a failed stage returns
 * early with its status and no statistics. KeepDiscardsList is a separate step that gives the list
 * of discarded days a name of its own.
 */
#include "fires/FireAnalysisRun.h"

#include "db/Database.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "engine/FireDay.h"
#include "engine/WeatherFunctions.h"
#include "fires/FireOptions.h"
#include "fires/LogisticRegression.h"
#include "platform/OutputFile.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{

FireDate DateOf(long year, const std::string& month, long day)
{
    return {static_cast<int>(year), MonthFromName(month), static_cast<int>(day)};
}

} // namespace

// Element i is the number of days with i + 1 large fires. Large-fire counts of 1, 1 and 3 on three
// days give {2, 0, 1}; no matching fire gives an empty vector. A null days admits every day,
// whereas an empty list admits none. Its pairs must use the same year and day numbering as the
// fire records.
std::vector<int> LargeFireHistogram(const std::vector<LargeFireRecord>& fires, int lfAcres,
                                    const std::vector<std::pair<int, int>>* days)
{
    std::set<std::pair<int, int>> counted;
    if (days)
        counted.insert(days->begin(), days->end());
    std::map<std::pair<int, int>, int> perDay;
    for (const LargeFireRecord& f : fires)
    {
        // A fire of exactly lfAcres counts as large.
        if (f.totalAcres < lfAcres)
            continue;
        if (days && !counted.count({f.year, f.dayOfYear}))
            continue;
        ++perDay[{f.year, f.dayOfYear}];
    }
    int most = 0;
    for (const auto& entry : perDay)
        most = std::max(most, entry.second);
    std::vector<int> histogram(static_cast<size_t>(most), 0);
    // A day enters the map only through an increment, so its count is at least 1 and the index is
    // never negative.
    for (const auto& entry : perDay)
        ++histogram[entry.second - 1];
    return histogram;
}

CLogisticRegression FitFireModel(const std::vector<double>& flags,
                                 const std::vector<double>& values, double coef[2])
{
    CLogisticRegression model;
    // The shorter list sets the number of observations, so Fit is not told of elements that one of
    // them lacks.
    model.m_nObs = static_cast<int>(std::min(flags.size(), values.size()));
    model.m_nParams = 2;
    // The model receives raw pointers into flags, values and coef; the caller must keep all three
    // alive and unresized while the model may still use them.
    model.m_pResponse = flags.data();
    model.m_pPredictors = values.data();
    model.m_nStatus = 0;
    model.m_pCoef = coef;
    model.Fit();
    return model;
}

FireAnalysisResult RunFireAnalysis(CDatabase* db, CCorvathSet& workingSet,
                                   const FireAnalysisSettings& settings, Vornex* vornex,
                                   const FireAnalysisProgress& progress)
{
    FireAnalysisResult result;
    // Without a database or a current working-set record the result goes back just as constructed.
    if (!db || !workingSet.IsOpen() || workingSet.IsEOF())
        return result;
    auto say = [&progress](const char* text)
    {
        if (progress)
            progress(text);
    };
    const FireDayOptions& options = settings.days;
    const int causeClass = settings.CauseClass();

    // The fires of the working set and cause choice, for the large-fire histogram.
    std::vector<LargeFireRecord> fires;
    std::vector<FireRecord> fireDays; // the same fires, for the stick-model days
    {
        // A query that cannot be opened and one that finds no fire both end as NoFires, before any
        // day values are computed.
        CFireSumSet set(db);
        if (!set.OpenForWorkingSet(&workingSet, causeClass, settings.causeMask, false))
        {
            result.status = FireAnalysisStatus::NoFires;
            return result;
        }
        for (; !set.IsEOF(); set.MoveNext())
        {
            const COleDateTime& d = set.m_Discovery;
            const int cause = static_cast<int>(set.m_StatisticalCause); // none reads 0
            // Year and day number form the key that LargeFireHistogram later matches against the
            // large-fire days.
            fires.push_back({d.GetYear(), DayOfYear366(d.GetYear(), d.GetMonth(), d.GetDay()),
                             set.m_TotalAcres});
            fireDays.push_back({d.GetYear(), d.GetMonth(), d.GetDay(), cause, set.m_TotalAcres});
        }
        set.Close();
        if (fires.empty())
        {
            result.status = FireAnalysisStatus::NoFires;
            return result;
        }
    }

    // The variable's options row.
    std::string shortName;
    // Without a matching row the label stays "VAR", the bin size 1 and shortName empty.
    std::string label = "VAR";
    double binSize = 1.0;
    {
        CClimateSet climate(db);
        climate.m_strFilter = FireFormat("[VarID] = %d", options.varId);
        climate.Open();
        if (!climate.IsEOF())
        {
            shortName = climate.m_ShortName;
            label = shortName;
            binSize = climate.m_BinSize;
        }
        climate.Close();
    }

    // The analysis works day by day: its run, and the working set its statistics describe, take
    // periods of one day; the working set keeps its own period length.
    std::shared_ptr<CCorvathSet> asRun;
    {
        CRunWorkingSet oneDay(workingSet);
        oneDay.OneDayPeriods();
        // The copy has to be taken inside this block, while the one-day periods are in force; the
        // run and both Build calls work from it.
        asRun = CopyOfRun(workingSet);
    }

    FireDayArrays arrays;
    result.discardsFile = settings.folder / "discards.dat";
    if (settings.stickDays)
    {
        // The stick model's day values of the working set's station.
        std::optional<FireDayRows> rows = settings.stickDays(workingSet, options.varId);
        // No rows means the day values could not be had, which is reported like a climatology run
        // that did not finish.
        if (!rows)
        {
            result.status = FireAnalysisStatus::EngineEnded;
            return result;
        }
        say("Preparing Analysis...");
        // Counting comes first because FillFireDayArrays takes the counts as input; the other
        // branch keeps the same order.
        result.counts = CountFireDays(*rows, fireDays, options, settings.maxMissing,
                                      result.discardsFile, shortName);
        arrays = FillFireDayArrays(*rows, fireDays, options, settings.maxMissing, result.counts);
    }
    else
    {
        // The climatology run over one-day periods.
        CClimAnalysis run(db);
        if (vornex)
            run.SetVornex(vornex);
        // The run's fire days hold the fires of the cause choice, as the query above selects
        // them: a large-fire day is one whose largest fire of those is large.
        run.m_nFireCause = causeClass;
        // Must be set before Run, and to the same choice as the fire query, or the flagged days
        // and the histogram would describe different fires.
        run.m_nFireCauseMask = settings.causeMask;
        // The run numbers variables from 0, so VarID 5 is passed as 4.
        const int ended = run.Run({options.varId - 1}, *asRun);
        if (ended != kClimDone)
        {
            result.status = FireAnalysisStatus::EngineEnded;
            return result;
        }
        say("Preparing Analysis...");
        result.counts =
            CountFireDays(run, options, 0, settings.maxMissing, result.discardsFile, shortName);
        arrays = FillFireDayArrays(run, options, 0, settings.maxMissing, result.counts);
    }
    // A list that was not written is no list of this run.
    if (!result.counts.discardsProblem.empty())
        result.discardsFile.clear();
    const FireDayCounts& c = result.counts;
    // Only days that CountFireDays kept as large-fire days are admitted, so a large fire on any
    // other day does not enter the histogram.
    result.largeFireHistogram = LargeFireHistogram(fires, options.lfAcres, &c.largeFireDays);

    // Declared outside the if and ahead of the models, since these point at the arrays until Build
    // has used them.
    double fdCoef[2] = {0, 0};
    double lfdCoef[2] = {0, 0};
    double mfdCoef[2] = {0, 0};
    CLogisticRegression fd;
    CLogisticRegression lfd;
    CLogisticRegression mfd;
    if (settings.probability)
    {
        say("Performing Logistic Regressions...");
        fd = FitFireModel(arrays.fireFlags, arrays.values, fdCoef);
        lfd = FitFireModel(arrays.lfdFlags, arrays.lfdValues, lfdCoef);
        mfd = FitFireModel(arrays.mfdFlags, arrays.mfdValues, mfdCoef);
        // The order fire, large-fire, multiple-fire day is the order in which Build takes the
        // models.
        result.fitStatus[0] = fd.m_nStatus;
        result.fitStatus[1] = lfd.m_nStatus;
        result.fitStatus[2] = mfd.m_nStatus;
    }

    say("Building Analysis Structures...");
    // Each call makes a separate object, so the probability and cumulative statistics share no
    // state and can be built independently. The dates come from the caller's working set, not from
    // the one-day copy.
    auto make = [&]()
    {
        auto stats = std::make_unique<CFireStats>(shortName, c.nDays, c.nFireDays, c.nLargeFireDays,
                                                  c.nMultiFireDays, options.varId);
        stats->varLabel = label;
        stats->nFilled = c.nFilled;
        stats->maxMissing = settings.maxMissing;
        stats->binSize = binSize;
        stats->causeMask = settings.causeMask;
        stats->lfdAcres = options.lfAcres;
        stats->mfdFires = options.mfdFires;
        stats->causeClass = causeClass;
        stats->startDate =
            DateOf(workingSet.m_StartYear, workingSet.m_StartMonth, workingSet.m_StartDay);
        stats->endDate = DateOf(workingSet.m_EndYear, workingSet.m_EndMonth, workingSet.m_EndDay);
        return stats;
    };
    if (settings.probability)
    {
        result.probability = make();
        result.probability->firesDiscarded = c.nDiscarded;
        result.probability->Build(asRun.get(), true, options.conditional, arrays, &fd, &lfd, &mfd);
    }
    if (settings.cumulative)
    {
        result.cumulative = make();
        // The cumulative statistics get no models, so they can be built when the fits were
        // skipped.
        result.cumulative->Build(asRun.get(), false, false, arrays, nullptr, nullptr, nullptr);
    }
    // Set last, so Done means that every requested object has been built.
    result.status = FireAnalysisStatus::Done;
    return result;
}

// RunFireAnalysis writes to the fixed name discards.dat, so a later run in the same folder uses
// that path again; a list that must outlast it needs this move. An empty path, as left by a list
// that was not written, gives an empty result.
KeptDiscards KeepDiscardsList(const std::filesystem::path& discardsFile)
{
    const std::filesystem::path kept = MakeTempReportPath(discardsFile.parent_path());
    if (discardsFile.empty() || kept.empty())
        return {};
    platform::FileStamp moved;
    // The new name lies in the same folder, so the file is renamed in place. The stamp filled in
    // here is what ties the ownership mark below to the moved file.
    if (platform::RenameOwnFile(discardsFile, kept.filename().string(), moved) != 0)
        return {};
    return {kept, platform::MarkOwned(kept, moved)};
}
