/*
 * Edits the projection options in m_record and copies them to the caller's object as the last step
 * of a successful Accept. The rule buttons write into m_record at once, while numbers, colour,
 * style and output columns stay in their controls until Accept reads them. m_itemVarIDs runs
 * parallel to the output list and turns list positions into variable ids. Stored values that the
 * controls cannot represent are carried through instead of being replaced by what is on screen.
 */
#include "projections/ui/ForecastOptionsDialog.h"

#include "db/Database.h"
#include "engine/ClimateSet.h"
#include "graphs/LineStyles.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/ColorButton.h"
#include "gui/ToggleList.h"
#include "platform/Platform.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace
{
const char* const kStyles[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
}

int CForecastOptionsDialog::PercentOf(double fraction)
{
    const double percent = std::trunc(fraction * 100.0);
    if (!std::isfinite(percent))
        return 100;
    return static_cast<int>(std::clamp(percent, 1.0, 100.0));
}

CForecastOptionsDialog::CForecastOptionsDialog(wxWindow* parent, CProjectionOptions& options,
                                               CDatabase* db)
    : CBaseDialog(parent, IDD, "Projection Options"), m_caller(options)
{
    m_record.Copy(options);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    // New day.
    auto* newDay = new wxStaticBoxSizer(wxVERTICAL, this, "New Day  WX Values");
    wxWindow* box = newDay->GetStaticBox();
    // wxRB_GROUP on the first button makes the three exclude each other. The position in m_rules
    // is the AddType value that gets stored, so reordering the buttons would change what existing
    // records mean.
    m_rules[0] = new wxRadioButton(box, IDC_SAME, "Same as Previous Day", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_rules[1] = new wxRadioButton(box, IDC_BLANK, "Blank");
    m_rules[2] = new wxRadioButton(box, IDC_HISTORIC, "Use Historic Daily Percentiles");
    for (int k = 0; k < 3; ++k)
    {
        newDay->Add(m_rules[k], 0, wxALL, 3);
        m_rules[k]->Bind(wxEVT_RADIOBUTTON,
                         [this, k](wxCommandEvent&)
                         {
                             m_record.AddType = k;
                             UpdateNewDayControls();
                         });
    }
    auto* pcts = new wxFlexGridSizer(2, 4, 8);
    // Each percentile as the whole percent of its stored fraction, also one outside 1..100 (the
    // 90 of a new database shows as 9000): left as shown, it keeps the stored fraction.
    auto spin = [&](int id, const char* label, const char* name, double fraction)
    {
        pcts->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        // The finite and 1e9 tests guard the conversion to long, which is undefined for a value
        // out of its range. A fraction that fails them starts the box without a number; 0.9 starts
        // it at 90.
        const double percent = std::trunc(fraction * 100.0);
        auto* s = WholeSpin(box, 1, 100,
                            std::isfinite(percent) && std::fabs(percent) < 1e9
                                ? std::optional<long>(static_cast<long>(percent))
                                : std::nullopt,
                            id);
        // The name and bounds registered here are the ones Accept checks the typed text against.
        m_fields.Add(s, name, 1, 100, true);
        pcts->Add(s);
        return s;
    };
    m_temp = spin(IDC_TEMP, "Temp:", "Temp percentile", m_record.TempPct);
    m_rh = spin(IDC_RH, "RH:", "RH percentile", m_record.RHPct);
    m_wind = spin(IDC_WIND, "Wind Speed:", "Wind Speed percentile", m_record.WindPct);
    newDay->Add(pcts, 0, wxLEFT | wxTOP, 18);
    left->Add(newDay, 0, wxEXPAND);

    // Graph options.
    auto* graph = new wxStaticBoxSizer(wxVERTICAL, this, "Graph Options");
    wxWindow* gbox = graph->GetStaticBox();
    auto* g = new wxFlexGridSizer(2, 4, 8);
    g->Add(new wxStaticText(gbox, wxID_ANY, "Line Color:"), 0, wxALIGN_CENTER_VERTICAL);
    m_color = new CColorButton(gbox, IDC_COLOR);
    m_color->SetColor(m_record.LineColor);
    g->Add(m_color);
    g->Add(new wxStaticText(gbox, wxID_ANY, "Line Width:"), 0, wxALIGN_CENTER_VERTICAL);
    m_width = WholeSpin(gbox, 1, 10, m_record.LineWidth, IDC_WIDTH);
    m_fields.Add(m_width, "Line Width", 1, 10, true);
    g->Add(m_width);
    g->Add(new wxStaticText(gbox, wxID_ANY, "Line Style:"), 0, wxALIGN_CENTER_VERTICAL);
    m_style = new wxChoice(gbox, IDC_STYLE);
    for (const char* s : kStyles)
        m_style->Append(s);
    // The stored code is compared with the code of each name, so the order of kStyles need not
    // follow the codes.
    int style = -1;
    for (int i = 0; i < 5; ++i)
        if (graphs::LineStyleFromName(kStyles[i]) == m_record.LineStyle)
        {
            style = i;
            break;
        }
    // A stored code of no style shows as "Solid" and is kept unless another style is chosen.
    m_shownStyle = style;
    m_style->SetSelection(std::max(style, 0));
    g->Add(m_style);
    graph->Add(g, 0, wxALL, 4);
    left->Add(graph, 0, wxEXPAND | wxTOP, 8);
    top->Add(left, 0, wxEXPAND);

    // Output columns: the climate-option rows of the fire-danger outputs.
    auto* outputs = new wxStaticBoxSizer(wxVERTICAL, this, "Output Columns");
    m_outputs = new wxListBox(outputs->GetStaticBox(), IDC_OUTPUTS, wxDefaultPosition,
                              wxSize(220, 260), 0, nullptr, wxLB_MULTIPLE);
    gui::ToggleOnClick(m_outputs);
    // Without a database the list stays empty, and Accept then carries over all the variable ids
    // of the record.
    if (db)
    {
        // A failed read is reported and the dialog still opens, with the rows read so far.
        try
        {
            CClimateSet set(db);
            set.Open();
            for (; !set.IsEOF(); set.MoveNext())
                if (set.m_OptionType == 1 || set.m_OptionType == 3)
                {
                    // The name and its id must be added together and the list must stay unsorted,
                    // or a selected item would stand for another variable.
                    m_outputs->Append(wxString::FromUTF8(set.m_VariableName));
                    m_itemVarIDs.push_back(set.m_VarID);
                }
            set.Close();
        }
        catch (const CDBException& e)
        {
            platform::ShowError(e.GetErrorMessage());
        }
    }
    // An id without a list item is passed over here; Accept finds it again and keeps it.
    for (int varID : m_record.m_varIDs)
    {
        const auto it = std::find(m_itemVarIDs.begin(), m_itemVarIDs.end(), varID);
        if (it != m_itemVarIDs.end())
            m_outputs->SetSelection(static_cast<int>(it - m_itemVarIDs.begin()));
    }
    outputs->Add(m_outputs, 1, wxEXPAND | wxALL, 4);
    top->Add(outputs, 1, wxEXPAND | wxLEFT, 8);

    UpdateNewDayControls();
    Bind(wxEVT_BUTTON, &CForecastOptionsDialog::OnOK, this, wxID_OK);
    FinishLayout(top, StandardButtons(wxOK | wxCANCEL));
}

// Brings the buttons and arrows in line with m_record.AddType, both at the start and after a
// click. A stored rule outside 0..2 leaves them untouched. SetValue sends no radio event, so the
// handlers are not entered again.
void CForecastOptionsDialog::UpdateNewDayControls()
{
    const int rule = m_record.AddType;
    if (rule < 0 || rule > 2)
        return;
    for (int k = 0; k < 3; ++k)
        m_rules[k]->SetValue(k == rule);
    const bool historic = rule == CProjectionOptions::kHistoricPercentiles;
    // Only the arrows follow the rule: the boxes take typing under every rule.
    m_temp->EnableArrows(historic);
    m_rh->EnableArrows(historic);
    m_wind->EnableArrows(historic);
}

void CForecastOptionsDialog::OnOK(wxCommandEvent&)
{
    if (Accept())
        EndModal(wxID_OK);
}

// All reading that can fail comes first, so a refusal leaves m_record's numbers and the caller's
// record unchanged.
bool CForecastOptionsDialog::Accept()
{
    // Every typed number first: a refused one keeps the dialog open with nothing taken.
    std::optional<double> rh, temp, wind, width;
    if (!m_fields.Read(m_temp, temp) || !m_fields.Read(m_rh, rh) || !m_fields.Read(m_wind, wind) ||
        !m_fields.Read(m_width, width))
        return false;
    m_record.LineColor = static_cast<std::uint32_t>(m_color->GetColor());
    // An empty optional means the box was left as shown, and the stored fraction stays. A typed 85
    // is stored as 0.85.
    if (rh)
        m_record.RHPct = *rh / 100.0;
    if (temp)
        m_record.TempPct = *temp / 100.0;
    if (wind)
        m_record.WindPct = *wind / 100.0;
    if (width)
        m_record.LineWidth = static_cast<std::int32_t>(*width);
    // With an unknown stored code m_shownStyle is -1 and item 0 is on screen: leaving it there
    // skips the assignment, while choosing item 1 differs from 0 and stores the new style. A known
    // style is written back even when unchanged.
    if (m_style->GetSelection() != std::max(m_shownStyle, 0) || m_shownStyle >= 0)
        m_record.LineStyle =
            graphs::LineStyleFromName2(m_style->GetStringSelection().ToStdString());
    // Output columns the list cannot show (no climate-options row of a fire-danger output) stay.
    std::vector<std::int32_t> kept;
    // These ids must be collected before the record's list is cleared below.
    for (std::int32_t varID : m_record.m_varIDs)
        if (std::find(m_itemVarIDs.begin(), m_itemVarIDs.end(), varID) == m_itemVarIDs.end())
            kept.push_back(varID);
    // The new list follows the order on screen, with the kept ids last. With items 5, 9, 12 and a
    // record of 12, 40, 5, leaving the selection alone gives 5, 12, 40.
    m_record.m_varIDs.clear();
    for (unsigned i = 0; i < m_outputs->GetCount(); ++i)
        if (m_outputs->IsSelected(static_cast<int>(i)))
            m_record.m_varIDs.push_back(m_itemVarIDs[i]);
    m_record.m_varIDs.insert(m_record.m_varIDs.end(), kept.begin(), kept.end());
    m_caller.Copy(m_record);
    return true;
}
