/*
 * Turns a station's hourly records into a delimited text report and, on request, a database table
 * holding the same figures. The main function refuses unsuitable requests first, then builds the
 * heading text, sets up the table inside a transaction and starts the hourly pass. The pass hands
 * records one at a time to a sink, which appends a line to the shared report string and inserts a
 * matching row while an export is active. The transaction is settled before the text goes to disk,
 * so the table and the file succeed or fail separately. Small formatting helpers keep the headings
 * and the data columns in step.
 */
#include "hourly/HourlyListing.h"

#include "db/Database.h"
#include "db/ReportOptionsSet.h"
#include "db/WorkingSet.h"
#include "engine/TempReport.h"
#include "hourly/HourlyPass.h"
#include "platform/FieldText.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "reports/SeasonReport.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace hourly
{
namespace
{
std::string TrimRight(const std::string& text)
{
    // The last non-blank index plus one is the length to keep: "AB  " gives index 1, so two
    // characters stay. Text of nothing but blanks and tabs comes back empty.
    const auto last = text.find_last_not_of(" \t");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // This test must come first, because substr with npos as its start throws.
    if (first == std::string::npos)
        return std::string();
    return TrimRight(text.substr(first));
}

// Column names of HL_Output are made with this, both when the table is created and when the INSERT
// is built. The two uses must stay alike or the INSERT names a column that does not exist.
std::string NoBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

// A missing table, a table without rows and a NULL code all give 0, which ListingDelimiter turns
// into a single blank.
long ReadDelimiterCode(CDatabase& db)
{
    if (!db.TableExists("cvrReportOptions"))
        return 0;
    CStatement s = db.Prepare("SELECT [Delimiter] FROM [cvrReportOptions] ORDER BY rowid LIMIT 1");
    if (!s.Step() || sqlite3_column_type(s.get(), 0) == SQLITE_NULL)
        return 0;
    return static_cast<long>(sqlite3_column_int64(s.get(), 0));
}

// The sink that writes the lines and the rows of HL_Output.
class ListingSink : public HourlySink
{
public:
    // The sink keeps references to the text and the request, so both must outlive it; the
    // delimiter is copied.
    ListingSink(std::string& text, const HourlyListingRequest& request,
                const std::string& delimiter)
        : m_text(text), m_request(request), m_delimiter(delimiter)
    {
        // The printf formats are built once, in the order of the ids, so m_formats[k] belongs to
        // request.ids[k].
        for (int id : request.ids)
            m_formats.push_back(std::string("%") + GetVariableFormat(id));
    }

    // Handles one record of the pass: builds its text line, collects the printed values in id
    // order and passes them to Insert while a statement is set. A record outside the annual window
    // leaves no line and uses up no row number.
    void Add(const HourlyValues& v) override
    {
        if (!v.inWindow)
            return;
        const HourlyListingOptions& o = m_request.options;
        const std::string date = ListingDate(o.dateFormat, v.year, v.month, v.day);
        const std::string time = ListingTime(o.timeFormat, v.hour, v.minute);
        m_text += date + m_delimiter;
        // Time format 2 drops the whole column, delimiter included, just as the column heading
        // does.
        if (o.timeFormat != 2)
            m_text += time + m_delimiter;
        std::vector<std::optional<double>> printed;
        printed.reserve(m_request.ids.size());
        for (std::size_t k = 0; k < m_request.ids.size(); ++k)
        {
            const int id = m_request.ids[k];
            if (!v.Has(id))
            {
                // A missing value keeps its column: blanks of the value's width and the
                // delimiter.
                m_text += "     " + m_delimiter;
                // The empty entry keeps the list as long as the ids, so later values still bind to
                // their own columns; it becomes NULL in the table.
                printed.push_back(std::nullopt);
                continue;
            }
            char number[64];
            std::snprintf(number, sizeof number, m_formats[k].c_str(), v.value[id]);
            m_text += number;
            m_text += m_delimiter;
            // The table holds the value as the listing printed it, read back whole.
            double shown = 0;
            // The number is parsed back from the text, so a value of 12.34 under a one-decimal
            // format is stored as 12.3. Text that does not read as a number is stored as NULL.
            if (fieldtext::Decimal(number, shown) == fieldtext::Read::Number)
                printed.push_back(shown);
            else
                printed.push_back(std::nullopt);
        }
        m_text += "\n";
        // The table always gets a time, even when the listing has none: HHMM for time format 1,
        // HH:MM for the others. The date keeps the listing's format.
        if (m_insert)
            Insert(v, date,
                   o.timeFormat == 1 ? ListingTime(1, v.hour, v.minute)
                                     : ListingTime(0, v.hour, v.minute),
                   printed);
        // Counted after the insert, so row IDs start at 0 and the first row can be recognised by a
        // count of 0.
        ++m_lines;
    }

    // Takes over the prepared INSERT; from here on Add writes rows. The statement's parameters
    // must be ID, date, station, one per id and the memo, in that order.
    void StartExport(CStatement insert, const std::string& key, const std::string& memo)
    {
        m_insert = std::move(insert);
        m_key = key;
        m_memo = memo;
    }
    void StopExport() { m_insert = CStatement(); }
    // The stored error text doubles as the failure flag.
    bool ExportFailed() const { return !m_exportError.empty(); }
    const std::string& ExportError() const { return m_exportError; }
    long Lines() const { return m_lines; }

private:
    void Insert(const HourlyValues&, const std::string& date, const std::string& time,
                const std::vector<std::optional<double>>& printed)
    {
        try
        {
            m_insert.Reset();
            m_insert.Bind(1, static_cast<std::int64_t>(m_lines));
            // Date and time share one column, for example "07/05/2004 13:00".
            m_insert.Bind(2, Trim(date + " " + time));
            m_insert.Bind(3, m_key);
            // Parameters 1 to 3 are taken, so the values start at 4. With two ids they use 4 and
            // 5, and the memo is parameter 6.
            int index = 4;
            for (const auto& value : printed)
            {
                if (value)
                    m_insert.Bind(index, *value);
                else
                    m_insert.BindNull(index);
                ++index;
            }
            // The memo goes on the first row alone. Later rows bind NULL explicitly, since
            // resetting an SQLite statement does not by itself clear its earlier bindings.
            if (m_lines == 0)
                m_insert.Bind(index, m_memo);
            else
                m_insert.BindNull(index);
            m_insert.Step();
        }
        catch (const CDBException& e)
        {
            // The first failure stops the export; the listing goes on and says so at the end.
            m_exportError = e.GetErrorMessage();
            // With the statement emptied, Add skips Insert for the remaining records, so the first
            // error message is kept.
            m_insert = CStatement();
        }
    }

    std::string& m_text;
    const HourlyListingRequest& m_request;
    std::string m_delimiter;
    std::vector<std::string> m_formats;
    CStatement m_insert;
    std::string m_key;
    std::string m_memo;
    std::string m_exportError;
    long m_lines = 0;
};

// Rebuilds HL_Output for the listed ids, inside the caller's transaction; false (after the
// message) when the table could not be made.
bool CreateHLOutput(CDatabase& db, const HourlyListingRequest& request)
{
    try
    {
        // The table is made anew because its columns depend on the ids and options of the request.
        if (db.TableExists("HL_Output"))
            db.ExecuteSQL("DROP TABLE [HL_Output]");
        db.ExecuteSQL("CREATE TABLE [HL_Output] ([ID] INTEGER,[ObsDate] VARCHAR(30) NOT "
                      "NULL,CONSTRAINT IDConstraint PRIMARY KEY ([ID]))");
        db.ExecuteSQL("ALTER TABLE [HL_Output] ADD [StationID] VARCHAR(20)");
        // One column per id, named by its label without blanks. SQLite refuses a repeated column
        // name, so two ids with the same label end in the message below.
        for (int id : request.ids)
            db.ExecuteSQL("ALTER TABLE [HL_Output] ADD " +
                          SqlBracket(NoBlanks(GetVariableLabel(id))) + " DOUBLE");
        const HourlyListingOptions& o = request.options;
        if (o.numberOfFires)
            db.ExecuteSQL("ALTER TABLE [HL_Output] ADD [numFires] INTEGER");
        if (o.numberOfLargeFires)
            db.ExecuteSQL("ALTER TABLE [HL_Output] ADD [numLargeFires] INTEGER");
        // Adds seven columns, numA to numG.
        if (o.numberPerSizeClass)
            for (char c = 'A'; c <= 'G'; ++c)
                db.ExecuteSQL(std::string("ALTER TABLE [HL_Output] ADD [num") + c + "] INTEGER");
        if (o.totalAcres)
            db.ExecuteSQL("ALTER TABLE [HL_Output] ADD [numAcres] REAL");
        db.ExecuteSQL("ALTER TABLE [HL_Output] ADD [memo] LONGTEXT");
    }
    catch (const CDBException& e)
    {
        platform::Get().Message("Error: Could not create HL_Output table.\n" + e.GetErrorMessage(),
                                "Corvath", platform::Buttons::Ok, platform::Icon::Warning);
        return false;
    }
    return true;
}
} // namespace

// The copy made by CopyOfRun lives until the end of this statement, long enough for the call. A
// null row is passed on as null.
std::string ReportOptionsHeader(CDatabase& db, CCorvathSet* row, RunPeriods periods)
{
    return ReportHeaderText(db, row ? CopyOfRun(*row, periods).get() : nullptr);
}

// Unknown codes, and the 0 of an unset option, fall to the blank.
std::string ListingDelimiter(long code)
{
    switch (code)
    {
    case 1:
        return "\t";
    case 2:
        return ",";
    case 3:
    case 4:
        return "|";
    default:
        return " ";
    }
}

// For 5 July 2004 the formats 0 to 4 give "07/05/2004", "07052004", "20040705", "07/05" and
// "0705". Unknown codes use the first form. The year is padded with blanks, not zeros.
std::string ListingDate(int format, int year, int month, int day)
{
    switch (format)
    {
    case 1:
        return reports::Format("%02d%02d%4d", month, day, year);
    case 2:
        return reports::Format("%4d%02d%02d", year, month, day);
    case 3:
        return reports::Format("%02d/%02d", month, day);
    case 4:
        return reports::Format("%02d%02d", month, day);
    default:
        return reports::Format("%02d/%02d/%4d", month, day, year);
    }
}

std::string ListingTime(int format, int hour, int minute)
{
    switch (format)
    {
    case 0:
        return reports::Format("%02d:%02d", hour, minute);
    case 1:
        return reports::Format("%02d%02d", hour, minute);
    default:
        return std::string();
    }
}

// The heading is padded towards the width of the dates below it: 10 characters for MM/DD/YYYY, 8
// for the eight-digit forms and 5 for MM/DD.
std::string ListingDateHeading(int format, const std::string& delimiter)
{
    switch (format)
    {
    case 1:
    case 2:
        return "DATE    " + delimiter;
    case 3:
    case 4:
        return "DATE " + delimiter;
    default:
        return "DATE      " + delimiter;
    }
}

// Five characters stand over "HH:MM" and four over "HHMM"; other codes give no heading, as
// ListingTime gives no text.
std::string ListingTimeHeading(int format, const std::string& delimiter)
{
    switch (format)
    {
    case 0:
        return "Time " + delimiter;
    case 1:
        return "Time" + delimiter;
    default:
        return std::string();
    }
}

// Refusals come before the progress display and any database work. After that the order is header,
// table, pass, commit, file, window. A failed export does not stop the text report, but a cancel
// or a database error does.
int WriteHourlyListing(CDatabase& db, Vornex& library, const HourlyListingRequest& request,
                       HourlyListingOutcome* outcome)
{
    const ClimWorkingSet& ws = request.workingSet;
    if (ws.IsSIG())
    {
        platform::Get().Message("ERROR: Hourly listings not available for SIGS.\n\n", "Corvath",
                                platform::Buttons::Ok, platform::Icon::None);
        return kListingSIG;
    }
    // Negative ids are refused along with those from kComputedVariables up, before anything has
    // been written.
    for (int id : request.ids)
        if (id < 0 || id >= kComputedVariables)
        {
            platform::Get().Message("ERROR: User variables cannot be listed hour by hour.\n\n",
                                    "Corvath", platform::Buttons::Ok, platform::Icon::None);
            return kListingUserVariable;
        }
    const std::string key = TrimRight(ws.key);
    const HourlyListingOptions& o = request.options;

    // StartWorking may return null, so the pointer is tested here and handed to the pass as it is.
    std::unique_ptr<platform::Working> working = platform::Get().StartWorking("Processing...");
    if (working)
        working->Reset();
    platform::BusyCursor busy;

    std::string text;
    ListingSink* sinkPtr = nullptr;
    int result = kListingDone;
    bool exporting = false;
    std::filesystem::path path;
    try
    {
        // The rows of the table export, written whole or not at all.
        std::optional<CTransactionScope> transaction;
        int firstData = 0, lastData = 0;
        if (!StationDataYears(db, ws.StationID(), ws.startYear, ws.endYear, firstData, lastData))
        {
            // The progress display is taken down before a message is shown, here and in the
            // failure branches below.
            working.reset();
            platform::Get().Message("ERROR: No matching weather observation records.\n "
                                    "Redefine Working Set Query. \n\n",
                                    "Corvath", platform::Buttons::Ok, platform::Icon::None);
            return kListingNoRecords;
        }
        const std::string delimiter = ListingDelimiter(ReadDelimiterCode(db));
        const std::string stamp = reports::FormatVersionStamp();
        const std::string printedOn =
            platform::FormatTime(platform::Get().Now(), "%m/%d/%Y   at  %I:%M:%S %p");
        // Built even when the report header is switched off, because the table's memo needs it
        // too.
        const std::string header =
            ReportOptionsHeader(db, request.workingSetRow, RunPeriods::Hours);
        if (o.reportHeader)
        {
            text += "Corvath Hourly Listing Report\n";
            text += "Hourly Listing of Selected Values\n";
            if (o.dateStamp)
                text += reports::Format("\n%s\n", stamp.c_str());
            text += reports::Format("   printed on: %s\n", printedOn.c_str());
            text += reports::Format("   using database: %s\n", db.GetDatabaseName().c_str());
            text += "\n";
            text += header;
        }
        if (o.columnHeader)
        {
            text += ListingDateHeading(o.dateFormat, delimiter);
            text += ListingTimeHeading(o.timeFormat, delimiter);
            // The format %5.5s both pads and cuts, so a label takes exactly five characters.
            for (int id : request.ids)
                text += reports::Format("%5.5s%s", GetVariableLabel(id), delimiter.c_str());
            // The rule has 12 dashes for the date, 6 for the time if shown and 6 per variable:
            // with the time and two variables, 30 dashes.
            text += "\n------------";
            if (o.timeFormat != 2)
                text += "------";
            for (std::size_t k = 0; k < request.ids.size(); ++k)
                text += "------";
            text += "\n";
        }

        // Declared after the transaction, so on an exception the sink and its statement are
        // destroyed before the transaction is.
        ListingSink sink(text, request, delimiter);
        sinkPtr = &sink;
        // The earlier table is dropped inside the transaction that fills the new one: a Cancel,
        // a failure or a kill before its commit leaves the last finished export.
        if (request.exportToTable)
        {
            transaction.emplace(db);
            if (!CreateHLOutput(db, request))
                transaction.reset();
        }
        if (transaction)
        {
            std::string memo = "Corvath Hourly Listing Report\n";
            memo += "Hourly Listing of Selected Values\n";
            memo += "\nSIG/Station: " + key;
            memo += reports::Format("\n\n%s\n", stamp.c_str());
            memo += reports::Format("   printed on: %s  (from run # %d)\n", printedOn.c_str(),
                                    reports::CurrentRunId());
            memo += reports::Format("   using database: %s\n", db.GetDatabaseName().c_str());
            memo += "\n";
            memo += header;
            std::string columns = "[ID],[ObsDate],[StationID]";
            std::string values = "?1,?2,?3";
            // Column names and numbered parameters grow together, in the id order Insert binds
            // them. The fire columns are not named, so they stay NULL.
            int index = 4;
            for (int id : request.ids)
            {
                columns += "," + SqlBracket(NoBlanks(GetVariableLabel(id)));
                values += ",?" + std::to_string(index++);
            }
            columns += ",[memo]";
            values += ",?" + std::to_string(index);
            sink.StartExport(
                db.Prepare("INSERT INTO [HL_Output] (" + columns + ") VALUES (" + values + ")"),
                key, memo);
            exporting = true;
        }

        HourlyPassRequest pass;
        pass.stationID = ws.StationID();
        pass.firstYear = ws.startYear;
        pass.lastYear = ws.endYear;
        pass.startMonth = MonthFromName(ws.startMonth);
        pass.startDay = ws.startDay;
        pass.endMonth = MonthFromName(ws.endMonth);
        pass.endDay = ws.endDay;
        pass.ids = request.ids;
        pass.label = key;
        pass.listingForms = true;
        pass.fullStepOnFirstRecord = true;
        const int passResult = ReadHourly(db, library, pass, sink, working.get());
        // The sink gives up its statement before the transaction is committed or undone.
        sink.StopExport();
        if (passResult == kHourlyCancelled)
            result = kListingCancelled;
        if (transaction)
        {
            // A cancelled pass or a failed insert skips the commit, so the reset below undoes both
            // the new rows and the drop of the earlier table.
            if (result == kListingDone && !sink.ExportFailed())
                transaction->Commit();
            transaction.reset();
        }
        if (outcome)
            outcome->lines = sink.Lines();
        // The text is complete even if an insert failed, so this reports the error and clears the
        // flag; the title and the outcome then claim no export.
        if (exporting && sink.ExportFailed() && result == kListingDone)
        {
            working.reset();
            platform::Get().Message(
                "Error: The listing could not be written into table HL_Output.\n" +
                    sink.ExportError(),
                "Corvath", platform::Buttons::Ok, platform::Icon::Warning);
            exporting = false;
        }
    }
    catch (const CDBException& e)
    {
        working.reset();
        platform::Get().Message(e.GetErrorMessage(), "Corvath", platform::Buttons::Ok,
                                platform::Icon::Warning);
        // Leaving the try block has already destroyed the uncommitted transaction, and the report
        // text is discarded.
        return kListingDatabaseError;
    }
    (void)sinkPtr;
    working.reset();
    if (result == kListingCancelled)
        return result; // nothing was written to disk

    // A nonzero result is the error code. The table was committed earlier, so a failure here
    // leaves the new HL_Output in place.
    if (const int error = WriteTempReportFile(request.folder, text, path))
    {
        platform::ShowError(platform::WriteFailureText(
            "Error: Could not write the report file " + path.string() + ".", error, path.string()));
        return kListingFileError;
    }
    const std::string title = exporting
                                  ? key + " - Hourly Listing - Output exported to table 'HL_Output'"
                                  : key + " - Hourly Listing";
    // The file, title and export flag are filled in on success alone, whereas the line count is
    // set right after the pass, even a cancelled one.
    if (outcome)
    {
        outcome->file = path;
        outcome->title = title;
        outcome->exported = exporting;
    }
    if (request.openWindow)
        reports::OpenReportWindow(path, title);
    return kListingDone;
}

} // namespace hourly
