/*
 * Keeps a date and time as one double, whole days from 30 December 1899 with the time as a
 * fraction, beside a status of valid, invalid or null. DateFromParts and PartsFromDate convert
 * between that number and calendar parts, and parsing and formatting rest on them. Before day zero
 * the stored number does not run evenly with time, so date arithmetic and comparison first
 * straighten it with ToLinear. Failures show in the status and the return values rather than as
 * exceptions.
 */
#include "db/OleDateTime.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace
{

constexpr double kMinDate = -657434.0;     // 0100-01-01
constexpr double kMaxDate = 2958465.99999; // 9999-12-31 23:59:59
// Tolerance in days. Most times of day have no exact double, so sums can miss by a hair; the
// comparisons and GetDays allow for that.
constexpr double kHalfSecond = 0.5 / 86400.0;
constexpr long kEpochOffset = 25569; // days from 1899-12-30 to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    // January and February count as the last months of the year before, so the leap day ends the
    // shifted year and needs no special case.
    y -= m <= 2;
    // Rounds down for negative years too, where plain division would round toward zero. Each era
    // of 400 years has 146097 days.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: March is month 0, and (153 * month + 2) / 5 gives the days before a
    // month, 31 for April and 61 for May.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 1 March of year 0 to 1970-01-01. That date itself has era 4 and
    // day of era 135080, and 4 * 146097 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of DaysFromCivil, over the same years starting in March.
void CivilFromDays(long z, int& y, int& m, int& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long yy = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the calendar year after the shifted one.
    y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must be 1 to 12.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The day count as a straight line (the stored form keeps the time positive for dates before
// 1899-12-30: -1.25 is 1899-12-29 06:00).
double ToLinear(double dt)
{
    if (dt >= 0)
        return dt;
    // For -1.25 the day is -1 and the time 0.25, which gives -0.75. On day zero -0.25 and 0.25
    // mean the same time, and both give 0.25.
    const double day = std::ceil(dt);
    return day + (day - dt);
}

double FromLinear(double lin)
{
    if (lin >= 0)
        return lin;
    // The way back: -0.75 has day -1 and time 0.25 and is stored as -1.25.
    const double day = std::floor(lin);
    const double frac = lin - day;
    if (frac == 0.0)
        return day;
    return day - frac;
}

// Made once and kept for the life of the process; with it, Format's text does not depend on the
// program's locale.
locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

} // namespace

// ---- COleDateTimeSpan ----

COleDateTimeSpan::COleDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void COleDateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds)
{
    // The parts are summed without range checks: 36 hours is a day and a half, and negative parts
    // shorten the span.
    m_span = days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    m_status = valid;
}

long COleDateTimeSpan::GetDays() const
{
    // The half second makes a span of 2.9999999 days count as 3. The cast then drops the rest
    // toward zero, so -1.5 days gives -1.
    return static_cast<long>(m_span + (m_span >= 0 ? kHalfSecond : -kHalfSecond));
}

long COleDateTimeSpan::GetHours() const
{
    // Rounded to whole seconds before it is split, so that hours, minutes and seconds agree. 1.5
    // days is 129600 seconds or 36 hours, and 36 % 24 is 12; a negative span gives negative parts.
    const long long secs = std::llround(m_span * 86400.0);
    return static_cast<long>((secs / 3600) % 24);
}

long COleDateTimeSpan::GetMinutes() const
{
    const long long secs = std::llround(m_span * 86400.0);
    return static_cast<long>((secs / 60) % 60);
}

long COleDateTimeSpan::GetSeconds() const
{
    const long long secs = std::llround(m_span * 86400.0);
    return static_cast<long>(secs % 60);
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan r(m_span + other.m_span);
    // A status other than valid passes on, the left one first, so the sum is valid only if both
    // sides are.
    r.m_status = m_status != valid ? m_status : other.m_status;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan r(m_span - other.m_span);
    r.m_status = m_status != valid ? m_status : other.m_status;
    return r;
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other)
{
    return *this = *this + other;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other)
{
    return *this = *this - other;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan r(-m_span);
    r.m_status = m_status;
    return r;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const
{
    if (m_status != other.m_status)
        return false;
    return std::fabs(m_span - other.m_span) < kHalfSecond;
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const
{
    // Spans within half a second count as equal and so are not less.
    return !(*this == other) && m_span < other.m_span;
}

// ---- COleDateTime ----

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(std::time_t when)
{
    std::tm tmv{};
    // The time is read as local time; one the system cannot convert gives an invalid date.
    if (localtime_r(&when, &tmv) == nullptr)
    {
        m_status = invalid;
        return;
    }
    SetDateTime(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min,
                tmv.tm_sec);
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::time(nullptr));
}

COleDateTime COleDateTime::Null()
{
    COleDateTime r;
    r.m_status = null;
    return r;
}

bool COleDateTime::DateFromParts(int year, int month, int day, int hour, int minute, int second,
                                 double& out)
{
    // The month is tested before DaysInMonth uses it as an index, an order the || chain
    // guarantees. On failure out is left untouched.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return false;
    const double days = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kEpochOffset);
    const double frac = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before day zero the time is subtracted: 1899-12-29 06:00 is day -1 with 0.25, stored as
    // -1.25.
    out = days >= 0 ? days + frac : days - frac;
    return true;
}

bool COleDateTime::PartsFromDate(double dt, int& year, int& month, int& day, int& hour, int& minute,
                                 int& second, int& dayOfWeek, int& dayOfYear)
{
    // Written as a negated range so that NaN fails as well.
    if (!(dt >= kMinDate && dt <= kMaxDate + 1.0))
        return false;
    double lin = ToLinear(dt);
    double dayPart = std::floor(lin);
    // Rounded to the nearest second because the fraction is seldom exact; 08:00:00 could otherwise
    // come out as 07:59:59.
    long long secs = std::llround((lin - dayPart) * 86400.0);
    if (secs >= 86400)
    {
        // Rounding up to midnight moves to the next day, except past the last second a date can
        // hold: 31 December 9999 stays at 23:59:59 rather than becoming a year 10000.
        if (dayPart == static_cast<double>(DaysFromCivil(9999, 12, 31) + kEpochOffset))
            secs = 86399;
        else
        {
            secs -= 86400;
            dayPart += 1.0;
        }
    }
    const long z = static_cast<long>(dayPart) - kEpochOffset;
    CivilFromDays(z, year, month, day);
    // The first test lets in up to a day beyond the largest date, so the year is checked again
    // here.
    if (year < 100 || year > 9999)
        return false;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>((secs / 60) % 60);
    second = static_cast<int>(secs % 60);
    // 1970-01-01 was a Thursday (5 with Sunday = 1).
    long w = (z % 7 + 7 + 4) % 7; // 0 = Sunday
    dayOfWeek = static_cast<int>(w) + 1;
    dayOfYear = static_cast<int>(z - DaysFromCivil(year, 1, 1)) + 1;
    return true;
}

int COleDateTime::SetDate(int year, int month, int day)
{
    return SetDateTime(year, month, day, 0, 0, 0);
}

// Returns 0 on success and 1 on failure; a failure does not keep the old value but leaves day
// count 0 and status invalid.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    double dt = 0.0;
    if (!DateFromParts(year, month, day, hour, minute, second, dt))
    {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    m_dt = dt;
    m_status = valid;
    return 0;
}

// A time alone lies on day zero, 30 December 1899: 06:00 is stored as 0.25.
int COleDateTime::SetTime(int hour, int minute, int second)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    m_dt = (hour * 3600 + minute * 60 + second) / 86400.0;
    m_status = valid;
    return 0;
}

// Generates one getter per part. The second argument names a local declared inside the macro body;
// a date that is not valid gives -1.
#define COLE_PART(name, expr)                                                                      \
    int COleDateTime::name() const                                                                 \
    {                                                                                              \
        int y, mo, d, h, mi, s, dow, doy;                                                          \
        if (m_status != valid || !PartsFromDate(m_dt, y, mo, d, h, mi, s, dow, doy))               \
            return -1;                                                                             \
        return expr;                                                                               \
    }
COLE_PART(GetYear, y)
COLE_PART(GetMonth, mo)
COLE_PART(GetDay, d)
COLE_PART(GetHour, h)
COLE_PART(GetMinute, mi)
COLE_PART(GetSecond, s)
COLE_PART(GetDayOfWeek, dow)
COLE_PART(GetDayOfYear, doy)
#undef COLE_PART

bool COleDateTime::GetAsTm(std::tm& out) const
{
    int y, mo, d, h, mi, s, dow, doy;
    if (m_status != valid || !PartsFromDate(m_dt, y, mo, d, h, mi, s, dow, doy))
        return false;
    out = std::tm{};
    // struct tm counts years from 1900, and months, weekdays and days of the year from 0, hence
    // the shifts.
    out.tm_year = y - 1900;
    out.tm_mon = mo - 1;
    out.tm_mday = d;
    out.tm_hour = h;
    out.tm_min = mi;
    out.tm_sec = s;
    out.tm_wday = dow - 1;
    out.tm_yday = doy - 1;
    // A negative value leaves it to mktime to find out whether daylight saving time applies.
    out.tm_isdst = -1;
    return true;
}

// The parts are read as local time. -1 means failure but is also the true count for one second
// before 1970 UTC, so only the status tells them apart.
std::time_t COleDateTime::GetAsTimeT() const
{
    std::tm t{};
    if (!GetAsTm(t))
        return -1;
    return std::mktime(&t);
}

std::string COleDateTime::Format(const char* format) const
{
    if (m_status == null)
        return std::string();
    std::tm t{};
    if (m_status != valid || !GetAsTm(t))
        return "Invalid DateTime";
    // "%#d" (no leading zero) is written "%-d" here.
    std::string fmt(format ? format : "");
    for (std::size_t i = 0; i + 1 < fmt.size(); ++i)
    {
        // Skips the character after a percent sign, so that "%%#" stays a literal percent sign and
        // a '#'.
        if (fmt[i] == '%')
        {
            if (fmt[i + 1] == '#')
                fmt[i + 1] = '-';
            ++i;
        }
    }
    if (fmt.empty())
        return std::string();
    char buf[512];
    // strftime_l returns 0 when the text does not fit the buffer, and the result is then empty.
    std::size_t n = strftime_l(buf, sizeof buf, fmt.c_str(), &t, CLocale());
    return std::string(buf, n);
}

std::string COleDateTime::Format() const
{
    // A time of midnight is left out, as in "03/05/2024"; ParseDateTime reads such a text back as
    // midnight. Null and invalid dates fall through to the other overload, which handles them.
    if (m_status == valid && GetHour() == 0 && GetMinute() == 0 && GetSecond() == 0)
        return Format("%m/%d/%Y");
    return Format("%m/%d/%Y %H:%M:%S");
}

namespace
{

// Reads an unsigned number of at most maxDigits digits at text[pos].
bool ReadNumber(const std::string& text, std::size_t& pos, int maxDigits, int& value)
{
    // The digit limit keeps the value within an int (callers ask for 9 at most) and leaves further
    // digits unread for the caller to refuse.
    int digits = 0;
    value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
           digits < maxDigits)
    {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

void SkipSpaces(const std::string& text, std::size_t& pos)
{
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
}

// "H:MM[:SS][ AM|PM]" from pos to the end.
bool ParseTimePart(const std::string& text, std::size_t& pos, int& h, int& mi, int& s)
{
    h = mi = s = 0;
    if (!ReadNumber(text, pos, 2, h))
        return false;
    if (pos >= text.size() || text[pos] != ':')
        return false;
    ++pos;
    if (!ReadNumber(text, pos, 2, mi))
        return false;
    if (pos < text.size() && text[pos] == ':')
    {
        ++pos;
        if (!ReadNumber(text, pos, 2, s))
            return false;
        if (pos < text.size() && text[pos] == '.')
        {
            ++pos;
            int frac = 0;
            ReadNumber(text, pos, 9, frac);
        }
    }
    SkipSpaces(text, pos);
    if (pos + 1 < text.size() + 1 && pos < text.size())
    {
        std::string rest = text.substr(pos);
        for (char& c : rest)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Other trailing text stays unread; the callers require pos to reach the end and so refuse
        // it.
        if (rest == "AM" || rest == "PM")
        {
            // With a suffix, 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. Without one the
            // range is left to SetTime and SetDateTime.
            if (h < 1 || h > 12)
                return false;
            if (rest == "AM" && h == 12)
                h = 0;
            else if (rest == "PM" && h != 12)
                h += 12;
            pos = text.size();
        }
    }
    return true;
}

} // namespace

// On false the status tells why: null for a blank text, invalid for one that cannot be read.
bool COleDateTime::ParseDateTime(const std::string& input)
{
    std::string text = input;
    std::size_t b = 0;
    SkipSpaces(text, b);
    std::size_t e = text.size();
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    text = text.substr(b, e - b);
    if (text.empty())
    {
        m_dt = 0.0;
        m_status = null;
        return false;
    }
    std::size_t pos = 0;
    int a = 0, bnum = 0, c = 0, h = 0, mi = 0, s = 0;
    bool ok = false;
    int year = 0, month = 0, day = 0;
    std::size_t save = pos;
    // The first number decides the form: a colon after it means a time, four digits before a
    // separator a year, fewer than three a month.
    if (ReadNumber(text, pos, 4, a) && pos < text.size() && text[pos] == ':')
    {
        // A time alone.
        pos = save;
        if (ParseTimePart(text, pos, h, mi, s) && pos == text.size())
        {
            if (SetTime(h, mi, s) == 0)
                return true;
        }
        m_dt = 0.0;
        m_status = invalid;
        return false;
    }
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '/') && pos - save == 4)
    {
        // Year first.
        const char sep = text[pos++];
        // The second separator must match the first, so "2024-03/05" fails.
        if (ReadNumber(text, pos, 2, bnum) && pos < text.size() && text[pos] == sep)
        {
            ++pos;
            if (ReadNumber(text, pos, 2, c))
            {
                year = a;
                month = bnum;
                day = c;
                ok = true;
            }
        }
    }
    else if (pos < text.size() && (text[pos] == '/' || text[pos] == '-') && pos - save <= 2)
    {
        // Month first (the program's own "%m/%d/%Y" form).
        const char sep = text[pos++];
        if (ReadNumber(text, pos, 2, bnum) && pos < text.size() && text[pos] == sep)
        {
            ++pos;
            std::size_t ys = pos;
            if (ReadNumber(text, pos, 4, c))
            {
                month = a;
                day = bnum;
                year = c;
                // Two-digit years split at 30: 29 means 2029 and 30 means 1930. The typed digits
                // count, not the value, so 0029 stays 29 and is refused by SetDateTime.
                if (pos - ys <= 2)
                    year += year < 30 ? 2000 : 1900;
                ok = true;
            }
        }
    }
    // What follows the date must be a separator and a time that runs to the end: "03/05/2024 2:30
    // PM" passes, "03/05/20245" does not.
    if (ok && pos < text.size())
    {
        if (text[pos] == '-' || text[pos] == 'T' ||
            std::isspace(static_cast<unsigned char>(text[pos])))
        {
            ++pos;
            SkipSpaces(text, pos);
            ok = ParseTimePart(text, pos, h, mi, s) && pos == text.size();
        }
        else
            ok = false;
    }
    // So far the parts have only been read; SetDateTime turns away dates such as 02/30.
    if (ok && SetDateTime(year, month, day, h, mi, s) == 0)
        return true;
    m_dt = 0.0;
    m_status = invalid;
    return false;
}

// Fixed width with the largest unit first, so these texts sort in time order. FromIsoText reads
// them back.
std::string COleDateTime::ToIsoText() const
{
    int y, mo, d, h, mi, s, dow, doy;
    if (m_status != valid || !PartsFromDate(m_dt, y, mo, d, h, mi, s, dow, doy))
        return std::string();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return buf;
}

// Reads n bytes that need no terminator: a date alone, with HH:MM or with HH:MM:SS. Text after the
// seconds is ignored. Failure, an empty text included, gives an invalid date, not a null one.
COleDateTime COleDateTime::FromIsoText(const char* p, std::size_t n)
{
    COleDateTime r;
    auto dig = [&](std::size_t i) { return i < n && p[i] >= '0' && p[i] <= '9'; };
    auto num = [&](std::size_t i, int len)
    {
        // Checks nothing itself; the positions must have passed dig first.
        int v = 0;
        for (int k = 0; k < len; ++k)
            v = v * 10 + (p[i + k] - '0');
        return v;
    };
    if (n >= 10 && dig(0) && dig(1) && dig(2) && dig(3) && p[4] == '-' && dig(5) && dig(6) &&
        p[7] == '-' && dig(8) && dig(9))
    {
        int h = 0, mi = 0, s = 0;
        bool ok = true;
        if (n > 10)
        {
            ok = n >= 16 && (p[10] == ' ' || p[10] == 'T') && dig(11) && dig(12) && p[13] == ':' &&
                 dig(14) && dig(15);
            if (ok)
            {
                h = num(11, 2);
                mi = num(14, 2);
                if (n > 16)
                {
                    ok = n >= 19 && p[16] == ':' && dig(17) && dig(18);
                    if (ok)
                        s = num(17, 2);
                }
            }
        }
        if (ok && r.SetDateTime(num(0, 4), num(5, 2), num(8, 2), h, mi, s) == 0)
            return r;
    }
    r.m_dt = 0.0;
    r.m_status = invalid;
    return r;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    // Added on the straight line: 1899-12-29 06:00 is stored as -1.25 and runs as -0.75, and one
    // more day gives 0.25, 06:00 on the 30th.
    COleDateTime r(FromLinear(ToLinear(m_dt) + span.m_span));
    if (m_status != valid)
        r.m_status = m_status;
    else if (span.m_status != COleDateTimeSpan::valid)
        r.m_status = invalid;
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const
{
    return *this + (-span);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span)
{
    return *this = *this + span;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span)
{
    return *this = *this - span;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    COleDateTimeSpan r(ToLinear(m_dt) - ToLinear(other.m_dt));
    // Null on either side outweighs invalid.
    if (m_status != valid || other.m_status != valid)
        r.m_status = m_status == null || other.m_status == null ? COleDateTimeSpan::null
                                                                : COleDateTimeSpan::invalid;
    return r;
}

bool COleDateTime::operator==(const COleDateTime& other) const
{
    if (m_status != other.m_status)
        return false;
    // Two null dates are equal, and so are two invalid ones; their day counts are not compared.
    if (m_status != valid)
        return true;
    return std::fabs(ToLinear(m_dt) - ToLinear(other.m_dt)) < kHalfSecond;
}

bool COleDateTime::operator<(const COleDateTime& other) const
{
    if (m_status != valid || other.m_status != valid)
        return m_status < other.m_status; // valid before invalid before null
    return !(*this == other) && ToLinear(m_dt) < ToLinear(other.m_dt);
}
