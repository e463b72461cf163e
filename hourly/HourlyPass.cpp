#include "hourly/HourlyPass.h"

#include "db/Database.h"
#include "engine/Canadian.h"
#include "engine/LFIEngine.h"
#include "engine/SowSets.h"
#include "engine/WeatherFunctions.h"
#include "platform/Platform.h"
#include "vornex/Vornex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hourly
{
namespace
{
constexpr double kHalfSecond = 5.787037037037037e-6; // days

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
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

// The library's day of a station date column: 0 (none) when null or not valid.
short LibraryDay(const std::optional<COleDateTime>& date)
{
    if (!date || !date->IsValid())
        return 0;
    return static_cast<short>(std::max(DayOfYear366(*date), 0));
}

std::string YearStart(int year)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-01-01 00:00:00", year);
    return text;
}

const char* const kColumns =
    "[StationID],[ObsDate],[DailyObs],[SOW],[Temp],[RH],[WDir],[WS],[TmpMax],[TmpMin],[RHMax],"
    "[RHMin],[PPTDUR],[Season],[GreenHerb],[GreenShrub],[SolarRadiation],[WetFlag],[GustDir],"
    "[GustSpd],[SR_SOW],[SR_WetFlag],[SnowFlag],[CORCT2],[OMC10],[PPTAMT],[HourlyPrecip]";
constexpr int kFirstField = 3; // result column of ClimDayRecord field 0

// Fine fuel moisture content of an FFMC. Eq. 1 (Van Wagner 1987), with the FFMC scale of the
// 1985 equations that the model uses.
double MoistureOfFFMC(double ffmc)
{
    return Canadian::kFfmcScale * (101.0 - ffmc) / (59.5 + ffmc);
}
} // namespace

HourlyStation ReadHourlyStation(CDatabase& db, const std::string& stationID)
{
    HourlyStation st;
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

std::string FormatModelDescriptor(const HourlyStation& station)
{
    char text[128];
    std::snprintf(text, sizeof text, "%d%s%ld%c%c%ld", station.use88.value_or(0) != 0 ? 8 : 7,
                  station.nfdrsFM.c_str(), station.slopeCls.value_or(0),
                  station.herbAnnual.value_or(0) ? 'A' : 'P',
                  station.deciduous.value_or(0) ? 'D' : 'E', station.climateCls.value_or(0));
    return text;
}

int HourlyDayIndex(int year, int month, int day, int hour, int minute)
{
    const int d366 = DayOfYear366(year, month, day);
    if (d366 < 1)
        return -1;
    int index = d366 - 1;
    // From 23:30 on a record counts for the next calendar day. In a common year 28 February
    // moves to 1 March (index 60), past the 29 February that the year does not have.
    if (hour == 23 && minute >= 30)
    {
        ++index;
        if (index == 59 && !IsLeapYear(year))
            index = 60;
        if (index == 366)
            index = 0;
    }
    return index;
}

bool InAnnualWindow(int startMonth, int startDay, int endMonth, int endDay, int month, int day)
{
    const int start = startMonth * 100 + startDay;
    const int end = endMonth * 100 + endDay;
    const int md = month * 100 + day;
    return start <= end ? (md >= start && md <= end) : (md >= start || md <= end);
}

bool StationDataYears(CDatabase& db, const std::string& stationID, int firstYear, int lastYear,
                      int& firstDataYear, int& lastDataYear)
{
    CStatement s = db.Prepare("SELECT MIN([ObsDate]), MAX([ObsDate]) FROM [WXObs] WHERE "
                              "[StationID] = ?1 AND [ObsDate] >= ?2 AND [ObsDate] < ?3");
    s.Bind(1, stationID);
    s.Bind(2, YearStart(firstYear));
    s.Bind(3, YearStart(lastYear + 1));
    if (!s.Step())
        return false;
    const auto first = OptDate(s.get(), 0);
    const auto last = OptDate(s.get(), 1);
    if (!first || !last)
        return false;
    firstDataYear = first->GetYear();
    lastDataYear = last->GetYear();
    return true;
}

int ReadHourly(CDatabase& db, Vornex& library, const HourlyPassRequest& request, HourlySink& sink,
               platform::Working* working, HourlyPassStats* stats)
{
    using F = ClimDayRecord;
    HourlyPassStats local;
    HourlyPassStats& st = stats ? *stats : local;
    st = HourlyPassStats{};

    if (working)
        working->SetMessage("Reading: " + request.label);

    const std::string stationID =
        Trim(request.stationID.substr(0, std::min<std::size_t>(request.stationID.size(), 6)));
    const HourlyStation station = ReadHourlyStation(db, stationID);

    std::array<bool, kComputedVariables> wanted{};
    for (int id : request.ids)
        if (id >= 0 && id < kComputedVariables)
            wanted[id] = true;
    const ModelFlags models = ModelFlagsFor(request.ids);

    // Live-fuel engines: the general index on the defaults row, the herbaceous and woody
    // moistures on the station's row.
    LFIParameters defaults;
    LFIParameters own;
    if (db.TableExists("cvrLFI"))
    {
        LoadLFIParameters(db, "######", defaults);
        LoadLFIParameters(db, station.found ? Trim(station.stationID) : stationID, own);
    }
    CLFIengine engines[3] = {CLFIengine(defaults, 0, 0),
                             CLFIengine(own, 1, station.herbAnnual.value_or(0) != 0 ? 1 : 0),
                             CLFIengine(own, 2, 0)};
    double gsi[3] = {-1.0, -1.0, -1.0};
    double live[3] = {0.0, 0.0, 0.0}; // index, herbaceous and woody moisture of the last day

    const short startKBDI = static_cast<short>(station.startKBDI.value_or(0));
    const double start1000 = station.start1000.value_or(0.0);
    if (models.library)
    {
        library.iInitialize(station.use88.value_or(0) != 0 ? 88 : 78,
                            static_cast<short>(station.climateCls.value_or(0)),
                            LibraryDay(station.freezeJulian), LibraryDay(station.greenJulian),
                            static_cast<short>(std::trunc(station.latDegrees.value_or(0.0))),
                            static_cast<short>(station.herbAnnual.value_or(0)),
                            static_cast<short>(station.deciduous.value_or(0)),
                            static_cast<short>(station.fm1Eq10.value_or(0)), start1000 - 5.0,
                            start1000, startKBDI, station.avgPrecip.value_or(0.0));
        library.iSetFuelModel(station.nfdrsFM.empty() ? ' ' : station.nfdrsFM[0], 0);
        if (station.useDormant && *station.useDormant != 0 && station.dormantJulian &&
            station.dormantJulian->IsValid())
            library.iSetJulianShrubDormant(LibraryDay(station.dormantJulian));
    }

    Canadian canadian;
    if (models.canadian)
        canadian.SetCurrentCodes(85.0, 6.0, 15.0);

    int sowUsage = 0;
    int wetUsage = 0;
    if (station.found && db.TableExists("cvrSowOptions"))
    {
        CSowOptionsHolder holder(&db);
        holder.LoadSowOptions(station.stationID);
        if (const CSowOptionsSet* options = holder.Options(); options && !options->IsEOF())
        {
            sowUsage = static_cast<int>(options->m_SOW_Usage);
            wetUsage = static_cast<int>(options->m_WetFlag_Usage);
        }
    }

    const bool haveInit = db.TableExists("cvrInit");
    CStatement initQuery;
    if (haveInit)
        initQuery = db.Prepare("SELECT [GreenJulian],[StartKBDI],[Start1000],[FFMC],[DMC],[DC],"
                               "[StartUpDay] FROM [cvrInit] WHERE [SIG_Station] = ?1 AND "
                               "[Year] = ?2 AND [Enabled] <> 0");

    // Every record of the station in the years, in time order; at one time the daily record
    // comes first, so that a reading at the same time is passed over as a repeat.
    CStatement s = db.Prepare(std::string("SELECT ") + kColumns +
                              " FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] >= ?2 AND "
                              "[ObsDate] < ?3 ORDER BY [ObsDate], [DailyObs] DESC");
    s.Bind(1, stationID);
    s.Bind(2, YearStart(request.firstYear));
    s.Bind(3, YearStart(request.lastYear + 1));
    sqlite3_stmt* r = s.get();

    // Model outputs carried from record to record.
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWood = 0, x1000 = 0;
    int kbdi = 0, herbStage = 0, rainEvent = 0;
    double dayHerb = 0;
    double ffmc = 0, dmc = 0, dc = 0, bui = 0, isi = 0, fwi = 0, dsr = 0;

    bool first = true;
    bool haveDay = false; // a daily step has been taken
    bool cancelled = false;
    double lastDate = 0.0;
    int lastYear = -1;
    HourlyValues out;
    ClimDayRecord rec;
    while (s.Step())
    {
        if (working && (!working->Pump() || working->Cancelled()))
        {
            cancelled = true;
            break;
        }
        rec.present = 0;
        for (int f = 0; f < F::FieldCount; ++f)
        {
            const int column = kFirstField + f;
            if (!IsNull(r, column))
                rec.Set(static_cast<F::Field>(f), sqlite3_column_double(r, column));
        }
        if ((models.library || models.canadian) && (!rec.Has(F::Temp) || !rec.Has(F::RH)))
            continue;
        const auto date = OptDate(r, 1);
        if (!date)
            continue;
        if (!first && (date->m_dt < lastDate || std::fabs(date->m_dt - lastDate) < kHalfSecond))
            continue;

        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dow = 0, doy = 0;
        COleDateTime::PartsFromDate(date->m_dt, year, month, day, hour, minute, second, dow, doy);
        if (st.records == 0)
            st.firstDataYear = year;
        st.lastDataYear = year;

        if (year != lastYear)
        {
            // The yearly step: the custom initialisation of the year, else the station's.
            bool libraryInit = false;
            if (haveInit)
            {
                initQuery.Reset();
                initQuery.Bind(1, Trim(Text(r, 0)));
                initQuery.Bind(2, static_cast<std::int64_t>(year));
                if (initQuery.Step())
                {
                    sqlite3_stmt* i = initQuery.get();
                    const auto green = OptDate(i, 0);
                    const auto initKBDI = OptLong(i, 1);
                    const auto s1000 = OptDouble(i, 2);
                    const auto cffmc = OptDouble(i, 3);
                    const auto cdmc = OptDouble(i, 4);
                    const auto cdc = OptDouble(i, 5);
                    const auto startUp = OptDate(i, 6);
                    if (green && initKBDI && s1000)
                    {
                        library.iSetAnnualInit(LibraryDay(green), *s1000,
                                               static_cast<short>(*initKBDI));
                        libraryInit = true;
                    }
                    if (models.canadian && cffmc && cdmc && cdc && startUp && startUp->IsValid())
                        canadian.SetStart(DayOfYear366(*startUp), year, *cffmc, *cdmc, *cdc);
                }
            }
            if (!libraryInit)
                library.iSetAnnualInit(LibraryDay(station.greenJulian), start1000, startKBDI);
        }
        lastDate = date->m_dt;
        lastYear = year;
        if (working && (st.records % 100) == 0)
            working->SetCount(st.records);

        const bool dailyRecord = sqlite3_column_int(r, 2) != 0;
        const bool dailyStep = dailyRecord;
        // Until the first daily record the daily models have no state and give no values.
        const bool modelled = haveDay || dailyStep;
        const LibraryDayInputs in = MakeLibraryInputs(rec, station, sowUsage, wetUsage);
        const short d366 = static_cast<short>(DayOfYear366(year, month, day));

        int sc = 0, bi = 0, ic = 0;
        double erc = 0;
        if (models.library && modelled)
        {
            double cured = 0, ros = 0, flame = 0;
            int intensity = 0;
            if (dailyStep)
            {
                library.iCalcMoistWetFlagSnowFlag(
                    haveDay ? 0 : 1, in.temp, in.rh, in.tmpMax, in.rhMax, in.tmpMin, in.rhMin,
                    in.pptDur, in.pptAmt, in.sow, in.stick10, d366, static_cast<short>(year), 0, 0,
                    in.herbGreen, in.shrubGreen, in.season, in.wetFlag, in.snowFlag, &fm1, &fm10,
                    &fm100, &fm1000, &dayHerb, &fmWood, &herbStage, &cured, &x1000, &rainEvent,
                    &kbdi);
                fmHerb = dayHerb;
            }
            else
            {
                library.iCalcMoistWetFlagSnowFlag2(
                    0, in.temp, in.rh, in.tmpMax, in.rhMax, in.tmpMin, in.rhMin, in.pptDur,
                    in.pptAmt, in.sow, in.stick10, d366, static_cast<short>(year), 0, 0,
                    in.herbGreen, in.shrubGreen, in.season, in.wetFlag, in.snowFlag, &fm1, &fm10,
                    &herbStage, &cured, &x1000, &rainEvent);
                // While the herbaceous fuel is cured or curing it follows the 1-hour fuel.
                fmHerb = (herbStage == 1 || herbStage == 5 || herbStage == 6) ? fm1 : dayHerb;
                library.iSetMoistures(fm1, fm10, fm100, fm1000, fmWood, fmHerb,
                                      static_cast<short>(rainEvent), static_cast<short>(kbdi),
                                      in.herbGreen, in.shrubGreen, in.season, in.sow);
            }
            library.iCalcIndexes(in.wind, in.slope, &ros, &sc, &erc, &flame, &intensity, &bi);
            library.iCalcIC(in.temp, in.sow, fm1, static_cast<double>(sc), &ic);
        }

        if (models.canadian && modelled)
        {
            const double wind = (rec.Has(F::WS) ? rec.Get(F::WS) : 0.0) * 1.15;
            if (dailyStep)
                canadian.CalcDay(d366, month, year, rec.Get(F::Temp), rec.Get(F::RH), wind,
                                 in.pptAmt, ffmc, dmc, dc, bui, isi, fwi, dsr);
            else
            {
                // The day's codes with the hour's wind (km/h as the model takes it).
                isi =
                    Canadian::InitialSpreadIndex(MoistureOfFFMC(ffmc), std::max(0.0, wind) * 1.609);
                fwi = Canadian::FireWeatherIndex(isi, bui);
                dsr = Canadian::DailySeverityRating(fwi);
            }
        }

        if (models.liveFuel && dailyStep)
        {
            const int calendarDay = doy;
            const bool haveLat = station.latDegrees.has_value();
            const double lat = std::trunc(station.latDegrees.value_or(0.0));
            for (int k = 0; k < 3; ++k)
            {
                gsi[k] = -1.0;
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
                gsi[k] = value;
                engines[k].AddDay(date->m_dt, gsi[k]);
            }
            if (gsi[0] >= 0)
                live[0] = engines[0].GetWindowAverage();
            // The herbaceous engine keeps its cure state from day to day: asked once a day.
            if (gsi[1] >= 0 && wanted[42])
                live[1] = engines[1].GetHerbMoisture();
            if (gsi[2] >= 0)
                live[2] = engines[2].GetWoodyMoisture();
        }
        if (dailyStep)
        {
            ++st.dailySteps;
            haveDay = true;
        }

        out.date = *date;
        out.year = year;
        out.month = month;
        out.day = day;
        out.hour = hour;
        out.minute = minute;
        out.dayIndex = HourlyDayIndex(year, month, day, hour, minute);
        out.inWindow = InAnnualWindow(request.startMonth, request.startDay, request.endMonth,
                                      request.endDay, month, day);
        out.dailyRecord = dailyRecord;
        out.present = 0;
        if (out.dayIndex >= 0)
        {
            auto field = [&](int id, F::Field f)
            {
                if (wanted[id] && rec.Has(f))
                    out.Set(id, rec.Get(f));
            };
            field(0, F::Temp);
            if (wanted[1] && rec.Has(F::TmpMax) && rec.Has(F::TmpMin))
                out.Set(1, (rec.Int(F::TmpMax) + rec.Int(F::TmpMin)) * 0.5);
            field(2, F::TmpMin);
            field(3, F::TmpMax);
            field(4, F::RH);
            if (wanted[5] && rec.Has(F::RHMax) && rec.Has(F::RHMin))
                out.Set(5, (rec.Int(F::RHMax) + rec.Int(F::RHMin)) * 0.5);
            field(6, F::RHMin);
            field(7, F::RHMax);
            field(8, F::PPTAMT);
            field(9, F::PPTDUR);
            field(10, F::WS);
            if (models.library && modelled)
            {
                const double libraryValues[12] = {static_cast<double>(sc),
                                                  request.listingForms ? erc : RoundHalfUp(erc),
                                                  static_cast<double>(bi),
                                                  static_cast<double>(kbdi),
                                                  static_cast<double>(ic),
                                                  fm1,
                                                  fm10,
                                                  fm100,
                                                  fm1000,
                                                  fmHerb,
                                                  fmWood,
                                                  x1000};
                for (int id = 11; id <= 22; ++id)
                    if (wanted[id])
                        out.Set(id, libraryValues[id - 11]);
            }
            field(23, F::WDir);
            if (wanted[24])
            {
                if (request.listingForms)
                    field(24, F::SOW);
                else
                    out.Set(24, in.sow);
            }
            if (models.canadian && modelled)
            {
                const double canadianValues[7] = {ffmc, dmc, dc, isi, bui, fwi, dsr};
                for (int id = 25; id <= 31; ++id)
                    if (wanted[id])
                        out.Set(id, canadianValues[id - 25]);
            }
            field(32, F::GustDir);
            field(33, F::GustSpd);
            field(34, F::SolarRadiation);
            field(35, F::WetFlag);
            const bool tempRH = rec.Has(F::Temp) && rec.Has(F::RH);
            if (wanted[36] && tempRH)
                out.Set(36, DewPoint(static_cast<int>(rec.Int(F::RH)), rec.Get(F::Temp)));
            if (wanted[37] && rec.Has(F::RHMin) && rec.Has(F::TmpMax))
                out.Set(37, VpdFromRH(rec.Get(F::RHMin), rec.Get(F::TmpMax)));
            if (wanted[38] && tempRH && rec.Has(F::TmpMax) && rec.Has(F::TmpMin))
                out.Set(38,
                        VpdFromDewPoint(
                            DewPoint(static_cast<int>(rec.Int(F::RH)), rec.Get(F::Temp)),
                            static_cast<double>((rec.Int(F::TmpMax) + rec.Int(F::TmpMin)) / 2)));
            if (wanted[39] && gsi[0] >= 0)
                out.Set(39, live[0]);
            field(40, F::CORCT2);
            field(41, F::HourlyPrecip);
            if (wanted[42] && gsi[1] >= 0)
                out.Set(42, live[1]);
            if (wanted[43] && gsi[2] >= 0)
                out.Set(43, live[2]);
            if (wanted[44] && tempRH && rec.Has(F::WS))
                out.Set(44, library.iCalcFFWI(in.temp, in.rh, in.wind));
            sink.Add(out);
        }
        first = false;
        ++st.records;
    }

    if (working)
    {
        working->SetCount(st.records);
        if (!working->Pump() || working->Cancelled())
            cancelled = true;
    }
    return cancelled ? kHourlyCancelled : kHourlyDone;
}

} // namespace hourly
