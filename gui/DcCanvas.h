// The canvas of graphs on a toolkit device context: a window's paint context, a memory context
// over a bitmap (image files) or a printer page.
//
// Every device draws alike: texts are measured on a screen context (a printer's own text
// metrics are estimates on some devices) and placed by the desktop's character cell, and dashed
// lines are cut into dashes here, in the canvas' pixels, instead of by the device (devices read
// dash lengths in units of their own).
#pragma once

#include "graphs/Canvas.h"

#include <wx/dc.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxBitmap;
class wxMemoryDC;

namespace graphs
{

// The character cell of a font of the desktop the graphs are laid out for: a font's height is
// its cell, about 1.12 of its em (the size its letters are designed on), of which 0.905 em lie
// above the baseline (capitals and the room for accents over them) and 0.212 em below it.
inline constexpr double kCellPerEm = 1.117;
inline constexpr double kDescentPerEm = 0.212;

// The dash pattern of a pen in pixels (entries at even positions drawn, at odd ones skipped);
// empty for a solid or transparent pen. A pattern of the pen's own comes first; the built-in
// styles are dashes of 9 and gaps of 6 pixels, dots as long as the pen is wide and 2 pixels
// apart, and their mixtures.
std::vector<int> DashPatternOf(const Pen& pen);

// Cuts polylines into their dashes: the pattern runs on along each polyline (from its start),
// and each dash becomes a polyline of its own, with the corners it passes. A closed figure
// runs back to its start. An empty pattern gives the polyline back whole.
std::vector<std::vector<Point>> CutIntoDashes(const std::vector<Point>& points, bool closed,
                                              const std::vector<int>& pattern);

class DcCanvas : public Canvas
{
public:
    // `printing` marks a printer page (or its preview); `resolutionScale` is the ratio of the
    // device's dots per inch to the screen's as the drawing sees it; `page`, when given, is the
    // size of the page the drawing gets (else the context's size). A printing canvas measures
    // its texts on a screen context of its own.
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
    // Texts are placed by their cell (height and descent of GetTextExtent), whatever the
    // device's own idea of a text's top.
    void DrawText(std::string_view text, Point at, TextAlign align = {}) override;
    // The width of the text as drawn, the height and descent of the font's cell.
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
    struct CachedFont
    {
        std::string key;
        wxFont font;
        int cell = 1;    // the cell's height
        int descent = 0; // of the cell
        int ascent = 0;  // of the toolkit's text box: its top to the baseline
    };
    const CachedFont& MakeFont(const Font& font);
    // Where the device puts the baseline of a text below the point it draws the text at.
    int DeviceAscent(const wxString& text);
    // Sets the pen and brush of the device again before a shape (printers only).
    void Reselect();
    // Draws the outline of a figure with the current pen, dashed when the pen is.
    void Outline(const std::vector<Point>& points, bool closed);

    wxDC& m_dc;
    wxDC* m_measure; // where texts are measured
    std::unique_ptr<wxBitmap> m_screenBitmap;
    std::unique_ptr<wxMemoryDC> m_screen;
    bool m_printing;
    bool m_postScript;
    double m_scale;
    std::optional<Size> m_page;
    wxPen m_oldPen;
    wxBrush m_oldBrush;
    wxFont m_oldFont;
    wxColour m_oldText;
    int m_oldMode;
    const CachedFont* m_font = nullptr; // the current font, unturned
    std::vector<std::unique_ptr<CachedFont>> m_fontCache;
    std::vector<int> m_dashes; // of the current pen
};

// The toolkit's colour of a canvas colour, and back.
wxColour ToWx(Colour colour);
Colour FromWx(const wxColour& colour);

} // namespace graphs
