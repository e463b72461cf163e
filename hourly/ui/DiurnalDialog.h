// The "Generate Diurnal Graphs" dialog: the analyst moves variables from "Available Variables"
// into "Selected Variables" and orders them; OK runs the diurnal analysis of the working set's
// station. On success the finished analysis and the selected variables are handed to the
// caller, which opens one diurnal window per variable.
#pragma once

#include "engine/ClimAnalysis.h"
#include "hourly/DiurnalAnalysis.h"
#include "hourly/HourlyCriteria.h"

#include "gui/BaseDialog.h"

#include <memory>
#include <vector>

class CDatabase;
class wxListBox;

class CDiurnalDialog : public CBaseDialog
{
public:
    CDiurnalDialog(wxWindow* parent, CDatabase& db, const ClimWorkingSet& workingSet);

    // The analysis of a successful OK, and the selected variables in list order.
    std::shared_ptr<hourly::CDiurnalAnalysis> Analysis() const { return m_analysis; }
    const std::vector<hourly::VariableChoice>& Selected() const { return m_selectedVariables; }

    // For tests: the two lists and the moves.
    wxListBox* AvailableList() const { return m_available; }
    wxListBox* SelectedList() const { return m_selected; }
    void MoveOver();
    void MoveBack();
    void SelectAll();
    void RemoveAll();
    void MoveSelected(int how); // 0 up, 1 down, 2 top, 3 bottom
    void CycleVariableOrder();
    bool RunOK(); // the OK button's work; true when the dialog may close

private:
    void FillAvailable(const std::vector<hourly::VariableChoice>& variables);

    CDatabase& m_db;
    ClimWorkingSet m_workingSet;
    wxListBox* m_available = nullptr;
    wxListBox* m_selected = nullptr;
    std::shared_ptr<hourly::CDiurnalAnalysis> m_analysis;
    std::vector<hourly::VariableChoice> m_selectedVariables;
};
