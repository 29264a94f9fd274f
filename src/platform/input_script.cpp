/*
 * Turns script text into a frame-sorted list of events, replays those events into held-key and
 * cursor state, and turns single events back into script lines for recordings. parse_input_script
 * reads line by line, expands type into taps, resolves key words through script_key_code,
 * stable-sorts by frame, then replays the result once through advance_script_to to set ends_run.
 * advance_script_to keeps a position in the sorted events and the last frame it applied, so
 * callers must pass frames that only grow; earlier or equal frames change nothing. script_key_name
 * and script_line spell keys the way script_key_code reads them, so a recorded line for a code in
 * 1..254 parses back to the same code.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <sstream>

#include "platform/platform.h"

namespace {

// A script key name and its code; the table is searched front to back in both directions, so the
// first entry with a given name or code wins.
struct named_key {
    const char* name;
    int32_t code;
};

constexpr named_key key_names[] = {
    {"LBUTTON", vk_lbutton}, {"RBUTTON", vk_rbutton}, {"MBUTTON", vk_mbutton},
    {"BACK", vk_back},       {"TAB", vk_tab},         {"RETURN", vk_return},
    {"SHIFT", vk_shift},     {"ESCAPE", vk_escape},   {"SPACE", vk_space},
    {"LEFT", vk_left},       {"UP", vk_up},           {"RIGHT", vk_right},
    {"DOWN", vk_down},       {"ADD", vk_add},         {"SUBTRACT", vk_subtract},
    {"OEM_4", vk_oem_4},     {"OEM_6", vk_oem_6},
};

// Goes through unsigned char because toupper on a negative char is undefined; this is what makes
// key names and actions case-insensitive.
std::string upper(std::string text)
{
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Accepts only text that is a whole decimal int32_t: from_chars fails on empty text, a leading '+'
// or space, or overflow, and the end check rejects trailing text such as '12x'.
bool parse_int(const std::string& text, int32_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, failure] = std::from_chars(first, last, value);
    return failure == std::errc{} && end == last;
}

// The key a console user would press for a typed character, and whether
// Shift goes with it; false for characters the console cannot type.
bool key_for_character(char c, int32_t& key, bool& shift)
{
    // Only letters, digits and space have keys: 'a' gives key 'A' without Shift, 'A' gives key 'A'
    // with Shift, and '7' gives key '7'.
    shift = c >= 'A' && c <= 'Z';
    if (c >= 'a' && c <= 'z')
        key = c - 'a' + 'A';
    else if (shift || (c >= '0' && c <= '9'))
        key = c;
    else if (c == ' ')
        key = vk_space;
    else
        return false;
    return true;
}

// A recording's text up to its last line break.
std::string whole_lines_of_recording(const std::string& text)
{
    // Text that does not start with the recording header, is empty, or ends in a line break is
    // parsed whole; a recording cut mid-line keeps its lines up to the last break, or nothing if
    // it has no break.
    if (text.rfind(recording_header, 0) != 0 || text.empty() || text.back() == '\n') return text;
    const size_t last_break = text.rfind('\n');
    return last_break == std::string::npos ? std::string() : text.substr(0, last_break + 1);
}

// Whether Escape is down in some frame as the script is played: a press or a
// tap that a release in the same frame takes back never is.
bool holds_escape(const input_script& script)
{
    // A fresh replay state; each call below applies every event of that frame at once, and later
    // calls for the same frame do nothing, so a press followed by a release in one frame leaves
    // Escape up.
    scripted_input played;
    played.script = script;
    for (const script_event& event : script.events) {
        advance_script_to(played, event.frame);
        if (played.held[vk_escape]) return true;
    }
    return false;
}

}  // namespace

int32_t script_key_code(const std::string& name)
{
    const std::string key = upper(name);
    for (const named_key& entry : key_names)
        if (key == entry.name) return entry.code;
    // 'F1' to 'F12' map by offset from vk_f1; 'F13' or 'F0' fall through to the checks below and
    // fail there.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        int32_t n = 0;
        if (parse_int(key.substr(1), n) && n >= 1 && n <= 12) return vk_f1 + n - 1;
    }
    // A single letter or digit is its own character code, so '7' names the digit key.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) return key[0];
    int32_t code = 0;
    // A decimal code needs at least two characters: '07' is code 7 while '7' is the digit key.
    if (key.size() > 1 && parse_int(key, code) && code >= 1 && code <= 254) return code;
    return 0;
}

std::string script_key_name(int32_t code)
{
    for (const named_key& entry : key_names)
        if (entry.code == code) return entry.name;
    // F-keys by offset from vk_f1: vk_f1 + 4 gives 'F5'.
    if (code >= vk_f1 && code < vk_f1 + 12) return "F" + std::to_string(code - vk_f1 + 1);
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, char(code));
    // A single digit would name the digit key: small codes take a leading zero.
    return code < 10 ? "0" + std::to_string(code) : std::to_string(code);
}

std::string script_line(const script_event& event)
{
    const std::string frame = std::to_string(event.frame);
    switch (event.action) {
    // Actions are written in lower case; the parser upper-cases them, so both spellings read back.
    case script_action::press: return frame + " press " + script_key_name(event.key);
    case script_action::release: return frame + " release " + script_key_name(event.key);
    case script_action::tap: return frame + " tap " + script_key_name(event.key);
    case script_action::cursor: return frame + " cursor " + std::to_string(event.x) + " " + std::to_string(event.y);
    }
    // Reached only for an action value outside the four enumerators; the line is then the bare
    // frame number, which the parser rejects as missing an action.
    return frame;
}

bool parse_input_script(const std::string& text, input_script& script, std::string& error)
{
    // The script is reset first, so after a failure it holds the events of the lines before the
    // bad one, with ends_run false.
    script = input_script{};
    std::istringstream lines(whole_lines_of_recording(text));
    std::string line;
    int line_number = 0;
    // line_number counts blank and comment lines too, so N in the message matches the file's own
    // line number.
    auto fail = [&](const std::string& what) {
        error = "input script line " + std::to_string(line_number) + ": " + what;
        return false;
    };
    while (std::getline(lines, line)) {
        ++line_number;
        // Drops a carriage return so that files with CRLF endings parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Everything from '#' on is comment, so the text of a type line also ends at a '#'.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frame_word, action;
        if (!(words >> frame_word)) continue;  // blank or comment only
        int32_t frame = 0;
        // A negative or non-numeric frame is rejected; '+5' fails as well, since from_chars takes
        // no plus sign.
        if (!parse_int(frame_word, frame) || frame < 0) return fail("bad frame number '" + frame_word + "'");
        if (!(words >> action)) return fail("missing action");
        action = upper(action);
        if (action == "TYPE") {
            std::string rest;
            std::getline(words, rest);
            // Spaces and tabs at the ends of the text are dropped and inner ones kept: '10 type Hi
            // there' taps eight characters on frames 10 through 17.
            size_t start = rest.find_first_not_of(" \t");
            if (start == std::string::npos) return fail("nothing to type");
            rest.erase(0, start);
            while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
            // One character a frame: the last one must still have a frame number.
            if (int64_t(frame) + int64_t(rest.size()) - 1 > std::numeric_limits<int32_t>::max())
                return fail("typing runs past the last frame number");
            for (size_t i = 0; i < rest.size(); ++i) {
                // The check above keeps this sum within int32_t.
                const int32_t at = int32_t(frame + int64_t(i));
                int32_t key = 0;
                bool shift = false;
                if (!key_for_character(rest[i], key, shift))
                    return fail(std::string("cannot type '") + rest[i] + "'");
                // Shift is tapped in the same frame, ahead of the letter, so both are down during
                // that frame only.
                if (shift) script.events.push_back({at, script_action::tap, vk_shift, 0, 0});
                script.events.push_back({at, script_action::tap, key, 0, 0});
            }
            continue;
        }
        if (action == "CURSOR") {
            std::string xw, yw, extra;
            int32_t x = 0, y = 0;
            // Cursor coordinates may be any int32_t, negative included; input.cpp clamps them to
            // the framebuffer when read.
            if (!(words >> xw >> yw) || !parse_int(xw, x) || !parse_int(yw, y))
                return fail("cursor needs two whole numbers");
            if (words >> extra) return fail("unexpected '" + extra + "'");
            script.events.push_back({frame, script_action::cursor, 0, x, y});
            continue;
        }
        script_action kind;
        if (action == "PRESS")
            kind = script_action::press;
        else if (action == "RELEASE")
            kind = script_action::release;
        else if (action == "TAP")
            kind = script_action::tap;
        else
            return fail("unknown action '" + action + "'");
        std::string key_word, extra;
        if (!(words >> key_word)) return fail("missing key");
        if (words >> extra) return fail("unexpected '" + extra + "'");
        const int32_t key = script_key_code(key_word);
        if (key == 0) return fail("unknown key '" + key_word + "'");
        script.events.push_back({frame, kind, key, 0, 0});
    }
    // stable_sort keeps file order within a frame, which decides the outcome: a press then a
    // release in one frame leaves the key up, the reverse leaves it down.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const script_event& a, const script_event& b) { return a.frame < b.frame; });
    // Replays the whole script once, so the cost grows with the number of events.
    script.ends_run = holds_escape(script);
    return true;
}

void advance_script_to(scripted_input& input, int32_t frame)
{
    // Repeated calls for the same frame change nothing, so a tap stays down through every poll of
    // its frame.
    if (frame <= input.applied_frame) return;
    // Taps from the previously applied frame end before this frame's events run, so a key tapped
    // again now is held again.
    for (int32_t key : input.tapped) input.held[key] = false;
    input.tapped.clear();
    const std::vector<script_event>& events = input.script.events;
    // The events are sorted by frame, so the walk stops at the first event beyond the frame and
    // resumes from there on the next call.
    while (input.next_event < events.size() && events[input.next_event].frame <= frame) {
        const script_event& event = events[input.next_event++];
        switch (event.action) {
        case script_action::press: input.held[event.key] = true; break;
        case script_action::release: input.held[event.key] = false; break;
        case script_action::cursor:
            input.cursor_x = event.x;
            input.cursor_y = event.y;
            break;
        case script_action::tap:
            // A tap from a frame already passed (the program paused) is over.
            if (event.frame < frame) break;
            input.held[event.key] = true;
            input.tapped.push_back(event.key);
            break;
        }
    }
    input.applied_frame = frame;
}
