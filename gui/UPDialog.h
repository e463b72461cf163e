// The threaded progress dialog: a caller's worker function runs on a thread of its own while the
// user-interface thread sits in the modal loop of a small dialog with a status line, a progress
// bar and Cancel.
//
// The worker reports through its CUPDialogShared only: the status line and the percentage are
// handed to the user-interface thread as queued calls (the worker never touches a window), and
// it polls IsTerminating() between units of work. Cancel, Escape and the close box request
// termination: the status line says so, Cancel is disabled, and the dialog ends at most about
// one second later; DoModal then waits until the worker has returned, so the caller's data is
// no longer used when DoModal returns.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class wxDialog;
class wxWindow;
class CUPDialog;

// The protocol's message numbers, seen by the OnMessage hook.
enum UPDialogMessage
{
    kUPInitDialog = 0x0110,    // the dialog is initialised, just before the thread starts
    kUPDisableCancel = 2258,   // grey Close and disable Cancel
    kUPEndDialog = 2260,       // end with wParam (1 or 2)
    kUPSetProgress = 2261,     // bar to wParam
    kUPSetText = 2262,         // status line
    kUPRequestTerminate = 2263 // Cancel or Close
};

// What the worker thread sees.
class CUPDialogShared
{
public:
    void* GetUserData() const { return m_userData; }
    // Reporting; each does nothing once termination is requested or the dialog is gone.
    void SetText(const std::string& text);
    void SetProgress(int percent);
    void SetTextAndProgress(const std::string& text, int percent);
    bool IsTerminating() const { return m_terminate.load(); }
    // Before a phase that must not be interrupted: Cancel and Close are disabled for the rest of
    // the job.
    void DisableCancel();

private:
    friend class CUPDialog;
    CUPDialog* m_owner = nullptr;
    wxDialog* m_window = nullptr; // set before the thread starts, cleared after it has ended
    void* m_userData = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_terminate{false};
    std::function<bool(CUPDialogShared*)> m_worker;
};

class CUPDialog
{
public:
    using Worker = std::function<bool(CUPDialogShared*)>;

    // Result codes of DoModal.
    static constexpr int kSucceeded = 1;
    static constexpr int kFailed = 2;
    static constexpr int kThreadFailed = 3;
    static constexpr int kTerminated = 0x10002;
    static constexpr int kNoWindow = -1;

    CUPDialog(wxWindow* parent, Worker worker, void* userData, const std::string& caption);
    virtual ~CUPDialog();
    CUPDialog(const CUPDialog&) = delete;
    CUPDialog& operator=(const CUPDialog&) = delete;

    // Runs the whole job; returns 1 when the worker returned true, 2 when it returned false,
    // 0x10002 when the user terminated the job, 3 when the thread could not be started and -1
    // when the dialog window could not be made. May be called again on the same object.
    int DoModal();
    // Requests termination, waits for the worker thread, and clears the flags and the window.
    void Cleanup();

    // The hook called on the user-interface thread for every protocol message; handled tells
    // whether the dialog has handled it. The base returns 0.
    virtual long OnMessage(wxDialog* dialog, int message, long wParam, const std::string& text,
                           bool& handled);

    // The caption as kept (at most 255 characters).
    const std::string& Caption() const { return m_caption; }
    // The dialog window while DoModal runs, else null.
    wxDialog* Window() const { return m_shared.m_window; }
    // Test seam: when set, starting the worker thread fails as if the system refused it.
    bool m_bFailThreadStart = false;

    // The termination wait, in milliseconds.
    int m_nTerminationWait = 500;

private:
    friend class CUPDialogShared;
    // The message handlers (user-interface thread).
    void Handle(int message, long wParam, const std::string& text);
    void InitDialog();
    void RequestTermination();
    void EndDialog(int result);
    void ThreadProc();

    wxWindow* m_parent = nullptr;
    std::string m_caption;
    std::thread m_thread;
    CUPDialogShared m_shared;
    bool m_ended = false;
    class wxStaticText* m_text = nullptr;
    class wxGauge* m_progress = nullptr;
    class wxButton* m_cancel = nullptr;
};
