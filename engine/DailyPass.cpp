#include "engine/DailyPass.h"

#include "engine/LFISet.h"
#include "engine/PeriodBin.h"
#include "engine/SowSets.h"
#include "engine/SqlColumns.h"
#include "engine/StateOfWeather.h"
#include "engine/WeatherFunctions.h"
#include "vornex/Vornex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace sqlcol;

namespace
{
constexpr double kHalfSecond = 5.787037037037037e-6; // days
constexpr short kMissingWeather = -10000;            // a missing extreme for the library
constexpr double kNoStick = -1000.0;                 // no 10-hour stick reading

// The library's day of a station date column: 0 (none) when the column is null or invalid.
short LibraryDay(const std::optional<COleDateTime>& date)
{
    if (!date || !date->IsValid())
        return 0;
    return static_cast<short>(
        std::max(clim::DayOfYear366(date->GetYear(), date->GetMonth(), date->GetDay()), 0));
}

int Day366(const COleDateTime& date)
{
    if (!date.IsValid())
        return -1;
    return clim::DayOfYear366(date.GetYear(), date.GetMonth(), date.GetDay());
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

const char kClimFieldColumns[] =
    "[SOW],[Temp],[RH],[WDir],[WS],[TmpMax],[TmpMin],[RHMax],[RHMin],[PPTDUR],[Season],"
    "[GreenHerb],[GreenShrub],[SolarRadiation],[WetFlag],[GustDir],[GustSpd],[SR_SOW],"
    "[SR_WetFlag],[SnowFlag],[CORCT2],[OMC10],[PPTAMT],[HourlyPrecip]";

const std::string kClimRecordColumns =
    std::string("[StationID],[ObsDate],[ObsType],") + kClimFieldColumns;

void ReadClimRecord(sqlite3_stmt* r, ClimDayRecord& rec)
{
    rec.stationID = Text(r, 0);
    rec.SetDate(DateOfValue(sqlite3_column_value(r, 1)));
    sqlite3_value* type = sqlite3_column_value(r, 2);
    const unsigned char* typeText =
        sqlite3_value_type(type) == SQLITE_NULL ? nullptr : sqlite3_value_text(type);
    rec.obsType = typeText ? static_cast<char>(typeText[0]) : 0;
    rec.present = 0;
    for (int f = 0; f < ClimDayRecord::FieldCount; ++f)
    {
        sqlite3_value* v = sqlite3_column_value(r, 3 + f);
        if (sqlite3_value_type(v) != SQLITE_NULL)
        {
            rec.value[f] = sqlite3_value_double(v);
            rec.present |= 1u << f;
        }
    }
}

namespace
{

// The sort key of a record type: null first, then the text (one character is kept).
int TypeKey(bool isNull, char type)
{
    return isNull ? -1 : static_cast<unsigned char>(type);
}

// The three engines on the parameters of a SIG or station (kind 0 general, 1 herbaceous with the
// station's annual-herb flag, 2 woody).
std::array<CLFIengine, 3> MakeEngines(CDatabase& db, const std::string& key,
                                      const ClimStation& station)
{
    LFIParameters lfi;
    if (db.TableExists("cvrLFI"))
        LoadLFIParameters(db, key, lfi);
    return {CLFIengine(lfi, 0, 0), CLFIengine(lfi, 1, station.herbAnnual.value_or(0) != 0 ? 1 : 0),
            CLFIengine(lfi, 2, 0)};
}
} // namespace

namespace sqlcol
{
std::string YearStartText(int year)
{
    if (year > 9999)
        return YearEndText(9999);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-01-01 00:00:00", std::max(year, 0));
    return text;
}

std::string YearEndText(int year)
{
    // "24:00:00" sorts after every time of 31 December 9999 and nothing can be dated later.
    if (year >= 9999)
        return "9999-12-31 24:00:00";
    return YearStartText(year + 1);
}
} // namespace sqlcol

// ---- reading a record ----------------------------------------------------------------------

ClimStation ReadClimStation(CDatabase& db, const std::string& stationID)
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

void ClimDayRecord::SetDate(const std::optional<COleDateTime>& date)
{
    obsDate = date;
    year = month = day = dayOfYear = day366 = -1;
    if (!date || !date->IsValid())
        return;
    int hour, minute, second, dayOfWeek;
    if (!COleDateTime::PartsFromDate(date->m_dt, year, month, day, hour, minute, second, dayOfWeek,
                                     dayOfYear))
    {
        year = month = day = dayOfYear = -1;
        return;
    }
    day366 = clim::DayOfYear366(year, month, day);
}

std::vector<ClimDayRecord> ReadDailyRecords(CDatabase& db, const std::string& stationID,
                                            int firstYear, int lastYear, bool outside)
{
    // The index on (StationID, ObsDate) gives the date order; records of one date are put in
    // type order here, which spares the database a sort of every row.
    const std::string years =
        outside ? "([ObsDate] < ?2 OR [ObsDate] >= ?3)" : "([ObsDate] >= ?2 AND [ObsDate] < ?3)";
    CStatement s = db.Prepare(std::string("SELECT ") + kClimRecordColumns +
                              " FROM [WXObs] WHERE [StationID] = ?1 AND [DailyObs] = 1 AND " +
                              years + " ORDER BY [ObsDate]");
    s.Bind(1, stationID);
    s.Bind(2, YearStartText(firstYear));
    s.Bind(3, YearEndText(lastYear));
    sqlite3_stmt* r = s.get();

    // Room for a record a day of the years (at most 64k records ahead), so that a long pass does
    // not copy its records over and over while they arrive.
    std::vector<ClimDayRecord> records;
    std::vector<int> typeKeys;
    const long days = outside ? 4096L : (static_cast<long>(lastYear) - firstYear + 1) * 366L;
    const std::size_t room = static_cast<std::size_t>(std::clamp(days, 0L, 65536L));
    records.reserve(room);
    typeKeys.reserve(room);
    std::string lastDate; // the stored form of the previous record's date
    int lastDateType = SQLITE_NULL;
    std::size_t groupStart = 0; // first record of the previous record's date
    while (s.Step())
    {
        ClimDayRecord& rec = records.emplace_back();
        ReadClimRecord(r, rec);
        sqlite3_value* date = sqlite3_column_value(r, 1);
        const bool typeNull = sqlite3_column_type(r, 2) == SQLITE_NULL;
        typeKeys.push_back(TypeKey(typeNull, rec.obsType));

        // Records of the same stored date: insertion by type, earlier arrivals first.
        const int dateType = sqlite3_value_type(date);
        const char* dateText = reinterpret_cast<const char*>(sqlite3_value_text(date));
        const std::size_t dateLength = static_cast<std::size_t>(sqlite3_value_bytes(date));
        const std::size_t i = records.size() - 1;
        const bool sameDate =
            i > 0 && dateType == lastDateType && dateLength == lastDate.size() &&
            (dateLength == 0 || std::memcmp(dateText, lastDate.data(), dateLength) == 0);
        if (!sameDate)
        {
            groupStart = i;
            lastDateType = dateType;
            lastDate.assign(dateText ? dateText : "", dateLength);
        }
        else
        {
            for (std::size_t k = i; k > groupStart && typeKeys[k - 1] > typeKeys[k]; --k)
            {
                std::swap(records[k - 1], records[k]);
                std::swap(typeKeys[k - 1], typeKeys[k]);
            }
        }
    }
    return records;
}

std::size_t NextDailyRecord(const std::vector<ClimDayRecord>& records, std::size_t i)
{
    if (i + 2 < records.size() && records[i + 1].obsType != 'O' && records[i + 1].obsDate &&
        records[i + 2].obsDate && records[i + 1].year == records[i + 2].year &&
        records[i + 1].dayOfYear == records[i + 2].dayOfYear)
        return i + 2;
    return i + 1;
}

bool DailyRecordOrder::Take(const ClimDayRecord& rec)
{
    using F = ClimDayRecord;
    if (m_needsTempAndRH && (!rec.Has(F::Temp) || !rec.Has(F::RH)))
        return false;
    if (!rec.obsDate)
        return false;
    if (m_last)
    {
        const double diff = rec.obsDate->m_dt - *m_last;
        if (diff < 0 || std::fabs(diff) < kHalfSecond)
            return false;
    }
    m_newYear = rec.year != m_lastYear;
    m_last = rec.obsDate->m_dt;
    m_lastYear = rec.year;
    return true;
}

// ---- the models of a day -------------------------------------------------------------------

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
    // A day whose rain is not known goes to the library as missing: it holds KBDI that day, and
    // its recorded duration (no known rain without its amount) goes as none, so that the 100-h
    // and 1000-h moistures take no rain that day.
    in.pptAmt = rec.Has(F::PPTAMT) ? rec.Get(F::PPTAMT) : kMissingWeather;
    in.pptDur = rec.Has(F::PPTAMT) ? whole(F::PPTDUR, 0) : 0;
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

DayModels::DayModels(CDatabase& db, const ClimStation& station, const std::string& lfiKey,
                     const ModelFlags& models, Vornex& library)
    : m_db(db), m_station(station), m_models(models), m_library(library),
      m_engines(MakeEngines(db, lfiKey, station))
{
    m_startKBDI = static_cast<short>(station.startKBDI.value_or(0));
    m_start1000 = station.start1000.value_or(0.0);
    if (m_models.library)
    {
        m_library.iInitialize(station.use88.value_or(0) != 0 ? 88 : 78,
                              static_cast<short>(station.climateCls.value_or(0)),
                              LibraryDay(station.freezeJulian), LibraryDay(station.greenJulian),
                              static_cast<short>(std::trunc(station.latDegrees.value_or(0.0))),
                              static_cast<short>(station.herbAnnual.value_or(0)),
                              static_cast<short>(station.deciduous.value_or(0)),
                              static_cast<short>(station.fm1Eq10.value_or(0)), m_start1000 - 5.0,
                              m_start1000, m_startKBDI, station.avgPrecip.value_or(0.0));
        m_library.iSetFuelModel(station.nfdrsFM.empty() ? ' ' : station.nfdrsFM[0], 0);
        if (station.useDormant && station.dormantJulian && *station.useDormant != 0 &&
            station.dormantJulian->IsValid())
            m_library.iSetJulianShrubDormant(LibraryDay(station.dormantJulian));
    }
    if (m_models.canadian)
        m_canadian.SetCurrentCodes(85.0, 6.0, 15.0);

    // State of weather and wet flag: the station's usage codes, its row made when missing.
    if (station.found)
        ReadSowUsage(db, station.stationID, m_sowUsage, m_wetUsage);

    // Custom yearly initialisation rows, looked up at the first record of each year.
    m_haveInit = db.TableExists("cvrInit");
    if (m_haveInit)
        m_initQuery = db.Prepare("SELECT [GreenJulian],[StartKBDI],[Start1000],[FFMC],[DMC],[DC],"
                                 "[StartUpDay] FROM [cvrInit] WHERE [SIG_Station] = ?1 AND "
                                 "[Year] = ?2 AND [Enabled] <> 0");
}

bool DayModels::StartYear(const std::string& initKey, int year)
{
    bool custom = false;
    bool libraryInit = false;
    if (m_haveInit)
    {
        m_initQuery.Reset();
        m_initQuery.Bind(1, Trim(initKey));
        m_initQuery.Bind(2, static_cast<std::int64_t>(year));
        if (m_initQuery.Step())
        {
            sqlite3_stmt* r = m_initQuery.get();
            const auto green = OptDate(r, 0);
            const auto kbdi = OptLong(r, 1);
            const auto s1000 = OptDouble(r, 2);
            const auto ffmc = OptDouble(r, 3);
            const auto dmc = OptDouble(r, 4);
            const auto dc = OptDouble(r, 5);
            const auto startUp = OptDate(r, 6);
            if (green && kbdi && s1000)
            {
                if (m_models.library)
                    m_library.iSetAnnualInit(LibraryDay(green), *s1000, static_cast<short>(*kbdi));
                libraryInit = true;
                custom = true;
            }
            if (m_models.canadian && ffmc && dmc && dc && startUp && startUp->IsValid())
            {
                m_canadian.SetStart(Day366(*startUp), year, *ffmc, *dmc, *dc);
                custom = true;
            }
        }
    }
    if (!libraryInit && m_models.library)
        m_library.iSetAnnualInit(LibraryDay(m_station.greenJulian), m_start1000, m_startKBDI);
    return custom;
}

const DayModelOutputs& DayModels::StepLibrary(const ClimDayRecord& rec, bool firstDay)
{
    DayModelOutputs& o = m_out;
    o = DayModelOutputs{};
    o.in = MakeLibraryInputs(rec, m_station, m_sowUsage, m_wetUsage);
    const LibraryDayInputs& in = o.in;
    if (m_models.library)
    {
        double ros = 0, flame = 0, cured = 0;
        int herbStage = 0, rainEvent = 0, intensity = 0;
        m_library.iCalcMoistWetFlagSnowFlag(
            firstDay ? 1 : 0, in.temp, in.rh, in.tmpMax, in.rhMax, in.tmpMin, in.rhMin, in.pptDur,
            in.pptAmt, in.sow, in.stick10, static_cast<short>(rec.day366),
            static_cast<short>(rec.year), 0, 0, in.herbGreen, in.shrubGreen, in.season, in.wetFlag,
            in.snowFlag, &o.fm1, &o.fm10, &o.fm100, &o.fm1000, &o.fmHerb, &o.fmWood, &herbStage,
            &cured, &o.x1000, &rainEvent, &o.kbdi);
        m_library.iCalcIndexes(in.wind, in.slope, &ros, &o.sc, &o.erc, &flame, &intensity, &o.bi);
        m_library.iCalcIC(in.temp, in.sow, o.fm1, static_cast<double>(o.sc), &o.ic);
    }
    return o;
}

const DayModelOutputs& DayModels::Step(const ClimDayRecord& rec, bool firstDay)
{
    using F = ClimDayRecord;
    DayModelOutputs& o = m_out;
    StepLibrary(rec, firstDay);

    // A day whose rain is not known holds the Canadian codes, as it holds KBDI: neither dried
    // as if no rain fell nor wetted, it keeps the values of the day before.
    if (m_models.canadian)
    {
        if (rec.Has(F::PPTAMT))
        {
            m_canadian.CalcDay(rec.day366, rec.month, rec.year, rec.Get(F::Temp), rec.Get(F::RH),
                               (rec.Has(F::WS) ? rec.Get(F::WS) : 0.0) * 1.15,
                               rec.Get(F::PPTAMT), o.ffmc, o.dmc, o.dc, o.bui, o.isi, o.fwi,
                               o.dsr);
            o.canadianKnown = true;
            m_heldCanadian = o;
        }
        else if (m_heldCanadian)
        {
            const DayModelOutputs& held = *m_heldCanadian;
            o.ffmc = held.ffmc;
            o.dmc = held.dmc;
            o.dc = held.dc;
            o.bui = held.bui;
            o.isi = held.isi;
            o.fwi = held.fwi;
            o.dsr = held.dsr;
            o.canadianKnown = true;
        }
    }

    if (m_models.liveFuel)
    {
        const bool haveLat = m_station.latDegrees.has_value();
        const double lat = std::trunc(m_station.latDegrees.value_or(0.0));
        for (int k = 0; k < 3; ++k)
        {
            o.gsi[k] = -1;
            CLFIengine& engine = m_engines[k];
            double value = 0;
            if (engine.UsesVPDAvg())
            {
                if (!(rec.Has(F::RH) && rec.Has(F::Temp) && rec.Has(F::TmpMax) &&
                      rec.Has(F::TmpMin) && haveLat))
                    continue;
                value = engine.CalcGSIAvgVPD(rec.Get(F::RH), rec.Get(F::Temp), rec.Get(F::TmpMax),
                                             rec.Get(F::TmpMin), lat, rec.dayOfYear);
            }
            else
            {
                // The general engine needs the minimum humidity; the others fall back on the
                // observation's.
                std::optional<double> humidity;
                if (rec.Has(F::RHMin))
                    humidity = rec.Get(F::RHMin);
                else if (k > 0 && rec.Has(F::RH))
                    humidity = rec.Get(F::RH);
                if (!(humidity && rec.Has(F::TmpMax) && rec.Has(F::TmpMin) && haveLat))
                    continue;
                value = engine.CalcGSIMaxVPD(*humidity, rec.Get(F::TmpMax), rec.Get(F::TmpMin), lat,
                                             rec.dayOfYear);
            }
            o.gsi[k] = static_cast<int>(value);
            engine.AddDay(rec.obsDate->m_dt, o.gsi[k]);
        }
    }
    return o;
}

// ---- the values of a day -------------------------------------------------------------------

double DayValues::DewPointOfDay()
{
    using F = ClimDayRecord;
    if (!m_dewPoint)
        m_dewPoint = DewPoint(static_cast<int>(m_rec.Int(F::RH)), m_rec.Get(F::Temp));
    return *m_dewPoint;
}

bool DayValues::Get(int id, double& v)
{
    using F = ClimDayRecord;
    const ClimDayRecord& rec = m_rec;
    const DayModelOutputs& d = m_day;
    // A raw field: its value when it is present.
    auto field = [&](F::Field f)
    {
        v = rec.Get(f);
        return rec.Has(f);
    };
    switch (id)
    {
    case 0:
        return field(F::Temp);
    case 1:
        v = (rec.Int(F::TmpMax) + rec.Int(F::TmpMin)) * 0.5;
        return rec.Has(F::TmpMax) && rec.Has(F::TmpMin);
    case 2:
        return field(F::TmpMin);
    case 3:
        return field(F::TmpMax);
    case 4:
        return field(F::RH);
    case 5:
        v = (rec.Int(F::RHMax) + rec.Int(F::RHMin)) * 0.5;
        return rec.Has(F::RHMax) && rec.Has(F::RHMin);
    case 6:
        return field(F::RHMin);
    case 7:
        return field(F::RHMax);
    case 8:
        return field(F::PPTAMT);
    case 9:
        return field(F::PPTDUR);
    case 10:
        return field(F::WS);
    case 11:
        v = d.sc;
        return true;
    case 12:
        v = RoundHalfUp(d.erc);
        return true;
    case 13:
        v = d.bi;
        return true;
    case 14:
        v = d.kbdi;
        return true;
    case 15:
        v = d.ic;
        return true;
    case 16:
        v = d.fm1;
        return true;
    case 17:
        v = d.fm10;
        return true;
    case 18:
        v = d.fm100;
        return true;
    case 19:
        v = d.fm1000;
        return true;
    case 20:
        v = d.fmHerb;
        return true;
    case 21:
        v = d.fmWood;
        return true;
    case 22:
        v = d.x1000;
        return true;
    case 23:
        v = static_cast<double>(rec.Int(F::WDir));
        return true;
    case 24:
        v = d.in.sow;
        return true;
    case 25:
        v = d.ffmc;
        return d.canadianKnown;
    case 26:
        v = d.dmc;
        return d.canadianKnown;
    case 27:
        v = d.dc;
        return d.canadianKnown;
    case 28:
        v = d.isi;
        return d.canadianKnown;
    case 29:
        v = d.bui;
        return d.canadianKnown;
    case 30:
        v = d.fwi;
        return d.canadianKnown;
    case 31:
        v = d.dsr;
        return d.canadianKnown;
    case 32:
        return field(F::GustDir);
    case 33:
        return field(F::GustSpd);
    case 34:
        return field(F::SolarRadiation);
    case 35:
        return field(F::WetFlag);
    case 36:
        if (!(rec.Has(F::Temp) && rec.Has(F::RH)))
            return false;
        v = DewPointOfDay();
        return true;
    case 37:
        if (!(rec.Has(F::RHMin) && rec.Has(F::TmpMax)))
            return false;
        v = VpdFromRH(rec.Get(F::RHMin), rec.Get(F::TmpMax));
        return true;
    case 38:
        if (!(rec.Has(F::Temp) && rec.Has(F::RH) && rec.Has(F::TmpMax) && rec.Has(F::TmpMin)))
            return false;
        v = VpdFromDewPoint(DewPointOfDay(),
                            static_cast<double>((rec.Int(F::TmpMax) + rec.Int(F::TmpMin)) / 2));
        return true;
    case 39:
        if (d.gsi[0] < 0)
            return false;
        v = m_models.Engine(0).GetWindowAverage();
        return true;
    case 40:
        return field(F::CORCT2);
    case 41:
        return field(F::HourlyPrecip);
    case 42:
        if (d.gsi[1] < 0)
            return false;
        v = m_models.Engine(1).GetHerbMoisture();
        return true;
    case 43:
        if (d.gsi[2] < 0)
            return false;
        v = m_models.Engine(2).GetWoodyMoisture();
        return true;
    case 44:
        if (!(rec.Has(F::Temp) && rec.Has(F::RH) && rec.Has(F::WS)))
            return false;
        v = m_models.Library().iCalcFFWI(d.in.temp, d.in.rh, d.in.wind);
        return true;
    default:
        return false;
    }
}
