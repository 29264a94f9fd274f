/*
 * Validates the pixel buffer, then writes it through libpng's simplified API and frees the image
 * state whether or not writing succeeded.
 */
#include "png_writer.h"

#include <png.h>

bool write_png(const std::string& path, const png_picture& picture)
{
    // A 2 x 3 picture needs exactly 18 bytes; multiplying as size_t keeps large sizes from
    // overflowing int.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    // Row stride 0: the rows follow each other, top row first.
    const bool written =
        png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}
