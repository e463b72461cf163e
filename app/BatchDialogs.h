// The dialogs of the interactive batch: the selection of stations and SIGs ("Select SIGS /
// Stations"), the working set of one data set with the metadata of its stations ("Define
// Working Set") and the fire options of one data set ("Fires Analysis Options").
#pragma once

#include "app/core/StationMetadata.h"
#include "gui/BaseDialog.h"
#include "runs/QuickBatch.h"

#include <functional>
#include <string>
#include <vector>

class CDatabase;
class CNumSpinCtrl;
class CRawClim;
class CVRViewCUG;
class wxCheckBox;
class wxChoice;
class wxGrid;
class wxRadioButton;
class wxSpinCtrl;
class wxStaticBox;

// The selection grid: a check column "Run", the id and the name.
class CQuickBatchDialog : public CBaseDialog
{
public:
    // `run` compiles the checked ids and opens the batch window; it answers whether the window
    // was opened (otherwise the dialog stays open with its checks).
    using Runner = std::function<bool(const std::vector<std::string>& ids)>;
    CQuickBatchDialog(wxWindow* parent, CDatabase& db, Runner run);

    // The ids of the checked rows, in row order.
    std::vector<std::string> CheckedIds() const;
    wxGrid* Grid() const { return m_grid; }
    void OnRun();

private:
    void FillGrid(CDatabase& db);
    wxGrid* m_grid = nullptr;
    wxCheckBox* m_hourly = nullptr;
    Runner m_run;
};

// The working set of one data set: its years within the data years, its annual window and
// period length, and the station metadata of the station or of every member of the SIG.
// Opening it writes nothing; OK writes the changed metadata and the working-set row.
class CBatchWorkingSetDialog : public CBaseDialog
{
public:
    CBatchWorkingSetDialog(wxWindow* parent, CRawClim& data);

    // The values shown (a box holding no whole number reads as 0).
    BatchWorkingSetValues Values() const;
    // The values shown; false with the message naming the first box that holds no whole number.
    bool ReadValues(BatchWorkingSetValues& values, std::string& problem) const;
    void SetValues(const BatchWorkingSetValues& values);
    // Checks, saves the metadata and writes the row; false (with a message) keeps it open.
    bool Apply();
    // Whether OK wrote anything (the caller recompiles only then).
    bool Changed() const { return m_changed; }
    CVRViewCUG* Grid() const { return m_grid; }

private:
    void OnMonthChange(bool start);
    void FillMetadataGrid();
    CRawClim& m_data;

public:
    // The number boxes, text boxes with arrows that keep what is typed.
    CNumSpinCtrl *m_startYear = nullptr, *m_endYear = nullptr;
    CNumSpinCtrl *m_startDay = nullptr, *m_endDay = nullptr;

private:
    wxChoice *m_startMonth = nullptr, *m_endMonth = nullptr, *m_period = nullptr;
    wxStaticBox* m_years = nullptr;
    CVRViewCUG* m_grid = nullptr;
    std::vector<corvath::StationGridRow> m_loaded; // the grid's rows as read
    bool m_changed = false;
};

// The fire options of a data set's station or SIG (its cvrFireOptions row, added with defaults
// when it is missing). OK checks the two typed fire definitions; a value that is no whole number
// from 1 to 30000 is named in a message and nothing is stored. OK without a change stores nothing
// and ends the dialog as cancelled.
class CQuickFireOptionsDlg : public CBaseDialog
{
public:
    enum
    {
        IDC_LIGHTNING = 1063,
        IDC_HUMAN = 1185,
        IDC_ALL = 1186,
        IDC_LARGE_FIRE = 1302,
        IDC_MULTI_FIRE = 1301,
        IDC_CONDITIONAL = 1021,
    };
    CQuickFireOptionsDlg(wxWindow* parent, CDatabase& db, const std::string& key);
    // Checks the typed values and stores what changed; false (after a message) keeps the dialog
    // open. Changed() tells whether anything was stored.
    bool Apply();
    bool Changed() const { return m_changed; }

    wxRadioButton *m_lightning = nullptr, *m_human = nullptr, *m_all = nullptr;
    CNumSpinCtrl *m_lfAcres = nullptr, *m_mfdFires = nullptr;
    wxCheckBox* m_conditional = nullptr;

private:
    CDatabase& m_db;
    std::int64_t m_rowid = 0;
    QuickFireOptions m_shown; // what the controls showed at the start
    bool m_changed = false;
};
