// The date box of the dialogs: a date shown as "MM/DD/YYYY", a day picked in its calendar written
// into the box the same way, Escape in the calendar putting back what the box held, and a typed
// text that is no date kept as typed and refused by name when the dialog reads it.
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "gui/BaseDialog.h"
#include "gui/DateBox.h"
#include "platform/Headless.h"

#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{

TEST(DateBox, PicksTypesAndRefusesByTheDateRule)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    auto* dialog = new CBaseDialog(nullptr, wxID_ANY, "Dates");
    auto* box = new CDateBox(dialog, wxID_ANY, "Start Date");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 0, wxALL, 10);
    dialog->SetSizerAndFit(sizer);
    dialog->Show();
    ASSERT_TRUE(wxtest::Settle(dialog));

    box->SetDate(wxDateTime(1, wxDateTime::Jul, 2019));
    EXPECT_EQ(box->Text()->GetValue(), "07/01/2019");
    wxtest::PressKey(box->Text(), WXK_F4);
    ASSERT_TRUE(box->IsCalendarShown());
    EXPECT_TRUE(box->Calendar()->GetDate().IsSameDate(wxDateTime(1, wxDateTime::Jul, 2019)));
    wxtest::PressKey(box->Calendar(), WXK_DOWN); // a week on
    wxtest::PressKey(box->Calendar(), WXK_RETURN);
    wxtest::Flush();
    EXPECT_FALSE(box->IsCalendarShown());
    EXPECT_EQ(box->Text()->GetValue(), "07/08/2019");
    // Escape closes the calendar and puts back what the box held.
    box->OpenCalendar();
    ASSERT_TRUE(box->IsCalendarShown());
    wxtest::PressKey(box->Calendar(), WXK_RIGHT);
    wxtest::PressKey(box->Calendar(), WXK_ESCAPE);
    wxtest::Flush();
    EXPECT_FALSE(box->IsCalendarShown());
    EXPECT_EQ(box->Text()->GetValue(), "07/08/2019");

    // A text that is no date stays as typed, also after leaving the box and through the
    // calendar opened and closed again, and is refused by name when read.
    for (const char* typed : {"13/45/1994", "02/30/1995", "abc"})
    {
        SCOPED_TRACE(typed);
        headless.services.ClearMessages();
        ASSERT_TRUE(wxtest::TypeInto(box, box->Text()->GetId(), typed));
        box->OpenCalendar();
        wxtest::PressKey(box->Calendar(), WXK_ESCAPE);
        wxtest::Flush();
        EXPECT_EQ(box->Text()->GetValue(), typed);
        EXPECT_FALSE(box->Date().IsValid());
        wxDateTime read;
        EXPECT_FALSE(box->Read(read));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text,
                  "Start Date: \"" + std::string(typed) +
                      "\" is not a date. Enter the date as MM/DD/YYYY, for example 03/21/2019.");
    }
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::TypeInto(box, box->Text()->GetId(), " 2/29/2020 "));
    wxDateTime read;
    ASSERT_TRUE(box->Read(read));
    EXPECT_TRUE(read.IsSameDate(wxDateTime(29, wxDateTime::Feb, 2020)));
    EXPECT_TRUE(headless.services.Messages().empty());
    dialog->Destroy();
    wxtest::Flush();
}

} // namespace
