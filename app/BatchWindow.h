// The interactive batch window: a tree of the compiled data sets and their variables on the
// left; on the right a strip of fourteen tabs above the output pane, which shows the chosen tab
// for the current data set and variable. Its class name, "CBatchOutputFrame", tells the window's
// kind (menu, dependence on its database).
#pragma once

#include "app/ChildFrame.h"
#include "graphs/Canvas.h"
#include "graphs/ui/OverlayDialog.h"
#include "runs/QuickBatch.h"

#include <wx/mdi.h>

#include <functional>
#include <memory>

class wxNotebook;
class wxPanel;
class wxTreeCtrl;
class wxTreeEvent;
class wxMenuBar;
class wxToolBar;
class wxStatusBar;
namespace graphs
{
class CGraphRun;
} // namespace graphs

class CBatchOutputFrame : public wxMDIChildFrame, public CDatabaseWindow, public COverlayOwner
{
public:
    CBatchOutputFrame() = default;
    // Takes the compiled batch; its title is the batch's title.
    CBatchOutputFrame(wxMDIParentFrame* parent, std::unique_ptr<CQuickBatch> batch);
    ~CBatchOutputFrame() override;

    const void* DatabaseConnection() const override;
    CQuickBatch& Batch() { return *m_batch; }

    // Fills the output pane with a tab of the current data set and variable.
    void ShowTab(int tab);
    // Selects a tab in the strip and shows it.
    void SetTab(int tab);
    // Makes a data set and variable current (as a click in the tree does) and shows the tab.
    void Select(CRawClim* data, int engineId);

    // What the pane shows now: a text report (its file) or a drawing.
    wxWindow* Pane() const { return m_pane; }
    bool PaneIsText() const;
    std::string PaneText() const;
    // The drawing of a graph pane (empty for a text pane).
    const std::function<void(graphs::Canvas&, const graphs::Rect&)>& PaneDrawing() const
    {
        return m_drawing;
    }
    wxTreeCtrl* Tree() const { return m_tree; }
    wxNotebook* Tabs() const { return m_tabs; }
    wxStatusBar* StatusBar() const { return m_status; }

    // The commands of the window.
    void OnSave();
    void OnPrint();
    void OnWorkingSet();
    void OnFireAssociations();
    void OnFiresOptions();
    void OnAddToCandidates();
    void OnProperties();
    void OnGraphOptions();
    void OnOverlays();
    void OnEditSIGStation();

    // The overlay dialog of the Stats Graph tab: it edits the overlays of the graph shown, and
    // is closed when another analysis or variable is shown there.
    graphs::CGraphRun* OverlayRun() const override { return m_graphRun.get(); }
    COverlayDialog* OverlayDialog() const override { return m_overlayDialog; }
    void SetOverlayDialog(COverlayDialog* dialog) override { m_overlayDialog = dialog; }
    void OverlaysApplied() override;
    wxToolBar* ToolBar() const { return m_toolBar; }

private:
    void BuildTree();
    void OnTreeSelection(wxTreeEvent& event);
    void OnTreeRightClick(wxTreeEvent& event);
    void CloseOverlayDialog();
    void CreateBatchToolBar();
    void ShowText(const std::string& path);
    void ShowDrawing(
        std::function<void(graphs::Canvas&, const graphs::Rect&)> draw,
        std::function<bool(int, int, int, int, std::string&, std::string&)> readout = nullptr);
    void ShowEmpty(const std::string& words = std::string());
    void Rebuild(CRawClim* data);
    std::string TextReportOfTab(int tab);

    std::unique_ptr<CQuickBatch> m_batch;
    wxTreeCtrl* m_tree = nullptr;
    wxNotebook* m_tabs = nullptr;
    wxPanel* m_host = nullptr;
    wxWindow* m_pane = nullptr;
    std::function<void(graphs::Canvas&, const graphs::Rect&)> m_drawing;
    graphs::Size m_imageSize{640, 480};            // Save's image size for the pane's drawing
    std::shared_ptr<graphs::CGraphRun> m_graphRun; // the Stats Graph tab's run
    COverlayDialog* m_overlayDialog = nullptr;
    int m_overlayAnalysis = -1; // the climatology (its generation) the overlay dialog edits
    int m_overlayVar = -1;
    wxToolBar* m_toolBar = nullptr;
    wxStatusBar* m_status = nullptr;
    bool m_filling = false;
    wxDECLARE_DYNAMIC_CLASS(CBatchOutputFrame);
};

// The menu of the batch window (File, Data, Window, Help).
wxMenuBar* CreateBatchWindowMenuBar();
// Batch > Interactive: the selection dialog, the compile under the progress dialog and the
// batch window.
void InstallInteractiveBatch(wxDocManager* manager);
// Opens the window of a compiled batch (tests: without the selection dialog).
CBatchOutputFrame* OpenBatchWindow(std::unique_ptr<CQuickBatch> batch);
