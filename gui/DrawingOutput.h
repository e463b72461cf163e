// Image files and printed pages of drawings made on a `graphs::Canvas`, for every graph window:
// a drawing is a function that paints a rectangle of a canvas.
#pragma once

#include "graphs/Canvas.h"
#include "platform/OutputFile.h"

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/image.h>
#include <wx/print.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace graphs
{

using Drawing = std::function<void(Canvas& canvas, const Rect& rect)>;

// Keeps the memory of large drawings (print-size images are several megabytes each) in the
// process for the next drawing instead of handing it back to the system and faulting it in
// again page by page. Called once at start by programs that draw images.
void KeepDrawingMemory();

// Starts the toolkit without a main window, for programs that only draw images (benchmarks,
// tools). True when it is running (it needs a display).
bool StartToolkitForDrawing();

// The image type of a file name's extension (any case): bmp, jpg/jpeg, png, tif/tiff, gif.
// None for any other extension or none at all.
std::optional<wxBitmapType> ImageTypeFromPath(const std::filesystem::path& path);

// Draws into an image of `size` pixels, first filled white, at the rectangle (0, 0, width,
// height).
wxImage RenderToImage(Size size, const Drawing& draw);

// Writes an image in the format of the path's extension (GIF through colour quantisation),
// whole or not at all. False when the extension names no image format, the image is invalid or
// the file cannot be written whole (then no file of it is left); nothing is shown.
bool WriteImageFile(const wxImage& image, const std::filesystem::path& path);
// As WriteImageFile: 0 when the image was written, else why not (a system error number; EINVAL
// when the image could not be encoded in the format of its extension, kNoImageType when the
// extension names no image type).
constexpr int kNoImageType = -1;
int WriteImageFileError(const wxImage& image, const std::filesystem::path& path);
// The message of an image that was not written: "Save image failed.", the file, and the cause.
std::string SaveImageFailedText(int errorNumber, const std::filesystem::path& path);

// As WriteImageFile, under the wait cursor, and shows "Save image failed." with the file and the
// cause when it fails (SaveImageFailedText).
bool SaveBitmapToFile(const wxBitmap& bitmap, const std::filesystem::path& path);
bool SaveImageToFile(const wxImage& image, const std::filesystem::path& path);

// Renders a drawing at `size` and saves it (SaveImageToFile).
bool SaveDrawingToFile(const std::filesystem::path& path, Size size, const Drawing& draw);

// Asks for an image file through the save-file dialog: starts in the last-used folder, offers
// the image types with the last used one first (its extension is added to a name typed without
// one), prompts before replacing a file, and remembers the folder and the type of the chosen
// extension. Empty when cancelled. `confirmed` receives the file the user chose to replace (or
// the free name), to be held while the image is written (platform::ConfirmedTarget).
std::filesystem::path AskImagePath(wxWindow* parent, platform::ConfirmedTarget& confirmed,
                                   const wxString& title = "Save As");

// One printed page of a drawing: the drawing gets the paper less the page margins (half an inch
// on every side, gui/PrintedPage.h), measured in points, on a canvas that reports printing (at
// the resolution of a window: the printer's dots per point are the printout's scale).
class DrawingPrintout : public wxPrintout
{
public:
    DrawingPrintout(const wxString& title, Drawing draw);
    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

private:
    Drawing m_draw;
};

// The printer settings that graph printing uses. The application hands its own settings in at
// start; without them a module-wide set is used.
wxPrintData& DrawingPrintData();
void SetDrawingPrintData(wxPrintData* data);

// Prints a drawing through the print dialog, on landscape paper when asked (the setting stays
// landscape afterwards, as printer setups do). False when cancelled or failed.
bool PrintDrawing(wxWindow* parent, const wxString& title, const Drawing& draw,
                  bool landscape = true);
// Shows the print preview of a drawing in a frame of its own.
void PreviewDrawing(wxWindow* parent, const wxString& title, const Drawing& draw,
                    bool landscape = true);

} // namespace graphs
