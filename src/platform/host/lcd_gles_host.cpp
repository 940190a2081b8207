// The simulator's graphics plane: Mesa's surfaceless platform with an off-screen pbuffer of the plane's size,
// so the renderer works without any window system.
#include "platform/lcd_gles.h"

#include <EGL/eglext.h>

#include <cstring>
#include <vector>

#include "platform/fb.h"

namespace {
constexpr EGLint kPlaneWidth = 800;
constexpr EGLint kPlaneHeight = 480;

EGLDisplay host_get_display(void) {
  const char *pcExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (pcExtensions == nullptr || std::strstr(pcExtensions, "EGL_MESA_platform_surfaceless") == nullptr) {
    return EGL_NO_DISPLAY;
  }
  auto pfnGetPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (pfnGetPlatformDisplay == nullptr) return EGL_NO_DISPLAY;
  return pfnGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLSurface host_create_surface(EGLDisplay display, EGLConfig config) {
  const EGLint attributes[] = {EGL_WIDTH, kPlaneWidth, EGL_HEIGHT, kPlaneHeight, EGL_NONE};
  return eglCreatePbufferSurface(display, config, attributes);
}

// The pbuffer is no plane anybody shows: its picture goes to the memory plane that the screen dump and the
// window read, as RGB565 rows top first (GL's rows run bottom first).
void host_after_swap(void) {
  COLOR *pcolPlane = FB_pGetSurfaceOps()->pcolMapGraphicsPlane();
  if (pcolPlane == nullptr) return;
  static std::vector<unsigned char> s_rgba(static_cast<size_t>(kPlaneWidth) * kPlaneHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kPlaneWidth, kPlaneHeight, GL_RGBA, GL_UNSIGNED_BYTE, s_rgba.data());
  for (EGLint y = 0; y < kPlaneHeight; ++y) {
    const unsigned char *p = &s_rgba[static_cast<size_t>(kPlaneHeight - 1 - y) * kPlaneWidth * 4];
    COLOR *pRow = pcolPlane + static_cast<size_t>(y) * kPlaneWidth;
    for (EGLint x = 0; x < kPlaneWidth; ++x, p += 4) {
      pRow[x] = static_cast<COLOR>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    }
  }
}

const LCD_GLES_PLATFORM kHost = {
    .pfnGetDisplay = host_get_display,  // no window system: Mesa renders off screen
    .s32SurfaceType = EGL_PBUFFER_BIT,
    .pfnCreateSurface = host_create_surface,  // an 800 x 480 pbuffer stands for the plane
    .pfnAfterSwap = host_after_swap,           // copies the picture to the memory plane
};
}  // namespace

const LCD_GLES_PLATFORM *DD_LCD_pGetHostGlesPlatform(void) { return &kHost; }
