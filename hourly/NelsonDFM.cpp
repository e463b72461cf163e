/*
 * Runs fuel sticks over a station's hourly records and writes their moistures as a report, sets
 * them beside the fire-danger library's own daily results, or stores one variable for the fire
 * analysis. Prepare comes first: it loads the records, yearly starting values and starting
 * moistures that the later runs share as members. Each run then walks the records in time order,
 * gathers a block of readings, lets the sticks advance over the whole block, and handles its
 * records in the same order. In the comparison library A takes the daily steps, while B only turns
 * stick moistures into indices. Moistures are fractions for the sticks and percentages for the
 * libraries and in print.
 */
#include "hourly/NelsonDFM.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "engine/SowSets.h"
#include "engine/SqlColumns.h"
#include "engine/WeatherFunctions.h"
#include "fires/FireDays.h"
#include "hourly/HourlyListing.h"
#include "hourly/HourlyPass.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"
#include "vornex/Vornex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hourly
{
namespace
{
// Half of one second as a fraction of a day: 0.5 / 86400. Dates are floating-point day counts, so
// two equal times may differ in their last digits and are compared with this tolerance.
constexpr double kHalfSecond = 5.787037037037037e-6; // days

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // A first non-blank was found, so this search finds one too and the length below is at least
    // 1.
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The library's day of a station date: 0 when there is none.
short LibraryDay(const std::optional<COleDateTime>& date)
{
    if (!date || !date->IsValid())
        return 0;
    // A date without a day on the 366-day calendar must not reach the library as a negative
    // number, so it becomes 0, the same as no date.
    return static_cast<short>(std::max(DayOfYear366(*date), 0));
}

// Only observations drive the daily moisture steps; records of other types can still feed the
// sticks.
bool IsObservation(const ClimDayRecord& rec)
{
    return rec.obsType == 'O' || rec.obsType == 'o';
}

// Earlier than the previous record, or the same within half a second.
bool OutOfOrder(double when, double previous)
{
    return when < previous || std::fabs(when - previous) < kHalfSecond;
}

// Drops the fraction toward zero for the integer report columns: 12.9 prints as 12 and -0.5 as 0.
int Truncated(double v)
{
    return static_cast<int>(std::trunc(v));
}
} // namespace

// The window may run across the year end: from 1 October to 31 March, 15 January is inside and 1
// July is outside.
bool NelsonWindow::Contains(int month, int day) const
{
    return InAnnualWindow(startMonth, startDay, endMonth, endDay, month, day);
}

// ---- the driver ----------------------------------------------------------------------------

CNelsonDFM::CNelsonDFM()
    : m_libraryA(std::make_unique<Vornex>()), m_libraryB(std::make_unique<Vornex>())
{
}

CNelsonDFM::~CNelsonDFM()
{
    // The second library goes first, as it was made last.
    m_libraryB.reset();
    m_libraryA.reset();
}

std::string CNelsonDFM::ReportTitle() const
{
    return m_workingSet.key + " - Nelson Dead Fuel Moistures";
}

// Puts a library into the station's starting state. Null station columns fall back to 0, and a
// null or zero use88 selects the 78 model. StartYear must follow before the first daily step,
// since the yearly values are set there.
void CNelsonDFM::InitLibrary(Vornex& library) const
{
    const ClimStation& st = m_station;
    const double start1000 = st.start1000.value_or(0.0);
    library.iInitialize(
        st.use88.value_or(0) != 0 ? 88 : 78, static_cast<short>(st.climateCls.value_or(0)), 0, 0,
        static_cast<short>(std::trunc(st.latDegrees.value_or(0.0))),
        static_cast<short>(st.herbAnnual.value_or(0)), static_cast<short>(st.deciduous.value_or(0)),
        static_cast<short>(st.fm1Eq10.value_or(0)), start1000 - 5.0, start1000,
        static_cast<short>(st.startKBDI.value_or(0)), st.avgPrecip.value_or(0.0));
    // The library takes a single character as fuel model, so only the first one of the station's
    // text counts, and a blank stands for an empty text.
    library.iSetFuelModel(st.nfdrsFM.empty() ? ' ' : st.nfdrsFM[0], 0);
    if (st.useDormant && *st.useDormant != 0 && st.dormantJulian && st.dormantJulian->IsValid())
        library.iSetJulianShrubDormant(LibraryDay(st.dormantJulian));
}

// Gives the library its green-up day, 1000-hour moisture and KBDI for a new year. A year with a
// row in m_inits uses that row whole; the station's own values serve for the other years. Call it
// before the year's first DailyStep.
void CNelsonDFM::StartYear(Vornex& library, int year) const
{
    if (const auto it = m_inits.find(year); it != m_inits.end())
    {
        library.iSetAnnualInit(it->second.green, it->second.start1000, it->second.kbdi);
        return;
    }
    library.iSetAnnualInit(LibraryDay(m_station.greenJulian), m_station.start1000.value_or(0.0),
                           static_cast<short>(m_station.startKBDI.value_or(0)));
}

// Takes one full daily step and leaves the moistures, in percent, in o. The library carries its
// state from call to call, so records must come in time order, with first set for the opening step
// alone. The rain event, KBDI and state of weather are kept in o because the index calculations
// need them afterwards.
void CNelsonDFM::DailyStep(Vornex& library, const ClimDayRecord& rec, bool first,
                           DayOutputs& o) const
{
    const LibraryDayInputs in = MakeLibraryInputs(rec, m_station, m_sowUsage, m_wetUsage);
    int herbStage = 0;
    double cured = 0, x1000 = 0;
    library.iCalcMoistWetFlagSnowFlag(first ? 1 : 0, in.temp, in.rh, in.tmpMax, in.rhMax, in.tmpMin,
                                      in.rhMin, in.pptDur, in.pptAmt, in.sow, in.stick10,
                                      static_cast<short>(rec.day366), static_cast<short>(rec.year),
                                      0, 0, in.herbGreen, in.shrubGreen, in.season, in.wetFlag,
                                      in.snowFlag, &o.fm1, &o.fm10, &o.fm100, &o.fm1000, &o.fmHerb,
                                      &o.fmWood, &herbStage, &cured, &x1000, &o.rainEvent, &o.kbdi);
    o.sow = in.sow;
}

// Converts a record to the units of the sticks: 50 F becomes 10 C, and 45 percent humidity becomes
// 0.45. Rain is passed as the running total up to this record, not as the hour's amount. The
// caller must already have checked that the record has a date, temperature, humidity and solar
// radiation.
StickReading CNelsonDFM::Reading(const Record& r, double cumRainCm) const
{
    using F = ClimDayRecord;
    StickReading s;
    s.year = r.rec.year;
    s.month = r.rec.month;
    s.day = r.rec.day;
    s.hour = r.hour;
    s.minute = r.minute;
    s.second = r.second;
    s.when = r.rec.obsDate->m_dt;
    s.airTempC = (r.rec.Get(F::Temp) - 32.0) * 5.0 / 9.0;
    s.relHumidity = r.rec.Get(F::RH) / 100.0;
    s.solarWm2 = r.rec.Get(F::SolarRadiation);
    s.cumRainCm = cumRainCm;
    return s;
}

// Loads everything the runs need and computes the sticks' starting moistures. On a refusal it
// shows the message itself and returns false, and no run should follow. The records stay in
// m_records, and the runs keep pointers into that vector while they work, so it must not change
// during a run.
bool CNelsonDFM::Prepare(CDatabase& db, const ClimWorkingSet& ws, NelsonRun run, CCorvathSet* row)
{
    using F = ClimDayRecord;
    platform::BusyCursor busy;
    m_workingSet = ws;
    const std::string key = Trimmed(ws.key);

    // A SIG is refused by name first: its key is no station id, so the station lookup would
    // otherwise answer that the station's data were not found.
    if (filters::IsSigEntry(key))
    {
        platform::ShowError("The Nelson Dead Fuel Moisture report cannot be run on a SIG.");
        return false;
    }
    m_station = ReadClimStation(db, key);
    if (!m_station.found)
    {
        platform::ShowError("ERROR: Weather station data not found.");
        return false;
    }
    // The working set names its months; the window tests compare numbers, so the names are
    // converted once here.
    m_window = {MonthFromName(ws.startMonth), ws.startDay, MonthFromName(ws.endMonth), ws.endDay};

    // Every record of the station in the data years, in time order.
    CStatement s = db.Prepare(std::string("SELECT ") + kClimRecordColumns +
                              " FROM [WXObs] WHERE [StationID] = ?1 AND [ObsDate] >= ?2 AND "
                              "[ObsDate] < ?3 ORDER BY [ObsDate]");
    s.Bind(1, key);
    // The smaller year is taken as the start and the larger as the end, so a range entered
    // backwards still reads the same records.
    s.Bind(2, sqlcol::YearStartText(std::min(ws.startYear, ws.endYear)));
    s.Bind(3, sqlcol::YearEndText(std::max(ws.startYear, ws.endYear)));
    m_records.clear();
    std::optional<double> firstHourly;
    while (s.Step())
    {
        Record r;
        ReadClimRecord(s.get(), r.rec);
        if (r.rec.obsDate && r.rec.year >= 0)
        {
            r.hour = r.rec.obsDate->GetHour();
            r.minute = r.rec.obsDate->GetMinute();
            r.second = r.rec.obsDate->GetSecond();
            // The first record with both solar radiation and hourly rain marks where the sticks
            // can begin, and so where the daily pass for their starting moistures ends.
            if (!firstHourly && r.rec.Has(F::SolarRadiation) && r.rec.Has(F::HourlyPrecip))
                firstHourly = r.rec.obsDate->m_dt;
        }
        // Records without a usable date are stored as well, so each pass over m_records has to
        // test the date before using it.
        m_records.push_back(std::move(r));
    }
    if (!firstHourly)
    {
        m_records.clear();
        platform::ShowError(run == NelsonRun::Comparison
                                ? "Error: No valid weather records with Solar Radiation and "
                                  "Hourly Precip fields populated."
                                : "Error: No valid weather records with Solar Radiation field "
                                  "populated.");
        return false;
    }

    ReadSowUsage(db, m_station.stationID, m_sowUsage, m_wetUsage);
    m_inits.clear();
    // The table of yearly starting values is optional; without it m_inits stays empty and
    // StartYear uses the station's values.
    if (db.TableExists("cvrInit"))
    {
        CStatement init = db.Prepare("SELECT [Year],[GreenJulian],[StartKBDI],[Start1000] FROM "
                                     "[cvrInit] WHERE [SIG_Station] = ?1 AND [Enabled] <> 0");
        init.Bind(1, key);
        while (init.Step())
        {
            const auto year = sqlcol::OptLong(init.get(), 0);
            const auto green = sqlcol::OptDate(init.get(), 1);
            const auto kbdi = sqlcol::OptLong(init.get(), 2);
            const auto s1000 = sqlcol::OptDouble(init.get(), 3);
            // A row counts only when all four values are present, and the first such row read for
            // a year wins. A partly filled row is ignored, leaving that year to the station's
            // values.
            if (year && green && kbdi && s1000 && !m_inits.count(static_cast<int>(*year)))
                m_inits[static_cast<int>(*year)] = {LibraryDay(green), *s1000,
                                                    static_cast<short>(*kbdi)};
        }
    }

    // The daily moisture pass over the observations before the hourly data gives the sticks
    // their starting moistures.
    InitLibrary(*m_libraryA);
    DayOutputs out;
    // With no observation to step on, these 20 percent values remain and the sticks start at 0.20.
    out.fm1 = out.fm10 = out.fm100 = out.fm1000 = out.fmHerb = out.fmWood = 20.0;
    bool first = true;
    double previous = 0.0;
    int previousYear = -1;
    for (const Record& r : m_records)
    {
        const ClimDayRecord& rec = r.rec;
        // The test waits for the first step, so one observation is taken even if it lies at or
        // after the first hourly record. From then on the pass stops at the first hourly record.
        // With observations on days 1, 2 and 3 and hourly data from day 3, days 1 and 2 are
        // stepped.
        if (!first && rec.obsDate && rec.obsDate->m_dt >= *firstHourly)
            break;
        if (!rec.Has(F::Temp) || !rec.Has(F::RH) || !rec.obsDate || rec.year < 0 ||
            !IsObservation(rec))
            continue;
        if (!first && OutOfOrder(rec.obsDate->m_dt, previous))
            continue;
        // The yearly values must be in place before the step, because the step works from them.
        // The starting -1 makes this happen for the first observation too.
        if (rec.year != previousYear)
            StartYear(*m_libraryA, rec.year);
        previous = rec.obsDate->m_dt;
        previousYear = rec.year;
        DailyStep(*m_libraryA, rec, first, out);
        first = false;
    }
    // The sticks take fractions in the order 1, 10, 100 and 1000 hours: 12 percent becomes 0.12.
    m_initial = {out.fm1 / 100.0, out.fm10 / 100.0, out.fm100 / 100.0, out.fm1000 / 100.0};

    m_printedOn = platform::FormatTime(platform::Get().Now(), "%m/%d/%Y   at  %I:%M:%S %p");
    m_runId = reports::CurrentRunId();
    m_databaseName = db.GetDatabaseName();
    // The hourly report lists the hourly records; the comparison the daily observations.
    m_optionsHeader = ReportOptionsHeader(
        db, row, run == NelsonRun::Comparison ? RunPeriods::Days : RunPeriods::Hours);
    return true;
}

// Builds the text above the column headings from what Prepare stored. The starting moistures are
// turned back into percentages, and the line on the stick sizes in use appears in the comparison
// only.
std::string CNelsonDFM::Heading(bool comparison) const
{
    std::string text = "Corvath - Nelson Dead Fuel Moistures\n";
    if (comparison)
        text += m_onlyOneTen ? "\tUsing 1hr and 10hr Nelson Moistures\n"
                             : "\tUsing 1hr, 10hr, 100hr and 1000hr Nelson Moistures\n";
    text += reports::Format("   printed on: %s  (from run # %d)\n", m_printedOn.c_str(), m_runId);
    text += reports::Format("   using database: %s\n", m_databaseName.c_str());
    text += reports::Format(
        "\n   Initialization Moistures: 1hr = %.2f  10hr = %.2f  100hr = %.2f  1000hr = %.2f\n",
        m_initial[0] * 100.0, m_initial[1] * 100.0, m_initial[2] * 100.0, m_initial[3] * 100.0);
    text += "\n";
    text += m_optionsHeader;
    text += "\n";
    return text;
}

// On success file is a stream that m_report owns: write to it, but leave closing to CloseReport.
// On failure file is null, m_error holds the message and m_reportPath is empty, so no path is left
// for a report that does not exist.
bool CNelsonDFM::OpenReport(const std::filesystem::path& folder, std::FILE*& file)
{
    // The report is written whole or not at all (nothing is left of one the disk cannot take).
    m_reportPath = MakeTempReportPath(folder);
    // An empty path means that no temporary name could be had; it is treated like a failed open.
    file = !m_reportPath.empty() && m_report.Open(m_reportPath, platform::Replace::NewOwnedFile)
               ? m_report.Stream()
               : nullptr;
    if (!file)
    {
        m_error = platform::WriteFailureText("Error: The report file " + m_reportPath.string() +
                                                 " could not be created.",
                                             m_report.Error(), m_reportPath.string());
        m_reportPath.clear();
        return false;
    }
    return true;
}

// Reports on every tenth record to keep the dialog cheap. The percentage is relative to
// RecordCount, so 250 of 1000 gives 25; the lower limit of 1 prevents a division by zero.
void CNelsonDFM::Counted(NelsonProgress& progress, long count) const
{
    if (count % 10 == 0)
        progress.Report(reports::Format("Processing record %ld", count),
                        static_cast<int>(count * 100 / std::max(RecordCount(), 1L)));
}

// Commits the report, which makes it final. A nonzero result is the error code of the write, and
// the path is then cleared as in OpenReport.
bool CNelsonDFM::CloseReport()
{
    if (const int error = m_report.Commit())
    {
        m_error = platform::WriteFailureText("Error: The report file " + m_reportPath.string() +
                                                 " could not be written.",
                                             error, m_reportPath.string());
        m_reportPath.clear();
        return false;
    }
    return true;
}

// Writes one row for each usable hourly record in the annual window. A cancelled run still commits
// the rows written so far and can return true, so the caller has to look at m_cancelled as well as
// the result.
bool CNelsonDFM::WriteHourlyReport(NelsonProgress& progress, const std::filesystem::path& folder)
{
    using F = ClimDayRecord;
    m_cancelled = false;
    std::FILE* raw = nullptr;
    if (!OpenReport(folder, raw))
        return false;
    std::fputs(Heading(false).c_str(), raw);
    NelsonSticks sticks(m_initial, false, true, m_threads);
    std::fputs("Obs. timestamp       Weather Data            Nelson moistures    \n"
               "YYYY/MM/DD hh:mm TempF   RH  HrRa SolRad    1h  10h 100h 1000h   \n",
               raw);

    // The records for the sticks are gathered a block at a time; the sticks take the block
    // together, then its rows are written in order.
    std::vector<const Record*> block;
    // The three containers run in parallel: readings[i] and moisture[size][i] belong to block[i].
    std::vector<StickReading> readings;
    std::array<std::vector<double>, 4> moisture;
    long count = 0;
    const auto flush = [&]
    {
        sticks.Advance(readings, moisture);
        for (std::size_t i = 0; i < block.size(); ++i)
        {
            const Record& r = *block[i];
            const ClimDayRecord& rec = r.rec;
            // The window limits only what is printed. The sticks have already advanced over the
            // records outside it, because their moisture depends on the weather before the window.
            if (m_window.Contains(rec.month, rec.day))
            {
                std::fprintf(
                    raw, "%4d/%02d/%02d %02d:%02d  %4d %4d %5.2f %6d  %5.1f %5.1f %5.1f %5.1f\n",
                    rec.year, rec.month, rec.day, r.hour, r.minute, Truncated(rec.Get(F::Temp)),
                    Truncated(rec.Get(F::RH)), rec.Get(F::HourlyPrecip),
                    Truncated(rec.Get(F::SolarRadiation)), moisture[0][i] * 100.0,
                    moisture[1][i] * 100.0, moisture[2][i] * 100.0, moisture[3][i] * 100.0);
                ++m_rowsWritten;
            }
            Counted(progress, ++count);
        }
        // Both must be emptied together, or the next block's moistures would be matched to the
        // wrong records.
        block.clear();
        readings.clear();
    };

    double cumRain = 0.0;
    double previous = 0.0;
    bool any = false;
    m_rowsWritten = 0;
    for (const Record& r : m_records)
    {
        if (progress.Cancelled())
        {
            m_cancelled = true;
            break;
        }
        const ClimDayRecord& rec = r.rec;
        if (!rec.Has(F::SolarRadiation) || !rec.Has(F::Temp) || !rec.Has(F::RH) ||
            !rec.Has(F::HourlyPrecip) || !rec.obsDate || rec.year < 0)
            continue;
        if (any && OutOfOrder(rec.obsDate->m_dt, previous))
            continue;
        any = true;
        previous = rec.obsDate->m_dt;
        // In the first year, records before the window's start are left out altogether: they
        // neither add rain nor reach the sticks. In later years the records between two windows do
        // reach them, so the sticks run on without a gap.
        if (rec.year == m_workingSet.startYear &&
            (rec.month < m_window.startMonth ||
             (rec.month == m_window.startMonth && rec.day < m_window.startDay)))
            continue;
        // Inches to centimetres, added to a total that is never reset during the run: hours of
        // 0.10 and 0.20 inches give 0.254 and then 0.762.
        cumRain += rec.Get(F::HourlyPrecip) * 2.54;
        block.push_back(&r);
        readings.push_back(Reading(r, cumRain));
        if (readings.size() == NelsonSticks::kBlock)
            flush();
    }
    // Handles the last block, which is usually not full. After a cancel the gathered records are
    // dropped.
    if (!m_cancelled)
        flush();
    if (count == 0)
        std::fputs("\nNo usable hourly data found.\n\n", raw);
    else if (m_rowsWritten == 0 && !m_cancelled)
        // The sticks ran, but on no day of the annual window: say so rather than end at the
        // headings.
        std::fputs("\nNo usable hourly data found: no record with solar radiation and hourly "
                   "precipitation lies in the annual window.\n\n",
                   raw);
    return CloseReport();
}

// Writes one row per daily observation in the window, with the library's results beside those from
// the sticks. As in the hourly report, a cancelled run is still committed.
bool CNelsonDFM::WriteComparisonReport(NelsonProgress& progress,
                                       const std::filesystem::path& folder)
{
    m_cancelled = false;
    std::FILE* raw = nullptr;
    if (!OpenReport(folder, raw))
        return false;
    std::fputs(Heading(true).c_str(), raw);
    std::fputs("Obs. timestamp      Weather Data            NFDRS Moistures      Nelson moistures "
               "     ....NFDRS indices     vs      Nelson indices....\n"
               "YYYY/MM/DD hh:mm  TempF   RH  24Hr CumRa   1h  10h 100h 1000h  1h  10h 100h 1000h "
               "     SC -  SC    ERC  - ERC      BI  -  BI    IC - IC\n",
               raw);
    // The result tells whether any record reached the sticks, while m_rowsWritten tells whether
    // any gave a row; the two cases get different messages.
    const bool counted = RunDaily(progress, raw, 0, nullptr);
    if (!counted && !m_cancelled)
        std::fputs("\nNo usable hourly data found.\n\n", raw);
    else if (m_rowsWritten == 0 && !m_cancelled)
        // A row compares one daily observation ("O") of the window with the sticks: hourly
        // readings of other kinds alone (regular "R" readings) give none.
        std::fputs("\nNo usable hourly data found: no observation of type \"O\" in the annual "
                   "window has both solar radiation and hourly precipitation.\n\n",
                   raw);
    return CloseReport();
}

// Makes the same pass without a report and fills rows with the one variable chosen. It returns
// false when no record reached the sticks, which includes a run cancelled before its first block
// was done.
bool CNelsonDFM::ComputeFireAnalysis(NelsonProgress& progress, int varId, FireDayRows& rows)
{
    m_cancelled = false;
    return RunDaily(progress, nullptr, varId, &rows);
}

// The comparison's pass, shared by the fire analysis: the library's own daily step on A, the
// sticks on every hourly record, and on B the indices of each daily observation in the window
// from the stick moistures. Writes report rows to file or stores values of varId into rows.
bool CNelsonDFM::RunDaily(NelsonProgress& progress, std::FILE* file, int varId, FireDayRows* rows)
{
    using F = ClimDayRecord;
    Vornex& a = *m_libraryA;
    Vornex& b = *m_libraryB;
    // Library A still holds the state of the daily pass in Prepare or of an earlier run, so both
    // are started afresh to make each run independent.
    InitLibrary(a);
    InitLibrary(b);
    // Keeps the slope class within 1 to 5; a null or 0 becomes 1.
    const short slope = static_cast<short>(std::clamp<long>(m_station.slopeCls.value_or(0), 1, 5));
    NelsonSticks sticks(m_initial, m_onlyOneTen, false, m_threads);

    // A record that the pass uses, as the pass found it. The records are gathered until a block
    // of them has reached the sticks; the sticks take the block together, then the libraries
    // take its records in order.
    struct Used
    {
        const Record* record = nullptr;
        bool startsYear = false;       // the yearly initialisation comes first
        bool firstObservation = false; // the first daily observation of the pass
        bool observation = false;
        bool toSticks = false; // it has solar radiation and hourly rain
        double cumRain = 0.0;  // rain since the start, cm
    };
    // It can hold more entries than readings, because observations without solar radiation or
    // hourly rain are kept here for library A but have no reading.
    std::vector<Used> block;
    std::vector<StickReading> readings;
    std::array<std::vector<double>, 4> moisture;

    // The day's values live outside flush because hourly records that follow an observation may
    // fall in a later block, and A's last results must carry over.
    DayOutputs day;
    int scA = 0, biA = 0, icA = 0;
    double ercA = 0;
    long count = 0;
    const auto flush = [&]
    {
        sticks.Advance(readings, moisture);
        // Counts the readings separately from the records. If the second of three records is not
        // for the sticks, the first and third use moistures 0 and 1.
        std::size_t reading = 0;
        for (const Used& u : block)
        {
            const Record& r = *u.record;
            const ClimDayRecord& rec = r.rec;
            // The yearly start is delayed to this point because the libraries run behind the
            // gathering loop; done there, it would reach them before the previous year's last
            // steps.
            if (u.startsYear)
            {
                StartYear(a, rec.year);
                StartYear(b, rec.year);
            }
            const short wind = static_cast<short>(rec.Int(F::WS, 0));
            const short temp = static_cast<short>(rec.Int(F::Temp, 0));
            if (u.observation)
            {
                double ros = 0, flame = 0;
                int intensity = 0;
                // The step comes first, as the indices are computed from the moistures it leaves
                // in the library, and the ignition component in turn needs the spread component
                // just found.
                DailyStep(a, rec, u.firstObservation, day);
                a.iCalcIndexes(wind, slope, &ros, &scA, &ercA, &flame, &intensity, &biA);
                a.iCalcIC(temp, day.sow, day.fm1, static_cast<double>(scA), &icA);
            }
            if (!u.toSticks)
                continue;
            // The index moves on for every record with a reading, even one that gives no row;
            // otherwise all later rows of the block would be shifted.
            const std::size_t i = reading++;
            if (u.observation && m_window.Contains(rec.month, rec.day))
            {
                const double n1 = moisture[0][i] * 100.0;
                const double n10 = moisture[1][i] * 100.0;
                // When only the 1-hour and 10-hour sticks are in use, the two slower moistures
                // come from library A's daily step.
                const double n100 = m_onlyOneTen ? day.fm100 : moisture[2][i] * 100.0;
                const double n1000 = m_onlyOneTen ? day.fm1000 : moisture[3][i] * 100.0;
                // B takes no daily step of its own. It receives the stick moistures together with
                // A's woody and herbaceous moistures, rain event and KBDI, so a difference in the
                // indices comes from the dead fuel moistures.
                b.iSetMoistures(n1, n10, n100, n1000, day.fmWood, day.fmHerb,
                                static_cast<short>(day.rainEvent), static_cast<short>(day.kbdi),
                                static_cast<short>(rec.Int(F::GreenHerb, 0)),
                                static_cast<short>(rec.Int(F::GreenShrub, 0)),
                                static_cast<short>(rec.Int(F::Season, 0)), day.sow);
                double ros = 0, flame = 0, ercB = 0;
                int intensity = 0, scB = 0, biB = 0, icB = 0;
                b.iCalcIndexes(wind, slope, &ros, &scB, &ercB, &flame, &intensity, &biB);
                b.iCalcIC(temp, day.sow, n1, static_cast<double>(scB), &icB);
                ++m_rowsWritten;
                if (file)
                    std::fprintf(file,
                                 "%4d/%02d/%02d %02d:%02d  %4d %4d %6.2f %6.2f  %3d %3d %4d %4d   "
                                 "%3d %3d %4d %4d     %4d -%4d   %4d -%4d     %4d -%4d  %4d -%4d\n",
                                 rec.year, rec.month, rec.day, r.hour, r.minute, temp,
                                 static_cast<int>(rec.Int(F::RH, 0)),
                                 rec.Has(F::PPTAMT) ? rec.Get(F::PPTAMT) : 0.0, u.cumRain / 2.54,
                                 Truncated(day.fm1), Truncated(day.fm10), Truncated(day.fm100),
                                 Truncated(day.fm1000), Truncated(n1), Truncated(n10),
                                 Truncated(n100), Truncated(n1000), scA, scB,
                                 static_cast<int>(RoundHalfUp(ercA)),
                                 static_cast<int>(RoundHalfUp(ercB)), biA, biB, icA, icB);
                if (rows)
                {
                    // A negative value means nothing to store, which is what a varId outside 12 to
                    // 20 leads to.
                    double value = -1.0;
                    switch (varId)
                    {
                    case 12:
                        value = scB;
                        break;
                    case 13:
                        value = RoundHalfUp(ercB);
                        break;
                    case 14:
                        value = biB;
                        break;
                    case 15:
                        // KBDI does not depend on the sticks, so it is the value from A's daily
                        // step.
                        value = day.kbdi;
                        break;
                    case 16:
                        value = icB;
                        break;
                    case 17:
                        value = n1;
                        break;
                    case 18:
                        value = n10;
                        break;
                    case 19:
                        value = n100;
                        break;
                    case 20:
                        value = n1000;
                        break;
                    default:
                        break;
                    }
                    int row = 0, position = 0;
                    if (value >= 0.0 && rows->Position(rec.year, rec.month, rec.day, row, position))
                        rows->Set(row, position, static_cast<float>(value));
                }
            }
            // Records without a reading have left the loop by now, so count is the number of
            // records that reached the sticks.
            Counted(progress, ++count);
        }
        block.clear();
        readings.clear();
    };

    // Two separate flags: any turns true at the first record used and triggers the yearly start,
    // while first stays true until an observation comes, since only an observation can be the
    // library's opening step.
    bool first = true;
    bool any = false;
    double previous = 0.0;
    int previousYear = -1;
    double cumRain = 0.0;
    m_rowsWritten = 0;
    for (const Record& r : m_records)
    {
        if (progress.Cancelled())
        {
            m_cancelled = true;
            break;
        }
        const ClimDayRecord& rec = r.rec;
        if (!rec.Has(F::Temp) || !rec.Has(F::RH) || !rec.obsDate || rec.year < 0)
            continue;
        if (!first && OutOfOrder(rec.obsDate->m_dt, previous))
            continue;
        Used u;
        u.record = &r;
        u.startsYear = !any || rec.year != previousYear;
        any = true;
        previous = rec.obsDate->m_dt;
        previousYear = rec.year;
        u.observation = IsObservation(rec);
        if (u.observation)
        {
            u.firstObservation = first;
            first = false;
        }
        u.toSticks = rec.Has(F::SolarRadiation) && rec.Has(F::HourlyPrecip);
        if (u.toSticks)
        {
            cumRain += rec.Get(F::HourlyPrecip) * 2.54;
            readings.push_back(Reading(r, cumRain));
        }
        // Stored for each record because the running total has moved on by the time the block is
        // written.
        u.cumRain = cumRain;
        block.push_back(u);
        // The block is full by its readings, not its records, as the sticks take at most the
        // readings gathered here in one go.
        if (readings.size() == NelsonSticks::kBlock)
            flush();
    }
    if (!m_cancelled)
        flush();
    return count > 0;
}

} // namespace hourly
