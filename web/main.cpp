// Quarvel Zint in the browser: the program on the page's host, keeping its
// files in the folder the page stores (web/site/worker.js).
#include <cctype>
#include <string>

#include "frontend/menu.hpp"
#include "platform/files.hpp"
#include "platform/web_host.hpp"
#include "program.hpp"
#include "resources/recording_files.hpp"

namespace {

bool EndsWithNoCase(const std::string& name, const std::string& end) {
  if (name.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(
            name[name.size() - end.size() + i])) != end[i])
      return false;
  return true;
}

// A recording brought in plays at once, as F9 plays a best run, when the
// title shows (else it waits for the title). An episode shows in the
// episode browser, and a cave or a map in the editor's file manager, which
// read the folder each time they open.
bool FileArrived(const std::string& path) {
  if (EndsWithNoCase(path, ".rec")) {
    qz::Recording recording;
    if (!qz::LoadRecordingFile(path, &recording).empty()) return true;
    return qz::WatchRecording(recording);
  }
  return true;
}

}  // namespace

int main() {
  qz::WebHost host;
  qz::SetProgramDirectory(host.UserDataFolder());
  host.SetFileArrivedHandler(&FileArrived);
  return qz::RunProgram(host);
}
