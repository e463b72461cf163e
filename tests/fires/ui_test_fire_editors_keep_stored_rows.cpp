// The fire editors on a copy of the demo database, each opened through its menu command or
// control as the analyst opens it and reached only through its controls' own events:
// - one table over every editor (the fires browser, both cause-code editors, the association
//   sheets of Fires > Associations and of both fire summaries, the fire analysis options, the
//   decision-points window with its class limits): committed without a change, every stored row
//   stays as it was; then a value past each bound and text that is no number typed into each of
//   its number fields is refused with a message naming the field, and again nothing changes;
// - ctrl+click in the association lists keeps every entry chosen, and they are stored as rows;
// - a fire analysis of All causes after one of two Human causes counts every fire, as a first
//   All run does, and its large-fire distribution counts the model's large-fire days.
// The program starts the workbench itself: its main frame, its database window, its commands.
#include "tests/app/test_workbench.h"
#include "tests/support/control_events.h"
#include "tests/support/demo_copy.h"
#include "tests/support/stored_rows.h"
#include "tests/support/wx_test_app.h"

#include "app/CommandIds.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/MainFrame.h"
#include "fires/DecisionPoints.h"
#include "fires/FireStats.h"
#include "fires/ui/CauseCodeDialogs.h"
#include "fires/ui/DecisionPointsWindow.h"
#include "fires/ui/DeleteRangeDialog.h"
#include "fires/ui/FireAnalysisDialog.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "fires/ui/FireCommands.h"
#include "fires/ui/FireQuerySheet.h"
#include "fires/ui/FiresWindow.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/datetime.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// ---- the workbench ----

// Starts the workbench once for the program (it stays until the program ends). False when
// another application object runs already: the other window tests of this program use a plain
// one, and CTest runs each test in a process of its own.
bool EnsureWorkbench()
{
    wxtest::HandleAssertions();
    if (wxTheApp)
        return dynamic_cast<CCorvathApp*>(wxTheApp) != nullptr;
    static int argc = 1;
    static char name[] = "corvath";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new apptest::CTestWorkbenchApp(
        fs::temp_directory_path() /
        ("corvath_fire_editors_" + std::to_string(::getpid()) + ".ini")));
    if (!wxEntryStart(argc, argv))
        return false;
    wxEventLoopBase::SetActive(new wxGUIEventLoop);
    if (!wxTheApp->CallOnInit())
        return false;
    wxtest::Flush();
    return true;
}

template <class T> std::vector<T*> Docs()
{
    std::vector<T*> docs;
    wxDocManager* manager = CMainFrame::Get()->GetDocumentManager();
    for (auto* node = manager->GetDocuments().GetFirst(); node; node = node->GetNext())
        if (auto* doc = dynamic_cast<T*>(node->GetData()))
            docs.push_back(doc);
    return docs;
}

// The tables a saved run writes: the fire analysis and both fire summaries record one.
const std::set<std::string> kSavedRunTables = {
    "cvrRuns",           "cvrRunDescription", "cvrRunFireAssociations", "cvrRunClimateOptions",
    "cvrRunFireOptions", "cvrRunWxStation",   "cvrRunOptions",          "cvrRunPocketCard",
    "cvrOverlays"};

// Texts that are no number, typed into every number field.
const std::vector<std::string> kNoNumbers = {"12abc", "0x10", "NaN", "abc", "7 arson", "1e400"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- a session on a copy of the demo database, its database window open ----

class Session
{
public:
    // False (with a failure or a skip) when the session could not start.
    bool Start()
    {
        // Messages are recorded, not shown (installed over the workbench's own services).
        m_headless = std::make_unique<platform::ScopedHeadless>();
        folder = wxtest::CopyDemoDatabase("corvath_fire_editors_");
        if (folder.empty())
            return false;
        file = folder / "Demo.cvr";
        wxDocument* doc = dynamic_cast<CCorvathApp*>(wxTheApp)->OpenDatabase(file);
        wxtest::Flush();
        view = doc ? CCorvathView::Of(doc) : nullptr;
        if (!view)
        {
            ADD_FAILURE() << "the demo database did not open";
            return false;
        }
        Mark();
        return true;
    }

    void End()
    {
        if (CMainFrame* main = CMainFrame::Get())
        {
            main->CloseAllWindows();
            wxtest::Flush();
        }
        m_headless.reset();
        std::error_code ec;
        if (!folder.empty())
            fs::remove_all(folder, ec);
    }

    // The rows now stored become those every later check compares with.
    void Mark() { m_before = wxtest::StoredRows(file); }

    // What changed since the last mark, the tables of `skip` aside.
    std::string Changes(const std::set<std::string>& skip = {}) const
    {
        wxtest::TableRows was = m_before;
        for (const std::string& table : skip)
            was.erase(table);
        return wxtest::RowChanges(was, wxtest::StoredRows(file, skip));
    }

    // Sends a command of the database window as its menu item does, with `inside` run on the
    // modal window of type Window that the command shows; returns when the command has ended.
    template <class Window> void Command(int id, std::function<void(Window&)> inside)
    {
        // The database window in front, as a click on its tab brings it.
        if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame()))
            frame->Activate();
        wxtest::Flush();
        bool ran = false;
        wxtest::WhenShown<Window>(
            [&ran, inside](Window& window)
            {
                ran = true;
                inside(window);
                // A step that failed half-way leaves the window as it is: it goes, as Cancel.
                if (window.IsModal())
                    window.EndModal(wxID_CANCEL);
            });
        EXPECT_TRUE(wxtest::SendMenu(CMainFrame::Get(), id)) << "command " << id;
        wxtest::Flush();
        EXPECT_TRUE(ran) << "command " << id << " showed no window";
    }

    // Window > Close All > Reports and Graphs.
    void CloseReportsAndGraphs()
    {
        wxtest::SendMenu(CMainFrame::Get(), cmd::ID_CLOSE_REPORTS_GRAPHS);
        wxtest::Flush();
    }

    // The messages shown since the last call, one per line.
    std::string TakeMessages()
    {
        std::string text;
        for (const platform::RecordedMessage& m : m_headless->services.Messages())
            text += m.text + "\n";
        m_headless->services.ClearMessages();
        return text;
    }

    // Types each text into the cell and commits it: each is refused with a message naming
    // `field`, the cell shows what it showed, and nothing stored changes.
    void ExpectRefused(wxGrid* grid, int row, int col, const std::vector<std::string>& texts,
                       const std::string& field)
    {
        for (const std::string& text : texts)
        {
            TakeMessages();
            const wxString shown = grid->GetCellValue(row, col);
            if (!wxtest::EditCell(grid, row, col, wxString::FromUTF8(text)))
                continue;
            EXPECT_EQ("", Changes()) << field << " took \"" << text << "\"";
            EXPECT_NE(std::string::npos, TakeMessages().find(field))
                << "no message naming " << field << " for \"" << text << "\"";
            EXPECT_EQ(shown, grid->GetCellValue(row, col)) << field << " after \"" << text << "\"";
        }
    }

    // Runs the fire analysis from its dialog, the dialog's controls first set by `choose`; the
    // analysis window it opened, or null.
    fireui::CRichFireDoc* RunFireAnalysis(std::function<void(fireui::CFireAnalysisDialog&)> choose)
    {
        const std::size_t had = Docs<fireui::CRichFireDoc>().size();
        Command<fireui::CFireAnalysisDialog>(cmd::ID_FIRE_ANALYSIS,
                                             [choose](fireui::CFireAnalysisDialog& dialog)
                                             {
                                                 wxtest::ChooseEntry(dialog.Variable(),
                                                                     "Energy Release Component");
                                                 choose(dialog);
                                                 wxtest::Click(&dialog, wxID_OK);
                                                 if (dialog.IsModal())
                                                 {
                                                     ADD_FAILURE() << "the analysis did not run";
                                                     wxtest::Click(&dialog, wxID_CANCEL);
                                                 }
                                             });
        const auto docs = Docs<fireui::CRichFireDoc>();
        return docs.size() > had ? docs.back() : nullptr;
    }

    fs::path folder;
    fs::path file;
    CCorvathView* view = nullptr; // the database window's form

private:
    std::unique_ptr<platform::ScopedHeadless> m_headless;
    wxtest::TableRows m_before;
};

// ---- each editor of the table ----

// Fires > Associations, View Fires: the fires browser on TANBARK's fires.
void FiresBrowser(Session& s)
{
    s.Command<CFireQuerySheet>(cmd::ID_FIRE_ASSOCIATIONS, [](CFireQuerySheet& sheet)
                               { wxtest::Click(&sheet, CFireQuerySheet::IDC_VIEW_FIRES); });
    const auto docs = Docs<CFiresDoc>();
    ASSERT_EQ(1u, docs.size());
    auto* view = dynamic_cast<CFiresView*>(docs[0]->GetFirstView());
    ASSERT_NE(view, nullptr);
    FiresCUG* grid = view->Grid();
    ASSERT_GT(grid->GetNumberRows(), 0);
    EXPECT_EQ("", s.Changes());

    // Every editable cell of the first fire opened and left as it was.
    for (int col = 1; col <= 10; ++col)
        wxtest::OpenAndLeaveCell(grid, 0, col);
    EXPECT_EQ("", s.Changes());

    const std::vector<std::string> minutes = {"59.5", "60", "-60"};
    s.ExpectRefused(grid, 0, 1, With(kNoNumbers, {"-1", "100000000"}), "Acres");
    // A cause is one that exists: 10 is no code of the demo database.
    s.ExpectRefused(grid, 0, 2, With(kNoNumbers, {"0", "10", "-7"}), "Cause");
    s.ExpectRefused(grid, 0, 5, With(kNoNumbers, {"90.5", "-91"}), "Lat. (Deg)");
    s.ExpectRefused(grid, 0, 6, With(kNoNumbers, minutes), "Lat. (min)");
    s.ExpectRefused(grid, 0, 7, With(kNoNumbers, minutes), "Lat. (sec)");
    s.ExpectRefused(grid, 0, 8, With(kNoNumbers, {"360.5", "-361"}), "Lon. (Deg)");
    s.ExpectRefused(grid, 0, 9, With(kNoNumbers, minutes), "Lon. (min)");
    s.ExpectRefused(grid, 0, 10, With(kNoNumbers, minutes), "Lon. (sec)");
    s.ExpectRefused(grid, 0, 3, {std::string(26, 'N')}, "Fire Name");
    s.ExpectRefused(grid, 0, 4, {"F\x01"}, "Fire Num");

    // A fire number is kept whole, however long: the number typed is the number stored.
    const std::string number = "2019-ORBLM-000123";
    ASSERT_TRUE(wxtest::EditCell(grid, 0, 4, wxString::FromUTF8(number)));
    EXPECT_EQ(number, grid->GetCellValue(0, 4).utf8_string());
    const std::string changed = s.Changes();
    EXPECT_NE(std::string::npos, changed.find("|" + number + "|")) << changed;
    EXPECT_EQ(std::string::npos, changed.find("\n", changed.find('\n') + 1)) << changed;
    s.Mark();
}

// Options > Statistical Cause Codes, ORVA Codes or DOI Codes: closed unchanged; then a user
// code added with New, each of its cells opened and left, edited and committed by a click on
// another cell or by moving the cursor, and (DOI) bad numbers refused in its Specific column.
void CauseCodes(Session& s, int command, int numberColumn, const char* numberName)
{
    s.Command<CCauseCodeDialog>(command, [](CCauseCodeDialog& dialog)
                                { wxtest::Click(&dialog, wxID_CANCEL); });
    EXPECT_EQ("", s.Changes());

    s.Command<CCauseCodeDialog>(command,
                                [&s, numberColumn, numberName](CCauseCodeDialog& dialog)
                                {
                                    wxGrid* grid = dialog.Grid();
                                    wxtest::Click(&dialog, CCauseCodeDialog::IDC_NEW);
                                    const int row = grid->GetNumberRows() - 1;
                                    ASSERT_GE(row, 0);
                                    s.Mark();
                                    const int cols = grid->GetNumberCols();
                                    for (int col = 1; col < cols; ++col)
                                        wxtest::OpenAndLeaveCell(grid, row, col);
                                    for (int col = 1; col < cols; ++col)
                                    {
                                        wxtest::OpenCellEditor(grid, row, col);
                                        wxtest::ClickCell(grid, row, col == 1 ? 2 : 1);
                                        wxtest::OpenCellEditor(grid, row, col);
                                        grid->MoveCursorLeft(false);
                                    }
                                    EXPECT_EQ("", s.Changes());
                                    // Typed, then committed by a click on another cell and by
                                    // moving the cursor.
                                    for (int col = 1; col < cols; ++col)
                                        if (col != numberColumn)
                                            wxtest::EditCellThenClick(grid, row, col, "Ab", row, 0);
                                    if (numberColumn > 0)
                                    {
                                        wxtest::OpenCellEditor(grid, row, numberColumn);
                                        if (wxWindow* editor = wxtest::ShownCellEditor(grid))
                                            wxtest::TypeIntoEditor(editor, "7");
                                        grid->MoveCursorRight(false);
                                    }
                                    s.Mark();
                                    if (numberColumn > 0)
                                        s.ExpectRefused(grid, row, numberColumn,
                                                        With(kNoNumbers, {"0", "-1", "2147483648"}),
                                                        numberName);
                                    wxtest::Click(&dialog, wxID_CANCEL);
                                });
}

void OrvaCodes(Session& s)
{
    CauseCodes(s, cmd::ID_STAT_CAUSE_CODES, -1, "");
}

void DoiCodes(Session& s)
{
    CauseCodes(s, cmd::ID_DOI_CAUSE_CODES, 1, "Specific");
}

// An association sheet: every page visited, then OK.
void VisitEveryPageThenOk(CFireQuerySheet& sheet)
{
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        wxtest::TurnToPage(book, book->GetPageText(i));
    wxtest::Click(&sheet, wxID_OK);
}

// Fires > Associations.
void Associations(Session& s)
{
    s.Command<CFireQuerySheet>(cmd::ID_FIRE_ASSOCIATIONS, VisitEveryPageThenOk);
    EXPECT_EQ("", s.Changes());
}

// Fires > Summary > Working Set and General (both record a saved run).
void FireSummaries(Session& s)
{
    s.Command<CFireQuerySheet>(cmd::ID_FIRE_SUMMARY_WORKING_SET, VisitEveryPageThenOk);
    EXPECT_EQ("", s.Changes(kSavedRunTables));
    s.Command<CFireQuerySheet>(cmd::ID_FIRE_SUMMARY_GENERAL, VisitEveryPageThenOk);
    EXPECT_EQ("", s.Changes(kSavedRunTables));
}

// Fires > Fire Analysis: its options row (added with the defaults when the dialog first opens)
// run unchanged; then each bad number typed into the two number fields is refused before
// anything is stored or run.
void FireAnalysisOptions(Session& s)
{
    s.Command<fireui::CFireAnalysisDialog>(cmd::ID_FIRE_ANALYSIS,
                                           [](fireui::CFireAnalysisDialog& dialog)
                                           { wxtest::Click(&dialog, wxID_CANCEL); });
    s.Mark();
    ASSERT_NE(nullptr, s.RunFireAnalysis([](fireui::CFireAnalysisDialog&) {}));
    s.CloseReportsAndGraphs();
    // Running again on the variable now stored changes nothing but the saved runs.
    s.Mark();
    ASSERT_NE(nullptr, s.RunFireAnalysis([](fireui::CFireAnalysisDialog&) {}));
    s.CloseReportsAndGraphs();
    EXPECT_EQ("", s.Changes(kSavedRunTables));

    const struct
    {
        int id;
        const char* field;
        std::vector<std::string> past;
    } fields[] = {{1302, "Large Fire (Acres)", {"0", "30001", "-5"}},
                  {1301, "Multi Fire Day (Fires)", {"0", "30001", "-5"}}};
    for (const auto& field : fields)
        for (const std::string& text : With(kNoNumbers, field.past))
        {
            s.TakeMessages();
            bool stayed = false;
            s.Command<fireui::CFireAnalysisDialog>(
                cmd::ID_FIRE_ANALYSIS,
                [&](fireui::CFireAnalysisDialog& dialog)
                {
                    if (!wxtest::TypeInto(&dialog, field.id, wxString::FromUTF8(text)))
                        return;
                    wxtest::Click(&dialog, wxID_OK);
                    stayed = dialog.IsModal();
                    if (stayed)
                        wxtest::Click(&dialog, wxID_CANCEL);
                });
            s.CloseReportsAndGraphs();
            EXPECT_TRUE(stayed) << field.field << " \"" << text << "\" ran the analysis";
            EXPECT_EQ("", s.Changes()) << field.field << " \"" << text << "\"";
            EXPECT_NE(std::string::npos, s.TakeMessages().find(field.field))
                << "no message naming " << field.field << " for \"" << text << "\"";
        }
}

// The fire analysis window's View > Decision Points, and its Class Lower Limits: applied
// unchanged, and every bad limit refused with the classes kept.
void DecisionPoints(Session& s)
{
    fireui::CRichFireDoc* analysis = s.RunFireAnalysis([](fireui::CFireAnalysisDialog&) {});
    ASSERT_NE(analysis, nullptr);
    s.Mark();
    auto* analysisView = dynamic_cast<fireui::CFireStatView*>(analysis->GetFirstView());
    ASSERT_TRUE(analysisView && analysisView->Frame());
    EXPECT_TRUE(wxtest::SendMenu(analysisView->Frame(), fireui::ID_DECISION_POINTS));
    wxtest::Flush();
    const auto docs = Docs<fireui::CDPDoc>();
    ASSERT_EQ(1u, docs.size());
    fireui::CDPDoc* points = docs[0];
    auto* report = dynamic_cast<fireui::CDPReportView*>(points->GetFirstView());
    ASSERT_TRUE(report && report->Frame() && report->Frame()->ClassDialog());
    fireui::CDPDialog* dialog = report->Frame()->ClassDialog();
    wxGrid* grid = dialog->Grid();
    ASSERT_GE(grid->GetNumberRows(), 2);
    const std::vector<double> limits(points->Classes().limits.begin(),
                                     points->Classes().limits.end());
    const int count = points->Classes().classCount;

    for (int row = 0; row < grid->GetNumberRows(); ++row)
        wxtest::OpenAndLeaveCell(grid, row, 1);
    wxtest::Click(dialog, wxID_OK); // Apply
    EXPECT_EQ("", s.TakeMessages());
    EXPECT_EQ(count, points->Classes().classCount);
    EXPECT_EQ(limits, std::vector<double>(points->Classes().limits.begin(),
                                          points->Classes().limits.end()));

    for (const std::string& text : With(kNoNumbers, {"1e6"}))
    {
        s.TakeMessages();
        const wxString shown = grid->GetCellValue(1, 1);
        wxtest::EditCell(grid, 1, 1, wxString::FromUTF8(text));
        wxtest::Click(dialog, wxID_OK);
        EXPECT_NE(std::string::npos, s.TakeMessages().find("Class 2"))
            << "no message naming class 2 for \"" << text << "\"";
        EXPECT_EQ(limits, std::vector<double>(points->Classes().limits.begin(),
                                              points->Classes().limits.end()))
            << "\"" << text << "\"";
        // The limit typed is put back as it was before the next one.
        wxtest::EditCell(grid, 1, 1, shown);
    }
    EXPECT_EQ("", s.Changes());

    // Escape drops the edits not applied and hides the dialog (it applied them and stayed open);
    // Tools > Class Definitions shows the classes in force again.
    const wxString second = grid->GetCellValue(1, 1);
    wxtest::EditCell(grid, 1, 1, wxString::Format("%g", limits[1] + 1));
    s.TakeMessages();
    wxtest::PressKey(grid->GetGridWindow(), WXK_ESCAPE);
    wxtest::Flush();
    EXPECT_FALSE(dialog->IsShown()) << "Escape left Class Lower Limits open";
    EXPECT_EQ(limits, std::vector<double>(points->Classes().limits.begin(),
                                          points->Classes().limits.end()));
    EXPECT_TRUE(wxtest::SendMenu(report->Frame(), fireui::ID_DP_CLASS_DEFINITIONS));
    wxtest::Flush();
    ASSERT_EQ(dialog, report->Frame()->ClassDialog());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(second, grid->GetCellValue(1, 1));

    // A limit applied, then the text the grid first showed typed again and applied: the limit is
    // what that text says, not the value with more decimals it first stood for.
    const double typedAgain = std::stod(second.utf8_string());
    wxtest::EditCell(grid, 1, 1,
                     wxString::Format(dialog->WholeNumbers() ? "%.0f" : "%.2f",
                                      std::ceil((limits[0] + limits[1]) / 2)));
    wxtest::Click(dialog, wxID_OK);
    wxtest::EditCell(grid, 1, 1, second);
    wxtest::Click(dialog, wxID_OK);
    EXPECT_EQ("", s.TakeMessages());
    EXPECT_EQ(typedAgain, points->Classes().limits[1]);
}

// Fires > Summary > General, its Years page: a year that is no whole number within the page's
// bounds is refused with a message naming it, nothing is saved and nothing is summed up (no
// more "abc" taken as 1900 or 3000 as 2100).
void GeneralSummaryYears(Session& s)
{
    const std::string thisYear = std::to_string(wxDateTime::Now().GetYear());
    const struct
    {
        int id;
        std::string field;
        std::string bounds;
        std::vector<std::string> past;
    } fields[] = {{1361, "Start Year", "1900 to " + thisYear, {"1899", "3000", "12.5", "1,990"}},
                  {1362, "End Year", "1900 to 2100", {"1899", "2101", "2000.5"}}};
    for (const auto& field : fields)
        for (const std::string& text : With(kNoNumbers, field.past))
        {
            s.TakeMessages();
            bool stayed = false;
            s.Command<CFireQuerySheet>(
                cmd::ID_FIRE_SUMMARY_GENERAL,
                [&](CFireQuerySheet& sheet)
                {
                    wxtest::TurnToPage(sheet.GetBookCtrl(), "Years");
                    if (!wxtest::TypeInto(&sheet, field.id, wxString::FromUTF8(text)))
                        return;
                    wxtest::Click(&sheet, wxID_OK);
                    stayed = sheet.IsModal();
                    if (stayed)
                        wxtest::Click(&sheet, wxID_CANCEL);
                });
            s.CloseReportsAndGraphs();
            EXPECT_TRUE(stayed) << field.field << " \"" << text << "\" was taken";
            EXPECT_EQ("", s.Changes(kSavedRunTables)) << field.field << " \"" << text << "\"";
            const std::string said = s.TakeMessages();
            EXPECT_NE(std::string::npos, said.find(field.field + ": ")) << said;
            EXPECT_NE(std::string::npos, said.find(field.bounds)) << said;
        }
}

// Data > Delete Records of the fires browser: a record number that is no whole number from 1 to
// the number of fires is refused with a message naming it (no more "abc" read as 1); a range
// typed whole is asked about with Cancel as the default button, which Enter presses: nothing is
// deleted.
void FiresBrowserDeleteRecords(Session& s)
{
    s.Command<CFireQuerySheet>(cmd::ID_FIRE_ASSOCIATIONS, [](CFireQuerySheet& sheet)
                               { wxtest::Click(&sheet, CFireQuerySheet::IDC_VIEW_FIRES); });
    const auto docs = Docs<CFiresDoc>();
    ASSERT_EQ(1u, docs.size());
    auto* view = dynamic_cast<CFiresView*>(docs[0]->GetFirstView());
    ASSERT_TRUE(view && view->GetFrame());
    const int rows = view->Grid()->GetNumberRows();
    ASSERT_GT(rows, 2);
    s.Mark();
    const auto deleteRecords = [&](const std::function<void(firesui::CDeleteRangeDialog&)>& step)
    {
        bool ran = false;
        wxtest::When<firesui::CDeleteRangeDialog>(
            [&ran, step](firesui::CDeleteRangeDialog& dialog)
            {
                ran = true;
                step(dialog);
                if (dialog.IsModal())
                    wxtest::Click(&dialog, wxID_CANCEL);
            });
        EXPECT_TRUE(wxtest::SendMenu(view->GetFrame(), firecmd::ID_FIRES_DELETE));
        wxtest::Flush();
        EXPECT_TRUE(ran) << "Delete Records showed no dialog";
    };
    const std::string bounds = "1 to " + std::to_string(rows);
    for (const auto& [id, field] :
         {std::pair{+firesui::CDeleteRangeDialog::IDC_FIRST, std::string("First record")},
          std::pair{+firesui::CDeleteRangeDialog::IDC_LAST, std::string("Last record")}})
        for (const std::string& text :
             With(kNoNumbers, {"0", "1.5", "1,000", std::to_string(rows + 1)}))
        {
            s.TakeMessages();
            deleteRecords(
                [&, id = id](firesui::CDeleteRangeDialog& dialog)
                {
                    wxtest::TypeInto(&dialog, id, wxString::FromUTF8(text));
                    wxtest::Click(&dialog, wxID_OK);
                    EXPECT_TRUE(dialog.IsModal()) << field << " \"" << text << "\" was taken";
                });
            const std::string said = s.TakeMessages();
            EXPECT_NE(std::string::npos, said.find(field + ": ")) << said;
            EXPECT_NE(std::string::npos, said.find(bounds)) << said;
            EXPECT_EQ(std::string::npos, said.find("Permanently")) << said;
            EXPECT_EQ("", s.Changes()) << field << " \"" << text << "\"";
        }
    // A whole range: the question, answered by its default button.
    s.TakeMessages();
    deleteRecords(
        [](firesui::CDeleteRangeDialog& dialog)
        {
            wxtest::TypeInto(&dialog, firesui::CDeleteRangeDialog::IDC_FIRST, "2");
            wxtest::TypeInto(&dialog, firesui::CDeleteRangeDialog::IDC_LAST, "3");
            wxtest::Click(&dialog, wxID_OK);
        });
    EXPECT_EQ("Permanently Delete records 2 thru 3?\nWARNING: This action is permanent!\n",
              s.TakeMessages());
    EXPECT_EQ("", s.Changes());
    EXPECT_EQ(rows, view->Grid()->GetNumberRows());
}

struct EditorCase
{
    const char* name;
    void (*run)(Session& s);
};

void PrintTo(const EditorCase& editor, std::ostream* out)
{
    *out << editor.name;
}

const EditorCase kEditors[] = {
    {"FiresBrowser", FiresBrowser},
    {"OrvaCauseCodes", OrvaCodes},
    {"DoiCauseCodes", DoiCodes},
    {"Associations", Associations},
    {"FireSummaries", FireSummaries},
    {"FireAnalysisOptions", FireAnalysisOptions},
    {"DecisionPointsAndClassLimits", DecisionPoints},
    {"GeneralSummaryYears", GeneralSummaryYears},
    {"FiresBrowserDeleteRecords", FiresBrowserDeleteRecords},
};

class FireEditorsWorkbench : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!EnsureWorkbench())
            GTEST_SKIP() << "the workbench is not the application object of this process";
        ASSERT_TRUE(session.Start());
    }
    void TearDown() override { session.End(); }
    Session session;
};

class FireEditorsKeepStoredRows : public FireEditorsWorkbench,
                                  public ::testing::WithParamInterface<EditorCase>
{
};

// The ids of the rows stored for a key, as "agency/region/unit/subunit" lines in id order.
std::string AssociationRows(const fs::path& file, const std::string& key)
{
    std::vector<std::string> lines;
    const wxtest::TableRows stored = wxtest::StoredRows(file);
    for (const std::string& row : stored.at("cvrFireAssociations"))
        if (row.rfind(key + "|", 0) == 0)
            lines.push_back(row.substr(key.size() + 1));
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// Clicks an item of a list with the mouse (with Ctrl held when `ctrl`): the list keeps its place
// (the item stays under the pointer) and the item is chosen.
void ClickAndStay(wxListBox* list, const wxString& item, bool ctrl)
{
    if (!wxtest::MouseClickListItem(list, item, ctrl))
        return;
    wxtest::Settle(list); // whatever the click made the list do, drawn
    EXPECT_EQ(list->FindString(item), list->HitTest(list->ScreenToClient(wxGetMousePosition())))
        << "the list moved under the pointer after the click on " << item;
    EXPECT_TRUE(list->IsSelected(list->FindString(item))) << item;
}

std::vector<std::string> Chosen(wxListBox* list)
{
    wxArrayInt chosen;
    list->GetSelections(chosen);
    std::vector<std::string> out;
    for (int i : chosen)
        out.push_back(list->GetString(static_cast<unsigned>(i)).utf8_string());
    return out;
}

// In the NASF page, by the mouse: a click on CA, ctrl+clicks on OR (far down the list) and on AZ
// (back up); then in the units, a click on CA's first unit, ctrl+clicks on its last and on its
// second. `units` gets the three units; the sheet then closes with OK.
void ChooseRegionsAndUnits(CFireQuerySheet& sheet, std::vector<std::string>& units)
{
    wxtest::TurnToPage(sheet.GetBookCtrl(), "NASF");
    CFireQueryPage* page = nullptr;
    for (CFireQueryPage* p : sheet.Pages())
        if (p->Model().AgencyName() == "NASF")
            page = p;
    ASSERT_NE(page, nullptr);
    ClickAndStay(page->m_regions, "CA California", false);
    ASSERT_GT(page->m_units->GetCount(), 3u);
    units = {page->m_units->GetString(0).utf8_string(), page->m_units->GetString(1).utf8_string(),
             page->m_units->GetString(page->m_units->GetCount() - 1).utf8_string()};
    ClickAndStay(page->m_regions, "OR Oregon", true);
    ClickAndStay(page->m_regions, "AZ Arizona", true);
    ClickAndStay(page->m_units, wxString::FromUTF8(units[0]), false);
    ClickAndStay(page->m_units, wxString::FromUTF8(units[2]), true);
    ClickAndStay(page->m_units, wxString::FromUTF8(units[1]), true);
    EXPECT_EQ((std::vector<std::string>{"AZ Arizona", "CA California", "OR Oregon"}),
              Chosen(page->m_regions));
    std::vector<std::string> sorted = units;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> chosen = Chosen(page->m_units);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(sorted, chosen);
    wxtest::Click(&sheet, wxID_OK);
}

} // namespace

TEST_P(FireEditorsKeepStoredRows, CommittedUnchangedAndRefusingBadValues)
{
    GetParam().run(session);
}

INSTANTIATE_TEST_SUITE_P(Editors, FireEditorsKeepStoredRows, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<EditorCase>& info)
                         { return std::string(info.param.name); });

TEST_F(FireEditorsWorkbench, CtrlClickKeepsEveryChoiceOfTheAssociationLists)
{
    // NASF regions 1004 (AZ), 1006 (CA) and 1041 (OR): three units of CA, and AZ and OR alone,
    // stored as five rows beside TANBARK's FRAP unit, and the same under the general summary's
    // key.
    for (const auto& [command, key] :
         {std::pair{cmd::ID_FIRE_ASSOCIATIONS, std::string("045421")},
          std::pair{cmd::ID_FIRE_SUMMARY_GENERAL, std::string("######")}})
    {
        std::vector<std::string> units;
        session.Command<CFireQuerySheet>(command, [&units](CFireQuerySheet& sheet)
                                         { ChooseRegionsAndUnits(sheet, units); });
        ASSERT_EQ(3u, units.size());
        const std::string rows = AssociationRows(session.file, key);
        EXPECT_EQ(std::string::npos, rows.find("6|1006|NULL|NULL|")) << rows;
        EXPECT_NE(std::string::npos, rows.find("6|1004|NULL|NULL|")) << rows;
        EXPECT_NE(std::string::npos, rows.find("6|1041|NULL|NULL|")) << rows;
        int unitRows = 0;
        for (std::size_t at = rows.find("6|1006|"); at != std::string::npos;
             at = rows.find("6|1006|", at + 1))
            ++unitRows;
        EXPECT_EQ(3, unitRows) << rows;
        if (key == "045421")
        {
            EXPECT_NE(std::string::npos, rows.find("7|1079|172154|NULL|")) << rows;
        }
        session.CloseReportsAndGraphs();
    }
}

TEST_F(FireEditorsWorkbench, AllCausesAfterAHumanRunCountEveryFire)
{
    using fireui::CFireAnalysisDialog;
    auto counts = [](fireui::CRichFireDoc* doc)
    {
        const CFireStats& s = *doc->FireStats();
        const std::vector<int>& histogram = doc->LargeFireHistogram();
        return std::vector<int>{s.nDays, s.nFireDays, s.nLargeFireDays, s.nMultiFireDays,
                                std::accumulate(histogram.begin(), histogram.end(), 0)};
    };

    fireui::CRichFireDoc* first = session.RunFireAnalysis([](CFireAnalysisDialog&) {});
    ASSERT_TRUE(first && first->FireStats());
    const std::vector<int> all = counts(first);
    // The large-fire distribution counts the days the large-fire model counts.
    EXPECT_EQ(all[2], all[4]);
    session.CloseReportsAndGraphs();

    fireui::CRichFireDoc* human = session.RunFireAnalysis(
        [](CFireAnalysisDialog& dialog)
        {
            wxtest::ChooseRadio(&dialog, 1185);
            EXPECT_TRUE(dialog.More()->IsEnabled());
            wxtest::WhenShown<fireui::CFireCauseFilterDialog>(
                [](fireui::CFireCauseFilterDialog& causes)
                {
                    wxtest::Click(&causes, 1508);          // Clear All
                    wxtest::SetCheck(&causes, 1612, true); // 2 - Equipment
                    wxtest::SetCheck(&causes, 1619, true); // 9 - Miscellaneous
                    wxtest::Click(&causes, wxID_OK);
                });
            wxtest::Click(&dialog, dialog.More()->GetId());
            EXPECT_EQ(2 | 256, dialog.CauseMask());
        });
    ASSERT_TRUE(human && human->FireStats());
    const std::vector<int> some = counts(human);
    EXPECT_LT(some[1], all[1]);
    EXPECT_EQ(some[2], some[4]);
    session.CloseReportsAndGraphs();

    fireui::CRichFireDoc* again = session.RunFireAnalysis(
        [](CFireAnalysisDialog& dialog)
        {
            wxtest::ChooseRadio(&dialog, 1186);
            EXPECT_FALSE(dialog.More()->IsEnabled());
        });
    ASSERT_TRUE(again && again->FireStats());
    EXPECT_EQ(all, counts(again));
    EXPECT_NE(wxNOT_FOUND, again->ReportText().Find(" Cause = All"));
}
