// One run of the climatology engine: a working set (a station or a SIG, a range of years, an
// annual window and a period length) becomes, for each chosen variable, one CPeriodBin per
// period of the window holding that period's daily values of every year, plus per-year fire-day
// summaries. The report writers, graphs and projections read the finished object.
//
// The daily pass reads the station's daily observations, steps the fire-danger library, the
// Canadian fire weather index model and the three live-fuel engines day by day, and adds each
// chosen variable's value to the bin of the day's period. A SIG runs every member through the
// same pass into one-day periods and adds the weighted mean of the members to its own bins.
//
// Everything runs on the calling thread under the platform's "Working" service, which may be
// cancelled between records.
#pragma once

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "engine/Canadian.h"
#include "engine/CurrentRun.h"
#include "engine/DailyPass.h"
#include "engine/FireDay.h"
#include "engine/PeriodBin.h"
#include "engine/Variables.h"
#include "platform/Platform.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Vornex;
class CClimateSet;
class CCorvathSet;
class CRawClim;

// What a run on a worker thread reports through instead of the platform's windows: status
// texts, messages (queued for the user-interface thread by the implementation) and the
// terminate request, which the run reads between records.
class BatchProgress
{
public:
    virtual ~BatchProgress() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual bool Terminating() const = 0;
    // A message the interactive run would show in a message box.
    virtual void Report(const std::string& message) = 0;
};

// The working set of a run, as the run reads it from the working-set row.
struct ClimWorkingSet
{
    std::string description;
    std::string key; // [SIG/Station]: a station id, or "SIG - " and the SIG name
    int startYear = 0;
    int endYear = 0;
    std::string startMonth = "January"; // month names
    std::string endMonth = "December";
    int startDay = 1;
    int endDay = 31;
    std::string periodLength = "1"; // leading digits are the period length in days
    bool use78 = false;             // auxiliary-year overlays wanted

    // A key longer than six characters (trailing blanks aside) names a SIG.
    bool IsSIG() const;
    // The working set of the current row of the working-set record set.
    static ClimWorkingSet FromRow(const CCorvathSet& row);

    // The SIG name (the key from its seventh character, cut to 20, trailing blanks removed).
    std::string SIGName() const;
    // The station id (first six characters, blanks trimmed).
    std::string StationID() const;
};

// The 13:00 date of a bin's start or end.
inline COleDateTime BinOleDate(const BinDate& d)
{
    return COleDateTime(d.year, d.month, d.day, 13, 0, 0);
}
// The smallest number of daily values one year needs in a period for its total or mean.
inline int MinObsForPeriod(const COleDateTime& start, const COleDateTime& end)
{
    return MinObsForDays(end.GetDay() - start.GetDay() + 1);
}

// Result codes of CClimAnalysis::Run.
enum ClimResult
{
    kClimDone = 0,
    kClimCancelled = -1,
    kClimNoData = -2,
    kClimNoOutput = 1,      // RunClimatology: no output chosen
    kClimNoMembers = 3,     // a SIG without member stations
    kClimDatabaseError = 4, // a database error ended a pass
};

// FindVariableSlot's answer when no slot matches.
inline constexpr int kNoVariableSlot = -1;

class CClimAnalysis
{
public:
    explicit CClimAnalysis(CDatabase* pDatabase);
    virtual ~CClimAnalysis();
    CClimAnalysis(const CClimAnalysis&) = delete;
    CClimAnalysis& operator=(const CClimAnalysis&) = delete;

    // The fire-danger library object the daily passes use (the application-wide one); without
    // one the analysis uses an object of its own.
    void SetVornex(Vornex* pVornex) { m_pVornex = pVornex; }

    // Runs the variables that have an output chosen in the climatology options (1 when none).
    int RunClimatology(CClimateSet& options, const ClimWorkingSet& workingSet);
    // Fills and closes the bins of the given ids (duplicates and ids outside 0..99 ignored) and
    // the fire days. 0 done, -1 cancelled, -2 no data, 3 (auxiliary runs only) a SIG without
    // members, 4 a database error.
    int Run(const std::vector<int>& ids, const ClimWorkingSet& workingSet, bool auxiliary = false);
    // The same on the current row of the working-set record set. The run keeps a copy of the
    // row as it takes it (CopyOfRun, db/WorkingSet.h), which its report writers, graphs and
    // windows describe (WorkingSetRow()), whatever the row holds later.
    int RunClimatology(CClimateSet& options, CCorvathSet& workingSet);
    int Run(const std::vector<int>& ids, CCorvathSet& workingSet, bool auxiliary = false);
    // The same run on a worker thread: no window, no wait cursor, no message box. Status texts
    // ("Processing Data", "Reading: " and the station) and messages go to `progress`, which is
    // polled for termination between records; a run without any value returns -2 silently, and
    // the result is -1 whenever termination was requested by the end.
    int RunBatch(const std::vector<int>& ids, CCorvathSet& workingSet, bool auxiliary,
                 BatchProgress& progress);

    // Builds the run from a compiled data set of the interactive batch instead of reading the
    // weather: every row of its climate options becomes a variable, the periods and bins follow
    // its working-set row, and the bins and fire days are filled from its daily arrays exactly
    // as the daily pass fills them. Unless `auxiliary`, also builds m_pAuxiliary, the run over
    // the data years outside the working set's years. The analysis borrows the data set's
    // working-set row and climate options and must not outlive it. A periodLength text replaces
    // the row's period length for this run (and no auxiliary run is made). The data set counts
    // every fire that is not lightning as human: a run whose human-cause mask leaves out some
    // causes reads its fire days from the database as Run does. 0 done, -2 no value.
    int RunFromRawClim(CRawClim& data, bool auxiliary = false,
                       const std::string& periodLength = std::string());

    // The daily pass over one station (label: station id, " - ", name); sigKey is the SIG's
    // working-set key when the pass runs for a SIG member. 0 done, -1 cancelled.
    int ComputeStation(const std::string& label, const std::string& sigKey);
    // The weighted combination of a SIG's members.
    int RunSIG();
    // Adds the user variables of a station; the number of rows of the window read with a valid
    // date. Without `addValues` the rows are only counted (their values came from elsewhere).
    int ReadUserVariables(const std::string& label, bool addValues = true);
    // "%d%s%d%c%c%d" (model, fuel model, slope, A/P, D/E, climate class) for a station run,
    // "%d%s" (model, fuel model) for a SIG.
    std::string FormatModelDescriptor(const ClimStation& station) const;

    // A finished run made by hand instead of by a pass over the database (tests, benchmarks):
    // PrepareResults cuts the working set's window into periods and makes empty bins for the
    // ids and empty fire days; AddResultValue adds a value of a year to a period's bin (leapDay:
    // the value is 29 February's); CloseResults closes every bin.
    void PrepareResults(const std::vector<int>& ids, const ClimWorkingSet& workingSet);
    bool AddResultValue(int id, int period, int year, double value, bool leapDay = false);
    FireDayTable& MutableFireDays() { return m_fireDays; }
    void CloseResults();

    // ---- The finished run ----
    int GetPeriodCount() const { return static_cast<int>(m_periods.size()); }
    const std::vector<PeriodSpan>& Periods() const { return m_periods; }
    // Start date (first year, month, first day) and end date (last year, month, last day).
    COleDateTime GetPeriodStart(int period) const;
    COleDateTime GetPeriodEnd(int period) const;
    // The period that holds the date (29 February as 28 February), or -1.
    int GetPeriodIndex(const COleDateTime& date) const;
    int GetPeriodIndex(int month, int day) const { return m_dayTable.PeriodOf(month, day); }
    int GetFirstYear() const { return m_firstYear; }
    int GetLastYear() const { return m_lastYear; }

    // The bins of a variable (empty when the variable was not run).
    bool HasBins(int id) const;
    const std::vector<CPeriodBin>& Bins(int id) const;
    const CPeriodBin* GetBin(int id, int period) const;

    // Fire days: per year of the run (first year first) and period.
    const FireDayTable& FireDays() const { return m_fireDays; }
    int GetFireYears() const { return m_fireDays.Years(); }
    void FreeFireDays() { m_fireDays.Clear(); }

    const std::vector<int>& SelectedIds() const { return m_ids; }
    int CountUserVariables() const;
    // The smallest id whose short name equals the text and whose bins exist; kNoVariableSlot
    // when none does (0 is a variable of its own, temperature).
    int FindVariableSlot(const std::string& shortName) const;
    // The latest date of the run with a value of the first selected variable (the start of its
    // period in that year); the end of the last period when there is none.
    COleDateTime GetLastDataDate() const;

    const ClimWorkingSet& WorkingSet() const { return m_workingSet; }
    // The run's copy of the working-set row it was given (null when it was given a plain
    // description): the row's values and its report header as they stood when the run was made.
    CCorvathSet* WorkingSetRow() const { return m_pWorkingSetRow.get(); }
    std::filesystem::path DatabaseFolder() const;
    // The fire-danger library's state files this run wrote, one per station, in station order.
    // Their names are given by db/StateFiles.h: the station's plain name unless something else
    // holds it; the projections read the file of each station from here.
    std::vector<std::filesystem::path> StateFiles() const;
    // The state file written for a station (blanks around the id do not count); empty when the
    // run wrote none for it, and then StateProblem says why when a write failed.
    std::filesystem::path StateFileOf(const std::string& stationID) const;
    std::string StateProblem(const std::string& stationID) const;
    // The day whose end the state files and the Canadian codes describe: the last day of the
    // annual window that a station's pass went through (of a SIG, the latest of its members).
    // nullopt when no pass met a day of the window.
    const std::optional<COleDateTime>& GetStateDate() const { return m_stateDate; }
    // The SIG members the run passed over, with the reason ("it has no station record", "it has
    // no daily observations in 2000 - 2010"), in member order.
    struct PassedOverMember
    {
        std::string stationID;
        std::string reason;
    };
    const std::vector<PassedOverMember>& PassedOverMembers() const { return m_passedOverMembers; }
    CDatabase* Database() const { return m_pDatabase; }

    // ---- Fields read by the report writers, graphs and projections ----
    std::array<std::string, kVariableSlots> m_strShortNames; // filled by graph output / batch
    int m_nUserValueRows = 0;
    CanadianState m_canadianState; // of the last station run
    // The end state of each station's Canadian model, by station id (blanks trimmed).
    std::map<std::string, CanadianState> m_canadianStates;
    bool m_bReadFires = true;
    bool m_bAuxiliary = false;
    ModelFlags m_models;
    CClimateSet* m_pClimateSet = nullptr; // options of an interactive run (not owned)
    bool m_bBatch = false;
    std::string m_strBatchFolder;
    std::string m_strFuelModel; // fuel-model descriptor of the report header
    std::string m_strStationName;
    bool m_bCustomInitUsed = false;
    long m_nRecordsProcessed = 0;
    // The daily records a climatology of variables with these model needs counts: a run built
    // from a compiled data set knows the count for either need (a record without temperature or
    // humidity is read only when neither the fire-danger library nor the Canadian model runs);
    // any other run has the one count of its own variables.
    long RecordsProcessedFor(const ModelFlags& models) const;
    int m_nRunID = g_nCurrentSavedRunID; // the current saved run when the analysis was made
    // The fires the fire pass reads: those the fire query selects for a cause choice (0 all,
    // 1 lightning, 2 human of the causes of the mask; filters::CauseClause). The fire analysis and
    // the interactive batch's fire tabs set their user's choice; every other run reads all fires.
    int m_nFireCause = 0;
    long m_nFireCauseMask = 0;
    // The run over the data years outside the working set's (RunFromRawClim only).
    std::shared_ptr<CClimAnalysis> m_pAuxiliary;

private:
    void AllocateBins(const std::vector<PeriodSpan>& periods, int firstYear, int lastYear,
                      std::array<std::vector<CPeriodBin>, kVariableSlots>& bins) const;
    bool AnyValue() const;
    int StationPass(const std::string& label, const std::string& sigKey);
    std::string LiveFuelKey(const ClimStation& station, const std::string& stationID,
                            const std::string& sigKey);
    // Adds the day's value of every selected computed variable to the bin of its period.
    void AddDayValues(const ClimDayRecord& record, DayModels& models);
    void ReadFires();
    // `members`: a SIG's member stations (none for a station).
    void FillBinsFromRawClim(const CRawClim& data, const std::vector<std::string>& members);
    // Whether a SIG member has daily observations in the years of the run: a member without any
    // is passed over.
    bool MemberHasRecords(const std::string& stationID);
    void WidenYears(const std::vector<std::string>& stations);
    bool Pump();
    Vornex& Library();
    void ReportDatabaseError(const CDBException& e);

    CDatabase* m_pDatabase = nullptr;
    Vornex* m_pVornex = nullptr;
    BatchProgress* m_pBatchProgress = nullptr; // set only during RunBatch
    std::unique_ptr<Vornex> m_ownVornex;
    std::unique_ptr<platform::Working> m_working;
    bool m_cancelled = false;
    bool m_databaseError = false;
    bool m_sigMemberPass = false; // member bins are read once and not closed
    bool m_bNoDataTold = false;   // the run's own message said why it found no data

    ClimWorkingSet m_workingSet;
    std::shared_ptr<CCorvathSet> m_pWorkingSetRow;
    std::vector<int> m_ids;
    int m_firstYear = 0;
    int m_lastYear = 0;
    std::vector<PeriodSpan> m_periods;
    PeriodDayTable m_dayTable;
    std::array<std::vector<CPeriodBin>, kVariableSlots> m_bins;
    FireDayTable m_fireDays;
    // The state file of each station (trimmed id), in the order written, and why a write failed.
    std::vector<std::pair<std::string, std::filesystem::path>> m_stateFiles;
    std::map<std::string, std::string> m_stateProblems;
    std::optional<COleDateTime> m_stateDate;
    std::vector<PassedOverMember> m_passedOverMembers;
    // The records of a run built from a compiled data set, by need (-1: not such a run).
    long m_recordsWithTempAndRH = -1;
    long m_recordsAny = -1;
};
