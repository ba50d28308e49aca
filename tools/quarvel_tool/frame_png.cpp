#include "frame_png.hpp"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "platform/files.hpp"

namespace qz::tool {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Five or six bits widened to eight, the top bits repeated below, so white
// stays 255 and black 0.
uint8_t Widen5(unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); }
uint8_t Widen6(unsigned v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

// The picture's PNG bytes, made in memory so the file is written in one save.
bool EncodePng(int width, int height, const std::vector<uint8_t>& rgb,
               std::vector<uint8_t>* out) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, &Append, &NoFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png,
                  const_cast<png_bytep>(rgb.data() + size_t(y) * width * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteRgbPng(const std::string& path, int width, int height,
                 const std::vector<uint8_t>& rgb, std::string* error) {
  std::vector<uint8_t> bytes;
  if (width <= 0 || height <= 0 ||
      rgb.size() != size_t(width) * size_t(height) * 3 ||
      !EncodePng(width, height, rgb, &bytes)) {
    *error = path + ": the PNG could not be made";
    return false;
  }
  errno = 0;
  if (!WriteFileAtomic(path, bytes)) {
    *error = path + ": " + (errno != 0 ? std::strerror(errno) : "write failed");
    return false;
  }
  return true;
}

bool WriteFramePng(const std::string& path, const std::vector<uint16_t>& pixels,
                   std::string* error) {
  if (pixels.size() != size_t{kWidth} * kHeight) {
    *error = "no frame was presented";
    return false;
  }
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const unsigned v = pixels[i];
    rgb[i * 3] = Widen5(v >> 11);
    rgb[i * 3 + 1] = Widen6((v >> 5) & 0x3F);
    rgb[i * 3 + 2] = Widen5(v & 0x1F);
  }
  return WriteRgbPng(path, kWidth, kHeight, rgb, error);
}

}  // namespace qz::tool
