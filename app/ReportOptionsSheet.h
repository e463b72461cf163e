// The modeless "Report Detail Options" sheet (Options > Report Options): which header blocks
// every report carries ("Report Headers to Include...") and the column delimiter of the
// data-export reports ("Delimiter"), one row of cvrReportOptions in the database it was opened
// on. OK writes the pages that were shown; Close writes nothing. The sheet closes with its
// database.
#pragma once

#include "db/ReportOptionsSet.h"

#include "gui/BaseDialog.h"
#include <wx/panel.h>

#include <memory>

class CMainFrame;
class wxCheckBox;
class wxNotebook;
class wxRadioButton;
class wxBookCtrlEvent;

class CReportHeaderProp : public wxPanel
{
public:
    CReportHeaderProp(wxWindow* parent, CReportOptionsSet* options);
    // Ticks the boxes whose column is on; nothing when the set is not open or has no row.
    void LoadOptions();
    // Writes the boxes into the first row; nothing when the set is not open or has no row.
    void Apply();

    wxCheckBox* m_workingSet = nullptr;   // 1095 "Working set information"
    wxCheckBox* m_annualFilter = nullptr; // 1455 "Annual Filter dates"
    wxCheckBox* m_sigStation = nullptr;   // 1006 "SIG / Station metadata"

private:
    CReportOptionsSet* m_pOptions;
};

class CReportDelimiterProp : public wxPanel
{
public:
    CReportDelimiterProp(wxWindow* parent, CReportOptionsSet* options);
    // Selects the button of the stored code (3 and 4 both "Pipes"); another code selects none.
    void LoadOptions();
    // Writes the code of the selected button; the stored code stays when none is selected.
    void Apply();
    // The selected code, or -1 when no button is selected.
    int SelectedCode() const;

    wxRadioButton* m_buttons[4] = {}; // Spaces, Tabs, Commas, Pipes

private:
    wxRadioButton* m_none = nullptr; // hidden: stands for "no selection"
    CReportOptionsSet* m_pOptions;
    // The button the stored code selected when the page loaded: left so, the code stays as
    // stored (4, which shows as Pipes, included).
    int m_shownCode = -1;
};

class CReportPropSheet : public CBaseDialog
{
public:
    // The first-page number is not used: the header page is always shown first. Without a
    // database the pages show nothing and OK writes nothing.
    CReportPropSheet(wxWindow* parent, int firstPage, CDatabase* database, CMainFrame* owner);
    ~CReportPropSheet() override;

    // Closes the options set and clears the owner's pointer before the window goes, so that
    // the connection can close right after.
    bool Destroy() override;

    void OnOK();
    void OnCloseButton();

    CReportHeaderProp* HeaderPage() const { return m_headerPage; }
    CReportDelimiterProp* DelimiterPage() const { return m_delimiterPage; }
    // Shows a page as the user does by its tab (0 header, 1 delimiter).
    void ShowPage(int index);
    CReportOptionsSet& Options() { return *m_options; }
    // The database the sheet works on (null: none).
    CDatabase* Database() const { return m_database; }

private:
    void OnPageChanged(wxBookCtrlEvent& event);

    std::unique_ptr<CReportOptionsSet> m_options;
    CMainFrame* m_owner;
    CDatabase* m_database;
    wxNotebook* m_book = nullptr;
    CReportHeaderProp* m_headerPage = nullptr;
    CReportDelimiterProp* m_delimiterPage = nullptr;
    bool m_headerShown = false;
    bool m_delimiterShown = false;
};

// Options > Report Options: brings the open sheet to the front when it works on `database`, or
// builds one on the database (null: none) with `parent` (the database's window; null: the main
// frame) as parent. A sheet open on another database closes first (nothing stored); without a
// database the open sheet comes to the front.
CReportPropSheet* ShowReportOptionsSheet(CMainFrame* owner, CDatabase* database,
                                         wxWindow* parent = nullptr);
