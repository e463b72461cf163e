// The modeless "Working" dialog of a long loop on the user-interface thread: a caption, a
// message, a count line, a progress bar and a Cancel button. While it is open the other windows
// take no input, so no second command starts; Pump() lets the interface breathe at most every
// 50 ms.
#pragma once

#include "platform/Platform.h"

#include <wx/dialog.h>

#include <chrono>
#include <memory>

class wxGauge;
class wxStaticText;
class wxWindowDisabler;

class CWorkingDialog : public wxDialog
{
public:
    CWorkingDialog(wxWindow* parent, const wxString& caption);

    void SetMessage(const wxString& message);
    void SetCount(long count);
    void SetProgress(int percent);
    bool Cancelled() const { return m_cancelled; }
    void ResetCancel() { m_cancelled = false; }

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxStaticText* m_message = nullptr;
    wxStaticText* m_count = nullptr;
    wxGauge* m_gauge = nullptr;
    bool m_cancelled = false;
};

class WxWorking : public platform::Working
{
public:
    explicit WxWorking(const std::string& caption);
    ~WxWorking() override;

    void SetCaption(const std::string& caption) override;
    void SetMessage(const std::string& message) override;
    void SetCount(long count) override;
    void SetProgress(int percent) override;
    bool Pump() override;
    bool Cancelled() const override;
    void Reset() override;

private:
    CWorkingDialog* m_dialog = nullptr;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    std::chrono::steady_clock::time_point m_lastYield;
};
