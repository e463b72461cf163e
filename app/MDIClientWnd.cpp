#include "app/MDIClientWnd.h"

#include "app/DibPaint.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/mdi.h>

CMDIClientWnd::~CMDIClientWnd()
{
    // The frame outlives this member by its base classes: it paints no more through it.
    if (!m_frame)
        return;
    m_frame->Unbind(wxEVT_PAINT, &CMDIClientWnd::OnPaint, this);
    m_frame->Unbind(wxEVT_ERASE_BACKGROUND, &CMDIClientWnd::OnEraseBackground, this);
    m_frame->Unbind(wxEVT_IDLE, &CMDIClientWnd::OnIdle, this);
    m_frame->Unbind(wxEVT_SIZE, &CMDIClientWnd::OnFrameSize, this);
    if (wxWindow* client = m_frame->GetClientWindow())
    {
        client->Unbind(wxEVT_SIZE, &CMDIClientWnd::OnClientSize, this);
        client->Unbind(wxEVT_CREATE, &CMDIClientWnd::OnChildCreated, this);
        client->Unbind(wxEVT_DESTROY, &CMDIClientWnd::OnChildDestroyed, this);
    }
}

bool CMDIClientWnd::Load(const std::filesystem::path& file)
{
    m_image = wxBitmap();
    m_stretched = wxBitmap();
    corvath::PackedDib dib;
    if (corvath::ReadPackedDib(file, dib) != corvath::DibResult::Ok)
        return false;
    m_image = DibToBitmap(dib);
    return m_image.IsOk();
}

void CMDIClientWnd::Attach(wxMDIParentFrame* frame)
{
    m_frame = frame;
    frame->Bind(wxEVT_PAINT, &CMDIClientWnd::OnPaint, this);
    frame->Bind(wxEVT_ERASE_BACKGROUND, &CMDIClientWnd::OnEraseBackground, this);
    frame->Bind(wxEVT_IDLE, &CMDIClientWnd::OnIdle, this);
    frame->Bind(wxEVT_SIZE, &CMDIClientWnd::OnFrameSize, this);
    if (wxWindow* client = frame->GetClientWindow())
    {
        client->Bind(wxEVT_SIZE, &CMDIClientWnd::OnClientSize, this);
        // The creation and destruction of the document windows inside it reach it from them.
        client->Bind(wxEVT_CREATE, &CMDIClientWnd::OnChildCreated, this);
        client->Bind(wxEVT_DESTROY, &CMDIClientWnd::OnChildDestroyed, this);
    }
    UpdateClientArea();
}

void CMDIClientWnd::UpdateClientArea()
{
    wxWindow* client = m_frame ? m_frame->GetClientWindow() : nullptr;
    if (!client || m_frame->IsBeingDeleted())
        return;
    bool covered = false;
    // Asked by its class information, never cast: a window being built or destroyed inside
    // the area (whose creation and destruction reach it) is not yet, or no longer, the kind it
    // will be or was.
    for (wxWindow* child : client->GetChildren())
        if (child->IsKindOf(wxCLASSINFO(wxMDIChildFrame)) && !child->IsBeingDeleted())
            covered = true;
    if (client->IsShown() == covered)
        return;
    if (covered)
        FitClientArea();
    client->Show(covered);
    m_frame->Refresh();
}

void CMDIClientWnd::FitClientArea()
{
    wxWindow* client = m_frame ? m_frame->GetClientWindow() : nullptr;
    if (client)
        client->SetSize(wxRect(m_frame->GetClientSize()));
}

void CMDIClientWnd::OnFrameSize(wxSizeEvent& event)
{
    event.Skip();
    wxWindow* client = m_frame->GetClientWindow();
    if (client && !client->IsShown())
    {
        FitClientArea();
        m_frame->Refresh();
    }
}

bool CMDIClientWnd::Paint(wxDC& dc, const wxRect& area, const wxColour& background)
{
    if (area.IsEmpty())
        return IsLoaded();
    if (!IsLoaded())
    {
        dc.SetBrush(wxBrush(background));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(area);
        return false;
    }
    // The whole picture over the whole area, scaled with smoothing (the picture is small and
    // the area large).
    if (!m_stretched.IsOk() || m_stretched.GetSize() != area.GetSize())
        m_stretched =
            wxBitmap(m_image.ConvertToImage().Scale(area.width, area.height, wxIMAGE_QUALITY_HIGH));
    dc.DrawBitmap(m_stretched, area.GetTopLeft());
    return true;
}

void CMDIClientWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(m_frame);
    wxWindow* client = m_frame->GetClientWindow();
    const wxRect area = client ? client->GetRect() : wxRect(m_frame->GetClientSize());
    Paint(dc, area, m_frame->GetBackgroundColour());
}

void CMDIClientWnd::OnEraseBackground(wxEraseEvent& event)
{
    // The picture covers the area: erasing first would only make it flicker.
    if (!IsLoaded())
        event.Skip();
}

void CMDIClientWnd::OnClientSize(wxSizeEvent& event)
{
    event.Skip();
    // The picture is stretched to the new size.
    m_frame->Refresh();
}

void CMDIClientWnd::OnChildCreated(wxWindowCreateEvent& event)
{
    event.Skip();
    UpdateClientArea();
}

void CMDIClientWnd::OnChildDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The window is still among the area's children while it is being destroyed.
    if (m_frame && !m_frame->IsBeingDeleted())
        m_frame->CallAfter([this] { UpdateClientArea(); });
}

void CMDIClientWnd::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    UpdateClientArea();
}
