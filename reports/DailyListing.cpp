/*
 * Turns a finished climatology run into a day-by-day text listing and, on request, into the rows
 * of the table DL_Output. WriteDailyListingReport drives it: it settles the first year, has
 * LoadFires sum the fires by day, then walks the season steps and prints a line for each day that
 * has a value. Fires and variable values meet through the same year index and period, so both
 * sides must count from the same first year. ListingExport collects the rows in memory as the
 * lines are written, and the database table is not touched until ReplaceListingTable swaps the
 * whole set in.
 */
#include "reports/DailyListing.h"
#include "platform/FieldText.h"

#include "db/Database.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/Variables.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"
#include "reports/SeasonAnalyses.h"
#include "reports/SeasonReport.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace reports
{

namespace
{

// Strips spaces and tabs only; a text made of nothing else gives an empty string. For "  ab " the
// first kept position is 2 and the last is 3, so the length taken is 3 - 2 + 1 = 2.
std::string Trim(const std::string& text)
{
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is required: std::tolower has undefined behavior for a negative
    // char, which a byte beyond ASCII can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A column name for SQL: in double quotes, each double quote inside doubled.
std::string QuoteName(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
    {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// Codes other than 1 to 4 fall back to a space. The row writer tests for that space to choose
// between aligned columns and separated fields.
char DelimiterChar(long d)
{
    return d == 1 ? '\t' : d == 2 ? ',' : (d == 3 || d == 4) ? '|' : ' ';
}

// The order must match the index that FireSizeClass returns and DayFires::sizes uses, because the
// counts are inserted by position.
const char* const kSizeColumns[7] = {"numA", "numB", "numC", "numD", "numE", "numF", "numG"};

// The fixed columns of DL_Output besides the listed variables, as the options make them.
std::vector<std::string> FixedColumns(const ListingOptions& o)
{
    // ExportColumnProblem checks labels against these names, so a column added in
    // ListingExport::Begin has to be added here under the same option. Otherwise a label could
    // repeat it unnoticed and the ALTER TABLE would fail.
    std::vector<std::string> names = {"ID", "ObsDate", "StationID"};
    if (o.numberOfFires)
        names.push_back("numFires");
    if (o.numberOfLargeFires)
        names.push_back("numLargeFires");
    if (o.numberPerSizeClass)
        names.insert(names.end(), std::begin(kSizeColumns), std::end(kSizeColumns));
    if (o.totalAcres)
        names.push_back("numAcres");
    names.push_back("memo");
    return names;
}

// The totals of one listed day. Everything starts at zero, so a default object also serves as the
// answer for a day without fires.
struct DayFires
{
    long fires = 0;
    long large = 0;
    std::array<long, 7> sizes{};
    double acres = 0.0;
};

// The key of a listed day's fires: its data year, its period and whether it is the 29 February
// that a period of 28 February holds.
long FireDayKey(int yearIndex, int period, long periods, bool leapDay)
{
    // Doubling leaves the lowest bit free for the leap day. With 366 periods, year index 2 and
    // period 10 give (732 + 10) * 2 = 1484, and the leap day of the same period gives 1485. Keys
    // stay distinct as long as period is below periods, and the writer must pass the same period
    // count when it looks a day up.
    return (static_cast<long>(yearIndex) * periods + period) * 2 + (leapDay ? 1 : 0);
}

// The fires of the working set by data year and period; false when none matched.
bool LoadFires(const CClimAnalysis& a, const ListingOptions& o, int firstYear,
               std::unordered_map<long, DayFires>& days)
{
    CCorvathSet* row = a.WorkingSetRow();
    if (!row || !a.Database())
        return false;
    CFireSumSet fires(a.Database());
    bool found = false;
    try
    {
        // The cause filter is passed to the query here and applied again to each record in the
        // loop below.
        if (!fires.OpenForWorkingSet(row, o.fireCause, 0, false))
            return false;
        const long periods = a.GetPeriodCount();
        for (; !fires.IsEOF(); fires.MoveNext())
        {
            const COleDateTime& when = fires.m_Discovery;
            if (when.GetStatus() != COleDateTime::valid)
                continue;
            // Cause 1 is lightning and any other value counts as human. A fire of cause 5 is
            // therefore kept under options 0 and 2 and dropped under option 1.
            const bool lightning = fires.m_StatisticalCause == 1;
            if (!(lightning ? o.fireCause != 2 : o.fireCause != 1))
                continue;
            // 29 February counts on its own day, listed after the 28 February whose period
            // holds it.
            const int period = a.GetPeriodIndex(when.GetMonth(), when.GetDay());
            // A negative index means that no period holds the date, so the fire is left out and
            // does not count as a match either.
            if (period < 0)
                continue;
            found = true;
            const bool leapDay = when.GetMonth() == 2 && when.GetDay() == 29 &&
                                 ShowsLeapDayApart(a.Periods()[static_cast<std::size_t>(period)]);
            // The year index may only be taken relative to the firstYear of the caller, since the
            // listing adds its own step index to that same year. The [] operator creates a zeroed
            // entry at the first fire of a day.
            DayFires& d = days[FireDayKey(when.GetYear() - firstYear, period, periods, leapDay)];
            // A fire without a recorded size counts as 0 acres: it raises the number of fires and
            // lands in class A, but adds nothing to the acres.
            const double x = fires.IsFieldNull(&fires.m_TotalAcres) ? 0.0 : fires.m_TotalAcres;
            ++d.fires;
            // The limit itself is large: with 5 acres set, a fire of 5.0 counts and one of 4.9
            // does not.
            if (o.numberOfLargeFires && x >= static_cast<double>(o.largeFireAcres))
                ++d.large;
            ++d.sizes[static_cast<std::size_t>(FireSizeClass(x))];
            d.acres += x;
        }
        fires.Close();
    }
    catch (const CDBException& e)
    {
        // Fires counted before the error stay in the map, and the result still tells whether one
        // had matched by then.
        platform::ShowError(e.GetErrorMessage());
    }
    return found;
}

// Used for both the report heading and the export memo, so the two describe the filter alike. The
// text is empty unless the number of fires or of large fires is listed.
std::string FireFilterLines(const ListingOptions& o)
{
    std::string out;
    if (o.numberOfFires || o.numberOfLargeFires)
    {
        out += Format("Fire Cause Filter: %s\n", o.fireCause == 1   ? "Lightning"
                                                 : o.fireCause == 2 ? "Human"
                                                                    : "All Fires");
        if (o.numberOfLargeFires)
            out += Format("Large Fire: %ld Acres\n", o.largeFireAcres);
    }
    return out;
}

// The DL_Output rows of one listing, gathered while the listing is written and put in place
// whole at its end (ReplaceListingTable), or handed to the caller that puts them in place later.
class ListingExport
{
public:
    // Both arguments are kept by reference, so the variables and options must outlive this object
    // and stay unchanged between Begin and the last Insert. The columns defined by the one have to
    // match the values pushed by the other.
    ListingExport(const std::vector<ListedVariable>& vars, const ListingOptions& o)
        : m_vars(vars), m_options(o)
    {
    }

    // Builds the statements without running them. The calls must go Begin, Insert for each row,
    // then Commit; Insert and Commit refuse with false when the table is not open.
    bool Begin()
    {
        m_table = ListingTable();
        auto define = [&](const std::string& sql, bool programDialect)
        { m_table.definition.emplace_back(sql, programDialect); };
        define("CREATE TABLE [DL_Output] ([ID] INTEGER,[ObsDate] VARCHAR(30) NOT "
               "NULL,CONSTRAINT IDConstraint PRIMARY KEY ([ID]))",
               true);
        define("ALTER TABLE [DL_Output] ADD [StationID] VARCHAR(20)", true);
        std::string columns = "[ID],[ObsDate],[StationID]";
        for (const ListedVariable& v : m_vars)
        {
            const std::string name = QuoteName(Trim(v.label));
            // The false flag sends this statement through ExecuteDirect, so a label in double
            // quotes reaches SQLite as written, while the fixed columns in brackets go the
            // ExecuteSQL way.
            define("ALTER TABLE [DL_Output] ADD " + name + " DOUBLE", false);
            columns += "," + name;
        }
        // Extends the table and the INSERT column list together, so that the two cannot drift
        // apart. The order of the calls below fixes the order in which Insert has to push its
        // values.
        auto add = [&](const char* name, const char* type)
        {
            define(std::string("ALTER TABLE [DL_Output] ADD [") + name + "] " + type, true);
            columns += std::string(",[") + name + "]";
        };
        if (m_options.numberOfFires)
            add("numFires", "INTEGER");
        if (m_options.numberOfLargeFires)
            add("numLargeFires", "INTEGER");
        if (m_options.numberPerSizeClass)
            for (const char* c : kSizeColumns)
                add(c, "INTEGER");
        if (m_options.totalAcres)
            add("numAcres", "REAL");
        add("memo", "LONGTEXT");
        const int count = static_cast<int>(std::count(columns.begin(), columns.end(), ',')) + 1;
        std::string marks;
        for (int i = 1; i <= count; ++i)
            marks += (i > 1 ? ",?" : "?") + std::to_string(i);
        m_table.insert = "INSERT INTO [DL_Output] (" + columns + ") VALUES (" + marks + ")";
        m_open = true;
        return true;
    }

    // One row: the values (NaN for none) and the fire counts.
    bool Insert(long id, const std::string& obsDate, const std::string& station,
                const std::vector<double>& values, const std::vector<bool>& has, const DayFires& f,
                const std::string* memo)
    {
        if (!m_open)
            return false;
        // Values are pushed in the exact column order of Begin: id, date, station, variables, fire
        // columns, memo. A missing value still takes its place as a monostate, which is bound as
        // NULL; leaving it out would shift the later values into the wrong columns.
        std::vector<ListingTable::Value> row;
        row.emplace_back(static_cast<std::int64_t>(id));
        row.emplace_back(obsDate);
        row.emplace_back(station);
        for (std::size_t k = 0; k < values.size(); ++k)
            if (has[k])
                row.emplace_back(values[k]);
            else
                row.emplace_back(std::monostate());
        if (m_options.numberOfFires)
            row.emplace_back(static_cast<std::int64_t>(f.fires));
        if (m_options.numberOfLargeFires)
            row.emplace_back(static_cast<std::int64_t>(f.large));
        if (m_options.numberPerSizeClass)
            for (long n : f.sizes)
                row.emplace_back(static_cast<std::int64_t>(n));
        // The acres are stored as the report prints them, with one decimal, so a sum of 12.34 goes
        // in as 12.3.
        if (m_options.totalAcres)
            row.emplace_back(fieldtext::DecimalOr(Format("%10.1f", f.acres), f.acres));
        if (memo)
            row.emplace_back(*memo);
        else
            row.emplace_back(std::monostate());
        m_table.rows.push_back(std::move(row));
        return true;
    }

    // Puts the table in place now, or hands it to `deferred` when given.
    bool Commit(CDatabase& db, ListingTable* deferred)
    {
        if (!m_open)
            return false;
        // Closing first means that a second Commit, or an Insert after it, returns false instead
        // of working on a table that has been moved away.
        m_open = false;
        if (deferred)
        {
            *deferred = std::move(m_table);
            return true;
        }
        // This is the one place that can set m_error, so Failed stays false while rows are being
        // gathered.
        return ReplaceListingTable(db, m_table, &m_error);
    }

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    const std::vector<ListedVariable>& m_vars;
    const ListingOptions& m_options;
    ListingTable m_table;
    bool m_open = false;
    std::string m_error;
};

} // namespace

bool ReplaceListingTable(CDatabase& db, const ListingTable& table, std::string* error)
{
    // The earlier table goes inside the same savepoint that fills the new one: a failure, a
    // Cancel or a kill at any step leaves the last finished export.
    bool open = false;
    try
    {
        // A savepoint works inside a transaction that is already open as well as on its own. In
        // the first case RELEASE merges the changes into the outer transaction, which then decides
        // their fate; in the second it commits them.
        db.ExecuteDirect("SAVEPOINT corvath_dl_output");
        // Set only after the savepoint exists, so that the handler does not roll back to a name
        // that was never opened.
        open = true;
        if (db.TableExists("DL_Output"))
            db.ExecuteSQL("DROP TABLE [DL_Output]");
        for (const auto& [sql, programDialect] : table.definition)
        {
            if (programDialect)
                db.ExecuteSQL(sql);
            else
                db.ExecuteDirect(sql);
        }
        CStatement insert = db.Prepare(table.insert);
        for (const std::vector<ListingTable::Value>& row : table.rows)
        {
            // SQLite rejects new bindings on a statement that has been stepped until it is reset,
            // so this comes before the binds. Parameters are numbered from 1, hence the start of
            // i.
            insert.Reset();
            int i = 1;
            for (const ListingTable::Value& value : row)
            {
                if (const auto* n = std::get_if<std::int64_t>(&value))
                    insert.Bind(i, *n);
                else if (const auto* x = std::get_if<double>(&value))
                    insert.Bind(i, *x);
                else if (const auto* t = std::get_if<std::string>(&value))
                    insert.Bind(i, *t);
                else
                    insert.BindNull(i);
                ++i;
            }
            insert.Step();
        }
        // Lets go of the prepared statement before the savepoint is released. On an exception the
        // scope of the try block has already done the same before the handler runs.
        insert.reset();
        db.ExecuteDirect("RELEASE corvath_dl_output");
        return true;
    }
    catch (const CDBException& e)
    {
        if (error)
            *error = e.GetErrorMessage();
        if (open)
        {
            // ROLLBACK TO undoes the changes but leaves the savepoint on the stack, so the RELEASE
            // after it is needed to close it. Both go straight to sqlite3_exec with their results
            // ignored: they cannot throw from the handler, and *error keeps the message of the
            // step that failed.
            sqlite3_exec(db.Handle(), "ROLLBACK TO corvath_dl_output", nullptr, nullptr, nullptr);
            sqlite3_exec(db.Handle(), "RELEASE corvath_dl_output", nullptr, nullptr, nullptr);
        }
        return false;
    }
}

// The upper bounds are exclusive except for the first: 0.25 acres is still class 0, while 10.0 is
// already class 2 and 5000.0 class 6. The result always fits the seven entries of DayFires::sizes.
int FireSizeClass(double x)
{
    if (x <= 0.25)
        return 0;
    if (x < 10.0)
        return 1;
    if (x < 100.0)
        return 2;
    if (x < 300.0)
        return 3;
    if (x < 1000.0)
        return 4;
    if (x < 5000.0)
        return 5;
    return 6;
}

std::vector<ListedVariable> ReadListedVariables(CDatabase& db)
{
    std::vector<ListedVariable> vars;
    CStatement s = db.Prepare("SELECT [VarID] FROM [cvrClimateOptions] WHERE [Daily List] > 0 "
                              "ORDER BY [Daily List]");
    while (s.Step() && vars.size() < static_cast<std::size_t>(kVariableSlots))
    {
        // VarID counts from 1 in the tables and ids count from 0 in the program, so VarID 1
        // becomes id 0. Rows outside the variable slots are skipped without an error.
        const int id = sqlite3_column_int(s.get(), 0) - 1;
        if (id < 0 || id >= kVariableSlots)
            continue;
        ListedVariable v;
        v.id = id;
        if (!IsUserVariable(id))
        {
            v.label = GetVariableLabel(id);
            // The space that ends every format is part of the column layout: the row writer relies
            // on it and adds no second one when the delimiter is a space.
            v.format = std::string("%") + GetVariableFormat(id) + " ";
        }
        else
        {
            // These defaults remain when the table or the row of the user variable is missing. The
            // label is then blank, which the report accepts but ExportColumnProblem turns down.
            int decimals = 0;
            std::string abbrev;
            if (db.TableExists("cvrUserVars"))
            {
                CStatement u = db.Prepare(
                    "SELECT [Abbrev],[Decimals] FROM [cvrUserVars] WHERE [VarID] = ?1 LIMIT 1");
                u.Bind(1, static_cast<std::int64_t>(id + 1));
                if (u.Step())
                {
                    const unsigned char* t = sqlite3_column_text(u.get(), 0);
                    abbrev = t ? reinterpret_cast<const char*>(t) : "";
                    decimals = sqlite3_column_int(u.get(), 1);
                }
            }
            v.label = textcoding::Padded(Trim(abbrev), 5, false);
            // The doubled percent sign survives as a single one, so 2 decimals give "%5.2f ". The
            // clamp keeps a stored value such as 12 or -1 from making an odd conversion; they
            // become 9 and 0.
            v.format = Format("%%5.%df ", std::clamp(decimals, 0, 9));
        }
        vars.push_back(v);
    }
    return vars;
}

std::vector<int> ListedIds(CDatabase& db)
{
    std::vector<int> ids;
    for (const ListedVariable& v : ReadListedVariables(db))
        ids.push_back(v.id);
    return ids;
}

std::string ExportColumnProblem(const std::vector<ListedVariable>& vars, const ListingOptions& o)
{
    // Names are compared in lower case because SQLite ignores the case of ASCII letters in column
    // names. A label "Memo" clashes with the fixed "memo", and each accepted label joins the list
    // so that two equal labels clash too. Names of fire columns that are switched off stay free
    // for use.
    std::vector<std::string> taken;
    for (const std::string& name : FixedColumns(o))
        taken.push_back(Lower(name));
    for (const ListedVariable& v : vars)
    {
        const std::string name = Trim(v.label);
        if (name.empty())
            return Format("The user variable %d has no abbreviation to name its column.", v.id + 1);
        const std::string key = Lower(name);
        if (std::find(taken.begin(), taken.end(), key) != taken.end())
            return "The abbreviation \"" + name +
                   "\" names another column of the table as well; give the user variable an "
                   "abbreviation of its own.";
        taken.push_back(key);
    }
    return {};
}

std::string WriteDailyListingReport(const CClimAnalysis& a, const ListingOptions& o,
                                    bool interactive, bool exportTable, ListingTable* deferredExport)
{
    std::vector<ListedVariable> vars;
    if (a.Database())
    {
        try
        {
            vars = ReadListedVariables(*a.Database());
        }
        catch (const CDBException& e)
        {
            // The list stays empty after an error because it is assigned only on success. The
            // report is then still written, with its headings but no day lines.
            platform::ShowError(e.GetErrorMessage());
        }
    }
    return WriteDailyListingReport(a, o, vars, interactive, exportTable, deferredExport);
}

std::string WriteDailyListingReport(const CClimAnalysis& a, const ListingOptions& o,
                                    const std::vector<ListedVariable>& vars, bool interactive,
                                    bool exportTable, ListingTable* deferredExport)
{
    const ClimWorkingSet& ws = a.WorkingSet();
    const std::string key = Trim(ws.key);
    const bool sig = ws.IsSIG();
    const char d = DelimiterChar(ReadReportDelimiter(a));
    const std::string dText(1, d);

    SeasonReport report(a);
    if (!report.Begin())
        return {};

    // Year index 0 must mean the same year here as in the bins. The first listed variable with
    // results therefore sets the first year, and the analysis's own is used only when none has
    // any.
    int firstYear = a.GetFirstYear();
    for (const ListedVariable& v : vars)
        if (a.HasBins(v.id) && !a.Bins(v.id).empty())
        {
            firstYear = a.Bins(v.id).front().GetFirstYear();
            break;
        }

    std::unordered_map<long, DayFires> fires;
    const bool fireColumns = o.AnyFireOutput();
    // LoadFires has to stand before the interactive test: it fills the map, and the short circuit
    // would otherwise leave the counts at zero in a run without message boxes.
    if (fireColumns && !LoadFires(a, o, firstYear, fires) && interactive)
        platform::Get().Message("Warning: No fires matching working set for Daily List report");

    const std::string title = "Corvath Daily Listing Report\nDaily Listing of Selected Values\n";
    if (o.reportHeader)
    {
        std::string heading = title;
        if (o.dateTimeStamp)
            heading += "\n" + FormatVersionStamp() + "\n";
        report.WriteHeading(heading);
        report.Text() += FireFilterLines(o);
        report.Text() += "\n";
    }
    std::string& out = report.Text();

    if (o.columnHeader)
    {
        if (o.stationIdEachRecord)
            out += (sig ? "SIG Name            " : "Station ") + dText;
        // The widths follow the date texts of the rows: 10 characters for 03/07/2004, 8 for the
        // forms without slashes and 5 for the short ones.
        out += (o.dateFormat == 0   ? "DATE      "
                : o.dateFormat <= 2 ? "DATE    "
                                    : "DATE ") +
               dText;
        if (o.timeFormat == 0)
            out += "Time " + dText;
        else if (o.timeFormat == 1)
            out += "Time" + dText;
        for (const ListedVariable& v : vars)
            out += textcoding::Padded(v.label, 5, false) + dText;
        if (o.numberOfFires)
            out += "#Fires  " + dText;
        if (o.numberOfLargeFires)
            out += "#LgFires" + dText;
        if (o.numberPerSizeClass)
            for (char c = 'A'; c <= 'G'; ++c)
                out += std::string("    #") + c + dText;
        if (o.totalAcres)
            out += "   #Acres" + dText;
        out += "\n";
        if (o.stationIdEachRecord)
            out += sig ? std::string(20, '-') : std::string("-------");
        out += "------------";
        if (o.timeFormat != 2)
            out += "------";
        for (std::size_t k = 0; k < vars.size(); ++k)
            out += "------";
        if (o.numberOfFires)
            out += "-------";
        if (o.numberOfLargeFires)
            out += "---------";
        if (o.numberPerSizeClass)
            out += std::string(56, '-');
        if (o.totalAcres)
            out += "----------";
        out += "\n";
    }

    // The export: refused whole when the columns cannot be named.
    std::unique_ptr<ListingExport> exporter;
    std::string memo;
    std::string exportError;
    if (exportTable && a.Database())
    {
        exportError = ExportColumnProblem(vars, o);
        if (exportError.empty())
        {
            exporter = std::make_unique<ListingExport>(vars, o);
            if (!exporter->Begin())
                exportError = exporter->Error();
            // This second report is used only for its heading text, which becomes the memo, and is
            // never delivered. The memo is stored with the first row alone.
            SeasonReport memoText(a);
            memoText.WriteHeading(title + "\nSIG/Station: " + ws.key + "\n\n" +
                                  FormatVersionStamp() + "\n");
            memo = memoText.Text() + FireFilterLines(o) +
                   Format("%d-Day Observations\n\n", ParsePeriodLength(ws.periodLength));
        }
    }

    const long periods = a.GetPeriodCount();
    std::vector<const std::vector<CPeriodBin>*> bins;
    // A null pointer marks a variable without results; its cells stay blank on every day.
    for (const ListedVariable& v : vars)
        bins.push_back(a.HasBins(v.id) ? &a.Bins(v.id) : nullptr);
    // Both vectors are reused from day to day. Only has is cleared for each day, so an entry of
    // values may be left from an earlier one and must not be read unless has is true.
    std::vector<double> values(vars.size(), 0.0);
    std::vector<bool> has(vars.size(), false);
    const DayFires none;
    long rowNumber = 0;
    char buffer[64];
    for (const SeasonStep& step : SeasonSequence(a))
    {
        const PeriodSpan& span = a.Periods()[static_cast<std::size_t>(step.period)];
        const int year = firstYear + step.yearIndex;
        // Each day under its own date: 29 February follows 28 February, whose period holds both.
        const std::vector<int> days = ListedDaysOfPeriod(span, year);
        for (int day : days)
        {
            bool any = false;
            for (std::size_t k = 0; k < vars.size(); ++k)
            {
                has[k] = false;
                const std::vector<CPeriodBin>* b = bins[k];
                if (!b || step.period >= static_cast<int>(b->size()))
                    continue;
                const CPeriodBin& bin = (*b)[static_cast<std::size_t>(step.period)];
                if (step.yearIndex >= bin.GetYears() || bin.YearCount(step.yearIndex) <= 0)
                    continue;
                double mean = 0.0;
                // When one period holds two listed days, its yearly mean would blend them, so the
                // mean is taken over the observations of this day alone: 10 and 14 on 29 February
                // give 12, whatever 28 February had. With a single day the mean of the bin is used
                // as it is.
                if (days.size() > 1)
                {
                    const std::vector<double> dayValues =
                        ValuesOnListedDay(bin, step.yearIndex, span, day);
                    if (dayValues.empty())
                        continue;
                    for (double v : dayValues)
                        mean += v;
                    mean /= static_cast<double>(dayValues.size());
                }
                else if (!bin.YearMean(step.yearIndex, mean))
                    continue;
                has[k] = true;
                values[k] = mean;
                any = true;
            }
            // A day without a value for any listed variable gets neither a line nor an export row,
            // even if fires were counted on it. The row number is raised after this test, so the
            // exported IDs run without gaps.
            if (!any)
                continue;
            ++rowNumber;
            if (o.stationIdEachRecord)
            {
                // Padded by characters, never cut: a key beyond ASCII keeps the column.
                const std::size_t width = sig ? 20 : 6;
                const std::string shown =
                    textcoding::Characters(key) < width ? textcoding::Padded(key, width, sig) : key;
                out += (sig ? "" : "  ") + shown + dText;
            }
            std::string date;
            switch (o.dateFormat)
            {
            case 1:
                date = Format("%02d%02d%4d", span.month, day, year);
                break;
            case 2:
                date = Format("%4d%02d%02d", year, span.month, day);
                break;
            case 3:
                date = Format("%02d/%02d", span.month, day);
                break;
            case 4:
                date = Format("%02d%02d", span.month, day);
                break;
            default:
                date = Format("%02d/%02d/%4d", span.month, day, year);
                break;
            }
            // Every period starts at 13:00.
            const std::string time = o.timeFormat == 0 ? "13:00" : o.timeFormat == 1 ? "1300" : " ";
            out += date + dText;
            if (o.timeFormat != 2)
                out += time + dText;
            for (std::size_t k = 0; k < vars.size(); ++k)
            {
                if (has[k])
                {
                    std::snprintf(buffer, sizeof buffer, vars[k].format.c_str(), values[k]);
                    out += buffer;
                    // The format already ends in a space, so with a space delimiter 12 prints as "
                    // 12 ", six characters like the blank cell below. With another delimiter a
                    // missing value is the bare delimiter, which keeps the number of fields equal
                    // on every line.
                    if (d != ' ')
                        out += d;
                    if (exporter)
                        values[k] = fieldtext::DecimalOr(buffer, values[k]); // the value as printed
                }
                else if (d == ' ')
                    out += "      ";
                else
                    out += d;
            }
            // Points either at the zero record or into the map. The map does not change during the
            // loop, so the pointer stays valid through the export below.
            const DayFires* f = &none;
            if (fireColumns)
            {
                // The same leap day rule as in LoadFires; if one changes without the other, the
                // fires of 29 February are not found.
                const bool leapDay = ShowsLeapDayApart(span) && day == 29;
                const auto found =
                    fires.find(FireDayKey(step.yearIndex, step.period, periods, leapDay));
                if (found != fires.end())
                    f = &found->second;
                if (o.numberOfFires)
                    out += Format("%6ld", f->fires) + dText;
                if (o.numberOfLargeFires)
                    out += Format("%9ld", f->large) + dText;
                if (o.numberPerSizeClass)
                    for (long n : f->sizes)
                        out += Format("%6ld", n) + dText;
                if (o.totalAcres)
                    out += Format("%10.1f", f->acres) + dText;
            }
            out += "\n";
            // IDs start at 0. Without a time format the time is a single space, which Trim
            // removes, so ObsDate holds just the date; otherwise it reads like "03/07/2004 13:00".
            if (exporter && !exporter->Failed())
                exporter->Insert(rowNumber - 1, Trim(date + " " + time), key, values, has, *f,
                                 rowNumber == 1 ? &memo : nullptr);
        }
    }

    bool exported = false;
    // Commit runs once, after the last row, and a listing without day lines still puts an empty
    // table in place. With a deferred export, success means that the rows were handed to the
    // caller.
    if (exporter && !exporter->Failed())
        exported = exporter->Commit(*a.Database(), deferredExport);
    if (exporter && exporter->Failed())
        exportError = exporter->Error();
    // Reached as well when the column check refused the export or there was no database, since no
    // exporter exists then.
    if (exportTable && !exported)
        platform::ShowError("Error: The listing could not be exported to table 'DL_Output'.\n" +
                            exportError + "\nThe table is left as it was.");

    if (sig && o.reportHeader)
    {
        std::vector<int> ids;
        for (const ListedVariable& v : vars)
            ids.push_back(v.id);
        report.WriteSigBlock(ids);
    }
    return report.Deliver(interactive, "DailyListing.txt",
                          key + " - Daily Listing" +
                              (exported ? " - Output exported to table 'DL_Output'" : ""));
}

} // namespace reports
