/*
 * Reads and creates a station's state-of-weather options and thresholds, chooses between observed
 * and calculated values by its usage codes, and recomputes the calculated ones. A recalculation
 * reads latitude and climate class from WxStation, takes the thresholds row, then walks the
 * weather records in the caller's order, carrying hourly rain from one record to the next. The
 * usage codes play no part in that pass; they matter only when a reader asks for the effective
 * value. When a station's latitude or class changes, thresholds still at the old defaults are
 * moved first, because the recalculation reads them.
 */
#include "engine/SowSets.h"
#include "platform/FieldText.h"

#include "platform/TextCoding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

CSowOptionsSet::CSowOptionsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // The count has to agree with the three RFX calls in DoFieldExchange; a column added there
    // needs this number raised too.
    m_nFields = 3;
    m_nDefaultType = dynaset;
}

void CSowOptionsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station, 20);
    RFX_Long(pFX, "[SOW_Usage]", m_SOW_Usage);
    RFX_Long(pFX, "[WetFlag_Usage]", m_WetFlag_Usage);
}

CSowThresholdsSet::CSowThresholdsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Matches the eleven RFX calls below, the station key included.
    m_nFields = 11;
    m_nDefaultType = dynaset;
}

void CSowThresholdsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station, 20);
    RFX_Long(pFX, "[PCNT_Clear]", m_PCNT_Clear);
    RFX_Long(pFX, "[PCNT_Scattered]", m_PCNT_Scattered);
    RFX_Long(pFX, "[PCNT_Broken]", m_PCNT_Broken);
    RFX_Double(pFX, "[1HR_Drizzle]", m_1HR_Drizzle);
    RFX_Double(pFX, "[1HR_Rain]", m_1HR_Rain);
    RFX_Double(pFX, "[1HR_Showers]", m_1HR_Showers);
    RFX_Long(pFX, "[3HR_DUR_WetFlag]", m_3HR_DUR_WetFlag);
    RFX_Double(pFX, "[3HR_AMT_WetFlag]", m_3HR_AMT_WetFlag);
    RFX_Long(pFX, "[24HR_DUR_WetFlag]", m_24HR_DUR_WetFlag);
    RFX_Double(pFX, "[24HR_AMT_WetFlag]", m_24HR_AMT_WetFlag);
}

namespace
{

// The two station columns that the state of weather needs.
class CStationSowSet : public CRecordset
{
public:
    // Opened as a snapshot because ReadStationSowInfo only reads the row and closes it again.
    explicit CStationSowSet(CDatabase* pDatabase) : CRecordset(pDatabase)
    {
        m_nFields = 2;
        m_nDefaultType = snapshot;
    }
    std::string GetDefaultSQL() override { return "[WxStation]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Double(pFX, "[LatDegrees]", m_LatDegrees);
        RFX_Long(pFX, "[ClimateCls]", m_ClimateCls);
    }
    double m_LatDegrees = 0.0;
    long m_ClimateCls = 0;
};

// A single-precision amount as the decimal it was stored as (0.05f reads as 0.05, not as
// 0.0500000007), so that an amount equal to a threshold compares equal.
double AmountOf(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return fieldtext::DecimalOr(text, static_cast<double>(value), true);
}

} // namespace

bool ReadStationSowInfo(CDatabase& database, const std::string& stationId, double& latitude,
                        int& climateClass)
{
    latitude = 0.0;
    climateClass = 0;
    CStationSowSet station(&database);
    // The lookup uses the first 6 characters of the id, quoted as an SQL text; LoadSowOptions cuts
    // its key the same way.
    station.m_strFilter = "[StationID] = " + SqlQuote(textcoding::FirstCharacters(stationId, 6));
    station.Open();
    const bool found = !station.IsEOF();
    if (found)
    {
        // A null column leaves the 0 set above in place, so a found station with nulls returns
        // true together with zeros.
        if (!station.IsFieldNull(&station.m_LatDegrees))
            latitude = station.m_LatDegrees;
        if (!station.IsFieldNull(&station.m_ClimateCls))
            climateClass = static_cast<int>(station.m_ClimateCls);
    }
    station.Close();
    return found;
}

void CSowThresholdsSet::AddDefaultRow(const std::string& stationId)
{
    double latitude = 0.0;
    int climateClass = 0;
    // Class 3 stands in only when the station has no row; a row with a null class passes on 0.
    if (!ReadStationSowInfo(*m_pDatabase, stationId, latitude, climateClass))
        climateClass = 3;
    AddDefaultRow(stationId, climateClass);
}

void CSowThresholdsSet::AddDefaultRow(const std::string& stationId, int climateClass)
{
    const SowThresholds t = DefaultSowThresholds(climateClass);
    AddNew();
    m_SIG_Station = stationId;
    m_PCNT_Clear = t.PCNT_Clear;
    m_PCNT_Scattered = t.PCNT_Scattered;
    m_PCNT_Broken = t.PCNT_Broken;
    m_1HR_Drizzle = t.HR1_Drizzle;
    m_1HR_Rain = t.HR1_Rain;
    m_1HR_Showers = t.HR1_Showers;
    m_3HR_DUR_WetFlag = t.HR3_DUR_WetFlag;
    m_3HR_AMT_WetFlag = t.HR3_AMT_WetFlag;
    m_24HR_DUR_WetFlag = t.HR24_DUR_WetFlag;
    m_24HR_AMT_WetFlag = t.HR24_AMT_WetFlag;
    Update();
    // Requerying makes the set read the new row back, so that a caller such as RecalcSowWetFlag
    // can test IsEOF and call Thresholds straight afterwards.
    Requery();
}

// The reverse of the assignments in AddDefaultRow: the long columns are narrowed to the int
// members and the amounts are taken unchanged. A threshold added to the structure has to be added
// here, in AddDefaultRow, in FollowClassDefaults and in SameThresholds.
SowThresholds CSowThresholdsSet::Thresholds() const
{
    SowThresholds t;
    t.PCNT_Clear = static_cast<int>(m_PCNT_Clear);
    t.PCNT_Scattered = static_cast<int>(m_PCNT_Scattered);
    t.PCNT_Broken = static_cast<int>(m_PCNT_Broken);
    t.HR1_Drizzle = m_1HR_Drizzle;
    t.HR1_Rain = m_1HR_Rain;
    t.HR1_Showers = m_1HR_Showers;
    t.HR3_DUR_WetFlag = static_cast<int>(m_3HR_DUR_WetFlag);
    t.HR3_AMT_WetFlag = m_3HR_AMT_WetFlag;
    t.HR24_DUR_WetFlag = static_cast<int>(m_24HR_DUR_WetFlag);
    t.HR24_AMT_WetFlag = m_24HR_AMT_WetFlag;
    return t;
}

CSowOptionsHolder::CSowOptionsHolder(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}

CSowOptionsHolder::~CSowOptionsHolder()
{
    if (m_pOptions && m_pOptions->IsOpen())
        m_pOptions->Close();
}

// Keeps one open record set and compares its station with the requested one, so a run of records
// of the same station costs a single query. On return the set normally stands on the station's
// row, which the two GetEffective methods read directly.
void CSowOptionsHolder::LoadSowOptions(const std::string& stationId)
{
    // A different station: let go of the options held.
    if (m_pOptions && m_pOptions->m_SIG_Station != stationId)
    {
        if (m_pOptions->IsOpen())
            m_pOptions->Close();
        m_pOptions.reset();
    }
    if (!m_pOptions)
    {
        m_pOptions = std::make_unique<CSowOptionsSet>(m_pDatabase);
        m_pOptions->m_strFilter =
            "[SIG_Station] = " + SqlQuote(textcoding::FirstCharacters(stationId, 6));
        m_pOptions->Open();
        // No row yet: one is stored with both usage codes 0, and the requery then makes it the
        // current record. Merely asking for a station's options can therefore write to the
        // database.
        if (m_pOptions->IsBOF() || m_pOptions->IsEOF())
        {
            m_pOptions->AddNew();
            m_pOptions->m_SIG_Station = stationId;
            m_pOptions->m_SOW_Usage = 0;
            m_pOptions->m_WetFlag_Usage = 0;
            m_pOptions->Update();
            m_pOptions->Requery();
        }
    }
}

// Loads the station's options first, so callers need no separate LoadSowOptions call. The usage
// code then decides between the observed and the calculated value; without an options row the
// result is 0.
int CSowOptionsHolder::GetEffectiveSow(const std::string& stationId, std::optional<int> sow,
                                       std::optional<int> srSow)
{
    LoadSowOptions(stationId);
    if (!m_pOptions || m_pOptions->IsEOF())
        return 0;
    return SelectByUsage(static_cast<int>(m_pOptions->m_SOW_Usage), sow, srSow);
}

// Works as GetEffectiveSow does, but follows the wet flag's own usage code, so a station can use
// observed weather with a calculated wet flag.
int CSowOptionsHolder::GetEffectiveWetFlag(const std::string& stationId, std::optional<int> wetFlag,
                                           std::optional<int> srWetFlag)
{
    LoadSowOptions(stationId);
    if (!m_pOptions || m_pOptions->IsEOF())
        return 0;
    return SelectByUsage(static_cast<int>(m_pOptions->m_WetFlag_Usage), wetFlag, srWetFlag);
}

int GetEffectiveSow(CWxSet& set, CSowOptionsHolder& holder)
{
    // The field is taken by reference because IsFieldNull recognises a column by the address of
    // its member; a copied value would have another address.
    auto value = [&set](long& field) -> std::optional<int>
    {
        if (set.IsFieldNull(&field))
            return std::nullopt;
        return static_cast<int>(field);
    };
    return holder.GetEffectiveSow(set.m_StationID, value(set.m_SOW), value(set.m_SR_SOW));
}

int GetEffectiveWetFlag(CWxSet& set, CSowOptionsHolder& holder)
{
    auto value = [&set](long& field) -> std::optional<int>
    {
        if (set.IsFieldNull(&field))
            return std::nullopt;
        return static_cast<int>(field);
    };
    return holder.GetEffectiveWetFlag(set.m_StationID, value(set.m_WetFlag),
                                      value(set.m_SR_WetFlag));
}

// Makes one pass over the open set: fixed inputs (latitude, class, thresholds) are read once, then
// each eligible record gets an estimate from its own values and the rain window. The visiting
// order matters, since the window is filled as the records go by.
long RecalcSowWetFlag(CWxSet& set)
{
    // An empty set has no current record to take the station id from, so it ends here with 0 and
    // no thresholds row is made.
    if (!set.IsOpen() || set.IsEOF() || set.IsBOF())
        return 0;
    CDatabase& database = *set.m_pDatabase;
    // Taken as a copy, since m_StationID is rebound to another record by every move of the set.
    const std::string stationId = set.m_StationID;

    double latitude = 0.0;
    int climateClass = 0;
    ReadStationSowInfo(database, stationId, latitude, climateClass);

    set.MoveFirst();
    SowThresholds thresholds;
    {
        // The row is read, and created if need be, before this function's own transaction begins;
        // the inner block closes the record set before the pass starts.
        CSowThresholdsSet limits(&database);
        limits.m_strFilter = "[SIG_Station] = " + SqlQuote(stationId);
        limits.Open();
        if (limits.IsEOF())
            limits.AddDefaultRow(stationId, climateClass);
        // If no row can be read even now, the pass goes on with the initial values of
        // SowThresholds.
        if (!limits.IsEOF())
            thresholds = limits.Thresholds();
        limits.Close();
    }

    // One transaction for the whole pass (joined when the caller has one open).
    CTransactionScope transaction(database);
    long count = 0;
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Holds the hourly amounts of the records already visited; it starts empty, so the first
        // records are judged with little or no earlier rain.
        SowPrecipWindow window;
        for (; !set.IsEOF(); set.MoveNext())
        {
            const double hourly =
                set.IsFieldNull(&set.m_HourlyPrecip) ? 0.0 : AmountOf(set.m_HourlyPrecip);
            const bool dated = !set.IsFieldNull(&set.m_ObsDate) && set.m_ObsDate.IsValid();
            // Only dated "O" records with a solar radiation value are estimated. Others keep the
            // SR_SOW and SR_WetFlag they hold and are not counted, but their hourly rain still
            // enters the window.
            if (set.m_ObsType == "O" && dated && !set.IsFieldNull(&set.m_SolarRadiation))
            {
                const double clear = ClearSkyRadiation(set.m_ObsDate, latitude);
                // Guards the division below: where the clear-sky radiation is 0 for the date and
                // latitude, no percentage exists and the record is left as it is.
                if (clear > 0.0)
                {
                    SowDay day;
                    day.solarRadiation = static_cast<int>(set.m_SolarRadiation);
                    // Measured radiation as a share of the clear-sky value: 600 against 800 gives
                    // 75. It is not capped, so a reading above the clear-sky value gives more than
                    // 100.
                    day.percentClear = set.m_SolarRadiation / clear * 100.0;
                    // Missing amounts count as none; a missing humidity or temperature satisfies
                    // no comparison (no fog, no snow).
                    day.pptAmt = set.IsFieldNull(&set.m_PPTAMT) ? 0.0 : AmountOf(set.m_PPTAMT);
                    day.pptDur = set.IsFieldNull(&set.m_PPTDUR) ? 0.0 : set.m_PPTDUR;
                    day.hourlyPrecip = hourly;
                    day.rh = set.IsFieldNull(&set.m_RH) ? nan : set.m_RH;
                    day.temp = set.IsFieldNull(&set.m_Temp) ? nan : set.m_Temp;
                    const SowEstimate e = EstimateSow(day, window, thresholds);
                    // Edit has to come before the members are changed, and Update stores them.
                    set.Edit();
                    set.m_SR_SOW = e.sow;
                    set.m_SR_WetFlag = e.wetFlag;
                    // A record that had no calculated values carries null marks on both columns;
                    // they are cleared so that the new values are stored instead of null.
                    set.SetFieldNull(&set.m_SR_SOW, false);
                    set.SetFieldNull(&set.m_SR_WetFlag, false);
                    set.Update();
                    ++count;
                }
            }
            // Pushed after the estimate, because the current record's amount already reaches
            // EstimateSow through day.hourlyPrecip. Every record pushes one amount, a missing one
            // as 0.
            window.Push(hourly);
        }
    }
    transaction.Commit();
    return count;
}

// Opens the station's records itself and hands them to the pass above. With an empty sort the rain
// window follows table order, which need not be time order.
long RecalcSowWetFlag(CDatabase& database, const std::string& stationId, const std::string& sort)
{
    CWxSet set(&database);
    set.m_strFilter = "[StationID] = " + SqlQuote(stationId);
    set.m_strSort = sort;
    set.Open();
    const long count = RecalcSowWetFlag(set);
    set.Close();
    return count;
}

void ReadSowUsage(CDatabase& db, const std::string& stationId, int& sowUsage, int& wetFlagUsage)
{
    sowUsage = 0;
    wetFlagUsage = 0;
    // The table test comes before the holder is used, since LoadSowOptions would query, and
    // perhaps insert into, a table that does not exist.
    if (stationId.empty() || !db.TableExists("cvrSowOptions"))
        return;
    CSowOptionsHolder holder(&db);
    holder.LoadSowOptions(stationId);
    if (const CSowOptionsSet* options = holder.Options(); options && !options->IsEOF())
    {
        sowUsage = static_cast<int>(options->m_SOW_Usage);
        wetFlagUsage = static_cast<int>(options->m_WetFlag_Usage);
    }
}

StationSowBasis ReadStationSowBasis(CDatabase& database, const std::string& stationId)
{
    StationSowBasis basis;
    basis.found = ReadStationSowInfo(database, stationId, basis.latitude, basis.climateClass);
    return basis;
}

namespace
{

// Percentages and durations must match exactly; amounts may differ by less than 1e-9, so 0.1 and
// 0.10000000001 are equal while 0.10 and 0.11 are not. This is how an untouched default row is
// told from one the user changed.
bool SameThresholds(const SowThresholds& a, const SowThresholds& b)
{
    const auto same = [](double x, double y) { return std::fabs(x - y) < 1e-9; };
    return a.PCNT_Clear == b.PCNT_Clear && a.PCNT_Scattered == b.PCNT_Scattered &&
           a.PCNT_Broken == b.PCNT_Broken && same(a.HR1_Drizzle, b.HR1_Drizzle) &&
           same(a.HR1_Rain, b.HR1_Rain) && same(a.HR1_Showers, b.HR1_Showers) &&
           a.HR3_DUR_WetFlag == b.HR3_DUR_WetFlag && same(a.HR3_AMT_WetFlag, b.HR3_AMT_WetFlag) &&
           a.HR24_DUR_WetFlag == b.HR24_DUR_WetFlag &&
           same(a.HR24_AMT_WetFlag, b.HR24_AMT_WetFlag);
}

// A thresholds row that still holds the defaults of the station's former class takes those of
// its new class; a row with any value of the user's own stays as it is.
void FollowClassDefaults(CDatabase& database, const std::string& stationId, int formerClass,
                         int newClass)
{
    const SowThresholds former = DefaultSowThresholds(formerClass);
    const SowThresholds now = DefaultSowThresholds(newClass);
    // Two classes with the same defaults leave nothing to rewrite, so the table is not opened.
    if (SameThresholds(former, now))
        return;
    CSowThresholdsSet limits(&database);
    limits.m_strFilter = "[SIG_Station] = " + SqlQuote(stationId);
    limits.Open();
    for (; !limits.IsEOF(); limits.MoveNext())
    {
        // One differing value is enough to keep the whole row: a user who changed only the drizzle
        // limit keeps the other nine values of the former class as well.
        if (!SameThresholds(limits.Thresholds(), former))
            continue;
        limits.Edit();
        limits.m_PCNT_Clear = now.PCNT_Clear;
        limits.m_PCNT_Scattered = now.PCNT_Scattered;
        limits.m_PCNT_Broken = now.PCNT_Broken;
        limits.m_1HR_Drizzle = now.HR1_Drizzle;
        limits.m_1HR_Rain = now.HR1_Rain;
        limits.m_1HR_Showers = now.HR1_Showers;
        limits.m_3HR_DUR_WetFlag = now.HR3_DUR_WetFlag;
        limits.m_3HR_AMT_WetFlag = now.HR3_AMT_WetFlag;
        limits.m_24HR_DUR_WetFlag = now.HR24_DUR_WetFlag;
        limits.m_24HR_AMT_WetFlag = now.HR24_AMT_WetFlag;
        limits.Update();
    }
    limits.Close();
}

} // namespace

// Expects the basis read before the station was written; reading it after the write would make
// both sides equal and skip the recalculation.
long RederiveStationSow(CDatabase& database, const std::string& stationId,
                        const StationSowBasis& before)
{
    const StationSowBasis now = ReadStationSowBasis(database, stationId);
    if (now == before)
        return 0;
    // Covers the thresholds change and the recalculation together; the pass inside joins this
    // transaction, so a failure undoes both.
    CTransactionScope transaction(database);
    // Must precede the recalculation, which reads the thresholds row; a change of latitude alone
    // leaves the thresholds untouched.
    if (now.climateClass != before.climateClass && database.TableExists("cvrSowThresholds"))
        FollowClassDefaults(database, stationId, before.climateClass, now.climateClass);
    const long count = RederiveStationSow(database, stationId);
    transaction.Commit();
    return count;
}

long RederiveStationSow(CDatabase& database, const std::string& stationId)
{
    // Without an id or either table there is nothing to derive, and the result is 0 instead of a
    // database error.
    if (stationId.empty() || !database.TableExists("WXObs") ||
        !database.TableExists("cvrSowThresholds"))
        return 0;
    // In time order, as the recalculation command and the imports visit the records.
    return RecalcSowWetFlag(database, stationId, "[ObsDate]");
}
