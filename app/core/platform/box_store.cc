/*
 * Box contents live in memory on the main loop, and each change is mirrored to a `BoxFile` by jobs
 * queued on `worker_`. Opening runs in two halves: the worker prepares the folder and reads the
 * file, then a callback builds the `Box` and registers it in `boxes_`. A write changes `entries_`
 * first and then queues a job, so reads see it before the disk does. Jobs share ownership of the
 * file, while callbacks check a lifetime token before they touch the store.
 */
#include "app/core/platform/box_store.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "app/core/platform/app_paths.h"
#include "app/core/platform/box_file.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

// Makes the box folder. True when it is there (writable or not: SQLite then finds out what it
// can do); false with `problem` when the disk refuses to make it; throws for anything else (a
// file in the way, no folder to put it in).
bool prepareFolder(const std::string& dir, std::string& problem) {
  if (ensureDirectory(dir)) return true;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  // `ensureDirectory` gives just a bool here, so creation is tried once more to get an error code.
  // That code decides between a refusal, where the store goes on without a disk cache, and an
  // exception.
  std::filesystem::create_directories(dir, ec);
  if (!ec) return true;
  static const std::errc kRefusals[] = {
      std::errc::no_space_on_device, std::errc::read_only_file_system, std::errc::permission_denied,
      std::errc::operation_not_permitted};
  for (std::errc refusal : kRefusals) {
    // `EDQUOT` (disk quota used up) is compared by its raw value because `std::errc` has no name
    // for it.
    if (ec == refusal || ec.value() == EDQUOT) {
      problem = "cannot create folder " + dir + ": " + ec.message();
      return false;
    }
  }
  throw std::runtime_error("cannot create folder " + dir + ": " + ec.message());
}

}  // namespace

// The name becomes part of a file name in `openBox`, so neither "/" nor "." may pass. A name of 64
// characters is accepted, one of 65 is not.
bool isValidBoxName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// --- Box --------------------------------------------------------------------------------------

Box::Box(std::string name, std::shared_ptr<BoxFile> file, BoxStore* store,
         std::map<std::string, nlohmann::json> entries)
    : name_(std::move(name)), file_(std::move(file)), store_(store) {
  // `entries` was passed by value, so its JSON can be moved into the shared values instead of
  // copied.
  for (auto& [key, value] : entries) {
    entries_.emplace(key, std::make_shared<const nlohmann::json>(std::move(value)));
  }
}

// Hands out a copy, so a caller may change it without touching the box. A stored JSON null comes
// back as an optional holding null, while a missing key gives `nullopt`.
std::optional<nlohmann::json> Box::get(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return *it->second;
}

std::vector<std::string> Box::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [k, v] : entries_) out.push_back(k);
  return out;
}

// Rethrows the stored exception to tell a refusing disk from other failures by type. `store` may
// be gone by the time the callback runs, so it is used only after the token says it is alive.
bool Box::reportFailure(BoxStore* store, const LifetimeToken& alive, const std::string& name,
                        const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BoxCannotWrite& e) {
    // The box keeps the value in memory; the disk is out for the rest of the run.
    if (alive.alive()) store->sayCannotWrite(e.what());
    return false;
  } catch (...) {
    AppLogger::e("BoxStore: write to " + name + " failed", error);
  }
  return true;
}

void Box::write(std::function<void(BoxFile&)> op, BoxWriteDone done) {
  if (!done) {
    writeUnwaited(std::move(op), nullptr);
    return;
  }
  // Every queued write must be counted: `putUnwaited` compares this count with `unwaitedAt_` to
  // see whether another write was queued after its own.
  ++writes_;
  store_->worker_.run(
      LifetimeToken::always(), [file = file_, op = std::move(op)] { op(*file); },
      [store = store_, alive = store_->lifetime_.token(), done = std::move(done),
       name = name_](Outcome<void> result) {
        if (!result.ok() && !reportFailure(store, alive, name, result.error())) {
          result = Outcome<void>::success();
        }
        done(std::move(result));
      });
}

void Box::writeUnwaited(std::function<void(BoxFile&)> op,
                        std::function<void(std::exception_ptr)> failed) {
  ++writes_;
  store_->worker_.runReportingFailure(
      LifetimeToken::always(), [file = file_, op = std::move(op)] { op(*file); },
      [store = store_, alive = store_->lifetime_.token(), name = name_,
       failed = std::move(failed)](const std::exception_ptr& error) {
        if (reportFailure(store, alive, name, error) && failed) failed(error);
      });
}

void Box::put(const std::string& key, nlohmann::json value, BoxWriteDone done) {
  putShared(key, std::make_shared<const nlohmann::json>(std::move(value)), std::move(done));
}

// A null `value` is replaced through the reference, so the caller's pointer is also non-null and
// can be dumped later. For a new key, `entries_[key]` starts as an empty pointer, and that is what
// is returned.
std::shared_ptr<const nlohmann::json> Box::remember(const std::string& key,
                                                    std::shared_ptr<const nlohmann::json>& value) {
  if (!value) value = std::make_shared<const nlohmann::json>();
  return std::exchange(entries_[key], value);
}

// The replaced values ride along with the write, whose captures die on the worker.
std::function<void(BoxFile&)> Box::keep(const std::string& key,
                                        std::shared_ptr<const nlohmann::json> value) {
  // Must come before the capture below, which moves `value` away.
  std::shared_ptr<const nlohmann::json> replaced = remember(key, value);
  return [key, value = std::move(value), replaced = std::move(replaced)](BoxFile& f) {
    f.put(key, value->dump());
  };
}

void Box::putShared(const std::string& key, std::shared_ptr<const nlohmann::json> value,
                    BoxWriteDone done) {
  write(keep(key, std::move(value)), std::move(done));
}

void Box::putUnwaited(const std::string& key, std::shared_ptr<const nlohmann::json> value,
                      std::function<void(std::exception_ptr)> failed) {
  std::shared_ptr<const nlohmann::json> replaced = remember(key, value);
  // Example: an unwaited put of "a" brings `writes_` to 5 and `unwaitedAt_` to 5, so the next put
  // of "a" may reuse its slot. Had a put of "b" come between, `writes_` would be 6 and a new write
  // is queued, which keeps the disk order. Reusing the slot leaves the count alone, so a third put
  // can reuse it too.
  if (unwaited_ && unwaitedKey_ == key && unwaitedAt_ == writes_) {
    // The worker sets `started` under the same mutex. Either it picks up the newer value, or this
    // call sees `started` and queues another write; no value falls between the two.
    std::unique_lock lock(unwaited_->mutex);
    if (!unwaited_->started) {
      std::shared_ptr<const nlohmann::json> older = std::exchange(unwaited_->value, value);
      lock.unlock();
      // Freed on a worker, as a write's captures are.
      detail::submitToWorkers([older = std::move(older), replaced = std::move(replaced)] {});
      return;
    }
  }
  // A fresh slot leaves an earlier one untouched, which its own queued write still holds.
  unwaited_ = std::make_shared<Unwaited>();
  unwaited_->value = std::move(value);
  unwaitedKey_ = key;
  writeUnwaited(
      [key, slot = unwaited_, replaced = std::move(replaced)](BoxFile& f) {
        // Only the pointer is copied under the lock. Dumping and writing happen outside it, so a
        // `putUnwaited` on the main loop does not wait for the disk.
        std::shared_ptr<const nlohmann::json> newest;
        {
          std::lock_guard lock(slot->mutex);
          slot->started = true;
          newest = slot->value;
        }
        f.put(key, newest->dump());
      },
      std::move(failed));
  // Has to follow `writeUnwaited`, which raises the count. Taken earlier, it would be one behind
  // and the slot would never be reused.
  unwaitedAt_ = writes_;
}

// A key that is not in memory still queues a delete, so `done` hears of the write either way.
void Box::remove(const std::string& key, BoxWriteDone done) {
  std::shared_ptr<const nlohmann::json> replaced;
  if (auto it = entries_.find(key); it != entries_.end()) {
    replaced = std::move(it->second);
    entries_.erase(it);
  }
  write([key, replaced = std::move(replaced)](BoxFile& f) { f.remove(key); }, std::move(done));
}

void Box::clear(BoxWriteDone done) {
  // The old map is held by pointer so that copying the job does not copy the map. A moved-from map
  // has no specified content, hence the `clear()` that follows.
  auto replaced = std::make_shared<decltype(entries_)>(std::move(entries_));
  entries_.clear();
  write([replaced](BoxFile& f) { f.clear(); }, std::move(done));
}

// --- BoxStore ---------------------------------------------------------------------------------

BoxStore& BoxStore::instance() {
  // In the app's own data folder, not the user's Documents folder: that folder holds the user's
  // own files (often synced or shared), and app data belongs under the XDG data home.
  static BoxStore store(appSupportDirectory() + "/boxes");
  return store;
}

// Touches no disk; the folder is made on the worker when a box is opened.
BoxStore::BoxStore(std::string directory, std::string sqliteVfs)
    : directory_(std::move(directory)), vfs_(std::move(sqliteVfs)) {}

void BoxStore::sayCannotWrite(const std::string& why) {
  if (saidCannotWrite_) return;
  saidCannotWrite_ = true;
  AppLogger::w("BoxStore: cannot write to " + directory_ + " (" + why +
               "); running without a disk cache, boxes are kept in memory only");
}

BoxStore::~BoxStore() {
  // Runs before any member is destroyed, so callbacks that check their token afterwards leave the
  // store alone.
  lifetime_.end();
}

void BoxStore::openBox(const std::string& name,
                       std::function<void(Outcome<std::shared_ptr<Box>>)> done) {
  if (auto it = boxes_.find(name); it != boxes_.end()) {
    // The answer is posted, not called here, so `done` does not run inside the caller's own
    // `openBox` call.
    postToMainLoop([box = it->second, done = std::move(done)] {
      done(Outcome<std::shared_ptr<Box>>::success(box));
    });
    return;
  }
  if (!isValidBoxName(name)) {
    postToMainLoop([done = std::move(done), name] {
      done(Outcome<std::shared_ptr<Box>>::failure(
          std::make_exception_ptr(std::invalid_argument("invalid box name: " + name))));
    });
    return;
  }
  // Carries the open file from the worker to the main loop along with what was read from it.
  struct Opened : BoxFile::Opened {
    std::shared_ptr<BoxFile> file;
  };
  const std::string path = directory_ + "/" + name + ".box.sqlite";
  worker_.run(
      LifetimeToken::always(),
      [dir = directory_, path, vfs = vfs_] {
        std::string problem;
        const bool writable = prepareFolder(dir, problem);
        Opened opened;
        opened.file = std::make_shared<BoxFile>(path, vfs);
        // Assigns only the base part, which leaves `file` as set above.
        static_cast<BoxFile::Opened&>(opened) = opened.file->open(writable, problem);
        return opened;
      },
      [this, alive = lifetime_.token(), name, done = std::move(done)](Outcome<Opened> result) {
        if (!result.ok()) {
          done(Outcome<std::shared_ptr<Box>>::failure(result.error()));
          return;
        }
        Opened& opened = result.value();
        // `this` may be gone here, hence the token. The two warnings below use captured data alone
        // and are logged either way.
        if (!opened.cannotWrite.empty() && alive.alive()) sayCannotWrite(opened.cannotWrite);
        if (!opened.setAside.empty()) {
          AppLogger::w("BoxStore: box " + name + " could not be read; moved aside to " +
                       opened.setAside + " and started empty");
        }
        if (opened.skipped > 0) {
          AppLogger::w("BoxStore: box " + name + " had " + std::to_string(opened.skipped) +
                       " unreadable entries; they were dropped");
        }
        if (!alive.alive()) {
          done(Outcome<std::shared_ptr<Box>>::failure(
              std::make_exception_ptr(std::runtime_error("box store closed"))));
          return;
        }
        // A box gets registered only here, so two opens can both have read the file. The later one
        // gets the registered box and its own file and entries are dropped; otherwise two boxes
        // would hold diverging copies. `make_shared` cannot reach the private constructor, hence
        // `new`.
        auto& slot = boxes_[name];
        if (!slot) {  // two opens of one box at once: the first one wins
          slot = std::shared_ptr<Box>(
              new Box(name, std::move(opened.file), this, std::move(opened.entries)));
        }
        done(Outcome<std::shared_ptr<Box>>::success(slot));
      });
}

std::shared_ptr<Box> BoxStore::box(const std::string& name) const {
  auto it = boxes_.find(name);
  return it == boxes_.end() ? nullptr : it->second;
}

void BoxStore::useBox(const std::string& name,
                      std::function<void(Outcome<std::shared_ptr<Box>>)> use) {
  // Must be asked before `box(name)`. While the waiting uses are served the box is already
  // registered, and a use asked for then would otherwise jump the queue.
  if (auto it = opening_.find(name); it != opening_.end()) {
    it->second->push_back(std::move(use));
    return;
  }
  if (auto open = box(name)) {
    use(Outcome<std::shared_ptr<Box>>::success(std::move(open)));
    return;
  }
  auto uses = std::make_shared<std::deque<std::function<void(Outcome<std::shared_ptr<Box>>)>>>();
  uses->push_back(std::move(use));
  opening_[name] = uses;
  openBox(name, [this, alive = lifetime_.token(), name,
                 uses](const Outcome<std::shared_ptr<Box>>& opened) {
    // A use may append to this queue while it runs, so each is taken off first and emptiness is
    // tested anew each turn. After a failed open, each use gets the same failure.
    while (!uses->empty()) {
      auto next = std::move(uses->front());
      uses->pop_front();
      next(opened);
    }
    // Erased after the queue has emptied, also on failure, so that a later `useBox` tries to open
    // again. A use may have destroyed the store, while the callback's own `uses` pointer keeps the
    // queue valid.
    if (alive.alive()) opening_.erase(name);
  });
}

void BoxStore::flush() {
  worker_.drain();
}

}  // namespace veltaro
