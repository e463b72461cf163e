/*
 * Moves the projection settings between memory and two tables: one row of scalar settings, and a
 * list with one row per VarID. Load fills a record that is expected to be new, Save rewrites both
 * tables from a record, and SaveChanges compares the record with a snapshot taken before editing
 * and writes just the differences. Both writers open a CTransactionScope first and call Commit
 * last, after the final row is stored.
 */
#include "projections/ProjectionOptions.h"

#include "db/Database.h"
#include "db/OptionSets.h"

// The list is emptied before the other's entries are appended, so it ends up in the other's order
// with none of its own entries left.
void CProjectionOptions::Copy(const CProjectionOptions& other)
{
    AddType = other.AddType;
    RHPct = other.RHPct;
    TempPct = other.TempPct;
    WindPct = other.WindPct;
    LineColor = other.LineColor;
    LineWidth = other.LineWidth;
    LineStyle = other.LineStyle;
    m_varIDs.clear();
    m_varIDs.insert(m_varIDs.end(), other.m_varIDs.begin(), other.m_varIDs.end());
}

// The limit itself counts as a fraction: 90 becomes 0.9, 0.9 stays 0.9, and exactly 1 stays 1.0,
// which is the full 100 percent and not 1 percent.
double CProjectionOptions::FractionOfStored(double stored)
{
    return stored > 1.0 ? stored / 100.0 : stored;
}

int CProjectionOptions::Load(CDatabase& db)
{
    CCVRfxOptsSet opts(&db);
    opts.Open();
    // Without a row the members keep what they held, which in a new record is the defaults of the
    // declaration.
    if (!opts.IsEOF())
    {
        AddType = static_cast<std::int32_t>(opts.m_AddType);
        TempPct = FractionOfStored(opts.m_TempPct);
        RHPct = FractionOfStored(opts.m_RHPct);
        WindPct = FractionOfStored(opts.m_WindPct);
        LineColor = static_cast<std::uint32_t>(opts.m_LineColor);
        LineWidth = static_cast<std::int32_t>(opts.m_LineWidth);
        LineStyle = static_cast<std::int32_t>(opts.m_LineStyle);
    }
    opts.Close();

    // Nothing clears the list first, so a second Load into the same record would hold the VarIDs
    // twice.
    CCVRfxVarsSet vars(&db);
    vars.Open();
    for (; !vars.IsEOF(); vars.MoveNext())
        m_varIDs.push_back(static_cast<std::int32_t>(vars.m_VarID));
    vars.Close();
    return 0;
}

void CProjectionOptions::Save(CDatabase& db) const
{
    CTransactionScope transaction(db);
    {
        // The old row is deleted first, so that AddNew leaves a single row.
        db.ExecuteSQL("DELETE FROM [cvrFxOpts]");
        CCVRfxOptsSet opts(&db);
        opts.Open();
        opts.AddNew();
        opts.m_AddType = AddType;
        opts.m_TempPct = TempPct;
        opts.m_RHPct = RHPct;
        opts.m_WindPct = WindPct;
        opts.m_LineColor = static_cast<long>(LineColor);
        opts.m_LineWidth = LineWidth;
        opts.m_LineStyle = LineStyle;
        opts.Update();
        opts.Close();

        db.ExecuteSQL("DELETE FROM [cvrFxVars]");
        CCVRfxVarsSet vars(&db);
        vars.Open();
        for (std::int32_t id : m_varIDs)
        {
            vars.AddNew();
            vars.m_VarID = id;
            vars.Update();
        }
        vars.Close();
    }
    transaction.Commit();
}

bool CProjectionOptions::SaveChanges(CDatabase& db, const CProjectionOptions& read) const
{
    // The comparison minds the order: 12, 14 against 14, 12 counts as a change and rewrites the
    // list.
    const bool listChanged = m_varIDs != read.m_varIDs;
    const bool rowChanged = AddType != read.AddType || TempPct != read.TempPct ||
                            RHPct != read.RHPct || WindPct != read.WindPct ||
                            LineColor != read.LineColor || LineWidth != read.LineWidth ||
                            LineStyle != read.LineStyle;
    // Leaves before a transaction is opened, and the false tells the caller that there is no
    // change to announce.
    if (!listChanged && !rowChanged)
        return false;
    CTransactionScope transaction(db);
    if (rowChanged)
    {
        CCVRfxOptsSet opts(&db);
        opts.Open();
        const bool added = opts.IsEOF();
        if (added)
        {
            // No row: every setting is written, as Save writes them.
            opts.AddNew();
            opts.m_AddType = AddType;
            opts.m_TempPct = TempPct;
            opts.m_RHPct = RHPct;
            opts.m_WindPct = WindPct;
            opts.m_LineColor = static_cast<long>(LineColor);
            opts.m_LineWidth = LineWidth;
            opts.m_LineStyle = LineStyle;
        }
        else
        {
            // With TempPct changed here and LineWidth changed elsewhere since the snapshot,
            // TempPct alone is assigned and the stored width survives.
            opts.Edit();
            if (AddType != read.AddType)
                opts.m_AddType = AddType;
            if (TempPct != read.TempPct)
                opts.m_TempPct = TempPct;
            if (RHPct != read.RHPct)
                opts.m_RHPct = RHPct;
            if (WindPct != read.WindPct)
                opts.m_WindPct = WindPct;
            if (LineColor != read.LineColor)
                opts.m_LineColor = static_cast<long>(LineColor);
            if (LineWidth != read.LineWidth)
                opts.m_LineWidth = LineWidth;
            if (LineStyle != read.LineStyle)
                opts.m_LineStyle = LineStyle;
        }
        opts.Update();
        opts.Close();
    }
    if (listChanged)
    {
        // The list is stored as a unit, so list changes of two windows do not merge as the scalar
        // columns do: the later one replaces the earlier.
        db.ExecuteSQL("DELETE FROM [cvrFxVars]");
        CCVRfxVarsSet vars(&db);
        vars.Open();
        for (std::int32_t id : m_varIDs)
        {
            vars.AddNew();
            vars.m_VarID = id;
            vars.Update();
        }
        vars.Close();
    }
    transaction.Commit();
    return true;
}
