// The report pane of the interactive batch output window: one report file at a time in an
// editable text control in the report font. The pane owns the file it loaded and deletes it when
// it goes (another report shown, or the window closed).
#pragma once

#include "platform/OutputFile.h"

#include <wx/panel.h>

#include <string>

class wxTextCtrl;
class wxPrinterBase;

class CRichCtrlView : public wxPanel
{
public:
    CRichCtrlView() = default;
    explicit CRichCtrlView(wxWindow* parent, wxWindowID id = wxID_ANY);
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CRichCtrlView() override;

    // Shows the file (an empty path or an unreadable file: an empty text) and makes it the
    // pane's file: the pane owns the file the program wrote under that name (a report writer's),
    // never another file that has the name by now.
    void LoadTextFile(const std::string& path);
    // Copies the pane's file to the target, character by character; "Error opening input
    // file" or "Error opening target file" when one cannot be opened. Onto the pane's own file
    // (by whatever path) the file stays as it is and is kept when the pane goes.
    void SaveCopyAs(const std::string& target);
    // Prints the text with one-inch margins (on the given printer without the dialog: tests).
    void PrintText(wxPrinterBase* printer = nullptr);
    // Ctrl+C, Ctrl+X, Ctrl+V of the window's accelerators.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();

    wxTextCtrl* TextCtrl() const { return m_ctrlText; }

    std::string m_strText;
    std::string m_strFile;
    bool m_bDeleteFile = true; // cleared only by a save onto the pane's own file

private:
    wxTextCtrl* m_ctrlText = nullptr;
    // The file as the pane took it over: a file that another window wrote since is kept.
    platform::FileStamp m_stamp;
    wxDECLARE_DYNAMIC_CLASS(CRichCtrlView);
};

// Copies a file for the pane and the log viewer, with their messages; false on failure.
bool CopyViewerFile(const std::string& from, const std::string& to);
