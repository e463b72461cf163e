/*
 * Takes the percentile weather command from its menu entry to the finished report. The command
 * handler checks the document's working set, lets the user pick a variable, records the run, loads
 * the weather data and opens the modal report dialog. In that dialog the numbers live in
 * m_classes: a handler passes the user's input there, and ShowMembers then copies the state back
 * into the controls. Typed averages are the exception, since they stay in their spin controls
 * until ReadAverages takes them, which must happen before indices are computed or a report is
 * written.
 */
#include "app/PercentileWeatherDialog.h"

#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/TextReport.h"
#include "db/Database.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "engine/TempReport.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "runs/RunRecording.h"
#include "runs/RunSave.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <climits>
#include <cstdio>

using reports::PercentileClasses;

namespace
{

// The report options of the percentile weather report in the saved runs.
constexpr int kPercentileWeatherReport = 13;

// Sizes an edit to hold `chars` digits in its own font: a fixed pixel width leaves too little
// room inside the frame and padding that the desktop theme draws around the text.
wxTextCtrl* FitDigits(wxTextCtrl* edit, int chars)
{
    // The widest expected content is measured as a run of zeros, so 4 measures "0000".
    // GetSizeFromTextSize then adds what the control needs around the text, and the height of -1
    // leaves the control its default height.
    const int textWidth = edit->GetTextExtent(wxString('0', static_cast<std::size_t>(chars))).x;
    edit->SetInitialSize(wxSize(edit->GetSizeFromTextSize(textWidth).x, -1));
    return edit;
}

wxTextCtrl* ReadOnly(wxWindow* parent, int chars = 4)
{
    return FitDigits(new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_READONLY | wxTE_RIGHT),
                     chars);
}

// An edit of a whole number: what is typed arrives whole (a filter would drop a '.' or a '-' with
// a bell, so that "12.5" read as 125) and is read, or refused with a message, when it is left.
wxTextCtrl* Digits(wxWindow* parent, int chars, int id)
{
    return FitDigits(
        new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT),
        chars);
}

// ChangeValue, unlike SetValue, sends no text event, so filling the dialog is not taken for
// typing. Equal text is left alone because ShowMembers runs after nearly every action, and
// rewriting an edit would disturb its caret, selection or scroll position.
void SetText(wxTextCtrl* edit, const wxString& text)
{
    if (edit->GetValue() != text)
        edit->ChangeValue(text);
}

} // namespace

// ---- the variable picker -------------------------------------------------------------------

CWendoVarDialog::CWendoVarDialog(wxWindow* parent)
    : CBaseDialog(parent, wxID_ANY, "Percentile Weather Analysis Variable")
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, wxID_ANY, "Analysis Variable"), 0, wxBOTTOM, 4);
    m_list = new wxChoice(this, wxID_ANY);
    // The variable chosen last time is selected again. If the stored VarID matches none of the
    // listed variables, the list opens without a selection and RunOK refuses OK until one is made.
    const int stored = corvath::AppState().m_nPctWxVarID;
    for (const auto& variable : reports::WendoVariables())
    {
        const int at = m_list->Append(variable.name);
        // The VarID itself is stored in the pointer-sized client data, so there is no memory
        // behind it to free and it must not be dereferenced. Going through intptr_t widens the int
        // to the size of a pointer first.
        m_list->SetClientData(static_cast<unsigned>(at),
                              reinterpret_cast<void*>(static_cast<std::intptr_t>(variable.varID)));
        if (variable.varID == stored)
            m_list->SetSelection(at);
    }
    content->Add(m_list, 0, wxEXPAND);
    FinishLayout(content, StandardButtons(wxOK | wxCANCEL), m_list);
    // The handler does not skip the event, so the default OK handling does not close the dialog;
    // it closes here only after RunOK has accepted the selection.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

bool CWendoVarDialog::RunOK()
{
    const int at = m_list->GetSelection();
    if (at == wxNOT_FOUND)
    {
        platform::Get().Message("A variable type must be selected!");
        return false;
    }
    // Reverses the conversion made when the list was filled: pointer to intptr_t, then to int. A
    // direct cast to int would not compile where pointers are wider than an int.
    m_nVarID = static_cast<int>(
        reinterpret_cast<std::intptr_t>(m_list->GetClientData(static_cast<unsigned>(at))));
    corvath::AppState().m_nPctWxVarID = m_nVarID;
    return true;
}

// ---- the percentile weather dialog ---------------------------------------------------------

int CWendoDialog::DirectionId(int direction)
{
    // The ids follow no sequence, so they are looked up by direction: 0 gives 1261 and 7 gives
    // 1021. A direction outside the range gives wxID_ANY instead of reading past the table.
    static const int ids[reports::DirectionCount] = {1261, 1022, 1024, 1023,
                                                     1025, 1260, 1026, 1021};
    return direction >= 0 && direction < reports::DirectionCount ? ids[direction] : wxID_ANY;
}

int CWendoDialog::BreakpointId(int which)
{
    static const int ids[3] = {1241, 1242, 1244};
    return which >= 0 && which < 3 ? ids[which] : wxID_ANY;
}

int CWendoDialog::MidPointId(int c, bool toEnd)
{
    // One row per class, with the id of the "from" edit first and the "to" edit second. For
    // example, class 2 with toEnd true gives 1305.
    static const int ids[4][2] = {{1246, 1251}, {1302, 1303}, {1304, 1305}, {1306, 1307}};
    return c >= 0 && c < 4 ? ids[c][toEnd ? 1 : 0] : wxID_ANY;
}

int CWendoDialog::AverageId(int c, int a)
{
    // Four columns from 1262 on, a row of four per average (1-hour, 10-hour, 100-hour,
    // herbaceous, woody, wind, 1000-hour); the Low 1-hour edit is 1259 (1262 is the frequency
    // text).
    if (c < 0 || c >= 4 || a < 0 || a >= PercentileClasses::AverageCount)
        return wxID_ANY;
    // High is class 2 and 10-hour is average 1, which gives 1262 + 2 + 4 = 1268. The last edit,
    // Extreme 1000-hour, is 1262 + 3 + 24 = 1289. Low 1-hour would come out as 1262 and is the one
    // exception.
    return c == 0 && a == 0 ? 1259 : 1262 + c + 4 * a;
}

// m_classes is built from *m_data, so data must not be null and m_data must stay declared before
// m_classes in the class: members are initialized in declaration order, whatever the order written
// here. They are destroyed in reverse, so the classes go before their data.
CWendoDialog::CWendoDialog(wxWindow* parent, const ClimWorkingSet& workingSet,
                           std::unique_ptr<reports::PercentileWeatherData> data)
    : CBaseDialog(parent, wxID_ANY, "Percentile Weather Report"), m_workingSet(workingSet),
      m_data(std::move(data)), m_classes(std::make_unique<PercentileClasses>(*m_data))
{
    // The parameter has been moved from by now, so the caption is read through m_data. The title
    // chosen here is used again by WriteReport as the title of the opened report.
    SetTitle(wxString::FromUTF8(m_data->caption.empty() ? std::string("Percentile Weather")
                                                        : m_data->caption));
    static const char* const kClassNames[] = {"Low", "Moderate", "High", "Extreme"};

    // Wind directions laid out as a compass.
    auto* windBox = new wxStaticBoxSizer(wxVERTICAL, this, "Wind Direction(s)");
    auto* compass = new wxGridSizer(3, 3, 4, 8);
    struct Place
    {
        int direction;
        const char* label;
    };
    // The places are listed row by row as the grid sizer fills them. The centre has direction -1
    // and becomes a spacer; without it E and the bottom row would each move up one cell.
    const Place places[9] = {{reports::NW, "NW"}, {reports::N, "N"}, {reports::NE, "NE"},
                             {reports::W, "W"},   {-1, nullptr},     {reports::E, "E"},
                             {reports::SW, "SW"}, {reports::S, "S"}, {reports::SE, "SE"}};
    for (const Place& place : places)
    {
        if (place.direction < 0)
        {
            compass->AddStretchSpacer();
            continue;
        }
        auto* box =
            new wxCheckBox(windBox->GetStaticBox(), DirectionId(place.direction), place.label);
        // The handler captures this number by value, because it runs long after the loop and the
        // local table of places are gone.
        const int direction = place.direction;
        box->Bind(wxEVT_CHECKBOX,
                  [this, direction](wxCommandEvent&) { OnWindDirection(direction); });
        // Stored by direction, not by place on the compass, so that ShowMembers can walk the boxes
        // from 0 to DirectionCount - 1. It uses each slot without a null check, so the table of
        // places has to cover all the directions.
        m_directions[static_cast<std::size_t>(direction)] = box;
        compass->Add(box);
    }
    windBox->Add(compass, 0, wxALL, 6);

    // Class definitions.
    auto* classBox = new wxStaticBoxSizer(wxVERTICAL, this, "Class Definitions");
    wxWindow* cp = classBox->GetStaticBox();
    auto* classes = new wxFlexGridSizer(5, 4, 8);
    classes->Add(new wxStaticText(cp, wxID_ANY, wxString()));
    for (const char* name : kClassNames)
        classes->Add(new wxStaticText(cp, wxID_ANY, name), 0, wxALIGN_CENTER);

    // Packs two controls into one grid cell, which keeps the table at a label column and four
    // class columns. When text is put between them it brings its own margins, so the right control
    // then gets none.
    auto pair = [cp](wxWindow* left, wxWindow* right, const char* between = nullptr)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(left, 0, wxALIGN_CENTER_VERTICAL);
        if (between)
            row->Add(new wxStaticText(cp, wxID_ANY, between), 0,
                     wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
        if (right)
            row->Add(right, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, between ? 0 : 3);
        return row;
    };
    classes->Add(new wxStaticText(cp, wxID_ANY, "Percentile:"), 0, wxALIGN_CENTER_VERTICAL);
    for (int k = 0; k < 3; ++k)
    {
        m_breaks[static_cast<std::size_t>(k)] = Digits(cp, 2, BreakpointId(k));
        m_labels[static_cast<std::size_t>(k)] = ReadOnly(cp, 4);
        const int which = k;
        m_breaks[static_cast<std::size_t>(k)]->Bind(wxEVT_KILL_FOCUS,
                                                    [this, which](wxFocusEvent& event)
                                                    {
                                                        OnBreakpointEdited(which);
                                                        // Skipping passes the focus event on to the edit's
                                                        // own handling, which it needs to leave the focused
                                                        // state properly.
                                                        event.Skip();
                                                    });
    }
    // Three breakpoints divide 0 to 100 into four classes. Each editable number is the upper end
    // of its class, while the read-only label in the next cell shows where the following class
    // begins.
    classes->Add(pair(new wxStaticText(cp, wxID_ANY, "0 -"), m_breaks[0]));
    classes->Add(pair(m_labels[0], m_breaks[1]));
    classes->Add(pair(m_labels[1], m_breaks[2]));
    classes->Add(pair(m_labels[2], new wxStaticText(cp, wxID_ANY, "- 100")));

    classes->Add(new wxStaticText(cp, wxID_ANY, "Percent in Class:"), 0, wxALIGN_CENTER_VERTICAL);
    for (auto& percent : m_percents)
        classes->Add(percent = ReadOnly(cp), 0, wxALIGN_CENTER);

    classes->Add(new wxStaticText(cp, wxID_ANY, "Median in Class:"), 0, wxALIGN_CENTER_VERTICAL);
    for (int c = 0; c < 4; ++c)
    {
        m_from[static_cast<std::size_t>(c)] = Digits(cp, 4, MidPointId(c, false));
        m_to[static_cast<std::size_t>(c)] = Digits(cp, 4, MidPointId(c, true));
        // Both edits of the class must exist before this loop, because MidPoint returns the stored
        // pointers. The class and the end are captured by value, so each edit reports its own
        // position.
        for (bool toEnd : {false, true})
            MidPoint(c, toEnd)->Bind(wxEVT_KILL_FOCUS,
                                     [this, c, toEnd](wxFocusEvent& event)
                                     {
                                         OnMidPointEdited(c, toEnd);
                                         event.Skip();
                                     });
        classes->Add(
            pair(m_from[static_cast<std::size_t>(c)], m_to[static_cast<std::size_t>(c)], " -"));
    }

    classes->Add(new wxStaticText(cp, wxID_ANY, "Observations:"), 0, wxALIGN_CENTER_VERTICAL);
    for (auto& obs : m_obs)
        classes->Add(obs = ReadOnly(cp, 5), 0, wxALIGN_CENTER);
    classBox->Add(classes, 0, wxALL, 6);
    auto* calc1 = new wxButton(cp, IDC_CALCULATE_AVERAGES, "Calculate (1)");
    calc1->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculateAverages(); });
    classBox->Add(calc1, 0, wxALIGN_RIGHT | wxALL, 6);

    // Averages and the indices computed from them.
    auto* avgBox = new wxStaticBoxSizer(wxVERTICAL, this, "Averages and Calculated SC && ERC");
    wxWindow* ap = avgBox->GetStaticBox();
    auto* averages = new wxFlexGridSizer(5, 4, 8);
    averages->Add(new wxStaticText(ap, wxID_ANY, wxString()));
    for (const char* name : kClassNames)
        averages->Add(new wxStaticText(ap, wxID_ANY, name), 0, wxALIGN_CENTER);
    static const char* const kRows[] = {"1 - Hr FM:", "10 - Hr FM:", "100 - Hr FM:", "Herb FM:",
                                        "Woody FM:",  "20' Wind:",   "1000 - Hr FM:"};
    // The grid is filled row by row, so the average is the outer loop here, while m_averages is
    // indexed by class first and average second.
    for (int a = 0; a < PercentileClasses::AverageCount; ++a)
    {
        averages->Add(new wxStaticText(ap, wxID_ANY, kRows[a]), 0, wxALIGN_CENTER_VERTICAL);
        for (int c = 0; c < 4; ++c)
        {
            auto* spin = new CNumSpinCtrl(ap, AverageId(c, a), wxDefaultPosition,
                                          wxSize(ap->FromDIP(84), -1));
            spin->SetDecimals(2);
            spin->SetTrimTrailingZeros(false);
            // ReadAverages takes its lowest and highest accepted values from the control's model,
            // so changing these limits also changes what typed text is accepted.
            spin->SetLimits(0.0, 200.0, 0.1);
            spin->SetValue(0.0);
            m_averages[static_cast<std::size_t>(c)][static_cast<std::size_t>(a)] = spin;
            averages->Add(spin);
        }
    }
    averages->Add(new wxStaticText(ap, wxID_ANY, "Calculated SC"), 0, wxALIGN_CENTER_VERTICAL);
    for (auto& sc : m_sc)
        averages->Add(sc = ReadOnly(ap), 0, wxALIGN_CENTER);
    averages->Add(new wxStaticText(ap, wxID_ANY, "Calculated ERC"), 0, wxALIGN_CENTER_VERTICAL);
    for (auto& erc : m_erc)
        averages->Add(erc = ReadOnly(ap), 0, wxALIGN_CENTER);
    avgBox->Add(averages, 0, wxALL, 6);
    m_calc2 = new wxButton(ap, IDC_CALCULATE_INDEXES, "Calculate (2)");
    m_calc2->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculateIndexes(); });
    avgBox->Add(m_calc2, 0, wxALIGN_RIGHT | wxALL, 6);

    m_frequency = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                 wxSize(FromDIP(500), FromDIP(300)),
                                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxVSCROLL);
    // A fixed-width font, together with the style that turns off wrapping, keeps columns of text
    // aligned.
    m_frequency->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(windBox, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(m_frequency, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(classBox, 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(avgBox, 0, wxEXPAND);
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    content->Add(left, 1, wxEXPAND | wxRIGHT, 10);
    content->Add(right, 0, wxEXPAND);

    // Done (3) writes the report; Enter goes to a hidden default button and does nothing.
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* dummy = new wxButton(this, wxID_ANY, "Dummy");
    dummy->Hide();
    dummy->SetDefault();
    buttons->Add(dummy);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Done (3)"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    // wxDialog closes by itself on its affirmative button. With none named, closing is left to the
    // handler below, which can refuse.
    SetAffirmativeId(wxID_NONE);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            // An average that is refused keeps the dialog open.
            if (!ReadAverages())
                return;
            // WriteReport returns an empty path both for a refused average and for a failed write,
            // so the averages were read separately above to decide whether the dialog stays. A
            // failed write shows its own message and the dialog then closes.
            WriteReport();
            EndModal(wxID_OK);
        },
        wxID_OK);
    FinishLayout(content, buttons, m_directions[reports::N]);
    m_calc2->Enable(false);
    // Has to come after the controls are created, since it writes to them through the member
    // pointers without checking for null.
    ShowMembers();
}

// Copies in one direction, from the classes to the controls. Redrawing the whole dialog spares the
// handlers from knowing which values depend on which, and it puts the value in force back over
// refused input. An average typed but not yet taken by ReadAverages is overwritten too.
void CWendoDialog::ShowMembers()
{
    const PercentileClasses& c = *m_classes;
    SetText(m_breaks[0], wxString::Format("%d", c.LowBreak()));
    SetText(m_breaks[1], wxString::Format("%d", c.ModerateBreak()));
    SetText(m_breaks[2], wxString::Format("%d", c.HighBreak()));
    SetText(m_labels[0], wxString::FromUTF8(c.ModerateLabel()));
    SetText(m_labels[1], wxString::FromUTF8(c.HighLabel()));
    SetText(m_labels[2], wxString::FromUTF8(c.ExtremeLabel()));
    for (int k = 0; k < 4; ++k)
    {
        const auto i = static_cast<std::size_t>(k);
        SetText(m_percents[i], wxString::Format("%d", c.PercentInClass(k)));
        // A class without observations shows no range, no averages and no indices.
        const bool has = c.HasObservations(k);
        SetText(m_from[i], has ? wxString::Format("%d", c.MidFrom(k)) : wxString());
        SetText(m_to[i], has ? wxString::Format("%d", c.MidTo(k)) : wxString());
        m_from[i]->Enable(has);
        m_to[i]->Enable(has);
        SetText(m_obs[i], wxString::Format("%d", c.Observations(k)));
        SetText(m_sc[i], has ? wxString::Format("%d", c.CalculatedSC(k)) : wxString());
        SetText(m_erc[i], has ? wxString::Format("%d", c.CalculatedERC(k)) : wxString());
        for (int a = 0; a < PercentileClasses::AverageCount; ++a)
        {
            CNumSpinCtrl* average = m_averages[i][static_cast<std::size_t>(a)];
            if (has)
                average->SetValue(c.AverageOf(k, a));
            else
                SetText(average->GetBuddy(), wxString());
            average->Enable(has);
        }
    }
    for (int d = 0; d < reports::DirectionCount; ++d)
        m_directions[static_cast<std::size_t>(d)]->SetValue(c.Direction(d));
    SetText(m_frequency, wxString::FromUTF8(c.FrequencyText()));
    m_calc2->Enable(c.IndexesEnabled());
}

bool CWendoDialog::ReadAverages()
{
    static const char* const kClasses[] = {"Low", "Moderate", "High", "Extreme"};
    static const char* const kRows[] = {"1 - Hr FM", "10 - Hr FM", "100 - Hr FM", "Herb FM",
                                        "Woody FM",  "20' Wind",   "1000 - Hr FM"};
    // Every shown average is checked before any is taken: a refused one changes nothing.
    std::array<std::array<double, PercentileClasses::AverageCount>, 4> values{};
    for (int k = 0; k < 4; ++k)
    {
        if (!m_classes->HasObservations(k))
            continue;
        for (int a = 0; a < PercentileClasses::AverageCount; ++a)
        {
            CNumSpinCtrl* spin =
                m_averages[static_cast<std::size_t>(k)][static_cast<std::size_t>(a)];
            double value = 0.0;
            // The raw text of the edit is read, not the spin control's value, so that a bad entry
            // can be reported with its field and class. With the limits set in the constructor,
            // "250" as the Low 1-hour average is refused because it exceeds 200. An empty result
            // means that value holds the number.
            const std::string problem = rules::ReadTypedField(
                wxString::Format("The %s of the %s class", kRows[a], kClasses[k]).utf8_string(),
                spin->Model().Minimum(), spin->Model().Maximum(), false,
                spin->GetBuddy()->GetValue().utf8_string(), value);
            if (!problem.empty())
            {
                platform::Get().Message("ERROR: " + problem);
                spin->GetBuddy()->SetFocus();
                return false;
            }
            values[static_cast<std::size_t>(k)][static_cast<std::size_t>(a)] = value;
        }
    }
    // Reached only when no average was refused. Classes without observations were skipped above,
    // so they receive the zeros that the array was initialized with.
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < PercentileClasses::AverageCount; ++a)
            m_classes->SetAverage(k, a,
                                  values[static_cast<std::size_t>(k)][static_cast<std::size_t>(a)]);
    return true;
}

void CWendoDialog::OnWindDirection(int direction)
{
    // The state is taken from the check box and not from the event, so the method can also be
    // called directly once the box is set.
    m_classes->SetDirection(direction,
                            m_directions[static_cast<std::size_t>(direction)]->GetValue());
    ShowMembers();
}

void CWendoDialog::OnBreakpointEdited(int which)
{
    // Focus leaves the edits also while the dialog closes.
    if (IsBeingDeleted())
        return;
    static const char* const kBreakpoints[] = {"LOW percentile", "MOD percentile",
                                               "HIGH percentile"};
    double typed = 0;
    std::string problem = rules::ReadTypedField(
        kBreakpoints[which], 0, 100, true,
        m_breaks[static_cast<std::size_t>(which)]->GetValue().utf8_string(), typed);
    const int value = static_cast<int>(typed);
    // The number is used only if the text was accepted, and the setter may still refuse it with a
    // message of its own. Typing "90" in the middle edit gives which = 1 and ends in
    // SetModerate(90).
    if (problem.empty())
        problem = which == 0   ? m_classes->SetLow(value)
                  : which == 1 ? m_classes->SetModerate(value)
                               : m_classes->SetHigh(value);
    if (!problem.empty())
        platform::Get().Message(problem);
    // A refused value is not kept: the edit shows the breakpoint in force again.
    ShowMembers();
}

void CWendoDialog::OnMidPointEdited(int c, bool toEnd)
{
    // A class without observations has blank, disabled edits, so there is no mid-point to read.
    if (IsBeingDeleted() || !m_classes->HasObservations(c))
        return;
    // Read whole by the rule of every typed number; the classes check its range.
    const auto [lowest, highest] = m_classes->MidPointLimits();
    double typed = 0;
    // The int limits guarantee that the later cast from double cannot overflow. The limits that
    // really apply are passed along as text, and SetMidPoint tests the number itself.
    std::string problem = rules::ReadTypedField(
        "A mid-point of " + m_data->shortName, INT_MIN, INT_MAX, true,
        MidPoint(c, toEnd)->GetValue().utf8_string(), typed, rules::BoundsText(lowest, highest));
    if (!problem.empty())
        problem = "ERROR: " + problem;
    else
        problem = m_classes->SetMidPoint(c, toEnd, static_cast<int>(typed));
    if (!problem.empty())
        platform::Get().Message(problem);
    // A refused value is not kept: the edits show the range in force again.
    ShowMembers();
}

void CWendoDialog::OnCalculateAverages()
{
    // An empty string means success. The dialog is redrawn either way, so averages typed by hand
    // give way to those held by the classes.
    const std::string problem = m_classes->CalculateAverages();
    if (!problem.empty())
        platform::Get().Message(problem);
    ShowMembers();
}

void CWendoDialog::OnCalculateIndexes()
{
    // The indices are computed from the averages stored in the classes, so the typed ones must be
    // taken first or the results would belong to the previous values. After a refusal the dialog
    // is not redrawn, which leaves the typed text in place to be corrected.
    if (!ReadAverages())
        return;
    m_classes->CalculateIndexes(corvath::AppState().m_Vornex);
    ShowMembers();
}

std::string CWendoDialog::WriteReport()
{
    if (!ReadAverages())
        return std::string();
    wxBusyCursor busy;
    std::filesystem::path path;
    // Zero means the file was written; any other value is the error code that WriteFailureText
    // turns into a message. The path is filled in through the last argument.
    if (const int error = WriteTempReportFile(corvath::AppState().m_strDatabaseFolder,
                                              m_classes->FormatReport(m_workingSet), path))
    {
        platform::ShowError(platform::WriteFailureText(
            "Error: could not write the report file " + path.string() + ".", error, path.string()));
        return std::string();
    }
    OpenTextReport(path, true, GetTitle().utf8_string());
    return path.string();
}

// ---- the command ---------------------------------------------------------------------------

void RunPercentileWeather(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
{
    CWendoVarDialog picker(parent);
    // Cancelling here leaves before anything is recorded or loaded.
    if (picker.ShowModal() != wxID_OK)
        return;
    const int varID = picker.m_nVarID;

    // The run is recorded first, so that its report option is filed under its own id.
    try
    {
        if (RecordReportRun(reports::PercentileRunDescription(db, varID), &workingSet))
        {
            char text[16];
            // The VarID is padded to two characters: 5 is saved as " 5" and 12 as "12". When
            // RecordReportRun returns false the option is not saved, but the analysis still goes
            // on.
            std::snprintf(text, sizeof text, "%2d", varID);
            CRunSave save(&workingSet);
            save.SaveReportOption(CRunSave::s_nCurrentRunID, kPercentileWeatherReport, 0, "varID",
                                  text, &workingSet);
        }
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
        return;
    }

    // The settings are copied from the row once, and the same copy serves both the data pass and
    // the report, so the two describe the same working set.
    const ClimWorkingSet ws = ClimWorkingSet::FromRow(workingSet);
    auto data = std::make_unique<reports::PercentileWeatherData>();
    reports::PercentileLoad loaded = reports::PercentileLoad::NoRecords;
    {
        // The enclosing block ends the busy cursor and the progress window before the messages or
        // the dialog below appear.
        wxBusyCursor busy;
        std::unique_ptr<platform::Working> working;
        reports::PercentileProgress progress;
        progress.record = [&working](long records)
        {
            // The progress window is created at the first record reported, so a pass that reports
            // none never shows it. Until then the cancelled callback answers false, because there
            // is no window to cancel from.
            if (!working)
            {
                working = platform::Get().StartWorking("Processing Working Set");
                working->SetMessage("Reading Weather Data");
            }
            working->SetCount(records);
            working->Pump();
        };
        progress.cancelled = [&working] { return working && working->Cancelled(); };
        try
        {
            loaded = reports::LoadPercentileWeather(db, ws, varID, corvath::AppState().m_Vornex,
                                                    *data, progress);
        }
        catch (const CDBException& e)
        {
            // Removes the progress window before the error is shown; otherwise it would stay up
            // behind the message until this block is left.
            working.reset();
            corvath::ReportDBException(e);
            return;
        }
    }
    // Only Loaded may go on, as the dialog requires loaded data. A cancelled pass ends without a
    // message because the user asked for it.
    switch (loaded)
    {
    case reports::PercentileLoad::NoRecords:
        platform::ShowError(reports::kNoPercentileRecords);
        return;
    case reports::PercentileLoad::NoWindDays:
        platform::ShowWarning(reports::kNoPercentileWindDays);
        return;
    case reports::PercentileLoad::Cancelled:
        return;
    case reports::PercentileLoad::Loaded:
        break;
    }
    // The dialog takes over the loaded data. Its result is not needed, since Done (3) writes the
    // report from inside the dialog.
    CWendoDialog dialog(parent, ws, std::move(data));
    dialog.ShowModal();
}

void InstallPercentileWeatherTarget()
{
    CCorvathView::SetCommandTarget(
        32785,
        [](CCorvathView& view)
        {
            // The document is looked up each time the command runs, so the command works on the
            // view's current one. The cast gives null for a missing document as well as for one of
            // another type, and both end in the message below.
            auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
            CDatabase* database = doc ? doc->Database() : nullptr;
            CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
            // The order matters: the pointers are tested before they are used, and IsOpen before
            // IsEOF. A set at its end has no current row, and RunPercentileWeather reads its
            // settings from that row.
            if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
            {
                platform::ShowError("Error: the database has no working set.");
                return;
            }
            RunPercentileWeather(view.GetFrame(), *database, *workingSet);
        });
}
