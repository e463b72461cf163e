// The paper of a printed page as every printout lays it out: the sheet in the logical units of
// the printout's context, with the context's origin on the sheet's top-left corner whatever the
// printer, and the part of it inside the margins.
#pragma once

#include <wx/gdicmn.h>

class wxDC;
class wxPrintout;

namespace gui
{

// The margin of every printed page but the logs' (graphs, cards, roses, reports, records).
inline constexpr double kPageMarginInches = 0.5;

struct PrintedPaper
{
    wxRect sheet;  // the whole paper
    wxRect inside; // the paper less the margins
};

// Lays out the page of a printout whose context has its scale for the page (after
// MapScreenSizeToPaper, FitThisSizeToPaper and the like): moves the context's origin onto the
// paper's corner where the printer puts it elsewhere, and gives the paper, whole and inside
// margins of `marginInches` on every side, in the context's logical units. The desktop's
// printer gives the whole paper as the page but starts its drawing inside the paper, by
// another amount than it says on landscape pages; a preview draws where it says. Empty
// rectangles without a context.
PrintedPaper LayOutPaper(wxPrintout& printout, double marginInches = kPageMarginInches);

// The paper less margins of `marginInches`, in the logical units of a printout that maps screen
// pixels onto the paper (MapScreenSizeToPaper): from the paper's size in millimetres and the
// screen's resolution, not from the printout's context. A print preview's context rounds its
// scale apart from the printer's (a page a unit or two shorter), so what is laid out on this
// size pages alike in the preview and on paper.
wxSize ScreenUnitsInsideMargins(wxPrintout& printout, double marginInches = kPageMarginInches);

// Where the paper's top-left corner lies, in the device units of a printer's context, against
// where the context's own paper rectangle puts it: (0, 0) but for the desktop's printer, whose
// drawing starts where its page setup's margins (of the other orientation, on landscape pages)
// put it. The corner is read from the transformation of the context's drawing surface:
// `matrix` (xx, yx, xy, yy, x0, y0 as the surface library orders them) maps device units onto
// the surface, whose corners are the paper's; `paper` is the paper's size in device units.
wxPoint PaperCornerFromMatrix(const double matrix[6], wxSize paper);

} // namespace gui
