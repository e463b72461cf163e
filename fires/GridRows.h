// The row count of the grids' data sources over a record set.
#pragma once

class CRecordset;

namespace fires
{

// Counts the records from the current one to the end and goes back to the first when there
// were any.
int CountToEndAndRewind(CRecordset& set);

} // namespace fires
