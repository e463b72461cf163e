// The hierarchy of the NASF agency (agency 6) in the form its fire files are read: one region per
// state of refState, named by the state's postal code and name ("OR Oregon"), and under it one
// unit per county of refCounty, named by the county's FIPS code without leading zeros and its
// name ("3 Benton"; a county listed by its code alone is named by the code and a blank). The
// template database holds it; the open that brings a database of an earlier template to the
// current template level adds what is missing, once (db/TemplateLevel.h).
#pragma once

#include <string>

class CDatabase;

constexpr long kNasfAgencyID = 6;

// "OR Oregon".
std::string NasfRegionName(const std::string& state, const std::string& stateName);
// "3 Benton"; "13 " without a name.
std::string NasfUnitName(long countyId, const std::string& countyName);

// A LIKE pattern that matches the text itself: '%', '_' and '\' escaped with a backslash (the
// statements below declare ESCAPE '\').
std::string LikeLiteral(const std::string& text);

// The region of a state: the first region of agency 6 whose name holds a blank and the state's
// name (or, for a state text without a name of more than two characters, begins with the state
// text and a blank); of several, one whose name begins with the state text and a blank comes
// first (so that "VA Virginia", not "WV West Virginia", is Virginia's). ?1 takes
// NasfRegionPattern, ?2 NasfStatePrefixPattern.
inline constexpr const char* kNasfRegionQuery =
    "SELECT [RegionID] FROM [FireRegions] WHERE [AgencyID] = 6 AND [Name] LIKE ?1 ESCAPE '\\' "
    "ORDER BY [Name] LIKE ?2 ESCAPE '\\' DESC, rowid LIMIT 1";
std::string NasfRegionPattern(const std::string& state, const std::string& stateName);
std::string NasfStatePrefixPattern(const std::string& state);

struct NasfRowsAdded
{
    long regions = 0;
    long units = 0;
};

// Adds to the database what it lacks of the hierarchy above: a region for every state of
// refState that has none (found as kNasfRegionQuery finds it), and in each state's region a unit
// for every county of refCounty whose FIPS code no unit of that region begins with. Nothing that
// is there is changed or removed. A new region is numbered 1000 + the state's FIPS code, a new
// unit 100000 + 1000 x the state's + the county's FIPS code (Benton, Oregon: 141003), unless the
// level holds or ever held an id as large: then the next id above them all. Does nothing in a
// database whose agency 6 is not "NASF" or that has no refState. Throws CDBException or
// schema_sql::Error on a database error (the caller's transaction then takes the additions
// back).
NasfRowsAdded CompleteNasfHierarchy(CDatabase& db);
