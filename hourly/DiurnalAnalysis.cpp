#include "hourly/DiurnalAnalysis.h"

#include "db/Database.h"
#include "engine/WeatherFunctions.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"
#include "vornex/Vornex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hourly
{
namespace
{
constexpr int kWindDirection = 23;

std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}
} // namespace

// ---- cells ----------------------------------------------------------------------------------

void HourCell::Add(double value, bool keep)
{
    ++m_count;
    m_sum += value;
    if (keep)
        m_values.push_back(value);
}

double HourCell::Mode() const
{
    if (m_values.empty())
        return 0.0;
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    double best = sorted.front();
    std::size_t bestRun = 0;
    for (std::size_t i = 0; i < sorted.size();)
    {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i])
            ++j;
        if (j - i > bestRun)
        {
            bestRun = j - i;
            best = sorted[i];
        }
        i = j;
    }
    return best;
}

void Day::Add(int hour, int minute, double value, bool keep)
{
    int h = hour + (minute >= 30 ? 1 : 0);
    if (h >= 24)
        h = 0;
    m_hours[static_cast<std::size_t>(h)].Add(value, keep);
}

// ---- the analysis ---------------------------------------------------------------------------

CDiurnalAnalysis::CDiurnalAnalysis() = default;
CDiurnalAnalysis::~CDiurnalAnalysis() = default;

bool CDiurnalAnalysis::HasVariable(int id) const
{
    return id >= 0 && id < kVariableSlots && m_days[id] != nullptr;
}

bool CDiurnalAnalysis::HasValues(int id) const
{
    if (!HasVariable(id))
        return false;
    for (const Day& day : *m_days[id])
        for (const HourCell& cell : day.m_hours)
            if (cell.Count() > 0)
                return true;
    return false;
}

std::string NoHourlyValuesMessage(const std::vector<std::string>& names, const std::string& station,
                                  bool noneLeft)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    std::string text = noneLeft ? "ERROR: " : "";
    text += "No hourly values of " + list + " were found for " + station +
            " in the working set's years and dates.\n";
    if (noneLeft)
        text += "Select other variables or redefine the Working Set.";
    else
        text += names.size() == 1 ? "No diurnal window opens for it."
                                  : "No diurnal window opens for them.";
    return text;
}

const Day* CDiurnalAnalysis::GetDay(int id, int dayIndex) const
{
    if (!HasVariable(id) || dayIndex < 0 || dayIndex >= 366)
        return nullptr;
    return &(*m_days[id])[static_cast<std::size_t>(dayIndex)];
}

void CDiurnalAnalysis::Add(const HourlyValues& values)
{
    if (!values.inWindow || values.dayIndex < 0)
        return;
    ++m_nRecords;
    for (int id : m_ids)
        if (values.Has(id))
            (*m_days[id])[static_cast<std::size_t>(values.dayIndex)].Add(
                values.hour, values.minute, values.value[id], id == kWindDirection);
}

int CDiurnalAnalysis::Run(CDatabase& db, const ClimWorkingSet& workingSet,
                          const std::vector<int>& ids)
{
    std::unique_ptr<platform::Working> working = platform::Get().StartWorking("Processing...");
    if (working)
        working->Reset();
    platform::BusyCursor busy;

    m_workingSet = workingSet;
    m_ids.clear();
    for (int id : ids)
        if (id >= 0 && id < kVariableSlots &&
            std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
            m_ids.push_back(id);
    m_nRecords = 0;
    for (auto& slot : m_days)
        slot.reset();
    for (int id : m_ids)
        m_days[id] = std::make_unique<std::vector<Day>>(366);

    if (workingSet.IsSIG())
        return kDiurnalSIG;

    const std::string stationID = workingSet.StationID();
    try
    {
        int firstData = 0, lastData = 0;
        const bool any = StationDataYears(db, stationID, workingSet.startYear, workingSet.endYear,
                                          firstData, lastData);
        const HourlyStation station = ReadHourlyStation(db, stationID);
        int result = kHourlyDone;
        if (any)
        {
            m_strTitle = TrimRight(workingSet.key) + " - " + station.name;
            HourlyPassRequest request;
            request.stationID = stationID;
            request.firstYear = workingSet.startYear;
            request.lastYear = workingSet.endYear;
            request.startMonth = MonthFromName(workingSet.startMonth);
            request.startDay = workingSet.startDay;
            request.endMonth = MonthFromName(workingSet.endMonth);
            request.endDay = workingSet.endDay;
            request.ids = m_ids;
            request.label = m_strTitle;
            if (!m_pVornex && !m_ownVornex)
                m_ownVornex = std::make_unique<Vornex>();
            result = ReadHourly(db, m_pVornex ? *m_pVornex : *m_ownVornex, request, *this,
                                working.get());
        }
        if (result == kHourlyCancelled)
            return kDiurnalCancelled;
        if (m_nRecords == 0)
        {
            working.reset();
            platform::Get().Message("ERROR: No matching weather observation records.\n "
                                    "Redefine Working Set Query. \n\n",
                                    "Corvath", platform::Buttons::Ok, platform::Icon::None);
            return kDiurnalNoRecords;
        }
        m_strModelDesc = FormatModelDescriptor(station);
        m_strRunStamp = reports::FormatVersionStamp();
    }
    catch (const CDBException& e)
    {
        working.reset();
        platform::Get().Message(e.GetErrorMessage(), "Corvath", platform::Buttons::Ok,
                                platform::Icon::Warning);
        return kDiurnalDatabaseError;
    }
    return kDiurnalDone;
}

// ---- report ---------------------------------------------------------------------------------

DiurnalReportInput MakeReportInput(const CDiurnalAnalysis& analysis, int varId,
                                   const std::string& varName)
{
    DiurnalReportInput in;
    in.analysis = &analysis;
    in.varId = varId;
    in.varName = varName;
    const ClimWorkingSet& ws = analysis.m_workingSet;
    in.startYear = ws.startYear;
    in.endYear = ws.endYear;
    in.startMonth = MonthFromName(ws.startMonth);
    in.endMonth = MonthFromName(ws.endMonth);
    in.startDay = ws.startDay;
    in.endDay = ws.endDay;
    return in;
}

std::string FormatDiurnalReport(const DiurnalReportInput& in)
{
    const CDiurnalAnalysis& a = *in.analysis;
    std::string out;
    auto add = [&out](const std::string& text) { out += text; };
    add("Corvath Diurnal Report\r\n");
    add(reports::Format("%s\r\n", in.varName.c_str()));
    if (in.varId >= 11 && in.varId <= 22 && !a.m_strModelDesc.empty())
        add(reports::Format("Station: %s   Model:%s\r\n\r\n", a.m_strTitle.c_str(),
                            a.m_strModelDesc.c_str()));
    else
        add(reports::Format("Station: %s\r\n\r\n", a.m_strTitle.c_str()));
    add(reports::Format(" Time Frame: %d/%d - %d/%d\r\n", in.startMonth, in.startDay, in.endMonth,
                        in.endDay));
    add(reports::Format(" Data Years: %d - %d\r\n", in.startYear, in.endYear));
    add("\r\n");
    if (in.varId == kWindDirection)
        add("               Mode Values by Hour of Day by Date\r\n                           "
            "Hour\r\n");
    else
        add("                Avg Values by Hour of Day by Date\r\n                           "
            "Hour\r\n");
    add("Date    0     1     2     3     4     5     6     7     8     9    10    11    12    13 "
        "   14    15    16    17    18    19    20    21    22    23\r\n");
    add(std::string(149, '-') + "\r\n");

    // The days of the window on a leap-year calendar, so that 29 February has a line.
    const auto clampDay = [](int month, int day)
    {
        static const int kLength[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return std::clamp(day, 1, kLength[std::clamp(month, 1, 12) - 1]);
    };
    const int first = DayOfYear366(2000, in.startMonth, clampDay(in.startMonth, in.startDay));
    const int last = DayOfYear366(2000, in.endMonth, clampDay(in.endMonth, in.endDay));
    std::vector<int> days;
    if (first <= last)
        for (int d = first; d <= last; ++d)
            days.push_back(d);
    else
    {
        for (int d = first; d <= 366; ++d)
            days.push_back(d);
        for (int d = 1; d <= last; ++d)
            days.push_back(d);
    }
    const std::string format = std::string("%") + GetVariableFormat(in.varId) + " ";
    for (int d366 : days)
    {
        int y = 0, m = 0, d = 0;
        DateFromDayOfYear366(2000, d366 - 1, y, m, d);
        add(reports::Format("%2d/%2d", m, d));
        const Day* day = a.GetDay(in.varId, d366 - 1);
        for (int h = 0; h < 24; ++h)
        {
            const HourCell* cell = day ? &day->m_hours[static_cast<std::size_t>(h)] : nullptr;
            if (!cell || cell->Count() == 0)
            {
                add("      ");
                continue;
            }
            const double v = in.varId == kWindDirection ? cell->Mode() : cell->Mean();
            char text[64];
            std::snprintf(text, sizeof text, format.c_str(), v);
            add(text);
        }
        add("\r\n");
    }
    add(reports::Format("\r\n%ld weather observations used.\r\n%s\r\n", a.m_nRecords,
                        a.m_strRunStamp.c_str()));
    return out;
}

// ---- graph series ---------------------------------------------------------------------------

double ChooseTickStep(double m)
{
    static const double kLimits[][2] = {{0.15, 0.01}, {0.6, 0.05}, {1.25, 0.1},  {2.5, 0.25},
                                        {5, 0.5},     {10, 1},     {25, 2},      {50, 5},
                                        {100, 10},    {250, 20},   {500, 50},    {1000, 100},
                                        {2500, 200},  {5000, 500}, {10000, 1000}};
    for (const auto& limit : kLimits)
        if (m < limit[0])
            return limit[1];
    const double q = m / 10.0;
    const int b = static_cast<int>(std::log10(q));
    if (b <= 0)
        return q;
    const double power = std::pow(10.0, b);
    return std::floor(std::floor(q / power) * power);
}

DiurnalSeries PrepareSeries(const CDiurnalAnalysis& analysis, int varId)
{
    DiurnalSeries s;
    double max = 0.0;
    bool any = false;
    for (int d = 0; d < 366; ++d)
        if (const Day* day = analysis.GetDay(varId, d))
            for (const HourCell& cell : day->m_hours)
                if (cell.Count() > 0)
                {
                    max = any ? std::max(max, cell.Mean()) : cell.Mean();
                    any = true;
                }
    s.max = std::max(max, 0.1);
    if (varId == kWindDirection)
    {
        s.tickStep = 1;
        s.max = 9;
    }
    else
        s.tickStep = ChooseTickStep(s.max);

    for (int h = 0; h < 24; ++h)
    {
        HourCell hourCell;
        for (int d = 0; d < 366; ++d)
        {
            const Day* day = analysis.GetDay(varId, d);
            if (!day)
                continue;
            const HourCell& cell = day->m_hours[static_cast<std::size_t>(h)];
            if (cell.Count() == 0)
                continue;
            if (varId == kWindDirection)
                for (double v : cell.Values())
                    hourCell.Add(v, true);
            else
                hourCell.Add(cell.Mean(), false);
        }
        if (hourCell.Count() > 0)
        {
            s.has[static_cast<std::size_t>(h)] = true;
            s.value[static_cast<std::size_t>(h)] =
                varId == kWindDirection ? hourCell.Mode() : hourCell.Mean();
        }
    }
    return s;
}

} // namespace hourly
