// "LFI Options": the modal sheet that edits one row of cvrLFI (a station's, a SIG's or the
// defaults row "######") on three pages of the same layout: the general index, the herbaceous
// and the woody fuel moisture.
#pragma once

#include "engine/LFISet.h"
#include "engine/StationOptions.h"
#include "engine/StationOptionsValidation.h"
#include "gui/TypedFields.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <memory>
#include <string>

class CDatabase;
class CNumSpinCtrl;
class wxRadioButton;
class wxSpinCtrl;

// One page: kind 0 general, 1 herbaceous, 2 woody.
class CLFIPage : public wxPanel
{
public:
    CLFIPage(wxWindow* parent, CLFISet* pSet, int kind);

    int Kind() const { return m_kind; }
    // The values to check and store: a field left as shown gives the value loaded, a changed
    // one its typed number (ReadTyped refuses one that is not a number within its bounds).
    LFIPageValues ControlValues() const;
    // Reads every typed number of the page; false after the message naming the first refused
    // field and its bounds.
    bool ReadTyped() const;
    void ShowValues(const LFIPageValues& values);
    bool IsModified() const { return m_modified; }
    bool WasShown() const { return m_shown; }
    void MarkShown() { m_shown = true; }

    // Apply: the check, then the page's columns into the sheet's row. False (and a message)
    // when the check refuses the values.
    bool Apply();

    CNumSpinCtrl* Spin(int index) const { return m_spins[index]; }
    CNumSpinCtrl* Window() const { return m_days; }

private:
    void SetModified();
    void OnLoadStandard(wxCommandEvent&);
    void OnLoadSaved(wxCommandEvent&);
    void OnSaveDefaults(wxCommandEvent&);

    CLFISet* m_pSet; // the sheet's
    int m_kind;
    LFIPageValues m_values;
    LFIPageValues Values(LFIPageMask* changed) const;
    CNumSpinCtrl* m_spins[10] = {}; // six ramps, then max GSI, green-up, max and min moisture
    CNumSpinCtrl* m_days = nullptr;
    CTypedFields m_fields;
    bool m_vpdChosen = false; // the VPD usage was loaded by a button, to be stored as shown
    wxRadioButton* m_vpdMax = nullptr;
    wxRadioButton* m_vpdAvg = nullptr;
    bool m_modified = false;
    bool m_shown = false;
    bool m_showing = false;
};

class CLFIPropertySheet : public wxPropertySheetDialog
{
public:
    // Opens the key's row, adding it from "######" or the built-in defaults when missing.
    // Database errors propagate as CDBException.
    CLFIPropertySheet(const wxString& caption, wxWindow* parent, CDatabase* pDatabase,
                      const std::string& key);
    ~CLFIPropertySheet() override;

    CLFIPage* Page(int kind) const { return m_pages[kind]; }
    CLFISet& Set() { return *m_pSet; }
    void UpdateApply();

private:
    bool ApplyAll();
    void OnOK(wxCommandEvent&);
    void OnApply(wxCommandEvent&);

    std::unique_ptr<CLFISet> m_pSet;
    CLFIPage* m_pages[3] = {};
};
