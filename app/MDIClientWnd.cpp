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
    if (wxWindow* client = m_frame->GetClientWindow())
        client->Unbind(wxEVT_SIZE, &CMDIClientWnd::OnClientSize, this);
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
    if (wxWindow* client = frame->GetClientWindow())
        client->Bind(wxEVT_SIZE, &CMDIClientWnd::OnClientSize, this);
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
