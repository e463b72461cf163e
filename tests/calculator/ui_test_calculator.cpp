// mireth2's dialogs as windows: what the main dialog shows and computes, its messages, what
// closing keeps, the drought calculator and the fuel-model parameter table.
#include "calculator/CFMParamsDlg.h"
#include "calculator/CKBDIDIalog.h"
#include "calculator/CMireth2Dlg.h"
#include "gui/CNumSpinCtrl.h"
#include "platform/Headless.h"
#include "support_direct_vornex.h"
#include "support_reference.h"
#include "support_temp_folder.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"
#include "vornex/Vornex.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdlib>

using namespace calculator;

namespace
{

::testing::Environment* const g_wxCleanup =
    ::testing::AddGlobalTestEnvironment(new wxtest::AppCleanup);

void Choose(wxChoice* list, const std::string& prefix)
{
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).utf8_string().rfind(prefix, 0) == 0)
        {
            list->SetSelection(static_cast<int>(i));
            return;
        }
    FAIL() << "no entry " << prefix;
}

void PressEscape(wxWindow* window)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(key);
}

template <class Dialog> struct WindowDeleter
{
    void operator()(Dialog* d) const { delete d; }
};

class CalculatorDialogTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
    }
    std::unique_ptr<CMireth2Dlg, WindowDeleter<CMireth2Dlg>> Open()
    {
        return std::unique_ptr<CMireth2Dlg, WindowDeleter<CMireth2Dlg>>(
            new CMireth2Dlg(nullptr, &settings));
    }
    std::string Text(wxTextCtrl* box) { return box->GetValue().utf8_string(); }
    std::string Text(CNumSpinCtrl* spin) { return Text(spin->GetBuddy()); }

    platform::ScopedHeadless headless;
    CalculatorSettings settings;
};

// Runs the drought calculator's modal window through a script when the main dialog opens it.
class KbdiScript : public wxModalDialogHook
{
public:
    explicit KbdiScript(std::function<void(CKBDIDIalog&)> script) : m_script(std::move(script))
    {
        Register();
    }
    ~KbdiScript() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* kbdi = dynamic_cast<CKBDIDIalog*>(dialog))
            kbdi->CallAfter([this, kbdi] { m_script(*kbdi); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::function<void(CKBDIDIalog&)> m_script;
};

} // namespace

TEST_F(CalculatorDialogTest, StartShowsTheSettingsRecord)
{
    settings.fuelModel = 'a'; // matched without regard to case
    settings.slopeClass = 3;
    settings.stateOfWeather = 6;
    settings.season = 4;
    settings.temperature = -12;
    settings.fmHerb = 120;
    settings.kbdi = 640;
    settings.rainEvent = 1;
    auto dlg = Open();
    EXPECT_EQ(dlg->FuelModelList()->GetStringSelection(), "A - Western Annual Grasses");
    EXPECT_EQ(dlg->SlopeList()->GetStringSelection(), "3 : 41 - 55%");
    EXPECT_EQ(dlg->StateOfWeatherList()->GetStringSelection(), "6 - Raining");
    EXPECT_EQ(dlg->SeasonList()->GetStringSelection(), "4 - Fall");
    EXPECT_EQ(Text(dlg->Spin(InputField::Temperature)), "-12");
    EXPECT_EQ(Text(dlg->Spin(InputField::FmHerb)), "120");
    EXPECT_EQ(Text(dlg->KbdiSpin()), "640");
    EXPECT_TRUE(dlg->RainEventBox()->GetValue());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(dlg->ResultBox(i)), "0");
    // Every moisture box is enabled at start, though model A has no 10-h, 100-h, 1000-h or
    // woody fuel.
    for (auto field : {InputField::Fm1, InputField::Fm10, InputField::Fm100, InputField::Fm1000,
                       InputField::FmHerb, InputField::FmWoody})
        EXPECT_TRUE(dlg->Spin(field)->GetBuddy()->IsEnabled());
    // The 1978 model: the 1988 inputs are disabled.
    EXPECT_FALSE(dlg->SeasonList()->IsEnabled());
    EXPECT_FALSE(dlg->KbdiSpin()->GetBuddy()->IsEnabled());
    EXPECT_FALSE(dlg->RainEventBox()->IsEnabled());
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(CalculatorDialogTest, StoredValuesMatchingNoEntryLeaveTheListsEmpty)
{
    settings.fuelModel = 'M';
    settings.slopeClass = 9;
    settings.stateOfWeather = -1;
    settings.season = 0;
    auto dlg = Open();
    EXPECT_EQ(dlg->FuelModelList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg->SlopeList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg->StateOfWeatherList()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg->SeasonList()->GetSelection(), wxNOT_FOUND);
}

TEST_F(CalculatorDialogTest, TypedDaysShowTheLibrarysIndices)
{
    struct Day
    {
        bool use88;
        const char* model;
        const char* slope;
        const char* sow;
        const char* season;
        const char* fm[6];
        const char* temp;
        const char* wind;
        const char* green;
        const char* kbdi;
        bool rain, deciduous;
    } days[] = {
        {false,
         "G",
         "1",
         "1",
         "1",
         {"4", "5", "10", "12", "30", "60"},
         "80",
         "5",
         "5",
         "100",
         false,
         false},
        {false,
         "A",
         "2",
         "0",
         "1",
         {"3.5", "4", "8", "10", "50", "80"},
         "95",
         "20",
         "0",
         "0",
         false,
         false},
        {true,
         "F",
         "4",
         "0",
         "3",
         {"5", "7", "11", "14", "90", "90"},
         "88",
         "15",
         "12",
         "600",
         true,
         true},
        {true,
         "T",
         "5",
         "2",
         "2",
         {"2", "3", "6", "9", "60", "70"},
         "102",
         "30",
         "18",
         "350",
         false,
         false},
    };
    auto dlg = Open();
    for (const Day& d : days)
    {
        SCOPED_TRACE(std::string(d.model) + (d.use88 ? " 1988" : " 1978"));
        Choose(dlg->FuelModelList(), d.model);
        Choose(dlg->SlopeList(), d.slope);
        Choose(dlg->StateOfWeatherList(), d.sow);
        Choose(dlg->SeasonList(), d.season);
        dlg->Use88Box()->SetValue(d.use88);
        dlg->RainEventBox()->SetValue(d.rain);
        dlg->DeciduousBox()->SetValue(d.deciduous);
        const InputField fields[] = {InputField::Fm1,    InputField::Fm10,   InputField::Fm100,
                                     InputField::Fm1000, InputField::FmHerb, InputField::FmWoody};
        for (int i = 0; i < 6; ++i)
            dlg->Spin(fields[i])->GetBuddy()->SetValue(d.fm[i]);
        dlg->Spin(InputField::Temperature)->GetBuddy()->SetValue(d.temp);
        dlg->Spin(InputField::WindSpeed)->GetBuddy()->SetValue(d.wind);
        dlg->Spin(InputField::Greenness)->GetBuddy()->SetValue(d.green);
        dlg->KbdiSpin()->GetBuddy()->SetValue(d.kbdi);
        dlg->OnCalculate();
        ASSERT_TRUE(headless.services.Messages().empty())
            << headless.services.Messages().front().text;

        // The same day, typed straight into the library.
        const DirectIndices want = CallVornexDirectly(
            d.use88 ? 88 : 78, d.model[0], atof(d.fm[0]), atof(d.fm[1]), atof(d.fm[2]),
            atof(d.fm[3]), atof(d.fm[4]), atof(d.fm[5]), short(atof(d.temp)), short(atof(d.wind)),
            short(atoi(d.slope)), short(atoi(d.sow)), short(atoi(d.season)), short(atof(d.green)),
            short(atoi(d.kbdi)), d.rain, d.deciduous);
        EXPECT_EQ(Text(dlg->ResultBox(0)), std::to_string(want.sc));
        // ERC is shown rounded half up.
        EXPECT_EQ(Text(dlg->ResultBox(1)), std::to_string(int(std::floor(want.erc + 0.5))));
        EXPECT_EQ(Text(dlg->ResultBox(2)), std::to_string(want.bi));
        EXPECT_EQ(Text(dlg->ResultBox(3)), std::to_string(want.ic));
        EXPECT_GT(want.erc, 0.0);
    }
}

TEST_F(CalculatorDialogTest, FailedCheckShowsItsMessageAndKeepsTheEarlierResults)
{
    auto dlg = Open();
    dlg->OnCalculate();
    const std::string erc = Text(dlg->ResultBox(1));
    ASSERT_NE(erc, "0");

    dlg->Spin(InputField::Fm10)->GetBuddy()->SetValue("0"); // one character: no change message
    EXPECT_TRUE(headless.services.Messages().empty());
    dlg->OnCalculate();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: 10 - Hr FM must be betweeen 1.0 and 65.0");
    // The results shown stay those of the last day calculated.
    EXPECT_EQ(Text(dlg->ResultBox(1)), erc);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(Text(dlg->ResultBox(i)), "");

    // Text that is not a number is refused as such, naming the box, not read as its digits nor
    // refused with the range the box keeps.
    const struct
    {
        InputField field;
        const char* text;
        const char* message;
    } notNumbers[] = {
        {InputField::Fm1, "8X5", "ERROR: 1 - Hr FM is not a number"},
        {InputField::FmHerb, "1.2.3", "ERROR: Herb FM is not a number"},
        {InputField::Temperature, "x40", "ERROR: Temperature is not a number"},
        {InputField::WindSpeed, "NNE", "ERROR: 20' Wind is not a number"},
        {InputField::Greenness, "1a", "ERROR: Woody Greenness is not a number"},
        {InputField::Fm100, "2,5", "ERROR: 100 - Hr FM is not a number"},
    };
    dlg->Spin(InputField::Fm10)->GetBuddy()->ChangeValue("5");
    for (const auto& [field, text, message] : notNumbers)
    {
        dlg->OnCalculate();
        ASSERT_NE(Text(dlg->ResultBox(1)), "");
        const std::string kept = Text(dlg->Spin(field));
        dlg->Spin(field)->GetBuddy()->ChangeValue(text);
        headless.services.ClearMessages();
        dlg->OnCalculate();
        ASSERT_EQ(headless.services.Messages().size(), 1u) << text;
        EXPECT_EQ(headless.services.Messages()[0].text, message);
        EXPECT_EQ(Text(dlg->ResultBox(1)), erc) << text; // the last results stay
        dlg->Spin(field)->GetBuddy()->ChangeValue(kept);
    }

    // With the 1988 model and no season Calculate stops at the season check; with the 1978
    // model the same state computes.
    headless.services.ClearMessages();
    dlg->Spin(InputField::Fm10)->GetBuddy()->SetValue("5");
    dlg->SeasonList()->SetSelection(wxNOT_FOUND);
    dlg->Use88Box()->SetValue(true);
    dlg->OnCalculate();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: A Season must be selected with 88 model!");
    dlg->Use88Box()->SetValue(false);
    headless.services.ClearMessages();
    dlg->OnCalculate();
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(CalculatorDialogTest, TypingOutOfRangeWarnsOnceLongEnough)
{
    auto dlg = Open();
    auto type = [&](InputField field, const char* text)
    {
        headless.services.ClearMessages();
        dlg->Spin(field)->GetBuddy()->SetValue(text);
        return headless.services.Messages().empty() ? std::string()
                                                    : headless.services.Messages()[0].text;
    };
    EXPECT_EQ(type(InputField::Fm10, "0"), "");
    EXPECT_EQ(type(InputField::Fm10, "80"), "Error: 10 - Hr FM must be between 1.0 and 65.0");
    // The text stays in the box.
    EXPECT_EQ(Text(dlg->Spin(InputField::Fm10)), "80");
    EXPECT_EQ(type(InputField::FmHerb, "25"), "");
    EXPECT_EQ(type(InputField::FmHerb, "300"), "Error: Herb FM must be between 30.0 and 250.0");
    EXPECT_EQ(type(InputField::WindSpeed, "100"), "Error: 20' Wind must be between 0 and 99.0");
    // A text that is no number is named as such, never refused with the box's range.
    EXPECT_EQ(type(InputField::Temperature, "abc"),
              "Temperature: \"abc\" is not a number. Enter a whole number from -20 to 120.");
    EXPECT_EQ(type(InputField::WindSpeed, "1,000"),
              "20' Wind: \"1,000\" is not a number. Enter a whole number from 0 to 99.");
    // The drought index box has no change check.
    headless.services.ClearMessages();
    dlg->KbdiSpin()->GetBuddy()->SetValue("99999");
    EXPECT_TRUE(headless.services.Messages().empty());
}

TEST_F(CalculatorDialogTest, LeavingAnEmptyBoxWarns)
{
    auto dlg = Open();
    wxTextCtrl* wind = dlg->Spin(InputField::WindSpeed)->GetBuddy();
    wxTextCtrl* temp = dlg->Spin(InputField::Temperature)->GetBuddy();
    auto messages = [&]
    {
        std::vector<std::string> texts;
        for (const auto& m : headless.services.Messages())
            texts.push_back(m.text);
        headless.services.ClearMessages();
        return texts;
    };
    using Texts = std::vector<std::string>;

    // Left with text in it: nothing to say.
    dlg->CheckLeftBox(CheckedBox::WindSpeed, temp);
    EXPECT_EQ(messages(), Texts{});
    wind->SetValue("");
    dlg->CheckLeftBox(CheckedBox::WindSpeed, temp);
    EXPECT_EQ(messages(), Texts{"Error: 20' Wind can not be blank"});
    // The focus going to another window (the message box itself, another program) is not
    // leaving the box.
    dlg->CheckLeftBox(CheckedBox::WindSpeed, nullptr);
    EXPECT_EQ(messages(), Texts{});

    // Two empty boxes do not pass the focus and the message to and fro: while the first is
    // empty, leaving the other says nothing...
    temp->SetValue("");
    dlg->CheckLeftBox(CheckedBox::Temperature, wind);
    EXPECT_EQ(messages(), Texts{});
    // ...and once it is filled in, the other one speaks for itself.
    wind->SetValue("12");
    dlg->CheckLeftBox(CheckedBox::WindSpeed, temp);
    dlg->CheckLeftBox(CheckedBox::Temperature, wind);
    EXPECT_EQ(messages(), Texts{"Error: Temperature can not be blank"});
}

TEST_F(CalculatorDialogTest, TheFocusReturnsToTheEmptyBox)
{
    auto dlg = Open();
    dlg->Show();
    dlg->Raise();
    // On the screen with the display's keyboard focus, which Raise asks for.
    ASSERT_TRUE(wxtest::Settle(dlg.get()));
    wxTextCtrl* wind = dlg->Spin(InputField::WindSpeed)->GetBuddy();
    wxTextCtrl* temp = dlg->Spin(InputField::Temperature)->GetBuddy();
    wind->SetFocus();
    ASSERT_EQ(wxtest::FocusOnceOn(wind), wind) << "the window did not get the keyboard focus";
    wind->SetValue("");
    temp->SetFocus();
    // The box left: its message, and the focus back in it.
    ASSERT_TRUE(wxtest::PumpUntil([&] { return !headless.services.Messages().empty(); }));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "Error: 20' Wind can not be blank");
    EXPECT_EQ(wxtest::FocusOnceOn(wind), wind);
    dlg->Hide();
}

// Emptying the wind box and leaving it by Tab for the state-of-weather list after it: the
// blank message, and the focus back in the box.
TEST_F(CalculatorDialogTest, LeavingAnEmptyBoxByTabForAListWarns)
{
    auto dlg = Open();
    dlg->Show();
    dlg->Raise();
    // On the screen with the display's keyboard focus, which Raise asks for.
    ASSERT_TRUE(wxtest::Settle(dlg.get()));
    wxTextCtrl* wind = dlg->Spin(InputField::WindSpeed)->GetBuddy();
    wind->SetFocus();
    ASSERT_EQ(wxtest::FocusOnceOn(wind), wind) << "the window did not get the keyboard focus";
    wind->SetValue("");
    // Tab, as the dialog's navigation takes it from the box.
    wind->Navigate(wxNavigationKeyEvent::IsForward);
    // The box left: its message, and the focus back in it.
    ASSERT_TRUE(wxtest::PumpUntil([&] { return !headless.services.Messages().empty(); }));
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "Error: 20' Wind can not be blank");
    EXPECT_EQ(wxtest::FocusOnceOn(wind), wind);
    dlg->Hide();
}

TEST_F(CalculatorDialogTest, ZeroLoadingDisablesTheMoistureBoxButItIsStillChecked)
{
    auto dlg = Open();
    Choose(dlg->FuelModelList(), "A");
    dlg->OnSelchangeFuelModel();
    // Model A (1978): 1-h and herbaceous fuel only.
    EXPECT_TRUE(dlg->Spin(InputField::Fm1)->GetBuddy()->IsEnabled());
    EXPECT_TRUE(dlg->Spin(InputField::FmHerb)->GetBuddy()->IsEnabled());
    EXPECT_FALSE(dlg->Spin(InputField::Fm1000)->GetBuddy()->IsEnabled());
    EXPECT_FALSE(dlg->Spin(InputField::Fm1000)->GetSpinButton()->IsEnabled());
    EXPECT_FALSE(dlg->Spin(InputField::FmWoody)->GetBuddy()->IsEnabled());

    dlg->Spin(InputField::Fm1000)->GetBuddy()->SetValue("0");
    dlg->OnCalculate();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text,
              "ERROR: 1000 - Hr FM must be betweeen 1.0 and 65.0");

    Choose(dlg->FuelModelList(), "G");
    dlg->OnSelchangeFuelModel();
    EXPECT_TRUE(dlg->Spin(InputField::Fm1000)->GetBuddy()->IsEnabled());
}

TEST_F(CalculatorDialogTest, Use88ModelEnablesTheModelInputs)
{
    auto dlg = Open();
    dlg->Use88Box()->SetValue(true);
    dlg->OnUse88Model();
    EXPECT_TRUE(dlg->SeasonList()->IsEnabled());
    EXPECT_TRUE(dlg->Spin(InputField::Greenness)->GetBuddy()->IsEnabled());
    EXPECT_TRUE(dlg->KbdiSpin()->GetSpinButton()->IsEnabled());
    EXPECT_TRUE(dlg->DeciduousBox()->IsEnabled());
    dlg->Use88Box()->SetValue(false);
    dlg->OnUse88Model();
    EXPECT_FALSE(dlg->SeasonList()->IsEnabled());
    EXPECT_FALSE(dlg->DeciduousBox()->IsEnabled());
}

TEST_F(CalculatorDialogTest, CloseKeepsTheValuesEscapeDoesNot)
{
    {
        auto dlg = Open();
        dlg->Spin(InputField::Temperature)->GetBuddy()->SetValue("95");
        dlg->Spin(InputField::Fm1)->GetBuddy()->SetValue("4.6");
        Choose(dlg->FuelModelList(), "T");
        PressEscape(dlg.get());
    }
    EXPECT_EQ(settings, CalculatorSettings{});
    {
        auto dlg = Open();
        dlg->Spin(InputField::Temperature)->GetBuddy()->SetValue("95");
        dlg->Spin(InputField::Fm1)->GetBuddy()->SetValue("4.6");
        Choose(dlg->FuelModelList(), "T");
        dlg->Close();
    }
    EXPECT_EQ(settings.temperature, 95);
    EXPECT_EQ(settings.fm1, 4); // whole numbers
    EXPECT_EQ(settings.fuelModel, 'T');
}

TEST_F(CalculatorDialogTest, DroughtCalculatorHandsBackItsIndex)
{
    auto dlg = Open();
    long computed = 0;
    {
        KbdiScript script(
            [&](CKBDIDIalog& k)
            {
                k.OnCalculate();
                computed = k.CalculatedKbdi();
                k.OnApply();
            });
        dlg->OnKBDICalculator();
    }
    Vornex v;
    EXPECT_EQ(computed, v.iCalcKBDI(0.0, 87, 9.0, 100, 18.0)); // the record's defaults
    EXPECT_EQ(Text(dlg->KbdiSpin()), std::to_string(computed));

    // Closed with the window's close command: the inputs are kept, the index is not taken.
    dlg->KbdiSpin()->SetValue(100);
    {
        KbdiScript script(
            [&](CKBDIDIalog& k)
            {
                k.MaxTempSpin()->GetBuddy()->SetValue("101");
                k.OnCalculate();
                k.Close();
            });
        dlg->OnKBDICalculator();
    }
    EXPECT_EQ(Text(dlg->KbdiSpin()), "100");
    EXPECT_EQ(settings.maxTemp, 101);
}

TEST_F(CalculatorDialogTest, DroughtCalculatorApplyAndEscape)
{
    settings.prevKbdi = 250;
    settings.rainfall = 0.5f;
    CKBDIDIalog k(nullptr, &settings);
    EXPECT_EQ(Text(k.PrevKbdiSpin()), "250");
    EXPECT_EQ(Text(k.RainfallSpin()), "0.50"); // two decimals, zeros kept
    EXPECT_EQ(Text(k.CumPrecipSpin()), "9.00");
    EXPECT_FALSE(k.ApplyButton()->IsEnabled());
    k.OnApply(); // disabled: nothing happens
    EXPECT_EQ(settings.prevKbdi, 250);

    k.OnCalculate();
    EXPECT_TRUE(k.ApplyButton()->IsEnabled());
    const long first = k.CalculatedKbdi();
    EXPECT_EQ(Text(k.ResultBox()), std::to_string(first));
    Vornex v;
    EXPECT_EQ(first, v.iCalcKBDI(0.5, 87, 9.0, 250, 18.0));

    // Inputs changed after Calculate: Apply stores them but hands back the last index. A
    // fraction in Previous Day's KBDI is no value of that box: the one Calculate took stays.
    k.MaxTempSpin()->GetBuddy()->SetValue("91");
    k.PrevKbdiSpin()->GetBuddy()->SetValue("400.7");
    k.AnnualPrecipSpin()->GetBuddy()->SetValue("33.333");
    PressEscape(&k); // Escape stores nothing
    EXPECT_EQ(settings.prevKbdi, 250);
    EXPECT_EQ(settings.maxTemp, 87);
    k.OnApply();
    EXPECT_EQ(k.GetReturnCode(), wxID_OK);
    EXPECT_EQ(k.CalculatedKbdi(), first);
    EXPECT_EQ(settings.maxTemp, 91);
    EXPECT_EQ(settings.prevKbdi, 250);
    EXPECT_FLOAT_EQ(settings.annualPrecip, 33.333f);
}

TEST_F(CalculatorDialogTest, DroughtCalculatorRefusesABoxWithoutANumberByName)
{
    const std::pair<int, const char*> boxes[] = {
        {CKBDIDIalog::ID_PREV_KBDI, "Previous Day's KBDI"},
        {CKBDIDIalog::ID_RAINFALL, "Current Day's Rainfall"},
        {CKBDIDIalog::ID_MAX_TEMP, "Max Temperature"},
        {CKBDIDIalog::ID_CUM_PRECIP, "Cumulative Precip"},
        {CKBDIDIalog::ID_ANNUAL_PRECIP, "Average Annual Precip"},
    };
    const std::pair<const char*, std::string> texts[] = {
        {"0,5", ": \"0,5\" is not a number"},
        {"abc", ": \"abc\" is not a number"},
        {"12abc", ": \"12abc\" is not a number"},
        {"", " can not be blank"},
        {"   ", " can not be blank"},
    };
    struct Case
    {
        int id;
        std::string text;
        std::string message;
    };
    std::vector<Case> cases;
    for (const auto& [id, name] : boxes)
        for (const auto& [text, says] : texts)
            cases.push_back({id, text, std::string("Error: ") + name + says});
    // A fraction where a whole number belongs is refused by name, not cut toward zero.
    cases.push_back({CKBDIDIalog::ID_PREV_KBDI, "400.7",
                     "Previous Day's KBDI: 400.7 is not a whole number. Enter a whole number "
                     "from 0 to 800."});
    cases.push_back({CKBDIDIalog::ID_MAX_TEMP, " 87.5 ",
                     "Max Temperature: 87.5 is not a whole number. Enter a whole number from 0 "
                     "to 200."});
    cases.push_back({CKBDIDIalog::ID_MAX_TEMP, "-0.5",
                     "Max Temperature: -0.5 is not a whole number. Enter a whole number from 0 "
                     "to 200."});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.text + "\"");
        const CalculatorSettings before = settings;
        CKBDIDIalog k(nullptr, &settings);
        headless.services.ClearMessages();
        ASSERT_TRUE(wxtest::TypeInto(&k, c.id, c.text, false));
        ASSERT_TRUE(wxtest::Click(&k, CKBDIDIalog::ID_CALCULATE));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text, c.message);
        // Nothing computed: no index shown, Apply still disabled, nothing stored.
        EXPECT_EQ(Text(k.ResultBox()), "");
        EXPECT_EQ(k.CalculatedKbdi(), 0);
        EXPECT_FALSE(k.ApplyButton()->IsEnabled());
        EXPECT_EQ(settings, before);
    }

    // The precipitation boxes take decimals, and a whole number may be written with a zero
    // fraction.
    CKBDIDIalog k(nullptr, &settings);
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::TypeInto(&k, CKBDIDIalog::ID_RAINFALL, "0.35", false));
    ASSERT_TRUE(wxtest::TypeInto(&k, CKBDIDIalog::ID_MAX_TEMP, "92.0", false));
    ASSERT_TRUE(wxtest::Click(&k, CKBDIDIalog::ID_CALCULATE));
    EXPECT_TRUE(headless.services.Messages().empty());
    Vornex v;
    EXPECT_EQ(k.CalculatedKbdi(), v.iCalcKBDI(0.35, 92, 9.0, 100, 18.0));
}

// Every box of a drought index keeps to the index's scale, 0 to 800, and every box of the drought
// calculator to its bounds, by name: typed key by key, a refused value computes nothing, shows no
// index and is not stored when the window closes (the main dialog's KBDI was used as 800 for
// 99999; the previous day's took 5000).
TEST_F(CalculatorDialogTest, KbdiBoxesKeepToTheScaleByName)
{
    const struct
    {
        int id;
        const char* typed;
        const char* message; // empty: taken
    } drought[] = {
        {CKBDIDIalog::ID_PREV_KBDI, "2,5", "Error: Previous Day's KBDI: \"2,5\" is not a number"},
        {CKBDIDIalog::ID_PREV_KBDI, "1,000",
         "Error: Previous Day's KBDI: \"1,000\" is not a number"},
        {CKBDIDIalog::ID_PREV_KBDI, "abc", "Error: Previous Day's KBDI: \"abc\" is not a number"},
        {CKBDIDIalog::ID_PREV_KBDI, "-5", "Error: Previous Day's KBDI must be from 0 to 800"},
        {CKBDIDIalog::ID_PREV_KBDI, "5000", "Error: Previous Day's KBDI must be from 0 to 800"},
        {CKBDIDIalog::ID_PREV_KBDI, "99999", "Error: Previous Day's KBDI must be from 0 to 800"},
        {CKBDIDIalog::ID_PREV_KBDI, "800", ""},
        {CKBDIDIalog::ID_RAINFALL, "-5", "Error: Current Day's Rainfall must be from 0 to 500"},
        {CKBDIDIalog::ID_MAX_TEMP, "99999", "Error: Max Temperature must be from 0 to 200"},
        {CKBDIDIalog::ID_CUM_PRECIP, "2,5", "Error: Cumulative Precip: \"2,5\" is not a number"},
        {CKBDIDIalog::ID_ANNUAL_PRECIP, "501",
         "Error: Average Annual Precip must be from 0 to 500"},
    };
    for (const auto& c : drought)
    {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.typed + "\"");
        const CalculatorSettings before = settings;
        {
            CKBDIDIalog k(nullptr, &settings);
            headless.services.ClearMessages();
            wxtest::TypeKeys(wxtest::EditOf(&k, c.id), c.typed);
            ASSERT_TRUE(wxtest::Click(&k, CKBDIDIalog::ID_CALCULATE));
            if (!*c.message)
            {
                EXPECT_TRUE(headless.services.Messages().empty());
                EXPECT_TRUE(k.ApplyButton()->IsEnabled());
                continue;
            }
            ASSERT_EQ(headless.services.Messages().size(), 1u);
            EXPECT_EQ(headless.services.Messages()[0].text, c.message);
            EXPECT_EQ(Text(k.ResultBox()), "");
            EXPECT_FALSE(k.ApplyButton()->IsEnabled());
            k.Close(); // the window's close stores the boxes: not a refused one
        }
        EXPECT_EQ(settings, before);
    }

    const struct
    {
        const char* typed;
        const char* message; // empty: taken
    } main[] = {
        {"2,5", "ERROR: KBDI is not a number"},
        {"1,000", "ERROR: KBDI is not a number"},
        {"abc", "ERROR: KBDI is not a number"},
        {"-5", "ERROR: KBDI must be from 0 to 800"},
        {"2001", "ERROR: KBDI must be from 0 to 800"},
        {"99999", "ERROR: KBDI must be from 0 to 800"},
        {"800", ""},
    };
    for (const auto& c : main)
    {
        SCOPED_TRACE(c.typed);
        settings.kbdi = 640;
        auto dlg = Open();
        ASSERT_TRUE(wxtest::SetCheck(dlg.get(), CMireth2Dlg::ID_USE88, true));
        wxtest::TypeKeys(wxtest::EditOf(dlg.get(), CMireth2Dlg::ID_KBDI), c.typed);
        headless.services.ClearMessages();
        ASSERT_TRUE(wxtest::Click(dlg.get(), CMireth2Dlg::ID_CALCULATE));
        if (!*c.message)
        {
            EXPECT_TRUE(headless.services.Messages().empty());
            EXPECT_NE(Text(dlg->ResultBox(1)), "");
            continue;
        }
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text, c.message);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Text(dlg->ResultBox(i)), "0"); // nothing calculated: as at start
        dlg->Close(); // the window's close stores the boxes: not a refused index
        EXPECT_EQ(settings.kbdi, 640);
    }
}

TEST_F(CalculatorDialogTest, DroughtCalculatorKeepsTheLastAcceptedValueOfABoxWithoutANumber)
{
    CKBDIDIalog k(nullptr, &settings);
    ASSERT_TRUE(wxtest::TypeInto(&k, CKBDIDIalog::ID_MAX_TEMP, "95", false));
    ASSERT_TRUE(wxtest::Click(&k, CKBDIDIalog::ID_CALCULATE));
    Vornex v;
    EXPECT_EQ(k.CalculatedKbdi(), v.iCalcKBDI(0.0, 95, 9.0, 100, 18.0));
    // After the Calculate: "x" in Max Temperature, the previous index emptied, a new rainfall.
    ASSERT_TRUE(wxtest::TypeInto(&k, CKBDIDIalog::ID_MAX_TEMP, "x", false));
    ASSERT_TRUE(wxtest::TypeInto(&k, CKBDIDIalog::ID_PREV_KBDI, "", false));
    ASSERT_TRUE(wxtest::TypeInto(&k, CKBDIDIalog::ID_RAINFALL, "0.25", false));
    k.Close();
    EXPECT_EQ(settings.maxTemp, 95);
    EXPECT_EQ(settings.prevKbdi, 100);
    EXPECT_FLOAT_EQ(settings.rainfall, 0.25f);
}

TEST_F(CalculatorDialogTest, MainDialogRefusesAKbdiThatIsNoNumberAndFractionsOfWholeNumbers)
{
    const struct
    {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {CMireth2Dlg::ID_KBDI, "1O0", "ERROR: KBDI is not a number"},
        // A fraction in a whole-number box is refused by name, never cut toward zero.
        {CMireth2Dlg::ID_KBDI, "250.7",
         "KBDI: 250.7 is not a whole number. Enter a whole number from 0 to 800."},
        {CMireth2Dlg::ID_TEMPERATURE, "-20.7",
         "Temperature: -20.7 is not a whole number. Enter a whole number from -20 to 120."},
        {CMireth2Dlg::ID_TEMPERATURE, "80.5",
         "Temperature: 80.5 is not a whole number. Enter a whole number from -20 to 120."},
        {CMireth2Dlg::ID_WIND, "99.9",
         "20' Wind: 99.9 is not a whole number. Enter a whole number from 0 to 99."},
        {CMireth2Dlg::ID_GREENNESS, "12.5",
         "Woody Greenness: 12.5 is not a whole number. Enter a whole number from 0 to 20."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto dlg = Open();
        ASSERT_TRUE(wxtest::SetCheck(dlg.get(), CMireth2Dlg::ID_USE88, true));
        ASSERT_TRUE(wxtest::TypeInto(dlg.get(), c.id, c.text, false));
        headless.services.ClearMessages();
        ASSERT_TRUE(wxtest::Click(dlg.get(), CMireth2Dlg::ID_CALCULATE));
        ASSERT_EQ(headless.services.Messages().size(), 1u);
        EXPECT_EQ(headless.services.Messages()[0].text, c.message);
        // Nothing was calculated: the boxes keep what they showed (0 at start).
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Text(dlg->ResultBox(i)), "0");
    }

    // The moisture boxes take decimals; a whole number may be written with a zero fraction.
    auto dlg = Open();
    ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_FM1, "4.6", false));
    ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_TEMPERATURE, "85.0", false));
    headless.services.ClearMessages();
    ASSERT_TRUE(wxtest::Click(dlg.get(), CMireth2Dlg::ID_CALCULATE));
    EXPECT_TRUE(headless.services.Messages().empty());
    const DirectIndices want =
        CallVornexDirectly(78, 'G', 4.6, 5, 10, 12, 30, 60, 85, 5, 1, 1, 1, 5, 100, false, false);
    EXPECT_EQ(Text(dlg->ResultBox(0)), std::to_string(want.sc));
    EXPECT_EQ(Text(dlg->ResultBox(3)), std::to_string(want.ic));
}

TEST_F(CalculatorDialogTest, SettingsFileKeepsTheLastAcceptedValueOfABoxWithoutANumber)
{
    const auto file = SettingsPath(m_folder);
    {
        // "x" typed in Temperature and the window closed: the value shown at start stays.
        auto dlg = Open();
        ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_TEMPERATURE, "x", false));
        ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_WIND, "", false));
        dlg->Close();
    }
    ASSERT_TRUE(SaveSettings(file, settings));
    CalculatorSettings read;
    read.temperature = 0;
    read.windSpeed = 0;
    ASSERT_TRUE(LoadSettings(file, read).problems.empty());
    EXPECT_EQ(read.temperature, 80);
    EXPECT_EQ(read.windSpeed, 5);
    {
        // 95 taken by Calculate, then "x": 95 is kept. A fraction in a whole-number box is no
        // value of it either: 20' Wind keeps 12, Woody Greenness the 5 shown at start.
        auto dlg = Open();
        ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_TEMPERATURE, "95", false));
        ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_WIND, "12", false));
        ASSERT_TRUE(wxtest::Click(dlg.get(), CMireth2Dlg::ID_CALCULATE));
        EXPECT_NE(Text(dlg->ResultBox(0)), "");
        ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_TEMPERATURE, "x", false));
        ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_WIND, "12.5", false));
        ASSERT_TRUE(wxtest::TypeInto(dlg.get(), CMireth2Dlg::ID_GREENNESS, "7.5", false));
        dlg->Close();
    }
    ASSERT_TRUE(SaveSettings(file, settings));
    ASSERT_TRUE(LoadSettings(file, read).problems.empty());
    EXPECT_EQ(read.temperature, 95);
    EXPECT_EQ(read.windSpeed, 12);
    EXPECT_EQ(read.greenness, 5);
}

TEST_F(CalculatorDialogTest, ParameterTableShowsTheStoredRows)
{
    settings.SetTable({'G', 'A'}, {1, 0});
    auto dlg = Open();
    dlg->OnFuelModelParameters();
    CFMParamsDlg* params = dlg->ParamsWindow();
    ASSERT_TRUE(params);
    EXPECT_TRUE(params->IsShown());
    EXPECT_EQ(params->GetTitle(), "Fuel Model Paraneters");
    FMPViewCUG* grid = params->Grid();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetNumberCols(), 20);
    EXPECT_EQ(grid->GetCellValue(0, 0), "G");
    EXPECT_EQ(grid->GetCellValue(0, 1), "1");
    EXPECT_EQ(grid->GetCellValue(1, 0), "A");
    EXPECT_EQ(grid->GetCellValue(1, 1), "0");
    for (int row = 0; row < 2; ++row)
        for (int col = 2; col < 20; ++col)
            EXPECT_FALSE(grid->GetCellValue(row, col).empty()) << row << "," << col;
    EXPECT_EQ(grid->GetColLabelValue(18), "Wind\nFactor");

    // Adding with no fuel model selected.
    params->OnAddToTable();
    ASSERT_EQ(headless.services.Messages().size(), 1u);
    EXPECT_EQ(headless.services.Messages()[0].text, "Error: No Fuel Model selected!");
    EXPECT_EQ(grid->GetNumberRows(), 2);

    // The same model any number of times; the rows reach the record when the window closes.
    Choose(params->FuelModelList(), "T");
    params->Use88Box()->SetValue(true);
    params->OnAddToTable();
    params->OnAddToTable();
    EXPECT_EQ(grid->GetNumberRows(), 4);
    params->Close();
    EXPECT_FALSE(params->IsShown());
    EXPECT_EQ(settings.tableModels, (std::vector<char>{'G', 'A', 'T', 'T'}));
    EXPECT_EQ(settings.tableUse88, (std::vector<int>{1, 0, 1, 1}));

    // Shown again with its rows; Remove Current takes the current row.
    dlg->OnFuelModelParameters();
    EXPECT_EQ(dlg->ParamsWindow(), params);
    grid->SetGridCursor(1, 3);
    params->OnRemoveCurrent();
    EXPECT_EQ(grid->GetNumberRows(), 3);
    EXPECT_EQ(grid->GetCellValue(1, 0), "T");
    // Rows added after the last close reach the record when the main dialog goes.
    params->OnClearTable();
    EXPECT_EQ(grid->GetNumberRows(), 0);
    params->OnRemoveCurrent(); // no current row: nothing happens
    dlg.reset();
    EXPECT_EQ(settings.tableCount, 0);
    EXPECT_TRUE(settings.tableModels.empty());

    ASSERT_TRUE(SaveSettings(SettingsPath(m_folder), settings));
    const std::string file = ReadText(SettingsPath(m_folder));
    EXPECT_EQ(file.substr(file.size() - 9), "\n18.00\n0\n");
}

// As the program runs it: the main dialog is the program's window, not modal, so the parameter
// table beside it takes real clicks; Escape there hides the table and leaves the calculator.
TEST_F(CalculatorDialogTest, ParameterTableTakesInputBesideTheRunningCalculator)
{
    auto dlg = Open();
    int ended = 0;
    RunAsMainWindow(*dlg, [&ended] { ++ended; });
    dlg->Show();
    dlg->OnFuelModelParameters();
    CFMParamsDlg* params = dlg->ParamsWindow();
    ASSERT_TRUE(params);
    EXPECT_FALSE(dlg->IsModal());
    params->Raise();
    ASSERT_TRUE(wxtest::Settle(params)); // where the display shows it, in front
    Choose(params->FuelModelList(), "G");

    auto* add = dynamic_cast<wxButton*>(params->FindWindow(CFMParamsDlg::ID_ADD));
    ASSERT_TRUE(add);
    wxUIActionSimulator input;
    input.MouseMove(add->GetScreenRect().GetPosition() + add->GetSize() / 2);
    wxtest::SyncDisplay();
    input.MouseClick();
    wxtest::SyncDisplay(); // the click delivered
    ASSERT_EQ(params->Grid()->GetNumberRows(), 1) << "the click did not reach the button";
    EXPECT_EQ(params->Grid()->GetCellValue(0, 0), "G");
    // The letter and the model flag stay in view (never frozen while the table had no row).
    EXPECT_EQ(params->Grid()->GetNumberFrozenCols(), 2);

    // Escape in the table hides the table only.
    PressEscape(params->Grid());
    wxtest::Flush();
    EXPECT_FALSE(params->IsShown());
    EXPECT_TRUE(dlg->IsShown());
    EXPECT_EQ(ended, 0);

    // Escape in the calculator ends the program, once.
    PressEscape(dlg->FuelModelList());
    EXPECT_FALSE(dlg->IsShown());
    EXPECT_EQ(ended, 1);
}

TEST_F(CalculatorDialogTest, ParameterTableListsThePublished1978Models)
{
    const ReferenceFuelTable reference = LoadReferenceFuelTable1978();
    auto dlg = Open();
    dlg->OnFuelModelParameters();
    CFMParamsDlg* params = dlg->ParamsWindow();
    FMPViewCUG* grid = params->Grid();
    for (const auto& [letter, row] : reference)
    {
        Choose(params->FuelModelList(), std::string(1, letter));
        params->Use88Box()->SetValue(false);
        params->OnAddToTable();
        params->Use88Box()->SetValue(true);
        params->OnAddToTable();
    }
    ASSERT_EQ(grid->GetNumberRows(), 40);

    // Columns 2..19 and the notes' names for them; loadings first, then SAV ratios.
    const char* const columns[20] = {nullptr,  nullptr, "W1",  "W10",   "W100",  "W1000",  "WHERB",
                                     "WWOOD",  nullptr, "SG1", "SG10",  "SG100", "SG1000", "SGHERB",
                                     "SGWOOD", "HD",    "MXD", "DEPTH", "WNDFC", "SCM"};
    Vornex v;
    int compared = 0;
    int row = 0;
    for (const auto& [letter, ref] : reference)
    {
        // The 1978 row against the published table. Disputed cells, and SAV ratios of classes
        // the model does not have, say nothing either way.
        EXPECT_EQ(grid->GetCellValue(row, 0), wxString(letter));
        EXPECT_EQ(grid->GetCellValue(row, 1), "0");
        for (int col = 2; col < 20; ++col)
        {
            if (!columns[col])
                continue;
            const ReferenceCell& cell = ref.at(columns[col]);
            if (cell.disputed || !cell.value)
                continue;
            if (col >= 9 && col <= 14)
            {
                const char* load = columns[col - 7];
                if (ref.at(load).value.value_or(0.0) == 0.0)
                    continue;
            }
            double shown = 0;
            ASSERT_TRUE(grid->GetCellValue(row, col).ToCDouble(&shown));
            EXPECT_NEAR(shown, *cell.value, 1e-9) << letter << " " << columns[col];
            ++compared;
        }
        // The 1988 row: the 1988 table is not in the reference notes (they could not obtain
        // it); the row shows what the library holds for the 1988 model.
        ++row;
        EXPECT_EQ(grid->GetCellValue(row, 1), "1");
        v.SetNFDRSVersion(88);
        v.iSetFuelModel(letter, 0);
        const double library88[18] = {
            v.GetL1(),       v.GetL10(), v.GetL100(), v.GetL1000(), v.GetLHerb(),  v.GetLWood(),
            v.GetLDrought(), v.GetSG1(), v.GetSG10(), v.GetSG100(), v.GetSG1000(), v.GetSGHerb(),
            v.GetSGWood(),   v.GetHD(),  v.GetMXD(),  v.GetDepth(), v.GetWindFC(), v.GetSCM()};
        for (int col = 2; col < 20; ++col)
        {
            double shown = 0;
            ASSERT_TRUE(grid->GetCellValue(row, col).ToCDouble(&shown));
            EXPECT_NEAR(shown, library88[col - 2], 1e-5 * std::fabs(library88[col - 2]))
                << letter << " 1988 column " << col;
        }
        ++row;
    }
    EXPECT_GT(compared, 250);
}

// A picture of the main dialog after a computation, for looking at: written only when
// CORVATH_SCREENSHOT names a file.
TEST_F(CalculatorDialogTest, ScreenshotAfterCalculate)
{
    const char* target = std::getenv("CORVATH_SCREENSHOT");
    if (!target)
        GTEST_SKIP() << "set CORVATH_SCREENSHOT to a .png path to take the picture";
    auto dlg = Open();
    dlg->Move(0, 0);
    dlg->Show();
    dlg->OnCalculate();
    auto shoot = [](wxWindow* window, const std::string& path)
    {
        wxtest::Settle(window);
        // The X server's own picture of the window's place on the screen.
        const wxRect r = window->GetScreenRect();
        const wxString geometry = wxString::Format("%dx%d+%d+%d", r.width, r.height, r.x, r.y);
        const wxString file = wxString::FromUTF8(path);
        const wchar_t* argv[] = {L"import",         L"-window",    L"root", L"-crop",
                                 geometry.wc_str(), file.wc_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC), 0) << "ImageMagick's import";
    };
    shoot(dlg.get(), target);

    // The parameter table with a few rows, beside the main dialog.
    settings.SetTable({'G', 'A', 'T'}, {0, 1, 0});
    dlg->Hide();
    dlg->OnFuelModelParameters();
    dlg->ParamsWindow()->Move(0, 0);
    shoot(dlg->ParamsWindow(), std::string(target) + "-params.png");
    dlg->ParamsWindow()->Hide();
    CKBDIDIalog kbdi(dlg.get(), &settings);
    kbdi.Move(0, 0);
    kbdi.Show();
    kbdi.OnCalculate();
    shoot(&kbdi, std::string(target) + "-kbdi.png");
    kbdi.Hide();
    dlg->Hide();
}
