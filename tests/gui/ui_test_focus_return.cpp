// Escape keeps cancelling a dialog after a window opened over it has closed: a print preview (the
// record printing's "Print Preview") or a dialog of its own (message boxes give the focus back
// themselves). While such a window is
// open the toolkit disables the dialog below it, which loses its focus; without a focused window
// the dialog got no keys until the user clicked into it.
#include "tests/support/control_events.h"
#include "tests/support/desktop_message_boxes.h"
#include "tests/support/wx_test_app.h"

#include "gui/BaseDialog.h"
#include "gui/PrintJob.h"
#include "gui/WxServices.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>

namespace
{

class OnePage : public wxPrintout
{
public:
    OnePage() : wxPrintout("Weather Data") {}
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override
    {
        *minPage = *maxPage = *from = *to = 1;
    }
    bool OnPrintPage(int) override
    {
        GetDC()->DrawText("Sta.   Temp", 10, 10);
        return true;
    }
};

using wxtest::FocusIn;
using wxtest::TakeKeyboard;

// Runs a dialog like "Select Fields to Print" modally; from its loop `over` opens a window over it
// and closes it again; then Escape is pressed on the keyboard. The code the dialog ended with.
int EscapeAfter(const std::function<void(wxDialog&)>& over)
{
    CBaseDialog dialog(nullptr, wxID_ANY, "Select Fields to Print");
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxListBox(&dialog, wxID_ANY, wxDefaultPosition, wxSize(200, 120));
    fields->Append("Temp");
    content->Add(fields, 1, wxEXPAND);
    auto* preview = new wxButton(&dialog, wxID_PREVIEW, "Print Pre&view");
    content->Add(preview);
    dialog.FinishLayout(content, dialog.StandardButtons(), preview);
    wxTheApp->CallAfter(
        [&]
        {
            if (!TakeKeyboard(dialog))
            {
                ADD_FAILURE() << "the virtual display gave the dialog no focus";
                dialog.EndModal(wxID_ABORT);
                return;
            }
            over(dialog);
            EXPECT_TRUE(wxtest::PumpUntil([&] { return FocusIn(dialog); }))
                << "the focus did not come back to the dialog";
            wxUIActionSimulator().Char(WXK_ESCAPE);
            if (!wxtest::PumpUntil([&] { return !dialog.IsShown(); }))
                dialog.EndModal(wxID_ABORT); // Escape did nothing
        });
    return dialog.ShowModal();
}

struct FocusReturnTest : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE(wxtest::EnsureApp()); }
};

TEST_F(FocusReturnTest, EscapeCancelsADialogAfterAPrintPreviewOverItCloses)
{
    wxPrintDialogData data;
    const int ended = EscapeAfter(
        [&data](wxDialog& dialog)
        {
            auto* preview = new gui::PrintPreview(new OnePage, new OnePage, &data);
            if (!preview->IsOk())
            {
                delete preview;
                ADD_FAILURE() << "no print preview on this desktop";
                return;
            }
            gui::ShowPreviewFrame(preview, &dialog, "Print Preview", wxPreviewFrame_AppModal);
            wxFrame* frame = preview->GetFrame();
            ASSERT_NE(frame, nullptr);
            ASSERT_TRUE(wxtest::PumpUntil([frame] { return frame->IsShownOnScreen(); }));
            EXPECT_FALSE(dialog.IsEnabled()); // the preview holds the program's input
            frame->Close();
            wxtest::Flush();
        });
    EXPECT_EQ(ended, wxID_CANCEL);
}

TEST_F(FocusReturnTest, EscapeCancelsADialogAfterADialogOverItCloses)
{
    const int ended = EscapeAfter(
        [](wxDialog& below)
        {
            CBaseDialog inner(&below, wxID_ANY, "Options");
            auto* content = new wxBoxSizer(wxVERTICAL);
            content->Add(new wxTextCtrl(&inner, wxID_ANY));
            inner.FinishLayout(content, inner.StandardButtons());
            wxTheApp->CallAfter(
                [&inner]
                {
                    TakeKeyboard(inner);
                    inner.EndModal(wxID_OK);
                });
            inner.ShowModal();
        });
    EXPECT_EQ(ended, wxID_CANCEL);
}

// A button that disables or hides itself when pressed (Delete on the last row it could delete,
// Apply once all is applied) had the focus: Escape still cancels the dialog, also when the button
// asked a question first (the desktop's own message box, answered Yes).
TEST_F(FocusReturnTest, EscapeCancelsADialogAfterAButtonTurnedItselfOff)
{
    enum class Off
    {
        Disabled,
        DisabledAfterAQuestion,
        Hidden,
    };
    const struct
    {
        Off off;
        const char* what;
    } cases[] = {{Off::Disabled, "disabled"},
                 {Off::DisabledAfterAQuestion, "disabled after a question"},
                 {Off::Hidden, "hidden"}};
    for (const auto& [off, what] : cases)
    {
        SCOPED_TRACE(what);
        WxServices desktop;
        platform::Services* const before = platform::Install(&desktop);
        bool turnedOff = false;
        const int ended = EscapeAfter(
            [&](wxDialog& dialog)
            {
                auto* remove = new wxButton(&dialog, wxID_DELETE, "Delete");
                dialog.GetSizer()->Insert(0, remove);
                dialog.Layout();
                remove->Bind(wxEVT_BUTTON,
                             [&, remove](wxCommandEvent&)
                             {
                                 if (off == Off::Hidden)
                                     remove->Hide();
                                 else if (off == Off::Disabled ||
                                          platform::AskYesNoDefaultNo("Delete it?"))
                                     remove->Enable(false);
                             });
                wxtest::Flush();
                wxtest::DesktopMessageBoxes yes(GTK_RESPONSE_YES);
                wxtest::ClickOnScreen(remove);
                turnedOff = wxtest::PumpUntil(
                    [&] { return !remove->IsEnabled() || !remove->IsShown(); }, 5000);
            });
        platform::Install(before);
        EXPECT_TRUE(turnedOff);
        EXPECT_EQ(ended, wxID_CANCEL);
    }
}

} // namespace
