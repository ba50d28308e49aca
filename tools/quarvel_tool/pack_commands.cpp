// pack, unpack, pack-list and pack-extract: the game's packed files and the
// built-in pack, opened up for cave makers.
#include <cstdio>
#include <string>
#include <vector>

#include "base/cave_format.hpp"
#include "base/lzhuf.hpp"
#include "command.hpp"
#include "file_kinds.hpp"
#include "frontend/high_scores.hpp"
#include "resources/pack.hpp"

namespace qz::tool {
namespace {

// A raw stream may announce any size; more than this is not a file of ours.
constexpr uint32_t kRawUnpackLimit = 64u << 20;

// kind_given tells an explicit "--as raw" from the default, which the commands replace with a kind
// of their own finding.
struct Args {
  std::vector<std::string> paths;
  bool kind_given = false;
  FileKind kind = FileKind::kRaw;
};

// Sorts the arguments into options and paths, in any order, and insists on exactly `paths` file
// names. On false the message has been printed and the caller only has to return 2. If --as is
// repeated, the last one counts.
bool ParseArgs(const char* command, const std::vector<std::string>& args,
               size_t paths, Args* out) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--as") {
      // The bound is tested first, so a trailing --as is refused without reading past the end.
      if (i + 1 >= args.size() || !ParseFileKind(args[i + 1], &out->kind)) {
        std::fprintf(stderr,
                     "quarvel-tool %s: --as takes raw, episode, cave or "
                     "highscores\n",
                     command);
        return false;
      }
      out->kind_given = true;
      // Skips the value just read, which would otherwise be taken for a path.
      ++i;
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      std::fprintf(stderr, "quarvel-tool %s: unknown option '%s'\n", command,
                   Shown(args[i]).c_str());
      return false;
    } else {
      out->paths.push_back(args[i]);
    }
  }
  if (out->paths.size() != paths) {
    std::fprintf(stderr,
                 "quarvel-tool %s: expected %zu file names (try --help)\n",
                 command, paths);
    return false;
  }
  return true;
}

int RunPack(const std::vector<std::string>& args) {
  Args a;
  if (!ParseArgs("pack", args, 2, &a)) return 2;
  if (!a.kind_given) a.kind = KindFromName(a.paths[1]);
  Input input;
  if (!OpenInput("pack", a.paths[0], &input)) return 1;
  // Judged by its size before any of it is read.
  const size_t expected = ContentBytes(a.kind);
  if (expected != 0 && input.size != expected) {
    std::fprintf(
        stderr, "quarvel-tool pack: %s holds %llu bytes; a %s holds %zu\n",
        Shown(a.paths[0]).c_str(), static_cast<unsigned long long>(input.size),
        FileKindName(a.kind), expected);
    return 1;
  }
  std::vector<uint8_t> in;
  if (!ReadInput("pack", input, expected != 0 ? expected : kRawUnpackLimit,
                 "this tool packs", &in))
    return 1;
  std::vector<uint8_t> out;
  switch (a.kind) {
    case FileKind::kEpisode:
      out = EncodeEpisodeFile(Episode::FromBytes(in.data()));
      break;
    case FileKind::kCave:
      out = EncodeCaveFile(CaveRecord::FromBytes(in.data()));
      break;
    case FileKind::kHighScores:
      out = EncodeHighScoreFile(HighScoreTable::FromBytes(in.data()));
      break;
    case FileKind::kRaw:
      out = PackBytes(in.data(), in.size());
      break;
  }
  return WriteOutput("pack", a.paths[1], out) ? 0 : 1;
}

int RunUnpack(const std::vector<std::string>& args) {
  Args a;
  if (!ParseArgs("unpack", args, 2, &a)) return 2;
  Input input;
  if (!OpenInput("unpack", a.paths[0], &input)) return 1;
  if (!a.kind_given) a.kind = KindOfFile(a.paths[0], input.head);
  // The kind and the size are judged before the input is read whole: no
  // file of the game is longer than its longest packed stream, and a raw
  // stream no longer than the code its own size field can need.
  size_t longest = LongestFile(a.kind);
  if (a.kind == FileKind::kRaw) {
    const uint32_t announced = PackedSize(input.head.data(), input.head.size());
    if (input.size < 4) {
      std::fprintf(stderr,
                   "quarvel-tool unpack: %s: %s (not a whole packed stream)\n",
                   Shown(a.paths[0]).c_str(), Trimmed(kFailed).c_str());
      return 1;
    }
    if (announced > kRawUnpackLimit) {
      std::fprintf(stderr,
                   "quarvel-tool unpack: %s announces %u bytes, more than "
                   "the %u this tool unpacks\n",
                   Shown(a.paths[0]).c_str(), announced, kRawUnpackLimit);
      return 1;
    }
    // A stream of nothing is its size field alone.
    longest = announced == 0 ? 4 : MaxPackedStreamBytes(announced);
  }
  std::vector<uint8_t> in;
  const std::string what =
      a.kind == FileKind::kRaw
          ? "a packed stream of " +
                std::to_string(PackedSize(input.head.data(), 4)) +
                " bytes can be"
          : std::string(a.kind == FileKind::kHighScores ? "a High.scr"
                        : a.kind == FileKind::kEpisode  ? "an episode file"
                                                        : "a cave file") +
                " can be";
  if (!ReadInput("unpack", input, longest, what.c_str(), &in)) return 1;
  std::vector<uint8_t> out;
  std::string status;
  switch (a.kind) {
    case FileKind::kEpisode: {
      Episode episode;
      status = DecodeEpisodeFile(in.data(), in.size(), &episode);
      out.resize(Episode::kBytes);
      episode.ToBytes(out.data());
      break;
    }
    case FileKind::kCave: {
      CaveRecord cave;
      status = DecodeCaveFile(in.data(), in.size(), &cave);
      out.resize(CaveRecord::kBytes);
      cave.ToBytes(out.data());
      break;
    }
    case FileKind::kHighScores: {
      HighScoreTable table;
      if (!DecodeHighScoreFile(in.data(), in.size(), &table))
        status = kWrongFormat;
      out.resize(HighScoreTable::kBytes);
      table.ToBytes(out.data());
      break;
    }
    case FileKind::kRaw: {
      // Its size field was judged above, before the stream was read.
      const uint32_t size = PackedSize(in.data(), in.size());
      out.resize(size);
      if (UnpackBytes(in.data(), in.size(), out.data(), out.size()) !=
          static_cast<int32_t>(size))
        status = kWrongFormat;
      break;
    }
  }
  if (!status.empty()) {
    std::fprintf(
        stderr, "quarvel-tool unpack: %s: %s (not a whole %s)\n",
        Shown(a.paths[0]).c_str(), Trimmed(status).c_str(),
        a.kind == FileKind::kRaw ? "packed stream" : FileKindName(a.kind));
    return 1;
  }
  return WriteOutput("unpack", a.paths[1], out) ? 0 : 1;
}

int RunPackList(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "quarvel-tool pack-list: takes no arguments\n");
    return 2;
  }
  // Pack entries are numbered from 1, and that number is the printed index.
  for (int i = 1; i <= PackEntryCount(); ++i) {
    const std::string name = PackEntryName(i);
    std::printf("%d\t%s\t%lld\n", i, name.c_str(),
                static_cast<long long>(PackEntrySize(name)));
  }
  return 0;
}

int RunPackExtract(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr,
                 "quarvel-tool pack-extract: expected NAME OUT (try --help)\n");
    return 2;
  }
  ByteStream stream;
  if (!OpenPackEntry(args[0], &stream)) {
    std::fprintf(stderr,
                 "quarvel-tool pack-extract: the pack has no entry '%s' "
                 "(see pack-list)\n",
                 Shown(args[0]).c_str());
    return 1;
  }
  // The bytes go out as the entry holds them, without a kind being judged. An extracted episode is
  // still in the episode file format that DecodeEpisodeFile reads, so unpack can take it from
  // there.
  return WriteOutput("pack-extract", args[1], stream.bytes) ? 0 : 1;
}

// The sizes in this text are written by hand, 20 caves of 3112 bytes making 62240, while RunPack
// asks ContentBytes. If a record's size changes, the text has to be changed too, here and in the
// help of unpack.
const Registrar kPack(
    {"pack", "pack a file with the game's codec",
     "usage: quarvel-tool pack IN OUT [--as raw|episode|cave|highscores]\n\n"
     "Packs the bytes of IN and writes OUT in the game's format:\n"
     "  episode     IN holds the 62240 bytes of 20 caves; OUT is an episode\n"
     "              file (\"QUARVELZINTEPIS1\", length, packed stream)\n"
     "  cave        IN holds one 3112-byte cave; OUT is a cave file\n"
     "  highscores  IN holds the 160-byte table; OUT is a High.scr\n"
     "  raw         OUT is the bare packed stream (size, then the code)\n"
     "Without --as the kind follows OUT's name: *.epi, *.lev, High.scr, else\n"
     "raw. OUT is replaced whole or not at all.\n",
     RunPack});

const Registrar kUnpack(
    {"unpack", "unpack an episode, cave, High.scr or packed stream",
     "usage: quarvel-tool unpack IN OUT [--as raw|episode|cave|highscores]\n\n"
     "Writes the unpacked content of IN to OUT: the 62240 bytes of an episode\n"
     "file, the 3112 bytes of a cave file, the 160 bytes of a High.scr, or\n"
     "whatever a bare packed stream holds. Without --as the kind follows\n"
     "IN's signature, then its name. A file the game would refuse is refused\n"
     "with the game's status text, and OUT is not written.\n",
     RunUnpack});

// The place of these objects in the source does not matter to the user, as Commands sorts by name.
const Registrar kPackList(
    {"pack-list", "list the entries of the built-in resource pack",
     "usage: quarvel-tool pack-list\n\n"
     "Prints one line per entry of the pack built into the game, in\n"
     "directory order: index, name and unpacked size, separated by tabs.\n",
     RunPackList});

const Registrar kPackExtract(
    {"pack-extract", "write one entry of the built-in pack to a file",
     "usage: quarvel-tool pack-extract NAME OUT\n\n"
     "Unpacks the entry NAME (any case, as pack-list shows it) of the pack\n"
     "built into the game and writes its bytes to OUT.\n",
     RunPackExtract});

}  // namespace
}  // namespace qz::tool
