// The rows of the station picker and of the SIG-or-station picker, and the record range of the
// "Delete Records" dialog: its checks and the delete of a range of a record set's rows.
#pragma once

#include <string>
#include <vector>

class CDatabase;
class CRecordset;

namespace refdata
{

struct PickerRow
{
    std::string key;  // column 0: a station id, or "SIG - " and the group's name
    std::string text; // column 1: the station's name, or the group's description
};

// Stations as the "Weather Stations" list shows them (StationListRows).
std::vector<PickerRow> StationPickerRows(CDatabase& db, bool showAll);
// The same stations, then every group as "SIG - <name>" with its description, in table order.
std::vector<PickerRow> SigStationPickerRows(CDatabase& db, bool showAll);

// The checks of the delete dialog's OK. An end before the start, or a start outside 1..count,
// gives its message; otherwise end is clamped to the count and the text is empty.
std::string CheckDeleteRange(long start, long& end, long count);
// "Permanently Delete records %ld thru %ld?\nWARNING: This action is permanent!"
std::string DeleteRangeQuestion(long start, long end);

// Deletes the rows start..end (1-based positions in the set's current order; end clamped to the
// set's end) in one transaction and requeries the set. Returns the number of rows deleted.
// Throws CDBException; nothing is deleted then.
long DeleteRecordRange(CRecordset& set, long start, long end);

} // namespace refdata
