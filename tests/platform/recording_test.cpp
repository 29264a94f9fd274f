// Recording a run's input: every frame's keys and cursor as the frame saw
// them, written as the input script that replays the run.
#include <string>
#include <utility>
#include <vector>

#include "draw/framebuffer.h"

#include "shell/program.h"
#include "test_support.h"

namespace {

class recording_test : public state_test {
protected:
    void SetUp() override
    {
        state_test::SetUp();
        open_headless_window();
    }
    void run_frames(int count)
    {
        for (int i = 0; i < count; ++i) run_frame();
    }
};

}  // namespace

TEST_F(recording_test, each_change_is_written_at_the_frame_that_first_saw_it)
{
    // Taps come out as a press and a release, keys in the order of their
    // codes, the cursor as the program read it: (700, -5) lies past the
    // framebuffer's corner and reads as (639, 0). Codes 1 and 254 are the
    // first and the last a script can hold.
    script("0 cursor 100 50\n"
           "2 press RIGHT\n"
           "4 tap N\n"
           "5 release RIGHT\n"
           "6 cursor 700 -5\n"
           "7 cursor 639 0\n"
           "8 press SHIFT\n"
           "8 press A\n"
           "9 press 254\n"
           "9 press LBUTTON\n");
    start_recording_input();
    run_frames(10);
    EXPECT_EQ(take_recorded_input().lines, "0 cursor 100 50\n"
                                       "2 press RIGHT\n"
                                       "4 press N\n"
                                       "5 release RIGHT\n"
                                       "5 release N\n"
                                       "6 cursor 639 0\n"
                                       "8 press SHIFT\n"
                                       "8 press A\n"
                                       "9 press LBUTTON\n"
                                       "9 press 254\n");
}

TEST_F(recording_test, keys_answer_for_codes_1_to_255_only)
{
    // The highest code a script can hold, the lowest, and codes outside the
    // table of held keys, which read as not held (the sanitizer build would
    // see a read past the table).
    script("0 press 254\n"
           "0 press LBUTTON\n");
    run_frames(1);
    struct case_t {
        int code, held;
    };
    for (const case_t c : {case_t{254, 1}, {1, 1}, {255, 0}, {256, 0}, {0, 0}, {-1, 0}, {100000, 0}})
        EXPECT_EQ(key_down(c.code), c.held) << c.code;
}

TEST_F(recording_test, nothing_is_kept_unless_a_recording_was_asked_for)
{
    // A run without --record keeps no line of its input, however long it
    // runs and however much the input changes.
    script("0 cursor 5 6\n1 press UP\n2 cursor 7 8\n3 release UP\n");
    run_frames(5);
    const recorded_input taken = take_recorded_input();
    EXPECT_EQ(taken.lines, "");
    EXPECT_EQ(taken.through_frame, -1);
}

TEST_F(recording_test, what_was_taken_is_not_taken_again)
{
    // Each take hands over the lines since the last and names the last frame
    // whose input is complete, which a run's recording writes as a comment.
    script("0 cursor 5 6\n2 press UP\n4 release UP\n");
    EXPECT_EQ(take_recorded_input().through_frame, -1);
    start_recording_input();
    run_frames(3);
    recorded_input first = take_recorded_input();
    EXPECT_EQ(first.lines, "0 cursor 5 6\n2 press UP\n");
    EXPECT_EQ(first.through_frame, 2);
    recorded_input none = take_recorded_input();
    EXPECT_EQ(none.lines, "");
    EXPECT_EQ(none.through_frame, 2);
    run_frames(3);
    recorded_input second = take_recorded_input();
    EXPECT_EQ(second.lines, "4 release UP\n");
    EXPECT_EQ(second.through_frame, 5);
}

TEST_F(recording_test, a_scripted_cursor_is_read_in_framebuffer_pixels_kept_within_the_framebuffer)
{
    // The script's pixel is used as it stands, never through a screen
    // position; values past the edges read as the edge, as a real pointer's
    // do, the largest and smallest numbers a script can hold among them.
    struct case_t {
        int32_t x, y, width, height, read_x, read_y;
    };
    const case_t cases[] = {{300, 126, 640, 480, 300, 126},       {639, 479, 640, 480, 639, 479},
                            {640, 480, 640, 480, 639, 479},       {-1, -1, 640, 480, 0, 0},
                            {2147483647, -2147483647 - 1, 640, 480, 639, 0},
                            {-2147483647 - 1, 2147483647, 320, 240, 0, 239},
                            {400, 300, 320, 240, 319, 239},       {63, 125, 320, 240, 63, 125}};
    for (const case_t& c : cases) {
        kill_gl_window();
        set_screen_mode(c.width, c.height);
        game.pixel_zoom = 1;
        ASSERT_EQ(open_main_window(), 1);
        script("0 cursor " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
        EXPECT_EQ(cursor_x(game.main_window), c.read_x) << c.x;
        EXPECT_EQ(cursor_y(game.main_window), c.read_y) << c.y;
        // The M key puts the window at the screen position the pixel stands for.
        move_window_to_cursor(c.width, c.height);
        EXPECT_EQ(cursor_x(game.main_window), c.read_x) << c.x;
    }
}

TEST_F(recording_test, a_recording_replays_the_cursor_of_every_window_row_and_column)
{
    // The pointer put on every row and every column of the window, one a
    // frame, at zoom 1 and 2, in the overworld's and the 3D view's modes; the
    // recording, replayed, gives every frame the cursor the live frame saw.
    // (A script's cursor taken through a screen position and back came out a
    // row lower on rows such as 126 of a 480-row window.)
    struct mode_t {
        int32_t width, height, zoom;
    };
    for (const mode_t mode : {mode_t{640, 480, 1}, {640, 480, 2}, {320, 240, 1}, {320, 240, 2}}) {
        SCOPED_TRACE(std::to_string(mode.width) + " x " + std::to_string(mode.height) + " at zoom " +
                     std::to_string(mode.zoom));
        use_real_input();
        kill_gl_window();
        set_screen_mode(mode.width, mode.height);
        game.pixel_zoom = mode.zoom;
        ASSERT_EQ(open_main_window(), 1);
        const screen_rect window = window_rect(game.main_window);
        ASSERT_EQ(window.right - window.left, mode.width * mode.zoom);
        ASSERT_EQ(window.bottom - window.top, mode.height * mode.zoom);
        std::vector<std::pair<int32_t, int32_t>> places;
        for (int32_t row = 0; row < mode.height * mode.zoom; ++row)
            places.push_back({window.left + mode.width * mode.zoom / 3, window.top + row});
        for (int32_t column = 0; column < mode.width * mode.zoom; ++column)
            places.push_back({window.left + column, window.top + mode.height * mode.zoom / 3});

        game.frame_counter = 0;
        start_recording_input();
        std::vector<std::pair<int, int>> live;
        for (const auto& [x, y] : places) {
            place_system_pointer(x, y);
            live.push_back({cursor_x(game.main_window), cursor_y(game.main_window)});
            game.frame_counter += 1;
        }
        script(take_recorded_input().lines);
        game.frame_counter = 0;
        int differing = 0;
        for (size_t frame = 0; frame < live.size(); ++frame) {
            const std::pair<int, int> replayed{cursor_x(game.main_window), cursor_y(game.main_window)};
            if (replayed != live[frame] && ++differing <= 5)
                ADD_FAILURE() << "frame " << frame << ": live " << live[frame].first << ", " << live[frame].second
                              << ", replayed " << replayed.first << ", " << replayed.second;
            game.frame_counter += 1;
        }
        EXPECT_EQ(differing, 0);
    }
}
