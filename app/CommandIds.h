// Command identifiers of the workbench's menus and toolbar. Commands of the program's own keep
// their historical numbers; the standard ones (open, close, save, print, exit, about, the
// recent files) use the toolkit's standard identifiers so that the document framework handles
// them.
#pragma once

#include <wx/defs.h>

#include <vector>

namespace cmd
{

// The toolkit takes command identifiers below 32768; the historical numbers above that are
// kept less 20000 (32771 becomes 12771), and those of the standard window commands less 40000
// (57650 becomes 17650), clear of the toolkit's own range.
constexpr int Historical(int number)
{
    return number > 52767 ? number - 40000 : number > 32767 ? number - 20000 : number;
}

// Application object.
constexpr int ID_FILE_NEW_DB = Historical(32832);
constexpr int ID_NASF_GUIDE = 197;
constexpr int ID_HELP_CONTENTS = Historical(32803);
constexpr int ID_HELP_OPEN = Historical(32804);

// Main frame.
constexpr int ID_CLOSE_REPORTS_GRAPHS = Historical(32779);
constexpr int ID_CLOSE_ALL_WINDOWS = Historical(32780);
// The Window menu's list of open windows: one item per window, the first nine.
constexpr int ID_WINDOW_LIST_FIRST = 13900;
constexpr int kWindowListLength = 9;
// Window > More Windows...: below the list when more windows are open; chooses among all.
constexpr int ID_WINDOW_MORE = ID_WINDOW_LIST_FIRST + kWindowListLength;
// Window > Cascade, Tile Horizontal, Tile Vertical, Arrange Icons.
constexpr int ID_WINDOW_CASCADE = Historical(57650);
constexpr int ID_WINDOW_TILE_HORZ = Historical(57651);
constexpr int ID_WINDOW_TILE_VERT = Historical(57652);
constexpr int ID_WINDOW_ARRANGE = Historical(57649);
constexpr int ID_GRAPH_OPTIONS = Historical(32819);
constexpr int ID_REPORT_OPTIONS = Historical(32892);
constexpr int ID_BATCH_OPTIONS = Historical(32903);
constexpr int ID_AUTOSAVE_OPTIONS = Historical(32990);
constexpr int ID_DATA_COMPACT = Historical(32831);
constexpr int ID_FILE_SAVE_AS_DB = Historical(32833);

// Database window (working-set view and its document).
constexpr int ID_DATA_IMPORT = Historical(32773);
constexpr int ID_DATA_STATIONS = Historical(32817);
constexpr int ID_DATA_SIGS = Historical(32772);
constexpr int ID_DATA_AGENCIES = Historical(32828);
constexpr int ID_USERVAR_MANAGE = Historical(32886);
constexpr int ID_USERVAR_IMPORT = Historical(32887);
constexpr int ID_USERVAR_VIEW = Historical(32888);
constexpr int ID_WEATHER_CLIMATOLOGY = Historical(32771);
constexpr int ID_EVENT_LOCATOR = Historical(32834);
constexpr int ID_FIRE_DANGER_PROJECTIONS = Historical(32852);
constexpr int ID_HOURLY_LISTINGS = Historical(32862);
constexpr int ID_DIURNAL_GRAPHS = Historical(32863);
constexpr int ID_WEATHER_STREAM_EXPORTS = Historical(32866);
constexpr int ID_NELSON_HOURLY = Historical(32921);
constexpr int ID_NELSON_COMPARE_ALL = Historical(32969);
constexpr int ID_NELSON_COMPARE_ONE_TEN = Historical(32970);
constexpr int ID_NELSON_FIRES_ALL = Historical(32967);
constexpr int ID_NELSON_FIRES_ONE_TEN = Historical(32968);
constexpr int ID_HOURLY_EVENT_LOCATOR = Historical(32939);
constexpr int ID_SOW_THRESHOLDS = Historical(32984);
constexpr int ID_SOW_OPTIONS = Historical(32985);
constexpr int ID_SOW_RECALCULATE = Historical(32986);
constexpr int ID_POCKET_CARD = Historical(32796);
constexpr int ID_PERSISTENCE_PROBABILITY = Historical(32797);
constexpr int ID_SEVERITY_LIST = Historical(32798);
constexpr int ID_SEVERITY_SUMMARY = Historical(32799);
constexpr int ID_PROBABILITY_ANALYSIS = Historical(32800);
constexpr int ID_DAILY_LISTING = Historical(32815);
constexpr int ID_PERCENTILE_WEATHER = Historical(32785);
constexpr int ID_FIRE_RISK_EXPORT = Historical(32906);
constexpr int ID_WINDS = Historical(32830);
constexpr int ID_TERMS_GENERAL = Historical(32964);
constexpr int ID_TERMS_WORKING_SET = Historical(32965);
// Event report window: Options > Add to Term.
constexpr int ID_ADD_TO_TERM = Historical(32955);
constexpr int ID_VIEW_OBS_DAILY = Historical(32857);
constexpr int ID_VIEW_OBS_ALL = Historical(32859);
constexpr int ID_WEATHER_CALCULATOR = Historical(32854);
constexpr int ID_CUSTOM_YEARLY_INITS = Historical(32934);
constexpr int ID_FIRE_ASSOCIATIONS = Historical(32818);
constexpr int ID_FIRE_SUMMARY_GENERAL = Historical(32801);
constexpr int ID_FIRE_SUMMARY_WORKING_SET = Historical(32824);
constexpr int ID_FIRE_ANALYSIS = Historical(32802);
constexpr int ID_FIRE_BUSINESS_CANDIDATES = Historical(32945);
constexpr int ID_ADD_TO_CANDIDATES = Historical(32943);
constexpr int ID_DECISION_POINTS = Historical(32845);
constexpr int ID_OVERLAYS = Historical(32789);
constexpr int ID_LFI_OPTIONS_CURRENT = Historical(32987);
constexpr int ID_LFI_OPTIONS_DEFAULTS = Historical(32988);
constexpr int ID_STAT_CAUSE_CODES = Historical(32993);
constexpr int ID_DOI_CAUSE_CODES = Historical(32994);
constexpr int ID_CREATE_BATCH = Historical(32900);
constexpr int ID_MANAGE_BATCHES = Historical(32902);
constexpr int ID_INTERACTIVE_BATCH = Historical(32909);
constexpr int ID_RESTORE_RUN = Historical(32891);
constexpr int ID_SAVED_RUN_MAINTENANCE = Historical(32905);
constexpr int ID_ENABLE_RUN_SAVING = Historical(32940);

// Commands that only a window's view or document handles, and commands whose handler is not part
// of the workbench yet. The frames show them disabled unless a handler earlier in the route (the
// active view or its document) answers their update-UI event: a view that handles one of them
// binds an update-UI handler that enables it, so the command is enabled exactly while that view
// is active.
const std::vector<int>& PendingCommands();

} // namespace cmd

class wxWindow;
// Disables the pending commands in the menus and toolbar of a frame.
void BindPendingCommands(wxWindow* frame);
