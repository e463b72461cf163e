#include "gui/PrintedText.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <algorithm>

namespace graphs
{

namespace
{

int WidestLine(wxDC& dc, const wxFont& font, const std::vector<wxString>& lines)
{
    wxCoord widest = 0;
    for (const wxString& line : lines)
    {
        if (line.empty())
            continue;
        wxCoord w = 0;
        wxCoord h = 0;
        dc.GetTextExtent(line, &w, &h, nullptr, nullptr, &font);
        widest = std::max(widest, w);
    }
    return widest;
}

} // namespace

wxFont FontFittingLines(const wxFont& font, const std::vector<wxString>& lines, int width)
{
    if (width <= 0 || !font.IsOk())
        return font;
    wxBitmap one(1, 1);
    wxMemoryDC screen(one);
    int widest = WidestLine(screen, font, lines);
    if (widest <= width)
        return font;
    // In whole points, the steps printers set fonts in (a printer rounds a size between them,
    // perhaps up, and the line past the margin again): the size in proportion to the room,
    // smaller while the widest line does not fit.
    wxFont fitted = font;
    int points = std::max(1, static_cast<int>(font.GetFractionalPointSize() * width / widest));
    for (;; --points)
    {
        fitted.SetPointSize(points);
        widest = WidestLine(screen, fitted, lines);
        if (widest <= width || points == 1)
            break;
    }
    return fitted;
}

int ScreenLineHeight(const wxFont& font)
{
    wxBitmap one(1, 1);
    wxMemoryDC screen(one);
    wxCoord w = 0;
    wxCoord h = 0;
    screen.GetTextExtent("M", &w, &h, nullptr, nullptr, &font);
    return h;
}

} // namespace graphs
