// The numeric spin control as a window: the edit box is the value, the arrows step from it.
#include "gui/CNumSpinCtrl.h"
#include "tests/support/wx_test_app.h"

#include <wx/frame.h>

namespace
{

class NumSpinCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        m_frame = new wxFrame(nullptr, wxID_ANY, "spin");
    }
    void TearDown() override { delete m_frame; }
    wxFrame* m_frame = nullptr;
};

} // namespace

TEST_F(NumSpinCtrlTest, TheTextIsTheValue)
{
    auto* spin = new CNumSpinCtrl(m_frame);
    spin->SetDecimals(2);
    spin->SetLimits(0, 500, 0.1);
    spin->SetValue(1.5);
    EXPECT_EQ(spin->GetBuddy()->GetValue(), "1.5");
    EXPECT_DOUBLE_EQ(spin->GetValue(), 1.5);
    // A typed value is where the next step starts.
    spin->GetBuddy()->ChangeValue("7.25");
    spin->DoStep(1);
    EXPECT_EQ(spin->GetBuddy()->GetValue(), "7.35");
    spin->GetBuddy()->ChangeValue("wet");
    EXPECT_EQ(spin->GetValue(), 0.0);
    // ShowValue changes the text but not the arrows' position.
    spin->SetValue(250);
    const int position = spin->Model().Position();
    spin->ShowValue(10);
    EXPECT_EQ(spin->GetBuddy()->GetValue(), "10");
    EXPECT_EQ(spin->Model().Position(), position);
}

TEST_F(NumSpinCtrlTest, KeptTrailingZeros)
{
    auto* spin = new CNumSpinCtrl(m_frame);
    spin->SetDecimals(2);
    spin->SetTrimTrailingZeros(false);
    spin->SetValue(9);
    EXPECT_EQ(spin->GetBuddy()->GetValue(), "9.00");
}

TEST_F(NumSpinCtrlTest, ArrowsClampOrWrapAtTheLimits)
{
    auto* clamping = new CNumSpinCtrl(m_frame);
    clamping->SetLimits(0, 0.3, 0.1);
    clamping->SetValue(0.2);
    clamping->DoStep(1);
    EXPECT_EQ(clamping->GetBuddy()->GetValue(), "0.3");
    clamping->DoStep(1);
    EXPECT_EQ(clamping->GetBuddy()->GetValue(), "0.3");

    auto* wrapping =
        new CNumSpinCtrl(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_WRAP);
    wrapping->SetLimits(0, 0.3, 0.1);
    wrapping->SetValue(0.2);
    wrapping->DoStep(1);
    EXPECT_EQ(wrapping->GetBuddy()->GetValue(), "0.3");
    wrapping->DoStep(1);
    EXPECT_EQ(wrapping->GetBuddy()->GetValue(), "0");
    wrapping->DoStep(-1);
    EXPECT_EQ(wrapping->GetBuddy()->GetValue(), "0.3");

    // The arrow buttons step the value each time they are pressed, also at a limit.
    clamping->SetLimits(0, 2, 1);
    clamping->SetValue(1);
    for (int press = 0; press < 3; ++press)
    {
        wxSpinEvent up(wxEVT_SPIN_UP, clamping->GetSpinButton()->GetId());
        up.SetEventObject(clamping->GetSpinButton());
        up.SetPosition(1);
        clamping->GetSpinButton()->GetEventHandler()->ProcessEvent(up);
    }
    EXPECT_EQ(clamping->GetBuddy()->GetValue(), "2");
    wxSpinEvent down(wxEVT_SPIN_DOWN, clamping->GetSpinButton()->GetId());
    down.SetEventObject(clamping->GetSpinButton());
    clamping->GetSpinButton()->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(clamping->GetBuddy()->GetValue(), "1");
}

TEST_F(NumSpinCtrlTest, DisablingDisablesTextAndArrows)
{
    auto* spin = new CNumSpinCtrl(m_frame);
    spin->Enable(false);
    EXPECT_FALSE(spin->GetBuddy()->IsEnabled());
    EXPECT_FALSE(spin->GetSpinButton()->IsEnabled());
    spin->Enable(true);
    EXPECT_TRUE(spin->GetBuddy()->IsThisEnabled());
    EXPECT_TRUE(spin->GetSpinButton()->IsThisEnabled());
}
