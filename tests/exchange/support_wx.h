// wxWidgets for the window tests: one application object for the whole test program, and
// toolkit assertions turned into test failures instead of message boxes.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <thread>

inline bool EnsureWxApp()
{
    static const bool ready = []
    {
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg)
            {
                ADD_FAILURE() << "wx assertion " << cond << " (" << msg << ") in " << func << " at "
                              << file << ":" << line;
            });
        static int argc = 1;
        static char name[] = "ui_test_exchange";
        static char* argv[] = {name, nullptr};
        // The virtual display, shared by many test programs starting at once, now and then
        // refuses a connection; a refused start is tried again a few times.
        for (int attempt = 1; attempt <= 20; ++attempt)
        {
            wxApp::SetInstance(new wxApp);
            delete wxLog::SetActiveTarget(new wxLogStderr);
            if (wxEntryStart(argc, argv))
                return wxTheApp->CallOnInit();
            std::fprintf(stderr, "display connection refused (attempt %d)\n", attempt);
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
        }
        return false;
    }();
    return ready;
}

// Lets pending events and deferred calls run.
inline void Pump()
{
    for (int i = 0; i < 5; ++i)
    {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}
