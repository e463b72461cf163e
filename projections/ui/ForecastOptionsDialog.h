// "Projection Options": how Add Day fills a new projected day, the historic percentiles it takes,
// the calculated outputs shown, and the projected line of graphs. Edits a copy of the caller's
// record; OK copies it back, Cancel leaves the caller's record as it was.
#pragma once

#include "gui/BaseDialog.h"
#include "gui/TypedFields.h"
#include "projections/ProjectionOptions.h"

#include <vector>

class CColorButton;
class CDatabase;
class wxChoice;
class wxListBox;
class wxRadioButton;
class CNumSpinCtrl;

class CForecastOptionsDialog : public CBaseDialog
{
public:
    enum
    {
        IDD = 258,
        IDC_SAME = 1340,
        IDC_BLANK = 1339,
        IDC_HISTORIC = 1341,
        IDC_TEMP = 1438,
        IDC_RH = 1301,
        IDC_WIND = 1434,
        IDC_OUTPUTS = 1338,
        IDC_COLOR = 1345,
        IDC_WIDTH = 1444,
        IDC_STYLE = 1346,
    };

    CForecastOptionsDialog(wxWindow* parent, CProjectionOptions& options, CDatabase* db);

    // The percent a stored fraction shows as, within 1..100.
    static int PercentOf(double fraction);

    const CProjectionOptions& Record() const { return m_record; }
    // What OK keeps: the controls into the dialog's record, and that into the caller's; false
    // (with a message naming the field and its bounds) for a typed number that is refused.
    bool Accept();
    // For tests: the controls.
    wxRadioButton* m_rules[3] = {};
    CNumSpinCtrl* m_temp = nullptr;
    CNumSpinCtrl* m_rh = nullptr;
    CNumSpinCtrl* m_wind = nullptr;
    wxListBox* m_outputs = nullptr;
    CColorButton* m_color = nullptr;
    CNumSpinCtrl* m_width = nullptr;
    wxChoice* m_style = nullptr;

private:
    void UpdateNewDayControls();
    void OnOK(wxCommandEvent& event);

    CProjectionOptions& m_caller;
    CProjectionOptions m_record;
    std::vector<int> m_itemVarIDs; // VarID of each output list item
    CTypedFields m_fields;
    int m_shownStyle = 0; // the style item of the stored code, -1 when no item has it
};
