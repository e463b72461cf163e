// What the six pages of the graph options sheet hold and what they read and write, without a
// toolkit: each page's values as its controls show them, loaded from a graph's options or from
// the stored defaults (the cvrGraphOptions row, the program options, the projection options),
// and written back the same ways. The windows (graphs/ui/GraphOptionsSheet) only move these
// values in and out of their controls.
//
// "Defaults" loads and stores act only on an open record set with a current row; the record's
// members are its buffer, which the sheet's Edit and Update store.
#pragma once

#include "graphs/GraphOptions.h"
#include "gui/core/AppState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CGraphSet;

namespace graphs
{

// The entries of every line-style list of the pages and dialogs, in list order.
inline constexpr std::array<const char*, 5> kLineStyleNames = {"Solid", "Dash", "Dot", "DashDot",
                                                               "DashDotDot"};

// The list entry the grid-line style lists select for a style name: the first entry that begins
// with the name, without regard to case; -1 (the selection stays as it was) when none does or
// the name is empty.
int StyleEntryForName(const std::string& name);
// The list entry of a projected-line style code: the first entry whose name gives the code,
// "Solid" (0) when none does.
int StyleEntryForCode(int code);
// The text of a list entry ("" for -1 or an index outside the list).
std::string StyleEntryName(int entry);

// Whether the stored defaults can be read and written: the record set is open on its row.
bool DefaultsAvailable(const CGraphSet* defaults);

// ---- General ----
struct GeneralPageValues
{
    bool statisticalBars = true; // "Statistical Bars", else "Line At Average"
    bool horizontal = false;
    bool vertical = false;
    int horizontalStyle = -1; // list entries (-1: none selected)
    int verticalStyle = -1;
    // The style names as loaded and the entries the lists then showed: a list left on its entry
    // keeps the name as it was (one in other letters, or one no entry has).
    std::string horizontalName, verticalName;
    int loadedHorizontal = -1, loadedVertical = -1;
    std::string HorizontalName() const;
    std::string VerticalName() const;
    bool cp1 = false; // "Overall Percentiles"
    bool cp2 = false;
    std::uint32_t cp1Colour = 0;
    std::uint32_t cp2Colour = 0;

    void Load(const CGraphOptions& view);
    // The graph type, grid lines and styles from the record when it is available; the overall
    // percentiles always from the program options.
    void Load(const CGraphSet* defaults, const corvath::ProgramOptions& program);
    void Apply(CGraphOptions& view) const;
    // Apply without a graph and Set As Default: the record's columns when it is available, and
    // the program options' CP1, CP2, CP1Color and CP2Color always.
    void Apply(CGraphSet* defaults, corvath::ProgramOptions& program) const;
};
// The values a page shows after the stored defaults were read again: the stored value of every
// field the user left as it was loaded (`loaded`), what the user chose (`shown`) in the others.
GeneralPageValues Kept(const GeneralPageValues& loaded, const GeneralPageValues& shown,
                       const GeneralPageValues& stored);

// ---- Bar Graph ----
struct BarPageValues
{
    bool rangeTics = false;
    bool cpTics = false;

    void Load(const CGraphOptions& view);
    void Load(const CGraphSet* defaults);
    void Apply(CGraphOptions& view) const;
    void Apply(CGraphSet* defaults) const;
};

BarPageValues Kept(const BarPageValues& loaded, const BarPageValues& shown,
                   const BarPageValues& stored);

// ---- Line At Average ----
// Rows: 0 average (no check box), 1 mins, 2 maxs, 3 CP 1, 4 CP 2. Widths are pixels; a typed
// width is 1..100, a loaded one is kept as it is.
struct LinePageValues
{
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 100;
    std::array<bool, 5> shown{};
    std::array<std::uint32_t, 5> colour{};
    std::array<int, 5> width{1, 1, 1, 1, 1};

    void Load(const CGraphOptions& view);
    void Load(const CGraphSet* defaults);
    void Apply(CGraphOptions& view) const;
    void Apply(CGraphSet* defaults) const;
};

LinePageValues Kept(const LinePageValues& loaded, const LinePageValues& shown,
                    const LinePageValues& stored);

// ---- Fires ----
struct FiresPageValues
{
    // The bounds of a typed count; a loaded one is kept as it is.
    static constexpr int kMinSpin = 1;
    static constexpr int kMaxSpin = 1000000;
    int cause = 0; // 0 all, 1 lightning, 2 human; any other value selects no radio
    bool fireDays = false;
    bool largeFireDays = false;
    bool multiFireDays = false;
    int largeFireAcres = 1;
    int multiFireCount = 1;

    void Load(const CGraphOptions& view);
    void Load(const CGraphSet* defaults);
    void Apply(CGraphOptions& view) const;
    void Apply(CGraphSet* defaults) const;
    // The cause radio to check (0..2), or -1 when the radios stay as they were.
    int CauseRadio() const { return cause >= 0 && cause <= 2 ? cause : -1; }
};

FiresPageValues Kept(const FiresPageValues& loaded, const FiresPageValues& shown,
                     const FiresPageValues& stored);

// ---- Fire Danger Projections ----
struct ProjectionPageValues
{
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 10;
    std::uint32_t colour = 0;
    int width = 3; // a typed width is 1..10, a loaded one is kept as it is
    int style = 0; // list entry
    // The style code as loaded and the entry the list then showed: a list left on that entry
    // keeps the code, also one that no entry stands for.
    int code = 0;
    int loadedStyle = 0;
    int StyleCode() const;

    void Load(const CGraphOptions& view);
    // The stored projection options (black, 3, "Solid" without a connection or a row).
    void Load(CDatabase* db);
    void Apply(CGraphOptions& view) const;
    // Stores the line colour, width and style into the projection options, keeping their other
    // columns; nothing without a connection.
    void Apply(CDatabase* db) const;
};

ProjectionPageValues Kept(const ProjectionPageValues& loaded, const ProjectionPageValues& shown,
                          const ProjectionPageValues& stored);

// ---- Batch AutoSave ----
struct AutoSavePageValues
{
    // The bounds of a typed image size (the boxes take four digits); a stored size outside them,
    // 0 included, is kept (the batch saves such images at 640 x 480).
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 9999;
    static constexpr std::size_t kMaxFolder = 100;
    std::string width; // the edits' texts
    std::string height;
    int fileType = -1; // 0 BMP, 1 GIF, 2 JPEG, 3 PNG as stored; the list shows no other
    std::string folder;

    // From the record as stored; nothing is written. Nothing when the record is not available.
    void Load(CGraphSet* defaults);
    // Into the record's buffer: a width or height that is a size of 1..9999 (the dialogs refuse
    // any other typed text first), the file type and the folder.
    void Apply(CGraphSet* defaults) const;
};

AutoSavePageValues Kept(const AutoSavePageValues& loaded, const AutoSavePageValues& shown,
                        const AutoSavePageValues& stored);

// The states of the sheet's Apply and Apply To All buttons for the document windows in window
// order (the active one first), each marked true when it is a statistics graph window.
struct SheetButtonStates
{
    bool apply = false;
    bool applyToAll = false;
};
SheetButtonStates SheetButtons(const std::vector<bool>& graphWindowsInOrder);

// The pages of the graph options sheet, in the order the sheet shows, loads, applies and stores
// them.
enum class GraphPage
{
    General,
    BarGraph,
    LineAtAverage,
    Fires,
    Projections,
    AutoSave,
};
inline constexpr int kGraphPages = 6;

// What the sheet does with its pages, on the graph-options row of one database connection. A
// page takes part once it exists (the sheet marks it when the page is first shown); the others
// are neither loaded, applied nor stored.
//
// A page loaded from the stored defaults (no graph window) stores only what its user changed:
// Set As Default reads the defaults again and writes the user's changes onto them, so that what
// another window stored meanwhile (the projection options' line width, say) stays. A page loaded
// from a graph window stores what it shows, the graph's options, as the defaults.
class CGraphSheetModel
{
public:
    // Opens the graph-options row when a connection is given (a database error is passed on).
    explicit CGraphSheetModel(CDatabase* db);
    ~CGraphSheetModel();
    CGraphSheetModel(const CGraphSheetModel&) = delete;
    CGraphSheetModel& operator=(const CGraphSheetModel&) = delete;

    // Closes the row and forgets the connection: afterwards nothing is read or stored.
    void Close();
    CDatabase* Database() const { return m_db; }
    CGraphSet* Defaults() const;

    void SetExists(GraphPage page, bool exists = true);
    bool Exists(GraphPage page) const { return m_exists[static_cast<std::size_t>(page)]; }

    // Loads one page (whether or not it exists) or every existing page: from the graph's
    // options, or without a graph from the stored defaults. Batch AutoSave always loads from
    // the defaults.
    void Load(GraphPage page, const CGraphOptions* view, const corvath::ProgramOptions& program);
    void LoadExisting(const CGraphOptions* view, const corvath::ProgramOptions& program);
    // Apply and Apply To All, for one graph: the existing pages into its options; an existing
    // Batch AutoSave page into the row's buffer only (nothing is stored).
    void ApplyTo(CGraphOptions& view);
    // Set As Default: the existing pages into the row (one Edit and one Update), the General
    // page also into the program options, the projections page into the projection options.
    // False, storing nothing, when the sheet has no open row.
    bool SetAsDefault(corvath::ProgramOptions& program);
    // After another window stored defaults: the page, when it exists and shows the stored
    // defaults, takes them again, keeping what its user changed and has not stored (KeptEdits).
    // False when the page was left as it was.
    bool Reread(GraphPage page, const corvath::ProgramOptions& program);
    // Whether the page was loaded from the stored defaults (not from a graph window).
    bool FromDefaults(GraphPage page) const
    {
        return m_fromDefaults[static_cast<std::size_t>(page)];
    }

    GeneralPageValues general;
    BarPageValues bar;
    LinePageValues line;
    FiresPageValues fires;
    ProjectionPageValues projection;
    AutoSavePageValues autoSave;

private:
    // The stored defaults of a page as they are now, read into a copy of what the page loaded.
    void LoadStored(GraphPage page, const corvath::ProgramOptions& program);
    // The page's values are the user's changes onto the stored defaults now (`m_stored`).
    void KeepEdits(GraphPage page);

    CDatabase* m_db = nullptr;
    std::unique_ptr<CGraphSet> m_defaults;
    std::array<bool, kGraphPages> m_exists{};
    std::array<bool, kGraphPages> m_fromDefaults{};
    // Each page's values as last loaded, and the stored defaults as just read again.
    struct Pages
    {
        GeneralPageValues general;
        BarPageValues bar;
        LinePageValues line;
        FiresPageValues fires;
        ProjectionPageValues projection;
        AutoSavePageValues autoSave;
    };
    Pages m_loaded;
    Pages m_stored;
};

} // namespace graphs
