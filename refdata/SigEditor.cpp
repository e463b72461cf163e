/*
 * Lists, checks and stores station groups. A group is a row of cvrSIGS, its members are rows of
 * cvrSIGCatalog under the same SIG key, and each member carries a weight. Group names pass through
 * filters::SigKey before they reach a query, and stations are matched in upper case. The saving
 * functions do not repeat the checks, so CheckSig has to come before SaveSig, and CheckWeights
 * before SaveWeights.
 */
#include "refdata/SigEditor.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/TypedNames.h"
#include "db/ValueRules.h"
#include "platform/TextCoding.h"
#include "refdata/RefSql.h"
#include "refdata/StationEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace refdata
{

std::vector<SigRow> SigRows(CDatabase& db)
{
    std::vector<SigRow> rows;
    if (!db.TableExists("cvrSIGS"))
        return rows;
    CStatement s = db.Prepare("SELECT [SIG], [DESCRIPTION] FROM [cvrSIGS] ORDER BY rowid");
    while (s.Step())
        rows.push_back({TrimRight(TextAt(s, 0)), TrimRight(TextAt(s, 1))});
    return rows;
}

std::string StationEntry(const std::string& id, const std::string& name)
{
    return TrimRight(id) + " - " + TrimRight(name);
}

// Cuts at the first " - ", so a station name that holds the same separator does no harm: "1234 -
// North - East" gives "1234" to StationKey. A text without it is taken as a bare id.
std::string StationOfEntry(const std::string& entry)
{
    const auto dash = entry.find(" - ");
    return filters::StationKey(dash == std::string::npos ? entry : entry.substr(0, dash));
}

namespace
{
std::vector<std::string> MemberIds(CDatabase& db, const std::string& key)
{
    std::vector<std::string> ids;
    CStatement s =
        db.Prepare("SELECT [StationID] FROM [cvrSIGCatalog] WHERE [SIG] = ?1 ORDER BY rowid");
    s.Bind(1, key);
    while (s.Step())
        ids.push_back(TrimRight(TextAt(s, 0)));
    return ids;
}

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes beyond ASCII can be.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

// Splits the stations into members and those that can still be added. WxStation supplies just the
// names; the available stations come from ObservedStationIds. A member is listed even when neither
// knows it, then with an empty name.
SigStations SigEditorStations(CDatabase& db, const std::string& sigName)
{
    SigStations lists;
    std::map<std::string, std::string> names; // id -> name
    if (db.TableExists("WxStation"))
    {
        CStatement s = db.Prepare("SELECT [StationID], [Name] FROM [WxStation] ORDER BY rowid");
        while (s.Step())
            names.emplace(TrimRight(TextAt(s, 0)), TrimRight(TextAt(s, 1)));
    }
    auto entryOf = [&](const std::string& id)
    {
        const auto found = names.find(id);
        return StationEntry(id, found == names.end() ? std::string() : found->second);
    };
    std::set<std::string> members; // upper case: ids compare without regard to case
    const std::string key = filters::SigKey(sigName);
    if (!key.empty())
        for (const std::string& id : MemberIds(db, key))
            if (members.insert(Upper(id)).second)
                lists.included.push_back(entryOf(id));
    for (const std::string& observed : ObservedStationIds(db))
    {
        const std::string id = TrimRight(observed);
        if (members.count(Upper(id)) == 0)
            lists.available.push_back(entryOf(id));
    }
    // The entries sort as text, id first, so "10 - B" comes before "9 - A".
    std::sort(lists.available.begin(), lists.available.end());
    std::sort(lists.included.begin(), lists.included.end());
    return lists;
}

// Returns the message of the first rule broken, or an empty text when all pass. The description
// and the station list are checked in both modes, but the name only when adding, since otherwise
// it identifies a group already stored.
std::string CheckSig(CDatabase& db, bool adding, const std::string& name,
                     const std::string& description, const std::vector<std::string>& included)
{
    // Lengths in characters, as the boxes limit them: a letter beyond ASCII counts once.
    if (textcoding::Characters(description) > 50)
        return "Enter no more than 50 characters.";
    // No control byte is stored, as no import stores one; a name refuses the tab too.
    if (const std::size_t at = ControlByte(description); at != std::string::npos)
        return "ERROR: Description holds a control character (" +
               KeyControlName(description, at) + ").\n";
    if (adding)
    {
        // The rules apply to the trimmed name because SaveSig trims it too: 14 letters with a
        // blank on each side pass.
        const std::string trimmed = Trim(name);
        if (const std::string control = rules::KeyControlMessage("SIG Name", trimmed);
            !control.empty())
            return "ERROR: " + control + "\n";
        if (trimmed.empty())
            return "ERROR: SIG Name can not be blank.\n";
        if (textcoding::Characters(trimmed) > 14)
            return "ERROR: SIG Name can not exceed 14 characters.\n";
        if (CountWithText(db, "SELECT COUNT(*) FROM [cvrSIGS] WHERE [SIG] = ?1",
                          filters::SigKey(trimmed)) > 0)
            return "ERROR: SIG " + trimmed + " already exists.\nSIG Name must be unique.\n";
    }
    if (included.empty())
        return "ERROR: At least one station must be selected.\n";
    return {};
}

// Changes only the members that differ, instead of deleting and rewriting them all, because a
// member's row also holds its weight. With A and B stored and A and C chosen, B is deleted, A
// keeps its weight and C is added with 1.0.
void SaveSig(CDatabase& db, bool adding, const std::string& name, const std::string& description,
             const std::vector<std::string>& included)
{
    const std::string key = filters::SigKey(Trim(name));
    CTransactionScope transaction(db);
    if (adding)
    {
        CStatement add = db.Prepare("INSERT INTO [cvrSIGS] ([SIG], [DESCRIPTION]) VALUES (?1, ?2)");
        add.Bind(1, key);
        add.Bind(2, description);
        add.Step();
    }

    // The set answers whether an id is wanted, without regard to case; the vector keeps the order
    // in which new rows are inserted. Entries with an empty id and repeats are dropped.
    std::set<std::string> wanted; // upper case
    std::vector<std::string> order;
    for (const std::string& entry : included)
    {
        const std::string id = StationOfEntry(entry);
        if (!id.empty() && wanted.insert(Upper(id)).second)
            order.push_back(id);
    }
    std::set<std::string> present;
    {
        CStatement members =
            db.Prepare("SELECT rowid, [StationID] FROM [cvrSIGCatalog] WHERE [SIG] = ?1");
        members.Bind(1, key);
        CStatement remove = db.Prepare("DELETE FROM [cvrSIGCatalog] WHERE rowid = ?1");
        // Rows to remove are collected first and deleted after the loop, so the SELECT is not
        // reading the table while its rows disappear.
        std::vector<std::int64_t> gone;
        while (members.Step())
        {
            const std::string id = Upper(TrimRight(TextAt(members, 1)));
            if (wanted.count(id) == 0)
                gone.push_back(LongAt(members, 0).value_or(0));
            else
                present.insert(id);
        }
        for (std::int64_t row : gone)
        {
            remove.Reset();
            remove.Bind(1, row);
            remove.Step();
        }
    }
    CStatement add = db.Prepare("INSERT INTO [cvrSIGCatalog] ([SIG], [StationID], [WeightFactor]) "
                                "VALUES (?1, ?2, 1.0)");
    for (const std::string& id : order)
        if (present.count(Upper(id)) == 0)
        {
            // SQLite refuses to bind to a statement that has been stepped and not reset.
            add.Reset();
            add.Bind(1, key);
            add.Bind(2, id);
            add.Step();
        }
    // The group row last, as the members are written before it.
    if (!adding)
    {
        CStatement update = db.Prepare("UPDATE [cvrSIGS] SET [DESCRIPTION] = ?2 WHERE [SIG] = ?1");
        update.Bind(1, key);
        update.Bind(2, description);
        update.Step();
    }
    transaction.Commit();
}

std::string DeleteSigQuestion(const std::string& name)
{
    return "Delete SIG " + name + " from database?.\n";
}

void DeleteSig(CDatabase& db, const std::string& name)
{
    const std::string key = filters::SigKey(name);
    // One transaction covers both deletes, so no member rows are left behind without their group.
    CTransactionScope transaction(db);
    RunWithText(db, "DELETE FROM [cvrSIGCatalog] WHERE [SIG] = ?1", key);
    RunWithText(db, "DELETE FROM [cvrSIGS] WHERE [SIG] = ?1", key);
    transaction.Commit();
}

// The row id kept with each weight is what SaveWeights uses to find the row again. A NULL weight
// gives hasWeight false and 0.0, which keeps it apart from a stored zero.
std::vector<MemberWeight> SigWeights(CDatabase& db, const std::string& sigName)
{
    std::vector<MemberWeight> weights;
    CStatement s = db.Prepare("SELECT rowid, [StationID], [WeightFactor] FROM [cvrSIGCatalog] "
                              "WHERE [SIG] = ?1 ORDER BY rowid");
    s.Bind(1, filters::SigKey(sigName));
    while (s.Step())
    {
        MemberWeight w;
        w.row = LongAt(s, 0).value_or(0);
        w.stationId = TrimRight(TextAt(s, 1));
        const auto weight = DoubleAt(s, 2);
        w.hasWeight = weight.has_value();
        w.weight = weight.value_or(0.0);
        weights.push_back(w);
    }
    return weights;
}

// A NULL weight shows as an empty cell, which CheckWeights refuses until a number is typed.
std::string WeightText(const MemberWeight& member)
{
    return member.hasWeight ? rules::RoundTripText(member.weight) : std::string();
}

// A blank or unreadable cell becomes 0.0 without a message, so the cells should pass CheckWeights
// first.
double WeightOfCell(const std::string& cell)
{
    double value = 0;
    return rules::ReadNumber(cell, value) == rules::Typed::Number ? value : 0.0;
}

// Stops at the first bad cell: for "1.5", "0", "abc" the message is about the 0. A cell with no
// matching station is named by its position, counted from 1.
std::string CheckWeights(const std::vector<std::string>& cells,
                         const std::vector<std::string>& stations)
{
    const std::string rule = " All weights must be greater than zero!";
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        // Each refusal names the weight's station (the grid's row).
        const std::string field = "ERROR: Weight of station " +
                                  (i < stations.size() ? stations[i] : std::to_string(i + 1));
        // A weight is a number only when all its text is one ("0x10", "2abc", "1,5" and "1,000"
        // are not); a blank is no weight.
        double value = 0;
        const std::string typed = rules::TrimBlanks(cells[i]);
        switch (rules::ReadNumber(cells[i], value))
        {
        case rules::Typed::Empty:
            return field + " is empty." + rule;
        case rules::Typed::NotANumber:
            return field + ": \"" + fieldtext::Shown(typed) + "\" is not a number." + rule;
        case rules::Typed::Number:
            break;
        }
        // Tested before the comparison with zero, which an infinite value would pass.
        if (!std::isfinite(value))
            return field + ": " + typed + " is too large." + rule;
        if (!(value > 0.0))
            return field + ": " + typed + " is not greater than zero." + rule;
    }
    return {};
}

// Updates rows by the ids that SigWeights read; an id no longer in the table changes nothing. The
// weight is written whatever hasWeight says, so the caller must have filled it in.
void SaveWeights(CDatabase& db, const std::vector<MemberWeight>& weights)
{
    CTransactionScope transaction(db);
    CStatement s = db.Prepare("UPDATE [cvrSIGCatalog] SET [WeightFactor] = ?2 WHERE rowid = ?1");
    for (const MemberWeight& w : weights)
    {
        s.Reset();
        s.Bind(1, w.row);
        s.Bind(2, w.weight);
        s.Step();
    }
    transaction.Commit();
}

} // namespace refdata
