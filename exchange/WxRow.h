// One weather observation as the imports carry it between a file, the staging table cvrTempWx
// and WXObs: the key (station, time, type, hour) and the merged data columns, each of which may
// be null.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The merged columns, in the order in which the move phase merges them.
enum WxMergeColumn
{
    kUserWX,
    kSOW,
    kTemp,
    kRH,
    kWDir,
    kWS,
    kOMC10,
    kOMCWood,
    kOMCWoodDate,
    kTmpMax,
    kTmpMin,
    kRHMax,
    kRHMin,
    kPPTDUR,
    kPPTAMT,
    kSeason,
    kGreenHerb,
    kGreenShrub,
    kMC1,
    kMC10,
    kMC100,
    kMC1000,
    kX1000,
    kMCHerb,
    kMCWood,
    kGREN,
    kHStage,
    kROS,
    kERC,
    kBI,
    kFIL,
    kCORCT2,
    kSolarRadiation,
    kWetFlag,
    kGustDir,
    kGustSpd,
    kSnowFlag,
    kPrecipTotal,
    kMergeColumns
};

// The column names of WXObs, in the order above.
extern const std::array<const char*, kMergeColumns> kMergeColumnNames;

// A nullable database value: integer, real or text (the one date column is kept as its text).
struct WxValue
{
    enum Kind : unsigned char
    {
        Null,
        Integer,
        Real,
        Text
    };
    Kind kind = Null;
    std::int64_t i = 0;
    double d = 0.0;
    std::string s;

    WxValue() = default;
    WxValue(const WxValue& other) { *this = other; }
    // Copies the text only for a text value (the other kinds are two plain fields).
    WxValue& operator=(const WxValue& other)
    {
        kind = other.kind;
        i = other.i;
        d = other.d;
        if (kind == Text)
            s = other.s;
        return *this;
    }

    bool IsNull() const { return kind == Null; }
    void SetInt(std::int64_t v)
    {
        kind = Integer;
        i = v;
    }
    void SetReal(double v)
    {
        kind = Real;
        d = v;
    }
    void Clear() { kind = Null; }
    long AsLong() const { return kind == Real ? static_cast<long>(d) : static_cast<long>(i); }
    double AsDouble() const { return kind == Integer ? static_cast<double>(i) : d; }
};

// Two values as the database holds them: null equals null, a number the same number whether
// whole or real, a text the same text.
inline bool SameStoredValue(const WxValue& a, const WxValue& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    if ((a.kind == WxValue::Text) != (b.kind == WxValue::Text))
        return false;
    return a.kind == WxValue::Text ? a.s == b.s : a.AsDouble() == b.AsDouble();
}

struct WxRow
{
    std::string stationId;
    double obsDate = 0.0; // days from 1899-12-30 (COleDateTime)
    std::string obsType;  // empty: null
    int hour = 0;
    std::array<WxValue, kMergeColumns> v;
};
