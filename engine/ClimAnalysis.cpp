#include "engine/ClimAnalysis.h"

#include "db/Filters.h"
#include "db/StateFiles.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "engine/LFIEngine.h"
#include "engine/RawClim.h"
#include "engine/SigWeights.h"
#include "engine/SowSets.h"
#include "engine/SqlColumns.h"
#include "engine/StateOfWeather.h"
#include "engine/WeatherFunctions.h"
#include "vornex/Vornex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

using namespace sqlcol;

namespace
{
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// The station id of a pass label ("id - name"): its first six characters, cut before " - ".
std::string StationOfLabel(const std::string& label)
{
    std::string id = label.substr(0, std::min<std::size_t>(label.size(), 6));
    const auto dash = label.find(" - ");
    if (dash != std::string::npos && dash < id.size())
        id = label.substr(0, dash);
    return Trim(id);
}

// The year condition of a date column: the run's years, or the years outside them.
std::string YearCondition(const std::string& column, bool outside)
{
    return outside ? "(" + column + " < ?2 OR " + column + " >= ?3)"
                   : "(" + column + " >= ?2 AND " + column + " < ?3)";
}

bool InAnnualWindow(int sm, int sd, int em, int ed, int month, int day)
{
    const int start = sm * 100 + sd;
    const int end = em * 100 + ed;
    const int md = month * 100 + day;
    return start <= end ? (md >= start && md <= end) : (md >= start || md <= end);
}

// Length of a month on the 366-day calendar.
int MonthDays366(int month)
{
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1];
}

} // namespace

// ---- the working set ----------------------------------------------------------------------

bool ClimWorkingSet::IsSIG() const
{
    return filters::IsSigEntry(TrimRight(key));
}

ClimWorkingSet ClimWorkingSet::FromRow(const CCorvathSet& row)
{
    ClimWorkingSet ws;
    ws.description = row.m_Description;
    ws.key = row.m_SIGStation;
    ws.startYear = static_cast<int>(row.m_StartYear);
    ws.endYear = static_cast<int>(row.m_EndYear);
    ws.startMonth = row.m_StartMonth;
    ws.endMonth = row.m_EndMonth;
    ws.startDay = static_cast<int>(row.m_StartDay);
    ws.endDay = static_cast<int>(row.m_EndDay);
    ws.periodLength = row.m_PeriodLength;
    ws.use78 = row.m_Use78;
    return ws;
}

std::string ClimWorkingSet::SIGName() const
{
    if (!filters::IsSigEntry(key))
        return std::string();
    // Cut as every SIG name is compared: 20 characters (never bytes), trailing blanks off.
    return filters::SigKey(key.substr(6));
}

std::string ClimWorkingSet::StationID() const
{
    return Trim(key.substr(0, std::min<std::size_t>(key.size(), 6)));
}

// ---- construction ---------------------------------------------------------------------------

CClimAnalysis::CClimAnalysis(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CClimAnalysis::~CClimAnalysis()
{
    // Its state files stay (until the database closes) but no longer need to keep their names.
    statefiles::Release(this);
}

std::vector<std::filesystem::path> CClimAnalysis::StateFiles() const
{
    std::vector<std::filesystem::path> files;
    for (const auto& f : m_stateFiles)
        files.push_back(f.second);
    return files;
}

std::filesystem::path CClimAnalysis::StateFileOf(const std::string& stationID) const
{
    const std::string id = Trim(stationID);
    for (const auto& f : m_stateFiles)
        if (f.first == id)
            return f.second;
    return {};
}

std::string CClimAnalysis::StateProblem(const std::string& stationID) const
{
    const auto it = m_stateProblems.find(Trim(stationID));
    return it == m_stateProblems.end() ? std::string() : it->second;
}

Vornex& CClimAnalysis::Library()
{
    if (m_pVornex)
        return *m_pVornex;
    if (!m_ownVornex)
        m_ownVornex = std::make_unique<Vornex>();
    return *m_ownVornex;
}

std::filesystem::path CClimAnalysis::DatabaseFolder() const
{
    if (!m_pDatabase)
        return {};
    return m_pDatabase->GetPath().parent_path();
}

bool CClimAnalysis::Pump()
{
    if (!m_working)
        return true;
    if (!m_working->Pump() || m_working->Cancelled())
        m_cancelled = true;
    return !m_cancelled;
}

void CClimAnalysis::ReportDatabaseError(const CDBException& e)
{
    m_databaseError = true;
    // What was not done, then why: the database's own words ("database or disk is full" when
    // the disk has no room for the engine's working files).
    const std::string text =
        "ERROR: The analysis stopped at a database error, so no report was made.\n" +
        e.GetErrorMessage();
    if (m_pBatchProgress)
    {
        m_pBatchProgress->Report(text);
        return;
    }
    platform::Get().Message(text, "Corvath", platform::Buttons::Ok, platform::Icon::Warning);
}

// ---- readers of a finished run ---------------------------------------------------------------

COleDateTime CClimAnalysis::GetPeriodStart(int period) const
{
    if (period < 0 || period >= GetPeriodCount())
        return COleDateTime::Null();
    const PeriodSpan& p = m_periods[period];
    return COleDateTime(m_firstYear, p.month, p.startDay, 0, 0, 0);
}

COleDateTime CClimAnalysis::GetPeriodEnd(int period) const
{
    if (period < 0 || period >= GetPeriodCount())
        return COleDateTime::Null();
    const PeriodSpan& p = m_periods[period];
    return COleDateTime(m_lastYear, p.month, p.endDay, 0, 0, 0);
}

int CClimAnalysis::GetPeriodIndex(const COleDateTime& date) const
{
    if (!date.IsValid())
        return -1;
    return m_dayTable.PeriodOf(date.GetMonth(), date.GetDay());
}

bool CClimAnalysis::HasBins(int id) const
{
    return id >= 0 && id < kVariableSlots && !m_bins[id].empty();
}

const std::vector<CPeriodBin>& CClimAnalysis::Bins(int id) const
{
    static const std::vector<CPeriodBin> none;
    return HasBins(id) ? m_bins[id] : none;
}

const CPeriodBin* CClimAnalysis::GetBin(int id, int period) const
{
    if (!HasBins(id) || period < 0 || period >= static_cast<int>(m_bins[id].size()))
        return nullptr;
    return &m_bins[id][period];
}

int CClimAnalysis::CountUserVariables() const
{
    return static_cast<int>(std::count_if(m_ids.begin(), m_ids.end(), IsUserVariable));
}

int CClimAnalysis::FindVariableSlot(const std::string& shortName) const
{
    for (int id = 0; id < kVariableSlots; ++id)
        if (m_strShortNames[id] == shortName && HasBins(id))
            return id;
    return kNoVariableSlot;
}

COleDateTime CClimAnalysis::GetLastDataDate() const
{
    if (!m_ids.empty() && HasBins(m_ids.front()) && !m_periods.empty())
    {
        const std::vector<CPeriodBin>& bins = m_bins[m_ids.front()];
        for (int offset = m_lastYear - m_firstYear; offset >= 0; --offset)
            for (int j = GetPeriodCount() - 1; j >= 0; --j)
                if (bins[j].YearCount(offset) > 0)
                    return COleDateTime(m_firstYear + offset, m_periods[j].month,
                                        m_periods[j].startDay, 0, 0, 0);
    }
    return GetPeriodEnd(GetPeriodCount() - 1);
}

std::string CClimAnalysis::FormatModelDescriptor(const ClimStation& station) const
{
    const int model = station.use88.value_or(0) != 0 ? 8 : 7;
    char text[128];
    if (!m_workingSet.IsSIG())
        std::snprintf(text, sizeof text, "%d%s%ld%c%c%ld", model, station.nfdrsFM.c_str(),
                      station.slopeCls.value_or(0), station.herbAnnual.value_or(0) ? 'A' : 'P',
                      station.deciduous.value_or(0) ? 'D' : 'E', station.climateCls.value_or(0));
    else
        std::snprintf(text, sizeof text, "%d%s", model, station.nfdrsFM.c_str());
    return text;
}

// ---- bins -----------------------------------------------------------------------------------

void CClimAnalysis::AllocateBins(const std::vector<PeriodSpan>& periods, int firstYear,
                                 int lastYear,
                                 std::array<std::vector<CPeriodBin>, kVariableSlots>& bins) const
{
    for (auto& slot : bins)
        slot.clear();
    for (int id : m_ids)
    {
        std::vector<CPeriodBin>& slot = bins[id];
        slot.reserve(periods.size());
        for (const PeriodSpan& p : periods)
            slot.emplace_back(BinDate{firstYear, p.month, p.startDay},
                              BinDate{lastYear, p.month, p.endDay});
    }
}

bool CClimAnalysis::AnyValue() const
{
    for (int id : m_ids)
        for (const CPeriodBin& bin : m_bins[id])
            if (bin.GetCount() > 0)
                return true;
    return false;
}

void CClimAnalysis::PrepareResults(const std::vector<int>& ids, const ClimWorkingSet& workingSet)
{
    m_ids.clear();
    for (int id : ids)
        if (id >= 0 && id < kVariableSlots &&
            std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
            m_ids.push_back(id);
    m_workingSet = workingSet;
    m_firstYear = std::min(workingSet.startYear, workingSet.endYear);
    m_lastYear = std::max(workingSet.startYear, workingSet.endYear);
    m_periods = CutAnnualWindow(MonthFromName(workingSet.startMonth), workingSet.startDay,
                                MonthFromName(workingSet.endMonth), workingSet.endDay,
                                ParsePeriodLength(workingSet.periodLength));
    m_dayTable = PeriodDayTable(m_periods);
    AllocateBins(m_periods, m_firstYear, m_lastYear, m_bins);
    m_fireDays = FireDayTable(m_lastYear - m_firstYear + 1, static_cast<int>(m_periods.size()));
}

bool CClimAnalysis::AddResultValue(int id, int period, int year, double value, bool leapDay)
{
    if (id < 0 || id >= kVariableSlots || period < 0 ||
        period >= static_cast<int>(m_bins[id].size()))
        return false;
    return m_bins[id][period].Add(value, year, leapDay);
}

void CClimAnalysis::CloseResults()
{
    for (int id : m_ids)
        for (CPeriodBin& bin : m_bins[id])
            if (!bin.IsFinalized())
                bin.Finalize();
}

// ---- the run --------------------------------------------------------------------------------

int CClimAnalysis::RunClimatology(CClimateSet& options, const ClimWorkingSet& workingSet)
{
    platform::BusyCursor busy;
    m_bAuxiliary = false;
    m_pClimateSet = &options;
    std::vector<int> ids;
    try
    {
        ids = options.SelectedOutputIds();
    }
    catch (const CDBException& e)
    {
        ReportDatabaseError(e);
        return kClimDatabaseError;
    }
    if (ids.empty())
        return kClimNoOutput;
    return Run(ids, workingSet, false);
}

int CClimAnalysis::RunClimatology(CClimateSet& options, CCorvathSet& workingSet)
{
    m_pWorkingSetRow = CopyOfRun(workingSet);
    return RunClimatology(options, ClimWorkingSet::FromRow(*m_pWorkingSetRow));
}

int CClimAnalysis::Run(const std::vector<int>& ids, CCorvathSet& workingSet, bool auxiliary)
{
    m_pWorkingSetRow = CopyOfRun(workingSet);
    return Run(ids, ClimWorkingSet::FromRow(*m_pWorkingSetRow), auxiliary);
}

namespace
{
// The "Working" service of a run on a worker thread: texts go to the batch progress, Pump
// answers its terminate request, and nothing is drawn.
class BatchWorking : public platform::Working
{
public:
    explicit BatchWorking(BatchProgress& progress) : m_progress(progress) {}
    void SetCaption(const std::string&) override {}
    void SetMessage(const std::string& message) override { m_progress.SetText(message); }
    void SetCount(long) override {}
    void SetProgress(int) override {}
    bool Pump() override { return !m_progress.Terminating(); }
    bool Cancelled() const override { return m_progress.Terminating(); }
    void Reset() override {}

private:
    BatchProgress& m_progress;
};
} // namespace

int CClimAnalysis::RunBatch(const std::vector<int>& ids, CCorvathSet& workingSet, bool auxiliary,
                            BatchProgress& progress)
{
    m_pBatchProgress = &progress;
    int result = kClimDatabaseError;
    try
    {
        result = Run(ids, workingSet, auxiliary);
    }
    catch (...)
    {
        m_pBatchProgress = nullptr;
        throw;
    }
    m_pBatchProgress = nullptr;
    if (progress.Terminating())
        result = kClimCancelled;
    return result;
}

int CClimAnalysis::Run(const std::vector<int>& ids, const ClimWorkingSet& workingSet,
                       bool auxiliary)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return kClimDatabaseError;
    m_bAuxiliary = auxiliary;
    m_cancelled = false;
    m_databaseError = false;
    std::optional<platform::BusyCursor> busy;
    if (m_pBatchProgress)
    {
        m_working = std::make_unique<BatchWorking>(*m_pBatchProgress);
        m_pBatchProgress->SetText(auxiliary ? "Processing Auxiliary Years Data"
                                            : "Processing Data");
    }
    else
    {
        m_working = platform::Get().StartWorking(auxiliary ? "Processing Auxiliary Years Data"
                                                           : "Processing...");
        busy.emplace();
    }
    if (m_working)
        m_working->Reset();

    m_ids.clear();
    for (int id : ids)
        if (id >= 0 && id < kVariableSlots &&
            std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
            m_ids.push_back(id);
    m_workingSet = workingSet;
    m_models = ModelFlagsFor(m_ids);
    m_nRecordsProcessed = 0;
    m_nUserValueRows = 0;
    m_bCustomInitUsed = false;
    m_bNoDataTold = false;
    m_fireDays.Clear();
    m_stateDate.reset();
    m_passedOverMembers.clear();
    m_firstYear = workingSet.startYear;
    m_lastYear = workingSet.endYear;
    if (m_lastYear < m_firstYear)
        std::swap(m_firstYear, m_lastYear);

    int result = kClimDone;
    try
    {
        if (auxiliary)
        {
            std::vector<std::string> stations;
            if (workingSet.IsSIG())
            {
                CStatement members = m_pDatabase->Prepare(
                    "SELECT [StationID] FROM [cvrSIGCatalog] WHERE RTRIM([SIG]) = ?1");
                members.Bind(1, workingSet.SIGName());
                while (members.Step())
                    stations.push_back(Trim(Text(members.get(), 0)));
            }
            else
                stations.push_back(workingSet.StationID());
            WidenYears(stations);
        }

        m_periods = CutAnnualWindow(MonthFromName(workingSet.startMonth), workingSet.startDay,
                                    MonthFromName(workingSet.endMonth), workingSet.endDay,
                                    ParsePeriodLength(workingSet.periodLength));
        m_dayTable = PeriodDayTable(m_periods);
        AllocateBins(m_periods, m_firstYear, m_lastYear, m_bins);

        if (!workingSet.IsSIG())
        {
            const std::string id = workingSet.StationID();
            const ClimStation station = ReadClimStation(*m_pDatabase, id);
            m_strStationName = station.name;
            m_strFuelModel = FormatModelDescriptor(station);
            result = ComputeStation(id + " - " + station.name, std::string());
        }
        else
            result = RunSIG();
    }
    catch (const CDBException& e)
    {
        ReportDatabaseError(e);
        result = kClimDatabaseError;
    }
    if (m_databaseError)
        result = kClimDatabaseError;

    // A database error has been reported already and is not "no data".
    if (result != kClimDatabaseError && !AnyValue())
    {
        if (!auxiliary)
        {
            if (!m_pBatchProgress && !m_bNoDataTold)
                platform::Get().Message("Error: No valid data values found.", "Corvath",
                                        platform::Buttons::Ok, platform::Icon::None);
            result = kClimNoData;
        }
    }

    if (m_bReadFires && result == kClimDone)
    {
        try
        {
            ReadFires();
        }
        catch (const CDBException& e)
        {
            ReportDatabaseError(e);
            result = kClimDatabaseError;
        }
    }

    if (m_working)
    {
        Pump();
        if (m_cancelled)
            result = kClimCancelled;
    }
    else if (m_cancelled)
        result = kClimCancelled;
    m_working.reset();
    return result;
}

void CClimAnalysis::WidenYears(const std::vector<std::string>& stations)
{
    auto widen = [this](const std::optional<COleDateTime>& date)
    {
        if (!date || !date->IsValid())
            return;
        m_firstYear = std::min(m_firstYear, date->GetYear());
        m_lastYear = std::max(m_lastYear, date->GetYear());
    };
    for (const std::string& station : stations)
    {
        CStatement s = m_pDatabase->Prepare(
            "SELECT MIN([ObsDate]), MAX([ObsDate]) FROM [WXObs] WHERE [StationID] = ?1 AND "
            "[DailyObs] = 1");
        s.Bind(1, station);
        if (s.Step())
        {
            widen(OptDate(s.get(), 0));
            widen(OptDate(s.get(), 1));
        }
        if (CountUserVariables() > 0 && m_pDatabase->TableExists("cvrUserVals"))
        {
            CStatement u = m_pDatabase->Prepare(
                "SELECT MIN([ObsDate]), MAX([ObsDate]) FROM [cvrUserVals] WHERE [StationID] = ?1");
            u.Bind(1, station);
            if (u.Step())
            {
                widen(OptDate(u.get(), 0));
                widen(OptDate(u.get(), 1));
            }
        }
    }
}

// ---- the daily station pass -----------------------------------------------------------------

int CClimAnalysis::ComputeStation(const std::string& label, const std::string& sigKey)
{
    try
    {
        return StationPass(label, sigKey);
    }
    catch (const CDBException& e)
    {
        ReportDatabaseError(e);
        return kClimDatabaseError;
    }
}

int CClimAnalysis::StationPass(const std::string& label, const std::string& sigKey)
{
    CDatabase& db = *m_pDatabase;
    // A SIG keeps the flag when any of its members used a custom initialisation.
    if (sigKey.empty())
        m_bCustomInitUsed = false;
    if (m_working)
        m_working->SetMessage("Reading: " + label);

    const std::string stationID = StationOfLabel(label);
    const ClimStation station = ReadClimStation(db, stationID);
    DayModels models(db, station, LiveFuelKey(station, stationID, sigKey), m_models, Library());
    const std::vector<ClimDayRecord> records =
        ReadDailyRecords(db, stationID, m_bAuxiliary ? m_workingSet.startYear : m_firstYear,
                         m_bAuxiliary ? m_workingSet.endYear : m_lastYear, m_bAuxiliary);

    DailyRecordOrder order(m_models.library || m_models.canadian);
    // The states a projection goes on from are those at the end of the last day of the annual
    // window, not after the days the pass steps through beyond it (the rest of the last year):
    // leaving the window, the models' state is kept until the window comes round again.
    struct WindowEndState
    {
        Vornex library;
        Canadian canadian;
        COleDateTime day;
    };
    std::optional<WindowEndState> windowEnd;
    std::optional<COleDateTime> lastWindowDay;
    bool inWindow = false;
    bool firstDay = true;
    long counter = 0;
    for (std::size_t i = 0; i < records.size(); i = NextDailyRecord(records, i))
    {
        if (++counter % 10 == 0 && m_working)
        {
            if (!Pump())
                break;
            m_working->SetCount(counter / 10);
        }
        const ClimDayRecord& record = records[i];
        if (!order.Take(record))
            continue;
        const bool dayInWindow = m_dayTable.PeriodOfDay366(record.day366) >= 0;
        if (inWindow && !dayInWindow && lastWindowDay)
            windowEnd.emplace(models.Library(), models.CanadianModel(), *lastWindowDay);
        inWindow = dayInWindow;
        if (dayInWindow)
            lastWindowDay = COleDateTime(record.year, record.month, record.day, 0, 0, 0);
        if (order.NewYear() && models.StartYear(record.stationID, record.year))
            m_bCustomInitUsed = true;
        models.Step(record, firstDay);
        AddDayValues(record, models);
        ++m_nRecordsProcessed;
        firstDay = false;
    }
    if (inWindow && lastWindowDay)
        windowEnd.emplace(models.Library(), models.CanadianModel(), *lastWindowDay);

    if (CountUserVariables() > 0)
        m_nUserValueRows += ReadUserVariables(label);

    if (m_working && !Pump())
        return kClimCancelled;
    if (m_cancelled)
        return kClimCancelled;

    // A SIG member's one-day bins are only summed into the SIG's days; they need no closing.
    if (!m_sigMemberPass)
        for (int id : m_ids)
            for (CPeriodBin& bin : m_bins[id])
                bin.Finalize();

    // A pass without a day in the window leaves the states where its last record left them.
    const Vornex& library = windowEnd ? windowEnd->library : models.Library();
    const Canadian& canadian = windowEnd ? windowEnd->canadian : models.CanadianModel();
    if (windowEnd && (!m_stateDate || *m_stateDate < windowEnd->day))
        m_stateDate = windowEnd->day;
    if (m_models.library)
    {
        // One state file per station, in the folder of this run's database, under a name no
        // file of another's holds.
        const std::string id = Trim(stationID);
        const statefiles::Written written =
            statefiles::Write(m_pDatabase, this, DatabaseFolder(), id, library.StateText());
        std::erase_if(m_stateFiles, [&](const auto& f) { return f.first == id; });
        m_stateProblems.erase(id);
        if (written.path.empty())
            m_stateProblems[id] = written.problem;
        else
            m_stateFiles.emplace_back(id, written.path);
    }
    if (m_models.canadian)
    {
        canadian.CopyState(m_canadianState);
        // Each SIG member goes on from its own codes.
        canadian.CopyState(m_canadianStates[Trim(stationID)]);
    }
    return kClimDone;
}

std::string CClimAnalysis::LiveFuelKey(const ClimStation& station, const std::string& stationID,
                                       const std::string& sigKey)
{
    // The station's parameters, or the SIG's when the SIG has its own row.
    CDatabase& db = *m_pDatabase;
    std::string key = station.found ? Trim(station.stationID) : stationID;
    if (sigKey.size() > 1 && db.TableExists("cvrLFI"))
    {
        CStatement s = db.Prepare("SELECT 1 FROM [cvrLFI] WHERE [SIG_Station] = ?1");
        s.Bind(1, sigKey);
        if (s.Step())
            key = sigKey;
    }
    return key;
}

void CClimAnalysis::AddDayValues(const ClimDayRecord& record, DayModels& models)
{
    // A day in no period still steps the models but adds no value.
    const int period = m_dayTable.PeriodOfDay366(record.day366);
    if (period < 0)
        return;
    DayValues values(record, models);
    for (int id : m_ids)
    {
        if (id >= kComputedVariables || m_bins[id].empty())
            continue;
        double v = 0;
        if (values.Get(id, v))
            m_bins[id][period].Add(v, record.year, record.day366 == clim::kLeapDay366);
    }
}

// ---- user variables -------------------------------------------------------------------------

bool CClimAnalysis::MemberHasRecords(const std::string& stationID)
{
    CStatement any = m_pDatabase->Prepare("SELECT 1 FROM [WXObs] WHERE [StationID] = ?1 AND "
                                          "[DailyObs] = 1 AND " +
                                          YearCondition("[ObsDate]", m_bAuxiliary) + " LIMIT 1");
    any.Bind(1, stationID);
    any.Bind(2, YearStartText(m_bAuxiliary ? m_workingSet.startYear : m_firstYear));
    any.Bind(3, YearEndText(m_bAuxiliary ? m_workingSet.endYear : m_lastYear));
    return any.Step();
}

int CClimAnalysis::ReadUserVariables(const std::string& label, bool addValues)
{
    CDatabase& db = *m_pDatabase;
    if (m_working)
        m_working->SetMessage("Reading User Variables: " + label);
    if (!db.TableExists("cvrUserVals") || !db.TableExists("cvrUserVars"))
        return 0;

    // The value columns that exist in cvrUserVals.
    std::vector<std::string> columns;
    {
        CStatement info = db.Prepare("PRAGMA table_info([cvrUserVals])");
        while (info.Step())
            columns.push_back(Text(info.get(), 1));
    }
    std::vector<std::pair<int, std::string>> slots;
    CStatement def = db.Prepare("SELECT [UserVarID] FROM [cvrUserVars] WHERE [VarID] = ?1");
    for (int id = kFirstUserVariable; id < kVariableSlots; ++id)
    {
        if (m_bins[id].empty())
            continue;
        def.Reset();
        def.Bind(1, static_cast<std::int64_t>(id + 1));
        if (!def.Step() || IsNull(def.get(), 0))
            continue;
        const std::string column = std::to_string(sqlite3_column_int64(def.get(), 0));
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            slots.emplace_back(id, column);
    }

    std::string select = "SELECT [ObsDate]";
    for (const auto& slot : slots)
        select += "," + SqlBracket(slot.second);
    select += " FROM [cvrUserVals] WHERE [StationID] = ?1 AND " +
              YearCondition("[ObsDate]", m_bAuxiliary) + " ORDER BY [ObsDate]";
    CStatement s = db.Prepare(select);
    s.Bind(1, StationOfLabel(label));
    s.Bind(2, YearStartText(m_bAuxiliary ? m_workingSet.startYear : m_firstYear));
    s.Bind(3, YearEndText(m_bAuxiliary ? m_workingSet.endYear : m_lastYear));
    const int sm = MonthFromName(m_workingSet.startMonth);
    const int em = MonthFromName(m_workingSet.endMonth);
    int rows = 0;
    long counter = 0;
    while (s.Step())
    {
        if (m_working)
        {
            if (!Pump())
                break;
            m_working->SetCount(++counter);
        }
        const auto date = OptDate(s.get(), 0);
        if (!date || !date->IsValid())
            continue;
        if (!InAnnualWindow(sm, m_workingSet.startDay, em, m_workingSet.endDay, date->GetMonth(),
                            date->GetDay()))
            continue;
        const int period = GetPeriodIndex(*date);
        const bool leapDay = date->GetMonth() == 2 && date->GetDay() == 29;
        if (period >= 0 && addValues)
            for (std::size_t k = 0; k < slots.size(); ++k)
            {
                const int column = static_cast<int>(k) + 1;
                const int type = sqlite3_column_type(s.get(), column);
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                    m_bins[slots[k].first][period].Add(sqlite3_column_double(s.get(), column),
                                                       date->GetYear(), leapDay);
            }
        ++rows;
    }
    return rows;
}

// ---- the SIG combination --------------------------------------------------------------------

int CClimAnalysis::RunSIG()
{
    CDatabase& db = *m_pDatabase;
    struct Member
    {
        std::string stationID;
        double weight;
    };
    std::vector<Member> members;
    {
        CStatement s = db.Prepare("SELECT [StationID],[WeightFactor] FROM [cvrSIGCatalog] "
                                  "WHERE RTRIM([SIG]) = ?1 ORDER BY [WeightFactor]");
        s.Bind(1, m_workingSet.SIGName());
        while (s.Step())
            members.push_back({Trim(Text(s.get(), 0)), OptDouble(s.get(), 1).value_or(0.0)});
    }
    if (members.empty())
    {
        const char* text = "ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n";
        if (m_pBatchProgress)
            m_pBatchProgress->Report(text);
        else
            platform::Get().Message(text, "Corvath", platform::Buttons::Ok, platform::Icon::None);
        return kClimNoMembers;
    }
    // Weights that add up to 0 give no weighted value on any day: the group is refused by its
    // name and weights, not as a group without data.
    {
        std::vector<SigMemberWeight> weights;
        for (const Member& m : members)
            weights.push_back({m.stationID, m.weight});
        if (WeightsAddUpToZero(weights))
        {
            const std::string text = SigWeightsMessage(m_workingSet.SIGName(), weights);
            if (m_pBatchProgress)
                m_pBatchProgress->Report(text);
            else
                platform::Get().Message(text, "Corvath", platform::Buttons::Ok,
                                        platform::Icon::None);
            m_bNoDataTold = true;
            return kClimNoData;
        }
    }

    // The SIG's own periods and bins are set aside while the members run on one-day periods.
    std::vector<PeriodSpan> sigPeriods = std::move(m_periods);
    PeriodDayTable sigDays = m_dayTable;
    std::array<std::vector<CPeriodBin>, kVariableSlots> sigBins;
    for (int id = 0; id < kVariableSlots; ++id)
        sigBins[id] = std::move(m_bins[id]);

    const std::vector<PeriodSpan> daily =
        CutAnnualWindow(MonthFromName(m_workingSet.startMonth), m_workingSet.startDay,
                        MonthFromName(m_workingSet.endMonth), m_workingSet.endDay, 1);
    const int nDaily = static_cast<int>(daily.size());
    const int nYears = m_lastYear - m_firstYear + 1;
    const std::size_t nIds = m_ids.size();
    // Per year index that has a value, and per selected id and daily period: the summed weights
    // and weighted values of the members with a value. Years without values take no room.
    struct YearCells
    {
        std::vector<double> weights, values;
    };
    std::map<int, YearCells> cells;
    auto yearCells = [&](int y) -> YearCells&
    {
        YearCells& c = cells[y];
        if (c.weights.empty())
        {
            c.weights.assign(nIds * static_cast<std::size_t>(nDaily), 0.0);
            c.values.assign(nIds * static_cast<std::size_t>(nDaily), 0.0);
        }
        return c;
    };

    int result = kClimDone;
    bool descriptorSet = false;
    try
    {
        for (const Member& member : members)
        {
            if (m_working && !Pump())
                break;
            m_periods = daily;
            m_dayTable = PeriodDayTable(daily);
            AllocateBins(daily, m_firstYear, m_lastYear, m_bins);

            const ClimStation station = ReadClimStation(db, member.stationID);
            if (!descriptorSet)
            {
                m_strFuelModel = FormatModelDescriptor(station);
                descriptorSet = true;
            }
            const bool hasRecords = station.found && MemberHasRecords(member.stationID);
            // A member without a station row or without observations is passed over.
            if (!hasRecords)
            {
                const int first = m_bAuxiliary ? m_workingSet.startYear : m_firstYear;
                const int last = m_bAuxiliary ? m_workingSet.endYear : m_lastYear;
                char years[64];
                if (first == last)
                    std::snprintf(years, sizeof years, "%d", first);
                else
                    std::snprintf(years, sizeof years, "%d - %d", first, last);
                m_passedOverMembers.push_back(
                    {member.stationID,
                     !station.found ? "it has no station record"
                     : m_bAuxiliary ? std::string("it has no daily observations outside ") + years
                                    : std::string("it has no daily observations in ") + years});
            }
            else
            {
                m_sigMemberPass = true;
                result = StationPass(member.stationID + " - " + station.name, m_workingSet.key);
                m_sigMemberPass = false;
                // The member's value of a day and year is the mean of its values there.
                std::vector<std::pair<int, double>> dayValues;
                for (std::size_t k = 0; k < nIds; ++k)
                {
                    const std::vector<CPeriodBin>& bins = m_bins[m_ids[k]];
                    for (int d = 0; d < nDaily; ++d)
                    {
                        if (bins[d].GetCount() == 0)
                            continue;
                        dayValues.clear();
                        bins[d].ForEachValue(
                            [&](int y, double v)
                            {
                                if (y < nYears)
                                    dayValues.emplace_back(y, v);
                            });
                        std::stable_sort(dayValues.begin(), dayValues.end(),
                                         [](const auto& a, const auto& b)
                                         { return a.first < b.first; });
                        for (std::size_t i = 0; i < dayValues.size();)
                        {
                            const int y = dayValues[i].first;
                            double sum = 0.0;
                            int count = 0;
                            for (; i < dayValues.size() && dayValues[i].first == y; ++i)
                            {
                                sum += dayValues[i].second;
                                ++count;
                            }
                            YearCells& c = yearCells(y);
                            const std::size_t cell = k * nDaily + d;
                            c.weights[cell] += member.weight;
                            c.values[cell] += member.weight * (sum / count);
                        }
                    }
                }
            }
            if (result == kClimCancelled)
                break;
        }
    }
    catch (const CDBException& e)
    {
        ReportDatabaseError(e);
        result = kClimDatabaseError;
    }
    m_sigMemberPass = false;

    // Put the SIG's periods and bins back and add the weighted daily means.
    for (int id = 0; id < kVariableSlots; ++id)
        m_bins[id] = std::move(sigBins[id]);
    m_periods = std::move(sigPeriods);
    m_dayTable = sigDays;
    if (result == kClimDatabaseError)
        return result;

    if (m_working)
        m_working->SetMessage("Rebuilding Weather Observations for SIG");
    for (int d = 0; d < nDaily; ++d)
    {
        const int period = m_dayTable.PeriodOf(daily[d].month, daily[d].startDay);
        if (period < 0)
            continue;
        for (const auto& [y, c] : cells)
            for (std::size_t k = 0; k < nIds; ++k)
            {
                const std::size_t cell = k * nDaily + d;
                const double w = c.weights[cell];
                if (w > 0)
                    m_bins[m_ids[k]][period].Add(c.values[cell] / w, m_firstYear + y);
            }
    }
    if (result == kClimDone)
        for (int id : m_ids)
            for (CPeriodBin& bin : m_bins[id])
                bin.Finalize();
    return result;
}

// ---- the fire pass --------------------------------------------------------------------------

void CClimAnalysis::ReadFires()
{
    CDatabase& db = *m_pDatabase;
    if (m_working)
    {
        m_working->Reset();
        m_working->SetMessage("Reading Fires Data");
    }
    const int years = m_lastYear - m_firstYear + 1;
    const int periods = GetPeriodCount();
    FireDayBuilder builder(m_firstYear, years, m_dayTable, periods);
    m_fireDays = FireDayTable(years, periods);
    if (!db.TableExists("cvrFireAssociations") || !db.TableExists("Fire"))
        return;

    // The fire filter of the working set's associations (ids are numbers from the table).
    const std::string key =
        m_workingSet.IsSIG() ? m_workingSet.SIGName() : m_workingSet.StationID();
    const std::string clause = FireAssociationClause(db, key);
    if (clause.empty())
        return;

    // The fires of the run's cause choice, by the clause of the fire query (numbers only).
    CStatement fires =
        db.Prepare("SELECT [TotalAcres],[StatisticalCause],[Discovery] FROM [Fire] WHERE (" +
                   clause + ") AND " + YearCondition("[Discovery]", m_bAuxiliary) +
                   filters::CauseClause(m_nFireCause, m_nFireCauseMask) + " ORDER BY [Discovery]");
    // ?1 is not used by this statement; the years are ?2 and ?3.
    fires.Bind(2, YearStartText(m_bAuxiliary ? m_workingSet.startYear : m_firstYear));
    fires.Bind(3, YearEndText(m_bAuxiliary ? m_workingSet.endYear : m_lastYear));
    const int sm = MonthFromName(m_workingSet.startMonth);
    const int em = MonthFromName(m_workingSet.endMonth);
    long count = 0;
    while (fires.Step())
    {
        if (++count % 10 == 0 && m_working)
        {
            if (!Pump())
                return;
            m_working->SetCount(count);
        }
        const auto discovery = OptDate(fires.get(), 2);
        if (!discovery || !discovery->IsValid())
            continue;
        // The fires of the annual window (a period may reach past the window's last day).
        if (!InAnnualWindow(sm, m_workingSet.startDay, em, m_workingSet.endDay,
                            discovery->GetMonth(), discovery->GetDay()))
            continue;
        FireRecord fire;
        fire.year = discovery->GetYear();
        fire.month = discovery->GetMonth();
        fire.day = discovery->GetDay();
        fire.totalAcres = OptDouble(fires.get(), 0).value_or(0.0);
        fire.statisticalCause = static_cast<int>(OptLong(fires.get(), 1).value_or(0));
        builder.Add(fire);
    }
    m_fireDays = builder.Build();
}

// ---- a run from a compiled data set ---------------------------------------------------------

int CClimAnalysis::RunFromRawClim(CRawClim& data, bool auxiliary, const std::string& periodLength)
{
    if (!data.m_pWorkingSet || !m_pDatabase)
        return kClimNoData;
    CDatabase& db = *m_pDatabase;
    {
        // The run's copy of the row says the period length the run takes, and describes the
        // stations as the data set was compiled from them.
        CRunWorkingSet asRun(*data.m_pWorkingSet);
        if (!periodLength.empty())
            asRun.PeriodLength(periodLength);
        const CCorvathSet* compiled = data.m_pAsCompiled.get();
        m_pWorkingSetRow =
            CopyOfRun(*data.m_pWorkingSet, compiled ? compiled->m_pHeldHeader.get() : nullptr);
    }
    m_workingSet = ClimWorkingSet::FromRow(*m_pWorkingSetRow);
    m_bAuxiliary = auxiliary;
    for (std::string& name : m_strShortNames)
        name.clear();

    // Every row of the data set's climate options, in [VarID] order.
    m_pClimateSet = data.m_pClimateSet.get();
    if (m_pClimateSet)
    {
        m_pClimateSet->m_strFilter.clear();
        m_pClimateSet->m_strSort = "[VarID]";
        if (m_pClimateSet->IsOpen())
            m_pClimateSet->Requery();
        else
            m_pClimateSet->Open();
    }
    m_ids.clear();
    for (const auto& block : data.m_pVars)
    {
        const int id = block->EngineId();
        if (id < 0 || id >= kVariableSlots ||
            std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end())
            continue;
        m_ids.push_back(id);
        m_strShortNames[id] = block->m_strShortName;
    }
    if (db.TableExists("cvrUserVars"))
    {
        CStatement s = db.Prepare("SELECT [VarID],[Abbrev] FROM [cvrUserVars] ORDER BY [VarID]");
        while (s.Step())
        {
            const long varId = OptLong(s.get(), 0).value_or(0);
            if (varId >= kFirstUserVariable + 1 && varId <= kVariableSlots)
                m_strShortNames[varId - 1] = Trim(Text(s.get(), 1));
        }
    }

    m_models = ModelFlagsFor(m_ids);
    m_nRecordsProcessed = 0;
    m_recordsWithTempAndRH = 0;
    m_recordsAny = 0;
    m_nUserValueRows = 0;
    m_bCustomInitUsed = false;
    m_fireDays.Clear();
    m_stateDate.reset();
    m_passedOverMembers.clear();
    m_firstYear = std::min(m_workingSet.startYear, m_workingSet.endYear);
    m_lastYear = std::max(m_workingSet.startYear, m_workingSet.endYear);

    // A SIG's members as the data set was compiled from them.
    const std::vector<std::string> members =
        m_workingSet.IsSIG() ? data.m_memberIds : std::vector<std::string>();
    if (auxiliary)
        WidenYears(m_workingSet.IsSIG() ? members
                                        : std::vector<std::string>{m_workingSet.StationID()});

    m_periods = CutAnnualWindow(MonthFromName(m_workingSet.startMonth), m_workingSet.startDay,
                                MonthFromName(m_workingSet.endMonth), m_workingSet.endDay,
                                ParsePeriodLength(m_workingSet.periodLength));
    m_dayTable = PeriodDayTable(m_periods);
    AllocateBins(m_periods, m_firstYear, m_lastYear, m_bins);

    // The header's station name and fuel-model descriptor: the station's, or for a SIG the
    // descriptor of its first member as the SIG pass takes it, as compiled.
    if (!m_workingSet.IsSIG())
        m_strStationName = data.m_modelStation.name;
    m_strFuelModel = FormatModelDescriptor(data.m_modelStation);

    FillBinsFromRawClim(data, members);

    if (m_bReadFires && m_nFireCause != 0)
    {
        // The data set holds every fire: a run of one cause choice reads the fires of that
        // choice as the climatology run does.
        ReadFires();
    }
    else if (m_bReadFires)
    {
        const int years = m_lastYear - m_firstYear + 1;
        const int periods = GetPeriodCount();
        m_fireDays = FireDayTable(years, periods);
        const int sm = MonthFromName(m_workingSet.startMonth);
        const int em = MonthFromName(m_workingSet.endMonth);
        for (int y = m_firstYear; y <= m_lastYear; ++y)
        {
            if (auxiliary && y >= m_workingSet.startYear && y <= m_workingSet.endYear)
                continue;
            const int h = y - data.m_nFirstYear;
            if (h < 0 || h >= static_cast<int>(data.m_pFireDays.size()))
                continue;
            for (int d = 1; d <= 366; ++d)
            {
                const CFireDay& day = data.m_pFireDays[h][d - 1];
                if (day.Empty())
                    continue;
                const int period = m_dayTable.PeriodOfDay366(d);
                if (period < 0)
                    continue;
                // The day's month and day, for the window test of the fire pass.
                int month = 1, dayOfMonth = d;
                while (month < 12 && dayOfMonth > MonthDays366(month))
                    dayOfMonth -= MonthDays366(month++);
                if (!InAnnualWindow(sm, m_workingSet.startDay, em, m_workingSet.endDay, month,
                                    dayOfMonth))
                    continue;
                m_fireDays.At(y - m_firstYear, period).KeepMaxima(day);
            }
        }
    }

    m_pAuxiliary.reset();
    if (!auxiliary && periodLength.empty())
    {
        auto aux = std::make_shared<CClimAnalysis>(m_pDatabase);
        aux->m_bReadFires = m_bReadFires;
        aux->m_nFireCause = m_nFireCause;
        aux->m_nFireCauseMask = m_nFireCauseMask;
        aux->RunFromRawClim(data, true);
        m_pAuxiliary = std::move(aux);
    }
    return AnyValue() ? kClimDone : kClimNoData;
}

long CClimAnalysis::RecordsProcessedFor(const ModelFlags& models) const
{
    if (m_recordsAny < 0)
        return m_nRecordsProcessed;
    // As a station pass takes its records (DailyRecordOrder).
    return models.library || models.canadian ? m_recordsWithTempAndRH : m_recordsAny;
}

void CClimAnalysis::FillBinsFromRawClim(const CRawClim& data,
                                        const std::vector<std::string>& members)
{
    // The blocks of the selected computed variables, and for a SIG its user variables too (the
    // weighted means of the members' user values); a station reads its user values below.
    std::vector<std::pair<const CRawVariable*, std::vector<CPeriodBin>*>> blocks;
    for (int id : m_ids)
    {
        if (m_bins[id].empty())
            continue;
        if (IsUserVariable(id) && !m_workingSet.IsSIG())
            continue;
        if (const CRawVariable* block = data.FindVariable(id))
            blocks.emplace_back(block, &m_bins[id]);
    }
    // A SIG's days are those of the annual window: the climatology's SIG pass combines its
    // members on one-day periods of the window, so a last period that runs past the window's
    // end day (kept whole) holds only the window's days of it, whereas a station's holds all.
    std::optional<PeriodDayTable> sigDays;
    if (m_workingSet.IsSIG())
        sigDays.emplace(CutAnnualWindow(MonthFromName(m_workingSet.startMonth),
                                        m_workingSet.startDay,
                                        MonthFromName(m_workingSet.endMonth),
                                        m_workingSet.endDay, 1));
    for (int y = m_firstYear; y <= m_lastYear; ++y)
    {
        if (m_bAuxiliary && y >= m_workingSet.startYear && y <= m_workingSet.endYear)
            continue;
        const int h = y - data.m_nFirstYear;
        if (h < 0 || h >= data.m_nYears)
            continue;
        // The records of the year, read inside the window or not, as the climatology run counts
        // the records of its station (or member) passes.
        if (h < static_cast<int>(data.m_recordsPerYear.size()))
            m_recordsWithTempAndRH += data.m_recordsPerYear[static_cast<std::size_t>(h)];
        if (h < static_cast<int>(data.m_recordsPerYearAny.size()))
            m_recordsAny += data.m_recordsPerYearAny[static_cast<std::size_t>(h)];
        const bool leap = clim::IsLeapYear(y);
        for (int d = 1; d <= 366; ++d)
        {
            if (d == clim::kLeapDay366 && !leap)
                continue;
            const int period = m_dayTable.PeriodOfDay366(d);
            if (period < 0 || (sigDays && sigDays->PeriodOfDay366(d) < 0))
                continue;
            for (const auto& [block, bins] : blocks)
            {
                const double v = block->Get(h, d - 1);
                if (v == kRawMissing)
                    continue;
                (*bins)[period].Add(v, y, d == clim::kLeapDay366);
            }
        }
    }
    m_nRecordsProcessed = RecordsProcessedFor(m_models);
    if (CountUserVariables() > 0 && !m_workingSet.IsSIG())
        m_nUserValueRows += ReadUserVariables(m_workingSet.StationID());
    else if (CountUserVariables() > 0)
    {
        // The rows the climatology's member passes read: those of the members it does not
        // pass over (their values are the data set's, weighted above).
        for (const std::string& member : members)
            if (ReadClimStation(*m_pDatabase, member).found && MemberHasRecords(member))
                m_nUserValueRows += ReadUserVariables(member, false);
    }
    for (int id : m_ids)
        for (CPeriodBin& bin : m_bins[id])
            if (!bin.IsFinalized())
                bin.Finalize();
}
