#include "WxServices.h"

#include "CancelDialog.h"
#include "FocusReturn.h"
#include "gui/core/AppState.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace
{

// A window a message can stand over: shown, not closing, taking input.
bool Usable(wxWindow* window)
{
    return window && window->IsShown() && !window->IsBeingDeleted() && window->IsEnabled();
}

bool Within(wxWindow* window, wxWindow* ancestor)
{
    for (; window; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

} // namespace

wxWindow* MessageParent()
{
    // The window that raised the message: the top-level window holding the focus (a command's
    // button, a field left), but for a modal dialog's run, which the message comes from unless
    // the focus is in a window opened over the dialog. A message parented on the application's
    // main window instead opened behind a modeless sheet (Graph Options) or behind the main
    // window, and the program looked frozen.
    wxWindow* modal = nullptr;
    wxWindow* active = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            dialog && dialog->IsModal() && Usable(dialog))
            modal = dialog; // the innermost, opened last
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); Usable(top) && top->IsActive())
            active = top;
    }
    wxWindow* focused = nullptr;
    if (wxWindow* focus = wxWindow::FindFocus())
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(focus)); Usable(top))
            focused = top;
    if (modal)
        return focused && Within(focused, modal) ? focused : modal;
    if (focused)
        return focused;
    // Without a focus (a step run later), the active window, else the main window.
    if (active)
        return active;
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

WxServices::WxServices(std::function<wxFrame*()> statusFrame)
    : m_statusFrame(std::move(statusFrame))
{
    gui::KeepFocusOverModals();
}

Answer ShowMessageBox(const std::string& text, const std::string& caption, Buttons buttons,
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
    case Buttons::YesNoCancelDefaultNo:
        style = wxYES_NO | wxCANCEL | wxNO_DEFAULT;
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
    // Over the window that raised the message; once it closes, the focus goes back to where it
    // was (or to that window), so that a dialog that asked gets its keys again at once.
    wxWindow* parent = MessageParent();
    wxWeakRef<wxWindow> hadFocus(wxWindow::FindFocus());
    wxWeakRef<wxWindow> asking(parent);
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    if (buttons == Buttons::RetryCancel)
        dialog.SetOKCancelLabels(_("&Retry"), _("Cancel"));
    // Buttons of their own texts.
    const auto label = [](const std::string& text, const wxString& usual)
    { return text.empty() ? usual : wxString::FromUTF8(text); };
    if (!labels.first.empty() || !labels.second.empty())
    {
        if (style & wxYES_NO)
            dialog.SetYesNoLabels(label(labels.first, _("&Yes")), label(labels.second, _("&No")));
        else if (buttons != Buttons::Ok)
            dialog.SetOKCancelLabels(
                label(labels.first, buttons == Buttons::RetryCancel ? _("&Retry") : _("OK")),
                label(labels.second, _("Cancel")));
        else
            dialog.SetOKLabel(label(labels.first, _("OK")));
    }
    const int pressed = dialog.ShowModal();
    if (asking && asking->IsShown())
    {
        if (wxTopLevelWindow* window = dynamic_cast<wxTopLevelWindow*>(asking.get()))
            window->Raise();
        if (hadFocus && hadFocus->IsShownOnScreen() && hadFocus->IsEnabled())
            hadFocus->SetFocus();
        else
            asking->SetFocus();
    }
    switch (pressed)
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

Answer WxServices::Message(const std::string& text, const std::string& caption, Buttons buttons,
                           Icon icon)
{
    return ShowMessageBox(text, caption, buttons, icon, platform::ButtonLabels());
}

Answer WxServices::Message(const std::string& text, const std::string& caption, Buttons buttons,
                           Icon icon, const platform::ButtonLabels& labels)
{
    return ShowMessageBox(text, caption, buttons, icon, labels);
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
