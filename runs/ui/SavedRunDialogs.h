// The windows of saved runs and batches: the restore dialog, saved-run maintenance with its
// manual deletion, the batch create, edit and management dialogs, the modeless batch options
// sheet, and the batch run under the threaded progress dialog. Their database work is in
// runs/SavedRunAdmin.h and runs/batch/BatchJob.h.
#pragma once

#include "gui/BaseDialog.h"
#include "gui/TypedFields.h"
#include "runs/SavedRunAdmin.h"
#include "runs/batch/BatchJob.h"

#include <cstddef>
#include <string>
#include <vector>

class CCorvathSet;
class CDatabase;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxGridEvent;
class wxNotebook;
class wxRadioButton;
class wxTextCtrl;

namespace runsui
{

// The seven columns of a run list ("RunID", "SIG/Sta", "Years", "Ann. Filter", "Description",
// "Created", "LastRun"), with a leading check-box column when `checkHeading` is not empty.
void FillRunGrid(wxGrid* grid, const std::vector<savedruns::RunListRow>& rows,
                 const std::string& checkHeading, const std::vector<bool>& checks = {});

// Batch > Restore previous run settings.
class CRunRestoreDialog : public CBaseDialog
{
public:
    CRunRestoreDialog(wxWindow* parent, CCorvathSet* pWorkingSet);

    void OnFilterList();
    void OnReverseSort();
    // Load settings: checks the id, asks for confirmation, restores; true when it closed.
    bool OnLoadSettings();

    wxTextCtrl* m_runId = nullptr;
    wxTextCtrl* m_sigFilter = nullptr;
    wxTextCtrl* m_descFilter = nullptr;
    wxGrid* m_grid = nullptr;
    bool m_bDescending = false;
    std::vector<savedruns::RunListRow> m_rows;
    // The confirmation; replaced by tests. True to go on.
    std::function<bool(int runID)> m_confirm;
    // The highest id the Run ID box takes.
    static constexpr double kMaxRunLimit = 2147483647.0;

private:
    CCorvathSet* m_pWorkingSet;
};

// Batch > Saved run maintenance.
class CBatchSavedRunMaintDialog : public CBaseDialog
{
public:
    CBatchSavedRunMaintDialog(wxWindow* parent, CCorvathSet* pWorkingSet);

    void ApplyScheme(int scheme);
    void OnOK();
    // True when the purge was done (the dialog then closes with OK).
    bool OnPurge();
    void OnManual();

    wxCheckBox* m_runSaving = nullptr;
    wxRadioButton* m_schemes[3] = {};
    wxTextCtrl* m_limitRecords = nullptr;
    wxTextCtrl* m_limitRecent = nullptr;
    int m_nScheme = 2;
    // The highest limit a limit box takes.
    static constexpr double kMaxRunLimit = 2147483647.0;

private:
    CDatabase& m_db;
    savedruns::MaintenanceSettings m_stored; // the row as read
    bool m_bSchemeChosen = false;            // a scheme button was clicked
    CTypedFields m_fields;
};

// Manual Run Maintenance: runs marked and deleted with the batches they are in.
class CRunMaintenanceManual : public CBaseDialog
{
public:
    CRunMaintenanceManual(wxWindow* parent, CDatabase& db);

    void Load();
    void SetSortOrder(int index);
    void SetAllFlags(bool value);
    void Toggle(int row);
    // Delete Selected; true when the dialog closed.
    bool OnDeleteSelected();

    wxGrid* m_grid = nullptr;
    wxChoice* m_sort = nullptr;
    std::vector<savedruns::RunListRow> m_rows;
    std::vector<long> m_marked; // run ids marked for deletion

private:
    CDatabase& m_db;
    int m_nSort = 0;
};

// Create new batch and Edit batch (one layout).
class CBatchEditDialog : public CBaseDialog
{
public:
    // batchID < 0: the create dialog.
    CBatchEditDialog(wxWindow* parent, CDatabase& db, long batchID = -1);

    void Reload();
    void OnFilterList();
    void OnReverseSort();
    void Toggle(int row);
    void OnSelectAll(bool value);
    // Create batch / Save changes; true when the dialog closed.
    bool OnOK();

    wxTextCtrl* m_description = nullptr;
    wxTextCtrl* m_sigFilter = nullptr;
    wxTextCtrl* m_descFilter = nullptr;
    wxGrid* m_grid = nullptr;
    bool m_bDescending = false;
    std::vector<savedruns::RunListRow> m_rows;
    // The confirmation; replaced by tests. True to go on.
    std::function<bool(const std::string& description)> m_confirm;

private:
    CDatabase& m_db;
    long m_batchID;
    std::string m_storedDescription; // the batch's description as stored
    wxString m_shownDescription;     // what the box showed of it
};

// Batch > Manage batch list.
class CBatchManageDialog : public CBaseDialog
{
public:
    CBatchManageDialog(wxWindow* parent, CDatabase& db);

    void Reload();
    void Sort(int column, bool descending);
    long SelectedBatch() const;
    void OnEditView();
    void OnDelete();
    void OnCreateNew();
    void OnRun(batch::BatchMode mode);

    wxGrid* m_grid = nullptr;
    std::vector<savedruns::BatchRow> m_rows;

private:
    CDatabase& m_db;
    int m_nSortColumn = 0;
    bool m_bSortDescending = false;
};

// Runs a batch (Run Classic or Run Auto-Save) under the progress dialog, replays it and puts
// the user's settings back; shows the summary. False when it did not start (bad output folder).
bool RunBatchWithProgress(wxWindow* parent, CDatabase& db, long batchID, batch::BatchMode mode);

// The modeless "Batch / Run Options" sheet: page 0 General, page 1 AutoSave. At most one is
// open; opening it again on its database brings it to the front without changing its page, and
// opening it on another database closes it (nothing stored) and opens one there.
class CBatchPropSheet : public CBaseDialog
{
public:
    static CBatchPropSheet* Open(wxWindow* parent, CDatabase* db, int page);
    static CBatchPropSheet* Current();
    ~CBatchPropSheet() override;

    void OnOKButton();
    void OnBrowse();
    // Close: nothing saved.
    void CloseSheet();

    wxNotebook* m_pages = nullptr;
    wxTextCtrl* m_runDesc = nullptr;
    wxCheckBox* m_promptDesc = nullptr;
    wxTextCtrl* m_location = nullptr;
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    wxChoice* m_fileType = nullptr;
    bool m_generalShown = false;
    bool m_autoSaveShown = false;

private:
    CBatchPropSheet(wxWindow* parent, CDatabase* db, int page);
    void ShowPage(int page);
    static constexpr std::size_t kMaxRunDescription = 70; // typed characters of the description
    CDatabase* m_db;
    // What the controls showed when their page loaded: a control left so keeps the stored value
    // (a description or folder longer than its box, a file type of no entry, a size of 0).
    CTypedFields m_fields;
    wxString m_shownDesc, m_shownLocation;
    bool m_shownPrompt = false;
    int m_shownType = -1;
};

} // namespace runsui
