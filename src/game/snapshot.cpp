#include "game/snapshot.hpp"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "game/scan.hpp"
#include "game/view.hpp"
#include "platform/host.hpp"

namespace qz {
namespace {

// How many members an aggregate has: the most initialisers it takes.
struct AnyValue {
  template <typename T>
  operator T() const;  // only ever named in unevaluated checks
};
// Adds one AnyValue at a time until T no longer accepts the list: with 11 members, 11 values
// compile and 12 do not, so the result is 11.
template <typename T, typename... Values>
constexpr int MemberCount(Values... values) {
  if constexpr (requires { T{values..., AnyValue{}}; }) {
    return MemberCount<T>(values..., AnyValue{});
  } else {
    return static_cast<int>(sizeof...(Values));
  }
}

template <typename F>
void ForEachAnimationField(F&& f) {
  AnimationCounters& a = anim;
  f(a.anim_tick);
  f(a.hero_frame);
  f(a.run_frame);
  f(a.exit_frame);
  f(a.diamond_frame);
  f(a.magic_frame);
  f(a.amoeba_frame);
  f(a.square_frame);
  f(a.butterfly_frame);
  f(a.cover_frame);
  f(a.bonus_frame);
}

// A member added to either struct and not to its list stops the build here.
static_assert(MemberCount<Session>() == kSessionFieldCount,
              "ForEachSessionField must list every member of Session");
static_assert(
    MemberCount<AnimationCounters>() == kAnimationFieldCount,
    "ForEachAnimationField must list every member of AnimationCounters");

// One column of `h` cells: sixteen at a time, the last sixteen overlapping
// the ones before (a search copies every column of three planes twice for
// each move it tries, where a call of memcpy per column would cost more than
// the copy).
inline void CopyColumn(const uint8_t* from, int h, uint8_t* to) {
  if (h < 16) {
    std::copy_n(from, h, to);
    return;
  }
  int y = 0;
  for (; y + 16 <= h; y += 16) std::memcpy(to + y, from + y, 16);
  if (y < h) std::memcpy(to + h - 16, from + h - 16, 16);
}

// A plane's columns are contiguous (see CellIndex), so each is one copy.
void CopyPlane(const Plane& from, int w, int h, std::vector<uint8_t>* to) {
  to->resize(static_cast<size_t>(w) * h);
  for (int x = 1; x <= w; ++x)
    CopyColumn(&from[CellIndex(x, 1)], h, to->data() + size_t(x - 1) * h);
}

void PutPlane(const std::vector<uint8_t>& from, int w, int h, Plane* to) {
  for (int x = 1; x <= w; ++x)
    CopyColumn(from.data() + size_t(x - 1) * h, h, &(*to)[CellIndex(x, 1)]);
}

// The cave, the session, the view's counters and the random streams. On a
// virtual clock no other thread reads them meanwhile, and the values need no
// fence each (`order` relaxed); a game going on in front of a player has its
// tick thread, held off, but still there.
template <std::memory_order order>
void PutBackTheGame(const GameSnapshot& s, bool cover = true) {
  std::lock_guard<std::mutex> lock(CaveLock());
  grid.width = s.width;
  grid.height = s.height;
  PutPlane(s.tiles, s.width, s.height, &grid.tiles);
  PutPlane(s.state, s.width, s.height, &grid.state);
  if (cover) PutPlane(s.cover, s.width, s.height, &grid.cover);
  int i = 0;
  ForEachSessionField([&](auto member) {
    auto& field = session.*member;
    using T = typename std::remove_reference_t<decltype(field)>::value_type;
    field.store(static_cast<T>(s.session[i++]), order);
  });
  i = 0;
  ForEachAnimationField([&](auto& field) { field.store(s.anim[i++], order); });
  RestoreRandomStreams(s.random);
}

}  // namespace

GameSnapshot CaptureGame() {
  GameSnapshot s;
  CaptureGame(&s);
  return s;
}

void CaptureGame(GameSnapshot* out) { CaptureGame(out, true); }

void CaptureGame(GameSnapshot* out, bool cover) {
  GameSnapshot& s = *out;
  {
    std::lock_guard<std::mutex> lock(CaveLock());
    s.width = std::clamp<int32_t>(grid.width, 0, kMaxWidth);
    s.height = std::clamp<int32_t>(grid.height, 0, kMaxHeight);
    CopyPlane(grid.tiles, s.width, s.height, &s.tiles);
    CopyPlane(grid.state, s.width, s.height, &s.state);
    if (cover) CopyPlane(grid.cover, s.width, s.height, &s.cover);
  }
  int i = 0;
  ForEachSessionField([&](auto member) {
    s.session[i++] = static_cast<int32_t>((session.*member).load());
  });
  i = 0;
  ForEachAnimationField([&](auto& field) { s.anim[i++] = field.load(); });
  s.random = CaptureRandomStreams();
  s.tick_counts = CaptureTickCounts();
  // Few keys are ever down: whole words of none are passed over.
  s.key_down.reset();
  for (int k = 0; k < 256; k += 8) {
    uint64_t word;
    std::memcpy(&word, input.key_down + k, 8);
    if (word == 0) continue;
    for (int j = k; j < k + 8; ++j)
      if (input.key_down[j] != 0) s.key_down.set(j);
  }
  s.queued_keys.assign(input.queue,
                       input.queue + std::clamp(input.count, 0, kKeyQueueSize));
  s.shift_down = input.shift_down;
  s.scans = scan_watch.scans;
  s.ticks = TheHost().Ticks();
}

void RestoreGame(const GameSnapshot& s) { RestoreGame(s, true); }

void RestoreGame(const GameSnapshot& s, bool cover) {
  PutBackTheGame<std::memory_order_relaxed>(s, cover);
  RestoreTickCounts(s.tick_counts);
  std::memset(input.key_down, 0, sizeof(input.key_down));
  if (s.key_down.any())
    for (int k = 0; k < 256; ++k)
      if (s.key_down[k]) input.key_down[k] = 1;
  std::copy(s.queued_keys.begin(), s.queued_keys.end(), input.queue);
  input.count = static_cast<int32_t>(s.queued_keys.size());
  input.shift_down = s.shift_down;
  scan_watch.scans = s.scans;
}

void RestoreGamePlay(const GameSnapshot& s) {
  PutBackTheGame<std::memory_order_seq_cst>(s);
  RestoreCountdowns(s.tick_counts, slot::kAnimation, slot::kBonus);
}

}  // namespace qz
