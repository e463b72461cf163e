// "Export Weather Data to a Text File" (dialog 286): the weather view's rows to FW13, FW9 or a
// delimited layout of chosen fields.
#pragma once

#include "exchange/WxExport.h"

#include "gui/BaseDialog.h"

#include <filesystem>
#include <functional>
#include <string>

class CWxSet;
class wxListBox;
class wxRadioButton;

class CWxExportDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_FW9 = 1176,
        IDC_FW13 = 1177,
        IDC_CUSTOM = 1369,
        IDC_STREAM = 1572,
        IDC_AVERAGE = 1062,
        IDC_GUSTS = 1063,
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
        IDC_SPACE = 1376,
        IDC_COMMA = 1377,
        IDC_NONE = 1226,
        IDC_DATE0 = 1378,
        IDC_DATE1 = 1363,
        IDC_DATE2 = 1364,
        IDC_DATE3 = 1365,
        IDC_DATE4 = 1366,
        IDC_TIME0 = 1367,
        IDC_TIME1 = 1368,
    };

    CWxExportDialog(wxWindow* parent, CWxSet* wxSet);

    void UpdateControls();
    void OnOK();
    bool WriteFw13File();
    bool WriteFw9File();
    bool WriteDelimitedFile();
    bool WriteWxsFile();

    // Field lists.
    void MoveEntry(wxListBox* from, wxListBox* to, int index);
    void OnAdd();
    void OnRemove();
    void OnSelectAll();
    void OnRemoveAll();
    void OnUp();
    void OnDown();
    void OnTop();
    void OnBottom();

    // The save-file dialog: the chosen path, empty when cancelled. Tests replace it.
    std::function<std::filesystem::path(const std::string& defaultExtension,
                                        const std::string& filter)>
        m_chooseFile;

    CWxSet* m_pWxSet = nullptr;
    std::string m_strPath;
    int m_nDateFormat = 0;
    int m_nTimeFormat = 0;
    int m_bGusts = 0;

    wxRadioButton *m_fw9 = nullptr, *m_fw13 = nullptr, *m_custom = nullptr, *m_stream = nullptr;
    wxRadioButton *m_average = nullptr, *m_gusts = nullptr;
    wxRadioButton *m_space = nullptr, *m_comma = nullptr, *m_none = nullptr;
    wxListBox *m_available = nullptr, *m_selected = nullptr;

private:
    bool Write(wxexport::Format format, const std::string& ext, const std::string& filter,
               const char* completion, bool stream = false);
    void Reorder(int target);
};
