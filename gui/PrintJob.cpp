#include "gui/PrintJob.h"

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
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>

namespace gui
{

namespace
{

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
    // (No is its default), before a page is made.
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

// The desktop's Print to File writes its file itself, unchecked: a job that fails leaves an
// empty or cut file, over a file that was there, and a job whose pages could not be written
// (its spool on a full disk) even ends as printed with an empty file. While a job runs, the
// file it is to write is noted as soon as the job has its settings (after its dialog) and a
// file of that name is set aside, to come back in place of what a failed job left; a job that
// ends as printed has its file checked for its last line.
class DesktopFileGuard
{
public:
    DesktopFileGuard()
    {
        // The job's status changes first once its dialog has closed (to its end, when it
        // fails before its first page), then its pages begin. The signals exist once the
        // class of print jobs does.
        m_class = g_type_class_ref(GTK_TYPE_PRINT_OPERATION);
        int i = 0;
        for (const char* name : {"status-changed", "begin-print"})
        {
            m_signals[i] = g_signal_lookup(name, GTK_TYPE_PRINT_OPERATION);
            if (m_signals[i] != 0)
                m_hooks[i] = g_signal_add_emission_hook(m_signals[i], 0, &DesktopFileGuard::OnJob,
                                                        this, nullptr);
            ++i;
        }
    }
    ~DesktopFileGuard()
    {
        for (int i = 0; i < 2; ++i)
            if (m_hooks[i] != 0)
                g_signal_remove_emission_hook(m_signals[i], m_hooks[i]);
        g_type_class_unref(m_class);
    }
    DesktopFileGuard(const DesktopFileGuard&) = delete;
    DesktopFileGuard& operator=(const DesktopFileGuard&) = delete;

    // After the job: true when it printed whatever it printed on, or wrote its file whole (the
    // file set aside then goes). Otherwise what the job left goes and the file set aside comes
    // back; when the job claimed to have printed, `told` receives why its file is not whole, and
    // when its file was refused, why.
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
        if (printed && Whole())
        {
            if (!m_aside.empty())
                ::unlink(m_aside.c_str());
            return true;
        }
        if (printed)
            told = UnwrittenMessage();
        // The file set aside comes back in place of what the job left there, only over that
        // (never over a file the program is using that took the name meanwhile).
        if (!m_aside.empty())
            platform::PutInPlace(m_aside, m_target);
        else
            platform::RemoveUnlessInUse(m_target);
        return false;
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
                m_target =
                    (std::filesystem::path(folder) / (std::string(base) + "." + m_format)).string();
            g_free(folder);
        }
    }

    void Begin(GtkPrintOperation* op, GtkPrintSettings* settings)
    {
        if (!settings || m_noted)
            return;
        m_noted = true;
        Note(settings);
        // A file the program is using (an open database, its journal, the template) is never
        // printed into: the job is cancelled before its pages are written anywhere, and the
        // file is neither set aside nor touched.
        if (!m_target.empty())
            m_refusal = platform::FileInUseReason(m_target);
        if (!m_refusal.empty())
        {
            m_target.clear();
            gtk_print_operation_cancel(op);
            return;
        }
        std::error_code error;
        if (m_target.empty() || !std::filesystem::exists(m_target, error))
            return;
        // A file of that name is replaced only when the user says so, to the program's own
        // question (No is its default, where the print dialog's own question has Replace), before
        // a page is made; No cancels the job and the file stays as it is.
        if (!AskReplace(std::filesystem::path(m_target)))
        {
            m_declined = true;
            m_target.clear();
            gtk_print_operation_cancel(op);
            return;
        }
        if (!std::filesystem::is_regular_file(m_target, error))
            return;
        const std::filesystem::path target(m_target);
        // Within the system's limit of a name however long the file's own name is.
        const std::string aside = "." + platform::ShortNamePart(target.filename().string(), 20) +
                                  "." + std::to_string(::getpid()) + ".printing";
        // Set aside in the file's folder, held open from here: what goes or comes back later is
        // the file set aside there, however the folders of the path change meanwhile. Never over
        // a file that has that name already (a set-aside a killed print left keeps the user's
        // earlier file): the print then goes straight over the file the user chose.
        platform::FolderEntry folder;
        if (folder.Open(target) == 0 &&
            platform::RenameNoReplaceAt(folder.Dir(), folder.Name(), aside) == 0)
        {
            m_folder = std::move(folder);
            m_aside = (m_folder.Pinned().parent_path() / aside).string();
        }
    }

    // The file ends as a file of its format ends: PDF and PostScript with "%%EOF", SVG with
    // its closing tag.
    bool Whole() const
    {
        std::FILE* file = std::fopen(m_target.c_str(), "rb");
        if (!file)
            return false;
        char tail[64] = {};
        std::size_t got = 0;
        if (std::fseek(file, -static_cast<long>(sizeof tail - 1), SEEK_END) != 0)
            std::fseek(file, 0, SEEK_SET);
        got = std::fread(tail, 1, sizeof tail - 1, file);
        std::fclose(file);
        const std::string end(tail, got);
        return end.find(m_format == "svg" ? "</svg>" : "%%EOF") != std::string::npos;
    }

    // Why the file is not whole, as the programs tell a file they could not write: the cause a
    // write of a page's size beside it meets (a full disk), else an unexpected error.
    std::string UnwrittenMessage() const
    {
        // The probe is a new file of the program's own naming: no file of the user's is taken.
        std::filesystem::path probe;
        const int fd = platform::CreatePartialFile(std::filesystem::path(m_target), probe);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0)
        {
            const std::string page(64 * 1024, ' ');
            error = platform::WriteAll(fd, page);
            if (error == 0 && ::fsync(fd) != 0)
                error = errno;
            ::unlink(probe.c_str());
            ::close(fd);
        }
        if (error == 0)
            error = EIO;
        return platform::FileErrorMessage(error, true, m_target);
    }

    gpointer m_class = nullptr;
    guint m_signals[2] = {0, 0};
    gulong m_hooks[2] = {0, 0};
    bool m_noted = false;
    std::string m_target;  // the file the job writes
    std::string m_format;  // "pdf", "ps" or "svg"
    platform::FolderEntry m_folder; // the folder of the file set aside, held open
    std::string m_aside;   // where the file of that name waits (through the folder's descriptor)
    std::string m_refusal; // why the file is not printed into (a file the program is using)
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
        if (guard.End(printer.Print(parent, &printout, prompt), unwritten))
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
    frame->Show();
}

} // namespace gui
