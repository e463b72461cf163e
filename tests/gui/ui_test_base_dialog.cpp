// The base of every dialog: standard buttons with their Enter and Escape answers, the fit of the
// dialog to its content (scrolled where the display is too small for it) and the first focus.
#include "tests/support/toolkit_warnings.h"
#include "tests/support/wx_test_app.h"

#include "gui/BaseDialog.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace
{

struct BaseDialogTest : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE(wxtest::EnsureApp()); }
};

TEST_F(BaseDialogTest, StandardButtonsAnswerEnterAndEscape)
{
    struct Case
    {
        long flags;
        int affirmative;
        int escape;
    };
    const Case cases[] = {
        {wxOK | wxCANCEL, wxID_OK, wxID_CANCEL},
        {wxYES | wxNO, wxID_YES, wxID_NO},
        {wxOK | wxCLOSE, wxID_OK, wxID_CLOSE},
    };
    for (const Case& c : cases)
    {
        auto* dialog = new CBaseDialog(nullptr, wxID_ANY, "Buttons");
        dialog->StandardButtons(c.flags);
        EXPECT_EQ(dialog->GetAffirmativeId(), c.affirmative) << c.flags;
        EXPECT_EQ(dialog->GetEscapeId(), c.escape) << c.flags;
        EXPECT_NE(dialog->FindWindow(c.affirmative), nullptr) << c.flags;
        dialog->Destroy();
    }
}

TEST_F(BaseDialogTest, FitsItsContentAndFocusesTheFirstField)
{
    auto* dialog = new CBaseDialog(nullptr, wxID_ANY, "Layout");
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(dialog, wxID_ANY, "A label long enough to set the width");
    auto* disabled = new wxTextCtrl(dialog, wxID_ANY);
    disabled->Disable();
    auto* field = new wxTextCtrl(dialog, wxID_ANY);
    content->Add(label);
    content->Add(disabled);
    content->Add(field);
    dialog->FinishLayout(content, dialog->StandardButtons());
    dialog->Show();
    ASSERT_TRUE(wxtest::Settle(dialog)); // laid out on the screen

    const wxSize size = dialog->GetSize();
    EXPECT_GE(size.x, label->GetSize().x + 2 * dialog->Margin());
    EXPECT_EQ(dialog->GetMinSize(), size);
    // The label cannot take the focus and the disabled field is passed over.
    EXPECT_EQ(wxtest::FocusOnceOn(field), field);
    dialog->Destroy();
}

// A dialog larger than the display shows its content in a scrolled area with its buttons below,
// within the display; nothing is squeezed, and the toolkit prints no warning.
TEST_F(BaseDialogTest, LargerThanTheDisplayItsContentScrolls)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    const std::filesystem::path printed = std::filesystem::temp_directory_path() /
                                          ("corvath-dialog-terminal-" + std::to_string(::getpid()));
    wxtest::TerminalOutput terminal(printed);
    auto* dialog = new CBaseDialog(nullptr, wxID_ANY, "Large");
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* field = new wxTextCtrl(dialog, wxID_ANY);
    auto* list = new wxTextCtrl(dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE);
    list->SetMinSize(wxSize(area.width + 200, area.height + 200));
    content->Add(field);
    content->Add(list);
    dialog->FinishLayout(content, dialog->StandardButtons());
    dialog->Show();
    ASSERT_TRUE(wxtest::Settle(dialog));

    EXPECT_LE(dialog->GetSize().x, area.width);
    EXPECT_LE(dialog->GetSize().y, area.height);
    EXPECT_NE(dynamic_cast<wxScrolledWindow*>(list->GetParent()), nullptr);
    EXPECT_EQ(list->GetSize(), list->GetMinSize());
    EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetParent(), dialog);
    EXPECT_EQ(wxtest::FocusOnceOn(field), field);
    dialog->Destroy();
    wxtest::Flush();
    EXPECT_EQ(wxtest::ToolkitWarnings(terminal.Stop()), "");
    std::filesystem::remove(printed);
}

TEST_F(BaseDialogTest, GivenFocusWins)
{
    auto* dialog = new CBaseDialog(nullptr, wxID_ANY, "Focus");
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* first = new wxTextCtrl(dialog, wxID_ANY);
    auto* second = new wxTextCtrl(dialog, wxID_ANY);
    content->Add(first);
    content->Add(second);
    dialog->FinishLayout(content, nullptr, second);
    dialog->Show();
    EXPECT_EQ(wxtest::FocusOnceOn(second), second);
    dialog->Destroy();
}

} // namespace
