/*
 * Gathers what a graph needs from the database, the run and the program's settings, before
 * anything is drawn. A climate row becomes a GraphVariable, which MakeGraphOptions combines with
 * the graph set, the program options and the projected line, and which MakePercentileOptions uses
 * alone. FillGraphHeader and ChooseOverlays write into the shared CGraphRun instead of returning a
 * value. ListingHeaderOf copies the overlay years out of that run, so it shows the chosen years
 * only when called after ChooseOverlays.
 */
#include "graphs/StatisticsGraphOutput.h"

#include "db/OptionSets.h"
#include "engine/ClimateSet.h"
#include "graphs/GraphSet.h"
#include "platform/OutputFile.h"

#include <sqlite3.h>

#include <filesystem>

namespace graphs
{

namespace
{

// Strips blanks and tabs only, so a trailing line break stays. Text made up of nothing else comes
// back empty.
std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string Trim(std::string text)
{
    text = TrimRight(std::move(text));
    // Finds nothing when the right trim left an empty string; substr would throw on npos, hence
    // the test below.
    const auto first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Whether a year lies in the years of a variable's first period bin of a run.
bool InYears(const CClimAnalysis* analysis, int variable, int year)
{
    if (!analysis || variable < 0 || variable >= kVariableSlots)
        return false;
    const CPeriodBin* first = analysis->GetBin(variable, 0);
    // The end is exclusive: a bin starting in 1990 with 10 years accepts 1990 to 1999.
    return first && year >= first->GetFirstYear() &&
           year < first->GetFirstYear() + first->GetYears();
}

} // namespace

GraphVariable GraphVariable::FromRow(const CClimateSet& row)
{
    GraphVariable v;
    // VarID counts from 1 and the graphs index from 0, so VarID 9 becomes 8, the precipitation
    // index.
    v.variable = static_cast<int>(row.m_VarID) - 1;
    v.optionType = static_cast<int>(row.m_OptionType);
    v.name = row.m_VariableName;
    v.shortName = row.m_ShortName;
    v.criticalPercentile = row.m_CriticalPercentile;
    v.criticalPercentile2 = row.m_CriticalPercentile2;
    return v;
}

ProjectedLineOptions ProjectedLineOptions::Load(CDatabase& db)
{
    ProjectedLineOptions o;
    CCVRfxOptsSet set(&db);
    set.Open();
    // Only the first row is read. With an empty table the defaults of ProjectedLineOptions stand.
    if (!set.IsEOF())
    {
        o.colour = static_cast<std::uint32_t>(set.m_LineColor);
        o.width = static_cast<int>(set.m_LineWidth);
        o.style = static_cast<int>(set.m_LineStyle);
    }
    set.Close();
    return o;
}

std::string GraphTitle(const CClimAnalysis& analysis)
{
    const std::string& key = analysis.WorkingSet().key;
    // rfind with position 0 tests for a prefix only. Such a key is the whole title, without the
    // station name.
    if (key.rfind("SIG - ", 0) == 0)
        return TrimRight(key);
    return TrimRight(key + "-" + analysis.m_strStationName);
}

reports::GraphListingHeader ListingHeaderOf(const CGraphRun& run, int variable)
{
    reports::GraphListingHeader header;
    // The loop is bounded by the header's array, so run.overlays must have at least as many slots.
    for (std::size_t k = 0; k < header.overlayYears.size(); ++k)
        header.overlayYears[k] = run.overlays[k].year;
    header.auxPeriodCount = run.AuxPeriodCount();
    header.auxBins = run.AuxBins(variable);
    return header;
}

void FillGraphHeader(CGraphRun& run, std::time_t now)
{
    const CClimAnalysis& a = run.Analysis();
    run.created = now;
    run.variableCount = static_cast<int>(a.SelectedIds().size());
    run.periodLength = ParsePeriodLength(a.WorkingSet().periodLength);
    run.recordsProcessed = a.m_nRecordsProcessed;
    run.title = GraphTitle(a);
    run.modelText = a.m_strFuelModel;
}

// Fills up to three overlay slots from the first source that yields a usable year: the run's saved
// rows, or those of run 0 if it has none, then the program options. Slots that are not filled keep
// what they held before.
void ChooseOverlays(CGraphRun& run, CDatabase& db, int variable,
                    const corvath::ProgramOptions& options, bool auxiliaryYears)
{
    const CClimAnalysis* main = &run.Analysis();
    // A null auxiliary run is fine here, as InYears answers false for it.
    const CClimAnalysis* aux = auxiliaryYears ? run.Auxiliary() : nullptr;
    const auto inRange = [&](int year)
    { return InYears(main, variable, year) || InYears(aux, variable, year); };
    int taken = 0;
    {
        CCVROverlaysSet set(&db);
        set.m_strFilter = "[runID] = " + std::to_string(main->m_nRunID);
        set.Open();
        // Run 0 is tried only when the run has no rows at all. Rows whose years are all out of
        // range lead straight to the program options.
        if (set.IsEOF())
        {
            set.m_strFilter = "[runID] = 0";
            set.Requery();
        }
        for (; !set.IsEOF() && taken < 3; set.MoveNext())
        {
            const int year = static_cast<int>(set.m_Year);
            // A skipped row uses up no slot, so a later row can still take it.
            if (!inRange(year))
                continue;
            run.overlays[taken++] =
                OverlaySlot{year, static_cast<std::uint32_t>(set.m_Color),
                            static_cast<int>(set.m_Width), static_cast<int>(set.m_Style)};
        }
        set.Close();
    }
    if (taken > 0)
        return;
    for (int k = 0; k < 3; ++k)
    {
        // Usable years are packed from slot 0: if only options 0 and 2 qualify, they land in slots
        // 0 and 1, each with its own colour, width and style.
        const int year = options.OverlayYear[k];
        if (year > 0 && inRange(year))
            run.overlays[taken++] =
                OverlaySlot{year, static_cast<std::uint32_t>(options.OverlayColor[k]),
                            options.OverlayWidth[k], options.OverlayStyle[k]};
    }
}

void FillShortNames(CClimAnalysis& analysis, CDatabase& db)
{
    // Cleared first, so that a variable without a row does not keep a name from an earlier fill.
    for (std::string& name : analysis.m_strShortNames)
        name.clear();
    {
        CClimateSet set(&db);
        set.Open();
        for (; !set.IsEOF(); set.MoveNext())
        {
            const int id = static_cast<int>(set.m_VarID) - 1;
            if (id >= 0 && id < kVariableSlots)
                analysis.m_strShortNames[static_cast<std::size_t>(id)] = set.m_ShortName;
        }
        set.Close();
    }
    // The table is optional, and preparing a SELECT on a missing table fails in SQLite.
    if (!db.TableExists("cvrUserVars"))
        return;
    CStatement s = db.Prepare("SELECT [VarID],[Abbrev] FROM [cvrUserVars]");
    while (s.Step())
    {
        const int varId = sqlite3_column_int(s.get(), 0);
        const unsigned char* abbrev = sqlite3_column_text(s.get(), 1);
        // These ids map to indexes 45 to 99, so the array needs at least 100 entries. Running
        // after the climate rows, a user abbreviation replaces their name. A null one becomes
        // empty text, since a std::string cannot be built from a null pointer.
        if (varId >= 46 && varId <= 100)
            analysis.m_strShortNames[static_cast<std::size_t>(varId - 1)] =
                abbrev ? reinterpret_cast<const char*>(abbrev) : "";
    }
}

CGraphOptions MakeGraphOptions(const CGraphSet& d, const corvath::ProgramOptions& program,
                               const GraphVariable& v, const ProjectedLineOptions& projected)
{
    CGraphOptions o;
    o.overallCP2Colour = static_cast<std::uint32_t>(program.CP2Color);
    o.overallCP1Colour = static_cast<std::uint32_t>(program.CP1Color);
    o.overallCP2 = program.CP2;
    o.overallCP1 = program.CP1;
    o.statisticalBars = d.m_InitBargraph;
    o.optionType = v.optionType;
    // Percentiles are stored as percents and used as fractions: 90 becomes 0.9, which
    // ValueAtFraction turns into index 18 of 20 sorted values.
    o.cp1 = v.criticalPercentile / 100.0;
    o.cp2 = v.criticalPercentile2 / 100.0;
    o.variableName = v.name;
    o.variable = v.variable;
    o.horizontalLines = d.m_HorizontalLines;
    o.verticalLines = d.m_VerticalLines;
    o.rangeTics = d.m_RangeTics;
    o.cpTics = d.m_CPTics;
    o.cp1Line = d.m_CP1;
    o.cp2Line = d.m_CP2;
    o.maxLine = d.m_Maxs;
    o.minLine = d.m_Mins;
    o.averageWidth = static_cast<int>(d.m_LineWidth);
    o.cp1Width = static_cast<int>(d.m_CP1Width);
    o.cp2Width = static_cast<int>(d.m_CP2Width);
    o.maxWidth = static_cast<int>(d.m_MaxsWidth);
    o.minWidth = static_cast<int>(d.m_MinsWidth);
    o.horizontalStyle = d.m_HorizontalLineStyle;
    o.verticalStyle = d.m_VerticalLineStyle;
    o.averageColour = static_cast<std::uint32_t>(d.m_LineColor);
    o.cp1Colour = static_cast<std::uint32_t>(d.m_CP1Color);
    o.cp2Colour = static_cast<std::uint32_t>(d.m_CP2Color);
    o.maxColour = static_cast<std::uint32_t>(d.m_MaxsColor);
    o.minColour = static_cast<std::uint32_t>(d.m_MinsColor);
    o.cause = static_cast<int>(d.m_Cause);
    o.fireDays = d.m_FD;
    o.largeFireDays = d.m_LFD;
    o.largeFireAcres = static_cast<int>(d.m_LFDAcres);
    o.multiFireDays = d.m_MFD;
    o.multiFireCount = static_cast<int>(d.m_MFDFires);
    o.projectedWidth = projected.width;
    o.projectedColour = projected.colour;
    o.projectedStyle = projected.style;
    return o;
}

// Uses the same division by 100 as MakeGraphOptions, so both views get the same fractions for a
// variable.
PercentileOptions MakePercentileOptions(const GraphVariable& v)
{
    PercentileOptions o;
    o.optionType = v.optionType;
    o.cp1 = v.criticalPercentile / 100.0;
    o.cp2 = v.criticalPercentile2 / 100.0;
    o.variableName = v.name;
    o.variable = v.variable;
    return o;
}

// The extension comes without its dot. Variables with the same trimmed short name get the same
// path within a folder.
std::string BatchGraphPath(const std::string& batchFolder, const std::string& shortName,
                           const std::string& extension)
{
    // Trimming comes before the suffix is added, as padding would otherwise end up inside the
    // name: "ERC  " with "png" gives "ERCGraph.png" as input to FileNamePart.
    return (std::filesystem::path(batchFolder) /
            platform::FileNamePart(Trim(shortName) + "Graph." + extension))
        .string();
}

} // namespace graphs
