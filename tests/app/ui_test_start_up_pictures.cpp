// The pictures of the program folder as the workbench's own start-up loads them (the shell's
// window tests start it on the program folder with its bitmaps; nothing here hands pictures
// over): the pocket card's red, yellow and green bands in both plots and the check marks of its
// reminders, on screen, in File > Save As, on the page of File > Print, in the batch window's
// Pocket Card tab and in a batch's auto-saved card, checked in the pixels; and the background
// picture of the document area, back after the last document window closes.
//
// On a copy of the demo database: TANBARK (045421), 1986-2019, energy release component, with
// three fires of 2008 a few days apart. With CORVATH_SHOT_DIR set the windows are saved there.
#include "tests/app/window_makers.h"
#include "tests/support/demo_copy.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include "app/BatchWindow.h"
#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/TextPrintout.h"
#include "db/Database.h"
#include "db/WorkingSet.h"
#include "platform/Headless.h"
#include "projections/PocketCard.h"
#include "projections/PocketCardSet.h"
#include "projections/PocketCardSettings.h"
#include "projections/ui/PocketCardDialog.h"
#include "projections/ui/PocketCardWindow.h"
#include "runs/QuickBatch.h"
#include "runs/SavedRunAdmin.h"
#include "runs/ui/SavedRunDialogs.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/generic/prntdlgg.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/prntbase.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

CCorvathApp& App()
{
    return *dynamic_cast<CCorvathApp*>(wxTheApp);
}

// Sends a command to the main frame as its menu item does.
void Command(int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(CMainFrame::Get());
    CMainFrame::Get()->ProcessWindowEvent(command);
    wxtest::Flush();
}

// What a window shows on the screen.
wxImage OnScreen(wxWindow* window, wxSize size = wxDefaultSize)
{
    window->Refresh();
    wxtest::Settle(window); // drawn again
    if (size == wxDefaultSize)
        size = window->GetClientSize();
    wxBitmap bitmap(size);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC screen(window);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// The colours of the band pictures and the check mark: a red band runs from a light red to a
// pale orange, the yellow band is pale yellow, a green band runs from pale yellow to a light
// green, the check mark is a darker green. White paper and black or blue curves are none of them.
bool Reddish(unsigned char r, unsigned char g, unsigned char b)
{
    return r >= 235 && g < 185 && b < 130;
}
bool Yellowish(unsigned char r, unsigned char g, unsigned char b)
{
    return r >= 230 && g >= 205 && b < 140;
}
bool Greenish(unsigned char r, unsigned char g, unsigned char b)
{
    return g >= 200 && r < 215 && b < 150;
}
bool CheckGreen(unsigned char r, unsigned char g, unsigned char b)
{
    return r < 90 && g > 130 && b < 110;
}

struct Shares
{
    double red = 0, yellow = 0, green = 0, check = 0;
};

Shares ColoursIn(const wxImage& image, const wxRect& area)
{
    Shares s;
    long n = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y)
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
        {
            if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
                continue;
            const unsigned char r = image.GetRed(x, y), g = image.GetGreen(x, y),
                                b = image.GetBlue(x, y);
            ++n;
            s.red += Reddish(r, g, b);
            s.yellow += Yellowish(r, g, b);
            s.green += Greenish(r, g, b);
            s.check += CheckGreen(r, g, b);
        }
    if (n > 0)
    {
        s.red /= n;
        s.yellow /= n;
        s.green /= n;
        s.check /= n;
    }
    return s;
}

// The card drawn into W x H: both plots carry their three bands (70 % red from the top, 10 %
// yellow, 20 % green for the energy release component) and the first reminder its check mark.
void ExpectBandsAndChecks(const wxImage& image, int W, int H, const std::string& what)
{
    SCOPED_TRACE(what);
    ASSERT_TRUE(image.IsOk());
    ASSERT_GE(image.GetWidth(), W);
    ASSERT_GE(image.GetHeight(), H);
    const int hw = W / 2, hh = H / 2, wr = W - hw, hb = H - hh;
    const int xL = hw / 9, xR = 8 * (hw / 9);
    struct Plot
    {
        const char* name;
        int top, bottom;
    };
    for (const Plot& plot : {Plot{"upper plot", hh / 7, 6 * (hh / 7)},
                             Plot{"lower plot", hh + hb / 7, hh + 6 * (hb / 7)}})
    {
        const int height = plot.bottom - plot.top;
        const int redEnd = plot.top + height * 70 / 100;
        const int yellowEnd = redEnd + height * 10 / 100;
        // A margin inside each band keeps the frame and the band edges out.
        const Shares red =
            ColoursIn(image, wxRect(wxPoint(xL + 3, plot.top + 3), wxPoint(xR - 3, redEnd - 3)));
        const Shares yellow =
            ColoursIn(image, wxRect(wxPoint(xL + 3, redEnd + 2), wxPoint(xR - 3, yellowEnd - 2)));
        const Shares green = ColoursIn(
            image, wxRect(wxPoint(xL + 3, yellowEnd + 3), wxPoint(xR - 3, plot.bottom - 3)));
        EXPECT_GT(red.red, 0.35) << plot.name;
        EXPECT_GT(yellow.yellow, 0.25) << plot.name;
        EXPECT_GT(green.green, 0.25) << plot.name;
    }
    // The bullet boxes of the reminders, one under the other from the first: four check marks
    // (the variable's description, the wind note, local conditions and the forecasts).
    const int xs = hw + wr / 16, y0 = hh + hb / 12;
    const Shares first =
        ColoursIn(image, wxRect(wxPoint(xs, y0 + 1), wxPoint(xs + wr / 40, y0 + hb / 25)));
    EXPECT_GT(first.check, 0.1) << "no check mark before the first reminder";
    int marks = 0;
    bool inMark = false;
    for (int y = y0 + 1; y < hh + hb / 2; ++y)
    {
        const bool ink =
            ColoursIn(image, wxRect(wxPoint(xs, y), wxPoint(xs + wr / 40, y))).check > 0;
        marks += ink && !inMark;
        inMark = ink;
    }
    EXPECT_EQ(marks, 4);
}

// Answers a file dialog with a path, as a user types it, and a print dialog with OK.
class DialogAnswers : public wxModalDialogHook
{
public:
    explicit DialogAnswers(fs::path file) : m_file(std::move(file)) { Register(); }
    ~DialogAnswers() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<wxGenericPrintDialog*>(dialog))
            return wxID_OK;
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (!files)
            return wxID_NONE;
        const wxString path = wxString::FromUTF8(m_file.string());
        files->SetPath(path);
        wxtest::PumpUntil([&] { return files->GetPath() == path; });
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    fs::path m_file;
};

// A printed landscape page (PostScript, letter paper) as a picture, through Ghostscript at 72
// dots per inch; the turned page is moved back onto the paper by the paper's width.
wxImage PrintedPage(const fs::path& ps)
{
    const fs::path png = fs::path(ps).replace_extension(".png");
    const std::string command =
        "gs -q -dNOPAUSE -dBATCH -dSAFER -dFirstPage=1 -dLastPage=1 -sDEVICE=png16m -r72 "
        "-sOutputFile='" +
        png.string() + "' -c '<</PageOffset [612 0]>> setpagedevice' -f '" + ps.string() +
        "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return wxImage();
    return wxImage(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
}

class StartUpPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!dynamic_cast<CCorvathApp*>(wxTheApp) || !CMainFrame::Get())
            GTEST_SKIP() << "needs the workbench";
        folder = wxtest::CopyDemoDatabase("corvath_start_pictures_");
        ASSERT_FALSE(folder.empty());
        file = folder / "Demo.cvr";
        CDatabase db;
        db.Open(file);
        db.ExecuteDirect("UPDATE [cvrDescription] SET [SIG/Station] = '045421', [StartYear] = "
                         "1986, [EndYear] = 2019, [StartMonth] = 'January', [EndMonth] = "
                         "'December', [StartDay] = 1, [EndDay] = 31, [PeriodLength] = '1'");
        db.ExecuteDirect("UPDATE [cvrOpts] SET [RunSaveOn] = 1");
        db.Close();
        // Room for the whole card in its window.
        CMainFrame::Get()->SetSize(1200, 900);
        wxtest::Flush();
    }
    void TearDown() override
    {
        if (!CMainFrame::Get())
            return;
        CMainFrame::Get()->CloseAllWindows();
        wxtest::Flush();
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path(), ignored);
        if (!folder.empty())
            fs::remove_all(folder, ignored);
    }

    CDatabaseDocument* Open()
    {
        auto* doc = dynamic_cast<CDatabaseDocument*>(App().OpenDatabase(file));
        wxtest::Flush();
        return doc;
    }

    // The station's card settings: the energy release component, with three fires of 2008
    // whose names would cover each other at their markers.
    static void CardSettings(CDatabase& db)
    {
        CPocketCardSet settings(&db);
        settings.FindOrCreate("045421");
        settings.Close();
        db.ExecuteDirect("UPDATE [cvrPocketCard] SET [Index] = 'Energy Release Component', "
                         "[FireDangerArea] = 'Tanbark Flat', [Year1] = 2008, [Year2] = 2007, "
                         "[Fire1] = 'Station', [Fire1Date] = '2008-08-26 00:00:00', "
                         "[Fire2] = 'Sayre', [Fire2Date] = '2008-08-28 00:00:00', "
                         "[Fire3] = 'Freeway', [Fire3Date] = '2008-08-30 00:00:00' "
                         "WHERE [SIG/Station] = '045421'");
    }

    platform::ScopedHeadless headless;
    fs::path folder;
    fs::path file;
};

template <class Document> Document* FirstDocument()
{
    for (wxDocument* doc : App().GetDocManager()->GetDocumentsVector())
        if (auto* typed = dynamic_cast<Document*>(doc))
            return typed;
    return nullptr;
}

// Whether the document area shows the background picture: its evening sky at the top, its
// darkest ridge at the bottom (a white or grey area shows neither).
::testing::AssertionResult BackgroundShows(const char* when)
{
    CMainFrame* main = CMainFrame::Get();
    main->Refresh();
    wxtest::Settle(main); // drawn again
    const wxRect area = main->GetClientWindow()->GetRect();
    if (area.width < 100 || area.height < 100)
        return ::testing::AssertionFailure() << when << ": no document area";
    wxBitmap shown(area.GetSize());
    {
        wxMemoryDC memory(shown);
        wxClientDC screen(main);
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    if (const char* dir = std::getenv("CORVATH_SHOT_DIR"))
        shown.SaveFile(wxString::FromUTF8(
                           (fs::path(dir) / (std::string("background_") + when + ".png")).string()),
                       wxBITMAP_TYPE_PNG);
    const wxImage image = shown.ConvertToImage();
    const int x = area.width / 2, bottom = area.height - 3;
    if (image.GetRed(x, 2) < image.GetBlue(x, 2) && image.GetBlue(x, bottom) < 110 &&
        image.GetGreen(x, bottom) > image.GetBlue(x, bottom))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << when << ": the area shows rgb(" << int(image.GetRed(x, 2)) << ","
           << int(image.GetGreen(x, 2)) << "," << int(image.GetBlue(x, 2))
           << ") at the top and rgb(" << int(image.GetRed(x, bottom)) << ","
           << int(image.GetGreen(x, bottom)) << "," << int(image.GetBlue(x, bottom))
           << ") at the bottom";
}

} // namespace

// Weather > Pocket Card in the database window: the card on screen and its File > Save As image.
TEST_F(StartUpPictures, PocketCardWindowShowsBandsAndChecksOnScreenAndSaved)
{
    CDatabaseDocument* database = Open();
    ASSERT_NE(database, nullptr);
    CardSettings(*database->WorkingSet()->m_pDatabase);
    wxtest::When<CPocketCardDialog>(
        [](CPocketCardDialog& dialog)
        {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.ProcessWindowEvent(ok);
            if (dialog.IsModal())
            {
                ADD_FAILURE() << "the pocket card dialog refused OK";
                dialog.EndModal(wxID_CANCEL);
            }
        });
    Command(cmd::ID_POCKET_CARD);
    auto* card = FirstDocument<CPocketCardDoc>();
    ASSERT_NE(card, nullptr);
    auto* view = dynamic_cast<CPocketCardView*>(card->GetFirstView());
    ASSERT_NE(view, nullptr);
    wxWindow* frame = view->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(CMainFrame::FrameClassName(frame), "CPocketCardFrame");
    ASSERT_TRUE(wxtest::Settle(view->Pane())); // the window at its size on the screen
    ASSERT_GE(view->Pane()->GetClientSize().x, kPocketCardScreenSize.width);
    ASSERT_GE(view->Pane()->GetClientSize().y, kPocketCardScreenSize.height);
    wxtest::Shoot(view->Pane(), "start_up_card_window.png");
    ExpectBandsAndChecks(OnScreen(view->Pane()), kPocketCardScreenSize.width,
                         kPocketCardScreenSize.height, "on screen");

    // File > Save As and File > Print, sent as the menu sends them; the toolkit's PostScript
    // printer prints into a file.
    const fs::path saved = folder / "card.png";
    const fs::path printed = folder / "card.ps";
    if (!dynamic_cast<wxNativePrintFactory*>(wxPrintFactory::GetFactory()))
        wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
    const wxPrintData before = ApplicationPrintData();
    ApplicationPrintData().SetPrintMode(wxPRINT_MODE_FILE);
    ApplicationPrintData().SetFilename(wxString::FromUTF8(printed.string()));
    ApplicationPrintData().SetPaperId(wxPAPER_LETTER);
    {
        DialogAnswers answers(saved);
        for (int id : {static_cast<int>(wxID_SAVEAS), static_cast<int>(wxID_PRINT)})
        {
            wxCommandEvent menu(wxEVT_MENU, id);
            menu.SetEventObject(frame);
            frame->ProcessWindowEvent(menu);
            wxtest::Flush();
        }
    }
    ApplicationPrintData() = before;
    const wxImage image(wxString::FromUTF8(saved.string()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(kPocketCardImageSize.width, kPocketCardImageSize.height));
    ExpectBandsAndChecks(image, kPocketCardImageSize.width, kPocketCardImageSize.height, "saved");

    // The printed page: the card over the whole page, its bands and check marks in colour.
    const wxImage page = PrintedPage(printed);
    ASSERT_TRUE(page.IsOk()) << "nothing printed";
    if (const char* dir = std::getenv("CORVATH_SHOT_DIR"))
        page.SaveFile(wxString::FromUTF8((fs::path(dir) / "start_up_card_printed.png").string()),
                      wxBITMAP_TYPE_PNG);
    const Shares shares = ColoursIn(page, wxRect(page.GetSize()));
    EXPECT_GT(shares.red, 0.05);
    EXPECT_GT(shares.yellow, 0.01);
    EXPECT_GT(shares.green, 0.01);
    EXPECT_GT(shares.check, 0.0);
}

// The batch window's Pocket Card tab, and a batch whose saved pocket-card run is auto-saved.
TEST_F(StartUpPictures, BatchCardTabAndAutoSavedCardShowBandsAndChecks)
{
    CDatabaseDocument* database = Open();
    ASSERT_NE(database, nullptr);
    CDatabase& db = *database->WorkingSet()->m_pDatabase;
    CardSettings(db);

    ClimWorkingSet ws;
    ws.key = "045421";
    CBatchOutputFrame* frame = nullptr;
    CRawClim* tanbark = nullptr;
    ASSERT_NO_FATAL_FAILURE(apptest::OpenTanbarkBatch(&db, ws, 1986, 2019, frame, tanbark));
    frame->Activate();
    wxtest::Flush();
    frame->Select(tanbark, 12);
    frame->SetTab(kTabPocketCard);
    wxtest::Flush();
    ASSERT_NE(frame->Pane(), nullptr);
    ASSERT_TRUE(wxtest::Settle(frame->Pane())); // the tab's pane at its size on the screen
    const wxSize pane = frame->Pane()->GetClientSize();
    wxtest::Shoot(frame, "start_up_card_batch_tab.png");
    ExpectBandsAndChecks(OnScreen(frame->Pane()), pane.x, pane.y, "batch tab");
    frame->Destroy();
    wxtest::Flush();

    // A saved pocket-card run in a batch run with Auto-Save.
    {
        CPocketCardSet settings(&db);
        settings.FindOrCreate("045421");
        PocketCardForm form = FormFromSettings(settings);
        form.variableId = 12;
        ASSERT_GT(SavePocketCardForm(*database->WorkingSet(), settings, form, true,
                                     COleDateTime(2024, 7, 15, 0, 0, 0)),
                  0);
    }
    savedruns::SetAllRunsIncluded(db, true);
    std::string error;
    const long batchId = savedruns::CreateBatch(db, "Card", "2024/07/15-14:05:09", &error);
    ASSERT_GT(batchId, 0) << error;
    const fs::path out = folder / "out";
    fs::create_directories(out);
    db.ExecuteDirect("DELETE FROM [cvrGraphOptions]");
    db.ExecuteDirect("INSERT INTO [cvrGraphOptions] ([AutoSaveWidth],[AutoSaveHeight],"
                     "[AutoSaveFileType],[AutoSaveLocation]) VALUES (1000,700,3,'" +
                     out.string() + "/')");
    ASSERT_TRUE(runsui::RunBatchWithProgress(nullptr, db, batchId, batch::BatchMode::Files));
    fs::path card;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.path().filename() == "PocketCard.PNG")
            card = entry.path();
    ASSERT_FALSE(card.empty()) << "no card saved";
    const wxImage image(wxString::FromUTF8(card.string()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(1000, 700));
    ExpectBandsAndChecks(image, 1000, 700, "auto-saved");
}

// The background picture comes back whenever no document window covers the area: after File >
// Close of the last database window, after Window > Close All > Windows, and after an open that
// is refused (an empty file), each sent as its menu sends it.
TEST_F(StartUpPictures, BackgroundComesBackWhenTheLastWindowCloses)
{
    CMainFrame* main = CMainFrame::Get();
    ASSERT_TRUE(main->m_wndClient.IsLoaded());
    main->CloseAllWindows();
    wxtest::Flush();
    EXPECT_TRUE(BackgroundShows("empty"));

    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(BackgroundShows("covered")) << "the database window does not cover the area";
    Command(wxID_CLOSE);
    EXPECT_TRUE(main->ChildFrames().empty());
    EXPECT_TRUE(BackgroundShows("file_close"));

    ASSERT_NE(Open(), nullptr);
    Command(cmd::ID_CLOSE_ALL_WINDOWS);
    EXPECT_TRUE(main->ChildFrames().empty());
    EXPECT_TRUE(BackgroundShows("close_all"));

    const fs::path empty = folder / "Empty.cvr";
    std::ofstream(empty).close();
    EXPECT_EQ(App().OpenDatabase(empty), nullptr);
    wxtest::Flush();
    EXPECT_TRUE(main->ChildFrames().empty());
    EXPECT_TRUE(BackgroundShows("refused_open"));
}
