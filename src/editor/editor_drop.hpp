// A cave file or text map dropped on the editor: it becomes the working
// cave, as loading it through the file manager would make it.
#pragma once

#include <string>

namespace qz {

// Takes a file dropped on the editor, if one waits. One that does not load
// leaves the working cave as it was, with a notice saying why.
void TakeDroppedCave();

}  // namespace qz
