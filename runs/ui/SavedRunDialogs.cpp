/*
 * Shows the windows that restore, limit and delete saved runs, build and run batches of them, and
 * edit the batch options. The dialogs read and write through savedruns and report a CDBException
 * where they make the call. In the list dialogs grid row r is element r of m_rows, and a handler
 * turns the row into an id before it asks for a change. Batch membership is written at each click,
 * while deletion marks and option edits wait for a button. RunBatchWithProgress runs a batch under
 * a progress dialog, and OpenSheet keeps the one registered options sheet.
 */
#include "runs/ui/SavedRunDialogs.h"

#include "db/DamageCheck.h"
#include "db/Database.h"
#include "db/RowNotices.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "graphs/GraphOptionPages.h"
#include "gui/DirDialog.h"
#include "gui/UPDialog.h"
#include "platform/Platform.h"
#include "runs/RunSave.h"

#include <optional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>

namespace runsui
{

namespace
{

// The texts are taken as UTF-8. wxString::FromUTF8 gives an empty string for bytes that are not
// valid UTF-8, so such a text shows as blank.
wxString W(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// The way back from a text box to UTF-8. A null control reads as an empty text, which
// ListFilteredRuns passes on as an empty filter.
std::string U(const wxTextCtrl* t)
{
    return t ? t->GetValue().utf8_string() : std::string();
}

void Tell(const std::string& text)
{
    platform::Get().Message(text, "Corvath", platform::Buttons::Ok, platform::Icon::None);
}

void ReportDbError(const CDBException& e)
{
    platform::ShowError(e.GetErrorMessage());
}

// Starts with no rows and one column; FillRunGrid and CBatchManageDialog::Reload rebuild the
// columns when the count differs from theirs. CreateGrid has to come before the calls that change
// rows or columns. Editing is off, so a click on a check cell takes effect through the handler of
// BindCheckColumn and not through a cell editor.
wxGrid* MakeGrid(wxWindow* parent)
{
    auto* grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(760, 260));
    grid->CreateGrid(0, 1);
    grid->HideRowLabels();
    grid->EnableEditing(false);
    grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    grid->SetDefaultCellBackgroundColour(*wxWHITE);
    return grid;
}

// The filter box over a run list: "SIG/Sta:" and "Description:" texts and a "Filter list" button.
wxStaticBoxSizer* MakeRunFilter(wxWindow* parent, int buttonId, wxTextCtrl*& sigFilter,
                                wxTextCtrl*& descFilter, wxButton*& button)
{
    // The controls are children of the static box, and their events still travel up to the dialog,
    // where the button is bound by its id. That id comes from the caller because it must differ
    // from the dialog's other buttons: 3 in the restore dialog, but 5 in the batch dialog, where 3
    // and 4 select and deselect.
    auto* filter = new wxStaticBoxSizer(wxHORIZONTAL, parent, "Filter list by:");
    wxWindow* box = filter->GetStaticBox();
    filter->Add(new wxStaticText(box, wxID_ANY, "SIG/Sta:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                4);
    sigFilter = new wxTextCtrl(box, 1459, "", wxDefaultPosition, wxSize(110, -1));
    filter->Add(sigFilter, 0, wxRIGHT, 8);
    filter->Add(new wxStaticText(box, wxID_ANY, "Description:"), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    descFilter = new wxTextCtrl(box, 1460, "", wxDefaultPosition, wxSize(200, -1));
    filter->Add(descFilter, 1, wxRIGHT, 8);
    button = new wxButton(box, buttonId, "Filter list");
    filter->Add(button, 0);
    return filter;
}

// The saved runs the filter texts let through; false (the error shown) when they could not be
// read, leaving the rows as they were.
bool ListFilteredRuns(CDatabase& db, const wxTextCtrl* sigFilter, const wxTextCtrl* descFilter,
                      bool descending, std::vector<savedruns::RunListRow>& rows)
{
    savedruns::RunListQuery query;
    query.sigStation = U(sigFilter);
    query.description = U(descFilter);
    query.descending = descending;
    try
    {
        // A throw leaves before the assignment, so `rows` still matches what the grid shows.
        rows = savedruns::ListRuns(db, query);
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return false;
    }
    return true;
}

// A click on the first column toggles the row's check.
void BindCheckColumn(wxGrid* grid, std::function<void(int)> toggle)
{
    grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK,
               [toggle = std::move(toggle)](wxGridEvent& e)
               {
                   if (e.GetCol() == 0)
                       toggle(e.GetRow());
                   // Skip lets the grid handle the click as well, so its cursor and the
                   // highlighted row follow the mouse.
                   e.Skip();
               });
}

// -1 means there is no row to act on, which is also what the grid reports without a cursor. The
// upper bound keeps a cursor row beyond the list from being used as an index into m_rows: with 3
// rows, a cursor at 3 gives -1.
int CurrentRow(const wxGrid* grid)
{
    const int row = grid->GetGridCursorRow();
    return row >= 0 && row < grid->GetNumberRows() ? row : -1;
}

// What Enter presses in a confirmation: the button that goes on, or the one that keeps things as
// they are (every confirmation that deletes or overwrites).
enum class EnterPresses
{
    GoOn,
    Keep,
};

// A confirmation with one line of text, the value in a read-only centred box and two buttons. The
// button Enter presses is the default one and has the focus, so that Enter in the box presses it
// too.
bool Confirm(wxWindow* parent, const wxString& caption, const wxString& text, const wxString& value,
             const wxString& ok, const wxString& cancel, EnterPresses enter)
{
    // Lives on the stack for the length of ShowModal. Leaving by Escape or the title bar does not
    // give wxID_OK, so every way out but the `yes` button counts as a refusal.
    CBaseDialog dialog(parent, wxID_ANY, caption);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(&dialog, wxID_ANY, text), 0, wxBOTTOM, 8);
    auto* box = new wxTextCtrl(&dialog, wxID_ANY, value, wxDefaultPosition, wxSize(320, -1),
                               wxTE_READONLY | wxTE_CENTRE);
    content->Add(box, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* yes = new wxButton(&dialog, wxID_OK, ok);
    buttons->Add(yes, 0, wxRIGHT, 8);
    auto* no = new wxButton(&dialog, wxID_CANCEL, cancel);
    buttons->Add(no, 0);
    wxButton* pressed = enter == EnterPresses::GoOn ? yes : no;
    pressed->SetDefault();
    dialog.FinishLayout(content, buttons, pressed);
    return dialog.ShowModal() == wxID_OK;
}

// Ends a modal dialog; a dialog driven without its modal loop (tests) only keeps the code.
void EndWith(wxDialog* dialog, int code)
{
    // EndModal may be called only while the modal loop is running; wx reports an error otherwise.
    if (dialog->IsModal())
        dialog->EndModal(code);
    else
        dialog->SetReturnCode(code);
}

} // namespace

// Rebuilds the grid from `rows`, which the caller keeps as m_rows because its handlers index that
// vector by grid row. An empty checkHeading means no check column, and the seven data columns
// start at 0; otherwise column 0 holds the check and they start at 1. `checks` runs parallel to
// `rows`, and a row past its end is shown unchecked.
void FillRunGrid(wxGrid* grid, const std::vector<savedruns::RunListRow>& rows,
                 const std::string& checkHeading, const std::vector<bool>& checks)
{
    const bool check = !checkHeading.empty();
    const int first = check ? 1 : 0;
    // 7 columns without checks, 8 with them. The manual maintenance list appends a ninth after
    // each fill, so its next fill finds 9 instead of 8 and makes the columns afresh, which also
    // removes the old "In Batches" column.
    const int cols = first + 7;
    // Holds back painting while rows go and come again. It is counted, so it needs the matching
    // EndBatch below before the grid draws again.
    grid->BeginBatch();
    if (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, grid->GetNumberRows());
    if (grid->GetNumberCols() != cols)
    {
        if (grid->GetNumberCols() > 0)
            grid->DeleteCols(0, grid->GetNumberCols());
        grid->AppendCols(cols);
    }
    static const char* const headings[] = {"RunID",       "SIG/Sta", "Years",  "Ann. Filter",
                                           "Description", "Created", "LastRun"};
    static const int widths[] = {60, 60, 65, 87, 370, 120, 120};
    if (check)
    {
        grid->SetColLabelValue(0, W(checkHeading));
        grid->SetColSize(0, 60);
        // The attribute is reference counted: SetColAttr takes over the reference made by `new`,
        // so nothing here releases it. The bool renderer draws "1" as checked and an empty cell as
        // unchecked, which is why the check cells carry just these two texts.
        wxGridCellAttr* attr = new wxGridCellAttr;
        attr->SetRenderer(new wxGridCellBoolRenderer);
        attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        grid->SetColAttr(0, attr);
    }
    for (int c = 0; c < 7; ++c)
    {
        grid->SetColLabelValue(first + c, headings[c]);
        grid->SetColSize(first + c, widths[c]);
    }
    grid->AppendRows(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        const savedruns::RunListRow& row = rows[r];
        if (check)
            grid->SetCellValue(r, 0, (r < static_cast<int>(checks.size()) && checks[r]) ? "1" : "");
        // A row without a run id gets an empty cell, not a misleading number.
        grid->SetCellValue(r, first + 0, row.hasRunID ? W(std::to_string(row.runID)) : wxString());
        grid->SetCellValue(r, first + 1, W(row.sigStation));
        grid->SetCellValue(r, first + 2, W(row.years));
        grid->SetCellValue(r, first + 3, W(row.annualFilter));
        grid->SetCellValue(r, first + 4, W(row.description));
        grid->SetCellValue(r, first + 5, W(row.createdOn));
        grid->SetCellValue(r, first + 6, W(row.lastRun));
    }
    // Every column but the description as wide as its longest text in this desktop's fonts.
    for (int c = 0; c < 7; ++c)
        if (c != 4)
        {
            // False leaves the column's minimal width alone, so the user can still make it
            // narrower. The fixed width then serves as a floor: a column fitted to 48 against 60
            // goes back to 60, while one fitted to 140 against 120 stays at 140.
            grid->AutoSizeColumn(first + c, false);
            grid->SetColSize(first + c, std::max(grid->GetColSize(first + c), widths[c]));
        }
    grid->EndBatch();
    // Puts the cursor on the first row, so CurrentRow finds a run straight after a fill. An empty
    // grid has no cell to take it.
    if (!rows.empty())
        grid->SetGridCursor(0, 0);
}

// ---- Restore
// -------------------------------------------------------------------------------------

CRunRestoreDialog::CRunRestoreDialog(wxWindow* parent, CCorvathSet* pWorkingSet)
    : CBaseDialog(parent, wxID_ANY, "Restore settings from a previously saved run",
                  wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pWorkingSet(pWorkingSet)
{
    // The run can be named in two ways: by an id typed at the top, or by the highlighted row while
    // the box holds 0, as it does at the start.
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* select = new wxStaticBoxSizer(wxHORIZONTAL, this, "Select a run...");
    select->Add(new wxStaticText(select->GetStaticBox(), wxID_ANY, "Run ID:"), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Every key reaches the box: the id is read whole when it is taken.
    m_runId =
        new wxTextCtrl(select->GetStaticBox(), 1458, "0", wxDefaultPosition, wxSize(80, -1));
    select->Add(m_runId, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(select, 0, wxRIGHT, 10);
    wxButton* filterButton = nullptr;
    auto* filter = MakeRunFilter(this, 3, m_sigFilter, m_descFilter, filterButton);
    top->Add(filter, 1);
    content->Add(top, 0, wxEXPAND | wxBOTTOM, 8);
    content->Add(new wxStaticText(this, wxID_ANY, "... or select from a list:"), 0, wxBOTTOM, 4);
    m_grid = MakeGrid(this);
    content->Add(m_grid, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, 6, "Reverse sort"), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Load settings"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0);
    // Enter in one of the text boxes therefore filters the list and does not restore a run.
    filterButton->SetDefault();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnFilterList(); }, 3);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnReverseSort(); }, 6);
    // The handler does not call Skip, so wx's own closing on wxID_OK is not reached and the dialog
    // stays open until OnLoadSettings ends it. The other dialogs here that bind wxID_OK depend on
    // the same rule.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadSettings(); }, wxID_OK);
    // OnLoadSettings asks through this member. False leaves the dialog open with nothing restored.
    m_confirm = [this](int runID)
    {
        return Confirm(this, "Restore settings from previously saved run...",
                       "You are about the restore the settings from a previously saved run ID:",
                       W(std::to_string(runID)), "OK", "Cancel", EnterPresses::Keep);
    };
    // The first fill has to wait until the filter boxes and the grid exist, as OnFilterList reads
    // the former and fills the latter.
    OnFilterList();
    FinishLayout(content, buttons, m_runId);
    SetMinSize(wxSize(450, 300));
}

// After a failed read the old rows stay in both m_rows and the grid, so the two still agree.
void CRunRestoreDialog::OnFilterList()
{
    if (!ListFilteredRuns(*m_pWorkingSet->m_pDatabase, m_sigFilter, m_descFilter, m_bDescending,
                          m_rows))
        return;
    FillRunGrid(m_grid, m_rows, "");
}

// The list is read again in the other order, not turned round in memory, so the filter texts as
// they stand at this moment apply as well.
void CRunRestoreDialog::OnReverseSort()
{
    m_bDescending = !m_bDescending;
    OnFilterList();
}

// Returns true once the restore has been carried out and the dialog ended. Each refusal returns
// false and leaves the dialog open, so the user can correct the id. The order is typed text, id
// check, question, second id check, restore.
bool CRunRestoreDialog::OnLoadSettings()
{
    // The typed id by the rule of every number field: text that is no whole number from 0 up (an
    // empty box too) is refused with the field's name; nothing is restored and no question
    // follows. 0 takes the run highlighted in the list.
    double value = 0;
    const std::string problem =
        rules::ReadTypedField("Run ID", 0, kMaxRunLimit, true, U(m_runId), value);
    if (!problem.empty())
    {
        platform::ShowError(problem);
        m_runId->SetFocus();
        m_runId->SelectAll();
        return false;
    }
    // The rule has limited the value to whole numbers from 0 to kMaxRunLimit, so the cast drops no
    // fraction. With 12 typed, run 12 is taken whatever row is highlighted; with 0 typed and the
    // cursor on the row of run 57, id becomes 57. With 0 and an empty list, id stays 0 and is left
    // to CheckRestoreId.
    long id = static_cast<long>(value);
    if (id < 1)
    {
        const int row = CurrentRow(m_grid);
        if (row >= 0)
            id = m_rows[row].runID;
    }
    try
    {
        // An empty string means the run may be restored; any other text is the reason, shown as it
        // is.
        const std::string error = savedruns::CheckRestoreId(static_cast<int>(id), m_pWorkingSet);
        if (!error.empty())
        {
            Tell(error);
            return false;
        }
        if (!m_confirm(static_cast<int>(id)))
            return false;
        // The confirmation checks again: another window may have changed the runs meanwhile.
        const std::string again = savedruns::CheckRestoreId(static_cast<int>(id), m_pWorkingSet);
        if (!again.empty())
        {
            Tell(again);
            return false;
        }
        // RestoreSavedRun returns the text for the user, which is shown before the dialog goes.
        Tell(savedruns::RestoreSavedRun(static_cast<int>(id), m_pWorkingSet));
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return false;
    }
    EndWith(this, wxID_OK);
    return true;
}

// ---- Maintenance
// ---------------------------------------------------------------------------------

CBatchSavedRunMaintDialog::CBatchSavedRunMaintDialog(wxWindow* parent, CCorvathSet* pWorkingSet)
    : CBaseDialog(parent, wxID_ANY, "Saved Run Maintenance"), m_db(*pWorkingSet->m_pDatabase)
{
    // When a read fails, the error is shown and the dialog is still built, with whatever these
    // variables hold by then.
    savedruns::MaintenanceSettings settings;
    bool runSaving = false;
    try
    {
        runSaving = savedruns::ReadRunSaveOn(m_db);
        settings = savedruns::ReadMaintenance(m_db);
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
    }
    m_nScheme = settings.scheme;
    // Kept exactly as read, because ApplyScheme narrows m_nScheme to 0, 1 or 2. OnOK starts from
    // this copy and writes it back when the user left the settings alone.
    m_stored = settings;

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, wxID_ANY,
                                  "Saved runs take up space in the database.\n\nTo maximize "
                                  "system performance and minimize disk usage, you may choose to "
                                  "periodically delete old or unused runs,\nor disable the saving "
                                  "of runs altogether."),
                 0, wxBOTTOM, 8);
    auto* saving = new wxStaticBoxSizer(wxVERTICAL, this, "");
    m_runSaving = new wxCheckBox(saving->GetStaticBox(), 1021, "Enable Run Saving");
    m_runSaving->SetValue(runSaving);
    saving->Add(m_runSaving, 0, wxBOTTOM, 4);
    // The long notes wrap, so that the dialog stays narrower than a small screen.
    constexpr int kNoteWidth = 600;
    auto* savingNote = new wxStaticText(saving->GetStaticBox(), wxID_ANY,
                                        "Run Saving will be enabled. All runs will be saved, and "
                                        "batch jobs will be able to be created from runs created "
                                        "when \"Enable Run Saving\" is selected.");
    savingNote->Wrap(kNoteWidth);
    saving->Add(savingNote);
    content->Add(saving, 0, wxEXPAND | wxBOTTOM, 8);
    content->Add(new wxStaticText(this, wxID_ANY,
                                  "Select the saved run maintenance scheme you wish to use."),
                 0, wxBOTTOM, 6);

    // One stored limit fills both boxes; ApplyScheme then enables the box that belongs to the
    // scheme in force.
    const wxString limit = W(std::to_string(settings.limit));
    // Builds one "A maximum of ..." row with its note. `edit` is a reference to the member
    // pointer, so m_limitRecords and m_limitRecent are set by the call itself and are ready for
    // m_fields and ApplyScheme further down.
    auto limitRow = [&](wxTextCtrl*& edit, int id, const char* note)
    {
        auto* box = new wxBoxSizer(wxVERTICAL);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxStaticText(this, wxID_ANY, "A maximum of "), 0, wxALIGN_CENTER_VERTICAL);
        edit = new wxTextCtrl(this, id, limit, wxDefaultPosition, wxSize(70, -1));
        line->Add(edit, 0, wxRIGHT, 4);
        line->Add(new wxStaticText(this, wxID_ANY, "runs will be saved in the database."), 0,
                  wxALIGN_CENTER_VERTICAL);
        box->Add(line);
        auto* text = new wxStaticText(this, wxID_ANY, note);
        text->Wrap(kNoteWidth);
        box->Add(text, 0, wxTOP, 2);
        return box;
    };
    // wxRB_GROUP opens the group and the two later buttons join it, so choosing one clears the
    // others. The index in m_schemes is the scheme number itself: 0 by count, 1 by last use, 2 for
    // none.
    m_schemes[0] = new wxRadioButton(this, 1476, "Number of Records", wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    content->Add(m_schemes[0]);
    content->Add(limitRow(m_limitRecords, 1479,
                          "When this limit has been reached, the oldest saved runs will be "
                          "deleted as new ones are added."),
                 0, wxLEFT | wxBOTTOM, 16);
    m_schemes[1] = new wxRadioButton(this, 1477, "Least Recently Used");
    content->Add(m_schemes[1]);
    content->Add(limitRow(m_limitRecent, 1484,
                          "When this limit has been reached,  runs which have not been recently "
                          "used will be deleted as new ones are added. Runs which have been "
                          "accessed in the last 2 weeks will not be deleted."),
                 0, wxLEFT | wxBOTTOM, 16);
    m_schemes[2] = new wxRadioButton(this, 1482, "None");
    content->Add(m_schemes[2]);
    content->Add(new wxStaticText(this, wxID_ANY,
                                  "No archiving scheme will be used.\n\n(This method is not "
                                  "recommended, as the database will continue to grow, and may "
                                  "slow down Corvath.)"),
                 0, wxLEFT | wxBOTTOM, 16);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, 1486, "Purge all saved runs and batches..."), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, 1519, "Manual Run Maintenance"), 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok);
    ok->SetDefault();
    // There is no Cancel button here, and with the default escape id wx would let Escape stand in
    // for OK in such a dialog, which would store the settings.
    SetEscapeId(wxID_CANCEL);

    // Whole numbers from 1 to kMaxRunLimit. Both boxes are registered, but OnOK reads just the one
    // that belongs to the scheme in force.
    m_fields.Add(m_limitRecords, "Number of Records limit", 1, kMaxRunLimit, true);
    m_fields.Add(m_limitRecent, "Least Recently Used limit", 1, kMaxRunLimit, true);
    // SetValue on a radio button sends no event, so the ApplyScheme call at the end of the
    // constructor does not count as a choice by the user. k is captured by value because the loop
    // is long over when the click comes.
    for (int k = 0; k < 3; ++k)
        m_schemes[k]->Bind(wxEVT_RADIOBUTTON,
                           [this, k](wxCommandEvent&)
                           {
                               m_bSchemeChosen = true;
                               ApplyScheme(k);
                           });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnPurge(); }, 1486);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnManual(); }, 1519);
    ApplyScheme(m_nScheme);
    FinishLayout(content, buttons, ok);
}

// Brings m_nScheme, the radio buttons and the two boxes into step. Any number but 0 and 1 is shown
// as None: a stored 7 becomes 2 here, while m_stored still holds the 7.
void CBatchSavedRunMaintDialog::ApplyScheme(int scheme)
{
    if (scheme != 0 && scheme != 1)
        scheme = 2;
    m_nScheme = scheme;
    m_schemes[scheme]->SetValue(true);
    m_limitRecords->Enable(scheme == 0);
    m_limitRecent->Enable(scheme == 1);
}

void CBatchSavedRunMaintDialog::OnOK()
{
    // The stored scheme and limit stay as they are unless the user chose a scheme or typed a
    // limit; a typed limit is a whole number of runs (0 would delete every run at the next open).
    savedruns::MaintenanceSettings settings = m_stored;
    // There are three cases. None shown and no button touched: m_stored goes back as it was, an
    // unusual scheme number included. None chosen by the user: SettingsFor(2, 0), and no box is
    // read. Scheme 0 or 1: the box of that scheme is read, and the stored limit serves when none
    // was typed, so going from scheme 0 to 1 with 500 stored gives SettingsFor(1, 500).
    if (m_bSchemeChosen || m_nScheme != 2)
    {
        wxTextCtrl* edit = m_nScheme == 1 ? m_limitRecent : m_limitRecords;
        std::optional<double> typed;
        // The scheme is tested first, so a text left in a disabled box cannot hold up None. When
        // Read refuses the limit, the dialog stays open and nothing has been written yet.
        if (m_nScheme != 2 && !m_fields.Read(edit, typed))
            return;
        if (m_nScheme == 2)
            settings = savedruns::SettingsFor(2, 0);
        else
            settings = savedruns::SettingsFor(m_nScheme, typed ? static_cast<long>(*typed) : m_stored.limit);
    }
    try
    {
        savedruns::WriteMaintenance(m_db, settings);
        // The switch is read again for the sake of `found` alone: the tick is written only where a
        // stored value was found.
        bool found = false;
        savedruns::ReadRunSaveOn(m_db, &found);
        if (found)
            savedruns::WriteRunSaveOn(m_db, m_runSaving->GetValue());
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return;
    }
    EndWith(this, wxID_OK);
}

// Deletes as soon as the warning is accepted, and Cancel is the default answer there. On success
// the dialog ends here without passing through OnOK, so a scheme, limit or tick changed beforehand
// is not stored.
bool CBatchSavedRunMaintDialog::OnPurge()
{
    if (platform::Get().Message("Purge all batches and saved runs now?\n\nWarning: clicking OK "
                                "will cause all saved run information to be deleted from the "
                                "current working set.",
                                "Purge all batches and saved runs...",
                                platform::Buttons::OkCancelDefaultCancel,
                                platform::Icon::Warning) != platform::Answer::Ok)
        return false;
    try
    {
        savedruns::PurgeAllRuns(m_db);
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return false;
    }
    Tell("All batches and saved runs have been purged.\n");
    EndWith(this, wxID_OK);
    return true;
}

void CBatchSavedRunMaintDialog::OnManual()
{
    try
    {
        // An empty list alone does not turn the user back: the table is asked as well, and the
        // manual dialog opens as long as cvrRuns holds a row.
        if (savedruns::ListRuns(m_db).empty())
        {
            CStatement any = m_db.Prepare("SELECT 1 FROM [cvrRuns] LIMIT 1");
            if (!any.Step())
            {
                Tell("No existing saved runs.");
                return;
            }
        }
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return;
    }
    CRunMaintenanceManual manual(this, m_db);
    manual.ShowModal();
}

// ---- Manual maintenance
// ----------------------------------------------------------------------------

CRunMaintenanceManual::CRunMaintenanceManual(wxWindow* parent, CDatabase& db)
    : CBaseDialog(parent, wxID_ANY, "Manual Saved Run Maintenance", wxDefaultPosition,
                  wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_db(db)
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Existing Runs:"), 0, wxALIGN_CENTER_VERTICAL);
    top->AddStretchSpacer();
    top->Add(new wxStaticText(this, wxID_ANY, "Sort By:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    m_sort = new wxChoice(this, 1518);
    // The order of these items is binding: SetSortOrder receives the index of the chosen one and
    // Load casts it to savedruns::RunSort. An item added or moved here needs the same place in
    // that enum, and a longer list needs a higher bound in SetSortOrder.
    for (const char* item : {"RunID", "SIG/Station", "Created On", "Last Run", "Years",
                             "Annual Filter", "Description"})
        m_sort->Append(item);
    m_sort->SetSelection(0);
    top->Add(m_sort);
    content->Add(top, 0, wxEXPAND | wxBOTTOM, 6);
    m_grid = MakeGrid(this);
    content->Add(m_grid, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, 3, "Select All"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, 4, "Deselect All"), 0);
    buttons->AddStretchSpacer();
    auto* del = new wxButton(this, wxID_OK, "Delete Selected");
    buttons->Add(del, 0, wxRIGHT, 8);
    // Enter closes: runs are deleted only by a press of the button that says so.
    auto* close = new wxButton(this, wxID_CANCEL, "Close");
    buttons->Add(close);
    close->SetDefault();

    m_sort->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { SetSortOrder(e.GetSelection()); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { SetAllFlags(true); }, 3);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { SetAllFlags(false); }, 4);
    // "Delete Selected" carries wxID_OK, yet a press with no run marked leaves the dialog open,
    // since OnDeleteSelected decides when it ends.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteSelected(); }, wxID_OK);
    BindCheckColumn(m_grid, [this](int row) { Toggle(row); });
    Load();
    FinishLayout(content, buttons, m_grid);
}

// Reads the runs in the chosen order and rebuilds the grid. The marks are kept in m_marked as run
// ids and not as row numbers, so a run ticked in row 0 is still ticked after a sort has moved it
// to row 5. A failed read returns before the list or the grid is touched.
void CRunMaintenanceManual::Load()
{
    savedruns::RunListQuery query;
    query.sort = static_cast<savedruns::RunSort>(m_nSort);
    try
    {
        m_rows = savedruns::ListRuns(m_db, query);
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return;
    }
    std::vector<bool> checks;
    for (const auto& row : m_rows)
        checks.push_back(std::find(m_marked.begin(), m_marked.end(), row.runID) != m_marked.end());
    FillRunGrid(m_grid, m_rows, "Delete", checks);
    // The batches each run is in.
    m_grid->AppendCols(1);
    // This is column 8, counted from 0: the check, the seven run columns, then this one.
    const int col = m_grid->GetNumberCols() - 1;
    m_grid->SetColLabelValue(col, "In Batches");
    m_grid->SetColSize(col, 90);
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
    {
        std::vector<long> batches;
        try
        {
            batches = savedruns::BatchesOfRun(m_db, m_rows[r].runID);
        }
        catch (const CDBException&)
        {
        }
        // A run in batches 3 and 8 shows "2 (3,8)"; a run that is in no batch shows just the 0.
        std::string text = std::to_string(batches.size()) + " ";
        if (!batches.empty())
            text += "(" + savedruns::JoinBatchIds(batches, ",") + ")";
        m_grid->SetCellValue(r, col, W(text));
    }
}

// The seven items give 0 to 6. A choice control without a selection reports -1, which is taken as
// 0, the first item.
void CRunMaintenanceManual::SetSortOrder(int index)
{
    m_nSort = std::clamp(index, 0, 6);
    Load();
}

// Marks the runs listed now, or none. The old marks are cleared first, so no id is entered twice.
// The cells are set in place, without reading the runs again.
void CRunMaintenanceManual::SetAllFlags(bool value)
{
    m_marked.clear();
    if (value)
        for (const auto& row : m_rows)
            m_marked.push_back(row.runID);
    for (int r = 0; r < m_grid->GetNumberRows(); ++r)
        m_grid->SetCellValue(r, 0, value ? "1" : "");
}

// Adds the run of this grid row to m_marked, or takes it out if it is there. A row outside m_rows
// is ignored. The database is not touched before OnDeleteSelected.
void CRunMaintenanceManual::Toggle(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const long id = m_rows[row].runID;
    const auto at = std::find(m_marked.begin(), m_marked.end(), id);
    if (at != m_marked.end())
        m_marked.erase(at);
    else
        m_marked.push_back(id);
    m_grid->SetCellValue(row, 0, at == m_marked.end() ? "1" : "");
}

// Works in two stages: each marked run is looked up and, if it is in a batch, asked about; then
// DeleteRunsAndBatches gets the whole result in one call. Cancel at the third question therefore
// also spares the runs already agreed to.
bool CRunMaintenanceManual::OnDeleteSelected()
{
    // Grid order.
    std::vector<long> runs;
    // Going through m_rows and not m_marked also leaves out a marked run that the latest read no
    // longer listed.
    for (const auto& row : m_rows)
        if (std::find(m_marked.begin(), m_marked.end(), row.runID) != m_marked.end())
            runs.push_back(row.runID);
    if (runs.empty())
    {
        Tell("No runs selected to delete.");
        return false;
    }
    // Despite its name, `keep` collects the runs that are going to be deleted. A run in no batch
    // enters it without a question, and a run answered with No enters neither vector.
    std::vector<long> keep, batches;
    try
    {
        for (long run : runs)
        {
            const std::vector<long> in = savedruns::BatchesOfRun(m_db, run);
            if (in.empty())
            {
                keep.push_back(run);
                continue;
            }
            // The fixed text has 43 characters and a 64-bit long takes up to 20, so with the
            // terminator the longest message needs exactly 64. A longer wording needs a larger
            // buffer, or snprintf will cut it.
            char head[64];
            std::snprintf(head, sizeof head, "Run %ld is included in the following batches:\n",
                          run);
            char tail[128];
            std::snprintf(tail, sizeof tail,
                          "\n\nContinuing with run deletion with also delete these "
                          "batches.\nContinue with deleting run %ld?",
                          run);
            const platform::Answer answer = platform::Get().Message(
                head + savedruns::JoinBatchIds(in) + tail, "Corvath",
                platform::Buttons::YesNoCancelDefaultNo, platform::Icon::Question);
            if (answer == platform::Answer::Cancel)
                return false;
            // A batch is entered once, however many of its runs go. With run 4 in batches 2 and 3
            // and run 7 in batch 3, Yes to both questions gives keep {4, 7} and batches {2, 3}.
            if (answer == platform::Answer::Yes)
            {
                keep.push_back(run);
                for (long b : in)
                    if (std::find(batches.begin(), batches.end(), b) == batches.end())
                        batches.push_back(b);
            }
        }
        savedruns::DeleteRunsAndBatches(m_db, keep, batches);
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return false;
    }
    EndWith(this, wxID_OK);
    return true;
}

// ---- Batch create and edit
// -------------------------------------------------------------------------

CBatchEditDialog::CBatchEditDialog(wxWindow* parent, CDatabase& db, long batchID)
    : CBaseDialog(parent, wxID_ANY,
                  batchID < 0 ? "Create new batch (from previously saved runs)..." : "Edit batch",
                  wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_db(db), m_batchID(batchID)
{
    // A negative id stands for a new batch. The labels, the least number of runs and the call that
    // OnOK makes at the end all follow from it.
    const bool create = batchID < 0;
    std::string description;
    if (!create)
    {
        savedruns::BatchRow row;
        bool found = false;
        try
        {
            found = savedruns::FindBatch(db, batchID, &row);
        }
        catch (const CDBException& e)
        {
            ReportDbError(e);
        }
        // A batch that cannot be found is reported, and the dialog opens all the same with an
        // empty description; SaveBatch checks the id again on OK.
        if (found)
            description = row.description;
        else
            Tell("There was a problem loading this batch to edit.");
    }
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(
        new wxStaticText(this, wxID_ANY, create ? "New batch description:" : "Batch description:"),
        0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_description = new wxTextCtrl(this, 1473, wxEmptyString, wxDefaultPosition, wxSize(360, -1));
    ShowStoredText(m_description, W(description), 100);
    // Two versions are kept: the stored text, and the text read back from the box, which may show
    // it differently. OnOK compares the box with the second and, if they are equal, carries on
    // with the first.
    m_storedDescription = description;
    m_shownDescription = m_description->GetValue();
    line->Add(m_description, 1);
    content->Add(line, 0, wxEXPAND | wxBOTTOM, 8);
    wxButton* filterButton = nullptr;
    auto* filter = MakeRunFilter(this, 5, m_sigFilter, m_descFilter, filterButton);
    content->Add(filter, 0, wxEXPAND | wxBOTTOM, 8);
    content->Add(new wxStaticText(this, wxID_ANY, "Runs to include in this batch:"), 0, wxBOTTOM,
                 4);
    m_grid = MakeGrid(this);
    content->Add(m_grid, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, 6, "Reverse sort"), 0, wxRIGHT, 16);
    buttons->Add(new wxButton(this, 3, "Select All"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, 4, "Deselect All"), 0);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, create ? "Create batch" : "Save changes");
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, create ? "Cancel" : "Exit without saving"));
    ok->SetDefault();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnFilterList(); }, 5);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnReverseSort(); }, 6);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(true); }, 3);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(false); }, 4);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    BindCheckColumn(m_grid, [this](int row) { Toggle(row); });
    // The text passed in is the description, shown in the question's read-only box. Creating a
    // batch replaces nothing, so Enter may go on there; saving replaces what is stored, so Enter
    // falls on the other button.
    m_confirm = [this, create](const std::string& text)
    {
        if (create)
            return Confirm(this, "Create new batch from saved runs...",
                           "A new batch will be created from the selected saved runs.", W(text),
                           "Create now", "Cancel", EnterPresses::GoOn);
        return Confirm(this, "Save batch information...", "Save batch information?", W(text),
                       "Save changes", "Exit without saving", EnterPresses::Keep);
    };
    // This first list already shows which runs are included, so the caller has to mark the runs of
    // an existing batch before it builds the dialog, as CBatchManageDialog::OnEditView does.
    Reload();
    FinishLayout(content, buttons, m_description);
    SetMinSize(wxSize(550, 300));
}

// The checks come from the rows just read and not from the grid, because Toggle and OnSelectAll
// put each change into the database. Filtering or reversing the list therefore loses no tick, not
// even that of a run the filter hides.
void CBatchEditDialog::Reload()
{
    if (!ListFilteredRuns(m_db, m_sigFilter, m_descFilter, m_bDescending, m_rows))
        return;
    std::vector<bool> checks;
    for (const auto& row : m_rows)
        checks.push_back(row.included);
    FillRunGrid(m_grid, m_rows, "Include?", checks);
}

void CBatchEditDialog::OnFilterList()
{
    Reload();
}

void CBatchEditDialog::OnReverseSort()
{
    m_bDescending = !m_bDescending;
    Reload();
}

// Writes the new state first and turns over the row and its cell once that has worked, so a failed
// write leaves the check as it was. A row outside m_rows is ignored.
void CBatchEditDialog::Toggle(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const long id = m_rows[row].runID;
    try
    {
        // False means that no run with this id was found, for instance because it was deleted
        // after the list was read.
        if (!savedruns::SetRunIncluded(m_db, id, !m_rows[row].included))
        {
            char text[96];
            std::snprintf(text, sizeof text, "ERROR: The selected run ID (%ld) was not found.", id);
            Tell(text);
            return;
        }
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return;
    }
    m_rows[row].included = !m_rows[row].included;
    m_grid->SetCellValue(row, 0, m_rows[row].included ? "1" : "");
}

// The call gets the value alone and not the filter texts, so it is not narrowed to the rows now
// listed. Reload then shows what the database holds, also after a failure.
void CBatchEditDialog::OnSelectAll(bool value)
{
    try
    {
        savedruns::SetAllRunsIncluded(m_db, value);
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
    }
    Reload();
}

// Tests the description, then the number of runs, then asks, and writes last. Each false leaves
// the dialog open with the input still in it.
bool CBatchEditDialog::OnOK()
{
    const bool create = m_batchID < 0;
    // A description left as shown stays as stored (one longer than the box, blanks and all).
    const bool unchanged = !create && m_description->GetValue() == m_shownDescription;
    const std::string description = unchanged ? m_storedDescription : TrimBoth(U(m_description));
    // An unchanged stored text may carry blanks at its ends, so it is trimmed once more for this
    // test alone. The length is counted in UTF-8 bytes: "A" is refused and "AB" passes.
    if (TrimBoth(description).size() < 2)
    {
        Tell(create ? "ERROR: You must create a description for the new batch.\n"
                    : "ERROR: You must enter a description for the batch.\n");
        return false;
    }
    try
    {
        // Counted in the database and not in the grid, so included runs that the filter hides
        // count as well.
        const long included = savedruns::CountIncludedRuns(m_db);
        // A new batch needs two runs, while an existing one may be cut down to a single run.
        if (create && included < 2)
        {
            Tell("ERROR: At least two (2) runs must be included in this batch.\n");
            return false;
        }
        if (!create && included < 1)
        {
            Tell("ERROR: At least one run must be included in this batch.\n");
            return false;
        }
        for (;;)
        {
            if (!m_confirm(description))
                return false;
            if (create)
            {
                std::string error;
                // A negative result means that no batch was made, with the reason in `error`. The
                // dialog keeps its input, and the next press of the button starts again with all
                // the checks.
                if (savedruns::CreateBatch(m_db, description,
                                           platform::NowText(CRunSave::kTimeFormat), &error) < 0)
                {
                    Tell(error);
                    return false; // the user changes the description
                }
                Tell("The new batch has been created.");
            }
            else
            {
                // An empty optional stands for a description the user did not touch, so the stored
                // one is left as it is; the included runs are saved either way.
                if (!savedruns::SaveBatch(m_db, m_batchID,
                                          unchanged ? std::nullopt
                                                    : std::optional<std::string>(description)))
                {
                    Tell("ERROR: Batch ID not found.");
                    return false;
                }
                Tell("Batch information saved.");
            }
            break;
        }
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return false;
    }
    EndWith(this, wxID_OK);
    return true;
}

// ---- Batch management
// ------------------------------------------------------------------------------

CBatchManageDialog::CBatchManageDialog(wxWindow* parent, CDatabase& db)
    : CBaseDialog(parent, wxID_ANY, "Batch Management", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_db(db)
{
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    m_grid = MakeGrid(this);
    m_grid->SetMinSize(wxSize(560, 260));
    content->Add(m_grid, 1, wxEXPAND | wxRIGHT, 8);
    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, 1474, "Run Classic"), 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(new wxButton(this, 1478, "Run Auto-Save"), 0, wxEXPAND | wxBOTTOM, 16);
    side->Add(new wxButton(this, 1477, "Create New"), 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(new wxButton(this, 1475, "Edit / View"), 0, wxEXPAND | wxBOTTOM, 4);
    side->Add(new wxButton(this, 1476, "Delete"), 0, wxEXPAND | wxBOTTOM, 16);
    auto* close = new wxButton(this, wxID_CANCEL, "Close");
    side->Add(close, 0, wxEXPAND);
    close->SetDefault();
    content->Add(side);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRun(batch::BatchMode::Windows); }, 1474);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRun(batch::BatchMode::Files); }, 1478);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreateNew(); }, 1477);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditView(); }, 1475);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, 1476);
    // A menu closed without a choice returns wxID_NONE, which is neither 1 nor 2, so the order
    // stays as it is.
    auto sortMenu = [this](int col)
    {
        wxMenu menu;
        menu.Append(1, "Sort &Ascending");
        menu.Append(2, "Sort &Descending");
        const int choice = GetPopupMenuSelectionFromUser(menu);
        if (choice == 1 || choice == 2)
            Sort(col, choice == 2);
    };
    m_grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK,
                 [sortMenu](wxGridEvent& e) { sortMenu(std::max(0, e.GetCol())); });
    m_grid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK,
                 [sortMenu](wxGridEvent& e)
                 {
                     // The grid corner reports -1 and the BatchID heading 0, and neither opens the
                     // menu here. A right click on a cell of column 0 still offers to sort by it.
                     if (e.GetCol() >= 1)
                         sortMenu(e.GetCol());
                 });
    Reload();
    // The buttons stand in the side column within `content`, so there is no separate button row to
    // pass.
    FinishLayout(content, nullptr, close);
}

// Reads the batches in the remembered order and rebuilds the grid; a failed read returns before
// either the rows or the grid change. The cursor goes to the first row afterwards, so a batch
// highlighted before has to be picked again.
void CBatchManageDialog::Reload()
{
    try
    {
        m_rows = savedruns::ListBatches(m_db, m_nSortColumn, m_bSortDescending);
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return;
    }
    m_grid->BeginBatch();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    // True on the first call, when MakeGrid has left a single column; later calls keep the four.
    if (m_grid->GetNumberCols() != 4)
    {
        m_grid->DeleteCols(0, m_grid->GetNumberCols());
        m_grid->AppendCols(4);
    }
    // The widths share out 28 units: 3 + 15 + 5 + 5. A client width of 840 gives u = 30 and
    // columns of 90, 450, 150 and 150, which fill it exactly. Below 560 the unit stays at 20, so
    // the columns keep a readable width and the grid scrolls.
    const int u = std::max(20, m_grid->GetClientSize().GetWidth() / 28);
    const char* headings[] = {"BatchID", "Description", "CreatedOn", "LastRun"};
    const int widths[] = {3 * u, 15 * u, 5 * u, 5 * u};
    for (int c = 0; c < 4; ++c)
    {
        m_grid->SetColLabelValue(c, headings[c]);
        m_grid->SetColSize(c, widths[c]);
    }
    m_grid->AppendRows(static_cast<int>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
    {
        m_grid->SetCellValue(r, 0, W(std::to_string(m_rows[r].batchID)));
        m_grid->SetCellValue(r, 1, W(m_rows[r].description));
        m_grid->SetCellValue(r, 2, W(m_rows[r].createdOn));
        m_grid->SetCellValue(r, 3, W(m_rows[r].lastRun));
    }
    m_grid->EndBatch();
    if (!m_rows.empty())
        m_grid->SetGridCursor(0, 0);
}

// Columns 0 to 3 are the four of the grid. The order is kept in members, so the reloads after an
// edit, a deletion or a run use it too.
void CBatchManageDialog::Sort(int column, bool descending)
{
    m_nSortColumn = std::clamp(column, 0, 3);
    m_bSortDescending = descending;
    Reload();
}

// Gives -1 for an empty list, which callers test before they use the id. The row can index m_rows
// because Reload fills both from one read.
long CBatchManageDialog::SelectedBatch() const
{
    const int row = CurrentRow(m_grid);
    return row < 0 ? -1 : m_rows[row].batchID;
}

void CBatchManageDialog::OnEditView()
{
    const long id = SelectedBatch();
    try
    {
        // The id is looked up again because the batch may have gone since the list was read.
        if (id < 0 || !savedruns::FindBatch(m_db, id))
        {
            Tell("Please select a batch to edit or view.");
            return;
        }
        CStatement any = m_db.Prepare("SELECT 1 FROM [cvrRuns] LIMIT 1");
        if (!any.Step())
        {
            Tell(savedruns::NoRunsMessage(m_db, "ERROR: No runs found."));
            return;
        }
        // The query is released before MarkBatchRuns works on the database. The marking in turn
        // has to come before the edit dialog is built, whose constructor already lists the runs
        // with their included flags.
        any.reset();
        savedruns::MarkBatchRuns(m_db, id);
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return;
    }
    CBatchEditDialog edit(this, m_db, id);
    edit.ShowModal();
    // Read again whatever the dialog returned, so a new description shows at once.
    Reload();
}

void CBatchManageDialog::OnDelete()
{
    const long id = SelectedBatch();
    savedruns::BatchRow row;
    try
    {
        // FindBatch also fills `row`, so the question names the batch by its description as stored
        // now, not as it was when the list was read.
        if (id < 0 || !savedruns::FindBatch(m_db, id, &row))
        {
            Tell("Please select a batch to delete.");
            return;
        }
        if (Confirm(this, "Delete batch",
                    "Delete this batch? (Runs associated with the batch will not be deleted.)",
                    W(row.description), "Delete batch", "Exit without deleting",
                    EnterPresses::Keep))
        {
            if (savedruns::DeleteBatch(m_db, id))
                Tell("Batch deleted.");
            else
                Tell("ERROR: Batch ID not found.");
        }
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
    }
    // Reached after a deletion, a refused question and a database error alike; only a missing
    // selection returns earlier.
    Reload();
}

// The dialog is disabled while the new one is open and enabled again before it ends. It closes
// afterwards whether a batch was created, the creation was cancelled or there were no runs to
// choose from.
void CBatchManageDialog::OnCreateNew()
{
    Disable();
    try
    {
        if (savedruns::ListRuns(m_db).empty())
            Tell(savedruns::NoRunsMessage(m_db, "No runs found. You must run and save at least one "
                                                "report before creating a new batch."));
        else
        {
            CBatchEditDialog create(this, m_db);
            create.ShowModal();
        }
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
    }
    Enable();
    EndWith(this, wxID_OK);
}

// False from RunBatchWithProgress leaves the dialog as it is. Otherwise Windows mode closes it,
// while Files mode keeps it open and reads the list again, since a run may have changed the
// LastRun column.
void CBatchManageDialog::OnRun(batch::BatchMode mode)
{
    const long id = SelectedBatch();
    if (id < 0)
    {
        Tell("Please select a batch to run.");
        return;
    }
    if (!RunBatchWithProgress(this, m_db, id, mode))
        return;
    if (mode == batch::BatchMode::Windows)
        EndWith(this, wxID_OK);
    else
        Reload();
}

// ---- Running a batch
// -------------------------------------------------------------------------------

namespace
{
// The worker's side of the progress dialog.
class DialogProgress : public batch::BatchWorkerProgress
{
public:
    // Passes calls on to the object shared with the progress dialog and does not own it. The
    // worker function builds one on its own stack, so it lasts as long as RunAll.
    explicit DialogProgress(CUPDialogShared* shared) : m_shared(shared) {}
    void SetText(const std::string& text) override { m_shared->SetText(text); }
    void SetPercent(int percent) override { m_shared->SetProgress(percent); }
    bool Terminating() const override { return m_shared->IsTerminating(); }
    // Texts given to Report are dropped; just the current text and the percentage are passed on.
    void Report(const std::string&) override {}

private:
    CUPDialogShared* m_shared;
};
} // namespace

// Returns false when the calling dialog should stay as it is: the output root cannot be used, the
// tables are not ready to be written, or the batch has no runs. The output root is checked in
// Files mode alone.
bool RunBatchWithProgress(wxWindow* parent, CDatabase& db, long batchID, batch::BatchMode mode)
{
    const std::filesystem::path root = batch::OutputRoot(db);
    if (mode == batch::BatchMode::Files)
    {
        // An unusable root is reported before anything is computed or stamped.
        const std::string problem = batch::CheckOutputRoot(root);
        if (!problem.empty())
        {
            platform::ShowError(problem);
            return false;
        }
    }
    // Damage of the tables the batch writes into is found before the first write.
    if (!ReadyToWrite(db, batch::BatchWrittenTables(), "the batch"))
        return false;
    batch::BatchSummary summary;
    try
    {
        // RunBatch prepares the job and calls back with it; the callback has the duty to run it,
        // here by way of the progress dialog, and the outcome comes back as the summary.
        summary = batch::RunBatch(
            db, batchID, mode, root,
            [&](batch::CBatchJob& job)
            {
                // The whole top-level window is blocked during the work, not just `parent`, so no
                // other command can be started from it. A null parent leaves nothing to block.
                wxWindow* top = parent ? wxGetTopLevelParent(parent) : nullptr;
                if (top)
                    top->Disable();
                // The job travels as untyped user data: &job goes in and is cast back in the
                // worker function, so both places must name the same type. The reference belongs
                // to this callback, which means the work has to be finished when DoModal returns.
                CUPDialog progress(
                    parent,
                    [](CUPDialogShared* shared)
                    {
                        auto* job = static_cast<batch::CBatchJob*>(shared->GetUserData());
                        DialogProgress sink(shared);
                        job->RunAll(sink);
                        return true;
                    },
                    &job, "Please Wait..");
                progress.DoModal();
                if (top)
                    top->Enable();
            });
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
        return true;
    }
    // A batch run in Windows mode without problems ends silently, while a run in Files mode is
    // summed up each time.
    if (mode == batch::BatchMode::Files || !summary.problems.empty() || summary.cancelled ||
        summary.noRuns)
        Tell(summary.Message(mode));
    // A batch with nothing to run leaves the dialog open (Run Classic closes it after a run).
    return !summary.noRuns;
}

// ---- Batch options sheet
// ---------------------------------------------------------------------------

namespace
{
// Returns a reference, so Open, CloseSheet and the destructor can set the pointer as well as read
// it. Null means that no sheet is registered.
CBatchPropSheet*& OpenSheet()
{
    static CBatchPropSheet* sheet = nullptr;
    return sheet;
}
} // namespace

CBatchPropSheet* CBatchPropSheet::Current()
{
    return OpenSheet();
}

// One sheet at most is registered at a time. A null db accepts whichever sheet is open. A sheet
// that is raised keeps the page it is on, as `page` counts just for a new one.
CBatchPropSheet* CBatchPropSheet::Open(wxWindow* parent, CDatabase* db, int page)
{
    if (CBatchPropSheet* open = OpenSheet())
    {
        if (!db || open->m_db == db)
        {
            open->Raise();
            return open;
        }
        // Open on another database: it goes as its Close button takes it (nothing stored), and
        // the database the command was chosen for gets a sheet of its own.
        open->CloseSheet();
    }
    // Shown without a modal loop, so it has to live on the heap; CloseSheet hands it to Destroy,
    // and nobody else deletes it.
    auto* sheet = new CBatchPropSheet(parent, db, page);
    OpenSheet() = sheet;
    sheet->Show();
    return sheet;
}

CBatchPropSheet::CBatchPropSheet(wxWindow* parent, CDatabase* db, int page)
    : CBaseDialog(parent, wxID_ANY, "Batch / Run Options"), m_db(db)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_pages = new wxNotebook(this, wxID_ANY);

    auto* general = new wxPanel(m_pages, 339);
    auto* g = new wxBoxSizer(wxVERTICAL);
    g->Add(new wxStaticText(general, wxID_ANY, "Add custom description to saved runs:"), 0, wxALL,
           8);
    m_runDesc = new wxTextCtrl(general, 1482, "", wxDefaultPosition, wxSize(320, -1));
    m_runDesc->SetMaxLength(kMaxRunDescription);
    g->Add(m_runDesc, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_promptDesc =
        new wxCheckBox(general, 1487, "Prompt for a description before running each report");
    g->Add(m_promptDesc, 0, wxALL, 8);
    general->SetSizer(g);
    m_pages->AddPage(general, "General batch options");

    auto* autosave = new wxPanel(m_pages, 336);
    auto* a = new wxBoxSizer(wxVERTICAL);
    a->Add(new wxStaticText(autosave, wxID_ANY, "Save images to directory/folder:"), 0, wxALL, 8);
    auto* folder = new wxBoxSizer(wxHORIZONTAL);
    m_location = new wxTextCtrl(autosave, 1470, "", wxDefaultPosition, wxSize(280, -1));
    m_location->SetMaxLength(graphs::AutoSavePageValues::kMaxFolder);
    folder->Add(m_location, 1, wxRIGHT, 6);
    folder->Add(new wxButton(autosave, 1471, "Browse for folder"));
    a->Add(folder, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* size = new wxBoxSizer(wxHORIZONTAL);
    size->Add(new wxStaticText(autosave, wxID_ANY, "Save at resolution:"), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The size boxes take every key and any length of typed text: the rule refuses what is not
    // a size of 1..9999 as a whole, where a filter or a limit of four characters would drop
    // characters unseen ("12.5" taken as 125).
    m_width = new wxTextCtrl(autosave, 1431, "", wxDefaultPosition, wxSize(60, -1));
    size->Add(m_width);
    size->Add(new wxStaticText(autosave, wxID_ANY, " x "), 0, wxALIGN_CENTER_VERTICAL);
    m_height = new wxTextCtrl(autosave, 1432, "", wxDefaultPosition, wxSize(60, -1));
    size->Add(m_height);
    // Registered while the boxes are still empty. ShowPage fills them later and then calls
    // MarkShown, so the loaded sizes do not pass for typed ones.
    m_fields.Add(m_width, "Width", graphs::AutoSavePageValues::kMinSize,
                 graphs::AutoSavePageValues::kMaxSize, true);
    m_fields.Add(m_height, "Height", graphs::AutoSavePageValues::kMinSize,
                 graphs::AutoSavePageValues::kMaxSize, true);
    a->Add(size, 0, wxALL, 8);
    auto* type = new wxBoxSizer(wxHORIZONTAL);
    type->Add(new wxStaticText(autosave, wxID_ANY, "File Type:"), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_fileType = new wxChoice(autosave, 1469);
    // The position in the list is the stored file type: 0 BMP, 1 GIF, 2 JPEG, 3 PNG. ShowPage and
    // OnOKButton use the index as it is, so the order must not change.
    for (const char* t : {"BMP", "GIF", "JPEG", "PNG"})
        m_fileType->Append(t);
    type->Add(m_fileType);
    a->Add(type, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    autosave->SetSizer(a);
    m_pages->AddPage(autosave, "Batch AutoSave");

    top->Add(m_pages, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, 1166, "OK", wxDefaultPosition, wxSize(110, -1)), 0, wxBOTTOM,
                 6);
    buttons->Add(new wxButton(this, 1167, "Close", wxDefaultPosition, wxSize(110, -1)));
    top->Add(buttons, 0, wxTOP | wxRIGHT, 30);
    SetSizerAndFit(top);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOKButton(); }, 1166);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CloseSheet(); }, 1167);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, 1471);
    // The title bar goes the same way as the Close button, so the sheet is unregistered and
    // destroyed and does not merely disappear from view.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseSheet(); });
    m_pages->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED,
                  [this](wxBookCtrlEvent& e)
                  {
                      ShowPage(e.GetSelection());
                      e.Skip();
                  });
    m_pages->SetSelection(page == 1 ? 1 : 0);
    // Page 0 is current already after AddPage, and selecting it again sends no page event, so the
    // page is loaded by a direct call. If the event did come, the shown flags make the second call
    // do nothing.
    ShowPage(page == 1 ? 1 : 0);
    CentreOnParent();
}

// Compares first, because a newer sheet may be registered by the time this one is deleted; its
// pointer has to stay.
CBatchPropSheet::~CBatchPropSheet()
{
    if (OpenSheet() == this)
        OpenSheet() = nullptr;
}

// A page is loaded when it is first shown; only pages that were shown are saved.
void CBatchPropSheet::ShowPage(int page)
{
    // Without a database the boxes stay empty and no page counts as shown, and OK then just closes
    // the sheet.
    if (!m_db)
        return;
    try
    {
        if (page == 0 && !m_generalShown)
        {
            // Set before the read, so a failure is reported once and not again at each return to
            // the page.
            m_generalShown = true;
            const savedruns::GeneralBatchOptions o = savedruns::ReadGeneralOptions(*m_db);
            ShowStoredText(m_runDesc, W(o.runDescription), kMaxRunDescription);
            m_promptDesc->SetValue(o.promptDescription);
            // The values to compare with are taken from the controls and not from the options, so
            // a text that the box shows differently from how it is stored does not pass for an
            // edit.
            m_shownDesc = m_runDesc->GetValue();
            m_shownPrompt = m_promptDesc->GetValue();
        }
        if (page == 1 && !m_autoSaveShown)
        {
            m_autoSaveShown = true;
            // Shown as the batch uses them (no size as 640 x 480, an unknown type as PNG);
            // opening the page stores nothing.
            const savedruns::AutoSaveOptions o = savedruns::ReadAutoSaveOptions(*m_db, false);
            m_width->SetValue(W(std::to_string(o.width)));
            m_height->SetValue(W(std::to_string(o.height)));
            // A type outside 0 to 3, such as 7, is shown as PNG, and m_shownType then holds 3.
            // While that choice stands, OnOKButton sends no type at all.
            m_fileType->SetSelection(o.fileType >= 0 && o.fileType <= 3 ? o.fileType : 3);
            ShowStoredText(m_location, W(o.location), graphs::AutoSavePageValues::kMaxFolder);
            m_fields.MarkShown();
            m_shownType = m_fileType->GetSelection();
            m_shownLocation = m_location->GetValue();
        }
    }
    catch (const CDBException& e)
    {
        ReportDbError(e);
    }
}

// Collects the edits of both pages first and writes afterwards, so a refused size stops the button
// before anything is stored. A member left unset in the edit structures stands for no change.
void CBatchPropSheet::OnOKButton()
{
    if (m_db)
    {
        // Only what the user changed is stored; a typed size is refused with a message unless
        // it is one.
        savedruns::AutoSaveEdit autoSave;
        savedruns::GeneralBatchEdit general;
        if (m_autoSaveShown)
        {
            std::optional<double> width, height;
            if (!m_fields.Read(m_width, width) || !m_fields.Read(m_height, height))
            {
                // Brings up the page with the refused box, which may be hidden behind the other
                // one. ChangeSelection does this without a page event, and none is needed, as the
                // page has been loaded.
                m_pages->ChangeSelection(1);
                return;
            }
            if (width)
                autoSave.width = static_cast<long>(*width);
            if (height)
                autoSave.height = static_cast<long>(*height);
            if (m_fileType->GetSelection() != m_shownType)
                autoSave.fileType = m_fileType->GetSelection();
            if (m_location->GetValue() != m_shownLocation)
                autoSave.location = U(m_location);
        }
        if (m_generalShown)
        {
            // Contents are compared, not keystrokes: a text that was altered and then put back
            // counts as unchanged.
            if (m_runDesc->GetValue() != m_shownDesc)
                general.runDescription = U(m_runDesc);
            if (m_promptDesc->GetValue() != m_shownPrompt)
                general.promptDescription = m_promptDesc->GetValue();
        }
        try
        {
            if (m_autoSaveShown)
            {
                // Called whenever the page was shown, even with no member set, whereas the general
                // options below need at least one change.
                savedruns::WriteAutoSaveOptions(*m_db, autoSave);
                // The graph options sheet shows the same columns.
                RowsChanged(m_db, "cvrGraphOptions");
            }
            // The description is tested for being present and not for its content, so one cleared
            // to an empty text is still a change to store.
            if (m_generalShown && (general.runDescription || general.promptDescription))
                savedruns::WriteGeneralOptionChanges(*m_db, general);
        }
        catch (const CDBException& e)
        {
            // After an error the sheet stays open with the edits in its boxes, and OK can be
            // pressed again.
            ReportDbError(e);
            return;
        }
    }
    CloseSheet();
}

// Unregisters the sheet before Destroy, because wx deletes a top-level window only later, when the
// program is idle. Open can thus register a new sheet at once: with A closed and B registered, the
// late destructor of A finds B in OpenSheet and leaves it there.
void CBatchPropSheet::CloseSheet()
{
    if (OpenSheet() == this)
        OpenSheet() = nullptr;
    Destroy();
}

// The chosen folder goes into the box alone and is stored on OK like typed text. Leaving the
// chooser without a folder changes nothing.
void CBatchPropSheet::OnBrowse()
{
    CDirDialog chooser;
    if (chooser.DoBrowse(this))
        m_location->SetValue(W(chooser.m_strResultPath));
}

} // namespace runsui
