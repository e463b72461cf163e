/*
 * Shows a wind rose in its own child window and lets the user save or print it.
 * InstallWindRoseWindows registers the template and gives the winds code an opener that leads to
 * ShowWindRose. That puts the data into a new document and has the template create the view, which
 * builds the frame and pane. The pane reads the rose from the document at each drawing, while
 * saving and printing work on a copy made by DrawingOf. The template must be installed before a
 * rose can be shown.
 */
#include "graphs/ui/WindRoseWindow.h"

#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"

#include "gui/ViewFrames.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>

// The template creates documents and views from their run-time class information, which these
// macros supply; they also need each class to have a default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(CWindRoseDoc, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CWindRoseView, wxView);
wxIMPLEMENT_DYNAMIC_CLASS(CWindRoseFrame, wxDocMDIChildFrame);

namespace
{

wxDocTemplate* FindRoseTemplate()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    return manager ? gui::FindDocTemplate(*manager, "WindRose") : nullptr;
}

// The rose is captured by value, so the drawing does not depend on the document staying open or
// unchanged.
graphs::Drawing DrawingOf(const winds::WindRoseData& rose)
{
    return [rose](graphs::Canvas& canvas, const graphs::Rect& rect)
    {
        // A printed page draws on the whole printable area.
        const graphs::Rect area = canvas.IsPrinting() ? graphs::Rect{0, 0, canvas.PageSize().width,
                                                                     canvas.PageSize().height}
                                                      : rect;
        winds::DrawWindRose(canvas, area, rose);
    };
}

} // namespace

// The pane keeps the view pointer and asks it for the rose at each drawing, so the view must exist
// as long as the pane draws.
CWindRosePane::CWindRosePane(wxWindow* parent, CWindRoseView* view)
    : CScrolledCanvasPane(parent, wxSize(450, 450),
                          [view](graphs::Canvas& canvas, const wxSize& client)
                          {
                              // The rose fills the larger of the window and the scrolled area.
                              const wxSize area(std::max(client.x, 450), std::max(client.y, 450));
                              winds::DrawWindRose(canvas, {0, 0, area.x, area.y}, view->Rose());
                          })
{
}

// The frame is shown before this returns, so the document should already hold its rose when the
// view is created.
bool CWindRoseView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    auto* frame = new CWindRoseFrame(doc, this, parent, "Wind Rose");
    SetFrame(frame);
    m_pane = new CWindRosePane(frame, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pane, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SaveAs(); }, wxID_SAVEAS);
    frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Print(); }, wxID_PRINT);
    frame->SetPosition(wxPoint(5, 5));
    frame->SetSize(wxSize(520, 490));
    frame->Show(true);
    return true;
}

bool CWindRoseView::OnClose(bool deleteWindow)
{
    // The base class asks the document first, and a refusal leaves the window as it was.
    if (!wxView::OnClose(deleteWindow))
        return false;
    // Deactivating takes the view out of the manager's record of the current view before its
    // window goes.
    Activate(false);
    if (deleteWindow && GetFrame())
    {
        GetFrame()->Destroy();
        // Destroy may delete the frame later; clearing the pointer keeps the view from using it
        // again in the meantime.
        SetFrame(nullptr);
    }
    return true;
}

const winds::WindRoseData& CWindRoseView::Rose() const
{
    // The result is a reference, so the fallback must outlast the call. A view without a wind rose
    // document gets this shared empty rose and not a null.
    static const winds::WindRoseData empty;
    auto* doc = dynamic_cast<CWindRoseDoc*>(GetDocument());
    return doc ? doc->m_rose : empty;
}

void CWindRoseView::SaveAs()
{
    platform::ConfirmedTarget confirmed; // the file chosen, while it is written
    const std::filesystem::path path = graphs::AskImagePath(GetFrame(), confirmed);
    if (path.empty())
        return;
    // The image has a fixed size, whatever the size of the window. The drawing callback receives
    // the area to fill.
    graphs::SaveDrawingToFile(path, {800, 600}, DrawingOf(Rose()));
}

void CWindRoseView::Print()
{
    const wxString title = GetDocument() ? GetDocument()->GetTitle() : wxString("Wind Rose");
    graphs::PrintDrawing(GetFrame(), title, DrawingOf(Rose()), false);
}

CWindRoseFrame::CWindRoseFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                               const wxString& title)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, title, wxPoint(5, 5), wxSize(520, 490))
{
}

namespace graphs
{

// May be called again: an existing template is found and reused, and only the opener is set anew.
// Without a manager no template is made, and the opener then reports false because ShowWindRose
// returns null.
wxDocTemplate* InstallWindRoseWindows(wxDocManager* manager)
{
    wxDocTemplate* temp = FindRoseTemplate();
    if (!temp && manager)
        temp = new wxDocTemplate(manager, "Wind Rose", wxEmptyString, wxEmptyString, wxEmptyString,
                                 "WindRose", "WindRose", CLASSINFO(CWindRoseDoc),
                                 CLASSINFO(CWindRoseView), wxTEMPLATE_INVISIBLE);
    winds::SetWindRoseOpener([](const winds::WindRoseData& rose)
                             { return ShowWindRose(rose) != nullptr; });
    return temp;
}

CWindRoseView* ShowWindRose(const winds::WindRoseData& rose, const void* connection)
{
    wxDocTemplate* temp = FindRoseTemplate();
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!temp || !manager)
        return nullptr;
    // The document is built by hand, not by the template, so that its data is in place before the
    // view exists. Each call makes a new document, so showing the same rose twice gives two
    // windows.
    auto* doc = new CWindRoseDoc;
    doc->SetDocumentTemplate(temp);
    doc->SetDocumentName("WindRose");
    doc->m_rose = rose;
    doc->m_connection = connection;
    doc->SetTitle(wxString::FromUTF8(rose.title));
    // The manager must list the document before the view is created; the clean-up below relies on
    // that too.
    manager->AddDocument(doc);
    wxView* view = temp->CreateView(doc, wxDOC_NEW);
    auto* rv = dynamic_cast<CWindRoseView*>(view);
    if (!rv)
    {
        // With no view attached, DeleteAllViews deletes a document that the manager lists, so doc
        // must not be used or deleted after it.
        doc->DeleteAllViews();
        return nullptr;
    }
    // OnCreate gives every frame the title "Wind Rose"; here it gets the title of this rose.
    if (wxFrame* frame = dynamic_cast<wxFrame*>(rv->GetFrame()))
        frame->SetTitle(wxString::FromUTF8(rose.title));
    rv->OnUpdate(nullptr, nullptr);
    return rv;
}

} // namespace graphs
