#include "app/TermWindows.h"
#include "db/Filters.h"
#include "gui/EnableCommands.h"
#include "gui/ReplaceQuestion.h"
#include "gui/WindowCommands.h"

#include "app/CommandIds.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/MainFrame.h"
#include "app/Menus.h"
#include "app/RichFrame.h"
#include "db/Database.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "graphs/TermGraph.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "gui/core/AppState.h"
#include "platform/FieldText.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"
#include "platform/TextCoding.h"
#include "refdata/ui/SelectionDialogs.h"
#include "reports/TermFile.h"
#include "reports/Terms.h"

#include "gui/ViewFrames.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

wxIMPLEMENT_DYNAMIC_CLASS(CRichTermDoc, CRichDoc);
wxIMPLEMENT_DYNAMIC_CLASS(CTermFrame, wxDocMDIChildFrame);

namespace
{

enum
{
    ID_NEW = 1542,
    ID_EDIT = 1543,
    ID_DELETE = 1528,
    ID_IMPORT = 1557,
    ID_COPY = 1559,
    ID_EXPORT = 1598,
    ID_INSERT = 1564,
    ID_APPEND = 1563,
    ID_SORT_UP = 1566,
    ID_SORT_DOWN = 1567,
    ID_LOAD_DEFAULTS = 1568,
    ID_SET_DEFAULTS = 1569,
};

const int ID_TERM_NEW = cmd::Historical(32958);
const int ID_TERM_EDIT = cmd::Historical(32956);
const int ID_TERM_COPY = cmd::Historical(32959);
const int ID_TERM_EXPORT = cmd::Historical(32992);
const int ID_SAVE_GRAPH = cmd::Historical(32827);
const int ID_PRINT_GRAPH = cmd::Historical(32825);

const char* const kTermFilter = "WENDO Term Files (*.trm)|*.trm|All Files (*.*)|*.*";

wxString U(const std::string& text)
{
    return wxString::FromUTF8(text);
}
std::string S(const wxString& text)
{
    return text.utf8_string();
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void Error(const std::string& text)
{
    platform::Get().Message(text, "Corvath", platform::Buttons::Ok, platform::Icon::Warning);
}

// A database failure of a term command, shown; the command ends.
template <typename Work> bool Guarded(Work work)
{
    try
    {
        work();
        return true;
    }
    catch (const CDBException& e)
    {
        Error(e.GetErrorMessage());
        return false;
    }
}

const std::string kClosedDatabase = "The database of this window has been closed.";
const std::string kDeletedTerm =
    "Error: This term has been deleted in another window. Nothing was saved.";

std::string StartDayText(const reports::TermEdit& edit)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", edit.startMonth, edit.startDay);
    return text;
}

wxGrid* MakeGrid(wxWindow* parent, const std::vector<std::string>& headings)
{
    auto* grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(520, 260));
    grid->CreateGrid(0, static_cast<int>(headings.size()));
    grid->HideRowLabels();
    for (std::size_t c = 0; c < headings.size(); ++c)
        grid->SetColLabelValue(static_cast<int>(c), U(headings[c]));
    grid->SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    grid->EnableDragRowSize(false);
    grid->SetTabBehaviour(wxGrid::Tab_Wrap);
    return grid;
}

void ClearRows(wxGrid* grid)
{
    if (grid->GetNumberRows() > 0)
        grid->DeleteRows(0, grid->GetNumberRows());
}

std::filesystem::path DatabaseFolder()
{
    return corvath::AppState().m_strDatabaseFolder;
}

} // namespace

namespace
{
std::function<bool(const CDatabase*)>& DatabaseCheck()
{
    static std::function<bool(const CDatabase*)> check;
    return check;
}
} // namespace

std::function<bool(const CDatabase*)>
SetTermDatabaseCheck(std::function<bool(const CDatabase*)> check)
{
    std::swap(DatabaseCheck(), check);
    return check;
}

bool TermDatabaseOpen(const CDatabase* db)
{
    if (!db)
        return false;
    if (DatabaseCheck())
        return DatabaseCheck()(db);
    // The pointer is compared before it is used: a closed window's connection is gone.
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return false;
    for (auto* node = manager->GetDocuments().GetFirst(); node; node = node->GetNext())
        if (auto* doc = dynamic_cast<CDatabaseDocument*>(node->GetData()))
            if (doc->Database() == db)
                return db->IsOpen();
    return false;
}

TermYears TermYears::Of(const CCorvathSet* workingSet)
{
    TermYears years;
    if (workingSet && workingSet->IsOpen() && !workingSet->IsEOF())
    {
        years.start = static_cast<int>(workingSet->m_StartYear);
        years.end = static_cast<int>(workingSet->m_EndYear);
    }
    return years;
}

// ---- the term dates dialog ----

CTermDatesDialog::CTermDatesDialog(wxWindow* parent, long termId, CDatabase& db, TermYears years,
                                   bool madeByNew)
    : CBaseDialog(parent, wxID_ANY, "Edit Term Data", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_termId(termId), m_db(&db), m_years(years), m_madeByNew(madeByNew)
{
    reports::TermEdit edit;
    std::vector<reports::TermDateRow> rows;
    Guarded(
        [&]
        {
            m_termGone = !reports::LoadTermEdit(db, termId, edit, m_key);
            rows = reports::LoadTermDateRows(db, termId);
        });
    m_read = reports::TermAsRead{edit, rows};
    const std::string key = Trim(m_key);
    SetTitle(U(!filters::IsSigEntry(key) ? "Edit Term Data for Station " + key : "Edit Term Data for " + key));

    auto* form = new wxFlexGridSizer(4, wxSize(8, 6));
    form->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
    // A name longer than its column is refused with a message at Save (a length limit of the
    // edit would cut a pasted name short without a word).
    m_name = new wxTextCtrl(this, IDC_NAME, U(edit.name), wxDefaultPosition, wxSize(260, -1));
    m_name->SetToolTip(wxString::Format("At most %d characters", reports::kTermNameWidth));
    form->Add(m_name, 1, wxEXPAND);
    form->Add(new wxStaticText(this, wxID_ANY, "Start Day:"), 0, wxALIGN_CENTER_VERTICAL);
    m_startDay =
        new wxTextCtrl(this, IDC_START_DAY, StartDayText(edit), wxDefaultPosition, wxSize(70, -1));
    m_startDay->SetToolTip("The season start, month/day (MM/dd)");
    form->Add(m_startDay);
    form->Add(new wxStaticText(this, wxID_ANY, "Start Year:"), 0, wxALIGN_CENTER_VERTICAL);
    // The years are edits with spin arrows; what is typed is read, and refused with a message
    // when it is no year of a term, by Apply.
    auto yearEdit = [this](int id, int value)
    {
        auto* edit = new CNumSpinCtrl(this, id, wxDefaultPosition, wxSize(FromDIP(100), -1));
        edit->SetDecimals(0);
        edit->SetLimits(reports::kTermFirstYear, reports::kTermLastYear, 1.0);
        edit->SetValue(value);
        return edit;
    };
    m_startYear = yearEdit(IDC_START_YEAR, years.start);
    form->Add(m_startYear);
    form->Add(new wxStaticText(this, wxID_ANY, "End Year:"), 0, wxALIGN_CENTER_VERTICAL);
    m_endYear = yearEdit(IDC_END_YEAR, years.end);
    form->Add(m_endYear);
    form->AddGrowableCol(1);

    auto* commentRow = new wxBoxSizer(wxHORIZONTAL);
    commentRow->Add(new wxStaticText(this, wxID_ANY, "Comment:"), 0, wxRIGHT, 8);
    m_comment = new wxTextCtrl(this, IDC_COMMENT, U(edit.comment), wxDefaultPosition,
                               wxSize(-1, 60), wxTE_MULTILINE);
    commentRow->Add(m_comment, 1, wxEXPAND);

    m_grid = MakeGrid(this, {"Year", "Day", "Comment"});
    // The day column holds a date of the next year with its year ("01/04/1987").
    m_grid->SetColSize(0, 60);
    m_grid->SetColSize(1, 96);
    m_grid->SetColSize(2, 344);
    m_grid->GetGridColLabelWindow()->SetToolTip(
        "Day: month/day in the row's year, or month/day/year in the next year for a season "
        "across the new year");
    SetRows(rows);

    auto* side = new wxBoxSizer(wxVERTICAL);
    auto button = [&](int id, const wxString& label)
    {
        auto* b = new wxButton(this, id, label);
        side->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
        return b;
    };
    button(wxID_OK, "Save && Run")->SetDefault();
    button(IDC_SAVE, "Save");
    button(IDC_APPLY, "Apply");
    button(IDC_KEY_PROBABILITIES, "Key Probabilities");
    button(wxID_CANCEL, "Close");

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(form, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(commentRow, 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(m_grid, 1, wxEXPAND);
    body->Add(left, 1, wxEXPAND | wxRIGHT, 8);
    body->Add(side, 0);
    FinishLayout(body, nullptr, m_name);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAndRun(); }, wxID_OK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, IDC_SAVE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, IDC_APPLY);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnKeyProbabilities(); }, IDC_KEY_PROBABILITIES);
    // Close, Escape and the title bar's close leave without saving: a term New made for this
    // dialog and never saved goes with it.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { CloseUnsaved(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseUnsaved(); });
    m_watch.Watch(m_db, {"cvrTerm", "cvrTermDates"},
                  [this](const RowChange& change) { OnRowsChanged(change); });
}

void CTermDatesDialog::OnRowsChanged(const RowChange& change)
{
    if (m_termGone || !change.Touches(std::to_string(m_termId)) || !TermDatabaseOpen(m_db))
        return;
    reports::TermEdit stored;
    std::string key;
    std::vector<reports::TermDateRow> rows;
    if (!reports::LoadTermEdit(*m_db, m_termId, stored, key))
    {
        m_termGone = true;
        return;
    }
    rows = reports::LoadTermDateRows(*m_db, m_termId);
    // What is being typed in a cell counts as typed.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
    const std::vector<std::string> read = {m_read.edit.name, StartDayText(m_read.edit),
                                           m_read.edit.comment};
    const std::vector<std::string> shown = {S(m_name->GetValue()), S(m_startDay->GetValue()),
                                            S(m_comment->GetValue())};
    const std::vector<std::string> kept =
        KeptEdits(read, shown, {stored.name, StartDayText(stored), stored.comment});
    wxTextCtrl* const texts[] = {m_name, m_startDay, m_comment};
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (kept[i] != shown[i])
            texts[i]->ChangeValue(U(kept[i]));
    SetRows(reports::KeptTermRows(m_read.rows, Rows(), rows));
    m_read = reports::TermAsRead{stored, rows};
}

void CTermDatesDialog::CloseUnsaved()
{
    if (m_madeByNew && !m_termGone && TermDatabaseOpen(m_db))
    {
        bool discarded = false;
        Guarded(
            [&] {
                discarded = reports::DiscardUntouchedNewTerm(*m_db, m_termId,
                                                             reports::NewTermSeasonStart());
            });
        if (discarded)
        {
            m_termGone = true;
            TellTermChanged(*m_db, m_termId, &m_watch);
        }
    }
    Destroy();
}

bool CTermDatesDialog::TermStillStored()
{
    if (!m_termGone)
    {
        reports::TermEdit edit;
        std::string key;
        Guarded([&] { m_termGone = !reports::LoadTermEdit(*m_db, m_termId, edit, key); });
    }
    if (m_termGone)
        Error(kDeletedTerm);
    return !m_termGone;
}

std::vector<reports::TermDateRow> CTermDatesDialog::Rows() const
{
    std::vector<reports::TermDateRow> rows;
    for (int r = 0; r < m_grid->GetNumberRows(); ++r)
    {
        reports::TermDateRow row;
        // The year cells are the dialog's own, read-only: a whole number each.
        long year = 0;
        row.year = m_grid->GetCellValue(r, 0).ToLong(&year) ? static_cast<int>(year) : 0;
        row.day = Trim(S(m_grid->GetCellValue(r, 1)));
        row.comment = S(m_grid->GetCellValue(r, 2));
        if (r < static_cast<int>(m_stored.size()))
            row.stored = m_stored[static_cast<std::size_t>(r)];
        rows.push_back(row);
    }
    return rows;
}

void CTermDatesDialog::SetRows(const std::vector<reports::TermDateRow>& rows)
{
    ClearRows(m_grid);
    m_stored.clear();
    m_grid->AppendRows(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        const auto& row = rows[static_cast<std::size_t>(r)];
        m_stored.push_back(row.stored);
        m_grid->SetCellValue(r, 0, wxString::Format("%d", row.year));
        m_grid->SetReadOnly(r, 0);
        m_grid->SetCellValue(r, 1, U(row.day));
        m_grid->SetCellValue(r, 2, U(row.comment));
    }
    m_grid->ForceRefresh();
}

bool CTermDatesDialog::ReadYears(TermYears& years)
{
    const std::pair<CNumSpinCtrl*, const char*> edits[] = {{m_startYear, "Start Year"},
                                                           {m_endYear, "End Year"}};
    int values[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
    {
        // The rule of every typed number: the message says what is wrong with the text.
        double value = 0;
        const std::string problem = rules::ReadTypedField(
            edits[k].second, reports::kTermFirstYear, reports::kTermLastYear, true,
            edits[k].first->GetBuddy()->GetValue().utf8_string(), value);
        if (!problem.empty())
        {
            Error("Error! " + problem);
            return false;
        }
        values[k] = static_cast<int>(value);
    }
    years = TermYears{values[0], values[1]};
    return true;
}

void CTermDatesDialog::OnApply()
{
    m_grid->SaveEditControlValue();
    TermYears years;
    if (!ReadYears(years))
        return;
    if (years.end - years.start + 1 < 0)
    {
        Error("Error! End Year must be greater than Start Year.");
        return;
    }
    // Rows that hold a date or a comment go only when the user agrees.
    std::vector<reports::TermDateRow> dropped;
    const auto rows = reports::ApplyTermYears(Rows(), years.start, years.end, &dropped);
    if (!dropped.empty())
    {
        std::string list;
        for (std::size_t i = 0; i < dropped.size() && i < 12; ++i)
            list += "\n" + std::to_string(dropped[i].year) + "  " + dropped[i].day + "  " +
                    textcoding::FirstCharacters(Trim(dropped[i].comment), 40);
        if (dropped.size() > 12)
            list += "\n... and " + std::to_string(dropped.size() - 12) + " more";
        const std::string question =
            "Apply keeps one row for each year from " + std::to_string(years.start) + " to " +
            std::to_string(years.end) + ". These rows, which hold a date or a comment, lie " +
            "outside those years or repeat a year:" + list + "\n\nRemove them?";
        if (!platform::AskYesNoDefaultNo(question))
            return;
    }
    m_years = years;
    SetRows(rows);
}

bool CTermDatesDialog::ReadEdit(reports::TermEdit& edit)
{
    m_grid->SaveEditControlValue();
    if (!fieldtext::MonthDay(S(m_startDay->GetValue()), edit.startMonth, edit.startDay))
    {
        Error("Error! The Start Day must be a month and day (MM/dd).");
        return false;
    }
    const std::string problem = reports::CheckTermDateRows(Rows());
    if (!problem.empty())
    {
        Error(problem);
        return false;
    }
    // A name is kept composed, as every key is.
    edit.name = textcoding::Composed(S(m_name->GetValue()));
    edit.comment = S(m_comment->GetValue());
    if (const std::string problem = reports::CheckTermEdit(edit); !problem.empty())
    {
        Error(problem);
        return false;
    }
    return true;
}

bool CTermDatesDialog::OnSave()
{
    if (!TermDatabaseOpen(m_db))
    {
        Error(kClosedDatabase);
        return false;
    }
    if (!TermStillStored())
        return false;
    reports::TermEdit edit;
    if (!ReadEdit(edit))
        return false;
    bool saved = false;
    if (!Guarded([&] { saved = reports::SaveTermEdit(*m_db, m_termId, edit, Rows(), &m_read); }))
        return false;
    if (!saved)
    {
        m_termGone = true;
        Error(kDeletedTerm);
        return false;
    }
    // The term as stored now, with the ids of the rows just added.
    Guarded(
        [&]
        {
            std::string key;
            reports::LoadTermEdit(*m_db, m_termId, m_read.edit, key);
            m_read.rows = reports::LoadTermDateRows(*m_db, m_termId);
        });
    SetRows(m_read.rows);
    // The term is the user's from its first save on: leaving without saving keeps it.
    m_madeByNew = false;
    TellTermChanged(*m_db, m_termId, &m_watch);
    return true;
}

bool CTermDatesDialog::OnSaveAndRun()
{
    if (!OnSave())
        return false;
    std::string problem;
    if (!Guarded([&] { problem = reports::RunTermFit(*m_db, m_termId); }))
        return false;
    TellTermChanged(*m_db, m_termId, &m_watch);
    if (!problem.empty())
    {
        Error(problem);
        return false;
    }
    auto analysis = std::make_unique<reports::CTermAnalysis>();
    bool loaded = false;
    Guarded([&] { loaded = analysis->Load(*m_db, m_termId); });
    if (!loaded)
    {
        Error("Error: No valid dates");
        return false;
    }
    if (!OpenTermReport(std::move(analysis), *m_db, m_years))
        return false;
    Destroy();
    return true;
}

void CTermDatesDialog::OnKeyProbabilities()
{
    if (!TermDatabaseOpen(m_db))
    {
        Error(kClosedDatabase);
        return;
    }
    if (!TermStillStored())
        return;
    CTermProbabilitiesDialog dialog(this, m_termId, *m_db);
    dialog.ShowModal();
}

void TellTermChanged(CDatabase& db, long termId, const void* sender)
{
    for (const char* table : {"cvrTerm", "cvrTermDates", "cvrTermPercentiles"})
        RowsChanged(&db, table, {std::to_string(termId)}, sender);
}

CTermDatesDialog* OpenTermDatesDialog(wxWindow* parent, long termId, CDatabase& db, TermYears years,
                                      bool madeByNew)
{
    if (!parent)
        parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    auto* dialog = new CTermDatesDialog(parent, termId, db, years, madeByNew);
    dialog->Show();
    return dialog;
}

// ---- key probabilities ----

CTermProbabilitiesDialog::CTermProbabilitiesDialog(wxWindow* parent, long termId, CDatabase& db)
    : CBaseDialog(parent, wxID_ANY, "Term Key Probabilities"), m_termId(termId), m_db(db)
{
    m_grid = MakeGrid(this, {"Probability"});
    m_grid->SetMinSize(wxSize(160, 220));
    m_grid->SetColSize(0, 150);
    std::vector<double> values;
    Guarded([&] { values = reports::LoadTermProbabilities(db, termId); });
    SetValues(values);

    auto* side = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> buttons[] = {{ID_INSERT, "Insert"},
                                                   {ID_APPEND, "Append"},
                                                   {ID_DELETE, "Delete"},
                                                   {ID_SORT_UP, "Sort Ascending"},
                                                   {ID_SORT_DOWN, "Sort Descending"},
                                                   {ID_LOAD_DEFAULTS, "Load Defaults"},
                                                   {ID_SET_DEFAULTS, "Set As Defaults"}};
    for (const auto& [id, label] : buttons)
        side->Add(new wxButton(this, id, label), 0, wxEXPAND | wxBOTTOM, 4);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_grid, 1, wxEXPAND | wxRIGHT, 8);
    body->Add(side);
    FinishLayout(body, StandardButtons(wxOK | wxCANCEL), m_grid);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Insert(); }, ID_INSERT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Append(); }, ID_APPEND);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); }, ID_DELETE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Sort(true); }, ID_SORT_UP);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Sort(false); }, ID_SORT_DOWN);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { LoadDefaults(); }, ID_LOAD_DEFAULTS);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { SetAsDefaults(); }, ID_SET_DEFAULTS);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            if (Save())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

std::vector<std::string> CTermProbabilitiesDialog::Cells() const
{
    m_grid->SaveEditControlValue();
    std::vector<std::string> cells;
    for (int r = 0; r < m_grid->GetNumberRows(); ++r)
        cells.push_back(S(m_grid->GetCellValue(r, 0)));
    return cells;
}

void CTermProbabilitiesDialog::SetValues(const std::vector<double>& values)
{
    ClearRows(m_grid);
    m_grid->AppendRows(static_cast<int>(values.size()));
    for (int r = 0; r < static_cast<int>(values.size()); ++r)
        m_grid->SetCellValue(r, 0,
                             U(reports::FormatProbability(values[static_cast<std::size_t>(r)])));
    m_grid->ForceRefresh();
}

void CTermProbabilitiesDialog::Insert()
{
    m_grid->SaveEditControlValue();
    m_grid->InsertRows(std::max(m_grid->GetGridCursorRow(), 0), 1);
}

void CTermProbabilitiesDialog::Append()
{
    m_grid->SaveEditControlValue();
    m_grid->AppendRows(1);
}

void CTermProbabilitiesDialog::Delete()
{
    m_grid->SaveEditControlValue();
    const int row = m_grid->GetGridCursorRow();
    if (row >= 0 && row < m_grid->GetNumberRows())
        m_grid->DeleteRows(row, 1);
}

void CTermProbabilitiesDialog::Sort(bool ascending)
{
    std::vector<std::string> cells = Cells();
    // A cell that holds no number (which OK names) goes after the numbers, in its place.
    const auto number = [](const std::string& text)
    {
        double value = 0;
        return rules::ReadNumber(text, value) == rules::Typed::Number && std::isfinite(value)
                   ? std::optional<double>(value)
                   : std::nullopt;
    };
    std::stable_sort(cells.begin(), cells.end(),
                     [ascending, &number](const std::string& a, const std::string& b)
                     {
                         const std::optional<double> x = number(a), y = number(b);
                         if (!x || !y)
                             return x.has_value() && !y;
                         return ascending ? *x < *y : *x > *y;
                     });
    for (int r = 0; r < static_cast<int>(cells.size()); ++r)
        m_grid->SetCellValue(r, 0, U(cells[static_cast<std::size_t>(r)]));
    m_grid->ForceRefresh();
}

void CTermProbabilitiesDialog::LoadDefaults()
{
    std::vector<double> values;
    if (Guarded([&] { values = reports::LoadTermProbabilities(m_db, -1); }))
        SetValues(values);
}

bool CTermProbabilitiesDialog::Validate(std::vector<double>& values)
{
    const std::string problem = reports::CheckTermProbabilities(Cells(), values);
    if (!problem.empty())
        Error(problem);
    return problem.empty();
}

bool CTermProbabilitiesDialog::SetAsDefaults()
{
    std::vector<double> values;
    if (!Validate(values) || !Guarded([&] { reports::SaveTermProbabilities(m_db, -1, values); }))
        return false;
    RowsChanged(&m_db, "cvrTermPercentiles", {"-1"});
    return true;
}

bool CTermProbabilitiesDialog::Save()
{
    std::vector<double> values;
    if (!Validate(values))
        return false;
    // A term deleted meanwhile gets no key probabilities without it.
    bool stored = false;
    reports::TermEdit edit;
    std::string key;
    if (!Guarded([&] { stored = reports::LoadTermEdit(m_db, m_termId, edit, key); }))
        return false;
    if (!stored)
    {
        Error(kDeletedTerm);
        return false;
    }
    if (!Guarded([&] { reports::SaveTermProbabilities(m_db, m_termId, values); }))
        return false;
    RowsChanged(&m_db, "cvrTermPercentiles", {std::to_string(m_termId)});
    return true;
}

// ---- the term list ----

CTermsDialog::CTermsDialog(wxWindow* parent, CDatabase& db, const std::string& key, TermYears years)
    : CBaseDialog(parent, wxID_ANY, "Term", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_db(db), m_key(key), m_years(years)
{
    const std::string shown = Trim(key);
    SetTitle(U(key.empty()        ? std::string("All Terms")
               : !filters::IsSigEntry(shown) ? "Terms for Station " + shown
                                  : "Terms for " + shown));
    m_grid = MakeGrid(this, {"", "SIG/Station", "Name", "Start", "Comment"});
    m_grid->SetMinSize(wxSize(640, 280));
    m_grid->SetColSize(0, 32);
    for (int c = 1; c <= 3; ++c)
        m_grid->SetColSize(c, 110);
    m_grid->SetColSize(4, 270);
    m_grid->EnableEditing(false);
    m_grid->SetSelectionMode(wxGrid::wxGridSelectRows);

    auto* side = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> buttons[] = {
        {ID_NEW, "New"},       {ID_EDIT, "Edit"},     {ID_DELETE, "Delete"}, {ID_COPY, "Copy"},
        {ID_IMPORT, "Import"}, {ID_EXPORT, "Export"}, {wxID_CLOSE, "Close"}};
    for (const auto& [id, label] : buttons)
        side->Add(new wxButton(this, id, label), 0, wxEXPAND | wxBOTTOM, 4);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_grid, 1, wxEXPAND | wxRIGHT, 8);
    body->Add(side);
    FinishLayout(body, nullptr, m_grid);
    SetEscapeId(wxID_CLOSE);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { New(); }, ID_NEW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Edit(); }, ID_EDIT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Delete(); }, ID_DELETE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Copy(); }, ID_COPY);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Import(); }, ID_IMPORT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Export(); }, ID_EXPORT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent&) { Edit(); });
    Refresh();
}

void CTermsDialog::Refresh()
{
    ClearRows(m_grid);
    m_ids.clear();
    Guarded(
        [&]
        {
            CTermsSet terms(&m_db);
            if (!m_key.empty())
                terms.m_strFilter = "[SIG_Station] = " + SqlQuote(m_key);
            terms.Open();
            for (int r = 0; !terms.IsEOF(); terms.MoveNext(), ++r)
            {
                m_grid->AppendRows(1);
                m_grid->SetCellValue(r, 0, wxString::Format("%d", r + 1));
                m_grid->SetCellValue(r, 1, U(Trim(terms.m_SIG_Station)));
                m_grid->SetCellValue(r, 2, U(Trim(terms.m_Name)));
                m_grid->SetCellValue(r, 3, U(reports::MonthDayText(terms.m_StartDate)));
                m_grid->SetCellValue(r, 4, U(Trim(terms.m_Comment)));
                m_ids.push_back(terms.m_TermID);
            }
        });
    if (!m_ids.empty())
        m_grid->SetGridCursor(0, 0);
    // Without a term there is nothing to edit, delete, copy or export.
    gui::EnableCommands(*this, {ID_EDIT, ID_DELETE, ID_COPY, ID_EXPORT}, !m_ids.empty());
    m_grid->ForceRefresh();
}

long CTermsDialog::CurrentTermId() const
{
    const int row = m_grid->GetGridCursorRow();
    if (row < 0 || row >= static_cast<int>(m_ids.size()))
        return 0;
    return m_ids[static_cast<std::size_t>(row)];
}

std::string CTermsDialog::AskKey()
{
    CSelSIGStationDialog picker(this, m_db);
    if (picker.ShowModal() != wxID_OK)
        return std::string();
    return picker.Key();
}

void CTermsDialog::OpenDates(long termId, bool madeByNew)
{
    OpenTermDatesDialog(GetParent(), termId, m_db, m_years, madeByNew);
    if (IsModal())
        EndModal(wxID_OK);
}

long CTermsDialog::New(const std::string& chosenKey)
{
    std::string key = m_key.empty() ? chosenKey : m_key;
    if (key.empty())
        key = AskKey();
    if (key.empty())
        return 0;
    long id = 0;
    if (!Guarded([&] { id = reports::CreateTerm(m_db, key, reports::NewTermSeasonStart()); }))
        return 0;
    TellTermChanged(m_db, id);
    Refresh();
    OpenDates(id, true);
    return id;
}

void CTermsDialog::Edit()
{
    if (const long id = CurrentTermId())
        OpenDates(id);
}

bool CTermsDialog::Delete(bool confirmed)
{
    const int row = m_grid->GetGridCursorRow();
    const long id = CurrentTermId();
    if (!id)
        return false;
    const std::string name = S(m_grid->GetCellValue(row, 2));
    if (!confirmed && !platform::AskYesNoDefaultNo("Delete Term \"" + name + "\"?"))
        return false;
    const bool done = Guarded([&] { reports::DeleteTerm(m_db, id); });
    if (done)
        TellTermChanged(m_db, id);
    wxBusyCursor busy;
    Refresh();
    return done;
}

long CTermsDialog::Copy(bool confirmed)
{
    const int row = m_grid->GetGridCursorRow();
    const long id = CurrentTermId();
    if (!id)
        return 0;
    const std::string name = S(m_grid->GetCellValue(row, 2));
    if (!confirmed && !platform::AskYesNo("Copy Term \"" + name + "\"?"))
        return 0;
    long copy = 0;
    if (!Guarded([&] { copy = reports::CopyTerm(m_db, id); }) || !copy)
        return 0;
    TellTermChanged(m_db, copy);
    Refresh();
    OpenDates(copy);
    return copy;
}

long CTermsDialog::Import(const std::string& chosenPath, const std::string& chosenKey)
{
    std::string path = chosenPath;
    corvath::CAppState& state = corvath::AppState();
    if (path.empty())
    {
        wxFileDialog dialog(this, "Import Term", U(state.DialogFolder().string()), wxString(),
                            kTermFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return 0;
        path = S(dialog.GetPath());
        state.SetLastFolder(path);
    }
    std::string key = m_key.empty() ? chosenKey : m_key;
    if (key.empty())
        key = AskKey();
    if (key.empty())
        return 0;
    long id = 0;
    std::string error;
    if (!Guarded([&] { id = reports::ImportTermFile(m_db, path, key, error); }))
        return 0;
    if (!id)
    {
        Error(error);
        return 0;
    }
    TellTermChanged(m_db, id);
    Refresh();
    OpenDates(id);
    return id;
}

long CTermsDialog::Export(const std::string& path)
{
    const long id = CurrentTermId();
    return id ? ExportTermCommand(this, m_db, id, path) : -1;
}

long ExportTermCommand(wxWindow* parent, CDatabase& db, long termId, const std::string& chosen)
{
    corvath::CAppState& state = corvath::AppState();
    std::string path = chosen;
    platform::ConfirmedTarget confirmed; // the file the user chose to replace, while it is written
    if (path.empty())
    {
        wxFileDialog dialog(parent, "Export Term", U(state.DialogFolder().string()), wxString(),
                            kTermFilter, wxFD_SAVE);
        if (dialog.ShowModal() != wxID_OK)
            return -1;
        path = S(dialog.GetPath());
        if (std::filesystem::path(path).extension().empty())
            path += ".trm";
        confirmed = gui::MayReplace(std::filesystem::path(path));
        if (!confirmed)
            return -1;
    }
    long count = -1;
    std::string error;
    wxBusyCursor busy;
    if (!Guarded([&] { count = reports::ExportTermFile(db, termId, path, error); }))
        return -1;
    if (count < 0)
    {
        Error(error);
        return -1;
    }
    state.SetLastFolder(path);
    platform::Get().Message("Term records export Complete!\n" + std::to_string(count) +
                                " records written to\n" + path,
                            "Corvath", platform::Buttons::Ok, platform::Icon::Information);
    return count;
}

// ---- the Term Report window ----

void CRichTermDoc::SetAnalysis(std::unique_ptr<reports::CTermAnalysis> analysis)
{
    m_analysis = std::move(analysis);
    for (auto* node = GetViews().GetFirst(); node; node = node->GetNext())
        if (auto* frame =
                dynamic_cast<CTermFrame*>(static_cast<wxView*>(node->GetData())->GetFrame()))
            if (frame->Graph())
                frame->Graph()->Refresh();
}

bool CRichTermDoc::CheckDatabase() const
{
    if (TermDatabaseOpen(m_db))
        return true;
    Error(kClosedDatabase);
    return false;
}

long CRichTermDoc::NewTerm(const std::string& chosenKey)
{
    if (!CheckDatabase())
        return 0;
    std::string key = chosenKey;
    if (key.empty())
    {
        CSelSIGStationDialog picker(CMainFrame::Get(), *m_db);
        if (picker.ShowModal() != wxID_OK)
            return 0;
        key = picker.Key();
    }
    if (key.empty())
        return 0;
    long id = 0;
    if (!Guarded([&] { id = reports::CreateTerm(*m_db, key, reports::NewTermSeasonStart()); }))
        return 0;
    TellTermChanged(*m_db, id);
    OpenTermDatesDialog(CMainFrame::Get(), id, *m_db, m_years, true);
    return id;
}

void CRichTermDoc::EditTerm()
{
    if (!CheckDatabase() || !m_analysis)
        return;
    OpenTermDatesDialog(CMainFrame::Get(), m_analysis->m_termId, *m_db, m_years);
    // The report closes; nothing of this document is used afterwards.
    if (wxDocManager* manager = GetDocumentManager())
        manager->CloseDocument(this, true);
}

long CRichTermDoc::CopyTerm()
{
    if (!CheckDatabase() || !m_analysis)
        return 0;
    long id = 0;
    if (!Guarded([&] { id = reports::CopyTerm(*m_db, m_analysis->m_termId); }) || !id)
        return 0;
    TellTermChanged(*m_db, id);
    OpenTermDatesDialog(CMainFrame::Get(), id, *m_db, m_years);
    return id;
}

void CRichTermDoc::ExportTerm(const std::string& path)
{
    if (!CheckDatabase() || !m_analysis)
        return;
    ExportTermCommand(CMainFrame::Get(), *m_db, m_analysis->m_termId, path);
}

wxDocMDIChildFrame* CRichTermDoc::CreateReportFrame(wxView* view, wxMDIParentFrame* parent,
                                                    const wxString& title)
{
    return new CTermFrame(this, view, parent, title);
}

CTermFrame::CTermFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                       const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 560))
{
    // The pointer readout: a status bar of the window's own (document windows are tabs here and
    // carry none of the toolkit's).
    m_status = new wxStatusBar(this, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP);
    m_status->SetFieldsCount(5);
    {
        wxClientDC dc(m_status);
        const int dateWidth = 2 * dc.GetTextExtent("Full Width Date").x;
        const int probWidth = 2 * dc.GetTextExtent("Probab").x;
        const int widths[] = {-1, dc.GetTextExtent("Term Date:").x + 8, dateWidth,
                              dc.GetTextExtent("Term Probability:").x + 8, probWidth};
        m_status->SetStatusWidths(5, widths);
        const int styles[] = {wxSB_NORMAL, wxSB_FLAT, wxSB_NORMAL, wxSB_FLAT, wxSB_NORMAL};
        m_status->SetStatusStyles(5, styles);
    }
    m_status->SetStatusText("Move pointer to retrieve values", 0);
    m_status->SetStatusText("Term Date:", 1);
    m_status->SetStatusText("Term Probability:", 3);
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_3D | wxSP_LIVE_UPDATE);
    m_graph = new CTermGraphPanel(m_splitter, dynamic_cast<CRichTermDoc*>(doc));
    m_splitter->Initialize(m_graph);
    m_splitter->SetMinimumPaneSize(4);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SaveGraph(); }, ID_SAVE_GRAPH);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PrintGraph(); }, ID_PRINT_GRAPH);
    auto termDoc = [this] { return dynamic_cast<CRichTermDoc*>(GetDocument()); };
    Bind(
        wxEVT_MENU,
        [termDoc](wxCommandEvent&)
        {
            if (auto* d = termDoc())
                d->NewTerm();
        },
        ID_TERM_NEW);
    Bind(
        wxEVT_MENU,
        [termDoc](wxCommandEvent&)
        {
            if (auto* d = termDoc())
                d->EditTerm();
        },
        ID_TERM_EDIT);
    Bind(
        wxEVT_MENU,
        [termDoc](wxCommandEvent&)
        {
            if (auto* d = termDoc())
                d->CopyTerm();
        },
        ID_TERM_COPY);
    Bind(
        wxEVT_MENU,
        [termDoc](wxCommandEvent&)
        {
            if (auto* d = termDoc())
                d->ExportTerm();
        },
        ID_TERM_EXPORT);
    for (int id :
         {ID_SAVE_GRAPH, ID_PRINT_GRAPH, ID_TERM_NEW, ID_TERM_EDIT, ID_TERM_COPY, ID_TERM_EXPORT})
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
}

void CTermFrame::AdoptText(wxTextCtrl* text)
{
    if (!text || !m_splitter || m_splitter->IsSplit())
        return;
    text->Reparent(m_splitter);
    // The frame lays out the splitter alone.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_splitter, 1, wxEXPAND);
    sizer->Add(m_status, 0, wxEXPAND);
    SetSizer(sizer);
    m_splitter->SplitVertically(text, m_graph, 440);
    Layout();
}

void CTermFrame::MaximizeGraph()
{
    if (!m_splitter || !m_splitter->IsSplit())
        return;
    // The report keeps a sliver of 4 pixels; the graph takes the rest.
    m_splitter->SetSashPosition(std::max(4, m_splitter->GetMinimumPaneSize()));
}

namespace
{
graphs::Drawing TermDrawing(const reports::CTermAnalysis* analysis)
{
    return [analysis](graphs::Canvas& canvas, const graphs::Rect& rect)
    {
        if (!analysis)
            return;
        const graphs::Rect area = canvas.IsPrinting() ? graphs::Rect{0, 0, canvas.PageSize().width,
                                                                     canvas.PageSize().height}
                                                      : rect;
        graphs::DrawTermGraph(canvas, area, *analysis);
    };
}
} // namespace

bool CTermFrame::SaveGraph(const std::string& chosen)
{
    if (!m_graph || !m_graph->Analysis())
        return false;
    std::filesystem::path path = chosen;
    platform::ConfirmedTarget confirmed; // the file chosen, while it is written
    if (path.empty())
        path = graphs::AskImagePath(this, confirmed);
    if (path.empty())
        return false;
    return graphs::SaveDrawingToFile(path, {640, 480}, TermDrawing(m_graph->Analysis()));
}

void CTermFrame::PrintGraph()
{
    if (m_graph && m_graph->Analysis())
        graphs::PrintDrawing(this, GetTitle(), TermDrawing(m_graph->Analysis()), true);
}

namespace
{
// The term window that holds a window (document windows are not top-level windows here).
CTermFrame* FrameOf(wxWindow* window)
{
    for (; window; window = window->GetParent())
        if (auto* frame = dynamic_cast<CTermFrame*>(window))
            return frame;
    return nullptr;
}
} // namespace

CTermGraphPanel::CTermGraphPanel(wxWindow* parent, CRichTermDoc* doc)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_doc(doc)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CTermGraphPanel::OnPaint, this);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { ShowReadout(event.GetX()); });
    Bind(wxEVT_LEFT_DCLICK,
         [this](wxMouseEvent&)
         {
             if (auto* frame = FrameOf(this))
                 frame->MaximizeGraph();
         });
}

const reports::CTermAnalysis* CTermGraphPanel::Analysis() const
{
    return m_doc ? m_doc->Analysis() : nullptr;
}

void CTermGraphPanel::ShowReadout(int x)
{
    auto* frame = FrameOf(this);
    wxStatusBar* status = frame ? frame->Status() : nullptr;
    if (!status)
        return;
    const reports::CTermAnalysis* analysis = Analysis();
    if (!analysis)
    {
        status->SetStatusText("NA", 2);
        status->SetStatusText("0.00", 4);
        return;
    }
    const wxSize size = GetClientSize();
    const auto readout = graphs::TermGraphReadout(*analysis, {0, 0, size.x, size.y}, x);
    status->SetStatusText(U(readout.date), 2);
    status->SetStatusText(U(readout.probability), 4);
}

void CTermGraphPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxSize size = GetClientSize();
    if (const reports::CTermAnalysis* analysis = Analysis(); analysis && size.x > 0 && size.y > 0)
    {
        graphs::DcCanvas canvas(dc);
        graphs::DrawTermGraph(canvas, {0, 0, size.x, size.y}, *analysis);
    }
}

namespace
{
wxDocTemplate* FindTermTemplate()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    return manager ? gui::FindDocTemplate(*manager, "Term") : nullptr;
}
} // namespace

CRichTermDoc* OpenTermReport(std::unique_ptr<reports::CTermAnalysis> analysis, CDatabase& db,
                             TermYears years)
{
    wxDocTemplate* temp = FindTermTemplate();
    if (!temp || !analysis)
        return nullptr;
    int error = 0;
    const std::filesystem::path path = analysis->WriteReport(DatabaseFolder(), &error);
    if (path.empty())
    {
        Error(platform::WriteFailureText("ERROR: Unable to create the term report file in\n" +
                                             DatabaseFolder().string(),
                                         error, DatabaseFolder().string()));
        return nullptr;
    }
    const wxString file = U(path.string());
    wxDocument* created = temp->CreateDocument(file, wxDOC_SILENT);
    auto* doc = dynamic_cast<CRichTermDoc*>(created);
    if (!doc)
        return nullptr;
    doc->SetDocumentName("Term");
    doc->SetAnalysis(std::move(analysis));
    doc->SetDatabase(&db);
    doc->SetYears(years);
    if (!doc->OnOpenDocument(file))
    {
        doc->DeleteAllViews();
        return nullptr;
    }
    doc->SetTemporary(true);
    if (CDatabaseDocument* database = CMainFrame::ActiveDatabase())
        doc->SetDatabaseName(database->FileTitle());
    const wxString title = U(doc->Analysis()->m_stationText + " - Term Report");
    doc->SetTitle(title);
    if (wxView* view = doc->GetFirstView())
    {
        auto* frame = dynamic_cast<CTermFrame*>(view->GetFrame());
        auto* report = dynamic_cast<CRichView*>(view);
        if (frame && report)
            frame->AdoptText(report->TextCtrl());
        if (frame)
            frame->SetLabel(title);
        view->Activate(true);
    }
    return doc;
}

// ---- adding events to a term ----

namespace
{
// The seasons the report was searched in: from the annual window's start day, beginning with the
// working set's first year.
reports::EventSeasons ReportSeasons(const EventReportContext& c)
{
    return {c.startMonth, c.startDay, c.startYear};
}
} // namespace

CAddToTermDialog::CAddToTermDialog(wxWindow* parent, std::shared_ptr<EventReportContext> context)
    : CBaseDialog(parent, wxID_ANY, "Add Events to Term"), m_context(std::move(context))
{
    auto* body = new wxBoxSizer(wxVERTICAL);
    body->Add(new wxButton(this, IDC_ADD_NEW, "Add to New Term"), 0, wxBOTTOM, 8);
    body->Add(new wxStaticText(this, wxID_ANY, "Existing Terms:"));
    m_terms = new wxChoice(this, IDC_TERMS, wxDefaultPosition, wxSize(260, -1));
    body->Add(m_terms, 0, wxEXPAND | wxBOTTOM, 4);
    m_addExisting = new wxButton(this, IDC_ADD_EXISTING, "Add to Existing Term");
    body->Add(m_addExisting, 0, wxBOTTOM, 8);
    body->Add(new wxStaticText(this, wxID_ANY,
                               "Rules:\nThe first event of a year will be added\nEvents in an "
                               "existing term will be overwritten with new data.\n"));
    FillTerms();
    FinishLayout(body, StandardButtons(wxCANCEL));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddToNewTerm(); }, IDC_ADD_NEW);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddToExistingTerm(); }, IDC_ADD_EXISTING);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    if (ReportOpen())
        m_watch.Watch(m_context->database, {"cvrTerm"}, [this](const RowChange&) { FillTerms(); });
}

void CAddToTermDialog::FillTerms()
{
    // The term chosen stays chosen while it is there.
    const int selection = m_terms->GetSelection();
    const long chosen = selection >= 0 && selection < static_cast<int>(m_ids.size())
                            ? m_ids[static_cast<std::size_t>(selection)]
                            : 0;
    m_terms->Clear();
    m_ids.clear();
    if (ReportOpen())
        Guarded(
            [&]
            {
                CTermsSet terms(m_context->database);
                terms.m_strFilter = "[SIG_Station] = " + SqlQuote(m_context->key);
                terms.Open();
                for (; !terms.IsEOF(); terms.MoveNext())
                {
                    m_terms->Append(
                        U(terms.m_Name.empty() ? std::string("(unnamed)") : terms.m_Name));
                    m_ids.push_back(terms.m_TermID);
                }
            });
    const bool any = !m_ids.empty();
    if (!any)
        m_terms->Append("No Terms Exist");
    const auto at = std::find(m_ids.begin(), m_ids.end(), chosen);
    m_terms->SetSelection(at != m_ids.end() ? static_cast<int>(at - m_ids.begin())
                                            : (any ? wxNOT_FOUND : 0));
    m_terms->Enable(any);
    m_addExisting->Enable(any);
}

bool CAddToTermDialog::ReportOpen() const
{
    return m_context && m_context->open && m_context->database && m_context->database->IsOpen();
}

long CAddToTermDialog::OnAddToNewTerm()
{
    if (!ReportOpen())
    {
        Error("The event report of this dialog has been closed.");
        return 0;
    }
    const EventReportContext& c = *m_context;
    long id = 0;
    long written = 0;
    if (!Guarded(
            [&]
            {
                id = reports::CreateEventTerm(*c.database, c.key, c.startYear, c.startMonth,
                                              c.startDay, c.startYear, c.endYear);
                written = reports::ImportEventDates(*c.database, id, c.reportPath.string(),
                                                    ReportSeasons(c));
            }))
        return 0;
    TellTermChanged(*c.database, id);
    if (written < 0)
        Error("Unable to read the report file " + c.reportPath.string());
    OpenTermDatesDialog(GetParent(), id, *c.database, TermYears{c.startYear, c.endYear});
    Destroy();
    return id;
}

long CAddToTermDialog::OnAddToExistingTerm()
{
    const int selection = m_terms->GetSelection();
    if (selection < 0 || selection >= static_cast<int>(m_ids.size()))
        return 0;
    if (!ReportOpen())
    {
        Error("The event report of this dialog has been closed.");
        return 0;
    }
    const EventReportContext& c = *m_context;
    const long id = m_ids[static_cast<std::size_t>(selection)];
    // A term deleted in another window gets no dates without it.
    bool stored = false;
    reports::TermEdit edit;
    std::string key;
    if (!Guarded([&] { stored = reports::LoadTermEdit(*c.database, id, edit, key); }))
        return 0;
    if (!stored)
    {
        Error("Error: This term has been deleted in another window. Nothing was added.");
        FillTerms();
        return 0;
    }
    long written = 0;
    if (!Guarded(
            [&] {
                written = reports::ImportEventDates(*c.database, id, c.reportPath.string(),
                                                    ReportSeasons(c));
            }))
        return 0;
    if (written > 0)
        TellTermChanged(*c.database, id);
    if (written < 0)
    {
        Error("Unable to read the report file " + c.reportPath.string());
        return 0;
    }
    OpenTermDatesDialog(GetParent(), id, *c.database, TermYears{c.startYear, c.endYear});
    Destroy();
    return id;
}

wxMenuBar* CreateTermWindowMenuBar()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    auto* save = new wxMenu;
    save->Append(wxID_SAVEAS, "&Report...", "Save the report text");
    save->Append(ID_SAVE_GRAPH, "&Graph...", "Save the graph as an image");
    file->AppendSubMenu(save, "&Save");
    auto* print = new wxMenu;
    print->Append(wxID_PRINT, "&Report...\tCtrl+P", "Print the report text");
    print->Append(ID_PRINT_GRAPH, "&Graph...", "Print the graph on landscape paper");
    file->AppendSubMenu(print, "&Print");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...", CommandPrompt(wxID_PRINT_SETUP));
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath", CommandPrompt(wxID_EXIT));
    bar->Append(file, "&File");

    auto* term = new wxMenu;
    term->Append(ID_TERM_NEW, "&New Term", "Create a term for a station or SIG");
    term->Append(ID_TERM_EDIT, "&Edit Term", "Edit the dates of this term");
    term->Append(ID_TERM_COPY, "&Copy Term", "Copy this term");
    term->Append(ID_TERM_EXPORT, "E&xport Term", "Write this term to a term file");
    bar->Append(term, "&Term");

    bar->Append(CreateWindowMenu(), "&Window");
    bar->Append(CreateHelpMenu(), "&Help");
    return bar;
}

void InstallTermWindows(wxDocManager* manager)
{
    if (!FindTermTemplate() && manager)
        new wxDocTemplate(manager, wxString(), "*.txt", wxString(), "txt", "Term", "Term",
                          CLASSINFO(CRichTermDoc), CLASSINFO(CRichView), wxTEMPLATE_INVISIBLE);
    auto open = [](bool all)
    {
        return [all](CCorvathView& view)
        {
            auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
            CDatabase* database = doc ? doc->Database() : nullptr;
            CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
            if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
            {
                platform::ShowError("Error: the database has no working set.");
                return;
            }
            CTermsDialog dialog(view.GetFrame(), *database,
                                all ? std::string() : workingSet->m_SIGStation,
                                TermYears::Of(workingSet));
            dialog.ShowModal();
        };
    };
    CCorvathView::SetCommandTarget(32964, open(true));
    CCorvathView::SetCommandTarget(32965, open(false));
    SetAddToTermHandler(
        [](wxWindow* parent, std::shared_ptr<EventReportContext> context)
        {
            auto* dialog = new CAddToTermDialog(parent, std::move(context));
            dialog->Show();
        });
}
