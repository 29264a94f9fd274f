// The framebuffer shown as both desktop backends show it: one glDrawPixels at
// the raster position's initial place, the window's bottom-left corner,
// enlarged by the GL pixel zoom.
#include "platform/gl_api.h"
#include "platform/platform.h"

void show_framebuffer(const uint8_t* pixels, int32_t width, int32_t height, int32_t zoom)
{
    glDisable(GL_TEXTURE_2D);
    // The picture covers the window whatever depth the 3D view left behind;
    // testing it against the depth buffer would only cost time.
    glDisable(GL_DEPTH_TEST);
    if (zoom >= 1 && zoom <= 5) glPixelZoom(float(zoom), float(zoom));
    glDrawPixels(width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    swap_buffers();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
}
