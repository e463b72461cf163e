#include "exchange/RawFireImport.h"

#include "db/Database.h"
#include "exchange/FireCodes.h"
#include "exchange/FireFileImport.h"
#include "exchange/FireRecords.h"
#include "exchange/FireStaging.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace
{
constexpr long kRawAgency = 1;
constexpr std::size_t kRecordLength = 262;
constexpr std::size_t kLongLine = 261;  // read limit of a line in the 80-column form
constexpr std::size_t kShortLine = 109; // read limit of a line in the three-line form

// Reads a line as fgets does with a buffer of limit bytes: up to and including its line feed,
// at most limit - 1 bytes. False at the end of the file with nothing read.
bool ReadLimited(std::FILE* in, std::size_t limit, std::string& line)
{
    line.clear();
    int c;
    while (line.size() + 1 < limit && (c = std::fgetc(in)) != EOF)
    {
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return !line.empty();
}

std::string TrimCrLf(std::string s)
{
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

bool Printable(char c)
{
    return c >= 0x20 && c < 0x7F;
}

bool OnlyBlank(const std::string& s)
{
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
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

void IntField(WxValue& v, std::string_view field, long sign = 1)
{
    const std::string t = TrimRight(field);
    if (!t.empty())
        v.SetInt(sign * firefield::ToLong(t));
}

struct DateParts
{
    int year, month, day, hour, minute;
    bool InRange() const
    {
        return year > 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
    }
    bool Valid() const
    {
        return InRange() && firefield::ValidDateTime(year, month, day, hour, minute);
    }
};

DateParts ReadDate(const std::string& record, std::size_t first)
{
    auto part = [&](std::size_t from, std::size_t n)
    {
        return static_cast<int>(
            firefield::ToLong(std::string_view(record).substr(first - 1 + from, n)));
    };
    return {part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2)};
}

class RawReader
{
public:
    RawReader(CDatabase& db, std::FILE* in, std::FILE* log, RawFireCounts& counts)
        : m_db(db), m_in(in), m_log(log), m_counts(counts), m_codes(db, kRawAgency),
          m_cause(db.Prepare("SELECT 1 FROM [refFStatisticalCause] WHERE [StatisticalCause] = ?1 "
                             "LIMIT 1")),
          m_now(firefield::LocalStamp(platform::Get().Now()))
    {
    }

    // Finds the first record line and the form of the file; false when it has no record.
    bool FindForm()
    {
        std::string line;
        long start;
        do
        {
            start = std::ftell(m_in);
            if (!ReadLimited(m_in, kLongLine, line))
                return false;
        } while (OnlyBlank(line));
        const std::size_t l1 = TrimCrLf(line).size();
        std::size_t l2 = 0, l3 = 0;
        if (ReadLimited(m_in, kLongLine, line))
        {
            l2 = TrimCrLf(line).size();
            if (ReadLimited(m_in, kLongLine, line))
                l3 = TrimCrLf(line).size();
        }
        m_eighty = l1 == 80 && l2 == 80 && l3 == 80;
        std::fseek(m_in, start, SEEK_SET);
        return true;
    }

    // The next record; false when the file ended before it was complete.
    bool ReadRecord(std::string& record)
    {
        ++m_recordNo;
        record.assign(kRecordLength, ' ');
        std::string line;
        if (m_eighty)
        {
            std::size_t n = 0;
            while (n < kRecordLength)
            {
                if (!ReadLimited(m_in, kLongLine, line))
                    return false;
                for (char c : line)
                    if (Printable(c) && n < kRecordLength)
                        record[n++] = c;
            }
            return true;
        }
        static const std::size_t kFirst[3] = {0, 100, 200};
        static const std::size_t kWidth[3] = {100, 100, 62};
        for (int i = 0; i < 3; ++i)
        {
            if (!ReadLimited(m_in, kShortLine, line))
                return false;
            for (std::size_t k = 0; k < kWidth[i] && k < line.size(); ++k)
            {
                if (line[k] == '\n')
                    break;
                if (Printable(line[k]))
                    record[kFirst[i] + k] = line[k];
            }
        }
        return true;
    }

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
            FireLog(m_log, "\tRecord Number %ld, Added New Unit: '%2s Unknown'\n", m_recordNo,
                    unitCode.c_str());
            ++m_counts.newUnits;
        }

        FireRow row;
        row[kFireID].SetInt(++lastId);
        SetText(row[kFireNumber], std::string(Columns(record, 5, 7)));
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
                FireLog(m_log, "\tRecord Number %ld, Added New SubUnit: '%2s Unknown'\n",
                        m_recordNo, code.c_str());
                ++m_counts.newSubunits;
            }
            row[kFireSubunitID].SetInt(subunit);
        }

        const std::string cause(Columns(record, 10, 10));
        if (cause != " ")
        {
            const long value = firefield::ToLong(cause);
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

        IntField(row[kFireGeneralCause], Columns(record, 11, 11));
        IntField(row[kFireSpecificCause], Columns(record, 12, 13));
        IntField(row[kFireClassPeople], Columns(record, 14, 14));
        TextField(row[kFireSizeClass], Columns(record, 15, 15));
        row[kFireTotalAcres].SetReal(firefield::ToDouble(TrimRight(Columns(record, 16, 24))));
        IntField(row[kFireLatDD], Columns(record, 71, 72));
        IntField(row[kFireLatMM], Columns(record, 73, 74));
        IntField(row[kFireLatSS], Columns(record, 75, 76));
        IntField(row[kFireLonDD], Columns(record, 77, 79), -1); // west longitude
        IntField(row[kFireLonMM], Columns(record, 80, 81));
        IntField(row[kFireLonSS], Columns(record, 82, 83));
        TextField(row[kFireTownship], Columns(record, 84, 88));
        TextField(row[kFireRange], Columns(record, 89, 93));
        IntField(row[kFireSection], Columns(record, 94, 95));
        TextField(row[kFireSubSection], Columns(record, 96, 99));
        TextField(row[kFireState], Columns(record, 111, 112));
        IntField(row[kFireCounty], Columns(record, 113, 115));

        // Optional date-times: null when out of range or not a real date and time.
        const std::pair<FireColumn, std::size_t> optional[] = {
            {kFireIgnition, 132},      {kFireFirstAttack, 156},
            {kFireReinforcement, 168}, {kFireDeclareWildlandFire, 180},
            {kFireContain, 192},       {kFireStrategyMet, 204},
            {kFireFireOut, 216}};
        for (const auto& [column, first] : optional)
        {
            const DateParts d = ReadDate(record, first);
            if (d.Valid())
                SetText(row[column],
                        firefield::IsoDateTime(d.year, d.month, d.day, d.hour, d.minute));
        }
        const std::string name = TrimBoth(Columns(record, 228, 247));
        if (!name.empty())
            SetText(row[kFireName], name);
        IntField(row[kFireWildNum], Columns(record, 260, 262));

        stager.Stage(row);
        return 0;
    }

    long m_recordNo = 0;

private:
    CDatabase& m_db;
    std::FILE* m_in;
    std::FILE* m_log;
    RawFireCounts& m_counts;
    FireCodeCache m_codes;
    CStatement m_cause;
    std::int64_t m_now;
    bool m_eighty = false;
};
} // namespace

long ReadRawFile(CDatabase& db, const std::filesystem::path& path, std::FILE* log, long agency,
                 RawFireCounts& counts)
{
    FireFileProgress progress(log, path, "Importing Fire Data");

    long records = 0, bad = 0, duplicates = 0;
    bool cancelled = false;
    EndFireStaging(db);
    {
        const FireImportPragmas pragmas(db);
        BeginFireStaging(db);
        try
        {
            std::FILE* in = std::fopen(path.string().c_str(), "rb");
            if (!in)
                FireLog(log, "\tThe file cannot be opened.\n");
            else
            {
                RawReader reader(db, in, log, counts);
                // Only agency 1 writes RAW records: with any other agency none is read.
                if (agency == kRawAgency && reader.FindForm())
                {
                    long lastId = LastFireId(db);
                    if (lastId == 0)
                        lastId = 1;
                    FireStager stager(db);
                    std::string record;
                    while (!std::feof(in))
                    {
                        if (!progress.Pump())
                            break;
                        if (!reader.ReadRecord(record))
                            break; // a partial record at the end is not parsed
                        if (reader.Parse(record, lastId, stager) < 0)
                            ++bad;
                        ++records;
                        progress.SetCount(records);
                    }
                }
                std::fclose(in);
            }
            duplicates = WriteStagedFires(db, progress.Working(), agency, &cancelled);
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
    return bad;
}

std::string NewFireUnitsText(const RawFireCounts& counts)
{
    std::string text;
    char buf[96];
    if (counts.newUnits > 0)
    {
        std::snprintf(buf, sizeof buf, "\n%ld new Fire Units were created.", counts.newUnits);
        text += buf;
    }
    if (counts.newSubunits > 0)
    {
        std::snprintf(buf, sizeof buf, "\n%ld new Fire SubUnits were created.", counts.newSubunits);
        text += buf;
    }
    return text;
}
