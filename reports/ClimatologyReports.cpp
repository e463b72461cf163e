// The report step of a climatology run started from the climatology options.
#include "reports/SeasonReports.h"

#include "db/Database.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "platform/Platform.h"

namespace reports
{

namespace
{
// One function-local static, built on first use, holds the graph output that the setter, the graph
// call and the report step share. It is empty until one is set.
StatisticsGraphOutput& GraphOutput()
{
    static StatisticsGraphOutput output;
    return output;
}
} // namespace

// Returning the old output lets a caller put it back later; passing an empty one switches graph
// output off.
StatisticsGraphOutput SetStatisticsGraphOutput(StatisticsGraphOutput output)
{
    StatisticsGraphOutput previous = std::move(GraphOutput());
    GraphOutput() = std::move(output);
    return previous;
}

void* ShowStatisticsGraph(const StatisticsGraphRequest& request)
{
    // With no output set, the request's own document comes back, so the caller's document stays as
    // it was.
    return GraphOutput() ? GraphOutput()(request) : request.document;
}

// Returns 1 only when a graph document came out; a run that wrote nothing but tables returns 0.
// The shared pointer is passed on in the graph requests so that a receiver can keep the analysis
// alive.
int WriteClimatologyReports(const std::shared_ptr<CClimAnalysis>& owner, CClimateSet& options)
{
    CClimAnalysis& analysis = *owner;
    // The analysis points at these options while reports are written. Both the early return and
    // the normal end must restore the old pointer.
    CClimateSet* previous = analysis.m_pClimateSet;
    analysis.m_pClimateSet = &options;
    void* graphDocument = nullptr;
    try
    {
        if (!options.IsOpen())
            options.Open();
        else
            options.Requery();

        // Overlays of years outside the run need a second run over every data year.
        std::shared_ptr<CClimAnalysis> auxiliary;
        bool anyGraph = false;
        // The rows are walked once beforehand because all graph requests share one auxiliary
        // analysis, which must exist before the first request is built.
        for (options.MoveFirst(); !options.IsEOF(); options.MoveNext())
            anyGraph = anyGraph || options.m_StatsGraph;
        if (anyGraph && analysis.WorkingSet().use78 && GraphOutput())
        {
            auxiliary = std::make_shared<CClimAnalysis>(analysis.Database());
            auxiliary->m_bReadFires = analysis.m_bReadFires;
            const int result = analysis.WorkingSetRow()
                                   ? auxiliary->Run(analysis.SelectedIds(), *analysis.WorkingSetRow(), true)
                                   : auxiliary->Run(analysis.SelectedIds(), analysis.WorkingSet(), true);
            // A failed second run ends the whole step, so the tables are not written either.
            if (result != kClimDone)
            {
                analysis.m_pClimateSet = previous;
                return 0;
            }
        }

        for (options.MoveFirst(); !options.IsEOF(); options.MoveNext())
        {
            // VarID counts from 1 and the slots from 0, so VarID 9 is slot 8 and VarID 0 gives -1,
            // which is skipped. The range test must come before HasBins.
            const int id = static_cast<int>(options.m_VarID) - 1;
            if (id < 0 || id >= kVariableSlots || !analysis.HasBins(id))
                continue;
            if (options.m_StatsTable)
            {
                // The percentile becomes a fraction here: 90 gives 0.9. The graph request below
                // takes it undivided.
                const double critical = options.m_CriticalPercentile / 100.0;
                if (options.m_VarID == 9)
                    WritePrecipSummaryReport(analysis, id, true, critical);
                else
                    WriteStatsSummaryReport(analysis, id, true, critical);
            }
            if (options.m_StatsGraph)
            {
                StatisticsGraphRequest request;
                request.analysis = owner;
                request.auxiliary = auxiliary;
                request.variable = id;
                request.optionType = static_cast<int>(options.m_OptionType);
                request.name = options.m_VariableName;
                request.shortName = options.m_ShortName;
                request.criticalPercentile = options.m_CriticalPercentile;
                request.criticalPercentile2 = options.m_CriticalPercentile2;
                // Carries the document returned for the previous graph, null for the first, so
                // successive graphs can share one.
                request.document = graphDocument;
                graphDocument = ShowStatisticsGraph(request);
            }
            if (options.m_DataCount)
                WriteDataCountReport(analysis, id, true);
            if (options.m_DailyFreqs)
            {
                if (options.m_VarID == 9)
                    WritePrecipFrequencyReport(analysis, id, true);
                else
                    WriteFrequencyReport(analysis, id, true);
            }
        }
    }
    catch (const CDBException& e)
    {
        // Reports written before the error remain, and a document already obtained still makes the
        // result 1.
        platform::ShowError(e.GetErrorMessage());
    }
    analysis.m_pClimateSet = previous;
    return graphDocument ? 1 : 0;
}

} // namespace reports
