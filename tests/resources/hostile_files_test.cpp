// Files a player's folder may hold that are not what their names say: far
// too long, pipes, sockets, devices, links to nothing. Each loader answers
// at once with its usual refusal (or its built-in stand-in), within little
// memory, and no listing offers them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art.hpp"
#include "base/lzhuf.hpp"
#include "frontend/high_scores.hpp"
#include "limited_child.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "resources/cave_files.hpp"
#include "resources/images.hpp"
#include "resources/listings.hpp"
#include "resources/pack.hpp"
#include "resources/recording_files.hpp"
#include "resources/text_map.hpp"
#include "temp_folder.hpp"
#include "tile_picture.hpp"

namespace qz {
namespace {

namespace fs = std::filesystem;
constexpr uint64_t kGiB = uint64_t{1} << 30;

// Overwrites four bytes in place, lowest first. The vector must already reach to `at` + 4, as
// nothing here makes it grow.
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// `head`, then holes up to `size` bytes: costs no disk, reads as zeros.
void SparseFile(const std::string& path, const std::vector<uint8_t>& head,
                uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A failed ASSERT leaves only this helper, so the calling case still goes on to its check.
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, head.data(), head.size()), ssize_t(head.size()));
  // Stretches the file past the bytes written. A `size` below the head's length would cut the head
  // instead.
  ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
  ::close(fd);
}

// The head of a cave or episode file announcing a stream of `length` bytes.
std::vector<uint8_t> CaveFileHead(const char* signature, uint32_t length) {
  std::vector<uint8_t> head(kCaveFileHeaderBytes, 0);
  std::memcpy(head.data(), signature, kSignatureBytes);
  PutLe32(head, kSignatureBytes, length);
  return head;
}

// The 18-byte head of a usable 16 x 16 tile of 32-bit pixels.
std::vector<uint8_t> TileHead() {
  std::vector<uint8_t> head(18, 0);
  // Type 2 is uncompressed true colour. Width and height are two bytes each, and their high bytes
  // stay 0.
  head[2] = 2;
  head[12] = 16;
  head[14] = 16;
  head[16] = 32;
  return head;
}

// Two null images do not count as equal, so a tile that failed to load on both sides cannot pass
// for a match. Sizes are compared first because memcmp reads width x height x 2 bytes from both.
bool SamePixels(const MemoryImage* a, const MemoryImage* b) {
  return a != nullptr && b != nullptr && a->width == b->width &&
         a->height == b->height &&
         std::memcmp(a->Pixels(), b->Pixels(),
                     size_t(a->width) * a->height * 2) == 0;
}

// The tile the folder gives is the pack's own: the file was not used.
bool FolderTileFallsBack(const std::string& set, const std::string& name) {
  // Both loads use the same scheme, so a difference in pixels can only mean that the folder's file
  // was used. Both images belong to this function and are freed before it returns.
  MemoryImage* folder = LoadFolderTile(set, name, kNoScheme);
  MemoryImage* pack = LoadPackImage(name, kNoScheme);
  const bool same = SamePixels(folder, pack);
  FreeImage(folder);
  FreeImage(pack);
  return same;
}

// Gives each test a program directory of its own with an empty tile folder SET. A case has two
// halves: `make` puts the odd file in place, and `check` answers true when the loader refused it
// properly.
struct HostileFiles : ::testing::Test {
  testing::TempFolder folder;
  void SetUp() override {
    SetProgramDirectory(folder.Dir());
    fs::create_directory(folder.path / "SET");
  }
  // The program directory is a global setting and the folder is deleted after this, so it must not
  // keep pointing there.
  void TearDown() override { SetProgramDirectory(""); }

  struct Case {
    const char* what;
    std::function<void()> make;   // in the parent, so a failure shows here
    std::function<bool()> check;  // in the limited child
  };
  // Each case is made just before its own check, so files of later cases do not exist yet. An
  // empty string from RunLimited is a pass, and a failed case does not stop the ones after it.
  void RunCases(const std::vector<Case>& cases, unsigned seconds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      c.make();
      EXPECT_EQ(testing::RunLimited(c.check, seconds), "");
    }
  }
};

// The odd time 4321 is a marker: the load must report kFailed and also leave the marker alone, so
// a loader that writes first and refuses later is caught.
bool EpisodeFails(const std::string& path) {
  auto episode = std::make_unique<Episode>();
  episode->Cave(1).time = 4321;
  return LoadEpisodeFile(path, episode.get()) == kFailed &&
         episode->Cave(1).time == 4321;
}

bool CaveFails(const std::string& path) {
  CaveRecord record;
  record.time = 4321;
  return LoadCaveFile(path, &record) == kFailed && record.time == 4321;
}

// The same marker test as for caves, but the map importer has its own refusal, kMapDataError.
bool MapFails(const std::string& path) {
  CaveRecord record;
  record.time = 4321;
  return ImportTextMapFile(path, &record) == kMapDataError &&
         record.time == 4321;
}

// A recording's head (signature, version, packed length) announcing
// `length` bytes of stream.
std::vector<uint8_t> RecordingHead(uint32_t length) {
  std::vector<uint8_t> head(kRecordingHeaderBytes, 0);
  std::memcpy(head.data(), kRecordingSignature, 16);
  PutLe32(head, 16, kRecordingVersion);
  PutLe32(head, 20, length);
  return head;
}

// Refused before anything is read, saying `why`.
bool RecordingRefused(const std::string& path, const char* why) {
  Recording r;
  r.score = 4321;
  return LoadRecordingFile(path, &r).find(why) != std::string::npos &&
         r.score == 4321;
}

// The best run of the default cave: what keeping a recording loads first.
bool NoBestRun() {
  Recording r;
  return !LoadBestRun(DefaultCaveRecord(), &r);
}

// Puts a known table in the global high scores first. A load that reports failure but has already
// replaced part of the table gives false here.
bool HighScoresStay() {
  HighScoreTable before;
  SetDefaultHighScoreNames(before);
  high_scores.table = before;
  return !LoadHighScores() && high_scores.table == before;
}

TEST_F(HostileFiles, HugeFilesAreRefusedAtOnceWithinLittleMemory) {
  const std::string epi = folder.File("HUGE.EPI"),
                    lev = folder.File("HUGE.LEV"),
                    map = folder.File("HUGE.MAP"),
                    scr = folder.File("High.scr");
  const uint32_t most = static_cast<uint32_t>(kGiB - kCaveFileHeaderBytes);
  std::vector<Case> cases = {
      {"an episode announcing 1 GiB",
       [&] { SparseFile(epi, CaveFileHead(kEpisodeSignature, most), kGiB); },
       [&] { return EpisodeFails(epi); }},
      {"a cave file announcing 1 GiB",
       [&] { SparseFile(lev, CaveFileHead(kCaveSignature, most), kGiB); },
       [&] { return CaveFails(lev); }},
      {"an episode just longer than an episode can pack to",
       [&] {
         const size_t longest =
             kCaveFileHeaderBytes + MaxPackedStreamBytes(Episode::kBytes);
         SparseFile(epi,
                    CaveFileHead(kEpisodeSignature,
                                 uint32_t(longest + 1 - kCaveFileHeaderBytes)),
                    longest + 1);
       },
       [&] { return EpisodeFails(epi); }},
      {"a tile of 1 GiB",
       [&] { SparseFile(folder.File("SET/04-rock.tga"), TileHead(), kGiB); },
       [] { return FolderTileFallsBack("SET", "04-rock.tga"); }},
      {"a map of 1 GiB",
       [&] {
         SparseFile(map, {'T', 'I', 'M', 'E'}, kGiB);
       },
       [&] { return MapFails(map); }},
      {"a High.scr of 1 GiB after a whole table",
       [&] {
         HighScoreTable table;
         table.Entry(1).score = 999;
         SparseFile(scr, EncodeHighScoreFile(table), kGiB);
       },
       [] { return HighScoresStay(); }},
      {"a recording announcing 5 GiB",
       [&] {
         SparseFile(folder.File("huge.rec"), RecordingHead(0xFFFFFFF0),
                    5 * kGiB);
       },
       [&] { return RecordingRefused(folder.File("huge.rec"), "too large"); }},
      {"a best run just longer than a recording can pack to",
       [&] {
         fs::create_directory(folder.path / kRecordingsFolder);
         SparseFile(RecordingsFolder() + BestRunFileName(DefaultCaveRecord()),
                    RecordingHead(uint32_t(kMaxRecordingFile + 1 -
                                           kRecordingHeaderBytes)),
                    kMaxRecordingFile + 1);
       },
       [] { return NoBestRun(); }},
      {"a pack entry announcing 4 GiB", [] {},
       [] {
         std::vector<uint8_t> image(kPackDirectoryBytes + 8, 0);
         image[0] = 1;
         image[1] = 'X';
         PutLe32(image, 68, 0xFFFFFFFF);
         std::vector<uint8_t> out = {7};
         return !UnpackPackEntry({image.data(), image.size()}, 1, &out) &&
                out == std::vector<uint8_t>{7};
       }},
      {"an art strip announcing 4 GB of frames",
       [&] {
         fs::create_directory(folder.path / "art");
         std::string text = "colour a 000000\nframes 1024 1024";
         for (int i = 0; i < 1000; ++i) text += " f" + std::to_string(i);
         text += "\naaaa\n";
         folder.Write("art/big.art", {text.begin(), text.end()});
       },
       [&] {
         std::string error;
         return !packbuild::LoadArtFolder(folder.path / "art", &error) &&
                error.find("big.art:3:") != std::string::npos;
       }},
  };
  if (testing::kMemoryLimitWorks)
    cases.push_back({"any file, read whole, beyond the memory left",
                     [&] { SparseFile(folder.File("raw"), {}, kGiB); },
                     [&] {
                       ByteStream stream;
                       return !ReadFileStream(folder.File("raw"), &stream,
                                              UINT32_MAX);
                     }});
  RunCases(cases, 20);
}

TEST_F(HostileFiles, PipesAndDevicesAreRefusedWithoutWaiting) {
  const auto fifo = [this](const std::string& name) {
    return [this, name] {
      ASSERT_EQ(::mkfifo(folder.File(name).c_str(), 0644), 0);
    };
  };
  const auto zero = [this](const std::string& name) {
    return
        [this, name] { fs::create_symlink("/dev/zero", folder.path / name); };
  };
  RunCases(
      {
          {"a pipe named High.scr", fifo("High.scr"),
           [] { return HighScoresStay(); }},
          {"a pipe as an episode", fifo("P.EPI"),
           [&] { return EpisodeFails(folder.File("P.EPI")); }},
          {"a pipe as a cave file", fifo("P.LEV"),
           [&] { return CaveFails(folder.File("P.LEV")); }},
          {"a pipe as a map", fifo("P.MAP"),
           [&] { return MapFails(folder.File("P.MAP")); }},
          {"/dev/zero as an episode", zero("Z.EPI"),
           [&] { return EpisodeFails(folder.File("Z.EPI")); }},
          {"/dev/zero as a map", zero("Z.MAP"),
           [&] { return MapFails(folder.File("Z.MAP")); }},
          {"/dev/zero as a tile", zero("SET/05-sand.tga"),
           [] { return FolderTileFallsBack("SET", "05-sand.tga"); }},
          {"a pipe as a tile", fifo("SET/03-wall.tga"),
           [] { return FolderTileFallsBack("SET", "03-wall.tga"); }},
          {"a pipe as a recording", fifo("P.rec"),
           [&] {
             return RecordingRefused(folder.File("P.rec"), "not a regular");
           }},
          {"/dev/zero as a recording", zero("Z.rec"),
           [&] {
             return RecordingRefused(folder.File("Z.rec"), "not a regular");
           }},
          {"a pipe as the best run a kept cave is weighed against",
           [&] {
             fs::create_directory(folder.path / kRecordingsFolder);
             ASSERT_EQ(::mkfifo((RecordingsFolder() +
                                 BestRunFileName(DefaultCaveRecord()))
                                    .c_str(),
                                0644),
                       0);
           },
           [] {
             Recording r;
             r.cave = DefaultCaveRecord();
             r.end = RecordingEnd::kCompleted;
             // Kept all the same, in a file of its own in the pipe's place.
             return NoBestRun() && KeepRecording(r);
           }},
          {"a pipe as the font's art", fifo("font.art"),
           [&] {
             std::string error;
             return !packbuild::BuildFont(folder.path / "font.art", &error);
           }},
      },
      5);
}

TEST_F(HostileFiles, ListingsShowOnlyRegularFilesAndFolders) {
  const auto touch = [this](const std::string& name) {
    folder.Write(name, {1});
  };
  touch("PLAIN.EPI");
  touch("real.lev");
  ASSERT_EQ(::mkfifo(folder.File("PIPE.EPI").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", folder.path / "ZERO.EPI");
  fs::create_symlink("nothing-here", folder.path / "GONE.LEV");
  fs::create_symlink("real.lev", folder.path / "LINKED.LEV");
  testing::PutFile(folder.path / "SET", "04-rock.tga",
                   testing::TilePictureBytes());
  fs::create_symlink("SET", folder.path / "LINKSET");
  fs::create_symlink("nowhere", folder.path / "GONESET");
  // Looking for a tileset's pictures never waits on a pipe named like one.
  fs::create_directory(folder.path / "PIPESET");
  ASSERT_EQ(::mkfifo(folder.File("PIPESET/04-rock.tga").c_str(), 0644), 0);
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = folder.File("SOCK.MAP");
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address),
              0);
    ::close(fd);
  }
  touch("GOOD.MAP");

  BuildEpisodeLists();
  BuildMapList();
  BuildTilesetList();
  const auto files = [](const FileList& list) {
    std::vector<std::string> names;
    for (const ListEntry& e : list.entries)
      if (e.internal == 0) names.push_back(e.file_name);
    return names;
  };
  EXPECT_EQ(files(listings.episodes), std::vector<std::string>{"PLAIN.EPI"});
  EXPECT_EQ(files(listings.cave_files),
            (std::vector<std::string>{"LINKED.LEV", "real.lev"}));
  EXPECT_EQ(files(listings.maps), std::vector<std::string>{"GOOD.MAP"});
  EXPECT_EQ(files(listings.tilesets),
            (std::vector<std::string>{"LINKSET", "SET"}));
}

}  // namespace
}  // namespace qz
