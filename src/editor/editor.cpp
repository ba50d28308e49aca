#include "editor/editor.hpp"

namespace qz {

// Until the editor's own screens land, leaving it is all it does.
void RunCaveEditor() {}

}  // namespace qz
