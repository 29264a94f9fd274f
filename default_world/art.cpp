/*
 * Reads the art files and hands them out: load_art builds a path under the folder given to
 * set_art_folder, parses the file once with read_art and keeps the result in a map for the rest of
 * the run, so the folder must be set before the first load. Every check ends in art_error, whose
 * message starts with the file and, for a faulty row, the line it came from, which is why each art
 * keeps the file line of every row.
 */
#include "art.h"

#include <fstream>
#include <map>

namespace {

std::filesystem::path art_folder;

std::string at(const std::string& file, int line)
{
    return file + ":" + std::to_string(line) + ": ";
}

art read_art(const std::filesystem::path& path)
{
    art picture;
    picture.file = path.string();
    std::ifstream in(path);
    if (!in) throw art_error(picture.file + ": cannot read the art file");
    std::string text;
    // line counts every line of the file, comment lines included, so lines holds the number an
    // editor shows.
    for (int line = 1; std::getline(in, text); ++line) {
        // Dropped before the '|' checks so that files saved with CRLF endings still read.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (!text.empty() && text.front() == '#') continue;
        if (text.size() < 2 || text.front() != '|' || text.back() != '|')
            throw art_error(at(picture.file, line) + "a row is written between two '|'");
        std::string row = text.substr(1, text.size() - 2);
        if (row.empty()) throw art_error(at(picture.file, line) + "the row has no symbols");
        // Every row must match the first one's width, because width() reads only the first row.
        if (!picture.rows.empty() && row.size() != picture.rows.front().size())
            throw art_error(at(picture.file, line) + "the row has " + std::to_string(row.size()) +
                            " symbols, the first row " + std::to_string(picture.rows.front().size()));
        picture.rows.push_back(std::move(row));
        picture.lines.push_back(line);
    }
    if (picture.rows.empty()) throw art_error(picture.file + ": the art file has no rows");
    return picture;
}

}  // namespace

art art::rows_from(int first, int count) const
{
    art part{file, {}, {}};
    for (int row = first; row < first + count; ++row) {
        // at() throws std::out_of_range, not art_error, when first + count runs past the art's
        // height.
        part.rows.push_back(rows.at(size_t(row)));
        part.lines.push_back(lines.at(size_t(row)));
    }
    return part;
}

void set_art_folder(const std::filesystem::path& folder)
{
    art_folder = folder;
}

const art& load_art(std::string_view name)
{
    static std::map<std::string, art, std::less<>> loaded;
    // The std::less<> comparator lets a string_view be looked up without building a string; a file
    // that fails to read throws before emplace, so nothing is kept and the next load tries again.
    if (const auto found = loaded.find(name); found != loaded.end()) return found->second;
    const std::filesystem::path path = art_folder / (std::string(name) + ".txt");
    return loaded.emplace(std::string(name), read_art(path)).first->second;
}

void require_size(const art& picture, int width, int height)
{
    if (picture.width() != width || picture.height() != height)
        throw art_error(picture.file + ": the art is " + std::to_string(picture.width()) + " x " +
                        std::to_string(picture.height()) + ", its picture " + std::to_string(width) + " x " +
                        std::to_string(height));
}

void require_symbols(const art& picture, std::string_view allowed)
{
    for (int row = 0; row < picture.height(); ++row)
        for (char symbol : picture.rows[size_t(row)])
            if (allowed.find(symbol) == std::string_view::npos)
                art_fault(picture, row, std::string("the symbol '") + symbol + "' stands for no colour here");
}

void art_fault(const art& picture, int row, const std::string& what)
{
    throw art_error(at(picture.file, picture.lines.at(size_t(row))) + what);
}
