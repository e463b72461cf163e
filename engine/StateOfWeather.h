// The calculated state of weather (SR_SOW) and estimated wet flag (SR_WetFlag) of the daily
// records of stations that report hourly solar radiation and precipitation, the clear-sky
// radiation they are judged against, and the choice between observed and calculated values that
// every daily computation makes (the usage codes of cvrSowOptions).
//
// State-of-weather codes: 0 clear, 1 scattered clouds, 2 broken clouds, 3 overcast, 4 foggy,
// 5 drizzling, 6 raining, 7 snow or sleet, 8 showering, 9 thunderstorms in progress. The
// estimate never gives 5.
#pragma once

#include "db/OleDateTime.h"

#include <optional>
#include <string>
#include <vector>

// Clear-sky solar radiation (W/m2) at a time of day (hour, minute) of a day of the year
// (1 January is day 1) and a latitude in degrees (north positive). Not clamped: zero or negative
// while the sun is below the horizon.
double ClearSkyRadiation(int dayOfYear, int hour, int minute, double latitude);
// The same at a date and time (0 for a date that is not valid).
double ClearSkyRadiation(const COleDateTime& when, double latitude);

// One row of cvrSowThresholds without its station id.
struct SowThresholds
{
    int PCNT_Clear = 85;
    int PCNT_Scattered = 75;
    int PCNT_Broken = 50;
    double HR1_Drizzle = 0.05;
    double HR1_Rain = 0.10;
    double HR1_Showers = 0.25;
    int HR3_DUR_WetFlag = 3;
    double HR3_AMT_WetFlag = 0.5;
    int HR24_DUR_WetFlag = 12;
    double HR24_AMT_WetFlag = 1.0;
    bool operator==(const SowThresholds&) const = default;
};

// The defaults of a climate class (1, 2, 4; class 3 and any other value share one set).
SowThresholds DefaultSowThresholds(int climateClass);

// The value that a usage code selects (0: observed, else calculated, else 0; 1: calculated or 0;
// 2: observed or 0; any other code as 0).
int SelectByUsage(int usage, std::optional<int> observed, std::optional<int> calculated);

// The inputs of the estimate for one daily record.
struct SowDay
{
    int solarRadiation = 0;  // W/m2
    double percentClear = 0; // solar radiation as a percentage of the clear-sky value
    double pptAmt = 0;       // 24-hour precipitation (inches)
    double pptDur = 0;       // 24-hour precipitation duration (hours)
    double hourlyPrecip = 0; // the record's own hourly precipitation (inches)
    double rh = 0;           // %
    double temp = 0;         // F
};

// The three hourly precipitation values before a record: how many were positive and their sum.
struct SowPrecipWindow
{
    double values[3] = {0.0, 0.0, 0.0}; // newest first
    int Count() const;
    double Sum() const;
    void Push(double hourlyPrecip);
};

struct SowEstimate
{
    int sow = 0;
    int wetFlag = 0;
};

// The estimate of one daily record from its inputs and the window of the records before it.
SowEstimate EstimateSow(const SowDay& day, const SowPrecipWindow& window,
                        const SowThresholds& thresholds);

// A weather record as the recalculation sees it (nulls as empty values).
struct SowRecord
{
    std::string obsType;   // "O" daily, "R" hourly
    bool dateValid = true; // false: no usable date; the record is not recalculated
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    std::optional<int> solarRadiation;
    double pptAmt = 0, pptDur = 0, hourlyPrecip = 0, rh = 0, temp = 0;
    std::optional<int> srSow, srWetFlag; // outputs
};

// Recomputes SR_SOW and SR_WetFlag of the daily records in the given order; returns how many were
// updated. Records at night (clear-sky value not above 0), without solar radiation or without a
// date keep their values.
long RecalcSowRecords(std::vector<SowRecord>& records, double latitude,
                      const SowThresholds& thresholds);
