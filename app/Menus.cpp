/*
 * Builds the menu bars of the main frame and the database window from one table of texts keyed by
 * command id. Items made through Item fetch their status-bar prompt from that table by way of
 * CommandPrompt and Part, while CommandTooltip reads the other half of the same entry. The menus
 * are made on the heap and handed upward, a submenu to its parent and a menu to its bar, so
 * whoever calls a function that returns a bar receives one object that owns the rest. No handler
 * is bound here: an item carries just its id, and its command event goes to the window that shows
 * the bar.
 */
#include "Menus.h"
#include "gui/WindowCommands.h"

#include "CommandIds.h"

#include <wx/docview.h>
#include <wx/menu.h>

#include <map>

using namespace cmd;

namespace
{
// Prompt "\n" tooltip, as the status bar and the toolbar show them.
const std::map<int, const char*>& PromptTable()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. The ids from CommandIds.h and the stock wxID_ values share one key space; if an id
    // were listed twice, the map would keep the first entry and drop the second silently.
    static const std::map<int, const char*> table = {
        {ID_WEATHER_CLIMATOLOGY, "Generate climatology reports\nClimatology Reports"},
        {ID_DATA_SIGS, "Create/Edit/Delete Special Interest Groups\nSpecial Interest Groups"},
        {ID_DATA_IMPORT, "Import External Weather, Fire and Station Data\nData Import"},
        {ID_PERCENTILE_WEATHER, "Perform Percentile Weather Analysis\nPercentile Weather"},
        {ID_POCKET_CARD, "Generate a Pocket Card\nPocket Card"},
        {ID_PERSISTENCE_PROBABILITY,
         "Generate Season Persistence Probability\nPersistence Probability"},
        {ID_SEVERITY_LIST, "Generate Season Severity List\nSeverity List"},
        {ID_SEVERITY_SUMMARY, "Generate Season Severity Summary\nSeverity Summary"},
        {ID_PROBABILITY_ANALYSIS, "Generate Season Probability Analysis\nProbability Analysis"},
        {ID_FIRE_SUMMARY_GENERAL, "Generate Fires Summary Table Independant of Working "
                                  "Set\nFires Summary General"},
        {ID_FIRE_ANALYSIS, "Perform Fires / Weather Analysis\nFires Analysis"},
        {ID_DAILY_LISTING, "Generate a Daily Listing of Variables\nDaily Listing"},
        {ID_DATA_STATIONS, "Create/Edit/Delete Weather Stations\nWeather Stations"},
        {ID_FIRE_ASSOCIATIONS, "Associate Fires with Working Set\nFire Associations"},
        {ID_FIRE_SUMMARY_WORKING_SET,
         "Generate Fires Summary for Working Set\nFires Summary Working Set"},
        {ID_DATA_AGENCIES, "Create Custom Fire Agencies\nAgencies"},
        {ID_WINDS, "Generate Wind Speed vs Wind Direction Report\nWinds"},
        {ID_EVENT_LOCATOR, "Search for Weather/Index Events\nEvent Locator"},
        {ID_FIRE_DANGER_PROJECTIONS, "Project Fire Danger Indices\nFire Danger Projections"},
        {ID_WEATHER_CALCULATOR, "Activate an Mireth\nMireth"},
        {ID_VIEW_OBS_DAILY, "View Working Set Daily Weather Observations\nView Daily Weather "
                            "Observations"},
        {ID_VIEW_OBS_ALL,
         "View All Working Set Weather Observations\nView All Weather Observations"},
        {ID_HOURLY_LISTINGS, "Generate Hourly Listings\nHourly Listings"},
        {ID_DIURNAL_GRAPHS, "Generaate Diurnal Analysis Graphs\nDiurnal Graphs"},
        {ID_WEATHER_STREAM_EXPORTS, "Create Export Files for Use in VANTREK\nVANTREK Exports"},
        {ID_USERVAR_VIEW, "View User Variable Data\nView User Variables"},
        {ID_NELSON_HOURLY, "Run Nelson Dead Fuel Moisture calcs for the current working set, and "
                           "view resulting report."},
        {ID_HOURLY_EVENT_LOCATOR, "Locate hourly events\nHourly events"},
        {ID_FIRE_BUSINESS_CANDIDATES, "View Fire Business Candidates\nFire Business Candidates"},
        {ID_TERMS_GENERAL, "All Terms\nAll Terms"},
        {ID_TERMS_WORKING_SET, "Terms for Active Working Set\nWorking Set Terms"},
        {ID_NELSON_FIRES_ALL,
         "Run Fires Analysis with all Nelson Moistures\nFires Analysis Full Nelson"},
        {ID_NELSON_FIRES_ONE_TEN, "Run Fires Analysis with 1hr and 10hr Nelson Moistures "
                                  "only\nFires Analysis Half Nelson"},
        {ID_NELSON_COMPARE_ALL, "Compute NFDRS with All Nelson Moistures\nFull Nelson"},
        {ID_NELSON_COMPARE_ONE_TEN,
         "Compute NFDRS with 1hr and 10hr Nelson Moistures only\nHalf Nelson"},
        {wxID_SAVEAS, "Save the Active Document\nSave As"},
        // Toolbar commands of other windows: tooltip only.
        {wxID_PRINT, "\nPrint"},
        {ID_GRAPH_OPTIONS, "\nGraph Options"},
        {ID_OVERLAYS, "\nOverlays"},
        {ID_ADD_TO_CANDIDATES, "\nAdd to Candidates List"},
        {ID_DECISION_POINTS, "\nDecision Points"},
        {wxID_ABOUT, "\nAbout"},
        {ID_NASF_GUIDE, "\nNASF"},
    };
    return table;
}

// Splits an entry at its first newline: the prompt stands before it, the tooltip after it. For
// ID_WINDS the halves are "Generate Wind Speed vs Wind Direction Report" and "Winds". An entry
// with no newline, such as ID_NELSON_HOURLY, is all prompt, because BeforeFirst then returns the
// whole text and AfterFirst returns nothing. One that starts with a newline, such as wxID_PRINT,
// is all tooltip.
wxString Part(int id, bool tooltip)
{
    const auto& table = PromptTable();
    auto it = table.find(id);
    // An id without an entry is a normal case, for example ID_DATA_COMPACT: its menu item simply
    // gets an empty help text.
    if (it == table.end())
        return wxString();
    // The table's texts must be valid UTF-8, since FromUTF8 returns an empty string for bytes it
    // cannot convert.
    const wxString text = wxString::FromUTF8(it->second);
    return tooltip ? text.AfterFirst('\n') : text.BeforeFirst('\n');
}

// Because the help text comes from the table, a prompt is changed in PromptTable and not at the
// menu. The label may hold an & before its access key and, after a tab, an accelerator, as in
// "&New\tCtrl+N".
void Item(wxMenu* menu, int id, const wxString& text)
{
    menu->Append(id, text, CommandPrompt(id));
}

// Makes both forms of the File menu. With database true, Close, Save, Save As and Print stand
// between Open and Print Setup; with false, a separator alone does. A null manager is allowed and
// leaves out the recent files.
wxMenu* FileMenu(wxDocManager* manager, bool database)
{
    auto* file = new wxMenu;
    Item(file, ID_FILE_NEW_DB, "&New\tCtrl+N");
    Item(file, wxID_OPEN, "&Open...\tCtrl+O");
    if (database)
    {
        gui::AppendCloseItem(file);
        Item(file, wxID_SAVE, "&Save\tCtrl+S");
        Item(file, ID_FILE_SAVE_AS_DB, "Save &As...");
        file->AppendSeparator();
        Item(file, wxID_PRINT, "&Print...\tCtrl+P");
    }
    else
    {
        file->AppendSeparator();
    }
    Item(file, wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    Item(file, wxID_EXIT, "E&xit Corvath");
    // The recent files follow.
    if (manager)
    {
        // FileHistoryUseMenu registers the menu, so that files opened later appear in it;
        // FileHistoryAddFilesToMenu fills in those already known, in this menu alone, so other
        // registered menus do not get them twice. Both come after Exit because the history adds
        // its entries at the end. The history keeps a plain pointer, so a menu deleted before the
        // manager has to be taken off the history first.
        manager->FileHistoryUseMenu(file);
        manager->FileHistoryAddFilesToMenu(file);
    }
    return file;
}
} // namespace

// The result is also empty for a tooltip-only entry such as ID_GRAPH_OPTIONS, whose menu item
// therefore shows no prompt.
wxString CommandPrompt(int id)
{
    return Part(id, false);
}

// The result is also empty for an entry that has a prompt but no newline, such as
// ID_NELSON_HOURLY.
wxString CommandTooltip(int id)
{
    return Part(id, true);
}

// Uses Append directly, so these items carry no help text. The caller owns the new menu until it
// is appended to a bar.
wxMenu* CreateWindowMenu()
{
    auto* window = new wxMenu;
    window->Append(ID_WINDOW_CASCADE, "&Cascade");
    window->Append(ID_WINDOW_TILE_HORZ, "Tile &Horizontal");
    window->Append(ID_WINDOW_TILE_VERT, "Tile &Vertical");
    window->Append(ID_WINDOW_ARRANGE, "Arrange &Icons");
    auto* closeAll = new wxMenu;
    closeAll->Append(ID_CLOSE_REPORTS_GRAPHS, "&Reports and Graphs");
    closeAll->Append(ID_CLOSE_ALL_WINDOWS, "&Windows");
    window->AppendSubMenu(closeAll, "Close &All");
    return window;
}

// Makes a new menu on every call because a bar deletes the menus it holds; one Help menu shared by
// two bars would be deleted twice.
wxMenu* CreateHelpMenu()
{
    auto* help = new wxMenu;
    Item(help, ID_HELP_CONTENTS, "&Contents");
    Item(help, ID_HELP_OPEN, "&Open Help");
    help->AppendSeparator();
    Item(help, wxID_ABOUT, "&About Corvath...");
    Item(help, ID_NASF_GUIDE, "NASF Fire Import Guide...");
    return help;
}

// The File menu takes its short form here, and the recent files still follow when a manager is
// given.
wxMenuBar* CreateMainMenuBar(wxDocManager* manager)
{
    auto* bar = new wxMenuBar;
    bar->Append(FileMenu(manager, false), "&File");
    bar->Append(CreateHelpMenu(), "&Help");
    return bar;
}

// The access keys along the bar are F, D, R, I, O, B, W and H. Weathe&r and F&ires mark a later
// letter because Window and File use W and F. A new top-level menu needs a letter outside this
// set, or Alt with that letter no longer picks out a single menu.
wxMenuBar* CreateDatabaseMenuBar(wxDocManager* manager)
{
    auto* bar = new wxMenuBar;
    bar->Append(FileMenu(manager, true), "&File");

    // The access keys here are I, S, G, A, U and C; SI&GS marks its G because Stations has the S.
    auto* data = new wxMenu;
    Item(data, ID_DATA_IMPORT, "&Import...");
    Item(data, ID_DATA_STATIONS, "&Stations");
    Item(data, ID_DATA_SIGS, "SI&GS");
    Item(data, ID_DATA_AGENCIES, "&Agencies");
    auto* userVars = new wxMenu;
    Item(userVars, ID_USERVAR_MANAGE, "&Manage");
    Item(userVars, ID_USERVAR_IMPORT, "&Import Data");
    Item(userVars, ID_USERVAR_VIEW, "&View Observations");
    data->AppendSubMenu(userVars, "&User Variables");
    data->AppendSeparator();
    Item(data, ID_DATA_COMPACT, "&Compact");
    bar->Append(data, "&Data");

    auto* weather = new wxMenu;
    Item(weather, ID_WEATHER_CLIMATOLOGY, "&Climatology");
    Item(weather, ID_EVENT_LOCATOR, "&Event Locator");
    Item(weather, ID_FIRE_DANGER_PROJECTIONS, "&Fire Danger Projections");
    auto* hourly = new wxMenu;
    Item(hourly, ID_HOURLY_LISTINGS, "&Hourly Listings");
    Item(hourly, ID_DIURNAL_GRAPHS, "&Diurnal Graphs");
    Item(hourly, ID_WEATHER_STREAM_EXPORTS, "&Mosslea/VANTREK Exports");
    // The labels "All Nelson Moistures" and "1 and 10 Hour Moistures" occur in both submenus below
    // this one. Only the ids tell the comparison with daily NFDRS from the fires analysis, so code
    // that looks for one of these items has to go by id and not by label.
    auto* nelson = new wxMenu;
    Item(nelson, ID_NELSON_HOURLY, "Hourly Values");
    auto* compare = new wxMenu;
    Item(compare, ID_NELSON_COMPARE_ALL, "All Nelson Moistures");
    Item(compare, ID_NELSON_COMPARE_ONE_TEN, "1 and 10 Hour Moistures");
    nelson->AppendSubMenu(compare, "Compare with daily NFDRS");
    auto* nelsonFires = new wxMenu;
    Item(nelsonFires, ID_NELSON_FIRES_ALL, "All Nelson Moistures");
    Item(nelsonFires, ID_NELSON_FIRES_ONE_TEN, "1 and 10 Hour Moistures");
    nelson->AppendSubMenu(nelsonFires, "Fires Analysis");
    hourly->AppendSubMenu(nelson, "Nelson Dead Fuel Moistures");
    Item(hourly, ID_HOURLY_EVENT_LOCATOR, "Hourly &Event Locator");
    auto* sow = new wxMenu;
    Item(sow, ID_SOW_THRESHOLDS, "SR_SOW &Thresholds");
    Item(sow, ID_SOW_OPTIONS, "&Options");
    Item(sow, ID_SOW_RECALCULATE, "&Recalculate SR_SOW/SR_WetFlag");
    hourly->AppendSubMenu(sow, "&Calculated SOW/WetFlag");
    // A submenu's place is set by when it is appended, not by when it is created: this one lands
    // after Fire Danger Projections and before Pocket Card, although it was filled in between.
    weather->AppendSubMenu(hourly, "&Hourly Data Analysis");
    Item(weather, ID_POCKET_CARD, "&Pocket Card");
    auto* season = new wxMenu;
    Item(season, ID_PERSISTENCE_PROBABILITY, "&Persistence Probability");
    Item(season, ID_SEVERITY_LIST, "Severity &List");
    Item(season, ID_SEVERITY_SUMMARY, "&Severity Summary");
    Item(season, ID_PROBABILITY_ANALYSIS, "Probability &Analysis");
    Item(season, ID_DAILY_LISTING, "&Daily Listing");
    Item(season, ID_PERCENTILE_WEATHER, "Percentile &Weather");
    Item(season, ID_FIRE_RISK_EXPORT, "Mosslea Fire Risk Export");
    weather->AppendSubMenu(season, "&Season Reports");
    Item(weather, ID_WINDS, "&Winds");
    auto* term = new wxMenu;
    Item(term, ID_TERMS_GENERAL, "&General");
    Item(term, ID_TERMS_WORKING_SET, "&Working Set");
    weather->AppendSubMenu(term, "&Term");
    auto* observations = new wxMenu;
    Item(observations, ID_VIEW_OBS_DAILY, "&Daily");
    Item(observations, ID_VIEW_OBS_ALL, "&All");
    weather->AppendSubMenu(observations, "&View Observations");
    Item(weather, ID_WEATHER_CALCULATOR, "&Mireth");
    Item(weather, ID_CUSTOM_YEARLY_INITS, "Custom Yearly &Initialization");
    bar->Append(weather, "Weathe&r");

    auto* fires = new wxMenu;
    Item(fires, ID_FIRE_ASSOCIATIONS, "&Associations");
    auto* summary = new wxMenu;
    Item(summary, ID_FIRE_SUMMARY_GENERAL, "&General");
    Item(summary, ID_FIRE_SUMMARY_WORKING_SET, "&Working Set");
    fires->AppendSubMenu(summary, "&Summary");
    Item(fires, ID_FIRE_ANALYSIS, "&Fire Analysis");
    Item(fires, ID_FIRE_BUSINESS_CANDIDATES, "Fire &Business Candidates");
    bar->Append(fires, "F&ires");

    auto* options = new wxMenu;
    Item(options, ID_GRAPH_OPTIONS, "&Graph Options");
    Item(options, ID_REPORT_OPTIONS, "&Report Options");
    auto* lfi = new wxMenu;
    Item(lfi, ID_LFI_OPTIONS_CURRENT, "&Current SIG/Station");
    Item(lfi, ID_LFI_OPTIONS_DEFAULTS, "&Defaults");
    options->AppendSubMenu(lfi, "&LFI Options");
    auto* causes = new wxMenu;
    Item(causes, ID_STAT_CAUSE_CODES, "&ORVA Codes");
    Item(causes, ID_DOI_CAUSE_CODES, "&DOI Codes");
    options->AppendSubMenu(causes, "&Statistical Cause Codes");
    bar->Append(options, "&Options");

    auto* batch = new wxMenu;
    Item(batch, ID_CREATE_BATCH, "&Create new batch");
    Item(batch, ID_MANAGE_BATCHES, "&Manage batch list");
    Item(batch, ID_INTERACTIVE_BATCH, "&Interactive");
    Item(batch, ID_RESTORE_RUN, "&Restore previous run settings...");
    Item(batch, ID_SAVED_RUN_MAINTENANCE, "&Saved run maintenance...");
    auto* batchOptions = new wxMenu;
    Item(batchOptions, ID_BATCH_OPTIONS, "&General Batch Options");
    Item(batchOptions, ID_AUTOSAVE_OPTIONS, "&Autosave Options");
    batch->AppendSubMenu(batchOptions, "Batch/Run Options");
    batch->AppendSeparator();
    // Appended directly because Item makes plain items, which cannot hold a tick. The item starts
    // unticked, and choosing it flips the tick before the command event is sent, so a handler
    // reads the new state from the event.
    batch->AppendCheckItem(ID_ENABLE_RUN_SAVING, "&Enable Run Saving");
    bar->Append(batch, "&Batch");

    // Holds Close All alone; CreateWindowMenu would also bring the cascade, tile and arrange
    // commands.
    auto* window = new wxMenu;
    auto* closeAll = new wxMenu;
    Item(closeAll, ID_CLOSE_REPORTS_GRAPHS, "&Reports and Graphs");
    Item(closeAll, ID_CLOSE_ALL_WINDOWS, "&Windows");
    window->AppendSubMenu(closeAll, "Close &All");
    bar->Append(window, "&Window");

    bar->Append(CreateHelpMenu(), "&Help");
    return bar;
}
