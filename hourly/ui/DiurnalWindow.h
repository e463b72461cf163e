// The diurnal window: for one variable of a diurnal analysis, the day-by-hour report on the left
// and the hour-of-day graph on the right. All windows of one run share one document, which owns
// the analysis. The graph's drawing routine serves the screen, the printer and image files.
#pragma once

#include "gui/DatabaseWindow.h"
#include "hourly/DiurnalAnalysis.h"
#include "hourly/DiurnalGraph.h"
#include "hourly/HourlyCriteria.h"

#include <wx/docmdi.h>
#include <wx/docview.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxDC;
class wxMenuBar;
class wxTextCtrl;
class wxSplitterWindow;

class CDiurnalDoc : public wxDocument, public CDatabaseWindow
{
public:
    CDiurnalDoc();
    const void* DatabaseConnection() const override { return m_connection; }
    bool OnSaveDocument(const wxString&) override { return true; }
    bool OnOpenDocument(const wxString&) override { return true; }
    bool IsModified() const override { return false; }

    std::time_t m_timeCreated = 0;
    int m_startYear = 0, m_startMonth = 1, m_startDay = 1;
    int m_endYear = 0, m_endMonth = 12, m_endDay = 31;
    std::shared_ptr<hourly::CDiurnalAnalysis> m_pAnalysis;
    long m_nRecords = 0;
    std::string m_strModelDesc;
    std::string m_strTitle;
    std::string m_strRunStamp;
    const void* m_connection = nullptr; // the database connection of the run

    wxDECLARE_DYNAMIC_CLASS(CDiurnalDoc);
};

// What the graph draws.
using hourly::DiurnalGraphInput;
DiurnalGraphInput MakeGraphInput(const CDiurnalDoc& doc, int varId, const std::string& varName);

// The graph as a 640 x 480 image file (format by extension); false after a message.
bool SaveDiurnalGraphImage(const DiurnalGraphInput& input, const wxString& path);

// Command ids of the window's File menu (Print > Report is the toolkit's print command): the
// historical numbers less 20000, as the toolkit takes command identifiers below 32768.
namespace diurnalcmd
{
inline constexpr int ID_PRINT_GRAPH = 12860;
inline constexpr int ID_SAVE_GRAPH = 12827;
inline constexpr int ID_SAVE_REPORT = 12889;
} // namespace diurnalcmd

class CDiurnalView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    int m_nVarId = 0;
    std::string m_strVarName;
    wxTextCtrl* Report() const { return m_report; }
    wxWindow* Graph() const { return m_graph; }
    const std::string& ReportText() const { return m_reportText; }

    void PrintReport();
    void PrintGraph();
    void SaveGraph();
    // The name Save As proposes: the window's title with the extension.
    wxString ProposedFileName(const wxString& extension) const;
    void SaveReport();

private:
    wxTextCtrl* m_report = nullptr;
    wxWindow* m_graph = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    std::string m_reportText;
    DiurnalGraphInput m_graphInput;

    wxDECLARE_DYNAMIC_CLASS(CDiurnalView);
};

// The frame of a diurnal window; its File commands go to its view: Save > Graph (a 640 x 480
// image) and Report (the text), Print > Report and Graph (landscape).
class CDiurnalFrame : public wxDocMDIChildFrame
{
public:
    CDiurnalFrame() = default;
    CDiurnalFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);

private:
    wxDECLARE_DYNAMIC_CLASS(CDiurnalFrame);
};

// The window's menu: File (Save, Print, Print Setup, Exit). The workbench appends its Window
// and Help menus.
wxMenuBar* CreateDiurnalMenuBar();

namespace hourlyui
{
using FrameFactory = std::function<wxDocMDIChildFrame*(wxDocument*, wxView*, wxMDIParentFrame*,
                                                       const wxString& title)>;
// Makes the frames of the hourly windows (by default a CDiurnalFrame).
void SetFrameFactory(FrameFactory factory);
// Registers the "DiurnalView" template.
wxDocTemplate* RegisterDiurnalTemplate(wxDocManager* manager);

// Opens one window per variable, all on one new document that takes the analysis. The windows'
// titles are "%s - %s Diurnal Analysis" of the working-set key and the variable name. Returns
// the views opened.
std::vector<CDiurnalView*> OpenDiurnalWindows(wxDocManager* manager,
                                              std::shared_ptr<hourly::CDiurnalAnalysis> analysis,
                                              const std::vector<hourly::VariableChoice>& variables,
                                              const void* connection);
} // namespace hourlyui
