// The staging table cvrTempFire of the fire imports and the two ways its rows reach Fire.
//
// A fire reader stages the accepted records of one file in cvrTempFire (a table with the columns
// of Fire and its key on FireID, held on the connection only, so staging a large file writes
// nothing into the user's file), then moves them:
// - WriteStagedFires, the writer of the fixed-format fire readers: each staged row gets a new
//   FireID; a row that repeats a fire stored before the writing began (same agency, unit, year
//   and fire number) is left out and counted, and so is a row that repeats an earlier row of the
//   file (there the fire numbers may also differ in the case of their letters: "F1" and "f1" are
//   one fire), each with a log line naming its record and line (and the record it repeats). All
//   rows in one transaction that Cancel rolls back.
// Fire numbers are compared without the blanks around them: the readers stage them trimmed, and
// a number that an earlier release stored with blanks around it is still found.
// - MoveStagedFires, the move of the user-defined and NASF imports: a row that repeats a stored
//   fire (same agency, region, year, fire number and, when the row has one, unit) either updates
//   that fire (its non-null values written over it) or is rejected with a log line; other rows
//   are added under their staged FireID. Rows are compared with the current contents of Fire, so
//   a second record of one fire in a file repeats the first.
#pragma once

#include "db/Database.h"
#include "exchange/FireRecords.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CDatabase;
namespace platform
{
class Working;
}

// The connection's settings while a fire import runs: a large page cache and, when the
// connection holds no temporary table yet, temporary tables in memory. Both go back at the end.
class FireImportPragmas
{
public:
    explicit FireImportPragmas(CDatabase& db);
    ~FireImportPragmas();
    FireImportPragmas(const FireImportPragmas&) = delete;
    FireImportPragmas& operator=(const FireImportPragmas&) = delete;

private:
    CDatabase& m_db;
    long long m_cacheSize = 0;
    long long m_tempStore = -1;
    bool m_haveCache = false;
};

// Drops any cvrTempFire (a failure is ignored) and creates it empty.
void BeginFireStaging(CDatabase& db);
// Drops cvrTempFire; a database error is ignored.
void EndFireStaging(CDatabase& db);
// Whether cvrTempFire holds a row.
bool FireStagingHasRows(CDatabase& db);

// The gate of the fires (db/StoreGate.h): the first value of a fire row outside the bounds of
// its column, or the first text longer than its column holds, as a text for the log ("latitude
// degrees 95 is outside -90 to 90 degrees", "fire name '...' is longer than 25 characters");
// empty when every value lies within. FireStager refuses such a row, so that no fire reader
// stores one, nor cuts a text to fit.
std::string FireOutOfBounds(const FireRow& row);

// The dates of a fire's events that contradict its discovery, by calendar day: an ignition on a
// later day, or a first attack, reinforcement, declaration, containment, strategy met or fire out
// on an earlier day. Each with the text of its log line ("containment date 07/01/2003 is before
// the discovery date 07/04/2003: not stored").
std::vector<std::pair<FireColumn, std::string>> DatesAgainstDiscovery(const FireRow& row);

// Adds rows to cvrTempFire through one prepared statement.
class FireStager
{
public:
    // log: where a date left out of a staged row is named (may be null).
    explicit FireStager(CDatabase& db, std::FILE* log = nullptr);
    ~FireStager();
    FireStager(const FireStager&) = delete;
    FireStager& operator=(const FireStager&) = delete;

    // Stages the row of record `recordNo` at line `lineNo` of its file (0: not known), by which
    // the log names it when it is left out or merged as a repeat; a row that FireOutOfBounds
    // refuses is not staged, and its text is returned (empty when the row was staged). A date
    // that contradicts the discovery (DatesAgainstDiscovery) is left out of the staged row, with
    // a log line "\tRecord Number <n>, <text>\n".
    [[nodiscard]] std::string Stage(const FireRow& row, long recordNo, long lineNo = 0);

private:
    struct Impl;
    Impl* m_impl;
};

// Whether Fire holds a fire number with blanks around it (stored by an earlier release, which
// kept the numbers of some files as they stood): the look-ups for repeats then compare the
// stored numbers trimmed too.
bool StoredNumbersWithBlanks(CDatabase& db);

// The largest FireID stored in Fire, 0 when it is empty.
long LastFireId(CDatabase& db);

// Writes the staged rows into Fire (see above). agency: the agency whose stored fires a staged
// row is compared with; 0 compares each row with the fires of its own agency. Repeats within the
// file and those of a stored fire are logged by their record and line ("\tRecord Number %ld
// (line %ld), Duplicate record rejected  Date: %d/%d/%d FireNumber: %s\n", followed by " (a
// repeat of Record Number %ld (line %ld))" for the first, "(a fire stored before)" for the
// second; the log may be null). Returns the number of staged rows left out as repeats (0 when
// nothing was staged or the user cancelled; cancelled tells which). The first fire written into an
// empty Fire table gets FireID 2.
long WriteStagedFires(CDatabase& db, platform::Working* working, long agency, std::FILE* log,
                      bool* cancelled = nullptr);

// A fire that an import added or changed: the record that did it first, and how many records
// changed it (that one included).
struct FireTouch
{
    long record = 0;
    long line = 0;
    long changes = 1;
    bool stored = false; // a fire stored before the import (else one the import added)
};

struct FireMoveCounts
{
    long appended = 0;   // fires added
    long updated = 0;    // fires stored before the import that its records changed, each once
    long duplicates = 0; // rejected repeats
    long unchanged = 0;  // records of stored fires that hold their values (nothing changed)
    long merged = 0;     // records that changed a fire the import had added or changed already
    std::map<std::int64_t, FireTouch> touched; // the fires added or changed so far
    // The stored fires' rows are kept in temp.[cvrFireBefore] before their first change, so
    // that SettleStoredFires can tell a fire the import left as it was.
    bool keepBefore = false;
};

// Moves the staged rows into Fire in FireID order (see above), adding to counts; the caller owns
// the transaction. A record that repeats a fire an earlier record of the import added or
// changed is named in the log by its record and line with the record it repeats. The "Working"
// dialog shows the rows moved when showCount is set. Returns false when the user cancelled (the
// rows moved so far are then in the caller's open transaction).
bool MoveStagedFires(CDatabase& db, platform::Working* working, bool rejectDuplicates,
                     std::FILE* log, FireMoveCounts& counts, bool showCount = true);

// The totals' lines of the records that MoveStagedFires left as stored, and of those it merged
// into a fire of the import (none: no line).
void LogUnchangedFires(std::FILE* log, long unchanged, long merged = 0);

// The staging of the user-defined and NASF imports: each time the staging table holds kBatch
// rows they are moved into Fire (MoveStagedFires) and the table is emptied, so that an import's
// memory does not grow with its file. The moves run in the caller's transaction and in FireID
// order, and each row is compared with the fires stored before it, so the result is that of one
// move of the whole file.
class FireMoveStager
{
public:
    static constexpr long kBatch = 20000;

    FireMoveStager(CDatabase& db, bool rejectDuplicates, std::FILE* log);
    ~FireMoveStager();
    FireMoveStager(const FireMoveStager&) = delete;
    FireMoveStager& operator=(const FireMoveStager&) = delete;

    // Stages a row, moving the rows staged so far when there are kBatch of them. A row the gate
    // refuses is not staged and `refused` gets its text (empty for a row staged). False when the
    // user cancelled during the move.
    bool Stage(const FireRow& row, long recordNo, platform::Working* working, std::string& refused,
               long lineNo = 0);
    // Moves the rows still staged; false when the user cancelled. Then the stored fires that
    // the file's records changed and changed back (a file that gives a fire twice, imported
    // again) count as unchanged, not as updated: the totals say what the file did to Fire.
    bool Finish(platform::Working* working);

    // Rows staged over the whole file.
    long Staged() const { return m_staged; }
    const FireMoveCounts& Counts() const { return m_counts; }

private:
    bool MoveWaiting(platform::Working* working, bool showCount);

    CDatabase& m_db;
    FireStager m_stager;
    CStatement m_clear;
    bool m_rejectDuplicates;
    std::FILE* m_log;
    long m_staged = 0;
    long m_waiting = 0;
    FireMoveCounts m_counts;
};
