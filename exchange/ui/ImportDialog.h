// The "Import Fire and Weather Data" dialog (202), from which every file import starts, and the
// "Import Complete" dialog (248) that ends each import with its summary and the log.
#pragma once

#include "exchange/FireFileImport.h"
#include "exchange/RawFireImport.h"
#include "exchange/WxImport.h"

#include "gui/BaseDialog.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
struct ImportRunResult;
class CGenericFireImportDialog;
class CGenericWxImportDialog;
class wxButton;
class wxChoice;
class wxStaticText;

// Shows an import log read-only (the workbench installs its log viewer; until then a plain
// text window serves). True when the user saved the log onto itself in the viewer: the log is
// the user's then and is not deleted.
using ImportLogViewer = std::function<bool(wxWindow* parent, const std::string& logPath)>;
void SetImportLogViewer(ImportLogViewer viewer);

// Asks for the station an import's records belong to ("Select a weather station...", whose
// windows the workbench installs): the id chosen with OK, empty when the user cancels or no
// station row was current.
using ImportStationPicker = std::function<std::string(wxWindow* parent, CDatabase& db)>;
void SetImportStationPicker(ImportStationPicker picker);
// The station of an import whose file names none (the WRCC RAWS listings, a weather layout
// without a "Station ID*" column), by the installed picker; empty when the user declines.
std::string ChooseImportStation(wxWindow* parent, CDatabase& db);

class CImportDoneDialog : public CBaseDialog
{
public:
    explicit CImportDoneDialog(wxWindow* parent);

    bool TransferDataToWindow() override; // puts the message into static 1320
    void OnViewLog();
    void OnOK();

    bool m_bDeleteLog = true;
    std::string m_strLogPath;
    std::string m_strMessage;

private:
    wxStaticText* m_message = nullptr;
};

class CImportDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_AGENCY = 1040,
        IDC_RAW_FILES = 1175,
        IDC_FW9_FILES = 1176,
        IDC_FWX_FILES = 1177,
        IDC_GENERIC_WX = 1179,
        IDC_WRCC_FILES = 1182,
        IDC_FWS_SHORT = 1178,
        IDC_WFMI = 1180,
        IDC_GENERIC_FIRE = 1181,
        IDC_STATION_CATALOGS = 1324,
        IDC_NASF = 1621,
    };

    // db: the open database; databaseFolder: where the logs are written.
    CImportDialog(wxWindow* parent, CDatabase& db, const std::filesystem::path& databaseFolder);
    ~CImportDialog() override;

    // The FW9/FW13 command (button 1176).
    void OnFw9Files();
    // The other weather commands: "Old Fwx Files" (1177), "Generic Wx Import" (1179), the WRCC
    // RAWS listings (1182) and "VEXA Station Catalogs" (1324).
    void OnFwxFiles();
    void OnGenericWxImport();
    void OnWrccFiles();
    void OnStationCatalogs();
    void OnSelchangeAgency();
    // The fire commands: "Generic Fire Import" (1181) and "NASF CSV" (1621).
    void OnGenericFireImport();
    void OnNasfCsv();
    // The RAW fire-record command (1175), for agency 1.
    void OnRawFiles();
    // The WFMI command (1180); it first imports DOI unit codes when the database has none.
    void OnWfmiFireImport();
    // The DOI unit-code import run, which rebuilds refDOIUnits.
    void ImportDoiUnitCodes();
    // The FWS short-file command (1178), for the DOI agencies.
    void OnFwsShortFiles();
    // The agency number of the combo's selection, 0 when none is selected.
    long SelectedAgency() const;

    // The file dialog of a command: the chosen files, empty when cancelled. Tests replace it.
    std::function<std::vector<std::filesystem::path>(const std::string& defaultExtension,
                                                     const std::string& filter)>
        m_chooseFiles;
    // Shows the finished run's dialog. Tests replace it.
    std::function<void(CImportDoneDialog&)> m_showDone;
    // Runs one generic fire import dialog modally and returns its end code. Tests replace it.
    std::function<int(CGenericFireImportDialog&)> m_runFireDialog;
    // Runs one generic weather import dialog modally and returns its end code. Tests replace it.
    std::function<int(CGenericWxImportDialog&)> m_runWxDialog;
    // Asks for the station of a WRCC RAWS import ("Select a weather station..."): its id, empty
    // when the user declines. Tests replace it.
    std::function<std::string()> m_chooseStation;
    // Where the rows of a short WRCC id go (dialog 398): -1 skip, 0 the station's id, 1 the WRCC
    // id. Tests replace it.
    std::function<int(const std::string&, const std::string&, const std::string&)> m_wrccChoice;
    // Asks which fire types to import ("Select Fire Types To Import"); false when the user
    // cancelled. Tests replace it.
    std::function<bool(FireTypeFilter&)> m_chooseFireTypes;

    long m_nRecords = 0;
    // Fires, units and subunits stored by the fire import being run.
    FireRunCounts m_fireCounts;
    CWxImport m_wxImport;
    wxChoice* m_agency = nullptr;

private:
    void FillAgencies();
    // The summary of a fire import run: the standard text and what the run stored.
    std::string FireSummary(const ImportRunResult& result) const;
    // The selected agency of a fire import; 0, after a warning, when none is selected.
    long AgencyForFireImport() const;
    // Reads the files one by one with `reader`, under a log headed by `heading`, while this
    // dialog is disabled (RunImport, declineStops there).
    ImportRunResult
    RunDisabled(const std::string& heading, const std::vector<std::filesystem::path>& files,
                const std::function<long(const std::filesystem::path&, std::FILE*)>& reader,
                bool declineStops = false);

    CDatabase& m_db;
    std::filesystem::path m_folder;

public:
    wxButton* m_rawFiles = nullptr;
    wxButton* m_wfmi = nullptr;
    wxButton* m_genericFire = nullptr;
    wxButton* m_nasf = nullptr;
    wxButton* m_wrccFiles = nullptr;
    wxButton* m_fwsShort = nullptr;
};

// The open-file dialog of an import command: several files, each must exist. The filter is
// written with "|" between captions and patterns and ends with "||".
std::vector<std::filesystem::path>
ChooseImportFiles(wxWindow* parent, const std::string& defaultExtension, const std::string& filter);
// A filter "a|b|c|d||" as the toolkit takes it ("a|b|c|d").
std::string ToolkitFilter(const std::string& filter);
// The "Save As" file dialog, opened in the folder of the last file used: the chosen path with
// ".ext" added when the name has no extension, or an empty path when the user cancels.
std::filesystem::path ChooseSaveFile(wxWindow* parent, const std::string& filter,
                                     const std::string& ext);

