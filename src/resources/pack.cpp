#include "resources/pack.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/files.hpp"

namespace qz {

// Generated at build time from assets/ (see cmake/pack.cmake).
extern const uint8_t kResourcePackData[];
extern const size_t kResourcePackSize;

PackView BuiltInPack() { return {kResourcePackData, kResourcePackSize}; }

namespace {

// Entries unpacked ahead of their opening (PrefetchPackEntries). The list is
// fixed while the thread runs; its entries, and `finished`, change only
// under `lock`.
struct Prefetch {
  struct Entry {
    int index = 0;
    bool ready = false;  // unpacked, or found damaged
    bool unpacked = false;
    bool taken = false;
    std::vector<uint8_t> bytes;
  };
  std::mutex lock;
  std::condition_variable ready;
  std::vector<Entry> entries;
  bool finished = false;  // the thread has stopped
  std::thread worker;
  std::atomic<bool> active{false};
  std::atomic<bool> stop{false};

  ~Prefetch() { End(); }

  void Run() {
    for (size_t i = 0; i < entries.size() && !stop.load(); ++i) {
      std::vector<uint8_t> bytes;
      const bool unpacked =
          UnpackPackEntry(BuiltInPack(), entries[i].index, &bytes);
      {
        std::lock_guard<std::mutex> hold(lock);
        entries[i].bytes = std::move(bytes);
        entries[i].unpacked = unpacked;
        entries[i].ready = true;
      }
      ready.notify_all();
    }
    {
      std::lock_guard<std::mutex> hold(lock);
      finished = true;
    }
    ready.notify_all();
  }

  // True when entry `index` was asked for ahead and not yet taken: then it
  // is handed over once ready. False also when the thread was stopped
  // before it got there: the caller unpacks it itself.
  bool Take(int index, bool* unpacked, std::vector<uint8_t>* bytes) {
    if (!active.load()) return false;
    std::unique_lock<std::mutex> hold(lock);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].index != index || entries[i].taken) continue;
      ready.wait(hold, [&] {
        return finished || i >= entries.size() || entries[i].ready;
      });
      if (i >= entries.size() || !entries[i].ready) return false;
      entries[i].taken = true;
      *unpacked = entries[i].unpacked;
      *bytes = std::move(entries[i].bytes);
      return true;
    }
    return false;
  }

  void End() {
    active.store(false);
    stop.store(true);
    if (worker.joinable()) worker.join();
    {
      std::lock_guard<std::mutex> hold(lock);
      entries.clear();
      entries.shrink_to_fit();
      finished = false;
    }
    ready.notify_all();
    stop.store(false);
  }
};
Prefetch prefetch;

}  // namespace

void PrefetchPackEntries(const std::vector<std::string>& names) {
  prefetch.End();
  std::lock_guard<std::mutex> hold(prefetch.lock);
  for (const std::string& name : names) {
    const int index = FindPackEntry(BuiltInPack(), name);
    bool known = index == 0;
    for (const Prefetch::Entry& e : prefetch.entries)
      known = known || e.index == index;
    if (known) continue;
    prefetch.entries.emplace_back();
    prefetch.entries.back().index = index;
  }
  if (prefetch.entries.empty()) return;
  prefetch.active.store(true);
  prefetch.worker = std::thread([] { prefetch.Run(); });
}

void EndPackPrefetch() { prefetch.End(); }

int PackEntryCount() { return PackViewCount(BuiltInPack()); }

std::string PackEntryName(int index) {
  return PackViewEntryName(BuiltInPack(), index);
}

int64_t PackEntrySize(std::string_view name) {
  const int index = FindPackEntry(BuiltInPack(), name);
  if (index == 0) return 0;
  return int64_t{PackViewEntrySize(BuiltInPack(), index)};
}

bool OpenPackEntry(std::string_view name, ByteStream* stream) {
  const int index = FindPackEntry(BuiltInPack(), name);
  if (index == 0) return false;
  std::vector<uint8_t> bytes;
  bool unpacked = false;
  if (!prefetch.Take(index, &unpacked, &bytes))
    unpacked = UnpackPackEntry(BuiltInPack(), index, &bytes);
  if (!unpacked) return false;
  *stream = ByteStream{0, std::move(bytes), false};
  return true;
}

bool ReadFileStream(const std::string& path, ByteStream* stream,
                    size_t max_bytes) {
  // A stream's position is 32-bit, so a larger file cannot be read whole.
  std::vector<uint8_t> bytes;
  if (!ReadRegularFile(path, std::min<size_t>(max_bytes, UINT32_MAX), &bytes))
    return false;
  *stream = ByteStream{0, std::move(bytes), false};
  return true;
}

}  // namespace qz
