// The editor's help (F1): five pages of keys and hints.
#pragma once

namespace qz {

void RunEditorHelp();

}  // namespace qz
