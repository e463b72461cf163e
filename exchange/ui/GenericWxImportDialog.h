// The "Import Generic Weather Data" dialog (357): the user builds the layout of one delimited
// weather file (which of the 31 weather fields it holds and in which order, delimiter, date and
// time formats, optional default station and time, duplicate handling) and imports it. The layout
// is stored at the end of every import and offered again the next time.
#pragma once

#include "exchange/GenericWxImport.h"
#include "exchange/ui/FieldOrderLists.h"

#include "gui/BaseDialog.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

class CDatabase;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTimePickerCtrl;

class CGenericWxImportDialog : public CBaseDialog, public CFieldOrderLists
{
public:
    enum
    {
        IDC_INSTRUCTIONS = 1371,
        IDC_TAB = 1376,
        IDC_COMMA = 1377,
        IDC_SEMICOLON = 1226,
        IDC_USE_STATION = 1513,
        IDC_STATION = 1324,
        IDC_ALL_STATIONS = 1021,
        IDC_USE_TYPE = 1514,
        IDC_TYPE = 1515,
        IDC_USE_TIME = 1516,
        IDC_TIME = 1517,
        IDC_IMPORT = 1495,
    };

    CGenericWxImportDialog(wxWindow* parent, CDatabase& db);
    ~CGenericWxImportDialog() override;

    // Set by the caller before the dialog is shown.
    std::filesystem::path m_strFilePath;
    std::FILE* m_pLogFile = nullptr;
    bool m_bEnableFuture = false;

    // The rejected records of the file, or -1 when the user cancelled the import; 0 until an
    // import runs.
    long m_nResult = 0;
    int m_nDupHandling = 0;

    // Asks for the station of a file whose layout names none ("Select a weather station..."):
    // the chosen id, empty when the user declines. Tests replace it.
    std::function<std::string()> m_chooseStation;

    bool TransferDataToWindow() override;

    void FillStations();
    void OnCheckboxes();
    // Runs the import of the file, stores the layout and ends the dialog with OK (the dialog
    // stays open when the user declines to name the file's station).
    void OnImportWxData();

    genericwx::Layout CurrentLayout() const;

    wxRadioButton* m_tab = nullptr;
    wxRadioButton* m_comma = nullptr;
    wxRadioButton* m_semicolon = nullptr;
    wxRadioButton* m_dates[3] = {};
    wxRadioButton* m_times[2] = {};
    wxCheckBox* m_useStation = nullptr;
    wxChoice* m_station = nullptr;
    wxCheckBox* m_allStations = nullptr;
    wxCheckBox* m_useType = nullptr;
    wxChoice* m_type = nullptr;
    wxCheckBox* m_useTime = nullptr;
    wxTimePickerCtrl* m_time = nullptr;
    wxRadioButton* m_overwrite = nullptr;
    wxRadioButton* m_reject = nullptr;
    wxButton* m_import = nullptr;

private:
    CDatabase& m_db;
};
