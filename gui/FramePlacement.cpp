#include "gui/FramePlacement.h"

#include <wx/config.h>
#include <wx/display.h>
#include <wx/bookctrl.h>
#include <wx/toplevel.h>

#include <gtk/gtk.h>

#include <algorithm>

namespace
{
constexpr int kMinWidth = 320;
constexpr int kMinHeight = 240;
} // namespace

CFramePlacement::CFramePlacement(wxTopLevelWindow* window, const wxString& group)
    : m_window(window), m_group(group), m_normal(window->GetRect())
{
    m_window->Bind(wxEVT_SIZE,
                   [this](wxSizeEvent& event)
                   {
                       Track();
                       event.Skip();
                   });
    m_window->Bind(wxEVT_MOVE,
                   [this](wxMoveEvent& event)
                   {
                       Track();
                       event.Skip();
                   });
}

void CFramePlacement::Track()
{
    if (!m_window->IsMaximized() && !m_window->IsIconized() && !m_window->IsFullScreen())
        m_normal = m_window->GetRect();
}

bool CFramePlacement::Restore(wxConfigBase* config)
{
    if (Apply(config))
        return true;
    // The window's own size, within the display it opens on (a window of 1024 by 720 on a
    // display of 640 by 480 is made 640 by 480; never smaller than its least size).
    const int index = wxDisplay::GetFromWindow(m_window);
    const wxRect area =
        wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    const wxSize least = m_window->GetMinSize();
    const wxSize size = m_window->GetSize();
    if (area.width > 0 && area.height > 0 && (size.x > area.width || size.y > area.height))
        m_window->SetSize(std::min(size.x, std::max(area.width, least.x)),
                          std::min(size.y, std::max(area.height, least.y)));
    return false;
}

bool CFramePlacement::Apply(wxConfigBase* config)
{
    if (!config)
        return false;
    long x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    const wxString g = m_group + "/";
    if (!config->Read(g + "X", &x) || !config->Read(g + "Y", &y) ||
        !config->Read(g + "Width", &width) || !config->Read(g + "Height", &height))
        return false;
    config->Read(g + "Maximized", &maximized, false);
    const wxRect rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                      static_cast<int>(height));
    // A rectangle too small to use (smaller than the window's least size, where it has one), or
    // on a display that is no longer there, is not restored.
    const wxSize least = m_window->GetMinSize();
    if (rect.width < std::max(kMinWidth, least.x) || rect.height < std::max(kMinHeight, least.y))
        return false;
    bool visible = false;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).GetGeometry().Intersects(rect))
            visible = true;
    if (!visible)
        return false;
    m_window->SetSize(rect);
    m_normal = rect;
    if (maximized)
        m_window->Maximize(true);
    return true;
}

void CFramePlacement::Save(wxConfigBase* config) const
{
    if (!config)
        return;
    const wxString g = m_group + "/";
    config->Write(g + "X", static_cast<long>(m_normal.x));
    config->Write(g + "Y", static_cast<long>(m_normal.y));
    config->Write(g + "Width", static_cast<long>(m_normal.width));
    config->Write(g + "Height", static_cast<long>(m_normal.height));
    config->Write(g + "Maximized", m_window->IsMaximized());
    config->Flush();
}

namespace
{
// The pages of the window's tabs, which the toolkit sizes only once the tabs are shown, are laid
// out at the size of their tabs: a list or a tree of a page would otherwise be first shown in the
// few pixels of a page not laid out yet, its scroll bars given negative sizes.
void LayOutPages(wxWindow& window)
{
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(&window))
    {
        const wxSize area = book->GetClientSize();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (wxWindow* page = book->GetPage(i))
            {
                const wxSize size = page->GetSize();
                if (size.x < area.x || size.y < area.y)
                    page->SetSize(std::max(size.x, area.x), std::max(size.y, area.y));
                page->Layout();
            }
    }
    for (wxWindow* child : window.GetChildren())
        if (!child->IsTopLevel())
            LayOutPages(*child);
}
} // namespace

void gui::SizeBeforeFirstShow(wxTopLevelWindow& window)
{
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (!widget || gtk_widget_get_realized(widget))
        return;
    window.Layout();
    LayOutPages(window);
    // A window never shown keeps the toolkit's first allocation of a pixel, which its native
    // window would be made from.
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    if (allocation.width > 1 || allocation.height > 1)
        return;
    // The window's own size less the frame of the window manager (none while its size is not
    // known yet).
    int width = 0, height = 0;
    window.GTKDoGetSize(&width, &height);
    allocation.x = 0;
    allocation.y = 0;
    allocation.width = std::max(width, 1);
    allocation.height = std::max(height, 1);
    gtk_widget_set_allocation(widget, &allocation);
}
