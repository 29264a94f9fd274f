#include "png_writer.h"

#include <array>
#include <cstdlib>
#include <fstream>

namespace {

using bytes = std::vector<uint8_t>;

// Bits are packed from the least significant end, as deflate wants.
struct bit_writer {
    bytes out;
    uint32_t buffer = 0;
    int count = 0;
    void put(uint32_t value, int bits)
    {
        buffer |= value << count;
        count += bits;
        while (count >= 8) {
            out.push_back(uint8_t(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    // Huffman codes go most significant bit first.
    void put_code(uint32_t code, int bits)
    {
        uint32_t reversed = 0;
        for (int i = 0; i < bits; ++i) reversed |= ((code >> i) & 1u) << (bits - 1 - i);
        put(reversed, bits);
    }
    void finish()
    {
        if (count > 0) out.push_back(uint8_t(buffer));
        buffer = 0;
        count = 0;
    }
};

// The fixed literal/length code of deflate.
void put_symbol(bit_writer& bits, int symbol)
{
    if (symbol < 144) bits.put_code(0x30u + uint32_t(symbol), 8);
    else if (symbol < 256) bits.put_code(0x190u + uint32_t(symbol - 144), 9);
    else if (symbol < 280) bits.put_code(uint32_t(symbol - 256), 7);
    else bits.put_code(0xC0u + uint32_t(symbol - 280), 8);
}

constexpr std::array<int, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distance_base = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                               33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distance_extra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void put_match(bit_writer& bits, int length, int distance)
{
    int l = 28;
    while (length_base[size_t(l)] > length) --l;
    put_symbol(bits, 257 + l);
    bits.put(uint32_t(length - length_base[size_t(l)]), length_extra[size_t(l)]);
    int d = 29;
    while (distance_base[size_t(d)] > distance) --d;
    bits.put_code(uint32_t(d), 5);
    bits.put(uint32_t(distance - distance_base[size_t(d)]), distance_extra[size_t(d)]);
}

// One final block of fixed codes; greedy matches found through hash chains.
bytes deflate(const bytes& data)
{
    constexpr int window = 32768, max_length = 258, max_chain = 128;
    constexpr uint32_t hash_size = 1u << 15;
    std::vector<int32_t> head(hash_size, -1), previous(data.size(), -1);
    const auto hash_at = [&](size_t i) {
        return (uint32_t(data[i]) << 10 ^ uint32_t(data[i + 1]) << 5 ^ uint32_t(data[i + 2])) & (hash_size - 1);
    };
    const auto insert = [&](size_t i) {
        if (i + 2 >= data.size()) return;
        const uint32_t h = hash_at(i);
        previous[i] = head[h];
        head[h] = int32_t(i);
    };
    bit_writer bits;
    bits.put(1, 1);  // the last block
    bits.put(1, 2);  // fixed codes
    size_t i = 0;
    while (i < data.size()) {
        int best_length = 0, best_distance = 0;
        if (i + 2 < data.size()) {
            int32_t candidate = head[hash_at(i)];
            for (int chain = 0; candidate >= 0 && chain < max_chain; ++chain, candidate = previous[size_t(candidate)]) {
                const size_t distance = i - size_t(candidate);
                if (distance > size_t(window)) break;
                int length = 0;
                while (length < max_length && i + size_t(length) < data.size() &&
                       data[size_t(candidate) + size_t(length)] == data[i + size_t(length)])
                    ++length;
                if (length > best_length) {
                    best_length = length;
                    best_distance = int(distance);
                }
            }
        }
        if (best_length >= 3) {
            put_match(bits, best_length, best_distance);
            for (int k = 0; k < best_length; ++k) insert(i + size_t(k));
            i += size_t(best_length);
        } else {
            put_symbol(bits, data[i]);
            insert(i);
            ++i;
        }
    }
    put_symbol(bits, 256);
    bits.finish();
    return bits.out;
}

uint32_t adler32(const bytes& data)
{
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

uint32_t crc32(const bytes& data)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t byte : data) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put_big_endian(bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void put_chunk(bytes& png, const char* type, const bytes& body)
{
    put_big_endian(png, uint32_t(body.size()));
    bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put_big_endian(png, crc32(typed));
}

int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Each row with the filter (none, sub, up, average, Paeth) whose residues,
// read as signed bytes, sum smallest.
bytes filtered_rows(const png_picture& pic)
{
    const size_t stride = size_t(pic.width) * 3;
    bytes out;
    bytes zero_row(stride, 0);
    for (int y = 0; y < pic.height; ++y) {
        const uint8_t* row = pic.rgb.data() + stride * size_t(y);
        const uint8_t* above = y > 0 ? row - stride : zero_row.data();
        bytes best;
        long best_cost = -1;
        uint8_t best_filter = 0;
        for (uint8_t filter = 0; filter < 5; ++filter) {
            bytes line(stride);
            long cost = 0;
            for (size_t i = 0; i < stride; ++i) {
                const int a = i >= 3 ? row[i - 3] : 0, b = above[i], c = i >= 3 ? above[i - 3] : 0;
                const int predicted = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : paeth(a, b, c);
                line[i] = uint8_t(row[i] - predicted);
                cost += std::abs(int(int8_t(line[i])));
            }
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best = line;
                best_filter = filter;
            }
        }
        out.push_back(best_filter);
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

}  // namespace

bytes png_of(const png_picture& pic)
{
    bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bytes header;
    put_big_endian(header, uint32_t(pic.width));
    put_big_endian(header, uint32_t(pic.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    put_chunk(png, "IHDR", header);
    const bytes raw = filtered_rows(pic);
    bytes zlib = {0x78, 0x01};
    const bytes compressed = deflate(raw);
    zlib.insert(zlib.end(), compressed.begin(), compressed.end());
    put_big_endian(zlib, adler32(raw));
    put_chunk(png, "IDAT", zlib);
    put_chunk(png, "IEND", {});
    return png;
}


bool write_png(const std::string& path, const png_picture& picture)
{
    const bytes png = png_of(picture);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(out);
}
