/*
 * Implements two modal dialogs that edit the current row of a record set passed in by their
 * creator. The thresholds dialog reads its ten edits as text on OK, puts back the stored amount
 * where the text is untouched, checks the result and only then stores it. The usage dialog turns
 * two stored codes into radio buttons and turns the chosen buttons back into codes. Both remember
 * what was shown beside what was stored, so that an untouched amount or button gives back exactly
 * the stored value.
 */
#include "engine/ui/SowDialogs.h"

#include "engine/StationOptions.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{
// A whole-number edit with its up-down: the arrows start from what the edit shows and write
// their position into it; the arrow keys step too.
wxSpinButton* AddUpDown(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int editId,
                        int upDownId, int lo, int hi, long value, wxTextCtrl*& edit)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Every key reaches the edit: what is typed is read whole when OK takes it.
    edit = new wxTextCtrl(parent, editId, wxString::Format("%ld", value), wxDefaultPosition,
                          wxSize(60, -1), wxTE_RIGHT);
    auto* spin = new wxSpinButton(parent, upDownId, wxDefaultPosition, wxDefaultSize,
                                  wxSP_VERTICAL | wxSP_ARROW_KEYS);
    spin->SetRange(lo, hi);
    // The edit shows the stored value as it is, but the button needs a position within its range:
    // with 0 to 100, a stored 150 is shown as 150 while the arrows stand at 100.
    spin->SetValue(static_cast<int>(std::clamp<long>(value, lo, hi)));
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    grid->Add(row, 0);
    // The parameter is a reference to the caller's pointer, and the handlers outlive this call, so
    // they capture a copy of the pointer instead.
    wxTextCtrl* buddy = edit;
    auto step = [spin, buddy, lo, hi](wxSpinEvent& event, int delta)
    {
        const auto typed = ReadUpDownText(buddy->GetValue().utf8_string(), lo, hi);
        // Text that ReadUpDownText does not accept is passed over, and the step starts from the
        // button's last position.
        const int from = typed ? static_cast<int>(*typed) : spin->GetValue();
        // Stepping up from 100 in a range of 0 to 100 gives 101, which is clamped back to 100.
        const int to = std::clamp(from + delta, lo, hi);
        spin->SetValue(to);
        buddy->SetValue(wxString::Format("%d", to));
        // The position was set above; the veto keeps the button from applying its own step as
        // well.
        event.Veto();
    };
    spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent& e) { step(e, +1); });
    spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent& e) { step(e, -1); });
    return spin;
}

// An amount: two decimals kept (more when the stored value has them), 0.01 to 20.00 on the
// arrows only.
CNumSpinCtrl* AddAmount(wxWindow* parent, wxFlexGridSizer* grid, const char* label, int id,
                        double value)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* spin = new CNumSpinCtrl(parent, id, wxDefaultPosition, wxSize(90, -1));
    spin->SetDecimals(2);
    spin->SetTrimTrailingZeros(false);
    spin->SetLimits(0.01, 20.00, 0.01);
    ShowStoredValue(spin, value);
    grid->Add(spin, 0);
    return spin;
}
} // namespace

// ---- thresholds ----

CSowThresholdsDlg::CSowThresholdsDlg(wxWindow* parent, CSowThresholdsSet* pSet)
    : CBaseDialog(parent, wxID_ANY, "SOW and Wet Flag Thresholds"), m_pSet(pSet)
{
    // The set is read at once, so pSet must not be null and must already stand on the row to edit.
    const CSowThresholdsSet& s = *pSet;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);

    auto* first = new wxStaticBoxSizer(wxVERTICAL, this, "SOW Thresholds (No 24 Hour Precip)");
    wxWindow* box1 = first->GetStaticBox();
    auto* grid1 = new wxFlexGridSizer(2, 6, 8);
    // The indexes of m_edits are the order in which OnOK passes the texts to
    // ReadSowThresholdTexts. Whole numbers sit at 0, 1, 2, 6 and 8, amounts at 3, 4, 5, 7 and 9; a
    // new field has to be fitted into both orders.
    m_upDowns[0] =
        AddUpDown(box1, grid1, "PCNT_Clear:", 1574, 1575, 0, 100, s.m_PCNT_Clear, m_edits[0]);
    m_upDowns[1] = AddUpDown(box1, grid1, "PCNT_Scattered:", 1576, 1577, 0, 100, s.m_PCNT_Scattered,
                             m_edits[1]);
    m_upDowns[2] =
        AddUpDown(box1, grid1, "PCNT_Broken:", 1578, 1579, 0, 100, s.m_PCNT_Broken, m_edits[2]);
    first->Add(grid1, 0, wxALL, 8);
    groups->Add(first, 0, wxEXPAND | wxRIGHT, 8);

    auto* second =
        new wxStaticBoxSizer(wxVERTICAL, this, "SOW && Wet Flag Thresholds (24 Hour Precip)");
    wxWindow* box2 = second->GetStaticBox();
    auto* grid2 = new wxFlexGridSizer(2, 6, 8);
    m_spins[0] = AddAmount(box2, grid2, "1HR_Drizzle (in):", 1437, s.m_1HR_Drizzle);
    m_spins[1] = AddAmount(box2, grid2, "1HR_Rain (in):", 1438, s.m_1HR_Rain);
    m_spins[2] = AddAmount(box2, grid2, "1HR_Showers (in):", 1439, s.m_1HR_Showers);
    m_upDowns[3] = AddUpDown(box2, grid2, "3HR_DUR_WetFlag (hr):", 1580, 1581, 1, 3,
                             s.m_3HR_DUR_WetFlag, m_edits[6]);
    m_spins[3] = AddAmount(box2, grid2, "3HR_AMT_WetFlag (in):", 1440, s.m_3HR_AMT_WetFlag);
    m_upDowns[4] = AddUpDown(box2, grid2, "24HR_DUR_WetFlag (hr):", 1582, 1583, 1, 24,
                             s.m_24HR_DUR_WetFlag, m_edits[8]);
    m_spins[4] = AddAmount(box2, grid2, "24HR_AMT_WetFlag (in):", 1441, s.m_24HR_AMT_WetFlag);
    second->Add(grid2, 0, wxALL, 8);
    groups->Add(second, 0, wxEXPAND);
    // The text part of each amount control takes its place among the ten edits, so that OnOK can
    // read all fields in one loop.
    m_edits[3] = m_spins[0]->GetBuddy();
    m_edits[4] = m_spins[1]->GetBuddy();
    m_edits[5] = m_spins[2]->GetBuddy();
    m_edits[7] = m_spins[3]->GetBuddy();
    m_edits[9] = m_spins[4]->GetBuddy();

    // Needs all ten edits assigned and filled, so it follows the lines above. The texts are kept
    // rather than numbers because OnOK compares what the user sees.
    for (int i = 0; i < 10; ++i)
        m_shown[i] = m_edits[i]->GetValue();
    // Only the amounts' places are filled. The others stay 0 and are not read, because OnOK skips
    // an index whose amounts entry is null.
    m_stored[3] = s.m_1HR_Drizzle;
    m_stored[4] = s.m_1HR_Rain;
    m_stored[5] = s.m_1HR_Showers;
    m_stored[7] = s.m_3HR_AMT_WetFlag;
    m_stored[9] = s.m_24HR_AMT_WetFlag;
    top->Add(groups, 0, wxALL, 10);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 10);
    // The handler does not skip the event, so OK closes the dialog only through the EndModal call
    // in OnOK.
    Bind(wxEVT_BUTTON, &CSowThresholdsDlg::OnOK, this, wxID_OK);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CSowThresholdsDlg::OnOK(wxCommandEvent&)
{
    std::string texts[10];
    for (int i = 0; i < 10; ++i)
        texts[i] = m_edits[i]->GetValue().utf8_string();
    SowThresholdEntry entry = ReadSowThresholdTexts(texts);
    // An amount left as shown keeps its stored value, also one with more decimals than the box
    // shows.
    double* amounts[10] = {nullptr,         nullptr,
                           nullptr,         &entry.HR1_Drizzle,
                           &entry.HR1_Rain, &entry.HR1_Showers,
                           nullptr,         &entry.HR3_AMT_WetFlag,
                           nullptr,         &entry.HR24_AMT_WetFlag};
    // Runs before the check, so that the check sees the values that will be stored. An amount
    // typed over and then typed back to its first text also counts as untouched.
    for (int i = 0; i < 10; ++i)
        if (amounts[i] && m_edits[i]->GetValue() == m_shown[i])
            *amounts[i] = m_stored[i];
    const std::string message = ValidateSowThresholds(entry);
    // A refusal returns before anything is stored and leaves the dialog open for correction.
    if (!message.empty())
    {
        platform::Get().Message(message, "SOW and Wet Flag Thresholds");
        return;
    }
    StoreSowThresholds(*m_pSet, entry);
    EndModal(wxID_OK);
}

// ---- usage ----

CSowWetFlagOptionsDlg::CSowWetFlagOptionsDlg(wxWindow* parent, CSowOptionsSet* pSet)
    : CBaseDialog(parent, wxID_ANY, "Calculated SOW and WetFlag Options"), m_pSet(pSet)
{
    // Ids and captions are listed by button index: 0 fills in missing values, 1 uses only the
    // calculated ones, 2 never uses them. Selected returns the same index. The ids do not run on
    // within a group, as the third buttons have 1590 and 1591.
    struct Group
    {
        const char* title;
        int ids[3];
        const char* captions[3];
    } const groups[2] = {
        {"Use of Calculated SOW (SR_SOW)",
         {1586, 1587, 1590},
         {"Use SR_SOW only when SOW is NULL (missing)", "Use only SR_SOW", "Never use SR_SOW"}},
        {"Use of Estimated WetFlag (SR_WetFlag)",
         {1588, 1589, 1591},
         {"Use SR_WetFlag only when WetFlag is NULL (missing)", "Use only SR_WetFlag",
          "Never use SR_WetFlag"}},
    };
    const long stored[2] = {pSet->m_SOW_Usage, pSet->m_WetFlag_Usage};
    auto* top = new wxBoxSizer(wxVERTICAL);
    for (int g = 0; g < 2; ++g)
    {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, groups[g].title);
        for (int b = 0; b < 3; ++b)
        {
            // Only the first button of a group carries wxRB_GROUP, which starts a new set of
            // buttons that exclude one another.
            m_buttons[g][b] =
                new wxRadioButton(box->GetStaticBox(), groups[g].ids[b], groups[g].captions[b],
                                  wxDefaultPosition, wxDefaultSize, b == 0 ? wxRB_GROUP : 0);
            box->Add(m_buttons[g][b], 0, wxALL, 4);
        }
        // The result of SowUsageButton is used directly as an index, so it has to be 0, 1 or 2 for
        // whatever code the row holds.
        m_buttons[g][SowUsageButton(stored[g])]->SetValue(true);
        // The two are used together in OnOK: m_shown tells whether the choice moved, m_stored is
        // what to write when it did not.
        m_stored[g] = stored[g];
        m_shown[g] = SowUsageButton(stored[g]);
        top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    }
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 10);
    Bind(wxEVT_BUTTON, &CSowWetFlagOptionsDlg::OnOK, this, wxID_OK);
    SetSizerAndFit(top);
    CentreOnParent();
}

// Gives the index of the chosen button. Index 0 is the fallback, so it would also be returned if
// no button were set.
int CSowWetFlagOptionsDlg::Selected(int group) const
{
    if (m_buttons[group][2]->GetValue())
        return 2;
    if (m_buttons[group][1]->GetValue())
        return 1;
    return 0;
}

void CSowWetFlagOptionsDlg::OnOK(wxCommandEvent&)
{
    // A group left on the button its stored code showed keeps the code, also one that no
    // button stands for.
    long codes[2];
    // If a stored 7 is shown as button 0, OK with button 0 still chosen writes 7 again, while
    // choosing button 1 writes SowUsageCode(1).
    for (int g = 0; g < 2; ++g)
        codes[g] = Selected(g) == m_shown[g] ? m_stored[g] : SowUsageCode(Selected(g));
    StoreSowUsage(*m_pSet, codes[0], codes[1]);
    EndModal(wxID_OK);
}
