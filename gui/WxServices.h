// The desktop's implementation of the platform services: message boxes with their answers, the
// "Working" dialog, the wait cursor, the main frame's status text, the program folder and the
// clock. The application installs one at start-up.
#pragma once

#include "platform/Platform.h"

#include <functional>

class wxFrame;
class wxWindow;

// The window a message box opens over: the top-level window that holds the focus (the window
// that raised the message), else the active top-level window, else the application's main
// window.
wxWindow* MessageParent();

class WxServices : public platform::Services
{
public:
    // The frame whose status bar shows status text; without one, the application's top window
    // when it is a frame.
    explicit WxServices(std::function<wxFrame*()> statusFrame = {});

    platform::Answer Message(const std::string& text, const std::string& caption,
                             platform::Buttons buttons, platform::Icon icon) override;
    platform::Answer Message(const std::string& text, const std::string& caption,
                             platform::Buttons buttons, platform::Icon icon,
                             const platform::ButtonLabels& labels) override;
    std::unique_ptr<platform::Working> StartWorking(const std::string& caption) override;
    void BeginBusy() override;
    void EndBusy() override;
    void SetStatusText(const std::string& text) override;
    std::filesystem::path ProgramFolder() const override;
    std::time_t Now() const override;

private:
    std::function<wxFrame*()> m_statusFrame;
};
