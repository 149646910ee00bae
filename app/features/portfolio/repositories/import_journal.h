#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_documents.h"
#include "app/core/state/async.h"

namespace veltaro {

// An import left unfinished by an earlier run (killed part-way, or a failure whose undo did not
// go through) and taken back by `ImportJournal::recover`.
struct InterruptedImport {
  std::string portfolioId;
  std::size_t rows = 0;

  bool operator==(const InterruptedImport&) const = default;
};

// How a journaled import ended: no error, or the store's error with nothing of the import left
// in the store, or (`undoPending`) with the rows written before the failure still there until
// the next `recover` takes them back.
struct JournalOutcome {
  std::optional<CloudError> error;
  bool undoPending = false;

  bool ok() const { return !error; }
};

// Makes an import that needs several store batches whole or absent, even when the process dies
// part-way. Before anything of the import is written, a journal goes to
// `users/{uid}/pending_imports/{id}`: the head (portfolio, row count, how far the writes went)
// and, in `undo/` parts below it, what puts every document back as it was. Each data batch moves
// the head's count in the same batch, so the head always says exactly which writes went in; the
// last one marks the import done and the journal is then removed. A failure part-way takes the
// written batches back at once; whatever is left (a kill, or an undo that failed too) is taken
// back by the next `recover`, which every import runs first and the portfolio screens run when
// they open. `recover` tells of an import a kill left, never again of one whose failure the
// import reported: the head is marked "failed" (with the undo's first batch, or on its own when
// nothing went in), and this process remembers it even when the disk refused the mark. The process
// writing an import holds its journal's lock (`lockFileOf`, a file under the data folder, taken
// with flock, which the kernel lets go when the process dies), so a second instance of the app over
// the same data folder leaves a running import alone and takes back only those whose writer is
// gone.
class ImportJournal {
 public:
  static constexpr const char* kCollection = "pending_imports";
  // Undo writes per part document (the parts stay far below the store's document size).
  static constexpr std::size_t kUndoPerPart = 100;

  // One import: the data `writes` in order, `undo[i]` putting back what `writes[i]` changes,
  // committed in batches ending at `cuts` (each batch at most `maxDataBatch(limit)` writes, so
  // the head's update fits beside it). `rows` is the number of transactions the user imports.
  struct Import {
    std::string uid;
    std::string portfolioId;
    std::size_t rows = 0;
    std::vector<DocumentWrite> writes;
    std::vector<DocumentWrite> undo;
    std::vector<std::size_t> cuts;
  };

  // Writes per data batch when the store takes `storeLimit` writes per batch.
  static constexpr std::size_t maxDataBatch(std::size_t storeLimit) { return storeLimit - 1; }
  // Batch ends for `count` writes in batches of at most `maxDataBatch(storeLimit)`.
  static std::vector<std::size_t> evenCuts(std::size_t count, std::size_t storeLimit);

  // Writes the journal, then the data, then removes the journal. `storeLimit` is the store's
  // number of writes per batch.
  static void commit(std::shared_ptr<CloudDocuments> docs, Import import, std::size_t storeLimit,
                     std::function<void(JournalOutcome)> done);

  // Takes back every import of the user that an earlier run left unfinished (an import that is
  // still writing, in this process or another that holds its lock, is left alone) and removes
  // the journals; a finished import whose
  // journal was left is only cleaned up. Gives the imports taken back. One recovery runs at a
  // time: a call while one runs starts when it ends. A failure leaves the rest for the next call.
  static void recover(std::shared_ptr<CloudDocuments> docs, const std::string& uid,
                      std::size_t storeLimit,
                      std::function<void(Outcome<std::vector<InterruptedImport>>)> done);

  // What to tell the user about imports taken back; none for an empty list.
  static std::optional<std::string> noticeOf(const std::vector<InterruptedImport>& undone);
  // What a failure whose undo is left to the next start adds to the store's error.
  static constexpr const char* kUndoLater =
      "Rows saved before the failure will be taken back the next time the portfolio opens.";
  // A full disk, as the import reports it: nothing of the import stays.
  static constexpr const char* kDiskFull =
      "The disk is full, so nothing of the import was saved. Free some space and try again.";
  static constexpr const char* kDiskFullUndoLater = "The disk is full, so the import stopped.";
  // The failure as the import reports it: the store's error (a full disk in plain words), then
  // `kUndoLater` when it applies.
  static std::string failureText(const JournalOutcome& outcome);

  // Adds one write to a batch, by its kind.
  static void addToBatch(WriteBatch& batch, const DocumentWrite& write);

  // The lock file of the journal at `journalPath` (`users/{uid}/pending_imports/{id}`).
  static std::string lockFileOf(const std::string& journalPath);

  // Forgets the imports this process is writing and lets go of their locks, as a process that
  // died would (tests of a restart).
  static void forgetRunningImportsForTesting();
};

}  // namespace veltaro
