// The working set: the analyst's current choice of station or SIG, data years, annual window,
// period length and model switches, one row of cvrDescription. Besides its columns it builds the
// date condition that every analysis appends to its queries.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/OleDateTime.h"
#include "db/Recordset.h"

// The description of the working-set rows that the interactive batch keeps for its compiled data
// sets while its window is open (engine/RawClim.h); a row of a killed session goes at the next open
// (db/SessionRows.h).
inline constexpr const char* kQuickBatchDescription = "Quick Batch";

// A station of a working set as a run describes it: the working set's station, or one member of
// its SIG (with the member's weight). What the SIG member block of a report, the station lines
// of the fire statistics and a row of the candidates list say of it.
struct RunStation
{
    std::string id;      // the station id, or the member's StationID as cvrSIGCatalog holds it
    double weight = 0.0; // a member's WeightFactor (0 when null; 0 for a station)
    bool found = false;  // the station has a WxStation row (the values below are 0 without)
    std::string name;
    std::string nfdrsFM;
    long use88 = 0, slopeCls = 0, climateCls = 0, herbAnnual = 0, deciduous = 0;
    COleDateTime greenUp = COleDateTime::Null(); // null when the row holds none
    COleDateTime freeze = COleDateTime::Null();
};

class CCorvathSet : public CRecordset
{
public:
    explicit CCorvathSet(CDatabase* pDatabase);
    ~CCorvathSet() override;

    std::string m_Description;
    std::string m_SIGStation; // [SIG/Station]: a station id, or "SIG - " and the SIG name
    long m_StartYear = 0;
    long m_EndYear = 0;
    std::string m_StartMonth;
    std::string m_EndMonth;
    long m_StartDay = 0;
    long m_EndDay = 0;
    std::string m_PeriodLength;
    // What the period length counts, as the report header names it: "days", the working set's
    // periods; "hours" in a run that works hour by hour (CRunWorkingSet::HourByHour). Not a
    // column: a row read from the table counts days.
    std::string m_PeriodUnit = "days";
    bool m_Use78 = false;
    bool m_Use88 = false;
    bool m_UseCanadian = false;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrDescription]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Replaces `filter` with the condition that restricts the date column `column` (a name
    // without brackets, such as "ObsDate" or "Discovery") to the current row's data years and,
    // unless yearsOnly, its annual window. outsideYears selects the years before StartYear and
    // after EndYear instead. Reads the current row only; touches no database.
    void BuildDateFilter(std::string& filter, const char* column, bool yearsOnly,
                         bool outsideYears) const;

    // The blocks of the report header (db/ReportOptionsSet.h) as they stood when a copy of a
    // run's working set was made (CopyOfRun): what the run's reports, graphs and windows print
    // of it. Null on a row read from the table, whose header is read when it is written.
    struct HeldHeader
    {
        std::string workingSet;
        std::string annualFilter;
        std::string stationDetails;
        // The station, or the SIG's members in table order with their weights, as they stood.
        std::vector<RunStation> stations;
    };
    std::shared_ptr<const HeldHeader> m_pHeldHeader;
};

// The station of a working-set key (a station id, or "SIG - " and a SIG name), or the members of
// its SIG in table order, read now. Throws CDBException.
std::vector<RunStation> ReadRunStations(CDatabase* db, const std::string& key);
// The stations of a working set: those of a run's copy as they stood when it was made
// (CopyOfRun), those of any other working set read now.
std::vector<RunStation> RunStationsOf(const CCorvathSet& workingSet);

// The working set of a run: the row's values as the run takes them (its in-memory changes
// included), on the same connection and never open, with the report header's blocks as they
// stand now (kept from `row` when it is such a copy itself). A run, and every window that keeps
// one, describes this copy, whatever the working set, its station or their options hold later.
// A database error while the header is read leaves the copy without it (its header is then read
// when it is written). With `stationsAsOf` (the held header of an earlier copy of the same
// station or SIG), the copy describes the stations as that copy held them: a run built from
// data compiled earlier describes the stations as they were compiled.
std::shared_ptr<CCorvathSet> CopyOfRun(const CCorvathSet& row,
                                       const CCorvathSet::HeldHeader* stationsAsOf = nullptr);

// How a run that uses no period of the working set goes through its records, as the header's
// period line names them: day by day ("1 days": the fire analysis and the other one-day runs,
// the fire summary and the fire browser's fires) or hour by hour ("1 hours": the hourly
// listing, the stick model's hourly values).
enum class RunPeriods
{
    Days,
    Hours,
};
// The copy of a run (CopyOfRun) that works day by day or hour by hour, whatever period length
// the row holds; the row keeps its own. (A run's copy given as the row keeps the header it
// holds, as CopyOfRun does.)
std::shared_ptr<CCorvathSet> CopyOfRun(CCorvathSet& row, RunPeriods periods);

// Values of the working set that one run takes in place of the analyst's, in memory only: the
// engine reads the record set's members, so the stored row (and the form) keep the analyst's
// values at every instant, a kill included. The members go back when the object ends.
class CRunWorkingSet
{
public:
    explicit CRunWorkingSet(CCorvathSet& ws)
        : m_ws(ws), m_periodLength(ws.m_PeriodLength), m_periodUnit(ws.m_PeriodUnit),
          m_startYear(ws.m_StartYear), m_endYear(ws.m_EndYear)
    {
    }
    ~CRunWorkingSet()
    {
        m_ws.m_PeriodLength = m_periodLength;
        m_ws.m_PeriodUnit = m_periodUnit;
        m_ws.m_StartYear = m_startYear;
        m_ws.m_EndYear = m_endYear;
    }
    CRunWorkingSet(const CRunWorkingSet&) = delete;
    CRunWorkingSet& operator=(const CRunWorkingSet&) = delete;

    // Periods of one day.
    CRunWorkingSet& OneDayPeriods()
    {
        m_ws.m_PeriodLength.assign(1, '1'); // (assigning "1" trips a false -Wrestrict of GCC 12)
        m_ws.m_PeriodUnit = "days";
        return *this;
    }
    // No periods of days: the run takes the records hour by hour (the hourly listing, the
    // stick model's hourly report), and its header says so ("1 hours").
    CRunWorkingSet& HourByHour()
    {
        m_ws.m_PeriodLength.assign(1, '1');
        m_ws.m_PeriodUnit = "hours";
        return *this;
    }
    CRunWorkingSet& Years(long first, long last)
    {
        m_ws.m_StartYear = first;
        m_ws.m_EndYear = last;
        return *this;
    }

    // Periods of the length the text gives (a period-length text of the working set).
    CRunWorkingSet& PeriodLength(const std::string& length)
    {
        m_ws.m_PeriodLength = length;
        m_ws.m_PeriodUnit = "days";
        return *this;
    }

private:
    CCorvathSet& m_ws;
    std::string m_periodLength;
    std::string m_periodUnit;
    long m_startYear;
    long m_endYear;
};
