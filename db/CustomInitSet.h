// The custom yearly initialisations of stations and SIGs.
#pragma once

#include <string>

#include "db/Recordset.h"

// cvrInit: custom yearly initial values of the fire-danger computations per station or SIG
// and year. GreenJulian is a date-time; the computations take its day of the year.
class CCustomInitSet : public CRecordset
{
public:
    explicit CCustomInitSet(CDatabase* pDatabase);
    ~CCustomInitSet() override;

    std::string m_SIG_Station;
    long m_Year = 0;
    COleDateTime m_GreenJulian;
    long m_StartKBDI = 0;
    float m_Start1000 = 0.0f;
    float m_FFMC = 0.0f;
    float m_DMC = 0.0f;
    float m_DC = 0.0f;
    bool m_Enabled = false;
    COleDateTime m_StartUpDay;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrInit]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
