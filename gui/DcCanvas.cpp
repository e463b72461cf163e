#include "gui/DcCanvas.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/generic/dcpsg.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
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

// A point of an ellipse's outline for each few pixels of it.
std::vector<Point> EllipsePoints(const Rect& r, double startDegrees, double endDegrees)
{
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const double rx = r.Width() / 2.0;
    const double ry = r.Height() / 2.0;
    const double sweep = endDegrees - startDegrees;
    const int count =
        std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / 360.0 * 2.0 * std::numbers::pi *
                                               std::max(rx, ry) / 2.0)));
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i)
    {
        const double a = (startDegrees + sweep * i / count) * std::numbers::pi / 180.0;
        points.push_back({static_cast<int>(std::lround(cx + rx * std::cos(a))),
                          static_cast<int>(std::lround(cy - ry * std::sin(a)))});
    }
    return points;
}

} // namespace

std::vector<int> DashPatternOf(const Pen& pen)
{
    if (pen.transparent)
        return {};
    std::vector<int> pattern;
    if (!pen.dashes.empty())
        pattern = pen.dashes;
    else
    {
        const int dot = std::max(1, pen.width);
        switch (pen.style)
        {
        case PenStyle::Solid:
            break;
        case PenStyle::Dash:
            pattern = {9, 6};
            break;
        case PenStyle::Dot:
            pattern = {dot, dot + 2};
            break;
        case PenStyle::DashDot:
            pattern = {9, 6, 3, 3};
            break;
        case PenStyle::DashDotDot:
            pattern = {9, 6, 3, 3, 3, 3};
            break;
        }
    }
    for (int& d : pattern)
        d = std::max(1, d);
    if (pattern.size() % 2 == 1)
        pattern.push_back(pattern.back()); // a drawn stretch needs its gap
    return pattern;
}

std::vector<std::vector<Point>> CutIntoDashes(const std::vector<Point>& points, bool closed,
                                              const std::vector<int>& pattern)
{
    std::vector<Point> figure = points;
    if (closed && figure.size() > 2 && !(figure.front() == figure.back()))
        figure.push_back(figure.front());
    if (pattern.empty() || figure.size() < 2)
        return {figure};
    std::vector<std::vector<Point>> dashes;
    std::size_t entry = 0;
    double left = pattern[0]; // of the current entry
    std::vector<Point> dash{figure[0]};
    const auto at = [](double x, double y)
    { return Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}; };
    for (std::size_t i = 1; i < figure.size(); ++i)
    {
        const double x0 = figure[i - 1].x, y0 = figure[i - 1].y;
        const double dx = figure[i].x - x0, dy = figure[i].y - y0;
        const double length = std::hypot(dx, dy);
        double done = 0.0;
        while (length - done > left)
        {
            // The entry ends inside this segment.
            done += left;
            const Point p = at(x0 + dx * done / length, y0 + dy * done / length);
            if (entry % 2 == 0)
            {
                dash.push_back(p);
                dashes.push_back(std::move(dash));
                dash.clear();
            }
            else
                dash = {p};
            entry = (entry + 1) % pattern.size();
            left = pattern[entry];
        }
        left -= length - done;
        if (entry % 2 == 0)
            dash.push_back(figure[i]);
    }
    if (entry % 2 == 0 && dash.size() >= 2)
        dashes.push_back(std::move(dash));
    return dashes;
}

DcCanvas::DcCanvas(wxDC& dc, bool printing, double resolutionScale, std::optional<Size> page)
    : m_dc(dc), m_measure(&dc), m_printing(printing),
      m_postScript(dynamic_cast<wxPostScriptDCImpl*>(dc.GetImpl()) != nullptr),
      m_scale(resolutionScale > 0.0 ? resolutionScale : 1.0), m_page(page),
      m_oldPen(dc.GetPen()), m_oldBrush(dc.GetBrush()), m_oldFont(dc.GetFont()),
      m_oldText(dc.GetTextForeground()), m_oldMode(dc.GetBackgroundMode())
{
    if (printing || m_postScript)
    {
        // A printer's text metrics are its own estimates on some devices (the PostScript one
        // guesses widths from the font size), while it draws a font at the size the screen
        // does: texts are measured on the screen.
        m_screenBitmap = std::make_unique<wxBitmap>(1, 1);
        m_screen = std::make_unique<wxMemoryDC>(*m_screenBitmap);
        m_measure = m_screen.get();
    }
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
    m_dashes = DashPatternOf(pen);
    if (pen.transparent)
    {
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        return;
    }
    // Always a solid pen: dashed lines are drawn dash by dash with it.
    wxPenInfo info(ToWx(pen.colour), std::max(1, pen.width));
    LineCap cap = pen.cap;
    if (pen.width <= 1 && !m_dashes.empty() && cap != LineCap::Flat)
    {
        // A pixel-wide pen's ends add half a pixel to each dash: the dashes are made that much
        // longer, their gaps shorter, and ended flat, which draws the same and costs far less
        // than rounding the ends of a grid line's hundreds of dots.
        for (std::size_t i = 0; i + 1 < m_dashes.size(); i += 2)
        {
            const int moved = std::min(1, m_dashes[i + 1] - 1);
            m_dashes[i] += moved;
            m_dashes[i + 1] -= moved;
        }
        cap = LineCap::Flat;
    }
    switch (cap)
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
    m_dc.SetPen(wxPen(info));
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
    m_font = &MakeFont(GetFont());
    m_dc.SetFont(m_font->font);
}

const DcCanvas::CachedFont& DcCanvas::MakeFont(const Font& font)
{
    // The letters are sized by the em of the cell the height gives. A width, when given, is the
    // most the average character may take: the face is scaled down until it holds, as a
    // condensed face would be chosen, and its cell with it.
    const std::string key = font.face + "/" + std::to_string(font.height) + "/" +
                            std::to_string(font.width) + (font.bold ? "/b" : "/n") +
                            (font.italic ? "i" : "n");
    for (const auto& cached : m_fontCache)
        if (cached->key == key)
            return *cached;
    const int height = std::max(1, font.height);
    const auto make = [&](double em)
    {
        wxFontInfo info(wxSize(0, std::max(1, static_cast<int>(std::lround(em)))));
        info.FaceName(wxString::FromUTF8(font.face)).Family(wxFONTFAMILY_SWISS);
        if (font.bold)
            info.Bold();
        if (font.italic)
            info.Italic();
        wxFont f(info);
        return f.IsOk() ? f : *wxNORMAL_FONT;
    };
    const double em = height / kCellPerEm;
    double scale = 1.0;
    wxFont f = make(em);
    if (font.width > 0)
    {
        static const wxString sample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        wxCoord w = 0;
        wxCoord h = 0;
        m_measure->GetTextExtent(sample, &w, &h, nullptr, nullptr, &f);
        const double average = static_cast<double>(w) / sample.length();
        if (average > 0.0 && font.width / average < 0.98)
        {
            scale = font.width / average;
            f = make(em * scale);
        }
    }
    auto cached = std::make_unique<CachedFont>();
    cached->key = key;
    cached->font = f;
    // Where the toolkit sets the baseline below the top of a text: a property of the font.
    wxCoord h = 0;
    wxCoord descent = 0;
    m_measure->GetTextExtent("Hg", nullptr, &h, &descent, nullptr, &f);
    cached->ascent = h - descent;
    cached->cell = std::max(1, static_cast<int>(std::lround(height * scale)));
    cached->descent = static_cast<int>(std::lround(cached->cell * kDescentPerEm / kCellPerEm));
    m_fontCache.push_back(std::move(cached));
    return *m_fontCache.back();
}

void DcCanvas::OnTextColourChanged()
{
    m_dc.SetTextForeground(ToWx(GetTextColour()));
}

void DcCanvas::Reselect()
{
    // The desktop's printer keeps the colour it last set, and skips setting one it believes
    // set: after a text it filled shapes in the text's colour. Every shape sets its colours
    // anew on it.
    if (!m_printing || m_postScript)
        return;
    const wxPen pen = m_dc.GetPen();
    const wxBrush brush = m_dc.GetBrush();
    const wxColour other(1, 2, 3);
    m_dc.SetBrush(wxBrush(other));
    m_dc.SetBrush(brush);
    m_dc.SetPen(wxPen(other));
    m_dc.SetPen(pen);
}

void DcCanvas::Outline(const std::vector<Point>& points, bool closed)
{
    if (GetPen().transparent || points.empty())
        return;
    const std::vector<std::vector<Point>> pieces = CutIntoDashes(points, closed, m_dashes);
    wxGraphicsContext* gc = m_printing ? nullptr : m_dc.GetGraphicsContext();
    if (gc)
    {
        // The screen's contexts stroke all the dashes of a line at once, as one path.
        wxGraphicsPath path = gc->CreatePath();
        for (const std::vector<Point>& piece : pieces)
        {
            if (piece.size() < 2)
                continue;
            path.MoveToPoint(piece.front().x, piece.front().y);
            for (std::size_t i = 1; i < piece.size(); ++i)
                path.AddLineToPoint(piece[i].x, piece[i].y);
        }
        gc->StrokePath(path);
        return;
    }
    for (const std::vector<Point>& piece : pieces)
    {
        if (piece.size() < 2)
            continue;
        const std::vector<wxPoint> pts = ToWx(std::span<const Point>(piece));
        Reselect();
        if (pts.size() == 2)
            m_dc.DrawLine(pts[0], pts[1]);
        else
            m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
    }
}

void DcCanvas::DrawLine(Point from, Point to)
{
    if (m_dashes.empty())
    {
        Reselect();
        m_dc.DrawLine(from.x, from.y, to.x, to.y);
    }
    else
        Outline({from, to}, false);
}

void DcCanvas::DrawLines(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    if (m_dashes.empty())
    {
        const std::vector<wxPoint> pts = ToWx(points);
        Reselect();
        m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
    }
    else
        Outline({points.begin(), points.end()}, false);
}

void DcCanvas::DrawPolygon(std::span<const Point> points)
{
    if (points.size() < 2)
        return;
    const std::vector<wxPoint> pts = ToWx(points);
    if (m_dashes.empty())
    {
        Reselect();
        m_dc.DrawPolygon(static_cast<int>(pts.size()), pts.data());
        return;
    }
    const wxPen pen = m_dc.GetPen();
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    Reselect();
    m_dc.DrawPolygon(static_cast<int>(pts.size()), pts.data());
    m_dc.SetPen(pen);
    Outline({points.begin(), points.end()}, true);
}

void DcCanvas::DrawRectangle(const Rect& rect)
{
    const Rect r = rect.Normalized();
    if (m_dashes.empty())
    {
        Reselect();
        m_dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
        return;
    }
    const wxPen pen = m_dc.GetPen();
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    Reselect();
    m_dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
    m_dc.SetPen(pen);
    Outline({{r.left, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1},
             {r.right - 1, r.top}},
            true);
}

void DcCanvas::DrawEllipse(const Rect& rect)
{
    const Rect r = rect.Normalized();
    if (m_dashes.empty())
    {
        Reselect();
        m_dc.DrawEllipse(r.left, r.top, r.Width(), r.Height());
        return;
    }
    const wxPen pen = m_dc.GetPen();
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    Reselect();
    m_dc.DrawEllipse(r.left, r.top, r.Width(), r.Height());
    m_dc.SetPen(pen);
    Outline(EllipsePoints(r, 0.0, 360.0), true);
}

void DcCanvas::DrawEllipticArc(const Rect& rect, double startDegrees, double endDegrees)
{
    const Rect r = rect.Normalized();
    if (m_dashes.empty())
    {
        Reselect();
        m_dc.DrawEllipticArc(r.left, r.top, r.Width(), r.Height(), startDegrees, endDegrees);
        return;
    }
    const wxPen pen = m_dc.GetPen();
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    Reselect();
    m_dc.DrawEllipticArc(r.left, r.top, r.Width(), r.Height(), startDegrees, endDegrees);
    m_dc.SetPen(pen);
    std::vector<Point> outline = EllipsePoints(r, startDegrees, endDegrees);
    const Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    outline.insert(outline.begin(), centre);
    Outline(outline, true);
}

void DcCanvas::StrokePath(const Path& path)
{
    // The toolkit joins the segments of a polyline with the pen's join and ends it with its cap,
    // which is the stroke of the figure.
    for (const Path::Figure& figure : path.figures)
    {
        if (figure.points.size() < 2)
            continue; // a lone point draws nothing
        if (m_dashes.empty())
        {
            std::vector<wxPoint> pts = ToWx(std::span<const Point>(figure.points));
            if (figure.closed && pts.size() > 2)
                pts.push_back(pts.front());
            Reselect();
            m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
        }
        else
            Outline(figure.points, figure.closed && figure.points.size() > 2);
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
        const std::vector<wxPoint> pts = ToWx(std::span<const Point>(figure.points));
        Reselect();
        m_dc.DrawPolygon(static_cast<int>(pts.size()), pts.data());
    }
    m_dc.SetPen(pen);
}

int DcCanvas::DeviceAscent(const wxString& text)
{
    wxCoord h = 0;
    wxCoord descent = 0;
    if (m_postScript)
    {
        // The PostScript context puts the baseline its font's point size, less the descent it
        // estimates, below the point it draws a text at.
        m_dc.GetTextExtent(text, nullptr, &h, &descent, nullptr, &m_font->font);
        return m_font->font.GetPointSize() - descent;
    }
    return m_font->ascent;
}

void DcCanvas::DrawText(std::string_view text, Point at, TextAlign align)
{
    if (text.empty())
        return;
    const wxString s = ToWx(text);
    const double angle = GetFont().angle;
    const TextExtent cell = GetTextExtent(text);
    const Point corner = TextTopLeft(at, cell, align, angle);
    // From the cell's corner down to the baseline, then up by what the device puts above it:
    // across the text, which is turned by the angle (its y axis is (sin, cos) on the device).
    const double a = angle * std::numbers::pi / 180.0;
    const double across = cell.Ascent() - DeviceAscent(s);
    const int x = corner.x + static_cast<int>(std::lround(across * std::sin(a)));
    const int y = corner.y + static_cast<int>(std::lround(across * std::cos(a)));
    if (angle == 0.0)
        m_dc.DrawText(s, x, y);
    else
        m_dc.DrawRotatedText(s, x, y, angle);
}

TextExtent DcCanvas::GetTextExtent(std::string_view text)
{
    wxCoord w = 0;
    wxCoord h = 0;
    if (!text.empty())
        m_measure->GetTextExtent(ToWx(text), &w, &h, nullptr, nullptr, &m_font->font);
    return {w, m_font->cell, m_font->descent};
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
