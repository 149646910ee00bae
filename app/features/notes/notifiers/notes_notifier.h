#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/models/note_model.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"
#include "app/core/state/reloading_notifier.h"

namespace veltaro {

// The user's trade notes, most recently updated first. Each change is followed by a reload; a
// failed change reloads nothing and reaches `done` as the failure.
class NotesNotifier : public ReloadingNotifier<std::vector<NoteModel>> {
 public:
  // Stores a new note under an id of its own (a fresh version-4 UUID), created and updated now:
  // the given note's id and times are not kept, so a note passed in twice is two notes and
  // never overwrites one. `done` gets the note as stored.
  void addNote(NoteModel note, std::function<void(Outcome<NoteModel>)> done = {});
  // Writes the changed note, updated now.
  void updateNote(NoteModel note, std::function<void(Outcome<void>)> done = {});
  void deleteNote(const std::string& id, std::function<void(Outcome<void>)> done = {});
  void toggleNoteCompletion(const std::string& id, std::function<void(Outcome<void>)> done = {});

 protected:
  void fetch(LifetimeToken owner,
             std::function<void(Outcome<std::vector<NoteModel>>)> done) override;

 private:
  // Reloads after a successful change, then reports; a failure is reported as `failed` and its
  // cause. `done` runs even when the notifier is gone.
  std::function<void(Outcome<void>)> thenReload(const char* logText, const char* failed,
                                                std::function<void(Outcome<void>)> done);
};

extern const NotifierProvider<NotesNotifier> notesProvider;

}  // namespace veltaro
