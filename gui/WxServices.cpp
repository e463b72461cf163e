#include "WxServices.h"

#include "CancelDialog.h"
#include "gui/core/AppState.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

using platform::Answer;
using platform::Buttons;
using platform::Icon;

WxServices::WxServices(std::function<wxFrame*()> statusFrame)
    : m_statusFrame(std::move(statusFrame))
{
}

Answer WxServices::Message(const std::string& text, const std::string& caption, Buttons buttons,
                           Icon icon)
{
    return Message(text, caption, buttons, icon, platform::ButtonLabels());
}

Answer WxServices::Message(const std::string& text, const std::string& caption, Buttons buttons,
                           Icon icon, const platform::ButtonLabels& labels)
{
    long style = 0;
    switch (buttons)
    {
    case Buttons::Ok:
        style = wxOK;
        break;
    case Buttons::OkCancel:
        style = wxOK | wxCANCEL;
        break;
    case Buttons::YesNo:
        style = wxYES_NO;
        break;
    case Buttons::YesNoCancel:
        style = wxYES_NO | wxCANCEL;
        break;
    case Buttons::RetryCancel:
        style = wxOK | wxCANCEL;
        break;
    case Buttons::OkCancelDefaultCancel:
        style = wxOK | wxCANCEL | wxCANCEL_DEFAULT;
        break;
    case Buttons::YesNoDefaultNo:
        style = wxYES_NO | wxNO_DEFAULT;
        break;
    }
    switch (icon)
    {
    case Icon::Information:
        style |= wxICON_INFORMATION;
        break;
    case Icon::Warning:
        style |= wxICON_WARNING;
        break;
    case Icon::Error:
        style |= wxICON_ERROR;
        break;
    case Icon::Question:
        style |= wxICON_QUESTION;
        break;
    case Icon::None:
        // A plain OK box gets the exclamation icon; other boxes show none.
        style |= buttons == Buttons::Ok ? wxICON_EXCLAMATION : wxICON_NONE;
        break;
    }
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    if (buttons == Buttons::RetryCancel)
        dialog.SetOKCancelLabels(_("&Retry"), _("Cancel"));
    // Buttons of their own texts.
    const auto label = [](const std::string& text, const wxString& usual)
    { return text.empty() ? usual : wxString::FromUTF8(text); };
    if (!labels.first.empty() || !labels.second.empty())
    {
        if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel)
            dialog.SetYesNoLabels(label(labels.first, _("&Yes")), label(labels.second, _("&No")));
        else if (buttons != Buttons::Ok)
            dialog.SetOKCancelLabels(
                label(labels.first, buttons == Buttons::RetryCancel ? _("&Retry") : _("OK")),
                label(labels.second, _("Cancel")));
        else
            dialog.SetOKLabel(label(labels.first, _("OK")));
    }
    switch (dialog.ShowModal())
    {
    case wxID_YES:
        return Answer::Yes;
    case wxID_NO:
        return Answer::No;
    case wxID_CANCEL:
        return Answer::Cancel;
    default:
        return buttons == Buttons::RetryCancel ? Answer::Retry : Answer::Ok;
    }
}

std::unique_ptr<platform::Working> WxServices::StartWorking(const std::string& caption)
{
    return std::make_unique<CancelWorking>(caption);
}

void WxServices::BeginBusy()
{
    wxBeginBusyCursor();
}

void WxServices::EndBusy()
{
    if (wxIsBusy())
        wxEndBusyCursor();
}

void WxServices::SetStatusText(const std::string& text)
{
    wxFrame* frame = m_statusFrame
                         ? m_statusFrame()
                         : dynamic_cast<wxFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (frame && frame->GetStatusBar())
        frame->SetStatusText(wxString::FromUTF8(text));
}

std::filesystem::path WxServices::ProgramFolder() const
{
    return corvath::AppState().m_strProgramFolder;
}

std::time_t WxServices::Now() const
{
    return std::time(nullptr);
}
