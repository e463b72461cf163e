// The shared number fields as the user sees them: a stored value shown with the decimals it
// needs, a number box wide enough for the values of its limits whatever width its dialog asked
// for, and the typing of the window tests, which types key by key and so sees a box that drops
// keys.
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace
{

struct TypedFieldsTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        dialog = new wxDialog(nullptr, wxID_ANY, "Fields");
    }
    void TearDown() override
    {
        dialog->Destroy();
        wxtest::Flush();
    }
    wxDialog* dialog = nullptr;
};

TEST_F(TypedFieldsTest, AStoredValueShowsTheDecimalsItNeeds)
{
    struct Case
    {
        int decimals;
        double stored;
        const char* shown;
    } const cases[] = {
        {2, 0.005, "0.005"},  // not "0.01"
        {2, 0.045, "0.045"},  // not "0.05"
        {2, 0.05, "0.05"},    // as many decimals as the box shows
        {2, 0.1, "0.10"},     // trailing zeros kept
        {2, 20.0, "20.00"},   //
        {0, 21.0, "21"},      //
        {1, 36000.25, "36000.25"},
    };
    for (const Case& c : cases)
    {
        CNumSpinCtrl* spin = DecimalSpin(dialog, 0.01, 40000, 0.01, c.decimals, std::nullopt);
        ShowStoredValue(spin, c.stored);
        EXPECT_EQ(spin->GetBuddy()->GetValue(), c.shown) << c.stored;
        // Shown through the box's own constructor, too.
        CNumSpinCtrl* made = DecimalSpin(dialog, 0.01, 40000, 0.01, c.decimals, c.stored);
        EXPECT_EQ(made->GetBuddy()->GetValue(), c.shown) << c.stored;
    }
}

TEST_F(TypedFieldsTest, ANumberBoxIsNeverNarrowerThanItsValues)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    CNumSpinCtrl* acres = WholeSpin(dialog, 1, 30000, 300);
    acres->SetMinSize(wxSize(20, -1)); // far too narrow
    CNumSpinCtrl* amount = new CNumSpinCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(30, -1));
    amount->SetDecimals(2);
    amount->SetTrimTrailingZeros(false);
    amount->SetLimits(0.01, 20.00, 0.01);
    amount->SetValue(12.5);
    sizer->Add(acres);
    sizer->Add(amount);
    // What each box needs to show the widest value of its limits, its own borders included.
    auto needed = [](CNumSpinCtrl* spin, const wxString& widest)
    {
        wxTextCtrl* box = spin->GetBuddy();
        return box->GetSizeFromTextSize(box->GetTextExtent(widest).x).x;
    };
    const int acresNeed = needed(acres, "30000");
    const int amountNeed = needed(amount, "20.00");
    dialog->SetSizerAndFit(sizer);
    dialog->Show();
    ASSERT_TRUE(wxtest::Settle(dialog));
    EXPECT_GE(acres->GetBuddy()->GetSize().x, acresNeed);
    EXPECT_GE(amount->GetBuddy()->GetSize().x, amountNeed);
}

// The window tests type key by key: a box that filters keystrokes is left with less than was
// typed ("1.5" becomes 15), which a test of the box then sees.
TEST_F(TypedFieldsTest, TypingKeyByKeySeesABoxThatDropsKeys)
{
    auto* filtered = new wxTextCtrl(dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                    wxTextValidator(wxFILTER_DIGITS));
    auto* plain = new wxTextCtrl(dialog, wxID_ANY);
    CNumSpinCtrl* spin = WholeSpin(dialog, 1, 100, 50);
    wxtest::TypeKeys(filtered, "1.5");
    wxtest::TypeKeys(plain, "1.5");
    wxtest::TypeKeys(spin->GetBuddy(), "12.5");
    EXPECT_EQ(filtered->GetValue(), "15");
    EXPECT_EQ(plain->GetValue(), "1.5");
    EXPECT_EQ(spin->GetBuddy()->GetValue(), "12.5");
}

} // namespace
