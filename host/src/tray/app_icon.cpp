/*
 * Embeds the icon's PNG in the executable, decodes it from memory, and repacks decoded pixels into
 * the byte order tray hosts read.
 */
#include "tray/app_icon.hpp"

// The PNG goes in as raw bytes at assembly time; C++20 has no portable way to embed a file.
asm(R"(
  .section .rodata
  .balign 16
  .global torvane_app_icon_png
torvane_app_icon_png:
  .incbin ")" TORVANE_SOURCE_DIR R"(/packaging/icons/torvane-256.png"
  .global torvane_app_icon_png_end
torvane_app_icon_png_end:
  .previous
)");

// Labels defined by the assembly above; C linkage keeps their names unmangled so the linker can
// match them.
extern "C" const std::uint8_t torvane_app_icon_png[];
extern "C" const std::uint8_t torvane_app_icon_png_end[];

namespace torvane::tray {

GdkPixbuf* load_app_icon(GError** error) {
  // The distance between the two labels is the PNG's length in bytes.
  const auto size = static_cast<gsize>(torvane_app_icon_png_end - torvane_app_icon_png);
  // The stream reads the embedded bytes in place; no destroy function is given because they are
  // static data.
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(torvane_app_icon_png, static_cast<gssize>(size), nullptr);
  return gdk_pixbuf_new_from_stream(stream, nullptr, error);
}

IconPixmap to_icon_pixmap(const std::uint8_t* pixels, int width, int height, int rowstride,
                          bool has_alpha) {
  const int channels = has_alpha ? 4 : 3;
  IconPixmap pixmap{width, height, {}};
  pixmap.argb.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Rows may be padded, so step by rowstride: three RGB pixels take 9 bytes, yet the next row
    // may start at 12.
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * rowstride;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = row + x * channels;
      // Alpha moves from last to first: RGBA 10 20 30 40 becomes 40 10 20 30. Without an alpha
      // channel the pixel is fully opaque.
      pixmap.argb.push_back(has_alpha ? pixel[3] : 0xff);
      pixmap.argb.insert(pixmap.argb.end(), pixel, pixel + 3);
    }
  }
  return pixmap;
}

}  // namespace torvane::tray
