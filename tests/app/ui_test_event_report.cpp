// The event report window under a virtual display: the report opens through the
// "EventLocatorDoc" template in a CEventFrame, its document remembers the working set of the
// search, and Options > Add to Term hands that to the installed handler (disabled without one),
// following Save As and telling the handler when the window has closed.
#include "tests/support/wx_test_app.h"

#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/EventReportWindow.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/WorkingSet.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"

#include <wx/docmdi.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

class EventReportWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        dir = fs::temp_directory_path() / ("corvath_eventreport_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        corvath::AppState().m_strDatabaseFolder = dir;
        db.Open(dir / "Events.cvr");
        ASSERT_TRUE(CreateAllTables(db));
        db.ExecuteSQL("DELETE FROM [cvrDescription]");
        db.ExecuteSQL("INSERT INTO [cvrDescription] ([Description],[SIG/Station],[StartYear],"
                      "[EndYear],[StartMonth],[EndMonth],[StartDay],[EndDay],[PeriodLength],"
                      "[Use78],[Use88],[UseCanadian]) VALUES ('Fall','BR4501',1990,1995,"
                      "'October','March',15,31,'1',0,0,0)");
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        if (auto* app = dynamic_cast<CCorvathApp*>(wxTheApp); app && CMainFrame::Get())
        {
            manager = app->GetDocManager();
        }
        else
        {
            manager = new wxDocManager;
            frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath",
                                            wxDefaultPosition, wxSize(900, 640));
            previousTop = wxTheApp->GetTopWindow();
            wxTheApp->SetTopWindow(frame);
            frame->Show();
        }
        RegisterEventReportTemplate(manager);
        previousHandler = SetAddToTermHandler(nullptr);
    }

    void TearDown() override
    {
        SetAddToTermHandler(previousHandler);
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (dynamic_cast<CEventLocatorDoc*>(doc))
            {
                doc->Modify(false);
                manager->CloseDocument(doc, true);
            }
        wxtest::Flush();
        if (frame)
        {
            frame->Destroy();
            wxtest::Flush();
            delete manager;
            wxTheApp->SetTopWindow(previousTop);
        }
        workingSet.reset();
        db.Close();
        fs::remove_all(dir);
    }

    // Written as the event locator writes its report (a new file marked as the program's own).
    fs::path WriteReport()
    {
        const fs::path path = dir / "CVR00001.txt";
        EXPECT_EQ(platform::WriteOwnedFile(
                      path, "Corvath Event Locator Report\n   Listing of Selected Events\n\n"
                            "DATE          Temp\n-------------------\n10/20/1990   91.00\n"
                            "\n1 hits out of 40\n0 rejects for no/missing observations\n"),
                  0);
        return path;
    }

    // Whether the frame enables a command now.
    static bool Enabled(wxWindow* window, int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
        return event.GetEnabled();
    }

    platform::ScopedHeadless headless;
    fs::path dir;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* frame = nullptr;
    wxWindow* previousTop = nullptr;
    AddToTermHandler previousHandler;
};

TEST_F(EventReportWindow, RemembersTheSearchAndServesAddToTerm)
{
    const fs::path report = WriteReport();
    CEventLocatorDoc* doc = OpenEventReport(report, &db, workingSet.get());
    ASSERT_NE(doc, nullptr);
    wxWindow* window = doc->GetFirstView()->GetFrame();
    EXPECT_EQ(wxString(window->GetClassInfo()->GetClassName()), "CEventFrame");
    EXPECT_EQ(doc->GetTitle(), "BR4501 - Events");
    EXPECT_TRUE(doc->IsTemporary());
    EXPECT_EQ(doc->DatabaseConnection(), &db); // the window closes with its database

    const auto context = doc->Context();
    EXPECT_TRUE(context->open);
    EXPECT_EQ(context->database, &db);
    // The search's own working set: a copy that stays as it was.
    ASSERT_TRUE(context->workingSet);
    EXPECT_NE(context->workingSet.get(), workingSet.get());
    EXPECT_EQ(context->workingSet->m_SIGStation, workingSet->m_SIGStation);
    EXPECT_EQ(context->key, "BR4501");
    EXPECT_EQ(context->startYear, 1990);
    EXPECT_EQ(context->endYear, 1995);
    EXPECT_EQ(context->startMonth, 10);
    EXPECT_EQ(context->startDay, 15);
    EXPECT_EQ(context->reportPath, report);

    // Without a handler the command is off and does nothing.
    EXPECT_FALSE(Enabled(window, cmd::ID_ADD_TO_TERM));
    EXPECT_FALSE(doc->OnAddToTerm());

    std::shared_ptr<EventReportContext> received;
    SetAddToTermHandler([&received](wxWindow*, std::shared_ptr<EventReportContext> c)
                        { received = std::move(c); });
    EXPECT_TRUE(Enabled(window, cmd::ID_ADD_TO_TERM));
    wxCommandEvent command(wxEVT_MENU, cmd::ID_ADD_TO_TERM);
    window->GetEventHandler()->ProcessEvent(command);
    ASSERT_EQ(received, context);

    // After Save As the tools read the saved file; the temporary one is gone.
    const fs::path saved = dir / "kept events.txt";
    ASSERT_TRUE(doc->OnSaveDocument(wxString::FromUTF8(saved.string())));
    EXPECT_EQ(received->reportPath, saved);
    EXPECT_FALSE(fs::exists(report));

    // A tool that outlives the window learns that it closed; the saved file stays.
    window->Close(false);
    wxtest::Flush();
    EXPECT_FALSE(received->open);
    EXPECT_TRUE(fs::exists(saved));
}

TEST_F(EventReportWindow, ClosingDeletesTheUnsavedReport)
{
    const fs::path report = WriteReport();
    CEventLocatorDoc* doc = OpenEventReport(report, &db, workingSet.get());
    ASSERT_NE(doc, nullptr);
    const auto context = doc->Context();
    doc->GetFirstView()->GetFrame()->Close(false);
    wxtest::Flush();
    EXPECT_FALSE(context->open);
    EXPECT_FALSE(fs::exists(report));
}

} // namespace
