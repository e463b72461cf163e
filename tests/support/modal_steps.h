// Answers to the modal dialogs that a command opens, for window tests that send the command as
// its menu does: a file dialog gets a path instead of being shown; a dialog of a type given a step
// is shown and the step runs inside its modal loop (once, in the order given). Every other dialog
// is shown as it is.
//
//   wxtest::ModalSteps steps;
//   steps.On<CSomeDialog>([](CSomeDialog& d) { ...; wxtest::Click(&d, wxID_OK); });
//   wxtest::SendMenu(frame, id);
//   EXPECT_EQ(steps.Waiting(), 0u);
#pragma once

#include "tests/support/wx_test_app.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace wxtest
{

class ModalSteps : public wxModalDialogHook
{
public:
    ModalSteps() { Register(); }
    ~ModalSteps() override { Unregister(); }

    std::filesystem::path path; // what a file dialog is given

    template <class Dialog> void On(std::function<void(Dialog&)> step)
    {
        m_steps.push_back(
            [step](wxDialog* dialog)
            {
                auto* typed = dynamic_cast<Dialog*>(dialog);
                if (!typed)
                    return false;
                // Inside the dialog's own modal loop, once it is shown.
                wxTheApp->CallAfter([step, typed] { step(*typed); });
                return true;
            });
    }
    // Steps given but never met.
    std::size_t Waiting() const { return m_steps.size(); }
    void Clear() { m_steps.clear(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog))
        {
            // The desktop's file chooser takes the name once it has read the folder.
            const wxString name = wxString::FromUTF8(path.string());
            files->SetPath(name);
            wxtest::PumpUntil([&] { return files->GetPath() == name; });
            return wxID_OK;
        }
        for (auto step = m_steps.begin(); step != m_steps.end(); ++step)
            if ((*step)(dialog))
            {
                m_steps.erase(step);
                break;
            }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<std::function<bool(wxDialog*)>> m_steps;
};

} // namespace wxtest
