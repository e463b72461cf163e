#include "Dib.h"
#include "platform/PlainFile.h"

#include <fstream>

namespace corvath
{

namespace
{
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

DibResult ReadPackedDib(const std::filesystem::path& file, PackedDib& dib)
{
    std::ifstream in;
    if (platform::OpenPlainForReading(in, file) != 0)
        return DibResult::NotFound;

    uint8_t fileHeader[14];
    if (!in.read(reinterpret_cast<char*>(fileHeader), sizeof fileHeader) || fileHeader[0] != 'B' ||
        fileHeader[1] != 'M')
        return DibResult::NotBitmap;
    const uint32_t pixelOffset = U32(fileHeader + 10);

    uint8_t info[40];
    if (!in.read(reinterpret_cast<char*>(info), sizeof info))
        return DibResult::NotBitmap;
    PackedDib d;
    d.headerSize = U32(info);
    if (d.headerSize == 12)
        return DibResult::NotBitmap;
    d.width = static_cast<int32_t>(U32(info + 4));
    d.height = static_cast<int32_t>(U32(info + 8));
    d.planes = U16(info + 12);
    d.bitCount = U16(info + 14);
    d.compression = U32(info + 16);
    d.sizeImage = U32(info + 20);
    d.colorsUsed = U32(info + 32);
    if (d.width <= 0 || d.height <= 0 || d.width > 65535 || d.height > 65535)
        return DibResult::NotBitmap;

    if (d.colorsUsed == 0 && d.bitCount != 24)
    {
        if (d.bitCount > 8)
            return DibResult::NotBitmap;
        d.colorsUsed = 1u << d.bitCount;
    }
    if (d.colorsUsed > 256)
        return DibResult::NotBitmap;
    if (d.sizeImage == 0)
        d.sizeImage = ((static_cast<uint32_t>(d.bitCount) * d.width + 31) / 32) * 4 * d.height;
    if (d.sizeImage > 64u * 1024 * 1024)
        return DibResult::NotBitmap;

    // The colour table follows the information header (a longer header is skipped).
    if (d.headerSize > 40)
        in.seekg(14 + d.headerSize, std::ios::beg);
    d.colorTable.resize(4 * d.colorsUsed);
    if (!d.colorTable.empty() &&
        !in.read(reinterpret_cast<char*>(d.colorTable.data()), d.colorTable.size()))
        return DibResult::NotBitmap;
    if (pixelOffset != 0)
        in.seekg(pixelOffset, std::ios::beg);
    d.bits.resize(d.sizeImage);
    if (!in.read(reinterpret_cast<char*>(d.bits.data()), d.bits.size()))
        return DibResult::NotBitmap;
    d.headerSize = 40;
    dib = std::move(d);
    return DibResult::Ok;
}

int GetDibWidth(const PackedDib& dib)
{
    return dib.width;
}

int GetDibHeight(const PackedDib& dib)
{
    return dib.height;
}

int GetDibColorCount(const PackedDib& dib)
{
    if (dib.colorsUsed != 0)
        return static_cast<int>(dib.colorsUsed);
    switch (dib.bitCount)
    {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

int GetDibColorTableSize(const PackedDib& dib)
{
    return 4 * GetDibColorCount(dib);
}

std::vector<uint8_t> DibToRgb(const PackedDib& dib)
{
    const int w = dib.width;
    const int h = dib.height;
    const int bpp = dib.bitCount;
    if (dib.compression != 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24))
        return {};
    const size_t stride = ((static_cast<size_t>(bpp) * w + 31) / 32) * 4;
    if (dib.bits.size() < stride * h)
        return {};
    const size_t colors = dib.colorTable.size() / 4;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* row = dib.bits.data() + stride * (h - 1 - y);
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x, out += 3)
        {
            if (bpp == 24)
            {
                out[0] = row[3 * x + 2];
                out[1] = row[3 * x + 1];
                out[2] = row[3 * x];
                continue;
            }
            size_t index = 0;
            if (bpp == 8)
                index = row[x];
            else if (bpp == 4)
                index = (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 0x0F);
            else
                index = (row[x / 8] >> (7 - x % 8)) & 1;
            if (index < colors)
            {
                out[0] = dib.colorTable[4 * index + 2];
                out[1] = dib.colorTable[4 * index + 1];
                out[2] = dib.colorTable[4 * index];
            }
            else
            {
                out[0] = out[1] = out[2] = 0;
            }
        }
    }
    return rgb;
}

} // namespace corvath
