// wxWidgets for the window tests: one application object for the whole test program (the
// program's own when it has one, such as the workbench's, or else a plain one), toolkit
// assertions printed or turned into test failures instead of shown in a modal box, and the ways a
// test waits: for what is already waiting to be delivered (Flush), for a condition (PumpUntil),
// for a window's layout to settle (Settle), for a modal window to show (WhenShown, WhenFound).
// None waits for a time.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <algorithm>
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

// Whether the display or the toolkit has anything waiting to be delivered now (wxWidgets' own idle
// source, always there, left out).
inline bool EventsWaiting()
{
    if (wxTheApp->HasPendingEvents())
        return true;
    auto* app = dynamic_cast<wxApp*>(wxTheApp);
    return app ? app->EventsPending() : gtk_events_pending() != 0;
}

// Delivers everything waiting: the display's events, the toolkit's pending and deferred events
// (CallAfter), and idle handling (deferred size events, windows destroyed later), over and over
// until nothing is left and no idle handler asks for more. It waits for nothing still to come
// (a timer, a thread, the display's next frame): PumpUntil and Settle wait for those. False when
// the events never ran out (an idle handler asking for more forever).
inline bool Flush()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;)
    {
        wxTheApp->ProcessPendingEvents();
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        else
            wxYield();
        const bool moreIdle = wxTheApp->ProcessIdle();
        if (!moreIdle && !EventsWaiting())
            return true;
        if (std::chrono::steady_clock::now() > until)
        {
            std::fprintf(stderr, "events kept coming: gave up delivering them\n");
            return false;
        }
    }
}

// Delivers everything the display has sent so far, the pointer moves and clicks a test made
// through the display included: a round trip to the display (which answers only after it has
// sent the events of every request made before), then Flush.
inline bool SyncDisplay()
{
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
    return Flush();
}

// Lets the toolkit run until done(); false when `timeoutMs` passed first. The timeout only ends a
// wait that would otherwise never end: what is waited for is done().
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        Flush();
        if (!done() && !EventsWaiting())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Counts the size and move events the windows are sent while it lives.
class LayoutEvents : public wxEventFilter
{
public:
    LayoutEvents() { wxEvtHandler::AddFilter(this); }
    ~LayoutEvents() override { wxEvtHandler::RemoveFilter(this); }
    LayoutEvents(const LayoutEvents&) = delete;
    LayoutEvents& operator=(const LayoutEvents&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_SIZE || type == wxEVT_MOVE)
            ++count;
        return Event_Skip;
    }
    int count = 0;
};

// Waits until the display has drawn the next frame of the top-level window `top`; whether GTK
// laid anything out for that frame goes to `laidOut`. False after `timeoutMs`.
inline bool NextFrame(wxWindow* top, int timeoutMs, bool& laidOut)
{
    auto* widget = static_cast<GtkWidget*>(top->GetHandle());
    GdkFrameClock* clock = widget ? gtk_widget_get_frame_clock(widget) : nullptr;
    if (!clock)
        return false;
    bool drawn = false;
    laidOut = false;
    const auto mark = +[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; };
    const gulong layout = g_signal_connect(clock, "layout", G_CALLBACK(mark), &laidOut);
    const gulong painted = g_signal_connect(clock, "after-paint", G_CALLBACK(mark), &drawn);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    const bool ok = PumpUntil([&] { return drawn; }, timeoutMs);
    g_signal_handler_disconnect(clock, layout);
    g_signal_handler_disconnect(clock, painted);
    return ok;
}

// Waits until the window's layout has settled, for a test that reads what the toolkit decides
// once a window is on the screen (sizes, positions, column widths, frozen columns, scrolled rows,
// what a picture shows): its top-level window is shown and mapped on the display, and a frame
// of it was drawn that laid nothing out, after which the deferred events and idle handling gave
// no window a new size or position. False, with a failure naming the window, when it never
// settled.
inline bool Settle(wxWindow* window, int timeoutMs = 20000)
{
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top)
    {
        ADD_FAILURE() << "the window has no top-level window";
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&]
    {
        return std::max<int>(1, std::chrono::duration_cast<std::chrono::milliseconds>(
                                    until - std::chrono::steady_clock::now())
                                    .count());
    };
    const bool mapped = PumpUntil(
        [top]
        {
            auto* widget = static_cast<GtkWidget*>(top->GetHandle());
            return top->IsShownOnScreen() && widget && gtk_widget_get_mapped(widget);
        },
        left());
    if (mapped)
        SyncDisplay(); // what the display sent on mapping it (its size, the focus) delivered
    LayoutEvents layout;
    while (mapped && std::chrono::steady_clock::now() < until)
    {
        const int before = layout.count;
        bool laidOut = false;
        if (!NextFrame(top, left(), laidOut))
            break;
        Flush();
        if (!laidOut && layout.count == before)
            return true;
    }
    ADD_FAILURE() << "the window \"" << top->GetLabel().utf8_string() << "\" never "
                  << (mapped ? "settled" : "showed");
    return false;
}

// The window that has the focus once the focus has come to `expected`, or after `timeoutMs` when
// it never does: for a test that checks where the focus went (the display gives it a while after
// the window is shown or clicked).
inline wxWindow* FocusOnceOn(wxWindow* expected, int timeoutMs = 20000)
{
    PumpUntil([expected] { return wxWindow::FindFocus() == expected; }, timeoutMs);
    return wxWindow::FindFocus();
}

// Settle for every shown top-level window: before a picture of the whole display.
inline bool SettleAll()
{
    bool settled = true;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown())
            settled = Settle(window) && settled;
    return settled;
}

// Runs the step on the window `find` gives once it gives one, looking again while the event
// loops run (a command may take a while, and let events run, before its modal window shows);
// a failure when none came within `timeoutMs`.
inline void WhenFound(std::function<wxWindow*()> find, std::function<void(wxWindow&)> step,
                      int timeoutMs = 20000, std::chrono::steady_clock::time_point until = {})
{
    if (until == std::chrono::steady_clock::time_point{})
        until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    wxTheApp->CallAfter(
        [find, step, timeoutMs, until]
        {
            if (wxWindow* window = find())
            {
                step(*window);
                return;
            }
            if (std::chrono::steady_clock::now() > until)
            {
                ADD_FAILURE() << "window never opened";
                return;
            }
            if (!EventsWaiting())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            WhenFound(find, step, timeoutMs, until);
        });
}

// Runs the step on the shown top-level window of the type once it is there (see WhenFound).
template <class Window>
void WhenShown(std::function<void(Window&)> step, int timeoutMs = 20000)
{
    WhenFound(
        []() -> wxWindow*
        {
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* window = dynamic_cast<Window*>(w); window && window->IsShown())
                    return window;
            return nullptr;
        },
        [step](wxWindow& window) { step(dynamic_cast<Window&>(window)); }, timeoutMs);
}

// The same, under its shorter name.
template <class Window> void When(std::function<void(Window&)> step)
{
    WhenShown<Window>(std::move(step));
}

} // namespace wxtest
