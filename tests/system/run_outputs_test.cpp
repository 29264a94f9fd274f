// The files a run leaves for its caller, and how its end is told: outputs
// refused before the run, pipes and devices, whole files under their names,
// failures named, signals, a run killed on the spot.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace fs = std::filesystem;

namespace {

// A short headless run of the empty world.
const std::string short_run = "--headless --no-sleep --seed 1 --frames 3";

class run_outputs_test : public run_test {};

// The lines of a text, each with its line break.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start + 1));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Whether every line of a frame log is whole: the header, then one line per
// frame from 0 on.
::testing::AssertionResult whole_frame_log(const std::string& log)
{
    const std::vector<std::string> lines = lines_of(log);
    if (lines.empty() || lines[0] != "frame,ms,paused,window\n")
        return ::testing::AssertionFailure() << "no header: " << log.substr(0, 100);
    static const std::regex frame_line(R"((\d+),\d+\.\d{3},[01],[01]\n)");
    for (size_t i = 1; i < lines.size(); ++i) {
        std::smatch fields;
        if (!std::regex_match(lines[i], fields, frame_line) || std::stoul(fields[1]) != i - 1)
            return ::testing::AssertionFailure() << "line " << i + 1 << " is not frame " << i - 1 << "'s: '"
                                                 << lines[i] << "'";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(run_outputs_test, outputs_on_one_file_are_refused_before_the_run)
{
    // Two outputs on one file would leave only the last written; an output on
    // the input script would write over it. Real files are compared, not
    // their spellings. Nothing is written or changed.
    write("x.json", "kept");
    write("s.txt", "1 tap UP\n");
    fs::create_symlink(file("x.json"), file("link.json"));
    fs::create_symlink(file("s.txt"), file("link.txt"));
    fs::create_directories(file("sub"));
    const std::string x = file("x.json").string(), s = file("s.txt").string();
    struct case_t {
        std::string arguments;
        std::string message;
    };
    const case_t cases[] = {
        {"--report " + x + " --record " + x, "the report and the recording name the same file"},
        {"--report " + x + " --frame-log " + file("sub/../x.json").string(),
         "the report and the frame log name the same file"},
        {"--record " + file("link.json").string() + " --report " + x, "the report and the recording name the same file"},
        {"--capture 1:" + file("a.bmp").string() + " --capture last:" + file("sub/../a.bmp").string(),
         "the capture '1:" + file("a.bmp").string() + "' and the capture 'last:"},
        {"--frame-log " + file("new.csv").string() + " --capture 2:" + file("./new.csv").string(),
         "the frame log and the capture '2:"},
        {"--input " + s + " --report " + s, "the report would write over the input script"},
        {"--input " + file("link.txt").string() + " --capture 1:" + s, "the capture '1:" + s + "' would write over"},
    };
    for (const case_t& c : cases) {
        const run_result result = run(short_run + " " + c.arguments + data());
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << "\n" << result.err;
        EXPECT_EQ(read_file(file("x.json")), "kept") << c.arguments;
        EXPECT_EQ(read_file(file("s.txt")), "1 tap UP\n") << c.arguments;
        EXPECT_FALSE(fs::exists(file("a.bmp")) || fs::exists(file("new.csv"))) << c.arguments;
    }
    // The null device takes any number of outputs.
    const run_result null =
        run(short_run + " --report /dev/null --record /dev/null --frame-log /dev/null --capture 1:/dev/null" + data());
    EXPECT_EQ(null.status, 0) << null.err;
}

TEST_F(run_outputs_test, pipes_and_devices_take_outputs_without_blocking_or_an_early_end)
{
    // Standard output, a process substitution's pipe, and a named pipe with
    // a reader: each is opened once and kept open, so its reader neither
    // sees an early end of file nor leaves the program waiting.
    const run_result to_stdout = run(short_run + " --report /dev/stdout" + data());
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out.rfind("{\"frames\": 3, \"ended_by\": \"frame_limit\"", 0), 0u) << to_stdout.out;

    const std::string program = "timeout 60 \"$TARNWICK\" " + short_run + data();
    const run_result substituted =
        run_in_bash(program + " --report >(cat >substituted.json) --frame-log >(cat >substituted.csv); status=$?\n"
                    "for _ in $(seq 100); do [ -s substituted.csv ] && [ -s substituted.json ] && break; sleep 0.1; done\n"
                    "exit $status");
    EXPECT_EQ(substituted.status, 0) << substituted.err;
    EXPECT_EQ(read_file(file("substituted.json")).rfind("{\"frames\": 3,", 0), 0u) << substituted.err;

    // Each reader is waited for until it sleeps in its open of the pipe, where
    // it already counts as the pipe's reader: a program started before that
    // would rightly find that nobody reads.
    const run_result named = run_in_bash("mkfifo report.fifo log.fifo\n"
                                         "cat report.fifo >named.json & report_reader=$!\n"
                                         "cat log.fifo >named.csv & log_reader=$!\n"
                                         "for reader in $report_reader $log_reader; do\n"
                                         "  for _ in $(seq 400); do\n"
                                         "    [ \"$(cat /proc/$reader/comm)\" = cat ] && grep -q '^State:.*S' /proc/$reader/status && break\n"
                                         "    sleep 0.05\n"
                                         "  done\n"
                                         "done\n" +
                                         program + " --report report.fifo --frame-log log.fifo; status=$?\n"
                                                   "# A run that failed may never have opened a pipe, whose reader\n"
                                                   "# would then wait for a writer for ever.\n"
                                                   "[ $status -eq 0 ] || kill $report_reader $log_reader 2>/dev/null\n"
                                                   "wait $report_reader $log_reader\n"
                                                   "exit $status");
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(read_file(file("named.json")).rfind("{\"frames\": 3,", 0), 0u) << named.err;
    for (const char* log : {"substituted.csv", "named.csv"}) {
        const std::string text = read_file(file(log));
        EXPECT_TRUE(whole_frame_log(text)) << log;
        EXPECT_EQ(lines_of(text).size(), 4u) << log << ": the header and three frames";
    }

    // Nobody reads this one: refused at once, before the run.
    const run_result unread = run_in_bash("mkfifo unread.fifo\n" + program + " --record unread.fifo");
    EXPECT_EQ(unread.status, 1) << unread.err;
    EXPECT_NE(unread.err.find("cannot write recording '"), std::string::npos) << unread.err;
    EXPECT_NE(unread.err.find("unread.fifo': is a named pipe that nobody reads"), std::string::npos) << unread.err;
}

TEST_F(run_outputs_test, a_failed_write_is_named_and_the_rest_still_written)
{
    // /dev/full takes every open and refuses every write. A numbered capture
    // that fails leaves the final capture and the report written, and the
    // run's status says that something was lost.
    const std::string common = short_run + data() + " --capture last:" + file("last.bmp").string();
    const run_result capture = run(common + " --capture 1:/dev/full --report " + file("r.json").string());
    EXPECT_EQ(capture.status, 1);
    EXPECT_NE(capture.err.find("cannot write capture '/dev/full': No space left on device"), std::string::npos)
        << capture.err;
    EXPECT_EQ(read_file(file("last.bmp")).size(), 54u + 640 * 480 * 3);
    EXPECT_EQ(read_file(file("r.json")).rfind("{\"frames\": 3,", 0), 0u);

    for (const char* output : {"--report", "--record", "--frame-log"}) {
        fs::remove(file("last.bmp"));
        const run_result failed = run(common + " " + output + " /dev/full");
        EXPECT_EQ(failed.status, 1) << output;
        EXPECT_NE(failed.err.find("/dev/full': No space left on device"), std::string::npos) << output << failed.err;
        EXPECT_EQ(read_file(file("last.bmp")).size(), 54u + 640 * 480 * 3) << output;
    }
}

TEST_F(run_outputs_test, a_report_and_a_capture_replace_their_files_whole)
{
    // Written under a temporary name and renamed over the old file: a reader
    // that opened the old file still reads it whole, the name gives the new
    // one whole, and no temporary file is left behind.
    write("r.json", "the old report");
    write("f.bmp", "the old picture");
    std::ifstream old_report(file("r.json"), std::ios::binary), old_picture(file("f.bmp"), std::ios::binary);
    const run_result result =
        run(short_run + data() + " --report " + file("r.json").string() + " --capture 1:" + file("f.bmp").string());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old_report), {}), "the old report");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old_picture), {}), "the old picture");
    EXPECT_EQ(read_file(file("r.json")).rfind("{\"frames\": 3,", 0), 0u);
    EXPECT_EQ(read_file(file("f.bmp")).size(), 54u + 640 * 480 * 3);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "err.txt", "f.bmp", "out.txt", "r.json"}));
}

TEST_F(run_outputs_test, a_signal_ends_the_run_after_its_frame_with_128_and_its_number)
{
    // The run ends as after Escape: the frame finishes, every output is
    // written, the report names the signal and the last frame, and the exit
    // status is the one a shell expects of a program that a signal ended.
    struct case_t {
        const char* signal;
        int status;
    };
    for (const case_t c : {case_t{"TERM", 143}, {"HUP", 129}, {"INT", 130}}) {
        for (const char* name : {"r.json", "log.csv", "rec.txt"}) fs::remove(file(name));
        const run_result result = run_in_bash(
            "\"$TARNWICK\" --headless --no-sleep --seed 1 --frames 100000000" + data() +
            " --report r.json --frame-log log.csv --record rec.txt &\n"
            "pid=$!\n"
            "for _ in $(seq 600); do [ \"$(wc -l <log.csv 2>/dev/null || echo 0)\" -gt 10 ] && break; sleep 0.05; done\n"
            "before=$(wc -l <log.csv)\n"
            "sleep 1.5\n"
            "echo \"the frame log grew from $before to $(wc -l <log.csv) lines in 1.5 s\"\n"
            "kill -" + c.signal + " $pid\n"
            "wait $pid");
        EXPECT_EQ(result.status, c.status) << c.signal << ": " << result.err;
        const std::string report = read_file(file("r.json"));
        EXPECT_NE(report.find(std::string("\"ended_by\": \"signal\", \"signal\": \"SIG") + c.signal + "\""),
                  std::string::npos)
            << report;
        const int last_frame = report_number(report, "\"last_frame\": ");
        EXPECT_GT(last_frame, 0) << report;
        EXPECT_EQ(report_number(report, "\"frame_counter\": "), last_frame + 1) << report;
        const std::string log = read_file(file("log.csv"));
        EXPECT_TRUE(whole_frame_log(log));
        EXPECT_EQ(lines_of(log).size(), size_t(last_frame) + 2) << "every frame's line";
        // Streamed once a second: the log grew while the run went on, and the
        // recording has a comment line a flush, a second apart.
        std::smatch grown;
        ASSERT_TRUE(std::regex_search(result.out, grown, std::regex(R"(grew from (\d+) to (\d+) lines)"))) << result.out;
        EXPECT_GT(std::stoi(grown[2]), std::stoi(grown[1])) << result.out;
        const std::string recording = read_file(file("rec.txt"));
        const double seconds = std::stod(report.substr(report.find("\"wall_seconds\": ") + 16));
        int flushes = 0;
        for (const std::string& line : lines_of(recording)) flushes += line.rfind("# complete", 0) == 0;
        EXPECT_LE(flushes, int(seconds) + 2) << seconds << " s";
        const std::string last_line = "# complete through frame " + std::to_string(last_frame) +
                                      ": replay with --frames " + std::to_string(last_frame + 1) + "\n";
        EXPECT_EQ(lines_of(recording).back(), last_line);
    }
}

TEST_F(run_outputs_test, a_run_killed_at_any_moment_leaves_a_recording_that_replays_and_a_whole_frame_log)
{
    // The soak's script through every binding, killed without warning at a
    // moment of its own: the recording, replayed to the frame its last
    // comment names, gives the state the script itself gives at that frame,
    // and every line of the frame log is whole.
    const std::string script = file("soak.txt").string();
    ASSERT_EQ(std::system((std::string(SOAK_SCRIPT_EXE) + " 5 30000 >" + script).c_str()), 0);
    const std::string world = " --data " + std::string(TARNWICK_DATA);
    const run_result killed = run_in_bash(
        "\"$TARNWICK\" --headless --no-sleep --seed 5 --frames 30000 --input soak.txt --record rec.txt --frame-log log.csv" +
            world +
        " &\n"
        "pid=$!\n"
        "for _ in $(seq 600); do grep -q '^# complete' rec.txt 2>/dev/null && break; sleep 0.05; done\n"
        "sleep $((RANDOM % 3)).$((RANDOM % 10))$((RANDOM % 10))\n"
        "kill -9 $pid\n"
        "wait $pid\n"
        "status=$?\n"
        "echo \"killed at $(wc -l <log.csv) frame-log lines\"\n"
        "exit $status");
    ASSERT_EQ(killed.status, 128 + 9) << killed.err;
    std::cout << killed.out;
    const std::string recording = read_file(file("rec.txt"));
    // The last comment line names the frame to replay to. Found by a plain
    // search: a regular expression over the whole recording recurses once a
    // character and overflows the stack on a long one.
    const std::string mark = "replay with --frames ";
    const size_t last = recording.rfind(mark);
    ASSERT_NE(last, std::string::npos) << recording.substr(0, 300);
    const std::string frames = recording.substr(last + mark.size(), recording.find('\n', last) - last - mark.size());
    ASSERT_FALSE(frames.empty());
    ASSERT_EQ(frames.find_first_not_of("0123456789"), std::string::npos) << frames;
    const std::string common = "--headless --no-sleep --seed 5 --frames " + frames + world;
    const run_result replay = run(common + " --input " + file("rec.txt").string() + " --report " +
                                  file("replay.json").string() + " --capture last:" + file("replay.bmp").string());
    ASSERT_EQ(replay.status, 0) << replay.err;
    const run_result original = run(common + " --input " + script + " --report " + file("original.json").string() +
                                    " --capture last:" + file("original.bmp").string());
    ASSERT_EQ(original.status, 0) << original.err;
    EXPECT_EQ(without_timing(read_file(file("replay.json"))), without_timing(read_file(file("original.json"))))
        << "replayed to frame " << frames;
    EXPECT_TRUE(read_file(file("replay.bmp")) == read_file(file("original.bmp"))) << "the last frames differ";
    EXPECT_TRUE(whole_frame_log(read_file(file("log.csv"))));
    EXPECT_GE(lines_of(read_file(file("log.csv"))).size(), std::stoul(frames)) << "flushed with the recording";
}

TEST_F(run_outputs_test, the_recording_comment_keeps_control_characters_on_its_line)
{
    // A data folder whose name holds a line break and a backslash: written
    // as \x0A and \\, the comment stays one line and adds no event.
    const run_result result = run_in_bash("mkdir -p $'da\\nta\\\\x'\n\"$TARNWICK\" " + short_run +
                                          " --data $'da\\nta\\\\x' --record rec.txt");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = lines_of(read_file(file("rec.txt")));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "# tarnwick input recording: seed 1, data da\\x0Ata\\\\x, build WIN32TARNWICK001EMBERVALER001UC006\n");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].rfind("# complete through frame ", 0) == 0 || lines[i].rfind("0 cursor ", 0) == 0)
            << lines[i];
    const run_result replay = run(short_run + data() + " --input " + file("rec.txt").string());
    EXPECT_EQ(replay.status, 0) << replay.err;
}

TEST_F(run_outputs_test, the_report_says_how_the_run_ended)
{
    write("escape.txt", "4 tap ESCAPE\n");
    struct case_t {
        std::string arguments;
        std::string ending;
    };
    const case_t cases[] = {{"--frames 3", "\"ended_by\": \"frame_limit\", \"signal\": null, \"last_frame\": 2,"},
                            {"--input " + file("escape.txt").string(),
                             "\"ended_by\": \"escape\", \"signal\": null, \"last_frame\": 4,"}};
    for (const case_t& c : cases) {
        const run_result result =
            run("--headless --no-sleep " + c.arguments + data() + " --report " + file("r.json").string());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(read_file(file("r.json")).find(c.ending), std::string::npos) << read_file(file("r.json"));
    }
}
