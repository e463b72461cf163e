/*
 * Holds the values behind the graph option pages and moves them between a graph window's options,
 * the stored defaults and the program options. Each page's values load from a source and apply
 * back to it, and CGraphSheetModel picks the source page by page. The model also keeps what a page
 * last loaded and what the store holds now. Kept() merges these with the page as shown, so a field
 * the user changed survives a reread while an untouched one takes the newly stored value. The
 * record set must be requeried before LoadStored, and LoadStored must run before KeepEdits.
 */
#include "graphs/GraphOptionPages.h"

#include "db/OptionSets.h"
#include "graphs/GraphSet.h"
#include "graphs/LineStyles.h"
#include "graphs/StatisticsGraphOutput.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "db/ValueRules.h"

namespace graphs
{

namespace
{

// Where long is wider than int, a stored number outside the int range ends at the nearest limit
// instead of wrapping round.
int AsInt(long value)
{
    return static_cast<int>(
        std::clamp<long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    // The casts matter because tolower is undefined for negative values other than EOF, which a
    // plain char above 127 can become.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

int StyleEntryForName(const std::string& name)
{
    // An empty name is a prefix of every entry and would otherwise match the first one.
    if (name.empty())
        return -1;
    // The given name may be a shortened form of the entry's name, in any case of letters. When
    // several entries begin with it, the first in list order wins; a name longer than the entry
    // does not match.
    for (std::size_t i = 0; i < kLineStyleNames.size(); ++i)
        if (StartsWithNoCase(kLineStyleNames[i], name))
            return static_cast<int>(i);
    return -1;
}

// Finds the entry by turning each listed name into its code and comparing. A code that no entry
// has shows as entry 0, so callers that must not lose such a code have to keep it themselves, as
// ProjectionPageValues does.
int StyleEntryForCode(int code)
{
    for (std::size_t i = 0; i < kLineStyleNames.size(); ++i)
        if (LineStyleFromName(kLineStyleNames[i]) == code)
            return static_cast<int>(i);
    return 0;
}

std::string StyleEntryName(int entry)
{
    // Covers the -1 that StyleEntryForName gives for an unknown name, which would become a huge
    // index after the cast below.
    if (entry < 0 || entry >= static_cast<int>(kLineStyleNames.size()))
        return std::string();
    return kLineStyleNames[static_cast<std::size_t>(entry)];
}

// True only when the set is open and stands on a row. The page loads and applies test this before
// they touch the row's fields, so an empty defaults table is an ordinary case and not an error.
bool DefaultsAvailable(const CGraphSet* defaults)
{
    return defaults && defaults->IsOpen() && !defaults->IsEOF() && !defaults->IsBOF();
}

// ---- General ----

void GeneralPageValues::Load(const CGraphOptions& v)
{
    statisticalBars = v.statisticalBars;
    horizontal = v.horizontalLines != 0;
    vertical = v.verticalLines != 0;
    // A name that is not in the list leaves the entry as it was. The name itself is still
    // remembered below, so applying an untouched page writes back the same text.
    if (const int e = StyleEntryForName(v.horizontalStyle); e >= 0)
        horizontalStyle = e;
    if (const int e = StyleEntryForName(v.verticalStyle); e >= 0)
        verticalStyle = e;
    horizontalName = v.horizontalStyle;
    verticalName = v.verticalStyle;
    // The entry as loaded is the mark by which HorizontalName() and VerticalName() tell whether
    // the list has been moved since.
    loadedHorizontal = horizontalStyle;
    loadedVertical = verticalStyle;
    cp1 = v.overallCP1 != 0;
    cp2 = v.overallCP2 != 0;
    cp1Colour = v.overallCP1Colour;
    cp2Colour = v.overallCP2Colour;
}

void GeneralPageValues::Load(const CGraphSet* d, const corvath::ProgramOptions& program)
{
    if (DefaultsAvailable(d))
    {
        statisticalBars = d->m_InitBargraph;
        horizontal = d->m_HorizontalLines;
        vertical = d->m_VerticalLines;
        if (const int e = StyleEntryForName(d->m_HorizontalLineStyle); e >= 0)
            horizontalStyle = e;
        if (const int e = StyleEntryForName(d->m_VerticalLineStyle); e >= 0)
            verticalStyle = e;
        horizontalName = d->m_HorizontalLineStyle;
        verticalName = d->m_VerticalLineStyle;
        loadedHorizontal = horizontalStyle;
        loadedVertical = verticalStyle;
    }
    // These four come from the program options and not from the defaults row, so they load even
    // when there is no row.
    cp1 = program.CP1 != 0;
    cp2 = program.CP2 != 0;
    cp1Colour = static_cast<std::uint32_t>(program.CP1Color);
    cp2Colour = static_cast<std::uint32_t>(program.CP2Color);
}

// Gives back the loaded text while the list stands on the loaded entry, and the entry's own name
// otherwise. If a shortened name was loaded as entry 2, entry 2 still returns the shortened text,
// while entry 3 returns the full listed name. Moving away and back again also restores the loaded
// text.
std::string GeneralPageValues::HorizontalName() const
{
    return horizontalStyle == loadedHorizontal ? horizontalName : StyleEntryName(horizontalStyle);
}

std::string GeneralPageValues::VerticalName() const
{
    return verticalStyle == loadedVertical ? verticalName : StyleEntryName(verticalStyle);
}

void GeneralPageValues::Apply(CGraphOptions& v) const
{
    v.statisticalBars = statisticalBars;
    v.horizontalLines = horizontal ? 1 : 0;
    v.verticalLines = vertical ? 1 : 0;
    v.horizontalStyle = HorizontalName();
    v.verticalStyle = VerticalName();
    v.overallCP1 = cp1 ? 1 : 0;
    v.overallCP2 = cp2 ? 1 : 0;
    v.overallCP1Colour = cp1Colour;
    v.overallCP2Colour = cp2Colour;
}

void GeneralPageValues::Apply(CGraphSet* d, corvath::ProgramOptions& program) const
{
    if (DefaultsAvailable(d))
    {
        d->m_InitBargraph = statisticalBars;
        d->m_HorizontalLines = horizontal;
        d->m_VerticalLines = vertical;
        d->m_HorizontalLineStyle = HorizontalName();
        d->m_VerticalLineStyle = VerticalName();
    }
    // Written with or without a defaults row, matching the load. The caller owns the program
    // options, and nothing here saves them.
    program.CP1 = cp1 ? 1 : 0;
    program.CP2 = cp2 ? 1 : 0;
    program.CP1Color = static_cast<int>(cp1Colour);
    program.CP2Color = static_cast<int>(cp2Colour);
}

// ---- Bar Graph ----

void BarPageValues::Load(const CGraphOptions& v)
{
    rangeTics = v.rangeTics != 0;
    cpTics = v.cpTics != 0;
}

void BarPageValues::Load(const CGraphSet* d)
{
    // Without a row the page keeps the values it already had. LoadStored relies on this when it
    // first copies the loaded values in.
    if (!DefaultsAvailable(d))
        return;
    rangeTics = d->m_RangeTics;
    cpTics = d->m_CPTics;
}

void BarPageValues::Apply(CGraphOptions& v) const
{
    v.rangeTics = rangeTics ? 1 : 0;
    v.cpTics = cpTics ? 1 : 0;
}

void BarPageValues::Apply(CGraphSet* d) const
{
    if (!DefaultsAvailable(d))
        return;
    d->m_RangeTics = rangeTics;
    d->m_CPTics = cpTics;
}

// ---- Line At Average ----

void LinePageValues::Load(const CGraphOptions& v)
{
    // The order of the five lines is fixed for all three arrays: average, minimum, maximum, CP1,
    // CP2. The average line has no switch in either source, so its entry is simply true.
    shown = {true, v.minLine != 0, v.maxLine != 0, v.cp1Line != 0, v.cp2Line != 0};
    colour = {v.averageColour, v.minColour, v.maxColour, v.cp1Colour, v.cp2Colour};
    const int widths[5] = {v.averageWidth, v.minWidth, v.maxWidth, v.cp1Width, v.cp2Width};
    for (int i = 0; i < 5; ++i)
        width[i] = widths[i];
}

void LinePageValues::Load(const CGraphSet* d)
{
    if (!DefaultsAvailable(d))
        return;
    shown = {true, d->m_Mins, d->m_Maxs, d->m_CP1, d->m_CP2};
    const long colours[5] = {d->m_LineColor, d->m_MinsColor, d->m_MaxsColor, d->m_CP1Color,
                             d->m_CP2Color};
    const long widths[5] = {d->m_LineWidth, d->m_MinsWidth, d->m_MaxsWidth, d->m_CP1Width,
                            d->m_CP2Width};
    // Colours keep their low 32 bits, while widths are limited to the int range.
    for (int i = 0; i < 5; ++i)
    {
        colour[i] = static_cast<std::uint32_t>(colours[i]);
        width[i] = AsInt(widths[i]);
    }
}

void LinePageValues::Apply(CGraphOptions& v) const
{
    // Index 0 is left out because the average line can't be turned off; only its colour and width
    // are written, further down.
    v.minLine = shown[1] ? 1 : 0;
    v.maxLine = shown[2] ? 1 : 0;
    v.cp1Line = shown[3] ? 1 : 0;
    v.cp2Line = shown[4] ? 1 : 0;
    v.averageColour = colour[0];
    v.minColour = colour[1];
    v.maxColour = colour[2];
    v.cp1Colour = colour[3];
    v.cp2Colour = colour[4];
    v.averageWidth = width[0];
    v.minWidth = width[1];
    v.maxWidth = width[2];
    v.cp1Width = width[3];
    v.cp2Width = width[4];
}

void LinePageValues::Apply(CGraphSet* d) const
{
    if (!DefaultsAvailable(d))
        return;
    d->m_Mins = shown[1];
    d->m_Maxs = shown[2];
    d->m_CP1 = shown[3];
    d->m_CP2 = shown[4];
    d->m_LineColor = static_cast<long>(colour[0]);
    d->m_MinsColor = static_cast<long>(colour[1]);
    d->m_MaxsColor = static_cast<long>(colour[2]);
    d->m_CP1Color = static_cast<long>(colour[3]);
    d->m_CP2Color = static_cast<long>(colour[4]);
    d->m_LineWidth = width[0];
    d->m_MinsWidth = width[1];
    d->m_MaxsWidth = width[2];
    d->m_CP1Width = width[3];
    d->m_CP2Width = width[4];
}

// ---- Fires ----

void FiresPageValues::Load(const CGraphOptions& v)
{
    cause = v.cause;
    fireDays = v.fireDays != 0;
    largeFireDays = v.largeFireDays != 0;
    multiFireDays = v.multiFireDays != 0;
    largeFireAcres = v.largeFireAcres;
    multiFireCount = v.multiFireCount;
}

void FiresPageValues::Load(const CGraphSet* d)
{
    if (!DefaultsAvailable(d))
        return;
    cause = static_cast<int>(d->m_Cause);
    fireDays = d->m_FD;
    largeFireDays = d->m_LFD;
    multiFireDays = d->m_MFD;
    // The two thresholds are stored as long, so they are limited to the int range on the way in.
    // Writing them back needs no such limit.
    largeFireAcres = AsInt(d->m_LFDAcres);
    multiFireCount = AsInt(d->m_MFDFires);
}

void FiresPageValues::Apply(CGraphOptions& v) const
{
    v.cause = cause;
    v.fireDays = fireDays ? 1 : 0;
    v.largeFireDays = largeFireDays ? 1 : 0;
    v.multiFireDays = multiFireDays ? 1 : 0;
    v.largeFireAcres = largeFireAcres;
    v.multiFireCount = multiFireCount;
}

void FiresPageValues::Apply(CGraphSet* d) const
{
    if (!DefaultsAvailable(d))
        return;
    d->m_Cause = cause;
    d->m_FD = fireDays;
    d->m_LFD = largeFireDays;
    d->m_MFD = multiFireDays;
    d->m_LFDAcres = largeFireAcres;
    d->m_MFDFires = multiFireCount;
}

// ---- Fire Danger Projections ----

void ProjectionPageValues::Load(const CGraphOptions& v)
{
    colour = v.projectedColour;
    width = v.projectedWidth;
    code = v.projectedStyle;
    // Both entries are set together, which marks the list as unmoved. The code is kept beside them
    // because an unlisted code shows as entry 0 and could not be recovered from the entry.
    style = loadedStyle = StyleEntryForCode(code);
}

// While the list stands on the loaded entry the loaded code is returned as it was, so a code
// without an entry of its own survives an Apply.
int ProjectionPageValues::StyleCode() const
{
    return style == loadedStyle ? code : LineStyleFromName2(StyleEntryName(style));
}

void ProjectionPageValues::Load(CDatabase* db)
{
    // With no database the values of a default-constructed ProjectedLineOptions are used. This
    // differs from the other pages, whose load leaves the fields alone when there is nothing to
    // read.
    ProjectedLineOptions stored;
    if (db)
        stored = ProjectedLineOptions::Load(*db);
    colour = stored.colour;
    width = stored.width;
    code = stored.style;
    style = loadedStyle = StyleEntryForCode(code);
}

void ProjectionPageValues::Apply(CGraphOptions& v) const
{
    v.projectedColour = colour;
    v.projectedWidth = width;
    v.projectedStyle = StyleCode();
}

void ProjectionPageValues::Apply(CDatabase* db) const
{
    if (!db)
        return;
    // The projected line has a table of its own, so it is written through a separate record set
    // and is stored at once, apart from any edit open on the graph defaults.
    CCVRfxOptsSet set(db);
    set.Open();
    // An empty table gets its first row; otherwise the row the set opens on is changed. The edit
    // has to be begun before the fields are assigned, as Update writes what was assigned since.
    if (set.IsEOF())
        set.AddNew();
    else
        set.Edit();
    set.m_LineColor = static_cast<long>(colour);
    set.m_LineWidth = width;
    set.m_LineStyle = StyleCode();
    set.Update();
    set.Close();
}

// ---- Batch AutoSave ----

void AutoSavePageValues::Load(CGraphSet* d)
{
    if (!DefaultsAvailable(d))
        return;
    // A null column shows as an empty field, so a size that was never stored can be told from a
    // stored 0.
    width =
        d->IsFieldNull(&d->m_AutoSaveWidth) ? std::string() : std::to_string(d->m_AutoSaveWidth);
    height =
        d->IsFieldNull(&d->m_AutoSaveHeight) ? std::string() : std::to_string(d->m_AutoSaveHeight);
    fileType = AsInt(d->m_AutoSaveFileType);
    folder = d->m_AutoSaveLocation;
}

void AutoSavePageValues::Apply(CGraphSet* d) const
{
    if (!DefaultsAvailable(d))
        return;
    // A text that is no size (an untouched stored 0 or none) leaves the column as it is.
    const auto size = [](const std::string& text, long& column)
    {
        // An empty result means the text was accepted. Only then is the column assigned, so
        // emptying the field on the page does not clear the stored size.
        double value = 0;
        if (rules::ReadTypedField("size", kMinSize, kMaxSize, true, text, value).empty())
            column = static_cast<long>(value);
    };
    size(width, d->m_AutoSaveWidth);
    size(height, d->m_AutoSaveHeight);
    d->m_AutoSaveFileType = fileType;
    d->m_AutoSaveLocation = folder;
}

// ---- what a page keeps when the stored defaults are read again ----

namespace
{
// The field as the user left it when it differs from what was loaded, else as stored now.
template <class T> void Keep(T& out, const T& loaded, const T& shown)
{
    // With 5 loaded, 5 shown and 8 stored now, the result stays 8. With 7 shown instead, it
    // becomes 7, the user's value.
    if (!(shown == loaded))
        out = shown;
}
} // namespace

GeneralPageValues Kept(const GeneralPageValues& loaded, const GeneralPageValues& shown,
                       const GeneralPageValues& stored)
{
    // Starting from the stored values means that a field not named below would follow the store.
    GeneralPageValues out = stored;
    Keep(out.statisticalBars, loaded.statisticalBars, shown.statisticalBars);
    Keep(out.horizontal, loaded.horizontal, shown.horizontal);
    Keep(out.vertical, loaded.vertical, shown.vertical);
    // A style list the user moved gives its entry's name (the stored name goes with the stored
    // entry only).
    if (shown.horizontalStyle != loaded.horizontalStyle)
    {
        // If entry 1 was loaded, the user chose 3 and the store now holds 2, the result is entry 3
        // with its name. Name and loaded entry are set along with it, so HorizontalName() goes on
        // returning that name.
        out.horizontalStyle = shown.horizontalStyle;
        out.horizontalName = StyleEntryName(shown.horizontalStyle);
        out.loadedHorizontal = shown.horizontalStyle;
    }
    if (shown.verticalStyle != loaded.verticalStyle)
    {
        out.verticalStyle = shown.verticalStyle;
        out.verticalName = StyleEntryName(shown.verticalStyle);
        out.loadedVertical = shown.verticalStyle;
    }
    Keep(out.cp1, loaded.cp1, shown.cp1);
    Keep(out.cp2, loaded.cp2, shown.cp2);
    Keep(out.cp1Colour, loaded.cp1Colour, shown.cp1Colour);
    Keep(out.cp2Colour, loaded.cp2Colour, shown.cp2Colour);
    return out;
}

BarPageValues Kept(const BarPageValues& loaded, const BarPageValues& shown,
                   const BarPageValues& stored)
{
    BarPageValues out = stored;
    Keep(out.rangeTics, loaded.rangeTics, shown.rangeTics);
    Keep(out.cpTics, loaded.cpTics, shown.cpTics);
    return out;
}

LinePageValues Kept(const LinePageValues& loaded, const LinePageValues& shown,
                    const LinePageValues& stored)
{
    LinePageValues out = stored;
    // Each line's switch, colour and width are merged on their own: a new colour for the maximum
    // line does not hold back a width that was stored meanwhile.
    for (std::size_t i = 0; i < out.shown.size(); ++i)
    {
        Keep(out.shown[i], loaded.shown[i], shown.shown[i]);
        Keep(out.colour[i], loaded.colour[i], shown.colour[i]);
        Keep(out.width[i], loaded.width[i], shown.width[i]);
    }
    return out;
}

FiresPageValues Kept(const FiresPageValues& loaded, const FiresPageValues& shown,
                     const FiresPageValues& stored)
{
    FiresPageValues out = stored;
    Keep(out.cause, loaded.cause, shown.cause);
    Keep(out.fireDays, loaded.fireDays, shown.fireDays);
    Keep(out.largeFireDays, loaded.largeFireDays, shown.largeFireDays);
    Keep(out.multiFireDays, loaded.multiFireDays, shown.multiFireDays);
    Keep(out.largeFireAcres, loaded.largeFireAcres, shown.largeFireAcres);
    Keep(out.multiFireCount, loaded.multiFireCount, shown.multiFireCount);
    return out;
}

ProjectionPageValues Kept(const ProjectionPageValues& loaded, const ProjectionPageValues& shown,
                          const ProjectionPageValues& stored)
{
    ProjectionPageValues out = stored;
    Keep(out.colour, loaded.colour, shown.colour);
    Keep(out.width, loaded.width, shown.width);
    // A style list the user moved gives its entry's code.
    if (shown.style != loaded.style)
    {
        // The loaded entry is set to the chosen one, so later calls of StyleCode() return the code
        // kept here rather than working it out again.
        out.style = shown.style;
        out.code = shown.StyleCode();
        out.loadedStyle = shown.style;
    }
    return out;
}

AutoSavePageValues Kept(const AutoSavePageValues& loaded, const AutoSavePageValues& shown,
                        const AutoSavePageValues& stored)
{
    AutoSavePageValues out = stored;
    // The sizes are compared as text, so "0800" over a loaded "800" counts as a change by the
    // user.
    Keep(out.width, loaded.width, shown.width);
    Keep(out.height, loaded.height, shown.height);
    Keep(out.fileType, loaded.fileType, shown.fileType);
    Keep(out.folder, loaded.folder, shown.folder);
    return out;
}

// ---- the sheet's buttons ----

SheetButtonStates SheetButtons(const std::vector<bool>& graphWindowsInOrder)
{
    SheetButtonStates s;
    // With no windows the default states are returned; the search below starts one past the first
    // element and needs at least one.
    if (graphWindowsInOrder.empty())
        return s;
    // The first window decides Apply and the remaining ones decide Apply to All. A graph window
    // followed by another kind gives only Apply; the reverse order gives only Apply to All.
    s.apply = graphWindowsInOrder.front();
    s.applyToAll = std::any_of(graphWindowsInOrder.begin() + 1, graphWindowsInOrder.end(),
                               [](bool graph) { return graph; });
    return s;
}

// ---- the sheet's pages ----

CGraphSheetModel::CGraphSheetModel(CDatabase* db) : m_db(db)
{
    // Without a database the defaults stay null, which DefaultsAvailable() reports as no row, so
    // the pages can still load from a view.
    if (!db)
        return;
    m_defaults = std::make_unique<CGraphSet>(db);
    m_defaults->Open();
}

CGraphSheetModel::~CGraphSheetModel()
{
    Close();
}

void CGraphSheetModel::Close()
{
    // Can be called more than once, and the destructor calls it again. The set is closed before it
    // is released, and the database pointer is only forgotten, since the model does not own it.
    if (m_defaults && m_defaults->IsOpen())
        m_defaults->Close();
    m_defaults.reset();
    m_db = nullptr;
}

CGraphSet* CGraphSheetModel::Defaults() const
{
    return m_defaults.get();
}

void CGraphSheetModel::SetExists(GraphPage page, bool exists)
{
    m_exists[static_cast<std::size_t>(page)] = exists;
}

void CGraphSheetModel::Load(GraphPage page, const CGraphOptions* view,
                            const corvath::ProgramOptions& program)
{
    CGraphSet* d = m_defaults.get();
    // A view, when given, takes the place of the stored defaults. AutoSave has no counterpart in a
    // view's options and always reads the defaults row, which is why it is marked as coming from
    // the defaults in either case.
    switch (page)
    {
    case GraphPage::General:
        view ? general.Load(*view) : general.Load(d, program);
        break;
    case GraphPage::BarGraph:
        view ? bar.Load(*view) : bar.Load(d);
        break;
    case GraphPage::LineAtAverage:
        view ? line.Load(*view) : line.Load(d);
        break;
    case GraphPage::Fires:
        view ? fires.Load(*view) : fires.Load(d);
        break;
    case GraphPage::Projections:
        view ? projection.Load(*view) : projection.Load(m_db);
        break;
    case GraphPage::AutoSave:
        autoSave.Load(d);
        break;
    }
    // What the page now shows is what "changed" is measured from.
    m_fromDefaults[static_cast<std::size_t>(page)] = !view || page == GraphPage::AutoSave;
    // Only the page just loaded gets a new starting point; unsaved changes on the other pages are
    // still measured from theirs.
    switch (page)
    {
    case GraphPage::General:
        m_loaded.general = general;
        break;
    case GraphPage::BarGraph:
        m_loaded.bar = bar;
        break;
    case GraphPage::LineAtAverage:
        m_loaded.line = line;
        break;
    case GraphPage::Fires:
        m_loaded.fires = fires;
        break;
    case GraphPage::Projections:
        m_loaded.projection = projection;
        break;
    case GraphPage::AutoSave:
        m_loaded.autoSave = autoSave;
        break;
    }
}

void CGraphSheetModel::LoadStored(GraphPage page, const corvath::ProgramOptions& program)
{
    // Fills only the stored copy and leaves the page as shown. It reads the fields the record set
    // holds at the moment, so the caller has to requery first to see what others have written.
    CGraphSet* d = m_defaults.get();
    // Fields a load leaves alone (no row) stay as loaded: they count as unchanged.
    switch (page)
    {
    case GraphPage::General:
        m_stored.general = m_loaded.general;
        m_stored.general.Load(d, program);
        break;
    case GraphPage::BarGraph:
        m_stored.bar = m_loaded.bar;
        m_stored.bar.Load(d);
        break;
    case GraphPage::LineAtAverage:
        m_stored.line = m_loaded.line;
        m_stored.line.Load(d);
        break;
    case GraphPage::Fires:
        m_stored.fires = m_loaded.fires;
        m_stored.fires.Load(d);
        break;
    case GraphPage::Projections:
        m_stored.projection = m_loaded.projection;
        // Loading from a null database would put default values here, which KeepEdits would then
        // take for newly stored ones. Skipping it leaves the loaded values, which count as
        // unchanged.
        if (m_db)
            m_stored.projection.Load(m_db);
        break;
    case GraphPage::AutoSave:
        m_stored.autoSave = m_loaded.autoSave;
        m_stored.autoSave.Load(d);
        break;
    }
}

void CGraphSheetModel::KeepEdits(GraphPage page)
{
    // The merge has to come before the loaded copy is replaced. With 5 loaded and shown and 8
    // stored, replacing first would make the untouched 5 differ from 8 and pass for an edit.
    // Afterwards the user's own changes still differ from the new loaded copy, so they survive the
    // next reread too.
    switch (page)
    {
    case GraphPage::General:
        general = Kept(m_loaded.general, general, m_stored.general);
        m_loaded.general = m_stored.general;
        break;
    case GraphPage::BarGraph:
        bar = Kept(m_loaded.bar, bar, m_stored.bar);
        m_loaded.bar = m_stored.bar;
        break;
    case GraphPage::LineAtAverage:
        line = Kept(m_loaded.line, line, m_stored.line);
        m_loaded.line = m_stored.line;
        break;
    case GraphPage::Fires:
        fires = Kept(m_loaded.fires, fires, m_stored.fires);
        m_loaded.fires = m_stored.fires;
        break;
    case GraphPage::Projections:
        projection = Kept(m_loaded.projection, projection, m_stored.projection);
        m_loaded.projection = m_stored.projection;
        break;
    case GraphPage::AutoSave:
        autoSave = Kept(m_loaded.autoSave, autoSave, m_stored.autoSave);
        m_loaded.autoSave = m_stored.autoSave;
        break;
    }
}

bool CGraphSheetModel::Reread(GraphPage page, const corvath::ProgramOptions& program)
{
    // A page that was never created, or that shows a graph window's own options, has nothing to
    // take from the store.
    if (!Exists(page) || !FromDefaults(page))
        return false;
    if (m_defaults && m_defaults->IsOpen())
        m_defaults->Requery();
    LoadStored(page, program);
    KeepEdits(page);
    return true;
}

void CGraphSheetModel::LoadExisting(const CGraphOptions* view,
                                    const corvath::ProgramOptions& program)
{
    // Relies on the page values running from 0 to kGraphPages - 1, as they also index the flags.
    for (int p = 0; p < kGraphPages; ++p)
        if (m_exists[static_cast<std::size_t>(p)])
            Load(static_cast<GraphPage>(p), view, program);
}

void CGraphSheetModel::ApplyTo(CGraphOptions& view)
{
    if (Exists(GraphPage::General))
        general.Apply(view);
    if (Exists(GraphPage::BarGraph))
        bar.Apply(view);
    if (Exists(GraphPage::LineAtAverage))
        line.Apply(view);
    if (Exists(GraphPage::Fires))
        fires.Apply(view);
    if (Exists(GraphPage::Projections))
        projection.Apply(view);
    // AutoSave has no place in the view's options. Its values go into the fields of the open
    // defaults row, with no Edit or Update here; SetAsDefault is what stores them.
    if (Exists(GraphPage::AutoSave))
        autoSave.Apply(m_defaults.get());
}

bool CGraphSheetModel::SetAsDefault(corvath::ProgramOptions& program)
{
    CGraphSet* d = m_defaults.get();
    // Nothing has been changed at this point, neither the stored defaults nor the program options.
    if (!d || !d->IsOpen())
        return false;
    // The row as stored: what an earlier Apply left in the buffer must not hide a change from
    // the update, which writes only the columns that differ from the row it edits.
    d->Requery();
    const bool row = DefaultsAvailable(d);
    // A page that shows the stored defaults writes its user's changes onto them as stored now.
    for (int p = 0; p < kGraphPages; ++p)
    {
        const auto page = static_cast<GraphPage>(p);
        // This has to precede the applies below, which overwrite the same row fields that
        // LoadStored reads. Pages filled from a graph window skip the merge and are written just
        // as they are shown.
        if (Exists(page) && FromDefaults(page))
        {
            LoadStored(page, program);
            KeepEdits(page);
        }
    }
    // The edit is opened before any page assigns its fields, so that Update can tell which columns
    // differ. Without a row there is nothing to edit, but the General page still sets the program
    // options and the projections page its own table.
    if (row)
        d->Edit();
    try
    {
        if (Exists(GraphPage::General))
            general.Apply(d, program);
        if (Exists(GraphPage::BarGraph))
            bar.Apply(d);
        if (Exists(GraphPage::LineAtAverage))
            line.Apply(d);
        if (Exists(GraphPage::Fires))
            fires.Apply(d);
        if (Exists(GraphPage::Projections))
            projection.Apply(m_db);
        if (Exists(GraphPage::AutoSave))
            autoSave.Apply(d);
        if (row)
            d->Update();
    }
    catch (...)
    {
        // The exception may come while the edit is open or after it has ended, so the mode is
        // checked before cancelling. The loaded copies below are not reached, and the user's
        // changes still count as changes on the next attempt.
        if (row && d->GetEditMode() != CRecordset::noMode)
            d->CancelUpdate();
        throw;
    }
    // What the pages that show the stored defaults now show is stored.
    if (FromDefaults(GraphPage::General))
        m_loaded.general = general;
    if (FromDefaults(GraphPage::BarGraph))
        m_loaded.bar = bar;
    if (FromDefaults(GraphPage::LineAtAverage))
        m_loaded.line = line;
    if (FromDefaults(GraphPage::Fires))
        m_loaded.fires = fires;
    if (FromDefaults(GraphPage::Projections))
        m_loaded.projection = projection;
    if (FromDefaults(GraphPage::AutoSave))
        m_loaded.autoSave = autoSave;
    return true;
}

} // namespace graphs
