#include "engine/ui/ClimateView.h"

#include "db/ValueRules.h"

#include "db/Database.h"
#include "db/WorkingSet.h"
#include "engine/ClimateSet.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "reports/ClimatologyOptions.h"
#include "runs/RunRecording.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

constexpr int ID_CLIM_GRID = 1039;
constexpr int ID_CLIM_LIST = 1024;
constexpr int ID_CLIM_RUN = 1042;
constexpr int ID_CLIM_CLEAR = 1043;

wxString FromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text.c_str());
}

// Widths of the columns in thirtieths of the client width.
const double kColumnWidths[ClimateCUG::kColumnCount] = {10, 4, 4, 2, 2, 3.5, 3.5};
const char* const kHeadings[ClimateCUG::kColumnCount] = {
    "Variable", "Stats Table", "Stats Graph", "CP #1", "CP #2", "Daily Freqs", "Data Count"};

climui::FrameFactory& FrameMaker()
{
    static climui::FrameFactory factory;
    return factory;
}

bool IsCheckColumn(int col)
{
    return col == ClimateCUG::kStatsTable || col == ClimateCUG::kStatsGraph ||
           col == ClimateCUG::kDailyFreqs || col == ClimateCUG::kDataCount;
}

} // namespace

// ---- ClimateCUG ------------------------------------------------------------------------------

ClimateCUG::ClimateCUG(wxWindow* parent, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxSize(760, 420))
{
    CreateGrid(0, kColumnCount);
    wxGridCellBoolEditor::UseStringValues("1", "0");
    SetRowLabelSize(0);
    SetColLabelSize(36);
    SetColLabelTextOrientation(wxHORIZONTAL);
    for (int c = 0; c < kColumnCount; ++c)
    {
        SetColLabelValue(c, kHeadings[c]);
        wxGridCellAttr* attr = new wxGridCellAttr;
        if (IsCheckColumn(c))
        {
            attr->SetRenderer(new wxGridCellBoolRenderer);
            attr->SetEditor(new wxGridCellBoolEditor);
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        }
        else if (c == kCP1 || c == kCP2)
        {
            // A text editor: what is typed arrives as typed, to be refused with a message
            // when it is not a critical percentile (a number editor would turn 150 into 99).
            attr->SetEditor(new wxGridCellTextEditor);
            attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
        }
        else
            attr->SetReadOnly(true);
        SetColAttr(c, attr);
    }
    // Tab moves to the next cell and wraps to the next row.
    SetTabBehaviour(wxGrid::Tab_Wrap);
}

bool ClimateCUG::IsChecked(int row, int col) const
{
    const wxString v = GetCellValue(row, col);
    return !v.empty() && v != "0";
}

void ClimateCUG::SetChecked(int row, int col, bool checked)
{
    // The texts of the program's tick boxes in every grid ("1" and "0"): a cell the tick box
    // editor does not know would be taken for neither when it opens there.
    SetCellValue(row, col, checked ? "1" : "0");
}

long ClimateCUG::Number(int row, int col) const
{
    // A cell holds what its check took ("90", " 5 ", "5.0") or nothing.
    double value = 0;
    if (rules::ReadNumber(GetCellValue(row, col).utf8_string(), value) != rules::Typed::Number ||
        !(value >= -2147483648.0 && value <= 2147483647.0))
        return 0;
    return static_cast<long>(value);
}

void ClimateCUG::FitColumns()
{
    const int width = std::max(GetClientSize().GetWidth(), 300);
    for (int c = 0; c < kColumnCount; ++c)
        SetColSize(c, static_cast<int>(width * kColumnWidths[c] / 30.0));
}

// ---- CClimDoc, CClimateView -------------------------------------------------------------------

wxIMPLEMENT_DYNAMIC_CLASS(CClimDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CClimateView, wxView);

std::vector<CClimateView*> CClimateView::s_open;

CClimateView::~CClimateView()
{
    std::erase(s_open, this);
}

CClimateView* CClimateView::OpenWindow()
{
    return s_open.empty() ? nullptr : s_open.back();
}

CClimateView* CClimateView::OpenWindowOn(const CDatabase* database)
{
    if (!database)
        return nullptr;
    for (CClimateView* view : s_open)
        if (view->Database() == database)
            return view;
    return nullptr;
}

CDatabase* CClimateView::Database() const
{
    return m_pSet ? m_pSet->m_pDatabase : nullptr;
}

bool CClimateView::OnCreate(wxDocument* doc, long)
{
    auto* climDoc = dynamic_cast<CClimDoc*>(doc);
    if (!climDoc || !climDoc->m_pWorkingSet || !climDoc->m_pWorkingSet->m_pDatabase)
        return false;
    m_pSet = climDoc->m_pWorkingSet;
    CDatabase* db = m_pSet->m_pDatabase;

    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    const std::string title = db->GetPath().filename().string() + " Climatology Options";
    wxDocMDIChildFrame* frame =
        FrameMaker() ? FrameMaker()(doc, this, parent, FromUtf8(title))
                     : new wxDocMDIChildFrame(doc, this, parent, wxID_ANY, FromUtf8(title));
    frame->SetSize(wxSize(1000, 560));
    // Save As has no meaning for this window.
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, wxID_SAVEAS);
    SetFrame(frame);

    auto* panel = new wxPanel(frame);
    m_grid = new ClimateCUG(panel, ID_CLIM_GRID);
    m_list = new wxListBox(panel, ID_CLIM_LIST, wxDefaultPosition, wxSize(300, 300));
    auto* run = new wxButton(panel, ID_CLIM_RUN, "Run");
    auto* clear = new wxButton(panel, ID_CLIM_CLEAR, "Clear All");

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(panel, wxID_ANY, "Selected outputs:"), 0, wxBOTTOM, 4);
    right->Add(m_list, 1, wxEXPAND | wxBOTTOM, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(run, 0, wxRIGHT, 8);
    buttons->Add(clear, 0);
    right->Add(buttons, 0, wxALIGN_RIGHT);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_grid, 2, wxEXPAND | wxALL, 8);
    sizer->Add(right, 1, wxEXPAND | wxALL, 8);
    panel->SetSizer(sizer);

    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CClimateView::OnGridClick, this);
    m_grid->Bind(wxEVT_GRID_CELL_CHANGING, &CClimateView::OnGridChanging, this);
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, &CClimateView::OnGridChanged, this);
    m_grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &CClimateView::OnLabelClick, this);
    run->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRun(); });
    clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); });
    m_grid->Bind(wxEVT_SIZE,
                 [this](wxSizeEvent& e)
                 {
                     e.Skip();
                     m_grid->CallAfter([this] { m_grid->FitColumns(); });
                 });

    m_options = std::make_unique<CClimateSet>(db);
    m_options->SetSortOrder(corvath::AppState().m_opts.VarSortOrder);
    m_options->m_strFilter = climopts::kOptionsFilter;
    try
    {
        m_options->Open();
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
        return false;
    }
    FillGrid();
    m_watch.Watch(db, {"cvrClimateOptions"},
                  [this](const RowChange& change) { OnRowsChanged(change); });
    s_open.push_back(this);
    frame->Layout();
    frame->Show(true);
    m_grid->FitColumns();
    return true;
}

void CClimateView::OnUpdate(wxView*, wxObject*) {}

bool CClimateView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (m_options && m_options->IsOpen())
        m_options->Close();
    std::erase(s_open, this);
    return true;
}

CClimateView::RowChoices CClimateView::ShownChoices(int row) const
{
    RowChoices choices;
    if (row >= 0 && row < static_cast<int>(m_read.size()))
        choices.varId = m_read[static_cast<std::size_t>(row)].varId;
    for (int col = ClimateCUG::kStatsTable; col < ClimateCUG::kColumnCount; ++col)
        choices.cells[static_cast<std::size_t>(col - 1)] =
            IsCheckColumn(col) ? (m_grid->IsChecked(row, col) ? "1" : "0")
                               : m_grid->GetCellValue(row, col).Strip(wxString::both).utf8_string();
    return choices;
}

void CClimateView::OnRowsChanged(const RowChange&)
{
    // What is being typed in a cell counts as chosen.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
    const std::vector<RowChoices> read = m_read;
    std::vector<RowChoices> shown;
    for (int row = 0; row < m_grid->GetNumberRows(); ++row)
        shown.push_back(ShownChoices(row));
    FillGrid();
    for (int row = 0; row < m_grid->GetNumberRows(); ++row)
    {
        const long varId = m_read[static_cast<std::size_t>(row)].varId;
        for (std::size_t i = 0; i < read.size() && i < shown.size(); ++i)
        {
            if (read[i].varId != varId)
                continue;
            for (int col = ClimateCUG::kStatsTable; col < ClimateCUG::kColumnCount; ++col)
            {
                const std::size_t c = static_cast<std::size_t>(col - 1);
                if (shown[i].cells[c] == read[i].cells[c])
                    continue;
                if (IsCheckColumn(col))
                {
                    const bool checked = shown[i].cells[c] == "1";
                    if (m_grid->IsChecked(row, col) != checked)
                    {
                        m_grid->SetChecked(row, col, checked);
                        UpdateOutputList(row, col, checked);
                    }
                }
                else
                    m_grid->SetCellValue(row, col, FromUtf8(shown[i].cells[c]));
            }
        }
    }
}

void CClimateView::FillGrid()
{
    m_entries.clear();
    m_read.clear();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    try
    {
        m_options->m_strFilter = climopts::kOptionsFilter;
        m_options->Requery();
        int row = 0;
        for (; !m_options->IsEOF(); m_options->MoveNext(), ++row)
        {
            m_grid->AppendRows(1);
            m_grid->SetCellValue(row, ClimateCUG::kVariable, FromUtf8(m_options->m_VariableName));
            m_grid->SetChecked(row, ClimateCUG::kStatsTable, m_options->m_StatsTable);
            m_grid->SetChecked(row, ClimateCUG::kStatsGraph, m_options->m_StatsGraph);
            m_grid->SetCellValue(row, ClimateCUG::kCP1,
                                 wxString::Format("%ld", m_options->m_CriticalPercentile));
            m_grid->SetCellValue(row, ClimateCUG::kCP2,
                                 wxString::Format("%ld", m_options->m_CriticalPercentile2));
            m_grid->SetChecked(row, ClimateCUG::kDailyFreqs, m_options->m_DailyFreqs);
            m_grid->SetChecked(row, ClimateCUG::kDataCount, m_options->m_DataCount);
            for (const std::string& entry : climopts::OutputListEntries(*m_options))
                m_entries.push_back(entry);
            m_read.push_back(RowChoices{m_options->m_VarID, {}});
            m_read.back() = ShownChoices(row);
        }
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }
    m_list->Clear();
    for (const std::string& entry : m_entries)
        m_list->Append(FromUtf8(entry));
}

void CClimateView::UpdateOutputList(int row, int col, bool checked)
{
    climopts::UpdateOutputList(
        m_entries, m_grid->GetCellValue(row, ClimateCUG::kVariable).utf8_string(), col, checked);
    m_list->Clear();
    for (const std::string& entry : m_entries)
        m_list->Append(FromUtf8(entry));
}

void CClimateView::OnGridClick(wxGridEvent& event)
{
    const int row = event.GetRow(), col = event.GetCol();
    if (!IsCheckColumn(col) || m_grid->IsReadOnly(row, col))
    {
        event.Skip();
        return;
    }
    // One click turns a check box over.
    m_grid->SetGridCursor(row, col);
    const bool checked = !m_grid->IsChecked(row, col);
    m_grid->SetChecked(row, col, checked);
    UpdateOutputList(row, col, checked);
}

std::string CClimateView::CriticalPercentileMessage(int col, const wxString& text)
{
    // The rule of every typed number: what is wrong is named ("is not a number", "is outside 0
    // to 99", "is not a whole number", "is empty").
    double value = 0;
    const std::string message =
        rules::ReadTypedField(kHeadings[col], 0, 99, true, text.utf8_string(), value);
    return message.empty() ? message : "Error: " + message;
}

void CClimateView::OnGridChanging(wxGridEvent& event)
{
    const int col = event.GetCol();
    if (col != ClimateCUG::kCP1 && col != ClimateCUG::kCP2)
        return;
    const std::string message = CriticalPercentileMessage(col, event.GetString());
    if (message.empty())
        return;
    // The cell keeps its value; nothing is stored from the refused text.
    event.Veto();
    platform::Get().Message(message, "Corvath", platform::Buttons::Ok, platform::Icon::Warning);
}

void CClimateView::OnGridChanged(wxGridEvent& event)
{
    const int row = event.GetRow(), col = event.GetCol();
    if (IsCheckColumn(col))
        UpdateOutputList(row, col, m_grid->IsChecked(row, col));
    else if (col == ClimateCUG::kCP1 || col == ClimateCUG::kCP2)
    {
        // Whole numbers of at most two digits.
        long v = m_grid->Number(row, col);
        v = std::clamp(v, 0L, 99L);
        m_grid->SetCellValue(row, col, wxString::Format("%ld", v));
    }
}

void CClimateView::OnLabelClick(wxGridEvent& event)
{
    if (event.GetCol() == ClimateCUG::kVariable)
        OnNextSortOrder();
    else
        event.Skip();
}

void CClimateView::OnNextSortOrder()
{
    CDatabase* db = m_pSet->m_pDatabase;
    int& order = corvath::AppState().m_opts.VarSortOrder;
    order = climopts::AdvanceSortOrder(*db, order);
    m_options->SetSortOrder(order);
    FillGrid();
    platform::Get().SetStatusText(corvath::SortOrderCaption(order));
}

void CClimateView::OnClearAll()
{
    climopts::ClearAllOutputs(*m_options);
    m_watch.Tell("cvrClimateOptions");
    FillGrid();
}

bool CClimateView::StoreGrid(std::string* error)
{
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    // Only the choices changed in this window are written, each onto its variable's row as
    // stored now (another window may have stored other choices, or replaced the rows).
    std::vector<std::string> gone;
    bool wrote = false;
    try
    {
        CClimateSet row(m_pSet->m_pDatabase);
        for (int r = 0; r < m_grid->GetNumberRows() && r < static_cast<int>(m_read.size()); ++r)
        {
            const RowChoices shown = ShownChoices(r);
            RowChoices& read = m_read[static_cast<std::size_t>(r)];
            auto changed = [&](int col)
            {
                const std::size_t c = static_cast<std::size_t>(col - 1);
                return shown.cells[c] != read.cells[c];
            };
            bool any = false;
            for (int col = ClimateCUG::kStatsTable; col < ClimateCUG::kColumnCount; ++col)
                any |= changed(col);
            if (!any)
                continue;
            row.m_strFilter = "[VarID] = " + std::to_string(read.varId);
            if (row.IsOpen())
                row.Requery();
            else
                row.Open();
            if (row.IsEOF())
            {
                gone.push_back(m_grid->GetCellValue(r, ClimateCUG::kVariable).utf8_string());
                read = shown;
                continue;
            }
            row.Edit();
            if (changed(ClimateCUG::kStatsTable))
                row.m_StatsTable = m_grid->IsChecked(r, ClimateCUG::kStatsTable);
            if (changed(ClimateCUG::kStatsGraph))
                row.m_StatsGraph = m_grid->IsChecked(r, ClimateCUG::kStatsGraph);
            if (changed(ClimateCUG::kCP1))
                row.m_CriticalPercentile = m_grid->Number(r, ClimateCUG::kCP1);
            if (changed(ClimateCUG::kCP2))
                row.m_CriticalPercentile2 = m_grid->Number(r, ClimateCUG::kCP2);
            if (changed(ClimateCUG::kDailyFreqs))
                row.m_DailyFreqs = m_grid->IsChecked(r, ClimateCUG::kDailyFreqs);
            if (changed(ClimateCUG::kDataCount))
                row.m_DataCount = m_grid->IsChecked(r, ClimateCUG::kDataCount);
            wrote |= row.Update();
            read = shown;
        }
        m_options->Requery();
    }
    catch (const CDBException& e)
    {
        if (wrote)
            m_watch.Tell("cvrClimateOptions");
        if (error)
            *error = e.GetErrorMessage();
        return false;
    }
    if (wrote)
        m_watch.Tell("cvrClimateOptions");
    if (!gone.empty())
    {
        std::string names;
        for (const std::string& name : gone)
            names += "\n  " + name;
        platform::ShowWarning("These variables are no longer among the climatology options; what "
                              "was chosen for them here was not stored:" +
                              names);
    }
    return true;
}

void CClimateView::OnRun()
{
    // The run reads the outputs from the table: choices that could not be stored there (a full
    // disk) are told as such, not as no choice at all, and nothing runs.
    std::string error;
    if (!StoreGrid(&error))
    {
        platform::ShowError("ERROR: The outputs chosen could not be stored in the database "
                            "(table cvrClimateOptions), so the climatology was not run.\n" +
                            error);
        return;
    }
    // The working set's row is written back (the form holds none of its fields).
    try
    {
        m_pSet->Edit();
        m_pSet->Update();
    }
    catch (const CDBException&)
    {
    }
    wxWindow* main = wxTheApp->GetTopWindow();
    climopts::RunFromOptions(
        *m_pSet->m_pDatabase, *m_options, *m_pSet,
        [main](bool enable)
        {
            if (main)
                main->Enable(enable);
        },
        [this](const std::string& description) { RecordClimatologyRun(description, m_pSet); });
    // The set was walked by the run: show it again as stored.
    FillGrid();
}

// ---- opening ---------------------------------------------------------------------------------

namespace climui
{

void SetFrameFactory(FrameFactory factory)
{
    FrameMaker() = std::move(factory);
}

wxDocTemplate* RegisterClimatologyTemplate(wxDocManager* manager)
{
    return new wxDocTemplate(manager, "Climatology Options", wxString(), wxString(), wxString(),
                             "ClimSet", "ClimSet", CLASSINFO(CClimDoc), CLASSINFO(CClimateView),
                             wxTEMPLATE_INVISIBLE);
}

CClimateView* OpenClimatologyWindow(wxDocManager* manager, CCorvathSet* workingSet)
{
    if (!workingSet)
        return nullptr;
    if (CClimateView* open = CClimateView::OpenWindowOn(workingSet->m_pDatabase))
    {
        if (wxWindow* frame = open->GetFrame())
        {
            frame->Raise();
            if (auto* child = dynamic_cast<wxMDIChildFrame*>(frame))
                child->Activate();
        }
        return open;
    }
    if (!manager)
        return nullptr;
    wxDocTemplate* found = nullptr;
    for (wxList::compatibility_iterator node = manager->GetTemplates().GetFirst(); node;
         node = node->GetNext())
    {
        auto* t = static_cast<wxDocTemplate*>(node->GetData());
        if (t->GetDocumentName() == "ClimSet")
        {
            found = t;
            break;
        }
    }
    if (!found)
        return nullptr;
    auto* doc = new CClimDoc;
    doc->m_pWorkingSet = workingSet;
    if (!found->InitDocument(doc, wxString(), wxDOC_NEW))
        return nullptr;
    return CClimateView::OpenWindowOn(workingSet->m_pDatabase);
}

} // namespace climui
