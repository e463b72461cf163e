// Fire associations: which agency regions, units and subunits supply the fires of a station, a
// SIG or the general summary ("######"). AssociationPage is the model of one agency's page of
// the associations sheet: its three lists, what is selected in them, and how the selection is
// read from and written to cvrFireAssociations. List items are matched by their ids, never by
// the beginning of their names, so a unit "1" is never taken for a unit "10".
#pragma once

#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;

namespace fires
{

struct AgencyEntry
{
    long id = 0;
    std::string name;
};

// The agencies in table order.
std::vector<AgencyEntry> ReadAgencies(CDatabase& db);

struct ListEntry
{
    long id = 0;
    long parent = 0; // the region of a unit, the unit of a subunit
    std::string text;
    bool selected = false;
};

class AssociationPage
{
public:
    AssociationPage(CDatabase& db, std::string key, long agencyId, std::string agencyName);

    const std::string& AgencyName() const { return m_agencyName; }
    long AgencyId() const { return m_agencyId; }
    bool IsLoaded() const { return m_loaded; }

    // Fills the lists from the tables and selects what the stored rows name; rows whose region,
    // unit or subunit no longer exists are passed over.
    void Load();

    // The lists, each sorted by its text as a sorted list box shows it.
    const std::vector<ListEntry>& Regions() const { return m_regions; }
    const std::vector<ListEntry>& Units() const { return m_units; }
    const std::vector<ListEntry>& Subunits() const { return m_subunits; }

    // Selecting a region lists its units; deselecting it removes its units and their subunits.
    // Selecting a unit lists its subunits; deselecting it removes them.
    void SetRegionSelected(long regionId, bool selected);
    void SetUnitSelected(long unitId, bool selected);
    void SetSubunitSelected(long subunitId, bool selected);

    // Replaces the stored rows of this key and agency with the selection: a row per selected
    // subunit, else per selected unit without selected subunits, else per selected region
    // without selected units. Only a page that was loaded saves, and only when its selection
    // says other than the stored rows (rows that say the same are left as they are).
    void Save();

private:
    void AddUnits(long regionId);
    void RemoveUnits(long regionId);
    void AddSubunits(long unitId);
    void RemoveSubunits(long unitId);
    static void Insert(std::vector<ListEntry>& list, ListEntry entry);

    CDatabase& m_db;
    std::string m_key;
    long m_agencyId;
    std::string m_agencyName;
    bool m_loaded = false;
    std::vector<ListEntry> m_regions, m_units, m_subunits;
};

// "Fire Associations for station <key>:" and one line per stored row (agency, region, unit,
// subunit names); empty when the key has no rows.
std::string AssociationSelectionsText(CDatabase& db, const std::string& key);

// The filter of the fires that "View Fires" lists: the key's association clauses and the date
// filter (the working set's years and annual window, or else the years firstYear..lastYear as
// given). Empty when the key has no rows.
std::string AssociatedFiresFilter(CDatabase& db, const std::string& key, CCorvathSet* workingSet,
                                  int firstYear, int lastYear);

// The association key of a working set's SIG/Station text (a station id, "SIG - <name>" or
// "######").
std::string AssociationKeyOf(const std::string& sigStation);

} // namespace fires
