// The 31 columns of a pocket card's settings, shared by the settings table (cvrPocketCard, one
// row per station or SIG) and its saved-run copy (cvrRunPocketCard, which puts the run and the
// variable in front). Each record set derives from CRecordset and from this, and exchanges
// these columns in this order.
#pragma once

#include "db/OleDateTime.h"

#include <string>

class CFieldExchange;

struct PocketCardColumns
{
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
    std::string m_SIGStation;     // [SIG/Station], the key of the settings
    long m_pcRyVal = 0;           // red band, percent of the plot height
    long m_pcGyVal = 0;           // green band
    long m_pcYVal = 0;            // yellow band
    std::string m_ExtraVar;       // padded to 30 characters by the table
    long m_CP = 0;                // critical percentile 1..99
    bool m_NWCGStd = false;
    std::string m_RespAgency;

    // Binds the 31 columns, in table order, as output columns.
    void ExchangePocketCardColumns(CFieldExchange* pFX);
};
