// quarvel-tool sheet shows the title and the help page exactly as the game
// draws them: the same frames as the golden pictures, at twice their size.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "golden/golden.hpp"

namespace qz {
namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadPng(const std::string& path, Picture* p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  p->width = static_cast<int>(image.width);
  p->height = static_cast<int>(image.height);
  p->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, p->rgb.data(), 0, nullptr) != 0;
}

// The 320 x 240 frame drawn at twice its size with its top-left at (x0, y0),
// back in the game's RGB565.
std::vector<uint16_t> FrameAt(const Picture& p, int x0, int y0) {
  std::vector<uint16_t> frame;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t* c =
          &p.rgb[(size_t(y0 + 2 * y) * p.width + x0 + 2 * x) * 3];
      frame.push_back(static_cast<uint16_t>((c[0] >> 3) << 11 |
                                            (c[1] >> 2) << 5 | (c[2] >> 3)));
    }
  return frame;
}

TEST(Sheet, ShowsTheTitleAndTheHelpPageAsTheGameDrawsThem) {
  const char* env = std::getenv("QZ_TEST_TOOL");
  const fs::path tool =
      (env != nullptr ? fs::path(env)
                      : fs::read_symlink("/proc/self/exe").parent_path()) /
      "quarvel-tool";
  if (!fs::exists(tool)) GTEST_SKIP() << "no " << tool;
  const fs::path out = fs::path(::testing::TempDir()) / "sheet_pictures.png";
  const std::string command =
      "'" + tool.string() + "' sheet '" + out.string() + "' --part pictures";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Picture p;
  ASSERT_TRUE(ReadPng(out.string(), &p));
  ASSERT_GE(p.width, 4 + 640 + 8 + 640);
  ASSERT_GE(p.height, 480);
  const auto hashes = testing::ReadGoldenHashes();
  EXPECT_EQ(testing::Hex(testing::Fnv1a(FrameAt(p, 4, 0))), hashes.at("title"));
  EXPECT_EQ(testing::Hex(testing::Fnv1a(FrameAt(p, 4 + 640 + 8, 0))),
            hashes.at("help"));
}

}  // namespace
}  // namespace qz
