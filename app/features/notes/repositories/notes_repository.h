#pragma once

// The trade notes' store: the documents of `users/{uid}/notes`. Every callback runs on the main
// loop; with nobody signed in every operation fails with "User not authenticated".

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/note_model.h"
#include "app/core/platform/cloud/cloud_services.h"
#include "app/core/state/async.h"
#include "app/core/state/provider.h"

namespace veltaro {

class NotesRepository {
 public:
  static constexpr const char* kNotAuthenticated = "User not authenticated";

  explicit NotesRepository(CloudServices services) : services_(std::move(services)) {}
  virtual ~NotesRepository() = default;

  // The user's notes, most recently updated first; an unreadable document is left out.
  virtual void fetchNotes(std::function<void(Outcome<std::vector<NoteModel>>)> done);
  // Writes the whole note under its id.
  virtual void saveNote(const NoteModel& note, std::function<void(Outcome<void>)> done);
  virtual void deleteNote(const std::string& id, std::function<void(Outcome<void>)> done);
  // Flips the stored completion flag (updated now); "Note not found with ID: <id>" when the
  // note does not exist.
  virtual void toggleCompletion(const std::string& id, std::function<void(Outcome<void>)> done);

 private:
  std::optional<std::string> uid() const;

  CloudServices services_;
};

extern const Provider<std::shared_ptr<NotesRepository>> notesRepositoryProvider;

}  // namespace veltaro
