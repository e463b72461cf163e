#include "exchange/FireCodes.h"
#include "platform/TextCoding.h"

#include "db/AgencyIds.h"
#include "db/AgencySets.h"
#include "db/Database.h"
#include "exchange/FireRecords.h"

#include <sqlite3.h>

#include <cstdio>

namespace
{
enum Level
{
    kRegion,
    kUnit,
    kSubunit
};

// Characters of Name compared with the code; the code's own length for agencies outside 1 to 5
// and for the subunits of agencies 2 to 5, for which no width is fixed.
int PrefixLength(long agency, Level level, const std::string& code)
{
    static const int kWidths[5][3] = {{2, 2, 2}, {3, 4, 0}, {2, 5, 0}, {2, 4, 0}, {5, 5, 0}};
    if (agency >= 1 && agency <= 5)
    {
        const int n = kWidths[agency - 1][level];
        if (n > 0)
            return n;
    }
    return static_cast<int>(code.size());
}

// Width of the code in the name of an added unit.
int AddedUnitWidth(long agency, const std::string& code)
{
    static const int kWidths[5] = {2, 4, 5, 4, 5};
    if (agency >= 1 && agency <= 5)
        return kWidths[agency - 1];
    return static_cast<int>(code.size());
}

// The id of the first row of table whose parent is parentId and whose Name begins with the
// first n characters given by code; the code is bound, never written into the statement.
long FindByCode(CDatabase& db, const char* table, const char* idColumn, const char* parent,
                long parentId, int n, const std::string& code)
{
    CStatement st = db.PrepareAccess(std::string("SELECT [") + idColumn + "] FROM [" + table +
                                     "] WHERE [" + parent + "] = ?1 AND Left([Name], ?2) = ?3");
    st.Bind(1, static_cast<std::int64_t>(parentId));
    st.Bind(2, static_cast<std::int64_t>(n));
    st.Bind(3, code);
    if (!st.Step())
        return 0;
    return static_cast<long>(sqlite3_column_int64(st.get(), 0));
}

std::string Padded(const std::string& code, int width)
{
    if (static_cast<int>(code.size()) >= width)
        return code;
    return std::string(static_cast<std::size_t>(width) - code.size(), ' ') + code;
}

std::string Cut40(std::string name)
{
    // Forty characters, a letter beyond ASCII never cut in two.
    return textcoding::FirstCharacters(name, 40);
}
} // namespace

long FindFireRegionByCode(CFireRegionSet& set, long agency, const std::string& code)
{
    // Agency 4 compares only the code's first two characters.
    const std::string key = agency == 4 ? code.substr(0, 2) : code;
    const long id = FindByCode(*set.m_pDatabase, "FireRegions", "RegionID", "AgencyID", agency,
                               PrefixLength(agency, kRegion, key), key);
    if (id != 0 || agency != 5)
        return id;
    // The FWS regions are numbered; a region code is the number followed by four zeros
    // ("20000"). A database whose regions are named by the code finds them above; those of the
    // template, and of every database made from it, are named by the number ("Region 2
    // Southwest").
    if (code.size() != 5 || code[0] < '0' || code[0] > '9' || code.compare(1, 4, "0000") != 0)
        return 0;
    const std::string named = std::string("Region ") + code[0];
    CStatement st = set.m_pDatabase->PrepareAccess(
        "SELECT [RegionID] FROM [FireRegions] WHERE [AgencyID] = ?1 AND ([Name] = ?2 OR "
        "Left([Name], ?3) = ?4) ORDER BY [RegionID]");
    st.Bind(1, static_cast<std::int64_t>(agency));
    st.Bind(2, named);
    st.Bind(3, static_cast<std::int64_t>(named.size() + 1));
    st.Bind(4, named + " ");
    if (!st.Step())
        return 0;
    return static_cast<long>(sqlite3_column_int64(st.get(), 0));
}

long FindFireUnitByCode(CFireUnitSet& set, long agency, long regionId, const std::string& code)
{
    return FindByCode(*set.m_pDatabase, "FireUnits", "UnitID", "RegionID", regionId,
                      PrefixLength(agency, kUnit, code), code);
}

long FindFireSubunitByCode(CFireSubunitSet& set, long agency, long unitId, const std::string& code)
{
    return FindByCode(*set.m_pDatabase, "FireSubunits", "SubunitID", "UnitID", unitId,
                      PrefixLength(agency, kSubunit, code), code);
}

std::string UnknownFireUnitName(long agency, const std::string& code)
{
    const bool outside = agency < 1 || agency > 5;
    if (firefield::AllDigits(code))
        return Cut40(Padded(code, AddedUnitWidth(agency, code)) + " Unknown");
    return Cut40(outside ? code : Padded(code, 2));
}

std::string UnknownFireSubunitName(long agency, const std::string& code)
{
    const bool outside = agency < 1 || agency > 5;
    const std::string shown = outside ? code : Padded(code, 2);
    if (firefield::AllDigits(code))
        return Cut40(shown + " Unknown");
    return Cut40(shown);
}

long AddUnknownFireUnit(CFireUnitSet& set, long agency, long regionId, const std::string& code)
{
    set.m_strFilter.clear();
    set.m_strSort = "[UnitID]";
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    // Never the id of a deleted unit: rows that still refer to it would come along.
    const long id = NextAgencyLevelId(*set.m_pDatabase, AgencyLevel::Unit);
    set.AddNew();
    set.m_RegionID = regionId;
    set.m_UnitID = id;
    set.m_Name = UnknownFireUnitName(agency, code);
    set.Update();
    NoteAgencyLevelId(*set.m_pDatabase, AgencyLevel::Unit, id);
    return id;
}

long AddUnknownFireSubunit(CFireSubunitSet& set, long agency, long unitId, const std::string& code)
{
    set.m_strFilter.clear();
    set.m_strSort = "[SubunitID]";
    if (set.IsOpen())
        set.Requery();
    else
        set.Open();
    // Never the id of a deleted subunit: rows that still refer to it would come along.
    const long id = NextAgencyLevelId(*set.m_pDatabase, AgencyLevel::Subunit);
    set.AddNew();
    set.m_UnitID = unitId;
    set.m_SubunitID = id;
    set.m_Name = UnknownFireSubunitName(agency, code);
    set.Update();
    NoteAgencyLevelId(*set.m_pDatabase, AgencyLevel::Subunit, id);
    return id;
}

// ---- FireCodeCache ----

FireCodeCache::FireCodeCache(CDatabase& db, long agency)
    : m_agency(agency), m_regions(std::make_unique<CFireRegionSet>(&db)),
      m_units(std::make_unique<CFireUnitSet>(&db)),
      m_subunits(std::make_unique<CFireSubunitSet>(&db))
{
}

FireCodeCache::~FireCodeCache() = default;

long FireCodeCache::Region(const std::string& code)
{
    const auto it = m_regionIds.find(code);
    if (it != m_regionIds.end())
        return it->second;
    const long id = FindFireRegionByCode(*m_regions, m_agency, code);
    m_regionIds.emplace(code, id);
    return id;
}

long FireCodeCache::Unit(long regionId, const std::string& code, bool& added)
{
    added = false;
    auto key = std::make_pair(regionId, code);
    const auto it = m_unitIds.find(key);
    if (it != m_unitIds.end())
        return it->second;
    long id = FindFireUnitByCode(*m_units, m_agency, regionId, code);
    if (id == 0)
    {
        id = AddUnknownFireUnit(*m_units, m_agency, regionId, code);
        added = true;
    }
    // A name that the code does not match again (a fixed-width agency's padded code) is looked
    // up anew next time, as the stored rows would answer.
    if (!added || FindFireUnitByCode(*m_units, m_agency, regionId, code) == id)
        m_unitIds.emplace(std::move(key), id);
    return id;
}

long FireCodeCache::Subunit(long unitId, const std::string& code, bool& added)
{
    added = false;
    auto key = std::make_pair(unitId, code);
    const auto it = m_subunitIds.find(key);
    if (it != m_subunitIds.end())
        return it->second;
    long id = FindFireSubunitByCode(*m_subunits, m_agency, unitId, code);
    if (id == 0)
    {
        id = AddUnknownFireSubunit(*m_subunits, m_agency, unitId, code);
        added = true;
    }
    if (!added || FindFireSubunitByCode(*m_subunits, m_agency, unitId, code) == id)
        m_subunitIds.emplace(std::move(key), id);
    return id;
}

void FireCodeCache::Clear()
{
    m_regionIds.clear();
    m_unitIds.clear();
    m_subunitIds.clear();
}
