/*
 * Reads, writes, deletes and flips the signed-in user's note documents and reports each result as
 * an Outcome. An operation first asks uid() for the user, then joins the document path, and calls
 * the document service only with both in hand. A refusal at either step goes out through
 * failLater, while the service's own answers come back through statusTo or a lambda that checks
 * the snapshot first.
 */
#include "app/features/notes/repositories/notes_repository.h"

#include <algorithm>

#include "app/core/errors/message_exception.h"
#include "app/core/platform/cloud/cloud_providers.h"
#include "app/core/services/app_logger.h"

namespace veltaro {

namespace {

std::exception_ptr failureOf(const std::string& message) {
  return std::make_exception_ptr(MessageException(message));
}

// Posts the failure instead of calling done at once, so a caller never sees this callback run
// before its own call has returned. The lambda copies done and text because both references may be
// gone by then.
template <typename T>
void failLater(const std::function<void(Outcome<T>)>& done, const std::string& text) {
  postToMainLoop([done, text] { done(Outcome<T>::failure(failureOf(text))); });
}

std::function<void(CloudStatus)> statusTo(std::function<void(Outcome<void>)> done) {
  return [done = std::move(done)](CloudStatus status) {
    if (!status.ok()) return done(Outcome<void>::failure(failureOf(status.error().toString())));
    done(Outcome<void>::success());
  };
}

}  // namespace

// A value also means that services_.documents is set, which is why the callers use it without a
// check of their own.
std::optional<std::string> NotesRepository::uid() const {
  if (!services_.auth || !services_.documents) return std::nullopt;
  auto user = services_.auth->currentUser();
  if (!user || user->uid.empty()) return std::nullopt;
  return user->uid;
}

void NotesRepository::fetchNotes(std::function<void(Outcome<std::vector<NoteModel>>)> done) {
  using Result = Outcome<std::vector<NoteModel>>;
  auto user = uid();
  auto path = user ? cloud_path::join({"users", *user, "notes"}) : std::nullopt;
  if (!path) return failLater(done, kNotAuthenticated);
  services_.documents->query(Query::collection(*path), [done](CloudResult<QuerySnapshot> snap) {
    if (!snap.ok()) return done(Result::failure(failureOf(snap.error().toString())));
    std::vector<NoteModel> notes;
    for (const DocumentSnapshot& doc : snap.value().docs) {
      // The try sits inside the loop, so a document that fails to parse costs only itself.
      try {
        notes.push_back(NoteModel::fromJson(doc.id, doc.data));
      } catch (const std::exception& e) {
        AppLogger::w("Skipped an unreadable note " + doc.id + ": " + e.what());
      }
    }
    // Equal times keep the order the query gave: 300, 100, 300 becomes the first 300, the second
    // 300, then 100.
    std::stable_sort(notes.begin(), notes.end(), [](const NoteModel& a, const NoteModel& b) {
      return a.updatedAt.microsecondsSinceEpoch > b.updatedAt.microsecondsSinceEpoch;
    });
    done(Result::success(std::move(notes)));
  });
}

void NotesRepository::saveNote(const NoteModel& note, std::function<void(Outcome<void>)> done) {
  auto user = uid();
  if (!user) return failLater(done, kNotAuthenticated);
  auto path = cloud_path::join({"users", *user, "notes", note.id});
  if (!path) return failLater(done, "Note not found with ID: " + note.id);
  services_.documents->set(*path, note.toJson(), false, statusTo(std::move(done)));
}

void NotesRepository::deleteNote(const std::string& id, std::function<void(Outcome<void>)> done) {
  auto user = uid();
  if (!user) return failLater(done, kNotAuthenticated);
  auto path = cloud_path::join({"users", *user, "notes", id});
  if (!path) return failLater(done, "Note not found with ID: " + id);
  services_.documents->remove(*path, statusTo(std::move(done)));
}

void NotesRepository::toggleCompletion(const std::string& id,
                                       std::function<void(Outcome<void>)> done) {
  auto user = uid();
  if (!user) return failLater(done, kNotAuthenticated);
  auto path = cloud_path::join({"users", *user, "notes", id});
  if (!path) return failLater(done, "Note not found with ID: " + id);
  auto docs = services_.documents;
  const std::string at = *path;
  docs->get(at, [docs, at, id, done](CloudResult<DocumentSnapshot> snap) {
    if (!snap.ok()) return done(Outcome<void>::failure(failureOf(snap.error().toString())));
    if (!snap.value().exists) {
      return done(Outcome<void>::failure(failureOf("Note not found with ID: " + id)));
    }
    const auto& data = snap.value().data;
    // A missing or non-boolean flag counts as not completed, so the flip stores true. The contains
    // test must come first, since indexing a const json object by an absent key is undefined.
    const bool completed = data.contains("isCompleted") && data["isCompleted"].is_boolean() &&
                           data["isCompleted"].get<bool>();
    // Only these two fields go to update. The new time also moves the note forward in the order
    // fetchNotes gives.
    nlohmann::json fields = {{"isCompleted", !completed},
                             {"updatedAt", NoteTimestampConverter().toJson(DateTime::now())}};
    docs->update(at, std::move(fields), statusTo(done));
  });
}

const Provider<std::shared_ptr<NotesRepository>> notesRepositoryProvider(
    "notesRepositoryProvider",
    [](Ref& ref) { return std::make_shared<NotesRepository>(ref.read(cloudServicesProvider)); });

}  // namespace veltaro
