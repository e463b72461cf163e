/*
 * Runs the projections window, in which typed or generated weather rows become projected
 * fire-danger outputs. The input grid's text is the store of the weather; it is parsed into
 * InputDay rows whenever a day is added, a calculation runs or a report is written. A successful
 * calculation fills m_outputs, and the output grid, the report and the graph overlay are all fed
 * from that list, including numbers edited by hand. The options decide which output columns are
 * visible, and at least one must be visible before results can be shown, reported or graphed.
 * Closing removes the run's state files before the window is destroyed.
 */
#include "projections/ui/ForecastDialog.h"

#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "engine/TempReport.h"
#include "graphs/ui/GraphWindow.h"
#include "gui/DateBox.h"
#include "gui/core/AppState.h"
#include "platform/FieldText.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "projections/Forecast.h"
#include "projections/ui/ForecastGraphsDialog.h"
#include "projections/ui/ForecastOptionsDialog.h"
#include "reports/SeasonReport.h"
#include "reports/SeasonReports.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <cmath>
#include <cstdio>

using namespace projection;

namespace
{

// The length limit of snprintf cuts an extremely long number instead of writing past the buffer.
// With one decimal, 12.345 gives "12.3".
std::string Fixed(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// SetInputRow puts this text into the date cell and InputRows parses it again, so the format must
// stay one that fieldtext::Date reads.
std::string DateText(const COleDateTime& date)
{
    return date.Format("%m/%d/%Y");
}

} // namespace

// The grid starts without rows; the dialog appends them later. wxWANTS_CHARS keeps keys such as
// Tab and Enter from being taken by the dialog's navigation, and Tab_Wrap then carries Tab from
// the end of a row to the next row.
FxGrid::FxGrid(wxWindow* parent, wxWindowID id, int columns)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_SUNKEN)
{
    CreateGrid(0, columns);
    HideRowLabels();
    SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetTabBehaviour(Tab_Wrap);
    EnableDragRowSize(false);
}

// The order of the steps matters: the sizer is fitted before column widths are taken from the
// grids, and the options are loaded before the output columns are shown or hidden by them. A null
// working set is accepted and kept as null, in which case OpenGraphs makes no run.
CForecastDialog::CForecastDialog(wxWindow* parent, CCorvathSet* workingSet,
                                 std::shared_ptr<CClimAnalysis> analysis,
                                 std::function<void()> onGone)
    : CBaseDialog(parent, IDD, "Fire Danger Projections", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_workingSet(workingSet ? CopyOfRun(*workingSet) : nullptr),
      m_projection(std::move(analysis)), m_onGone(std::move(onGone))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* dateRow = new wxBoxSizer(wxHORIZONTAL);
    dateRow->Add(new wxStaticText(this, wxID_ANY, "Start Date:"), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_startDate = new CDateBox(this, IDC_START_DATE, "Start Date");
    dateRow->Add(m_startDate, 0, wxALIGN_CENTER_VERTICAL);
    dateRow->AddStretchSpacer();
    auto* options = new wxButton(this, IDC_OPTIONS, "Options >>>");
    dateRow->Add(options);
    top->Add(dateRow, 0, wxEXPAND | wxALL, 8);

    top->Add(new wxStaticText(this, wxID_ANY, "Input Records:"), 0, wxLEFT | wxRIGHT, 8);
    auto* inputRow = new wxBoxSizer(wxHORIZONTAL);
    m_input = new FxGrid(this, IDC_INPUT_GRID, kInputColumns);
    m_input->SetMinSize(wxSize(980, 170));
    inputRow->Add(m_input, 1, wxEXPAND);
    auto* dayButtons = new wxBoxSizer(wxVERTICAL);
    auto* addDay = new wxButton(this, IDC_ADD_DAY, "Add Day");
    auto* removeDay = new wxButton(this, IDC_REMOVE_DAY, "Remove Last Day");
    auto* calculate = new wxButton(this, IDC_CALCULATE, "Calculate");
    dayButtons->Add(addDay, 0, wxEXPAND | wxBOTTOM, 4);
    dayButtons->Add(removeDay, 0, wxEXPAND | wxBOTTOM, 16);
    dayButtons->Add(calculate, 0, wxEXPAND);
    inputRow->Add(dayButtons, 0, wxLEFT, 8);
    top->Add(inputRow, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    top->Add(new wxStaticText(this, wxID_ANY, "Calculated Output:"), 0, wxLEFT | wxRIGHT, 8);
    m_output = new FxGrid(this, IDC_OUTPUT_GRID, kOutputColumns);
    m_output->SetMinSize(wxSize(980, 170));
    top->Add(m_output, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer();
    m_reports = new wxButton(this, IDC_REPORTS, "Reports && Graphs");
    // There is nothing to report yet; OnCalculate enables the button once it has output rows.
    m_reports->Disable();
    bottom->Add(m_reports, 0, wxRIGHT, 8);
    bottom->Add(new wxButton(this, wxID_CANCEL, "Close"));
    top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);

    // The columns: widths from the grids' client width, as the window first shows them.
    const int inputWidth = 2 * (m_input->GetClientSize().GetWidth() / 22);
    for (int c = 0; c < kInputColumns; ++c)
    {
        m_input->SetColLabelValue(c, InputColumnHeading(c));
        // The integer division comes before the doubling: a client width of 980 gives 980 / 22 =
        // 44, so each column is 88 wide.
        m_input->SetColSize(c, inputWidth);
        // Each column needs an attribute object of its own, because SetColAttr takes over the
        // reference passed to it.
        wxGridCellAttr* attr = new wxGridCellAttr;
        attr->SetAlignment(c == 0 ? wxALIGN_LEFT : wxALIGN_RIGHT, wxALIGN_CENTER);
        m_input->SetColAttr(c, attr);
    }
    // For a client width of 980 the date column gets 2 * 65 = 130 and the others 65;
    // ApplyOutputColumns then sets the width of the shown ones again.
    const int outputWidth = 2 * (m_output->GetClientSize().GetWidth() / 15);
    for (int c = 0; c < kOutputColumns; ++c)
    {
        m_output->SetColLabelValue(c, OutputColumnHeading(c));
        m_output->SetColSize(c, c == 0 ? outputWidth : m_input->GetClientSize().GetWidth() / 15);
        wxGridCellAttr* attr = new wxGridCellAttr;
        attr->SetAlignment(c == 0 ? wxALIGN_LEFT : wxALIGN_RIGHT, wxALIGN_CENTER);
        m_output->SetColAttr(c, attr);
    }

    SetStartDate(m_projection.DefaultStartDate());
    // A database error here does not keep the window from opening: it goes on with the settings
    // read so far and the defaults for the rest.
    try
    {
        m_options.Load(*m_projection.Analysis().Database());
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }
    ApplyOutputColumns();
    // A change in either table reads both again, since ReadOptions replaces the whole record.
    m_watch.Watch(m_projection.Analysis().Database(), {"cvrFxOpts", "cvrFxVars"},
                  [this](const RowChange&) { ReadOptions(); });
    // The greenness and season columns are inputs of the 1988 model only.
    if (!m_projection.Uses1988Model())
        for (int c = kInHerb; c <= kInSeason; ++c)
            m_input->HideCol(c);

    addDay->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddDay(); });
    removeDay->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveLastDay(); });
    options->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOptions(); });
    calculate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCalculate(); });
    m_reports->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReportsAndGraphs(); });
    // The Close button and the title bar both end in CloseWindow, so the state files are removed
    // either way.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CloseWindow(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseWindow(); });
    // SetCellValue does not raise this event, so filling the grid or restoring a refused cell does
    // not call the handler again.
    m_output->Bind(wxEVT_GRID_CELL_CHANGED, &CForecastDialog::OnOutputEdited, this);
}

// The callback runs from the destructor, so the owner hears of the window's real end and not of
// the earlier request to close it.
CForecastDialog::~CForecastDialog()
{
    if (m_onGone)
        m_onGone();
}

// wxDateTime counts months from 0 and COleDateTime from 1, so March passes as 2. An invalid date
// leaves the box as it is.
void CForecastDialog::SetStartDate(const COleDateTime& date)
{
    if (date.IsValid())
        m_startDate->SetDate(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(date.GetDay()),
                                        static_cast<wxDateTime::Month>(date.GetMonth() - 1),
                                        date.GetYear()));
}

// The reverse of SetStartDate: the month gets its 1 back and the time is midnight. A box without a
// valid date gives the null date, which callers must test for.
COleDateTime CForecastDialog::StartDate() const
{
    const wxDateTime d = m_startDate->Date();
    if (!d.IsValid())
        return COleDateTime::Null();
    return COleDateTime(d.GetYear(), d.GetMonth() + 1, d.GetDay(), 0, 0, 0);
}

namespace
{
const char* const kNoOutputColumns =
    "ERROR: No output columns are chosen.\nChoose the outputs to calculate under Options >>>, "
    "Output Columns.";
} // namespace

// Column 0, the date, is outside the loop and stays visible. Hiding a column loses no result,
// because m_outputs and the grid cells keep the values of hidden columns too. The width is taken
// from the input grid, with 60 as the fallback when that grid has no usable width.
void CForecastDialog::ApplyOutputColumns()
{
    const int width = m_input->GetClientSize().GetWidth() / 15;
    const auto& list = m_options.m_varIDs;
    for (int c = 1; c < kOutputColumns; ++c)
    {
        const bool shown = std::find(list.begin(), list.end(), OutputColumnVarID(c)) != list.end();
        if (shown)
        {
            m_output->ShowCol(c);
            m_output->SetColSize(c, width > 0 ? width : 60);
        }
        else
            m_output->HideCol(c);
    }
    m_output->ForceRefresh();
}

// An absent value is written as an empty cell and not as 0, so InputRows can tell the two apart
// later. Numbers are rounded to the column's decimals here, and since the cell text is what gets
// read back, any further digits do not reach the calculation.
void CForecastDialog::SetInputRow(int row, const InputDay& day)
{
    if (day.date)
        m_input->SetCellValue(row, kInDate, DateText(*day.date));
    for (int c = 1; c < kInputColumns; ++c)
        m_input->SetCellValue(row, c,
                              day.values[c - 1] ? Fixed(*day.values[c - 1], InputColumnDecimals(c))
                                                : std::string());
}

// Reads the cells as they stand, so a caller that needs text still in an open cell editor must
// save it with SaveEditControlValue first. For each row the first refused cell is remembered with
// its text, and later refusals in that row do not replace it.
std::vector<InputDay> CForecastDialog::InputRows() const
{
    std::vector<InputDay> rows;
    for (int r = 0; r < m_input->GetNumberRows(); ++r)
    {
        InputDay day;
        // The date by the rule of every typed date; a text that is no date stops the
        // calculation with a message naming the row's date.
        day.dateText = m_input->GetCellValue(r, kInDate).utf8_string();
        int year = 0, month = 0, dayOfMonth = 0;
        // When the text is no date, day.date stays empty while dateText keeps what was typed for
        // the message.
        if (fieldtext::Date(day.dateText, year, month, dayOfMonth))
            day.date = COleDateTime(year, month, dayOfMonth, 0, 0, 0);
        for (int c = 1; c < kInputColumns; ++c)
        {
            const std::string cell = m_input->GetCellValue(r, c).utf8_string();
            // A cell that is not a number within its column's bounds stops the calculation with
            // a message naming it; it is never read from its leading digits.
            if (!ReadInputCell(c, cell, day.values[c - 1]).empty() && day.textColumn == 0)
            {
                day.textColumn = c;
                day.text = cell;
            }
        }
        rows.push_back(day);
    }
    return rows;
}

void CForecastDialog::OnAddDay()
{
    // Puts a value still being typed into its cell, so that a new day copied from the previous row
    // sees it.
    m_input->SaveEditControlValue();
    // The start date as typed, refused with a message naming it when it is no date.
    wxDateTime start;
    if (!m_startDate->Read(start))
        return;
    // The new date is the start date plus the number of rows, whatever the last row's date cell
    // says: a start of 07/30 with three rows gives 08/02.
    const int n = m_input->GetNumberRows();
    const COleDateTime day =
        COleDateTime(start.GetYear(), start.GetMonth() + 1, start.GetDay(), 0, 0, 0) +
        COleDateTimeSpan(static_cast<double>(n));
    std::vector<InputDay> rows;
    if (n > 0)
        rows = InputRows();
    // The pointer refers into the local rows, which outlive the call; it is null for the first
    // day.
    const InputDay added = m_projection.NewDay(day, n > 0 ? &rows.back() : nullptr, m_options);
    // The row must exist before SetInputRow writes to it; its index is the old row count n.
    m_input->AppendRows(1);
    SetInputRow(n, added);
    m_input->MakeCellVisible(n, 0);
    m_input->ForceRefresh();
    // A day whose period holds no history of a weather value gets no value from it: the cells
    // stay empty and the day is named, so that its weather is typed rather than taken as 0.
    if (m_options.AddType == CProjectionOptions::kHistoricPercentiles)
    {
        // The check covers temperature, humidity and wind. Empty rain cells are not named, since
        // the calculation accepts them as no rain.
        std::string empty;
        for (int c = kInTemp; c <= kInWind; ++c)
            if (!added.values[c - 1])
                empty += std::string(empty.empty() ? "" : ", ") + InputColumnHeading(c);
        if (!empty.empty())
            platform::ShowWarning("No history for " + DateText(day) +
                                  ": the climatology run holds no values of its period for " +
                                  empty +
                                  ", so those cells are left empty. Type the day's weather "
                                  "before Calculate.");
    }
}

void CForecastDialog::OnRemoveLastDay()
{
    const int n = m_input->GetNumberRows();
    if (n > 0)
    {
        // The editor is closed first, so that it is not left open on a row that is about to go.
        if (m_input->IsCellEditControlEnabled())
            m_input->DisableCellEditControl();
        m_input->DeleteRows(n - 1, 1);
    }
    if (m_input->GetNumberRows() <= 1)
        m_reports->Disable();
}

void CForecastDialog::ReadOptions()
{
    // Load appends to the variable list, so it needs an empty record. Copying after it has
    // finished also means that an exception leaves m_options unchanged.
    CProjectionOptions stored;
    stored.Load(*m_projection.Analysis().Database());
    m_options.Copy(stored);
    ApplyOutputColumns();
}

void CForecastDialog::OnOptions()
{
    // This snapshot from before the dialog is what SaveChanges compares with to find the edited
    // settings.
    const CProjectionOptions read = m_options;
    CForecastOptionsDialog dialog(this, m_options, m_projection.Analysis().Database());
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Only what was changed in the dialog is stored, onto the options as stored now.
    try
    {
        // Other windows are told only when something was written.
        if (m_options.SaveChanges(*m_projection.Analysis().Database(), read))
        {
            m_watch.Tell("cvrFxOpts");
            m_watch.Tell("cvrFxVars");
        }
        // Runs even when nothing was changed here, and so brings in settings that were stored from
        // elsewhere meanwhile.
        ReadOptions();
    }
    catch (const CDBException& e)
    {
        // Storing or reading back failed, but the window still shows the columns according to the
        // options it holds in memory.
        ApplyOutputColumns();
        platform::ShowError("The projection options could not be stored:\n" + e.GetErrorMessage());
    }
}

// Returns true only after m_outputs has been replaced and shown. On each failure the earlier
// outputs stay, both in the grid and for the report.
bool CForecastDialog::OnCalculate()
{
    m_input->SaveEditControlValue();
    wxBusyCursor busy;
    const std::vector<InputDay> rows = InputRows();
    CalculateResult result;
    try
    {
        result = m_projection.Calculate(rows);
    }
    catch (const CDBException& e)
    {
        // A database error is turned into a failed result, so it takes the same path as a refused
        // row.
        result.ok = false;
        result.error = e.GetErrorMessage();
    }
    if (!result.ok)
    {
        platform::ShowError(result.error);
        return false;
    }
    // Without an output column the grid would show dates alone.
    if (!AnyOutputColumnShown())
    {
        // Checked after the calculation, so a faulty input row is reported before missing columns
        // are.
        platform::ShowError(kNoOutputColumns);
        return false;
    }
    // Only the days are moved out; the note in the same result is still read below.
    m_outputs = std::move(result.days);
    ShowOutputs();
    if (!m_outputs.empty())
        m_reports->Enable();
    // The note about members left out appears once per window, not at each Calculate.
    if (!result.note.empty() && !m_noteShown)
    {
        m_noteShown = true;
        platform::ShowInfo(result.note);
    }
    return true;
}

// Grid row r shows m_outputs[r], and OnOutputEdited relies on that match. Hidden columns are
// filled as well, so a column chosen later under Options shows its values without a new
// calculation. The date has no slot in values, hence c - 1.
void CForecastDialog::ShowOutputs()
{
    if (m_output->GetNumberRows() > 0)
        m_output->DeleteRows(0, m_output->GetNumberRows());
    m_output->AppendRows(static_cast<int>(m_outputs.size()));
    for (std::size_t r = 0; r < m_outputs.size(); ++r)
    {
        const int row = static_cast<int>(r);
        m_output->SetCellValue(row, 0, DateText(m_outputs[r].date));
        for (int c = 1; c < kOutputColumns; ++c)
            m_output->SetCellValue(row, c,
                                   Fixed(m_outputs[r].values[c - 1], OutputColumnDecimals(c)));
    }
    m_output->ForceRefresh();
}

void CForecastDialog::OnOutputEdited(wxGridEvent& event)
{
    // An edited output is read back as a number (a date cell as a date).
    const int row = event.GetRow(), col = event.GetCol();
    // An event for a row without an entry in m_outputs is ignored, so the indexing below stays in
    // range.
    if (row < 0 || row >= static_cast<int>(m_outputs.size()))
        return;
    const std::string text = m_output->GetCellValue(row, col).utf8_string();
    if (col == 0)
    {
        // A date by the rule of every typed date; anything else is refused by name and the cell
        // shows the row's date again.
        int year = 0, month = 0, day = 0;
        const std::string problem = rules::ReadTypedDate(
            "Date of output row " + std::to_string(row + 1), text, year, month, day);
        if (!problem.empty())
        {
            m_output->SetCellValue(row, 0, DateText(m_outputs[static_cast<std::size_t>(row)].date));
            platform::ShowError(problem);
            return;
        }
        // The typed date is stored with the time 14:00, the same hour that OpenGraphs gives its
        // forecast dates.
        m_outputs[static_cast<std::size_t>(row)].date = COleDateTime(year, month, day, 14, 0, 0);
        return;
    }
    // A number read whole; anything else (an empty cell included) is refused by name and the
    // cell shows the output again.
    double& output = m_outputs[static_cast<std::size_t>(row)].values[static_cast<std::size_t>(col - 1)];
    double value = 0;
    // Infinity and NaN are refused even if they parse as numbers. The cell then goes back to the
    // stored value in the column's decimals.
    if (rules::ReadNumber(text, value) != rules::Typed::Number || !std::isfinite(value))
    {
        m_output->SetCellValue(row, col, Fixed(output, OutputColumnDecimals(col)));
        const std::string typed = rules::TrimBlanks(text);
        platform::ShowError(std::string(OutputColumnHeading(col)) + " of output row " +
                            std::to_string(row + 1) +
                            (typed.empty() ? std::string(" is empty.")
                                           : ": \"" + fieldtext::Shown(typed) + "\" is not a number.") +
                            " Type a number.");
        return;
    }
    // output refers into m_outputs, so the report and graphs use the edited number until the next
    // Calculate replaces the list. It is kept as typed, without rounding to the column's decimals.
    output = value;
}

void CForecastDialog::CloseWindow()
{
    // Must come before Destroy, because the deletion needs the projection that this window owns.
    m_projection.DeleteStateFiles();
    Destroy();
}

// The weather is read from the grid as it stands now, while the outputs are those of the last
// Calculate with any edits. A nonzero return of WriteTempReportFile is the error number used in
// the message.
bool CForecastDialog::WriteProjectionReport()
{
    wxBusyCursor busy;
    CClimAnalysis& a = m_projection.Analysis();
    std::filesystem::path path;
    if (const int error = WriteTempReportFile(
            a.DatabaseFolder(), m_projection.ReportText(InputRows(), m_outputs, m_options), path))
    {
        platform::ShowError(platform::WriteFailureText(
            "The projection report could not be written to " + path.string() + ".", error,
            path.string()));
        return false;
    }
    return reports::OpenReportWindow(path, m_projection.Key() + " - Fire Danger Projection");
}

// Makes a new climatology run for the chosen variables, opens their graphs in one shared document
// and lays the projected days over them. With no ids it returns true, as there is nothing to do;
// false tells OnReportsAndGraphs to stop before the report and the closing.
bool CForecastDialog::OpenGraphs(const std::vector<int>& ids)
{
    if (ids.empty())
        return true;
    CDatabase* db = m_projection.Analysis().Database();
    auto analysis = std::make_shared<CClimAnalysis>(db);
    analysis->SetVornex(&corvath::AppState().m_Vornex);
    // The window takes no input during the run, so the user cannot close it or start a second run.
    // Enable follows the catch block and is therefore also reached after a database error.
    Disable();
    // Starts as an error, so that an exception, which skips the assignment, still fails the
    // kClimDone test.
    int result = kClimDatabaseError;
    try
    {
        result = m_workingSet ? analysis->Run(ids, *m_workingSet) : kClimNoData;
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    Enable();
    if (result != kClimDone)
        return false;

    // The projection is the first overlay line of the graphs.
    corvath::ProgramOptions& program = corvath::AppState().m_opts;
    const COleDateTime start = StartDate();
    // The year comes from the start date box; when that holds no date, the first projected day
    // gives it.
    program.OverlayYear[0] = start.IsValid() || m_outputs.empty()
                                 ? start.GetYear()
                                 : m_outputs.front().date.GetYear();
    program.OverlayColor[0] = 0xFF00FF; // magenta
    program.OverlayWidth[0] = 1;
    program.OverlayStyle[0] = 0;

    // Null for the first graph. What ShowStatisticsGraph returns is passed into the next request,
    // which ties the graphs to the same document.
    void* document = nullptr;
    for (int id : ids)
    {
        try
        {
            CClimateSet row(db);
            char filter[32];
            // The ids passed in are one less than the table's VarID: id 11 looks up VarID 12, and
            // request.variable takes the 1 off again. An id without a row is skipped, and a
            // database error on one graph is shown without stopping the others.
            std::snprintf(filter, sizeof filter, "[VarID] = %d", id + 1);
            row.m_strFilter = filter;
            row.Open();
            if (row.IsEOF())
                continue;
            reports::StatisticsGraphRequest request;
            request.analysis = analysis;
            request.variable = row.m_VarID - 1;
            request.optionType = static_cast<int>(row.m_OptionType);
            request.name = row.m_VariableName;
            request.shortName = row.m_ShortName;
            request.criticalPercentile = row.m_CriticalPercentile;
            request.criticalPercentile2 = row.m_CriticalPercentile2;
            request.document = document;
            document = reports::ShowStatisticsGraph(request);
        }
        catch (const CDBException& e)
        {
            platform::ShowError(e.GetErrorMessage());
        }
    }
    auto* doc = static_cast<CPeriodDoc*>(document);
    if (!doc || !doc->Run())
        return false;

    // The projected days on the graphs' run.
    CForecast forecast;
    const int days = static_cast<int>(m_outputs.size());
    // Must come before the loops, which write into m_dates and m_values by index.
    forecast.SetDates(days, ids);
    forecast.m_lineColor = m_options.LineColor;
    forecast.m_lineWidth = m_options.LineWidth;
    forecast.m_lineStyle = m_options.LineStyle;
    for (int b = 0; b < days; ++b)
    {
        const COleDateTime& d = m_outputs[static_cast<std::size_t>(b)].date;
        // Gives each forecast date the same time of day, whatever time the output row carried.
        forecast.m_dates[static_cast<std::size_t>(b)] =
            COleDateTime(d.GetYear(), d.GetMonth(), d.GetDay(), 14, 0, 0);
        // Finds the output column of each variable by VarID: id 11 means VarID 12, which is column
        // 1, so the value comes from values[0].
        for (int id : ids)
            for (int c = 1; c < kOutputColumns; ++c)
                if (OutputColumnVarID(c) == id + 1)
                    forecast.m_values[static_cast<std::size_t>(id)][static_cast<std::size_t>(b)] =
                        m_outputs[static_cast<std::size_t>(b)]
                            .values[static_cast<std::size_t>(c - 1)];
    }
    // Needs the dates and values filled in above and the periods of the finished run;
    // m_periodMeans is read only after it.
    forecast.SummarizeByPeriod(*analysis);
    graphs::CGraphRun& run = *doc->Run();
    // Removes projections already on the run, so the same lines are not added twice.
    run.projections.clear();
    for (int id : ids)
    {
        const auto& means = forecast.m_periodMeans[static_cast<std::size_t>(id)];
        // A variable without period means gets no projection line.
        if (forecast.m_nPeriods <= 0 || means.empty())
            continue;
        graphs::GraphProjection p;
        p.variable = id;
        p.firstPeriod = forecast.m_nFirstPeriod;
        p.means = means;
        p.dailyValues = forecast.m_values[static_cast<std::size_t>(id)];
        p.singlePeriod = forecast.m_bFirstPeriodPartial != 0;
        p.colour = forecast.m_lineColor;
        run.projections.push_back(std::move(p));
    }
    // The views are refreshed once, after the last projection has been added.
    doc->UpdateAllViews();
    return true;
}

// Asks the grid and not the options list, so a list whose VarIDs match no output column counts as
// nothing shown.
bool CForecastDialog::AnyOutputColumnShown() const
{
    for (int c = 1; c < kOutputColumns; ++c)
        if (m_output->IsColShown(c))
            return true;
    return false;
}

void CForecastDialog::OnReportsAndGraphs()
{
    // Saves a cell still being edited, because the report reads the input grid again.
    m_input->SaveEditControlValue();
    // Output columns taken away under Options after a Calculate: nothing to graph or report.
    if (!AnyOutputColumnShown())
    {
        platform::ShowError(kNoOutputColumns);
        return;
    }
    // Offers the picker the visible columns alone, each as its heading with its VarID.
    std::vector<std::pair<std::string, int>> available;
    for (int c = 1; c < kOutputColumns; ++c)
        if (m_output->IsColShown(c))
            available.emplace_back(OutputColumnHeading(c), OutputColumnVarID(c));
    CForcastGraphsDialog picker(this, available);
    if (picker.ShowModal() != wxID_OK)
        return;
    // A failed graph step ends here, so neither the report nor the closing follows.
    if (!picker.m_ids.empty() && !OpenGraphs(picker.m_ids))
        return;
    if (picker.m_bGenerateReport)
        WriteProjectionReport();
    // Closing waits until this handler has returned: the picker is a child of this window living
    // on the stack, and must be gone before its parent is destroyed.
    if (picker.m_bCloseWindow)
        CallAfter([this] { CloseWindow(); });
}
