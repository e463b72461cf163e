// Writes that are never committed. A piece of work that must put other values into stored rows
// for the engine to read them (a batch restoring each saved run's settings into the live tables)
// does so inside one of these: the writes are seen on this connection while the object lives and
// are taken back when it ends, and a program killed meanwhile leaves them uncommitted, so the
// stored rows hold the user's values at every instant.
//
// Nothing that is to stay may be written inside (it would be taken back too), and no other
// connection sees the values written. The scope nests inside a caller's transaction.
#pragma once

class CDatabase;

class CTakenBackWrites
{
public:
    // Begins the scope (a savepoint); throws CDBException when it cannot be begun.
    explicit CTakenBackWrites(CDatabase& db);
    // Takes every write back, quietly.
    ~CTakenBackWrites();
    CTakenBackWrites(const CTakenBackWrites&) = delete;
    CTakenBackWrites& operator=(const CTakenBackWrites&) = delete;

    // Takes every write back now; throws CDBException when that fails. Later calls do nothing.
    void TakeBack();

private:
    CDatabase& m_db;
    bool m_open = false;
};
