// Record sets of the weather observations (WXObs): CWxSet over all 45 columns with the
// day-by-day step of the daily walks and the derived fields (daily-record mark, hourly
// precipitation, 24-hour extremes and totals); WxSetOR, which the daily walks construct in its
// place; CWxStationSet, the list of stations that have observations. Also the indexes that the
// observation queries need.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/HourlyRain.h"
#include "db/Recordset.h"

namespace platform
{
class Working;
}

// The "Working" dialog's record count and progress bar as a long pass advances them: the count
// grows by hundreds, the bar by one percent a step. One object serves a pass over many stations.
struct WorkingProgress
{
    platform::Working* dialog = nullptr;
    long count = 0;
    int percent = 0;

    void AddToCount(long n);
    void StepProgress();
};

class CWxSet : public CRecordset
{
public:
    explicit CWxSet(CDatabase* pDatabase);
    ~CWxSet() override;

    std::string m_StationID;
    COleDateTime m_ObsDate;
    std::string m_ObsType; // "O" daily observation, "R" hourly reading
    long m_UserWX = 0;
    long m_SOW = 0;
    long m_Temp = 0;
    long m_RH = 0;
    long m_WDir = 0;
    long m_WS = 0;
    float m_OMC10 = 0.0f;
    float m_OMCWood = 0.0f;
    COleDateTime m_OMCWoodDate;
    long m_TmpMax = 0;
    long m_TmpMin = 0;
    long m_RHMax = 0;
    long m_RHMin = 0;
    long m_PPTDUR = 0;
    float m_PPTAMT = 0.0f;
    long m_Season = 0;
    long m_GreenHerb = 0;
    long m_GreenShrub = 0;
    float m_MC1 = 0.0f;
    float m_MC10 = 0.0f;
    float m_MC100 = 0.0f;
    float m_MC1000 = 0.0f;
    float m_X1000 = 0.0f;
    float m_MCHerb = 0.0f;
    float m_MCWood = 0.0f;
    long m_GREN = 0;
    long m_HStage = 0;
    float m_ROS = 0.0f;
    float m_ERC = 0.0f;
    long m_BI = 0;
    long m_FIL = 0;
    long m_CORCT2 = 0;
    long m_SolarRadiation = 0;
    long m_WetFlag = 0;
    long m_GustDir = 0;
    long m_GustSpd = 0;
    float m_HourlyPrecip = 0.0f;
    long m_SR_SOW = 0;
    long m_SR_WetFlag = 0;
    long m_SnowFlag = 0;
    long m_Hour = 0;
    long m_DailyObs = 0;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[WXObs]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // The step of the daily walks over one station's daily records sorted by date: to the next
    // row, passing over an hourly row whose day also has a following row of the same day.
    void MoveNextDay();

    // Sets DailyObs of every row of the set (one station's observations, any order) by the
    // daily-record rule with the station's regular observation hour. progress, when given,
    // counts rows by hundreds and steps the bar every `step` rows (0 or less: never). A row that
    // cannot be written is passed over; the first such error is shown once at the end.
    void MarkDailyObs(long regularHour, WorkingProgress* progress, long step);

    // Derives HourlyPrecip of one station's rows sorted by ObsDate (hourlyrain::RainFromTotals):
    // of the hourly ("R") rows from the running totals of the rain gauge in their PPTAMT, of a
    // daily ("O") row among them from its 24 hours' amount. A row whose rain is known takes it
    // where it differs; one whose rain cannot be known (a daily row of a daily station among
    // them) keeps what it holds. Returns the number of such rows whose rain is not known and
    // stores in start the time of the first whose rain is; -1, writing nothing, when the set is
    // not open, is empty or no row's rain can be known. onRow, when given, sees each such row.
    // keepStored: a row that holds an hourly rain keeps it (the upgrade fills only the column it
    // added).
    using HourlyRainVisitor = std::function<void(double obsDate, const hourlyrain::RowRain&)>;
    long ComputeHourlyPrecip(COleDateTime& start, const HourlyRainVisitor& onRow = {},
                             bool keepStored = false);

    // What an import's file gave at one time of the station: an hourly record's running total
    // (type 'R') or a daily observation's 24 hours' amount ('O'), and how it was stored.
    struct ImportReading
    {
        double time = 0.0;
        char type = 'R';
        std::optional<double> value; // empty: missing
        bool holds = false;          // the stored row holds this value and type
        bool added = false;          // the import added the row
        bool gauge = true;           // the stored row held a gauge's reading before the import
    };
    // Derives HourlyPrecip of the rows an import gave (`given`, in time order) among the
    // station's rows of the set (sorted by ObsDate), as hourlyrain::ImportRain counts them: from
    // the file's own totals, the other rows' stored rain taken as their hours' own and never
    // written. Returns, as ComputeHourlyPrecip, the number of the given rows whose rain is not
    // known and in start the time of the first whose rain is; -1 when none is known. onRow sees
    // each given row.
    long CountImportRain(const std::vector<ImportReading>& given, COleDateTime& start,
                         const HourlyRainVisitor& onRow = {});

    // A row an import stored: one it added, or a stored row it merged values into.
    struct WrittenRow
    {
        double time = 0.0;
        bool added = false;
    };
    // Derives the extremes of the preceding 24 hours (of the hours whose value is known) and
    // HourlyPrecip from 24-hour totals, for one station's rows sorted by ObsDate. A row with
    // neither keeps its hour's rain missing. The 24-hour totals of a row that holds its hour's
    // rain are not written here: dayrain (db/DayRain.h) derives them.
    // rainFromTotals false: no HourlyPrecip is derived (an import whose rows hold their own
    // hourly rain changes no other row's). `written` (in time order), when given: only these rows
    // are written, the others are read for the hours they give: a row the import added takes
    // every derived value, a stored row it merged into only the extremes it lacks (its amount
    // and duration are its own reader's, whatever they hold).
    void Compute24HourSummaries(bool rainFromTotals = true,
                                const std::vector<WrittenRow>* written = nullptr);

    // The three passes read the set's rows (its filter may limit them to a date range of one
    // station), write only the fields whose value changes, by row id in one transaction, and
    // requery the set at the end so that it shows the written values.

private:
    // The columns that the derived-field passes read, in this order, the row id first.
    enum DerivationColumn
    {
        RowIdColumn,
        ObsDateColumn,
        ObsTypeColumn,
        TempColumn,
        RHColumn,
        TmpMinColumn,
        TmpMaxColumn,
        RHMinColumn,
        RHMaxColumn,
        PPTDURColumn,
        PPTAMTColumn,
        HourlyPrecipColumn,
        HourColumn,
        SOWColumn,
        DailyObsColumn,
        PrecipTotalColumn, // -1 where the rows are read without it (see PrepareDerivationQuery)
        kDerivationColumns
    };
    // A statement over the same rows, in the same order, as the set: only the columns above
    // when the set was opened on its table, otherwise the set's own statement. index receives
    // the result column of each.
    CStatement PrepareDerivationQuery(std::array<int, kDerivationColumns>& index);
};

// The record set that the daily walks construct; the same as CWxSet.
class WxSetOR : public CWxSet
{
public:
    explicit WxSetOR(CDatabase* pDatabase) : CWxSet(pDatabase) {}
    ~WxSetOR() override;
};

// One column of WXObs, StationID; opened with
// "SELECT DISTINCT WXObs.StationID FROM WXObs   ORDER BY WXObs.StationID;".
class CWxStationSet : public CRecordset
{
public:
    explicit CWxStationSet(CDatabase* pDatabase);
    ~CWxStationSet() override;

    std::string m_StationID;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[WXObs]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Creates, when missing, the indexes that the observation and station queries need (WXObs by
// station and date, WxStation by station). Tables that do not exist are passed over. The open
// of a database calls it; it is cheap when the indexes exist.
void EnsureIndexes(CDatabase& db);
