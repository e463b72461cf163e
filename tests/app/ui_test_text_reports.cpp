// Text-report windows under a virtual display: opening a report file through the "TextFile"
// template, the file each sequence of saves and closes leaves behind, and the close prompt.
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "platform/Headless.h"
#include "platform/OutputFile.h"

#include "app/CorvathApp.h"
#include "app/MainFrame.h"
#include "app/RichDoc.h"
#include "app/RichView.h"
#include "app/TextPrintout.h"
#include "app/TextReport.h"
#include "gui/core/AppState.h"
#include "tests/app/support_printed_text.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/docmdi.h>
#include <wx/generic/printps.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Gives each test an empty folder and a document manager with a main window: the running program's
// own where there is one, otherwise a pair built here and taken down again. Tests write a report
// with Write, open it with OpenTextReport, act on the view or document, then Close it and compare
// what is on disk and which messages headless recorded.
class TextReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        // The running test's name is part of the folder name, so two tests do not share files.
        // Removing the folder first clears what an interrupted run left, since TearDown would not
        // have run then.
        dir = fs::temp_directory_path() /
              ("corvath_textreport_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Both folders start at the test's own. SaveAsElsewhereDeletesTheTemporaryFileAtOnce
        // depends on this start when it checks that m_strLastFolder has moved to the copy's
        // folder.
        corvath::AppState().m_strDatabaseFolder = dir;
        corvath::AppState().m_strLastFolder = dir;
        // Inside the workbench when the program runs one (its templates include "TextFile"),
        // else on a document manager and main window of the test's own.
        if (auto* app = dynamic_cast<CCorvathApp*>(wxTheApp); app && CMainFrame::Get())
        {
            manager = app->GetDocManager();
            frame = CMainFrame::Get();
        }
        else
        {
            // The order matters: the template is registered on the manager, and the frame is built
            // on that same manager.
            manager = new wxDocManager;
            RegisterTextReportTemplate(manager);
            frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath",
                                            wxDefaultPosition, wxSize(900, 640));
            // Kept so that TearDown can hand the top window back after this frame is destroyed.
            previousTop = wxTheApp->GetTopWindow();
            wxTheApp->SetTopWindow(frame);
            frame->Show();
            ownWorkbench = true;
        }
    }

    void TearDown() override
    {
        // GetDocumentsVector returns a separate vector, so closing documents inside the loop does
        // not upset the iteration.
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (dynamic_cast<CRichDoc*>(doc))
            {
                // Clearing the modified flag keeps the close from asking about saving, which
                // matters when a test failed halfway with edited text. The forced close then goes
                // ahead regardless of what the document answers.
                doc->Modify(false);
                manager->CloseDocument(doc, true);
            }
        wxtest::Flush();
        if (ownWorkbench)
        {
            // Destroying a frame is deferred by wxWidgets until pending events are handled. The
            // flush lets that happen while the manager the frame refers to still exists, so the
            // delete must stay after it.
            frame->Destroy();
            wxtest::Flush();
            delete manager;
            wxTheApp->SetTopWindow(previousTop);
        }
        fs::remove_all(dir);
    }

    // The report documents open now.
    std::size_t ReportCount() const
    {
        // Counts CRichDoc documents alone, because the workbench's manager can hold documents of
        // other kinds.
        std::size_t count = 0;
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (dynamic_cast<CRichDoc*>(doc))
                ++count;
        return count;
    }

    // A new file written as the report writers write theirs (marked as the program's own).
    fs::path Write(const std::string& name, const std::string& text)
    {
        const fs::path path = dir / name;
        // Zero means the write succeeded. EXPECT is used because the ASSERT macros return without
        // a value and cannot stand in a function that returns a path.
        EXPECT_EQ(platform::WriteOwnedFile(path, text), 0);
        return path;
    }

    static std::string Read(const fs::path& path)
    {
        // Binary mode keeps line endings as they are on disk. A missing file reads as an empty
        // string, so comparing with non-empty text also proves that the file exists.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Closes through the window, as a user would, so the close prompt can appear and can refuse.
    // Unless the close was refused, the document must be taken as gone afterwards.
    static void Close(wxDocument* doc)
    {
        wxView* view = doc->GetFirstView();
        ASSERT_NE(view, nullptr);
        // False means the close may be vetoed; the Cancel case in ClosePromptOnEditedReport needs
        // that.
        view->GetFrame()->Close(false);
        wxtest::Flush();
    }

    // As a member it exists before SetUp runs and outlasts TearDown. It records the messages shown
    // and supplies the queued answers to prompts.
    platform::ScopedHeadless headless;
    fs::path dir;
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* frame = nullptr;
    wxWindow* previousTop = nullptr;
    // True when SetUp built the manager and frame itself. TearDown then destroys them, and tests
    // that need the real main frame skip.
    bool ownWorkbench = false;
};

TEST_F(TextReportTest, OpensInAReportWindowAndCloseUnchangedDeletesTheFile)
{
    // The middle line of 300 characters is far wider than the window, so wrapping or cutting would
    // have something to act on.
    const std::string text = "Daily Listing\n" + std::string(300, '=') + "\nline 3\n";
    const fs::path report = Write("CVR00000.txt", text);
    // The second argument marks the file as temporary, to be deleted with its window; the third
    // becomes the window's title.
    wxDocument* doc = OpenTextReport(report, true, "Daily Listing - 241513");
    ASSERT_NE(doc, nullptr);
    auto* rich = dynamic_cast<CRichDoc*>(doc);
    ASSERT_NE(rich, nullptr);
    EXPECT_TRUE(rich->IsTemporary());
    wxWindow* window = doc->GetFirstView()->GetFrame();
    EXPECT_EQ(wxString(window->GetClassInfo()->GetClassName()), "CRichFrame");
    EXPECT_EQ(window->GetLabel(), "Daily Listing - 241513");
    auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    // The text arrives whole; the long line is not wrapped.
    EXPECT_EQ(view->TextCtrl()->GetValue().utf8_string(), text);
    EXPECT_TRUE(view->TextCtrl()->HasFlag(wxTE_DONTWRAP));
    EXPECT_TRUE(view->TextCtrl()->GetFont().IsFixedWidth());
    // Loading the text must not count as an edit, or the close below would prompt instead of
    // quietly deleting the file.
    EXPECT_FALSE(doc->IsModified());

    Close(doc);
    EXPECT_FALSE(fs::exists(report));
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(TextReportTest, SaveAsElsewhereDeletesTheTemporaryFileAtOnce)
{
    const fs::path report = Write("CVR00000.txt", "report\n");
    wxDocument* doc = OpenTextReport(report, true, "Report");
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
    view->TextCtrl()->AppendText("edited\n");
    EXPECT_TRUE(doc->IsModified());

    const fs::path copy = dir / "kept" / "copy.txt";
    // Saving does not have to create folders here; FailedSaveDeletesNothing covers a folder that
    // does not exist.
    fs::create_directories(copy.parent_path());
    const fs::path workingFolder = fs::current_path();
    view->OnFileSaveAs(wxString::FromUTF8(copy.string()));
    EXPECT_EQ(Read(copy), "report\nedited\n");
    EXPECT_FALSE(fs::exists(report));
    // The window keeps the title it was opened with and does not take the new file's name.
    EXPECT_EQ(view->GetFrame()->GetLabel(), "Report");
    EXPECT_EQ(corvath::AppState().m_strLastFolder, copy.parent_path());
    // The program's working folder is not moved by a file dialog.
    EXPECT_EQ(fs::current_path(), workingFolder);

    // The document now stands on the copy, which is no longer temporary, so closing must leave it
    // alone. The save also cleared the edit, hence no prompt.
    Close(doc);
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(headless.services.Messages().empty());
}

// Two report windows, A on CVR00000.txt and B on CVR00002.txt: A is edited and saved as
// CVR00002.txt (the replace confirmed in the dialog); B, unedited, closes: the file holds A's
// saved text and stays, and A's own temporary file is gone.
TEST_F(TextReportTest, ReportSavedOverAnotherWindowsFileStaysWhenThatWindowCloses)
{
    const fs::path fileA = Write("CVR00000.txt", "report A\n");
    const fs::path fileB = Write("CVR00002.txt", "report B\n");
    wxDocument* a = OpenTextReport(fileA, true, "Report A");
    wxDocument* b = OpenTextReport(fileB, true, "Report B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto* viewA = dynamic_cast<CRichView*>(a->GetFirstView());
    ASSERT_NE(viewA, nullptr);
    viewA->TextCtrl()->AppendText("edited in A\n");

    // The path is handed straight to the view, so no file dialog opens in the test.
    viewA->OnFileSaveAs(wxString::FromUTF8(fileB.string()));
    EXPECT_EQ(Read(fileB), "report A\nedited in A\n");
    EXPECT_FALSE(fs::exists(fileA));

    // B must be unedited for this case: its close then takes the quiet path that normally deletes
    // the window's file, with no prompt in between.
    EXPECT_FALSE(b->IsModified());
    Close(b);
    // One report left shows that B really closed and that A is still open, so the file check that
    // follows means something.
    EXPECT_EQ(ReportCount(), 1u);
    EXPECT_EQ(Read(fileB), "report A\nedited in A\n");
    Close(a);
    EXPECT_EQ(Read(fileB), "report A\nedited in A\n");
    EXPECT_TRUE(headless.services.Messages().empty());
    // No mark of ownership is left beside the file.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"CVR00002.txt"}));
}

// The target is the same file spelled differently. Comparing the paths as plain text would take it
// for another file, and deleting the old temporary file after the save would then destroy the text
// just saved.
TEST_F(TextReportTest, SaveAsOntoItselfByAnotherPathKeepsTheFile)
{
    const fs::path report = Write("CVR00000.txt", "report\n");
    // The folder must exist, because some systems resolve "sub/.." step by step and fail on a
    // missing part.
    fs::create_directories(dir / "sub");
    wxDocument* doc = OpenTextReport(report, true);
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
    view->OnFileSaveAs(wxString::FromUTF8((dir / "sub" / ".." / "CVR00000.txt").string()));
    EXPECT_TRUE(fs::exists(report));
    EXPECT_FALSE(dynamic_cast<CRichDoc*>(doc)->IsTemporary());
    Close(doc);
    EXPECT_EQ(Read(report), "report\n");
}

TEST_F(TextReportTest, SaveInPlaceUneditedKeepsTheFile)
{
    const fs::path report = Write("CVR00001.txt", "report\n");
    wxDocument* doc = OpenTextReport(report, true);
    ASSERT_NE(doc, nullptr);
    // Nothing was edited, yet the save must still turn the temporary file into a kept one. A save
    // that returned early because there was nothing to write would leave it to be deleted on
    // close.
    EXPECT_TRUE(doc->Save());
    Close(doc);
    EXPECT_EQ(Read(report), "report\n");
}

// Ctrl+S pressed on the keyboard in a report window that was not edited saves the text onto the
// report's own file, which then survives the window: with the focus in the text, and with the
// focus on the window's tab (after a click there), where only the window's menu was asked and it
// has no Save item.
TEST_F(TextReportTest, CtrlSOnAnUneditedReportKeepsItsFile)
{
    if (ownWorkbench)
        GTEST_SKIP() << "needs the workbench's main frame";
    for (const bool onTheTab : {false, true})
    {
        SCOPED_TRACE(onTheTab ? "focus on the tab" : "focus in the text");
        const fs::path report = Write(onTheTab ? "CVR00009.txt" : "CVR00008.txt", "unedited\n");
        wxDocument* doc = OpenTextReport(report, true, "Report");
        ASSERT_NE(doc, nullptr);
        auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
        ASSERT_TRUE(view && view->TextCtrl());
        auto* window = dynamic_cast<wxMDIChildFrame*>(view->GetFrame());
        ASSERT_NE(window, nullptr);
        window->Activate();
        wxWindow* focus = view->TextCtrl();
        // After a click on a tab the focus is on the MDI client window, not on the text control.
        if (onTheTab)
            focus = CMainFrame::Get()->GetClientWindow();
        focus->SetFocus();
        // The keyboard to the workbench, where the focus is in the text or on the tab.
        ASSERT_TRUE(wxtest::TakeKeyboard(*CMainFrame::Get()));
        // Checked before typing, because the simulated key goes to whatever holds the focus; a
        // wrong target would make the result meaningless.
        ASSERT_EQ(wxtest::FocusOnceOn(focus), focus);
        ASSERT_FALSE(doc->IsModified());

        wxUIActionSimulator keys;
        // The key press travels through the window system and arrives later as an event, so the
        // test pumps events until the document stops being temporary.
        keys.Char('s', wxMOD_CONTROL);
        auto* rich = dynamic_cast<CRichDoc*>(doc);
        EXPECT_TRUE(wxtest::PumpUntil([&] { return !rich->IsTemporary(); }))
            << "Ctrl+S saved nothing";
        Close(doc);
        EXPECT_EQ(Read(report), "unedited\n");
    }
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(TextReportTest, ClosePromptOnEditedReport)
{
    struct Case
    {
        platform::Answer answer;
        bool fileSurvives;
        bool windowStays;
    };
    // Yes saves and closes, No throws away both the edit and the file, and Cancel leaves the
    // window and file as they were.
    const Case cases[] = {
        {platform::Answer::Yes, true, false},
        {platform::Answer::No, false, false},
        {platform::Answer::Cancel, true, true},
    };
    for (const Case& c : cases)
    {
        fs::remove(dir / "CVR00002.txt"); // what the case before kept
        const fs::path report = Write("CVR00002.txt", "report\n");
        wxDocument* doc = OpenTextReport(report, true);
        ASSERT_NE(doc, nullptr);
        auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
        view->TextCtrl()->AppendText("more\n");
        // Messages are cleared for each case so that exactly one is expected below, and the answer
        // must be queued before Close brings up the prompt.
        headless.services.ClearMessages();
        headless.services.QueueAnswer(c.answer);
        Close(doc);
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text, "Save changes to CVR00002.txt?");
        EXPECT_EQ(fs::exists(report), c.fileSurvives);
        if (c.answer == platform::Answer::Yes)
        {
            EXPECT_EQ(Read(report), "report\nmore\n");
        }
        EXPECT_EQ(ReportCount() == 1, c.windowStays);
        if (c.windowStays)
        {
            // Cancel left the document edited and still temporary. With the flag cleared, the
            // second close asks nothing, needs no queued answer, and deletes the file.
            doc->Modify(false);
            Close(doc);
            EXPECT_FALSE(fs::exists(report));
        }
    }
}

TEST_F(TextReportTest, ReportThatIsNotUtf8StillShows)
{
    // "Señal" written one byte per character.
    const fs::path report = Write("CVR00008.txt", std::string("Station Se\xf1"
                                                              "al\n"));
    wxDocument* doc = OpenTextReport(report, true);
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
    EXPECT_EQ(view->TextCtrl()->GetValue(), wxString::FromUTF8("Station Se\xc3\xb1"
                                                               "al\n"));
}

TEST_F(TextReportTest, KeptFileAndMissingFile)
{
    // Write marks this file as the program's own too, so it is the false passed to OpenTextReport
    // that keeps it from being deleted on close.
    const fs::path kept = Write("export.csv", "a,b\n");
    wxDocument* doc = OpenTextReport(kept, false);
    ASSERT_NE(doc, nullptr);
    Close(doc);
    EXPECT_TRUE(fs::exists(kept));

    // A file that cannot be read: a message, no window.
    EXPECT_EQ(OpenTextReport(dir / "CVR09999.txt", true), nullptr);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_NE(headless.services.Messages()[0].text.find("Cannot find this file."),
              std::string::npos);
    // The failed open must not leave an empty document registered with the manager.
    EXPECT_EQ(ReportCount(), 0u);
}

TEST_F(TextReportTest, FileDeletedByHandClosesQuietly)
{
    const fs::path report = Write("CVR00003.txt", "report\n");
    wxDocument* doc = OpenTextReport(report, true);
    ASSERT_NE(doc, nullptr);
    // With the file already gone, the deletion on close finds nothing, and that must not be
    // reported as an error.
    fs::remove(report);
    Close(doc);
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(TextReportTest, FailedSaveDeletesNothing)
{
    const fs::path report = Write("CVR00004.txt", "report\n");
    wxDocument* doc = OpenTextReport(report, true);
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
    // The folders "no/such" are not created, so the save cannot open its target and fails with one
    // message.
    view->OnFileSaveAs(wxString::FromUTF8((dir / "no" / "such" / "x.txt").string()));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_TRUE(fs::exists(report));
    // A failed save must not change the document's standing: it still owns the original file,
    // which the close below then deletes.
    EXPECT_TRUE(dynamic_cast<CRichDoc*>(doc)->IsTemporary());
    Close(doc);
    EXPECT_FALSE(fs::exists(report));
}

TEST_F(TextReportTest, WorkbenchRegistersTheTemplateSecond)
{
    if (ownWorkbench)
        GTEST_SKIP() << "needs the workbench";
    const wxList& templates = manager->GetTemplates();
    ASSERT_GE(templates.GetCount(), 2u);
    // Item counts from zero, so 1 is the second template. The list hands back plain wxObject
    // pointers, hence the cast.
    auto* second = static_cast<wxDocTemplate*>(templates.Item(1)->GetData());
    EXPECT_EQ(second->GetDocumentName(), "TextFile");
    EXPECT_FALSE(second->IsVisible()); // never offered by File New or File Open
    EXPECT_EQ(TheApp().FindTemplate("TextFile"), second);
}

TEST_F(TextReportTest, CloseAllReportsAndGraphsDeletesWithoutAsking)
{
    if (ownWorkbench)
        GTEST_SKIP() << "needs the workbench's main frame";
    const fs::path edited = Write("CVR00006.txt", "edited\n");
    const fs::path plain = Write("CVR00007.txt", "plain\n");
    wxDocument* first = OpenTextReport(edited, true);
    ASSERT_NE(OpenTextReport(plain, true), nullptr);
    ASSERT_NE(first, nullptr);
    // One report is edited and the other is not. No answer is queued, so an empty message list at
    // the end shows that even the edited one closed without a prompt.
    dynamic_cast<CRichView*>(first->GetFirstView())->TextCtrl()->AppendText("more");
    CMainFrame::Get()->CloseReportsAndGraphs();
    wxtest::Flush();
    EXPECT_EQ(ReportCount(), 0u);
    EXPECT_FALSE(fs::exists(edited));
    EXPECT_FALSE(fs::exists(plain));
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(TextReportTest, PrintedReportHoldsEveryLineOnItsPagesInTheChosenOrientation)
{
    std::vector<std::string> lines;
    std::string text;
    // The running number makes each line unique, so a lost, repeated or swapped line changes the
    // result. For i = 100 the day is 100 % 28 + 1 = 17, ERC is 100 % 97 = 3 and BI is 100 % 61 =
    // 39.
    for (int i = 1; i <= 430; ++i)
    {
        char line[96];
        std::snprintf(line, sizeof line, "241513  %03d  07/%02d/2020  ERC %3d  BI %3d", i,
                      i % 28 + 1, i % 97, i % 61);
        lines.push_back(line);
        text += std::string(line) + "\n";
    }
    wxDocument* doc = OpenTextReport(Write("CVR00007.txt", text), true, "Daily Listing");
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);

    // The application's print settings outlive this test, so they are copied here and put back on
    // the last line.
    const wxPrintData saved = ApplicationPrintData();
    auto print = [&](const fs::path& ps)
    {
        // A printer made on the application's settings, as File > Print makes it.
        wxPrintData data = ApplicationPrintData();
        // File mode is set on the local copy, so the output goes to a PostScript file without a
        // printer and the application's settings keep their own mode.
        data.SetPrintMode(wxPRINT_MODE_FILE);
        data.SetFilename(ps.string());
        wxPrintDialogData dialogData(data);
        wxPostScriptPrinter printer(&dialogData);
        EXPECT_TRUE(view->PrintOn(printer));
        return printedtext::ExtractedPages(ps);
    };
    // Every line, in order, each page starting with a whole line.
    auto expectEveryLine = [&](const std::vector<std::string>& pages)
    {
        std::string printed;
        for (const std::string& page : pages)
        {
            printed += page;
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line)
                                    { return page.rfind(printedtext::Squeezed(line), 0) == 0; }));
        }
        EXPECT_EQ(printed, printedtext::Squeezed(text));
    };

    ApplicationPrintData().SetOrientation(wxPORTRAIT);
    const auto portrait = print(dir / "portrait.ps");
    ASSERT_GT(portrait.size(), 1u) << "a report of 430 lines takes several pages";
    expectEveryLine(portrait);

    // The landscape switch of graph printing (or Print Setup) changes what reports print on.
    if (auto* app = dynamic_cast<CCorvathApp*>(wxTheApp))
    {
        app->SetLandscapePrinter();
        // Compares addresses, not values: the application and the reports must share one settings
        // object, or switching to landscape in one place would not reach the other.
        EXPECT_EQ(&app->PrintData(), &ApplicationPrintData());
    }
    else
        ApplicationPrintData().SetOrientation(wxLANDSCAPE);
    const auto landscape = print(dir / "landscape.ps");
    expectEveryLine(landscape);
    EXPECT_GT(landscape.size(), portrait.size()) << "fewer lines fit on a landscape page";
    std::ifstream ps(dir / "landscape.ps");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string postscript((std::istreambuf_iterator<char>(ps)),
                                 std::istreambuf_iterator<char>());
    EXPECT_NE(postscript.find("%%Orientation: Landscape"), std::string::npos);
    ApplicationPrintData() = saved;
}

TEST_F(TextReportTest, LargeReportAndScreenshot)
{
    // 50,000 lines of a fixed-width listing.
    std::string text;
    // Each line comes to 78 bytes with its newline, about 3.9 million in all, so the 4.5 million
    // reserved here spare the string from growing in the loop.
    text.reserve(50000 * 90);
    for (int i = 0; i < 50000; ++i)
    {
        char line[128];
        std::snprintf(
            line, sizeof line,
            "241513  %05d  06/%02d/2004  13  78.0  22.0  5.0  12.4  %6.2f  %6.2f  ERC %3d\n", i,
            i % 30 + 1, (i % 97) * 1.5, (i % 53) * 0.75, i % 100);
        text += line;
    }
    const fs::path report = Write("CVR00005.txt", text);
    wxDocument* doc = OpenTextReport(report, true, "Daily Listing - 241513");
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
    // The text ends with a newline, and the control counts the empty line after it: 50,000 + 1.
    EXPECT_EQ(view->TextCtrl()->GetNumberOfLines(), 50001);

    // A picture is taken only when the environment variable names a file to write; otherwise the
    // test checks loading and closing alone.
    if (const char* shot = std::getenv("CORVATH_SCREENSHOT"))
    {
        frame->Raise();
        // The window must be raised and painted first, because the copy below takes the pixels as
        // they stand on screen.
        wxtest::Settle(frame);
        wxClientDC source(frame);
        const wxSize size = frame->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
        // The bitmap has to be released from the memory DC before it is saved, and the image
        // handlers must be registered for PNG to be written.
        memory.SelectObject(wxNullBitmap);
        wxInitAllImageHandlers();
        bitmap.SaveFile(shot, wxBITMAP_TYPE_PNG);
    }
    Close(doc);
    EXPECT_FALSE(fs::exists(report));
}

} // namespace
