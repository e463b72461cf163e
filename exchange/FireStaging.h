// The staging table cvrTempFire of the fire imports and the two ways its rows reach Fire.
//
// A fire reader stages the accepted records of one file in cvrTempFire (a table with the columns
// of Fire and its key on FireID, held on the connection only, so staging a large file writes
// nothing into the user's file), then moves them:
// - WriteStagedFires, the writer of the fixed-format fire readers: each staged row gets a new
//   FireID; a row that repeats a fire stored before the writing began (same agency, unit, year
//   and fire number) is left out and counted, and so is a row that repeats an earlier row of the
//   file (there the fire numbers may also differ in the case of their letters: "F1" and "f1" are
//   one fire), with a log line. All rows in one transaction that Cancel rolls back.
// - MoveStagedFires, the move of the user-defined and NASF imports: a row that repeats a stored
//   fire (same agency, region, year, fire number and, when the row has one, unit) either updates
//   that fire (its non-null values written over it) or is rejected with a log line; other rows
//   are added under their staged FireID. Rows are compared with the current contents of Fire, so
//   a second record of one fire in a file repeats the first.
#pragma once

#include "exchange/FireRecords.h"

#include <cstdio>

class CDatabase;
namespace platform
{
class Working;
}

// The connection's settings while a fire import runs: a page cache of bounded size and, when the
// connection holds no temporary table yet, temporary tables in a temporary file, so that the
// import's memory does not grow with the file. Both go back at the end.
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

// Adds rows to cvrTempFire through one prepared statement.
class FireStager
{
public:
    explicit FireStager(CDatabase& db);
    ~FireStager();
    FireStager(const FireStager&) = delete;
    FireStager& operator=(const FireStager&) = delete;

    void Stage(const FireRow& row);

private:
    struct Impl;
    Impl* m_impl;
};

// The largest FireID stored in Fire, 0 when it is empty.
long LastFireId(CDatabase& db);

// Writes the staged rows into Fire (see above). agency: the agency whose stored fires a staged
// row is compared with; 0 compares each row with the fires of its own agency. Repeats within the
// file are logged ("\tDuplicate record rejected  Date: %d/%d/%d FireNumber: %s\n"; the log may be
// null). Returns the number of staged rows left out as repeats (0 when nothing was staged or the
// user cancelled; cancelled tells which). The first fire written into an empty Fire table gets
// FireID 2.
long WriteStagedFires(CDatabase& db, platform::Working* working, long agency, std::FILE* log,
                      bool* cancelled = nullptr);

struct FireMoveCounts
{
    long appended = 0;
    long updated = 0;
    long duplicates = 0; // rejected repeats
};

// Moves the staged rows into Fire in FireID order (see above); the caller owns the transaction.
// Returns false when the user cancelled (the rows moved so far are then in the caller's open
// transaction).
bool MoveStagedFires(CDatabase& db, platform::Working* working, bool rejectDuplicates,
                     std::FILE* log, FireMoveCounts& counts);
