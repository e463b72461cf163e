#include "db/TakenBack.h"

#include "db/Database.h"

#include <sqlite3.h>

namespace
{
const char* const kBegin = "SAVEPOINT corvath_taken_back";
const char* const kUndo = "ROLLBACK TO corvath_taken_back";
const char* const kEnd = "RELEASE corvath_taken_back";
} // namespace

CTakenBackWrites::CTakenBackWrites(CDatabase& db) : m_db(db)
{
    m_db.ExecuteDirect(kBegin);
    m_open = true;
}

CTakenBackWrites::~CTakenBackWrites()
{
    if (!m_open || !m_db.IsOpen())
        return;
    sqlite3_exec(m_db.Handle(), kUndo, nullptr, nullptr, nullptr);
    sqlite3_exec(m_db.Handle(), kEnd, nullptr, nullptr, nullptr);
}

void CTakenBackWrites::TakeBack()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.ExecuteDirect(kUndo);
    m_db.ExecuteDirect(kEnd);
}
