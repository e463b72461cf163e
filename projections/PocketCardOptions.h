// The pocket-card data of a finished climatology run: the card settings of the station or SIG
// copied from its settings row (or from a saved run's copy), the names of the card's variable,
// the fuel model, the value of the card's variable on each fire's date, the area-locator logo
// and, when the current year is wanted on the card, the run of the current year.
//
// The card is always drawn from a run with one-day periods of one variable.
#pragma once

#include "db/OleDateTime.h"
#include "engine/ClimAnalysis.h"
#include "graphs/Canvas.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class CPocketCardSet;
class CRunPocketCardSet;

class CPocketCardOptions
{
public:
    CPocketCardOptions() = default;
    virtual ~CPocketCardOptions();
    CPocketCardOptions(const CPocketCardOptions&) = delete;
    CPocketCardOptions& operator=(const CPocketCardOptions&) = delete;

    // Releases the logo and the year-to-date run.
    void FreeData();

    // The period bins of the year-to-date run for the card's variable, or null.
    const std::vector<CPeriodBin>* YearToDateBins() const;
    // Hands over the run of the current year (its bins are read, never changed).
    void SetYearToDate(std::unique_ptr<CClimAnalysis> run) { m_pYearToDate = std::move(run); }

    std::string m_strArea;
    std::string m_strBitmapPath;
    std::string m_strFuelModel; // shown at the foot of the lower graph, or empty
    std::string m_strIndex;
    std::string m_strPastExperience;
    short m_nRH = 0;
    short m_nTemp = 0;
    short m_nWindSpeed = 0;
    short m_nYear1 = 0;
    short m_nYear2 = 0;
    std::string m_strFire1;
    double m_dFire1Value = 0.0;
    COleDateTime m_dtFire1Date;
    std::string m_strFire2;
    double m_dFire2Value = 0.0;
    COleDateTime m_dtFire2Date;
    std::string m_strFire3;
    double m_dFire3Value = 0.0;
    COleDateTime m_dtFire3Date;
    int m_nPeriodLength = 0;
    int m_nPeriods = 0;
    std::string m_strStamp;
    int m_nExtraVarKind = 0; // 0 "less than", 1 "over", 2 "near"
    std::string m_strExtraVar;
    double m_dCriticalPercentile = 0.0; // CP / 100
    std::string m_strShortName;
    int m_nYellowPct = 0;
    int m_nGreenPct = 0;
    int m_nRedPct = 0;
    int m_nEndYear = 0;
    int m_nStartYear = 0;
    short m_nExtraThreshold = 0;
    int m_bNWCGStandard = 0;
    std::string m_strLine3;
    std::string m_strLine2;
    std::string m_strLine1;
    std::string m_strVariableName;
    std::string m_strRespAgency;
    std::string m_strDatabaseName;
    int m_nVariableId = 0;
    // The area-locator picture (empty when none was read) and {0, 0, width, height} of it.
    graphs::Image m_logo;
    graphs::Rect m_rcLogo;

private:
    std::unique_ptr<CClimAnalysis> m_pYearToDate;
};

// The fuel-model captions by model letter 'A'..'U' ('M' has none).
const std::string& FuelModelName(char letter);

// Reads the area-locator picture of a card. The user interface installs one that reads bitmap
// files and reports a missing file; without one a card has no logo.
using PocketCardLogoReader = std::function<bool(const std::string& path, graphs::Image& image)>;
void SetPocketCardLogoReader(PocketCardLogoReader reader);

// The value of variable `id` on `date` in the run: the mean of that date's period in that year
// (with one-day periods the day's value); -1 when no period holds the date, its year lies
// outside the run or has no value there.
double GetValueOnDate(const CClimAnalysis& analysis, int id, const COleDateTime& date);

// Fills the card data from the settings row the set stands on and from the finished run of
// variable `variableId` (0-based). Database errors pass on as CDBException.
void LoadPocketCardOptions(const CClimAnalysis& analysis, const CPocketCardSet& settings,
                           int variableId, CPocketCardOptions& options);
// The same from a saved run's copy of the settings; the variable is the row's varID.
void LoadRunPocketCardOptions(const CClimAnalysis& analysis, const CRunPocketCardSet& settings,
                              CPocketCardOptions& options);

// How the extra threshold of a variable reads, by its VarID (variable id + 1): 0 "less than"
// for humidities, precipitation and fuel moistures, 2 "near" for the directions, else 1 "over".
int ExtraVarKind(int varId);
