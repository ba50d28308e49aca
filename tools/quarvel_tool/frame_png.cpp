/*
 * Turns one frame of 16-bit pixels into an 8-bit RGB PNG on disk through libpng. The pixel count
 * is checked first, then each row is widened into one reused buffer and handed over. Once the file
 * is open, a failure closes and removes it.
 */
#include "frame_png.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qz::tool {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Five or six bits widened to eight, the top bits repeated below, so white
// stays 255 and black 0.
uint8_t Widen5(unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); }
uint8_t Widen6(unsigned v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

}  // namespace

bool WriteFramePng(const std::string& path, const std::vector<uint16_t>& pixels,
                   std::string* error) {
  // The exact count is what keeps every index in the loops below in range.
  if (pixels.size() != size_t{kWidth} * kHeight) {
    *error = "no frame was presented";
    return false;
  }
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Built before setjmp, so a libpng error that jumps back cannot skip its construction or
  // destructor.
  std::vector<uint8_t> row(kWidth * 3);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    std::remove(path.c_str());
    *error = path + ": the PNG could not be written";
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // For example 0x8410 splits into 16, 32 and 16, which widen to 132, 130 and 132.
      const unsigned v = pixels[size_t(y) * kWidth + x];
      row[x * 3] = Widen5(v >> 11);
      row[x * 3 + 1] = Widen6((v >> 5) & 0x3F);
      row[x * 3 + 2] = Widen5(v & 0x1F);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only here, so a full disk can first show at this point.
  if (std::fclose(out) != 0) {
    std::remove(path.c_str());
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace qz::tool
