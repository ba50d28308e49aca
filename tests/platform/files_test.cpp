#include "platform/files.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <utility>

#include "base/text.hpp"
#include "temp_folder.hpp"

namespace qz {
namespace {

using testing::TempFolder;

// The two differ in length as well as content, 3 bytes against 9, so comparing with either one
// also catches a cut-off or mixed file.
const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

// Makes atomic writes fail at one step for as long as the object lives. The destructor sets kNone,
// so the failure cannot leak into a later test.
struct ScopedFailure {
  explicit ScopedFailure(AtomicWriteStep step) { FailAtomicWritesAt(step); }
  ~ScopedFailure() { FailAtomicWritesAt(AtomicWriteStep::kNone); }
};

TEST(AtomicWrite, ReplacesTheFileAndLeavesNothingElse) {
  TempFolder folder;
  folder.Write("save.lev", kOld);
  ASSERT_TRUE(WriteFileAtomic(folder.File("save.lev"), kNew));
  EXPECT_EQ(folder.Read("save.lev"), kNew);
  // Names lists dot files too, as the stale-file test relies on, so a hidden temporary file would
  // fail this.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"save.lev"});
}

TEST(AtomicWrite, AFailureAtAnyStepKeepsTheOldFileWhole) {
  for (AtomicWriteStep step :
       {AtomicWriteStep::kCreate, AtomicWriteStep::kWrite,
        AtomicWriteStep::kSync, AtomicWriteStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
    // A new folder for each step keeps what one failed save leaves behind from hiding or faking
    // the result of the next.
    TempFolder folder;
    folder.Write("High.scr", kOld);
    {
      ScopedFailure failure(step);
      EXPECT_FALSE(WriteFileAtomic(folder.File("High.scr"), kNew));
    }
    EXPECT_EQ(folder.Read("High.scr"), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"High.scr"});
  }
}

TEST(AtomicWrite, RealFailuresReportFalseAndLeaveNoTemporaryFile) {
  TempFolder folder;
  // A folder in the target's place makes the rename itself fail.
  std::filesystem::create_directory(folder.path / "taken.epi");
  // The file inside shows that the failed save left the folder's contents alone.
  folder.Write("taken.epi/inside", kOld);
  EXPECT_FALSE(WriteFileAtomic(folder.File("taken.epi"), kNew));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken.epi"});
  EXPECT_EQ(folder.Read("taken.epi/inside"), kOld);

  // The parent folder does not exist, and a save must report that instead of creating it.
  EXPECT_FALSE(WriteFileAtomic(folder.File("missing/x.epi"), kNew));
  EXPECT_FALSE(WriteFileAtomic(folder.Dir(), kNew));  // no file name

  // Adding a name to a folder needs write permission on the folder itself. Nothing gives it back
  // here, so steps that write to the folder must come earlier.
  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    std::filesystem::permissions(folder.path,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WriteFileAtomic(folder.File("new.lev"), kNew));
  }
}

// A rename puts a different file under the old name, so the old permission bits survive only if
// the save carries them over.
TEST(AtomicWrite, KeepsTheModeOfAReplacedFile) {
  TempFolder folder;
  folder.Write("mine.epi", kOld);
  ::chmod(folder.File("mine.epi").c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomic(folder.File("mine.epi"), kNew));
  struct stat st;
  ASSERT_EQ(::stat(folder.File("mine.epi").c_str(), &st), 0);
  // The mask drops the file type bits: a regular file of mode 0640 has st_mode 0100640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FileLookup, MatchesNamesWithoutRegardToCase) {
  TempFolder folder;
  folder.Write("high.scr", kOld);
  // This and the next name are two files only on a case-sensitive file system, which the cases
  // below need.
  folder.Write("MY.EPI", kOld);
  folder.Write("My.epi", kOld);
  struct Case {
    const char* asked;
    const char* found;
  };
  // An empty result means no match. A mere prefix such as high.sc finds nothing, and for my.epi
  // the capital Y (0x59) sorts before the small one (0x79).
  for (const Case& c :
       {Case{"High.scr", "high.scr"}, Case{"HIGH.SCR", "high.scr"},
        Case{"my.epi", "MY.EPI"},  // first in byte order
        Case{"My.epi", "My.epi"},  // the exact spelling wins
        Case{"high.sc", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(FindFileNoCase(folder.Dir(), c.asked), c.found);
  }
  EXPECT_EQ(ResolveFileNoCase(folder.Dir(), "High.scr"),
            folder.File("high.scr"));
  // With no match the asked spelling is kept, so the path can still serve to create a file.
  EXPECT_EQ(ResolveFileNoCase(folder.Dir(), "New.lev"), folder.File("New.lev"));
  // A folder that does not exist counts as no match, not as an error.
  EXPECT_EQ(FindFileNoCase(folder.File("nowhere/"), "high.scr"), "");
}

}  // namespace
}  // namespace qz

namespace qz {
namespace {

// Renaming over a link would replace the link and leave the real file stale, so the save must
// follow the chain to its end first.
TEST(AtomicWrite, ASaveThroughALinkUpdatesItsTarget) {
  testing::TempFolder folder;
  std::filesystem::create_directory(folder.path / "caves");
  folder.Write("caves/real.epi", {1});
  // A chain: relative link to a relative link, and one absolute.
  std::filesystem::create_symlink("caves/real.epi", folder.path / "step.epi");
  std::filesystem::create_symlink("step.epi", folder.path / "MINE.EPI");
  // This link dangles: caves/new.epi does not exist until the save through NEW.EPI creates it.
  std::filesystem::create_symlink(folder.path / "caves" / "new.epi",
                                  folder.path / "NEW.EPI");
  ASSERT_TRUE(WriteFileAtomic(folder.File("MINE.EPI"), {7, 8}));
  ASSERT_TRUE(WriteFileAtomic(folder.File("NEW.EPI"), {9}));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path / "MINE.EPI"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path / "step.epi"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path / "NEW.EPI"));
  EXPECT_EQ(folder.Read("caves/real.epi"), (std::vector<uint8_t>{7, 8}));
  EXPECT_EQ(folder.Read("caves/new.epi"), (std::vector<uint8_t>{9}));
  // No temporary file is left in either folder.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"MINE.EPI", "NEW.EPI",
                                                      "caves", "step.epi"}));
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(folder.path / "caves"),
                    std::filesystem::directory_iterator()),
      2);
}

// A portable copy in a folder everybody may write: another user plants a
// link named like the player's next save, pointing at the player's own
// file. Played by a second user (the player) in a child process, so it
// needs root to set up; links of the player's and of root's still work.
TEST(PlantedLinks, AreFollowedOnlyWhenThePlayersOrRoots) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play two users";
  constexpr uid_t kPlayer = 65534;
  constexpr uid_t kOther = 65533;
  testing::TempFolder folder;
  std::filesystem::permissions(
      folder.path,
      std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  folder.Write("profile", kOld);
  ASSERT_EQ(::chown(folder.File("profile").c_str(), kPlayer, kPlayer), 0);
  struct Case {
    const char* link;
    const char* to;
    uid_t owner;
    bool followed;
  };
  const Case cases[] = {
      {"zz.epi", "profile", kOther, false},
      {"mine.epi", "profile", kPlayer, true},
      {"root.epi", "profile", 0, true},
      // The player's link to a planted one is no way round.
      {"planted", "profile", kOther, false},
      {"chain.epi", "planted", kPlayer, false},
  };
  for (const Case& c : cases) {
    std::filesystem::create_symlink(c.to, folder.path / c.link);
    ASSERT_EQ(::lchown(folder.File(c.link).c_str(), c.owner, c.owner), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int bad = 0;
    if (::setgroups(0, nullptr) != 0 ||
        ::setresgid(kPlayer, kPlayer, kPlayer) ||
        ::setresuid(kPlayer, kPlayer, kPlayer) != 0)
      ::_exit(100);
    for (const Case& c : cases) {
      if (std::string(c.link) == "planted") continue;
      std::vector<uint8_t> read;
      const bool loaded =
          ReadRegularFile(folder.File(c.link), 1024, &read) && read == kOld;
      // The save is matched without regard to case, as the game saves.
      const std::string name = UpperText(c.link);
      const bool saved = WriteFileAtomic(ResolveFileNoCase(folder.Dir(), name),
                                         std::vector<uint8_t>{1});
      if (loaded != c.followed || saved != c.followed) bad |= 1;
      if (!c.followed && folder.Read("profile") != kOld) bad |= 2;
      if (saved) folder.Write("profile", kOld);
    }
    // Nothing was written beside them either.
    for (const std::string& name : folder.Names())
      if (name[0] == '.') bad |= 4;
    ::_exit(bad);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: a link followed or refused wrongly, 2: the player's file "
         "changed, 4: a temporary file left, 100: no second user";
  EXPECT_EQ(folder.Read("profile"), kOld);
}

TEST(AtomicWrite, NamesAsLongAsTheFolderTakesAreSaved) {
  testing::TempFolder folder;
  // The lengths run up to 255, the usual limit for one name. A temporary name like
  // .CAVE.LEV.tmp-4242-0 adds 12 characters to its target, so for a 250-character name it would
  // reach 262 and must be shortened.
  for (size_t length : {239u, 240u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".LEV";
    ASSERT_TRUE(WriteFileAtomic(folder.File(name), {1, 2, 3}));
    EXPECT_EQ(folder.Read(name), (std::vector<uint8_t>{1, 2, 3}));
    // Saved again over itself, the temporary name must fit beside it.
    ASSERT_TRUE(WriteFileAtomic(folder.File(name), {4}));
    EXPECT_EQ(folder.Read(name), std::vector<uint8_t>{4});
    // Removing the saved file means that whatever is still listed after the loop is a leftover.
    std::filesystem::remove(folder.path / name);
  }
  EXPECT_TRUE(folder.Names().empty());
}

TEST(StaleTemporaryFiles, OnlyOursOlderThanAnHourGo) {
  testing::TempFolder folder;
  const auto age = [&folder](const std::string& name, long seconds) {
    // The file clock is used because last_write_time takes its time points, whose epoch may differ
    // from the system clock's.
    const auto when = std::filesystem::file_time_type::clock::now() -
                      std::chrono::seconds(seconds);
    std::filesystem::last_write_time(folder.path / name, when);
  };
  // Each pair is a name and its age in seconds. The second entry is 3661 seconds old, just 61 past
  // the hour.
  const std::vector<std::pair<std::string, long>> files = {
      {".CAVE.LEV.tmp-4242-0", 2 * 3600},  // ours and old: goes
      {".High.scr.tmp-17-12", 3601 + 60},  // ours and old: goes
      {".CAVE.LEV.tmp-4242-1", 10 * 60},   // a save may be running
      {".CAVE.LEV.tmp-x-1", 2 * 3600},     // not a name of ours
      {".notes.tmp", 2 * 3600},
      {"CAVE.LEV.tmp-1-1", 2 * 3600},  // not hidden: not ours
      {"CAVE.LEV", 2 * 3600},
  };
  for (const auto& [name, seconds] : files) {
    folder.Write(name, {1});
    // The age is set after the write, since writing would bring the time back to now.
    age(name, seconds);
  }
  // A folder or a link of that name is never ours to remove.
  std::filesystem::create_directory(folder.path / ".OLD.EPI.tmp-1-2");
  // The link points to a regular file two hours old, so a check that followed it would take it for
  // a stale one.
  std::filesystem::create_symlink("CAVE.LEV", folder.path / ".L.EPI.tmp-1-3");
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder.Dir()), 2);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{
                                ".CAVE.LEV.tmp-4242-1", ".CAVE.LEV.tmp-x-1",
                                ".L.EPI.tmp-1-3", ".OLD.EPI.tmp-1-2",
                                ".notes.tmp", "CAVE.LEV", "CAVE.LEV.tmp-1-1"}));
}

}  // namespace
}  // namespace qz
