// The fire windows' tests on a copy of the demo database: a folder of the test's own (pid and
// test name), the working set open, a document manager and an MDI parent frame shown as the
// top window; each fixture registers its templates and hooks.
#pragma once

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"
#include "tests/support/demo_copy.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include <wx/docmdi.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fires_ui_test
{

namespace fs = std::filesystem;

// The open documents of a kind.
template <class T> std::vector<T*> Docs(wxDocManager* manager)
{
    std::vector<T*> docs;
    for (auto* node = manager->GetDocuments().GetFirst(); node; node = node->GetNext())
        if (auto* doc = dynamic_cast<T*>(node->GetData()))
            docs.push_back(doc);
    return docs;
}

class DemoWindowsTest : public ::testing::Test
{
protected:
    // The folder's name starts with the prefix; the parent frame has the size.
    DemoWindowsTest(std::string folderPrefix, wxSize frameSize)
        : m_prefix(std::move(folderPrefix)), m_frameSize(frameSize)
    {
    }

    // Registers the fixture's templates and hooks on the new manager.
    virtual void Register() = 0;
    // Clears the hooks after the windows have closed.
    virtual void Unregister() = 0;

    void SetUp() override
    {
        if (!wxtest::EnsureApp())
            GTEST_SKIP() << "no display";
        folder = wxtest::CopyDemoDatabase(m_prefix);
        ASSERT_FALSE(folder.empty());
        db.Open(folder / "Demo.cvr");
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        ASSERT_FALSE(workingSet->IsEOF());
        corvath::AppState().m_strDatabaseFolder = folder;

        manager = new wxDocManager;
        Register();
        parent = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                                         m_frameSize);
        parent->Show();
        wxTheApp->SetTopWindow(parent);
    }

    void TearDown() override
    {
        if (manager)
        {
            manager->CloseDocuments(true);
            wxtest::Flush();
            wxTheApp->SetTopWindow(nullptr);
            parent->Destroy();
            wxtest::Flush();
            delete manager;
        }
        Unregister();
        workingSet.reset();
        db.Close();
        fs::remove_all(folder);
    }

    fs::path folder;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* parent = nullptr;
    platform::ScopedHeadless headless;

private:
    std::string m_prefix;
    wxSize m_frameSize;
};

} // namespace fires_ui_test
