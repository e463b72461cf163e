#include "gui/PrintJob.h"
#include "platform/PrintFolders.h"

#include "gui/FramePlacement.h"

#include "gui/DrawingOutput.h"
#include "gui/FocusReturn.h"
#include "gui/ReplaceQuestion.h"
#include "platform/FilesInUse.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/generic/printps.h>
#include <wx/generic/prntdlgg.h>
#include <wx/stream.h>

#if defined(__WXGTK__) && wxUSE_GTKPRINT
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <wx/gtk/print.h>
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace gui
{

namespace
{

namespace fs = std::filesystem;

// The pages of the PostScript printer written through a checked write.
class CheckedStream : public wxOutputStream
{
public:
    explicit CheckedStream(platform::OutputFile& file) : m_file(file) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (!m_file.Write(std::string_view(static_cast<const char*>(buffer), size)))
        {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        return size;
    }

private:
    platform::OutputFile& m_file;
};

PrintResult Ended(bool printed)
{
    if (printed)
        return PrintResult::Printed;
    return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? PrintResult::Cancelled
                                                            : PrintResult::Failed;
}

// The settings of a print job on the toolkit's own PostScript printer: those given, on data of
// that printer (settings made while the desktop's printer was the toolkit's have its data).
wxPrintData PostScriptSettings(const wxPrintData& from)
{
    wxPrintData to;
    to.SetNoCopies(from.GetNoCopies());
    to.SetCollate(from.GetCollate());
    to.SetOrientation(from.GetOrientation());
    to.SetPrinterName(from.GetPrinterName());
    to.SetColour(from.GetColour());
    to.SetDuplex(from.GetDuplex());
    to.SetPaperId(from.GetPaperId());
    to.SetPaperSize(from.GetPaperSize());
    to.SetQuality(from.GetQuality());
    to.SetBin(from.GetBin());
    to.SetPrintMode(from.GetPrintMode());
    to.SetFilename(from.GetFilename());
    return to;
}

// The toolkit's own PostScript printer: its dialog first, then the pages; a file of its pages
// through a checked write. `told` is set when a message said why the file was not written.
PrintResult PrintPostScript(wxPrinterBase& printer, wxWindow* parent, wxPrintout& printout,
                            bool prompt, bool& told)
{
    wxPrintDialogData& data = printer.GetPrintDialogData();
    if (prompt)
    {
        wxGenericPrintDialog dialog(parent, &data);
        if (dialog.ShowModal() != wxID_OK)
            return PrintResult::Cancelled;
        data = dialog.GetPrintDialogData();
    }
    // The job runs on a printer of its own, made on the pages and settings chosen: the
    // toolkit's general printer object takes the pages from a printout not yet laid out.
    wxPrintDialogData job(data);
    job.SetPrintData(PostScriptSettings(data.GetPrintData()));
    wxPrintData& settings = job.GetPrintData();
    auto* native = dynamic_cast<wxPostScriptPrintNativeData*>(settings.GetNativeData());
    const wxString target = settings.GetFilename();
    if (settings.GetPrintMode() != wxPRINT_MODE_FILE || target.empty() || !native)
    {
        wxPostScriptPrinter postscript(&job);
        return Ended(postscript.Print(parent, &printout, false));
    }

    const std::string path = target.utf8_string();
    // Never into a file the program is using (an open database, its journal, the template).
    if (!platform::MayWriteTarget(std::filesystem::u8path(path)))
    {
        told = true;
        return PrintResult::Failed;
    }
    // A file of that name is replaced only when the user says so, to the program's own question
    // (No is its default), before a page is made; and only that very file is written.
    const platform::ConfirmedTarget confirmed(std::filesystem::u8path(path));
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::u8path(path), ec) &&
        !AskReplace(std::filesystem::u8path(path)))
        return PrintResult::Cancelled;
    platform::OutputFile file(std::filesystem::u8path(path));
    if (!file.IsOpen())
    {
        platform::ShowWarning(platform::FileErrorMessage(file.Error(), true, path));
        told = true;
        return PrintResult::Failed;
    }
    bool printed = false;
    {
        CheckedStream stream(file);
        settings.SetPrintMode(wxPRINT_MODE_STREAM);
        native->SetOutputStream(&stream);
        wxPostScriptPrinter postscript(&job);
        printed = postscript.Print(parent, &printout, false);
        native->SetOutputStream(nullptr);
    }
    if (!printed)
        return Ended(false); // the new file goes with `file`
    if (const int error = file.Commit())
    {
        platform::ShowWarning(platform::FileErrorMessage(error, true, path));
        told = true;
        return PrintResult::Failed;
    }
    return PrintResult::Printed;
}

#if defined(__WXGTK__) && wxUSE_GTKPRINT

// A folder of the program's own in the system's temporary folder, made for one print job and held
// open while it lives: the desktop's printer writes its file there, by a path through the
// folder's descriptor, never into the file the user chose. Removed with what the job left in it.
class PrivateFolder
{
public:
    PrivateFolder()
    {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec || base.empty())
            base = "/tmp";
        std::string pattern = platform::PrintFolderPattern(base);
        if (!::mkdtemp(pattern.data()))
            return;
        // The folder made is held: its place in the temporary folder, and itself.
        if (m_place.Open(pattern) != 0)
            return;
        m_dir = ::openat(m_place.Dir(), m_place.Name().c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st;
        if (m_dir >= 0 && (::fstat(m_dir, &st) != 0 || st.st_uid != ::geteuid()))
        {
            ::close(m_dir);
            m_dir = -1;
        }
    }
    ~PrivateFolder()
    {
        if (m_dir < 0)
            return;
        for (const std::string& name : Names())
            ::unlinkat(m_dir, name.c_str(), 0);
        ::close(m_dir);
        // Only a folder that is empty goes (the one made, or nothing of anyone's).
        ::unlinkat(m_place.Dir(), m_place.Name().c_str(), AT_REMOVEDIR);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool Made() const { return m_dir >= 0; }
    int Dir() const { return m_dir; }
    // A path to `name` in the folder that goes through its descriptor.
    std::string PathOf(const std::string& name) const
    {
        static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
        return proc ? "/proc/self/fd/" + std::to_string(m_dir) + "/" + name
                    : (m_place.Path().string() + "/" + name);
    }

private:
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        const int fd = ::openat(m_dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return names;
        if (DIR* listing = ::fdopendir(fd))
        {
            while (const struct dirent* e = ::readdir(listing))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    names.emplace_back(e->d_name);
            ::closedir(listing);
        }
        else
            ::close(fd);
        return names;
    }

    platform::FolderEntry m_place;
    int m_dir = -1;
};

// The desktop's Print to File writes its file itself, by its name, unchecked: a job that fails
// leaves an empty or cut file over a file that was there, a job whose pages could not be written
// (its spool on a full disk) even ends as printed with an empty file, and a name swapped meanwhile
// for a link to a database would have the database written over. So the job never writes the
// file the user chose: as soon as it has its settings (after its dialog), the file it is to write
// is noted and the job is given a file of the program's own instead, in a private folder the
// program holds (PrivateFolder). A job that ends as printed with its file whole (its last line
// there) has that file put in place of the chosen one by the program's checked write
// (platform::OutputFile), which refuses a file the program is using and replaces the chosen file
// only whole; any other end leaves the chosen file as it was.
class DesktopFileGuard
{
public:
    DesktopFileGuard()
    {
        // The job's status changes first once its dialog has closed (to its end, when it
        // fails before its first page), then its pages begin. The signals exist once the
        // class of print jobs does. The print job of the operation (made after the dialog)
        // changes its status once more just before it sends its file, when its settings are
        // read: its file is made the program's there too.
        m_class = g_type_class_ref(GTK_TYPE_PRINT_OPERATION);
        m_jobClass = g_type_class_ref(GTK_TYPE_PRINT_JOB);
        int i = 0;
        for (const char* name : {"status-changed", "begin-print"})
        {
            m_signals[i] = g_signal_lookup(name, GTK_TYPE_PRINT_OPERATION);
            if (m_signals[i] != 0)
                m_hooks[i] = g_signal_add_emission_hook(m_signals[i], 0, &DesktopFileGuard::OnJob,
                                                        this, nullptr);
            ++i;
        }
        m_signals[2] = g_signal_lookup("status-changed", GTK_TYPE_PRINT_JOB);
        if (m_signals[2] != 0)
            m_hooks[2] = g_signal_add_emission_hook(m_signals[2], 0, &DesktopFileGuard::OnSend,
                                                    this, nullptr);
    }
    ~DesktopFileGuard()
    {
        for (int i = 0; i < 3; ++i)
            if (m_hooks[i] != 0)
                g_signal_remove_emission_hook(m_signals[i], m_hooks[i]);
        g_type_class_unref(m_jobClass);
        g_type_class_unref(m_class);
    }
    DesktopFileGuard(const DesktopFileGuard&) = delete;
    DesktopFileGuard& operator=(const DesktopFileGuard&) = delete;

    // After the job: true when it printed whatever it printed on, or its file was put in place
    // whole. Otherwise nothing of the job's is left, the chosen file is as it was, and `told`
    // receives why, when the job claimed to have printed or its file was refused.
    bool End(bool printed, std::string& told)
    {
        if (!m_refusal.empty())
        {
            told = m_refusal;
            return false;
        }
        if (m_declined)
            return false;
        if (m_target.empty())
            return printed;
        if (!printed)
            return false;
        std::string pages;
        if (!Read(pages) || !Whole(pages))
        {
            told = UnwrittenMessage();
            return false;
        }
        // The pages take the chosen file's place through the checked write: never a file the
        // program is using (a name swapped meanwhile for a link to the open database), and the
        // file there is replaced whole or not at all.
        platform::OutputFile file{fs::path(m_target)};
        if (!file.IsOpen())
        {
            told = file.Error() == platform::kInUse && !file.Refusal().empty()
                       ? file.Refusal()
                       : platform::FileErrorMessage(file.Error(), true, m_target);
            return false;
        }
        file.Write(pages);
        if (const int error = file.Commit())
        {
            told = !file.Refusal().empty()
                       ? file.Refusal()
                       : platform::FileErrorMessage(error, true, m_target);
            return false;
        }
        return true;
    }

private:
    static gboolean OnJob(GSignalInvocationHint*, guint count, const GValue* values, gpointer self)
    {
        if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0]))
            if (auto* op = GTK_PRINT_OPERATION(g_value_get_object(&values[0])))
                static_cast<DesktopFileGuard*>(self)->Begin(
                    op, gtk_print_operation_get_print_settings(op));
        return TRUE;
    }

    static gboolean OnSend(GSignalInvocationHint*, guint count, const GValue* values, gpointer self)
    {
        if (count > 0 && G_VALUE_HOLDS_OBJECT(&values[0]))
            if (auto* job = GTK_PRINT_JOB(g_value_get_object(&values[0])))
                static_cast<DesktopFileGuard*>(self)->Redirect(gtk_print_job_get_settings(job));
        return TRUE;
    }

    // The file a job on the file printer writes, and its format, from its settings.
    void Note(GtkPrintSettings* settings)
    {
        const char* printer = gtk_print_settings_get_printer(settings);
        if (!printer || std::string(printer) != g_dgettext("gtk30", "Print to File"))
            return;
        const char* format =
            gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
        m_format = format ? format : "pdf";
        if (const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI))
        {
            if (gchar* file = g_filename_from_uri(uri, nullptr, nullptr))
            {
                m_target = file;
                g_free(file);
            }
        }
        else if (const char* dir = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR))
        {
            const char* base = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME);
            gchar* folder = g_filename_from_uri(dir, nullptr, nullptr);
            if (folder && base)
                m_target = (fs::path(folder) / (std::string(base) + "." + m_format)).string();
            g_free(folder);
        }
        // Kept absolute, as every path of the program.
        if (!m_target.empty())
        {
            std::error_code ec;
            const fs::path absolute = fs::absolute(m_target, ec);
            if (!ec)
                m_target = absolute.string();
        }
    }

    void Begin(GtkPrintOperation* op, GtkPrintSettings* settings)
    {
        if (!settings || m_noted)
            return;
        m_noted = true;
        Note(settings);
        if (m_target.empty())
            return;
        // A file the program is using (an open database, its journal, the template) is never
        // printed into: the job is cancelled before its pages are written anywhere, and the
        // file is not touched.
        m_refusal = platform::FileInUseReason(m_target);
        if (!m_refusal.empty())
        {
            m_target.clear();
            gtk_print_operation_cancel(op);
            return;
        }
        // A file of that name is replaced only when the user says so, to the program's own
        // question (No is its default, where the print dialog's own question has Replace), before
        // a page is made; No cancels the job and the file stays as it is.
        // The pages go only into the file there as the question is answered (or the free name).
        m_confirmed = platform::ConfirmedTarget(fs::path(m_target));
        std::error_code error;
        if (fs::exists(fs::symlink_status(m_target, error)) && !AskReplace(fs::path(m_target)))
        {
            m_declined = true;
            m_target.clear();
            gtk_print_operation_cancel(op);
            return;
        }
        // The job prints into a file of the program's own.
        m_folder.emplace();
        if (!m_folder->Made())
        {
            m_refusal = platform::FileErrorMessage(errno != 0 ? errno : EIO, true,
                                                   fs::temp_directory_path(error).string());
            m_target.clear();
            gtk_print_operation_cancel(op);
            return;
        }
        m_private = "pages." + m_format;
        // What the user chose, to be given back to the settings once the job is over.
        const char* chosen = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
        m_chosenUri = chosen ? std::optional<std::string>(chosen) : std::nullopt;
        gchar* uri = g_filename_to_uri(m_folder->PathOf(m_private).c_str(), nullptr, nullptr);
        if (uri)
            m_uri = uri;
        g_free(uri);
        Redirect(settings);
        // The pages go into the program's file from here on; the chosen file is not touched
        // until they are all there.
        platform::AtWriteStep(platform::WriteStep::Fill, m_folder->Dir(), m_private, m_target);
    }

public:
    // The settings a job leaves behind are the next print's: they name the file the user chose
    // (or name none, as before), never the program's own file of this job, which is gone.
    void Restore(wxPrintData& data) const
    {
        if (m_uri.empty())
            return;
        auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
        GtkPrintSettings* config = native ? native->GetPrintConfig() : nullptr;
        if (!config)
            return;
        const char* now = gtk_print_settings_get(config, GTK_PRINT_SETTINGS_OUTPUT_URI);
        if (!now || m_uri != now)
            return;
        if (m_chosenUri)
            gtk_print_settings_set(config, GTK_PRINT_SETTINGS_OUTPUT_URI, m_chosenUri->c_str());
        else
            gtk_print_settings_unset(config, GTK_PRINT_SETTINGS_OUTPUT_URI);
        data.ConvertFromNative();
    }

private:
    // The job's settings name the program's own file as the one to write.
    void Redirect(GtkPrintSettings* settings)
    {
        if (!settings || m_uri.empty())
            return;
        const char* printer = gtk_print_settings_get_printer(settings);
        if (!printer || std::string(printer) != g_dgettext("gtk30", "Print to File"))
            return;
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, m_uri.c_str());
    }

    // The pages the job wrote into the program's file: false when there is no such file.
    bool Read(std::string& pages) const
    {
        if (!m_folder || !m_folder->Made())
            return false;
        const int fd = ::openat(m_folder->Dir(), m_private.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool read = platform::ReadWholeFile(fd, pages, std::size_t(1) << 32);
        ::close(fd);
        return read;
    }

    // The file ends as a file of its format ends: PDF and PostScript with "%%EOF", SVG with
    // its closing tag.
    bool Whole(const std::string& pages) const
    {
        const std::string end = pages.substr(pages.size() > 63 ? pages.size() - 63 : 0);
        return end.find(m_format == "svg" ? "</svg>" : "%%EOF") != std::string::npos;
    }

    // Why the file is not whole, as the programs tell a file they could not write: the cause a
    // write of a page's size beside it meets (a full disk), else an unexpected error.
    std::string UnwrittenMessage() const
    {
        // The probe is a new file of the program's own naming: no file of the user's is taken.
        fs::path probe;
        const int fd = platform::CreatePartialFile(fs::path(m_target), probe);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0)
        {
            const std::string page(64 * 1024, ' ');
            error = platform::WriteAll(fd, page);
            if (error == 0 && ::fsync(fd) != 0)
                error = errno;
            platform::RemoveHeldFile(fd, probe);
            ::close(fd);
        }
        if (error == 0)
            error = EIO;
        return platform::FileErrorMessage(error, true, m_target);
    }

    gpointer m_class = nullptr;
    gpointer m_jobClass = nullptr;
    guint m_signals[3] = {0, 0, 0};
    gulong m_hooks[3] = {0, 0, 0};
    bool m_noted = false;
    std::string m_target;  // the file the user chose
    std::string m_format;  // "pdf", "ps" or "svg"
    std::optional<PrivateFolder> m_folder; // where the job writes its file instead
    std::string m_private;  // the job's file in it
    std::string m_uri;      // the job's file, as its settings name it
    std::optional<std::string> m_chosenUri; // the file the settings named before (none: unset)
    platform::ConfirmedTarget m_confirmed;  // the file the user chose to replace, or the free name
    std::string m_refusal;  // why the file is not printed into (a file the program is using)
    bool m_declined = false; // the user kept the file of that name

public:
    bool Declined() const { return m_declined; }
};

#endif

// The toolkit's own PostScript printer prints this job (the desktop's printer otherwise).
bool PrintsPostScript(wxPrinterBase& printer)
{
    return dynamic_cast<wxPostScriptPrinter*>(&printer) ||
           dynamic_cast<wxNativePrintFactory*>(wxPrintFactory::GetFactory());
}

} // namespace

PrintResult RunPrintJob(wxPrinterBase& printer, wxWindow* parent, wxPrintout& printout, bool prompt,
                        const std::string& failure)
{
    if (!prompt)
    {
        // No dialog to choose pages in: all of them (the printer cuts the range to the last).
        wxPrintDialogData& data = printer.GetPrintDialogData();
        data.SetAllPages(true);
        data.SetFromPage(1);
        data.SetToPage(std::numeric_limits<int>::max());
    }
    PrintResult result = PrintResult::Failed;
    bool told = false;
    if (PrintsPostScript(printer))
        result = PrintPostScript(printer, parent, printout, prompt, told);
    else
    {
#if defined(__WXGTK__) && wxUSE_GTKPRINT
        DesktopFileGuard guard;
        std::string unwritten;
        const bool ended = guard.End(printer.Print(parent, &printout, prompt), unwritten);
        // The next print's dialog offers what the user chose, never the job's own file.
        guard.Restore(printer.GetPrintDialogData().GetPrintData());
        if (ended)
            result = PrintResult::Printed;
        else if (guard.Declined())
            result = PrintResult::Cancelled;
        else if (!unwritten.empty())
        {
            platform::ShowWarning(unwritten);
            told = true;
        }
        else
            result = Ended(false);
#else
        result = Ended(printer.Print(parent, &printout, prompt));
#endif
    }
    if (result == PrintResult::Printed && prompt)
        graphs::DrawingPrintData() = printer.GetPrintDialogData().GetPrintData();
    if (result == PrintResult::Failed && !told && !failure.empty())
        platform::ShowWarning(failure);
    return result;
}

PrintPreview::PrintPreview(wxPrintout* preview, wxPrintout* print, wxPrintDialogData* data)
    : wxPrintPreview(preview, print, data)
{
}

bool PrintPreview::Print(bool interactive)
{
    wxPrintout* printout = GetPrintoutForPrinting();
    if (!printout)
        return false;
    wxPrinter printer(&GetPrintDialogData());
    return RunPrintJob(printer, GetFrame(), *printout, interactive) == PrintResult::Printed;
}

void ShowPreviewFrame(PrintPreview* preview, wxWindow* parent, const wxString& title,
                      wxPreviewFrameModalityKind modality)
{
    // The window it opens over (a dialog whose keys Escape and Enter are) gets the focus back when
    // it closes: noted before the preview's own windows take it.
    std::function<void()> back = NoteFocus(parent);
    auto* frame = new wxPreviewFrame(preview, parent, title, wxDefaultPosition, wxSize(900, 700));
    frame->InitializeWithModality(modality);
    // While a modal dialog is open the toolkit drops the close of every other top-level window's
    // title bar but a dialog's, and a preview asked for from a dialog (record printing) could
    // not be closed there: the preview frame is marked as a dialog for it.
    frame->SetExtraStyle(frame->GetExtraStyle() | wxTOPLEVEL_EX_DIALOG);
    frame->Bind(wxEVT_CLOSE_WINDOW,
                [back](wxCloseEvent& event)
                {
                    back();
                    event.Skip();
                });
    frame->Centre(wxBOTH);
    // Its control bar and pages laid out at the frame's own size before its native window is
    // made (made at a pixel, the bar's buttons got negative sizes).
    SizeBeforeFirstShow(*frame);
    frame->Show();
    // The preview takes the keys at once (Escape closes it): its pages hold the focus, and the
    // preview is made the active window (a window manager left the window it opened over
    // active, so that the keys went to neither).
    if (wxWindow* pages = preview->GetCanvas())
        pages->SetFocus();
    frame->Raise();
}

} // namespace gui
