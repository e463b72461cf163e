/*
 * Shows the modal dialogs for probability analysis, persistence and seasonal severity, and starts
 * the daily listing. In the first two, picking a variable loads its class bounds from the database
 * into a PProbCUG grid, after the edited bounds of the variable shown before have been stored. OK
 * leads to RunOK, which checks the entries, starts the run and lets the dialog close when the run
 * reports kClimDone. The variable lists follow one sort order in the application state; changing
 * it refills them and drops their selection. The functions in seasonui open the dialogs and carry
 * the listing options to and from the application state.
 */
#include "reports/ui/SeasonDialogs.h"

#include "db/Database.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "engine/ClimateSet.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/TypedFields.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "reports/ClimatologyOptions.h"
#include "reports/SeasonCommands.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

wxString U(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

// The number itself is kept in the pointer, so there is nothing to free or dereference. The
// choices here hold a variable ID less one, as FillVariableChoice stores it.
void* IdData(int id)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}

int DataId(void* data)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

// The run context of a dialog: the application's library object, the dialog disabled while the
// run works.
seasons::RunContext ContextOf(wxWindow* dialog)
{
    seasons::RunContext context;
    context.library = &corvath::AppState().m_Vornex;
    // The lambda keeps the bare dialog pointer, so the context must not outlive the dialog. The
    // callers here pass it as a temporary to a run started from the dialog's own RunOK.
    context.enableParent = [dialog](bool on) { dialog->Enable(on); };
    return context;
}

// Moves the program's variable sort order on and shows it in the status bar.
void AdvanceSortOrder(CDatabase& db)
{
    // The new order goes into the shared application state; lists on screen keep the old one until
    // the caller refills them.
    int& order = corvath::AppState().m_opts.VarSortOrder;
    order = climopts::AdvanceSortOrder(db, order);
    platform::Get().SetStatusText(corvath::SortOrderCaption(order));
}

// A class cell's text without the blanks around it. A comma is no part of a number here, as in
// every box that takes one: "2,5" and "1,000" are named, never read as 25 or 1000.
std::string CellText(const wxString& cell)
{
    return rules::TrimBlanks(cell.utf8_string());
}

// A class cell as a number: 0 when empty, and also for a text that is no number (which Problem
// names before anything reads the cells).
double CellNumber(const wxString& cell)
{
    double value = 0.0;
    // Infinity and NaN are turned down as well, so neither can become a class bound.
    if (rules::ReadNumber(CellText(cell), value) != rules::Typed::Number || !std::isfinite(value))
        return 0.0;
    return value;
}

// The message of a class grid whose cell holds no number, shown; false then.
// `table` names the grid where a dialog shows more than one ("Index 2 Display Ranges").
bool GridReadable(const PProbCUG* grid, const std::string& table = {})
{
    const std::string problem = grid->Problem();
    if (problem.empty())
        return true;
    // With a table name the text reads, for example: Index 2 Display Ranges, Class 3 Max: "2,5" is
    // not a number.
    platform::Get().Message(table.empty() ? problem : table + ", " + problem);
    return false;
}

std::string RangesCaption(int index)
{
    // Serves as the label above a grid and as the table name in messages, so that the two match.
    return "Index " + std::to_string(index) + " Display Ranges";
}

const char* const kTwoIndices = "ERROR: You must select two different indices and\ncomplete the "
                                "display ranges table for each index.";

} // namespace

// ---- class grid --------------------------------------------------------------------------------

PProbCUG::PProbCUG(wxWindow* parent) : wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 190))
{
    // The table has to exist before labels, attributes and cells can be set. Rows 0 to 5 stand for
    // classes 1 to 6, and columns 1 and 2 hold their bounds.
    CreateGrid(6, 3);
    HideRowLabels();
    SetColLabelValue(0, "Class");
    SetColLabelValue(1, "Min");
    SetColLabelValue(2, "Max");
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // SetColAttr takes over the reference to the attribute, so it is not released here, and each
    // column gets an object of its own.
    auto* classes = new wxGridCellAttr;
    classes->SetReadOnly(true);
    classes->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    SetColAttr(0, classes);
    for (int col = 1; col <= 2; ++col)
    {
        auto* attr = new wxGridCellAttr;
        attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
        SetColAttr(col, attr);
    }
    for (int row = 0; row < 6; ++row)
        SetCellValue(row, 0, wxString::Format("%d", row + 1));
    // Each column about 30 % of the client width.
    auto size = [this]
    {
        // The division comes first, so 305 pixels give 30 * 3 = 90. The floor of 40 keeps the
        // columns usable while the client area is still tiny.
        const int width = std::max(GetClientSize().GetWidth() / 10 * 3, 40);
        for (int col = 0; col < 3; ++col)
            SetColSize(col, width);
    };
    size();
    // The handler holds its own copy of the lambda, which outlives the constructor. Skip lets the
    // grid do its own work on a resize too.
    Bind(wxEVT_SIZE,
         [size](wxSizeEvent& event)
         {
             size();
             event.Skip();
         });
    Bind(wxEVT_GRID_TABBING, &PProbCUG::OnTabbing, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK,
         [this](wxGridEvent& event)
         {
             // The cursor moves first, because the edit control opens in the cell under the
             // cursor.
             SetGridCursor(event.GetRow(), event.GetCol());
             EnableCellEditControl();
         });
}

// Tab goes through the cells row by row and wraps round: from (5, 2) to (0, 0), and with Shift
// from (0, 0) back to (5, 2). The event is not skipped, so this replaces the grid's own Tab
// handling.
void PProbCUG::OnTabbing(wxGridEvent& event)
{
    int row = GetGridCursorRow();
    int col = GetGridCursorCol();
    if (!event.ShiftDown())
    {
        if (++col > 2)
        {
            col = 0;
            row = (row + 1) % 6;
        }
    }
    else if (--col < 0)
    {
        col = 2;
        // Adding 5 steps one row back without a negative operand: row 0 gives 5, and row 3 gives 8
        // % 6 = 2.
        row = (row + 5) % 6;
    }
    // Writes the text of the open editor into its cell before the cursor leaves it.
    if (IsCellEditControlEnabled())
        SaveEditControlValue();
    SetGridCursor(row, col);
    MakeCellVisible(row, col);
}

// Undefined classes leave the bounds empty. HasEntries is then false, and StoreGrid writes nothing
// for the variable unless something is typed.
void PProbCUG::ShowBins(const reports::SeasonClasses& c)
{
    for (int k = 0; k < reports::kSeasonClasses; ++k)
    {
        // Two decimals unless they would change the stored bound: a grid left as shown stores
        // and counts by the bounds it was opened on.
        SetCellValue(k, 1, c.defined ? U(reports::ClassBoundText(c.min[k])) : wxString());
        SetCellValue(k, 2, c.defined ? U(reports::ClassBoundText(c.max[k])) : wxString());
    }
    ForceRefresh();
}

reports::SeasonClasses PProbCUG::ReadBins() const
{
    // A value still being typed is not in the cell yet and would be missed. Saving it changes the
    // grid, hence the cast in a const method.
    if (IsCellEditControlEnabled())
        const_cast<PProbCUG*>(this)->SaveEditControlValue();
    reports::SeasonClasses c;
    for (int k = 0; k < reports::kSeasonClasses; ++k)
    {
        c.min[k] = CellNumber(GetCellValue(k, 1));
        c.max[k] = CellNumber(GetCellValue(k, 2));
    }
    // Set whatever the cells hold, so an empty grid reads as defined classes with bounds of 0.
    // StoreGrid therefore asks HasEntries first, and the RunOK methods ask CheckBins.
    c.defined = true;
    return c;
}

// Names the first cell, class by class and Min before Max, whose text is no finite number; an
// empty result means there is none. Empty cells pass, as ReadBins takes them as 0. Whether the
// bounds fit together is left to CheckBins.
std::string PProbCUG::Problem() const
{
    if (IsCellEditControlEnabled())
        const_cast<PProbCUG*>(this)->SaveEditControlValue();
    for (int k = 0; k < reports::kSeasonClasses; ++k)
        for (int col = 1; col <= 2; ++col)
        {
            const std::string text = CellText(GetCellValue(k, col));
            double value = 0.0;
            if (!text.empty() &&
                (rules::ReadNumber(text, value) != rules::Typed::Number || !std::isfinite(value)))
                return "Class " + std::to_string(k + 1) + (col == 1 ? " Min" : " Max") + ": \"" +
                       fieldtext::Shown(text) + "\" is not a number.";
        }
    return {};
}

bool PProbCUG::CheckBins() const
{
    // This judges numbers alone, and text that cannot be read counts as 0 here. The callers use
    // GridReadable first, so that the user is told about the cell itself.
    return reports::CheckClasses(ReadBins()) == reports::ClassRule::Valid;
}

bool PProbCUG::HasEntries() const
{
    // A cell holding just blanks counts as empty; Trim works on the returned copy and leaves the
    // cell as it is.
    for (int k = 0; k < reports::kSeasonClasses; ++k)
        if (!GetCellValue(k, 1).Trim().IsEmpty() || !GetCellValue(k, 2).Trim().IsEmpty())
            return true;
    return false;
}

// ---- variable lists ----------------------------------------------------------------------------

void FillVariableChoice(wxChoice* list, CDatabase& db)
{
    // Clearing also drops the selection, so SelectedVarID returns 0 until the user picks again.
    // Refilling sends no choice event, so a grid beside the list keeps its contents.
    list->Clear();
    try
    {
        CClimateSet options(&db);
        options.SetSortOrder(corvath::AppState().m_opts.VarSortOrder);
        options.Open();
        // An entry holds the ID less one and SelectedVarID adds it back: variable 7 is stored as 6
        // and read as 7. The two have to change together.
        for (; !options.IsEOF(); options.MoveNext())
            list->Append(U(options.m_VariableName), IdData(options.m_VarID - 1));
        options.Close();
    }
    catch (const CDBException&)
    {
        // The list keeps what was filled.
    }
}

int SelectedVarID(const wxChoice* list)
{
    const int i = list->GetSelection();
    // The result 0 means that nothing is selected, which relies on variable IDs starting at 1.
    return i == wxNOT_FOUND ? 0 : DataId(list->GetClientData(static_cast<unsigned>(i))) + 1;
}

namespace
{
// Stores a grid's classes in a variable's row when the grid holds any entry; a cell that holds no
// number is named and nothing is stored.
void StoreGrid(CDatabase& db, int varID, const PProbCUG* grid, const std::string& table = {})
{
    // GridReadable can show a message, so it comes last: without a variable or without entries
    // nothing is said.
    if (varID <= 0 || !grid->HasEntries() || !GridReadable(grid, table))
        return;
    try
    {
        reports::StoreSeasonClasses(db, varID, grid->ReadBins());
    }
    catch (const CDBException&)
    {
        // The row stays as it was.
    }
}

void LoadGrid(CDatabase& db, int varID, PProbCUG* grid)
{
    try
    {
        grid->ShowBins(reports::LoadSeasonClasses(db, varID));
    }
    catch (const CDBException&)
    {
        // Replaces the bounds of the previous variable, which would otherwise stay on screen and
        // could be stored under this one at the next change.
        grid->ShowBins(reports::SeasonClasses{});
    }
}
} // namespace

// ---- probability analysis ----------------------------------------------------------------------

CPAnalysisDialog::CPAnalysisDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
    : CBaseDialog(parent, wxID_ANY, "Probability Analysis Report"), m_db(db),
      m_workingSet(workingSet)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    for (int index = 1; index <= 2; ++index)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* sort = new wxButton(this, wxID_ANY, wxString::Format("Index %d:", index));
        sort->SetToolTip("Change the order of the variable lists");
        auto* list = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(240, -1));
        row->Add(sort, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        row->Add(list, 1, wxALIGN_CENTER_VERTICAL);
        column->Add(row, 0, wxEXPAND | wxBOTTOM, 8);
        column->Add(
            new wxStaticText(this, wxID_ANY, U(RangesCaption(index))), 0,
            wxBOTTOM, 4);
        auto* grid = new PProbCUG(this);
        column->Add(grid, 1, wxEXPAND);
        top->Add(column, 1, wxEXPAND | wxALL, 6);
        (index == 1 ? m_list1 : m_list2) = list;
        (index == 1 ? m_grid1 : m_grid2) = grid;
        // Both buttons do the same, since the two lists share one sort order.
        sort->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSortOrder(); });
        // The index is captured by value, because the loop variable is gone when the handler runs.
        list->Bind(wxEVT_CHOICE, [this, index](wxCommandEvent&) { OnSelChange(index); });
    }
    FinishLayout(top, StandardButtons());
    FillVariableChoice(m_list1, m_db);
    FillVariableChoice(m_list2, m_db);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

void CPAnalysisDialog::SaveBins(int index)
{
    // Stores under the variable the grid was loaded for. When the choice event arrives, the list
    // already shows the new variable, so its selection would be the wrong row.
    StoreGrid(m_db, index == 1 ? m_nVarID1 : m_nVarID2, Grid(index), RangesCaption(index));
}

void CPAnalysisDialog::OnSelChange(int index)
{
    int& current = index == 1 ? m_nVarID1 : m_nVarID2;
    if (current != 0)
        SaveBins(index); // the edited classes of the variable shown so far
    const int varID = SelectedVarID(List(index));
    if (varID > 0)
    {
        // Remembered together with the load, so that the next SaveBins writes to the variable
        // whose classes are on screen.
        current = varID;
        LoadGrid(m_db, varID, Grid(index));
    }
    Grid(index)->ForceRefresh();
}

void CPAnalysisDialog::OnSortOrder()
{
    AdvanceSortOrder(m_db);
    FillVariableChoice(m_list1, m_db);
    FillVariableChoice(m_list2, m_db);
}

bool CPAnalysisDialog::RunOK()
{
    const int var1 = SelectedVarID(m_list1);
    const int var2 = SelectedVarID(m_list2);
    if (var1 == 0 || var2 == 0 || var1 == var2)
    {
        platform::Get().Message(kTwoIndices);
        return false;
    }
    // The text is checked before the class rules: CheckBins would read "abc" as 0, and the message
    // would blame the table and not the cell.
    if (!GridReadable(m_grid1, RangesCaption(1)) || !GridReadable(m_grid2, RangesCaption(2)))
        return false;
    // Table 2 is named when both fail.
    const int failing = !m_grid2->CheckBins() ? 2 : !m_grid1->CheckBins() ? 1 : 0;
    if (failing != 0)
    {
        platform::Get().Message(seasons::ProbabilityTableMessage(failing));
        return false;
    }
    m_nVarID1 = var1;
    m_nVarID2 = var2;
    // The classes are taken from the grids as they stand now. Any result other than kClimDone
    // returns false, which keeps the dialog open.
    return seasons::RunProbabilityAnalysis(m_db, m_workingSet, var1, var2, m_grid1->ReadBins(),
                                           m_grid2->ReadBins(), ContextOf(this)) == kClimDone;
}

// ---- persistence -------------------------------------------------------------------------------

CPProbDialog::CPProbDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
    : CBaseDialog(parent, wxID_ANY, "Persistence Probabilities"), m_db(db), m_workingSet(workingSet)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* sort = new wxButton(this, wxID_ANY, "Index:");
    sort->SetToolTip("Change the order of the variable list");
    m_list = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(240, -1));
    row->Add(sort, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_list, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 6);
    top->Add(new wxStaticText(this, wxID_ANY, "Display Ranges:"), 0, wxLEFT | wxRIGHT, 6);
    m_grid = new PProbCUG(this);
    top->Add(m_grid, 1, wxEXPAND | wxALL, 6);
    FinishLayout(top, StandardButtons());
    FillVariableChoice(m_list, m_db);
    sort->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSortOrder(); });
    m_list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelChange(); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

void CPProbDialog::OnSelChange()
{
    // This comes before m_nLoadedVarID changes, as that still names the variable whose classes the
    // grid shows. With an ID of 0 StoreGrid returns at once.
    StoreGrid(m_db, m_nLoadedVarID, m_grid);
    const int varID = SelectedVarID(m_list);
    m_nLoadedVarID = varID;
    if (varID > 0)
        LoadGrid(m_db, varID, m_grid);
    m_grid->ForceRefresh();
}

void CPProbDialog::OnSortOrder()
{
    AdvanceSortOrder(m_db);
    // The refilled list has no selection, while the grid and m_nLoadedVarID stay. The next pick
    // first stores the edited classes under the variable they belong to.
    FillVariableChoice(m_list, m_db);
}

bool CPProbDialog::RunOK()
{
    const int varID = SelectedVarID(m_list);
    // The classes in the grid must belong to the selected variable. After a change of sort order
    // varID is 0, so the run is refused until a variable is picked again.
    if (m_nLoadedVarID == 0 || varID == 0 || varID != m_nLoadedVarID)
    {
        platform::Get().Message("Error: No variable selected.");
        return false;
    }
    if (!GridReadable(m_grid))
        return false;
    if (!m_grid->CheckBins())
    {
        platform::Get().Message(seasons::PersistenceTableMessage());
        return false;
    }
    return seasons::RunPersistence(m_db, m_workingSet, varID, m_grid->ReadBins(),
                                   ContextOf(this)) == kClimDone;
}

// ---- severity ----------------------------------------------------------------------------------

CSeverityDialog::CSeverityDialog(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet,
                                 bool summary)
    : CBaseDialog(parent, wxID_ANY,
                  summary ? "Generate Seasonal Severity Summary" : "Seasonal Severity List"),
      m_db(db), m_workingSet(workingSet), m_bSummary(summary)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* sort = new wxButton(this, wxID_ANY, "Index:");
    sort->SetToolTip("Change the order of the variable list");
    m_list = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(240, -1));
    row->Add(sort, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(m_list, 1, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxEXPAND | wxALL, 6);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Display Values");
    auto* cp = new wxBoxSizer(wxHORIZONTAL);
    cp->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Critical Percentile:"), 0,
            wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_percentile = WholeSpin(box->GetStaticBox(), 1, 100, 1);
    cp->Add(m_percentile, 0);
    box->Add(cp, 0, wxALL, 4);
    // wxRB_GROUP starts a group that the next button joins, so selecting one clears the other.
    m_greater = new wxRadioButton(box->GetStaticBox(), wxID_ANY, "Greater Than Critical Percentile",
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_less = new wxRadioButton(box->GetStaticBox(), wxID_ANY, "Less Than Critical Percentile");
    m_greater->SetValue(true);
    box->Add(m_greater, 0, wxALL, 4);
    box->Add(m_less, 0, wxALL, 4);
    top->Add(box, 0, wxEXPAND | wxALL, 6);
    FinishLayout(top, StandardButtons());
    FillVariableChoice(m_list, m_db);
    sort->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSortOrder(); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (RunOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

void CSeverityDialog::OnSortOrder()
{
    AdvanceSortOrder(m_db);
    FillVariableChoice(m_list, m_db);
}

bool CSeverityDialog::RunOK()
{
    const int varID = SelectedVarID(m_list);
    if (varID == 0)
    {
        platform::Get().Message("ERROR: You must select an index.");
        return false;
    }
    // The percentile as typed: "150" or "12.5" is refused, not run as 100 or 12.
    double percentile = 0;
    const std::string refused =
        rules::ReadTypedField("Critical Percentile", 1, 100, true,
                              m_percentile->GetBuddy()->GetValue().utf8_string(), percentile);
    if (!refused.empty())
    {
        platform::Get().Message(refused);
        m_percentile->GetBuddy()->SetFocus();
        m_percentile->GetBuddy()->SelectAll();
        return false;
    }
    // The percentile has passed as a whole number from 1 to 100, so the cast is exact. The negated
    // button value is true for "Less Than Critical Percentile".
    return seasons::RunSeverity(m_db, m_workingSet, varID, static_cast<int>(percentile),
                                !m_greater->GetValue(), m_bSummary, ContextOf(this)) == kClimDone;
}

// ---- commands ----------------------------------------------------------------------------------

namespace seasonui
{

void ProbabilityAnalysis(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
{
    CPAnalysisDialog dialog(parent, db, workingSet);
    dialog.ShowModal();
}

void PersistenceProbability(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
{
    CPProbDialog dialog(parent, db, workingSet);
    dialog.ShowModal();
}

void Severity(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet, bool summary)
{
    CSeverityDialog dialog(parent, db, workingSet, summary);
    dialog.ShowModal();
}

void DailyListing(wxWindow* parent, CDatabase& db, CCorvathSet& workingSet)
{
    // Declared outside the inner block so that the options outlive the dialog, which is destroyed
    // before the run starts.
    reports::ListingOptions options;
    {
        CListingDialog dialog(parent, db, workingSet);
        if (dialog.ShowModal() != wxID_OK)
            return;
        options = dialog.Options();
    }
    // No dialog is left to disable, so enableParent is not set as it is in ContextOf. The chosen
    // variables are not passed either: the dialog's RunOK has already recorded them.
    seasons::RunContext context;
    context.library = &corvath::AppState().m_Vornex;
    seasons::RunDailyListing(db, workingSet, options, context);
}

reports::ListingOptions LastListingOptions()
{
    const corvath::DailyListOptions& last = corvath::AppState().m_dailyListOptions;
    reports::ListingOptions o;
    o.fireCause = last.fireCause;
    // The cast cuts off the fraction before the clamp: 0.5 becomes 0 and then 1, while 20000
    // becomes 10000, so the value fits the dialog's spin box.
    o.largeFireAcres = std::clamp(static_cast<long>(last.largeFireAcres), 1L, 10000L);
    o.numberOfFires = last.numberOfFires;
    o.numberOfLargeFires = last.numberOfLargeFires;
    o.totalAcres = last.totalAcres;
    o.numberPerSizeClass = last.numberPerSizeClass;
    o.reportHeader = last.reportHeader;
    o.columnHeader = last.columnHeader;
    o.dateTimeStamp = last.dateTimeStamp;
    o.stationIdEachRecord = last.stationIdEachRecord;
    // The two format numbers and the fire cause are copied unchecked; the dialog's SetOptions
    // limits them to the choices it has.
    o.dateFormat = last.dateFormat;
    o.timeFormat = last.timeFormat;
    return o;
}

// The counterpart of LastListingOptions: an option added to one has to be added to the other, and
// to the dialog's Options and SetOptions, or it is lost between two openings.
void KeepListingOptions(const reports::ListingOptions& o)
{
    corvath::DailyListOptions& last = corvath::AppState().m_dailyListOptions;
    last.fireCause = o.fireCause;
    last.largeFireAcres = static_cast<double>(o.largeFireAcres);
    last.numberOfFires = o.numberOfFires;
    last.numberOfLargeFires = o.numberOfLargeFires;
    last.totalAcres = o.totalAcres;
    last.numberPerSizeClass = o.numberPerSizeClass;
    last.reportHeader = o.reportHeader;
    last.columnHeader = o.columnHeader;
    last.dateTimeStamp = o.dateTimeStamp;
    last.stationIdEachRecord = o.stationIdEachRecord;
    last.dateFormat = o.dateFormat;
    last.timeFormat = o.timeFormat;
}

} // namespace seasonui
