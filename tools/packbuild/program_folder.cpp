// packbuild reads every map by its full path and has no program folder; the
// game's own entry to the text map import, which asks for one, is never
// called here.
#include "platform/files.hpp"

namespace qz {

std::string ProgramDirectory() { return {}; }

}  // namespace qz
