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
    // Checks a value typed into a column: "" when SetCell would store it, else the message that
    // names the column and its bounds. Acres and the position columns take a number only when
    // the whole text is one, inside the column's bounds (positions keep the whole part); Cause
    // a statistical cause code that exists; Fire Name and Fire Number a text no longer than the
    // column holds. An empty text is always taken (NULL).
    std::string CheckCell(int col, const std::string& text);
    // Stores an edited cell: Cause the statistical cause (the DOI general cause stays as it
    // is). A value CheckCell refuses, and the read-only Discovery and agency columns, store
    // nothing; "" when the value was stored, else the message.
    std::string SetCell(int row, int col, const std::string& text);
    // Sorts by a column and counts again.
    void Sort(int col, bool descending);
    // Deletes records first..last (1-based, in the current order; last limited to the row
    // count) and counts again. False when nothing was deleted.
    bool DeleteRange(long first, long last);

private:
    bool MoveTo(int row);
    // CheckCell, with the number read (whole part where the column holds whole numbers).
    std::string ReadCell(int col, const std::string& text, double& value);
    std::string LookupName(const char* sql, long a, long b);

    CFireEditSet* m_pFireSet = nullptr;
    int m_nRows = 0;
    int m_nCurrentRow = 0;
    std::map<std::pair<std::string, std::pair<long, long>>, std::string> m_names;
};

} // namespace fires
