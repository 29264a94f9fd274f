// Writes a seeded random input script that works every binding of the
// program for a long run: soak_script SEED FRAMES > script.txt
//
// Each stretch of frames picks one activity: the camera and level keys, the
// selection keys, mouse orders and selections anywhere in the view, the
// panel, the A key, the step periods, the zoom keys and the window move, a
// console command (teleports to every extreme, edits at the edges of a level
// and on the last level, the screensaver, random words), or a walk in the 3D
// view across cells, levels and the edge of the world. The script never
// presses Escape; the run's --frames ends it. Before frame 5,000 and before
// the end it rests in the 3D view.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere.
struct random_source {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    template <class T> const T& pick(const std::vector<T>& items) { return items[size_t(below(int(items.size())))]; }
};

struct script_writer {
    std::string text;
    void event(int frame, const std::string& what) { text += std::to_string(frame) + " " + what + "\n"; }
    void hold(int frame, int frames, const std::string& key)
    {
        event(frame, "press " + key);
        event(frame + frames, "release " + key);
    }
};

// Numbers a teleport may be given: the clamps' edges, past them, and any.
std::string teleport_number(random_source& random, int limit)
{
    switch (random.below(6)) {
    case 0: return "0";
    case 1: return "1";
    case 2: return std::to_string(limit - 2);
    case 3: return std::to_string(limit - 1);
    case 4: return std::to_string(random.between(limit, 99999));
    default: return std::to_string(random.below(limit));
    }
}

std::string console_command(random_source& random)
{
    static const std::vector<std::string> edits = {"corner1",     "env4block",   "env4grass",        "env4dirt",
                                                   "env4emptyx1", "env4emptyy1", "screensavertoggle"};
    switch (random.below(5)) {
    case 0:
    case 1:
        return "env4teleport " + teleport_number(random, 1024) + " " + teleport_number(random, 1024) + " " +
               teleport_number(random, 180);
    case 2: {
        // An edit at the edge of the level or on the last level, after a teleport there.
        const std::string x = random.below(2) ? "1022" : "1";
        const std::string y = random.below(2) ? "1022" : "1";
        const std::string level = random.below(2) ? "178" : std::to_string(random.between(2, 178));
        return "env4teleport " + x + " " + y + " " + level;
    }
    case 3: return random.pick(edits);
    default: {
        std::string word;
        const int letters = random.between(1, 12);
        for (int i = 0; i < letters; ++i) word += char(random.below(3) ? 'a' + random.below(26) : '0' + random.below(10));
        return word + (random.below(2) ? " " + std::to_string(random.below(100000)) : "");
    }
    }
}

// One activity starting at the frame; returns the frames it takes.
int activity(script_writer& out, random_source& random, int frame)
{
    static const std::vector<std::string> arrows = {"LEFT", "RIGHT", "UP", "DOWN"};
    static const std::vector<std::string> one_key = {"ADD", "SUBTRACT", "OEM_4", "OEM_6", "N", "A",
                                                     "1",   "2",        "3",     "M"};
    static const std::vector<std::string> zooms = {"F1", "F2", "F3", "F4"};
    const auto cursor = [&](int at) {
        out.event(at, "cursor " + std::to_string(random.between(-20, 660)) + " " + std::to_string(random.between(-20, 500)));
    };
    switch (random.below(9)) {
    case 0: {  // the camera, several arrows at once
        const int frames = random.between(5, 60);
        for (const std::string& arrow : arrows)
            if (random.below(2)) out.hold(frame, frames, arrow);
        return frames + 1;
    }
    case 1:  // a key of its own
        out.event(frame, "tap " + random.pick(one_key));
        return 2;
    case 2:  // mouse orders and selections anywhere
        for (int i = 0; i < 4; ++i) {
            cursor(frame + 2 * i);
            out.event(frame + 2 * i, random.below(2) ? "tap RBUTTON" : "tap LBUTTON");
        }
        return 9;
    case 3:  // a window re-creation
        out.event(frame, "tap " + random.pick(zooms));
        return 3;
    case 4: {  // a console command
        out.event(frame, "tap TAB");
        const std::string command = console_command(random);
        out.event(frame + 1, "type " + command);
        const int typed = frame + 2 + int(command.size());
        out.event(typed, "tap RETURN");
        out.event(typed + 1, "tap TAB");
        return int(command.size()) + 5;
    }
    case 5:  // the overworld view again
        out.event(frame, "tap F6");
        return 2;
    default: {  // a walk in the 3D view, with the view turned now and then
        const int frames = random.between(20, 200);
        out.event(frame, "tap F5");
        for (int at = frame + 1; at < frame + frames; at += random.between(10, 40)) {
            cursor(at);
            out.event(at, "tap MBUTTON");
        }
        out.hold(frame + 2, frames, random.below(3) ? "LBUTTON" : "Z");
        if (random.below(3) == 0) out.hold(frame + 2, frames / 2, "ADD");
        return frames + 4;
    }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: soak_script SEED FRAMES\n");
        return 2;
    }
    random_source random{std::strtoull(argv[1], nullptr, 10)};
    const int frames = std::atoi(argv[2]);
    script_writer out;
    out.text = "# soak script, seed " + std::string(argv[1]) + ", " + std::to_string(frames) + " frames\n";
    // The run rests in a fresh 3D view, every key up, for the last frames
    // before frame 5,000 and before its end, so that the memory at those two
    // frames compares like with like (the 3D view's memory depends the least
    // on what was shown before).
    const int settle_before = 5000;
    const int rest = 150;
    const int longest_activity = 210;
    for (int frame = 1; frame < frames - rest - longest_activity;) {
        if (frame >= settle_before - rest - longest_activity && frame < settle_before + 10) {
            out.event(settle_before - rest, "tap F5");
            frame = settle_before + 10;
            continue;
        }
        frame += activity(out, random, frame) + random.below(5);
    }
    out.event(frames - rest, "tap F5");
    std::fputs(out.text.c_str(), stdout);
    return 0;
}
