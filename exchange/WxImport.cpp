#include "platform/PlainFile.h"

#include <sys/stat.h>

#include "exchange/WxImport.h"

#include "db/Database.h"
#include "db/DayRain.h"
#include "db/Filters.h"
#include "db/HourlyRain.h"
#include "db/OleDateTime.h"
#include "db/Schema.h"
#include "db/ValueRules.h"
#include "db/WxDerive.h"
#include "db/WxSet.h"
#include "engine/SowSets.h"
#include "exchange/DayChecks.h"
#include "exchange/FwRecord.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineInput.h"
#include "exchange/StagedValues.h"
#include "exchange/WxStaging.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace
{
// The typed values, column texts and lists of the staging statements.
using namespace staged;
using wxstage::kHalfSecond;
using wxstage::Log;

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

double ColumnDate(sqlite3_stmt* st, int i)
{
    const unsigned char* t = sqlite3_column_text(st, i);
    if (!t)
        return 0.0;
    const int n = sqlite3_column_bytes(st, i);
    return COleDateTime::FromIsoText(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n))
        .m_dt;
}

// The columns that a fire-weather record can set; the others stay null in the staging table.
constexpr WxMergeColumn kFwColumns[] = {
    kSOW,      kTemp,           kRH,      kWDir,      kWS,
    kOMC10,    kTmpMax,         kTmpMin,  kRHMax,     kRHMin,
    kPPTDUR,   kPPTAMT,         kSeason,  kGreenHerb, kGreenShrub,
    kCORCT2,   kSolarRadiation, kWetFlag, kGustDir,   kGustSpd,
    kSnowFlag, kPrecipTotal};
constexpr int kFwColumnCount = static_cast<int>(std::size(kFwColumns));

// The staging table of one file. A row is keyed by its line, so that staging a record adds it at
// the end of the table; it holds the station's place in the file's station list, its hour (in
// the order of the stored times), the time as it is stored and the parsed values packed in one
// field (PackStaged), so that staging and reading back a record cost one value each instead of
// one per column; with them, the warnings of its line (values left out, a record cut short) and
// their counts (StagedNotes), told only when the record is stored. The move reads a station's rows
// in time order, rows of one time in the order of the file: when the file gives each station's rows
// together and in time order, as files usually do, those are its lines from the first to the last,
// read without a sort; otherwise an index on station and hour is built once the file is staged
// (StationSpan).
std::string StagingTableSql(const std::string& schema)
{
    return "CREATE TABLE [" + schema +
           "].[cvrTempWx] ([Line] INTEGER PRIMARY KEY,[Station] INTEGER,[Hours] INTEGER,"
           "[ObsDate] TEXT,[Packed] BLOB,[Notes] TEXT,[Counts] INTEGER)";
}

// The page cache of the staging database, in KiB (as a negative cache_size).
constexpr int kStageCacheKiB = -8192;

// The packed values of a staged row: its type and hour, the kind of each value a record can set
// (kFwColumns), then each value that is not null: an integer in as few bytes as it needs (seven
// bits a byte, the sign in the lowest bit), a real in its eight bytes. A staged row so takes a
// third of the bytes it would take with eight bytes a value, and the staging database as much
// less to write and read back.
constexpr std::size_t kPackedMax = 2 + kFwColumnCount * 11;
using Packed = std::array<unsigned char, kPackedMax>;

std::size_t PackStaged(const WxRow& row, Packed& out)
{
    std::size_t n = 0;
    out[n++] = static_cast<unsigned char>(row.obsType.empty() ? 0 : row.obsType[0]);
    out[n++] = static_cast<unsigned char>(row.hour);
    std::size_t payload = n + kFwColumnCount;
    for (int i = 0; i < kFwColumnCount; ++i)
    {
        const WxValue& value = row.v[kFwColumns[i]];
        // A NaN is stored as null, as the database stores it.
        WxValue::Kind kind = value.kind;
        if (kind == WxValue::Real && std::isnan(value.d))
            kind = WxValue::Null;
        if (kind == WxValue::Integer)
        {
            const auto bits = static_cast<std::uint64_t>(value.i);
            std::uint64_t zigzag = (bits << 1) ^ (value.i < 0 ? ~std::uint64_t{0} : 0);
            while (zigzag >= 0x80)
            {
                out[payload++] = static_cast<unsigned char>(zigzag | 0x80);
                zigzag >>= 7;
            }
            out[payload++] = static_cast<unsigned char>(zigzag);
        }
        else if (kind == WxValue::Real)
        {
            std::memcpy(&out[payload], &value.d, 8);
            payload += 8;
        }
        else
            kind = WxValue::Null; // a record sets no text
        out[n++] = static_cast<unsigned char>(kind);
    }
    return payload;
}

// Unpacks what PackStaged wrote into the row's type, hour and values; false when the bytes are
// not such a packing.
bool UnpackStaged(const unsigned char* in, std::size_t size, WxRow& row)
{
    if (!in || size < 2 + kFwColumnCount)
        return false;
    row.obsType.assign(in[0] ? 1 : 0, static_cast<char>(in[0]));
    row.hour = in[1];
    std::size_t payload = 2 + kFwColumnCount;
    for (int i = 0; i < kFwColumnCount; ++i)
    {
        WxValue& value = row.v[kFwColumns[i]];
        const auto kind = static_cast<WxValue::Kind>(in[2 + i]);
        if (kind == WxValue::Null)
        {
            value.kind = WxValue::Null;
            continue;
        }
        value.kind = kind;
        if (kind == WxValue::Integer)
        {
            std::uint64_t zigzag = 0;
            for (int shift = 0;; shift += 7)
            {
                if (payload >= size || shift > 63)
                    return false;
                const unsigned char byte = in[payload++];
                zigzag |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
                if (!(byte & 0x80))
                    break;
            }
            value.i = static_cast<std::int64_t>((zigzag >> 1) ^ (~(zigzag & 1) + 1));
        }
        else if (kind == WxValue::Real && payload + 8 <= size)
        {
            std::memcpy(&value.d, in + payload, 8);
            payload += 8;
        }
        else
            return false;
    }
    return payload == size;
}

// The table of the batches of staged records (CWxImport::StageBatched): a batch is keyed by the
// line of its first record and holds the records of one station, each written as EncodeStaged
// writes it.
std::string BatchTableSql(const std::string& schema)
{
    return "CREATE TABLE [" + schema +
           "].[cvrTempWxBatch] ([Line] INTEGER PRIMARY KEY,[Station] INTEGER,[Records] BLOB)";
}

// Bytes of records a batch holds at most before it is staged.
constexpr std::size_t kBatchBytes = 8192;

void PutNumber(std::string& out, std::uint64_t v)
{
    while (v >= 0x80)
    {
        out += static_cast<char>(static_cast<unsigned char>(v | 0x80));
        v >>= 7;
    }
    out += static_cast<char>(static_cast<unsigned char>(v));
}

bool GetNumber(const unsigned char*& at, const unsigned char* end, std::uint64_t& v)
{
    v = 0;
    for (int shift = 0; at < end && shift <= 63; shift += 7)
    {
        const unsigned char byte = *at++;
        v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// A staged record as the move reads it: from a row of the staging table or from a batch.
struct StagedRecord
{
    const char* iso = nullptr; // the time as stored (null: none)
    std::size_t isoLength = 0;
    const unsigned char* packed = nullptr;
    std::size_t packedSize = 0;
    long line = 0;
    bool hasNotes = false;
    std::string_view notes;
    std::int64_t counts = 0;
};

// A record of a batch: its line, its hours, its time (19 characters), its packed values, its
// notes (their length, 0 for none) and their counts.
void EncodeStaged(std::string& out, long lineNo, std::int64_t hours, const char* iso,
                  const unsigned char* packed, std::size_t packedSize, const std::string& notes,
                  std::int64_t counts)
{
    PutNumber(out, static_cast<std::uint64_t>(lineNo));
    PutNumber(out, static_cast<std::uint64_t>(hours));
    out.append(iso, 19);
    PutNumber(out, packedSize);
    out.append(reinterpret_cast<const char*>(packed), packedSize);
    PutNumber(out, notes.size());
    out += notes;
    PutNumber(out, static_cast<std::uint64_t>(counts));
}

// Reads the record of a batch at `at` into `record` (its hours into `hours`); false when the
// bytes are not such a record.
bool DecodeStaged(const unsigned char*& at, const unsigned char* end, StagedRecord& record,
                  std::int64_t& hours)
{
    std::uint64_t line = 0, h = 0, size = 0, notes = 0, counts = 0;
    if (!GetNumber(at, end, line) || !GetNumber(at, end, h) || end - at < 19)
        return false;
    record.line = static_cast<long>(line);
    hours = static_cast<std::int64_t>(h);
    record.iso = reinterpret_cast<const char*>(at);
    record.isoLength = 19;
    at += 19;
    if (!GetNumber(at, end, size) || static_cast<std::uint64_t>(end - at) < size)
        return false;
    record.packed = at;
    record.packedSize = static_cast<std::size_t>(size);
    at += size;
    if (!GetNumber(at, end, notes) || static_cast<std::uint64_t>(end - at) < notes)
        return false;
    record.hasNotes = notes > 0;
    record.notes = std::string_view(reinterpret_cast<const char*>(at), notes);
    at += notes;
    if (!GetNumber(at, end, counts))
        return false;
    record.counts = static_cast<std::int64_t>(counts);
    return true;
}

// Stages a record as a row of its own (the station's place in the file's list, the hours in the
// order of the stored times).
void InsertStaged(CStatement& st, const StagedRecord& record, std::size_t station,
                  std::int64_t hours)
{
    sqlite3_reset(st.get()); // every parameter is bound again below
    st.Bind(1, static_cast<std::int64_t>(record.line));
    st.Bind(2, static_cast<std::int64_t>(station));
    st.Bind(3, hours);
    // The buffers stay as they are until the statement has run.
    sqlite3_bind_text(st.get(), 4, record.iso, static_cast<int>(record.isoLength), SQLITE_STATIC);
    sqlite3_bind_blob(st.get(), 5, record.packed, static_cast<int>(record.packedSize),
                      SQLITE_STATIC);
    if (!record.hasNotes)
        st.BindNull(6);
    else
        sqlite3_bind_text(st.get(), 6, record.notes.data(), static_cast<int>(record.notes.size()),
                          SQLITE_STATIC);
    st.Bind(7, record.counts);
    st.Step();
}

// The page cache of the import, in KiB (as a negative cache_size).
constexpr int kImportCacheKiB = -24576;
// Stored rows of a station read at a time while its staged rows are merged into them.
constexpr int kStoredChunk = 1024;

// The longest line kept: a longer line keeps its first 1023 characters.
constexpr std::size_t kMaxLine = 1023;

// The import's own settings of the connection while it runs: a page cache of bounded size for
// the writes into WXObs and its index, and the staging table in a temporary file (its pages are
// cached within the same bound), so that the import's memory does not grow with the file. Both
// go back to what they were at the end. The durability of the user's file is left as it is.
class ImportPragmas
{
public:
    explicit ImportPragmas(CDatabase& db) : m_db(db)
    {
        try
        {
            m_cacheSize = ReadPragma("cache_size");
            m_db.ExecuteDirect("PRAGMA cache_size=" + std::to_string(kImportCacheKiB));
            // A change of the temporary store drops the temporary tables of the connection:
            // only done when there are none.
            if (NoTempObjects())
            {
                m_tempStore = ReadPragma("temp_store");
                m_db.ExecuteDirect("PRAGMA temp_store=FILE");
            }
        }
        catch (const CDBException&)
        {
        }
    }
    ~ImportPragmas()
    {
        try
        {
            if (m_cacheSize)
                m_db.ExecuteDirect("PRAGMA cache_size=" + std::to_string(*m_cacheSize));
            if (m_tempStore && NoTempObjects())
                m_db.ExecuteDirect("PRAGMA temp_store=" + std::to_string(*m_tempStore));
        }
        catch (const CDBException&)
        {
        }
    }
    ImportPragmas(const ImportPragmas&) = delete;
    ImportPragmas& operator=(const ImportPragmas&) = delete;

private:
    std::optional<std::int64_t> ReadPragma(const char* name)
    {
        CStatement st = m_db.Prepare(std::string("PRAGMA ") + name);
        if (!st.Step())
            return std::nullopt;
        return sqlite3_column_int64(st.get(), 0);
    }
    bool NoTempObjects()
    {
        CStatement st = m_db.Prepare("SELECT count(*) FROM temp.sqlite_master");
        return st.Step() && sqlite3_column_int64(st.get(), 0) == 0;
    }

    CDatabase& m_db;
    std::optional<std::int64_t> m_cacheSize;
    std::optional<std::int64_t> m_tempStore;
};

} // namespace

// The input of the reader: the first bytes of the file (to choose the mode), then its lines (a
// line ends at a line feed, a carriage return and line feed, or a carriage return alone; the last
// line needs no end) or its 152-byte blocks. A read error ends the input and is kept, and the
// line it broke off is not returned.
// The statements of one file, prepared once.
struct CWxImport::FileStatements
{
    CStatement stage, stagedLines, stagedSorted, existing, nearby, insert, update, stageBatch,
        batchLines;
    std::string table;

    FileStatements(CDatabase& db, const std::string& schema)
    {
        table = "[" + schema + "].[cvrTempWx]";
        const std::string cols = MergeColumnList();
        stage = db.Prepare("INSERT INTO " + table +
                           " ([Line],[Station],[Hours],[ObsDate],[Packed],[Notes],[Counts]) VALUES "
                           "(?1,?2,?3,?4,?5,?6,?7)");
        const std::string batches = "[" + schema + "].[cvrTempWxBatch]";
        stageBatch = db.Prepare("INSERT INTO " + batches +
                                " ([Line],[Station],[Records]) VALUES (?1,?2,?3)");
        batchLines = db.Prepare("SELECT [Records] FROM " + batches +
                                " WHERE [Line] BETWEEN ?2 AND ?3 AND [Station] = ?1 ORDER BY "
                                "[Line]");
        stagedLines = db.Prepare("SELECT [ObsDate],[Packed],[Line],[Notes],[Counts] FROM " + table +
                                 " WHERE [Line] BETWEEN ?2 AND ?3 AND [Station] = ?1 ORDER BY "
                                 "[Line]");
        // The stored rows of a station within a range of dates, a chunk at a time: those after
        // the (date, rowid) of the last row of the previous chunk.
        existing = db.Prepare(
            "SELECT rowid,[ObsDate],[ObsType]" + cols +
            ",[Hour],[DailyObs] FROM [WXObs] WHERE [StationID] = ?1 AND ([ObsDate], rowid) > "
            "(?2, ?4) AND [ObsDate] <= ?3 ORDER BY [ObsDate], rowid LIMIT " +
            std::to_string(kStoredChunk));
        nearby = db.Prepare("SELECT 1 FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] >= ?2 AND "
                            "[ObsDate] <= ?3 LIMIT 1");
        // A new row holds only what a record can set: the other columns are left out.
        std::string fwCols;
        for (WxMergeColumn c : kFwColumns)
            fwCols += ",[" + std::string(kMergeColumnNames[c]) + "]";
        insert = db.Prepare("INSERT INTO [WXObs] ([StationID],[ObsDate],[Hour],[ObsType]" + fwCols +
                            ",[DailyObs],[HourlyPrecip]) VALUES (" +
                            Placeholders(6 + kFwColumnCount) + ")");
        std::string set = "UPDATE [WXObs] SET [StationID]=?1,[ObsDate]=?2,[Hour]=?3,[ObsType]=?4";
        for (int i = 0; i < kMergeColumns; ++i)
            set += ",[" + std::string(kMergeColumnNames[static_cast<std::size_t>(i)]) + "]=?" +
                   std::to_string(5 + i);
        set += ",[DailyObs]=?" + std::to_string(5 + kMergeColumns) + " WHERE rowid=?" +
               std::to_string(6 + kMergeColumns);
        update = db.Prepare(set);
    }
};

namespace
{
// The counts of a staged record's warnings, packed in one value: a record cut short (0 or 1),
// the values left out for their bounds and the daily extremes left out.
struct StagedNotes
{
    long cutShort = 0, dropped = 0, inconsistent = 0;
    // An "R" reading between whole hours (`withinHour`), staged at the hour ending after it; one
    // of minutes 1 to 30 (`endingHour`) goes back to the hour it was taken in when its file is a
    // daily archive (the day's observation of 13:17 is that of 13:00, as an "O" record's is).
    bool endingHour = false;
    bool withinHour = false;
    std::int64_t Pack() const
    {
        return static_cast<std::int64_t>(cutShort) | (static_cast<std::int64_t>(dropped) << 16) |
               (static_cast<std::int64_t>(inconsistent) << 32) |
               (static_cast<std::int64_t>(endingHour ? 1 : 0) << 48) |
               (static_cast<std::int64_t>(withinHour ? 1 : 0) << 49);
    }
    static StagedNotes Unpack(std::int64_t packed)
    {
        StagedNotes n;
        n.cutShort = static_cast<long>(packed & 0xFFFF);
        n.dropped = static_cast<long>((packed >> 16) & 0xFFFF);
        n.inconsistent = static_cast<long>((packed >> 32) & 0xFFFF);
        n.endingHour = ((packed >> 48) & 1) != 0;
        n.withinHour = ((packed >> 49) & 1) != 0;
        return n;
    }
};

// The notes of a station's hourly precipitation, as its hourly rows are counted: the station's
// line, and for each row the file stored a line when its rain is counted over a missing total,
// is left missing or follows a gauge reset.
class RainNotes
{
public:
    void Add(const std::string& station, double t, const hourlyrain::RowRain& rain, bool stored)
    {
        if (!rain.rain)
            ++m_missing;
        else if (!m_known)
        {
            m_known = true;
            m_first = t;
        }
        if (!stored)
            return;
        const std::string note = hourlyrain::NoteText(rain);
        if (!note.empty())
            m_lines +=
                "\tStationID " + station + " Date: " + wxstage::LogTime(t) + ": " + note + "\n";
        // An hour's rain counted from the totals is warned of as a day's amount is; a total
        // above 2 in is no warning.
        if (rain.rain && *rain.rain > 2.0)
        {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Warning: StationID %s Date: %s Precip Amount = %.2f inches "
                          "(> 2.00 inches)\n",
                          station.c_str(), wxstage::LogTime(t).c_str(), *rain.rain);
            m_lines += text;
        }
    }
    void Write(const std::string& station, std::FILE* log)
    {
        if (m_known)
            Log(log,
                "Station: %s, hourly precip counted from the precipitation totals from %s on; "
                "%ld records left missing\n%s",
                station.c_str(), wxstage::LogTime(m_first).c_str(), m_missing, m_lines.c_str());
        else
            Log(log, "Station: %s, unable to calculate hourly precip\n%s", station.c_str(),
                m_lines.c_str());
        *this = RainNotes();
    }

private:
    bool m_known = false;
    double m_first = 0.0;
    long m_missing = 0;
    std::string m_lines;
};

struct ExistingRow
{
    std::int64_t rowid = 0;
    double obsDate = 0.0;
    std::string obsType;
    bool typeNull = true;
    std::array<WxValue, kMergeColumns> v;
    // What the row holds besides: its time as stored, its hour and daily mark (-1: null).
    char isoText[24] = {};
    std::int64_t hour = -1;
    std::int64_t daily = -1;
};

} // namespace

CWxImport::CWxImport(CDatabase& db) : m_db(db)
{
    m_wrccChoice = wxstage::MessageBoxChoice();
}

CWxImport::~CWxImport()
{
    std::free(m_lineBuffer);
}

bool CWxImport::Pump()
{
    if (!m_working)
        return true;
    return m_working->Pump() && !m_working->Cancelled();
}

long CWxImport::ImportFw9Fw13File(const std::filesystem::path& path, std::FILE* log)
{
    std::FILE* in = platform::OpenPlainForReading(path);
    int openError = in ? 0 : errno;
    mode_t found = 0;
    if (openError == platform::kNotPlainFile &&
        platform::PlainFileStatus(path, &found) == platform::kNotPlainFile && S_ISDIR(found))
        openError = EISDIR;
    const long result = ImportInput(path, in, openError, log);
    if (in)
        std::fclose(in);
    return result;
}

long CWxImport::ImportFw9Fw13Stream(const std::filesystem::path& name, std::FILE* in,
                                    std::FILE* log)
{
    return ImportInput(name, in, in ? 0 : EBADF, log);
}

long CWxImport::ImportInput(const std::filesystem::path& path, std::FILE* in, int openError,
                            std::FILE* log)
{
    std::unique_ptr<platform::Working> working =
        platform::Get().StartWorking("Importing Weather Data");
    m_working = working.get();
    if (m_working)
    {
        m_working->Reset();
        m_working->SetMessage("Reading: " + path.string());
        m_working->SetCaption("Importing Weather Data");
    }

    auto dropStaging = [this]
    {
        // The staging database goes with its table, at once, however large the file was.
        try
        {
            m_db.ExecuteDirect("DETACH DATABASE [cvrStage]");
        }
        catch (const CDBException&)
        {
        }
        try
        {
            m_db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrImportKey]");
            m_db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrTempWx]");
            m_db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrTempWxBatch]");
            if (TempWxTableExists(m_db))
                m_db.ExecuteSQL("DROP TABLE [cvrTempWx]");
        }
        catch (const CDBException&)
        {
        }
    };
    dropStaging();
    const ImportPragmas pragmas(m_db);
    // The staging table lives on this connection only: it is never part of the user's file, so
    // staging a large file costs no writes to the database. It has a private temporary
    // database of its own, which a file of any size leaves at once when it is detached; within
    // a transaction of the caller, which allows no attachment, it is a temporary table.
    m_stage = "temp";
    try
    {
        m_db.ExecuteDirect("ATTACH DATABASE '' AS [cvrStage]");
        m_stage = "cvrStage";
        // Large pages: the staged rows go to the file and come back in a sixteenth of the
        // reads and writes (the cache below bounds its memory all the same).
        m_db.ExecuteDirect("PRAGMA [cvrStage].page_size=65536");
        // Nothing of the staging database needs to outlive the connection; a rollback of the
        // staging (a cancel) still works from the journal kept in memory.
        m_db.ExecuteDirect("PRAGMA [cvrStage].journal_mode=MEMORY");
        m_db.ExecuteDirect("PRAGMA [cvrStage].synchronous=OFF");
        m_db.ExecuteDirect("PRAGMA [cvrStage].cache_size=" + std::to_string(kStageCacheKiB));
    }
    catch (const CDBException&)
    {
    }
    m_db.ExecuteDirect(StagingTableSql(m_stage));
    m_db.ExecuteDirect(BatchTableSql(m_stage));

    Log(log,
        "\n*****************************************************************\n"
        "Import File Name: %s\n",
        path.string().c_str());

    m_nRecords = 0;
    m_nStored = 0;
    m_stations.clear();
    m_storedStations.Clear();
    m_nonWeatherLines.clear();
    m_sawWeather = false;
    m_spans.clear();
    m_joinedLines.clear();
    m_stationIndex = 0;
    m_lastStagedStation = 0;
    m_linesInOrder = true;
    m_batched = true;
    m_batch.clear();
    m_now = COleDateTime(platform::Get().Now()).m_dt;
    Counters c;
    bool cancelled = false;

    if (!in)
    {
        if (openError == EISDIR)
            Log(log, "\tError: %s is a folder, not an FW9/FW13 file.\n", path.string().c_str());
        else
            Log(log, "\tError: Unable to open the file: %s\n",
                platform::ReadErrorText(path, openError).c_str());
        m_working = nullptr;
        dropStaging();
        return 1;
    }
    CLineInput input(in, kMaxLine);
    const int firstUnit = input.FirstUnit();
    const bool wide = firstUnit >= 0 && firstUnit <= 256;

    try
    {
        FileStatements statements(m_db, m_stage);
        m_statements = &statements;

        {
            CTransactionScope staged(m_db);
            cancelled = !ReadRecords(input, wide, log, c);
            if (!cancelled)
            {
                FlushBatch();
                staged.Commit();
            }
        }

        if (!cancelled && wxstage::LogReadError(input, c.lines, log))
            ++c.errors;
        else if (!cancelled && c.weatherLines == 0)
        {
            Log(log,
                "\tError: %s is not an FW9/FW13 file: none of its %ld lines is a weather record "
                "(a line starting with W13 or W98).\n",
                path.string().c_str(), c.lines);
            ++c.errors;
        }

        if (!cancelled)
        {
            if (m_working)
            {
                m_working->Reset();
                m_working->SetMessage("Updating Observations...");
            }
            // Each question of where a WRCC id's rows go is asked once in the file: the answer
            // that joins its rows to another id's is the one their move takes.
            const WrccChoice asked = m_wrccChoice;
            std::map<std::string, int> answers;
            m_wrccChoice = [&answers, &asked](const std::string& message, const std::string& vexa,
                                              const std::string& wrcc)
            {
                const auto [it, fresh] = answers.emplace(message, 0);
                if (fresh)
                    it->second = asked ? asked(message, vexa, wrcc) : 0;
                return it->second;
            };
            struct Restore
            {
                WrccChoice& choice;
                const WrccChoice& saved;
                ~Restore() { choice = saved; }
            } restore{m_wrccChoice, asked};
            JoinIdsOfOneStation();
            for (std::size_t index = 0; index < m_stations.size(); ++index)
            {
                const std::string& id = m_stations[index];
                try
                {
                    if (!MoveStation(index, log, c))
                    {
                        cancelled = true;
                        break;
                    }
                }
                catch (const CDBException& e)
                {
                    Log(log,
                        "\tError: database error while storing station %s: nothing of it was "
                        "stored and the import of this file stopped: %s\n",
                        id.c_str(), e.GetErrorMessage().c_str());
                    ++c.errors;
                    break;
                }
            }
        }
        m_statements = nullptr;
    }
    catch (const CDBException& e)
    {
        m_statements = nullptr;
        Log(log, "\tError: database error, the import of this file stopped: %s\n",
            e.GetErrorMessage().c_str());
        ++c.errors;
    }

    if (!cancelled && !Pump())
        cancelled = true;
    // Stopped or not, the totals tell what was stored.
    WriteTotals(log, c);

    working.reset();
    m_working = nullptr;
    m_stations.clear();
    m_storedTimes = {};
    m_given = {};
    m_batch = {};
    dropStaging();
    return cancelled ? -1 : c.errors;
}

namespace
{
bool IsWeatherRecord(std::string_view line)
{
    return line.compare(0, 3, "W13") == 0 || line.compare(0, 3, "W98") == 0;
}

bool IsObservationType(char type)
{
    return type == 'O' || type == 'R' || type == 'F';
}

// Whether the text holds ASCII characters only.
bool AsciiOnly(const std::string& text)
{
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
    return true;
}

// Where an FW9/FW13 record read one character a column has its observation type.
bool TypeWhereItBelongs(const std::string& columns)
{
    return columns.size() >= 22 && IsObservationType(columns[21]);
}
} // namespace

bool CWxImport::ReadRecords(CLineInput& input, bool wide, std::FILE* log, Counters& c)
{
    std::string record;
    record.reserve(kMaxLine + 1);
    // A 16-bit record holding a character beyond one byte, as UTF-8 (empty otherwise).
    std::string wideText;
    // Refuses the record read last for `why`, a reason its columns cannot be read by.
    auto refuse = [&](const std::string& why)
    {
        if (IsWeatherRecord(record))
        {
            ++c.weatherLines;
            NameNonWeatherLines(log);
        }
        Log(log, "\tError: Line Number %ld, %s: not read\n", c.lines, why.c_str());
        ++c.errors;
        ++c.rejected;
    };
    for (;;)
    {
        if (!Pump())
            return false;
        wideText.clear();
        if (wide)
        {
            unsigned char block[152];
            std::size_t got = sizeof block;
            bool cut = false;
            if (!input.NextBlock(block, sizeof block))
            {
                // A file cut within its last block: the columns the block holds are read as a
                // record cut short (stored with its missing fields named, or named as a fragment).
                got = input.Failed() ? 0 : input.TakeRest(block, sizeof block);
                if (got == 0)
                    break;
                cut = true;
            }
            // The characters are the units from the third on; the block has no unit for the
            // 75th column, which reads as a blank. A unit beyond one byte is no character of the
            // Western code page as its low byte ("\u0141" is no "A"): such a record is read as
            // the text it is, below, and one of its characters the page lacks is named.
            record.clear();
            bool beyondByte = false;
            auto unitAt = [&](std::size_t u)
            {
                return static_cast<unsigned>(block[u * 2]) |
                       (u * 2 + 1 < got ? static_cast<unsigned>(block[u * 2 + 1]) << 8 : 0u);
            };
            for (std::size_t u = 2; u < 76 && u * 2 < got; ++u)
            {
                record += static_cast<char>(block[u * 2]);
                beyondByte = beyondByte || unitAt(u) > 0xFF;
            }
            if (!cut)
                record += ' ';
            if (beyondByte)
            {
                for (std::size_t u = 2; u < 76 && u * 2 < got; ++u)
                {
                    unsigned cp = unitAt(u);
                    // A surrogate pair is one character; a lone surrogate none.
                    if (cp >= 0xD800 && cp < 0xDC00 && u + 1 < 76 && (u + 1) * 2 < got &&
                        unitAt(u + 1) >= 0xDC00 && unitAt(u + 1) < 0xE000)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (unitAt(++u) - 0xDC00);
                    else if (cp >= 0xD800 && cp < 0xE000)
                        cp = 0xFFFD;
                    if (cp < 0x80)
                        wideText += static_cast<char>(cp);
                    else if (cp < 0x800)
                    {
                        wideText += static_cast<char>(0xC0 | (cp >> 6));
                        wideText += static_cast<char>(0x80 | (cp & 0x3F));
                    }
                    else if (cp < 0x10000)
                    {
                        wideText += static_cast<char>(0xE0 | (cp >> 12));
                        wideText += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        wideText += static_cast<char>(0x80 | (cp & 0x3F));
                    }
                    else
                    {
                        wideText += static_cast<char>(0xF0 | (cp >> 18));
                        wideText += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                        wideText += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        wideText += static_cast<char>(0x80 | (cp & 0x3F));
                    }
                }
                if (!cut)
                    wideText += ' ';
            }
        }
        else if (!input.NextLine(record))
            break;
        ++c.lines;
        if (!wide && input.Overlong())
        {
            if (IsWeatherRecord(record))
            {
                ++c.weatherLines;
                NameNonWeatherLines(log);
            }
            wxstage::LogOverlongLine(input, c.lines, kMaxLine, true, log);
            ++c.errors;
            ++c.rejected;
            continue;
        }
        if (!wideText.empty())
        {
            if (const std::string foreign =
                    ForeignCharacterText(wideText, "an FW9/FW13 record", 3, 6);
                !foreign.empty())
            {
                refuse(foreign);
                continue;
            }
            record = textcoding::OneByteColumns(wideText);
        }
        // A line of ASCII alone (as records usually are) is its own columns, one byte each: it
        // holds no character that would need one.
        if (!wide && !AsciiOnly(record))
        {
            // A line written in UTF-8 is read one character a column. A character the Western
            // code page lacks (a Cyrillic letter, say) has no column of its own there: every
            // field after it would be read from the wrong columns, the record's type among them.
            if (const std::string foreign =
                    ForeignCharacterText(record, "an FW9/FW13 record", 3, 6);
                !foreign.empty())
            {
                refuse(foreign);
                continue;
            }
            if (const std::string shifted =
                    IsWeatherRecord(record) ? ShiftedColumnsText(record, 3, 6, TypeWhereItBelongs)
                                            : std::string();
                !shifted.empty())
            {
                refuse(shifted);
                continue;
            }
            record = textcoding::OneByteColumns(record);
        }
        StageRecord(record, c.lines, log, c);
    }
    return true;
}

void CWxImport::NameNonWeatherLines(std::FILE* log)
{
    m_sawWeather = true;
    for (const long lineNo : m_nonWeatherLines)
        Log(log, "\tLine Number %ld, not a weather record (W13 or W98 at its start): not read\n",
            lineNo);
    m_nonWeatherLines.clear();
}

bool CWxImport::StageRecord(const std::string& rec, long lineNo, std::FILE* log, Counters& c)
{
    using namespace fwrecord;
    const bool weather = IsWeatherRecord(rec);
    if (weather)
    {
        ++c.weatherLines;
        NameNonWeatherLines(log);
    }
    if (rec.find("-9999") != std::string::npos)
    {
        Log(log, "\tError: Line Number %ld, %s\n", lineNo, importtext::kMissingValue);
        ++c.errors;
        ++c.rejected;
        return false;
    }
    if (!weather)
    {
        // Counted with the other lines that are no weather records; a line of blanks (an
        // editor's last line end, a gap) holds nothing to name. Each other line is named; until
        // the file has shown a weather record its lines wait (a file with none is named as a
        // whole).
        ++c.nonWeather;
        if (rec.find_first_not_of(" \t") == std::string::npos)
            return false;
        if (m_sawWeather)
            Log(log,
                "\tLine Number %ld, not a weather record (W13 or W98 at its start): not read\n",
                lineNo);
        else
            m_nonWeatherLines.push_back(lineNo);
        return false;
    }
    // A weather record is printable text in fixed columns: a control byte (a tab among them) has
    // damaged or shifted its columns, so even its type column cannot be trusted. It is refused
    // with its line, never counted among the disregarded types.
    if (const std::size_t at = KeyControlByte(Field(rec, 4, 9)); at != std::string::npos)
    {
        Log(log,
            "\tError: Line Number %ld, the station id holds a control byte (%s) in column %zu\n",
            lineNo, KeyControlName(rec, at + 3).c_str(), at + 4);
        ++c.errors;
        ++c.rejected;
        return false;
    }
    if (const std::size_t at = KeyControlByte(rec); at != std::string::npos)
    {
        Log(log, "\tError: Line Number %ld, the record holds a control byte (%s) in column %zu\n",
            lineNo, KeyControlName(rec, at).c_str(), at + 1);
        ++c.errors;
        ++c.rejected;
        return false;
    }
    // A record that ends before its type is a fragment (the end of a file cut within a line).
    if (rec.size() < 22)
    {
        Log(log,
            "\tError: Line Number %ld, the record ends at column %zu, before its observation type "
            "in column 22: a fragment of a record cut short, not read\n",
            lineNo, rec.size());
        ++c.errors;
        ++c.rejected;
        return false;
    }
    const char type = rec[21];
    if (type == 'F')
    {
        ++c.forecast;
        Log(log, "\tLine Number %ld, a forecast record (observation type F): not imported\n",
            lineNo);
        return false;
    }
    if (type == 'R')
        ++c.raws;
    else if (type != 'O')
    {
        ++c.otherWeather;
        Log(log,
            "\tLine Number %ld, a weather record of observation type '%s', neither O, R nor F: not "
            "imported\n",
            lineNo, fieldtext::Shown(std::string(1, type)).c_str());
        return false;
    }

    const std::string idField = Field(rec, 4, 9);
    std::string id = Lower(Trim(idField));
    if (id.empty())
    {
        Log(log, "\tError: Line Number %ld, %s\n", lineNo, importtext::kBlankStationId);
        ++c.errors;
        ++c.rejected;
        return false;
    }
    if (!wxstage::StationIdAsText(id))
    {
        Log(log, "\tError: Line Number %ld, the station id '%s' takes more than 6 characters\n",
            lineNo, id.c_str());
        ++c.errors;
        ++c.rejected;
        return false;
    }
    // A character no id shows (a C1 control the single-byte reading gives, a zero-width space, a
    // byte-order mark ...) would make a second station that looks like the first.
    if (const std::size_t at = KeyControlByte(id); at != std::string::npos)
    {
        Log(log, "\tError: Line Number %ld, the station id '%s' holds a control character (%s)\n",
            lineNo, fieldtext::Shown(id).c_str(), KeyControlName(id, at).c_str());
        ++c.errors;
        ++c.rejected;
        return false;
    }
    // Every reader's station ids by one rule.
    if (const std::string refused = StationIdRefusal(id); !refused.empty())
    {
        Log(log, "\tError: Line Number %ld, the station id '%s' %s\n", lineNo,
            fieldtext::Shown(id).c_str(), refused.c_str());
        ++c.errors;
        ++c.rejected;
        return false;
    }
    // Five characters (not bytes: "caf\xC3\xA9" is four) are a five-digit id.
    if (textcoding::Characters(id) == 5)
        id = "0" + id;

    // A date or time field that is not a number (blank included) rejects the record; it is never
    // read as 0 or as its leading digits.
    struct KeyField
    {
        const char* name;
        int first, last;
        long value = 0;
    };
    KeyField year{"year", 10, 13}, month{"month", 14, 15}, day{"day", 16, 17};
    for (KeyField* k : {&year, &month, &day})
    {
        const std::string text = Field(rec, k->first, k->last);
        if (fieldtext::Whole(text, k->value) != fieldtext::Read::Number)
        {
            Log(log, "\tError: Line Number %ld, %s: %s\n", lineNo, importtext::kInvalidDate,
                NotANumberText(k->name, k->first, k->last, text).c_str());
            ++c.errors;
            ++c.badDate;
            return false;
        }
    }
    COleDateTime date;
    bool goodDate = year.value >= 1900 && year.value <= 9999 &&
                    date.SetDate(static_cast<int>(year.value), static_cast<int>(month.value),
                                 static_cast<int>(day.value)) == 0;
    if (goodDate && !m_bEnableFuture && date.m_dt > m_now)
        goodDate = false;
    if (!goodDate)
    {
        Log(log, "\tError: Line Number %ld, %s: %d/%d/%04d\n", lineNo, importtext::kInvalidDate,
            static_cast<int>(month.value), static_cast<int>(day.value),
            static_cast<int>(year.value));
        ++c.errors;
        ++c.badDate;
        return false;
    }
    const int y0 = static_cast<int>(year.value);
    const int mo0 = static_cast<int>(month.value);
    const int d0 = static_cast<int>(day.value);

    // Every other numeric field is read before the station is listed: a record with a field that
    // is not a number leaves no trace but its log line.
    long hourValue = 0;
    const std::string hourText = Field(rec, 18, 19);
    if (fieldtext::Whole(hourText, hourValue) != fieldtext::Read::Number)
    {
        Log(log, "\tError: Line Number %ld, %s : %s\n", lineNo, importtext::kInvalidHour,
            NotANumberText("hour", 18, 19, hourText).c_str());
        ++c.errors;
        ++c.rejected;
        return false;
    }
    // A blank minute is on the hour.
    long minuteValue = 0;
    const std::string minuteText = Field(rec, 20, 21);
    const fieldtext::Read minuteRead = fieldtext::Whole(minuteText, minuteValue);
    if (minuteRead != fieldtext::Read::Number && minuteRead != fieldtext::Read::Blank)
    {
        Log(log, "\tError: Line Number %ld, %s : %s\n", lineNo, importtext::kInvalidMinutes,
            NotANumberText("minute", 20, 21, minuteText).c_str());
        ++c.errors;
        ++c.rejected;
        return false;
    }
    WxRow& row = m_row;
    row.stationId = id;
    for (WxValue& value : row.v)
        value.kind = WxValue::Null;
    const ReadResult read = ReadDataFields(rec, row);
    if (!read.rejection.empty())
    {
        Log(log, "\tError: Line Number %ld, %s\n", lineNo, read.rejection.c_str());
        ++c.errors;
        ++c.rejected;
        return false;
    }
    // The record's values outside their bounds are left out above; the gate of the stored
    // values holds whatever else might pass.
    if (const std::string outside = wxstage::OutOfBounds(row); !outside.empty())
    {
        Log(log, "\tError: Line Number %ld, %s\n", lineNo, outside.c_str());
        ++c.errors;
        ++c.rejected;
        return false;
    }

    // The station's place in the list (the key of its staged rows).
    if (m_stationIndex >= m_stations.size() || m_stations[m_stationIndex] != id)
    {
        const auto at = std::find(m_stations.begin(), m_stations.end(), id);
        m_stationIndex = at - m_stations.begin();
        if (at == m_stations.end())
        {
            m_stations.push_back(id);
            m_spans.emplace_back();
        }
    }

    if (hourValue < 0 || hourValue > 23)
    {
        Log(log, "\tError: Line Number %ld, %s : %d\n", lineNo, importtext::kInvalidHour,
            static_cast<int>(hourValue));
        ++c.errors;
        ++c.rejected;
        return false;
    }
    if (minuteValue < 0 || minuteValue > 60)
    {
        Log(log, "\tError: Line Number %ld, %s : %d\n", lineNo, importtext::kInvalidMinutes,
            static_cast<int>(minuteValue));
        ++c.errors;
        ++c.rejected;
        return false;
    }
    const int hour = static_cast<int>(hourValue);
    const int minute = static_cast<int>(minuteValue);

    // The warnings of the record are told when it is stored (a record that stores nothing, such
    // as one of a file imported again, leaves none).
    std::string notes;
    StagedNotes counts;
    auto note = [&notes, lineNo](const std::string& text)
    { notes += "\tWarning: Line Number " + std::to_string(lineNo) + ", " + text + "\n"; };
    for (const std::string& dropped : read.dropped)
        note(dropped);
    counts.dropped = static_cast<long>(read.dropped.size());
    for (const std::string& contradicting : daycheck::LeaveOutInconsistentExtremes(row.v))
    {
        note(contradicting);
        ++counts.inconsistent;
    }
    if (read.shortAt > 0)
    {
        note("the record ends before column " + std::to_string(read.shortAt) +
             ": its fields from there on are stored as missing");
        counts.cutShort = 1;
    }

    // Minutes 31 and more round up to the next hour (which may be the next day); an hourly
    // reading's minutes past the hour go to the hour ending after it, as every reader counts a
    // reading between whole hours. The whole hour's own reading then makes that hour's row: the
    // move reads the rows of an hour whole hour first.
    int y = y0, mo = mo0, d = d0, h = hour;
    counts.withinHour = type == 'R' && minute != 0;
    counts.endingHour = counts.withinHour && minute < 31;
    if (counts.withinHour)
        m_linesInOrder = false;
    if (minute >= 31 || counts.endingHour)
    {
        if (++h == 24)
        {
            const COleDateTime next(date.m_dt + 1.0);
            if (next.GetYear() > 9999)
            {
                Log(log, "\tError: Line Number %ld, %s: %d/%d/%04d\n", lineNo,
                    importtext::kInvalidDate, mo0, d0, y0);
                ++c.errors;
                ++c.badDate;
                return false;
            }
            y = next.GetYear();
            mo = next.GetMonth();
            d = next.GetDay();
            h = 0;
        }
    }
    char iso[20];
    auto two = [](char* p, int v)
    {
        p[0] = static_cast<char>('0' + v / 10);
        p[1] = static_cast<char>('0' + v % 10);
    };
    two(iso, y / 100);
    two(iso + 2, y % 100);
    iso[4] = '-';
    two(iso + 5, mo);
    iso[7] = '-';
    two(iso + 8, d);
    iso[10] = ' ';
    two(iso + 11, h);
    std::memcpy(iso + 13, ":00:00", 7);
    row.hour = h;
    row.obsType = type == 'R' ? "R" : "O";

    Packed packed;
    const std::size_t packedSize = PackStaged(row, packed);
    // Hours in the order of the stored times (the month and day numbered from 0).
    const std::int64_t hours =
        ((static_cast<std::int64_t>(y) * 12 + (mo - 1)) * 31 + (d - 1)) * 24 + h;

    StationSpan& span = m_spans[m_stationIndex];
    // The time as the move reads it back from the stored form.
    const double time = COleDateTime(y, mo, d, h, 0, 0).m_dt;
    if (span.rows > 0 && m_lastStagedStation == m_stationIndex && hours >= span.lastHours &&
        time - span.lastTime > kHalfSecond && time - span.lastTime < dayrain::kSeriesGap)
        span.closeRows = true;
    span.lastTime = time;
    if (span.rows == 0)
    {
        span.firstLine = lineNo;
        span.firstHours = hours;
        span.firstIso.assign(iso, 19);
        span.lastHours = hours;
        span.lastIso.assign(iso, 19);
    }
    else
    {
        // Rows of another station in between, or a row earlier than the one before it: the
        // lines are not the order of the move.
        if (m_lastStagedStation != m_stationIndex || hours < span.lastHours)
            m_linesInOrder = false;
        if (hours < span.lastHours && span.backLine == 0)
            span.backLine = lineNo;
        if (hours < span.firstHours)
        {
            span.firstHours = hours;
            span.firstIso.assign(iso, 19);
        }
        if (hours > span.lastHours)
        {
            span.lastHours = hours;
            span.lastIso.assign(iso, 19);
        }
    }
    span.lastLine = lineNo;
    ++span.rows;
    m_lastStagedStation = m_stationIndex;

    if (m_batched && !m_linesInOrder)
        Unbatch();
    if (m_batched)
        StageBatched(lineNo, hours, iso, packed.data(), packedSize, notes, counts.Pack());
    else
    {
        StagedRecord record;
        record.line = lineNo;
        record.iso = iso;
        record.isoLength = 19;
        record.packed = packed.data();
        record.packedSize = packedSize;
        record.hasNotes = !notes.empty();
        record.notes = notes;
        record.counts = counts.Pack();
        InsertStaged(m_statements->stage, record, m_stationIndex, hours);
    }
    // The count line is redrawn every hundred records.
    if (m_working && lineNo % 100 == 0)
        m_working->SetCount(lineNo);
    return true;
}

namespace
{
// The precipitation warning of a staged row, added to the station's lines.
void LogLargePrecip(std::string& lines, const WxRow& staged, double t)
{
    const WxValue& amount = staged.v[kPPTAMT];
    if (amount.IsNull() || amount.AsDouble() <= 2.0)
        return;
    char text[160];
    std::snprintf(text, sizeof text,
                  "Warning: StationID %s Date: %s Precip Amount = %.2f inches (> 2.00 inches)\n",
                  staged.stationId.c_str(), wxstage::LogTime(t).c_str(), amount.AsDouble());
    lines += text;
}
} // namespace

void CWxImport::StageBatched(long lineNo, std::int64_t hours, const char* iso,
                             const unsigned char* packed, std::size_t packedSize,
                             const std::string& notes, std::int64_t counts)
{
    if (!m_batch.empty() && (m_batchStation != m_stationIndex || m_batch.size() >= kBatchBytes))
        FlushBatch();
    if (m_batch.empty())
    {
        m_batch.reserve(kBatchBytes + 512);
        m_batchLine = lineNo;
        m_batchStation = m_stationIndex;
    }
    EncodeStaged(m_batch, lineNo, hours, iso, packed, packedSize, notes, counts);
}

void CWxImport::FlushBatch()
{
    if (m_batch.empty())
        return;
    CStatement& st = m_statements->stageBatch;
    sqlite3_reset(st.get());
    st.Bind(1, static_cast<std::int64_t>(m_batchLine));
    st.Bind(2, static_cast<std::int64_t>(m_batchStation));
    sqlite3_bind_blob(st.get(), 3, m_batch.data(), static_cast<int>(m_batch.size()), SQLITE_STATIC);
    st.Step();
    m_batch.clear();
}

void CWxImport::Unbatch()
{
    FlushBatch();
    m_batched = false;
    CTransactionScope unbatch(m_db);
    const std::string batches = "[" + m_stage + "].[cvrTempWxBatch]";
    CStatement all =
        m_db.Prepare("SELECT [Station],[Records] FROM " + batches + " ORDER BY [Line]");
    while (all.Step())
    {
        const auto station = static_cast<std::size_t>(sqlite3_column_int64(all.get(), 0));
        const auto* at = static_cast<const unsigned char*>(sqlite3_column_blob(all.get(), 1));
        const unsigned char* end = at + sqlite3_column_bytes(all.get(), 1);
        while (at < end)
        {
            StagedRecord record;
            std::int64_t hours = 0;
            if (!DecodeStaged(at, end, record, hours))
                throw CDBException("a staged row of the file is damaged");
            InsertStaged(m_statements->stage, record, station, hours);
        }
    }
    all = CStatement();
    m_db.ExecuteDirect("DELETE FROM " + batches);
    unbatch.Commit();
}

void CWxImport::JoinIdsOfOneStation()
{
    // The station each id of the file goes to; a station that two ids reach (its own and its
    // WRCC id) is one gauge, whose readings are counted in one time order: the staged rows of a
    // later id are given to the first, and the later id has none left to move.
    std::map<std::string, std::size_t> firstOf;
    for (std::size_t index = 0; index < m_stations.size(); ++index)
    {
        std::string target, line;
        if (!wxstage::ChooseTarget(m_db, m_stations[index], m_wrccChoice, target, line))
            continue;
        const auto [it, fresh] = firstOf.emplace(target, index);
        if (fresh || m_spans[index].rows == 0)
            continue;
        // The rows of either id are rows of their own from now on.
        if (m_batched)
            Unbatch();
        StationSpan& to = m_spans[it->second];
        StationSpan& from = m_spans[index];
        CStatement lines =
            m_db.Prepare("SELECT [Line] FROM " + m_statements->table + " WHERE [Station] = ?1");
        lines.Bind(1, static_cast<std::int64_t>(index));
        while (lines.Step())
            m_joinedLines[static_cast<long>(sqlite3_column_int64(lines.get(), 0))] = index;
        CStatement give = m_db.Prepare("UPDATE " + m_statements->table +
                                       " SET [Station] = ?1 WHERE [Station] = ?2");
        give.Bind(1, static_cast<std::int64_t>(it->second));
        give.Bind(2, static_cast<std::int64_t>(index));
        give.Step();
        if (to.rows == 0)
            to = from;
        else
        {
            to.rows += from.rows;
            to.firstLine = std::min(to.firstLine, from.firstLine);
            to.lastLine = std::max(to.lastLine, from.lastLine);
            if (from.backLine != 0 && (to.backLine == 0 || from.backLine < to.backLine))
                to.backLine = from.backLine;
            if (from.firstHours < to.firstHours)
            {
                to.firstHours = from.firstHours;
                to.firstIso = from.firstIso;
            }
            if (from.lastHours > to.lastHours)
            {
                to.lastHours = from.lastHours;
                to.lastIso = from.lastIso;
            }
        }
        from = StationSpan{};
        // The joined rows are moved in time order, not in the order of their lines.
        m_linesInOrder = false;
    }
}

bool CWxImport::MoveStation(std::size_t index, std::FILE* log, Counters& c)
{
    const std::string& id = m_stations[index];
    const auto station = static_cast<std::int64_t>(index);
    FileStatements& s = *m_statements;
    // The station's row, when it is new, and its observations are stored together; the totals
    // count them once they are committed.
    CTransactionScope move(m_db);
    wxstage::MatchResult match;
    if (!wxstage::MatchStation(m_db, id, log, m_wrccChoice, match))
    {
        // The user skipped the station: its records are counted, none is stored.
        c.skipped += m_spans[index].rows;
        return true;
    }
    const long regHour = match.regularHour;
    const std::string& target = match.target;
    auto counted = [this, &c, &match]
    {
        if (match.added)
            ++c.newStations;
        // A station reached under two ids of the file is one station.
        if (m_storedStations.Add(match.target))
            ++c.stations;
    };

    // The staged dates, and the stored rows of the station within them.
    const StationSpan& span = m_spans[index];
    if (span.rows == 0)
    {
        move.Commit();
        Log(log, "%s", match.addedLog.c_str());
        counted();
        return true;
    }
    const double first = COleDateTime::FromIsoText(span.firstIso).m_dt;
    const double last = COleDateTime::FromIsoText(span.lastIso).m_dt;

    // The station's stored rows within the staged dates, read a chunk at a time as the merge
    // moves forward, so that a station with many rows costs no more memory than a few.
    std::vector<ExistingRow> stored;
    stored.reserve(kStoredChunk);
    // An hour before the staged dates: a daily archive's reading staged at the hour ending after
    // it is set back into its own.
    std::string chunkEndDate = IsoOf(first - 1.0 / 24.0 - 1.0 / 86400.0);
    std::int64_t chunkEndRowid = std::numeric_limits<std::int64_t>::min();
    const std::string rangeEnd = IsoOf(last + 1.0 / 86400.0);
    bool storedExhausted = false;
    auto readChunk = [&]
    {
        stored.clear();
        s.existing.Reset();
        s.existing.Bind(1, target);
        s.existing.Bind(2, chunkEndDate);
        s.existing.Bind(3, rangeEnd);
        s.existing.Bind(4, chunkEndRowid);
        while (s.existing.Step())
        {
            sqlite3_stmt* st = s.existing.get();
            ExistingRow& r = stored.emplace_back();
            r.rowid = sqlite3_column_int64(st, 0);
            r.obsDate = ColumnDate(st, 1);
            r.typeNull = sqlite3_column_type(st, 2) == SQLITE_NULL;
            r.obsType = ColumnText(st, 2);
            for (int i = 0; i < kMergeColumns; ++i)
                ReadValue(st, 3 + i, r.v[static_cast<std::size_t>(i)]);
            chunkEndDate = ColumnText(st, 1);
            const std::size_t isoLength = std::min(chunkEndDate.size(), sizeof r.isoText - 1);
            std::memcpy(r.isoText, chunkEndDate.data(), isoLength);
            r.isoText[isoLength] = 0;
            auto intOrNull = [st](int column) -> std::int64_t
            {
                return sqlite3_column_type(st, column) == SQLITE_INTEGER
                           ? sqlite3_column_int64(st, column)
                           : -1;
            };
            r.hour = intOrNull(3 + kMergeColumns);
            r.daily = intOrNull(4 + kMergeColumns);
            chunkEndRowid = r.rowid;
        }
        s.existing.Reset();
        storedExhausted = stored.size() < static_cast<std::size_t>(kStoredChunk);
    };
    readChunk();

    // When the station has no rows within a day of the staged dates, the rows of the
    // hourly-precipitation pass below are exactly the rows inserted here, in the same order: their
    // hourly precipitation is then counted as they are written, and the pass is spared. A value
    // the pass would read otherwise than it is held here leaves the rest to the pass.
    bool derive = false;
    if (stored.empty())
    {
        s.nearby.Reset();
        s.nearby.Bind(1, target);
        s.nearby.Bind(2, IsoOf(first - 1.0));
        s.nearby.Bind(3, IsoOf(last + 1.0));
        derive = !s.nearby.Step();
        s.nearby.Reset();
    }
    // Whether the file gives the station as a daily archive: none of its records lies less than
    // half a day from another. An "R" record of such a file is the reading of its day at the
    // regular hour, whose amount is the rain of its 24 hours; in a file of hourly readings it is
    // an hour, whose amount is the running total of the gauge (stored as such, PrecipTotal).
    bool dailyArchive = true;
    if (m_linesInOrder)
        // The lines are the station's rows in time order: staging saw each row beside the one
        // before it.
        dailyArchive = !span.closeRows;
    else
    {
        std::vector<double> times;
        CStatement staged =
            m_db.Prepare("SELECT [ObsDate] FROM " + s.table + " WHERE [Station] = ?1");
        staged.Bind(1, station);
        while (staged.Step())
            times.push_back(ColumnDate(staged.get(), 0));
        std::sort(times.begin(), times.end());
        for (std::size_t i = 1; i < times.size() && dailyArchive; ++i)
            if (times[i] - times[i - 1] > kHalfSecond &&
                times[i] - times[i - 1] < dayrain::kSeriesGap)
                dailyArchive = false;
    }

    hourlyrain::RainFromTotals hourlyRain;
    // The rain of 24 hours of the rows as they are written (while `derive` holds), and the rows
    // the row after them made rows of an hourly series after they were written.
    wxstage::DayRainAsWritten dayRain;
    RainNotes notes;
    // The times of the rows this file stored (added, or merged into), in time order: the notes
    // of the pass name these.
    std::vector<double>& storedTimes = m_storedTimes;
    storedTimes.clear();
    storedTimes.reserve(static_cast<std::size_t>(span.rows));
    // What the file gave at each of its times, in time order, and whether the row of that time
    // holds it: the pass counts the hours from these totals only.
    std::vector<CWxSet::ImportReading>& given = m_given;
    given.clear();
    given.reserve(static_cast<std::size_t>(span.rows));

    double previous = COleDateTime(1900, 1, 1, 1, 1, 1).m_dt;
    std::size_t k = 0;
    bool cancelled = false;
    // Rows added, rows of the file merged into a stored row (filling or replacing some of its
    // values), and rows that met a stored row holding every value they give: nothing of those
    // is stored.
    long appended = 0, merged = 0, unchanged = 0, replaced = 0;
    if (!m_linesInOrder && !s.stagedSorted)
    {
        m_db.ExecuteDirect("CREATE INDEX [" + m_stage +
                           "].[cvrTempWxStationHour] ON [cvrTempWx] ([Station],[Hours])");
        s.stagedSorted =
            m_db.Prepare("SELECT [ObsDate],[Packed],[Line],[Notes],[Counts] FROM " + s.table +
                         " WHERE [Station] = ?1 ORDER BY [Hours],([Counts] >> 49) & 1,[Line]");
    }
    CStatement& rows = m_batched ? s.batchLines : m_linesInOrder ? s.stagedLines : s.stagedSorted;
    rows.Reset();
    rows.Bind(1, station);
    if (m_batched || m_linesInOrder)
    {
        rows.Bind(2, static_cast<std::int64_t>(span.firstLine));
        rows.Bind(3, static_cast<std::int64_t>(span.lastLine));
    }
    WxRow staged; // the columns a record cannot set stay null
    staged.stationId = id;
    ExistingRow fresh;
    char isoBuffer[32];
    // The lines of the station's records, told once its rows are committed, and the counts of
    // their warnings.
    std::string stationLog;
    // The first line that goes back in time is named: the records are taken in time order.
    if (span.backLine != 0)
        stationLog += "\tNote: Line Number " + std::to_string(span.backLine) + ", StationID " +
                      id + " goes back in time: the station's records are taken in time order, "
                           "not in the order of the file.\n";
    StagedNotes noted;
    long written = 0; // rows inserted or updated
    // The station's staged records one after the other: the rows of the staging table, or the
    // records of its batches.
    StagedRecord record;
    const unsigned char* batchAt = nullptr;
    const unsigned char* batchEnd = nullptr;
    auto nextRecord = [&]
    {
        sqlite3_stmt* st = rows.get();
        if (!m_batched)
        {
            if (!rows.Step())
                return false;
            record.iso = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            record.isoLength = static_cast<std::size_t>(sqlite3_column_bytes(st, 0));
            record.packed = static_cast<const unsigned char*>(sqlite3_column_blob(st, 1));
            record.packedSize = static_cast<std::size_t>(sqlite3_column_bytes(st, 1));
            record.line = static_cast<long>(sqlite3_column_int64(st, 2));
            const unsigned char* notes = sqlite3_column_text(st, 3);
            record.hasNotes = notes != nullptr;
            record.notes =
                notes ? std::string_view(reinterpret_cast<const char*>(notes),
                                         static_cast<std::size_t>(sqlite3_column_bytes(st, 3)))
                      : std::string_view();
            record.counts = sqlite3_column_int64(st, 4);
            return true;
        }
        while (batchAt == batchEnd)
        {
            if (!rows.Step())
                return false;
            batchAt = static_cast<const unsigned char*>(sqlite3_column_blob(st, 0));
            batchEnd = batchAt + sqlite3_column_bytes(st, 0);
        }
        std::int64_t hours = 0;
        if (!DecodeStaged(batchAt, batchEnd, record, hours))
            throw CDBException("a staged row of the file is damaged");
        return true;
    };
    while (nextRecord())
    {
        if (!Pump())
        {
            cancelled = true;
            break;
        }
        // The staged time text is already in the stored form.
        const char* isoText = record.iso;
        const int isoLength = static_cast<int>(record.isoLength);
        const COleDateTime stagedAt =
            isoText ? COleDateTime::FromIsoText(isoText, static_cast<std::size_t>(isoLength))
                    : COleDateTime::FromIsoText("", 0);
        staged.obsDate = stagedAt.m_dt;
        bool isoValid = stagedAt.IsValid();
        std::memcpy(isoBuffer, isoText, static_cast<std::size_t>(std::min(isoLength, 31)));
        isoBuffer[std::min(isoLength, 31)] = 0;
        if (!UnpackStaged(record.packed, record.packedSize, staged))
            throw CDBException("a staged row of the file is damaged");
        const bool stagedTypeNull = staged.obsType.empty();
        const long lineNo = record.line;
        // A record of another id of the station is named by its own id.
        if (!m_joinedLines.empty())
        {
            const auto joined = m_joinedLines.find(lineNo);
            staged.stationId = joined == m_joinedLines.end() ? id : m_stations[joined->second];
        }
        const StagedNotes staging = StagedNotes::Unpack(record.counts);
        if (dailyArchive && staging.endingHour)
        {
            staged.obsDate = staged.obsDate - 1.0 / 24.0;
            staged.hour = (staged.hour + 23) % 24;
            const std::string back = IsoOf(staged.obsDate);
            std::memcpy(isoBuffer, back.c_str(), std::min<std::size_t>(back.size() + 1, 32));
            isoValid = COleDateTime::FromIsoText(isoBuffer, std::strlen(isoBuffer)).IsValid();
        }

        ++m_nRecords;
        ++m_nRunRecords;
        if (m_working && (m_nRecords % 100) == 0)
            m_working->SetCount(m_nRecords);

        const double t = staged.obsDate;
        if (staging.withinHour && std::fabs(t - previous) <= kHalfSecond)
        {
            // A reading within the hour whose own reading the file gives: its rain is in that
            // reading's total.
            stationLog += "\tLine Number " + std::to_string(lineNo) + ", StationID " +
                          staged.stationId + " Date: " + wxstage::LogTime(t) +
                          " a reading within the hour ending then: its rain is in the total of "
                          "the hour's own record\n";
            continue;
        }
        if (t < previous || t - previous <= kHalfSecond)
        {
            ++c.duplicates;
            ++c.errors;
            Log(log,
                "ERROR: Line Number %ld, StationID %s Date: %s duplicate record rejected (time "
                "duplicate)\n",
                lineNo, staged.stationId.c_str(), wxstage::LogTime(t).c_str());
            continue;
        }
        previous = t;

        // An hourly reading gives the running total of the gauge, no rain of 24 hours: its
        // amount is the gauge's total and its duration is not the day's (the day's rain and wet
        // hours are counted from the hourly rain, dayrain).
        const bool readingR =
            !stagedTypeNull && (staged.obsType[0] == 'R' || staged.obsType[0] == 'r');
        const bool dailyR = readingR && dailyArchive;
        if (readingR && !dailyR)
            staged.v[kPPTDUR].kind = WxValue::Null;
        else if (dailyR && !staged.v[kPrecipTotal].IsNull())
        {
            // The reading is the day's amount, under the day's bound.
            const double amount = staged.v[kPrecipTotal].AsDouble();
            staged.v[kPrecipTotal].kind = WxValue::Null;
            if (rules::kPrecipAmount.Contains(amount))
                staged.v[kPPTAMT].SetReal(amount);
            else
            {
                char text[200];
                std::snprintf(text, sizeof text,
                              "\tLine Number %ld, StationID %s Date: %s precipitation amount "
                              "%.2f is outside %s: not stored\n",
                              lineNo, staged.stationId.c_str(), wxstage::LogTime(t).c_str(), amount,
                              rules::kPrecipAmount.text);
                stationLog += text;
            }
        }
        const WxMergeColumn rainColumn = readingR && !dailyR ? kPrecipTotal : kPPTAMT;

        // The next chunk is read only once every row of this one lies before t: the rows added
        // so far all lie before the last row read, so no chunk ever holds one of them.
        for (;;)
        {
            while (k < stored.size() && stored[k].obsDate < t - kHalfSecond)
                ++k;
            if (k < stored.size() || storedExhausted)
                break;
            readChunk();
            k = 0;
        }
        ExistingRow* row;
        const bool meets = k < stored.size() && stored[k].obsDate - t <= kHalfSecond;
        if (meets)
            row = &stored[k];
        else
        {
            fresh.rowid = 0;
            fresh.obsDate = t;
            fresh.obsType.clear();
            fresh.typeNull = true;
            for (WxValue& value : fresh.v)
                value.kind = WxValue::Null;
            row = &fresh;
            ++appended;
        }

        // Whether the stored row held a gauge's reading before the merge: its rain may then have
        // been counted over hours before it.
        const bool storedGauge = meets && !row->v[kPrecipTotal].IsNull();
        // Merge: a staged "O" replaces a stored row of another type; otherwise only the stored
        // nulls are filled. A null staged value never clears a stored one.
        bool replace = false;
        bool changed = !meets;
        if (!stagedTypeNull && row->typeNull)
        {
            row->obsType = staged.obsType;
            row->typeNull = false;
            changed = true;
        }
        else if (!stagedTypeNull && staged.obsType == "O" && row->obsType != "O")
        {
            row->obsType = staged.obsType;
            row->typeNull = false;
            replace = true;
            changed = true;
        }
        // A stored row of another type keeps its own rain (the file's total is not its count):
        // it takes no gauge reading, which would tell the day's rain that its rain is the
        // gauge's rise over the hours before it.
        const bool otherType =
            meets && !replace && !row->typeNull && !stagedTypeNull && !row->obsType.empty() &&
            std::toupper(static_cast<unsigned char>(row->obsType[0])) !=
                std::toupper(static_cast<unsigned char>(staged.obsType[0]));
        for (int i = 0; i < kMergeColumns; ++i)
        {
            const WxValue& from = staged.v[static_cast<std::size_t>(i)];
            WxValue& to = row->v[static_cast<std::size_t>(i)];
            if (i == kPrecipTotal && otherType)
                continue;
            if (!from.IsNull() && (replace || to.IsNull()))
            {
                to = from;
                changed = true;
            }
        }
        if (replace)
            ++replaced;
        if (meets)
            ++(changed ? merged : unchanged);
        // Values of the record that the stored row of its hour holds otherwise are kept as
        // stored: the line is named with them.
        if (meets && !replace)
        {
            const std::string differing = wxstage::DifferingValues(staged.v, row->v);
            if (!differing.empty())
                stationLog +=
                    "\tLine Number " + std::to_string(lineNo) + ", StationID " + staged.stationId +
                    " Date: " + wxstage::LogTime(t) +
                    (changed ? " merged into the stored observation of this hour, which keeps "
                               "its other values: "
                             : " duplicate record rejected (the station holds this hour with "
                               "other values: ") +
                    differing + (changed ? "\n" : ")\n");
        }
        // What the record stored is told with its warnings; a record that stored nothing (one of
        // a file imported again) leaves none.
        if (!meets || changed)
        {
            if (record.hasNotes)
                stationLog += record.notes;
            const StagedNotes counts = StagedNotes::Unpack(record.counts);
            noted.cutShort += counts.cutShort;
            noted.dropped += counts.dropped;
            noted.inconsistent += counts.inconsistent;
        }

        const int hour = staged.hour;
        std::string type = row->obsType;
        for (char& ch : type)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const int daily =
            !row->typeNull && (type == "O" || (type == "R" && hour == regHour)) ? 1 : 0;
        {
            // The file's total (or 24 hours' amount), as the pass reads it back; the row holds it
            // when its amount and its type are the file's.
            CWxSet::ImportReading reading;
            reading.time = t;
            // A daily archive's "R" reading is a reading of 24 hours, as an "O" record is.
            reading.type = staged.obsType == "O" || dailyR ? 'O' : 'R';
            reading.added = !meets;
            reading.gauge = !meets || storedGauge;
            const WxValue& amount = staged.v[rainColumn];
            if (!amount.IsNull() && amount.kind != WxValue::Text && !std::isnan(amount.AsDouble()))
            {
                reading.value = amount.AsDouble();
                const WxValue& kept = row->v[rainColumn];
                reading.holds =
                    !kept.IsNull() && kept.kind != WxValue::Text &&
                    static_cast<float>(kept.AsDouble()) == static_cast<float>(amount.AsDouble()) &&
                    !type.empty() &&
                    type[0] == (stagedTypeNull
                                    ? type[0]
                                    : std::toupper(static_cast<unsigned char>(staged.obsType[0])));
            }
            given.push_back(reading);
        }

        std::optional<double> hourly;
        if (derive)
        {
            const WxValue& reading = row->v[rainColumn];
            if (meets || reading.kind == WxValue::Text || !isoValid)
                derive = false;
            else if (type == "R" || type == "O")
            {
                // Read back as the pass reads it: in single precision, a NaN stored as null.
                hourlyrain::Reading r;
                r.time = t;
                if (!reading.IsNull() && !std::isnan(reading.AsDouble()))
                    r.total = static_cast<double>(static_cast<float>(reading.AsDouble()));
                const hourlyrain::RowRain rain =
                    type == "R" && !dailyR ? hourlyRain.Row(r) : hourlyRain.Daily(t, r.total);
                hourly = rain.rain;
                notes.Add(target, t, rain, true);

                dayRain.Count(t, type == "O", hourly, type == "R" && !dailyR && r.total.has_value(),
                              row->v);
            }
        }

        // A stored row that the merge leaves as it is (a file imported again) is not written
        // again: it already holds what the update would write.
        if (meets && !changed && row->hour == hour && row->daily == daily &&
            std::strcmp(row->isoText, isoBuffer) == 0)
            continue;
        CStatement& w = meets ? s.update : s.insert;
        sqlite3_reset(w.get()); // every parameter is bound again below
        // The texts stay as they are until the statement has run.
        sqlite3_bind_text(w.get(), 1, target.data(), static_cast<int>(target.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(w.get(), 2, isoBuffer, -1, SQLITE_STATIC);
        w.Bind(3, static_cast<std::int64_t>(hour));
        if (row->typeNull)
            w.BindNull(4);
        else
            sqlite3_bind_text(w.get(), 4, row->obsType.data(),
                              static_cast<int>(row->obsType.size()), SQLITE_STATIC);
        if (meets)
        {
            for (int i = 0; i < kMergeColumns; ++i)
                BindValue(w, 5 + i, row->v[static_cast<std::size_t>(i)]);
            w.Bind(5 + kMergeColumns, static_cast<std::int64_t>(daily));
            w.Bind(6 + kMergeColumns, row->rowid);
        }
        else
        {
            for (int i = 0; i < kFwColumnCount; ++i)
                BindValue(w, 5 + i, row->v[kFwColumns[i]]);
            w.Bind(5 + kFwColumnCount, static_cast<std::int64_t>(daily));
            if (hourly)
                w.Bind(6 + kFwColumnCount, *hourly);
            else
                w.BindNull(6 + kFwColumnCount);
        }
        w.Step();
        ++written;
        storedTimes.push_back(t);
        if (!meets || changed)
            LogLargePrecip(stationLog, staged, t);
    }
    rows.Reset();
    if (cancelled)
        return false; // the scope rolls the station back
    // The derived columns are stored with the observations they come from: a station is in the
    // database with them or not at all, whenever the import stops. A station whose rows the file
    // left as they were (a file imported again) keeps what was derived before, and its notes are
    // not written again.
    try
    {
        if (written > 0)
        {
            if (derive)
                notes.Write(target, log);
            Derive(target, first, last, derive, dayRain.Undecided(), storedTimes, given, log);
        }
    }
    catch (const CDBException& e)
    {
        Log(log,
            "\tError: database error while deriving the hourly precipitation and state of weather "
            "of station %s; nothing of the station was stored: %s\n",
            target.c_str(), e.GetErrorMessage().c_str());
        ++c.errors;
        return true; // the scope rolls the station back
    }
    move.Commit();
    Log(log, "%s", stationLog.c_str());
    Log(log, "%s", match.addedLog.c_str());
    counted();
    c.cutShort += noted.cutShort;
    c.dropped += noted.dropped;
    c.inconsistent += noted.inconsistent;
    c.appended += appended;
    c.merged += merged;
    c.duplicates += unchanged;
    c.replaced += replaced;
    // What the file stored: the rows added and those its values were merged into. A record
    // whose every value the stored row held already stored nothing.
    m_nStored += appended + merged;
    m_nRunStored += appended + merged;
    return true;
}

void CWxImport::Derive(const std::string& target, double first, double last, bool derived,
                       const std::vector<double>& undecided, const std::vector<double>& storedTimes,
                       const std::vector<CWxSet::ImportReading>& given, std::FILE* log)
{
    // The hourly precipitation of the file's hourly records, from the running totals the file
    // gave (and of a daily record among them, from its 24 hours' amount), among the station's
    // rows of the dates it received with a day on either side: the stored rows between the
    // file's readings count with the rain they hold, and those of the day after tell which
    // hours they may hold already (hourlyrain::ImportRain). No stored amount is taken as a total,
    // and no row the file did not give is written. The station and the dates reach the filter
    // bound.
    if (!derived)
    {
        CWxSet set(&m_db);
        set.m_strFilter = wxstage::BoundRangeFilter(m_db, target, first - 1.0, last + 1.0);
        set.m_strSort = "[ObsDate]";
        set.Open();
        RainNotes notes;
        COleDateTime start;
        set.CountImportRain(given, start,
                            [&](double t, const hourlyrain::RowRain& rain) {
                                notes.Add(
                                    target, t, rain,
                                    std::binary_search(storedTimes.begin(), storedTimes.end(), t));
                            });
        set.Close();
        notes.Write(target, log);
    }
    // The rain of 24 hours of the rows whose hourly rain the file gave, and of the day after.
    if (!derived)
        dayrain::Apply(m_db, target, first, last + 1.0);
    else
        for (double t : undecided)
            dayrain::Apply(m_db, target, t, t);
    // The state-of-weather pass writes daily rows only, from the hourly precipitation of the
    // three rows before each: it starts two days before the first daily row of the range (at the
    // last staged row when the range has none, which still gives the station its thresholds row).
    double sowFrom = last;
    {
        CStatement firstDaily = m_db.Prepare(
            "SELECT MIN([ObsDate]) FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] >= ?2 AND "
            "[ObsDate] <= ?3 AND [ObsType] = 'O'");
        firstDaily.Bind(1, target);
        firstDaily.Bind(2, IsoOf(first - 1.0));
        firstDaily.Bind(3, IsoOf(last + 1.0));
        if (firstDaily.Step() && sqlite3_column_type(firstDaily.get(), 0) != SQLITE_NULL)
            sowFrom = std::max(first - 1.0, ColumnDate(firstDaily.get(), 0) - 2.0);
    }
    CWxSet sow(&m_db);
    sow.m_strFilter = wxstage::BoundRangeFilter(m_db, target, sowFrom, last + 1.0);
    sow.m_strSort = "[ObsDate]";
    sow.Open();
    if (!sow.IsEOF())
        RecalcSowWetFlag(sow);
    sow.Close();
}

void CWxImport::WriteTotals(std::FILE* log, const Counters& c) const
{
    const long processed = m_nRecords;
    const long raws = std::min(c.raws, processed);
    Log(log, "Processed %ld weather records for %d stations:\n", processed,
        static_cast<int>(c.stations));
    if (c.stations > 0)
    {
        Log(log, "\tProcessed %ld NFDRS weather records.\n\tProcessed %ld RAWS records.\n",
            processed - raws, raws);
        if (c.appended > 0)
            Log(log, "\tAppended %ld records.\n", c.appended);
        if (c.merged > 0)
            Log(log, "\tMerged %ld records into stored observations of the same time.\n", c.merged);
        if (c.duplicates > 0)
            Log(log, "\tRejected %ld duplicate records.\n", c.duplicates);
        if (c.replaced > 0)
            Log(log, "\tReplaced %ld existing records with updated type O observations.\n",
                c.replaced);
        if (c.nonWeather > 0)
            Log(log, "\tDisregarded %ld non-weather records.\n", c.nonWeather);
    }
    // The weather records disregarded and the records refused are told whether or not a station
    // was stored: with those above, the totals account for every line of the file.
    if (c.forecast > 0)
        Log(log, "\tDisregarded %ld forecast records.\n", c.forecast);
    if (c.otherWeather > 0)
        Log(log, "\tDisregarded %ld other weather records.\n", c.otherWeather);
    if (c.badDate > 0)
        Log(log, "\tRejected %ld records for bad date field.\n", c.badDate);
    if (c.rejected > 0)
        Log(log, "\tRejected %ld records for bad data.\n", c.rejected);
    if (c.skipped > 0)
        Log(log, "\tSkipped %ld records of the stations not imported.\n", c.skipped);
    if (c.stations <= 0)
        return;
    if (c.newStations > 0)
        Log(log, "\tAdded %d new stations.\n", static_cast<int>(c.newStations));
    if (c.cutShort > 0)
        Log(log, "\tStored %ld records cut short with their missing fields left empty.\n",
            c.cutShort);
    if (c.dropped > 0)
        Log(log, "\tLeft out %ld values outside their physical bounds.\n", c.dropped);
    if (c.inconsistent > 0)
        Log(log, "\tLeft out %ld daily extremes that contradict their observation.\n",
            c.inconsistent);
}
