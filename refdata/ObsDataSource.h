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
    CWxSet* Recordset() const { return m_pSet; }
    long Rows() const { return static_cast<long>(m_keys.size()); }

    // The text of a data cell: empty for NULL; the date "%m/%d/%y %H:%M"; numbers with the
    // column's decimals.
    std::string GetCell(long row, int col);
    // Stores an edited cell (columns 3..26): an empty text stores NULL, a number is stored
    // (truncated toward zero in whole-number columns), any other text is refused. Returns the
    // message of a refusal or a failure; empty when stored.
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
// Reads an edited number: trimmed, empty gives true with empty=true; a full number gives true;
// anything else false.
bool ParseCellNumber(const std::string& text, double& value, bool& empty);

} // namespace refdata
