// A window test on a copy of the demo database open in the workbench, as File > Open opens it:
// the copy in a folder of the test's own (wxtest::CopyDemoDatabase), its database window, working
// set and connection; after the test every window is closed and the folder removed. A fixture
// derived from it names its folder's prefix:
//   class DemoThings : public apptest::DemoWorkbenchTest
//   {
//   protected:
//       DemoThings() : DemoWorkbenchTest("corvath_demo_things_") {}
//   };
#pragma once

#include "tests/support/demo_copy.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathApp.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "db/WorkingSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace apptest
{

class DemoWorkbenchTest : public ::testing::Test
{
protected:
    explicit DemoWorkbenchTest(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override
    {
        app = dynamic_cast<CCorvathApp*>(wxTheApp);
        if (!app || !CMainFrame::Get())
            GTEST_SKIP() << "needs the workbench";
        if (!std::filesystem::exists(std::filesystem::path(CORVATH_PROGRAM_DIR) / "demo" /
                                     "Corvath Demo.cvr"))
            GTEST_SKIP() << "the demo database has not been built";
        folder = wxtest::CopyDemoDatabase(m_prefix);
        ASSERT_FALSE(folder.empty());
        database = dynamic_cast<CDatabaseDocument*>(app->OpenDatabase(folder / "Demo.cvr"));
        wxtest::Flush();
        ASSERT_TRUE(database && database->WorkingSet());
        workingSet = database->WorkingSet();
        db = workingSet->m_pDatabase;
    }

    void TearDown() override
    {
        if (!app || !database)
            return;
        CMainFrame::Get()->CloseAllWindows();
        wxtest::Flush();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    CCorvathApp* app = nullptr;
    CDatabaseDocument* database = nullptr;
    CCorvathSet* workingSet = nullptr;
    CDatabase* db = nullptr;
    std::filesystem::path folder; // holds the copy, "Demo.cvr"

private:
    std::string m_prefix;
};

} // namespace apptest
