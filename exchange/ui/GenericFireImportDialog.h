// The "Import Generic Fire Data" dialog (358): the user builds the layout of one delimited fire
// file (which of the 34 fire fields it holds and in which order, delimiter, date and time
// formats, optional default region, unit and subunit, duplicate handling) and imports it under
// the dialog's agency. The layout is stored per agency at the end of every import and offered
// again the next time.
#pragma once

#include "exchange/GenericFireImport.h"
#include "exchange/ui/FieldOrderLists.h"

#include "gui/BaseDialog.h"

#include <cstdio>
#include <filesystem>

class CDatabase;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;

class CGenericFireImportDialog : public CBaseDialog, public CFieldOrderLists
{
public:
    enum
    {
        IDC_TAB = 1376,
        IDC_COMMA = 1377,
        IDC_SEMICOLON = 1226,
        IDC_USE_REGION = 1216,
        IDC_REGION = 1219,
        IDC_USE_UNIT = 1217,
        IDC_UNIT = 1209,
        IDC_USE_SUBUNIT = 1218,
        IDC_SUBUNIT = 1211,
        IDC_IMPORT = 1496,
    };

    CGenericFireImportDialog(wxWindow* parent, CDatabase& db, long agency);
    ~CGenericFireImportDialog() override;

    // Set by the caller before the dialog is shown.
    std::filesystem::path m_strFilePath;
    std::FILE* m_pLogFile = nullptr;

    // The errors of the file (rejected records included), or -1 when the user cancelled the
    // import; 0 until an import runs.
    long m_nResult = 0;
    // What the import of the file read and stored.
    GenericFireResult m_result;
    int m_nDupHandling = 0;

    // Fills the lists and shows the stored layout, its default region, unit and subunit
    // included (called when the dialog opens).
    bool TransferDataToWindow() override;

    // The handlers, also called by tests (the field lists' own are CFieldOrderLists').
    void OnUseRegion();
    void OnUseUnit();
    void OnUseSubunit();
    void OnRegionChosen();
    void OnUnitChosen();
    // Runs the import of the file, stores the layout and ends the dialog with OK.
    void OnImportFireData();

    // The layout as the controls show it (fields, delimiter, formats, defaults).
    GenericFireLayout CurrentLayout() const;

private:
    // Checks and chooses the default region, unit and subunit the layout keeps.
    void ShowStoredDefaults(const GenericFireLayout& stored);

public:

    wxRadioButton* m_tab = nullptr;
    wxRadioButton* m_comma = nullptr;
    wxRadioButton* m_semicolon = nullptr;
    wxRadioButton* m_dates[3] = {};
    wxRadioButton* m_times[2] = {};
    wxCheckBox* m_useRegion = nullptr;
    wxCheckBox* m_useUnit = nullptr;
    wxCheckBox* m_useSubunit = nullptr;
    wxChoice* m_region = nullptr;
    wxChoice* m_unit = nullptr;
    wxChoice* m_subunit = nullptr;
    wxRadioButton* m_overwrite = nullptr;
    wxRadioButton* m_reject = nullptr;
    wxButton* m_import = nullptr;

private:
    static long ChosenId(const wxChoice* choice);
    void FillChoice(wxChoice* choice, const std::string& sql, long parent);

    CDatabase& m_db;
    long m_agency;
    long m_defaultRegion = -1;
};
