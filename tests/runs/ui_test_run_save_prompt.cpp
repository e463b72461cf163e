// The description prompt of a new saved run as a window: "Use this description" keeps the typed
// text trimmed, "Use default description" keeps the default, and NewRun stores the result.
#include "runs/RunSave.h"
#include "runs/ui/RunSavePromptDialog.h"
#include "support_runs.h"
#include "tests/support/wx_test_app.h"

#include <wx/button.h>
#include <wx/textctrl.h>

namespace
{

::testing::Environment* const g_wxCleanup =
    ::testing::AddGlobalTestEnvironment(new wxtest::AppCleanup);

// Once the dialog is up: checks what it shows, types `typed` and presses the button `id`.
void AnswerPrompt(const std::string& typed, int id, std::string* shown)
{
    wxTheApp->CallAfter(
        [=]
        {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CRunSavePromptDialog*>(w))
                {
                    EXPECT_EQ(dialog->GetTitle(), "Enter a description for this report");
                    EXPECT_EQ(dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK))->GetLabel(),
                              "Use this description");
                    EXPECT_EQ(dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL))->GetLabel(),
                              "Use default description");
                    *shown = dialog->Edit()->GetValue().utf8_string();
                    dialog->Edit()->SetValue(wxString::FromUTF8(typed));
                    wxWindow* button = dialog->FindWindow(id);
                    wxCommandEvent click(wxEVT_BUTTON, id);
                    click.SetEventObject(button);
                    button->GetEventHandler()->ProcessEvent(click);
                    return;
                }
            ADD_FAILURE() << "no prompt open";
        });
}

class RunSavePromptTest : public runs_test::RunsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        RunsFixture::SetUp();
    }
};

TEST_F(RunSavePromptTest, OkTakesTheTrimmedTextCancelKeepsTheDefault)
{
    struct Case
    {
        int button;
        std::string typed;
        std::string description;
    };
    for (const Case& c : {Case{wxID_OK, "  Burn window  ", "Burn window"}, Case{wxID_OK, "", ""},
                          Case{wxID_CANCEL, "ignored", "Default"}})
    {
        std::string description = "Default";
        std::string shown;
        AnswerPrompt(c.typed, c.button, &shown);
        CRunSavePromptDialog dialog(nullptr, &description);
        EXPECT_EQ(dialog.ShowModal(), c.button);
        EXPECT_EQ(shown, "Default");
        EXPECT_EQ(description, c.description);
    }
}

TEST_F(RunSavePromptTest, NewRunAsksWhenTheBatchOptionsSaySo)
{
    Exec("UPDATE [cvrBatchOptions] SET [runDesc] = 'North zone', [PromptDesc] = 1");
    InstallRunSavePrompt(nullptr);
    CRunSave save(ws.get());
    std::string shown;
    AnswerPrompt(" South zone ", wxID_OK, &shown);
    ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
    EXPECT_EQ(shown, "North zone");
    AnswerPrompt("ignored", wxID_CANCEL, &shown);
    ASSERT_TRUE(save.SaveRun("Winds", ws.get()));
    EXPECT_EQ(Rows("SELECT [Description] FROM [cvrRuns] ORDER BY [runID]"),
              (std::vector<std::string>{"South zone - Winds", "North zone - Winds"}));
}

} // namespace
