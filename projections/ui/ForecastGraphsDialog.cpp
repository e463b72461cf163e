/*
 * Splits the offered output columns between an "Available" and a "Selected" list and hands back
 * the ids of the selected ones with two check-box choices. The vectors m_left and m_right hold the
 * real state; Fill rebuilds both list boxes from them after a move, so a list position is also a
 * vector index. The buttons and double clicks end in MoveItems. OK closes the dialog only when
 * Accept has stored the results and found something to produce.
 */
#include "projections/ui/ForecastGraphsDialog.h"

#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CForcastGraphsDialog::CForcastGraphsDialog(
    wxWindow* parent, const std::vector<std::pair<std::string, int>>& available)
    : CBaseDialog(parent, IDD, "Select Outputs to Generate")
{
    for (const auto& [text, varID] : available)
        m_left.push_back({text, varID});

    auto* top = new wxBoxSizer(wxVERTICAL);
    m_report = new wxCheckBox(this, IDC_REPORT, "Generate Report");
    m_closeWindow = new wxCheckBox(this, IDC_CLOSE_WINDOW, "Close Forecast Window");
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(m_report, 0, wxRIGHT, 16);
    checks->Add(m_closeWindow);
    top->Add(checks, 0, wxBOTTOM, 8);

    auto* graphs = new wxStaticBoxSizer(wxVERTICAL, this, "Graphs");
    wxWindow* box = graphs->GetStaticBox();
    graphs->Add(new wxStaticText(box, wxID_ANY,
                                 "Select the variables to graph.\nA separate graph will be "
                                 "generated\nfor each variable selected.",
                                 wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
                0, wxALIGN_CENTER | wxALL, 4);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* leftCol = new wxBoxSizer(wxVERTICAL);
    leftCol->Add(new wxStaticText(box, wxID_ANY, "Available"));
    m_available = new wxListBox(box, IDC_AVAILABLE, wxDefaultPosition, wxSize(130, 200));
    leftCol->Add(m_available, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto button = [&](int id, const char* text)
    {
        auto* b = new wxButton(box, id, text);
        buttons->Add(b, 0, wxEXPAND | wxALL, 3);
        return b;
    };
    button(IDC_ADD, ">>>>")
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveItems(true, false); });
    button(IDC_REMOVE, "<<<<")
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveItems(false, false); });
    button(IDC_ADD_ALL, "Select All")
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveItems(true, true); });
    button(IDC_REMOVE_ALL, "Remove All")
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveItems(false, true); });
    auto* rightCol = new wxBoxSizer(wxVERTICAL);
    rightCol->Add(new wxStaticText(box, wxID_ANY, "Selected"));
    m_selected = new wxListBox(box, IDC_SELECTED, wxDefaultPosition, wxSize(130, 200));
    rightCol->Add(m_selected, 1, wxEXPAND);
    lists->Add(leftCol, 1, wxEXPAND);
    lists->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    lists->Add(rightCol, 1, wxEXPAND);
    graphs->Add(lists, 1, wxEXPAND | wxALL, 4);
    top->Add(graphs, 1, wxEXPAND);

    m_available->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { MoveItems(true, false); });
    m_selected->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { MoveItems(false, false); });
    // This handler does not skip the event, so the default OK handling, which would close the
    // dialog, never runs. A refused Accept therefore leaves the dialog open with its lists intact.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (Accept())
                EndModal(wxID_OK);
        },
        wxID_OK);
    Fill();
    FinishLayout(top, StandardButtons(wxOK | wxCANCEL));
}

// Clearing the boxes also drops their selection, so the next single move needs a new pick.
void CForcastGraphsDialog::Fill()
{
    auto fill = [](wxListBox* list, const std::vector<Item>& items)
    {
        list->Clear();
        for (const Item& i : items)
            list->Append(wxString::FromUTF8(i.text));
    };
    fill(m_available, m_left);
    fill(m_selected, m_right);
}

// Moved items go to the end of the other list. With A, B, C available and B current, the move
// leaves A, C; moving B back gives A, C, B, so the column order is not restored.
void CForcastGraphsDialog::MoveItems(bool toSelected, bool all)
{
    std::vector<Item>& from = toSelected ? m_left : m_right;
    std::vector<Item>& to = toSelected ? m_right : m_left;
    wxListBox* list = toSelected ? m_available : m_selected;
    if (all)
    {
        to.insert(to.end(), from.begin(), from.end());
        from.clear();
    }
    else
    {
        // No selection is an ordinary case and does nothing. The upper bound keeps the index
        // inside the vector.
        const int current = list->GetSelection();
        if (current == wxNOT_FOUND || current >= static_cast<int>(from.size()))
            return;
        // The item is copied before the erase, which shifts the later items down over its place.
        to.push_back(from[static_cast<std::size_t>(current)]);
        from.erase(from.begin() + current);
    }
    Fill();
}

bool CForcastGraphsDialog::Accept()
{
    m_bGenerateReport = m_report->GetValue();
    m_bCloseWindow = m_closeWindow->GetValue();
    // Accept can run again after a refusal, so the ids start from empty each time instead of
    // piling up.
    m_ids.clear();
    for (const Item& i : m_right)
        m_ids.push_back(i.varID - 1);
    // The close-window choice alone is not enough, as it produces no output.
    if (m_ids.empty() && !m_bGenerateReport)
    {
        platform::ShowError("ERROR: At least one graph variable or\nGenerate Report must be "
                            "selected.");
        return false;
    }
    return true;
}
