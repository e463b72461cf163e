/*
 * Lets the user choose what a fire analysis counts and which of its two parts to make, stores the
 * choices in the station's options row and runs the analysis. CFireAnalysisDialog fills its
 * controls from that row and holds the cause mask as a working copy, which CFireCauseFilterDialog
 * edits. OK leads to Run, which checks the input, saves the row through SaveOptions, builds the
 * run's settings from it and passes the result on to the analysis windows. CLogitDialog shows the
 * steps while the run occupies the UI thread. A run on stick moistures needs its source set
 * beforehand through SetStickDaySource.
 */
#include "fires/ui/FireAnalysisDialog.h"

#include "db/FireSets.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "fires/FireAnalysisRun.h"
#include "fires/ui/FireAnalysisWindows.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "reports/ClimatologyOptions.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace fireui
{

namespace
{

// Index i stands for code i + 2: index 0 is code 2, index 8 is code 10. The same index picks the
// check box and its flag in CauseBoxes and CauseMask, so the order here must not change on its
// own.
const char* const kCauseLabels[9] = {
    "2 - Equipment",      "3 - Smoking",       "4 - Campfire",
    "5 - Debris Burning", "6 - Railroad",      "7 - Arson",
    "8 - Children",       "9 - Miscellaneous", "10 - User defined / Other"};

} // namespace

// ---- Cause codes ----

CFireCauseFilterDialog::CFireCauseFilterDialog(wxWindow* parent, long mask)
    : CBaseDialog(parent, wxID_ANY, "Fire Cause Codes")
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, wxID_ANY, "Human Cause Codes (normalized to ORVA)"), 0,
                 wxBOTTOM, 6);
    // The mask is split into one flag per box here and put together again by Mask, so the bit
    // layout stays inside fireopts.
    const std::array<bool, 9> checked = fireopts::CauseBoxes(mask);
    for (int i = 0; i < 9; ++i)
    {
        m_boxes[i] = new wxCheckBox(this, 1612 + i, kCauseLabels[i]);
        m_boxes[i]->SetValue(checked[i]);
        content->Add(m_boxes[i], 0, wxBOTTOM, 3);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* all = new wxButton(this, 1507, "Select All");
    auto* none = new wxButton(this, 1508, "Clear All");
    row->Add(all, 0, wxRIGHT, 6);
    row->Add(none);
    content->Add(row, 0, wxTOP, 6);
    all->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(true); });
    none->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SelectAll(false); });
    FinishLayout(content, StandardButtons());
}

// Changes the boxes on screen and nothing else; the caller's mask stays as it was until Mask is
// read after OK.
void CFireCauseFilterDialog::SelectAll(bool checked)
{
    for (wxCheckBox* box : m_boxes)
        box->SetValue(checked);
}

// Reads the live check boxes, so it has to be called while the dialog object still exists, as
// OnMore does with its local dialog.
long CFireCauseFilterDialog::Mask() const
{
    std::array<bool, 9> boxes{};
    for (int i = 0; i < 9; ++i)
        boxes[i] = m_boxes[i]->GetValue();
    return fireopts::CauseMask(boxes);
}

// ---- Progress window ----

CLogitDialog::CLogitDialog()
{
    // The style leaves out the close box, because SetStatus goes on using the window until the run
    // is over.
    m_window = new wxFrame(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY,
                           "Performing Fires Analysis", wxDefaultPosition, wxDefaultSize,
                           wxCAPTION | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_text = new wxStaticText(m_window, 1061, "", wxDefaultPosition, wxSize(280, -1));
    sizer->Add(m_text, 0, wxALL | wxEXPAND, 16);
    m_window->SetSizerAndFit(sizer);
    m_window->CentreOnParent();
    m_window->Show();
}

// Destroy instead of delete: wxWidgets puts off the deletion of a top-level window until its
// pending events are handled.
CLogitDialog::~CLogitDialog()
{
    if (m_window)
        m_window->Destroy();
}

// The run is called from a button handler, so no event loop repaints the window in the meantime.
// Update paints at once; with Refresh alone the new text could stay unseen until the run ends.
void CLogitDialog::SetStatus(const wxString& text)
{
    m_text->SetLabel(text);
    m_window->Refresh();
    m_window->Update();
}

// ---- Options ----

namespace
{
// Built at the first call, so the source can be set at any point of the start-up. Until then it is
// empty and tests false, which Run checks before a stick run.
StickDaySource& StickSource()
{
    static StickDaySource source;
    return source;
}
} // namespace

void SetStickDaySource(StickDaySource source)
{
    StickSource() = std::move(source);
}

CFireAnalysisDialog::CFireAnalysisDialog(wxWindow* parent, CCorvathSet* workingSet, bool nelson,
                                         bool nelsonTwoSticks)
    : CBaseDialog(parent, wxID_ANY, "Fire Analysis Options"), m_workingSet(workingSet),
      m_nelson(nelson), m_twoSticks(nelsonTwoSticks)
{
    // The row stays open as long as the dialog does: the controls are filled from it, SaveOptions
    // edits it and Run reads the settings back from it.
    m_options = std::make_unique<CFireOptionsSet>(workingSet->m_pDatabase);
    fireopts::OpenOrAdd(*m_options, workingSet->m_SIGStation);
    // A working copy: what the cause codes dialog changes reaches the row in SaveOptions, so
    // leaving with Cancel keeps the stored mask.
    m_mask = m_options->m_CauseFlag;

    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* causeBox = new wxStaticBoxSizer(wxVERTICAL, this, "Fire Cause");
    // wxRB_GROUP starts a new group and the next two buttons join it, so exactly one cause can be
    // chosen. The analysis type below starts a group of its own in the same way.
    m_cause[0] = new wxRadioButton(causeBox->GetStaticBox(), 1063, "Lightning", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_cause[1] = new wxRadioButton(causeBox->GetStaticBox(), 1185, "Human");
    m_cause[2] = new wxRadioButton(causeBox->GetStaticBox(), 1186, "All");
    m_more = new wxButton(causeBox->GetStaticBox(), 12995, "More");
    for (wxRadioButton* b : m_cause)
    {
        causeBox->Add(b, 0, wxALL, 3);
        b->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCauseChanged(); });
    }
    causeBox->Add(m_more, 0, wxALL, 3);
    m_more->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMore(); });
    top->Add(causeBox, 0, wxRIGHT | wxEXPAND, 8);

    auto* outputBox = new wxStaticBoxSizer(wxVERTICAL, this, "Analysis Type");
    m_output[0] = new wxRadioButton(outputBox->GetStaticBox(), 1187, "Cumulative Analysis",
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_output[1] = new wxRadioButton(outputBox->GetStaticBox(), 1188, "Probability Analysis");
    m_output[2] = new wxRadioButton(outputBox->GetStaticBox(), 1189, "Both");
    for (wxRadioButton* b : m_output)
        outputBox->Add(b, 0, wxALL, 3);
    top->Add(outputBox, 0, wxEXPAND);
    content->Add(top, 0, wxBOTTOM | wxEXPAND, 8);

    auto* sortButton = new wxButton(this, 12991, "Analysis Variable");
    sortButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSortOrder(); });
    content->Add(sortButton, 0, wxBOTTOM, 3);
    m_variable = new wxChoice(this, 1040);
    content->Add(m_variable, 0, wxBOTTOM | wxEXPAND, 8);

    auto* grid = new wxFlexGridSizer(2, 6, 8);
    // Numeric edits with up-down arrows that show the stored thresholds as stored: what is typed
    // stays as typed until OK reads it.
    auto threshold = [this](int id, long value)
    {
        CNumSpinCtrl* spin = WholeSpin(this, 1, 30000, value, id);
        spin->SetMinSize(wxSize(110, -1));
        return spin;
    };
    m_acres = threshold(1302, m_options->m_LFAcres);
    m_fires = threshold(1301, m_options->m_MFDFires);
    grid->Add(new wxStaticText(this, wxID_ANY, "Large Fire (Acres):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_acres);
    grid->Add(new wxStaticText(this, wxID_ANY, "Multi Fire Day (Fires):"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_fires);
    content->Add(grid, 0, wxBOTTOM, 8);
    m_conditional = new wxCheckBox(this, 1021, "Conditional Probability Analysis- FireDays Only");
    content->Add(m_conditional);

    // Initial values from the options row.
    m_conditional->SetValue(m_options->m_Conditional);
    FillVariables();
    // The bounds repeat those of the spin controls. They are needed here too, because Run checks
    // the typed text against them instead of taking the number the control has made of it.
    m_fields.Add(m_acres, "Large Fire (Acres)", 1, 30000, true);
    m_fields.Add(m_fires, "Multi Fire Day (Fires)", 1, 30000, true);
    (m_options->m_Cumulative    ? m_output[0]
     : m_options->m_Probability ? m_output[1]
                                : m_output[2])
        ->SetValue(true);
    (m_options->m_Lightning ? m_cause[0]
     : m_options->m_Human   ? m_cause[1]
                            : m_cause[2])
        ->SetValue(true);
    // Setting a radio button from code sends no event, so OnCauseChanged has not run yet and the
    // first state of the button is set by hand.
    m_more->Enable(m_cause[1]->GetValue());

    FinishLayout(content, StandardButtons());
    Bind(wxEVT_BUTTON, &CFireAnalysisDialog::OnOK, this, wxID_OK);
}

CFireAnalysisDialog::~CFireAnalysisDialog()
{
    if (m_options && m_options->IsOpen())
        m_options->Close();
}

// Fills the list and m_choices in the same order, so a position in the list is also the index into
// m_choices. The entry whose varId equals the stored m_VarID is selected; if none matches, the
// list has no selection and Run refuses to start.
void CFireAnalysisDialog::FillVariables()
{
    m_variable->Clear();
    m_choices = fireopts::VariableChoices(*m_workingSet->m_pDatabase,
                                          corvath::AppState().m_opts.VarSortOrder, m_nelson);
    for (size_t i = 0; i < m_choices.size(); ++i)
    {
        m_variable->Append(wxString::FromUTF8(m_choices[i].name));
        if (m_choices[i].varId == m_options->m_VarID)
            m_variable->SetSelection(static_cast<int>(i));
    }
}

// The cause codes can be opened only while Human is chosen. Switching to another cause leaves
// m_mask untouched, so the codes are still there on the way back.
void CFireAnalysisDialog::OnCauseChanged()
{
    m_more->Enable(m_cause[1]->GetValue());
}

void CFireAnalysisDialog::OnMore()
{
    CFireCauseFilterDialog dialog(this, m_mask);
    if (dialog.ShowModal() == wxID_OK)
        m_mask = dialog.Mask();
}

// Moves on to the next sort order and fills the list again in it. The order is a reference into
// the application's options, so the change outlives this dialog even when it is cancelled.
void CFireAnalysisDialog::OnSortOrder()
{
    int& order = corvath::AppState().m_opts.VarSortOrder;
    try
    {
        order = climopts::AdvanceSortOrder(*m_workingSet->m_pDatabase, order);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
        // AdvanceSortOrder threw before its result was assigned, so order still holds the old
        // value and is stepped here: 0 becomes 1, 1 becomes 2, and 2 or anything out of range
        // becomes 0.
        order = order >= 0 && order < 2 ? order + 1 : 0;
    }
    FillVariables();
    platform::Get().SetStatusText(corvath::SortOrderCaption(order));
}

// Writes the choices between Edit and Update as one change of the row. The thresholds come from
// the values Run has read; an empty optional, or a list without a selection, leaves the stored
// field alone. May throw CDBException, which Run catches.
void CFireAnalysisDialog::SaveOptions()
{
    const int selection = m_variable->GetSelection();
    m_options->Edit();
    if (selection >= 0 && selection < static_cast<int>(m_choices.size()))
        m_options->m_VarID = static_cast<unsigned char>(m_choices[selection].varId);
    if (m_acresTyped)
        m_options->m_LFAcres = static_cast<long>(*m_acresTyped);
    if (m_firesTyped)
        m_options->m_MFDFires = static_cast<long>(*m_firesTyped);
    // Stored whatever the chosen cause is, so a set of human codes survives a run for lightning.
    m_options->m_CauseFlag = m_mask;
    m_options->m_Cumulative = m_output[0]->GetValue();
    m_options->m_Probability = m_output[1]->GetValue();
    m_options->m_Both = m_output[2]->GetValue();
    m_options->m_Lightning = m_cause[0]->GetValue();
    m_options->m_Human = m_cause[1]->GetValue();
    m_options->m_All = m_cause[2]->GetValue();
    m_options->m_Conditional = m_conditional->GetValue();
    m_options->Update();
}

// Returns false after any refusal or failure, which keeps the dialog open for another try. The
// checks come before SaveOptions, so refused input changes nothing in the row; once saved, the
// options stay even if the analysis then fails.
bool CFireAnalysisDialog::Run()
{
    platform::BusyCursor busy;
    if (m_nelson && !StickSource())
    {
        platform::ShowError(
            "The Nelson dead fuel moisture model is not available in this version.");
        return false;
    }
    const int selection = m_variable->GetSelection();
    if (selection < 0 || selection >= static_cast<int>(m_choices.size()))
    {
        platform::ShowError("ERROR: No analysis variable selected.\n");
        return false;
    }
    // The two thresholds as typed: a text that is no number or a value beyond the field's
    // bounds is refused here, not cut to a bound or left at the old value by the spin control.
    if (!m_fields.Read(m_acres, m_acresTyped) || !m_fields.Read(m_fires, m_firesTyped))
        return false;
    try
    {
        SaveOptions();
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return false;
    }

    FireAnalysisSettings settings;
    // Read from the row just saved, so the run counts days by the same values that the next
    // opening of the dialog will show.
    settings.days = FireDayOptions::FromRow(*m_options);
    settings.causeMask = m_mask;
    // Each part is switched off by the other part's exclusive button. Cumulative gives probability
    // false and cumulative true, Probability the reverse, and Both leaves the two true.
    settings.probability = !m_output[0]->GetValue();
    settings.cumulative = !m_output[1]->GetValue();
    settings.maxMissing = corvath::AppState().m_nMaxMissingWx;
    settings.folder = corvath::AppState().m_strDatabaseFolder;
    // Without a database folder in the application state, the files go next to the working set's
    // database.
    if (settings.folder.empty())
        settings.folder =
            std::filesystem::path(m_workingSet->m_pDatabase->GetDatabasePathName()).parent_path();
    // A run on stick moistures is not recorded; it gets a callback instead that fetches its day
    // values through the source set by the application.
    if (!m_nelson)
        RecordRun(m_workingSet, settings.days.varId, settings.days.conditional);
    else
        settings.stickDays = [this](CCorvathSet& ws, int varId)
        { return StickSource()(this, ws, varId, m_twoSticks); };

    FireAnalysisResult result;
    // Created at the first status text, so a run that stops before reporting a step shows no
    // window.
    std::unique_ptr<CLogitDialog> progress;
    try
    {
        // Keeps the dialog from taking input, such as a second OK, while the run is under way. It
        // is enabled again on both ways out, before any message is shown.
        Enable(false);
        result = RunFireAnalysis(m_workingSet->m_pDatabase, *m_workingSet, settings, nullptr,
                                 [&progress](const std::string& text)
                                 {
                                     if (!progress)
                                         progress = std::make_unique<CLogitDialog>();
                                     progress->SetStatus(wxString::FromUTF8(text));
                                 });
        Enable(true);
    }
    catch (const CDBException& e)
    {
        Enable(true);
        progress.reset();
        platform::ShowError(e.GetErrorMessage());
        return false;
    }
    progress.reset();
    if (result.status == FireAnalysisStatus::NoFires)
    {
        platform::ShowError("No fires found.\nSet fire associations, adjust working set dates,\nor "
                            "import fires.");
        return false;
    }
    // Any other unfinished status ends here without a message from this dialog.
    if (result.status != FireAnalysisStatus::Done)
        return false;
    // The analysis stands without its list of discarded fires; what kept the list from being
    // written (a name taken by a link or by a file the program did not write) is said.
    if (!result.counts.discardsProblem.empty())
        platform::ShowWarning(result.counts.discardsProblem);

    // Stays empty when only the cumulative part was made. After WriteAnalysisReport an empty path
    // means that writing failed.
    std::filesystem::path report;
    if (result.probability)
    {
        report = result.probability->WriteAnalysisReport(settings.folder, m_nelson, m_twoSticks);
        if (report.empty())
        {
            platform::ShowError(
                platform::WriteFailureText("The fires analysis report could not be written in " +
                                               settings.folder.string() + ".",
                                           LastTempReportError(), settings.folder.string()));
            return false;
        }
    }
    // Moves the analyses out of result into the window documents, so result.probability and
    // result.cumulative must not be used after this call.
    OpenFireAnalysisWindows(wxDocManager::GetDocumentManager(), result, report,
                            m_options->m_SIGStation);
    return true;
}

// Ends the dialog only when the windows were opened; the base class's own OK handling is not
// called, so a refused run leaves it on screen.
void CFireAnalysisDialog::OnOK(wxCommandEvent&)
{
    if (Run())
        EndModal(wxID_OK);
}

} // namespace fireui
