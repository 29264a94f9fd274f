// Writes the program's default data into a folder: bmp_*/ with every picture
// of the image manifest and map/8.overworld. The pixel art is read from the
// art folder, the one beside these sources unless another is named.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "art.h"
#include "assets/image_sets.h"
#include "make_data.h"
#include "shell/run_record.h"

namespace {

// The canvas as the bottom-up RGBA rows the BMP writer takes.
std::vector<uint8_t> bottom_up_rgba(const canvas& picture)
{
    // Four bytes a pixel; output row y takes canvas row height - 1 - y, so a 2-row canvas writes
    // its bottom row first.
    std::vector<uint8_t> rgba(size_t(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const rgb colour = picture.get(x, picture.height - 1 - y);
            uint8_t* pixel = &rgba[(size_t(y) * picture.width + x) * 4];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = 255;
        }
    return rgba;
}

bool write_picture(const std::filesystem::path& root, const image_entry& entry)
{
    const canvas picture = draw_picture(entry.folder, entry.name);
    // A width of 6, for example, is refused before anything is written, and write_world then stops
    // at that entry.
    if (picture.width % 4 != 0) {
        std::fprintf(stderr, "make_data: %s/%s is %d wide; rows would need padding\n", entry.folder,
                     entry.name, picture.width);
        return false;
    }
    const std::filesystem::path path = root / image_relative_path(entry);
    return write_bmp_file(path.string(), bottom_up_rgba(picture).data(), picture.width, picture.height);
}

bool write_map(const std::filesystem::path& root)
{
    const std::vector<uint8_t> levels = make_overworld_levels();
    // bool(out) turns false when either the open or the write fails.
    std::ofstream out(root / "map" / "8.overworld", std::ios::binary);
    out.write(reinterpret_cast<const char*>(levels.data()), std::streamsize(levels.size()));
    return bool(out);
}

int write_world(const std::filesystem::path& root)
{
    std::error_code error;
    std::set<std::string> written;
    for (const image_entry& entry : image_manifest) {
        // Several manifest entries can name one file; only the first of them is drawn and written.
        if (!written.insert(image_relative_path(entry)).second) continue;
        // The error is not examined; the write that follows decides success.
        std::filesystem::create_directories(root / entry.folder, error);
        if (!write_picture(root, entry)) {
            std::fprintf(stderr, "make_data: cannot write %s\n", image_relative_path(entry).c_str());
            return 1;
        }
    }
    std::filesystem::create_directories(root / "map", error);
    if (!write_map(root)) {
        std::fprintf(stderr, "make_data: cannot write map/8.overworld\n");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_data FOLDER [ART_FOLDER]\n");
        return 2;
    }
    // The second argument, when given, replaces DEFAULT_WORLD_ART; it is set before write_world
    // because load_art builds its paths from it.
    set_art_folder(argc == 3 ? argv[2] : DEFAULT_WORLD_ART);
    // art_error and other exceptions from drawing end the run with status 1 and their message,
    // while a usage fault gives 2.
    try {
        return write_world(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_data: %s\n", error.what());
        return 1;
    }
}
