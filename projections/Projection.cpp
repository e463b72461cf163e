/*
 * Projects fire-danger values forward from the end of a climatology run, over days whose weather
 * is typed or proposed. The constructor gathers the stations with their weights and slope classes,
 * NewDay proposes a weather row, and Calculate checks the rows, loads each station's saved state
 * and runs Step over the rows in turn. The calculators m_vornex and m_canadian carry their state
 * from one Step to the next, so LoadStation must come before a station's first row. Results are
 * summed by weight and, for a SIG, divided by the sum of the weights; ReportText prints inputs and
 * outputs.
 */
#include "projections/Projection.h"

#include "db/Database.h"
#include "db/StateFiles.h"
#include "db/ValueRules.h"
#include "engine/ClimAnalysis.h"
#include "engine/PeriodBin.h"
#include "engine/SigWeights.h"
#include "engine/Variables.h"
#include "engine/WeatherFunctions.h"
#include "platform/FieldText.h"
#include "platform/TextCoding.h"
#include "reports/SeasonReport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

using textcoding::Padded;

namespace projection
{

namespace
{

// Describes one input column; its place in kInput is the column number, so the order of the table
// must agree with the kIn constants.
struct ColumnSpec
{
    const char* heading;
    int decimals;
    // Counts from 1, with 0 for a column that has no climatology variable. Functions that take a
    // variable id counted from 0 get varID - 1.
    int varID;
};

// The weather columns in the units of the observation table (F, %, mph, inches, hours).
constexpr std::array<ColumnSpec, kInputColumns> kInput{{
    {"Date", 0, 0},
    {"Temp", 0, 1},
    {"MaxTmp", 0, 4},
    {"MinTmp", 0, 3},
    {"RH", 0, 5},
    {"MaxRH", 0, 8},
    {"MinRH", 0, 7},
    {"Wind Spd", 0, 11},
    {"Pcp Amt", 2, 9},
    {"Pcp Dur", 0, 10},
    {"SOW", 0, 25},
    {"Herb", 0, 0},   // herbaceous greenness (GreenHerb)
    {"Woody", 0, 0},  // woody greenness (GreenShrub)
    {"Season", 0, 0}, // season code (Season)
}};

// After the date, the order is that of the array Step returns: heading n belongs to value n - 1.
constexpr std::array<const char*, kOutputColumns> kOutputHeadings{
    "Date",    "SC",       "ERC",   "BI",   "KBDI", "IC", "1 Hr", "10 Hr", "100 Hr", "1000 Hr",
    "Herb FM", "Woody FM", "X1000", "FFMC", "DMC",  "DC", "ISI",  "BUI",   "FWI",    "DSR"};

// Cuts blanks only, at both ends; tabs and line ends stay.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// SQLite gives a null pointer for a null column, and a std::string must not be built from one. The
// text is copied because SQLite's buffer does not outlive the next step.
std::string Text(sqlite3_stmt* s, int col)
{
    const unsigned char* t = sqlite3_column_text(s, col);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

// Printf into a string.
template <typename... A> std::string Format(const char* format, A... args)
{
    // Longer results are cut to 255 characters; snprintf still ends the text with a zero.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Cuts toward zero: 72.9 becomes 72 and -3.7 becomes -3. The value must fit into a short, as the
// conversion is undefined beyond that.
short Short(double v)
{
    return static_cast<short>(std::trunc(v));
}

} // namespace

// These ids count from 0 and include the nine whose bins NewDay reads for its period means: "Wind
// Spd" has varID 11 in kInput and is 10 here.
const std::vector<int>& RunVariableIds()
{
    static const std::vector<int> ids{0, 2, 3, 4, 6, 7, 8, 9, 10, 19, 30};
    return ids;
}

// A column out of range gives an empty text, not a null pointer, so the result can go straight
// into a "%s".
const char* InputColumnHeading(int col)
{
    return col >= 0 && col < kInputColumns ? kInput[col].heading : "";
}

int InputColumnDecimals(int col)
{
    return col >= 0 && col < kInputColumns ? kInput[col].decimals : 0;
}

int InputColumnVarID(int col)
{
    return col >= 0 && col < kInputColumns ? kInput[col].varID : 0;
}

// The format comes without its percent sign, which ReportText puts in front. Columns without a
// variable, such as greenness and season, use "5.0f".
const char* InputColumnReportFormat(int col)
{
    const int varID = InputColumnVarID(col);
    return varID > 0 ? GetVariableFormat(varID - 1) : "5.0f";
}

const char* OutputColumnHeading(int col)
{
    return col >= 0 && col < kOutputColumns ? kOutputHeadings[col] : "";
}

int OutputColumnDecimals(int col)
{
    return col == 8 ? 2 : 0;
}

// The ids run in two blocks: columns 1 to 12 give 12 to 23 (SC to X1000) and columns 13 to 19 give
// 26 to 32 (FFMC to DSR). The date and columns out of range give 0.
int OutputColumnVarID(int col)
{
    if (col >= 1 && col <= 12)
        return col + 11;
    if (col >= 13 && col < kOutputColumns)
        return col + 13;
    return 0;
}

namespace
{
// The bounds of the observation column that an input column stands for; null for the date.
const rules::Range* InputBounds(int col)
{
    // Columns 1 to 13 each need a case here: Calculate uses the bounds of an empty cell for its
    // message without testing for null.
    switch (col)
    {
    case kInTemp:
    case kInMaxTemp:
    case kInMinTemp:
        return &rules::kTemperature;
    case kInRH:
    case kInMaxRH:
    case kInMinRH:
        return &rules::kHumidity;
    case kInWind:
        return &rules::kWindSpeed;
    case kInPcpAmt:
        return &rules::kPrecipAmount;
    case kInPcpDur:
        return &rules::kPrecipDuration;
    case kInSOW:
        return &rules::kStateOfWeather;
    case kInHerb:
    case kInWoody:
        return &rules::kGreenness;
    case kInSeason:
        return &rules::kSeason;
    default:
        return nullptr;
    }
}
} // namespace

// There are three outcomes: a message with no value for bad text, no message and no value for an
// empty cell, and no message with a value for a number in range.
std::string ReadInputCell(int col, const std::string& text, std::optional<double>& value)
{
    // Cleared first, so no early return can leave an older number behind.
    value.reset();
    const rules::Range* bounds = InputBounds(col);
    if (!bounds)
        return "no such column";
    const rules::Range& range = *bounds;
    // The trimmed text serves the messages; ReadWithin receives the text as typed.
    const std::string typed = rules::TrimBlanks(text);
    double read = 0;
    switch (rules::ReadWithin(text, range, read))
    {
    // Empty is no error at this point, because whether a cell may stay empty depends on the model.
    // Calculate settles that through BlankAllowed.
    case rules::Checked::Empty:
        return {};
    case rules::Checked::NotANumber:
        return Format("%s \"%s\" is not a number (%s). %s", InputColumnHeading(col),
                      typed.c_str(), range.text,
                      col == kInPcpAmt || col == kInPcpDur ? "Type a number or leave the cell empty."
                                                           : "Type a number.");
    case rules::Checked::Outside:
        // As typed: the day step's whole part of 100.9 would pass, the value does not.
        return Format("%s %s is outside %s.", InputColumnHeading(col), typed.c_str(), range.text);
    case rules::Checked::Within:
        break;
    }
    value = read;
    return {};
}

// The test relies on herb, woody and season being the last input columns. Precipitation may be
// empty under both models.
bool BlankAllowed(int col, bool use88)
{
    return col == kInPcpAmt || col == kInPcpDur || (!use88 && col >= kInHerb);
}

// ---- CProjection ----------------------------------------------------------------------------

CProjection::CProjection(std::shared_ptr<CClimAnalysis> analysis) : m_analysis(std::move(analysis))
{
    // The day after the one whose end the state files describe is the first that can be
    // projected from them.
    m_lastDataDate = m_analysis->GetStateDate().value_or(m_analysis->GetLastDataDate());
    CDatabase& db = *m_analysis->Database();
    const ClimWorkingSet& ws = m_analysis->WorkingSet();
    if (ws.IsSIG())
    {
        // The rowid order decides which member comes first, and that one supplies the model
        // description for the report. RTRIM lets a padded catalog name match the plain one.
        CStatement s = db.Prepare("SELECT [StationID],[WeightFactor] FROM [cvrSIGCatalog] "
                                  "WHERE RTRIM([SIG]) = ?1 ORDER BY rowid");
        s.Bind(1, ws.SIGName());
        while (s.Step())
        {
            ProjectionMember m;
            m.stationID = Trim(Text(s.get(), 0));
            // A null weight counts as 0, so the station adds nothing to the mean.
            m.weight = sqlite3_column_type(s.get(), 1) == SQLITE_NULL
                           ? 0.0
                           : sqlite3_column_double(s.get(), 1);
            m_members.push_back(m);
        }
        // A SIG without members leaves m_modelStation as constructed; Calculate reports the empty
        // list later.
        if (!m_members.empty())
            m_modelStation = ReadClimStation(db, m_members.front().stationID);
    }
    else
    {
        // With a weight of 1 the weighted sum in Calculate is the station's own value.
        m_members.push_back({ws.StationID(), 1.0});
        m_modelStation = ReadClimStation(db, ws.StationID());
    }
    // The slope class each station's run took (the projection is made right after the run): a
    // station edited later leaves the projection going on as its run went.
    for (ProjectionMember& m : m_members)
        m.slopeClass = static_cast<int>(
            std::clamp<long>(ReadClimStation(db, m.stationID).slopeCls.value_or(0), 1, 5));
}

bool CProjection::IsSIG() const
{
    return m_analysis->WorkingSet().IsSIG();
}

const std::string& CProjection::Key() const
{
    return m_analysis->WorkingSet().key;
}

COleDateTime CProjection::DefaultStartDate() const
{
    return m_lastDataDate + COleDateTimeSpan(1.0);
}

// Cells that are not set here stay empty, and Calculate asks for those the model needs.
InputDay CProjection::NewDay(const COleDateTime& day, const InputDay* previous,
                             const CProjectionOptions& options) const
{
    InputDay row;
    row.date = day;
    const CClimAnalysis& a = *m_analysis;
    // The bins read below cover temperature, humidity, wind and precipitation, so these four cells
    // start from fixed values.
    auto setDefaults = [&row]
    {
        row.Set(kInSOW, 1);
        row.Set(kInHerb, 0);
        row.Set(kInWoody, 0);
        row.Set(kInSeason, 3);
    };
    switch (options.AddType)
    {
    case CProjectionOptions::kSameAsPrevious:
    {
        if (previous)
        {
            // An empty cell is copied empty: it is no 0.
            row.values = previous->values;
            break;
        }
        // The last observed day: the means of its period in its year.
        const int p = a.GetPeriodIndex(m_lastDataDate);
        // Without a period there are no means, and the row keeps its date alone.
        if (p < 0)
            break;
        const CPeriodBin* first = a.GetBin(0, p);
        // Years are counted from the first year of the bin: last data in 2020 and a first year of
        // 2001 give index 19.
        const int yearIndex = m_lastDataDate.GetYear() - (first ? first->GetFirstYear() : 0);
        // Lined up with input columns 1 to 9 and counted from 0: at c = 1 the id is 3, the maximum
        // temperature, which goes into column 2. Maximum comes before minimum in the columns but
        // after it in the ids.
        const int vars[] = {0, 3, 2, 4, 7, 6, 10, 8, 9};
        for (int c = 0; c < 9; ++c)
        {
            double mean = 0.0;
            if (const CPeriodBin* bin = a.GetBin(vars[c], p); bin && bin->YearMean(yearIndex, mean))
                row.Set(c + 1, mean);
        }
        setDefaults();
        break;
    }
    case CProjectionOptions::kHistoricPercentiles:
    {
        // The period is that of the day being added, not that of the last observed day.
        const int p = a.GetPeriodIndex(day);
        if (p < 0)
            break;
        // A period that holds no value of a variable has no percentile of it: its cell stays
        // empty (the caller names the day), never 0 weather.
        auto percentile = [&](int col, int id, double fraction)
        {
            const CPeriodBin* bin = a.GetBin(id, p);
            // Cut to a whole number, as Step would do anyway, so the cell shows what is calculated
            // with: 87.6 becomes 87.
            if (bin && bin->GetCount() > 0)
                row.Set(col, std::trunc(bin->GetPercentileAllYears(fraction)));
        };
        percentile(kInTemp, 0, options.TempPct);
        percentile(kInMaxTemp, 3, options.TempPct);
        percentile(kInMinTemp, 2, options.TempPct);
        percentile(kInRH, 4, options.RHPct);
        percentile(kInMaxRH, 7, options.RHPct);
        percentile(kInMinRH, 6, options.RHPct);
        percentile(kInWind, 10, options.WindPct);
        // These are set to 0 and not left empty, so the row states plainly that no rain is
        // assumed.
        row.Set(kInPcpAmt, 0);
        row.Set(kInPcpDur, 0);
        setDefaults();
        break;
    }
    default: // blank: the date alone
        break;
    }
    return row;
}

std::filesystem::path CProjection::StateFile(const std::string& stationID) const
{
    return m_analysis->StateFileOf(stationID);
}

// Puts both calculators back to where the run ended for this station and returns nothing on
// success, or the message to show. Step changes that state, so this is needed again for each
// station and each calculation.
std::optional<std::string> CProjection::LoadStation(const std::string& stationID)
{
    const std::filesystem::path file = StateFile(stationID);
    if (file.empty())
    {
        const std::string problem = m_analysis->StateProblem(stationID);
        // The joined text behind c_str() is a temporary that lives until the whole return
        // expression is done, so the pointer is valid while Format reads it.
        return Format("The fire-danger state of station %s was not saved by the run%s.\n"
                      "Close this window and start the projection again to compute it anew.",
                      stationID.c_str(), problem.empty() ? "" : (":\n" + problem).c_str());
    }
    const short status = m_vornex.LoadState(file.string());
    if (status != Vornex::kOk)
        return Format("The fire-danger state of station %s could not be read from\n%s\n(%s).\n"
                      "Close this window and start the projection again to compute it anew.",
                      stationID.c_str(), file.string().c_str(),
                      status == Vornex::kFileOpenError
                          ? "the file is missing or unreadable"
                          : "the file is damaged or of another version");
    // Each station goes on from its own Canadian codes.
    const auto& states = m_analysis->m_canadianStates;
    // The states are looked up by trimmed id. A station without an entry of its own goes on from
    // the analysis's single Canadian state.
    const auto own = states.find(Trim(stationID));
    m_canadian.ContinueFrom(own != states.end() ? own->second : m_analysis->m_canadianState);
    return std::nullopt;
}

// Calculates one day for the loaded station and moves both calculators on by that day, so rows
// must be given in sequence and not repeated. The row must have a date, which is read without a
// test; Calculate checks it beforehand.
std::array<double, kOutputs> CProjection::Step(const InputDay& row, int slopeClass)
{
    const COleDateTime& date = *row.date;
    const int year = date.GetYear(), month = date.GetMonth(), day = date.GetDay();
    const short day366 = static_cast<short>(clim::DayOfYear366(year, month, day));
    // The whole part of each number is used, and precipitation amount alone keeps its decimals.
    const short temp = Short(row.Number(kInTemp)), rh = Short(row.Number(kInRH));
    const short maxTemp = Short(row.Number(kInMaxTemp)), minTemp = Short(row.Number(kInMinTemp));
    const short maxRH = Short(row.Number(kInMaxRH)), minRH = Short(row.Number(kInMinRH));
    const short wind = Short(row.Number(kInWind)), pcpDur = Short(row.Number(kInPcpDur));
    const short sow = Short(row.Number(kInSOW)), herb = Short(row.Number(kInHerb));
    const short woody = Short(row.Number(kInWoody)), season = Short(row.Number(kInSeason));
    const double pcpAmt = row.Number(kInPcpAmt);

    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWood = 0, cured = 0, x1000 = 0;
    int herbStage = 0, rainEvent = 0, kbdi = 0;
    // The moistures come first: iCalcIndexes is passed wind and slope but no moisture, and iCalcIC
    // further down needs fm1 from this call and sc from the next.
    m_vornex.iCalcMoist(0, temp, rh, maxTemp, maxRH, minTemp, minRH, pcpDur, pcpAmt, sow, -1000.0,
                        day366, static_cast<short>(year), 0, 0, herb, woody, season, &fm1, &fm10,
                        &fm100, &fm1000, &fmHerb, &fmWood, &herbStage, &cured, &x1000, &rainEvent,
                        &kbdi);
    double ros = 0, erc = 0, flame = 0;
    int sc = 0, intensity = 0, bi = 0, ic = 0;
    m_vornex.iCalcIndexes(wind, static_cast<short>(slopeClass), &ros, &sc, &erc, &flame, &intensity,
                          &bi);
    m_vornex.iCalcIC(temp, sow, fm1, static_cast<double>(sc), &ic);

    double ffmc = 0, dmc = 0, dc = 0, bui = 0, isi = 0, fwi = 0, dsr = 0;
    // Here bui comes before isi, while the returned array has isi before bui to match the
    // headings. Swapping either list would mislabel both columns.
    m_canadian.CalcDay(day366, month, year, temp, rh, wind * 1.15, pcpAmt, ffmc, dmc, dc, bui, isi,
                       fwi, dsr);
    // ERC as the climatology variable holds it (rounded half up), so that a projected day
    // equals the same day of a run that observed its weather.
    return {static_cast<double>(sc),
            RoundHalfUp(erc),
            static_cast<double>(bi),
            static_cast<double>(kbdi),
            static_cast<double>(ic),
            fm1,
            fm10,
            fm100,
            fm1000,
            fmHerb,
            fmWood,
            x1000,
            ffmc,
            dmc,
            dc,
            isi,
            bui,
            fwi,
            dsr};
}

// Checks everything that can be checked without a state file, then runs station by station. A
// failure returns at once with its message, before `days` is filled, so no partial projection gets
// out.
CalculateResult CProjection::Calculate(const std::vector<InputDay>& rows)
{
    CalculateResult result;
    if (rows.empty())
        return result;
    // Dates are checked for all rows first, because the later checks and Step read them without
    // testing.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows[r].date || !rows[r].date->IsValid() || rows[r].date->GetYear() < 1)
        {
            result.ok = false;
            // ReadTypedDate is run again on the typed text to get the exact reason; if it finds
            // none, the general message stands in.
            int year = 0, month = 0, day = 0;
            result.error = rules::ReadTypedDate(Format("Date of row %zu", r + 1), rows[r].dateText,
                                                year, month, day);
            if (result.error.empty())
                result.error = Format("Date of row %zu is no date of the calendar.", r + 1);
            return result;
        }
    // textColumn above 0 marks a row holding cell text that was not taken as a number. Reading it
    // again yields the message.
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].textColumn > 0)
        {
            std::optional<double> value;
            result.ok = false;
            result.error =
                Format("Row %zu: ", r + 1) + ReadInputCell(rows[r].textColumn, rows[r].text, value);
            return result;
        }
    // An empty weather cell is no weather: only no rain may be left empty (and the greenness
    // and season cells, which the 1978 model does not use).
    const bool use88 = Uses1988Model();
    // `values` has no place for the date, so column c is found at c - 1.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 1; c < kInputColumns; ++c)
            if (!rows[r].values[c - 1] && !BlankAllowed(c, use88))
            {
                const COleDateTime& d = *rows[r].date;
                result.ok = false;
                result.error = Format("Row %zu (%s): %s is empty. Type a number (%s).", r + 1,
                                      fieldtext::DateText(d.GetYear(), d.GetMonth(), d.GetDay())
                                          .c_str(),
                                      InputColumnHeading(c), InputBounds(c)->text);
                return result;
            }
    if (m_members.empty())
    {
        result.ok = false;
        result.error = "The SIG has no member stations: nothing can be projected.";
        return result;
    }
    // The members the climatology run passed over have no state to go on from; like the run,
    // the projection weights the others among themselves.
    std::vector<ProjectionMember> members;
    for (const ProjectionMember& m : m_members)
    {
        const auto& passed = m_analysis->PassedOverMembers();
        // Ids are trimmed on both sides, because padding would make the same station look
        // different.
        const auto it = std::find_if(passed.begin(), passed.end(),
                                     [&m](const CClimAnalysis::PassedOverMember& p)
                                     { return Trim(p.stationID) == Trim(m.stationID); });
        if (it == passed.end())
            members.push_back(m);
        else
            result.note += Format("Station %s is not part of the projection: %s.\n",
                                  m.stationID.c_str(), it->reason.c_str());
    }
    // The note already lists why each station was left out, so it moves into the error and is
    // cleared to avoid showing it twice.
    if (members.empty())
    {
        result.ok = false;
        result.error = result.note + "No member station of the SIG can be projected.";
        result.note.clear();
        return result;
    }
    if (!result.note.empty())
        result.note += "The projection is the weighted mean of the other members.";
    std::vector<SigMemberWeight> weights;
    for (const ProjectionMember& m : members)
        weights.push_back({m.stationID, m.weight});
    // The sum covers the remaining members: with weights 2, 1 and 1 and the last one passed over,
    // the divisor is 3.
    double weightSum = 0.0;
    for (const SigMemberWeight& w : weights)
        weightSum += w.weight;
    // Has to come before the division at the end, which would otherwise divide by zero.
    if (WeightsAddUpToZero(weights))
    {
        result.ok = false;
        result.error = SigWeightsMessage(m_analysis->WorkingSet().SIGName(), weights);
        result.note.clear();
        return result;
    }

    // One row of running totals for each day, each starting at 0 and filled station by station.
    std::vector<std::array<double, kOutputs>> sums(rows.size());
    for (auto& s : sums)
        s.fill(0.0);
    // Stations form the outer loop because the calculators hold one station's state at a time:
    // load it, then run through all the days.
    for (const ProjectionMember& m : members)
    {
        const int slope = m.slopeClass;
        // A station whose state cannot be read ends the whole projection, since weightSum already
        // includes its weight.
        if (auto error = LoadStation(m.stationID))
        {
            result.ok = false;
            result.error = *error;
            result.note.clear();
            return result;
        }
        for (std::size_t r = 0; r < rows.size(); ++r)
        {
            const std::array<double, kOutputs> out = Step(rows[r], slope);
            for (int k = 0; k < kOutputs; ++k)
                sums[r][k] += out[k] * m.weight;
        }
    }
    result.days.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        OutputDay& d = result.days[r];
        const COleDateTime& in = *rows[r].date;
        // Output days are stamped 14:00 whatever time the input row carried.
        d.date = COleDateTime(in.GetYear(), in.GetMonth(), in.GetDay(), 14, 0, 0);
        // For a SIG with ERC 40 at weight 2 and 55 at weight 1, the sum 135 divided by 3 gives 45.
        // The mean is not rounded again.
        for (int k = 0; k < kOutputs; ++k)
            d.values[k] = IsSIG() ? sums[r][k] / weightSum : sums[r][k];
    }
    return result;
}

// Calculate reads the state files anew on each call, so this belongs after the last calculation.
int CProjection::DeleteStateFiles() const
{
    // Those of this projection's run, each while it is still as the run wrote it.
    return statefiles::RemoveHeld(m_analysis.get());
}

// Builds the report from the rows as given and calculates nothing. Input rows may be incomplete,
// but the dates of the outputs are printed without a test.
std::string CProjection::ReportText(const std::vector<InputDay>& inputs,
                                    const std::vector<OutputDay>& outputs,
                                    const CProjectionOptions& options) const
{
    const ClimStation& st = m_modelStation;
    const bool use88 = Uses1988Model();
    const int model = use88 ? 8 : 7;
    std::string out = "Corvath Fire Danger Projection Report\n\n";
    if (!IsSIG())
    {
        out += Format(" Station: %s: %s\n", Padded(Key(), 6, false).c_str(),
                      Padded(st.name, 20, true).c_str());
        // Model 8, fuel model G, slope class 2, perennial, evergreen and climate class 3 print as
        // "8G2PE3". Missing numbers print as 0, and missing flags as P and E.
        out += Format(" Model: %d%s%ld%c%c%ld\n", model, st.nfdrsFM.c_str(),
                      st.slopeCls.value_or(0), st.herbAnnual.value_or(0) ? 'A' : 'P',
                      st.deciduous.value_or(0) ? 'D' : 'E', st.climateCls.value_or(0));
    }
    else
    {
        out += " " + Key() + "\n";
        // Slope, herb type and climate class can differ between members, so a SIG shows just the
        // fuel model of its first station.
        out += Format(" Model: %d%s\n", model, st.nfdrsFM.c_str());
    }
    out += "\n Projected Weather:\n";
    out += " Date     Temp MaxTmp MinTmp   RH MaxRH MinRH  Wind Precip Hours  SOW";
    if (use88)
        out += "   Herb Woody Seas";
    // The heading is 69 characters wide, and the three extra columns of the 1988 model add 18.
    out += "\n" + std::string(use88 ? 69 + 18 : 69, '-') + "\n";
    const int lastInput = use88 ? kInSeason : kInSOW;
    for (const InputDay& row : inputs)
    {
        // A row without a valid date still prints its weather, with the date left out.
        if (row.date && row.date->IsValid())
            out +=
                Format("%d/%d/%d", row.date->GetMonth(), row.date->GetDay(), row.date->GetYear());
        for (int c = 1; c <= lastInput; ++c)
        {
            // The format is put together at run time, "5.0f" becoming "%5.0f ". Number supplies
            // the argument, so each report format has to be one for floating-point numbers.
            const std::string format = std::string("%") + InputColumnReportFormat(c) + " ";
            out += Format(format.c_str(), row.Number(c));
        }
        out += "\n";
    }

    out += "\n Calculated Outputs:\n Date     ";
    // Labels follow the order of m_varIDs while the values below follow the column order. As
    // OutputColumnVarID rises with the column, the two line up when m_varIDs is ascending.
    for (std::int32_t varID : options.m_varIDs)
        out += Format(" %5.5s", GetVariableLabel(varID - 1));
    out += "\n----------";
    // Six dashes match one output column: a blank and five characters, the width used for both
    // labels and values.
    for (std::size_t i = 0; i < options.m_varIDs.size(); ++i)
        out += "------";
    out += "\n";
    // The date column has id 0, so the loop below starts at column 1 and prints the date
    // separately.
    auto shown = [&options](int col)
    {
        const int varID = OutputColumnVarID(col);
        return std::find(options.m_varIDs.begin(), options.m_varIDs.end(), varID) !=
               options.m_varIDs.end();
    };
    for (const OutputDay& day : outputs)
    {
        out += Format("%d/%d/%d", day.date.GetMonth(), day.date.GetDay(), day.date.GetYear());
        for (int col = 1; col < kOutputColumns; ++col)
            if (shown(col))
                out += Format(" %5.0f", day.values[col - 1]);
        out += "\n";
    }
    out += "\n";
    // A SIG's figures are means, so the member stations behind them are listed after the table.
    if (IsSIG())
        reports::WriteSigStationsBlock(*m_analysis, out,
                                       reports::SigBlockShowsModels(m_analysis->SelectedIds()));
    out += "\n" + reports::FormatVersionStamp() + "\n";
    return out;
}

} // namespace projection
