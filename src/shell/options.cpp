/*
 * Turns the command line into a run_options record. parse_options walks argv once, from the second
 * element on, and matches each word against the known options. Where an option needs a value it
 * takes the following word, and it stops at the first problem with a message in error.
 * parse_number and parse_capture are the strict readers of numeric and capture values. usage_text
 * supplies the help text printed for --help and after an error.
 */
#include "shell/options.h"

#include <charconv>
#include <cstring>

namespace {

// The text is accepted only when from_chars consumes all of it. "12" gives 12, while "12x", " 12",
// "+12", an empty string or an out-of-range value all fail.
template <class T> bool parse_number(const std::string& text, T& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, failure] = std::from_chars(first, last, value);
    return !text.empty() && failure == std::errc{} && end == last;
}

bool parse_capture(const std::string& text, capture_request& capture)
{
    const size_t colon = text.find(':');
    // A missing colon, or nothing after it, is rejected, so "10:" fails. The file is everything
    // after the first colon, so "5:a:b.bmp" writes to "a:b.bmp".
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    capture.file = text.substr(colon + 1);
    capture.frame = 0;
    // "last" selects the final frame and leaves frame at 0. Any other prefix must be a
    // non-negative whole number, so "-3:x.bmp" and "lastx:y.bmp" fail.
    capture.last = text.substr(0, colon) == "last";
    return capture.last || (parse_number(text.substr(0, colon), capture.frame) && capture.frame >= 0);
}

}  // namespace

const char* usage_text()
{
    return "usage: tarnwick [options]\n"
           "  --headless          no visible window (needs --frames or an --input script that\n"
           "                      presses ESCAPE)\n"
           "  --frames N          end the run after N frames\n"
           "  --input FILE        replace the keyboard and mouse by a script of timed events\n"
           "  --capture N:FILE    write the framebuffer of frame N to FILE as a BMP (repeatable);\n"
           "                      N may be 'last', the run's final frame\n"
           "  --report FILE       write a JSON report of the run at shutdown\n"
           "  --record FILE       write the run's keys and cursor as an input script that replays it\n"
           "  --frame-log FILE    write one CSV line per frame: frame, milliseconds, paused, window\n"
           "  --no-sleep          count the fixed pauses but do not sleep them\n"
           "  --seed S            use S instead of the clock for the run's random numbers\n"
           "  --data DIR          the folder that holds map/ and the bmp_* folders\n"
           "  --help              print this text\n";
}

parse_outcome parse_options(int argc, const char* const* argv, run_options& options, std::string& error)
{
    // Every field is reset first, so values from an earlier call never carry into this one.
    options = run_options{};
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Consumes the next argument as this option's value by advancing i, so the loop skips it;
        // at the end of argv it sets error instead. A following word that starts with "--" is
        // still taken as the value, so "--input --frames" names a script called "--frames".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        // --help returns at once, whatever options came before it, and the arguments after it are
        // never examined.
        if (option == "--help") return parse_outcome::help;
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--no-sleep") {
            options.no_sleep = true;
        } else if (option == "--frames") {
            if (!value(text)) return parse_outcome::usage_error;
            // "--frames 0" and "--frames 2.5" are usage errors. A later --frames overrides an
            // earlier one.
            if (!parse_number(text, options.frames) || options.frames < 1) {
                error = "--frames needs a whole number of at least 1, not '" + text + "'";
                return parse_outcome::usage_error;
            }
        } else if (option == "--input") {
            if (!value(options.input_file)) return parse_outcome::usage_error;
        } else if (option == "--capture") {
            capture_request capture;
            if (!value(text)) return parse_outcome::usage_error;
            if (!parse_capture(text, capture)) {
                error = "--capture needs FRAME:FILE or last:FILE, not '" + text + "'";
                return parse_outcome::usage_error;
            }
            // Each --capture appends a request, so one run can write several frames, including the
            // last.
            options.captures.push_back(capture);
        } else if (option == "--report") {
            if (!value(options.report_file)) return parse_outcome::usage_error;
        } else if (option == "--record") {
            if (!value(options.record_file)) return parse_outcome::usage_error;
        } else if (option == "--frame-log") {
            if (!value(options.frame_log_file)) return parse_outcome::usage_error;
        } else if (option == "--seed") {
            if (!value(text)) return parse_outcome::usage_error;
            // The seed parses into uint32_t, so "4294967296" fails as out of range and "-1" fails
            // as well.
            if (!parse_number(text, options.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + text + "'";
                return parse_outcome::usage_error;
            }
            options.has_seed = true;
        } else if (option == "--data") {
            if (!value(options.data_folder)) return parse_outcome::usage_error;
            // An empty argument such as "" is refused here, because an empty data_folder already
            // means the usual lookup.
            if (options.data_folder.empty()) {
                error = "--data needs a folder";
                return parse_outcome::usage_error;
            }
        } else {
            // Any word that matches no option, including a stray value, ends parsing with this
            // message.
            error = "unknown option '" + option + "'";
            return parse_outcome::usage_error;
        }
    }
    return parse_outcome::run;
}
