// "These rows changed": the one way a window or a dialog tells the other open windows of the same
// database that it wrote rows they may show, so that no window writes back a copy of a row that
// it read before another window changed it.
//
// Every write that a window or a dialog makes sends RowsChanged once it is done (committed), with
// the database connection, the table and the keys of the rows written, or no keys for any row
// of the table. Each CRowWatch on the same connection that names the table is told at once, in
// the order the watches were made, except the watch given as the sender (the writing window's
// own). A window that is told re-reads the rows it shows and keeps what its user has typed there
// and not yet stored (KeptEdits); its next write then stores only the fields its user changed,
// onto the row as stored now. A window whose row is gone says so on its next write and writes
// nothing.
//
// A notice sent while the watches are being told (a window that writes as it re-reads) is told
// after the one in hand. A database error of a watch's re-read is shown as a warning and the
// other watches are still told. User-interface thread only.
//
// Keys by table (compared without regard to case and trailing blanks):
//   WxStation                                    the station id
//   WXObs, cvrUserVals                           the station id of the rows
//   cvrDescription                               the row id of the working-set row
//   cvrTerm, cvrTermDates, cvrTermPercentiles    the term id (-1: the default key probabilities)
//   other tables                                 none: the whole table
// A notice without keys may always be sent for a table (any row may have changed).
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

class CDatabase;

struct RowChange
{
    const CDatabase* database = nullptr;
    std::string table;
    std::vector<std::string> keys; // empty: any row of the table
    const void* sender = nullptr;  // the watch of the window that wrote, or null

    bool WholeTable() const { return keys.empty(); }
    // Whether the change may concern the row of this key (always for a whole table).
    bool Touches(const std::string& key) const;
    bool IsTable(const std::string& name) const;
};

// Tells the watches of the connection that rows of the table changed (see above).
void RowsChanged(const CDatabase* db, const std::string& table, std::vector<std::string> keys = {},
                 const void* sender = nullptr);

// A window's subscription to the changes of some tables of one connection; it ends with the
// object (or Stop). Not copied.
class CRowWatch
{
public:
    using Handler = std::function<void(const RowChange&)>;

    CRowWatch() = default;
    CRowWatch(const CDatabase* db, std::vector<std::string> tables, Handler handler);
    ~CRowWatch();
    CRowWatch(const CRowWatch&) = delete;
    CRowWatch& operator=(const CRowWatch&) = delete;

    // Starts the watch, or moves it to another connection or tables.
    void Watch(const CDatabase* db, std::vector<std::string> tables, Handler handler);
    void Stop();
    bool Watching() const { return m_serial != 0; }
    const CDatabase* Database() const { return m_db; }

    // Sends a notice as this watch's window: the other watches are told, this one is not.
    void Tell(const std::string& table, std::vector<std::string> keys = {}) const;

private:
    friend void RowsChanged(const CDatabase*, const std::string&, std::vector<std::string>,
                            const void*);
    bool Names(const std::string& table) const;
    const CDatabase* m_db = nullptr;
    std::vector<std::string> m_tables;
    Handler m_handler;
    std::uint64_t m_serial = 0;
};

// What a window shows after it re-read a row: the stored value of every field its user has not
// changed (the field still shows what was loaded), what the user typed in every other field.
// `loaded`, `shown` and `stored` hold the same fields in the same order (containers of equal
// size; a shorter `shown` or `loaded` counts its missing fields as unchanged).
template <class Fields>
Fields KeptEdits(const Fields& loaded, const Fields& shown, const Fields& stored)
{
    Fields out = stored;
    auto o = std::begin(out);
    auto l = std::begin(loaded);
    auto s = std::begin(shown);
    for (; o != std::end(out) && l != std::end(loaded) && s != std::end(shown); ++o, ++l, ++s)
        if (!(*s == *l))
            *o = *s;
    return out;
}
