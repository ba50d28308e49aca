#include "editor/file_manager.hpp"

namespace qz {

// Until the file manager lands, F4 returns at once.
void RunFileManager() {}

}  // namespace qz
