// wxWidgets for the window tests: one application object for the whole test program (the
// program's own when it has one, such as the workbench's, or else a plain one), toolkit
// assertions printed or turned into test failures instead of shown in a modal box, and ways to
// let pending events run.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace wxtest
{

// What becomes of a toolkit assertion: it is always printed; with Fail it also fails the test.
enum class Assertions
{
    Print,
    Fail
};

// Never a modal box (or, on a thread while one is shown, a trap) that would stop the run.
inline void HandleAssertions(Assertions how = Assertions::Print)
{
    if (how == Assertions::Fail)
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg)
            {
                ADD_FAILURE() << "wx assertion " << cond << " (" << msg << ") in " << func << " at "
                              << file << ":" << line;
            });
    else
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg)
            {
                std::fprintf(stderr, "wx assertion %s:%d %s: %s %s\n", file.utf8_str().data(), line,
                             func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
            });
}

// Starts a plain application unless the program has one already. Call it at the start of each
// test: the assertion handler is installed every time, also over an application that installed
// its own; the application stays until the program ends (see AppCleanup). False when the display
// could not be reached.
[[nodiscard]] inline bool EnsureApp(Assertions how = Assertions::Print)
{
    HandleAssertions(how);
    if (wxTheApp)
        return true;
    static bool failed = false;
    if (failed)
        return false;
    static int argc = 1;
    static char name[] = "corvath_ui_test";
    static char* argv[] = {name, nullptr};
    // The virtual display, shared by many test programs starting at once, now and then refuses
    // a connection; a refused start is tried again a few times. A refused start leaves no
    // application behind.
    for (int attempt = 1; attempt <= 20; ++attempt)
    {
        wxApp::SetInstance(new wxApp);
        delete wxLog::SetActiveTarget(new wxLogStderr);
        if (wxEntryStart(argc, argv))
        {
            if (!wxTheApp->CallOnInit())
                break;
            wxTheApp->SetExitOnFrameDelete(false);
            return true;
        }
        std::fprintf(stderr, "display connection refused (attempt %d)\n", attempt);
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
    failed = true;
    return false;
}

// Cleans the toolkit up after the last test of a program that ends the application it started.
class AppCleanup : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (wxTheApp)
            wxEntryCleanup();
    }
};

// Lets pending events, deferred calls and idle handlers run, `rounds` times over.
inline void Flush(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        else
            wxYield();
        wxTheApp->ProcessIdle();
    }
}

// Lets the toolkit run until done() or the timeout.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Lets the toolkit run for a while.
inline void Pump(int ms = 50)
{
    PumpUntil([] { return false; }, ms);
}

// Runs the step on the shown top-level window of the type once the event loop of its modal run
// goes (tried again until the window is there).
template <class Window> void When(std::function<void(Window&)> step, int tries = 50)
{
    wxTheApp->CallAfter(
        [step, tries]
        {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* window = dynamic_cast<Window*>(w); window && window->IsShown())
                {
                    step(*window);
                    return;
                }
            if (tries > 0)
                When<Window>(step, tries - 1);
            else
                ADD_FAILURE() << "window never opened";
        });
}

// Runs the step on the shown top-level window of the type once it is there, looking again while
// the event loops run until `timeoutMs` has passed (a command may take a while, and let events
// run, before its modal window shows).
template <class Window>
void WhenShown(std::function<void(Window&)> step, int timeoutMs = 20000,
               std::chrono::steady_clock::time_point until = {})
{
    if (until == std::chrono::steady_clock::time_point{})
        until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    wxTheApp->CallAfter(
        [step, timeoutMs, until]
        {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* window = dynamic_cast<Window*>(w); window && window->IsShown())
                {
                    step(*window);
                    return;
                }
            if (std::chrono::steady_clock::now() > until)
            {
                ADD_FAILURE() << "window never opened";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            WhenShown<Window>(step, timeoutMs, until);
        });
}

} // namespace wxtest
