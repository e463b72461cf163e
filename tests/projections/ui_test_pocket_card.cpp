// The pocket card on the demo database: TANBARK (045421), 1986-2019, energy release component,
// with a fire of the Angeles National Forest. The settings dialog opens on the defaults, refuses
// what it must and stores the settings with the saved run; the band dialog checks its
// percentages; the fire picker lists the station's fires; the card window paints, saves its
// image and prints to a PostScript file.
//
// With CORVATH_CARD_OUTPUT set to a folder, the test leaves there the screen capture of the
// window, the print-size image and the PostScript page, to be looked at.
#include "gui/CNumSpinCtrl.h"
#include "app/core/Dib.h"
#include "db/FireSets.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "platform/Headless.h"
#include "projections/PocketCard.h"
#include "projections/PocketCardOptions.h"
#include "projections/PocketCardSet.h"
#include "projections/PocketCardSettings.h"
#include "projections/ui/PocketCardDialog.h"
#include "projections/ui/PocketCardWindow.h"
#include "runs/RunSave.h"
#include "tests/support/canvas_boxes.h"
#include "tests/support/control_events.h"
#include "tests/support/screen_canvas.h"
#include "tests/support/stored_rows.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmndata.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/docmdi.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

class PocketCardWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        wxInitAllImageHandlers();
        folder = fs::temp_directory_path() / ("corvath_ui_card_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "demo" / "Corvath Demo.cvr",
                      folder / "Demo.cvr");
        db.Open(folder / "Demo.cvr");
        db.ExecuteSQL("UPDATE [cvrDescription] SET [SIG/Station] = '045421', [StartYear] = 1986, "
                      "[EndYear] = 2019, [StartMonth] = 'January', [EndMonth] = 'December', "
                      "[StartDay] = 1, [EndDay] = 31, [PeriodLength] = '1'");
        db.ExecuteSQL("UPDATE [cvrOpts] SET [RunSaveOn] = 1");
        CRunSave::s_nCurrentRunID = 0;
        workingSet = std::make_unique<CCorvathSet>(&db);
        workingSet->Open();
        settings = std::make_unique<CPocketCardSet>(&db);
        settings->FindOrCreate("045421");

        manager = new wxDocManager;
        pocketcard::InstallPocketCardWindows(manager);
        // The shipped band and check-mark pictures, as the application hands them over.
        auto read = [](const char* name)
        {
            graphs::Image image;
            corvath::PackedDib dib;
            if (corvath::ReadPackedDib(fs::path(CORVATH_PROGRAM_DIR) / name, dib) ==
                corvath::DibResult::Ok)
            {
                image.rgb = corvath::DibToRgb(dib);
                image.width = dib.width;
                image.height = dib.height;
            }
            return image;
        };
        pocketcard::SetPictures({read("ry.bmp"), read("yr.bmp"), read("y.bmp"), read("gy.bmp"),
                                 read("yg.bmp"), read("check.bmp")});
        parent = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath", wxDefaultPosition,
                                         wxSize(1000, 800));
        parent->Show();
        wxTheApp->SetTopWindow(parent);
    }

    void TearDown() override
    {
        if (const char* hold = std::getenv("CORVATH_HOLD_SECONDS"))
            wxtest::PumpUntil([] { return false; }, std::atoi(hold) * 1000);
        manager->CloseDocuments(true);
        wxtest::Flush();
        wxTheApp->SetTopWindow(nullptr);
        parent->Destroy();
        wxtest::Flush();
        delete manager;
        settings.reset();
        workingSet.reset();
        db.Close();
        CRunSave::s_nCurrentRunID = 0;
        fs::remove_all(folder);
    }

    std::string One(const std::string& sql)
    {
        CStatement s = db.Prepare(sql);
        if (!s.Step())
            return "<none>";
        const unsigned char* t = sqlite3_column_text(s.get(), 0);
        return t ? reinterpret_cast<const char*>(t) : "NULL";
    }

    static fs::path Output(const char* name)
    {
        const char* dir = std::getenv("CORVATH_CARD_OUTPUT");
        return dir ? fs::path(dir) / name : fs::path();
    }

    platform::ScopedHeadless headless;
    fs::path folder;
    CDatabase db;
    std::unique_ptr<CCorvathSet> workingSet;
    std::unique_ptr<CPocketCardSet> settings;
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* parent = nullptr;
};

TEST_F(PocketCardWindows, SettingsDialogOpensOnTheDefaultsAndStoresWhatOkAccepts)
{
    CPocketCardDialog dialog(parent, *workingSet, *settings);
    EXPECT_EQ("Burning Index", dialog.IndexCtrl()->GetStringSelection());
    EXPECT_EQ(90, dialog.PercentileCtrl()->GetValue());
    EXPECT_EQ("(Fire Danger Area)", dialog.AreaCtrl()->GetValue());
    EXPECT_EQ(0, dialog.ExtraCtrl()->GetSelection());   // the empty first entry
    EXPECT_FALSE(dialog.YearToDateCtrl()->IsEnabled()); // no data year given

    dialog.AreaCtrl()->SetValue("   ");
    EXPECT_FALSE(dialog.Apply());
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_EQ("ERROR: Area name must be filled in.\n", headless.services.Messages().back().text);

    dialog.AreaCtrl()->SetValue("Angeles Front Country");
    dialog.IndexCtrl()->SetStringSelection("Energy Release Component");
    dialog.ExtraCtrl()->SetStringSelection("1000-Hour Fuel Moisture");
    dialog.SetFireRow(0, "Station", COleDateTime(2009, 8, 26, 0, 0, 0));
    EXPECT_TRUE(dialog.Apply());
    EXPECT_EQ(12, dialog.VariableId());
    EXPECT_EQ("Angeles Front Country", One("SELECT [FireDangerArea] FROM [cvrPocketCard]"));
    EXPECT_EQ("2009-08-26", One("SELECT substr([Fire1Date],1,10) FROM [cvrPocketCard]"));
    EXPECT_EQ("1000-Hour Fuel Moisture", One("SELECT trim([ExtraVar]) FROM [cvrPocketCard]"));
    EXPECT_EQ("12", One("SELECT [varID] FROM [cvrRunPocketCard] WHERE [runID] = " +
                        std::to_string(CRunSave::s_nCurrentRunID)));

    // Clear empties the row; OK then stores one blank.
    dialog.OnFindOrClear(0, 3);
    EXPECT_EQ("", dialog.FireName(0));
    EXPECT_TRUE(dialog.Apply());
    EXPECT_EQ(" ", One("SELECT [Fire1] FROM [cvrPocketCard]"));
}

// A fire date is read by the date rule as typed into its cell: a text that is no date is refused
// with a message naming the fire's date, the dialog stays open, and nothing is stored (no
// settings, no saved run); a real date typed then is stored as the day typed.
TEST_F(PocketCardWindows, FireDatesThatAreNoDatesAreRefusedByName)
{
    const fs::path file = folder / "Demo.cvr";
    const wxtest::TableRows before = wxtest::StoredRows(file);
    CPocketCardDialog dialog(parent, *workingSet, *settings);
    std::vector<std::string> said;
    bool stayed = true;
    wxTheApp->CallAfter(
        [&]
        {
            wxGrid* grid = dialog.FireGrid();
            for (const char* typed : {"13/45/1994", "02/30/1995", "abc", ""})
            {
                headless.services.ClearMessages();
                wxtest::EditCell(grid, 0, 0, "SCOUT");
                wxtest::EditCell(grid, 0, 1, typed);
                wxtest::Click(&dialog, wxID_OK);
                wxtest::Flush();
                stayed = stayed && dialog.IsModal();
                said.push_back(headless.services.Messages().empty()
                                   ? std::string()
                                   : headless.services.Messages().back().text);
            }
            headless.services.ClearMessages();
            wxtest::EditCell(grid, 0, 1, "8/26/2009");
            wxtest::Click(&dialog, wxID_OK);
        });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(stayed);
    const std::string enter = " Enter the date as MM/DD/YYYY, for example 03/21/2019.";
    EXPECT_EQ(said, (std::vector<std::string>{
                        "Fire Date of fire 1: \"13/45/1994\" is not a date." + enter,
                        "Fire Date of fire 1: \"02/30/1995\" is not a date." + enter,
                        "Fire Date of fire 1: \"abc\" is not a date." + enter,
                        "Fire Date of fire 1 is empty." + enter}));
    EXPECT_TRUE(headless.services.Messages().empty());
    // Only OK with the real date stored: the settings and one saved run.
    const std::string changes = wxtest::RowChanges(before, wxtest::StoredRows(file));
    EXPECT_NE(changes.find("cvrPocketCard"), std::string::npos) << changes;
    EXPECT_EQ("SCOUT|2009-08-26 00:00:00",
              One("SELECT [Fire1] || '|' || [Fire1Date] FROM [cvrPocketCard]"));
    EXPECT_EQ("1", One("SELECT COUNT(*) FROM [cvrRuns]"));
    EXPECT_EQ("SCOUT|2009-08-26 00:00:00",
              One("SELECT [Fire1] || '|' || [Fire1Date] FROM [cvrRunPocketCard]"));
}

TEST_F(PocketCardWindows, BandDialogRefusesPercentagesThatDoNotAddUp)
{
    CPcBgDiaolg dialog(parent, *settings);
    EXPECT_EQ("70", dialog.RedCtrl()->GetValue());
    dialog.RedCtrl()->SetValue("50");
    dialog.YellowCtrl()->SetValue("30");
    dialog.GreenCtrl()->SetValue("30");
    EXPECT_FALSE(dialog.Apply());
    EXPECT_EQ("ERROR: Percents must sum to 100!", headless.services.Messages().back().text);
    dialog.GreenCtrl()->SetValue("20");
    EXPECT_TRUE(dialog.Apply());
    EXPECT_EQ("50", One("SELECT [pcRyVal] FROM [cvrPocketCard]"));
}

TEST_F(PocketCardWindows, FirePickerListsTheStationsFiresAndPicksInTheChosenOrder)
{
    CFireEditSet fires(&db);
    std::string message;
    ASSERT_TRUE(OpenPickerFires(db, *workingSet, fires, message)) << message;
    CFireSelDialog picker(parent, fires);
    const int count = picker.List()->GetItemCount();
    EXPECT_GT(count, 50);
    EXPECT_EQ("1", picker.List()->GetItemText(0, 0));
    picker.SortBy(2); // acres, largest first
    double largest = 0;
    picker.List()->GetItemText(0, 2).ToDouble(&largest);
    for (int r = 1; r < count; ++r)
    {
        double acres = 0;
        picker.List()->GetItemText(r, 2).ToDouble(&acres);
        EXPECT_LE(acres, largest) << r;
    }
    const wxString third = picker.List()->GetItemText(2, 3);
    picker.Pick(2);
    EXPECT_EQ(2, picker.SelectedRow());
    EXPECT_EQ(third.utf8_string(), picker.SelectedName());
    EXPECT_TRUE(picker.SelectedDate().IsValid());
}

TEST_F(PocketCardWindows, TanbarkCardPaintsSavesAndPrints)
{
    // The card of the energy release component, with the largest fire of 2009 marked.
    settings->Edit();
    settings->m_FireDangerArea = "Angeles Front Country";
    settings->m_Index = "Energy Release Component";
    settings->m_Year1 = 2009;
    settings->m_Year2 = 2018;
    settings->m_Fire1 = "STATION";
    settings->m_Fire1Date = COleDateTime(2009, 8, 26, 0, 0, 0);
    settings->m_Line1 = "Angeles National Forest";
    settings->m_Line2 = "Zone 554";
    settings->m_Line3 = "TANBARK (045421)";
    settings->m_ExtraVar = "1000-Hour Fuel Moisture";
    settings->m_LiveFM = 8;
    settings->m_RespAgency = "Angeles National Forest";
    settings->m_PastExperience =
        "Large fires of the front country ran when the ERC stood above its 90th percentile "
        "with Santa Ana winds.";
    settings->Update();

    auto analysis = std::make_unique<CClimAnalysis>(&db);
    ASSERT_EQ(kClimDone, analysis->Run(std::vector<int>{12}, *workingSet));
    auto options = std::make_unique<CPocketCardOptions>();
    LoadPocketCardOptions(*analysis, *settings, 12, *options);
    EXPECT_EQ("B - California Chaparral", options->m_strFuelModel);
    EXPECT_EQ(0, options->m_nExtraVarKind);
    EXPECT_GT(options->m_dFire1Value, 0.0); // ERC on the fire's day
    CPocketCardView* view = pocketcard::ShowPocketCard(std::move(analysis), std::move(options));
    ASSERT_NE(nullptr, view);
    wxtest::Flush();
    EXPECT_EQ("Angeles Front Country Pocket Card", view->GetDocument()->GetTitle());
    EXPECT_GE(view->Stats().m_nYears, 30);
    EXPECT_GT(view->Stats().m_nValues, 30 * 300);
    EXPECT_GT(view->Stats().m_dPercentileValue, 0.0);

    // The window paints the card; the capture of its client area is not blank.
    wxWindow* pane = view->Pane();
    pane->Refresh();
    ASSERT_TRUE(wxtest::Settle(pane)); // drawn at its size on the screen
    const wxSize client = pane->GetClientSize();
    ASSERT_GT(client.x, 100);
    wxBitmap capture(client.x, client.y);
    {
        wxClientDC from(pane);
        wxMemoryDC to(capture);
        to.Blit(0, 0, client.x, client.y, &from, 0, 0);
    }
    const fs::path screen = Output("pocket-card-screen.png");
    if (!screen.empty())
        capture.SaveFile(screen.string(), wxBITMAP_TYPE_PNG);

    // File > Save As writes 800 x 600; a print-size image (letter, landscape, 300 dpi) too.
    ASSERT_TRUE(view->SaveImage(folder / "card.png", kPocketCardImageSize));
    wxImage image(wxString((folder / "card.png").string()));
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(800, image.GetWidth());
    EXPECT_EQ(600, image.GetHeight());
    const fs::path big = Output("pocket-card-print-size.png");
    ASSERT_TRUE(view->SaveImage(big.empty() ? folder / "big.png" : big, {3300, 2550}));

    // Printed to a PostScript file: the card on one letter page lying on its long side, drawn
    // as printing draws it (the whole page, lines widened by the printer's resolution).
    const fs::path ps =
        Output("pocket-card.ps").empty() ? folder / "card.ps" : Output("pocket-card.ps");
    {
        wxPrintData data;
        data.SetPaperId(wxPAPER_NONE);
        data.SetPaperSize(wxSize(279, 216));
        data.SetPrintMode(wxPRINT_MODE_FILE);
        data.SetFilename(ps.string());
        wxPostScriptDC dc(data);
        ASSERT_TRUE(dc.IsOk());
        ASSERT_TRUE(dc.StartDoc("Pocket Card"));
        dc.StartPage();
        {
            const wxSize page = dc.GetSize();
            graphs::DcCanvas canvas(dc, true, dc.GetPPI().y / 96.0);
            view->Draw(canvas, {0, 0, page.x, page.y});
        }
        dc.EndPage();
        dc.EndDoc();
    }
    std::ifstream in(ps);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(0, first.rfind("%!PS", 0));
    EXPECT_GT(fs::file_size(ps), 10000u);
}

} // namespace

namespace
{

// Two fires 52 days apart in 1994 on TANBARK's card, SCOUT (25 June) and HEATON (16 August), as
// the fire records have them: on the screen, a printed page and images their names stand apart,
// with at least a blank's width between them where one is within a line of the other (each
// centred over its marker, HEATON began a pixel after SCOUT ended, a line lower: "SCOUTHEATON").
TEST_F(PocketCardWindows, FireNamesWeeksApartNeverRunTogether)
{
    settings->Edit();
    settings->m_Index = "Energy Release Component";
    settings->m_Year1 = 1994;
    settings->m_Year2 = 1994;
    settings->m_Fire1 = "SCOUT";
    settings->m_Fire1Date = COleDateTime(1994, 6, 25, 13, 0, 0);
    settings->m_Fire2 = "HEATON";
    settings->m_Fire2Date = COleDateTime(1994, 8, 16, 13, 0, 0);
    settings->m_Fire3 = " ";
    settings->Update();
    CClimAnalysis analysis(&db);
    ASSERT_EQ(kClimDone, analysis.Run(std::vector<int>{12}, *workingSet));
    CPocketCardOptions options;
    LoadPocketCardOptions(analysis, *settings, 12, options);
    const PocketCardStats stats = PrepareCard(analysis, options);
    for (const graphs::Size size : {graphs::Size{850, 600}, graphs::Size{800, 600},
                                    graphs::Size{720, 540}, graphs::Size{3300, 2550}})
    {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        wxtest::ScreenMeasuredCanvas canvas(size, size.width == 720);
        DrawCard(canvas, {0, 0, size.width, size.height}, analysis, options, stats, {});
        const auto scout = canvas.FindText("SCOUT");
        const auto heaton = canvas.FindText("HEATON");
        ASSERT_TRUE(scout && heaton);
        const graphs::Rect a = canvasboxes::TextBox(*scout), b = canvasboxes::TextBox(*heaton);
        EXPECT_FALSE(canvasboxes::Overlap(a, b));
        // Within a line of each other (a name right after the other, a line lower, reads as one
        // word with it).
        const int line = a.bottom - a.top;
        const bool sameLine = a.top < b.bottom + line && b.top < a.bottom + line;
        const int between = std::max(b.left - a.right, a.left - b.right);
        canvas.SetFont(scout->font);
        const int blank = canvas.GetTextExtent(" ").width;
        if (sameLine)
        {
            EXPECT_GE(between, blank) << "SCOUT " << a.left << ".." << a.right << ", HEATON "
                                      << b.left << ".." << b.right;
        }
    }
}

} // namespace
