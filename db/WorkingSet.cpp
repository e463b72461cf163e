/*
 * Loads the working-set row, builds its date condition, and freezes the row into a copy that a run
 * can describe later. CopyOfRun copies the columns and then fills a HeldHeader with report blocks
 * and stations, which it gets from ReadRunStations or from an earlier header. RunStationsOf
 * prefers that held list and goes to the database when there is none. The overload with RunPeriods
 * changes the row for the length of one copy and relies on CRunWorkingSet to put it back.
 */
#include "db/WorkingSet.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/ReportOptionsSet.h"
#include "db/StationSets.h"

#include <utility>

CCorvathSet::CCorvathSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of RFX calls in DoFieldExchange; a column added there needs this count
    // raised too.
    m_nFields = 12;
    m_nDefaultType = dynaset;
}

CCorvathSet::~CCorvathSet() = default;

// Binds each column to its member. SetFieldType must come before the RFX calls, which act on the
// field type it sets. m_PeriodUnit and m_pHeldHeader are left out because they live in memory and
// have no column.
void CCorvathSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[Description]", m_Description);
    RFX_Text(pFX, "[SIG/Station]", m_SIGStation);
    RFX_Long(pFX, "[StartYear]", m_StartYear);
    RFX_Long(pFX, "[EndYear]", m_EndYear);
    RFX_Text(pFX, "[StartMonth]", m_StartMonth);
    RFX_Text(pFX, "[EndMonth]", m_EndMonth);
    RFX_Long(pFX, "[StartDay]", m_StartDay);
    RFX_Long(pFX, "[EndDay]", m_EndDay);
    RFX_Text(pFX, "[PeriodLength]", m_PeriodLength);
    RFX_Bool(pFX, "[Use78]", m_Use78);
    RFX_Bool(pFX, "[Use88]", m_Use88);
    RFX_Bool(pFX, "[UseCanadian]", m_UseCanadian);
}

// The months are held as names, so they are turned into numbers before the condition is built. A
// null column is passed on as an empty name, since a string cannot be built from a null pointer.
void CCorvathSet::BuildDateFilter(std::string& filter, const char* column, bool yearsOnly,
                                  bool outsideYears) const
{
    filter = filters::DateCondition(column ? column : "", m_StartYear, m_EndYear,
                                    MonthFromName(m_StartMonth), m_StartDay,
                                    MonthFromName(m_EndMonth), m_EndDay, yearsOnly, outsideYears);
}

// Works in two passes: it collects the ids and weights, then looks up the station row of each id.
// The result keeps the order and number of the ids, so a member without a station row still
// appears, with `found` false. A null database or a SIG without members gives an empty list.
std::vector<RunStation> ReadRunStations(CDatabase* db, const std::string& key)
{
    std::vector<RunStation> stations;
    if (!db)
        return stations;
    std::vector<std::pair<std::string, double>> ids;
    if (filters::IsSigEntry(key))
    {
        // The members in table order; only the first 20 characters of the name take part.
        CStationInSIGSet members(db);
        // The first six characters are the "SIG - " prefix: "SIG - NORTH" leaves "NORTH" for the
        // key.
        members.m_strFilter = filters::EqualsText("SIG", filters::SigKey(key.substr(6)));
        members.Open();
        for (; !members.IsEOF(); members.MoveNext())
            ids.emplace_back(members.m_StationID, members.m_WeightFactor);
        members.Close();
    }
    else
        ids.emplace_back(key, 0.0);
    // One record set serves every station. The first pass of the loop opens it and later passes
    // requery it, because a changed filter takes effect when the query runs again.
    CSIGStationSet station(db);
    for (const auto& [id, weight] : ids)
    {
        RunStation s;
        s.id = id;
        s.weight = weight;
        station.m_strFilter = filters::EqualsText("StationID", filters::StationKey(id));
        if (station.IsOpen())
            station.Requery();
        else
            station.Open();
        if (!station.IsEOF())
        {
            s.found = true;
            s.name = station.m_Name;
            s.nfdrsFM = station.m_NFDRSFM;
            s.use88 = station.m_Use88;
            s.slopeCls = station.m_SlopeCls;
            s.climateCls = station.m_ClimateCls;
            s.herbAnnual = station.m_HerbAnnual;
            s.deciduous = station.m_Deciduous;
            // A null date column is skipped, so the member keeps the null date it starts with and
            // does not pass for a real one.
            if (!station.IsFieldNull(&station.m_GreenJulian))
                s.greenUp = station.m_GreenJulian;
            if (!station.IsFieldNull(&station.m_FreezeJulian))
                s.freeze = station.m_FreezeJulian;
        }
        stations.push_back(std::move(s));
    }
    // With no ids the loop never opened the set, hence the test.
    if (station.IsOpen())
        station.Close();
    return stations;
}

std::vector<RunStation> RunStationsOf(const CCorvathSet& workingSet)
{
    if (workingSet.m_pHeldHeader)
        return workingSet.m_pHeldHeader->stations;
    return ReadRunStations(workingSet.m_pDatabase, workingSet.m_SIGStation);
}

// Copies the members one by one, so a new column of the class must be added here as well or the
// copy loses it. The copy shares the row's connection, which therefore has to outlive any use of
// it.
std::shared_ptr<CCorvathSet> CopyOfRun(const CCorvathSet& row,
                                       const CCorvathSet::HeldHeader* stationsAsOf)
{
    auto copy = std::make_shared<CCorvathSet>(row.m_pDatabase);
    copy->m_Description = row.m_Description;
    copy->m_SIGStation = row.m_SIGStation;
    copy->m_StartYear = row.m_StartYear;
    copy->m_EndYear = row.m_EndYear;
    copy->m_StartMonth = row.m_StartMonth;
    copy->m_EndMonth = row.m_EndMonth;
    copy->m_StartDay = row.m_StartDay;
    copy->m_EndDay = row.m_EndDay;
    copy->m_PeriodLength = row.m_PeriodLength;
    copy->m_PeriodUnit = row.m_PeriodUnit;
    copy->m_Use78 = row.m_Use78;
    copy->m_Use88 = row.m_Use88;
    copy->m_UseCanadian = row.m_UseCanadian;
    copy->m_pHeldHeader = row.m_pHeldHeader;
    // A header already held is shared as it is, and `stationsAsOf` is then ignored. Without a
    // database there is nothing to read the blocks from.
    if (copy->m_pHeldHeader || !row.m_pDatabase)
        return copy;
    try
    {
        auto held = std::make_shared<CCorvathSet::HeldHeader>();
        CReportOptionsSet::AppendWorkingSet(&held->workingSet, copy.get());
        CReportOptionsSet::AppendAnnualFilter(&held->annualFilter, copy.get());
        // Only the station parts come from the earlier header; the working set and annual filter
        // blocks above are built from this row's present values.
        if (stationsAsOf)
        {
            held->stationDetails = stationsAsOf->stationDetails;
            held->stations = stationsAsOf->stations;
        }
        else
        {
            CReportOptionsSet::AppendStationDetails(&held->stationDetails, copy->m_SIGStation,
                                                    copy.get());
            held->stations = ReadRunStations(copy->m_pDatabase, copy->m_SIGStation);
        }
        // The header is attached after every block has been read, so an exception halfway leaves
        // the copy with no header and not with a partial one.
        copy->m_pHeldHeader = std::move(held);
    }
    catch (const CDBException&)
    {
        // Read again when a header is written, where the error is told.
    }
    return copy;
}

std::shared_ptr<CCorvathSet> CopyOfRun(CCorvathSet& row, RunPeriods periods)
{
    // Saves the period and year members of the row and restores them when the function ends, also
    // when an exception leaves it.
    CRunWorkingSet run(row);
    if (periods == RunPeriods::Hours)
        run.HourByHour();
    else
        run.OneDayPeriods();
    // The copy is complete before `run` is destroyed. For a row with period length "7" and Hours,
    // the copy holds "1" and "hours", and the row then returns to "7" and its own unit.
    return CopyOfRun(row);
}
