// Merged graphs in windows: the "Merge Graphs" dialog (variables with their colours, widths and
// line styles in a grid; "Average" and/or single years in a list) and the merged-graph window
// ("MergedView": frame and view on the run's graph document), one per chosen year. The graph
// itself is graphs::CMergedGraph.
#pragma once

#include "graphs/MergedGraph.h"
#include "gui/BaseDialog.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/window.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CPeriodDoc;
class CMergedFrame;
class wxGrid;
class wxGridEvent;
class wxListBox;
class wxMenuBar;

// Command ids of the merged window's menu: the historical numbers less 20000 (the toolkit takes
// ids below 32768).
namespace mergecmd
{
inline constexpr int ID_SAVE_AS = 12915;
inline constexpr int ID_PRINT = 12825;
inline constexpr int ID_GRAPH_OPTIONS = 12819;
} // namespace mergecmd

class CMergedView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    // Builds the series once from the frame's year, variables and ranges and the program
    // options' merge lines.
    void PrepareSeries();
    const std::shared_ptr<graphs::CMergedGraph>& Graph() const { return m_graph; }
    CMergedFrame* MergedFrame() const;
    CPeriodDoc* PeriodDoc() const;
    // File > Save As: the graph as an 800 x 600 image.
    void SaveGraphAs();
    void SaveGraphTo(const std::string& path);

private:
    std::shared_ptr<graphs::CMergedGraph> m_graph;
    wxDECLARE_DYNAMIC_CLASS(CMergedView);
};

class CMergedFrame : public wxDocMDIChildFrame
{
public:
    CMergedFrame() = default;
    CMergedFrame(wxDocument* doc, CMergedView* view, wxMDIParentFrame* parent);

    int m_nYear = 0; // 0: the averages
    std::array<int, graphs::kMergeSlots> m_variables{-1, -1, -1, -1};
    std::array<graphs::MergeRange, graphs::kMergeSlots> m_ranges{};

    CMergedView* View() const { return m_view; }
    wxWindow* Pane() const { return m_pane; }

private:
    void OnGraphOptions(wxCommandEvent&);
    CMergedView* m_view = nullptr;
    wxWindow* m_pane = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CMergedFrame);
};

class CMergeDialog : public CBaseDialog
{
public:
    // The parent is the statistics graph frame or a merged window of the document.
    CMergeDialog(wxWindow* parent, CPeriodDoc* doc);

    // Validates, sets the ranges and replaces the document's merged windows; false (the dialog
    // stays) when no variable or no data is chosen.
    bool OnOK();

    wxGrid* Grid() const { return m_grid; }
    wxListBox* DataList() const { return m_list; }
    // The merged windows opened by the last OK.
    const std::vector<CMergedFrame*>& Opened() const { return m_opened; }
    bool ChooseColour(int row);

private:
    void FillGrid();
    void OnCellClick(wxGridEvent& event);
    int SlotVariable(const wxString& name) const;

    wxWindow* m_parent;
    CPeriodDoc* m_doc;
    wxGrid* m_grid = nullptr;
    wxListBox* m_list = nullptr;
    std::vector<CMergedFrame*> m_opened;
};

// Registers the "MergedView" template on the graph document class.
wxDocTemplate* RegisterMergedTemplate(wxDocManager* manager, wxClassInfo* documentClass);
// The merged window's menu: File (Close, Save As..., Print..., Print Setup..., Exit) and
// Options (Graph Options). The workbench appends its Window and Help menus.
wxMenuBar* CreateMergedMenuBar();
// The merged windows open on a document.
std::vector<CMergedFrame*> MergedFramesOf(wxDocument* doc);
