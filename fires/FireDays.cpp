#include "fires/FireDays.h"

#include "db/FireSets.h"
#include "engine/ClimAnalysis.h"
#include "engine/WeatherFunctions.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{

constexpr int kPrecipAmount = 8;
constexpr int kPrecipDuration = 9;
constexpr int kWindSpeed = 10;
constexpr int kWindDirection = 23;
constexpr int kStateOfWeather = 24;

struct FileCloser
{
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};

// What one year of the run holds for the analysis variable.
class YearDays
{
public:
    YearDays(const CClimAnalysis& run, int id, int yearIndex, int maxMissing)
        : m_maxMissing(maxMissing)
    {
        const auto& periods = run.Periods();
        const int count = static_cast<int>(periods.size());
        const int year = run.GetFirstYear() + yearIndex;
        m_has.assign(count, false);
        m_value.assign(count, 0.0);
        m_dayNumber.assign(count, 0);
        const auto& bins = run.Bins(id);
        const int startMonth = count > 0 ? periods[0].month : 1;
        for (int p = 0; p < count; ++p)
        {
            // Days of a window that runs across the new year keep counting upward.
            int n = DayOfYear366(2000, periods[p].month, periods[p].startDay);
            if (periods[p].month < startMonth)
                n += 366;
            m_dayNumber[p] = n;
            double mean = 0.0;
            if (p < static_cast<int>(bins.size()) && bins[p].YearMean(yearIndex, mean))
            {
                m_has[p] = true;
                m_value[p] = mean;
            }
        }
        m_year = year;
    }

    int Count() const { return static_cast<int>(m_has.size()); }
    bool Has(int p) const { return m_has[p]; }
    double Value(int p) const { return m_value[p]; }
    int DayNumber(int p) const { return m_dayNumber[p]; }
    int Year() const { return m_year; }

    // The next day with a value within maxMissing days after g that closes a short enough gap
    // after the day with a value numbered lastDay; -1 when the gap is not filled.
    int FillPartner(int g, bool hadValue, int lastDay) const
    {
        if (!hadValue)
            return -1;
        const int limit = std::min(Count() - 1, g + m_maxMissing);
        for (int c = g + 1; c <= limit; ++c)
            if (m_has[c])
            {
                const int d = m_dayNumber[c];
                return d > 0 && d - lastDay - 1 <= m_maxMissing ? c : -1;
            }
        return -1;
    }

private:
    int m_maxMissing;
    int m_year = 0;
    std::vector<bool> m_has;
    std::vector<double> m_value;
    std::vector<int> m_dayNumber;
};

struct DayKind
{
    bool fire = false;
    bool large = false;
    bool multi = false;
};

DayKind Classify(const CFireDay& f, const FireDayOptions& o)
{
    DayKind k;
    int count = 0;
    bool large = false;
    if (o.all)
    {
        count = f.lightningCount + f.humanCount;
        large = f.lightningSize >= o.lfAcres || f.humanSize >= o.lfAcres;
    }
    else if (o.human)
    {
        count = f.humanCount;
        large = f.humanSize >= o.lfAcres;
    }
    else if (o.lightning)
    {
        count = f.lightningCount;
        large = f.lightningSize >= o.lfAcres;
    }
    k.fire = count > 0;
    k.large = k.fire && large;
    k.multi = k.fire && count >= o.mfdFires;
    return k;
}

int VariableId(const CClimAnalysis& run, int index)
{
    const auto& ids = run.SelectedIds();
    return index >= 0 && index < static_cast<int>(ids.size()) ? ids[index] : -1;
}

} // namespace

FireDayOptions FireDayOptions::FromRow(const CFireOptionsSet& row)
{
    FireDayOptions o;
    o.lightning = row.m_Lightning;
    o.human = row.m_Human;
    o.all = row.m_All;
    o.lfAcres = static_cast<int>(row.m_LFAcres);
    o.mfdFires = static_cast<int>(row.m_MFDFires);
    o.varId = row.m_VarID;
    o.conditional = row.m_Conditional;
    return o;
}

FireDayCounts CountFireDays(const CClimAnalysis& run, const FireDayOptions& options, int index,
                            int maxMissing, const std::filesystem::path& discardsFile,
                            const std::string& shortName, bool* listed)
{
    FireDayCounts counts;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(discardsFile.string().c_str(), "w"));
    if (listed)
        *listed = file != nullptr;
    const ClimWorkingSet& ws = run.WorkingSet();
    if (file)
    {
        const std::string site = ws.key.size() > 6 ? ws.key : "Station: " + ws.key;
        std::fprintf(file.get(), "Discards for %s\n", site.c_str());
        std::fprintf(file.get(),
                     "(Fire records with no corresponding weather record)\nVariable: %s\n",
                     shortName.c_str());
        std::fprintf(file.get(), "Data Years: %d - %d\n", ws.startYear, ws.endYear);
        std::fprintf(file.get(), "Time Frame: %d/%d - %d/%d\n", MonthFromName(ws.startMonth),
                     ws.startDay, MonthFromName(ws.endMonth), ws.endDay);
    }

    const int id = VariableId(run, index);
    if (id < 0 || !run.HasBins(id))
        return counts;
    const FireDayTable& fires = run.FireDays();
    const int years = run.GetLastYear() - run.GetFirstYear() + 1;

    // Lists and counts the fires of the days from..to (exclusive) of a year, none examined.
    auto discard = [&](const YearDays& yd, int yearIndex, int from, int to)
    {
        for (int n = from; n < to; ++n)
        {
            const CFireDay& f = fires.At(yearIndex, n);
            if (f.humanCount <= 0 && f.lightningCount <= 0)
                continue;
            int y = 0, m = 0, d = 0;
            const int dayNumber = yd.DayNumber(n);
            DateFromDayOfYear366(yd.Year(), dayNumber - 1, y, m, d);
            if (f.humanCount > 0 && (options.human || options.all))
            {
                counts.nDiscarded += f.humanCount;
                if (file)
                    std::fprintf(file.get(), "%2d/%2d/%d\t%ld human caused fires\n", m, d, y,
                                 static_cast<long>(f.humanCount));
            }
            if (f.lightningCount > 0 && (options.lightning || options.all))
            {
                counts.nDiscarded += f.lightningCount;
                if (file)
                    std::fprintf(file.get(), "%2d/%2d/%d\t%ld lightning caused fires\n", m, d, y,
                                 static_cast<long>(f.lightningCount));
            }
        }
    };

    for (int yi = 0; yi < years; ++yi)
    {
        const YearDays yd(run, id, yi, maxMissing);
        int scanStart = 0;
        bool hadValue = false;
        int lastDay = 0;
        for (int g = 0; g < yd.Count(); ++g)
        {
            bool examined = false;
            if (yd.Has(g))
            {
                examined = true;
                hadValue = true;
                lastDay = yd.DayNumber(g);
            }
            else if (yd.FillPartner(g, hadValue, lastDay) >= 0)
            {
                examined = true;
                ++counts.nFilled;
            }
            if (!examined)
                continue;
            discard(yd, yi, scanStart, g);
            scanStart = g + 1;
            ++counts.nDays;
            const DayKind kind = Classify(fires.At(yi, g), options);
            if (kind.fire)
            {
                ++counts.nFireDays;
                counts.nLargeFireDays += kind.large ? 1 : 0;
                counts.nMultiFireDays += kind.multi ? 1 : 0;
            }
        }
        // The days after the year's last examined day have no weather either.
        discard(yd, yi, scanStart, yd.Count());
    }
    return counts;
}

FireDayArrays FillFireDayArrays(const CClimAnalysis& run, const FireDayOptions& options, int index,
                                int maxMissing, const FireDayCounts& counts)
{
    FireDayArrays a;
    const int nObs = options.conditional && counts.nFireDays > 0 ? counts.nFireDays : counts.nDays;
    a.fireFlags.reserve(counts.nDays);
    a.values.reserve(counts.nDays);
    a.lfdFlags.reserve(nObs);
    a.lfdValues.reserve(nObs);
    a.mfdFlags.reserve(nObs);
    a.mfdValues.reserve(nObs);

    const int id = VariableId(run, index);
    if (id >= 0 && run.HasBins(id))
    {
        const FireDayTable& fires = run.FireDays();
        const int years = run.GetLastYear() - run.GetFirstYear() + 1;
        auto rounded = [id](double v) { return id == kPrecipAmount ? v : RoundHalfUp(v); };
        double last = 0.0;
        for (int yi = 0; yi < years; ++yi)
        {
            const YearDays yd(run, id, yi, maxMissing);
            bool hadValue = false;
            int lastDay = 0;
            for (int g = 0; g < yd.Count(); ++g)
            {
                double v = 0.0;
                if (yd.Has(g))
                {
                    v = rounded(yd.Value(g));
                    last = v;
                    lastDay = yd.DayNumber(g);
                    hadValue = true;
                }
                else
                {
                    const int c = yd.FillPartner(g, hadValue, lastDay);
                    if (c < 0)
                        continue;
                    switch (id)
                    {
                    case kPrecipAmount:
                    case kPrecipDuration:
                        v = 0.0;
                        break;
                    case kWindSpeed:
                    case kWindDirection:
                    case kStateOfWeather:
                        v = last;
                        break;
                    default:
                    {
                        const double next = rounded(yd.Value(c));
                        const int d = yd.DayNumber(c);
                        v = RoundHalfUp(last + static_cast<double>(yd.DayNumber(g) - lastDay) *
                                                   (next - last) / (d - lastDay));
                        break;
                    }
                    }
                }
                const DayKind kind = Classify(fires.At(yi, g), options);
                a.values.push_back(v);
                a.fireFlags.push_back(kind.fire ? 1.0 : 0.0);
                if (!options.conditional || kind.fire)
                {
                    a.lfdFlags.push_back(kind.large ? 1.0 : 0.0);
                    a.lfdValues.push_back(v);
                    a.mfdFlags.push_back(kind.multi ? 1.0 : 0.0);
                    a.mfdValues.push_back(v);
                }
            }
        }
    }
    // Conditional arrays without any fire day keep their zeros.
    a.lfdFlags.resize(nObs, 0.0);
    a.lfdValues.resize(nObs, 0.0);
    a.mfdFlags.resize(nObs, 0.0);
    a.mfdValues.resize(nObs, 0.0);
    return a;
}
