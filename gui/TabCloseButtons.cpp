#include "gui/TabCloseButtons.h"

#include "gui/WindowCommands.h"

#include <wx/app.h>
#include <wx/mdi.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace gui
{

#ifdef __WXGTK__
namespace
{

// The key under which a tab's label box keeps its close button.
constexpr const char* kButtonKey = "corvath-tab-close";

wxMDIParentFrame* MainFrame()
{
    return dynamic_cast<wxMDIParentFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

// The native tab control that holds the document windows as its pages.
GtkNotebook* NotebookOf(wxMDIParentFrame& frame)
{
    wxMDIClientWindowBase* client = frame.GetClientWindow();
    GtkWidget* widget = client ? client->GetHandle() : nullptr;
    return widget && GTK_IS_NOTEBOOK(widget) ? GTK_NOTEBOOK(widget) : nullptr;
}

// The document window whose page is the widget, or null once it is gone.
wxMDIChildFrame* FrameOfPage(wxMDIParentFrame& parent, GtkWidget* page)
{
    if (!page || !parent.GetClientWindow())
        return nullptr;
    for (wxWindow* child : parent.GetClientWindow()->GetChildren())
        if (auto* frame = dynamic_cast<wxMDIChildFrame*>(child);
            frame && frame->GetHandle() == page)
            return frame;
    return nullptr;
}

// The click: the window closes after the click has been handled, since closing it takes its
// tab, and with it the button, away.
void OnClicked(GtkButton* /*button*/, gpointer page)
{
    if (!wxTheApp)
        return;
    wxTheApp->CallAfter(
        [page]
        {
            if (wxMDIParentFrame* parent = MainFrame())
                CloseChildWindow(FrameOfPage(*parent, static_cast<GtkWidget*>(page)));
        });
}

// The button of the window's tab, or null.
GtkButton* ButtonOf(wxMDIChildFrame& frame)
{
    wxMDIParentFrame* parent = frame.GetMDIParent();
    GtkNotebook* notebook = parent ? NotebookOf(*parent) : nullptr;
    GtkWidget* page = frame.GetHandle();
    if (!notebook || !page || gtk_notebook_page_num(notebook, page) < 0)
        return nullptr;
    GtkWidget* label = gtk_notebook_get_tab_label(notebook, page);
    return label ? static_cast<GtkButton*>(g_object_get_data(G_OBJECT(label), kButtonKey))
                 : nullptr;
}

} // namespace

void AddTabCloseButtons(wxMDIParentFrame& frame)
{
    GtkNotebook* notebook = NotebookOf(frame);
    if (!notebook)
        return;
    for (int i = 0, n = gtk_notebook_get_n_pages(notebook); i < n; ++i)
    {
        GtkWidget* page = gtk_notebook_get_nth_page(notebook, i);
        GtkWidget* label = page ? gtk_notebook_get_tab_label(notebook, page) : nullptr;
        if (!label || g_object_get_data(G_OBJECT(label), kButtonKey))
            continue;
        wxMDIChildFrame* child = FrameOfPage(frame, page);
        if (!child || child->IsBeingDeleted())
            continue;
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
        GtkWidget* title = gtk_label_new(child->GetTitle().utf8_str());
        GtkWidget* button = gtk_button_new_from_icon_name("window-close-symbolic", GTK_ICON_SIZE_MENU);
        gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
        gtk_widget_set_focus_on_click(button, FALSE);
        gtk_widget_set_tooltip_text(button, "Close");
        gtk_box_pack_start(GTK_BOX(box), title, TRUE, TRUE, 0);
        gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
        g_object_set_data(G_OBJECT(box), kButtonKey, button);
        g_signal_connect(button, "clicked", G_CALLBACK(OnClicked), page);
        gtk_widget_show_all(box);
        gtk_notebook_set_tab_label(notebook, page, box);
    }
}

bool HasTabCloseButton(wxMDIChildFrame& frame)
{
    return ButtonOf(frame) != nullptr;
}

bool PressTabCloseButton(wxMDIChildFrame& frame)
{
    GtkButton* button = ButtonOf(frame);
    if (!button)
        return false;
    gtk_button_clicked(button);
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
