// The batch windows: a batch of three saved runs (climatology reports with a graph, a severity
// list and a persistence report) run unattended under the progress dialog into a folder, a saved
// pocket card replayed as an image and into its window, the restore dialog, saved-run
// maintenance and the create dialog's checks.
#include "tests/reports/support_reports.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "graphs/ui/StatisticsGraphWindows.h"
#include "platform/OutputFile.h"
#include "projections/PocketCardSet.h"
#include "projections/PocketCardSettings.h"
#include "projections/ui/PocketCardWindow.h"
#include "reports/ClimatologyOptions.h"
#include "reports/SeasonCommands.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"
#include "runs/SavedRunAdmin.h"
#include "runs/ui/SavedRunDialogs.h"

#include <wx/checkbox.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using reportfixture::ReadAll;

namespace
{

// Runs `step` on the modal dialog of `title` once it shows (looked for again while the event loops
// run).
void WhenDialogShown(const wxString& title, std::function<void(wxDialog&)> step)
{
    wxtest::WhenFound(
        [title]() -> wxWindow*
        {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(w);
                    d && d->IsShown() && d->IsModal() && d->GetTitle() == title)
                    return d;
            return nullptr;
        },
        [step](wxWindow& w) { step(dynamic_cast<wxDialog&>(w)); });
}

// Presses Enter on the keyboard in the shown dialog, as the user does: what it presses is the
// toolkit's (the focused button, else the default one). The dialog must close by the key; it is
// closed with Cancel when it does not.
void PressEnterIn(wxDialog& dialog)
{
    wxUIActionSimulator keys;
    if (!wxtest::TakeKeyboard(dialog))
    {
        ADD_FAILURE() << "the virtual display gave \"" << dialog.GetTitle() << "\" no focus";
        dialog.EndModal(wxID_CANCEL);
        return;
    }
    keys.Char(WXK_RETURN);
    if (!wxtest::PumpUntil([&] { return !dialog.IsShown(); }))
    {
        ADD_FAILURE() << "Enter did not close \"" << dialog.GetTitle() << "\"";
        dialog.EndModal(wxID_CANCEL);
    }
}

// The buttons of a confirmation: the one Enter presses is the default one and has the focus.
void ExpectEnterKeeps(wxDialog& dialog)
{
    auto* byDefault = dynamic_cast<wxButton*>(dialog.GetDefaultItem());
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->GetId(), wxID_CANCEL) << byDefault->GetLabel();
    EXPECT_EQ(wxtest::FocusOnceOn(byDefault), byDefault);
}

class BatchWindows : public reportfixture::ReportDatabase
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        wxInitAllImageHandlers();
        ReportDatabase::SetUp();
        manager = new wxDocManager;
        graphs::RegisterGraphTemplate(manager, nullptr);
        pocketcard::InstallPocketCardWindows(manager);
        previousCard = batch::SetPocketCardOutput(
            {[](std::shared_ptr<CClimAnalysis> a, std::unique_ptr<CPocketCardOptions> o)
             { return pocketcard::ShowPocketCard(std::move(a), std::move(o)) != nullptr; },
             &pocketcard::SaveCardImage});
        parent = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                                         wxSize(1000, 700));
        parent->Show();
        wxTheApp->SetTopWindow(parent);
        previousGraph = reports::SetStatisticsGraphOutput(&graphs::ShowStatisticsGraph);
        previousRunId = reports::SetCurrentRunIdSource([] { return CRunSave::s_nCurrentRunID; });
        db.ExecuteSQL("DELETE FROM [cvrOpts]");
        db.ExecuteSQL("INSERT INTO [cvrOpts] ([RunSaveOn],[DL_Export]) VALUES (1, 0)");
        CRunSave::s_nCurrentRunID = 0;
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        out = folder / "out";
        fs::create_directories(out);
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
        reports::SetStatisticsGraphOutput(previousGraph);
        batch::SetPocketCardOutput(previousCard);
        reports::SetCurrentRunIdSource(previousRunId);
        CRunSave::s_nCurrentRunID = 0;
        if (workingSet)
            workingSet->Close();
        ReportDatabase::TearDown();
    }

    std::string LastMessage() const
    {
        const auto& m = headless.services.Messages();
        return m.empty() ? std::string() : m.back().text;
    }

    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* parent = nullptr;
    reports::StatisticsGraphOutput previousGraph;
    batch::PocketCardOutput previousCard;
    reports::RunIdSource previousRunId;
    fs::path out;
};

TEST_F(BatchWindows, ThreeSavedRunsReplayIntoAFolderUnattended)
{
    // Interactive: the temperature's table and graph, a severity list, a persistence report.
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 1, [Stats Graph] = 1 "
                  "WHERE [VarID] = 1");
    {
        CClimateSet options(&db);
        options.Open();
        ASSERT_EQ(climopts::RunFromOptions(db, options, *workingSet, {},
                                           [this](const std::string& d)
                                           { RecordClimatologyRun(d, workingSet.get()); }),
                  kClimDone);
    }
    EXPECT_EQ(manager->GetDocuments().GetCount(), 1u); // the graph window's document
    seasons::RunContext context;
    ASSERT_EQ(seasons::RunSeverity(db, *workingSet, 9, 90, false, false, context), kClimDone);
    reports::SeasonClasses tens;
    for (int k = 0; k < 6; ++k)
    {
        tens.min[k] = 40 + 10 * k;
        tens.max[k] = 50 + 10 * k;
    }
    tens.defined = true;
    ASSERT_EQ(seasons::RunPersistence(db, *workingSet, 1, tens, context), kClimDone);
    ASSERT_EQ(opened.size(), 3u);
    savedruns::SetAllRunsIncluded(db, true);
    std::string error;
    ASSERT_EQ(savedruns::CreateBatch(db, "Season", "2024/07/15-14:05:09", &error), 1);
    db.ExecuteSQL("DELETE FROM [cvrGraphOptions]");
    db.ExecuteSQL("INSERT INTO [cvrGraphOptions] ([AutoSaveWidth],[AutoSaveHeight],"
                  "[AutoSaveFileType],[AutoSaveLocation]) VALUES (320,200,3,'" +
                  out.string() + "/')");
    const std::string interactiveTable = ReadAll(opened[0].file);
    const std::string interactiveSeverity = ReadAll(opened[1].file);
    const std::string interactivePersistence = ReadAll(opened[2].file);
    opened.clear();

    ASSERT_TRUE(runsui::RunBatchWithProgress(nullptr, db, 1, batch::BatchMode::Files));

    const fs::path batch = out / "Batch1";
    EXPECT_EQ(ReadAll(batch / "Run1" / "TempStatsTable.txt"), interactiveTable);
    EXPECT_EQ(ReadAll(batch / "Run2" / "Severity List.txt"), interactiveSeverity);
    EXPECT_EQ(ReadAll(batch / "Run3" / "PersistenceProbability.txt"), interactivePersistence);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8((batch / "Run1" / "TempGraph.PNG").string())));
    EXPECT_EQ(image.GetWidth(), 320);
    EXPECT_EQ(image.GetHeight(), 200);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(manager->GetDocuments().GetCount(), 1u); // no window was opened
    EXPECT_EQ(LastMessage().rfind("Batch Autosave Run Complete\n4 reports and graphs created.", 0),
              0u)
        << LastMessage();
    EXPECT_FALSE(savedruns::ListBatches(db).front().lastRun.empty());
}

// Run Auto-Save pressed in the batch list, with links planted in the run folder where the batch
// writes (to the open database and to a file of the user's): nothing is written through them,
// the closing message names what was not written and does not call the run complete, and the
// database and the user's file stay as they were.
TEST_F(BatchWindows, RunAutoSaveWritesThroughNoLinkOfItsRunFolder)
{
    db.ExecuteSQL("UPDATE [cvrClimateOptions] SET [Stats Table] = 1 WHERE [VarID] = 1");
    {
        CClimateSet options(&db);
        options.Open();
        ASSERT_EQ(climopts::RunFromOptions(db, options, *workingSet, {},
                                           [this](const std::string& d)
                                           { RecordClimatologyRun(d, workingSet.get()); }),
                  kClimDone);
    }
    savedruns::SetAllRunsIncluded(db, true);
    std::string error;
    ASSERT_EQ(savedruns::CreateBatch(db, "Links", "2024/07/15-14:05:09", &error), 1);
    db.ExecuteSQL("DELETE FROM [cvrGraphOptions]");
    db.ExecuteSQL("INSERT INTO [cvrGraphOptions] ([AutoSaveLocation]) VALUES ('" + out.string() +
                  "/')");
    const fs::path database = folder / "Golden.cvr";
    const fs::path budget = folder / "budget.txt";
    std::ofstream(budget) << "the user's budget";
    const fs::path run = out / "Batch1" / "Run1";
    fs::create_directories(run);
    fs::create_symlink(database, run / "TempStatsTable.txt");
    fs::create_symlink(budget, run / "Unfinished run.txt");
    const platform::FileStamp before = platform::StampOf(database);

    {
        runsui::CBatchManageDialog manage(parent, db);
        ASSERT_EQ(manage.m_grid->GetNumberRows(), 1);
        wxTheApp->CallAfter(
            [&]
            {
                EXPECT_TRUE(wxtest::Click(&manage, 1478)); // Run Auto-Save
                manage.EndModal(wxID_CANCEL);
            });
        manage.ShowModal();
    }

    const std::string message = LastMessage();
    EXPECT_EQ(message.rfind("Batch Autosave Run Incomplete", 0), 0u) << message;
    EXPECT_EQ(message.find("Complete"), std::string::npos) << message;
    for (const char* named : {"Unfinished run.txt was not written.",
                              "TempStatsTable.txt was not written."})
        EXPECT_NE(message.find(named), std::string::npos) << message;
    EXPECT_EQ(ReadAll(budget), "the user's budget");
    EXPECT_TRUE(fs::is_symlink(run / "TempStatsTable.txt"));
    EXPECT_TRUE(fs::is_symlink(run / "Unfinished run.txt"));
    EXPECT_TRUE(platform::StampOf(database) == before);
    std::string check;
    ASSERT_TRUE(db.QueryScalar("PRAGMA quick_check", check));
    EXPECT_EQ(check, "ok");
}

TEST_F(BatchWindows, SavedPocketCardBecomesAnImageOrItsWindow)
{
    {
        CPocketCardSet settings(&db);
        settings.FindOrCreate("TEST01");
        PocketCardForm form = FormFromSettings(settings);
        form.variableId = 0;
        form.area = "Golden Front";
        form.year1 = 2002;
        form.year2 = 2003;
        ASSERT_EQ(SavePocketCardForm(*workingSet, settings, form, true,
                                     COleDateTime(2024, 7, 15, 0, 0, 0)),
                  1);
    }
    savedruns::SetAllRunsIncluded(db, true);
    std::string error;
    ASSERT_EQ(savedruns::CreateBatch(db, "Card", "2024/07/15-14:05:09", &error), 1);
    db.ExecuteSQL("DELETE FROM [cvrGraphOptions]");
    db.ExecuteSQL("INSERT INTO [cvrGraphOptions] ([AutoSaveWidth],[AutoSaveHeight],"
                  "[AutoSaveFileType],[AutoSaveLocation]) VALUES (640,450,3,'" +
                  out.string() + "/')");

    ASSERT_TRUE(runsui::RunBatchWithProgress(nullptr, db, 1, batch::BatchMode::Files));
    wxImage image;
    ASSERT_TRUE(
        image.LoadFile(wxString::FromUTF8((out / "Batch1" / "Run1" / "PocketCard.PNG").string())));
    EXPECT_EQ(image.GetWidth(), 640);
    EXPECT_EQ(image.GetHeight(), 450);
    // The card is drawn, not a blank page: its text and curves leave dark pixels.
    int dark = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 200;
    EXPECT_GT(dark, 1000);
    EXPECT_EQ(LastMessage().rfind("Batch Autosave Run Complete\n1 reports and graphs created.", 0),
              0u)
        << LastMessage();
    EXPECT_EQ(manager->GetDocuments().GetCount(), 0u);

    ASSERT_TRUE(runsui::RunBatchWithProgress(nullptr, db, 1, batch::BatchMode::Windows));
    wxtest::Flush();
    ASSERT_EQ(manager->GetDocuments().GetCount(), 1u);
    auto* doc = dynamic_cast<CPocketCardDoc*>(manager->GetDocuments().GetFirst()->GetData());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Golden Front Pocket Card");
    ASSERT_TRUE(doc->m_pOptions);
    EXPECT_EQ(doc->m_pOptions->m_nYear1, 2002);
}

TEST_F(BatchWindows, AnUnusableOutputFolderIsReportedBeforeAnyWork)
{
    db.ExecuteSQL("DELETE FROM [cvrGraphOptions]");
    db.ExecuteSQL("INSERT INTO [cvrGraphOptions] ([AutoSaveLocation]) VALUES ('" +
                  (out / "nowhere").string() + "')");
    db.ExecuteSQL("INSERT INTO [cvrBatch] VALUES (1,'2024/07/01-10:00:00',NULL,'Season')");
    EXPECT_FALSE(runsui::RunBatchWithProgress(nullptr, db, 1, batch::BatchMode::Files));
    EXPECT_NE(LastMessage().find("does not exist"), std::string::npos) << LastMessage();
    EXPECT_TRUE(savedruns::ListBatches(db).front().lastRun.empty()); // not even stamped
}

TEST_F(BatchWindows, RestoreDialogLoadsTheTypedRunOrTheHighlightedOne)
{
    CRunSave save(workingSet.get());
    ASSERT_TRUE(save.SaveRun("Climatology: Temp", workingSet.get()));
    ASSERT_TRUE(save.SaveClimateOptions(workingSet.get()));
    ASSERT_TRUE(save.SaveFireOptions(workingSet.get()));
    db.ExecuteSQL("UPDATE [cvrDescription] SET [StartYear] = 2002");
    workingSet->Requery();

    runsui::CRunRestoreDialog dialog(nullptr, workingSet.get());
    int confirmed = 0;
    dialog.m_confirm = [&](int id)
    {
        confirmed = id;
        return true;
    };
    EXPECT_EQ(dialog.m_grid->GetNumberRows(), 1);
    dialog.m_runId->SetValue("2");
    EXPECT_FALSE(dialog.OnLoadSettings());
    EXPECT_EQ(LastMessage(), "ERROR: The selected run ID (2) was not found.");
    // A Run ID that is no whole number (an empty box too) is refused by name; nothing is
    // restored and no question follows.
    for (const char* typed : {"", "abc", "1.5", "-1"})
    {
        SCOPED_TRACE(typed);
        headless.services.ClearMessages();
        confirmed = 0;
        ASSERT_TRUE(wxtest::TypeInto(&dialog, 1458, typed));
        EXPECT_TRUE(wxtest::Click(&dialog, wxID_OK));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(LastMessage().rfind("Run ID", 0), 0u) << LastMessage();
        EXPECT_NE(LastMessage().find("whole number from 0 to"), std::string::npos) << LastMessage();
        EXPECT_EQ(confirmed, 0);
    }
    EXPECT_EQ(workingSet->m_StartYear, 2002);
    dialog.m_runId->SetValue("0");
    EXPECT_TRUE(dialog.OnLoadSettings()); // the highlighted row
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(LastMessage(), "Settings have been restored from saved run #1.\n");
    EXPECT_EQ(workingSet->m_StartYear, 2001);
}

TEST_F(BatchWindows, MaintenanceStoresTheChosenSchemeAndCreateChecksItsInput)
{
    {
        runsui::CBatchSavedRunMaintDialog dialog(nullptr, workingSet.get());
        // Its long notes wrap: the dialog (and its OK button) fits a 1024-pixel-wide screen.
        EXPECT_LE(dialog.GetSize().GetWidth(), 900);
        dialog.ApplyScheme(1);
        dialog.m_limitRecent->SetValue("250");
        dialog.m_limitRecords->SetValue("9");
        dialog.m_runSaving->SetValue(false);
        dialog.OnOK();
    }
    const savedruns::MaintenanceSettings s = savedruns::ReadMaintenance(db);
    EXPECT_EQ(s.scheme, 1);
    EXPECT_EQ(s.limit, 250);
    EXPECT_FALSE(savedruns::ReadRunSaveOn(db));

    db.ExecuteSQL("INSERT INTO [cvrRuns] VALUES (1,'a','a','one',1)");
    db.ExecuteSQL("INSERT INTO [cvrRunDescription] ([runID],[SIG_Station],[Use78],[Use88],"
                  "[UseCanadian]) VALUES (1,'TEST01',0,0,0)");
    runsui::CBatchEditDialog create(nullptr, db);
    create.m_confirm = [](const std::string&) { return true; };
    create.m_description->SetValue("A");
    EXPECT_FALSE(create.OnOK());
    EXPECT_EQ(LastMessage(), "ERROR: You must create a description for the new batch.\n");
    create.m_description->SetValue("Ab");
    EXPECT_FALSE(create.OnOK());
    EXPECT_EQ(LastMessage(), "ERROR: At least two (2) runs must be included in this batch.\n");
    create.Toggle(0); // untick the one run
    EXPECT_EQ(savedruns::CountIncludedRuns(db), 0);
}

// Every number box of the batch dialogs reads its text whole: a thousands separator, a fraction
// in a box of whole numbers, a word, trailing letters or an empty box are refused with the box's
// name, and nothing is stored.
TEST_F(BatchWindows, NumberBoxesRefuseWhatIsNoWholeNumberByName)
{
    savedruns::WriteMaintenance(db, {0, 500});
    db.ExecuteSQL("UPDATE [cvrGraphOptions] SET [AutoSaveWidth] = 800, [AutoSaveHeight] = 600");
    const auto stored = [&]
    {
        const savedruns::MaintenanceSettings m = savedruns::ReadMaintenance(db);
        const savedruns::AutoSaveOptions a = savedruns::ReadAutoSaveOptions(db, false);
        return std::to_string(m.scheme) + " " + std::to_string(m.limit) + " " +
               std::to_string(a.width) + "x" + std::to_string(a.height);
    };
    const std::string before = stored();
    struct Box
    {
        const char* name;
        int id;
        bool sheet; // a box of the Batch / Run Options sheet, else of saved-run maintenance
    } const boxes[] = {{"Number of Records limit", 1479, false},
                       {"Width", 1431, true},
                       {"Height", 1432, true}};
    for (const Box& box : boxes)
        for (const char* typed : {"1,000", "12.5", "abc", "12abc", "", "  "})
        {
            SCOPED_TRACE(std::string(box.name) + " \"" + typed + "\"");
            headless.services.ClearMessages();
            if (box.sheet)
            {
                runsui::CBatchPropSheet* sheet = runsui::CBatchPropSheet::Open(parent, &db, 1);
                ASSERT_TRUE(sheet);
                ASSERT_TRUE(wxtest::TypeInto(sheet, box.id, typed));
                EXPECT_TRUE(wxtest::Click(sheet, 1166));
                EXPECT_EQ(runsui::CBatchPropSheet::Current(), sheet) << "the sheet stays open";
                sheet->CloseSheet();
                wxtest::Flush();
            }
            else
            {
                runsui::CBatchSavedRunMaintDialog dialog(nullptr, workingSet.get());
                ASSERT_TRUE(wxtest::TypeInto(&dialog, box.id, typed));
                EXPECT_TRUE(wxtest::Click(&dialog, wxID_OK));
            }
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            EXPECT_EQ(LastMessage().rfind(box.name, 0), 0u) << LastMessage();
            EXPECT_NE(LastMessage().find("Enter a whole number from"), std::string::npos)
                << LastMessage();
            EXPECT_EQ(stored(), before);
        }
}

// The batch list's Delete asks first; Enter in the question keeps the batch (its default and
// focused button is "Exit without deleting"), and so does Enter in the restore question, which
// would overwrite the current settings.
TEST_F(BatchWindows, EnterInTheDeleteAndRestoreQuestionsKeepsEverything)
{
    db.ExecuteSQL("INSERT INTO [cvrBatch] VALUES (1,'2024/07/01-10:00:00',NULL,'Season')");
    {
        runsui::CBatchManageDialog manage(parent, db);
        ASSERT_EQ(manage.m_grid->GetNumberRows(), 1);
        WhenDialogShown("Delete batch",
                        [](wxDialog& question)
                        {
                            ExpectEnterKeeps(question);
                            PressEnterIn(question);
                        });
        wxTheApp->CallAfter(
            [&]
            {
                wxtest::Click(&manage, 1476); // Delete
                manage.EndModal(wxID_CANCEL);
            });
        manage.ShowModal();
    }
    EXPECT_EQ(savedruns::ListBatches(db).size(), 1u);
    EXPECT_FALSE(headless.services.HasMessageContaining("Batch deleted."));

    CRunSave save(workingSet.get());
    ASSERT_TRUE(save.SaveRun("Climatology: Temp", workingSet.get()));
    db.ExecuteSQL("UPDATE [cvrDescription] SET [StartYear] = 2002");
    workingSet->Requery();
    {
        runsui::CRunRestoreDialog restore(parent, workingSet.get());
        WhenDialogShown("Restore settings from previously saved run...",
                        [](wxDialog& question)
                        {
                            ExpectEnterKeeps(question);
                            PressEnterIn(question);
                        });
        bool stayedOpen = false;
        wxTheApp->CallAfter(
            [&]
            {
                wxtest::Click(&restore, wxID_OK); // Load settings, the highlighted run
                stayedOpen = restore.IsShown();
                restore.EndModal(wxID_CANCEL);
            });
        restore.ShowModal();
        EXPECT_TRUE(stayedOpen);
    }
    workingSet->Requery();
    EXPECT_EQ(workingSet->m_StartYear, 2002);
    EXPECT_FALSE(headless.services.HasMessageContaining("Settings have been restored"));
}

} // namespace
