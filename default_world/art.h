#pragma once
// Pixel art read from the art folder: one text file a picture, one line a row
// of symbols, each row written between two '|' so that a row of spaces (an
// overlay's "leave as it is") survives editors that trim lines. Lines that
// begin with '#' are comments. What a symbol means is up to the code that
// paints the art; a file that cannot be read, or is not such rows, stops the
// generator with the file and line named.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct art {
    std::string file;               // the path, for messages
    std::vector<std::string> rows;  // the symbols of each row, all of one width
    std::vector<int> lines;         // the line of the file each row is on

    int width() const { return int(rows.front().size()); }
    int height() const { return int(rows.size()); }
    // Rows first .. first + count - 1 of the art, their lines kept.
    art rows_from(int first, int count) const;
};

// A fault in an art file, or a use of one that does not fit; what() names the
// file and line.
class art_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the art files are read from.
void set_art_folder(const std::filesystem::path& folder);
// The art in ART_FOLDER/name.txt, read once and kept.
const art& load_art(std::string_view name);
// Throws unless the art is width x height.
void require_size(const art& picture, int width, int height);
// Throws naming the first symbol of the art that is not one of `allowed`.
void require_symbols(const art& picture, std::string_view allowed);
// Throws naming the file, the line of the row and what is wrong.
[[noreturn]] void art_fault(const art& picture, int row, const std::string& what);
