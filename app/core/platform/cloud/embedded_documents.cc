/*
 * Runs document operations and live queries on the embedded store. An operation first obtains the
 * caller's identity, then works through a DocumentEngine on the store's worker, and its answer
 * returns to the main loop together with the collections it changed, which decide the live queries
 * to rerun. Commits by other connections are noticed by comparing a counter in the database file,
 * prompted by file monitors or, failing those, a timer. Worker jobs carry only weak pointers and
 * never touch listener or polling state themselves, so that state needs no lock. The object must
 * be owned by a shared_ptr before use: otherwise weak_from_this is empty and operations answer
 * "cancelled".
 */
#include "app/core/platform/cloud/embedded_documents.h"

#include <gio/gio.h>
#include <sodium.h>

#include "app/core/platform/cloud/document_engine.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

// The change counter of the connection's database file, or none when it cannot be read.
std::optional<std::int64_t> readDataVersion(SqliteConnection* db) {
  if (db == nullptr) return std::nullopt;
  try {
    // SQLite's number means something only against an earlier reading on the same connection, so
    // it is compared for difference and never for size.
    SqliteStatement st(db->handle(), "PRAGMA data_version");
    if (st.step()) return st.integer(0);
  } catch (const SqliteError&) {
  }
  // A failed read gives no value instead of an error; the poll then keeps its earlier baseline and
  // the next check compares with that.
  return std::nullopt;
}

// Errors are compared as well as snapshots, so a live query that keeps failing in the same way
// reports the failure once and not after every rerun.
bool sameResult(const CloudResult<QuerySnapshot>& a, const CloudResult<QuerySnapshot>& b) {
  if (a.ok() != b.ok()) return false;
  return a.ok() ? a.value() == b.value() : a.error() == b.error();
}

}  // namespace

EmbeddedDocuments::EmbeddedDocuments(std::shared_ptr<EmbeddedStore> store, AuthContextSource who,
                                     std::function<std::int64_t()> clock)
    : store_(std::move(store)), who_(std::move(who)), clock_(std::move(clock)) {
  // sodium_init returns 1 when the library is already set up, so only a negative value is a
  // failure; g_error then ends the process.
  if (sodium_init() < 0) g_error("libsodium could not be initialised");
}

EmbeddedDocuments::~EmbeddedDocuments() {
  stopWatching();
}

std::string EmbeddedDocuments::newDocumentId() const {
  return newCloudDocumentId();
}

template <typename R>
void EmbeddedDocuments::run(std::function<CloudResult<R>(DocumentEngine&)> work,
                            CloudCallback<R> done) {
  // The worker's job gets this weak pointer and never locks it, so the last reference cannot be
  // dropped on the worker and the destructor, which removes main-loop sources, does not run there.
  std::weak_ptr<EmbeddedDocuments> weak = weak_from_this();
  who_([weak, work = std::move(work), done = std::move(done)](AuthContext who) mutable {
    auto self = weak.lock();
    if (!self) return done(CloudError{"cancelled", "The document store was closed."});
    // Read before the job is queued, so the engine works with the time the operation started,
    // however long the job waits. An empty clock means the wall clock.
    const std::int64_t now = self->clock_ ? self->clock_() : Timestamp::now().micros;
    self->store_->post(
        [weak, who = std::move(who), now, work = std::move(work), done = std::move(done)](
            SqliteConnection* db, const CloudError& openError) mutable {
          if (db == nullptr) {
            return postToMainLoop([done, openError] { done(openError); });
          }
          // Each job has its own engine, so the changed collections read below belong to this
          // operation alone.
          DocumentEngine engine(*db, who, now);
          CloudResult<R> result = work(engine);
          std::set<std::string> changed = engine.changedCollections();
          postToMainLoop([weak, done, result = std::move(result), changed = std::move(changed)] {
            // The caller is answered before live queries are rerun, and is answered even if this
            // object has gone by now; only the reruns are then dropped.
            done(result);
            if (changed.empty()) return;
            if (auto self = weak.lock()) self->collectionsChanged(changed);
          });
        });
  });
}

void EmbeddedDocuments::get(const std::string& path, CloudCallback<DocumentSnapshot> done) {
  run<DocumentSnapshot>([path](DocumentEngine& e) { return e.get(path); }, std::move(done));
}

void EmbeddedDocuments::writeAll(std::vector<DocumentWrite> writes, CloudStatusCallback done) {
  // Single writes come through here as a list of one, so they take the same path through the
  // engine as a batch does.
  run<CloudDone>([writes = std::move(writes)](DocumentEngine& e) { return e.apply(writes); },
                 std::move(done));
}

void EmbeddedDocuments::set(const std::string& path, CloudJson data, bool merge,
                            CloudStatusCallback done) {
  writeAll({{merge ? WriteKind::merge : WriteKind::set, path, std::move(data)}}, std::move(done));
}

void EmbeddedDocuments::update(const std::string& path, CloudJson fields,
                               CloudStatusCallback done) {
  writeAll({{WriteKind::update, path, std::move(fields)}}, std::move(done));
}

void EmbeddedDocuments::remove(const std::string& path, CloudStatusCallback done) {
  writeAll({{WriteKind::remove, path, CloudJson::object()}}, std::move(done));
}

void EmbeddedDocuments::add(const std::string& collectionPath, CloudJson data,
                            CloudCallback<std::string> done) {
  if (!cloud_path::isCollectionPath(collectionPath)) {
    return postToMainLoop([done, collectionPath] {
      done(CloudError{"invalid-argument", "Not a collection path: " + collectionPath});
    });
  }
  // The id is made before the write because the write itself answers only success or failure; it
  // is given to the caller once the write has succeeded.
  std::string id = newDocumentId();
  writeAll({{WriteKind::set, collectionPath + "/" + id, std::move(data)}},
           [done, id](CloudStatus s) {
             if (!s) return done(s.error());
             done(id);
           });
}

void EmbeddedDocuments::query(const Query& q, CloudCallback<QuerySnapshot> done) {
  run<QuerySnapshot>([q](DocumentEngine& e) { return e.query(q); }, std::move(done));
}

void EmbeddedDocuments::count(const Query& q, CloudCallback<std::int64_t> done) {
  run<std::int64_t>(
      [q](DocumentEngine& e) -> CloudResult<std::int64_t> {
        // Runs the whole query and takes its size, so the cost grows with the matches, and
        // whatever limits or refuses the query does the same to the count.
        auto r = e.query(q);
        if (!r) return r.error();
        return static_cast<std::int64_t>(r.value().size());
      },
      std::move(done));
}

void EmbeddedDocuments::commit(const WriteBatch& batch, CloudStatusCallback done) {
  writeAll(batch.writes(), std::move(done));
}

void EmbeddedDocuments::runTransaction(TransactionBody body, CloudCallback<CloudJson> done) {
  // The body goes to the engine inside the worker's job, so it must not touch main-loop state, and
  // later store jobs wait until it ends.
  run<CloudJson>([body = std::move(body)](DocumentEngine& e) { return e.transact(body); },
                 std::move(done));
}

ListenerRegistration EmbeddedDocuments::listen(
    const Query& q, std::function<void(CloudResult<QuerySnapshot>)> onChange) {
  const int id = nextListener_++;
  // With no last result stored, the first answer always counts as a change, so a new listener is
  // told even of an empty result or an error.
  listeners_[id] = Listener{q, std::move(onChange), std::nullopt, false, false};
  // The counter is read before the listener's first query runs (jobs run in order), so a write
  // by another connection after that query cannot be missed.
  watchExternalChanges();
  refresh(id);
  std::weak_ptr<EmbeddedDocuments> weak = weak_from_this();
  // Erasing the entry is enough to stop a query already under way: its answer looks the id up and
  // is dropped. Ids only count upwards, so a late answer cannot reach a newer listener.
  return ListenerRegistration([weak, id] {
    if (auto self = weak.lock()) self->listeners_.erase(id);
  });
}

void EmbeddedDocuments::collectionsChanged(const std::set<std::string>& collections) {
  std::vector<int> due;
  for (const auto& [id, l] : listeners_) {
    // Paths must match exactly: a listener on "notes" reruns when the set holds "notes", but not
    // when it holds only "notes/n1/parts".
    if (collections.count(l.query.collectionPath)) due.push_back(id);
  }
  // The ids were gathered first so that the map is not being walked here; refresh looks each one
  // up again and skips those already gone.
  for (int id : due) refresh(id);
}

void EmbeddedDocuments::watchExternalChanges() {
  if (pollSource_ != 0 || !monitors_.empty()) return;
  // The first check finds no earlier counter, so it only records one as the baseline and reruns
  // nothing.
  pollExternalChanges();
  // Another connection's commit writes the WAL, and a checkpoint the file itself: the file system
  // reports both, so nothing runs while nobody writes. Where it cannot, a timer checks the file.
  if (watchFile()) return;
  auto* weak = new std::weak_ptr<EmbeddedDocuments>(weak_from_this());
  pollSource_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(kExternalChangePoll.count()),
      [](gpointer data) -> gboolean {
        auto self = static_cast<std::weak_ptr<EmbeddedDocuments>*>(data)->lock();
        if (!self) return G_SOURCE_REMOVE;
        if (self->listeners_.empty()) {
          // Nobody listens any more: stop until the next live query.
          self->pollSource_ = 0;
          // Forgetting the counter makes the next watch begin with a fresh baseline, so commits
          // made while nobody listened do not count as a change. The id above is cleared because
          // returning G_SOURCE_REMOVE destroys the source.
          self->dataVersion_.reset();
          return G_SOURCE_REMOVE;
        }
        self->pollExternalChanges();
        return G_SOURCE_CONTINUE;
      },
      weak, [](gpointer data) { delete static_cast<std::weak_ptr<EmbeddedDocuments>*>(data); });
}

bool EmbeddedDocuments::watchFile() {
  const std::string& file = store_->databaseFile();
  // A database in memory has no file to monitor, so the caller falls back to the timer.
  if (file.empty() || file == ":memory:") return false;
  auto* weak = new std::weak_ptr<EmbeddedDocuments>(weak_from_this());
  GClosureNotify release = [](gpointer data, GClosure*) {
    delete static_cast<std::weak_ptr<EmbeddedDocuments>*>(data);
  };
  bool first = true;
  // The WAL need not exist yet: a file monitor can be set on a path before the file appears.
  for (const std::string& path : {file, file + "-wal"}) {
    GFile* target = g_file_new_for_path(path.c_str());
    GFileMonitor* monitor = g_file_monitor_file(target, G_FILE_MONITOR_NONE, nullptr, nullptr);
    g_object_unref(target);
    if (monitor == nullptr) {
      // Until the first handler is connected nothing owns the weak pointer, so it is deleted here.
      // If the second monitor fails, stopWatching disconnects the first handler, which frees the
      // pointer, and the timer takes over for both files.
      if (first) delete weak;
      stopWatching();
      return false;
    }
    // The first change is reported at once; more within the limit come as one at its end.
    g_file_monitor_set_rate_limit(monitor, static_cast<gint>(kExternalChangePoll.count()));
    const gulong handler = g_signal_connect_data(
        monitor, "changed",
        G_CALLBACK(+[](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
          // The hint follows the changes already reported (two seconds on for a file kept open,
          // as the WAL is): nothing new to check.
          if (event == G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT) return;
          auto self = static_cast<std::weak_ptr<EmbeddedDocuments>*>(data)->lock();
          if (!self) return;
          if (self->listeners_.empty()) {
            // Nobody listens any more: stop until the next live query.
            self->stopWatching();
            return;
          }
          self->pollExternalChanges();
        }),
        weak, first ? release : nullptr, static_cast<GConnectFlags>(0));
    // The list holds the reference returned by g_file_monitor_file; stopWatching releases it.
    monitors_.emplace_back(monitor, handler);
    first = false;
  }
  return true;
}

void EmbeddedDocuments::stopWatching() {
  // The id is zeroed as it is removed, so calling this again, or with no timer running, does
  // nothing.
  if (pollSource_ != 0) g_source_remove(std::exchange(pollSource_, 0));
  // The handler of the first monitor owns the weak pointer both share: disconnect it last.
  for (auto it = monitors_.rbegin(); it != monitors_.rend(); ++it) {
    auto* monitor = static_cast<GFileMonitor*>(it->first);
    g_signal_handler_disconnect(monitor, it->second);
    g_file_monitor_cancel(monitor);
    g_object_unref(monitor);
  }
  monitors_.clear();
  dataVersion_.reset();
}

void EmbeddedDocuments::pollExternalChanges() {
  // Only one check is in flight at a time. Three reports during one check set the same flag and
  // lead to a single further check.
  if (pollRunning_) {
    // The check under way may have read the counter before this change: check once more after.
    pollAgain_ = true;
    return;
  }
  pollRunning_ = true;
  std::weak_ptr<EmbeddedDocuments> weak = weak_from_this();
  store_->post([weak](SqliteConnection* db, const CloudError&) {
    const std::optional<std::int64_t> version = readDataVersion(db);
    postToMainLoop([weak, version] {
      auto self = weak.lock();
      if (!self) return;
      self->pollRunning_ = false;
      // Done before the reading is examined, so a failed reading, which returns on the next line,
      // does not lose the requested check.
      if (std::exchange(self->pollAgain_, false)) self->pollExternalChanges();
      if (!version) return;
      // From no value to 7 only the baseline is set; from 7 to 7 nothing happens; from 7 to 9
      // every live query reruns.
      const bool changed = self->dataVersion_ && *self->dataVersion_ != *version;
      self->dataVersion_ = version;
      if (!changed) return;
      // Which collections changed is not known: every live query runs again and notifies only
      // when its result differs.
      std::vector<int> all;
      for (const auto& entry : self->listeners_) all.push_back(entry.first);
      for (int id : all) self->refresh(id);
    });
  });
}

void EmbeddedDocuments::refresh(int id) {
  auto it = listeners_.find(id);
  if (it == listeners_.end()) return;
  // Each listener has at most one query under way. However many changes arrive meanwhile, one
  // rerun follows, and it is queued after them, so it sees them all.
  if (it->second.running) {
    it->second.again = true;
    return;
  }
  it->second.running = true;
  std::weak_ptr<EmbeddedDocuments> weak = weak_from_this();
  Query q = it->second.query;
  run<QuerySnapshot>([q](DocumentEngine& e) { return e.query(q); },
                     [weak, id](CloudResult<QuerySnapshot> r) {
                       auto self = weak.lock();
                       if (!self) return;
                       auto it = self->listeners_.find(id);
                       if (it == self->listeners_.end()) return;
                       Listener& l = it->second;
                       // Cleared before the rerun below, which would otherwise see a query under
                       // way and only set the flag again.
                       l.running = false;
                       const bool changed = !l.last || !sameResult(*l.last, r);
                       // Stored before the rerun and the notification, so the next result is
                       // compared with the one the listener is about to be given.
                       if (changed) l.last = r;
                       if (l.again) {
                         l.again = false;
                         // Started before notifying, because the callback may erase this listener
                         // and leave `l` dangling; nothing reads `l` after the call.
                         self->refresh(id);
                       }
                       if (changed) {
                         // Copy: the listener may remove itself while notified.
                         auto notify = l.onChange;
                         notify(r);
                       }
                     });
}

}  // namespace veltaro
