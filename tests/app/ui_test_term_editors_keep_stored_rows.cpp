// The term editors and the percentile weather dialog on a copy of the demo database, opened as the
// analyst opens them: TANBARK 1986-2019 with the annual window 1 November to 28 February, the
// event locator run with its defaults, Options > Add to Term > Add to New Term (each season's
// first rain filed under the year the season began, a January event with the real date of the
// next year), and a term read from a file whose years lie far outside the working set.
//
// Each editor committed without a change leaves every stored row as it was; a value beyond a bound
// or text that is no date or number is refused with a message and changes nothing. A term's dates
// across the new year come back unchanged from Save && Run, and the same from its term file.
#include "tests/app/view_steps.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/modal_steps.h"
#include "tests/support/stored_rows.h"
#include "tests/support/window_shot.h"
#include "tests/support/wx_test_app.h"

#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/EventLocatorDialog.h"
#include "app/EventReportWindow.h"
#include "app/MainFrame.h"
#include "app/PercentileWeatherDialog.h"
#include "app/TermWindows.h"
#include "db/Database.h"
#include "platform/Headless.h"
#include "reports/TermAnalysis.h"
#include "reports/TermDates.h"

#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Ids of the term windows' buttons.
enum
{
    kListEdit = 1543,
    kListImport = 1557,
    kDatesSave = CTermDatesDialog::IDC_SAVE,
    kDatesApply = CTermDatesDialog::IDC_APPLY,
    kDatesKeyProbabilities = CTermDatesDialog::IDC_KEY_PROBABILITIES,
    kLoadDefaults = 1568,
};

// A term file of Bear Ridge's frosts that reaches from 1900 to 3000.
const char* const kFarYearsFile = "\"Term\",\"\",\"Version 6.00\"\n"
                                  "\"Far years\"\n"
                                  "\"\"\n"
                                  "\"\"\n"
                                  "\"11\",\"1\"\n"
                                  "\"2.5\"\n"
                                  "\"0.02\"\n"
                                  "\"12/01/1900\",\"first\"\n"
                                  "\"1/15/3000\",\"last\"\n";

template <class Window> Window* TopLevel()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* window = dynamic_cast<Window*>(w); window && !window->IsBeingDeleted())
            return window;
    return nullptr;
}

template <class Document> Document* OpenDocument()
{
    for (wxDocument* doc : wxDocManager::GetDocumentManager()->GetDocumentsVector())
        if (auto* found = dynamic_cast<Document*>(doc))
            return found;
    return nullptr;
}

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TermEditorsKeepStoredRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        folder = wxtest::CopyDemoDatabase("corvath_term_editors_");
        ASSERT_FALSE(folder.empty());
        file = folder / "Demo.cvr";
        {
            CDatabase db;
            db.Open(file);
            db.ExecuteSQL("UPDATE [cvrDescription] SET [StartMonth] = 'November', [StartDay] = 1, "
                          "[EndMonth] = 'February', [EndDay] = 28");
        }
        ASSERT_NO_FATAL_FAILURE(apptest::OpenDatabaseWindow(file, doc, view));
        frame = view->GetFrame();

        // Weather > Event Locator with its defaults (two days of rain adding up to 2 inches):
        // Yes to "Load default event criteria?", whose default button is No.
        steps.On<CEventLocatorDialog>(
            [this](CEventLocatorDialog& dialog)
            {
                headless.services.QueueAnswer(platform::Answer::Yes);
                wxtest::Click(&dialog, kLoadDefaults);
                wxtest::Click(&dialog, wxID_OK);
                if (dialog.IsModal()) // refused: said, and closed so that the test goes on
                {
                    ADD_FAILURE() << "the event locator refused its defaults: "
                                  << (headless.services.Messages().empty()
                                          ? std::string()
                                          : headless.services.Messages().back().text);
                    wxtest::Click(&dialog, wxID_CANCEL);
                }
            });
        ASSERT_TRUE(DatabaseMenu(32834));
        wxtest::Flush();
        auto* events = OpenDocument<CEventLocatorDoc>();
        ASSERT_NE(events, nullptr);

        // Options > Add to Term, Add to New Term; the dates dialog it opens is closed unsaved.
        ASSERT_TRUE(wxtest::SendMenu(events->GetFirstView()->GetFrame(), cmd::ID_ADD_TO_TERM));
        wxtest::Flush();
        auto* add = TopLevel<CAddToTermDialog>();
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(wxtest::Click(add, CAddToTermDialog::IDC_ADD_NEW));
        wxtest::Flush();
        CTermDatesDialog* dates = TopLevel<CTermDatesDialog>();
        ASSERT_NE(dates, nullptr);
        eventTerm = dates->TermId();
        wxtest::Click(dates, wxID_CANCEL);
        wxtest::Flush();

        // The fit a Save && Run stores, so that the term is stored as one that has been run.
        ASSERT_EQ(reports::RunTermFit(Database(), eventTerm), "");

        // Term > Working Set > Import of the far years' file.
        const fs::path far = folder / "far_years.trm";
        std::ofstream(far) << kFarYearsFile;
        steps.path = far;
        ImportFromList();
        wxtest::Flush();
        dates = TopLevel<CTermDatesDialog>();
        ASSERT_NE(dates, nullptr);
        farTerm = dates->TermId();
        ASSERT_NE(farTerm, eventTerm);
        wxtest::Click(dates, wxID_CANCEL);
        wxtest::Flush();
        headless.services.ClearMessages();
    }

    void TearDown() override
    {
        if (CMainFrame* main = CMainFrame::Get())
            main->CloseAllWindows();
        wxtest::Flush();
        fs::remove_all(folder);
    }

    CDatabase& Database() { return *dynamic_cast<CDatabaseDocument*>(doc)->Database(); }

    // A command of the database window's menus, sent as its menu does once the user has brought
    // the window to the front (its commands go to the view of the window in front). Every step
    // given for its dialogs has run.
    bool DatabaseMenu(int number)
    {
        static_cast<wxMDIChildFrame*>(frame)->Activate();
        wxtest::Flush();
        const bool handled = wxtest::SendMenu(frame, cmd::Historical(number));
        wxtest::Flush();
        EXPECT_EQ(steps.Waiting(), 0u) << "a dialog of command " << number << " never opened";
        steps.Clear();
        return handled;
    }

    // Term > Working Set, Import: the file of steps.path read into a new term.
    void ImportFromList()
    {
        steps.On<CTermsDialog>(
            [](CTermsDialog& list)
            {
                wxtest::Click(&list, kListImport);
                if (list.IsModal()) // the file was refused
                    wxtest::Click(&list, wxID_CLOSE);
            });
        EXPECT_TRUE(DatabaseMenu(32965));
    }

    // Weather > Term > Working Set, then Edit on the list's row of the term: its dates dialog.
    CTermDatesDialog* OpenDates(long termId)
    {
        steps.On<CTermsDialog>(
            [termId](CTermsDialog& list)
            {
                const auto& ids = list.TermIds();
                const auto at = std::find(ids.begin(), ids.end(), termId);
                if (at == ids.end())
                {
                    ADD_FAILURE() << "term " << termId << " is not listed";
                    list.EndModal(wxID_CLOSE);
                    return;
                }
                list.Grid()->SetGridCursor(static_cast<int>(at - ids.begin()), 1);
                wxtest::Click(&list, kListEdit);
            });
        EXPECT_TRUE(DatabaseMenu(32965));
        wxtest::Flush();
        CTermDatesDialog* dates = TopLevel<CTermDatesDialog>();
        EXPECT_NE(dates, nullptr);
        EXPECT_EQ(dates ? dates->TermId() : 0, termId);
        return dates;
    }

    std::string Messages() const
    {
        std::string out;
        for (const auto& m : headless.services.Messages())
            out += m.text + "\n";
        return out;
    }

    platform::ScopedHeadless headless;
    wxtest::ModalSteps steps;
    fs::path folder;
    fs::path file;
    wxDocument* doc = nullptr;
    CCorvathView* view = nullptr;
    wxWindow* frame = nullptr;
    long eventTerm = 0;
    long farTerm = 0;
};

// What a case types, into which editor, and how it commits.
enum class Editor
{
    Dates,            // the term dates dialog of the event term
    FarDates,         // the term dates dialog of the far years' term
    KeyProbabilities, // the key probabilities of the event term, from its dates dialog
    List,             // the term list of the working set (typing: a term file imported)
    Percentile,       // the percentile weather dialog, south winds checked, averages calculated
};

constexpr int kDayCell = -1;     // the Day cell of the first row of the dates grid
constexpr int kCommentCell = -2; // its Comment cell
constexpr int kProbability = -3; // the first row of the key probabilities

struct Case
{
    const char* what;
    Editor editor;
    int control = 0;  // the control typed into (an id, or a cell above); 0: nothing typed
    std::string text; // typed (for the list: the content of the term file imported)
    std::vector<int> commits{};
    std::string message{};   // the start of the message shown; empty: none
    bool shownAgain = false; // the control shows its value in force again after the refusal
    bool answerNo = false;   // a question on the way is answered No
};

std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

std::string TermFile(const std::string& dateLine)
{
    return "\"Term\",\"\",\"Version "
           "6.00\"\n\"Bad\"\n\"\"\n\"\"\n\"11\",\"1\"\n\"2.5\"\n\"0.02\"\n" +
           dateLine + "\n";
}

} // namespace

TEST_F(TermEditorsKeepStoredRows, UnchangedCommitsAndRefusedValuesLeaveEveryStoredRow)
{
    using C = CTermDatesDialog;
    const int low = CWendoDialog::BreakpointId(0);
    const int moderate = CWendoDialog::BreakpointId(1);
    const int high = CWendoDialog::BreakpointId(2);
    const int moderateFrom = CWendoDialog::MidPointId(1, false);
    const int extremeTo = CWendoDialog::MidPointId(3, true);
    const int moderateFm1 = CWendoDialog::AverageId(1, 0);
    const int indexes = CWendoDialog::IDC_CALCULATE_INDEXES;
    const Case cases[] = {
        // Committed without a change.
        {"dates: Save", Editor::Dates, 0, "", {kDatesSave}},
        {"dates: Save && Run", Editor::Dates, 0, "", {wxID_OK}},
        {"dates: Apply, Save", Editor::Dates, 0, "", {kDatesApply, kDatesSave}},
        {"dates: the Day cell left as shown", Editor::Dates, kDayCell, "", {kDatesSave}},
        {"far years: Save", Editor::FarDates, 0, "", {kDatesSave}},
        {"far years: Apply asks before it drops 1900 and 3000, and No keeps them",
         Editor::FarDates,
         0,
         "",
         {kDatesApply, kDatesSave},
         "Apply keeps one row for each year from 1986 to 2019.",
         false,
         true},
        {"key probabilities: OK", Editor::KeyProbabilities, 0, "", {wxID_OK}},
        {"term list: Close", Editor::List, 0, "", {wxID_CLOSE}},
        {"percentile weather: Cancel", Editor::Percentile, 0, "", {wxID_CANCEL}},
        {"percentile weather: Calculate (2), Done (3)",
         Editor::Percentile,
         0,
         "",
         {indexes, wxID_OK}},
        // Beyond a bound, or no date or number.
        {"Day of the year after next",
         Editor::Dates,
         kDayCell,
         "01/04/1988",
         {kDatesSave},
         "Error! Row 1: \"01/04/1988\" is not a date (month/day/year) of 1986 or 1987."},
        {"Day of month 13",
         Editor::Dates,
         kDayCell,
         "13/04",
         {kDatesSave},
         "Error! Row 1: \"13/04\" is not a day (month/day) of 1986."},
        {"Day 32",
         Editor::Dates,
         kDayCell,
         "01/32",
         {wxID_OK},
         "Error! Row 1: \"01/32\" is not a day (month/day) of 1986."},
        {"Day that is no date",
         Editor::Dates,
         kDayCell,
         "soon",
         {kDatesSave},
         "Error! Row 1: \"soon\" is not a day (month/day) of 1986."},
        {"date comment of 151 characters",
         Editor::Dates,
         kCommentCell,
         Repeat('c', 151),
         {kDatesSave},
         "Error! Row 1: the comment has 151 characters; it holds at most 150."},
        {"name of 41 characters",
         Editor::Dates,
         C::IDC_NAME,
         Repeat('n', 41),
         {kDatesSave},
         "Error! The name has 41 characters; it holds at most 40."},
        {"comment of 6401 characters",
         Editor::Dates,
         C::IDC_COMMENT,
         Repeat('c', 6401),
         {kDatesSave},
         "Error! The comment has 6401 characters; it holds at most 6400."},
        {"start day 13/01",
         Editor::Dates,
         C::IDC_START_DAY,
         "13/01",
         {wxID_OK},
         "Error! The Start Day must be a month and day (MM/dd)."},
        {"start day that is no date",
         Editor::Dates,
         C::IDC_START_DAY,
         "fall",
         {kDatesSave},
         "Error! The Start Day must be a month and day (MM/dd)."},
        {"start year 3001",
         Editor::Dates,
         C::IDC_START_YEAR,
         "3001",
         {kDatesApply, kDatesSave},
         "Error! Start Year: 3001 is outside 1900 to 3000. Enter a whole number from 1900 to "
         "3000."},
        {"end year 1899",
         Editor::Dates,
         C::IDC_END_YEAR,
         "1899",
         {kDatesApply, kDatesSave},
         "Error! End Year: 1899 is outside 1900 to 3000. Enter a whole number from 1900 to "
         "3000."},
        {"start year that is no number",
         Editor::Dates,
         C::IDC_START_YEAR,
         "19x6",
         {kDatesApply, kDatesSave},
         "Error! Start Year: \"19x6\" is not a number. Enter a whole number from 1900 to "
         "3000."},
        {"start year with a thousands comma",
         Editor::Dates,
         C::IDC_START_YEAR,
         "1,986",
         {kDatesApply, kDatesSave},
         "Error! Start Year: \"1,986\" is not a number. Enter a whole number from 1900 to "
         "3000."},
        {"key probability 1.5",
         Editor::KeyProbabilities,
         kProbability,
         "1.5",
         {wxID_OK},
         "Error! Row 1 cannot be greater than 1.00!"},
        {"key probability -0.1",
         Editor::KeyProbabilities,
         kProbability,
         "-0.1",
         {wxID_OK},
         "Error! Row 1 cannot be less than 0.00!"},
        {"key probability that is no number",
         Editor::KeyProbabilities,
         kProbability,
         "half",
         {wxID_OK},
         "Error! Row 1 is not a number!"},
        // Read whole by the number rule: NaN is no number (it was stored as a null).
        {"key probability NaN",
         Editor::KeyProbabilities,
         kProbability,
         "NaN",
         {wxID_OK},
         "Error! Row 1 is not a number!"},
        {"term file with a date in 3001",
         Editor::List,
         kListImport,
         TermFile("\"1/4/3001\""),
         {wxID_CLOSE},
         "Line 8 of the term file holds the date 1/4/3001: a term date lies in the years 1900 "
         "to 3000."},
        {"term file with a date filed two years early",
         Editor::List,
         kListImport,
         TermFile("\"1/4/1987\",\"\",\"1985\""),
         {wxID_CLOSE},
         "Line 8 of the term file files the date 1/4/1987 under the year \"1985\""},
        {"term file with no date",
         Editor::List,
         kListImport,
         TermFile("\"soon\""),
         {wxID_CLOSE},
         "Line 8 of the term file is not a date (month/day/year) with a comment."},
        {"Low breakpoint 95",
         Editor::Percentile,
         low,
         "95",
         {wxID_CANCEL},
         "ERROR: Value out of range for LOW.",
         true},
        {"Low breakpoint that is no number",
         Editor::Percentile,
         low,
         "x",
         {wxID_CANCEL},
         "LOW percentile: \"x\" is not a number. Enter a whole number from 0 to 100.",
         true},
        {"Moderate breakpoint 97",
         Editor::Percentile,
         moderate,
         "97",
         {wxID_CANCEL},
         "ERROR: Value out of range for MOD.",
         true},
        {"High breakpoint 99",
         Editor::Percentile,
         high,
         "99",
         {wxID_CANCEL},
         "ERROR: Value out of range for HIGH.",
         true},
        {"mid-point beyond the data",
         Editor::Percentile,
         moderateFrom,
         "5000",
         {wxID_CANCEL},
         "ERROR: A mid-point of SC lies from ",
         true},
        {"mid-point below the data",
         Editor::Percentile,
         extremeTo,
         "-5",
         {wxID_CANCEL},
         "ERROR: A mid-point of SC ",
         true},
        {"mid-point that is no number",
         Editor::Percentile,
         moderateFrom,
         "mid",
         {wxID_CANCEL},
         "ERROR: A mid-point of SC: \"mid\" is not a number. Enter a whole number from ",
         true},
        {"mid-point with a decimal comma",
         Editor::Percentile,
         moderateFrom,
         "2,5",
         {wxID_CANCEL},
         "ERROR: A mid-point of SC: \"2,5\" is not a number. Enter a whole number from ",
         true},
        {"1-hour average 500",
         Editor::Percentile,
         moderateFm1,
         "500",
         {indexes, wxID_OK, wxID_CANCEL},
         "ERROR: The 1 - Hr FM of the Moderate class: 500 is outside 0 to 200. Enter a number "
         "from 0 to 200."},
        {"1-hour average that is no number",
         Editor::Percentile,
         moderateFm1,
         "dry",
         {indexes, wxID_OK, wxID_CANCEL},
         "ERROR: The 1 - Hr FM of the Moderate class: \"dry\" is not a number. Enter a number "
         "from 0 to 200."},
    };

    const wxtest::TableRows before = wxtest::StoredRows(file);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        headless.services.ClearMessages();
        if (c.answerNo)
            headless.services.QueueAnswer(platform::Answer::No);
        std::string shownBefore, shownAfter, indexesBefore, indexesAfter;

        switch (c.editor)
        {
        case Editor::Dates:
        case Editor::FarDates:
        {
            CTermDatesDialog* dates = OpenDates(c.editor == Editor::Dates ? eventTerm : farTerm);
            ASSERT_NE(dates, nullptr);
            if (c.control == kDayCell || c.control == kCommentCell)
            {
                const int col = c.control == kDayCell ? 1 : 2;
                const wxString shown = dates->Grid()->GetCellValue(0, col);
                wxtest::EditCell(dates->Grid(), 0, col, c.text.empty() ? shown : c.text);
            }
            else if (c.control != 0)
                wxtest::TypeInto(dates, c.control, wxString::FromUTF8(c.text));
            for (int id : c.commits)
                if (TopLevel<CTermDatesDialog>() == dates && !dates->IsBeingDeleted())
                    wxtest::Click(dates, id);
            wxtest::Flush();
            if (TopLevel<CTermDatesDialog>() == dates)
                wxtest::Click(dates, wxID_CANCEL);
            break;
        }
        case Editor::KeyProbabilities:
        {
            CTermDatesDialog* dates = OpenDates(eventTerm);
            ASSERT_NE(dates, nullptr);
            steps.On<CTermProbabilitiesDialog>(
                [&c](CTermProbabilitiesDialog& probabilities)
                {
                    if (c.control == kProbability)
                        wxtest::EditCell(probabilities.Grid(), 0, 0, c.text);
                    for (int id : c.commits)
                        if (probabilities.IsModal())
                            wxtest::Click(&probabilities, id);
                    if (probabilities.IsModal())
                        wxtest::Click(&probabilities, wxID_CANCEL);
                });
            wxtest::Click(dates, kDatesKeyProbabilities);
            EXPECT_EQ(steps.Waiting(), 0u) << "the key probabilities never opened";
            steps.Clear();
            wxtest::Click(dates, wxID_CANCEL);
            break;
        }
        case Editor::List:
        {
            steps.path = folder / "typed.trm";
            std::ofstream(steps.path) << c.text;
            steps.On<CTermsDialog>(
                [&c](CTermsDialog& list)
                {
                    if (c.control != 0)
                        wxtest::Click(&list, c.control);
                    for (int id : c.commits)
                        if (list.IsModal())
                            wxtest::Click(&list, id);
                });
            EXPECT_TRUE(DatabaseMenu(32965));
            break;
        }
        case Editor::Percentile:
        {
            // The picker's OK takes the stored variable.
            steps.On<CWendoVarDialog>([](CWendoVarDialog& picker)
                                      { wxtest::Click(&picker, wxID_OK); });
            steps.On<CWendoDialog>(
                [&](CWendoDialog& dialog)
                {
                    wxtest::SetCheck(&dialog, CWendoDialog::DirectionId(reports::S), true);
                    wxtest::Click(&dialog, CWendoDialog::IDC_CALCULATE_AVERAGES);
                    // A class without observations (Low: most winter days have an SC of 0)
                    // shows no range.
                    for (int k = 0; k < 4; ++k)
                        if (dialog.Observations(k)->GetValue() == "0")
                            for (bool toEnd : {false, true})
                            {
                                EXPECT_EQ(dialog.MidPoint(k, toEnd)->GetValue(), "") << k;
                                EXPECT_FALSE(dialog.MidPoint(k, toEnd)->IsEnabled()) << k;
                            }
                    if (c.control == 0 && c.commits.size() > 1)
                        wxtest::Shoot(&dialog, "percentile_weather_winter_south_winds.png");
                    if (c.control != 0)
                    {
                        EXPECT_TRUE(wxtest::EditOf(&dialog, c.control)->IsEnabled());
                        shownBefore = wxtest::EditOf(&dialog, c.control)->GetValue().utf8_string();
                        indexesBefore = dialog.CalculatedSC(0)->GetValue().utf8_string();
                        wxtest::TypeInto(&dialog, c.control, wxString::FromUTF8(c.text));
                    }
                    for (int id : c.commits)
                        if (dialog.IsModal())
                            wxtest::Click(&dialog, id);
                    if (c.control != 0)
                    {
                        shownAfter = wxtest::EditOf(&dialog, c.control)->GetValue().utf8_string();
                        indexesAfter = dialog.CalculatedSC(0)->GetValue().utf8_string();
                    }
                    if (dialog.IsModal())
                        wxtest::Click(&dialog, wxID_CANCEL);
                });
            EXPECT_TRUE(DatabaseMenu(32785));
            break;
        }
        }
        wxtest::Flush();

        if (c.message.empty())
        {
            EXPECT_EQ(Messages(), "");
        }
        else
        {
            EXPECT_TRUE(headless.services.HasMessageContaining(c.message)) << Messages();
        }
        if (c.shownAgain)
        {
            EXPECT_EQ(shownAfter, shownBefore);
        }
        if (c.editor == Editor::Percentile && c.control != 0)
        {
            EXPECT_EQ(indexesAfter, indexesBefore); // Calculate (2) did not run on a refusal
        }
        EXPECT_EQ(wxtest::RowChanges(before, wxtest::StoredRows(file)), "");
    }

    // The options the windows keep while the database is open are written back as they were.
    CMainFrame::Get()->CloseAllWindows();
    wxtest::Flush();
    EXPECT_EQ(wxtest::RowChanges(before, wxtest::StoredRows(file)), "");
}

// Add to New Term files the season begun in November 1986 under 1986 with its January rain of
// 1987. The dates dialog shows that date with its year; Save && Run keeps it, Term > Export
// writes it as it is, and the list's Import brings it back to the row of 1986, with the same
// waiting days and fit.
TEST_F(TermEditorsKeepStoredRows, DatesAcrossTheNewYearSurviveSaveExportAndImport)
{
    CDatabase& db = Database();
    std::string filed;
    db.QueryScalar("SELECT [Date] FROM [cvrTermDates] WHERE [TermID] = " +
                       std::to_string(eventTerm) + " AND [Year] = 1986",
                   filed);
    ASSERT_EQ(filed.substr(0, 10), "1987-01-04");

    CTermDatesDialog* dates = OpenDates(eventTerm);
    ASSERT_NE(dates, nullptr);
    ASSERT_EQ(dates->Grid()->GetCellValue(0, 0), "1986");
    EXPECT_EQ(dates->Grid()->GetCellValue(0, 1), "01/04/1987");
    wxtest::Shoot(dates, "term_dates_across_the_new_year.png");

    const wxtest::TableRows before = wxtest::StoredRows(file);
    ASSERT_TRUE(wxtest::Click(dates, wxID_OK)); // Save && Run
    wxtest::Flush();
    EXPECT_EQ(wxtest::RowChanges(before, wxtest::StoredRows(file)), "");
    auto* report = OpenDocument<CRichTermDoc>();
    ASSERT_NE(report, nullptr);
    EXPECT_NE(report->Text().find("\n1986    1/ 4      64    Added from Event Locator\n"),
              std::string::npos)
        << report->Text();

    // Term > Export Term of the report window.
    const fs::path exported = folder / "tanbark_rains.trm";
    steps.path = exported;
    ASSERT_TRUE(wxtest::SendMenu(report->GetFirstView()->GetFrame(), cmd::Historical(32992)));
    wxtest::Flush();
    const std::string text = Read(exported);
    EXPECT_NE(text.find("\n\"1/4/1987\",\"Added from Event Locator\",\"1986\"\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\"1/4/1986\""), std::string::npos) << text;

    // Term > Working Set > Import of the file.
    ImportFromList();
    wxtest::Flush();
    CTermDatesDialog* imported = TopLevel<CTermDatesDialog>();
    ASSERT_NE(imported, nullptr);
    const long back = imported->TermId();
    EXPECT_EQ(imported->Grid()->GetCellValue(0, 1), "01/04/1987");
    wxtest::Click(imported, wxID_CANCEL);

    const auto rows = [&db](long term)
    {
        std::string out;
        db.QueryScalar("SELECT group_concat([Year] || ' ' || [Date] || ' ' || [Comment], '; ') "
                       "FROM (SELECT * FROM [cvrTermDates] WHERE [TermID] = " +
                           std::to_string(term) + " AND [Date] IS NOT NULL ORDER BY [Year])",
                       out);
        return out;
    };
    EXPECT_EQ(rows(back), rows(eventTerm));
    reports::CTermAnalysis original, reread;
    ASSERT_TRUE(original.Load(db, eventTerm));
    ASSERT_TRUE(reread.Load(db, back));
    EXPECT_EQ(reread.m_waits, original.m_waits);
    EXPECT_EQ(reread.m_shape, original.m_shape);
    EXPECT_EQ(reread.m_scale, original.m_scale);
}
