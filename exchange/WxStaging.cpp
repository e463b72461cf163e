/*
 * Parsed observations pass through here on their way from a reader to WXObs: rows are checked and
 * put in a temporary table, read back station by station, and inserted or merged by rowid.
 * CWxStaging owns the table and the statements on it, so staging, reading back and writing all
 * happen during the life of one object. Stage notes whether rows arrive in time order, and
 * ForEachStaged picks its query by that. FindAt fills a StoredRow whose rowid later makes Write
 * update instead of insert. Around this stand the station matching, the walk over stored rain
 * beside the file's readings, and the recomputing of derived columns over a range of dates.
 */
#include "exchange/WxStaging.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/OleDateTime.h"
#include "db/Schema.h"
#include "db/StoreGate.h"
#include "db/WxSet.h"
#include "engine/SowSets.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineInput.h"
#include "platform/FieldText.h"
#include "exchange/StagedValues.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace wxstage
{

bool IsMissingToken(std::string_view t)
{
    return MissingMarker(t);
}

// The id is rewritten as UTF-8 in place, even when the answer is false. The limit of six counts
// characters, not bytes, so an id with an accented letter may take seven bytes and still pass.
bool StationIdAsText(std::string& id)
{
    textcoding::ToUtf8(id);
    return textcoding::Characters(id) <= 6;
}

namespace
{
// A stored value as a log line shows it: a whole number as such, a real without trailing zeros.
std::string ValueText(const WxValue& value)
{
    if (value.kind == WxValue::Text)
        return value.s;
    // Callers sort out nulls first: a null would print whatever number its d field last held. The
    // %g form keeps six significant digits and drops trailing zeros, so 0.10 shows as 0.1.
    char text[32];
    if (value.kind == WxValue::Integer)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value.i));
    else
        std::snprintf(text, sizeof text, "%g", value.d);
    return text;
}
} // namespace

// Lists the columns where both sides hold a value and the values differ, stored value first:
// stored 70 against a record's 72 gives "70, not 72" after the column's label. A null on either
// side is no difference, since a merge has nothing to contradict there. Empty when the two agree.
std::string DifferingValues(const std::array<WxValue, kMergeColumns>& record,
                            const std::array<WxValue, kMergeColumns>& stored)
{
    std::string differing;
    for (int i = 0; i < kMergeColumns; ++i)
    {
        const WxValue& from = record[static_cast<std::size_t>(i)];
        const WxValue& to = stored[static_cast<std::size_t>(i)];
        if (from.IsNull() || to.IsNull() || SameStoredValue(from, to))
            continue;
        differing += (differing.empty() ? "" : ", ") +
                     rules::ColumnLabel(kMergeColumnNames[static_cast<std::size_t>(i)]) + " " +
                     ValueText(to) + ", not " + ValueText(from);
    }
    return differing;
}

// Like DifferingValues for the hourly rain, but with a tolerance, so that rounding in the last
// digits is not reported: 0.10 and 0.1004 count as the same, 0.10 and 0.101 do not.
std::string DifferingRain(const WxValue& record, const WxValue& stored)
{
    if (record.IsNull() || stored.IsNull() ||
        std::fabs(record.AsDouble() - stored.AsDouble()) < 0.0005)
        return {};
    return rules::ColumnLabel("HourlyPrecip") + " " + ValueText(stored) + ", not " +
           ValueText(record);
}

// Folds the letters A to Z and compares other bytes as they are. SQLite's NOCASE does the same, so
// this test and the staging queries agree on which rows belong to one station; a locale-aware
// comparison could split them.
bool SameStationId(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// True the first time an id is added, false when it was there already in any mix of upper and
// lower case. The folding has to stay the same as in SameStationId, or one station would be
// counted twice.
bool StationTally::Add(const std::string& id)
{
    std::string key = id;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return m_keys.insert(std::move(key)).second;
}

// Turns degrees into eight sectors of 45 degrees, with 8 for north, which wraps around zero. From
// 23 the sectors count up: 23 to 67 give 1, 68 gives (68 - 23) / 45 + 1 = 2, and 337 gives 7.
// Anything of 22 or less, negatives included, and anything from 338 up gives 8.
int DirectionCode(long d)
{
    if (d <= 22 || d >= 338)
        return 8;
    return static_cast<int>((d - 23) / 45 + 1);
}

// A null log makes the call do nothing, so callers need not test whether a log is being kept.
void Log(std::FILE* log, const char* format, ...)
{
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(log, format, args);
    va_end(args);
}

// The error flag changes just the wording of the line; counting the error is left to the caller.
void LogOverlongLine(const CLineInput& input, long lineNo, std::size_t limit, bool error,
                     std::FILE* log)
{
    Log(log, "\t%sLine Number %ld, the line is longer than %zu characters (%zu): not read\n",
        error ? "Error: " : "", lineNo, limit, input.LineLength());
}

// On success the open stream passes to the caller, who has to close it. On failure the reason is
// logged from errno, which must be read before another library call can overwrite it, and null is
// returned.
std::FILE* OpenInput(const std::filesystem::path& path, std::FILE* log)
{
    std::FILE* in = platform::OpenPlainForReading(path);
    if (!in)
        Log(log, "\tError: Unable to open the file: %s\n",
            platform::ReadErrorText(path, errno).c_str());
    return in;
}

// Tells a read that broke off from an ordinary end of file, since both end the reading loop. Here
// lineNo is the last line that was read, and what was taken up to it is kept by this function as
// it is.
bool LogReadError(const CLineInput& input, long lineNo, std::FILE* log)
{
    if (!input.Failed())
        return false;
    Log(log,
        "\tError: the file could not be read after line %ld (%s): the rest of the file was not "
        "imported.\n",
        lineNo, std::strerror(input.Error()));
    return true;
}

std::string LogTime(double days)
{
    return COleDateTime(days).Format("%m/%d/%Y %H:%M");
}

// Cuts a time down to its full hour by rebuilding it from its calendar fields: 14:59 becomes
// 14:00.
double HourOf(double days)
{
    const COleDateTime c(days);
    return COleDateTime(c.GetYear(), c.GetMonth(), c.GetDay(), c.GetHour(), 0, 0).m_dt;
}

// Names the hour a reading closes: 14:00:00 stays 14:00, while 14:05 belongs to the hour ending at
// 15:00. A single second past the hour is enough to move it on.
double HourEnding(double days)
{
    const COleDateTime c(days);
    const COleDateTime whole(c.GetYear(), c.GetMonth(), c.GetDay(), c.GetHour(), 0, 0);
    if (c.GetMinute() == 0 && c.GetSecond() == 0)
        return whole.m_dt;
    // The hour is added as a time span, not to the hour field, so 23:20 gives 00:00 of the next
    // day and month and year ends carry over.
    return (whole + COleDateTimeSpan(0, 1, 0, 0)).m_dt;
}

// False tells the caller to stop. With no progress object there is nobody to cancel, so the work
// goes on.
bool Pump(platform::Working* working)
{
    if (!working)
        return true;
    return working->Pump() && !working->Cancelled();
}

namespace
{
// The typed values, column texts and lists of the staging statements.
using namespace staged;

// Runs both before the staging table is made and from the destructor, which is why a database
// error ends it quietly instead of leaving as an exception. Statements still reading these tables
// would block the drop, so they have to be gone first.
void DropStaging(CDatabase& db)
{
    try
    {
        db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrImportKey]");
        db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrTempWx]");
        // SQLite looks up a bare table name among the temporary tables first. With the temporary
        // one dropped just above, this name reaches a table of that name kept in the database
        // itself, so the order of the drops matters.
        if (TempWxTableExists(db))
            db.ExecuteSQL("DROP TABLE [cvrTempWx]");
    }
    catch (const CDBException&)
    {
    }
}
} // namespace

// The page cache of an import, in KiB (as a negative cache_size): the writes into WXObs and its
// index and the staging table stay in memory within this bound.
constexpr int kImportCacheKiB = -65536;

// The merged columns and the three more of a new row that hold a value, one bit each (the
// merged columns in their order, then the hourly precipitation, the calculated state of weather
// and wet flag).
using FilledColumns = std::uint64_t;
// This is 38 + 3 = 41 columns, which fits the 64 bits of FilledColumns. More than 64 columns would
// need another kind of mask.
constexpr int kInsertColumns = kMergeColumns + 3;
// Inserts kept for as many kinds of filled rows; a file has few.
constexpr std::size_t kFilledInserts = 16;

// The statements are prepared once by the constructor, apart from the filled inserts, which Write
// prepares when it meets a new pattern of filled columns. All of them must be finalized before the
// staging table is dropped.
struct CWxStaging::Statements
{
    CStatement stage, staged, stagedPrefix, stagedInOrder, range, rangePrefix, find, onDay, insert,
        update, station;
    // A new row is inserted with the columns it fills only: its other columns stay null all the
    // same, and binding them costs more than a row of a typical file takes otherwise.
    std::vector<std::pair<FilledColumns, CStatement>> filledInserts;
    // Set once the index on the staging table exists. ForEachStaged makes it when it first needs
    // it, so the inserts before that do not have to maintain it.
    bool indexed = false;
    // The connection's own cache size, to be put back at the end. It counts for something just
    // when cacheChanged is set.
    std::int64_t cacheSize = 0;
    bool cacheChanged = false;
};

namespace
{
// The insert of the columns that `filled` names.
CStatement PrepareFilledInsert(CDatabase& db, FilledColumns filled)
{
    static const char* const kExtra[3] = {"HourlyPrecip", "SR_SOW", "SR_WetFlag"};
    // Five fixed columns come first, then the filled ones in rising bit order, and Write has to
    // bind in exactly this order. With the bits of kTemp and kRH set, the list ends in those two
    // columns and n is 7. Note that DailyObs stands fifth here, but after the merged columns in
    // the full insert.
    std::string columns = "[StationID],[ObsDate],[Hour],[ObsType],[DailyObs]";
    int n = 5;
    for (int i = 0; i < kInsertColumns; ++i)
        if (filled >> i & 1)
        {
            columns +=
                ",[" +
                std::string(i < kMergeColumns ? kMergeColumnNames[static_cast<std::size_t>(i)]
                                              : kExtra[i - kMergeColumns]) +
                "]";
            ++n;
        }
    return db.Prepare("INSERT INTO main.[WXObs] (" + columns + ") VALUES (" + Placeholders(n) +
                      ")");
}
} // namespace

CWxStaging::CWxStaging(CDatabase& db) : m_db(db), m_s(std::make_unique<Statements>())
{
    // Tables left on the connection by an earlier run would make the CREATE below fail.
    DropStaging(m_db);
    try
    {
        // The old size is read before it is changed, and cacheChanged is set after the change went
        // through, so the destructor restores what was there. A failure is let pass, because a
        // smaller cache costs speed and not correctness.
        CStatement cache = m_db.Prepare("PRAGMA cache_size");
        if (cache.Step())
        {
            m_s->cacheSize = sqlite3_column_int64(cache.get(), 0);
            m_db.ExecuteDirect("PRAGMA cache_size=" + std::to_string(kImportCacheKiB));
            m_s->cacheChanged = true;
        }
    }
    catch (const CDBException&)
    {
    }
    // The staging table has the columns of WXObs and lives on this connection only.
    // It keeps the number of the record each row comes from, by which the log names the row.
    m_db.ExecuteDirect("CREATE TEMP TABLE [cvrTempWx] AS SELECT * FROM main.[WXObs] WHERE 0");
    // The select above matches no row, so it copies the column names of WXObs without its rows,
    // keys or indexes. Duplicate times of a station can therefore be staged; the columns added
    // here exist in the staging table alone.
    m_db.ExecuteDirect("ALTER TABLE temp.[cvrTempWx] ADD COLUMN [cvrRecordNo] INTEGER");
    // And the running total of the rain gauge a reading gives, from which the move counts the
    // rain of its hour.
    m_db.ExecuteDirect("ALTER TABLE temp.[cvrTempWx] ADD COLUMN [cvrGauge] REAL");
    // And the warnings of its record, told where the row is stored.
    m_db.ExecuteDirect("ALTER TABLE temp.[cvrTempWx] ADD COLUMN [cvrNotes] TEXT");
    m_db.ExecuteDirect("ALTER TABLE temp.[cvrTempWx] ADD COLUMN [cvrLeftOut] INTEGER");
    m_db.ExecuteDirect("ALTER TABLE temp.[cvrTempWx] ADD COLUMN [cvrInconsistent] INTEGER");
    // This list goes straight after the key without a separator, so it has to begin with a comma
    // of its own.
    const std::string cols = MergeColumnList();
    const std::string key = "[StationID],[ObsDate],[ObsType],[Hour]";
    const std::string extra = ",[HourlyPrecip],[SR_SOW],[SR_WetFlag]";
    const std::string staged =
        extra + ",[cvrRecordNo],[cvrGauge],[cvrNotes],[cvrLeftOut],[cvrInconsistent]";
    // The 12 are the four key columns, the three derived ones and the five added to the staging
    // table; with the 38 merged columns that makes 50 parameters. The order here fixes the numbers
    // Stage binds and the columns ForEachStaged reads.
    m_s->stage = m_db.Prepare("INSERT INTO temp.[cvrTempWx] (" + key + cols + staged +
                              ") VALUES (" + Placeholders(12 + kMergeColumns) + ")");
    const std::string select = "SELECT " + key + cols + staged + " FROM temp.[cvrTempWx] ";
    // A station's rows are those of its id in any letters, as the station table compares ids
    // (the staging table keeps no collation of its own): one station written "aaaaaa" and
    // "AAAAAA" in a file is one sequence of readings.
    m_s->staged =
        m_db.Prepare(select + "WHERE [StationID] = ?1 COLLATE NOCASE ORDER BY [ObsDate], rowid");
    // Rows staged in time order come back in table order, without a sort.
    m_s->stagedInOrder =
        m_db.Prepare(select + "WHERE [StationID] = ?1 COLLATE NOCASE ORDER BY rowid");
    m_s->stagedPrefix = m_db.Prepare(
        select + "WHERE substr([StationID],1,4) = substr(?1,1,4) ORDER BY [ObsDate], rowid");
    // The dates are compared as text. That gives the earliest and latest time because the ISO form
    // puts the year first and the seconds last, each at a fixed width.
    m_s->range = m_db.Prepare(
        "SELECT MIN([ObsDate]),MAX([ObsDate]) FROM temp.[cvrTempWx] WHERE [StationID] = ?1 "
        "COLLATE NOCASE");
    m_s->rangePrefix = m_db.Prepare("SELECT MIN([ObsDate]),MAX([ObsDate]) FROM temp.[cvrTempWx] "
                                    "WHERE substr([StationID],1,4) = substr(?1,1,4)");
    // Should a station have several rows of the same time, the one with the lowest rowid is taken,
    // so repeated imports merge into the same row.
    m_s->find = m_db.Prepare("SELECT rowid,[ObsType]" + cols + extra +
                             " FROM main.[WXObs] WHERE [StationID] = ?1 AND "
                             "[ObsDate] = ?2 ORDER BY rowid LIMIT 1");
    m_s->onDay =
        m_db.Prepare("SELECT 1 FROM main.[WXObs] WHERE [StationID] = ?1 AND [ObsDate] >= ?2 "
                     "AND [ObsDate] < ?3 LIMIT 1");
    m_s->insert =
        m_db.Prepare("INSERT INTO main.[WXObs] ([StationID],[ObsDate],[Hour],[ObsType]" + cols +
                     ",[DailyObs]" + extra + ") VALUES (" + Placeholders(8 + kMergeColumns) + ")");
    std::string set = "UPDATE main.[WXObs] SET [StationID]=?1,[ObsDate]=?2,[Hour]=?3,[ObsType]=?4";
    // Merged columns take parameters 5 to 42, DailyObs 43, the hourly rain 44, the two calculated
    // columns 45 and 46, and the rowid 47. Up to 46 these are the numbers of the full insert,
    // which lets Write bind both statements with the same code.
    for (int i = 0; i < kMergeColumns; ++i)
        set += ",[" + std::string(kMergeColumnNames[static_cast<std::size_t>(i)]) + "]=?" +
               std::to_string(5 + i);
    set += ",[DailyObs]=?" + std::to_string(5 + kMergeColumns) + ",[HourlyPrecip]=?" +
           std::to_string(6 + kMergeColumns) + ",[SR_SOW]=?" + std::to_string(7 + kMergeColumns) +
           ",[SR_WetFlag]=?" + std::to_string(8 + kMergeColumns) + " WHERE rowid=?" +
           std::to_string(9 + kMergeColumns);
    m_s->update = m_db.Prepare(set);
    m_s->station =
        m_db.Prepare("SELECT [RegSchedObs] FROM main.[WxStation] WHERE [StationID] = ?1");
}

CWxStaging::~CWxStaging()
{
    // The old cache size lives inside m_s, so it is copied out before m_s goes. The statements are
    // finalized next, as the tables could not be dropped under them, and the cache is set back
    // last.
    const bool restore = m_s->cacheChanged;
    const std::int64_t cacheSize = m_s->cacheSize;
    m_s.reset();
    DropStaging(m_db);
    if (restore)
    {
        // An exception must not leave a destructor; if the setting cannot be restored, the
        // connection just keeps the larger cache.
        try
        {
            m_db.ExecuteDirect("PRAGMA cache_size=" + std::to_string(cacheSize));
        }
        catch (const CDBException&)
        {
        }
    }
}

namespace
{
// The bounds of each merged column (null for a column without), then of the hourly
// precipitation and the calculated state of weather and wet flag.
constexpr int kBoundedColumns = kMergeColumns + 3;
const char* const kExtraColumns[3] = {"HourlyPrecip", "SR_SOW", "SR_WetFlag"};

const char* BoundedName(int i)
{
    return i < kMergeColumns ? kMergeColumnNames[static_cast<std::size_t>(i)]
                             : kExtraColumns[i - kMergeColumns];
}

// The bounds of every bounded column, by its number.
const std::array<const rules::Range*, kBoundedColumns>& Bounds()
{
    // The limits are looked up by name once, at the first use, because the checks run for each
    // column of each staged row. The pointers are kept until the program ends, so the ranges
    // behind them have to stay where they are.
    static const auto ranges = []
    {
        std::array<const rules::Range*, kBoundedColumns> r{};
        for (int c = 0; c < kBoundedColumns; ++c)
            r[static_cast<std::size_t>(c)] = rules::ObservationRange(BoundedName(c));
        return r;
    }();
    return ranges;
}

const rules::Range* BoundsOf(int i)
{
    return Bounds()[static_cast<std::size_t>(i)];
}

// Whether the value of bounded column i lies within its bounds (a null, or a column without
// bounds, does), as ValueOutside tells it, without making its text.
bool Within(const std::array<const rules::Range*, kBoundedColumns>& bounds, int i,
            const WxValue& value)
{
    const rules::Range* range = bounds[static_cast<std::size_t>(i)];
    return value.IsNull() || !range || range->Contains(value.AsDouble());
}

// The value of bounded column i when it lies outside its bounds; empty otherwise.
std::string ValueOutside(int i, const WxValue& value)
{
    if (value.IsNull())
        return {};
    const rules::Range* range = BoundsOf(i);
    if (!range || range->Contains(value.AsDouble()))
        return {};
    return rules::Outside(BoundedName(i), value.AsDouble(), *range);
}

// The bounded values of a staged row, by their column number above.
template <class Staged> auto& BoundedValue(Staged& staged, int i)
{
    // As a template this serves both the checks, which pass a constant row, and LeaveOutOfBounds,
    // which clears values through the returned reference. The number i must lie below
    // kBoundedColumns: 38 is the hourly rain, 39 the state of weather and whatever follows the wet
    // flag.
    if (i < kMergeColumns)
        return staged.row.v[static_cast<std::size_t>(i)];
    return i == kMergeColumns       ? staged.hourlyPrecip
           : i == kMergeColumns + 1 ? staged.srSow
                                    : staged.srWetFlag;
}
} // namespace

// Compares the observation type, the merged columns and the hourly rain; rowid, srSow and
// srWetFlag take no part. A null type differs from an empty one.
bool SameStoredRow(const StoredRow& a, const StoredRow& b)
{
    if (a.typeNull != b.typeNull || (!a.typeNull && a.obsType != b.obsType))
        return false;
    for (std::size_t i = 0; i < a.v.size(); ++i)
        if (!SameStoredValue(a.v[i], b.v[i]))
            return false;
    return SameStoredValue(a.hourlyPrecip, b.hourlyPrecip);
}

// Gives the text for the first column outside its bounds, in column order, and an empty string
// when all are within. The cheap test runs first and the text is built for the offending column
// alone.
std::string OutOfBounds(const WxRow& row)
{
    const auto& bounds = Bounds();
    for (int i = 0; i < kMergeColumns; ++i)
        if (!Within(bounds, i, row.v[static_cast<std::size_t>(i)]))
            return ValueOutside(i, row.v[static_cast<std::size_t>(i)]);
    return {};
}

// The same for a staged row, which also has the hourly rain and the two calculated columns to
// check.
std::string OutOfBounds(const StagedRow& staged)
{
    const auto& bounds = Bounds();
    for (int i = 0; i < kBoundedColumns; ++i)
        if (!Within(bounds, i, BoundedValue(staged, i)))
            return ValueOutside(i, BoundedValue(staged, i));
    return {};
}

// Builds the text without testing the value: the caller has already found it outside the bounds
// and passes the number as the file gave it. An unknown column number, or a column without bounds,
// gives an empty string.
std::string ValueAsReadOutside(int column, double asRead)
{
    if (column < 0 || column >= kMergeColumns)
        return {};
    const rules::Range* range = BoundsOf(column);
    return range ? rules::Outside(BoundedName(column), asRead, *range) : std::string();
}

// Sets each value outside its bounds to null and returns one note for each. Afterwards OutOfBounds
// finds nothing, so Stage takes the rest of the row; without this step a single bad value makes
// Stage refuse the whole record.
std::vector<std::string> LeaveOutOfBounds(StagedRow& staged)
{
    std::vector<std::string> notes;
    for (int i = 0; i < kBoundedColumns; ++i)
    {
        WxValue& value = BoundedValue(staged, i);
        if (std::string outside = ValueOutside(i, value); !outside.empty())
        {
            notes.push_back(outside + ": not stored");
            value.Clear();
        }
    }
    return notes;
}

// An empty result means the row was staged; otherwise it is the reason and nothing was written.
// The station id is checked before the values.
std::string CWxStaging::Stage(const StagedRow& staged)
{
    // Every reader's station ids by one rule.
    if (const std::string refused = StationIdRefusal(staged.row.stationId); !refused.empty())
        return "the station id '" + fieldtext::Shown(staged.row.stationId) + "' " + refused +
               ": not stored";
    if (std::string outside = OutOfBounds(staged); !outside.empty())
        return outside;
    const WxRow& r = staged.row;
    CStatement& st = m_s->stage;
    // A reset keeps the values bound for the row before, so each parameter is bound again below,
    // nulls included. A skipped one would carry the last row's value into this row.
    sqlite3_reset(st.get());
    st.Bind(1, r.stationId);
    st.Bind(2, IsoOf(r.obsDate));
    // The order is judged over the whole table, not by station: a second station starting again in
    // January after the first ended in December clears the flag as well. Nothing in this method
    // sets it again. Half a second of slack keeps rounding in the day fraction from counting as a
    // step back.
    if (r.obsDate < m_lastStaged - kHalfSecond)
        m_inOrder = false;
    m_lastStaged = r.obsDate;
    if (r.obsType.empty())
        st.BindNull(3);
    else
        st.Bind(3, r.obsType);
    st.Bind(4, static_cast<std::int64_t>(r.hour));
    for (int i = 0; i < kMergeColumns; ++i)
        BindValue(st, 5 + i, r.v[static_cast<std::size_t>(i)]);
    BindValue(st, 5 + kMergeColumns, staged.hourlyPrecip);
    BindValue(st, 6 + kMergeColumns, staged.srSow);
    BindValue(st, 7 + kMergeColumns, staged.srWetFlag);
    st.Bind(8 + kMergeColumns, static_cast<std::int64_t>(staged.recordNo));
    BindValue(st, 9 + kMergeColumns, staged.gauge);
    if (staged.notes.empty())
        st.BindNull(10 + kMergeColumns);
    else
        st.Bind(10 + kMergeColumns, staged.notes);
    st.Bind(11 + kMergeColumns, static_cast<std::int64_t>(staged.leftOut));
    st.Bind(12 + kMergeColumns, static_cast<std::int64_t>(staged.inconsistent));
    st.Step();
    // Files tend to give a station's rows together, so comparing with the last station first
    // usually saves the search. The list keeps the order of first appearance and the spelling met
    // first.
    if (m_stations.empty() || !SameStationId(m_stations.back(), r.stationId))
    {
        bool known = false;
        for (const std::string& s : m_stations)
            if (SameStationId(s, r.stationId))
            {
                known = true;
                break;
            }
        if (!known)
            m_stations.push_back(r.stationId);
    }
    return {};
}

// Hands the rows to the visitor one at a time until it returns false. The same StagedRow is filled
// again for each, so a visitor may change it but must copy what it wants to keep. It must not
// start another read of this kind from inside, as that would reset the running statement.
void CWxStaging::ForEachStaged(const std::string& id, bool prefix4,
                               const std::function<bool(StagedRow&)>& visit)
{
    // Table order will do when the rows came in by time. The search by the first four characters
    // of the id does not use this shortcut and sorts by date.
    const bool inOrder = m_inOrder && !prefix4;
    // The index is built at the first read that cannot rely on table order, when the rows are
    // normally in place; filling an indexed table row by row would cost more.
    if (!m_s->indexed && !inOrder)
    {
        m_db.ExecuteDirect("CREATE INDEX IF NOT EXISTS temp.[cvrTempWxStationDate] ON [cvrTempWx] "
                           "([StationID] COLLATE NOCASE,[ObsDate])");
        m_s->indexed = true;
    }
    CStatement& st = prefix4 ? m_s->stagedPrefix : inOrder ? m_s->stagedInOrder : m_s->staged;
    st.Reset();
    st.Bind(1, id);
    StagedRow staged;
    while (st.Step())
    {
        sqlite3_stmt* q = st.get();
        staged.row.stationId = ColumnText(q, 0);
        // The text is fetched before its length, because sqlite3_column_bytes reports the size of
        // the form last asked for. It is kept in iso, so that Write can store the same characters
        // without formatting the time again.
        const unsigned char* t = sqlite3_column_text(q, 1);
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(q, 1));
        staged.iso.assign(reinterpret_cast<const char*>(t), n);
        staged.row.obsDate = COleDateTime::FromIsoText(staged.iso.c_str(), n).m_dt;
        staged.row.obsType = ColumnText(q, 2);
        staged.row.hour = sqlite3_column_int(q, 3);
        for (int i = 0; i < kMergeColumns; ++i)
            ReadValue(q, 4 + i, staged.row.v[static_cast<std::size_t>(i)]);
        ReadValue(q, 4 + kMergeColumns, staged.hourlyPrecip);
        ReadValue(q, 5 + kMergeColumns, staged.srSow);
        ReadValue(q, 6 + kMergeColumns, staged.srWetFlag);
        staged.recordNo = static_cast<long>(sqlite3_column_int64(q, 7 + kMergeColumns));
        ReadValue(q, 8 + kMergeColumns, staged.gauge);
        staged.notes = ColumnText(q, 9 + kMergeColumns);
        staged.leftOut = static_cast<long>(sqlite3_column_int64(q, 10 + kMergeColumns));
        staged.inconsistent = static_cast<long>(sqlite3_column_int64(q, 11 + kMergeColumns));
        if (!visit(staged))
            break;
    }
    // Also needed when the visitor stopped early: a statement left in the middle of its rows would
    // keep the table from being dropped.
    st.Reset();
}

bool CWxStaging::StagedRange(const std::string& id, bool prefix4, double& first, double& last)
{
    CStatement& st = prefix4 ? m_s->rangePrefix : m_s->range;
    st.Reset();
    st.Bind(1, id);
    // MIN and MAX over no rows still return one row, holding nulls, so a successful step does not
    // prove that the station has any. In that case first and last are left untouched.
    const bool any = st.Step() && sqlite3_column_type(st.get(), 0) != SQLITE_NULL;
    if (any)
    {
        first = COleDateTime::FromIsoText(ColumnText(st.get(), 0)).m_dt;
        last = COleDateTime::FromIsoText(ColumnText(st.get(), 1)).m_dt;
    }
    st.Reset();
    return any;
}

// Looks for the exact time text that IsoOf makes, with no tolerance. On success row.rowid is
// filled, which later turns Write into an update of this row; when nothing is found the caller's
// row is left as it was.
bool CWxStaging::FindAt(const std::string& station, double t, StoredRow& row)
{
    CStatement& st = m_s->find;
    st.Reset();
    st.Bind(1, station);
    st.Bind(2, IsoOf(t));
    if (!st.Step())
    {
        st.Reset();
        return false;
    }
    sqlite3_stmt* q = st.get();
    row.rowid = sqlite3_column_int64(q, 0);
    row.typeNull = sqlite3_column_type(q, 1) == SQLITE_NULL;
    row.obsType = ColumnText(q, 1);
    for (int i = 0; i < kMergeColumns; ++i)
        ReadValue(q, 2 + i, row.v[static_cast<std::size_t>(i)]);
    ReadValue(q, 2 + kMergeColumns, row.hourlyPrecip);
    ReadValue(q, 3 + kMergeColumns, row.srSow);
    ReadValue(q, 4 + kMergeColumns, row.srWetFlag);
    st.Reset();
    return true;
}

bool CWxStaging::AnyOnDay(const std::string& station, double t)
{
    // A midnight held as a hair less than a whole day must count to the day it begins:
    // 36525.999999 plus half a second floors to 36526, not 36525. The search then runs from that
    // midnight up to, but not including, the next.
    const double day = std::floor(t + kHalfSecond);
    CStatement& st = m_s->onDay;
    st.Reset();
    st.Bind(1, station);
    st.Bind(2, IsoOf(day));
    st.Bind(3, IsoOf(day + 1.0));
    const bool any = st.Step();
    st.Reset();
    return any;
}

// A rowid of 0 means a new row, anything else the stored row to overwrite. Returns the rowid of
// the row written. The time is taken from iso when given and is formatted from t otherwise, so the
// two have to mean the same moment.
std::int64_t CWxStaging::Write(const std::string& station, double t, int hour, const StoredRow& row,
                               int dailyObs, bool withHourly, const std::string& iso)
{
    const bool update = row.rowid != 0;
    if (!update)
    {
        FilledColumns filled = 0;
        // The 1 has to be 64 bits wide: columns run up to bit 40, and shifting a plain int that
        // far is undefined.
        for (int i = 0; i < kMergeColumns; ++i)
            if (!row.v[static_cast<std::size_t>(i)].IsNull())
                filled |= FilledColumns{1} << i;
        // Without withHourly the hourly rain is stored as null, whatever the row holds. This holds
        // for the update below too, where it wipes a value stored earlier.
        const WxValue* extra[3] = {withHourly ? &row.hourlyPrecip : nullptr, &row.srSow,
                                   &row.srWetFlag};
        for (int k = 0; k < 3; ++k)
            if (extra[k] && !extra[k]->IsNull())
                filled |= FilledColumns{1} << (kMergeColumns + k);
        // The list stays short, at most kFilledInserts entries, so a plain search is enough. Once
        // it is full, a row with a new pattern goes on to the full insert below, which stores the
        // same row with its nulls bound. The pointer is taken after the list has grown, since
        // growing can move the entries.
        CStatement* w = nullptr;
        for (auto& [kind, statement] : m_s->filledInserts)
            if (kind == filled)
                w = &statement;
        if (!w && m_s->filledInserts.size() < kFilledInserts)
            w = &m_s->filledInserts.emplace_back(filled, PrepareFilledInsert(m_db, filled)).second;
        if (w)
        {
            const std::string text = iso.empty() ? IsoOf(t) : std::string();
            const std::string& when = iso.empty() ? text : iso;
            sqlite3_reset(w->get());
            // The texts stay as they are until the statement has run.
            sqlite3_bind_text(w->get(), 1, station.data(), static_cast<int>(station.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(w->get(), 2, when.data(), static_cast<int>(when.size()),
                              SQLITE_STATIC);
            w->Bind(3, static_cast<std::int64_t>(hour));
            if (row.typeNull)
                w->BindNull(4);
            else
                sqlite3_bind_text(w->get(), 4, row.obsType.data(),
                                  static_cast<int>(row.obsType.size()), SQLITE_STATIC);
            w->Bind(5, static_cast<std::int64_t>(dailyObs));
            // Parameters 1 to 5 are the fixed columns. From 6 on the filled columns follow in bit
            // order, just as PrepareFilledInsert listed them.
            int p = 6;
            for (int i = 0; i < kMergeColumns; ++i)
                if (filled >> i & 1)
                    BindValue(*w, p++, row.v[static_cast<std::size_t>(i)]);
            for (int k = 0; k < 3; ++k)
                if (filled >> (kMergeColumns + k) & 1)
                    BindValue(*w, p++, *extra[k]);
            w->Step();
            // Has to be asked right after the insert, as a later insert on this connection
            // replaces it.
            return sqlite3_last_insert_rowid(m_db.Handle());
        }
    }
    // From here on the insert and the update share their parameter numbers; the rowid at the end
    // belongs to the update alone.
    CStatement& w = update ? m_s->update : m_s->insert;
    sqlite3_reset(w.get());
    w.Bind(1, station);
    w.Bind(2, iso.empty() ? IsoOf(t) : iso);
    w.Bind(3, static_cast<std::int64_t>(hour));
    if (row.typeNull)
        w.BindNull(4);
    else
        w.Bind(4, row.obsType);
    for (int i = 0; i < kMergeColumns; ++i)
        BindValue(w, 5 + i, row.v[static_cast<std::size_t>(i)]);
    w.Bind(5 + kMergeColumns, static_cast<std::int64_t>(dailyObs));
    if (withHourly)
        BindValue(w, 6 + kMergeColumns, row.hourlyPrecip);
    else
        w.BindNull(6 + kMergeColumns);
    BindValue(w, 7 + kMergeColumns, row.srSow);
    BindValue(w, 8 + kMergeColumns, row.srWetFlag);
    if (update)
        w.Bind(9 + kMergeColumns, row.rowid);
    w.Step();
    return update ? row.rowid : sqlite3_last_insert_rowid(m_db.Handle());
}

// Expects a rowid such as FindAt or Write gives. A rowid that no longer exists changes nothing.
void CWxStaging::ClearHourlyPrecip(std::int64_t rowid)
{
    CStatement clear =
        m_db.Prepare("UPDATE main.[WXObs] SET [HourlyPrecip] = NULL WHERE rowid = ?1");
    clear.Bind(1, rowid);
    clear.Step();
}

void CWxStaging::ClearPrecipTotal(std::int64_t rowid)
{
    CStatement clear =
        m_db.Prepare("UPDATE main.[WXObs] SET [PrecipTotal] = NULL WHERE rowid = ?1");
    clear.Bind(1, rowid);
    clear.Step();
}

// Feeds a station's stored rows into the rain count between the readings of the file, in time
// order. For each reading the calls are Before and then Reached, with Finish after the last one.
// With none set no query is prepared and the stored rows are left out, but Finish still closes the
// count.
StoredRain::StoredRain(CDatabase& db, const std::string& station, bool none)
    : m_none(none), m_station(station)
{
    // Both ends of the range are excluded, so a stored row with the very time of a file reading is
    // not counted beside that reading.
    if (!m_none)
        m_rows = db.Prepare("SELECT rowid,[ObsDate],[ObsType],[HourlyPrecip],[PrecipTotal] FROM "
                            "main.[WXObs] "
                            "WHERE [StationID] = ?1 AND [ObsDate] > ?2 AND [ObsDate] < ?3 ORDER BY "
                            "[ObsDate]");
}

void StoredRain::Add(const std::string& after, const std::string& before,
                     hourlyrain::ImportRain& rain,
                     std::vector<hourlyrain::ImportRain::Result>& ready, const Took& took)
{
    if (m_none)
        return;
    m_rows.Reset();
    m_rows.Bind(1, m_station);
    m_rows.Bind(2, after);
    m_rows.Bind(3, before);
    std::vector<hourlyrain::ImportRain::Row> rows;
    while (m_rows.Step())
    {
        sqlite3_stmt* st = m_rows.get();
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        const int first = type ? std::toupper(static_cast<unsigned char>(type[0])) : 0;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const COleDateTime when =
            COleDateTime::FromIsoText(text ? text : "", text ? std::strlen(text) : 0);
        // Only observations whose rain counts, as the pass over the stored rows takes them.
        if ((first != 'R' && first != 'O') || !when.IsValid())
            continue;
        hourlyrain::ImportRain::Row row;
        row.id = sqlite3_column_int64(st, 0);
        row.time = when.m_dt;
        // The value goes through single precision on its way into the count, so 0.1 arrives as
        // about 0.1000000015. The gauge total below is treated alike.
        if (sqlite3_column_type(st, 3) != SQLITE_NULL)
            row.stored = static_cast<double>(static_cast<float>(sqlite3_column_double(st, 3)));
        // Set for rows after the file's first reading too, although their total is no longer
        // handed over as a value.
        row.gauge = sqlite3_column_type(st, 4) != SQLITE_NULL;
        // A stored gauge total before the file's first reading: the file's readings count on
        // from it (a season in several files). Once the file's own totals start, they are the
        // count's: a stored total among them may be another gauge's or another scale's.
        if (!m_reached && sqlite3_column_type(st, 4) != SQLITE_NULL)
        {
            row.source = hourlyrain::ImportRain::Source::StoredTotal;
            row.value = static_cast<double>(static_cast<float>(sqlite3_column_double(st, 4)));
        }
        rows.push_back(row);
    }
    // All rows are collected and the statement is reset before the count and the callback run, so
    // whatever they do does not meet an open read of WXObs.
    m_rows.Reset();
    for (const hourlyrain::ImportRain::Row& row : rows)
    {
        // The callback is optional and hears of a stored row just when the count returned parts
        // for it.
        const hourlyrain::RowRain counted = rain.Add(row, ready);
        if (took && !counted.parts.empty())
            took(row.time, counted);
    }
}

void StoredRain::Before(double time, hourlyrain::ImportRain& rain,
                        std::vector<hourlyrain::ImportRain::Result>& ready, const Took& took)
{
    // The first reading reaches back a day: the row stored before it tells which later stored
    // hours may count its rain.
    const std::string after =
        m_reached ? m_last : IsoOf(time - hourlyrain::kLookBack - 1.0 / 86400.0);
    // The extra second makes up for the excluded ends of the range: a row exactly kLookBack before
    // the first reading is still read. For later readings the range starts at the reading before,
    // so no stored row is fed twice.
    Add(after, IsoOf(time), rain, ready, took);
}

// Comes after Before for the same reading. It moves the start of the next range and, from the
// first call on, stops stored gauge totals from being used as values. Called earlier, it would
// leave the stored rows before this reading unread.
void StoredRain::Reached(double time)
{
    m_reached = true;
    m_lastTime = time;
    m_last = IsoOf(time);
}

// The count is closed even when no reading was reached, so results it still holds back come out in
// ready.
void StoredRain::Finish(hourlyrain::ImportRain& rain,
                        std::vector<hourlyrain::ImportRain::Result>& ready, const Took& took)
{
    // The stored hours of the day after the last reading may count the rain of its hours.
    if (m_reached)
        Add(m_last, IsoOf(m_lastTime + hourlyrain::kLookBack + 1.0 / 86400.0), rain, ready, took);
    rain.Finish(ready);
}

// The hour is 13 both for an unknown station and for one without a regular hour; the return value
// tells the two apart.
bool CWxStaging::RegularHour(const std::string& station, long& hour)
{
    CStatement& st = m_s->station;
    st.Reset();
    st.Bind(1, station);
    hour = 13;
    const bool found = st.Step();
    if (found && sqlite3_column_type(st.get(), 0) != SQLITE_NULL)
        hour = sqlite3_column_int(st.get(), 0);
    st.Reset();
    return found;
}

namespace
{
// Strips spaces but not tabs or line ends. A text of spaces alone becomes empty.
std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
} // namespace

// Texts are stored as a single space and numbers as 0. The hour of 13 is the one RegularHour falls
// back to, so a new station behaves the same before and after it is added.
void AddStationWithDefaults(CDatabase& db, const std::string& id)
{
    CStatement add = db.Prepare(
        "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Aspect],[PsnOnSlope],[Use88],"
        "[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[StartKBDI],[Deciduous],[FM1Eq10],"
        "[LatDegrees],[LonDegrees],[AvgPrecip],[Start1000],[GreenJulian],[FreezeJulian],"
        "[RegSchedObs]) VALUES (?1,' ',' ',' ',' ',0,0,0,0,0,0,0,0,0.0,0.0,0.0,0.0,"
        "'1999-04-15 14:00:00','1999-10-15 14:00:00',13)");
    add.Bind(1, id);
    add.Step();
}

// Rows have to come in time order. When the window can decide a row, its rain amount and duration
// in v are replaced by the counted ones; an undecided row keeps what it had, and its time is noted
// if the next row follows closely enough.
void DayRainAsWritten::Count(double time, bool daily, std::optional<double> hourly, bool gauge,
                             std::array<WxValue, kMergeColumns>& v)
{
    dayrain::Row day;
    day.time = time;
    day.daily = daily;
    day.hourly = hourly;
    day.gauge = gauge;
    WxValue& amount = v[kPPTAMT];
    WxValue& duration = v[kPPTDUR];
    // A text or a NaN is not taken as an amount, and a duration counts as given just when it is a
    // whole number. The window then sees the row as having none.
    if (!amount.IsNull() && amount.kind != WxValue::Text && !std::isnan(amount.AsDouble()))
        day.amount = amount.AsDouble();
    if (duration.kind == WxValue::Integer)
        day.duration = static_cast<long>(duration.i);
    // Looks at the row before, so it has to run while m_last and m_lastUndecided still describe
    // that row. A row followed by a gap of kSeriesGap or more is not listed.
    if (m_lastUndecided && time - m_last < dayrain::kSeriesGap)
        m_undecided.push_back(m_last);
    const dayrain::Window::Counted counted = m_window.Add(day);
    m_lastUndecided = !counted.decided;
    m_last = time;
    if (!counted.decided)
        return;
    // Cleared first, so that a decided row for which the window gives no amount is stored as null
    // and does not keep the value from the file.
    amount.Clear();
    duration.Clear();
    if (counted.amount)
        amount.SetReal(*counted.amount);
    if (counted.duration)
        duration.SetInt(*counted.duration);
}

// Decides under which id a file's rows are stored. With an id "abcd" that is the WRCC_ID of
// station "451234", the answer 0 gives "451234", 1 gives "abcd" and -1 returns false. Ids of six
// or more bytes are used as they are, without asking.
bool ChooseTarget(CDatabase& db, const std::string& id, const WrccChoice& choice,
                  std::string& target, std::string& logLine)
{
    std::string lower = Trim(id);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool wrccStyle = id.size() < 6;
    target = id;
    logLine = (wrccStyle ? "Using WRCC station ID: " : "Using VEXA station ID: ") + id;
    if (!wrccStyle)
        return true;
    CStatement wrcc = db.Prepare("SELECT [StationID],[Name] FROM [WxStation] WHERE [WRCC_ID] = ?1 "
                                 "ORDER BY rowid");
    wrcc.Bind(1, lower);
    // The question is asked just when the matching station has an id of more than four characters.
    // Otherwise the match is itself a short id and the file's own id stands.
    if (wrcc.Step() && Trim(ColumnText(wrcc.get(), 0)).size() > 4)
    {
        const std::string vexa = Trim(ColumnText(wrcc.get(), 0));
        const std::string name = Trim(ColumnText(wrcc.get(), 1));
        const std::string message = "WRCC stationID '" + lower + "' matches VEXA stationID '" +
                                    vexa + " - " + name + "'.\n\nDo you want to: ";
        // Without a choice function the rows go to the matching station, as if the user had
        // answered 0.
        const int answer = choice ? choice(message, "Import data to '" + vexa + "'",
                                           "Import data to '" + lower + "'")
                                  : 0;
        if (answer < 0)
        {
            logLine = "Skipping station ID: " + vexa;
            return false;
        }
        if (answer == 1)
            target = lower;
        else
        {
            target = vexa;
            logLine = "Using VEXA station ID: " + vexa;
        }
    }
    return true;
}

// Finds the station for a file's id and adds it when the database has none. False means the user
// chose to skip it, and then nothing was added. The text about an added station is returned in
// addedLog and is not written here.
bool MatchStation(CDatabase& db, const std::string& id, std::FILE* log, const WrccChoice& choice,
                  MatchResult& result)
{
    result = MatchResult{};
    std::string logLine;
    const bool taken = ChooseTarget(db, id, choice, result.target, logLine);
    Log(log, "%s\n", logLine.c_str());
    if (!taken)
        return false;
    std::string lower = Trim(id);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    CStatement wrcc = db.Prepare("SELECT rowid,[StationID],[Name],[WRCC_ID] FROM [WxStation] WHERE "
                                 "[WRCC_ID] = ?1 ORDER BY rowid");

    CStatement station = db.Prepare("SELECT [RegSchedObs] FROM [WxStation] WHERE [StationID] = ?1");
    station.Bind(1, result.target);
    if (station.Step())
    {
        if (sqlite3_column_type(station.get(), 0) != SQLITE_NULL)
            result.regularHour = sqlite3_column_int(station.get(), 0);
        return true;
    }
    // A new station: defaults, or the metadata of a station whose WRCC id matches.
    result.added = true;
    wrcc.Reset();
    // The search uses the file's own id, not the target. When the user chose to import under the
    // WRCC id, this finds the station that carries it, and the new one starts with its data.
    wrcc.Bind(1, lower);
    if (wrcc.Step())
    {
        const std::int64_t source = sqlite3_column_int64(wrcc.get(), 0);
        const std::string sourceId = ColumnText(wrcc.get(), 1);
        const std::string sourceWrcc = ColumnText(wrcc.get(), 3);
        // The source's values are copied out above, because a reset ends their life. The read of
        // WxStation is closed before a row is inserted into the same table.
        wrcc.Reset();
        // One list serves both the insert and the select, so the columns cannot get out of step.
        // WRCC_ID is in it, so both stations carry the same one afterwards.
        static const char* kCopied =
            "[Name],[NFDRSFM],[Use88],[LatDegrees],[LonDegrees],[Elevation],[ClimateCls],"
            "[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],[StartKBDI],[Deciduous],"
            "[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[StnType],[Site],[State],"
            "[County],[ObsAgy],[ObsUnit],[QVRegion],[WRCC_ID],[DormantJulian],[UseDormant],"
            "[UseStick],[RegSchedObs],[NESDIS_ID]";
        CStatement copy =
            db.Prepare(std::string("INSERT INTO [WxStation] ([StationID],") + kCopied +
                       ") SELECT ?1," + kCopied + " FROM [WxStation] WHERE rowid = ?2");
        copy.Bind(1, result.target);
        copy.Bind(2, source);
        copy.Step();
        result.addedLog = "Added Station: " + result.target + "\n\t*Note: New station ID " +
                          result.target + " matched WRCC ID " + sourceWrcc +
                          "\n\tPopulating new station record with " + sourceId + " station data.\n";
    }
    else
    {
        AddStationWithDefaults(db, result.target);
        result.addedLog = "Added Station: " + result.target + "\n";
    }
    // A station just added counts as having no regular hour.
    result.regularHour = 13;
    return true;
}

// Turns the three buttons into the answers ChooseTarget expects: Yes is 0, the matching station;
// No is 1, the WRCC id; anything else skips the station.
WrccChoice MessageBoxChoice()
{
    return [](const std::string& message, const std::string& vexa, const std::string& wrcc)
    {
        const platform::Answer a = platform::Get().Message(
            message + "\nYes: " + vexa + "\nNo: " + wrcc, "WRCC Data Import",
            platform::Buttons::YesNoCancel, platform::Icon::Question);
        if (a == platform::Answer::Yes)
            return 0;
        if (a == platform::Answer::No)
            return 1;
        return -1;
    };
}

// A record set's filter is plain text without parameters, so the station and dates are bound into
// a table of one row and the filter reads them from there; a quote in an id cannot break the SQL.
// Each call replaces that row, so a filter made earlier then selects the new range. Both end dates
// are included.
std::string BoundRangeFilter(CDatabase& db, const std::string& station, double from, double to)
{
    db.ExecuteDirect("CREATE TEMP TABLE IF NOT EXISTS [cvrImportKey] ([Station] TEXT,[FromDate] "
                     "TEXT,[ToDate] TEXT)");
    db.ExecuteDirect("DELETE FROM temp.[cvrImportKey]");
    CStatement key = db.Prepare("INSERT INTO temp.[cvrImportKey] VALUES (?1,?2,?3)");
    key.Bind(1, station);
    key.Bind(2, IsoOf(from));
    key.Bind(3, IsoOf(to));
    key.Step();
    return "[StationID] = (SELECT [Station] FROM temp.[cvrImportKey]) and [ObsDate] >= (SELECT "
           "[FromDate] FROM temp.[cvrImportKey]) and [ObsDate] <= (SELECT [ToDate] FROM "
           "temp.[cvrImportKey])";
}

// The range is widened by a day on each side, because the rows at its ends are worked out from
// their neighbours: 45000 to 45010 reads from 44999 to 45011. The bits of what choose the passes,
// and a station without rows in the range is left alone.
void DeriveRange(CDatabase& db, const std::string& station, double first, double last, int what,
                 const std::vector<CWxSet::WrittenRow>* written)
{
    CWxSet set(&db);
    set.m_strFilter = BoundRangeFilter(db, station, first - 1.0, last + 1.0);
    set.m_strSort = "[ObsDate]";
    set.Open();
    if (!set.IsEOF())
    {
        if (what & kDeriveSowWetFlag)
        {
            set.Requery();
            if (!set.IsEOF())
                RecalcSowWetFlag(set);
        }
        // The first pass leaves the set at its end and has changed rows, so the set is read again
        // before the summaries are computed.
        if (what & kDeriveSummaries)
        {
            set.Requery();
            if (!set.IsEOF())
                set.Compute24HourSummaries(false, written);
        }
    }
    set.Close();
}

// Counts the hourly rain of a station from the readings the file gave, over the dates widened by a
// day as in DeriveRange. The outcome goes to the log and not to the caller, so a failed count does
// not by itself stop the import.
void DeriveImportRain(CDatabase& db, const std::string& station, double first, double last,
                      const std::vector<CWxSet::ImportReading>& given, std::FILE* log)
{
    CWxSet set(&db);
    set.m_strFilter = BoundRangeFilter(db, station, first - 1.0, last + 1.0);
    set.m_strSort = "[ObsDate]";
    set.Open();
    COleDateTime start;
    // A negative result means the rain could not be counted; 0 or more is the number of records
    // left without a value, and start then holds the time the count begins.
    const long missing = set.CountImportRain(given, start);
    set.Close();
    if (missing >= 0)
        Log(log,
            "Station: %s, hourly precip counted from the precipitation totals from %s on; %ld "
            "records left missing\n",
            station.c_str(), start.Format("%m/%d/%Y %H:%M").c_str(), missing);
    else
        Log(log, "Station: %s, unable to calculate hourly precip\n", station.c_str());
}

} // namespace wxstage
