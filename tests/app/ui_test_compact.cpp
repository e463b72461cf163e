// Data > Compact, File > Save As of a database and Options > Report Options on the workbench's
// main frame: rows kept, files on disk when a copy fails, a file the program is using (the open
// database, its journal, another open database, the template) refused as destination, and the
// report options sheet on the database window's connection.
//
// These run on the workbench started for the shell tests; each test restores the folders and the
// recent-file list it changes, so the shell tests that follow find them as they left them.
#include "tests/support/wx_test_app.h"

#include "platform/Headless.h"

#include "app/CommandIds.h"
#include "app/CompactCommands.h"
#include "app/CompactDialog.h"
#include "app/CorvathView.h"
#include "app/MainFrame.h"
#include "app/ReportOptionsSheet.h"
#include "app/RichView.h"
#include "app/TextReport.h"
#include "db/Compact.h"
#include "db/Database.h"
#include "engine/TempReport.h"
#include "gui/core/AppState.h"

#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

namespace fs = std::filesystem;

class CompactCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        frame = CMainFrame::Get();
        if (!frame)
            GTEST_SKIP() << "the workbench's main frame is not running";
        manager = frame->GetDocumentManager();
        corvath::CAppState& app = corvath::AppState();
        lastFolder = app.m_strLastFolder;
        databaseFolder = app.m_strDatabaseFolder;
        for (size_t i = 0; i < manager->GetHistoryFilesCount(); ++i)
            history.push_back(manager->GetHistoryFile(i));
        dir = fs::temp_directory_path() /
              ("corvath_compact_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        if (!frame)
            return;
        frame->CloseAllWindows();
        wxtest::Flush();
        corvath::CAppState& app = corvath::AppState();
        app.m_strLastFolder = lastFolder;
        app.m_strDatabaseFolder = databaseFolder;
        while (manager->GetHistoryFilesCount() > 0)
            manager->RemoveFileFromHistory(0);
        for (auto it = history.rbegin(); it != history.rend(); ++it)
            manager->AddFileToHistory(*it);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A database made from the template with a table of 200 rows of which 100 were deleted, so
    // that it has free pages to lose.
    fs::path MakeDatabase(const std::string& name)
    {
        const fs::path file = dir / name;
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", file);
        CDatabase db;
        db.Open(file);
        db.ExecuteSQL("CREATE TABLE [Sample] ([n] INTEGER, [pad] TEXT)");
        db.BeginTrans();
        for (int i = 0; i < 200; ++i)
            db.ExecuteSQL("INSERT INTO [Sample] VALUES (" + std::to_string(i) +
                          ", printf('%.2000c', 'x'))");
        db.CommitTrans();
        db.ExecuteSQL("DELETE FROM [Sample] WHERE [n] >= 100");
        db.Close();
        return file;
    }

    static std::string Scalar(const fs::path& file, const std::string& sql)
    {
        CDatabase db;
        db.Open(file, true, true);
        std::string value;
        db.QueryScalar(sql, value);
        db.Close();
        return value;
    }
    static std::string Rows(const fs::path& file)
    {
        return Scalar(file, "SELECT count(*) || ',' || sum([n]) FROM [Sample]");
    }
    static std::string FreePages(const fs::path& file)
    {
        return Scalar(file, "PRAGMA freelist_count");
    }

    wxDocument* Open(const fs::path& file)
    {
        wxDocument* doc = manager->CreateDocument(wxString::FromUTF8(file.string()), wxDOC_SILENT);
        wxtest::Flush();
        return doc;
    }

    // The file of the one open document, or empty.
    fs::path OpenFile() const
    {
        const auto docs = manager->GetDocumentsVector();
        return docs.size() == 1 ? fs::path(docs.front()->GetFilename().utf8_string()) : fs::path();
    }

    // Files of the scratch folder named as partial writes.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.path().filename().string().find(".corvath-partial-") != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    }

    bool Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        return frame->ProcessWindowEvent(event);
    }
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }

    // Answers the next modal "Compact Database" dialog with a button, noting its text.
    void AnswerCompactDialog(int button)
    {
        wxTheApp->CallAfter(
            [this, button]
            {
                for (wxWindow* window : wxTopLevelWindows)
                {
                    auto* dialog = dynamic_cast<CCompactDialog*>(window);
                    if (!dialog || !dialog->IsModal())
                        continue;
                    dialogTitle = dialog->GetTitle();
                    for (wxWindow* child : dialog->GetChildren())
                        if (auto* text = dynamic_cast<wxStaticText*>(child))
                            dialogText = text->GetLabel();
                    dialog->EndModal(button);
                }
            });
    }

    platform::ScopedHeadless headless;
    CMainFrame* frame = nullptr;
    wxDocManager* manager = nullptr;
    fs::path dir, lastFolder, databaseFolder;
    std::vector<wxString> history;
    wxString dialogTitle, dialogText;
};

TEST_F(CompactCommandsTest, CompactAfterOkKeepsRowsDropsFreePagesAndReopens)
{
    const fs::path file = MakeDatabase("Project.cvr");
    ASSERT_NE(FreePages(file), "0");
    ASSERT_NE(Open(file), nullptr);
    EXPECT_TRUE(Enabled(cmd::ID_DATA_COMPACT));

    AnswerCompactDialog(wxID_OK);
    Command(cmd::ID_DATA_COMPACT);
    wxtest::Flush();
    EXPECT_EQ(dialogTitle, "Compact Database");
    EXPECT_EQ(dialogText.ToStdString(),
              "Compacting the database removes storage used by deleted records.\n\n"
              "Select 'OK' to compact the database.");
    EXPECT_EQ(OpenFile(), file);
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(Rows(file), "100,4950");
    EXPECT_EQ(FreePages(file), "0");
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(CompactCommandsTest, CompactKeepsTheWorkingSetTypedSinceTheLastSave)
{
    // Compact closes every window before it copies the file: the working-set form, changed and
    // not yet saved, is stored first, as closing its window would.
    const fs::path file = MakeDatabase("Project.cvr");
    wxDocument* doc = Open(file);
    ASSERT_NE(doc, nullptr);
    CCorvathView* view = CCorvathView::Of(doc);
    ASSERT_NE(view, nullptr);
    view->m_description->ChangeValue("Typed before compacting");

    AnswerCompactDialog(wxID_OK);
    Command(cmd::ID_DATA_COMPACT);
    wxtest::Flush();
    ASSERT_EQ(OpenFile(), file);
    EXPECT_EQ(CCorvathView::Of(manager->GetDocumentsVector().front())->m_description->GetValue(),
              "Typed before compacting");
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(Scalar(file, "SELECT [Description] FROM [cvrDescription]"),
              "Typed before compacting");
    EXPECT_EQ(Rows(file), "100,4950");
}

TEST_F(CompactCommandsTest, CompactCancelledLeavesTheDatabaseOpenAndAsItWas)
{
    const fs::path file = MakeDatabase("Project.cvr");
    wxDocument* doc = Open(file);
    ASSERT_NE(doc, nullptr);
    AnswerCompactDialog(wxID_CANCEL);
    Command(cmd::ID_DATA_COMPACT);
    wxtest::Flush();
    EXPECT_EQ(dialogTitle, "Compact Database");
    // The same window is still open on the same document.
    ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(manager->GetDocumentsVector().front(), doc);
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_NE(FreePages(file), "0");
    EXPECT_EQ(Rows(file), "100,4950");
}

TEST_F(CompactCommandsTest, SaveAsWritesACompactedCopyAndOpensIt)
{
    const fs::path source = MakeDatabase("Project.cvr");
    fs::create_directories(dir / "copies");
    const fs::path destination = dir / "copies" / "Copy.cvr";
    ASSERT_NE(Open(source), nullptr);
    EXPECT_TRUE(Enabled(cmd::ID_FILE_SAVE_AS_DB));

    EXPECT_TRUE(SaveDatabaseAs(frame, source, destination));
    wxtest::Flush();
    EXPECT_EQ(OpenFile(), destination);
    EXPECT_EQ(corvath::AppState().m_strLastFolder, dir / "copies");
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(Rows(destination), "100,4950");
    EXPECT_EQ(FreePages(destination), "0");
    // The source stays as it was: every row and its free pages.
    EXPECT_EQ(Rows(source), "100,4950");
    EXPECT_NE(FreePages(source), "0");
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(headless.services.Messages().empty());
}

// File > Save As onto a database open in another window is refused by name before anything
// closes: both windows stay open and the other database keeps its rows (it was closed and
// replaced).
TEST_F(CompactCommandsTest, SaveAsOverAnotherOpenDatabaseIsRefused)
{
    const fs::path source = MakeDatabase("Project.cvr");
    const fs::path other = MakeDatabase("Other.cvr");
    {
        CDatabase db;
        db.Open(other);
        db.ExecuteSQL("DELETE FROM [Sample]");
        db.Close();
    }
    ASSERT_NE(Open(other), nullptr);
    ASSERT_NE(Open(source), nullptr);
    EXPECT_FALSE(SaveDatabaseAs(frame, source, other));
    wxtest::Flush();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "Cannot write to\n" + other.string() +
                                                        "\nIt is the database " + other.string() +
                                                        ", open in Corvath.\nChoose another file.");
    EXPECT_EQ(manager->GetDocumentsVector().size(), 2u);
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(Scalar(other, "SELECT count(*) FROM [Sample]"), "0");
    EXPECT_EQ(Rows(source), "100,4950");
}

TEST_F(CompactCommandsTest, FailingDestinationLeavesEveryFileAndReopensTheSource)
{
    const fs::path source = MakeDatabase("Project.cvr");
    // A folder that does not exist, and a folder standing where the file should go.
    fs::create_directories(dir / "taken.cvr");
    fs::create_directories(dir / "taken.cvr" / "inside");
    for (const fs::path& destination : {dir / "missing" / "Copy.cvr", dir / "taken.cvr"})
    {
        SCOPED_TRACE(destination.string());
        headless.services.ClearMessages();
        ASSERT_NE(Open(source), nullptr);
        EXPECT_FALSE(SaveDatabaseAs(frame, source, destination));
        wxtest::Flush();
        // The failure is reported and the database that was open is open again.
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_NE(headless.services.Messages().front().text.find(destination.string()),
                  std::string::npos);
        EXPECT_EQ(OpenFile(), source);
        frame->CloseAllWindows();
        wxtest::Flush();
        EXPECT_EQ(Rows(source), "100,4950");
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(fs::is_directory(dir / "taken.cvr" / "inside"));
    EXPECT_TRUE(Leftovers().empty());
}

// File > Save As onto the open database itself, by another spelling of its path or through a
// link, and onto its write-ahead log, is refused by name; the database stays open and whole.
TEST_F(CompactCommandsTest, SaveAsOntoTheOpenDatabaseOrItsJournalIsRefused)
{
    const fs::path source = MakeDatabase("Project.cvr");
    fs::create_symlink(source, dir / "link.cvr");
    ASSERT_NE(Open(source), nullptr);
    fs::path wal = source;
    wal += "-wal";
    for (const fs::path& target : {dir / "." / "Project.cvr", dir / "link.cvr", wal})
    {
        SCOPED_TRACE(target.string());
        headless.services.ClearMessages();
        EXPECT_FALSE(SaveDatabaseAs(frame, source, target));
        wxtest::Flush();
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text.rfind(
                      "Cannot write to\n" + target.string() + "\nIt is ", 0),
                  0u);
        EXPECT_EQ(OpenFile(), source);
    }
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_TRUE(fs::is_regular_file(source));
    EXPECT_EQ(Rows(source), "100,4950");
    EXPECT_NE(FreePages(source), "0");
    EXPECT_TRUE(Leftovers().empty());
}

// Data > Compact of the template database, opened as a database, is refused by name: nothing
// closes and nothing is rewritten.
TEST_F(CompactCommandsTest, CompactOfTheTemplateIsRefused)
{
    headless.services.SetProgramFolder(dir);
    const fs::path file = MakeDatabase("corvath4.cvr");
    ASSERT_NE(Open(file), nullptr);
    headless.services.ClearMessages();
    AnswerCompactDialog(wxID_OK);
    Command(cmd::ID_DATA_COMPACT);
    wxtest::Flush();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_NE(headless.services.Messages()[0].text.find("It is the template database"),
              std::string::npos);
    EXPECT_EQ(OpenFile(), file);
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_NE(FreePages(file), "0");
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers each file dialog with the next path of a list, as a user picks a file and presses Save.
class FileDialogAnswers : public wxModalDialogHook
{
public:
    FileDialogAnswers() { Register(); }
    ~FileDialogAnswers() override { Unregister(); }
    std::vector<fs::path> files;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
        if (!chooser || files.empty())
            return wxID_CANCEL;
        const wxString path = wxString::FromUTF8(files.front().string());
        files.erase(files.begin());
        // The desktop's file chooser takes the name once it has read the folder.
        chooser->SetPath(path);
        wxtest::PumpUntil([&] { return chooser->GetPath() == path; });
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// A database opened by a relative path (as "corvath db/demo.cvr" names it), a report of it saved
// into another folder through the report window's File > Save As, then File > Save As of the
// database: the path the window holds still names the database, so the copy is written and
// opened; the report's temporary file is gone, nothing is left in the database's folder, and the
// recent-file list holds whole paths.
TEST_F(CompactCommandsTest, RelativelyOpenedDatabaseSavesAsAfterAReportWasSavedElsewhere)
{
    const fs::path source = MakeDatabase("Project.cvr");
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "copies");
    struct Back
    {
        fs::path folder;
        ~Back()
        {
            std::error_code ec;
            fs::current_path(folder, ec);
        }
    } back{fs::current_path()};
    fs::current_path(dir.parent_path());
    wxDocument* doc = Open(dir.filename() / "Project.cvr");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(fs::path(doc->GetFilename().utf8_string()), source);
    EXPECT_EQ(corvath::AppState().m_strDatabaseFolder, dir);
    ASSERT_GT(manager->GetHistoryFilesCount(), 0u);
    EXPECT_EQ(fs::path(manager->GetHistoryFile(0).utf8_string()), source);
    // A relative name offered to the recent-file list is kept whole too.
    manager->AddFileToHistory(wxString::FromUTF8((dir.filename() / "Other.cvr").string()));
    EXPECT_EQ(fs::path(manager->GetHistoryFile(0).utf8_string()), dir / "Other.cvr");

    // A report of the database, saved into another folder.
    fs::path report;
    ASSERT_EQ(WriteTempReportFile(corvath::AppState().m_strDatabaseFolder, "report\n", report), 0);
    EXPECT_EQ(report, dir / "CVR00000.txt");
    wxDocument* reportDoc = OpenTextReport(report, true, "Report");
    ASSERT_NE(reportDoc, nullptr);
    wxWindow* reportFrame = reportDoc->GetFirstView()->GetFrame();
    const fs::path kept = dir / "elsewhere" / "kept.txt";
    const fs::path destination = dir / "copies" / "Copy.cvr";
    FileDialogAnswers answers;
    answers.files = {kept, destination};
    wxCommandEvent saveReport(wxEVT_MENU, wxID_SAVEAS);
    saveReport.SetEventObject(reportFrame);
    reportFrame->ProcessWindowEvent(saveReport);
    wxtest::Flush();
    EXPECT_EQ(Read(kept), "report\n");
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(fs::current_path(), dir.parent_path());

    // File > Save As of the database, from its window.
    if (auto* child = dynamic_cast<wxMDIChildFrame*>(doc->GetFirstView()->GetFrame()))
        child->Activate();
    wxtest::Flush();
    EXPECT_TRUE(Command(cmd::ID_FILE_SAVE_AS_DB));
    wxtest::Flush();
    EXPECT_TRUE(answers.files.empty());
    EXPECT_TRUE(headless.services.Messages().empty());
    EXPECT_EQ(OpenFile(), destination);
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(Rows(destination), "100,4950");
    EXPECT_EQ(Rows(source), "100,4950");
    EXPECT_EQ(Read(kept), "report\n");
    // Nothing of the report, and no state file, is left in the database's folder.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_TRUE(entry.is_directory() || entry.path() == source) << entry.path();
}

TEST_F(CompactCommandsTest, ReportOptionsOpensTheSheetOnTheDatabaseWindow)
{
    // Without a window the command is disabled; called anyway, the sheet has no database.
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_FALSE(Enabled(cmd::ID_REPORT_OPTIONS));
    EXPECT_FALSE(Enabled(cmd::ID_DATA_COMPACT));
    EXPECT_FALSE(Enabled(cmd::ID_FILE_SAVE_AS_DB));
    CReportPropSheet* sheet = OpenReportOptions(frame);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(frame->m_pReportSheet, sheet);
    EXPECT_EQ(sheet->GetParent(), frame);
    EXPECT_FALSE(sheet->Options().IsOpen());
    sheet->Destroy();
    wxtest::Flush();
    EXPECT_EQ(frame->m_pReportSheet, nullptr);

    const fs::path file = MakeDatabase("Project.cvr");
    ASSERT_NE(Open(file), nullptr);
    EXPECT_TRUE(Enabled(cmd::ID_REPORT_OPTIONS));
    EXPECT_TRUE(Command(cmd::ID_REPORT_OPTIONS));
    wxtest::Flush();
    sheet = dynamic_cast<CReportPropSheet*>(frame->m_pReportSheet);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetTitle(), "Report Detail Options");
    EXPECT_TRUE(sheet->IsShown());
    EXPECT_EQ(sheet->GetParent(), frame->ChildFrames().front());
    EXPECT_TRUE(sheet->Options().IsOpen());
    // The template's row: every header block on.
    EXPECT_TRUE(sheet->HeaderPage()->m_workingSet->GetValue());
    // Again: the open sheet comes forward, no second one.
    EXPECT_TRUE(Command(cmd::ID_REPORT_OPTIONS));
    EXPECT_EQ(frame->m_pReportSheet, sheet);
    // The sheet closes with its database.
    frame->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(frame->m_pReportSheet, nullptr);
}

} // namespace
