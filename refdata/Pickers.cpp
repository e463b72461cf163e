/*
 * Builds the rows of two picker lists and deletes a range of a record set chosen by position. The
 * wider picker appends the groups to the station rows, so stations come first. For a delete,
 * CheckDeleteRange adjusts the end in place, and the question and DeleteRecordRange are meant to
 * get the adjusted value. DeleteRecordRange turns positions into row ids before it deletes, so
 * removals cannot shift positions still to be read.
 */
#include "refdata/Pickers.h"

#include "db/Recordset.h"
#include "refdata/RefSql.h"
#include "refdata/SigEditor.h"
#include "refdata/StationEditor.h"

namespace refdata
{

std::vector<PickerRow> StationPickerRows(CDatabase& db, bool showAll)
{
    std::vector<PickerRow> rows;
    for (const StationRow& station : StationListRows(db, showAll))
        rows.push_back({station.id, station.name});
    return rows;
}

std::vector<PickerRow> SigStationPickerRows(CDatabase& db, bool showAll)
{
    std::vector<PickerRow> rows = StationPickerRows(db, showAll);
    for (const SigRow& sig : SigRows(db))
        rows.push_back({"SIG - " + sig.name, sig.description});
    return rows;
}

std::string CheckDeleteRange(long start, long& end, long count)
{
    if (end < start)
        return "ERROR: End record can not be less than start record.";
    // Start is tested before end is clamped: with 10 records, 8 to 50 becomes 8 to 10, but 12 to
    // 50 is refused. With no records no start passes.
    if (start < 1 || start > count)
        return "ERROR: Start record must be between 1 and " + std::to_string(count) + ".";
    if (end > count)
        end = count;
    return {};
}

std::string DeleteRangeQuestion(long start, long end)
{
    return "Permanently Delete records " + std::to_string(start) + " thru " + std::to_string(end) +
           "?\nWARNING: This action is permanent!";
}

long DeleteRecordRange(CRecordset& set, long start, long end)
{
    if (!set.IsOpen() || start < 1 || end < start)
        return 0;
    CDatabase& db = *set.m_pDatabase;
    // The rows of the range, by their ids, as the set orders them.
    std::vector<std::int64_t> rows;
    set.SetAbsolutePosition(start);
    for (long position = start; position <= end && !set.IsEOF(); ++position)
    {
        rows.push_back(set.GetCurrentRowId());
        set.MoveNext();
    }
    // The brackets come off because SqlBracket quotes the name again below.
    std::string table = set.GetTableName();
    if (table.size() > 2 && table.front() == '[' && table.back() == ']')
        table = table.substr(1, table.size() - 2);
    bool byId = !table.empty();
    // A single zero id sends the whole range down the row-by-row path.
    for (std::int64_t row : rows)
        byId = byId && row != 0;

    long deleted = 0;
    {
        CTransactionScope transaction(db);
        if (byId)
        {
            db.ExecuteDirect("CREATE TEMP TABLE IF NOT EXISTS [cvrDeleteRange] ([id] INTEGER "
                             "PRIMARY KEY)");
            db.ExecuteDirect("DELETE FROM temp.[cvrDeleteRange]");
            // A repeated id is taken once, so the count covers distinct rows.
            CStatement add = db.Prepare("INSERT OR IGNORE INTO temp.[cvrDeleteRange] VALUES (?1)");
            for (std::int64_t row : rows)
            {
                add.Reset();
                add.Bind(1, row);
                add.Step();
            }
            db.ExecuteDirect("DELETE FROM " + SqlBracket(table) +
                             " WHERE rowid IN (SELECT [id] FROM temp.[cvrDeleteRange])");
            // Read before the next DELETE, which would replace the count.
            deleted = db.GetChanges();
            db.ExecuteDirect("DELETE FROM temp.[cvrDeleteRange]");
        }
        else
        {
            // A set without row ids (a query of several tables): row by row through the set.
            set.SetAbsolutePosition(start);
            for (long position = start; position <= end && !set.IsEOF(); ++position)
            {
                set.Delete();
                ++deleted;
                set.MoveNext();
            }
        }
        transaction.Commit();
    }
    set.Requery();
    return deleted;
}

} // namespace refdata
