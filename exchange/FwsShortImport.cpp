/*
 * Imports a tilde-separated fire file into the database. The reader checks the header line, then
 * filters each line by fire type and hands the chosen ones to a parser that validates the fields
 * and stages one row per fire. Staged rows are written together after the last line, and that step
 * reports the duplicates. Each nonblank record ends in one tally (unselected, staged, bad date or
 * rejected), and the closing log lines and the return value are built from these tallies. Staging
 * must be begun before the first row is staged and ended on every way out, exceptions included.
 */
#include "exchange/FwsShortImport.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/OleDateTime.h"
#include "exchange/FireCodes.h"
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
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
// The agency that scopes the region and unit lookups, is stored in each row and is passed to the
// final write.
constexpr long kFwsAgency = 5;
constexpr std::size_t kMaxField = 79;
constexpr std::size_t kMaxLine = 157; // a line of 158 bytes with its line feed

// The values are positions in the line, counted from 0, and they index the parsed fields and the
// column names in Parse. The order must therefore follow the header; kFieldCount stays last
// because it sizes those arrays.
enum Field
{
    kOrgCode,
    kUnitIdentifier,
    kFireNameField,
    kFireNum,
    kFireSubtype,
    kIgnitionCause,
    kDiscoveryDateTime,
    kLatitude,
    kLongitude,
    kTotalAcres,
    kFieldCount
};

// Kind and text are set together, since a value is read according to its kind.
void SetText(WxValue& v, std::string text)
{
    v.kind = WxValue::Text;
    v.s = std::move(text);
}

// Splits decimal degrees over three integer columns: 45.5 gives 45, 30 and 0.
void Degrees(double value, WxValue& d, WxValue& m, WxValue& s)
{
    int dd = 0, mm = 0, ss = 0;
    firefield::DecimalToDMS(value, dd, mm, ss);
    d.SetInt(dd);
    m.SetInt(mm);
    s.SetInt(ss);
}

// Bad dates are kept apart from other rejections only for the running tallies; the log totals and
// the return value add the two.
enum Outcome
{
    kStaged,
    kBadDate,
    kRejected
};

// Lives for one file, so that the code lookups, the prepared statement and the current time are
// set up once and shared by its records.
class FwsReader
{
public:
    FwsReader(CDatabase& db, std::FILE* log, FireRunCounts& counts)
        : m_log(log), m_counts(counts), m_codes(db, kFwsAgency),
          m_cause(db.Prepare("SELECT 1 FROM [refFStatisticalCause] WHERE [StatisticalCause] = "
                             "?1 LIMIT 1")),
          m_now(COleDateTime(platform::Get().Now()))
    {
    }

    // Checks run from the form of the line to its values and then to the database codes, and the
    // first failure logs its reason and ends the record. The row is staged as the last step, so a
    // refused record leaves none behind. The caller has already chosen the record by its fire
    // type.
    Outcome Parse(const std::string& line, long recordNo, long lineNo, long& lastId,
                  FireStager& stager)
    {
        // An eleventh field would have put every later value into the wrong field.
        if (const std::size_t held = linefields::FieldsHeld(line, '~');
            held > static_cast<std::size_t>(kFieldCount))
        {
            FireLog(
                m_log, "\tRecord Number %ld, %s\n", recordNo,
                linefields::MoreFieldsText(held, static_cast<std::size_t>(kFieldCount)).c_str());
            return kRejected;
        }
        // A line with fewer than ten fields fills the rest with empty strings, which the checks
        // below treat like fields left empty.
        std::array<std::string, kFieldCount> f;
        for (int i = 0; i < kFieldCount; ++i)
            f[static_cast<std::size_t>(i)] = GetTildeField(line, i);

        // No control byte (a tab among them) reaches a stored key, code or name (the unit identifier
        // is not read).
        static const char* const kNames[kFieldCount] = {
            "ORGCODE",       "UNITIDENTIFIER",    "FIRENAME", "FIRENUM",   "FIRESUBTYPE",
            "IGNITIONCAUSE", "DISCOVERYDATETIME", "LATITUDE", "LONGITUDE", "TOTALACRES"};
        for (int i = 0; i < kFieldCount; ++i)
            if (i != kUnitIdentifier &&
                (FireFieldTooLong(m_log, recordNo, kNames[i], f[static_cast<std::size_t>(i)],
                                  kMaxField) ||
                 FireFieldHasControlByte(m_log, recordNo, kNames[i], f[static_cast<std::size_t>(i)],
                                         true)))
                return kRejected;

        // A cause made only of blanks passes this test, because only the fire number is trimmed
        // here; it gets its default further down.
        static const std::pair<Field, const char*> kRequired[] = {
            {kOrgCode, "UNIT"},
            {kFireNum, "FIRENUM"},
            {kIgnitionCause, "IGNITIONCAUSE"},
            {kDiscoveryDateTime, "DISCOVERYDATETIME"}};
        // A fire number of blanks is none: numbers are compared without the blanks around them.
        for (const auto& [field, name] : kRequired)
            if (f[field].empty() || (field == kFireNum && firenumber::FromField(f[field]).empty()))
            {
                FireLog(m_log, "\tRecord Number %ld, could not read %s\n", recordNo, name);
                return kRejected;
            }

        // A time alone is no discovery date.
        COleDateTime found;
        // A time without a date parses to the zero day of OLE dates, 30 December 1899, so the year
        // test turns it away.
        if (!found.ParseDateTime(f[kDiscoveryDateTime]) || found.GetYear() < 1900)
        {
            FireLog(m_log, "\tRecord Number %ld, invalid date\n", recordNo);
            return kBadDate;
        }
        // A discovery at exactly the reader's start time is still accepted.
        if (found > m_now)
        {
            FireLog(m_log, "\tRecord Number %ld, Date is in the furure!\n", recordNo);
            return kBadDate;
        }

        // A number is named by its value; a field that is not a number (or one too large) by its
        // text.
        double latitude = 0.0, longitude = 0.0, acres = 0.0;
        // Logs one of two texts and returns kRejected, so a caller can log and leave in one
        // statement. A latitude of 95 is shown as 95.000000 with its range; "abc" is shown as it
        // was written.
        auto invalid =
            [&](const char* name, Field field, double value, bool finite, const char* range)
        {
            if (finite)
                FireLog(m_log, "\tRecord Number %ld, invalid %s: %f is outside %s\n", recordNo,
                        name, value, range);
            else
                FireLog(m_log, "\tRecord Number %ld, invalid %s: %s is not a number\n", recordNo,
                        name, f[field].c_str());
            return kRejected;
        };
        // An empty field or a missing-value marker gives no value (a marker that is a value of
        // its field, "-99" of a longitude, is that value); text that is not a number is named
        // as it stands.
        bool blank = false;
        // True means the field is usable: a number, or no value at all. Without a value the result
        // is 0.0, which passes the range tests, so only `blank` tells it from a real 0. Each call
        // overwrites `blank`, so it must be copied or tested before the next one. The limits serve
        // only to recognise markers; the callers test the range.
        auto number = [&](Field field, double& value, double low, double high)
        {
            value = 0.0;
            blank = MissingValue(f[field], low, high);
            return blank || fieldtext::Decimal(f[field], value) == fieldtext::Read::Number;
        };
        bool finite = number(kLatitude, latitude, -90.0, 90.0);
        const bool haveLatitude = !blank;
        if (!finite || !firefield::LatitudeInRange(latitude))
            return invalid("LATITUDE", kLatitude, latitude, finite, firefield::kLatitudeRange);
        finite = number(kLongitude, longitude, -360.0, 360.0);
        const bool haveLongitude = !blank;
        if (!finite || longitude < -360.0 || longitude > 360.0)
            return invalid("LONGITUDE", kLongitude, longitude, finite, "-360 to 360 degrees");
        // A fire without its acreage is refused, as by every fire reader: never 0 acres.
        finite = number(kTotalAcres, acres, 0.0, firefield::kMaxFireAcres);
        if (finite && blank)
        {
            LogMissingAcres(m_log, recordNo);
            return kRejected;
        }
        if (!finite || !firefield::AcresInRange(acres))
            return invalid("TOTALACRES", kTotalAcres, acres, finite, firefield::kAcresRange);

        const std::string& orgCode = f[kOrgCode];
        // The region code is the first character of the unit code followed by four zeros: "41560"
        // belongs to "40000". The required-field check has made sure that there is a first
        // character.
        const std::string regionCode = orgCode.substr(0, 1) + "0000";
        const long region = m_codes.Region(regionCode);
        if (region == 0)
        {
            FireLog(m_log, "\tRecord Number %ld, %s: '%s'\n", recordNo, "Unrecognized Region ID",
                    regionCode.c_str());
            return kRejected;
        }
        // An unknown unit is added under its region instead of refusing the fire, which is why the
        // region must be resolved first.
        bool added = false;
        const long unit = m_codes.Unit(region, orgCode, added);
        if (added)
        {
            FireLog(m_log, "\tRecord Number %ld, Added New Unit: '%s'\n", recordNo,
                    UnknownFireUnitName(kFwsAgency, orgCode).c_str());
            ++m_counts.newUnits;
        }

        FireRow row;
        // The number is taken before the cause and the stager have their say, so a record refused
        // below leaves a gap in the ids. They stay unique, but need not be consecutive.
        row[kFireID].SetInt(++lastId);
        SetText(row[kFireNumber], firenumber::FromField(f[kFireNum]));
        row[kFireRegionID].SetInt(region);
        row[kFireUnitID].SetInt(unit);
        row[kFireAgencyID].SetInt(kFwsAgency);
        SetText(row[kFireDiscovery], found.ToIsoText());
        // Derived from the parsed date, so year and discovery date cannot disagree.
        SetText(row[kFireYear], std::to_string(found.GetYear()));
        // Without a coordinate its three columns are left unset; writing the 0.0 held in the
        // variable would place the fire on the equator or the prime meridian.
        if (haveLatitude)
            Degrees(latitude, row[kFireLatDD], row[kFireLatMM], row[kFireLatSS]);
        if (haveLongitude)
            Degrees(longitude, row[kFireLonDD], row[kFireLonMM], row[kFireLonSS]);
        row[kFireTotalAcres].SetReal(acres);

        // Trailing blanks go before the number is read, so "1 " counts as 1.
        std::string cause = f[kIgnitionCause];
        while (!cause.empty() && cause.back() == ' ')
            cause.pop_back();
        if (cause.empty())
            row[kFireStatisticalCause].SetInt(1); // only blanks: taken as lightning
        else
        {
            long code = 0;
            if (fieldtext::Whole(cause, code) != fieldtext::Read::Number || !CauseDefined(code))
            {
                FireLog(m_log, "\tRecord Number %ld, invalid statistical cause: %s\n", recordNo,
                        cause.c_str());
                return kRejected;
            }
            row[kFireStatisticalCause].SetInt(code);
        }
        // Stored whole: a name longer than its column refuses the record (the gate of the stager).
        const std::string name = firefield::Trim(f[kFireNameField]);
        if (!name.empty())
            SetText(row[kFireName], name);
        // The stager answers with the reason for a refusal; an empty text means that it took the
        // row.
        if (const std::string refused = stager.Stage(row, recordNo, lineNo); !refused.empty())
        {
            FireLog(m_log, "\tRecord Number %ld, %s\n", recordNo, refused.c_str());
            return kRejected;
        }
        return kStaged;
    }

private:
    // Looks a cause up once and remembers the answer, including "not defined", so a bad code
    // repeated through a file costs one query.
    bool CauseDefined(long cause)
    {
        const auto it = m_causes.find(cause);
        if (it != m_causes.end())
            return it->second;
        m_cause.Reset();
        m_cause.Bind(1, static_cast<std::int64_t>(cause));
        const bool defined = m_cause.Step();
        // Resetting right after the step ends the read, so the statement does not stay open on the
        // table while other work goes on.
        m_cause.Reset();
        m_causes.emplace(cause, defined);
        return defined;
    }

    std::FILE* m_log;
    FireRunCounts& m_counts;
    FireCodeCache m_codes;
    CStatement m_cause;
    // Answers already found by CauseDefined, true for a cause in the reference table.
    std::map<long, bool> m_causes;
    // Taken once at construction, so every record of the file is held against the same moment.
    COleDateTime m_now;
};
} // namespace

// Fields count from 0, and a field past the end gives the same empty string as an empty one. In
// "A~B~C" field 1 skips one tilde, starts at index 2, stops at the tilde at 3 and gives "B"; field
// 3 gives "".
std::string GetTildeField(const std::string& line, int field)
{
    std::size_t start = 0;
    for (int k = 0; k < field; ++k)
    {
        const std::size_t tilde = line.find('~', start);
        if (tilde == std::string::npos)
            return {};
        start = tilde + 1;
    }
    const std::size_t end = line.find('~', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Returns kImportDeclined when no types are chosen, -1 on cancelling, 1 for a file that cannot be
// opened, is empty or has the wrong header, and otherwise the number of records rejected for bad
// data plus one for a read error. Duplicates and unselected records do not count as errors.
long ReadFwsShortFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log,
                      const FireTypeChooser& chooseTypes, FireRunCounts& counts)
{
    FireTypeFilter filter;
    if (!chooseTypes || !chooseTypes(filter))
        return kImportDeclined;

    // Held by pointer so that it can be released early, before the header error waits for the
    // user.
    auto busy = std::make_unique<platform::BusyCursor>();
    FireFileProgress progress(log, path, "Importing Fire Data",
                              "\n**********************************************\nImport File Name: "
                              "%s\n FWS Short Format\n");

    std::FILE* in = platform::OpenPlainForReading(path);
    if (!in)
    {
        FireLog(log, "\tThe file cannot be opened: %s\n",
                platform::ReadErrorText(path, errno).c_str());
        return 1;
    }
    CLineInput input(in, kMaxLine, CLineInput::Ends::DropBlanks);
    std::string line;
    if (!input.NextLine(line))
    {
        std::fclose(in);
        LogNotAFireFile(log, path, "an FWS short fire file", "it is empty");
        return 1;
    }
    // The header must match exactly.
    if (input.Overlong() || line != kFwsShortHeader)
    {
        std::fclose(in);
        progress.Close();
        busy.reset();
        platform::ShowError("Error. Incorrect Header for FWS Short format.");
        FireLog(log, "\nError. Incorrect Header for FWS Short format.\n");
        return 1;
    }

    // recordNo also counts blank lines, so it can exceed the sum of the tallies. Duplicates are a
    // part of staged, not a further group.
    long recordNo = 0, unselected = 0, staged = 0, badDates = 0, rejected = 0, duplicates = 0;
    long fileErrors = 0;
    bool cancelled = false;
    EndFireStaging(db);
    {
        // Declared in this inner block so that it is destroyed after staging has ended, on the
        // normal path and when an exception passes through.
        const FireImportPragmas pragmas(db);
        BeginFireStaging(db);
        try
        {
            FwsReader reader(db, log, counts);
            // The highest id in use; Parse raises it before use, so with a result of 0 the first
            // fire gets id 2.
            long lastId = LastFireId(db);
            if (lastId == 0)
                lastId = 1;
            FireStager stager(db, log);
            while (true)
            {
                if (!progress.Pump())
                {
                    cancelled = true;
                    break;
                }
                if (!input.NextLine(line))
                    break;
                ++recordNo;
                // An empty line (such as one after the last record) holds no record.
                if (firefield::Trim(line).empty())
                    continue;
                if (input.Overlong())
                {
                    LogFireLineTooLong(log, input.LineNumber(), kMaxLine);
                    ++rejected;
                    continue;
                }
                // Text written in the Western code page is read as such.
                textcoding::ToUtf8(line);
                // A line that ends at or before its fire type is no record whose type could be
                // chosen or not: the end of a record cut short, named.
                if (std::count(line.begin(), line.end(), '~') <= kFireSubtype)
                {
                    // Five tildes are needed, because only the one after the type proves it
                    // complete: a line ending in "~1" might have been cut from "~12".
                    FireLog(log,
                            "\tRecord Number %ld, the record ends at or before its fire type "
                            "(FIRESUBTYPE): a fragment of a record cut short, not read\n",
                            recordNo);
                    ++rejected;
                    progress.SetCount(staged + badDates + rejected);
                    continue;
                }
                // The last line of a file cut short within it: its last field may be cut too
                // ("-11" of a longitude -119.268).
                if (const std::size_t held = linefields::FieldCount(line, '~');
                    !input.Ended() && held < static_cast<std::size_t>(kFieldCount))
                {
                    // Only an unfinished last line is refused here. A short line that was properly
                    // ended goes on, and its absent fields are judged as empty ones.
                    FireLog(log, "\tRecord Number %ld (line %ld), %s\n", recordNo,
                            input.LineNumber(),
                            linefields::CutLineText(held, static_cast<std::size_t>(kFieldCount))
                                .c_str());
                    ++rejected;
                    progress.SetCount(staged + badDates + rejected);
                    continue;
                }
                const std::string type = GetTildeField(line, kFireSubtype);
                long typeCode = 0;
                if (!type.empty() && fieldtext::Whole(type, typeCode) != fieldtext::Read::Number)
                {
                    // A fire type that is not a number is no code of the filter, never its
                    // leading digits.
                    FireLog(log, "\tRecord Number %ld, invalid FIRESUBTYPE: %s\n", recordNo,
                            fieldtext::Shown(type).c_str());
                    ++rejected;
                    progress.SetCount(staged + badDates + rejected);
                    continue;
                }
                // An empty type counts as unselected, not as an error.
                if (type.empty() || !filter.Imports(static_cast<int>(typeCode)))
                {
                    ++unselected;
                    continue;
                }
                switch (reader.Parse(line, recordNo, input.LineNumber(), lastId, stager))
                {
                case kStaged:
                    ++staged;
                    break;
                case kBadDate:
                    ++badDates;
                    break;
                case kRejected:
                    ++rejected;
                    break;
                }
                progress.SetCount(staged + badDates + rejected);
            }
            // A read error adds one to the result, but the records staged before it are still
            // written below.
            if (!cancelled && input.Failed())
            {
                LogFireReadError(log, input.LineNumber(), input.Error());
                ++fileErrors;
            }
            // Cleared after closing, so that the handler below does not close the file a second
            // time if the write throws.
            std::fclose(in);
            in = nullptr;
            bool writeCancelled = false;
            duplicates = WriteStagedFires(db, progress.Working(), kFwsAgency, log, &writeCancelled);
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
        FireLog(log, "Import Cancelled by User\n");
        return -1;
    }
    // With 3 unselected, 10 staged, 1 bad date, 2 rejected and 4 duplicates this reports 16
    // processed, 6 appended, 4 duplicates and 3 with bad data; the 3 unselected follow on a line
    // of their own.
    FireLog(log,
            "Processed %ld fire records\n\tAppended %ld fire records.\n\tRejected %ld duplicate "
            "fire records.\n\tRejected %ld records for bad data.\n",
            unselected + staged + badDates + rejected, staged - duplicates, duplicates,
            rejected + badDates);
    if (unselected > 0)
        FireLog(log, "\tRejected %ld records for unselected record type.\n", unselected);
    // Added to, not set, so the caller's totals can run over several files.
    counts.added += staged - duplicates;
    // Records with a bad date are rejected records like any other.
    return rejected + badDates + fileErrors;
}
