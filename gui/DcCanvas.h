// The canvas of graphs on a toolkit device context: a window's paint context, a memory context
// over a bitmap (image files) or a printer page.
#pragma once

#include "graphs/Canvas.h"

#include <wx/dc.h>

#include <optional>
#include <string>
#include <vector>

namespace graphs
{

class DcCanvas : public Canvas
{
public:
    // `printing` marks a printer page (or its preview); `resolutionScale` is the ratio of the
    // printer's vertical dots per inch to the screen's; `page`, when given, is the size of the
    // page the drawing gets (else the context's size).
    explicit DcCanvas(wxDC& dc, bool printing = false, double resolutionScale = 1.0,
                      std::optional<Size> page = std::nullopt);
    ~DcCanvas() override;

    bool IsPrinting() const override { return m_printing; }
    Size PageSize() const override;
    double ResolutionScale() const override { return m_scale; }

    void DrawLine(Point from, Point to) override;
    void DrawLines(std::span<const Point> points) override;
    void DrawPolygon(std::span<const Point> points) override;
    void DrawRectangle(const Rect& rect) override;
    void DrawEllipse(const Rect& rect) override;
    void DrawEllipticArc(const Rect& rect, double startDegrees, double endDegrees) override;
    using Canvas::FillPath;
    using Canvas::StrokePath;
    void StrokePath(const Path& path) override;
    void FillPath(const Path& path) override;
    void DrawText(std::string_view text, Point at, TextAlign align = {}) override;
    TextExtent GetTextExtent(std::string_view text) override;
    void SetClipRect(const Rect& rect) override;
    void ResetClip() override;
    void DrawImage(const Image& image, const Rect& target) override;

    wxDC& Dc() { return m_dc; }

protected:
    void OnPenChanged() override;
    void OnBrushChanged() override;
    void OnFontChanged() override;
    void OnTextColourChanged() override;

private:
    wxFont MakeFont(const Font& font);

    wxDC& m_dc;
    bool m_printing;
    double m_scale;
    std::optional<Size> m_page;
    wxPen m_oldPen;
    wxBrush m_oldBrush;
    wxFont m_oldFont;
    wxColour m_oldText;
    int m_oldMode;
    wxFont m_font; // the current font, unturned
    std::vector<std::pair<std::string, wxFont>> m_fontCache;
};

// The toolkit's colour of a canvas colour, and back.
wxColour ToWx(Colour colour);
Colour FromWx(const wxColour& colour);

} // namespace graphs
