#include "gui/PrintedPage.h"

#include <wx/dc.h>
#include <wx/print.h>

#if defined(__WXGTK__) && wxUSE_GTKPRINT
#include <cairo.h>
#include <wx/gtk/print.h>
#endif

#include <algorithm>
#include <cmath>

namespace gui
{

wxPoint PaperCornerFromMatrix(const double matrix[6], wxSize paper)
{
    const double xx = matrix[0], yx = matrix[1], xy = matrix[2], yy = matrix[3];
    const double x0 = matrix[4], y0 = matrix[5];
    const double det = xx * yy - xy * yx;
    if (det == 0.0 || paper.x <= 0 || paper.y <= 0)
        return {};
    // The paper in device units is a rectangle as large as `paper`; on the surface it is the
    // surface's rectangle from (0, 0), turned by a quarter on some landscape pages. So the
    // surface's point nearest its origin, over the paper's four corners, is (0, 0).
    const double corners[4][2] = {
        {0, 0}, {double(paper.x), 0}, {0, double(paper.y)}, {double(paper.x), double(paper.y)}};
    double minX = 0, minY = 0;
    for (const auto& c : corners)
    {
        minX = std::min(minX, xx * c[0] + xy * c[1]);
        minY = std::min(minY, yx * c[0] + yy * c[1]);
    }
    // The device point of the paper's corner: the surface maps it onto (0, 0) less that least
    // corner.
    const double sx = -x0 - minX;
    const double sy = -y0 - minY;
    const double cx = (yy * sx - xy * sy) / det;
    const double cy = (-yx * sx + xx * sy) / det;
    return {static_cast<int>(std::lround(cx)), static_cast<int>(std::lround(cy))};
}

namespace
{

// The paper's corner in the device units of a printer's context, against the context's own idea
// of it (see PaperCornerFromMatrix).
wxPoint PaperCornerShift(wxDC& dc, wxSize paper)
{
#if defined(__WXGTK__) && wxUSE_GTKPRINT
    if (auto* impl = dynamic_cast<wxGtkPrinterDCImpl*>(dc.GetImpl()))
        if (auto* cr = static_cast<cairo_t*>(impl->GetCairoContext()))
        {
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            const double matrix[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
            return PaperCornerFromMatrix(matrix, paper);
        }
#else
    (void)dc;
    (void)paper;
#endif
    return {};
}

} // namespace

PrintedPaper LayOutPaper(wxPrintout& printout, double marginInches)
{
    PrintedPaper page;
    wxDC* dc = printout.GetDC();
    if (!dc)
        return page;
    // The paper where the context says it is, in logical units; once the origin is moved by
    // the difference, the paper lies there.
    page.sheet = printout.GetLogicalPaperRect();
    const wxRect pixels = printout.GetPaperRectPixels();
    if (!printout.IsPreview())
    {
        const wxPoint shift = PaperCornerShift(*dc, pixels.GetSize());
        if (shift != wxPoint())
        {
            const wxPoint origin = dc->GetDeviceOrigin();
            dc->SetDeviceOrigin(origin.x + shift.x, origin.y + shift.y);
        }
    }
    int ppiX = 0, ppiY = 0;
    printout.GetPPIPrinter(&ppiX, &ppiY);
    const auto margin = [marginInches](int logical, int devicePixels, int ppi)
    {
        return devicePixels > 0 && ppi > 0
                   ? static_cast<int>(std::lround(marginInches * ppi * logical / devicePixels))
                   : 0;
    };
    const int mx = margin(page.sheet.width, pixels.width, ppiX);
    const int my = margin(page.sheet.height, pixels.height, ppiY);
    page.inside = page.sheet;
    page.inside.Deflate(mx, my);
    return page;
}

wxSize ScreenUnitsInsideMargins(wxPrintout& printout, double marginInches)
{
    int mmX = 0, mmY = 0, ppiX = 0, ppiY = 0;
    printout.GetPageSizeMM(&mmX, &mmY);
    printout.GetPPIScreen(&ppiX, &ppiY);
    constexpr double kMillimetresPerInch = 25.4;
    const auto inside = [marginInches](int mm, int ppi)
    {
        const int paper = static_cast<int>(std::floor(mm * ppi / kMillimetresPerInch));
        const int margin = static_cast<int>(std::lround(marginInches * ppi));
        return std::max(0, paper - 2 * margin);
    };
    return {inside(mmX, ppiX), inside(mmY, ppiY)};
}

} // namespace gui
