// What the real-window tests need of the X server beyond xdotool.
//
//   x_window shows WINDOW CAPTURE.bmp ZOOM
//       What the window shows, read back from the X server, against the
//       program's own capture of a frame: every pixel of the status lines'
//       yellow in the top 40 rows of the capture (the build banner and the
//       web address, the same in every frame) must show as a ZOOM x ZOOM block
//       of that yellow at its place in the window, row 0 of the capture at the
//       window's bottom. Exit status 0 when every such pixel is there and there
//       are at least 100 of them.
//   x_window close WINDOW
//       Asks the window to close, as a window manager's close button does
//       (the WM_DELETE_WINDOW message).
//   x_window find TITLE
//       Prints the number of a viewable window titled TITLE (at any depth of
//       the window tree) and exits with status 0, or exits with status 1 when
//       there is none. Dialogs such as SDL's message boxes are found here,
//       where a search through the window manager's names misses them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct capture {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    // Red, green, blue of pixel (x, y), y up from the bottom row.
    const uint8_t* pixel(int x, int y) const
    {
        const size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
        return bytes.data() + 54 + row * size_t(y) + size_t(x) * 3;
    }
};

uint32_t little_endian(const std::vector<uint8_t>& data, size_t at)
{
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

bool read_capture(const char* path, capture& out)
{
    std::ifstream in(path, std::ios::binary);
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (out.bytes.size() < 54 || out.bytes[0] != 'B' || out.bytes[1] != 'M') return false;
    out.width = int(little_endian(out.bytes, 18));
    out.height = int(little_endian(out.bytes, 22));
    const size_t row = (size_t(out.width) * 3 + 3) & ~size_t(3);
    return out.width > 0 && out.height > 0 && out.bytes.size() >= 54 + row * size_t(out.height);
}

// The shift that brings a colour mask's lowest bit to bit 0, and its width.
void mask_shape(unsigned long mask, int& shift, int& bits)
{
    shift = 0;
    bits = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    while (mask & 1) mask >>= 1, ++bits;
}

uint8_t channel(unsigned long value, unsigned long mask)
{
    int shift = 0, bits = 0;
    mask_shape(mask, shift, bits);
    const unsigned long v = (value & mask) >> shift;
    return bits >= 8 ? uint8_t(v >> (bits - 8)) : uint8_t(v << (8 - bits));
}

int shows(Display* display, Window window, const char* capture_file, int zoom)
{
    capture frame;
    if (!read_capture(capture_file, frame) || zoom < 1) {
        std::fprintf(stderr, "x_window: cannot read %s\n", capture_file);
        return 2;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width != frame.width * zoom ||
        attributes.height != frame.height * zoom) {
        std::fprintf(stderr, "x_window: the window is not %d x %d\n", frame.width * zoom, frame.height * zoom);
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x_window: the window's pixels cannot be read\n");
        return 1;
    }
    int yellow = 0, shown = 0;
    for (int y = frame.height - 40; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* p = frame.pixel(x, y);
            if (!(p[2] == 255 && p[1] == 255 && p[0] == 0)) continue;
            ++yellow;
            bool block = true;
            for (int dy = 0; dy < zoom && block; ++dy) {
                for (int dx = 0; dx < zoom && block; ++dx) {
                    const unsigned long value =
                        XGetPixel(image, x * zoom + dx, attributes.height - 1 - (y * zoom + dy));
                    block = channel(value, image->red_mask) == 255 && channel(value, image->green_mask) == 255 &&
                            channel(value, image->blue_mask) == 0;
                }
            }
            shown += block;
        }
    }
    XDestroyImage(image);
    std::printf("x_window: %d of the capture's %d yellow pixels show in the window at zoom %d\n", shown, yellow,
                zoom);
    return yellow >= 100 && shown == yellow ? 0 : 1;
}

int ask_to_close(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(display, window, False, NoEventMask, &event)) return 1;
    XFlush(display);
    return 0;
}

// The first viewable window under parent, itself included, titled title.
Window titled(Display* display, Window parent, const char* title)
{
    // The name's bytes as they are: SDL writes its dialogs' names as UTF-8,
    // which XFetchName does not return.
    XTextProperty name{};
    XWindowAttributes attributes;
    const bool match = XGetWMName(display, parent, &name) && name.value && name.format == 8 &&
                       name.nitems == std::strlen(title) && std::memcmp(name.value, title, name.nitems) == 0 &&
                       XGetWindowAttributes(display, parent, &attributes) && attributes.map_state == IsViewable;
    if (name.value) XFree(name.value);
    if (match) return parent;
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = titled(display, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

int find(Display* display, const char* title)
{
    const Window window = titled(display, DefaultRootWindow(display), title);
    if (!window) return 1;
    std::printf("%lu\n", static_cast<unsigned long>(window));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 2 ? argv[1] : "";
    if (!((command == "shows" && argc == 5) || ((command == "close" || command == "find") && argc == 3))) {
        std::fprintf(stderr,
                     "usage: x_window shows WINDOW CAPTURE.bmp ZOOM | x_window close WINDOW | x_window find TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_window: no display\n");
        return 2;
    }
    const Window window = Window(std::strtoul(argv[2], nullptr, 0));
    const int status = command == "shows"   ? shows(display, window, argv[3], std::atoi(argv[4]))
                       : command == "close" ? ask_to_close(display, window)
                                            : find(display, argv[2]);
    XCloseDisplay(display);
    return status;
}
