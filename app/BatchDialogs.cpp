/*
 * Runs the dialogs with which a user selects batch candidates and edits the working set and fire
 * options of a data set. Constructors build the controls and fill them from stored rows; OK or Run
 * then reads the controls back, checks them and either keeps the dialog open or ends it. The two
 * editing dialogs compare the input with what was stored or shown, write when something differs,
 * and end with wxID_OK after a write but wxID_CANCEL when nothing changed. Number boxes are read
 * from their text, so that a wrong entry can be reported as typed.
 */
#include "app/BatchDialogs.h"

#include "app/CorvathView.h"
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "db/RowNotices.h"
#include "db/StationSets.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "engine/RawClim.h"
#include "engine/WeatherFunctions.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace
{
// The order matters, since position plus one is the month number. The spelling matters too:
// ReadValues hands the selected text itself on as the month.
const char* const kMonths[12] = {"January",   "February", "March",    "April",
                                 "May",       "June",     "July",     "August",
                                 "September", "October",  "November", "December"};
// These labels double as values: SetValues looks up the stored period length among them and
// ReadValues returns the selected label unchanged, "28 (Monthly)" included.
const char* const kPeriods[] = {"1", "2", "3", "4",  "5",  "6",
                                "7", "8", "9", "10", "15", "28 (Monthly)"};

wxChoice* MonthChoice(wxWindow* parent, const std::string& month)
{
    auto* choice = new wxChoice(parent, wxID_ANY);
    for (const char* m : kMonths)
        choice->Append(m);
    // Month numbers start at 1 and choice positions at 0, so "March", month 3, selects position 2.
    choice->SetSelection(MonthFromName(month) - 1);
    return choice;
}
} // namespace

// ---- selection ----------------------------------------------------------------------------

CQuickBatchDialog::CQuickBatchDialog(wxWindow* parent, CDatabase& db, Runner run)
    : CBaseDialog(parent, wxID_ANY, "Select SIGS / Stations", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_run(std::move(run))
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, wxID_ANY, "SIGs/Stations"), 0, wxBOTTOM, 4);
    m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxSize(520, 300));
    m_grid->CreateGrid(0, 3);
    m_grid->SetRowLabelSize(0);
    m_grid->SetColLabelValue(0, "Run");
    m_grid->SetColLabelValue(1, "Station");
    m_grid->SetColLabelValue(2, "Name");
    // Integer division gives 86, so the columns start at 86, 86 and 4 * 86 - 4 = 340. Their sum of
    // 512 stays within the 520 pixels of the grid.
    const int sixth = 520 / 6;
    m_grid->SetColSize(0, sixth);
    m_grid->SetColSize(1, sixth);
    m_grid->SetColSize(2, 4 * sixth - 4);
    auto* check = new wxGridCellAttr;
    check->SetEditor(new wxGridCellBoolEditor);
    check->SetRenderer(new wxGridCellBoolRenderer);
    check->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->SetColAttr(0, check);
    auto* readOnly = new wxGridCellAttr;
    readOnly->SetReadOnly();
    m_grid->SetColAttr(1, readOnly);
    // SetColAttr takes over the caller's reference to the attribute. The second column therefore
    // gets a clone; passing the same pointer twice would release one reference two times.
    m_grid->SetColAttr(2, readOnly->Clone());
    m_grid->SetTabBehaviour(wxGrid::Tab_Wrap);
    // One click on a Run box ticks or clears it, whichever cell was current.
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK,
                 [this](wxGridEvent& e)
                 {
                     if (e.GetCol() != 0 || e.GetRow() < 0)
                     {
                         // Clicks outside the Run column go on to the grid's own handling. A click
                         // on a Run box is not skipped, so the grid neither moves the cursor nor
                         // starts an editor for it, and the handler does the work itself.
                         e.Skip();
                         return;
                     }
                     // Closing an open editor stores its value first. Left open, it could write
                     // its old state over the toggled cell later.
                     if (m_grid->IsCellEditControlEnabled())
                         m_grid->DisableCellEditControl();
                     m_grid->SetGridCursor(e.GetRow(), 0);
                     const bool ticked = m_grid->GetCellValue(e.GetRow(), 0) == "1";
                     m_grid->SetCellValue(e.GetRow(), 0, ticked ? "0" : "1");
                 });
    content->Add(m_grid, 1, wxEXPAND);
    m_hourly = new wxCheckBox(this, wxID_ANY, "Include Hourly Data");
    m_hourly->Hide(); // the interactive batch compiles daily data only
    content->Add(m_hourly, 0, wxTOP, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* runButton = new wxButton(this, wxID_OK, "Run");
    buttons->AddStretchSpacer();
    buttons->Add(runButton, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    // The handler does not skip the event, so the standard wxID_OK handling of the dialog does not
    // close it; OnRun decides whether it ends.
    runButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRun(); });
    FinishLayout(content, buttons, m_grid);
    // Filling comes after the layout because FillGrid may refit the dialog through its sizer.
    FillGrid(db);
}

void CQuickBatchDialog::FillGrid(CDatabase& db)
{
    // Old rows go first, so that a repeated fill replaces the list instead of extending it.
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    const std::vector<BatchCandidate> rows = ReadBatchCandidates(db);
    m_grid->AppendRows(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        m_grid->SetCellValue(r, 0, "0");
        m_grid->SetCellValue(r, 1, wxString::FromUTF8(rows[r].id));
        m_grid->SetCellValue(r, 2, wxString::FromUTF8(rows[r].name));
    }
    // Ids and names are shown whole ("SIG - WA RAWS"): a column widens to its longest text and
    // the dialog with it (within the display), never narrower than its share of the grid.
    int total = 0;
    for (int col = 0; col < m_grid->GetNumberCols(); ++col)
    {
        if (col > 0)
        {
            // The present width is kept before AutoSizeColumn overwrites it. With a width of 340,
            // a longest text needing 290 leaves the column at 340, while one needing 410 widens it
            // to 410. The Run column is not resized and just adds to the total.
            const int least = m_grid->GetColSize(col);
            m_grid->AutoSizeColumn(col, false);
            m_grid->SetColSize(col, std::max(least, m_grid->GetColSize(col)));
        }
        total += m_grid->GetColSize(col);
    }
    const int display = wxDisplay(0u).GetClientArea().GetWidth();
    // Room for the vertical scroll bar is added so that it does not cover the last column. Columns
    // of 86, 120 and 410 with a 17 pixel bar need 616 + 17 + 4 = 637 pixels; on a display 1920
    // wide the limit below is 1728, so 637 is used.
    const int wanted = total + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_grid) + 4;
    if (wanted > m_grid->GetMinSize().GetWidth())
    {
        m_grid->SetMinSize(wxSize(std::min(wanted, display * 9 / 10),
                                  std::max(m_grid->GetMinSize().GetHeight(), 300)));
        if (GetSizer())
        {
            // The new minimum of the grid takes effect once the sizer recomputes the dialog's
            // size. That size then becomes the dialog's minimum, so the user cannot shrink it
            // below the widened columns.
            GetSizer()->SetSizeHints(this);
            SetMinSize(GetSize());
        }
    }
    m_grid->ForceRefresh();
}

std::vector<std::string> CQuickBatchDialog::CheckedIds() const
{
    std::vector<std::string> ids;
    for (int r = 0; r < m_grid->GetNumberRows(); ++r)
    {
        long value = 0;
        const wxString cell = m_grid->GetCellValue(r, 0);
        // An unticked box may hold "0", as set by FillGrid and the click handler, or an empty
        // string, which the grid's check box editor writes. Both count as not selected.
        if (!cell.empty() && cell.ToLong(&value) && value != 0)
            ids.push_back(m_grid->GetCellValue(r, 1).utf8_string());
    }
    return ids;
}

void CQuickBatchDialog::OnRun()
{
    // A box ticked from the keyboard may still be in its editor. Its value is stored in the cell
    // first, or CheckedIds would read the old state.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    const std::vector<std::string> ids = CheckedIds();
    if (ids.empty())
    {
        platform::Get().Message("No stations selected!", "Corvath", platform::Buttons::Ok);
        return;
    }
    // The dialog is disabled during the run, so a second click on Run cannot start another one if
    // events are handled meanwhile.
    Enable(false);
    // An empty runner counts as not opened, and the dialog stays up with its ticks.
    const bool opened = m_run && m_run(ids);
    Enable(true);
    if (opened)
        EndModal(wxID_OK);
}

// ---- working set of a data set -------------------------------------------------------------

CBatchWorkingSetDialog::CBatchWorkingSetDialog(wxWindow* parent, CRawClim& data)
    : CBaseDialog(parent, wxID_ANY, "Define Working Set", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_data(data)
{
    const int first = data.m_nFirstYear;
    const int last = data.LastYear();
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);

    m_years =
        new wxStaticBox(this, wxID_ANY, wxString::Format("Data Years (%d - %d)", first, last));
    auto* years = new wxStaticBoxSizer(m_years, wxVERTICAL);
    auto* yearGrid = new wxFlexGridSizer(2, 4, 8);
    // Text boxes with arrows: a year typed outside the data years is shown as typed and refused
    // by OK with its message, never moved into the range unseen.
    m_startYear = WholeSpin(m_years, first, std::max(first, last), first);
    // The upper bound is at least the first year, which keeps the range in order even if the last
    // year lies before it.
    m_endYear = WholeSpin(m_years, first, std::max(first, last), last);
    yearGrid->Add(new wxStaticText(m_years, wxID_ANY, "Start Year:"), 0, wxALIGN_CENTER_VERTICAL);
    yearGrid->Add(m_startYear);
    yearGrid->Add(new wxStaticText(m_years, wxID_ANY, "End Year:"), 0, wxALIGN_CENTER_VERTICAL);
    yearGrid->Add(m_endYear);
    years->Add(yearGrid, 0, wxALL, 4);
    top->Add(years, 0, wxRIGHT, 8);

    auto* windowBox = new wxStaticBoxSizer(wxVERTICAL, this, "Annual Filter (Time of Year)");
    auto* windowGrid = new wxFlexGridSizer(3, 4, 8);
    wxWindow* wb = windowBox->GetStaticBox();
    // Without a working-set row the window starts as the whole year, January 1 to December 31.
    // When there is a row, SetValues replaces these starting values further down.
    const std::string sm = data.m_pWorkingSet ? data.m_pWorkingSet->m_StartMonth : "January";
    const std::string em = data.m_pWorkingSet ? data.m_pWorkingSet->m_EndMonth : "December";
    m_startMonth = MonthChoice(wb, sm);
    m_endMonth = MonthChoice(wb, em);
    m_startDay = WholeSpin(wb, 1, SpinDaysOfMonth(sm), 1);
    m_endDay = WholeSpin(wb, 1, SpinDaysOfMonth(em), 31);
    windowGrid->Add(new wxStaticText(wb, wxID_ANY, "Start:"), 0, wxALIGN_CENTER_VERTICAL);
    windowGrid->Add(m_startMonth);
    windowGrid->Add(m_startDay);
    windowGrid->Add(new wxStaticText(wb, wxID_ANY, "End:"), 0, wxALIGN_CENTER_VERTICAL);
    windowGrid->Add(m_endMonth);
    windowGrid->Add(m_endDay);
    windowBox->Add(windowGrid, 0, wxALL, 4);
    top->Add(windowBox, 0, wxRIGHT, 8);

    auto* periodBox = new wxStaticBoxSizer(wxVERTICAL, this, "Analysis Period Length (Days)");
    m_period = new wxChoice(periodBox->GetStaticBox(), wxID_ANY);
    for (const char* p : kPeriods)
        m_period->Append(p);
    periodBox->Add(m_period, 0, wxALL, 4);
    // As wide as its caption, which the toolkit would otherwise cut.
    periodBox->SetMinSize(
        wxSize(periodBox->GetStaticBox()->GetTextExtent(periodBox->GetStaticBox()->GetLabel()).x +
                   periodBox->GetStaticBox()->FromDIP(24),
               -1));
    top->Add(periodBox, 0);
    content->Add(top, 0, wxBOTTOM, 8);

    content->Add(new wxStaticText(this, wxID_ANY, "SIG/Station Metadata:"), 0, wxBOTTOM, 4);
    m_grid = new CVRViewCUG(this, wxID_ANY);
    m_grid->SetMinSize(wxSize(900, 160));
    content->Add(m_grid, 1, wxEXPAND);

    m_startMonth->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnMonthChange(true); });
    m_endMonth->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnMonthChange(false); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            // The handler leaves the event unskipped, so a failed Apply keeps the dialog open.
            if (Apply())
                EndModal(m_changed ? wxID_OK : wxID_CANCEL);
        },
        wxID_OK);
    FinishLayout(content, StandardButtons());
    m_grid->OnSetup();
    // The stored values can be set only now that the controls and the period list exist.
    if (data.m_pWorkingSet)
        SetValues(BatchWorkingSetValues::FromRow(*data.m_pWorkingSet));
    FillMetadataGrid();
}

namespace
{
// A whole number typed into one of the dialog's number boxes; false when the text is none.
bool TypedWhole(const CNumSpinCtrl* spin, int& value)
{
    // The text is read rather than the spin value, so an entry outside the limits arrives as
    // typed. The bound of 1e9 keeps the cast within a 32-bit int: 99999 passes and is left to
    // later checks, while "1990.5" and "3000000000" are refused. On failure the caller's value
    // stays untouched.
    double read = 0;
    if (rules::ReadNumber(spin->GetBuddy()->GetValue().utf8_string(), read) !=
            rules::Typed::Number ||
        !std::isfinite(read) || read != std::trunc(read) || std::fabs(read) > 1e9)
        return false;
    value = static_cast<int>(read);
    return true;
}
} // namespace

BatchWorkingSetValues CBatchWorkingSetDialog::Values() const
{
    BatchWorkingSetValues v;
    std::string problem;
    // The result is ignored on purpose: a refused box leaves its field at the default, and the
    // other fields are still filled.
    ReadValues(v, problem);
    return v;
}

bool CBatchWorkingSetDialog::ReadValues(BatchWorkingSetValues& v, std::string& problem) const
{
    // A box holding no whole number is named with the bounds it takes; a whole number, however
    // far out, goes on to the checks against the data years, whose messages name it.
    const int first = m_data.m_nFirstYear;
    // The same lower guard as in the constructor, so the bounds named in a message match those of
    // the year boxes.
    const int last = std::max(first, m_data.LastYear());
    const struct
    {
        const CNumSpinCtrl* spin;
        int* value;
        const char* label;
        int low, high;
    } boxes[] = {{m_startYear, &v.startYear, "Start Year", first, last},
                 {m_endYear, &v.endYear, "End Year", first, last},
                 {m_startDay, &v.startDay, "Start Day", 1, 31},
                 {m_endDay, &v.endDay, "End Day", 1, 31}};
    problem.clear();
    // TypedWhole stands before the test of the message, so the remaining boxes are still read
    // after a first failure. With the two conditions swapped, one bad Start Year would leave the
    // later fields unset. The message stays that of the first bad box.
    for (const auto& box : boxes)
        if (!TypedWhole(box.spin, *box.value) && problem.empty())
        {
            // ReadTypedField is called here for its message; the number it yields is dropped.
            double ignored = 0;
            problem =
                rules::ReadTypedField(box.label, box.low, box.high, true,
                                      box.spin->GetBuddy()->GetValue().utf8_string(), ignored);
        }
    v.startMonth = m_startMonth->GetStringSelection().utf8_string();
    v.endMonth = m_endMonth->GetStringSelection().utf8_string();
    v.periodLength = m_period->GetStringSelection().utf8_string();
    return problem.empty();
}

void CBatchWorkingSetDialog::SetValues(const BatchWorkingSetValues& v)
{
    // Everything as stored: a day beyond its month's length too (OK corrects it when it writes).
    m_startYear->SetValue(v.startYear);
    m_endYear->SetValue(v.endYear);
    m_startMonth->SetSelection(MonthFromName(v.startMonth) - 1);
    m_endMonth->SetSelection(MonthFromName(v.endMonth) - 1);
    // The day limits follow the months being set, not those the boxes were built with, because
    // selecting a month in code sends no choice event and OnMonthChange does not run.
    m_startDay->SetLimits(1, SpinDaysOfMonth(v.startMonth), 1);
    m_endDay->SetLimits(1, SpinDaysOfMonth(v.endMonth), 1);
    m_startDay->SetValue(v.startDay);
    m_endDay->SetValue(v.endDay);
    // A stored length that is not in the list, such as "12", is appended and selected. Otherwise
    // the choice would show nothing and ReadValues would return an empty length in place of the
    // stored one.
    if (m_period->SetStringSelection(wxString::FromUTF8(v.periodLength)) == false)
    {
        m_period->Append(wxString::FromUTF8(v.periodLength));
        m_period->SetStringSelection(wxString::FromUTF8(v.periodLength));
    }
}

void CBatchWorkingSetDialog::OnMonthChange(bool start)
{
    wxChoice* month = start ? m_startMonth : m_endMonth;
    CNumSpinCtrl* day = start ? m_startDay : m_endDay;
    const int days = SpinDaysOfMonth(month->GetStringSelection().utf8_string());
    // The arrows get the new month's range first. The typed day is then lowered if it is too
    // large: in a month of 30 days a 31 becomes 30, while 15 stays. Text that is no whole number,
    // or a day below 1, is left for OK to judge.
    day->SetLimits(1, days, 1);
    int value = 0;
    if (TypedWhole(day, value) && value > days)
        day->SetValue(days);
}

void CBatchWorkingSetDialog::FillMetadataGrid()
{
    // Rows are cleared before the database test, so without a database the grid ends up empty
    // rather than stale.
    m_grid->ClearRows();
    CDatabase* db = m_data.m_pDatabase;
    if (!db)
        return;
    try
    {
        std::vector<std::string> stations;
        if (m_data.IsSIG())
        {
            // Members are listed by their weight factor. RTRIM lets a SIG name stored with
            // trailing blanks match the bound name.
            CStatement s = db->Prepare("SELECT [StationID] FROM [cvrSIGCatalog] WHERE "
                                       "RTRIM([SIG]) = ?1 ORDER BY [WeightFactor]");
            s.Bind(1, m_data.SIGName());
            while (s.Step())
            {
                // SQLite returns a null pointer for a NULL column, from which a std::string must
                // not be built. The text is copied at once because the pointer does not outlive
                // the next step.
                const unsigned char* t = sqlite3_column_text(s.get(), 0);
                stations.push_back(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
        else
            stations.push_back(m_data.m_strID);
        for (const std::string& id : stations)
        {
            CSIGStationSet station(db);
            // The id is first turned into a row id, and the station set is then opened on that
            // single row. This way the id travels as a bound parameter and the filter text holds
            // nothing but a number; LIMIT 1 takes one row should an id occur twice.
            CStatement find =
                db->Prepare("SELECT [rowid] FROM [WxStation] WHERE [StationID] = ?1 LIMIT 1");
            find.Bind(1, id);
            if (!find.Step())
                continue; // a member without a station row is not shown
            station.m_strFilter =
                "[rowid] = " + std::to_string(sqlite3_column_int64(find.get(), 0));
            station.Open();
            if (!station.IsEOF())
                m_grid->AddRow(corvath::ReadStationGridRow(station));
            station.Close();
        }
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    // This copy is the baseline against which Apply finds the changed cells. It is taken after a
    // read error too, and then covers the rows added until then.
    m_loaded = m_grid->CellRows();
    m_grid->ForceRefresh();
}

bool CBatchWorkingSetDialog::Apply()
{
    BatchWorkingSetValues v;
    std::string problem;
    // The checks against the data years run once all boxes hold whole numbers; otherwise the
    // message from ReadValues stands. Nothing has been written up to this point.
    if (ReadValues(v, problem))
        problem = CheckBatchWorkingSet(v, m_data.m_nFirstYear, m_data.LastYear());
    if (!problem.empty())
    {
        platform::Get().Message(problem, "Corvath", platform::Buttons::Ok);
        return false;
    }
    if (!m_data.m_pDatabase || !m_data.m_pWorkingSet)
        return false;
    wxBusyCursor busy;
    bool metadataChanged = false;
    if (m_grid->GetNumberRows() > 0)
    {
        // Only the cells changed here are written, onto the stations' rows as stored now.
        const std::vector<corvath::StationGridRow> rows = m_grid->Rows();
        const corvath::StationSaveResult saved = corvath::SaveStationGridRows(
            *m_data.m_pDatabase, rows, wxDateTime::Now().GetYear(), &m_loaded);
        metadataChanged = saved.changed;
        // Other parts are told separately about the station rows written and the observation rows
        // derived from them, as they belong to different tables.
        if (!saved.written.empty())
            RowsChanged(m_data.m_pDatabase, "WxStation", saved.written);
        if (!saved.derived.empty())
            RowsChanged(m_data.m_pDatabase, "WXObs", saved.derived);
        // A failed or missing station is reported but does not stop OK: the working-set row is
        // still handled below.
        if (!saved.failed.empty() || !saved.missing.empty())
            platform::ShowError(corvath::StationSaveFailureMessage(saved));
        // The dialog can stay open if writing the working set fails, so the baseline moves on to
        // the saved rows and a second OK does not treat them as changed again. Stations that
        // failed keep their old baseline, so their edits still count as changes.
        for (const corvath::StationGridRow& row : rows)
            if (std::find(saved.failed.begin(), saved.failed.end(), row[corvath::kColStationID]) ==
                saved.failed.end())
                for (corvath::StationGridRow& loaded : m_loaded)
                    if (loaded[corvath::kColStationID] == row[corvath::kColStationID])
                        loaded = row;
    }
    CCorvathSet& row = *m_data.m_pWorkingSet;
    // Changed metadata alone is enough to go on and write the row, even when its own values are
    // the same, and to report a change to the caller.
    if (v == BatchWorkingSetValues::FromRow(row) && !metadataChanged)
    {
        m_changed = false;
        return true;
    }
    // The correction comes after the comparison. A stored day 31 in a month of 30 days thus does
    // not count as a change by itself, and OK on an untouched dialog leaves it as it is.
    CorrectBatchDays(v);
    try
    {
        row.Edit();
        v.WriteTo(row);
        // The notice about the row goes out when Update reports success, and it names the row by
        // its current id.
        if (row.Update())
            RowsChanged(m_data.m_pDatabase, "cvrDescription",
                        {std::to_string(row.GetCurrentRowId())});
    }
    catch (const CDBException& e)
    {
        // The dialog stays open with its input. Station metadata saved above remains saved, since
        // it is written separately from this row.
        platform::ShowError(e.GetErrorMessage());
        return false;
    }
    m_changed = true;
    return true;
}

// ---- fire options --------------------------------------------------------------------------

CQuickFireOptionsDlg::CQuickFireOptionsDlg(wxWindow* parent, CDatabase& db, const std::string& key)
    : CBaseDialog(parent, wxID_ANY, "Fires Analysis Options"), m_db(db)
{
    try
    {
        // Opening this dialog can already write to the database, because a missing row is added
        // here. The row id is kept for Apply, and the options read back serve both to fill the
        // controls and to detect a change.
        m_rowid = EnsureFireOptionsRow(db, key, {10, 5, 1});
        m_shown = ReadQuickFireOptions(db, m_rowid);
    }
    catch (const CDBException& e)
    {
        // After an error the dialog still opens, with the default values of m_shown in its
        // controls.
        platform::ShowError(e.GetErrorMessage());
    }

    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* cause = new wxStaticBoxSizer(wxHORIZONTAL, this, "Fire Cause");
    wxWindow* cb = cause->GetStaticBox();
    // wxRB_GROUP starts a new group here. The two buttons that follow without it join the group,
    // so one choice clears the others.
    m_lightning = new wxRadioButton(cb, IDC_LIGHTNING, "Lightning", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    m_human = new wxRadioButton(cb, IDC_HUMAN, "Human");
    m_all = new wxRadioButton(cb, IDC_ALL, "All");
    cause->Add(m_lightning, 0, wxALL, 4);
    cause->Add(m_human, 0, wxALL, 4);
    cause->Add(m_all, 0, wxALL, 4);
    (m_shown.cause == 1 ? m_lightning : m_shown.cause == 2 ? m_human : m_all)->SetValue(true);
    content->Add(cause, 0, wxEXPAND | wxBOTTOM, 8);

    auto* defs = new wxStaticBoxSizer(wxVERTICAL, this, "Fire Definitions");
    wxWindow* db2 = defs->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    m_lfAcres =
        WholeSpin(db2, kMinFireDefinition, kMaxFireDefinition, m_shown.lfAcres, IDC_LARGE_FIRE);
    m_mfdFires =
        WholeSpin(db2, kMinFireDefinition, kMaxFireDefinition, m_shown.mfdFires, IDC_MULTI_FIRE);
    grid->Add(new wxStaticText(db2, wxID_ANY, "Large Fire (Acres):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_lfAcres);
    grid->Add(new wxStaticText(db2, wxID_ANY, "Multi Fire Day (Fires):"), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(m_mfdFires);
    defs->Add(grid, 0, wxALL, 4);
    content->Add(defs, 0, wxEXPAND | wxBOTTOM, 8);
    m_conditional =
        new wxCheckBox(this, IDC_CONDITIONAL, "Conditional Probability Analysis- FireDays Only");
    m_conditional->SetValue(m_shown.conditional);
    content->Add(m_conditional);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            // Ending as cancelled after an unchanged OK lets the caller skip work that depends on
            // new options.
            if (Apply())
                EndModal(m_changed ? wxID_OK : wxID_CANCEL);
        },
        wxID_OK);
    FinishLayout(content, StandardButtons());
}

bool CQuickFireOptionsDlg::Apply()
{
    QuickFireOptions chosen;
    // The codes mirror those used to set the buttons: 1 for Lightning, 2 for Human and 0 for All,
    // which the constructor also selects for any other code.
    chosen.cause = m_lightning->GetValue() ? 1 : m_human->GetValue() ? 2 : 0;
    chosen.conditional = m_conditional->GetValue();
    const struct
    {
        CNumSpinCtrl* spin;
        const char* field;
        long* value;
    } fields[] = {{m_lfAcres, "Large Fire (Acres)", &chosen.lfAcres},
                  {m_mfdFires, "Multi Fire Day (Fires)", &chosen.mfdFires}};
    // Fields are checked in the order shown, and the first bad one ends the attempt with its text
    // focused and selected for retyping. Writing starts after the loop, so a good first value is
    // not stored when the second is refused.
    for (const auto& f : fields)
    {
        std::string message;
        const std::optional<long> value =
            ParseFireDefinition(f.spin->GetBuddy()->GetValue().utf8_string(), f.field, message);
        if (!value)
        {
            platform::ShowError(message);
            f.spin->GetBuddy()->SetFocus();
            f.spin->GetBuddy()->SelectAll();
            return false;
        }
        *f.value = *value;
    }
    // The flag is reset for this attempt, so Changed() is true only after a completed write.
    m_changed = false;
    if (chosen == m_shown)
        return true; // nothing to store
    wxBusyCursor busy;
    try
    {
        // The options go out as one set, including those the user left alone.
        WriteQuickFireOptions(m_db, m_rowid, chosen);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return false;
    }
    m_changed = true;
    return true;
}
