// The term windows under a virtual display: the term list creates, copies, imports and exports
// terms; the term dates dialog saves its rows, refuses days that do not read and, after Save &&
// Run, opens the Term Report window with the report beside the graph, whose image is written;
// the key-probabilities dialog checks its rows; a window whose database has closed does nothing;
// Add to Term files the first event of each season of the report.
#include "tests/support/control_events.h"
#include "tests/support/title_bar.h"
#include "tests/support/wx_test_app.h"

#include "app/CorvathApp.h"
#include "app/MainFrame.h"
#include "app/TermWindows.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "gui/core/AppState.h"
#include "platform/Headless.h"
#include "reports/Terms.h"

#include <wx/choice.h>
#include <wx/docmdi.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

class TermWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        dir = fs::temp_directory_path() / ("corvath_terms_ui_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        corvath::AppState().m_strDatabaseFolder = dir;
        corvath::AppState().m_strLastFolder = dir;
        db.Open(dir / "Terms.cvr");
        ASSERT_TRUE(CreateAllTables(db));
        db.ExecuteSQL(
            "INSERT INTO [WxStation] ([StationID],[Name]) VALUES ('BR4501','Bear Ridge')");
        if (auto* app = dynamic_cast<CCorvathApp*>(wxTheApp); app && CMainFrame::Get())
            manager = app->GetDocManager();
        else
        {
            manager = new wxDocManager;
            frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Corvath",
                                            wxDefaultPosition, wxSize(1000, 700));
            previousTop = wxTheApp->GetTopWindow();
            wxTheApp->SetTopWindow(frame);
            frame->Show();
        }
        InstallTermWindows(manager);
        open = true;
        previousCheck =
            SetTermDatabaseCheck([this](const CDatabase* d) { return open && d == &db; });
    }

    void TearDown() override
    {
        SetTermDatabaseCheck(previousCheck);
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (dynamic_cast<CRichTermDoc*>(doc))
            {
                doc->Modify(false);
                manager->CloseDocument(doc, true);
            }
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<CTermDatesDialog*>(w))
                w->Destroy();
        wxtest::Flush();
        if (frame)
        {
            frame->Destroy();
            wxtest::Flush();
            delete manager;
            wxTheApp->SetTopWindow(previousTop);
        }
        db.Close();
        fs::remove_all(dir);
    }

    CTermDatesDialog* DatesDialog(long id)
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<CTermDatesDialog*>(w); d && d->TermId() == id)
                return d;
        return nullptr;
    }
    std::string Scalar(const std::string& sql)
    {
        std::string out;
        db.QueryScalar(sql, out);
        return out;
    }
    // An event report of Bear Ridge written into the folder, and the search behind it: from the
    // first of `startMonth` 1990 to `endYear`.
    std::shared_ptr<EventReportContext> EventReport(const std::string& name,
                                                    const std::string& text, int startMonth,
                                                    int endYear)
    {
        const fs::path report = dir / name;
        std::ofstream(report) << text;
        auto context = std::make_shared<EventReportContext>();
        context->database = &db;
        context->key = "BR4501";
        context->startYear = 1990;
        context->startMonth = startMonth;
        context->startDay = 1;
        context->endYear = endYear;
        context->reportPath = report;
        return context;
    }

    platform::ScopedHeadless headless;
    fs::path dir;
    CDatabase db;
    bool open = true;
    wxDocManager* manager = nullptr;
    wxDocMDIParentFrame* frame = nullptr;
    wxWindow* previousTop = nullptr;
    std::function<bool(const CDatabase*)> previousCheck;
};

} // namespace

TEST_F(TermWindows, NewTermSaveAndRunOpensTheReportWithItsGraph)
{
    wxWindow* parent = wxTheApp->GetTopWindow();
    CTermsDialog list(parent, db, "BR4501", TermYears{1990, 1999});
    EXPECT_EQ(list.GetTitle(), "Terms for Station BR4501");
    const long id = list.New();
    ASSERT_EQ(id, 1);
    CTermDatesDialog* dates = DatesDialog(id);
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->GetTitle(), "Edit Term Data for Station BR4501");

    // Apply builds the rows of the working set's years; a day that does not read is refused.
    dates->OnApply();
    ASSERT_EQ(dates->Grid()->GetNumberRows(), 10);
    dates->NameCtrl()->SetValue("Fall rains");
    dates->StartDayCtrl()->SetValue("10/01");
    const char* days[] = {"10/20", "11/02", "",      "10/15", "12/01",
                          "10/28", "11/10", "10/09", "11/21", "02/29"};
    for (int r = 0; r < 10; ++r)
        dates->Grid()->SetCellValue(r, 1, days[r]);
    EXPECT_FALSE(dates->OnSaveAndRun());
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_EQ(headless.services.Messages().back().text,
              "Error! Row 10: \"02/29\" is not a day (month/day) of 1999.");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "0");

    dates->Grid()->SetCellValue(9, 1, "01/05");
    dates->Grid()->SetCellValue(0, 2, "wet, \"soaking\" week");
    ASSERT_TRUE(dates->OnSaveAndRun());
    wxtest::Flush();
    EXPECT_EQ(DatesDialog(id), nullptr); // closed after the run
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE [Date] IS NULL"), "1");
    EXPECT_NE(Scalar("SELECT [Coeff1] FROM [cvrTerm] WHERE [TermID] = 1"), "");

    CRichTermDoc* doc = nullptr;
    for (wxDocument* d : manager->GetDocumentsVector())
        if (auto* t = dynamic_cast<CRichTermDoc*>(d))
            doc = t;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "BR4501 - Bear Ridge - Term Report");
    auto* termFrame = dynamic_cast<CTermFrame*>(doc->GetFirstView()->GetFrame());
    ASSERT_NE(termFrame, nullptr);
    EXPECT_TRUE(termFrame->Splitter()->IsSplit());
    const std::string text = doc->Text();
    EXPECT_NE(text.find("Corvath Term Report"), std::string::npos);
    EXPECT_NE(text.find("Term Name: Fall rains"), std::string::npos);
    // Waiting days from 1 October (day 274): 20 October is day 293 - 274 = 19, and 5 January
    // day 5 - 274 + 365 = 96.
    EXPECT_NE(text.find("1990   10/20      19    wet, \"soaking\" week"), std::string::npos);
    EXPECT_NE(text.find("1999    1/ 5      96"), std::string::npos);
    EXPECT_NE(text.find("Key Probabilities"), std::string::npos);

    // File > Save > Graph writes a 640 x 480 image; the pointer readout reads the axis.
    const fs::path image = dir / "term.png";
    ASSERT_TRUE(termFrame->SaveGraph(image.string()));
    wxImage saved(image.string());
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(saved.GetWidth(), 640);
    EXPECT_EQ(saved.GetHeight(), 480);
    termFrame->Graph()->ShowReadout(0);
    EXPECT_EQ(termFrame->Status()->GetStatusText(2), "October 01");

    // The report's temporary file goes with the window.
    const fs::path report = doc->OpenedPath();
    EXPECT_TRUE(fs::exists(report));
    manager->CloseDocument(doc, true);
    wxtest::Flush();
    EXPECT_FALSE(fs::exists(report));
}

// New makes a term for its dates dialog; leaving the dialog without saving (the Escape key, its
// Close button, the title bar's close) takes the term and its key probabilities back, however
// often it is done. A term that was saved, that another window wrote to, or that the dialog
// only opened, stays.
TEST_F(TermWindows, LeavingANewTermUnsavedTakesItBack)
{
    wxWindow* parent = wxTheApp->GetTopWindow();
    CTermsDialog list(parent, db, "BR4501", TermYears{2020, 2021});
    const auto count = [this]
    {
        return Scalar("SELECT COUNT(*) FROM [cvrTerm]") + " " +
               Scalar("SELECT COUNT(*) FROM [cvrTermPercentiles] WHERE [TermID] <> -1");
    };
    const struct
    {
        const char* how;
        std::function<bool(CTermDatesDialog&)> leave; // false when the road failed
    } kRoads[] = {
        {"Escape",
         [](CTermDatesDialog& dialog)
         {
             if (!wxtest::TakeKeyboard(dialog))
                 return false;
             wxUIActionSimulator().Char(WXK_ESCAPE);
             return true;
         }},
        {"Close", [](CTermDatesDialog& dialog) { return wxtest::Click(&dialog, wxID_CANCEL); }},
        {"title bar", [](CTermDatesDialog& dialog)
         { return wxtest::CloseFromTitleBar(&dialog); }},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& road : kRoads)
        {
            SCOPED_TRACE(road.how);
            const long id = list.New();
            ASSERT_NE(id, 0);
            CTermDatesDialog* dates = DatesDialog(id);
            ASSERT_NE(dates, nullptr);
            EXPECT_EQ(count(), "1 5");
            ASSERT_TRUE(road.leave(*dates));
            EXPECT_TRUE(wxtest::PumpUntil([&] { return DatesDialog(id) == nullptr; }));
            EXPECT_EQ(count(), "0 0");
        }

    // Saved once: the user's term, kept.
    long id = list.New();
    CTermDatesDialog* dates = DatesDialog(id);
    ASSERT_NE(dates, nullptr);
    dates->NameCtrl()->SetValue("Fall rains");
    ASSERT_TRUE(dates->OnSave());
    ASSERT_TRUE(wxtest::CloseFromTitleBar(dates));
    EXPECT_EQ(count(), "1 5");
    // Named by another window meanwhile: kept.
    id = list.New();
    dates = DatesDialog(id);
    ASSERT_NE(dates, nullptr);
    db.ExecuteSQL("UPDATE [cvrTerm] SET [Name] = 'Named elsewhere' WHERE [TermID] = " +
                  std::to_string(id));
    ASSERT_TRUE(wxtest::CloseFromTitleBar(dates));
    EXPECT_EQ(count(), "2 10");
    // An empty term opened by Edit, not made for the dialog: kept.
    id = reports::CreateTerm(db, "BR4501", reports::NewTermSeasonStart());
    dates = OpenTermDatesDialog(parent, id, db, TermYears{2020, 2021});
    ASSERT_TRUE(wxtest::CloseFromTitleBar(dates));
    EXPECT_EQ(count(), "3 15");
}

// The project's own term file, whose comment runs over three lines, imports into the list and
// its dates dialog saves and runs it (Save && Run pressed): the report shows the comment's lines.
// A file that dates a year twice is refused with its line, and nothing is stored.
TEST_F(TermWindows, AFileCommentOfThreeLinesSavesAndRunsAndAYearTwiceIsRefused)
{
    CTermsDialog all(wxTheApp->GetTopWindow(), db, "", TermYears{});
    const fs::path own = fs::path(CORVATH_SOURCE_DIR) / "tests/reports/fuzz/term/fall_rains.trm";
    const long id = all.Import(own.string(), "BR4501");
    ASSERT_EQ(id, 1);
    CTermDatesDialog* dates = DatesDialog(id);
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(wxtest::EditOf(dates, CTermDatesDialog::IDC_COMMENT)->GetValue(),
              "Season-ending rains of the station,\n\ncounted from 1 March.");
    ASSERT_TRUE(wxtest::Click(dates, wxID_OK));
    wxtest::Flush();
    for (const auto& m : headless.services.Messages())
        ADD_FAILURE() << m.text;
    EXPECT_EQ(DatesDialog(id), nullptr); // closed after the run
    CRichTermDoc* doc = nullptr;
    for (wxDocument* d : manager->GetDocumentsVector())
        if (auto* t = dynamic_cast<CRichTermDoc*>(d))
            doc = t;
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->Text().find("Comment:\nSeason-ending rains of the station,\n\ncounted from 1 "
                               "March.\n"),
              std::string::npos)
        << doc->Text();

    std::string text;
    {
        std::ifstream in(own, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        text = whole.str();
    }
    const fs::path twice = dir / "twice.trm";
    std::ofstream(twice, std::ios::binary) << text << "\"11/1/1990\",\"again\"\n";
    EXPECT_EQ(all.Import(twice.string(), "BR4501"), 0);
    ASSERT_FALSE(headless.services.Messages().empty());
    EXPECT_NE(headless.services.Messages().back().text.find(
                  "Line 14 of the term file gives a second date for 1990 (line 10 gave one)"),
              std::string::npos)
        << headless.services.Messages().back().text;
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTerm]"), "1");
}

// All Terms with no term: Edit, Delete, Copy and Export stand disabled (New, Import and Close
// stay); once a term is stored and the list read again, they are enabled.
TEST_F(TermWindows, AllTermsWithoutATermDisablesWhatActsOnOne)
{
    CTermsDialog all(wxTheApp->GetTopWindow(), db, "", TermYears{});
    ASSERT_TRUE(all.TermIds().empty());
    struct Button
    {
        int id;
        const char* label;
        bool actsOnATerm;
    };
    const Button buttons[] = {{1542, "New", false},   {1543, "Edit", true},
                              {1528, "Delete", true}, {1559, "Copy", true},
                              {1557, "Import", false}, {1598, "Export", true},
                              {wxID_CLOSE, "Close", false}};
    for (const Button& b : buttons)
    {
        wxWindow* button = all.FindWindow(b.id);
        ASSERT_NE(button, nullptr) << b.label;
        EXPECT_EQ(button->GetLabel(), b.label);
        EXPECT_EQ(button->IsEnabled(), !b.actsOnATerm) << b.label;
    }
    reports::CreateTerm(db, "BR4501", COleDateTime(1985, 9, 15, 0, 0, 0));
    all.Refresh();
    for (const Button& b : buttons)
        EXPECT_TRUE(all.FindWindow(b.id)->IsEnabled()) << b.label;
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(TermWindows, ListCopiesExportsAndImports)
{
    const long id = reports::CreateTerm(db, "BR4501", COleDateTime(1985, 9, 15, 0, 0, 0));
    db.ExecuteSQL("UPDATE [cvrTerm] SET [Name] = 'Frost', [Coeff1] = 2.5, [Coeff2] = 0.0123");
    db.ExecuteSQL("INSERT INTO [cvrTermDates] ([TermID],[Year],[Date],[Comment]) VALUES "
                  "(1,1990,'1990-10-02 00:00:00','early, it''s cold'),(1,1991,NULL,'none')");
    wxWindow* parent = wxTheApp->GetTopWindow();
    CTermsDialog all(parent, db, "", TermYears{});
    EXPECT_EQ(all.GetTitle(), "All Terms");
    ASSERT_EQ(all.TermIds(), std::vector<long>{id});
    EXPECT_EQ(all.Grid()->GetCellValue(0, 3), "09/15");

    const fs::path file = dir / "frost.trm";
    EXPECT_EQ(all.Export(file.string()), 1);
    EXPECT_EQ(headless.services.Messages().back().text,
              "Term records export Complete!\n1 records written to\n" + file.string());
    const long imported = all.Import(file.string(), "BR4501");
    EXPECT_EQ(imported, 2);
    EXPECT_NE(DatesDialog(imported), nullptr);
    EXPECT_EQ(Scalar("SELECT [Comment] FROM [cvrTermDates] WHERE [TermID] = 2"),
              "early, it's cold");

    CTermsDialog list(parent, db, "BR4501", TermYears{});
    ASSERT_EQ(list.TermIds().size(), 2u);
    const long copy = list.Copy(true);
    EXPECT_EQ(copy, 3);
    EXPECT_EQ(list.TermIds().size(), 3u);
    list.Grid()->SetGridCursor(2, 0);
    EXPECT_TRUE(list.Delete(true));
    EXPECT_EQ(list.TermIds().size(), 2u);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE [TermID] = 3"), "0");
}

TEST_F(TermWindows, KeyProbabilitiesAreCheckedBeforeTheyAreStored)
{
    const long id = reports::CreateTerm(db, "BR4501", COleDateTime(1985, 1, 1, 0, 0, 0));
    CTermProbabilitiesDialog dialog(wxTheApp->GetTopWindow(), id, db);
    ASSERT_EQ(dialog.Cells().size(), 5u);
    dialog.Append();
    dialog.Grid()->SetCellValue(5, 0, "1.01");
    EXPECT_FALSE(dialog.Save());
    EXPECT_EQ(headless.services.Messages().back().text,
              "Error! Row 6 cannot be greater than 1.00!");
    dialog.Grid()->SetCellValue(5, 0, "0.1");
    dialog.Sort(true);
    EXPECT_EQ(dialog.Cells().front(), "0.1");
    EXPECT_TRUE(dialog.Save());
    EXPECT_EQ(reports::LoadTermProbabilities(db, id).size(), 6u);
    dialog.SetValues({});
    EXPECT_TRUE(dialog.SetAsDefaults());
    EXPECT_TRUE(reports::LoadTermProbabilities(db, -1).empty());
}

TEST_F(TermWindows, ADialogWhoseDatabaseClosedWritesNothing)
{
    const long id = reports::CreateTerm(db, "BR4501", COleDateTime(1985, 1, 1, 0, 0, 0));
    CTermDatesDialog* dates =
        OpenTermDatesDialog(wxTheApp->GetTopWindow(), id, db, TermYears{1990, 1991});
    dates->OnApply();
    dates->Grid()->SetCellValue(0, 1, "05/01");
    open = false;
    EXPECT_FALSE(dates->OnSave());
    EXPECT_EQ(headless.services.Messages().back().text,
              "The database of this window has been closed.");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "0");
    dates->Destroy();
}

TEST_F(TermWindows, AddToTermWritesFirstEventsAndRefusesAClosedReport)
{
    const auto context =
        EventReport("CVR00001.txt",
                    "Corvath Event Locator Report\n\nDATE          Temp\n"
                    "05/03/1990   91.00\n07/11/1990   93.00\n04/28/1991   90.00\n",
                    4, 1992);

    auto* first = new CAddToTermDialog(wxTheApp->GetTopWindow(), context);
    EXPECT_FALSE(first->Terms()->IsEnabled()); // "No Terms Exist"
    const long id = first->OnAddToNewTerm();
    ASSERT_EQ(id, 1);
    wxtest::Flush();
    EXPECT_NE(DatesDialog(id), nullptr);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates] WHERE [Date] IS NOT NULL"), "2");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "3");

    // A second dialog lists the term; once the report has closed it writes nothing.
    auto* second = new CAddToTermDialog(wxTheApp->GetTopWindow(), context);
    EXPECT_TRUE(second->Terms()->IsEnabled());
    second->Terms()->SetSelection(0);
    context->open = false;
    db.ExecuteSQL("DELETE FROM [cvrTermDates]");
    EXPECT_EQ(second->OnAddToExistingTerm(), 0);
    EXPECT_EQ(headless.services.Messages().back().text,
              "The event report of this dialog has been closed.");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "0");
    second->Destroy();
}

// Add to New Term, pressed as its button is, on a report whose annual window runs from
// 1 November across the new year: each season's first event goes to the year the season began,
// and the January events of the first year (a season begun before the report's years) are left
// out.
TEST_F(TermWindows, AddToTermFilesEachSeasonOfAWindowAcrossTheNewYear)
{
    const auto context =
        EventReport("CVR00002.txt",
                    "Corvath Event Locator Report\n\nDATE          Rain\n"
                    "01/10/1990    2.10\n11/20/1990    2.50\n01/05/1991    2.20\n"
                    "02/12/1992    3.00\n",
                    11, 1991);

    auto* dialog = new CAddToTermDialog(wxTheApp->GetTopWindow(), context);
    wxWindow* button = dialog->FindWindow(CAddToTermDialog::IDC_ADD_NEW);
    ASSERT_NE(button, nullptr);
    wxCommandEvent press(wxEVT_BUTTON, CAddToTermDialog::IDC_ADD_NEW);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
    wxtest::Flush();
    ASSERT_NE(DatesDialog(1), nullptr);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [cvrTermDates]"), "2");
    EXPECT_EQ(Scalar("SELECT [Date] FROM [cvrTermDates] WHERE [Year] = 1990"),
              "1990-11-20 00:00:00");
    EXPECT_EQ(Scalar("SELECT [Date] FROM [cvrTermDates] WHERE [Year] = 1991"),
              "1992-02-12 00:00:00");
}
