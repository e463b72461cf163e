#include "db/ReportOptionsSet.h"

#include "db/Filters.h"
#include "db/StationSets.h"
#include "db/WorkingSet.h"
#include "platform/TextCoding.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

using textcoding::Padded;

namespace
{

const char kRule[] = "------------------------------------------------------\n";

// printf into a std::string.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (size > 0)
    {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return out;
}

const char* YesNo(long value)
{
    return value != 0 ? "Y" : "N";
}

// A key longer than six characters names a SIG ("SIG - " and the name).
bool IsSigKey(const std::string& key)
{
    return filters::IsSigEntry(key);
}

std::string SigNameOfKey(const std::string& key)
{
    return filters::IsSigEntry(key) ? key.substr(6) : std::string();
}

// The calculated state-of-weather usage codes of one station (cvrSowOptions). Only the two
// columns the header shows are bound.
class CHeaderSowOptionsSet : public CRecordset
{
public:
    explicit CHeaderSowOptionsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
    {
        m_nFields = 2;
        m_nDefaultType = dynaset;
    }
    long m_SOW_Usage = 0;
    long m_WetFlag_Usage = 0;
    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrSowOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[SOW_Usage]", m_SOW_Usage);
        RFX_Long(pFX, "[WetFlag_Usage]", m_WetFlag_Usage);
    }
};

// Opens the WxStation row of a station id (cut to its six-character key).
void OpenStation(CSIGStationSet& station, const std::string& id)
{
    station.m_strFilter = filters::EqualsText("StationID", filters::StationKey(id));
    station.Open();
}

// One station block. A station without a WxStation row is shown as a row of nulls.
void AppendStationBlock(std::string& text, CDatabase* db, const std::string& id, bool sigMember,
                        CHeaderSowOptionsSet& sow)
{
    CSIGStationSet station(db);
    OpenStation(station, id);
    const bool found = !station.IsEOF();

    std::string stationId = found ? station.m_StationID : id;
    std::string name, fuelModel, aspect, slopePosition, green, freeze, dormancy;
    long use88 = 0, slopeClass = 0, climateClass = 0, kbdi = 0, fm1eq10 = 0, herbAnnual = 0,
         deciduous = 0, elevation = 0;
    double start1000 = 0.0, avgPrecip = 0.0, latitude = 0.0;
    bool hasLongitude = false, useStick = true;
    double longitude = 0.0;
    if (found)
    {
        name = station.m_Name;
        fuelModel = station.m_NFDRSFM;
        use88 = station.m_Use88;
        slopeClass = station.m_SlopeCls;
        climateClass = station.m_ClimateCls;
        green = station.m_GreenJulian.IsValid() ? station.m_GreenJulian.Format("%m/%d") : "";
        freeze = station.m_FreezeJulian.IsValid() ? station.m_FreezeJulian.Format("%m/%d") : "";
        kbdi = station.m_StartKBDI;
        start1000 = station.m_Start1000;
        avgPrecip = station.m_AvgPrecip;
        fm1eq10 = station.m_FM1Eq10;
        herbAnnual = station.m_HerbAnnual;
        deciduous = station.m_Deciduous;
        aspect = station.m_Aspect;
        slopePosition = station.m_PsnOnSlope;
        elevation = station.m_Elevation;
        latitude = station.m_LatDegrees;
        hasLongitude = !station.IsFieldNull(&station.m_LonDegrees);
        longitude = station.m_LonDegrees;
        // A null UseStick counts as on, as in the daily computation.
        useStick = station.IsFieldNull(&station.m_UseStick) || station.m_UseStick != 0;
        if (!station.IsFieldNull(&station.m_UseDormant) && station.m_UseDormant != 0 &&
            station.m_DormantJulian.IsValid())
            dormancy = station.m_DormantJulian.Format("%m/%d");
    }
    station.Close();

    text += kRule;
    text += "Station Details:\n";
    text += Format("   %s %s   Fuel model: %s   (Use 88?: %s)\n\n", stationId.c_str(),
                   Padded(name, 20, true).c_str(), fuelModel.c_str(), YesNo(use88));
    text += Format("   Slope class: %d   Climate class: %d   Greenup: %s   Freeze: %s\n",
                   static_cast<int>(slopeClass), static_cast<int>(climateClass), green.c_str(),
                   freeze.c_str());
    if (sigMember)
        text += Format("   Start KBDI: %3d  Start FM1000:  %.0f  Avg. Precip: %.2f\n",
                       static_cast<int>(kbdi), start1000, avgPrecip);
    else
        text += Format("   Start KBDI: %3d  Start FM1000:%.0f   Avg. Precip: %.2f\n",
                       static_cast<int>(kbdi), start1000, avgPrecip);
    text += Format("   FM1 = FM10?  %s   Herb Annual?   %s   Deciduous?  %s\n", YesNo(fm1eq10),
                   YesNo(herbAnnual), YesNo(deciduous));
    text += Format("   Aspect:      %s   Slope posit.:  %s   Elevation: %4d\n", aspect.c_str(),
                   slopePosition.c_str(), static_cast<int>(elevation));
    text += Format("   Latitude:   %3.2f   ", latitude);
    if (hasLongitude)
        text += Format("Longitude: %3.2f\n", longitude);
    else
        text += "Longitude: NA\n";
    text += useStick ? "   Weighed Stick Moistures Used:   Yes\n"
                     : "   Weighed Stick Moistures Used:   No\n";
    if (!dormancy.empty())
        text += Format("   Dormancy Date Used: %s\n", dormancy.c_str());

    // The state-of-weather options of the station: the set is opened once per header and
    // re-queried with each station's filter.
    sow.m_strFilter = filters::EqualsText("SIG_Station", filters::StationKey(stationId));
    if (sow.IsOpen())
        sow.Requery();
    else
        sow.Open();
    // The lines say what the fire-danger computation does for the station: it reads the codes
    // of the station's row, a null code as 0, and a station without a row as one with both
    // codes 0 (its row is made with them when it is first computed); 1 takes the calculated
    // value only, 2 the observed value only, and every other code the observed value, or the
    // calculated one when the observed value is missing.
    long sowUsage = 0, wetUsage = 0;
    if (!sow.IsEOF())
    {
        sowUsage = sow.m_SOW_Usage;
        wetUsage = sow.m_WetFlag_Usage;
    }
    switch (sowUsage)
    {
    case 1:
        text += "   SOW:       Use Only SR_SOW\n";
        break;
    case 2:
        text += "   SOW:       Never Use SR_SOW\n";
        break;
    default:
        text += "   SOW:       Use SR_SOW if SOW is Missing\n";
        break;
    }
    switch (wetUsage)
    {
    case 1:
        text += "   WetFlag:   Use Only SR_WetFlag\n";
        break;
    case 2:
        text += "   WetFlag:   Never Use SR_WetFlag\n";
        break;
    default:
        text += "   WetFlag:   Use SR_WetFlag if WetFlag is Missing\n";
        break;
    }
}

} // namespace

// ---- CReportOptionsSet ----

CReportOptionsSet::CReportOptionsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 5;
    m_nDefaultType = dynaset;
}

CReportOptionsSet::~CReportOptionsSet() = default;

void CReportOptionsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Bool(pFX, "[WorkingSet]", m_WorkingSet);
    RFX_Bool(pFX, "[AnnualFilter]", m_AnnualFilter);
    RFX_Bool(pFX, "[SIGStation]", m_SIGStation);
    RFX_Bool(pFX, "[Addtl]", m_Addtl);
    RFX_Long(pFX, "[Delimiter]", m_Delimiter);
}

void CReportOptionsSet::AppendHeader(std::string* text, CCorvathSet* workingSet) const
{
    if (!text || !workingSet)
        return;
    // Each block is written into a text of its own and appended when it is complete.
    if (m_WorkingSet)
    {
        std::string part;
        AppendWorkingSet(&part, workingSet);
        *text += part;
    }
    if (m_AnnualFilter)
    {
        std::string part;
        AppendAnnualFilter(&part, workingSet);
        *text += part;
    }
    if (m_SIGStation)
    {
        std::string part;
        AppendStationDetails(&part, workingSet->m_SIGStation, workingSet);
        *text += part;
    }
    *text += "\n";
}

// A run's copy of its working set holds its blocks as they stood when the run was made
// (CopyOfRun); any other working set is read now.
void CReportOptionsSet::AppendWorkingSet(std::string* text, CCorvathSet* workingSet)
{
    if (!text || !workingSet)
        return;
    if (workingSet->m_pHeldHeader)
    {
        *text += workingSet->m_pHeldHeader->workingSet;
        return;
    }
    const std::string& key = workingSet->m_SIGStation;
    *text += kRule;
    *text += "Active Working Set:\n";
    if (IsSigKey(key))
    {
        // The group the run used, whole: "SIG - " and its name as SIG names are compared (20
        // characters), padded to 20 but never cut there.
        const std::string group = "SIG - " + filters::SigKey(SigNameOfKey(key));
        *text += Format("   SIG:     %s\n",
                        textcoding::Characters(group) < 20 ? Padded(group, 20, true).c_str()
                                                           : group.c_str());
    }
    else
    {
        CSIGStationSet station(workingSet->m_pDatabase);
        OpenStation(station, key);
        const std::string name = station.IsEOF() ? std::string() : station.m_Name;
        station.Close();
        *text += Format("   Station: %s  - %s\n", key.c_str(), Padded(name, 20, true).c_str());
    }
    *text += Format("   Data years:  %d - %d\n", static_cast<int>(workingSet->m_StartYear),
                    static_cast<int>(workingSet->m_EndYear));
    *text += Format("   Analysis Period Length: %s %s\n", workingSet->m_PeriodLength.c_str(),
                    workingSet->m_PeriodUnit.c_str());
}

void CReportOptionsSet::AppendAnnualFilter(std::string* text, CCorvathSet* workingSet)
{
    if (!text || !workingSet)
        return;
    if (workingSet->m_pHeldHeader)
    {
        *text += workingSet->m_pHeldHeader->annualFilter;
        return;
    }
    *text += Format("   Annual filter dates:  %s %d  thru  %s %d\n",
                    workingSet->m_StartMonth.c_str(), static_cast<int>(workingSet->m_StartDay),
                    workingSet->m_EndMonth.c_str(), static_cast<int>(workingSet->m_EndDay));
}

void CReportOptionsSet::AppendStationDetails(std::string* text, std::string key,
                                             CCorvathSet* workingSet)
{
    if (!text || !workingSet)
        return;
    if (workingSet->m_pHeldHeader && key == workingSet->m_SIGStation)
    {
        *text += workingSet->m_pHeldHeader->stationDetails;
        return;
    }
    CDatabase* db = workingSet->m_pDatabase;
    CHeaderSowOptionsSet sow(db);
    if (IsSigKey(key))
    {
        // The members in table order; only the first 20 characters of the name take part.
        CStationInSIGSet members(db);
        members.m_strFilter = filters::EqualsText("SIG", filters::SigKey(SigNameOfKey(key)));
        members.Open();
        while (!members.IsEOF())
        {
            AppendStationBlock(*text, db, members.m_StationID, true, sow);
            members.MoveNext();
        }
        members.Close();
    }
    else
    {
        AppendStationBlock(*text, db, key, false, sow);
    }
    if (sow.IsOpen())
        sow.Close();
    *text += kRule;
}

std::string ReportHeaderText(CDatabase& db, CCorvathSet* workingSet)
{
    if (!workingSet)
        return "\n";
    std::string text;
    CReportOptionsSet options(&db);
    options.Open();
    if (!options.IsEOF())
        options.AppendHeader(&text, workingSet);
    else
        text += "\n";
    options.Close();
    return text;
}

// ---- CReportsSet ----

CReportsSet::CReportsSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 2;
    m_nDefaultType = dynaset;
}

CReportsSet::~CReportsSet() = default;

void CReportsSet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[reportID]", m_reportID);
    RFX_Text(pFX, "[reportName]", m_reportName);
}
