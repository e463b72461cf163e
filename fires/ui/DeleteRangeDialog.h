// "Delete Records" of the fire windows' grids: the first and last record of a range, 1-based in
// the grid's order, confirmed before the caller deletes them. The two numbers are read as typed:
// text that is no whole number from 1 to the record count is refused with a message that names
// the field, and nothing is deleted.
#pragma once

#include "db/ValueRules.h"
#include "gui/BaseDialog.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"
#include "platform/Platform.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdio>

namespace firesui
{

class CDeleteRangeDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_FIRST = 1427,
        IDC_LAST = 1428,
    };

    CDeleteRangeDialog(wxWindow* parent, long count, long first)
        : CBaseDialog(parent, wxID_ANY, "Delete Records"), m_count(count)
    {
        auto* grid = new wxFlexGridSizer(2, 5, 8);
        const double high = static_cast<double>(std::max(count, 1L));
        grid->Add(new wxStaticText(this, wxID_ANY, "First record:"), 0, wxALIGN_CENTER_VERTICAL);
        m_first = WholeSpin(this, 1, high, first, IDC_FIRST);
        grid->Add(m_first);
        grid->Add(new wxStaticText(this, wxID_ANY, "Last record:"), 0, wxALIGN_CENTER_VERTICAL);
        m_last = WholeSpin(this, 1, high, first, IDC_LAST);
        grid->Add(m_last);
        FinishLayout(grid, StandardButtons(), m_first->GetBuddy());
        Bind(wxEVT_BUTTON, &CDeleteRangeDialog::OnOK, this, wxID_OK);
    }
    // The range read by OK.
    long First() const { return m_firstRead; }
    long Last() const { return m_lastRead; }
    CNumSpinCtrl* FirstSpin() const { return m_first; }
    CNumSpinCtrl* LastSpin() const { return m_last; }

private:
    bool Read(CNumSpinCtrl* spin, const char* label, long& value)
    {
        double read = 0;
        if (!ReadTypedBox(spin, label, 1, static_cast<double>(std::max(m_count, 1L)), true, read))
            return false;
        value = static_cast<long>(read);
        return true;
    }
    void OnOK(wxCommandEvent&)
    {
        long first = 0, last = 0;
        if (!Read(m_first, "First record", first) || !Read(m_last, "Last record", last))
            return;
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
        if (platform::Get().Message(text, "Corvath", platform::Buttons::OkCancelDefaultCancel,
                                    platform::Icon::Warning) != platform::Answer::Ok)
            return;
        m_firstRead = first;
        m_lastRead = last;
        EndModal(wxID_OK);
    }
    long m_count;
    long m_firstRead = 0;
    long m_lastRead = 0;
    CNumSpinCtrl* m_first;
    CNumSpinCtrl* m_last;
};

} // namespace firesui
