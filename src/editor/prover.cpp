#include "editor/prover.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>

#include "base/cave_format.hpp"
#include "base/text.hpp"
#include "game/session.hpp"
#include "platform/child_process.hpp"
#include "platform/draw.hpp"
#include "platform/files.hpp"
#include "resources/cave_files.hpp"
#include "resources/recording_files.hpp"

namespace qz {
namespace {

constexpr int kTimesOfDay = 9;
// Lower case and "_" blanks are 8 pixels, capitals and digits 16: what fits
// in the panel's left column.
constexpr int kColumnWidth = 160;

enum class Phase { kNone, kRunning, kDone, kStopped, kNoTool };

struct Proof {
  Phase phase = Phase::kNone;
  int cave = 0;
  CaveRecord record;  // the cave as it was proven
  int done = 0;
  int proven = 0;
  std::vector<double> slack;
  int still = 0;
  std::string reason;
  bool not_finishable = false;
  std::string route_file;  // the first route found, as a recording
  ChildProcess child;
  std::string folder;  // the copy of the cave and the routes
};
Proof proof;
int g_seconds = 20;
// Routes found, by cave number, for KeepProvenRoutes.
std::map<int, Recording> g_routes;

// A field's text in one of prove's JSON lines ("" when missing).
std::string Field(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\": ";
  size_t at = line.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  if (at < line.size() && line[at] == '"') {
    std::string out;
    for (size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      out += line[i];
    }
    return out;
  }
  const size_t end = line.find_first_of(",}", at);
  return line.substr(at, end - at);
}

// The first of `texts` that stays within the left column; the right
// column's keys begin where it ends.
std::string Fitting(std::initializer_list<std::string> texts) {
  for (const std::string& t : texts)
    if (BigTextWidth(t) <= kColumnWidth) return t;
  return *(texts.end() - 1);
}

// Words in lower case joined by narrow blanks, as many lines as it takes.
std::vector<std::string> Wrap(const std::string& text) {
  std::vector<std::string> lines{""};
  std::string word;
  auto put = [&] {
    if (word.empty()) return;
    std::string& line = lines.back();
    const std::string joined = line.empty() ? word : line + "_" + word;
    if (BigTextWidth(joined) > kColumnWidth && !line.empty())
      lines.push_back(word);
    else
      line = joined;
    word.clear();
  };
  for (const char c : text) {
    if (c == ' ') {
      put();
    } else {
      word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  put();
  return lines;
}

std::string Decimals(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

void Finish(Phase phase) {
  StopChild(&proof.child);
  proof.phase = phase;
}

void Take(const std::string& line) {
  if (line.find("\"seed\"") == std::string::npos) return;
  ++proof.done;
  if (Field(line, "proven") == "true") {
    ++proof.proven;
    proof.slack.push_back(std::atof(Field(line, "slack").c_str()));
    proof.still =
        std::max(proof.still, std::atoi(Field(line, "still").c_str()));
    if (proof.route_file.empty()) {
      const std::string file = proof.folder +
                               std::string(CaveName(proof.cave)) + "-" +
                               Field(line, "seed") + ".rec";
      Recording r;
      if (LoadRecordingFile(file, &r).empty()) {
        proof.route_file = file;
        g_routes[proof.cave] = r;
      }
    }
  } else if (proof.reason.empty()) {
    proof.reason = Field(line, "reason");
    proof.not_finishable = Field(line, "finishable") == "false";
  }
}

}  // namespace

void SetProofSeconds(int seconds) { g_seconds = std::max(1, seconds); }

void StartProof(int cave_number) {
  if (ProofRunning()) return;
  StopChild(&proof.child);
  // A new folder each time: no route of an earlier proof is taken for one
  // of this.
  if (!proof.folder.empty()) RemoveScratchFolder(proof.folder);
  proof = Proof{};
  proof.cave = cave_number;
  proof.record = episode.Cave(cave_number);
  g_routes.erase(cave_number);
  proof.folder = MakeScratchFolder("quarvel-proof");
  const std::string tool = ProgramBeside("quarvel-tool");
  const std::string cave_file = proof.folder + "cave.lev";
  if (proof.folder.empty() || tool.empty() ||
      !SaveCaveFile(cave_file, proof.record) ||
      !StartChild(
          {tool, "prove", cave_file, "--cave", std::to_string(cave_number),
           "--seeds", "all", "--seconds", std::to_string(g_seconds), "--jobs",
           "2", "--out", proof.folder},
          &proof.child)) {
    proof.phase = Phase::kNoTool;
    return;
  }
  proof.phase = Phase::kRunning;
}

void StopProof() {
  if (ProofRunning()) Finish(Phase::kStopped);
}

bool ProofRunning() { return proof.phase == Phase::kRunning; }

void PollProof() {
  if (!ProofRunning()) return;
  std::vector<std::string> lines;
  const bool open = ReadChildLines(&proof.child, &lines);
  for (const std::string& line : lines) Take(line);
  if (!open) Finish(proof.done > 0 ? Phase::kDone : Phase::kNoTool);
}

std::vector<std::string> ProofPanelLines(int cave_number) {
  // A proof under way shows on every cave, so that Esc is never a surprise.
  if (proof.phase == Phase::kNone ||
      (proof.cave != cave_number && proof.phase != Phase::kRunning))
    return {};
  const std::string of =
      std::to_string(proof.phase == Phase::kRunning ? proof.done
                                                    : proof.proven) +
      "/" + std::to_string(kTimesOfDay);
  switch (proof.phase) {
    case Phase::kRunning:
      return {"proving_" + std::string(CaveName(proof.cave)) + "_" + of,
              "ESC-stop"};
    case Phase::kStopped:
      return {"proof_stopped"};
    case Phase::kNoTool:
      return {"no_proof:_the", "tool_is_missing"};
    default:
      break;
  }
  if (proof.proven == 0) {
    std::vector<std::string> out{proof.not_finishable ? "not_finishable:"
                                                      : "proven_" + of};
    for (const std::string& l : Wrap(proof.reason))
      if (out.size() < 3) out.push_back(l);
    return out;
  }
  std::vector<double> s = proof.slack;
  std::sort(s.begin(), s.end());
  const double fastest = s.back();
  const double median = s[s.size() / 2];
  // A cave with much time to spare (slack 20 and more) or a route that
  // waits long gives longer numbers: they lose their decimals, then the
  // median, then the key's name, before they would run into the keys.
  const std::string idle = "idle_" + IntToText(proof.still);
  return {"proven_" + of,
          Fitting({"slack_" + Decimals(fastest, 1) + "/" + Decimals(median, 1),
                   "slack_" + Decimals(fastest, 0) + "/" + Decimals(median, 0),
                   "slack_" + Decimals(fastest, 0)}),
          Fitting({idle + "_F9-view", idle + "_F9", idle})};
}

bool ProvenRoute(int cave_number, Recording* out) {
  const auto at = g_routes.find(cave_number);
  if (at == g_routes.end()) return false;
  *out = at->second;
  return true;
}

void KeepProvenRoutes() {
  for (const auto& [cave, route] : g_routes) {
    // A cave changed since its proof keeps nothing: the route was for
    // another cave.
    if (cave < 1 || cave > kCaveCount || !(episode.Cave(cave) == route.cave))
      continue;
    if (!MakeFolders(RecordingsFolder())) return;
    Recording best;
    if (LoadBestRun(route.cave, &best) && !BetterRun(route, best)) continue;
    SaveRecordingFile(RecordingsFolder() + BestRunFileName(route.cave), route);
  }
}

void EndProofs() {
  StopChild(&proof.child);
  if (!proof.folder.empty()) RemoveScratchFolder(proof.folder);
  proof = Proof{};
}

}  // namespace qz
