/*
 * Stores a per-agency description of a delimited fire file and reads such files into the fire
 * tables by it. Saving a layout writes its settings and its ordered field list, and loading gives
 * them back. The import splits a line by that list into texts, turns the texts into a typed row,
 * and hands the row to a stager; once the file is read, the stager moves the staged rows on inside
 * one transaction. Clock stamps, the code cache and the progress window are members set for the
 * length of one import, so the record checks depend on the file import having set them first.
 */
#include "exchange/GenericFireImport.h"
#include "platform/PlainFile.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "exchange/FireCodes.h"
#include "exchange/FireFileImport.h"
#include "exchange/FireNumbers.h"
#include "exchange/FireRecords.h"
#include "exchange/FireStaging.h"
#include "exchange/GenericFireSets.h"
#include "exchange/ImportHelpers.h"
#include "exchange/LineFields.h"
#include "exchange/LineInput.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

// The position in this list is the field number, the same number that the kGf constants give and
// that layouts store in the database. Moving or inserting an entry would change the meaning of
// layouts already saved. The trailing " *" is cut off again by FieldName for log lines.
const std::array<const char*, kGenericFireFieldCount> kGenericFireFieldTexts = {
    "Region ID *",
    "Unit ID",
    "Subunit ID",
    "Discovery Date *",
    "Fire Number *",
    "Total Acres *",
    "Statistical Cause *",
    "Fire Name",
    "Latitude",
    "Longitude",
    "State",
    "County",
    "Township",
    "Range",
    "Section",
    "Subsection",
    "Fire Type",
    "Slope",
    "Elevation",
    "Aspect",
    "Fuel Model",
    "Discovery Time",
    "First Attack Date",
    "First Attack Time",
    "General Cause",
    "Specific Cause",
    "Class of People",
    "Cause Narrative",
    "Containment Date",
    "Containment Time",
    "Strategy Met Date",
    "Strategy Met Time",
    "Fire Out Date",
    "Fire Out Time"};

namespace
{
// Longest field accepted, in bytes. The splitter keeps up to 250 bytes, so that the length check
// in CheckRecord can still tell a field that is too long from one that just fits.
constexpr std::size_t kMaxField = 249;
// Limit given both to the line reader and to the joining of quoted records, so a record spread
// over several lines is held to the same length as one on a single line.
constexpr std::size_t kMaxLine = 4095;

// A field's name in a log line: its list text without the mark of a required field.
std::string FieldName(int field)
{
    std::string name = kGenericFireFieldTexts[static_cast<std::size_t>(field)];
    // The size test comes first because the subtraction is unsigned and would wrap on a shorter
    // text. "Fire Number *" has 13 characters: the last two are compared from position 11, and the
    // name is cut to 11.
    if (name.size() > 2 && name.compare(name.size() - 2, 2, " *") == 0)
        name.resize(name.size() - 2);
    return name;
}

// The five dates of a fire, each with its own field pair and column.
struct DateKind
{
    const char* name;     // as the date messages name it
    const char* timeName; // as the time-format message names it
    int dateField;
    int timeField;
    FireColumn column;
};
// The index into this table is the kind argument of CheckDate. CheckRecord passes 0 and 1 by
// number and loops over 2 to 4, so the order of the rows must not change without those calls.
constexpr DateKind kDates[] = {
    {"Discovery", "DiscoveryTime", kGfDiscoveryDate, kGfDiscoveryTime, kFireDiscovery},
    {"FirstAttack", "FirstAttackTime", kGfFirstAttackDate, kGfFirstAttackTime, kFireFirstAttack},
    {"Contain", "ContainTime", kGfContainDate, kGfContainTime, kFireContain},
    {"StrategyMet", "StrategyMetTime", kGfStrategyMetDate, kGfStrategyMetTime, kFireStrategyMet},
    {"FireOut", "FireOutTime", kGfFireOutDate, kGfFireOutTime, kFireFireOut},
};

void SetText(WxValue& v, std::string text)
{
    // Kind and text are set together, since a cleared value would otherwise hold a string without
    // being marked as text.
    v.kind = WxValue::Text;
    v.s = std::move(text);
}


void EnsureLayoutTables(CDatabase& db)
{
    // Both loading and saving call this first, so a database without the layout tables can be used
    // with no separate setup step.
    if (!db.TableExists("cvrGenericFireImports"))
        CreateGenericFireImportsTable(db);
    if (!db.TableExists("cvrGenericFireFields"))
        CreateGenericFireFieldsTable(db);
}
} // namespace

// ---- layouts ----

bool LoadGenericFireLayout(CDatabase& db, long agency, GenericFireLayout& layout)
{
    // The agency is set before the lookup. When it has no stored layout the function returns false
    // with the other members as the caller passed them, an earlier field list included.
    layout.agency = agency;
    EnsureLayoutTables(db);
    CGenericFireImportSet set(&db);
    set.m_strFilter = "[AgencyID] = " + std::to_string(agency);
    set.Open();
    if (set.IsEOF())
        return false;
    layout.delimiter = static_cast<int>(set.m_Delimiter);
    layout.dateFormat = static_cast<int>(set.m_DateFormat);
    layout.timeFormat = static_cast<int>(set.m_TimeFormat);
    // 1 rejects a fire that is already held. Any other stored value is read as 0, the mode whose
    // summary reports updated records.
    layout.dupHandling = set.m_DupHandling == 1 ? 1 : 0;
    layout.useRegion = set.m_UseRegion != 0;
    layout.defaultRegionId = set.m_DefaultRegionID;
    layout.useUnit = set.m_UseUnit != 0;
    layout.defaultUnitId = set.m_DefaultUnitID;
    layout.useSubunit = set.m_UseSubunit != 0;
    layout.defaultSubunitId = set.m_DefaultSubunitID;
    set.Close();

    // Clearing here keeps a reused layout object from appending to its old list. Sorting by rank
    // matters because the order of the list is the order of the columns in the file.
    layout.fields.clear();
    CGenericFireFieldsSet fields(&db);
    fields.m_strFilter = "[AgencyID] = " + std::to_string(agency);
    fields.m_strSort = "[Rank]";
    fields.Open();
    // Numbers outside the range are skipped, because a field number is later used unchecked as an
    // index into the field texts and the texts of a record.
    for (; !fields.IsEOF(); fields.MoveNext())
        if (fields.m_FieldNum >= 0 && fields.m_FieldNum < kGenericFireFieldCount)
            layout.fields.push_back(static_cast<int>(fields.m_FieldNum));
    return true;
}

// The settings row and the field list are written in one transaction, so a failure between them
// cannot leave new settings beside an old or half-written list.
void SaveGenericFireLayout(CDatabase& db, const GenericFireLayout& layout)
{
    EnsureLayoutTables(db);
    CTransactionScope transaction(db);
    CGenericFireImportSet set(&db);
    set.m_strFilter = "[AgencyID] = " + std::to_string(layout.agency);
    set.Open();
    // An agency's existing row is edited rather than a second one added, as loading reads just the
    // first row it finds.
    if (set.IsEOF())
        set.AddNew();
    else
        set.Edit();
    set.m_AgencyID = layout.agency;
    set.m_Delimiter = layout.delimiter;
    set.m_DateFormat = layout.dateFormat;
    set.m_TimeFormat = layout.timeFormat;
    set.m_UseRegion = layout.useRegion ? 1 : 0;
    set.m_DefaultRegionID = layout.defaultRegionId;
    set.m_UseUnit = layout.useUnit ? 1 : 0;
    set.m_DefaultUnitID = layout.defaultUnitId;
    set.m_UseSubunit = layout.useSubunit ? 1 : 0;
    set.m_DefaultSubunitID = layout.defaultSubunitId;
    set.m_DupHandling = layout.dupHandling;
    set.Update();
    set.Close();

    // The old list is deleted whole and written anew, so a layout that became shorter leaves no
    // rows behind. Only this agency's rows are touched.
    db.ExecuteSQL("DELETE FROM [cvrGenericFireFields] WHERE [AgencyID] = " +
                  std::to_string(layout.agency));
    CGenericFireFieldsSet fields(&db);
    fields.Open();
    // Ranks count from 0 in list order: the fields 3, 4, 0 are stored with ranks 0, 1, 2, and
    // loading sorts by rank to get 3, 4, 0 back.
    long rank = 0;
    for (int f : layout.fields)
    {
        fields.AddNew();
        fields.m_AgencyID = layout.agency;
        fields.m_FieldNum = f;
        fields.m_Rank = rank++;
        fields.Update();
    }
    fields.Close();
    transaction.Commit();
}

// ---- the import ----

struct GenericFireImport::Record
{
    long number = 0;
    long line = 0;     // the record's first line in its file
    std::string lines; // " (lines 7 to 8)" of a record over more than one line, else empty
    // Indexed by field number, not by column position. Fields that the layout does not name stay
    // empty.
    std::array<std::string, kGenericFireFieldCount> text;
    FireRow row;
};

GenericFireImport::GenericFireImport(CDatabase& db, const GenericFireLayout& layout)
    : m_db(db), m_layout(layout)
{
    // An import starts from the defaults its layout keeps.
    if (layout.useRegion && layout.defaultRegionId > 0)
    {
        // The defaults nest: a unit counts only below a default region, and a subunit only below a
        // default unit. With useRegion off, a stored default unit is ignored even when useUnit is
        // on.
        m_defaultRegion = layout.defaultRegionId;
        if (layout.useUnit && layout.defaultUnitId > 0)
        {
            m_chosenUnit = layout.defaultUnitId;
            if (layout.useSubunit && layout.defaultSubunitId > 0)
                m_chosenSubunit = layout.defaultSubunitId;
        }
    }
}

// Checks one date with its optional time and writes the stored form to iso, which is left alone on
// failure. A failure logs its reason here, so the caller just returns. The stamps for the future
// test must have been set by ImportFile; yearOut may be null.
bool GenericFireImport::CheckDate(int kind, const std::string& date, const std::string& time,
                                  long recordNo, std::FILE* log, std::string& iso, int* yearOut)
{
    const DateKind& k = kDates[kind];
    int year = 0, month = 0, day = 0;
    // A piece by its position: 0 where the date ends before it; false when its characters are
    // not a number (such a date is not valid, never read by its leading digits).
    auto piece = [&date](std::size_t from, std::size_t n, int& value)
    {
        long v = 0;
        // A start at or past the end must be caught before substr, which throws for a start beyond
        // the end. The piece is then 0 and counts as read, so "2023" in the year-first format
        // passes here and is refused below as a bad month.
        const bool read =
            from >= date.size() ||
            fieldtext::Whole(std::string_view(date).substr(from, n), v) == fieldtext::Read::Number;
        value = static_cast<int>(v);
        return read;
    };
    bool pieces = true;
    switch (m_layout.dateFormat)
    {
    // Digits only, and no more than the eight of the format.
    case 1:
        // Month, day, year: "06152023" gives 6, 15 and 2023. A two-digit year such as "061523" is
        // read as the year 23 and fails the year range below.
        pieces = date.size() <= 8 && fieldtext::Digits(date) && piece(0, 2, month) &&
                 piece(2, 2, day) && piece(4, 4, year);
        break;
    case 2:
        // Year, month, day: "20230615" gives 2023, 6 and 15.
        pieces = date.size() <= 8 && fieldtext::Digits(date) && piece(0, 4, year) &&
                 piece(4, 2, month) && piece(6, 2, day);
        break;
    default:
        // The other formats share one parser, which splits the date itself, so the piece reader is
        // not used here.
        if (!firefield::ParseDate(date, year, month, day))
        {
            FireLog(log, "\tRecord Number %ld, %s date is not valid.\n", recordNo, k.name);
            return false;
        }
        break;
    }
    if (!pieces)
    {
        FireLog(log, "\tRecord Number %ld, %s date is not valid.\n", recordNo, k.name);
        return false;
    }
    if (year < 1900 || year > 2100)
    {
        FireLog(log, "\tRecord Number %ld, %s date is not valid (bad year).\n", recordNo, k.name);
        return false;
    }
    if (month < 1 || month > 12)
    {
        FireLog(log, "\tRecord Number %ld, %s date is not valid (bad month).\n", recordNo, k.name);
        return false;
    }
    if (day < 1 || day > 31)
    {
        FireLog(log, "\tRecord Number %ld, %s date is not valid (bad day).\n", recordNo, k.name);
        return false;
    }

    // The hour a fire is stored with when its record gives no time. The future test below
    // therefore treats such a record by its day alone.
    int hour = 13, minute = 0;
    const bool noTime = time.empty();
    if (!noTime)
    {
        // Three characters are refused outright, since "745" does not show where the hour ends.
        // Longer than five is refused as well, which keeps seconds out.
        const std::size_t n = time.size();
        long h = 0, m = 0;
        // A time with a colon is read at the colon ("7:45", "13:00") and four digits as HHMM,
        // whatever the layout's time format; anything else ("14.5", "14:30abc") is a bad
        // format.
        const bool read = n != 3 && n <= 5 && linefields::ClockTime(time, h, m);
        if (!read)
        {
            FireLog(log, "\tRecord Number %ld, %s is not valid (bad format).\n", recordNo,
                    k.timeName);
            return false;
        }
        hour = static_cast<int>(h); // within 32 bits by the rule
        minute = static_cast<int>(m);
        if (hour < 0 || hour > 23)
        {
            FireLog(log, "\tRecord Number %ld, %s time is not valid (bad hour).\n", recordNo,
                    k.name);
            return false;
        }
        if (minute < 0 || minute > 59)
        {
            FireLog(log, "\tRecord Number %ld, %s time is not valid (bad minute).\n", recordNo,
                    k.name);
            return false;
        }
    }
    // The ranges above are tested one by one and let a date like 2/30 through, so the parts are
    // checked here together.
    if (!firefield::ValidDateTime(year, month, day, hour, minute))
    {
        FireLog(log, "\tRecord Number %ld, %s Date/Time is not valid: %d/%d/%04d\n", recordNo,
                k.name, month, day, year);
        return false;
    }
    // A record without a time is stored at 13:00 but is only in the future when its day is.
    const bool future = noTime ? firefield::Stamp(year, month, day, 0, 0) > m_todayStamp
                               : firefield::Stamp(year, month, day, hour, minute) > m_nowStamp;
    // With the clock at 10:00 on June 15, a record dated June 15 without a time passes although it
    // is stored at 13:00, while the same date with "13:00" written in it is refused.
    if (future)
    {
        FireLog(log, "\tRecord Number %ld, %s Date/Time is not valid (future): %d/%d/%04d\n",
                recordNo, k.name, month, day, year);
        return false;
    }
    iso = firefield::IsoDateTime(year, month, day, hour, minute);
    if (yearOut)
        *yearOut = year;
    return true;
}

// Turns the texts of a record into its row. The first failing check logs its reason and returns
// false, leaving the row partly filled, so it must not be staged then. Region, unit and subunit
// are resolved last, because looking up a unit or subunit can add it, and a record with a bad
// field should not do that.
bool GenericFireImport::CheckRecord(Record& rec, std::FILE* log)
{
    using namespace firefield;
    // A read-only view of the same array, not a copy: the markers cleared through rec.text below
    // are seen as empty fields through t.
    const auto& t = rec.text;
    FireRow& row = rec.row;
    const long n = rec.number;

    // No control byte reaches a stored key, code or name; in those a tab is one too. Nor is a
    // field cut to the longest the reader takes.
    for (int f : m_layout.fields)
    {
        if (FireFieldTooLong(log, n, FieldName(f).c_str(), t[static_cast<std::size_t>(f)],
                             kMaxField))
            return false;
        const std::string& text = t[static_cast<std::size_t>(f)];
        const bool key = f == kGfRegion || f == kGfUnit || f == kGfSubunit ||
                         f == kGfFireNumber || f == kGfFireName || f == kGfState;
        if (FireFieldHasControlByte(log, n, FieldName(f).c_str(), text, key, rec.lines))
            return false;
    }

    // A missing-value marker in a number field is a field left empty: required, it refuses the
    // record as missing; otherwise the fire is stored without it. A marker that is a value of
    // its field ("-99" of a longitude, 99 degrees west) is that value.
    for (int f : {kGfTotalAcres, kGfStatisticalCause, kGfCounty, kGfSection, kGfSlope, kGfElevation,
                  kGfAspect, kGfGeneralCause, kGfSpecificCause, kGfClassPeople})
        if (MissingMarker(rec.text[static_cast<std::size_t>(f)]))
            rec.text[static_cast<std::size_t>(f)].clear();
    if (MissingValue(rec.text[kGfLatitude], -90.0, 90.0))
        rec.text[kGfLatitude].clear();
    if (MissingValue(rec.text[kGfLongitude], -180.0, 180.0))
        rec.text[kGfLongitude].clear();

    if (firenumber::FromField(t[kGfFireNumber]).empty())
    {
        FireLog(log, "\tRecord Number %ld, no FireID or FireNumber\n", n);
        return false;
    }
    if (t[kGfDiscoveryDate].empty())
    {
        FireLog(log, "\tRecord Number %ld, no Discovery date\n", n);
        return false;
    }
    // Eight characters are the least that a date with a four-digit year needs, as in "6/1/2023" or
    // "20230601". This catches "6/1/23" before it is parsed.
    if (t[kGfDiscoveryDate].size() < 8)
    {
        FireLog(log, "\tRecord Number %ld, Discovery date is not valid.\n", n);
        return false;
    }
    std::string iso;
    int year = 0;
    if (!CheckDate(0, t[kGfDiscoveryDate], t[kGfDiscoveryTime], n, log, iso, &year))
        return false;

    // The row is reused from record to record. Without this, a column left empty here would keep
    // the value of the fire before.
    for (WxValue& v : row)
        v.Clear();
    // The last number in use is read once per file, by the first record to get this far, and
    // counted on from there. A record refused later keeps its number: after 120, a refused 121 is
    // followed by 122.
    if (m_nextFireId == 0)
        m_nextFireId = LastFireId(m_db) + 1;
    row[kFireID].SetInt(m_nextFireId++);
    // The fire year is taken from the discovery date, not from a field of its own.
    SetText(row[kFireYear], std::to_string(year));
    SetText(row[kFireDiscovery], iso);

    // A first attack time without its date is ignored. The same holds for the later dates below.
    if (!t[kGfFirstAttackDate].empty())
    {
        if (!CheckDate(1, t[kGfFirstAttackDate], t[kGfFirstAttackTime], n, log, iso, nullptr))
            return false;
        SetText(row[kFireFirstAttack], iso);
    }

    SetText(row[kFireNumber], firenumber::FromField(t[kGfFireNumber]));
    if (!t[kGfState].empty())
        SetText(row[kFireState], Trim(t[kGfState]));
    if (!t[kGfCounty].empty())
    {
        long county = 0;
        if (fieldtext::Whole(t[kGfCounty], county) != fieldtext::Read::Number)
        {
            FireLog(log, "\tRecord Number %ld, Invalid field: County '%s'.\n", n,
                    t[kGfCounty].c_str());
            return false;
        }
        row[kFireCounty].SetInt(county);
    }

    if (t[kGfTotalAcres].empty())
    {
        LogMissingAcres(log, n);
        return false;
    }
    double acres = 0.0;
    if (fieldtext::Decimal(t[kGfTotalAcres], acres, true) != fieldtext::Read::Number)
    {
        FireLog(log, "\tRecord Number %ld, Invalid field: Total Acres '%s'.\n", n,
                t[kGfTotalAcres].c_str());
        return false;
    }
    if (!AcresInRange(acres))
    {
        FireLog(log, "\tRecord Number %ld, Total Acres '%s' is outside %s.\n", n,
                t[kGfTotalAcres].c_str(), kAcresRange);
        return false;
    }
    row[kFireTotalAcres].SetReal(acres);

    if (!t[kGfFireName].empty())
    {
        // Stored whole: a name longer than its column refuses the record (the gate of the
        // stager), as does any text longer than its column.
        std::string name = t[kGfFireName];
        // Semicolons in a name are stored as commas, so "North;South" becomes "North,South".
        for (char& c : name)
            if (c == ';')
                c = ',';
        SetText(row[kFireName], Trim(name));
    }

    if (t[kGfStatisticalCause].empty())
    {
        FireLog(log, "\tRecord Number %ld, Missing required field: Statistical Cause.\n", n);
        return false;
    }
    long cause = 0;
    if (fieldtext::Whole(t[kGfStatisticalCause], cause) != fieldtext::Read::Number)
    {
        FireLog(log, "\tRecord Number %ld, Invalid field: Statistical Cause '%s'.\n", n,
                t[kGfStatisticalCause].c_str());
        return false;
    }
    // An empty cause and one that is not a number have already been refused, so this is the range
    // of a number that was read.
    if (cause < 1 || cause > 9)
    {
        FireLog(log, "\tRecord Number %ld, Statistical Cause '%s' is outside 1 to 9.\n", n,
                t[kGfStatisticalCause].c_str());
        return false;
    }
    row[kFireStatisticalCause].SetInt(cause);

    // An integer field that is not a whole number rejects the record.
    auto integer = [&](int field, FireColumn column)
    {
        // An empty optional field is no error; its column stays cleared.
        if (t[field].empty())
            return true;
        long value = 0;
        if (fieldtext::Whole(t[field], value) != fieldtext::Read::Number)
        {
            FireLog(log, "\tRecord Number %ld, Invalid field: %s '%s'.\n", n,
                    FieldName(field).c_str(), t[field].c_str());
            return false;
        }
        row[column].SetInt(value);
        return true;
    };
    auto text = [&](int field, FireColumn column)
    {
        if (!t[field].empty())
            SetText(row[column], Trim(t[field]));
    };
    // Latitude and longitude are checked before they are converted.
    auto degrees = [&](int field, FireColumn dd, bool (*inRange)(double), const char* range)
    {
        if (t[field].empty())
            return true;
        double value = 0.0;
        if (fieldtext::Decimal(t[field], value, true) != fieldtext::Read::Number)
        {
            FireLog(log, "\tRecord Number %ld, Invalid field: %s '%s'.\n", n,
                    FieldName(field).c_str(), t[field].c_str());
            return false;
        }
        if (!inRange(value))
        {
            FireLog(log, "\tRecord Number %ld, %s '%s' is outside %s.\n", n,
                    FieldName(field).c_str(), t[field].c_str(), range);
            return false;
        }
        int d = 0, m = 0, s = 0;
        DecimalToDMS(value, d, m, s);
        // Relies on the minute and second columns directly following the degree column in
        // FireColumn. Both kFireLatDD and kFireLonDD are used this way.
        row[dd].SetInt(d);
        row[dd + 1].SetInt(m);
        row[dd + 2].SetInt(s);
        return true;
    };
    if (!integer(kGfGeneralCause, kFireGeneralCause) ||
        !integer(kGfSpecificCause, kFireSpecificCause) ||
        !integer(kGfClassPeople, kFireClassPeople))
        return false;
    text(kGfCauseNarrative, kFireCauseNarr);
    text(kGfTownship, kFireTownship);
    text(kGfRange, kFireRange);
    if (!integer(kGfSection, kFireSection))
        return false;
    text(kGfSubsection, kFireSubSection);
    if (!degrees(kGfLatitude, kFireLatDD, LatitudeInRange, kLatitudeRange) ||
        !degrees(kGfLongitude, kFireLonDD, LongitudeInRange, kLongitudeRange))
        return false;
    text(kGfSlope, kFireSlope);
    text(kGfElevation, kFireElevation);
    text(kGfAspect, kFireAspect);
    text(kGfFuelModel, kFireFuelModel);
    text(kGfFireType, kFireFireType);

    // Containment, strategy met and fire out. Discovery and first attack, kinds 0 and 1, were
    // handled above.
    for (int kind = 2; kind < 5; ++kind)
    {
        const DateKind& k = kDates[kind];
        if (t[k.dateField].empty())
            continue;
        if (!CheckDate(kind, t[k.dateField], t[k.timeField], n, log, iso, nullptr))
            return false;
        SetText(row[k.column], iso);
    }

    long region = 0;
    if (!t[kGfRegion].empty())
        region = m_codes->Region(t[kGfRegion]);
    // A region that is empty and one whose lookup gives no ID end up the same: the default region
    // is taken without a log line, and the record is refused only when there is no default.
    if (region <= 0)
    {
        if (m_defaultRegion <= 0)
        {
            FireLog(log, "\tRecord Number %ld, Bad or Unknown region: %s\n", n,
                    t[kGfRegion].c_str());
            return false;
        }
        region = m_defaultRegion;
    }

    long unit = 0;
    if (!t[kGfUnit].empty())
    {
        bool added = false;
        // The unit is looked up within the region found above, so the region has to be settled
        // first.
        unit = m_codes->Unit(region, t[kGfUnit], added);
        if (added)
        {
            FireLog(log, "\tRecord Number %ld, Added New Unit: '%s'\n", n,
                    UnknownFireUnitName(m_layout.agency, t[kGfUnit]).c_str());
            ++m_result.newUnits;
        }
    }
    else if (m_chosenUnit > 0)
        unit = m_chosenUnit;

    long subunit = 0;
    if (!t[kGfSubunit].empty())
    {
        // A subunit belongs to a unit: without one it has nowhere to go.
        if (unit <= 0)
        {
            FireLog(log, "\tRecord Number %ld, Subunit without a Unit: %s\n", n,
                    t[kGfSubunit].c_str());
            return false;
        }
        bool added = false;
        subunit = m_codes->Subunit(unit, t[kGfSubunit], added);
        if (added)
        {
            FireLog(log, "\tRecord Number %ld, Added New Unit Subunit: '%s'\n", n,
                    UnknownFireSubunitName(m_layout.agency, t[kGfSubunit]).c_str());
            ++m_result.newSubunits;
        }
    }
    else if (m_chosenSubunit > 0 && unit > 0)
        subunit = m_chosenSubunit;

    row[kFireAgencyID].SetInt(m_layout.agency);
    row[kFireRegionID].SetInt(region);
    // Unit and subunit are optional. Without one the column stays cleared rather than holding 0.
    if (unit > 0)
        row[kFireUnitID].SetInt(unit);
    if (subunit > 0)
        row[kFireSubunitID].SetInt(subunit);
    return true;
}

// Imports one file and returns its counts. The phases are reading and staging, moving the staged
// fires, and committing; a cancel or database error before the commit undoes the whole file. One
// object can import several files in turn, since the counts, stamps and next fire number are set
// anew here.
GenericFireResult GenericFireImport::ImportFile(const std::filesystem::path& path, std::FILE* log)
{
    m_result = GenericFireResult();
    FireFileProgress progress(log, path, "Importing Generic Fire Data");
    // Borrowed from the progress object and possibly null, hence the tests before its use. It is
    // reset before returning because the progress object ends with this call.
    m_working = progress.Working();
    auto pump = [&progress] { return progress.Pump(); };

    const std::time_t now = platform::Get().Now();
    m_nowStamp = firefield::LocalStamp(now);
    // Dropping the last four digits, the hour and minute, gives the start of the day: 202306151430
    // becomes 202306150000. This is the form CheckDate compares a date without a time against.
    m_todayStamp = m_nowStamp / 10000 * 10000;
    m_nextFireId = 0;

    // 0 is a tab and 2 a semicolon; any other value is read as a comma.
    const char delimiter = m_layout.delimiter == 0 ? '\t' : (m_layout.delimiter == 2 ? ';' : ',');

    std::FILE* in = platform::OpenPlainForReading(path);
    // A file that cannot be opened does not return early. The steps below run with no records, so
    // the log still gets its summary and the staging is ended as usual.
    if (!in)
    {
        FireLog(log, "\tThe file cannot be opened: %s\n",
                platform::ReadErrorText(path, errno).c_str());
        ++m_result.fileErrors;
    }
    // Staging is ended before it is begun, so that this import does not build on what an earlier
    // one left behind.
    EndFireStaging(m_db);
    // Lives until the function returns, so it spans the transaction and also the final
    // EndFireStaging.
    const FireImportPragmas pragmas(m_db);
    BeginFireStaging(m_db);
    FireCodeCache codes(m_db, m_layout.agency);
    m_codes = &codes;
    bool cancelled = false;
    try
    {
        // Declared before the transaction and so destroyed after it: on a cancel or an exception
        // the rollback comes first, while the stager still exists.
        FireMoveStager stager(m_db, m_layout.dupHandling == 1, log);
        CTransactionScope transaction(m_db);
        if (in)
        {
            CLineInput input(in, kMaxLine, CLineInput::Ends::DropBlanks);
            // A quoted field may hold a line break: its record runs over the lines it takes.
            linefields::QuotedRecords lines(input, kMaxLine, m_layout.fields.size(),
                                            [delimiter](const std::string& text)
                                            {
                                                // A comment line begins no record that a
                                                // quote could carry over into the next line.
                                                if (!text.empty() && text[0] == '#')
                                                    return std::string::npos;
                                                return linefields::QuotedFieldCount(text,
                                                                                    delimiter);
                                            });
            Record rec;
            std::string line;
            linefields::ExtraFields extra;
            while (lines.Next(line))
            {
                // Asked before the record is counted, so the line at which the user cancels is not
                // in the count.
                if (!pump())
                {
                    cancelled = true;
                    break;
                }
                if (line.empty() || line[0] == '#')
                    continue;
                rec.number = ++m_result.records;
                rec.line = lines.FirstLine();
                rec.lines = lines.LastLine() > lines.FirstLine()
                                ? RecordLines(lines.FirstLine(), lines.LastLine())
                                : std::string();
                if (m_working)
                    m_working->SetCount(m_result.records);
                // An overlong or unclosed record is still counted and then rejected, which keeps
                // the record numbers in step with the file.
                if (lines.Overlong())
                {
                    LogFireLineTooLong(log, lines.FirstLine(), kMaxLine);
                    ++m_result.rejected;
                    continue;
                }
                if (lines.Unclosed())
                {
                    FireLog(log,
                            "\tRecord Number %ld%s, a double quote opened in this line is "
                            "closed by no line after it: not read\n",
                            rec.number, RecordLines(rec.line).c_str());
                    ++m_result.rejected;
                    continue;
                }
                // Text written in the Western code page is read as such.
                textcoding::ToUtf8(line);
                // Commas between double quotes do not split a field.
                linefields::ProtectQuotedCommas(line);
                // The last line of a file cut short within it: its last field may be cut too.
                if (const std::size_t held = linefields::FieldCount(line, delimiter);
                    !lines.Ended() && held < m_layout.fields.size())
                {
                    FireLog(log, "\tRecord Number %ld%s, %s\n", rec.number,
                            RecordLines(rec.line, lines.LastLine()).c_str(),
                            linefields::CutLineText(held, m_layout.fields.size()).c_str());
                    ++m_result.rejected;
                    continue;
                }
                // The record is reused for the next line. Without clearing, a line with fewer
                // fields would take over the last ones of the record before it.
                for (std::string& text : rec.text)
                    text.clear();
                // Text after the last field of the layout is not read.
                if (linefields::FieldsHeld(line, delimiter) > m_layout.fields.size())
                    extra.Note(rec.number, lines.FirstLine());
                std::size_t pos = 0;
                for (int f : m_layout.fields)
                {
                    // Past the end no field is left. "a,,c" gives "a", an empty field and "c",
                    // then pos is 5 with a size of 4 and the loop stops. After "a," pos equals the
                    // size, so the empty field behind the last comma is still read.
                    if (pos > line.size())
                        break;
                    const std::size_t hit = line.find(delimiter, pos);
                    const std::size_t end = hit == std::string::npos ? line.size() : hit;
                    // One byte past the longest field tells a field too long to take whole.
                    rec.text[static_cast<std::size_t>(f)] =
                        line.substr(pos, std::min(end - pos, kMaxField + 1));
                    pos = end + 1;
                }
                // Stage has three outcomes: false means the user cancelled, true with a text here
                // means the row was refused for that reason, and true with no text means it was
                // staged.
                std::string refused;
                if (!CheckRecord(rec, log))
                    ++m_result.rejected;
                else if (!stager.Stage(rec.row, rec.number, m_working, refused, rec.line))
                {
                    cancelled = true;
                    break;
                }
                else if (!refused.empty())
                {
                    FireLog(log, "\tRecord Number %ld, %s\n", rec.number, refused.c_str());
                    ++m_result.rejected;
                }
            }
            if (!cancelled && extra.Count() > 0)
                FireLog(log, "\tWarning: %s\n", extra.Warning(m_layout.fields.size()).c_str());
            // A read error does not stop the import: fires staged before it are still moved and
            // committed, and the error is counted beside them.
            if (!cancelled && input.Failed())
            {
                LogFireReadError(log, input.LineNumber(), input.Error());
                ++m_result.fileErrors;
            }
            else if (!cancelled && stager.Staged() == 0)
            {
                // Nothing in the file is a fire record of this layout.
                LogNotAFireFile(log, path, "a fire file of this layout",
                                "none of its " + std::to_string(input.LineNumber()) +
                                    " lines is a fire record");
                // Counted as a file error only when no record line was found. Otherwise the lines
                // were already counted as rejected, one by one.
                if (m_result.records == 0)
                    ++m_result.fileErrors;
            }
            // Reached after a cancel too. The pointer is cleared so that the handler below does
            // not close the file again if moving the fires fails.
            std::fclose(in);
            in = nullptr;
        }

        if (!cancelled)
        {
            if (m_working)
            {
                m_working->Reset();
                m_working->SetMessage("Updating Database");
            }
            if (stager.Staged() == 0)
                FireLog(log, "\tNo valid fires to import!\n");
            cancelled = !stager.Finish(m_working);
            const FireMoveCounts& moved = stager.Counts();
            m_result.appended = moved.appended;
            m_result.updated = moved.updated;
            m_result.duplicates = moved.duplicates;
            m_result.unchanged = moved.unchanged;
            m_result.merged = moved.merged;
            // Duplicates count as rejected as well, and the summary takes them out again: 1 bad
            // record and 2 duplicates make 3 rejected, logged as 2 duplicates and 3 - 2 = 1 for
            // bad data.
            m_result.rejected += moved.duplicates;
        }
        // Cancel leaves the transaction to roll back: nothing of the file stays.
        if (!cancelled)
            transaction.Commit();
    }
    catch (const CDBException& e)
    {
        // Still open only when the error came while reading or staging.
        if (in)
            std::fclose(in);
        FireLog(log, "\tError: database error, nothing of this file was imported: %s\n",
                e.GetErrorMessage().c_str());
        // The transaction was rolled back as the exception left the block, so the counts of stored
        // fires go back to zero and the summary below does not claim them. The count of records
        // read stays.
        m_result.appended = m_result.updated = m_result.duplicates = m_result.unchanged =
            m_result.merged = 0;
        ++m_result.fileErrors;
    }
    // Points at a local object of this function, so it must not outlive the call.
    m_codes = nullptr;

    m_result.cancelled = cancelled;
    // A cancelled import logs no summary, since nothing of it was stored.
    if (!cancelled)
    {
        if (m_layout.dupHandling == 1)
            FireLog(
                log,
                "Processed %ld fire records :\n\tAppended %ld records.\n\tRejected %ld duplicate "
                "records.\n\tRejected %ld records for bad data.\n",
                m_result.records, m_result.appended, m_result.duplicates,
                m_result.rejected - m_result.duplicates);
        else
            FireLog(log,
                    "Processed %ld fire records :\n\tAppended %ld records.\n\tUpdated %ld existing "
                    "records.\n\tRejected %ld records for bad data.\n",
                    m_result.records, m_result.appended, m_result.updated, m_result.rejected);
        LogUnchangedFires(log, m_result.unchanged, m_result.merged);
    }
    // Reached on success, cancel and database error alike, after the transaction has ended.
    EndFireStaging(m_db);
    progress.Close();
    m_working = nullptr;
    return m_result;
}
