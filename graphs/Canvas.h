// The drawing surface of every graph of the workbench: statistics graphs, wind roses, fire
// charts, pocket cards, term and diurnal graphs. Drawing code paints on a `graphs::Canvas` and
// knows no toolkit; the window library adapts it to the toolkit's device contexts (screen,
// printer, image), and `graphs::RecordingCanvas` (RecordingCanvas.h) keeps every call so that
// tests check geometry without a display.
//
// Coordinates are device pixels, x to the right and y downward. Rectangles are given by their
// edges (left, top, right, bottom); a rectangle covers the pixels left .. right - 1 and
// top .. bottom - 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace graphs
{

struct Point
{
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size
{
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // The same rectangle with left <= right and top <= bottom.
    Rect Normalized() const;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Colour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // Colours stored in the database are 32-bit values 0x00BBGGRR (red in the low byte).
    static constexpr Colour FromColorRef(std::uint32_t value)
    {
        return {static_cast<std::uint8_t>(value & 0xFF),
                static_cast<std::uint8_t>((value >> 8) & 0xFF),
                static_cast<std::uint8_t>((value >> 16) & 0xFF)};
    }
    constexpr std::uint32_t ToColorRef() const
    {
        return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
               (static_cast<std::uint32_t>(blue) << 16);
    }
    friend bool operator==(const Colour&, const Colour&) = default;
};

constexpr Colour Rgb(int r, int g, int b)
{
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b)};
}

inline constexpr Colour kBlack = Rgb(0, 0, 0);
inline constexpr Colour kWhite = Rgb(255, 255, 255);

// Built-in dash styles of thin pens. The numbers are the stored line-style codes.
enum class PenStyle
{
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
};

enum class LineCap
{
    Round,
    Flat,
    Square,
};

enum class LineJoin
{
    Round,
    Miter,
    Bevel,
};

struct Pen
{
    Colour colour = kBlack;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    // A pattern of its own, in pixels: entries at even positions are drawn, at odd positions
    // skipped. When not empty it replaces `style`.
    std::vector<int> dashes;
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    // Draws nothing (shapes are filled only).
    bool transparent = false;

    static Pen Solid(Colour colour, int width = 1)
    {
        Pen pen;
        pen.colour = colour;
        pen.width = width;
        return pen;
    }
    static Pen None()
    {
        Pen pen;
        pen.transparent = true;
        return pen;
    }
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush
{
    Colour colour = kWhite;
    // Fills nothing (shapes are outlined only).
    bool transparent = false;

    static Brush Solid(Colour colour) { return Brush{colour, false}; }
    static Brush None() { return Brush{kWhite, true}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

struct Font
{
    std::string face = "helvetica";
    // The height of the character cell in pixels, the line spacing of the font: the letters
    // stand in it as in a desktop font's cell (capitals about two thirds of it high, with room
    // for accents above them and descenders below the baseline).
    int height = 12;
    // Average character width in pixels; 0 lets the face choose. A hint only: surfaces that
    // cannot condense or widen a face keep its own proportions.
    int width = 0;
    bool bold = false;
    bool italic = false;
    // Direction of the text's baseline in degrees counterclockwise from the x axis (90 reads
    // upward).
    double angle = 0.0;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class HAlign
{
    Left,
    Centre,
    Right,
};

enum class VAlign
{
    Top,
    Baseline,
    Bottom,
};

// Where a text's anchor point lies on the text: the horizontal and vertical alignment are read
// along the text's own baseline, so a turned text turns around its anchor.
struct TextAlign
{
    HAlign horizontal = HAlign::Left;
    VAlign vertical = VAlign::Top;
    friend bool operator==(const TextAlign&, const TextAlign&) = default;
};

struct TextExtent
{
    int width = 0;
    int height = 0;
    // Pixels below the baseline (included in the height).
    int descent = 0;
    int Ascent() const { return height - descent; }
};

// A picture in memory: RGB triplets, top row first (width x height x 3 bytes).
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool IsEmpty() const
    {
        return width <= 0 || height <= 0 ||
               rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    }
};

// A set of open or closed figures.
struct Path
{
    struct Figure
    {
        std::vector<Point> points;
        bool closed = false;
    };
    std::vector<Figure> figures;

    void MoveTo(Point p);
    void LineTo(Point p);
    void Close();
    bool IsEmpty() const { return figures.empty(); }
};

class Canvas
{
public:
    virtual ~Canvas();

    // Drawing state. Text is always drawn on a transparent background.
    void SetPen(const Pen& pen);
    const Pen& GetPen() const { return m_pen; }
    void SetBrush(const Brush& brush);
    const Brush& GetBrush() const { return m_brush; }
    void SetFont(const Font& font);
    const Font& GetFont() const { return m_font; }
    void SetTextColour(Colour colour);
    Colour GetTextColour() const { return m_textColour; }

    // The device. A printer page reports its printable area; `ResolutionScale` is the ratio of
    // the device's vertical dots per inch to the screen's as the drawing sees them: 1 on screen
    // and for images, and for the printed pages of the window layer too, which are laid out in
    // points as a window is in pixels.
    virtual bool IsPrinting() const { return false; }
    virtual Size PageSize() const = 0;
    virtual double ResolutionScale() const { return 1.0; }

    // Shapes: outlined with the pen, filled with the brush.
    virtual void DrawLine(Point from, Point to) = 0;
    virtual void DrawLines(std::span<const Point> points) = 0;
    virtual void DrawPolygon(std::span<const Point> points) = 0;
    virtual void DrawRectangle(const Rect& rect) = 0;
    // The ellipse inscribed in the rectangle.
    virtual void DrawEllipse(const Rect& rect) = 0;
    void DrawCircle(Point centre, int radius);
    // The pie of the inscribed ellipse from `startDegrees` to `endDegrees`, counterclockwise
    // from three o'clock.
    virtual void DrawEllipticArc(const Rect& rect, double startDegrees, double endDegrees) = 0;

    // Lines from a current point. Inside BeginPath/EndPath they add to the current path
    // instead of drawing.
    void MoveTo(Point p);
    void LineTo(Point p);
    Point CurrentPoint() const { return m_current; }

    // The current path: begun, built with MoveTo/LineTo/ClosePath, ended, then stroked with the
    // pen (its width, caps and joins) or filled with the brush. Stroking or filling consumes it.
    void BeginPath();
    void ClosePath();
    void EndPath();
    bool InPath() const { return m_inPath; }
    void StrokePath();
    void FillPath();
    virtual void StrokePath(const Path& path) = 0;
    virtual void FillPath(const Path& path) = 0;

    // Text with its anchor at `at`, turned by the font's angle.
    virtual void DrawText(std::string_view text, Point at, TextAlign align = {}) = 0;
    // The extent of a text in the current font (unturned).
    virtual TextExtent GetTextExtent(std::string_view text) = 0;

    // The whole picture stretched into the rectangle. Surfaces that cannot show pictures draw
    // nothing.
    virtual void DrawImage(const Image& image, const Rect& target);

    // Drawing outside the clipping rectangle is discarded.
    virtual void SetClipRect(const Rect& rect) = 0;
    virtual void ResetClip() = 0;

protected:
    // Called after each state change so that a surface can select its own objects.
    virtual void OnPenChanged() {}
    virtual void OnBrushChanged() {}
    virtual void OnFontChanged() {}
    virtual void OnTextColourChanged() {}

private:
    Pen m_pen;
    Brush m_brush;
    Font m_font;
    Colour m_textColour = kBlack;
    Point m_current;
    bool m_inPath = false;
    Path m_path;
};

// Restores the pen, brush, font and text colour of a canvas when it goes out of scope.
class CanvasStateSaver
{
public:
    explicit CanvasStateSaver(Canvas& canvas);
    ~CanvasStateSaver();
    CanvasStateSaver(const CanvasStateSaver&) = delete;
    CanvasStateSaver& operator=(const CanvasStateSaver&) = delete;

private:
    Canvas& m_canvas;
    Pen m_pen;
    Brush m_brush;
    Font m_font;
    Colour m_textColour;
};

// The anchor of a text turned by `angleDegrees` converted to the top-left corner of its
// (turned) extent box, which is where toolkits place turned text.
Point TextTopLeft(Point anchor, const TextExtent& extent, TextAlign align, double angleDegrees);

} // namespace graphs
