// Weather > Hourly Data Analysis > Nelson Dead Fuel Moistures > Fires Analysis, as the menu sends
// it from the working-set window of a station with hourly records: the fire analysis dialog
// offers every variable the stick model gives a daily value.
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/wx_test_app.h"

#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>
#include <wx/choice.h>

#include <set>
#include <string>

// KBDI was left out of the list although the stick run gives it (the daily model's value).
TEST(NelsonFires, EveryStickVariableIsOffered)
{
    platform::ScopedHeadless headless;
    const std::filesystem::path folder = wxtest::CopyDemoDatabase("corvath_nelson_fires_");
    ASSERT_FALSE(folder.empty());
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(folder / "Demo.cvr", doc, view));
    ASSERT_NO_FATAL_FAILURE(apptest::Select(view, "452918 - WELLPINIT"));

    const std::set<std::string> nine = {
        "Spread Component",           "Energy Release Component", "Burning Index",
        "Keetch-Byram Drought Index", "Ignition Component",       "1-Hour Fuel Moisture",
        "10-Hour Fuel Moisture",      "100-Hour Fuel Moisture",   "1000-Hour Fuel Moisture"};
    for (const int command : {cmd::ID_NELSON_FIRES_ALL, cmd::ID_NELSON_FIRES_ONE_TEN})
    {
        SCOPED_TRACE(command);
        std::set<std::string> offered;
        wxtest::When<fireui::CFireAnalysisDialog>(
            [&offered](fireui::CFireAnalysisDialog& dialog)
            {
                for (unsigned i = 0; i < dialog.Variable()->GetCount(); ++i)
                    offered.insert(dialog.Variable()->GetString(i).utf8_string());
                wxtest::Click(&dialog, wxID_CANCEL);
            });
        ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), command));
        wxtest::Flush();
        EXPECT_EQ(offered, nine);
    }
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
    doc->GetDocumentManager()->CloseDocument(doc, true);
    wxtest::Flush();
    std::filesystem::remove_all(folder);
}
