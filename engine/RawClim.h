// A compiled data set of the interactive batch: a station's (or a SIG's) whole daily history,
// computed once, kept in memory as one 366-day array of values per variable and year, plus the
// day's fire counts. The values keep the double precision the climatology run computes them in,
// so that a value on a class bound (0.05 inches of rain) falls in the same class in the batch's
// reports as in the climatology's. Every output of the batch is later rebuilt from these arrays
// (CClimAnalysis::RunFromRawClim) without reading the weather again.
//
// The station compile runs the same daily models as the climatology run (DayModels, DayValues)
// over every daily observation of the station; a SIG compiles each member and keeps, per day,
// the weighted mean of the members that have a value, 29 February taken into 28 February as the
// climatology's SIG pass takes it (a SIG value is never dated 29 February). Each compiled data set
// owns a temporary "Quick Batch" row of cvrDescription (its working set), which Free deletes.
#pragma once

#include "db/Database.h"
#include "db/Filters.h"
#include "db/WorkingSet.h"
#include "engine/DailyPass.h"
#include "engine/FireDay.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CClimateSet;
class CCorvathSet;
class Vornex;

// The value of a day without one.
inline constexpr double kRawMissing = -9999.0;

// What a compile reports to, and asks of, whoever runs it (the progress dialog's worker, a test).
class RawClimProgress
{
public:
    virtual ~RawClimProgress() = default;
    virtual bool Terminating() const { return false; }
    virtual void Status(const std::string& /*text*/) {}
    virtual void Percent(int /*percent*/) {}
    // From here on the work must not be interrupted.
    virtual void DisableCancel() {}
};

// The daily values of one row of cvrClimateOptions over the data set's years.
class CRawVariable
{
public:
    CRawVariable(int years, int varId, std::string name, int optionType);
    // Frees the arrays, keeps the year count and fills every day with kRawMissing.
    void Allocate(int years);

    double Get(int yearIndex, int dayIndex) const { return m_pYears[yearIndex][dayIndex]; }
    void Set(int yearIndex, int dayIndex, double value) { m_pYears[yearIndex][dayIndex] = value; }
    // The variable id of the engine (VarID - 1).
    int EngineId() const { return m_nVarID - 1; }

    int m_nYears = 0;
    int m_nVarID = 0; // VarID of the row (engine id + 1)
    int m_nOptionType = 0;
    std::string m_strName;
    std::string m_strShortName;
    std::vector<std::array<double, 366>> m_pYears;
};

// Day index of a date in the data set's arrays: the day of the 366-day calendar minus 1 (1 March
// is index 60 in every year; 29 February, index 59, has a value only in a leap year).
int RawDayIndex(int year, int month, int day);

class CRawClim
{
public:
    // How a compile ended.
    enum class Status
    {
        Done,
        Cancelled,     // the progress block asked to stop; what was read is kept
        NoMembers,     // a SIG without member stations; nothing compiled
        ZeroWeights,   // a SIG whose member weights add up to 0; nothing compiled
        DatabaseError, // a database error ended the compile (m_strError says which)
    };

    CRawClim(CDatabase* pDatabase, std::string id);
    ~CRawClim();
    CRawClim(const CRawClim&) = delete;
    CRawClim& operator=(const CRawClim&) = delete;

    // Compiles (or recompiles) the data set; frees the previous contents first, its working-set
    // row included. `vornex` is the fire-danger library object to use (null: one of its own).
    Status Compile(Vornex* vornex = nullptr);
    // Rebuilds the fire days from the fires associated with the data set's station or SIG, in
    // the years and annual window of its working-set row.
    void BuildFireDays();
    // Deletes the working-set row (database errors are swallowed), closes the record sets and
    // frees every array. Safe on an empty data set.
    void Free();

    bool IsSIG() const { return filters::IsSigEntry(m_strID); }
    // The SIG name (the id after "SIG - "); empty for a station.
    std::string SIGName() const;
    int LastYear() const { return m_nFirstYear + m_nYears - 1; }
    // The block of an engine id, or null.
    const CRawVariable* FindVariable(int engineId) const;
    // The fire day of a year index and day index (zero counts outside the arrays).
    CFireDay FireDayAt(int yearIndex, int dayIndex) const;
    bool HasFireDays() const { return !m_pFireDays.empty(); }

    std::string m_strID;   // station id, or "SIG - " and the SIG name
    std::string m_strName; // station name or SIG description
    std::vector<std::unique_ptr<CRawVariable>> m_pVars;
    int m_nVars = 0;
    int m_nYears = 0;
    int m_nFirstYear = 0;
    CDatabase* m_pDatabase = nullptr;
    RawClimProgress* m_pProgress = nullptr;
    std::unique_ptr<CCorvathSet> m_pWorkingSet; // on the data set's own "Quick Batch" row
    std::unique_ptr<CClimateSet> m_pClimateSet; // cvrClimateOptions sorted by [VarID]
    std::vector<std::array<CFireDay, 366>> m_pFireDays;
    // Per year index, the daily records the compile took (for a SIG, those of all its members):
    // the "records processed" of a climatology over those years whose variables need the
    // fire-danger library or the Canadian model (a record without temperature or humidity is
    // not taken)...
    std::vector<long> m_recordsPerYear;
    // ... and of one whose variables need neither (every dated record is taken).
    std::vector<long> m_recordsPerYearAny;
    // The message of a compile that did not end with Done (empty otherwise).
    std::string m_strError;

    // What the compile took the values from, which every run built from the data set describes
    // (a station or SIG edited elsewhere afterwards does not change the values): a copy of the
    // working-set row made when the compile ended, holding the stations' report blocks and a
    // SIG's members and weights (CopyOfRun); the station whose fuel-model descriptor the runs
    // name (the station, or the SIG's first member by weight); a SIG's members by weight.
    std::shared_ptr<CCorvathSet> m_pAsCompiled;
    ClimStation m_modelStation;
    std::vector<std::string> m_memberIds;

private:
    struct ClimateRow
    {
        int varId = 0;
        int optionType = 0;
        std::string name, shortName;
    };
    std::vector<ClimateRow> ReadClimateRows();
    void MakeBlocks(const std::vector<ClimateRow>& rows);
    Status CompileStation(Vornex& library, const std::string& lfiKey);
    Status CompileSIG(Vornex& library, const std::vector<ClimateRow>& rows);
    void ReadUserValues();
    void WriteWorkingSetRow();
    bool Terminating() const { return m_pProgress && m_pProgress->Terminating(); }

    bool m_bMember = false; // compiled as a SIG member: no working-set row, no fire days
    std::string m_strLfiKey;
};
