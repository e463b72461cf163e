/*
 * Builds the daily values of one station or one SIG: a block per climate option, with one value
 * for each year and each day of the 366-day calendar. Compile empties the object, reads the
 * options and takes one of two paths: a station runs its daily records through the models and then
 * adds user values, while a SIG compiles each member as a CRawClim of its own and combines their
 * blocks by weight. Year indexes count from m_nFirstYear, so the year range must be known before
 * the blocks are made, and the blocks before values are set. A compile that is not a member's also
 * writes a working-set row, from which the fire days are built and which Free deletes again.
 */
#include "engine/RawClim.h"

#include "db/Filters.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "engine/DailyPass.h"
#include "engine/FireDay.h"
#include "engine/PeriodBin.h"
#include "engine/SigWeights.h"
#include "engine/SqlColumns.h"
#include "engine/WeatherFunctions.h"
#include "vornex/Vornex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

using namespace sqlcol;

namespace
{
// Takes off blanks and tabs only, so line ends stay. A text of nothing but blanks gives an empty
// string.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Compares dates as month * 100 + day, both ends included. A start after the end means a window
// over New Year: for 1 November (1101) to 28 February (228), 15 January (115) is inside because it
// is not above 228, and 1 March (301) is outside both parts.
bool InAnnualWindow(int sm, int sd, int em, int ed, int month, int day)
{
    const int start = sm * 100 + sd;
    const int end = em * 100 + ed;
    const int md = month * 100 + day;
    return start <= end ? (md >= start && md <= end) : (md >= start || md <= end);
}

// One catalog row of a SIG. A null weight is read as 0, so such a member is still compiled but
// adds nothing to a weighted mean.
struct Member
{
    std::string stationID;
    double weight = 0.0;
};

// The members of a SIG, in the order the SIG pass of the climatology run combines them.
std::vector<Member> ReadMembers(CDatabase& db, const std::string& sig)
{
    std::vector<Member> members;
    // RTRIM is applied to the column only, so the name passed in must carry no trailing blanks;
    // SIGName sees to that. The first row also matters by itself, because CompileSIG takes the
    // SIG's model station from it.
    CStatement s = db.Prepare("SELECT [StationID],[WeightFactor] FROM [cvrSIGCatalog] "
                              "WHERE RTRIM([SIG]) = ?1 ORDER BY [WeightFactor]");
    s.Bind(1, sig);
    while (s.Step())
        members.push_back({Trim(Text(s.get(), 0)), OptDouble(s.get(), 1).value_or(0.0)});
    return members;
}

// The live-fuel parameters of a station: its own, or its SIG's when the SIG has a row.
std::string LiveFuelKey(CDatabase& db, const ClimStation& station, const std::string& stationID,
                        const std::string& sigKey)
{
    std::string key = station.found ? Trim(station.stationID) : stationID;
    // A key of one character or none is no SIG and skips the look-up. The key compared here is the
    // SIG's whole id, with the six leading characters that SIGName cuts off. Without a row for it
    // the station's own key stands.
    if (sigKey.size() > 1 && db.TableExists("cvrLFI"))
    {
        CStatement s = db.Prepare("SELECT 1 FROM [cvrLFI] WHERE [SIG_Station] = ?1");
        s.Bind(1, sigKey);
        if (s.Step())
            key = sigKey;
    }
    return key;
}
} // namespace

// ---- blocks ---------------------------------------------------------------------------------

CRawVariable::CRawVariable(int years, int varId, std::string name, int optionType)
    : m_nVarID(varId), m_nOptionType(optionType), m_strName(std::move(name))
{
    Allocate(years);
}

// Throws away earlier values and marks every day missing, so that a day never set can be told from
// a real 0. A negative number of years is taken as 0.
void CRawVariable::Allocate(int years)
{
    m_nYears = std::max(years, 0);
    m_pYears.assign(static_cast<std::size_t>(m_nYears), {});
    for (auto& year : m_pYears)
        year.fill(kRawMissing);
}

// Zero-based form of the 366-day number: 28 February is 58, 29 February 59 and 1 March 60 in every
// year, so one index means the same date in all years. An impossible date gives -1, which callers
// must test before indexing.
int RawDayIndex(int year, int month, int day)
{
    const int d = clim::DayOfYear366(year, month, day);
    return d < 1 ? -1 : d - 1;
}

// ---- the data set ---------------------------------------------------------------------------

CRawClim::CRawClim(CDatabase* pDatabase, std::string id)
    : m_strID(std::move(id)), m_pDatabase(pDatabase)
{
}

// Free may delete a row through the database, so the database object must outlive this one.
CRawClim::~CRawClim()
{
    Free();
}

// The name starts after the sixth character of the id. The outer Trim matters for the queries that
// compare it with an RTRIMmed column.
std::string CRawClim::SIGName() const
{
    if (!IsSIG())
        return std::string();
    // Cut as every SIG name is compared: 20 characters (never bytes).
    return Trim(filters::SigKey(m_strID.substr(6)));
}

// The block belongs to m_pVars, so the pointer is good only until the next Compile or Free. When
// several blocks share an engine id, the first in VarID order is returned.
const CRawVariable* CRawClim::FindVariable(int engineId) const
{
    for (const auto& v : m_pVars)
        if (v->EngineId() == engineId)
            return v.get();
    return nullptr;
}

// An index outside the data gives an empty fire day, which also covers an object whose fire days
// were not built, such as a SIG member.
CFireDay CRawClim::FireDayAt(int yearIndex, int dayIndex) const
{
    if (yearIndex < 0 || yearIndex >= static_cast<int>(m_pFireDays.size()) || dayIndex < 0 ||
        dayIndex >= 366)
        return CFireDay{};
    return m_pFireDays[yearIndex][dayIndex];
}

void CRawClim::Free()
{
    if (m_pClimateSet)
    {
        if (m_pClimateSet->IsOpen())
            m_pClimateSet->Close();
        m_pClimateSet.reset();
    }
    if (m_pWorkingSet)
    {
        // Delete and close have a try each, so that a failed delete does not keep the set from
        // being closed. A database exception let out of here would end the program when the
        // destructor is the caller.
        try
        {
            if (m_pWorkingSet->IsOpen() && !m_pWorkingSet->IsEOF() && !m_pWorkingSet->IsBOF())
                m_pWorkingSet->Delete();
        }
        catch (const CDBException&)
        {
            // The row goes with the database; nothing else depends on it.
        }
        try
        {
            if (m_pWorkingSet->IsOpen())
                m_pWorkingSet->Close();
        }
        catch (const CDBException&)
        {
        }
        m_pWorkingSet.reset();
    }
    m_pVars.clear();
    m_pFireDays.clear();
    m_pAsCompiled.reset();
    m_modelStation = ClimStation{};
    m_memberIds.clear();
    m_recordsPerYear.clear();
    m_recordsPerYearAny.clear();
    // Zero years is the state for "no observations": CompileStation, ReadUserValues and
    // BuildFireDays all stop early on it.
    m_nYears = 0;
    m_nFirstYear = 0;
}

// The order by VarID becomes the order of the blocks. CompileSIG pairs its own blocks with those
// of its members by position, so both must come from this same query.
std::vector<CRawClim::ClimateRow> CRawClim::ReadClimateRows()
{
    std::vector<ClimateRow> rows;
    CStatement s = m_pDatabase->Prepare("SELECT [VarID],[Variable Name],[OptionType],[ShortName] "
                                        "FROM [cvrClimateOptions] ORDER BY [VarID]");
    while (s.Step())
    {
        ClimateRow row;
        // Only the low byte of the id is kept: 257 becomes 1, and a null becomes 0.
        row.varId = static_cast<int>(OptLong(s.get(), 0).value_or(0)) & 0xFF;
        row.name = Trim(Text(s.get(), 1));
        row.optionType = static_cast<int>(OptLong(s.get(), 2).value_or(0));
        row.shortName = Trim(Text(s.get(), 3));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Sizes each block by m_nYears, so the year range must be final before this is called.
void CRawClim::MakeBlocks(const std::vector<ClimateRow>& rows)
{
    m_pVars.clear();
    m_nVars = static_cast<int>(rows.size());
    for (const ClimateRow& row : rows)
    {
        auto block = std::make_unique<CRawVariable>(m_nYears, row.varId, row.name, row.optionType);
        block->m_strShortName = row.shortName;
        m_pVars.push_back(std::move(block));
    }
}

CRawClim::Status CRawClim::Compile(Vornex* vornex)
{
    m_strError.clear();
    if (m_pProgress && !m_pProgress->Terminating())
        m_pProgress->Status("Reading: " + m_strID);
    // Runs before the database check, so a compile that fails there leaves no values of an earlier
    // one. It also removes the working-set row of the earlier compile.
    Free();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
    {
        m_strError = "The database is not open.";
        return Status::DatabaseError;
    }
    // A caller may lend its library, as CompileSIG does so that all members share one; otherwise
    // this one lives until the compile returns.
    std::unique_ptr<Vornex> own;
    if (!vornex)
    {
        own = std::make_unique<Vornex>();
        vornex = own.get();
    }

    Status status = Status::Done;
    try
    {
        const std::vector<ClimateRow> rows = ReadClimateRows();
        // A member is only a source of values for its SIG, so it opens no climate set and later
        // writes no working-set row.
        if (!m_bMember)
        {
            m_pClimateSet = std::make_unique<CClimateSet>(m_pDatabase);
            m_pClimateSet->m_strSort = "[VarID]";
            m_pClimateSet->Open();
        }
        m_nVars = static_cast<int>(rows.size());
        if (IsSIG())
            status = CompileSIG(*vornex, rows);
        else
        {
            // The station's first and last years of daily observations.
            const std::string id =
                Trim(m_strID.substr(0, std::min<std::size_t>(6, m_strID.size())));
            CStatement years = m_pDatabase->Prepare(
                "SELECT MIN([ObsDate]), MAX([ObsDate]) FROM [WXObs] WHERE [StationID] = ?1 AND "
                "[DailyObs] = 1");
            years.Bind(1, id);
            if (years.Step())
            {
                // MIN and MAX over no rows still give one row, with nulls, so it is the dates that
                // tell whether there are observations. Years 1990 to 1999 give 1999 - 1990 + 1 =
                // 10, gaps included.
                const auto first = OptDate(years.get(), 0);
                const auto last = OptDate(years.get(), 1);
                if (first && last && first->IsValid() && last->IsValid())
                {
                    m_nFirstYear = first->GetYear();
                    m_nYears = last->GetYear() - m_nFirstYear + 1;
                }
            }
            MakeBlocks(rows);
            if (!m_bMember)
                WriteWorkingSetRow();
            status = CompileStation(*vornex, m_strLfiKey);
            ReadUserValues();
        }
        // CompileSIG leaves with these two before it writes a working-set row, so there is no run
        // to build fire days for. A cancelled compile goes on, and the part already read gets its
        // fire days and its copy of the run.
        if (status == Status::NoMembers || status == Status::ZeroWeights)
            return status;
        if (!m_bMember && m_pWorkingSet)
        {
            BuildFireDays();
            m_pAsCompiled = CopyOfRun(*m_pWorkingSet);
        }
    }
    catch (const CDBException& e)
    {
        // Whatever was built before the exception stays in the object until the next Free.
        m_strError = e.GetErrorMessage();
        return Status::DatabaseError;
    }
    return status;
}

// Describes the compile as a run over the whole calendar year in periods of one day. m_nFirstYear
// and m_nYears must be set first; from 1990 with 10 years the end year is 1999.
void CRawClim::WriteWorkingSetRow()
{
    m_pWorkingSet = std::make_unique<CCorvathSet>(m_pDatabase);
    CCorvathSet& row = *m_pWorkingSet;
    // A condition that no row meets: the set is opened only to add to it, so no existing rows are
    // read.
    row.m_strFilter = "0 = 1";
    row.Open();
    row.AddNew();
    row.m_Description = kQuickBatchDescription;
    row.m_SIGStation = m_strID;
    row.m_StartYear = m_nFirstYear;
    row.m_EndYear = m_nFirstYear + m_nYears - 1;
    row.m_StartMonth = "January";
    row.m_EndMonth = "December";
    row.m_StartDay = 1;
    row.m_EndDay = 31;
    row.m_PeriodLength = "1";
    row.m_Use78 = true;
    row.m_Use88 = true;
    row.m_UseCanadian = true;
    // The row id must be read straight after this insert. Another insert on the same connection in
    // between would put the set on a different row, and Free would later delete that one.
    row.Update();
    // Stand on the new row alone (its rowid is a number of the database's own).
    row.m_strFilter = "[rowid] = " + std::to_string(m_pDatabase->GetLastInsertRowId());
    row.Requery();
}

CRawClim::Status CRawClim::CompileStation(Vornex& library, const std::string& sigKey)
{
    CDatabase& db = *m_pDatabase;
    const std::string stationID = Trim(m_strID.substr(0, std::min<std::size_t>(6, m_strID.size())));
    const ClimStation station = ReadClimStation(db, stationID);
    // The station and its name are kept even when there are no years, so an empty station can
    // still be shown by name.
    m_modelStation = station;
    m_strName = Trim(station.name);
    if (m_nYears <= 0)
        return Status::Done;

    // All models are switched on, because the blocks may ask for the results of any of them.
    ModelFlags all;
    all.library = all.canadian = all.liveFuel = true;
    DayModels models(db, station, LiveFuelKey(db, station, stationID, sigKey), all, library);
    const std::vector<ClimDayRecord> records =
        ReadDailyRecords(db, stationID, m_nFirstYear, LastYear(), false);

    // Which engine ids the blocks want, each asked once a day.
    std::array<std::vector<CRawVariable*>, kComputedVariables> wanted;
    for (const auto& block : m_pVars)
    {
        // Blocks whose engine id is outside the computed range get nothing in this pass. Several
        // blocks may share an id, and each then receives the value.
        const int id = block->EngineId();
        if (id >= 0 && id < kComputedVariables)
            wanted[id].push_back(block.get());
    }

    DailyRecordOrder order(true);
    // The records a climatology counts when neither model runs, days without temperature or
    // humidity among them.
    DailyRecordOrder anyOrder(false);
    m_recordsPerYear.assign(static_cast<std::size_t>(m_nYears), 0);
    m_recordsPerYearAny.assign(static_cast<std::size_t>(m_nYears), 0);
    bool firstDay = true;
    for (std::size_t i = 0; i < records.size(); i = NextDailyRecord(records, i))
    {
        if (Terminating())
            return Status::Cancelled;
        const ClimDayRecord& record = records[i];
        // Take comes first in the condition so that the order sees every record visited, even one
        // whose year or day fails the range tests after it.
        if (anyOrder.Take(record) && record.year >= m_nFirstYear && record.year <= LastYear() &&
            record.day366 >= 1 && record.day366 <= 366)
            ++m_recordsPerYearAny[static_cast<std::size_t>(record.year - m_nFirstYear)];
        if (!order.Take(record))
            continue;
        // The models must be told of a new year before they step through its first record.
        if (order.NewYear())
            models.StartYear(record.stationID, record.year);
        // The step comes before the range test below, so a record that has no slot in the blocks
        // still passes through the models. The first-day flag holds for the first accepted record
        // of the whole pass, not of each year.
        models.Step(record, firstDay);
        firstDay = false;
        const int y = record.year - m_nFirstYear;
        const int d = record.day366 - 1;
        if (y < 0 || y >= m_nYears || d < 0 || d >= 366)
            continue;
        ++m_recordsPerYear[static_cast<std::size_t>(y)];
        DayValues values(record, models);
        for (int id = 0; id < kComputedVariables; ++id)
        {
            if (wanted[id].empty())
                continue;
            double v = 0.0;
            // When there is no value the day keeps its missing mark.
            if (values.Get(id, v))
                for (CRawVariable* block : wanted[id])
                    block->Set(y, d, v);
        }
    }
    return Status::Done;
}

// Reads all user variables in one query and averages them per day. A SIG does not call this
// itself: its members do, and CompileSIG then combines those blocks like the others.
void CRawClim::ReadUserValues()
{
    // Only the blocks of user variables; a station reads its own rows.
    CDatabase& db = *m_pDatabase;
    if (m_nYears <= 0 || !db.TableExists("cvrUserVals") || !db.TableExists("cvrUserVars"))
        return;
    // A user variable's column is named by its number, so the names present are listed first;
    // selecting a column that does not exist would make the whole query fail.
    std::vector<std::string> columns;
    {
        CStatement info = db.Prepare("PRAGMA table_info([cvrUserVals])");
        while (info.Step())
            columns.push_back(Text(info.get(), 1));
    }
    std::vector<std::pair<CRawVariable*, std::string>> slots;
    CStatement def = db.Prepare("SELECT [UserVarID] FROM [cvrUserVars] WHERE [VarID] = ?1");
    for (const auto& block : m_pVars)
    {
        if (!IsUserVariable(block->EngineId()))
            continue;
        // The statement is used again for each block, and SQLite refuses a new binding until it
        // has been reset.
        def.Reset();
        def.Bind(1, static_cast<std::int64_t>(block->m_nVarID));
        if (!def.Step() || IsNull(def.get(), 0))
            continue;
        // The UserVarID in digits is the column name: 12 looks for the column "12". Without such a
        // column the block stays missing.
        const std::string column = std::to_string(sqlite3_column_int64(def.get(), 0));
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            slots.emplace_back(block.get(), column);
    }
    if (slots.empty())
        return;
    // The date is column 0, so the value of slot k is read from column k + 1 below.
    std::string select = "SELECT [ObsDate]";
    for (const auto& slot : slots)
        select += "," + SqlBracket(slot.second);
    select += " FROM [cvrUserVals] WHERE [StationID] = ?1 ORDER BY [ObsDate]";
    CStatement s = db.Prepare(select);
    s.Bind(1, Trim(m_strID.substr(0, std::min<std::size_t>(6, m_strID.size()))));
    // Several rows of one day give the day their mean, as the SIG pass takes a member's day.
    std::vector<std::vector<std::array<std::uint8_t, 366>>> counts(
        slots.size(), std::vector<std::array<std::uint8_t, 366>>(m_nYears));
    std::vector<std::vector<std::array<double, 366>>> sums(
        slots.size(), std::vector<std::array<double, 366>>(m_nYears));
    while (s.Step())
    {
        const auto date = OptDate(s.get(), 0);
        if (!date || !date->IsValid())
            continue;
        // The year range comes from the daily observations, so user values of other years are
        // passed over.
        const int y = date->GetYear() - m_nFirstYear;
        const int d = RawDayIndex(date->GetYear(), date->GetMonth(), date->GetDay());
        if (y < 0 || y >= m_nYears || d < 0)
            continue;
        for (std::size_t k = 0; k < slots.size(); ++k)
        {
            // SQLite would read a null or a word as 0, and that 0 would then count in the mean;
            // only real numbers are let through.
            const int type = sqlite3_column_type(s.get(), static_cast<int>(k) + 1);
            if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
                continue;
            sums[k][y][d] += sqlite3_column_double(s.get(), static_cast<int>(k) + 1);
            if (counts[k][y][d] < 255)
                ++counts[k][y][d];
        }
    }
    // Values 4 and 6 on one day give 10 / 2 = 5. A day without a count is left alone, which also
    // avoids dividing by zero.
    for (std::size_t k = 0; k < slots.size(); ++k)
        for (int y = 0; y < m_nYears; ++y)
            for (int d = 0; d < 366; ++d)
                if (counts[k][y][d] > 0)
                    slots[k].first->Set(y, d, sums[k][y][d] / counts[k][y][d]);
}

// Works in three stages: compile every member, join their years into one range, then take a
// weighted mean for each day. Members and weights are checked first, so that a SIG that cannot be
// combined costs no member compile.
CRawClim::Status CRawClim::CompileSIG(Vornex& library, const std::vector<ClimateRow>& rows)
{
    CDatabase& db = *m_pDatabase;
    const std::string sig = SIGName();
    const std::vector<Member> members = ReadMembers(db, sig);
    for (const Member& m : members)
        m_memberIds.push_back(m.stationID);
    if (!members.empty())
        m_modelStation = ReadClimStation(db, members.front().stationID);
    if (members.empty())
    {
        m_strError = "The SIG \"" + sig + "\" has no member stations; nothing was compiled.";
        return Status::NoMembers;
    }
    {
        std::vector<SigMemberWeight> weights;
        for (const Member& m : members)
            weights.push_back({m.stationID, m.weight});
        if (WeightsAddUpToZero(weights))
        {
            m_strError = SigWeightsMessage(sig, weights);
            return Status::ZeroWeights;
        }
    }

    // Compile every member; a member without observations adds neither years nor values.
    struct Compiled
    {
        std::unique_ptr<CRawClim> data;
        double weight;
    };
    std::vector<Compiled> compiled;
    Status status = Status::Done;
    // A last year below the first means that no member has had years yet. Members of 1990-1999 and
    // 1985-1994 widen the range to 1985-1999, which is 15 years.
    int first = 0, last = -1;
    for (const Member& member : members)
    {
        if (Terminating())
        {
            status = Status::Cancelled;
            break;
        }
        auto data = std::make_unique<CRawClim>(m_pDatabase, member.stationID);
        data->m_bMember = true;
        data->m_pProgress = m_pProgress;
        // The member gets the SIG's whole id here, so that LiveFuelKey can prefer the SIG's
        // live-fuel row to the station's own.
        data->m_strLfiKey = m_strID;
        const Status s = data->Compile(&library);
        if (s == Status::DatabaseError)
        {
            m_strError = data->m_strError;
            return s;
        }
        // The loop stops only after this member has been added, so the days it had read before the
        // cancel still count.
        if (s == Status::Cancelled)
            status = Status::Cancelled;
        if (data->m_nYears > 0)
        {
            if (last < first)
            {
                first = data->m_nFirstYear;
                last = data->LastYear();
            }
            else
            {
                first = std::min(first, data->m_nFirstYear);
                last = std::max(last, data->LastYear());
            }
            compiled.push_back({std::move(data), member.weight});
        }
        if (status == Status::Cancelled)
            break;
    }
    m_nFirstYear = last < first ? 0 : first;
    m_nYears = last < first ? 0 : last - first + 1;
    // The blocks can be made only now, because their size depends on the years of all members.
    MakeBlocks(rows);

    // The records read are the members' records, year by year, as the climatology run counts
    // those of its member passes.
    m_recordsPerYear.assign(static_cast<std::size_t>(m_nYears), 0);
    m_recordsPerYearAny.assign(static_cast<std::size_t>(m_nYears), 0);
    for (const Compiled& c : compiled)
        for (auto [mine, theirs] : {std::pair{&m_recordsPerYear, &c.data->m_recordsPerYear},
                                    std::pair{&m_recordsPerYearAny, &c.data->m_recordsPerYearAny}})
            for (int my = 0; my < static_cast<int>(theirs->size()); ++my)
            {
                // Moves a member's year index to the SIG's: a member that starts in 1990 within a
                // SIG from 1985 has its index 0 at 5.
                const int y = c.data->m_nFirstYear + my - m_nFirstYear;
                if (y >= 0 && y < m_nYears)
                    (*mine)[static_cast<std::size_t>(y)] +=
                        (*theirs)[static_cast<std::size_t>(my)];
            }

    // Per day, year and block: the weighted mean of the members that have a value. A SIG has no
    // 29 February of its own: as in the climatology's SIG pass, a member's 28 February of a
    // leap year is the mean of its values of 28 and 29 February, and the SIG's 29 February
    // stays missing.
    constexpr int kFeb28 = 58, kFeb29 = 59;
    for (std::size_t k = 0; k < m_pVars.size(); ++k)
    {
        CRawVariable& out = *m_pVars[k];
        for (int y = 0; y < m_nYears; ++y)
            for (int d = 0; d < 366; ++d)
            {
                if (d == kFeb29)
                    continue;
                // Both sums are taken afresh for each day, so a missing member does not pull the
                // mean down. With weights 1 and 3 and values 10 and 20 the day is (10 + 60) / 4 =
                // 17.5; if only the first has a value, it is 10 / 1 = 10.
                double weights = 0.0, sum = 0.0;
                for (const Compiled& c : compiled)
                {
                    const int my = m_nFirstYear + y - c.data->m_nFirstYear;
                    if (my < 0 || my >= c.data->m_nYears || k >= c.data->m_pVars.size())
                        continue;
                    const CRawVariable& member = *c.data->m_pVars[k];
                    double value = 0.0;
                    int count = 0;
                    // The second entry is a real day only for 28 February; otherwise it is -1 and
                    // skipped. A member with 10 on the 28th and 14 on the 29th counts as 12, and
                    // with only one of the two that value counts alone.
                    for (int day : {d, d == kFeb28 ? kFeb29 : -1})
                    {
                        if (day < 0)
                            continue;
                        const double v = member.Get(my, day);
                        if (v == kRawMissing)
                            continue;
                        value += v;
                        ++count;
                    }
                    if (count == 0)
                        continue;
                    weights += c.weight;
                    sum += c.weight * (value / count);
                }
                // When the members that have a value on this day all weigh 0, there is nothing to
                // divide by and the day stays missing.
                if (weights > 0)
                    out.Set(y, d, sum / weights);
            }
    }
    compiled.clear();

    // The row needs the joined year range, so unlike a station's it is written only after the
    // members are done.
    WriteWorkingSetRow();
    CStatement name = db.Prepare("SELECT [DESCRIPTION] FROM [cvrSIGS] WHERE RTRIM([SIG]) = ?1");
    name.Bind(1, sig);
    m_strName = name.Step() ? Trim(Text(name.get(), 0)) : std::string();
    return status;
}

void CRawClim::BuildFireDays()
{
    // The table gets its full size before the early returns, so a data set without fires still has
    // an empty fire day for each date.
    m_pFireDays.assign(static_cast<std::size_t>(std::max(m_nYears, 0)), {});
    if (m_nYears <= 0 || !m_pWorkingSet || !m_pDatabase)
        return;
    CDatabase& db = *m_pDatabase;
    if (!db.TableExists("cvrFireAssociations") || !db.TableExists("Fire"))
        return;
    const CCorvathSet& row = *m_pWorkingSet;

    const std::string key = IsSIG() ? SIGName() : Trim(m_strID);
    const std::string clause = FireAssociationClause(db, key);
    // An empty clause means there is nothing to select by, and empty brackets in the query would
    // be an SQL error.
    if (clause.empty())
        return;

    const int firstYear = static_cast<int>(std::min(row.m_StartYear, row.m_EndYear));
    const int lastYear = static_cast<int>(std::max(row.m_StartYear, row.m_EndYear));
    // The brackets around the clause keep an OR inside it from getting past the date limits.
    CStatement fires =
        db.Prepare("SELECT [TotalAcres],[StatisticalCause],[Discovery] FROM [Fire] WHERE (" +
                   clause + ") AND [Discovery] >= ?1 AND [Discovery] < ?2");
    fires.Bind(1, YearStartText(firstYear));
    fires.Bind(2, YearEndText(lastYear));
    const int sm = MonthFromName(row.m_StartMonth);
    const int em = MonthFromName(row.m_EndMonth);
    while (fires.Step())
    {
        const auto discovery = OptDate(fires.get(), 2);
        if (!discovery || !discovery->IsValid())
            continue;
        // With the row as WriteWorkingSetRow fills it, the window runs from 101 to 1231 and lets
        // every date through.
        if (!InAnnualWindow(sm, static_cast<int>(row.m_StartDay), em,
                            static_cast<int>(row.m_EndDay), discovery->GetMonth(),
                            discovery->GetDay()))
            continue;
        const int y = discovery->GetYear() - m_nFirstYear;
        const int d = RawDayIndex(discovery->GetYear(), discovery->GetMonth(), discovery->GetDay());
        if (y < 0 || y >= m_nYears || d < 0)
            continue;
        // Fires of the same day add up in one entry. A null cause or size is passed as 0, so the
        // fire itself is still added.
        m_pFireDays[y][d].Add(OptLong(fires.get(), 1).value_or(0),
                              OptDouble(fires.get(), 0).value_or(0.0));
    }
}
