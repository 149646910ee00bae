// The local key-value box store: named boxes of JSON values, each kept in memory for instant
// reads and saved to its own SQLite file. Writes change the box at once and reach the disk in
// order on the store's own worker thread; `done` reports when (and whether) they did. A write
// without a `done` wakes the main loop only when it fails (to log it).
//
// A box file that cannot be read as valid (damaged, not a database) is moved aside as
// "<file>.corrupt-<seconds since epoch>" and the box starts empty; it never stops the app.
// A disk that refuses to write (full, read-only, no right to create files) is not damage: the
// files are kept as they are, read where they can be, and the store runs without a disk cache for
// the rest of the run, saying so once in the log; boxes then keep their writes in memory and a
// write's `done` reports success.
// Boxes belong to the main-loop thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/state/async.h"

namespace veltaro {

class BoxFile;
class BoxStore;
using BoxWriteDone = std::function<void(Outcome<void>)>;

class Box {
 public:
  const std::string& name() const { return name_; }
  std::optional<nlohmann::json> get(const std::string& key) const;
  bool containsKey(const std::string& key) const { return entries_.count(key) != 0; }
  std::vector<std::string> keys() const;
  std::size_t size() const { return entries_.size(); }

  void put(const std::string& key, nlohmann::json value, BoxWriteDone done = {});
  // Like `put`, for a value built elsewhere (a worker): the box keeps this very value, and the
  // value it replaces is freed on the store's worker, so a large entry costs the main loop
  // nothing to store or replace.
  void putShared(const std::string& key, std::shared_ptr<const nlohmann::json> value,
                 BoxWriteDone done = {});
  // Like `putShared` for a caller that does not wait for the disk: `failed` hears only of a
  // failure (after the box has logged it), so a write that lands posts nothing back. While such a
  // write of the key still waits for the worker, with no other write queued behind it, a newer
  // value takes its place (the waiting write's `failed` tells of it): values that come faster
  // than the disk takes them never pile up.
  void putUnwaited(const std::string& key, std::shared_ptr<const nlohmann::json> value,
                   std::function<void(std::exception_ptr)> failed = {});
  void remove(const std::string& key, BoxWriteDone done = {});
  void clear(BoxWriteDone done = {});

 private:
  friend class BoxStore;
  Box(std::string name, std::shared_ptr<BoxFile> file, BoxStore* store,
      std::map<std::string, nlohmann::json> entries);
  // Puts `value` (none: null) in memory; the value it replaced.
  std::shared_ptr<const nlohmann::json> remember(const std::string& key,
                                                 std::shared_ptr<const nlohmann::json>& value);
  // Puts `value` in memory; the write that takes it to the disk.
  std::function<void(BoxFile&)> keep(const std::string& key,
                                     std::shared_ptr<const nlohmann::json> value);
  void write(std::function<void(BoxFile&)> op, BoxWriteDone done);
  void writeUnwaited(std::function<void(BoxFile&)> op,
                     std::function<void(std::exception_ptr)> failed);
  // Logs a failed write; true when it counts as one (a disk that refuses every write does not:
  // the box keeps the value in memory).
  static bool reportFailure(BoxStore* store, const LifetimeToken& alive, const std::string& name,
                            const std::exception_ptr& error);

  // The last write nobody waits for, taken from here by the worker when it runs.
  struct Unwaited {
    std::mutex mutex;
    std::shared_ptr<const nlohmann::json> value;
    bool started = false;
  };

  std::string name_;
  std::shared_ptr<BoxFile> file_;
  // Writes queued so far, and the last unwaited put: its key, its slot and its place in the queue.
  std::uint64_t writes_ = 0;
  std::string unwaitedKey_;
  std::shared_ptr<Unwaited> unwaited_;
  std::uint64_t unwaitedAt_ = 0;
  BoxStore* store_;
  // Values are shared with the writes in flight, so storing one never copies it.
  std::map<std::string, std::shared_ptr<const nlohmann::json>> entries_;
};

class BoxStore {
 public:
  // The app's store, in "<app data folder>/boxes".
  static BoxStore& instance();

  // `sqliteVfs`: the SQLite file layer to use (tests: one that fails like a full disk); empty:
  // the default one.
  explicit BoxStore(std::string directory, std::string sqliteVfs = {});
  ~BoxStore();
  BoxStore(const BoxStore&) = delete;
  BoxStore& operator=(const BoxStore&) = delete;

  const std::string& directory() const { return directory_; }
  // Opens (or creates) the box; an already open box is handed back at once. Box names are
  // lower-case letters, digits and "_".
  void openBox(const std::string& name, std::function<void(Outcome<std::shared_ptr<Box>>)> done);
  // The open box of that name, or null.
  std::shared_ptr<Box> box(const std::string& name) const;
  // Hands `use` the box, at once when it is open, else once it has opened (or failed to). While
  // it opens, the uses asked for meanwhile, and by the uses being served, wait behind the first
  // in the order asked, so that what they write reaches the box in that order.
  void useBox(const std::string& name, std::function<void(Outcome<std::shared_ptr<Box>>)> use);
  // Waits until every write queued so far is on disk.
  void flush();

 private:
  friend class Box;
  // Logs once that the store runs without a disk cache.
  void sayCannotWrite(const std::string& why);

  std::string directory_;
  std::string vfs_;
  bool saidCannotWrite_ = false;
  SerialWorker worker_;
  std::map<std::string, std::shared_ptr<Box>> boxes_;
  // The uses of each box still opening (`useBox`), in the order asked.
  std::map<std::string,
           std::shared_ptr<std::deque<std::function<void(Outcome<std::shared_ptr<Box>>)>>>>
      opening_;
  Lifetime lifetime_;
};

// True for a box name the store accepts.
bool isValidBoxName(const std::string& name);

}  // namespace veltaro
