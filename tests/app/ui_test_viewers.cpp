// The batch output pane, the import-log viewer, the printing of text, and the small shared
// controls, under a virtual display.
#include "tests/support/wx_test_app.h"

#include "platform/Headless.h"
#include "platform/OutputFile.h"

#include "gui/ColorButton.h"
#include "gui/DialogBarEx.h"
#include "gui/DirDialog.h"
#include "app/RichCtrlView.h"
#include "app/RichDialog.h"
#include "app/RichView.h"
#include "app/TextPrintout.h"
#include "gui/core/AppState.h"
#include "tests/app/support_printed_text.h"
#include "tests/support/full_disk.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/generic/printps.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

class ViewersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("corvath_viewers_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "last");
        ASSERT_TRUE(wxtest::EnsureApp());
        corvath::AppState().m_strDatabaseFolder = dir;
        corvath::AppState().m_strLastFolder = dir / "last";
        frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(600, 400));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        wxtest::Flush();
        fs::remove_all(dir);
    }
    // A new file written as the report writers write theirs (marked as the program's own).
    fs::path Write(const std::string& name, const std::string& text)
    {
        EXPECT_EQ(platform::WriteOwnedFile(dir / name, text), 0);
        return dir / name;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    platform::ScopedHeadless headless;
    fs::path dir;
    wxFrame* frame = nullptr;
};

TEST_F(ViewersTest, PaneOwnsItsFileAndCopiesIt)
{
    const std::string longLine(600, 'w');
    const fs::path first = Write("CVR00000.txt", "batch\n" + longLine + "\nend");
    const fs::path second = Write("CVR00001.txt", "second\n");

    auto* pane = new CRichCtrlView(frame);
    pane->LoadTextFile(first.string());
    EXPECT_EQ(pane->TextCtrl()->GetValue().utf8_string(), "batch\n" + longLine + "\nend");
    EXPECT_TRUE(pane->TextCtrl()->GetFont().IsFixedWidth());

    pane->SaveCopyAs((dir / "copy.txt").string());
    EXPECT_EQ(Read(dir / "copy.txt"), "batch\n" + longLine + "\nend");
    // A target that cannot be opened: the message, nothing written.
    pane->SaveCopyAs((dir / "no" / "x.txt").string());
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "Error opening target file");
    // A disk that takes nothing: the user is told, not left with an empty copy.
    {
        headless.services.ClearMessages();
        {
            testsupport::ScopedFullDisk full(10);
            ASSERT_TRUE(full.Active());
            pane->SaveCopyAs((dir / "full.txt").string());
        }
        EXPECT_FALSE(fs::exists(dir / "full.txt"));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text,
                  "Error writing target file: nothing was saved.\nDestination disk drive is "
                  "full.");
    }

    // Showing another report: the batch window replaces the pane, which deletes its file.
    pane->Destroy();
    wxtest::Flush();
    EXPECT_FALSE(fs::exists(first));
    auto* next = new CRichCtrlView(frame);
    next->LoadTextFile(second.string());
    fs::remove(second);
    headless.services.ClearMessages();
    next->SaveCopyAs((dir / "copy2.txt").string());
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "Error opening input file");
    EXPECT_FALSE(fs::exists(dir / "copy2.txt"));
    // Closing with the file already gone is quiet.
    next->Destroy();
    wxtest::Flush();
    EXPECT_EQ(headless.services.Messages().size(), 1u);
}

TEST_F(ViewersTest, LogViewerShowsReadOnlyAndSavesACopy)
{
    const fs::path log = Write("import.log", "line 1\nline 2\n");
    {
        CRichDialog dialog(frame, log.string());
        EXPECT_EQ(dialog.GetTitle(), "Import Error Log");
        EXPECT_FALSE(dialog.TextCtrl()->IsEditable());
        EXPECT_EQ(dialog.TextCtrl()->GetValue(), "line 1\nline 2\n");
        const fs::path workingFolder = fs::current_path();
        dialog.OnSaveLogAs((dir / "last" / "saved.txt").string());
        EXPECT_EQ(Read(dir / "last" / "saved.txt"), "line 1\nline 2\n");
        // The dialog does not move the program's working folder.
        EXPECT_EQ(fs::current_path(), workingFolder);
    }
    // The viewer does not own the log.
    EXPECT_TRUE(fs::exists(log));
    // An empty log path: an empty text, and Save As does nothing.
    CRichDialog empty(frame, "");
    EXPECT_TRUE(empty.TextCtrl()->GetValue().empty());
    fs::current_path(fs::temp_directory_path());
    empty.OnSaveLogAs((dir / "never.txt").string());
    EXPECT_FALSE(fs::exists(dir / "never.txt"));
}

// A printout laid out on a memory bitmap standing in for a printer page.
struct FakePage
{
    FakePage(int width, int height, int ppi) : bitmap(width, height), dc(bitmap)
    {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        this->width = width;
        this->height = height;
        this->ppi = ppi;
    }
    void Attach(wxPrintout& printout)
    {
        printout.SetDC(&dc);
        printout.SetPPIScreen(ppi, ppi);
        printout.SetPPIPrinter(ppi, ppi);
        printout.SetPageSizePixels(width, height);
        printout.SetPageSizeMM(width * 254 / (ppi * 10), height * 254 / (ppi * 10));
        printout.SetPaperRectPixels(wxRect(0, 0, width, height));
    }
    wxBitmap bitmap;
    wxMemoryDC dc;
    int width, height, ppi;
};

TEST_F(ViewersTest, PrintingPagesOnceAndStopsWhenNothingFits)
{
    // Lines that fit between the margins at 8 points (110 characters), and far wider ones.
    wxString lines, text;
    for (int i = 0; i < 400; ++i)
    {
        lines += wxString::Format("line %3d %s\n", i, wxString('x', 100));
        text += wxString::Format("line %d %s\n", i, wxString('x', 300));
    }
    // Letter paper at 96 dots per inch.
    FakePage page(816, 1056, 96);
    unsigned last = 0;
    CTextPrintout report(CTextPrintout::kReport, lines, CRichView::ReportFont(8), &last);
    page.Attach(report);
    report.OnPreparePrinting();
    const int pages = report.PageCount();
    EXPECT_GT(pages, 3);
    EXPECT_LT(pages, 20);
    EXPECT_TRUE(report.HasPage(pages));
    EXPECT_FALSE(report.HasPage(pages + 1));
    EXPECT_TRUE(report.OnPrintPage(1));
    EXPECT_EQ(last, 1u);
    // The same page again in the same job is not drawn a second time.
    EXPECT_TRUE(report.OnPrintPage(1));
    EXPECT_EQ(last, 1u);
    EXPECT_TRUE(report.OnPrintPage(2));
    EXPECT_EQ(last, 2u);

    // The log layout breaks long lines at the one-inch margin, so it needs more pages.
    CTextPrintout log(CTextPrintout::kLog, text, CRichView::ReportFont(8));
    page.Attach(log);
    log.OnPreparePrinting();
    EXPECT_GT(log.PageCount(), pages);

    // An empty text prints one blank page.
    CTextPrintout empty(CTextPrintout::kLog, wxString(), CRichView::ReportFont(8));
    page.Attach(empty);
    empty.OnPreparePrinting();
    EXPECT_EQ(empty.PageCount(), 1);

    // A printer that gives the page's size in pixels only (not in millimetres) still gets
    // every line, on as many pages.
    page.Attach(report);
    report.SetPageSizeMM(0, 0);
    report.OnPreparePrinting();
    EXPECT_EQ(report.PageCount(), pages);

    // A page under two inches tall has no room inside the margins: one page, no endless loop.
    FakePage tiny(400, 150, 96);
    CTextPrintout cramped(CTextPrintout::kLog, text, CRichView::ReportFont(8));
    tiny.Attach(cramped);
    cramped.OnPreparePrinting();
    EXPECT_EQ(cramped.PageCount(), 1);
}

TEST_F(ViewersTest, PrintedLogHoldsEveryLineOnItsPages)
{
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "Line " + std::to_string(i) + ": Missing or invalid Temperature, record skipped\n";
    const fs::path log = Write("import.log", text);
    CRichDialog dialog(frame, log.string());
    wxPrintData data = ApplicationPrintData();
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetFilename((dir / "log.ps").string());
    wxPrintDialogData dialogData(data);
    wxPostScriptPrinter printer(&dialogData);
    dialog.OnPrintLog(&printer);
    const std::vector<std::string> pages = printedtext::ExtractedPages(dir / "log.ps");
    EXPECT_GT(pages.size(), 1u);
    std::string printed;
    for (const std::string& page : pages)
    {
        EXPECT_EQ(page.rfind("Line", 0), 0u) << "each page starts with a whole line";
        printed += page;
    }
    EXPECT_EQ(printed, printedtext::Squeezed(text));
}

TEST_F(ViewersTest, ColorButtonStoresWithoutRepaint)
{
    auto* button = new CColorButton(frame, 1077);
    EXPECT_EQ(button->GetColor(), 0u);
    EXPECT_EQ(button->SetColor(0x0000FF), 0x0000FFu);
    EXPECT_EQ(button->Colour(), wxColour(255, 0, 0));
    EXPECT_EQ(wxString(button->GetClassInfo()->GetClassName()), "CColorButton");
    wxtest::Flush();
}

TEST_F(ViewersTest, DirDialogRefusesAnUnknownRoot)
{
    CDirDialog dialog;
    dialog.m_strRootFolder = (dir / "missing").string();
    EXPECT_FALSE(dialog.DoBrowse(frame));
    EXPECT_TRUE(dialog.m_strResultPath.empty());
}

TEST_F(ViewersTest, DialogBarFillsItsControlsThenInitialises)
{
    struct Bar : CDialogBarEx
    {
        explicit Bar(wxWindow* parent) : CDialogBarEx(parent)
        {
            edit = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                  wxTextValidator(wxFILTER_NONE, &value));
        }
        void InitControls() override { initialisedWith = edit->GetValue(); }
        wxString value = "Candidates";
        wxString initialisedWith;
        wxTextCtrl* edit = nullptr;
    };
    auto* bar = new Bar(frame);
    bar->InitDialog();
    EXPECT_EQ(bar->edit->GetValue(), "Candidates");
    EXPECT_EQ(bar->initialisedWith, "Candidates");
}

} // namespace
