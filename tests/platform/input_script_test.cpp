/*
 * Tests the input script text format. parse_input_script turns text into events sorted by frame
 * plus an ends_run flag, or refuses it with a message naming the bad line. script_key_code and
 * script_key_name convert between key names and codes, and script_line writes an event back as a
 * line. advance_script_to replays parsed events into a scripted_input's held keys and cursor. The
 * round-trip tests feed the writer's output to the parser, so the two sides must change their
 * format together.
 */
#include "platform/input_script.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/platform.h"

// Names match in any letter case. Known names give virtual-key codes, and a single letter or digit
// gives its character code. A decimal number gives itself only from 1 to 254, so "255", "00",
// "-5", "F13" and "VK_UP" all give 0.
TEST(input_script, key_names)
{
    struct case_t {
        const char* name;
        int code;
    };
    const case_t cases[] = {{"LBUTTON", 1}, {"rbutton", 2}, {"MButton", 4}, {"BACK", 8},    {"TAB", 9},
                            {"RETURN", 13}, {"SHIFT", 16},  {"ESCAPE", 27}, {"SPACE", 32},  {"LEFT", 37},
                            {"UP", 38},     {"RIGHT", 39},  {"DOWN", 40},   {"ADD", 107},   {"SUBTRACT", 109},
                            {"F1", 112},    {"f6", 117},    {"F12", 123},   {"OEM_4", 219}, {"OEM_6", 221},
                            {"a", 'A'},     {"Z", 'Z'},     {"1", '1'},     {"0", '0'},     {"65", 65},
                            {"254", 254},   {"255", 0},     {"00", 0},      {"F13", 0},     {"VK_UP", 0},
                            {"", 0},        {"-5", 0},      {"%", 0}};
    for (const case_t& c : cases) EXPECT_EQ(script_key_code(c.name), c.code) << c.name;
}

// The error names the first bad line, counting comment and blank lines, and shows actions
// upper-cased ('HOLD' for "hold"). A frame must be a non-negative number that fits an int, which
// 99999999999 does not.
TEST(input_script, malformed_lines_name_their_line)
{
    struct case_t {
        const char* text;
        const char* error;
    };
    const case_t cases[] = {
        {"0 press UP\nx press UP\n", "input script line 2: bad frame number 'x'"},
        {"-1 press UP\n", "input script line 1: bad frame number '-1'"},
        {"99999999999 press UP\n", "input script line 1: bad frame number '99999999999'"},
        {"3 cursor 1 99999999999\n", "input script line 1: cursor needs two whole numbers"},
        {"3\n", "input script line 1: missing action"},
        {"3 hold UP\n", "input script line 1: unknown action 'HOLD'"},
        {"3 press\n", "input script line 1: missing key"},
        {"3 press NOPE\n", "input script line 1: unknown key 'NOPE'"},
        {"3 press UP DOWN\n", "input script line 1: unexpected 'DOWN'"},
        {"# comment\n\n3 cursor 1\n", "input script line 3: cursor needs two whole numbers"},
        {"3 cursor 1 2 3\n", "input script line 1: unexpected '3'"},
        {"3 type env4-teleport\n", "input script line 1: cannot type '-'"},
        {"3 type \n", "input script line 1: nothing to type"},
        // The last character would need frame 2147483648.
        {"2147483646 type abc\n", "input script line 1: typing runs past the last frame number"},
    };
    for (const case_t& c : cases) {
        input_script script;
        std::string error;
        EXPECT_FALSE(parse_input_script(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(input_script, comments_blank_lines_and_frame_order)
{
    input_script script;
    std::string error;
    // The text mixes a comment line, a blank line, a trailing comment, a CRLF ending and frames
    // out of order. The events come out sorted by frame, and the two frame-2 events keep their
    // file order: press before cursor.
    ASSERT_TRUE(parse_input_script("# a run\n\n5 tap ESCAPE  # the end\r\n2 press RIGHT\n2 cursor -4 500\n",
                                   script, error))
        << error;
    ASSERT_EQ(script.events.size(), 3u);
    EXPECT_EQ(script.events[0].frame, 2);
    EXPECT_EQ(script.events[0].key, vk_right);
    EXPECT_EQ(script.events[1].action, script_action::cursor);
    // A cursor position is stored as written, even when it is negative or off the screen.
    EXPECT_EQ(script.events[1].x, -4);
    EXPECT_EQ(script.events[2].key, vk_escape);
    EXPECT_TRUE(script.ends_run);
}

// Events of one frame take effect in file order, so release then press leaves Escape down. Frames
// are compared by number, not by line, so a release at 9 written before a press at 2 still ends
// the run.
TEST(input_script, only_escape_down_in_some_frame_ends_a_run)
{
    // A press or tap that a release of the same frame takes back leaves
    // Escape up in every frame: such a run would never end.
    for (auto [text, ends] : {std::pair{"1 press escape\n", true},
                              {"1 tap 27\n", true},
                              {"1 release ESCAPE\n", false},
                              {"1 tap UP\n", false},
                              {"5 press ESCAPE\n5 release ESCAPE\n", false},
                              {"5 tap ESCAPE\n5 release ESCAPE\n", false},
                              {"5 release ESCAPE\n5 press ESCAPE\n", true},
                              {"5 press ESCAPE\n6 release ESCAPE\n", true},
                              {"5 press ESCAPE\n5 release ESCAPE\n9 tap ESCAPE\n", true},
                              {"9 release ESCAPE\n2 press ESCAPE\n", true}}) {
        input_script script;
        std::string error;
        ASSERT_TRUE(parse_input_script(text, script, error));
        EXPECT_EQ(script.ends_run, ends) << text;
    }
}

// A press holds a key until its release, and a tap holds it for its own frame only. A cursor event
// sets the position from its frame on. UP is therefore held in frames 1 and 2, A only in frame 1,
// and the cursor is 7,9 from frame 2.
TEST(input_script, replay_holds_taps_and_releases)
{
    input_script parsed;
    std::string error;
    ASSERT_TRUE(parse_input_script("1 press UP\n1 tap A\n3 release UP\n2 cursor 7 9\n", parsed, error));
    scripted_input input;
    input.script = parsed;
    struct expect_t {
        int frame;
        bool up, a;
        int cx, cy;
    };
    const expect_t frames[] = {{0, false, false, 0, 0},
                               {1, true, true, 0, 0},
                               {2, true, false, 7, 9},
                               {3, false, false, 7, 9},
                               {4, false, false, 7, 9}};
    for (const expect_t& f : frames) {
        // Frames are visited once each in increasing order, as a running program would.
        advance_script_to(input, f.frame);
        EXPECT_EQ(input.held[vk_up], f.up) << f.frame;
        EXPECT_EQ(input.held[int('A')], f.a) << f.frame;
        EXPECT_EQ(input.cursor_x, f.cx);
        EXPECT_EQ(input.cursor_y, f.cy);
    }
}

// "type aB 1" at frame 10 taps one character per frame, on frames 10 to 13. Letters use their
// upper-case key, a capital adds Shift in the same frame, and the space uses vk_space. Exactly one
// key, or two with Shift, is held in each frame, and none from frame 14.
TEST(input_script, typing_taps_one_character_a_frame_with_shift_for_capitals)
{
    input_script parsed;
    std::string error;
    ASSERT_TRUE(parse_input_script("10 type aB 1\n", parsed, error)) << error;
    scripted_input input;
    input.script = parsed;
    struct expect_t {
        int frame, key;
        bool shift;
    };
    const expect_t frames[] = {{10, 'A', false}, {11, 'B', true}, {12, vk_space, false}, {13, '1', false}};
    for (const expect_t& f : frames) {
        advance_script_to(input, f.frame);
        EXPECT_TRUE(input.held[f.key]) << f.frame;
        EXPECT_EQ(input.held[vk_shift], f.shift) << f.frame;
        int held = 0;
        for (bool h : input.held) held += h;
        EXPECT_EQ(held, f.shift ? 2 : 1) << f.frame;
    }
    advance_script_to(input, 14);
    for (bool h : input.held) EXPECT_FALSE(h);

    // Typing may end on the last frame number there is.
    ASSERT_TRUE(parse_input_script("2147483645 type abC\n", parsed, error)) << error;
    ASSERT_EQ(parsed.events.size(), 4u);
    EXPECT_EQ(parsed.events.back().frame, 2147483647);
    EXPECT_EQ(parsed.events.back().key, 'C');
    // Blanks before a comment or the line's end are not typed.
    ASSERT_TRUE(parse_input_script("2147483645 type abC \t # to the last frame\n", parsed, error)) << error;
    ASSERT_EQ(parsed.events.size(), 4u);
    EXPECT_EQ(parsed.events.back().frame, 2147483647);
    EXPECT_EQ(parsed.events.back().key, 'C');
}

// The fixed seed 5 makes the 2000 texts the same on every run. The alphabet mixes digits, signs,
// blanks, comment marks, letters of the action and key names, CR, LF and the bytes 0x01 and 0xFF.
TEST(input_script, arbitrary_text_is_parsed_or_refused_with_a_line_number)
{
    std::mt19937 generator(5);
    const std::string alphabet = "0123456789 \t#-+abcdefghijklmnopqrstuvwxyzPRESTAPCURSOYE_\r\n\x01\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = int(generator() % 80);
        for (int i = 0; i < length; ++i) text += alphabet[generator() % alphabet.size()];
        input_script script;
        std::string error;
        if (!parse_input_script(text, script, error)) {
            // rfind starting at position 0 only tests whether the message begins with the prefix.
            EXPECT_EQ(error.rfind("input script line ", 0), 0u) << error;
            continue;
        }
        for (const script_event& event : script.events) {
            EXPECT_GE(event.frame, 0);
            if (event.action != script_action::cursor) {
                EXPECT_GE(event.key, 1);
                EXPECT_LE(event.key, 254);
            }
        }
    }
}

// Every code from 1 to 254 written by script_key_name must read back unchanged. Codes without a
// name are written as at least two decimal digits, so 5 becomes "05" and is not read as the digit
// key "5", which is code 53.
TEST(input_script, every_key_the_writer_names_reads_back_as_that_key)
{
    for (int32_t code = 1; code <= 254; ++code) {
        const std::string name = script_key_name(code);
        EXPECT_EQ(script_key_code(name), code) << "'" << name << "'";
    }
    struct named_t {
        int32_t code;
        const char* name;
    };
    for (const named_t& n : {named_t{vk_lbutton, "LBUTTON"}, named_t{vk_oem_4, "OEM_4"}, named_t{vk_add, "ADD"},
                             named_t{vk_f1 + 11, "F12"}, named_t{'Z', "Z"}, named_t{'7', "7"},
                             named_t{5, "05"}, named_t{200, "200"}})
        EXPECT_EQ(script_key_name(n.code), n.name);
}

// The expected text fixes the written format. Frame 2147483647 and the cursor at 639,0 exercise
// the extremes, and code 7 has no name, so it is written as "07".
TEST(input_script, written_lines_read_back_as_their_events)
{
    const script_event events[] = {{0, script_action::cursor, 0, 639, 0},
                                   {3, script_action::press, vk_oem_6, 0, 0},
                                   {3, script_action::press, 7, 0, 0},
                                   {4, script_action::release, vk_oem_6, 0, 0},
                                   {2147483647, script_action::tap, 'Q', 0, 0}};
    std::string text;
    for (const script_event& event : events) text += script_line(event) + "\n";
    EXPECT_EQ(text, "0 cursor 639 0\n3 press OEM_6\n3 press 07\n4 release OEM_6\n2147483647 tap Q\n");
    input_script parsed;
    std::string error;
    ASSERT_TRUE(parse_input_script(text, parsed, error)) << error;
    ASSERT_EQ(parsed.events.size(), std::size(events));
    for (size_t i = 0; i < parsed.events.size(); ++i) {
        EXPECT_EQ(parsed.events[i].frame, events[i].frame) << i;
        EXPECT_EQ(parsed.events[i].action, events[i].action) << i;
        EXPECT_EQ(parsed.events[i].key, events[i].key) << i;
        EXPECT_EQ(parsed.events[i].x, events[i].x) << i;
        EXPECT_EQ(parsed.events[i].y, events[i].y) << i;
    }
}

TEST(input_script, a_recording_leaves_out_an_unfinished_last_line)
{
    // A run killed while writing its recording may leave a line cut short,
    // which could still read as another event ("7 cursor 30 5" of "7 cursor
    // 30 55"). Only a recording is known to end every line; a script of
    // one's own may well lack its last line break.
    const std::string recording = std::string(recording_header) + "seed 1, data ., build B\n"
                                                                  "3 press UP\n"
                                                                  "# complete through frame 6: replay with --frames 7\n";
    struct case_t {
        std::string text;
        size_t events;
    };
    // With a recording header, only lines ending in a line break count, so a cut last line is
    // dropped whether or not it would parse. A plain script keeps its unterminated last line. A
    // header whose own line is cut still parses, with no events.
    const case_t cases[] = {{recording + "7 cursor 30 5", 1},
                            {recording + "7 curs", 1},
                            {recording + "7 cursor 30 55\n", 2},
                            {"3 press UP\n7 cursor 30 5", 2},
                            {std::string(recording_header) + "seed 1", 0}};
    for (const case_t& c : cases) {
        input_script script;
        std::string error;
        ASSERT_TRUE(parse_input_script(c.text, script, error)) << c.text << ": " << error;
        EXPECT_EQ(script.events.size(), c.events) << c.text;
    }
}
