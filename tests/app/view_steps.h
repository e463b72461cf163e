// Steps of the window tests on a database window, as the analyst takes them: opening a database
// file, choosing an entry of the SIG/Station list, finding a variable's row in the climatology
// window.
#pragma once

#include "tests/support/wx_test_app.h"

#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "engine/ui/ClimateView.h"

#include <gtest/gtest.h>
#include <wx/choice.h>

#include <filesystem>

namespace apptest
{

// Opens a database file in the workbench: its document and its database window. Fails fatally
// when there is no workbench or no window (call it inside ASSERT_NO_FATAL_FAILURE).
inline void OpenDatabaseWindow(const std::filesystem::path& file, wxDocument*& doc,
                               CCorvathView*& view)
{
    auto* app = dynamic_cast<CCorvathApp*>(wxTheApp);
    ASSERT_NE(app, nullptr);
    doc = app->OpenDatabase(file);
    wxtest::Flush();
    view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
}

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
