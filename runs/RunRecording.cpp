#include "runs/RunRecording.h"

#include "runs/RunSave.h"

namespace
{
constexpr short kClimatologyReport = 1;
}

bool RecordClimatologyRun(const std::string& description, CCorvathSet* pWorkingSet)
{
    CRunSave save(pWorkingSet);
    const bool recorded = save.SaveRun(description, pWorkingSet);
    save.SaveClimateOptions(pWorkingSet);
    save.SaveReportOption(CRunSave::s_nCurrentRunID, kClimatologyReport, 0, "", "", pWorkingSet);
    save.SaveStations(pWorkingSet);
    save.SaveFireOptions(pWorkingSet);
    return recorded;
}

bool RecordReportRun(const std::string& reportName, CCorvathSet* pWorkingSet)
{
    CRunSave save(pWorkingSet);
    const bool recorded = save.SaveRun(reportName, pWorkingSet);
    save.SaveClimateOptions(pWorkingSet);
    save.SaveFireOptions(pWorkingSet);
    return recorded;
}
