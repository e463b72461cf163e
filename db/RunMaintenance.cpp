// Saved-run pruning.
#include "db/RunMaintenance.h"

#include <cstdio>

#include "db/Database.h"
#include "db/SchemaSql.h"

namespace
{

constexpr const char* kRunTables[] = {
    "cvrRuns",           "cvrRunClimateOptions", "cvrRunDescription", "cvrRunFireAssociations",
    "cvrRunFireOptions", "cvrRunOptions",        "cvrRunPocketCard",  "cvrRunWxStation",
};

// 14 days and 1 second.
constexpr double kAgeLimitSeconds = 14.0 * 86400.0 + 1.0;

} // namespace

std::optional<std::time_t> ParseLastRun(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep1 = 0, sep2 = 0, sep3 = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), " %4d%c%2d%c%2d%c%2d:%2d:%2d %n", &y, &sep1, &mo, &sep2, &d,
                    &sep3, &h, &mi, &s, &consumed) != 9 ||
        static_cast<std::size_t>(consumed) != text.size())
        return std::nullopt;
    const bool slashes = sep1 == '/' && sep2 == '/' && sep3 == '-';
    const bool iso = sep1 == '-' && sep2 == '-' && (sep3 == ' ' || sep3 == 'T');
    if (!slashes && !iso)
        return std::nullopt;
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 ||
        mi < 0 || s < 0)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != d)
        return std::nullopt; // 31 April and the like
    return t;
}

int DeleteRun(CDatabase& db, long runID)
{
    for (const char* table : kRunTables)
        schema_sql::ExecuteBound(db, std::string("DELETE FROM [") + table + "] WHERE [runID] = ?",
                                 {std::int64_t{runID}});
    return 0;
}

int RunMaintenance(CDatabase& db, std::time_t now)
{
    using schema_sql::AsInt;
    using schema_sql::IsNull;
    const auto options = schema_sql::Query(
        db, "SELECT [maintScheme], [maintValue] FROM [cvrBatchOptions] ORDER BY rowid LIMIT 1");
    if (options.empty())
    {
        db.ExecuteSQL("INSERT INTO [cvrBatchOptions] ([maintScheme],[maintValue]) VALUES (2,1000)");
        return 0;
    }
    if (IsNull(options[0][0]))
        return 0;
    const auto scheme = AsInt(options[0][0]);
    if (scheme != 0 && scheme != 1)
        return 0;
    if (IsNull(options[0][1]))
        return 0; // no number given: every run is kept
    const auto keep = AsInt(options[0][1]);

    // Newest first: the runs kept back are those with the highest ids.
    const auto runs =
        schema_sql::Query(db, "SELECT [runID], [LastRun] FROM [cvrRuns] ORDER BY [runID] DESC");
    std::vector<long> doomed;
    for (std::size_t i = keep > 0 ? static_cast<std::size_t>(keep) : 0; i < runs.size(); ++i)
    {
        if (IsNull(runs[i][0]))
            continue;
        const long id = static_cast<long>(AsInt(runs[i][0]));
        if (scheme == 0)
            doomed.push_back(id);
        else
        {
            const auto last = ParseLastRun(schema_sql::AsText(runs[i][1]));
            const std::time_t when = last ? *last : now;
            if (std::difftime(now, when) > kAgeLimitSeconds)
                doomed.push_back(id);
        }
    }

    for (long id : doomed)
    {
        schema_sql::Transaction tx(db);
        DeleteRun(db, id);
        schema_sql::ExecuteBound(db, "DELETE FROM [cvrBatchRuns] WHERE [runID] = ?",
                                 {std::int64_t{id}});
        tx.Commit();
    }
    return 0;
}
