/*
 * Turns the fire records of one key into counts and sizes, then prints them as text. Both public
 * entry points only build a date condition and hand over to Compute, which finds the key's
 * association rows, joins their clause with the dates, and reads the matching fires in a single
 * pass. That pass fills the month, size and cause counters directly, while years, fire days and
 * percentiles are worked out afterwards from collected lists. The counters add to members that
 * start at zero when the object is constructed, so each computation belongs on a new object. The
 * report functions only read the finished members.
 */
#include "fires/FireSummary.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/WorkingSet.h"
#include "platform/Platform.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <optional>

namespace fires
{

const std::array<const char*, 9> kCauseClassNames = {
    "Lightning", "Equipment Use", "Smoking",  "Campfire",     "Debris Burning",
    "Railroad",  "Arson",         "Children", "Miscellaneous"};

namespace
{

// The attribute lets the compiler check the arguments against the format string, which a plain
// variadic function would not get.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Output beyond 1023 characters is cut off by vsnprintf, so names and headers of unknown
    // length are appended to the report with += and only short rows and headings pass through
    // here.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Wait cursor for the time of a computation.
class Busy
{
public:
    Busy() { platform::Get().BeginBusy(); }
    ~Busy() { platform::Get().EndBusy(); }
};

// Calendar date of a stored date-time text ("YYYY-MM-DD..."); false when it is not one.
bool ParseDate(const unsigned char* text, int& year, int& month, int& day)
{
    if (!text)
        return false;
    // Reads exactly count digits, so "2004" builds up as 2, 20, 200, 2004. The terminating zero is
    // not a digit, so a text that is too short fails here.
    auto digits = [&](int from, int count, int& out)
    {
        out = 0;
        for (int i = from; i < from + count; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    // The order of the && terms matters: each part is read only after the one before it matched,
    // which keeps a short text from being read past its end. The day is checked against 31
    // whatever the month. Four digits limit the year to 0..9999, which Compute relies on for its
    // array indexes.
    return digits(0, 4, year) && text[4] == '-' && digits(5, 2, month) && text[7] == '-' &&
           digits(8, 2, day) && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::optional<long> ColumnLong(sqlite3_stmt* st, int col)
{
    // SQLite converts NULL to 0 when read as an integer, so the type is tested first to tell a
    // missing id from an id of 0.
    if (sqlite3_column_type(st, col) == SQLITE_NULL)
        return std::nullopt;
    return static_cast<long>(sqlite3_column_int64(st, col));
}

// Looks up one name by id; the result is empty when no row has the id or its name is NULL. Table
// and column names cannot be bound as SQL parameters, so they are joined into the text and callers
// pass literals; the id itself is bound.
std::string NameOf(CDatabase& db, const char* table, const char* idColumn, long id)
{
    CStatement st =
        db.Prepare(std::string("SELECT [Name] FROM [") + table + "] WHERE [" + idColumn + "] = ?1");
    st.Bind(1, static_cast<std::int64_t>(id));
    if (!st.Step())
        return {};
    const unsigned char* t = sqlite3_column_text(st.get(), 0);
    // The text belongs to the statement, so it is copied into the returned string before st is
    // destroyed.
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

} // namespace

int SizeClassOf(double acres)
{
    // The limits are tested in ascending order and the first match wins. Only this one is
    // inclusive: 0.25 gives 0, but 10.0 gives 2 and 300.0 gives 4.
    if (acres <= 0.25)
        return 0;
    if (acres < 10.0)
        return 1;
    if (acres < 100.0)
        return 2;
    if (acres < 300.0)
        return 3;
    if (acres < 1000.0)
        return 4;
    if (acres < 5000.0)
        return 5;
    return 6;
}

int CauseClassOf(long agencyId, long cause)
{
    // Each code is translated once: a 2 becomes 4 and is not then taken on to 5. Codes without a
    // case, such as 1 and 3, pass through unchanged to the range check.
    if (agencyId >= 2 && agencyId <= 5)
    {
        switch (cause)
        {
        case 2:
            cause = 4;
            break;
        case 4:
            cause = 5;
            break;
        case 5:
            cause = 7;
            break;
        case 6:
            cause = 2;
            break;
        case 7:
            cause = 6;
            break;
        default:
            break;
        }
    }
    return cause >= 1 && cause <= 9 ? static_cast<int>(cause) : 0;
}

// Expects the sizes in ascending order, as Compute leaves them, because the last entry at or below
// 0.1 is taken as the end of the small fires. With q = 37 the result is 37, 40, 45 .. 85, then 90
// .. 100.
std::vector<int> PercentileListing(const std::array<double, 100>& sizes)
{
    std::vector<int> out;
    int q = 0;
    for (int p = 1; p <= 100; ++p)
        if (sizes[p - 1] <= 0.1)
            q = p;
    if (q > 0)
        out.push_back(q);
    // Integer division gives the next multiple of 5 strictly above q: 37 and 35 both lead to 40,
    // and 0 leads to 5. A q of 85 or more leaves this loop empty.
    for (int p = (q / 5 + 1) * 5; p < 90; p += 5)
        out.push_back(p);
    // Starting at q + 1 avoids listing q twice: with q = 92 the listing is 92, then 93 .. 100.
    for (int p = std::max(90, q + 1); p <= 100; ++p)
        out.push_back(p);
    return out;
}

CFireSummary::CFireSummary() = default;
CFireSummary::~CFireSummary() = default;

int CFireSummary::ComputeForWorkingSet(CDatabase* database, CCorvathSet* workingSet)
{
    m_pDatabase = database;
    // The stored pointer is also what makes FireSummaryReport print the caller's header in place
    // of the general year range. The summary does not delete it.
    m_pWorkingSet = workingSet;
    std::string dates;
    workingSet->BuildDateFilter(dates, "Discovery", false, false);
    return Compute(database, workingSet->m_SIGStation, dates);
}

int CFireSummary::ComputeForYears(CDatabase* database, const std::string& key, int firstYear,
                                  int lastYear)
{
    m_pDatabase = database;
    // Both years are inclusive. If firstYear is greater than lastYear the condition matches
    // nothing, and Compute returns 2 for a key that has associations.
    return Compute(
        database, key,
        Format("(Year([Discovery]) >= %d and Year([Discovery]) <= %d)", firstYear, lastYear));
}

int CFireSummary::Compute(CDatabase* database, const std::string& key,
                          const std::string& dateFilter)
{
    // Ends the wait cursor in its destructor, so the early returns below are covered too.
    Busy busy;
    m_pDatabase = database;
    CDatabase& db = *database;
    m_strDatabaseName = db.GetDatabaseName();

    // The association rows of the key, in table order, and the name each one stands for.
    std::vector<filters::Association> rows;
    {
        CStatement st = db.Prepare("SELECT [RegionID],[UnitID],[SubunitID] FROM "
                                   "[cvrFireAssociations] WHERE [SIG/Station] = ?1 ORDER BY rowid");
        st.Bind(1, filters::AssociationKey(key));
        while (st.Step())
        {
            filters::Association row;
            row.regionId = ColumnLong(st.get(), 0);
            row.unitId = ColumnLong(st.get(), 1);
            row.subunitId = ColumnLong(st.get(), 2);
            rows.push_back(row);
        }
    }
    if (rows.empty())
        return 1;
    m_nAssociations = static_cast<int>(rows.size());
    m_pAssociationNames.assign(rows.size(), std::string());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const filters::Association& row = rows[i];
        // The most specific id present names the row: subunit before unit before region. A row
        // with none of them keeps an empty name, so the names stay in step with the rows.
        if (row.subunitId)
            m_pAssociationNames[i] = NameOf(db, "FireSubunits", "SubunitID", *row.subunitId);
        else if (row.unitId)
            m_pAssociationNames[i] = NameOf(db, "FireUnits", "UnitID", *row.unitId);
        else if (row.regionId)
            m_pAssociationNames[i] = NameOf(db, "FireRegions", "RegionID", *row.regionId);
    }
    const std::string clauses = filters::AssociationClause(rows);
    // The parentheses keep any "or" within either part from binding across the "and". Without
    // association clauses the dates alone select the fires.
    const std::string filter =
        clauses.empty() ? dateFilter : "(" + clauses + ") and (" + dateFilter + ")";

    // One pass over the fires, reading only the four columns the counts need. The counts do
    // not depend on the order of the fires: a run of fires discovered on one date (in
    // discovery order) is the number of fires of that date, so the dates are counted after
    // the pass. Ordering 100,000 fires in the database would cost several times the count.
    std::vector<int> fireCount(10000, 0); // by calendar year
    // Both year arrays are indexed directly by the year, and 10000 entries cover every value
    // ParseDate accepts.
    std::vector<double> acresSum(10000, 0.0);
    std::vector<std::int32_t> dates; // YYYYMMDD of every fire
    std::vector<double> sizes;       // acres of every fire, 0 without a value
    // Starting from opposite extremes makes the first dated fire set both years.
    int firstYear = 9999, lastYear = 0;
    {
        CStatement st = db.PrepareAccess(
            "SELECT [Discovery],[TotalAcres],[StatisticalCause],[AgencyID] FROM [Fire] WHERE " +
            filter);
        while (st.Step())
        {
            sqlite3_stmt* s = st.get();
            int year = 0, month = 0, day = 0;
            // A fire without a discovery date has no place in any count.
            if (!ParseDate(sqlite3_column_text(s, 0), year, month, day))
                continue;
            firstYear = std::min(firstYear, year);
            lastYear = std::max(lastYear, year);
            // Packing the date this way, for example 20040715, makes equal days equal integers and
            // numeric order the same as calendar order.
            dates.push_back(year * 10000 + month * 100 + day);
            const int mo = month - 1;
            int sizeClass = 0;
            double acres = 0.0;
            if (sqlite3_column_type(s, 1) != SQLITE_NULL)
            {
                acres = sqlite3_column_double(s, 1);
                acresSum[year] += acres;
                sizeClass = SizeClassOf(acres);
            }
            // Exactly one size is added per counted fire, 0 when acres are NULL, so sizes and
            // dates have the same length.
            sizes.push_back(acres);
            ++fireCount[year];
            ++m_nSizeClass[sizeClass];
            // The extra last element of these arrays holds the total: index 7 here, 12 for the
            // months and 9 for the causes.
            ++m_nSizeClass[7];
            ++m_nFiresByMonth[mo];
            ++m_nFiresByMonth[12];
            if (sqlite3_column_type(s, 2) != SQLITE_NULL)
            {
                // A NULL agency is read as 0, which lies outside 2..5, so its cause is used
                // untranslated.
                const int cause = CauseClassOf(static_cast<long>(sqlite3_column_int64(s, 3)),
                                               static_cast<long>(sqlite3_column_int64(s, 2)));
                // Fires without a usable cause are left out of the cause total as well, so that
                // total can be lower than the number of fires.
                if (cause >= 1)
                {
                    ++m_nCauseClass[cause - 1];
                    ++m_nCauseClass[9];
                    if (cause == 1)
                        ++m_nLightningByMonth[mo];
                }
            }
        }
    }
    if (dates.empty())
        return 2;

    m_nFirstYear = firstYear;
    // Years without fires inside the range keep their place with zeros: fires in 1990 and 1993
    // give 4 years, and vectors of 5 with the total at index 4.
    m_nYears = lastYear - firstYear + 1;
    m_pAcresByYear.assign(m_nYears + 1, 0.0);
    m_pFiresByYear.assign(m_nYears + 1, 0);
    for (int y = 0; y < m_nYears; ++y)
    {
        m_pFiresByYear[y] = fireCount[firstYear + y];
        m_pAcresByYear[y] = acresSum[firstYear + y];
        m_pFiresByYear[m_nYears] += m_pFiresByYear[y];
        m_pAcresByYear[m_nYears] += m_pAcresByYear[y];
    }

    // Fire days by their number of fires.
    std::sort(dates.begin(), dates.end());
    for (std::size_t i = 0; i < dates.size();)
    {
        std::size_t j = i;
        while (j < dates.size() && dates[j] == dates[i])
            ++j;
        // Element k counts days with k + 1 fires, and the last one takes 10 or more: 3 fires go to
        // index 2, 14 fires to index 9.
        ++m_nFiresPerDay[std::min<std::size_t>(j - i, 10) - 1];
        ++m_nFireDays;
        i = j;
    }

    std::sort(sizes.begin(), sizes.end());
    const std::size_t n = sizes.size();
    m_dSizePercentile.fill(0.0);
    // At 100 sizes or more the computed index cannot fall below 0. With n = 250, percentile 1
    // gives 2.5 - 1 = 1.5, cut to index 1, and percentile 100 gives index 249. With n = 3 the
    // other branch fills only percentiles 98 to 100, and the zeros below make PercentileListing
    // start at 97 or higher.
    if (n >= 100)
    {
        for (int p = 1; p <= 100; ++p)
            m_dSizePercentile[p - 1] =
                sizes[static_cast<std::size_t>(p * (static_cast<double>(n) / 100.0) - 1.0)];
    }
    else
    {
        // The n sizes fill the top of the table: percentile 100 holds the largest.
        for (std::size_t i = 0; i < n; ++i)
            m_dSizePercentile[100 - n + i] = sizes[i];
    }
    return 0;
}

std::string FireSummaryReport(const CFireSummary& s, const std::string& printedOn,
                              const std::string& header)
{
    std::string out = "Corvath Occurrence Summary Report\n";
    out += "   printed on: " + printedOn + "\n";
    out += "   using database: " + s.m_strDatabaseName + "\n";
    if (s.m_pWorkingSet)
        out += header;
    else
        out += Format("\nGeneral Summary\nYears: %d - %d\n", s.m_nFirstYear,
                      s.m_nFirstYear + s.m_nYears - 1);
    out += "\nFire Associations:\n";
    for (const std::string& name : s.m_pAssociationNames)
        out += "\t" + name + "\n";
    out += "\n";

    out += "Year      Fires        Acres\n";
    long fires = 0;
    double acres = 0.0;
    for (int i = 0; i < s.m_nYears; ++i)
    {
        out += Format("%d  %9ld  %11.1f\n", s.m_nFirstYear + i,
                      static_cast<long>(s.m_pFiresByYear[i]), s.m_pAcresByYear[i]);
        fires += s.m_pFiresByYear[i];
        acres += s.m_pAcresByYear[i];
    }
    // The widths match the year rows: "Total" plus 10 equals a four-digit year, two spaces and 9.
    out += Format("Total%10ld %12.1f\n", fires, acres);

    out += "\nMonth\t   Fires   Lightning     Human\n";
    // The human column is whatever is not lightning, so it includes fires whose cause is absent or
    // outside 1..9.
    for (int m = 0; m < 12; ++m)
        out += Format("%2d    %9d   %9d %9d\n", m + 1, s.m_nFiresByMonth[m],
                      s.m_nLightningByMonth[m], s.m_nFiresByMonth[m] - s.m_nLightningByMonth[m]);

    out += "\nSize Class\t    Fires\n";
    for (int c = 0; c < 7; ++c)
        out += Format("%c             %9ld\n", 'A' + c, static_cast<long>(s.m_nSizeClass[c]));

    out += "\nCause Class\t     Fires\n";
    for (int c = 0; c < 9; ++c)
        out += Format("%d              %9ld\n", c + 1, static_cast<long>(s.m_nCauseClass[c]));

    // Each fire day falls in exactly one element, so the sum equals m_nFireDays.
    long days = 0;
    for (int d : s.m_nFiresPerDay)
        days += d;
    out += Format("\nNum Fires\t   Fires per Day(%ld Fire-Days)\n", days);
    for (int b = 0; b < 9; ++b)
        out += Format("%2d              %9ld\n", b + 1, static_cast<long>(s.m_nFiresPerDay[b]));
    out += Format("%2d+             %9ld\n", 10, static_cast<long>(s.m_nFiresPerDay[9]));

    out += "\nFire Size Percentiles Distribution\nPercentile   Size (Acres)\n";
    for (int p : PercentileListing(s.m_dSizePercentile))
        out += Format("%3d         %9.1f\n", p, s.m_dSizePercentile[p - 1]);
    return out;
}

std::string FireClassDefinitions(const std::string& printedOn)
{
    std::string out = "Corvath Fire Size and Cause Class Definitions\n";
    out += "   printed on: " + printedOn + "\n";
    // These ranges restate the limits in SizeClassOf as text, so a changed limit has to be changed
    // in both places.
    out += "\nSize Classes:\n\tA: <= 0.25 acres\n\tB: 0.26 to 9.9 acres\n\tC: 10 to 99.9 "
           "acres\n\tD: 100 to 299 acres\n\tE: 300 to 999 acres\n\tF: 1000 to 4999 acres\n\tG: "
           ">= 5000 acres\n";
    out += "\n\nCause Classes:\n";
    for (int c = 0; c < 9; ++c)
        out += Format("\t%d - %s\n", c + 1, kCauseClassNames[c]);
    out += "\n";
    return out;
}

} // namespace fires
