// The steps of the daily station pass, each usable on its own (the climatology run strings them
// together in CClimAnalysis; other passes over daily weather may reuse the models of a day):
//
//   reading a record    ReadClimStation, ReadDailyRecords, DailyRecordOrder, NextDailyRecord
//   the models of a day DayModels: the fire-danger library, the Canadian fire weather index
//                       model and the three live-fuel engines, stepped once per record
//   the values of a day DayValues: the value of each computed variable (ids 0..44) of the day
#pragma once

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "engine/Canadian.h"
#include "engine/LFIEngine.h"
#include "engine/Variables.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class Vornex;

// ---- reading a record ----------------------------------------------------------------------

// The columns of a WxStation row that the daily pass reads; nullopt where the column is null.
struct ClimStation
{
    bool found = false;
    std::string stationID, name, nfdrsFM;
    std::optional<long> use88, climateCls, slopeCls, herbAnnual, startKBDI, deciduous, fm1Eq10,
        useStick, useDormant;
    std::optional<double> latDegrees, avgPrecip, start1000;
    std::optional<COleDateTime> greenJulian, freezeJulian, dormantJulian;
};

// The station row of an id (found false when there is none).
ClimStation ReadClimStation(CDatabase& db, const std::string& stationID);

// The WXObs columns of one daily record, as the daily pass reads them, with the parts of its
// date taken once.
struct ClimDayRecord
{
    enum Field
    {
        SOW,
        Temp,
        RH,
        WDir,
        WS,
        TmpMax,
        TmpMin,
        RHMax,
        RHMin,
        PPTDUR,
        Season,
        GreenHerb,
        GreenShrub,
        SolarRadiation,
        WetFlag,
        GustDir,
        GustSpd,
        SR_SOW,
        SR_WetFlag,
        SnowFlag,
        CORCT2,
        OMC10,
        PPTAMT,
        HourlyPrecip,
        FieldCount
    };
    std::string stationID;
    std::optional<COleDateTime> obsDate;
    char obsType = 0;
    std::array<double, FieldCount> value{};
    std::uint32_t present = 0;
    // Parts of obsDate (-1 when it has none or they cannot be taken): calendar year, month, day,
    // day of the year (1 January = 1) and day of the 366-day calendar.
    int year = -1, month = -1, day = -1, dayOfYear = -1, day366 = -1;

    bool Has(Field f) const { return (present >> f) & 1u; }
    double Get(Field f) const { return value[f]; }
    long Int(Field f, long missing = 0) const
    {
        return Has(f) ? static_cast<long>(value[f]) : missing;
    }
    void Set(Field f, double v)
    {
        value[f] = v;
        present |= 1u << f;
    }
    // Sets obsDate and its parts.
    void SetDate(const std::optional<COleDateTime>& date);
};

// The SELECT list of a record's fields in Field order, from a query on [WXObs]. Every record's
// rain is what it stores: PPTAMT and PPTDUR are the rain and wet hours of the 24 hours ending at
// the record (a daily record's own reading; on a row of an hourly series, derived from the
// stored hourly rain), null when not known; HourlyPrecip is the rain of the row's hour.
// (A constant text, so that the statements of other files may be built from it at start-up.)
extern const char kClimFieldColumns[];
// The SELECT list of a record: StationID, ObsDate, ObsType, then the fields in Field order.
extern const std::string kClimRecordColumns;
// Reads a row selected with kClimRecordColumns.
void ReadClimRecord(struct sqlite3_stmt* row, ClimDayRecord& rec);

// The station's daily records (DailyObs = 1) dated within the years firstYear..lastYear, or
// outside them when `outside` is set, ordered by date and then by record type.
std::vector<ClimDayRecord> ReadDailyRecords(CDatabase& db, const std::string& stationID,
                                            int firstYear, int lastYear, bool outside);

// The record after records[i] that the pass moves to: a following record that is not a daily
// observation ('O') is passed over when the record after it falls on the same day.
std::size_t NextDailyRecord(const std::vector<ClimDayRecord>& records, std::size_t i);

// Which records a pass takes: a record needs a date; it needs a temperature and humidity when the
// library or the Canadian model runs; and it must lie half a second or more after the last record
// taken.
class DailyRecordOrder
{
public:
    explicit DailyRecordOrder(bool needsTempAndRH) : m_needsTempAndRH(needsTempAndRH) {}
    // True when the record is taken (it then becomes the last one).
    bool Take(const ClimDayRecord& record);
    // True for the first record taken in a calendar year.
    bool NewYear() const { return m_newYear; }

private:
    bool m_needsTempAndRH;
    bool m_newYear = false;
    std::optional<double> m_last;
    int m_lastYear = -1;
};

// ---- the models of a day -------------------------------------------------------------------

// What the fire-danger library's daily step receives for one record: a missing extreme or rain
// amount goes as -10000, a missing or unused 10-hour stick reading as -1000, other missing inputs
// as 0; the
// state of weather and wet flag are the ones the station's usage codes select.
struct LibraryDayInputs
{
    short temp = 0, rh = 0, tmpMax = 0, tmpMin = 0, rhMax = 0, rhMin = 0, pptDur = 0;
    double pptAmt = 0.0;
    short sow = 0;
    int wetFlag = 0;
    int snowFlag = 0;
    double stick10 = 0.0;
    short herbGreen = 0, shrubGreen = 0, season = 0;
    short wind = 0;
    short slope = 1; // the station's slope class, kept within 1..5
};
LibraryDayInputs MakeLibraryInputs(const ClimDayRecord& record, const ClimStation& station,
                                   int sowUsage, int wetFlagUsage);

// The outputs of the models for one record (0 for a model that did not run).
struct DayModelOutputs
{
    LibraryDayInputs in; // what the library received
    // Fire-danger library.
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWood = 0, x1000 = 0;
    double erc = 0;
    int kbdi = 0, sc = 0, bi = 0, ic = 0;
    // Canadian fire weather index system.
    double ffmc = 0, dmc = 0, dc = 0, bui = 0, isi = 0, fwi = 0, dsr = 0;
    // The Canadian values are known: stepped on this day, or held from the day before on a day
    // whose rain is not known (the next day steps on from them); not before a first step.
    bool canadianKnown = false;
    // The growing season index each live-fuel engine took for the day; -1 when an input was
    // missing and the engine did not step.
    std::array<int, 3> gsi{-1, -1, -1};
};

// The day-by-day models of one station: the fire-danger library (on the given Vornex object,
// which carries the library state), the Canadian model and the three live-fuel engines (kinds 0
// general, 1 herbaceous, 2 woody). Models that `models` does not ask for are not stepped.
class DayModels
{
public:
    // Sets the models up for the station: the library initialised with its values, the
    // Canadian codes at 85, 6 and 15, the engines on the cvrLFI row of lfiKey (a station without
    // its own row gets a copy of the defaults), the station's state-of-weather usage read.
    DayModels(CDatabase& db, const ClimStation& station, const std::string& lfiKey,
              const ModelFlags& models, Vornex& library);

    // The start of a calendar year: the enabled cvrInit row of the key and year, or the
    // station's own values. True when a custom initialisation was taken.
    bool StartYear(const std::string& initKey, int year);
    // Steps the models by one record; firstDay is set for the first record of the pass.
    const DayModelOutputs& Step(const ClimDayRecord& record, bool firstDay);
    // Steps the fire-danger library alone by one record (its full moisture step, the indices
    // and IC); the other models are not stepped and their outputs are left empty.
    const DayModelOutputs& StepLibrary(const ClimDayRecord& record, bool firstDay);
    const DayModelOutputs& Outputs() const { return m_out; }

    CLFIengine& Engine(int kind) { return m_engines[kind]; }
    Canadian& CanadianModel() { return m_canadian; }
    Vornex& Library() { return m_library; }
    const ModelFlags& Models() const { return m_models; }

private:
    CDatabase& m_db;
    const ClimStation& m_station;
    ModelFlags m_models;
    Vornex& m_library;
    std::array<CLFIengine, 3> m_engines;
    Canadian m_canadian;
    // The Canadian values of the last day the codes stepped, which a day of unknown rain holds.
    std::optional<DayModelOutputs> m_heldCanadian;
    int m_sowUsage = 0;
    int m_wetUsage = 0;
    short m_startKBDI = 0;
    double m_start1000 = 0.0;
    bool m_haveInit = false;
    CStatement m_initQuery;
    DayModelOutputs m_out;
};

// ---- the values of a day -------------------------------------------------------------------

// The values of the computed variables (ids 0..44) for one record and its models' outputs.
// Asking for the herbaceous moisture (42) advances the herbaceous engine's curing state, so each
// id is asked at most once per day, as the pass does.
class DayValues
{
public:
    DayValues(const ClimDayRecord& record, DayModels& models)
        : m_rec(record), m_day(models.Outputs()), m_models(models)
    {
    }
    // The value of an id; false when the day has none.
    bool Get(int id, double& value);

private:
    double DewPointOfDay();

    const ClimDayRecord& m_rec;
    const DayModelOutputs& m_day;
    DayModels& m_models;
    std::optional<double> m_dewPoint;
};
