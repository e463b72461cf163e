#include "runs/RunRecording.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "runs/RunSave.h"

namespace
{
constexpr short kClimatologyReport = 1;

// The recording steps as one piece of work: a database error on the way (a full disk) takes back
// every row the steps wrote and the run id they took, and passes on to the caller, which then
// runs nothing.
template <class Steps> bool RecordAsOne(CCorvathSet* pWorkingSet, Steps steps)
{
    CDatabase* db = pWorkingSet ? pWorkingSet->m_pDatabase : nullptr;
    if (!db || !db->IsOpen())
        return steps();
    const int runBefore = CRunSave::s_nCurrentRunID;
    try
    {
        CTransactionScope all(*db);
        const bool recorded = steps();
        all.Commit();
        return recorded;
    }
    catch (...)
    {
        CRunSave::s_nCurrentRunID = runBefore;
        throw;
    }
}
} // namespace

bool RecordClimatologyRun(const std::string& description, CCorvathSet* pWorkingSet)
{
    return RecordAsOne(pWorkingSet,
                       [&]
                       {
                           CRunSave save(pWorkingSet);
                           const bool recorded = save.SaveRun(description, pWorkingSet);
                           save.SaveClimateOptions(pWorkingSet);
                           save.SaveReportOption(CRunSave::s_nCurrentRunID, kClimatologyReport, 0,
                                                 "", "", pWorkingSet);
                           save.SaveStations(pWorkingSet);
                           save.SaveFireOptions(pWorkingSet);
                           return recorded;
                       });
}

bool RecordReportRun(const std::string& reportName, CCorvathSet* pWorkingSet)
{
    return RecordAsOne(pWorkingSet,
                       [&]
                       {
                           CRunSave save(pWorkingSet);
                           const bool recorded = save.SaveRun(reportName, pWorkingSet);
                           save.SaveClimateOptions(pWorkingSet);
                           save.SaveFireOptions(pWorkingSet);
                           return recorded;
                       });
}
