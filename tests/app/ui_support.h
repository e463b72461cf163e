// A wxWidgets application for the window tests: created once before the first test, with the
// headless platform services installed so that message boxes are recorded, not shown.
#pragma once

#include "platform/Headless.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace uitest
{

// Starts a plain application unless the program has one already (the workbench's own, which
// the shell tests of this program start before any test runs). Call it at the start of each
// test; the application stays until the program ends.
// Toolkit assertions are printed, never shown in a modal box (or, on a thread while one is
// shown, turned into a trap) that would stop the run.
inline void PrintAssertions()
{
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& func, const wxString& cond,
           const wxString& msg)
        {
            std::fprintf(stderr, "wx assertion %s:%d %s: %s %s\n", file.utf8_str().data(), line,
                         func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
        });
}

inline void EnsureApp()
{
    // Also when the program's own application (the workbench's, started by the shell tests of
    // this program) is there already: its handler would show the toolkit's dialog.
    PrintAssertions();
    if (wxTheApp)
        return;
    static int argc = 1;
    static char name[] = "ui_test";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        std::abort();
    wxTheApp->CallOnInit();
    wxTheApp->SetExitOnFrameDelete(false);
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

// Pumps for a while.
inline void Pump(int ms = 50)
{
    PumpUntil([] { return false; }, ms);
}

} // namespace uitest
