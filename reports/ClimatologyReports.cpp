// The report step of a climatology run started from the climatology options.
#include "reports/SeasonReports.h"

#include "db/Database.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "platform/Platform.h"

namespace reports
{

int WriteClimatologyReports(CClimAnalysis& analysis, CClimateSet& options)
{
    CClimateSet* previous = analysis.m_pClimateSet;
    analysis.m_pClimateSet = &options;
    try
    {
        if (!options.IsOpen())
            options.Open();
        else
            options.Requery();
        for (options.MoveFirst(); !options.IsEOF(); options.MoveNext())
        {
            const int id = static_cast<int>(options.m_VarID) - 1;
            if (id < 0 || id >= kVariableSlots || !analysis.HasBins(id))
                continue;
            if (options.m_StatsTable)
            {
                const double critical = options.m_CriticalPercentile / 100.0;
                if (options.m_VarID == 9)
                    WritePrecipSummaryReport(analysis, id, true, critical);
                else
                    WriteStatsSummaryReport(analysis, id, true, critical);
            }
            // Statistics graphs are drawn by the graph windows, which this build does not have;
            // the view keeps their choice disabled.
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
        platform::ShowError(e.GetErrorMessage());
    }
    analysis.m_pClimateSet = previous;
    return 0;
}

} // namespace reports
