/*
 * Tests the small and large bitmap fonts by writing a line into game.text_line with set_line,
 * drawing it at an x and a baseline y, and comparing the set of pixels whose alpha byte is nonzero
 * with the pixels each case expects. Cases that compare two drawings clear the framebuffer with
 * begin_frame or memset in between. The last test checks every character code from 1 to 255 in
 * both fonts against reference_text, which reads the glyph tables directly. It draws them at one
 * position fully on screen and at two that run off its edges.
 */
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "draw/framebuffer.h"
#include "draw/glyph_tables.h"
#include "draw/text.h"
#include "test_support.h"

using text_test = state_test;

namespace {

// A pixel counts as lit when its fourth (alpha) byte is nonzero, so the colour passed to the draw
// calls does not matter; a std::set makes comparisons independent of drawing order.
std::set<std::pair<int, int>> lit_pixels()
{
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < game.screen_height; ++y)
        for (int x = 0; x < game.screen_width; ++x)
            if (game.framebuffer[pixel_offset(x, y) + 3]) lit.insert({x, y});
    return lit;
}

// snprintf cuts the text to fit game.text_line and always ends it with a NUL, so a long test
// string cannot overrun the buffer.
void set_line(const char* text)
{
    std::snprintf(game.text_line, sizeof game.text_line, "%s", text);
}

}  // namespace

// With baseline 100, the small A fills rows 95 to 99 and columns 12 to 14, a glyph three pixels
// wide with its single apex pixel at row 99.
TEST_F(text_test, small_capital_a_sets_exactly_its_ten_pixels)
{
    set_line("A");
    draw_text_small(12, 100, 255, 255, 0);
    const std::set<std::pair<int, int>> expected = {{13, 99}, {12, 98}, {14, 98}, {12, 97}, {13, 97},
                                                    {14, 97}, {12, 96}, {14, 96}, {12, 95}, {14, 95}};
    EXPECT_EQ(lit_pixels(), expected);
    EXPECT_TRUE(pixel_is(13, 99, 255, 255, 0));
}

// Each case draws a lone A, then an A after one leading character, and expects the lone A's pixels
// shifted right by that character's advance. A small glyph advances its width plus one: 3 for a
// space, 2 for i, 6 for M. Any large glyph advances 8.
TEST_F(text_test, pens_advance_by_glyph_width)
{
    struct case_t {
        const char* text;
        bool large;
        int shift;  // how far the trailing "A" moves against a lone "A"
    };
    const case_t cases[] = {{" A", false, 3}, {" A", true, 8}, {"iA", false, 2}, {"MA", false, 6}};
    for (const case_t& c : cases) {
        begin_frame();
        set_line("A");
        c.large ? draw_text_large(100, 100, 1, 1, 1) : draw_text_small(100, 100, 1, 1, 1);
        std::set<std::pair<int, int>> alone = lit_pixels();
        begin_frame();
        set_line(c.text);
        c.large ? draw_text_large(100, 100, 1, 1, 1) : draw_text_small(100, 100, 1, 1, 1);
        std::set<std::pair<int, int>> shifted;
        for (auto [x, y] : alone) shifted.insert({x + c.shift, y});
        std::set<std::pair<int, int>> all = lit_pixels();
        // Only containment is checked, because the leading character's own pixels are lit in all
        // as well.
        for (auto p : shifted) EXPECT_TRUE(all.count(p)) << c.text;
    }
}

// A small i is one column wide, and a one-column gap follows it, so from x 50 the second i starts
// at 52 and column 51 stays dark.
TEST_F(text_test, two_small_i_sit_two_columns_apart)
{
    set_line("ii");
    draw_text_small(50, 50, 255, 255, 255);
    std::set<int> columns;
    for (auto [x, y] : lit_pixels()) columns.insert(x);
    EXPECT_EQ(columns, (std::set<int>{50, 52}));
}

// The framebuffer is not cleared inside the loop, so each zero count covers every line drawn so
// far.
TEST_F(text_test, empty_and_blank_lines_draw_nothing)
{
    for (const char* text : {"", " ", "   "}) {
        set_line(text);
        draw_text_small(20, 20, 255, 255, 255);
        draw_text_large(20, 40, 255, 255, 255);
        EXPECT_EQ(drawn_pixel_count(), 0) << '"' << text << '"';
    }
    set_line("{|}~");  // blank in the small font only
    draw_text_small(20, 20, 255, 255, 255);
    EXPECT_EQ(drawn_pixel_count(), 0);
}

// A large glyph covers 12 rows of 8 columns below the baseline, with table row i landing at y 100
// minus i. The all-zero rows 1, 11 and 12 therefore leave y 99, 90 and 89 dark.
TEST_F(text_test, large_capital_a_matches_its_rows)
{
    set_line("A");
    draw_text_large(0, 100, 255, 255, 255);
    const char* rows[] = {"00000000", "00110000", "01111000", "11001100", "11001100", "11001100",
                          "11111100", "11001100", "11001100", "11001100", "00000000", "00000000"};
    for (int i = 1; i <= 12; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(game.framebuffer[pixel_offset(j, 100 - i) + 3] != 0, rows[i - 1][j] == '1')
                << i << "," << j;
}

// Ten large W need 80 columns from x 600, but only 40 remain on the 640-wide screen. Every lit
// pixel must stay in rows 88 to 99 under this baseline rather than appear on a wrapped line.
TEST_F(text_test, text_past_the_right_edge_is_cut_not_wrapped)
{
    set_line("WWWWWWWWWW");
    draw_text_large(600, 100, 255, 255, 255);
    for (auto [x, y] : lit_pixels()) {
        EXPECT_GE(x, 600);
        EXPECT_GT(y, 87);
        EXPECT_LT(y, 100);
    }
    EXPECT_GT(drawn_pixel_count(), 0);
}

TEST_F(text_test, characters_without_glyphs_draw_nothing)
{
    // Codes 0x80 and 0xFF lie past the tables' printable range; the backquote is drawn on its own
    // to show it is blank too.
    const char line[] = {'\x80', '\xff', 0};
    set_line(line);
    draw_text_small(20, 20, 255, 255, 255);
    draw_text_large(20, 40, 255, 255, 255);
    set_line("`");
    draw_text_small(20, 60, 255, 255, 255);
    EXPECT_EQ(drawn_pixel_count(), 0);
    // In the small font they take the blank glyph's place: three pixels on.
    for (const char code : {'\x80', '\xff'}) {
        const char after[] = {code, 'A', 0};
        set_line(after);
        draw_text_small(20, 100, 255, 255, 255);
        // The whole 640 x 480 framebuffer is kept and compared byte for byte, so colours are
        // checked as well as positions. A lone A drawn at 23, that is 20 plus 3, must match.
        const std::vector<uint8_t> drawn(game.framebuffer, game.framebuffer + size_t(640) * 480 * 4);
        std::memset(game.framebuffer, 0, drawn.size());
        set_line("A");
        draw_text_small(23, 100, 255, 255, 255);
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), game.framebuffer)) << int(uint8_t(code));
        std::memset(game.framebuffer, 0, drawn.size());
    }
}

namespace {

// Both fonts as their tables read, character by character of the grids:
// the rule the drawing must keep, however it is done.
std::set<std::pair<int, int>> reference_text(const std::string& text, int x, int y, bool large)
{
    std::set<std::pair<int, int>> lit;
    int pen = x;
    // Reading each character as unsigned char keeps codes 128 to 255 non-negative as table
    // indexes.
    for (unsigned char c : text) {
        if (large) {
            // A null entry means the large font has no glyph for the code: nothing is lit, but the
            // pen still moves 8.
            if (const char* glyph = large_glyphs[c])
                for (int row = 1; row <= 12; ++row)
                    for (int column = 0; column < 8; ++column)
                        if (glyph[row * large_glyph_row_length + column] != '0')
                            lit.insert({pen + column, y - row});
            pen += 8;
        } else {
            // Codes of 128 and above use entry 0. The first character of a small glyph is a digit
            // giving its width, so entry 0 with width 2 moves the pen 3.
            const char* glyph = small_glyphs[c < 128 ? c : 0];
            const int width = glyph[0] - '0';
            for (int row = 1; row <= 9; ++row)
                for (int column = 0; column < width; ++column)
                    if (glyph[row * small_glyph_row_length + column] != '0')
                        lit.insert({pen + column, y - row + 2});
            pen += width + 1;
        }
    }
    // Clipping to 640 x 480 means origins off the edges compare only the pixels that can be seen.
    std::set<std::pair<int, int>> on_screen;
    for (const auto& p : lit)
        if (p.first >= 0 && p.first < 640 && p.second >= 0 && p.second < 480) on_screen.insert(p);
    return on_screen;
}

}  // namespace

TEST_F(text_test, every_character_of_both_fonts_draws_as_its_table_reads)
{
    for (bool large : {false, true}) {
        // Lines of 16 codes run from 1 to 16 up to 241 to 255; code 0 is left out because it would
        // end the C string.
        for (int first = 1; first < 256; first += 16) {
            std::string text;
            for (int c = first; c < first + 16 && c < 256; ++c) text += char(c);
            // One origin is fully on screen, one runs off the left and bottom edges, and one runs
            // off the right edge.
            for (const auto& [x, y] : {std::pair{5, 100}, std::pair{-3, 4}, std::pair{600, 478}}) {
                std::memset(game.framebuffer, 0, size_t(640) * 480 * 4);
                set_line(text.c_str());
                large ? draw_text_large(x, y, 9, 8, 7) : draw_text_small(x, y, 9, 8, 7);
                EXPECT_EQ(lit_pixels(), reference_text(text, x, y, large))
                    << (large ? "large" : "small") << " from code " << first << " at " << x << "," << y;
            }
        }
    }
}
