// The fire analysis options ("Fire Analysis Options") and the human cause codes ("Fire Cause
// Codes") dialogs. OK in the options dialog saves the options and runs the whole analysis, then
// opens its windows.
#pragma once

#include "gui/BaseDialog.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fires/FireDays.h"
#include "fires/FireOptions.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxFrame;
class CCorvathSet;
class CFireOptionsSet;

namespace fireui
{

class CFireCauseFilterDialog : public CBaseDialog
{
public:
    CFireCauseFilterDialog(wxWindow* parent, long mask);
    // The mask of the checked boxes (valid after OK).
    long Mask() const;
    void SelectAll(bool checked);
    wxCheckBox* Box(int i) const { return m_boxes[i]; }

private:
    std::array<wxCheckBox*, 9> m_boxes{};
};

// The small "Performing Fires Analysis" window that shows the run's steps.
class CLogitDialog
{
public:
    CLogitDialog();
    ~CLogitDialog();
    CLogitDialog(const CLogitDialog&) = delete;
    CLogitDialog& operator=(const CLogitDialog&) = delete;
    void SetStatus(const wxString& text);

private:
    wxFrame* m_window = nullptr;
    wxStaticText* m_text = nullptr;
};

// Where the dialog takes the day values on stick moistures from (set by the application, which
// knows the stick-model driver): nothing when the run was cancelled or stopped with a message.
using StickDaySource = std::function<std::optional<FireDayRows>(
    wxWindow* parent, CCorvathSet& workingSet, int varId, bool onlyOneTen)>;
void SetStickDaySource(StickDaySource source);

class CFireAnalysisDialog : public CBaseDialog
{
public:
    // Opens the fire options of the working set's station or SIG (adding the default row when
    // there is none). Throws CDBException on a database error.
    CFireAnalysisDialog(wxWindow* parent, CCorvathSet* workingSet, bool nelson = false,
                        bool nelsonTwoSticks = false);
    ~CFireAnalysisDialog() override;

    // Controls, for the window tests.
    wxRadioButton* Cause(int which) const { return m_cause[which]; } // 0 lightning, 1 human, 2 all
    wxRadioButton* Output(int which) const { return m_output[which]; } // 0 cumul., 1 prob., 2 both
    wxChoice* Variable() const { return m_variable; }
    CNumSpinCtrl* LargeFireAcres() const { return m_acres; }
    CNumSpinCtrl* MultiFireDay() const { return m_fires; }
    wxCheckBox* Conditional() const { return m_conditional; }
    wxButton* More() const { return m_more; }
    long CauseMask() const { return m_mask; }
    void SetCauseMask(long mask) { m_mask = mask; }

    // Saves the options and runs the analysis; true when its windows were opened.
    bool Run();
    // Stores the dialog's choices in the options row (a threshold left as shown keeps its
    // stored value).
    void SaveOptions();

private:
    void FillVariables();
    void OnCauseChanged();
    void OnMore();
    void OnSortOrder();
    void OnOK(wxCommandEvent&);

    CCorvathSet* m_workingSet;
    bool m_nelson;
    bool m_twoSticks;
    std::unique_ptr<CFireOptionsSet> m_options;
    long m_mask = 1022;
    std::vector<fireopts::VariableChoice> m_choices;
    std::array<wxRadioButton*, 3> m_cause{};
    std::array<wxRadioButton*, 3> m_output{};
    wxChoice* m_variable = nullptr;
    CNumSpinCtrl* m_acres = nullptr;
    CNumSpinCtrl* m_fires = nullptr;
    wxCheckBox* m_conditional = nullptr;
    wxButton* m_more = nullptr;
    // The two thresholds as typed: read by Run, a field left as shown keeps the stored value.
    CTypedFields m_fields;
    std::optional<double> m_acresTyped;
    std::optional<double> m_firesTyped;
};

} // namespace fireui
