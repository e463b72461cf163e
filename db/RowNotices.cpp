#include "db/RowNotices.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <exception>
#include <map>

namespace
{

std::string Folded(const std::string& text)
{
    std::string out = text.substr(0, text.find_last_not_of(" \t") + 1);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Registry
{
    std::map<std::uint64_t, CRowWatch*> watches; // by serial, so in the order they were made
    std::uint64_t next = 1;
    std::deque<RowChange> pending;
    bool delivering = false;
};

Registry& Watches()
{
    static Registry registry;
    return registry;
}

} // namespace

bool RowChange::Touches(const std::string& key) const
{
    if (keys.empty())
        return true;
    const std::string wanted = Folded(key);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& k) { return Folded(k) == wanted; });
}

bool RowChange::IsTable(const std::string& name) const
{
    return Folded(table) == Folded(name);
}

CRowWatch::CRowWatch(const CDatabase* db, std::vector<std::string> tables, Handler handler)
{
    Watch(db, std::move(tables), std::move(handler));
}

CRowWatch::~CRowWatch()
{
    Stop();
}

void CRowWatch::Watch(const CDatabase* db, std::vector<std::string> tables, Handler handler)
{
    Stop();
    m_db = db;
    m_tables = std::move(tables);
    m_handler = std::move(handler);
    Registry& r = Watches();
    m_serial = r.next++;
    r.watches[m_serial] = this;
}

void CRowWatch::Stop()
{
    if (m_serial != 0)
        Watches().watches.erase(m_serial);
    m_serial = 0;
    m_db = nullptr;
}

bool CRowWatch::Names(const std::string& table) const
{
    const std::string wanted = Folded(table);
    return std::any_of(m_tables.begin(), m_tables.end(),
                       [&](const std::string& t) { return Folded(t) == wanted; });
}

void CRowWatch::Tell(const std::string& table, std::vector<std::string> keys) const
{
    if (m_db)
        RowsChanged(m_db, table, std::move(keys), this);
}

void RowsChanged(const CDatabase* db, const std::string& table, std::vector<std::string> keys,
                 const void* sender)
{
    if (!db)
        return;
    Registry& r = Watches();
    r.pending.push_back(RowChange{db, table, std::move(keys), sender});
    if (r.delivering)
        return; // told after the notice in hand
    r.delivering = true;
    while (!r.pending.empty())
    {
        const RowChange change = std::move(r.pending.front());
        r.pending.pop_front();
        // The serials of the watches to tell: a watch that a handler ends (a window that closes)
        // is no longer in the registry when its turn comes.
        std::vector<std::uint64_t> serials;
        for (const auto& [serial, watch] : r.watches)
            if (watch->m_db == change.database && watch != change.sender &&
                watch->Names(change.table))
                serials.push_back(serial);
        for (std::uint64_t serial : serials)
        {
            const auto found = r.watches.find(serial);
            if (found == r.watches.end() || !found->second->m_handler)
                continue;
            // A copy: the handler may move or end its own watch.
            const CRowWatch::Handler handler = found->second->m_handler;
            try
            {
                handler(change);
            }
            catch (const std::exception& e)
            {
                platform::ShowWarning("The rows of " + change.table +
                                      " could not be read again:\n" + e.what());
            }
        }
    }
    r.delivering = false;
}
