#include "ConnectionWindows.h"

#include <wx/window.h>

#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<wxWindow*, const void*>>& Registry()
{
    static std::vector<std::pair<wxWindow*, const void*>> windows;
    return windows;
}
} // namespace

void RegisterConnectionWindow(wxWindow* window, const void* connection)
{
    if (window && connection)
        Registry().emplace_back(window, connection);
}

void RegisterConnectionWindowUntilDestroyed(wxWindow* window, const void* connection)
{
    if (!window || !connection)
        return;
    RegisterConnectionWindow(window, connection);
    window->Bind(wxEVT_DESTROY,
                 [window](wxWindowDestroyEvent& event)
                 {
                     if (event.GetWindow() == window)
                         UnregisterConnectionWindow(window);
                     event.Skip();
                 });
}

void UnregisterConnectionWindow(wxWindow* window)
{
    auto& windows = Registry();
    std::erase_if(windows, [window](const auto& entry) { return entry.first == window; });
}

int CloseConnectionWindows(const void* connection)
{
    if (!connection)
        return 0;
    std::vector<wxWindow*> doomed;
    for (const auto& [window, owner] : Registry())
        if (owner == connection)
            doomed.push_back(window);
    for (wxWindow* window : doomed)
    {
        UnregisterConnectionWindow(window);
        window->Destroy();
    }
    return static_cast<int>(doomed.size());
}
