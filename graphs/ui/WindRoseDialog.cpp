/*
 * Lets the user choose the options of the winds report, remembers them with a saved run and runs
 * the report. The constructor fills m_options from saved values and sets the controls from it. OK
 * calls RunOK, which reads the controls back into m_options, stores them and passes them to the
 * report. Saving is secondary: if it fails, the report still runs, with an empty description. The
 * dialog closes only when the report says it is done.
 */
#include "graphs/ui/WindRoseDialog.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "runs/RunSave.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <cstdlib>

namespace
{

// The saved options of report 14, in the order they are read and stored.
const char* const kOptionNames[8] = {"wind_0_4",   "wind_4_8",  "wind_8_12",   "wind_12_16",
                                     "wind_16_20", "wind_20_0", "splitGraphs", "windsType"};
// The index is the period number shared by these labels, the check boxes, m_options.periods and
// the first six option names, so the four must keep the same order.
const char* const kPeriodLabels[winds::kHourPeriods] = {"0000 - 0300 hrs", "0400 - 0700 hrs",
                                                        "0800 - 1100 hrs", "1200 - 1500 hrs",
                                                        "1600 - 1900 hrs", "2000 - 2300 hrs"};
constexpr short kWindsReport = 14;

} // namespace

// The database and working set are kept as references and used again in RunOK, so both must
// outlive the dialog.
CWindRoseDialog::CWindRoseDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
    : CBaseDialog(parent, wxID_ANY, "Winds report options"), m_db(db), m_workingSet(workingSet)
{
    try
    {
        std::string value;
        // The first option serves as a probe: if it is not stored, the other seven are not looked
        // up and m_options keeps its own defaults.
        if (CRunSave::GetReportOption(0, kWindsReport, kOptionNames[0], &value, &m_workingSet))
        {
            // Used for options that are missing or unreadable: six periods on, split on, wind type
            // 0.
            int values[8] = {1, 1, 1, 1, 1, 1, 1, 0};
            for (int i = 0; i < 8; ++i)
                if (CRunSave::GetReportOption(0, kWindsReport, kOptionNames[i], &value,
                                              &m_workingSet))
                {
                    // A stored option is a whole number; any other text keeps the default.
                    long stored = 0;
                    // Blanks around the number are allowed: " 2 " is read as 2, while "2x" or an
                    // empty text leaves the default.
                    if (wxString::FromUTF8(value).Strip(wxString::both).ToLong(&stored))
                        values[i] = static_cast<int>(stored);
                }
            // m_options is changed only after the whole loop has run. A database error halfway
            // therefore leaves the complete defaults, not a mixture of old and new values.
            for (int p = 0; p < winds::kHourPeriods; ++p)
                m_options.periods[p] = values[p] != 0;
            m_options.split = values[6] != 0;
            // The type is used below as an index into the three radio buttons, so a stored 3 or -1
            // becomes 0.
            m_options.windType = values[7] >= 0 && values[7] <= 2 ? values[7] : 0;
        }
    }
    catch (const CDBException&)
    {
        // Without saved options the defaults stand.
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* periodBox = new wxStaticBoxSizer(wxVERTICAL, this, "Hourly Periods");
    for (int p = 0; p < winds::kHourPeriods; ++p)
    {
        m_periods[p] = new wxCheckBox(periodBox->GetStaticBox(), wxID_ANY, kPeriodLabels[p]);
        m_periods[p]->SetValue(m_options.periods[p]);
        periodBox->Add(m_periods[p], 0, wxALL, 3);
    }
    top->Add(periodBox, 0, wxEXPAND | wxALL, 6);
    m_split = new wxCheckBox(this, wxID_ANY, "Split into individual windrose graphs");
    m_split->SetValue(m_options.split);
    top->Add(m_split, 0, wxALL, 6);
    auto* typeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Wind Record Types");
    const char* const types[3] = {"Ten Minute Average", "Gusts",
                                  "Both Ten Minute Average and Gusts"};
    for (int t = 0; t < 3; ++t)
    {
        // The first button opens the group and the next two join it, so selecting one clears the
        // others.
        m_windTypes[t] =
            new wxRadioButton(typeBox->GetStaticBox(), wxID_ANY, types[t], wxDefaultPosition,
                              wxDefaultSize, t == 0 ? wxRB_GROUP : 0);
        typeBox->Add(m_windTypes[t], 0, wxALL, 3);
    }
    m_windTypes[m_options.windType]->SetValue(true);
    top->Add(typeBox, 0, wxEXPAND | wxALL, 6);
    FinishLayout(top, StandardButtons());

    // The event is not skipped, so the toolkit's own OK handling does not close the dialog. When
    // RunOK returns false it stays open with the user's choices.
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

bool CWindRoseDialog::RunOK()
{
    for (int p = 0; p < winds::kHourPeriods; ++p)
        m_options.periods[p] = m_periods[p]->GetValue();
    m_options.split = m_split->GetValue();
    // The button's index is the wind type itself, the same number that is stored and later checked
    // against 0 to 2.
    for (int t = 0; t < 3; ++t)
        if (m_windTypes[t]->GetValue())
            m_options.windType = t;

    const ClimWorkingSet ws = ClimWorkingSet::FromRow(m_workingSet);
    std::string description;
    try
    {
        CRunSave save(&m_workingSet);
        // NewRun has to succeed first: it supplies the description, and the options below are
        // stored under the current run's ID. If it refuses, nothing is saved and the report goes
        // on without a description.
        if (save.NewRun("Winds", &m_workingSet, &description))
        {
            save.SaveClimateOptions(&m_workingSet);
            save.SaveFireOptions(&m_workingSet);
            // The order must match kOptionNames, since value i is stored under name i. The
            // switches are stored as 1 or 0, which the constructor reads back as on or off.
            const int values[8] = {m_options.periods[0], m_options.periods[1], m_options.periods[2],
                                   m_options.periods[3], m_options.periods[4], m_options.periods[5],
                                   m_options.split,      m_options.windType};
            for (int i = 0; i < 8; ++i)
                save.SaveReportOption(CRunSave::s_nCurrentRunID, kWindsReport, 0, kOptionNames[i],
                                      std::to_string(values[i]), &m_workingSet);
        }
        else
            description.clear();
    }
    catch (const CDBException& e)
    {
        // An error partway ends the saving but not the report; the description is cleared because
        // the run was not fully recorded.
        platform::ShowWarning(e.GetErrorMessage());
        description.clear();
    }

    // While disabled, the dialog takes no input, so a second click on OK cannot start another
    // report during this one.
    Enable(false);
    const bool done = winds::RunWindsReport(m_db, &m_workingSet, ws, m_options, description);
    Enable(true);
    return done;
}
