// The fire associations sheet: one page per agency with its regions, units and subunits, an
// optional page of years (general summary), and the buttons "View Fires" (the fires browser on
// the fires chosen so far) and "View Selections" (the stored rows as text).
#pragma once

#include "fires/FireAssociations.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <memory>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
class wxDocManager;
class wxListBox;
class CNumSpinCtrl;

class CFireQueryPage;

class CFireQuerySheet : public wxPropertySheetDialog
{
public:
    enum
    {
        IDC_VIEW_FIRES = 1301,
        IDC_VIEW_SELECTIONS = 1302,
    };

    // startYear/endYear: the caller's years (both or neither), edited on the years page.
    CFireQuerySheet(const std::string& caption, wxWindow* parent, CDatabase& db,
                    const std::string& sigStation, int* startYear, int* endYear,
                    CCorvathSet* workingSet, wxDocManager* manager);
    ~CFireQuerySheet() override;

    const std::string& Key() const { return m_strKey; }
    std::vector<CFireQueryPage*> Pages() const { return m_pages; }
    // Saves every page that was shown and the years; false (the message shown, nothing saved)
    // when a year is no whole number within its field's bounds.
    bool SaveAll();
    void OnViewFires();
    void OnViewSelections();

    // The years as typed (read by SaveAll): Start Year 1900 to this year, End Year 1900 to 2100.
    CNumSpinCtrl* m_startYear = nullptr;
    CNumSpinCtrl* m_endYear = nullptr;

private:
    // The two years as typed; false after the message naming the refused one.
    bool ReadYears(int& start, int& end) const;
    void OnPageChanged(class wxBookCtrlEvent& event);
    void OnOK(wxCommandEvent& event);

    CDatabase& m_db;
    std::string m_strKey;
    int* m_pStartYear;
    int* m_pEndYear;
    CCorvathSet* m_pWorkingSet;
    wxDocManager* m_manager;
    std::vector<CFireQueryPage*> m_pages;
};

// One agency's page: three sorted multiple-selection lists that follow the page model.
class CFireQueryPage : public wxPanel
{
public:
    CFireQueryPage(wxWindow* parent, CDatabase& db, const std::string& key,
                   const fires::AgencyEntry& agency);

    fires::AssociationPage& Model() { return m_model; }
    // Loads the lists the first time the page is shown.
    void EnsureLoaded();
    // Brings the lists in line with the model's entries and selections, touching only the
    // items that differ.
    void Fill();
    wxListBox* m_regions = nullptr;
    wxListBox* m_units = nullptr;
    wxListBox* m_subunits = nullptr;

    void OnRegions();
    void OnUnits();
    void OnSubunits();

private:
    fires::AssociationPage m_model;
    // The id of each item of the three lists, in list order.
    std::vector<long> m_shownRegions, m_shownUnits, m_shownSubunits;
    // The lists are being brought in line with the model: their own events change nothing.
    bool m_following = false;
};
