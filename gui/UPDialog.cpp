/*
 * Runs a worker function on a second thread while a modal dialog shows its progress. DoModal
 * builds the window, InitDialog starts the thread once the loop runs, and the worker's reports and
 * result come back as queued calls to Handle, which updates the controls and then calls the
 * OnMessage hook. Two atomic flags link the threads: m_running is true while the worker is in its
 * function, m_terminate asks it to stop. Cleanup joins the thread before the window pointer is
 * cleared and the dialog destroyed.
 */
#include "UPDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <chrono>
#include <system_error>

namespace
{

// Waits up to ms milliseconds for the worker to leave its function, without dispatching.
void WaitWhileRunning(const std::atomic<bool>& running, int ms)
{
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (running.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

// ---- CUPDialogShared (worker thread) ----

void CUPDialogShared::SetText(const std::string& text)
{
    if (!m_window || m_terminate.load())
        return;
    // The text is copied into the queued call: the worker keeps nothing the dialog reads.
    CUPDialog* owner = m_owner;
    // The call runs later in the event loop of the user-interface thread; calls still queued when
    // the dialog is destroyed are discarded with it.
    m_window->CallAfter([owner, text]() { owner->Handle(kUPSetText, 0, text); });
}

void CUPDialogShared::SetProgress(int percent)
{
    if (!m_window || m_terminate.load())
        return;
    CUPDialog* owner = m_owner;
    m_window->CallAfter([owner, percent]() { owner->Handle(kUPSetProgress, percent, {}); });
}

void CUPDialogShared::SetTextAndProgress(const std::string& text, int percent)
{
    // These are two queued calls, so a termination requested between them drops the second.
    SetText(text);
    SetProgress(percent);
}

void CUPDialogShared::DisableCancel()
{
    if (!m_window || m_terminate.load())
        return;
    CUPDialog* owner = m_owner;
    m_window->CallAfter([owner]() { owner->Handle(kUPDisableCancel, 0, {}); });
}

// ---- CUPDialog (user-interface thread) ----

CUPDialog::CUPDialog(wxWindow* parent, Worker worker, void* userData, const std::string& caption)
    : m_parent(parent), m_caption(caption.substr(0, 255))
{
    m_shared.m_owner = this;
    m_shared.m_userData = userData;
    m_shared.m_worker = std::move(worker);
}

CUPDialog::~CUPDialog()
{
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    Cleanup();
}

long CUPDialog::OnMessage(wxDialog*, int, long, const std::string&, bool&)
{
    // Handle and InitDialog ignore the result and what an override writes to handled: the hook can
    // watch a message but not stop it.
    return 0;
}

void CUPDialog::Cleanup()
{
    // The order matters: the request is raised before the join, so that a polling worker leaves,
    // and withdrawn only after it. The join has no time limit and lasts until the worker returns.
    m_shared.m_terminate = true;
    if (m_thread.joinable())
        m_thread.join();
    m_thread = std::thread();
    m_shared.m_running = false;
    m_shared.m_terminate = false;
    m_shared.m_window = nullptr;
}

int CUPDialog::DoModal()
{
    Cleanup();
    m_ended = false;

    wxDialog dialog;
    if (!dialog.Create(m_parent, wxID_ANY, "Dialog", wxDefaultPosition, wxDefaultSize,
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxCLIP_CHILDREN))
        return kNoWindow;
    m_text = new wxStaticText(&dialog, 1026, "Static", wxDefaultPosition, wxSize(340, -1),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_progress = new wxGauge(&dialog, 1018, 100, wxDefaultPosition, wxSize(340, 20));
    m_cancel = new wxButton(&dialog, wxID_CANCEL, "&Cancel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 12);
    sizer->Add(m_progress, 0, wxALL | wxEXPAND, 12);
    sizer->Add(m_cancel, 0, wxRIGHT | wxBOTTOM | wxALIGN_RIGHT, 12);
    dialog.SetSizerAndFit(sizer);
    dialog.Centre();

    dialog.Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Handle(kUPRequestTerminate, 0, {}); }, wxID_CANCEL);
    dialog.Bind(wxEVT_CLOSE_WINDOW,
                [this](wxCloseEvent& event)
                {
                    // The close is vetoed because only EndDialog may end the loop, with a result
                    // code.
                    if (event.CanVeto())
                        event.Veto();
                    // Once Cancel is disabled the close box is too.
                    if (m_cancel && m_cancel->IsEnabled())
                        Handle(kUPRequestTerminate, 0, {});
                });
    // The initialisation (and the start of the thread) runs once the modal loop is running, so
    // that an early end (no thread, Cancel at once) can end the loop.
    dialog.Bind(wxEVT_INIT_DIALOG, [this, &dialog](wxInitDialogEvent&)
                { dialog.CallAfter([this]() { InitDialog(); }); });
    // Set before the loop starts, because InitDialog, Handle and the worker's reports all reach
    // the window through it.
    m_shared.m_window = &dialog;

    const int result = dialog.ShowModal();

    // After a normal end the thread is leaving; after a termination this waits for it.
    Cleanup();
    // The controls belong to the dialog and go with it; a null m_text also makes Handle return
    // early.
    m_text = nullptr;
    m_progress = nullptr;
    m_cancel = nullptr;
    return result;
}

void CUPDialog::InitDialog()
{
    wxDialog* dialog = m_shared.m_window;
    m_text->SetLabel(wxString());
    m_progress->SetValue(0);
    dialog->SetTitle(wxString::FromUTF8(m_caption));
    bool handled = true;
    OnMessage(dialog, kUPInitDialog, 0, {}, handled);
    try
    {
        // Throws the type std::thread itself throws on failure, so both cases take the same path.
        if (m_bFailThreadStart)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        m_thread = std::thread(&CUPDialog::ThreadProc, this);
    }
    catch (const std::system_error&)
    {
        EndDialog(kThreadFailed);
    }
}

void CUPDialog::ThreadProc()
{
    // Stays the result when termination came before the worker began or when there is no worker
    // function.
    int result = kFailed;
    m_shared.m_running = true;
    if (!m_shared.m_terminate.load() && m_shared.m_worker)
        result = m_shared.m_worker(&m_shared) ? kSucceeded : kFailed;
    // Cleared before the end is queued: the waits in RequestTermination watch for the function's
    // end, not the thread's.
    m_shared.m_running = false;
    // After a termination request nothing is queued, as RequestTermination ends the dialog itself.
    if (!m_shared.m_terminate.load() && m_shared.m_window)
    {
        CUPDialog* owner = this;
        m_shared.m_window->CallAfter([owner, result]()
                                     { owner->Handle(kUPEndDialog, result, {}); });
    }
}

void CUPDialog::EndDialog(int result)
{
    // Ending twice changes nothing.
    if (m_ended || !m_shared.m_window)
        return;
    // The first result wins: an end the worker queued just before the user cancelled no longer
    // replaces kTerminated.
    m_ended = true;
    m_shared.m_window->EndModal(result);
}

void CUPDialog::RequestTermination()
{
    m_shared.m_terminate = true;
    m_text->SetLabel("Termination Initiated..");
    // Sent through Handle so that the hook sees it too, and sees it before kUPRequestTerminate,
    // whose own hook call follows this function.
    Handle(kUPDisableCancel, 0, {});
    // Painted at once, because the waits below block the event loop.
    m_text->Update();
    if (m_shared.m_running.load())
    {
        // With the default of 500 this waits up to 500 ms, then up to 500 more under the second
        // text. The dialog ends even if the worker is still busy; Cleanup then joins it.
        WaitWhileRunning(m_shared.m_running, m_nTerminationWait);
        if (m_shared.m_running.load())
        {
            m_text->SetLabel("Termination Complete ..Shutting Down !!");
            m_text->Update();
            WaitWhileRunning(m_shared.m_running, m_nTerminationWait);
        }
    }
    EndDialog(kTerminated);
}

void CUPDialog::Handle(int message, long wParam, const std::string& text)
{
    wxDialog* dialog = m_shared.m_window;
    if (!dialog || !m_text)
        return;
    bool handled = true;
    switch (message)
    {
    case kUPDisableCancel:
        m_cancel->Disable();
        dialog->EnableCloseButton(false);
        break;
    case kUPEndDialog:
        EndDialog(static_cast<int>(wParam));
        break;
    case kUPSetProgress:
        // Kept within the gauge's range of 0 to 100: -5 shows as 0 and 130 as 100, while the hook
        // still gets the number as sent.
        m_progress->SetValue(wParam < 0 ? 0 : (wParam > 100 ? 100 : static_cast<int>(wParam)));
        break;
    case kUPSetText:
        m_text->SetLabel(wxString::FromUTF8(text));
        break;
    case kUPRequestTerminate:
        RequestTermination();
        break;
    default:
        handled = false;
        break;
    }
    // The hook runs after the built-in action. The dialog object still exists even after
    // kUPEndDialog, since EndModal only tells the loop to finish.
    OnMessage(dialog, message, wParam, text, handled);
}
