// The page check and the full check of a database file, and the question before a write into
// damaged tables.
#include "db/DamageCheck.h"

#include "db/Database.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace
{

// Problems shown in a message; the check's further lines are counted.
constexpr std::size_t kShown = 5;

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The name under which the connection notes that the whole file was found sound.
const char* const kWholeFile = "*";

// Runs a check pragma; its lines other than "ok" (the first few, and a count of the rest). A
// check that cannot run is a problem too.
std::vector<std::string> CheckLines(CDatabase& db, const std::string& pragma)
{
    std::vector<std::string> problems;
    std::size_t more = 0;
    platform::BusyCursor busy;
    try
    {
        CStatement st = db.Prepare(pragma);
        while (st.Step())
        {
            const unsigned char* text = sqlite3_column_text(st.get(), 0);
            const std::string line = text ? reinterpret_cast<const char*>(text) : "";
            if (line == "ok")
                continue;
            if (problems.size() < kShown)
                problems.push_back(line);
            else
                ++more;
        }
    }
    catch (const CDBException& e)
    {
        problems.push_back(e.m_strError);
    }
    if (more > 0)
        problems.push_back("(and " + std::to_string(more) + " more)");
    return problems;
}

bool FoundSound(const CDatabase& db, const std::string& table)
{
    return db.m_tablesFoundSound.count(kWholeFile) > 0 ||
           db.m_tablesFoundSound.count(Lower(table)) > 0;
}

// Whether the table is there (or cannot be told: then the check says why).
bool MayExist(CDatabase& db, const std::string& table)
{
    try
    {
        return db.TableExists(table);
    }
    catch (const CDBException&)
    {
        return true;
    }
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// "the file", or "the tables WXObs, WxStation".
std::string Scope(const std::vector<std::string>& tables)
{
    if (tables.empty())
        return "the file";
    std::string out = tables.size() == 1 ? "the table " : "the tables ";
    for (std::size_t i = 0; i < tables.size(); ++i)
        out += (i ? ", " : "") + tables[i];
    return out;
}

} // namespace

std::vector<std::string> DatabaseDamage(CDatabase& db)
{
    return CheckLines(db, "PRAGMA main.quick_check(" + std::to_string(kShown) + ")");
}

std::vector<std::string> FullDamage(CDatabase& db, const std::vector<std::string>& tables)
{
    if (tables.empty())
    {
        std::vector<std::string> problems = CheckLines(db, "PRAGMA main.integrity_check");
        if (problems.empty())
            db.m_tablesFoundSound.insert(kWholeFile);
        return problems;
    }
    std::vector<std::string> problems;
    for (const std::string& table : tables)
    {
        bool exists = false;
        try
        {
            exists = db.TableExists(table);
        }
        catch (const CDBException& e)
        {
            problems.push_back(e.m_strError);
            continue;
        }
        if (!exists)
            continue;
        const std::vector<std::string> found =
            CheckLines(db, "PRAGMA main.integrity_check(" + SqlQuote(table) + ")");
        if (found.empty())
            db.m_tablesFoundSound.insert(Lower(table));
        for (const std::string& line : found)
            if (problems.size() < kShown)
                problems.push_back(line);
    }
    return problems;
}

bool FullCheckStaysFast(CDatabase& db)
{
    try
    {
        CStatement st = db.Prepare("SELECT page_count * page_size FROM pragma_page_count(), "
                                   "pragma_page_size()");
        return st.Step() && sqlite3_column_int64(st.get(), 0) <= kFullCheckAtOpenBytes;
    }
    catch (const CDBException&)
    {
        return false;
    }
}

bool ReadyToWrite(CDatabase& db, const std::vector<std::string>& tables, const std::string& what)
{
    std::vector<std::string> pending;
    if (tables.empty())
    {
        if (db.m_tablesFoundSound.count(kWholeFile))
            return true;
    }
    else
    {
        for (const std::string& table : tables)
            if (!FoundSound(db, table) && MayExist(db, table))
                pending.push_back(table);
        if (pending.empty())
            return true;
    }
    const std::vector<std::string> found = FullDamage(db, pending);
    if (found.empty())
        return true;

    // Only the tables found damaged are rebuilt.
    std::vector<std::string> damaged;
    for (const std::string& table : pending)
        if (!FoundSound(db, table))
            damaged.push_back(table);
    const std::string path = db.GetPath().string();
    if (platform::Get().Message(
            "Error: The database is damaged:\n" + path + "\n\nThe check of " + Scope(damaged) +
                " found:\n" + Lines(found) +
                "\nRebuilding the indexes repairs an index that does not match the rows of its "
                "table, and changes no row. On No, " +
                what + " does not go on and the file stays as it is.\n\nRebuild the indexes now?",
            "Corvath", platform::Buttons::YesNo, platform::Icon::Warning) != platform::Answer::Yes)
        return false;

    // The rebuild is kept only when the check then finds the tables sound.
    std::vector<std::string> left;
    try
    {
        platform::BusyCursor busy;
        CTransactionScope rebuild(db);
        if (damaged.empty())
            db.ExecuteDirect("REINDEX");
        for (const std::string& table : damaged)
            db.ExecuteDirect("REINDEX " + SqlBracket(table));
        left = FullDamage(db, damaged);
        if (left.empty())
            rebuild.Commit();
        else
            rebuild.Rollback();
    }
    catch (const CDBException& e)
    {
        left = {e.m_strError};
    }
    if (left.empty())
        return true;
    // Taken back: what the check found sound inside the rebuild is not.
    for (const std::string& table : damaged)
        db.m_tablesFoundSound.erase(Lower(table));
    db.m_tablesFoundSound.erase(kWholeFile);
    platform::ShowError("Error: Rebuilding the indexes does not repair the database:\n" + path +
                        "\n\nThe check of " + Scope(damaged) + " still finds:\n" + Lines(left) +
                        "\nThe file stays as it was, and " + what +
                        " does not go on. Restore the database from a backup copy.");
    return false;
}
