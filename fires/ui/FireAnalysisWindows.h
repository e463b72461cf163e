// The windows of a fire analysis: the fire analysis window ("FireStats": the fires analysis
// report beside the probability graph) and the cumulative window ("Cumulative": the frequency
// bars beside the cumulative percentile curves). Each window's document owns the statistics it
// shows; its views only draw them.
//
// What the windows need of the workbench (text-report windows, text printing, the hand-over to
// decision points) comes through hooks that the workbench installs; a command whose hook is
// missing stays disabled.
#pragma once

#include "fires/FireAnalysisRun.h"
#include "fires/FireGraphs.h"
#include "fires/FireStats.h"
#include "platform/OutputFile.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/window.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxSplitterWindow;
class wxStatusBar;
class wxTextCtrl;
class wxMenuBar;
class CCorvathSet;

namespace fireui
{

// Command ids of the two windows (the historical numbers less 20000).
inline constexpr int ID_SAVE_GRAPH = 12827;
inline constexpr int ID_PRINT_REPORT = 12869;
inline constexpr int ID_PRINT_GRAPH = 12825;
inline constexpr int ID_DISCARDED_FIRES = 12867;
inline constexpr int ID_DECISION_POINTS = 12845;
inline constexpr int ID_TOVA_FILE = 12971;
inline constexpr int ID_HEADER_INFO = 12894;
inline constexpr int ID_ADD_TO_CANDIDATES = 12943;
inline constexpr int ID_SAVE_BARS = 12843;
inline constexpr int ID_SAVE_PERCENTILES = 12842;
inline constexpr int ID_EXPORT_PERCENTILES = 12870;
inline constexpr int ID_PRINT_BARS = 12829;
inline constexpr int ID_PRINT_PERCENTILES = 12825;

// Opens a text file in a text-report window; with ownsFile closing the window deletes it.
using TextOpener =
    std::function<bool(const std::filesystem::path& file, const std::string& title, bool ownsFile)>;
void SetTextOpener(TextOpener opener);
// Prints plain text as the text-report windows do.
using TextPrinter =
    std::function<void(wxWindow* parent, const wxString& text, const wxString& title)>;
void SetTextPrinter(TextPrinter printer);
bool HasTextPrinter();
// Prints through the installed printer; nothing without one.
void PrintReportText(wxWindow* parent, const wxString& text, const wxString& title);
// Takes the statistics over into a decision-points window (and owns them from then on). Not
// installed while the decision-points windows are not part of the workbench.
using DecisionPointsHandOver = std::function<bool(std::unique_ptr<CFireStats> stats)>;
void SetDecisionPointsHandOver(DecisionPointsHandOver handOver);
// Records the analysis as a saved run before it computes (the workbench's run saving).
using RunRecorder = std::function<void(CCorvathSet* workingSet, int varId, bool conditional)>;
void SetRunRecorder(RunRecorder recorder);
void RecordRun(CCorvathSet* workingSet, int varId, bool conditional);

// ---- The fire analysis window ----

class CFireStatFrame;

// The report document: the report file, the statistics, the working set, the discarded-fires
// file and the large-fire histogram.
class CRichFireDoc : public wxDocument
{
public:
    CRichFireDoc() = default;
    ~CRichFireDoc() override;

    bool OnCreate(const wxString& path, long flags) override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    void SetFireStats(std::unique_ptr<CFireStats> stats);
    CFireStats* FireStats() const { return m_stats.get(); }
    void SetLargeFireHistogram(int n, const int* counts);
    const std::vector<int>& LargeFireHistogram() const { return m_histogram; }
    // The document takes its report file over (closing the window deletes it, unless another
    // window has written it since).
    void SetTemporary(bool temporary);
    // The analysis's own working set (the statistics' copy), null without statistics.
    CCorvathSet* WorkingSet() const { return m_stats ? m_stats->workingSet.get() : nullptr; }
    // Keeps a discarded-fires file (deleted when the document closes, while it is still the file
    // of that stamp); empty: none.
    void SetDiscardedFiles(const std::filesystem::path& path, const platform::FileStamp& stamp);
    const std::filesystem::path& DiscardedFiles() const { return m_discarded; }
    const std::filesystem::path& OpenedPath() const { return m_opened; }
    const wxString& ReportText() const { return m_text; }

    // The window's document commands.
    void WriteLargeFireDistFile();
    bool HandOverToDecisionPoints();
    // Appends the analysis to the fire-business candidates list (and refreshes its window).
    bool AddToCandidates();

private:
    bool m_temporary = false;
    bool m_owned = false; // the opened file goes at close (while it is still as handed over)
    std::filesystem::path m_opened;
    std::filesystem::path m_discarded;
    platform::FileStamp m_openedStamp, m_discardedStamp;
    std::unique_ptr<CFireStats> m_stats;
    std::vector<int> m_histogram;
    wxString m_text;
    wxDECLARE_DYNAMIC_CLASS(CRichFireDoc);
};

class CFireStatView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    CFireStatFrame* Frame() const;

private:
    wxDECLARE_DYNAMIC_CLASS(CFireStatView);
};

// The probability graph pane.
class CFireStatGraph : public wxWindow
{
public:
    CFireStatGraph(wxWindow* parent, CFireStatFrame* frame);
    void SetFireStats(const CFireStats* stats) { m_stats = stats; }
    const CFireStats* FireStats() const { return m_stats; }
    void DrawGraph(graphs::Canvas& canvas, const graphs::Rect& area) const;

private:
    void OnPaint(wxPaintEvent&);
    void OnLeftUp(wxMouseEvent&);
    void OnLeftDClick(wxMouseEvent&);
    CFireStatFrame* m_frame;
    const CFireStats* m_stats = nullptr;
};

class CFireStatFrame : public wxDocMDIChildFrame
{
public:
    CFireStatFrame() = default;
    CFireStatFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);

    CRichFireDoc* Document() const;
    wxTextCtrl* ReportPane() const { return m_report; }
    CFireStatGraph* GraphPane() const { return m_graph; }
    wxSplitterWindow* Splitter() const { return m_splitter; }
    void SetReadout(const wxString& x, const wxString& y);
    wxString Readout(int pane) const;
    // Gives the pane all the width but 4 pixels.
    void MaximizePane(wxWindow* pane);

    // Commands.
    void SaveReportAs();
    bool SaveGraph(const std::filesystem::path& path);
    void ShowDiscardedFires();
    void ShowHeaderInfo();

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);

    wxSplitterWindow* m_splitter = nullptr;
    wxTextCtrl* m_report = nullptr;
    CFireStatGraph* m_graph = nullptr;
    wxStatusBar* m_status = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CFireStatFrame);
};

// ---- The cumulative window ----

class CCumulativeFrame;

class CFireStatDoc : public wxDocument
{
public:
    CFireStatDoc() = default;
    ~CFireStatDoc() override;
    bool OnCreate(const wxString& path, long flags) override;
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    void SetFireStats(std::unique_ptr<CFireStats> stats);
    CFireStats* FireStats() const { return m_stats.get(); }
    void ExportPercentiles();
    void ShowHeaderInfo();

private:
    std::unique_ptr<CFireStats> m_stats;
    wxDECLARE_DYNAMIC_CLASS(CFireStatDoc);
};

class CCumulativeView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    CCumulativeFrame* Frame() const;

private:
    wxDECLARE_DYNAMIC_CLASS(CCumulativeView);
};

// The bars (left) or percentile curves (right) of the cumulative window.
class CCumulativePane : public wxWindow
{
public:
    enum Kind
    {
        kBars,
        kPercentiles
    };
    CCumulativePane(wxWindow* parent, CCumulativeFrame* frame, Kind kind);
    void SetFireStats(const CFireStats* stats);
    void DrawGraph(graphs::Canvas& canvas, const graphs::Rect& area) const;
    const fires::CumulativeClasses& Classes() const { return m_classes; }

private:
    void OnPaint(wxPaintEvent&);
    void OnLeftUp(wxMouseEvent&);
    void OnLeftDClick(wxMouseEvent&);
    CCumulativeFrame* m_frame;
    Kind m_kind;
    const CFireStats* m_stats = nullptr;
    fires::CumulativeClasses m_classes;
};

class CCumulativeFrame : public wxDocMDIChildFrame
{
public:
    CCumulativeFrame() = default;
    CCumulativeFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                     const wxString& title);
    CFireStatDoc* Document() const;
    CCumulativePane* Bars() const { return m_bars; }
    CCumulativePane* Percentiles() const { return m_percentiles; }
    void SetReadout(const wxString& x, const wxString& y);
    wxString Readout(int pane) const;
    void GivePaneWidth(wxWindow* pane);
    bool SaveGraph(CCumulativePane* pane, const std::filesystem::path& path);

private:
    void OnCommand(wxCommandEvent& event);

    wxSplitterWindow* m_splitter = nullptr;
    CCumulativePane* m_bars = nullptr;
    CCumulativePane* m_percentiles = nullptr;
    wxStatusBar* m_status = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CCumulativeFrame);
};

// The menus of the two windows (File, View, Options; the workbench appends Window and Help).
wxMenuBar* CreateFireStatMenuBar();
wxMenuBar* CreateCumulativeMenuBar();

// Registers the "FireStats" and "Cumulative" templates (the document classes may be the
// workbench's own subclasses).
void RegisterFireTemplates(wxDocManager* manager, wxClassInfo* fireDoc = nullptr,
                           wxClassInfo* cumulativeDoc = nullptr);

// Opens the windows of a finished analysis: the fire analysis window over `reportFile` (the
// fires analysis report) and the cumulative window, whichever the result holds statistics for.
// The discarded-fires file, when fires were discarded, is moved to a report file of its folder
// kept by the fire analysis document. Returns the fire analysis document (null when none).
struct OpenedWindows
{
    CRichFireDoc* fire = nullptr;
    CFireStatDoc* cumulative = nullptr;
};
OpenedWindows OpenFireAnalysisWindows(wxDocManager* manager, FireAnalysisResult& result,
                                      const std::filesystem::path& reportFile,
                                      const std::string& key);

} // namespace fireui
