// The canvas over toolkit device contexts, image files by extension and printed pages of
// drawings.
#include "gui/DcCanvas.h"
#include "gui/DrawingOutput.h"
#include "platform/Headless.h"
#include "tests/support/full_disk.h"
#include "tests/support/wx_test_app.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

using namespace graphs;

namespace
{

std::filesystem::path TempFolder()
{
    auto folder =
        std::filesystem::temp_directory_path() / ("corvath_drawing_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A red filled rectangle, a thick blue line, a dashed green path and a text.
void Sample(Canvas& canvas, const Rect& rect)
{
    canvas.SetPen(Pen::None());
    canvas.SetBrush(Brush::Solid(Rgb(255, 0, 0)));
    canvas.DrawRectangle({rect.left + 10, rect.top + 10, rect.left + 50, rect.top + 40});
    Pen blue = Pen::Solid(Rgb(0, 0, 255), 6);
    blue.cap = LineCap::Flat;
    canvas.SetPen(blue);
    canvas.DrawLine({100, 100}, {180, 100});
    Pen green = Pen::Solid(Rgb(0, 160, 0), 3);
    canvas.SetPen(green);
    canvas.BeginPath();
    canvas.MoveTo({20, 150});
    canvas.LineTo({60, 150});
    canvas.MoveTo({80, 150});
    canvas.LineTo({120, 150});
    canvas.EndPath();
    canvas.StrokePath();
    Font font;
    font.height = 20;
    canvas.SetFont(font);
    canvas.DrawText("Percentile", {150, 180}, {HAlign::Centre, VAlign::Baseline});
}

wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace

TEST(DrawingOutput, RendersShapesWhereTheCanvasPutsThem)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    const wxImage image = RenderToImage({200, 200}, Sample);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 200);
    EXPECT_EQ(Pixel(image, 30, 25), wxColour(255, 0, 0));
    EXPECT_EQ(Pixel(image, 5, 5), *wxWHITE);
    EXPECT_EQ(Pixel(image, 140, 100), wxColour(0, 0, 255));
    EXPECT_EQ(Pixel(image, 140, 95), *wxWHITE); // 6 wide: rows 97 .. 102
    EXPECT_EQ(Pixel(image, 40, 150), wxColour(0, 160, 0));
    EXPECT_EQ(Pixel(image, 70, 150), *wxWHITE); // between the two figures

    // The text lies around its anchor: some dark pixels left and right of x = 150 above y = 180.
    int darkLeft = 0;
    int darkRight = 0;
    for (int y = 160; y < 180; ++y)
        for (int x = 100; x < 200; ++x)
            if (image.GetRed(x, y) < 128)
                ++(x < 150 ? darkLeft : darkRight);
    EXPECT_GT(darkLeft, 10);
    EXPECT_GT(darkRight, 10);
}

TEST(DrawingOutput, TextExtentMeasuresTheFont)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    DcCanvas canvas(dc);
    Font font;
    font.height = 30;
    canvas.SetFont(font);
    const TextExtent big = canvas.GetTextExtent("MMMM");
    font.height = 10;
    canvas.SetFont(font);
    const TextExtent small = canvas.GetTextExtent("MMMM");
    EXPECT_GT(big.width, 2 * small.width);
    EXPECT_GT(big.height, 2 * small.height);
    EXPECT_GT(big.Ascent(), big.descent);
}

// A font's height is its character cell, as on the desktop the graphs are laid out for: the
// capitals stand well inside it (room above them for accents, below the baseline for
// descenders), so that lines of text a cell apart, and a text put against a frame by its cell,
// never touch. A printer's canvas measures texts as the screen's does.
TEST(DrawingOutput, LettersStandInsideTheirCell)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    Font font;
    font.height = 40;
    font.bold = true;
    const wxImage image = RenderToImage({300, 100}, [&](Canvas& canvas, const Rect&)
                                        {
                                            canvas.SetFont(font);
                                            canvas.DrawText("HEgy", {10, 30});
                                        });
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    DcCanvas screen(dc);
    screen.SetFont(font);
    const TextExtent cell = screen.GetTextExtent("HEgy");
    EXPECT_EQ(cell.height, 40);
    EXPECT_EQ(cell.descent, 8);
    // The rows with ink: capitals (about 0.64 of the cell high) from below the cell's top,
    // descenders down to above its bottom.
    int first = -1, last = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.GetRed(x, y) < 128)
            {
                first = first < 0 ? y : first;
                last = y;
            }
    EXPECT_GT(first, 30 + 2) << "capitals reach the top of their cell";
    EXPECT_LT(last, 30 + 40) << "descenders leave their cell";
    EXPECT_NEAR(30 + cell.Ascent() - first, 0.64 * 40, 3) << "capitals' height";

    // A PostScript page measures texts itself only roughly.
    wxPrintData data;
    data.SetFilename(wxString::FromUTF8((TempFolder() / "measure.ps").string()));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPostScriptDC ps(data);
    ASSERT_TRUE(ps.IsOk());
    DcCanvas page(ps, true);
    page.SetFont(font);
    EXPECT_EQ(page.GetTextExtent("Waiting Time to Term Event").width,
              screen.GetTextExtent("Waiting Time to Term Event").width);
    std::filesystem::remove_all(TempFolder());
}

TEST(DrawingOutput, WritesEveryImageTypeByExtension)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    const auto folder = TempFolder();
    for (const char* name : {"g.png", "g.BMP", "g.jpg", "g.jpeg", "g.tif", "g.tiff", "g.gif"})
    {
        const auto path = folder / name;
        ASSERT_TRUE(SaveDrawingToFile(path, {200, 200}, Sample)) << name;
        wxImage back;
        ASSERT_TRUE(back.LoadFile(wxString::FromUTF8(path.string()))) << name;
        EXPECT_EQ(back.GetWidth(), 200) << name;
        EXPECT_EQ(back.GetHeight(), 200) << name;
        // The red rectangle survives every format (JPEG only approximately).
        const wxColour red = Pixel(back, 30, 25);
        EXPECT_GT(red.Red(), 200) << name;
        EXPECT_LT(red.Green(), 60) << name;
    }
    EXPECT_TRUE(headless.services.Messages().empty());
    std::filesystem::remove_all(folder);
}

TEST(DrawingOutput, UnknownExtensionOrUnwritablePathFailsWithMessage)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    const auto folder = TempFolder();
    // The message says what was not written and why.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {folder / "graph",
         "Its extension names none of the image types (BMP, PNG, JPG, TIF, GIF)."},
        {folder / "graph.txt",
         "Its extension names none of the image types (BMP, PNG, JPG, TIF, GIF)."},
        {folder / "missing" / "graph.png",
         (folder / "missing" / "graph.png").string() +
             "\nCannot find this file.\nVerify that the correct path and file name are given."},
    };
    for (const auto& [path, cause] : cases)
    {
        headless.services.ClearMessages();
        EXPECT_FALSE(SaveDrawingToFile(path, {50, 50}, Sample)) << path;
        ASSERT_EQ(headless.services.Messages().size(), 1u) << path;
        EXPECT_EQ(headless.services.Messages()[0].text,
                  "Save image failed.\nThe image was not written to " + path.string() + ".\n" +
                      cause);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_EQ(headless.services.BusyDepth(), 0);
    std::filesystem::remove_all(folder);
}

// An image the disk cannot take: "Save image failed." with the file and the cause, and no empty
// image file (the image was
// reported as written and left a file of 0 bytes); a file that was there keeps what it held.
TEST(DrawingOutput, FullDiskFailsWithMessageAndLeavesNoFile)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    const auto folder = TempFolder();
    std::ofstream(folder / "old.bmp") << "the old picture";
    for (const char* name : {"new.png", "new.gif", "new.jpg", "new.tif", "old.bmp"})
    {
        headless.services.ClearMessages();
        bool saved = true;
        {
            testsupport::ScopedFullDisk full(1000);
            ASSERT_TRUE(full.Active());
            saved = SaveDrawingToFile(folder / name, {200, 200}, Sample);
        }
        EXPECT_FALSE(saved) << name;
        ASSERT_EQ(headless.services.Messages().size(), 1u) << name;
        EXPECT_EQ(headless.services.Messages()[0].text,
                  "Save image failed.\nThe image was not written to " + (folder / name).string() +
                      ".\nDestination disk drive is full.");
    }
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{"old.bmp"});
    std::ifstream in(folder / "old.bmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old picture");
    std::filesystem::remove_all(folder);
}

TEST(DrawingOutput, ReplacesAnExistingFile)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    platform::ScopedHeadless headless;
    const auto folder = TempFolder();
    const auto path = folder / "old.png";
    std::ofstream(path) << "not an image";
    ASSERT_TRUE(SaveDrawingToFile(path, {64, 48}, Sample));
    wxImage back;
    ASSERT_TRUE(back.LoadFile(wxString::FromUTF8(path.string())));
    EXPECT_EQ(back.GetWidth(), 64);
    std::filesystem::remove_all(folder);
}

TEST(DrawingOutput, PrintoutDrawsThePageInPoints)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    const auto folder = TempFolder();
    const auto file = folder / "page.ps";
    wxPrintData data;
    data.SetOrientation(wxLANDSCAPE);
    data.SetPaperId(wxPAPER_LETTER);
    data.SetFilename(wxString::FromUTF8(file.string()));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPostScriptDC dc(data);
    ASSERT_TRUE(dc.IsOk());

    Rect seen;
    bool printing = false;
    double scale = 0;
    Size page;
    DrawingPrintout printout("Graph",
                             [&](Canvas& canvas, const Rect& rect)
                             {
                                 seen = rect;
                                 printing = canvas.IsPrinting();
                                 scale = canvas.ResolutionScale();
                                 page = canvas.PageSize();
                                 Sample(canvas, rect);
                             });
    // What the print framework does for a page.
    int w = 0;
    int h = 0;
    dc.GetSize(&w, &h);
    printout.SetDC(&dc);
    printout.SetPageSizePixels(w, h);
    const wxSize ppi = dc.GetPPI();
    printout.SetPPIPrinter(ppi.x, ppi.y);
    printout.SetPPIScreen(96, 96);
    wxSize mm = dc.GetSizeMM();
    printout.SetPageSizeMM(mm.x, mm.y);
    printout.SetPaperRectPixels(wxRect(0, 0, w, h));
    ASSERT_TRUE(dc.StartDoc("Graph"));
    dc.StartPage();
    EXPECT_TRUE(printout.OnPrintPage(1));
    dc.EndPage();
    dc.EndDoc();

    // The paper less half an inch on every side, in points (a landscape Letter page less its
    // margins is 10 x 7.5 inches), at the resolution a window has.
    EXPECT_TRUE(printing);
    EXPECT_EQ(seen, (Rect{0, 0, 720, 540}));
    EXPECT_EQ(page, (Size{720, 540}));
    EXPECT_GT(w, h); // landscape
    EXPECT_DOUBLE_EQ(scale, 1.0);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::filesystem::remove_all(folder);
}

// A printer whose page starts at the corner of what it can print, 30 and 20 dots inside the
// paper, and gives the whole paper as its page: whether it tells where the paper lies from its
// origin or (as the desktop's does) gives the paper as starting there, the drawing stays on the
// paper instead of running past its right and bottom edges.
TEST(DrawingOutput, PrintedDrawingStaysOnThePaperOfAPrinterWithMargins)
{
    ASSERT_TRUE(wxtest::EnsureApp());
    // 100 dots per inch, paper 1100 x 850: in the printer's dots from -30 to 1070 across and
    // -20 to 830 down.
    const int W = 1100, H = 850, left = 30, top = 20, ppi = 100;
    for (const wxRect told : {wxRect(-left, -top, W, H), wxRect(0, 0, W, H)})
    {
        wxBitmap bitmap(W, H, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawingPrintout printout("Graph",
                                 [](Canvas& canvas, const Rect& rect)
                                 {
                                     canvas.SetPen(Pen::None());
                                     canvas.SetBrush(Brush::Solid(kBlack));
                                     canvas.DrawRectangle(rect);
                                 });
        printout.SetDC(&dc);
        printout.SetPageSizePixels(W, H);
        printout.SetPPIPrinter(ppi, ppi);
        printout.SetPPIScreen(ppi, ppi);
        printout.SetPageSizeMM(W * 254 / (ppi * 10), H * 254 / (ppi * 10));
        printout.SetPaperRectPixels(told);
        EXPECT_TRUE(printout.OnPrintPage(1));
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        const auto ink = [&](int x, int y) { return image.GetRed(x, y) < 128; };
        EXPECT_TRUE(ink(W / 2, H / 2)) << told.x;
        int rightmost = -1, lowest = -1;
        for (int x = 0; x < W; ++x)
            if (ink(x, H / 2))
                rightmost = x;
        for (int y = 0; y < H; ++y)
            if (ink(W / 2, y))
                lowest = y;
        EXPECT_LT(rightmost, W - left) << told.x << ": past the paper's right edge";
        EXPECT_LT(lowest, H - top) << told.x << ": past the paper's bottom edge";
    }
}
