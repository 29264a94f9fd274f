// The picture manifest, the image sets it loads and the cube textures.
#include <gtest/gtest.h>

#include "platform/gl_api.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/image_sets.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

class image_sets_test : public state_test {};

GLint texture_width(int name_index)
{
    glBindTexture(GL_TEXTURE_2D, game.texture_names[name_index]);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

// A parameter of the texture behind texture name i.
GLint texture_parameter(int name_index, GLenum parameter)
{
    glBindTexture(GL_TEXTURE_2D, game.texture_names[name_index]);
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

// A parameter of mipmap level 0 of the texture behind texture name i.
GLint level_parameter(int name_index, GLenum parameter)
{
    glBindTexture(GL_TEXTURE_2D, game.texture_names[name_index]);
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
    return value;
}

}  // namespace

TEST_F(image_sets_test, without_any_picture_every_slot_stays_empty)
{
    for (int slot = 0; slot < game.image_capacity; ++slot) {
        ASSERT_EQ(game.image_table[slot].pixels, nullptr) << slot;
        ASSERT_EQ(game.image_table[slot].width, 0) << slot;
    }
}

TEST(image_sets, cube_textures_need_a_square_of_a_power_of_two)
{
    struct shape_case {
        int width, height;
        bool fits;
    } cases[] = {{64, 64, true},  {1, 1, true},    {2, 2, true},  {128, 128, true}, {64, 32, false},
                 {32, 64, false}, {48, 48, false}, {0, 0, false}, {0, 16, false}};
    uint8_t pixel[3] = {};
    for (const shape_case& c : cases) {
        const image_slot image{pixel, c.width, c.height, 3, nullptr};
        EXPECT_EQ(fits_cube_texture(image), c.fits) << c.width << " x " << c.height;
    }
    EXPECT_FALSE(fits_cube_texture(image_slot{nullptr, 16, 16, 3, nullptr}));
}

TEST_F(image_sets_test, cube_textures_are_made_with_every_context)
{
    put_solid_picture(1200, 64, 32, 1, 2, 3);   // not square
    put_solid_picture(1201, 64, 64, 4, 5, 6);   // the wall texture
    put_solid_picture(1202, 48, 48, 7, 8, 9);   // not a power of two
    put_solid_picture(1203, 2, 2, 10, 11, 12);  // rows of 6 bytes
    open_headless_window();
    EXPECT_EQ(texture_width(0), 0);
    EXPECT_EQ(texture_width(1), 64);
    EXPECT_EQ(texture_width(2), 0);
    EXPECT_EQ(texture_width(3), 2);
    EXPECT_EQ(texture_width(4), 0);
    // An empty slot still gets its texture name bound and its filters set.
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(texture_parameter(i, GL_TEXTURE_MAG_FILTER), GL_NEAREST) << i;
        EXPECT_EQ(texture_parameter(i, GL_TEXTURE_MIN_FILTER), GL_NEAREST) << i;
    }
    std::set<uint32_t> names(std::begin(game.texture_names), std::end(game.texture_names));
    EXPECT_EQ(names.size(), 32u);
    EXPECT_EQ(names.count(0), 0u);
    // Texel (1, 1) of the 2 x 2 texture: rows of an odd byte count are read unpadded.
    uint8_t texels[12] = {};
    glBindTexture(GL_TEXTURE_2D, game.texture_names[3]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    EXPECT_EQ(texels[9], 10);
    EXPECT_EQ(texels[11], 12);
}

// Every cube picture becomes its own texture: name i from slot 1200 + i,
// sampled without smoothing, stored as three components.
TEST_F(image_sets_test, each_cube_texture_is_its_slot_sampled_nearest_with_three_components)
{
    struct cube_case {
        int side;
        uint8_t r, g, b;
    } cases[7] = {{1, 200, 10, 20},  {2, 30, 210, 40}, {4, 50, 60, 220}, {8, 70, 80, 90},
                  {16, 100, 110, 1}, {32, 2, 3, 130},  {64, 140, 4, 150}};
    for (int i = 0; i < 7; ++i)
        put_solid_picture(1200 + i, cases[i].side, cases[i].side, cases[i].r, cases[i].g, cases[i].b);
    put_solid_picture(1207, 4, 4, 1, 1, 1);  // past the cube pictures: never a texture
    open_headless_window();
    for (int i = 0; i < 7; ++i) {
        const cube_case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "texture name " << i);
        EXPECT_EQ(texture_parameter(i, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
        EXPECT_EQ(texture_parameter(i, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
        EXPECT_EQ(texture_parameter(i, GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(texture_parameter(i, GL_TEXTURE_WRAP_T), GL_REPEAT);
        // GL reports the internal format as it was asked for: the three-component count 3,
        // stored with colour and no alpha.
        EXPECT_EQ(level_parameter(i, GL_TEXTURE_INTERNAL_FORMAT), 3);
        EXPECT_GT(level_parameter(i, GL_TEXTURE_RED_SIZE), 0);
        EXPECT_GT(level_parameter(i, GL_TEXTURE_BLUE_SIZE), 0);
        EXPECT_EQ(level_parameter(i, GL_TEXTURE_ALPHA_SIZE), 0);
        EXPECT_EQ(level_parameter(i, GL_TEXTURE_LUMINANCE_SIZE), 0);
        ASSERT_EQ(level_parameter(i, GL_TEXTURE_WIDTH), c.side);
        ASSERT_EQ(level_parameter(i, GL_TEXTURE_HEIGHT), c.side);
        EXPECT_EQ(level_parameter(i, GL_TEXTURE_BORDER), 0);
        // No mipmaps are built: level 1 stays undefined.
        GLint level_1_width = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level_1_width);
        EXPECT_EQ(level_1_width, 0);
        std::vector<uint8_t> texels(size_t(c.side) * c.side * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(texels[0], c.r);
        EXPECT_EQ(texels[1], c.g);
        EXPECT_EQ(texels[2], c.b);
        EXPECT_EQ(texels[texels.size() - 1], c.b);
    }
    // The other 25 names are made but never bound, so they name no texture yet.
    for (int i = 7; i < 32; ++i)
        EXPECT_EQ(glIsTexture(game.texture_names[i]), GL_FALSE) << "texture name " << i;
}
