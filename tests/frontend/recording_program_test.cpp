// Recordings through the whole program on the virtual-time host: a game
// played from the title is kept cave by cave and plays back the same, frame
// for frame and tile for tile; F9 plays the start cave's best run or its
// built-in solution.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "frontend/menu.hpp"
#include "game/recorder.hpp"
#include "game/session.hpp"
#include "platform/display.hpp"
#include "platform/sound.hpp"
#include "platform/timer.hpp"
#include "program_places.hpp"
#include "program_run.hpp"
#include "resources/cave_files.hpp"
#include "resources/listings.hpp"
#include "resources/pack_loaders.hpp"
#include "resources/recording_files.hpp"
#include "tool_run.hpp"

namespace qz {
namespace {

using testing::ProgramRun;

using testing::InGame;
using testing::InMenu;
using testing::InState;
using testing::Playing;

// Sand, a few diamonds, and a walled pocket to the hero's right where a
// square circles: walking right into it is a death.
Episode DangerEpisode() {
  Episode e = testing::SandEpisode(100);
  for (CaveRecord& r : e.caves) {
    for (int x = 4; x <= 7; ++x)
      for (int y = 1; y <= 5; ++y) r.map[CellIndex(x, y)] = tile::kWall;
    for (int x = 5; x <= 6; ++x)
      for (int y = 2; y <= 4; ++y) r.map[CellIndex(x, y)] = tile::kEmpty;
    r.map[CellIndex(4, 3)] = tile::kSand;
    r.map[CellIndex(5, 2)] = tile::kSquare;
    r.map[CellIndex(3, 6)] = tile::kDiamond;
    r.map[CellIndex(3, 8)] = tile::kDiamond;
  }
  return e;
}

uint64_t FrameHash(const std::vector<uint16_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint16_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

// Every frame presented, as it was presented.
struct FrameLog {
  explicit FrameLog(HeadlessHost* h) : host(h) {}
  HeadlessHost* host;
  uint64_t seen = 0;
  std::vector<uint64_t> hashes;
  void Look() {
    if (host->frames_presented() == seen) return;
    seen = host->frames_presented();
    hashes.push_back(FrameHash(host->last_frame()));
  }
};

// Plays `recording` on a host of its own whose clock shows another time of
// day, with the screen and the sounds up as in the game.
std::vector<uint64_t> PlayBack(const Recording& recording, uint32_t time_of_day,
                               std::vector<SoundCall>* sound_log = nullptr) {
  HeadlessHost host;
  host.SetStartTimeOfDay(time_of_day);
  host.SetTimeLimit(10 * testing::kMinute);
  FrameLog frames(&host);
  host.SetOnPump([&] { frames.Look(); });
  InstallHost(&host);
  LoadSounds();
  StartDevices();
  StartTickClock(512);
  PlayRecording(recording, false);
  frames.Look();
  if (sound_log != nullptr) *sound_log = host.sound_log();
  StopTickClock();
  ReleaseSoundCopies();
  StopDevices();
  InstallHost(nullptr);
  return frames.hashes;
}

// Whether the calls of `part` were made, in the same order and at the same
// distances in time, somewhere in `all`.
bool SameSounds(const std::vector<SoundCall>& all,
                const std::vector<SoundCall>& part) {
  auto same = [](const SoundCall& a, const SoundCall& b) {
    return a.sound == b.sound && a.copy == b.copy && a.action == b.action &&
           a.frequency == b.frequency;
  };
  for (size_t i = 0; i + part.size() <= all.size(); ++i) {
    size_t k = 0;
    while (k < part.size() && same(all[i + k], part[k]) &&
           all[i + k].time - all[i].time == part[k].time - part[0].time)
      ++k;
    if (k == part.size()) return true;
  }
  return false;
}

// Where `part` appears whole in `all`, or -1.
long Find(const std::vector<uint64_t>& all, const std::vector<uint64_t>& part) {
  if (part.empty() || part.size() > all.size()) return -1;
  for (size_t i = 0; i + part.size() <= all.size(); ++i)
    if (std::equal(part.begin(), part.end(), all.begin() + i))
      return static_cast<long>(i);
  return -1;
}

std::string ToolOutput(const std::string& args) {
  if (!std::filesystem::exists(testing::ToolPath())) return "no tool";
  return testing::RunTool(args).out;
}

Recording Load(const std::string& path) {
  Recording r;
  EXPECT_EQ(LoadRecordingFile(path, &r), "") << path;
  return r;
}

TEST_F(ProgramRun, AGameWithADeathIsKeptAndPlaysBackFrameForFrame) {
  ASSERT_TRUE(SaveEpisodeFile(folder.File("MINE.EPI"), DangerEpisode()));
  FrameLog frames(&host);
  bool died = false;
  watch = [&] {
    frames.Look();
    if (InState(kDead)) died = true;
  };
  host.SetTimeLimit(3 * testing::kMinute);
  PlayTheLastEpisodeFile();
  When(Playing, vk::kRight, 0, 900);
  When([] { return InState(kDead); }, vk::kSpace);
  When([] { return Playing() && session.lives == 2; }, vk::kDown, 0, 700);
  When([] { return Playing() && session.score > 0; }, vk::kPause);
  When([] { return InState(kPaused); }, vk::kPause);
  When(Playing, vk::kDown, 0, 500);
  When([] { return Playing() && session.score > 7; }, vk::kLeft, 0, 200);
  When(Playing, vk::kF12);
  When(InMenu, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(Finished());
  ASSERT_TRUE(died);
  const std::string dir = RecordingsFolder();
  const Recording death = Load(dir + LastGameFileName(1));
  const Recording second = Load(dir + LastGameFileName(2));
  EXPECT_FALSE(std::filesystem::exists(dir + LastGameFileName(3)));
  EXPECT_EQ(death.end, RecordingEnd::kLifeLost);
  EXPECT_EQ(death.lives, 3);
  EXPECT_EQ(second.end, RecordingEnd::kLeft);
  EXPECT_EQ(second.lives, 2);
  EXPECT_EQ(second.end_score, 14);
  // Neither was completed, so neither is anybody's best.
  EXPECT_FALSE(std::filesystem::exists(dir + BestRunFileName(death.cave)));

  for (const Recording* r : {&death, &second}) {
    SCOPED_TRACE(r == &death ? "the death" : "the next life");
    std::vector<SoundCall> sounds;
    const std::vector<uint64_t> replayed =
        PlayBack(*r, 3 * 60 * 60 * 1000 + 17, &sounds);
    EXPECT_GT(replayed.size(), 1000u);
    EXPECT_GE(Find(frames.hashes, replayed), 0) << "the frames differ";
    EXPECT_EQ(session.score, r->end_score);
    EXPECT_EQ(session.lives, r->end_lives);
    EXPECT_EQ(session.time_left, r->end_time_left);
    EXPECT_EQ(grid.tiles, r->end_tiles);
    EXPECT_GT(sounds.size(), 3u);
    EXPECT_TRUE(SameSounds(host.sound_log(), sounds)) << "the sounds differ";
  }
  const std::string json =
      ToolOutput("replay '" + dir + LastGameFileName(1) + "'");
  EXPECT_NE(json.find("\"matches\": true"), std::string::npos) << json;
}

TEST_F(ProgramRun, F9OnAFreshFolderPlaysTheBuiltInSolutionToTheExit) {
  std::set<int> states;
  bool replaying_in_game = false;
  int32_t watched_score = 0;
  watch = [&] {
    if (InGame() && PlaybackActive()) {
      replaying_in_game = true;
      states.insert(session.game_state);
      watched_score = session.score;
    }
  };
  When(InMenu, 0x78);  // F9
  When([&] { return replaying_in_game && InMenu(); }, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(Finished());
  EXPECT_TRUE(states.count(kExitDone)) << "the solution did not reach the exit";
  EXPECT_GT(watched_score, 0);
  // Watching is not playing: nothing was kept.
  EXPECT_FALSE(
      std::filesystem::exists(RecordingsFolder() + LastGameFileName(1)));
}

TEST_F(ProgramRun, F9PlaysThePlayersOwnBestWhenThereIsOne) {
  // The built-in solution of cave A, a little slower: a best of its own.
  ASSERT_EQ(LoadEpisode("*QUARVEL1.EPI"), "");
  Recording best;
  ASSERT_TRUE(FindBuiltInRecording(CaveKey(episode.Cave(1)), &best));
  best.held.insert(best.held.begin(), 8, 0);
  for (RecordedKey& k : best.keys) k.scans += 8;
  best.flags &= static_cast<uint8_t>(~rec_flag::kNoEndState);
  best.end = RecordingEnd::kCompleted;
  // An end state a recording of the game could have: its keys within it.
  best.duration_ms = 5 * testing::kMinute;
  best.scans = 10000;
  ASSERT_TRUE(MakeFolder(folder.File(kRecordingsFolder)));
  ASSERT_TRUE(
      SaveRecordingFile(RecordingsFolder() + BestRunFileName(best.cave), best));

  int32_t built_in_score = 0;
  {
    Recording solution;
    ASSERT_TRUE(FindBuiltInRecording(CaveKey(episode.Cave(1)), &solution));
    PlayBack(solution, 0);
    built_in_score = session.score;
  }
  When(InMenu, 0x78);  // F9
  bool replayed = false;
  int32_t final_score = -1;
  watch = [&] {
    if (InGame() && PlaybackActive()) {
      replayed = true;
      final_score = session.score;
    }
  };
  When([&] { return replayed && InMenu(); }, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(Finished());
  // Eight scans later to the exit: fewer seconds left to count.
  EXPECT_GT(final_score, 0);
  EXPECT_LT(final_score, built_in_score);
}

TEST_F(ProgramRun, TheViewersArrowsAndSpaceDoNothingAndEscLeaves) {
  ASSERT_EQ(LoadEpisode("*QUARVEL1.EPI"), "");
  Recording solution;
  ASSERT_TRUE(FindBuiltInRecording(CaveKey(episode.Cave(1)), &solution));
  PlayBack(solution, 0);
  const int32_t untouched = session.score;

  bool exit_done = false;
  int plays = 0;
  bool was = false;
  int32_t watched_score = 0;
  watch = [&] {
    const bool now = InGame() && PlaybackActive();
    if (now && !was) ++plays;
    was = now;
    if (now) watched_score = session.score;
    if (now && session.game_state == kExitDone) exit_done = true;
  };
  auto watching = [&] { return InGame() && PlaybackActive() && plays == 1; };
  When(InMenu, 0x78);  // F9
  When([&] { return watching() && session.game_state == kPlaying; }, vk::kLeft,
       0, 3000);
  When(watching, vk::kSpace, 0, 2000);
  When(watching, vk::kUp, 0, 2000);
  When([&] { return plays == 1 && InMenu(); }, 0x78);
  When([&] { return plays == 2 && InGame() && PlaybackActive(); }, vk::kEscape);
  When([&] { return plays == 2 && InMenu(); }, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(Finished());
  EXPECT_TRUE(exit_done);
  EXPECT_TRUE(PlaybackLeftEarly());
  EXPECT_LT(watched_score, untouched);  // the second one was left early
}

// Alt-Tab away from the full-screen game in the middle of a cave, the
// square circling beside the hero, and back 7.3 s later, then on with the
// cave. The time away is held again in playback: the seconds, the square
// and every later key land where they did, on a clock of another day.
TEST_F(ProgramRun, AGameWithTheDisplayAwayPlaysBackTheSame) {
  ASSERT_TRUE(SaveEpisodeFile(folder.File("MINE.EPI"), DangerEpisode()));
  SetPauseTarget(&session.game_state);
  constexpr uint32_t kAway = 7321;
  FrameLog frames(&host);
  uint32_t lost_at = 0;
  uint32_t back_at = 0;
  int32_t time_left_away = -1;
  watch = [&] {
    frames.Look();
    const uint32_t now = host.Ticks();
    if (lost_at == 0 && Playing() && session.score > 0) {
      HostEvent e;
      e.type = HostEventType::kFocusLost;
      host.AddEvent(now, e);
      e.type = HostEventType::kFocusBack;
      host.AddEvent(now + kAway, e);
      lost_at = now;
      back_at = now + kAway;
      time_left_away = session.time_left;
    }
  };
  host.SetTimeLimit(3 * testing::kMinute);
  PlayTheLastEpisodeFile();
  When(Playing, vk::kDown, 0, 700);
  // Back, the cave waits paused until the player resumes.
  When([&] { return back_at != 0 && host.Ticks() > back_at + 300; }, 'P');
  When([&] { return Playing() && host.Ticks() > back_at + 300; }, vk::kDown, 0,
       500);
  When(Playing, vk::kRight, 0, 330);
  When([&] { return Playing() && host.Ticks() > back_at + 3000; }, vk::kF12);
  When(InMenu, vk::kEscape);
  EXPECT_EQ(Run(), 0);
  SetPauseTarget(nullptr);
  ASSERT_TRUE(Finished());
  ASSERT_NE(lost_at, 0u);
  const std::string file = RecordingsFolder() + LastGameFileName(1);
  const Recording r = Load(file);
  // The cave counted no second while away.
  EXPECT_GE(r.end_time_left, time_left_away - 5);
  auto lost = std::find_if(
      r.keys.begin(), r.keys.end(),
      [](const RecordedKey& k) { return k.key == rec_event::kDisplayLost; });
  ASSERT_NE(lost, r.keys.end());
  ASSERT_NE(lost + 1, r.keys.end());
  EXPECT_EQ((lost + 1)->key, rec_event::kDisplayBack);
  EXPECT_EQ((lost + 1)->ms - lost->ms, kAway);
  // The pause the focus loss began is kept as a Pause key, and so is the
  // player's key that ended it.
  ASSERT_NE(lost + 2, r.keys.end());
  EXPECT_EQ((lost + 2)->key, vk::kPause);
  EXPECT_GT(std::count_if(lost, r.keys.end(),
                          [](const RecordedKey& k) {
                            return k.key == vk::kDown || k.key == vk::kRight;
                          }),
            0);

  const std::vector<uint64_t> replayed = PlayBack(r, 5 * 60 * 60 * 1000 + 4321);
  EXPECT_EQ(session.score, r.end_score);
  EXPECT_EQ(session.lives, r.end_lives);
  EXPECT_EQ(session.time_left, r.end_time_left);
  EXPECT_EQ(session.diamonds_collected, r.end_diamonds);
  EXPECT_EQ(grid.tiles, r.end_tiles);
  // From the display's return on, frame for frame.
  ASSERT_GT(replayed.size(), 400u);
  const std::vector<uint64_t> after(replayed.end() - 300, replayed.end());
  EXPECT_GE(Find(frames.hashes, after), 0) << "the frames differ";
  const std::string json = ToolOutput("replay '" + file + "'");
  EXPECT_NE(json.find("\"matches\": true"), std::string::npos) << json;
}

// Watching is not playing: after F9 the title shows the last game's score
// and the cave the player had chosen, and the episode in memory (the
// editor's caves, say) is the one it was.
TEST_F(ProgramRun, F9LeavesTheSessionAsItWas) {
  bool set = false;
  bool watched = false;
  watch = [&] {
    if (!set && InMenu()) {
      set = true;
      session.score = 50;
      session.lives = 2;
      session.cave_number = 7;
      episode.Cave(5).time = 777;
    }
    if (InGame() && PlaybackActive() && session.game_state == kPlaying)
      watched = true;
  };
  When(InMenu, vk::kRight);  // cave E
  When(InMenu, 0x78);        // F9
  When([&] { return watched && InGame(); }, vk::kEscape);
  When([&] { return watched && InMenu() && ShownAt(160, 196) != nullptr; },
       vk::kEscape);
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(Finished());
  EXPECT_TRUE(watched);
  EXPECT_EQ(session.score, 50);
  EXPECT_EQ(session.lives, 2);
  EXPECT_EQ(session.cave_number, 7);
  EXPECT_EQ(episode.Cave(5).time, 777);
  EXPECT_EQ(menu.start_cave, 5);
  EXPECT_EQ(ShownAt(160, 196)->text, "000050");
  EXPECT_EQ(ShownAt(176, 176)->text, "E");
}

// Nothing fails without a word on the title, where the key line was.
TEST_F(ProgramRun, WhatCannotBePlayedSaysSoOnTheTitle) {
  const std::vector<uint8_t> junk(40, 'x');  // no signature of ours
  const struct {
    const char* name;
    std::function<void(testing::TempFolder&)> put;
    bool choose_last_file;
    int key;  // pressed on the title
    std::string word;
    bool watches;  // the built-in solution plays after the word
  } cases[] = {
      {"a file episode's cave has nothing to watch",
       [](testing::TempFolder& f) {
         ASSERT_TRUE(
             SaveEpisodeFile(f.File("MINE.EPI"), testing::SandEpisode(100)));
       },
       true, 0x78, kNothingToWatch, false},
      {"a damaged best run",
       [&](testing::TempFolder& f) {
         ASSERT_EQ(LoadEpisode("*QUARVEL1.EPI"), "");
         ASSERT_TRUE(MakeFolder(f.File(kRecordingsFolder)));
         f.Write(std::string(kRecordingsFolder) + "/" +
                     BestRunFileName(episode.Cave(1)),
                 junk);
       },
       false, 0x78, kBestRunDamaged, true},
      {"a damaged episode, played",
       [&](testing::TempFolder& f) { f.Write("BAD.EPI", junk); }, true,
       vk::kSpace, kWrongFormat, false},
      {"a damaged episode, watched",
       [&](testing::TempFolder& f) { f.Write("BAD.EPI", junk); }, true, 0x78,
       kWrongFormat, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder own;
    SetProgramDirectory(own.Dir());
    c.put(own);
    steps.clear();
    next_key_at = host.Ticks();
    std::string said;  // the word, while no cave was on
    bool word_before_cave = false;
    bool in_game = false;
    bool watched = false;
    watch = [&] {
      if (InGame()) {
        in_game = true;
        watched = watched || PlaybackActive();
      }
      const DrawnText* line = ShownAt(16, 216);
      if (InMenu() && line != nullptr && line->rgb == rgb::kRed) {
        said = line->text;
        if (!in_game) word_before_cave = true;
      }
    };
    if (c.choose_last_file) {
      When(InMenu, 0x74);
      for (int i = 0; i < 12; ++i) Press(vk::kDown);
      Press(vk::kReturn);
    }
    When([] { return InMenu() && menu.screen == menu_screen::kMain; }, c.key);
    if (c.watches) When([&] { return watched; }, vk::kEscape);
    When([&] { return InMenu() && !said.empty(); }, vk::kEscape);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(said, c.word);
    EXPECT_TRUE(word_before_cave);
    EXPECT_EQ(in_game, c.watches);
    EXPECT_EQ(watched, c.watches);
  }
}

}  // namespace
}  // namespace qz
