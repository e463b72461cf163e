// "Export Station Metadata" (dialog 356): the chosen station columns, in the chosen order, to a
// delimited text file. Opened by the Export buttons of the station list (stations with
// observations) and of the SIG list (the stations of one SIG).
#pragma once

#include "exchange/StationExport.h"

#include "gui/BaseDialog.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class CDatabase;
class wxListBox;
class wxRadioButton;

class CStationExportDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_AVAILABLE = 1351,
        IDC_SELECTED = 1353,
        IDC_ADD = 1055,
        IDC_REMOVE = 1042,
        IDC_SELECT_ALL = 1118,
        IDC_REMOVE_ALL = 1117,
        IDC_UP = 1359,
        IDC_DOWN = 1360,
        IDC_TOP = 1361,
        IDC_BOTTOM = 1362,
        IDC_NONE = 1226,
        IDC_SPACE = 1376,
        IDC_COMMA = 1377,
        IDC_DATE0 = 1378,
        IDC_DATE1 = 1363,
        IDC_DATE2 = 1364,
        IDC_DATE3 = 1365,
        IDC_DATE4 = 1366,
        IDC_TIME0 = 1367,
        IDC_TIME1 = 1368,
        IDC_EXPORT = 1494,
    };

    // From the station list: no SIG name. From the SIG list: the SIG's name.
    CStationExportDialog(wxWindow* parent, CDatabase& db,
                         std::optional<std::string> sigName = std::nullopt);

    void OnAdd();
    void OnRemove();
    void OnSelectAll();
    void OnRemoveAll();
    void OnUp();
    void OnDown();
    void OnTop();
    void OnBottom();
    // "Export text file": writes the file; stays open on any refusal.
    void OnOK();

    // The save-file dialog: the chosen path, empty when cancelled. Tests replace it.
    std::function<std::filesystem::path()> m_chooseFile;

    int m_nDateFormat = 0;
    int m_nTimeFormat = 0;
    std::string m_strPath;
    wxListBox *m_available = nullptr, *m_selected = nullptr;
    wxRadioButton *m_none = nullptr, *m_space = nullptr, *m_comma = nullptr;

private:
    void MoveEntry(wxListBox* from, wxListBox* to, int index);
    void Reorder(int target);

    CDatabase& m_db;
    std::optional<std::string> m_sigName;
};
