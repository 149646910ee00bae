/*
 * Runs the notes notifier against an embedded cloud in a temporary directory and checks both the
 * results it reports and the list its provider then holds. Calls finish through callbacks, so
 * run() pumps the loop until an outcome arrives and hands it back as a plain value. The first test
 * is one long story in which later steps rely on the notes, order and ids left by earlier ones.
 * The second has no signed-in user and looks at the provider's error.
 */
#include "app/features/notes/notifiers/notes_notifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/core/platform/cloud/cloud_providers.h"
#include "tests/app/core/platform/cloud/cloud_test_env.h"
#include "tests/app/core/platform/cloud/faulty_documents.h"
#include "tests/support/test_paths.h"

namespace veltaro {
namespace {

template <typename T = void, typename Start>
Outcome<T> run(Start start) {
  // Stays empty until the callback fires, which is how the pump knows that it is done.
  std::optional<Outcome<T>> out;
  start([&](Outcome<T> r) { out.emplace(std::move(r)); });
  EXPECT_TRUE(test::pumpUntil([&] { return out.has_value(); }, 30000));
  // With no answer in time the caller gets a failure, so its ok() check fails instead of an empty
  // optional being read.
  return out ? std::move(*out) : Outcome<T>::failure(nullptr);
}

TEST(NotesNotifierTest, NotesAreAddedEditedToggledAndDeletedNewestFirst) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  ASSERT_TRUE(env.signUp("sita@example.com").ok());
  // The wrapper stands between the notifier and the real documents, so that a chosen write can be
  // made to fail later on.
  auto docs = std::make_shared<test::FaultyDocuments>(env.services.documents);
  CloudServices services = env.services;
  services.documents = docs;
  ProviderContainer container({cloudServicesProvider.overrideWithValue(services)});
  auto sub = container.listen(notesProvider, [](const auto&) {});
  auto& notes = container.notifier(notesProvider);
  // Dereferences the provider's value, so it may be called only once data has arrived; the wait
  // below comes before its first use.
  auto list = [&] { return *container.read(notesProvider).value(); };
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(notesProvider).hasData(); }));
  EXPECT_TRUE(list().empty());

  // A new note is stored under an id of its own, created and updated now: the given note's id
  // and times are not kept.
  const DateTime t0 = DateTime::fromMicros(1'700'000'000'000'000);
  const NoteModel given =
      NoteModel::create("NABIL", "Nabil Bank", "Breakout", "Above 1300", false, t0);
  auto added = run<NoteModel>([&](auto d) { notes.addNote(given, d); });
  ASSERT_TRUE(added.ok());
  NoteModel older = added.value();
  EXPECT_NE(older.id, given.id);
  // t0 lies in November 2023, so a creation time that is later can't have been copied from the
  // given note.
  EXPECT_GT(older.createdAt.microsecondsSinceEpoch, t0.microsecondsSinceEpoch);
  EXPECT_EQ(older.updatedAt, older.createdAt);
  EXPECT_EQ(older.title, "Breakout");
  EXPECT_EQ(older.stockName, "Nabil Bank");
  added = run<NoteModel>([&](auto d) {
    notes.addNote(NoteModel::create("NICA", "NIC Asia", "Dip", "Support at 700", false, t0), d);
  });
  ASSERT_TRUE(added.ok());
  const NoteModel newer = added.value();
  ASSERT_EQ(list().size(), 2u);
  EXPECT_EQ(list()[0], newer);  // read back equal, most recently updated first
  EXPECT_EQ(list()[0].hash(), newer.hash());

  // An edit moves the note to the top; a toggle flips the stored flag.
  NoteModel edited = older;
  edited.title = "Breakout confirmed";
  ASSERT_TRUE(run([&](auto d) { notes.updateNote(edited, d); }).ok());
  EXPECT_EQ(list()[0].title, "Breakout confirmed");
  // An edit must leave the creation time alone; only the update time decides the order.
  EXPECT_EQ(list()[0].createdAt, older.createdAt);
  ASSERT_TRUE(run([&](auto d) { notes.toggleNoteCompletion(older.id, d); }).ok());
  EXPECT_TRUE(list()[0].isCompleted);
  auto missing = run([&](auto d) { notes.toggleNoteCompletion("gone", d); });
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(describeError(missing.error()).find("Note not found with ID: gone"), std::string::npos);
  EXPECT_NE(describeError(missing.error()).find("Failed to toggle note completion: "),
            std::string::npos);

  // A failed deletion is reported and the note stays.
  docs->failWrite = docs->writes + 1;
  // failWrite names a write by its running number, so one more than the count so far hits the
  // deletion; 0 below lifts the fault.
  const auto failed = run([&](auto d) { notes.deleteNote(newer.id, d); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(describeError(failed.error()).rfind("Failed to delete note: ", 0), 0u)
      << describeError(failed.error());
  EXPECT_EQ(list().size(), 2u);
  docs->failWrite = 0;
  ASSERT_TRUE(run([&](auto d) { notes.deleteNote(newer.id, d); }).ok());
  ASSERT_EQ(list().size(), 1u);
  EXPECT_EQ(list()[0].id, older.id);

  EXPECT_EQ(older.toString().rfind("NoteModel(id: " + older.id + ", stockSymbol: NABIL, ", 0), 0u);
}

TEST(NotesNotifierTest, WithoutAUserTheErrorSaysNotAuthenticated) {
  test::TempDir dir;
  test::CloudEnv env(dir.path());
  ProviderContainer container({cloudServicesProvider.overrideWithValue(env.services)});
  auto sub = container.listen(notesProvider, [](const auto&) {});
  ASSERT_TRUE(test::pumpUntil([&] { return container.read(notesProvider).hasError(); }));
  const std::string text = describeError(container.read(notesProvider).error());
  EXPECT_EQ(text.rfind("Failed to fetch notes: ", 0), 0u) << text;
  EXPECT_NE(text.find("User not authenticated"), std::string::npos);
}

}  // namespace
}  // namespace veltaro
