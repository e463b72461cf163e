// Load and write-back of the program options of cvrOpts.
#include "db/ProgramOptions.h"

#include "db/OptionSets.h"
#include "db/Schema.h"

SchemaOptionValues ProgramOptions::ToSchemaValues() const
{
    SchemaOptionValues v;
    v.CP1 = CP1;
    v.CP1Color = CP1Color;
    v.CP2 = CP2;
    v.CP2Color = CP2Color;
    v.PctWxVarID = PctWxVarID;
    v.MaxMissingWx = MaxMissingWx;
    v.ImageType = ImageType;
    v.OverlayYear = OverlayYear;
    v.OverlayColor = OverlayColor;
    v.OverlayWidth = OverlayWidth;
    v.OverlayStyle = OverlayStyle;
    v.MergeColor = MergeColor;
    v.MergeWidth = MergeWidth;
    v.MergeStyle = MergeStyle;
    return v;
}

namespace
{

// Each column of the row with the option it feeds.
template <typename Fn> void ForEachColumn(CCVROptsSet& s, ProgramOptions& o, Fn fn)
{
    fn(s.m_MaxMissWx, o.MaxMissingWx);
    fn(s.m_PctWxVarID, o.PctWxVarID);
    fn(s.m_CP1Color, o.CP1Color);
    fn(s.m_CP1, o.CP1);
    fn(s.m_CP2Color, o.CP2Color);
    fn(s.m_CP2, o.CP2);
    fn(s.m_LastGfxFmt, o.ImageType);
    fn(s.m_EnableFuture, o.EnableFuture);
    fn(s.m_OverlayYear1, o.OverlayYear[0]);
    fn(s.m_OverlayYear2, o.OverlayYear[1]);
    fn(s.m_OverlayYear3, o.OverlayYear[2]);
    fn(s.m_OverlayWidth1, o.OverlayWidth[0]);
    fn(s.m_OverlayWidth2, o.OverlayWidth[1]);
    fn(s.m_OverlayWidth3, o.OverlayWidth[2]);
    fn(s.m_OverlayStyle1, o.OverlayStyle[0]);
    fn(s.m_OverlayStyle2, o.OverlayStyle[1]);
    fn(s.m_OverlayStyle3, o.OverlayStyle[2]);
    fn(s.m_OverlayColor1, o.OverlayColor[0]);
    fn(s.m_OverlayColor2, o.OverlayColor[1]);
    fn(s.m_OverlayColor3, o.OverlayColor[2]);
    fn(s.m_MergeColor1, o.MergeColor[0]);
    fn(s.m_MergeColor2, o.MergeColor[1]);
    fn(s.m_MergeColor3, o.MergeColor[2]);
    fn(s.m_MergeColor4, o.MergeColor[3]);
    fn(s.m_MergeWidth1, o.MergeWidth[0]);
    fn(s.m_MergeWidth2, o.MergeWidth[1]);
    fn(s.m_MergeWidth3, o.MergeWidth[2]);
    fn(s.m_MergeWidth4, o.MergeWidth[3]);
    fn(s.m_MergeStyle1, o.MergeStyle[0]);
    fn(s.m_MergeStyle2, o.MergeStyle[1]);
    fn(s.m_MergeStyle3, o.MergeStyle[2]);
    fn(s.m_MergeStyle4, o.MergeStyle[3]);
}

} // namespace

bool LoadProgramOptions(CDatabase& db, ProgramOptions& options, int& runSaving)
{
    CCVROptsSet set(&db);
    set.Open();
    if (set.IsEOF())
    {
        runSaving = 0;
        set.Close();
        return false;
    }
    runSaving = set.IsFieldNull(&set.m_RunSaveOn) ? 0 : static_cast<int>(set.m_RunSaveOn);
    ForEachColumn(set, options,
                  [&](long& column, int& option)
                  {
                      if (!set.IsFieldNull(&column))
                          option = static_cast<int>(column);
                  });
    if (!set.IsFieldNull(&set.m_VarSortOrder))
        options.VarSortOrder = static_cast<int>(set.m_VarSortOrder);
    if (options.VarSortOrder < 0 || options.VarSortOrder > 2)
    {
        options.VarSortOrder = 0;
        set.Edit();
        set.m_VarSortOrder = 0;
        set.SetFieldNull(&set.m_VarSortOrder, false);
        set.Update();
    }
    set.Close();
    return true;
}

bool SaveProgramOptions(CDatabase& db, const ProgramOptions& options, int runSaving)
{
    CCVROptsSet set(&db);
    set.Open();
    if (set.IsEOF())
    {
        set.Close();
        return false;
    }
    set.Edit();
    set.m_RunSaveOn = runSaving;
    set.SetFieldNull(&set.m_RunSaveOn, false);
    set.m_EventDays = 1;
    set.SetFieldNull(&set.m_EventDays, false);
    set.m_EventHours = 1;
    set.SetFieldNull(&set.m_EventHours, false);
    ProgramOptions copy = options;
    ForEachColumn(set, copy,
                  [&](long& column, int& option)
                  {
                      column = option;
                      set.SetFieldNull(&column, false);
                  });
    set.Update();
    set.Close();
    return true;
}

bool SaveRunSaving(CDatabase& db, int runSaving)
{
    CCVROptsSet set(&db);
    set.Open();
    if (set.IsEOF())
    {
        set.Close();
        return false;
    }
    set.Edit();
    set.m_RunSaveOn = runSaving;
    set.SetFieldNull(&set.m_RunSaveOn, false);
    set.Update();
    set.Close();
    return true;
}
