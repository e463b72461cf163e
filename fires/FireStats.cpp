/*
 * Turns the day arrays and fitted models of a fire analysis into stored statistics and writes them
 * out as report text. Build comes first: it takes over the coefficients, forms the goodness-of-fit
 * groups with them, sorts the day values and reads the station list. The report methods are const
 * and work from those fields; the percentiles and header reports also read the options table of
 * the database. A model is chosen by a number from 1 to 3, which Which turns into an array index.
 * Text is put together with FireFormat and reaches the disk through WriteTempReport.
 */
#include "fires/FireStats.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/ReportOptionsSet.h"
#include "db/WorkingSet.h"
#include "engine/TempReport.h"
#include "fires/FireDays.h"
#include "fires/LogisticRegression.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"
#include "reports/SeasonReport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>

using textcoding::Padded;

namespace
{

// Which gives the index into these three arrays, so their order must stay fire day, large-fire
// day, multiple-fire day.
const char* const kEventLabels[] = {" FD", "LFD", "MFD"};
const char* const kNonEventLabels[] = {" No-FD", "No-LFD", "No-MFD"};
const char* const kModelNames[] = {"Fire-Day", "Large-Fire-Day", "Multiple-Fire-Day"};
const char* const kTableHeading =
    "                                   %s      %s          %s\n"
    " Prob. Range     %s Range   Days  Pct   Obs    Exp    Obs    Exp   Chi-Square\n"
    "----------------------------------------------------------------------------------\n";
const char* const kDashes =
    "----------------------------------------------------------------------------------\n";

// A table with more rows than this writes only the whole numbers that hold a value.
constexpr long long kDensePercentileRows = 10000;

int Which(int which)
{
    // An out-of-range model number picks the nearest model instead of reading outside a
    // three-element array: 0 becomes index 0 and 7 becomes index 2.
    return std::clamp(which, 1, 3) - 1;
}

} // namespace

std::string FireFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first pass only measures the length and uses up its va_list, so it works on a copy and
    // args stays fresh for the pass that writes.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

namespace
{
thread_local int t_lastTempReportError = 0;
}

std::filesystem::path WriteTempReport(const std::filesystem::path& folder, const std::string& text)
{
    std::filesystem::path path;
    // The code is kept for the calling thread and overwritten by its next write, so
    // LastTempReportError has to be asked before another report is written.
    t_lastTempReportError = WriteTempReportFile(folder, text, path);
    if (t_lastTempReportError != 0)
        return {};
    return path;
}

int LastTempReportError()
{
    return t_lastTempReportError;
}

// The day counts are taken as given and Build does not recount them from the arrays. They decide
// whether a model can exist and are the denominators of the percentiles, so they must agree with
// the flags passed to Build.
CFireStats::CFireStats(const std::string& name, int days, int fireDays, int largeFireDays,
                       int multiFireDays, int id)
    : varId(id), varName(name), nDays(days), nFireDays(fireDays), nLargeFireDays(largeFireDays),
      nMultiFireDays(multiFireDays)
{
}

double CFireStats::Intercept(int which) const
{
    const double v[] = {fdIntercept, lfdIntercept, mfdIntercept};
    return v[Which(which)];
}

double CFireStats::Slope(int which) const
{
    const double v[] = {fdSlope, lfdSlope, mfdSlope};
    return v[Which(which)];
}

bool CFireStats::ModelFitted(int which) const
{
    return UnfittedReason(which).empty();
}

std::string CFireStats::UnfittedReason(int which) const
{
    return UnfittedReason(which, conditional);
}

// Checks the day counts first and the fit status second. With 900 days, 40 fire days and 40
// large-fire days, the conditional large-fire model has no non-events and is refused here, while
// the unconditional one goes on to its status.
std::string CFireStats::UnfittedReason(int which, bool cond) const
{
    const int w = Which(which);
    const int status[] = {fdStatus, lfdStatus, mfdStatus};
    const long events[] = {nFireDays, nLargeFireDays, nMultiFireDays};
    // The fire-day model is always counted over all days, since among fire days it would have no
    // non-events.
    const bool isConditional = cond && w != 0;
    const long observations = isConditional ? nFireDays : nDays;
    const char* const days = isConditional ? "Fire-Days" : "Weather-Days";
    // Without both kinds of day the model has nothing to tell apart, whatever the fit returned.
    if (events[w] <= 0)
        return FireFormat("no %ss among the %ld %s", kModelNames[w], observations, days);
    if (events[w] >= observations)
        return FireFormat("every one of the %ld %s is a %s", observations, days, kModelNames[w]);
    switch (status[w])
    {
    case CLogisticRegression::kFitted:
        return {};
    case CLogisticRegression::kBadResponse:
        return "a day is flagged neither 0 nor 1";
    case CLogisticRegression::kTooFewObs:
        return "it needs more days than its two parameters";
    case CLogisticRegression::kSingular:
        return FireFormat("the values of %s do not vary", varLabel.c_str());
    case CLogisticRegression::kNoTotalSS:
    case CLogisticRegression::kNoResidualMS:
        return "the weighted sums of squares of its last step vanish";
    case CLogisticRegression::kPerfectFit:
        return FireFormat("the values of %s separate the %ss from the other days completely",
                          varLabel.c_str(), kModelNames[w]);
    case CLogisticRegression::kNoConvergence:
        return "it did not converge within 10 iterations";
    case kNoFit:
        return "no model was fitted";
    default:
        return FireFormat("its fit ended with status %d", status[w]);
    }
}

const std::vector<GroupRecord>& CFireStats::Groups(int which) const
{
    const std::vector<GroupRecord>* v[] = {&fdGroups, &lfdGroups, &mfdGroups};
    return *v[Which(which)];
}

// Uses the stored intercept and slope of the model, so they have to be set before the call. The
// group vector and its separate count are replaced together to keep them equal.
void CFireStats::BuildGroups(int which, const double* flags, const double* values, int n)
{
    std::vector<GroupRecord> groups =
        BuildFitGroups(Intercept(which), Slope(which), flags, values, n);
    const int count = static_cast<int>(groups.size());
    switch (Which(which))
    {
    case 0:
        fdGroups = std::move(groups);
        fdGroupCount = count;
        break;
    case 1:
        lfdGroups = std::move(groups);
        lfdGroupCount = count;
        break;
    default:
        mfdGroups = std::move(groups);
        mfdGroupCount = count;
        break;
    }
}

// Unpacks the arrays for the overload below: Days() is the length of the fire flags and values,
// Observations() that of the four large-fire and multiple-fire arrays.
void CFireStats::Build(CCorvathSet* ws, bool withModels, bool cond, const FireDayArrays& a,
                       const CLogisticRegression* fd, const CLogisticRegression* lfd,
                       const CLogisticRegression* mfd)
{
    Build(ws, withModels, cond, a.Days(), a.Observations(), a.fireFlags.data(), a.values.data(),
          a.lfdFlags.data(), a.lfdValues.data(), a.mfdFlags.data(), a.mfdValues.data(), fd, lfd,
          mfd);
}

// Order matters here: coefficients go in before the groups that use them, and the groups before
// the fit statistics computed from them. With withModels false the statuses, coefficients, groups
// and fit statistics keep what they held, and only the values, run settings and stations are
// filled.
void CFireStats::Build(CCorvathSet* ws, bool withModels, bool cond, int days, int nObs,
                       const double* fireFlags, const double* values, const double* lfdObsFlags,
                       const double* lfdObsValues, const double* mfdObsFlags,
                       const double* mfdObsValues, const CLogisticRegression* fd,
                       const CLogisticRegression* lfd, const CLogisticRegression* mfd)
{
    workingSet = ws ? CopyOfRun(*ws) : nullptr;
    // A borrowed pointer: PercentilesReportText uses it later, so the database must still exist
    // then.
    db = ws ? ws->m_pDatabase : nullptr;
    runId = reports::CurrentRunId();
    conditional = cond;

    auto take = [](const CLogisticRegression* m, double& b0, double& b1, double& dev, double& p)
    {
        // A model that is missing or not fitted leaves the fields as they were, zero in new
        // statistics.
        if (!m || m->m_nStatus != CLogisticRegression::kFitted || !m->m_pCoef)
            return;
        b0 = m->m_pCoef[0];
        b1 = m->m_pCoef[1];
        dev = m->m_dDeviance;
        p = m->m_dDevianceP;
    };
    if (withModels)
    {
        auto status = [](const CLogisticRegression* m) { return m ? m->m_nStatus : kNoFit; };
        fdStatus = status(fd);
        lfdStatus = status(lfd);
        mfdStatus = status(mfd);
        take(fd, fdIntercept, fdSlope, fdDeviance, fdDevianceP);
        take(lfd, lfdIntercept, lfdSlope, lfdDeviance, lfdDevianceP);
        take(mfd, mfdIntercept, mfdSlope, mfdDeviance, mfdDevianceP);
    }

    days = std::max(days, 0);
    nObs = std::max(nObs, 0);
    allValues.assign(values, values + days);
    fireDayValues.clear();
    for (int i = 0; i < days; ++i)
        if (fireFlags[i] == 1.0)
            fireDayValues.push_back(values[i]);
    if (withModels)
        BuildGroups(1, fireFlags, values, days);
    lfdValues.clear();
    for (int i = 0; i < nObs; ++i)
        if (lfdObsFlags[i] == 1.0)
            lfdValues.push_back(lfdObsValues[i]);
    if (withModels)
        BuildGroups(2, lfdObsFlags, lfdObsValues, nObs);
    mfdValues.clear();
    for (int i = 0; i < nObs; ++i)
        if (mfdObsFlags[i] == 1.0)
            mfdValues.push_back(mfdObsValues[i]);
    if (withModels)
        BuildGroups(3, mfdObsFlags, mfdObsValues, nObs);
    // PercentilesTableText takes the first and last elements as the smallest and largest value,
    // and percent ranks expect ascending order. Only the stored copies are sorted, so the caller's
    // flags and values stay paired by index.
    std::sort(allValues.begin(), allValues.end());
    std::sort(fireDayValues.begin(), fireDayValues.end());
    std::sort(lfdValues.begin(), lfdValues.end());
    std::sort(mfdValues.begin(), mfdValues.end());

    if (withModels)
    {
        auto store = [](const std::vector<GroupRecord>& groups, int events, double& r, double& chi,
                        double& p, double& low, double& high)
        {
            if (events <= 0)
                return;
            const FitStatistics st = ComputeFitStatistics(groups);
            r = st.rSquare;
            chi = st.chiSquare;
            p = st.pValue;
            low = st.lowP;
            high = st.highP;
        };
        store(fdGroups, nFireDays, fdRSquare, fdChiSquare, fdPValue, fdLowP, fdHighP);
        store(lfdGroups, nLargeFireDays, lfdRSquare, lfdChiSquare, lfdPValue, lfdLowP, lfdHighP);
        store(mfdGroups, nMultiFireDays, mfdRSquare, mfdChiSquare, mfdPValue, mfdLowP, mfdHighP);
    }

    if (workingSet)
        ReadStations(*workingSet);
    createdAt = platform::Get().Now();
}

std::string CFireStats::ModelString(const RunStation& s) const
{
    // For example, use88 set, fuel model G, slope class 2, herbAnnual set, deciduous 0 and climate
    // class 3 give "8G2AE3".
    return FireFormat("%d%s%d%c%c%d", s.use88 != 0 ? 8 : 7, s.nfdrsFM.c_str(),
                      static_cast<int>(s.slopeCls), s.herbAnnual != 0 ? 'A' : 'P',
                      s.deciduous != 0 ? 'D' : 'E', static_cast<int>(s.climateCls));
}

// A single station gets one line with its full model; a SIG gets one line per station with its
// weight. The stored lines are cleared first, so a second call does not append to the old list,
// and each line carries its own line break.
void CFireStats::ReadStations(const CCorvathSet& workingSet)
{
    const std::string& sigStation = workingSet.m_SIGStation;
    stationLines.clear();
    stationCount = 0;
    const std::vector<RunStation> stations = RunStationsOf(workingSet);
    if (!filters::IsSigEntry(sigStation))
    {
        const RunStation row = stations.empty() ? RunStation{} : stations.front();
        const std::string model = ModelString(row);
        stationLines.push_back(
            FireFormat("%s Model: %s\n", Padded(row.name, 20, true).c_str(), model.c_str()));
        stationCount = 1;
        modelText = model;
        // The station name is appended only in this branch. AnalysisReportText later tells a SIG
        // by the "SIG" at the start of siteName.
        siteName = sigStation + "-" + row.name;
        return;
    }
    for (const RunStation& row : stations)
    {
        const std::string model = ModelString(row);
        stationLines.push_back(
            FireFormat("%s - %s Model: %s      Weight: %.2f\n", Padded(row.id, 6, false).c_str(),
                       Padded(row.name, 20, true).c_str(), model.c_str(), row.weight));
        // The first station stands for the whole SIG, cut to two characters: "8G2AE3" gives "8G",
        // without the slope, vegetation and climate parts. A SIG with no stations leaves modelText
        // as it was.
        if (stationCount == 0)
            modelText = model.size() > 2 ? model.substr(0, 2) : std::string();
        ++stationCount;
    }
    siteName = sigStation;
}

std::string CFireStats::GroupLineText(const GroupRecord& g, bool integerRanges, double& chiSquare)
{
    const int members = g.Members();
    // Pct is the observed share of events: 3 events among 20 members print 15. The guard keeps an
    // empty group from dividing by zero.
    const double pct = members > 0 ? 100.0 * g.events / members : 0.0;
    std::string line = FireFormat("%5.2f -%5.2f ", g.pLow, g.pHigh);
    line += FireFormat(integerRanges ? "%6.0f -%6.0f" : "%6.2f -%6.2f", g.xFirst, g.xLast);
    line += FireFormat(" %6ld %3.0f %6ld %6.0f %6ld %6.0f ", static_cast<long>(members), pct,
                       static_cast<long>(g.events), g.expected, static_cast<long>(g.nonEvents),
                       g.expectedNon);
    // A row with a zero expected count adds nothing to the caller's total, so the chi-square in
    // the table's last row covers the other rows only.
    if (g.expected == 0.0 || g.expectedNon == 0.0)
        line += "        NA\n";
    else
    {
        const double chi = g.ChiSquare();
        chiSquare += chi;
        line += FireFormat("%9.1f\n", chi);
    }
    return line;
}

// Writes the equation or the reason there is none, then the counts, the table and the test line.
// The cond argument, not the stored field, decides which number of observations is stated; it
// changes wording and counts but not the stored coefficients or groups.
std::string CFireStats::ModelSectionText(int which, bool cond, bool integerRanges) const
{
    const int w = Which(which);
    const char* name = kModelNames[w];
    const bool isConditional = cond && w != 0;
    const int events[] = {nFireDays, nLargeFireDays, nMultiFireDays};
    const long eventCount = events[w];
    std::string out =
        FireFormat("\n%s:%s\n", name, isConditional ? " (Conditional on Fire-Day)" : "");
    // A model that could not be fitted has no equation (its zero coefficients would read as a
    // probability of one half everywhere): the line says why instead.
    if (const std::string why = UnfittedReason(which, cond); !why.empty())
        out += FireFormat("    The model could not be fitted: %s.\n", why.c_str());
    else
        out += FireFormat("    P(%s) = 1 / (1 + exp(-1 * %.4f + (-1 * %.4f) * %s))\n", name,
                          Intercept(which), Slope(which), varLabel.c_str());
    const long observations = isConditional ? nFireDays : nDays;
    out += FireFormat("      Number of %s: %ld\n      Number of %ss: %ld\n",
                      isConditional ? "Fire-Days" : "Weather-Days", observations, name, eventCount);
    if (eventCount == 0)
    {
        out += FireFormat("Error: Zero observed %ss.\nModel for %s is invalid\n\n", name, name);
        return out;
    }
    out += FireFormat("Chi-Squared Goodness of Fit Tests for %s\n", name);
    out += FireFormat(kTableHeading, kEventLabels[w], kEventLabels[w], kNonEventLabels[w],
                      varLabel.c_str());
    const std::vector<GroupRecord>& groups = Groups(which);
    double chi = 0.0;
    long totalEvents = 0;
    long totalNon = 0;
    double totalExpected = 0.0;
    double totalExpectedNon = 0.0;
    for (const GroupRecord& g : groups)
    {
        out += GroupLineText(g, integerRanges, chi);
        totalEvents += g.events;
        totalNon += g.nonEvents;
        totalExpected += g.expected;
        totalExpectedNon += g.expectedNon;
    }
    out += kDashes;
    // The percentage of the total row comes from the group sums, while its day column shows the
    // stated observation count. Groups adding up to 12 events and 188 non-events print 6.
    const long total = totalEvents + totalNon;
    out += FireFormat("                            %6ld %3.0f %6ld %6.0f %6ld %6.0f %9.1f\n",
                      observations, total > 0 ? 100.0 * totalEvents / total : 0.0, totalEvents,
                      totalExpected, totalNon, totalExpectedNon, chi);
    out += kDashes;
    out += "Chi Square    DF   P-Value     R(L)-Sq.\n";
    bool defined = false;
    const double r = LikelihoodRatioRSquare(groups, defined);
    const int count = static_cast<int>(groups.size());
    // The test has two degrees of freedom fewer than there are groups, so it needs at least three.
    // Ten groups with a chi-square of 8.0 give df 8 and Q(4, 4), a P-value of 0.4335; with two
    // groups or fewer the test columns print NA.
    if (count > 2)
    {
        const double df = count - 2;
        const double p = IncompleteGammaQ(df / 2.0, chi / 2.0);
        out += defined ? FireFormat("%9.1f %6.0f   %7.4f     %.2f\n", chi, df, p, r)
                       : FireFormat("%9.1f %6.0f   %7.4f     NA\n", chi, df, p);
    }
    else
        out += defined ? FireFormat("     NA       NA       NA  %.2f\n", r)
                       : std::string("     NA       NA       NA  NA\n");
    out += "\n\n";
    return out;
}

// Builds the whole report in memory from the stored fields. Build does not set the dates, fire
// limits, cause or variable label, so the owner has to fill those before asking for the report.
std::string CFireStats::AnalysisReportText(bool nelson, bool nelsonTwoSticks) const
{
    std::string out = "Corvath Fires Analysis\n";
    out += FireFormat("%s\nVariable: %s\n", siteName.c_str(), varName.c_str());
    if (nelsonTwoSticks)
        out += "\tUsing 1hr and 10hr Nelson Moistures\n";
    else if (nelson)
        out += "\tUsing 1hr, 10hr, 100hr and 1000hr Nelson Moistures\n";
    out += FireFormat("\nModel: %s\n", modelText.c_str());
    out += FireFormat(" Time Frame: %d/%d - %d/%d\n", startDate.month, startDate.day, endDate.month,
                      endDate.day);
    out += FireFormat(" Data Years: %d - %d\n", startDate.year, endDate.year);
    out += ReportCauseLine();
    out += FireFormat(" Large Fire Day (LFD)= %d acres\n Multiple Fire Day (MFD)= %d fires\n\n",
                      lfdAcres, mfdFires);
    if (siteName.rfind("SIG", 0) != 0)
        out += FireFormat(" %s - %s", siteName.c_str(),
                          stationLines.empty() ? "" : stationLines.front().c_str());
    else
    {
        out += FireFormat(" Stations in %s:\n", siteName.c_str());
        for (const std::string& line : stationLines)
            out += " " + line;
    }
    out += FireFormat("\n**** Created data for %ld records with missing values. ****\n  (Maximum "
                      "of %d consecutive missing days for replacement)\n",
                      static_cast<long>(nFilled), maxMissing);
    out += FireFormat("%ld fires discarded due to no/missing weather. \n",
                      static_cast<long>(firesDiscarded));
    const bool integerRanges = varId != kRainVarId;
    for (int which = 1; which <= 3; ++which)
        out += ModelSectionText(which, conditional, integerRanges);
    out += FireFormat("\n%s\n", reports::FormatVersionStamp().c_str());
    return out;
}

std::filesystem::path CFireStats::WriteAnalysisReport(const std::filesystem::path& folder,
                                                      bool nelson, bool nelsonTwoSticks) const
{
    return WriteTempReport(folder, AnalysisReportText(nelson, nelsonTwoSticks));
}

// Writes cumulative percentages by whole number: the row for 12 counts the values below 13, and
// with 30 such days out of 200 the all-days column reads 15.00. The columns are all days, fire,
// multiple and large, and the sets, the totals and the format strings must keep that order.
std::string CFireStats::PercentilesTableText(long style) const
{
    struct Style
    {
        const char* heading;
        const char* row;
    };
    static const Style kStyles[] = {
        {"          Percentiles\n%s     All Days Fire-Day   Multi     Large\n",
         " %5d    %6.2f    %6.2f    %6.2f    %6.2f\n"},
        {"          Percentiles\n%s\tAll Days\tFire-Day\tMulti\tLarge\n",
         " %5d\t%6.2f\t%6.2f\t%6.2f\t%6.2f\n"},
        {"          Percentiles\n%s,All Days,Fire-Day,Multi,Large\n",
         " %5d,%6.2f,%6.2f,%6.2f,%6.2f\n"},
        {"          Percentiles\n%s|All Days|Fire-Day|Multi;Large\n",
         " %5d|%6.2f|%6.2f|%6.2f|%6.2f\n"},
    };
    if (style < 0 || style > 4)
        return {};
    const Style& s = kStyles[std::min<long>(style, 3)];
    std::string out = FireFormat(s.heading, Padded(varName, 6, false).c_str());

    // Counts per whole number of the four kinds of day (all days, fire, multi, large).
    std::map<long long, std::array<long, 4>> counts;
    // This needs floor rather than a plain cast, because a cast rounds toward zero: -0.5 belongs
    // to -1, not 0.
    auto floorOf = [](double v) { return static_cast<long long>(std::floor(v)); };
    const std::vector<double>* sets[] = {&allValues, &fireDayValues, &mfdValues, &lfdValues};
    for (int k = 0; k < 4; ++k)
        for (double v : *sets[k])
            if (std::isfinite(v))
                counts[floorOf(v)][k] += 1;
    long long lo = 0;
    long long hi = 0;
    if (!allValues.empty() && std::isfinite(allValues.front()) && std::isfinite(allValues.back()))
    {
        lo = floorOf(allValues.front());
        hi = floorOf(allValues.back());
    }
    const long totals[] = {nDays, nFireDays, nMultiFireDays, nLargeFireDays};
    std::array<long, 4> running{};
    // Adds to running totals kept between calls, so the rows must be asked for in ascending order
    // and once each. A number that holds no value repeats the percentages of the row before.
    auto row = [&](long long k)
    {
        const auto it = counts.find(k);
        if (it != counts.end())
            for (int j = 0; j < 4; ++j)
                running[j] += it->second[j];
        double pct[4];
        for (int j = 0; j < 4; ++j)
            pct[j] = totals[j] > 0 ? 100.0 * running[j] / totals[j] : 0.0;
        out += FireFormat(s.row, static_cast<int>(k), pct[0], pct[1], pct[2], pct[3]);
    };
    // A span of 9999 still writes all 10000 rows; one more switches to the sparse form. The map
    // iterates in ascending key order, which the running totals need.
    if (hi - lo < kDensePercentileRows)
        for (long long k = lo; k <= hi; ++k)
            row(k);
    else
        for (const auto& entry : counts) // a sparse table: only the numbers that hold a value
            if (entry.first >= lo && entry.first <= hi)
                row(entry.first);
    return out;
}

// The run number and working set are those Build saved, but the date is that of the call. Without
// a database the name is blank, the heading block is left out and the table uses style 0.
std::string CFireStats::PercentilesReportText() const
{
    std::string out = "Corvath Fire-Day Percentiles Report\n";
    out += FireFormat("   printed on: %s  (from run # %d)\n",
                      platform::NowText("%m/%d/%Y   at  %I:%M:%S %p").c_str(), runId);
    out += FireFormat("   using database: %s\n", db ? db->GetDatabaseName().c_str() : "");
    out += "\n";
    long style = 0;
    if (db)
    {
        CReportOptionsSet options(db);
        options.Open();
        std::string header;
        options.AppendHeader(&header, workingSet.get());
        out += header;
        style = options.IsEOF() ? 0 : options.m_Delimiter;
        options.Close();
    }
    out += FireFormat("Variable: %s\n", varName.c_str());
    out +=
        FireFormat("Large Fire Day = %d acres\nMultiple Fire Day = %d fires\n", lfdAcres, mfdFires);
    out += PercentilesTableText(style);
    return out;
}

std::filesystem::path CFireStats::WritePercentilesReport(const std::filesystem::path& folder) const
{
    return WriteTempReport(folder, PercentilesReportText());
}

namespace
{

// The codes of the human causes a partial mask selects, each followed by a blank ("2 5 ").
std::string HumanCauseCodes(int causeMask)
{
    std::string out;
    // A cause code sits one bit below its number, so mask 18 (bits 1 and 4) gives "2 5 ". The loop
    // starts at 2 because bit 0 is lightning, not a human cause.
    for (int code = 2; code <= 20; ++code)
        if (causeMask & (1 << (code - 1)))
            out += FireFormat("%d ", code);
    return out;
}

} // namespace

std::string CFireStats::ReportCauseLine() const
{
    switch (causeClass)
    {
    case 0:
        return " Cause = All\n";
    case 1:
        return " Cause = Lightning\n";
    case 2:
        break;
    default:
        return {};
    }
    if (IsAllHumanCauses(causeMask))
        return " Cause = Human\n";
    static const char* const kTexts[] = {"Equipment ", "Smoking ", "Campfire ", "Burning ",
                                         "Railroad ",  "Arson ",   "Children ", "Misc "};
    std::string out = " Cause = ";
    // Bits 1 to 8 have a name each and bits 9 to 19 read "Other", once per set bit. Mask 18 gives
    // "Equipment Burning ".
    for (int bit = 1; bit <= 19; ++bit)
        if (causeMask & (1 << bit))
            out += bit <= 8 ? kTexts[bit - 1] : "Other ";
    return out + "\n";
}

// A cause class other than 0 and 1 is treated as human here, whereas ReportCauseLine returns
// nothing for an unknown class and CandidateCauseText reads it as "All".
std::string CFireStats::GraphCauseText() const
{
    if (causeClass == 0)
        return "Cause = All";
    if (causeClass == 1)
        return "Cause = Lightning";
    if (IsAllHumanCauses(causeMask))
        return "Cause = Human";
    return "Cause = " + HumanCauseCodes(causeMask);
}

std::string CFireStats::CandidateCauseText() const
{
    if (causeClass == 1)
        return "Lightning";
    if (causeClass != 2)
        return "All";
    if (IsAllHumanCauses(causeMask))
        return "Human";
    std::string codes = HumanCauseCodes(causeMask);
    // This takes a mask above 1 with none of bits 1 to 19 set, such as 1 << 20. The test has to
    // come before pop_back, which is undefined on an empty string.
    if (codes.empty())
        return "Human none"; // a mask of no cause code: no human fire was counted
    codes.pop_back();        // the blank after the last code
    return "Human " + codes;
}

// Takes the database from the copied working set rather than from stats.db, so statistics without
// a working set give only the title, the date line and a blank database name.
std::string FireHeaderInfoText(const CFireStats& stats)
{
    std::string out = "Corvath - Fire Analysis Header Info...\n";
    out += FireFormat("   printed on: %s  (from run # %d)\n",
                      platform::NowText("%m/%d/%Y   at  %I:%M:%S %p").c_str(), stats.runId);
    CDatabase* database = stats.workingSet ? stats.workingSet->m_pDatabase : nullptr;
    out +=
        FireFormat("   using database: %s\n", database ? database->GetDatabaseName().c_str() : "");
    out += "\n";
    if (database)
    {
        CReportOptionsSet options(database);
        options.Open();
        std::string header;
        options.AppendHeader(&header, stats.workingSet.get());
        options.Close();
        out += header;
    }
    return out;
}

// The index is one less than the fire count: counts of {5, 2} write 1 with 5 and 2 with 2. An
// empty vector leaves just the four heading lines.
std::string LargeFireDistText(double intercept, double slope, const std::vector<int>& counts)
{
    std::string out = FireFormat("coef1   %f\n", intercept);
    out += FireFormat("coef2   %f\n", slope);
    out += "1.0 LargeFireProbabilityFactor\n";
    out += "NumFires  NumTimes  1.0 <reserved>\n";
    for (size_t k = 0; k < counts.size(); ++k)
        out += FireFormat("%d \t%d\n", static_cast<int>(k + 1), counts[k]);
    return out;
}
