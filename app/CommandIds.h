// Command identifiers of the workbench's menus and toolbar. Commands of the program's own keep
// their historical numbers; the standard ones (open, close, save, print, exit, about, the
// recent files) use the toolkit's standard identifiers so that the document framework handles
// them.
#pragma once

#include <wx/defs.h>

#include <vector>

namespace cmd
{

// Application object.
constexpr int ID_FILE_NEW_DB = 32832;
constexpr int ID_NASF_GUIDE = 197;
constexpr int ID_HELP_CONTENTS = 32803;
constexpr int ID_HELP_OPEN = 32804;

// Main frame.
constexpr int ID_CLOSE_REPORTS_GRAPHS = 32779;
constexpr int ID_CLOSE_ALL_WINDOWS = 32780;
constexpr int ID_GRAPH_OPTIONS = 32819;
constexpr int ID_REPORT_OPTIONS = 32892;
constexpr int ID_BATCH_OPTIONS = 32903;
constexpr int ID_AUTOSAVE_OPTIONS = 32990;
constexpr int ID_DATA_COMPACT = 32831;
constexpr int ID_FILE_SAVE_AS_DB = 32833;

// Database window (working-set view and its document).
constexpr int ID_DATA_IMPORT = 32773;
constexpr int ID_DATA_STATIONS = 32817;
constexpr int ID_DATA_SIGS = 32772;
constexpr int ID_DATA_AGENCIES = 32828;
constexpr int ID_USERVAR_MANAGE = 32886;
constexpr int ID_USERVAR_IMPORT = 32887;
constexpr int ID_USERVAR_VIEW = 32888;
constexpr int ID_WEATHER_CLIMATOLOGY = 32771;
constexpr int ID_EVENT_LOCATOR = 32834;
constexpr int ID_FIRE_DANGER_PROJECTIONS = 32852;
constexpr int ID_HOURLY_LISTINGS = 32862;
constexpr int ID_DIURNAL_GRAPHS = 32863;
constexpr int ID_WEATHER_STREAM_EXPORTS = 32866;
constexpr int ID_NELSON_HOURLY = 32921;
constexpr int ID_NELSON_COMPARE_ALL = 32969;
constexpr int ID_NELSON_COMPARE_ONE_TEN = 32970;
constexpr int ID_NELSON_FIRES_ALL = 32967;
constexpr int ID_NELSON_FIRES_ONE_TEN = 32968;
constexpr int ID_HOURLY_EVENT_LOCATOR = 32939;
constexpr int ID_SOW_THRESHOLDS = 32984;
constexpr int ID_SOW_OPTIONS = 32985;
constexpr int ID_SOW_RECALCULATE = 32986;
constexpr int ID_POCKET_CARD = 32796;
constexpr int ID_PERSISTENCE_PROBABILITY = 32797;
constexpr int ID_SEVERITY_LIST = 32798;
constexpr int ID_SEVERITY_SUMMARY = 32799;
constexpr int ID_PROBABILITY_ANALYSIS = 32800;
constexpr int ID_DAILY_LISTING = 32815;
constexpr int ID_PERCENTILE_WEATHER = 32785;
constexpr int ID_FIRE_RISK_EXPORT = 32906;
constexpr int ID_WINDS = 32830;
constexpr int ID_TERMS_GENERAL = 32964;
constexpr int ID_TERMS_WORKING_SET = 32965;
constexpr int ID_VIEW_OBS_DAILY = 32857;
constexpr int ID_VIEW_OBS_ALL = 32859;
constexpr int ID_WEATHER_CALCULATOR = 32854;
constexpr int ID_CUSTOM_YEARLY_INITS = 32934;
constexpr int ID_FIRE_ASSOCIATIONS = 32818;
constexpr int ID_FIRE_SUMMARY_GENERAL = 32801;
constexpr int ID_FIRE_SUMMARY_WORKING_SET = 32824;
constexpr int ID_FIRE_ANALYSIS = 32802;
constexpr int ID_FIRE_BUSINESS_CANDIDATES = 32945;
constexpr int ID_ADD_TO_CANDIDATES = 32943;
constexpr int ID_DECISION_POINTS = 32845;
constexpr int ID_OVERLAYS = 32789;
constexpr int ID_LFI_OPTIONS_CURRENT = 32987;
constexpr int ID_LFI_OPTIONS_DEFAULTS = 32988;
constexpr int ID_STAT_CAUSE_CODES = 32993;
constexpr int ID_DOI_CAUSE_CODES = 32994;
constexpr int ID_CREATE_BATCH = 32900;
constexpr int ID_MANAGE_BATCHES = 32902;
constexpr int ID_INTERACTIVE_BATCH = 32909;
constexpr int ID_RESTORE_RUN = 32891;
constexpr int ID_SAVED_RUN_MAINTENANCE = 32905;
constexpr int ID_ENABLE_RUN_SAVING = 32940;

// Commands whose handler (a window, dialog or document of a subsystem) is not part of the
// workbench yet. They are shown disabled: the frames disable them unless a handler earlier in
// the route (the active view or its document) answers their update-UI event. Remove a command
// from this list when its handler is built.
const std::vector<int>& PendingCommands();

} // namespace cmd

class wxWindow;
// Disables the pending commands in the menus and toolbar of a frame.
void BindPendingCommands(wxWindow* frame);
