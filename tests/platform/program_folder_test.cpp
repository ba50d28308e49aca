// Where the loose files go: the program's folder when the game may write
// there, else the folder the host keeps for the user.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/files.hpp"
#include "platform/headless_host.hpp"

namespace qz {
namespace {

class HostWithUserFolder : public HeadlessHost {
 public:
  std::string user_folder;
  std::string UserDataFolder() override { return user_folder; }
};

TEST(ProgramFolder, WritableFolderElseTheUsersOwn) {
  HostWithUserFolder host;
  InstallHost(&host);
  char tmpl[] = "/tmp/qz-folder-XXXXXX";
  const std::string writable = std::string(mkdtemp(tmpl)) + "/";
  host.user_folder = "/home/player/.local/share/quarvel-zint/";

  struct Case {
    std::string exe;
    std::string user;
    std::string want;
  };
  const Case cases[] = {
      {writable + "quarvel-zint", host.user_folder, writable},
      {"/no/such/folder/quarvel-zint", host.user_folder, host.user_folder},
      // Without a folder of the user's the program's own stays.
      {"/no/such/folder/quarvel-zint", "", "/no/such/folder/"},
      {"quarvel-zint", host.user_folder, ""},
  };
  for (const Case& c : cases) {
    host.SetExecutablePath(c.exe);
    host.user_folder = c.user;
    EXPECT_EQ(ProgramFolderFromHost(), c.want) << c.exe;
  }
  InstallHost(nullptr);
  rmdir(writable.c_str());
}

}  // namespace
}  // namespace qz
