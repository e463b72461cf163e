// mireth2: the one-day fire-danger calculator. The application reads the settings file of the
// folder that is current at start, runs the main dialog as the program's only window and writes
// the settings back when it has closed.
#include "calculator/CMireth2Dlg.h"
#include "calculator/core/CalculatorSettings.h"
#include "gui/WxServices.h"
#include "platform/Headless.h"

#include <wx/app.h>

#include <memory>

namespace
{

// The platform services of the calculator: message boxes on screen; the rest as headless.
class MirethServices : public platform::HeadlessServices
{
public:
    platform::Answer Message(const std::string& text, const std::string& caption,
                             platform::Buttons buttons, platform::Icon icon) override
    {
        return ShowMessageBox(text, caption, buttons, icon);
    }
    platform::Answer Message(const std::string& text, const std::string& caption,
                             platform::Buttons buttons, platform::Icon icon,
                             const platform::ButtonLabels& labels) override
    {
        return ShowMessageBox(text, caption, buttons, icon, labels);
    }
};

} // namespace

class CMireth2App : public wxApp
{
public:
    bool OnInit() override
    {
        platform::Install(&m_services);
        // The start folder, not the program's: started from the workbench, this is the
        // workbench's current folder, and each folder has a settings file of its own.
        std::error_code ec;
        m_strFolder = std::filesystem::current_path(ec);
        m_pSettings = std::make_unique<calculator::CalculatorSettings>();
        m_session = std::make_unique<calculator::SettingsSession>(m_strFolder);
        for (const std::string& warning : m_session->Load(*m_pSettings))
            platform::Get().Message(warning, "Mireth", platform::Buttons::Ok,
                                    platform::Icon::Warning);
        return true;
    }

    // The main dialog is the program: its end ends the program. It runs as the program's main
    // window, not modally: a modal window would take every key and click for itself, and the
    // fuel-model parameter table it opens beside itself would take no input.
    int OnRun() override
    {
        {
            CMireth2Dlg dialog(nullptr, m_pSettings.get());
            SetTopWindow(&dialog);
            RunAsMainWindow(dialog, [this] { ExitMainLoop(); });
            dialog.Show();
            MainLoop();
            SetTopWindow(nullptr);
        }
        return 0;
    }

    int OnExit() override
    {
        if (m_pSettings && m_session)
            for (const std::string& why : m_session->Save(*m_pSettings))
                platform::Get().Message(why, "Mireth", platform::Buttons::Ok,
                                        platform::Icon::Warning);
        m_pSettings.reset();
        platform::Install(nullptr);
        return wxApp::OnExit();
    }

private:
    MirethServices m_services;
    std::filesystem::path m_strFolder;
    std::unique_ptr<calculator::CalculatorSettings> m_pSettings;
    std::unique_ptr<calculator::SettingsSession> m_session;
};

wxIMPLEMENT_APP(CMireth2App);
