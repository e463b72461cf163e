// The special interest groups (cvrSIGS) and their members (cvrSIGCatalog) as the "Special
// Interest Groups" list, the group editor and the "Station Weights" grid keep them: the rows of
// the list, the stations the editor offers, the checks of its OK and of the weights, and the
// writes, each in one transaction. Group names and station ids reach SQL as bound parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

namespace refdata
{

struct SigRow
{
    std::string name;
    std::string description;
};

// Every group in table order.
std::vector<SigRow> SigRows(CDatabase& db);

// The entry of a station in the editor's lists: the id, " - " and the station's name.
std::string StationEntry(const std::string& id, const std::string& name);
// The station id of such an entry (the text before " - ", at most six characters).
std::string StationOfEntry(const std::string& entry);

struct SigStations
{
    std::vector<std::string> available; // stations with observations that are not members
    std::vector<std::string> included;  // the group's members, every one of them
};

// The editor's two lists. For a new group (empty name) every station with observations is
// available; for an existing group every member is included, also a member without
// observations or without a station row, and the other stations with observations are
// available. Both lists are sorted.
SigStations SigEditorStations(CDatabase& db, const std::string& sigName);

// The checks of the editor's OK, the first failing one; empty when the group may be saved.
// The name is checked only when adding (blank, longer than 14 characters, already a group).
std::string CheckSig(CDatabase& db, bool adding, const std::string& name,
                     const std::string& description, const std::vector<std::string>& included);

// Writes the group and its members in one transaction: a new group row (name trimmed) or the
// description of the existing one; members no longer included are removed; stations newly
// included are added with weight 1.0; members that stay keep their weights.
void SaveSig(CDatabase& db, bool adding, const std::string& name, const std::string& description,
             const std::vector<std::string>& included);

// "Delete SIG %s from database?.\n" with the name.
std::string DeleteSigQuestion(const std::string& name);
// Deletes the group's members and then the group, in one transaction; the stations stay.
void DeleteSig(CDatabase& db, const std::string& name);

// One member of a group with its weight, by its row in cvrSIGCatalog.
struct MemberWeight
{
    std::int64_t row = 0;
    std::string stationId;
    bool hasWeight = false;
    double weight = 0.0;
};

// The group's members in table order.
std::vector<MemberWeight> SigWeights(CDatabase& db, const std::string& sigName);

// The weights grid's check: a cell without a value, or whose value is not a number greater than
// zero, gives a message that names the station of its row and ends "All weights must be greater
// than zero!"; empty when every weight may be saved. Cells are the texts typed ("0.25", "1.5"),
// read whole; `stations` the stations of the rows.
std::string CheckWeights(const std::vector<std::string>& cells,
                         const std::vector<std::string>& stations);
// What the weights grid shows of a member's weight: the shortest text of the stored value, empty
// when none is stored.
std::string WeightText(const MemberWeight& member);
// The value of a weight cell (0 when the cell is not wholly a number).
double WeightOfCell(const std::string& cell);

// Writes every member's weight in one transaction.
void SaveWeights(CDatabase& db, const std::vector<MemberWeight>& weights);

} // namespace refdata
