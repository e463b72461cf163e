#include "engine/LFISet.h"

CLFISet::CLFISet(CDatabase* pDatabase) : CRecordset(pDatabase)
{
    m_nFields = 33;
    m_nDefaultType = dynaset;
}

void CLFISet::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[SIG_Station]", m_SIG_Station, 20);
    RFX_Long(pFX, "[LFIdaysAvg]", m_LFIdaysAvg);
    RFX_Double(pFX, "[TMinMin]", m_TMinMin);
    RFX_Double(pFX, "[TMinMax]", m_TMinMax);
    RFX_Double(pFX, "[VPDMin]", m_VPDMin);
    RFX_Double(pFX, "[VPDMax]", m_VPDMax);
    RFX_Double(pFX, "[DaylenMin]", m_DaylenMin);
    RFX_Double(pFX, "[DaylenMax]", m_DaylenMax);
    RFX_Bool(pFX, "[UseVPDAvg]", m_UseVPDAvg);
    RFX_Bool(pFX, "[HerbUseVPDAvg]", m_HerbUseVPDAvg);
    RFX_Long(pFX, "[HerbDaysAvg]", m_HerbDaysAvg);
    RFX_Double(pFX, "[HerbMaxGSI]", m_HerbMaxGSI);
    RFX_Double(pFX, "[HerbGreenup]", m_HerbGreenup);
    RFX_Double(pFX, "[HerbMax]", m_HerbMax);
    RFX_Double(pFX, "[HerbMin]", m_HerbMin);
    RFX_Double(pFX, "[HerbTMinMin]", m_HerbTMinMin);
    RFX_Double(pFX, "[HerbTMinMax]", m_HerbTMinMax);
    RFX_Double(pFX, "[HerbVPDMin]", m_HerbVPDMin);
    RFX_Double(pFX, "[HerbVPDMax]", m_HerbVPDMax);
    RFX_Double(pFX, "[HerbDaylenMin]", m_HerbDaylenMin);
    RFX_Double(pFX, "[HerbDaylenMax]", m_HerbDaylenMax);
    RFX_Long(pFX, "[WoodyDaysAvg]", m_WoodyDaysAvg);
    RFX_Bool(pFX, "[WoodyUseVPDAvg]", m_WoodyUseVPDAvg);
    RFX_Double(pFX, "[WoodyMax]", m_WoodyMax);
    RFX_Double(pFX, "[WoodyMin]", m_WoodyMin);
    RFX_Double(pFX, "[WoodyMaxGSI]", m_WoodyMaxGSI);
    RFX_Double(pFX, "[WoodyGreenup]", m_WoodyGreenup);
    RFX_Double(pFX, "[WoodyTMinMin]", m_WoodyTMinMin);
    RFX_Double(pFX, "[WoodyTMinMax]", m_WoodyTMinMax);
    RFX_Double(pFX, "[WoodyVPDMin]", m_WoodyVPDMin);
    RFX_Double(pFX, "[WoodyVPDMax]", m_WoodyVPDMax);
    RFX_Double(pFX, "[WoodyDaylenMin]", m_WoodyDaylenMin);
    RFX_Double(pFX, "[WoodyDaylenMax]", m_WoodyDaylenMax);
}

namespace
{
template <class T, class U> void Take(const CLFISet& set, const T& column, U& target)
{
    if (!set.IsFieldNull(&column))
        target = static_cast<U>(column);
}
} // namespace

void CLFISet::ReadInto(LFIParameters& p) const
{
    Take(*this, m_LFIdaysAvg, p.LFIdaysAvg);
    Take(*this, m_UseVPDAvg, p.UseVPDAvg);
    Take(*this, m_TMinMin, p.TMinMin);
    Take(*this, m_TMinMax, p.TMinMax);
    Take(*this, m_VPDMin, p.VPDMin);
    Take(*this, m_VPDMax, p.VPDMax);
    Take(*this, m_DaylenMin, p.DaylenMin);
    Take(*this, m_DaylenMax, p.DaylenMax);
    Take(*this, m_HerbDaysAvg, p.HerbDaysAvg);
    Take(*this, m_HerbUseVPDAvg, p.HerbUseVPDAvg);
    Take(*this, m_HerbTMinMin, p.HerbTMinMin);
    Take(*this, m_HerbTMinMax, p.HerbTMinMax);
    Take(*this, m_HerbVPDMin, p.HerbVPDMin);
    Take(*this, m_HerbVPDMax, p.HerbVPDMax);
    Take(*this, m_HerbDaylenMin, p.HerbDaylenMin);
    Take(*this, m_HerbDaylenMax, p.HerbDaylenMax);
    Take(*this, m_WoodyDaysAvg, p.WoodyDaysAvg);
    Take(*this, m_WoodyUseVPDAvg, p.WoodyUseVPDAvg);
    Take(*this, m_WoodyTMinMin, p.WoodyTMinMin);
    Take(*this, m_WoodyTMinMax, p.WoodyTMinMax);
    Take(*this, m_WoodyVPDMin, p.WoodyVPDMin);
    Take(*this, m_WoodyVPDMax, p.WoodyVPDMax);
    Take(*this, m_WoodyDaylenMin, p.WoodyDaylenMin);
    Take(*this, m_WoodyDaylenMax, p.WoodyDaylenMax);
    Take(*this, m_HerbMaxGSI, p.HerbMaxGSI);
    Take(*this, m_HerbGreenup, p.HerbGreenup);
    Take(*this, m_HerbMax, p.HerbMax);
    Take(*this, m_HerbMin, p.HerbMin);
    Take(*this, m_WoodyMaxGSI, p.WoodyMaxGSI);
    Take(*this, m_WoodyGreenup, p.WoodyGreenup);
    Take(*this, m_WoodyMax, p.WoodyMax);
    Take(*this, m_WoodyMin, p.WoodyMin);
}

namespace
{
template <class T> void Copy(T& column, const CLFISet& from, const T& source)
{
    if (!from.IsFieldNull(&source))
        column = source;
}
} // namespace

void CLFISet::CopyColumnsFrom(const CLFISet& o)
{
    Copy(m_LFIdaysAvg, o, o.m_LFIdaysAvg);
    Copy(m_TMinMin, o, o.m_TMinMin);
    Copy(m_TMinMax, o, o.m_TMinMax);
    Copy(m_VPDMin, o, o.m_VPDMin);
    Copy(m_VPDMax, o, o.m_VPDMax);
    Copy(m_DaylenMin, o, o.m_DaylenMin);
    Copy(m_DaylenMax, o, o.m_DaylenMax);
    // The yes/no columns are always written by AddNew; a null (which NOT NULL forbids for
    // the general one) is copied as set.
    m_UseVPDAvg = o.IsFieldNull(&o.m_UseVPDAvg) ? true : o.m_UseVPDAvg;
    m_HerbUseVPDAvg = o.IsFieldNull(&o.m_HerbUseVPDAvg) ? true : o.m_HerbUseVPDAvg;
    m_WoodyUseVPDAvg = o.IsFieldNull(&o.m_WoodyUseVPDAvg) ? true : o.m_WoodyUseVPDAvg;
    Copy(m_HerbDaysAvg, o, o.m_HerbDaysAvg);
    Copy(m_HerbMaxGSI, o, o.m_HerbMaxGSI);
    Copy(m_HerbGreenup, o, o.m_HerbGreenup);
    Copy(m_HerbMax, o, o.m_HerbMax);
    Copy(m_HerbMin, o, o.m_HerbMin);
    Copy(m_HerbTMinMin, o, o.m_HerbTMinMin);
    Copy(m_HerbTMinMax, o, o.m_HerbTMinMax);
    Copy(m_HerbVPDMin, o, o.m_HerbVPDMin);
    Copy(m_HerbVPDMax, o, o.m_HerbVPDMax);
    Copy(m_HerbDaylenMin, o, o.m_HerbDaylenMin);
    Copy(m_HerbDaylenMax, o, o.m_HerbDaylenMax);
    Copy(m_WoodyDaysAvg, o, o.m_WoodyDaysAvg);
    Copy(m_WoodyMax, o, o.m_WoodyMax);
    Copy(m_WoodyMin, o, o.m_WoodyMin);
    Copy(m_WoodyMaxGSI, o, o.m_WoodyMaxGSI);
    Copy(m_WoodyGreenup, o, o.m_WoodyGreenup);
    Copy(m_WoodyTMinMin, o, o.m_WoodyTMinMin);
    Copy(m_WoodyTMinMax, o, o.m_WoodyTMinMax);
    Copy(m_WoodyVPDMin, o, o.m_WoodyVPDMin);
    Copy(m_WoodyVPDMax, o, o.m_WoodyVPDMax);
    Copy(m_WoodyDaylenMin, o, o.m_WoodyDaylenMin);
    Copy(m_WoodyDaylenMax, o, o.m_WoodyDaylenMax);
}

bool LoadLFIParameters(CDatabase& database, const std::string& key, LFIParameters& parameters)
{
    // A station's rows are kept under its id, a SIG's under its whole key ("SIG - <name>").
    const std::string& rowKey = key;
    CLFISet set(&database);
    set.m_strFilter = "[SIG_Station] = " + SqlQuote(rowKey);
    set.Open();
    if (set.IsEOF())
    {
        CLFISet defaults(&database);
        defaults.m_strFilter = "[SIG_Station] = '######'";
        defaults.Open();
        if (!defaults.IsEOF())
        {
            // The station keeps its own copy, so later changes of the defaults leave it as is.
            // A SIG's copy is stored under its whole key (its first six characters would be
            // "SIG - ", a row no later read finds, so every pass would add another).
            set.AddNew();
            set.m_SIG_Station = rowKey;
            set.CopyColumnsFrom(defaults);
            set.Update();
        }
        defaults.Close();
        set.Requery();
    }
    const bool found = !set.IsEOF();
    if (found)
        set.ReadInto(parameters);
    set.Close();
    return found;
}

CLFIengine::CLFIengine(CDatabase* database, int kind, const std::string& key, int annualHerb)
    : m_pDatabase(database), m_bAnnualHerb(annualHerb != 0 ? 1 : 0)
{
    if (database != nullptr)
        LoadLFIParameters(*database, key, m_params);
    Setup(kind);
}
