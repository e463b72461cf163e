// "Export Station Metadata" (dialog 356): the chosen station columns, in the chosen order, to a
// delimited text file. Opened by the Export buttons of the station list (stations with
// observations) and of the SIG list (the stations of one SIG).
#pragma once

#include "exchange/StationExport.h"
#include "exchange/ui/FieldOrderLists.h"

#include "gui/BaseDialog.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class CDatabase;
class wxRadioButton;

class CStationExportDialog : public CBaseDialog, public CFieldOrderLists
{
public:
    enum
    {
        IDC_NONE = 1226,
        IDC_SPACE = 1376,
        IDC_COMMA = 1377,
        IDC_EXPORT = 1494,
    };

    // From the station list: no SIG name. From the SIG list: the SIG's name.
    CStationExportDialog(wxWindow* parent, CDatabase& db,
                         std::optional<std::string> sigName = std::nullopt);

    // "Export text file": writes the file; stays open on any refusal.
    void OnOK();

    // The save-file dialog: the chosen path, empty when cancelled. Tests replace it.
    std::function<std::filesystem::path()> m_chooseFile;

    std::string m_strPath;
    wxRadioButton *m_none = nullptr, *m_space = nullptr, *m_comma = nullptr;

private:
    CDatabase& m_db;
    std::optional<std::string> m_sigName;
};
