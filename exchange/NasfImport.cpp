/*
 * Imports a comma-delimited fire file into the database within one transaction. The header line
 * maps columns to the inputs known here; each record after it is joined over its line breaks,
 * split, checked field by field and laid into one reused row. The row goes to the stager, which
 * finishes the work once the file is read. State names, regions and units come from cached
 * lookups, the region first because a unit is sought within it. A refused record is logged and
 * counted and the import goes on, while a cancel or a database error leaves the transaction
 * uncommitted.
 */
#include "exchange/NasfImport.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/NasfHierarchy.h"
#include "exchange/FireFileImport.h"
#include "exchange/FireNumbers.h"
#include "exchange/FireRecords.h"
#include "exchange/FireStaging.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineFields.h"
#include "exchange/LineInput.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// In bytes. SplitLine keeps one byte more, so a field of 300 bytes arrives as 250 and is still
// seen to be too long.
constexpr std::size_t kMaxField = 249;
// Limits a single line as well as a record joined from several, since the line reader and
// QuotedRecords both get it.
constexpr std::size_t kMaxLine = 4095;

// What a column holds.
enum Input
{
    // The values index column, f and kInputNames, so they run from 0 without a gap and kInputNames
    // keeps the same order.
    kNumber,
    kDate,
    kName,
    kTime,
    kContainDate,
    kContainTime,
    kReportingUnit,
    kStateFips,
    kCountyFips,
    kDistrict,
    kLatitude,
    kLongitude,
    kCause,
    kAcres,
    kState,
    kCounty,
    // No input but their number: it sizes the arrays and must stay last.
    kInputs
};

// How a log line names the field of an input.
constexpr const char* kInputNames[kInputs] = {"Local Incident ID",
                                              "Fire Discovery Date",
                                              "Incident Name",
                                              "Fire Discovery Time",
                                              "Fire Containment Date",
                                              "Fire Containment Time",
                                              "Fire Reporting Agency Unit ID",
                                              "State FIPS",
                                              "County FIPS",
                                              "District",
                                              "Latitude",
                                              "Longitude",
                                              "Statistical Cause",
                                              "Total Acres",
                                              "State",
                                              "County"};

// The names sought in the header fields, in the order they are tried.
struct HeaderName
{
    // Sought anywhere in the header field, with its case, so a header with more words around the
    // name still matches.
    const char* text;
    Input input;
};
// The first match wins, so a longer name must stand before a shorter one it contains. With State
// ahead of State FIPS, a column of FIPS codes would be read as the state.
constexpr HeaderName kHeaderNames[] = {
    {"Local Incident ID", kNumber},
    {"Fire Discovery Date", kDate},
    {"Fire Date", kDate},
    {"Incident Name", kName},
    {"Fire Discovery Time", kTime},
    {"Fire Containment Date", kContainDate},
    {"Containment Date", kContainDate},
    {"Fire Containment Time", kContainTime},
    {"Containment Time", kContainTime},
    {"Fire Reporting Agency Unit ID", kReportingUnit},
    {"State FIPS", kStateFips},
    {"County FIPS", kCountyFips},
    {"District", kDistrict},
    {"Latitude", kLatitude},
    {"Longitude", kLongitude},
    {"Cause Code", kCause},
    {"Statistical Cause Code", kCause},
    {"Final Fire Acre", kAcres},
    {"Total Acres Burned", kAcres},
    {"State", kState},
    {"County", kCounty},
};

// The input a header field names, or -1. Of the cause-code columns only the statistical one
// (or one named just "Cause Code") feeds the statistical cause: a general or specific cause
// code is another classification.
int InputOfHeader(const std::string& header)
{
    for (const HeaderName& h : kHeaderNames)
    {
        if (header.find(h.text) == std::string::npos)
            continue;
        // The name "Cause Code" is found in every header that contains it, so "General Cause Code"
        // gets here too and is turned away, while "Statistical Cause Code" passes.
        if (h.input == kCause && header.find("Statistical Cause Code") == std::string::npos &&
            firefield::Trim(header) != "Cause Code")
            return -1;
        return h.input;
    }
    return -1;
}

// Splits a line at commas, commas between double quotes excepted (they become semicolons).
std::vector<std::string> SplitLine(std::string line)
{
    // Changes the line, which is why it is taken by value. Afterwards each comma left in it
    // divides two fields.
    linefields::ProtectQuotedCommas(line);
    std::vector<std::string> fields;
    std::size_t start = 0;
    // A field is pushed before the end is tested, so an empty line gives one empty field and a
    // comma at the end gives an empty last one.
    for (;;)
    {
        const std::size_t comma = line.find(',', start);
        const std::size_t end = comma == std::string::npos ? line.size() : comma;
        // One byte past the longest field tells a field too long to take whole.
        std::string f = line.substr(start, std::min(end - start, kMaxField + 1));
        // In the header an empty field ends the list of columns, so a field that begins with #
        // closes it there.
        if (!f.empty() && (f[0] == '#' || f[0] == '\r' || f[0] == '\n'))
            f.clear();
        fields.push_back(std::move(f));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

// Hour and minute of a time text; 13:00 for an empty text. "14:30" is 14:30; without a colon the
// length decides: 1-2 digits are the hour, 3 are H MM, 4 are HH MM; 6 digits or more read 00:00.
// An hour outside 0-23 becomes 13, a minute outside 0-59 becomes 0. False when the text is no
// such time ("14 30", "14:30abc", "1430x"): such a time is no time at all.
bool ReadTime(const std::string& t, int& hour, int& minute)
{
    // These values also stand when false is returned, as hour and minute are set again only after
    // the text has been read.
    hour = 13;
    minute = 0;
    if (t.empty())
        return true;
    const std::string digits = firefield::Trim(t);
    long h = 0, m = 0;
    // Must come before ClockTime, which refuses more than four digits: 143000 gives 0:00 here,
    // while five digits fall through and are refused.
    if (digits.size() >= 6 && fieldtext::Digits(digits))
        h = m = 0;
    else if (!linefields::ClockTime(t, h, m, true))
        return false;
    // A number out of range is replaced, not refused: 25:10 becomes 13:10 and 9:75 becomes 9:00.
    // Only a text of the wrong form fails.
    hour = h < 0 || h > 23 ? 13 : static_cast<int>(h);
    minute = m < 0 || m > 59 ? 0 : static_cast<int>(m);
    return true;
}

// The lookups of one file, each distinct question asked of the database once.
class NasfLookups
{
public:
    // The statements are prepared once and bound anew for each question. The unit query names an
    // escape character because county text is put into its LIKE pattern, and orders by rowid so
    // that the choice among several matches is settled.
    explicit NasfLookups(CDatabase& db)
        : m_state(db.Prepare("SELECT [StateName] FROM [refState] WHERE [State] = ?1 LIMIT 1")),
          m_region(db.Prepare(kNasfRegionQuery)),
          m_unit(db.Prepare("SELECT [UnitID] FROM [FireUnits] WHERE [RegionID] = ?2 AND "
                            "[Name] LIKE ?1 ESCAPE '\\' ORDER BY rowid LIMIT 1"))
    {
    }

    std::string StateName(const std::string& state)
    {
        const auto it = m_stateNames.find(state);
        if (it != m_stateNames.end())
            return it->second;
        std::string name;
        // A state text of another length is not asked of the database; its name stays empty.
        if (state.size() >= 1 && state.size() <= 2)
        {
            m_state.Reset();
            m_state.Bind(1, state);
            if (m_state.Step())
            {
                // SQLite gives a null pointer for a NULL value, and its text lives only until the
                // statement is stepped or reset, so it is copied into name before Reset.
                const unsigned char* t = sqlite3_column_text(m_state.get(), 0);
                name = t ? reinterpret_cast<const char*>(t) : "";
            }
            m_state.Reset();
        }
        // A state that was not found is kept too, with an empty name, so the same question is not
        // asked again.
        m_stateNames.emplace(state, name);
        return name;
    }

    long Region(const std::string& state, const std::string& stateName)
    {
        const std::string pattern = NasfRegionPattern(state, stateName);
        // The state belongs to the key because it shapes the second bound pattern as well; the
        // first pattern alone would not tell two questions apart.
        const auto key = std::make_pair(pattern, state);
        const auto it = m_regions.find(key);
        if (it != m_regions.end())
            return it->second;
        m_region.Reset();
        m_region.Bind(1, pattern);
        m_region.Bind(2, NasfStatePrefixPattern(state));
        // 0 stands for no region found; it is cached like a hit, and the import refuses the record
        // for it.
        const long id =
            m_region.Step() ? static_cast<long>(sqlite3_column_int64(m_region.get(), 0)) : 0;
        m_region.Reset();
        m_regions.emplace(key, id);
        return id;
    }

    // The unit of a county in the state's region: by FIPS code and name, then by the code alone;
    // by the name alone when no code is given. Counties of other states with the same code and
    // name (Adams, 001, in a dozen states) are never taken.
    long Unit(long region, const std::string& fips, const std::string& county)
    {
        const auto key = std::make_tuple(region, fips, county);
        const auto it = m_units.find(key);
        if (it != m_units.end())
            return it->second;
        // Stays 0 when neither code nor name is given, and no query is run then.
        long id = 0;
        if (!fips.empty() && !county.empty())
        {
            // Code 1 and name Adams seek "1 Adams%" first, then "1 %". The blank after the code
            // keeps 1 from matching a unit that begins with 13.
            id = FirstUnit(LikeLiteral(fips + " " + county) + "%", region);
            if (id == 0)
                id = FirstUnit(LikeLiteral(fips) + " %", region);
        }
        else if (!county.empty())
            id = FirstUnit("% " + LikeLiteral(county), region);
        else if (!fips.empty())
            id = FirstUnit(LikeLiteral(fips) + " %", region);
        m_units.emplace(key, id);
        return id;
    }

private:
    // The first match by rowid, or 0. SQLite refuses to bind a statement that was stepped and not
    // reset, hence the Reset before Bind; the one at the end closes the read.
    long FirstUnit(const std::string& pattern, long region)
    {
        m_unit.Reset();
        m_unit.Bind(1, pattern);
        m_unit.Bind(2, static_cast<std::int64_t>(region));
        const long id =
            m_unit.Step() ? static_cast<long>(sqlite3_column_int64(m_unit.get(), 0)) : 0;
        m_unit.Reset();
        return id;
    }

    // One statement serves all questions of its kind, so each lookup must take its result and
    // reset before the next one starts.
    CStatement m_state, m_region, m_unit;
    // The three caches live as long as this object, which is the import of one file; an answer
    // once given holds until then.
    std::map<std::string, std::string> m_stateNames;
    std::map<std::pair<std::string, std::string>, long> m_regions;
    std::map<std::tuple<long, std::string, std::string>, long> m_units;
};

void SetText(WxValue& v, std::string text)
{
    v.kind = WxValue::Text;
    v.s = std::move(text);
}
} // namespace

// Returns the rejected records plus the file errors, 1 when the file cannot be opened or its
// header names no known column, and -1 on cancel. counts may be null; it is added to, not set, so
// it can gather several files.
long ReadNasfFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                  FireRunCounts* counts)
{
    using namespace firefield;
    FireFileProgress progress(log, path, "Importing Generic Fire Data");
    // May be null, so each call made on it below stands behind a test.
    platform::Working* working = progress.Working();
    auto pump = [&progress] { return progress.Pump(); };

    std::FILE* in = platform::OpenPlainForReading(path);
    if (!in)
    {
        FireLog(log, "\tThe file cannot be opened: %s\n",
                platform::ReadErrorText(path, errno).c_str());
        return 1;
    }
    CLineInput input(in, kMaxLine, CLineInput::Ends::DropBlanks);

    // The header: one column per field up to the first empty one.
    std::string line;
    // The result is not tested: an empty file gives no known column, and the line number 0 then
    // picks the message.
    input.NextLine(line);
    std::array<int, kInputs> column;
    // An input left at -1 is not in the header, and its field stays empty in every record.
    column.fill(-1);
    int columns = 0;
    bool known = false;
    // The fields a record may hold: those the header holds, up to its last named one.
    const std::vector<std::string> headerFields = SplitLine(line);
    // Counted over the whole header, whereas columns stops at the first empty field: the header
    // A,B,,D gives a width of 4 but 2 columns.
    const std::size_t width = linefields::FieldsHeld(headerFields);
    for (const std::string& h : headerFields)
    {
        if (h.empty())
            break;
        const int which = InputOfHeader(h);
        if (which >= 0)
        {
            column[static_cast<std::size_t>(which)] = columns; // the rightmost wins
            known = true;
        }
        // Counts unknown headers too, since it is also the position of the next field.
        ++columns;
    }
    if (!known)
    {
        LogNotAFireFile(log, path, "a NASF fire file",
                        input.LineNumber() == 0
                            ? std::string("it is empty")
                            : std::string("its first line names none of the NASF columns"));
        // The open file belongs to this function, so a return from here on must close it.
        std::fclose(in);
        return 1;
    }

    const std::int64_t nowStamp = LocalStamp(platform::Get().Now());
    // The last four digits are the hour and minute: a stamp that ends in 1430 then ends in 0000,
    // the start of the day.
    const std::int64_t todayStamp = nowStamp / 10000 * 10000;

    long records = 0, rejected = 0;
    long fileErrors = 0; // errors that are no bad record, such as a database error
    linefields::ExtraFields extra;
    FireMoveCounts moved;
    bool cancelled = false;

    EndFireStaging(db);
    {
        const FireImportPragmas pragmas(db);
        BeginFireStaging(db);
        try
        {
            NasfLookups lookups(db);
            FireMoveStager stager(db, false, log);
            // Declared after the stager and the lookups, so it is destroyed before them, and all
            // of them are gone when the catch block runs.
            CTransactionScope transaction(db);
            long nextId = 0;
            FireRow row;
            // A quoted field may hold a line break: its record runs over the lines it takes.
            linefields::QuotedRecords lines(input, kMaxLine, static_cast<std::size_t>(columns),
                                            [](const std::string& text)
                                            { return linefields::QuotedFieldCount(text, ','); });
            while (lines.Next(line))
            {
                if (!pump())
                {
                    cancelled = true;
                    break;
                }
                // Blank lines (the end of a file that ends with a line break) hold no record.
                if (Trim(line).empty())
                    continue;
                // Tested before the split, because only the start of the line is at hand. The line
                // still gets a record number, so the numbers in the log keep step with the file.
                if (lines.Overlong())
                {
                    ++records;
                    if (working)
                        working->SetCount(records);
                    LogFireLineTooLong(log, lines.FirstLine(), kMaxLine);
                    ++rejected;
                    continue;
                }
                const std::string where = RecordLines(lines.FirstLine(), lines.LastLine());
                // Such a line is not split: the commas after its open quote would all count as
                // quoted, and the rest of the line would become one field.
                if (lines.Unclosed())
                {
                    ++records;
                    if (working)
                        working->SetCount(records);
                    FireLog(log,
                            "\tRecord Number %ld%s, a double quote opened in this line is "
                            "closed by no line after it: not read\n",
                            records, where.c_str());
                    ++rejected;
                    continue;
                }
                // Text written in the Western code page is read as such.
                textcoding::ToUtf8(line);
                // Split after the conversion, so the length limit is measured on the text as it
                // would be stored.
                const std::vector<std::string> fields = SplitLine(line);
                // The last line of a file cut short within it: its last field may be cut too.
                if (!lines.Ended() && fields.size() < static_cast<std::size_t>(columns))
                {
                    ++records;
                    if (working)
                        working->SetCount(records);
                    FireLog(
                        log, "\tRecord Number %ld%s, %s\n", records, where.c_str(),
                        linefields::CutLineText(fields.size(), static_cast<std::size_t>(columns))
                            .c_str());
                    ++rejected;
                    continue;
                }
                std::array<std::string, kInputs> f;
                for (int i = 0; i < kInputs; ++i)
                {
                    const int c = column[static_cast<std::size_t>(i)];
                    // A line with a proper end may hold fewer fields than the header. The inputs
                    // past its end stay empty, and the checks below decide which of them a fire
                    // can do without.
                    if (c >= 0 && c < columns && static_cast<std::size_t>(c) < fields.size())
                        f[static_cast<std::size_t>(i)] = fields[static_cast<std::size_t>(c)];
                }
                // The number that the log lines below give for this record and that the stager
                // gets with it.
                const long n = ++records;
                if (working)
                    working->SetCount(records);
                // Only the fields the header names are read.
                if (linefields::FieldsHeld(fields) > width)
                    extra.Note(n, lines.FirstLine());
                // Returns true so that it can stand last in a condition: in "bad && reject()" it
                // runs, and counts, only when bad holds. The record is then left, so it is counted
                // once.
                auto reject = [&rejected]
                {
                    ++rejected;
                    return true;
                };
                // No control byte (a tab among them) reaches a stored key or name.
                bool control = false;
                // Stops at the first bad field. Length is tested before control bytes, and a bad
                // length sets control as well. The line range is passed on only for a record of
                // several lines.
                for (int i = 0; i < kInputs && !control; ++i)
                    control = FireFieldTooLong(log, n, kInputNames[i],
                                               f[static_cast<std::size_t>(i)], kMaxField) ||
                              FireFieldHasControlByte(
                                  log, n, kInputNames[i], f[static_cast<std::size_t>(i)], true,
                                  lines.LastLine() > lines.FirstLine() ? where : std::string());
                if (control && reject())
                    continue;
                // A missing-value marker in a number field is a field left empty; one that is a
                // value of its field ("-99" of a longitude) is that value.
                for (const Input i : {kStateFips, kCountyFips, kCause, kAcres})
                    if (MissingMarker(f[i]))
                        f[i].clear();
                // The range is passed because the same number can be a marker in one field and a
                // value in the other: -99 lies outside -90 to 90 but within -180 to 180.
                if (MissingValue(f[kLatitude], -90.0, 90.0))
                    f[kLatitude].clear();
                if (MissingValue(f[kLongitude], -180.0, 180.0))
                    f[kLongitude].clear();

                // Asks the same FromField that gives the stored number further down, so a number
                // that would be stored empty is refused here.
                if (firenumber::FromField(f[kNumber]).empty() && reject())
                {
                    FireLog(log, "\tRecord Number %ld, no FireNumber\n", n);
                    continue;
                }
                if (f[kDate].empty() && reject())
                {
                    FireLog(log, "\tRecord Number %ld, no Discovery date\n", n);
                    continue;
                }
                int year = 0, month = 0, day = 0;
                // Eight characters is the shortest M/D/YYYY, such as 7/1/2019; a shorter text is
                // refused without a call of ParseDate. Year, month and day are tested one by one
                // after this so that each has its own message.
                if ((f[kDate].size() < 8 || !ParseDate(f[kDate], year, month, day)) && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Discovery date is not valid.\n", n);
                    continue;
                }
                if ((year < 1900 || year > 2100) && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Discovery date is not valid (bad year).\n",
                            n);
                    continue;
                }
                if ((month < 1 || month > 12) && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Discovery date is not valid (bad month).\n",
                            n);
                    continue;
                }
                // Looks at the day alone, so 31 passes here for every month; the whole date goes
                // to ValidDateTime below.
                if ((day < 1 || day > 31) && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Discovery date is not valid (bad day).\n",
                            n);
                    continue;
                }
                int hour = 13, minute = 0;
                // An empty time gives 13:00, and that hour is stored. The test for a future date
                // must not use it: an import at 9:00 would otherwise refuse a fire of the same
                // day.
                const bool timeRead = ReadTime(f[kTime], hour, minute);
                if ((!timeRead || !ValidDateTime(year, month, day, hour, minute)) && reject())
                {
                    FireLog(log,
                            "\tRecord Number %ld, Discovery Date/Time is not valid: %d/%d/%04d\n",
                            n, month, day, year);
                    continue;
                }
                // Without a time only the day can lie in the future.
                const bool future = f[kTime].empty()
                                        ? Stamp(year, month, day, 0, 0) > todayStamp
                                        : Stamp(year, month, day, hour, minute) > nowStamp;
                if (future && reject())
                {
                    FireLog(log,
                            "\tRecord Number %ld, Discovery Date/Time is not valid (future): "
                            "%d/%d/%04d\n",
                            n, month, day, year);
                    continue;
                }

                // The row is reused for every record. Without this a column that may stay unset,
                // such as the name or the latitude, would keep the value of the fire before.
                for (WxValue& v : row)
                    v.Clear();
                // The last id is asked for at the first record that gets this far, then counted up
                // in memory. A record refused by a later check has used up its id, so the ids of a
                // file may have gaps.
                if (nextId == 0)
                    nextId = LastFireId(db) + 1;
                row[kFireID].SetInt(nextId++);
                SetText(row[kFireYear], std::to_string(year));
                SetText(row[kFireDiscovery], IsoDateTime(year, month, day, hour, minute));

                std::string fips = Trim(f[kCountyFips]);
                // A county FIPS code is digits: anything else is never looked up or stored.
                long countyCode = 0;
                // The code is kept in two forms: countyCode is the number stored in the row, fips
                // the text sought in the unit names.
                if (!fips.empty() &&
                    (!fieldtext::Digits(fips) ||
                     fieldtext::Whole(fips, countyCode) != fieldtext::Read::Number) &&
                    reject())
                {
                    FireLog(log, "\tRecord Number %ld, Invalid field: County FIPS '%s'.\n", n,
                            f[kCountyFips].c_str());
                    continue;
                }
                // Leading zeros go because the lookup compares the code as text: 013 becomes 13. A
                // code of zeros only becomes empty and counts as not given.
                const std::size_t nonZero = fips.find_first_not_of('0');
                fips = nonZero == std::string::npos ? std::string() : fips.substr(nonZero);
                std::string county = Trim(f[kCounty]);
                // Keeps the first word, at most 79 bytes of it. Without a blank find gives npos,
                // the largest value, and min picks the 79.
                county = county.substr(0, std::min<std::size_t>(county.find(' '), 79));
                // One of the two is enough, as Unit can search by code, by name or by both.
                if (fips.empty() && county.empty() && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Missing County or FIPS\n", n);
                    continue;
                }
                const std::string state = Trim(f[kState]);
                if (f[kState].empty() && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Invalid state\n", n);
                    continue;
                }
                const std::string stateText = Trim(f[kState]);
                // The name is fetched first because the region pattern is built from the state
                // text and the name together.
                const long region = lookups.Region(stateText, lookups.StateName(stateText));
                if (region == 0 && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Invalid Region for state: %s\n", n,
                            f[kState].c_str());
                    continue;
                }
                const long unit = lookups.Unit(region, fips, county);
                if (unit == 0 && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Invalid County or FIPS for '%s'\n", n,
                            f[kReportingUnit].c_str());
                    continue;
                }

                // Every fire of this import goes under one fixed agency; only the region and the
                // unit differ from record to record.
                row[kFireAgencyID].SetInt(kNasfAgencyID);
                row[kFireRegionID].SetInt(region);
                row[kFireUnitID].SetInt(unit);
                // No subunit is read from the file, so the column gets -1 for every fire.
                row[kFireSubunitID].SetInt(-1);
                SetText(row[kFireNumber], firenumber::FromField(f[kNumber]));
                SetText(row[kFireState], state);
                // Tests fips and not the field, so a code of zeros leaves the county column clear
                // instead of storing 0; the unit was found by its name then.
                if (!fips.empty())
                    row[kFireCounty].SetInt(countyCode);

                if (f[kAcres].empty() && reject())
                {
                    LogMissingAcres(log, n);
                    continue;
                }
                double acres = 0.0;
                if (fieldtext::Decimal(f[kAcres], acres, true) != fieldtext::Read::Number &&
                    reject())
                {
                    FireLog(log, "\tRecord Number %ld, Invalid field: Total Acres '%s'.\n", n,
                            f[kAcres].c_str());
                    continue;
                }
                // A separate test, so the log can tell a number out of range from a text that is
                // no number.
                if (!AcresInRange(acres) && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Total Acres '%s' is outside %s.\n", n,
                            f[kAcres].c_str(), kAcresRange);
                    continue;
                }
                row[kFireTotalAcres].SetReal(acres);
                if (!f[kName].empty())
                {
                    // Stored whole: a name longer than its column refuses the record (the gate
                    // of the stager).
                    std::string name = f[kName];
                    // Turns back the semicolons that SplitLine put in place of quoted commas:
                    // "Bear; North" is stored as "Bear, North". A semicolon written in the file
                    // becomes a comma too.
                    for (char& c : name)
                        if (c == ';')
                            c = ',';
                    name = Trim(name);
                    // A name of blanks only is empty after the trim and leaves the column clear,
                    // as a missing name does.
                    if (!name.empty())
                        SetText(row[kFireName], name);
                }
                if (f[kCause].empty() && reject())
                {
                    FireLog(log,
                            "\tRecord Number %ld, Missing required field: Statistical Cause.\n", n);
                    continue;
                }
                long cause = 0;
                if (fieldtext::Whole(f[kCause], cause) != fieldtext::Read::Number && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Invalid field: Statistical Cause '%s'.\n", n,
                            f[kCause].c_str());
                    continue;
                }
                // A cause of 10 reads as a number and is refused here; the log shows the field as
                // text, not the number read.
                if ((cause < 1 || cause > 9) && reject())
                {
                    FireLog(log, "\tRecord Number %ld, Statistical Cause '%s' is outside 1 to 9.\n",
                            n, f[kCause].c_str());
                    continue;
                }
                row[kFireStatisticalCause].SetInt(cause);
                // Latitude and longitude are checked before they are converted.
                struct Position
                {
                    Input input;
                    // The column of the degrees. Minutes and seconds go to the two columns after
                    // it, so the three must stay side by side in FireColumn.
                    FireColumn dd;
                    // Belongs with range below: the log prints that text when this test says no,
                    // so a change to one needs the other.
                    bool (*inRange)(double);
                    const char* range;
                };
                // A continue inside the loop would only move on to the other coordinate, so the
                // failure is carried out of it and the record is left afterwards.
                bool badPosition = false;
                for (const Position& p :
                     {Position{kLatitude, kFireLatDD, LatitudeInRange, kLatitudeRange},
                      Position{kLongitude, kFireLonDD, LongitudeInRange, kLongitudeRange}})
                {
                    const std::string& text = f[p.input];
                    // Each coordinate may be missing on its own; its three columns then stay clear
                    // and the fire is still imported.
                    if (text.empty())
                        continue;
                    double value = 0.0;
                    if (fieldtext::Decimal(text, value, true) != fieldtext::Read::Number)
                    {
                        FireLog(log, "\tRecord Number %ld, Invalid field: %s '%s'.\n", n,
                                kInputNames[p.input], text.c_str());
                        badPosition = true;
                        break;
                    }
                    if (!p.inRange(value))
                    {
                        FireLog(log, "\tRecord Number %ld, %s '%s' is outside %s.\n", n,
                                kInputNames[p.input], text.c_str(), p.range);
                        badPosition = true;
                        break;
                    }
                    // The row holds whole degrees, minutes and seconds, not the decimal number:
                    // 45.5 is 45 degrees, 30 minutes, 0 seconds.
                    int d = 0, m = 0, s = 0;
                    DecimalToDMS(value, d, m, s);
                    row[p.dd].SetInt(d);
                    row[p.dd + 1].SetInt(m);
                    row[p.dd + 2].SetInt(s);
                }
                if (badPosition && reject())
                    continue;

                // Containment is optional and hangs on its date: without one the containment time
                // is not parsed.
                if (!f[kContainDate].empty())
                {
                    int cy = 0, cm = 0, cd = 0;
                    if (!ParseDate(f[kContainDate], cy, cm, cd) && reject())
                    {
                        FireLog(log, "\tRecord Number %ld, Contain date is not valid.\n", n);
                        continue;
                    }
                    if ((cy < 1900 || cy > 2100) && reject())
                    {
                        FireLog(log, "\tRecord Number %ld, Contain date is not valid (bad year).\n",
                                n);
                        continue;
                    }
                    if ((cm < 1 || cm > 12) && reject())
                    {
                        FireLog(log,
                                "\tRecord Number %ld, Contain date is not valid (bad month).\n", n);
                        continue;
                    }
                    if ((cd < 1 || cd > 31) && reject())
                    {
                        FireLog(log, "\tRecord Number %ld, Contain date is not valid (bad day).\n",
                                n);
                        continue;
                    }
                    // As for the discovery, an empty time reads as 13:00, while a time of the
                    // wrong form refuses the whole record.
                    int ch = 13, cmin = 0;
                    if (!ReadTime(f[kContainTime], ch, cmin) && reject())
                    {
                        FireLog(log,
                                "\tRecord Number %ld, Contain Date/Time is not valid: %d/%d/%04d\n",
                                n, cm, cd, cy);
                        continue;
                    }
                    // A date and time that fail this test do not refuse the record: the
                    // containment column stays clear and the fire goes on without it.
                    if (ValidDateTime(cy, cm, cd, ch, cmin))
                    {
                        // Without a time only the day is compared, since the 13:00 filled in may
                        // not have come yet today.
                        const bool later = f[kContainTime].empty()
                                               ? Stamp(cy, cm, cd, 0, 0) > todayStamp
                                               : Stamp(cy, cm, cd, ch, cmin) > nowStamp;
                        if (later && reject())
                        {
                            FireLog(log,
                                    "\tRecord Number %ld, Contain Date/Time is not valid (future): "
                                    "%d/%d/%04d\n",
                                    n, cm, cd, cy);
                            continue;
                        }
                        SetText(row[kFireContain], IsoDateTime(cy, cm, cd, ch, cmin));
                    }
                }
                std::string refused;
                // Two results that must be kept apart: false ends the whole import as cancelled,
                // while a text in refused turns away this record alone.
                if (!stager.Stage(row, n, working, refused, lines.FirstLine()))
                {
                    cancelled = true;
                    break;
                }
                // The last step for a record, so no continue follows; reject is called for its
                // count.
                if (!refused.empty() && reject())
                    FireLog(log, "\tRecord Number %ld, %s\n", n, refused.c_str());
            }

            // Next returns false both at the end of the file and after a read error, and Failed
            // tells them apart. The error counts in the result, but the fires staged before it
            // still go on to the database.
            if (!cancelled && input.Failed())
            {
                LogFireReadError(log, input.LineNumber(), input.Error());
                ++fileErrors;
            }
            // Given once, after the last record, when the count is complete; it is a warning only
            // and adds nothing to the result.
            if (!cancelled && extra.Count() > 0)
                FireLog(log, "\tWarning: %s\n", extra.Warning(width).c_str());
            // The loop pumps only when another record was found, so a cancel during the last one
            // is seen here, before the stager finishes.
            if (!cancelled && !pump())
                cancelled = true;
            if (!cancelled)
            {
                if (working)
                {
                    // The count of records read is over; the progress starts afresh for the work
                    // on the database.
                    working->Reset();
                    working->SetMessage("Updating Database");
                }
                // A file without a valid fire is no cancel: the run goes on to the commit and the
                // totals.
                if (stager.Staged() == 0)
                    FireLog(log, "\tNo valid fires to import!\n");
                else
                    cancelled = !stager.Finish(working);
                // Also taken when Finish was cancelled, but the return of -1 comes before the
                // counts are used.
                moved = stager.Counts();
            }
            // Cancel leaves the transaction to roll back: nothing of the file stays.
            if (!cancelled)
                transaction.Commit();
        }
        catch (const CDBException& e)
        {
            // The transaction object is already gone, without a commit. The counts are set back so
            // that the totals report no fire, and the error keeps the result above 0.
            FireLog(log, "\tError: database error, nothing of this file was imported: %s\n",
                    e.GetErrorMessage().c_str());
            moved = FireMoveCounts();
            ++fileErrors;
        }
        // Reached after a finished, a cancelled and a failed import alike, when the transaction is
        // over.
        EndFireStaging(db);
    }
    std::fclose(in);
    progress.Close();
    // A cancelled run leaves counts as they were and writes no totals.
    if (cancelled)
        return -1;
    if (counts)
    {
        counts->added += moved.appended;
        counts->updated += moved.updated;
    }
    FireLog(log,
            "Processed %ld fire records :\n\tAppended %ld records.\n\tUpdated %ld existing "
            "records.\n\tRejected %ld records for bad data.\n",
            records, moved.appended, moved.updated, rejected);
    LogUnchangedFires(log, moved.unchanged, moved.merged);
    return rejected + fileErrors;
}
