// The WebAssembly tool is built without libpng: a frame asked for as a PNG
// is refused with a reason, and everything else the tool does is unchanged.
#include "frame_png.hpp"

namespace qz::tool {

bool WriteFramePng(const std::string& path, const std::vector<uint16_t>&,
                   std::string* error) {
  *error = path + ": this build of quarvel-tool makes no PNG pictures";
  return false;
}

}  // namespace qz::tool
