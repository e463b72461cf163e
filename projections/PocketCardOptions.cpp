/*
 * Gathers everything a pocket card is drawn from into one options object. The two public loaders
 * take different settings sets, so RowOf first copies either into a CardRow and Load then does the
 * work for both. Load joins that row with the run's working set, the climate table's names, the
 * fuel model, the logo and the values found on the fire dates. It starts by freeing the logo and
 * the year-to-date run, so SetYearToDate has to be called after loading, not before.
 */
#include "projections/PocketCardOptions.h"

#include "db/Filters.h"
#include "vornex/FuelModelNames.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "projections/PocketCardSet.h"
#include "reports/SeasonReport.h"
#include "runs/RunSets.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace
{

// The one reader shared by all loads, empty until SetPocketCardLogoReader fills it; Load tests for
// that before calling it.
PocketCardLogoReader& LogoReader()
{
    static PocketCardLogoReader reader;
    return reader;
}

std::string TrimRightBlanks(const std::string& text)
{
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string TrimBlanks(const std::string& text)
{
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// The sizes are compared first so that std::equal cannot run past the end of `b`. The characters
// are taken as unsigned because std::tolower is undefined for negative values.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](unsigned char x, unsigned char y)
                                              { return std::tolower(x) == std::tolower(y); });
}

// The fuel model the card names: that of the run's station, or of the first member of its SIG,
// as the run took them. Only the fire-danger library's outputs (SC, ERC, BI, KBDI, IC, FM1 to
// X1000) name a model.
std::string FuelModelText(const CClimAnalysis& analysis, int variableId)
{
    // The ids here are 0-based, one less than the VarID of the climate table, so 11 to 22 stand
    // for VarID 12 to 23.
    if (variableId < 11 || variableId > 22 || !analysis.Database())
        return {};
    const std::vector<RunStation> stations =
        analysis.WorkingSetRow() ? RunStationsOf(*analysis.WorkingSetRow())
                                 : ReadRunStations(analysis.Database(), analysis.WorkingSet().key);
    if (stations.empty() || !stations.front().found)
        return {};
    const std::string model = TrimBlanks(stations.front().nfdrsFM);
    if (model.empty())
        return {};
    // Only the first non-blank character counts and its case does not matter: " g2" is looked up
    // as 'G'.
    return FuelModelName(static_cast<char>(std::toupper(static_cast<unsigned char>(model[0]))));
}

// The columns both loaders read, whichever table they come from.
struct CardRow
{
    std::string area, bitmap, index, pastExperience, extraVar, line1, line2, line3, respAgency;
    std::string fire1, fire2, fire3;
    COleDateTime fire1Date, fire2Date, fire3Date;
    long year1 = 0, year2 = 0, rh = 0, temp = 0, wind = 0, liveFM = 0, cp = 0;
    long red = 0, green = 0, yellow = 0;
    bool nwcg = false;
};

// A template because the two sets are separate types that merely share member names; a column
// added to the card must exist in both.
template <typename Set> CardRow RowOf(const Set& s)
{
    CardRow r;
    r.area = s.m_FireDangerArea;
    r.bitmap = s.m_AreaBitmap;
    r.index = s.m_Index;
    r.pastExperience = s.m_PastExperience;
    r.extraVar = s.m_ExtraVar;
    r.line1 = s.m_Line1;
    r.line2 = s.m_Line2;
    r.line3 = s.m_Line3;
    r.respAgency = s.m_RespAgency;
    r.fire1 = s.m_Fire1;
    r.fire2 = s.m_Fire2;
    r.fire3 = s.m_Fire3;
    r.fire1Date = s.m_Fire1Date;
    r.fire2Date = s.m_Fire2Date;
    r.fire3Date = s.m_Fire3Date;
    r.year1 = s.m_Year1;
    r.year2 = s.m_Year2;
    r.rh = s.m_RH;
    r.temp = s.m_Temp;
    r.wind = s.m_WindSpeed;
    r.liveFM = s.m_LiveFM;
    r.cp = s.m_CP;
    r.red = s.m_pcRyVal;
    r.green = s.m_pcGyVal;
    r.yellow = s.m_pcYVal;
    r.nwcg = s.m_NWCGStd;
    return r;
}

// Brings a year into first..last: in a run of 1990 to 2020, an unset 0 becomes 1990 and 2035
// becomes 2020.
short ClampYear(long year, int first, int last)
{
    int y = static_cast<short>(year);
    if (y < first)
        y = first;
    if (y > last)
        y = last;
    return static_cast<short>(y);
}

void Load(const CClimAnalysis& analysis, CDatabase* settingsDb, const CardRow& row, int variableId,
          CPocketCardOptions& o)
{
    // Clears the previous card's logo first, since the code below sets one only when a picture is
    // actually read.
    o.FreeData();
    o.m_strDatabaseName = settingsDb ? settingsDb->GetDatabaseName() : std::string();

    CDatabase* db = analysis.Database();
    CClimateSet climate(db);
    climate.SetSortOrder(0);
    climate.Open();
    // VarID is 1-based and variableId 0-based, hence the + 1. The loop stops on the match, leaving
    // the set in mid-table.
    for (; !climate.IsEOF(); climate.MoveNext())
        if (climate.m_VarID == variableId + 1)
        {
            o.m_strVariableName = climate.m_VariableName;
            o.m_strShortName = climate.m_ShortName;
            break;
        }
    o.m_dCriticalPercentile = row.cp / 100.0;
    const std::string extra = TrimBlanks(row.extraVar);
    if (!extra.empty())
    {
        o.m_strExtraVar = extra;
        o.m_nExtraVarKind = 1; // a name the options do not hold reads "over"
        // The search above may have stopped anywhere, so this one restarts from the top. A set at
        // both BOF and EOF is empty and has no first row to move to.
        if (!climate.IsBOF() || !climate.IsEOF())
            climate.MoveFirst();
        for (; !climate.IsEOF(); climate.MoveNext())
            if (EqualNoCase(TrimBlanks(climate.m_VariableName), extra))
            {
                o.m_nExtraVarKind = ExtraVarKind(climate.m_VarID);
                break;
            }
    }
    climate.Close();

    const ClimWorkingSet& ws = analysis.WorkingSet();
    o.m_nStartYear = ws.startYear;
    o.m_nEndYear = ws.endYear;
    o.m_strArea = row.area;
    o.m_strBitmapPath = TrimRightBlanks(row.bitmap);
    o.m_strStamp = reports::FormatVersionStamp();
    if (!o.m_strBitmapPath.empty() && LogoReader())
    {
        // Read into a local image so that a failed or empty read leaves the card without a logo.
        // The rectangle is measured on m_logo because the local has been moved from by then.
        graphs::Image logo;
        if (LogoReader()(o.m_strBitmapPath, logo) && !logo.IsEmpty())
        {
            o.m_logo = std::move(logo);
            o.m_rcLogo = {0, 0, o.m_logo.width, o.m_logo.height};
        }
    }
    o.m_strFuelModel = FuelModelText(analysis, variableId);
    o.m_strIndex = row.index;
    o.m_strPastExperience = row.pastExperience;
    o.m_nRH = static_cast<short>(row.rh);
    o.m_nTemp = static_cast<short>(row.temp);
    o.m_nWindSpeed = static_cast<short>(row.wind);
    o.m_nExtraThreshold = static_cast<short>(row.liveFM);

    const int periods = analysis.GetPeriodCount();
    // The years to remember are held to the span of the run's periods, from the first one's start
    // to the last one's end; without periods the working set's years serve instead.
    const int firstYear = periods > 0 ? analysis.GetPeriodStart(0).GetYear() : ws.startYear;
    const int lastYear = periods > 0 ? analysis.GetPeriodEnd(periods - 1).GetYear() : ws.endYear;
    o.m_nYear1 = ClampYear(row.year1, firstYear, lastYear);
    o.m_nYear2 = ClampYear(row.year2, firstYear, lastYear);
    o.m_nPeriodLength = ParsePeriodLength(ws.periodLength);
    o.m_nPeriods = periods;
    o.m_nVariableId = variableId;
    o.m_nGreenPct = static_cast<int>(row.green);
    o.m_nRedPct = static_cast<int>(row.red);
    o.m_nYellowPct = static_cast<int>(row.yellow);
    o.m_strFire1 = TrimRightBlanks(row.fire1);
    o.m_strFire2 = TrimRightBlanks(row.fire2);
    o.m_strFire3 = TrimRightBlanks(row.fire3);
    o.m_dtFire1Date = row.fire1Date;
    o.m_dtFire2Date = row.fire2Date;
    o.m_dtFire3Date = row.fire3Date;
    o.m_strLine1 = row.line1;
    o.m_strLine2 = row.line2;
    o.m_strLine3 = row.line3;
    o.m_bNWCGStandard = row.nwcg ? 1 : 0;
    o.m_strRespAgency = row.respAgency;
    // Looked up only for fires whose name is not blank, and only after the names and dates above
    // are stored. A date the run cannot answer gives -1.
    if (!o.m_strFire1.empty())
        o.m_dFire1Value = GetValueOnDate(analysis, variableId, o.m_dtFire1Date);
    if (!o.m_strFire2.empty())
        o.m_dFire2Value = GetValueOnDate(analysis, variableId, o.m_dtFire2Date);
    if (!o.m_strFire3.empty())
        o.m_dFire3Value = GetValueOnDate(analysis, variableId, o.m_dtFire3Date);
}

} // namespace

CPocketCardOptions::~CPocketCardOptions() = default;

void CPocketCardOptions::FreeData()
{
    m_logo = graphs::Image();
    m_rcLogo = graphs::Rect();
    m_pYearToDate.reset();
}

// Depends on m_nVariableId, so the options must be loaded first. The pointer leads into the run
// held here and must not be kept past FreeData or another SetYearToDate.
const std::vector<CPeriodBin>* CPocketCardOptions::YearToDateBins() const
{
    if (!m_pYearToDate || !m_pYearToDate->HasBins(m_nVariableId))
        return nullptr;
    return &m_pYearToDate->Bins(m_nVariableId);
}

const std::string& FuelModelName(char letter)
{
    // One name per letter A..U; M, which is no model, and other characters have none.
    static const std::array<std::string, 21> names = []
    {
        std::array<std::string, 21> byLetter;
        // The first character of an entry is its index ('C' goes to slot 2), so every entry has to
        // begin with a letter from A to U. Letters without an entry keep an empty name.
        for (const char* entry : vornex::FuelModelEntries())
            byLetter[static_cast<std::size_t>(entry[0] - 'A')] = entry;
        return byLetter;
    }();
    static const std::string none;
    if (letter < 'A' || letter > 'U')
        return none;
    return names[static_cast<std::size_t>(letter - 'A')];
}

// Affects later loads only; an empty function turns logos off again.
void SetPocketCardLogoReader(PocketCardLogoReader reader)
{
    LogoReader() = std::move(reader);
}

// Works on the 1-based VarID, not the 0-based id used elsewhere here. Neighbours can differ: 23
// gives 0, 24 gives 2, and 11 to 16 fall through to 1.
int ExtraVarKind(int varId)
{
    if ((varId >= 5 && varId <= 10) || (varId >= 17 && varId <= 23))
        return 0;
    if (varId == 24 || varId == 33)
        return 2;
    return 1;
}

double GetValueOnDate(const CClimAnalysis& analysis, int id, const COleDateTime& date)
{
    if (!analysis.HasBins(id) || !date.IsValid())
        return -1.0;
    // 29 February counts as 28 February.
    const int day = date.GetMonth() == 2 && date.GetDay() == 29 ? 28 : date.GetDay();
    // The period is found from month and day alone; the year then picks the value within that
    // period's bin.
    const int period = analysis.GetPeriodIndex(date.GetMonth(), day);
    const CPeriodBin* bin = analysis.GetBin(id, period);
    const CPeriodBin* first = analysis.GetBin(id, 0);
    if (!bin || !first)
        return -1.0;
    // Years are counted from the start of the first period: if that is 1990, a fire in 1994 has
    // index 4. Dates before or after the run fall outside the bin's years.
    const int yearIndex = date.GetYear() - first->GetStartDate().year;
    if (yearIndex < 0 || yearIndex >= bin->GetYears())
        return -1.0;
    double mean = 0.0;
    // YearMean returns false when that year has no value in the period, which keeps a missing
    // value from being reported as 0.
    return bin->YearMean(yearIndex, mean) ? mean : -1.0;
}

void LoadPocketCardOptions(const CClimAnalysis& analysis, const CPocketCardSet& settings,
                           int variableId, CPocketCardOptions& options)
{
    Load(analysis, settings.m_pDatabase, RowOf(settings), variableId, options);
}

void LoadRunPocketCardOptions(const CClimAnalysis& analysis, const CRunPocketCardSet& settings,
                              CPocketCardOptions& options)
{
    Load(analysis, settings.m_pDatabase, RowOf(settings), static_cast<int>(settings.m_varID),
         options);
}
