// The date-time type of the program and of its database: a day count from 1899-12-30 (the
// fraction is the time of day) with a status of valid, invalid or null. Two values are equal
// when they lie within half a second of each other. The database stores dates as ISO text
// "YYYY-MM-DD HH:MM:SS"; ToIsoText and FromIsoText convert.
#pragma once

#include <ctime>
#include <string>

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(long days, int hours, int minutes, int seconds);

    void SetDateTimeSpan(long days, int hours, int minutes, int seconds);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24.0; }
    double GetTotalMinutes() const { return m_span * 24.0 * 60.0; }
    double GetTotalSeconds() const { return m_span * 24.0 * 3600.0; }
    long GetDays() const;
    long GetHours() const;
    long GetMinutes() const;
    long GetSeconds() const;

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other);
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other);
    COleDateTimeSpan operator-() const;
    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const { return other < *this; }
    bool operator<=(const COleDateTimeSpan& other) const { return !(other < *this); }
    bool operator>=(const COleDateTimeSpan& other) const { return !(*this < other); }

    double m_span = 0.0;
    DateTimeSpanStatus m_status = valid;
};

class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    // Day count 0.0 (1899-12-30 00:00:00), valid.
    COleDateTime() = default;
    COleDateTime(double days) : m_dt(days) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    explicit COleDateTime(std::time_t when); // local time

    static COleDateTime GetCurrentTime();
    // A value with null status.
    static COleDateTime Null();

    // Both return 0 on success; on failure the status turns invalid and 1 is returned.
    int SetDate(int year, int month, int day);
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetTime(int hour, int minute, int second);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }
    bool IsNull() const { return m_status == null; }

    // Parts of a valid value (seconds rounded to the nearest); -1 when not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday .. 7 = Saturday
    int GetDayOfYear() const; // 1 = 1 January

    // Broken-down time (tm_year from 1900, tm_mon 0..11); false when not valid.
    bool GetAsTm(std::tm& out) const;
    // Whole seconds since the epoch, taking the value as local time; -1 when not valid.
    std::time_t GetAsTimeT() const;

    // strftime codes in the C locale (%Y %m %d %H %M %S %y %b %B %a %A %j %p %I %#d ...);
    // the empty text for a null value and "Invalid DateTime" for an invalid one.
    std::string Format(const char* format) const;
    std::string Format(const std::string& format) const { return Format(format.c_str()); }
    // "%m/%d/%Y %H:%M:%S", or "%m/%d/%Y" when the time is midnight.
    std::string Format() const;

    // Accepts "YYYY-MM-DD[ HH:MM[:SS]]", "YYYY/MM/DD[-| ]HH:MM:SS", "M/D/YYYY[ H:MM[:SS][ AM|PM]]"
    // and a time alone "H:MM[:SS]". Returns false and sets status invalid when the text is
    // not a date; an empty text gives status null and false.
    bool ParseDateTime(const std::string& text);

    // "YYYY-MM-DD HH:MM:SS"; empty for a value that is not valid.
    std::string ToIsoText() const;
    // The stored form back; status invalid when the text is not an ISO date.
    static COleDateTime FromIsoText(const char* text, std::size_t length);
    static COleDateTime FromIsoText(const std::string& text)
    {
        return FromIsoText(text.c_str(), text.size());
    }

    operator double() const { return m_dt; }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span);
    COleDateTime& operator-=(const COleDateTimeSpan& span);
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const { return !(*this < other); }

    // Helpers of the day count.
    static bool DateFromParts(int year, int month, int day, int hour, int minute, int second,
                              double& out);
    static bool PartsFromDate(double dt, int& year, int& month, int& day, int& hour, int& minute,
                              int& second, int& dayOfWeek, int& dayOfYear);

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;
};
