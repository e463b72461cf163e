// "Export Weather Data to a Text File" (dialog 286): the weather view's rows to FW13, FW9 or a
// delimited layout of chosen fields.
#pragma once

#include "exchange/WxExport.h"
#include "exchange/ui/FieldOrderLists.h"

#include "gui/BaseDialog.h"

#include <filesystem>
#include <functional>
#include <string>

class CWxSet;
class wxRadioButton;

class CWxExportDialog : public CBaseDialog, public CFieldOrderLists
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
        IDC_SPACE = 1376,
        IDC_COMMA = 1377,
        IDC_NONE = 1226,
    };

    CWxExportDialog(wxWindow* parent, CWxSet* wxSet);

    void UpdateControls();
    void OnOK();
    bool WriteFw13File();
    bool WriteFw9File();
    bool WriteDelimitedFile();
    bool WriteWxsFile();

    // The save-file dialog: the chosen path, empty when cancelled. Tests replace it.
    std::function<std::filesystem::path(const std::string& defaultExtension,
                                        const std::string& filter)>
        m_chooseFile;

    CWxSet* m_pWxSet = nullptr;
    std::string m_strPath;
    int m_bGusts = 0;

    wxRadioButton *m_fw9 = nullptr, *m_fw13 = nullptr, *m_custom = nullptr, *m_stream = nullptr;
    wxRadioButton *m_average = nullptr, *m_gusts = nullptr;
    wxRadioButton *m_space = nullptr, *m_comma = nullptr, *m_none = nullptr;

private:
    bool Write(wxexport::Format format, const std::string& ext, const std::string& filter,
               const char* completion, bool stream = false);
};
