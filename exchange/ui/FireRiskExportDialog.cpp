/*
 * Collects the time window, calm limit, wind type and output choices for a fire risk export of
 * winds. The constructor builds the controls, gives them defaults and, if there is a working set,
 * puts its window and years over them. OK runs Accept, which checks every number as typed, fills a
 * local settings object and copies it to m_settings only when everything passed. Settings is
 * therefore meaningful only after an Accept that returned true.
 */
#include "exchange/ui/FireRiskExportDialog.h"

#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "engine/WeatherFunctions.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"
#include "platform/Platform.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <tuple>

namespace
{

const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};

// Month lengths of the year 2000, on which the window's dates are picked.
int DaysIn2000(int month)
{
    // The month is clamped first, so 0, which comes from a month list without a selection, counts
    // as January and never indexes outside the table. February gives 29, so a window may start or
    // end on February 29.
    static const int length[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return length[std::clamp(month, 1, 12) - 1];
}

wxChoice* MonthChoice(wxWindow* parent)
{
    auto* choice = new wxChoice(parent, wxID_ANY);
    for (const char* m : kMonths)
        choice->Append(m);
    return choice;
}

} // namespace

CFriskExportDialog::CFriskExportDialog(wxWindow* parent, CCorvathSet* ws)
    : CBaseDialog(parent, wxID_ANY, "Fire Risk Export Winds Parameters")
{
    const int thisYear = wxDateTime::Now().GetYear();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    const auto row = [&](const char* label, wxSizer* controls)
    {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(controls, 0, wxALIGN_CENTER_VERTICAL);
    };
    // Creates a whole-number box on the dialog itself unless another parent is given; the year
    // boxes pass their static box, as they lie inside it.
    const auto spin = [&](int low, int high, int value, int width = 120,
                          wxWindow* parentWindow = nullptr, int id = wxID_ANY)
    {
        CNumSpinCtrl* box = WholeSpin(parentWindow ? parentWindow : this, low, high, value, id);
        box->SetMinSize(wxSize(width, -1));
        return box;
    };
    // The pointers come in by reference, so the call creates the two boxes and also stores them in
    // the members that Accept reads later.
    const auto time = [&](CNumSpinCtrl*& hour, CNumSpinCtrl*& minute)
    {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        hour = spin(0, 23, 0);
        minute = spin(0, 59, 0);
        sizer->Add(hour);
        sizer->Add(new wxStaticText(this, wxID_ANY, ":"), 0,
                   wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
        sizer->Add(minute);
        return sizer;
    };
    row("Start Time:", time(m_startHour, m_startMinute));
    row("End Time:", time(m_endHour, m_endMinute));
    auto* calm = new wxBoxSizer(wxHORIZONTAL);
    m_calm = spin(0, 15, 0, 120, nullptr, IDC_CALM);
    calm->Add(m_calm);
    calm->Add(new wxStaticText(this, wxID_ANY, "mph"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    row("Calm Wind Upper Limit:", calm);
    const auto monthDay = [&](wxChoice*& month, CNumSpinCtrl*& day)
    {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        month = MonthChoice(this);
        day = spin(1, 31, 1);
        sizer->Add(month);
        sizer->Add(day, 0, wxLEFT, 4);
        // The pointers are captured by value, after both controls are created, because the
        // reference parameters end with this call while the handler lives on. A change from
        // January to February lowers the day's upper limit from 31 to 29.
        month->Bind(wxEVT_CHOICE, [month, day](wxCommandEvent&)
                    { day->SetLimits(1, DaysIn2000(month->GetSelection() + 1), 1); });
        return sizer;
    };
    row("Start Month/Day:", monthDay(m_startMonth, m_startDay));
    row("End Month/Day:", monthDay(m_endMonth, m_endDay));
    top->Add(grid, 0, wxALL, 8);

    auto* years = new wxStaticBoxSizer(wxHORIZONTAL, this, "Wind Record Data Years");
    m_startYear = spin(1900, thisYear, thisYear, 140, years->GetStaticBox(), IDC_START_YEAR);
    m_endYear = spin(1900, thisYear, thisYear, 140, years->GetStaticBox(), IDC_END_YEAR);
    years->Add(new wxStaticText(years->GetStaticBox(), wxID_ANY, "Start:"), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 3);
    years->Add(m_startYear, 0, wxALL, 3);
    years->Add(new wxStaticText(years->GetStaticBox(), wxID_ANY, "End:"), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 3);
    years->Add(m_endYear, 0, wxALL, 3);
    top->Add(years, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    auto* types = new wxStaticBoxSizer(wxVERTICAL, this, "Wind Record Types");
    const char* const labels[3] = {"Ten Minute Average", "Gusts",
                                   "Both Ten Minute Average and Gusts"};
    for (int t = 0; t < 3; ++t)
    {
        // wxRB_GROUP on the first button alone starts one group of three, in which checking one
        // clears the others.
        m_windTypes[t] =
            new wxRadioButton(types->GetStaticBox(), wxID_ANY, labels[t], wxDefaultPosition,
                              wxDefaultSize, t == 0 ? wxRB_GROUP : 0);
        types->Add(m_windTypes[t], 0, wxALL, 3);
    }
    m_windTypes[0]->SetValue(true);
    top->Add(types, 0, wxEXPAND | wxALL, 8);
    m_monthly = new wxCheckBox(this, wxID_ANY, "Include Monthly Winds Summaries");
    m_rose = new wxCheckBox(this, wxID_ANY, "Generate Windrose");
    top->Add(m_monthly, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    top->Add(m_rose, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    FinishLayout(top, StandardButtons());

    // Without a working set the window is the whole year, January 1 to December 31.
    m_startMonth->SetSelection(0);
    m_endMonth->SetSelection(11);
    m_endDay->SetValue(31);
    if (ws)
    {
        const int sm = MonthFromName(ws->m_StartMonth);
        const int em = MonthFromName(ws->m_EndMonth);
        m_startMonth->SetSelection(sm - 1);
        // SetSelection sends no choice event, so the handler that adapts the day limits does not
        // run and the limits are set here, before the value. The clamp fits a stored day to its
        // month: day 31 with month 6 becomes 30, and day 0 becomes 1.
        m_startDay->SetLimits(1, DaysIn2000(sm), 1);
        m_startDay->SetValue(std::clamp(static_cast<int>(ws->m_StartDay), 1, DaysIn2000(sm)));
        m_endMonth->SetSelection(em - 1);
        m_endDay->SetLimits(1, DaysIn2000(em), 1);
        m_endDay->SetValue(std::clamp(static_cast<int>(ws->m_EndDay), 1, DaysIn2000(em)));
        // Stored years are brought into the range of the boxes: a year before 1900 shows as 1900,
        // one after the current year as the current year.
        m_startYear->SetValue(std::clamp(static_cast<int>(ws->m_StartYear), 1900, thisYear));
        m_endYear->SetValue(std::clamp(static_cast<int>(ws->m_EndYear), 1900, thisYear));
    }

    // Takes the place of the standard OK handling, so a refused entry leaves the dialog open with
    // the user's input in it.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (Accept())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

bool CFriskExportDialog::Accept()
{
    firerisk::FireRiskSettings s;
    const int thisYear = wxDateTime::Now().GetYear();
    // The months are read before the table is built because the upper bounds of the two days
    // depend on them: with February chosen, day 30 is refused.
    s.startMonth = m_startMonth->GetSelection() + 1;
    s.endMonth = m_endMonth->GetSelection() + 1;
    // Every number as typed, in the order of the dialog: text that is no whole number within the
    // field's bounds is named and nothing runs.
    const std::tuple<CNumSpinCtrl*, const char*, int, int, int*> fields[] = {
        {m_startHour, "Start Time (hour)", 0, 23, &s.startHour},
        {m_startMinute, "Start Time (minute)", 0, 59, &s.startMinute},
        {m_endHour, "End Time (hour)", 0, 23, &s.endHour},
        {m_endMinute, "End Time (minute)", 0, 59, &s.endMinute},
        {m_calm, "Calm Wind Upper Limit", 0, 15, &s.calmLimit},
        {m_startDay, "Start Month/Day (day)", 1, DaysIn2000(s.startMonth), &s.startDay},
        {m_endDay, "End Month/Day (day)", 1, DaysIn2000(s.endMonth), &s.endDay},
        {m_startYear, "Start Year", 1900, thisYear, &s.startYear},
        {m_endYear, "End Year", 1900, thisYear, &s.endYear},
    };
    for (const auto& [spin, label, low, high, target] : fields)
    {
        double value = 0;
        // The text of the edit part is checked rather than the value of the spin control, so what
        // the user typed is judged as it stands. An empty result means accepted; otherwise it is
        // the message, and the focus goes to the field at fault with its text selected for
        // retyping.
        const std::string refused = rules::ReadTypedField(
            label, low, high, true, spin->GetBuddy()->GetValue().utf8_string(), value);
        if (!refused.empty())
        {
            platform::Get().Message(refused);
            spin->GetBuddy()->SetFocus();
            spin->GetBuddy()->SelectAll();
            return false;
        }
        *target = static_cast<int>(value);
    }
    // The index of the checked button is the wind type: 0 for ten minute averages, 1 for gusts, 2
    // for both.
    for (int t = 0; t < 3; ++t)
        if (m_windTypes[t]->GetValue())
            s.windType = t;
    s.monthlySummaries = m_monthly->GetValue();
    s.windRose = m_rose->GetValue();
    // Only the years are compared, and equal years pass as a single year. A month/day window or
    // hours whose start lies after the end, such as November to February, are not refused here.
    if (s.endYear < s.startYear)
    {
        platform::Get().Message("Error: End year must be greater than or equal to start year.");
        return false;
    }
    // Assigned last, so every refusal above leaves the settings of an earlier Accept untouched.
    m_settings = s;
    return true;
}
