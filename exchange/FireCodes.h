// Fire files name a fire's region, unit and subunit by short codes; the database keeps them as
// rows of FireRegions, FireUnits and FireSubunits with a numeric id and a Name. A code matches a
// row when the first n characters of its Name equal the code, n depending on the agency (the
// agencies numbered 1 to 5 use codes of fixed widths; any other agency compares the code's own
// length, so the name begins with the code). A unit or subunit code that matches nothing is
// added as a new row named after the code.
//
// The look-ups run on the database of the record set they are given, the code bound as a value;
// the add functions work on the record set itself and leave its filter empty and its sort set. FireCodeCache answers each distinct code of an import with one
// query and remembers the answer, the units and subunits it adds included.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

class CDatabase;
class CFireRegionSet;
class CFireUnitSet;
class CFireSubunitSet;

// RegionID of the first region of the agency whose name matches the code, else 0. An FWS region
// code (agency 5, the region's number and "0000") also matches the region named "Region <n>"
// (followed by a blank and its name or by nothing), as the template names them.
long FindFireRegionByCode(CFireRegionSet& set, long agency, const std::string& code);
// UnitID of the first unit of the region whose name matches the code, else 0.
long FindFireUnitByCode(CFireUnitSet& set, long agency, long regionId, const std::string& code);
// SubunitID of the first subunit of the unit whose name matches the code, else 0.
long FindFireSubunitByCode(CFireSubunitSet& set, long agency, long unitId, const std::string& code);
// Adds a unit for a code that matched nothing; returns its UnitID (the largest stored plus 1).
long AddUnknownFireUnit(CFireUnitSet& set, long agency, long regionId, const std::string& code);
// Adds a subunit for a code that matched nothing; returns its SubunitID.
long AddUnknownFireSubunit(CFireSubunitSet& set, long agency, long unitId, const std::string& code);

// The names given to added units and subunits. A code of digits only (or an empty one) is
// followed by " Unknown"; agencies 1 to 5 right-align the code in their code width (2 for
// subunits). For any other agency the code is not padded, so that the name begins with the code
// and the next record with the same code finds the row again. Cut to 40 characters.
std::string UnknownFireUnitName(long agency, const std::string& code);
std::string UnknownFireSubunitName(long agency, const std::string& code);

class FireCodeCache
{
public:
    FireCodeCache(CDatabase& db, long agency);
    ~FireCodeCache();
    FireCodeCache(const FireCodeCache&) = delete;
    FireCodeCache& operator=(const FireCodeCache&) = delete;

    long Region(const std::string& code);
    // The unit of the code in the region; added when there is none (added is then true).
    long Unit(long regionId, const std::string& code, bool& added);
    long Subunit(long unitId, const std::string& code, bool& added);
    // Forgets every answer (after a rollback took back added rows).
    void Clear();

private:
    long m_agency;
    std::unique_ptr<CFireRegionSet> m_regions;
    std::unique_ptr<CFireUnitSet> m_units;
    std::unique_ptr<CFireSubunitSet> m_subunits;
    std::map<std::string, long> m_regionIds;
    std::map<std::pair<long, std::string>, long> m_unitIds;
    std::map<std::pair<long, std::string>, long> m_subunitIds;
};
