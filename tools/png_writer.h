#pragma once
// PNG pictures for the documentation, written by libpng.
#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture, top row first.
struct png_picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Writes the picture as a PNG file; false if it cannot be written or its
// pixels are not width x height RGB triples.
bool write_png(const std::string& path, const png_picture& picture);
