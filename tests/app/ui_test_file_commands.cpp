// Every File command of every kind of window, sent as its menu sends it (a menu command event to
// the window's frame), on a copy of the demo database inside the workbench: the printed pages
// (a PostScript file, read back by text extraction or looked at as a picture) hold the
// window's text or a drawing that is not blank, a saved image has the size the window gives
// it and is not blank, a saved text holds the window's text, and the window keeps its title.
//
// The dialogs are answered as a user answers them: the file dialogs with the file of the step,
// the print dialogs and the image-size dialog with OK (the toolkit's own PostScript printer
// stands in for the desktop's), the record-printing dialog with every field chosen and Print.
//
// Also on the demo database: grid columns wide enough for their texts, and the Window menu
// beyond nine windows.
#include "tests/app/demo_workbench.h"
#include "tests/app/stored_value.h"
#include "tests/app/support_printed_text.h"
#include "tests/app/window_makers.h"
#include "tests/support/canvas_boxes.h"
#include "tests/support/control_events.h"
#include "tests/support/desktop_print.h"
#include "tests/support/full_disk.h"
#include "tests/support/screen_canvas.h"
#include "tests/support/stored_rows.h"
#include "tests/support/title_bar.h"
#include "tests/support/window_shot.h"
#include "tests/support/write_steps.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/EventReportWindow.h"
#include "app/MainFrame.h"
#include "app/RichCtrlView.h"
#include "app/RichDoc.h"
#include "app/RichView.h"
#include "app/TermWindows.h"
#include "app/TextPrintout.h"
#include "app/TextReport.h"
#include "db/Database.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/ui/ClimateView.h"
#include "exchange/ui/FireExportDialog.h"
#include "exchange/ui/ImportDialog.h"
#include "exchange/ui/StationExportDialog.h"
#include "fires/FireSummary.h"
#include "fires/ui/CandidatesWindow.h"
#include "fires/ui/DecisionPointsWindow.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "fires/ui/FireCommands.h"
#include "fires/ui/FireSummaryWindow.h"
#include "fires/ui/FiresWindow.h"
#include "graphs/RecordingCanvas.h"
#include "graphs/ui/GraphSaveDialog.h"
#include "graphs/ui/GraphWindow.h"
#include "graphs/ui/MergedGraphWindow.h"
#include "graphs/ui/WindRoseWindow.h"
#include "hourly/DiurnalAnalysis.h"
#include "hourly/ui/DiurnalWindow.h"
#include "platform/Headless.h"
#include "platform/OutputFile.h"
#include "projections/PocketCardOptions.h"
#include "projections/ui/PocketCardWindow.h"
#include "refdata/ui/RecordPrintDialog.h"
#include "refdata/ui/WeatherWindow.h"
#include "reports/SeasonReport.h"
#include "reports/SeasonReports.h"
#include "runs/QuickBatch.h"
#include "runs/SavedRunAdmin.h"
#include "runs/ui/SavedRunDialogs.h"
#include "tests/support/toolkit_warnings.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/generic/prntdlgg.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/prntbase.h>
#include <wx/textctrl.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The share of pixels of an image that are not (nearly) white.
double InkShare(const wxImage& image)
{
    if (!image.IsOk() || image.GetWidth() == 0 || image.GetHeight() == 0)
        return 0.0;
    const unsigned char* p = image.GetData();
    const long n = static_cast<long>(image.GetWidth()) * image.GetHeight();
    long ink = 0;
    for (long i = 0; i < n; ++i, p += 3)
        if (p[0] < 200 || p[1] < 200 || p[2] < 200)
            ++ink;
    return static_cast<double>(ink) / n;
}

// The first page of a PostScript file as a picture (Ghostscript, 30 dots per inch). A landscape
// page is turned a quarter about its corner, so it is moved back onto the paper by the paper's
// width.
wxImage FirstPage(const fs::path& ps)
{
    const std::string text = Read(ps);
    std::string offset;
    if (text.find("%%Orientation: Landscape") != std::string::npos)
        offset = text.find("%%DocumentPaperSizes: Letter") != std::string::npos ? "612" : "595";
    const fs::path png = fs::path(ps).replace_extension(".png");
    const std::string command =
        "gs -q -dNOPAUSE -dBATCH -dSAFER -dFirstPage=1 -dLastPage=1 -sDEVICE=png16m -r30 "
        "-sOutputFile='" +
        png.string() + "' " +
        (offset.empty() ? "" : "-c '<</PageOffset [" + offset + " 0]>> setpagedevice' -f ") + "'" +
        ps.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return wxImage();
    return wxImage(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
}

// The first page of a PostScript file as a picture at `dpi` dots per inch, upright: a landscape
// page is turned back a quarter.
wxImage UprightPage(const fs::path& ps, int dpi)
{
    const std::string text = Read(ps);
    const bool landscape = text.find("%%Orientation: Landscape") != std::string::npos;
    std::string offset;
    if (landscape)
        offset = text.find("%%DocumentPaperSizes: Letter") != std::string::npos ? "612" : "595";
    const fs::path png = fs::path(ps).replace_extension(".upright.png");
    const std::string command =
        "gs -q -dNOPAUSE -dBATCH -dSAFER -dFirstPage=1 -dLastPage=1 -sDEVICE=png16m -r" +
        std::to_string(dpi) + " -sOutputFile='" + png.string() + "' " +
        (offset.empty() ? "" : "-c '<</PageOffset [" + offset + " 0]>> setpagedevice' -f ") + "'" +
        ps.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return wxImage();
    wxImage page(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
    return landscape && page.IsOk() ? page.Rotate90(true) : page;
}

// Answers the modal dialogs of a File command instead of showing them.
class DialogAnswers : public wxModalDialogHook
{
public:
    DialogAnswers() { Register(); }
    ~DialogAnswers() override { Unregister(); }

    fs::path file;                       // what a file dialog is given
    int choice = 0;                      // what a choice dialog is given
    wxSize imageSize{640, 480};          // what the image-size dialog is given
    bool recordOptions = false;          // record printing with headings, page and record numbers
    std::vector<wxString> titles;        // the dialogs met
    std::function<void(wxDialog*)> also; // a step of the test's own on each dialog met
    // A step of the test's own inside the record-printing dialog's run, in place of Select All
    // and OK (the step ends the dialog).
    std::function<void(CWthrPrintDialog*)> duringRecords;

protected:
    int Enter(wxDialog* dialog) override
    {
        // The desktop's print dialog is answered in the desktop's own way
        // (tests/support/desktop_print.h).
        if (dynamic_cast<wxGtkPrintDialog*>(dialog))
            return wxID_NONE;
        titles.push_back(dialog->GetTitle());
        if (also)
            also(dialog);
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
        {
            // The desktop's file chooser takes the name once it has read the folder.
            const wxString path = wxString::FromUTF8(file.string());
            files->SetPath(path);
            wxtest::PumpUntil([&] { return files->GetPath() == path; });
            EXPECT_EQ(files->GetPath(), path);
        }
        if (auto* choose = dynamic_cast<wxSingleChoiceDialog*>(dialog))
            choose->SetSelection(choice);
        if (auto* size = dynamic_cast<CGraphSaveDialog*>(dialog))
        {
            size->m_nWidth = imageSize.x;
            size->m_nHeight = imageSize.y;
        }
        if (auto* print = dynamic_cast<wxGenericPrintDialog*>(dialog))
        {
            // OK with every page, as the dialog's "All" gives them.
            wxPrintDialogData& data = print->GetPrintDialogData();
            data.SetAllPages(true);
            data.SetFromPage(1);
            data.SetToPage(std::numeric_limits<int>::max());
        }
        if (auto* fields = dynamic_cast<CWthrPrintDialog*>(dialog); fields && duringRecords)
        {
            wxTheApp->CallAfter([this, fields] { duringRecords(fields); });
            return wxID_NONE;
        }
        if (auto* fields = dynamic_cast<CWthrPrintDialog*>(dialog))
        {
            // Every field ("Select All"), the options asked for, then OK, which prints.
            wxtest::Click(fields, CWthrPrintDialog::IDC_SELECT_ALL);
            if (recordOptions)
                for (const int id :
                     {CWthrPrintDialog::IDC_HEADERS, CWthrPrintDialog::IDC_PAGE_NUMBERS,
                      CWthrPrintDialog::IDC_RECORD_NUMBERS})
                    wxtest::SetCheck(fields, id, true);
            wxtest::Click(fields, wxID_OK);
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// What a command gives.
enum class Gives
{
    PrintedText,    // printed pages holding the window's text
    PrintedDrawing, // a printed page that is not blank, in the orientation set up (portrait)
    Landscape,      // the same on a landscape page
    Preview,        // a print preview whose landscape page, printed from it, is not blank
    TextFile,       // a text file holding the window's text
    Image,          // an image file of a size
};

struct Command
{
    int id;
    const char* menu; // the menu path, for the messages
    Gives gives;
    wxSize size{};                    // of an image
    std::vector<std::string> words{}; // texts a printed drawing holds besides
};

struct Kind
{
    const char* frameClass;
    // Opens the window (or, for a further tab of one window, prepares it) and returns its frame.
    std::function<wxWindow*()> open;
    std::string text; // a text the window's report holds
    std::vector<Command> commands;
};

// A copy of the demo database open in the workbench, the dialogs answered, printing into files.
class DemoWindows : public apptest::DemoWorkbenchTest
{
protected:
    DemoWindows() : DemoWorkbenchTest("corvath_file_commands_") {}

    void SetUp() override
    {
        DemoWorkbenchTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fs::create_directories(folder / "out");
        // The toolkit's PostScript printer in place of the desktop's, printing into a file (for
        // the rest of the program: no other window test may meet the desktop's print dialog).
        saved = ApplicationPrintData();
        if (!desktopPrinter)
        {
            if (!dynamic_cast<wxNativePrintFactory*>(wxPrintFactory::GetFactory()))
                wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
            ApplicationPrintData().SetPrintMode(wxPRINT_MODE_FILE);
        }
    }

    void TearDown() override
    {
        if (!app || !database)
            return;
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<wxPreviewFrame*>(w))
                w->Destroy();
        ApplicationPrintData() = saved;
        // The commands leave the database folder the current directory; it goes now.
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        DemoWorkbenchTest::TearDown();
    }

    // Sends each command of the window as its menu does and checks what it gives.
    void Check(const Kind& kind)
    {
        SCOPED_TRACE(kind.frameClass);
        wxWindow* frame = kind.open();
        ASSERT_NE(frame, nullptr);
        wxtest::Flush();
        EXPECT_EQ(CMainFrame::FrameClassName(frame), kind.frameClass);
        if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame))
            child->Activate();
        wxtest::Flush();
        const wxString title = frame->GetLabel();
        for (const Command& command : kind.commands)
        {
            SCOPED_TRACE(command.menu);
            const std::string stem = std::string(kind.frameClass) + "_" + std::to_string(++step);
            const fs::path ps = folder / "out" / (stem + ".ps");
            const fs::path file =
                folder / "out" / (stem + (command.gives == Gives::Image ? ".png" : ".txt"));
            answers.file = file;
            ApplicationPrintData().SetFilename(wxString::FromUTF8(ps.string()));
            ApplicationPrintData().SetOrientation(wxPORTRAIT);

            // The menu shows the command enabled.
            wxUpdateUIEvent update(command.id);
            update.SetEventObject(frame);
            frame->ProcessWindowEvent(update);
            EXPECT_TRUE(!update.GetSetEnabled() || update.GetEnabled()) << "disabled";

            wxCommandEvent menu(wxEVT_MENU, command.id);
            menu.SetEventObject(frame);
            frame->ProcessWindowEvent(menu);
            wxtest::Flush();

            switch (command.gives)
            {
            case Gives::PrintedText:
            {
                const auto pages = printedtext::ExtractedPages(ps);
                if (pages.empty())
                {
                    ADD_FAILURE() << "nothing printed";
                    break;
                }
                std::string printed;
                for (const std::string& page : pages)
                    printed += page;
                EXPECT_NE(printed.find(printedtext::Squeezed(kind.text)), std::string::npos)
                    << "the pages hold: " << printed.substr(0, 300);
                break;
            }
            case Gives::Preview:
            {
                wxPreviewFrame* preview = nullptr;
                for (wxWindow* w : wxTopLevelWindows)
                    if (auto* p = dynamic_cast<wxPreviewFrame*>(w); p && !p->IsBeingDeleted())
                        preview = p;
                if (!preview)
                {
                    ADD_FAILURE() << "no preview";
                    break;
                }
                wxPreviewControlBar* bar = nullptr;
                for (wxWindow* child : preview->GetChildren())
                    if (auto* b = dynamic_cast<wxPreviewControlBar*>(child))
                        bar = b;
                if (!bar || !bar->GetPrintPreview())
                {
                    ADD_FAILURE() << "a preview without its page";
                    break;
                }
                bar->GetPrintPreview()->Print(false);
                preview->Destroy();
                wxtest::Flush();
                [[fallthrough]];
            }
            case Gives::PrintedDrawing:
            case Gives::Landscape:
            {
                if (!fs::exists(ps))
                {
                    ADD_FAILURE() << "nothing printed";
                    break;
                }
                const bool landscape =
                    Read(ps).find("%%Orientation: Landscape") != std::string::npos;
                EXPECT_EQ(landscape, command.gives != Gives::PrintedDrawing)
                    << (landscape ? "a landscape page" : "a portrait page");
                EXPECT_GT(InkShare(FirstPage(ps)), 0.01) << "a blank page";
                if (!command.words.empty())
                {
                    std::string printed;
                    for (const std::string& page : printedtext::ExtractedPages(ps))
                        printed += page;
                    for (const std::string& word : command.words)
                        EXPECT_NE(printed.find(printedtext::Squeezed(word)), std::string::npos)
                            << '"' << word << "\" is not whole on the page: " << printed;
                }
                break;
            }
            case Gives::TextFile:
                if (!fs::exists(file))
                {
                    ADD_FAILURE() << "nothing saved";
                    break;
                }
                EXPECT_NE(printedtext::Squeezed(Read(file)).find(printedtext::Squeezed(kind.text)),
                          std::string::npos);
                break;
            case Gives::Image:
            {
                const wxImage image =
                    fs::exists(file) ? wxImage(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)
                                     : wxImage();
                if (!image.IsOk())
                {
                    ADD_FAILURE() << "no image saved: "
                                  << (fs::exists(file) ? fs::file_size(file) : 0) << " bytes";
                    break;
                }
                EXPECT_EQ(image.GetSize(), command.size);
                EXPECT_GT(InkShare(image), 0.01) << "a blank image";
                break;
            }
            }
            EXPECT_EQ(frame->GetLabel().utf8_string(), title.utf8_string())
                << "the window's title changed";
        }
    }

    // The climatology run of the working set (TANBARK, 1986-2019, one-day periods) for the
    // variables (ids of the variable list, counted from 0: 12 the energy release component, 14
    // the drought index).
    std::shared_ptr<CClimAnalysis> Run(const std::vector<int>& ids)
    {
        return apptest::Climatology(db, *workingSet, ids);
    }

    wxDocManager* Manager() const { return app->GetDocManager(); }

    // Sends Data > Print (`id`) to a record window's frame and, inside the record-printing
    // dialog's run, chooses every field with headings, page and record numbers, opens the Print
    // Preview, notes its page count, closes it from its title bar, then presses OK, which
    // prints. The preview's page count (-1 without one) and whether it closed.
    std::pair<int, bool> PreviewThenPrintRecords(wxWindow* frame, int id)
    {
        int pages = -1;
        bool closed = false;
        answers.duringRecords = [&](CWthrPrintDialog* dialog)
        {
            wxtest::Click(dialog, CWthrPrintDialog::IDC_SELECT_ALL);
            for (const int option :
                 {CWthrPrintDialog::IDC_HEADERS, CWthrPrintDialog::IDC_PAGE_NUMBERS,
                  CWthrPrintDialog::IDC_RECORD_NUMBERS})
                wxtest::SetCheck(dialog, option, true);
            wxtest::Click(dialog, wxID_PREVIEW);
            wxtest::Flush();
            // Closing a preview takes it out of the list of top-level windows.
            std::vector<wxPreviewFrame*> previews;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* preview = dynamic_cast<wxPreviewFrame*>(w);
                    preview && !preview->IsBeingDeleted())
                    previews.push_back(preview);
            for (wxPreviewFrame* preview : previews)
            {
                for (wxWindow* child : preview->GetChildren())
                    if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child);
                        bar && bar->GetPrintPreview())
                        pages = bar->GetPrintPreview()->GetMaxPage();
                closed = wxtest::CloseFromTitleBar(preview);
                if (!closed)
                    preview->Close(true);
                wxtest::Flush();
            }
            wxtest::Click(dialog, wxID_OK);
        };
        Send(frame, id);
        answers.duringRecords = nullptr;
        return {pages, closed};
    }

    // The weather observations window of TANBARK in 2008.
    wxWindow* TanbarkObservations2008()
    {
        return apptest::OpenTanbarkObservations2008(Manager(), db);
    }

    // Brings a window to the front, as a click on its tab does, and lets the window left store
    // what it holds (on the focus and activation the display moves).
    void Front(wxWindow* frame)
    {
        if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame))
            child->Activate();
        wxtest::Settle(frame);
    }

    // Sends a command to a window's frame as its menu sends it.
    void Send(wxWindow* frame, int id)
    {
        if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame))
            child->Activate();
        wxtest::Flush();
        wxCommandEvent menu(wxEVT_MENU, id);
        menu.SetEventObject(frame);
        frame->ProcessWindowEvent(menu);
        wxtest::Flush();
    }

    // Prints through a command into a PostScript file of its own, on paper of the orientation
    // the printer is set up with (portrait unless asked; graph commands turn it to landscape);
    // the file.
    fs::path Printed(wxWindow* frame, int id, const std::string& stem,
                     wxPrintOrientation orientation = wxPORTRAIT)
    {
        const fs::path ps = folder / "out" / (stem + ".ps");
        ApplicationPrintData().SetFilename(wxString::FromUTF8(ps.string()));
        ApplicationPrintData().SetOrientation(orientation);
        Send(frame, id);
        EXPECT_TRUE(fs::exists(ps)) << stem << ": nothing printed";
        return ps;
    }

    // Saves an image through a command (the image-size dialog, where there is one, given the
    // size); the picture.
    wxImage Saved(wxWindow* frame, int id, const std::string& stem, wxSize size = {640, 480})
    {
        const fs::path png = folder / "out" / (stem + ".png");
        answers.file = png;
        answers.imageSize = size;
        Send(frame, id);
        const wxImage image = fs::exists(png)
                                  ? wxImage(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG)
                                  : wxImage();
        EXPECT_TRUE(image.IsOk()) << stem << ": no image saved";
        return image;
    }

    // A print command of a window, named for the messages.
    struct PrintCommand
    {
        std::string what;
        wxWindow* frame = nullptr;
        int id = 0;
    };

    // The File > Print of a report, a statistics graph and a pocket card (the windows open).
    std::vector<PrintCommand> ReportGraphAndCardPrints()
    {
        std::vector<PrintCommand> prints;
        wxDocument* report =
            OpenTextReport(Report("CVR00024.txt", "Corvath Report\n045421\n"), true, "Report");
        wxWindow* statistics = StatisticsGraphWindow(Run({14}));
        CPocketCardView* card = apptest::ShowTanbarkPocketCard(Run({12}), db);
        EXPECT_TRUE(report && statistics && card);
        if (report && statistics && card)
            prints = {{"report", report->GetFirstView()->GetFrame(), wxID_PRINT},
                      {"statistics graph", statistics, graphcmd::ID_PRINT_GRAPH},
                      {"pocket card", card->GetFrame(), wxID_PRINT}};
        return prints;
    }

    // Prints a window's command on paper of an orientation; the file printed.
    using PrintInto = std::function<fs::path(wxWindow* frame, int id, const std::string& stem,
                                             wxPrintOrientation)>;

    // The fire summary and a report, which print on the paper as it is set up, printed on portrait
    // and on landscape paper lie inside the margins, the summary's charts reaching them on every
    // side and the report's lines starting at the left one.
    void ExpectSummaryAndReportInsideMargins(const PrintInto& print);

    // A term report window of a term whose last rains come late in the season: its fit reaches
    // 1 well inside the axis, with the latest event at 1.
    wxWindow* TermWindow()
    {
        CRichTermDoc* doc = apptest::OpenFallRainsReport(
            *db, 7, 0.9, 0.02, {12, 20, 25, 31, 40, 44, 52, 60, 71, 90, 130});
        return doc ? doc->GetFirstView()->GetFrame() : nullptr;
    }

    // The statistics graph window of the drought index of a run (TANBARK, 1986-2019).
    wxWindow* StatisticsGraphWindow(const std::shared_ptr<CClimAnalysis>& analysis)
    {
        return apptest::GraphFrame(apptest::OpenStatisticsGraphs(analysis, false));
    }

    // A merged window of the drought index and the energy release component (averages) of the
    // statistics graphs open.
    wxWindow* MergedWindow()
    {
        for (wxDocument* doc : Manager()->GetDocumentsVector())
            if (auto* graphs = dynamic_cast<CPeriodDoc*>(doc))
            {
                if (!apptest::GraphFrame(graphs))
                    continue;
                wxWindow* merged = nullptr;
                return apptest::MergeAverages(graphs, &merged) ? merged : nullptr;
            }
        return nullptr;
    }

    // The fire analysis window of the energy release component.
    wxWindow* FireAnalysisWindow()
    {
        if (!apptest::RunFireAnalysis(workingSet))
            return nullptr;
        for (wxDocument* doc : Manager()->GetDocumentsVector())
            if (auto* fire = dynamic_cast<fireui::CRichFireDoc*>(doc))
                return fire->GetFirstView()->GetFrame();
        return nullptr;
    }

    // The diurnal window of the temperature at LOS PRIETOS in July 2020.
    wxWindow* DiurnalWindow() { return apptest::OpenLosPrietosDiurnal(Manager(), db, *workingSet); }

    // The interactive batch window of TANBARK (1986-2015) on its energy release component.
    void OpenBatch(CBatchOutputFrame*& frame)
    {
        CRawClim* tanbark = nullptr;
        ASSERT_NO_FATAL_FAILURE(apptest::OpenTanbarkBatch(db, ClimWorkingSet::FromRow(*workingSet),
                                                          1986, 2015, frame, tanbark));
        frame->Select(tanbark, 12);
    }

    // A new file written as the report writers write theirs (marked as the program's own).
    fs::path Report(const std::string& name, const std::string& text)
    {
        const fs::path path = folder / name;
        EXPECT_EQ(platform::WriteOwnedFile(path, text), 0);
        return path;
    }

    platform::ScopedHeadless headless;
    DialogAnswers answers;
    wxPrintData saved;
    int step = 0;
    bool desktopPrinter = false; // the desktop's printer and its dialog print (answered)
};

using FileCommands = DemoWindows;
using GridColumns = DemoWindows;
using WindowMenu = DemoWindows;

const wxSize kGraphImage(640, 480);
const wxSize kCardImage(800, 600);

std::vector<Command> ReportCommands()
{
    return {{wxID_SAVEAS, "File > Save As", Gives::TextFile},
            {wxID_PRINT, "File > Print", Gives::PrintedText}};
}

// File > Save As writing an 800 x 600 image, File > Print a page with the drawing (landscape,
// or as the printer is set up).
std::vector<Command> DrawingCommands(Gives print)
{
    return {{wxID_SAVEAS, "File > Save As", Gives::Image, kCardImage},
            {wxID_PRINT, "File > Print", print}};
}

} // namespace

// The text report windows: season reports, event reports and term reports.
TEST_F(FileCommands, ReportWindows)
{
    std::string listing = "Corvath Daily Listing\n";
    for (int i = 1; i <= 120; ++i)
        listing += "045421  07/" + std::to_string(i % 28 + 1) + "/2008  ERC " +
                   std::to_string(40 + i % 50) + "\n";
    const Kind kinds[] = {
        {"CRichFrame",
         [&]
         {
             wxDocument* doc =
                 OpenTextReport(Report("CVR00001.txt", listing), true, "Daily Listing - 045421");
             return doc ? doc->GetFirstView()->GetFrame() : nullptr;
         },
         "045421  07/15/2008  ERC 54", ReportCommands()},
        {"CEventFrame",
         [&]
         {
             CEventLocatorDoc* doc = OpenEventReport(
                 Report("CVR00002.txt", "Corvath Event Locator\n045421 events: 08/26/2009\n"), db,
                 workingSet);
             return doc ? doc->GetFirstView()->GetFrame() : nullptr;
         },
         "045421 events: 08/26/2009", ReportCommands()},
        {"CTermFrame",
         [&]
         {
             CRichTermDoc* doc =
                 apptest::OpenFallRainsReport(*db, 10, 2.0, 40.0, {8, 11, 14, 17, 20, 23, 26, 29});
             return doc ? doc->GetFirstView()->GetFrame() : nullptr;
         },
         "Fall rains",
         {{wxID_SAVEAS, "File > Save > Report", Gives::TextFile},
          {cmd::Historical(32827), "File > Save > Graph", Gives::Image, kGraphImage},
          {wxID_PRINT, "File > Print > Report", Gives::PrintedText},
          {cmd::Historical(32825), "File > Print > Graph", Gives::Landscape}}},
    };
    for (const Kind& kind : kinds)
        Check(kind);

    // File > Save (Ctrl+S) of a report window writes the edited text onto the report's own file.
    const fs::path own = Report("CVR00003.txt", "report\n");
    wxDocument* doc = OpenTextReport(own, true, "Report");
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CRichView*>(doc->GetFirstView());
    ASSERT_TRUE(view && view->TextCtrl());
    view->TextCtrl()->AppendText("a note\n");
    wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
    doc->GetFirstView()->GetFrame()->ProcessWindowEvent(save);
    wxtest::Flush();
    EXPECT_EQ(Read(own), "report\na note\n");
}

// The program's first Print Preview (of a statistics graph) and its first climatology window, each
// asked for by its command as the menu sends it, print no warning of the toolkit on the terminal.
TEST_F(FileCommands, FirstPreviewAndFirstClimatologyPrintNoToolkitWarning)
{
    const std::shared_ptr<CClimAnalysis> analysis = Run({12});
    wxtest::TerminalOutput terminal(folder / "terminal.txt");
    wxWindow* graph = apptest::GraphFrame(apptest::OpenStatisticsGraphs(analysis, true));
    ASSERT_NE(graph, nullptr);
    wxtest::Settle(graph);
    Send(graph, graphcmd::ID_PREVIEW_GRAPH);
    wxPreviewFrame* preview = nullptr;
    ASSERT_TRUE(wxtest::PumpUntil(
        [&]
        {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* p = dynamic_cast<wxPreviewFrame*>(w);
                    p && !p->IsBeingDeleted() && p->IsShownOnScreen())
                    preview = p;
            return preview != nullptr;
        }));
    wxtest::Settle(preview);
    preview->Close(true);
    wxtest::Flush();
    const std::string afterPreview = wxtest::ToolkitWarnings(terminal.Stop());
    EXPECT_EQ(afterPreview, "") << "first Print Preview";

    wxtest::TerminalOutput again(folder / "terminal2.txt");
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::Historical(32771)));
    ASSERT_TRUE(wxtest::PumpUntil(
        []
        {
            CClimateView* climate = CClimateView::OpenWindow();
            return climate && climate->GetFrame() && climate->GetFrame()->IsShownOnScreen();
        }));
    wxtest::Settle(CClimateView::OpenWindow()->GetFrame());
    EXPECT_EQ(wxtest::ToolkitWarnings(again.Stop()), "") << "first climatology window";
}

// File > Save As of a report under the longest names the system allows (240 and 255 bytes): the
// report is written, said by no message, and nothing the writer named beside it is left.
TEST_F(FileCommands, AReportIsSavedUnderEveryNameTheSystemAllows)
{
    wxDocument* doc =
        OpenTextReport(Report("CVR00004.txt", "Corvath Report\n045421\n"), true, "Report");
    ASSERT_NE(doc, nullptr);
    wxWindow* frame = doc->GetFirstView()->GetFrame();
    for (const std::size_t length : {240u, 255u})
    {
        SCOPED_TRACE(length);
        const fs::path file = folder / "out" / (std::string(length - 4, 'L') + ".txt");
        answers.file = file;
        wxCommandEvent menu(wxEVT_MENU, wxID_SAVEAS);
        menu.SetEventObject(frame);
        frame->ProcessWindowEvent(menu);
        wxtest::Flush();
        EXPECT_EQ(Read(file), "Corvath Report\n045421\n");
        EXPECT_TRUE(headless.services.Messages().empty())
            << headless.services.Messages().front().text;
    }
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        EXPECT_EQ(entry.path().filename().string().find("corvath-"), std::string::npos)
            << entry.path();
}

// The statistics graph of the drought index and its merged window.
TEST_F(FileCommands, GraphWindows)
{
    const std::shared_ptr<CClimAnalysis> analysis = Run({12, 14});
    CPeriodDoc* graphs = nullptr;
    const auto graphWindow = [&]() -> wxWindow*
    {
        graphs = apptest::OpenStatisticsGraphs(analysis, true);
        return apptest::GraphFrame(graphs);
    };
    const auto mergedWindow = [&]() -> wxWindow*
    {
        wxWindow* merged = nullptr;
        return apptest::MergeAverages(graphs, &merged) ? merged : nullptr;
    };
    // The footnotes at the right-hand end of the page come out whole.
    const std::vector<std::string> footnotes = {"Wx Observations",
                                                std::string("CV+") + reports::kProgramVersion};
    const Kind kinds[] = {
        {"CSplitterFrame",
         graphWindow,
         "",
         {{graphcmd::ID_SAVE_GRAPH, "File > Save > Graph", Gives::Image, kGraphImage},
          {graphcmd::ID_SAVE_PERCENTILES, "File > Save > Percentiles", Gives::Image, kGraphImage},
          {graphcmd::ID_PRINT_GRAPH, "File > Print > Graph", Gives::Landscape, {}, footnotes},
          {graphcmd::ID_PRINT_PERCENTILES,
           "File > Print > Percentiles",
           Gives::Landscape,
           {},
           footnotes},
          {graphcmd::ID_PREVIEW_GRAPH, "File > Print Preview > Graph", Gives::Preview},
          {graphcmd::ID_PREVIEW_PERCENTILES, "File > Print Preview > Percentiles",
           Gives::Preview}}},
        {"CMergedFrame",
         mergedWindow,
         "",
         {{mergecmd::ID_SAVE_AS, "File > Save As", Gives::Image, kCardImage},
          {mergecmd::ID_PRINT, "File > Print", Gives::PrintedDrawing}}},
    };
    for (const Kind& kind : kinds)
        Check(kind);
}

// The wind rose, the pocket card and the diurnal window.
TEST_F(FileCommands, RoseCardAndDiurnalWindows)
{
    const Kind kinds[] = {
        {"CWindRoseFrame",
         [&]() -> wxWindow*
         {
             CWindRoseView* view = apptest::ShowWindRoseOf(*db, *workingSet);
             return view ? view->GetFrame() : nullptr;
         },
         "", DrawingCommands(Gives::PrintedDrawing)},
        {"CPocketCardFrame",
         [&]() -> wxWindow*
         {
             CPocketCardView* view = apptest::ShowTanbarkPocketCard(Run({12}), db);
             return view ? view->GetFrame() : nullptr;
         },
         "", DrawingCommands(Gives::Landscape)},
        {"CDiurnalFrame",
         [&] { return DiurnalWindow(); },
         "Corvath Diurnal Report",
         {{diurnalcmd::ID_SAVE_GRAPH, "File > Save > Graph", Gives::Image, kGraphImage},
          {diurnalcmd::ID_SAVE_REPORT, "File > Save > Report", Gives::TextFile},
          {wxID_PRINT, "File > Print > Report", Gives::PrintedText},
          {diurnalcmd::ID_PRINT_GRAPH, "File > Print > Graph", Gives::Landscape}}},
    };
    for (const Kind& kind : kinds)
        Check(kind);
}

// The fire analysis, cumulative, decision-points and fire summary windows.
TEST_F(FileCommands, FireWindows)
{
    fireui::CRichFireDoc* fire = nullptr;
    const auto fireWindow = [&]() -> wxWindow*
    {
        if (!apptest::RunFireAnalysis(workingSet))
            return nullptr;
        for (wxDocument* doc : Manager()->GetDocumentsVector())
            if (auto* f = dynamic_cast<fireui::CRichFireDoc*>(doc))
                fire = f;
        return fire ? fire->GetFirstView()->GetFrame() : nullptr;
    };
    const auto ofKind = [&](const char* frameClass) -> wxWindow*
    {
        for (wxMDIChildFrame* frame : CMainFrame::Get()->ChildFrames())
            if (CMainFrame::FrameClassName(frame) == frameClass)
                return frame;
        return nullptr;
    };
    const Kind kinds[] = {
        {"CFireStatFrame",
         fireWindow,
         "Corvath Fires Analysis",
         {{wxID_SAVEAS, "File > Save > Report", Gives::TextFile},
          {fireui::ID_SAVE_GRAPH, "File > Save > Graph", Gives::Image, kGraphImage},
          {fireui::ID_PRINT_REPORT, "File > Print > Report", Gives::PrintedText},
          {fireui::ID_PRINT_GRAPH, "File > Print > Graph", Gives::Landscape}}},
        {"CCumulativeFrame",
         [&] { return ofKind("CCumulativeFrame"); },
         "",
         {{fireui::ID_SAVE_BARS, "File > Save > Bars", Gives::Image, kGraphImage},
          {fireui::ID_SAVE_PERCENTILES, "File > Save > Percentiles", Gives::Image, kGraphImage},
          {fireui::ID_PRINT_BARS, "File > Print > Bars", Gives::Landscape},
          {fireui::ID_PRINT_PERCENTILES, "File > Print > Percentiles", Gives::Landscape}}},
        {"CDPFrame",
         [&]() -> wxWindow*
         {
             if (!fire || !fire->HandOverToDecisionPoints())
                 return nullptr;
             return ofKind("CDPFrame");
         },
         "Corvath Decision Points",
         {{fireui::ID_DP_SAVE_REPORT, "File > Save > Report", Gives::TextFile},
          {fireui::ID_DP_SAVE_PERCENTILES, "File > Save > Graph > Percentiles", Gives::Image,
           kGraphImage},
          {fireui::ID_DP_SAVE_PROBABILITIES, "File > Save > Graph > Probabilities", Gives::Image,
           kGraphImage},
          {fireui::ID_DP_SAVE_BARS, "File > Save > Graph > Class Percentages", Gives::Image,
           wxSize(480, 640)},
          {wxID_PRINT, "File > Print > Report", Gives::PrintedText},
          {fireui::ID_DP_PRINT_PERCENTILES, "File > Print > Graph > Percentiles", Gives::Landscape},
          {fireui::ID_DP_PRINT_PROBABILITIES, "File > Print > Graph > Probabilities",
           Gives::Landscape},
          {fireui::ID_DP_PRINT_BARS, "File > Print > Graph > Class Percentages",
           Gives::Landscape}}},
        {"CFireSumWnd",
         [&]() -> wxWindow*
         {
             auto summary = std::make_unique<CFireSummary>();
             if (summary->ComputeForWorkingSet(db, workingSet) != 0)
                 return nullptr;
             CFireSumView* view = firesui::OpenFireSummary(
                 Manager(), std::move(summary), "Fire Summary for 045421", std::string());
             return view ? view->GetFrame() : nullptr;
         },
         "", DrawingCommands(Gives::PrintedDrawing)},
    };
    for (const Kind& kind : kinds)
        Check(kind);
}

// The interactive batch window's Save and Print on a text, a graph and the pocket-card tab.
TEST_F(FileCommands, BatchOutputWindow)
{
    CBatchOutputFrame* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBatch(frame));
    const int save = cmd::Historical(32929);
    const int print = cmd::Historical(32930);
    const auto tab = [frame](int which)
    {
        return [frame, which]() -> wxWindow*
        {
            frame->SetTab(which);
            return frame;
        };
    };
    const Kind kinds[] = {
        {"CBatchOutputFrame",
         tab(kTabStatsTable),
         "045421",
         {{save, "File > Save (Stats Table)", Gives::TextFile},
          {print, "File > Print (Stats Table)", Gives::PrintedText}}},
        {"CBatchOutputFrame",
         tab(kTabStatsGraph),
         "",
         {{save, "File > Save (Stats Graph)", Gives::Image, kGraphImage},
          {print, "File > Print (Stats Graph)", Gives::Landscape}}},
        {"CBatchOutputFrame",
         tab(kTabPocketCard),
         "",
         {{save, "File > Save (Pocket Card)", Gives::Image, kCardImage},
          {print, "File > Print (Pocket Card)", Gives::Landscape}}},
    };
    for (const Kind& kind : kinds)
        Check(kind);
}

// Saved onto their own files, the batch pane's report (File > Save) and the import log ("Save
// As..." of "Import Error Log") stay as they were, and are kept when the pane goes and when
// "Import Complete" closes: the copy opened the file for writing after opening it for reading,
// so it emptied it, and the pane and the dialog then deleted the emptied file.
// The program's question before a save replaces a file that is there ("... already exists.\nDo
// you want to replace it?", No by default); the tests that save onto a file answer it Yes.
bool IsReplaceQuestion(const platform::RecordedMessage& m)
{
    return m.buttons == platform::Buttons::YesNoDefaultNo &&
           m.text.find(" already exists.\nDo you want to replace it?") != std::string::npos;
}

TEST_F(FileCommands, SavedOntoItselfThePanesReportAndTheImportLogAreKept)
{
    CBatchOutputFrame* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBatch(frame));
    frame->SetTab(kTabStatsTable);
    wxtest::Flush();
    auto* pane = dynamic_cast<CRichCtrlView*>(frame->Pane());
    ASSERT_NE(pane, nullptr);
    const fs::path shown = fs::u8path(pane->m_strFile);
    const std::string table = Read(shown);
    ASSERT_NE(table.find("045421"), std::string::npos);
    answers.file = shown;
    headless.services.QueueAnswer(platform::Answer::Yes); // replace it
    wxCommandEvent save(wxEVT_MENU, cmd::Historical(32929));
    save.SetEventObject(frame);
    frame->ProcessWindowEvent(save);
    wxtest::Flush();
    EXPECT_EQ(Read(shown), table);
    frame->SetTab(kTabDataCount); // another report: the pane goes
    wxtest::Flush();
    EXPECT_EQ(Read(shown), table);
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_TRUE(IsReplaceQuestion(headless.services.Messages()[0]));

    // "Import Complete" > "View Log" > "Save As..." onto the log, then "Close".
    const std::string logText = "Corvath FW9/FW13 Weather File Import Log\n\t3: bad date\n";
    const fs::path log = Report("CVR00009.txt", logText);
    answers.file = log;
    headless.services.QueueAnswer(platform::Answer::Yes); // replace it
    bool viewed = false;
    answers.also = [&](wxDialog* dialog)
    {
        if (dialog->GetTitle() != "Import Error Log" || viewed)
            return;
        viewed = true;
        wxCommandEvent saveAs(wxEVT_BUTTON, 1327);
        saveAs.SetEventObject(dialog);
        dialog->ProcessWindowEvent(saveAs);
    };
    {
        CImportDoneDialog done(frame);
        done.m_strLogPath = log.string();
        for (const int button : {1319, static_cast<int>(wxID_OK)}) // "View Log", "Close"
        {
            wxCommandEvent press(wxEVT_BUTTON, button);
            press.SetEventObject(&done);
            done.ProcessWindowEvent(press);
            wxtest::Flush();
        }
    }
    answers.also = nullptr;
    EXPECT_TRUE(viewed);
    EXPECT_EQ(Read(log), logText);
    ASSERT_EQ(headless.services.Messages().size(), 2u);
    EXPECT_TRUE(IsReplaceQuestion(headless.services.Messages()[1]));
}

// No writer writes into a file the program is using. Each, through its own command and its file
// dialog (or the print dialog's file), is given the open database, its write-ahead log, a
// database open in another window, the template of the program folder, and the open database
// through a symbolic link: each refuses the file by name before it asks anything or writes, no
// window closes, and afterwards every one of those files opens with its rows as they were.
TEST_F(FileCommands, FilesInUseAreRefusedByEveryWriter)
{
    // A second database open in a window of its own, and a template of a program folder of the
    // test's own (the build's template is not put at risk).
    const fs::path other = folder / "Other Demo.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr", other);
    ASSERT_NE(app->OpenDatabase(other), nullptr);
    const fs::path programFolder = folder / "program";
    fs::create_directories(programFolder);
    const fs::path templateFile = programFolder / "corvath4.cvr";
    fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", templateFile);
    const std::string templateBytes = Read(templateFile);
    const fs::path savedProgramFolder = app->m_strProgramFolder;
    app->m_strProgramFolder = programFolder;
    headless.services.SetProgramFolder(programFolder);
    struct Back
    {
        CCorvathApp* app;
        fs::path folder;
        ~Back() { app->m_strProgramFolder = folder; }
    } back{app, savedProgramFolder};

    const fs::path own = db->GetPath();
    fs::path wal = own;
    wal += "-wal";
    ASSERT_TRUE(fs::exists(wal));
    const fs::path link = folder / "out" / "link.cvr";
    fs::create_symlink(own, link);
    const auto rows = [](const fs::path& file)
    {
        CDatabase check;
        check.Open(file, true, true);
        std::string count;
        check.QueryScalar("SELECT (SELECT count(*) FROM [WXObs]) || ',' || "
                          "(SELECT count(*) FROM [WxStation])",
                          count);
        return count;
    };
    const std::string ownRows = rows(own), otherRows = rows(other);
    const std::vector<std::pair<fs::path, std::string>> targets = {
        {own, "It is the database"},
        {wal, "It is a journal file of the database"},
        {other, "It is the database " + other.string()},
        {templateFile, "It is the template database"},
        {link, "It is the database " + own.string()}};

    // The writers, each opened once.
    wxDocument* report =
        OpenTextReport(Report("CVR00031.txt", "Corvath Report\n045421\n"), true, "Report");
    ASSERT_NE(report, nullptr);
    wxWindow* reportFrame = report->GetFirstView()->GetFrame();
    CWindRoseView* rose = apptest::ShowWindRoseOf(*db, *workingSet);
    ASSERT_NE(rose, nullptr);
    wxWindow* diurnal = DiurnalWindow();
    ASSERT_NE(diurnal, nullptr);
    CBatchOutputFrame* batch = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBatch(batch));
    const fs::path log = Report("CVR00032.txt", "Corvath Weather File Import Log\n");
    wxWindow* databaseWindow = nullptr;
    for (wxDocument* doc : Manager()->GetDocumentsVector())
        if (doc->GetFilename().utf8_string() == own.string())
            databaseWindow = doc->GetFirstView()->GetFrame();
    ASSERT_NE(databaseWindow, nullptr);
    const size_t documents = Manager()->GetDocumentsVector().size();

    struct Writer
    {
        const char* what;
        std::function<void()> send;
    };
    const Writer writers[] = {
        {"report File > Save As",
         [&]
         {
             Front(reportFrame);
             Send(reportFrame, wxID_SAVEAS);
         }},
        {"report File > Print to a file",
         [&]
         {
             Front(reportFrame);
             Send(reportFrame, wxID_PRINT);
         }},
        {"wind rose File > Save As (image)",
         [&]
         {
             Front(rose->GetFrame());
             Send(rose->GetFrame(), wxID_SAVEAS);
         }},
        {"diurnal File > Save > Report",
         [&]
         {
             Front(diurnal);
             Send(diurnal, diurnalcmd::ID_SAVE_REPORT);
         }},
        {"batch pane File > Save",
         [&]
         {
             Front(batch);
             batch->SetTab(kTabStatsTable);
             wxtest::Flush();
             Send(batch, cmd::Historical(32929));
         }},
        {"import log Save As...",
         [&]
         {
             bool viewed = false;
             answers.also = [&](wxDialog* dialog)
             {
                 if (dialog->GetTitle() != "Import Error Log" || viewed)
                     return;
                 viewed = true;
                 wxtest::Click(dialog, 1327);
             };
             CImportDoneDialog done(CMainFrame::Get());
             done.m_strLogPath = log.string();
             wxtest::Click(&done, 1319); // "View Log"
             wxtest::Flush();
             answers.also = nullptr;
             EXPECT_TRUE(viewed);
         }},
        {"SIGS / station list Export",
         [&]
         {
             CStationExportDialog exporter(CMainFrame::Get(), *db);
             wxtest::Click(&exporter, CStationExportDialog::IDC_EXPORT);
             wxtest::Flush();
         }},
        {"File > Save As (database)",
         [&]
         {
             Front(databaseWindow);
             Send(CMainFrame::Get(), cmd::ID_FILE_SAVE_AS_DB);
         }},
        {"File > New",
         [&]
         {
             Front(databaseWindow);
             Send(CMainFrame::Get(), cmd::ID_FILE_NEW_DB);
         }},
    };
    for (const Writer& writer : writers)
        for (const auto& [target, why] : targets)
        {
            SCOPED_TRACE(std::string(writer.what) + " onto " + target.string());
            headless.services.ClearMessages();
            answers.file = target;
            ApplicationPrintData().SetFilename(wxString::FromUTF8(target.string()));
            writer.send();
            wxtest::Flush();
            const auto& messages = headless.services.Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.rfind("Cannot write to\n" + target.string() + "\n", 0), 0u)
                << messages[0].text;
            EXPECT_NE(messages[0].text.find(why), std::string::npos) << messages[0].text;
            EXPECT_EQ(Manager()->GetDocumentsVector().size(), documents) << "a window closed";
        }

    CMainFrame::Get()->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(rows(own), ownRows);
    EXPECT_EQ(rows(other), otherRows);
    EXPECT_EQ(Read(templateFile), templateBytes);
    EXPECT_TRUE(fs::is_symlink(link));
}

// File > New onto a full disk makes its new file first: the copy fails, is told, and the open
// database and its window stay open (they were closed first, then "Input/output error").
TEST_F(FileCommands, NewDatabaseOnAFullDiskLeavesTheOpenOneOpen)
{
    wxWindow* databaseWindow = database->GetFirstView()->GetFrame();
    Front(databaseWindow);
    const fs::path fresh = folder / "out" / "new.cvr";
    answers.file = fresh;
    headless.services.ClearMessages();
    {
        testsupport::ScopedFullDisk full;
        ASSERT_TRUE(full.Active());
        wxCommandEvent menu(wxEVT_MENU, cmd::ID_FILE_NEW_DB);
        menu.SetEventObject(CMainFrame::Get());
        CMainFrame::Get()->ProcessWindowEvent(menu);
    }
    wxtest::Flush();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text.rfind(
                  "Error: Could not create the new database:\n" + fresh.string(), 0),
              0u)
        << headless.services.Messages()[0].text;
    EXPECT_FALSE(fs::exists(fresh));
    const auto docs = Manager()->GetDocumentsVector();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs.front(), database);
    EXPECT_NE(database->WorkingSet(), nullptr);
}

// On a full disk a report's Save As says "Destination disk drive is full." and an image's Save
// says "Save image failed." with the file and the cause, and neither leaves a file behind (each
// left one of 0 bytes); a file that was there keeps what it held, and the report stays the window's
// own.
TEST_F(FileCommands, SavesOnAFullDiskAreToldAndLeaveNoFile)
{
    const std::string text = "Corvath Report\n045421\n";
    const fs::path report = Report("CVR00005.txt", text);
    auto* doc = dynamic_cast<CRichDoc*>(OpenTextReport(report, true, "Report"));
    ASSERT_NE(doc, nullptr);
    wxWindow* reportFrame = doc->GetFirstView()->GetFrame();
    // The working-set form, left for the report window, has stored what it holds before the disk
    // is full (on the focus and activation the display moves once the report window shows).
    ASSERT_TRUE(wxtest::Settle(reportFrame));
    const fs::path kept = Report("kept.txt", "kept\n");
    const fs::path fresh = folder / "out" / "fresh.txt";
    const auto sendFull = [&](wxWindow* target, int id)
    {
        headless.services.ClearMessages();
        testsupport::ScopedFullDisk full;
        ASSERT_TRUE(full.Active());
        wxCommandEvent menu(wxEVT_MENU, id);
        menu.SetEventObject(target);
        target->ProcessWindowEvent(menu);
    };
    for (const fs::path& target : {fresh, kept})
    {
        SCOPED_TRACE(target.string());
        answers.file = target;
        const bool there = fs::exists(target);
        if (there)
            headless.services.QueueAnswer(platform::Answer::Yes); // replace it
        sendFull(reportFrame, wxID_SAVEAS);
        wxtest::Flush();
        ASSERT_EQ(headless.services.Messages().size(), there ? 2u : 1u);
        EXPECT_EQ(headless.services.Messages().back().text, "Destination disk drive is full.");
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(Read(kept), "kept\n");
    EXPECT_EQ(Read(report), text);
    EXPECT_TRUE(doc->IsTemporary());

    CBatchOutputFrame* frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenBatch(frame));
    frame->SetTab(kTabStatsGraph);
    wxtest::Flush();
    answers.file = folder / "out" / "graph.png";
    sendFull(frame, cmd::Historical(32929));
    wxtest::Flush();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "Save image failed.\nThe image was not written to " +
                  (folder / "out" / "graph.png").string() + ".\nDestination disk drive is full.");
    EXPECT_FALSE(fs::exists(folder / "out" / "graph.png"));
}

// The record windows print through their Data menus, and the candidates list exports its rows.
TEST_F(FileCommands, RecordWindows)
{
    const Kind kinds[] = {
        {"CWeatherFrame",
         [&]() -> wxWindow*
         {
             auto set = std::make_unique<CWxSet>(db);
             set->m_strFilter = "[StationID] = '045421' AND Year([ObsDate]) = 2008";
             set->m_strSort = "[ObsDate]";
             set->Open();
             CWeatherView* view = wxobsui::OpenWeatherWindow(Manager(), std::move(set));
             return view ? view->GetFrame() : nullptr;
         },
         "045421",
         {{wxobscmd::ID_PRINT, "Data > Print", Gives::PrintedText}}},
        {"CFiresFrame",
         [&]() -> wxWindow*
         {
             auto set = std::make_unique<CFireEditSet>(db);
             set->m_strSort = "[Discovery]";
             set->Open();
             CFiresView* view = firesui::OpenFiresWindow(Manager(), std::move(set), workingSet);
             return view ? view->GetFrame() : nullptr;
         },
         "LIME KILN CANYON",
         {{firecmd::ID_FIRES_PRINT, "Data > Print", Gives::PrintedText}}},
        {"CCandidatesFrame",
         [&]() -> wxWindow*
         {
             CCandidatesView* view = firesui::OpenCandidatesView(Manager(), db);
             return view ? view->GetFrame() : nullptr;
         },
         "SIG/Station",
         {{firesui::ID_CANDIDATES_EXPORT, "Data > Export", Gives::TextFile}}},
    };
    for (const Kind& kind : kinds)
        Check(kind);
}

// ---------------------------------------------------------------------------------------------
// Printed pages held against the saved images: what the window shows prints alike.

namespace
{

bool Dark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 110 && image.GetGreen(x, y) < 110 && image.GetBlue(x, y) < 110;
}

bool Cyan(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 90 && image.GetGreen(x, y) > 140 && image.GetBlue(x, y) > 140;
}

bool Magenta(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 140 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) > 140;
}

using PixelKind = bool (*)(const wxImage&, int, int);

// The drawing on a picture: the box of everything that is not white (the frame round it).
wxRect DrawingBox(const wxImage& image)
{
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// The share of a row's pixels between x0 and x1 that are of the kind.
double RowShare(const wxImage& image, int y, int x0, int x1, PixelKind kind)
{
    int count = 0;
    for (int x = x0; x < x1; ++x)
        count += kind(image, x, y) ? 1 : 0;
    return x1 > x0 ? static_cast<double>(count) / (x1 - x0) : 0.0;
}

// The runs of rows from top to bottom (excluded) that hold a pixel of the kind between x0 and
// x1, as first and last row.
std::vector<std::pair<int, int>> RowRuns(const wxImage& image, int x0, int x1, int top, int bottom,
                                         PixelKind kind)
{
    std::vector<std::pair<int, int>> runs;
    for (int y = top; y < bottom; ++y)
        if (RowShare(image, y, x0, x1, kind) > 0.0)
        {
            if (!runs.empty() && runs.back().second == y - 1)
                runs.back().second = y;
            else
                runs.push_back({y, y});
        }
    return runs;
}

// The first row below the frame's top line, and the last row above its bottom line.
int BelowTopLine(const wxImage& image, const wxRect& box)
{
    int y = box.GetTop();
    while (y < box.GetBottom() && RowShare(image, y, box.GetLeft(), box.GetRight(), Dark) > 0.8)
        ++y;
    return y;
}
int AboveBottomLine(const wxImage& image, const wxRect& box)
{
    int y = box.GetBottom();
    while (y > box.GetTop() && RowShare(image, y, box.GetLeft(), box.GetRight(), Dark) > 0.8)
        --y;
    return y;
}

// The title of a graph stands inside the frame, clear of its top line, and its first two lines
// (title and years, in the top tenth over the middle of the plot) stand apart.
void ExpectTitleLinesApart(const wxImage& image, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(image.IsOk());
    const wxRect box = DrawingBox(image);
    const int below = BelowTopLine(image, box);
    const auto runs = RowRuns(image, box.GetLeft() + box.GetWidth() * 2 / 5,
                              box.GetLeft() + box.GetWidth() * 3 / 5, below,
                              box.GetTop() + box.GetHeight() / 10, Dark);
    ASSERT_FALSE(runs.empty()) << "no title";
    EXPECT_GT(runs.front().first, below) << "the title touches the frame's top line";
    EXPECT_GE(runs.size(), 2u) << "the title's first two lines run together";
}

// The build stamp at the bottom right stands inside the frame, clear of its bottom line.
void ExpectStampInsideFrame(const wxImage& image, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(image.IsOk());
    const wxRect box = DrawingBox(image);
    const int above = AboveBottomLine(image, box);
    const int x0 = box.GetLeft() + box.GetWidth() * 3 / 4;
    const int x1 = box.GetRight() - 3; // short of the frame's right line
    EXPECT_EQ(RowShare(image, above, x0, x1, Dark), 0.0)
        << "the stamp runs into the frame's bottom line";
    EXPECT_FALSE(RowRuns(image, x0, x1, above - box.GetHeight() / 20, above, Dark).empty())
        << "no stamp";
}

// The plot's width: the longest dark horizontal run inside the frame (its value axis).
int AxisLength(const wxImage& image)
{
    const wxRect box = DrawingBox(image);
    int longest = 0;
    for (int y = BelowTopLine(image, box); y < AboveBottomLine(image, box); ++y)
    {
        int run = 0;
        for (int x = box.GetLeft() + 3; x < box.GetRight() - 3; ++x)
        {
            run = Dark(image, x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The round marks of a colour: count, median width and median share of their box they fill.
struct Marks
{
    std::size_t count = 0;
    int width = 0;
    double fill = 0.0;
};
Marks MarksOf(const wxImage& image, PixelKind kind)
{
    const int W = image.GetWidth(), H = image.GetHeight();
    std::vector<char> seen(static_cast<std::size_t>(W) * H, 0);
    std::vector<int> widths;
    std::vector<double> fills;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            if (seen[static_cast<std::size_t>(y) * W + x] || !kind(image, x, y))
                continue;
            int pixels = 0, left = x, right = x, top = y, bottom = y;
            std::vector<wxPoint> stack{{x, y}};
            seen[static_cast<std::size_t>(y) * W + x] = 1;
            while (!stack.empty())
            {
                const wxPoint p = stack.back();
                stack.pop_back();
                ++pixels;
                left = std::min(left, p.x), right = std::max(right, p.x);
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
                for (const wxPoint d :
                     {wxPoint(1, 0), wxPoint(-1, 0), wxPoint(0, 1), wxPoint(0, -1)})
                {
                    const wxPoint q = p + d;
                    if (q.x < 0 || q.y < 0 || q.x >= W || q.y >= H)
                        continue;
                    char& mark = seen[static_cast<std::size_t>(q.y) * W + q.x];
                    if (!mark && kind(image, q.x, q.y))
                    {
                        mark = 1;
                        stack.push_back(q);
                    }
                }
            }
            const int w = right - left + 1, h = bottom - top + 1;
            widths.push_back(std::max(w, h));
            fills.push_back(static_cast<double>(pixels) / (w * h));
        }
    Marks marks;
    marks.count = widths.size();
    if (!widths.empty())
    {
        std::sort(widths.begin(), widths.end());
        std::sort(fills.begin(), fills.end());
        marks.width = widths[widths.size() / 2];
        marks.fill = fills[fills.size() / 2];
    }
    return marks;
}

// Along a curve of a colour over the plot (the middle of the frame's width, from a tenth to
// nine tenths): the share of columns it shows in, and its median thickness there.
struct Stroke
{
    double columns = 0.0;
    int thickness = 0;
};
Stroke StrokeOf(const wxImage& image, PixelKind kind)
{
    const wxRect box = DrawingBox(image);
    const int x0 = box.GetLeft() + box.GetWidth() / 5, x1 = box.GetLeft() + box.GetWidth() * 9 / 10;
    int shown = 0;
    std::vector<int> thickness;
    for (int x = x0; x < x1; ++x)
    {
        int longest = 0, run = 0;
        for (int y = box.GetTop(); y <= box.GetBottom(); ++y)
        {
            run = kind(image, x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > 0)
        {
            ++shown;
            thickness.push_back(longest);
        }
    }
    Stroke stroke;
    stroke.columns = static_cast<double>(shown) / (x1 - x0);
    if (!thickness.empty())
    {
        std::sort(thickness.begin(), thickness.end());
        stroke.thickness = thickness[thickness.size() / 2];
    }
    return stroke;
}

// What a window shows in its client area, at a size.
wxImage OnScreen(wxWindow* frame, wxSize size)
{
    // The window takes its size, and then paints, when the display has answered: on a busy
    // machine that is later than at once. The picture is taken once the window, at its size, was
    // drawn again.
    frame->SetClientSize(size);
    wxtest::Settle(frame);
    frame->Refresh();
    wxtest::Settle(frame);
    return wxtest::ClientPicture(frame).ConvertToImage();
}

// Printed pages are looked at with this many dots per inch.
constexpr int kPageDpi = 100;

// The characters printed beyond the paper's left or right edge, counted over every page of a
// PostScript file (Ghostscript's text extraction gives each character's box in points; text
// off the paper is extracted too, though nothing of it shows). -1 when it cannot be read.
int CharactersOffThePaper(const fs::path& ps)
{
    const std::string postscript = Read(ps);
    const bool landscape = postscript.find("%%Orientation: Landscape") != std::string::npos;
    const bool letter = postscript.find("%%DocumentPaperSizes: Letter") != std::string::npos;
    const double width = landscape ? (letter ? 792 : 842) : (letter ? 612 : 595);
    const fs::path boxes = fs::path(ps).replace_extension(".chars.txt");
    const std::string command =
        "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -dTextFormat=0 -sOutputFile='" +
        boxes.string() + "' '" + ps.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return -1;
    std::istringstream in(Read(boxes));
    int off = 0;
    for (std::string line; std::getline(in, line);)
    {
        const std::size_t at = line.find("<char bbox=\"");
        if (at == std::string::npos)
            continue;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (std::sscanf(line.c_str() + at + 12, "%lf %lf %lf %lf", &x0, &y0, &x1, &y1) == 4 &&
            (x0 < 0 || x1 > width))
            ++off;
    }
    return off;
}

} // namespace

// The statistics, term, fire probability, merged and diurnal graphs keep their titles inside the
// frame and their first two title lines apart, in the saved image and on paper.
TEST_F(FileCommands, PrintedAndSavedTitlesStandApart)
{
    const std::shared_ptr<CClimAnalysis> analysis = Run({12, 14});
    wxWindow* statistics = StatisticsGraphWindow(analysis);
    ASSERT_NE(statistics, nullptr);
    ExpectTitleLinesApart(Saved(statistics, graphcmd::ID_SAVE_GRAPH, "stats"), "statistics image");
    ExpectTitleLinesApart(
        UprightPage(Printed(statistics, graphcmd::ID_PRINT_GRAPH, "stats"), kPageDpi),
        "statistics page");

    wxWindow* merged = MergedWindow();
    ASSERT_NE(merged, nullptr);
    ExpectTitleLinesApart(OnScreen(merged, wxSize(1100, 500)), "merged window");
    ExpectTitleLinesApart(Saved(merged, mergecmd::ID_SAVE_AS, "merged"), "merged image");
    ExpectTitleLinesApart(UprightPage(Printed(merged, mergecmd::ID_PRINT, "merged"), kPageDpi),
                          "merged page");

    wxWindow* term = TermWindow();
    ASSERT_NE(term, nullptr);
    ExpectTitleLinesApart(Saved(term, cmd::Historical(32827), "term"), "term image");
    ExpectTitleLinesApart(UprightPage(Printed(term, cmd::Historical(32825), "term"), kPageDpi),
                          "term page");

    wxWindow* fire = FireAnalysisWindow();
    ASSERT_NE(fire, nullptr);
    ExpectTitleLinesApart(Saved(fire, fireui::ID_SAVE_GRAPH, "fire"), "fire image");
    ExpectTitleLinesApart(UprightPage(Printed(fire, fireui::ID_PRINT_GRAPH, "fire"), kPageDpi),
                          "fire page");

    wxWindow* diurnal = DiurnalWindow();
    ASSERT_NE(diurnal, nullptr);
    ExpectTitleLinesApart(Saved(diurnal, diurnalcmd::ID_SAVE_GRAPH, "diurnal"), "diurnal image");
    ExpectTitleLinesApart(
        UprightPage(Printed(diurnal, diurnalcmd::ID_PRINT_GRAPH, "diurnal"), kPageDpi),
        "diurnal page");
}

// The build stamp of the statistics graph stays inside the frame in images of 4:3 and wider,
// and on paper.
TEST_F(FileCommands, StatisticsGraphStampStaysInsideTheFrame)
{
    wxWindow* statistics = StatisticsGraphWindow(Run({14}));
    ASSERT_NE(statistics, nullptr);
    for (const wxSize size : {wxSize(640, 480), wxSize(1000, 480)})
    {
        const std::string stem = "stamp" + std::to_string(size.x);
        const wxImage image = Saved(statistics, graphcmd::ID_SAVE_GRAPH, stem, size);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), size);
        ExpectStampInsideFrame(image, stem);
    }
    ExpectStampInsideFrame(
        UprightPage(Printed(statistics, graphcmd::ID_PRINT_GRAPH, "stamp"), kPageDpi), "page");
}

// On paper the term graph's points are filled circles of the size they have in the image,
// against the plot's width; the fire probability graph's large and multiple fire-day curves
// are dashed as in the image, and its curves are as thick against the plot.
TEST_F(FileCommands, PrintedMarksAndCurvesAsInTheImage)
{
    wxWindow* term = TermWindow();
    ASSERT_NE(term, nullptr);
    const wxImage termImage = Saved(term, cmd::Historical(32827), "term");
    const wxImage termPage = UprightPage(Printed(term, cmd::Historical(32825), "term"), kPageDpi);
    ASSERT_TRUE(termImage.IsOk() && termPage.IsOk());
    const Marks shown = MarksOf(termImage, Cyan);
    const Marks printed = MarksOf(termPage, Cyan);
    EXPECT_EQ(shown.count, 12u); // eleven events and the legend's mark
    EXPECT_EQ(printed.count, shown.count);
    EXPECT_GT(printed.fill, 0.6) << "printed points are not filled circles";
    const double shownSize = static_cast<double>(shown.width) / AxisLength(termImage);
    const double printedSize = static_cast<double>(printed.width) / AxisLength(termPage);
    EXPECT_NEAR(printedSize / shownSize, 1.0, 0.35)
        << "points " << printed.width << " of " << AxisLength(termPage) << " on paper, "
        << shown.width << " of " << AxisLength(termImage) << " in the image";

    wxWindow* fire = FireAnalysisWindow();
    ASSERT_NE(fire, nullptr);
    const wxImage fireImage = Saved(fire, fireui::ID_SAVE_GRAPH, "fire");
    const wxImage firePage = UprightPage(Printed(fire, fireui::ID_PRINT_GRAPH, "fire"), kPageDpi);
    ASSERT_TRUE(fireImage.IsOk() && firePage.IsOk());
    const double imageHeight = DrawingBox(fireImage).GetHeight();
    const double pageHeight = DrawingBox(firePage).GetHeight();
    for (const auto& [name, kind, dashed] :
         {std::tuple<const char*, PixelKind, bool>{"large fire day", Magenta, true},
          std::tuple<const char*, PixelKind, bool>{"fire day", Cyan, false}})
    {
        SCOPED_TRACE(name);
        const Stroke inImage = StrokeOf(fireImage, kind);
        const Stroke onPaper = StrokeOf(firePage, kind);
        if (dashed)
        {
            EXPECT_LT(inImage.columns, 0.93);
            EXPECT_LT(onPaper.columns, 0.93) << "printed solid";
            EXPECT_NEAR(onPaper.columns, inImage.columns, 0.15);
        }
        EXPECT_NEAR(onPaper.thickness / pageHeight / (inImage.thickness / imageHeight), 1.0, 0.4)
            << onPaper.thickness << " of " << pageHeight << " on paper, " << inImage.thickness
            << " of " << imageHeight << " in the image";
    }
}

// Wide text reports print every character of every line: the Statistics Table (138 characters
// a line) of a text-report window and the diurnal report (149), each through its File > Print.
TEST_F(FileCommands, WideReportsPrintEveryLineWhole)
{
    const auto expectWhole = [&](const fs::path& ps, const std::string& text)
    {
        std::string printed;
        for (const std::string& page : printedtext::ExtractedPages(ps))
            printed += page;
        // The text extraction reads the hyphen of the printed font as the minus sign.
        const std::string minus = "\xE2\x88\x92";
        for (std::size_t at; (at = printed.find(minus)) != std::string::npos;)
            printed.replace(at, minus.size(), "-");
        const std::string expected = printedtext::Squeezed(text);
        EXPECT_EQ(printed.size(), expected.size());
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(CharactersOffThePaper(ps), 0) << "characters run off the paper";
    };

    const std::shared_ptr<CClimAnalysis> analysis = Run({12});
    const std::string path = reports::WriteStatsSummaryReport(*analysis, 12, true, 0.9);
    wxWindow* report = nullptr;
    for (wxDocument* doc : Manager()->GetDocumentsVector())
        if (doc->GetFilename().utf8_string() == path)
            report = doc->GetFirstView()->GetFrame();
    ASSERT_NE(report, nullptr);
    const std::string table = Read(path);
    std::size_t widest = 0;
    for (std::size_t at = 0, end; at < table.size(); at = end + 1)
    {
        end = std::min(table.find('\n', at), table.size());
        widest = std::max(widest, end - at);
    }
    EXPECT_GE(widest, 138u);
    expectWhole(Printed(report, wxID_PRINT, "table"), table);

    wxWindow* diurnal = DiurnalWindow();
    ASSERT_NE(diurnal, nullptr);
    auto* view =
        dynamic_cast<CDiurnalView*>(dynamic_cast<wxDocChildFrameAnyBase*>(diurnal)->GetView());
    ASSERT_NE(view, nullptr);
    expectWhole(Printed(diurnal, wxID_PRINT, "diurnal"), view->ReportText());
}

// ---------------------------------------------------------------------------------------------
// Where printed pages put their ink: inside half-inch margins on every side, in either
// orientation.

namespace
{

constexpr double kMargin = 36.0; // half an inch, in points

std::string Describe(const printedtext::Box& box, const printedtext::Paper& paper)
{
    std::ostringstream out;
    out << "ink from " << box.left << ", " << box.top << " to " << box.right << ", " << box.bottom
        << " on paper " << paper.width << " x " << paper.height;
    return out.str();
}

// Everything on the first page lies inside the margins; with `filled`, the drawing reaches the
// margins on every side (a drawing given the page inside them, framed), so that the margins are
// as wide on the right as on the left.
void ExpectInsideMargins(const fs::path& file, bool filled, const std::string& what)
{
    SCOPED_TRACE(what);
    const printedtext::Paper paper = printedtext::PaperOf(file);
    ASSERT_GT(paper.width, 0.0) << "nothing printed";
    const printedtext::Box ink = printedtext::InkOnFirstPage(file);
    ASSERT_FALSE(ink.Empty()) << "a blank page";
    const double slack = 1.5; // pens drawn on the margin's line spread half their width
    EXPECT_GE(ink.left, kMargin - slack) << Describe(ink, paper);
    EXPECT_GE(ink.top, kMargin - slack) << Describe(ink, paper);
    EXPECT_LE(ink.right, paper.width - kMargin + slack) << Describe(ink, paper);
    EXPECT_LE(ink.bottom, paper.height - kMargin + slack) << Describe(ink, paper);
    if (filled)
    {
        EXPECT_LE(ink.left, kMargin + 2) << Describe(ink, paper);
        EXPECT_GE(ink.right, paper.width - kMargin - 2) << Describe(ink, paper);
    }
}

// Every run of text on every page lies inside the margins.
void ExpectTextInsideMargins(const fs::path& file, const std::string& what)
{
    SCOPED_TRACE(what);
    const printedtext::Paper paper = printedtext::PaperOf(file);
    const auto pages = printedtext::PrintedRuns(file);
    ASSERT_FALSE(pages.empty()) << "nothing printed";
    for (std::size_t page = 0; page < pages.size(); ++page)
        for (const printedtext::Run& run : pages[page])
        {
            // The top of a line by its capitals, a little over 0.6 of its size.
            const bool inside = run.left >= kMargin - 0.5 &&
                                run.right <= paper.width - kMargin + 0.5 &&
                                run.baseline - 0.6 * run.size >= kMargin - 0.5 &&
                                run.baseline <= paper.height - kMargin + 0.5;
            EXPECT_TRUE(inside) << "page " << page + 1 << ": \"" << run.text << "\" from "
                                << run.left << " to " << run.right << " on the baseline "
                                << run.baseline << " of paper " << paper.width << " x "
                                << paper.height;
        }
}

void DemoWindows::ExpectSummaryAndReportInsideMargins(const PrintInto& print)
{
    auto summary = std::make_unique<CFireSummary>();
    ASSERT_EQ(summary->ComputeForWorkingSet(db, workingSet), 0);
    CFireSumView* sum = firesui::OpenFireSummary(Manager(), std::move(summary),
                                                 "Fire Summary for 045421", std::string());
    ASSERT_NE(sum, nullptr);
    std::string listing;
    for (int i = 1; i <= 90; ++i)
        listing += "045421  07/" + std::to_string(i % 28 + 1) + "/2008  ERC " +
                   std::to_string(40 + i % 50) + "  a report line as wide as a table\n";
    wxDocument* report =
        OpenTextReport(Report("CVR00021.txt", listing), true, "Daily Listing - 045421");
    ASSERT_NE(report, nullptr);
    for (const wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE})
    {
        const std::string name = orientation == wxPORTRAIT ? "portrait" : "landscape";
        const fs::path page = print(sum->GetFrame(), wxID_PRINT, "summary-" + name, orientation);
        EXPECT_EQ(printedtext::PaperOf(page).landscape, orientation == wxLANDSCAPE);
        ExpectInsideMargins(page, true, "the fire summary, " + name);
        const fs::path text =
            print(report->GetFirstView()->GetFrame(), wxID_PRINT, "report-" + name, orientation);
        ExpectTextInsideMargins(text, "a report, " + name);
        const auto pages = printedtext::PrintedRuns(text);
        ASSERT_FALSE(pages.empty());
        ASSERT_FALSE(pages[0].empty());
        EXPECT_NEAR(pages[0].front().left, kMargin, 1.0) << "a report, " << name;
    }
}

} // namespace

// The graphs, the pocket card, the fire summary and a report, each printed through its File menu
// on the paper it prints on (graphs turn it to landscape; the others print as the printer is
// set up, portrait or landscape), lie inside half-inch margins on every side, and a drawing
// given the page reaches them on the right as on the left.
TEST_F(FileCommands, PrintedPagesKeepHalfInchMarginsInEitherOrientation)
{
    const std::shared_ptr<CClimAnalysis> analysis = Run({12, 14});
    wxWindow* statistics = StatisticsGraphWindow(analysis);
    ASSERT_NE(statistics, nullptr);
    ExpectInsideMargins(Printed(statistics, graphcmd::ID_PRINT_GRAPH, "margins-stats"), true,
                        "the statistics graph");
    wxWindow* term = TermWindow();
    ASSERT_NE(term, nullptr);
    ExpectInsideMargins(Printed(term, cmd::Historical(32825), "margins-term"), true,
                        "the term graph");
    CPocketCardView* card = apptest::ShowTanbarkPocketCard(Run({12}), db);
    ASSERT_NE(card, nullptr);
    ExpectInsideMargins(Printed(card->GetFrame(), wxID_PRINT, "margins-card"), true,
                        "the pocket card");
    wxWindow* fire = FireAnalysisWindow();
    ASSERT_NE(fire, nullptr);
    wxWindow* cumulative = nullptr;
    for (wxMDIChildFrame* frame : CMainFrame::Get()->ChildFrames())
        if (CMainFrame::FrameClassName(frame) == "CCumulativeFrame")
            cumulative = frame;
    ASSERT_NE(cumulative, nullptr);
    ExpectInsideMargins(Printed(cumulative, fireui::ID_PRINT_BARS, "margins-cumulative"), true,
                        "the cumulative graph");

    ExpectSummaryAndReportInsideMargins(
        [this](wxWindow* frame, int id, const std::string& stem, wxPrintOrientation orientation)
        { return Printed(frame, id, "margins-" + stem, orientation); });
}

// A wind rose printed on portrait or landscape paper holds every compass label, the ring
// labels and the whole legend, inside the margins: on a portrait page the radius came from the
// page's height alone, and the east half of the rings, the east labels and the legend ran off
// the paper.
TEST_F(FileCommands, PrintedWindRoseHoldsEveryLabelAndTheLegend)
{
    CWindRoseView* view = apptest::ShowWindRoseOf(*db, *workingSet);
    ASSERT_NE(view, nullptr);
    wxWindow* frame = view->GetFrame();
    const std::vector<std::string> labels = {
        "N",   "NNE",  "NE",    "ENE",   "E",     "ESE",   "SE",    "SSE", "S",
        "SSW", "SW",   "WSW",   "W",     "WNW",   "NW",    "NNW",   "MPH", "1-4",
        "4-8", "8-13", "13-19", "19-25", "25-32", "32-39", "39-47", "47+", "calm"};
    for (const wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE})
    {
        const std::string name = orientation == wxPORTRAIT ? "portrait" : "landscape";
        SCOPED_TRACE(name);
        const fs::path ps = Printed(frame, wxID_PRINT, "rose-" + name, orientation);
        EXPECT_EQ(printedtext::PaperOf(ps).landscape, orientation == wxLANDSCAPE);
        ExpectInsideMargins(ps, false, "the rose's page");
        ExpectTextInsideMargins(ps, "the rose's page");
        const auto pages = printedtext::PrintedRuns(ps);
        ASSERT_EQ(pages.size(), 1u);
        std::vector<std::string> printed;
        for (const printedtext::Run& run : pages[0])
            printed.push_back(printedtext::Squeezed(run.text));
        for (const std::string& label : labels)
            EXPECT_NE(std::find(printed.begin(), printed.end(), label), printed.end())
                << '"' << label << "\" is not on the page";
    }
}

// Observations > Data > Print with every field, headings, page numbers and record numbers: the
// table keeps the margins of every printout on portrait and landscape paper and every line
// prints whole (the heading stood 3 points below the paper's top edge and the lines ran to the
// paper's right edge).
TEST_F(FileCommands, RecordPrintingKeepsThePageMargins)
{
    auto set = std::make_unique<CWxSet>(db);
    set->m_strFilter = "[StationID] = '045421' AND Year([ObsDate]) = 2008";
    set->m_strSort = "[ObsDate]";
    set->Open();
    CWeatherView* view = wxobsui::OpenWeatherWindow(Manager(), std::move(set));
    ASSERT_NE(view, nullptr);
    answers.recordOptions = true;
    for (const wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE})
    {
        const std::string name = orientation == wxPORTRAIT ? "portrait" : "landscape";
        SCOPED_TRACE(name);
        const fs::path ps =
            Printed(view->GetFrame(), wxobscmd::ID_PRINT, "records-" + name, orientation);
        ExpectInsideMargins(ps, false, "the records' first page");
        ExpectTextInsideMargins(ps, "the records");
        const auto pages = printedtext::PrintedRuns(ps);
        ASSERT_GT(pages.size(), 1u);
        ASSERT_FALSE(pages[1].empty());
        // Each page begins with the whole heading, at the left margin.
        const printedtext::Run& heading = pages[1].front();
        EXPECT_EQ(printedtext::Squeezed(heading.text).rfind("RecordSta.Date", 0), 0u)
            << heading.text;
        EXPECT_NE(printedtext::Squeezed(heading.text).find("SR_SOWSR_WF"), std::string::npos)
            << heading.text;
        EXPECT_NEAR(heading.left, kMargin, 1.0);
    }
}

// The observations' Print Preview, asked for from the record-printing dialog, counts the pages
// that the print then has, on portrait and on landscape paper, and closes from its title bar
// while the dialog stays open below it. It counted the lines of a page with the font and paper
// as its own context measures them ("Page 1 of 136" for 123 printed pages, 246 for 223), and
// the close of its title bar did nothing while the dialog was open.
TEST_F(FileCommands, RecordPreviewCountsThePrintedPagesAndClosesFromItsTitleBar)
{
    wxWindow* observations = TanbarkObservations2008();
    ASSERT_NE(observations, nullptr);
    for (const wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE})
    {
        const std::string name = orientation == wxPORTRAIT ? "portrait" : "landscape";
        SCOPED_TRACE(name);
        const fs::path ps = folder / "out" / ("preview-" + name + ".ps");
        ApplicationPrintData().SetFilename(wxString::FromUTF8(ps.string()));
        ApplicationPrintData().SetOrientation(orientation);
        const auto [pages, closed] = PreviewThenPrintRecords(observations, wxobscmd::ID_PRINT);
        EXPECT_TRUE(closed) << "the preview stayed open";
        EXPECT_GT(pages, 1);
        EXPECT_EQ(printedtext::PageCount(ps), pages);
    }
}

// Printed into a PostScript file on a full disk (no room at all, or room for part of the pages),
// a report, a statistics graph and a pocket card say that the disk is full and leave no file; a
// file that was there keeps what it held. The pages were written unchecked, and an empty or cut
// file was left as if printed.
TEST_F(FileCommands, FailedPrintToFileLeavesNoFile)
{
    const std::vector<PrintCommand> prints = ReportGraphAndCardPrints();
    ASSERT_EQ(prints.size(), 3u);
    const fs::path kept = folder / "out" / "kept.ps";
    for (const auto& print : prints)
        for (const rlim_t room : {rlim_t{0}, rlim_t{3000}})
            for (const bool existing : {false, true})
            {
                SCOPED_TRACE(print.what + ", room for " + std::to_string(room) + " bytes" +
                             (existing ? ", over a file" : ""));
                const fs::path ps = existing ? kept : folder / "out" / "new.ps";
                if (existing)
                    std::ofstream(kept) << "kept\n";
                ApplicationPrintData().SetFilename(wxString::FromUTF8(ps.string()));
                ApplicationPrintData().SetOrientation(wxPORTRAIT);
                // The window in front, and what the others store on leaving it stored, before
                // the disk is full.
                Front(print.frame);
                headless.services.ClearMessages();
                // The file that is there is to be replaced: Yes to the program's own question.
                if (existing)
                    headless.services.QueueAnswer(platform::Answer::Yes);
                {
                    testsupport::ScopedFullDisk full(room);
                    ASSERT_TRUE(full.Active());
                    EXPECT_TRUE(wxtest::SendMenu(print.frame, print.id));
                    wxtest::Flush();
                }
                const auto& messages = headless.services.Messages();
                ASSERT_EQ(messages.size(), existing ? 2u : 1u);
                if (existing)
                {
                    EXPECT_EQ(messages[0].text,
                              ps.string() + " already exists.\nDo you want to replace it?");
                }
                EXPECT_EQ(messages.back().text, "Destination disk drive is full.");
                if (existing)
                    EXPECT_EQ(Read(kept), "kept\n");
                else
                    EXPECT_FALSE(fs::exists(ps));
            }
    // Print to File onto a file that is there asks the program's own question before any page
    // is made; its default (No, what Enter answers) keeps the file and prints nothing.
    for (const auto& print : prints)
    {
        SCOPED_TRACE(print.what + ", the replace question answered by its default");
        ApplicationPrintData().SetFilename(wxString::FromUTF8(kept.string()));
        Front(print.frame);
        headless.services.ClearMessages();
        EXPECT_TRUE(wxtest::SendMenu(print.frame, print.id));
        wxtest::Flush();
        const auto& messages = headless.services.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, kept.string() + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(messages[0].buttons, platform::Buttons::YesNoDefaultNo);
        EXPECT_EQ(messages[0].answer, platform::Answer::No);
        EXPECT_EQ(Read(kept), "kept\n");
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kept.ps"});
}

// ---------------------------------------------------------------------------------------------
// What a full disk is told as.

// Weather > Climatology, a Stats Table chosen in the grid and Run on a full disk: the run reads
// its outputs from the options table, where the choice could not be stored, and the window said
// "ERROR: No reports selected." while the output stood ticked; it says that the choice could not
// be stored, and runs nothing.
TEST_F(FileCommands, ClimatologyRunOnAFullDiskSaysTheOutputsCouldNotBeStored)
{
    ASSERT_TRUE(wxtest::SendMenu(CMainFrame::Get(), cmd::ID_WEATHER_CLIMATOLOGY));
    wxtest::Flush();
    CClimateView* climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    ClimateCUG* grid = climate->Grid();
    int erc = -1;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        if (grid->GetCellValue(row, ClimateCUG::kVariable) == "Energy Release Component")
            erc = row;
    ASSERT_GE(erc, 0);
    ASSERT_FALSE(grid->IsChecked(erc, ClimateCUG::kStatsTable));
    // A click on the check box.
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, erc,
                      ClimateCUG::kStatsTable);
    grid->ProcessWindowEvent(click);
    ASSERT_TRUE(grid->IsChecked(erc, ClimateCUG::kStatsTable));
    Front(climate->GetFrame());
    const std::size_t windows = CMainFrame::Get()->ChildFrames().size();

    headless.services.ClearMessages();
    {
        testsupport::ScopedFullDisk full;
        ASSERT_TRUE(full.Active());
        EXPECT_TRUE(wxtest::Click(climate->GetFrame(), 1042)); // "Run"
        wxtest::Flush();
    }
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    const std::string told = headless.services.Messages()[0].text;
    EXPECT_EQ(told.rfind("ERROR: The outputs chosen could not be stored in the database (table "
                         "cvrClimateOptions), so the climatology was not run.\n",
                         0),
              0u)
        << told;
    EXPECT_EQ(CMainFrame::Get()->ChildFrames().size(), windows) << "a report opened";
    EXPECT_TRUE(grid->IsChecked(erc, ClimateCUG::kStatsTable));
    EXPECT_TRUE(CMainFrame::Get()->IsEnabled());
}

// Run with run saving on, on a full disk, after an earlier run stored the chosen outputs (so that
// nothing new is written before the run is recorded): the recording cannot be stored, and the
// program ended at the database error nobody caught. The window says so, runs nothing, and the
// database keeps every row it held.
TEST_F(FileCommands, ClimatologyRunWithRunSavingOnAFullDiskSaysSoAndRunsNothing)
{
    CMainFrame* main = CMainFrame::Get();
    const fs::path file = folder / "Demo.cvr";
    if (apptest::Stored(file, "SELECT RunSaveOn FROM cvrOpts") != "1")
    {
        ASSERT_TRUE(wxtest::SendMenu(main, cmd::ID_ENABLE_RUN_SAVING));
    }
    ASSERT_EQ(apptest::Stored(file, "SELECT RunSaveOn FROM cvrOpts"), "1");
    ASSERT_TRUE(wxtest::SendMenu(main, cmd::ID_WEATHER_CLIMATOLOGY));
    wxtest::Flush();
    CClimateView* climate = CClimateView::OpenWindow();
    ASSERT_NE(climate, nullptr);
    ClimateCUG* grid = climate->Grid();
    int erc = -1;
    for (int row = 0; row < grid->GetNumberRows(); ++row)
        if (grid->GetCellValue(row, ClimateCUG::kVariable) == "Energy Release Component")
            erc = row;
    ASSERT_GE(erc, 0);
    if (!grid->IsChecked(erc, ClimateCUG::kStatsTable))
    {
        wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, erc,
                          ClimateCUG::kStatsTable);
        grid->ProcessWindowEvent(click);
    }
    ASSERT_TRUE(grid->IsChecked(erc, ClimateCUG::kStatsTable));

    // The first run stores the outputs and a saved run, and opens its report.
    Front(climate->GetFrame());
    const std::string runsBefore = apptest::Stored(file, "SELECT COUNT(*) FROM cvrRuns");
    EXPECT_TRUE(wxtest::Click(climate->GetFrame(), 1042)); // "Run"
    wxtest::Flush();
    ASSERT_NE(apptest::Stored(file, "SELECT COUNT(*) FROM cvrRuns"), runsBefore);

    Front(climate->GetFrame());
    const std::size_t windows = main->ChildFrames().size();
    const wxtest::TableRows before = wxtest::StoredRows(file);
    headless.services.ClearMessages();
    {
        testsupport::ScopedFullDisk full;
        ASSERT_TRUE(full.Active());
        EXPECT_TRUE(wxtest::Click(climate->GetFrame(), 1042)); // "Run"
        wxtest::Flush();
    }
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    const std::string told = headless.services.Messages()[0].text;
    EXPECT_EQ(told.rfind("ERROR: The run could not be saved in the database, so the climatology "
                         "was not run.\n",
                         0),
              0u)
        << told;
    // The database's own words follow: "database or disk is full" on a full disk; the
    // file-size limit that stands in for one here reads "disk I/O error".
    EXPECT_GT(told.size(), std::string("ERROR: The run could not be saved in the database, so the "
                                       "climatology was not run.\n")
                               .size());
    EXPECT_EQ(main->ChildFrames().size(), windows) << "a report opened";
    EXPECT_TRUE(main->IsEnabled());
    EXPECT_EQ("", wxtest::RowChanges(before, wxtest::StoredRows(file)));
}

// Fires > Data > Export, "Export ESRI shapefile (shp/shx/dbf)" over a shapefile written before,
// on a disk with no room or with room for part of it: the message says that the disk is full
// (it said "unexpected error" where the library's writes failed at its seek to the next
// record), and the shapefile written before keeps what it held.
TEST_F(FileCommands, ShapefileOverAnExistingOneOnAFullDiskSaysTheDiskIsFull)
{
    // The demo's fires have no position; these get one, so that the shapefile has points.
    db->ExecuteDirect("UPDATE [Fire] SET [LatDD] = 34, [LatMM] = 12, [LatSS] = 25, "
                      "[LonDD] = -117, [LonMM] = 45, [LonSS] = 36 WHERE [FireID] % 3 = 0");
    auto set = std::make_unique<CFireEditSet>(db);
    set->m_strSort = "[Discovery]";
    set->Open();
    CFiresView* view = firesui::OpenFiresWindow(Manager(), std::move(set), workingSet);
    ASSERT_NE(view, nullptr);
    const fs::path shp = folder / "out" / "fires.shp";
    answers.file = shp;
    std::optional<rlim_t> room; // none: room enough
    answers.also = [&](wxDialog* dialog)
    {
        if (!dynamic_cast<CFireShapeFileExportDialog*>(dialog))
            return;
        std::optional<testsupport::ScopedFullDisk> full;
        if (room)
            full.emplace(*room);
        wxtest::Click(dialog, wxID_OK); // "Export ESRI shapefile (shp/shx/dbf)"
    };
    Front(view->GetFrame());
    ASSERT_TRUE(wxtest::SendMenu(view->GetFrame(), firecmd::ID_FIRES_EXPORT));
    wxtest::Flush();
    ASSERT_TRUE(fs::exists(shp));
    const std::string written = Read(shp);
    const std::string table = Read(fs::path(shp).replace_extension(".dbf"));
    for (const rlim_t limit : {rlim_t{0}, rlim_t{1000}, rlim_t{3000}})
    {
        SCOPED_TRACE("room for " + std::to_string(limit) + " bytes");
        room = limit;
        headless.services.ClearMessages();
        headless.services.QueueAnswer(platform::Answer::Yes); // replace the shapefile
        ASSERT_TRUE(wxtest::SendMenu(view->GetFrame(), firecmd::ID_FIRES_EXPORT));
        wxtest::Flush();
        ASSERT_EQ(headless.services.Messages().size(), 2u);
        EXPECT_TRUE(IsReplaceQuestion(headless.services.Messages()[0]));
        // The file of the set that could not be written is named.
        const std::string& told = headless.services.Messages()[1].text;
        bool named = false;
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
            named = named || told == "ERROR: Unable to write shape file:\n" +
                                         fs::path(shp).replace_extension(extension).string() +
                                         "\nDestination disk drive is full.\nThe earlier files "
                                         "of the shapefile are kept as they were.";
        EXPECT_TRUE(named) << told;
        EXPECT_EQ(Read(shp), written);
        EXPECT_EQ(Read(fs::path(shp).replace_extension(".dbf")), table);
    }
    answers.also = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The desktop's own printer, its print dialog answered with Print to File.

namespace
{

// The windows of the demo database printed by the desktop's printer.
class DesktopPrints : public DemoWindows
{
protected:
    DesktopPrints() { desktopPrinter = true; }

    void SetUp() override
    {
        DemoWindows::SetUp();
        if (!IsSkipped() && !desktop.Active())
            GTEST_SKIP() << "the toolkit's PostScript printer took the desktop's place earlier in "
                            "this program";
    }

    // Prints through a command into a file of the format ("pdf" or "ps"), answering the print
    // dialog; the file.
    fs::path PrintedToFile(wxWindow* frame, int id, const std::string& stem, const char* format,
                           wxPrintOrientation orientation = wxPORTRAIT)
    {
        const fs::path file = folder / "out" / (stem + "." + format);
        desktop.PrintInto(file, format, orientation);
        const int answered = desktop.Answered();
        Send(frame, id);
        EXPECT_EQ(desktop.Answered(), answered + 1) << stem << ": no print dialog";
        return file;
    }

    wxtest::DesktopPrintToFile desktop{ApplicationPrintData()};
};

// A text of a pocket card: its baseline, the top of its capitals and its right end.
struct CardText
{
    std::string text;
    double baseline = 0;
    double top = 0;
    double right = 0;
};

// Where each of `names` stands against its fire's value (`values`) on the lower plot of a
// pocket card whose texts are `texts`: "above", "below" or "level" (across the value's height);
// "none" for a name not drawn. The value's height is read off the lower plot's value axis, whose
// labels (the most whole numbers that end at one place) stand on their ticks.
std::vector<std::string> CardNameSides(const std::vector<CardText>& texts,
                                       const std::vector<std::string>& names,
                                       const std::vector<double>& values)
{
    std::vector<const CardText*> numbers;
    for (const CardText& t : texts)
    {
        const std::string label = printedtext::Squeezed(t.text);
        if (!label.empty() && label.find_first_not_of("-0123456789") == std::string::npos &&
            label != "-")
            numbers.push_back(&t);
    }
    const auto endingAt = [&](double right)
    {
        return std::count_if(numbers.begin(), numbers.end(),
                             [right](const CardText* t)
                             { return std::abs(t->right - right) < 1.5; });
    };
    double axisEnd = 0;
    for (const CardText* t : numbers)
        if (endingAt(t->right) > endingAt(axisEnd))
            axisEnd = t->right;
    std::map<double, double> axis; // value -> its height on the lower plot
    for (const CardText* t : numbers)
        if (std::abs(t->right - axisEnd) < 1.5)
        {
            const double value = std::stod(printedtext::Squeezed(t->text));
            axis[value] = std::max(axis[value], t->baseline);
        }
    std::vector<std::string> sides;
    if (axis.size() < 2)
        return sides;
    const auto [v0, y0] = *axis.begin();
    const auto [v1, y1] = *axis.rbegin();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const double y = y0 + (values[i] - v0) * (y1 - y0) / (v1 - v0);
        const auto name = std::find_if(texts.begin(), texts.end(),
                                       [&](const CardText& t)
                                       { return printedtext::Squeezed(t.text) == names[i]; });
        sides.push_back(name == texts.end()   ? "none"
                        : name->baseline <= y ? "above"
                        : name->top >= y      ? "below"
                                              : "level");
    }
    return sides;
}

// The texts of the card as the screen's window draws it.
std::vector<CardText> ScreenCardTexts(const CPocketCardView& card)
{
    wxtest::ScreenMeasuredCanvas screen(kPocketCardScreenSize);
    card.Draw(screen, {0, 0, kPocketCardScreenSize.width, kPocketCardScreenSize.height});
    std::vector<CardText> texts;
    for (const graphs::DrawOp& op : screen.OpsOf(graphs::DrawOp::Kind::Text))
    {
        const graphs::Point at = graphs::TextTopLeft(op.points[0], op.extent, op.align, 0.0);
        const graphs::Rect box = canvasboxes::TextBox(op);
        texts.push_back({op.text, at.y + op.extent.height - op.extent.descent + 0.0, box.top + 0.0,
                         box.right + 0.0});
    }
    return texts;
}

// The texts of the first page of a PDF file of the desktop's printer, which sets each character
// apart: the characters of a font on one baseline, each beginning where the one before ends,
// are one text.
std::vector<CardText> PrintedCardTexts(const fs::path& pdf)
{
    const std::vector<std::vector<printedtext::Run>> pages = printedtext::PrintedRuns(pdf);
    std::vector<CardText> texts;
    if (pages.empty())
        return texts;
    std::vector<printedtext::Run> runs = pages[0];
    std::stable_sort(runs.begin(), runs.end(),
                     [](const printedtext::Run& a, const printedtext::Run& b)
                     { return std::lround(a.baseline) < std::lround(b.baseline); });
    const printedtext::Run* last = nullptr;
    for (const printedtext::Run& r : runs)
    {
        if (last && std::abs(r.baseline - last->baseline) < 0.5 && r.size == last->size &&
            std::abs(r.left - last->right) < 0.3 * r.size)
        {
            texts.back().text += r.text;
            if (r.text != " ")
                texts.back().right = r.right;
        }
        else // the capitals about three quarters of the font's size high
            texts.push_back({r.text, r.baseline, r.baseline - 0.75 * r.size, r.right});
        last = &r;
    }
    return texts;
}

// The messages logged while it lives.
class LoggedMessages : public wxLog
{
public:
    LoggedMessages() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LoggedMessages() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::string> errors;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Error)
            errors.push_back(text.utf8_string());
    }

private:
    wxLog* m_previous;
};

} // namespace

// Printed by the desktop's printer into a PDF file, landscape pages have half-inch margins on
// every side as portrait pages do: the printer starts a landscape page's drawing further right
// than it says, and the drawings and reports had 58 points on the left and 15 on the right.
TEST_F(DesktopPrints, PrintToFileKeepsHalfInchMarginsInEitherOrientation)
{
    wxWindow* statistics = StatisticsGraphWindow(Run({14}));
    ASSERT_NE(statistics, nullptr);
    const fs::path graph =
        PrintedToFile(statistics, graphcmd::ID_PRINT_GRAPH, "desktop-stats", "pdf");
    EXPECT_TRUE(printedtext::PaperOf(graph).landscape);
    ExpectInsideMargins(graph, true, "the statistics graph");
    CPocketCardView* card = apptest::ShowTanbarkPocketCard(Run({12}), db);
    ASSERT_NE(card, nullptr);
    ExpectInsideMargins(PrintedToFile(card->GetFrame(), wxID_PRINT, "desktop-card", "pdf"), true,
                        "the pocket card");

    ExpectSummaryAndReportInsideMargins(
        [this](wxWindow* frame, int id, const std::string& stem, wxPrintOrientation orientation)
        { return PrintedToFile(frame, id, "desktop-" + stem, "pdf", orientation); });
}

// A pocket card printed by the desktop's printer into a PDF file has each fire's name where the
// screen's card has it against the fire's marker: placed on the printed card's own proportions,
// a name printed beside its marker or under it (over the curves) where the screen has it above.
// Fires on days 0, 2 and 5 of a stretch, the second a little above the others: on the curve in
// April, and low on the plot in July.
TEST_F(DesktopPrints, PocketCardPrintsTheFireNamesWhereTheScreenHasThem)
{
    const std::vector<std::string> names = {"Station", "Bobcat", "Sayre"};
    const struct
    {
        int month, day;
        std::optional<double> value; // on the curve without one
    } cases[] = {{4, 3, std::nullopt}, {7, 5, 5.0}};
    const std::shared_ptr<CClimAnalysis> run = Run({12});
    for (const auto& c : cases)
    {
        const COleDateTime first(2001, c.month, c.day, 0, 0, 0);
        SCOPED_TRACE(first.Format("%m/%d"));
        std::vector<double> values;
        const auto fires = [&](CPocketCardOptions& options)
        {
            std::string* name[] = {&options.m_strFire1, &options.m_strFire2, &options.m_strFire3};
            COleDateTime* date[] = {&options.m_dtFire1Date, &options.m_dtFire2Date,
                                    &options.m_dtFire3Date};
            double* value[] = {&options.m_dFire1Value, &options.m_dFire2Value,
                               &options.m_dFire3Value};
            const int days[] = {0, 2, 5};
            for (std::size_t i = 0; i < 3; ++i)
            {
                *name[i] = names[i];
                *date[i] = first + COleDateTimeSpan(days[i], 0, 0, 0);
                *value[i] = c.value.value_or(GetValueOnDate(*run, 12, *date[i])) + (i == 1 ? 3 : 0);
                values.push_back(*value[i]);
            }
        };
        CPocketCardView* card = apptest::ShowTanbarkPocketCard(run, db, fires);
        ASSERT_NE(card, nullptr);
        const std::vector<std::string> onScreen =
            CardNameSides(ScreenCardTexts(*card), names, values);
        ASSERT_EQ(onScreen.size(), names.size()) << "no value axis on the screen's card";
        const fs::path pdf = PrintedToFile(card->GetFrame(), wxID_PRINT, "card-fire-names", "pdf");
        EXPECT_EQ(CardNameSides(PrintedCardTexts(pdf), names, values), onScreen);
        card->GetFrame()->Destroy();
        wxtest::Flush();
    }
}

// The same through the desktop's printer and its print dialog, printing into PDF files.
TEST_F(DesktopPrints, RecordPreviewCountsThePrintedPagesAndClosesFromItsTitleBar)
{
    wxWindow* observations = TanbarkObservations2008();
    ASSERT_NE(observations, nullptr);
    for (const wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE})
    {
        const std::string name = orientation == wxPORTRAIT ? "portrait" : "landscape";
        SCOPED_TRACE(name);
        const fs::path pdf = folder / "out" / ("preview-" + name + ".pdf");
        desktop.PrintInto(pdf, "pdf", orientation);
        const int answered = desktop.Answered();
        const auto [pages, closed] = PreviewThenPrintRecords(observations, wxobscmd::ID_PRINT);
        EXPECT_EQ(desktop.Answered(), answered + 1) << "no print dialog";
        EXPECT_TRUE(closed) << "the preview stayed open";
        EXPECT_GT(pages, 1);
        EXPECT_EQ(printedtext::PageCount(pdf), pages);
    }
}

// The fire records and the observations printed twice in a row through the desktop's print
// dialog, on portrait and at once on landscape paper: each print is whole, on its paper. The
// second print once ended the program inside the toolkit, and the sanitized run found memory
// used after it was freed in the print dialog.
TEST_F(DesktopPrints, RecordsPrintTwiceInARowPortraitThenLandscape)
{
    auto fires = std::make_unique<CFireEditSet>(db);
    fires->m_strSort = "[Discovery]";
    fires->Open();
    CFiresView* firesView = firesui::OpenFiresWindow(Manager(), std::move(fires), workingSet);
    ASSERT_NE(firesView, nullptr);
    wxWindow* observations = TanbarkObservations2008();
    ASSERT_NE(observations, nullptr);
    answers.recordOptions = true;
    const std::pair<const char*, std::pair<wxWindow*, int>> windows[] = {
        {"fires", {firesView->GetFrame(), firecmd::ID_FIRES_PRINT}},
        {"observations", {observations, wxobscmd::ID_PRINT}}};
    for (const auto& [what, command] : windows)
        for (const wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE})
        {
            const std::string name =
                std::string(what) + (orientation == wxPORTRAIT ? "-portrait" : "-landscape");
            SCOPED_TRACE(name);
            const fs::path pdf =
                PrintedToFile(command.first, command.second, "twice-" + name, "pdf", orientation);
            EXPECT_EQ(printedtext::PaperOf(pdf).landscape, orientation == wxLANDSCAPE);
            EXPECT_GT(printedtext::PageCount(pdf), 0);
        }
}

// Print to File onto a full disk, in PDF and in PostScript, from a report, a statistics graph
// and a pocket card: the failure is told and no file is left (an empty one was), and a file that
// was there keeps what it held.
TEST_F(DesktopPrints, FailedPrintToFileLeavesNoFile)
{
    const std::vector<PrintCommand> prints = ReportGraphAndCardPrints();
    ASSERT_EQ(prints.size(), 3u);
    int step = 0;
    for (const auto& print : prints)
        for (const char* format : {"pdf", "ps"})
            for (const bool existing : {false, true})
            {
                SCOPED_TRACE(print.what + " as " + format + (existing ? ", over a file" : ""));
                const fs::path file =
                    folder / "out" /
                    ((existing ? "kept-" : "full-") + std::to_string(++step) + "." + format);
                if (existing)
                    std::ofstream(file) << "kept\n";
                desktop.PrintInto(file, format);
                Front(print.frame);
                headless.services.ClearMessages();
                // The file that is there is to be replaced: Yes to the program's own question.
                if (existing)
                    headless.services.QueueAnswer(platform::Answer::Yes);
                LoggedMessages logged;
                {
                    testsupport::ScopedFullDisk full;
                    ASSERT_TRUE(full.Active());
                    EXPECT_TRUE(wxtest::SendMenu(print.frame, print.id));
                    wxtest::Flush();
                }
                if (existing)
                {
                    EXPECT_EQ(Read(file), "kept\n");
                    fs::remove(file);
                }
                else
                    EXPECT_FALSE(fs::exists(file)) << fs::file_size(file) << " bytes left";
                // Told by the desktop's printer, with the system's cause, or, where the printer
                // took its empty file for printed, as a full disk.
                std::vector<std::string> told = logged.errors;
                for (const auto& message : headless.services.Messages())
                    told.push_back(message.text);
                EXPECT_TRUE(std::any_of(told.begin(), told.end(),
                                        [](const std::string& text)
                                        {
                                            return text.find("Error while printing: ") !=
                                                       std::string::npos ||
                                                   text == "Destination disk drive is full.";
                                        }))
                    << "the failure was not told";
            }
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        ADD_FAILURE() << "left behind: " << entry.path().filename().string();
}

// Print to File of the desktop's print dialog onto a file that is there: the program's own
// question comes before a page is made (the dialog's own question has Replace as its default),
// and its default, No, cancels the job and keeps the file as it was.
TEST_F(DesktopPrints, PrintToFileOverAFileAsksTheProgramsQuestion)
{
    const std::vector<PrintCommand> prints = ReportGraphAndCardPrints();
    ASSERT_EQ(prints.size(), 3u);
    const fs::path kept = folder / "out" / "kept.pdf";
    std::ofstream(kept) << "kept\n";
    for (const auto& print : {prints[0], prints[1]})
    {
        SCOPED_TRACE(print.what);
        desktop.PrintInto(kept, "pdf");
        Front(print.frame);
        headless.services.ClearMessages();
        EXPECT_TRUE(wxtest::SendMenu(print.frame, print.id));
        wxtest::Flush();
        const auto& messages = headless.services.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0].text, kept.string() + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(messages[0].buttons, platform::Buttons::YesNoDefaultNo);
        EXPECT_EQ(messages[0].answer, platform::Answer::No);
        EXPECT_EQ(Read(kept), "kept\n");
    }
    fs::remove(kept);
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        ADD_FAILURE() << "left behind: " << entry.path().filename().string();
}

// The second Print to File of a process: its dialog offers the file the user chose the first time,
// never the program's own file of the first job (a "pages.pdf" in a folder of the program's that is
// gone by then, named through the program's descriptor), and printing there asks the program's
// question about the user's file.
TEST_F(DesktopPrints, TheSecondPrintToFileOffersTheUsersFileNeverTheProgramsOwn)
{
    const std::vector<PrintCommand> prints = ReportGraphAndCardPrints();
    ASSERT_EQ(prints.size(), 3u);
    const fs::path first = PrintedToFile(prints[0].frame, prints[0].id, "first", "pdf");
    ASSERT_GT(printedtext::PageCount(first), 0);
    const std::string printed = Read(first);
    gchar* uri = g_filename_to_uri(first.c_str(), nullptr, nullptr);
    const std::string chosen = uri ? uri : "";
    g_free(uri);
    for (const auto& print : {prints[0], prints[1]})
    {
        SCOPED_TRACE(print.what);
        // No file given this time: the dialog shows what the last job left.
        EXPECT_EQ(ApplicationPrintData().GetFilename().utf8_string().find("/proc/self/fd"),
                  std::string::npos)
            << ApplicationPrintData().GetFilename().utf8_string();
        const int answered = desktop.Answered();
        Front(print.frame);
        headless.services.ClearMessages();
        EXPECT_TRUE(wxtest::SendMenu(print.frame, print.id));
        wxtest::Flush();
        ASSERT_EQ(desktop.Answered(), answered + 1) << "no print dialog";
        EXPECT_EQ(desktop.Offered().back(), chosen);
        const auto& messages = headless.services.Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0].text, first.string() + " already exists.\nDo you want to replace it?");
        EXPECT_EQ(Read(first), printed);
    }
}

// Print to File of the desktop's print dialog, given the open database, its write-ahead log or
// the database through a link, is refused by name once the dialog has named the file: the job is
// cancelled before a page is written, and the database opens afterwards with its rows (it became
// a PDF).
TEST_F(DesktopPrints, PrintToFileRefusesTheOpenDatabase)
{
    const std::vector<PrintCommand> prints = ReportGraphAndCardPrints();
    ASSERT_EQ(prints.size(), 3u);
    const fs::path own = db->GetPath();
    fs::path wal = own;
    wal += "-wal";
    const fs::path link = folder / "out" / "link.cvr";
    fs::create_symlink(own, link);
    const auto rows = [&]
    {
        std::string count;
        db->QueryScalar("SELECT count(*) FROM [WXObs]", count);
        return count;
    };
    const std::string before = rows();
    for (const auto& print : {prints[0], prints[1]})
        for (const fs::path& target : {own, wal, link})
        {
            SCOPED_TRACE(print.what + " into " + target.string());
            desktop.PrintInto(target, "pdf");
            Front(print.frame);
            headless.services.ClearMessages();
            const int answered = desktop.Answered();
            EXPECT_TRUE(wxtest::SendMenu(print.frame, print.id));
            wxtest::Flush();
            EXPECT_EQ(desktop.Answered(), answered + 1) << "no print dialog";
            const auto& messages = headless.services.Messages();
            EXPECT_TRUE(std::any_of(
                messages.begin(), messages.end(),
                [&](const platform::RecordedMessage& m)
                { return m.text.rfind("Cannot write to\n" + target.string() + "\n", 0) == 0; }))
                << "not refused by name";
        }
    CMainFrame::Get()->CloseAllWindows();
    wxtest::Flush();
    EXPECT_TRUE(fs::is_symlink(link));
    CDatabase check;
    check.Open(own, true, true);
    std::string count;
    EXPECT_TRUE(check.QueryScalar("SELECT count(*) FROM [WXObs]", count));
    EXPECT_EQ(count, before);
    fs::remove(link);
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        ADD_FAILURE() << "left behind: " << entry.path().filename().string();
}

// Print to File of the desktop's print dialog onto a file that is there, while another program
// swaps the file's name for a link to the open database (the file itself kept under another
// name): while the job prints (the desktop writes its pages into a file of the program's own, not
// the chosen one) or exactly before the pages take the chosen name. The database is never
// written into, the user's earlier file is whole where the other program put it, the failure is
// told by name, and nothing of the job is left.
TEST_F(DesktopPrints, PrintToFileNeverWritesANameSwappedForTheOpenDatabase)
{
    const std::vector<PrintCommand> prints = ReportGraphAndCardPrints();
    ASSERT_EQ(prints.size(), 3u);
    const fs::path own = db->GetPath();
    const auto rows = [&]
    {
        std::string count;
        db->QueryScalar("SELECT count(*) FROM [WXObs]", count);
        return count;
    };
    const std::string before = rows();
    const fs::path out = folder / "out";
    const fs::path kept = out / "kept.pdf", swap = out / "swap.pdf";
    for (const platform::WriteStep step : {platform::WriteStep::Fill, platform::WriteStep::Place})
    {
        SCOPED_TRACE(step == platform::WriteStep::Fill ? "while it prints" : "before it is placed");
        std::ofstream(kept) << "kept\n";
        fs::create_symlink(own, swap);
        desktop.PrintInto(kept, "pdf");
        Front(prints[0].frame);
        headless.services.ClearMessages();
        // The file that is there is to be replaced: Yes to the program's own question.
        headless.services.QueueAnswer(platform::Answer::Yes);
        {
            testsupport::WriteStepRacer racer(
                step,
                [&](int, const std::string&, const std::string&)
                { ::renameat2(AT_FDCWD, kept.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE); },
                [&](const std::string&, const std::string& to)
                { return to == kept.string() || to == kept.filename().string(); });
            EXPECT_TRUE(wxtest::SendMenu(prints[0].frame, prints[0].id));
            wxtest::Flush();
            EXPECT_EQ(racer.Done(), 1);
        }
        const auto& messages = headless.services.Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                [&](const platform::RecordedMessage& m) {
                                    return m.text.rfind("Cannot write to\n" + kept.string() + "\n",
                                                        0) == 0;
                                }))
            << "not told by name";
        EXPECT_TRUE(fs::is_symlink(kept));
        EXPECT_EQ(Read(swap), "kept\n");
        EXPECT_EQ(rows(), before);
        fs::remove(kept);
        fs::remove(swap);
        for (const auto& entry : fs::directory_iterator(out))
            ADD_FAILURE() << "left behind: " << entry.path().filename().string();
    }
    CMainFrame::Get()->CloseAllWindows();
    wxtest::Flush();
    CDatabase check;
    check.Open(own, true, true);
    std::string count, sound;
    EXPECT_TRUE(check.QueryScalar("SELECT count(*) FROM [WXObs]", count));
    EXPECT_EQ(count, before);
    EXPECT_TRUE(check.QueryScalar("PRAGMA quick_check", sound));
    EXPECT_EQ(sound, "ok");
}

// Columns sized in pixels for another desktop's fonts cut their texts here ("1 Lightni",
// "HELDOUT RIDC"): the fires browser, the station grid and the run lists of the batch and
// saved-run dialogs open wide enough for what their first rows show.
TEST_F(GridColumns, OpenWideEnoughForTheirTexts)
{
    // The cells of the first rows whose text, as the grid draws it, is wider than its column.
    const auto cut = [](wxGrid& grid, int rows)
    {
        std::vector<std::string> out;
        wxClientDC dc(&grid);
        for (int r = 0; r < std::min(rows, grid.GetNumberRows()); ++r)
            for (int c = 0; c < grid.GetNumberCols(); ++c)
            {
                const wxGridCellAttrPtr attr = grid.GetOrCreateCellAttrPtr(r, c);
                const wxGridCellRendererPtr renderer = attr->GetRendererPtr(&grid, r, c);
                if (renderer->GetBestSize(grid, *attr, dc, r, c).GetWidth() > grid.GetColSize(c))
                    out.push_back(grid.GetCellValue(r, c).utf8_string() + " in " +
                                  grid.GetColLabelValue(c).utf8_string());
            }
        return out;
    };

    auto fires = std::make_unique<CFireEditSet>(db);
    fires->m_strSort = "[Discovery]";
    fires->Open();
    CFiresView* browser = firesui::OpenFiresWindow(Manager(), std::move(fires), workingSet);
    ASSERT_TRUE(browser && browser->Grid());
    EXPECT_EQ(cut(*browser->Grid(), 200), std::vector<std::string>{});

    CCorvathView* view = CCorvathView::Of(database);
    ASSERT_TRUE(view && view->m_grid);
    EXPECT_GT(view->m_grid->GetNumberRows(), 0);
    EXPECT_EQ(cut(*view->m_grid, 50), std::vector<std::string>{});

    wxDialog dialog(CMainFrame::Get(), wxID_ANY, "Runs");
    auto* runs = new wxGrid(&dialog, wxID_ANY);
    runs->CreateGrid(0, 0);
    savedruns::RunListRow row;
    row.runID = 1234;
    row.hasRunID = true;
    row.sigStation = "SIG - WA RAWS";
    row.years = "1986 - 2019";
    row.annualFilter = "January 1 - December 31";
    row.description = "Climatology";
    row.createdOn = "2024/06/30-14:05:59";
    row.lastRun = "2024/07/01-09:00:00";
    runsui::FillRunGrid(runs, {row}, "Include?", {true});
    const std::vector<std::string> description = {"Climatology in Description"};
    std::vector<std::string> runsCut = cut(*runs, 1);
    std::erase(runsCut, description.front()); // the description keeps its own width
    EXPECT_EQ(runsCut, std::vector<std::string>{});
}

// The identifying columns of the record grids stay in view when they scroll sideways: the toolkit
// freezes columns only in a grid with rows that is wide enough to show them, which none is when
// it is made; each grid freezes them once it has its size on the screen (they were never frozen
// in the station grid, which had no rows yet, nor in a window that was slow to get its size).
TEST_F(GridColumns, RecordGridsKeepTheirLeadingColumnsInView)
{
    auto fires = std::make_unique<CFireEditSet>(db);
    fires->m_strSort = "[Discovery]";
    fires->Open();
    CFiresView* browser = firesui::OpenFiresWindow(Manager(), std::move(fires), workingSet);
    ASSERT_TRUE(browser && browser->Grid());
    wxWindow* observations = TanbarkObservations2008();
    ASSERT_NE(observations, nullptr);
    CWeatherView* weather = nullptr;
    for (wxDocument* doc : Manager()->GetDocumentsVector())
        if (auto* shown = dynamic_cast<CWeatherView*>(doc->GetFirstView());
            shown && shown->GetFrame() == observations)
            weather = shown;
    ASSERT_TRUE(weather && weather->Grid());
    CCorvathView* view = CCorvathView::Of(database);
    ASSERT_TRUE(view && view->m_grid);
    const struct
    {
        const char* name;
        wxWindow* window;
        wxGrid* grid;
        int frozen;
    } cases[] = {{"fires browser", browser->GetFrame(), browser->Grid(), 1},
                 {"weather observations", observations, weather->Grid(), 3},
                 {"station grid", view->GetFrame(), view->m_grid, 1}};
    for (const auto& c : cases)
    {
        Front(c.window); // shown, and settled at its size
        ASSERT_GT(c.grid->GetNumberRows(), 0) << c.name;
        EXPECT_EQ(c.grid->GetNumberFrozenCols(), c.frozen) << c.name;
        EXPECT_EQ(c.grid->GetNumberFrozenRows(), 0) << c.name;
        // A click reaches the cell it is on, in the frozen columns and beside them.
        for (int col : {c.frozen - 1, c.frozen + 1})
        {
            wxtest::ClickCell(c.grid, 0, col);
            wxtest::Flush();
            if (c.grid->IsCellEditControlEnabled())
                c.grid->DisableCellEditControl();
            EXPECT_EQ(c.grid->GetGridCursorCol(), col) << c.name;
        }
    }
}

// With more than nine windows open the Window menu ends with More Windows..., which chooses
// among all of them.
TEST_F(WindowMenu, MoreWindowsReachesEveryWindow)
{
    std::vector<wxWindow*> reports;
    for (int i = 0; i < 11; ++i)
    {
        wxDocument* doc = OpenTextReport(Report("CVR1000" + std::to_string(i) + ".txt", "report\n"),
                                         true, "Report " + std::to_string(i + 1));
        ASSERT_NE(doc, nullptr);
        reports.push_back(doc->GetFirstView()->GetFrame());
        wxtest::Flush(); // the menu lists the windows in the order they opened
    }
    CMainFrame* main = CMainFrame::Get();
    wxtest::Flush();
    main->UpdateWindowMenu();
    wxMenuBar* bar = main->GetMenuBar();
    wxMenu* window = bar->GetMenu(bar->FindMenu("Window"));
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window->FindItem(cmd::ID_WINDOW_LIST_FIRST + cmd::kWindowListLength - 1), nullptr);
    ASSERT_NE(window->FindItem(cmd::ID_WINDOW_MORE), nullptr);
    EXPECT_EQ(window->FindItem(cmd::ID_WINDOW_MORE)->GetItemLabelText(), "More Windows...");

    // Choosing the last report (the database's window is listed first) brings it to the front.
    answers.choice = 11;
    wxCommandEvent more(wxEVT_MENU, cmd::ID_WINDOW_MORE);
    main->ProcessWindowEvent(more);
    wxtest::Flush();
    EXPECT_EQ(answers.titles.back(), "Select Window");
    EXPECT_EQ(main->GetActiveChild(), reports.back());
}
