#include "gui/TabCloseButtons.h"

#include "gui/WindowCommands.h"

#include <wx/app.h>
#include <wx/mdi.h>

#include <type_traits>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace gui
{

#ifdef __WXGTK__
namespace
{

// The few calls of the widget library behind the toolkit that the tabs need. The library is
// loaded already (the toolkit runs on it); its functions are looked up by name once. Every
// object is passed as an untyped pointer: the calls take and return object pointers only.
struct Widgets
{
    using Ptr = void*;
    int (*notebookPages)(Ptr notebook) = nullptr;
    Ptr (*notebookPage)(Ptr notebook, int index) = nullptr;
    Ptr (*tabLabel)(Ptr notebook, Ptr page) = nullptr;
    void (*setTabLabel)(Ptr notebook, Ptr page, Ptr label) = nullptr;
    Ptr (*newBox)(int orientation, int spacing) = nullptr;
    void (*packStart)(Ptr box, Ptr child, int expand, int fill, unsigned padding) = nullptr;
    Ptr (*newLabel)(const char* text) = nullptr;
    Ptr (*newIconButton)(const char* icon, int size) = nullptr;
    void (*setRelief)(Ptr button, int relief) = nullptr;
    void (*setFocusOnClick)(Ptr widget, int focus) = nullptr;
    void (*setTooltip)(Ptr widget, const char* text) = nullptr;
    void (*showAll)(Ptr widget) = nullptr;
    void (*click)(Ptr button) = nullptr;
    unsigned long (*connect)(Ptr instance, const char* signal, void (*handler)(), Ptr data,
                             Ptr destroy, int flags) = nullptr;
    void (*setData)(Ptr object, const char* key, Ptr data) = nullptr;
    Ptr (*getData)(Ptr object, const char* key) = nullptr;
    bool ok = false;

    Widgets()
    {
        auto find = [this](auto& function, const char* name)
        {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                dlsym(RTLD_DEFAULT, name));
            ok = ok && function != nullptr;
        };
        ok = true;
        find(notebookPages, "gtk_notebook_get_n_pages");
        find(notebookPage, "gtk_notebook_get_nth_page");
        find(tabLabel, "gtk_notebook_get_tab_label");
        find(setTabLabel, "gtk_notebook_set_tab_label");
        find(newBox, "gtk_box_new");
        find(packStart, "gtk_box_pack_start");
        find(newLabel, "gtk_label_new");
        find(newIconButton, "gtk_button_new_from_icon_name");
        find(setRelief, "gtk_button_set_relief");
        find(setFocusOnClick, "gtk_widget_set_focus_on_click");
        find(setTooltip, "gtk_widget_set_tooltip_text");
        find(showAll, "gtk_widget_show_all");
        find(click, "gtk_button_clicked");
        find(connect, "g_signal_connect_data");
        find(setData, "g_object_set_data");
        find(getData, "g_object_get_data");
    }
};

const Widgets& Lib()
{
    static const Widgets widgets;
    return widgets;
}

constexpr const char* kButtonKey = "corvath-tab-close";
constexpr int kHorizontal = 0; // GTK_ORIENTATION_HORIZONTAL
constexpr int kMenuIcon = 1;   // GTK_ICON_SIZE_MENU
constexpr int kNoRelief = 2;   // GTK_RELIEF_NONE

wxMDIParentFrame* MainFrame()
{
    return wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxMDIParentFrame);
}

void* NotebookOf(wxMDIParentFrame& frame)
{
    wxMDIClientWindowBase* client = frame.GetClientWindow();
    return client ? static_cast<void*>(client->GetHandle()) : nullptr;
}

// The document window whose page is the widget, or null once it is gone.
wxMDIChildFrame* FrameOfPage(wxMDIParentFrame& parent, void* page)
{
    if (!page || !parent.GetClientWindow())
        return nullptr;
    for (wxWindow* child : parent.GetClientWindow()->GetChildren())
        if (auto* frame = wxDynamicCast(child, wxMDIChildFrame);
            frame && static_cast<void*>(frame->GetHandle()) == page)
            return frame;
    return nullptr;
}

// The click: the window closes after the click has been handled, since closing it takes its
// tab, and with it the button, away.
void OnClicked(void* /*button*/, void* page)
{
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter(
        [page]
        {
            if (wxMDIParentFrame* parent = MainFrame())
                CloseChildWindow(FrameOfPage(*parent, page));
        });
}

// The button of the window's tab, or null.
void* ButtonOf(wxMDIChildFrame& frame)
{
    const Widgets& lib = Lib();
    wxMDIParentFrame* parent = frame.GetMDIParent();
    void* notebook = parent ? NotebookOf(*parent) : nullptr;
    if (!lib.ok || !notebook)
        return nullptr;
    void* page = frame.GetHandle();
    for (int i = 0, n = lib.notebookPages(notebook); i < n; ++i)
        if (lib.notebookPage(notebook, i) == page)
        {
            void* label = lib.tabLabel(notebook, page);
            return label ? lib.getData(label, kButtonKey) : nullptr;
        }
    return nullptr;
}

} // namespace

void AddTabCloseButtons(wxMDIParentFrame& frame)
{
    const Widgets& lib = Lib();
    void* notebook = NotebookOf(frame);
    if (!lib.ok || !notebook)
        return;
    for (int i = 0, n = lib.notebookPages(notebook); i < n; ++i)
    {
        void* page = lib.notebookPage(notebook, i);
        void* label = page ? lib.tabLabel(notebook, page) : nullptr;
        if (!label || lib.getData(label, kButtonKey))
            continue;
        wxMDIChildFrame* child = FrameOfPage(frame, page);
        if (!child || child->IsBeingDeleted())
            continue;
        void* box = lib.newBox(kHorizontal, 4);
        void* title = lib.newLabel(child->GetTitle().utf8_str());
        void* button = lib.newIconButton("window-close-symbolic", kMenuIcon);
        lib.setRelief(button, kNoRelief);
        lib.setFocusOnClick(button, 0);
        lib.setTooltip(button, "Close");
        lib.packStart(box, title, 1, 1, 0);
        lib.packStart(box, button, 0, 0, 0);
        lib.setData(box, kButtonKey, button);
        lib.connect(button, "clicked", reinterpret_cast<void (*)()>(&OnClicked), page, nullptr, 0);
        lib.showAll(box);
        lib.setTabLabel(notebook, page, box);
    }
}

bool HasTabCloseButton(wxMDIChildFrame& frame)
{
    return ButtonOf(frame) != nullptr;
}

bool PressTabCloseButton(wxMDIChildFrame& frame)
{
    void* button = ButtonOf(frame);
    if (!button)
        return false;
    Lib().click(button);
    return true;
}

#else

void AddTabCloseButtons(wxMDIParentFrame&) {}

bool HasTabCloseButton(wxMDIChildFrame&)
{
    return false;
}

bool PressTabCloseButton(wxMDIChildFrame&)
{
    return false;
}

#endif

} // namespace gui
