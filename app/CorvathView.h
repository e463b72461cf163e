// The working-set form of a database window (form 101): the database name, the description, the
// station/SIG list with its data years, the annual window, the period length, and below them the
// station metadata grid. Every command of the database window is routed here: it validates the
// form, saves it into the working set and only then hands the working set on.
#pragma once

#include "app/core/StationMetadata.h"
#include "db/RowNotices.h"
#include "gui/RecordGrid.h"

#include <wx/docview.h>
#include <wx/grid.h>

#include <functional>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxSpinButton;
class wxSpinEvent;
class wxStaticBox;
class wxTextCtrl;

// The station metadata grid: one row per station of the current choice.
class CVRViewCUG : public wxGrid
{
public:
    CVRViewCUG(wxWindow* parent, wxWindowID id);

    // Builds the 21 columns (widths from the grid's client width at this moment).
    void OnSetup();
    void AddRow(const corvath::StationGridRow& row);
    // The rows as their cells read now (an open editor's text included).
    std::vector<corvath::StationGridRow> Rows();
    // The rows as their cells hold them; an open editor's text is left in the editor.
    std::vector<corvath::StationGridRow> CellRows() const;
    void ClearRows();

private:
    gui::CLeadingColumns m_leading{*this};
};

class CCorvathView : public wxView
{
public:
    // Control ids of form 101.
    enum
    {
        IDC_DATABASE_NAME = 1005,
        IDC_STATION = 1006,
        IDC_START_YEAR = 1007,
        IDC_END_YEAR = 1008,
        IDC_START_YEAR_SPIN = 1009,
        IDC_END_YEAR_SPIN = 1010,
        IDC_START_MONTH = 1011,
        IDC_END_MONTH = 1012,
        IDC_START_DAY = 1013,
        IDC_END_DAY = 1014,
        IDC_START_DAY_SPIN = 1015,
        IDC_END_DAY_SPIN = 1016,
        IDC_DESCRIPTION = 1020,
        IDC_USE78 = 1021,
        IDC_GRID = 1039,
        IDC_PERIOD_LENGTH = 1040,
        IDC_FIRE_ASSOCIATIONS = 1152,
        IDC_DATA_YEARS = 1328,
    };

    CCorvathView() = default;
    ~CCorvathView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    // The initial update: controls from the record, the station list, the stored selection.
    void OnInitialUpdate();

    void FillStationList();
    void OnSelchangeStation();
    // After a command changed stations, SIGs, observations or the working set: the list is
    // rebuilt and the choice shown again; saveGrid false leaves the rows shown before
    // unwritten (their stations may have been changed or deleted meanwhile).
    void Reload(bool saveGrid);
    void ShowInitialSelection();

    // True when the form and the grid are valid; otherwise the first failed check is shown.
    bool ValidateWorkingSet();
    // Writes the grid and the form into the working set (File > Save). False when the save
    // stopped (a field that is not a number, a database error, already reported).
    bool OnFileSave();
    // The preamble of the commands: ValidateWorkingSet, then OnFileSave. True when the working
    // set may be used.
    bool ValidateAndSave();
    // Writes the grid rows back to the station table.
    void SaveStationGrid();
    // Stores the form, once, before its database closes: closing every document at once
    // (Compact, Save As, New, leaving the program) closes a database before its view.
    void StoreBeforeClose();
    // Asked before the window or its database closes (the window's close, Ctrl+W, Close All,
    // New, Compact, Save As, leaving the program): true when the form can be stored as it shows,
    // or when the user chose to leave without saving it; false when the user chose to stay and
    // correct the field the save refuses (the close then waits; the field has the focus). The
    // question names that field and defaults to No.
    bool ReadyToClose();
    // The close that ReadyToClose allowed did not happen (another window kept it open): the
    // form is stored again as usual.
    void StayOpen() { m_bLeaveUnsaved = false; }

    // The form's data exchange with the working-set record; false when a field does not hold a
    // number (the field has been reported).
    bool DoDataExchange(bool save);
    // The save's half of the data exchange: checks every field the save takes and, with `store`,
    // copies them into the record. False with the message and the control of the first field
    // refused.
    bool SaveForm(bool store, std::string& refusal, wxWindow*& control);

    CCorvathSet* m_pSet = nullptr; // the document's working set, not owned
    wxString m_strDatabaseName;
    bool m_bSkipGridSave = false;
    bool m_bWorkingSetChanged = false;
    int m_bHasHourly = 0;
    int m_bSaveOnDeactivate = 1;
    // The user chose to close without saving the form: nothing of it is stored on the way out.
    bool m_bLeaveUnsaved = false;
    int m_nGridInitWidth = 0;
    int m_nGridInitHeight = 0;
    // The station grid's least height in pixels: 68 dialog units of the form.
    int LeastGridHeight() const;
    // The range of the year fields: 1900..2099 until a choice is shown, then its data years.
    int m_nYearLow = 1900;
    int m_nYearHigh = 2099;

    // Controls (for the commands and for tests).
    wxPanel* m_form = nullptr;
    wxTextCtrl* m_databaseName = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxChoice* m_station = nullptr;
    wxTextCtrl* m_startYear = nullptr;
    wxTextCtrl* m_endYear = nullptr;
    wxSpinButton* m_startYearSpin = nullptr;
    wxSpinButton* m_endYearSpin = nullptr;
    wxCheckBox* m_use78 = nullptr;
    wxChoice* m_startMonth = nullptr;
    wxChoice* m_endMonth = nullptr;
    wxTextCtrl* m_startDay = nullptr;
    wxTextCtrl* m_endDay = nullptr;
    wxSpinButton* m_startDaySpin = nullptr;
    wxSpinButton* m_endDaySpin = nullptr;
    wxChoice* m_periodLength = nullptr;
    wxButton* m_fireAssociations = nullptr;
    wxStaticBox* m_dataYears = nullptr;
    CVRViewCUG* m_grid = nullptr;

    // The view of a database document's window, or null.
    static CCorvathView* Of(wxDocument* doc);

    // What a command checks and saves before its target runs.
    enum class Preamble
    {
        None,         // neither validate nor save
        Save,         // save only
        Validate,     // validate only
        ValidateSave, // validate, then save
        ProbeFirst,   // the target probes its tables, then calls ValidateAndSave itself
    };
    struct Route
    {
        int id; // historical command number (cmd::Historical gives the menu id)
        Preamble preamble;
        bool hourly; // enabled only while the choice has hourly observations
    };
    // Every command of the database window with its preamble, in menu order.
    static const std::vector<Route>& Routes();
    // The target of a command (a dialog, sheet, analysis or window of its subsystem), run after
    // the preamble. A command without a target stays disabled.
    using Target = std::function<void(CCorvathView&)>;
    // An empty target removes the command's target (views made afterwards leave the command to
    // handlers further along the route).
    static void SetCommandTarget(int historicalId, Target target);
    // Runs a command as its menu item does (preamble, then target); false when the preamble
    // stopped it or it has no target.
    bool RunCommand(int historicalId);

private:
    void CreateForm(wxWindow* parent);
    void BindCommands();
    CDatabase* Database() const;
    void ShowSelection(bool initial);
    void ApplyDataYears(const corvath::DataYears& years, bool initial);
    void OnChangeYear(bool start);
    void OnChangeDay(bool start);
    void OnChangeMonth(bool start);
    void OnSpin(wxSpinEvent& event);
    void OnSize(wxSizeEvent& event);
    // Another window wrote stations shown in the grid, the stations or groups of the choice, or
    // the working-set row: they are read again, keeping what the user typed here and has not
    // stored.
    void OnRowsChanged(const RowChange& change);
    void RefreshGridRows();
    // The choice and the grid built again from the stored stations and groups (a group's
    // members as stored now); the rows that stay keep what the user typed and has not stored.
    void RebuildKeepingEdits();
    void RefreshForm();
    // The working-set fields of the form in one order (description, start and end year, start
    // and end month, start and end day, period length, auxiliary overlays): as shown, and as
    // the working-set record holds them.
    std::vector<std::string> ShownForm() const;
    std::vector<std::string> RecordForm() const;
    void ShowFormField(std::size_t field, const std::string& text);
    std::string ShownKey() const;
    bool m_bInitialised = false;
    CRowWatch m_watch;
    std::vector<corvath::StationGridRow> m_gridLoaded; // the grid's rows as last read or saved
    std::vector<std::string> m_formLoaded;             // the form as last read or saved
    std::string m_keyLoaded;                           // the choice as last read or saved

    wxDECLARE_DYNAMIC_CLASS(CCorvathView);
};
