#include "app/features/portfolio/repositories/import_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>

#include "app/core/platform/app_paths.h"
#include "app/core/platform/http/reply_fields.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/main_loop.h"

namespace veltaro {

namespace {

using Writes = std::vector<DocumentWrite>;

// The journals this process is writing or taking back right now, by head path: a recovery
// leaves them alone.
std::set<std::string>& runningJournals() {
  static std::set<std::string> paths;
  return paths;
}

// The journals of imports whose failure this process reported, by head path: taking one back
// later says nothing more (its head is marked "failed" too, where the store still takes it).
std::set<std::string>& reportedFailures() {
  static std::set<std::string> paths;
  return paths;
}

// The journals' locks this process holds, by head path: the open file each is taken on.
//
// The process that writes an import, or takes one back, holds its journal's lock (flock on a
// file of its own under the data folder) from before the journal is written until it is
// removed. The kernel lets go of a lock when its process ends, however it ends, so a recovery in
// another process over the same data folder (a second instance of the app) tells an import that
// is still being written (its lock taken) from one whose writer is gone (its lock free), with no
// clock to trust. A recovery takes the lock of each journal it takes back, so two never undo the
// same import.
std::map<std::string, int>& heldLocks() {
  static std::map<std::string, int> locks;
  return locks;
}

enum class LockTaken { taken, heldElsewhere, unavailable };

std::string lockDirectory() {
  return appSupportDirectory() + "/import-locks";
}

// The lock of the journal at `head`, for this process; `unavailable` when the lock file cannot
// be made (a data folder that cannot be written), where nobody can tell.
LockTaken takeLock(const std::string& head) {
  if (heldLocks().count(head)) return LockTaken::taken;
  if (!ensureDirectory(lockDirectory())) return LockTaken::unavailable;
  const std::string path = ImportJournal::lockFileOf(head);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return LockTaken::unavailable;
  int locked = 0;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? LockTaken::heldElsewhere : LockTaken::unavailable;
  }
  heldLocks()[head] = fd;
  return LockTaken::taken;
}

// Lets go of the journal's lock once the journal is gone or left for a later recovery; the
// file goes first, while the lock still keeps another process from taking it.
void releaseLock(const std::string& head) {
  const auto it = heldLocks().find(head);
  if (it == heldLocks().end()) return;
  ::unlink(ImportJournal::lockFileOf(head).c_str());
  ::close(it->second);
  heldLocks().erase(it);
}

// Recoveries run one after the other; the ones waiting for their turn.
bool journalRecoveryBusy = false;
std::deque<std::function<void()>>& waitingRecoveries() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

const char* kindText(WriteKind kind) {
  switch (kind) {
    case WriteKind::set:
      return "set";
    case WriteKind::merge:
      return "merge";
    case WriteKind::update:
      return "update";
    case WriteKind::remove:
      return "remove";
  }
  return "set";
}

CloudJson encodeWrite(const DocumentWrite& w) {
  return CloudJson{{"kind", kindText(w.kind)}, {"path", w.path}, {"data", w.data}};
}

DocumentWrite decodeWrite(const CloudJson& json) {
  const std::string kind = json.at("kind").get<std::string>();
  DocumentWrite w;
  w.path = json.at("path").get<std::string>();
  w.data = json.contains("data") ? json.at("data") : CloudJson::object();
  if (kind == "set") {
    w.kind = WriteKind::set;
  } else if (kind == "merge") {
    w.kind = WriteKind::merge;
  } else if (kind == "update") {
    w.kind = WriteKind::update;
  } else if (kind == "remove") {
    w.kind = WriteKind::remove;
  } else {
    throw std::runtime_error("unknown write kind " + kind);
  }
  return w;
}

std::string partId(std::size_t index) {
  std::string digits = std::to_string(index);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return "part" + digits;
}

std::size_t countField(const CloudJson& data, const char* name, std::size_t fallback) {
  if (!data.is_object() || !data.contains(name)) return fallback;
  const CloudJson& v = data.at(name);
  if (v.is_number_unsigned()) return v.get<std::size_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) {
    return static_cast<std::size_t>(v.get<std::int64_t>());
  }
  throw std::runtime_error(std::string("bad ") + name + " in an import journal");
}

// Commits `writes` in batches of at most `limit`, one after the other.
void commitJournalWrites(std::shared_ptr<CloudDocuments> docs, std::shared_ptr<const Writes> writes,
                         std::size_t limit, std::size_t start,
                         std::function<void(CloudStatus)> done) {
  if (start >= writes->size()) return done(CloudDone{});
  const std::size_t end = std::min(start + limit, writes->size());
  WriteBatch batch;
  for (std::size_t i = start; i < end; ++i) ImportJournal::addToBatch(batch, (*writes)[i]);
  docs->commit(batch, [=](CloudStatus status) {
    if (!status.ok()) return done(status);
    commitJournalWrites(docs, writes, limit, end, done);
  });
}

// Removes the journal: its parts first, the head last, so a journal is never left without
// its head while parts remain.
void removeJournal(std::shared_ptr<CloudDocuments> docs, std::string head, std::size_t limit,
                   std::function<void(CloudStatus)> done) {
  docs->query(Query::collection(head + "/undo"), [=](CloudResult<QuerySnapshot> parts) {
    if (!parts.ok()) return done(parts.error());
    auto writes = std::make_shared<Writes>();
    for (const DocumentSnapshot& doc : parts.value().docs) {
      writes->push_back(DocumentWrite{WriteKind::remove, doc.path, CloudJson::object()});
    }
    writes->push_back(DocumentWrite{WriteKind::remove, head, CloudJson::object()});
    commitJournalWrites(docs, writes, limit, 0, done);
  });
}

// Puts back `undo[0, end)` newest first, in batches that each move the head's "undoneFrom" to
// where they reached, then removes the journal.
void undoBack(std::shared_ptr<CloudDocuments> docs, std::string head,
              std::shared_ptr<const Writes> undo, std::size_t end, std::size_t limit,
              std::shared_ptr<bool> rowsUndone, bool failed,
              std::function<void(CloudStatus)> done) {
  if (end == 0) {
    *rowsUndone = true;
    return removeJournal(docs, head, limit, done);
  }
  const std::size_t per = ImportJournal::maxDataBatch(limit);
  const std::size_t start = end > per ? end - per : 0;
  WriteBatch batch;
  for (std::size_t i = end; i > start; --i) ImportJournal::addToBatch(batch, (*undo)[i - 1]);
  CloudJson progress = {{"undoneFrom", start}};
  if (failed) progress["state"] = "failed";
  batch.update(head, progress);
  docs->commit(batch, [=](CloudStatus status) {
    if (!status.ok()) return done(status);
    undoBack(docs, head, undo, start, limit, rowsUndone, failed, done);
  });
}

// Takes back whatever of one journal's import the head says went in and has not been undone,
// and removes the journal. Gives the import when a kill left it unfinished, none when it had
// finished, when its failure was reported already, or when there is no journal; on a failure,
// also whether rows of the import may still be in the store (rather than only the journal).
// `failed`: the writer takes back its own failed import (the head is marked so).
using UndoDone = std::function<void(CloudResult<std::optional<InterruptedImport>>, bool)>;
void undoJournal(std::shared_ptr<CloudDocuments> docs, std::string head, std::size_t limit,
                 bool failed, UndoDone report) {
  using Result = CloudResult<std::optional<InterruptedImport>>;
  auto rowsUndone = std::make_shared<bool>(false);
  auto done = [report, rowsUndone](Result r) {
    const bool rowsRemain = !r.ok() && !*rowsUndone;
    report(std::move(r), rowsRemain);
  };
  docs->get(head, [=](CloudResult<DocumentSnapshot> read) {
    if (!read.ok()) return done(read.error());
    if (!read.value().exists) return done(Result(std::optional<InterruptedImport>()));
    const CloudJson& data = read.value().data;
    InterruptedImport import;
    std::size_t end = 0;
    bool finished = false;
    bool reported = failed || reportedFailures().count(head) != 0;
    try {
      import.portfolioId = reply_fields::textOr(data, "portfolioId");
      import.rows = countField(data, "rows", 0);
      const std::size_t committed = countField(data, "committed", 0);
      end = std::min(committed, countField(data, "undoneFrom", committed));
      const std::string state = reply_fields::textOr(data, "state");
      finished = state == "done";
      reported = reported || state == "failed";
    } catch (const std::exception& e) {
      return done(CloudError{"data-loss", std::string("Unreadable import journal: ") + e.what()});
    }
    // What this recovery tells the user: an import a kill cut short, not one whose failure was
    // said when it happened.
    const auto told = [import, finished, reported] {
      return finished || reported ? std::optional<InterruptedImport>()
                                  : std::optional<InterruptedImport>(import);
    };
    if (finished || end == 0) {
      *rowsUndone = true;  // nothing (more) of the rows to take back
      return removeJournal(docs, head, limit, [=](CloudStatus removed) {
        if (!removed.ok()) {
          // The journal stays for the next start: it is marked so that start says nothing more.
          if (failed) docs->update(head, {{"state", "failed"}}, [](CloudStatus) {});
          return done(removed.error());
        }
        done(Result(told()));
      });
    }
    docs->query(Query::collection(head + "/undo"), [=](CloudResult<QuerySnapshot> parts) {
      if (!parts.ok()) return done(parts.error());
      auto undo = std::make_shared<Writes>();
      try {
        for (const DocumentSnapshot& doc : parts.value().docs) {  // in id order
          for (const CloudJson& w : doc.data.at("writes")) undo->push_back(decodeWrite(w));
        }
      } catch (const std::exception& e) {
        return done(CloudError{"data-loss", std::string("Unreadable import journal: ") + e.what()});
      }
      if (undo->size() < end) {
        return done(CloudError{"data-loss", "Import journal " + head + " is missing undo parts"});
      }
      undoBack(docs, head, undo, end, limit, rowsUndone, failed, [=](CloudStatus status) {
        if (!status.ok()) {
          if (failed) docs->update(head, {{"state", "failed"}}, [](CloudStatus) {});
          return done(status.error());
        }
        done(Result(told()));
      });
    });
  });
}

void recoverEach(std::shared_ptr<CloudDocuments> docs, std::vector<std::string> heads,
                 std::size_t limit, std::vector<InterruptedImport> undone,
                 std::function<void(CloudResult<std::vector<InterruptedImport>>)> done) {
  if (heads.empty()) return done(std::move(undone));
  const std::string head = heads.back();
  heads.pop_back();
  // An import whose writer still holds its lock is running in another process: left alone.
  if (takeLock(head) == LockTaken::heldElsewhere) {
    return recoverEach(docs, std::move(heads), limit, std::move(undone), done);
  }
  runningJournals().insert(head);
  undoJournal(docs, head, limit, false,
              [=, heads = std::move(heads), undone = std::move(undone)](
                  CloudResult<std::optional<InterruptedImport>> one, bool) mutable {
                runningJournals().erase(head);
                releaseLock(head);
                if (!one.ok() && one.error().code == "data-loss") {
                  // A journal that cannot be read is left as it is (and said in the log) rather
                  // than holding back every later import.
                  AppLogger::e("An import journal is left unread",
                               std::make_exception_ptr(std::runtime_error(one.error().toString())));
                  return recoverEach(docs, std::move(heads), limit, std::move(undone), done);
                }
                if (!one.ok()) return done(one.error());
                if (one.value()) {
                  AppLogger::w("Took back an interrupted import of " +
                               std::to_string(one.value()->rows) + " rows");
                  undone.push_back(*one.value());
                }
                recoverEach(docs, std::move(heads), limit, std::move(undone), done);
              });
}

void nextRecovery() {
  if (waitingRecoveries().empty()) {
    journalRecoveryBusy = false;
    return;
  }
  auto start = std::move(waitingRecoveries().front());
  waitingRecoveries().pop_front();
  start();
}

}  // namespace

std::vector<std::size_t> ImportJournal::evenCuts(std::size_t count, std::size_t storeLimit) {
  std::vector<std::size_t> cuts;
  const std::size_t per = maxDataBatch(storeLimit);
  for (std::size_t end = per; end < count; end += per) cuts.push_back(end);
  if (count > 0) cuts.push_back(count);
  return cuts;
}

void ImportJournal::commit(std::shared_ptr<CloudDocuments> docs, Import import,
                           std::size_t storeLimit, std::function<void(JournalOutcome)> done) {
  auto head = cloud_path::join({"users", import.uid, kCollection, docs->newDocumentId()});
  if (!head || import.writes.empty() || import.undo.size() != import.writes.size() ||
      import.cuts.empty() || import.cuts.back() != import.writes.size()) {
    return done(JournalOutcome{CloudError{"invalid-argument", "Bad import"}});
  }
  const std::size_t parts = (import.undo.size() + kUndoPerPart - 1) / kUndoPerPart;
  auto journal = std::make_shared<Writes>();
  journal->push_back(DocumentWrite{WriteKind::set, *head,
                                   CloudJson{{"portfolioId", import.portfolioId},
                                             {"rows", import.rows},
                                             {"writes", import.writes.size()},
                                             {"parts", parts},
                                             {"committed", 0},
                                             {"state", "pending"},
                                             {"startedAt", FieldValue::serverTimestamp()}}});
  for (std::size_t p = 0; p < parts; ++p) {
    CloudJson list = CloudJson::array();
    const std::size_t to = std::min((p + 1) * kUndoPerPart, import.undo.size());
    for (std::size_t i = p * kUndoPerPart; i < to; ++i) list.push_back(encodeWrite(import.undo[i]));
    journal->push_back(DocumentWrite{WriteKind::set, *head + "/undo/" + partId(p),
                                     CloudJson{{"writes", std::move(list)}}});
  }
  // Taken before anything of the journal is written, so no other process sees the journal
  // without its lock held.
  if (takeLock(*head) != LockTaken::taken) {
    AppLogger::w("An import runs without its journal's lock: another instance may take it back");
  }
  runningJournals().insert(*head);
  auto data = std::make_shared<const Import>(std::move(import));
  const std::string headPath = *head;
  // A failure once data may have gone in: take it back now, or leave it to the next recovery.
  auto takeBack = [docs, headPath, storeLimit, done](CloudError error) {
    // The failure is reported now: a later recovery of what is left says nothing more of it.
    reportedFailures().insert(headPath);
    undoJournal(
        docs, headPath, storeLimit, true,
        [headPath, done, error](CloudResult<std::optional<InterruptedImport>> r, bool rowsRemain) {
          runningJournals().erase(headPath);
          releaseLock(headPath);
          if (r.ok()) reportedFailures().erase(headPath);
          if (!r.ok()) {
            AppLogger::e("Taking back a failed import failed; the next start will",
                         std::make_exception_ptr(std::runtime_error(r.error().toString())));
          }
          done(JournalOutcome{error, rowsRemain});
        });
  };
  auto batches = std::make_shared<std::function<void(std::size_t)>>();
  *batches = [docs, data, headPath, storeLimit, done, takeBack,
              weak = std::weak_ptr<std::function<void(std::size_t)>>(batches)](std::size_t index) {
    const std::size_t start = index == 0 ? 0 : data->cuts[index - 1];
    const std::size_t end = data->cuts[index];
    const bool last = index + 1 == data->cuts.size();
    WriteBatch batch;
    for (std::size_t i = start; i < end; ++i) ImportJournal::addToBatch(batch, data->writes[i]);
    CloudJson progress = {{"committed", end}};
    if (last) progress["state"] = "done";
    batch.update(headPath, progress);
    auto self = weak.lock();
    docs->commit(batch, [=](CloudStatus status) {
      if (!status.ok()) return takeBack(status.error());
      if (!last) return (*self)(index + 1);
      removeJournal(docs, headPath, storeLimit, [headPath, done](CloudStatus removed) {
        runningJournals().erase(headPath);
        releaseLock(headPath);
        if (!removed.ok()) {
          AppLogger::w("A finished import's journal is left for the next start: " +
                       removed.error().toString());
        }
        done(JournalOutcome{});
      });
    });
  };
  commitJournalWrites(docs, journal, storeLimit, 0, [=](CloudStatus written) {
    if (written.ok()) return (*batches)(0);
    // Nothing of the data went in; a journal written in part is removed (or found later with
    // nothing to take back).
    removeJournal(docs, headPath, storeLimit, [headPath, done, written](CloudStatus) {
      runningJournals().erase(headPath);
      releaseLock(headPath);
      done(JournalOutcome{written.error()});
    });
  });
}

void ImportJournal::recover(std::shared_ptr<CloudDocuments> docs, const std::string& uid,
                            std::size_t storeLimit,
                            std::function<void(Outcome<std::vector<InterruptedImport>>)> done) {
  using Result = Outcome<std::vector<InterruptedImport>>;
  auto collection = cloud_path::join({"users", uid, kCollection});
  if (!collection) {
    return postToMainLoop([done] { done(Result::success({})); });
  }
  auto start = [docs, path = *collection, storeLimit, done] {
    auto finish = [done](CloudResult<std::vector<InterruptedImport>> r) {
      if (!r.ok()) {
        AppLogger::w("Taking back interrupted imports failed: " + r.error().toString());
        done(Result::failure(std::make_exception_ptr(std::runtime_error(r.error().toString()))));
      } else {
        done(Result::success(std::move(r).value()));
      }
      nextRecovery();
    };
    docs->query(Query::collection(path), [=](CloudResult<QuerySnapshot> heads) {
      if (!heads.ok()) return finish(heads.error());
      std::vector<std::string> paths;
      for (const DocumentSnapshot& doc : heads.value().docs) {
        if (!runningJournals().count(doc.path)) paths.push_back(doc.path);
      }
      std::reverse(paths.begin(), paths.end());  // taken from the back: in id order
      recoverEach(docs, std::move(paths), storeLimit, {}, finish);
    });
  };
  if (journalRecoveryBusy) {
    waitingRecoveries().push_back(std::move(start));
    return;
  }
  journalRecoveryBusy = true;
  start();
}

std::optional<std::string> ImportJournal::noticeOf(const std::vector<InterruptedImport>& undone) {
  if (undone.empty()) return std::nullopt;
  if (undone.size() > 1) {
    return "Your last " + std::to_string(undone.size()) +
           " imports were interrupted and have been undone.";
  }
  const std::size_t rows = undone.front().rows;
  return "Your last import of " + std::to_string(rows) + (rows == 1 ? " row" : " rows") +
         " was interrupted and has been undone.";
}

std::string ImportJournal::failureText(const JournalOutcome& outcome) {
  if (outcome.error && outcome.error->code == "resource-exhausted" &&
      outcome.error->message == kDocumentStoreDiskFull) {
    if (!outcome.undoPending) return kDiskFull;
    return std::string(kDiskFullUndoLater) + " " + kUndoLater;
  }
  std::string text = outcome.error ? outcome.error->toString() : std::string();
  if (outcome.undoPending) {
    if (!text.empty() && text.back() != '.') text += '.';
    text += std::string(" ") + kUndoLater;
  }
  return text;
}

void ImportJournal::addToBatch(WriteBatch& batch, const DocumentWrite& w) {
  switch (w.kind) {
    case WriteKind::set:
      batch.set(w.path, w.data);
      break;
    case WriteKind::merge:
      batch.set(w.path, w.data, true);
      break;
    case WriteKind::update:
      batch.update(w.path, w.data);
      break;
    case WriteKind::remove:
      batch.remove(w.path);
      break;
  }
}

std::string ImportJournal::lockFileOf(const std::string& journalPath) {
  // The path with every byte but letters, digits, '-' and '_' written as %XX: one flat name.
  std::string name;
  for (const char ch : journalPath) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_') {
      name += ch;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      name += hex;
    }
  }
  return lockDirectory() + "/" + name + ".lock";
}

void ImportJournal::forgetRunningImportsForTesting() {
  // The locks go as a process's do when it dies: their files stay.
  for (const auto& [head, fd] : heldLocks()) ::close(fd);
  heldLocks().clear();
  runningJournals().clear();
  reportedFailures().clear();
  waitingRecoveries().clear();
  journalRecoveryBusy = false;
}

}  // namespace veltaro
