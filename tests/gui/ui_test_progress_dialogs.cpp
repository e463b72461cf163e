// The "Working" dialog and the threaded progress dialog, under a virtual display.
#include "tests/support/wx_test_app.h"

#include "gui/CancelDialog.h"
#include "gui/UPDialog.h"

#include <wx/button.h>
#include <wx/dialog.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace
{

struct CancelDialogTest : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE(wxtest::EnsureApp()); }
};
struct UPDialogTest : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE(wxtest::EnsureApp()); }
};

// ---- Working dialog ----

TEST_F(CancelDialogTest, CancelOnlyRaisesTheFlag)
{
    auto* dialog = new CCancelDialog(nullptr);
    ASSERT_TRUE(dialog->Create());
    EXPECT_EQ(dialog->GetTitle(), "Working");
    EXPECT_EQ(dialog->m_bCancelled, 0);
    // An empty queue: the pump returns the flag at once.
    EXPECT_EQ(dialog->PumpMessages(), 0);

    // The button twice and the close box: the flag stays 1 and the window stays open.
    for (int i = 0; i < 2; ++i)
    {
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        dialog->ProcessWindowEvent(click);
    }
    EXPECT_FALSE(dialog->Close(false));
    EXPECT_EQ(dialog->PumpMessages(), 1);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsBeingDeleted());

    // Reset after a cancelled phase and a full bar: count and message cleared, the flag and
    // the bar's position kept.
    dialog->SetMessage("Reading: weather.fw13");
    dialog->AddCount(10);
    dialog->IncrementCount();
    EXPECT_EQ(dialog->CountText(), "11");
    EXPECT_EQ(dialog->MessageText(), "Reading: weather.fw13");
    for (int i = 0; i < 120; ++i)
        dialog->StepProgress();
    EXPECT_EQ(dialog->ProgressPosition(), 100);
    dialog->Reset();
    EXPECT_EQ(dialog->m_bCancelled, 1);
    EXPECT_EQ(dialog->m_nRecordCount, 0);
    EXPECT_EQ(dialog->CountText(), "0");
    EXPECT_EQ(dialog->MessageText(), "");
    EXPECT_EQ(dialog->ProgressPosition(), 100);

    // A loop that refuses Cancel clears the flag; the next Cancel raises it again.
    dialog->m_bCancelled = 0;
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    dialog->ProcessWindowEvent(click);
    EXPECT_EQ(dialog->PumpMessages(), 1);

    dialog->DestroyWindow();
    wxtest::Flush();
}

TEST_F(CancelDialogTest, PlatformWorkingService)
{
    CancelWorking working("Processing...");
    CCancelDialog* dialog = working.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Processing...");
    working.SetMessage("Checking v4 tables...");
    working.SetCount(42);
    working.SetProgress(30);
    EXPECT_EQ(dialog->MessageText(), "Checking v4 tables...");
    EXPECT_EQ(dialog->CountText(), "42");
    EXPECT_EQ(dialog->ProgressPosition(), 30);
    EXPECT_TRUE(working.Pump());
    dialog->OnCancel();
    EXPECT_FALSE(working.Pump());
    EXPECT_TRUE(working.Cancelled());
    // The service's Reset forgets a refused Cancel.
    working.Reset();
    EXPECT_FALSE(working.Cancelled());
    EXPECT_EQ(dialog->MessageText(), "");
}

// ---- Threaded progress dialog ----

// Records every protocol message the dialog handled, and lets a test act on them.
class RecordingDialog : public CUPDialog
{
public:
    using CUPDialog::CUPDialog;

    long OnMessage(wxDialog* dialog, int message, long wParam, const std::string& text,
                   bool& handled) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            messages.push_back(message);
            if (message == kUPSetText)
                texts.push_back(text);
        }
        if (onMessage)
            onMessage(dialog, message);
        (void)wParam;
        (void)handled;
        return 0;
    }

    // Presses Cancel the way the user does (queued, as a click arrives).
    static void PressCancel(wxDialog* dialog)
    {
        dialog->CallAfter(
            [dialog]()
            {
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                dialog->ProcessWindowEvent(click);
            });
    }

    std::function<void(wxDialog*, int)> onMessage;
    std::mutex mutex;
    std::vector<int> messages;
    std::vector<std::string> texts;
};

struct Job
{
    std::atomic<int> calls{0};
    std::atomic<bool> returned{false};
    std::atomic<bool> sawTerminate{false};
};

TEST_F(UPDialogTest, WorkerSucceedsAndReportsThroughTheInterfaceThread)
{
    Job job;
    RecordingDialog dialog(
        nullptr,
        [](CUPDialogShared* shared)
        {
            auto* j = static_cast<Job*>(shared->GetUserData());
            ++j->calls;
            shared->SetTextAndProgress("Initializing..", 0);
            shared->SetTextAndProgress("Station 1 of 2", 50);
            j->returned = true;
            return true;
        },
        &job, "Please Wait..");
    EXPECT_EQ(dialog.DoModal(), CUPDialog::kSucceeded);
    EXPECT_EQ(job.calls.load(), 1);
    EXPECT_EQ(dialog.texts, (std::vector<std::string>{"Initializing..", "Station 1 of 2"}));
    EXPECT_EQ(dialog.Window(), nullptr);
}

TEST_F(UPDialogTest, WorkerFailureGivesTwo)
{
    Job job;
    RecordingDialog dialog(
        nullptr, [](CUPDialogShared*) { return false; }, &job, "Please Wait..");
    EXPECT_EQ(dialog.DoModal(), CUPDialog::kFailed);
}

TEST_F(UPDialogTest, CancelBeforeTheWorkerStarts)
{
    Job job;
    RecordingDialog dialog(
        nullptr,
        [](CUPDialogShared* shared)
        {
            ++static_cast<Job*>(shared->GetUserData())->calls;
            return true;
        },
        &job, "Please Wait..");
    // The hook runs when the dialog initialises, just before the thread starts.
    dialog.onMessage = [](wxDialog* window, int message)
    {
        if (message == kUPInitDialog)
        {
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            window->ProcessWindowEvent(click);
        }
    };
    EXPECT_EQ(dialog.DoModal(), CUPDialog::kTerminated);
    EXPECT_EQ(job.calls.load(), 0);
}

TEST_F(UPDialogTest, LateCancelWaitsForTheWorkerThenRunsAgain)
{
    Job job;
    std::atomic<bool> untilCancelled{true};
    RecordingDialog dialog(
        nullptr,
        [&untilCancelled](CUPDialogShared* shared)
        {
            auto* j = static_cast<Job*>(shared->GetUserData());
            ++j->calls;
            j->returned = false;
            j->sawTerminate = shared->IsTerminating();
            if (!untilCancelled)
            {
                shared->SetText("Initializing..");
                j->returned = true;
                return true;
            }
            // A worker that only stops when asked (given up only if the test hangs).
            const auto hung = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            for (int step = 0; !shared->IsTerminating() && std::chrono::steady_clock::now() < hung;
                 ++step)
            {
                shared->SetTextAndProgress("Running Nelson DFM model...", step % 100);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            j->sawTerminate = shared->IsTerminating();
            // Reports after the request are dropped.
            shared->SetText("late text");
            // Finishing the current unit of work takes a while.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            j->returned = true;
            return true;
        },
        &job, "Please Wait..");
    bool pressed = false;
    dialog.onMessage = [&](wxDialog* window, int message)
    {
        if (message == kUPSetText && !pressed)
        {
            pressed = true;
            RecordingDialog::PressCancel(window);
        }
    };
    EXPECT_EQ(dialog.DoModal(), CUPDialog::kTerminated);
    // DoModal returned only after the worker had left: the user data is free again.
    EXPECT_TRUE(job.returned.load());
    EXPECT_TRUE(job.sawTerminate.load());
    for (const std::string& text : dialog.texts)
        EXPECT_NE(text, "late text");
    // The terminate request disabled Cancel.
    EXPECT_NE(std::find(dialog.messages.begin(), dialog.messages.end(), kUPDisableCancel),
              dialog.messages.end());

    // A second run on the same object starts with cleared flags and a new thread.
    untilCancelled = false;
    dialog.onMessage = nullptr;
    dialog.texts.clear();
    EXPECT_EQ(dialog.DoModal(), CUPDialog::kSucceeded);
    EXPECT_EQ(job.calls.load(), 2);
    EXPECT_FALSE(job.sawTerminate.load());
    EXPECT_EQ(dialog.texts, (std::vector<std::string>{"Initializing.."}));
}

TEST_F(UPDialogTest, DisabledCancelIgnoresTheCloseBox)
{
    Job job;
    std::atomic<bool> closeTried{false};
    RecordingDialog dialog(
        nullptr,
        [&closeTried](CUPDialogShared* shared)
        {
            shared->DisableCancel();
            shared->SetText("Building output");
            // Wait until the test has tried to close the window (given up only if it hangs).
            const auto hung = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (!closeTried && std::chrono::steady_clock::now() < hung)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return !shared->IsTerminating();
        },
        &job, "Please Wait..");
    dialog.onMessage = [&](wxDialog* window, int message)
    {
        if (message == kUPSetText)
            window->CallAfter(
                [&, window]()
                {
                    window->Close(false);
                    closeTried = true;
                });
    };
    EXPECT_EQ(dialog.DoModal(), CUPDialog::kSucceeded);
    EXPECT_TRUE(closeTried.load());
}

TEST_F(UPDialogTest, ThreadStartFailureAndLongCaption)
{
    Job job;
    RecordingDialog dialog(
        nullptr,
        [](CUPDialogShared* shared)
        {
            ++static_cast<Job*>(shared->GetUserData())->calls;
            return true;
        },
        &job, std::string(300, 'c'));
    EXPECT_EQ(dialog.Caption().size(), 255u);
    dialog.m_bFailThreadStart = true;
    EXPECT_EQ(dialog.DoModal(), CUPDialog::kThreadFailed);
    EXPECT_EQ(job.calls.load(), 0);
}

} // namespace
