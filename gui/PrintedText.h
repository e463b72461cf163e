// Printed text that keeps every line whole: the font of a plain-text printout made small enough
// for its widest line to fit between the margins.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include <vector>

namespace graphs
{

// The font, or a smaller size of it, in which the widest of the lines measures at most `width`
// screen pixels: for a printout that maps screen pixels onto the paper (a font then has its
// size in points). Texts are measured on the screen, which sets them as printers do, where a
// printer's own measures are estimates on some devices. A font that fits already comes back
// unchanged; a smaller one has a whole number of points. Empty lines need no room.
wxFont FontFittingLines(const wxFont& font, const std::vector<wxString>& lines, int width);

// The height of a line of the font as the screen sets it, in screen pixels: the line height of
// a printout that maps screen pixels onto the paper, the same for a print and its preview
// (whose contexts measure a font each at a size of their own).
int ScreenLineHeight(const wxFont& font);

} // namespace graphs
