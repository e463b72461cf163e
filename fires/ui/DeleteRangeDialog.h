// "Delete Records" of the fire windows' grids: the first and last record of a range, 1-based in
// the grid's order, confirmed before the caller deletes them.
#pragma once

#include "gui/BaseDialog.h"
#include "platform/Platform.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>

namespace firesui
{

class CDeleteRangeDialog : public CBaseDialog
{
public:
    CDeleteRangeDialog(wxWindow* parent, long count, long first)
        : CBaseDialog(parent, wxID_ANY, "Delete Records"), m_count(count)
    {
        auto* grid = new wxFlexGridSizer(2, 5, 8);
        grid->Add(new wxStaticText(this, wxID_ANY, "First record:"), 0, wxALIGN_CENTER_VERTICAL);
        m_first = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxSP_ARROW_KEYS, 1, count, first);
        grid->Add(m_first);
        grid->Add(new wxStaticText(this, wxID_ANY, "Last record:"), 0, wxALIGN_CENTER_VERTICAL);
        m_last = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS, 1, count, first);
        grid->Add(m_last);
        FinishLayout(grid, StandardButtons(), m_first);
        Bind(wxEVT_BUTTON, &CDeleteRangeDialog::OnOK, this, wxID_OK);
    }
    long First() const { return m_first->GetValue(); }
    long Last() const { return m_last->GetValue(); }

private:
    void OnOK(wxCommandEvent&)
    {
        long first = First(), last = Last();
        if (last < first)
        {
            platform::ShowError("ERROR: End record can not be less than start record.");
            return;
        }
        last = std::min(last, m_count);
        char text[160];
        std::snprintf(
            text, sizeof text,
            "Permanently Delete records %ld thru %ld?\nWARNING: This action is permanent!", first,
            last);
        if (platform::Get().Message(text, "Corvath", platform::Buttons::OkCancel) !=
            platform::Answer::Ok)
            return;
        EndModal(wxID_OK);
    }
    long m_count;
    wxSpinCtrl* m_first;
    wxSpinCtrl* m_last;
};

} // namespace firesui
