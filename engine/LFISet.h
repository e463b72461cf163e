// Record set on cvrLFI: the live-fuel-index parameters of one SIG or station per row, and the
// user's defaults in the row "######".
#pragma once

#include "db/Recordset.h"
#include "engine/LFIEngine.h"

#include <string>

class CLFISet : public CRecordset
{
public:
    explicit CLFISet(CDatabase* pDatabase);

    std::string GetDefaultSQL() override { return "[cvrLFI]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Copies the non-null columns of the current row over the given parameters.
    void ReadInto(LFIParameters& p) const;
    // Assigns every column of the current row (between AddNew or Edit and Update) from
    // another set's current row, leaving null columns unassigned.
    void CopyColumnsFrom(const CLFISet& other);

    std::string m_SIG_Station = "######";
    long m_LFIdaysAvg = 21;
    double m_TMinMin = -2.0, m_TMinMax = 5.0;
    double m_VPDMin = 900.0, m_VPDMax = 4100.0;
    double m_DaylenMin = 36000.0, m_DaylenMax = 39600.0;
    bool m_UseVPDAvg = true;
    bool m_HerbUseVPDAvg = true;
    long m_HerbDaysAvg = 21;
    double m_HerbMaxGSI = 1.0, m_HerbGreenup = 0.5;
    double m_HerbMax = 250.0, m_HerbMin = 30.0;
    double m_HerbTMinMin = -2.0, m_HerbTMinMax = 5.0;
    double m_HerbVPDMin = 900.0, m_HerbVPDMax = 4100.0;
    double m_HerbDaylenMin = 36000.0, m_HerbDaylenMax = 39600.0;
    long m_WoodyDaysAvg = 21;
    bool m_WoodyUseVPDAvg = true;
    double m_WoodyMax = 250.0, m_WoodyMin = 60.0;
    double m_WoodyMaxGSI = 1.0, m_WoodyGreenup = 0.5;
    double m_WoodyTMinMin = -2.0, m_WoodyTMinMax = 5.0;
    double m_WoodyVPDMin = 900.0, m_WoodyVPDMax = 4100.0;
    double m_WoodyDaylenMin = 36000.0, m_WoodyDaylenMax = 39600.0;
};
