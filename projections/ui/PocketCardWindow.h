// The pocket-card window ("PocketCard"): a document owning the card's run and card data, a
// frame, and a scrolled view that prepares the card once and paints it at 850 x 600. File >
// Save As writes an 800 x 600 image; File > Print prints the card on a landscape page.
#pragma once

#include "engine/ClimAnalysis.h"
#include "graphs/Canvas.h"
#include "gui/CanvasPane.h"
#include "projections/PocketCard.h"
#include "projections/PocketCardOptions.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/scrolwin.h>

#include <filesystem>
#include <functional>
#include <memory>

class CPocketCardDoc : public wxDocument
{
public:
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }
    bool OnNewDocument() override { return true; }

    // The run of the card (a batch replay may share it) and its card data, held from the
    // window's opening on.
    std::shared_ptr<CClimAnalysis> m_pAnalysis;
    std::unique_ptr<CPocketCardOptions> m_pOptions;

    wxDECLARE_DYNAMIC_CLASS(CPocketCardDoc);
};

class CPocketCardView;

// Paints the card; scrolls over 900 x 650 pixels.
class CPocketCardPane : public CScrolledCanvasPane
{
public:
    CPocketCardPane(wxWindow* parent, CPocketCardView* view);
};

class CPocketCardView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    // Takes the card's statistics and texts from the document's run (once).
    void PrepareCard();
    const PocketCardStats& Stats() const { return m_stats; }
    // Paints the card into `rect` (the whole printable page when printing).
    void Draw(graphs::Canvas& canvas, const graphs::Rect& rect) const;
    // Writes the card as an image of `size` pixels; false when it could not be written.
    bool SaveImage(const std::filesystem::path& path, graphs::Size size) const;
    // File > Save As and File > Print.
    void OnFileSaveAs();
    void OnFilePrint();
    CPocketCardPane* Pane() const { return m_pane; }

private:
    CPocketCardPane* m_pane = nullptr;
    PocketCardStats m_stats;
    wxDECLARE_DYNAMIC_CLASS(CPocketCardView);
};

class CPocketCardFrame : public wxDocMDIChildFrame
{
public:
    CPocketCardFrame() = default;
    CPocketCardFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                     const wxString& title);

private:
    wxDECLARE_DYNAMIC_CLASS(CPocketCardFrame);
};

namespace pocketcard
{
// The pictures of every card (band gradients and check mark). A card asks the picture source
// for them each time it is drawn (on screen, on paper, into an image), so it shows what the
// source holds at that moment: the workbench's source hands out its start-up bitmaps, whenever
// they were loaded. SetPictures installs a fixed set instead (a program without the workbench).
struct PictureSet
{
    graphs::Image ry, yr, y, gy, yg, check;
};
using PictureSource = std::function<PocketCardPictures()>;
void SetPictureSource(PictureSource source);
void SetPictures(PictureSet pictures);
PocketCardPictures Pictures();

// Registers the "PocketCard" template with the document class to use (CPocketCardDoc or one
// derived from it).
wxDocTemplate* InstallPocketCardWindows(wxDocManager* manager,
                                        wxClassInfo* docClass = CLASSINFO(CPocketCardDoc));
// Opens a card window titled "<area> Pocket Card" over the run and its card data; the window
// holds both from then on. The view, or null when the template is missing.
CPocketCardView* ShowPocketCard(std::shared_ptr<CClimAnalysis> analysis,
                                std::unique_ptr<CPocketCardOptions> options);
// Writes the card of the run as an image of `size` pixels without a window, the format chosen
// by the file's extension; false when it could not be written.
bool SaveCardImage(const CClimAnalysis& analysis, const CPocketCardOptions& options,
                   const std::filesystem::path& path, graphs::Size size);
} // namespace pocketcard
