#include "db/NasfHierarchy.h"

#include "db/AgencyIds.h"
#include "db/SchemaSql.h"

#include <algorithm>
#include <set>
#include <vector>

using schema_sql::AsInt;
using schema_sql::AsText;
using schema_sql::IsNull;
using schema_sql::Row;
using schema_sql::Value;

namespace
{
// Ids by FIPS code: a state's region 1000 + state code (Oregon, 41: 1041), a county's unit
// 100000 + 1000 x state code + county code (Benton, Oregon, 41003: 141003). They lie above the
// template's own ranges and the ids a database gives its own entries; one that is taken, or lies
// below an id the level holds or ever held, gives way to the next id above them all.
std::int64_t RegionIdOf(std::int64_t stateCode)
{
    return 1000 + stateCode;
}

std::int64_t UnitIdOf(std::int64_t stateCode, std::int64_t countyId)
{
    return 100000 + 1000 * stateCode + countyId;
}

// The id of a new row: its own when no id at or above it was given yet, else the next.
std::int64_t Take(std::int64_t own, std::int64_t& next)
{
    const std::int64_t id = std::max(own, next);
    next = id + 1;
    return id;
}

std::string Trim(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The code of a hierarchy name: the text before its first blank.
std::string CodeOf(const std::string& name)
{
    return name.substr(0, name.find(' '));
}
} // namespace

std::string NasfRegionName(const std::string& state, const std::string& stateName)
{
    return state + " " + stateName;
}

std::string NasfUnitName(long countyId, const std::string& countyName)
{
    return std::to_string(countyId) + " " + countyName;
}

std::string LikeLiteral(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

std::string NasfRegionPattern(const std::string& state, const std::string& stateName)
{
    return stateName.size() > 2 ? "% " + LikeLiteral(stateName) + "%"
                                : NasfStatePrefixPattern(state);
}

std::string NasfStatePrefixPattern(const std::string& state)
{
    return LikeLiteral(state) + " %";
}

NasfRowsAdded CompleteNasfHierarchy(CDatabase& db)
{
    NasfRowsAdded added;
    const auto nasf = schema_sql::QueryValue(
        db, "SELECT COUNT(*) FROM [FireAgency] WHERE [AgencyID] = ? AND [Name] = 'NASF'",
        {Value{std::int64_t{kNasfAgencyID}}});
    if (!nasf || AsInt(*nasf) == 0 || !schema_sql::TableExists(db, "refState"))
        return added;
    const bool counties = schema_sql::TableExists(db, "refCounty");

    std::int64_t nextRegion = NextAgencyLevelId(db, AgencyLevel::Region);
    std::int64_t nextUnit = NextAgencyLevelId(db, AgencyLevel::Unit);
    const std::vector<Row> states = schema_sql::Query(
        db, "SELECT [State], [StateName], [StateCode] FROM [refState] ORDER BY [StateCode], rowid");
    for (const Row& s : states)
    {
        const std::string state = Trim(AsText(s[0]));
        const std::string name = Trim(AsText(s[1]));
        const std::int64_t stateCode = AsInt(s[2], -1);
        if (state.empty() || name.empty() || stateCode < 0)
            continue;
        std::int64_t region = 0;
        if (auto found = schema_sql::QueryValue(
                db, kNasfRegionQuery,
                {NasfRegionPattern(state, name), NasfStatePrefixPattern(state)});
            found && !IsNull(*found))
            region = AsInt(*found);
        else
        {
            region = Take(RegionIdOf(stateCode), nextRegion);
            schema_sql::ExecuteBound(
                db, "INSERT INTO [FireRegions] ([RegionID], [AgencyID], [Name]) VALUES (?, ?, ?)",
                {Value{region}, Value{std::int64_t{kNasfAgencyID}}, NasfRegionName(state, name)});
            ++added.regions;
        }
        if (!counties)
            continue;

        std::set<std::string> codes;
        for (const Row& u : schema_sql::Query(
                 db, "SELECT [Name] FROM [FireUnits] WHERE [RegionID] = ?", {Value{region}}))
            codes.insert(CodeOf(AsText(u[0])));
        for (const Row& c : schema_sql::Query(db,
                                              "SELECT [CountyID], [CountyName] FROM [refCounty] "
                                              "WHERE [StateCode] = ? AND [CountyID] > 0 "
                                              "ORDER BY [CountyID], rowid",
                                              {s[2]}))
        {
            const long county = static_cast<long>(AsInt(c[0]));
            const std::string unitName = NasfUnitName(county, Trim(AsText(c[1])));
            if (!codes.insert(CodeOf(unitName)).second)
                continue;
            schema_sql::ExecuteBound(
                db, "INSERT INTO [FireUnits] ([UnitID], [RegionID], [Name]) VALUES (?, ?, ?)",
                {Value{Take(UnitIdOf(stateCode, county), nextUnit)}, Value{region}, unitName});
            ++added.units;
        }
    }
    return added;
}
