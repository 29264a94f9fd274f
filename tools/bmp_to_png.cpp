// Converts the program's 24-bit BMP captures into PNG pictures for the
// documentation: bmp_to_png IN.bmp OUT.png [SCALE]
// SCALE (1..4) repeats every pixel.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "png_writer.h"

namespace {

using bytes = std::vector<uint8_t>;

using picture = png_picture;

uint32_t little_endian(const bytes& data, size_t at, int count)
{
    uint32_t value = 0;
    // Reads count bytes from at, last byte most significant: bytes 0x36 0x00 give 54. There is no
    // bounds check; callers read only header bytes after the 54-byte size test.
    for (int i = count - 1; i >= 0; --i) value = value << 8 | data[at + size_t(i)];
    return value;
}

bool read_bmp(const std::string& path, picture& out)
{
    std::ifstream in(path, std::ios::binary);
    const bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Header fields: pixel data offset at 10, width at 18, height at 22, bits per pixel at 28. A
    // negative height turns negative as int32_t and fails the width and height test below.
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M' || little_endian(data, 28, 2) != 24) return false;
    const uint32_t offset = little_endian(data, 10, 4);
    const int32_t width = int32_t(little_endian(data, 18, 4)), height = int32_t(little_endian(data, 22, 4));
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
    // Rows are padded to four bytes: width 5 gives 15 bytes, rounded up to 16.
    const size_t row_bytes = (size_t(width) * 3 + 3) & ~size_t(3);
    if (offset + row_bytes * size_t(height) > data.size()) return false;
    out.width = width;
    out.height = height;
    out.rgb.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // The file stores rows bottom first, so picture row y comes from file row height - 1 - y;
        // within a pixel c = 0 reads byte 2, turning blue-green-red into red-green-blue.
        const uint8_t* row = data.data() + offset + row_bytes * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) out.rgb[(size_t(y) * width + x) * 3 + size_t(c)] = row[x * 3 + 2 - c];
    }
    return true;
}

picture scaled(const picture& in, int scale)
{
    // Nearest neighbour: output pixel (x, y) copies input (x / scale, y / scale), so at scale 2
    // output columns 0 and 1 both take input column 0.
    picture out{in.width * scale, in.height * scale, {}};
    out.rgb.resize(size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb[(size_t(y) * out.width + x) * 3 + size_t(c)] =
                    in.rgb[(size_t(y / scale) * in.width + x / scale) * 3 + size_t(c)];
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    // A SCALE that does not read as a number gives 0 from atoi and is refused by the range test.
    const int scale = argc == 4 ? std::atoi(argv[3]) : 1;
    if ((argc != 3 && argc != 4) || scale < 1 || scale > 4) {
        std::fprintf(stderr, "usage: bmp_to_png IN.bmp OUT.png [SCALE 1..4]\n");
        return 2;
    }
    picture pic;
    if (!read_bmp(argv[1], pic)) {
        std::fprintf(stderr, "bmp_to_png: '%s' is not a 24-bit BMP\n", argv[1]);
        return 1;
    }
    if (scale > 1) pic = scaled(pic, scale);
    if (!write_png(argv[2], pic)) {
        std::fprintf(stderr, "bmp_to_png: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
