// Record sets of the tables that hold the program's options and saved display settings.
// Each binds its table's columns by bracketed name in the fixed order below; members default as
// listed (text empty, numbers 0, flags false unless noted).
#pragma once

#include "db/Recordset.h"
// The single row of program options.
class CCVROptsSet : public CRecordset
{
public:
    explicit CCVROptsSet(CDatabase* pDatabase);
    long m_CP1 = 90;
    long m_CP1Color = 0;
    long m_CP2 = 80;
    long m_CP2Color = 0;
    long m_RunSaveOn = 0;
    long m_PctWxVarID = 1;
    long m_MaxMissWx = 0;
    long m_LastGfxFmt = 0;
    long m_EventHours = 1;
    long m_EventDays = 1;
    long m_OverlayYear1 = 0;
    long m_OverlayYear2 = 0;
    long m_OverlayYear3 = 0;
    long m_OverlayColor1 = 0;
    long m_OverlayColor2 = 0;
    long m_OverlayColor3 = 0;
    long m_OverlayWidth1 = 0;
    long m_OverlayWidth2 = 0;
    long m_OverlayWidth3 = 0;
    long m_OverlayStyle1 = 0;
    long m_OverlayStyle2 = 0;
    long m_OverlayStyle3 = 0;
    long m_MergeColor1 = 0;
    long m_MergeColor2 = 0;
    long m_MergeColor3 = 0;
    long m_MergeColor4 = 0;
    long m_MergeStyle1 = 0;
    long m_MergeStyle2 = 0;
    long m_MergeStyle3 = 0;
    long m_MergeStyle4 = 0;
    long m_MergeWidth1 = 0;
    long m_MergeWidth2 = 0;
    long m_MergeWidth3 = 0;
    long m_MergeWidth4 = 0;
    long m_EnableFuture = 0;
    long m_VarSortOrder = 0;
    long m_DL_Export = 0;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrOpts]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Graph overlay lines per saved run (runID 0: the current settings).
class CCVROverlaysSet : public CRecordset
{
public:
    explicit CCVROverlaysSet(CDatabase* pDatabase);
    long m_runID = 0;
    long m_Year = 0;
    long m_Color = 0;
    long m_Width = 1;
    long m_Style = 0;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrOverlays]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Line settings of merged graphs.
class CCVRMergesSet : public CRecordset
{
public:
    explicit CCVRMergesSet(CDatabase* pDatabase);
    long m_runID = 0;
    long m_Color = 0;
    long m_Width = 1;
    long m_Style = 0;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrMerges]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Options of the fire-danger projection.
class CCVRfxOptsSet : public CRecordset
{
public:
    explicit CCVRfxOptsSet(CDatabase* pDatabase);
    long m_AddType = 0;
    double m_TempPct = 90.0;
    double m_RHPct = 90.0;
    double m_WindPct = 90.0;
    long m_LineColor = 0;
    long m_LineWidth = 1;
    long m_LineStyle = 1;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrFxOpts]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Variables of the fire-danger projection.
class CCVRfxVarsSet : public CRecordset
{
public:
    explicit CCVRfxVarsSet(CDatabase* pDatabase);
    long m_VarID = 1;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrFxVars]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Criteria rows of the daily event locator ("######": the defaults).
class CCVRDailyEventsSet : public CRecordset
{
public:
    explicit CCVRDailyEventsSet(CDatabase* pDatabase);
    std::string m_SIG_Station;
    long m_Row = 0;
    long m_Category = 0;
    long m_RowOp = 1;
    long m_ValOp = 0;
    long m_ValType = 0;
    double m_Value = 1.0;
    long m_VarID = 0;
    std::string m_VarString;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrDailyEvents]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// Criteria rows of the hourly event locator ("######": the defaults).
class CCVRHourlyEventsSet : public CRecordset
{
public:
    explicit CCVRHourlyEventsSet(CDatabase* pDatabase);
    std::string m_SIG_Station;
    long m_Row = 0;
    long m_Category = 0;
    long m_RowOp = 0;
    long m_ValOp = 0;
    long m_ValType = 0;
    double m_Value = 1.0;
    long m_VarID = 0;
    std::string m_VarString;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrHourlyEvents]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};

// A second binding of the working-set table.
class CcvrDescription : public CRecordset
{
public:
    explicit CcvrDescription(CDatabase* pDatabase);
    std::string m_Description;
    std::string m_SIG_Station;
    long m_StartYear = 0;
    long m_EndYear = 0;
    std::string m_StartMonth;
    std::string m_EndMonth;
    long m_StartDay = 0;
    long m_EndDay = 0;
    std::string m_PeriodLength;
    bool m_Use78 = false;
    bool m_Use88 = false;
    bool m_UseCanadian = false;

    std::string GetDefaultConnect() override { return std::string(); }
    std::string GetDefaultSQL() override { return "[cvrDescription]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
};
