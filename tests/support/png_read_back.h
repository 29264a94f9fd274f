#pragma once
// A PNG file read back by libpng as 8-bit RGB, top row first: the tests' view
// of the pictures our tools write.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct read_back {
    bool read = false;  // false if libpng could not read the file
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

inline read_back read_png(const std::string& path)
{
    read_back result;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    image.format = PNG_FORMAT_RGB;
    result.rgb.resize(PNG_IMAGE_SIZE(image));
    result.read = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
    result.width = int(image.width);
    result.height = int(image.height);
    png_image_free(&image);
    return result;
}
