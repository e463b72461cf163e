/*
 * Copies the live settings of a working database into tables keyed by run id, and copies a chosen
 * run's rows back over the live ones. SaveRun takes the next free id, puts it in s_nCurrentRunID
 * and writes the run's own rows; the climate, fire and station saves then file under that shared
 * id, so SaveRun has to come first for them to join the new run. Saving does nothing when the
 * option read by the constructor is off; restoring does not look at it. On an error a save keeps
 * the rows already written, while a restore takes its writes back.
 */
#include "runs/RunSave.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/OptionSets.h"
#include "db/WorkingSet.h"
#include "engine/CurrentRun.h"
#include "engine/SowSets.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"
#include "runs/RunSets.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

// A reference, not a copy: assigning s_nCurrentRunID changes g_nCurrentSavedRunID at once, so code
// reading either name sees the same id.
int& CRunSave::s_nCurrentRunID = g_nCurrentSavedRunID;

namespace
{

using Param = std::variant<std::int64_t, std::string>;

// Trailing white space of a stored text, as SQL: RTRIM(x, kBlanks).
constexpr const char* kBlanks = "' ' || char(9) || char(10) || char(13)";

// SQLite's one-argument RTRIM strips spaces only, hence the explicit set with tab, line feed and
// carriage return. The column goes into the SQL as it stands, so pass a bracketed name from the
// code and not outside text. A NULL column stays NULL.
std::string RTrimSql(const std::string& column)
{
    return std::string("RTRIM(") + column + ", " + kBlanks + ")";
}

CStatement Bound(CDatabase& db, const std::string& sql, std::initializer_list<Param> params)
{
    CStatement st = db.Prepare(sql);
    // SQLite numbers its parameters from 1, and the values must come in the order of the question
    // marks in the SQL.
    int index = 1;
    for (const Param& p : params)
    {
        if (const auto* i = std::get_if<std::int64_t>(&p))
            st.Bind(index++, *i);
        else
            st.Bind(index++, std::get<std::string>(p));
    }
    return st;
}

// Runs one write statement with its values bound.
void Write(CDatabase& db, const std::string& sql, std::initializer_list<Param> params = {})
{
    CStatement st = Bound(db, sql, params);
    ExecuteWrite(db, st.get(), sql);
}

// True when the query returns a row.
bool Any(CDatabase& db, const std::string& sql, std::initializer_list<Param> params)
{
    CStatement st = Bound(db, sql, params);
    return st.Step();
}

bool RunExists(CDatabase& db, int runID)
{
    return Any(db, "SELECT 1 FROM [cvrRuns] WHERE [runID] = ?", {std::int64_t{runID}});
}

// A group of writes under one savepoint. Commit() keeps them. Otherwise, when the group ends
// by an exception, kKeepWritten keeps the rows written before the error and kAllOrNothing
// takes every write of the group back. The savepoint also spares one disk commit per row.
class WriteGroup
{
public:
    enum Mode
    {
        kKeepWritten,
        kAllOrNothing,
    };

    // Outside a transaction, SAVEPOINT opens one and the matching RELEASE commits it. Inside one,
    // such as the scope RecordAsOne opens, the group only nests, and the outer transaction can
    // still take back what the group kept.
    WriteGroup(CDatabase& db, Mode mode) : m_db(db), m_mode(mode)
    {
        m_db.ExecuteDirect("SAVEPOINT corvath_runsave");
    }
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;

    void Commit()
    {
        // m_done is set after the release, so if the release throws, the destructor still ends the
        // group.
        m_db.ExecuteDirect("RELEASE corvath_runsave");
        m_done = true;
    }

    ~WriteGroup()
    {
        // An early return without Commit() also comes through here and is treated like an error,
        // according to the mode.
        if (m_done || !m_db.IsOpen())
            return;
        // Ending the group while an exception is on its way: the exception is the error to
        // report, so a failure here (the savepoint already gone with a failed disk write) is
        // not raised over it.
        sqlite3* h = m_db.Handle();
        // ROLLBACK TO undoes the writes but leaves the savepoint open, so the RELEASE below is
        // needed in both modes; without it the transaction would stay open.
        if (m_mode == kAllOrNothing)
            sqlite3_exec(h, "ROLLBACK TO corvath_runsave", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "RELEASE corvath_runsave", nullptr, nullptr, nullptr);
    }

private:
    CDatabase& m_db;
    Mode m_mode;
    bool m_done = false;
};

std::string Now()
{
    const std::time_t t = platform::Get().Now();
    std::tm local{};
    localtime_r(&t, &local);
    // The formatted time has to fit in 31 characters and the closing null; strftime leaves the
    // buffer's contents undefined when it does not.
    char text[32];
    std::strftime(text, sizeof text, CRunSave::kTimeFormat, &local);
    return text;
}

CRunSave::DescriptionPrompt& Prompt()
{
    // Built on first use, so the prompt can be set or read whatever the start-up order of other
    // statics. Callers get the one shared object by reference, which is how SetDescriptionPrompt
    // replaces it in place.
    static CRunSave::DescriptionPrompt prompt;
    return prompt;
}

// Turns a missing working set, database or connection into one CDBException, so callers can use
// the reference without checks of their own. The save methods test m_bEnabled before they call it.
CDatabase& DatabaseOf(CCorvathSet* pWorkingSet)
{
    if (!pWorkingSet || !pWorkingSet->m_pDatabase || !pWorkingSet->m_pDatabase->IsOpen())
        throw CDBException("The working set has no open database.");
    return *pWorkingSet->m_pDatabase;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Text helpers

std::string TrimLeft(const std::string& text)
{
    std::size_t b = 0;
    // The cast matters for UTF-8 text: bytes above 127 can be negative as plain char, and isspace
    // is undefined for those. Text that is all white space gives an empty string.
    while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    return text.substr(b);
}

std::string TrimRight(const std::string& text)
{
    std::size_t e = text.size();
    // Testing e > 0 first keeps text[e - 1] in range for empty or all-blank text.
    while (e > 0 && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(0, e);
}

std::string TrimBoth(const std::string& text)
{
    return TrimLeft(TrimRight(text));
}

namespace
{

// Characters of a UTF-8 text (continuation bytes do not count), and the byte length of its first
// `count` characters.
std::size_t CharacterCount(const std::string& text)
{
    std::size_t n = 0;
    // Continuation bytes have the form 10xxxxxx. An accented e is C3 A9: C3 & C0 is C0 and counts,
    // A9 & C0 is 80 and does not, so the two bytes make one character.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

std::size_t PrefixBytes(const std::string& text, std::size_t count)
{
    std::size_t seen = 0;
    // Returns where character number `count`, counted from 0, begins. For the bytes 61 C3 A9 62
    // and a count of 2, the lead bytes at 0 and 1 raise seen to 2, A9 is passed over, and the byte
    // at 3 matches, so the prefix is 3 bytes long. The lead-byte test must stay on the left of the
    // &&, or continuation bytes would raise seen too. A text with no more than `count` characters
    // returns its full size.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            return i;
    return text.size();
}

} // namespace

// Joins the parts as "Fall - Climatology", or gives the report name alone when the user part is
// empty. Trimming comes before the length test, so blanks at the ends do not use up the limit. A
// text that is too long keeps its first kMaxDescription - 3 characters and gets three dots, which
// makes exactly kMaxDescription characters.
std::string BuildRunDescription(const std::string& user, const std::string& reportName)
{
    std::string text = user.empty() ? reportName : user + " - " + reportName;
    text = TrimBoth(text);
    // Cut by characters, so that a name with accents is never cut inside a character.
    if (CharacterCount(text) > CRunSave::kMaxDescription)
        text = text.substr(0, PrefixBytes(text, CRunSave::kMaxDescription - 3)) + "...";
    return text;
}

// An answer of blanks only becomes empty, and BuildRunDescription then uses the report name alone.
std::string AcceptPromptDescription(const std::string& typed)
{
    return TrimBoth(typed);
}

// ---------------------------------------------------------------------------------------------
// Saving

CRunSave::CRunSave(CCorvathSet* pWorkingSet)
{
    // The switch is read once, so a later change of RunSaveOn does not reach this object. With no
    // options row m_bEnabled keeps the value it had at construction. Without an open database the
    // constructor throws, even if nothing is to be saved.
    CDatabase& db = DatabaseOf(pWorkingSet);
    CCVROptsSet opts(&db);
    opts.Open();
    if (!opts.IsEOF())
        m_bEnabled = opts.m_RunSaveOn != 0;
    opts.Close();
}

CRunSave::~CRunSave() = default;

// Hands back the prompt that was set before, so a caller can install its own for a while and then
// restore the old one. An empty prompt means NewRun does not ask.
CRunSave::DescriptionPrompt CRunSave::SetDescriptionPrompt(DescriptionPrompt prompt)
{
    DescriptionPrompt previous = std::move(Prompt());
    Prompt() = std::move(prompt);
    return previous;
}

namespace
{

// The runID of the last cvrRuns row in stored order plus one; 1 for an empty table.
int NextFreeRunID(CDatabase& db)
{
    // Only reads, and reserves nothing: until a row is added to cvrRuns, repeated calls give the
    // same id. If the last row holds 7, the result is 8.
    CRunsSet runs(&db);
    runs.Open();
    int id = 1;
    if (!runs.IsEOF())
    {
        runs.MoveLast();
        id = static_cast<int>(runs.m_runID) + 1;
    }
    runs.Close();
    return id;
}

} // namespace

int CRunSave::NextRunID(CCorvathSet* pWorkingSet)
{
    return NextFreeRunID(DatabaseOf(pWorkingSet));
}

// Creates the run and makes it current. When saving is off it returns false before touching
// s_nCurrentRunID, the database or *pDescription. pDescription may be null; otherwise it receives
// the final text, after trimming and cutting.
bool CRunSave::NewRun(const std::string& reportName, CCorvathSet* pWorkingSet,
                      std::string* pDescription)
{
    if (!m_bEnabled)
        return false;
    CDatabase& db = DatabaseOf(pWorkingSet);
    const int id = NextRunID(pWorkingSet);
    // Set before the prompt and the inserts, and the later saves file under it. An error further
    // down leaves the new id here; RecordAsOne is what puts the earlier one back.
    s_nCurrentRunID = id;

    // The user's default description, and whether to ask for one.
    std::string user;
    bool ask = false;
    {
        // Only the first options row counts; without one the user part stays empty and nobody is
        // asked.
        CBatchOptionsSet options(&db);
        options.Open();
        if (!options.IsEOF())
        {
            options.MoveFirst();
            user = TrimBoth(options.m_runDesc);
            ask = options.m_PromptDesc;
        }
        options.Close();
    }
    if (ask && Prompt())
    {
        // The prompt starts from the default text and may edit it. If it returns false, the edit
        // is dropped and the default stays.
        std::string typed = user;
        if (Prompt()(typed))
            user = AcceptPromptDescription(typed);
    }
    const std::string description = BuildRunDescription(user, reportName);
    // Taken once, so CreatedOn and LastRun are equal in a new run; RestoreRunDescription later
    // moves LastRun alone.
    const std::string stamp = Now();

    WriteGroup group(db, WriteGroup::kKeepWritten);
    Write(db,
          "INSERT INTO [cvrRuns] ([runID],[CreatedOn],[LastRun],[Description]) "
          "VALUES (?,?,?,?)",
          {std::int64_t{id}, stamp, stamp, description});
    if (pDescription)
        *pDescription = description;

    const CCorvathSet& w = *pWorkingSet;
    Write(db,
          "INSERT INTO [cvrRunDescription] ([runID],[Description],[SIG_Station],[StartYear],"
          "[EndYear],[StartMonth],[EndMonth],[StartDay],[EndDay],[PeriodLength],[Use78],[Use88],"
          "[UseCanadian]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
          {std::int64_t{id}, w.m_Description, w.m_SIGStation, std::int64_t{w.m_StartYear},
           std::int64_t{w.m_EndYear}, w.m_StartMonth, w.m_EndMonth, std::int64_t{w.m_StartDay},
           std::int64_t{w.m_EndDay}, w.m_PeriodLength, std::int64_t{w.m_Use78 ? 1 : 0},
           std::int64_t{w.m_Use88 ? 1 : 0}, std::int64_t{w.m_UseCanadian ? 1 : 0}});

    // The question mark stands as a constant column, so each live association row is copied with
    // the new id in front. Ordering by rowid keeps the live order, which the restore relies on
    // when it reads back by rowid.
    Write(db,
          "INSERT INTO [cvrRunFireAssociations] ([runID],[SIG_Station],[AgencyID],[RegionID],"
          "[UnitID],[SubunitID]) SELECT ?,[SIG/Station],[AgencyID],[RegionID],[UnitID],"
          "[SubunitID] FROM [cvrFireAssociations] ORDER BY rowid",
          {std::int64_t{id}});

    // Rows with runID 0 are the live overlays. For a new run 12 with three live rows, leftovers
    // under 12 are deleted first, so they cannot mix with the copies; then the three rows are
    // added under 12 and the originals stay under 0.
    if (Any(db, "SELECT 1 FROM [cvrOverlays] WHERE [runID] = 0", {}))
    {
        Write(db, "DELETE FROM [cvrOverlays] WHERE [runID] = ?", {std::int64_t{id}});
        Write(db,
              "INSERT INTO [cvrOverlays] ([runID],[Year],[Color],[Width],[Style]) "
              "SELECT ?,[Year],[Color],[Width],[Style] FROM [cvrOverlays] WHERE [runID] = 0 "
              "ORDER BY rowid",
              {std::int64_t{id}});
    }
    group.Commit();
    return true;
}

bool CRunSave::SaveRun(const std::string& reportName, CCorvathSet* pWorkingSet)
{
    if (!m_bEnabled)
        return false;
    return NewRun(reportName, pWorkingSet, nullptr);
}

// Picks the id a copy is filed under and tells the caller whether older copies must be deleted
// first. With current id 5 and a cvrRuns row for 5 it returns 5 and sets runExists to true. With
// current id 0 and a last run of 7 it makes 8 current, returns 8 and sets runExists to false. It
// adds no cvrRuns row itself.
int CRunSave::BeginCopy(CDatabase& db, bool& runExists)
{
    const int entry = s_nCurrentRunID;
    if (entry != 0)
        runExists = RunExists(db, entry);
    else
    {
        // No run yet: the rows go under the next free id, which the next new run takes too.
        s_nCurrentRunID = NextFreeRunID(db);
        runExists = false;
    }
    return entry > 0 ? entry : s_nCurrentRunID;
}

// Replaces the run's climate rows instead of adding to them, so saving twice for an existing run
// leaves one set. True means saving is on; it is returned even when the live table is empty and
// nothing was copied.
bool CRunSave::SaveClimateOptions(CCorvathSet* pWorkingSet)
{
    if (!m_bEnabled)
        return false;
    CDatabase& db = DatabaseOf(pWorkingSet);
    bool exists = false;
    const int id = BeginCopy(db, exists);
    WriteGroup group(db, WriteGroup::kKeepWritten);
    if (exists)
        Write(db, "DELETE FROM [cvrRunClimateOptions] WHERE [runID] = ?", {std::int64_t{id}});
    // The bin size is copied as the live options hold it, fraction and all.
    Write(db,
          "INSERT INTO [cvrRunClimateOptions] ([runID],[Variable Name],[ShortName],[VarID],"
          "[BinSize],[OptionType],[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],"
          "[Period Maxs],[Data Count],[CriticalPercentile],[CriticalPercentile2],[Daily list]) "
          "SELECT ?,[Variable Name],[ShortName],[VarID],[BinSize],[OptionType],[Stats Table],"
          "[Stats Graph],[Daily Freqs],[Period Mins],[Period Maxs],[Data Count],"
          "[CriticalPercentile],[CriticalPercentile2],[Daily List] FROM [cvrClimateOptions] "
          "ORDER BY rowid",
          {std::int64_t{id}});
    group.Commit();
    return true;
}

// Works as SaveClimateOptions does, on the fire options. The live column is [SIG/Station] and the
// saved one [SIG_Station], so the two column lists differ in that name but must keep the same
// order.
bool CRunSave::SaveFireOptions(CCorvathSet* pWorkingSet)
{
    if (!m_bEnabled)
        return false;
    CDatabase& db = DatabaseOf(pWorkingSet);
    bool exists = false;
    const int id = BeginCopy(db, exists);
    WriteGroup group(db, WriteGroup::kKeepWritten);
    if (exists)
        Write(db, "DELETE FROM [cvrRunFireOptions] WHERE [runID] = ?", {std::int64_t{id}});
    Write(db,
          "INSERT INTO [cvrRunFireOptions] ([runID],[SIG_Station],[Lightning],[Human],[All],"
          "[Cumulative],[Probability],[Both],[LFAcres],[MFDFires],[CauseFlag],[VarID]) "
          "SELECT ?,[SIG/Station],[Lightning],[Human],[All],[Cumulative],[Probability],[Both],"
          "[LFAcres],[MFDFires],[CauseFlag],[VarID] FROM [cvrFireOptions] ORDER BY rowid",
          {std::int64_t{id}});
    group.Commit();
    return true;
}

namespace
{

// The station columns a saved run keeps, in cvrRunWxStation's names and in WxStation's.
constexpr const char* kRunStationColumns =
    "[StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],[LongDegrees],[Elevation],[ClimateCls],"
    "[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],[StartKBDI],[Deciduous],[AvgPrecip],"
    "[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[StnType],[Site],[State],[County],[ObsAgy],"
    "[ObsUnit],[QVRegion],[WRCC_ID]";
// Values are matched by position, so both lists must stay in step: a column added to one goes to
// the same place in the other. The names differ at the longitude, LongDegrees in the saved table
// and LonDegrees in the live one.
constexpr const char* kLiveStationColumns =
    "[StationID],[Name],[NFDRSFM],[Use88],[LatDegrees],[LonDegrees],[Elevation],[ClimateCls],"
    "[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],[StartKBDI],[Deciduous],[AvgPrecip],"
    "[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[StnType],[Site],[State],[County],[ObsAgy],"
    "[ObsUnit],[QVRegion],[WRCC_ID]";

// A station id as the station table is searched for it: its first six characters.
std::string StationKey(const std::string& id)
{
    // For example, "451105XY" becomes "451105", and a short id padded with blanks loses them, so
    // both compare equal to an unpadded StationID.
    return TrimRight(textcoding::FirstCharacters(id, 6));
}

// Adds the run's copy of one station; a station missing from WxStation is skipped.
void CopyStation(CDatabase& db, int runID, const std::string& stationID)
{
    // With duplicate station rows the one with the lowest rowid is copied, the same row
    // RestoreStations later writes to. The first question mark is the run id and the second the
    // station key.
    Write(db,
          std::string("INSERT INTO [cvrRunWxStation] ([runID],") + kRunStationColumns +
              ") SELECT ?," + kLiveStationColumns +
              " FROM [WxStation] WHERE [StationID] = ? ORDER BY rowid LIMIT 1",
          {std::int64_t{runID}, StationKey(stationID)});
}

} // namespace

bool CRunSave::SaveStations(CCorvathSet* pWorkingSet)
{
    if (!m_bEnabled)
        return false;
    CDatabase& db = DatabaseOf(pWorkingSet);
    bool exists = false;
    const int id = BeginCopy(db, exists);
    const std::string key = pWorkingSet->m_SIGStation;

    // The stations: the SIG's members ("SIG - " and the name) or the one station.
    std::vector<std::string> stations;
    if (filters::IsSigEntry(key))
    {
        CStatement members =
            db.Prepare("SELECT [StationID] FROM [cvrSIGCatalog] WHERE RTRIM([SIG]) = ? ORDER BY "
                       "rowid");
        // The "SIG - " prefix is six characters long, so substr(6) leaves the group's name.
        members.Bind(1, filters::SigKey(key.substr(6)));
        while (members.Step())
        {
            // SQLite may overwrite this text at the next step, so it is copied into the vector
            // right away. A NULL id becomes an empty string, since a std::string cannot be built
            // from a null pointer.
            const unsigned char* text = sqlite3_column_text(members.get(), 0);
            stations.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    else
        stations.push_back(key);

    WriteGroup group(db, WriteGroup::kKeepWritten);
    if (exists)
        Write(db, "DELETE FROM [cvrRunWxStation] WHERE [runID] = ?", {std::int64_t{id}});
    // The earlier copies are already gone at this point, so a group without members leaves an
    // existing run with no saved stations.
    for (const std::string& station : stations)
        CopyStation(db, id, station);
    group.Commit();
    return true;
}

// Files one option value of a report. A runID of 0 starts a fresh id and makes it current; a
// positive runID is used as given and leaves s_nCurrentRunID alone, so options can be added to an
// older run.
bool CRunSave::SaveReportOption(int runID, short reportID, short row, const std::string& key,
                                const std::string& value, CCorvathSet* pWorkingSet)
{
    if (!m_bEnabled)
        return false;
    CDatabase& db = DatabaseOf(pWorkingSet);
    bool exists = false;
    if (runID == 0)
        s_nCurrentRunID = NextRunID(pWorkingSet);
    else
        exists = RunExists(db, runID);
    const int id = runID > 0 ? runID : s_nCurrentRunID;

    WriteGroup group(db, WriteGroup::kKeepWritten);
    // Run, report, row and key together identify an option. Saving the same four again replaces
    // the value, while another key or row is kept beside it.
    if (exists)
        Write(db,
              "DELETE FROM [cvrRunOptions] WHERE [runID] = ? AND [reportID] = ? AND [row] = ? "
              "AND [Variable] = ?",
              {std::int64_t{runID}, std::int64_t{reportID}, std::int64_t{row}, key});
    Write(db,
          "INSERT INTO [cvrRunOptions] ([runID],[reportID],[row],[Variable],[Value]) "
          "VALUES (?,?,?,?,?)",
          {std::int64_t{id}, std::int64_t{reportID}, std::int64_t{row}, key, value});
    group.Commit();
    return true;
}

// Looks up row 0 of an option and does not depend on m_bEnabled. On false *pValue is untouched; a
// null pValue only asks whether the option exists. Leading white space of the value is removed,
// trailing white space is kept.
bool CRunSave::GetReportOption(int runID, short reportID, const std::string& key,
                               std::string* pValue, CCorvathSet* pWorkingSet)
{
    CDatabase& db = DatabaseOf(pWorkingSet);
    if (runID != 0 && !RunExists(db, runID))
        return false;
    CRunOptionsSet options(&db);
    // The filter is SQL text without bound values, so the key has to pass through SqlQuote. With
    // runID 0 the descending sort puts the highest run id first: if runs 3 and 9 both hold the
    // key, the value of 9 is returned.
    if (runID != 0)
        options.m_strFilter = "[runID] = " + std::to_string(runID) +
                              " and [reportID] = " + std::to_string(reportID) +
                              " and [row] = 0 and [Variable] = " + SqlQuote(key);
    else
    {
        options.m_strFilter = "[reportID] = " + std::to_string(reportID) +
                              " and [row] = 0 and [Variable] = " + SqlQuote(key);
        options.m_strSort = "[runID] DESC";
    }
    options.Open();
    if (options.IsEOF())
        return false;
    if (pValue)
        *pValue = TrimLeft(options.m_Value);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Restoring

bool CRunSave::RestoreRunDescription(int runID, CCorvathSet* pWorkingSet)
{
    // Restores period, station, fire associations and overlays, and stamps the run as used now.
    // True needs both a saved description and saved fire associations. False can also follow a
    // partial restore that was committed, for example one where only LastRun changed.
    if (runID == 0)
        return false;
    CDatabase& db = DatabaseOf(pWorkingSet);
    const std::int64_t id = runID;
    bool workingSetWritten = false;
    try
    {
        // Declared inside the try block on purpose: its destructor rolls back while the exception
        // leaves the block, so the handler below already finds the stored rows as they were.
        WriteGroup group(db, WriteGroup::kAllOrNothing);
        bool complete = false;
        {
            CRunsSet runs(&db);
            runs.m_strFilter = "[runID] = " + std::to_string(runID);
            runs.Open(CRecordset::dynaset, "SELECT * FROM cvrRuns");
            if (runs.IsEOF())
                return false; // nothing has changed
            runs.Edit();
            runs.m_LastRun = Now();
            runs.Update();
        }

        CRunDescriptionSet saved(&db);
        saved.m_strFilter = "[runID] = " + std::to_string(runID);
        saved.Open();
        if (!saved.IsEOF())
        {
            CCorvathSet& w = *pWorkingSet;
            // The working set's fields change in memory here and reach the table at Update().
            // Saved texts may carry trailing blanks, which are trimmed so that later comparisons
            // see the bare values.
            w.Edit();
            w.m_Description = TrimRight(saved.m_Description);
            w.m_SIGStation = TrimRight(saved.m_SIG_Station);
            w.m_StartYear = saved.m_StartYear;
            w.m_EndYear = saved.m_EndYear;
            w.m_StartMonth = TrimRight(saved.m_StartMonth);
            w.m_EndMonth = TrimRight(saved.m_EndMonth);
            w.m_StartDay = saved.m_StartDay;
            w.m_EndDay = saved.m_EndDay;
            w.m_PeriodLength = TrimRight(saved.m_PeriodLength);
            w.m_Use78 = saved.m_Use78;
            w.m_Use88 = saved.m_Use88;
            w.m_UseCanadian = saved.m_UseCanadian;
            // Set before Update(), so that an error during or after the write makes the handler
            // reload the row.
            workingSetWritten = true;
            w.Update();
            saved.Close();

            // The live associations are cleared only when the run has some to put in their place.
            // Overlays are looked at only inside this branch, and a run without overlays leaves
            // the live ones under runID 0 as they are.
            if (Any(db, "SELECT 1 FROM [cvrRunFireAssociations] WHERE [runID] = ?", {id}))
            {
                Write(db, "DELETE FROM [cvrFireAssociations]");
                Write(db,
                      "INSERT INTO [cvrFireAssociations] ([SIG/Station],[AgencyID],[RegionID],"
                      "[UnitID],[SubunitID]) SELECT " +
                          RTrimSql("[SIG_Station]") +
                          ",[AgencyID],[RegionID],[UnitID],[SubunitID] FROM "
                          "[cvrRunFireAssociations] WHERE [runID] = ? ORDER BY rowid",
                      {id});
                if (Any(db, "SELECT 1 FROM [cvrOverlays] WHERE [runID] = ?", {id}))
                {
                    Write(db, "DELETE FROM [cvrOverlays] WHERE [runID] = 0");
                    Write(db,
                          "INSERT INTO [cvrOverlays] ([runID],[Year],[Color],[Width],[Style]) "
                          "SELECT 0,[Year],[Color],[Width],[Style] FROM [cvrOverlays] "
                          "WHERE [runID] = ? ORDER BY rowid",
                          {id});
                }
                complete = true;
            }
        }
        group.Commit();
        return complete;
    }
    catch (...)
    {
        // The group has taken every write back; the working set shows its stored row again.
        CCorvathSet& w = *pWorkingSet;
        // An edit still open is simply cancelled. If Update() had already ended it, the fields
        // hold values the rollback took out of the table, and Move(0) reads the current row again.
        if (w.GetEditMode() != CRecordset::noMode)
            w.CancelUpdate();
        else if (workingSetWritten)
        {
            try
            {
                w.Move(0);
            }
            catch (const CDBException&)
            {
                // The restore's own error is the one the caller is to see.
            }
        }
        throw;
    }
}

bool CRunSave::RestoreClimateOptions(int runID, CCorvathSet* pWorkingSet)
{
    CDatabase& db = DatabaseOf(pWorkingSet);
    const std::int64_t id = runID;
    if (runID == 0 || !RunExists(db, runID))
        return false;
    if (!Any(db, "SELECT 1 FROM [cvrRunClimateOptions] WHERE [runID] = ?", {id}))
        return false; // the live options stay as they are
    // The delete and the insert must stand or fall together: if the insert failed alone, the live
    // options would be left empty.
    WriteGroup group(db, WriteGroup::kAllOrNothing);
    Write(db, "DELETE FROM [cvrClimateOptions]");
    // The on/off columns turn a saved NULL into 0, while bin size, percentiles and the daily list
    // are copied as saved, NULL included.
    Write(db,
          "INSERT INTO [cvrClimateOptions] ([Variable Name],[ShortName],[VarID],[BinSize],"
          "[OptionType],[Stats Table],[Stats Graph],[Daily Freqs],[Period Mins],[Period Maxs],"
          "[Data Count],[CriticalPercentile],[CriticalPercentile2],[Daily List]) SELECT " +
              RTrimSql("[Variable Name]") + "," + RTrimSql("[ShortName]") +
              ",[VarID],[BinSize],[OptionType],COALESCE([Stats Table],0),"
              "COALESCE([Stats Graph],0),COALESCE([Daily Freqs],0),COALESCE([Period Mins],0),"
              "COALESCE([Period Maxs],0),COALESCE([Data Count],0),[CriticalPercentile],"
              "[CriticalPercentile2],[Daily list] FROM [cvrRunClimateOptions] WHERE [runID] = ? "
              "ORDER BY rowid",
          {id});
    group.Commit();
    return true;
}

// Updates live stations in place and never adds one: a saved station that WxStation no longer has
// matches no row and is passed over. True means the run had saved stations, not that each was
// found.
bool CRunSave::RestoreStations(int runID, CCorvathSet* pWorkingSet)
{
    CDatabase& db = DatabaseOf(pWorkingSet);
    const std::int64_t id = runID;
    if (runID == 0 || !RunExists(db, runID))
        return false;

    // The saved rows first, so that no read is pending on the table being written.
    std::vector<std::pair<std::int64_t, std::string>> saved;
    {
        CStatement rows = db.Prepare(
            "SELECT rowid,[StationID] FROM [cvrRunWxStation] WHERE [runID] = ? ORDER BY rowid");
        rows.Bind(1, id);
        while (rows.Step())
        {
            const unsigned char* text = sqlite3_column_text(rows.get(), 1);
            saved.emplace_back(sqlite3_column_int64(rows.get(), 0),
                               text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    if (saved.empty())
        return false;

    // Every column the save copied except the key; texts lose trailing blanks, WRCC_ID does not.
    const std::string update =
        "UPDATE [WxStation] SET ([Name],[NFDRSFM],[Use88],[LatDegrees],[LonDegrees],[Elevation],"
        "[ClimateCls],[SlopeCls],[HerbAnnual],[GreenJulian],[FreezeJulian],[StartKBDI],"
        "[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10],[Aspect],[PsnOnSlope],[StnType],[Site],"
        "[State],[County],[ObsAgy],[ObsUnit],[QVRegion],[WRCC_ID]) = (SELECT " +
        RTrimSql("[Name]") + "," + RTrimSql("[NFDRSFM]") +
        ",[Use88],[LatDegrees],[LongDegrees],[Elevation],[ClimateCls],[SlopeCls],[HerbAnnual],"
        "[GreenJulian],[FreezeJulian],[StartKBDI],[Deciduous],[AvgPrecip],[Start1000],[FM1Eq10]," +
        RTrimSql("[Aspect]") + "," + RTrimSql("[PsnOnSlope]") + ",[StnType],[Site]," +
        RTrimSql("[State]") + ",[County],[ObsAgy]," + RTrimSql("[ObsUnit]") +
        ",[QVRegion],[WRCC_ID] FROM [cvrRunWxStation] WHERE rowid = ?) "
        "WHERE rowid = (SELECT rowid FROM [WxStation] WHERE [StationID] = ? ORDER BY rowid "
        "LIMIT 1)";
    WriteGroup group(db, WriteGroup::kAllOrNothing);
    for (const auto& [rowid, station] : saved)
    {
        // A restored latitude or climate class brings the station's calculated state of weather
        // with it.
        const std::string key = StationKey(station);
        // Must be read before the update overwrites the latitude and climate class;
        // RederiveStationSow needs the earlier values to compare with.
        const StationSowBasis before = ReadStationSowBasis(db, key);
        // The saved row's rowid is bound to the inner SELECT and the key to the outer WHERE, in
        // the order the question marks appear.
        Write(db, update, {rowid, key});
        RederiveStationSow(db, key, before);
    }
    // One commit covers all the stations, so an error at a later station also takes back the
    // earlier ones.
    group.Commit();
    return true;
}

bool CRunSave::RestoreFireOptions(int runID, CCorvathSet* pWorkingSet)
{
    CDatabase& db = DatabaseOf(pWorkingSet);
    const std::int64_t id = runID;
    if (!RunExists(db, runID))
        return false;
    if (!Any(db, "SELECT 1 FROM [cvrRunFireOptions] WHERE [runID] = ?", {id}))
        return false; // the live options stay as they are
    // From here the live fire options are replaced as a whole, not merged: rows for stations the
    // run did not save disappear. An error brings the old set back.
    WriteGroup group(db, WriteGroup::kAllOrNothing);
    Write(db, "DELETE FROM [cvrFireOptions]");
    Write(db,
          "INSERT INTO [cvrFireOptions] ([SIG/Station],[Lightning],[Human],[All],[Cumulative],"
          "[Probability],[Both],[LFAcres],[MFDFires],[CauseFlag],[VarID]) SELECT " +
              RTrimSql("[SIG_Station]") +
              ",COALESCE([Lightning],0),COALESCE([Human],0),COALESCE([All],0),"
              "COALESCE([Cumulative],0),COALESCE([Probability],0),COALESCE([Both],0),[LFAcres],"
              "[MFDFires],[CauseFlag],[VarID] FROM [cvrRunFireOptions] WHERE [runID] = ? "
              "ORDER BY rowid",
          {id});
    group.Commit();
    return true;
}
