#include "app/features/notes/notifiers/notes_notifier.h"

#include "app/core/services/app_logger.h"
#include "app/core/state/read_or_fail.h"
#include "app/features/notes/repositories/notes_repository.h"

namespace veltaro {

void NotesNotifier::fetch(LifetimeToken,
                          std::function<void(Outcome<std::vector<NoteModel>>)> done) {
  auto repo = readOrFail(ref(), notesRepositoryProvider, [&](std::exception_ptr e) {
    done(Outcome<std::vector<NoteModel>>::failure(e));
  });
  if (!repo) return;
  repo->fetchNotes([done](Outcome<std::vector<NoteModel>> result) {
    if (!result.ok()) AppLogger::e("Error fetching notes", result.error());
    done(std::move(result));
  });
}

std::function<void(Outcome<void>)> NotesNotifier::thenReload(
    const char* logText, std::function<void(Outcome<void>)> done) {
  if (!done) done = [](Outcome<void>) {};
  auto life = lifetime();
  return [this, life, logText, done](Outcome<void> result) {
    if (!result.ok()) {
      AppLogger::e(logText, result.error());
      return done(result);
    }
    if (!life.alive()) return done(result);
    refresh([done] { done(Outcome<void>::success()); });
  };
}

void NotesNotifier::addNote(NoteModel note, std::function<void(Outcome<void>)> done) {
  auto after = thenReload("Error adding note", std::move(done));
  auto repo = readOrFail(ref(), notesRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->saveNote(note, after);
}

void NotesNotifier::updateNote(NoteModel note, std::function<void(Outcome<void>)> done) {
  note.updatedAt = DateTime::now();
  auto after = thenReload("Error updating note", std::move(done));
  auto repo = readOrFail(ref(), notesRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->saveNote(note, after);
}

void NotesNotifier::deleteNote(const std::string& id, std::function<void(Outcome<void>)> done) {
  auto after = thenReload("Error deleting note", std::move(done));
  auto repo = readOrFail(ref(), notesRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->deleteNote(id, after);
}

void NotesNotifier::toggleNoteCompletion(const std::string& id,
                                         std::function<void(Outcome<void>)> done) {
  auto after = thenReload("Error toggling note completion", std::move(done));
  auto repo = readOrFail(ref(), notesRepositoryProvider,
                         [&](std::exception_ptr e) { after(Outcome<void>::failure(e)); });
  if (repo) repo->toggleCompletion(id, after);
}

const NotifierProvider<NotesNotifier> notesProvider("notesProvider", {.autoDispose = true});

}  // namespace veltaro
