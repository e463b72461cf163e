// The fires browser's data: the rows of an open fire record set as the fifteen grid columns,
// the edits that write back to Fire, the sort orders of the columns and the deletion of a range
// of rows.
#pragma once

#include <map>
#include <string>
#include <utility>

class CFireEditSet;

namespace fires
{

class CFireDataSource
{
public:
    static constexpr int kColumns = 15;
    static const char* Heading(int col);
    static int ColumnWidth(int col);
    // The sort of a column (ascending or descending); empty for a column outside 0..14.
    static std::string SortOf(int col, bool descending);

    // Requeries the record set and counts its rows; it then stands on its first row.
    void SetFireSet(CFireEditSet* set);
    CFireEditSet* FireSet() const { return m_pFireSet; }
    int Rows() const { return m_nRows; }

    // The text of a cell (heading row -1 gives the headings); empty for a null column.
    std::string GetCell(int row, int col);
    // Stores an edited cell. Acres and the position columns take numbers (positions truncated),
    // Cause the statistical cause (the DOI general cause stays as it is), Fire Name and Fire
    // Number texts; an empty text stores NULL. Discovery and the agency columns are not
    // written; false then.
    bool SetCell(int row, int col, const std::string& text);
    // Sorts by a column and counts again.
    void Sort(int col, bool descending);
    // Deletes records first..last (1-based, in the current order; last limited to the row
    // count) and counts again. False when nothing was deleted.
    bool DeleteRange(long first, long last);

private:
    bool MoveTo(int row);
    std::string LookupName(const char* sql, long a, long b);

    CFireEditSet* m_pFireSet = nullptr;
    int m_nRows = 0;
    int m_nCurrentRow = 0;
    std::map<std::pair<std::string, std::pair<long, long>>, std::string> m_names;
};

} // namespace fires
