#include "gui/DcCanvas.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace graphs
{

wxColour ToWx(Colour colour)
{
    return wxColour(colour.red, colour.green, colour.blue);
}

Colour FromWx(const wxColour& colour)
{
    return Rgb(colour.Red(), colour.Green(), colour.Blue());
}

namespace
{

std::vector<wxPoint> ToWx(std::span<const Point> points)
{
    std::vector<wxPoint> out;
    out.reserve(points.size());
    for (const Point& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

wxString ToWx(std::string_view text)
{
    return wxString::FromUTF8(text.data(), text.size());
}

} // namespace

DcCanvas::DcCanvas(wxDC& dc, bool printing, double resolutionScale, std::optional<Size> page)
    : m_dc(dc), m_printing(printing), m_scale(resolutionScale > 0.0 ? resolutionScale : 1.0),
      m_page(page),
      m_oldPen(dc.GetPen()), m_oldBrush(dc.GetBrush()), m_oldFont(dc.GetFont()),
      m_oldText(dc.GetTextForeground()), m_oldMode(dc.GetBackgroundMode())
{
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    OnPenChanged();
    OnBrushChanged();
    OnFontChanged();
    OnTextColourChanged();
}

DcCanvas::~DcCanvas()
{
    m_dc.SetPen(m_oldPen.IsOk() ? m_oldPen : wxNullPen);
    m_dc.SetBrush(m_oldBrush.IsOk() ? m_oldBrush : wxNullBrush);
    if (m_oldFont.IsOk())
        m_dc.SetFont(m_oldFont);
    m_dc.SetTextForeground(m_oldText);
    m_dc.SetBackgroundMode(m_oldMode);
}

Size DcCanvas::PageSize() const
{
    if (m_page)
        return *m_page;
    const wxSize size = m_dc.GetSize();
    return {size.x, size.y};
}

void DcCanvas::OnPenChanged()
{
    const Pen& pen = GetPen();
    if (pen.transparent)
    {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        return;
    }
    wxPenInfo info(ToWx(pen.colour), std::max(1, pen.width));
    switch (pen.cap)
    {
    case LineCap::Round:
        info.Cap(wxCAP_ROUND);
        break;
    case LineCap::Flat:
        info.Cap(wxCAP_BUTT);
        break;
    case LineCap::Square:
        info.Cap(wxCAP_PROJECTING);
        break;
    }
    switch (pen.join)
    {
    case LineJoin::Round:
        info.Join(wxJOIN_ROUND);
        break;
    case LineJoin::Miter:
        info.Join(wxJOIN_MITER);
        break;
    case LineJoin::Bevel:
        info.Join(wxJOIN_BEVEL);
        break;
    }
    wxPen wxpen(info);
    if (!pen.dashes.empty())
    {
        // The toolkit reads user dashes in units of the pen's width.
        static thread_local std::vector<wxDash> dashes;
        dashes.clear();
        const int w = std::max(1, pen.width);
        for (int d : pen.dashes)
            dashes.push_back(static_cast<wxDash>(std::max(1, (d + w / 2) / w)));
        wxpen.SetStyle(wxPENSTYLE_USER_DASH);
        wxpen.SetDashes(static_cast<int>(dashes.size()), dashes.data());
    }
    else
    {
        switch (pen.style)
        {
        case PenStyle::Solid:
            break;
        case PenStyle::Dash:
            wxpen.SetStyle(wxPENSTYLE_SHORT_DASH);
            break;
        case PenStyle::Dot:
            wxpen.SetStyle(wxPENSTYLE_DOT);
            break;
        case PenStyle::DashDot:
        case PenStyle::DashDotDot:
            wxpen.SetStyle(wxPENSTYLE_DOT_DASH);
            break;
        }
    }
    m_dc.SetPen(wxpen);
}

void DcCanvas::OnBrushChanged()
{
    const Brush& brush = GetBrush();
    if (brush.transparent)
        m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
    else
        m_dc.SetBrush(wxBrush(ToWx(brush.colour)));
}

void DcCanvas::OnFontChanged()
{
    m_font = MakeFont(GetFont());
    m_dc.SetFont(m_font);
}

wxFont DcCanvas::MakeFont(const Font& font)
{
    // A font's height is its character cell (ascent and descent), and its width, when given, the
    // most its average character may take: the face is scaled down until both hold, as a
    // condensed face would be chosen.
    const std::string key = font.face + "/" + std::to_string(font.height) + "/" +
                            std::to_string(font.width) + (font.bold ? "/b" : "/n") +
                            (font.italic ? "i" : "n");
    for (const auto& [k, f] : m_fontCache)
        if (k == key)
            return f;
    const int height = std::max(1, font.height);
    const auto make = [&](int pixels)
    {
        wxFontInfo info(wxSize(0, std::max(1, pixels)));
        info.FaceName(wxString::FromUTF8(font.face)).Family(wxFONTFAMILY_SWISS);
        if (font.bold)
            info.Bold();
        if (font.italic)
            info.Italic();
        wxFont f(info);
        return f.IsOk() ? f : *wxNORMAL_FONT;
    };
    wxFont f = make(height);
    static const wxString sample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    wxCoord w = 0;
    wxCoord h = 0;
    m_dc.GetTextExtent(sample, &w, &h, nullptr, nullptr, &f);
    double scale = h > 0 ? static_cast<double>(height) / h : 1.0;
    const double average = static_cast<double>(w) / sample.length();
    if (font.width > 0 && average > 0.0)
        scale = std::min(scale, font.width / average);
    if (scale < 0.98 || scale > 1.02)
        f = make(static_cast<int>(height * scale));
    m_fontCache.emplace_back(key, f);
    return f;
}

void DcCanvas::OnTextColourChanged()
{
    m_dc.SetTextForeground(ToWx(GetTextColour()));
}

void DcCanvas::DrawLine(Point from, Point to)
{
    m_dc.DrawLine(from.x, from.y, to.x, to.y);
}

void DcCanvas::DrawLines(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    const std::vector<wxPoint> pts = ToWx(points);
    m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
}

void DcCanvas::DrawPolygon(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    const std::vector<wxPoint> pts = ToWx(points);
    m_dc.DrawPolygon(static_cast<int>(pts.size()), pts.data());
}

void DcCanvas::DrawRectangle(const Rect& rect)
{
    const Rect r = rect.Normalized();
    m_dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
}

void DcCanvas::DrawEllipse(const Rect& rect)
{
    const Rect r = rect.Normalized();
    m_dc.DrawEllipse(r.left, r.top, r.Width(), r.Height());
}

void DcCanvas::DrawEllipticArc(const Rect& rect, double startDegrees, double endDegrees)
{
    const Rect r = rect.Normalized();
    m_dc.DrawEllipticArc(r.left, r.top, r.Width(), r.Height(), startDegrees, endDegrees);
}

void DcCanvas::StrokePath(const Path& path)
{
    // The toolkit joins the segments of a polyline with the pen's join and ends it with its cap,
    // which is the stroke of the figure.
    for (const Path::Figure& figure : path.figures)
    {
        if (figure.points.size() < 2)
            continue; // a lone point draws nothing
        std::vector<wxPoint> pts = ToWx(figure.points);
        if (figure.closed && pts.size() > 2)
            pts.push_back(pts.front());
        m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
    }
}

void DcCanvas::FillPath(const Path& path)
{
    const wxPen pen = m_dc.GetPen();
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    for (const Path::Figure& figure : path.figures)
    {
        if (figure.points.size() < 3)
            continue;
        const std::vector<wxPoint> pts = ToWx(figure.points);
        m_dc.DrawPolygon(static_cast<int>(pts.size()), pts.data());
    }
    m_dc.SetPen(pen);
}

void DcCanvas::DrawText(std::string_view text, Point at, TextAlign align)
{
    if (text.empty())
        return;
    const wxString s = ToWx(text);
    const double angle = GetFont().angle;
    const TextExtent extent = GetTextExtent(text);
    const Point topLeft = TextTopLeft(at, extent, align, angle);
    if (angle == 0.0)
        m_dc.DrawText(s, topLeft.x, topLeft.y);
    else
        m_dc.DrawRotatedText(s, topLeft.x, topLeft.y, angle);
}

TextExtent DcCanvas::GetTextExtent(std::string_view text)
{
    wxCoord w = 0;
    wxCoord h = 0;
    wxCoord descent = 0;
    m_dc.GetTextExtent(ToWx(text), &w, &h, &descent, nullptr, &m_font);
    return {w, h, descent};
}

void DcCanvas::SetClipRect(const Rect& rect)
{
    const Rect r = rect.Normalized();
    m_dc.DestroyClippingRegion();
    m_dc.SetClippingRegion(r.left, r.top, r.Width(), r.Height());
}

void DcCanvas::ResetClip()
{
    m_dc.DestroyClippingRegion();
}

void DcCanvas::DrawImage(const Image& image, const Rect& target)
{
    const Rect r = target.Normalized();
    if (image.IsEmpty() || r.IsEmpty())
        return;
    wxImage picture(image.width, image.height, false);
    std::copy(image.rgb.begin(),
              image.rgb.begin() + static_cast<std::ptrdiff_t>(image.width) * image.height * 3,
              picture.GetData());
    if (picture.GetWidth() != r.Width() || picture.GetHeight() != r.Height())
        picture.Rescale(r.Width(), r.Height(), wxIMAGE_QUALITY_NORMAL);
    m_dc.DrawBitmap(wxBitmap(picture), r.left, r.top, false);
}

} // namespace graphs
