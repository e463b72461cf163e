// Where the paper's corner lies in a printer's device units, from the transformation of the
// printer's drawing surface. The matrices are those the desktop's printer gives a page of Letter
// paper at 300 dots per inch (a device unit 0.24 of a point) with its default page setup
// (margins of a quarter inch, 0.56 inch at the bottom): it leaves portrait pages on the corner,
// and moves landscape pages right by the bottom margin less the side margin, 40.32 - 18 = 22.32
// points (93 device units), whether it turns the page (PostScript) or not (PDF).
#include "gui/PrintedPage.h"

#include <gtest/gtest.h>

TEST(PrintedPage, PaperCornerFromTheSurfaceTransformation)
{
    const struct
    {
        const char* page;
        double matrix[6]; // xx, yx, xy, yy, x0, y0
        wxSize paper;     // in device units
        wxPoint corner;
    } cases[] = {
        {"portrait", {0.24, 0, 0, 0.24, 0, 0}, {2550, 3300}, {0, 0}},
        {"landscape, PDF", {0.24, 0, 0, 0.24, 22.32, 0}, {3300, 2550}, {-93, 0}},
        {"landscape, PostScript, turned", {0, -0.24, 0.24, 0, 0, 769.68}, {3300, 2550}, {-93, 0}},
        // Turned the other way, its drawing a point further down the surface: along the
        // device's width.
        {"reversed landscape", {0, 0.24, -0.24, 0, 612, 1}, {3300, 2550}, {-4, 0}},
        {"a flat matrix", {0, 0, 0, 0, 5, 5}, {3300, 2550}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        const wxPoint corner = gui::PaperCornerFromMatrix(c.matrix, c.paper);
        EXPECT_EQ(corner.x, c.corner.x) << c.page;
        EXPECT_EQ(corner.y, c.corner.y) << c.page;
    }
}
