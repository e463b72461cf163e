// The dialogs with New and Delete buttons, each opened by its menu command on a copy of the demo
// database: New, then Delete answered Yes, pressed through the buttons' own events by the ids the
// dialog gave them (each button taking the focus as a click gives it; a dialog New opens is
// cancelled, a dialog Delete opens to confirm is answered OK), and Escape pressed on the keyboard
// then closes the dialog: the focus never rests on a control that is gone or disabled. The same
// road taken wholly through the display under a window manager, the question answered by its key
// (and the cause-code editors and terms with them), is ui_test_keys_on_display.cpp's.
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "db/Database.h"
#include "engine/ui/CustomInitsDialog.h"
#include "platform/Headless.h"
#include "refdata/ui/AgencyDialogs.h"
#include "refdata/ui/SigDialogs.h"
#include "refdata/ui/StationDialogs.h"
#include "refdata/ui/UserVarDialogs.h"
#include "tests/app/demo_workbench.h"
#include "tests/support/control_events.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

namespace
{

struct Case
{
    const char* name;
    int command;                                // the menu command that opens the dialog
    std::function<bool(wxDialog&)> is;          // the dialog of the case
    int newId, deleteId;                        // its buttons
    std::function<void(wxDialog&)> chooseFirst; // the entry Delete takes
    // A dialog of Delete's own that asks before it deletes, answered by its OK button.
    std::function<bool(wxDialog&)> confirm = [](wxDialog&) { return false; };
};

template <class Dialog> std::function<bool(wxDialog&)> Is()
{
    return [](wxDialog& d) { return dynamic_cast<Dialog*>(&d) != nullptr; };
}

// Runs the buttons and Escape inside the case's dialog; any other dialog met (one New opens) is
// cancelled without being shown.
class Steps : public wxModalDialogHook
{
public:
    Steps(const Case& c, const platform::HeadlessServices& messages)
        : m_case(c), m_messages(messages)
    {
        Register();
    }
    ~Steps() override { Unregister(); }

    bool started = false;
    bool closed = false;
    bool asked = false; // Delete asked before it deleted

protected:
    int Enter(wxDialog* dialog) override
    {
        if (started && m_case.confirm(*dialog))
        {
            asked = true;
            wxTheApp->CallAfter([dialog] { wxtest::Click(dialog, wxID_OK); });
            return wxID_NONE;
        }
        if (started || !m_case.is(*dialog))
            return wxID_CANCEL;
        started = true;
        wxTheApp->CallAfter([this, dialog] { Run(*dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    void Run(wxDialog& d)
    {
        if (!wxtest::TakeKeyboardOrEnd(d))
            return;
        const auto press = [&d](int id)
        {
            if (wxWindow* button = d.FindWindow(id))
                button->SetFocus();
            wxtest::Flush();
            wxtest::Click(&d, id);
            wxtest::Flush();
        };
        press(m_case.newId);
        m_case.chooseFirst(d);
        wxtest::Flush();
        const std::size_t before = m_messages.Messages().size();
        press(m_case.deleteId);
        asked = asked || m_messages.Messages().size() > before;
        closed = wxtest::EscapeCloses(d);
    }

    const Case& m_case;
    const platform::HeadlessServices& m_messages;
};

class DialogEscape : public apptest::DemoWorkbenchTest
{
protected:
    DialogEscape() : DemoWorkbenchTest("corvath_dialog_escape_") {}
    platform::ScopedHeadless headless;
};

const auto kFirstGridRow = [](wxDialog& d)
{
    for (wxWindow* child : d.GetChildren())
        if (auto* grid = dynamic_cast<wxGrid*>(child); grid && grid->GetNumberRows() > 0)
        {
            grid->SetGridCursor(0, 0);
            grid->SelectRow(0);
        }
};

TEST_F(DialogEscape, EscapeClosesEachDialogAfterNewAndDelete)
{
    // TANBARK's custom initialisations first: the stations' Delete takes the working set's station.
    const Case cases[] = {
        {"custom yearly inits", cmd::Historical(32934), Is<CCustomInitsDialog>(), 1501, 1503,
         kFirstGridRow, Is<CCustomInitDeleteConfirmDialog>()},
        {"stations", cmd::Historical(32817), Is<CStationdialog>(), CStationdialog::IDC_NEW,
         CStationdialog::IDC_DELETE, kFirstGridRow},
        {"SIGs", cmd::Historical(32772), Is<CSIGSDialog>(), CSIGSDialog::IDC_NEW,
         CSIGSDialog::IDC_DELETE, kFirstGridRow},
        {"agencies", cmd::Historical(32828), Is<CAgencyDialog>(), CAgencyLevelDialog::IDC_NEW,
         CAgencyLevelDialog::IDC_DELETE,
         [](wxDialog& d)
         {
             wxListBox* list = static_cast<CAgencyDialog&>(d).List();
             if (list->GetCount() > 0)
                 list->SetSelection(0);
         }},
        {"user variables", cmd::Historical(32886), Is<CUserVarsDialog>(), CUserVarsDialog::IDC_NEW,
         CUserVarsDialog::IDC_DELETE, [](wxDialog&) {}},
    };
    // TANBARK's custom initialisation of 2015, which Delete takes.
    db->ExecuteDirect("INSERT INTO cvrInit (SIG_Station, Year, GreenJulian, StartKBDI, Start1000, "
                      "FFMC, DMC, DC, Enabled, StartUpDay) VALUES ('045421', 2015, "
                      "'2015-03-09 00:00:00', 120, 12.5, 90, 6, 15, 1, '2015-04-01 00:00:00')");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Delete's question answered Yes.
        platform::ScopedHeadless answers;
        for (int i = 0; i < 4; ++i)
            answers.services.QueueAnswer(platform::Answer::Yes);
        Steps steps(c, answers.services);
        wxtest::SendMenu(CMainFrame::Get(), c.command);
        wxtest::Flush();
        std::string said;
        for (const auto& m : answers.services.Messages())
            said += "[" + m.text + "] ";
        EXPECT_TRUE(steps.started) << "the dialog did not open: " << said;
        EXPECT_TRUE(steps.asked) << "Delete asked nothing";
        EXPECT_TRUE(steps.closed) << "Escape did not close the dialog";
    }
}

} // namespace
