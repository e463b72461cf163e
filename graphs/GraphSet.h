// The stored defaults of the statistics graph and the batch auto-save settings of graph images:
// the single row of table cvrGraphOptions. The template database brings the row; the program
// never inserts one.
#pragma once

#include "db/Recordset.h"

#include <string>

class CGraphSet : public CRecordset
{
public:
    explicit CGraphSet(CDatabase* pDatabase);

    bool m_HorizontalLines = false;
    bool m_VerticalLines = false;
    bool m_RangeTics = false;
    bool m_CPTics = false;
    long m_LineWidth = 0;
    std::string m_HorizontalLineStyle;
    std::string m_VerticalLineStyle;
    long m_LineColor = 0;
    bool m_InitBargraph = false;
    bool m_Mins = false;
    long m_MinsColor = 0;
    long m_MinsWidth = 0;
    bool m_Maxs = false;
    long m_MaxsColor = 0;
    long m_MaxsWidth = 0;
    bool m_CP1 = false;
    long m_CP1Color = 0;
    long m_CP1Width = 0;
    bool m_CP2 = false;
    long m_CP2Color = 0;
    long m_CP2Width = 0;
    long m_Cause = 0; // fire cause of the markers: 0 all, 1 lightning, 2 human
    bool m_FD = false;
    bool m_LFD = false;
    bool m_MFD = false;
    long m_LFDAcres = 0;
    long m_MFDFires = 0;
    bool m_AutoSave = false;
    long m_AutoSaveWidth = 0;
    long m_AutoSaveHeight = 0;
    long m_AutoSaveFileType = 3; // 0 BMP, 1 GIF, 2 JPG, 3 PNG
    std::string m_AutoSaveLocation;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrGraphOptions]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    // "BMP", "GIF", "JPG" or "PNG" for [AutoSaveFileType] 0 to 3; "PNG" for any other value.
    std::string GetAutoSaveExtension() const;
};
