// Decision points: the value range of a fire analysis's variable divided into at most nine
// classes, with the number of all days, fire days, large-fire days and multiple-fire days in each
// class, the checks on limits typed by the analyst, and the decision-points report (counts,
// shares and the fitted models' probabilities per class).
//
// An ordinary variable (high values are dangerous) has increasing lower limits: class k holds
// the values from its limit up to (not including) the next limit, the last class every value from
// its limit up. A reverse variable (humidities and fuel moistures: low values are dangerous) has
// decreasing upper limits: class k holds the values above the next limit up to and including its
// own, the last class every value up to its limit. Values outside the first limit belong to no
// class and are not in the totals.
#pragma once

#include <array>
#include <string>
#include <vector>

class CFireStats;

namespace fires
{

inline constexpr int kMaxDecisionClasses = 9;

// Humidities (VarID 5 to 8) and fuel moistures (17 to 23).
bool IsReverseVariable(int varId);

struct DecisionClasses
{
    std::array<double, kMaxDecisionClasses> limits{};
    int classCount = 0;
    int totalDays = 0;
    int totalFireDays = 0;
    int totalLargeFireDays = 0;
    int totalMultiFireDays = 0;
    std::array<int, kMaxDecisionClasses> classDays{};
    std::array<int, kMaxDecisionClasses> classFireDays{};
    std::array<int, kMaxDecisionClasses> classLargeFireDays{};
    std::array<int, kMaxDecisionClasses> classMultiFireDays{};
    bool reverse = false;

    // Five classes from the all-day values (at least five of them, else nothing changes):
    // ordinary 0, a quarter and a half of the 90th percentile, the 90th and the 97th percentile
    // (from the smallest value instead of 0 when the 90th percentile is below 0, so that the
    // limits still increase); reverse the largest value, two midpoints, the 10th and the 3rd
    // percentile. Then counts.
    void SetDefaultClasses(const CFireStats& stats);
    // Recomputes the totals and the per-class counts of the first classCount classes.
    void CountClasses(const CFireStats& stats);
};

// Reads the limits typed in the rows of the class-limits dialog, in class order: a cell is a
// number only when its whole text is one (db/ValueRules.h). Empty when all were read, else the
// message naming the first class whose text is blank or no number.
std::string ReadClassLimits(const std::vector<std::string>& texts, std::vector<double>& limits);

// A class limit as the class-limits dialog shows it: with no decimals for a variable of whole
// numbers and two otherwise, and with every further decimal the stored limit has (22.5 of a
// whole-number variable shows "22.5", never "22"; the shortest text that reads back as it).
std::string ClassLimitText(double limit, bool wholeNumbers);

// Checks limits typed in class order. Empty when they may be applied, else the message.
std::string CheckClassLimits(const std::vector<double>& values, bool reverse,
                             const CFireStats& stats);

// The range a class covers, as the report and the bar chart show it: low and high end, both
// inclusive. Whole numbers are the smallest and the largest whole value the class counts (so a
// limit of 15.25 puts 15 in the class below it, as the counting does); two decimals step 0.01
// off the limit that is not included. The last class reaches the largest (ordinary) or
// smallest (reverse) all-day value.
struct ClassRange
{
    double low = 0.0;
    double high = 0.0;
};
ClassRange DecisionClassRange(const DecisionClasses& classes, const CFireStats& stats, int k,
                              bool wholeNumbers);
// The far end of the last class: the largest all-day value for an ordinary variable, the
// smallest for a reverse one; 1000 (ordinary) or 0 (reverse) when there are no all-day values.
double LastClassEnd(const DecisionClasses& classes, const CFireStats& stats);

// Whether the variable's values are whole numbers: not for precipitation, and for a user
// variable as its definition says (whole numbers when it has none). Reads the statistics'
// database for user variables.
bool DecisionWholeNumbers(const CFireStats& stats);

// A fitted model's probability in percent at x.
double ModelPercent(double b0, double b1, double x);

// The report: header (title, site, time frame, cause, fire sizes, stations and the column
// headings) and the class lines with the totals.
std::string DecisionReportHeader(const CFireStats& stats);
std::string DecisionReportText(const DecisionClasses& classes, const CFireStats& stats,
                               const std::string& header, bool wholeNumbers);

} // namespace fires
