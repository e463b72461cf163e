#include "gui/DrawingOutput.h"
#include "gui/ReplaceQuestion.h"

#include "gui/DcCanvas.h"
#include "gui/PrintJob.h"
#include "gui/PrintedPage.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/OutputFile.h"
#include "platform/Platform.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/printdlg.h>
#include <wx/quantize.h>
#include <wx/utils.h>

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <memory>
#include <string_view>

namespace graphs
{

void KeepDrawingMemory()
{
#ifdef M_MMAP_THRESHOLD
    // Blocks up to 32 MB come from the heap, and up to 256 MB of freed heap stay with the
    // process: a 1600 x 1200 graph allocates and frees about 20 MB of surfaces and images, and
    // fresh pages cost more than drawing into them.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

bool StartToolkitForDrawing()
{
    static const bool started = []
    {
        static int argc = 1;
        static char name[] = "corvath-drawing";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

std::optional<wxBitmapType> ImageTypeFromPath(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".bmp")
        return wxBITMAP_TYPE_BMP;
    if (ext == ".png")
        return wxBITMAP_TYPE_PNG;
    if (ext == ".jpg" || ext == ".jpeg")
        return wxBITMAP_TYPE_JPEG;
    if (ext == ".tif" || ext == ".tiff")
        return wxBITMAP_TYPE_TIFF;
    if (ext == ".gif")
        return wxBITMAP_TYPE_GIF;
    return std::nullopt;
}

namespace
{

// The PNG row filter "none" as the PNG library numbers its filter choices.
constexpr int kPngFilterNone = 0x08;

void EnsureImageHandlers()
{
    static const bool once = []
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG) || !wxImage::FindHandler(wxBITMAP_TYPE_GIF) ||
            !wxImage::FindHandler(wxBITMAP_TYPE_TIFF) || !wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxInitAllImageHandlers();
        return true;
    }();
    (void)once;
}

} // namespace

wxImage RenderToImage(Size size, const Drawing& draw)
{
    const int w = std::max(1, size.width);
    const int h = std::max(1, size.height);
    wxBitmap bitmap(w, h, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DcCanvas canvas(dc);
        draw(canvas, Rect{0, 0, w, h});
    }
    return bitmap.ConvertToImage();
}

namespace
{

// The image encoded in the format of its type, in memory; false when the encoder fails.
bool EncodeImage(const wxImage& image, wxBitmapType type, wxMemoryOutputStream& encoded)
{
    if (type == wxBITMAP_TYPE_GIF)
    {
        // GIF holds at most 256 colours: reduce the image to a palette first.
        wxImage reduced;
        wxPalette* palette = nullptr;
        if (!wxQuantize::Quantize(image, reduced, &palette, 256, nullptr,
                                  wxQUANTIZE_FILL_DESTINATION_IMAGE))
            return false;
        std::unique_ptr<wxPalette> owned(palette);
        if (palette)
            reduced.SetPalette(*palette);
        return reduced.SaveFile(encoded, type);
    }
    if (type == wxBITMAP_TYPE_PNG)
    {
        // Graphs are large flat areas: fast compression costs little in size, and rows stored
        // unfiltered compress as well as adaptively filtered ones (which cost as much again as
        // the compression itself) because the runs of one colour are long.
        wxImage copy = image;
        copy.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 3);
        copy.SetOption(wxIMAGE_OPTION_PNG_FILTER, kPngFilterNone);
        return copy.SaveFile(encoded, type);
    }
    if (type == wxBITMAP_TYPE_JPEG)
    {
        wxImage copy = image;
        copy.SetOption(wxIMAGE_OPTION_QUALITY, 90);
        return copy.SaveFile(encoded, type);
    }
    return image.SaveFile(encoded, type);
}

} // namespace

int WriteImageFileError(const wxImage& image, const std::filesystem::path& path)
{
    const std::optional<wxBitmapType> type = ImageTypeFromPath(path);
    if (!type)
        return kNoImageType;
    if (!image.IsOk())
        return EINVAL;
    EnsureImageHandlers();
    wxLogNull quiet; // failures are reported by the caller
    // Encoded first, then written through the checked write: an image the disk cannot take
    // whole leaves no file (and a file that was there keeps what it held).
    wxMemoryOutputStream encoded;
    if (!EncodeImage(image, *type, encoded) || !encoded.IsOk())
        return EINVAL;
    const wxStreamBuffer* buffer = encoded.GetOutputStreamBuffer();
    const std::string_view bytes(static_cast<const char*>(buffer->GetBufferStart()),
                                 static_cast<std::size_t>(encoded.GetLength()));
    return platform::WriteWholeFile(path, bytes);
}

bool WriteImageFile(const wxImage& image, const std::filesystem::path& path)
{
    return WriteImageFileError(image, path) == 0;
}

std::string SaveImageFailedText(int errorNumber, const std::filesystem::path& path)
{
    const std::string what =
        "Save image failed.\nThe image was not written to " + path.string() + ".";
    if (errorNumber == kNoImageType)
        return what + "\nIts extension names none of the image types (BMP, PNG, JPG, TIF, GIF).";
    if (errorNumber == EINVAL)
        return what + "\nThe picture could not be encoded in the format of its file type.";
    return platform::WriteFailureText(what, errorNumber, path.string());
}

bool SaveImageToFile(const wxImage& image, const std::filesystem::path& path)
{
    int error = 0;
    {
        wxBusyCursor wait;
        error = WriteImageFileError(image, path);
    }
    if (error != 0)
        platform::Get().Message(SaveImageFailedText(error, path), "Corvath", platform::Buttons::Ok,
                                platform::Icon::None);
    return error == 0;
}

bool SaveBitmapToFile(const wxBitmap& bitmap, const std::filesystem::path& path)
{
    return SaveImageToFile(bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage(), path);
}

bool SaveDrawingToFile(const std::filesystem::path& path, Size size, const Drawing& draw)
{
    wxImage image;
    {
        wxBusyCursor wait;
        image = RenderToImage(size, draw);
    }
    return SaveImageToFile(image, path);
}

std::filesystem::path AskImagePath(wxWindow* parent, platform::ConfirmedTarget& confirmed,
                                   const wxString& title)
{
    corvath::CAppState& state = corvath::AppState();
    const wxString filter = wxString::FromUTF8(corvath::WxFilter(state.GetImageFilter()));
    wxFileDialog dialog(parent, title, wxString::FromUTF8(state.DialogFolder().string()),
                        wxString(), filter, wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::filesystem::path path = dialog.GetPath().utf8_string();
    if (!path.has_extension())
        path += "." + state.GetImageExtension();
    confirmed = gui::MayReplace(path);
    if (!confirmed)
        return {};
    state.SetLastFolder(path.string());
    std::string ext = path.extension().string();
    if (!ext.empty())
        ext.erase(0, 1);
    state.SetImageType(ext);
    return path;
}

// ---------------------------------------------------------------------------------------------
// Printing

DrawingPrintout::DrawingPrintout(const wxString& title, Drawing draw)
    : wxPrintout(title), m_draw(std::move(draw))
{
}

void DrawingPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = *maxPage = *pageFrom = *pageTo = 1;
}

namespace
{
constexpr int kPointsPerInch = 72;
}

bool DrawingPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || page != 1)
        return false;
    // The drawing works in points over the paper less the page margins; the printer's (or the
    // preview's) scale maps them onto its own dots. Drawn in points, a page is the size of a
    // window (a landscape Letter page is 720 x 540 of them, between the 640 x 480 and
    // 800 x 600 of saved images): pens, dashes, markers and texts have the size on the page
    // that they have in the window, where drawn in the printer's dots they shrank to hairlines
    // and specks. The page layout puts the origin on the paper's corner wherever the printer
    // starts its page, so the margins are the same on every side in either orientation.
    const wxRect paper = GetPaperRectPixels();
    int ppiX = 0;
    int ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    if (ppiX <= 0 || ppiY <= 0)
        return false;
    const wxSize points(static_cast<int>(std::lround(paper.width * kPointsPerInch / ppiX)),
                        static_cast<int>(std::lround(paper.height * kPointsPerInch / ppiY)));
    FitThisSizeToPaper(points);
    const gui::PrintedPaper laid = gui::LayOutPaper(*this);
    const int w = laid.inside.width;
    const int h = laid.inside.height;
    if (w <= 0 || h <= 0)
        return false;
    OffsetLogicalOrigin(laid.inside.x, laid.inside.y);
    DcCanvas canvas(*dc, true, 1.0, Size{w, h});
    m_draw(canvas, Rect{0, 0, w, h});
    return true;
}

namespace
{
wxPrintData* g_printData = nullptr;
}

wxPrintData& DrawingPrintData()
{
    static wxPrintData fallback;
    return g_printData ? *g_printData : fallback;
}

void SetDrawingPrintData(wxPrintData* data)
{
    g_printData = data;
}

bool PrintDrawing(wxWindow* parent, const wxString& title, const Drawing& draw, bool landscape)
{
    wxPrintData& data = DrawingPrintData();
    if (landscape)
        data.SetOrientation(wxLANDSCAPE);
    wxPrintDialogData dialogData(data);
    dialogData.SetMinPage(1);
    dialogData.SetMaxPage(1);
    dialogData.EnablePageNumbers(false);
    dialogData.EnableSelection(false);
    wxPrinter printer(&dialogData);
    DrawingPrintout printout(title, draw);
    return gui::RunPrintJob(printer, parent, printout, true, "The page could not be printed.") ==
           gui::PrintResult::Printed;
}

void PreviewDrawing(wxWindow* parent, const wxString& title, const Drawing& draw, bool landscape)
{
    wxPrintData& data = DrawingPrintData();
    if (landscape)
        data.SetOrientation(wxLANDSCAPE);
    wxPrintDialogData dialogData(data);
    auto* preview = new gui::PrintPreview(new DrawingPrintout(title, draw),
                                          new DrawingPrintout(title, draw), &dialogData);
    if (!preview->IsOk())
    {
        delete preview;
        platform::ShowWarning("The print preview could not be shown.");
        return;
    }
    gui::ShowPreviewFrame(preview, parent, title + " - Print Preview", wxPreviewFrame_NonModal);
}

} // namespace graphs
