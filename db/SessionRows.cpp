#include "db/SessionRows.h"

#include "db/Database.h"
#include "db/WorkingSet.h"

int RemoveQuickBatchRowsOfEndedSessions(CDatabase& db)
{
    CStatement s = db.Prepare("DELETE FROM [cvrDescription] WHERE RTRIM([Description]) = ?1 AND rowid > "
                              "(SELECT MIN(rowid) FROM [cvrDescription])");
    s.Bind(1, std::string(kQuickBatchDescription));
    s.Step();
    return db.GetChanges();
}
