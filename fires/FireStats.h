// The results of one fire analysis: the sorted values of all days, fire days, large-fire days
// and multiple-fire days; the three logistic models (fire day, large-fire day, multiple-fire
// day) with their goodness-of-fit groups and statistics; the settings of the analysis; and the
// station list of the station or SIG. It writes the fires analysis report and the fire-day
// percentiles report. The windows that show it own it; graphs only read it.
#pragma once

#include "fires/GoodnessOfFit.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CCorvathSet;
struct RunStation;
struct CLogisticRegression;
struct FireDayArrays;

// A calendar date of the analysis window.
struct FireDate
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The variable id (1-based) of precipitation amount, whose values keep their decimals.
inline constexpr int kRainVarId = 9;

// The human causes of a cause mask (bit k selects statistical cause k + 1): every cause but
// lightning, codes 2 to 10. A mask that holds them all reads "Human", and so does a mask of 1 or
// less, which selects every human cause.
inline constexpr int kAllHumanCauses = 1022;
inline constexpr bool IsAllHumanCauses(int causeMask)
{
    return causeMask <= 1 || (causeMask & kAllHumanCauses) == kAllHumanCauses;
}

class CFireStats
{
public:
    CFireStats(const std::string& varName, int nDays, int nFireDays, int nLargeFireDays,
               int nMultiFireDays, int varId);
    virtual ~CFireStats() = default;

    // Fills the statistics from the day arrays and the fitted models (any may be null; only a
    // model with status 0 gives coefficients). The statistics keep a copy of the working set as
    // it is now (CopyOfRun, db/WorkingSet.h) and the saved run the reports name now: their
    // reports, header and candidates row describe the analysis, whatever the working set holds
    // later. The station list is read from the working set's database when it has one.
    void Build(CCorvathSet* workingSet, bool withModels, bool conditional, int nDays, int nObs,
               const double* fireFlags, const double* values, const double* lfdObsFlags,
               const double* lfdObsValues, const double* mfdObsFlags, const double* mfdObsValues,
               const CLogisticRegression* fd, const CLogisticRegression* lfd,
               const CLogisticRegression* mfd);
    void Build(CCorvathSet* workingSet, bool withModels, bool conditional,
               const FireDayArrays& arrays, const CLogisticRegression* fd,
               const CLogisticRegression* lfd, const CLogisticRegression* mfd);

    // Builds and stores the goodness-of-fit groups of model 1 (fire day), 2 (large-fire day)
    // or 3 (multiple-fire day) from its observations.
    void BuildGroups(int which, const double* flags, const double* values, int n);

    // The fuel-model description of a station, for every variable: "%d%s%d%c%c%d" (7 or 8, fuel
    // model, slope class, A/P, D/E, climate class).
    std::string ModelString(const RunStation& station) const;
    // Sets the station lines, siteName and modelText of the working set's station or SIG, from
    // its stations as the run took them (RunStationsOf, db/WorkingSet.h).
    void ReadStations(const CCorvathSet& workingSet);

    // The fires analysis report; its gap limit is the one the days were counted with
    // (maxMissing).
    std::string AnalysisReportText(bool nelson, bool nelsonTwoSticks) const;
    // The goodness-of-fit section of one model.
    std::string ModelSectionText(int which, bool conditional, bool integerRanges) const;
    // One row of a goodness-of-fit table; adds the group's chi-square to `chiSquare` (0 when
    // the row shows "NA").
    static std::string GroupLineText(const GroupRecord& group, bool integerRanges,
                                     double& chiSquare);
    // The rows of the fire-day percentiles table in a column style (0 blanks, 1 tabs, 2 commas,
    // 3 and 4 pipes; any other style: nothing), heading included.
    std::string PercentilesTableText(long style) const;
    // The whole percentiles report; the heading block is read from the database when the
    // statistics have one.
    std::string PercentilesReportText() const;

    // Write the reports into a new "CVR%05d.txt" of the folder; the file's path, or empty when
    // it could not be written.
    std::filesystem::path WriteAnalysisReport(const std::filesystem::path& folder, bool nelson,
                                              bool nelsonTwoSticks) const;
    std::filesystem::path WritePercentilesReport(const std::filesystem::path& folder) const;

    // The causes the analysis counted, in the words of each writer. The report line (the fires
    // analysis and decision-point reports): " Cause = All\n", " Cause = Lightning\n",
    // " Cause = Human\n", or " Cause = " with the names of a partial human mask ("Equipment
    // Smoking \n"); empty for a cause class of no meaning.
    std::string ReportCauseLine() const;
    // The cause line of the graphs: "Cause = All", "Cause = Lightning", "Cause = Human", or
    // "Cause = " with the codes of a partial human mask ("Cause = 2 5 ").
    std::string GraphCauseText() const;
    // The cause choice of a candidates row: "All", "Lightning", "Human", or "Human" with the
    // codes of a partial human mask ("Human 2 5").
    std::string CandidateCauseText() const;
    // The model of `which` (1..3).
    double Intercept(int which) const;
    double Slope(int which) const;
    // Whether the model of `which` was fitted: its fit ended with status 0 and its observations
    // hold both events and non-events. A model that was not keeps zero coefficients, which
    // describe no event (every p would be 0.5): the report says why instead of its equation and
    // the probability graph draws no curve for it.
    bool ModelFitted(int which) const;
    // Why the model of `which` could not be fitted ("no Multiple-Fire-Days among the 212
    // Fire-Days", "it did not converge within 10 iterations", ...); empty when it was.
    std::string UnfittedReason(int which) const;
    // The same, the large-fire and multiple-fire models counted over fire days only or not.
    std::string UnfittedReason(int which, bool conditional) const;
    const std::vector<GroupRecord>& Groups(int which) const;
    int GroupCount(int which) const { return static_cast<int>(Groups(which).size()); }
    bool IsRain() const { return varId == kRainVarId; }

    // ---- Settings ----
    int varId = 0;
    int firesDiscarded = 0;
    double binSize = 1.0;
    std::vector<std::string> stationLines;
    int stationCount = 0;
    std::string varName;
    std::string varLabel;
    std::string siteName;
    int causeClass = 0; // 0 all, 1 lightning, 2 human
    int causeMask = 0;
    FireDate startDate;
    FireDate endDate;
    int mfdFires = 0;
    int lfdAcres = 0;
    // The longest gap of missing days filled when the days were counted (the program option
    // of the maximum missing weather days).
    int maxMissing = 5;
    std::string modelText; // the run's fuel-model description, whatever the variable
    std::time_t createdAt = 0;
    CDatabase* db = nullptr;
    // The analysis's own copy of its working set, and its saved run (Build).
    std::shared_ptr<CCorvathSet> workingSet;
    int runId = 0;
    bool conditional = false;

    // ---- Counts and sorted values ----
    int nDays = 0;
    int nFireDays = 0;
    int nLargeFireDays = 0;
    int nMultiFireDays = 0;
    int nFilled = 0;
    std::vector<double> allValues;
    std::vector<double> fireDayValues;
    std::vector<double> lfdValues;
    std::vector<double> mfdValues;

    // ---- Models ----
    // The status of each model's fit (CLogisticRegression::Status), kNoFit when Build was given
    // no model; statistics filled field by field count as fitted.
    static constexpr int kNoFit = -1;
    int fdStatus = 0, lfdStatus = 0, mfdStatus = 0;
    double fdIntercept = 0.0, fdSlope = 0.0;
    double lfdIntercept = 0.0, lfdSlope = 0.0;
    double mfdIntercept = 0.0, mfdSlope = 0.0;
    double fdDevianceP = 0.0, lfdDevianceP = 0.0, mfdDevianceP = 0.0;
    double fdDeviance = 0.0, lfdDeviance = 0.0, mfdDeviance = 0.0;
    double fdRSquare = 0.0, fdChiSquare = 0.0, fdPValue = 0.0, fdLowP = 0.0, fdHighP = 0.0;
    double lfdRSquare = 0.0, lfdChiSquare = 0.0, lfdPValue = 0.0, lfdLowP = 0.0, lfdHighP = 0.0;
    double mfdRSquare = 0.0, mfdChiSquare = 0.0, mfdPValue = 0.0, mfdLowP = 0.0, mfdHighP = 0.0;
    std::vector<GroupRecord> fdGroups;
    std::vector<GroupRecord> lfdGroups;
    std::vector<GroupRecord> mfdGroups;
    int fdGroupCount = 0;
    int lfdGroupCount = 0;
    int mfdGroupCount = 0;
};

// printf into a string.
std::string FireFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes text into a new "CVR%05d.txt" of the folder; its path, or empty when it failed.
std::filesystem::path WriteTempReport(const std::filesystem::path& folder, const std::string& text);
// Why the last WriteTempReport of this thread could not write its file (a system error number;
// 0 when it wrote it), for the message that says so.
int LastTempReportError();

// The header-information report of a fire analysis window: the analysis's saved run and
// working set.
std::string FireHeaderInfoText(const CFireStats& stats);

// The large-fire distribution file of the large-fire simulator: the large-fire-day model and
// the number of days with exactly k large fires, k = 1 .. counts.size().
std::string LargeFireDistText(double intercept, double slope, const std::vector<int>& counts);
