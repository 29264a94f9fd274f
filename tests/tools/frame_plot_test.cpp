// The frame-time plot drawn from a run's frame log.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "test_support.h"

namespace {

// Runs the plot program with stderr discarded and returns its exit status, or -1 when it did not
// exit normally (a signal, for instance), so a crash never passes for the 0 or 1 the checks
// expect.
int plot(const std::string& log, const std::string& png)
{
    // The paths go into a shell command unquoted, so they must hold no spaces or shell characters.
    const std::string command = std::string(FRAME_PLOT_EXE) + " " + log + " " + png + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, which the size check below then
    // rejects.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(frame_plot, draws_a_frame_log_as_an_800_by_300_picture_and_refuses_other_files)
{
    scratch_folder folder;
    std::string log = "frame,ms,paused,window\n";
    // 500 frames whose times cycle through 2 to 8 ms (frame % 7; frame 9 gives 2 + 2 = 4), with
    // frame 40 marked paused and frame 90 marked window.
    for (int frame = 0; frame < 500; ++frame)
        log += std::to_string(frame) + "," + std::to_string(2.0 + frame % 7) + "," + (frame == 40 ? "1" : "0") +
               "," + (frame == 90 ? "1" : "0") + "\n";
    const auto good = folder.write("frames.csv", log);
    ASSERT_EQ(plot(good.string(), (folder.path() / "plot.png").string()), 0);
    const std::string png = contents(folder.path() / "plot.png");
    // 33 bytes reach the end of the IHDR chunk: an 8-byte signature, 4-byte length, 4-byte type,
    // 13 bytes of data and a 4-byte CRC.
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // IHDR opens with width then height as big-endian 32-bit numbers: 0x320 is 800 and 0x12c is
    // 300.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x01\x2c", 8)) << "800 x 300";

    struct case_t {
        const char* name;
        std::string text;
    };
    const case_t bad[] = {{"no header", "0,1.5,0,0\n"},
                          {"only the header", "frame,ms,paused,window\n"},
                          {"a frame missing", "frame,ms,paused,window\n0,1.0,0,0\n2,1.0,0,0\n"},
                          {"a line cut short", "frame,ms,paused,window\n0,1.0\n1,1.0,0,0\n"},
                          {"an infinite time", "frame,ms,paused,window\n0,1.0,0,0\n1,inf,0,0\n"},
                          {"not a number", "frame,ms,paused,window\n0,nan,0,0\n"},
                          {"a time of more than a day", "frame,ms,paused,window\n0,86400000.001,0,0\n"},
                          {"the largest float", "frame,ms,paused,window\n0,340282346638528859811704183484516925440.000,0,0\n"},
                          {"a negative time", "frame,ms,paused,window\n0,-1.0,0,0\n"},
                          {"a time with more after it", "frame,ms,paused,window\n0,1.0x,0,0\n"}};
    for (const case_t& c : bad) {
        // Each case overwrites the same bad.csv, so each result belongs to one case alone.
        const auto file = folder.write("bad.csv", c.text);
        EXPECT_EQ(plot(file.string(), (folder.path() / "bad.png").string()), 1) << c.name;
    }
    // Times up to a day are drawn (the axis of a day's frame once counted
    // its grid lines past the largest int and never ended); a last line cut
    // short by a killed run is left out, a whole one without its line break
    // is not.
    const case_t drawn[] = {{"a day", "frame,ms,paused,window\n0,86400000.000,0,0\n1,2.0,0,0\n"},
                            {"cut short", "frame,ms,paused,window\n0,2.0,0,0\n1,2.9"},
                            {"no last break", "frame,ms,paused,window\n0,2.0,0,0\n1,2.9,0,1"}};
    for (const case_t& c : drawn) {
        const auto file = folder.write("good.csv", c.text);
        EXPECT_EQ(plot(file.string(), (folder.path() / "good.png").string()), 0) << c.name;
    }
    // A log that does not exist is refused with the same status 1 as a malformed one.
    EXPECT_EQ(plot((folder.path() / "missing.csv").string(), (folder.path() / "x.png").string()), 1);
}
