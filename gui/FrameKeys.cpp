/*
 * Builds the main window's key table, lets a document window answer one of those commands under
 * its own id, and moves the focus among split panes. A translated command is sent through the
 * window again as a fresh menu event, so its ordinary handler does the work. Pane moves collect
 * the panes anew on each call, so splitting or hiding one needs no bookkeeping here.
 */
#include "gui/FrameKeys.h"

#include <wx/splitter.h>
#include <wx/window.h>

namespace gui
{

std::vector<wxAcceleratorEntry> FrameKeyEntries(int newCommand)
{
    // clang-format off
    return {
        {wxACCEL_CTRL, 'N', newCommand},
        {wxACCEL_CTRL, 'O', wxID_OPEN},
        {wxACCEL_CTRL, 'S', wxID_SAVE},
        {wxACCEL_CTRL, 'P', wxID_PRINT},
        {wxACCEL_CTRL, 'Z', wxID_UNDO},
        {wxACCEL_ALT, WXK_BACK, wxID_UNDO},
        {wxACCEL_CTRL, 'X', wxID_CUT},
        {wxACCEL_SHIFT, WXK_DELETE, wxID_CUT},
        {wxACCEL_CTRL, 'C', wxID_COPY},
        {wxACCEL_CTRL, WXK_INSERT, wxID_COPY},
        {wxACCEL_CTRL, 'V', wxID_PASTE},
        {wxACCEL_SHIFT, WXK_INSERT, wxID_PASTE},
        {wxACCEL_NORMAL, WXK_F6, ID_NEXT_PANE},
        {wxACCEL_SHIFT, WXK_F6, ID_PREV_PANE},
    };
    // clang-format on
}

// Both handlers keep a copy of `own` and call it per event, the update handler too, so it should
// be cheap and change nothing. It must not return `frameCommand`: the event sent on would reach
// the same handler again without end.
void AnswerFrameCommand(wxWindow& frame, int frameCommand, std::function<int()> own)
{
    wxWindow* window = &frame;
    frame.Bind(
        wxEVT_MENU,
        [window, own](wxCommandEvent&)
        {
            const int id = own();
            if (id == wxID_NONE)
                return;
            wxCommandEvent command(wxEVT_MENU, id);
            command.SetEventObject(window);
            window->ProcessWindowEvent(command);
        },
        frameCommand);
    frame.Bind(
        wxEVT_UPDATE_UI,
        [window, own](wxUpdateUIEvent& event)
        {
            const int id = own();
            if (id == wxID_NONE)
            {
                event.Enable(false);
                return;
            }
            // Enabled as the window's own command is (enabled unless its handler says not).
            wxUpdateUIEvent asked(id);
            asked.SetEventObject(window);
            // Asked of this window alone; an ordinary update event would climb to the parents,
            // whose answer could then stand for the window's.
            window->ProcessWindowEventLocally(asked);
            event.Enable(!asked.GetSetEnabled() || asked.GetEnabled());
        },
        frameCommand);
}

void AnswerFrameCommand(wxWindow& frame, int frameCommand, int own)
{
    AnswerFrameCommand(frame, frameCommand, [own] { return own; });
}

bool HoldsFocus(const wxWindow& window)
{
    // Climbs from the focused window through its parents; with no focus at all the loop never
    // runs.
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == &window)
            return true;
    return false;
}

namespace
{

void AddPanes(wxWindow& window, std::vector<wxWindow*>& panes)
{
    auto* splitter = dynamic_cast<wxSplitterWindow*>(&window);
    if (!splitter)
    {
        for (wxWindow* child : window.GetChildren())
            if (child->IsShown() && !child->IsTopLevel())
                AddPanes(*child, panes);
        return;
    }
    for (wxWindow* pane : {splitter->GetWindow1(), splitter->GetWindow2()})
    {
        if (!pane || !pane->IsShown())
            continue;
        const std::size_t before = panes.size();
        AddPanes(*pane, panes);
        // Nothing added below means the pane holds no further split, so it counts itself: A beside
        // a splitter of B and C gives A, B, C.
        if (panes.size() == before)
            panes.push_back(pane);
    }
}

} // namespace

std::vector<wxWindow*> SplitPanes(wxWindow& window)
{
    std::vector<wxWindow*> panes;
    AddPanes(window, panes);
    return panes;
}

bool MoveToPane(wxWindow& window, bool forward)
{
    const std::vector<wxWindow*> panes = SplitPanes(window);
    if (panes.empty())
        return false;
    const int count = static_cast<int>(panes.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (HoldsFocus(*panes[static_cast<std::size_t>(i)]))
            at = i;
    int next = 0;
    // Going back adds count - 1 so the remainder is never negative: of three panes, 0 goes to (0 +
    // 2) % 3 = 2.
    if (at < 0)
        next = forward ? 0 : count - 1;
    else
        next = (at + (forward ? 1 : count - 1)) % count;
    panes[static_cast<std::size_t>(next)]->SetFocus();
    return true;
}

} // namespace gui
