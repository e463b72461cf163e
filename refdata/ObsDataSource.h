// The data of the weather observation editor: the 27 columns of WXObs that the grid shows, read
// through a cache of row keys (the row ids of the set's rows in its order, read by one
// statement) so that showing a row reads that one row, never the whole set; edits written back
// to their row with the daily-record mark recomputed; sorting and deletion of a range of rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CDatabase;
class CWxSet;

namespace refdata
{

class CWxDataSource
{
public:
    static constexpr int kColumns = 27;

    static const char* Heading(int col);
    // The WXObs column shown in a grid column; nullptr outside 0..26.
    static const char* ColumnName(int col);
    // Decimals shown: 2 for the two precipitation amounts, 0 otherwise.
    static int Decimals(int col);
    // The column's width in units of a 25th of the window's width.
    static double WidthUnits(int col);
    // Columns 0 to 2 (station, date, type) are not edited.
    static bool IsReadOnly(int col) { return col < 3; }
    // The sort of a column; empty outside 0..26.
    static std::string SortOf(int col, bool descending);

    // Reads the row keys of the open set (its filter and sort). The set is not owned.
    void SetRecordset(CWxSet* set);
    // Reads the row keys again (rows another window added or deleted) and forgets the rows read.
    void ReadAgain() { ReadKeys(); }
    // Forgets the rows read, so that each is read again when it is shown.
    void ForgetRows() { m_cache.clear(); }
    // The stored row (its row id) shown in a grid row; 0 outside the rows.
    std::int64_t RowKey(long row) const
    {
        return row >= 0 && row < Rows() ? m_keys[static_cast<std::size_t>(row)] : 0;
    }
    // The grid row showing a stored row; -1 when it is not among them.
    long RowOfKey(std::int64_t key) const;
    CWxSet* Recordset() const { return m_pSet; }
    long Rows() const { return static_cast<long>(m_keys.size()); }

    // The text of a data cell: empty for NULL; the date "%m/%d/%y %H:%M"; numbers with the
    // column's decimals.
    std::string GetCell(long row, int col);
    // The check of a value typed into a cell of columns 3..26, before anything is stored: an
    // empty text (NULL) passes; otherwise the whole text must be a number (blanks around it
    // aside) and the value stored (the whole part in whole-number columns) must lie within the
    // bounds of the column's stored values, which the import readers apply too. Returns the
    // message naming the column and its bounds, empty when the value may be stored; `stored`
    // then receives the value to store.
    static std::string CheckCell(int col, const std::string& text, double* stored = nullptr);
    // Stores an edited cell (columns 3..26): an empty text stores NULL, a value that CheckCell
    // passes is stored, anything else is refused and nothing is changed. A row that another
    // window deleted is not written again. Returns the message of a refusal or a failure; empty
    // when stored.
    std::string SetCell(long row, int col, const std::string& text);
    // Sorts the set by a column, requeries it and reads the keys again.
    void Sort(int col, bool descending);
    // Deletes the rows first..last (1-based, in the grid's order; last limited to the row count)
    // in one transaction. Returns the number deleted; 0 when last < first.
    long DeleteRange(long first, long last);

    // Rows read from the database since the keys were read (one per row shown, then cached).
    long RowFetches() const { return m_fetches; }
    long KeyReads() const { return m_keyReads; }

private:
    struct Row
    {
        std::array<std::string, kColumns> text;
    };
    const Row& FetchRow(long row);
    void ReadKeys();

    CWxSet* m_pSet = nullptr;
    std::vector<std::int64_t> m_keys;
    std::unordered_map<long, Row> m_cache;
    long m_fetches = 0;
    long m_keyReads = 0;
};

// The daily-record mark of an observation: 1 for type "O", or for type "R" at the station's
// regular hour with a state of the weather; both types in any case.
int DailyObsOf(const std::string& obsType, long hour, bool sowIsNull, long regularHour);
// The regular observation hour of a station; 13 when the station has no row.
long RegularHour(CDatabase& db, const std::string& stationId);
// Reads an edited number: blanks only give true with empty=true; a text that is all one finite
// number (blanks around it aside; no "0x10", "nan", "inf" or "12abc") gives true; anything else
// false.
bool ParseCellNumber(const std::string& text, double& value, bool& empty);

} // namespace refdata
