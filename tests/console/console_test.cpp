// The console: the line editor's keys, pauses and cursor, the tokeniser, and
// the commands with their clamps and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "draw/text.h"
#include "shell/game_state.h"
#include "test_support.h"
#include "world/tile_codes.h"

namespace {

// Every console test starts with unit 1 at (500, 400) on level 7, the cell the edit commands write
// around. The helpers script keys for the current frame, draw the reference picture of a console
// line, and take byte-for-byte snapshots of everything a command could change.
class console_test : public state_test {
protected:
    void SetUp() override
    {
        state_test::SetUp();
        unit_record& unit = game.unit_table[1];
        unit.x = 500;
        unit.y = 400;
        unit.level = 7;
    }

    static void set_line(const std::string& text)
    {
        // snprintf cuts a text too long for console_line and always terminates it. The length is
        // then taken from what was kept, so the two never disagree.
        std::snprintf(game.console_line, sizeof game.console_line, "%s", text.c_str());
        game.console_length = int32_t(std::strlen(game.console_line));
    }

    // Runs a line as if Enter had just submitted it, with no keys down.
    void submit(const std::string& text)
    {
        // The script is emptied first, so no key held from an earlier step is seen while the line
        // runs.
        script("");
        set_line(text);
        // Enter sets this flag to 1 in the editor. run_console runs the line when the flag is
        // exactly 1 and leaves it at 0.
        game.console_submitted = 1;
        run_console();
    }

    static uint8_t cell(int x, int y, int level) { return game.world_planes[cell_index(x, y, level)]; }
    // Both read running totals; the tests take differences across a step, so pauses made earlier
    // do not matter.
    static int64_t paused_ms() { return pauses_so_far().milliseconds; }
    static int64_t pause_count() { return pauses_so_far().count; }

    // Holds the given keys (names separated by spaces) from the current frame on.
    void hold(const std::string& keys)
    {
        std::string text;
        // The text is split on single spaces, and the empty piece left by a doubled space is
        // skipped. At frame 3, hold("SHIFT A") scripts "3 press SHIFT" and "3 press A", each on
        // its own line.
        for (size_t start = 0; start < keys.size();) {
            size_t end = keys.find(' ', start);
            if (end == std::string::npos) end = keys.size();
            if (end > start)
                text +=
                    std::to_string(game.frame_counter) + " press " + keys.substr(start, end - start) + "\n";
            start = end + 1;
        }
        script(text);
    }

    // Four bytes a pixel, the size every framebuffer comparison covers.
    static size_t framebuffer_bytes() { return size_t(game.screen_width) * game.screen_height * 4; }
    static std::vector<uint8_t> framebuffer_copy()
    {
        return std::vector<uint8_t>(game.framebuffer, game.framebuffer + framebuffer_bytes());
    }
    // A background the console line is drawn over; it must survive around the text.
    static void fill_framebuffer(uint8_t byte = 7)
    {
        std::memset(game.framebuffer, byte, framebuffer_bytes());
    }

    // What the large font alone draws of the text in white at the console's
    // place, over a background of the given byte; the framebuffer is left as it was.
    static std::vector<uint8_t> console_picture(const std::string& text, uint8_t background = 7)
    {
        // Saving and restoring the framebuffer lets a test build the reference picture after
        // run_console has drawn, without disturbing what it then compares.
        const std::vector<uint8_t> saved = framebuffer_copy();
        fill_framebuffer(background);
        std::snprintf(game.text_line, sizeof game.text_line, "%s", text.c_str());
        // This is the position, (14, 73), that every edit_console_line call in these tests is
        // given.
        draw_text_large(14, 73, 255, 255, 255);
        std::vector<uint8_t> picture = framebuffer_copy();
        std::memcpy(game.framebuffer, saved.data(), saved.size());
        return picture;
    }

    // Every nonzero cell of the level stack by byte offset. The stack starts
    // empty in these tests, so this is all that a command may have written.
    static std::map<int64_t, uint8_t> nonzero_cells()
    {
        // The stack is scanned in 64 KiB chunks, and an all-zero chunk is skipped with one memcmp.
        // The last chunk is cut to what remains of level_count * plane_size.
        constexpr size_t chunk_size = 1 << 16;
        static const std::vector<uint8_t> zeros(chunk_size);
        std::map<int64_t, uint8_t> cells;
        const int64_t total = int64_t(game.level_count) * game.plane_size;
        for (int64_t start = 0; start < total; start += chunk_size) {
            const uint8_t* chunk = game.world_planes + start;
            const size_t size = size_t(std::min<int64_t>(chunk_size, total - start));
            if (std::memcmp(chunk, zeros.data(), size) == 0) continue;
            for (size_t i = 0; i < size; ++i)
                if (chunk[i]) cells[start + int64_t(i)] = chunk[i];
        }
        return cells;
    }

    // Everything a command could reach, byte for byte: the state record, the
    // unit table and the nonzero cells of the level stack.
    struct snapshot {
        std::vector<uint8_t> record;
        std::vector<uint8_t> units;
        std::map<int64_t, uint8_t> cells;
    };
    static snapshot take_snapshot()
    {
        // The record is copied as raw bytes, so a change to any byte of game shows. The unit table
        // is copied for unit_capacity units.
        const auto* record = reinterpret_cast<const uint8_t*>(&game);
        const auto* units = reinterpret_cast<const uint8_t*>(game.unit_table);
        return {std::vector<uint8_t>(record, record + sizeof game),
                std::vector<uint8_t>(units, units + sizeof(unit_record) * size_t(game.unit_capacity)),
                nonzero_cells()};
    }
    // Changes fields of a snapshot's record or of one of its units, leaving
    // every other byte as it was.
    template <typename change> static void edit_record(snapshot& s, change edit)
    {
        game_state record;
        // The record is rebuilt from the snapshot's bytes, not from the live game, so an edit
        // changes only the named fields of what was captured.
        std::memcpy(static_cast<void*>(&record), s.record.data(), sizeof record);
        edit(record);
        std::memcpy(s.record.data(), &record, sizeof record);
    }
    template <typename change> static void edit_unit(snapshot& s, int index, change edit)
    {
        unit_record unit;
        // Unit index selects the bytes at index * sizeof(unit_record) within the copied table.
        uint8_t* bytes = s.units.data() + sizeof(unit_record) * size_t(index);
        std::memcpy(&unit, bytes, sizeof unit);
        edit(unit);
        std::memcpy(bytes, &unit, sizeof unit);
    }
    static void expect_snapshot(const snapshot& expected, const std::string& context)
    {
        const snapshot now = take_snapshot();
        // A failure prints the offset of the first changed byte, which points to the field that
        // moved.
        EXPECT_EQ(first_difference(now.record.data(), expected.record.data(), now.record.size()), -1)
            << context << ": first differing byte of the state record";
        EXPECT_EQ(first_difference(now.units.data(), expected.units.data(), now.units.size()), -1)
            << context << ": first differing byte of the unit table";
        EXPECT_EQ(now.cells, expected.cells) << context;
    }

    // Fills the 5 x 5 cells around (x, y) on level - 1 to level + 2 with a
    // code no command writes, so that a stray write of any code shows.
    static void plant_around(int x, int y, int level)
    {
        // With unit 1 on level 7 this covers levels 6 to 9, x 498 to 502 and y 398 to 402, every
        // cell a command writes. A write of code 0 then shows as a 77 turned to 0.
        for (int k = level - 1; k <= level + 2; ++k)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) game.world_planes[cell_index(x + dx, y + dy, k)] = 77;
    }

    // The offset of the first byte in which two blocks differ, or -1 when they are equal.
    static long first_difference(const void* a, const void* b, size_t size)
    {
        const auto* x = static_cast<const uint8_t*>(a);
        const auto* y = static_cast<const uint8_t*>(b);
        // std::mismatch stops at the first pair that differs, or at the end when none does.
        const auto mismatch = std::mismatch(x, x + size, y);
        return mismatch.first == x + size ? -1 : long(mismatch.first - x);
    }
};

// pause_ms and pauses are what the one edit_console_line call adds, taken as differences of the
// running totals.
struct editor_case {
    const char* name;
    const char* keys;  // held in the frame, separated by spaces
    const char* line_before;
    const char* line_after;
    int64_t pause_ms;
    int64_t pauses;  // every accepted key pauses on its own
};

// Cases print as their names in test listings.
void PrintTo(const editor_case& c, std::ostream* out) { *out << c.name; }

class console_editor_test : public console_test, public ::testing::WithParamInterface<editor_case> {};

TEST_P(console_editor_test, turns_the_keys_held_in_a_frame_into_characters)
{
    // The keys are scripted for the current frame before the line is set. edit_console_line is
    // then called once, with a limit of 30 and the prompt CMD:.
    const editor_case& c = GetParam();
    hold(c.keys);
    set_line(c.line_before);
    const int64_t before = paused_ms();
    const int64_t pauses_before = pause_count();
    edit_console_line(14, 73, 30, "CMD:");
    EXPECT_STREQ(game.console_line, c.line_after);
    EXPECT_EQ(game.console_length, int32_t(std::strlen(c.line_after)));
    EXPECT_EQ(paused_ms() - before, c.pause_ms);
    EXPECT_EQ(pause_count() - pauses_before, c.pauses);
}

// Lines of exactly 30 and 29 characters, measured against the limit of 30 the editor is given.
const std::string thirty(30, 'x');
const std::string twenty_nine(29, 'x');
const std::string twenty_nine_and_a = twenty_nine + "a";

// Each accepted key pauses 120 ms and Enter 500 ms; SHIFT alone adds nothing. In
// the_order_within_a_frame, BACK takes the y of xy, then come the space, a and b, then 1 and 2,
// giving x ab12 after 6 pauses, 720 ms. In only_what_fits_is_typed the letters come before the
// digit, so a takes the one free place.
INSTANTIATE_TEST_SUITE_P(
    keys, console_editor_test,
    ::testing::Values(
        editor_case{"two_letters_at_once", "A B", "", "ab", 240, 2},
        editor_case{"shift_gives_capitals", "SHIFT A", "", "A", 120, 1},
        editor_case{"shift_leaves_digits_alone", "SHIFT 1", "", "1", 120, 1},
        editor_case{"space", "SPACE", "go", "go ", 120, 1},
        editor_case{"every_digit_in_order", "9 8 7 6 5 4 3 2 1 0", "", "0123456789", 1200, 10},
        editor_case{"every_letter_in_order", "Z Y X W V U T S R Q P O N M L K J I H G F E D C B A", "",
                    "abcdefghijklmnopqrstuvwxyz", 3120, 26},
        editor_case{"every_capital_in_order", "SHIFT Z Y X W V U T S R Q P O N M L K J I H G F E D C B A", "",
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3120, 26},
        editor_case{"lower_before_upper_before_digits", "SHIFT Z 5", "", "Z5", 240, 2},
        // Backspace first, then the space, the letters and the digits.
        editor_case{"the_order_within_a_frame", "2 B 1 SPACE A BACK", "xy", "x ab12", 720, 6},
        editor_case{"shift_changes_only_the_letters", "SHIFT 2 B 1 SPACE A", "", " AB12", 600, 5},
        editor_case{"the_31st_character_is_dropped", "Q", thirty.c_str(), thirty.c_str(), 0, 0},
        editor_case{"only_what_fits_is_typed", "1 B A", twenty_nine.c_str(), twenty_nine_and_a.c_str(), 120,
                    1},
        editor_case{"backspace_makes_room", "BACK A", thirty.c_str(), twenty_nine_and_a.c_str(), 240, 2},
        editor_case{"backspace", "BACK", "abc", "ab", 120, 1},
        editor_case{"backspace_on_an_empty_line", "BACK", "", "", 0, 0},
        editor_case{"backspace_then_a_letter", "BACK K", "abc", "abk", 240, 2},
        editor_case{"keys_that_type_nothing", "ADD OEM_4 TAB F1", "x", "x", 0, 0},
        // The codes next to the typed ranges, the keypad digits and punctuation.
        editor_case{"neighbours_of_the_typed_keys", "SHIFT 31 33 47 58 64 91 96 105 106 188 189 190", "x",
                    "x", 0, 0},
        editor_case{"enter_submits_and_leaves_the_line", "RETURN A", "abc", "abc", 500, 1},
        editor_case{"enter_comes_before_every_other_key", "RETURN BACK SPACE A 1", "abc", "abc", 500, 1}),
    [](const ::testing::TestParamInfo<editor_case>& info) { return std::string(info.param.name); });

TEST_F(console_test, enter_submits_without_drawing_the_line)
{
    // Enter is pressed in frame 0 and released in frame 1. The line is drawn only in the later
    // frame, and it stays as typed.
    script("0 press RETURN\n1 release RETURN\n");
    set_line("env4dirt");
    edit_console_line(14, 73, 30, "CMD:");
    EXPECT_EQ(game.console_submitted, 1);
    EXPECT_EQ(drawn_pixel_count(), 0);
    game.frame_counter = 1;
    edit_console_line(14, 73, 30, "CMD:");
    EXPECT_GT(drawn_pixel_count(), 0);
    EXPECT_STREQ(game.console_line, "env4dirt");
}

TEST_F(console_test, the_cursor_blinks_every_ten_frames)
{
    // The cursor shows while frame / 10 is even: frames 0 to 9 and 20, but not 10 to 19. Frame 19
    // gives 1, so the cursor is hidden.
    script("");
    set_line("abc");
    const struct {
        int frame;
        const char* text;
    } cases[] = {{0, "CMD:abc_"}, {9, "CMD:abc_"}, {10, "CMD:abc"}, {19, "CMD:abc"}, {20, "CMD:abc_"}};
    for (const auto& c : cases) {
        game.frame_counter = c.frame;
        edit_console_line(14, 73, 30, "CMD:");
        EXPECT_STREQ(game.text_line, c.text) << c.frame;
    }
}

TEST_F(console_test, the_line_is_drawn_after_the_prompt_in_the_large_white_font)
{
    game.console_open = 1;
    set_line("A");
    script("");
    // Frame 10: the cursor is hidden.
    game.frame_counter = 10;
    fill_framebuffer();
    run_console();
    EXPECT_STREQ(game.text_line, "CMD:A");
    // The whole framebuffer must equal the large font alone drawing CMD:A over the same
    // background, so the console neither draws nor clears anything around the text.
    EXPECT_EQ(first_difference(game.framebuffer, console_picture("CMD:A").data(), framebuffer_bytes()), -1);
    // The large 'A' after the four prompt characters: its 8 x 12 cell starts
    // at x 14 + 4 * 8 and its top row lands on y 73 - 1.
    const char* glyph_a[12] = {"00000000", "00110000", "01111000", "11001100", "11001100", "11001100",
                               "11111100", "11001100", "11001100", "11001100", "00000000", "00000000"};
    // Glyph row r lands on y 73 - r, so the glyph's top row is at y 72 and each lower row is at a
    // smaller y. Inked pixels are white, and the rest keep all four background bytes at 7.
    for (int row = 1; row <= 12; ++row)
        for (int column = 0; column < 8; ++column) {
            const bool inked = glyph_a[row - 1][column] == '1';
            const uint8_t* p = game.framebuffer + pixel_offset(46 + column, 73 - row);
            if (inked) {
                EXPECT_TRUE(pixel_is(46 + column, 73 - row, 255, 255, 255)) << row << ',' << column;
            } else {
                EXPECT_TRUE(p[0] == 7 && p[1] == 7 && p[2] == 7 && p[3] == 7) << row << ',' << column;
            }
        }
    // Frame 9: the cursor character follows the line.
    game.frame_counter = 9;
    fill_framebuffer();
    run_console();
    EXPECT_EQ(first_difference(game.framebuffer, console_picture("CMD:A_").data(), framebuffer_bytes()), -1);
    // Comparing the two reference pictures shows that the frame 9 check tells the cursor apart
    // rather than passing on identical pictures.
    EXPECT_NE(console_picture("CMD:A_"), console_picture("CMD:A")) << "the cursor character draws something";
}

TEST_F(console_test, run_console_keeps_the_line_to_thirty_characters)
{
    game.console_open = 1;
    set_line(twenty_nine);
    hold("B A");
    const int64_t pauses_before = pause_count();
    run_console();
    EXPECT_EQ(game.console_line, twenty_nine_and_a);
    EXPECT_EQ(game.console_length, 30);
    // One pause, for a; b is dropped because a filled the thirtieth place.
    EXPECT_EQ(pause_count() - pauses_before, 1);
    // The keys are still down in the next frame: the full line takes nothing more, without a pause.
    game.frame_counter = 1;
    run_console();
    EXPECT_EQ(game.console_line, twenty_nine_and_a);
    EXPECT_EQ(pause_count() - pauses_before, 1);
}

TEST_F(console_test, a_max_length_above_255_counts_as_255)
{
    // Every limit above 255, up to INT32_MAX, behaves as 255. With 254 characters, a takes place
    // 255, b is dropped, and byte 255 stays the terminator. A second call with the keys still down
    // finds the line full and adds no pause.
    for (const int32_t max_length : {256, 1000, INT32_MAX}) {
        set_line(std::string(254, 'x'));
        hold("B A");
        const int64_t pauses_before = pause_count();
        edit_console_line(14, 73, max_length, "CMD:");
        EXPECT_EQ(game.console_line, std::string(254, 'x') + "a") << max_length;
        EXPECT_EQ(game.console_length, 255) << max_length;
        EXPECT_EQ(game.console_line[255], '\0') << max_length;
        edit_console_line(14, 73, max_length, "CMD:");
        EXPECT_EQ(game.console_length, 255) << max_length;
        EXPECT_EQ(pause_count() - pauses_before, 1) << max_length;
    }
}

TEST_F(console_test, a_closed_console_ignores_the_editing_keys)
{
    // A 77 under unit 1 shows that no command ran, whatever the keys.
    game.world_planes[cell_index(500, 400, 7)] = 77;
    for (const char* keys : {"A", "SHIFT A", "BACK", "RETURN", "SPACE", "7", "A BACK RETURN SPACE 7"}) {
        set_line("env4dirt");
        hold(keys);
        const int64_t pauses_before = pause_count();
        run_console();
        EXPECT_STREQ(game.console_line, "env4dirt") << keys;
        EXPECT_EQ(game.console_length, 8) << keys;
        EXPECT_EQ(game.console_submitted, 0) << keys;
        EXPECT_EQ(game.console_open, 0) << keys;
        EXPECT_EQ(drawn_pixel_count(), 0) << keys;
        EXPECT_EQ(pause_count() - pauses_before, 0) << keys;
        EXPECT_EQ(cell(500, 400, 7), 77) << keys;
        // Each key set is scripted in a fresh frame.
        game.frame_counter += 1;
    }
}

TEST_F(console_test, tab_opens_the_console_and_its_editor_runs_in_the_same_frame)
{
    hold("TAB A");
    const int64_t before = paused_ms();
    const int64_t pauses_before = pause_count();
    run_console();
    EXPECT_EQ(game.console_open, 1);
    EXPECT_STREQ(game.console_line, "a");
    // TAB opens the console with 400 ms and the editor then types a with 120 ms: 520 ms over 2
    // pauses. The line is drawn with the cursor of frame 0, over a zero background.
    EXPECT_EQ(paused_ms() - before, 520);
    EXPECT_EQ(pause_count() - pauses_before, 2);
    EXPECT_EQ(first_difference(game.framebuffer, console_picture("CMD:a_", 0).data(), framebuffer_bytes()),
              -1);
}

TEST_F(console_test, tab_closes_the_console_before_its_editor_would_run)
{
    game.console_open = 1;
    set_line("env4dirt");
    game.world_planes[cell_index(500, 400, 7)] = 77;
    // TAB is handled first and closes the console, so A and Enter are never read: one 400 ms
    // pause, nothing drawn, no line run.
    hold("TAB A RETURN");
    const int64_t before = paused_ms();
    const int64_t pauses_before = pause_count();
    run_console();
    EXPECT_EQ(game.console_open, 0);
    EXPECT_STREQ(game.console_line, "env4dirt");
    EXPECT_EQ(game.console_submitted, 0);
    EXPECT_EQ(paused_ms() - before, 400);
    EXPECT_EQ(pause_count() - pauses_before, 1);
    EXPECT_EQ(drawn_pixel_count(), 0);
    EXPECT_EQ(cell(500, 400, 7), 77);
}

TEST_F(console_test, enter_runs_the_line_once_in_its_own_frame)
{
    game.console_open = 1;
    set_line("screensavertoggle");
    // The other editing keys are down too: Enter leaves them all untested.
    script("0 tap RETURN\n0 tap BACK\n0 tap SPACE\n0 tap A\n0 tap 1\n0 tap SHIFT\n");
    // A text_line left as it is shows that the frame in which Enter is handled formats no console
    // text.
    std::snprintf(game.text_line, sizeof game.text_line, "untouched");
    const int64_t before = paused_ms();
    const int64_t pauses_before = pause_count();
    run_console();
    EXPECT_EQ(game.screensaver_mode, 1) << "the line runs in the frame Enter is pressed";
    EXPECT_EQ(game.console_submitted, 0);
    EXPECT_STREQ(game.console_line, "screensavertoggle");
    EXPECT_EQ(game.console_length, 17);
    EXPECT_STREQ(game.text_line, "untouched");
    EXPECT_EQ(drawn_pixel_count(), 0);
    // 500 ms for Enter and 400 ms for the toggle that the line runs.
    EXPECT_EQ(paused_ms() - before, 500 + 400);
    EXPECT_EQ(pause_count() - pauses_before, 2);
    // The next frame draws the line again and does not run it again.
    game.frame_counter = 1;
    fill_framebuffer();
    run_console();
    EXPECT_EQ(game.screensaver_mode, 1);
    EXPECT_EQ(game.console_submitted, 0);
    EXPECT_EQ(pause_count() - pauses_before, 2);
    // Frame 1 draws the line with the cursor, since 1 / 10 is 0.
    EXPECT_EQ(first_difference(game.framebuffer, console_picture("CMD:screensavertoggle_").data(),
                               framebuffer_bytes()),
              -1);
}

TEST_F(console_test, only_a_flag_of_1_runs_the_line)
{
    submit("screensavertoggle");
    EXPECT_EQ(game.screensaver_mode, 1);
    EXPECT_EQ(game.console_submitted, 0);
    // Lowered, the flag runs nothing in the next frame.
    game.frame_counter = 1;
    run_console();
    EXPECT_EQ(game.screensaver_mode, 1);
    // run_console neither runs the line nor clears a flag of 2.
    game.console_submitted = 2;
    run_console();
    EXPECT_EQ(game.screensaver_mode, 1);
    EXPECT_EQ(game.console_submitted, 2);
}

TEST_F(console_test, tab_opens_and_closes_the_console_with_a_pause)
{
    // TAB is tapped in frames 0 and 2, and each toggle pauses 400 ms.
    script("0 tap TAB\n2 tap TAB\n");
    const int64_t before = paused_ms();
    run_console();
    EXPECT_EQ(game.console_open, 1);
    EXPECT_GT(drawn_pixel_count(), 0) << "the prompt is drawn in the frame the console opens";
    game.frame_counter = 2;
    run_console();
    EXPECT_EQ(game.console_open, 0);
    EXPECT_EQ(paused_ms() - before, 800);
}

TEST_F(console_test, the_tokeniser_splits_at_every_delimiter_and_keeps_twenty)
{
    // Space, tab, newline, comma and minus all split tokens, and a run of them gives no empty
    // token: 10,,20 gives 10 and 20. Buffers past the count are cleared, so token 4 is empty after
    // 4 tokens.
    EXPECT_EQ(split_console_line("  env4teleport-10,,20\t5\n"), 4);
    EXPECT_STREQ(game.console_tokens[0], "env4teleport");
    EXPECT_STREQ(game.console_tokens[1], "10");
    EXPECT_STREQ(game.console_tokens[3], "5");
    EXPECT_STREQ(game.console_tokens[4], "");
    EXPECT_EQ(split_console_line(""), 0);
    EXPECT_EQ(split_console_line(" - , "), 0);
    EXPECT_STREQ(game.console_tokens[0], "");
    // More tokens than buffers: all counted, twenty kept.
    std::string many;
    for (int i = 0; i < 50; ++i) many += std::to_string(i) + " ";
    // The count keeps growing past twenty, though only tokens 0 to 19 are stored.
    EXPECT_EQ(split_console_line(many.c_str()), 50);
    EXPECT_STREQ(game.console_tokens[19], "19");
    // One token as long as the whole line buffer.
    const std::string long_token(255, 'q');
    // A 255-character token is stored whole, together with its terminator.
    EXPECT_EQ(split_console_line(long_token.c_str()), 1);
    EXPECT_EQ(std::strlen(game.console_tokens[0]), 255u);
    // Bytes no key can type are part of a token.
    EXPECT_EQ(split_console_line("\x01\xff\x80 \r"), 2);
    EXPECT_STREQ(game.console_tokens[0], "\x01\xff\x80");
}

TEST_F(console_test, token_values_come_from_the_leading_digits)
{
    const struct {
        const char* token;
        int32_t value;
    } cases[] = {{"42", 42}, {"007", 7}, {"12abc", 12}, {"abc12", 0}, {"", 0}, {"+5", 0},
                 {"99999999999999999999", 1000000000}};
    // Only leading decimal digits count: a sign or a letter first gives 0, and leading zeros drop
    // out. The twenty nines give 1000000000.
    for (const auto& c : cases) EXPECT_EQ(token_value(c.token), c.value) << c.token;
}

struct teleport_case {
    const char* line;
    int x, y, level;  // unit 1 and the camera afterwards
};

void PrintTo(const teleport_case& c, std::ostream* out) { *out << '"' << c.line << '"'; }

// Each case runs with unit 5 selected and the camera elsewhere. Afterwards unit 1 and, when it
// moved, the camera stand at the case's position, and nothing else in the record, the units or the
// stack differs.
class console_teleport_test : public console_test, public ::testing::WithParamInterface<teleport_case> {};

TEST_P(console_teleport_test, moves_unit_1_and_the_camera_within_the_clamps)
{
    const teleport_case& c = GetParam();
    game.camera_x = 300;
    game.camera_y = 301;
    game.camera_level = 7;
    // Every other byte of unit 1 holds a pattern the teleport must leave.
    unit_record& one = game.unit_table[1];
    // Filling all of unit 1 with 0xa5 makes a stray write into any other field show in the
    // snapshot.
    std::memset(static_cast<void*>(&one), 0xa5, sizeof one);
    one.x = 500;
    one.y = 400;
    one.level = 7;
    // Another unit is selected: the teleport still moves unit 1.
    game.selected_unit = 5;
    game.unit_table[5].x = 600;
    game.unit_table[5].y = 700;
    game.unit_table[5].level = 9;
    // Walls all around the destination, which itself holds the code just above a wall.
    for (int k = c.level - 1; k <= c.level + 1; ++k)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) game.world_planes[cell_index(c.x + dx, c.y + dy, k)] = 61;
    // Code 62 on the destination must not count as a wall, and the 61s around it show that only
    // the destination cell is checked.
    game.world_planes[cell_index(c.x, c.y, c.level)] = 62;
    set_line(c.line);
    snapshot expected = take_snapshot();
    // The teleport needs exactly four tokens and the exact name. With fewer or more tokens, or a
    // longer name, nothing moves and the expected position stays 500, 400, 7.
    const bool moved = c.x != 500 || c.y != 400 || c.level != 7;
    if (moved) {
        edit_unit(expected, 1, [&](unit_record& unit) {
            unit.x = uint16_t(c.x);
            unit.y = uint16_t(c.y);
            unit.level = uint16_t(c.level);
        });
        edit_record(expected, [&](game_state& record) {
            record.camera_x = c.x;
            record.camera_y = c.y;
            record.camera_level = c.level;
        });
    }
    submit(c.line);
    const unit_record& unit = game.unit_table[1];
    EXPECT_EQ(unit.x, c.x);
    EXPECT_EQ(unit.y, c.y);
    EXPECT_EQ(unit.level, c.level);
    EXPECT_EQ(game.camera_x, moved ? c.x : 300);
    EXPECT_EQ(game.camera_y, moved ? c.y : 301);
    // This is checked against the case even when nothing moves; that holds because each unmoved
    // case keeps level 7, the camera's starting level.
    EXPECT_EQ(game.camera_level, c.level);
    expect_snapshot(expected, c.line);
}

// x and y are clamped to 1 to 1022 and the level to 2 to 178: 0 0 0 gives 1, 1, 2; 5000 5000 500
// gives 1022, 1022, 178; 1023 and 179 each drop by one. Letters give 0 and are clamped to the low
// ends, 4x counts as 4, and the name matches in any case.
INSTANTIATE_TEST_SUITE_P(lines, console_teleport_test,
                         ::testing::Values(teleport_case{"env4teleport 10 20 5", 10, 20, 5},
                                           teleport_case{"ENV4TELEPORT 10 20 5", 10, 20, 5},
                                           teleport_case{"env4teleport 10,20,5", 10, 20, 5},
                                           teleport_case{"env4teleport 10 20", 500, 400, 7},
                                           teleport_case{"env4teleport 10 20 5 6", 500, 400, 7},
                                           teleport_case{"env4teleport 0 0 0", 1, 1, 2},
                                           teleport_case{"env4teleport x y z", 1, 1, 2},
                                           teleport_case{"env4teleport 5000 5000 500", 1022, 1022, 178},
                                           teleport_case{"env4teleport 99999999999 1 1", 1022, 1, 2},
                                           teleport_case{"env4teleporter 10 20 5", 500, 400, 7},
                                           teleport_case{"Env4Teleport 30 40 50", 30, 40, 50},
                                           teleport_case{"  env4teleport-12--7 3 ", 12, 7, 3},
                                           teleport_case{"env4teleport 1022 1021 178", 1022, 1021, 178},
                                           teleport_case{"env4teleport 1023 1 179", 1022, 1, 178},
                                           teleport_case{"env4teleport 1 1023 1", 1, 1022, 2},
                                           teleport_case{"env4teleport 2 3 4x", 2, 3, 4},
                                           teleport_case{"env4teleport", 500, 400, 7},
                                           teleport_case{"env4teleport 10", 500, 400, 7}));

TEST_F(console_test, a_teleport_onto_a_wall_is_refused)
{
    // 0 0 0 clamps to (1, 1, 2), so a wall there refuses the move.
    game.world_planes[cell_index(1, 1, 2)] = tile::wall;
    submit("env4teleport 0 0 0");
    EXPECT_EQ(game.unit_table[1].x, 500);
    EXPECT_EQ(game.unit_table[1].level, 7);

    // Only a wall (61) on the destination cell itself refuses the move, and
    // then nothing at all changes.
    const struct {
        const char* line;
        int x, y, level;  // the cell given a code
        uint8_t code;
        bool refused;
    } cases[] = {
        {"env4teleport 10 20 5", 10, 20, 5, 61, true},
        {"env4teleport 10 20 5", 20, 10, 5, 61, false},
        {"env4teleport 5000 5000 500", 1022, 1022, 178, 61, true},
        {"env4teleport 10 20 5", 10, 20, 5, 60, false},
        {"env4teleport 10 20 5", 10, 20, 5, 62, false},
        {"env4teleport 10 20 5", 10, 20, 5, 1, false},
    };
    // The wall test comes after clamping: 5000 5000 500 is refused by a wall at (1022, 1022, 178).
    for (const auto& c : cases) {
        game.unit_table[1].x = 500;
        game.unit_table[1].y = 400;
        game.unit_table[1].level = 7;
        game.camera_x = 300;
        game.camera_y = 301;
        game.camera_level = 7;
        // The whole plane of the case's level is cleared first, so only the one coded cell can
        // affect the outcome.
        std::memset(game.world_planes + cell_index(0, 0, c.level), 0, size_t(game.plane_size));
        game.world_planes[cell_index(c.x, c.y, c.level)] = c.code;
        set_line(c.line);
        const snapshot before = take_snapshot();
        submit(c.line);
        const std::string context = std::string(c.line) + " onto code " + std::to_string(c.code) + " at " +
                                    std::to_string(c.x) + "," + std::to_string(c.y);
        if (c.refused) {
            expect_snapshot(before, context);
        } else {
            // For an accepted case it is enough that unit 1 left x 500.
            EXPECT_NE(game.unit_table[1].x, 500) << context;
        }
    }
}

// One expected write, relative to unit 1's cell (500, 400, 7); code 0 means the cell is emptied.
struct cell_write {
    int dx, dy, dl;  // from unit 1's cell
    uint8_t code;
};

struct command_case {
    const char* name;
    std::vector<const char*> lines;  // spellings with one and the same effect
    std::vector<cell_write> writes;
    bool toggles_screensaver;
};

void PrintTo(const command_case& c, std::ostream* out) { *out << c.name; }

class console_command_test : public console_test, public ::testing::WithParamInterface<command_case> {};

// Each line writes its cells and nothing else anywhere: not the state record,
// not the units, not another cell of the stack.
TEST_P(console_command_test, writes_exactly_its_cells)
{
    const command_case& c = GetParam();
    // The selection, the camera and unit 1 are each somewhere else.
    game.selected_unit = 5;
    game.unit_table[5].x = 300;
    game.unit_table[5].y = 200;
    game.unit_table[5].level = 9;
    game.camera_x = 100;
    game.camera_y = 110;
    game.camera_level = 30;
    // For each spelling the cells are planted again and a snapshot taken. The expected cells are
    // then changed, and the submitted line must leave exactly that state, with a 400 ms pause only
    // for the toggle.
    for (const char* line : c.lines) {
        // Unit 1 stands on (500, 400) of level 7; the cells around it, around
        // the mirrored cell (400, 500), around unit 5 and around the camera
        // hold a code of their own.
        plant_around(500, 400, 7);
        plant_around(400, 500, 7);
        plant_around(300, 200, 9);
        plant_around(100, 110, 30);
        set_line(line);
        // The snapshot is taken after set_line, so the line and its length in the record already
        // match what the command leaves.
        snapshot expected = take_snapshot();
        for (const cell_write& w : c.writes) {
            const int64_t index = cell_index(500 + w.dx, 400 + w.dy, 7 + w.dl);
            // A write of 0 removes the cell from the map, since nonzero_cells keeps only nonzero
            // bytes. This works because plant_around put 77 there first.
            if (w.code) {
                expected.cells[index] = w.code;
            } else {
                expected.cells.erase(index);
            }
        }
        if (c.toggles_screensaver)
            edit_record(expected,
                        [](game_state& record) { record.screensaver_mode = 1 - record.screensaver_mode; });
        const int64_t before = paused_ms();
        const int64_t pauses_before = pause_count();
        submit(line);
        expect_snapshot(expected, std::string("\"") + line + "\"");
        EXPECT_EQ(paused_ms() - before, c.toggles_screensaver ? 400 : 0) << line;
        EXPECT_EQ(pause_count() - pauses_before, c.toggles_screensaver ? 1 : 0) << line;
    }
}

// Only the first token is compared, in full and ignoring case: corner1,2 and Env4Grass-x match,
// while corner12 and env4blockx do not. corner1 writes 4 to unit 1's cell and to the cell one
// level above, and the two empty commands write 0 one step along x or y.
INSTANTIATE_TEST_SUITE_P(
    words, console_command_test,
    ::testing::Values(
        command_case{"corner1",
                     {"corner1", "CORNER1", "Corner1 and more words", "corner1,2"},
                     {{0, 0, 0, 4}, {0, 0, 1, 4}},
                     false},
        command_case{"env4block", {"env4block", "ENV4BLOCK", "eNv4BlOcK 1 2 3"}, {{0, 0, 0, 1}}, false},
        command_case{"env4grass", {"env4grass", "ENV4GRASS", "Env4Grass-x"}, {{0, 0, 0, 2}}, false},
        command_case{"env4dirt", {"env4dirt", "ENV4DIRT", "  env4Dirt 9"}, {{0, 0, 0, 3}}, false},
        command_case{"env4emptyx1", {"env4emptyx1", "ENV4EMPTYX1", "Env4EmptyX1 0 0"}, {{1, 0, 0, 0}}, false},
        command_case{"env4emptyy1", {"env4emptyy1", "ENV4EMPTYY1", "Env4EmptyY1,1"}, {{0, 1, 0, 0}}, false},
        command_case{"screensavertoggle",
                     {"screensavertoggle", "SCREENSAVERTOGGLE", "ScreenSaverToggle 1 2"},
                     {},
                     true},
        command_case{"no_command",
                     {"", "   ", "env4bloc", "env4blockx", "corner", "corner12", "env4emptyx", "env4emptyx12",
                      "screensaver", "screensavertoggles", "xenv4block", "env4 block", "env4grassenv4dirt",
                      "teleport 10 20 5", "env4teleport", "env4teleport 10 20", "env4teleport 10 20 5 6"},
                     {},
                     false}),
    [](const ::testing::TestParamInfo<command_case>& info) { return std::string(info.param.name); });

TEST_F(console_test, the_edit_commands_write_the_cells_around_unit_1)
{
    struct edit_case {
        const char* line;
        int dx, dy, dl;
        uint8_t code;
    } cases[] = {
        {"env4block", 0, 0, 0, tile::block},      {"env4grass", 0, 0, 0, tile::grass},
        {"ENV4GRASS", 0, 0, 0, tile::grass},      {"env4dirt", 0, 0, 0, tile::dirt},
        {"corner1 and more words", 0, 0, 0, 4},   {"corner1", 0, 0, 1, tile::corner},
        {"env4emptyx1", 1, 0, 0, tile::empty},    {"env4emptyy1", 0, 1, 0, tile::empty},
    };
    // Each target cell is preset to 77, so the check sees the write even when the code written is
    // 0.
    for (const edit_case& c : cases) {
        game.world_planes[cell_index(500 + c.dx, 400 + c.dy, 7 + c.dl)] = 77;
        submit(c.line);
        EXPECT_EQ(cell(500 + c.dx, 400 + c.dy, 7 + c.dl), c.code) << c.line;
    }
    submit("env4block");
    EXPECT_TRUE(is_unenterable(cell(500, 400, 7))) << "the path search refuses a block";
    // The submitted line stays, and nothing else of unit 1 changes.
    EXPECT_STREQ(game.console_line, "env4block");
    EXPECT_EQ(game.unit_table[1].x, 500);
}

TEST_F(console_test, edits_past_the_edge_of_a_level_or_the_stack_are_skipped)
{
    struct edge_case {
        const char* line;
        int x, y, level;
        int64_t guarded;  // the cell a write without bounds would have hit
    } cases[] = {
        {"env4emptyx1", 1023, 10, 7, cell_index(0, 11, 7)},
        {"env4emptyy1", 10, 1023, 7, cell_index(10, 0, 8)},
        {"corner1", 10, 10, 179, -1},
        {"env4block", 2000, 10, 7, -1},
        {"env4grass", 10, 10, 65535, -1},
    };
    // At x 1023, x + 1 would land on the first cell of the next row, (0, 11, 7); at y 1023, y + 1
    // would land on row 0 of level 8. corner1 on level 179 writes its own cell but not the one
    // above. A guarded value of -1 gives no cell to watch, so that case only runs the command.
    for (const edge_case& c : cases) {
        unit_record& unit = game.unit_table[1];
        unit.x = uint16_t(c.x);
        unit.y = uint16_t(c.y);
        unit.level = uint16_t(c.level);
        if (c.guarded >= 0) game.world_planes[c.guarded] = 77;
        submit(c.line);
        if (c.guarded >= 0) {
            EXPECT_EQ(game.world_planes[c.guarded], 77) << c.line;
        }
    }
    EXPECT_EQ(cell(10, 10, 179), tile::corner) << "the own cell on the last level is still written";
}

TEST_F(console_test, screensavertoggle_switches_the_mode_with_a_pause)
{
    const int64_t before = paused_ms();
    // Two toggles, spelled differently, return the mode to 0 with 400 ms each.
    submit("screensavertoggle");
    EXPECT_EQ(game.screensaver_mode, 1);
    submit("ScreenSaverToggle now");
    EXPECT_EQ(game.screensaver_mode, 0);
    EXPECT_EQ(paused_ms() - before, 800);
}

TEST_F(console_test, enter_runs_the_same_line_again)
{
    // Frame 0 opens the console and frame 1 runs the line. The line stays after running, so Enter
    // in frame 3 runs it again and moves unit 1 from 600 back to 10.
    script("0 tap TAB\n1 tap RETURN\n3 tap RETURN\n");
    set_line("env4teleport 10 20 5");
    for (int frame = 0; frame < 3; ++frame) {
        game.frame_counter = frame;
        run_console();
    }
    EXPECT_EQ(game.unit_table[1].x, 10);
    game.unit_table[1].x = 600;
    game.frame_counter = 3;
    run_console();
    EXPECT_EQ(game.unit_table[1].x, 10);
    EXPECT_STREQ(game.console_line, "env4teleport 10 20 5");
}

}  // namespace
