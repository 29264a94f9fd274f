// The PNG writer's pictures read back by libpng: the same size and the same
// pixels, row for row; pictures it cannot write are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "png_read_back.h"
#include "png_writer.h"

namespace {

class scratch {
public:
    scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "png_round_trip.XXXXXX").string();
        folder_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~scratch() { std::filesystem::remove_all(folder_); }
    std::string file(const char* name) const { return (std::filesystem::path(folder_) / name).string(); }

private:
    std::filesystem::path folder_;
};

}  // namespace

TEST(png_writer, pictures_read_back_pixel_for_pixel)
{
    // A pixel of each channel alone shows a swap of channels; the 3 x 2
    // picture's rows differ, so a flip or a wrong row length shows too.
    png_picture small{3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 1, 2, 3}};
    // Every byte value at many places, in a picture as wide as the frame plot.
    png_picture large{800, 300, {}};
    for (size_t i = 0; i < 800u * 300u * 3u; ++i) large.rgb.push_back(uint8_t(i * 7 + i / 2400));
    png_picture one_pixel{1, 1, {9, 8, 7}};
    const scratch folder;
    for (const png_picture* picture : {&small, &large, &one_pixel}) {
        const std::string path = folder.file("picture.png");
        ASSERT_TRUE(write_png(path, *picture)) << picture->width << " x " << picture->height;
        const read_back back = read_png(path);
        ASSERT_TRUE(back.read) << picture->width << " x " << picture->height;
        EXPECT_EQ(back.width, picture->width);
        EXPECT_EQ(back.height, picture->height);
        EXPECT_EQ(back.rgb, picture->rgb) << picture->width << " x " << picture->height;
    }
}

TEST(png_writer, refuses_pictures_it_cannot_write)
{
    const scratch folder;
    struct refused {
        const char* name;
        png_picture picture;
        std::string path;
    };
    const refused cases[] = {
        {"a pixel short", {2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, folder.file("short.png")},
        {"a byte over", {1, 1, {1, 2, 3, 4}}, folder.file("over.png")},
        {"no width", {0, 3, {}}, folder.file("empty.png")},
        {"a folder that is not there", {1, 1, {1, 2, 3}}, folder.file("missing/picture.png")},
    };
    for (const refused& c : cases) {
        EXPECT_FALSE(write_png(c.path, c.picture)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
    }
}
