/*
 * Decodes packed bitmaps into RGB pixels and hands them on as a wxBitmap or a canvas picture;
 * PaintDIB draws by way of the wxBitmap. Both conversions take an empty pixel buffer as failure,
 * which PaintDIB turns into false. PrinterScale only passes on the two vertical resolutions.
 */
#include "DibPaint.h"

#include "gui/core/AppServices.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstring>

wxBitmap DibToBitmap(const corvath::PackedDib& dib)
{
    std::vector<uint8_t> rgb = corvath::DibToRgb(dib);
    if (rgb.empty())
        return wxBitmap();
    // The false leaves the pixels uncleared, since the copy below fills them: 4 by 2 pixels take
    // 24 bytes.
    wxImage image(dib.width, dib.height, false);
    std::memcpy(image.GetData(), rgb.data(), rgb.size());
    return wxBitmap(image);
}

graphs::Image DibToImage(const corvath::PackedDib& dib)
{
    graphs::Image image;
    image.rgb = corvath::DibToRgb(dib);
    if (!image.rgb.empty())
    {
        image.width = dib.width;
        // A negative height, the mark of a top-down bitmap, counts by its size: -16 gives 16.
        image.height = dib.height < 0 ? -dib.height : dib.height;
    }
    return image;
}

bool PaintDIB(wxDC& dc, const wxRect& destination, const corvath::PackedDib* dib,
              const wxRect& source)
{
    if (!dib)
        return false;
    wxBitmap bitmap = DibToBitmap(*dib);
    if (!bitmap.IsOk())
        return false;
    wxMemoryDC memory(bitmap);
    if (destination.GetSize() == source.GetSize())
        return dc.Blit(destination.GetTopLeft(), destination.GetSize(), &memory,
                       source.GetTopLeft());
    return dc.StretchBlit(destination.GetTopLeft(), destination.GetSize(), &memory,
                          source.GetTopLeft(), source.GetSize());
}

int PrinterScale(wxDC& screen, wxDC& output, int length)
{
    return corvath::PrinterScale(screen.GetPPI().y, output.GetPPI().y, length);
}
