// The program's documents in the workbench: Help > Contents and Help > Open Help open the help
// book in the HTML help viewer (contents tree, index and search), also with no database open; a
// missing or unreadable help file is reported; the About box and the NASF fire import guide show
// their documents in an embedded HTML view.
//
// The application object is the one of ui_test_shell.cpp (one per test program).
#include "tests/support/toolkit_warnings.h"
#include "tests/support/wx_test_app.h"

#include "app/AboutDialog.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/HelpBook.h"
#include "app/MainFrame.h"
#include "gui/core/AppServices.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

CCorvathApp* App()
{
    return static_cast<CCorvathApp*>(wxTheApp);
}

// Runs a menu command of the main frame as the menu does.
void RunMenuCommand(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(CMainFrame::Get());
    CMainFrame::Get()->GetEventHandler()->ProcessEvent(event);
    wxtest::Flush();
}

// The pages that docs/pages.txt lists.
size_t ListedPages()
{
    std::ifstream in(fs::path(CORVATH_SOURCE_DIR) / "docs" / "pages.txt");
    size_t count = 0;
    for (std::string line; std::getline(in, line);)
    {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] != '#' && line[first] != '\r')
            ++count;
    }
    return count;
}

wxString OpenedPage(wxHtmlHelpController* help)
{
    wxHtmlHelpWindow* window = help ? help->GetHelpWindow() : nullptr;
    return window ? window->GetHtmlWindow()->GetOpenedPage() : wxString();
}

// Every modal dialog is recorded and answered with OK instead of being shown.
class DialogRecorder : public wxModalDialogHook
{
public:
    DialogRecorder() { Register(); }
    ~DialogRecorder() override { Unregister(); }

    struct Seen
    {
        wxString title;
        wxString page;
        wxString text;
    };
    std::vector<Seen> seen;

protected:
    int Enter(wxDialog* dialog) override
    {
        Seen s{dialog->GetTitle(), wxString(), wxString()};
        if (auto* view = dynamic_cast<wxHtmlWindow*>(dialog->FindWindow(1605)))
        {
            s.page = view->GetOpenedPage();
            s.text = view->ToText();
        }
        seen.push_back(s);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

TEST(Help, ContentsOpenTheBookWithNoDatabaseOpen)
{
    ASSERT_TRUE(App()->GetDocManager()->GetDocuments().empty());
    // The viewer opens, is laid out and drawn without a warning of the toolkit (the lists of its
    // tabs first shown in pages not laid out yet gave negative sizes to their scroll bars).
    const fs::path printed =
        fs::temp_directory_path() / ("corvath-help-terminal-" + std::to_string(::getpid()));
    wxtest::TerminalOutput terminal(printed);
    RunMenuCommand(cmd::ID_HELP_CONTENTS);

    wxHtmlHelpController* help = App()->HelpBook().Controller();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->GetFrame(), nullptr);
    EXPECT_TRUE(help->GetFrame()->IsShown());
    wxtest::Settle(help->GetFrame());
    EXPECT_EQ(wxtest::ToolkitWarnings(terminal.Stop()), "");
    fs::remove(printed);
    EXPECT_TRUE(OpenedPage(help).EndsWith("welcome.html")) << OpenedPage(help);

    // The contents hold the book's own entry and every listed page; the index more entries than
    // there are pages.
    wxHtmlHelpData* data = help->GetHelpData();
    EXPECT_EQ(data->GetContentsArray().size(), ListedPages() + 1);
    EXPECT_GT(data->GetIndexArray().size(), ListedPages());

    // The search finds the pages that mention a word.
    std::vector<wxString> found;
    wxHtmlSearchStatus search(data, "Keetch", false, false);
    while (search.IsActive())
        if (search.Search())
            found.push_back(search.GetCurItem()->page);
    EXPECT_NE(std::find(found.begin(), found.end(), "kbdi.html"), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), "references.html"), found.end())
        << wxJoin(wxArrayString(found.size(), found.data()), ' ');
    help->GetFrame()->Close(true);
    wxtest::Flush();
}

TEST(Help, OpenHelpShowsTheWelcomeTopicAndAReportPageOpensByName)
{
    RunMenuCommand(cmd::ID_HELP_OPEN);
    wxHtmlHelpController* help = App()->HelpBook().Controller();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(OpenedPage(help).EndsWith("welcome.html")) << OpenedPage(help);

    EXPECT_TRUE(App()->HelpBook().ShowPage("report-stats-summary.html"));
    wxtest::Flush();
    EXPECT_TRUE(OpenedPage(help).EndsWith("report-stats-summary.html")) << OpenedPage(help);
    EXPECT_TRUE(help->GetHelpWindow()->GetHtmlWindow()->ToText().Contains("Critical Pcntile"));
    help->GetFrame()->Close(true);
    wxtest::Flush();
}

TEST(Help, MissingOrUnreadableHelpFileIsReported)
{
    const fs::path dir = fs::temp_directory_path() / "corvath-help-test";
    fs::create_directories(dir);
    {
        platform::ScopedHeadless headless;
        CHelpBook book(dir / "absent.htb", CMainFrame::Get());
        EXPECT_FALSE(book.ShowContents());
        EXPECT_FALSE(book.ShowPage("welcome.html"));
        EXPECT_EQ(book.Controller(), nullptr);
        EXPECT_TRUE(headless.services.HasMessageContaining("Error: File does not exist:\n" +
                                                           (dir / "absent.htb").string()));
    }
    {
        std::ofstream(dir / "broken.htb") << "not a help book";
        platform::ScopedHeadless headless;
        CHelpBook book(dir / "broken.htb", CMainFrame::Get());
        EXPECT_FALSE(book.ShowContents());
        EXPECT_TRUE(headless.services.HasMessageContaining("Error: The help file cannot be read:"));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(Help, AboutBoxShowsVersionTextAndAboutDocument)
{
    CAboutDlg dialog(CMainFrame::Get());
    EXPECT_EQ(dialog.GetTitle(), "About Corvath");
    auto* version = dynamic_cast<wxStaticText*>(dialog.FindWindow(CAboutDlg::IDC_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetLabel(), corvath::kVersionText);
    ASSERT_NE(dialog.Browser(), nullptr);
    EXPECT_TRUE(dialog.Browser()->GetOpenedPage().EndsWith(kAboutDocument));
    EXPECT_TRUE(dialog.Browser()->ToText().Contains("fire-danger climatology"));

    // A document that is missing says so in the view; the dialog still works.
    EXPECT_FALSE(ShowProgramDocument(dialog.Browser(), "absent.html"));
    EXPECT_TRUE(dialog.Browser()->ToText().Contains("Error: File does not exist:"));
}

TEST(Help, NasfGuideShowsTheGuide)
{
    CNASFDlg dialog(CMainFrame::Get());
    EXPECT_EQ(dialog.GetTitle(), "Obtaining and Importing NASF Fire Data...");
    ASSERT_NE(dialog.Browser(), nullptr);
    EXPECT_TRUE(dialog.Browser()->GetOpenedPage().EndsWith(kNasfGuideDocument));
    EXPECT_TRUE(dialog.Browser()->ToText().Contains("Local Incident ID"));
}

TEST(Help, AboutAndNasfCommandsWorkWithNoDatabaseOpen)
{
    ASSERT_TRUE(App()->GetDocManager()->GetDocuments().empty());
    DialogRecorder recorder;
    RunMenuCommand(wxID_ABOUT);
    RunMenuCommand(cmd::ID_NASF_GUIDE);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].title, "About Corvath");
    EXPECT_TRUE(recorder.seen[0].page.EndsWith(kAboutDocument));
    EXPECT_EQ(recorder.seen[1].title, "Obtaining and Importing NASF Fire Data...");
    EXPECT_TRUE(recorder.seen[1].text.Contains("NASF CSV"));
}

} // namespace
