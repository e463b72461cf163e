// The desktop's own printer in a window test: its print dialog, shown by a File > Print command,
// is answered as the user answers it for Print to File: the file printer chosen, the file and
// its format (PDF or PostScript) given, then Print (and Replace, when the file is there). The dialog reads its choices from the print
// settings handed to it, so those are set first; a watch on the toolkit's main loop presses
// Print once the dialog shows with the file printer chosen.
//
// The desktop's printer is the toolkit's only until a test puts the toolkit's own PostScript
// printer in its place, for the rest of the program; Active() tells whether it still is. Only
// the file printer is looked for (no network printers to wait for).
#pragma once

#include <glib.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wxtest
{

class DesktopPrintToFile
{
public:
    explicit DesktopPrintToFile(wxPrintData& settings) : m_settings(settings)
    {
        m_saved = settings;
        g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
        m_watch = g_timeout_add(100, &DesktopPrintToFile::Answer, this);
    }
    ~DesktopPrintToFile()
    {
        g_source_remove(m_watch);
        m_settings = m_saved;
    }
    DesktopPrintToFile(const DesktopPrintToFile&) = delete;
    DesktopPrintToFile& operator=(const DesktopPrintToFile&) = delete;

    // The desktop's printer is the toolkit's printer.
    bool Active() const { return !dynamic_cast<wxNativePrintFactory*>(wxPrintFactory::GetFactory()); }

    // The next print goes into `file` in `format` ("pdf" or "ps") on paper of `orientation`
    // (graph commands turn it to landscape).
    void PrintInto(const std::filesystem::path& file, const char* format,
                   wxPrintOrientation orientation = wxPORTRAIT)
    {
        m_settings.SetOrientation(orientation);
        m_settings.SetPrinterName("Print to File");
        m_settings.SetFilename(wxString::FromUTF8(file.string()));
        m_settings.ConvertToNative();
        if (auto* native = dynamic_cast<wxGtkPrintNativeData*>(m_settings.GetNativeData()))
        {
            GtkPrintSettings* config = native->GetPrintConfig();
            gtk_print_settings_set_printer(config, "Print to File");
            gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, format);
            gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
            gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            g_free(uri);
        }
    }

    // Print dialogs answered so far.
    int Answered() const { return m_answered; }
    // The file each answered dialog offered (its URI as the dialog's settings name it).
    const std::vector<std::string>& Offered() const { return m_offered; }

private:
    static gboolean Answer(gpointer self)
    {
        auto* me = static_cast<DesktopPrintToFile*>(self);
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w; w = w->next)
        {
            if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            {
                // Asked whether to replace the file the dialog was given: Replace.
                GtkWindow* over = gtk_window_get_transient_for(GTK_WINDOW(w->data));
                if (over && g_object_get_data(G_OBJECT(over), "corvath-test-answered") &&
                    !g_object_get_data(G_OBJECT(w->data), "corvath-test-answered"))
                {
                    g_object_set_data(G_OBJECT(w->data), "corvath-test-answered", w->data);
                    g_idle_add(
                        [](gpointer d) -> gboolean
                        {
                            gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_ACCEPT);
                            return G_SOURCE_REMOVE;
                        },
                        w->data);
                }
                continue;
            }
            if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data)))
                continue;
            auto* dialog = GTK_PRINT_UNIX_DIALOG(w->data);
            GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
            if (printer && gtk_printer_is_virtual(printer) &&
                !g_object_get_data(G_OBJECT(dialog), "corvath-test-answered"))
            {
                // Pressed from a callback of its own: the press runs the job, and the watch
                // stays free to run meanwhile.
                g_object_set_data(G_OBJECT(dialog), "corvath-test-answered", dialog);
                ++me->m_answered;
                // The file the dialog offers as it is answered.
                std::string offered;
                if (GtkPrintSettings* shown = gtk_print_unix_dialog_get_settings(dialog))
                {
                    if (const char* uri =
                            gtk_print_settings_get(shown, GTK_PRINT_SETTINGS_OUTPUT_URI))
                        offered = uri;
                    g_object_unref(shown);
                }
                me->m_offered.push_back(offered);
                g_idle_add(
                    [](gpointer d) -> gboolean
                    {
                        gtk_dialog_response(GTK_DIALOG(d), GTK_RESPONSE_OK);
                        return G_SOURCE_REMOVE;
                    },
                    dialog);
            }
        }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }

    wxPrintData& m_settings;
    wxPrintData m_saved;
    guint m_watch = 0;
    int m_answered = 0;
    std::vector<std::string> m_offered;
};

} // namespace wxtest
