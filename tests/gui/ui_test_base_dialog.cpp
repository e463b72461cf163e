// The base of every dialog: standard buttons with their Enter and Escape answers, the fit of the
// dialog to its content and the first focus.
#include "tests/support/wx_test_app.h"

#include "gui/BaseDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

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

// A dialog is at least as wide as its title bar needs, however it was laid out: through
// FinishLayout, its own sizer, or a title set afterwards ("Percentile Weather Analysis Variable"
// over a single drop-down list was cut).
TEST_F(BaseDialogTest, TitleIsNeverCut)
{
    const wxString title = "Percentile Weather Analysis Variable";
    {
        auto* dialog = new CBaseDialog(nullptr, wxID_ANY, title);
        auto* content = new wxBoxSizer(wxVERTICAL);
        content->Add(new wxTextCtrl(dialog, wxID_ANY, "x", wxDefaultPosition, wxSize(60, -1)));
        dialog->FinishLayout(content, dialog->StandardButtons(wxOK));
        EXPECT_GE(dialog->GetSize().GetWidth(), dialog->TitleBarWidth());
        EXPECT_GE(dialog->GetMinSize().GetWidth(), dialog->TitleBarWidth());
        dialog->Show();
        ASSERT_TRUE(wxtest::Settle(dialog));
        EXPECT_GE(dialog->GetSize().GetWidth(), dialog->TitleBarWidth());
        dialog->Destroy();
    }
    {
        // Laid out by its own sizer, titled afterwards: widened when shown.
        auto* dialog = new CBaseDialog(nullptr, wxID_ANY, "Limits");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxButton(dialog, wxID_OK, "Apply"));
        dialog->SetSizerAndFit(sizer);
        dialog->SetTitle(title);
        dialog->Show();
        ASSERT_TRUE(wxtest::Settle(dialog));
        EXPECT_GE(dialog->GetSize().GetWidth(), dialog->TitleBarWidth());
        dialog->Destroy();
    }
    wxtest::Flush();
}

} // namespace
