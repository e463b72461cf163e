#include "exchange/RawFireImport.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "exchange/FireCodes.h"
#include "exchange/FireFileImport.h"
#include "exchange/FireNumbers.h"
#include "exchange/FireRecords.h"
#include "exchange/FireStaging.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineInput.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr long kRawAgency = 1;
constexpr std::size_t kRecordLength = 262;
constexpr std::size_t kLongLine = 260;  // longest line of the 80-column form
constexpr std::size_t kShortLine = 108; // longest line of the three-line form
constexpr std::size_t kMaxLine = 4095;  // bytes of a line kept (a record needs far fewer)

bool Printable(char c)
{
    return c >= 0x20 && c < 0x7F;
}

bool OnlyBlank(const std::string& s)
{
    for (char c : s)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

// A line of the file with its number and whole length.
struct RawLine
{
    std::string text;
    long number = 0;
    std::size_t length = 0;
};

// The lines of a file, read ahead as far as a look at the coming lines needs.
class RawLines
{
public:
    explicit RawLines(std::FILE* in) : m_input(in, kMaxLine) {}

    // The line `i` lines ahead (0: the next one); null past the end of the file.
    const RawLine* Peek(std::size_t i)
    {
        while (m_ahead.size() <= i)
        {
            RawLine line;
            if (!m_input.NextLine(line.text))
                return nullptr;
            line.number = m_input.LineNumber();
            line.length = m_input.LineLength();
            m_ahead.push_back(std::move(line));
        }
        return &m_ahead[i];
    }
    // Takes the next n lines.
    void Drop(std::size_t n)
    {
        for (; n > 0 && !m_ahead.empty(); --n)
            m_ahead.pop_front();
    }
    const CLineInput& Input() const { return m_input; }

private:
    CLineInput m_input;
    std::deque<RawLine> m_ahead;
};

// A record gathered from the lines it takes, with what its lines tell of it for the log.
struct Gathered
{
    std::string record;
    std::size_t lines = 0;             // lines taken
    bool complete = false;             // the file did not end within it
    bool refused = false;              // a line too long or a byte that is not printable
    std::vector<std::string> problems; // the log lines of those

    // Whether the record's discovery date (columns 144-151) is eight digits, as every record's
    // is: a record gathered from lines that are not a record's (a stray line shifting them)
    // holds something else there.
    bool LooksLikeRecord() const
    {
        for (std::size_t c = 143; c < 151; ++c)
            if (record[c] < '0' || record[c] > '9')
                return false;
        return true;
    }
};

// The number of an integer field; blank (or a missing-value marker) is 0. False when the field
// is not a whole number.
bool WholeOrBlank(std::string_view field, long& value)
{
    value = 0;
    if (MissingMarker(field))
        return true;
    const fieldtext::Read r = fieldtext::Whole(field, value);
    return r == fieldtext::Read::Number || r == fieldtext::Read::Blank;
}

// Why a position given as degrees, minutes and seconds is refused; empty when it is taken: each
// part a number, 0 or more, minutes and seconds below 60, the whole within the range. Blank parts
// count as 0.
std::string PositionRefusal(std::string_view dd, std::string_view mm, std::string_view ss,
                            double limit, const char* range)
{
    const std::pair<std::string_view, const char*> parts[] = {
        {dd, "degrees"}, {mm, "minutes"}, {ss, "seconds"}};
    long v[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const auto& [text, name] = parts[i];
        if (!WholeOrBlank(text, v[i]))
            return std::string(name) + " '" + std::string(text) + "' are not a number";
        if (v[i] < 0)
            return std::string(name) + " " + std::to_string(v[i]) + " are below 0";
        if (i > 0 && v[i] >= 60)
            return std::string(name) + " " + std::to_string(v[i]) + " are 60 or more";
    }
    if (v[0] + v[1] / 60.0 + v[2] / 3600.0 > limit)
        return std::string("the position is outside ") + range;
    return {};
}

std::string TrimRight(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return std::string(s.substr(0, n));
}

std::string TrimBoth(std::string_view s)
{
    std::string r = TrimRight(s);
    const std::size_t start = r.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : r.substr(start);
}

void SetText(WxValue& v, std::string text)
{
    v.kind = WxValue::Text;
    v.s = std::move(text);
}

// Columns first..last (from 1) of the record.
std::string_view Columns(const std::string& record, std::size_t first, std::size_t last)
{
    return std::string_view(record).substr(first - 1, last - first + 1);
}

void TextField(WxValue& v, std::string_view field)
{
    std::string t = TrimRight(field);
    if (!t.empty())
        SetText(v, std::move(t));
}

struct DateParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    bool read = true; // every group is a number or blank
    bool InRange() const
    {
        return year > 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
    }
    bool Valid() const
    {
        return InRange() && firefield::ValidDateTime(year, month, day, hour, minute);
    }
};

// The five groups of a date-time field; a blank group is 0.
DateParts ReadDate(const std::string& record, std::size_t first)
{
    DateParts d;
    auto part = [&](std::size_t from, std::size_t n, int& value)
    {
        long v = 0;
        if (!WholeOrBlank(std::string_view(record).substr(first - 1 + from, n), v))
            d.read = false;
        value = static_cast<int>(v);
    };
    part(0, 4, d.year);
    part(4, 2, d.month);
    part(6, 2, d.day);
    part(8, 2, d.hour);
    part(10, 2, d.minute);
    return d;
}

// A byte that a RAW record cannot hold: anything but printable text. Dropped or blanked, it would
// shift every later field of the 80-column form or change a name unseen.
bool Unreadable(char c)
{
    return !Printable(c);
}

class RawReader
{
public:
    RawReader(CDatabase& db, std::FILE* in, std::FILE* log, FireRunCounts& counts)
        : m_lines(in), m_log(log), m_counts(counts), m_codes(db, kRawAgency),
          m_cause(db.Prepare("SELECT 1 FROM [refFStatisticalCause] WHERE [StatisticalCause] = ?1 "
                             "LIMIT 1")),
          m_now(firefield::LocalStamp(platform::Get().Now()))
    {
    }

    // Finds the first record line and the form of the file; false when it has no record.
    bool FindForm()
    {
        std::size_t i = 0;
        while (m_lines.Peek(i) && OnlyBlank(m_lines.Peek(i)->text))
            ++i;
        if (!m_lines.Peek(i))
            return false;
        auto length = [this](std::size_t k)
        {
            const RawLine* line = m_lines.Peek(k);
            return line ? line->length : std::size_t{0};
        };
        m_eighty = length(i) == 80 && length(i + 1) == 80 && length(i + 2) == 80;
        return true;
    }

    // The next record; false when the file ended before it was complete. A record with a line
    // longer than its form allows is read (so that the next record begins where it should) but
    // marked refused, with a log line.
    // Blank lines between records are passed over (a record's first line holds its region).
    // A record the file ends in the middle of is named in the log (CutShort). A line that is
    // no line of a record (a page heading such as "PAGE 2" between records) would shift every
    // record after it: a line whose record holds no discovery date where the record beginning
    // at the next line holds one is passed over and named, and the records go on from there.
    bool ReadRecord(std::string& record, bool& refused)
    {
        for (;;)
        {
            std::size_t first = 0;
            while (m_lines.Peek(first) && OnlyBlank(m_lines.Peek(first)->text))
                ++first;
            m_lines.Drop(first);
            const RawLine* line = m_lines.Peek(0);
            if (!line)
                return false;
            Gathered g = Gather(0);
            if (g.complete && !g.LooksLikeRecord())
            {
                std::size_t next = 1;
                while (m_lines.Peek(next) && OnlyBlank(m_lines.Peek(next)->text))
                    ++next;
                if (m_lines.Peek(next))
                    if (const Gathered shifted = Gather(next);
                        shifted.complete && shifted.LooksLikeRecord())
                    {
                        FireLog(m_log,
                                "\tLine Number %ld is no line of a fire record (the record "
                                "beginning at it holds no discovery date, the one beginning at "
                                "line %ld does): passed over\n",
                                line->number, m_lines.Peek(next)->number);
                        ++m_passedOver;
                        m_lines.Drop(1);
                        continue;
                    }
            }
            ++m_recordNo;
            m_recordLine = line->number;
            if (!g.complete)
            {
                m_cutShort = true;
                return false;
            }
            for (const std::string& problem : g.problems)
                FireLog(m_log, "%s", problem.c_str());
            m_lines.Drop(g.lines);
            record = std::move(g.record);
            refused = g.refused;
            return true;
        }
    }

    // The record that the file ended in the middle of, when ReadRecord gave false for it: its
    // number and its first line.
    bool CutShort() const { return m_cutShort; }
    long RecordNumber() const { return m_recordNo; }
    long RecordLine() const { return m_recordLine; }
    // Lines passed over as no line of a record.
    long PassedOver() const { return m_passedOver; }

private:
    // The record whose first line is `start` lines ahead, gathered without taking its lines.
    Gathered Gather(std::size_t start)
    {
        Gathered g;
        g.record.assign(kRecordLength, ' ');
        std::size_t at = start;
        const RawLine* line = nullptr;
        auto tooLong = [&](std::size_t limit)
        {
            if (line->length <= limit)
                return;
            char text[160];
            std::snprintf(text, sizeof text,
                          "\tError: Line Number %ld is longer than %zu characters: it was not "
                          "read.\n",
                          line->number, limit);
            g.problems.emplace_back(text);
            g.refused = true;
        };
        // The first byte that is not printable text refuses the record (the rest of it is
        // still read, so that the next record begins where it should).
        auto unreadable = [&](std::size_t column)
        {
            if (g.refused)
                return;
            g.problems.push_back("\tRecord Number " + std::to_string(m_recordNo + 1) +
                                 ", Line Number " + std::to_string(line->number) +
                                 " holds the byte " +
                                 fieldtext::KeyControlName(line->text, column) + " in column " +
                                 std::to_string(column + 1) + ": a record is printable text.\n");
            g.refused = true;
        };
        if (m_eighty)
        {
            std::size_t n = 0;
            while (n < kRecordLength)
            {
                line = m_lines.Peek(at++);
                if (!line)
                    return g;
                tooLong(kLongLine);
                for (std::size_t k = 0; k < line->text.size() && n < kRecordLength; ++k)
                {
                    if (Unreadable(line->text[k]))
                        unreadable(k);
                    else
                        g.record[n++] = line->text[k];
                }
            }
        }
        else
        {
            static const std::size_t kFirst[3] = {0, 100, 200};
            static const std::size_t kWidth[3] = {100, 100, 62};
            for (int i = 0; i < 3; ++i)
            {
                line = m_lines.Peek(at++);
                if (!line)
                    return g;
                tooLong(kShortLine);
                for (std::size_t k = 0; k < kWidth[i] && k < line->text.size(); ++k)
                {
                    if (Unreadable(line->text[k]))
                        unreadable(k);
                    else
                        g.record[kFirst[i] + k] = line->text[k];
                }
            }
        }
        g.lines = at - start;
        g.complete = true;
        return g;
    }

public:
    const CLineInput& Input() const { return m_lines.Input(); }

    // 0 for a staged record, -2 for an unknown region, -1 for a bad discovery date or cause.
    int Parse(const std::string& record, long& lastId, FireStager& stager)
    {
        const std::string regionCode(Columns(record, 1, 2));
        const long region = m_codes.Region(regionCode);
        if (region == 0)
        {
            FireLog(m_log, "\tRecord Number %ld, %s: '%s'\n", m_recordNo, "Unrecognized Region ID",
                    regionCode.c_str());
            return -2;
        }
        const DateParts found = ReadDate(record, 144);
        if (!found.read)
        {
            FireLog(m_log, "\tRecord Number %ld, %s: '%s'\n", m_recordNo, "Invalid date",
                    std::string(Columns(record, 144, 155)).c_str());
            return -1;
        }
        if (!found.Valid() ||
            firefield::Stamp(found.year, found.month, found.day, found.hour, found.minute) > m_now)
        {
            FireLog(m_log, "\tRecord Number %ld, %s: %d/%d/%04d\n", m_recordNo, "Invalid date",
                    found.month, found.day, found.year);
            return -1;
        }
        bool added = false;
        const std::string unitCode(Columns(record, 3, 4));
        const long unit = m_codes.Unit(region, unitCode, added);
        if (added)
        {
            FireLog(m_log, "\tRecord Number %ld, Added New Unit: '%s'\n", m_recordNo,
                    UnknownFireUnitName(kRawAgency, unitCode).c_str());
            ++m_counts.newUnits;
        }

        FireRow row;
        row[kFireID].SetInt(++lastId);
        // The number without the blanks around it, as every fire reader stores and compares it.
        SetText(row[kFireNumber], firenumber::FromField(Columns(record, 5, 7)));
        row[kFireRegionID].SetInt(region);
        row[kFireUnitID].SetInt(unit);
        SetText(row[kFireDiscovery], firefield::IsoDateTime(found.year, found.month, found.day,
                                                            found.hour, found.minute));
        row[kFireAgencyID].SetInt(kRawAgency);
        SetText(row[kFireYear], std::to_string(found.year));

        if (!TrimRight(Columns(record, 8, 9)).empty())
        {
            std::string code = TrimBoth(Columns(record, 8, 9));
            if (code.size() == 1)
                code = "0" + code;
            const long subunit = m_codes.Subunit(unit, code, added);
            if (added)
            {
                FireLog(m_log, "\tRecord Number %ld, Added New SubUnit: '%s'\n", m_recordNo,
                        UnknownFireSubunitName(kRawAgency, code).c_str());
                ++m_counts.newSubunits;
            }
            row[kFireSubunitID].SetInt(subunit);
        }

        // Acres and the position are checked before anything of them is stored. A fire without
        // its acreage (blank, or a missing-value marker) is refused, as by every fire reader:
        // never 0 acres.
        const std::string acresText = TrimRight(Columns(record, 16, 24));
        double acres = 0.0;
        if (MissingMarker(acresText))
        {
            LogMissingAcres(m_log, m_recordNo);
            return -1;
        }
        if (fieldtext::Decimal(acresText, acres) != fieldtext::Read::Number)
        {
            FireLog(m_log, "\tRecord Number %ld, invalid TOTALACRES: %s is not a number\n",
                    m_recordNo, TrimBoth(acresText).c_str());
            return -1;
        }
        if (!firefield::AcresInRange(acres))
        {
            FireLog(m_log, "\tRecord Number %ld, invalid TOTALACRES: %s is outside %s\n",
                    m_recordNo, TrimBoth(acresText).c_str(), firefield::kAcresRange);
            return -1;
        }
        // Latitude (columns 71-76) and longitude (77-83): degrees, minutes and seconds.
        const struct
        {
            const char* name;
            std::size_t degrees, minutes, seconds, end;
            double limit;
            const char* range;
        } positions[] = {{"LATITUDE", 71, 73, 75, 76, 90.0, "0 to 90 degrees"},
                         {"LONGITUDE", 77, 80, 82, 83, 180.0, "0 to 180 degrees west"}};
        // A missing-value marker written over a whole position ("-99", "-9999") is a position
        // the record does not give, never degrees read from its first digits.
        bool positionGiven[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            const auto& p = positions[i];
            positionGiven[i] = !MissingMarker(Columns(record, p.degrees, p.end));
            if (!positionGiven[i])
                continue;
            if (const std::string why =
                    PositionRefusal(Columns(record, p.degrees, p.minutes - 1),
                                    Columns(record, p.minutes, p.seconds - 1),
                                    Columns(record, p.seconds, p.end), p.limit, p.range);
                !why.empty())
            {
                FireLog(m_log, "\tRecord Number %ld, invalid %s: %s: %s\n", m_recordNo, p.name,
                        std::string(Columns(record, p.degrees, p.end)).c_str(), why.c_str());
                return -1;
            }
        }

        const std::string cause(Columns(record, 10, 10));
        if (cause != " ")
        {
            long value = 0;
            if (fieldtext::Whole(cause, value) != fieldtext::Read::Number)
            {
                FireLog(m_log, "\tRecord Number %ld, invalid statistical cause: %s\n", m_recordNo,
                        cause.c_str());
                return -1;
            }
            m_cause.Reset();
            m_cause.Bind(1, static_cast<std::int64_t>(value));
            const bool defined = m_cause.Step();
            m_cause.Reset();
            if (!defined)
            {
                FireLog(m_log, "\tRecord Number %ld, invalid statistical cause: %s\n", m_recordNo,
                        cause.c_str());
                return -1;
            }
            row[kFireStatisticalCause].SetInt(value);
        }

        // An integer field of blanks is null; one that is not a whole number rejects the
        // record (it is never read by its leading digits).
        auto integer = [&](FireColumn column, std::size_t first, std::size_t last, const char* name,
                           long sign = 1)
        {
            const std::string t = TrimRight(Columns(record, first, last));
            if (MissingMarker(t))
                return true;
            long value = 0;
            if (fieldtext::Whole(t, value) != fieldtext::Read::Number)
            {
                FireLog(m_log, "\tRecord Number %ld, invalid %s: %s\n", m_recordNo, name,
                        t.c_str());
                return false;
            }
            row[column].SetInt(sign * value);
            return true;
        };
        if (!integer(kFireGeneralCause, 11, 11, "general cause") ||
            !integer(kFireSpecificCause, 12, 13, "specific cause") ||
            !integer(kFireClassPeople, 14, 14, "class of people"))
            return -1;
        TextField(row[kFireSizeClass], Columns(record, 15, 15));
        row[kFireTotalAcres].SetReal(acres);
        // The parts of the position are numbers by the range checks above.
        if (positionGiven[0])
        {
            integer(kFireLatDD, 71, 72, "LATITUDE");
            integer(kFireLatMM, 73, 74, "LATITUDE");
            integer(kFireLatSS, 75, 76, "LATITUDE");
        }
        if (positionGiven[1])
        {
            integer(kFireLonDD, 77, 79, "LONGITUDE", -1); // west longitude
            integer(kFireLonMM, 80, 81, "LONGITUDE");
            integer(kFireLonSS, 82, 83, "LONGITUDE");
        }
        TextField(row[kFireTownship], Columns(record, 84, 88));
        TextField(row[kFireRange], Columns(record, 89, 93));
        if (!integer(kFireSection, 94, 95, "section"))
            return -1;
        TextField(row[kFireSubSection], Columns(record, 96, 99));
        TextField(row[kFireState], Columns(record, 111, 112));
        if (!integer(kFireCounty, 113, 115, "county"))
            return -1;

        // Optional date-times: null when out of range or not a real date and time; one whose
        // groups are not numbers rejects the record.
        const struct
        {
            FireColumn column;
            std::size_t first;
            const char* name;
        } optional[] = {{kFireIgnition, 132, "ignition date"},
                        {kFireFirstAttack, 156, "first attack date"},
                        {kFireReinforcement, 168, "reinforcement date"},
                        {kFireDeclareWildlandFire, 180, "declared wildland fire date"},
                        {kFireContain, 192, "containment date"},
                        {kFireStrategyMet, 204, "strategy met date"},
                        {kFireFireOut, 216, "fire out date"}};
        for (const auto& o : optional)
        {
            const DateParts d = ReadDate(record, o.first);
            if (!d.read)
            {
                FireLog(m_log, "\tRecord Number %ld, invalid %s: '%s'\n", m_recordNo, o.name,
                        std::string(Columns(record, o.first, o.first + 11)).c_str());
                return -1;
            }
            if (d.Valid())
                SetText(row[o.column],
                        firefield::IsoDateTime(d.year, d.month, d.day, d.hour, d.minute));
        }
        const std::string name = TrimBoth(Columns(record, 228, 247));
        if (!name.empty())
            SetText(row[kFireName], name);
        if (!integer(kFireWildNum, 260, 262, "wildfire number"))
            return -1;

        if (const std::string refused = stager.Stage(row, m_recordNo, m_recordLine);
            !refused.empty())
        {
            FireLog(m_log, "\tRecord Number %ld, %s\n", m_recordNo, refused.c_str());
            return -1;
        }
        return 0;
    }

    long m_recordNo = 0;
    long m_recordLine = 0;
    bool m_cutShort = false;
    long m_passedOver = 0;

private:
    RawLines m_lines;
    std::FILE* m_log;
    FireRunCounts& m_counts;
    FireCodeCache m_codes;
    CStatement m_cause;
    std::int64_t m_now;
    bool m_eighty = false;
};
} // namespace

long ReadRawFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log, long agency,
                 FireRunCounts& counts)
{
    FireFileProgress progress(log, path, "Importing Fire Data");

    long records = 0, bad = 0, duplicates = 0, staged = 0, fileErrors = 0, passedOver = 0;
    bool cancelled = false;
    EndFireStaging(db);
    {
        const FireImportPragmas pragmas(db);
        BeginFireStaging(db);
        try
        {
            std::FILE* in = platform::OpenPlainForReading(path);
            if (!in)
            {
                FireLog(log, "\tThe file cannot be opened: %s\n",
                        platform::ReadErrorText(path, errno).c_str());
                ++fileErrors;
            }
            else
            {
                RawReader reader(db, in, log, counts);
                // Only agency 1 writes RAW records: with any other agency none is read.
                if (agency == kRawAgency)
                {
                    if (reader.FindForm())
                    {
                        long lastId = LastFireId(db);
                        if (lastId == 0)
                            lastId = 1;
                        FireStager stager(db, log);
                        std::string record;
                        bool refused = false;
                        while (true)
                        {
                            if (!progress.Pump())
                                break;
                            if (!reader.ReadRecord(record, refused))
                            {
                                // A record cut short by the end of the file is not parsed.
                                if (reader.CutShort() && !reader.Input().Failed())
                                {
                                    FireLog(log,
                                            "\tRecord Number %ld (line %ld), the file ends "
                                            "before the record is complete: not read\n",
                                            reader.RecordNumber(), reader.RecordLine());
                                    ++bad;
                                    ++records;
                                }
                                break;
                            }
                            if (refused || reader.Parse(record, lastId, stager) < 0)
                                ++bad;
                            else
                                ++staged;
                            ++records;
                            progress.SetCount(records);
                        }
                    }
                    passedOver = reader.PassedOver();
                    if (reader.Input().Failed())
                    {
                        LogFireReadError(log, reader.Input().LineNumber(), reader.Input().Error());
                        ++fileErrors;
                    }
                    else if (staged == 0 && progress.Pump())
                    {
                        LogNotAFireFile(log, path, "a RAW fire-record file",
                                        records == 0 ? std::string("it holds no record")
                                                     : "none of its " + std::to_string(records) +
                                                           " records could be read");
                        if (records == 0)
                            ++fileErrors;
                    }
                }
                std::fclose(in);
            }
            duplicates = WriteStagedFires(db, progress.Working(), agency, log, &cancelled);
        }
        catch (...)
        {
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
    FireLog(
        log,
        "Processed %ld fire records\n\tAppended %ld fire records.\n\tRejected %ld duplicate fire "
        "records.\n\tRejected %ld fire records for bad data.\n",
        records, records - bad - duplicates, duplicates, bad);
    if (passedOver > 0)
        FireLog(log, "\tPassed over %ld lines that are no fire records.\n", passedOver);
    counts.added += records - bad - duplicates;
    return bad + fileErrors;
}
