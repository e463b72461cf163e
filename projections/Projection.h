// A fire-danger projection: from the end state that a climatology run left for each station
// (the fire-danger library's state file and the Canadian codes), the indices are carried forward
// day by day through typed or generated weather. For a SIG every member is projected from its
// own state and the outputs are the members' weighted mean.
//
// No toolkit: the projections window holds the rows as grid cells and hands them here as
// InputDay values.
#pragma once

#include "db/OleDateTime.h"
#include "engine/Canadian.h"
#include "engine/DailyPass.h"
#include "projections/ProjectionOptions.h"
#include "vornex/Vornex.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CClimAnalysis;
class CDatabase;

namespace projection
{

// The variable ids a projection's climatology run computes: the weather that Add Day reads and
// one library and one Canadian output, so that the run leaves both end states.
const std::vector<int>& RunVariableIds();

// ---- the input grid: the date and 13 weather columns ----------------------------------------
inline constexpr int kInputColumns = 14;
enum InputColumn
{
    kInDate = 0,
    kInTemp,
    kInMaxTemp,
    kInMinTemp,
    kInRH,
    kInMaxRH,
    kInMinRH,
    kInWind,
    kInPcpAmt,
    kInPcpDur,
    kInSOW,
    kInHerb,
    kInWoody,
    kInSeason,
};
const char* InputColumnHeading(int col);
int InputColumnDecimals(int col);
// The VarID (variable id + 1) of the engine variable an input column holds; 0 for the date and
// for the greenness and season columns, which are observation fields without a variable.
int InputColumnVarID(int col);
// The printf conversion (without "%") that the report uses for the column.
const char* InputColumnReportFormat(int col);

// ---- the output grid: the date and 19 calculated outputs ------------------------------------
inline constexpr int kOutputColumns = 20;
inline constexpr int kOutputs = kOutputColumns - 1;
const char* OutputColumnHeading(int col);
int OutputColumnDecimals(int col);
// VarID of an output column: col + 11 for 1..12, col + 13 for 13..19; 0 for the date.
int OutputColumnVarID(int col);

// Reads a typed weather cell of columns 1..13: blanks only give none; otherwise the whole text
// must be a number (blanks around it aside) and the value the day step uses (the whole part,
// but for Pcp Amt) must lie within the bounds of the observation column it stands for, which
// the import readers and the observation editor apply too. Returns the message naming the
// column and its bounds (value left none); empty when the cell was read.
std::string ReadInputCell(int col, const std::string& text, std::optional<double>& value);

// Whether Calculate takes an empty cell of the column: Pcp Amt and Pcp Dur (no rain, 0), and
// the greenness and season columns under the 1978 model, which does not use them. Any other
// empty cell stops the calculation with a message naming its row, date and column.
bool BlankAllowed(int col, bool use88);

// One input row: the day and columns 1..13 (nullopt: an empty cell).
struct InputDay
{
    std::optional<COleDateTime> date; // nullopt: the date cell holds no valid date
    std::string dateText;             // the date cell as typed (for the message that refuses it)
    std::array<std::optional<double>, kInputColumns - 1> values{};
    // The first cell that ReadInputCell refused, and its text (column 0: none).
    int textColumn = 0;
    std::string text;

    double Number(int col) const { return values[col - 1].value_or(0.0); }
    void Set(int col, double v) { values[col - 1] = v; }
};

// One output row: the day and the outputs of columns 1..19 in column order.
struct OutputDay
{
    COleDateTime date;
    std::array<double, kOutputs> values{};
};

struct CalculateResult
{
    bool ok = true;
    std::string error; // why the projection stopped (ok false)
    std::vector<OutputDay> days;
    // The SIG members left out of the weighted mean and why (empty when none was).
    std::string note;
};

// A SIG member (or the station of a station working set) with its weight.
struct ProjectionMember
{
    std::string stationID;
    double weight = 1.0;
    int slopeClass = 1; // the station's slope class (1 to 5) as the run took it
};

class CProjection
{
public:
    // The projection of a finished climatology run of RunVariableIds() on the database it was
    // made on. Reads the model station and the SIG's members.
    explicit CProjection(std::shared_ptr<CClimAnalysis> analysis);

    CClimAnalysis& Analysis() const { return *m_analysis; }
    const std::shared_ptr<CClimAnalysis>& AnalysisPtr() const { return m_analysis; }
    bool IsSIG() const;
    const std::string& Key() const;
    // The station of a station working set, or the SIG's first member.
    const ClimStation& ModelStation() const { return m_modelStation; }
    bool Uses1988Model() const { return m_modelStation.use88.value_or(0) != 0; }
    const std::vector<ProjectionMember>& Members() const { return m_members; }

    // The last day the projection goes on from (the day whose end the run's states describe),
    // and the default first projected day (the day after).
    COleDateTime LastDataDate() const { return m_lastDataDate; }
    COleDateTime DefaultStartDate() const;

    // The row Add Day appends for `day` under the options' new-day rule; `previous` is the last
    // row of the grid (null when the grid is empty).
    InputDay NewDay(const COleDateTime& day, const InputDay* previous,
                    const CProjectionOptions& options) const;

    // Projects the rows. Stops with a message when a row has no valid date, when a station's
    // state file cannot be read, or when a SIG's weights add up to 0. A SIG member that the run
    // passed over (no station record, no observations in the years) has no state: the others
    // are projected, weighted among themselves, and the result's note names it.
    CalculateResult Calculate(const std::vector<InputDay>& rows);

    // Removes the library state files that this projection's run wrote, each while it is still as
    // written; returns how many.
    int DeleteStateFiles() const;

    // The state file the run wrote for a station (empty when it wrote none).
    std::filesystem::path StateFile(const std::string& stationID) const;

    // The text of the projection report: the projected weather of the input rows and the
    // outputs of the shown columns (those whose VarID is in the options' list).
    std::string ReportText(const std::vector<InputDay>& inputs,
                           const std::vector<OutputDay>& outputs,
                           const CProjectionOptions& options) const;

private:
    // One day of one station on the projection's own library object and Canadian model.
    std::array<double, kOutputs> Step(const InputDay& row, int slopeClass);
    std::optional<std::string> LoadStation(const std::string& stationID);

    std::shared_ptr<CClimAnalysis> m_analysis;
    ClimStation m_modelStation;
    std::vector<ProjectionMember> m_members;
    COleDateTime m_lastDataDate;
    Vornex m_vornex;
    Canadian m_canadian;
};

} // namespace projection
