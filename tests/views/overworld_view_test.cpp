// The top-down view: terrain pictures, path markers, units with bars and labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "draw/framebuffer.h"
#include "draw/text.h"
#include "shell/allocate.h"
#include "test_support.h"
#include "views/overworld_view.h"
#include "world/tile_codes.h"

namespace {

// Fixture for the overworld view tests: it fixes the camera and supplies helpers that write
// terrain codes and units in view-relative cells. The checks read the 640 x 480 framebuffer, four
// bytes a pixel, as 40 x 30 cells of 16 x 16 pixels.
class overworld_view_test : public state_test {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that the game state exists before the camera fields are
        // set. A camera at (100, 200) leaves real level cells at view offsets -1, which the
        // hidden-unit cases rely on.
        state_test::SetUp();
        game.camera_x = 100;
        game.camera_y = 200;
        game.camera_level = 0;
    }
    uint8_t& cell(int i, int j, int level)
    {
        // Adds the camera position to (i, j) but takes the level separately, so tests can write a
        // level other than the one on view. It returns a reference, so assigning a code changes
        // the world plane in place.
        return game.world_planes[cell_index(game.camera_x + i, game.camera_y + j, level)];
    }
    // Unit u standing in view cell (i, j) of the current level, drawn with slot 849.
    unit_record& place_in_view(int u, int i, int j)
    {
        unit_record& unit = place_unit(u, game.camera_x + i, game.camera_y + j, game.camera_level);
        // Category 1, full health and slot 849 make the unit visible by default. Each test then
        // changes one field to get the case it wants.
        unit.category = 1;
        unit.sprite = 849;
        unit.max_health = 10.0f;
        unit.health = 10.0f;
        return unit;
    }
    // Every byte is zeroed, the fourth included, and label_mask and cell_is_black depend on that
    // fourth byte starting at zero.
    void clear_framebuffer() { std::memset(game.framebuffer, 0, size_t(640) * 480 * 4); }
    // Whether every pixel of the 16 x 16 cell (i, j) of the view is r, g, b.
    bool cell_is(int i, int j, int r, int g, int b)
    {
        // Cell (i, j) spans pixels 16i to 16i + 15 on each axis, so cell (5, 7) covers x 80 to 95
        // and y 112 to 127.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (!pixel_is(16 * i + x, 16 * j + y, r, g, b)) return false;
        return true;
    }
    bool cell_is_black(int i, int j)
    {
        // Unlike cell_is, this compares all four bytes with zero, so any nonzero byte, the fourth
        // included, counts the pixel as drawn.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (std::memcmp(game.framebuffer + pixel_offset(16 * i + x, 16 * j + y), "\0\0\0\0", 4))
                    return false;
        return true;
    }
    // The pixels a unit's label covers: its text drawn alone at (px, py + 17).
    std::vector<bool> label_mask(int u, int has_order, int px, int py)
    {
        // draw_text_small writes into the same framebuffer as the view. The frame is saved here
        // and restored below, so the mask can be taken without losing what draw_overworld painted.
        std::vector<uint8_t> saved(game.framebuffer, game.framebuffer + size_t(640) * 480 * 4);
        clear_framebuffer();
        // Rebuilds the label text in the format the view leaves in text_line; the first unit test
        // expects "12 ms1 " for unit 12 with an order.
        std::snprintf(game.text_line, sizeof game.text_line, "%d ms%d ", u, has_order);
        draw_text_small(px, py + 17, 255, 255, 255);
        std::vector<bool> mask(size_t(640) * 480);
        // The buffer was cleared before the text was drawn, so a nonzero fourth byte marks exactly
        // the pixels the text touched.
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = game.framebuffer[i * 4 + 3] != 0;
        std::memcpy(game.framebuffer, saved.data(), saved.size());
        return mask;
    }
    // Whether pixel (x, y) is r, g, b, or white where the label covers it.
    bool pixel_or_label(int x, int y, int r, int g, int b, const std::vector<bool>& mask)
    {
        // The mask is indexed row-major at y * 640 + x; pixel (48, 80), for example, is entry
        // 51248. Label pixels are expected white because the mask text is drawn in white and the
        // view's label is checked to be white.
        return mask[size_t(y) * 640 + x] ? pixel_is(x, y, 255, 255, 255) : pixel_is(x, y, r, g, b);
    }
    // cell_is for a cell with a unit label painted over its top rows.
    bool unit_cell_is(int i, int j, int r, int g, int b, const std::vector<bool>& mask)
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (!pixel_or_label(16 * i + x, 16 * j + y, r, g, b, mask)) return false;
        return true;
    }
    int pixels_of_colour(int r, int g, int b)
    {
        // Counts matching pixels over the whole screen. The marker test uses it to check that
        // exactly one cell, 256 pixels, carries a colour.
        int count = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) count += pixel_is(x, y, r, g, b);
        return count;
    }
};

// The view's blits as the plain rule states them: every pixel through
// put_pixel, a square of the picture's width, at most its height in rows.
void reference_blit(int x, int y, int slot, bool keyed)
{
    const image_slot& image = game.image_table[slot];
    // Only min(width, height) rows are drawn, so a 16 x 4 picture gives 4 rows of 16 and a 4 x 16
    // picture gives 4 rows of 4. A zero side draws nothing.
    const int rows = std::min(image.width, image.height);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < image.width; ++c) {
            // Pixels are stored as 3 bytes each in rows of width pixels, so row r starts at byte r
            // * width * 3.
            const uint8_t* p = image.pixels + (size_t(r) * image.width + c) * 3;
            // Only the exact colours 255, 0, 246 and 0, 0, 0 are key colours; near misses are
            // drawn as usual.
            const bool key =
                (p[0] == 255 && p[1] == 0 && p[2] == 246) || (p[0] == 0 && p[1] == 0 && p[2] == 0);
            if (keyed && key) continue;
            // Clipping is left to put_pixel, so off-screen positions in the comparison test check
            // the view's blits against whatever put_pixel does at the edges.
            put_pixel(x + c, y + r, p[0], p[1], p[2]);
        }
}

// A picture of varied pixels, key colours among them.
void put_varied_picture(int slot, int width, int height, uint32_t seed)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // A linear congruential step makes the picture depend only on the seed, so each run draws
        // the same pixels.
        seed = seed * 1664525u + 1013904223u;
        // The top four bits pick the kind. Kind 0 gives the magenta key and kind 1 the black key,
        // each about one pixel in 16. The other 14 kinds take their colour from the middle bytes
        // of the seed.
        const int kind = seed >> 28;
        if (kind == 0)
            rgb[i] = 255, rgb[i + 1] = 0, rgb[i + 2] = 246;
        else if (kind == 1)
            rgb[i] = rgb[i + 1] = rgb[i + 2] = 0;
        else
            rgb[i] = uint8_t(seed >> 8), rgb[i + 1] = uint8_t(seed >> 16), rgb[i + 2] = uint8_t(seed >> 24);
    }
    put_picture(slot, width, height, rgb);
}

}  // namespace

TEST_F(overworld_view_test, terrain_shows_each_code_s_picture_for_the_level)
{
    // Each solid picture's red value equals its slot number, so the red of the drawn cell shows
    // which slot the code was mapped to. Slot 10 alone also has green 100 and blue 10.
    put_solid_picture(10, 16, 16, 10, 100, 10);
    put_solid_picture(12, 16, 16, 12, 0, 0);
    put_solid_picture(17, 16, 16, 17, 0, 0);
    put_solid_picture(18, 16, 16, 18, 0, 0);
    put_solid_picture(111, 16, 16, 111, 0, 0);
    struct terrain_case {
        int level;
        uint8_t code;
        int red;  // -1: nothing drawn
    } cases[] = {{0, 10, 10},  {0, 18, 12}, {1, 18, 18}, {2, 18, 17}, {3, 18, -1}, {3, 10, 10},
                 {1, 61, 111}, {0, 25, -1}, {0, 0, -1},  {0, 4, -1},  {0, 15, -1}};
    for (const terrain_case& c : cases) {
        game.camera_level = c.level;
        cell(5, 7, c.level) = c.code;
        clear_framebuffer();
        draw_overworld();
        const int green = c.red == 10 ? 100 : 0;
        if (c.red < 0)
            EXPECT_TRUE(cell_is_black(5, 7)) << "level " << c.level << " code " << int(c.code);
        else
            EXPECT_TRUE(cell_is(5, 7, c.red, green, c.red == 10 ? 10 : 0))
                << "level " << c.level << " code " << int(c.code);
        // Putting code 0 back, which draws nothing, stops one case's terrain from showing in the
        // next.
        cell(5, 7, c.level) = 0;
    }
}

TEST_F(overworld_view_test, cells_past_the_level_s_edges_show_nothing)
{
    // The 3D view's clamp lets the camera reach column 1004 and row 1009; the
    // next overworld frame, on the last level of the stack, has 20 columns
    // and 15 rows of the level to show. Every cell of the level is plain
    // ground, so a cell read past the end of a row (the next row's first
    // cells) or past the last row would show it too.
    put_solid_picture(10, 16, 16, 10, 100, 10);
    const int level = game.level_count - 1;
    // Assumes each level's plane is plane_size contiguous bytes starting at cell (0, 0) of that
    // level, and fills the whole last plane with code 10.
    std::memset(game.world_planes + cell_index(0, 0, level), 10, size_t(game.plane_size));
    game.camera_x = 1004;
    game.camera_y = 1009;
    game.camera_level = level;
    clear_framebuffer();
    draw_overworld();
    for (int j = 0; j < 30; ++j) {
        for (int i = 0; i < 40; ++i) {
            // Only columns 1004 to 1023 and rows 1009 to 1023 exist, which are view cells i < 20
            // and j < 15. Every other cell must stay black.
            if (i < 20 && j < 15)
                EXPECT_TRUE(cell_is(i, j, 10, 100, 10)) << "view cell " << i << ", " << j;
            else
                EXPECT_TRUE(cell_is_black(i, j)) << "view cell " << i << ", " << j;
        }
    }
}

TEST_F(overworld_view_test, pictures_stand_upright_and_fill_the_whole_view)
{
    std::vector<uint8_t> rgb(16 * 16 * 3, 50);
    rgb[0] = 200;                  // bottom-left pixel
    rgb[(15 * 16 + 15) * 3] = 99;  // top-right pixel
    put_picture(10, 16, 16, rgb);
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i) cell(i, j, 0) = 10;
    draw_overworld();
    // The first stored pixel lands at pixel (0, 0) and the last at (15, 15). The cell at (39, 29)
    // keeps the same orientation at (639, 479).
    EXPECT_TRUE(pixel_is(0, 0, 200, 50, 50));
    EXPECT_TRUE(pixel_is(15, 15, 99, 50, 50));
    EXPECT_TRUE(pixel_is(16 * 39 + 15, 16 * 29 + 15, 99, 50, 50));
    // A count of 640 * 480 means all 1200 cells were drawn with no gap or overlap left unpainted.
    EXPECT_EQ(drawn_pixel_count(), 640 * 480);
}

TEST_F(overworld_view_test, blits_match_the_per_pixel_rule_anywhere)
{
    struct shape {
        int width, height;
    } shapes[] = {{16, 16}, {3, 3}, {16, 4}, {4, 16}, {64, 64}, {0, 16}, {16, 0}};
    const int positions[][2] = {{0, 0},     {-8, -8},   {632, 472}, {-15, 100}, {630, -3},
                                {700, 100}, {-16, -16}, {320, 479}, {639, 0},   {-40, 470}};
    std::vector<uint8_t> expected(size_t(640) * 480 * 4);
    uint32_t seed = 1;
    for (const shape& s : shapes) {
        put_varied_picture(300, s.width, s.height, seed++);
        for (const auto& at : positions)
            for (bool keyed : {false, true}) {
                // A background of 7 in every byte makes any write visible, the fourth byte
                // included. Bytes the blit should not touch must still read 7.
                std::memset(game.framebuffer, 7, expected.size());
                reference_blit(at[0], at[1], 300, keyed);
                std::memcpy(expected.data(), game.framebuffer, expected.size());
                std::memset(game.framebuffer, 7, expected.size());
                keyed ? blit_image_keyed(at[0], at[1], 300) : blit_image(at[0], at[1], 300);
                // ASSERT stops at the first mismatch, which keeps a broken blit from reporting
                // every remaining combination.
                ASSERT_EQ(std::memcmp(expected.data(), game.framebuffer, expected.size()), 0)
                    << s.width << " x " << s.height << " at " << at[0] << ", " << at[1]
                    << (keyed ? " keyed" : "");
            }
    }
}

TEST_F(overworld_view_test, only_exact_key_colours_are_left_out)
{
    // The first row holds the two keys followed by three near misses: 0, 0, 1, then 255, 0, 245,
    // then 254, 0, 246. On a 4-pixel-wide picture the fifth of these lands at (10, 11).
    put_picture(300, 4, 4,
                {255, 0, 246, 0, 0, 0, 0, 0, 1, 255, 0, 245, 254, 0, 246, 9, 9, 9, 9, 9, 9, 9, 9, 9,
                 9,   9, 9,   9, 9, 9, 9, 9, 9, 9,   9, 9,   9,   9, 9,   9, 9, 9, 9, 9, 9, 9, 9, 9});
    blit_image_keyed(10, 10, 300);
    EXPECT_FALSE(pixel_is(10, 10, 255, 0, 246));
    EXPECT_FALSE(pixel_is(11, 10, 0, 0, 0));
    EXPECT_TRUE(pixel_is(12, 10, 0, 0, 1));
    EXPECT_TRUE(pixel_is(13, 10, 255, 0, 245));
    EXPECT_TRUE(pixel_is(10, 11, 254, 0, 246));
    // The unkeyed blit draws the same key colours as ordinary pixels.
    blit_image(10, 10, 300);
    EXPECT_TRUE(pixel_is(10, 10, 255, 0, 246));
    EXPECT_TRUE(pixel_is(11, 10, 0, 0, 0));
}

TEST_F(overworld_view_test, slots_outside_the_table_or_empty_draw_nothing)
{
    // Slots -1, 3100 and 65535 lie outside the table and slot 5 is empty. Both blit kinds must
    // write nothing for any of them.
    for (int slot : {-1, 3100, 65535, 5}) {
        blit_image(10, 10, slot);
        blit_image_keyed(10, 10, slot);
    }
    EXPECT_EQ(drawn_pixel_count(), 0);
}

TEST_F(overworld_view_test, a_unit_shows_its_picture_health_bar_and_label)
{
    put_solid_picture(849, 16, 16, 40, 50, 60);
    unit_record& unit = place_in_view(12, 3, 4);
    unit.health = 5.0f;
    unit.has_order = 1;
    draw_overworld();
    EXPECT_STREQ(game.text_line, "12 ms1 ");
    // View cell (3, 4) starts at pixel (48, 64), and the bar lies on row py + 16.
    const int px = 48, py = 64;
    // The label hangs from py + 18 down over the bar and the picture's top rows.
    const std::vector<bool> label = label_mask(12, 1, px, py);
    EXPECT_TRUE(unit_cell_is(3, 4, 40, 50, 60, label));
    // Health 5 of 10 colours 5 * 14 / 10 = 7, so px to px + 7 are green and px + 8 to px + 14 are
    // red. The bar is 15 pixels wide, which is why px + 15 must not be red.
    for (int x = px; x <= px + 7; ++x) EXPECT_TRUE(pixel_or_label(x, py + 16, 0, 255, 0, label)) << x;
    for (int x = px + 8; x <= px + 14; ++x) EXPECT_TRUE(pixel_or_label(x, py + 16, 255, 0, 0, label)) << x;
    EXPECT_FALSE(pixel_is(px + 15, py + 16, 255, 0, 0));
    // Checks that every label pixel is white and that more than 20 of them exist, so an empty or
    // missing label cannot pass.
    int label_pixels = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (!label[size_t(y) * 640 + x]) continue;
            label_pixels += 1;
            EXPECT_TRUE(pixel_is(x, y, 255, 255, 255)) << x << "," << y;
        }
    EXPECT_GT(label_pixels, 20);
}

TEST_F(overworld_view_test, health_bars_by_style_and_share)
{
    struct bar_case {
        const char* name;
        uint8_t style;
        float health, max_health;
        // The last coloured column is px plus health * 14 / max_health: 3 of 6 gives 7. A value of
        // -1 fails x <= px - 1 for every x, so all 15 pixels must be red.
        int coloured_to;  // last coloured pixel after px; -1: red only
        int r, g, b;
    } cases[] = {
        {"full green", 0, 10.0f, 10.0f, 14, 0, 255, 0},
        {"half", 0, 5.0f, 10.0f, 7, 0, 255, 0},
        {"zero health still one pixel", 0, 0.0f, 10.0f, 0, 0, 255, 0},
        {"purple style 1", 1, 10.0f, 10.0f, 14, 96, 44, 136},
        {"purple style 3", 3, 3.0f, 6.0f, 7, 96, 44, 136},
        {"style 2 red only", 2, 10.0f, 10.0f, -1, 0, 0, 0},
        {"no max health", 0, 5.0f, 0.0f, -1, 0, 0, 0},
        {"negative max health", 0, 5.0f, -4.0f, -1, 0, 0, 0},
        {"unknown health", 0, std::numeric_limits<float>::quiet_NaN(), 10.0f, -1, 0, 0, 0},
    };
    for (const bar_case& c : cases) {
        clear_framebuffer();
        unit_record& unit = place_in_view(7, 10, 10);
        unit.bar_style = c.style;
        unit.health = c.health;
        unit.max_health = c.max_health;
        draw_overworld();
        // View cell (10, 10) gives px = py = 160, and the bar row is 160 + 16 = 176.
        const int px = 160, row = 176;
        const std::vector<bool> label = label_mask(7, 0, px, 160);
        for (int x = px; x <= px + 14; ++x) {
            if (x <= px + c.coloured_to) {
                EXPECT_TRUE(pixel_or_label(x, row, c.r, c.g, c.b, label)) << c.name << " x " << x;
            } else {
                EXPECT_TRUE(pixel_or_label(x, row, 255, 0, 0, label)) << c.name << " x " << x;
            }
        }
    }
}

TEST_F(overworld_view_test, an_overlong_bar_is_clipped_at_the_screen_edge)
{
    unit_record& unit = place_in_view(7, 10, 10);
    // A share of 1e30 * 14 / 10 is far beyond any int, yet the bar must still be drawn out to
    // column 639. With -1e30 it runs left from px down to column 0.
    unit.health = 1e30f;
    draw_overworld();
    EXPECT_TRUE(pixel_is(639, 176, 0, 255, 0));
    unit.health = -1e30f;
    clear_framebuffer();
    draw_overworld();
    EXPECT_TRUE(pixel_is(0, 176, 0, 255, 0));
}

// The share is worked out in single precision: 64.103 * 14 / 9.862 lies just
// below 91, and in float the product and the quotient round up to 91 itself,
// so the bar from column 160 ends at 251. Worked out in double, with either
// health or max_health held in double, it would stop at 250.
TEST_F(overworld_view_test, an_over_full_bar_ends_where_single_precision_puts_it)
{
    unit_record& unit = place_in_view(7, 10, 10);
    unit.health = 64.103f;
    unit.max_health = 9.862f;
    draw_overworld();
    // Columns 250 and 251 must be green and 252 must not, which pins the bar end to the
    // single-precision result of 251.
    EXPECT_TRUE(pixel_is(250, 176, 0, 255, 0));
    EXPECT_TRUE(pixel_is(251, 176, 0, 255, 0));
    EXPECT_FALSE(pixel_is(252, 176, 0, 255, 0));
}

TEST_F(overworld_view_test, units_outside_the_view_or_not_shown_leave_no_pixel)
{
    put_solid_picture(849, 16, 16, 40, 50, 60);
    struct hidden_case {
        const char* name;
        int i, j;
        void (*change)(unit_record&);
    } cases[] = {
        {"one cell left", -1, 5, [](unit_record&) {}},
        {"one cell below", 5, -1, [](unit_record&) {}},
        {"one cell right", 40, 5, [](unit_record&) {}},
        {"one cell above", 5, 30, [](unit_record&) {}},
        {"hidden", 5, 5, [](unit_record& u) { u.hidden = 1; }},
        {"not alive", 5, 5, [](unit_record& u) { u.alive = 0; }},
        {"alive is not 1", 5, 5, [](unit_record& u) { u.alive = 2; }},
        {"category 2", 5, 5, [](unit_record& u) { u.category = 2; }},
        {"category 0", 5, 5, [](unit_record& u) { u.category = 0; }},
        {"another level", 5, 5, [](unit_record& u) { u.level = 1; }},
    };
    game.selected_unit = 0;  // no path markers
    for (const hidden_case& c : cases) {
        clear_framebuffer();
        // Clearing the unit table removes the previous case's unit. Each case then places a fresh
        // unit 9 and changes one field.
        std::memset(game.unit_table, 0, sizeof(unit_record) * game.unit_capacity);
        c.change(place_in_view(9, c.i, c.j));
        draw_overworld();
        EXPECT_EQ(drawn_pixel_count(), 0) << c.name;
    }
    // Categories 1, 3 and 9 are shown, while 0 and 2 above are not.
    for (int category : {1, 3, 9}) {
        clear_framebuffer();
        place_in_view(9, 5, 5).category = uint16_t(category);
        draw_overworld();
        EXPECT_TRUE(unit_cell_is(5, 5, 40, 50, 60, label_mask(9, 0, 80, 80))) << "category " << category;
    }
}

TEST_F(overworld_view_test, a_unit_on_the_top_row_loses_only_its_bar_and_label)
{
    put_solid_picture(849, 16, 16, 40, 50, 60);
    // Cell (39, 29) starts at pixel (624, 464), so its bar row would be y = 480, just off screen.
    place_in_view(9, 39, 29);
    draw_overworld();
    EXPECT_TRUE(unit_cell_is(39, 29, 40, 50, 60, label_mask(9, 0, 624, 464)));
    // The bar's row is the 481st and the label's lower rows fall inside the cell.
    EXPECT_EQ(drawn_pixel_count(), 256);
}

TEST_F(overworld_view_test, later_units_paint_over_earlier_ones)
{
    put_solid_picture(849, 16, 16, 40, 50, 60);
    put_solid_picture(850, 16, 16, 70, 80, 90);
    // Unit 30 is placed first yet its picture wins and only its label shows. Units are therefore
    // drawn in index order, each with picture, bar and label before the next one.
    place_in_view(30, 2, 2).sprite = 850;
    place_in_view(20, 2, 2);
    draw_overworld();
    EXPECT_TRUE(unit_cell_is(2, 2, 70, 80, 90, label_mask(30, 0, 32, 32)));
}

TEST_F(overworld_view_test, the_selected_unit_s_remaining_path_is_marked_on_any_level)
{
    put_solid_picture(22, 16, 16, 200, 180, 120);
    game.selected_unit = 1;
    unit_record& unit = place_in_view(1, 1, 1);
    unit.level = 2;   // markers show whatever level the unit is on
    unit.sprite = 5;  // an empty slot
    // Each unit owns path_store_capacity entries in the shared arrays, so unit 1's path starts at
    // offset 1 * path_store_capacity.
    int32_t* path_x = game.pathfinder->path_x + 1 * path_store_capacity;
    int32_t* path_y = game.pathfinder->path_y + 1 * path_store_capacity;
    const int cells[][2] = {{4, 1}, {3, 1}, {2, 1}, {9, 9}};  // entry 0 is the goal
    for (int k = 0; k < 4; ++k)
        path_x[k] = game.camera_x + cells[k][0], path_y[k] = game.camera_y + cells[k][1];
    // With step 2, entries 2, 1 and 0 mark cells (2, 1), (3, 1) and (4, 1). Entry 3 at (9, 9) is
    // already walked and stays black. The unit's own cell (1, 1) is marked as well.
    game.pathfinder->path_step[1] = 2;  // entries 2 .. 0 are still to walk
    draw_overworld();
    EXPECT_TRUE(cell_is(1, 1, 200, 180, 120));
    EXPECT_TRUE(cell_is(2, 1, 200, 180, 120));
    EXPECT_TRUE(cell_is(3, 1, 200, 180, 120));
    EXPECT_TRUE(cell_is(4, 1, 200, 180, 120));
    EXPECT_TRUE(cell_is_black(9, 9));
    // With no_path, only the unit's own cell is marked, so exactly 256 pixels take the marker
    // colour.
    game.pathfinder->path_step[1] = no_path;
    clear_framebuffer();
    draw_overworld();
    EXPECT_TRUE(cell_is(1, 1, 200, 180, 120));
    EXPECT_EQ(pixels_of_colour(200, 180, 120), 256);
    // A step beyond the unit's own store reads no further than its last entry.
    game.pathfinder->path_step[1] = path_store_capacity + 50;
    clear_framebuffer();
    draw_overworld();
    EXPECT_TRUE(cell_is(4, 1, 200, 180, 120));
    // A unit that is not alive gets neither markers nor a picture, even while it is selected.
    unit.alive = 0;
    clear_framebuffer();
    draw_overworld();
    EXPECT_EQ(drawn_pixel_count(), 0);
}

TEST_F(overworld_view_test, terrain_equals_the_cell_by_cell_rule_whatever_the_picture_sizes)
{
    struct picture_set {
        const char* name;
        int wide_slot_side;  // side of slot 11's picture
        bool slot_12_without_words;
    } sets[] = {{"cell-sized pictures", 16, false},
                {"one picture larger than a cell", 32, false},
                {"one picture smaller than a cell", 8, false},
                {"a picture without framebuffer words", 16, true}};
    uint32_t seed = 5;
    for (const picture_set& set : sets) {
        // Fresh pictures are made for every set, so the sets differ only in slot 11's size and
        // slot 12's framebuffer_words.
        for (int slot : {10, 12, 13, 14, 119}) put_varied_picture(slot, 16, 16, seed++);
        put_varied_picture(11, set.wide_slot_side, set.wide_slot_side, seed++);
        // The view must give the same pixels when slot 12 has no framebuffer_words table.
        if (set.slot_12_without_words) release_table(game.image_table[12].framebuffer_words);
        const uint8_t codes[] = {0, 10, 11, 12, 13, 14, 25, 60};
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 40; ++i) cell(i, j, 0) = codes[(i * 7 + j * 13 + i * j) % 8];
        game.selected_unit = 0;
        std::vector<uint8_t> expected(size_t(640) * 480 * 4);
        clear_framebuffer();
        // Columns are drawn in the outer loop and rows in the inner one. A 32-pixel picture
        // overlaps its neighbours, so this order sets which picture ends on top, and the view must
        // match it.
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 30; ++j) {
                // overworld_slot gives the slot for a code on level 0, or no_picture when nothing
                // is drawn.
                const int16_t slot = overworld_slot(cell(i, j, 0), 0);
                if (slot != no_picture) reference_blit(16 * i, 16 * j, slot, false);
            }
        std::memcpy(expected.data(), game.framebuffer, expected.size());
        clear_framebuffer();
        draw_overworld();
        EXPECT_EQ(std::memcmp(expected.data(), game.framebuffer, expected.size()), 0) << set.name;
    }
}
