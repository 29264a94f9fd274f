#include "views/cube_view.h"

#include "platform/gl_api.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "shell/game_state.h"
#include "views/walker.h"
#include "world/tile_codes.h"

namespace {

constexpr int view_width = 320;
constexpr int view_height = 240;

// One face of the cube spanning -1..1, with the neighbour that hides it when
// that neighbour is a wall. Corners are in drawing order.
struct face_corner {
    float s, t, x, y, z;
};

struct cube_face {
    int dx, dy, dk;  // neighbour: column, row and level steps
    float normal[3];
    face_corner corners[4];
};

// Scene x grows with the column, scene y toward lower rows, scene z with the
// level, so the +y face looks at row y - 1.
constexpr cube_face cube_faces[6] = {
    {0, 0, 1, {0, 0, 1}, {{0, 1, -1, -1, 1}, {1, 1, 1, -1, 1}, {1, 0, 1, 1, 1}, {0, 0, -1, 1, 1}}},
    {0, 0, -1, {0, 0, -1}, {{1, 1, -1, -1, -1}, {1, 0, -1, 1, -1}, {0, 0, 1, 1, -1}, {0, 1, 1, -1, -1}}},
    {0, -1, 0, {0, 1, 0}, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},
    {0, 1, 0, {0, -1, 0}, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},
    {1, 0, 0, {1, 0, 0}, {{0, 1, 1, -1, -1}, {1, 1, 1, 1, -1}, {1, 0, 1, 1, 1}, {0, 0, 1, -1, 1}}},
    {-1, 0, 0, {-1, 0, 0}, {{0, 1, -1, -1, -1}, {0, 0, -1, -1, 1}, {1, 0, -1, 1, 1}, {1, 1, -1, 1, -1}}},
};

// Every cube face shows the texture made from the second cube picture.
constexpr int cube_texture = 1;

const unit_record& camera_unit()
{
    return game.unit_table[game.selected_unit];
}

// Looks along the view direction from the camera unit's place in its cell.
void apply_camera_transform()
{
    const unit_record& unit = camera_unit();
    glRotatef(game.view_pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(180.0f - game.view_yaw, 0.0f, 0.0f, 1.0f);
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(unit.offset_x - 0.5f, unit.offset_y - 0.5f, unit.offset_z - 0.5f);
}

void set_cube_state()
{
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glBindTexture(GL_TEXTURE_2D, game.texture_names[cube_texture]);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void issue_face(const cube_face& face)
{
    glBegin(GL_QUADS);
    glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
    for (const face_corner& corner : face.corners) {
        glTexCoord2f(corner.s, corner.t);
        glVertex3f(corner.x, corner.y, corner.z);
    }
    glEnd();
}

// The faces of wall cell (x, y) of level k, whose neighbours all lie inside
// the stack, read straight from its neighbours in the planes.
uint32_t faces_of_inner_wall(int32_t x, int32_t y, int32_t k)
{
    const uint8_t* cell = game.world_planes + cell_index(x, y, k);
    uint32_t faces = 0;
    for (int f = 0; f < 6; ++f) {
        const cube_face& face = cube_faces[f];
        check_cells(x + face.dx, y + face.dy, k + face.dk);
        const ptrdiff_t step = ptrdiff_t(face.dk) * game.plane_size + ptrdiff_t(face.dy) * game.world_size + face.dx;
        if (cell[step] != tile::wall) faces |= 1u << f;
    }
    return faces;
}

// The cells of the block around the camera that the view may draw: never the
// outer ring of a level, nor the first or last level.
struct cell_range {
    int32_t first, last;
};

cell_range drawable_range(int32_t centre, int32_t radius, int32_t count)
{
    return {std::max(centre - radius, 1), std::min(centre + radius - 1, count - 2)};
}

// A GL matrix: 16 floats, column by column.
struct gl_matrix {
    float m[16];
};

gl_matrix current_matrix(GLenum which)
{
    gl_matrix matrix;
    glGetFloatv(which, matrix.m);
    return matrix;
}

// The batch must give the picture of the one-by-one build, where GL itself
// translates the scene matrix by each cell's place, halves it, multiplies it
// by the projection and transforms the corners of the -1..1 cube. Doing the
// same float operations in the same order here gives the same clip
// coordinates to the last bit, so the batch is drawn through identity
// matrices.
gl_matrix translated(const gl_matrix& a, float x, float y, float z)
{
    gl_matrix t = a;
    for (int r = 0; r < 4; ++r) t.m[12 + r] = a.m[r] * x + a.m[4 + r] * y + a.m[8 + r] * z + a.m[12 + r];
    return t;
}

gl_matrix halved(const gl_matrix& a)
{
    gl_matrix h = a;
    for (int i = 0; i < 12; ++i) h.m[i] = a.m[i] * 0.5f;
    return h;
}

gl_matrix product(const gl_matrix& a, const gl_matrix& b)
{
    gl_matrix p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.m[4 * c + r] = a.m[r] * b.m[4 * c] + a.m[4 + r] * b.m[4 * c + 1] + a.m[8 + r] * b.m[4 * c + 2] +
                             a.m[12 + r] * b.m[4 * c + 3];
    return p;
}

// Texture coordinate and clip coordinates of each corner of one face.
void append_face(float*& out, const cube_face& face, const gl_matrix& clip)
{
    for (const face_corner& corner : face.corners) {
        *out++ = corner.s;
        *out++ = corner.t;
        for (int r = 0; r < 4; ++r)
            *out++ = clip.m[r] * corner.x + clip.m[4 + r] * corner.y + clip.m[8 + r] * corner.z + clip.m[12 + r];
    }
}

// Where a cube's corners lie against the view volume. GL clips a draw that
// has a corner outside it along another path than one that has none, with
// its own rounding; a cube that crosses the volume's edge is therefore drawn
// on its own, as in the one-by-one build, and only cubes wholly inside share
// a draw. A cube wholly beyond one plane would be clipped away: it is left out.
enum class cube_place { inside, crossing, outside };

cube_place place_of(const float* corners, int count)
{
    bool inside = true;
    uint32_t beyond_all = 0x3F;
    for (int c = 0; c < count; ++c, corners += cube_corner_floats) {
        const float x = corners[2], y = corners[3], z = corners[4], w = corners[5];
        inside = inside && -w < x && x < w && -w < y && y < w && -w < z && z < w;
        const uint32_t beyond = (x < -w) | (x > w) << 1 | (y < -w) << 2 | (y > w) << 3 | (z < -w) << 4 | (z > w) << 5;
        beyond_all &= beyond;
    }
    if (inside) return cube_place::inside;
    return beyond_all ? cube_place::outside : cube_place::crossing;
}

// The draws of one frame's batch, in scene order: runs of cubes inside the
// view volume and single crossing cubes, each as first corner and count.
struct batch_draws {
    int32_t count = 0;
    int32_t* corners = nullptr;
    void add(int32_t first, int32_t corners_in_draw, bool joins_previous)
    {
        if (joins_previous && count > 0) {
            corners[2 * count - 1] += corners_in_draw;
            return;
        }
        corners[2 * count] = first;
        corners[2 * count + 1] = corners_in_draw;
        count += 1;
    }
};

// Writes the exposed faces of the camera's block into cube_batch, cube by cube
// in the scene's cell order, in clip coordinates, and records the draws.
// Returns the exposed faces of the block, those cut away included.
int batch_scene_faces(batch_draws& draws)
{
    const unit_record& unit = camera_unit();
    const int32_t eye_x = unit.x, eye_y = unit.y, eye_k = unit.level, radius = game.cube_view_radius;
    const cell_range levels = drawable_range(eye_k, radius, game.level_count);
    const cell_range rows = drawable_range(eye_y, radius, game.world_size);
    const cell_range columns = drawable_range(eye_x, radius, game.world_size);
    const gl_matrix scene = current_matrix(GL_MODELVIEW_MATRIX);
    const gl_matrix projection = current_matrix(GL_PROJECTION_MATRIX);
    float* out = game.cube_batch;
    int corners = 0, faces = 0;
    bool last_inside = false;
    for (int32_t k = levels.first; k <= levels.last; ++k) {
        for (int32_t y = rows.first; y <= rows.last; ++y) {
            const uint8_t* row = level_row(columns.first, y, k, columns.last - columns.first + 1);
            for (int32_t x = columns.first; x <= columns.last; ++x) {
                if (row[x - columns.first] != tile::wall) continue;
                const uint32_t exposed = faces_of_inner_wall(x, y, k);
                if (!exposed) continue;
                const gl_matrix cube = halved(translated(scene, float(x - eye_x), float(eye_y - y), float(k - eye_k)));
                const gl_matrix clip = product(projection, cube);
                float* const first = out;
                for (int f = 0; f < 6; ++f)
                    if (exposed & 1u << f) append_face(out, cube_faces[f], clip);
                const int cube_corners = int(out - first) / cube_corner_floats;
                faces += cube_corners / 4;
                const cube_place place = place_of(first, cube_corners);
                if (place == cube_place::outside) {
                    out = first;
                    continue;
                }
                const bool inside = place == cube_place::inside;
                draws.add(corners, cube_corners, inside && last_inside);
                last_inside = inside;
                corners += cube_corners;
            }
        }
    }
    return faces;
}

// Draws the batch through identity matrices: its corners are clip
// coordinates already. Lighting is off, so the faces' normals would change
// no pixel and the batch leaves them out.
void draw_batch(const batch_draws& draws)
{
    set_cube_state();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    constexpr GLsizei stride = cube_corner_floats * sizeof(float);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, game.cube_batch);
    glVertexPointer(4, GL_FLOAT, stride, game.cube_batch + 2);
    for (int d = 0; d < draws.count; ++d) glDrawArrays(GL_QUADS, draws.corners[2 * d], draws.corners[2 * d + 1]);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void copy_pixels_unless_key()
{
    const uint8_t* source = game.scratch_buffer;
    uint8_t* target = game.framebuffer;
    const uint8_t* key = game.view_key;
    for (int p = 0; p < view_width * view_height; ++p, source += 3, target += 4) {
        if (source[0] == key[0] && source[1] == key[1] && source[2] == key[2]) continue;
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        target[3] = 255;
    }
}

// While a mouse button is held the view turns with the cursor; the new
// direction shows in the next frame.
void look_with_mouse()
{
    if (!key_down(vk_lbutton) && !key_down(vk_mbutton) && !key_down(vk_rbutton)) return;
    game.view_yaw = float(20 - 2 * cursor_x(game.main_window));
    game.view_pitch = float(-cursor_y(game.main_window));
}

}  // namespace

uint32_t exposed_faces(int32_t x, int32_t y, int32_t k)
{
    if (x < 1 || y < 1 || code_in_stack(x, y, k) != tile::wall) return 0;
    uint32_t faces = 0;
    for (int f = 0; f < 6; ++f) {
        const cube_face& face = cube_faces[f];
        if (code_in_stack(int64_t(x) + face.dx, int64_t(y) + face.dy, int64_t(k) + face.dk) != tile::wall)
            faces |= 1u << f;
    }
    return faces;
}

int draw_cube(int32_t x, int32_t y, int32_t k)
{
    if (x < 1 || y < 1 || code_in_stack(x, y, k) != tile::wall) return 0;
    const uint32_t exposed = exposed_faces(x, y, k);
    glScalef(0.5f, 0.5f, 0.5f);
    set_cube_state();
    int faces = 0;
    for (int f = 0; f < 6; ++f) {
        if (exposed & 1u << f) {
            issue_face(cube_faces[f]);
            faces += 1;
        }
        if (f == 0) glBindTexture(GL_TEXTURE_2D, game.texture_names[cube_texture]);
    }
    return faces;
}

int draw_cube_scene_one_by_one()
{
    const unit_record& unit = camera_unit();
    const int32_t eye_x = unit.x, eye_y = unit.y, eye_k = unit.level, radius = game.cube_view_radius;
    glPushMatrix();
    apply_camera_transform();
    int faces = 0;
    for (int32_t k = eye_k - radius; k < eye_k + radius; ++k) {
        for (int32_t y = eye_y - radius; y < eye_y + radius; ++y) {
            for (int32_t x = eye_x - radius; x < eye_x + radius; ++x) {
                glPushMatrix();
                glTranslatef(float(x - eye_x), float(eye_y - y), float(k - eye_k));
                if (0 < x && x < game.world_size - 1 && 0 < y && y < game.world_size - 1 && 0 < k &&
                    k < game.level_count - 1) {
                    glPushMatrix();
                    faces += draw_cube(x, y, k);
                    glPopMatrix();
                }
                glPopMatrix();
            }
        }
    }
    glPopMatrix();
    return faces;
}

int draw_cube_scene()
{
    glPushMatrix();
    apply_camera_transform();
    batch_draws draws;
    draws.corners = game.cube_draws;
    const int faces = batch_scene_faces(draws);
    if (draws.count > 0) draw_batch(draws);
    glPopMatrix();
    return faces;
}

void copy_view_to_framebuffer()
{
    glLoadIdentity();
    // The read-back needs a scratch canvas of at least the view's size.
    if (size_t(game.screen_width) * size_t(game.screen_height) * 4 < size_t(view_width) * view_height * 3) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, view_width, view_height, GL_RGB, GL_UNSIGNED_BYTE, game.scratch_buffer);
    if (game.screen_width != view_width || game.screen_height != view_height) return;
    copy_pixels_unless_key();
}

void draw_cube_view()
{
    // Without a GL context (a window that could not be made) the walk and
    // the mouse look still run; only the picture is missing.
    const bool rendering = game.gl_context != nullptr;
    if (rendering) {
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw_cube_scene();
    }
    move_walker();
    if (rendering) copy_view_to_framebuffer();
    look_with_mouse();
}
