#include "hourly/HourlyPass.h"

#include "db/Database.h"
#include "engine/Canadian.h"
#include "engine/DailyPass.h"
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

std::string YearStart(int year)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-01-01 00:00:00", year);
    return text;
}

// The record's fields as the daily pass reads them: PPTAMT and PPTDUR are the rain of the 24
// hours ending at the record (the library's daily inputs), HourlyPrecip the rain of its hour.
const std::string kColumns = std::string("[StationID],[ObsDate],[DailyObs],") + kClimFieldColumns;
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
    return ReadClimStation(db, stationID);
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
    const HourlyStation station = ReadClimStation(db, stationID);

    std::array<bool, kComputedVariables> wanted{};
    for (int id : request.ids)
        if (id >= 0 && id < kComputedVariables)
            wanted[id] = true;
    const ModelFlags flags = ModelFlagsFor(request.ids);
    const bool needTempRH = flags.library || flags.canadian;

    // The models of a day, set up and stepped as the daily pass does.
    DayModels models(db, station, station.found ? Trim(station.stationID) : stationID, flags,
                     library);

    // The state of weather and wet flag of the readings between daily records: the station's
    // usage codes, as the daily step takes them.
    int sowUsage = 0;
    int wetUsage = 0;
    if (station.found)
        ReadSowUsage(db, station.stationID, sowUsage, wetUsage);

    // Every record of the station in the years, in time order (the order of the station and
    // date index).
    CStatement s = db.Prepare(std::string("SELECT ") + kColumns +
                              " FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] >= ?2 AND "
                              "[ObsDate] < ?3 ORDER BY [ObsDate]");
    s.Bind(1, stationID);
    s.Bind(2, YearStart(request.firstYear));
    s.Bind(3, YearStart(request.lastYear + 1));
    sqlite3_stmt* r = s.get();

    // Outputs carried from record to record: the day's, and the hour's.
    DayModelOutputs day;
    double fm1 = 0, fm10 = 0, fmHerb = 0, x1000 = 0;
    int sc = 0, bi = 0, ic = 0;
    double erc = 0, isi = 0, fwi = 0, dsr = 0;
    double live[3] = {0.0, 0.0, 0.0}; // index, herbaceous and woody moisture of the last day

    bool first = true;
    bool haveDay = false;     // a daily step has been taken
    bool haveLibrary = false; // the library has taken a full moisture step
    double lastDate = 0.0;
    int lastYear = -1;
    HourlyValues out;

    struct Pending
    {
        ClimDayRecord rec;
        bool daily = false;
        bool usable = false; // has what the models need
    };
    auto process = [&](const Pending& p)
    {
        const ClimDayRecord& rec = p.rec;
        if (!p.usable)
            return;
        const COleDateTime& date = *rec.obsDate;
        if (!first && (date.m_dt < lastDate || std::fabs(date.m_dt - lastDate) < kHalfSecond))
            return;
        const int year = rec.year;
        if (st.records == 0)
            st.firstDataYear = year;
        st.lastDataYear = year;
        if (year != lastYear)
            models.StartYear(stationID, year);
        lastDate = date.m_dt;
        lastYear = year;
        if (working && (st.records % 100) == 0)
            working->SetCount(st.records);

        // Until the first daily record the daily models have no state and give no values; the
        // listing's library takes its full moisture step on the first record instead.
        const bool dailyStep = p.daily;
        const bool firstLibraryStep =
            !dailyStep && first && request.fullStepOnFirstRecord && flags.library;
        if (dailyStep)
        {
            day = models.Step(rec, !haveLibrary);
            haveDay = true;
            haveLibrary = true;
            ++st.dailySteps;
            fm1 = day.fm1;
            fm10 = day.fm10;
            fmHerb = day.fmHerb;
            x1000 = day.x1000;
            sc = day.sc;
            erc = day.erc;
            bi = day.bi;
            ic = day.ic;
            isi = day.isi;
            fwi = day.fwi;
            dsr = day.dsr;
            if (flags.liveFuel)
            {
                if (day.gsi[0] >= 0)
                    live[0] = models.Engine(0).GetWindowAverage();
                // The herbaceous engine keeps its cure state from day to day: asked once a day.
                if (day.gsi[1] >= 0 && wanted[42])
                    live[1] = models.Engine(1).GetHerbMoisture();
                if (day.gsi[2] >= 0)
                    live[2] = models.Engine(2).GetWoodyMoisture();
            }
        }
        else if (firstLibraryStep)
        {
            day = models.StepLibrary(rec, true);
            haveLibrary = true;
            ++st.firstRecordSteps;
            fm1 = day.fm1;
            fm10 = day.fm10;
            fmHerb = day.fmHerb;
            x1000 = day.x1000;
            sc = day.sc;
            erc = day.erc;
            bi = day.bi;
            ic = day.ic;
        }
        const LibraryDayInputs in = dailyStep || firstLibraryStep
                                        ? day.in
                                        : MakeLibraryInputs(rec, station, sowUsage, wetUsage);
        if (!dailyStep && !firstLibraryStep)
        {
            if (flags.library && haveLibrary)
            {
                // The sub-daily step: 1-hour and 10-hour moistures of the hour, the daily
                // moistures of the day; the indices of the hour's wind.
                double cured = 0, ros = 0, flame = 0;
                int intensity = 0, herbStage = 0, rainEvent = 0;
                library.iCalcMoistWetFlagSnowFlag2(
                    0, in.temp, in.rh, in.tmpMax, in.rhMax, in.tmpMin, in.rhMin, in.pptDur,
                    in.pptAmt, in.sow, in.stick10, static_cast<short>(rec.day366),
                    static_cast<short>(year), 0, 0, in.herbGreen, in.shrubGreen, in.season,
                    in.wetFlag, in.snowFlag, &fm1, &fm10, &herbStage, &cured, &x1000, &rainEvent);
                // While the herbaceous fuel is cured or curing it follows the 1-hour fuel.
                fmHerb = (herbStage == 1 || herbStage == 5 || herbStage == 6) ? fm1 : day.fmHerb;
                library.iSetMoistures(fm1, fm10, day.fm100, day.fm1000, day.fmWood, fmHerb,
                                      static_cast<short>(rainEvent), static_cast<short>(day.kbdi),
                                      in.herbGreen, in.shrubGreen, in.season, in.sow);
                library.iCalcIndexes(in.wind, in.slope, &ros, &sc, &erc, &flame, &intensity, &bi);
                library.iCalcIC(in.temp, in.sow, fm1, static_cast<double>(sc), &ic);
            }
            if (flags.canadian && haveDay && day.canadianKnown)
            {
                // The day's codes with the hour's wind (km/h as the model takes it).
                const double wind = (rec.Has(F::WS) ? rec.Get(F::WS) : 0.0) * 1.15;
                isi = Canadian::InitialSpreadIndex(MoistureOfFFMC(day.ffmc),
                                                   std::max(0.0, wind) * 1.609);
                fwi = Canadian::FireWeatherIndex(isi, day.bui);
                dsr = Canadian::DailySeverityRating(fwi);
            }
        }

        int hour = 0, minute = 0;
        {
            int y = 0, m = 0, d = 0, second = 0, dow = 0, doy = 0;
            COleDateTime::PartsFromDate(date.m_dt, y, m, d, hour, minute, second, dow, doy);
        }
        out.date = date;
        out.year = year;
        out.month = rec.month;
        out.day = rec.day;
        out.hour = hour;
        out.minute = minute;
        out.dayIndex = HourlyDayIndex(year, rec.month, rec.day, hour, minute);
        out.inWindow = InAnnualWindow(request.startMonth, request.startDay, request.endMonth,
                                      request.endDay, rec.month, rec.day);
        out.dailyRecord = dailyStep;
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
            // Rain and its duration are the record's hour's: the stored hourly rain, and one
            // hour when it is wet (the day's amount of a daily record is the daily pass's).
            if (rec.Has(F::HourlyPrecip))
            {
                const double rain = rec.Get(F::HourlyPrecip);
                if (wanted[8])
                    out.Set(8, rain);
                if (wanted[9])
                    out.Set(9, rain > 0.0 ? 1.0 : 0.0);
            }
            field(10, F::WS);
            if (flags.library && haveLibrary)
            {
                const double libraryValues[12] = {static_cast<double>(sc),
                                                  request.listingForms ? erc : RoundHalfUp(erc),
                                                  static_cast<double>(bi),
                                                  static_cast<double>(day.kbdi),
                                                  static_cast<double>(ic),
                                                  fm1,
                                                  fm10,
                                                  day.fm100,
                                                  day.fm1000,
                                                  fmHerb,
                                                  day.fmWood,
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
            if (flags.canadian && haveDay && day.canadianKnown)
            {
                const double canadianValues[7] = {day.ffmc, day.dmc, day.dc, isi,
                                                  day.bui,  fwi,     dsr};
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
            if (haveDay)
            {
                if (wanted[39] && day.gsi[0] >= 0)
                    out.Set(39, live[0]);
                if (wanted[42] && day.gsi[1] >= 0)
                    out.Set(42, live[1]);
                if (wanted[43] && day.gsi[2] >= 0)
                    out.Set(43, live[2]);
            }
            field(40, F::CORCT2);
            field(41, F::HourlyPrecip);
            if (wanted[44] && tempRH && rec.Has(F::WS))
                out.Set(44, library.iCalcFFWI(in.temp, in.rh, in.wind));
            sink.Add(out);
        }
        first = false;
        ++st.records;
    };

    // Of records at one time, the daily record is taken when it can be; the others are repeats.
    std::optional<Pending> pending;
    bool cancelled = false;
    while (s.Step())
    {
        if (working && (!working->Pump() || working->Cancelled()))
        {
            cancelled = true;
            break;
        }
        Pending next;
        for (int f = 0; f < F::FieldCount; ++f)
        {
            const int column = kFirstField + f;
            if (!IsNull(r, column))
                next.rec.Set(static_cast<F::Field>(f), sqlite3_column_double(r, column));
        }
        const auto date = OptDate(r, 1);
        if (!date)
            continue;
        next.rec.SetDate(date);
        next.daily = sqlite3_column_int(r, 2) != 0;
        next.usable =
            next.rec.year > 0 && !(needTempRH && (!next.rec.Has(F::Temp) || !next.rec.Has(F::RH)));
        if (pending && std::fabs(date->m_dt - pending->rec.obsDate->m_dt) < kHalfSecond)
        {
            if ((next.usable && !pending->usable) || (next.usable && next.daily && !pending->daily))
                pending = std::move(next);
            continue;
        }
        if (pending)
            process(*pending);
        pending = std::move(next);
    }
    if (pending && !cancelled)
        process(*pending);

    if (working)
    {
        working->SetCount(st.records);
        if (!working->Pump() || working->Cancelled())
            cancelled = true;
    }
    return cancelled ? kHourlyCancelled : kHourlyDone;
}

} // namespace hourly
