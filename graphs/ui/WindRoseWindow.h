// The wind rose window ("WindRose"): a document holding one rose, a frame, and a scrolled view
// that paints it; File > Save As writes an 800 x 600 image and File > Print prints it on the
// page as it stands. The winds report and the fire-risk export open roses through
// winds::OpenWindRose, which ShowWindRose serves once InstallWindRoseWindows has run.
#pragma once

#include "graphs/WindRose.h"
#include "gui/CanvasPane.h"
#include "gui/DatabaseWindow.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/scrolwin.h>

class CWindRoseDoc : public wxDocument, public CDatabaseWindow
{
public:
    const void* DatabaseConnection() const override { return m_connection; }
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }
    bool OnNewDocument() override { return true; }

    // The rose, filled by its creator and never changed afterwards.
    winds::WindRoseData m_rose;
    const void* m_connection = nullptr; // the database connection the rose was drawn from

    wxDECLARE_DYNAMIC_CLASS(CWindRoseDoc);
};

class CWindRoseView;

// Paints the rose into its client area; scrolls over 450 x 450 pixels.
class CWindRosePane : public CScrolledCanvasPane
{
public:
    CWindRosePane(wxWindow* parent, CWindRoseView* view);
};

class CWindRoseView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    const winds::WindRoseData& Rose() const;
    CWindRosePane* Pane() const { return m_pane; }
    // File > Save As and File > Print.
    void SaveAs();
    void Print();

private:
    CWindRosePane* m_pane = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CWindRoseView);
};

class CWindRoseFrame : public wxDocMDIChildFrame
{
public:
    CWindRoseFrame() = default;
    CWindRoseFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);

private:
    wxDECLARE_DYNAMIC_CLASS(CWindRoseFrame);
};

namespace graphs
{
// Registers the "WindRose" template and serves winds::OpenWindRose.
wxDocTemplate* InstallWindRoseWindows(wxDocManager* manager);
// Opens a rose window (at 5, 5, 520 x 490 pixels) titled rose.title, drawn from the database of
// `connection` (when given); the view, or null when the template is missing.
CWindRoseView* ShowWindRose(const winds::WindRoseData& rose, const void* connection = nullptr);
} // namespace graphs
