/*
 * Writes station records from the database as a delimited text file, with a few heading lines, one
 * line of column headings and one line per station. StationFilter builds a condition that can
 * serve as the filter of WriteStationFile, which opens the station set with it and walks the rows
 * in station order. For each row and each chosen field number, ValueText turns the stored value
 * into text, looking up county, agency and region names in their own tables, and QuoteValue then
 * quotes it where the delimiter demands. The field numbers tie the parts together: the same number
 * picks a heading from kFields and a case in ValueText. The text is built in memory and reaches
 * the disk in one write at the end.
 */
#include "exchange/StationExport.h"

#include "db/Database.h"
#include "db/StationSets.h"
#include "platform/OutputFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace stationexport
{

// The position in this table is the field number, so the order must match the cases of ValueText:
// entry 8 is County and case 8 looks up the county name. An entry inserted in the middle shifts
// every later heading away from its value unless the cases are renumbered too.
const std::array<Field, kFieldCount> kFields = {{
    {"Station ID", "Station ID"},
    {"Name", "Name"},
    {"Latitude", "Latitude"},
    {"Longitude", "Longitude"},
    {"Elevation", "Elevation"},
    {"Station Type", "Station Type"},
    {"Site #", "Site #"},
    {"State", "State"},
    {"County", "County"},
    {"Agency", "Agency"},
    {"Region", "Region"},
    {"Unit", "Unit"},
    {"NFDRS fuel model", "NFDRS fuel model"},
    {"Use 88?", "Use 88?"},
    {"Climate class", "Climate class"},
    {"Slope class", "Slope class"},
    {"Aspect", "Aspect"},
    {"Position on slope", "Position on slope"},
    {"Herb annual?", "Herb annual?"},
    {"Greenup date", "Greenup date"},
    {"Freeze date", "Freeze date"},
    {"Herb moisture", "Herb moisture"},
    {"Shrub moisture", "Shrub moisture"},
    {"Initial KBDI", "Initial KBDI"},
    {"Deciduous?", "Deciduous?"},
    {"Avg. Precip", "Avg. precip"},
    {"Initial 1000h", "Initial 1000h"},
    {"FM 1 = 10?", "FM 1=10 ?"},
    {"UseDormant", "UseDormant?"},
    {"DormantJulian", "DormantJulian"},
    {"WRCC_ID", "WRCC_ID"},
    {"RegSchdObs", "RegSchdObs"},
    {"NESDIS_ID", "NESDIS_ID"},
}};

namespace
{

// The format must hold exactly one conversion for a long, such as "%ld". Text beyond 63 characters
// is cut to fit the buffer.
std::string Format(const char* format, long value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The counterpart for doubles. A width in the format pads on the left: 45.5 through "%10.5f" gives
// two blanks and then 45.50000.
std::string FormatReal(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// The first text column of a one-row query with one integer and one optional text parameter;
// "" when no row matches.
std::string LookUp(CDatabase& db, const char* sql, long number, const std::string* text = nullptr,
                   long second = 0, bool hasSecond = false)
{
    // Parameters are bound by position: the text, if given, comes first, then number, then second.
    // The SQL must number its placeholders in that order, so the county query has the state as ?1
    // and the county number as ?2.
    CStatement s = db.Prepare(sql);
    int i = 1;
    if (text)
        s.Bind(i++, *text);
    s.Bind(i++, static_cast<std::int64_t>(number));
    if (hasSecond)
        s.Bind(i, static_cast<std::int64_t>(second));
    if (!s.Step())
        return {};
    // SQLite owns this text only while the statement lives, so it is copied into the returned
    // string. A NULL column gives the same empty result as no matching row.
    const unsigned char* t = sqlite3_column_text(s.get(), 0);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

// A stored month and day (green-up, freeze, dormancy): two digits each, month first; the year is
// not written.
std::string MonthDay(const COleDateTime& date, int dateFormat)
{
    if (!date.IsValid())
        return {};
    char buf[16];
    // Formats 1 and 4 leave out the slash: March 5 becomes 0305 there and 03/05 otherwise.
    std::snprintf(buf, sizeof buf, dateFormat == 1 || dateFormat == 4 ? "%02d%02d" : "%02d/%02d",
                  date.GetMonth(), date.GetDay());
    return buf;
}

// Gives the text of one field for the row the set stands on. A null column gives an empty string,
// as does a field number outside the cases, so the column stays in place but blank.
std::string ValueText(CDatabase& db, CSIGStationSet& s, int field, const Options& o)
{
    // The null state is asked for by the member's address. That is why the two helpers below take
    // their value by reference: a copy would have an address of its own that belongs to no column.
    const auto null = [&s](const void* member) { return s.IsFieldNull(member); };
    const auto yesNo = [&](const long& v) { return null(&v) ? std::string() : (v ? "Y" : "N"); };
    const auto whole = [&](const long& v) { return null(&v) ? std::string() : Format("%ld", v); };
    switch (field)
    {
    case 0:
        return s.m_StationID;
    case 1:
        return null(&s.m_Name) ? std::string() : s.m_Name;
    case 2:
        return null(&s.m_LatDegrees) ? std::string() : FormatReal("%10.5f", s.m_LatDegrees);
    case 3:
        return null(&s.m_LonDegrees) ? std::string() : FormatReal("%10.5f", s.m_LonDegrees);
    case 4:
        return whole(s.m_Elevation);
    case 5:
        return whole(s.m_StnType);
    case 6:
        return whole(s.m_Site);
    case 7:
        return null(&s.m_State) ? std::string() : s.m_State;
    case 8:
        // The county is looked up by state and number together, so both must be present.
        if (null(&s.m_State) || null(&s.m_County))
            return {};
        return LookUp(db,
                      "SELECT [CountyName] FROM [refCounty] WHERE [State] = ?1 AND "
                      "[CountyID] = ?2",
                      s.m_County, &s.m_State);
    case 9:
        if (null(&s.m_ObsAgy))
            return {};
        return LookUp(db, "SELECT [Name] FROM [FireAgency] WHERE [AgencyID] = ?1", s.m_ObsAgy);
    case 10:
    {
        if (null(&s.m_QVRegion) || null(&s.m_ObsAgy))
            return {};
        long region = s.m_QVRegion;
        // Agency 1 numbers its regions 7, 8 and 9 one lower in the region table.
        if (s.m_ObsAgy == 1 && region >= 7 && region <= 9)
            --region;
        // For agency 1 a stored region 8 is looked up as 7, while 10 goes in unchanged. The agency
        // is bound as ?2 because region names are picked per agency.
        return LookUp(db,
                      "SELECT [Name] FROM [FireRegions] WHERE [RegionID] = ?1 AND "
                      "[AgencyID] = ?2",
                      region, nullptr, s.m_ObsAgy, true);
    }
    case 11:
        return null(&s.m_ObsUnit) ? std::string() : s.m_ObsUnit;
    case 12:
        return null(&s.m_NFDRSFM) ? std::string() : s.m_NFDRSFM;
    case 13:
        return yesNo(s.m_Use88);
    case 14:
        return whole(s.m_ClimateCls);
    case 15:
        return whole(s.m_SlopeCls);
    case 16:
        return null(&s.m_Aspect) ? std::string() : s.m_Aspect;
    case 17:
        return null(&s.m_PsnOnSlope) ? std::string() : s.m_PsnOnSlope;
    case 18:
        return yesNo(s.m_HerbAnnual);
    case 19:
        return null(&s.m_GreenJulian) ? std::string() : MonthDay(s.m_GreenJulian, o.dateFormat);
    case 20:
        return null(&s.m_FreezeJulian) ? std::string() : MonthDay(s.m_FreezeJulian, o.dateFormat);
    case 21:
        return whole(s.m_StartGreenHerb);
    case 22:
        return whole(s.m_StartGreenShrub);
    case 23:
        return whole(s.m_StartKBDI);
    case 24:
        return yesNo(s.m_Deciduous);
    case 25:
        return null(&s.m_AvgPrecip) ? std::string()
                                    : FormatReal("%6.2f", static_cast<double>(s.m_AvgPrecip));
    case 26:
        return null(&s.m_Start1000) ? std::string()
                                    : FormatReal("%6.2f", static_cast<double>(s.m_Start1000));
    case 27:
        return yesNo(s.m_FM1Eq10);
    case 28:
        return yesNo(s.m_UseDormant);
    case 29:
        // A date like the green-up date, written as its month and day.
        return null(&s.m_DormantJulian) ? std::string() : MonthDay(s.m_DormantJulian, o.dateFormat);
    case 30:
        return null(&s.m_WRCC_ID) ? std::string() : s.m_WRCC_ID;
    case 31:
        return whole(s.m_RegSchedObs);
    case 32:
        return null(&s.m_NESDIS_ID) ? std::string() : s.m_NESDIS_ID;
    default:
        return {};
    }
}

} // namespace

// Without a SIG, the condition keeps stations that have at least one row in WXObs.
std::string StationFilter(bool fromSig, const std::string& sigName)
{
    if (!fromSig)
        return "[StationID] in (select DISTINCT StationID from WXObs)";
    // A name shorter than two characters gives no condition. WriteStationFile uses the same length
    // test before it prints its "limited to" line, so change both together.
    if (sigName.size() < 2)
        return {};
    return "[StationID] in (select StationID from cvrSIGCatalog where SIG=" + SqlQuote(sigName) +
           ")";
}

// Returns the value unchanged unless it holds the delimiter, a double quote or a line break. With
// a comma, Smith, J comes back inside double quotes, while Smith does not.
std::string QuoteValue(const std::string& value, const std::string& delimiter)
{
    if (delimiter.empty())
        return value;
    // With a blank as delimiter the padding of the numbers is not a value's own blank.
    std::string core = value;
    // Only the test below uses the trimmed copy; the value is still written with its padding. With
    // a blank delimiter, a padded 45.50000 stays unquoted, but Mt Hood is quoted for its inner
    // blank.
    if (delimiter == " ")
    {
        const auto first = core.find_first_not_of(' ');
        core = first == std::string::npos ? std::string() : core.substr(first);
        core.erase(core.find_last_not_of(' ') + 1);
    }
    if (core.find(delimiter) == std::string::npos &&
        value.find_first_of("\"\r\n") == std::string::npos)
        return value;
    std::string out = "\"";
    for (char c : value)
    {
        // A quote inside the value is doubled, so that a reader can tell it from the closing one:
        // 5" ends up as "5""".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Returns the number of stations written, -2 when the filter matches none, or -1 when the write
// fails. With -2 no file is written and *error is not set; otherwise *error, if given, receives
// the result of the write, 0 for success.
long WriteStationFile(CDatabase& db, const std::string& filter, const Heading& heading,
                      const Options& options, const std::filesystem::path& path, int* error)
{
    CSIGStationSet set(&db);
    set.m_strFilter = filter;
    set.m_strSort = "[StationID]";
    set.Open();
    if (set.IsEOF())
        return -2;
    // Gathered whole, then written through the checked write: a file the disk cannot take
    // whole is not left behind.
    std::ostringstream out;

    // Stays empty if the time cannot be converted, so the heading line is still written, without a
    // date.
    char printed[64] = "";
    std::tm local{};
    if (localtime_r(&heading.printed, &local))
        std::strftime(printed, sizeof printed, "%m/%d/%Y   at  %I:%M:%S %p", &local);
    out << "Corvath Station Metadata Export\n";
    out << "   printed on: " << printed << "  (from run # " << heading.runId << ")\n";
    out << "   using database: " << heading.database << "\n";
    if (heading.sigName.size() >= 2)
        out << "   limited to: stations in SIG '" << heading.sigName << "'\n";
    out << "\n";
    std::string line;
    for (std::size_t i = 0; i < options.fields.size(); ++i)
    {
        // The delimiter goes before each column but the first, even when the field number is out
        // of range and has no heading. The rows below do the same, so headings and values keep the
        // same column count.
        if (i)
            line += options.delimiter;
        const int f = options.fields[i];
        if (f >= 0 && f < kFieldCount)
            line += QuoteValue(kFields[static_cast<std::size_t>(f)].heading, options.delimiter);
    }
    out << line << "\n";

    long count = 0;
    for (; !set.IsEOF(); set.MoveNext())
    {
        line.clear();
        for (std::size_t i = 0; i < options.fields.size(); ++i)
        {
            if (i)
                line += options.delimiter;
            // Quoting comes after formatting, so it also sees delimiters that formatting brings
            // in, such as the slash in 03/05.
            line += QuoteValue(ValueText(db, set, options.fields[i], options), options.delimiter);
        }
        out << line << "\n";
        ++count;
    }
    const int failure = platform::WriteWholeFile(path, out.str());
    if (error)
        *error = failure;
    return failure == 0 ? count : -1;
}

} // namespace stationexport
