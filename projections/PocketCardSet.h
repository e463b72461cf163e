// The pocket-card settings of a station or SIG: one row of cvrPocketCard per working-set key
// (a station id, or "SIG - " and the SIG name), created with default values the first time a
// card is asked for, edited by the pocket-card dialog and read into a run's card data.
#pragma once

#include "db/OleDateTime.h"
#include "db/Recordset.h"

#include <string>

class CPocketCardSet : public CRecordset
{
public:
    explicit CPocketCardSet(CDatabase* pDatabase);

    std::string m_FireDangerArea;
    std::string m_AreaBitmap;
    std::string m_Index;
    std::string m_FuelModelName; // never written or read
    long m_Year1 = 0;
    long m_Year2 = 0;
    std::string m_Fire1; // " " when the fire is not set
    std::string m_Fire2;
    std::string m_Fire3;
    double m_Fire1Value = 0.0; // written as 0; the card computes each fire's value
    double m_Fire2Value = 0.0;
    double m_Fire3Value = 0.0;
    COleDateTime m_Fire1Date;
    COleDateTime m_Fire2Date;
    COleDateTime m_Fire3Date;
    std::string m_Line1;
    std::string m_Line2;
    std::string m_Line3;
    long m_WindSpeed = 0;
    long m_RH = 0;
    long m_Temp = 0;
    long m_LiveFM = 0;
    std::string m_PastExperience; // up to 6400 characters
    std::string m_SIGStation;     // [SIG/Station], the key
    long m_pcRyVal = 0;           // red band, percent of the plot height
    long m_pcGyVal = 0;           // green band
    long m_pcYVal = 0;            // yellow band
    std::string m_ExtraVar;       // padded to 30 characters by the table
    long m_CP = 0;                // critical percentile 1..99
    bool m_NWCGStd = false;
    std::string m_RespAgency;

    std::string GetDefaultConnect() override { return {}; }
    std::string GetDefaultSQL() override { return "[cvrPocketCard]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // Opens the set on the row of `key`, adding it with the default settings when the key has
    // none. Returns 0; database errors pass on as CDBException.
    int FindOrCreate(const std::string& key);
};
