// The program-wide state of the workbench that logic code reads and changes: the application-wide
// fire-danger library object, the program, database and last-used folders, the image export type
// and the mirrors of the program options (the single row of cvrOpts), and the last choices of the
// listing options dialog.
//
// The application object derives from CAppState and installs itself at construction, so logic
// code reaches the same members through AppState() without a toolkit header. Without an
// application (tests, tools) AppState() is a default-constructed state of its own.
#pragma once

#include "vornex/Vornex.h"

#include <filesystem>
#include <string>

namespace corvath
{

// One integer per column of cvrOpts, named after the column, with the start values in force
// until the first database is opened.
struct ProgramOptions
{
    int CP1 = 1;
    int CP1Color = 0;
    int CP2 = 1;
    int CP2Color = 0;
    int EnableFuture = 0;
    int OverlayYear[3] = {0, 0, 0};
    int OverlayColor[3] = {0, 0, 0};
    int OverlayWidth[3] = {1, 1, 1};
    int OverlayStyle[3] = {0, 0, 0};
    int MergeColor[4] = {0, 0, 0, 0};
    int MergeWidth[4] = {1, 1, 1, 1};
    int MergeStyle[4] = {0, 0, 0, 0};
    int VarSortOrder = 0;
};

// The last choices of the daily and hourly listing options dialog, kept in memory only.
struct DailyListOptions
{
    int fireCause = 0;         // 0 all, 1 lightning, 2 human
    double largeFireAcres = 5; // large-fire-day size in acres
    bool numberOfFires = false;
    bool numberOfLargeFires = false;
    bool totalAcres = false;
    bool numberPerSizeClass = false;
    bool reportHeader = true;
    bool columnHeader = true;
    bool dateTimeStamp = true;
    bool stationIdEachRecord = false;
    int dateFormat = 0; // 0 "MM/DD/YYYY", 1 "MMDDYYYY", 2 "YYYYMMDD", 3 "MM/DD", 4 "MMDD"
    int timeFormat = 2; // 0 "HH:MM", 1 "HHMM", 2 none
};

class CAppState
{
public:
    CAppState() = default;
    virtual ~CAppState() = default;
    CAppState(const CAppState&) = delete;
    CAppState& operator=(const CAppState&) = delete;

    // The application-wide fire-danger library object of the daily computation passes (one pass
    // at a time).
    Vornex m_Vornex;

    // The folder of the programs, the template database, bitmaps and readme.txt.
    std::filesystem::path m_strProgramFolder;
    // The folder of the database whose working-set window was opened or activated last.
    std::filesystem::path m_strDatabaseFolder;
    // The folder in which every file dialog starts.
    std::filesystem::path m_strLastFolder;

    int m_nMaxMissingWx = 5;
    int m_nImageType = 0; // 0 bmp, 1 png, 2 jpg, 3 tif, 4 gif
    int m_nPctWxVarID = 12;
    ProgramOptions m_opts;
    DailyListOptions m_dailyListOptions;

    // The folder of a path the user confirmed in a file dialog becomes the last-used folder.
    void SetLastFolder(const std::string& chosenPath);
    // The image-export filter and default extension of the last-used type, and the type of the
    // extension of the file the user chose.
    std::string GetImageFilter() const;
    std::string GetImageExtension() const;
    void SetImageType(const std::string& extension);
    // The folder in which file dialogs start: the last-used folder, else the database folder,
    // else the program folder.
    std::filesystem::path DialogFolder() const;
};

// The installed state (the application object), or a state of its own when none is installed.
CAppState& AppState();
// Installs a state and returns the previous one (null when none was installed).
CAppState* InstallAppState(CAppState* state);

} // namespace corvath
