/*
 * Loads the notes and carries out changes to them through the repository. Each change builds its
 * completion with thenReload, which logs and words a failure or reloads the list before reporting
 * success. A repository that cannot be obtained is fed into that same completion, so callers see
 * one form of error whatever went wrong.
 */
#include "app/features/notes/notifiers/notes_notifier.h"

#include "app/core/errors/message_exception.h"
#include "app/core/services/app_logger.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/notes/repositories/notes_repository.h"

namespace veltaro {

namespace {

// A failure as the notes report it: what failed, then its cause ("Failed to add note: ...").
std::exception_ptr noteFailure(const char* what, const std::exception_ptr& cause) {
  std::string text = describeError(cause);
  constexpr std::string_view kPrefix = "Exception: ";
  // Only a prefix at the very start is removed, so "Exception: offline" becomes "Failed to add
  // note: offline" while the same word further in stays.
  if (text.rfind(kPrefix, 0) == 0) text.erase(0, kPrefix.size());
  return std::make_exception_ptr(MessageException(std::string(what) + text));
}

}  // namespace

void NotesNotifier::fetch(LifetimeToken,
                          std::function<void(Outcome<std::vector<NoteModel>>)> done) {
  constexpr const char* kFailed = "Failed to fetch notes: ";
  auto repo = readOrFail(ref(), notesRepositoryProvider, [&](std::exception_ptr e) {
    done(Outcome<std::vector<NoteModel>>::failure(noteFailure(kFailed, e)));
  });
  // The failure has already been reported through the callback above; calling done again here
  // would report it twice.
  if (!repo) return;
  repo->fetchNotes([done](Outcome<std::vector<NoteModel>> result) {
    if (!result.ok()) {
      AppLogger::e("Error fetching notes", result.error());
      return done(Outcome<std::vector<NoteModel>>::failure(noteFailure(kFailed, result.error())));
    }
    done(std::move(result));
  });
}

std::function<void(Outcome<void>)> NotesNotifier::thenReload(
    const char* logText, const char* failed, std::function<void(Outcome<void>)> done) {
  // Calling an empty std::function throws, so a caller that passes no callback gets one that does
  // nothing.
  if (!done) done = [](Outcome<void>) {};
  auto life = lifetime();
  return [this, life, logText, failed, done](Outcome<void> result) {
    if (!result.ok()) {
      AppLogger::e(logText, result.error());
      return done(Outcome<void>::failure(noteFailure(failed, result.error())));
    }
    // The change is already stored at this point, so it counts as a success even without a reload.
    // refresh() is a member call and must not be reached once the notifier is gone; the failure
    // branch above uses no member.
    if (!life.alive()) return done(result);
    refresh([done] { done(Outcome<void>::success()); });
  };
}

void NotesNotifier::addNote(NoteModel note, std::function<void(Outcome<NoteModel>)> done) {
  NoteModel stored = NoteModel::create(std::move(note.stockSymbol), std::move(note.stockName),
                                       std::move(note.title), std::move(note.description),
                                       note.isCompleted, DateTime::now());
  // Turns the plain result into the stored note. The null test is needed here because thenReload
  // sees this wrapper, which is never empty, and so does not replace a missing callback.
  auto after =
      thenReload("Error adding note",
                 "Failed to add note: ", [stored, done = std::move(done)](Outcome<void> result) {
                   if (!done) return;
                   if (!result.ok()) return done(Outcome<NoteModel>::failure(result.error()));
                   done(Outcome<NoteModel>::success(stored));
                 });
  auto repo = readOrFail(ref(), notesRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->saveNote(stored, after);
}

void NotesNotifier::updateNote(NoteModel note, std::function<void(Outcome<void>)> done) {
  // Stamped here, so the time the caller set on the note is overwritten.
  note.updatedAt = DateTime::now();
  auto after = thenReload("Error updating note", "Failed to update note: ", std::move(done));
  auto repo = readOrFail(ref(), notesRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->saveNote(note, after);
}

void NotesNotifier::deleteNote(const std::string& id, std::function<void(Outcome<void>)> done) {
  auto after = thenReload("Error deleting note", "Failed to delete note: ", std::move(done));
  auto repo = readOrFail(ref(), notesRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->deleteNote(id, after);
}

void NotesNotifier::toggleNoteCompletion(const std::string& id,
                                         std::function<void(Outcome<void>)> done) {
  auto after = thenReload("Error toggling note completion",
                          "Failed to toggle note completion: ", std::move(done));
  auto repo = readOrFail(ref(), notesRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  // Only the id is passed on: the repository does the flipping, and the new state comes back with
  // the reload.
  if (repo) repo->toggleCompletion(id, after);
}

const NotifierProvider<NotesNotifier> notesProvider("notesProvider", {.autoDispose = true});

}  // namespace veltaro
