#include "engine/ClimAnalysis.h"

#include "db/CorvathDoc.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "engine/LFIEngine.h"
#include "engine/SowSets.h"
#include "engine/StateOfWeather.h"
#include "engine/WeatherFunctions.h"
#include "vornex/Vornex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr double kHalfSecond = 5.787037037037037e-6; // days
constexpr short kMissingWeather = -10000;            // a missing extreme for the library
constexpr double kNoStick = -1000.0;                 // no 10-hour stick reading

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

std::string YearStart(int year)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-01-01 00:00:00", year);
    return text;
}

// The year condition of a date column: the run's years, or the years outside them.
std::string YearCondition(const std::string& column, bool outside)
{
    return outside ? "(" + column + " < ?2 OR " + column + " >= ?3)"
                   : "(" + column + " >= ?2 AND " + column + " < ?3)";
}

bool IsNull(sqlite3_stmt* s, int column)
{
    return sqlite3_column_type(s, column) == SQLITE_NULL;
}

std::optional<long> OptLong(sqlite3_stmt* s, int column)
{
    if (IsNull(s, column))
        return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(s, column));
}

std::optional<double> OptDouble(sqlite3_stmt* s, int column)
{
    if (IsNull(s, column))
        return std::nullopt;
    return sqlite3_column_double(s, column);
}

std::string Text(sqlite3_stmt* s, int column)
{
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// A stored date: ISO text, or a day count for values written as numbers.
std::optional<COleDateTime> OptDate(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column))
    {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return COleDateTime(sqlite3_column_double(s, column));
    default:
    {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        const int length = sqlite3_column_bytes(s, column);
        COleDateTime date = COleDateTime::FromIsoText(text ? text : "", length);
        if (!date.IsValid())
            return std::nullopt;
        return date;
    }
    }
}

int Day366(const COleDateTime& date)
{
    if (!date.IsValid())
        return -1;
    return DayOfYear366(date.GetYear(), date.GetMonth(), date.GetDay());
}

// The library's day of a station date column: 0 (none) when the column is null or invalid.
short LibraryDay(const std::optional<COleDateTime>& date)
{
    if (!date || !date->IsValid())
        return 0;
    return static_cast<short>(std::max(Day366(*date), 0));
}

bool InAnnualWindow(int sm, int sd, int em, int ed, int month, int day)
{
    const int start = sm * 100 + sd;
    const int end = em * 100 + ed;
    const int md = month * 100 + day;
    return start <= end ? (md >= start && md <= end) : (md >= start || md <= end);
}

ClimStation ReadStation(CDatabase& db, const std::string& stationID)
{
    ClimStation st;
    CStatement s = db.Prepare(
        "SELECT [StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],[ClimateCls],[SlopeCls],"
        "[HerbAnnual],[GreenJulian],[FreezeJulian],[StartKBDI],[Deciduous],[AvgPrecip],"
        "[Start1000],[FM1Eq10],[UseStick],[UseDormant],[DormantJulian] FROM [WxStation] "
        "WHERE [StationID] = ?1");
    s.Bind(1, stationID);
    if (!s.Step())
        return st;
    sqlite3_stmt* r = s.get();
    st.found = true;
    st.stationID = Text(r, 0);
    st.name = Text(r, 1);
    st.nfdrsFM = Text(r, 2);
    st.use88 = OptLong(r, 3);
    st.latDegrees = OptDouble(r, 4);
    st.climateCls = OptLong(r, 5);
    st.slopeCls = OptLong(r, 6);
    st.herbAnnual = OptLong(r, 7);
    st.greenJulian = OptDate(r, 8);
    st.freezeJulian = OptDate(r, 9);
    st.startKBDI = OptLong(r, 10);
    st.deciduous = OptLong(r, 11);
    st.avgPrecip = OptDouble(r, 12);
    st.start1000 = OptDouble(r, 13);
    st.fm1Eq10 = OptLong(r, 14);
    st.useStick = OptLong(r, 15);
    st.useDormant = OptLong(r, 16);
    st.dormantJulian = OptDate(r, 17);
    return st;
}
} // namespace

// ---- the working set ----------------------------------------------------------------------

bool ClimWorkingSet::IsSIG() const
{
    return TrimRight(key).size() > 6;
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
    if (key.size() <= 6)
        return std::string();
    return TrimRight(key.substr(6, 20));
}

std::string ClimWorkingSet::StationID() const
{
    return Trim(key.substr(0, std::min<std::size_t>(key.size(), 6)));
}

LibraryDayInputs MakeLibraryInputs(const ClimDayRecord& rec, const ClimStation& station,
                                   int sowUsage, int wetFlagUsage)
{
    using F = ClimDayRecord;
    auto whole = [&rec](F::Field f, long missing)
    { return static_cast<short>(rec.Int(f, missing)); };
    auto opt = [&rec](F::Field f)
    { return rec.Has(f) ? std::optional<int>(static_cast<int>(rec.Get(f))) : std::nullopt; };
    LibraryDayInputs in;
    in.temp = whole(F::Temp, 0);
    in.rh = whole(F::RH, 0);
    in.tmpMax = whole(F::TmpMax, kMissingWeather);
    in.tmpMin = whole(F::TmpMin, kMissingWeather);
    in.rhMax = whole(F::RHMax, kMissingWeather);
    in.rhMin = whole(F::RHMin, kMissingWeather);
    in.pptDur = whole(F::PPTDUR, 0);
    in.pptAmt = rec.Has(F::PPTAMT) ? rec.Get(F::PPTAMT) : 0.0;
    in.sow = static_cast<short>(SelectByUsage(sowUsage, opt(F::SOW), opt(F::SR_SOW)));
    in.wetFlag = SelectByUsage(wetFlagUsage, opt(F::WetFlag), opt(F::SR_WetFlag));
    in.snowFlag = static_cast<int>(rec.Int(F::SnowFlag));
    const bool useSticks = !station.useStick || *station.useStick != 0;
    in.stick10 = useSticks && rec.Has(F::OMC10) ? rec.Get(F::OMC10) : kNoStick;
    in.herbGreen = whole(F::GreenHerb, 0);
    in.shrubGreen = whole(F::GreenShrub, 0);
    in.season = whole(F::Season, 0);
    in.wind = whole(F::WS, 0);
    in.slope = static_cast<short>(std::clamp<long>(station.slopeCls.value_or(0), 1, 5));
    return in;
}

namespace
{
const char* const kWeatherColumns =
    "[StationID],[ObsDate],[ObsType],[SOW],[Temp],[RH],[WDir],[WS],[TmpMax],[TmpMin],[RHMax],"
    "[RHMin],[PPTDUR],[Season],[GreenHerb],[GreenShrub],[SolarRadiation],[WetFlag],[GustDir],"
    "[GustSpd],[SR_SOW],[SR_WetFlag],[SnowFlag],[CORCT2],[OMC10],[PPTAMT],[HourlyPrecip]";
}

// ---- construction ---------------------------------------------------------------------------

CClimAnalysis::CClimAnalysis(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CClimAnalysis::~CClimAnalysis() = default;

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
    platform::Get().Message(e.GetErrorMessage(), "Corvath", platform::Buttons::Ok,
                            platform::Icon::Warning);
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

bool CClimAnalysis::AddResultValue(int id, int period, int year, double value)
{
    if (id < 0 || id >= kVariableSlots || period < 0 ||
        period >= static_cast<int>(m_bins[id].size()))
        return false;
    return m_bins[id][period].Add(value, year);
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
    m_pWorkingSetRow = &workingSet;
    return RunClimatology(options, ClimWorkingSet::FromRow(workingSet));
}

int CClimAnalysis::Run(const std::vector<int>& ids, CCorvathSet& workingSet, bool auxiliary)
{
    m_pWorkingSetRow = &workingSet;
    return Run(ids, ClimWorkingSet::FromRow(workingSet), auxiliary);
}

int CClimAnalysis::Run(const std::vector<int>& ids, const ClimWorkingSet& workingSet,
                       bool auxiliary)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        return kClimDatabaseError;
    m_bAuxiliary = auxiliary;
    m_cancelled = false;
    m_databaseError = false;
    m_working = platform::Get().StartWorking(auxiliary ? "Processing Auxiliary Years Data"
                                                       : "Processing...");
    if (m_working)
        m_working->Reset();
    platform::BusyCursor busy;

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
    m_fireDays.Clear();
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
            const ClimStation station = ReadStation(*m_pDatabase, id);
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
    const ClimStation station = ReadStation(db, stationID);

    // Live-fuel engines: the station's parameters, or the SIG's when the SIG has its own row.
    std::string lfiKey = station.found ? Trim(station.stationID) : stationID;
    if (sigKey.size() > 1 && db.TableExists("cvrLFI"))
    {
        CStatement s = db.Prepare("SELECT 1 FROM [cvrLFI] WHERE [SIG_Station] = ?1");
        s.Bind(1, sigKey);
        if (s.Step())
            lfiKey = sigKey;
    }
    LFIParameters lfi;
    if (db.TableExists("cvrLFI"))
        LoadLFIParameters(db, lfiKey, lfi);
    CLFIengine engines[3] = {CLFIengine(lfi, 0, 0),
                             CLFIengine(lfi, 1, station.herbAnnual.value_or(0) != 0 ? 1 : 0),
                             CLFIengine(lfi, 2, 0)};
    int gsi[3] = {-1, -1, -1};

    const short startKBDI = static_cast<short>(station.startKBDI.value_or(0));
    const double start1000 = station.start1000.value_or(0.0);
    const bool library = m_models.library;
    Vornex* vx = library ? &Library() : nullptr;
    if (library)
    {
        vx->iInitialize(station.use88.value_or(0) != 0 ? 88 : 78,
                        static_cast<short>(station.climateCls.value_or(0)),
                        LibraryDay(station.freezeJulian), LibraryDay(station.greenJulian),
                        static_cast<short>(std::trunc(station.latDegrees.value_or(0.0))),
                        static_cast<short>(station.herbAnnual.value_or(0)),
                        static_cast<short>(station.deciduous.value_or(0)),
                        static_cast<short>(station.fm1Eq10.value_or(0)), start1000 - 5.0, start1000,
                        startKBDI, station.avgPrecip.value_or(0.0));
        vx->iSetFuelModel(station.nfdrsFM.empty() ? ' ' : station.nfdrsFM[0], 0);
        if (station.useDormant && station.dormantJulian && *station.useDormant != 0 &&
            station.dormantJulian->IsValid())
            vx->iSetJulianShrubDormant(LibraryDay(station.dormantJulian));
    }

    Canadian canadian;
    if (m_models.canadian)
        canadian.SetCurrentCodes(85.0, 6.0, 15.0);

    // State of weather and wet flag: the station's usage codes, its row made when missing.
    int sowUsage = 0;
    int wetUsage = 0;
    if (db.TableExists("cvrSowOptions") && station.found)
    {
        CSowOptionsHolder holder(&db);
        holder.LoadSowOptions(station.stationID);
        if (const CSowOptionsSet* options = holder.Options(); options && !options->IsEOF())
        {
            sowUsage = static_cast<int>(options->m_SOW_Usage);
            wetUsage = static_cast<int>(options->m_WetFlag_Usage);
        }
    }

    // The records of the pass.
    std::vector<ClimDayRecord> records;
    {
        CStatement s =
            db.Prepare(std::string("SELECT ") + kWeatherColumns +
                       " FROM [WXObs] WHERE [StationID] = ?1 AND [DailyObs] = 1 AND " +
                       YearCondition("[ObsDate]", m_bAuxiliary) + " ORDER BY [ObsDate],[ObsType]");
        s.Bind(1, stationID);
        s.Bind(2, YearStart(m_bAuxiliary ? m_workingSet.startYear : m_firstYear));
        s.Bind(3, YearStart((m_bAuxiliary ? m_workingSet.endYear : m_lastYear) + 1));
        sqlite3_stmt* r = s.get();
        while (s.Step())
        {
            ClimDayRecord rec;
            rec.stationID = Text(r, 0);
            rec.obsDate = OptDate(r, 1);
            const std::string type = Text(r, 2);
            rec.obsType = type.empty() ? 0 : type[0];
            for (int f = 0; f < ClimDayRecord::FieldCount; ++f)
            {
                const int column = 3 + f;
                if (!IsNull(r, column))
                {
                    rec.value[f] = sqlite3_column_double(r, column);
                    rec.present |= 1u << f;
                }
            }
            records.push_back(std::move(rec));
        }
    }

    // Custom yearly initialisation rows, looked up at the first record of each year.
    const bool haveInit = db.TableExists("cvrInit");
    CStatement initQuery;
    if (haveInit)
        initQuery = db.Prepare("SELECT [GreenJulian],[StartKBDI],[Start1000],[FFMC],[DMC],[DC],"
                               "[StartUpDay] FROM [cvrInit] WHERE [SIG_Station] = ?1 AND "
                               "[Year] = ?2 AND [Enabled] <> 0");

    bool firstDay = true;
    std::optional<COleDateTime> last;
    int lastYear = -1;
    long counter = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const ClimDayRecord& rec = records[i];
        auto moveNextDay = [&]()
        {
            // A following record that is not a daily observation is passed over when the
            // record after it falls on the same day.
            if (i + 2 < records.size() && records[i + 1].obsType != 'O' && records[i + 1].obsDate &&
                records[i + 2].obsDate &&
                records[i + 1].obsDate->GetYear() == records[i + 2].obsDate->GetYear() &&
                records[i + 1].obsDate->GetDayOfYear() == records[i + 2].obsDate->GetDayOfYear())
                ++i;
        };
        ++counter;
        if (counter % 10 == 0 && m_working)
        {
            if (!Pump())
                break;
            m_working->SetCount(counter / 10);
        }
        using F = ClimDayRecord;
        if ((library || m_models.canadian) && (!rec.Has(F::Temp) || !rec.Has(F::RH)))
        {
            moveNextDay();
            continue;
        }
        if (!rec.obsDate)
        {
            moveNextDay();
            continue;
        }
        const COleDateTime& date = *rec.obsDate;
        if (last)
        {
            const double diff = date.m_dt - last->m_dt;
            if (diff < 0 || std::fabs(diff) < kHalfSecond)
            {
                moveNextDay();
                continue;
            }
        }
        const int year = date.GetYear();
        const int month = date.GetMonth();
        const int day366 = Day366(date);

        if (year != lastYear)
        {
            bool libraryInit = false;
            if (haveInit)
            {
                initQuery.Reset();
                initQuery.Bind(1, Trim(rec.stationID));
                initQuery.Bind(2, static_cast<std::int64_t>(year));
                if (initQuery.Step())
                {
                    sqlite3_stmt* r = initQuery.get();
                    const auto green = OptDate(r, 0);
                    const auto kbdi = OptLong(r, 1);
                    const auto s1000 = OptDouble(r, 2);
                    const auto ffmc = OptDouble(r, 3);
                    const auto dmc = OptDouble(r, 4);
                    const auto dc = OptDouble(r, 5);
                    const auto startUp = OptDate(r, 6);
                    if (green && kbdi && s1000)
                    {
                        if (library)
                            vx->iSetAnnualInit(LibraryDay(green), *s1000,
                                               static_cast<short>(*kbdi));
                        libraryInit = true;
                        m_bCustomInitUsed = true;
                    }
                    if (m_models.canadian && ffmc && dmc && dc && startUp && startUp->IsValid())
                    {
                        canadian.SetStart(Day366(*startUp), year, *ffmc, *dmc, *dc);
                        m_bCustomInitUsed = true;
                    }
                }
            }
            if (!libraryInit && library)
                vx->iSetAnnualInit(LibraryDay(station.greenJulian), start1000, startKBDI);
        }
        last = date;
        lastYear = year;

        const LibraryDayInputs in = MakeLibraryInputs(rec, station, sowUsage, wetUsage);
        const short temp = in.temp;
        const short rh = in.rh;
        const short ws = in.wind;
        const double pptAmt = in.pptAmt;
        const int sow = in.sow;

        double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWood = 0, x1000 = 0;
        double cured = 0, ros = 0, erc = 0, flame = 0;
        int herbStage = 0, rainEvent = 0, kbdi = 0, sc = 0, intensity = 0, bi = 0, ic = 0;
        if (library)
        {
            vx->iCalcMoistWetFlagSnowFlag(
                firstDay ? 1 : 0, in.temp, in.rh, in.tmpMax, in.rhMax, in.tmpMin, in.rhMin,
                in.pptDur, in.pptAmt, in.sow, in.stick10, static_cast<short>(day366),
                static_cast<short>(year), 0, 0, in.herbGreen, in.shrubGreen, in.season, in.wetFlag,
                in.snowFlag, &fm1, &fm10, &fm100, &fm1000, &fmHerb, &fmWood, &herbStage, &cured,
                &x1000, &rainEvent, &kbdi);
            vx->iCalcIndexes(in.wind, in.slope, &ros, &sc, &erc, &flame, &intensity, &bi);
            vx->iCalcIC(temp, static_cast<short>(sow), fm1, static_cast<double>(sc), &ic);
        }

        double ffmc = 0, dmc = 0, dc = 0, bui = 0, isi = 0, fwi = 0, dsr = 0;
        if (m_models.canadian)
            canadian.CalcDay(day366, month, year, rec.Get(F::Temp), rec.Get(F::RH),
                             (rec.Has(F::WS) ? rec.Get(F::WS) : 0.0) * 1.15, pptAmt, ffmc, dmc, dc,
                             bui, isi, fwi, dsr);

        if (m_models.liveFuel)
        {
            const int calendarDay = date.GetDayOfYear();
            for (int k = 0; k < 3; ++k)
            {
                gsi[k] = -1;
                const bool haveLat = station.latDegrees.has_value();
                const double lat = std::trunc(station.latDegrees.value_or(0.0));
                double value = 0;
                if (engines[k].UsesVPDAvg())
                {
                    if (!(rec.Has(F::RH) && rec.Has(F::Temp) && rec.Has(F::TmpMax) &&
                          rec.Has(F::TmpMin) && haveLat))
                        continue;
                    value = engines[k].CalcGSIAvgVPD(rec.Get(F::RH), rec.Get(F::Temp),
                                                     rec.Get(F::TmpMax), rec.Get(F::TmpMin), lat,
                                                     calendarDay);
                }
                else
                {
                    std::optional<double> humidity;
                    if (rec.Has(F::RHMin))
                        humidity = rec.Get(F::RHMin);
                    else if (k > 0 && rec.Has(F::RH))
                        humidity = rec.Get(F::RH);
                    if (!(humidity && rec.Has(F::TmpMax) && rec.Has(F::TmpMin) && haveLat))
                        continue;
                    value = engines[k].CalcGSIMaxVPD(*humidity, rec.Get(F::TmpMax),
                                                     rec.Get(F::TmpMin), lat, calendarDay);
                }
                gsi[k] = static_cast<int>(value);
                engines[k].AddDay(date.m_dt, gsi[k]);
            }
        }

        const int period = m_dayTable.PeriodOfDay366(day366);
        if (period >= 0)
        {
            for (int id : m_ids)
            {
                if (id >= kComputedVariables || m_bins[id].empty())
                    continue;
                double v = 0;
                bool exists = true;
                switch (id)
                {
                case 0:
                    exists = rec.Has(F::Temp);
                    v = rec.Get(F::Temp);
                    break;
                case 1:
                    exists = rec.Has(F::TmpMax) && rec.Has(F::TmpMin);
                    v = (rec.Int(F::TmpMax) + rec.Int(F::TmpMin)) * 0.5;
                    break;
                case 2:
                    exists = rec.Has(F::TmpMin);
                    v = rec.Get(F::TmpMin);
                    break;
                case 3:
                    exists = rec.Has(F::TmpMax);
                    v = rec.Get(F::TmpMax);
                    break;
                case 4:
                    exists = rec.Has(F::RH);
                    v = rec.Get(F::RH);
                    break;
                case 5:
                    exists = rec.Has(F::RHMax) && rec.Has(F::RHMin);
                    v = (rec.Int(F::RHMax) + rec.Int(F::RHMin)) * 0.5;
                    break;
                case 6:
                    exists = rec.Has(F::RHMin);
                    v = rec.Get(F::RHMin);
                    break;
                case 7:
                    exists = rec.Has(F::RHMax);
                    v = rec.Get(F::RHMax);
                    break;
                case 8:
                    exists = rec.Has(F::PPTAMT);
                    v = rec.Get(F::PPTAMT);
                    break;
                case 9:
                    exists = rec.Has(F::PPTDUR);
                    v = rec.Get(F::PPTDUR);
                    break;
                case 10:
                    exists = rec.Has(F::WS);
                    v = rec.Get(F::WS);
                    break;
                case 11:
                    v = sc;
                    break;
                case 12:
                    v = RoundHalfUp(erc);
                    break;
                case 13:
                    v = bi;
                    break;
                case 14:
                    v = kbdi;
                    break;
                case 15:
                    v = ic;
                    break;
                case 16:
                    v = fm1;
                    break;
                case 17:
                    v = fm10;
                    break;
                case 18:
                    v = fm100;
                    break;
                case 19:
                    v = fm1000;
                    break;
                case 20:
                    v = fmHerb;
                    break;
                case 21:
                    v = fmWood;
                    break;
                case 22:
                    v = x1000;
                    break;
                case 23:
                    v = static_cast<double>(rec.Int(F::WDir));
                    break;
                case 24:
                    v = sow;
                    break;
                case 25:
                    v = ffmc;
                    break;
                case 26:
                    v = dmc;
                    break;
                case 27:
                    v = dc;
                    break;
                case 28:
                    v = isi;
                    break;
                case 29:
                    v = bui;
                    break;
                case 30:
                    v = fwi;
                    break;
                case 31:
                    v = dsr;
                    break;
                case 32:
                    exists = rec.Has(F::GustDir);
                    v = rec.Get(F::GustDir);
                    break;
                case 33:
                    exists = rec.Has(F::GustSpd);
                    v = rec.Get(F::GustSpd);
                    break;
                case 34:
                    exists = rec.Has(F::SolarRadiation);
                    v = rec.Get(F::SolarRadiation);
                    break;
                case 35:
                    exists = rec.Has(F::WetFlag);
                    v = rec.Get(F::WetFlag);
                    break;
                case 36:
                    exists = rec.Has(F::Temp) && rec.Has(F::RH);
                    if (exists)
                        v = DewPoint(static_cast<int>(rec.Int(F::RH)), rec.Get(F::Temp));
                    break;
                case 37:
                    exists = rec.Has(F::RHMin) && rec.Has(F::TmpMax);
                    if (exists)
                        v = VpdFromRH(rec.Get(F::RHMin), rec.Get(F::TmpMax));
                    break;
                case 38:
                    exists = rec.Has(F::Temp) && rec.Has(F::RH) && rec.Has(F::TmpMax) &&
                             rec.Has(F::TmpMin);
                    if (exists)
                        v = VpdFromDewPoint(
                            DewPoint(static_cast<int>(rec.Int(F::RH)), rec.Get(F::Temp)),
                            static_cast<double>((rec.Int(F::TmpMax) + rec.Int(F::TmpMin)) / 2));
                    break;
                case 39:
                    exists = gsi[0] >= 0;
                    if (exists)
                        v = engines[0].GetWindowAverage();
                    break;
                case 40:
                    exists = rec.Has(F::CORCT2);
                    v = rec.Get(F::CORCT2);
                    break;
                case 41:
                    exists = rec.Has(F::HourlyPrecip);
                    v = rec.Get(F::HourlyPrecip);
                    break;
                case 42:
                    exists = gsi[1] >= 0;
                    if (exists)
                        v = engines[1].GetHerbMoisture();
                    break;
                case 43:
                    exists = gsi[2] >= 0;
                    if (exists)
                        v = engines[2].GetWoodyMoisture();
                    break;
                case 44:
                    exists = rec.Has(F::Temp) && rec.Has(F::RH) && rec.Has(F::WS);
                    if (exists)
                        v = Library().iCalcFFWI(temp, rh, ws);
                    break;
                default:
                    exists = false;
                    break;
                }
                if (exists)
                    m_bins[id][period].Add(v, year);
            }
        }
        ++m_nRecordsProcessed;
        firstDay = false;
        moveNextDay();
    }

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

    if (library)
    {
        // One state file per station, in the folder of this run's database.
        const std::string name = stationID.substr(0, std::min<std::size_t>(stationID.size(), 6));
        const std::filesystem::path stateFile = DatabaseFolder() / (name + ".nfd");
        vx->SaveState(stateFile.string());
        RecordStateFileWritten(m_pDatabase, stateFile);
    }
    if (m_models.canadian)
        canadian.CopyState(m_canadianState);
    return kClimDone;
}

// ---- user variables -------------------------------------------------------------------------

int CClimAnalysis::ReadUserVariables(const std::string& label)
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
    s.Bind(2, YearStart(m_bAuxiliary ? m_workingSet.startYear : m_firstYear));
    s.Bind(3, YearStart((m_bAuxiliary ? m_workingSet.endYear : m_lastYear) + 1));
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
        if (period >= 0)
            for (std::size_t k = 0; k < slots.size(); ++k)
            {
                const int column = static_cast<int>(k) + 1;
                const int type = sqlite3_column_type(s.get(), column);
                if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
                    m_bins[slots[k].first][period].Add(sqlite3_column_double(s.get(), column),
                                                       date->GetYear());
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
        platform::Get().Message(
            "ERROR: No stations in SIG.\n Redefine Working Set Query or SIG. \n\n", "Corvath",
            platform::Buttons::Ok, platform::Icon::None);
        return kClimNoMembers;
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
    // Per selected id, daily period and year: the summed weights and weighted values of the
    // members with a value.
    const std::size_t cells = nIds * static_cast<std::size_t>(nDaily) * nYears;
    std::vector<double> weights(cells, 0.0);
    std::vector<double> values(cells, 0.0);
    auto cell = [&](std::size_t k, int d, int y)
    { return (k * nDaily + d) * static_cast<std::size_t>(nYears) + y; };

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

            const ClimStation station = ReadStation(db, member.stationID);
            if (!descriptorSet)
            {
                m_strFuelModel = FormatModelDescriptor(station);
                descriptorSet = true;
            }
            bool hasRecords = false;
            if (station.found)
            {
                CStatement any = db.Prepare("SELECT 1 FROM [WXObs] WHERE [StationID] = ?1 AND "
                                            "[DailyObs] = 1 AND " +
                                            YearCondition("[ObsDate]", m_bAuxiliary) + " LIMIT 1");
                any.Bind(1, member.stationID);
                any.Bind(2, YearStart(m_bAuxiliary ? m_workingSet.startYear : m_firstYear));
                any.Bind(3, YearStart((m_bAuxiliary ? m_workingSet.endYear : m_lastYear) + 1));
                hasRecords = any.Step();
            }
            // A member without a station row or without observations is passed over.
            if (hasRecords)
            {
                m_sigMemberPass = true;
                result = StationPass(member.stationID + " - " + station.name, m_workingSet.key);
                m_sigMemberPass = false;
                // The member's value of a day and year is the mean of its values there.
                std::vector<double> sum(nYears);
                std::vector<int> count(nYears);
                for (std::size_t k = 0; k < nIds; ++k)
                {
                    const std::vector<CPeriodBin>& bins = m_bins[m_ids[k]];
                    for (int d = 0; d < nDaily; ++d)
                    {
                        if (bins[d].GetCount() == 0)
                            continue;
                        std::fill(sum.begin(), sum.end(), 0.0);
                        std::fill(count.begin(), count.end(), 0);
                        bins[d].ForEachValue(
                            [&](int y, double v)
                            {
                                if (y < nYears)
                                {
                                    sum[y] += v;
                                    ++count[y];
                                }
                            });
                        for (int y = 0; y < nYears; ++y)
                            if (count[y] > 0)
                            {
                                weights[cell(k, d, y)] += member.weight;
                                values[cell(k, d, y)] += member.weight * (sum[y] / count[y]);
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
        for (int y = 0; y < nYears; ++y)
            for (std::size_t k = 0; k < nIds; ++k)
            {
                const double w = weights[cell(k, d, y)];
                if (w > 0)
                    m_bins[m_ids[k]][period].Add(values[cell(k, d, y)] / w, m_firstYear + y);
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
    FireDayBuilder builder(m_firstYear, years, m_dayTable, periods, m_nHumanCauseMask);
    m_fireDays = FireDayTable(years, periods);
    if (!db.TableExists("cvrFireAssociations") || !db.TableExists("Fire"))
        return;

    // The fire filter of the working set's associations (ids are numbers from the table).
    const std::string key =
        m_workingSet.IsSIG() ? m_workingSet.SIGName() : m_workingSet.StationID();
    std::string clause;
    {
        CStatement s = db.Prepare("SELECT [RegionID],[UnitID],[SubunitID] FROM "
                                  "[cvrFireAssociations] WHERE RTRIM([SIG/Station]) = ?1");
        s.Bind(1, key);
        while (s.Step())
        {
            const auto region = OptLong(s.get(), 0);
            const auto unit = OptLong(s.get(), 1);
            const auto subunit = OptLong(s.get(), 2);
            std::string term;
            if (subunit)
                term = "[SubunitID] = " + std::to_string(*subunit);
            else if (unit)
                term = "[UnitID] = " + std::to_string(*unit);
            else if (region)
                term = "[RegionID] = " + std::to_string(*region);
            else
                continue;
            clause += (clause.empty() ? "" : " or ") + term;
        }
    }
    if (clause.empty())
        return;

    CStatement fires = db.Prepare(
        "SELECT [AgencyID],[TotalAcres],[StatisticalCause],[Discovery] FROM [Fire] WHERE (" +
        clause + ") AND " + YearCondition("[Discovery]", m_bAuxiliary) + " ORDER BY [Discovery]");
    // ?1 is not used by this statement; the years are ?2 and ?3.
    fires.Bind(2, YearStart(m_bAuxiliary ? m_workingSet.startYear : m_firstYear));
    fires.Bind(3, YearStart((m_bAuxiliary ? m_workingSet.endYear : m_lastYear) + 1));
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
        const auto discovery = OptDate(fires.get(), 3);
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
        fire.agencyId = static_cast<int>(OptLong(fires.get(), 0).value_or(0));
        fire.totalAcres = OptDouble(fires.get(), 1).value_or(0.0);
        fire.statisticalCause = static_cast<int>(OptLong(fires.get(), 2).value_or(0));
        builder.Add(fire);
    }
    m_fireDays = builder.Build();
}
