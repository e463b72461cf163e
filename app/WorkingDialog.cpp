#include "WorkingDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

CWorkingDialog::CWorkingDialog(wxWindow* parent, const wxString& caption)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxCAPTION)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_message = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(320, -1),
                                 wxST_NO_AUTORESIZE);
    m_count = new wxStaticText(this, wxID_ANY, wxString());
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(320, -1));
    sizer->Add(m_message, 0, wxALL | wxEXPAND, 10);
    sizer->Add(m_count, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    sizer->Add(m_gauge, 0, wxALL | wxEXPAND, 10);
    sizer->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL | wxALIGN_CENTER, 10);
    m_count->Hide();
    m_gauge->Hide();
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CWorkingDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CWorkingDialog::OnClose, this);
    CentreOnParent();
}

void CWorkingDialog::SetMessage(const wxString& message)
{
    m_message->SetLabel(message);
}

void CWorkingDialog::SetCount(long count)
{
    if (count < 0)
    {
        m_count->Hide();
    }
    else
    {
        m_count->SetLabel(wxString::Format("%ld", count));
        m_count->Show();
    }
    Layout();
}

void CWorkingDialog::SetProgress(int percent)
{
    if (percent < 0)
    {
        m_gauge->Hide();
    }
    else
    {
        m_gauge->SetValue(percent > 100 ? 100 : percent);
        m_gauge->Show();
    }
    Layout();
}

void CWorkingDialog::OnCancel(wxCommandEvent&)
{
    m_cancelled = true;
}

void CWorkingDialog::OnClose(wxCloseEvent& event)
{
    // The close box is the same as Cancel; the loop decides when the dialog goes.
    m_cancelled = true;
    if (event.CanVeto())
        event.Veto();
}

WxWorking::WxWorking(const std::string& caption)
{
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    m_dialog = new CWorkingDialog(parent, wxString::FromUTF8(caption));
    m_dialog->Show();
    m_disabler = std::make_unique<wxWindowDisabler>(m_dialog);
    m_dialog->Update();
    m_lastYield = std::chrono::steady_clock::now();
}

WxWorking::~WxWorking()
{
    m_disabler.reset();
    m_dialog->Destroy();
}

void WxWorking::SetCaption(const std::string& caption)
{
    m_dialog->SetTitle(wxString::FromUTF8(caption));
}

void WxWorking::SetMessage(const std::string& message)
{
    m_dialog->SetMessage(wxString::FromUTF8(message));
}

void WxWorking::SetCount(long count)
{
    m_dialog->SetCount(count);
}

void WxWorking::SetProgress(int percent)
{
    m_dialog->SetProgress(percent);
}

bool WxWorking::Pump()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield >= std::chrono::milliseconds(50))
    {
        m_lastYield = now;
        if (wxTheApp)
            wxTheApp->Yield(true);
    }
    return !m_dialog->Cancelled();
}

bool WxWorking::Cancelled() const
{
    return m_dialog->Cancelled();
}

void WxWorking::Reset()
{
    m_dialog->ResetCancel();
}
