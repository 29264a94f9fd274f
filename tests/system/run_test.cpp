// Whole runs of the program, as a user or a script would start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "assets/image_manifest.h"
#include "run_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

// A successful --help exits with status 0 and prints the usage on standard output, not standard
// error. The "--capture N:FILE" line checks that the option list is printed, not only the heading.
TEST_F(run_test, help_prints_the_usage)
{
    const run_result result = run("--help");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("usage: tarnwick"), std::string::npos);
    EXPECT_NE(result.out.find("--capture N:FILE"), std::string::npos);
}

TEST_F(run_test, usage_errors_exit_with_status_2_before_any_window)
{
    // bad.txt serves two cases: as an --input script whose second line names an unknown key, and
    // as a plain file passed to --data where a folder is needed.
    write("bad.txt", "0 press UP\n1 press NOKEY\n");
    // Its last character would need frame 2147483648.
    write("late.txt", "2147483646 type abc\n");
    // Escape goes down and up in the same frame: never held, the run would never end.
    write("endless.txt", "5 press ESCAPE\n5 release ESCAPE\n");
    // Each case pairs one command line with a fragment expected somewhere in standard error. Only
    // a fragment is given because path-bearing messages carry the test folder's full path in
    // front.
    struct case_t {
        std::string arguments;
        std::string message;
    };
    const case_t cases[] = {
        {"--bogus", "unknown option '--bogus'"},
        {"--frames", "--frames needs a value"},
        {"--frames 0", "--frames needs a whole number of at least 1"},
        {"--frames 12x", "--frames needs a whole number"},
        {"--seed -4", "--seed needs a whole number"},
        {"--capture 5", "--capture needs FRAME:FILE or last:FILE"},
        {"--capture 5:", "--capture needs FRAME:FILE or last:FILE"},
        {"--headless", "--headless needs --frames or an --input script"},
        {"--headless --frames 3 --input " + file("bad.txt").string(),
         "input script line 2: unknown key 'NOKEY'"},
        {"--headless --frames 3 --input " + file("missing.txt").string(), "missing.txt' cannot be read"},
        {"--headless --frames 3 --input " + folder.string(), "' is a folder, not a file"},
        {"--headless --frames 3 --data " + file("nowhere").string(), "nowhere' does not exist"},
        {"--headless --frames 3 --data " + file("bad.txt").string(), "bad.txt' is a file, not a folder"},
        {"--headless --frames 3 --input " + file("late.txt").string(),
         "input script line 1: typing runs past the last frame number"},
        {"--headless --input " + file("endless.txt").string(), "--headless needs --frames or an --input script"},
    };
    // Each case is a separate process. The arguments are streamed into each failure message so
    // that a failing case names itself.
    for (const case_t& c : cases) {
        const run_result result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
    }
}

TEST_F(run_test, without_a_display_the_program_says_so_and_exits_with_status_1)
{
    // The first environment has no display at all. The second forces the x11 driver with no
    // DISPLAY set. Both command lines are valid, so the expected status is 1 (a failed start)
    // rather than 2 (a usage error).
    for (const char* environment : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                                    "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"}) {
        // The second argument of run is put in front of the command, as an env prefix here and as
        // an ASAN_OPTIONS assignment in the memory test.
        const run_result result = run("--frames 3", environment);
        EXPECT_EQ(result.status, 1) << environment;
        EXPECT_NE(result.err.find("ERROR: Failed To Register The Window Class."), std::string::npos)
            << result.err;
    }
}

TEST_F(run_test, frames_option_ends_the_run)
{
    const run_result result =
        run("--headless --no-sleep --frames 5 --report " + file("r.json").string() + data());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string report = read_file(file("r.json"));
    // The trailing comma in the "frames" pattern keeps 5 from also matching a count such as 50 or
    // 500.
    EXPECT_NE(report.find("\"frames\": 5,"), std::string::npos) << report;
    EXPECT_NE(report.find("\"frame_counter\": 5"), std::string::npos) << report;
}

// Script lines need not be in frame order: the tap at frame 2 follows the release at frame 5.
// ESCAPE at frame 8 ends the run after frames 0 to 8, which is why the report counts 9 frames.
TEST_F(run_test, scripted_run_reports_and_captures_what_the_keys_did)
{
    write("keys.txt", "# camera right five frames, a level down, fast units, panel off under the cursor\n"
                      "0 cursor 200 100\n"
                      "0 press RIGHT\n"
                      "5 release RIGHT\n"
                      "2 tap ADD\n"
                      "3 tap 1\n"
                      "6 tap N\n"
                      "8 tap ESCAPE\n");
    const run_result result =
        run("--headless --no-sleep --seed 1 --input " + file("keys.txt").string() + " --capture 7:" +
            file("f7.bmp").string() + " --report " + file("r.json").string() + data());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string report = read_file(file("r.json"));
    // The camera starts on unit 1, which seeds on level 1 of the empty world.
    const int unit_x = report_number(report, "\"unit_1\": {\"index\": 1, \"alive\": 1, \"x\": ");
    // The y prefix repeats unit 1's x value just read, so the search lands on unit 1's own y
    // field.
    const int unit_y = report_number(report, "\"unit_1\": {\"index\": 1, \"alive\": 1, \"x\": " +
                                                 std::to_string(unit_x) + ", \"y\": ");
    // Five frames of the right arrow, within the per-frame clamp at 984.
    EXPECT_EQ(report_number(report, "\"camera_x\": "), std::min(std::clamp(unit_x, 1, 983) + 5, 984));
    // The script never presses UP or DOWN, so y stays at the start-up clamp of the unit's y: a
    // unit at y 1021 gives 993.
    EXPECT_EQ(report_number(report, "\"camera_y\": "), std::clamp(unit_y, 1, 993));
    // The fragments cover the effect of every key in the script: ADD sets the level, tap 1 sets
    // the step period, N hides the panel, and the cursor position places it at 200, 100.
    for (const char* expected :
         {"\"frames\": 9,", "\"camera_level\": 2,", "\"unit_step_period\": 10,", "\"overview_visible\": 0,", "\"overview_x\": 200,",
          "\"overview_y\": 100,", "\"pauses\": {\"count\": 2, \"ms\": 730}", "\"screen_width\": 640,",
          "\"pixel_zoom\": 2,", "\"unit_1\": {\"index\": 1,", "\"offset_x\": 0.5,", "\"path_step\": -9"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;

    const std::string bmp = read_file(file("f7.bmp"));
    // Size check: 54 header bytes plus 640 × 480 × 3 pixel bytes = 921,654 bytes. No row padding
    // is expected, because 640 × 3 = 1920 is already a multiple of 4.
    ASSERT_EQ(bmp.size(), 54u + 640 * 480 * 3);
    ASSERT_EQ(bmp.substr(0, 2), "BM");
    // pixel reads the three stored bytes in blue, green, red order and returns them as red, green,
    // blue. Row y starts at byte 54 + y × 640 × 3.
    auto pixel = [&](int x, int y) {
        const size_t at = 54 + (size_t(y) * 640 + x) * 3;
        return std::vector<int>{uint8_t(bmp[at + 2]), uint8_t(bmp[at + 1]), uint8_t(bmp[at])};
    };
    EXPECT_EQ(pixel(200, 100), (std::vector<int>{255, 255, 255})) << "crosshair centre";
    EXPECT_EQ(pixel(205, 100), (std::vector<int>{255, 255, 255})) << "crosshair arm";
    // One pixel past the crosshair arm is black, which bounds the arm at five pixels right of the
    // centre.
    EXPECT_EQ(pixel(206, 100), (std::vector<int>{0, 0, 0}));
    // Pure yellow pixels are split by row. Rows above 440 hold the two status lines, per the
    // messages below; all other rows hold the rest of the yellow text.
    int yellow_top = 0, yellow_block = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (pixel(x, y) == std::vector<int>{255, 255, 0}) (y > 440 ? yellow_top : yellow_block) += 1;
    EXPECT_GT(yellow_top, 100) << "the two status lines at the top";
    EXPECT_GT(yellow_block, 300) << "the block of live values and the bottom line";
    // The panel's camera dot would sit at the cursor plus the camera position divided by 16.
    // Worked example: camera (505, 300) gives pixel (200 + 31, 100 + 18) = (231, 118), which must
    // stay black while the panel is hidden.
    const int camera_x = report_number(report, "\"camera_x\": "), camera_y = report_number(report, "\"camera_y\": ");
    EXPECT_EQ(pixel(200 + camera_x / 16, 100 + camera_y / 16), (std::vector<int>{0, 0, 0}))
        << "the panel, moved under the cursor and hidden, shows no camera dot";
}

TEST_F(run_test, the_camera_starts_on_unit_1_within_the_start_up_bounds)
{
    // Seed 992 puts unit 1 on (1012, 1021) of level 1 in the empty world. The
    // start-up bounds keep the camera one cell further in (983, 993) than the
    // per-frame clamp of frame 0 would (984, 994).
    const run_result near_corner =
        run("--headless --no-sleep --seed 992 --frames 1 --report " + file("r.json").string() + data());
    ASSERT_EQ(near_corner.status, 0) << near_corner.err;
    std::string report = read_file(file("r.json"));
    // Each fragment ends with a comma, so 983 cannot match a longer number such as 9830.
    for (const char* expected : {"\"camera_x\": 983,", "\"camera_y\": 993,", "\"camera_level\": 1,",
                                 "\"unit_1\": {\"index\": 1, \"alive\": 1, \"x\": 1012, \"y\": 1021, \"level\": 1,"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;

    // A level 1 of forest leaves unit 1 empty, on (0, 0) of level 0: the
    // camera starts on (1, 1).
    fs::create_directories(folder / "data" / "map");
    // The map holds three levels of 1 << 20 = 1,048,576 bytes each. Only the middle one, level 1,
    // is not zero bytes.
    std::ofstream(folder / "data" / "map" / "8.overworld", std::ios::binary)
        << std::string(1 << 20, '\0') << std::string(1 << 20, '\x0B') << std::string(1 << 20, '\0');
    // Same seed and options as the first run; only the map file differs, so any change in the
    // report comes from it.
    const run_result empty_unit =
        run("--headless --no-sleep --seed 992 --frames 1 --report " + file("r.json").string() + data());
    ASSERT_EQ(empty_unit.status, 0) << empty_unit.err;
    report = read_file(file("r.json"));
    for (const char* expected : {"\"camera_x\": 1,", "\"camera_y\": 1,", "\"camera_level\": 0,",
                                 "\"unit_1\": {\"index\": 1, \"alive\": 0, \"x\": 0, \"y\": 0, \"level\": 0,"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
}

TEST_F(run_test, the_camera_keys_clamp_before_the_mode_keys_switch)
{
    // In the 3D view the camera may reach (1004, 1009). F6 in frame 30, with
    // the arrows still held: that frame's clamp is the 3D view's, and the
    // overworld's clamp brings the camera back in the next frame, whose
    // picture is drawn from (1004, 1009), past the level's far edges.
    write("corner.txt", "1 tap F5\n2 press RIGHT\n2 press UP\n30 tap F6\n");
    // The two runs share everything but their frame count. The 32-frame run therefore repeats the
    // 31-frame run (the determinism test below relies on the same property) and adds frame 31.
    const std::string common = "--headless --no-sleep --seed 992 --input " + file("corner.txt").string() + data();
    // --frames 31 runs frames 0 to 30. The report thus ends on the F6 frame, whose clamp is still
    // the 3D view's.
    const run_result at_f6 = run(common + " --frames 31 --report " + file("f6.json").string());
    ASSERT_EQ(at_f6.status, 0) << at_f6.err;
    std::string report = read_file(file("f6.json"));
    for (const char* expected : {"\"camera_x\": 1004,", "\"camera_y\": 1009,", "\"screen_width\": 640,"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;

    const run_result after = run(common + " --frames 32 --report " + file("after.json").string() + " --capture 31:" +
                                 file("f31.bmp").string());
    ASSERT_EQ(after.status, 0) << after.err;
    // Standard error must stay empty, so no warning is printed, including the one for a capture
    // frame the run never reached.
    EXPECT_EQ(after.err, "");
    report = read_file(file("after.json"));
    for (const char* expected : {"\"camera_x\": 984,", "\"camera_y\": 994,"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    // Unit 1's picture stands in view cell (1012 - 1004, 1021 - 1009); with no
    // pictures loaded its health bar shows, red and green, in row 16 * 12 + 16.
    const std::string bmp = read_file(file("f31.bmp"));
    ASSERT_EQ(bmp.size(), 54u + 640 * 480 * 3);
    // Worked offset: the cell is (1012 − 1004, 1021 − 1009) = (8, 12), and cells are 16 pixels.
    // Row 16 × 12 + 16 = 208, column 16 × 8 + 3 = 131, byte 54 + (208 × 640 + 131) × 3.
    const size_t at = 54 + (size_t(16 * 12 + 16) * 640 + 16 * 8 + 3) * 3;
    EXPECT_EQ(std::vector<int>({uint8_t(bmp[at + 2]), uint8_t(bmp[at + 1]), uint8_t(bmp[at])}),
              (std::vector<int>{0, 255, 0}));
}

TEST_F(run_test, mode_and_zoom_keys_remake_the_window_within_one_run)
{
    // F5 at frame 2 makes the 3D window, captured at frame 3. F6 at frame 4 returns, captured at
    // frame 5. F3 at frame 6 leaves pixel_zoom at 3, where the scripted run above reports 2.
    write("modes.txt", "2 tap F5\n"
                       "4 tap F6\n"
                       "6 tap F3\n"
                       "8 tap ESCAPE\n");
    const run_result result =
        run("--headless --no-sleep --input " + file("modes.txt").string() +
            " --capture 3:" + file("f3.bmp").string() + " --capture 5:" + file("f5.bmp").string() +
            " --report " + file("r.json").string() + data());
    ASSERT_EQ(result.status, 0) << result.err;
    // 54 + 320 × 240 × 3 = 230,454 bytes, a quarter of the overworld's pixel bytes.
    EXPECT_EQ(read_file(file("f3.bmp")).size(), 54u + 320 * 240 * 3) << "the 3D mode's framebuffer";
    EXPECT_EQ(read_file(file("f5.bmp")).size(), 54u + 640 * 480 * 3) << "back to the overworld";
    const std::string report = read_file(file("r.json"));
    for (const char* expected : {"\"screen_width\": 640,", "\"screen_height\": 480,", "\"pixel_zoom\": 3,"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
}

TEST_F(run_test, the_3d_view_walks_unit_1_through_the_default_world)
{
    // F5, the cursor where the pitch is -90 (looking along the layers), then
    // the left button held: a forward step every third frame.
    write("walk.txt", "1 tap F5\n3 cursor 160 90\n5 press LBUTTON\n200 release LBUTTON\n");
    // still.txt is walk.txt without the button. It gives unit 1's position after the same view
    // changes, but with no walking.
    write("still.txt", "1 tap F5\n3 cursor 160 90\n");
    const std::string common = "--headless --no-sleep --seed 1 --frames 240 --input ";
    const run_result still = run(common + file("still.txt").string() + " --report " + file("still.json").string());
    ASSERT_EQ(still.status, 0) << still.err;
    const run_result walk = run(common + file("walk.txt").string() + " --report " + file("walk.json").string() +
                                " --capture 200:" + file("walk.bmp").string());
    ASSERT_EQ(walk.status, 0) << walk.err;

    const std::string before = read_file(file("still.json")), after = read_file(file("walk.json"));
    EXPECT_NE(after.find("\"screen_width\": 320,"), std::string::npos) << after;
    // The button is held from frame 5 to 200, which is 195 frames. At one step every third frame
    // that is 195 / 3 = 65 steps.
    EXPECT_EQ(report_number(after, "\"step_counter\": "), 65) << after;
    const std::string unit_x = "\"unit_1\": {\"index\": 1, \"alive\": 1, \"x\": ";
    // Both x values are read with unit 1's prefix, and each y is then found by the x just read
    // from the same report.
    const int x0 = report_number(before, unit_x), x1 = report_number(after, unit_x);
    const int y0 = report_number(before, unit_x + std::to_string(x0) + ", \"y\": ");
    const int y1 = report_number(after, unit_x + std::to_string(x1) + ", \"y\": ");
    // Cells walked are counted as |Δx| + |Δy|, so two cells along one axis or one along each both
    // pass.
    EXPECT_GE(std::abs(x1 - x0) + std::abs(y1 - y0), 2) << "unit 1 walked at least two cells\n" << after;
    // The walk moves the unit, never the overworld camera, while it stands on ground.
    EXPECT_EQ(report_number(after, "\"camera_x\": "), report_number(before, "\"camera_x\": "));

    const std::string bmp = read_file(file("walk.bmp"));
    ASSERT_EQ(bmp.size(), 54u + 320 * 240 * 3);
    std::set<int> colours;
    int textured = 0;
    // Black, yellow and white are skipped as background, text and lines. Every other pixel counts
    // as drawn texture. The threshold is 320 × 240 / 3 = 25,600 pixels.
    for (size_t at = 54; at + 2 < bmp.size(); at += 3) {
        const int rgb = uint8_t(bmp[at + 2]) << 16 | uint8_t(bmp[at + 1]) << 8 | uint8_t(bmp[at]);
        if (rgb == 0 || rgb == 0xFFFF00 || rgb == 0xFFFFFF) continue;
        colours.insert(rgb);
        textured += 1;
    }
    EXPECT_GT(textured, 320 * 240 / 3) << "walls cover much of the view";
    EXPECT_GT(colours.size(), 50u) << "and show the texture's detail";
}

TEST_F(run_test, a_typed_teleport_moves_unit_1_and_the_camera)
{
    // Tab opens the console; the typed letters and digits also work their
    // viewer keys ('n' the panel, '1' and '2' the step period), as designed.
    write("teleport.txt", "0 tap TAB\n2 type env4teleport 100 200 5\n26 tap RETURN\n");
    const run_result result = run("--headless --no-sleep --seed 1 --frames 30 --input " +
                                  file("teleport.txt").string() + " --report " + file("r.json").string());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string report = read_file(file("r.json"));
    // The console stays open after RETURN, and its line still holds the typed command.
    for (const char* expected : {"\"camera_x\": 100,", "\"camera_y\": 200,", "\"camera_level\": 5,",
                                 "\"console_open\": 1, \"console_line\": \"env4teleport 100 200 5\",",
                                 "\"unit_1\": {\"index\": 1, \"alive\": 1, \"x\": 100, \"y\": 200, \"level\": 5,"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
}

TEST_F(run_test, a_long_run_in_one_window_holds_its_memory)
{
    // Every presentation is drawn and let go, headless too: a run that never
    // remakes its window keeps its resident memory level from frame 1,000 on,
    // in the overworld view and in the 3D view. Under the sanitizers, freed
    // blocks are not held back, so the memory shows what the program holds.
    write("overworld.txt", "");
    write("cubes.txt", "1 tap F5\n");
    // The options are appended to any ASAN_OPTIONS already set, turning off both of the
    // sanitizer's quarantines.
    const std::string no_quarantine = "ASAN_OPTIONS=$ASAN_OPTIONS:quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    for (const char* script : {"overworld.txt", "cubes.txt"}) {
        // 2001 frames run frames 0 to 2000, so the report has a resident reading at frame 2000.
        const run_result result = run("--headless --no-sleep --seed 1 --frames 2001 --input " + file(script).string() +
                                          " --report " + file("r.json").string(),
                                      no_quarantine);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string report = read_file(file("r.json"));
        const int at_1000 = report_number(report, "\"1000\": "), at_2000 = report_number(report, "\"2000\": ");
        ASSERT_GT(at_1000, 0) << report;
        // The allowed growth is 4096 KiB (4 MiB) between the readings at frames 1000 and 2000.
        // Growth before frame 1000 is not limited.
        EXPECT_LT(at_2000 - at_1000, 4096) << script << ": KiB gained from frame 1,000 to 2,000\n" << report;
    }
}


TEST_F(run_test, the_same_seed_and_script_give_the_same_run)
{
    // Orders, a random destination, the screensaver through the console, and
    // a walk in the 3D view: everything that draws random numbers or moves.
    write("keys.txt", "0 cursor 300 200\n2 tap OEM_6\n5 tap RBUTTON\n40 tap A\n60 tap TAB\n"
                      "62 type screensavertoggle\n82 tap RETURN\n104 tap RETURN\n110 tap TAB\n"
                      "120 tap F5\n125 cursor 160 90\n130 press LBUTTON\n200 release LBUTTON\n");
    // Two runs with identical arguments apart from output names, each keeping its report and three
    // captures: a, b and c at frames 50, 90 and 210.
    std::string reports[2], captures[2][3];
    for (int run_index = 0; run_index < 2; ++run_index) {
        const std::string tag = std::to_string(run_index);
        const run_result result = run("--headless --no-sleep --seed 7 --frames 220 --input " + file("keys.txt").string() +
                                      " --report " + file("r" + tag + ".json").string() + " --capture 50:" +
                                      file("a" + tag + ".bmp").string() + " --capture 90:" +
                                      file("b" + tag + ".bmp").string() + " --capture 210:" +
                                      file("c" + tag + ".bmp").string());
        ASSERT_EQ(result.status, 0) << result.err;
        reports[run_index] = read_file(file("r" + tag + ".json"));
        // The capture names are built from 'a' + c, giving a, b and c followed by the run index.
        for (int c = 0; c < 3; ++c) captures[run_index][c] = read_file(file(std::string(1, char('a' + c)) + tag + ".bmp"));
    }
    // without_timing must keep the frame count and the pause count but drop the wall-clock,
    // slowest-frame and resident-memory fields, which differ from run to run.
    EXPECT_NE(without_timing(reports[0]).find("\"frames\": 220,"), std::string::npos) << reports[0];
    EXPECT_EQ(without_timing(reports[0]).find("wall_seconds"), std::string::npos);
    EXPECT_EQ(without_timing(reports[0]).find("slowest"), std::string::npos);
    EXPECT_EQ(without_timing(reports[0]).find("resident"), std::string::npos);
    EXPECT_NE(without_timing(reports[0]).find("\"pauses\": {\"count\": "), std::string::npos) << reports[0];
    EXPECT_EQ(without_timing(reports[0]), without_timing(reports[1]));
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(captures[0][c].size(), 54u) << "capture " << c;
        // EXPECT_TRUE on == keeps a mismatch from printing both whole images.
        EXPECT_TRUE(captures[0][c] == captures[1][c]) << "capture " << c << " differs between the runs";
    }
}

// What a case does to a data folder before the run.
enum class data_fault {
    // Order matters: prepare treats every value from no_picture_folders on as a picture fault and
    // copies the generated map for it.
    no_map_folder,
    empty_map,
    one_byte_map,
    one_level_map,
    four_level_map,
    no_picture_folders,
    garbage_pictures,
    truncated_pictures,
    one_pixel_pictures,
    huge_pictures,
    non_square_cube_picture,
    none,
};

// One parameterised run: the data fault to build, an optional input script, extra options, and the
// exit status and standard-error text expected.
struct fault_case {
    const char* name;
    data_fault fault;
    const char* script;  // the input script, or null for none
    const char* extra;   // further options
    // Expected exit status: 0 for a run that reaches its last frame, 2 for the usage errors listed
    // here.
    int status;
    const char* message;  // expected on standard error, or "" for a clean run
    // What the first overworld frame of a clean run shows of its pictures.
    enum class pictures { unchecked, none, only_colour } shown = pictures::unchecked;
    uint32_t colour = 0;  // 0xRRGGBB for only_colour
};

// Cases print as their names in test listings.
void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

// Adds to run_test a prepare step that builds a damaged data folder under the test folder before
// each parameterised run.
class fault_run_test : public run_test, public ::testing::WithParamInterface<fault_case> {
protected:
    // The generated default world, or a part of it, with the case's fault.
    void prepare(data_fault fault) const
    {
        const fs::path data = folder / "data";
        // TARNWICK_DATA is the path of the generated default world that every fault starts from.
        const fs::path generated = TARNWICK_DATA;
        // Map faults and the non-square cube picture start from all the generated pictures. The
        // other picture faults start from none and write only the pictures their case names.
        const bool keeps_pictures = fault == data_fault::no_map_folder || fault == data_fault::empty_map ||
                                    fault == data_fault::one_byte_map || fault == data_fault::one_level_map ||
                                    fault == data_fault::four_level_map || fault == data_fault::non_square_cube_picture;
        // A picture fault keeps the generated map. no_map_folder matches neither flag here nor any
        // map case below, so its data folder gets no map folder at all.
        const bool keeps_map = fault >= data_fault::no_picture_folders;
        // rfind(…, 0) == 0 is a prefix test: only folders whose names begin with "bmp_" are
        // copied, each with its contents.
        if (keeps_pictures)
            for (const auto& entry : fs::directory_iterator(generated))
                if (entry.is_directory() && entry.path().filename().string().rfind("bmp_", 0) == 0)
                    fs::copy(entry.path(), data / entry.path().filename(), fs::copy_options::recursive);
        if (keeps_map) fs::copy(generated / "map", data / "map", fs::copy_options::recursive);
        // One level is 1024 × 1024 = 1,048,576 bytes, the same size as each level of the map
        // written in the camera test.
        const size_t level = size_t(1024) * 1024;
        std::string map;
        switch (fault) {
        case data_fault::empty_map: map = ""; break;
        // A single byte, with the same value, 61, that the two level-sized maps below are filled
        // with.
        case data_fault::one_byte_map: map = "\x3d"; break;
        case data_fault::one_level_map: map = std::string(level, char(61)); break;
        case data_fault::four_level_map: map = std::string(4 * level, char(61)); break;
        default: break;
        }
        // Only the four map faults write a map file. For every other fault, the map is either the
        // copied one or absent.
        if (fault == data_fault::empty_map || fault == data_fault::one_byte_map ||
            fault == data_fault::one_level_map || fault == data_fault::four_level_map) {
            fs::create_directories(data / "map");
            std::ofstream(data / "map/8.overworld", std::ios::binary) << map;
        }
        // Every manifest picture is considered. The default branch skips those a fault leaves
        // untouched, so map faults change no picture.
        for (const image_entry& entry : image_manifest) {
            const fs::path picture = data / entry.folder / (std::string(entry.name) + ".bmp");
            std::string bytes;
            switch (fault) {
            case data_fault::garbage_pictures: bytes = "not a picture at all, only words"; break;
            case data_fault::truncated_pictures:
                // Each picture keeps only the first 80 bytes of its generated file.
                bytes = read_file(generated / entry.folder / (std::string(entry.name) + ".bmp")).substr(0, 80);
                break;
            case data_fault::one_pixel_pictures: bytes = solid_bmp(1, 1, 200, 10, 10); break;
            case data_fault::huge_pictures:
                // Only two slots get the 4096 × 4096 picture. With no picture folders copied for
                // this fault, these two are the only pictures in the data folder.
                if (entry.slot != first_cube_slot + 1 && entry.slot != 10) continue;
                bytes = solid_bmp(4096, 4096, 10, 200, 10);
                break;
            case data_fault::non_square_cube_picture:
                // Only the picture after the first cube slot is replaced; the copied pictures stay
                // as generated.
                if (entry.slot != first_cube_slot + 1) continue;
                bytes = solid_bmp(64, 32, 10, 10, 200);
                break;
            default: continue;
            }
            // The picture folders may not exist yet, since garbage, truncated, one-pixel and huge
            // pictures start from a folder with no pictures copied in.
            fs::create_directories(picture.parent_path());
            std::ofstream(picture, std::ios::binary) << bytes;
        }
    }
};

// The colours of a 640 x 480 capture that none of the lines, text, bars and
// dots drawn over the pictures use: the colours of the pictures themselves.
std::set<uint32_t> picture_colours(const std::string& bmp)
{
    // These colours are treated as drawing over the pictures. Any other colour in a capture counts
    // as picture content.
    static const std::set<uint32_t> drawn_over = {0x000000, 0xFFFF00, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                                  0x602C88, 0x808080, 0x008000};
    std::set<uint32_t> colours;
    // EXPECT rather than ASSERT, since this function returns a value. A wrong size still fails the
    // test, and the scan below covers whatever bytes there are.
    EXPECT_EQ(bmp.size(), 54u + 640 * 480 * 3);
    for (size_t at = 54; at + 2 < bmp.size(); at += 3) {
        // Bytes are stored blue, green, red; they are packed here as 0xRRGGBB to match the colours
        // listed above.
        const uint32_t rgb = uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 1])) << 8 |
                             uint8_t(bmp[at]);
        if (!drawn_over.count(rgb)) colours.insert(rgb);
    }
    return colours;
}

// Every fault either lets the program start as designed (an empty world, a
// picture that draws as nothing, a cube face without texture) and run to the
// end, or stops it with a message and a non-zero status; never a crash.
TEST_P(fault_run_test, ends_cleanly_or_with_a_message)
{
    const fault_case& c = GetParam();
    // Cases without a data fault skip prepare, and below they also skip the data() arguments. Only
    // a prepared folder is passed to the program.
    if (c.fault != data_fault::none) prepare(c.fault);
    std::string arguments = "--headless --no-sleep --seed 3 --frames 40 --report " + file("r.json").string();
    if (c.fault != data_fault::none) arguments += data();
    if (c.script) {
        write("keys.txt", c.script);
        arguments += " --input " + file("keys.txt").string();
    }
    // The case's extra options go last, after the frame-1 capture that the picture checks read.
    const run_result result = run(arguments + " --capture 1:" + file("f1.bmp").string() + " " + c.extra);
    EXPECT_EQ(result.status, c.status) << result.err;
    // An expected message means the run stops early, so there is no report or capture to check.
    if (*c.message) {
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        return;
    }
    // A clean run must reach frame 40, the last of the 40 frames requested, despite its damaged
    // data.
    EXPECT_NE(read_file(file("r.json")).find("\"frame_counter\": 40"), std::string::npos) << result.err;
    const std::set<uint32_t> shown = picture_colours(read_file(file("f1.bmp")));
    // unchecked cases check nothing about the pictures.
    if (c.shown == fault_case::pictures::none) {
        EXPECT_TRUE(shown.empty()) << shown.size() << " colours of pictures";
    } else if (c.shown == fault_case::pictures::only_colour) {
        // 0xC80A0A is 200, 10, 10 in hex, the colour prepare gives every one-pixel picture. It
        // must be the only picture colour on screen.
        EXPECT_EQ(shown, std::set<uint32_t>{c.colour});
    }
}

// Looks down into the world, walks in the 3D view and comes back.
constexpr const char* walk_script = "2 tap F5\n4 cursor 160 90\n5 press LBUTTON\n30 tap F6\n";

// Each instance is named after its case, so a failure names the fault directly.
INSTANTIATE_TEST_SUITE_P(
    faults, fault_run_test,
    ::testing::Values(
        fault_case{"no_map_folder", data_fault::no_map_folder, walk_script, "", 0, ""},
        fault_case{"empty_map", data_fault::empty_map, walk_script, "", 0, ""},
        fault_case{"one_byte_map", data_fault::one_byte_map, walk_script, "", 0, ""},
        fault_case{"one_level_map", data_fault::one_level_map, walk_script, "", 0, ""},
        fault_case{"four_level_map", data_fault::four_level_map, walk_script, "", 0, ""},
        fault_case{"no_picture_folders", data_fault::no_picture_folders, walk_script, "", 0, "",
                   fault_case::pictures::none},
        fault_case{"garbage_pictures", data_fault::garbage_pictures, walk_script, "", 0, "",
                   fault_case::pictures::none},
        fault_case{"truncated_pictures", data_fault::truncated_pictures, walk_script, "", 0, "",
                   fault_case::pictures::none},
        fault_case{"one_pixel_pictures", data_fault::one_pixel_pictures, walk_script, "", 0, "",
                   fault_case::pictures::only_colour, 0xC80A0A},
        fault_case{"huge_pictures", data_fault::huge_pictures, walk_script, "", 0, ""},
        fault_case{"non_square_cube_picture", data_fault::non_square_cube_picture, walk_script, "", 0, ""},
        fault_case{"malformed_script_line", data_fault::none, "0 tap F5\n1 hold A\n", "", 2, "input script line 2"},
        fault_case{"bad_option", data_fault::none, nullptr, "--fast", 2, "usage: tarnwick"},
        fault_case{"missing_data_folder", data_fault::none, nullptr, "--data /nonexistent/tarnwick", 2,
                   "data folder '/nonexistent/tarnwick' does not exist"}),
    [](const ::testing::TestParamInfo<fault_case>& info) { return std::string(info.param.name); });

TEST_F(run_test, outputs_that_cannot_be_written_fail_before_the_run)
{
    // The path lies under folders that are never created, so no file can be opened there.
    const std::string nowhere = file("no/such/folder").string();
    fs::create_directories(file("a_folder"));
    struct case_t {
        std::string arguments;
        std::string message;
    };
    const case_t cases[] = {
        {"--report " + nowhere + "/r.json", "cannot write report '" + nowhere + "/r.json': No such file or directory"},
        {"--report " + file("a_folder").string(), "cannot write report '" + file("a_folder").string() + "': is a folder"},
        {"--capture 1:" + nowhere + "/f.bmp", "cannot write capture '" + nowhere + "/f.bmp': No such file"},
        {"--capture 1:" + file("a_folder").string(), "cannot write capture '" + file("a_folder").string() + "': is a folder"},
        {"--record " + nowhere + "/r.txt", "cannot write recording '" + nowhere + "/r.txt': No such file"},
        {"--frame-log " + file("a_folder").string(), "cannot write frame log '" + file("a_folder").string() + "': is a folder"},
        {"--report " + file("a_folder").string() + "/", "cannot write report '" + file("a_folder").string() + "/': is a folder"},
        {"--report " + nowhere + "/", "cannot write report '" + nowhere + "/': names a folder"},
    };
    for (const case_t& c : cases) {
        // The run never starts: a capture of its first frame that could be
        // written is not, and the report that could be written is not left
        // behind as an empty file either.
        fs::remove(file("first.bmp"));
        fs::remove(file("good.json"));
        // Beside the bad output, each run asks for a frame-0 capture and a report that could both
        // be written. A started run would leave at least the capture behind.
        const run_result result = run("--headless --no-sleep --frames 100000 --capture 0:" +
                                      file("first.bmp").string() + " --report " + file("good.json").string() +
                                      " " + c.arguments + data());
        // Status 1, not 2: these command lines are well formed, and only their outputs fail.
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(file("first.bmp"))) << c.arguments;
        // good.json is only checked when the case passes no --report of its own, since otherwise
        // two --report options are given.
        if (c.arguments.find("--report") == std::string::npos) {
            EXPECT_FALSE(fs::exists(file("good.json"))) << c.arguments;
        }
    }
    // --frames 3 runs frames 0 to 2, so the capture asked for at frame 7 is never taken.
    const run_result late =
        run("--headless --no-sleep --frames 3 --capture 7:" + file("f.bmp").string() + data());
    EXPECT_EQ(late.status, 0) << "a frame the run never reached is only a warning";
    EXPECT_NE(late.err.find("frame 7 never ran"), std::string::npos) << late.err;
}


TEST_F(run_test, a_recorded_run_replays_exactly)
{
    // The soak's script works every binding. Its run, recorded, and the
    // recording replayed give the same report and the same final frame; the
    // replay's own recording is the same file again.
    const std::string script = file("soak.txt").string();
    // The soak script's generator is run with the same seed and frame count as the runs below, and
    // its output becomes soak.txt.
    ASSERT_EQ(std::system((std::string(SOAK_SCRIPT_EXE) + " 3 1500 >" + script).c_str()), 0);
    const std::string common = "--headless --no-sleep --seed 3 --frames 1500 ";
    const run_result original = run(common + "--input " + script + " --record " + file("first.txt").string() +
                                    " --report " + file("first.json").string() + " --capture last:" +
                                    file("first.bmp").string());
    ASSERT_EQ(original.status, 0) << original.err;
    const std::string recording = read_file(file("first.txt"));
    // The recording must start with its header line naming the seed; rfind(…, 0) == 0 tests for
    // the prefix.
    ASSERT_EQ(recording.rfind("# tarnwick input recording: seed 3, data ", 0), 0u) << recording.substr(0, 200);
    // The header must also carry this build tag, exactly as written, at the end of its line.
    EXPECT_NE(recording.find(", build WIN32TARNWICK001EMBERVALER001UC006\n"), std::string::npos);
    const run_result replay = run(common + "--input " + file("first.txt").string() + " --record " +
                                  file("second.txt").string() + " --report " + file("second.json").string() +
                                  " --capture last:" + file("second.bmp").string());
    ASSERT_EQ(replay.status, 0) << replay.err;
    // Reports are compared without their timing fields, which differ between any two runs.
    EXPECT_EQ(without_timing(read_file(file("second.json"))), without_timing(read_file(file("first.json"))));
    EXPECT_TRUE(read_file(file("second.bmp")) == read_file(file("first.bmp"))) << "the final frames differ";
    EXPECT_EQ(read_file(file("second.bmp")).size(), 54u + 320 * 240 * 3) << "the soak rests in the 3D view";
    // The two recordings flushed at other moments, so their comment lines
    // naming the frames complete so far differ; the events do not, and both
    // end on the last frame.
    EXPECT_TRUE(events_of(read_file(file("second.txt"))) == events_of(recording)) << "the replay's recording differs";
    const std::string last_line = "# complete through frame 1499: replay with --frames 1500\n";
    // --frames 1500 runs frames 0 to 1499, so a finished recording's last comment names frame
    // 1499.
    EXPECT_EQ(recording.substr(recording.size() - last_line.size()), last_line);
}

TEST_F(run_test, the_report_times_ordinary_frames_apart_from_pauses_and_new_windows)
{
    // Frames 3 and 9 make a new window; frames 5 and 7 pause (N, A); the
    // frame log has a line for each of the 12 frames.
    write("keys.txt", "3 tap F5\n5 tap N\n7 tap A\n9 tap F6\n");
    const run_result result = run("--headless --no-sleep --seed 1 --frames 12 --input " + file("keys.txt").string() +
                                  " --report " + file("r.json").string() + " --frame-log " +
                                  file("frames.csv").string() + data());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string report = read_file(file("r.json"));
    // Of the 12 frames, 2 make a window and 2 are paused, leaving 12 − 2 − 2 = 8 ordinary frames
    // to time.
    for (const char* expected : {"\"window_frames\": 2,", "\"paused_frames\": 2,", "\"frames\": 8}"})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
    std::smatch figures;
    // Captures fps and the five frame-time figures in order: p50, p90, p99, p99_9 and max, as
    // groups 1 to 6.
    ASSERT_TRUE(std::regex_search(report, figures,
                                  std::regex(R"("fps": ([0-9.e+]+), "frame_ms": \{"p50": ([0-9.e+-]+), "p90": )"
                                             R"(([0-9.e+-]+), "p99": ([0-9.e+-]+), "p99_9": ([0-9.e+-]+), "max": )"
                                             R"(([0-9.e+-]+),)")))
        << report;
    EXPECT_GT(std::stod(figures[1]), 0.0);
    // Figures i and i + 1 for i from 2 to 5 check p50 ≤ p90 ≤ p99 ≤ p99_9 ≤ max.
    for (int i = 2; i < 6; ++i) EXPECT_LE(std::stod(figures[i]), std::stod(figures[i + 1])) << report;

    std::istringstream log(read_file(file("frames.csv")));
    std::string line;
    std::getline(log, line);
    EXPECT_EQ(line, "frame,ms,paused,window");
    for (int frame = 0; frame < 12; ++frame) {
        ASSERT_TRUE(std::getline(log, line)) << frame;
        std::smatch fields;
        // Each line is frame, milliseconds with exactly three decimals, the paused flag and the
        // window flag, each flag 0 or 1.
        ASSERT_TRUE(std::regex_match(line, fields, std::regex(R"((\d+),(\d+\.\d{3}),([01]),([01]))"))) << line;
        EXPECT_EQ(std::stoi(fields[1]), frame);
        EXPECT_EQ(fields[3], frame == 5 || frame == 7 ? "1" : "0") << line;
        EXPECT_EQ(fields[4], frame == 3 || frame == 9 ? "1" : "0") << line;
    }
    // After the header there is exactly one line per frame, with nothing further.
    EXPECT_FALSE(std::getline(log, line)) << line;
}
