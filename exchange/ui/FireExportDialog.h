// "Export Fire Data" (dialog 355): the fires of the fires browser as a point shapefile or a
// delimited text file, with the attributes chosen and ordered by the user.
#pragma once

#include "exchange/FireExport.h"
#include "gui/BaseDialog.h"

#include <filesystem>
#include <functional>
#include <string>

class CCorvathSet;
class CDatabase;
class wxListBox;
class wxRadioButton;

class CFireShapeFileExportDialog : public CBaseDialog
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
        IDC_EXPORT_TEXT = 3,
    };

    CFireShapeFileExportDialog(wxWindow* parent, CDatabase& db, exchange::FireSelection fires,
                               CCorvathSet* workingSet);

    // The options as the controls set them.
    exchange::FireExportOptions Options() const;

    // The two exports; the file is asked through m_chooseFile (tests replace it).
    bool ExportShapefile();
    void OnExportText();
    void OnOK();

    // List buttons.
    void OnAdd();
    void OnRemove();
    void OnSelectAll();
    void OnRemoveAll();
    void OnUp();
    void OnDown();
    void OnTop();
    void OnBottom();

    wxListBox* Available() const { return m_available; }
    wxListBox* Selected() const { return m_selected; }
    wxRadioButton* m_space = nullptr;
    wxRadioButton* m_comma = nullptr;
    wxRadioButton* m_none = nullptr;
    int m_nDateFormat = 0;
    int m_nTimeFormat = 0;
    std::string m_strPath;

    // Asks for the output file (default extension, filter); empty when cancelled.
    std::function<std::filesystem::path(const std::string&, const std::string&)> m_chooseFile;

private:
    void Move(wxListBox* from, wxListBox* to, int index);
    void Swap(int from, int to);

    CDatabase& m_db;
    exchange::FireSelection m_fires;
    CCorvathSet* m_pWorkingSet;
    wxListBox* m_available = nullptr;
    wxListBox* m_selected = nullptr;
};
