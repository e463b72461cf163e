// Steps of the window tests on a database window, as the analyst takes them: choosing an entry
// of the SIG/Station list, finding a variable's row in the climatology window.
#pragma once

#include "tests/support/wx_test_app.h"

#include "app/CorvathView.h"
#include "engine/ui/ClimateView.h"

#include <wx/choice.h>

namespace apptest
{

// Chooses the entry of the working set's SIG/Station list as a click on it does.
inline void Select(CCorvathView* view, const wxString& entry)
{
    const int index = view->m_station->FindString(entry);
    ASSERT_NE(index, wxNOT_FOUND) << entry;
    view->m_station->SetSelection(index);
    view->OnSelchangeStation();
    wxtest::Flush();
}

// The climatology grid's row of a variable, or -1.
inline int ClimateRow(CClimateView* climate, const wxString& variable)
{
    for (int row = 0; row < climate->Grid()->GetNumberRows(); ++row)
        if (climate->Grid()->GetCellValue(row, ClimateCUG::kVariable) == variable)
            return row;
    return -1;
}

} // namespace apptest
