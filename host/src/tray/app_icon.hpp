// The application icon, built into the executable so the tray and the window never depend on
// where (or whether) the package installed its icon files.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <vector>

namespace torvane::tray {

// The icon at its full size (256 × 256), or null with `error` set when it cannot be decoded.
GdkPixbuf* load_app_icon(GError** error);

// One square pixmap as StatusNotifierItem hosts expect it: ARGB32, network byte order.
struct IconPixmap {
  int width;
  int height;
  std::vector<std::uint8_t> argb;
};

// Converts GdkPixbuf's RGB(A) rows (`rowstride` bytes apart) to one IconPixmap.
IconPixmap to_icon_pixmap(const std::uint8_t* pixels, int width, int height, int rowstride,
                          bool has_alpha);

}  // namespace torvane::tray
