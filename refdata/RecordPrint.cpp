/*
 * Turns weather and fire records into fixed-width text lines. A field index picks both a
 * label-and-width entry and the matching case in WeatherValue or FireValue, so table order and
 * case numbers must agree. Line and HeadingLine pad with the same ColumnWidth, which keeps values
 * under their labels. RecordLines moves the caller's set to the record asked for, formats it there
 * and puts the set back when destroyed, so the set must outlive it.
 */
#include "refdata/RecordPrint.h"

#include "db/FireSets.h"
#include "db/WxSet.h"
#include "platform/TextCoding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace refdata
{

namespace
{

// The position of an entry is its index in PrintOptions::fields and its case in WeatherValue; a
// new entry in the middle shifts both. The number is the width of the value, which may be less
// than the label's: "SR_SOW" has 6 characters over a 3-character value, so its column takes 6.
const std::vector<PrintField> kWeather = {
    {"Sta.  ", 6},  {"Date      ", 10}, {"Time ", 5},   {"Type", 4},   {"SOW", 3},   {"Temp", 4},
    {"RH ", 3},     {"PcpAmt", 6},      {"PcpDur", 6},  {"W Spd", 5},  {"W Dir", 5}, {"W Azi", 5},
    {"MaxTmp", 6},  {"MinTmp", 6},      {"MaxRH", 5},   {"MinRH", 5},  {"Sea", 3},   {"MC10  ", 6},
    {"GrHrb", 5},   {"GrShrb", 6},      {"WetFlag", 7}, {"SolRad", 6}, {"G Spd", 5}, {"G Dir", 5},
    {"HrlyPcp", 6}, {"SR_SOW", 3},      {"SR_WF", 7},
};

// The order is that of the cases in FireValue.
const std::vector<PrintField> kFire = {
    {"Date      ", 10},          {"Time ", 5},    {"Acres     ", 10}, {"Cause", 5},
    {"Name               ", 20}, {"FireNum ", 8},
};

// A printed column is as wide as the wider of its label and its value, so that the headings
// and every later column line up.
int ColumnWidth(const PrintField& f)
{
    return std::max(f.width, static_cast<int>(std::strlen(f.label)));
}

std::string Pad(std::string text, int width, bool right)
{
    // A text as wide as the column or wider is returned whole, so a long value pushes later
    // columns right instead of losing characters. The test also keeps the unsigned subtraction
    // below from wrapping round.
    if (static_cast<int>(text.size()) >= width)
        return text;
    const std::string blanks(static_cast<std::size_t>(width) - text.size(), ' ');
    return right ? blanks + text : text + blanks;
}

// The format must take exactly one long. The overload is chosen by the argument's type, so a
// format for the wrong type would compile and print nonsense.
std::string Formatted(const char* format, long value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string DateText(const COleDateTime& d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%4d", d.GetMonth(), d.GetDay(), d.GetYear());
    return text;
}

std::string TimeText(const COleDateTime& d)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", d.GetHour(), d.GetMinute());
    return text;
}

// The date must be the set's own member, not a copy, because IsFieldNull is given its address.
bool DateMissing(CRecordset& set, const COleDateTime& d)
{
    return set.IsFieldNull(&d) || d.GetStatus() != COleDateTime::valid;
}

std::string WeatherValue(CWxSet& s, int index)
{
    // Both helpers take the member by reference to keep its address for the NULL test. A NULL
    // becomes w blanks, so w should equal the width in the format.
    auto i = [&](const long& v, const char* f, int w)
    { return s.IsFieldNull(&v) ? std::string(static_cast<std::size_t>(w), ' ') : Formatted(f, v); };
    auto r = [&](const float& v, const char* f, int w)
    {
        return s.IsFieldNull(&v) ? std::string(static_cast<std::size_t>(w), ' ')
                                 : Formatted(f, static_cast<double>(v));
    };
    switch (index)
    {
    case 0:
        return s.m_StationID;
    case 1:
        // One stored date feeds two columns, its day here and its time in the next case.
        return DateMissing(s, s.m_ObsDate) ? std::string(10, ' ') : DateText(s.m_ObsDate);
    case 2:
        return DateMissing(s, s.m_ObsDate) ? std::string(5, ' ') : TimeText(s.m_ObsDate);
    case 3:
    {
        if (s.IsFieldNull(&s.m_ObsType))
            return std::string(4, ' ');
        char text[16];
        // The format both pads and cuts to 4 characters: "O" becomes three blanks and "O".
        std::snprintf(text, sizeof text, "%4.4s", s.m_ObsType.c_str());
        return text;
    }
    case 4:
        return i(s.m_SOW, "%3ld", 3);
    case 5:
        return i(s.m_Temp, "%4ld", 4);
    case 6:
        return i(s.m_RH, "%3ld", 3);
    case 7:
        // An amount of 0.25 prints as two blanks and "0.25", 6 characters in all.
        return r(s.m_PPTAMT, "%6.2f", 6);
    case 8:
        return i(s.m_PPTDUR, "%6ld", 6);
    case 9:
        return i(s.m_WS, "%5ld", 5);
    case 10:
        return i(s.m_WDir, "%5ld", 5);
    case 11:
        return i(s.m_CORCT2, "%5ld", 5);
    case 12:
        return i(s.m_TmpMax, "%6ld", 6);
    case 13:
        return i(s.m_TmpMin, "%6ld", 6);
    case 14:
        return i(s.m_RHMax, "%5ld", 5);
    case 15:
        return i(s.m_RHMin, "%5ld", 5);
    case 16:
        return i(s.m_Season, "%3ld", 3);
    case 17:
        return r(s.m_OMC10, "%6.2f", 6);
    case 18:
        return i(s.m_GreenHerb, "%5ld", 5);
    case 19:
        return i(s.m_GreenShrub, "%6ld", 6);
    case 20:
        return i(s.m_WetFlag, "%7ld", 7);
    case 21:
        return i(s.m_SolarRadiation, "%6ld", 6);
    case 22:
        return i(s.m_GustSpd, "%5ld", 5);
    case 23:
        return i(s.m_GustDir, "%5ld", 5);
    case 24:
        return r(s.m_HourlyPrecip, "%6.2f", 6);
    case 25:
        return i(s.m_SR_SOW, "%3ld", 3);
    case 26:
        return i(s.m_SR_WetFlag, "%7ld", 7);
    default:
        return {};
    }
}

std::string FireValue(CFireEditSet& s, int index)
{
    switch (index)
    {
    case 0:
        return DateMissing(s, s.m_Discovery) ? std::string(10, ' ') : DateText(s.m_Discovery);
    case 1:
        return DateMissing(s, s.m_Discovery) ? std::string(5, ' ') : TimeText(s.m_Discovery);
    case 2:
        return s.IsFieldNull(&s.m_TotalAcres) ? std::string(10, ' ')
                                              : Formatted("%10.1f", s.m_TotalAcres);
    case 3:
        return s.IsFieldNull(&s.m_StatisticalCause) ? std::string(5, ' ')
                                                    : Formatted("%5ld", s.m_StatisticalCause);
    case 4:
    {
        if (s.IsFieldNull(&s.m_FireName))
            return std::string(20, ' ');
        std::string name = s.m_FireName;
        const auto b = name.find_first_not_of(" \t");
        // A name of blanks only gives npos, which substr would refuse with an exception.
        name = b == std::string::npos ? std::string() : name.substr(b);
        // For an empty name npos + 1 wraps to 0, and erasing from 0 leaves it empty.
        name.erase(name.find_last_not_of(" \t") + 1);
        return textcoding::Padded(name, 20, false);
    }
    case 5:
    {
        if (s.IsFieldNull(&s.m_FireNumber))
            return std::string(8, ' ');
        return textcoding::Padded(s.m_FireNumber, 8, false);
    }
    default:
        return {};
    }
}

// Value is called with a field index and returns that field's text for the current record. An
// index outside the table is skipped here as in HeadingLine, so both lines keep the same columns.
template <typename Value>
std::string Line(PrintKind kind, const PrintOptions& options, long number, Value value)
{
    const auto& fields = PrintFields(kind);
    // Six digits and a blank match the 7 characters of "Record " in the heading; a number above
    // 999999 makes the line wider.
    std::string line = options.recordNumbers ? Formatted("%6ld ", number) : std::string();
    for (int index : options.fields)
    {
        if (index < 0 || index >= static_cast<int>(fields.size()))
            continue;
        const PrintField& f = fields[static_cast<std::size_t>(index)];
        // The station id keeps its text; every other value is right-aligned in its column.
        const bool text = kind == PrintKind::Weather && index == 0;
        line += Pad(value(index), ColumnWidth(f), !text) + " ";
    }
    return line;
}

} // namespace

const std::vector<PrintField>& PrintFields(PrintKind kind)
{
    return kind == PrintKind::Weather ? kWeather : kFire;
}

int MeasureChars(PrintKind kind, const PrintOptions& options)
{
    int n = options.recordNumbers ? 7 : 0;
    const auto& fields = PrintFields(kind);
    for (int index : options.fields)
        if (index >= 0 && index < static_cast<int>(fields.size()))
            n += fields[static_cast<std::size_t>(index)].width +
                 (kind == PrintKind::Weather ? 1 : 0);
    return n;
}

std::string HeadingLine(PrintKind kind, const PrintOptions& options)
{
    const auto& fields = PrintFields(kind);
    std::string line = options.recordNumbers ? "Record " : "";
    for (int index : options.fields)
        if (index >= 0 && index < static_cast<int>(fields.size()))
        {
            const PrintField& f = fields[static_cast<std::size_t>(index)];
            line += Pad(f.label, ColumnWidth(f), false) + " ";
        }
    return line;
}

std::string WeatherLine(CWxSet& set, const PrintOptions& options, long number)
{
    return Line(PrintKind::Weather, options, number,
                [&](int index) { return WeatherValue(set, index); });
}

std::string FireLine(CFireEditSet& set, const PrintOptions& options, long number)
{
    return Line(PrintKind::Fire, options, number, [&](int index) { return FireValue(set, index); });
}

// With a height of 1000, lines of 20 and both options on, 1000 - 40 - 40 leaves 920, which is 46
// lines. A part of a line at the bottom is dropped, and a line height of zero or less gives 0
// before the division.
long LinesPerPage(int height, int lineHeight, const PrintOptions& options)
{
    if (lineHeight <= 0)
        return 0;
    const int room = height - (options.headings ? 2 * lineHeight : 0) -
                     (options.pageNumbers ? 2 * lineHeight : 0);
    return room > 0 ? room / lineHeight : 0;
}

// Weather wins when both sets are given. The row id is noted only while the set stands on a
// record; otherwise it stays 0 and the destructor leaves the set at its first record.
RecordLines::RecordLines(CWxSet* weather, CFireEditSet* fire, PrintOptions options)
    : m_kind(weather ? PrintKind::Weather : PrintKind::Fire), m_weather(weather), m_fire(fire),
      m_options(std::move(options))
{
    if (CRecordset* set = Set(); set && set->IsOpen() && !set->IsEOF() && !set->IsBOF())
        m_startRow = set->GetCurrentRowId();
}

RecordLines::~RecordLines()
{
    CRecordset* set = Set();
    // A negative position means that neither Count nor Line has moved the set, so there is nothing
    // to restore.
    if (!set || !set->IsOpen() || m_pos < 0)
        return;
    try
    {
        // Back to the record it stood on: the set has been walked, so each step re-reads a
        // known row by its id.
        set->MoveFirst();
        while (m_startRow != 0 && !set->IsEOF() && set->GetCurrentRowId() != m_startRow)
            set->MoveNext();
        // The starting row was not found, perhaps because it is gone, so the set goes to its first
        // record rather than staying past the end.
        if (set->IsEOF())
            set->MoveFirst();
    }
    catch (...)
    {
    }
}

CRecordset* RecordLines::Set() const
{
    return m_weather ? static_cast<CRecordset*>(m_weather) : static_cast<CRecordset*>(m_fire);
}

// Counts once and keeps the result, so rows added later are not seen. The count leaves the set on
// its last record, which m_pos records for Line.
long RecordLines::Count()
{
    if (m_count >= 0)
        return m_count;
    CRecordset* set = Set();
    if (!set || !set->IsOpen())
        return m_count = 0;
    set->MoveFirst();
    // Set as soon as the set has moved, so the destructor restores it even when MoveLast throws.
    m_pos = 0;
    if (set->IsEOF())
        return m_count = 0;
    // The set goes to its end first because, as in MFC, a record count covers just the records
    // reached so far.
    set->MoveLast();
    m_count = set->GetRecordCount();
    m_pos = m_count - 1;
    return m_count;
}

// Takes the cheapest move to the record: printing in order steps with MoveNext, and asking again
// for the same index does not move at all. Any other jump uses SetAbsolutePosition, which counts
// from 1, so index 4 asks for position 5.
std::string RecordLines::Line(long index)
{
    CRecordset* set = Set();
    if (!set || index < 0 || index >= Count())
        return {};
    if (index == 0)
        set->MoveFirst();
    else if (index == m_pos + 1)
        set->MoveNext();
    else if (index != m_pos)
        set->SetAbsolutePosition(index + 1);
    m_pos = index;
    if (set->IsEOF())
        return {};
    return m_weather ? WeatherLine(*m_weather, m_options, index + 1)
                     : FireLine(*m_fire, m_options, index + 1);
}

} // namespace refdata
