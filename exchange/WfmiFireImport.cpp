#include "exchange/WfmiFireImport.h"
#include "platform/PlainFile.h"

#include "db/AgencyIds.h"
#include "db/Database.h"
#include "exchange/FireNumbers.h"
#include "exchange/FireRecords.h"
#include "exchange/FireStaging.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineFields.h"
#include "exchange/LineInput.h"
#include "platform/FieldText.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace
{
constexpr std::size_t kFieldCount = 22;
// The fields of a record: the 22nd is the rest of the line, which a record may leave out.
constexpr std::size_t kRecordFields = 21;
constexpr std::size_t kMaxField = 249;
constexpr std::size_t kMaxLine = 4095;

// Fields 1 to 22 (index 0 to 21): the first 21 cut to 249 characters, the last the rest of the
// line; missing fields are empty.
std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields(kFieldCount);
    std::size_t start = 0;
    for (std::size_t i = 0; i < kFieldCount && start <= line.size(); ++i)
    {
        if (i + 1 == kFieldCount)
        {
            fields[i] = line.substr(start);
            break;
        }
        const std::size_t bar = line.find('|', start);
        const std::size_t end = bar == std::string::npos ? line.size() : bar;
        // One byte past the longest field tells a field too long to take whole.
        fields[i] = line.substr(start, std::min(end - start, kMaxField + 1));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return fields;
}

// Whether the first six characters of a line begin (after blanks) with a number of 1 or more,
// as a record's fire id does. This only tells records from other lines: the fire id itself is
// read whole with the record's fields.
bool BeginsWithFireId(std::string_view line)
{
    line = line.substr(0, 6);
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i < line.size() && line[i] == '+')
        ++i;
    bool positive = false, digits = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
    {
        digits = true;
        positive = positive || line[i] != '0';
    }
    return digits && positive;
}

bool IsHeader(const std::string& line)
{
    if (firefield::Trim(line).empty())
        return false;
    const std::vector<std::string> f = SplitFields(line);
    return f[0].find("Export Name") != std::string::npos && f[1].rfind("PCHA", 0) == 0;
}

// "07/04/2003 14:30": month, day, year, hour and minute by their columns (a part past the end of
// the text is 0). `read` is false when the text is not such a date: a column of a part holds
// something but a digit, a separator is not where it belongs, or text follows the minute
// (trailing blanks aside).
struct WfmiDate
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0;
    bool read = true;
    explicit WfmiDate(const std::string& whole)
    {
        std::string text = whole;
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        static constexpr const char kLayout[] = "00/00/0000 00:00";
        read = text.size() < sizeof kLayout;
        for (std::size_t i = 0; read && i < text.size(); ++i)
            read = kLayout[i] == '0' ? text[i] >= '0' && text[i] <= '9' : text[i] == kLayout[i];
        auto part = [&](std::size_t from, std::size_t n)
        {
            long v = 0;
            if (read && from < text.size() &&
                fieldtext::Whole(std::string_view(text).substr(from, n), v) !=
                    fieldtext::Read::Number)
                read = false;
            return static_cast<int>(v);
        };
        month = part(0, 2);
        day = part(3, 2);
        year = part(6, 4);
        hour = part(11, 2);
        minute = part(14, 2);
    }
    bool Valid() const { return firefield::ValidDateTime(year, month, day, hour, minute); }
    std::int64_t Stamp() const { return firefield::Stamp(year, month, day, hour, minute); }
    std::string Iso() const { return firefield::IsoDateTime(year, month, day, hour, minute); }
};

// A text of the record as stored: text written in the Western code page is read as such.
void SetText(WxValue& v, std::string text)
{
    v.kind = WxValue::Text;
    v.s = textcoding::Utf8Text(text);
}

struct UnitCodeRow
{
    long agency = 0, region = 0, unit = 0, subunit = 0;
};

class WfmiReader
{
public:
    WfmiReader(CDatabase& db, std::FILE* log, const FireTypeFilter& filter)
        : m_db(db), m_log(log), m_filter(filter),
          m_unitCode(db.Prepare("SELECT DISTINCT [AgencyID],[RegionID],[UnitID],[SubunitID] "
                                "FROM [refDOIUnits] WHERE [WFMIcode] = ?1 LIMIT 2")),
          m_agencyByName(db.Prepare("SELECT [AgencyID] FROM [FireAgency] WHERE [Name] = ?1 "
                                    "LIMIT 1")),
          m_addUnit(db.Prepare("INSERT INTO [FireUnits] ([UnitID],[RegionID],[Name]) VALUES "
                               "(?1,?2,?3)")),
          m_addCode(db.Prepare("INSERT INTO [refDOIUnits] ([AgencyID],[RegionID],[UnitID],"
                               "[SubunitID],[WFMIcode]) VALUES (?1,?2,?3,?4,?5)")),
          m_stored(db.Prepare("SELECT 1 FROM main.[Fire] WHERE [FireNumber] = ?2 AND +[Year] = "
                              "?1 AND +[AgencyID] = ?3 AND +[RegionID] = ?4 AND +[UnitID] = ?5 "
                              "LIMIT 1")),
          m_cause(db.Prepare("SELECT 1 FROM [refFStatisticalCause] WHERE [StatisticalCause] = "
                             "?1 LIMIT 1"))
    {
        // Numbers an earlier release stored with blanks around them, found trimmed.
        if (StoredNumbersWithBlanks(db))
            m_storedTrimmed = db.Prepare(
                "SELECT 1 FROM main.[Fire] WHERE trim([FireNumber]) = ?2 COLLATE NOCASE AND "
                "[Year] = ?1 AND [AgencyID] = ?3 AND [RegionID] = ?4 AND [UnitID] = ?5 LIMIT 1");
    }

    long processed = 0, skipped = 0, rejected = 0;

    // Runs the record steps on one line of fields (the record at line `lineNo` of its file).
    void Record(std::vector<std::string> f, long lineNo, FireStager& stager, std::int64_t now)
    {
        // A missing-value marker in a number field (acres, cause, latitude, longitude) is a field
        // left empty; one that is a value of its field ("-99" of a longitude) is that value.
        for (const std::size_t i : {12, 13})
            if (MissingMarker(f[i]))
                f[i].clear();
        if (MissingValue(f[15], -90.0, 90.0))
            f[15].clear();
        if (MissingValue(f[16], -180.0, 180.0))
            f[16].clear();
        const long n = processed;
        // No control byte (a tab among them) reaches a stored key, code or name (the rest of the line
        // is not read).
        // The fields are judged as they are stored: a byte of the Western code page that reads
        // as a C1 control is one.
        for (std::size_t i = 0; i + 1 < kFieldCount; ++i)
            if (const std::string text = textcoding::Utf8Text(f[i]);
                KeyControlByte(text) != std::string::npos || f[i].size() > kMaxField)
            {
                const std::string name = "field " + std::to_string(i + 1);
                if (!FireFieldTooLong(m_log, n, name.c_str(), f[i], kMaxField))
                    FireFieldHasControlByte(m_log, n, name.c_str(), text, true);
                ++rejected;
                return;
            }
        // The fire id is a whole number (the staging key; the writer numbers the stored fire).
        long fireId = 0;
        if (fieldtext::Whole(f[0], fireId) != fieldtext::Read::Number || fireId < 1)
        {
            FireLog(m_log, "\tRecord Number %ld, invalid FireID: %s\n", n, f[0].c_str());
            ++rejected;
            return;
        }
        // Fire type and protection type.
        if (f[7].empty() || f[8].empty())
        {
            ++skipped;
            return;
        }
        long type = 0, protection = 0;
        if (fieldtext::Whole(f[7], type) != fieldtext::Read::Number ||
            fieldtext::Whole(f[8], protection) != fieldtext::Read::Number || type > 9 ||
            protection > 9)
        {
            FireLog(m_log, "\tRecord Number %ld, Invalid FireType  or ProtectionType (%s %s)\n", n,
                    f[7].c_str(), f[8].c_str());
            ++rejected;
            return;
        }
        if (!m_filter.Imports(static_cast<int>(type * 10 + protection)))
        {
            ++skipped;
            return;
        }

        // Start date-time.
        if (f[9].size() < 2)
        {
            FireLog(m_log, "\tRecord Number %ld, no StartTime\n", n);
            ++rejected;
            return;
        }
        const WfmiDate start(f[9]);
        if (!start.read)
        {
            FireLog(m_log, "\tRecord Number %ld, %s: '%s'\n", n, "Invalid date", f[9].c_str());
            ++rejected;
            return;
        }
        if (!start.Valid() || start.year < 1900 || start.Stamp() > now)
        {
            FireLog(m_log, "\tRecord Number %ld, %s: %d/%d/%04d\n", n, "Invalid date", start.month,
                    start.day, start.year);
            ++rejected;
            return;
        }

        // Fire number: field 6, else the fire id; stored and compared whole, without the blanks
        // around it.
        std::string number = firenumber::FromField(f[5]);
        if (number.empty())
            number = firenumber::FromField(f[0]);
        if (number.empty())
        {
            FireLog(m_log, "\tRecord Number %ld, no FireID or FireNumber: %d/%d/%04d\n", n,
                    start.month, start.day, start.year);
            ++rejected;
            return;
        }

        // Unit code, without a leading "US" and without blanks at its ends (as it is stored).
        std::string code = f[3];
        if (code.size() > 1 && code.rfind("US", 0) == 0)
            code.erase(0, 2);
        code = firefield::Trim(code);
        if (code.empty())
        {
            FireLog(m_log, "\tRecord Number %ld, No WFMI UnitCode: %d/%d/%04d\n", n, start.month,
                    start.day, start.year);
            ++rejected;
            return;
        }
        UnitCodeRow unit;
        const CodeFound found = FindUnitCode(code, unit);
        if (found == CodeFound::Conflict)
        {
            // The table gives the code to more than one unit (a unit-code file of an earlier
            // release could): no unit is picked for the fire.
            FireLog(m_log,
                    "\tRecord Number %ld, UnitCode: %s stands for more than one unit in "
                    "refDOIUnits, not imported:  %d/%d/%04d\n",
                    n, code.c_str(), start.month, start.day, start.year);
            ++rejected;
            return;
        }
        if (found == CodeFound::None)
        {
            long agency = 0;
            if (!FindAgency(f[1], agency))
            {
                FireLog(m_log,
                        "\tRecord Number %ld, UnitCode: %s has no match in refDOIUnits, COULDN'T "
                        "ADD (no agency):  %d/%d/%04d\n",
                        n, code.c_str(), start.month, start.day, start.year);
                ++rejected;
                return;
            }
            FireLog(m_log,
                    "\tRecord Number %ld, UnitCode: %s has no match in refDOIUnits, ADDED:  "
                    "%d/%d/%04d\n",
                    n, code.c_str(), start.month, start.day, start.year);
            unit = AddUnitCode(code, agency);
        }

        // Repeats of a stored fire or of a record staged before; within the file fire numbers
        // that differ only in the case of their letters are one fire.
        const std::string year = std::to_string(start.year);
        std::string folded = number;
        for (char& c : folded)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        auto key = std::make_tuple(year, folded, unit.agency, unit.region, unit.unit);
        const auto earlier = m_staged.find(key);
        if (earlier != m_staged.end() || StoredRepeat(year, number, unit))
        {
            const std::string of = earlier != m_staged.end()
                                       ? " (a repeat of Record Number " +
                                             std::to_string(earlier->second.first) +
                                             RecordLines(earlier->second.second) + ")"
                                       : std::string(" (a fire stored before)");
            FireLog(m_log,
                    "\tRecord Number %ld%s, FireNumber %s  Duplicate record:  %d/%d/%04d%s\n", n,
                    RecordLines(lineNo).c_str(), number.c_str(), start.month, start.day, start.year,
                    of.c_str());
            ++rejected;
            return;
        }

        // A fire without its acreage is refused, as by every fire reader: never 0 acres.
        if (f[12].empty())
        {
            LogMissingAcres(m_log, n);
            ++rejected;
            return;
        }
        // Cause: an empty field is tested as 0.
        long cause = 0;
        const fieldtext::Read causeRead = fieldtext::Whole(f[13], cause);
        if ((causeRead != fieldtext::Read::Number && causeRead != fieldtext::Read::Blank) ||
            !CauseDefined(cause))
        {
            FireLog(m_log, "\tRecord Number %ld, invalid statistical cause: %s\n", n,
                    f[13].c_str());
            ++rejected;
            return;
        }

        // Acres, latitude and longitude are checked before they are converted.
        // Each refusal names its reason: a text that is no number, or a number outside its range.
        auto refuse = [&](const char* name, const std::string& text, bool number, const char* range)
        {
            if (number)
                FireLog(m_log, "\tRecord Number %ld, invalid %s: %s is outside %s\n", n, name,
                        text.c_str(), range);
            else
                FireLog(m_log, "\tRecord Number %ld, invalid %s: %s is not a number\n", n, name,
                        text.c_str());
            ++rejected;
        };
        double acres = 0.0;
        const bool acresNumber = fieldtext::Decimal(f[12], acres) == fieldtext::Read::Number;
        if (!acresNumber || !firefield::AcresInRange(acres))
            return refuse("TOTALACRES", f[12], acresNumber, firefield::kAcresRange);
        double latitude = 0.0, longitude = 0.0;
        if (!f[15].empty())
        {
            const bool number = fieldtext::Decimal(f[15], latitude) == fieldtext::Read::Number;
            if (!number || !firefield::LatitudeInRange(latitude))
                return refuse("LATITUDE", f[15], number, firefield::kLatitudeRange);
        }
        if (!f[16].empty())
        {
            const bool number = fieldtext::Decimal(f[16], longitude) == fieldtext::Read::Number;
            if (!number || !firefield::LongitudeInRange(longitude))
                return refuse("LONGITUDE", f[16], number, firefield::kLongitudeRange);
        }

        FireRow row;
        row[kFireID].SetInt(++m_key); // a staging key; the writer numbers the stored fire
        row[kFireAgencyID].SetInt(unit.agency);
        row[kFireRegionID].SetInt(unit.region);
        row[kFireUnitID].SetInt(unit.unit);
        row[kFireSubunitID].SetInt(unit.subunit == kNewWfmiUnitMark ? 0 : unit.subunit);
        SetText(row[kFireDiscovery], start.Iso());
        SetText(row[kFireYear], year);
        SetText(row[kFireNumber], number);
        row[kFireTotalAcres].SetReal(acres);
        // Stored whole: a name longer than its column refuses the record (the gate of the stager).
        const std::string name = firefield::Trim(f[4]);
        if (!name.empty())
            SetText(row[kFireName], name);
        row[kFireStatisticalCause].SetInt(cause);
        row[kFireGeneralCause].SetInt(cause);
        if (!f[15].empty())
            Degrees(latitude, row[kFireLatDD], row[kFireLatMM], row[kFireLatSS]);
        if (!f[16].empty())
            Degrees(longitude, row[kFireLonDD], row[kFireLonMM], row[kFireLonSS]);
        if (!OptionalDate(f[10], "first attack date", n, row[kFireFirstAttack]) ||
            !OptionalDate(f[11], "strategy met date", n, row[kFireStrategyMet]))
        {
            ++rejected;
            return;
        }
        const std::pair<FireColumn, std::size_t> classes[] = {
            {kFireSlope, 17}, {kFireElevation, 18}, {kFireAspect, 19}, {kFireFuelModel, 20}};
        for (const auto& [column, field] : classes)
            if (f[field].size() == 1)
                SetText(row[column], f[field]);
        SetText(row[kFireFireType], firefield::Trim(f[7]));
        if (const std::string refused = stager.Stage(row, n, lineNo); !refused.empty())
        {
            FireLog(m_log, "\tRecord Number %ld, %s\n", n, refused.c_str());
            ++rejected;
            return;
        }
        m_staged.emplace(std::move(key), std::make_pair(n, lineNo));
    }

private:
    enum class CodeFound
    {
        None,
        One,
        Conflict, // rows of two or more units
    };

    CodeFound FindUnitCode(const std::string& code, UnitCodeRow& row)
    {
        if (m_conflicts.count(code))
            return CodeFound::Conflict;
        const auto it = m_codes.find(code);
        if (it != m_codes.end())
        {
            row = it->second;
            return CodeFound::One;
        }
        m_unitCode.Reset();
        m_unitCode.Bind(1, code);
        if (!m_unitCode.Step())
            return CodeFound::None;
        sqlite3_stmt* st = m_unitCode.get();
        row.agency = static_cast<long>(sqlite3_column_int64(st, 0));
        row.region = static_cast<long>(sqlite3_column_int64(st, 1));
        row.unit = static_cast<long>(sqlite3_column_int64(st, 2));
        row.subunit = static_cast<long>(sqlite3_column_int64(st, 3));
        const bool second = m_unitCode.Step();
        m_unitCode.Reset();
        if (second)
        {
            m_conflicts.insert(code);
            return CodeFound::Conflict;
        }
        m_codes.emplace(code, row);
        return CodeFound::One;
    }

    bool FindAgency(const std::string& name, long& agency)
    {
        m_agencyByName.Reset();
        m_agencyByName.Bind(1, name);
        const bool found = m_agencyByName.Step();
        if (found)
            agency = static_cast<long>(sqlite3_column_int64(m_agencyByName.get(), 0));
        m_agencyByName.Reset();
        return found;
    }

    // A new unit of the agency. The file does not say its region, so it has none (0): the
    // region of whatever fire came before belongs to another unit, perhaps another agency.
    UnitCodeRow AddUnitCode(const std::string& code, long agency)
    {
        // Never the id of a deleted unit: rows that still refer to it would come along.
        const long id = NextAgencyLevelId(m_db, AgencyLevel::Unit);
        NoteAgencyLevelId(m_db, AgencyLevel::Unit, id);
        UnitCodeRow row{agency, 0, id, kNewWfmiUnitMark};
        m_addUnit.Reset();
        m_addUnit.Bind(1, static_cast<std::int64_t>(id));
        m_addUnit.Bind(2, static_cast<std::int64_t>(row.region));
        m_addUnit.Bind(3, code);
        m_addUnit.Step();
        m_addCode.Reset();
        m_addCode.Bind(1, static_cast<std::int64_t>(agency));
        m_addCode.Bind(2, static_cast<std::int64_t>(row.region));
        m_addCode.Bind(3, static_cast<std::int64_t>(id));
        m_addCode.Bind(4, static_cast<std::int64_t>(kNewWfmiUnitMark));
        m_addCode.Bind(5, code);
        m_addCode.Step();
        m_codes[code] = row;
        return row;
    }

    bool StoredRepeat(const std::string& year, const std::string& number, const UnitCodeRow& unit)
    {
        auto look = [&](CStatement& st)
        {
            st.Reset();
            st.Bind(1, year);
            st.Bind(2, number);
            st.Bind(3, static_cast<std::int64_t>(unit.agency));
            st.Bind(4, static_cast<std::int64_t>(unit.region));
            st.Bind(5, static_cast<std::int64_t>(unit.unit));
            const bool found = st.Step();
            st.Reset();
            return found;
        };
        return look(m_stored) || (m_storedTrimmed && look(m_storedTrimmed));
    }

    bool CauseDefined(long cause)
    {
        const auto it = m_causes.find(cause);
        if (it != m_causes.end())
            return it->second;
        m_cause.Reset();
        m_cause.Bind(1, static_cast<std::int64_t>(cause));
        const bool defined = m_cause.Step();
        m_cause.Reset();
        m_causes.emplace(cause, defined);
        return defined;
    }

    static void Degrees(double value, WxValue& d, WxValue& m, WxValue& s)
    {
        int dd = 0, mm = 0, ss = 0;
        firefield::DecimalToDMS(value, dd, mm, ss);
        d.SetInt(dd);
        m.SetInt(mm);
        s.SetInt(ss);
    }

    // A date-time that does not form a real date and time is left null; one whose parts are
    // not numbers is logged and rejects the record (false).
    bool OptionalDate(const std::string& field, const char* name, long recordNo, WxValue& v)
    {
        if (field.size() < 2)
            return true;
        const WfmiDate d(field);
        if (!d.read)
        {
            FireLog(m_log, "\tRecord Number %ld, invalid %s: '%s'\n", recordNo, name,
                    field.c_str());
            return false;
        }
        if (d.Valid())
            SetText(v, d.Iso());
        return true;
    }

    CDatabase& m_db;
    std::FILE* m_log;
    const FireTypeFilter& m_filter;
    CStatement m_unitCode, m_agencyByName, m_addUnit, m_addCode, m_stored, m_cause;
    CStatement m_storedTrimmed;
    std::map<std::string, UnitCodeRow> m_codes;
    std::set<std::string> m_conflicts; // codes that stand for more than one unit
    std::map<long, bool> m_causes;
    // The fires staged so far, with the record and line of each.
    std::map<std::tuple<std::string, std::string, long, long, long>, std::pair<long, long>>
        m_staged;
    long m_key = 0;
};

// The Name of the row of id; false when there is none.
bool NameOf(CDatabase& db, const char* sql, long id, std::string& name)
{
    CStatement st = db.Prepare(sql);
    st.Bind(1, static_cast<std::int64_t>(id));
    if (!st.Step())
        return false;
    const unsigned char* t = sqlite3_column_text(st.get(), 0);
    name = t ? reinterpret_cast<const char*>(t) : "";
    return true;
}
} // namespace

std::string TakeNewWfmiUnits(CDatabase& db)
{
    std::string text;
    {
        CStatement marked = db.Prepare("SELECT [AgencyID],[RegionID],[WFMIcode] FROM "
                                       "[refDOIUnits] WHERE [SubunitID] = ?1 ORDER BY rowid");
        marked.Bind(1, static_cast<std::int64_t>(kNewWfmiUnitMark));
        while (marked.Step())
        {
            if (text.empty())
                text = "The WFMI import file included new units, which have been added to this "
                       "database.\n\nThe following new units have been added:\n\n";
            sqlite3_stmt* st = marked.get();
            const long agency = static_cast<long>(sqlite3_column_int64(st, 0));
            const long region = static_cast<long>(sqlite3_column_int64(st, 1));
            const unsigned char* code = sqlite3_column_text(st, 2);
            std::string name;
            text +=
                NameOf(db, "SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?1", agency, name)
                    ? "Agency: " + name
                    : std::string("Agency: N/A");
            text +=
                NameOf(db, "SELECT [Name] FROM [FireRegions] WHERE [RegionID] = ?1", region, name)
                    ? "\tRegion: " + name
                    : std::string("\tRegion: N/A");
            text +=
                "\tUnit: " + std::string(code ? reinterpret_cast<const char*>(code) : "") + "\n";
        }
    }
    if (!text.empty())
    {
        CStatement clear = db.Prepare("UPDATE [refDOIUnits] SET [SubunitID] = 0 WHERE "
                                      "[SubunitID] = ?1");
        clear.Bind(1, static_cast<std::int64_t>(kNewWfmiUnitMark));
        clear.Step();
    }
    return text;
}

long ReadWfmiFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                  const FireTypeFilter& filter, FireRunCounts* counts)
{
    auto busy = std::make_unique<platform::BusyCursor>();
    FireFileProgress progress(log, path, "Importing WFMI Fire Data");

    std::FILE* in = platform::OpenPlainForReading(path);
    std::unique_ptr<CLineInput> input;
    if (!in)
        FireLog(log, "\tThe file cannot be opened: %s\n",
                platform::ReadErrorText(path, errno).c_str());
    else
        input = std::make_unique<CLineInput>(in, kMaxLine, CLineInput::Ends::DropBlanks);
    std::string line;
    bool header = false, cancelled = false;
    while (input && input->NextLine(line))
    {
        if (!progress.Pump())
        {
            cancelled = true;
            break;
        }
        if (!input->Overlong() && IsHeader(line))
        {
            header = true;
            break;
        }
    }
    if (!header)
    {
        if (in)
            std::fclose(in);
        if (cancelled)
        {
            FireLog(log, "Import Cancelled by User.");
            return -1;
        }
        FireLog(log, "No Export Name|PCHA header encountered.\n");
        return 1;
    }

    long duplicates = 0;
    long passedOver = 0; // lines after the header that are no fire records
    bool readFailed = false;
    std::unique_ptr<WfmiReader> reader;
    EndFireStaging(db);
    {
        const FireImportPragmas pragmas(db);
        BeginFireStaging(db);
        try
        {
            reader = std::make_unique<WfmiReader>(db, log, filter);
            const std::int64_t now = firefield::LocalStamp(platform::Get().Now());
            FireStager stager(db, log);
            {
                // The look-ups of the reading phase share one transaction, committed before the
                // writer runs, so that units added for new codes are kept whatever follows.
                CTransactionScope reading(db);
                while (input->NextLine(line))
                {
                    if (!progress.Pump())
                    {
                        cancelled = true;
                        break;
                    }
                    if (input->Overlong())
                    {
                        ++reader->processed;
                        ++reader->rejected;
                        progress.SetCount(reader->processed);
                        LogFireLineTooLong(log, input->LineNumber(), kMaxLine);
                        continue;
                    }
                    // A record begins with its fire id; other lines are passed over, each named
                    // (a line of blanks is only passed over).
                    if (!BeginsWithFireId(line))
                    {
                        if (line.find_first_not_of(" \t\r") != std::string::npos)
                        {
                            FireLog(log,
                                    "\tLine Number %ld, no fire record (no fire id of 1 or more "
                                    "at its start): not read\n",
                                    input->LineNumber());
                            ++passedOver;
                        }
                        continue;
                    }
                    ++reader->processed;
                    progress.SetCount(reader->processed);
                    // A line that ends before its protection type (field 9) is no record whose
                    // fire type could be chosen or not: the end of a record cut short, named.
                    if (std::count(line.begin(), line.end(), '|') < 8)
                    {
                        FireLog(log,
                                "\tRecord Number %ld, the record ends before its protection type "
                                "(field 9): a fragment of a record cut short, not read\n",
                                reader->processed);
                        ++reader->rejected;
                        continue;
                    }
                    // The last line of a file cut short within it: its last field may be cut too.
                    if (const std::size_t held = linefields::FieldCount(line, '|');
                        !input->Ended() && held < kRecordFields)
                    {
                        FireLog(log, "\tRecord Number %ld (line %ld), %s\n", reader->processed,
                                input->LineNumber(),
                                linefields::CutLineText(held, kRecordFields).c_str());
                        ++reader->rejected;
                        continue;
                    }
                    reader->Record(SplitFields(line), input->LineNumber(), stager, now);
                }
                if (!cancelled && input->Failed())
                {
                    LogFireReadError(log, input->LineNumber(), input->Error());
                    readFailed = true;
                }
                reading.Commit();
            }
            std::fclose(in);
            in = nullptr;
            bool writeCancelled = false;
            duplicates = WriteStagedFires(db, progress.Working(), 0, log, &writeCancelled);
            cancelled = cancelled || writeCancelled;
        }
        catch (...)
        {
            if (in)
                std::fclose(in);
            EndFireStaging(db);
            throw;
        }
        EndFireStaging(db);
    }
    if (cancelled || !progress.Pump())
    {
        FireLog(log, "Import Cancelled by User.");
        return -1;
    }
    // Fires that the writer found stored already are not appended: they count as rejected, as
    // the repeats found while reading do.
    const long rejected = reader->rejected + duplicates;
    const long appended = reader->processed - reader->skipped - rejected;
    FireLog(log,
            "Processed %ld fire records\n\tSkipped %ld fire records due to Fire Type "
            "filter.\n\tAppended %ld fire records.\n\tRejected %ld fire records.\n",
            reader->processed, reader->skipped, appended, rejected);
    if (passedOver > 0)
        FireLog(log, "\tPassed over %ld lines that are no fire records.\n", passedOver);
    if (counts)
        counts->added += appended;
    progress.Close();
    const std::string added = TakeNewWfmiUnits(db);
    busy.reset();
    if (!added.empty())
        platform::Get().Message(added);
    return rejected + (readFailed ? 1 : 0);
}
