// Message boxes of the desktop's platform services open over the window that raised them: the
// top-level window holding the focus (a modeless sheet over the main window, or the main window
// with a sheet open beside it), and the modal dialog whose run they come from. Parented on the
// application's main window, a message raised in a modeless sheet opened behind that sheet and
// the program looked frozen.
#include "tests/support/wx_test_app.h"

#include "gui/WxServices.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace
{

// Answers each message box at once and notes the window it was to open over.
class MessageParents : public wxModalDialogHook
{
public:
    MessageParents() { Register(); }
    ~MessageParents() override { Unregister(); }
    std::vector<wxWindow*> parents;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (!dynamic_cast<wxMessageDialog*>(dialog))
            return wxID_NONE;
        parents.push_back(dialog->GetParent());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// The desktop's services in place of the ones installed, for the life of the object.
class DesktopServices
{
public:
    DesktopServices() : m_previous(platform::Install(&m_services)) {}
    ~DesktopServices() { platform::Install(m_previous); }

private:
    WxServices m_services;
    platform::Services* m_previous;
};

// Gives `field` the focus as a click into it does, and waits until the toolkit reports it.
bool Focus(wxWindow* field)
{
    if (auto* top = wxGetTopLevelParent(field))
        top->Raise();
    field->SetFocus();
    return wxtest::PumpUntil([field] { return wxWindow::FindFocus() == field; });
}

struct MessageParentTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        main = new wxFrame(nullptr, wxID_ANY, "Main", wxDefaultPosition, wxSize(500, 400));
        mainField = new wxTextCtrl(main, wxID_ANY);
        previousTop = wxTheApp->GetTopWindow();
        wxTheApp->SetTopWindow(main);
        main->Show();
        sheet = new wxDialog(main, wxID_ANY, "Graph Options");
        sheetField = new wxTextCtrl(sheet, wxID_ANY);
        sheet->Show(); // modeless, as the Graph Options sheet is
        ASSERT_TRUE(wxtest::Settle(main));
        ASSERT_TRUE(wxtest::Settle(sheet));
    }
    void TearDown() override
    {
        wxTheApp->SetTopWindow(previousTop);
        if (sheet)
            sheet->Destroy();
        if (main)
            main->Destroy();
        wxtest::Flush();
    }

    wxFrame* main = nullptr;
    wxTextCtrl* mainField = nullptr;
    wxDialog* sheet = nullptr;
    wxTextCtrl* sheetField = nullptr;
    wxWindow* previousTop = nullptr;
};

TEST_F(MessageParentTest, AMessageOpensOverTheWindowHoldingTheFocus)
{
    DesktopServices services;
    MessageParents messages;
    struct Case
    {
        const char* where;
        wxTextCtrl* field;
        wxWindow* over;
    };
    const Case cases[] = {{"the modeless sheet", sheetField, sheet},
                          {"the main window, the sheet open beside it", mainField, main},
                          {"the modeless sheet again", sheetField, sheet}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(Focus(c.field));
        messages.parents.clear();
        platform::ShowError("Error: a value out of its bounds.");
        ASSERT_EQ(messages.parents.size(), 1u);
        EXPECT_EQ(messages.parents[0], c.over);
    }
}

TEST_F(MessageParentTest, AMessageFromAModalDialogOpensOverIt)
{
    DesktopServices services;
    MessageParents messages;
    ASSERT_TRUE(Focus(mainField));
    wxDialog modal(main, wxID_ANY, "Select Fields to Print");
    new wxButton(&modal, wxID_OK, "OK");
    // The message comes from the dialog's run, the focus still where it was before (the
    // toolkit moves it late, or not at all where no window manager runs).
    wxTheApp->CallAfter(
        [&]
        {
            platform::ShowError("Error: At least one field must be selected.");
            modal.EndModal(wxID_OK);
        });
    modal.ShowModal();
    ASSERT_EQ(messages.parents.size(), 1u);
    EXPECT_EQ(messages.parents[0], &modal);
}

} // namespace
