// The print job of every printout, through the print dialog or straight to the printer set up;
// a job that prints into a file leaves the file whole or none, as every file the programs write.
#pragma once

#include <wx/print.h>

#include <string>

namespace gui
{

enum class PrintResult
{
    Printed,
    Cancelled,
    Failed
};

// Runs a print job on `printer` (made on the settings to print with). With `prompt` the print
// dialog comes first, and after a finished job the settings chosen in it are kept as the
// application's (graphs::DrawingPrintData); without it every page is printed.
//
// Printed into a file (the PostScript printer's file mode, the desktop's Print to File), the
// file is whole or not there: the PostScript pages go through the checked write of
// platform::OutputFile (a new file beside the target, renamed over it once all of it is
// written); the desktop's printer, which writes a file by its name, is given a file of the
// program's own to print into (in a private folder the program makes and holds), and its pages
// take the chosen file's place through the same checked write once the job ended with them
// whole, so the chosen file is never written by the desktop and stays as it was when the job
// fails. A file that could not be written is told by its cause ("Destination disk drive is
// full."); any
// other failure by `failure` when it is given (the desktop's printer also tells its own). A file
// the program is using (an open database, its journal, the template) is never printed into: it
// is refused by name once the dialog has named it, before a page is written (Failed). A file of
// the chosen name that is there already is replaced only when the user answers Yes to the
// program's own question (gui::AskReplace, No the default), asked before a page is made; No
// cancels the job (Cancelled) and leaves the file as it is.
PrintResult RunPrintJob(wxPrinterBase& printer, wxWindow* parent, wxPrintout& printout, bool prompt,
                        const std::string& failure = {});

// A print preview whose Print button prints through RunPrintJob. Owns both printouts.
class PrintPreview : public wxPrintPreview
{
public:
    PrintPreview(wxPrintout* preview, wxPrintout* print, wxPrintDialogData* data);
    bool Print(bool interactive) override;
};

// Shows a print preview (one that IsOk) in a frame of its own over `parent`, centred, with the
// modality asked for; the frame owns the preview. Its title bar's close closes it also while a
// modal dialog is open below it (a preview asked for from a dialog).
void ShowPreviewFrame(PrintPreview* preview, wxWindow* parent, const wxString& title,
                      wxPreviewFrameModalityKind modality);

} // namespace gui
