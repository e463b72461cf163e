/*
 * Three dialogs around the pocket card settings: the main form, the band percents of the graph
 * background, and a picker that fills a fire row from the database. The main constructor shows the
 * stored row and then remembers both the stored values and what the controls made of them, so that
 * a field left alone keeps its stored value even where the control shows it only in part. Apply
 * checks the input in stages, saves it, and makes the saved form the new point of comparison. A
 * failing stage leaves the dialog open. The band dialog saves on its own OK, so cancelling the
 * main form does not undo it.
 */
#include "projections/ui/PocketCardDialog.h"

#include "db/Database.h"
#include "db/FireSets.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "projections/PocketCardSet.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cmath>
#include <ctime>
#include <optional>

namespace
{

// The std::string texts here are UTF-8, and U and S convert them to and from wxString without
// depending on the locale.
wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}

std::string S(const wxString& text)
{
    return text.utf8_string();
}

// A stored whole number as a field shows it: none for a null column.
std::optional<long> StoredWhole(const CPocketCardSet& settings, const long& column, bool onRow)
{
    // The column comes in by reference because IsFieldNull is asked by address; the address of a
    // copy would name no column. onRow is tested first, so nothing is asked of a set without a
    // current row.
    if (!onRow || settings.IsFieldNull(&column))
        return std::nullopt;
    return column;
}

// A text box showing a stored text whole, also one longer than the box takes when typed.
wxTextCtrl* Text(wxWindow* parent, const std::string& value, int maxLength, int width = 220)
{
    auto* text =
        new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
    ShowStoredText(text, U(value), static_cast<std::size_t>(maxLength));
    return text;
}

// The date of a fire as every dialog writes a date ("MM/DD/YYYY"), which the date rule reads back.
wxString DateText(const COleDateTime& date)
{
    // An invalid date shows as an empty cell.
    if (!date.IsValid())
        return wxString();
    return U(fieldtext::DateText(date.GetYear(), date.GetMonth(), date.GetDay()));
}

// A fire date cell's text by the date rule: the date, or null when it is no date (the dialog has
// refused such a text before it reads the form).
COleDateTime ParseDateText(const wxString& text)
{
    // The result is at midnight, since the cell carries no time. That is why ReadForm goes back to
    // the stored date for a fire that was not touched.
    int year = 0, month = 0, day = 0;
    if (!fieldtext::Date(S(text), year, month, day))
        return COleDateTime::Null();
    return COleDateTime(year, month, day, 0, 0, 0);
}

// Does nothing when the database has no options table; the order then lives only in the
// application state. The UPDATE has no WHERE, so it sets every row of the table.
void StoreSortOrder(CDatabase& db, int order)
{
    if (!db.TableExists("cvrOpts"))
        return;
    CStatement s = db.Prepare("UPDATE [cvrOpts] SET [VarSortOrder] = ?1");
    s.Bind(1, static_cast<std::int64_t>(order));
    s.Step();
}

} // namespace

// The dialog keeps references to the working set, the settings and the settings' database, so
// these must outlive it and m_pDatabase must not be null. The point of comparison is taken at the
// very end, from the finished and filled controls.
CPocketCardDialog::CPocketCardDialog(wxWindow* parent, CCorvathSet& workingSet,
                                     CPocketCardSet& settings, int lastDataYear, bool recordRun)
    : CBaseDialog(parent, wxID_ANY, "Pocket Card"), m_workingSet(workingSet), m_settings(settings),
      m_db(*settings.m_pDatabase), m_nLastDataYear(lastDataYear), m_bRecordRun(recordRun)
{
    // Without a current row the form starts from a default PocketCardForm and the number fields
    // start without a value.
    const bool onRow = settings.IsOpen() && !settings.IsEOF() && !settings.IsBOF();
    const PocketCardForm stored = onRow ? FormFromSettings(settings) : PocketCardForm();
    m_storedIndex = onRow ? settings.m_Index : std::string();
    m_storedExtra = onRow ? settings.m_ExtraVar : std::string();
    const int startYear = static_cast<int>(workingSet.m_StartYear);
    const int endYear = static_cast<int>(workingSet.m_EndYear);

    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    columns->Add(left, 1, wxEXPAND | wxRIGHT, 10);
    columns->Add(right, 1, wxEXPAND);
    content->Add(columns, 1, wxEXPAND);

    auto* form = new wxFlexGridSizer(2, 6, 6);
    form->AddGrowableCol(1);
    auto label = [&](wxSizer* sizer, const char* text)
    { sizer->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };

    label(form, "Fire Danger Area:");
    m_area = Text(this, stored.area, 30);
    form->Add(m_area, 1, wxEXPAND);

    label(form, "Area Locator Bitmap:");
    auto* bitmapRow = new wxBoxSizer(wxHORIZONTAL);
    m_bitmap = Text(this, stored.bitmap, 255, 160);
    auto* browse = new wxButton(this, IDC_BROWSE, "Browse");
    bitmapRow->Add(m_bitmap, 1, wxEXPAND | wxRIGHT, 4);
    bitmapRow->Add(browse);
    form->Add(bitmapRow, 1, wxEXPAND);

    // This label is a button: a click moves both variable lists to the next sort order.
    auto* order = new wxButton(this, wxID_ANY, "Fire Danger Index:");
    form->Add(order, 0, wxALIGN_CENTER_VERTICAL);
    m_index = new wxChoice(this, wxID_ANY);
    form->Add(m_index, 1, wxEXPAND);

    label(form, "Critical Percentile:");
    // The number fields show the stored values as they are (none for a null column, also one
    // outside the field's bounds); a field left as shown keeps its stored value.
    m_percentile = WholeSpin(this, 1, 99, StoredWhole(settings, settings.m_CP, onRow));
    m_fields.Add(m_percentile, "Critical Percentile", 1, 99, true);
    form->Add(m_percentile);

    label(form, "Years to Remember:");
    auto* years = new wxBoxSizer(wxHORIZONTAL);
    m_year1 = WholeSpin(this, startYear, endYear, StoredWhole(settings, settings.m_Year1, onRow));
    m_year2 = WholeSpin(this, startYear, endYear, StoredWhole(settings, settings.m_Year2, onRow));
    m_fields.Add(m_year1, "Year to Remember 1", startYear, endYear, true);
    m_fields.Add(m_year2, "Year to Remember 2", startYear, endYear, true);
    years->Add(m_year1, 0, wxRIGHT, 6);
    years->Add(m_year2);
    form->Add(years);

    label(form, "Year to Date:");
    auto* ytdRow = new wxBoxSizer(wxHORIZONTAL);
    m_yearToDate = new wxCheckBox(this, wxID_ANY, wxEmptyString);
    wxDateTime now = wxDateTime::Now();
    // The box can be used only for a recorded run whose years pass YearToDateAllowed. Apply counts
    // a disabled box as not checked.
    m_yearToDate->Enable(m_bRecordRun &&
                         YearToDateAllowed(endYear, now.GetYear(), m_nLastDataYear));
    auto* background = new wxButton(this, IDC_GRAPH_BACKGROUND, "Graph Background");
    ytdRow->Add(m_yearToDate, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 20);
    ytdRow->Add(background);
    form->Add(ytdRow);
    left->Add(form, 0, wxEXPAND | wxBOTTOM, 8);

    auto* fires = new wxStaticBoxSizer(wxVERTICAL, this, "Fires");
    m_grid = new wxGrid(fires->GetStaticBox(), wxID_ANY);
    m_grid->CreateGrid(3, 4);
    m_grid->SetRowLabelSize(0);
    m_grid->SetColLabelValue(0, "Fire Name");
    m_grid->SetColLabelValue(1, "Fire Date");
    m_grid->SetColLabelValue(2, "Find");
    m_grid->SetColLabelValue(3, "Clear");
    // The width is shared out in eighths, 4 + 2 + 1 + 1. With 420 / 8 = 52 the columns get 208,
    // 104, 52 and 52.
    const int c = 420 / 8;
    m_grid->SetColSize(0, 4 * c);
    m_grid->SetColSize(1, 2 * c);
    m_grid->SetColSize(2, c);
    m_grid->SetColSize(3, c);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // Find and Clear are plain cells made to look like buttons. They are read-only so that no
    // editor opens on them, and the click handler bound below does their work.
    for (int r = 0; r < 3; ++r)
        for (int col = 2; col < 4; ++col)
        {
            m_grid->SetCellValue(r, col, col == 2 ? "Find" : "Clear");
            m_grid->SetReadOnly(r, col);
            m_grid->SetCellBackgroundColour(r, col, face);
            m_grid->SetCellAlignment(r, col, wxALIGN_CENTRE, wxALIGN_CENTRE);
        }
    // A stored fire without a name leaves its row empty even if it has a date; ReadForm still
    // returns that stored date while the row stays untouched.
    for (int r = 0; r < 3; ++r)
        if (!stored.fires[r].name.empty())
            SetFireRow(r, stored.fires[r].name, stored.fires[r].date);
    fires->Add(m_grid, 1, wxEXPAND | wxALL, 4);
    left->Add(fires, 0, wxEXPAND | wxBOTTOM, 8);

    auto* bullets = new wxStaticBoxSizer(wxVERTICAL, this, "Area Locator Bullets");
    auto* bulletGrid = new wxFlexGridSizer(2, 4, 6);
    bulletGrid->AddGrowableCol(1);
    for (int i = 0; i < 3; ++i)
    {
        bulletGrid->Add(new wxStaticText(bullets->GetStaticBox(), wxID_ANY,
                                         wxString::Format("Line %d:", i + 1)),
                        0, wxALIGN_CENTER_VERTICAL);
        m_lines[i] = Text(bullets->GetStaticBox(), stored.lines[i], 25);
        bulletGrid->Add(m_lines[i], 1, wxEXPAND);
    }
    bullets->Add(bulletGrid, 1, wxEXPAND | wxALL, 4);
    left->Add(bullets, 0, wxEXPAND);

    auto* thresholds = new wxStaticBoxSizer(wxVERTICAL, this, "Local Thresholds");
    auto* tGrid = new wxFlexGridSizer(2, 4, 6);
    wxWindow* box = thresholds->GetStaticBox();
    auto tLabel = [&](const char* text)
    { tGrid->Add(new wxStaticText(box, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
    tLabel("20' Wind Speed:");
    m_wind = WholeSpin(box, 0, 100, StoredWhole(settings, settings.m_WindSpeed, onRow));
    m_fields.Add(m_wind, "20' Wind Speed", 0, 100, true);
    tGrid->Add(m_wind);
    tLabel("Relative Humidity:");
    m_rh = WholeSpin(box, 1, 100, StoredWhole(settings, settings.m_RH, onRow));
    m_fields.Add(m_rh, "Relative Humidity", 1, 100, true);
    tGrid->Add(m_rh);
    tLabel("Temperature:");
    m_temp = WholeSpin(box, 1, 130, StoredWhole(settings, settings.m_Temp, onRow));
    m_fields.Add(m_temp, "Temperature", 1, 130, true);
    tGrid->Add(m_temp);
    m_extra = new wxChoice(box, wxID_ANY);
    tGrid->Add(m_extra, 0, wxEXPAND);
    m_extraValue = WholeSpin(box, 0, 1000, StoredWhole(settings, settings.m_LiveFM, onRow));
    m_fields.Add(m_extraValue, "Local threshold of the extra variable", 0, 1000, true);
    tGrid->Add(m_extraValue);
    thresholds->Add(tGrid, 1, wxEXPAND | wxALL, 4);
    right->Add(thresholds, 0, wxEXPAND | wxBOTTOM, 8);

    right->Add(new wxStaticText(this, wxID_ANY,
                                "Past Experience Text (Max 9 lines, 80 characters / line):"));
    m_past = new wxTextCtrl(this, wxID_ANY, U(stored.pastExperience), wxDefaultPosition,
                            wxSize(380, 150), wxTE_MULTILINE);
    // At most 720 characters (a multi-line box takes no length limit of its own).
    m_past->Bind(wxEVT_TEXT,
                 [this](wxCommandEvent& e)
                 {
                     const wxString text = m_past->GetValue();
                     // Line breaks count as characters too, and the cut is made at the end of the
                     // text, wherever the user was typing. The number of lines is not checked
                     // here.
                     if (text.length() > 720)
                     {
                         // ChangeValue sends no text event; SetValue would enter this handler
                         // again.
                         m_past->ChangeValue(text.Left(720));
                         m_past->SetInsertionPointEnd();
                     }
                     e.Skip();
                 });
    right->Add(m_past, 1, wxEXPAND | wxBOTTOM, 8);
    m_nwcg = new wxCheckBox(this, wxID_ANY, "Station Meets NWCG Weather Station Standards");
    m_nwcg->SetValue(stored.nwcg);
    right->Add(m_nwcg, 0, wxBOTTOM, 8);
    auto* agencyRow = new wxBoxSizer(wxHORIZONTAL);
    agencyRow->Add(new wxStaticText(this, wxID_ANY, "Responsible Agency:"), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_agency = Text(this, stored.respAgency, 35);
    agencyRow->Add(m_agency, 1, wxEXPAND);
    right->Add(agencyRow, 0, wxEXPAND);

    // Both choice controls must exist by now, and the selections must be made before ReadForm
    // below records them as shown.
    FillVariables(m_storedIndex, m_storedExtra, true);

    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    background->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGraphBackground(); });
    order->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCycleSortOrder(); });
    // A click on Find or Clear is not skipped, so the grid does not handle it as a cell selection.
    // Clicks in the name and date columns are passed on, or those cells could not be selected.
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK,
                 [this](wxGridEvent& e)
                 {
                     if (e.GetCol() >= 2)
                         OnFindOrClear(e.GetRow(), e.GetCol());
                     else
                         e.Skip();
                 });
    Bind(wxEVT_BUTTON, &CPocketCardDialog::OnOK, this, wxID_OK);
    FinishLayout(content, StandardButtons(), m_area);
    // What the dialog shows: a field the user leaves so keeps the stored column.
    m_stored = stored;
    // ReadForm compares the rows with m_shownFires and falls back on m_stored, so both must be set
    // before it runs. Otherwise the stored fires would look changed and lose their time of day in
    // m_shown.
    for (int r = 0; r < 3; ++r)
        m_shownFires[r] = {FireName(r), FireDate(r)};
    m_shown = ReadForm();
}

// Loads the variables in the current sort order and selects by name again, because positions
// change with the order. m_variables matches the index list item for item; the extra list is one
// item longer.
void CPocketCardDialog::FillVariables(const std::string& index, const std::string& extra,
                                      bool emptyFirst)
{
    (void)emptyFirst; // the extra-variable list always keeps its empty first entry for "none"
    m_variables = LoadCardVariables(m_db, corvath::AppState().m_opts.VarSortOrder);
    m_index->Clear();
    m_extra->Clear();
    m_extra->Append(wxString());
    for (const CardVariable& v : m_variables)
    {
        m_index->Append(U(v.name));
        m_extra->Append(U(v.name));
    }
    // A name that is not found leaves the list without a selection, which ReadForm turns into
    // variable id -1.
    const int i = FindIndexVariable(m_variables, index);
    if (i >= 0)
        m_index->SetSelection(i);
    // The empty first entry shifts the items by one: variable 4 is item 5. An unknown name selects
    // entry 0.
    const int e = FindExtraVariable(m_variables, extra);
    m_extra->SetSelection(e >= 0 ? e + 1 : 0);
}

// Shows the given variable and disables the list. Ids here are one below varId, so id 6 selects
// the entry with varId 7; an id that is not listed leaves the selection as it was. The flag makes
// ReadForm return the stored variable instead of the one on display.
void CPocketCardDialog::LockVariable(int variableId)
{
    for (std::size_t i = 0; i < m_variables.size(); ++i)
        if (m_variables[i].varId == variableId + 1)
            m_index->SetSelection(static_cast<int>(i));
    m_index->Enable(false);
    m_bVariableLocked = true;
}

void CPocketCardDialog::SetFireRow(int row, const std::string& name, const COleDateTime& date)
{
    m_grid->SetCellValue(row, 0, U(name));
    m_grid->SetCellValue(row, 1, DateText(date));
}

wxString CPocketCardDialog::FireName(int row) const
{
    return m_grid->GetCellValue(row, 0);
}

wxString CPocketCardDialog::FireDate(int row) const
{
    return m_grid->GetCellValue(row, 1);
}

// Collects the form from the controls without reporting anything: input it cannot read falls back
// to a stored value, a null date or -1. Callers that save must have checked the typed text before.
PocketCardForm CPocketCardDialog::ReadForm() const
{
    // Text still in an open cell editor is not yet in the cell and would be missed without this.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    PocketCardForm f;
    f.area = S(m_area->GetValue());
    f.bitmap = S(m_bitmap->GetValue());
    // A locked list shows the window's variable; the row keeps the one it stores.
    const int stored = m_bVariableLocked ? FindIndexVariable(m_variables, m_storedIndex) : -1;
    // When the stored name is not among the variables, even a locked list is read as it stands.
    const int sel = stored >= 0 ? stored : m_index->GetSelection();
    f.variableId = sel >= 0 && sel < static_cast<int>(m_variables.size())
                       ? m_variables[static_cast<std::size_t>(sel)].varId - 1
                       : -1;
    // A number field as typed, or as stored while it shows what it showed.
    const auto number = [this](const CNumSpinCtrl* spin, int stored)
    {
        double value = 0;
        // The stored value is returned for an unchanged field, for text that is no number and for
        // a size of 1e9 or more. The negated comparison also catches NaN, so the conversion to int
        // is always in range.
        if (!m_fields.Changed(spin) ||
            rules::ReadNumber(spin->GetBuddy()->GetValue().utf8_string(), value) !=
                rules::Typed::Number ||
            !(std::fabs(value) < 1e9))
            return stored;
        return static_cast<int>(value);
    };
    f.criticalPercentile = number(m_percentile, m_stored.criticalPercentile);
    f.year1 = number(m_year1, m_stored.year1);
    f.year2 = number(m_year2, m_stored.year2);
    for (int r = 0; r < 3; ++r)
    {
        // The stored date is kept only if both cells are as shown. With a new name alone the date
        // is read from its cell again, at midnight.
        f.fires[r].name = S(FireName(r));
        // A fire as shown keeps its stored date and time (the cell shows the date only).
        if (FireName(r) == m_shownFires[r].first && FireDate(r) == m_shownFires[r].second)
            f.fires[r].date = m_stored.fires[r].date;
        else
            f.fires[r].date = ParseDateText(FireDate(r));
    }
    for (int i = 0; i < 3; ++i)
        f.lines[i] = S(m_lines[i]->GetValue());
    f.windSpeed = number(m_wind, m_stored.windSpeed);
    f.rh = number(m_rh, m_stored.rh);
    f.temp = number(m_temp, m_stored.temp);
    // The empty first entry gives an empty text, which stands for no extra variable.
    f.extraVar = S(m_extra->GetStringSelection());
    f.extraThreshold = number(m_extraValue, m_stored.extraThreshold);
    f.pastExperience = S(m_past->GetValue());
    f.nwcg = m_nwcg->GetValue();
    f.respAgency = S(m_agency->GetValue());
    return f;
}

// Stops at the first row whose date is refused and puts the cursor on it. It must run before
// ReadForm, which would quietly turn the same text into a null date.
bool CPocketCardDialog::CheckFireDates()
{
    // The cell being edited has to be committed here as well, or its old text would be checked.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    for (int r = 0; r < 3; ++r)
    {
        // A fire as shown keeps its stored date; an empty row is no fire.
        if (FireName(r) == m_shownFires[r].first && FireDate(r) == m_shownFires[r].second)
            continue;
        // Both cells must be blank, spaces and tabs included, for the row to be passed over. A
        // name without a date, or a date without a name, goes on to the date check.
        if (S(FireName(r)).find_first_not_of(" \t") == std::string::npos &&
            S(FireDate(r)).find_first_not_of(" \t") == std::string::npos)
            continue;
        int year = 0, month = 0, day = 0;
        const std::string problem = rules::ReadTypedDate(
            "Fire Date of fire " + std::to_string(r + 1), S(FireDate(r)), year, month, day);
        if (!problem.empty())
        {
            platform::ShowError(problem);
            m_grid->SetFocus();
            m_grid->SetGridCursor(r, 1);
            m_grid->MakeCellVisible(r, 1);
            return false;
        }
    }
    return true;
}

// The order matters: the typed numbers and fire dates are refused by name first, because ReadForm
// has no way to report them. Only then is the form built, validated as a whole and saved. Each
// false return comes with the window still open for correction.
bool CPocketCardDialog::Apply()
{
    if (!m_fields.ReadAll())
        return false;
    if (!CheckFireDates())
        return false;
    const PocketCardForm form = ReadForm();
    const std::string error = ValidatePocketCardForm(form);
    if (!error.empty())
    {
        platform::ShowError(error);
        return false;
    }
    // A question comes back only when there is something to ask about the bitmap. Answering no
    // returns to the form with nothing saved.
    const std::string question = MissingBitmapQuestion(form.bitmap);
    if (!question.empty() && !platform::AskYesNo(question))
        return false;
    try
    {
        // m_shown goes along so that the save can tell the fields the user changed from those left
        // as displayed.
        SavePocketCardForm(m_workingSet, m_settings, form, m_bRecordRun,
                           COleDateTime(std::time(nullptr)), &m_shown);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
        return false;
    }
    // The results for the caller are set only after the save succeeded, so a failed one leaves
    // them as they were.
    m_nVariableId = form.variableId;
    m_bYearToDate = m_yearToDate->IsEnabled() && m_yearToDate->GetValue();
    // What is stored now is what the controls show.
    m_stored = form;
    m_shown = form;
    for (int r = 0; r < 3; ++r)
        m_shownFires[r] = {FireName(r), FireDate(r)};
    // From here on a number field counts as changed against its present text. This has to go with
    // the new m_stored, which is what an unchanged field returns.
    m_fields.MarkShown();
    return true;
}

void CPocketCardDialog::OnOK(wxCommandEvent&)
{
    if (Apply())
        EndModal(wxID_OK);
}

// The file dialog accepts only existing files, but a path can also be typed straight into the box;
// Apply puts its bitmap question for either.
void CPocketCardDialog::OnBrowse()
{
    wxFileDialog dialog(this, "Open", U(corvath::AppState().m_strLastFolder.string()),
                        wxEmptyString, "Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_bitmap->SetValue(dialog.GetPath());
    corvath::AppState().SetLastFolder(S(dialog.GetPath()));
}

void CPocketCardDialog::OnGraphBackground()
{
    CPcBgDiaolg dialog(this, m_settings);
    dialog.ShowModal();
}

void CPocketCardDialog::OnCycleSortOrder()
{
    // This is a reference into the application state, so the next line changes the order for the
    // whole program, and FillVariables reads it from there. If storing it fails, the error is
    // reported and the new order still applies to the lists.
    int& order = corvath::AppState().m_opts.VarSortOrder;
    order = corvath::NextSortOrder(order);
    try
    {
        StoreSortOrder(m_db, order);
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    // The names are taken before the refill, which clears both lists. Positions would be of no
    // use, as the same variable moves when the order changes.
    const std::string index =
        m_index->GetSelection() != wxNOT_FOUND ? S(m_index->GetStringSelection()) : m_storedIndex;
    const std::string extra =
        m_extra->GetSelection() > 0 ? S(m_extra->GetStringSelection()) : m_storedExtra;
    FillVariables(index, extra, false);
    platform::Get().SetStatusText(corvath::SortOrderCaption(order));
}

// Changes only the grid; the settings are not touched until Apply. Clicks outside the three fire
// rows are ignored.
void CPocketCardDialog::OnFindOrClear(int row, int column)
{
    if (row < 0 || row > 2)
        return;
    // The emptied row passes CheckFireDates as no fire.
    if (column == 3)
    {
        m_grid->SetCellValue(row, 0, wxString());
        m_grid->SetCellValue(row, 1, wxString());
        return;
    }
    if (column != 2)
        return;
    try
    {
        // The picker works on this set by reference, so it is declared here, outside the inner
        // block, and closed only after the picker is done.
        CFireEditSet fires(&m_db);
        std::string message;
        {
            // The inner block ends the busy cursor before the picker opens.
            wxBusyCursor busy;
            if (!OpenPickerFires(m_db, m_workingSet, fires, message))
            {
                platform::ShowError(message);
                return;
            }
        }
        CFireSelDialog picker(this, fires);
        // Cancelling the picker leaves the row with its former name and date.
        if (picker.ShowModal() == wxID_OK && picker.SelectedRow() >= 0)
            SetFireRow(row, picker.SelectedName(), picker.SelectedDate());
        fires.Close();
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
}

// The boxes are plain text controls that take whatever is typed, so the checking is left to Apply.
// The row helper adds a colour swatch and an edit box and returns the box.
CPcBgDiaolg::CPcBgDiaolg(wxWindow* parent, CPocketCardSet& settings)
    : CBaseDialog(parent, wxID_ANY, "Graph Background"), m_settings(settings)
{
    auto* grid = new wxFlexGridSizer(2, 6, 12);
    grid->Add(new wxStaticText(this, wxID_ANY, "Color"));
    grid->Add(new wxStaticText(this, wxID_ANY, "Vertical Percent"));
    auto row = [&](const wxColour& colour, long value)
    {
        auto* swatch = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(40, 20));
        swatch->SetBackgroundColour(colour);
        grid->Add(swatch, 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, wxID_ANY, wxString::Format("%ld", value));
        grid->Add(edit);
        return edit;
    };
    m_red = row(wxColour(204, 0, 0), settings.m_pcRyVal);
    m_yellow = row(wxColour(204, 204, 0), settings.m_pcYVal);
    m_green = row(wxColour(0, 170, 0), settings.m_pcGyVal);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (Apply())
                EndModal(wxID_OK);
        },
        wxID_OK);
    FinishLayout(grid, StandardButtons(), m_red);
}

// Checks each box on its own for a whole number, then the three together, and saves only if both
// stages pass. The values, boxes and labels share the order red, yellow, green, which is also the
// argument order of ValidateBands and SaveBands.
bool CPcBgDiaolg::Apply()
{
    long values[3] = {0, 0, 0};
    wxTextCtrl* edits[3] = {m_red, m_yellow, m_green};
    const char* labels[3] = {"Red Vertical Percent", "Yellow Vertical Percent",
                             "Green Vertical Percent"};
    for (int i = 0; i < 3; ++i)
    {
        // A whole number goes on to the checks of the three together; anything else is named.
        double value = 0;
        const std::string text = S(edits[i]->GetValue());
        // A text such as 12.5 is refused here with the name of its field, while 150 is a whole
        // number and goes on to ValidateBands.
        if (rules::ReadNumber(text, value) != rules::Typed::Number || !std::isfinite(value) ||
            value != std::trunc(value))
        {
            platform::ShowError(rules::ReadTypedField(labels[i], 0, 100, true, text, value));
            edits[i]->SetFocus();
            return false;
        }
        // A number of 1e9 or more in size is passed on as -1, because it might not fit a long or
        // the int conversion below.
        values[i] = std::fabs(value) < 1e9 ? static_cast<long>(value) : -1;
    }
    const std::string error = ValidateBands(
        static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]));
    if (!error.empty())
    {
        platform::ShowError(error);
        return false;
    }
    try
    {
        SaveBands(m_settings, static_cast<int>(values[0]), static_cast<int>(values[1]),
                  static_cast<int>(values[2]));
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
        return false;
    }
    return true;
}

// Shows the rows of a set that the caller has opened and keeps alive. Choosing a row is what
// accepts the dialog, so it has a Cancel button and no OK.
CFireSelDialog::CFireSelDialog(wxWindow* parent, CFireEditSet& fires)
    : CBaseDialog(parent, wxID_ANY, "Select a Fire"), m_fires(fires)
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* sortBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Sort By");
    m_byDate = new wxRadioButton(sortBox->GetStaticBox(), wxID_ANY, "Discovery Date",
                                 wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_byName = new wxRadioButton(sortBox->GetStaticBox(), wxID_ANY, "Name");
    m_byAcres = new wxRadioButton(sortBox->GetStaticBox(), wxID_ANY, "Acres");
    m_byDate->SetValue(true);
    for (wxRadioButton* b : {m_byDate, m_byName, m_byAcres})
        sortBox->Add(b, 0, wxALL, 4);
    content->Add(sortBox, 0, wxEXPAND | wxBOTTOM, 6);
    content->Add(new wxStaticText(this, wxID_ANY, "Click on a Fire to select into Pocket Card"), 0,
                 wxBOTTOM, 6);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(430, 300),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    // The width is shared out in thirteenths, 2 + 3 + 3 + 5. With 410 / 13 = 31 the columns get
    // 62, 93, 93 and 155.
    const int c = 410 / 13;
    m_list->AppendColumn(wxEmptyString, wxLIST_FORMAT_RIGHT, 2 * c);
    m_list->AppendColumn("Discovery", wxLIST_FORMAT_LEFT, 3 * c);
    m_list->AppendColumn("Acres", wxLIST_FORMAT_RIGHT, 3 * c);
    m_list->AppendColumn("Name", wxLIST_FORMAT_LEFT, 5 * c);
    content->Add(m_list, 1, wxEXPAND);
    m_byDate->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SortBy(0); });
    m_byName->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SortBy(1); });
    m_byAcres->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SortBy(2); });
    // Pick may end the dialog, so it is put off until the list has finished its own selection
    // event. The row is captured by value because the event object is gone by then.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED,
                 [this](wxListEvent& e) { CallAfter([this, row = e.GetIndex()] { Pick(row); }); });
    Fill();
    FinishLayout(content, StandardButtons(wxCANCEL), m_list);
}

// Walks the set from its first record to its end, so list row n shows record n + 1. Pick depends
// on this match, and rows must not be sorted or left out here.
void CFireSelDialog::Fill()
{
    wxBusyCursor busy;
    m_list->DeleteAllItems();
    int row = 0;
    // BOF and EOF together mean an empty set, which has no first record to move to. The loop then
    // adds nothing.
    if (!m_fires.IsBOF() || !m_fires.IsEOF())
        m_fires.MoveFirst();
    for (; !m_fires.IsEOF(); m_fires.MoveNext(), ++row)
    {
        const auto cells = PickerRow(row, m_fires);
        const long item = m_list->InsertItem(row, U(cells[0]));
        for (int col = 1; col < 4; ++col)
            m_list->SetItem(item, col, U(cells[static_cast<std::size_t>(col)]));
    }
}

// The new sort text takes effect only with the Requery, and the list must be filled again right
// after it, or its rows would no longer match the records. If the Requery fails, the error is
// reported and the old rows stay on screen.
void CFireSelDialog::SortBy(int order)
{
    try
    {
        m_fires.m_strSort = PickerSort(order);
        m_fires.Requery();
        Fill();
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
}

// Moves the set to the chosen record and copies its name and date, so the caller can still read
// them after the set has moved on or closed. The range check covers a call that arrives after the
// list has changed, since Pick is called with a delay.
void CFireSelDialog::Pick(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // Record positions count from 1 and list rows from 0, so row 0 is record 1.
    m_fires.SetAbsolutePosition(row + 1);
    if (m_fires.IsEOF() || m_fires.IsBOF())
        return;
    m_nSelectedRow = row;
    // Strips spaces from both ends but keeps those inside: "  Cedar Creek  " becomes "Cedar
    // Creek". A name of spaces only becomes empty, which the npos tests catch before substr is
    // given an impossible position.
    const auto end = m_fires.m_FireName.find_last_not_of(' ');
    m_name = end == std::string::npos ? std::string() : m_fires.m_FireName.substr(0, end + 1);
    const auto begin = m_name.find_first_not_of(' ');
    m_name = begin == std::string::npos ? std::string() : m_name.substr(begin);
    m_date = m_fires.m_Discovery;
    // EndModal may be called only while the dialog is modal; otherwise the pick is just recorded.
    if (IsModal())
        EndModal(wxID_OK);
}
