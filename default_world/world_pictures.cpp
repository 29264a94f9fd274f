// The pictures of the world: terrain, dungeon rooms, structures, the cube
// textures of the 3D view, the cross and the title. Every picture is drawn
// here from fixed seeds; the small figures laid on them and the title's
// letters are pixel art read from art/world/ and art/title/.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "art.h"
#include "make_data.h"

namespace {

struct point {
    int x, y;
};

// The darkest shade any unkeyed picture uses: pure black is reserved.
constexpr rgb near_black{18, 16, 20};
// The outline of figures laid over a ground.
constexpr rgb outline_dark{36, 28, 30};

// A remainder that is never negative for a positive size, so coordinates wrap both ways: wrap(-1,
// 16) = ((-1 % 16) + 16) % 16 = 15, and wrap(17, 16) = 1.
int wrap(int value, int size)
{
    return ((value % size) + size) % size;
}

void set_wrapped(canvas& picture, int x, int y, rgb colour)
{
    // Used by drawings meant to tile: a shape crossing one edge re-enters at the opposite edge
    // instead of being clipped.
    picture.set(wrap(x, picture.width), wrap(y, picture.height), colour);
}

// Blends the pixel towards colour by t / 256; pixels outside are ignored.
void tint(canvas& picture, int x, int y, rgb colour, int t)
{
    // t is clamped to 0..256 before mix, so a strength outside that range gives plain colour or no
    // change rather than an overshooting blend.
    if (picture.inside(x, y)) picture.set(x, y, mix(picture.get(x, y), colour, std::clamp(t, 0, 256)));
}

void tint_wrapped(canvas& picture, int x, int y, rgb colour, int t)
{
    tint(picture, wrap(x, picture.width), wrap(y, picture.height), colour, t);
}

void line_wrapped(canvas& picture, int x0, int y0, int x1, int y1, rgb colour)
{
    // Each Bresenham point is wrapped on its own, so a stroke running off the tile continues from
    // the opposite edge.
    trace_line(x0, y0, x1, y1, [&](int x, int y) { set_wrapped(picture, x, y, colour); });
}

// Smooth value noise 0..255 with lattice spacing `cell`, repeating every
// `period` pixels in both directions (period a multiple of cell), so that
// textures made from it tile seamlessly.
int smooth_noise(uint32_t seed, int x, int y, int cell, int period)
{
    // Lattice cells across one period, at least one so that the corner wrap below never works
    // modulo zero; period 16 with cell 8 gives 2 cells.
    const int cells = std::max(1, period / cell);
    x = wrap(x, period);
    y = wrap(y, period);
    // (i, j) is the lattice cell holding the wrapped pixel. Corner indices wrap modulo cells, so
    // the corner past the last cell reuses column 0 and the noise repeats every period.
    const int i = x / cell, j = y / cell;
    auto corner = [&](int a, int b) { return int(noise_at(seed, wrap(a, cells), wrap(b, cells)) & 255u); };
    // Smoothstep 3t^2 - 2t^3 on a 0..256 scale in integers: ease(0) = 0, ease(128) = 128 * 128 *
    // 512 / 65536 = 128, ease(256) = 256, so cell borders blend without creases.
    auto ease = [](int t) { return t * t * (768 - 2 * t) / 65536; };
    // The position inside the cell scaled to 0..256, then eased; with cell 8 and x % 8 = 4 this is
    // ease(128) = 128, the midpoint.
    const int sx = ease((x % cell) * 256 / cell), sy = ease((y % cell) * 256 / cell);
    const int top = corner(i, j) * (256 - sx) + corner(i + 1, j) * sx;
    const int bottom = corner(i, j + 1) * (256 - sx) + corner(i + 1, j + 1) * sx;
    // top and bottom carry a factor of 256 and the vertical blend another, so shifting right by 16
    // brings the bilinear result back to the corners' 0..255 range.
    return (top * (256 - sy) + bottom * sy) >> 16;
}

// Octaves of smooth noise from `cell` down to 2 pixels, each of half the
// weight of the one before: 0..255, mostly near 128.
int fractal_noise(uint32_t seed, int x, int y, int cell, int period)
{
    int sum = 0, weight = 0;
    // Octave sizes halve down to 2 with halving weights: cell 8 gives sizes 8, 4 and 2 weighted
    // 256, 128 and 64, 448 in all. Each octave's seed is offset by its size so the layers differ,
    // and dividing by the summed weight keeps the result in 0..255.
    for (int size = cell, w = 256; size >= 2; size /= 2, w /= 2) {
        sum += smooth_noise(seed + uint32_t(size), x, y, size, period) * w;
        weight += w;
    }
    return sum / weight;
}

// Every pixel brightened by the fractal noise, +-amplitude at the extremes.
void mottle(canvas& picture, uint32_t seed, int cell, int amplitude)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // The period is the canvas width, so the mottling tiles on the square canvases it is
            // used on; a noise value 64 above the middle shifts brightness by exactly amplitude.
            const int n = fractal_noise(seed, x, y, cell, picture.width) - 128;
            picture.set(x, y, shade(picture.get(x, y), n * amplitude / 64));
        }
}

// Light of a colour around (cx, cy), strongest (strength / 256) at the
// centre and fading to nothing at radius.
void glow(canvas& picture, float cx, float cy, float radius, rgb colour, int strength)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Distance is measured from pixel centres and scaled by radius, so d = 1 is the rim;
            // the strength falls with (1 - d)^2, so strength 160 at d = 0.5 tints by 40 out of
            // 256.
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / radius;
            if (d < 1.0f) tint(picture, x, y, colour, int(float(strength) * (1.0f - d) * (1.0f - d)));
        }
}

// Pixels whose squared distance from (cx, cy) lies within [inner2, outer2].
void fill_ring(canvas& picture, int cx, int cy, int inner2, int outer2, rgb colour)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // With inner2 36 and outer2 48, as the summoning ring uses, this keeps the pixels
            // between radius 6 and about 6.9 from the centre.
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 >= inner2 && d2 <= outer2) picture.set(x, y, colour);
        }
}

// ---- Pixel art: rows of characters, each standing for a colour ------------

struct ink {
    char key;
    rgb colour;
};

// The colours shared by the small figures; a picture may add or override keys.
constexpr ink common_inks[] = {
    {'k', {40, 30, 32}},    {'x', {30, 24, 34}},    {'v', {88, 54, 30}},    {'w', {136, 86, 46}},
    {'W', {180, 126, 70}},  {'h', {150, 104, 28}},  {'g', {220, 176, 56}},  {'G', {255, 234, 132}},
    {'d', {80, 78, 84}},    {'s', {126, 124, 126}}, {'S', {170, 168, 166}}, {'T', {210, 208, 202}},
    {'i', {70, 74, 86}},    {'I', {132, 138, 150}}, {'J', {200, 206, 216}}, {'f', {246, 140, 36}},
    {'F', {255, 238, 140}}, {'o', {190, 62, 30}},   {'r', {132, 28, 30}},   {'R', {200, 50, 42}},
    {'b', {234, 226, 204}}, {'B', {174, 164, 142}}, {'p', {236, 220, 178}}, {'P', {192, 166, 118}},
    {'c', {242, 238, 222}}, {'u', {60, 110, 210}},  {'U', {150, 200, 255}}, {'e', {50, 180, 84}},
    {'y', {240, 214, 60}},  {'a', {226, 40, 74}},   {'n', {120, 118, 126}}, {'N', {170, 170, 178}},
    {'l', {108, 66, 40}},   {'q', {226, 212, 178}}, {'Q', {184, 166, 132}},
};

// The extra inks are searched first, so a picture can redefine a common key, as the cottages do
// with 'R' and 'r' for their roof; nullopt marks a key neither list knows.
std::optional<rgb> ink_colour(char key, std::span<const ink> extra)
{
    for (const ink& entry : extra)
        if (entry.key == key) return entry.colour;
    for (const ink& entry : common_inks)
        if (entry.key == key) return entry.colour;
    return std::nullopt;
}

// The art in art/world/NAME.txt: rows of ink keys, '.' for a pixel left as it is.
const art& world_art(std::string_view name)
{
    return load_art("world/" + std::string(name));
}

// Draws the art with its top-left corner at (x0, y0); '.' leaves a pixel as it is.
void stamp(canvas& picture, int x0, int y0, const art& rows, std::span<const ink> extra)
{
    // The bounds come from the art itself, so pieces of any size can be stamped; pixels landing
    // off the canvas are dropped by set.
    for (int row = 0; row < rows.height(); ++row)
        for (int column = 0; column < rows.width(); ++column) {
            const char key = rows.rows[size_t(row)][size_t(column)];
            if (key == '.') continue;
            const std::optional<rgb> colour = ink_colour(key, extra);
            // An unknown key is reported through art_fault together with the row it sits on.
            if (!colour) art_fault(rows, row, std::string("the ink '") + key + "' stands for no colour here");
            picture.set(x0 + column, y0 + row, *colour);
        }
}

void stamp(canvas& picture, int x0, int y0, const art& rows, std::initializer_list<ink> extra = {})
{
    // The initializer list lives until this call returns, which is all the span needs, so brace
    // lists of inks can be written inline at the call.
    stamp(picture, x0, y0, rows, std::span<const ink>(extra));
}

canvas blank_figure()
{
    // A 16 x 16 canvas of the key colour: the transparent layer on which figures are drawn before
    // lay_figure merges them into a ground.
    return canvas(16, 16, key_colour);
}

// The figure (drawn on key_colour) outlined, casting its shadow down-right,
// laid over the ground.
void lay_figure(canvas& ground, canvas figure, rgb outline = outline_dark)
{
    // The outline is added first so that it counts as covered too: it is copied onto the ground
    // and casts part of the shadow.
    outline_figure(figure, key_colour, outline);
    // Non-key pixels of the figure; positions outside the figure count as uncovered, so a ground
    // larger than the figure keeps its own pixels there.
    auto covered = [&](int x, int y) { return figure.inside(x, y) && !(figure.get(x, y) == key_colour); };
    // Shadow pass: an uncovered pixel whose up-left neighbour is covered is darkened 110/256
    // toward near_black, giving a one-pixel shadow down and to the right.
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x)
            if (!covered(x, y) && covered(x - 1, y - 1)) tint(ground, x, y, near_black, 110);
    // The copy pass comes after the shadow, so the figure and its outline sit over the darkened
    // ground; only covered pixels change.
    for (int y = 0; y < ground.height; ++y)
        for (int x = 0; x < ground.width; ++x)
            if (covered(x, y)) ground.set(x, y, figure.get(x, y));
}

// The art laid as an outlined figure over the ground.
void lay_art(canvas& ground, int x0, int y0, const art& rows, std::span<const ink> extra)
{
    // The art is stamped onto a blank 16 x 16 layer, so only its part inside that square is laid,
    // and laying it gives the outline and shadow that a plain stamp lacks.
    canvas figure = blank_figure();
    stamp(figure, x0, y0, rows, extra);
    lay_figure(ground, figure);
}

void lay_art(canvas& ground, int x0, int y0, const art& rows, std::initializer_list<ink> extra = {})
{
    lay_art(ground, x0, y0, rows, std::span<const ink>(extra));
}

// ---- Grounds -----------------------------------------------------------------

constexpr rgb grass_green{92, 148, 62};

// Meadow grass with lighter and darker blades; every pixel independent, so it tiles.
canvas grass_ground(uint32_t seed, rgb base = grass_green)
{
    canvas picture(16, 16, base);
    // Broad patches of brightness from fractal noise first, then single-pixel blades over them.
    mottle(picture, seed, 8, 10);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // About one pixel in 16 becomes a light yellow-green blade and two in 16 a darker one;
            // each test uses only that pixel's hash, so the tile edges need no wrapping.
            const uint32_t n = noise_at(seed + 1, x, y) % 16;
            if (n == 0) picture.set(x, y, shade(mix(picture.get(x, y), rgb{170, 200, 90}, 110), 14));
            if (n == 1 || n == 2) picture.set(x, y, shade(picture.get(x, y), -22));
        }
    return picture;
}

constexpr rgb flagstone{112, 104, 94};
constexpr rgb flagstone_joint{58, 52, 50};

// Flagstones of 8 x 8 pixels, every other row shifted by half a stone.
canvas flagstone_floor()
{
    canvas picture(16, 16, flagstone);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int row = y / 8;
            // Odd stone rows are shifted by half a stone, 4 of 8 pixels, through wrap, so the
            // stones still meet across the tile's left and right edges: in row 1, x = 12 reads as
            // shifted 0, the start of a stone.
            const int shifted = wrap(x + (row % 2) * 4, 16);
            const int column = shifted / 8, lx = shifted % 8, ly = y % 8;
            // The last column and row of each 8 x 8 stone are the joint, drawn flat in the joint
            // colour.
            if (lx == 7 || ly == 7) {
                picture.set(x, y, flagstone_joint);
                continue;
            }
            // A whole-stone tone from the stone's (column, row) in -12..12, then a lit top and
            // left rim (+12), a shaded bottom and right rim (-12) and per-pixel grain of ±4.
            int tone = int(noise_at(41, column, row) % 25) - 12;
            if (lx == 0 || ly == 0) tone += 12;
            if (lx == 6 || ly == 6) tone -= 12;
            tone += int(noise_at(42, x, y) % 9) - 4;
            picture.set(x, y, shade(flagstone, tone));
        }
    return picture;
}

// ---- Terrain -----------------------------------------------------------------

canvas plain()
{
    canvas picture = grass_ground(11);
    constexpr struct {
        int x, y;
        rgb petal;
    } flowers[] = {{3, 4, {240, 236, 200}}, {12, 10, {246, 210, 80}}, {7, 13, {240, 236, 200}}};
    // Each flower is one petal pixel with a darker grass pixel below and to the right as its
    // shadow.
    for (const auto& flower : flowers) {
        picture.set(flower.x, flower.y, flower.petal);
        picture.set(flower.x + 1, flower.y + 1, shade(grass_green, -26));
    }
    return picture;
}

// A round tree crown seen from above, lit from the top left, wrapping at the edges.
struct crown {
    int x, y;
    float radius;
};

void draw_crown_shadow(canvas& picture, const crown& tree)
{
    // The shadow disc is centred one right and two down from the crown, so the scan reaches two
    // pixels beyond the radius to cover the shifted disc.
    const int reach = int(tree.radius) + 2;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (float((dx - 1) * (dx - 1) + (dy - 2) * (dy - 2)) <= tree.radius * tree.radius)
                tint_wrapped(picture, tree.x + dx, tree.y + dy, near_black, 120);
}

void draw_crown(canvas& picture, const crown& tree, rgb leaf, uint32_t seed)
{
    const int reach = int(tree.radius) + 1;
    // inner is the squared radius one pixel in; pixels beyond it form the rim, darkened by 30.
    const float r2 = tree.radius * tree.radius, inner = (tree.radius - 1.0f) * (tree.radius - 1.0f);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const float d2 = float(dx * dx + dy * dy);
            if (d2 > r2) continue;
            // Light falls from the upper left, the tone proportional to -(dx + dy): with radius
            // 3.6, dx = dy = -3 gives int(168 / 7.2) = 23 and dx = dy = 3 gives -23.
            int tone = int(-float(dx + dy) * 28.0f / (2.0f * tree.radius));
            if (d2 > inner) tone -= 30;
            // The noise is keyed on the wrapped pixel, so a crown crossing the tile edge gets the
            // same speckle there that it would get on the other side.
            const uint32_t n = noise_at(seed, wrap(tree.x + dx, 16), wrap(tree.y + dy, 16)) % 5;
            tone += n == 0 ? 14 : n == 1 ? -12 : 0;
            // A highlight pixel half a radius up and left of the centre: for radius 3.6, int(1.8)
            // = 1 puts it at (-1, -1).
            if (dx == -int(tree.radius / 2) && dy == -int(tree.radius / 2)) tone += 26;
            set_wrapped(picture, tree.x + dx, tree.y + dy, shade(leaf, tone));
        }
}

// A crowded wood of round crowns: shadows first, then the crowns from back to front.
canvas round_forest(std::span<const crown> trees, rgb floor, rgb leaf, uint32_t seed)
{
    canvas picture(16, 16, floor);
    mottle(picture, seed, 8, 10);
    // All shadows go down before any crown, so no shadow darkens a crown; later crowns in the
    // table overlap earlier ones.
    for (const crown& tree : trees) draw_crown_shadow(picture, tree);
    for (const crown& tree : trees) draw_crown(picture, tree, leaf, seed + 1);
    return picture;
}

// The crowns at x 15 and y 1 overhang the tile edges and wrap onto the opposite sides.
constexpr crown dense_wood[] = {{3, 2, 3.6f},  {11, 1, 3.6f}, {7, 7, 3.6f},
                                {15, 8, 3.6f}, {3, 12, 3.6f}, {11, 13, 3.6f}};
constexpr crown broad_wood[] = {{4, 3, 4.4f}, {12, 6, 4.4f}, {5, 12, 4.4f}, {13, 14, 3.4f}};

canvas forest()
{
    return round_forest(dense_wood, {38, 70, 32}, {44, 112, 40}, 21);
}

canvas forest_fruit()
{
    canvas picture = round_forest(dense_wood, {42, 76, 34}, {58, 122, 44}, 23);
    constexpr point fruit[] = {{2, 1}, {4, 3},  {10, 0}, {12, 2},  {6, 6},   {8, 8},   {14, 7},
                               {1, 9}, {2, 11}, {4, 13}, {10, 12}, {12, 14}, {15, 10}, {8, 4}};
    for (size_t i = 0; i < std::size(fruit); ++i) {
        // Every third fruit is orange and the rest red, each with a much darker pixel below as its
        // shaded side.
        const rgb colour = i % 3 == 0 ? rgb{246, 150, 40} : rgb{220, 44, 36};
        set_wrapped(picture, fruit[i].x, fruit[i].y, colour);
        set_wrapped(picture, fruit[i].x, fruit[i].y + 1, shade(colour, -70));
    }
    return picture;
}

canvas forest_leaf()
{
    return round_forest(broad_wood, {70, 120, 44}, {112, 178, 66}, 25);
}

canvas forest_autumn()
{
    canvas picture(16, 16, {84, 86, 40});
    mottle(picture, 27, 8, 10);
    constexpr rgb leaves[] = {{222, 170, 44}, {214, 108, 34}, {232, 196, 70},
                              {178, 72, 36},  {220, 140, 40}, {200, 160, 48}};
    for (const crown& tree : dense_wood) draw_crown_shadow(picture, tree);
    // Each crown gets its own leaf colour and seed so neighbouring trees differ; the six leaves
    // pair with the six crowns by index. The loop after it drops fallen leaves on about one pixel
    // in 23 whose green channel is under 100.
    for (size_t i = 0; i < std::size(dense_wood); ++i)
        draw_crown(picture, dense_wood[i], leaves[i], 28 + uint32_t(i));
    // A few leaves fallen between the trees.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (noise_at(29, x, y) % 23 == 0 && picture.get(x, y).g < 100)
                picture.set(x, y, leaves[noise_at(30, x, y) % 6]);
    return picture;
}

// A conifer seen from the side: tiers of needles widening downwards, lit from
// the left, with a dark rim on its shaded side and its shadow to the right.
void draw_pine(canvas& picture, int cx, int top, int tiers, rgb needle)
{
    // Each tier is three rows; half_width gives 0, 1, 2 for the first tier and 1, 2, 3 for the
    // second, so each tier starts narrower than the bottom of the one above and widens downwards.
    const int height = tiers * 3;
    auto half_width = [](int row) { return row / 3 + row % 3; };
    // The shadow is cast first: for each row, a band one row lower from one pixel right of the
    // trunk line to one past that row's right edge.
    for (int row = 0; row < height; ++row)
        for (int dx = 1; dx <= half_width(row) + 1; ++dx)
            tint_wrapped(picture, cx + dx, top + row + 1, near_black, 70);
    // The trunk is the two pixels below the last needle row, one lit and one shaded.
    set_wrapped(picture, cx, top + height, {92, 60, 36});
    set_wrapped(picture, cx + 1, top + height, {60, 40, 26});
    for (int row = 0; row < height; ++row) {
        const int half = half_width(row);
        for (int dx = -half; dx <= half; ++dx) {
            // Lit left side +26, shaded right side -14, the centre +6; the right edge and each
            // tier's bottom row lose another 26, and the left edge gains 12 except on tier
            // bottoms.
            int tone = dx < 0 ? 26 : dx > 0 ? -14 : 6;
            if (dx == half || row % 3 == 2) tone -= 26;
            if (dx == -half && row % 3 != 2) tone += 12;
            set_wrapped(picture, cx + dx, top + row, shade(needle, tone));
        }
    }
}

canvas forest_pine()
{
    canvas picture(16, 16, {78, 100, 56});
    mottle(picture, 31, 8, 12);
    constexpr struct {
        int x, top, tiers;
    } pines[] = {{4, 0, 2}, {12, 4, 2}, {4, 8, 2}, {12, 12, 2}};  // from back to front
    // Later pines overwrite earlier ones where they overlap, their shadows included.
    for (const auto& pine : pines) draw_pine(picture, pine.x, pine.top, pine.tiers, {34, 98, 62});
    return picture;
}

// Bare grey-blue trees on pale dead grass.
canvas forest_gray()
{
    const rgb floor{136, 138, 116};
    canvas picture(16, 16, floor);
    mottle(picture, 33, 8, 12);
    const rgb bark{150, 160, 182}, bark_dark{78, 86, 110};
    constexpr point trees[] = {{4, 8}, {12, 4}, {9, 15}};
    for (const auto& tree : trees) {
        // The shadow: four pixels to the right of the trunk's foot, one row down.
        for (int dx = 1; dx <= 4; ++dx) tint_wrapped(picture, tree.x + dx, tree.y + 1, near_black, 70);
        // The trunk is six pixels tall, with the column to its right in dark bark as the shaded
        // side.
        for (int dy = 0; dy < 6; ++dy) {
            set_wrapped(picture, tree.x, tree.y - dy, bark);
            set_wrapped(picture, tree.x + 1, tree.y - dy, bark_dark);
        }
        // Lit branches lean left from the trunk, shaded ones right; the last stroke continues the
        // trunk upward.
        line_wrapped(picture, tree.x, tree.y - 3, tree.x - 3, tree.y - 6, bark);
        line_wrapped(picture, tree.x - 2, tree.y - 5, tree.x - 2, tree.y - 7, bark);
        line_wrapped(picture, tree.x + 1, tree.y - 3, tree.x + 4, tree.y - 6, bark_dark);
        line_wrapped(picture, tree.x + 3, tree.y - 5, tree.x + 4, tree.y - 8, bark_dark);
        line_wrapped(picture, tree.x, tree.y - 5, tree.x, tree.y - 8, bark);
        set_wrapped(picture, tree.x + 1, tree.y - 7, bark_dark);
    }
    line_wrapped(picture, 0, 12, 3, 13, bark_dark);
    line_wrapped(picture, 0, 11, 2, 12, bark);
    return picture;
}

// Open water: a blue base with drifting crests, each a light line over a darker trough.
canvas water_picture(rgb base, rgb crest, uint32_t seed, int crest_count)
{
    canvas picture(16, 16, base);
    mottle(picture, seed, 8, 8);
    constexpr struct {
        int x, y, length;
    } crests[] = {{2, 2, 4}, {10, 4, 3}, {5, 8, 4}, {13, 11, 4}, {1, 13, 3}, {8, 14, 3}};
    // crest_count takes the first entries of the six-entry table, so it must not exceed 6; deep
    // water uses 4.
    for (int i = 0; i < crest_count; ++i) {
        const auto& c = crests[i];
        for (int dx = 0; dx < c.length; ++dx) {
            // Each crest pixel moves 200/256 toward the crest colour and the trough pixel
            // down-right of it toward a darker base, so a crest reads as a lit ridge with shade
            // behind it.
            tint_wrapped(picture, c.x + dx, c.y, crest, 200);
            tint_wrapped(picture, c.x + dx + 1, c.y + 1, shade(base, -26), 200);
        }
    }
    return picture;
}

canvas water()
{
    return water_picture({70, 140, 210}, {176, 220, 248}, 35, 6);
}
canvas water_deep()
{
    // Deep water has darker colours and only the first four crests.
    return water_picture({28, 54, 118}, {70, 104, 168}, 36, 4);
}

canvas swamp()
{
    canvas picture(16, 16, {96, 96, 56});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Cell-8 fractal noise in 0..255 sets the blend between the two mud colours, and
            // per-pixel noise adds ±4.
            const int n = fractal_noise(37, x, y, 8, 16);
            picture.set(x, y,
                        shade(mix(rgb{110, 108, 58}, rgb{86, 72, 44}, n), int(noise_at(38, x, y) % 9) - 4));
        }
    constexpr struct {
        int x, y, rx, ry;
    } pools[] = {{4, 4, 4, 2}, {12, 11, 3, 2}, {13, 3, 2, 1}};
    // The pool test is the ellipse inequality x^2/rx^2 + y^2/ry^2 <= 1 multiplied through to
    // integers; the top row is the dark far bank and lower rows lighten by 6 per row below the
    // centre.
    for (const auto& pool : pools)
        for (int dy = -pool.ry; dy <= pool.ry; ++dy)
            for (int dx = -pool.rx; dx <= pool.rx; ++dx)
                if (dx * dx * pool.ry * pool.ry + dy * dy * pool.rx * pool.rx <=
                    pool.rx * pool.rx * pool.ry * pool.ry)
                    set_wrapped(picture, pool.x + dx, pool.y + dy,
                                dy == -pool.ry ? rgb{46, 62, 50} : shade(rgb{62, 96, 88}, dy * 6));
    // Two highlight pixels at each pool's centre, set after all pools so no pool covers them.
    for (const auto& pool : pools) {
        set_wrapped(picture, pool.x - 1, pool.y, {140, 170, 150});
        set_wrapped(picture, pool.x, pool.y, {112, 142, 124});
    }
    constexpr struct {
        int x, y, height;
    } reeds[] = {{8, 7, 4}, {10, 8, 3}, {1, 12, 4}, {3, 13, 3}, {7, 15, 3}, {15, 7, 3}};
    // Each reed is a stalk rising from its foot, a dark root pixel to its right and a two-pixel
    // brown head on top.
    for (const auto& reed : reeds) {
        for (int dy = 0; dy < reed.height; ++dy) set_wrapped(picture, reed.x, reed.y - dy, {56, 100, 38});
        set_wrapped(picture, reed.x + 1, reed.y, {60, 52, 34});
        set_wrapped(picture, reed.x, reed.y - reed.height, {116, 70, 36});
        set_wrapped(picture, reed.x, reed.y - reed.height + 1, {96, 56, 30});
    }
    return picture;
}

// Sand with dune ridges: a bright crest line over a shaded lee side.
canvas desert()
{
    canvas picture(16, 16, {222, 192, 128});
    // The per-column height of the dune crest, rising and falling across the tile and 0 at both
    // ends so it joins across the edge.
    constexpr int ridge[16] = {0, 0, 1, 1, 2, 2, 3, 3, 3, 2, 2, 1, 1, 0, 0, 0};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The phase is the row's place in an 8-row dune band, bent by the ridge at x and half
            // the ridge five columns on: for x = 0, y = 1, ridge[0] = 0 and ridge[5] / 2 = 1, so
            // the phase is 0, the brightest tone.
            const int phase = wrap(y - ridge[x] - ridge[wrap(x + 5, 16)] / 2, 8);
            // Tone per phase: +22 on the crest, darkening to -24 in the lee before the next crest.
            constexpr int tone[8] = {22, 10, 4, 0, -4, -8, -14, -24};
            const int grain = int(noise_at(39, x, y) % 9) - 4;
            picture.set(x, y, shade(rgb{222, 192, 128}, tone[phase] + grain));
        }
    return picture;
}

// Rounded hills shaded as domes lit from the upper left, on grass.
canvas hills()
{
    canvas picture = grass_ground(41, {108, 146, 66});
    constexpr struct {
        int x, y, rx, ry;
    } humps[] = {{5, 9, 6, 6}, {12, 7, 4, 4}, {11, 14, 5, 4}};
    for (const auto& hump : humps) {
        // Each hump is drawn on its own layer and laid at once, so a later hump's outline and
        // shadow fall over the earlier ones.
        canvas figure = blank_figure();
        // Only rows down to one below the centre are drawn, giving a dome with a flat foot.
        for (int dy = -hump.ry; dy <= 1; ++dy)
            for (int dx = -hump.rx; dx <= hump.rx; ++dx) {
                const float nx = float(dx) / float(hump.rx), ny = float(dy) / float(hump.ry);
                // flat is 1 - nx^2 - ny^2, the squared height of a unit dome; negative means
                // outside the ellipse.
                const float flat = 1.0f - nx * nx - ny * ny;
                if (flat < 0.0f) continue;
                // A dot product of the dome's normal (nx, ny, sqrt(flat)) with a light from the
                // upper left and above: the centre, nx = ny = 0, gives 0.6, a blend weight of 153
                // between the dark and light greens.
                const float light = std::clamp(-0.55f * nx - 0.6f * ny + 0.6f * std::sqrt(flat), 0.0f, 1.0f);
                const rgb colour = mix(rgb{74, 96, 42}, rgb{168, 182, 94}, int(light * 256.0f));
                // The grain is keyed on the offsets, so humps of the same size get the same grain.
                figure.set(hump.x + dx, hump.y + dy, shade(colour, int(noise_at(42, dx, dy) % 9) - 4));
            }
        lay_figure(picture, figure, {66, 74, 38});
    }
    return picture;
}

// A rocky peak from the side: a lit left face, a shaded right face and
// optionally a cap of snow with a ragged lower edge.
struct peak {
    int apex_x, apex_y, base_y, left_x, right_x, snow_rows;
};

void draw_peak(canvas& figure, const peak& p, rgb rock, uint32_t seed)
{
    for (int y = p.apex_y; y <= p.base_y; ++y) {
        // t runs from 0 at the apex to 1 at the base; base_y must be greater than apex_y.
        const float t = float(y - p.apex_y) / float(p.base_y - p.apex_y);
        // The left and right sides move linearly from the apex out to left_x and right_x, each
        // pulled inward by up to a pixel of noise for a rough edge.
        const int left = p.apex_x + int(float(p.left_x - p.apex_x) * t) + int(noise_at(seed, 0, y) % 2);
        const int right = p.apex_x + int(float(p.right_x - p.apex_x) * t) - int(noise_at(seed, 1, y) % 2);
        // The ridge between the lit and shaded faces drifts one pixel right every three rows;
        // pixels at or left of it are lit.
        const int ridge = p.apex_x + (y - p.apex_y) / 3;
        // Rows within snow_rows of the apex, plus a one-row noise jitter, are solid snow; the next
        // two rows get snow on about a third of their pixels, giving a ragged lower edge.
        const bool snowy = y - p.apex_y < p.snow_rows + int(noise_at(seed, 2, y) % 2);
        for (int x = left; x <= right; ++x) {
            const bool lit = x <= ridge;
            const bool snow_here = snowy || (y - p.apex_y < p.snow_rows + 2 && noise_at(seed, x, y) % 3 == 0);
            rgb colour =
                snow_here ? (lit ? rgb{238, 242, 250} : rgb{188, 200, 222}) : shade(rock, lit ? 26 : -22);
            if (!snow_here) colour = shade(colour, int(noise_at(seed + 1, x, y) % 13) - 6);
            figure.set(x, y, colour);
        }
    }
    // Cracks running down the rock.
    for (int y = p.apex_y + p.snow_rows + 2; y < p.base_y; y += 3) {
        // Cracks every third row below the snow zone, each two diagonal pixels within ±2 of the
        // apex column.
        const int x = p.apex_x + int(noise_at(seed + 2, 0, y) % 5) - 2;
        figure.set(x, y, shade(rock, -44));
        figure.set(x + 1, y + 1, shade(rock, -44));
    }
}

canvas mountain()
{
    canvas picture = grass_ground(43);
    canvas figure = blank_figure();
    // Both peaks share one layer, so they are outlined and shadowed as one shape; left_x -1 and
    // right_x 16 run past the canvas, where set drops them.
    draw_peak(figure, {4, 5, 13, -1, 8, 0}, {128, 122, 114}, 44);
    draw_peak(figure, {9, 1, 14, 2, 16, 0}, {138, 132, 124}, 45);
    lay_figure(picture, figure, {56, 52, 54});
    return picture;
}

canvas mountain_high()
{
    canvas picture = grass_ground(46, {96, 130, 70});
    canvas figure = blank_figure();
    // These peaks carry snow caps of 2 and 5 rows.
    draw_peak(figure, {3, 6, 15, -2, 8, 2}, {112, 110, 124}, 47);
    draw_peak(figure, {9, 0, 15, 1, 17, 5}, {118, 116, 130}, 48);
    lay_figure(picture, figure, {50, 48, 60});
    return picture;
}

// Pale cobbles in sandy joints with a darker rim: it reads as a road among
// grass and, copied over any other cell, as the path marker.
canvas road()
{
    const rgb stone{230, 220, 190}, joint{176, 150, 106}, rim{128, 98, 62};
    canvas picture(16, 16, joint);
    // The cobbles fill the inner 14 x 14; rows 0 and 15 and columns 0 and 15 are left for the rim
    // drawn at the end.
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 15; ++x) {
            // Cobble rows are 3 pixels tall, the third a joint, and cobbles 4 wide, the fourth a
            // joint, with odd rows shifted by 2.
            const int row = (y - 1) / 3, ly = (y - 1) % 3;
            const int shifted = x - 1 + (row % 2) * 2;
            const int column = shifted / 4, lx = shifted % 4;
            if (lx == 3 || ly == 2) continue;
            // A per-cobble tone of ±12 from its (column, row), a lit top-left pair (+10) and a
            // shaded lower-right pixel (-14), then grain of ±3.
            int tone = int(noise_at(51, column, row) % 25) - 12;
            if (ly == 0 && lx < 2) tone += 10;
            if (ly == 1 && lx == 2) tone -= 14;
            picture.set(x, y, shade(stone, tone + int(noise_at(52, x, y) % 7) - 3));
        }
    for (int i = 0; i < 16; ++i) {
        picture.set(i, 0, rim);
        picture.set(i, 15, rim);
        picture.set(0, i, rim);
        picture.set(15, i, rim);
    }
    return picture;
}

// ---- Settlements and sites on the land --------------------------------------

// Cottages seen from the front, a gable roof of the given colour over plaster
// walls, round a path.
canvas village(rgb roof)
{
    canvas picture = grass_ground(61);
    const rgb path{150, 124, 84};
    constexpr point trail[] = {{7, 9}, {8, 10}, {8, 11}, {9, 12}, {10, 12},
                               {2, 9}, {3, 9},  {4, 9},  {5, 9},  {6, 9}};
    // Each trail pixel gets its own ±5 tone from its position.
    for (const auto& step : trail)
        picture.set(step.x, step.y, shade(path, int(noise_at(62, step.x, step.y) % 11) - 5));
    constexpr point houses[] = {{1, 1}, {8, 3}, {3, 8}, {10, 9}};
    // The roof inks override the common 'R' and 'r', the darker 46 below the roof colour; each
    // cottage is laid in turn, so later ones overlap earlier ones.
    for (const auto& house : houses)
        lay_art(picture, house.x, house.y, world_art("cottage"), {{'R', roof}, {'r', shade(roof, -46)}});
    return picture;
}

constexpr rgb neutral_roof{146, 96, 58};

// Broken walls of grey stone standing in the grass, with rubble beside them.
canvas ruin()
{
    canvas picture = grass_ground(63, {104, 142, 66});
    canvas figure = blank_figure();
    constexpr struct {
        int x, y, w, h;
    } walls[] = {{2, 2, 5, 2}, {10, 2, 3, 3}, {2, 2, 2, 10}, {12, 4, 2, 5}, {2, 11, 7, 2}, {11, 11, 2, 2}};
    for (const auto& wall : walls)
        for (int y = wall.y; y < wall.y + wall.h; ++y)
            for (int x = wall.x; x < wall.x + wall.w; ++x) {
                // The top row of each wall is its lit upper face, lighter than the side below.
                const bool top = y == wall.y;
                const int tone = int(noise_at(64, x, y) % 15) - 7;
                figure.set(x, y, shade(top ? rgb{176, 172, 164} : rgb{132, 128, 124}, tone));
            }
    // Gaps knocked out of the walls.
    constexpr point gaps[] = {{3, 6}, {6, 2}, {13, 8}, {7, 12}};
    // Resetting pixels to the key colour makes holes that lay_figure leaves as ground.
    for (const point& gap : gaps) figure.set(gap.x, gap.y, key_colour);
    lay_figure(picture, figure, {54, 56, 50});
    // Rubble is set after laying, so it has no outline or shadow; each stone is a light and a dark
    // pixel side by side.
    constexpr point rubble[] = {{6, 5}, {8, 3}, {14, 10}, {9, 13}, {5, 14}, {9, 7}, {14, 2}};
    for (const auto& stone : rubble) {
        picture.set(stone.x, stone.y, {160, 156, 150});
        picture.set(stone.x + 1, stone.y, {96, 94, 92});
    }
    return picture;
}

// A mound of rock rising out of the grass, lit from the upper left.
void draw_rock_mound(canvas& figure, rgb rock, uint32_t seed)
{
    for (int y = 1; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int dx = x - 8, dy = y - 13;
            // The mound is the ellipse dx^2 / 64 + dy^2 / 144 <= 1 round (8, 13), radii 8 and 12,
            // so its lower part runs off the bottom edge; row 0 is never drawn.
            if (dx * dx * 144 + dy * dy * 64 > 64 * 144) continue;
            // Brightness falls 3 per pixel rightward and 2 per pixel downward, a light from the
            // upper left, plus ±7 grain.
            const int tone = -dx * 3 - dy * 2 + int(noise_at(seed, x, y) % 15) - 7;
            // Cracks appear in blocks of 3 x 2 pixels picked about one time in five, and on only
            // about half the pixels in them.
            const bool crack = noise_at(seed + 1, x / 3, y / 2) % 5 == 0 && noise_at(seed + 2, x, y) % 2 == 0;
            figure.set(x, y, shade(rock, tone - (crack ? 30 : 0)));
        }
}

// A dark opening whose pixels grow darker towards the middle.
void draw_opening(canvas& figure, int cx, int top, int half_width, int bottom)
{
    for (int y = top; y <= bottom; ++y)
        for (int x = cx - half_width; x <= cx + half_width; ++x) {
            // Above the row top + half_width the opening is cut to a half circle of that radius,
            // giving an arched top; below it the sides are straight.
            const int arch_dy = top + half_width - y;
            if (arch_dy > 0 && (x - cx) * (x - cx) + arch_dy * arch_dy > half_width * half_width) continue;
            // Darkest at the top of the centre column: with cx 8 and top 8, pixel (8, 8) is shaded
            // by -22, and each step sideways or down lightens it by 4 or 1.
            const int depth = std::max(0, 22 - 4 * std::abs(x - cx) - (y - top));
            figure.set(x, y, shade(rgb{40, 32, 40}, -depth));
        }
}

canvas grottus()
{
    canvas picture = grass_ground(66);
    canvas figure = blank_figure();
    draw_rock_mound(figure, {136, 122, 106}, 67);
    draw_opening(figure, 8, 8, 3, 15);
    lay_figure(picture, figure, {60, 52, 46});
    return picture;
}

// A mine entrance: a timber frame in a rock face, rails running out of it.
canvas mine_picture(bool iron)
{
    canvas picture = grass_ground(68, {110, 138, 66});
    canvas figure = blank_figure();
    draw_rock_mound(figure, iron ? rgb{128, 110, 100} : rgb{130, 122, 110}, 69);
    // In the iron mine about one rock pixel in nine becomes rust-red ore; key-colour pixels are
    // skipped so the specks stay on the mound.
    if (iron)
        for (int y = 3; y < 15; ++y)
            for (int x = 1; x < 15; ++x)
                if (!(figure.get(x, y) == key_colour) && noise_at(70, x, y) % 9 == 0)
                    figure.set(x, y, {168, 72, 40});
    // Two nested rectangles make the tunnel, the inner one darker, before the frame art is stamped
    // over its edge.
    fill_rect(figure, 5, 9, 6, 7, {34, 28, 34});
    fill_rect(figure, 6, 10, 4, 6, {24, 20, 26});
    // Stamped rather than laid, since the frame belongs to the mound figure and is outlined with
    // it.
    stamp(figure, 4, 8, world_art("mine_frame"));
    // Rails at x 6 and 9 run from the tunnel to the bottom edge, crossed by sleepers every second
    // row.
    for (int y = 11; y < 16; ++y) {
        figure.set(6, y, {150, 150, 158});
        figure.set(9, y, {150, 150, 158});
    }
    for (int y = 12; y < 16; y += 2) fill_rect(figure, 6, y, 4, 1, {98, 66, 40});
    lay_figure(picture, figure, {58, 50, 44});
    if (iron) {
        // The cart and ore are laid after the mound, so each gets its own outline and shadow over
        // it.
        lay_art(picture, 11, 10, world_art("cart"));
        lay_art(picture, 0, 13, world_art("ore"));
    }
    return picture;
}

canvas lighthouse()
{
    canvas picture = water();
    canvas shore = blank_figure();
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 14; ++x) {
            const int dx = x - 4, dy = y - 15;
            // The shore is an ellipse round (4, 15) with radii 10 and 6 whose limit is raised by
            // up to 59 per pixel, roughening its edge.
            if (dx * dx * 36 + dy * dy * 100 > 36 * 100 + int(noise_at(73, x, y) % 60)) continue;
            shore.set(x, y, shade(rgb{132, 120, 104}, -dx * 3 - dy * 2 + int(noise_at(74, x, y) % 15) - 7));
        }
    lay_figure(picture, shore, {70, 62, 56});
    // The glow goes on after the shore and before the tower, so water and rock are lit while the
    // tower keeps its own colours.
    glow(picture, 7.5f, 4.5f, 9.0f, {255, 236, 150}, 150);
    // Two beams leave the lamp to the right and the left, each pixel 20 dimmer than the last (130
    // down to 50) and dropping a row every third step.
    for (int i = 1; i < 6; ++i) {
        tint(picture, 9 + i, 3 + i / 3, {255, 240, 170}, 150 - 20 * i);
        tint(picture, 5 - i, 3 + i / 3, {255, 240, 170}, 150 - 20 * i);
    }
    lay_art(picture, 5, 1, world_art("lighthouse"));
    return picture;
}

// The distance from (px, py) to the segment from (ax, ay) to (bx, by).
float distance_to_segment(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    // t is the point's projection on the segment, clamped to 0..1 so points beyond an end measure
    // to that end; the segment's ends must differ.
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
}

// A jagged crack in dark ground with molten light welling up from inside.
canvas rift()
{
    canvas picture(16, 16, {86, 76, 70});
    mottle(picture, 75, 8, 14);
    constexpr struct {
        float x, y;
    } crack[] = {{1, 0}, {4, 4}, {3, 7}, {7, 9}, {9, 8}, {11, 12}, {15, 15}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float d = 99.0f;
            // d is the distance to the nearest of the six segments joining the seven crack points.
            for (size_t i = 0; i + 1 < std::size(crack); ++i)
                d = std::min(d, distance_to_segment(float(x) + 0.5f, float(y) + 0.5f, crack[i].x, crack[i].y,
                                                    crack[i + 1].x, crack[i + 1].y));
            // Bands by distance: a white-hot core under 0.7, orange to 1.3, a dark red rim to 1.8,
            // then a tint fading linearly from 110 at 1.8 to 0 at 4.5.
            if (d < 0.7f)
                picture.set(x, y, {255, 244, 180});
            else if (d < 1.3f)
                picture.set(x, y, {248, 150, 44});
            else if (d < 1.8f)
                picture.set(x, y, {120, 40, 30});
            else if (d < 4.5f)
                tint(picture, x, y, {230, 90, 40}, int(110.0f * (4.5f - d) / 2.7f));
        }
    return picture;
}

// ---- Dungeon -------------------------------------------------------------------

// Wall cells seen from above: raised blocks in courses of four pixels.
canvas dungeon_wall()
{
    const rgb block{150, 144, 136};
    canvas picture(16, 16, {60, 54, 54});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int course = y / 4;
            // Courses are four pixels tall and blocks eight wide, odd courses shifted by four;
            // wrap keeps shifted blocks whole across the tile edge.
            const int shifted = wrap(x + (course % 2) * 4, 16);
            const int lx = shifted % 8, ly = y % 4;
            // Joint pixels keep the dark fill from the canvas constructor.
            if (lx == 7 || ly == 3) continue;
            // A per-block tone of ±12 from (block, course); the top row is lit +18 and the left
            // column +8, the inner bottom and right edges shaded -14, then ±4 grain.
            int tone = int(noise_at(81, shifted / 8, course) % 25) - 12;
            if (ly == 0) tone += 18;
            if (lx == 0) tone += 8;
            if (ly == 2 || lx == 6) tone -= 14;
            picture.set(x, y, shade(block, tone + int(noise_at(82, x, y) % 9) - 4));
        }
    return picture;
}

// White and grey marble tiles with faint veins.
canvas marble_floor()
{
    canvas picture(16, 16, {214, 214, 218});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool dark_tile = (x / 8 + y / 8) % 2 == 1;
            rgb colour = dark_tile ? rgb{184, 186, 196} : rgb{226, 226, 230};
            // Noise sampled at the sheared coordinates (x + y, 2y - x) stretches its features
            // diagonally; pixels where it lies within 6 of 128 form thin dark veins.
            const int vein = fractal_noise(83, x + y, y * 2 - x, 8, 16);
            if (std::abs(vein - 128) < 6) colour = shade(colour, -30);
            colour = shade(colour, int(noise_at(84, x, y) % 7) - 3);
            // Joints on every eighth row and column override the veins and grain.
            if (x % 8 == 7 || y % 8 == 7) colour = {150, 150, 160};
            picture.set(x, y, colour);
        }
    return picture;
}

canvas floor_bones()
{
    canvas picture = flagstone_floor();
    // Each bone piece is laid separately, so each has its own outline and shadow.
    lay_art(picture, 2, 2, world_art("skull"));
    lay_art(picture, 8, 8, world_art("crossbones"));
    lay_art(picture, 2, 11, world_art("bone"));
    lay_art(picture, 10, 2, world_art("bone").rows_from(1, 1));
    return picture;
}

canvas floor_bones_cleaned()
{
    canvas picture = flagstone_floor();
    // Dust swept into a small heap, with a few chips left behind.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // d2 weighs x by 2 and y by 3, an ellipse round (11, 11) flatter in y; the tint falls
            // from 180 at the centre to 42 at d2 = 23.
            const int d2 = (x - 11) * (x - 11) * 2 + (y - 11) * (y - 11) * 3;
            if (d2 < 24) tint(picture, x, y, {150, 140, 120}, 180 - d2 * 6);
        }
    constexpr point chips[] = {{4, 4}, {7, 6}, {3, 9}, {12, 10}, {10, 12}};
    for (const auto& chip : chips) picture.set(chip.x, chip.y, {214, 206, 186});
    return picture;
}

canvas door()
{
    canvas picture = dungeon_wall();
    // Stamped without outline or shadow, so the door sits flat in the wall.
    stamp(picture, 3, 2, world_art("door"));
    return picture;
}

canvas door_opened()
{
    canvas picture = dungeon_wall();
    const canvas floor = flagstone_floor();
    // The opening shows the flagstones behind it; its top three rows are shaded -50, -38 and -26,
    // a shadow under the lintel, and the rest is unchanged.
    for (int y = 4; y < 16; ++y)
        for (int x = 5; x < 11; ++x)
            picture.set(x, y, shade(floor.get(x, y), y < 7 ? -50 + (y - 4) * 12 : 0));
    stamp(picture, 3, 2, world_art("door_frame"));
    return picture;
}

// A spring in a stone basin, glowing in its colour; a completed one is calm and dim.
canvas spring(rgb light, bool complete)
{
    canvas picture = flagstone_floor();
    // The glow goes on the floor before the basin is laid, so it shows only round the basin.
    if (!complete) glow(picture, 8.0f, 8.0f, 9.0f, light, 170);
    canvas figure = blank_figure();
    // A darker ellipse one row lower than the lighter rim above it reads as the basin's side; the
    // water and a bright centre follow.
    fill_ellipse(figure, 8, 8, 6, 5, {150, 146, 140});
    fill_ellipse(figure, 8, 7, 6, 4, {186, 182, 176});
    // A completed spring's water is blended toward grey and darkened; an active one keeps its
    // colour, lighter toward the middle.
    fill_ellipse(figure, 8, 8, 4, 3,
                 complete ? shade(mix(light, rgb{60, 60, 70}, 150), -20) : shade(light, -40));
    fill_ellipse(figure, 8, 8, 2, 1,
                 complete ? mix(light, rgb{60, 60, 70}, 110) : mix(light, rgb{255, 255, 255}, 90));
    if (!complete) {
        figure.set(8, 7, {255, 255, 255});
        figure.set(6, 9, mix(light, rgb{255, 255, 255}, 200));
        figure.set(11, 8, mix(light, rgb{255, 255, 255}, 160));
    }
    lay_figure(picture, figure);
    // Loose sparks on the floor, set after laying so they are not outlined.
    if (!complete) {
        picture.set(4, 2, mix(light, rgb{255, 255, 255}, 180));
        picture.set(12, 3, mix(light, rgb{255, 255, 255}, 140));
        picture.set(13, 13, mix(light, rgb{255, 255, 255}, 140));
    }
    return picture;
}

constexpr rgb spring_blue{70, 140, 255};

// The corners of a five-pointed star of radius 6 round (8, 8), in drawing order.
constexpr point pentagram[] = {{8, 2}, {12, 13}, {2, 6}, {14, 6}, {4, 13}, {8, 2}};

canvas summoning_mark(bool complete)
{
    canvas picture = flagstone_floor();
    // A completed mark is dull grey-brown and has neither glow nor centre spark.
    const rgb mark = complete ? rgb{86, 74, 74} : rgb{214, 40, 40};
    if (!complete) glow(picture, 8.0f, 8.0f, 9.0f, {200, 30, 30}, 90);
    // The ring lies between radius 6 and about 6.9, so it passes through and just outside the
    // star's corners at radius 6.
    fill_ring(picture, 8, 8, 36, 48, mark);
    for (size_t i = 0; i + 1 < std::size(pentagram); ++i)
        draw_segment(picture, pentagram[i].x, pentagram[i].y, pentagram[i + 1].x, pentagram[i + 1].y, mark);
    if (!complete) picture.set(8, 8, {255, 140, 100});
    return picture;
}

// A stairwell of steps two pixels deep, each a lit tread over a shaded riser,
// as bright as its entry in the table.
canvas stairs(std::span<const int> step_tones)
{
    canvas picture = flagstone_floor();
    const rgb step{150, 144, 136};
    // The dark pit is 12 x 14; each entry of step_tones adds a two-row step, so seven entries fill
    // rows 2 to 15.
    fill_rect(picture, 2, 1, 12, 14, {52, 46, 46});
    for (size_t i = 0; i < step_tones.size(); ++i) {
        // Each step is a tread 16 lighter than its tone over a riser 14 darker.
        const int y = 2 + int(i) * 2;
        fill_rect(picture, 3, y, 10, 1, shade(step, step_tones[i] + 16));
        fill_rect(picture, 3, y + 1, 10, 1, shade(step, step_tones[i] - 14));
    }
    // The pit's left wall is lit and its right wall shaded.
    for (int y = 1; y < 15; ++y) {
        picture.set(2, y, {190, 184, 176});
        picture.set(13, y, {96, 90, 86});
    }
    return picture;
}

// Tones fall with depth, so stairs down darken toward the bottom and stairs up brighten toward the
// top; both tables have seven steps.
constexpr int descending_steps[] = {30, 10, -10, -35, -60, -85, -110};
constexpr int ascending_steps[] = {70, 55, 40, 25, 10, -5, -20};

canvas stairs_up()
{
    canvas picture = stairs(ascending_steps);
    // The arrow's 'J' ink is overridden: pale here, dimmer for stairs down.
    stamp(picture, 6, 5, world_art("arrow_up"), {{'J', {244, 236, 200}}});
    return picture;
}

canvas stairs_down()
{
    canvas picture = stairs(descending_steps);
    stamp(picture, 6, 6, world_art("arrow_down"), {{'J', {200, 190, 160}}});
    return picture;
}

// A magic circle: a ring with runes round a triangle, in a faint glow of its
// colour; an aflame one has tongues of fire standing on the ring.
canvas magic_circle(rgb line, rgb glow_colour, bool flames)
{
    canvas picture = flagstone_floor();
    // An aflame circle glows stronger, 110 against 80.
    glow(picture, 8.0f, 8.0f, 8.5f, glow_colour, flames ? 110 : 80);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // d is measured from 7.5 so the ring is centred between the middle four pixels; within
            // 0.6 of radius 6.3 it is solid, within 1.1 a tint of 80.
            const float d = std::hypot(float(x) - 7.5f, float(y) - 7.5f);
            if (std::abs(d - 6.3f) < 0.6f)
                picture.set(x, y, line);
            else if (std::abs(d - 6.3f) < 1.1f)
                tint(picture, x, y, line, 80);
        }
    const rgb inner = shade(line, -30);
    // A triangle of three segments inside the ring, two light pixels at its centre, then three
    // runes each with a darker stroke above.
    draw_segment(picture, 8, 4, 11, 10, inner);
    draw_segment(picture, 11, 10, 4, 10, inner);
    draw_segment(picture, 4, 10, 7, 4, inner);
    picture.set(7, 8, mix(line, rgb{255, 255, 255}, 160));
    picture.set(8, 8, mix(line, rgb{255, 255, 255}, 160));
    constexpr point runes[] = {{3, 4}, {12, 4}, {8, 12}};
    for (const auto& rune : runes) {
        picture.set(rune.x, rune.y, line);
        picture.set(rune.x, rune.y - 1, inner);
    }
    if (flames) {
        // Six flames on the ring, each four pixels from a pale tip down to a red base.
        constexpr point fires[] = {{7, 1}, {13, 4}, {13, 11}, {8, 14}, {2, 11}, {2, 4}};
        for (const auto& fire : fires) {
            picture.set(fire.x, fire.y - 1, {255, 238, 140});
            picture.set(fire.x, fire.y, {255, 200, 80});
            picture.set(fire.x + 1, fire.y, {246, 140, 36});
            picture.set(fire.x, fire.y + 1, {200, 70, 30});
        }
    }
    return picture;
}

canvas altar_dark()
{
    canvas picture = flagstone_floor();
    glow(picture, 8.0f, 8.0f, 8.0f, {150, 20, 30}, 90);
    // The extra inks darken the altar's stone and make 'd' a deep red.
    lay_art(picture, 2, 5, world_art("altar"),
            {{'T', {84, 70, 96}}, {'S', {60, 50, 70}}, {'s', {42, 34, 50}}, {'d', {150, 24, 30}}});
    picture.set(6, 6, {196, 30, 36});
    picture.set(7, 7, {150, 20, 30});
    return picture;
}

// A pressure plate with a grid of spikes; disabled, the spikes are snapped off.
canvas trap(bool armed)
{
    canvas picture = flagstone_floor();
    // A dark frame round a lighter plate, 12 and 10 pixels square.
    fill_rect(picture, 2, 2, 12, 12, {70, 72, 80});
    fill_rect(picture, 3, 3, 10, 10, {104, 106, 114});
    // A 3 x 3 grid of spikes at 4, 7 and 10 on each axis: armed ones are a lit point with shaded
    // sides, disabled ones a dark hole and a rust-brown stub.
    for (int y = 4; y < 13; y += 3)
        for (int x = 4; x < 13; x += 3) {
            if (armed) {
                picture.set(x, y, {232, 236, 244});
                picture.set(x + 1, y, {150, 154, 166});
                picture.set(x, y + 1, {150, 154, 166});
                picture.set(x + 1, y + 1, {40, 40, 50});
            } else {
                picture.set(x, y, {50, 48, 56});
                picture.set(x + 1, y + 1, {132, 90, 60});
            }
        }
    return picture;
}

// A cog wheel of iron with a smaller brass wheel meshing at its corner.
void draw_cog(canvas& figure, float cx, float cy, float radius, int teeth, rgb metal)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            const float d = std::hypot(dx, dy);
            // The angle is scaled so a full turn counts teeth units; the first half of each unit
            // is a tooth and the second a gap cut 1.5 pixels shallower, so with 8 teeth each tooth
            // spans 22.5 degrees.
            const float angle = std::atan2(dy, dx) * float(teeth) / 6.2831853f;
            const bool tooth = angle - std::floor(angle) < 0.5f;
            // Pixels inside 0.3 of the radius form the axle hole and are left out.
            if (d > radius + (tooth ? 0.0f : -1.5f) || d < radius * 0.3f) continue;
            // Lit from the upper left, up to ±10 at the rim; a groove between 0.45 and 0.62 of the
            // radius is darkened by 40.
            int tone = int(-(dx + dy) * 10.0f / radius);
            if (d > radius * 0.45f && d < radius * 0.62f) tone -= 40;
            figure.set(x, y, shade(metal, tone));
        }
}

canvas gear_mechanism()
{
    canvas picture = flagstone_floor();
    canvas figure = blank_figure();
    // The cogs are laid one after the other, so the brass wheel's outline and shadow fall over the
    // iron one where they meet.
    draw_cog(figure, 6.5f, 6.5f, 6.0f, 8, {140, 144, 156});
    lay_figure(picture, figure);
    canvas small = blank_figure();
    draw_cog(small, 12.0f, 12.0f, 3.6f, 6, {196, 150, 70});
    lay_figure(picture, small);
    return picture;
}

// ---- Structures on the land --------------------------------------------------

canvas farm()
{
    canvas picture = grass_ground(92);
    for (int y = 11; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Rows 11 to 15 are a field of alternating golden and brown furrows, each pixel with
            // ±6 grain.
            const rgb row = y % 2 == 0 ? rgb{222, 188, 84} : rgb{150, 116, 62};
            picture.set(x, y, shade(row, int(noise_at(93, x, y) % 13) - 6));
        }
    lay_art(picture, 1, 1, world_art("barn"));
    lay_art(picture, 12, 1, world_art("silo"));
    return picture;
}

// A pit cut into the ground in terraces, with cut blocks stacked beside it.
canvas quarry()
{
    canvas picture = grass_ground(95);
    constexpr struct {
        int x, y, w, h;
        rgb stone;
    } terraces[] = {{1, 1, 13, 11, {180, 172, 158}},
                    {3, 3, 9, 8, {150, 144, 134}},
                    {5, 5, 6, 5, {118, 112, 106}},
                    {6, 7, 4, 2, {80, 76, 76}}};
    // Terraces are drawn from the outermost in, each smaller and darker; each terrace's top row is
    // shaded -36, the shadow of the step above, and its bottom row lit +14.
    for (const auto& terrace : terraces)
        for (int y = terrace.y; y < terrace.y + terrace.h; ++y)
            for (int x = terrace.x; x < terrace.x + terrace.w; ++x) {
                int tone = int(noise_at(96, x, y) % 11) - 5;
                if (y == terrace.y) tone -= 36;
                if (y == terrace.y + terrace.h - 1) tone += 14;
                picture.set(x, y, shade(terrace.stone, tone));
            }
    lay_art(picture, 10, 11, world_art("blocks"));
    lay_art(picture, 2, 13, world_art("pick"));
    return picture;
}

canvas stable()
{
    canvas picture = grass_ground(97);
    lay_art(picture, 1, 1, world_art("stable"), {{'R', {150, 70, 44}}, {'r', {104, 46, 30}}});
    lay_art(picture, 11, 12, world_art("hay"), {{'h', {176, 140, 50}}});
    // A fence: a rail along row 13 and posts every third pixel, each a lit top and a dark foot.
    for (int x = 0; x < 9; ++x) picture.set(x, 13, {150, 108, 64});
    for (int x = 0; x < 9; x += 3) {
        picture.set(x, 12, {150, 108, 64});
        picture.set(x, 14, {96, 64, 38});
    }
    return picture;
}

// ---- Textures of the 3D view, 64 x 64 ------------------------------------------

struct brick_style {
    rgb brick, mortar;
    uint32_t seed;
    // Compared against 3-bit fields of the brick's hash and against a 1-in-400 roll, so 0 gives
    // neither crumbled corners nor pits.
    int wear;  // how many corners crumble and pits show, 0..8
    bool mossy;
};

// Courses of 16 x 8 bricks in running bond, each brick of its own tone, with
// mortar joints, chipped corners and pits. Every pattern repeats at 64
// pixels, so the texture tiles in both directions.
canvas brick_wall(const brick_style& style)
{
    canvas picture(64, 64, style.mortar);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int course = y / 8, ly = y % 8;
            // Courses of 8 rows and bricks of 16 columns, odd courses shifted by half a brick; 64
            // holds four bricks, so wrap keeps the bond continuous across the tile edge.
            const int shifted = wrap(x + (course % 2) * 8, 64);
            const int brick = shifted / 16, lx = shifted % 16;
            // One hash per brick drives its tone, hue, over-firing and which corners crumble.
            const uint32_t h = noise_at(style.seed, brick, course);
            const int grain = fractal_noise(style.seed + 1, x, y, 16, 64) - 128;
            const int speck = int(noise_at(style.seed + 2, x, y) % 11) - 5;
            // Each corner of a brick crumbles on its own, one or two pixels deep.
            const int corner = (lx < 8 ? 0 : 1) + (ly < 4 ? 0 : 2);
            // corner numbers the brick's quarter, 0 top-left to 3 bottom-right; from_corner is the
            // Manhattan distance to that quarter's corner, measured to 14 and 6 because column 15
            // and row 7 are mortar.
            const int from_corner = (lx < 8 ? lx : 14 - lx) + (ly < 4 ? ly : 6 - ly);
            // A corner crumbles when its own 3-bit field of h, at bit 20 + 3 * corner, is below
            // wear, so wear 2 chips about one corner in four; a second hash makes the chip one or
            // two pixels deep.
            const bool chipped = int(h >> (20 + corner * 3) & 7u) < style.wear &&
                                 from_corner < 1 + int(noise_at(style.seed + 3, brick, course + corner) % 2);
            rgb colour;
            if (lx == 15 || ly == 7 || chipped) {
                colour = shade(style.mortar, grain / 6 + speck);
                if (chipped) colour = shade(colour, -22);  // the broken face lies in shadow
            } else {
                // A base tone of ±18 from the hash, then a blend of up to 127/256 toward a less
                // red, bluer copy of itself, so bricks differ in hue as well as brightness.
                rgb base = shade(style.brick, int(h % 37) - 18);
                base = mix(base, rgb{uint8_t(base.r * 3 / 4), base.g, uint8_t(std::min(255, base.b + 16))},
                           int(h >> 8 & 127u));
                // About one brick in seven is darkened by 28.
                if ((h >> 16) % 7 == 0) base = shade(base, -28);  // an over-fired brick
                int tone = grain / 4 + speck;
                // Bevel: the top row and left column lit, the last brick row and column shaded.
                if (ly == 0) tone += 14;
                if (lx == 0) tone += 8;
                if (ly == 6) tone -= 20;
                if (lx == 14) tone -= 14;
                // A pixel is pitted with chance wear / 400, so wear 7 pits under 2% of the pixels.
                if (int(noise_at(style.seed + 4, x, y) % 400) < style.wear) tone -= 30;  // pits
                colour = shade(base, tone);
            }
            if (style.mossy) {
                // Moss favours joints (+30) and the lower rows of each course (+3 per row) and
                // takes hold where the sum passes 166; its blend rises 5 per point above that,
                // capped at 210.
                const int moss = fractal_noise(style.seed + 5, x, y, 16, 64) +
                                 (lx == 15 || ly == 7 ? 30 : 0) + (y % 8) * 3;
                if (moss > 166)
                    colour = mix(colour, shade(rgb{70, 104, 40}, speck * 2), std::min(210, (moss - 166) * 5));
            }
            picture.set(x, y, colour);
        }
    return picture;
}

canvas brick_old()
{
    return brick_wall({{152, 74, 50}, {172, 162, 144}, 111, 2, false});
}
canvas brick_older()
{
    return brick_wall({{104, 58, 46}, {112, 106, 94}, 112, 7, true});
}

// Castle ashlar: large grey blocks in courses of 16, with an arched window.
canvas castle_stone()
{
    const rgb stone{142, 138, 130}, joint{86, 82, 78};
    canvas picture(64, 64, joint);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Blocks are 32 x 16 with odd courses shifted by 16, so 64 holds two blocks per course
            // and the pattern tiles.
            const int course = y / 16, ly = y % 16;
            const int shifted = wrap(x + (course % 2) * 16, 64);
            const int lx = shifted % 32;
            if (lx == 31 || ly == 15) continue;
            // The tone combines a per-block ±14, broad fractal noise at quarter strength and ±4
            // pixel grain.
            int tone = int(noise_at(121, shifted / 32, course) % 29) - 14 +
                       (fractal_noise(122, x, y, 16, 64) - 128) / 4 + int(noise_at(123, x, y) % 9) - 4;
            if (ly == 0 || lx == 0) tone += 14;
            if (ly == 14 || lx == 30) tone -= 18;
            picture.set(x, y, shade(stone, tone));
        }
    // The window: a frame of lighter stone round a dark opening with an arched top.
    for (int y = 10; y < 54; ++y)
        for (int x = 20; x < 44; ++x) {
            const float dx = float(x) + 0.5f - 32.0f, dy = float(y) + 0.5f - 24.0f;
            // Above row 24 the distance is from (32, 24), making a round arch; below it only the
            // horizontal offset counts, giving straight jambs. Under 8 is the opening, 8 to 12 the
            // frame.
            const float arch = y < 24 ? std::hypot(dx, dy) : std::abs(dx);
            if (arch < 8.0f) {
                // Depth grows with the distance from the centre line and with the row, then is
                // halved: arch 4 at row 31 gives (12 + 5) / 2 = 8, so the opening lightens outward
                // and downward.
                const int depth = int(arch * 3.0f) + (y - 16) / 3;
                picture.set(x, y, shade(rgb{24, 26, 40}, depth / 2));
            } else if (arch < 12.0f && y < 50) {
                // The frame's inner ring, arch under 9, is shaded -30 and the rest lit +22, so the
                // frame reads as standing in front of the opening.
                const int tone = (arch < 9.0f ? -30 : 22) + int(noise_at(124, x, y) % 11) - 5;
                picture.set(x, y, shade(rgb{176, 170, 160}, tone));
            }
        }
    // A mullion and a transom cross the opening, then a sill whose bottom row is shaded.
    fill_rect(picture, 31, 16, 2, 34, {120, 116, 110});
    fill_rect(picture, 24, 34, 16, 2, {120, 116, 110});
    fill_rect(picture, 18, 50, 28, 4, {184, 178, 168});
    fill_rect(picture, 18, 53, 28, 1, {96, 92, 88});
    return picture;
}

// A 64 x 64 texture that wanders between two colours by the fractal noise of
// a seed, each pixel then lighter or darker by up to speck.
canvas blended_texture(uint32_t seed, rgb from, rgb to, int speck)
{
    canvas picture(64, 64, from);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // n is -128..127, so 128 + n is a mix weight of 0..255 between the two colours.
            const int n = fractal_noise(seed, x, y, 32, 64) - 128;
            const int tone = int(noise_at(seed + 1, x, y) % uint32_t(2 * speck + 1)) - speck;
            picture.set(x, y, shade(mix(from, to, 128 + n), tone));
        }
    return picture;
}

canvas grass_texture()
{
    canvas picture = blended_texture(131, {76, 130, 50}, {110, 150, 60}, 6);
    // Blades: short strokes, dark at the root and light at the tip.
    for (int i = 0; i < 420; ++i) {
        const uint32_t h = noise_at(133, i, 0);
        // One hash per blade: its low bits give x in 0..63, bits 8..13 y, bits 16..17 a length of
        // 2 to 5, and bits 20..21 a lean of -1 to 2 columns per three rows.
        const int x = int(h % 64), y = int(h >> 8 & 63u), length = 2 + int(h >> 16 & 3u);
        const int lean = int(h >> 20 & 3u) - 1;
        for (int j = 0; j < length; ++j) {
            // Each stroke darkens the existing colour by 30 at its root and brightens it toward
            // the tip: length 4 gives tones -30, -15, 0 and 15.
            const int tone = -30 + j * 60 / length;
            const int px = x + (j * lean) / 3, py = y - j;
            // The pixel is read at its wrapped position and written with wrapping, so strokes
            // crossing an edge continue on the far side.
            set_wrapped(picture, px, py, shade(picture.get(wrap(px, 64), wrap(py, 64)), tone));
        }
    }
    return picture;
}

canvas dirt_texture()
{
    canvas picture = blended_texture(141, {126, 90, 58}, {92, 64, 42}, 8);
    // Pebbles, each lit on top and shaded below.
    for (int i = 0; i < 46; ++i) {
        const uint32_t h = noise_at(143, i, 1);
        // The pebble's centre may be anywhere on the tile, its radius 1 or 2 and its brightness
        // ±16 round a grey-brown.
        const int cx = int(h % 64), cy = int(h >> 8 & 63u), r = 1 + int(h >> 16 & 1u);
        const rgb pebble = shade(rgb{150, 130, 108}, int(h >> 20 & 31u) - 16);
        // The scan reaches one past the radius down and right: pixels in the disc r^2 + r are the
        // pebble, lit on top and shaded below, and pixels of the same disc shifted by (1, 1) but
        // outside the pebble become its shadow.
        for (int dy = -r; dy <= r + 1; ++dy)
            for (int dx = -r; dx <= r + 1; ++dx) {
                if (dx * dx + dy * dy <= r * r + r)
                    set_wrapped(picture, cx + dx, cy + dy,
                                shade(pebble, (dy < 0 ? 20 : 0) - (dy > 0 ? 20 : 0)));
                else if ((dx - 1) * (dx - 1) + (dy - 1) * (dy - 1) <= r * r + r)
                    tint_wrapped(picture, cx + dx, cy + dy, near_black, 90);
            }
    }
    return picture;
}

// A sword lying diagonally on dark velvet: pommel, grip, guard and a long bright blade.
canvas whale_blade()
{
    canvas picture(64, 64, {48, 34, 66});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Folds: a sine along x + 2y, its phase bent by fractal noise, shifts the velvet's
            // brightness by up to ±14.
            const float fold =
                std::sin(float(x + y * 2) * 0.16f + float(fractal_noise(151, x, y, 16, 64)) * 0.03f);
            picture.set(x, y, shade(rgb{48, 34, 66}, int(fold * 14.0f) + int(noise_at(152, x, y) % 7) - 3));
        }
    // The sword's axis starts at (9, 55) and runs up and to the right at 45 degrees; t is the
    // distance along it and d the offset across it.
    const float ax = 9.0f, ay = 55.0f, ux = 0.7071f, uy = -0.7071f;
    // Pass 0 samples the shape 2.5 pixels up-left of each pixel, so it darkens where the sword
    // would lie moved down-right, its shadow; pass 1 paints the sword over it.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float px = float(x) + 0.5f - (pass == 0 ? 2.5f : 0.0f),
                            py = float(y) + 0.5f - (pass == 0 ? 2.5f : 0.0f);
                const float t = (px - ax) * ux + (py - ay) * uy;
                const float d = (px - ax) * -uy + (py - ay) * ux;
                // The blade keeps half-width 2.8 up to t = 52 and narrows linearly to a point at
                // 62.
                const float blade_half = t < 52.0f ? 2.8f : 2.8f * (62.0f - t) / 10.0f;
                rgb colour;
                // Parts by distance along the axis: the pommel within 3 of the start with a blue
                // stone in its middle, the grip from 2.5 to 13 with a dark band every third unit,
                // a diamond guard from 13 to 16 and the blade from 16 to 62.
                if (std::hypot(px - ax, py - ay) < 3.0f) {
                    colour = std::hypot(px - ax, py - ay) < 1.3f ? rgb{60, 170, 220}
                                                                 : shade(rgb{214, 170, 60}, int(-d * 14.0f));
                } else if (t >= 2.5f && t < 13.0f && std::abs(d) < 1.7f) {
                    colour = shade(rgb{100, 64, 40}, int(t) % 3 == 0 ? -30 : int(-d * 10.0f));
                } else if (t >= 13.0f && t < 16.0f && std::abs(d) < 7.5f - std::abs(t - 14.5f)) {
                    colour = shade(rgb{212, 168, 56}, int((14.5f - t) * 18.0f) - int(std::abs(d)) * 3);
                } else if (t >= 16.0f && t < 62.0f && std::abs(d) < blade_half) {
                    // A dark fuller runs along the middle up to t = 50, the outer 0.7 pixel is the
                    // bright edge and the two faces differ in shade; brightness then rises 0.3 per
                    // unit toward the tip.
                    if (std::abs(d) < 0.5f && t < 50.0f)
                        colour = {128, 140, 160};
                    else if (std::abs(d) > blade_half - 0.7f)
                        colour = {240, 244, 252};
                    else
                        colour = d < 0.0f ? rgb{206, 214, 228} : rgb{152, 162, 182};
                    colour = shade(colour, int((t - 16.0f) * 0.3f) - 6);
                } else {
                    continue;
                }
                if (pass == 0)
                    tint(picture, x, y, near_black, 130);
                else
                    picture.set(x, y, colour);
            }
    return picture;
}

// A rough stone surface as a photograph would show it: layered noise, cracks and lichen.
canvas rough_stone()
{
    canvas picture(64, 64, {128, 120, 110});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int broad = fractal_noise(161, x, y, 32, 64) - 128;
            const int fine = fractal_noise(162, x, y, 8, 64) - 128;
            const int warmth = fractal_noise(163, x, y, 32, 64) - 128;
            // A third noise, clamped to a full 0..256 weight, drifts the grey toward a warm brown
            // in broad patches.
            rgb colour = mix(rgb{122, 118, 112}, rgb{138, 120, 98}, std::clamp(128 + warmth * 2, 0, 256));
            colour = shade(colour, broad / 2 + fine / 2 + int(noise_at(164, x, y) % 21) - 10);
            // Cracks follow the contour where cell-16 noise crosses 128: within 5 of it a pixel
            // darkens by -50 to -26, and the next two values are lit +14 as the crack's rim.
            const int crack = std::abs(smooth_noise(165, x, y, 16, 64) - 128);
            if (crack < 5)
                colour = shade(colour, -50 + crack * 6);
            else if (crack < 7)
                colour = shade(colour, 14);
            // About one pixel in 97 gets a yellow-green fleck of lichen.
            if (noise_at(166, x, y) % 97 == 0) colour = mix(colour, rgb{170, 176, 96}, 110);
            picture.set(x, y, colour);
        }
    return picture;
}

// ---- The cross and the title ----------------------------------------------------

// A cross-hair drawn over the cells: on the key colour, like the unit figures.
canvas cross()
{
    canvas picture = blank_figure();
    // Stamped onto the key colour without an outline, so only the art's own pixels show once the
    // picture is keyed.
    stamp(picture, 0, 0, world_art("cross"), {{'R', {230, 50, 40}}});
    return picture;
}

// A block letter of the title, art/title/LETTER.txt: five cells wide and
// seven tall, '#' for a cell of the letter.
const art& title_letter(char name)
{
    // The glyph passes through require_size and require_symbols before use; paint_title_word reads
    // exactly 7 rows of 5 and tests only for '#'.
    const art& glyph = load_art("title/" + std::string(1, name));
    require_size(glyph, 5, 7);
    require_symbols(glyph, ".#");
    return glyph;
}

// The height of a ridge line at x: base minus up to amplitude of smooth noise.
int ridge_height(uint32_t seed, int x, int base, int amplitude)
{
    // Two samples along y = 0 of noise with period 512, coarse and fine weighted 3 to 1, so n
    // stays in 0..255 and the line does not repeat across the 320-pixel title.
    const int n = (smooth_noise(seed, x, 0, 64, 512) * 3 + smooth_noise(seed + 1, x, 0, 16, 512)) / 4;
    // n = 0 gives base and n = 255 gives base - amplitude, so the ridge lies between those rows.
    return base - amplitude * n / 255;
}

void paint_sky(canvas& picture)
{
    for (int y = 0; y < picture.height; ++y) {
        // t reaches 256 at row 170 and stays there; below t = 160, about row 106, the sky runs
        // from deep blue to violet, then from violet to warm peach at the horizon.
        const int t = std::min(256, y * 256 / 170);
        const rgb sky = t < 160 ? mix(rgb{34, 46, 112}, rgb{120, 110, 170}, t * 256 / 160)
                                : mix(rgb{120, 110, 170}, rgb{250, 184, 120}, (t - 160) * 256 / 96);
        for (int x = 0; x < picture.width; ++x) {
            // Noise sampled at half x and double y stretches clouds wide and flat; values above
            // 150 blend toward pink by 5 per point, up to 160, and only above row 150.
            const int cloud = fractal_noise(171, x / 2, y * 2, 64, 512);
            picture.set(x, y,
                        cloud > 150 && y < 150
                            ? mix(sky, rgb{246, 216, 210}, std::min(160, (cloud - 150) * 5))
                            : sky);
        }
    }
    // The sun's glow goes on before its disc, so the disc stays one flat colour.
    glow(picture, 236.0f, 132.0f, 60.0f, {255, 220, 150}, 120);
    fill_ellipse(picture, 236, 132, 14, 14, {255, 236, 180});
}

// Fills everything below the ridge line with a colour, lit near the crest.
void paint_hills(canvas& picture, uint32_t seed, int base, int amplitude, rgb colour)
{
    for (int x = 0; x < picture.width; ++x) {
        const int top = ridge_height(seed, x, base, amplitude);
        // The start is clamped to row 0 in case the ridge rises above the canvas.
        for (int y = std::max(0, top); y < picture.height; ++y) {
            // Tone +14 on the crest, fading by one per row over 14 rows, plus ±3 grain.
            const int tone = std::max(0, 14 - (y - top)) + int(noise_at(seed, x, y) % 7) - 3;
            picture.set(x, y, shade(colour, tone));
        }
    }
}

// A castle silhouette with lit windows, standing with its base on row `ground`.
void paint_castle(canvas& picture, int left, int ground)
{
    const rgb wall{58, 52, 76}, window{255, 214, 120};
    constexpr struct {
        int x, width, height;
    } parts[] = {{0, 10, 46}, {10, 30, 28}, {22, 14, 52}, {40, 10, 40}};
    // Each part is a wall block with its base on ground, merlons 2 wide every 4 pixels above it
    // and a lit window centred 8 rows below its top.
    for (const auto& part : parts) {
        fill_rect(picture, left + part.x, ground - part.height, part.width, part.height, wall);
        for (int x = 0; x < part.width; x += 4)
            fill_rect(picture, left + part.x + x, ground - part.height - 3, 2, 3, wall);
        fill_rect(picture, left + part.x + part.width / 2 - 1, ground - part.height + 8, 2, 3, window);
    }
    // A flagpole and red flag on top of the tallest part, 52 rows high, then the dark gate.
    fill_rect(picture, left + 28, ground - 52 - 14, 1, 11, wall);
    fill_rect(picture, left + 29, ground - 52 - 14, 7, 4, {200, 40, 40});
    fill_rect(picture, left + 21, ground - 12, 8, 12, {28, 24, 36});
}

void paint_title_word(canvas& picture, std::string_view word, int left, int top, int cell)
{
    // Letters go first on their own key-coloured mask, so the outline and shadow passes can test
    // which pixels belong to letters.
    canvas mask(picture.width, picture.height, key_colour);
    int x = left;
    // Letters advance six cells each, five for the glyph and one for the gap.
    for (char name : word) {
        const art& glyph = title_letter(name);
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph.rows[size_t(row)][size_t(column)] == '#')
                    for (int dy = 0; dy < cell; ++dy)
                        for (int dx = 0; dx < cell; ++dx) {
                            // Each cell is bevelled, +40 on its top row and left column and -50 on
                            // its bottom row and right column (shared corners take -50), and each
                            // glyph row is 9 darker than the one above.
                            int tone = 0;
                            if (dy == 0 || dx == 0) tone = 40;
                            if (dy == cell - 1 || dx == cell - 1) tone = -50;
                            tone += 20 - row * 9;
                            mask.set(x + column * cell + dx, top + row * cell + dy,
                                     shade(rgb{232, 180, 64}, tone));
                        }
        x += 6 * cell;
    }
    // Positions outside the mask count as unlettered, so the neighbourhood tests need no bounds
    // checks.
    auto lettered = [&](int px, int py) { return mask.inside(px, py) && !(mask.get(px, py) == key_colour); };
    for (int y = 0; y < picture.height; ++y)
        for (int px = 0; px < picture.width; ++px) {
            if (lettered(px, y)) continue;
            // A pixel within two of a letter pixel, in a 5 x 5 square, becomes the dark outline;
            // failing that, a pixel with a letter 5 up and 5 left gets a drop shadow.
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) near = lettered(px + dx, y + dy);
            if (near)
                picture.set(px, y, {40, 24, 20});
            else if (lettered(px - 5, y - 5))
                tint(picture, px, y, near_black, 120);
        }
    // The letters are copied last, over the outline that touches them.
    for (int y = 0; y < picture.height; ++y)
        for (int px = 0; px < picture.width; ++px)
            if (lettered(px, y)) picture.set(px, y, mask.get(px, y));
}

canvas title()
{
    // The black fill is covered completely, since the sky paints every pixel.
    canvas picture(320, 240, {0, 0, 0});
    paint_sky(picture);
    // Layers go from back to front: far hills, the castle, middle and near hills, the road, then
    // the word.
    paint_hills(picture, 181, 160, 40, {104, 112, 156});
    // The castle stands at the middle ridge's height at x 239, near its own centre, sunk 4 rows so
    // the middle hills painted next cover its foot.
    paint_castle(picture, 214, ridge_height(182, 239, 186, 30) + 4);
    paint_hills(picture, 182, 186, 30, {66, 100, 88});
    paint_hills(picture, 183, 214, 26, {70, 128, 58});
    // A road winding down the near hill.
    for (int y = 200; y < 240; ++y) {
        // The road's centre swings ±18 pixels on a sine and drifts right half a pixel per row, its
        // half-width growing from 2 at row 200 to 9 at the bottom.
        const int cx = 150 + int(std::sin(float(y) * 0.09f) * 18.0f) + (y - 200) / 2;
        // Only pixels at least two rows below the near ridge are drawn, so the road never rises
        // above that hill's crest.
        const int half = 2 + (y - 200) / 5;
        for (int x = cx - half; x <= cx + half; ++x)
            if (y >= ridge_height(183, x, 214, 26) + 2)
                picture.set(x, y, shade(rgb{200, 176, 128}, int(noise_at(184, x, y) % 13) - 6));
    }
    paint_title_word(picture, "TARNWICK", 19, 26, 6);
    return picture;
}

// ---- Pictures that are one piece of art laid on a ground ------------------------

// Light round a lamp's flame, as glow() casts it.
struct light {
    float x, y, radius;
    rgb colour;
    int strength;
};

// A grass_seed of nullopt selects the flagstone floor; this name lets the dungeon tables say so
// plainly.
constexpr std::optional<uint32_t> flagstones = std::nullopt;

// A piece of art laid at (x, y), outlined and casting its shadow.
struct piece {
    std::string_view art;  // in art/world/
    int x, y;
    // Defaults to an empty span, so pieces without extra inks use only the common ones.
    std::span<const ink> inks = {};  // added to the common ones
};

// A picture that is up to four pieces of art laid in turn on grass of a seed
// or on the dungeon's flagstones, the ground lit first if the picture has a
// light. A lamp and its extinct twin are two such pictures: the same place,
// the twin's art without the flame and no light.
struct laid_picture {
    std::string_view name;
    std::optional<uint32_t> grass_seed;  // flagstones: none
    // Pieces left unlisted get an empty art name, and draw_laid skips them.
    piece pieces[4];                     // those without art are left out
    std::optional<light> lit_by = {};
};

canvas draw_laid(const laid_picture& laid)
{
    canvas picture = laid.grass_seed ? grass_ground(*laid.grass_seed) : flagstone_floor();
    // The light is cast before the pieces are laid, so only the ground is tinted and the art keeps
    // its own colours.
    if (const std::optional<light>& lamp = laid.lit_by)
        glow(picture, lamp->x, lamp->y, lamp->radius, lamp->colour, lamp->strength);
    for (const piece& part : laid.pieces)
        if (!part.art.empty()) lay_art(picture, part.x, part.y, world_art(part.art), part.inks);
    return picture;
}

// Roof inks for art that uses 'R' and 'r'; shade is constexpr, so the darker tone is computed at
// compile time.
constexpr ink well_roof[] = {{'R', neutral_roof}, {'r', shade(neutral_roof, -40)}};
constexpr ink slate_roof[] = {{'R', {86, 104, 160}}, {'r', {56, 66, 110}}};
constexpr ink stone_roof[] = {{'R', {110, 100, 96}}, {'r', {78, 70, 68}}};
constexpr ink red_lining[] = {{'r', {70, 20, 26}}};
constexpr ink brown_writing[] = {{'n', {120, 96, 72}}};

constexpr laid_picture land_laid[] = {
    {"castle_a", 65, {{"small_castle", 1, 2}}},
    {"well", 71, {{"well", 1, 2, well_roof}}},
    // Steps going down into the dark: the deeper the step, the darker.
    {"dungeon_a", 72, {{"cellar_stairs", 2, 2}}},
};

constexpr laid_picture dungeon_laid[] = {
    {"chest", flagstones, {{"chest", 3, 5}}},
    {"chest_open", flagstones, {{"chest_open", 3, 4}}},
    {"candelabrum", flagstones, {{"candelabrum", 3, 1}}, light{8.0f, 3.0f, 10.0f, {255, 210, 120}, 140}},
    {"candelabrum_extinct", flagstones, {{"candelabrum_extinct", 3, 1}}},
    {"coffin", flagstones, {{"coffin", 5, 2}}},
    {"coffin_open", flagstones, {{"coffin_box", 2, 2, red_lining}, {"coffin_lid", 10, 4}}},
    {"fountain", flagstones, {{"fountain", 1, 3}}},
    {"fountain_drank", flagstones, {{"fountain_dry", 1, 3}}},
    {"altar", flagstones, {{"altar", 2, 5}}},
    {"altar_jeweled", flagstones, {{"altar_jeweled", 2, 5}}},
    {"torch", flagstones, {{"torch", 5, 1}}, light{8.0f, 4.0f, 10.0f, {255, 190, 90}, 160}},
    {"torch_extinct", flagstones, {{"torch_extinct", 5, 1}}},
    {"lever", flagstones, {{"lever", 4, 2}}},
    {"scrolls",
     flagstones,
     {{"scroll_sheet", 6, 6, brown_writing},
      {"scroll_roll", 1, 3},
      {"scroll_roll", 2, 8},
      {"scroll_roll", 5, 12}}},
};

constexpr laid_picture structure_laid[] = {
    {"hart", 91, {{"hart", 1, 2}}},
    {"structure_merchant", 94, {{"stall", 2, 1}, {"crate", 11, 12}, {"sack", 2, 12}, {"crate", 6, 13}}},
    {"structure_tower", 98, {{"tower", 4, 1, slate_roof}}},
    {"structure_barrack", 99, {{"barrack", 1, 2}, {"dummy", 3, 12}, {"dummy", 11, 12}}},
    {"structure_blacksmith",
     100,
     {{"smithy", 1, 1, stone_roof}, {"anvil", 3, 13}},
     light{4.0f, 10.0f, 7.0f, {255, 150, 60}, 120}},
    {"structure_castle", 101, {{"great_castle", 0, 1}}},
    {"structure_church", 102, {{"church", 1, 1}}},
};

// ---- Which picture each name stands for ---------------------------------------

struct recipe {
    std::string_view name;
    // A plain function pointer: the lambdas in the tables capture nothing, so they convert to it.
    canvas (*draw)();
};

// Names are matched exactly, first in a folder's recipes and then in its laid pictures.
constexpr recipe land_recipes[] = {
    {"plain", plain},
    {"forest", forest},
    {"forest_fruit", forest_fruit},
    {"forest_gray", forest_gray},
    {"water", water},
    {"water_deep", water_deep},
    {"swamp_a", swamp},
    {"desert_a", desert},
    {"hills_a", hills},
    {"mountain", mountain},
    {"mountain_high_a", mountain_high},
    {"forest_leaf", forest_leaf},
    {"road_b", road},
    {"forest_b", forest_pine},
    {"forest_c", forest_autumn},
    {"village_b", [] { return village(neutral_roof); }},
    {"village_b_yellow",
     [] {
         return village({226, 188, 56});
     }},
    {"village_b_blue",
     [] {
         return village({70, 110, 206});
     }},
    {"village_b_green",
     [] {
         return village({46, 120, 84});
     }},
    {"village_b_red",
     [] {
         return village({200, 54, 42});
     }},
    {"ruin_a", ruin},
    {"grottus", grottus},
    {"mine", [] { return mine_picture(false); }},
    {"iron_mine", [] { return mine_picture(true); }},
    {"lighttower_a", lighthouse},
    {"rift_a", rift},
};

constexpr recipe dungeon_recipes[] = {
    {"wall", dungeon_wall},
    {"floor", flagstone_floor},
    {"floor_marble", marble_floor},
    {"floor_bones", floor_bones},
    {"floor_bones_cleaned", floor_bones_cleaned},
    {"door", door},
    {"door_opened", door_opened},
    {"source", [] { return spring(spring_blue, false); }},
    {"source_complete", [] { return spring(spring_blue, true); }},
    {"spawn", [] { return summoning_mark(false); }},
    {"spawn_complete", [] { return summoning_mark(true); }},
    {"stairsd", stairs_down},
    {"stairsu", stairs_up},
    {"circle",
     [] {
         return magic_circle({170, 204, 255}, {90, 140, 255}, false);
     }},
    {"circle_golden",
     [] {
         return magic_circle({250, 210, 90}, {240, 190, 60}, false);
     }},
    {"circle_aflamed",
     [] {
         return magic_circle({250, 120, 40}, {240, 90, 30}, true);
     }},
    {"altar_dark", altar_dark},
    {"trap", [] { return trap(true); }},
    {"trap_disabled", [] { return trap(false); }},
    {"geer_mecanism", gear_mechanism},
    {"source_red",
     [] {
         return spring({240, 60, 50}, false);
     }},
    {"source_green",
     [] {
         return spring({70, 220, 90}, false);
     }},
    {"source_blue", [] { return spring(spring_blue, false); }},
    {"source_yellow",
     [] {
         return spring({250, 220, 60}, false);
     }},
    {"source_brown",
     [] {
         return spring({170, 110, 50}, false);
     }},
};

constexpr recipe structure_recipes[] = {
    {"structure_farm", farm},
    {"structure_quary", quarry},
    {"structure_stable", stable},
};

constexpr recipe cube_recipes[] = {
    {"structure_castle", castle_stone},
    {"brickold2", brick_old},
    {"grass3", grass_texture},
    {"dirt1", dirt_texture},
    {"brickold3", brick_older},
    {"item_whale_blade", whale_blade},
    {"DSC3", rough_stone},
};

constexpr recipe cross_recipes[] = {{"cross4", cross}};
constexpr recipe title_recipes[] = {{"intro1", title}};

// Terrain, dungeon and structure cells are drawn unkeyed: black and the key
// colour would show as holes. The 3D view's read-back takes these magentas for
// empty pixels.
constexpr rgb unkeyed_reserved[] = {{0, 0, 0}, key_colour};
// avoid_colours nudges these away after drawing, so no texture pixel is read back as empty.
constexpr rgb cube_reserved[] = {{255, 0, 230}, {255, 0, 229}, key_colour};

struct folder_recipes {
    std::string_view folder;
    std::span<const recipe> recipes;
    std::span<const laid_picture> laid;
    // The size is used only for the checker drawn when a name has no picture.
    int width, height;
    std::span<const rgb> reserved;
};

// Folders without laid pictures pass an empty span; the cross and title folders reserve no
// colours.
constexpr folder_recipes folders[] = {
    {"bmp_land", land_recipes, land_laid, 16, 16, unkeyed_reserved},
    {"bmp_dungeon", dungeon_recipes, dungeon_laid, 16, 16, unkeyed_reserved},
    {"bmp_structure", structure_recipes, structure_laid, 16, 16, unkeyed_reserved},
    {"bmp_cube", cube_recipes, {}, 64, 64, cube_reserved},
    {"bmp_cross", cross_recipes, {}, 16, 16, {}},
    {"bmp_scr", title_recipes, {}, 320, 240, {}},
};

// The picture of a folder's entry, or nothing if the folder has none of the name.
std::optional<canvas> draw_named(const folder_recipes& entry, std::string_view name)
{
    // Recipes are tried before laid pictures, so a name in both of a folder's lists draws its
    // recipe.
    for (const recipe& picture : entry.recipes)
        if (picture.name == name) return picture.draw();
    for (const laid_picture& picture : entry.laid)
        if (picture.name == name) return draw_laid(picture);
    return std::nullopt;
}

// Nudges every reserved colour the noise may have produced to a neighbour of it.
void avoid_colours(canvas& picture, std::span<const rgb> reserved)
{
    // Each reserved colour is replaced by a near neighbour: dark ones (red under 128, such as
    // black) become near_black, and others lose 8 red and gain 8 green, so the key colour 255, 0,
    // 246 becomes 247, 8, 246.
    for (rgb& pixel : picture.pixels)
        for (const rgb& colour : reserved)
            if (pixel == colour)
                pixel = pixel.r < 128 ? near_black : rgb{uint8_t(pixel.r - 8), uint8_t(pixel.g + 8), pixel.b};
}

// A loud magenta checker, so that a name without a picture is seen at once.
canvas missing_picture(int width, int height)
{
    // 4 x 4 squares alternate between bright magenta and a dark purple.
    canvas picture(width, height, {255, 0, 255});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x / 4 + y / 4) % 2 == 0) picture.set(x, y, {40, 0, 40});
    return picture;
}

}  // namespace

canvas draw_world_picture(const std::string& folder, const std::string& name)
{
    for (const folder_recipes& entry : folders) {
        // Only the first folder entry with a matching name is used; a missing name there gives a
        // checker of that folder's size, and an unknown folder one of 16 x 16.
        if (entry.folder != folder) continue;
        if (std::optional<canvas> drawn = draw_named(entry, name)) {
            // Reserved colours are nudged only in drawn pictures; the missing-picture checker is
            // returned as it is.
            avoid_colours(*drawn, entry.reserved);
            return *drawn;
        }
        std::fprintf(stderr, "make_data: no picture is drawn for %s/%s\n", folder.c_str(), name.c_str());
        return missing_picture(entry.width, entry.height);
    }
    std::fprintf(stderr, "make_data: no pictures are drawn for the folder %s\n", folder.c_str());
    return missing_picture(16, 16);
}
