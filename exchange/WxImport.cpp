#include "exchange/WxImport.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/OleDateTime.h"
#include "db/Schema.h"
#include "db/WxSet.h"
#include "engine/SowSets.h"
#include "exchange/FwRecord.h"
#include "exchange/ImportHelpers.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr double kHalfSecond = 0.5 / 86400.0;

void Log(std::FILE* log, const char* format, ...)
{
    if (!log)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(log, format, args);
    va_end(args);
}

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

std::string IsoOf(double days)
{
    return COleDateTime(days).ToIsoText();
}

std::string ShortTime(double days)
{
    return COleDateTime(days).Format("%m/%d/%y %H:%M");
}

std::string ColumnText(sqlite3_stmt* st, int i)
{
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

double ColumnDate(sqlite3_stmt* st, int i)
{
    const unsigned char* t = sqlite3_column_text(st, i);
    if (!t)
        return 0.0;
    const int n = sqlite3_column_bytes(st, i);
    return COleDateTime::FromIsoText(reinterpret_cast<const char*>(t),
                                     static_cast<std::size_t>(n))
        .m_dt;
}

void ReadValue(sqlite3_stmt* st, int i, WxValue& v)
{
    switch (sqlite3_column_type(st, i))
    {
    case SQLITE_NULL:
        v.Clear();
        break;
    case SQLITE_INTEGER:
        v.SetInt(sqlite3_column_int64(st, i));
        break;
    case SQLITE_FLOAT:
        v.SetReal(sqlite3_column_double(st, i));
        break;
    default:
        v.kind = WxValue::Text;
        v.s = ColumnText(st, i);
        break;
    }
}

void BindValue(CStatement& st, int i, const WxValue& v)
{
    switch (v.kind)
    {
    case WxValue::Null:
        st.BindNull(i);
        break;
    case WxValue::Integer:
        st.Bind(i, v.i);
        break;
    case WxValue::Real:
        st.Bind(i, v.d);
        break;
    case WxValue::Text:
        st.Bind(i, v.s);
        break;
    }
}

std::string MergeColumnList()
{
    std::string list;
    for (const char* name : kMergeColumnNames)
    {
        list += ",[";
        list += name;
        list += "]";
    }
    return list;
}

std::string Placeholders(int n)
{
    std::string p;
    for (int i = 0; i < n; ++i)
        p += i ? ",?" : "?";
    return p;
}

// The columns that a fire-weather record can set; the others stay null in the staging table.
constexpr WxMergeColumn kFwColumns[] = {kSOW,    kTemp,      kRH,       kWDir,     kWS,
                                        kOMC10,  kTmpMax,    kTmpMin,   kRHMax,    kRHMin,
                                        kPPTDUR, kPPTAMT,    kSeason,   kGreenHerb, kGreenShrub,
                                        kCORCT2, kSolarRadiation, kWetFlag, kGustDir, kGustSpd,
                                        kSnowFlag};
constexpr int kFwColumnCount = static_cast<int>(std::size(kFwColumns));

} // namespace

// The statements of one file, prepared once.
struct CWxImport::FileStatements
{
    CStatement stage, stagedRows, stagedRange, existing, insert, update, station, wrcc;

    explicit FileStatements(CDatabase& db)
    {
        const std::string cols = MergeColumnList();
        std::string fwCols;
        for (WxMergeColumn c : kFwColumns)
            fwCols += ",[" + std::string(kMergeColumnNames[c]) + "]";
        stage = db.Prepare("INSERT INTO [cvrTempWx] ([StationID],[ObsDate],[ObsType],[Hour]" +
                           fwCols + ") VALUES (" + Placeholders(4 + kFwColumnCount) + ")");
        stagedRows = db.Prepare("SELECT [StationID],[ObsDate],[ObsType],[Hour]" + cols +
                                " FROM [cvrTempWx] WHERE [StationID] = ?1 ORDER BY [ObsDate], rowid");
        stagedRange = db.Prepare(
            "SELECT MIN([ObsDate]), MAX([ObsDate]) FROM [cvrTempWx] WHERE [StationID] = ?1");
        existing = db.Prepare("SELECT rowid,[ObsDate],[ObsType]" + cols +
                              " FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] >= ?2 AND "
                              "[ObsDate] <= ?3 ORDER BY [ObsDate]");
        insert = db.Prepare("INSERT INTO [WXObs] ([StationID],[ObsDate],[Hour],[ObsType]" + cols +
                            ",[DailyObs]) VALUES (" + Placeholders(5 + kMergeColumns) + ")");
        std::string set = "UPDATE [WXObs] SET [StationID]=?1,[ObsDate]=?2,[Hour]=?3,[ObsType]=?4";
        for (int i = 0; i < kMergeColumns; ++i)
            set += ",[" + std::string(kMergeColumnNames[static_cast<std::size_t>(i)]) +
                   "]=?" + std::to_string(5 + i);
        set += ",[DailyObs]=?" + std::to_string(5 + kMergeColumns) +
               " WHERE rowid=?" + std::to_string(6 + kMergeColumns);
        update = db.Prepare(set);
        station = db.Prepare("SELECT [RegSchedObs] FROM [WxStation] WHERE [StationID] = ?1");
        wrcc = db.Prepare("SELECT rowid,[StationID],[Name],[WRCC_ID] FROM [WxStation] WHERE "
                          "[WRCC_ID] = ?1");
    }
};

namespace
{
struct ExistingRow
{
    std::int64_t rowid = 0;
    double obsDate = 0.0;
    std::string obsType;
    bool typeNull = true;
    std::array<WxValue, kMergeColumns> v;
};

} // namespace

CWxImport::CWxImport(CDatabase& db) : m_db(db)
{
    m_wrccChoice = [](const std::string& message, const std::string& vexa,
                      const std::string& wrcc) {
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
    std::unique_ptr<platform::Working> working = platform::Get().StartWorking("Importing Weather Data");
    m_working = working.get();
    if (m_working)
    {
        m_working->Reset();
        m_working->SetMessage("Reading: " + path.string());
        m_working->SetCaption("Importing Weather Data");
    }

    auto dropStaging = [this] {
        try
        {
            m_db.ExecuteDirect("DROP TABLE IF EXISTS temp.[cvrTempWx]");
            if (TempWxTableExists(m_db))
                m_db.ExecuteSQL("DROP TABLE [cvrTempWx]");
        }
        catch (const CDBException&)
        {
        }
    };
    dropStaging();
    // The staging table has the columns of WXObs and lives on this connection only: it is never
    // part of the user's file, so staging a large file costs no writes to the database.
    m_db.ExecuteDirect("CREATE TEMP TABLE [cvrTempWx] AS SELECT * FROM main.[WXObs] WHERE 0");

    Log(log, "\n*****************************************************************\n"
             "Import File Name: %s\n",
        path.string().c_str());

    m_nRecords = 0;
    m_stations.clear();
    m_now = COleDateTime(platform::Get().Now()).m_dt;
    Counters c;
    bool cancelled = false;

    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    if (!in)
    {
        Log(log, "\tError: Unable to open the file.\n");
        m_working = nullptr;
        dropStaging();
        return 1;
    }
    unsigned char head[152];
    const std::size_t got = std::fread(head, 1, sizeof head, in);
    const bool wide = got >= 2 && (head[0] | (head[1] << 8)) <= 256;
    std::rewind(in);

    try
    {
        FileStatements statements(m_db);
        m_statements = &statements;

        m_db.BeginTrans();
        cancelled = !ReadRecords(in, wide, log, c);
        if (cancelled)
            m_db.Rollback();
        else
            m_db.CommitTrans();

        if (!cancelled)
        {
            // The move reads the staged rows one station at a time in date order.
            m_db.ExecuteDirect("CREATE INDEX temp.[cvrTempWxStationDate] ON [cvrTempWx] ([StationID],[ObsDate])");
            if (m_working)
            {
                m_working->Reset();
                m_working->SetMessage("Updating Observations...");
            }
            for (const std::string& id : m_stations)
            {
                if (!MoveStation(id, log, c))
                {
                    cancelled = true;
                    break;
                }
            }
        }
        m_statements = nullptr;
    }
    catch (const CDBException& e)
    {
        m_statements = nullptr;
        if (m_db.InTransaction())
            m_db.Rollback();
        Log(log, "\tError: database error, the import of this file stopped: %s\n",
            e.GetErrorMessage().c_str());
        ++c.errors;
    }
    std::fclose(in);

    if (!cancelled && !Pump())
        cancelled = true;
    if (!cancelled)
        WriteTotals(log, c);

    working.reset();
    m_working = nullptr;
    m_stations.clear();
    dropStaging();
    return cancelled ? -1 : c.errors;
}

bool CWxImport::ReadRecords(std::FILE* in, bool wide, std::FILE* log, Counters& c)
{
    long lineNo = 0;
    std::string record;
    record.reserve(1024);
    for (;;)
    {
        if (!Pump())
            return false;
        record.clear();
        if (wide)
        {
            unsigned char block[152];
            if (std::fread(block, 1, sizeof block, in) != sizeof block)
                break;
            // The characters are the low bytes of the units from the third on; the block has no
            // unit for the 75th column, which reads as a blank.
            for (int u = 2; u < 76; ++u)
                record += static_cast<char>(block[u * 2]);
        }
        else
        {
            const ssize_t n = ::getline(&m_lineBuffer, &m_lineCapacity, in);
            if (n < 0)
                break;
            // A line longer than 1023 characters keeps its first 1023.
            record.assign(m_lineBuffer, static_cast<std::size_t>(std::min<ssize_t>(n, 1023)));
            TrimCrLf(record);
        }
        ++lineNo;
        StageRecord(record, lineNo, log, c);
    }
    return true;
}

bool CWxImport::StageRecord(const std::string& rec, long lineNo, std::FILE* log, Counters& c)
{
    using namespace fwrecord;
    if (rec.find("-9999") != std::string::npos)
    {
        Log(log, "\tError: Line Number %ld, %s\n", lineNo, importtext::kMissingValue);
        ++c.errors;
        return false;
    }
    if (rec.compare(0, 3, "W13") != 0 && rec.compare(0, 3, "W98") != 0)
    {
        ++c.nonWeather;
        return false;
    }
    const char type = Field(rec, 22, 22)[0];
    if (type == 'F')
    {
        ++c.forecast;
        return false;
    }
    if (type == 'R')
        ++c.raws;
    else if (type != 'O')
    {
        ++c.otherWeather;
        return false;
    }

    std::string id = Lower(Trim(Field(rec, 4, 9)));
    if (id.empty())
    {
        Log(log, "\tError: Line Number %ld, %s\n", lineNo, importtext::kBlankStationId);
        ++c.errors;
        return false;
    }
    if (id.size() == 5)
        id = "0" + id;

    const int year = std::atoi(Field(rec, 10, 13).c_str());
    const int month = std::atoi(Field(rec, 14, 15).c_str());
    const int day = std::atoi(Field(rec, 16, 17).c_str());
    COleDateTime date;
    bool goodDate = year >= 1900 && date.SetDate(year, month, day) == 0;
    if (goodDate && !m_bEnableFuture && date.m_dt > m_now)
        goodDate = false;
    if (!goodDate)
    {
        Log(log, "\tError: Line Number %ld, %s: %d/%d/%04d\n", lineNo, importtext::kInvalidDate,
            month, day, year);
        ++c.errors;
        ++c.badDate;
        return false;
    }

    if ((m_stations.empty() || m_stations.back() != id) &&
        std::find(m_stations.begin(), m_stations.end(), id) == m_stations.end())
        m_stations.push_back(id);

    const int hour = std::atoi(Field(rec, 18, 19).c_str());
    if (hour < 0 || hour > 23)
    {
        Log(log, "\tError: Line Number %ld, %s : %d\n", lineNo, importtext::kInvalidHour, hour);
        ++c.errors;
        return false;
    }
    const int minute = std::atoi(Field(rec, 20, 21).c_str());
    if (minute < 0 || minute > 60)
    {
        Log(log, "\tError: Line Number %ld, %s : %d\n", lineNo, importtext::kInvalidMinutes,
            minute);
        ++c.errors;
        return false;
    }

    WxRow& row = m_row;
    row.stationId = id;
    // Minutes 31 and more round up to the next hour (which may be the next day).
    int y = year, mo = month, d = day, h = hour;
    if (minute >= 31)
    {
        if (++h == 24)
        {
            const COleDateTime next(date.m_dt + 1.0);
            y = next.GetYear();
            mo = next.GetMonth();
            d = next.GetDay();
            h = 0;
        }
    }
    char iso[20];
    auto two = [](char* p, int v) {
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
    for (WxValue& value : row.v)
        value.kind = WxValue::Null;
    ReadDataFields(rec, row);

    CStatement& st = m_statements->stage;
    sqlite3_reset(st.get()); // every parameter is bound again below
    st.Bind(1, row.stationId);
    sqlite3_bind_text(st.get(), 2, iso, 19, SQLITE_TRANSIENT);
    st.Bind(3, row.obsType);
    st.Bind(4, static_cast<std::int64_t>(row.hour));
    for (int i = 0; i < kFwColumnCount; ++i)
        BindValue(st, 5 + i, row.v[kFwColumns[i]]);
    st.Step();
    // The count line is redrawn every hundred records.
    if (m_working && lineNo % 100 == 0)
        m_working->SetCount(lineNo);
    return true;
}

bool CWxImport::MoveStation(const std::string& id, std::FILE* log, Counters& c)
{
    FileStatements& s = *m_statements;
    const std::string lower = Lower(Trim(id));
    const bool wrccStyle = id.size() < 6;
    std::string target = id;
    std::string logLine = (wrccStyle ? "Using WRCC station ID: " : "Using VEXA station ID: ") + id;

    auto lookupStation = [&](const std::string& sid, long& regHour) {
        s.station.Reset();
        s.station.Bind(1, sid);
        if (!s.station.Step())
            return false;
        regHour = sqlite3_column_type(s.station.get(), 0) == SQLITE_NULL
                      ? 13
                      : sqlite3_column_int(s.station.get(), 0);
        return true;
    };

    if (wrccStyle)
    {
        s.wrcc.Reset();
        s.wrcc.Bind(1, lower);
        if (s.wrcc.Step() && Trim(ColumnText(s.wrcc.get(), 1)).size() > 4)
        {
            const std::string vexa = Trim(ColumnText(s.wrcc.get(), 1));
            const std::string name = Trim(ColumnText(s.wrcc.get(), 2));
            char message[512];
            std::snprintf(message, sizeof message,
                          "WRCC stationID '%s' matches VEXA stationID '%s - %s'.\n\nDo you want to: ",
                          lower.c_str(), vexa.c_str(), name.c_str());
            const int choice = m_wrccChoice(message, "Import data to '" + vexa + "'",
                                            "Import data to '" + lower + "'");
            s.wrcc.Reset();
            if (choice < 0)
            {
                Log(log, "Skipping station ID: %s\n", vexa.c_str());
                return true;
            }
            if (choice == 1)
                target = lower;
            else
            {
                target = vexa;
                logLine = "Using VEXA station ID: " + vexa;
            }
        }
        s.wrcc.Reset();
    }
    Log(log, "%s\n", logLine.c_str());

    long regHour = 13;
    if (!lookupStation(target, regHour))
    {
        regHour = 13;
        // New station: defaults, or the metadata of a station whose WRCC id matches.
        s.wrcc.Reset();
        s.wrcc.Bind(1, lower);
        if (s.wrcc.Step())
        {
            const std::int64_t source = sqlite3_column_int64(s.wrcc.get(), 0);
            const std::string sourceId = ColumnText(s.wrcc.get(), 1);
            const std::string sourceWrcc = ColumnText(s.wrcc.get(), 3);
            s.wrcc.Reset();
            static const char* kCopied =
                "[Name],[NFDRSFM],[Use88],[LatDegrees],[LonDegrees],[Elevation],[ClimateCls],"
                "[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],[StartKBDI],[Deciduous],"
                "[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[StnType],[Site],[State],"
                "[County],[ObsAgy],[ObsUnit],[QVRegion],[WRCC_ID],[DormantJulian],[UseDormant],"
                "[UseStick],[RegSchedObs],[NESDIS_ID]";
            CStatement copy = m_db.Prepare(std::string("INSERT INTO [WxStation] ([StationID],") +
                                           kCopied + ") SELECT ?1," + kCopied +
                                           " FROM [WxStation] WHERE rowid = ?2");
            copy.Bind(1, target);
            copy.Bind(2, source);
            copy.Step();
            Log(log,
                "Added Station: %s\n\t*Note: New station ID %s matched WRCC ID %s\n\tPopulating "
                "new station record with %s station data.\n",
                target.c_str(), target.c_str(), sourceWrcc.c_str(), sourceId.c_str());
        }
        else
        {
            s.wrcc.Reset();
            CStatement add = m_db.Prepare(
                "INSERT INTO [WxStation] ([StationID],[Name],[NFDRSFM],[Aspect],[PsnOnSlope],"
                "[Use88],[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],[StartKBDI],"
                "[Deciduous],[FM1Eq10],[LatDegrees],[LonDegrees],[AvgPrecip],[Start1000],"
                "[GreenJulian],[FreezeJulian],[RegSchedObs]) VALUES (?1,' ',' ',' ',' ',0,0,0,0,"
                "0,0,0,0,0.0,0.0,0.0,0.0,'1999-04-15 14:00:00','1999-10-15 14:00:00',13)");
            add.Bind(1, target);
            add.Step();
            Log(log, "Added Station: %s\n", target.c_str());
        }
        ++c.newStations;
    }
    s.station.Reset();
    ++c.stations;

    // The staged dates, and the stored rows of the station within them.
    s.stagedRange.Reset();
    s.stagedRange.Bind(1, id);
    if (!s.stagedRange.Step() || sqlite3_column_type(s.stagedRange.get(), 0) == SQLITE_NULL)
    {
        s.stagedRange.Reset();
        return true;
    }
    const double first = ColumnDate(s.stagedRange.get(), 0);
    const double last = ColumnDate(s.stagedRange.get(), 1);
    s.stagedRange.Reset();

    std::vector<ExistingRow> stored;
    s.existing.Reset();
    s.existing.Bind(1, target);
    s.existing.Bind(2, IsoOf(first - 1.0 / 86400.0));
    s.existing.Bind(3, IsoOf(last + 1.0 / 86400.0));
    while (s.existing.Step())
    {
        sqlite3_stmt* st = s.existing.get();
        ExistingRow r;
        r.rowid = sqlite3_column_int64(st, 0);
        r.obsDate = ColumnDate(st, 1);
        r.typeNull = sqlite3_column_type(st, 2) == SQLITE_NULL;
        r.obsType = ColumnText(st, 2);
        for (int i = 0; i < kMergeColumns; ++i)
            ReadValue(st, 3 + i, r.v[static_cast<std::size_t>(i)]);
        stored.push_back(std::move(r));
    }
    s.existing.Reset();

    double previous = COleDateTime(1900, 1, 1, 1, 1, 1).m_dt;
    std::size_t k = 0;
    bool cancelled = false;
    m_db.BeginTrans();
    s.stagedRows.Reset();
    s.stagedRows.Bind(1, id);
    WxRow staged;
    ExistingRow fresh;
    char isoBuffer[32];
    while (s.stagedRows.Step())
    {
        if (!Pump())
        {
            cancelled = true;
            break;
        }
        sqlite3_stmt* st = s.stagedRows.get();
        staged.stationId = ColumnText(st, 0);
        staged.obsDate = ColumnDate(st, 1);
        // The staged time text is already in the stored form.
        const char* isoText = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const int isoLength = sqlite3_column_bytes(st, 1);
        std::memcpy(isoBuffer, isoText, static_cast<std::size_t>(std::min(isoLength, 31)));
        isoBuffer[std::min(isoLength, 31)] = 0;
        staged.hour = sqlite3_column_int(st, 3);
        const bool stagedTypeNull = sqlite3_column_type(st, 2) == SQLITE_NULL;
        staged.obsType = ColumnText(st, 2);
        for (int i = 0; i < kMergeColumns; ++i)
            ReadValue(st, 4 + i, staged.v[static_cast<std::size_t>(i)]);

        ++m_nRecords;
        ++m_nRunRecords;
        if (m_working && (m_nRecords % 100) == 0)
            m_working->SetCount(m_nRecords);

        const double t = staged.obsDate;
        if (t < previous || t - previous <= kHalfSecond)
        {
            ++c.duplicates;
            ++c.errors;
            Log(log, "ERROR: StationID %s Date: %s duplicate record rejected (time duplicate)\n",
                staged.stationId.c_str(), ShortTime(t).c_str());
            continue;
        }
        previous = t;

        while (k < stored.size() && stored[k].obsDate < t - kHalfSecond)
            ++k;
        ExistingRow* row;
        const bool meets = k < stored.size() && stored[k].obsDate - t <= kHalfSecond;
        if (meets)
        {
            ++c.duplicates;
            row = &stored[k];
        }
        else
        {
            fresh.rowid = 0;
            fresh.obsDate = t;
            fresh.obsType.clear();
            fresh.typeNull = true;
            for (WxValue& value : fresh.v)
                value.kind = WxValue::Null;
            row = &fresh;
            ++c.appended;
        }

        // Merge: a staged "O" replaces a stored row of another type; otherwise only the stored
        // nulls are filled. A null staged value never clears a stored one.
        bool replace = false;
        if (!stagedTypeNull && row->typeNull)
        {
            row->obsType = staged.obsType;
            row->typeNull = false;
        }
        else if (!stagedTypeNull && staged.obsType == "O" && row->obsType != "O")
        {
            row->obsType = staged.obsType;
            row->typeNull = false;
            replace = true;
        }
        for (int i = 0; i < kMergeColumns; ++i)
        {
            const WxValue& from = staged.v[static_cast<std::size_t>(i)];
            WxValue& to = row->v[static_cast<std::size_t>(i)];
            if (!from.IsNull() && (replace || to.IsNull()))
                to = from;
        }
        if (replace)
            ++c.replaced;

        const int hour = staged.hour;
        std::string type = row->obsType;
        for (char& ch : type)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const int daily = !row->typeNull && (type == "O" || (type == "R" && hour == regHour)) ? 1 : 0;

        CStatement& w = meets ? s.update : s.insert;
        sqlite3_reset(w.get()); // every parameter is bound again below
        w.Bind(1, target);
        sqlite3_bind_text(w.get(), 2, isoBuffer, -1, SQLITE_TRANSIENT);
        w.Bind(3, static_cast<std::int64_t>(hour));
        if (row->typeNull)
            w.BindNull(4);
        else
            w.Bind(4, row->obsType);
        for (int i = 0; i < kMergeColumns; ++i)
            BindValue(w, 5 + i, row->v[static_cast<std::size_t>(i)]);
        w.Bind(5 + kMergeColumns, static_cast<std::int64_t>(daily));
        if (meets)
            w.Bind(6 + kMergeColumns, row->rowid);
        w.Step();

        const WxValue& amount = staged.v[kPPTAMT];
        if (!amount.IsNull() && amount.AsDouble() > 2.0)
            Log(log, "Warning: StationID %s Date: %s Precip Amount = %.2f inches (> 2.00 inches)\n",
                staged.stationId.c_str(), ShortTime(t).c_str(), amount.AsDouble());
    }
    s.stagedRows.Reset();
    if (cancelled)
    {
        m_db.Rollback();
        return false;
    }
    m_db.CommitTrans();
    // Derived columns over the dates the station received, with a day on either side for the
    // hours that depend on their neighbours.
    CWxSet set(&m_db);
    set.m_strFilter = filters::EqualsText("StationID", target) + " and [ObsDate] >= " +
                      SqlQuote(IsoOf(first - 1.0)) + " and [ObsDate] <= " +
                      SqlQuote(IsoOf(last + 1.0));
    set.m_strSort = "[ObsDate]";
    set.Open();
    if (!set.IsEOF())
    {
        COleDateTime start;
        const long skipped = set.ComputeHourlyPrecip(start);
        if (skipped >= 0)
            Log(log, "Station: %s, skipped %d records to get to zero precip\n\tHourly precip "
                     "started on %s\n",
                target.c_str(), static_cast<int>(skipped), start.Format("%m/%d/%Y %H:%M").c_str());
        else
            Log(log, "Station: %s, unable to calculate hourly precip\n", target.c_str());
        // The state-of-weather pass writes daily rows only, from the hourly precipitation of the
        // three rows before each: it starts two days before the first daily row of the range (at
        // the last staged row when the range has none, which still gives the station its
        // thresholds row).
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
        sow.m_strFilter = filters::EqualsText("StationID", target) + " and [ObsDate] >= " +
                          SqlQuote(IsoOf(sowFrom)) + " and [ObsDate] <= " +
                          SqlQuote(IsoOf(last + 1.0));
        sow.m_strSort = "[ObsDate]";
        sow.Open();
        if (!sow.IsEOF())
            RecalcSowWetFlag(sow);
        sow.Close();
    }
    set.Close();
    return true;
}

void CWxImport::WriteTotals(std::FILE* log, const Counters& c) const
{
    const long processed = m_nRecords;
    const long raws = std::min(c.raws, processed);
    Log(log, "Processed %ld weather records for %d stations:\n", processed,
        static_cast<int>(c.stations));
    if (c.stations <= 0)
        return;
    Log(log, "\tProcessed %ld NFDRS weather records.\n\tProcessed %ld RAWS records.\n",
        processed - raws, raws);
    if (c.appended > 0)
        Log(log, "\tAppended %ld records.\n", c.appended);
    if (c.duplicates > 0)
        Log(log, "\tRejected %ld duplicate records.\n", c.duplicates);
    if (c.replaced > 0)
        Log(log, "\tReplaced %ld existing records with updated type O observations.\n", c.replaced);
    if (c.nonWeather > 0)
        Log(log, "\tDisregarded %ld non-weather records.\n", c.nonWeather);
    if (c.forecast > 0)
        Log(log, "\tDisregarded %ld forecast records.\n", c.forecast);
    if (c.otherWeather > 0)
        Log(log, "\tDisregarded %ld other weather records.\n", c.otherWeather);
    if (c.badDate > 0)
        Log(log, "\tRejected %ld records for bad date field.\n", c.badDate);
    if (c.newStations > 0)
        Log(log, "\tAdded %d new stations.\n", static_cast<int>(c.newStations));
}
