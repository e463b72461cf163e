// The month/day cell editor in a grid of a dialog: a day picked in its calendar is written into
// the cell's text box as "%m/%d" and committed by Enter, Tab or a click on another cell; Escape
// closes the calendar first and then drops the edit; the calendar opens on the row's year and the
// day the text box holds; the day the cell held, picked again, is no change. And the same through
// the display, where a click moves the focus into the editor's own button and calendar: the
// editor stays open until the day is committed (the toolkit's date editor closed as soon as the
// focus moved into its own text box, and the cell went back to what it held).
#include "tests/support/month_day_cell.h"

#include "gui/BaseDialog.h"
#include "platform/FieldText.h"

#include <wx/sizer.h>

#include <string>
#include <vector>

namespace
{

constexpr int kYear = 0, kDay = 1, kNote = 2;

struct MonthDayEditorTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        dialog = new CBaseDialog(nullptr, wxID_ANY, "Days");
        grid = new wxGrid(dialog, wxID_ANY, wxDefaultPosition, wxSize(420, 160));
        grid->CreateGrid(3, 3);
        const char* rows[3][3] = {{"2015", "3/9", "a"}, {"2016", "4/1", "b"}, {"", "", "c"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid->SetCellValue(r, c, rows[r][c]);
        auto* attr = new wxGridCellAttr;
        attr->SetEditor(new CMonthDayCellEditor(fieldtext::MonthDay,
                                                [](const wxGrid& g, int row)
                                                {
                                                    long year = 0;
                                                    return g.GetCellValue(row, kYear).ToLong(&year)
                                                               ? static_cast<int>(year)
                                                               : 0;
                                                }));
        grid->SetColAttr(kDay, attr);
        grid->SetColSize(kDay, 120);
        grid->Bind(wxEVT_GRID_CELL_CHANGED,
                   [this](wxGridEvent& event)
                   {
                       changed.push_back(grid->GetCellValue(event.GetRow(), event.GetCol()));
                       event.Skip();
                   });
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
        dialog->SetSizerAndFit(sizer);
        dialog->Show();
        dialog->Raise();
        ASSERT_TRUE(wxtest::Settle(dialog));
    }
    void TearDown() override
    {
        if (grid && grid->IsCellEditControlEnabled())
            grid->DisableCellEditControl();
        if (dialog)
            dialog->Destroy();
        wxtest::Flush();
    }

    CMonthDayCellEditor* Editor(int row = 0) { return wxtest::MonthDayEditor(grid, row, kDay); }
    wxString Typed(int row = 0) { return Editor(row)->GetValue(); }

    CBaseDialog* dialog = nullptr;
    wxGrid* grid = nullptr;
    std::vector<wxString> changed; // the cell's text after each committed change
};

// A day clicked in the calendar is written as "%m/%d" and the calendar closes; the edit stays
// open until Enter, Tab or a click on another cell commits it.
TEST_F(MonthDayEditorTest, APickedDayIsCommittedByEnterTabOrAClickElsewhere)
{
    const struct
    {
        const char* how;
        std::function<void(wxWindow* text)> commit;
    } ways[] = {
        {"Enter", [](wxWindow* text) { wxtest::PressKey(text, WXK_RETURN); }},
        {"Tab", [](wxWindow* text) { wxtest::PressKey(text, WXK_TAB); }},
        {"a click elsewhere", [this](wxWindow*) { wxtest::ClickCell(grid, 2, kNote); }},
    };
    int day = 14;
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.how);
        changed.clear();
        grid->SetCellValue(0, kDay, "3/9");
        wxGenericCalendarCtrl* calendar = wxtest::OpenCellCalendar(grid, 0, kDay);
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->GetDate().IsSameDate(wxDateTime(9, wxDateTime::Mar, 2015)));
        const wxDateTime picked(static_cast<wxDateTime::wxDateTime_t>(++day), wxDateTime::Apr,
                                2015);
        ASSERT_TRUE(wxtest::ClickDay(calendar, picked));
        EXPECT_FALSE(Editor()->IsCalendarShown());
        ASSERT_TRUE(grid->IsCellEditControlShown());
        EXPECT_EQ(picked.Format("%m/%d"), Typed());
        EXPECT_EQ(0u, changed.size()) << "committed before Enter, Tab or a click";

        way.commit(wxtest::ShownCellEditor(grid));
        wxtest::Flush();
        EXPECT_FALSE(grid->IsCellEditControlEnabled());
        EXPECT_EQ(picked.Format("%m/%d"), grid->GetCellValue(0, kDay));
        EXPECT_EQ(std::vector<wxString>{picked.Format("%m/%d")}, changed);
    }
}

// Escape in the calendar closes it and puts back the text it opened on; Escape in the text box
// then drops the edit. The day the cell held, picked again, is no change.
TEST_F(MonthDayEditorTest, EscapeAndThePickOfTheSameDayChangeNothing)
{
    wxGenericCalendarCtrl* calendar = wxtest::OpenCellCalendar(grid, 0, kDay);
    ASSERT_NE(calendar, nullptr);
    // The arrow keys choose the next days as they go.
    wxtest::PressKey(calendar, WXK_RIGHT);
    wxtest::PressKey(calendar, WXK_RIGHT);
    EXPECT_EQ("03/11", Typed());
    wxtest::PressKey(calendar, WXK_ESCAPE);
    wxtest::Flush();
    EXPECT_FALSE(Editor()->IsCalendarShown());
    ASSERT_TRUE(grid->IsCellEditControlShown()) << "Escape in the calendar closed the edit";
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ("3/9", Typed());

    wxtest::ClickDropButton(Editor());
    ASSERT_TRUE(Editor()->IsCalendarShown());
    ASSERT_TRUE(wxtest::ClickDay(calendar, wxDateTime(20, wxDateTime::Mar, 2015)));
    EXPECT_EQ("03/20", Typed());
    wxtest::PressKey(wxtest::ShownCellEditor(grid), WXK_ESCAPE);
    wxtest::Flush();
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ("3/9", grid->GetCellValue(0, kDay));

    calendar = wxtest::OpenCellCalendar(grid, 0, kDay);
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(wxtest::ClickDay(calendar, wxDateTime(9, wxDateTime::Mar, 2015)));
    EXPECT_EQ("03/09", Typed());
    wxtest::PressKey(wxtest::ShownCellEditor(grid), WXK_RETURN);
    wxtest::Flush();
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ("3/9", grid->GetCellValue(0, kDay));
    EXPECT_TRUE(changed.empty());
}

// The calendar shows the row's year alone, on the day typed in the text box (29 February of a
// common year as the 28th), else the day the cell held, else today; Enter in it takes the day and
// Tab takes it and moves on to the next cell.
TEST_F(MonthDayEditorTest, OpensOnTheRowsYearAndTheDayTyped)
{
    const wxDateTime today = wxDateTime::Today();
    const struct
    {
        int row;
        const char* typed; // null: left as the cell showed it
        wxDateTime opens;
    } cases[] = {
        {0, nullptr, wxDateTime(9, wxDateTime::Mar, 2015)},
        {1, "2/29", wxDateTime(29, wxDateTime::Feb, 2016)},
        {0, "2/29", wxDateTime(28, wxDateTime::Feb, 2015)},
        {1, "13/45", wxDateTime(1, wxDateTime::Apr, 2016)},
        {2, nullptr, today},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed ? c.typed : "as shown");
        wxWindow* text = wxtest::OpenCellEditor(grid, c.row, kDay);
        ASSERT_NE(text, nullptr);
        if (c.typed)
            wxtest::TypeIntoEditor(text, c.typed);
        wxtest::PressKey(text, WXK_F4);
        ASSERT_TRUE(Editor(c.row)->IsCalendarShown());
        wxGenericCalendarCtrl* calendar = Editor(c.row)->Calendar();
        EXPECT_TRUE(calendar->GetDate().IsSameDate(c.opens)) << calendar->GetDate().FormatISODate();
        wxDateTime low, high;
        calendar->GetDateRange(&low, &high);
        EXPECT_EQ(c.opens.GetYear(), low.GetYear());
        EXPECT_TRUE(low.IsSameDate(wxDateTime(1, wxDateTime::Jan, c.opens.GetYear())));
        EXPECT_TRUE(high.IsSameDate(wxDateTime(31, wxDateTime::Dec, c.opens.GetYear())));
        wxtest::PressKey(calendar, WXK_ESCAPE);
        wxtest::PressKey(text, WXK_ESCAPE);
        wxtest::Flush();
        EXPECT_FALSE(grid->IsCellEditControlEnabled());
    }

    changed.clear();
    wxGenericCalendarCtrl* calendar = wxtest::OpenCellCalendar(grid, 1, kDay);
    ASSERT_NE(calendar, nullptr);
    wxtest::PressKey(calendar, WXK_DOWN); // a week on
    wxtest::PressKey(calendar, WXK_RETURN);
    wxtest::Flush();
    EXPECT_FALSE(Editor(1)->IsCalendarShown());
    ASSERT_TRUE(grid->IsCellEditControlShown());
    EXPECT_EQ("04/08", Typed(1));
    wxtest::ClickDropButton(Editor(1));
    ASSERT_TRUE(Editor(1)->IsCalendarShown());
    wxtest::PressKey(calendar, WXK_UP);
    wxtest::PressKey(calendar, WXK_LEFT);
    wxtest::PressKey(calendar, WXK_TAB);
    wxtest::Flush();
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(std::vector<wxString>{"03/31"}, changed);
    EXPECT_EQ(kNote, grid->GetGridCursorCol());
}

// Through the display: the pointer clicks the button and a day, and Enter is pressed on the
// keyboard. The focus moves as the toolkit moves it; the editor stays open until Enter.
TEST_F(MonthDayEditorTest, ThroughTheDisplayTheEditorStaysOpenUntilTheDayIsCommitted)
{
    wxGenericCalendarCtrl* calendar = wxtest::OpenCellCalendar(grid, 0, kDay, true);
    ASSERT_NE(calendar, nullptr);
    // The calendar on the screen, with the focus it takes there.
    ASSERT_TRUE(wxtest::Settle(calendar));
    ASSERT_TRUE(grid->IsCellEditControlShown()) << "the editor closed when its calendar opened";
    const wxDateTime picked(22, wxDateTime::Mar, 2015);
    ASSERT_TRUE(wxtest::ClickDay(calendar, picked, true));
    // The calendar gone, and the focus back where the display puts it.
    ASSERT_TRUE(wxtest::Settle(grid));
    EXPECT_FALSE(Editor()->IsCalendarShown());
    ASSERT_TRUE(grid->IsCellEditControlShown()) << "the editor closed when a day was picked";
    EXPECT_EQ("03/22", Typed());
    EXPECT_TRUE(changed.empty());

    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    wxtest::PumpUntil([this] { return !grid->IsCellEditControlEnabled(); });
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ("03/22", grid->GetCellValue(0, kDay));
    EXPECT_EQ(std::vector<wxString>{"03/22"}, changed);
}

} // namespace
