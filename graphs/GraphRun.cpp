/*
 * Holds a run's analysis and optional auxiliary run through shared ownership, and turns a missing
 * auxiliary run into 0 or null for callers.
 */
#include "graphs/GraphRun.h"

namespace graphs
{

CGraphRun::CGraphRun(std::shared_ptr<CClimAnalysis> analysis,
                     std::shared_ptr<CClimAnalysis> auxiliary)
    : m_analysis(std::move(analysis)), m_auxiliary(std::move(auxiliary))
{
}

int CGraphRun::AuxPeriodCount() const
{
    return m_auxiliary ? m_auxiliary->GetPeriodCount() : 0;
}

const std::vector<CPeriodBin>* CGraphRun::AuxBins(int variable) const
{
    // The range test precedes HasBins, so an index such as -1 never reaches the auxiliary run.
    if (!m_auxiliary || variable < 0 || variable >= kVariableSlots ||
        !m_auxiliary->HasBins(variable))
        return nullptr;
    return &m_auxiliary->Bins(variable);
}

const FireDayTable* CGraphRun::AuxFireDays() const
{
    return m_auxiliary ? &m_auxiliary->FireDays() : nullptr;
}

} // namespace graphs
