#include "db/PocketCardColumns.h"

#include "db/Recordset.h"

void PocketCardColumns::ExchangePocketCardColumns(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[FireDangerArea]", m_FireDangerArea);
    RFX_Text(pFX, "[AreaBitmap]", m_AreaBitmap);
    RFX_Text(pFX, "[Index]", m_Index);
    RFX_Text(pFX, "[FuelModelName]", m_FuelModelName);
    RFX_Long(pFX, "[Year1]", m_Year1);
    RFX_Long(pFX, "[Year2]", m_Year2);
    RFX_Text(pFX, "[Fire1]", m_Fire1);
    RFX_Text(pFX, "[Fire2]", m_Fire2);
    RFX_Text(pFX, "[Fire3]", m_Fire3);
    RFX_Double(pFX, "[Fire1Value]", m_Fire1Value);
    RFX_Double(pFX, "[Fire2Value]", m_Fire2Value);
    RFX_Double(pFX, "[Fire3Value]", m_Fire3Value);
    RFX_Date(pFX, "[Fire1Date]", m_Fire1Date);
    RFX_Date(pFX, "[Fire2Date]", m_Fire2Date);
    RFX_Date(pFX, "[Fire3Date]", m_Fire3Date);
    RFX_Text(pFX, "[Line1]", m_Line1);
    RFX_Text(pFX, "[Line2]", m_Line2);
    RFX_Text(pFX, "[Line3]", m_Line3);
    RFX_Long(pFX, "[WindSpeed]", m_WindSpeed);
    RFX_Long(pFX, "[RH]", m_RH);
    RFX_Long(pFX, "[Temp]", m_Temp);
    RFX_Long(pFX, "[LiveFM]", m_LiveFM);
    RFX_Text(pFX, "[PastExperience]", m_PastExperience, 6400, SQL_LONGVARCHAR);
    RFX_Text(pFX, "[SIG/Station]", m_SIGStation);
    RFX_Long(pFX, "[pcRyVal]", m_pcRyVal);
    RFX_Long(pFX, "[pcGyVal]", m_pcGyVal);
    RFX_Long(pFX, "[pcYVal]", m_pcYVal);
    RFX_Text(pFX, "[ExtraVar]", m_ExtraVar);
    RFX_Long(pFX, "[CP]", m_CP);
    RFX_Bool(pFX, "[NWCGStd]", m_NWCGStd);
    RFX_Text(pFX, "[RespAgency]", m_RespAgency);
}
