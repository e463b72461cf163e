// wxWidgets for the window tests: one application object for the whole test program, and
// toolkit assertions turned into test failures instead of message boxes.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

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
        wxApp::SetInstance(new wxApp);
        static int argc = 1;
        static char name[] = "ui_test_calculator";
        static char* argv[] = {name, nullptr};
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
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
