#include "platform/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_folder.hpp"

namespace qz {
namespace {

using testing::TempFolder;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

struct ScopedFailure {
  explicit ScopedFailure(AtomicWriteStep step) { FailAtomicWritesAt(step); }
  ~ScopedFailure() { FailAtomicWritesAt(AtomicWriteStep::kNone); }
};

TEST(AtomicWrite, ReplacesTheFileAndLeavesNothingElse) {
  TempFolder folder;
  folder.Write("save.lev", kOld);
  ASSERT_TRUE(WriteFileAtomic(folder.File("save.lev"), kNew));
  EXPECT_EQ(folder.Read("save.lev"), kNew);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"save.lev"});
}

TEST(AtomicWrite, AFailureAtAnyStepKeepsTheOldFileWhole) {
  for (AtomicWriteStep step :
       {AtomicWriteStep::kCreate, AtomicWriteStep::kWrite,
        AtomicWriteStep::kSync, AtomicWriteStep::kRename}) {
    SCOPED_TRACE(static_cast<int>(step));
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
  folder.Write("taken.epi/inside", kOld);
  EXPECT_FALSE(WriteFileAtomic(folder.File("taken.epi"), kNew));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"taken.epi"});
  EXPECT_EQ(folder.Read("taken.epi/inside"), kOld);

  EXPECT_FALSE(WriteFileAtomic(folder.File("missing/x.epi"), kNew));
  EXPECT_FALSE(WriteFileAtomic(folder.Dir(), kNew));  // no file name

  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    std::filesystem::permissions(folder.path,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_exec);
    EXPECT_FALSE(WriteFileAtomic(folder.File("new.lev"), kNew));
  }
}

TEST(AtomicWrite, KeepsTheModeOfAReplacedFile) {
  TempFolder folder;
  folder.Write("mine.epi", kOld);
  ::chmod(folder.File("mine.epi").c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomic(folder.File("mine.epi"), kNew));
  struct stat st;
  ASSERT_EQ(::stat(folder.File("mine.epi").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FileLookup, MatchesNamesWithoutRegardToCase) {
  TempFolder folder;
  folder.Write("high.scr", kOld);
  folder.Write("MY.EPI", kOld);
  folder.Write("My.epi", kOld);
  struct Case {
    const char* asked;
    const char* found;
  };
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
  EXPECT_EQ(ResolveFileNoCase(folder.Dir(), "New.lev"), folder.File("New.lev"));
  EXPECT_EQ(FindFileNoCase(folder.File("nowhere/"), "high.scr"), "");
}

}  // namespace
}  // namespace qz
