/*
 * Ties the members of the graph defaults record to their table columns through one exchange list,
 * which serves both reading the row and storing an edited one, and turns the stored image type
 * into a file extension.
 */
#include "graphs/GraphSet.h"

CGraphSet::CGraphSet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    // Must equal the number of RFX calls in DoFieldExchange, now 32; adding or removing a column
    // there means changing this too.
    m_nFields = 32;
    m_nDefaultType = dynaset;
}

void CGraphSet::DoFieldExchange(CFieldExchange* pFX)
{
    // Has to precede the RFX calls, since it marks the fields after it as columns and not as
    // parameters.
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Bool(pFX, "[Horizontal Lines]", m_HorizontalLines);
    RFX_Bool(pFX, "[Vertical Lines]", m_VerticalLines);
    RFX_Bool(pFX, "[Range Tics]", m_RangeTics);
    RFX_Bool(pFX, "[CP Tics]", m_CPTics);
    RFX_Long(pFX, "[Line Width]", m_LineWidth);
    RFX_Text(pFX, "[Horizontal Line Style]", m_HorizontalLineStyle);
    RFX_Text(pFX, "[Vertical Line Style]", m_VerticalLineStyle);
    RFX_Long(pFX, "[LineColor]", m_LineColor);
    RFX_Bool(pFX, "[InitBargraph]", m_InitBargraph);
    RFX_Bool(pFX, "[Mins]", m_Mins);
    RFX_Long(pFX, "[MinsColor]", m_MinsColor);
    RFX_Long(pFX, "[MinsWidth]", m_MinsWidth);
    RFX_Bool(pFX, "[Maxs]", m_Maxs);
    RFX_Long(pFX, "[MaxsColor]", m_MaxsColor);
    RFX_Long(pFX, "[MaxsWidth]", m_MaxsWidth);
    RFX_Bool(pFX, "[CP1]", m_CP1);
    RFX_Long(pFX, "[CP1Color]", m_CP1Color);
    RFX_Long(pFX, "[CP1Width]", m_CP1Width);
    RFX_Bool(pFX, "[CP2]", m_CP2);
    RFX_Long(pFX, "[CP2Color]", m_CP2Color);
    RFX_Long(pFX, "[CP2Width]", m_CP2Width);
    RFX_Long(pFX, "[Cause]", m_Cause);
    RFX_Bool(pFX, "[FD]", m_FD);
    RFX_Bool(pFX, "[LFD]", m_LFD);
    RFX_Bool(pFX, "[MFD]", m_MFD);
    RFX_Long(pFX, "[LFDAcres]", m_LFDAcres);
    RFX_Long(pFX, "[MFDFires]", m_MFDFires);
    RFX_Bool(pFX, "[AutoSave]", m_AutoSave);
    RFX_Long(pFX, "[AutoSaveWidth]", m_AutoSaveWidth);
    RFX_Long(pFX, "[AutoSaveHeight]", m_AutoSaveHeight);
    RFX_Long(pFX, "[AutoSaveFileType]", m_AutoSaveFileType);
    RFX_Text(pFX, "[AutoSaveLocation]", m_AutoSaveLocation);
}

std::string CGraphSet::GetAutoSaveExtension() const
{
    switch (m_AutoSaveFileType)
    {
    case 0:
        return "BMP";
    case 1:
        return "GIF";
    case 2:
        return "JPG";
    // Takes 3, the member's initial value, along with codes outside 0 to 3, so the result is never
    // empty.
    default:
        return "PNG";
    }
}
