#pragma once
// The small textured 3D view: every wall cell within 14 cells of the selected
// unit is a cube, rendered by GL into the window's bottom-left 320 x 240
// pixels, read back and copied into the framebuffer. The same call walks
// unit 1 and steers the view direction by the mouse.
#include <cstdint>

// One frame of the 3D view: the scene, the walk, the copy, the mouse look.
void draw_cube_view();
// The camera transform and the cubes of the block around the camera cell,
// their faces gathered into a few draws. Returns the number of exposed faces
// in the block (a cube wholly outside the view is counted but not drawn).
int draw_cube_scene();
// The same picture, built the plain way: a matrix push and translation per
// cell and the faces of each cube issued one by one. The reference that
// draw_cube_scene is measured and tested against.
int draw_cube_scene_one_by_one();
// The exposed faces of the cube of cell (x, y) of level k, issued in their
// fixed order; nothing for a cell that is not a wall. Returns the faces issued.
int draw_cube(int32_t x, int32_t y, int32_t k);
// The faces of cell (x, y) of level k that a non-wall neighbour exposes, one
// bit per face in issuing order (scene +z, -z, +y, -y, +x, -x); 0 for a non-wall
// cell or one outside the stack. A neighbour outside the stack is not a wall.
uint32_t exposed_faces(int32_t x, int32_t y, int32_t k);
// Copies the rendered 320 x 240 corner into the framebuffer, leaving out the
// pixels that still hold the clear colour.
void copy_view_to_framebuffer();
