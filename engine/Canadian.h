// The Canadian Forest Fire Weather Index System, stepped one day at a time from one noon
// observation per day in the units of the weather table (F, %, mph, inches).
//
// Sources:
//   Van Wagner, C.E. 1987. Development and structure of the Canadian Forest Fire Weather Index
//     System. Canadian Forestry Service, Forestry Technical Report 35. Ottawa.
//   Van Wagner, C.E. and Pickett, T.L. 1985. Equations and FORTRAN program for the Canadian
//     Forest Fire Weather Index System. Canadian Forestry Service, Forestry Technical Report 33.
//
// The codes are carried from one call to the next: FFMC, DMC and DC of the last computed day
// are the starting point of the next one. A gap of more than 30 days restarts them at 85, 6
// and 15, and a start day with its start values (a custom yearly initialisation) overrides both.
#pragma once

// The end state of a model, kept by the daily pass for the fire-danger projections.
class CanadianState
{
public:
    virtual ~CanadianState() = default;

    int m_nDay = 0;  // day of the 366-day calendar of the last computed day
    int m_nYear = 0; // its year; 0 when no day has been computed
    double m_dFFMC = 0.0;
    double m_dDMC = 0.0;
    double m_dDC = 0.0;
};

class Canadian
{
public:
    Canadian() = default;
    virtual ~Canadian() = default;

    // One day: day of the 366-day calendar, month 1..12, year, noon temperature (F), relative
    // humidity (%), wind speed (mph), 24-hour precipitation (inches). Outputs the codes and
    // indices of the day; the codes become the model's current codes.
    void CalcDay(int day, int month, int year, double temperature, double humidity, double wind,
                 double precipitation, double& ffmc, double& dmc, double& dc, double& bui,
                 double& isi, double& fwi, double& dsr);

    // The codes that the next day starts from.
    void SetCurrentCodes(double ffmc, double dmc, double dc);
    // A day on which the codes are set to the given values instead of being carried on.
    void SetStart(int day, int year, double ffmc, double dmc, double dc);

    void CopyState(CanadianState& state) const;
    void ContinueFrom(const CanadianState& state);

    // The single equations, in metric units (C, %, km/h, mm). Exposed for the tests and for
    // callers that need one component.

    // The FFMC scale constant of the 1985 equations (the exact value would be 250 * 59.5 / 101,
    // which other implementations use; the scale parameters below exist to compare with them).
    static constexpr double kFfmcScale = 147.2;

    // Fine fuel moisture content (%) after one day from yesterday's FFMC; never negative.
    static double FineFuelMoisture(double ffmcYesterday, double temperature, double humidity,
                                   double wind, double rain, double scale = kFfmcScale);
    // FFMC of a fine fuel moisture content, clamped to 0..101.
    static double FineFuelMoistureCode(double moisture, double scale = kFfmcScale);
    static double DuffMoistureCode(double dmcYesterday, double temperature, double humidity,
                                   double rain, int month);
    static double DroughtCode(double dcYesterday, double temperature, double rain, int month);
    // ISI from the fine fuel moisture content (not the code) and the wind speed.
    static double InitialSpreadIndex(double moisture, double wind);
    static double BuildupIndex(double dmc, double dc);
    static double FireWeatherIndex(double isi, double bui);
    static double DailySeverityRating(double fwi);

    // Fields in the order of the model's state.
    int m_nLastDay = 0;
    int m_nLastYear = 0;
    double m_dFFMC = 0.0;
    double m_dDMC = 0.0;
    double m_dDC = 0.0;
    int m_nStartDay = 0;
    int m_nStartYear = 0;
    double m_dStartFFMC = 85.0;
    double m_dStartDMC = 6.0;
    double m_dStartDC = 15.0;
};
