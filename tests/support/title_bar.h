// The close button of a window's title bar in a window test: the desktop's request to close the
// window, which the toolkit may refuse. Needs the desktop toolkit's own headers (the window tests
// of tests/app have them).
#pragma once

#include "tests/support/wx_test_app.h"

#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace wxtest
{

// Closes a top-level window as the close button of its title bar does: the desktop asks it to
// close, which the toolkit may refuse. Whether the window went.
inline bool CloseFromTitleBar(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window->GetHandle())));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
#else
    window->Close();
#endif
    // The close handled and a window destroyed later gone: what the request left to deliver.
    Flush();
    for (wxWindow* top : wxTopLevelWindows)
        if (top == window && !window->IsBeingDeleted())
            return false;
    return true;
}

} // namespace wxtest
