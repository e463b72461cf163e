// Percentile weather for the WENDO tool: for one weather station, how a fire-danger variable
// (SC, ERC, BI, KBDI or IC) is distributed over the station's observed days inside the annual
// window of the working set, split by the day's wind direction, and which fuel moistures and
// 20-foot wind go with each of four percentile classes (Low, Moderate, High, Extreme).
//
// The data pass reads the station's observations, runs its own daily fire-danger computation on
// the fire-danger library and keeps every accepted day in the list of its wind direction; each
// list then becomes a fixed histogram of at most 50 bins whose bins hold the day values and the
// average moistures, wind and KBDI of their days. The class model pools the histograms of the
// checked directions, assigns whole bins to the classes by their cumulative percent, averages the
// moistures over each class's mid-point range and turns those averages back into SC and ERC.
// The dialog only shows the model's members and calls its operations.
#pragma once

#include "engine/ClimAnalysis.h"
#include "engine/StatAccumulator.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDatabase;
class Vornex;

namespace reports
{

// One accepted day.
struct WendoObs
{
    double value = 0.0; // the chosen variable's value of the day
    double fm1 = 0.0, fm10 = 0.0, fm100 = 0.0, fm1000 = 0.0, fmHerb = 0.0, fmWood = 0.0;
    double wind = 0.0; // 20-foot wind speed
    double kbdi = 0.0;
};

// The histogram of one wind direction. Bin b covers the values from lowerBound + width x b up
// to, not including, lowerBound + width x (b + 1); values beyond the last bin go into it. Every
// direction is built on the same global extremes, so a bin number means the same value range in
// every direction.
class WendoDirectionBins
{
public:
    static constexpr int kMaxBins = 50;
    // The eight averages of a bin's days.
    enum Average
    {
        FM1,
        FM10,
        FM100,
        FM1000,
        Herb,
        Wood,
        Wind,
        KBDI,
        AverageCount
    };

    // Builds the histogram from the extremes of all directions and this direction's days.
    void Build(double minimum, double maximum, const std::vector<WendoObs>& days);

    bool Built() const { return m_count >= 1; }
    int LowerBound() const { return m_lowerBound; }
    int Width() const { return m_width; }
    int BinCount() const { return m_count; }
    // The bin of a value; -1 when the histogram has no bins.
    int BinOf(double value) const;
    const CStatAccumulator& Bin(int b) const { return m_bins[static_cast<std::size_t>(b)]; }
    int DaysIn(int b) const { return Bin(b).GetCount(); }
    double AverageOf(Average a, int b) const
    {
        return m_averages[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    }

private:
    int m_lowerBound = 0;
    int m_width = 1;
    int m_count = 0;
    std::array<CStatAccumulator, kMaxBins> m_bins;
    std::array<std::array<double, kMaxBins>, AverageCount> m_averages{};
};

// Wind directions in the order of the histograms: code k (1 NE .. 8 N) is index k - 1.
enum WendoDirection
{
    NE,
    E,
    SE,
    S,
    SW,
    W,
    NW,
    N,
    DirectionCount
};

// The variables the percentile weather report offers, by [VarID] (engine id + 1): 16 IC, 12 SC,
// 13 ERC, 14 BI, 15 KBDI, in the order of the picker, with their long names.
struct WendoVariable
{
    int varID;
    const char* name;
};
const std::array<WendoVariable, 5>& WendoVariables();
// "SC", "ERC", "BI", "KBDI", "IC" for VarID 12..16, else an empty text.
std::string WendoShortName(int varID);

// The station fields the caption and the report show.
struct WendoStation
{
    bool found = false;
    std::string stationID, name, fuelModel;
    long use88 = 0, slopeCls = 0, herbAnnual = 0, deciduous = 0, climateCls = 0;
    // "%d%s%d%c%c%d": 8 or 7, the fuel model, slope class, A or P, D or E, climate class.
    std::string ModelText() const;
};

// What the data pass leaves for the classes.
struct PercentileWeatherData
{
    std::array<WendoDirectionBins, DirectionCount> directions;
    long weatherDays = 0; // every accepted day, calm days included
    long windDays = 0;    // accepted days with a wind direction (kept in a histogram)
    WendoStation station;
    int varID = 0;
    std::string shortName; // of the VarID
    std::string caption;
};

enum class PercentileLoad
{
    Loaded,
    NoRecords,  // no observation matched the station
    NoWindDays, // days were read, but none in the annual window with a wind direction
    Cancelled,
};

// The messages of the pass.
inline constexpr const char* kNoPercentileRecords =
    "ERROR: No matching weather observation records.\n Redefine Working Set Query. \n\n";
inline constexpr const char* kNoPercentileWindDays =
    "No observation of the working set's years and annual window has a wind direction: every "
    "day read is calm, outside the annual window or without a value of the variable.\nThe "
    "percentile weather report needs days with wind.";

// Progress of the pass: record() after each record taken (it may pump window messages) and
// cancelled() asked before each record.
struct PercentileProgress
{
    std::function<void(long records)> record;
    std::function<bool()> cancelled;
};

// The pass over the station of the working set (a station key) for a VarID: the daily and the
// regular-hour records of the station within the working set's years, in date order, run
// through the library (which keeps the station's set-up for the class indices). Throws
// CDBException on a database error.
PercentileLoad LoadPercentileWeather(CDatabase& db, const ClimWorkingSet& workingSet, int varID,
                                     Vornex& library, PercentileWeatherData& out,
                                     const PercentileProgress& progress = {});

// True when a month/day lies in the annual window from start to end (both included); a window
// whose start follows its end runs across the new year.
bool InAnnualWindow(int month, int day, int startMonth, int startDay, int endMonth, int endDay);

// The four classes and everything the dialog shows of them.
class PercentileClasses
{
public:
    enum Class
    {
        Low,
        Moderate,
        High,
        Extreme,
        ClassCount
    };
    // The seven averages shown per class (KBDI is kept but not shown).
    enum Average
    {
        FM1,
        FM10,
        FM100,
        Herb,
        Wood,
        Wind,
        FM1000,
        AverageCount
    };

    explicit PercentileClasses(const PercentileWeatherData& data);

    // Direction flags; changing one recomputes the classes.
    void SetDirection(int direction, bool checked);
    bool Direction(int direction) const
    {
        return m_directions[static_cast<std::size_t>(direction)];
    }
    bool AnyDirection() const;

    // Breakpoint edits. An empty text when the value was taken (the classes recomputed), else
    // the message; a refused value is not kept.
    std::string SetLow(int value);
    std::string SetModerate(int value);
    std::string SetHigh(int value);
    int LowBreak() const { return m_low; }
    int ModerateBreak() const { return m_moderate; }
    int HighBreak() const { return m_high; }
    // "16 -", "90 -", "98" at start.
    const std::string& ModerateLabel() const { return m_moderateLabel; }
    const std::string& HighLabel() const { return m_highLabel; }
    const std::string& ExtremeLabel() const { return m_extremeLabel; }
    int PercentInClass(int c) const;

    // Pools the checked directions, assigns whole bins to the classes and takes each class's
    // mid-point from its median; clears the averages and indices.
    void RecomputeClasses();
    // A mid-point end typed by the user (toEnd false: from); the class's observations are
    // recounted over the range's bins. A from above its to moves the other end along. An empty
    // text when the value was taken, else the message and nothing changed: a class without
    // observations has no range to edit, a value must lie within the histogram (MidPointLimits)
    // and the new range must hold observations.
    std::string SetMidPoint(int c, bool toEnd, int value);
    // The whole values a mid-point may take: the lower bound up to the upper end of the last bin.
    std::pair<int, int> MidPointLimits() const;
    int MidFrom(int c) const { return m_from[static_cast<std::size_t>(c)]; }
    int MidTo(int c) const { return m_to[static_cast<std::size_t>(c)]; }
    int Observations(int c) const { return m_obs[static_cast<std::size_t>(c)]; }
    // A class without observations has no mid-point range, no averages and no indices: nothing
    // is calculated for it, the dialog leaves its fields empty and the report its cells blank.
    bool HasObservations(int c) const { return Observations(c) > 0; }

    // Calculate (1): the averages of each class's mid-point range in the checked directions. An
    // empty text, or the message when no direction is checked.
    std::string CalculateAverages();
    double AverageOf(int c, int a) const;
    void SetAverage(int c, int a, double value); // as typed; not kept without observations
    double AverageKBDI(int c) const { return m_kbdi[static_cast<std::size_t>(c)]; }

    // Calculate (2): SC and ERC of the averages of each class with observations on the library
    // (which holds the station's set-up from the data pass).
    void CalculateIndexes(Vornex& library);
    int CalculatedSC(int c) const { return m_sc[static_cast<std::size_t>(c)]; }
    int CalculatedERC(int c) const { return m_erc[static_cast<std::size_t>(c)]; }
    bool IndexesEnabled() const { return m_indexesEnabled; }

    long WindDays() const { return m_windDays; }
    const std::string& FrequencyText() const { return m_frequency; }
    // The days of the checked directions in bin b.
    int BinCount(int b) const;

    // The Percentile Weather Report of the members as they are.
    std::string FormatReport(const ClimWorkingSet& workingSet) const;

    const PercentileWeatherData& Data() const { return m_data; }

private:
    void ResetResults();
    void ClearResults(int c);
    void UpdatePercents();
    int RangeBin(int value) const;

    const PercentileWeatherData& m_data;
    std::array<bool, DirectionCount> m_directions{};
    int m_low = 15, m_moderate = 89, m_high = 97;
    std::string m_moderateLabel = "16 -", m_highLabel = "90 -", m_extremeLabel = "98";
    std::array<int, ClassCount> m_percent{15, 74, 8, 3};
    long m_windDays = 0;
    std::array<CStatAccumulator, ClassCount> m_classValues;
    std::array<int, ClassCount> m_from{}, m_to{}, m_obs{}, m_sc{}, m_erc{};
    std::array<std::array<double, AverageCount>, ClassCount> m_averages{};
    std::array<double, ClassCount> m_kbdi{};
    std::string m_frequency;
    bool m_indexesEnabled = false;
};

// The description of the saved run: "Percentile Weather: " and the [Variable Name] of the
// cvrClimateOptions row of the VarID (nothing after the colon when there is no such row).
std::string PercentileRunDescription(CDatabase& db, int varID);

} // namespace reports
