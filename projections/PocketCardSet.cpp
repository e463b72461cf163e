/*
 * Looks up the settings row of one key and, if there is none, stores a row of defaults and queries
 * again, so that callers end up standing on a row in both cases.
 */
#include "projections/PocketCardSet.h"

#include "db/Database.h"

CPocketCardSet::CPocketCardSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 31;
    m_nDefaultType = dynaset;
}

void CPocketCardSet::DoFieldExchange(CFieldExchange* pFX)
{
    ExchangePocketCardColumns(pFX);
}

int CPocketCardSet::FindOrCreate(const std::string& key)
{
    m_strSort = "[SIG/Station]";
    m_strFilter = "[SIG/Station] = " + SqlQuote(key);
    Open();
    if (IsBOF() || IsEOF())
    {
        AddNew();
        m_SIGStation = key;
        m_FireDangerArea = "(Fire Danger Area)";
        m_Index = "Burning Index";
        m_Line1 = "(Fire Danger Area)";
        m_Line2 = "(Forecast Zone)";
        m_Line3 = "(Weather Station)";
        m_PastExperience = "(Past and Local Experience)";
        m_WindSpeed = 15;
        m_RH = 25;
        m_Temp = 90;
        m_LiveFM = 100;
        m_pcRyVal = 70;
        m_pcGyVal = 20;
        m_pcYVal = 10;
        m_CP = 90;
        m_NWCGStd = false;
        m_RespAgency = "Unknown";
        Update();
        // The added row does not become the current one by itself; running the same filter again
        // moves the set onto it.
        Requery();
    }
    return 0;
}
