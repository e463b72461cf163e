// Where a window's controls stand: every control must lie whole inside the client area of the
// window that holds it (a dialog, or a group box inside it), clear of a group box's frame and
// label, or the user sees it cut off.
//
//   EXPECT_EQ(wxtest::ControlsCutOff(dialog), "");
#pragma once

#include <wx/statbox.h>
#include <wx/window.h>

#include <algorithm>
#include <string>

namespace wxtest
{

// A window's client area in screen coordinates. A group box's client area begins under its
// label, but its frame is drawn over the outermost pixels of the other three sides, whatever the
// toolkit reports as its borders: a control must stand clear of them.
inline wxRect ScreenClientRect(wxWindow* window)
{
    wxRect area(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    if (auto* box = dynamic_cast<wxStaticBox*>(window))
    {
        int top = 0, other = 0;
        box->GetBordersForSizer(&top, &other);
        const int frame = std::max(other, 2);
        area.x += frame;
        area.width -= 2 * frame;
        area.height -= frame;
    }
    return area;
}

// The shown controls under `window` that stick out of their parent's client area (a group box's
// inside its frame) or out of the window's own, one line each ("'>>>' (id 1393) x 470..502 past
// 0..480 of its parent"); "" when every one lies inside.
inline std::string ControlsCutOff(wxWindow* window)
{
    std::string out;
    const wxRect outer = ScreenClientRect(window);
    auto check = [&](auto& self, wxWindow* parent) -> void
    {
        const wxRect inner = ScreenClientRect(parent);
        for (wxWindow* child : parent->GetChildren())
        {
            if (child->IsTopLevel() || !child->IsShown())
                continue;
            const wxRect r = child->GetScreenRect();
            for (const auto& [area, what] : {std::pair{inner, "its parent"}, {outer, "the window"}})
                if (!area.Contains(r))
                    out += "'" + child->GetLabel().utf8_string() + "' (id " +
                           std::to_string(child->GetId()) + ") x " + std::to_string(r.GetLeft()) +
                           ".." + std::to_string(r.GetRight()) + ", y " +
                           std::to_string(r.GetTop()) + ".." + std::to_string(r.GetBottom()) +
                           " past x " + std::to_string(area.GetLeft()) + ".." +
                           std::to_string(area.GetRight()) + ", y " +
                           std::to_string(area.GetTop()) + ".." + std::to_string(area.GetBottom()) +
                           " of " + what + "\n";
            self(self, child);
        }
    };
    check(check, window);
    return out;
}

} // namespace wxtest
