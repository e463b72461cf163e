/*
 * Carries overlay years between three forms: the slots of a run, the text rows a user edits, and
 * the stored rows and program options. OverlayRowsOf and AddOverlayRow produce rows, and
 * ApplyOverlays turns them back into slots. It converts all rows first, then writes the database,
 * and changes the run and the options last. A year of 0 marks an unused slot throughout and ends
 * the list when slots are read.
 */
#include "graphs/Overlays.h"

#include "db/OptionSets.h"
#include "graphs/GraphOptionPages.h"
#include "graphs/LineStyles.h"
#include "db/ValueRules.h"

#include <algorithm>

namespace graphs
{

namespace
{

// The first and last year of a variable's first period bin; false without one.
bool YearsOf(const CClimAnalysis* analysis, int variable, int& first, int& last)
{
    // On false the two outputs are left as they were, and OverlayYearChoices relies on that for
    // its starting values.
    if (!analysis || variable < 0 || variable >= kVariableSlots || !analysis->HasBins(variable))
        return false;
    const CPeriodBin* bin = analysis->GetBin(variable, 0);
    if (!bin || bin->GetYears() <= 0)
        return false;
    first = bin->GetFirstYear();
    last = first + bin->GetYears() - 1;
    return true;
}

// Colours are 0x00BBGGRR, and a new row takes the entry at its own position.
constexpr std::uint32_t kNewRowColours[kMaxOverlays] = {
    0x00FF00FF, // magenta
    0x00FFFF00, // cyan
    0x0000FF00, // green
};

} // namespace

std::vector<int> OverlayYearChoices(const CGraphRun& run, int variable)
{
    // A last year below the first makes the loop yield no years when neither run has any.
    int first = 0, last = -1;
    const bool main = YearsOf(&run.Analysis(), variable, first, last);
    int auxFirst = 0, auxLast = -1;
    if (YearsOf(run.Auxiliary(), variable, auxFirst, auxLast))
    {
        if (main)
        {
            // The choices run unbroken from the earliest to the latest year: 1961 to 1990 and 1995
            // to 2000 also offer 1991 to 1994.
            first = std::min(first, auxFirst);
            last = std::max(last, auxLast);
        }
        else
        {
            first = auxFirst;
            last = auxLast;
        }
    }
    std::vector<int> years;
    for (int y = first; y <= last; ++y)
        years.push_back(y);
    return years;
}

std::vector<OverlayRow> OverlayRowsOf(const CGraphRun& run)
{
    std::vector<OverlayRow> rows;
    for (const OverlaySlot& slot : run.overlays)
    {
        // Slots behind the first unused one are not shown, even if they hold a year.
        if (slot.year == 0)
            break;
        rows.push_back(OverlayRow{std::to_string(slot.year), slot.colour,
                                  std::to_string(slot.width), LineStyleName(slot.style)});
    }
    return rows;
}

bool AddOverlayRow(std::vector<OverlayRow>& rows, const CGraphRun& run, int variable)
{
    const std::size_t n = rows.size();
    if (n >= static_cast<std::size_t>(kMaxOverlays))
        return false;
    int first = 0, last = 0;
    // Without bins the row starts with year "0", which ApplyOverlays takes as no overlay.
    if (!YearsOf(&run.Analysis(), variable, first, last))
        first = 0;
    rows.push_back(OverlayRow{std::to_string(first), kNewRowColours[n], "1", kLineStyleNames[0]});
    return true;
}

bool RunSavingOn(CDatabase& db)
{
    CCVROptsSet opts(&db);
    opts.Open();
    // The end test comes first because m_RunSaveOn means something only on a row; no row counts as
    // off.
    const bool on = !opts.IsEOF() && opts.m_RunSaveOn != 0;
    opts.Close();
    return on;
}

void ApplyOverlays(const std::vector<OverlayRow>& rows, CGraphRun& run, CDatabase* db,
                   corvath::ProgramOptions& program)
{
    // The new slots first, so that a refused row changes nothing.
    const std::size_t used = std::min<std::size_t>(rows.size(), kMaxOverlays);
    // Starting from the run's slots lets the unused ones keep their colour, width and style; only
    // their year is cleared.
    std::array<OverlaySlot, kMaxOverlays> slots = run.overlays;
    for (std::size_t j = 0; j < used; ++j)
    {
        const OverlayRow& row = rows[j];
        // The cells were checked as they were typed: a year and a width read back by the same
        // rule ("1995." is 1995; no year ends the overlays; no width is the default width).
        slots[j] = OverlaySlot{static_cast<int>(rules::TypedWholeOr(row.year, 0)), row.colour,
                               static_cast<int>(rules::TypedWholeOr(row.width, 1)),
                               LineStyleFromName2(row.style)};
    }
    for (std::size_t j = used; j < kMaxOverlays; ++j)
        slots[j].year = 0;

    if (db)
    {
        const int runID = run.Analysis().m_nRunID;
        const bool saving = RunSavingOn(*db);
        CTransactionScope transaction(*db);
        {
            CCVROverlaysSet set(db);
            // Deletes from the current row to the end, so it must follow directly on Open or
            // Requery.
            const auto deleteAll = [&set]()
            {
                for (; !set.IsEOF(); set.MoveNext())
                    set.Delete();
            };
            const auto addRow = [&set](int id, const OverlaySlot& slot, bool lines)
            {
                set.AddNew();
                set.m_runID = id;
                set.m_Year = slot.year;
                if (lines)
                {
                    set.m_Color = static_cast<long>(slot.colour);
                    set.m_Width = slot.width;
                    set.m_Style = slot.style;
                }
                set.Update();
            };
            set.m_strFilter = "[runID] = " + std::to_string(runID);
            set.Open();
            if (saving)
            {
                deleteAll();
                // All slots get a row; the unused ones carry only the run and year 0.
                for (std::size_t j = 0; j < kMaxOverlays; ++j)
                    addRow(runID, slots[j], j < used);
            }
            // The rows of runID 0 are rewritten whether or not runs are saved. Requery applies the
            // new filter before anything is deleted.
            set.m_strFilter = "[runID] = 0";
            set.Requery();
            deleteAll();
            for (std::size_t j = 0; j < kMaxOverlays; ++j)
            {
                OverlaySlot stored;
                // Unused slots store the program's current line look, so clearing an overlay does
                // not lose its colour, width or style.
                stored.year = j < used ? slots[j].year : 0;
                stored.colour = j < used ? slots[j].colour
                                         : static_cast<std::uint32_t>(program.OverlayColor[j]);
                stored.width = j < used ? slots[j].width : program.OverlayWidth[j];
                stored.style = j < used ? slots[j].style : program.OverlayStyle[j];
                addRow(0, stored, true);
            }
            set.Close();
        }
        transaction.Commit();
    }

    // Reached only once the database work is done: an exception thrown there leaves the run and
    // the options unchanged.
    run.overlays = slots;
    for (std::size_t j = 0; j < kMaxOverlays; ++j)
    {
        program.OverlayYear[j] = slots[j].year;
        // Same rule as for the rows of runID 0: years are copied for all slots, line looks only
        // for the used ones.
        if (j < used)
        {
            program.OverlayColor[j] = static_cast<int>(slots[j].colour);
            program.OverlayWidth[j] = slots[j].width;
            program.OverlayStyle[j] = slots[j].style;
        }
    }
}

} // namespace graphs
