#include "exchange/DoiUnitCodeImport.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "exchange/FireFileImport.h"
#include "exchange/FireRecords.h"
#include "exchange/LineFields.h"
#include "exchange/LineInput.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t kMaxField = 249;
// The fields a unit-code line needs: code, agency, one not read, and the unit's name.
constexpr std::size_t kNameFields = 4;
constexpr std::size_t kMaxLine = 4095;

// Stands for "no alternative name" in the search: no unit name contains it.
constexpr const char* kNoAlternative = "2359203580923509852";

// Fields 1 to 5, each of at most 250 bytes (one past the longest field taken, so that a code too
// long to take whole is told); the fifth is the rest of the line.
std::array<std::string, 5> SplitFields(const std::string& line)
{
    std::array<std::string, 5> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
    {
        const std::size_t bar = i + 1 < fields.size() ? line.find('|', start) : std::string::npos;
        const std::size_t end = bar == std::string::npos ? line.size() : bar;
        // One byte past the longest field tells a code too long to take whole.
        fields[i] = line.substr(start, std::min(end - start, kMaxField + 1));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return fields;
}

bool KnownAgencyCode(const std::string& code)
{
    for (const char* c : {"QV", "BLM", "BIA", "FWS", "NPS"})
        if (code == c)
            return true;
    return false;
}

std::string Contains(const std::string& s)
{
    return "%" + s + "%";
}

long Column(CStatement& st, int i)
{
    return static_cast<long>(sqlite3_column_int64(st.get(), i));
}

// The match of one name: subunit, unit, region and agency (0 for what was not found).
struct Match
{
    long subunit = 0, unit = 0, region = 0, agency = 0;
};

class DoiMatcher
{
public:
    explicit DoiMatcher(CDatabase& db)
        : m_subunits(db.Prepare("SELECT [SubunitID],[UnitID] FROM [FireSubunits] WHERE [Name] "
                                "LIKE ?1 OR [Name] LIKE ?2 OR [Name] LIKE ?3 OR [Name] LIKE ?4 OR "
                                "[Name] LIKE ?5 ORDER BY [Name] LIMIT 1")),
          m_units(db.Prepare("SELECT [UnitID],[RegionID] FROM [FireUnits] WHERE [Name] LIKE ?1 "
                             "OR [Name] LIKE ?2 OR [Name] LIKE ?3 OR [Name] LIKE ?4 OR [Name] "
                             "LIKE ?5 ORDER BY [Name] LIMIT 1")),
          m_unitRegion(
              db.Prepare("SELECT [RegionID] FROM [FireUnits] WHERE [UnitID] = ?1 LIMIT 1")),
          m_regionAgency(
              db.Prepare("SELECT [AgencyID] FROM [FireRegions] WHERE [RegionID] = ?1 LIMIT 1"))
    {
    }

    // The patterns of a name: a subunit or unit name matches when it contains the alternative
    // name, contains or begins with the search name, or contains the name as written; with an
    // alternative of at most one character, when it equals, contains or begins with the search
    // name, or contains the name as written or the code.
    bool Find(const std::string& code, const std::string& name, const DoiUnitNames& names,
              Match& match)
    {
        const std::string alternative = names.hasAlternative ? names.alternative : kNoAlternative;
        std::array<std::string, 5> patterns;
        if (alternative.size() > 1)
            patterns = {Contains(alternative), Contains(names.search), names.search + "%",
                        Contains(names.search), Contains(name)};
        else
            patterns = {names.search, Contains(names.search), names.search + "%", Contains(name),
                        Contains(code)};

        if (Query(m_subunits, patterns))
        {
            match.subunit = Column(m_subunits, 0);
            match.unit = Column(m_subunits, 1);
            m_subunits.Reset();
            m_unitRegion.Reset();
            m_unitRegion.Bind(1, static_cast<std::int64_t>(match.unit));
            if (m_unitRegion.Step())
                match.region = Column(m_unitRegion, 0);
            m_unitRegion.Reset();
        }
        else if (Query(m_units, patterns))
        {
            match.unit = Column(m_units, 0);
            match.region = Column(m_units, 1);
            m_units.Reset();
        }
        else
            return false;
        if (match.region > 0)
        {
            m_regionAgency.Reset();
            m_regionAgency.Bind(1, static_cast<std::int64_t>(match.region));
            if (m_regionAgency.Step())
                match.agency = Column(m_regionAgency, 0);
            m_regionAgency.Reset();
        }
        return true;
    }

private:
    static bool Query(CStatement& st, const std::array<std::string, 5>& patterns)
    {
        st.Reset();
        for (std::size_t i = 0; i < patterns.size(); ++i)
            st.Bind(static_cast<int>(i + 1), patterns[i]);
        const bool found = st.Step();
        if (!found)
            st.Reset();
        return found;
    }

    CStatement m_subunits, m_units, m_unitRegion, m_regionAgency;
};
} // namespace

DoiUnitNames DoiSearchNames(const std::string& unitName)
{
    DoiUnitNames names;
    std::string name = unitName;
    const std::size_t quote = name.find('\'');
    if (quote != std::string::npos)
        name.erase(quote, 1);
    std::size_t at = name.find("Ranger District");
    if (at != std::string::npos)
        name = name.substr(0, at) + "RD";
    at = name.find("MTN ");
    if (at != std::string::npos)
    {
        names.alternative = name.substr(0, at) + " MTN. " + name.substr(at + 4);
        names.hasAlternative = true;
    }
    at = name.find("National Forest");
    if (at != std::string::npos)
    {
        const std::string before = name.substr(0, at);
        name = before + "NF";
        names.alternative = before + "N.F.";
        names.hasAlternative = true;
    }
    at = name.find("National Wildlife Refuge");
    if (at != std::string::npos)
    {
        const std::string before = name.substr(0, at);
        name = before + "NWR";
        names.alternative = before;
        names.hasAlternative = true;
    }
    names.search = textcoding::FirstCharacters(name, 15);
    return names;
}

namespace
{
// Region names holding a pair of blanks get one blank in its place.
void TidyRegionNames(CDatabase& db)
{
    // replace() works from the left without overlaps: four blanks become two.
    db.ExecuteDirect("UPDATE [FireRegions] SET [Name] = replace([Name], '  ', ' ') WHERE "
                     "instr([Name], '  ') > 0");
}
} // namespace

long ReadDoiUnitCodeFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                         DoiUnitCodeRun& run)
{
    platform::BusyCursor busy;
    FireFileProgress progress(log, path, "Importing WFMI (DOI) Unit Codes");
    TidyRegionNames(db);

    std::FILE* in = platform::OpenPlainForReading(path);
    long processed = 0, added = 0, rejected = 0, fileErrors = 0;
    long matched = 0; // lines whose name matched a unit, stored or not
    std::vector<std::pair<long, std::string>> spoiledAgency; // record number, agency field
    // Lines of no DOI agency (named once the file has shown itself a unit-code file; a blank
    // line is only counted), and codes given again for the same unit: with the added and
    // rejected lines the totals account for every line.
    std::vector<std::pair<long, std::string>> otherAgency;
    long passedOver = 0, repeated = 0;
    bool cancelled = false;
    if (!in)
    {
        FireLog(log, "\tThe file cannot be opened: %s\n",
                platform::ReadErrorText(path, errno).c_str());
        ++fileErrors;
    }
    else
    {
        try
        {
            // The table is rebuilt from the files of one run, in one transaction per file: the
            // old codes go only when a file gives new ones.
            CTransactionScope transaction(db);
            if (!run.tableEmptied)
                db.ExecuteDirect("DELETE FROM [refDOIUnits]");
            DoiMatcher matcher(db);
            CStatement insert = db.Prepare("INSERT INTO [refDOIUnits] ([WFMIcode],[AgencyID],"
                                           "[RegionID],[UnitID],[SubunitID]) VALUES "
                                           "(?1,?2,?3,?4,?5)");
            // The unit a code was given before in this run (compared as the fire import looks
            // codes up).
            CStatement given = db.Prepare("SELECT [AgencyID],[RegionID],[UnitID],[SubunitID] FROM "
                                          "[refDOIUnits] WHERE [WFMIcode] = ?1");
            CLineInput input(in, kMaxLine, CLineInput::Ends::DropBlanks);
            std::string line;
            while (true)
            {
                if (!progress.Pump())
                {
                    cancelled = true;
                    break;
                }
                if (!input.NextLine(line))
                    break;
                progress.SetCount(++processed);
                if (input.Overlong())
                {
                    LogFireLineTooLong(log, input.LineNumber(), kMaxLine);
                    ++rejected;
                    continue;
                }
                // Text written in the Western code page is read as such (names are sought
                // among the stored ones, which are UTF-8).
                textcoding::ToUtf8(line);
                const std::array<std::string, 5> f = SplitFields(line);
                // An agency code a control byte spoils is not passed over as another agency's
                // line: it is named once the file has shown itself a unit-code file (in binary
                // data or UTF-16 text every line would hold one).
                if (KeyControlByte(f[1]) != std::string::npos)
                {
                    spoiledAgency.emplace_back(processed, f[1]);
                    continue;
                }
                const std::string agencyCode = firefield::Trim(f[1]);
                if (agencyCode.size() <= 1 || !KnownAgencyCode(agencyCode))
                {
                    ++passedOver;
                    if (!firefield::Trim(line).empty())
                        otherAgency.emplace_back(processed, agencyCode);
                    continue;
                }
                // The last line of a file cut short within it, before its unit name.
                if (const std::size_t held = linefields::FieldCount(line, '|');
                    !input.Ended() && held < kNameFields)
                {
                    FireLog(log, "\tLine Number %ld, %s\n", input.LineNumber(),
                            linefields::CutLineText(held, kNameFields).c_str());
                    ++rejected;
                    continue;
                }
                // No control byte reaches a stored code or a name sought.
                if (FireFieldTooLong(log, processed, "the unit code", f[0], kMaxField) ||
                    FireFieldHasControlByte(log, processed, "the unit code", f[0], true) ||
                    FireFieldHasControlByte(log, processed, "the unit name", f[3], true))
                {
                    ++rejected;
                    continue;
                }
                const std::string code = firefield::Trim(f[0]);
                const std::string name = firefield::Trim(f[3]);
                const DoiUnitNames names = DoiSearchNames(name);
                Match match;
                // An empty name would match every unit: it matches none.
                if (!names.search.empty() && matcher.Find(code, name, names, match))
                {
                    ++matched;
                    // A code stands for one unit: given again for the same unit it is stored
                    // once; given for another unit it is refused, so that the fire import never
                    // has two units to choose from.
                    given.Reset();
                    given.Bind(1, code);
                    bool same = false, other = false;
                    Match before;
                    while (given.Step())
                    {
                        const Match row{Column(given, 3), Column(given, 2), Column(given, 1),
                                        Column(given, 0)};
                        if (row.subunit == match.subunit && row.unit == match.unit &&
                            row.region == match.region && row.agency == match.agency)
                            same = true;
                        else if (!other)
                        {
                            other = true;
                            before = row;
                        }
                    }
                    given.Reset();
                    if (other)
                    {
                        FireLog(log,
                                "\tRecord Number %ld, unit code %s was given to another unit "
                                "before (UnitID %ld, SubunitID %ld), here to '%s' (UnitID %ld, "
                                "SubunitID %ld): not stored\n",
                                processed, code.c_str(), before.unit, before.subunit, name.c_str(),
                                match.unit, match.subunit);
                        ++rejected;
                        continue;
                    }
                    if (same)
                    {
                        FireLog(log,
                                "\tRecord Number %ld, unit code %s repeats a code given before "
                                "for the same unit: stored once\n",
                                processed, code.c_str());
                        ++repeated;
                        continue;
                    }
                    insert.Reset();
                    insert.Bind(1, code);
                    insert.Bind(2, static_cast<std::int64_t>(match.agency));
                    insert.Bind(3, static_cast<std::int64_t>(match.region));
                    insert.Bind(4, static_cast<std::int64_t>(match.unit));
                    insert.Bind(5, static_cast<std::int64_t>(match.subunit));
                    insert.Step();
                    ++added;
                }
                else
                {
                    if (names.hasAlternative && names.alternative.size() > 1)
                        FireLog(log, "Checking: %s  (%s)(%s)", code.c_str(), names.search.c_str(),
                                names.alternative.c_str());
                    else
                        FireLog(log, "Checking: %s  (%s)", code.c_str(), names.search.c_str());
                    FireLog(log, " - not found\n");
                    ++rejected;
                }
            }
            if (!cancelled && input.Failed())
            {
                // A table rebuilt from part of a file would lose the codes of the rest.
                LogFireReadError(log, input.LineNumber(), input.Error());
                FireLog(log, "\tThe unit codes are left as they were.\n");
                ++fileErrors;
                added = 0;
            }
            else if (!cancelled && matched == 0)
            {
                LogNotAFireFile(log, path, "a DOI unit-code file",
                                "none of its " + std::to_string(processed) +
                                    " lines gives a unit code of this database; the unit codes "
                                    "are left as they were");
                ++fileErrors;
            }
            else if (!cancelled)
            {
                for (const auto& [number, text] : spoiledAgency)
                    if (FireFieldHasControlByte(log, number, "the agency code", text, true))
                        ++rejected;
                for (const auto& [number, text] : otherAgency)
                    FireLog(log,
                            "\tRecord Number %ld, agency code '%s' is none of QV, BLM, BIA, FWS "
                            "and NPS: passed over\n",
                            number, text.c_str());
                transaction.Commit();
                run.tableEmptied = true;
            }
            // Otherwise the transaction rolls back: the table keeps its codes.
        }
        catch (...)
        {
            std::fclose(in);
            throw;
        }
        std::fclose(in);
    }
    if (cancelled)
    {
        FireLog(log, "Import Cancelled by User.");
        return -1;
    }
    FireLog(log,
            "Processed %ld  records\n\tAdded %ld  records to database.\n\tRejected %ld records "
            "for bad data.\n",
            processed, added, rejected);
    if (repeated > 0)
        FireLog(log, "\tStored once %ld codes given again for the same unit.\n", repeated);
    if (passedOver > 0)
        FireLog(log, "\tPassed over %ld lines of no DOI agency.\n", passedOver);
    return rejected + fileErrors;
}
