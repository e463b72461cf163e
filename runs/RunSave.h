// Saving the settings of a report as a numbered saved run, and writing a saved run's settings
// back into the live option tables and the working set.
//
// A command that can be repeated later records its run just before it computes:
//
//     CRunSave save(&workingSet);                 // reads RunSaveOn once
//     save.SaveRun("Severity List: ERC", &workingSet);
//     save.SaveClimateOptions(&workingSet);
//     save.SaveFireOptions(&workingSet);
//     save.SaveReportOption(CRunSave::s_nCurrentRunID, 9, 0, "varID", " 2", &workingSet);
//
// While run saving is off every saving operation writes nothing and returns false. The restore
// steps and GetReportOption work either way and never touch the current run id. Text reaches SQL
// bound or through SqlQuote. A restore step replaces the live rows as one unit: when a database
// error stops it, nothing it changed stays changed and the error passes on to the caller.
#pragma once

#include <functional>
#include <string>

class CCorvathSet;
class CDatabase;

class CRunSave
{
public:
    // Reads [RunSaveOn] of the cvrOpts row (saving is off when there is no row).
    explicit CRunSave(CCorvathSet* pWorkingSet);
    virtual ~CRunSave();

    // The current saved-run id: one number for the whole program, 0 at start-up. Reports print
    // it ("(from run # %d)"), report options are filed under it, and a new analysis copies it.
    static int& s_nCurrentRunID;

    // The next free run id of the working set's database: the runID of the last stored cvrRuns
    // row (in stored order) plus one; 1 when there is none.
    static int NextRunID(CCorvathSet* pWorkingSet);

    bool IsEnabled() const { return m_bEnabled; }

    // Records a new saved run for the report `reportName`: cvrRuns, cvrRunDescription, the fire
    // associations and the current overlays. The description stored is the user's default
    // description (optionally asked for) and the report name, at most 119 characters; it goes
    // to *pDescription when given.
    bool NewRun(const std::string& reportName, CCorvathSet* pWorkingSet,
                std::string* pDescription = nullptr);
    bool SaveRun(const std::string& reportName, CCorvathSet* pWorkingSet);

    // Copy the live climatology options, the station records of the working set's station or
    // SIG members, and the fire options under the current run (replacing an earlier copy).
    bool SaveClimateOptions(CCorvathSet* pWorkingSet);
    bool SaveStations(CCorvathSet* pWorkingSet);
    bool SaveFireOptions(CCorvathSet* pWorkingSet);

    // Files one report option; saving one key twice for a run keeps the second value only.
    // runID 0 files it under the next free id (which becomes the current run id).
    bool SaveReportOption(int runID, short reportID, short row, const std::string& key,
                          const std::string& value, CCorvathSet* pWorkingSet);

    // The value of `key` in row 0 of report `reportID` of run `runID` (0: the newest run that
    // filed it), with leading white space removed. False, and *pValue unchanged, when not found.
    static bool GetReportOption(int runID, short reportID, const std::string& key,
                                std::string* pValue, CCorvathSet* pWorkingSet);

    // The four restore steps, called in this order with one run id. Each returns false when the
    // run lacks the part it restores (see each body for what has changed by then).
    static bool RestoreRunDescription(int runID, CCorvathSet* pWorkingSet);
    static bool RestoreClimateOptions(int runID, CCorvathSet* pWorkingSet);
    static bool RestoreStations(int runID, CCorvathSet* pWorkingSet);
    static bool RestoreFireOptions(int runID, CCorvathSet* pWorkingSet);

    // How NewRun asks for a description when the batch options say so: the function gets the
    // default description, and returns true with the text to use ("Use this description") or
    // false to keep the default. Installed by the user interface; without one the default is
    // kept. Returns the previous function.
    using DescriptionPrompt = std::function<bool(std::string& description)>;
    static DescriptionPrompt SetDescriptionPrompt(DescriptionPrompt prompt);

    // The longest description stored in cvrRuns, and the time-stamp format of its rows.
    static constexpr std::size_t kMaxDescription = 119;
    static constexpr const char* kTimeFormat = "%Y/%m/%d-%H:%M:%S";

protected:
    bool m_bEnabled = false;

private:
    // The frame shared by the three option copies: the run id to file under, and whether that
    // run's earlier rows are to be replaced.
    int BeginCopy(CDatabase& db, bool& runExists);
};

// The description NewRun stores for user description `user` and report name `reportName`:
// "%s - %s" (or the report name alone when `user` is empty), trimmed, and cut to 116 characters
// followed by "..." when longer than 119.
std::string BuildRunDescription(const std::string& user, const std::string& reportName);

// What the description prompt's OK keeps of the typed text: the text trimmed at both ends (an
// empty text is accepted).
std::string AcceptPromptDescription(const std::string& typed);

// Text helpers of the saved-run code.
std::string TrimBoth(const std::string& text);
std::string TrimRight(const std::string& text);
std::string TrimLeft(const std::string& text);
