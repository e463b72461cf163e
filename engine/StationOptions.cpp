#include "engine/StationOptions.h"

#include "db/Database.h"
#include "db/ValueRules.h"
#include "db/WxSet.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <type_traits>

namespace
{
std::string Printf(const char* format, long value)
{
    char text[200];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The month and day of a stored date in a row's year (the picker's date); invalid when the
// month and day do not exist in that year (29 February).
COleDateTime MonthDayInYear(int year, int month, int day)
{
    COleDateTime d;
    if (d.SetDate(year, month, day) != 0)
        d.SetStatus(COleDateTime::invalid);
    return d;
}
} // namespace

// ---- custom yearly initialisations ----

std::string CustomInitStationFilter(const std::string& station)
{
    return "[SIG_Station]=" + SqlQuote(station);
}

std::string CustomInitYearFilter(const std::string& station, long year)
{
    return "[SIG_Station]=" + SqlQuote(station) + " AND [Year] = " + std::to_string(year);
}

CustomInitValues CustomInitDefaults(CDatabase& database, const std::string& station,
                                    const COleDateTime& today)
{
    CustomInitValues v;
    v.greenUp = today;
    CStatement s = database.Prepare("SELECT [GreenJulian],[Start1000],[StartKBDI] FROM [WxStation] "
                                    "WHERE [StationID] = ?1");
    s.Bind(1, station);
    if (s.Step())
    {
        sqlite3_stmt* r = s.get();
        const unsigned char* green = sqlite3_column_text(r, 0);
        if (green != nullptr)
        {
            const COleDateTime d = COleDateTime::FromIsoText(reinterpret_cast<const char*>(green));
            if (d.IsValid())
                v.greenUp = d;
        }
        if (sqlite3_column_type(r, 1) != SQLITE_NULL)
            v.start1000 = sqlite3_column_double(r, 1);
        if (sqlite3_column_type(r, 2) != SQLITE_NULL)
            v.startKBDI = static_cast<long>(sqlite3_column_int64(r, 2));
    }
    v.startUpDay = v.greenUp;
    return v;
}

int DefaultCustomInitYear(CDatabase& database, int currentYear)
{
    CStatement s = database.Prepare("SELECT 1 FROM [cvrInit] WHERE [Year] = ?1 LIMIT 1");
    for (int year = currentYear; year > kFirstCustomInitYear; --year)
    {
        s.Reset();
        s.Bind(1, static_cast<std::int64_t>(year));
        if (!s.Step())
            return year;
    }
    return kFirstCustomInitYear;
}

std::string CreateCustomInits(CDatabase& database, const std::string& station, int startYear,
                              int endYear, int currentYear, const CustomInitValues& values,
                              bool enabled)
{
    std::string message = ValidateCustomInitYears(startYear, endYear, currentYear);
    if (!message.empty())
        return message;
    {
        CCustomInitSet existing(&database);
        for (int year = startYear; year <= endYear; ++year)
        {
            existing.m_strFilter = CustomInitYearFilter(station, year);
            if (existing.IsOpen())
                existing.Requery();
            else
                existing.Open();
            if (!existing.IsEOF())
                return "A custom init for year " + std::to_string(year) +
                       " already exists. Please enter a different year range.";
        }
    }
    CTransactionScope transaction(database);
    CCustomInitSet set(&database);
    set.m_strFilter = "1 = 0";
    set.Open();
    for (int year = startYear; year <= endYear; ++year)
    {
        set.AddNew();
        set.m_SIG_Station = station;
        set.m_Year = year;
        set.m_GreenJulian = values.greenUp;
        set.m_StartUpDay = values.startUpDay;
        set.m_StartKBDI = values.startKBDI;
        set.m_Start1000 = static_cast<float>(values.start1000);
        set.m_FFMC = static_cast<float>(values.ffmc);
        set.m_DMC = static_cast<float>(values.dmc);
        set.m_DC = static_cast<float>(values.dc);
        set.m_Enabled = enabled;
        set.Update();
    }
    set.Close();
    transaction.Commit();
    return {};
}

CustomInitValues ReadCustomInit(const CCustomInitSet& set)
{
    CustomInitValues v;
    auto number = [&set](const auto& column) -> double
    { return set.IsFieldNull(&column) ? 0.0 : static_cast<double>(column); };
    v.greenUp = set.m_GreenJulian;
    v.startUpDay = set.m_StartUpDay;
    v.startKBDI = set.IsFieldNull(&set.m_StartKBDI) ? 0 : set.m_StartKBDI;
    v.start1000 = number(set.m_Start1000);
    v.ffmc = number(set.m_FFMC);
    v.dmc = number(set.m_DMC);
    v.dc = number(set.m_DC);
    return v;
}

void SaveCustomInit(CCustomInitSet& set, const std::string& station, const CustomInitValues& values)
{
    set.Edit();
    set.m_SIG_Station = station;
    set.m_GreenJulian = values.greenUp;
    set.m_StartUpDay = values.startUpDay;
    set.m_StartKBDI = values.startKBDI;
    set.m_Start1000 = static_cast<float>(values.start1000);
    set.m_FFMC = static_cast<float>(values.ffmc);
    set.m_DMC = static_cast<float>(values.dmc);
    set.m_DC = static_cast<float>(values.dc);
    set.Update();
}

bool DeleteCustomInit(CCustomInitSet& set, const std::string& station, long year)
{
    set.m_strFilter = CustomInitYearFilter(station, year);
    set.m_strSort = "[Year]";
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    if (set.IsEOF())
        return false;
    set.Delete();
    return true;
}

void SetCustomInitsEnabled(CCustomInitSet& set, const std::string& station, bool enabled)
{
    set.m_strFilter = CustomInitStationFilter(station);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    CDatabase& database = *set.m_pDatabase;
    CTransactionScope transaction(database);
    for (; !set.IsEOF(); set.MoveNext())
    {
        set.Edit();
        set.m_Enabled = enabled;
        set.Update();
    }
    transaction.Commit();
    if (!set.IsBOF() || !set.IsEOF())
        set.MoveFirst();
}

std::string CustomInitCellText(const CCustomInitSet& set, int column)
{
    auto date = [](const COleDateTime& d) -> std::string
    { return d.IsValid() ? FormatMonthDay(d.GetMonth(), d.GetDay()) : std::string(); };
    auto number = [&set](const auto& value) -> std::string
    {
        if (set.IsFieldNull(&value))
            return "0";
        // All of the stored value, so that an edit left as it was shown changes nothing.
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(value)>>)
            return rules::RoundTripText(value);
        else
            return std::to_string(value);
    };
    switch (column)
    {
    case kInitColYear:
        return set.IsFieldNull(&set.m_Year) ? "0" : std::to_string(set.m_Year);
    case kInitColGreenup:
        return set.IsFieldNull(&set.m_GreenJulian) ? std::string() : date(set.m_GreenJulian);
    case kInitColStartKBDI:
        return number(set.m_StartKBDI);
    case kInitColStart1000:
        return number(set.m_Start1000);
    case kInitColStartUpDay:
        return set.IsFieldNull(&set.m_StartUpDay) ? std::string() : date(set.m_StartUpDay);
    case kInitColFFMC:
        return number(set.m_FFMC);
    case kInitColDMC:
        return number(set.m_DMC);
    case kInitColDC:
        return number(set.m_DC);
    default:
        return {};
    }
}

bool WriteCustomInitCell(CCustomInitSet& set, int column, const std::string& text)
{
    const CustomInitColumnInfo& info = CustomInitColumnInfoOf(column);
    if (set.IsEOF() || set.IsBOF())
        return false;
    if (info.date)
    {
        int month = 0, day = 0;
        if (!fieldtext::MonthDay(text, month, day))
            return false;
        const int year = set.IsFieldNull(&set.m_Year) ? 2000 : static_cast<int>(set.m_Year);
        COleDateTime d = MonthDayInYear(year, month, day);
        if (!d.IsValid())
            d = MonthDayInYear(2000, month, day); // 29 February of a common year
        set.Edit();
        (column == kInitColGreenup ? set.m_GreenJulian : set.m_StartUpDay) = d;
        set.Update();
        return true;
    }
    if (!info.numeric)
        return false;
    std::string reset;
    if (!CheckCustomInitCell(column, text, reset).empty())
        return false;
    const double value = ReadAmountText(text);
    set.Edit();
    switch (column)
    {
    case kInitColStartKBDI:
        set.m_StartKBDI = static_cast<long>(std::trunc(value));
        break;
    case kInitColStart1000:
        set.m_Start1000 = static_cast<float>(value);
        break;
    case kInitColFFMC:
        set.m_FFMC = static_cast<float>(value);
        break;
    case kInitColDMC:
        set.m_DMC = static_cast<float>(value);
        break;
    case kInitColDC:
        set.m_DC = static_cast<float>(value);
        break;
    default:
        break;
    }
    set.Update();
    return true;
}

// ---- live fuel index ----

namespace
{
template <class T, class U> void TakeIfSet(const CLFISet& set, const T& column, U& target)
{
    if (!set.IsFieldNull(&column))
        target = static_cast<U>(column);
}

// The columns of one page, as pointers into the set.
struct LFIPageColumns
{
    double *tMinMin, *tMinMax, *vpdMin, *vpdMax, *daylenMin, *daylenMax;
    long* daysAvg;
    bool* useVPDAvg;
    double *maxGSI, *greenup, *maxFM, *minFM; // null on the general page
};

LFIPageColumns ColumnsOf(CLFISet& s, int kind)
{
    if (kind == 1)
        return {&s.m_HerbTMinMin,   &s.m_HerbTMinMax,   &s.m_HerbVPDMin,  &s.m_HerbVPDMax,
                &s.m_HerbDaylenMin, &s.m_HerbDaylenMax, &s.m_HerbDaysAvg, &s.m_HerbUseVPDAvg,
                &s.m_HerbMaxGSI,    &s.m_HerbGreenup,   &s.m_HerbMax,     &s.m_HerbMin};
    if (kind == 2)
        return {&s.m_WoodyTMinMin,   &s.m_WoodyTMinMax,   &s.m_WoodyVPDMin,  &s.m_WoodyVPDMax,
                &s.m_WoodyDaylenMin, &s.m_WoodyDaylenMax, &s.m_WoodyDaysAvg, &s.m_WoodyUseVPDAvg,
                &s.m_WoodyMaxGSI,    &s.m_WoodyGreenup,   &s.m_WoodyMax,     &s.m_WoodyMin};
    return {&s.m_TMinMin,   &s.m_TMinMax,   &s.m_VPDMin,     &s.m_VPDMax,
            &s.m_DaylenMin, &s.m_DaylenMax, &s.m_LFIdaysAvg, &s.m_UseVPDAvg,
            nullptr,        nullptr,        nullptr,         nullptr};
}

void SetAllDefaults(CLFISet& set)
{
    const LFIParameters p;
    set.m_LFIdaysAvg = p.LFIdaysAvg;
    set.m_TMinMin = p.TMinMin;
    set.m_TMinMax = p.TMinMax;
    set.m_VPDMin = p.VPDMin;
    set.m_VPDMax = p.VPDMax;
    set.m_DaylenMin = p.DaylenMin;
    set.m_DaylenMax = p.DaylenMax;
    set.m_UseVPDAvg = true;
    for (int kind = 1; kind <= 2; ++kind)
        WriteLFIPage(set, kind, LFIPageDefaults(kind));
}

void OpenOn(CLFISet& set, const std::string& key)
{
    set.m_strFilter = "[SIG_Station] = " + SqlQuote(key);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
}
} // namespace

void OpenLFISheetRow(CLFISet& set, const std::string& key)
{
    OpenOn(set, key);
    if (!set.IsEOF())
        return;
    CLFISet defaults(set.m_pDatabase);
    OpenOn(defaults, "######");
    set.AddNew();
    set.m_SIG_Station = key;
    if (!defaults.IsEOF())
        set.CopyColumnsFrom(defaults);
    else
        SetAllDefaults(set);
    set.Update();
    defaults.Close();
    set.Requery();
}

LFIPageValues ReadLFIPage(const CLFISet& set, int kind)
{
    LFIPageValues v = LFIPageDefaults(kind);
    LFIPageColumns c = ColumnsOf(const_cast<CLFISet&>(set), kind);
    TakeIfSet(set, *c.tMinMin, v.TMinMin);
    TakeIfSet(set, *c.tMinMax, v.TMinMax);
    TakeIfSet(set, *c.vpdMin, v.VPDMin);
    TakeIfSet(set, *c.vpdMax, v.VPDMax);
    TakeIfSet(set, *c.daylenMin, v.DaylenMin);
    TakeIfSet(set, *c.daylenMax, v.DaylenMax);
    TakeIfSet(set, *c.daysAvg, v.DaysAvg);
    TakeIfSet(set, *c.useVPDAvg, v.UseVPDAvg);
    if (c.maxGSI != nullptr)
    {
        TakeIfSet(set, *c.maxGSI, v.MaxGSI);
        TakeIfSet(set, *c.greenup, v.Greenup);
        TakeIfSet(set, *c.maxFM, v.MaxFM);
        TakeIfSet(set, *c.minFM, v.MinFM);
    }
    return v;
}

void WriteLFIPage(CLFISet& set, int kind, const LFIPageValues& v, const LFIPageMask& write)
{
    LFIPageColumns c = ColumnsOf(set, kind);
    double* numbers[12] = {c.tMinMin, c.tMinMax, c.vpdMin, c.vpdMax,  c.daylenMin, c.daylenMax,
                           nullptr,   nullptr,   c.maxGSI, c.greenup, c.maxFM,     c.minFM};
    const double values[12] = {v.TMinMin, v.TMinMax, v.VPDMin, v.VPDMax,  v.DaylenMin, v.DaylenMax,
                               0,         0,         v.MaxGSI, v.Greenup, v.MaxFM,     v.MinFM};
    for (int i = 0; i < 12; ++i)
        if (numbers[i] != nullptr && write[static_cast<std::size_t>(i)])
            *numbers[i] = values[i];
    if (write[6])
        *c.daysAvg = v.DaysAvg;
    if (write[7])
        *c.useVPDAvg = v.UseVPDAvg;
}

std::string ApplyLFIPage(CLFISet& set, int kind, const LFIPageValues& values,
                         const LFIPageMask& write)
{
    std::string message = ValidateLFIPage(kind, values);
    if (!message.empty())
        return message;
    set.Edit();
    WriteLFIPage(set, kind, values, write);
    set.Update();
    return {};
}

bool LoadLFISavedDefaults(CDatabase& database, int kind, LFIPageValues& values)
{
    CLFISet defaults(&database);
    OpenOn(defaults, "######");
    const bool found = !defaults.IsEOF();
    if (found)
        values = ReadLFIPage(defaults, kind);
    defaults.Close();
    return found;
}

std::string SaveLFIPageAsDefaults(CDatabase& database, int kind, const LFIPageValues& values)
{
    std::string message = ValidateLFIPage(kind, values);
    if (!message.empty())
        return message;
    CLFISet defaults(&database);
    OpenOn(defaults, "######");
    if (defaults.IsEOF())
    {
        defaults.AddNew();
        defaults.m_SIG_Station = "######";
        // The yes/no columns are always written (the general one may not be null): the other
        // pages' get the built-in choice, "VPD Avg", rather than "VPD Max".
        defaults.m_UseVPDAvg = defaults.m_HerbUseVPDAvg = defaults.m_WoodyUseVPDAvg = true;
    }
    else
        defaults.Edit();
    WriteLFIPage(defaults, kind, values);
    defaults.Update();
    defaults.Close();
    return {};
}

// ---- state of weather ----

void OpenSowThresholdsRow(CSowThresholdsSet& set, const std::string& key)
{
    set.m_strFilter = "[SIG_Station] = " + SqlQuote(key);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    if (set.IsBOF() || set.IsEOF())
        set.AddDefaultRow(key);
}

void OpenSowOptionsRow(CSowOptionsSet& set, const std::string& key)
{
    set.m_strFilter = "[SIG_Station] = " + SqlQuote(key);
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    if (set.IsBOF() && set.IsEOF())
    {
        set.AddNew();
        set.m_SIG_Station = key;
        set.m_SOW_Usage = 0;
        set.m_WetFlag_Usage = 0;
        set.Update();
        set.Requery();
    }
}

void StoreSowThresholds(CSowThresholdsSet& set, const SowThresholdEntry& e)
{
    const SowThresholds before = set.Thresholds();
    set.Edit();
    set.m_PCNT_Clear = e.PCNT_Clear.value_or(0);
    set.m_PCNT_Scattered = e.PCNT_Scattered.value_or(0);
    set.m_PCNT_Broken = e.PCNT_Broken.value_or(0);
    set.m_1HR_Drizzle = e.HR1_Drizzle;
    set.m_1HR_Rain = e.HR1_Rain;
    set.m_1HR_Showers = e.HR1_Showers;
    set.m_3HR_DUR_WetFlag = e.HR3_DUR_WetFlag.value_or(0);
    set.m_3HR_AMT_WetFlag = e.HR3_AMT_WetFlag;
    set.m_24HR_DUR_WetFlag = e.HR24_DUR_WetFlag.value_or(0);
    set.m_24HR_AMT_WetFlag = e.HR24_AMT_WetFlag;
    const SowThresholds after = set.Thresholds();
    std::string station = set.m_SIG_Station;
    station.erase(station.find_last_not_of(' ') + 1);
    set.Update();
    set.Requery();
    // The station's calculated state of weather follows its thresholds at once, as it follows a
    // change of its latitude or climate class.
    if (!(after == before))
        RederiveStationSow(*set.m_pDatabase, station);
}

void StoreSowUsage(CSowOptionsSet& set, long sowUsage, long wetFlagUsage)
{
    set.Edit();
    set.m_SOW_Usage = sowUsage;
    set.m_WetFlag_Usage = wetFlagUsage;
    set.Update();
}

long RecalculateSowWetFlagCommand(CDatabase& database, const std::string& key)
{
    const std::string station = textcoding::FirstCharacters(key, 6);
    try
    {
        {
            CWxSet hourly(&database);
            hourly.m_strFilter = "[StationID] = " + SqlQuote(station) + " and [DailyObs] = 0";
            hourly.Open();
            const bool none = hourly.IsBOF() && hourly.IsEOF();
            hourly.Close();
            if (none)
            {
                platform::Get().Message("Station needs hourly weather to calculate SR_SOW and "
                                        "SR_WetFlag\nSolar Radiation field should also be "
                                        "populated");
                return -1;
            }
        }
        long updated = 0;
        {
            platform::BusyCursor busy;
            auto working = platform::Get().StartWorking("Working");
            if (working)
            {
                working->SetCaption("Processing...");
                working->SetMessage("Recalculating SR_SOW/SR_WetFlag");
                working->Pump();
            }
            // In time order, so that the 3- and 24-hour rain windows see consecutive hours.
            updated = RecalcSowWetFlag(database, station, "[ObsDate]");
        }
        platform::Get().Message(
            Printf("SR_SOW/SR_WetFlag calculation complete. Updated %ld records.", updated));
        return updated;
    }
    catch (const CDBException& e)
    {
        platform::Get().Message(e.GetErrorMessage(), "Corvath", platform::Buttons::Ok,
                                platform::Icon::Warning);
        return -1;
    }
}
