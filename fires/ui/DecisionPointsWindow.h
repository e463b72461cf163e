// The decision-points window ("DPView"): the classes of one fire analysis shown four ways, a
// text report above, and below it the cumulative percentiles over the model probabilities
// beside the bar chart of the class shares. The modeless "Class Lower Limits" dialog edits the
// classes; each Apply recounts and redraws all four panes. The document owns the statistics it
// was handed by the fire analysis window.
#pragma once

#include "gui/BaseDialog.h"

#include "fires/DecisionPoints.h"
#include "fires/FireStats.h"
#include "graphs/Canvas.h"

#include <wx/dialog.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/window.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class wxActivateEvent;
class wxGrid;
class wxMenuBar;
class wxSplitterWindow;
class wxTextCtrl;

namespace fireui
{

// Command ids of the window (the historical numbers less 20000).
inline constexpr int ID_DP_SAVE_REPORT = 12884;
inline constexpr int ID_DP_SAVE_PERCENTILES = 12849;
inline constexpr int ID_DP_SAVE_PROBABILITIES = 12850;
inline constexpr int ID_DP_SAVE_BARS = 12851;
inline constexpr int ID_DP_PRINT_PERCENTILES = 12846;
inline constexpr int ID_DP_PRINT_PROBABILITIES = 12847;
inline constexpr int ID_DP_PRINT_BARS = 12848;
inline constexpr int ID_DP_CLASS_DEFINITIONS = 12868;

class CDPFrame;

class CDPDoc : public wxDocument
{
public:
    CDPDoc() = default;
    ~CDPDoc() override;
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    void SetFireStats(std::unique_ptr<CFireStats> stats);
    CFireStats* FireStats() const { return m_stats.get(); }
    const fires::DecisionClasses& Classes() const { return m_classes; }
    void SetDefaultClasses();
    // Checks the limits typed in the dialog; when they pass, they become the classes, which are
    // counted again, and every view is refreshed. Empty on success, else the message.
    std::string ApplyLimits(const std::vector<double>& limits);

private:
    fires::DecisionClasses m_classes;
    std::unique_ptr<CFireStats> m_stats;
    wxDECLARE_DYNAMIC_CLASS(CDPDoc);
};

// The report pane's view: it rebuilds the report text on every refresh.
class CDPReportView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    CDPFrame* Frame() const;
    bool WholeNumbers() const { return m_wholeNumbers; }
    // Writes the report text as the pane holds it (edits included). False when the file could
    // not be created (the message is shown).
    bool SaveToFile(const std::filesystem::path& path) const;

private:
    std::string m_header;
    bool m_wholeNumbers = true;
    bool m_headerBuilt = false;
    wxDECLARE_DYNAMIC_CLASS(CDPReportView);
};

// One of the three graph panes.
class CDPGraphPane : public wxWindow
{
public:
    enum Kind
    {
        kBars,
        kPercentiles,
        kProbabilities
    };
    CDPGraphPane(wxWindow* parent, CDPFrame* frame, Kind kind);
    Kind GraphKind() const { return m_kind; }
    void DrawGraph(graphs::Canvas& canvas, const graphs::Rect& area) const;

private:
    void OnPaint(wxPaintEvent&);
    CDPFrame* m_frame;
    Kind m_kind;
};

class CDPDialog;

class CDPFrame : public wxDocMDIChildFrame
{
public:
    CDPFrame() = default;
    CDPFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);
    bool Destroy() override;

    CDPDoc* Document() const;
    wxTextCtrl* ReportPane() const { return m_report; }
    CDPGraphPane* Bars() const { return m_bars; }
    CDPGraphPane* Percentiles() const { return m_percentiles; }
    CDPGraphPane* Probabilities() const { return m_probabilities; }
    CDPDialog* ClassDialog() const { return m_dialog; }
    void ClassDialogGone() { m_dialog = nullptr; }
    // Shows the class-limits dialog, creating it (loaded from the document) when there is none.
    void ShowClassDefinitions();
    // Writes a graph as an image: 640 x 480, or 480 x 640 for the bar chart.
    bool SaveGraph(CDPGraphPane* pane, const std::filesystem::path& path);
    void RepaintGraphs();

private:
    void OnCommand(wxCommandEvent& event);
    // The class-limits dialog belongs to this window: it goes out of sight while another
    // document window is in front and comes back with this one.
    void OnActivateWindow(wxActivateEvent& event);
    void SaveReportAs();
    // Until the user drags a sash: the report takes the top third, the graphs share the rest.
    void LayOutPanes();
    bool m_userSashes = false;

    wxSplitterWindow* m_outer = nullptr;
    wxSplitterWindow* m_splitterA = nullptr;
    wxSplitterWindow* m_splitterB = nullptr;
    wxTextCtrl* m_report = nullptr;
    CDPGraphPane* m_bars = nullptr;
    CDPGraphPane* m_percentiles = nullptr;
    CDPGraphPane* m_probabilities = nullptr;
    CDPDialog* m_dialog = nullptr;
    // The dialog was shown when another window came to the front.
    bool m_dialogAwayWithWindow = false;
    wxDECLARE_DYNAMIC_CLASS(CDPFrame);
};

// "Class Lower Limits": one row per class, its limit in the Value column. Escape (outside a cell
// edit, which it cancels alone) and the close box hide the dialog and drop the edits not applied.
class CDPDialog : public CBaseDialog
{
public:
    CDPDialog(CDPFrame* frame, CDPDoc* doc);
    ~CDPDialog() override;

    wxGrid* Grid() const { return m_grid; }
    bool WholeNumbers() const { return m_wholeNumbers; }
    void OnNew();
    void OnDelete();
    // Apply: checks and hands the limits to the document.
    void OnApply();
    // Hides the dialog; the grid shows the document's classes again.
    void OnCancel();
    // The limits of the grid's rows (an empty cell counts as 0): "" when every cell holds a
    // number, else the message naming the first class that does not.
    std::string Limits(std::vector<double>& limits) const;
    // The frame is going: the dialog no longer reports its own end to it.
    void ForgetFrame() { m_frame = nullptr; }

private:
    void Load();
    void AddRow(double value, bool empty);
    void Renumber();
    CDPFrame* m_frame;
    CDPDoc* m_doc;
    bool m_wholeNumbers = true;
    wxGrid* m_grid = nullptr;
    // Per row, the limit it was loaded with and the text that shows it (a limit shown without
    // its decimals): a cell still showing that text means the limit itself, not its rounding.
    struct Loaded
    {
        bool loaded = false;
        wxString text;
        double value = 0.0;
    };
    std::vector<Loaded> m_loaded;
};

wxMenuBar* CreateDecisionPointsMenuBar();
void RegisterDecisionPointsTemplate(wxDocManager* manager, wxClassInfo* documentClass = nullptr);
// Opens the window over the statistics, which the window owns from then on. Null when the
// window could not be made.
CDPDoc* OpenDecisionPoints(wxDocManager* manager, std::unique_ptr<CFireStats> stats);

} // namespace fireui
