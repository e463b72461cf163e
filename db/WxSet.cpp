#include "db/WxSet.h"

#include <optional>

#include "db/WxDerive.h"
#include "platform/Platform.h"

// ---- WorkingProgress ----

void WorkingProgress::AddToCount(long n)
{
    count += n;
    if (dialog)
        dialog->SetCount(count);
}

void WorkingProgress::StepProgress()
{
    if (percent < 100)
        ++percent;
    if (dialog)
        dialog->SetProgress(percent);
}

// ---- CWxSet ----

CWxSet::CWxSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 45;
    m_nDefaultType = dynaset;
}

CWxSet::~CWxSet() = default;

void CWxSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[StationID]", m_StationID);
    RFX_Date(pFX, "[ObsDate]", m_ObsDate);
    RFX_Text(pFX, "[ObsType]", m_ObsType);
    RFX_Long(pFX, "[UserWX]", m_UserWX);
    RFX_Long(pFX, "[SOW]", m_SOW);
    RFX_Long(pFX, "[Temp]", m_Temp);
    RFX_Long(pFX, "[RH]", m_RH);
    RFX_Long(pFX, "[WDir]", m_WDir);
    RFX_Long(pFX, "[WS]", m_WS);
    RFX_Single(pFX, "[OMC10]", m_OMC10);
    RFX_Single(pFX, "[OMCWood]", m_OMCWood);
    RFX_Date(pFX, "[OMCWoodDate]", m_OMCWoodDate);
    RFX_Long(pFX, "[TmpMax]", m_TmpMax);
    RFX_Long(pFX, "[TmpMin]", m_TmpMin);
    RFX_Long(pFX, "[RHMax]", m_RHMax);
    RFX_Long(pFX, "[RHMin]", m_RHMin);
    RFX_Long(pFX, "[PPTDUR]", m_PPTDUR);
    RFX_Single(pFX, "[PPTAMT]", m_PPTAMT);
    RFX_Long(pFX, "[Season]", m_Season);
    RFX_Long(pFX, "[GreenHerb]", m_GreenHerb);
    RFX_Long(pFX, "[GreenShrub]", m_GreenShrub);
    RFX_Single(pFX, "[MC1]", m_MC1);
    RFX_Single(pFX, "[MC10]", m_MC10);
    RFX_Single(pFX, "[MC100]", m_MC100);
    RFX_Single(pFX, "[MC1000]", m_MC1000);
    RFX_Single(pFX, "[X1000]", m_X1000);
    RFX_Single(pFX, "[MCHerb]", m_MCHerb);
    RFX_Single(pFX, "[MCWood]", m_MCWood);
    RFX_Long(pFX, "[GREN]", m_GREN);
    RFX_Long(pFX, "[HStage]", m_HStage);
    RFX_Single(pFX, "[ROS]", m_ROS);
    RFX_Single(pFX, "[ERC]", m_ERC);
    RFX_Long(pFX, "[BI]", m_BI);
    RFX_Long(pFX, "[FIL]", m_FIL);
    RFX_Long(pFX, "[CORCT2]", m_CORCT2);
    RFX_Long(pFX, "[SolarRadiation]", m_SolarRadiation);
    RFX_Long(pFX, "[WetFlag]", m_WetFlag);
    RFX_Long(pFX, "[GustDir]", m_GustDir);
    RFX_Long(pFX, "[GustSpd]", m_GustSpd);
    RFX_Single(pFX, "[HourlyPrecip]", m_HourlyPrecip);
    RFX_Long(pFX, "[SR_SOW]", m_SR_SOW);
    RFX_Long(pFX, "[SR_WetFlag]", m_SR_WetFlag);
    RFX_Long(pFX, "[SnowFlag]", m_SnowFlag);
    RFX_Long(pFX, "[Hour]", m_Hour);
    RFX_Long(pFX, "[DailyObs]", m_DailyObs);
}

void CWxSet::MoveNextDay()
{
    MoveNext();
    if (IsEOF() || m_ObsType == "O")
        return;
    const int year = m_ObsDate.GetYear();
    const int dayOfYear = m_ObsDate.GetDayOfYear();
    MoveNext();
    if (!IsEOF() && m_ObsDate.GetYear() == year && m_ObsDate.GetDayOfYear() == dayOfYear)
        return;
    MovePrev();
}

namespace
{

// Holds a transaction over a derivation's writes unless the caller already has one. What was
// written stays written when the walk ends early.
class WriteTransaction
{
public:
    explicit WriteTransaction(CDatabase* db) : m_db(db), m_own(db->BeginTrans()) {}
    ~WriteTransaction()
    {
        if (m_own)
        {
            try
            {
                m_db->CommitTrans();
            }
            catch (const CDBException&)
            {
                // Commit() below reports a failed commit; here the walk already failed.
            }
        }
    }
    void Commit()
    {
        if (m_own)
        {
            m_own = false;
            m_db->CommitTrans();
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

private:
    CDatabase* m_db;
    bool m_own;
};

char FirstChar(const std::string& text)
{
    return text.empty() ? '\0' : text[0];
}

} // namespace

void CWxSet::MarkDailyObs(long regularHour, WorkingProgress* progress, long step)
{
    if (!IsOpen() || IsEOF())
        return;
    MoveFirst();
    if (IsEOF())
        return;

    WriteTransaction transaction(m_pDatabase);
    long n = 0;
    long failed = 0;
    std::string firstError;
    while (!IsEOF())
    {
        ++n;
        if (progress)
        {
            if (n % 100 == 0)
                progress->AddToCount(100);
            if (step > 0 && n % step == 0)
                progress->StepProgress();
        }
        try
        {
            const std::optional<long> hour =
                IsFieldNull(&m_Hour) ? std::nullopt : std::optional<long>(m_Hour);
            const long mark = wxderive::DailyObsValue(m_ObsType.c_str(), hour,
                                                      !IsFieldNull(&m_SOW), regularHour);
            if (IsFieldNull(&m_DailyObs) || m_DailyObs != mark)
            {
                Edit();
                m_DailyObs = mark;
                SetFieldDirty(&m_DailyObs);
                Update();
            }
        }
        catch (const CDBException& e)
        {
            // The row is passed over; the walk goes on with the next one.
            if (failed++ == 0)
                firstError = e.m_strError;
            if (GetEditMode() != noMode)
                CancelUpdate();
        }
        try
        {
            MoveNext();
        }
        catch (const CDBException& e)
        {
            // The set cannot move on: the walk ends here.
            if (failed++ == 0)
                firstError = e.m_strError;
            break;
        }
    }
    transaction.Commit();

    if (failed > 0)
    {
        std::string text = firstError;
        if (failed > 1)
            text += "\n\n(" + std::to_string(failed) + " observations were not marked.)";
        platform::ShowWarning(text);
    }
}

long CWxSet::ComputeHourlyPrecip(COleDateTime& start)
{
    if (!IsOpen() || IsEOF())
        return -1;
    MoveFirst();
    if (IsEOF())
        return -1;

    WriteTransaction transaction(m_pDatabase);
    wxderive::HourlyPrecipWalker walker;
    for (; !IsEOF(); MoveNext())
    {
        const std::optional<double> reading =
            IsFieldNull(&m_PPTAMT) ? std::nullopt : std::optional<double>(m_PPTAMT);
        const auto result = walker.Next(m_ObsDate.m_dt, reading, FirstChar(m_ObsType));
        if (!result.write)
            continue;
        const float hourly = static_cast<float>(result.hourly);
        if (!IsFieldNull(&m_HourlyPrecip) && m_HourlyPrecip == hourly)
            continue;
        Edit();
        m_HourlyPrecip = hourly;
        SetFieldDirty(&m_HourlyPrecip);
        Update();
    }
    transaction.Commit();

    if (!walker.Started())
        return -1;
    start = COleDateTime(walker.StartDate());
    return walker.Skipped();
}

void CWxSet::Compute24HourSummaries()
{
    if (!IsOpen() || IsEOF())
        return;
    MoveFirst();
    if (IsEOF())
        return;

    auto optLong = [this](long& member) -> std::optional<long> {
        return IsFieldNull(&member) ? std::nullopt : std::optional<long>(member);
    };
    auto optFloat = [this](float& member) -> std::optional<double> {
        return IsFieldNull(&member) ? std::nullopt : std::optional<double>(member);
    };

    WriteTransaction transaction(m_pDatabase);
    wxderive::Summary24Walker walker;
    for (; !IsEOF(); MoveNext())
    {
        wxderive::Summary24Walker::Row row;
        row.obsDate = m_ObsDate.m_dt;
        row.firstType = FirstChar(m_ObsType);
        row.temp = optLong(m_Temp);
        row.rh = optLong(m_RH);
        row.tmpMin = optLong(m_TmpMin);
        row.tmpMax = optLong(m_TmpMax);
        row.rhMin = optLong(m_RHMin);
        row.rhMax = optLong(m_RHMax);
        row.pptDur = optLong(m_PPTDUR);
        row.pptAmt = optFloat(m_PPTAMT);
        row.hourlyPrecip = optFloat(m_HourlyPrecip);
        const auto result = walker.Next(row);
        if (!result.write)
            continue;

        // Only the fields whose stored value changes are written.
        bool editing = false;
        auto begin = [&]() {
            if (!editing)
            {
                Edit();
                editing = true;
            }
        };
        auto setLong = [&](long& member, const std::optional<long>& value) {
            if (!value || (!IsFieldNull(&member) && member == *value))
                return;
            begin();
            member = *value;
            SetFieldDirty(&member);
        };
        auto setFloat = [&](float& member, const std::optional<double>& value) {
            if (!value)
                return;
            const float v = static_cast<float>(*value);
            if (!IsFieldNull(&member) && member == v)
                return;
            begin();
            member = v;
            SetFieldDirty(&member);
        };
        setLong(m_TmpMin, result.tmpMin);
        setLong(m_TmpMax, result.tmpMax);
        setLong(m_RHMin, result.rhMin);
        setLong(m_RHMax, result.rhMax);
        setFloat(m_HourlyPrecip, result.hourlyPrecip);
        setFloat(m_PPTAMT, result.pptAmt);
        setLong(m_PPTDUR, result.pptDur);
        if (editing)
            Update();
    }
    transaction.Commit();
}

// ---- WxSetOR ----

WxSetOR::~WxSetOR() = default;

// ---- CWxStationSet ----

CWxStationSet::CWxStationSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 1;
    m_nDefaultType = dynaset;
}

CWxStationSet::~CWxStationSet() = default;

void CWxStationSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[StationID]", m_StationID);
}

// ---- indexes ----

void EnsureIndexes(CDatabase& db)
{
    struct Index
    {
        const char* table;
        const char* statement;
    };
    static const Index kIndexes[] = {
        {"WXObs", "CREATE INDEX IF NOT EXISTS [idxWXObsStationDate] ON [WXObs] ([StationID], "
                  "[ObsDate])"},
        {"WxStation",
         "CREATE INDEX IF NOT EXISTS [idxWxStationStation] ON [WxStation] ([StationID])"},
    };
    for (const Index& index : kIndexes)
        if (db.TableExists(index.table))
            db.ExecuteDirect(index.statement);
}
