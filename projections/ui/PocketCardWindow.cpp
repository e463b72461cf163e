/*
 * Shows a pocket card in an MDI child window and sends the same drawing to the screen, an image
 * file or the printer. ShowPocketCard creates the document through the installed template, gives
 * it the analysis and options, then has the view compute the statistics that later draws reuse.
 * The template must therefore exist first, and PrepareCard must run again whenever the document's
 * data changes. SaveCardImage computes and draws without a window. Both routes take their pictures
 * from one process-wide source.
 */
#include "projections/ui/PocketCardWindow.h"

#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"

#include "gui/ViewFrames.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>

wxIMPLEMENT_DYNAMIC_CLASS(CPocketCardDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CPocketCardView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CPocketCardFrame, wxDocMDIChildFrame);

namespace
{

pocketcard::PictureSet& PictureStore()
{
    // Built on first use and kept until the program ends, so pointers into it stay valid between
    // draws.
    static pocketcard::PictureSet pictures;
    return pictures;
}

pocketcard::PictureSource& Source()
{
    static pocketcard::PictureSource source;
    return source;
}

wxDocTemplate* FindCardTemplate()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    return manager ? gui::FindDocTemplate(*manager, "PocketCard") : nullptr;
}

} // namespace

CPocketCardPane::CPocketCardPane(wxWindow* parent, CPocketCardView* view)
    : CScrolledCanvasPane(
          parent, wxSize(900, 650),
          [view](graphs::Canvas& canvas, const wxSize&) {
              // The pane's own size is ignored: the card is laid out at the fixed screen size, so
              // resizing the window does not rescale it.
              view->Draw(canvas, {0, 0, kPocketCardScreenSize.width, kPocketCardScreenSize.height});
          })
{
}

// Runs inside CreateDocument, before ShowPocketCard has filled the document. A paint in that
// interval is harmless because Draw returns early without data.
bool CPocketCardView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    auto* frame = new CPocketCardFrame(doc, this, parent, "Pocket Card");
    SetFrame(frame);
    m_pane = new CPocketCardPane(frame, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pane, 1, wxEXPAND);
    frame->SetSizer(sizer);
    // Save As is handled here to write a picture of the card, not a document file.
    frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFileSaveAs(); }, wxID_SAVEAS);
    frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFilePrint(); }, wxID_PRINT);
    frame->Show(true);
    return true;
}

bool CPocketCardView::OnClose(bool deleteWindow)
{
    // The base call lets the document refuse to close; the frame is then left untouched.
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    if (deleteWindow && GetFrame())
    {
        GetFrame()->Destroy();
        SetFrame(nullptr);
    }
    return true;
}

void CPocketCardView::PrepareCard()
{
    auto* doc = dynamic_cast<CPocketCardDoc*>(GetDocument());
    if (!doc || !doc->m_pAnalysis || !doc->m_pOptions)
        return;
    // The leading :: is needed because this method's name hides the free function.
    m_stats = ::PrepareCard(*doc->m_pAnalysis, *doc->m_pOptions);
    if (m_pane)
        m_pane->Refresh();
}

// Screen, file and printer differ only in the canvas and rectangle passed in. Pictures are fetched
// on each call, so a changed source shows at the next repaint.
void CPocketCardView::Draw(graphs::Canvas& canvas, const graphs::Rect& rect) const
{
    auto* doc = dynamic_cast<CPocketCardDoc*>(GetDocument());
    if (!doc || !doc->m_pAnalysis || !doc->m_pOptions)
        return;
    DrawCard(canvas, rect, *doc->m_pAnalysis, *doc->m_pOptions, m_stats, pocketcard::Pictures());
}

bool CPocketCardView::SaveImage(const std::filesystem::path& path, graphs::Size size) const
{
    return graphs::SaveDrawingToFile(path, size,
                                     [this](graphs::Canvas& canvas, const graphs::Rect& rect)
                                     { Draw(canvas, rect); });
}

void CPocketCardView::OnFileSaveAs()
{
    platform::ConfirmedTarget confirmed; // the file chosen, while it is written
    const std::filesystem::path path = graphs::AskImagePath(GetFrame(), confirmed);
    if (path.empty())
        return;
    SaveImage(path, kPocketCardImageSize);
}

void CPocketCardView::OnFilePrint()
{
    const wxString title = GetDocument() ? GetDocument()->GetTitle() : wxString("Pocket Card");
    graphs::PrintDrawing(
        GetFrame(), title,
        [this](graphs::Canvas& canvas, const graphs::Rect& rect) { Draw(canvas, rect); }, true);
}

CPocketCardFrame::CPocketCardFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                                   const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxDefaultPosition, wxSize(880, 660))
{
}

namespace pocketcard
{

void SetPictureSource(PictureSource source)
{
    Source() = std::move(source);
}

void SetPictures(PictureSet pictures)
{
    PictureStore() = std::move(pictures);
    // Replaces any source set earlier. The lambda reads the store when called, and an empty image
    // becomes a null pointer: with only `ry` loaded, the other five are null.
    SetPictureSource(
        []
        {
            const PictureSet& p = PictureStore();
            // Taken by reference so that the address is that of the stored image, not of a
            // temporary copy.
            auto ptr = [](const graphs::Image& image)
            { return image.IsEmpty() ? nullptr : &image; };
            return PocketCardPictures{ptr(p.ry), ptr(p.yr), ptr(p.y),
                                      ptr(p.gy), ptr(p.yg), ptr(p.check)};
        });
}

PocketCardPictures Pictures()
{
    return Source() ? Source()() : PocketCardPictures{};
}

wxDocTemplate* InstallPocketCardWindows(wxDocManager* manager, wxClassInfo* docClass)
{
    // Repeated calls return the template already registered. A new one registers itself with the
    // manager, which then owns it.
    wxDocTemplate* temp = FindCardTemplate();
    if (!temp && manager)
        temp = new wxDocTemplate(manager, "Pocket Card", wxEmptyString, wxEmptyString,
                                 wxEmptyString, "PocketCard", "PocketCard", docClass,
                                 CLASSINFO(CPocketCardView), wxTEMPLATE_INVISIBLE);
    return temp;
}

CPocketCardView* ShowPocketCard(std::shared_ptr<CClimAnalysis> analysis,
                                std::unique_ptr<CPocketCardOptions> options)
{
    wxDocTemplate* temp = FindCardTemplate();
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!temp || !manager || !analysis || !options)
        return nullptr;
    auto* doc = dynamic_cast<CPocketCardDoc*>(temp->CreateDocument(wxEmptyString, wxDOC_SILENT));
    if (!doc)
        return nullptr;
    // Built before `options` is moved from, since the pointer is null afterwards. An area of
    // "North" gives "North Pocket Card".
    const wxString title = wxString::FromUTF8(options->m_strArea) + " Pocket Card";
    doc->SetDocumentName("PocketCard");
    doc->m_pAnalysis = std::move(analysis);
    doc->m_pOptions = std::move(options);
    doc->SetTitle(title);
    auto* view = dynamic_cast<CPocketCardView*>(doc->GetFirstView());
    if (!view)
    {
        // Also deletes the document, even when it has no views.
        doc->DeleteAllViews();
        return nullptr;
    }
    // Needs the analysis and options set above; without them it returns and computes nothing.
    view->PrepareCard();
    if (wxFrame* frame = dynamic_cast<wxFrame*>(view->GetFrame()))
        frame->SetTitle(title);
    return view;
}

bool SaveCardImage(const CClimAnalysis& analysis, const CPocketCardOptions& options,
                   const std::filesystem::path& path, graphs::Size size)
{
    const PocketCardStats stats = ::PrepareCard(analysis, options);
    const PocketCardPictures pictures = Pictures();
    return graphs::SaveDrawingToFile(path, size,
                                     [&](graphs::Canvas& canvas, const graphs::Rect& rect) {
                                         DrawCard(canvas, rect, analysis, options, stats, pictures);
                                     });
}

} // namespace pocketcard
