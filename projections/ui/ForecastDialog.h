// The modeless "Fire Danger Projections" window: weather for coming days typed or generated in
// the input grid, Calculate projecting the fire-danger indices and Canadian codes of the
// working set's station (or the weighted members of its SIG) from the end state of the
// climatology run that opened it, and Reports && Graphs turning the projection into statistics
// graphs and a text report.
#pragma once

#include "db/RowNotices.h"
#include "gui/BaseDialog.h"
#include "projections/Projection.h"
#include "projections/ProjectionOptions.h"

#include <wx/dialog.h>
#include <wx/grid.h>

#include <functional>
#include <memory>
#include <vector>

class CClimAnalysis;
class CCorvathSet;
class wxButton;
class CDateBox;

// A grid of the window: no row labels, Tab wraps to the next row, every cell editable.
class FxGrid : public wxGrid
{
public:
    FxGrid(wxWindow* parent, wxWindowID id, int columns);
};

class CForecastDialog : public CBaseDialog
{
public:
    enum
    {
        IDD = 256,
        IDC_START_DATE = 1426,
        IDC_OPTIONS = 1336,
        IDC_ADD_DAY = 1332,
        IDC_REMOVE_DAY = 1335,
        IDC_INPUT_GRID = 1039,
        IDC_CALCULATE = 1337,
        IDC_OUTPUT_GRID = 1041,
        IDC_REPORTS = 1334,
    };

    // The window of a finished run of projection::RunVariableIds() on the working set; it owns
    // the analysis and keeps a copy of the working set as it is now, on which its graphs are
    // made, whatever the working set becomes later. onGone runs when the window is destroyed.
    CForecastDialog(wxWindow* parent, CCorvathSet* workingSet,
                    std::shared_ptr<CClimAnalysis> analysis, std::function<void()> onGone);
    ~CForecastDialog() override;

    // The buttons' work, callable from tests.
    void OnAddDay();
    void OnRemoveLastDay();
    void OnOptions();
    // False (after a message) when the projection stopped.
    bool OnCalculate();
    void OnReportsAndGraphs();
    // Close: removes the state files of this projection's run and destroys the window.
    void CloseWindow();

    // The rows as the grids hold them.
    std::vector<projection::InputDay> InputRows() const;
    const std::vector<projection::OutputDay>& OutputRows() const { return m_outputs; }
    // Writes the report and opens it in a report window; false when it could not be written.
    bool WriteProjectionReport();
    // Shows the output columns of the options' variable list, hides the others.
    void ApplyOutputColumns();
    // Whether the options show any output column. Calculate and Reports && Graphs refuse with
    // a message when none is chosen (a new database has none) rather than show dates alone.
    bool AnyOutputColumnShown() const;

    projection::CProjection& Projection() { return m_projection; }
    CProjectionOptions& Options() { return m_options; }
    void SetStartDate(const COleDateTime& date);
    COleDateTime StartDate() const;

    FxGrid* m_input = nullptr;
    FxGrid* m_output = nullptr;
    CDateBox* m_startDate = nullptr;
    wxButton* m_reports = nullptr;

private:
    void SetInputRow(int row, const projection::InputDay& day);
    void ShowOutputs();
    void OnOutputEdited(wxGridEvent& event);
    // Opens the statistics graphs of the ids with the projected line; true when a graph
    // document resulted or no id was asked for.
    bool OpenGraphs(const std::vector<int>& ids);

    // The options as stored now, after another window stored them (nothing of them is edited
    // in this window between its Options dialogs).
    void ReadOptions();

    std::shared_ptr<CCorvathSet> m_workingSet; // the projection's own (CopyOfRun)
    projection::CProjection m_projection;
    CProjectionOptions m_options;
    CRowWatch m_watch;
    std::vector<projection::OutputDay> m_outputs;
    std::function<void()> m_onGone;
    bool m_noteShown = false; // the members left out are told once
};
