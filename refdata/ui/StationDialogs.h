// "Weather Stations": the list of stations with Edit, Delete, New and Show All; and "Station
// Information", the editor of one station's thirty fields. The checks and writes are those of
// refdata/StationEditor.h.
#pragma once

#include "gui/BaseDialog.h"
#include "refdata/StationEditor.h"

#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
class CListGrid;
class CNumSpinCtrl;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class CStationdialog : public CBaseDialog
{
public:
    enum
    {
        IDC_GRID = 1039,
        IDC_SHOW_ALL = 1021,
        IDC_EDIT = 1120,
        IDC_DELETE = 1121,
        IDC_EXPORT_LIST = 1122,
        IDC_NEW = 1541,
    };

    CStationdialog(wxWindow* parent, CDatabase& db, CCorvathSet* workingSet);

    void FillList();
    void OnEdit();
    void OnDelete();
    void OnNew();
    void OnShowAll();

    CListGrid* Grid() const { return m_grid; }
    bool ShowAll() const { return m_bShowAll; }

private:
    CDatabase& m_db;
    CCorvathSet* m_pWorkingSet;
    CListGrid* m_grid = nullptr;
    wxButton* m_edit = nullptr;
    wxButton* m_delete = nullptr;
    wxCheckBox* m_showAll = nullptr;
    bool m_bShowAll = false;
};

class CEditStationDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_STATION_ID = 1122,
        IDC_NAME = 1123,
        IDC_ASPECT = 1127,
        IDC_STATE = 1128,
        IDC_COUNTY = 1129,
        IDC_OBS_AGENCY = 1130,
        IDC_HERB_ANNUAL = 1131,
        IDC_DECIDUOUS = 1132,
        IDC_FM1_EQ_10 = 1133,
        IDC_USE_STICK = 1134,
        IDC_USE_DORMANT = 1135,
        IDC_FUEL_MODEL = 1136,
        IDC_ORVA_REGION = 1137,
        IDC_SLOPE_POSITION = 1138,
        IDC_SLOPE_CLASS = 1139,
        IDC_CLIMATE_CLASS = 1140,
        IDC_FREEZE = 1146,
        IDC_GREEN_UP = 1147,
        IDC_USE88 = 1148,
        IDC_AGENCY_UNIT = 1149,
        IDC_STATION_TYPE = 1150,
        IDC_DORMANT = 1151,
        IDC_KBDI = 1427,
        IDC_LATITUDE = 1446,
        IDC_LONGITUDE = 1448,
        IDC_ELEVATION = 1450,
        IDC_AVG_PRECIP = 1452,
        IDC_START1000 = 1454,
        IDC_NESDIS_ID = 1595,
        IDC_OBS_HOUR = 1596,
        IDC_WRCC_ID = 1597,
    };

    // Edits the station `stationId`, or adds a new one when addNew is set.
    CEditStationDialog(wxWindow* parent, CDatabase& db, const std::string& stationId, bool addNew);

    // The values as the controls hold them; false (with the message shown) when a number field
    // holds no number within its bounds or a date field holds no day.
    bool ReadControls(refdata::StationValues& values);
    // OK: the checks, then the save; the dialog stays open after a message.
    void OnOK();
    void OnStateChange();
    void OnClimateClass();
    void EnableDependents();

    const refdata::StationValues& Values() const { return m_values; }

private:
    void Build();
    void Load();
    // The number fields' texts as they stand.
    refdata::StationNumberTexts NumberTexts() const;
    void FillCounties();
    static void Fill(wxChoice* choice, const std::vector<std::string>& entries);
    static std::string Chosen(const wxChoice* choice);

    CDatabase& m_db;
    bool m_bAddNew;
    refdata::StationValues m_values;
    // What the number and date fields showed when the station was loaded.
    refdata::StationNumberTexts m_shownNumbers;
    std::map<const wxTextCtrl*, wxString> m_shownDates;

    wxTextCtrl* m_id = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxChoice* m_stationType = nullptr;
    wxChoice* m_fuelModel = nullptr;
    wxCheckBox* m_use88 = nullptr;
    wxChoice* m_obsAgency = nullptr;
    wxTextCtrl* m_agencyUnit = nullptr;
    CNumSpinCtrl* m_latitude = nullptr;
    CNumSpinCtrl* m_longitude = nullptr;
    CNumSpinCtrl* m_elevation = nullptr;
    CNumSpinCtrl* m_avgPrecip = nullptr;
    wxChoice* m_slopePosition = nullptr;
    wxChoice* m_slopeClass = nullptr;
    wxChoice* m_state = nullptr;
    wxChoice* m_county = nullptr;
    wxChoice* m_aspect = nullptr;
    wxChoice* m_climateClass = nullptr;
    wxChoice* m_orvaRegion = nullptr;
    wxTextCtrl* m_greenUp = nullptr;
    wxTextCtrl* m_freeze = nullptr;
    wxCheckBox* m_herbAnnual = nullptr;
    wxCheckBox* m_fm1Eq10 = nullptr;
    wxCheckBox* m_deciduous = nullptr;
    CNumSpinCtrl* m_start1000 = nullptr;
    CNumSpinCtrl* m_kbdi = nullptr;
    wxCheckBox* m_useDormant = nullptr;
    wxTextCtrl* m_dormant = nullptr;
    wxCheckBox* m_useStick = nullptr;
    wxChoice* m_obsHour = nullptr;
    wxTextCtrl* m_wrccId = nullptr;
    wxTextCtrl* m_nesdisId = nullptr;
};
