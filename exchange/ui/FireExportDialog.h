// "Export Fire Data" (dialog 355): the fires of the fires browser as a point shapefile or a
// delimited text file, with the attributes chosen and ordered by the user.
#pragma once

#include "exchange/FireExport.h"
#include "exchange/ui/FieldOrderLists.h"
#include "gui/BaseDialog.h"

#include <filesystem>
#include <functional>
#include <string>

class CCorvathSet;
class CDatabase;
class wxListBox;
class wxRadioButton;

class CFireShapeFileExportDialog : public CBaseDialog, public CFieldOrderLists
{
public:
    enum
    {
        IDC_SPACE = 1376,
        IDC_COMMA = 1377,
        IDC_NONE = 1226,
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

    wxListBox* Available() const { return m_available; }
    wxListBox* Selected() const { return m_selected; }
    wxRadioButton* m_space = nullptr;
    wxRadioButton* m_comma = nullptr;
    wxRadioButton* m_none = nullptr;
    std::string m_strPath;

    // Asks for the output file (default extension, filter); empty when cancelled.
    std::function<std::filesystem::path(const std::string&, const std::string&)> m_chooseFile;

private:
    CDatabase& m_db;
    exchange::FireSelection m_fires;
    CCorvathSet* m_pWorkingSet;
};
