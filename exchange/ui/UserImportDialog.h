// "Import User Variables" (dialog 318): the file, its delimiters and date layout, the station
// (read from each line or one for the whole file) and the file's columns in order; Import merges
// the values into the database and ends with the "Import Complete" dialog.
#pragma once

#include "exchange/UserValsImport.h"
#include "gui/BaseDialog.h"

#include <functional>
#include <string>

class CDatabase;
class CImportDoneDialog;
class wxCheckBox;
class wxComboBox;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;

class CUserImportDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_FILE = 1419,
        IDC_BROWSE = 1420,
        IDC_COMMA = 1022,
        IDC_SPACE = 1021,
        IDC_TAB = 1023,
        IDC_SEMICOLON = 1024,
        IDC_DATE0 = 1378,
        IDC_DATE1 = 1363,
        IDC_DATE2 = 1364,
        IDC_EACH_RECORD = 1413,
        IDC_SINGLE_STATION = 1414,
        IDC_STATION = 1415,
        IDC_AVAILABLE = 1351,
        IDC_SELECTED = 1353,
        IDC_ADD = 1055,
        IDC_REMOVE = 1042,
        IDC_SELECT_ALL = 1118,
        IDC_UP = 1359,
        IDC_DOWN = 1360,
        IDC_TOP = 1361,
        IDC_BOTTOM = 1362,
        IDC_IMPORT = 1421,
    };

    CUserImportDialog(wxWindow* parent, CDatabase& db);

    void OnBrowse();
    void OnStationMode(bool single);
    void OnAdd();
    void OnRemove();
    void OnSelectAll();
    void OnMove(int where);
    // Checks the choices, imports and shows the "Import Complete" dialog. False when a check
    // failed or the file could not be opened (the message was shown).
    bool OnImport();

    wxTextCtrl* File() const { return m_file; }
    wxCheckBox* Comma() const { return m_comma; }
    wxCheckBox* Space() const { return m_space; }
    wxCheckBox* Tab() const { return m_tab; }
    wxListBox* Available() const { return m_available; }
    wxListBox* Selected() const { return m_selected; }
    wxComboBox* Station() const { return m_station; }
    wxRadioButton* SingleStation() const { return m_single; }
    wxRadioButton* DateChoice(int i) const { return m_date[i]; }

    // The "Import Complete" dialog; tests replace it.
    std::function<void(CImportDoneDialog&)> m_showDone;
    uservals::ImportResult m_lastResult;

private:
    CDatabase& m_db;
    wxTextCtrl* m_file = nullptr;
    wxCheckBox *m_comma = nullptr, *m_space = nullptr, *m_tab = nullptr, *m_semicolon = nullptr;
    wxRadioButton* m_date[3] = {nullptr, nullptr, nullptr};
    wxRadioButton *m_each = nullptr, *m_single = nullptr;
    wxComboBox* m_station = nullptr;
    wxListBox *m_available = nullptr, *m_selected = nullptr;
};
