// What a database file holds, read through a connection of its own (so that it shows what the
// windows have saved, not what they hold).
#pragma once

#include "db/Database.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace apptest
{

// The first value of the query's first row ("" when there is none).
inline std::string Stored(const std::filesystem::path& file, const std::string& sql)
{
    CDatabase db;
    db.Open(file);
    std::string out;
    db.QueryScalar(sql, out);
    db.Close();
    return out;
}

// What a query gives after every commit of a connection, read through a connection of its own:
// the stored values at every instant another program (or the next start after a kill) could see.
class StoredAfterEveryCommit
{
public:
    StoredAfterEveryCommit(CDatabase& watched, const std::filesystem::path& file, std::string sql)
        : m_watched(watched), m_sql(std::move(sql))
    {
        m_reader.Open(file);
        sqlite3_wal_hook(watched.Handle(), &StoredAfterEveryCommit::AfterCommit, this);
    }
    ~StoredAfterEveryCommit()
    {
        if (m_watched.IsOpen())
            sqlite3_wal_hook(m_watched.Handle(), nullptr, nullptr);
    }
    StoredAfterEveryCommit(const StoredAfterEveryCommit&) = delete;
    StoredAfterEveryCommit& operator=(const StoredAfterEveryCommit&) = delete;

    const std::vector<std::string>& Seen() const { return m_seen; }

private:
    static int AfterCommit(void* self, sqlite3*, const char*, int)
    {
        auto* me = static_cast<StoredAfterEveryCommit*>(self);
        std::string value;
        me->m_reader.QueryScalar(me->m_sql, value);
        me->m_seen.push_back(value);
        return SQLITE_OK;
    }

    CDatabase& m_watched;
    CDatabase m_reader;
    std::string m_sql;
    std::vector<std::string> m_seen;
};

} // namespace apptest
