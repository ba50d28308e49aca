// The editor's file manager (F4): saving and loading caves and episodes,
// and importing text maps.
#pragma once

namespace qz {

void RunFileManager();

}  // namespace qz
