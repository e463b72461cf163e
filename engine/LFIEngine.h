// The live fuel index: the growing season index (GSI) of Jolly et al. (2005), a daily product of
// three ramps (minimum temperature, vapour-pressure deficit, day length) scaled 0..100, averaged
// over a running window of days, and the live herbaceous and woody fuel moistures scaled from that
// average between a minimum and a maximum moisture above a green-up threshold.
//
// Jolly, W.M., Nemani, R. and Running, S.W. 2005. A generalized, bioclimatic index to predict
//   foliar phenology in response to climate. Global Change Biology 11: 619-632.
//
// One engine holds one parameter set (a row of cvrLFI) and one running window. A daily pass owns
// three: kind 0 (general, the index itself), kind 1 (herbaceous) and kind 2 (woody).
#pragma once

#include "db/OleDateTime.h"

#include <string>
#include <vector>

class CDatabase;

// One row of cvrLFI, holding the built-in defaults until read.
struct LFIParameters
{
    int LFIdaysAvg = 21;
    double TMinMin = -2.0, TMinMax = 5.0;
    double VPDMin = 900.0, VPDMax = 4100.0;
    double DaylenMin = 36000.0, DaylenMax = 39600.0;
    bool UseVPDAvg = true;

    bool HerbUseVPDAvg = true;
    int HerbDaysAvg = 21;
    double HerbMaxGSI = 1.0, HerbGreenup = 0.5;
    double HerbMax = 250.0, HerbMin = 30.0;
    double HerbTMinMin = -2.0, HerbTMinMax = 5.0;
    double HerbVPDMin = 900.0, HerbVPDMax = 4100.0;
    double HerbDaylenMin = 36000.0, HerbDaylenMax = 39600.0;

    int WoodyDaysAvg = 21;
    bool WoodyUseVPDAvg = true;
    double WoodyMax = 250.0, WoodyMin = 60.0;
    double WoodyMaxGSI = 1.0, WoodyGreenup = 0.5;
    double WoodyTMinMin = -2.0, WoodyTMinMax = 5.0;
    double WoodyVPDMin = 900.0, WoodyVPDMax = 4100.0;
    double WoodyDaylenMin = 36000.0, WoodyDaylenMax = 39600.0;
};

// The check of the options sheet for a "Max GSI (for scaling):" value: the engine divides by it,
// so it must be above 0. Returns an empty text when the value is acceptable, else the message.
std::string ValidateLFIMaxGSI(double maxGSI);

// Reads the parameters of a SIG or station from cvrLFI as the engine does (adding the station's
// copy of the defaults row when it has none). Returns false when neither row exists and the
// parameters keep their values.
bool LoadLFIParameters(CDatabase& database, const std::string& key, LFIParameters& parameters);

class CLFIengine
{
public:
    enum Kind
    {
        General = 0,
        Herbaceous = 1,
        Woody = 2
    };

    // Engine on the parameters stored for a SIG or station (key: a station id, or the
    // SIG/Station text of a SIG). A station without its own row gets a copy of the defaults row
    // "######" when there is one; without either the built-in defaults apply. Database errors
    // propagate as CDBException.
    CLFIengine(CDatabase* database, int kind, const std::string& key, int annualHerb);
    // Engine on given parameters (no database).
    CLFIengine(const LFIParameters& parameters, int kind, int annualHerb);
    virtual ~CLFIengine() = default;

    // Growing season index 0..100 from the maximum-temperature VPD: humidity (%), maximum and
    // minimum temperature (F), latitude (degrees), calendar day of year 1..366.
    double CalcGSIMaxVPD(double humidity, double maxTemp, double minTemp, double latitude,
                         int dayOfYear) const;
    // The same from the average-day VPD: relative humidity (%) and temperature (F) of the
    // observation give the dew point; the mean of maximum and minimum the temperature.
    double CalcGSIAvgVPD(double humidity, double temperature, double maxTemp, double minTemp,
                         double latitude, int dayOfYear) const;

    // Advances the window to the day (a day count from 30 December 1899 with the time of day as
    // its fraction) and stores the value.
    void AddDay(double date, double gsi);
    // The same for a date-time; a date that is not valid is not added.
    void AddDay(const COleDateTime& date, double gsi);

    double GetWindowAverage() const;
    double GetHerbMoisture();
    double GetWoodyMoisture() const;

    bool UsesVPDAvg() const { return m_bUseVPDAvg; }
    int WindowLength() const { return m_nDaysAvg; }
    const std::vector<double>& Window() const { return m_window; }
    const LFIParameters& Parameters() const { return m_params; }

    // The ramp of a value between two limits (0 when the limits are equal).
    static double Ramp(double x, double lo, double hi);
    // The reversed ramp of the VPD.
    static double ReverseRamp(double x, double lo, double hi);

private:
    void Setup(int kind);

    CDatabase* m_pDatabase = nullptr; // not owned
    int m_nDaysAvg = 21;
    double m_dTMinMin = -2.0, m_dTMinMax = 5.0;
    double m_dVPDMin = 900.0, m_dVPDMax = 4100.0;
    double m_dDaylenMin = 36000.0, m_dDaylenMax = 39600.0;
    std::vector<double> m_window; // newest first; -1 marks a day without a value
    bool m_bUseVPDAvg = true;
    double m_dLastDate = 0.0;
    bool m_bLastDateValid = false;
    LFIParameters m_params;
    double m_dHerbSlope = 0.0, m_dHerbIntercept = 0.0;
    double m_dWoodySlope = 0.0, m_dWoodyIntercept = 0.0;
    unsigned char m_bAnnualHerb = 0;
    unsigned char m_bGreenupReached = 0;
    unsigned char m_b120Reached = 0;
    unsigned char m_bGreenPhase = 0;
    double m_dYesterdayHerb = -1.0;
};
