/*
 * Shows up to four variables of a run merged on one graph, in one window per chosen year or
 * average. The merge dialog's OnOK resolves the grid's names to variable slots, stores the line
 * styles in the program options and the slots in the run, closes the document's older merged
 * windows and asks the document template for new views. Each view makes its own frame, OnOK fills
 * that frame's year, variables and ranges, and PrepareSeries then builds the model from them.
 * Painting, saving and printing all draw that one model, and do nothing more than that until it
 * exists.
 */
#include "graphs/ui/MergedGraphWindow.h"
#include "db/ValueRules.h"
#include "gui/WindowCommands.h"

#include "graphs/GraphOptionPages.h"
#include "graphs/LineStyles.h"
#include "graphs/ui/GraphWindow.h"
#include "graphs/ui/LineGrid.h"
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "gui/FrameKeys.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include "gui/ToggleList.h"
#include "gui/ViewFrames.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdlib>

// The class information lets the document template create the view by its class, as CreateView
// does for OnOK.
wxIMPLEMENT_DYNAMIC_CLASS(CMergedView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CMergedFrame, wxDocMDIChildFrame);

namespace
{

constexpr int kIdGrid = 1039;
constexpr int kIdList = 1024;
// Serves both as the list's first choice and as the cell text that SlotVariable turns into -1.
constexpr const char* kNone = "(none)";

using graphsui::FromColour;
using graphsui::ToColour;

// Strips blanks and tabs from both ends, so "  Rain\t" becomes "Rain"; text of blanks alone
// becomes empty. Names are trimmed both when listed and when looked up, which keeps the two
// comparable.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

graphs::Drawing DrawingOf(std::shared_ptr<graphs::CMergedGraph> graph)
{
    // The pointer is captured by value, so the drawing keeps its model alive even when the view
    // replaces its own in PrepareSeries.
    return [graph](graphs::Canvas& canvas, const graphs::Rect& rect) { graph->Draw(canvas, rect); };
}

wxDocTemplate* FindMergedTemplate(wxDocManager* manager)
{
    // Searches by the "MergedView" name that RegisterMergedTemplate gives; the two must stay equal
    // or OnOK finds no template to open windows with.
    return manager ? gui::FindDocTemplate(*manager, "MergedView") : nullptr;
}

// The merged graph's pane.
class CMergedPane : public wxWindow
{
public:
    CMergedPane(wxWindow* parent, CMergedView* view) : wxWindow(parent, wxID_ANY), m_view(view)
    {
        // The buffered paint context covers the whole client area, so the system must not erase
        // the background first; without this style resizing would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CMergedPane::OnPaint, this);
        Bind(wxEVT_SIZE,
             [this](wxSizeEvent& e)
             {
                 // The graph is fitted to the client area, so a new size changes all of it and not
                 // just the newly exposed strip.
                 Refresh(false);
                 e.Skip();
             });
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxBufferedPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const wxSize size = GetClientSize();
        // Leaves a plain white pane while the window has no extent, or before PrepareSeries has
        // made the model.
        if (size.x <= 0 || size.y <= 0 || !m_view->Graph())
            return;
        graphs::DcCanvas canvas(dc);
        m_view->Graph()->Draw(canvas, {0, 0, size.x, size.y});
    }
    CMergedView* m_view;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// View and frame

bool CMergedView::OnCreate(wxDocument* doc, long)
{
    // Merged windows are MDI children, so the application's top window must be an MDI parent. On
    // false the template discards the view and CreateView returns null, which OnOK passes over.
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (!parent)
        return false;
    // Made here so that OnOK can reach the frame as soon as CreateView returns; the frame still
    // has no series then.
    SetFrame(new CMergedFrame(doc, this, parent));
    return true;
}

CMergedFrame* CMergedView::MergedFrame() const
{
    return dynamic_cast<CMergedFrame*>(GetFrame());
}

CPeriodDoc* CMergedView::PeriodDoc() const
{
    return dynamic_cast<CPeriodDoc*>(GetDocument());
}

void CMergedView::PrepareSeries()
{
    CPeriodDoc* doc = PeriodDoc();
    CMergedFrame* frame = MergedFrame();
    if (!doc || !doc->Run() || !frame)
        return;
    // A new model is built on each call from the frame's fields and the program's merge lines.
    // OnOK therefore has to store both before calling this. On the early return above, an earlier
    // model stays as it was.
    m_graph = std::make_shared<graphs::CMergedGraph>(doc->Run());
    m_graph->PrepareSeries(frame->m_nYear, frame->m_variables, frame->m_ranges,
                           graphs::MergeLinesOf(corvath::AppState().m_opts));
}

void CMergedView::OnUpdate(wxView*, wxObject*)
{
    // Repaints only: the series are not computed again, so a change to the run's data shows here
    // only as far as the model itself reads it while drawing.
    if (CMergedFrame* frame = MergedFrame())
        frame->Pane()->Refresh(false);
}

bool CMergedView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    // Deactivated while the frame still exists, so that the document manager does not keep a
    // closing view as its current one.
    Activate(false);
    if (deleteWindow && GetFrame())
    {
        GetFrame()->Destroy();
        // Cleared because Destroy may delete the frame later than this call; the view must not
        // reach it after that.
        SetFrame(nullptr);
    }
    return true;
}

void CMergedView::SaveGraphTo(const std::string& path)
{
    // The picture is always 800 by 600, whatever the pane's size on screen.
    if (m_graph)
        graphs::SaveDrawingToFile(path, {800, 600}, DrawingOf(m_graph));
}

void CMergedView::SaveGraphAs()
{
    if (!m_graph)
        return;
    platform::ConfirmedTarget confirmed; // the file chosen, while it is written
    const std::filesystem::path path = graphs::AskImagePath(GetFrame(), confirmed);
    // An empty path means no file was chosen, and nothing is written.
    if (!path.empty())
        SaveGraphTo(path.string());
}

CMergedFrame::CMergedFrame(wxDocument* doc, CMergedView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, "Merged Graph", wxDefaultPosition,
                         wxSize(900, 600)),
      m_view(view)
{
    m_pane = new CMergedPane(this, view);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pane, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_MENU, &CMergedFrame::OnGraphOptions, this, mergecmd::ID_GRAPH_OPTIONS);
    // The window's own graph options: always on here, whatever the main frame's rule says.
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); },
        mergecmd::ID_GRAPH_OPTIONS);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_view->SaveGraphAs(); }, mergecmd::ID_SAVE_AS);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            // The printer's orientation as it is set up (no landscape switch here).
            if (m_view->Graph())
                graphs::PrintDrawing(this, GetTitle(), DrawingOf(m_view->Graph()), false);
        },
        mergecmd::ID_PRINT);
    // The main window's Print (Ctrl+P) and Save (Ctrl+S) are File > Print and File > Save As
    // of this window.
    gui::AnswerFrameCommand(*this, wxID_PRINT, mergecmd::ID_PRINT);
    // With this pair the main window's own command ids reach the handlers bound above, so both
    // routes share one piece of code.
    gui::AnswerFrameCommand(*this, wxID_SAVE, mergecmd::ID_SAVE_AS);
}

void CMergedFrame::OnGraphOptions(wxCommandEvent&)
{
    // OnOK closes the document's other merged windows but spares the dialog's parent, which is
    // this frame. It closes here instead, and only through CallAfter, once the dialog on the stack
    // has been destroyed; closing it earlier would take the parent away from a running dialog.
    CMergeDialog dialog(this, m_view ? m_view->PeriodDoc() : nullptr);
    // The new windows replace this one too.
    if (dialog.ShowModal() == wxID_OK)
        CallAfter([this]() { Close(true); });
}

// Returns a separate list, so a caller can close the frames while the document's own view list
// shrinks. Views of other kinds are passed over, as are frames already being deleted, which can
// linger after Close.
std::vector<CMergedFrame*> MergedFramesOf(wxDocument* doc)
{
    std::vector<CMergedFrame*> frames;
    if (!doc)
        return frames;
    for (auto* node = doc->GetViews().GetFirst(); node; node = node->GetNext())
        if (auto* view = dynamic_cast<CMergedView*>(node->GetData()))
            if (CMergedFrame* frame = view->MergedFrame(); frame && !frame->IsBeingDeleted())
                frames.push_back(frame);
    return frames;
}

// ---------------------------------------------------------------------------------------------
// The merge dialog

CMergeDialog::CMergeDialog(wxWindow* parent, CPeriodDoc* doc)
    : CBaseDialog(parent, 307, "Merge Graphs"), m_parent(parent), m_doc(doc)
{
    wxArrayString names;
    names.Add(kNone);
    int firstWithBins = -1;
    const graphs::CGraphRun* run = m_doc ? m_doc->Run().get() : nullptr;
    if (run)
    {
        const CClimAnalysis& analysis = run->Analysis();
        for (int i = 0; i < kVariableSlots; ++i)
        {
            if (!analysis.HasBins(i))
                continue;
            // The first variable with bins stands for the whole run when the list of years is made
            // below, even if its name is blank and it is not offered.
            if (firstWithBins < 0)
                firstWithBins = i;
            const std::string name = Trim(analysis.m_strShortNames[static_cast<std::size_t>(i)]);
            if (!name.empty())
                names.Add(wxString::FromUTF8(name));
        }
    }

    // The list sorts its entries, so a row number says nothing about the year; OnOK reads the
    // entry's text instead.
    m_list = new wxListBox(this, kIdList, wxDefaultPosition, wxSize(120, 200), 0, nullptr,
                           wxLB_MULTIPLE | wxLB_SORT);
    gui::ToggleOnClick(m_list);
    if (run && firstWithBins >= 0)
    {
        m_list->Append("Average");
        // Starts as an empty range (last before first), so without bins the list holds only
        // "Average". A bin that starts in 1961 and has 30 years gives 1961 to 1990.
        int first = 0, last = -1;
        if (const CPeriodBin* bin = run->Analysis().GetBin(firstWithBins, 0))
        {
            first = bin->GetFirstYear();
            last = first + bin->GetYears() - 1;
        }
        if (const std::vector<CPeriodBin>* aux =
                run->AuxPeriodCount() > 0 ? run->AuxBins(firstWithBins) : nullptr;
            aux && !aux->empty())
        {
            const int auxFirst = aux->front().GetFirstYear();
            const int auxLast = auxFirst + aux->front().GetYears() - 1;
            // Without years from the main period the auxiliary ones are taken as they are;
            // otherwise the range is widened to span both. Thus 1961 to 1990 with 1985 to 2004
            // lists 1961 to 2004, each year once.
            if (last < first)
            {
                first = auxFirst;
                last = auxLast;
            }
            else
            {
                first = std::min(first, auxFirst);
                last = std::max(last, auxLast);
            }
        }
        for (int y = first; y <= last; ++y)
            m_list->Append(wxString::Format("%d", y));
    }
    // The data the document's merged windows show now.
    for (CMergedFrame* frame : MergedFramesOf(m_doc))
    {
        // Must be spelled just as the entries were appended, since the search is for the exact
        // text. A year of 0 stands for the averages.
        const wxString entry =
            frame->m_nYear > 0 ? wxString::Format("%d", frame->m_nYear) : wxString("Average");
        const int at = m_list->FindString(entry, true);
        if (at != wxNOT_FOUND)
            m_list->SetSelection(at);
    }

    m_grid = new wxGrid(this, kIdGrid, wxDefaultPosition, wxSize(440, 140));
    m_grid->CreateGrid(graphs::kMergeSlots, 4);
    m_grid->SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const char* headings[4] = {"Variable", "Color", "Width", "Line Style"};
    for (int c = 0; c < 4; ++c)
        m_grid->SetColLabelValue(c, headings[c]);
    for (int r = 0; r < graphs::kMergeSlots; ++r)
        m_grid->SetRowLabelValue(r, wxString::Format("%d", r + 1));
    // The width is shared out in thirteenths: 1 for the row labels and 4, 2, 2 and 4 for the
    // columns. Here C is 33, so they take 429 of the 440 pixels.
    const int C = 440 / 13;
    m_grid->SetRowLabelSize(C);
    m_grid->SetColSize(0, 4 * C);
    m_grid->SetColSize(1, 2 * C);
    m_grid->SetColSize(2, 2 * C);
    m_grid->SetColSize(3, 4 * C);
    graphsui::SetLineColumns(*m_grid, names);
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CMergeDialog::OnCellClick, this);
    FillGrid();

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Data to Graph:"), 0, wxBOTTOM, 4);
    left->Add(m_list, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Select data and variables to graph:"), 0, wxBOTTOM,
               4);
    right->Add(m_grid, 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(new wxStaticText(this, wxID_ANY,
                                "Variable Layout on Graphs: 1 outside left, 3 inside left, "
                                "4 inside right, 2 outside right"),
               0);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 0, wxEXPAND | wxRIGHT, 10);
    body->Add(right, 1, wxEXPAND);
    FinishLayout(body, StandardButtons(wxOK | wxCANCEL));
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&)
        {
            // The event is not skipped, so the toolkit's own OK handling does not close the
            // dialog; a failed check in OnOK leaves it open with the entries kept.
            if (OnOK())
                EndModal(wxID_OK);
        },
        wxID_OK);
}

// Fills the rows from one of two sources, chosen by the type of the parent window: over a
// statistics graph, the run's last merge slots and the program's lines; over a merged graph, what
// that window shows.
void CMergeDialog::FillGrid()
{
    if (!m_parent)
    {
        platform::ShowError("Oooops no parent CWnd for CMergeDialog....");
        return;
    }
    const corvath::ProgramOptions& program = corvath::AppState().m_opts;
    const graphs::CGraphRun* run = m_doc ? m_doc->Run().get() : nullptr;
    const auto shortName = [run](int v) -> wxString
    {
        // Any slot outside the table reads as "(none)", so callers need not check the range first.
        if (!run || v < 0 || v >= kVariableSlots)
            return kNone;
        return wxString::FromUTF8(
            Trim(run->Analysis().m_strShortNames[static_cast<std::size_t>(v)]));
    };
    if (auto* graphFrame = dynamic_cast<CSplitterFrame*>(m_parent))
    {
        for (int k = 0; k < graphs::kMergeSlots; ++k)
        {
            // Each row takes the slot of the run's last merge. Only the first row falls back on
            // the graph's own variable: with all slots at -1 over a graph of variable 5, row 1
            // names variable 5 and the others read "(none)".
            const int slot = run ? run->mergeSlots[static_cast<std::size_t>(k)] : -1;
            wxString name = kNone;
            if (slot >= 0)
                name = shortName(slot);
            else if (k == 0 && graphFrame->GraphView() && graphFrame->GraphView()->Graph())
                name = shortName(graphFrame->GraphView()->Graph()->Options().variable);
            m_grid->SetCellValue(k, 0, name);
            m_grid->SetCellBackgroundColour(
                k, 1, ToColour(static_cast<std::uint32_t>(program.MergeColor[k])));
            m_grid->SetCellValue(k, 2, wxString::Format("%d", program.MergeWidth[k]));
            m_grid->SetCellValue(k, 3, graphs::LineStyleName(program.MergeStyle[k]));
        }
        return;
    }
    if (auto* merged = dynamic_cast<CMergedFrame*>(m_parent))
    {
        const graphs::CMergedGraph* graph =
            merged->View() && merged->View()->Graph() ? merged->View()->Graph().get() : nullptr;
        // Name and line come from the window's own model, not from the program options, which a
        // merge made for another run may have changed since.
        for (int k = 0; k < graphs::kMergeSlots; ++k)
        {
            graphs::CMergedGraph::Slot slot;
            if (graph)
                slot = graph->SlotAt(k);
            m_grid->SetCellValue(
                k, 0, slot.variable >= 0 ? wxString::FromUTF8(slot.name) : wxString(kNone));
            m_grid->SetCellBackgroundColour(k, 1, ToColour(slot.line.colour));
            m_grid->SetCellValue(k, 2, wxString::Format("%d", slot.line.width));
            m_grid->SetCellValue(k, 3, graphs::LineStyleName(slot.line.style));
        }
        return;
    }
    platform::ShowError("Oooops unrecognized parent CWnd for CMergeDialog....");
}

// Finds the lowest slot that has bins and the same trimmed name, case included. If two variables
// share a short name, the first is taken. The result is -1 for an empty cell, "(none)", an unknown
// name or a missing run.
int CMergeDialog::SlotVariable(const wxString& name) const
{
    if (name.empty() || name == kNone || !m_doc || !m_doc->Run())
        return -1;
    const CClimAnalysis& analysis = m_doc->Run()->Analysis();
    const std::string wanted = Trim(name.utf8_string());
    for (int i = 0; i < kVariableSlots; ++i)
        if (analysis.HasBins(i) &&
            Trim(analysis.m_strShortNames[static_cast<std::size_t>(i)]) == wanted)
            return i;
    return -1;
}

bool CMergeDialog::OnOK()
{
    // OK can be pressed while a cell is still being edited; without this the checks below would
    // read the cell's earlier text.
    if (m_grid->IsCellEditControlEnabled())
        m_grid->SaveEditControlValue();
    bool named = false;
    for (int k = 0; k < m_grid->GetNumberRows(); ++k)
    {
        const wxString text = m_grid->GetCellValue(k, 0);
        named = named || (!text.empty() && text != kNone);
    }
    if (!named)
    {
        platform::ShowError("Error: No variables selected to graph.");
        return false;
    }
    // Both checks come before anything is changed, so a refused OK leaves the options, the run and
    // the open windows as they were.
    wxArrayInt selected;
    if (m_list->GetSelections(selected) == 0)
    {
        platform::ShowError("ERROR: Must select a year or averages to graph.");
        return false;
    }
    if (!m_doc || !m_doc->Run())
        return false;
    platform::BusyCursor busy;
    graphs::CGraphRun& run = *m_doc->Run();
    // -1 marks an unused row. Rows keep their positions, gaps included, because the position
    // decides which axis a variable gets.
    std::array<int, graphs::kMergeSlots> variables{-1, -1, -1, -1};
    for (int k = 0; k < graphs::kMergeSlots; ++k)
        variables[static_cast<std::size_t>(k)] = SlotVariable(m_grid->GetCellValue(k, 0));
    // Worked out once for the chosen variables and handed to each new window, so that the windows
    // of different years get the same ranges.
    const std::array<graphs::MergeRange, graphs::kMergeSlots> ranges =
        graphs::MergeRanges(run, variables);

    // The lines of every row, named or not, become the program's merge lines.
    corvath::ProgramOptions& program = corvath::AppState().m_opts;
    for (int k = 0; k < graphs::kMergeSlots; ++k)
    {
        // The cell's background is the only place the chosen colour is kept; a cell without a
        // valid one is stored with the window colour.
        wxColour colour = m_grid->GetCellBackgroundColour(k, 1);
        if (!colour.IsOk())
            colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
        program.MergeColor[k] = static_cast<int>(FromColour(colour));
        // Checked as it was typed (a whole width from 1 to 10) and read back by the same rule;
        // none is the default width.
        program.MergeWidth[k] =
            static_cast<int>(rules::TypedWholeOr(m_grid->GetCellValue(k, 2).utf8_string(), 1));
        program.MergeStyle[k] =
            graphs::LineStyleFromName2(m_grid->GetCellValue(k, 3).utf8_string());
    }
    // Remembered in the run, so that the next merge dialog over a statistics graph starts with
    // these variables.
    run.mergeSlots = variables;

    // The document's merged windows are replaced (the one the dialog was opened over too).
    for (CMergedFrame* frame : MergedFramesOf(m_doc))
        if (frame != m_parent)
            frame->Close(true);

    m_opened.clear();
    // The new views join the same document, so they are created only after the loop above has
    // gathered and closed the old windows; otherwise it would find them too.
    wxDocTemplate* temp = FindMergedTemplate(m_doc->GetDocumentManager());
    for (std::size_t s = 0; temp && s < selected.size(); ++s)
    {
        const wxString entry = m_list->GetString(static_cast<unsigned>(selected[s]));
        long year = 0; // "Average"
        // Only "Average" keeps year 0; any other entry that is not a number opens no window.
        if (entry != "Average" && !entry.ToLong(&year))
            continue;
        // CreateView runs CMergedView::OnCreate, which makes the frame, so a view that comes back
        // normally has one already.
        auto* view = dynamic_cast<CMergedView*>(temp->CreateView(m_doc, wxDOC_NEW));
        CMergedFrame* frame = view ? view->MergedFrame() : nullptr;
        if (!frame)
            continue;
        frame->m_nYear = static_cast<int>(year);
        frame->m_ranges = ranges;
        // For a run titled "Site", the year 1975 and the variables Rain and Temp, the title
        // becomes "Site - 1975 - Rain + Temp". Unused rows add neither a name nor a plus sign.
        std::string title =
            run.title + " - " + (year > 0 ? std::to_string(year) : std::string("Average")) + " - ";
        bool firstName = true;
        for (int k = 0; k < graphs::kMergeSlots; ++k)
        {
            const int v = variables[static_cast<std::size_t>(k)];
            // Stored before the test below, so unused rows reach the frame as -1 too.
            frame->m_variables[static_cast<std::size_t>(k)] = v;
            if (v < 0)
                continue;
            if (!firstName)
                title += " + ";
            title += Trim(run.Analysis().m_strShortNames[static_cast<std::size_t>(v)]);
            firstName = false;
        }
        // Needs the year, ranges and variables set above, and comes before Show so that the first
        // paint already has a graph.
        view->PrepareSeries();
        frame->SetLabel(wxString::FromUTF8(title));
        frame->Show(true);
        view->Activate(true);
        // Holds plain pointers to frames that the user may close at any time; the list does not
        // keep them alive.
        m_opened.push_back(frame);
    }
    return true;
}

bool CMergeDialog::ChooseColour(int row)
{
    return graphsui::ChooseLineColour(this, *m_grid, row);
}

void CMergeDialog::OnCellClick(wxGridEvent& event)
{
    event.Skip();
    // Column 1 holds the colour. The dialog waits until the click has been fully handled, as a
    // modal loop inside the grid's mouse handler could upset its selection and mouse capture.
    if (event.GetCol() == 1)
        CallAfter([this, row = event.GetRow()]() { ChooseColour(row); });
}

wxDocTemplate* RegisterMergedTemplate(wxDocManager* manager, wxClassInfo* documentClass)
{
    // The template registers itself with the manager, which then owns it. Being invisible keeps it
    // out of the user's choices of document type, so its views come from explicit calls such as
    // the one in OnOK. Without a class from the caller, CPeriodDoc is the document class.
    return new wxDocTemplate(manager, "Merged Graph", wxEmptyString, wxEmptyString, wxEmptyString,
                             "MergedView", "MergedView",
                             documentClass ? documentClass : CLASSINFO(CPeriodDoc),
                             CLASSINFO(CMergedView), wxTEMPLATE_INVISIBLE);
}

// Save As, Print and Graph Options carry the ids that CMergedFrame binds in its constructor. Print
// Setup and Exit have no handler in that frame's code and are left to the windows above it.
wxMenuBar* CreateMergedMenuBar()
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    gui::AppendCloseItem(file);
    file->Append(mergecmd::ID_SAVE_AS, "Save &As...");
    file->Append(mergecmd::ID_PRINT, "&Print...");
    file->Append(wxID_PRINT_SETUP, "P&rint Setup...");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");
    auto* options = new wxMenu;
    options->Append(mergecmd::ID_GRAPH_OPTIONS, "&Graph Options");
    bar->Append(options, "&Options");
    return bar;
}
