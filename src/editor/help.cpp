#include "editor/help.hpp"

namespace qz {

// The pages come with the file manager; until then F1 returns at once.
void RunEditorHelp() {}

}  // namespace qz
