/*
 * Shows the progress of a loop that holds the user-interface thread and lets the user ask it to
 * stop. CCancelDialog keeps the count, the message and the cancelled flag in members, and
 * UpdateControls copies the first two into the edits. Clicks are handled only while PumpMessages
 * yields, so the loop has to pump regularly and test the flag afterwards. CancelWorking makes one
 * such dialog, disables the other windows around it, limits how often it yields, and turns the
 * flag into a go-on or stop answer.
 */
#include "CancelDialog.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

// The window comes later, in Create, so the control pointers stay null until then and the methods
// that use them test for it.
CCancelDialog::CCancelDialog(wxWindow* parent) : m_parentWindow(parent) {}

bool CCancelDialog::Create()
{
    if (!wxDialog::Create(m_parentWindow, wxID_ANY, "Working", wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX))
        return false;

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(
                 this, wxID_ANY,
                 wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX, wxSize(32, 32))),
             0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 12);
    top->Add(new wxStaticText(this, wxID_ANY, "Record Count:"), 0,
             wxRIGHT | wxALIGN_CENTER_VERTICAL, 8);
    m_countEdit = new wxTextCtrl(this, 1402, wxString(), wxDefaultPosition, wxSize(90, -1),
                                 wxTE_READONLY | wxTE_RIGHT);
    top->Add(m_countEdit, 0, wxALIGN_CENTER_VERTICAL);

    m_messageEdit =
        new wxTextCtrl(this, 1403, wxString(), wxDefaultPosition, wxSize(360, -1), wxTE_READONLY);
    m_progress = new wxGauge(this, 1599, 100, wxDefaultPosition, wxSize(300, 18));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxALL, 12);
    sizer->Add(m_messageEdit, 0, wxLEFT | wxRIGHT | wxEXPAND, 12);
    sizer->Add(m_progress, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 14);
    sizer->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxBOTTOM | wxALIGN_CENTER_HORIZONTAL,
               12);
    SetSizerAndFit(sizer);

    // The button, Escape and the close box all arrive here and only raise the flag.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    // Bound after the base class's close handler and therefore called before it; without a Skip
    // the base handler does not run.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& event)
         {
             // A close that cannot be vetoed is passed on to the handlers bound earlier.
             if (!event.CanVeto())
             {
                 event.Skip();
                 return;
             }
             OnCancel();
             event.Veto();
         });

    UpdateControls();
    Centre();
    Show();
    Raise();
    // Paints now, because the caller's loop may run for a while before its first pump.
    Update();
    return true;
}

void CCancelDialog::DestroyWindow()
{
    // Destroy() deletes the object once the window is gone.
    Destroy();
}

void CCancelDialog::UpdateControls()
{
    // Create makes both edits before its first call here, so one test covers the two.
    if (!m_countEdit)
        return;
    // ChangeValue sends no text event, unlike SetValue.
    m_countEdit->ChangeValue(wxString::Format("%d", m_nRecordCount));
    m_messageEdit->ChangeValue(wxString::FromUTF8(m_strMessage));
}

void CCancelDialog::Reset()
{
    m_nRecordCount = 0;
    m_strMessage.clear();
    m_nStep = 1;
    if (m_progress)
    {
        // Read before the range is set, then limited to the new range: 40 stays 40.
        const int position = m_progress->GetValue();
        m_progress->SetRange(100);
        m_progress->SetValue(position > 100 ? 100 : position);
    }
    UpdateControls();
    if (m_messageEdit)
        m_messageEdit->Update();
}

void CCancelDialog::SetMessage(const std::string& text)
{
    m_strMessage = text;
    UpdateControls();
    if (m_messageEdit)
    {
        m_messageEdit->Refresh(true);
        m_messageEdit->Update();
    }
}

void CCancelDialog::SetCaption(const std::string& text)
{
    SetTitle(wxString::FromUTF8(text));
}

void CCancelDialog::IncrementCount()
{
    AddCount(1);
}

void CCancelDialog::AddCount(int n)
{
    m_nRecordCount += n;
    UpdateControls();
}

void CCancelDialog::StepProgress()
{
    if (!m_progress)
        return;
    const int next = m_progress->GetValue() + m_nStep;
    // Stops at the end of the range: with range 100 and step 1, 99 goes to 100 and stays there.
    m_progress->SetValue(next > m_progress->GetRange() ? m_progress->GetRange() : next);
    UpdateControls();
}

int CCancelDialog::PumpMessages()
{
    // Handlers run inside this call. The argument true makes a nested yield return quietly instead
    // of raising an assertion.
    if (wxTheApp)
        wxTheApp->Yield(true);
    // Read after the yield, so a Cancel pressed during this very pump is reported at once.
    return m_bCancelled;
}

void CCancelDialog::OnCancel()
{
    m_bCancelled = 1;
}

wxString CCancelDialog::CountText() const
{
    return m_countEdit ? m_countEdit->GetValue() : wxString();
}

wxString CCancelDialog::MessageText() const
{
    return m_messageEdit ? m_messageEdit->GetValue() : wxString();
}

int CCancelDialog::ProgressPosition() const
{
    return m_progress ? m_progress->GetValue() : 0;
}

void CCancelDialog::SetProgressPosition(int position)
{
    if (!m_progress)
        return;
    if (position < 0)
        position = 0;
    m_progress->SetValue(position > m_progress->GetRange() ? m_progress->GetRange() : position);
}

void CCancelDialog::ShowCount(bool show)
{
    // Lays out again only on a real change, since CancelWorking calls this with every new count.
    if (m_countEdit && m_countEdit->IsShown() != show)
    {
        m_countEdit->Show(show);
        Layout();
    }
}

void CCancelDialog::ShowProgress(bool show)
{
    if (m_progress && m_progress->IsShown() != show)
    {
        m_progress->Show(show);
        Layout();
    }
}

// ---------------------------------------------------------------------------------------------

CancelWorking::CancelWorking(const std::string& caption)
{
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    auto* dialog = new CCancelDialog(parent);
    if (dialog->Create())
    {
        m_dialog = dialog;
        m_dialog->Reset();
        m_dialog->SetCaption(caption);
        // Made once the dialog exists, which is the one window it leaves enabled.
        m_disabler = std::make_unique<wxWindowDisabler>(m_dialog);
    }
    else
    {
        // Without a window the operation runs on, without display and without Cancel.
        delete dialog;
    }
    m_lastYield = std::chrono::steady_clock::now();
}

CancelWorking::~CancelWorking()
{
    // The other windows are enabled again before the dialog goes, so that one of them can take the
    // activation.
    m_disabler.reset();
    if (m_dialog)
        m_dialog->DestroyWindow();
}

void CancelWorking::SetCaption(const std::string& caption)
{
    if (m_dialog)
        m_dialog->SetCaption(caption);
}

void CancelWorking::SetMessage(const std::string& message)
{
    if (m_dialog)
        m_dialog->SetMessage(message);
}

void CancelWorking::SetCount(long count)
{
    if (!m_dialog)
        return;
    m_dialog->ShowCount(count >= 0);
    m_dialog->m_nRecordCount = count < 0 ? 0 : static_cast<int>(count);
    // Adding 0 leaves the count alone and rewrites the edits.
    m_dialog->AddCount(0);
}

void CancelWorking::SetProgress(int percent)
{
    if (!m_dialog)
        return;
    m_dialog->ShowProgress(percent >= 0);
    // Negative becomes 0 here and the dialog limits the upper end, so 150 shows as 100.
    m_dialog->SetProgressPosition(percent < 0 ? 0 : percent);
}

bool CancelWorking::Pump()
{
    // True means go on; with no dialog nobody can cancel.
    if (!m_dialog)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield >= std::chrono::milliseconds(50))
    {
        // Stamped before the dispatch, so its duration counts towards the 50 ms: after one that
        // took 60 ms, the next call dispatches again.
        m_lastYield = now;
        m_dialog->PumpMessages();
    }
    // Tested on calls that skip the dispatch too; once raised, the flag gives false until Reset.
    return m_dialog->m_bCancelled == 0;
}

bool CancelWorking::Cancelled() const
{
    return m_dialog && m_dialog->m_bCancelled != 0;
}

void CancelWorking::Reset()
{
    if (!m_dialog)
        return;
    m_dialog->Reset();
    // The dialog's own Reset leaves the flag raised, so it is lowered here.
    m_dialog->m_bCancelled = 0;
}
