/*
 * Fills the choice lists of the station editor, loads a WxStation row into StationValues, checks
 * typed input and writes the result back. SaveStation checks nothing itself, so
 * ReadStationNumbers, which turns typed texts into values, and CheckStation belong before it.
 * Loading and saving share the column order of kStationColumns. SaveStation compares the new
 * values with those the editor was opened on, updates the columns that differ, and brings the
 * station's observations into line within the same transaction. Further functions build the
 * station list from the ids found in WXObs and delete the rows that carry a station's id.
 */
#include "refdata/StationEditor.h"

#include "vornex/FuelModelNames.h"

#include "db/Database.h"
#include "db/Filters.h"
#include "db/ValueRules.h"
#include "engine/SowSets.h"
#include "platform/FieldText.h"
#include "platform/TextCoding.h"
#include "refdata/RefSql.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace refdata
{

namespace
{

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which a plain char holds for bytes beyond ASCII.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The format must take exactly one long. Only the number passes through the fixed buffer; the text
// is appended afterwards, so a long name is not cut and a percent sign in it is not read as a
// format.
std::string Format(const char* format, long value, const std::string& text)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer + text;
}

bool HasColumn(CDatabase& db, const std::string& table, const std::string& column)
{
    if (!db.TableExists(table))
        return false;
    CStatement s = db.Prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE");
    s.Bind(1, table);
    s.Bind(2, column);
    return s.Step();
}

// The observing agency or station type codes and their texts.
std::vector<std::string> CodeEntries(CDatabase& db, const char* table, const char* code,
                                     const char* text)
{
    // The table and column names are pasted into the SQL, since identifiers cannot be bound;
    // callers here pass literals. A code of 3 gives the entry "3 - " plus its text, a form
    // LeadingCode can read back. A NULL code shows as 0, and a database without the table gives an
    // empty list.
    std::vector<std::string> entries;
    if (!db.TableExists(table))
        return entries;
    CStatement s = db.Prepare(std::string("SELECT [") + code + "], [" + text + "] FROM [" + table +
                              "] ORDER BY [" + code + "]");
    while (s.Step())
        entries.push_back(Format("%ld - ", LongAt(s, 0).value_or(0), TrimRight(TextAt(s, 1))));
    return entries;
}

// Used for a new station and for a stored row without a dormant date, so the editor starts from
// the same date in both cases.
COleDateTime DefaultDormant()
{
    return COleDateTime(2007, 9, 16, 9, 0, 0);
}

// The daily-record rule in SQL, over the row's ObsType, Hour and SOW: 1 for an "O" row, 1 for an
// "R" row at the regular hour (?2) that carries a state of weather, else 0. The type is its one
// letter in either case, blanks after it allowed.
constexpr const char* kDailyObsRule =
    "CASE WHEN upper(rtrim([ObsType], ' ')) = 'O' THEN 1 "
    "WHEN upper(rtrim([ObsType], ' ')) = 'R' AND [Hour] = ?2 AND [SOW] IS NOT NULL THEN 1 "
    "ELSE 0 END";

} // namespace

// ---- fixed lists ----

const std::vector<std::string>& FuelModelEntries()
{
    // Copied on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> entries(vornex::FuelModelEntries().begin(),
                                                  vornex::FuelModelEntries().end());
    return entries;
}

const std::vector<std::string>& AspectEntries()
{
    // The character before the dash is the stored value: BoundValues keeps just the first
    // character of the aspect, so "3 - SE" is written as "3". Every code must therefore stay a
    // single character.
    static const std::vector<std::string> entries = {"0 - Flat/None", "1 - NE", "2 - E",
                                                     "3 - SE",        "4 - S",  "5 - SW",
                                                     "6 - W",         "7 - NW", "8 - N"};
    return entries;
}

const std::vector<std::string>& SlopePositionEntries()
{
    // BoundValues stores the first letter alone, so the three entries must keep different first
    // letters.
    static const std::vector<std::string> entries = {"L - Lower", "M - Mid", "U - Upper"};
    return entries;
}

const std::vector<std::string>& SlopeClassEntries()
{
    // The class is the leading number, which LeadingCode reads up to the blank: "4 : 56 - 75%"
    // gives 4.
    static const std::vector<std::string> entries = {"1 : 0 - 25%", "2 : 26 - 40%", "3 : 41 - 55%",
                                                     "4 : 56 - 75%", "5 : > 75%"};
    return entries;
}

const std::vector<std::string>& ClimateClassEntries()
{
    static const std::vector<std::string> entries = {"1 - Arid - Semiarid", "2 - Subhumid",
                                                     "3 - Subhumid - Humid", "4 - Wet"};
    return entries;
}

const std::vector<std::string>& OrvaRegionEntries()
{
    // There is no region 7, so a position in the list is not the region number: "8" stands at
    // index 6. Look a region up with FindCode rather than by index.
    static const std::vector<std::string> entries = {"1", "2", "3", "4", "5", "6", "8", "9", "10"};
    return entries;
}

const std::vector<std::string>& ObsHourEntries()
{
    static const std::vector<std::string> entries = {"12", "13", "14"};
    return entries;
}

// ---- reference lists ----

std::vector<std::string> ObservingAgencyEntries(CDatabase& db)
{
    return CodeEntries(db, "refWxObsAgy", "WxAgy", "AgencyDescr");
}

std::vector<std::string> StationTypeEntries(CDatabase& db)
{
    return CodeEntries(db, "refWxStnType", "StnType", "TypeDescr");
}

std::vector<std::string> StateEntries(CDatabase& db)
{
    std::vector<std::string> entries;
    if (!db.TableExists("refState"))
        return entries;
    CStatement s = db.Prepare("SELECT [State] FROM [refState] ORDER BY [State]");
    while (s.Step())
        entries.push_back(TrimRight(TextAt(s, 0)));
    return entries;
}

std::vector<std::string> CountyEntries(CDatabase& db, const std::string& state)
{
    // A blank state gives no counties. The number is padded to three digits, so county 7 becomes
    // "007 " plus its name, and LeadingCode turns that back into 7.
    std::vector<std::string> entries;
    const std::string key = TrimRight(state);
    if (key.empty() || !db.TableExists("refCounty"))
        return entries;
    CStatement s = db.Prepare(
        "SELECT [CountyID], [CountyName] FROM [refCounty] WHERE [State] = ?1 ORDER BY [CountyID]");
    s.Bind(1, key);
    while (s.Step())
        entries.push_back(Format("%03ld ", LongAt(s, 0).value_or(0), TrimRight(TextAt(s, 1))));
    return entries;
}

// Gives the index of the first entry that starts with the prefix in either case, or -1. An empty
// prefix is refused up front because it would match the first entry. An entry shorter than the
// prefix cannot match, as its substr stays shorter. In the slope positions "m" finds "M - Mid" at
// index 1.
int FindPrefix(const std::vector<std::string>& entries, const std::string& prefix)
{
    if (prefix.empty())
        return -1;
    const std::string wanted = Lower(prefix);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (Lower(entries[i].substr(0, wanted.size())) == wanted)
            return static_cast<int>(i);
    return -1;
}

// Reads the digits after any leading blanks and stops at the first other character; an entry
// without digits gives 0.
long LeadingCode(const std::string& entry)
{
    long code = 0;
    std::size_t i = 0;
    while (i < entry.size() && entry[i] == ' ')
        ++i;
    bool any = false;
    // The bound on code is tested before each digit is added, so the result is at most 999999999
    // and fits a 32-bit long. Further digits are ignored.
    for (;
         i < entry.size() && std::isdigit(static_cast<unsigned char>(entry[i])) && code < 100000000;
         ++i)
    {
        code = code * 10 + (entry[i] - '0');
        any = true;
    }
    return any ? code : 0;
}

// The first character must be a digit. Without that test an entry with no number would match code
// 0, because LeadingCode gives 0 for it too.
int FindCode(const std::vector<std::string>& entries, long code)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].empty() && std::isdigit(static_cast<unsigned char>(entries[i][0])) &&
            LeadingCode(entries[i]) == code)
            return static_cast<int>(i);
    return -1;
}

// ---- one station ----

StationValues NewStationValues()
{
    StationValues v;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // The time of day is dropped, so green-up and freeze both start at midnight of the current
    // day.
    const COleDateTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    v.greenUp = today;
    v.freeze = today;
    v.dormant = DefaultDormant();
    return v;
}

namespace
{
// The order is a contract: LoadStation reads these columns by position and BoundValues pushes its
// values in the same order. StationColumnNames splits the text at every comma, so keep it free of
// blanks and of commas inside names. A new column needs a change in all of these places and in
// kStationColumnCount.
constexpr const char* kStationColumns =
    "[StationID],[Name],[StnType],[NFDRSFM],[Use88],[ObsAgy],[ObsUnit],[LatDegrees],"
    "[LonDegrees],[Elevation],[AvgPrecip],[PsnOnSlope],[SlopeCls],[State],[County],[Aspect],"
    "[ClimateCls],[QVRegion],[GreenJulian],[FreezeJulian],[HerbAnnual],[FM1Eq10],[Deciduous],"
    "[Start1000],[StartKBDI],[UseDormant],[DormantJulian],[UseStick],[RegSchedObs],[WRCC_ID],"
    "[NESDIS_ID]";
// Must equal the number of names above and of values from BoundValues; the INSERT builds its
// placeholders ?1 to ?31 from it.
constexpr int kStationColumnCount = 31;

} // namespace

// Returns false and leaves out untouched when the station has no row. Should an id occur more than
// once, the row with the lowest rowid is read, which is also the one SaveStation updates.
bool LoadStation(CDatabase& db, const std::string& stationId, StationValues& out)
{
    CStatement s = db.Prepare(std::string("SELECT ") + kStationColumns +
                              " FROM [WxStation] WHERE [StationID] = ?1 ORDER BY rowid LIMIT 1");
    s.Bind(1, filters::StationKey(stationId));
    if (!s.Step())
        return false;
    StationValues v;
    // The counter advances with every read, so the statements below must stay in the order of
    // kStationColumns.
    int c = 0;
    v.stationId = TrimRight(TextAt(s, c++));
    v.name = Trim(TextAt(s, c++));
    v.stnType = LongAt(s, c++).value_or(0);
    v.fuelModel = Trim(TextAt(s, c++));
    v.use88 = LongAt(s, c++).value_or(0) != 0;
    v.obsAgy = LongAt(s, c++).value_or(0);
    v.obsUnit = TrimRight(TextAt(s, c++));
    // Latitude, longitude, elevation, county, starting KBDI and regular hour stay optional, so an
    // empty column can be told from a stored 0. Most other numbers fall back to 0.
    v.latitude = DoubleAt(s, c++);
    v.longitude = DoubleAt(s, c++);
    v.elevation = LongAt(s, c++);
    v.avgPrecip = DoubleAt(s, c++).value_or(0.0);
    v.slopePosition = Trim(TextAt(s, c++));
    v.slopeClass = LongAt(s, c++).value_or(0);
    v.state = TrimRight(TextAt(s, c++));
    v.county = LongAt(s, c++);
    v.aspect = Trim(TextAt(s, c++));
    v.climateClass = LongAt(s, c++).value_or(0);
    v.orvaRegion = LongAt(s, c++).value_or(0);
    v.greenUp = DateAt(s, c++).value_or(COleDateTime::Null());
    v.freeze = DateAt(s, c++).value_or(COleDateTime::Null());
    v.herbAnnual = LongAt(s, c++).value_or(0) != 0;
    v.fm1EqualsFm10 = LongAt(s, c++).value_or(0) != 0;
    v.deciduous = LongAt(s, c++).value_or(0) != 0;
    v.start1000 = DoubleAt(s, c++).value_or(0.0);
    v.startKbdi = LongAt(s, c++);
    v.useDormant = LongAt(s, c++).value_or(0) != 0;
    v.dormant = DateAt(s, c++).value_or(DefaultDormant());
    // Unlike the other flags, a NULL here counts as set.
    v.useStick = LongAt(s, c++).value_or(1) != 0;
    v.regularHour = LongAt(s, c++);
    v.wrccId = TrimRight(TextAt(s, c++));
    v.nesdisId = TrimRight(TextAt(s, c++));
    // Assigned once the whole row has been read, so the caller does not see a half-filled station.
    out = v;
    return true;
}

// An invalid date shows as empty text. Neither part is padded: 16 September gives "9/16".
std::string MonthDayText(const COleDateTime& date)
{
    if (!date.IsValid())
        return {};
    return std::to_string(date.GetMonth()) + "/" + std::to_string(date.GetDay());
}

// Replaces month and day and keeps the year and time of base: with a base of 2007-09-16 09:00, a
// typed 10/1 gives 2007-10-01 09:00. Without a valid base the current year and midnight are used.
// On failure out is left as it was.
bool ParseMonthDayText(const std::string& text, const COleDateTime& base, COleDateTime& out)
{
    int month = 0, day = 0;
    if (!fieldtext::MonthDay(text, month, day))
        return false;
    int year, hour = 0, minute = 0, second = 0;
    if (base.IsValid())
    {
        year = base.GetYear();
        hour = base.GetHour();
        minute = base.GetMinute();
        second = base.GetSecond();
    }
    else
        year = COleDateTime::GetCurrentTime().GetYear();
    COleDateTime date;
    // The day is checked against the year chosen above, so 2/29 is refused when that year is not a
    // leap year.
    if (date.SetDateTime(year, month, day, hour, minute, second) != 0 || !date.IsValid())
        return false;
    out = date;
    return true;
}

double Start1000ForClimateClass(long climateClass)
{
    // Class 1 gives 10, class 2 gives 15, class 3 gives 20 and class 4 gives 25.
    return 5.0 * static_cast<double>(climateClass) + 5.0;
}

namespace
{
// The number fields of the editor: their labels, the bounds of their values and whether they take
// whole numbers only.
struct NumberField
{
    const char* label;
    // Held by reference, so the range must outlive the field; the constants below refer to the
    // shared ranges of the rules namespace.
    const rules::Range& range;
    bool whole;
};
const NumberField kLatitudeField{"Latitude (Deg)", rules::kLatitude, false};
const NumberField kLongitudeField{"Longitude (Deg)", rules::kLongitude, false};
const NumberField kElevationField{"Elevation (ft)", rules::kElevation, true};
const NumberField kAvgPrecipField{"Average Precip (in)", rules::kAnnualPrecip, false};
const NumberField kStart1000Field{"Start FM 1000", rules::kStart1000, false};
const NumberField kStartKbdiField{"Start KBDI", rules::kStartKbdi, true};

std::string RangeMessage(const NumberField& field)
{
    return std::string("Please enter a number from ") + field.range.text + " for " + field.label +
           ".";
}

// Reads one typed field: a number within the field's bounds gives the value; a blank, or
// anything else, the message that names the field (a blank is never a number, so never 0).
std::string ReadField(const NumberField& field, const std::string& text,
                      std::optional<double>& value)
{
    // Cleared first, so that a refused text leaves no earlier value behind.
    value.reset();
    double read = 0;
    const std::string typed = rules::TrimBlanks(text);
    switch (rules::ReadNumber(text, read))
    {
    case rules::Typed::Empty:
        return std::string(field.label) + " is empty.\n" + RangeMessage(field);
    case rules::Typed::NotANumber:
        return "\"" + typed + "\" is not a number.\n" + RangeMessage(field);
    case rules::Typed::Number:
        break;
    }
    // A NaN is unequal even to itself and would be reported as not whole; the isfinite test passes
    // such values on to the range check instead. For elevation, 1200.5 is refused here while
    // 1200.0 is accepted.
    if (field.whole && std::isfinite(read) && read != std::trunc(read))
        return "\"" + typed + "\" is not a whole number.\n" + RangeMessage(field);
    if (!field.range.Contains(read))
        return RangeMessage(field);
    value = read;
    return {};
}
} // namespace

// Works in two passes: every changed field is read and checked first, and v is written only after
// all have passed. An error therefore returns the message of the first bad field with v unchanged.
// Without shown, all fields are read.
std::string ReadStationNumbers(const StationNumberTexts& typed, StationValues& v,
                               const StationNumberTexts* shown)
{
    std::optional<double> latitude, longitude, elevation, avgPrecip, start1000, startKbdi;
    using Text = std::string StationNumberTexts::*;
    struct Field
    {
        const NumberField* field;
        Text text;
        std::optional<double>* value;
        bool keep = false;
    };
    // The assignments after the loop address these rows by index, so a change of order here must
    // be made there as well.
    Field fields[] = {{&kLatitudeField, &StationNumberTexts::latitude, &latitude},
                      {&kLongitudeField, &StationNumberTexts::longitude, &longitude},
                      {&kElevationField, &StationNumberTexts::elevation, &elevation},
                      {&kAvgPrecipField, &StationNumberTexts::avgPrecip, &avgPrecip},
                      {&kStart1000Field, &StationNumberTexts::start1000, &start1000},
                      {&kStartKbdiField, &StationNumberTexts::startKbdi, &startKbdi}};
    for (Field& f : fields)
    {
        // A field still showing what it was shown with keeps the stored value, also one the
        // field shows with fewer decimals.
        f.keep = shown && typed.*f.text == (*shown).*f.text;
        // A kept text is not read at all, so what was shown cannot cause a message here.
        // CheckStation still tests the value itself against its range.
        if (f.keep)
            continue;
        if (std::string message = ReadField(*f.field, typed.*f.text, *f.value); !message.empty())
            return message;
    }
    // Every field read holds a number here (a blank was refused above).
    if (!fields[0].keep)
        v.latitude = latitude;
    if (!fields[1].keep)
        v.longitude = longitude;
    // ReadField has already refused fractions for this field, so the cast drops nothing.
    if (!fields[2].keep)
        v.elevation = static_cast<long>(*elevation);
    if (!fields[3].keep)
        v.avgPrecip = *avgPrecip;
    if (!fields[4].keep)
        v.start1000 = *start1000;
    if (!fields[5].keep)
        v.startKbdi = static_cast<long>(*startKbdi);
    return {};
}

// Returns the first failing check as a message, or empty text when the station may be saved. The
// order is text lengths, control characters, number ranges, then the id when adding, and the name
// last.
std::string CheckStation(CDatabase& db, const StationValues& v, bool adding)
{
    // The limits of the controls (the station id's is its own rule below).
    struct Text
    {
        const char* label;
        const std::string* text;
        std::size_t limit;
    };
    // A limit of 0 means that no length is checked in the loop. The id stays in the list so that
    // it is still searched for control characters.
    const Text texts[] = {{"Station ID", &v.stationId, 0},
                          {"Name", &v.name, 20},
                          {"Agency Unit", &v.obsUnit, 20},
                          {"NESDIS ID", &v.nesdisId, 8},
                          {"WRCC ID", &v.wrccId, 4}};
    // Lengths in characters, as the boxes limit them: a letter beyond ASCII counts once.
    for (const Text& t : texts)
        if (t.limit > 0 && textcoding::Characters(*t.text) > t.limit)
            return "Enter no more than " + std::to_string(t.limit) + " characters.";
    // No key or name is stored with a control byte in it, the tab included, as no import
    // stores one.
    for (const Text& t : texts)
        if (const std::size_t at = KeyControlByte(*t.text); at != std::string::npos)
            return std::string("ERROR: ") + t.label + " holds a control character (" +
                   KeyControlName((*t.text), at) + ").\n";
    // Values that are not present skip the range check; BoundValues later turns them into 0.
    // Precipitation and Start FM 1000 are plain numbers and are always tested.
    struct Bounded
    {
        bool present;
        double value;
        const NumberField& field;
    };
    for (const Bounded& b :
         {Bounded{v.latitude.has_value(), v.latitude.value_or(0), kLatitudeField},
          Bounded{v.longitude.has_value(), v.longitude.value_or(0), kLongitudeField},
          Bounded{v.elevation.has_value(), static_cast<double>(v.elevation.value_or(0)),
                  kElevationField},
          Bounded{true, v.avgPrecip, kAvgPrecipField}, Bounded{true, v.start1000, kStart1000Field},
          Bounded{v.startKbdi.has_value(), static_cast<double>(v.startKbdi.value_or(0)),
                  kStartKbdiField}})
        if (b.present && !b.field.range.Contains(b.value))
            return RangeMessage(b.field);

    // The id is checked only for a new station; an existing one may carry an id that does not
    // follow this rule and can still be edited.
    if (adding)
    {
        const std::string& id = v.stationId;
        // Size counts bytes, which equals characters here because the loop below accepts ASCII
        // digits alone.
        if (id.size() != 6)
            return "ERROR: StationID must contain 6 digits.\n";
        for (char c : id)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return "ERROR: StationID must contain 6 digits.\nNo blanks or characters.";
        if (CountWithText(db, "SELECT COUNT(*) FROM [WxStation] WHERE [StationID] = ?1", id) > 0)
            return "ERROR: StationID " + id + " already exists!\n";
    }
    if (Trim(v.name).empty())
        return "ERROR: Station name can not be blank.\n";
    return {};
}

// Returns the number of observations whose mark changed. The rule appears twice in the statement
// but uses ?2 both times, so one bind of the hour serves both. When the hour moves from 13 to 14,
// an "R" row at 13 with a state of weather goes from 1 to 0, and one at 14 from 0 to 1.
long RederiveDailyObs(CDatabase& db, const std::string& stationId, long regularHour)
{
    if (!db.TableExists("WXObs"))
        return 0;
    // IS NOT, unlike <>, also holds for a NULL mark, so unmarked rows are filled in. Rows already
    // right are not rewritten and do not count as changes.
    CStatement s = db.Prepare(std::string("UPDATE [WXObs] SET [DailyObs] = ") + kDailyObsRule +
                              " WHERE [StationID] = ?1 AND [DailyObs] IS NOT " + kDailyObsRule);
    s.Bind(1, filters::StationKey(stationId));
    s.Bind(2, static_cast<std::int64_t>(regularHour));
    s.Step();
    return db.GetChanges();
}

namespace
{
// A value as it is bound to a column.
struct Bound
{
    enum Kind
    {
        Null,
        Integer,
        Real,
        Text,
        Keep, // the column is not written (a county that is not chosen)
    } kind = Null;
    std::int64_t i = 0;
    double d = 0;
    std::string s;

    // Compares all members, which works because those a kind does not use keep their zero or empty
    // value. The double is compared by its bits, so a NaN equals itself, while 0.0 and -0.0
    // differ.
    bool operator==(const Bound& o) const
    {
        return kind == o.kind && i == o.i && s == o.s && std::memcmp(&d, &o.d, sizeof d) == 0;
    }
};

// The values of a station as the columns of kStationColumns hold them, in that order.
std::vector<Bound> BoundValues(const StationValues& v, const std::string& key)
{
    // The push order must follow kStationColumns. SaveStation runs both the new and the opened
    // values through this function, so a missing latitude becomes 0.0 on both sides, compares
    // equal, and a NULL in the table is left alone.
    std::vector<Bound> out;
    auto integer = [&](long value) { out.push_back({Bound::Integer, value, 0, {}}); };
    auto flag = [&](bool value) { integer(value ? 1 : 0); };
    auto real = [&](double value) { out.push_back({Bound::Real, 0, value, {}}); };
    auto text = [&](const std::string& value) { out.push_back({Bound::Text, 0, 0, value}); };
    auto date = [&](const COleDateTime& value)
    {
        // An invalid date becomes a default Bound, which is written as NULL.
        if (value.IsValid())
            text(value.ToIsoText());
        else
            out.push_back({});
    };
    // Rounds to single precision before storing as a double: 0.1 becomes about 0.100000001.
    auto single = [&](double value) { real(static_cast<double>(static_cast<float>(value))); };
    text(key);
    text(textcoding::Composed(Trim(v.name)));
    integer(v.stnType);
    // Keeps the code letter of a list entry and drops the description after it.
    text(v.fuelModel.substr(0, 1));
    flag(v.use88);
    integer(v.obsAgy);
    text(textcoding::Composed(v.obsUnit));
    real(v.latitude.value_or(0.0));
    real(v.longitude.value_or(0.0));
    integer(v.elevation.value_or(0));
    single(v.avgPrecip);
    text(v.slopePosition.substr(0, 1));
    integer(v.slopeClass);
    text(v.state.substr(0, 2));
    // A missing county must not turn into 0 as the other numbers do. Keep makes an update skip the
    // column, while an insert binds it as NULL.
    if (v.county)
        integer(*v.county);
    else
        out.push_back({Bound::Keep, 0, 0, {}});
    text(v.aspect.substr(0, 1));
    integer(v.climateClass);
    integer(v.orvaRegion);
    date(v.greenUp);
    date(v.freeze);
    flag(v.herbAnnual);
    flag(v.fm1EqualsFm10);
    flag(v.deciduous);
    single(v.start1000);
    integer(v.startKbdi.value_or(0));
    flag(v.useDormant);
    date(v.dormant);
    flag(v.useStick);
    integer(v.regularHour.value_or(0));
    text(v.wrccId);
    text(v.nesdisId);
    return out;
}

// The brackets stay on the names, so they can go straight into the SET list. The result runs
// parallel to BoundValues, index by index.
std::vector<std::string> StationColumnNames()
{
    std::vector<std::string> names;
    const std::string columns = kStationColumns;
    std::size_t start = 0;
    while (start < columns.size())
    {
        std::size_t end = columns.find(',', start);
        if (end == std::string::npos)
            end = columns.size();
        names.push_back(columns.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void BindValue(CStatement& s, int index, const Bound& b)
{
    switch (b.kind)
    {
    case Bound::Integer:
        s.Bind(index, b.i);
        break;
    case Bound::Real:
        s.Bind(index, b.d);
        break;
    case Bound::Text:
        s.Bind(index, b.s);
        break;
    // Covers Null and Keep. Keep gets here only from an insert, since the update leaves such
    // columns out.
    default:
        s.BindNull(index);
        break;
    }
}
} // namespace

// Inserts the station, or updates its first row, and then adjusts the observations that depend on
// it. Without stored values an update writes every column except a county that is not chosen. All
// steps share one transaction, which is committed at the very end.
void SaveStation(CDatabase& db, const StationValues& v, bool adding, const StationValues* stored)
{
    const std::string key =
        adding ? textcoding::Composed(v.stationId) : filters::StationKey(v.stationId);
    CTransactionScope transaction(db);
    // The latitude and climate class that the station's calculated state of weather was derived
    // for.
    const StationSowBasis sowBasis = ReadStationSowBasis(db, key);
    // Read before the row is written, because the old hour decides below whether the daily marks
    // need work. It stays empty both for a NULL hour and for a missing row; hadRow tells the two
    // apart.
    std::optional<long> previousHour;
    bool hadRow = false;
    if (!adding)
    {
        CStatement probe =
            db.Prepare("SELECT [RegSchedObs] FROM [WxStation] WHERE [StationID] = ?1");
        probe.Bind(1, key);
        hadRow = probe.Step();
        if (hadRow)
            previousHour = LongAt(probe, 0);
    }

    const std::vector<Bound> values = BoundValues(v, key);
    const std::vector<std::string> names = StationColumnNames();
    // An edit whose row is no longer there becomes an insert, so the values are not lost in an
    // update that matches nothing.
    if (adding || !hadRow)
    {
        std::string sql = std::string("INSERT INTO [WxStation] (") + kStationColumns + ") VALUES (";
        // Builds "?1,?2" and so on up to ?31; the values are bound one place higher than their
        // index because SQL parameters count from 1.
        for (int i = 1; i <= kStationColumnCount; ++i)
            sql += (i > 1 ? ",?" : "?") + std::to_string(i);
        CStatement s = db.Prepare(sql + ")");
        for (std::size_t i = 0; i < values.size(); ++i)
            BindValue(s, static_cast<int>(i) + 1, values[i]);
        s.Step();
    }
    else
    {
        // The columns whose value differs from the one the editor was opened on; the others,
        // a NULL or a value the editor cannot show included, stay as they are stored. A county
        // that is not chosen is kept.
        const std::vector<Bound> before = stored ? BoundValues(*stored, key) : std::vector<Bound>();
        std::string set;
        std::vector<const Bound*> written;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            if (values[i].kind == Bound::Keep || (stored && values[i] == before[i]))
                continue;
            // The number is taken before the push below, so it starts at 1. If only name and
            // elevation changed, the list reads "[Name] = ?1,[Elevation] = ?2" and the station key
            // becomes ?3.
            set +=
                (set.empty() ? "" : ",") + names[i] + " = ?" + std::to_string(written.size() + 1);
            // Points into values, which must not change until the binding below is done.
            written.push_back(&values[i]);
        }
        // With no column changed the UPDATE is skipped, since an empty SET list is not valid SQL.
        // The steps after it still run.
        if (!set.empty())
        {
            // The station's first row: an id is meant once in the table.
            const int index = static_cast<int>(written.size()) + 1;
            CStatement s = db.Prepare("UPDATE [WxStation] SET " + set +
                                      " WHERE rowid = (SELECT rowid FROM [WxStation] WHERE "
                                      "[StationID] = ?" +
                                      std::to_string(index) + " ORDER BY rowid LIMIT 1)");
            for (std::size_t i = 0; i < written.size(); ++i)
                BindValue(s, static_cast<int>(i) + 1, *written[i]);
            s.Bind(index, key);
            s.Step();
        }
    }

    // An hour the edit did not change (a NULL one too) leaves the daily marks as they are.
    const bool hourKept = !adding && hadRow && stored && v.regularHour == stored->regularHour;
    // A missing hour counts as 0, the same value BoundValues stores for it.
    const long hour = v.regularHour.value_or(0);
    // The marks are derived again for a new row, for an hour that was NULL, or for one that
    // differs from the table. The comparison uses the hour read from the table, not only the one
    // the editor was opened on.
    if (!hourKept && (adding || !hadRow || !previousHour || *previousHour != hour))
        RederiveDailyObs(db, key, hour);
    // Must follow the write of the station row: sowBasis holds the state from before it, and the
    // function is to work against the new one.
    RederiveStationSow(db, key, sowBasis);
    transaction.Commit();
}

// ---- the list ----

std::vector<std::string> ObservedStationIds(CDatabase& db)
{
    // Steps from each id to the next larger one, so the number of queries grows with the stations
    // and not with the observations. The ids come out in ascending order, as stored, with any
    // trailing blanks.
    std::vector<std::string> ids;
    if (!db.TableExists("WXObs"))
        return ids;
    // One seek of the index of WXObs by station per id.
    CStatement first = db.Prepare("SELECT MIN([StationID]) FROM [WXObs]");
    CStatement next = db.Prepare("SELECT MIN([StationID]) FROM [WXObs] WHERE [StationID] > ?1");
    // MIN over an empty table still returns a row, holding NULL, so the NULL test is what detects
    // that there are no observations.
    if (!first.Step() || IsNullAt(first, 0))
        return ids;
    std::string id = TextAt(first, 0);
    for (;;)
    {
        ids.push_back(id);
        // SQLite refuses a new bind on a statement that has been stepped and not reset. The id is
        // bound untrimmed: cutting a trailing blank would make the same stored id the next larger
        // one again, and the loop would not end.
        next.Reset();
        next.Bind(1, id);
        if (!next.Step() || IsNullAt(next, 0))
            break;
        id = TextAt(next, 0);
    }
    return ids;
}

// With showAll every station is listed by id. Otherwise only stations with observations are, in
// the order of the observed ids, and observed ids without a station row are left out.
std::vector<StationRow> StationListRows(CDatabase& db, bool showAll)
{
    std::vector<StationRow> rows;
    if (!db.TableExists("WxStation"))
        return rows;
    std::vector<StationRow> stations;
    {
        CStatement s =
            db.Prepare("SELECT [StationID], [Name] FROM [WxStation] ORDER BY [StationID], rowid");
        while (s.Step())
            stations.push_back({TrimRight(TextAt(s, 0)), TrimRight(TextAt(s, 1))});
    }
    if (!showAll)
    {
        // The id exactly as the observations carry it (trailing blanks aside).
        std::map<std::string, const StationRow*> byId;
        // emplace keeps the first row of an id and ignores later duplicates. The pointers refer
        // into stations, which must not be altered while the map is in use.
        for (const StationRow& station : stations)
            byId.emplace(station.id, &station);
        const std::vector<std::string> observed = ObservedStationIds(db);
        for (const std::string& id : observed)
        {
            const auto found = byId.find(TrimRight(id));
            if (found != byId.end())
                rows.push_back(*found->second);
        }
        // When there are no observations at all, the full station list is returned instead of an
        // empty one. If observations exist but none matches a station, the result is empty.
        if (!observed.empty())
            return rows;
    }
    return stations;
}

std::string DeleteStationQuestion(const std::string& id, const std::string& name)
{
    return "Delete Station: " + id + " - " + name +
           "?\nWARNING! This will delete all weather records for\nStation " + id +
           " from the weather observations database.\nThis action is permanent with no recovery "
           "available.\nProceed?";
}

StationDeleteCounts DeleteStationRecords(CDatabase& db, const std::string& stationId)
{
    const std::string key = filters::StationKey(stationId);
    StationDeleteCounts counts;
    CTransactionScope transaction(db);
    // Deletes the rows of one table that carry the key and returns their number. A database that
    // lacks the table or column counts as 0, since preparing the DELETE would fail there and stop
    // the whole transaction.
    auto remove = [&](const char* table, const char* column) -> long
    {
        if (!HasColumn(db, table, column))
            return 0;
        return RunWithText(
            db, std::string("DELETE FROM [") + table + "] WHERE [" + column + "] = ?1", key);
    };
    counts.observations = remove("WXObs", "StationID");
    counts.userValues = remove("cvrUserVals", "StationID");
    counts.memberships = remove("cvrSIGCatalog", "StationID");
    // The last two tables spell the column with a slash, which is valid SQL only because the
    // lambda puts the name in brackets. The six counts are added into one.
    counts.optionRows =
        remove("cvrSowOptions", "SIG_Station") + remove("cvrSowThresholds", "SIG_Station") +
        remove("cvrInit", "SIG_Station") + remove("cvrLFI", "SIG_Station") +
        remove("cvrFireOptions", "SIG/Station") + remove("cvrFireAssociations", "SIG/Station");
    transaction.Commit();
    return counts;
}

} // namespace refdata
