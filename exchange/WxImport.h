// The weather import of FW9 and FW13 files: each file's accepted records are staged in the work
// table cvrTempWx in one transaction, then moved into WXObs station by station (one transaction
// a station), merging into observations of the same station and time; new stations are added to
// WxStation. The derived columns of each station are recomputed over the dates it received, in
// the station's transaction: its observations are stored with them or not at all.
//
// The object belongs to the import dialog; it holds what the dialog's readers share (the record
// count of the file, the future-date option) and writes its own lines into the run's log.
#pragma once

#include "db/WxSet.h"
#include "exchange/WxRow.h"
#include "exchange/WxStaging.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CDatabase;
class CLineInput;
namespace platform
{
class Working;
}

class CWxImport
{
public:
    explicit CWxImport(CDatabase& db);
    ~CWxImport();
    CWxImport(const CWxImport&) = delete;
    CWxImport& operator=(const CWxImport&) = delete;

    // Reads one FW9 or FW13 file into the database. Returns the file's error count, or -1 when
    // the user cancelled.
    long ImportFw9Fw13File(const std::filesystem::path& path, std::FILE* log);
    // The same for a file already open for reading (name: what the log calls it). The stream is
    // read from where it stands and is not closed.
    long ImportFw9Fw13Stream(const std::filesystem::path& name, std::FILE* in, std::FILE* log);

    // What to do with the rows of a short (WRCC) id whose WRCC_ID matches a station: -1 skip the
    // station, 0 import into that station's id, 1 import under the WRCC id. The dialog installs
    // its own question; by default a message box asks.
    using WrccChoice = std::function<int(const std::string& message, const std::string& vexaChoice,
                                         const std::string& wrccChoice)>;
    void SetWrccChoice(WrccChoice choice) { m_wrccChoice = std::move(choice); }

    long m_nRecords = 0;    // staged rows taken up by the move phase, this file
    long m_nRunRecords = 0; // the same over every file since the object was made
    // Records stored into WXObs, this file: rows added, and stored rows the record's values were
    // merged into (a record whose values the stored row held already is not counted).
    long m_nStored = 0;
    long m_nRunStored = 0;        // the same over every file since the object was made
    bool m_bEnableFuture = false; // accept observations dated after today

private:
    struct Counters
    {
        long errors = 0, stations = 0, newStations = 0, appended = 0, duplicates = 0, replaced = 0,
             nonWeather = 0, forecast = 0, otherWeather = 0, raws = 0, badDate = 0;
        long lines = 0;        // lines (or blocks) read
        long weatherLines = 0; // lines starting with W13 or W98
        long rejected = 0;     // lines refused for a reason other than their date
        long merged = 0;       // records merged into a stored row of their time
        long skipped = 0;      // records of stations the user chose to skip
        long dropped = 0;      // values left out for their bounds
        long inconsistent = 0; // daily extremes left out that contradict their observation
        long cutShort = 0;     // records stored with fields missing at their end
    };

    long ImportInput(const std::filesystem::path& path, std::FILE* in, int openError,
                     std::FILE* log);
    bool ReadRecords(CLineInput& input, bool wide, std::FILE* log, Counters& c);
    bool StageRecord(const std::string& record, long lineNo, std::FILE* log, Counters& c);
    // Names the lines held back as no weather records, once the file has shown a weather record.
    void NameNonWeatherLines(std::FILE* log);
    // The staged records of a file whose stations come one after the other, each in time order
    // (as files usually are), are staged a batch of lines at a time; the first record out of
    // that order makes them rows of their own again (Unbatch), as every later record is.
    void StageBatched(long lineNo, std::int64_t hours, const char* iso, const unsigned char* packed,
                      std::size_t packedSize, const std::string& notes, std::int64_t counts);
    void FlushBatch();
    void Unbatch();
    // false when the user cancelled.
    bool MoveStation(std::size_t index, std::FILE* log, Counters& c);
    // The hourly precipitation and the rain of 24 hours (unless `derived`: counted as the rows
    // were written, but for the rows of `undecided`, whose series the row after them told) and
    // the state of weather of a station's rows over the dates it received; the notes of the
    // hourly precipitation name the rows of `storedTimes` (the times the file stored, in order).
    // Gives the staged rows of each id of the file that goes to the station of an earlier id to
    // that id (asking where a WRCC id's rows go, as the move asks).
    void JoinIdsOfOneStation();
    void Derive(const std::string& target, double first, double last, bool derived,
                const std::vector<double>& undecided, const std::vector<double>& storedTimes,
                const std::vector<CWxSet::ImportReading>& given, std::FILE* log);
    void WriteTotals(std::FILE* log, const Counters& c) const;
    bool Pump();

    WxRow m_row;                  // the row being staged
    char* m_lineBuffer = nullptr; // the reader's line buffer
    std::size_t m_lineCapacity = 0;
    double m_now = 0.0; // the clock when the file's import began
    struct FileStatements;
    FileStatements* m_statements = nullptr;
    CDatabase& m_db;
    platform::Working* m_working = nullptr;
    std::vector<std::string> m_stations;
    wxstage::StationTally m_storedStations; // the stations the file's rows went to
    std::vector<long> m_nonWeatherLines;    // lines held back before the first weather record
    bool m_sawWeather = false;
    // The staged rows of a station of the file: their lines, their first and last times.
    struct StationSpan
    {
        long rows = 0;
        long firstLine = 0, lastLine = 0;
        std::int64_t firstHours = 0, lastHours = 0;
        std::string firstIso, lastIso;
        // While the file gives the station's rows in time order: the time of its last row, and
        // whether two of its rows lie less than half a day apart (the file then reads the station
        // hourly, not as a daily archive).
        double lastTime = 0.0;
        bool closeRows = false;
        long backLine = 0; // the first line earlier than a line before it of the station
    };
    std::vector<StationSpan> m_spans; // one a station of m_stations
    // The lines of the ids whose rows joined an earlier id of their station, and their ids' places.
    std::unordered_map<long, std::size_t> m_joinedLines;
    std::size_t m_stationIndex = 0; // the place in m_stations of the last record's station
    std::size_t m_lastStagedStation = 0;
    bool m_linesInOrder = true; // each station's rows are its lines from first to last
    std::string m_stage;        // the schema of the staging table: "cvrStage" or "temp"
    WrccChoice m_wrccChoice;
    // What MoveStation keeps of a station's rows (the times it stored, the readings it gave),
    // emptied for each station and freed at the end of a file: one allocation serves every
    // station of the file instead of one grown row by row for each.
    std::vector<double> m_storedTimes;
    std::vector<CWxSet::ImportReading> m_given;
    bool m_batched = true; // the file's records so far are staged in batches (StageBatched)
    std::string m_batch;   // the records of the batch not yet staged
    long m_batchLine = 0;  // the line of its first record
    std::size_t m_batchStation = 0;
};
