// Windows bitmap files held as a packed device-independent bitmap: the 40-byte information
// header, the colour table and the pixel rows as stored (bottom-up). The reader handles the
// program's own indicator bitmaps: uncompressed 1, 4, 8 and 24 bits per pixel.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvath
{

struct PackedDib
{
    // Information header fields.
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;
    // Colour table entries as stored: blue, green, red, reserved.
    std::vector<uint8_t> colorTable;
    // Pixel rows as stored in the file, bottom row first, each padded to 4 bytes.
    std::vector<uint8_t> bits;
};

enum class DibResult
{
    Ok,
    NotFound,  // the file cannot be opened
    NotBitmap, // not a usable bitmap
};

// Reads a bitmap file. A colours-used field of 0 becomes 2 to the power of the bit count (0 for
// 24 bits); an image size of 0 is computed from the width, height and bit count.
DibResult ReadPackedDib(const std::filesystem::path& file, PackedDib& dib);

int GetDibWidth(const PackedDib& dib);
int GetDibHeight(const PackedDib& dib);
int GetDibColorCount(const PackedDib& dib);
int GetDibColorTableSize(const PackedDib& dib);

// The pixels as RGB triplets, top row first (width x height x 3 bytes); empty when the bitmap's
// format is not one the reader handles.
std::vector<uint8_t> DibToRgb(const PackedDib& dib);

} // namespace corvath
