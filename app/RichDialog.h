// The modal "Import Error Log" dialog: the log of an import, read-only, with Print... and
// Save As... It does not own the log; the dialog that opens it decides what becomes of it.
#pragma once

#include "gui/BaseDialog.h"

#include <string>

class wxTextCtrl;
class wxPrinterBase;

class CRichDialog : public CBaseDialog
{
public:
    CRichDialog(wxWindow* parent, const std::string& logFile);

    // Prints the log with one-inch margins (on the given printer without the dialog: tests).
    void OnPrintLog(wxPrinterBase* printer = nullptr);
    // A copy of the log to a file the user chooses (or to chosenPath, for tests); nothing when
    // the dialog shows no log. The database folder is the current directory afterwards.
    void OnSaveLogAs(const std::string& chosenPath = std::string());

    // Whether the user saved the log onto the log file itself: it is the user's file then,
    // which the opener keeps.
    bool LogKept() const { return m_bLogKept; }

    wxTextCtrl* TextCtrl() const { return m_ctrlText; }

    std::string m_strLogFile;
    std::string m_strText;

private:
    wxTextCtrl* m_ctrlText = nullptr;
    bool m_bLogKept = false;
};
