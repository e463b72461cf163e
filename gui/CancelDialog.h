// The modeless "Working" dialog of a long loop on the user-interface thread: a record count,
// one message line, a progress bar and Cancel.
//
// The dialog does no work and has no thread. The loop pumps the pending events between records
// (PumpMessages), which repaints the windows and lets Cancel be pressed, and then reads the
// cancelled flag. Cancel (the button, Escape or the close box) only raises the flag; the window
// stays until its owner destroys it (DestroyWindow), which also deletes the object.
//
// CancelWorking is the platform's "Working" service on top of it.
#pragma once

#include "platform/Platform.h"

#include "gui/BaseDialog.h"

#include <chrono>
#include <memory>
#include <string>

class wxGauge;
class wxTextCtrl;
class wxWindowDisabler;

class CCancelDialog : public CBaseDialog
{
public:
    // Constructs the object only; Create makes the window.
    explicit CCancelDialog(wxWindow* parent = nullptr);

    // Creates and shows the modeless window, centred and in front; false when it cannot be made.
    bool Create();
    // Closes the window; the object goes with it.
    void DestroyWindow();

    // Count and message cleared, bar range 0..100 and step 1 again; the flag and the bar's
    // position stay as they are.
    void Reset();
    // The message line, shown at once.
    void SetMessage(const std::string& text);
    void SetCaption(const std::string& text);
    // The count; drawn at the next pump.
    void IncrementCount();
    void AddCount(int n);
    // Advances the bar by its step (one hundredth of the range).
    void StepProgress();
    // Dispatches the pending events of the thread, then returns the cancelled flag.
    int PumpMessages();

    // Cancel: raises the flag; the window stays.
    void OnCancel();

    int m_bCancelled = 0;
    int m_nRecordCount = 0;
    std::string m_strMessage;

    // What the controls show (for the platform service and tests).
    wxString CountText() const;
    wxString MessageText() const;
    int ProgressPosition() const;
    // Puts the bar at a position (the platform service sets percentages).
    void SetProgressPosition(int position);
    // Shows or hides the count edit and the bar (the platform service hides them on request).
    void ShowCount(bool show);
    void ShowProgress(bool show);

private:
    // Data exchange towards the controls: both edits are rewritten.
    void UpdateControls();

    wxWindow* m_parentWindow = nullptr;
    wxTextCtrl* m_countEdit = nullptr;
    wxTextCtrl* m_messageEdit = nullptr;
    wxGauge* m_progress = nullptr;
    int m_nStep = 1;
};

// The platform's "Working" service: the dialog above, while the other windows take no input (a
// command cannot start a second time during its own loop). Pump() dispatches at most every
// 50 ms so that fast loops do not spend their time repainting.
class CancelWorking : public platform::Working
{
public:
    explicit CancelWorking(const std::string& caption);
    ~CancelWorking() override;

    void SetCaption(const std::string& caption) override;
    void SetMessage(const std::string& message) override;
    // Negative hides the count line.
    void SetCount(long count) override;
    // Negative hides the bar.
    void SetProgress(int percent) override;
    bool Pump() override;
    bool Cancelled() const override;
    // The display starts again (count and message cleared) and a refused Cancel is forgotten,
    // so that the next Cancel raises the flag again.
    void Reset() override;

    CCancelDialog* Dialog() const { return m_dialog; }

private:
    CCancelDialog* m_dialog = nullptr; // null when the window could not be made
    std::unique_ptr<wxWindowDisabler> m_disabler;
    std::chrono::steady_clock::time_point m_lastYield;
};
