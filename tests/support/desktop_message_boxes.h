// The desktop's own message boxes answered while an object of this class lives: every message box
// that shows is answered from the toolkit's main loop with a click on its button of the answer
// given (OK unless another is asked for: Yes, No ...); the box runs its own loop, which a test
// cannot step through.
#pragma once

#include <glib.h>
#include <gtk/gtk.h>

namespace wxtest
{

class DesktopMessageBoxes
{
public:
    explicit DesktopMessageBoxes(GtkResponseType answer = GTK_RESPONSE_OK) : m_answer(answer)
    {
        m_watch = g_timeout_add(50, &DesktopMessageBoxes::Answer, this);
    }
    ~DesktopMessageBoxes() { g_source_remove(m_watch); }
    DesktopMessageBoxes(const DesktopMessageBoxes&) = delete;
    DesktopMessageBoxes& operator=(const DesktopMessageBoxes&) = delete;

    // Message boxes answered so far.
    int Answered() const { return m_answered; }

private:
    static gboolean Answer(gpointer self)
    {
        auto* me = static_cast<DesktopMessageBoxes*>(self);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
            if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)) &&
                !g_object_get_data(G_OBJECT(w->data), "corvath-test-answered"))
            {
                g_object_set_data(G_OBJECT(w->data), "corvath-test-answered", w->data);
                g_object_set_data(G_OBJECT(w->data), "corvath-test-answer",
                                  GINT_TO_POINTER(me->m_answer));
                ++me->m_answered;
                g_idle_add(
                    [](gpointer d) -> gboolean
                    {
                        const auto answer = static_cast<GtkResponseType>(
                            GPOINTER_TO_INT(g_object_get_data(G_OBJECT(d), "corvath-test-answer")));
                        // The button of the answer clicked, or the answer given straight.
                        GtkWidget* button =
                            gtk_dialog_get_widget_for_response(GTK_DIALOG(d), answer);
                        if (button && GTK_IS_BUTTON(button))
                            gtk_button_clicked(GTK_BUTTON(button));
                        else
                            gtk_dialog_response(GTK_DIALOG(d), answer);
                        return G_SOURCE_REMOVE;
                    },
                    w->data);
            }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }

    GtkResponseType m_answer;
    guint m_watch = 0;
    int m_answered = 0;
};

} // namespace wxtest
