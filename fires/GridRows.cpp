/*
 * Counts by stepping through the set; one already at its end is not moved.
 */
#include "fires/GridRows.h"

#include "db/Recordset.h"

namespace fires
{

int CountToEndAndRewind(CRecordset& set)
{
    int rows = 0;
    while (!set.IsEOF())
    {
        ++rows;
        set.MoveNext();
    }
    if (rows > 0)
        set.MoveFirst();
    return rows;
}

} // namespace fires
