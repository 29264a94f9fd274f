// The unit and item pictures: 16 x 16 figures on the key colour, each with a
// near-black outline so it reads over grass, water, sand, snow and stone.
// Most figures are pixel art, rows of palette symbols read from art/units/
// and art/items/; families (skeletons, recoloured beasts) reuse one drawing
// with an overlay and a colour swap, and the weapons and armour patterns are
// drawn from parameters.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "art.h"
#include "make_data.h"

namespace {

constexpr rgb outline_colour{20, 16, 24};
// The keyed blit also leaves out pure black, so no figure pixel may be 0,0,0.
constexpr rgb black{0, 0, 0};

struct swatch {
    char symbol;
    rgb colour;
};

// One palette for every drawing, grouped by hue: digit = darkest, lower case
// = middle, upper case = lightest. '.' is the background.
constexpr swatch palette[] = {
    {'k', outline_colour},  {'K', {60, 58, 66}},    {'g', {118, 118, 132}}, {'G', {182, 186, 198}},
    {'w', {244, 244, 238}}, {'W', {228, 220, 192}}, {'B', {168, 158, 128}}, {'1', {112, 22, 28}},
    {'r', {200, 44, 40}},   {'R', {244, 108, 84}},  {'o', {236, 126, 32}},  {'O', {255, 188, 64}},
    {'y', {244, 214, 60}},  {'Y', {255, 246, 168}}, {'a', {204, 156, 36}},  {'A', {255, 222, 104}},
    {'2', {32, 92, 44}},    {'e', {72, 160, 60}},   {'E', {156, 222, 96}},  {'3', {34, 52, 132}},
    {'u', {62, 112, 212}},  {'U', {136, 182, 250}}, {'c', {70, 196, 214}},  {'C', {196, 246, 255}},
    {'4', {72, 32, 112}},   {'p', {134, 72, 204}},  {'P', {190, 136, 244}}, {'5', {74, 46, 26}},
    {'n', {134, 86, 46}},   {'N', {186, 134, 82}},  {'s', {242, 192, 152}}, {'S', {200, 140, 106}},
    {'i', {242, 142, 172}}, {'z', {110, 140, 84}},  {'Z', {160, 182, 120}}, {'x', {150, 60, 20}},
    {'X', {206, 110, 48}},  {'t', {40, 112, 104}},  {'T', {96, 188, 168}},  {'6', {42, 40, 48}},
};

rgb colour_of(char symbol)
{
    for (const swatch& entry : palette)
        if (entry.symbol == symbol) return entry.colour;
    throw std::invalid_argument(std::string("no colour for the symbol '") + symbol + "'");
}

// The art of a figure or an item: 16 x 16 palette symbols, '.' for the
// background and ' ' for a pixel an overlay leaves as it is.
const art& figure_art(std::string_view name)
{
    std::string symbols = ". ";
    for (const swatch& entry : palette) symbols += entry.symbol;
    const art& rows = load_art(name);
    require_size(rows, 16, 16);
    require_symbols(rows, symbols);
    return rows;
}

// A swap is a string of symbol pairs "ab cd": a is drawn as b, c as d.
char swapped(char symbol, std::string_view swaps)
{
    for (size_t i = 0; i + 1 < swaps.size(); i += 3)
        if (swaps[i] == symbol) return swaps[i + 1];
    return symbol;
}

// Paints the rows onto the picture; ' ' leaves a pixel as it is and '.'
// clears it to the background, so the same function lays bases and overlays.
void paint_art(canvas& picture, std::string_view name, std::string_view swaps)
{
    const art& rows = figure_art(name);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char symbol = rows.rows[size_t(y)][size_t(x)];
            if (symbol == ' ') continue;
            picture.set(x, y, symbol == '.' ? key_colour : colour_of(swapped(symbol, swaps)));
        }
}

// The outline and the guard against colours the keyed blit would drop.
canvas finish_figure(canvas picture)
{
    outline_figure(picture, key_colour, outline_colour);
    for (rgb& pixel : picture.pixels)
        if (pixel == black) pixel = outline_colour;
    return picture;
}

canvas loud_checker(const char* folder, const std::string& name)
{
    std::fprintf(stderr, "make_data: no drawing for %s/%s\n", folder, name.c_str());
    canvas picture(16, 16, key_colour);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x / 4 + y / 4) % 2 == 0) picture.set(x, y, rgb{255, 255, 0});
    return picture;
}

// ---------------------------------------------------------------- the units

// A figure is its base art with an overlay ("" for none) painted over it, the
// base's symbols swapped first. The skeletons are variants of one drawing, the
// elementals three sizes of each kind, the strongest with the hottest core.
struct figure {
    std::string_view name;
    std::string_view base;
    std::string_view overlay;
    std::string_view swaps;
};

constexpr figure figures[] = {
    {"unit_giant_rat", "units/giant_rat", "", ""},
    {"unit_green_slime", "units/green_slime", "", ""},
    {"unit_dog", "units/dog", "", ""},
    {"unit_serpent", "units/serpent", "", ""},
    {"unit_serpent_fire", "units/serpent", "", "er EO 21 ky"},
    {"unit_fungus", "units/fungus", "", ""},
    {"unit_goblin", "units/goblin", "", ""},
    {"unit_nabos", "units/nabos", "", ""},
    {"unit_orc_b", "units/orc", "", ""},
    {"unit_beatle", "units/beetle", "", ""},
    {"unit_beatle_fire", "units/beetle", "", "tr TO K1"},
    {"unit_gor_dog", "units/gor_dog", "", ""},
    {"unit_giant_spider", "units/giant_spider", "", ""},
    {"unit_drius", "units/drius", "", ""},
    {"unit_rust_monster", "units/rust_monster", "", ""},
    {"unit_giant_worm", "units/giant_worm", "", ""},
    {"unit_gelatinous_cube", "units/gelatinous_cube", "", ""},
    {"unit_polar_geer", "units/polar_bear", "", ""},
    {"unit_squeletton", "units/skeleton", "units/plain_bones_overlay", ""},
    {"unit_squeletton_zombi", "units/skeleton", "units/zombie_overlay", "WZ Bz Ky"},
    {"unit_squeletton_zombi_wounded", "units/skeleton", "units/wounded_zombie_overlay", "WZ Bz Ky"},
    {"unit_squeletton_sturdy", "units/skeleton", "units/sturdy_overlay", ""},
    {"unit_squeletton_monster", "units/skeleton", "units/monster_overlay", "WG BK Kr"},
    {"unit_squeletton_brave", "units/skeleton", "units/brave_overlay", "Ku"},
    {"unit_squeletton_floating", "units/skeleton", "units/floating_overlay", "Kc"},
    {"unit_squeletton_fire", "units/skeleton", "units/fire_overlay", "WO Bo Ky"},
    {"unit_squeletton_ogre", "units/skeleton_ogre", "", ""},
    {"unit_squeletton_armored", "units/skeleton", "units/armored_overlay", ""},
    {"unit_squeletton_warrior", "units/skeleton", "units/warrior_overlay", "Kr"},
    {"unit_squeletton_evil", "units/skeleton", "units/evil_overlay", "Kr"},
    {"unit_mage", "units/mage", "", ""},
    {"unit_dwarf", "units/dwarf", "", ""},
    {"unit_minotor", "units/minotaur", "", ""},
    {"unit_floating_eye", "units/floating_eye", "", ""},
    {"unit_mage_eye", "units/mage_eye", "", ""},
    {"unit_ogre", "units/ogre", "", ""},
    {"unit_medusa", "units/medusa", "", ""},
    {"unit_mantis", "units/mantis", "", ""},
    {"unit_lich", "units/lich", "", ""},
    {"unit_dragon", "units/dragon", "", ""},
    {"unit_dragon_hydra", "units/dragon_hydra", "", ""},
    {"unit_dragon_basilic", "units/dragon_basilic", "", "yz Oy n2"},
    {"unit_fire", "units/fire_small", "", ""},
    {"unit_fire_fire", "units/fire_medium", "", ""},
    {"unit_fire_fire_fire", "units/fire_large", "", ""},
    {"unit_water", "units/water_small", "", ""},
    {"unit_water_water", "units/water_medium", "", ""},
    {"unit_water_water_water", "units/water_large", "", "uc UC 3t"},
    {"unit_earth", "units/earth_small", "", ""},
    {"unit_earth_earth", "units/earth_medium", "", ""},
    {"unit_earth_earth_earth", "units/earth_large", "", ""},
    {"unit_air", "units/air_small", "", ""},
    {"unit_air_air", "units/air_medium", "", ""},
    {"unit_air_air_air", "units/air_large", "", ""},
    {"unit_fighter", "units/fighter", "", ""},
    {"unit_cleric", "units/cleric", "", ""},
    {"unit_bandit", "units/bandit", "", ""},
    {"unit_pleidian", "units/pleidian", "", ""},
};

canvas draw_figure(const figure& entry)
{
    canvas picture(16, 16, key_colour);
    paint_art(picture, entry.base, entry.swaps);
    if (!entry.overlay.empty()) paint_art(picture, entry.overlay, "");
    return finish_figure(picture);
}

// ---------------------------------------------------------------- the items

// Weapons lie on the diagonal from the bottom-left corner to the top-right
// one. A pixel's place on it is (along, across): along runs from 0 at the
// pommel to 14 at the far corner, across is the offset towards the
// bottom-right, both in half steps because diagonal neighbours differ by one.
struct diagonal_place {
    double along;
    double across;
};

diagonal_place place_of(int x, int y)
{
    return {(x - y + 13) / 2.0, (x + y - 15) / 2.0};
}

double distance_squared(double a, double b)
{
    return a * a + b * b;
}

constexpr rgb steel{182, 186, 198};
constexpr rgb steel_light{236, 240, 248};
constexpr rgb steel_dark{112, 114, 128};
constexpr rgb iron{128, 128, 140};
constexpr rgb wood{134, 86, 46};
constexpr rgb wood_dark{90, 56, 30};
constexpr rgb leather{104, 60, 34};
constexpr rgb gold{226, 178, 46};
constexpr rgb gold_light{255, 230, 120};
constexpr rgb ruby{214, 30, 54};
constexpr rgb glow{150, 236, 255};
constexpr rgb bone{226, 216, 186};
constexpr rgb sea_steel{150, 196, 214};

struct blade_look {
    std::string_view name;
    double grip_end;    // where the grip meets the guard
    double guard_half;  // half the guard's width, 0 for none
    double tip;         // where the point is
    double width;       // half the blade's width
    double curve;       // how far the point bends sideways
    bool flat_tip;      // an executioner's square end instead of a point
    bool two_ended;     // a second blade beyond the pommel end
    bool gilded;        // improved: gold fittings and a glowing edge
    rgb metal;
    rgb grip;
};

constexpr blade_look blades[] = {
    {"item_knife", 4.0, 0.0, 9.5, 0.6, 0.0, false, false, false, steel, wood},
    {"item_dagger", 3.5, 1.5, 10.5, 0.6, 0.0, false, false, false, steel, leather},
    {"item_short_sword", 3.5, 2.0, 12.0, 0.6, 0.0, false, false, false, steel, leather},
    {"item_gauche", 3.5, 3.0, 11.0, 0.5, 0.0, false, false, true, steel, leather},
    {"item_long_sword", 3.5, 2.0, 14.5, 0.6, 0.0, false, false, false, steel, leather},
    {"item_bastard_sword", 4.5, 2.5, 14.5, 0.8, 0.0, false, false, false, steel_dark, leather},
    {"item_kopesh", 3.5, 1.5, 13.0, 0.7, 3.0, false, false, false, gold, wood_dark},
    {"item_blade", 3.5, 1.5, 13.5, 1.0, 0.0, false, false, false, steel, wood},
    {"item_blade_ameliorated", 3.5, 2.0, 13.5, 1.0, 0.0, false, false, true, steel, wood},
    {"item_behead", 4.0, 2.0, 13.5, 1.5, 0.0, true, false, false, steel_dark, wood_dark},
    {"item_broad_sword", 3.5, 2.5, 14.0, 1.2, 0.0, false, false, false, steel, leather},
    {"item_horner", 3.5, 1.0, 13.0, 0.8, 2.0, false, false, false, bone, wood_dark},
    {"item_glaive", 9.0, 1.0, 14.5, 0.9, 1.5, false, false, false, steel, wood},
    {"item_saber", 3.5, 2.0, 14.0, 0.6, 2.0, false, false, false, steel, leather},
    {"item_saber_ameliorated", 3.5, 2.0, 14.0, 0.6, 2.0, false, false, true, steel, leather},
    {"item_whale_blade", 3.5, 2.0, 14.0, 1.6, 1.5, false, false, false, sea_steel, wood_dark},
    {"item_whale_blade_ameliorated", 3.5, 2.0, 14.0, 1.6, 1.5, false, false, true, sea_steel, wood_dark},
    {"item_two_handed_sword", 5.0, 3.0, 15.0, 0.9, 0.0, false, false, false, steel, leather},
    {"item_two_bladed_sword", 1.5, 1.5, 7.5, 0.7, 0.0, false, true, false, steel, leather},
    {"item_two_bladed_sword_ameliorated", 1.5, 1.5, 7.5, 0.7, 0.0, false, true, true, steel, leather},
};

// The half width of the blade at a point, narrowing into the tip.
double blade_half_width(const blade_look& look, double from_guard, double length)
{
    if (look.flat_tip) return look.width;
    const double to_tip = length - from_guard;
    return look.width * std::min(1.0, to_tip / 2.5 + 0.2);
}

// Paints the pixel if it lies on the blade: the edge on the bottom-right
// side lit (glowing when improved), the spine darker.
void paint_blade_pixel(canvas& picture, int x, int y, const blade_look& look, double from_guard,
                       double length, double across)
{
    if (from_guard <= 0.0 || from_guard > length) return;
    const double t = from_guard / length;
    const double offset = across - look.curve * t * t;
    const double half = blade_half_width(look, from_guard, length);
    if (std::abs(offset) > half + 0.01) return;
    rgb colour = offset > 0.25 ? shade(look.metal, 40) : offset < -0.25 ? shade(look.metal, -36) : look.metal;
    if (look.gilded && offset > 0.25) colour = glow;
    picture.set(x, y, colour);
}

// One pixel of a sword whose pommel end is at along = 0. A two-ended sword
// is two of these meeting in the middle of a shared grip, without pommel.
void paint_sword_pixel(canvas& picture, int x, int y, const blade_look& look, double along, double across)
{
    const rgb fitting = look.gilded ? gold : steel_dark;
    const double grip_start = look.two_ended ? 0.0 : 0.5;
    if (!look.two_ended && distance_squared(along - 0.5, across) <= 0.6)
        picture.set(x, y, look.gilded ? gold_light : fitting);
    else if (along >= grip_start && along < look.grip_end && std::abs(across) <= 0.5)
        picture.set(x, y, int(along * 2) % 3 == 0 ? shade(look.grip, 30) : look.grip);
    else if (std::abs(along - look.grip_end) <= 0.5 && std::abs(across) <= look.guard_half)
        picture.set(x, y, fitting);
    else
        paint_blade_pixel(picture, x, y, look, along - look.grip_end - 0.5, look.tip - look.grip_end - 0.5,
                          across);
}

canvas draw_blade(const blade_look& look)
{
    constexpr double middle = 7.0;
    canvas picture(16, 16, key_colour);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const diagonal_place at = place_of(x, y);
            if (!look.two_ended)
                paint_sword_pixel(picture, x, y, look, at.along, at.across);
            else if (at.along >= middle)
                paint_sword_pixel(picture, x, y, look, at.along - middle, at.across);
            else
                paint_sword_pixel(picture, x, y, look, middle - at.along, -at.across);
        }
    if (look.gilded) {
        // A few sparkles beside the edge mark the improved blade.
        picture.set(13, 6, gold_light);
        picture.set(9, 9, gold_light);
        picture.set(6, 4, gold_light);
    }
    return finish_figure(picture);
}

// Weapons on a haft: a handle along the diagonal and a head near its end.
enum class head_kind { hammer, spiked_ball, flanged, war_flanged, axe, double_axe, knotted_staff, orb, star };

struct hafted_look {
    std::string_view name;
    head_kind head;
    double haft_start;
    double haft_end;
    double head_at;  // where the head's centre sits along the diagonal
    double size;     // the head's reach from the haft
    rgb haft;
    rgb metal;
    rgb trim;  // bands on the haft and the edge of ornate heads; the haft colour when plain
    rgb gem;   // the jewel of ornate heads and magic tips; the metal when plain
};

constexpr hafted_look hafted_weapons[] = {
    {"item_maul", head_kind::hammer, 0.5, 12.0, 11.0, 2.5, wood, iron, wood, iron},
    {"item_morningstar", head_kind::spiked_ball, 0.5, 10.0, 11.5, 2.0, wood, iron, wood, iron},
    {"item_mace", head_kind::flanged, 0.5, 10.0, 11.0, 1.5, wood, steel, wood, steel},
    {"item_war_mace", head_kind::war_flanged, 0.5, 10.0, 11.0, 2.0, steel_dark, steel, gold, steel},
    {"item_staff", head_kind::knotted_staff, 0.0, 13.0, 13.0, 1.5, wood, wood_dark, wood, rgb{80, 220, 90}},
    {"item_rod", head_kind::orb, 2.0, 11.0, 12.0, 1.5, gold, gold, gold_light, ruby},
    {"item_wand", head_kind::star, 3.5, 11.0, 11.5, 1.0, rgb{236, 230, 214}, gold, rgb{236, 230, 214},
     rgb{255, 246, 168}},
    {"item_hand_axe", head_kind::axe, 1.5, 11.0, 9.5, 2.5, wood, steel, wood, steel},
    {"item_axe", head_kind::axe, 0.5, 13.0, 11.0, 3.0, wood, steel, wood, steel},
    {"item_battle_axe", head_kind::double_axe, 0.5, 13.5, 11.0, 3.0, wood, steel, wood, steel},
    {"item_iron_battle_axe", head_kind::double_axe, 0.5, 13.5, 11.0, 3.0, iron, steel_dark, iron, steel_dark},
    {"item_iron_ordered_battle_axe", head_kind::double_axe, 0.5, 13.5, 11.0, 3.0, iron, steel_dark, gold,
     gold_light},
    {"item_iron_rubioux_battle_axe", head_kind::double_axe, 0.5, 13.5, 11.0, 3.0, iron, steel_dark, ruby,
     ruby},
};

bool is_plain(const hafted_look& look)
{
    return look.trim == look.haft;
}

// An axe blade spreading from the haft into a wide, lit cutting edge.
bool in_axe_blade(const hafted_look& look, diagonal_place at, double side)
{
    const double out = at.across * side;
    if (out < 0.5 || out > look.size) return false;
    return std::abs(at.along - look.head_at) <= 0.75 + 0.45 * out;
}

void paint_axe_head(canvas& picture, int x, int y, const hafted_look& look, diagonal_place at)
{
    for (double side : {1.0, -1.0}) {
        if (look.head == head_kind::axe && side < 0) continue;
        if (!in_axe_blade(look, at, side)) continue;
        const double out = at.across * side;
        rgb colour = out > look.size - 0.6 ? shade(look.metal, 56) : look.metal;
        if (!is_plain(look) && out > look.size - 0.6) colour = look.trim;
        if (!is_plain(look) && std::abs(at.along - look.head_at) <= 0.3 && std::abs(out - 1.5) <= 0.3)
            colour = look.gem;
        picture.set(x, y, colour);
    }
}

void paint_round_head(canvas& picture, const hafted_look& look)
{
    const int cx = int(look.head_at + 1.0), cy = int(14.0 - look.head_at);
    const rgb light = shade(look.metal, 48);
    switch (look.head) {
    case head_kind::spiked_ball:
        for (auto [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {2, 2}, {-2, -2}, {2, -2}, {-2, 2}})
            picture.set(cx + dx, cy + dy, steel_light);
        fill_ellipse(picture, cx, cy, 2, 2, look.metal);
        picture.set(cx - 1, cy - 1, light);
        break;
    case head_kind::flanged:
        for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            picture.set(cx + dx, cy + dy, steel_dark);
        fill_ellipse(picture, cx, cy, 1, 1, look.metal);
        picture.set(cx, cy, light);
        picture.set(cx + 1, cy - 1, look.metal);
        break;
    case head_kind::war_flanged:
        for (auto [dx, dy] : {std::pair{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {2, 2}, {-2, -2}, {2, -2}, {-2, 2}})
            picture.set(cx + dx, cy + dy, steel_dark);
        fill_ellipse(picture, cx, cy, 2, 2, look.metal);
        picture.set(cx - 1, cy - 1, light);
        picture.set(cx, cy, look.trim);
        break;
    case head_kind::orb:
        fill_ellipse(picture, cx, cy, 2, 2, look.trim);
        fill_ellipse(picture, cx, cy, 1, 1, look.gem);
        picture.set(cx - 1, cy - 1, rgb{255, 190, 200});
        break;
    case head_kind::star:
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            picture.set(cx + dx, cy + dy, look.gem);
        picture.set(cx, cy, rgb{255, 255, 255});
        break;
    case head_kind::knotted_staff:
        fill_ellipse(picture, cx - 1, cy + 1, 1, 1, look.metal);
        picture.set(cx - 2, cy - 1, look.metal);
        picture.set(cx + 1, cy + 2, look.metal);
        picture.set(cx, cy, look.gem);
        picture.set(cx - 1, cy, shade(look.gem, 60));
        break;
    default: break;
    }
}

canvas draw_hafted(const hafted_look& look)
{
    canvas picture(16, 16, key_colour);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const diagonal_place at = place_of(x, y);
            if (at.along >= look.haft_start && at.along <= look.haft_end && std::abs(at.across) <= 0.25) {
                const bool band = !is_plain(look) && int(at.along * 2) % 5 == 0;
                picture.set(x, y, band ? look.trim : (at.across > 0 ? shade(look.haft, -24) : look.haft));
            }
            if (look.head == head_kind::hammer && std::abs(at.along - look.head_at) <= 1.25 &&
                std::abs(at.across) <= look.size)
                picture.set(x, y, std::abs(at.across) > look.size - 0.6 ? shade(look.metal, 50) : look.metal);
            if (look.head == head_kind::axe || look.head == head_kind::double_axe)
                paint_axe_head(picture, x, y, look, at);
        }
    paint_round_head(picture, look);
    return finish_figure(picture);
}

enum class armour_pattern { leather, studs, rings, scales, plate, runes };

struct armour_look {
    std::string_view name;
    std::string_view shape;  // art of 'm' (the metal or leather), 't' (trim) and '.'
    armour_pattern pattern;
    rgb base;
    rgb trim;
};

constexpr armour_look armours[] = {
    {"item_leather_armor", "items/cuirass", armour_pattern::leather, {146, 92, 50}, {96, 58, 30}},
    {"item_studded_leather_armor", "items/cuirass", armour_pattern::studs, {146, 92, 50}, {96, 58, 30}},
    {"item_chain_mail", "items/cuirass", armour_pattern::rings, {150, 154, 166}, {96, 98, 110}},
    {"item_scale_armor_b", "items/cuirass", armour_pattern::scales, {120, 150, 120}, {70, 96, 74}},
    {"item_plate_armor", "items/cuirass", armour_pattern::plate, {176, 182, 196}, {112, 116, 130}},
    {"item_full_plate_armor", "items/full_plate", armour_pattern::plate, {176, 182, 196}, gold},
    {"item_magic_armor", "items/full_plate", armour_pattern::runes, {110, 70, 190}, glow},
};

rgb armour_colour(const armour_look& look, int x, int y)
{
    // Light from the upper left: the left side of the chest lit, the right in shade.
    const rgb lit = x < 6 ? shade(look.base, 30) : x > 10 ? shade(look.base, -26) : look.base;
    switch (look.pattern) {
    case armour_pattern::leather: return y == 8 ? look.trim : lit;
    case armour_pattern::studs: return (x % 3 == 1 && y % 3 == 0) ? steel_light : y == 8 ? look.trim : lit;
    case armour_pattern::rings: return (x + y) % 2 == 0 ? shade(lit, 34) : shade(lit, -30);
    case armour_pattern::scales: return (x + (y / 2) % 2) % 2 == 0 && y % 2 == 1 ? look.trim : lit;
    case armour_pattern::plate: return x == 5 || x == 6 ? shade(look.base, 60) : lit;
    case armour_pattern::runes:
        return (x == 7 || x == 8) && y % 3 == 1 ? look.trim : x == 5 ? shade(look.base, 50) : lit;
    }
    return lit;
}

canvas draw_armour(const armour_look& look)
{
    const art& shape = load_art(look.shape);
    require_size(shape, 16, 16);
    require_symbols(shape, ".mt");
    canvas picture(16, 16, key_colour);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const char symbol = shape.rows[size_t(y)][size_t(x)];
            if (symbol == 'm') picture.set(x, y, armour_colour(look, x, y));
            if (symbol == 't')
                picture.set(x, y,
                            look.pattern == armour_pattern::runes ? shade(look.base, 40)
                                                                  : shade(look.base, 20));
        }
    if (look.shape == "items/full_plate")
        for (int x = 3; x < 13; ++x) picture.set(x, 9, look.trim);
    return finish_figure(picture);
}

struct art_item {
    std::string_view name;
    std::string_view drawing;
    std::string_view swaps;
};

constexpr art_item art_items[] = {
    {"item_potion_red", "items/potion", ""},
    {"item_potion_green", "items/potion", "re RE 12"},
    {"item_potion_blue", "items/potion", "ru RU 13"},
    {"item_potion_yellow", "items/potion", "ry RY 1a"},
    {"item_potion_white", "items/potion", "rw RC 1W"},
    {"item_blue_robe", "items/robe", ""},
    {"item_red_robe", "items/robe", "ur UR 31"},
    {"item_gray_robe", "items/robe", "ug UG 3K aw"},
    {"item_bag", "items/bag", ""},
    {"item_blue_bag", "items/bag", "nu NU 53"},
    {"socket", "items/socket", ""},
};

// Corner n of a frame: 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left.
canvas draw_frame_corner(int corner)
{
    canvas upright(16, 16, key_colour);
    paint_art(upright, "items/frame_corner", "");
    canvas picture(16, 16, key_colour);
    const bool flip_x = corner == 2 || corner == 3, flip_y = corner == 3 || corner == 4;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) picture.set(flip_x ? 15 - x : x, flip_y ? 15 - y : y, upright.get(x, y));
    return finish_figure(picture);
}

}  // namespace

canvas draw_unit_picture(const std::string& name)
{
    for (const figure& entry : figures)
        if (entry.name == name) return draw_figure(entry);
    return loud_checker("bmp_unit", name);
}

canvas draw_item_picture(const std::string& name)
{
    for (const blade_look& look : blades)
        if (look.name == name) return draw_blade(look);
    for (const hafted_look& look : hafted_weapons)
        if (look.name == name) return draw_hafted(look);
    for (const armour_look& look : armours)
        if (look.name == name) return draw_armour(look);
    for (const art_item& entry : art_items)
        if (entry.name == name) {
            canvas picture(16, 16, key_colour);
            paint_art(picture, entry.drawing, entry.swaps);
            return finish_figure(picture);
        }
    constexpr std::string_view corners[] = {"alleviated_corner1", "alleviated_corner2", "alleviated_corner3",
                                            "alleviated_corner4"};
    for (int corner = 0; corner < 4; ++corner)
        if (corners[corner] == name) return draw_frame_corner(corner + 1);
    // An empty item slot shows nothing at all.
    if (name == "blank") return canvas(16, 16, key_colour);
    return loud_checker("bmp_item", name);
}
