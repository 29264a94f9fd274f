#pragma once
// PNG pictures written with our own deflate (fixed Huffman codes over LZ77
// matches), so that the tools need no library; each row takes the filter
// that leaves the smallest sum of residues.
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture, top row first.
struct png_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

std::vector<uint8_t> png_of(const png_picture& picture);
// Writes the picture as a PNG file; false if it cannot be written.
bool write_png(const std::string& path, const png_picture& picture);
