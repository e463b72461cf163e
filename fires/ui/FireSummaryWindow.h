// The fire summary window ("FireSummary"): the five bar charts of a fire occurrence summary,
// printed on a whole page or saved as an 800 x 600 image, and its two text reports (View Graph
// Data, View Class Definitions).
#pragma once

#include "fires/FireSummary.h"
#include "fires/FireSummaryChart.h"

#include <wx/docmdi.h>
#include <wx/docview.h>

#include <memory>
#include <string>

class wxMenuBar;

// Owns the summary for as long as the window is open.
class CFireSumDoc : public wxDocument
{
public:
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    CFireSummary* Summary() const { return m_summary.get(); }
    void SetSummary(std::unique_ptr<CFireSummary> summary) { m_summary = std::move(summary); }
    // The report-options header of a working-set summary, made when the window opened.
    std::string m_strHeader;
    const void* Connection() const { return m_summary ? m_summary->m_pDatabase : nullptr; }

    // View Graph Data and View Class Definitions: the report file, opened in a text window.
    void ViewGraphData();
    void ViewClassDefinitions();

private:
    std::unique_ptr<CFireSummary> m_summary;
    wxDECLARE_DYNAMIC_CLASS(CFireSumDoc);
};

class CFireSumView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    // Takes the document's summary and works out the scales.
    void OnInitialUpdate();
    CFireSummary* Summary() const { return m_pSummary; }
    const fires::SummaryScales& Scales() const { return m_scales; }
    // Draws the charts into a rectangle of any canvas.
    void Draw(graphs::Canvas& canvas, const graphs::Rect& rect) const;
    // Save As: the charts as an 800 x 600 image.
    void SaveAs();
    void Print();

private:
    CFireSummary* m_pSummary = nullptr;
    fires::SummaryScales m_scales;
    wxDECLARE_DYNAMIC_CLASS(CFireSumView);
};

class CFireSumWnd : public wxDocMDIChildFrame
{
public:
    CFireSumWnd() = default;
    CFireSumWnd(wxDocument* doc, CFireSumView* view, wxMDIParentFrame* parent,
                const wxString& title);
    wxWindow* Pane() const { return m_pane; }

private:
    wxWindow* m_pane = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CFireSumWnd);
};

namespace firesui
{
// Registers the "FireSummary" template with the given document class (a CFireSumDoc).
wxDocTemplate* RegisterFireSummaryTemplate(wxDocManager* manager, wxClassInfo* documentClass);
// The window's File and Options menus; the workbench adds its Window and Help menus.
wxMenuBar* CreateFireSummaryMenuBar();
// Opens a summary window titled `title`; the window takes the summary over. Null when no
// window could be opened (the summary is then deleted).
CFireSumView* OpenFireSummary(wxDocManager* manager, std::unique_ptr<CFireSummary> summary,
                              const std::string& title, const std::string& header);
} // namespace firesui
